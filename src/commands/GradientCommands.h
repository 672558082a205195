// The gradient fill: the work rectangle filled with a two-colour gradient (or one colour
// fading to nothing) in one of eight directions, with an opacity at each end and optional
// grey noise.
#pragma once

#include <vector>

#include "commands/CommandRecord.h"

// The gradient style of DrawGradient for a direction of the direction picker (0..7).
int GradientStyleOf(int Direction);

// "Direction" (0..7, 6 by default: colour 1 on the left), "Monochrome" (0 two colours,
// 1 colour 1 fading to nothing), "Color1" (0x00BBGGRR, black) and "Alpha1" (0..100, 50),
// "Color2" (white) and "Alpha2" (50), "Noise" (0..20, 0). While painting on alpha on a
// layer with a mask, the gradient goes into the mask too. Kept inside the selection's
// shape with a soft edge; the undo step keeps the mask when it may change. Stored in the
// section "GradientForm" under the names of its dialog's controls.
extern const TCommandRecord GradientRecord;

// The records of this file, for the registry.
const std::vector<const TCommandRecord*>& GradientCommands();
