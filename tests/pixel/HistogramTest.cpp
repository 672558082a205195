// The histogram of a rectangle: counts per level of each channel and of the brightest
// one, mean, median and the bar scale, the same over any number of bands.
#include <gtest/gtest.h>

#include "pixel/Histogram.h"
#include "pixel/Parallel.h"
#include "support/BitmapTest.h"

namespace {

TEST(Histogram, PureWhiteLeavesLevel255OutOfTheScale) {
  const auto B = gwtest::SolidBitmap(20, 10, TColor(0xFFFFFF));
  const THistogram H = ComputeHistogram(B.get(), TRect(0, 0, 20, 10));
  EXPECT_EQ(H.Pixels, 200);
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(H.Counts[size_t(k)][255], 200) << k;
    EXPECT_EQ(H.Maximum[size_t(k)], 1) << k;
    EXPECT_DOUBLE_EQ(H.Mean[size_t(k)], 255) << k;
    EXPECT_EQ(H.Median[size_t(k)], 255) << k;
  }
}

TEST(Histogram, MedianIsTheFirstLevelReachingHalfTheCount) {
  // 200 pixels, 50 each at the grey levels 10, 20, 30 and 40.
  const auto B = gwtest::MakeBitmap(50, 4, [](int, int y) {
    const int g = 10 * (y + 1);
    return TColor(g | g << 8 | g << 16);
  });
  const THistogram H = ComputeHistogram(B.get(), TRect(0, 0, 50, 4));
  EXPECT_EQ(H.Pixels, 200);
  EXPECT_EQ(H.Median[hcLuminosity], 20);
  EXPECT_DOUBLE_EQ(H.Mean[hcLuminosity], 25.0);
  EXPECT_EQ(H.Maximum[hcRed], 50);
}

TEST(Histogram, ChannelsAndTheBrightestAreCountedApart) {
  // Red 200, green 30, blue 90 on the left half; red 5, green 250, blue 0 on the right.
  const auto B = gwtest::MakeBitmap(10, 12, [](int x, int) { return x < 5 ? RGB(200, 30, 90) : RGB(5, 250, 0); });
  const THistogram H = ComputeHistogram(B.get(), TRect(0, 0, 10, 12));
  EXPECT_EQ(H.Counts[hcRed][200], 60);
  EXPECT_EQ(H.Counts[hcRed][5], 60);
  EXPECT_EQ(H.Counts[hcGreen][30], 60);
  EXPECT_EQ(H.Counts[hcBlue][90], 60);
  EXPECT_EQ(H.Counts[hcBlue][0], 60);
  EXPECT_EQ(H.Counts[hcLuminosity][200], 60);
  EXPECT_EQ(H.Counts[hcLuminosity][250], 60);
  EXPECT_DOUBLE_EQ(H.Mean[hcLuminosity], 225.0);
}

TEST(Histogram, OnlyTheRectangleCutToTheBitmapCounts) {
  const auto B = gwtest::MakeBitmap(8, 8, [](int x, int y) { return x >= 4 && y >= 4 ? clWhite : clBlack; });
  // Half outside the bitmap: 4 x 4 white pixels remain.
  THistogram H = ComputeHistogram(B.get(), TRect(4, 4, 12, 12));
  EXPECT_EQ(H.Pixels, 16);
  EXPECT_EQ(H.Counts[hcRed][255], 16);
  EXPECT_EQ(H.Counts[hcRed][0], 0);
  H = ComputeHistogram(B.get(), TRect(20, 20, 30, 30));
  EXPECT_EQ(H.Pixels, 0);
  EXPECT_EQ(H.Maximum[hcRed], 1);
  H = ComputeHistogram(nullptr, TRect(0, 0, 8, 8));
  EXPECT_EQ(H.Pixels, 0);
}

TEST(Histogram, BandsOnTheCoresCountAsOneThread) {
  const auto B = gwtest::TestPicture(97, 61, 7);
  const TRect R(3, 2, 90, 60);
  Parallel::SetMaxThreads(1);
  const THistogram One = ComputeHistogram(B.get(), R);
  Parallel::SetMaxThreads(4);
  Parallel::SetBandGrain(1);
  const THistogram Many = ComputeHistogram(B.get(), R);
  Parallel::SetBandGrain(0);
  Parallel::ResetMaxThreads();
  EXPECT_EQ(One.Counts, Many.Counts);
  EXPECT_EQ(One.Median, Many.Median);
  EXPECT_EQ(One.Pixels, 87 * 58);
  int Sum = 0;
  for (int v : One.Counts[hcLuminosity]) Sum += v;
  EXPECT_EQ(Sum, One.Pixels);
}

}  // namespace
