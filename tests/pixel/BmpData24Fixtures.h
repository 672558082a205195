// The pictures and pixel rules the rectangle-copy tests share (BmpData24RectTest.cpp and
// BmpData24TileTest.cpp).
#pragma once

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <ostream>
#include <string>

#include "pixel/BmpData24.h"
#include "pixel/Parallel.h"
#include "pixel/RectUtils.h"
#include "support/BitmapTest.h"

namespace bmpdata24test {

using gwtest::Copy;
using gwtest::MakeBitmap;
using gwtest::SameBitmaps;
using gwtest::SameOutside;

inline TRGB Px(int B, int G, int R) { return {uint8_t(B), uint8_t(G), uint8_t(R)}; }
inline TRGB Grey(int V) { return Px(V, V, V); }

inline std::string Text(const TRGB& P) {
  return "(B " + std::to_string(P.Blue) + ", G " + std::to_string(P.Green) + ", R " + std::to_string(P.Red) + ")";
}

inline int Mod(int V, int N) { return ((V % N) + N) % N; }

// Every pixel of After inside Changed equals Expect(x, y, pixel before); every pixel
// outside it is as in Before.
inline ::testing::AssertionResult CheckRect(const TBitmap& Before, const TBitmap& After, const TRect& Changed,
                                     const std::function<TRGB(int, int, TRGB)>& Expect) {
  auto Outside = SameOutside(Before, After, Changed);
  if (!Outside) return ::testing::AssertionFailure() << "outside the rectangle: " << Outside.message();
  for (int y = Changed.Top; y < Changed.Bottom; ++y)
    for (int x = Changed.Left; x < Changed.Right; ++x) {
      const TRGB E = Expect(x, y, GetPixel24(&Before, x, y)), A = GetPixel24(&After, x, y);
      if (!(E == A))
        return ::testing::AssertionFailure() << "at (" << x << ", " << y << "): " << Text(A) << ", expected " << Text(E);
    }
  return ::testing::AssertionSuccess();
}

// A source whose every pixel differs, with a run of near-white pixels for the key tests.
inline std::unique_ptr<TBitmap> SourcePicture() {
  return MakeBitmap(10, 8, [](int x, int y) {
    if (y == 2 && x >= 3 && x <= 6) return RGB(255, 255 - x + 3, 255);  // white, then 254, 253, 252
    return RGB(x * 23 + 5, y * 31 + 2, (x * y * 13) % 256);
  });
}
// Mask bytes that cover every case: selected, excluded, in between.
inline int MaskByteAt(int x, int y) {
  static const int V[6] = {0, 255, 128, 40, 254, 1};
  return V[(x + 2 * y) % 6];
}
inline std::unique_ptr<TBitmap> MaskPicture(int W = 10, int H = 8) {
  return MakeBitmap(W, H, [](int x, int y) { const int m = MaskByteAt(x, y); return RGB(m, m, m); });
}
inline std::unique_ptr<TBitmap> DestPicture() {
  return MakeBitmap(12, 9, [](int x, int y) { return RGB(90 + x, 60 + y, 200 - x - y); });
}

// ---------------------------------------------------------------------------
// Where the copy and mask-paint families land

inline const TRGB kKey = Px(255, 255, 255);
inline const TColor kPaint = RGB(250, 10, 130);
inline const TRGB kPaintPx = Px(130, 10, 250);

inline bool NearKey(TRGB S, int Tol) {
  return std::abs(S.Blue - kKey.Blue) <= Tol && std::abs(S.Green - kKey.Green) <= Tol &&
         std::abs(S.Red - kKey.Red) <= Tol;
}
inline TRGB Percent(TRGB D, TRGB C, int P) {
  auto Ch = [P](int d, int c) { return uint8_t(d + P * (c - d) / 100); };
  return P >= 100 ? C : TRGB{Ch(D.Blue, C.Blue), Ch(D.Green, C.Green), Ch(D.Red, C.Red)};
}
// d + w (c - d) div 255 per channel.
inline TRGB Weighed(TRGB D, TRGB C, int W) {
  auto Ch = [W](int d, int c) { return uint8_t(d + W * (c - d) / 255); };
  return {Ch(D.Blue, C.Blue), Ch(D.Green, C.Green), Ch(D.Red, C.Red)};
}
// A 3 x 2 pattern for the pattern painting.

}  // namespace bmpdata24test
