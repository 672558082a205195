// The measures of the automatic tone commands.
#include <gtest/gtest.h>

#include "pixel/AutoTone.h"
#include "support/BitmapTest.h"

namespace {

using namespace gwtest;

// A fifth of 100 is 20 and a fifth of 50 is 10, so the whole-layer rectangle shrinks to (20, 10,
// 80, 40), while a partial rectangle comes back unchanged.
TEST(AutoTone, MeasureRectLeavesOutAFifthOfEachSideOfTheWholeLayerOnly) {
  TBitmap B(100, 50);
  EXPECT_EQ(AutoToneMeasureRect(&B, TRect(0, 0, 100, 50)), TRect(20, 10, 80, 40));
  EXPECT_EQ(AutoToneMeasureRect(&B, TRect(5, 5, 30, 30)), TRect(5, 5, 30, 30));
}

TEST(AutoTone, EqualiseOnlyWhenTheRangeIsNotFull) {
  // Left half black, right half white: the full range, nothing to do.
  auto Full = MakeBitmap(10, 10, [](int x, int) { return x < 5 ? clBlack : clWhite; });
  int Low = -1, High = -1;
  EXPECT_FALSE(AutoEqualiseRange(Full.get(), TRect(0, 0, 10, 10), Low, High));
  auto Grey = MakeBitmap(10, 10, [](int x, int) { return x < 5 ? RGB(40, 40, 40) : RGB(200, 200, 200); });
  ASSERT_TRUE(AutoEqualiseRange(Grey.get(), TRect(0, 0, 10, 10), Low, High));
  EXPECT_EQ(Low, 40);
  EXPECT_EQ(High, 200);
  // The rectangle lies wholly outside the 10 x 10 bitmap, so the call has no pixel to measure and
  // must return false.
  EXPECT_FALSE(AutoEqualiseRange(Grey.get(), TRect(20, 20, 30, 30), Low, High)) << "nothing measured";
}

TEST(AutoTone, LevelsNeedEveryChannelInTheMiddleRange) {
  double R = 0, G = 0, B = 0;
  auto Uniform = SolidBitmap(8, 8, RGB(20, 20, 20));
  EXPECT_FALSE(AutoLevelsGammas(Uniform.get(), TRect(0, 0, 8, 8), R, G, B)) << "a uniform dark image: no step";
  // Red at 10 is enough for a refusal, although green and blue lie between levels that pass in the
  // next case.
  auto NoRed = SolidBitmap(8, 8, RGB(10, 100, 150));
  EXPECT_FALSE(AutoLevelsGammas(NoRed.get(), TRect(0, 0, 8, 8), R, G, B));
  // The expected gamma is 133 divided by the channel's level: 133 / 133 = 1, 133 / 100 = 1.33 and
  // 133 / 170.
  auto Mid = SolidBitmap(8, 8, RGB(133, 100, 170));
  ASSERT_TRUE(AutoLevelsGammas(Mid.get(), TRect(0, 0, 8, 8), R, G, B));
  EXPECT_DOUBLE_EQ(R, 1.0);
  EXPECT_DOUBLE_EQ(G, 1.33);
  EXPECT_DOUBLE_EQ(B, 133.0 / 170);
}

TEST(AutoTone, ContrastAmountsFromTheToneShares) {
  struct Case {
    int Dark, Mid, Light;   // pixel counts of luminosity 10, 120, 240 among 100
    bool Change;
    // An amount is (Mid - share) div 2, so 100 light pixels with no middle ones give (0 - 100) div
    // 2 = -50.
    int DarkAmount, LightAmount;
  } Cases[] = {
      {20, 60, 20, true, 20, 20},   // (60 - 20) div 2
      {50, 0, 50, true, -25, -25},
      {10, 70, 20, true, 30, 25},
      {25, 50, 25, true, 12, 12},   // 25 div 2 truncates
      {0, 0, 100, true, 0, -50},
      {33, 34, 33, false, 0, 0},    // (34 - 33) div 2 = 0 on both sides: no change
  };
  for (const Case& C : Cases) {
    auto B = MakeBitmap(100, 1, [&C](int x, int) {
      // Light is not read here; it is what remains of the 100 columns after Dark and Mid.
      const int V = x < C.Dark ? 10 : x < C.Dark + C.Mid ? 120 : 240;
      return RGB(V, V, V);
    });
    // No case expects 99, so an amount left unwritten shows up.
    int D = 99, L = 99;
    EXPECT_EQ(AutoContrastAmounts(B.get(), TRect(0, 0, 100, 1), D, L), C.Change) << C.Dark << "/" << C.Mid;
    if (!C.Change) continue;
    EXPECT_EQ(D, C.DarkAmount) << C.Dark << "/" << C.Mid;
    EXPECT_EQ(L, C.LightAmount) << C.Dark << "/" << C.Mid;
  }
  // No pixel measured: no shares, no change (no division by zero).
  auto B = SolidBitmap(4, 4, clWhite);
  int D = 0, L = 0;
  EXPECT_FALSE(AutoContrastAmounts(B.get(), TRect(10, 10, 20, 20), D, L));
  // Left and right are both 2, so this rectangle is empty although it lies inside the bitmap.
  EXPECT_FALSE(AutoContrastAmounts(B.get(), TRect(2, 2, 2, 4), D, L));
}

}  // namespace
