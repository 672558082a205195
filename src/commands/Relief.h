// The relief effects as records: grey embossing of the untouched source, and an embossed
// grey copy blended over the picture.
#pragma once

#include "commands/CommandRecord.h"

// The relief routines count their directions in another order than the picker's discs:
// the routine direction of picker position Direction, -1 outside 0..7.
int ReliefDirection(int Direction);

// The picker's "Direction" (0..7) and the "Width".
extern const TCommandRecord EstampRecord;
// "Opacity", the picker's "Direction" and the "Soft" choice.
extern const TCommandRecord ReliefRecord;

// The records of this file, for the registry.
const std::vector<const TCommandRecord*>& ReliefCommands();
