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
