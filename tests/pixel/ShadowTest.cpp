#include <gtest/gtest.h>

#include <map>
#include <utility>

#include "pixel/ColorUtils.h"
#include "pixel/Shadow.h"
#include "platform/Arith.h"
#include "support/BitmapTest.h"

using namespace gwtest;

namespace {

using PercentMap = std::map<std::pair<int, int>, int>;

// Every pixel of a white canvas after the shadow: the percent of darkening it received
// (painted as MixColors(white, black, p)), or untouched.
::testing::AssertionResult CanvasMatches(const TBitmap& B, const PercentMap& Expected) {
  for (int y = 0; y < B.Height(); ++y)
    for (int x = 0; x < B.Width(); ++x) {
      auto It = Expected.find({x, y});
      const TColor Want = It == Expected.end() ? clWhite : MixColors(clWhite, clBlack, It->second);
      const TColor Got = PixelAt(B, x, y);
      if (Got != Want)
        return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is " << ColorText(Got)
                                             << ", expected " << ColorText(Want);
    }
  return ::testing::AssertionSuccess();
}

void AddRect(PercentMap& M, int X1, int Y1, int X2, int Y2, int P) {
  for (int y = Y1; y < Y2; ++y)
    for (int x = X1; x < X2; ++x) M[{x, y}] = P;
}

TEST(Shadow, HardBandOnCanvas) {
  auto B = SolidBitmap(40, 30, clWhite);
  DrawShadowOnCanvas(B->Canvas(), Rect(2, 3, 20, 15), 5, 50, clWhite, false, false);
  PercentMap M;
  AddRect(M, 2 + 5, 15, 20 + 5, 15 + 5, 50);  // below: columns Left + 5 .. Right + 4
  AddRect(M, 20, 3 + 5, 20 + 5, 15, 50);      // right: rows Top + 5 .. Bottom - 1
  EXPECT_TRUE(CanvasMatches(*B, M));
}

TEST(Shadow, FillCornersPaintsBackground) {
  auto B = SolidBitmap(40, 30, clWhite);
  const TColor Back = RGB(200, 100, 50);
  DrawShadowOnCanvas(B->Canvas(), Rect(2, 3, 20, 15), 4, 30, Back, false, true);
  EXPECT_EQ(PixelAt(*B, 20, 3), Back);
  EXPECT_EQ(PixelAt(*B, 23, 6), Back);
  EXPECT_EQ(PixelAt(*B, 2, 15), Back);
  EXPECT_EQ(PixelAt(*B, 5, 18), Back);
  EXPECT_EQ(PixelAt(*B, 22, 16), MixColors(Back, clBlack, 30));
  EXPECT_EQ(PixelAt(*B, 24, 3), clWhite);
}

// Size 3, 60 %: no solid core, three steps at 45, 30 and 15, each with tapered ends and
// a corner that fades along both arms.
TEST(Shadow, SoftSizeThreeSteps) {
  auto B = SolidBitmap(40, 30, clWhite);
  DrawShadowOnCanvas(B->Canvas(), Rect(0, 0, 20, 16), 3, 60, clWhite, true, false);
  // Working rectangle (3, 3, 20, 16).
  PercentMap M;
  const int Steps[3] = {45, 30, 15};
  for (int s = 0; s < 3; ++s) {
    const int C = Steps[s], Row = 16 + s, Col = 20 + s;
    const int Ramp[4] = {C * 2 / 10, C * 4 / 10, C * 6 / 10, C * 8 / 10};
    for (int i = 0; i < 4; ++i) {
      M[{3 + i, Row}] = Ramp[i];
      M[{Col, 3 + i}] = Ramp[i];
    }
    AddRect(M, 7, Row, 20, Row + 1, C);
    AddRect(M, Col, 7, Col + 1, 16, C);
    // The corner of each step fades outward from column 20 and row 16.
    for (int k = 0; k <= s; ++k) M[{20 + k, Row}] = Ramp[3 - k];
    for (int k = 0; k < s; ++k) M[{Col, 16 + k}] = Ramp[3 - k];
  }
  EXPECT_TRUE(CanvasMatches(*B, M));
}

// One step on the working rectangle (2, 3, 12, 10) at 50 %: its row at y = 10 and its
// column at x = 12, each tapered over four pixels at its start (10, 20, 30, 40 %).
PercentMap TaperedStarts() {
  PercentMap M;
  for (int i = 0; i < 4; ++i) {
    M[{2 + i, 10}] = 10 * (i + 1);
    M[{12, 3 + i}] = 10 * (i + 1);
  }
  return M;
}

// The same step with its limits at (10, 8): full strength up to them, then the corner
// fading along both arms, the row taking the corner pixel itself.
PercentMap CorneredStep() {
  PercentMap M = TaperedStarts();
  AddRect(M, 6, 10, 10, 11, 50);
  M[{10, 10}] = 40;
  M[{11, 10}] = 30;
  M[{12, 10}] = 20;
  M[{12, 7}] = 50;
  M[{12, 8}] = 40;
  M[{12, 9}] = 30;
  return M;
}

// Limits beyond the rectangle: a solid step, the row running on through the corner pixel
// (12, 10) and the column stopping just above it.
TEST(Shadow, SolidStepOnCanvas) {
  auto B = SolidBitmap(20, 16, clWhite);
  ShadowStepOnCanvas(B->Canvas(), Rect(2, 3, 12, 10), 50, 9999, 9999, clWhite);
  PercentMap M = TaperedStarts();
  AddRect(M, 6, 10, 13, 11, 50);
  AddRect(M, 12, 7, 13, 10, 50);
  EXPECT_TRUE(CanvasMatches(*B, M));
}

TEST(Shadow, CorneredStepOnCanvas) {
  auto B = SolidBitmap(20, 16, clWhite);
  ShadowStepOnCanvas(B->Canvas(), Rect(2, 3, 12, 10), 50, 10, 8, clWhite);
  const PercentMap M = CorneredStep();
  EXPECT_TRUE(CanvasMatches(*B, M));
}

// The bitmap twin darkens the same pixels (with its noise of three) and no others.
TEST(Shadow, StepOnBitmapDarkensTheStepsPixels) {
  Rng::RandSeed = 11;
  auto B = SolidBitmap(20, 16, RGB(200, 200, 200));
  ShadowStepOnBitmap(B.get(), Rect(2, 3, 12, 10), 50, 10, 8);
  const PercentMap M = CorneredStep();
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 20; ++x) {
      const int V = GetRValue(PixelAt(*B, x, y));
      auto It = M.find({x, y});
      if (It == M.end()) {
        ASSERT_EQ(V, 200) << x << ", " << y;
        continue;
      }
      const int Want = 200 - It->second * 200 / 100;
      ASSERT_GE(V, Want - 3) << x << ", " << y;
      ASSERT_LE(V, Want + 3) << x << ", " << y;
    }
}

