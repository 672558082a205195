// The histogram of a rectangle of a 24-bit bitmap: the pixel counts per level of red,
// green, blue and of the brightest channel max(R, G, B), counted in one pass over the
// rows (bands of rows on the cores, their counts added), with the statistics shown
// beside it: mean, median and the scale of the bars.
#pragma once

#include <array>
#include <cstdint>

#include "platform/Graphics.h"
#include "platform/Types.h"

// The channel indexes of a histogram: the brightest channel, red, green, blue.
enum THistogramChannel { hcLuminosity = 0, hcRed = 1, hcGreen = 2, hcBlue = 3 };

struct THistogram {
  // Counts per level, by channel index (hcLuminosity ... hcBlue).
  std::array<std::array<int, 256>, 4> Counts{};
  // The pixels counted.
  int Pixels = 0;
  // Per channel index: the mean level, the smallest level whose running count reaches
  // half the pixels (Pixels div 2), and the largest count of levels 0..254 (1 when all
  // of them are 0), the height of a full bar.
  std::array<double, 4> Mean{};
  std::array<int, 4> Median{};
  std::array<int, 4> Maximum{};
};

// Counts every pixel of Rect (cut to the bitmap; nothing for an empty rectangle or a
// bitmap that is not 24-bit) and computes the statistics.
THistogram ComputeHistogram(const TBitmap* Bitmap, TRect Rect);
// The statistics of the counts in H for H.Pixels pixels (all 0 when it is 0).
void ComputeHistogramStats(THistogram& H);
