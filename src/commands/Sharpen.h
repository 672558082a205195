// Sharpening as records: sharpen more, the unsharp mask, micro contrast and high pass.
#pragma once

#include "commands/CommandRecord.h"

// "Level" and "Gain".
extern const TCommandRecord SharpMoreRecord;
// "Gain", "Radius", "Threshold" and the "Soft" box.
extern const TCommandRecord UnsharpMaskRecord;
// "Gain" and "Radius".
extern const TCommandRecord MicroContrastRecord;
// "Radius".
extern const TCommandRecord HighPassRecord;

// The records of this file, for the registry.
const std::vector<const TCommandRecord*>& SharpenCommands();