struct SoftCase { int X, Y, Percent; };

// Size 6, 60 %: two solid steps at 60, then 48, 36, 24 and 12.
TEST(Shadow, SoftSizeSixSolidCore) {
  auto B = SolidBitmap(60, 50, clWhite);
  DrawShadowOnCanvas(B->Canvas(), Rect(0, 0, 30, 20), 6, 60, clWhite, true, false);
  // Working rectangle (6, 6, 30, 20).
  const SoftCase Cases[] = {
      {20, 20, 60}, {20, 21, 60}, {20, 22, 48}, {20, 23, 36}, {20, 24, 24}, {20, 25, 12},
      {30, 20, 60}, {31, 21, 60},       // the solid steps take their corner at full strength
      {32, 22, 48 * 8 / 10},            // first fading step: its corner at eight tenths
      {30, 22, 48}, {31, 22, 48},       // before the corner the row is at the step's percent
      {6, 20, 12}, {9, 20, 48},         // the tapered left end of a solid row
      {30, 15, 60}, {32, 15, 48}, {35, 15, 12}, {36, 15, -1}, {20, 26, -1}};
  for (const auto& C : Cases) {
    const TColor Want = C.Percent < 0 ? clWhite : MixColors(clWhite, clBlack, C.Percent);
    EXPECT_EQ(PixelAt(*B, C.X, C.Y), Want) << C.X << ", " << C.Y;
  }
}

