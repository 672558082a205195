// Pictures shared by the compositing and layer benchmarks: gradients with fine noise, so
// that neither a table nor a branch predictor sees a uniform picture.
#pragma once

#include <cstdint>
#include <memory>

#include "pixel/BmpData24.h"

inline std::unique_ptr<TBitmap> Picture(int Width, int Height, uint32_t Seed) {
  auto B = std::make_unique<TBitmap>(Width, Height, TPixelFormat::pf24bit);
  uint32_t S = Seed;
  for (int y = 0; y < Height; ++y) {
    TRGB* Row = RGBRow(B.get(), y);
    for (int x = 0; x < Width; ++x) {
      S = S * 1664525u + 1013904223u;
      Row[x] = {uint8_t((x + (S >> 28)) & 255), uint8_t((y + (S >> 24)) & 255), uint8_t((x + y) >> 4)};
    }
  }
  return B;
}

// Smooth ramps of the three channels with fine noise, so that no byte value dominates
// (the tone and dialog-preview benchmarks).
inline std::unique_ptr<TBitmap> RampPicture(int Width, int Height) {
  auto P = std::make_unique<TBitmap>(Width, Height, TPixelFormat::pf24bit);
  uint32_t S = 12345;
  for (int y = 0; y < Height; ++y) {
    uint8_t* Row = P->ScanLine(y);
    for (int x = 0; x < Width; ++x) {
      S = S * 1664525u + 1013904223u;
      const int N = int(S >> 27);  // 0..31
      Row[x * 3] = uint8_t((x * 255 / Width + N) & 255);
      Row[x * 3 + 1] = uint8_t((y * 255 / Height + N) & 255);
      Row[x * 3 + 2] = uint8_t(((x + y) * 127 / Width + 2 * N) & 255);
    }
  }
  return P;
}
