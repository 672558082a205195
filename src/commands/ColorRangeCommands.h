// Replacing a range of colours: the pixels near a first colour take the hue of a second,
// keeping their own saturation and value.
#pragma once

#include <vector>

#include "commands/CommandRecord.h"

// "Color1" and "Color2" (0x00BBGGRR) and the "Tolerance" (0..200), kept inside the
// selection's shape with a soft edge.
extern const TCommandRecord ChgCouleur2Record;

// The records of this file, for the registry.
const std::vector<const TCommandRecord*>& ColorRangeCommands();
