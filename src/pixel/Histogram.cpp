/*
 * Turns a rectangle of pixels into four 256-entry count tables and the figures derived from them.
 * ComputeHistogram clips the rectangle, has CountRows tally bands of rows in parallel, then passes
 * the sums to ComputeHistogramStats. The statistics run even when nothing was counted, so a
 * rejected bitmap still yields a defined result.
 */
#include "pixel/Histogram.h"

#include <algorithm>
#include <mutex>

#include "pixel/Parallel.h"
#include "pixel/RectUtils.h"

namespace {

using TCounts = std::array<std::array<int, 256>, 4>;

// The rows Begin..End of the rectangle added to C.
void CountRows(const TBitmap* Bitmap, const TRect& R, int Begin, int End, TCounts& C) {
  const size_t W = size_t(R.Width());
  auto& L = C[hcLuminosity];
  auto& Red = C[hcRed];
  auto& Green = C[hcGreen];
  auto& Blue = C[hcBlue];
  for (int y = Begin; y < End; ++y) {
    // Three bytes per pixel, stored blue, green, red; R must already be clipped, since nothing
    // here checks bounds.
    const uint8_t* P = Bitmap->ScanLine(R.Top + y) + ptrdiff_t(R.Left) * 3;
    for (size_t x = 0; x < W; ++x, P += 3) {
      const uint8_t B = P[0], G = P[1], Rd = P[2];
      ++Blue[B];
      ++Green[G];
      ++Red[Rd];
      ++L[std::max(Rd, std::max(G, B))];
    }
  }
}

}  // namespace

void ComputeHistogramStats(THistogram& H) {
  for (int k = 0; k < 4; ++k) {
    const auto& C = H.Counts[size_t(k)];
    int Max = 0;
    // Level 255 is left out, so its own count can exceed Maximum: 10 pixels at level 3 and 500 at
    // 255 give 10.
    for (int v = 0; v < 255; ++v) Max = std::max(Max, C[size_t(v)]);
    H.Maximum[size_t(k)] = Max == 0 ? 1 : Max;
    if (H.Pixels <= 0) {
      H.Mean[size_t(k)] = 0;
      H.Median[size_t(k)] = 0;
      continue;
    }
    // 64 bits, because 255 times a count passes the int range from about 8.4 million pixels.
    int64_t Sum = 0;
    for (int v = 0; v < 256; ++v) Sum += int64_t(v) * C[size_t(v)];
    H.Mean[size_t(k)] = double(Sum) / H.Pixels;
    // With two pixels at level 10 and three at 20, Half is 2 and the median is 10.
    const int Half = H.Pixels / 2;
    int64_t Running = 0;
    int Median = 255;
    for (int v = 0; v < 256; ++v) {
      Running += C[size_t(v)];
      if (Running >= Half) {
        Median = v;
        break;
      }
    }
    H.Median[size_t(k)] = Median;
  }
}

THistogram ComputeHistogram(const TBitmap* Bitmap, TRect Rect) {
  THistogram H;
  if (Bitmap && !Bitmap->Empty() && Bitmap->PixelFormat() == TPixelFormat::pf24bit) {
    ClipRectToBitmap(Rect, Bitmap);
    if (!Rect.IsEmpty()) {
      // Each band counts into its own table; the tables are added in the end (integer
      // sums: the same counts whatever the number of bands).
      std::mutex Lock;
      Parallel::ForBands(Rect.Height(), Parallel::RowsPerBand(Rect.Width()), [&](int Begin, int End) {
        TCounts Local{};
        CountRows(Bitmap, Rect, Begin, End, Local);
        // Held only while adding, so the counting itself runs unlocked.
        const std::lock_guard<std::mutex> Guard(Lock);
        for (size_t k = 0; k < 4; ++k)
          for (size_t v = 0; v < 256; ++v) H.Counts[k][v] += Local[k][v];
      });
      H.Pixels = Rect.Width() * Rect.Height();
    }
  }
  ComputeHistogramStats(H);
  return H;
}
