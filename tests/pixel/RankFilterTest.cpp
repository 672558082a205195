/*
 * Checks pixel filters against slow, plain versions of the same rules, and against hand-worked
 * pixels. The reference functions read windows from an untouched copy and write into the bitmap
 * they are given, so their results do not depend on the order of pixels. The parameterised tests
 * make two equal pictures, run the filter on one and the reference on the other, and compare them
 * whole, border included. References need a rectangle already cut to the bitmap, while the filters
 * get the raw one. The random passes set Rng::RandSeed first, and two of them are replayed draw by
 * draw from a local copy of that seed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "pixel/BmpData24.h"
#include "pixel/Convolution.h"
#include "pixel/Filtres24.h"
#include "pixel/RectUtils.h"
#include "platform/Arith.h"
#include "support/BitmapTest.h"

using namespace gwtest;

namespace {

// The window of (x, y) in visiting order, read from an untouched copy.
template <typename F>
void VisitWindow(const TBitmap& O, const TRect& R, int x, int y, int RX, int RY, F&& Visit) {
  // Rows run from top to bottom and each row from left to right; the tie rules of the callers
  // depend on this order. Coordinates clamp to R, not to the bitmap, so edge samples repeat: at x
  // = R.Left with RX = 2 the left column is visited three times in each row. R must not be empty,
  // since std::clamp needs its low bound not above its high one.
  for (int dy = -RY; dy <= RY; ++dy)
    for (int dx = -RX; dx <= RX; ++dx)
      Visit(RGBRow(&O, std::clamp(y + dy, R.Top, R.Bottom - 1))[std::clamp(x + dx, R.Left, R.Right - 1)]);
}

// R must lie inside B, as the loops index rows and columns without any check.
void ReferenceMinMax(TBitmap& B, int RX, int RY, const TRect& R, bool Maximum) {
  auto O = Copy(B);
  for (int y = R.Top; y < R.Bottom; ++y)
    for (int x = R.Left; x < R.Right; ++x) {
      // Sums run from 0 to 765, so -1 and 766 lose to whatever sample comes first, and Kept is set
      // for every window.
      int Best = Maximum ? -1 : 766;
      TRGB Kept;
      VisitWindow(*O, R, x, y, RX, RY, [&](const TRGB& P) {
        const int S = P.Blue + P.Green + P.Red;
        // The comparison is strict, so a later sample with an equal sum does not replace the one
        // already kept.
        if (Maximum ? S > Best : S < Best) {
          Best = S;
          Kept = P;
        }
      });
      RGBRow(&B, y)[x] = Kept;
    }
}

// Bins of brightness holding a count and the last sample; the first bin whose running
// count reaches Rank.
TRGB ReferenceMedianPixel(const TBitmap& O, const TRect& R, int x, int y, int RX, int RY, int Rank) {
  // Rank must lie between 1 and the number of samples. With Rank 0 the loop below would stop at
  // bin 0 even if it were empty and return a pixel that was not sampled.
  int Count[256] = {};
  TRGB Pixel[256];
  VisitWindow(O, R, x, y, RX, RY, [&](const TRGB& P) {
    // The division puts sums that differ by up to 2 in one bin: 90, 91 and 92 all land in bin 30.
    const int K = (P.Blue + P.Green + P.Red) / 3;
    ++Count[K];
    // Overwriting keeps the last sample visited in the bin, the opposite of the rule for minimum
    // and maximum.
    Pixel[K] = P;
  });
  int Run = 0;
  for (int k = 0; k < 256; ++k) {
    Run += Count[k];
    if (Run >= Rank) return Pixel[k];
  }
  // Reached only when Rank exceeds the number of samples.
  return Pixel[255];
}

void ReferenceMedian(TBitmap& B, int RX, int RY, const TRect& R) {
  auto O = Copy(B);
  // Half the sample count, rounded down: a 3 x 3 window gives 9 / 2 = 4, so the fourth darkest
  // sample is taken and not the fifth.
  const int Rank = (2 * RX + 1) * (2 * RY + 1) / 2;
  for (int y = R.Top; y < R.Bottom; ++y)
    for (int x = R.Left; x < R.Right; ++x) RGBRow(&B, y)[x] = ReferenceMedianPixel(*O, R, x, y, RX, RY, Rank);
}

// Moves O toward M by Percent. The division cuts toward zero, so at 50 percent 10 toward 13 gives
// 11 and 13 toward 10 gives 12. Above 100 percent the value overshoots M, which is why the clamp
// is needed.
uint8_t Move(int O, int M, int Percent) { return static_cast<uint8_t>(std::clamp(O + Percent * (M - O) / 100, 0, 255)); }

void ReferenceDeNoiseLuminosity(TBitmap& B, int Radius, int Percent, int Threshold, const TRect& R) {
  auto O = Copy(B);
  Percent = std::min(Percent, 500);
  // The threshold is multiplied by 3 because it is compared with sums of three channels. The cap
  // at 255 makes T at most 765, the distance between black and white.
  const int T = std::min(Threshold, 255) * 3, H = (2 * Radius + 1) * (2 * Radius + 1) / 2;
  for (int y = R.Top; y < R.Bottom; ++y)
    for (int x = R.Left; x < R.Right; ++x) {
      const TRGB M = ReferenceMedianPixel(*O, R, x, y, Radius, Radius, H);
      // P still holds its original value here, as each pixel of B is written once, after it has
      // been compared.
      TRGB& P = RGBRow(&B, y)[x];
      if (std::abs((P.Blue + P.Green + P.Red) - (M.Blue + M.Green + M.Red)) >= T)
        P = {Move(P.Blue, M.Blue, Percent), Move(P.Green, M.Green, Percent), Move(P.Red, M.Red, Percent)};
    }
}

// Each channel has its own histogram and its own median, so the result may be a colour that no
// pixel of the window held.
void ReferenceDeNoiseRGB(TBitmap& B, int Radius, int Percent, int Threshold, const TRect& R) {
  auto O = Copy(B);
  Percent = std::min(Percent, 500);
  const int T = std::min(Threshold, 255), H = (2 * Radius + 1) * (2 * Radius + 1) / 2;
  for (int y = R.Top; y < R.Bottom; ++y)
    for (int x = R.Left; x < R.Right; ++x) {
      int Count[3][256] = {};
      VisitWindow(*O, R, x, y, Radius, Radius, [&](const TRGB& P) {
        ++Count[0][P.Blue];
        ++Count[1][P.Green];
        ++Count[2][P.Red];
      });
      // The pointer walks over the three bytes of the pixel, so the order of the fields in TRGB
      // must match the Count indexes: blue, green, red.
      uint8_t* Ch = &RGBRow(&B, y)[x].Blue;
      for (int c = 0; c < 3; ++c) {
        int v = 0;
        while (Count[c][v] == 0) ++v;  // the lowest used value
        // Counting starts at a used value, so even H = 0 (radius 0) yields a real sample. The walk
        // needs no bound, because H is at most half the sample count and is reached before v
        // passes 255.
        int Run = Count[c][v];
        while (Run < H) Run += Count[c][++v];
        if (std::abs(Ch[c] - v) >= T) Ch[c] = Move(Ch[c], v, Percent);
      }
    }
}

// A picture with many ties: few brightness levels, mirrored pixels with equal sums.
std::unique_ptr<TBitmap> TiedPicture(int W, int H) {
  // V takes the values 0, 30, 60, 90 and 120, and both colours sum to V + 60, so there are five
  // brightness levels. V + 10 is never 30, so the mirrored colours always differ and a wrong
  // choice among ties shows up.
  return MakeBitmap(W, H, [](int x, int y) {
    const int V = ((x * 7 + y * 13) % 5) * 30;
    return (x + y) % 2 ? RGB(V + 10, 20, 30) : RGB(30, 20, V + 10);
  });
}

TEST(RankFilters, MinimumKeepsFirstOfEqualSums) {
  // (10, 20, 30) and (30, 20, 10) have the same sum: the one visited first wins.
  auto B = MakeBitmap(3, 1, [](int x, int) { return x == 1 ? RGB(10, 20, 30) : (x == 2 ? RGB(30, 20, 10) : clWhite); });
  MinimumFilter(B.get(), 1, NoClipRect);
  EXPECT_EQ(PixelAt(*B, 0, 0), RGB(10, 20, 30));
  EXPECT_EQ(PixelAt(*B, 1, 0), RGB(10, 20, 30));
  // Pixel 2 holds (30, 20, 10) itself and counts twice through the clamp, yet its left neighbour
  // is visited earlier and wins the tie.
  EXPECT_EQ(PixelAt(*B, 2, 0), RGB(10, 20, 30));
  auto M = MakeBitmap(3, 1, [](int x, int) { return x == 1 ? RGB(10, 20, 30) : (x == 2 ? RGB(30, 20, 10) : clBlack); });
  MaximumFilter(M.get(), 1, NoClipRect);
  EXPECT_EQ(PixelAt(*M, 0, 0), RGB(10, 20, 30));
  EXPECT_EQ(PixelAt(*M, 2, 0), RGB(10, 20, 30));
  // Vertically the upper one wins.
  auto V = MakeBitmap(1, 3, [](int, int y) { return y == 1 ? RGB(30, 20, 10) : (y == 2 ? RGB(10, 20, 30) : clWhite); });
  MinimumPass(V.get(), 0, 1, NoClipRect);
  // The window of the bottom pixel is rows 1, 2 and 2 again, so the row above is met first.
  EXPECT_EQ(PixelAt(*V, 0, 2), RGB(30, 20, 10));
}

TEST(RankFilters, MinimumPassOnARow) {
  auto B = GreyBitmap({{5, 9, 1}});
  // With the edges repeated the windows are 5 5 9, 5 9 1 and 9 1 1, hence the minimums 5, 1 and 1.
  MinimumPass(B.get(), 1, 0, NoClipRect);
  EXPECT_EQ(GetRValue(PixelAt(*B, 0, 0)), 5);
  EXPECT_EQ(GetRValue(PixelAt(*B, 1, 0)), 1);
  EXPECT_EQ(GetRValue(PixelAt(*B, 2, 0)), 1);
}

TEST(RankFilters, MedianOfNineLevels) {
  auto B = GreyBitmap({{10, 20, 30}, {40, 50, 60}, {70, 80, 90}});
  MedianFilter(B.get(), 1, NoClipRect);
  // Rank 4 of the nine levels gives 40; the usual middle value would be 50.
  EXPECT_EQ(GetRValue(PixelAt(*B, 1, 1)), 40);
  // The last sample of the median brightness in visiting order.
  auto T = MakeBitmap(3, 3, [](int x, int y) {
    if (y == 0) return RGB(0, 0, 0);
    if (y == 1) return x == 0 ? RGB(90, 0, 0) : RGB(0, 90, 0);  // both brightness 30
    return RGB(255, 255, 255);
  });
  MedianFilter(T.get(), 1, Rect(1, 1, 2, 2));
  EXPECT_EQ(PixelAt(*T, 1, 1), RGB(0, 90, 0));
}

TEST(RankFilters, UniformWindowsAndGuards) {
  auto U = SolidBitmap(9, 9, RGB(40, 80, 120));
  MinimumFilter(U.get(), 3, NoClipRect);
  MaximumFilter(U.get(), 3, NoClipRect);
  MedianFilter(U.get(), 2, NoClipRect);
  DeNoiseRGB(U.get(), 2, 100, 0, NoClipRect);
  EXPECT_TRUE(SameBitmaps(*SolidBitmap(9, 9, RGB(40, 80, 120)), *U));
  auto B = TestPicture(12, 12);
  auto Before = Copy(*B);
  // From here on each call must change nothing: radii of zero or less, a strength of 0 percent,
  // and a rectangle wholly outside the 12 x 12 picture.
  MedianFilterXY(B.get(), 0, 0, NoClipRect);
  MedianFilterXY(B.get(), -1, -2, NoClipRect);
  MinimumPass(B.get(), 0, -1, NoClipRect);
  MaximumPass(B.get(), -3, 0, NoClipRect);
  DeNoiseLuminosity(B.get(), 0, 100, 0, NoClipRect);
  DeNoiseRGB(B.get(), 2, 0, 0, NoClipRect);
  MedianFilter(B.get(), 2, Rect(20, 20, 30, 30));
  EXPECT_TRUE(SameBitmaps(*Before, *B));
}

enum TRankKind { rkMin, rkMax, rkMedian };
// RX and RY are radii: the window is 2 * RX + 1 wide and 2 * RY + 1 high. R goes to the filter as
// it stands and may reach past the picture.
struct RankCase {
  TRankKind Kind;
  int RX, RY;
  TRect R;
  bool Tied;
};
class RankMatchesReference : public ::testing::TestWithParam<RankCase> {};
TEST_P(RankMatchesReference, OnePass) {
  const auto& C = GetParam();
  auto B = C.Tied ? TiedPicture(31, 22) : TestPicture(31, 22, 4);
  auto E = Copy(*B);
  TRect R;
  // The filter gets C.R uncut, so its own clipping is tested too; the reference needs it cut.
  // Rect(-4, 5, 28, 40) on the 31 x 22 picture becomes (0, 5, 28, 22).
  IntersectRect(R, C.R, BitmapRect(E.get()));
  switch (C.Kind) {
    case rkMin:
      MinimumPass(B.get(), C.RX, C.RY, C.R);
      ReferenceMinMax(*E, C.RX, C.RY, R, false);
      break;
    case rkMax:
      MaximumPass(B.get(), C.RX, C.RY, C.R);
      ReferenceMinMax(*E, C.RX, C.RY, R, true);
      break;
    case rkMedian:
      MedianFilterXY(B.get(), C.RX, C.RY, C.R);
      ReferenceMedian(*E, C.RX, C.RY, R);
      break;
  }
  EXPECT_TRUE(SameBitmaps(*E, *B));
}
// Some windows reach past the rectangle on both sides at once, such as radius 20 in a rectangle 6
// pixels wide, so repeated edge samples fill most of the window.
INSTANTIATE_TEST_SUITE_P(
    RankFilters, RankMatchesReference,
    ::testing::Values(RankCase{rkMin, 2, 0, NoClipRect, true}, RankCase{rkMin, 0, 3, NoClipRect, true},
                      RankCase{rkMin, 2, 2, Rect(3, 2, 27, 20), true}, RankCase{rkMax, 4, 0, NoClipRect, true},
                      RankCase{rkMax, 1, 3, Rect(-4, 5, 28, 40), false}, RankCase{rkMax, 0, 9, Rect(2, 2, 8, 9), true},
                      RankCase{rkMin, 20, 0, Rect(5, 5, 11, 9), false},
                      RankCase{rkMedian, 1, 1, NoClipRect, true}, RankCase{rkMedian, 2, 1, NoClipRect, false},
                      RankCase{rkMedian, 0, 2, Rect(4, 3, 20, 18), true}, RankCase{rkMedian, 3, 0, NoClipRect, true},
                      RankCase{rkMedian, 6, 5, Rect(2, 1, 9, 7), true}, RankCase{rkMedian, 3, 3, NoClipRect, false}));

// Rows longer than one 32-byte block of the small-window road (several blocks and a
// ragged end), windows of 3 to 25 samples, inside a rectangle and over the whole picture,
// with ties, plain and toward the median with a threshold.
struct WideMedianCase {
  // With a Percent other than 0 the filter takes RX as the radius of a square window and RY is not
  // passed on, so keep the two equal in such cases.
  int RX, RY;
  TRect R;
  int Percent, Threshold;  // Percent 0: the plain median
};
class WideMedianMatchesReference : public ::testing::TestWithParam<WideMedianCase> {};
TEST_P(WideMedianMatchesReference, OnePass) {
  const auto& C = GetParam();
  // The tied picture tests which of several equal samples is kept, the other one a wider spread of
  // values.
  for (const bool Tied : {true, false}) {
    auto B = Tied ? TiedPicture(101, 9) : TestPicture(101, 9, 7);
    auto E = Copy(*B);
    TRect R;
    IntersectRect(R, C.R, BitmapRect(E.get()));
    if (C.Percent == 0) {
      MedianFilterXY(B.get(), C.RX, C.RY, C.R);
      ReferenceMedian(*E, C.RX, C.RY, R);
    } else {
      DeNoiseLuminosity(B.get(), C.RX, C.Percent, C.Threshold, C.R);
      ReferenceDeNoiseLuminosity(*E, C.RX, C.Percent, C.Threshold, R);
    }
    EXPECT_TRUE(SameBitmaps(*E, *B)) << (Tied ? "tied" : "random");
  }
}
// Vertical radius 31 on 9 rows leans heavily on the clamp: at the top row the 63 samples are 32
// copies of row 0, one each of rows 1 to 7, and 24 copies of row 8.
INSTANTIATE_TEST_SUITE_P(
    RankFilters, WideMedianMatchesReference,
    ::testing::Values(WideMedianCase{1, 1, NoClipRect, 0, 0}, WideMedianCase{1, 0, NoClipRect, 0, 0},
                      WideMedianCase{0, 1, Rect(3, 0, 98, 9), 0, 0}, WideMedianCase{2, 2, Rect(1, 2, 100, 8), 0, 0},
                      WideMedianCase{7, 1, NoClipRect, 0, 0}, WideMedianCase{1, 1, Rect(33, 1, 70, 9), 0, 0},
                      WideMedianCase{1, 1, NoClipRect, 70, 12}, WideMedianCase{2, 2, Rect(2, 0, 95, 6), 300, 0},
                      // Rows of just one block of 32 pixels inside the window's reach, of a
                      // block and a ragged end, of two blocks and one pixel.
                      WideMedianCase{1, 1, Rect(5, 0, 39, 9), 0, 0}, WideMedianCase{2, 1, Rect(0, 1, 37, 8), 0, 0},
                      WideMedianCase{1, 2, Rect(30, 0, 96, 9), 0, 0}, WideMedianCase{0, 3, Rect(1, 0, 66, 9), 0, 0},
                      WideMedianCase{3, 1, Rect(-2, 2, 120, 7), 0, 0},
                      // Windows of 33 to 64 samples (the dust removal's default 7 x 7
                      // among them), plain and toward the median.
                      WideMedianCase{3, 3, NoClipRect, 0, 0}, WideMedianCase{3, 3, Rect(2, 1, 99, 9), 100, 0},
                      WideMedianCase{3, 3, NoClipRect, 50, 4}, WideMedianCase{2, 5, Rect(0, 0, 90, 9), 0, 0},
                      WideMedianCase{5, 2, NoClipRect, 0, 0}, WideMedianCase{0, 31, NoClipRect, 0, 0},
                      WideMedianCase{16, 0, Rect(1, 3, 100, 8), 0, 0}, WideMedianCase{3, 4, NoClipRect, 0, 0}));

// PerChannel picks DeNoiseRGB, otherwise DeNoiseLuminosity runs.
struct DeNoiseCase {
  bool PerChannel;
  int Radius, Percent, Threshold;
};
class DeNoiseMatchesReference : public ::testing::TestWithParam<DeNoiseCase> {};
TEST_P(DeNoiseMatchesReference, OnePass) {
  const auto& C = GetParam();
  auto B = TiedPicture(23, 17);
  // Some dust: isolated bright and dark specks.
  for (int i = 0; i < 12; ++i) RGBRow(B.get(), (i * 7) % 17)[(i * 11) % 23] = i % 2 ? TRGB{255, 250, 240} : TRGB{0, 5, 9};
  // The copy is taken after the specks are set, so filter and reference start from the same
  // picture.
  auto E = Copy(*B);
  // Leaves a border of one pixel, which the comparison of whole bitmaps requires to stay
  // unchanged.
  const TRect R = Rect(1, 1, 22, 16);
  if (C.PerChannel) {
    DeNoiseRGB(B.get(), C.Radius, C.Percent, C.Threshold, R);
    ReferenceDeNoiseRGB(*E, C.Radius, C.Percent, C.Threshold, R);
  } else {
    DeNoiseLuminosity(B.get(), C.Radius, C.Percent, C.Threshold, R);
    ReferenceDeNoiseLuminosity(*E, C.Radius, C.Percent, C.Threshold, R);
  }
  EXPECT_TRUE(SameBitmaps(*E, *B));
}
// Percent 600 and threshold 300 go past the caps of 500 and 255. For luminosity the capped
// threshold is a sum difference of 765, which no two pixels here reach (745 against 14 at most),
// so that case expects an unchanged picture.
INSTANTIATE_TEST_SUITE_P(RankFilters, DeNoiseMatchesReference,
                         ::testing::Values(DeNoiseCase{false, 1, 100, 0}, DeNoiseCase{false, 2, 60, 10},
                                           DeNoiseCase{false, 1, 600, 5}, DeNoiseCase{false, 3, 100, 300},
                                           DeNoiseCase{true, 1, 100, 0}, DeNoiseCase{true, 2, 250, 20},
                                           DeNoiseCase{true, 1, 100, 300}, DeNoiseCase{false, 3, 100, 0},
                                           DeNoiseCase{false, 3, 50, 6}, DeNoiseCase{true, 3, 100, 0},
                                           DeNoiseCase{true, 3, 60, 10}));

TEST(RankFilters, DeNoiseLuminosityAtFullStrengthIsTheMedian) {
  auto A = TestPicture(20, 14, 9), B = TestPicture(20, 14, 9);
  // At 100 percent O + (M - O) is M, and a threshold of 0 lets every pixel through, so the result
  // must equal the plain median.
  DeNoiseLuminosity(A.get(), 2, 100, 0, NoClipRect);
  MedianFilter(B.get(), 2, NoClipRect);
  EXPECT_TRUE(SameBitmaps(*B, *A));
  // Percent 600 acts as 500.
  auto C = TestPicture(20, 14, 9), D = TestPicture(20, 14, 9);
  DeNoiseLuminosity(C.get(), 1, 600, 0, NoClipRect);
  DeNoiseLuminosity(D.get(), 1, 500, 0, NoClipRect);
  EXPECT_TRUE(SameBitmaps(*D, *C));
  // Threshold 300 acts as 255 per channel: only a full swing changes.
  auto G = GreyBitmap({{0, 0, 0}, {0, 255, 0}, {0, 0, 0}});
  auto H = GreyBitmap({{10, 10, 10}, {10, 254, 10}, {10, 10, 10}});
  // The centre of G differs from its median by 255 and meets the threshold; the centre of H
  // differs by 254 - 10 = 244 and stays.
  DeNoiseRGB(G.get(), 1, 100, 300, NoClipRect);
  DeNoiseRGB(H.get(), 1, 100, 300, NoClipRect);
  EXPECT_EQ(GetRValue(PixelAt(*G, 1, 1)), 0);
  EXPECT_EQ(GetRValue(PixelAt(*H, 1, 1)), 254);
}

// ---- Scan lines and diffusion ----

TEST(DrawScanLines, BandsAfterAGap) {
  auto B = SolidBitmap(4, 10, clWhite);
  // Bands are 2 rows high after gaps of 3, a step of 5: rows 0 to 2 stay white, 3 and 4 turn
  // black, then 8 and 9.
  DrawScanLines(B.get(), 2, 3, clBlack, 100, NoClipRect);
  for (int y = 0; y < 10; ++y)
    EXPECT_EQ(PixelAt(*B, 2, y), (y == 3 || y == 4 || y == 8 || y == 9) ? clBlack : clWhite) << y;
  auto C = SolidBitmap(4, 10, clWhite);
  // Bands of 4 after gaps of 2 cover rows 2 to 5 and 8 to 11, of which only 8 and 9 exist. Half
  // strength black on white is 127.5, expected as 128.
  DrawScanLines(C.get(), 4, 2, clBlack, 50, NoClipRect);  // the second band is cut at the bottom
  EXPECT_EQ(PixelAt(*C, 0, 9), RGB(128, 128, 128));
  EXPECT_EQ(PixelAt(*C, 0, 8), RGB(128, 128, 128));
  EXPECT_EQ(PixelAt(*C, 0, 7), clWhite);
  EXPECT_EQ(PixelAt(*C, 0, 5), RGB(128, 128, 128));
  EXPECT_EQ(PixelAt(*C, 0, 1), clWhite);
}

TEST(DrawScanLines, StepOfZeroOrLessReturns) {
  auto B = SolidBitmap(4, 10, clWhite);
  // Band and gap add up to the step, which is 0, 0 and -1 in the first three calls. The fourth has
  // a valid step of 4 but a strength of 0.
  DrawScanLines(B.get(), 0, 0, clBlack, 100, NoClipRect);
  DrawScanLines(B.get(), 3, -3, clBlack, 100, NoClipRect);
  DrawScanLines(B.get(), -2, 1, clBlack, 100, NoClipRect);
  DrawScanLines(B.get(), 2, 2, clBlack, 0, NoClipRect);
  EXPECT_TRUE(SameBitmaps(*SolidBitmap(4, 10, clWhite), *B));
}

// The limits are for the source position minus the pixel's own position. Diagonal asks for shifts
// of equal size on both axes, whatever their signs.
struct DiffuseCase { int Kind, MinDX, MaxDX, MinDY, MaxDY; bool Diagonal; };
class DiffuseKinds : public ::testing::TestWithParam<DiffuseCase> {};
// Each pixel of a picture that encodes its own position takes a source within the Kind's
// reach; the edges clamp.
TEST_P(DiffuseKinds, SourcesWithinReach) {
  const auto& C = GetParam();
  Rng::RandSeed = 2024;
  // Red holds the column and green the row, so each output pixel tells where it was read from.
  auto B = MakeBitmap(40, 40, [](int x, int y) { return RGB(x, y, 0); });
  const TRect R = Rect(3, 4, 37, 36);
  Diffuse(B.get(), 3, C.Kind, R);
  bool Moved = false;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 40; ++x) {
      const TColor P = PixelAt(*B, x, y);
      const int SX = GetRValue(P), SY = GetGValue(P);
      if (!PtInRect(R, Point(x, y))) {
        ASSERT_TRUE(SX == x && SY == y);
        continue;
      }
      ASSERT_TRUE(PtInRect(R, Point(SX, SY))) << x << ", " << y;
      const int DX = SX - x, DY = SY - y;
      // Counted before the skip below. Without this flag a pass that moved nothing would succeed,
      // since a shift of 0 fits every range.
      Moved |= DX != 0 || DY != 0;
      // Clamping can shorten one axis alone: for x = 4 a shift of -3 ends at column 3, a DX of -1,
      // while DY may still be 3. A source on the edge therefore proves nothing about reach or
      // diagonal.
      if (SX == R.Left || SX == R.Right - 1 || SY == R.Top || SY == R.Bottom - 1) continue;  // clamped
      ASSERT_GE(DX, C.MinDX) << x << ", " << y << " from " << SX << ", " << SY;
      ASSERT_LE(DX, C.MaxDX);
      ASSERT_GE(DY, C.MinDY);
      ASSERT_LE(DY, C.MaxDY);
      if (C.Diagonal) {
        ASSERT_EQ(std::abs(DX), std::abs(DY)) << x << ", " << y << " from " << SX << ", " << SY;
      }
    }
  EXPECT_TRUE(Moved);
}
// Kinds 0 and 17 share the same limits, with both axes free of each other.
INSTANTIATE_TEST_SUITE_P(RankFilters, DiffuseKinds,
                         ::testing::Values(DiffuseCase{1, -3, 3, 0, 0, false}, DiffuseCase{2, 0, 0, -3, 3, false},
                                           DiffuseCase{3, -3, 3, -3, 3, true}, DiffuseCase{4, 0, 3, 0, 3, false},
                                           DiffuseCase{5, -3, 3, -3, 3, true}, DiffuseCase{0, -3, 3, -3, 3, false},
                                           DiffuseCase{17, -3, 3, -3, 3, false}));

// Every pixel of the rectangle, row by row, takes the pixel its draws name, the draws
// taken one after the other from the generator (RandomFrom), whatever the rows' draws are
// worked in blocks; the generator is left after the last draw. Rows of 41 pixels leave a
// ragged end after any block.
TEST(Diffuse, TakesTheGeneratorsDrawsInTurn) {
  const TRect R = Rect(2, 1, 43, 12);
  for (const int Kind : {0, 1, 2, 3, 4, 5, 9})
    for (const int Radius : {1, 3}) {
      auto B = MakeBitmap(45, 13, [](int x, int y) { return RGB(x, y, 0); });
      auto O = Copy(*B);
      Rng::RandSeed = 77 + Kind;
      // Copied before the call, because Diffuse moves Rng::RandSeed on; S then replays the same
      // draws.
      uint32_t S = Rng::RandSeed;
      Diffuse(B.get(), Radius, Kind, R);
      // For radius 3, N is 7 and the draws 0 to 6 become shifts of -3 to 3; Near is 4 and gives 0
      // to 3, so kind 4 reads only to the right and below.
      const uint32_t N = uint32_t(2 * Radius + 1), Near = uint32_t(Radius + 1);
      auto Draw = [&](uint32_t Range) { return RandomFrom(S, Range); };
      for (int y = R.Top; y < R.Bottom; ++y)
        for (int x = R.Left; x < R.Right; ++x) {
          int DX = 0, DY = 0;
          // The number and order of draws matter as much as the shifts. Kinds 1, 2, 3 and 5 take
          // one draw per pixel, the others two with the horizontal one first; one draw too many
          // would shift every later pixel.
          switch (Kind) {
            case 1: DX = Draw(N) - Radius; break;
            case 2: DY = Draw(N) - Radius; break;
            case 3: DX = Draw(N) - Radius; DY = -DX; break;
            case 4: DX = Draw(Near); DY = Draw(Near); break;
            case 5: DX = Draw(N) - Radius; DY = DX; break;
            default: DX = Draw(N) - Radius; DY = Draw(N) - Radius; break;
          }
          const TColor Want = PixelAt(*O, std::clamp(x + DX, R.Left, R.Right - 1), std::clamp(y + DY, R.Top, R.Bottom - 1));
          ASSERT_EQ(PixelAt(*B, x, y), Want) << "kind " << Kind << " radius " << Radius << " at " << x << ", " << y;
        }
      // Catches draws taken beyond the last pixel, which the picture itself cannot show.
      EXPECT_EQ(Rng::RandSeed, S) << "kind " << Kind;
    }
}

TEST(AddNoiseUniform, TakesTheGeneratorsDrawsInTurn) {
  const TRect R = Rect(1, 2, 38, 9);
  auto B = TestPicture(40, 10, 3);
  auto O = Copy(*B);
  Rng::RandSeed = 4242;
  uint32_t S = Rng::RandSeed;
  AddNoiseUniform(B.get(), 37, R);
  auto Moved = [](int V, int N) { return std::clamp(V + N, 0, 255); };
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 40; ++x) {
      const TColor P = PixelAt(*O, x, y);
      if (!PtInRect(R, Point(x, y))) {
        ASSERT_EQ(PixelAt(*B, x, y), P);
        continue;
      }
      // One draw serves all three channels, so the noise changes brightness evenly until a channel
      // clamps. The draws 0 to 36 less 18 give -18 to 18. Pixels outside R were skipped above and
      // use no draw.
      const int N = RandomFrom(S, 37) - 37 / 2;
      ASSERT_EQ(PixelAt(*B, x, y), RGB(Moved(GetRValue(P), N), Moved(GetGValue(P), N), Moved(GetBValue(P), N)))
          << x << ", " << y;
    }
  EXPECT_EQ(Rng::RandSeed, S);
}

TEST(Diffuse, ReadsUnfilteredRowsAbove) {
  // A vertical diffusion of a picture with distinct rows: every value still names a row
  // of the original within reach, never a value written earlier in the pass.
  Rng::RandSeed = 6;
  auto B = MakeBitmap(30, 30, [](int x, int y) { return RGB(0, y, 0); });
  Diffuse(B.get(), 2, 2, NoClipRect);
  int Up = 0;
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 30; ++x) {
      const int SY = GetGValue(PixelAt(*B, x, y));
      // If a row already rewritten were read, its shift would add to the new one and could exceed
      // 2.
      ASSERT_LE(std::abs(SY - y), 2);
      Up += SY < y;
    }
  // Two of the five shifts point up, so about 350 of the 900 pixels should qualify; 100 is a loose
  // lower bound.
  EXPECT_GT(Up, 100);
  auto Before = TestPicture(10, 10), Same = TestPicture(10, 10);
  Diffuse(Same.get(), 0, 0, NoClipRect);
  EXPECT_TRUE(SameBitmaps(*Before, *Same));
}

}  // namespace

namespace {

struct HighPassCase { int Value, Expected; };
class HighPassFlat : public ::testing::TestWithParam<HighPassCase> {};
// On a flat picture the result is the midpoint of the value and its negative, 127.5, rounded
// toward the value's own side: 100 + (155 - 100) / 2 = 127 and 200 + (55 - 200) / 2 = 128, with
// divisions that cut toward zero.
TEST_P(HighPassFlat, HalfWayToTheNegative) {
  auto B = SolidBitmap(12, 9, RGB(GetParam().Value, GetParam().Value, GetParam().Value));
  HighPass(B.get(), 3, Rect(2, 2, 10, 8));
  const int V = GetParam().Value, E = GetParam().Expected;
  EXPECT_EQ(PixelAt(*B, 5, 5), RGB(E, E, E));
  EXPECT_EQ(PixelAt(*B, 1, 1), RGB(V, V, V));
}
INSTANTIATE_TEST_SUITE_P(RankFilters, HighPassFlat,
                         ::testing::Values(HighPassCase{100, 127}, HighPassCase{200, 128}, HighPassCase{0, 127},
                                           HighPassCase{255, 128}));

TEST(ShadowsHighlights, BandsByBlurredBrightness) {
  // Grey 50 lies in the shadow band (0, 177): 50 + 50 x 3.97 x (127 / 177)^2 = 152.19.
  auto B = SolidBitmap(10, 10, RGB(50, 50, 50));
  // The two bands overlap between 77 and 177, so the greys 50 and 230 are chosen to lie in one
  // band each. The weight is the squared share of the way from the band's inner edge: 127 / 177
  // here, (230 - 77) / (255 - 77) = 153 / 178 below.
  ShadowsHighlights(B.get(), 0, 177, 100, 255, 77, 100, 2, NoClipRect);
  EXPECT_EQ(PixelAt(*B, 4, 4), RGB(152, 152, 152));
  // Grey 230 lies in the highlight band (255, 77): darkened.
  auto H = SolidBitmap(10, 10, RGB(230, 230, 230));
  ShadowsHighlights(H.get(), 0, 177, 100, 255, 77, 100, 2, NoClipRect);
  // 230 + (230 - 255) x 3.97 x (153 / 178)^2 = 156.67
  EXPECT_EQ(PixelAt(*H, 4, 4), RGB(157, 157, 157));
  // At a band edge, with amounts 0, or radius 0: no change.
  auto E1 = SolidBitmap(6, 6, RGB(177, 177, 177));
  // Grey 177 has weight 0 in the shadow band but lies inside the highlight band, so the highlight
  // amount is 0 here; the next check mirrors this at 77.
  ShadowsHighlights(E1.get(), 0, 177, 100, 255, 77, 0, 2, NoClipRect);
  EXPECT_EQ(PixelAt(*E1, 3, 3), RGB(177, 177, 177));
  auto E2 = SolidBitmap(6, 6, RGB(77, 77, 77));
  ShadowsHighlights(E2.get(), 0, 177, 0, 255, 77, 100, 2, NoClipRect);
  EXPECT_EQ(PixelAt(*E2, 3, 3), RGB(77, 77, 77));
  auto Z = TestPicture(16, 16), Before = TestPicture(16, 16);
  ShadowsHighlights(Z.get(), 0, 177, 0, 255, 77, 0, 3, NoClipRect);
  ShadowsHighlights(Z.get(), 0, 177, 80, 255, 77, 80, 0, NoClipRect);
  EXPECT_TRUE(SameBitmaps(*Before, *Z));
  // Only inside the rectangle.
  ShadowsHighlights(Z.get(), 0, 177, 80, 255, 77, 80, 2, Rect(4, 4, 12, 12));
  EXPECT_TRUE(SameOutside(*Before, *Z, Rect(4, 4, 12, 12)));
  // Shows that the call did change something, as the check outside the rectangle would also pass
  // if it had done nothing.
  EXPECT_FALSE(SameBitmaps(*Before, *Z));
}

}  // namespace
