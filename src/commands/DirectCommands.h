// The direct commands of the Filter, Adjust, texture and scan-line menus: records with no
// values that run one fixed routine, with no dialog. The runner gives each the undo step
// of its kind, the selection's soft edge, the refresh and Repeat; the menus and the
// toolbar buttons only bind their items to it. Each routine reads only its pass: the
// untouched layer (Source, SourceMask), the alpha mask and the context's colours and
// paint-on-alpha choice.
#pragma once

#include <vector>

#include "commands/CommandRecord.h"

// Every direct command, in menu order, for the registry and the menus.
const std::vector<const TCommandRecord*>& DirectCommands();

// "Adoucir": the softening kernel 1 2 1 / 2 20 2 / 1 2 1, divisor 32, at 100 %.
const TCommandRecord& AdoucirCommand();
// "Flou": the 3 x 3 box blur.
const TCommandRecord& FlouCommand();
// "Sépia": grey, then the gamma of red 1.2, green 1.0, blue 0.5.
const TCommandRecord& SepiaCommand();
