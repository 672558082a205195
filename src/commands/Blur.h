// The blurs as records: box and Gaussian (which on a layer with alpha can blur the mask
// too), the zoom and rotation blurs about the layer's centre and the motion blur; the
// last three read the untouched source of their pass.
#pragma once

#include "commands/CommandRecord.h"

// "Radius", "Alpha" (the mask blurred too) and "Inflate" (the mask's contraction first).
extern const TCommandRecord BoxBlurRecord;
extern const TCommandRecord GaussBlurRecord;
// "Level" (1..12), read from the source and softened.
extern const TCommandRecord RadialBlurRecord;
extern const TCommandRecord CircularBlurRecord;
// "Level" and "Angle" in degrees.
extern const TCommandRecord DirectionBlurRecord;

// The records of this file, for the registry.
const std::vector<const TCommandRecord*>& BlurCommands();
