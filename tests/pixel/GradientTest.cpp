/*
 * Compares gradients, bevels, discs and masks with values computed by small integer formulas. The
 * linear cases work out the colour or opacity of a line from its index, while the diagonal ones
 * check corners, middle and coverage, because bands drawn with a pen are not exact at the start.
 * Percent repeats the mixing arithmetic including its truncation, and Red reads one channel, which
 * is enough where black is mixed over white. Several tests end with a call that must leave a
 * white, red or black bitmap untouched.
 */
#include <gtest/gtest.h>

#include "pixel/Gradient.h"
#include "pixel/IntGeometry.h"
#include "platform/Arith.h"

#include <cstdlib>
#include "pixel/RectUtils.h"
#include "support/BitmapTest.h"
#include "ProgressRecorder.h"

using namespace gwtest;

namespace {

// Within Tol of C on every channel: the start corner may take the first band's colour,
// which the two-pixel pen of the canvas lays over it.
bool Near(TColor A, TColor C, int Tol) {
  // Channels are compared one by one, so a large error in one is not hidden by the other two.
  return std::abs(GetRValue(A) - GetRValue(C)) <= Tol && std::abs(GetGValue(A) - GetGValue(C)) <= Tol &&
         std::abs(GetBValue(A) - GetBValue(C)) <= Tol;
}
int Red(const TBitmap& B, int X, int Y) { return GetRValue(PixelAt(B, X, Y)); }
// The division cuts toward zero, and To below From makes the product negative: from 255 to 0 at 50
// percent, 50 * -255 / 100 is -127, which gives 128 and not 127.
int Percent(int From, int To, int p) { return From + p * (To - From) / 100; }

TEST(LinearGradient, BlackToWhiteOverFourColumns) {
  auto B = SolidBitmap(4, 3, clRed);
  // Column i gets 255 * i / 4, cut to a whole number: 0, 63, 127 and 191. The end colour belongs
  // to the column after the last, so white itself does not appear.
  LinearGradient(B.get(), clBlack, 100, clWhite, 100, 0, NoClipRect);
  for (int y = 0; y < 3; ++y) {
    EXPECT_EQ(PixelAt(*B, 0, y), RGB(0, 0, 0));
    EXPECT_EQ(PixelAt(*B, 1, y), RGB(63, 63, 63));
    EXPECT_EQ(PixelAt(*B, 2, y), RGB(127, 127, 127));
    EXPECT_EQ(PixelAt(*B, 3, y), RGB(191, 191, 191));
  }
}

TEST(LinearGradient, OpacityRampStartsUntouched) {
  auto B = SolidBitmap(2, 2, clWhite);
  // With two columns the opacities are 0 and 0 + 100 * 1 / 2 = 50, so the first column keeps its
  // white and the second becomes 128.
  LinearGradient(B.get(), clBlack, 0, clBlack, 100, 0, NoClipRect);
  EXPECT_EQ(Red(*B, 0, 0), 255);
  EXPECT_EQ(Red(*B, 1, 0), Percent(255, 0, 50));
  auto N = SolidBitmap(2, 2, clWhite);
  // An opacity running from 0 down below zero must change nothing, rather than mix backwards.
  LinearGradient(N.get(), clBlack, 0, clBlack, -5, 1, NoClipRect);
  EXPECT_TRUE(SameBitmaps(*SolidBitmap(2, 2, clWhite), *N));
}

// Two ways of asking for the same gradient: Style with C1 and C2 must give the pixels of SameStyle
// with S1 and S2.
struct StylePair {
  uint8_t Style;
  TColor C1, C2;
  uint8_t SameStyle;
  TColor S1, S2;
};
class GradientStyles : public ::testing::TestWithParam<StylePair> {};
TEST_P(GradientStyles, EquivalentStyles) {
  const auto& C = GetParam();
  auto A = TestPicture(23, 17), B = TestPicture(23, 17);
  LinearGradient(A.get(), C.C1, 30, C.C2, 90, C.Style, Rect(2, 3, 20, 15));
  // Styles 4 and 5 run backwards, so their forward twin needs the opacities exchanged (90 to 30)
  // as well as the colours that the table already exchanges. Partial opacities let the picture
  // show through, so a wrong ramp is noticed even where the colours agree.
  LinearGradient(B.get(), C.S1, C.Style >= 4 && C.Style <= 5 ? 90 : 30, C.S2, C.Style >= 4 && C.Style <= 5 ? 30 : 90,
                 C.SameStyle, Rect(2, 3, 20, 15));
  EXPECT_TRUE(SameBitmaps(*B, *A));
  EXPECT_TRUE(SameOutside(*TestPicture(23, 17), *A, Rect(2, 3, 20, 15)));
}
// Styles 4 and 5 are 0 and 1 reversed, 2 and 3 equal 0 and 1, and an unknown number such as 77
// falls back to 0.
INSTANTIATE_TEST_SUITE_P(Gradient, GradientStyles,
                         ::testing::Values(StylePair{4, clRed, clBlue, 0, clBlue, clRed},
                                           StylePair{5, clRed, clBlue, 1, clBlue, clRed},
                                           StylePair{2, clRed, clBlue, 0, clRed, clBlue},
                                           StylePair{3, clRed, clBlue, 1, clRed, clBlue},
                                           StylePair{77, clRed, clBlue, 0, clRed, clBlue}));

// First and Last are the pixels where the start and end colours belong. The rectangle (3, 2, 27,
// 18) excludes its right and bottom, so its far corner is (26, 17).
struct CornerCase {
  uint8_t Style;
  TPoint First, Last;
};
class DiagonalCorners : public ::testing::TestWithParam<CornerCase> {};
TEST_P(DiagonalCorners, StartAndEndColours) {
  const auto& C = GetParam();
  auto B = SolidBitmap(30, 20, clWhite);
  const TRect R = Rect(3, 2, 27, 18);
  DiagonalGradient(B.get(), clRed, clBlue, C.Style, false, R);
  EXPECT_TRUE(Near(PixelAt(*B, C.First.X, C.First.Y), clRed, 12)) << ColorText(PixelAt(*B, C.First.X, C.First.Y));
  // The end corner must be exact; the tolerance is granted to the start corner alone.
  EXPECT_EQ(PixelAt(*B, C.Last.X, C.Last.Y), clBlue);
  // Colours run monotonically from one corner to the other along the diagonal.
  const int Mid = GetRValue(PixelAt(*B, (C.First.X + C.Last.X) / 2, (C.First.Y + C.Last.Y) / 2));
  // Halfway, red should be about 127. The bounds leave some 47 levels either way for the width of
  // the bands and the rounded midpoint.
  EXPECT_GT(Mid, 80);
  EXPECT_LT(Mid, 175);
  EXPECT_TRUE(SameOutside(*SolidBitmap(30, 20, clWhite), *B, R));
  // Every pixel of the rectangle is covered by a band: none stays white.
  for (int y = R.Top; y < R.Bottom; ++y)
    for (int x = R.Left; x < R.Right; ++x) ASSERT_NE(PixelAt(*B, x, y), clWhite) << x << "," << y;
}
// The four styles differ in the corner they start from: top left, bottom left, bottom right and
// top right.
INSTANTIATE_TEST_SUITE_P(Gradient, DiagonalCorners,
                         ::testing::Values(CornerCase{6, {3, 2}, {26, 17}}, CornerCase{7, {3, 17}, {26, 2}},
                                           CornerCase{8, {26, 17}, {3, 2}}, CornerCase{9, {26, 2}, {3, 17}}));

TEST(DiagonalGradient, HalfLeavesTheFarCorner) {
  auto B = SolidBitmap(30, 20, clWhite);
  DiagonalGradient(B.get(), clRed, clBlue, 6, true, NoClipRect);
  EXPECT_TRUE(Near(PixelAt(*B, 0, 0), clRed, 20));  // 18 bands: one step is 14
  EXPECT_EQ(PixelAt(*B, 29, 19), clWhite);
  auto N = SolidBitmap(30, 20, clWhite);
  // Style 5 is a linear style, which the diagonal function ignores.
  DiagonalGradient(N.get(), clRed, clBlue, 5, false, NoClipRect);
  EXPECT_TRUE(SameBitmaps(*SolidBitmap(30, 20, clWhite), *N));
}

TEST(DiagonalGradientOpacity, TwoPassesThenOne) {
  auto B = SolidBitmap(30, 20, clWhite);
  ProgressRecorder Rec;
  DiagonalGradientOpacity(B.get(), clBlack, 100, clBlack, 0, 6, NoClipRect);
  // Two reports arrive, both while the count stands at 2, and it is back at 1 once the call
  // returns.
  EXPECT_EQ(Rec.PassCounts, (std::vector<int>{2, 2}));
  EXPECT_EQ(Progress::State.PassCount, 1);
  EXPECT_TRUE(Near(PixelAt(*B, 0, 0), clBlack, 12));
  EXPECT_EQ(PixelAt(*B, 29, 19), clWhite);
}

TEST(Button3D, RaisedBevelOfOnePixel) {
  auto B = SolidBitmap(20, 20, clRed);
  const int L = 5, T = 5, R = 15, Bt = 15;
  // The bevel lies outside the rectangle: its lines are column 4, row 4, and column and row 15,
  // the last two being the first pixels past the exclusive edges.
  Button3D(B.get(), Rect(L, T, R, Bt), 1, 100, false);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x) {
      TColor E = clRed;
      // The order of the tests settles who owns the corners. The left column takes both of its
      // ends, (4, 4) and (4, 15); the top and bottom rows take those at x = 15; the right column
      // gets what lies between.
      if (x == L - 1 && y >= T - 1 && y <= Bt) E = 0xCCCCCC;
      else if (y == T - 1 && x >= L && x <= R) E = clWhite;
      else if (y == Bt && x >= L && x <= R) E = clBlack;
      else if (x == R && y >= T && y <= Bt - 1) E = 0x222222;
      ASSERT_EQ(PixelAt(*B, x, y), E) << x << "," << y;
    }
  auto S = SolidBitmap(20, 20, clRed);
  Button3D(S.get(), Rect(L, T, R, Bt), 1, 100, true);
  // The sunken form exchanges light and dark: black on top, white at the bottom.
  EXPECT_EQ(PixelAt(*S, 8, T - 1), clBlack);
  EXPECT_EQ(PixelAt(*S, 8, Bt), clWhite);
  auto N = SolidBitmap(20, 20, clRed);
  Button3D(N.get(), Rect(L, T, R, Bt), 0, 100, true);
  // Left equals Right, so the rectangle is empty; like the width of 0 above, it draws nothing.
  BevelFrame(N.get(), Rect(5, 5, 5, 9), clBlack, clBlack, clBlack, clBlack, 3, 100);
  EXPECT_TRUE(SameBitmaps(*SolidBitmap(20, 20, clRed), *N));
}

