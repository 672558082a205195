/*
 * Checks the conversions of single colours: channel swap, tolerance, mixing, grey value, HSV and
 * YCbCr. Most checks are tables run through parameterised tests, with expected numbers worked out
 * by hand so that truncation and ties are pinned down. Tests that involve system colours use a
 * fixture that installs its own palette, because real system colours depend on the machine. Round
 * trips at the end of the HSV and YCbCr parts show how much the conversions lose together.
 */
#include <gtest/gtest.h>

#include "pixel/ColorUtils.h"

// Test types stay local: other test files of this program use the same names.
namespace {

namespace {

// Installs a fixed system palette for the duration of a test.
class FixedSystemColors : public ::testing::Test {
 protected:
  // Gets the low byte of a system colour as its index. The button face has a colour of its own;
  // other indices give (1, 2, 3), so a wrong index is noticed. Static, since a plain function
  // pointer is installed.
  static TColor Source(int Index) { return Index == (clBtnFace & 0xFF) ? RGB(10, 20, 30) : RGB(1, 2, 3); }
  void SetUp() override { SetSystemColorSource(&Source); }
  // The source is global to the program. GoogleTest calls this after a failed test too, so the
  // fixed palette does not leak into later tests.
  void TearDown() override { SetSystemColorSource(nullptr); }
};

}  // namespace

// ---------------------------------------------------------------------------
// Colour values

TEST_F(FixedSystemColors, SwapRedBlueResolvesFirst) {
  EXPECT_EQ(SwapRedBlue(RGB(1, 2, 3)), RGB(3, 2, 1));
  EXPECT_EQ(SwapRedBlue(SwapRedBlue(0x123456)), 0x123456);
  // The palette entry (10, 20, 30) must be looked up before swapping; exchanging the bytes of the
  // symbolic value itself would give a meaningless colour.
  EXPECT_EQ(SwapRedBlue(clBtnFace), RGB(30, 20, 10));
}

struct ToleranceCase {
  TColor C1, C2;
  // The largest difference allowed in each channel, the limit included: 110 against 100 passes
  // with 10, 111 does not.
  int Tolerance;
  bool Expected;
};
class ColorsInToleranceTable : public ::testing::TestWithParam<ToleranceCase> {};
TEST_P(ColorsInToleranceTable, ComparesEachChannel) {
  const auto& C = GetParam();
  EXPECT_EQ(ColorsInTolerance(C.C1, C.C2, C.Tolerance), C.Expected);
  // Asks again with the colours exchanged, since the order must not matter.
  EXPECT_EQ(ColorsInTolerance(C.C2, C.C1, C.Tolerance), C.Expected);
}
INSTANTIATE_TEST_SUITE_P(ColorUtils, ColorsInToleranceTable,
                         ::testing::Values(ToleranceCase{RGB(100, 100, 100), RGB(100, 100, 100), 0, true},
                                           ToleranceCase{RGB(100, 100, 100), RGB(101, 100, 100), 0, false},
                                           ToleranceCase{RGB(100, 100, 100), RGB(110, 90, 100), 10, true},
                                           // One channel past the tolerance is enough to refuse.
                                           ToleranceCase{RGB(100, 100, 100), RGB(111, 100, 100), 10, false},
                                           ToleranceCase{RGB(100, 100, 100), RGB(100, 111, 100), 10, false},
                                           ToleranceCase{RGB(100, 100, 100), RGB(100, 100, 89), 10, false},
                                           ToleranceCase{RGB(0, 0, 0), RGB(255, 255, 255), 255, true},
                                           // A negative tolerance accepts nothing, not even the colour itself.
                                           ToleranceCase{RGB(5, 5, 5), RGB(5, 5, 5), -1, false}));

TEST_F(FixedSystemColors, ColorsInToleranceResolvesSystemColours) {
  // clBtnFace stands for (10, 20, 30) here.
  EXPECT_TRUE(ColorsInTolerance(clBtnFace, RGB(10, 20, 30), 0));
  // Red is 22 - 10 = 12 away and green 20 - 8 = 12, both exactly at the limit. In the next line
  // red is 13 away.
  EXPECT_TRUE(ColorsInTolerance(clBtnFace, RGB(22, 8, 30), 12));
  EXPECT_FALSE(ColorsInTolerance(clBtnFace, RGB(23, 20, 30), 12));
}

TEST_F(FixedSystemColors, MixColorsResolvesOnlyWhenItMixes) {
  // Each channel is c1 + (c2 - c1) * percent / 100, truncated toward zero: 255 * 50 / 100 gives
  // 127.
  EXPECT_EQ(MixColors(clBlack, clWhite, 50), RGB(127, 127, 127));
  EXPECT_EQ(MixColors(clWhite, clBlack, 50), RGB(128, 128, 128));  // the negative step truncates
  EXPECT_EQ(MixColors(RGB(0, 100, 200), RGB(200, 100, 0), 25), RGB(50, 100, 150));
  EXPECT_EQ(MixColors(RGB(0, 100, 200), RGB(200, 100, 0), 100), RGB(200, 100, 0));
  // The smallest step that mixes: red gains 200 / 100 = 2, blue loses 2, and green has no
  // difference to add.
  EXPECT_EQ(MixColors(RGB(0, 100, 200), RGB(200, 100, 0), 1), RGB(2, 100, 198));
  // Outside 1..100 the first colour comes back as given, even a system colour.
  EXPECT_EQ(MixColors(clBtnFace, clWhite, 0), clBtnFace);
  EXPECT_EQ(MixColors(clBtnFace, clWhite, 101), clBtnFace);
  EXPECT_EQ(MixColors(clBtnFace, clWhite, -5), clBtnFace);
  EXPECT_EQ(MixColors(clBtnFace, clBlack, 100), clBlack);
  // Within 1 to 100 the system colour is resolved first. The integer divisions give 24, 23 and 22,
  // so the result is (34, 43, 52).
  EXPECT_EQ(MixColors(clBtnFace, clWhite, 10), RGB(10 + 245 / 10, 20 + 235 / 10, 30 + 225 / 10));
}

struct GrayCase {
  TColor C;
  int Expected;
};
class ColorGrayValueTable : public ::testing::TestWithParam<GrayCase> {};
TEST_P(ColorGrayValueTable, WeighsTheChannels) { EXPECT_EQ(ColorGrayValue(GetParam().C), GetParam().Expected); }
// The weights 77, 150 and 28 add up to 255 but the sum is divided by 256, so white gives 254 and
// not 255. The last case is 20800 / 256 = 81.
INSTANTIATE_TEST_SUITE_P(ColorUtils, ColorGrayValueTable,
                         ::testing::Values(GrayCase{clWhite, 254}, GrayCase{clBlack, 0},
                                           GrayCase{clRed, 255 * 77 / 256}, GrayCase{clLime, 255 * 150 / 256},
                                           GrayCase{clBlue, 255 * 28 / 256},
                                           GrayCase{RGB(100, 50, 200), (7700 + 7500 + 5600) >> 8}));

// ---------------------------------------------------------------------------
// HSV

struct HSVCase {
  // Hue is in degrees from 0 to 359, saturation and value run from 0 to 255.
  int R, G, B, H, S, V;
};
class RGBToHSVTable : public ::testing::TestWithParam<HSVCase> {};
TEST_P(RGBToHSVTable, IntegerHueSaturationValue) {
  const auto& C = GetParam();
  // Starts from values no case expects, so an output left unset is noticed.
  int H = -1, S = -1, V = -1;
  RGBToHSV(C.R, C.G, C.B, H, S, V);
  EXPECT_EQ(H, C.H);
  EXPECT_EQ(S, C.S);
  EXPECT_EQ(V, C.V);
  ColorToHSV(RGB(C.R, C.G, C.B), H, S, V);
  EXPECT_EQ(H, C.H);
  EXPECT_EQ(S, C.S);
  EXPECT_EQ(V, C.V);
}
// Hue is counted from the largest channel. For (10, 20, 30) that is blue: 240 + (10 - 20) * 60 /
// 20 = 210, and saturation is 20 * 255 / 30 = 170. Greys have no spread between channels to divide
// by and get hue 0 and saturation 0.
INSTANTIATE_TEST_SUITE_P(ColorUtils, RGBToHSVTable,
                         ::testing::Values(HSVCase{255, 0, 255, 300, 255, 255},
                                           HSVCase{128, 128, 128, 0, 0, 128},
                                           HSVCase{0, 0, 0, 0, 0, 0},
                                           HSVCase{255, 0, 0, 0, 255, 255},
                                           HSVCase{0, 255, 0, 120, 255, 255},
                                           HSVCase{0, 0, 255, 240, 255, 255},
                                           HSVCase{255, 255, 0, 60, 255, 255},      // tie: red first
                                           HSVCase{0, 200, 200, 180, 255, 200},     // tie: green before blue
                                           HSVCase{200, 100, 150, 330, 127, 200},   // (100 - 150) * 60 div 100 + 360
                                           HSVCase{10, 20, 30, 210, 170, 30}));

struct RGBCase {
  int H, S, V, R, G, B;
};
class HSVToRGBTable : public ::testing::TestWithParam<RGBCase> {};
TEST_P(HSVToRGBTable, BySextant) {
  const auto& C = GetParam();
  int R = -1, G = -1, B = -1;
  HSVToRGB(C.H, C.S, C.V, R, G, B);
  EXPECT_EQ(R, C.R);
  EXPECT_EQ(G, C.G);
  EXPECT_EQ(B, C.B);
  EXPECT_EQ(HSVToColor(C.H, C.S, C.V), RGB(C.R, C.G, C.B));
}
// Hue must lie in 0 to 359; 360 and -60 fall in no sextant and give black instead of wrapping
// round. Saturation 0 gives grey whatever the hue. In the last case f = 30, so p = 200 - 78 = 122
// and t = 200 - 20000 * 30 / 15300 = 161.
INSTANTIATE_TEST_SUITE_P(ColorUtils, HSVToRGBTable,
                         ::testing::Values(RGBCase{360, 255, 255, 0, 0, 0},      // past the last sextant
                                           RGBCase{-60, 255, 255, 0, 0, 0},
                                           RGBCase{0, 0, 200, 200, 200, 200},    // grey
                                           RGBCase{77, 255, 0, 0, 0, 0},
                                           RGBCase{120, 255, 255, 0, 255, 0},
                                           RGBCase{0, 255, 255, 255, 0, 0},
                                           RGBCase{60, 255, 255, 255, 255, 0},
                                           RGBCase{180, 255, 255, 0, 255, 255},
                                           RGBCase{240, 255, 255, 0, 0, 255},
                                           RGBCase{300, 255, 255, 255, 0, 255},
                                           // f = 20, p = 100 - 20000 div 255 = 22,
                                           // t = 100 - 20000 * 40 div 15300 = 48,
                                           // q = 100 - 20000 * 20 div 15300 = 74.
                                           RGBCase{20, 200, 100, 100, 48, 22},
                                           RGBCase{80, 200, 100, 74, 100, 22},
                                           RGBCase{140, 200, 100, 22, 100, 48},
                                           RGBCase{200, 200, 100, 22, 74, 100},
                                           RGBCase{260, 200, 100, 48, 22, 100},
                                           RGBCase{320, 200, 100, 100, 22, 74},
                                           RGBCase{30, 100, 200, 200, 161, 122}));

TEST(ColorUtils, HSVRoundTripOfPureHues) {
  for (int H = 0; H < 360; H += 15) {
    int R, G, B, H2, S2, V2;
    HSVToRGB(H, 255, 255, R, G, B);
    RGBToHSV(R, G, B, H2, S2, V2);
    // Both directions divide integers, so the hue may move slightly. Hue 15 gives green 255 - 191
    // = 64, and 64 * 60 / 255 returns 15.
    EXPECT_NEAR(H2, H, 2) << H;
    EXPECT_EQ(S2, 255) << H;
    EXPECT_EQ(V2, 255) << H;
  }
}

// ---------------------------------------------------------------------------
// YCbCr

struct YCbCrCase {
  uint8_t R, G, B;
  // Y runs from 0 to 1; Cb and Cr are shifted so that 0.5 is neutral, which is why black, white
  // and greys have 0.5 in both.
  float Y, Cb, Cr;
};
class RGBToYCbCrTable : public ::testing::TestWithParam<YCbCrCase> {};
TEST_P(RGBToYCbCrTable, JfifEquations) {
  const auto& C = GetParam();
  float Y, Cb, Cr;
  RGBToYCbCr(C.R, C.G, C.B, Y, Cb, Cr);
  // The expected values are decimal constants held as floats, so a small difference is allowed.
  EXPECT_NEAR(Y, C.Y, 1e-5);
  EXPECT_NEAR(Cb, C.Cb, 1e-5);
  EXPECT_NEAR(Cr, C.Cr, 1e-5);
  ColorToYCbCr(RGB(C.R, C.G, C.B), Y, Cb, Cr);
  EXPECT_NEAR(Y, C.Y, 1e-5);
}
INSTANTIATE_TEST_SUITE_P(ColorUtils, RGBToYCbCrTable,
                         ::testing::Values(YCbCrCase{0, 0, 0, 0, 0.5f, 0.5f}, YCbCrCase{255, 255, 255, 1, 0.5f, 0.5f},
                                           YCbCrCase{255, 0, 0, 0.299f, 0.5f - 0.1687f, 1.0f},
                                           YCbCrCase{0, 255, 0, 0.587f, 0.5f - 0.3313f, 0.5f - 0.4187f},
                                           YCbCrCase{0, 0, 255, 0.114f, 1.0f, 0.5f - 0.0813f}));

struct FromYCbCrCase {
  float Y, Cb, Cr;
  uint8_t R, G, B;
};
class YCbCrToRGBTable : public ::testing::TestWithParam<FromYCbCrCase> {};
TEST_P(YCbCrToRGBTable, TruncatesAndClamps) {
  const auto& C = GetParam();
  uint8_t R, G, B;
  YCbCrToRGB(C.Y, C.Cb, C.Cr, R, G, B);
  EXPECT_EQ(R, C.R);
  EXPECT_EQ(G, C.G);
  EXPECT_EQ(B, C.B);
}
// Channels are scaled by 255, cut to whole numbers and limited to a byte. For (0.1, 0.5, 0.9) red
// is 0.6608 * 255 = 168.5, giving 168, green is negative and becomes 0, and blue 25.5 gives 25.
// Without the limit, red at 1.201 would be 306 and not fit.
INSTANTIATE_TEST_SUITE_P(ColorUtils, YCbCrToRGBTable,
                         ::testing::Values(FromYCbCrCase{1, 0.5f, 0.5f, 255, 255, 255},
                                           FromYCbCrCase{0, 0.5f, 0.5f, 0, 0, 0},
                                           FromYCbCrCase{0.5f, 0.5f, 0.5f, 127, 127, 127},   // trunc(127.5)
                                           FromYCbCrCase{0.5f, 0.5f, 1.0f, 255, 36, 127},    // r = 1.201, g = 0.14293
                                           FromYCbCrCase{0.1f, 0.5f, 0.9f, 168, 0, 25},     // g below 0
                                           FromYCbCrCase{0.2f, 1.0f, 0.5f, 51, 7, 255},
                                           FromYCbCrCase{-0.2f, 0.5f, 0.5f, 0, 0, 0},
                                           FromYCbCrCase{1.5f, 0.5f, 0.5f, 255, 255, 255}));

TEST(ColorUtils, YCbCrRoundTripStaysWithinOneStep) {
  // Steps of 51 include both ends, 0 and 255, giving six values a channel and 216 colours.
  for (int R = 0; R < 256; R += 51)
    for (int G = 0; G < 256; G += 51)
      for (int B = 0; B < 256; B += 51) {
        float Y, Cb, Cr;
        uint8_t R2, G2, B2;
        RGBToYCbCr(uint8_t(R), uint8_t(G), uint8_t(B), Y, Cb, Cr);
        YCbCrToRGB(Y, Cb, Cr, R2, G2, B2);
        // One step of tolerance is needed because the way back truncates: a channel that returns
        // as just under 51 becomes 50.
        EXPECT_NEAR(R2, R, 1) << R << "," << G << "," << B;
        EXPECT_NEAR(G2, G, 1) << R << "," << G << "," << B;
        EXPECT_NEAR(B2, B, 1) << R << "," << G << "," << B;
      }
}

}  // namespace
