// The tint variation: the layer, inside the selection, tinted toward a hue by colorizing
// (grey, a light mix with the colour, contrast and saturation) or by giving every pixel
// the colour's hue.
#pragma once

#include <vector>

#include "commands/CommandRecord.h"

// The "Hue" in degrees (0..359) and the "Method" (1 colorize, 2 hue), kept inside the
// selection's shape with a soft edge.
extern const TCommandRecord VarianteRecord;

// The tint method on a rectangle of a bitmap: 1 colorize, 2 hue.
void ApplyTintMethod(TBitmap* Bitmap, int Method, TColor Color, TRect R);

// The records of this file, for the registry.
const std::vector<const TCommandRecord*>& TintCommands();