TEST(Shadow, SoftLowPercentKeepsItsSteps) {
  // 4 div 5 = 0: all four outer steps use 4, with ramps of 0, 1, 2 and 3 percent.
  auto B = SolidBitmap(40, 30, RGB(100, 100, 100));
  const TColor Back = RGB(100, 100, 100);
  DrawShadowOnCanvas(B->Canvas(), Rect(0, 0, 20, 16), 4, 4, Back, true, false);
  for (int Row = 16; Row < 20; ++Row) EXPECT_EQ(PixelAt(*B, 10, Row), MixColors(Back, clBlack, 4)) << Row;
  EXPECT_EQ(PixelAt(*B, 10, 20), Back);
  EXPECT_EQ(PixelAt(*B, 7, 16), MixColors(Back, clBlack, 3));
}

struct GuardCase { TRect R; int Size, Percent; };
class ShadowGuards : public ::testing::TestWithParam<GuardCase> {};
TEST_P(ShadowGuards, DrawNothing) {
  const auto& C = GetParam();
  auto B = TestPicture(30, 30);
  auto Before = TestPicture(30, 30);
  DrawShadowOnBitmap(B.get(), C.R, C.Size, C.Percent, true);
  DrawShadowOnBitmap(B.get(), C.R, C.Size, C.Percent, false);
  EXPECT_TRUE(SameBitmaps(*Before, *B));
}
INSTANTIATE_TEST_SUITE_P(Shadow, ShadowGuards,
                         ::testing::Values(GuardCase{Rect(2, 2, 20, 20), 3, 0}, GuardCase{Rect(2, 2, 20, 20), 3, 101},
                                           GuardCase{Rect(2, 2, 20, 20), 0, 50}, GuardCase{Rect(5, 5, 5, 20), 3, 50},
                                           // Right or Bottom at the bitmap's edge.
                                           GuardCase{Rect(2, 2, 30, 20), 3, 50}, GuardCase{Rect(2, 2, 20, 30), 3, 50}));

TEST(Shadow, CanvasGuards) {
  for (int P : {0, 101}) {
    auto B = SolidBitmap(40, 30, clWhite);
    DrawShadowOnCanvas(B->Canvas(), Rect(0, 0, 20, 16), 4, P, clWhite, true, true);
    EXPECT_TRUE(CanvasMatches(*B, {})) << P;
  }
  // The canvas has no limit at the bitmap's edge: it clips.
  auto B = SolidBitmap(20, 16, clWhite);
  DrawShadowOnCanvas(B->Canvas(), Rect(0, 0, 20, 10), 3, 50, clRed, false, false);
  EXPECT_EQ(PixelAt(*B, 5, 10), MixColors(clRed, clBlack, 50));
}

TEST(Shadow, DarkenAddsNoiseOfThree) {
  Rng::RandSeed = 77;
  auto B = SolidBitmap(40, 40, RGB(100, 100, 100));
  DarkenShadowRect(B.get(), -5, -5, 20, 50, 0);
  int Lo = 255, Hi = 0;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 40; ++x) {
      const TColor C = PixelAt(*B, x, y);
      for (int V : {GetRValue(C), GetGValue(C), GetBValue(C)}) {
        if (x >= 20) {
          ASSERT_EQ(V, 100) << x << ", " << y;
          continue;
        }
        Lo = std::min(Lo, V);
        Hi = std::max(Hi, V);
      }
    }
  EXPECT_EQ(Lo, 97);
  EXPECT_EQ(Hi, 103);

  auto D = SolidBitmap(20, 20, RGB(255, 128, 3));
  DarkenShadowRect(D.get(), 0, 0, 20, 20, 100);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x) {
      const TColor C = PixelAt(*D, x, y);
      for (int V : {GetRValue(C), GetGValue(C), GetBValue(C)}) ASSERT_LE(V, 3);
    }
}

TEST(Shadow, HardBandOnBitmapDarkensOnlyTheBand) {
  Rng::RandSeed = 5;
  auto B = SolidBitmap(40, 30, RGB(200, 200, 200));
  DrawShadowOnBitmap(B.get(), Rect(2, 3, 20, 15), 5, 50, false);
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 40; ++x) {
      const bool Below = x >= 7 && x < 25 && y >= 15 && y < 20;
      const bool Right = x >= 20 && x < 25 && y >= 8 && y < 15;
      const int V = GetRValue(PixelAt(*B, x, y));
      if (Below || Right) {
        ASSERT_GE(V, 97) << x << ", " << y;  // 200 - 100 and noise of -3 .. +3
        ASSERT_LE(V, 103) << x << ", " << y;
      } else {
        ASSERT_EQ(V, 200) << x << ", " << y;
      }
    }
}

}  // namespace
