/*
 * Checks tone routines on 24-bit bitmaps against values worked out by hand, down to the single
 * grey level lost by truncation. Small factories wrap the routines as TApply, a function of a
 * bitmap and a rectangle, and two parameterised tests share these wrappers: TonePixel checks the
 * arithmetic on one pixel, ToneRect checks on a picture that nothing outside the rectangle
 * changes. The lookup tables, the error spreading of DitherBW and the measuring functions have
 * tests of their own. The last test recomputes SaturationRGB in 64 bits and compares whole
 * bitmaps.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "pixel/Filtres24.h"
#include "pixel/RectUtils.h"
#include "support/BitmapTest.h"

using gwtest::GreyBitmap;
using gwtest::MakeBitmap;
using gwtest::PixelAt;
using gwtest::SameBitmaps;

namespace {

using TApply = std::function<void(TBitmap*, TRect)>;

// One routine applied to one pixel: In and Expected are colour values (0x00BBGGRR).
struct ToneCase {
  std::string Name;
  TApply Apply;
  TColor In;
  TColor Expected;
};
// googletest finds this overload through the parameter's type and prints the name; without it a
// failing case would be shown as raw bytes.
void PrintTo(const ToneCase& C, std::ostream* os) { *os << C.Name; }

class TonePixel : public ::testing::TestWithParam<ToneCase> {};
TEST_P(TonePixel, Formula) {
  const auto& C = GetParam();
  // The bitmap is a single pixel holding In, so no neighbour can influence the result and a wrong
  // value points straight at the formula.
  auto B = MakeBitmap(1, 1, [&](int, int) { return C.In; });
  C.Apply(B.get(), NoClipRect);
  EXPECT_EQ(gwtest::ColorText(PixelAt(*B, 0, 0)), gwtest::ColorText(C.Expected)) << C.Name;
}

TColor G(int v) { return RGB(v, v, v); }

// These factories capture by value because the returned function is stored in a table and runs
// long after the factory's parameters are gone. The rectangle stays a parameter, so the same
// wrapper serves both TonePixel and ToneRect.
TApply Mix(TColor C, int P) { return [=](TBitmap* B, TRect R) { MixColor(B, C, P, R); }; }
TApply Mode(int M) { return [=](TBitmap* B, TRect R) { GrayScaleMode(B, M, R); }; }
TApply Bright(int P) { return [=](TBitmap* B, TRect R) { Brightness(B, P, R); }; }
TApply Contr(int P) { return [=](TBitmap* B, TRect R) { Contrast(B, P, R); }; }
TApply Poster(int S) { return [=](TBitmap* B, TRect R) { Posterize(B, S, R); }; }
TApply Sat(int P) { return [=](TBitmap* B, TRect R) { Saturation(B, P, R); }; }
// Lo and Hi select the channel values to change and also limit the outcome. With 100 percent red
// and the range 100..200, a red of 100 would rise to 255 but stops at 200, while 99 and 201 lie
// outside and stay as they are.
TApply Balance(int PR, int PG, int PB, int Lo, int Hi) {
  return [=](TBitmap* B, TRect R) { ColorBalance(B, PR, PG, PB, Lo, Hi, R); };
}
// Values move away from Pv by P percent of their distance to it. With P 33 and Pv 100, 40 is 60
// below, 19.8 is cut to 19, and the result is 21. A Pv of 256, a Lo below 0 or a Lo that is not
// under Hi leaves the pixel unchanged.
TApply Stretch(int P, int Lo, int Hi, int Pv) {
  return [=](TBitmap* B, TRect R) { StretchToneRange(B, P, Lo, Hi, Pv, R); };
}
// With gamma 2, 64 becomes 255 x sqrt(64 / 255) = 127.7, cut to 127. Zero, NaN and infinity are
// expected to leave the pixel as it was.
TApply Gam(double Gm) { return [=](TBitmap* B, TRect R) { Gamma(B, Gm, R); }; }
TApply Lev(double Gm, int IL, int IH, int OL, int OH) {
  return [=](TBitmap* B, TRect R) { Levels(B, Gm, IL, IH, OL, OH, R); };
}
// Values up to T take C1 and those above take C2, with one exception: at T = 0 black takes C2
// although it equals the threshold, so the whole picture gets one colour.
TApply Duo(int T, TColor C1, TColor C2) { return [=](TBitmap* B, TRect R) { Duotone(B, T, C1, C2, R); }; }

// The integer divisions cut toward zero, so a half falls back toward the starting value: MixColor
// at 50 percent lifts 0 toward 255 by 127 to 127, and lowers 255 toward 0 by 127 to 128. Sums are
// limited afterwards, as in Saturation 200, where 200 + 152 = 352 ends at 255. The L of 124 used
// there is 5.5 + 59 + 60 = 124.5, truncated. In cases whose name ends in "nothing", Expected
// equals In.
const std::vector<ToneCase> kToneCases = {
    // MixColor: v + Percent (c - v) div 100, limited; percent limited to -100..100.
    {"MixColor 150 acts as 100", Mix(RGB(200, 100, 50), 150), RGB(10, 20, 30), RGB(200, 100, 50)},
    {"MixColor -100 from white", Mix(clWhite, -100), G(100), G(0)},
    {"MixColor 50 truncates toward zero", Mix(RGB(0, 255, 0), 50), RGB(100, 0, 255), RGB(50, 127, 128)},
    {"MixColor -30 pushes away", Mix(G(100), -30), G(200), G(230)},
    {"MixColor 0 changes nothing", Mix(clBlack, 0), RGB(1, 2, 3), RGB(1, 2, 3)},
    // GrayScale: Trunc((0.11 B + 0.59 G) + 0.3 R).
    {"GrayScale white", [](TBitmap* B, TRect R) { GrayScale(B, R); }, G(255), G(255)},
    {"GrayScale red", [](TBitmap* B, TRect R) { GrayScale(B, R); }, RGB(255, 0, 0), G(76)},
    {"GrayScale blue", [](TBitmap* B, TRect R) { GrayScale(B, R); }, RGB(0, 0, 255), G(28)},
    {"GrayScale 23 loses one", [](TBitmap* B, TRect R) { GrayScale(B, R); }, G(23), G(22)},
    {"GrayScale 252 loses one", [](TBitmap* B, TRect R) { GrayScale(B, R); }, G(252), G(251)},
    {"GrayScale 128 stays", [](TBitmap* B, TRect R) { GrayScale(B, R); }, G(128), G(128)},
    {"GrayScale mixed", [](TBitmap* B, TRect R) { GrayScale(B, R); }, RGB(200, 100, 50), G(124)},
    // GrayScaleMode.
    {"Mode 1 mean", Mode(1), RGB(31, 20, 10), G(20)},
    {"Mode 2 red", Mode(2), RGB(31, 20, 10), G(31)},
    {"Mode 3 green", Mode(3), RGB(31, 20, 10), G(20)},
    {"Mode 4 blue", Mode(4), RGB(31, 20, 10), G(10)},
    {"Mode 5 lightest", Mode(5), RGB(31, 20, 40), G(40)},
    {"Mode 6 darkest", Mode(6), RGB(31, 20, 40), G(20)},
    {"Mode 7 grey is white", Mode(7), G(90), G(255)},
    {"Mode 7 red", Mode(7), RGB(255, 0, 0), G(255)},
    {"Mode 7 cyan", Mode(7), RGB(0, 255, 255), G(0)},
    {"Mode 7 green", Mode(7), RGB(0, 255, 0), G(85)},
    {"Mode 8 grey is black", Mode(8), G(90), G(0)},
    {"Mode 8 half saturated", Mode(8), RGB(200, 100, 100), G(127)},
    {"Mode 0 luminosity", Mode(0), RGB(200, 100, 50), G(124)},
    {"Mode 9 luminosity", Mode(9), RGB(0, 0, 255), G(28)},
    // Negative.
    {"Negative", [](TBitmap* B, TRect R) { Negative(B, R); }, RGB(0, 100, 255), RGB(255, 155, 0)},
    // Posterize (per byte).
    {"Posterize 64", Poster(64), RGB(63, 64, 192), RGB(0, 64, 255)},
    {"Posterize 64 middle", Poster(64), RGB(127, 128, 191), RGB(64, 128, 128)},
    {"Posterize 100", Poster(100), RGB(99, 155, 156), RGB(0, 100, 255)},
    {"Posterize 1 nothing", Poster(1), RGB(99, 155, 156), RGB(99, 155, 156)},
    // Brightness: p < 0: v + p v div 100; p >= 0: v + (255 - v) p div 100.
    {"Brightness -100", Bright(-100), RGB(255, 128, 1), G(0)},
    {"Brightness 100", Bright(100), RGB(0, 128, 254), G(255)},
    {"Brightness 50", Bright(50), G(100), G(177)},
    {"Brightness -30", Bright(-30), G(55), G(39)},
    {"BrightnessRGB", [](TBitmap* B, TRect R) { BrightnessRGB(B, 100, 0, -100, R); }, RGB(50, 60, 70),
     RGB(255, 60, 0)},
    // ColorBalance: brightness inside Low..High, limited to it.
    {"ColorBalance red inside", Balance(100, 0, 0, 100, 200), RGB(100, 150, 150), RGB(200, 150, 150)},
    {"ColorBalance red top", Balance(100, 0, 0, 100, 200), RGB(200, 150, 150), RGB(200, 150, 150)},
    {"ColorBalance red outside", Balance(100, 0, 0, 100, 200), RGB(99, 201, 150), RGB(99, 201, 150)},
    {"ColorBalance red above", Balance(100, 0, 0, 100, 200), RGB(201, 0, 0), RGB(201, 0, 0)},
    {"ColorBalance green down limited", Balance(0, -50, 0, 100, 200), RGB(150, 150, 150), RGB(150, 100, 150)},
    {"ColorBalance limits clamp to bytes", Balance(0, 0, 50, -20, 300), RGB(0, 0, 100), RGB(0, 0, 177)},
    {"ColorBalance empty range", Balance(100, 100, 100, 200, 200), G(200), G(200)},
    // Contrast: v + p (v - 128) div 100.
    {"Contrast 100", Contr(100), RGB(200, 50, 128), RGB(255, 0, 128)},
    {"Contrast 30", Contr(30), G(100), G(92)},
    {"Contrast -100", Contr(-100), RGB(0, 255, 77), G(128)},
    {"ContrastRGB green only", [](TBitmap* B, TRect R) { ContrastRGB(B, 0, 100, 0, R); }, G(200), RGB(200, 255, 200)},
    // Saturation: v + (v - L) p div 100 with L = 124 here.
    {"Saturation 50", Sat(50), RGB(200, 100, 50), RGB(238, 88, 13)},
    {"Saturation -100 greys", Sat(-100), RGB(200, 100, 50), G(124)},
    {"Saturation 200 limits", Sat(200), RGB(200, 100, 50), RGB(255, 52, 0)},
    {"SaturationRGB red only", [](TBitmap* B, TRect R) { SaturationRGB(B, -100, 0, 0, R); }, RGB(200, 100, 50),
     RGB(124, 100, 50)},
    // StretchToneRange: (v - q) p div 100 + v inside Low..High, limited to it.
    {"Stretch dark", Stretch(33, 0, 100, 100), RGB(40, 70, 0), RGB(21, 61, 0)},
    {"Stretch pivot and above", Stretch(33, 0, 100, 100), RGB(100, 150, 255), RGB(100, 150, 255)},
    {"Stretch high half", Stretch(50, 128, 255, 128), RGB(128, 200, 127), RGB(128, 236, 127)},
    {"Stretch pivot 256 nothing", Stretch(33, 0, 100, 256), G(40), G(40)},
    {"Stretch Low < 0 nothing", Stretch(33, -1, 100, 50), G(40), G(40)},
    {"Stretch Low >= High nothing", Stretch(33, 100, 100, 50), G(100), G(100)},
    // Gamma: Trunc(255 (v / 255) ^ (1 / g)).
    {"Gamma 1 nothing", Gam(1.0), RGB(1, 64, 200), RGB(1, 64, 200)},
    {"Gamma 0 nothing", Gam(0.0), RGB(1, 64, 200), RGB(1, 64, 200)},
    {"Gamma NaN nothing", Gam(std::nan("")), RGB(1, 64, 200), RGB(1, 64, 200)},
    {"Gamma infinite nothing", Gam(HUGE_VAL), RGB(1, 64, 200), RGB(1, 64, 200)},
    {"Gamma 2", Gam(2.0), RGB(0, 64, 255), RGB(0, 127, 255)},
    {"Gamma 0.5", Gam(0.5), G(128), G(64)},
    {"GammaRGB blue only", [](TBitmap* B, TRect R) { GammaRGB(B, 1, 1, 2, R); }, G(64), RGB(64, 64, 127)},
    // Levels.
    {"Levels below InLow", Lev(1.0, 50, 200, 0, 255), RGB(50, 40, 0), G(0)},
    {"Levels above InHigh", Lev(1.0, 50, 200, 0, 255), RGB(200, 230, 255), G(255)},
    {"Levels middle", Lev(1.0, 50, 200, 0, 255), G(125), G(127)},
    {"Levels gamma 2", Lev(2.0, 50, 200, 0, 255), G(125), G(180)},
    {"Levels output range", Lev(1.0, 0, 255, 100, 200), RGB(0, 255, 51), RGB(100, 200, 120)},
    {"Levels OutLow above OutHigh", Lev(1.0, 50, 200, 200, 100), RGB(0, 51, 255), G(200)},
    {"Levels gamma 0 nothing", Lev(0.0, 50, 200, 0, 255), G(10), G(10)},
    // A range of one step: at or below InLow OutLow, above OutHigh (no division by zero).
    {"Levels single step", Lev(1.0, 100, 100, 10, 240), RGB(99, 100, 101), RGB(10, 10, 240)},
    {"Levels single step top", Lev(0.5, 100, 100, 10, 240), RGB(255, 0, 200), RGB(240, 10, 240)},
    {"Levels inverted input", Lev(1.0, 150, 100, 10, 240), RGB(150, 151, 120), RGB(10, 240, 10)},
    {"LevelsRGB per channel",
     [](TBitmap* B, TRect R) { LevelsRGB(B, 1, 0, 255, 0, 100, 1, 0, 255, 100, 200, 1, 0, 100, 0, 255, R); },
     G(255), RGB(100, 200, 255)},
    {"LevelsRGB one gamma 0 nothing",
     [](TBitmap* B, TRect R) { LevelsRGB(B, 1, 0, 255, 0, 100, 0, 0, 255, 100, 200, 1, 0, 100, 0, 255, R); },
     G(255), G(255)},
    // Duotone.
    {"Duotone 0 fills black with Color2", Duo(0, clRed, clBlue), G(0), clBlue},
    {"Duotone 255 fills white with Color1", Duo(255, clRed, clBlue), G(255), clRed},
    {"Duotone at threshold takes Color1", Duo(128, clRed, clBlue), G(128), clRed},
    {"Duotone above takes Color2", Duo(128, clRed, clBlue), G(129), clBlue},
};

INSTANTIATE_TEST_SUITE_P(Filtres24, TonePixel, ::testing::ValuesIn(kToneCases));

// Every routine works only inside its rectangle, cut to the bitmap.
struct RectCase {
  std::string Name;
  TApply Apply;
};
void PrintTo(const RectCase& C, std::ostream* os) { *os << C.Name; }
class ToneRect : public ::testing::TestWithParam<RectCase> {};
TEST_P(ToneRect, ChangesOnlyTheRectangle) {
  const auto& C = GetParam();
  // The first rectangle lies inside the 12 x 14 picture, the second sticks out at the left and
  // bottom, and the third has its corners in reverse order and must still change something. All of
  // them leave at least three columns and two rows, which DitherBW needs to do any work.
  for (TRect R : {Rect(2, 3, 7, 9), Rect(-5, 8, 4, 50), Rect(9, 9, 2, 2)}) {
    auto B = gwtest::TestPicture(12, 14, 3);
    // Relies on TestPicture giving the same picture for the same arguments; a fresh pair is made
    // for each rectangle so that changes don't pile up.
    auto Before = gwtest::TestPicture(12, 14, 3);
    C.Apply(B.get(), R);
    TRect Clipped = R;
    ClipRectToBitmap(Clipped, B.get());
    EXPECT_TRUE(gwtest::SameOutside(*Before, *B, Clipped)) << C.Name;
    // Guards against an empty success: a routine that did nothing would pass the check on the
    // outside pixels.
    EXPECT_FALSE(SameBitmaps(*Before, *B)) << C.Name << ": nothing changed";
  }
  // Nothing at all to work on.
  auto B = gwtest::TestPicture(4, 4, 3);
  auto Before = gwtest::TestPicture(4, 4, 3);
  // The rectangle starts at column 5 of a picture four columns wide, so nothing is left after
  // cutting. The call after it requires each routine to accept a null bitmap.
  C.Apply(B.get(), Rect(5, 0, 9, 4));
  C.Apply(nullptr, NoClipRect);
  EXPECT_TRUE(SameBitmaps(*Before, *B));
}
// The settings must have an effect. A neutral one, such as 0 percent or gamma 1, would leave the
// picture as it was and fail the check that something changed.
INSTANTIATE_TEST_SUITE_P(
    Filtres24, ToneRect,
    ::testing::Values(RectCase{"MixColor", Mix(clRed, 40)},
                      RectCase{"GrayScale", [](TBitmap* B, TRect R) { GrayScale(B, R); }},
                      RectCase{"GrayScaleMode", Mode(7)},
                      RectCase{"Negative", [](TBitmap* B, TRect R) { Negative(B, R); }},
                      RectCase{"Posterize", Poster(64)}, RectCase{"Brightness", Bright(30)},
                      RectCase{"ColorBalance", Balance(50, 50, 50, 0, 255)}, RectCase{"Contrast", Contr(60)},
                      RectCase{"Saturation", Sat(80)}, RectCase{"StretchToneRange", Stretch(40, 0, 255, 128)},
                      RectCase{"Gamma", Gam(1.7)}, RectCase{"Levels", Lev(1.2, 30, 220, 10, 250)},
                      RectCase{"Duotone", Duo(100, clRed, clBlue)},
                      RectCase{"DitherBW", [](TBitmap* B, TRect R) { DitherBW(B, R); }}));

// ---------------------------------------------------------------------------------------
// Tables

TEST(Filtres24, PosterizeTableSteps) {
  TToneTable T;
  MakePosterizeTable(64, T);
  // Both expected tables follow one pattern: v goes down to a multiple of the step, but becomes
  // 255 as soon as v + step exceeds 255. With step 100, 155 reaches exactly 255 and stays at 100,
  // while 156 jumps; with step 64 the jump comes at 192.
  for (int v = 0; v < 256; ++v) EXPECT_EQ(T[v], v < 64 ? 0 : v < 128 ? 64 : v < 192 ? 128 : 255) << v;
  MakePosterizeTable(100, T);
  for (int v = 0; v < 256; ++v) EXPECT_EQ(T[v], v < 100 ? 0 : v <= 155 ? 100 : 255) << v;
}

TEST(Filtres24, TablesAtTheEnds) {
  TToneTable T;
  MakeBrightnessTable(-100, T);
  for (int v = 0; v < 256; ++v) EXPECT_EQ(T[v], 0);
  MakeBrightnessTable(100, T);
  for (int v = 0; v < 256; ++v) EXPECT_EQ(T[v], 255);
  // Contrast scales the distance from 128, and at 128 that distance is 0, so the percentage cannot
  // matter, not even one as large as 400.
  for (int P : {-100, -37, 0, 55, 100, 400}) {
    MakeContrastTable(P, T);
    EXPECT_EQ(T[128], 128) << P;
  }
  MakeGammaTable(3.3, T);
  EXPECT_EQ(T[0], 0);
  EXPECT_EQ(T[255], 255);
  // Starts at 1 because each entry is compared with the one before it. A gamma curve that fell
  // anywhere would swap the order of two tones.
  for (int v = 1; v < 256; ++v) EXPECT_GE(T[v], T[v - 1]);
}

TEST(Filtres24, LevelsTableHasNoHolesForAnyRange) {
  // Every input range, including empty and inverted ones, gives a table that stays
  // inside the output range and never decreases.
  TToneTable T;
  // Four lows, four highs and three gammas make 48 tables. They include equal limits, where the
  // width of the input range is 0, and inverted ones such as 100 and 50.
  for (int InLow : {0, 50, 100, 255})
    for (int InHigh : {0, 50, 100, 255})
      for (double Gm : {0.3, 1.0, 4.0}) {
        MakeLevelsTable(Gm, InLow, InHigh, 20, 230, T);
        for (int v = 0; v < 256; ++v) {
          ASSERT_GE(T[v], 20) << InLow << " " << InHigh << " " << v;
          ASSERT_LE(T[v], 230) << InLow << " " << InHigh << " " << v;
          if (v > 0) {
            ASSERT_GE(T[v], T[v - 1]);
          }
          if (v <= InLow) {
            ASSERT_EQ(T[v], 20);
          }
          // The second condition settles which limit wins when the range is empty or inverted. For
          // InLow 100 and InHigh 50, a value of 80 meets both limits but belongs to the low end
          // and gives 20; 101 is the first to give 230.
          if (v >= InHigh && v > InLow) {
            ASSERT_EQ(T[v], 230);
          }
        }
      }
}

// ---------------------------------------------------------------------------------------
// DitherBW

TEST(Filtres24, DitherSpreadsTheErrorToFourNeighbours) {
  // The error goes 7/16 to the right, 3/16 below left, 5/16 below and 1/16 below right, each share
  // cut to a whole number. A pixel therefore needs a column on both sides and a row beneath it to
  // be thresholded, which in a 3 x 2 picture leaves just the middle of the top row.
  auto B = GreyBitmap({{100, 100, 100}, {100, 100, 100}});
  DitherBW(B.get(), NoClipRect);
  // Only (1, 0) is thresholded: err 100 gives 43, 18, 31 and 6.
  EXPECT_TRUE(SameBitmaps(*GreyBitmap({{100, 0, 143}, {118, 131, 106}}), *B));

  B = GreyBitmap({{200, 200, 250}, {200, 200, 200}});
  DitherBW(B.get(), NoClipRect);
  // err -55: -24, -10, -17, -3 (truncated toward zero).
  EXPECT_TRUE(SameBitmaps(*GreyBitmap({{200, 255, 226}, {190, 183, 197}}), *B));

  // Tests the upper limit: the error of 90 sends 39 to the right, and 250 + 39 = 289 has to stop
  // at 255 instead of wrapping round in the byte.
  B = GreyBitmap({{0, 90, 250}, {0, 0, 0}});
  DitherBW(B.get(), NoClipRect);
  EXPECT_TRUE(SameBitmaps(*GreyBitmap({{0, 0, 255}, {16, 28, 5}}), *B));
}

TEST(Filtres24, DitherCarriesErrorAlongTheRow) {
  // Each addition is limited to 0..255 before the next one, so the order of the pixels counts.
  // Pixel (2,1) receives 6, then -35, which leaves 0 and not -29, then 9, and so holds 9 when row
  // 1 starts. It gets 4 more from (1,1), and its 13 turns to 0 and passes 5 to the right.
  auto B = GreyBitmap({{0, 100, 100, 100, 0}, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}});
  DitherBW(B.get(), NoClipRect);
  // Row 0: (1,0) 100 -> 0 gives (2,0) 143; 143 -> 255 (err -112) gives (3,0) 51; 51 -> 0
  // gives (4,0) 22. Row 1 dithers what it received; row 2 only receives error.
  EXPECT_TRUE(SameBitmaps(*GreyBitmap({{0, 0, 255, 0, 22}, {18, 0, 0, 0, 11}, {1, 5, 7, 6, 1}}), *B));
}

TEST(Filtres24, DitherNeedsThreeColumnsAndTwoRows) {
  // The outer columns and the last row of the rectangle receive error but are not thresholded.
  // With two columns or a single row no pixel remains to start from, so the picture must stay
  // untouched. The third rectangle is narrow although it has enough rows.
  for (TRect R : {Rect(0, 0, 2, 4), Rect(0, 0, 4, 1), Rect(1, 1, 3, 4)}) {
    auto B = GreyBitmap({{100, 100, 100, 100}, {100, 100, 100, 100}, {100, 100, 100, 100}, {100, 100, 100, 100}});
    auto Before = GreyBitmap({{100, 100, 100, 100}, {100, 100, 100, 100}, {100, 100, 100, 100}, {100, 100, 100, 100}});
    DitherBW(B.get(), R);
    EXPECT_TRUE(SameBitmaps(*Before, *B));
  }
}

// ---------------------------------------------------------------------------------------
// Measurements

TEST(Filtres24, ChannelBoundsOfOnePixelAndOfMany) {
  // Pixel (0,0) holds the largest red and blue and the smallest green, so over the whole picture
  // each channel takes one bound from it and the other from the remaining pixels.
  auto B = MakeBitmap(3, 2, [](int x, int y) { return x == 0 && y == 0 ? RGB(50, 100, 200) : RGB(10 + x, 250 - y, 7); });
  uint8_t MinR, MaxR, MinG, MaxG, MinB, MaxB;
  ChannelBounds(B.get(), Rect(0, 0, 1, 1), MinR, MaxR, MinG, MaxG, MinB, MaxB);
  EXPECT_EQ(std::vector<int>({MinR, MaxR, MinG, MaxG, MinB, MaxB}), std::vector<int>({50, 50, 100, 100, 200, 200}));
  ChannelBounds(B.get(), NoClipRect, MinR, MaxR, MinG, MaxG, MinB, MaxB);
  EXPECT_EQ(std::vector<int>({MinR, MaxR, MinG, MaxG, MinB, MaxB}), std::vector<int>({10, 50, 100, 250, 7, 200}));
  // The 9 shows that an area without pixels still overwrites the results. They become 255 and 0, a
  // minimum above the maximum, by which a caller can recognise that nothing was measured.
  MinR = MaxR = 9;
  ChannelBounds(B.get(), Rect(5, 5, 9, 9), MinR, MaxR, MinG, MaxG, MinB, MaxB);
  EXPECT_EQ(std::vector<int>({MinR, MaxR, MinG, MaxG, MinB, MaxB}), std::vector<int>({255, 0, 255, 0, 255, 0}));
}

// The bounds are those of the truncated luminosity, so grey 23 counts as 22 and lies below pure
// blue with 28. An empty area gives 255 and 0, as ChannelBounds does.
TEST(Filtres24, LuminosityBounds) {
  auto B = MakeBitmap(4, 1, [](int x, int) {
    const TColor C[] = {RGB(255, 0, 0), G(23), RGB(0, 0, 255), G(200)};
    return C[x];
  });
  uint8_t Mn = 1, Mx = 1;
  LuminosityBounds(B.get(), NoClipRect, Mn, Mx);
  EXPECT_EQ(Mn, 22);
  EXPECT_EQ(Mx, 200);
  LuminosityBounds(B.get(), Rect(0, 0, 1, 1), Mn, Mx);
  EXPECT_EQ(Mn, 76);
  EXPECT_EQ(Mx, 76);
  LuminosityBounds(B.get(), Rect(0, 0, 0, 1), Mn, Mx);
  EXPECT_EQ(Mn, 255);
  EXPECT_EQ(Mx, 0);
}

// Both limits belong to the range, so 177 counts. Each channel has its own number of values: green
// averages 282 / 3 = 94, blue 277 / 2 = 138 after truncation. Unlike the bounds functions, a
// channel without values in range keeps what the caller had put there, so callers must set a
// starting value.
TEST(Filtres24, ChannelMeansOverValuesInRange) {
  // Red all 250 (out of 77..177), green 80 and 101, blue 10, 100 and 177.
  auto B = MakeBitmap(3, 1, [](int x, int) {
    const TColor C[] = {RGB(250, 80, 10), RGB(250, 101, 100), RGB(250, 101, 177)};
    return C[x];
  });
  uint8_t MR = 7, MG = 7, MB = 7;
  ChannelMeans(B.get(), NoClipRect, 77, 177, MR, MG, MB);
  EXPECT_EQ(MR, 7);             // no red value in range: left as set
  EXPECT_EQ(MG, (80 + 101 + 101) / 3);
  EXPECT_EQ(MB, (100 + 177) / 2);
  MR = MG = MB = 3;
  ChannelMeans(B.get(), Rect(0, 0, 0, 0), 0, 255, MR, MG, MB);
  EXPECT_EQ(std::vector<int>({MR, MG, MB}), std::vector<int>({3, 3, 3}));
}

// Both limits count as inside, so 76 and 200 join 128 in the first call. The second takes columns
// 1 and 2 with limits 77 and 127, and 76 and 128 each miss by one on either side. With no pixels
// the three counters keep their old values, here 9.
TEST(Filtres24, CountToneZones) {
  auto B = MakeBitmap(5, 1, [](int x, int) {
    const TColor C[] = {G(0), RGB(255, 0, 0), G(128), G(200), G(255)};  // L 0, 76, 128, 200, 255
    return C[x];
  });
  int Below = -1, Inside = -1, Above = -1;
  CountToneZones(B.get(), NoClipRect, 76, 200, Below, Inside, Above);
  EXPECT_EQ(std::vector<int>({Below, Inside, Above}), std::vector<int>({1, 3, 1}));
  CountToneZones(B.get(), Rect(1, 0, 3, 1), 77, 127, Below, Inside, Above);
  EXPECT_EQ(std::vector<int>({Below, Inside, Above}), std::vector<int>({1, 0, 1}));
  Below = Inside = Above = 9;
  CountToneZones(B.get(), Rect(9, 0, 12, 1), 0, 255, Below, Inside, Above);
  EXPECT_EQ(std::vector<int>({Below, Inside, Above}), std::vector<int>({9, 9, 9}));
}

TEST(Filtres24, LuminosityIsTheTruncatedSum) {
  EXPECT_EQ(Luminosity(MakeTRGB(255, 255, 255)), 255);
  EXPECT_EQ(Luminosity(MakeTRGB(255, 0, 0)), 76);
  // 26 grey levels lose one through the double sum.
  int Lost = 0;
  // Adds one for each grey whose luminosity differs from the grey itself. The exact count ties
  // down the arithmetic: adding the three products in another order, or rounding the sum, could
  // change which greys fall short, and with them the results of GrayScale and Saturation.
  for (int v = 0; v < 256; ++v) Lost += Luminosity(uint8_t(v), uint8_t(v), uint8_t(v)) != v;
  EXPECT_EQ(Lost, 26);
}

}  // namespace

namespace {

// Every value against luminosities from 0 to 255 in each channel, for percents within and
// far beyond the dialog's, each channel its own: the pixel by pixel formula, in 64 bits.
TEST(Filtres24, SaturationFollowsTheFormulaForEveryValue) {
  // Red, green and blue percent, in the order SaturationRGB takes them. The rows near the limits
  // of a 32-bit int overflow such an int as soon as they are multiplied by a distance of 2 or
  // more.
  const int Percents[][3] = {{50, 50, 50},   {-100, -100, -100}, {1, -1, 77},   {200, 0, -37},
                             {999, -999, 3}, {2147483647, -2147483647, 100}};
  // Must come before the conversion to uint8_t, which keeps just the low eight bits: 256 would
  // turn into 0 instead of 255.
  auto Clamp = [](int64_t V) { return int(V < 0 ? 0 : V > 255 ? 255 : V); };
  for (const auto& P : Percents) {
    // Column x holds x in one channel; the rows walk the other two through the range, so
    // that the luminosity takes every value.
    auto B = MakeBitmap(256, 3 * 64, [](int x, int y) {
      // Multiplication and remainder group from the left, so the last term is 0, 3 and 2 for the
      // three blocks of 64 rows. Other climbs by 4 from that start, and its largest value, 63 x 4
      // + 3 = 255, still fits a channel.
      const int Other = (y % 64) * 4 + 3 * (y / 64) % 4;
      switch (y / 64) {
        case 0: return RGB(x, Other, 255 - Other);
        case 1: return RGB(Other, x, Other / 2);
        default: return RGB(255 - Other, Other, x);
      }
    });
    // Copied before SaturationRGB runs, so both bitmaps start from the same pixels and the
    // expected one is worked out without the routine under test.
    auto Expected = gwtest::Copy(*B);
    for (int y = 0; y < Expected->Height(); ++y) {
      uint8_t* Row = Expected->ScanLine(y);
      for (int x = 0; x < Expected->Width(); ++x) {
        uint8_t* Q = Row + 3 * x;
        // Read once, before the loop below overwrites the three bytes. Taking it again after the
        // first channel had changed would give the other two a different luminosity.
        const int L = Luminosity(Q[0], Q[1], Q[2]);
        // The bytes of a pixel lie blue first, so the percents are turned round to match. The
        // 64-bit type also makes the product below 64 bits wide, enough for 255 x 2147483647.
        const int64_t Per[3] = {P[2], P[1], P[0]};  // blue, green, red
        for (int c = 0; c < 3; ++c) Q[c] = uint8_t(Clamp(Q[c] + (Q[c] - L) * Per[c] / 100));
      }
    }
    SaturationRGB(B.get(), P[0], P[1], P[2], NoClipRect);
    EXPECT_TRUE(SameBitmaps(*Expected, *B)) << P[0] << " " << P[1] << " " << P[2];
  }
}

}  // namespace
