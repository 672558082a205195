// Noise as records: added noise, the rank filters (minimum, maximum) and dust removal.
#pragma once

#include "commands/CommandRecord.h"

// "Amount" and the "Uniform" (grey) box.
extern const TCommandRecord NoizeRecord;
// "Radius".
extern const TCommandRecord MinRecord;
extern const TCommandRecord MaxRecord;
// "Gain", "Radius", "Threshold" and "Color": 1 on each channel, 0 on the brightness.
extern const TCommandRecord DeNoiseRecord;

// The records of this file, for the registry.
const std::vector<const TCommandRecord*>& NoiseCommands();
