// Levels: per channel set, the input range (black and white points) with a gamma mapped
// onto an output range. Set 0 (the brightest channel) acts on red, green and blue alike;
// sets 1, 2 and 3 act on red, green and blue alone, after set 0.
#pragma once

#include <array>
#include <vector>

#include "commands/CommandRecord.h"

// One level set: gamma (0.1 .. 10), black and white input points, output minimum and
// maximum (0 .. 255).
struct TLevelSet {
  double Gamma = 1;
  int Black = 0;
  int White = 255;
  int OutMin = 0;
  int OutMax = 255;

  // Gamma 1, input 0..255 onto output 0..255.
  bool Neutral() const { return Gamma == 1 && Black == 0 && White == 255 && OutMin == 0 && OutMax == 255; }
  bool operator==(const TLevelSet&) const = default;
};
using TLevelSets = std::array<TLevelSet, 4>;

// Applies the four sets within Rect (cut to the bitmap): set 0, when not neutral, on the
// three channels; then, when any of sets 1..3 is not neutral, each on its channel. An
// input range narrower than 3 is widened to 3 for the run (upwards from a black point
// under 128, else downwards from the white point).
void ApplyLevels(TBitmap* Bitmap, const TLevelSets& Sets, TRect Rect);

// The sets held by Values (of HistogLevelsRecord), and the same the other way.
TLevelSets LevelSetsOf(const TCommandValues& Values);
void SetLevelValues(TCommandValues& Values, const TLevelSets& Sets);

// The histogram and levels command: the twenty values of the four sets (not stored: every
// opening of its dialog starts neutral), kept inside the selection's shape with a soft edge.
extern const TCommandRecord HistogLevelsRecord;

// The records of this file, for the registry.
const std::vector<const TCommandRecord*>& LevelsCommands();
