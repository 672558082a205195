// A small 32-bit picture of the file tests: colour ramps in x and y, and an alpha
// channel given by the test as a function of (x, y).
#pragma once

#include <cstdint>
#include <memory>

#include "platform/Graphics.h"

namespace filestest {

template <typename TAlpha>
std::unique_ptr<TBitmap> AlphaRampPicture(int W, int H, TAlpha Alpha) {
  auto B = std::make_unique<TBitmap>(W, H, TPixelFormat::pf32bit);
  for (int y = 0; y < H; ++y) {
    uint8_t* R = B->ScanLine(y);
    for (int x = 0; x < W; ++x, R += 4) {
      R[0] = static_cast<uint8_t>(x * 40);
      R[1] = static_cast<uint8_t>(y * 30);
      R[2] = static_cast<uint8_t>(200 - x * 10);
      R[3] = static_cast<uint8_t>(Alpha(x, y));
    }
  }
  return B;
}

}  // namespace filestest
