// Tone mapping of floating-point images into the displayable range 0..1.
#pragma once

#include <cstdint>

#include "files/HdrImg.h"

// Operators: 0 (and any value not listed) clip, 1 gamma, 2 rational, 3 filmic.
enum : uint8_t { tmoClip = 0, tmoGamma = 1, tmoRational = 2, tmoFilmic = 3 };

// One value through an operator (exposure already applied); NaN gives 0.
float ToneMapValue(uint8_t Operator, double X);
// 1 for 0, else 2 to the power Exposure / 2.
double ExposureFactor(int8_t Exposure);
// Shifts negative values up, then maps blue, green and red of R (cut to the image)
// per channel or by luminance. Alpha is left alone. NaN values become 0 and infinities
// clamp to the range.
void ToneMapHdr(THdrImage* Image, uint8_t Operator, bool ByLuminance, int8_t Exposure, TRect R);
