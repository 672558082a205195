/*
 * Applies the 24-bit pixel effects to small generated bitmaps and compares the result with
 * hand-worked colours, with a second bitmap built the same way, or with a digest. Effects that
 * draw random numbers depend on the shared Rng::RandSeed, so tests that need a repeatable outcome
 * set it just before the call. Many tests pass a rectangle smaller than the bitmap and also check
 * pixels outside it, while NoClipRect stands for the whole picture. The parameterised suites keep
 * their worked values in the tables that follow them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "pixel/ColorUtils.h"
#include "pixel/Filtres24.h"
#include "pixel/RectUtils.h"
#include "platform/Arith.h"
#include "support/BitmapTest.h"

using namespace gwtest;

namespace {

// The change of a byte runs from -(Range div 2) over Range values: range 1 leaves only 0, range 2
// gives -1 or 0, so a byte of 50 ends as 49 or 50.
TEST(AddNoise, RangeOneChangesNothingAndRangeTwoOnlyLowers) {
  auto B = TestPicture(20, 20);
  auto Before = TestPicture(20, 20);
  Rng::RandSeed = 3;
  AddNoise(B.get(), 1, NoClipRect);
  EXPECT_TRUE(SameBitmaps(*Before, *B));
  AddNoise(B.get(), 0, NoClipRect);
  EXPECT_TRUE(SameBitmaps(*Before, *B));

  auto G = SolidBitmap(30, 30, RGB(50, 50, 50));
  AddNoise(G.get(), 2, NoClipRect);
  std::set<int> Seen;
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 30; ++x) {
      const TColor C = PixelAt(*G, x, y);
      Seen.insert({GetRValue(C), GetGValue(C), GetBValue(C)});
    }
  EXPECT_EQ(Seen, (std::set<int>{49, 50}));
}

// Lo and Hi are the exact ends that must be reached, not just bounds. Range 10 spans -5 to 4,
// while the odd range 21 is symmetric, -10 to 10.
struct NoiseCase {
  bool Uniform;
  int Range, Lo, Hi;  // the change of a byte of 128
};
class NoiseRanges : public ::testing::TestWithParam<NoiseCase> {};
TEST_P(NoiseRanges, StayInRangeAndReachBothEnds) {
  const auto& C = GetParam();
  Rng::RandSeed = 12345;
  auto B = SolidBitmap(60, 60, RGB(128, 128, 128));
  // The 50 x 50 pixels inside give 2500 draws even when the three channels share one, enough for
  // both ends to turn up; the border of 5 pixels must keep its 128.
  const TRect R = Rect(5, 5, 55, 55);
  if (C.Uniform)
    AddNoiseUniform(B.get(), C.Range, R);
  else
    AddNoise(B.get(), C.Range, R);
  // Both start beyond any possible change of a byte, so the first pixel inside the rectangle
  // replaces them.
  int Lo = 999, Hi = -999;
  bool Mixed = false;  // some pixel with channels that moved differently
  for (int y = 0; y < 60; ++y)
    for (int x = 0; x < 60; ++x) {
      const TColor P = PixelAt(*B, x, y);
      const int Db = GetBValue(P) - 128, Dg = GetGValue(P) - 128, Dr = GetRValue(P) - 128;
      if (!PtInRect(R, Point(x, y))) {
        ASSERT_TRUE(Db == 0 && Dg == 0 && Dr == 0) << x << ", " << y;
        continue;
      }
      // Uniform noise moves the three channels of a pixel by one amount, so a single pixel with
      // unequal changes tells the two kinds apart.
      Mixed |= Db != Dg || Dg != Dr;
      Lo = std::min({Lo, Db, Dg, Dr});
      Hi = std::max({Hi, Db, Dg, Dr});
    }
  EXPECT_EQ(Lo, C.Lo);
  EXPECT_EQ(Hi, C.Hi);
  EXPECT_EQ(Mixed, !C.Uniform);
}
INSTANTIATE_TEST_SUITE_P(PixelEffects, NoiseRanges,
                         ::testing::Values(NoiseCase{false, 10, -5, 4}, NoiseCase{false, 7, -3, 3},
                                           NoiseCase{true, 10, -5, 4}, NoiseCase{true, 21, -10, 10}));

// The seed is set again before the second call because the first one has moved it on; without that
// the two pictures would take different draws.
TEST(AddNoise, SameSeedSameResult) {
  auto A = TestPicture(25, 25), B = TestPicture(25, 25);
  Rng::RandSeed = 99;
  AddNoise(A.get(), 30, NoClipRect);
  Rng::RandSeed = 99;
  AddNoise(B.get(), 30, NoClipRect);
  EXPECT_TRUE(SameBitmaps(*A, *B));
  Rng::RandSeed = 100;
  auto C = TestPicture(25, 25);
  AddNoise(C.get(), 30, NoClipRect);
  EXPECT_NE(BitmapDigest(*A), BitmapDigest(*C));
}

// Range 50 changes a byte by -25 to 24. Stored without a limit, 0 - 1 would wrap to 255 and 255 +
// 1 to 0, and both would break the bounds checked on the left half.
TEST(AddNoiseUniform, LimitsAtTheEnds) {
  Rng::RandSeed = 8;
  auto B = MakeBitmap(40, 40, [](int x, int) { return x < 20 ? RGB(0, 2, 255) : RGB(128, 128, 128); });
  AddNoiseUniform(B.get(), 50, NoClipRect);
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 40; ++x) {
      const TColor P = PixelAt(*B, x, y);
      if (x >= 20) {
        ASSERT_EQ(GetRValue(P), GetGValue(P));  // grey stays grey
        ASSERT_EQ(GetGValue(P), GetBValue(P));
      } else {
        ASSERT_LE(GetRValue(P), 27);   // 0 + at most 24, or limited at 0
        ASSERT_GE(GetBValue(P), 230);  // 255 - at most 25
      }
    }
}

// Each cell takes the colour of its top left pixel, counted from the bitmap's corner and not from
// the rectangle's. Pixel (9, 10) with cells of 4 reads (8, 8) and becomes RGB(80, 80, 7); pixel
// (2, 2) reads (0, 0), although that lies outside the rectangle.
TEST(Pixelate, CellsAlignedToBitmapOrigin) {
  auto B = MakeBitmap(12, 12, [](int x, int y) { return RGB(x * 10, y * 10, 7); });
  auto Before = MakeBitmap(12, 12, [](int x, int y) { return RGB(x * 10, y * 10, 7); });
  const TRect R = Rect(2, 2, 10, 11);
  Pixelate(B.get(), 4, R);
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 12; ++x) {
      const TColor Want = PtInRect(R, Point(x, y)) ? RGB(4 * (x / 4) * 10, 4 * (y / 4) * 10, 7) : PixelAt(*Before, x, y);
      ASSERT_EQ(PixelAt(*B, x, y), Want) << x << ", " << y;
    }
  EXPECT_EQ(PixelAt(*B, 2, 2), RGB(0, 0, 7));
  // Cell sizes of zero and below must leave the picture as it is, so one Pixelate on the untouched
  // copy has to give the same result.
  Pixelate(B.get(), 0, NoClipRect);
  Pixelate(B.get(), -3, NoClipRect);
  Pixelate(Before.get(), 4, R);
  EXPECT_TRUE(SameBitmaps(*Before, *B));
}

// Degrees is added to the hue of In, where red is 0, lime 120 and blue 240.
struct HueCase {
  int Degrees;
  TColor In, Out;
};
class HueShiftTable : public ::testing::TestWithParam<HueCase> {};
TEST_P(HueShiftTable, RotatesHue) {
  const auto& C = GetParam();
  auto B = SolidBitmap(3, 2, C.In);
  HueShift(B.get(), C.Degrees, NoClipRect);
  EXPECT_EQ(ColorText(PixelAt(*B, 2, 1)), ColorText(C.Out));
}
// A sum outside 0..359 is wrapped once: lime at 120 - 180 = -60 becomes 300, fuchsia. With 700 it
// is 820, and 460 after one wrap, still outside. Grey has no saturation, so its hue can turn
// without effect.
INSTANTIATE_TEST_SUITE_P(PixelEffects, HueShiftTable,
                         ::testing::Values(HueCase{120, clRed, clLime}, HueCase{-120, clRed, clBlue},
                                           HueCase{240, clRed, clBlue}, HueCase{180, clRed, clAqua},
                                           HueCase{-180, clLime, clFuchsia}, HueCase{90, clGray, clGray},
                                           HueCase{0, RGB(10, 200, 30), RGB(10, 200, 30)},
                                           // Beyond one wrap the hue leaves 0..359: black.
                                           HueCase{700, clLime, clBlack}));

// Pure red takes blue's hue of 240 and becomes blue, while grey has no saturation for a hue to
// show in. The first pixel ends at 101 instead of 100 because hue, saturation and value are whole
// numbers and the round trip loses a little.
TEST(SetHueFromColor, TakesHueKeepsSaturationAndValue) {
  auto B = MakeBitmap(3, 1, [](int x, int) { return x == 0 ? RGB(200, 100, 100) : (x == 1 ? clGray : clRed); });
  SetHueFromColor(B.get(), clBlue, NoClipRect);
  int H, S, V;
  ColorToHSV(RGB(200, 100, 100), H, S, V);
  EXPECT_EQ(ColorText(PixelAt(*B, 0, 0)), ColorText(HSVToColor(240, S, V)));
  EXPECT_EQ(PixelAt(*B, 0, 0), RGB(101, 101, 200));
  EXPECT_EQ(PixelAt(*B, 1, 0), clGray);
  EXPECT_EQ(PixelAt(*B, 2, 0), clBlue);
}

struct ReplaceCase {
  TColor Pixel;
  int Tolerance;
  bool Replaced;
};
// The tolerance holds for each channel by itself, not for the sum: RGB(248, 250, 255) is 7, 5 and
// 0 from white and passes at 7, while a single channel 8 away fails. A tolerance of -1 refuses
// even an exact match.
class ReplaceColorTable : public ::testing::TestWithParam<ReplaceCase> {};
TEST_P(ReplaceColorTable, ReplacesNearPixels) {
  const auto& C = GetParam();
  auto B = SolidBitmap(2, 2, C.Pixel);
  ReplaceColor(B.get(), clWhite, RGB(1, 2, 3), C.Tolerance, NoClipRect);
  EXPECT_EQ(PixelAt(*B, 1, 1), C.Replaced ? RGB(1, 2, 3) : C.Pixel);
}
INSTANTIATE_TEST_SUITE_P(PixelEffects, ReplaceColorTable,
                         ::testing::Values(ReplaceCase{clWhite, 0, true}, ReplaceCase{RGB(255, 255, 254), 0, false},
                                           ReplaceCase{RGB(248, 250, 255), 7, true},
                                           ReplaceCase{RGB(247, 255, 255), 7, false},
                                           ReplaceCase{RGB(255, 255, 248), 7, true},
                                           ReplaceCase{clWhite, -1, false}));

// The first pixel is 5 from the searched colour in every channel, within 10, and gets lime's hue
// of 120 with its own saturation and value. The second is 195 away in red and stays.
TEST(ReplaceColorRange, NearPixelsTakeTheNewHue) {
  auto B = MakeBitmap(2, 1, [](int x, int) { return x == 0 ? RGB(200, 10, 10) : RGB(10, 10, 200); });
  ReplaceColorRange(B.get(), RGB(205, 5, 15), clLime, 10, NoClipRect);
  int H, S, V;
  ColorToHSV(RGB(200, 10, 10), H, S, V);
  EXPECT_EQ(PixelAt(*B, 0, 0), HSVToColor(120, S, V));
  EXPECT_EQ(PixelAt(*B, 1, 0), RGB(10, 10, 200));
}

// Out is what RGB(10, 20, 30) becomes, three different bytes so that each order of channels gives
// its own colour. Modes outside 0..4, here 9 and -1, act as mode 4 and exchange red with blue.
struct SwapCase { int Mode; TColor Out; };
class SwapRGBTable : public ::testing::TestWithParam<SwapCase> {};
TEST_P(SwapRGBTable, PermutesChannels) {
  auto B = SolidBitmap(2, 2, RGB(10, 20, 30));
  // The rectangle holds the single pixel (1, 1); its left neighbour shows that the swap stops at
  // the edge.
  SwapRGB(B.get(), GetParam().Mode, Rect(1, 1, 2, 2));
  EXPECT_EQ(PixelAt(*B, 1, 1), GetParam().Out);
  EXPECT_EQ(PixelAt(*B, 0, 1), RGB(10, 20, 30));
}
INSTANTIATE_TEST_SUITE_P(PixelEffects, SwapRGBTable,
                         ::testing::Values(SwapCase{0, RGB(10, 30, 20)}, SwapCase{1, RGB(20, 10, 30)},
                                           SwapCase{2, RGB(20, 30, 10)}, SwapCase{3, RGB(30, 10, 20)},
                                           SwapCase{4, RGB(30, 20, 10)}, SwapCase{9, RGB(30, 20, 10)},
                                           SwapCase{-1, RGB(30, 20, 10)}));

// At width 0 a pixel is compared with itself, so the difference is 0 and the base colour comes out
// unchanged. Both bitmaps start as the same picture, which lets the source stand for the untouched
// border of the destination.
TEST(Emboss, WidthZeroGivesFlatColour) {
  auto Src = TestPicture(10, 8);
  auto Dest = TestPicture(10, 8);
  Emboss(Src.get(), Dest.get(), 3, 0, RGB(128, 64, 32), Rect(2, 2, 8, 6));
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 10; ++x)
      if (PtInRect(Rect(2, 2, 8, 6), Point(x, y))) {
        ASSERT_EQ(PixelAt(*Dest, x, y), RGB(128, 64, 32));
      }
  EXPECT_TRUE(SameOutside(*Src, *Dest, Rect(2, 2, 8, 6)));
}

// Value is the red byte expected at X, Y, worked as 128 + pixel - neighbour: 128 + 150 - 100 = 178
// and 128 + 100 - 150 = 78.
struct EmbossCase { int Direction, X, Y, Value; };
class EmbossTable : public ::testing::TestWithParam<EmbossCase> {};
// A grey square of 150 on 100: the relief brightens or darkens by the step toward the
// neighbour; neighbours outside the rectangle count as the pixel itself.
TEST_P(EmbossTable, SubtractsTheNeighbour) {
  const auto& C = GetParam();
  auto Src = MakeBitmap(8, 8, [](int x, int y) { return x >= 3 && x < 5 && y >= 3 && y < 5 ? RGB(150, 150, 150) : RGB(100, 100, 100); });
  auto Dest = SolidBitmap(8, 8, clBlack);
  Emboss(Src.get(), Dest.get(), C.Direction, 1, RGB(128, 128, 128), Rect(0, 1, 8, 8));
  EXPECT_EQ(GetRValue(PixelAt(*Dest, C.X, C.Y)), C.Value);
}
// Even directions 0, 2, 4 and 6 look right, up, left and down. Of the diagonals, 5 looks to the
// lower right, so (2, 2) meets the square at (3, 3), and 7 to the upper left, so (5, 5) meets it
// at (4, 4). The last case lies in row 0, above the rectangle, and keeps the black of the
// destination.
INSTANTIATE_TEST_SUITE_P(PixelEffects, EmbossTable,
                         ::testing::Values(EmbossCase{0, 4, 3, 178},   // right neighbour 100
                                           EmbossCase{0, 2, 3, 78},    // right neighbour 150
                                           EmbossCase{0, 3, 3, 128},   // flat
                                           EmbossCase{4, 3, 3, 178},   // left neighbour 100
                                           EmbossCase{2, 3, 3, 178},   // upper neighbour 100
                                           EmbossCase{6, 3, 2, 78},    // lower neighbour 150
                                           EmbossCase{6, 3, 4, 178},
                                           EmbossCase{2, 3, 1, 128},   // upper neighbour outside
                                           EmbossCase{1, 4, 3, 178}, EmbossCase{5, 2, 2, 78},
                                           EmbossCase{3, 4, 4, 178}, EmbossCase{7, 4, 4, 128},
                                           EmbossCase{7, 5, 5, 78}, EmbossCase{0, 0, 0, 0}));

// The whole 10 x 10 destination asks for pixels a 6 x 6 source lacks; the call then draws nothing
// at all instead of the part that would fit. A null source is likewise a call without effect.
TEST(Emboss, SourceSmallerThanRectangleChangesNothing) {
  auto Src = TestPicture(6, 6);
  auto Dest = TestPicture(10, 10, 2);
  auto Before = TestPicture(10, 10, 2);
  Emboss(Src.get(), Dest.get(), 0, 1, clGray, NoClipRect);
  EXPECT_TRUE(SameBitmaps(*Before, *Dest));
  Emboss(nullptr, Dest.get(), 0, 1, clGray, NoClipRect);
  EXPECT_TRUE(SameBitmaps(*Before, *Dest));
  // Inside the smaller source it works.
  Emboss(Src.get(), Dest.get(), 0, 0, clGray, Rect(0, 0, 6, 6));
  EXPECT_EQ(PixelAt(*Dest, 5, 5), clGray);
}

// Emboss reads neighbours two pixels away, so writing into the bitmap being read could feed
// changed pixels back in. The result with separate bitmaps is the measure for the one in place.
TEST(Emboss, InPlaceReadsTheOriginal) {
  auto Src = TestPicture(12, 9);
  auto Expected = TestPicture(12, 9);
  Emboss(Src.get(), Expected.get(), 5, 2, RGB(100, 120, 140), Rect(1, 1, 11, 8));
  auto B = TestPicture(12, 9);
  EmbossInPlace(B.get(), 5, 2, RGB(100, 120, 140), Rect(1, 1, 11, 8));
  EXPECT_TRUE(SameBitmaps(*Expected, *B));
}

TEST(TintBitmap, FullPercentGivesTintOrTransparent) {
  auto B = MakeBitmap(4, 1, [](int x, int) {
    const TColor C[4] = {RGB(255, 0, 255), RGB(250, 7, 248), RGB(247, 0, 255), RGB(30, 90, 200)};
    return C[x];
  });
  // A share of 150 lands exactly on the tint, as 100 would, without overshooting. The third pixel
  // is 8 from the transparent red, one past the tolerance, and is tinted.
  TintBitmap(B.get(), RGB(255, 0, 255), RGB(10, 20, 30), 150);
  EXPECT_EQ(PixelAt(*B, 0, 0), RGB(255, 0, 255));
  EXPECT_EQ(PixelAt(*B, 1, 0), RGB(255, 0, 255));  // within 7: exactly the transparent colour
  EXPECT_EQ(PixelAt(*B, 2, 0), RGB(10, 20, 30));
  EXPECT_EQ(PixelAt(*B, 3, 0), RGB(10, 20, 30));
}

// Pixels of the transparent colour, white here, take the second colour given, black.
TEST(TintBitmapEx, ShadeFromGreyLevelAndLighten) {
  auto B = MakeBitmap(3, 2, [](int x, int y) { return x == 0 ? clWhite : RGB(30, 60, 90); });
  TintBitmapEx(B.get(), clWhite, clBlack, RGB(200, 100, 0), 50, 0);
  EXPECT_EQ(PixelAt(*B, 0, 1), clBlack);
  // Grey 60; each channel 60 + (t - 60) x 50 div 100.
  EXPECT_EQ(PixelAt(*B, 1, 0), RGB(130, 80, 30));
  auto L = SolidBitmap(1, 1, RGB(30, 60, 90));
  TintBitmapEx(L.get(), clWhite, clWhite, RGB(200, 100, 0), 50, 200);  // Lighten 100: grey 255
  // From grey 255 half the way to 200, 100 and 0 is -27, -77 and -127, as the division drops the
  // fraction.
  EXPECT_EQ(PixelAt(*L, 0, 0), RGB(228, 178, 128));
  // With no tint and no lightening the pixel keeps its own colours instead of turning into its
  // grey level.
  auto N = SolidBitmap(1, 1, RGB(30, 60, 90));
  TintBitmapEx(N.get(), clWhite, clWhite, RGB(200, 100, 0), 0, 0);
  EXPECT_EQ(PixelAt(*N, 0, 0), RGB(30, 60, 90));
}

// Intensity -1 carries the chroma all the way to its neutral 0.5 and keeps the luminance. The
// expected bytes go through the same conversion functions, so their rounding matches.
TEST(PartialDesaturate, SameChromaBecomesGrey) {
  const TColor C = RGB(200, 60, 40);
  auto B = SolidBitmap(2, 2, C);
  PartialDesaturate(B.get(), C, -1.0f, 3, false, NoClipRect);
  float Y, Cb, Cr;
  RGBToYCbCr(200, 60, 40, Y, Cb, Cr);
  uint8_t R, G, Bl;
  YCbCrToRGB(Y, 0.5f, 0.5f, R, G, Bl);
  EXPECT_EQ(PixelAt(*B, 1, 1), RGB(R, G, Bl));
  EXPECT_EQ(R, G);
  // Inverted, the colour's own chroma gets weight 0: only the conversion round trip.
  auto I = SolidBitmap(2, 2, C);
  PartialDesaturate(I.get(), C, -1.0f, 3, true, NoClipRect);
  YCbCrToRGB(Y, Cb, Cr, R, G, Bl);
  EXPECT_EQ(PixelAt(*I, 0, 0), RGB(R, G, Bl));
}

// Limits show as equal digests: 0.5 acts as 1, 20 as 8, and both 0.1 and -4 as 1. Tolerances 2 and
// 3 lie inside and must differ, or the equalities would prove nothing. Run makes a fresh picture
// each time, so no call builds on another.
TEST(PartialDesaturate, ToleranceLimitedToOneToEight) {
  auto Run = [](float Tolerance, bool Invert, float Intensity) {
    auto B = TestPicture(24, 24);
    PartialDesaturate(B.get(), RGB(180, 90, 60), Intensity, Tolerance, Invert, NoClipRect);
    return BitmapDigest(*B);
  };
  EXPECT_EQ(Run(0.5f, false, -0.8f), Run(1, false, -0.8f));
  EXPECT_EQ(Run(20, false, 0.7f), Run(8, false, 0.7f));
  EXPECT_NE(Run(2, false, -0.8f), Run(3, false, -0.8f));
  EXPECT_EQ(Run(0.1f, true, -0.8f), Run(-4, true, -0.8f));
  auto Before = TestPicture(24, 24);
  EXPECT_EQ(Run(3, false, 0), BitmapDigest(*Before));
}

TEST(PartialDesaturate, NeverCrossesGrey) {
  // Five times the way to grey would carry the chroma far beyond it: it stops at grey.
  const TColor C = RGB(30, 90, 220);
  auto B = SolidBitmap(2, 2, C);
  PartialDesaturate(B.get(), C, -5.0f, 4, false, NoClipRect);
  const TColor P = PixelAt(*B, 0, 0);
  EXPECT_EQ(GetRValue(P), GetGValue(P));
  EXPECT_EQ(GetGValue(P), GetBValue(P));
  // Away from grey: more saturated.
  auto A = SolidBitmap(2, 2, RGB(120, 100, 100));
  PartialDesaturate(A.get(), RGB(120, 100, 100), 1.0f, 4, false, NoClipRect);
  // Red and green start 20 apart, so any larger gap means the colour moved away from grey.
  EXPECT_GT(GetRValue(PixelAt(*A, 0, 0)) - GetGValue(PixelAt(*A, 0, 0)), 20);
}

// The effects called here work on 24-bit pixels only; on a 32-bit bitmap they return without
// changing it. The last call passes if it returns, since a null bitmap is accepted too.
TEST(PixelEffects, NonTwentyFourBitBitmapsAreLeftAlone) {
  auto B = SolidBitmap(8, 8, clRed, TPixelFormat::pf32bit);
  const uint64_t D = BitmapDigest(*B);
  SwapRGB(B.get(), 4, NoClipRect);
  AddNoise(B.get(), 10, NoClipRect);
  HueShift(B.get(), 30, NoClipRect);
  EXPECT_EQ(BitmapDigest(*B), D);
  SwapRGB(nullptr, 4, NoClipRect);
}

}  // namespace
