// The antialiased polygon fill sums the coverage of its cells a pixel row at a time: the
// fills of a table of shapes (ellipses, rounded rectangles, stars whose points cross, both
// fill rules, clipped and whole, several alphas) keep the very bytes they had when every
// cell of a span was added one by one (their digest, taken then).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "pixel/BmpData24.h"
#include "pixel/Polygon24.h"
#include "platform/Graphics.h"

namespace {

uint64_t Digest(const TBitmap& B, uint64_t H) {
  for (int y = 0; y < B.Height(); ++y) {
    const uint8_t* Row = B.ScanLine(y);
    for (int x = 0; x < B.Width() * 3; ++x) H = (H ^ Row[x]) * 1099511628211ull;
  }
  return H;
}

TEST(PolygonCoverageDigest, FillsKeepTheirBytes) {
  uint64_t H = 1469598103934665603ull;
  for (int Case = 0; Case < 24; ++Case) {
    TBitmap B(97, 83, TPixelFormat::pf24bit);
    for (int y = 0; y < 83; ++y)
      for (int x = 0; x < 97; ++x) RGBRow(&B, y)[x] = {uint8_t(x * 2), uint8_t(y * 3), uint8_t(x + y)};
    const bool Winding = Case % 2 == 0;
    const int Alpha = Case % 3 == 0 ? 100 : (Case % 3 == 1 ? 60 : 37);
    const TRect Clip = Case % 4 == 3 ? TRect(10, 7, 80, 60) : TRect(0, 0, 97, 83);
    TFloatPointArray Star;
    const int Points = 5 + Case % 4;
    for (int k = 0; k < 2 * Points; ++k) {
      const double A = k * M_PI / Points + Case * 0.13;
      const double R = (k % 2 ? 18.3 : 44.7) + Case;
      Star.push_back({48.4 + R * std::cos(A) + Case * 0.37, 41.1 + R * std::sin(A) * 0.8 - Case * 0.21});
    }
    FillPolygonF(&B, Star, RGB(200, 30, 90), Winding, true, Alpha, Clip);
    TPolygon24 Shapes;
    Shapes.Ellipse(TRect(3 + Case, 5, 60 + Case, 71 - Case));
    Shapes.RoundRect(TRect(20, 10 + Case, 95 - Case, 80));
    Shapes.Antialiased = true;
    Shapes.ClipRect = Clip;
    Shapes.Draw(&B, RGB(10, 220, 40), RGB(10, 220, 40));
    H = Digest(B, H);
  }
  EXPECT_EQ(H, 6158997010749221236ull);
}

}  // namespace