TEST(ColorDisc, HardAndSoftEdges) {
  auto Hard = SolidBitmap(21, 21, clWhite);
  ColorDisc(Hard.get(), clBlack, 10, 10, 8, 100, NoClipRect);
  auto Soft = SolidBitmap(21, 21, clWhite);
  ColorDisc(Soft.get(), clBlack, 10, 10, 8, 0, NoClipRect);
  for (int y = 0; y < 21; ++y)
    for (int x = 0; x < 21; ++x) {
      const int e = IntDistance(x, y, 10, 10);
      // With hardness 100 the disc is solid up to distance 7, and distance 8 is already outside.
      ASSERT_EQ(Red(*Hard, x, y), e < 8 ? 0 : 255) << x << "," << y;
      // With hardness 0 the opacity falls evenly from the centre: distance 4 gives (8 - 4) * 100 /
      // 8 = 50 percent, so red becomes 128.
      ASSERT_EQ(Red(*Soft, x, y), e < 8 ? Percent(255, 0, (8 - e) * 100 / 8) : 255) << x << "," << y;
    }
}

TEST(RadialMask, SCurveOfExponentTwo) {
  auto B = SolidBitmap(21, 21, clWhite);
  RadialMask(B.get(), clBlack, 10, 10, 8, 0, 2, NoClipRect);
  EXPECT_EQ(Red(*B, 16, 10), Percent(255, 0, 12));   // v = 0.25 -> 12.5 -> 12
  EXPECT_EQ(Red(*B, 10, 10), 0);
  EXPECT_EQ(Red(*B, 18, 10), 255);
  auto One = SolidBitmap(21, 21, clWhite);
  // Exponent 1 leaves the curve a straight line: distance 3 gives 5/8 or 62.5, distance 5 gives
  // 3/8 or 37.5. Ties go to the even number, so one is rounded down to 62 and the other up to 38.
  RadialMask(One.get(), clBlack, 10, 10, 8, 0, 1, NoClipRect);
  EXPECT_EQ(Red(*One, 13, 10), Percent(255, 0, Round(62.5)));  // rounded, not cut: 62
  EXPECT_EQ(Red(*One, 15, 10), Percent(255, 0, Round(37.5)));  // 38
}

