// The Filter menu's direct commands, which run one fixed routine with no dialog, as
// records: the runner gives each the undo step, the selection's soft edge and Repeat.
#pragma once

#include "commands/CommandRecord.h"

// "Adoucir": the softening kernel 1 2 1 / 2 20 2 / 1 2 1, divisor 32, at 100 %.
const TCommandRecord& AdoucirCommand();
// "Flou": the 3 x 3 box blur.
const TCommandRecord& FlouCommand();
// "Sépia": grey, then the gamma of red 1.2, green 1.0, blue 0.5.
const TCommandRecord& SepiaCommand();

// The records of this file, for the registry.
const std::vector<const TCommandRecord*>& DirectFilterCommands();
