// The measures behind the automatic tone commands (equalisation, levels and contrast):
// each reads a measuring rectangle and says whether there is anything to do, so that a
// command that would change nothing makes no undo step.
#pragma once

#include "platform/Graphics.h"
#include "platform/Types.h"

// The rectangle the automatic commands measure: Work itself, or, when Work is the whole
// bitmap (no selection), its middle part without a fifth of the width on the left and
// right and a fifth of the height at the top and bottom.
TRect AutoToneMeasureRect(const TBitmap* Bitmap, const TRect& Work);
// Equalisation: the lowest and highest luminosity in Measure; true when the range does
// not already span 0 to 255 (and Measure holds pixels).
bool AutoEqualiseRange(TBitmap* Bitmap, const TRect& Measure, int& Low, int& High);
// Automatic levels: the gammas 133 / mean of each channel's values within 77..177; false
// when a channel has no value in that range (nothing to correct).
bool AutoLevelsGammas(TBitmap* Bitmap, const TRect& Measure, double& GammaR, double& GammaG, double& GammaB);
// Automatic contrast: the amounts of the two tone stretches, (inside % - below %) div 2
// for the dark half and (inside % - above %) div 2 for the light half, from the shares of
// luminosity below 77, within 77..177 and above 177 (each rounded). False when Measure
// holds no pixel (the shares are undefined) or both amounts are 0.
bool AutoContrastAmounts(TBitmap* Bitmap, const TRect& Measure, int& DarkAmount, int& LightAmount);
// The contrast stretch itself: the dark half 0..127 about 127, the light half 128..255
// about 128.
void ApplyAutoContrast(TBitmap* Bitmap, int DarkAmount, int LightAmount, const TRect& R);