TEST(ColorDisc, ReportsItsRowsAndStaysInTheRectangle) {
  auto B = TestPicture(40, 40);
  ProgressRecorder Rec;
  // The disc would reach from row -5 to 15 and as far right as column 15; the rectangle cuts it at
  // row 0 and column 12.
  ColorDisc(B.get(), clBlue, 5, 5, 10, 50, Rect(0, 0, 12, 40));
  EXPECT_EQ(Rec.Totals, std::vector<int>{16});  // rows 0 .. 15
  EXPECT_TRUE(SameOutside(*TestPicture(40, 40), *B, Rect(0, 0, 12, 16)));
}

TEST(HueSpectrum, ColumnsWalkTheHueCircle) {
  // At 360 columns there is one column per degree of hue, so the primaries stand at exactly 0, 120
  // and 240.
  auto B = SolidBitmap(360, 4, clBlack);
  HueSpectrum(B.get(), 0);
  EXPECT_EQ(PixelAt(*B, 0, 3), clRed);
  EXPECT_EQ(PixelAt(*B, 120, 0), clLime);
  EXPECT_EQ(PixelAt(*B, 240, 2), clBlue);
  auto V = SolidBitmap(4, 360, clBlack);
  HueSpectrum(V.get(), 1);
  EXPECT_EQ(PixelAt(*V, 3, 120), clLime);
  auto N = SolidBitmap(10, 10, clBlack);
  HueSpectrum(N.get(), 2);
  EXPECT_TRUE(SameBitmaps(*SolidBitmap(10, 10, clBlack), *N));
}

TEST(GradientThroughMask, OpaqueGradientMakesTheMaskOpaque) {
  auto B = SolidBitmap(10, 10, clWhite);
  auto M = SolidBitmap(10, 10, clWhite);
  // Both ends are fully opaque, so the mask must turn black wherever the gradient paints, whatever
  // it held before.
  GradientThroughMask(B.get(), M.get(), clRed, 100, clRed, 100, 1, Rect(2, 2, 6, 6));
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 10; ++x) {
      const bool In = x >= 2 && x < 6 && y >= 2 && y < 6;
      ASSERT_EQ(PixelAt(*M, x, y), In ? clBlack : clWhite);
      ASSERT_EQ(PixelAt(*B, x, y), In ? clRed : clWhite);
    }
  ProgressRecorder Rec;
  GradientThroughMask(B.get(), M.get(), clBlue, 20, clBlue, 80, 0, NoClipRect);
  EXPECT_EQ(Progress::State.PassCount, 1);
  // Reading front() of an empty list is undefined, so the test has to stop here if nothing was
  // reported.
  ASSERT_FALSE(Rec.PassCounts.empty());
  EXPECT_EQ(Rec.PassCounts.front(), 2);
}

}  // namespace
