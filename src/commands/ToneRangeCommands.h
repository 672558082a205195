// The tone range adjustments: levels of the shadows, midtones and highlights between two
// thresholds; shadows lightened and highlights darkened around a blurred brightness, with
// a gamma; and the white balance, which maps a dark and a light reference colour to black
// and white channel by channel before strengthening the shadows and highlights.
#pragma once

#include <vector>

#include "commands/CommandRecord.h"
#include "platform/Types.h"

class TBitmap;

// "Threshold" (0..100, the top of the shadows), "Shadows", "Midtones", "HighThreshold"
// (155..255, the bottom of the highlights) and "Highlights" (each intensity -100..100 %),
// kept inside the selection's shape with a soft edge. The thresholds alone change nothing.
extern const TCommandRecord LevelsRecord;
// "Shadows" (0..200, 100 neutral: 100 - value is the lightening shown), "Highlights"
// (200..400, 300 neutral: value - 300 is the darkening shown), "Radius" (1..20, the blur
// in steps of 5 pixels) and "Gamma" (10..300 for 0.10..3.00); the result is the mean of
// the corrected layer and the layer before the command.
extern const TCommandRecord LevelsExRecord;
// "Intensity" (-100..100 %), "UseShadows" and "Dark" (0x00BBGGRR), "UseHighlights" and
// "Light": the dark reference becomes black and the light one white, then the shadows
// and highlights in use are stretched by the intensity.
extern const TCommandRecord WBalanceRecord;

// Values inside Low..High of every channel move away from Pivot, as the levels do for
// the shadows (0..T, pivot T), the midtones (T..S, pivot T when stretched, S when
// compressed) and the highlights (S..255, pivot S).
void ApplyLevels(TBitmap* Bitmap, int Threshold, int Shadows, int Midtones, int HighThreshold, int Highlights,
                 TRect R);
// Shadows 100, highlights 300 and gamma 100 change nothing (whatever the radius).
bool LevelsExHasEffect(int Shadows, int Highlights, int Gamma);

// The reference colours of the white balance keep apart: every channel of the dark one
// at most 111, every channel of the light one at least 133. System colours are taken as
// their RGB values first.
constexpr int kBalanceDarkMax = 111;
constexpr int kBalanceLightMin = 133;
TColor ClampBalanceColor(TColor Color, bool Light);
// The dark and light references that a pass uses (black and white for a reference that
// is not in use); true when the pass changes the picture.
bool WBalanceHasEffect(int Intensity, bool UseShadows, TColor Dark, bool UseHighlights, TColor Light);
void ApplyWhiteBalance(TBitmap* Bitmap, int Intensity, bool UseShadows, TColor Dark, bool UseHighlights,
                       TColor Light, TRect R);

// The records of this file, for the registry.
const std::vector<const TCommandRecord*>& ToneRangeCommands();
