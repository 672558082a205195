// Helpers for tests on bitmaps: build one from a pattern, compare two with a readable
// first difference.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "platform/Graphics.h"

namespace gwtest {

// A 24-bit bitmap of the given size filled with one colour.
std::unique_ptr<TBitmap> SolidBitmap(int Width, int Height, TColor Color, TPixelFormat Format = TPixelFormat::pf24bit);

// A 24-bit bitmap whose pixel (x, y) is Pixel(x, y).
template <typename F>
std::unique_ptr<TBitmap> MakeBitmap(int Width, int Height, F Pixel) {
  auto B = std::make_unique<TBitmap>(Width, Height, TPixelFormat::pf24bit);
  for (int y = 0; y < Height; ++y) {
    uint8_t* Row = B->ScanLine(y);
    for (int x = 0; x < Width; ++x) {
      const TColor C = Pixel(x, y);
      Row[x * 3] = static_cast<uint8_t>(GetBValue(C));
      Row[x * 3 + 1] = static_cast<uint8_t>(GetGValue(C));
      Row[x * 3 + 2] = static_cast<uint8_t>(GetRValue(C));
    }
  }
  return B;
}

// A 24-bit bitmap from rows of characters, each character standing for a colour
// through Legend ("." white, "#" black by default). All rows have the same length.
std::unique_ptr<TBitmap> BitmapFromPattern(const std::vector<std::string>& Rows,
                                           const std::vector<std::pair<char, TColor>>& Legend = {});

// A grey 24-bit bitmap (all three bytes alike) from rows of values.
std::unique_ptr<TBitmap> GreyBitmap(const std::vector<std::vector<int>>& Rows);

// A repeatable noisy test picture (smooth gradients with detail), for filters and benchmarks.
std::unique_ptr<TBitmap> TestPicture(int Width, int Height, uint32_t Seed = 1);

// A copy of a bitmap (size, format, palette, pixels, transparency).
std::unique_ptr<TBitmap> Copy(const TBitmap& B);

// Pixel colour of any format.
TColor PixelAt(const TBitmap& B, int X, int Y);

// Success when both bitmaps have the same size and the same colours; otherwise the
// size difference or the first differing pixel with both colours.
::testing::AssertionResult SameBitmaps(const TBitmap& Expected, const TBitmap& Actual);
// Success when every pixel outside R is the same in both bitmaps.
::testing::AssertionResult SameOutside(const TBitmap& Expected, const TBitmap& Actual, const TRect& R);

// A 32-bit FNV-1a digest of size, format and pixels (not row padding).
uint64_t BitmapDigest(const TBitmap& B);

std::string ColorText(TColor C);

}  // namespace gwtest
