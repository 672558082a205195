/*
 * Checks the blending of 24-bit bitmaps at three levels: fixed tables of expected bytes,
 * single-pixel steps, and the rectangle, stretch, transform and colour-fill routines built for
 * whole areas. The single-pixel steps serve as the reference for the rectangle loops, which are
 * run once for each loop family the processor offers. Those steps take their mode from
 * process-wide state, so a test calls SetBlendMode before using them, and again after a rectangle
 * routine, which leaves its own mode set. Diffusion also draws from the shared Rng::RandSeed, so
 * the seed is reset before each of the two runs being compared.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "pixel/BlendData24.h"
#include "pixel/RectUtils.h"
#include "pixel/TransformData.h"
#include "support/BitmapTest.h"

using namespace gwtest;

namespace {

// A is the byte already in the destination, B the byte blended onto it and R the expected result.
struct ChannelCase { int A, B, R; };
struct ModeCase {
  std::string Name;
  TBlendMode Mode;
  std::vector<ChannelCase> Cases;
};

// Equal bytes in the three channels let one number describe a whole pixel in the per-channel
// tests.
TRGB Grey(int V) { return {uint8_t(V), uint8_t(V), uint8_t(V)}; }
// Returns a copy, so changing the result leaves the bitmap alone. Neither this nor SetPx checks
// the range of X and Y.
TRGB Px(const TBitmap& B, int X, int Y) { return RGBRow(&B, Y)[X]; }
void SetPx(TBitmap& B, int X, int Y, TRGB P) { RGBRow(&B, Y)[X] = P; }

// A one-row bitmap whose pixel i carries case i on the blue byte, case i + 1 on the
// green byte and case i + 2 on the red byte, so each channel is seen on its own.
template <typename Pick>
std::unique_ptr<TBitmap> RowOf(const std::vector<ChannelCase>& C, Pick P) {
  // The case list must not be empty, since the indices wrap modulo N. With 19 cases, pixel 18
  // carries case 18 on blue, case 0 on green and case 1 on red.
  const int N = int(C.size());
  auto B = std::make_unique<TBitmap>(N, 1, TPixelFormat::pf24bit);
  for (int i = 0; i < N; ++i)
    SetPx(*B, i, 0, {uint8_t(P(C[i])), uint8_t(P(C[(i + 1) % N])), uint8_t(P(C[(i + 2) % N]))});
  return B;
}

class BlendModeFormulas : public ::testing::TestWithParam<ModeCase> {};

// The pixel steps work on copies of the base pixels, so Base is still untouched when BlendRect24
// finally blends into it in place. Running the rectangle routine first would feed its results to
// the pixel steps.
TEST_P(BlendModeFormulas, PixelStepAndRectangleLoopAgree) {
  const auto& M = GetParam();
  auto Base = RowOf(M.Cases, [](const ChannelCase& c) { return c.A; });
  auto Blend = RowOf(M.Cases, [](const ChannelCase& c) { return c.B; });
  auto Want = RowOf(M.Cases, [](const ChannelCase& c) { return c.R; });
  // One pixel at a time through the process-wide function.
  SetBlendMode(uint8_t(M.Mode));
  for (int i = 0; i < Base->Width(); ++i) {
    TRGB D = Px(*Base, i, 0);
    BlendPixel(D, Px(*Blend, i, 0));
    const TRGB W = Px(*Want, i, 0);
    EXPECT_EQ(D, W) << "pixel step, case " << i << ": A=" << M.Cases[i].A << " B=" << M.Cases[i].B;
  }
  // The rectangle routine's own loop.
  BlendRect24(Blend.get(), NoClipRect, Base.get(), 0, 0, NoClipRect, 100, nullptr, uint8_t(M.Mode));
  EXPECT_TRUE(SameBitmaps(*Want, *Base));
}

// The rows try the same 19 pairs, chosen around 0, 128 and 255 where the formulas switch or
// saturate. Results follow integer division: Divide of 100 by 200 is 100 * 256 / 201 = 127, and
// Produit of 128 and 128 is 16384 / 255 = 64. The name generator puts Name into the test name, so
// it has to be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    BlendData24, BlendModeFormulas,
    ::testing::Values(
        ModeCase{"Minimum", TBlendMode::bmMinimum, {{0,0,0}, {0,255,0}, {255,0,0}, {255,255,255}, {128,128,128}, {10,250,10}, {200,60,60}, {129,0,0}, {128,255,128}, {100,129,100}, {100,64,64}, {100,200,100}, {0,128,0}, {0,254,0}, {255,128,128}, {77,1,1}, {250,254,250}, {1,2,1}, {40,127,40}}},
        ModeCase{"Maximum", TBlendMode::bmMaximum, {{0,0,0}, {0,255,255}, {255,0,255}, {255,255,255}, {128,128,128}, {10,250,250}, {200,60,200}, {129,0,129}, {128,255,255}, {100,129,129}, {100,64,100}, {100,200,200}, {0,128,128}, {0,254,254}, {255,128,255}, {77,1,77}, {250,254,254}, {1,2,2}, {40,127,127}}},
        ModeCase{"Ecran", TBlendMode::bmEcran, {{0,0,0}, {0,255,255}, {255,0,255}, {255,255,255}, {128,128,192}, {10,250,251}, {200,60,213}, {129,0,129}, {128,255,255}, {100,129,179}, {100,64,139}, {100,200,222}, {0,128,128}, {0,254,254}, {255,128,255}, {77,1,78}, {250,254,255}, {1,2,3}, {40,127,148}}},
        ModeCase{"Difference", TBlendMode::bmDifference, {{0,0,0}, {0,255,255}, {255,0,255}, {255,255,0}, {128,128,0}, {10,250,240}, {200,60,140}, {129,0,129}, {128,255,127}, {100,129,29}, {100,64,36}, {100,200,100}, {0,128,128}, {0,254,254}, {255,128,127}, {77,1,76}, {250,254,4}, {1,2,1}, {40,127,87}}},
        ModeCase{"Produit", TBlendMode::bmProduit, {{0,0,0}, {0,255,0}, {255,0,0}, {255,255,255}, {128,128,64}, {10,250,9}, {200,60,47}, {129,0,0}, {128,255,128}, {100,129,50}, {100,64,25}, {100,200,78}, {0,128,0}, {0,254,0}, {255,128,128}, {77,1,0}, {250,254,249}, {1,2,0}, {40,127,19}}},
        ModeCase{"MixSquare", TBlendMode::bmMixSquare, {{0,0,0}, {0,255,0}, {255,0,255}, {255,255,255}, {128,128,128}, {10,250,10}, {200,60,203}, {129,0,65}, {128,255,192}, {100,129,89}, {100,64,64}, {100,200,117}, {0,128,0}, {0,254,0}, {255,128,255}, {77,1,23}, {250,254,255}, {1,2,0}, {40,127,26}}},
        ModeCase{"Divide", TBlendMode::bmDivide, {{0,0,0}, {0,255,0}, {255,0,255}, {255,255,255}, {128,128,254}, {10,250,10}, {200,60,255}, {129,0,255}, {128,255,128}, {100,129,196}, {100,64,255}, {100,200,127}, {0,128,0}, {0,254,0}, {255,128,255}, {77,1,255}, {250,254,250}, {1,2,85}, {40,127,80}}},
        ModeCase{"Lighten", TBlendMode::bmLighten, {{0,0,0}, {0,255,0}, {255,0,255}, {255,255,255}, {128,128,255}, {10,250,255}, {200,60,255}, {129,0,129}, {128,255,255}, {100,129,201}, {100,64,133}, {100,200,255}, {0,128,0}, {0,254,0}, {255,128,255}, {77,1,77}, {250,254,255}, {1,2,1}, {40,127,79}}},
        ModeCase{"Darken", TBlendMode::bmDarken, {{0,0,0}, {0,255,0}, {255,0,255}, {255,255,255}, {128,128,3}, {10,250,6}, {200,60,25}, {129,0,0}, {128,255,128}, {100,129,0}, {100,64,0}, {100,200,58}, {0,128,0}, {0,254,0}, {255,128,255}, {77,1,0}, {250,254,250}, {1,2,0}, {40,127,0}}},
        ModeCase{"SLight", TBlendMode::bmSLight, {{0,0,0}, {0,255,0}, {255,0,255}, {255,255,255}, {128,128,128}, {10,250,19}, {200,60,176}, {129,0,65}, {128,255,191}, {100,129,100}, {100,64,69}, {100,200,134}, {0,128,0}, {0,254,0}, {255,128,255}, {77,1,23}, {250,254,253}, {1,2,0}, {40,127,39}}},
        ModeCase{"Incrustation", TBlendMode::bmIncrustation, {{0,0,0}, {0,255,0}, {255,0,255}, {255,255,255}, {128,128,128}, {10,250,19}, {200,60,171}, {129,0,3}, {128,255,255}, {100,129,100}, {100,64,50}, {100,200,156}, {0,128,0}, {0,254,0}, {255,128,255}, {77,1,0}, {250,254,255}, {1,2,0}, {40,127,39}}},
        ModeCase{"HLight", TBlendMode::bmHLight, {{0,0,0}, {0,255,255}, {255,0,0}, {255,255,255}, {128,128,128}, {10,250,246}, {200,60,93}, {129,0,0}, {128,255,255}, {100,129,102}, {100,64,50}, {100,200,188}, {0,128,0}, {0,254,253}, {255,128,255}, {77,1,0}, {250,254,255}, {1,2,0}, {40,127,39}}},
        ModeCase{"SLight2", TBlendMode::bmSLight2, {{0,0,0}, {0,255,0}, {255,0,255}, {255,255,255}, {128,128,128}, {10,250,19}, {200,60,176}, {129,0,65}, {128,255,191}, {100,129,100}, {100,64,69}, {100,200,134}, {0,128,0}, {0,254,0}, {255,128,255}, {77,1,23}, {250,254,253}, {1,2,0}, {40,127,40}}},
        ModeCase{"GExtract", TBlendMode::bmGExtract, {{0,0,128}, {0,255,0}, {255,0,255}, {255,255,128}, {128,128,128}, {10,250,0}, {200,60,255}, {129,0,255}, {128,255,1}, {100,129,99}, {100,64,164}, {100,200,28}, {0,128,0}, {0,254,0}, {255,128,255}, {77,1,204}, {250,254,124}, {1,2,127}, {40,127,41}}},
        ModeCase{"GMerge", TBlendMode::bmGMerge, {{0,0,0}, {0,255,127}, {255,0,127}, {255,255,255}, {128,128,128}, {10,250,132}, {200,60,132}, {129,0,1}, {128,255,255}, {100,129,101}, {100,64,36}, {100,200,172}, {0,128,0}, {0,254,126}, {255,128,255}, {77,1,0}, {250,254,255}, {1,2,0}, {40,127,39}}},
        ModeCase{"Addition", TBlendMode::bmAddition, {{0,0,0}, {0,255,255}, {255,0,255}, {255,255,255}, {128,128,255}, {10,250,255}, {200,60,255}, {129,0,129}, {128,255,255}, {100,129,229}, {100,64,164}, {100,200,255}, {0,128,128}, {0,254,254}, {255,128,255}, {77,1,78}, {250,254,255}, {1,2,3}, {40,127,167}}},
        ModeCase{"Substract", TBlendMode::bmSubstract, {{0,0,0}, {0,255,0}, {255,0,255}, {255,255,0}, {128,128,0}, {10,250,0}, {200,60,140}, {129,0,129}, {128,255,0}, {100,129,0}, {100,64,36}, {100,200,0}, {0,128,0}, {0,254,0}, {255,128,127}, {77,1,76}, {250,254,0}, {1,2,0}, {40,127,0}}},
        ModeCase{"GLighten", TBlendMode::bmGLighten, {{0,0,0}, {0,255,255}, {255,0,255}, {255,255,255}, {128,128,181}, {10,250,239}, {200,60,212}, {129,0,129}, {128,255,255}, {100,129,161}, {100,64,127}, {100,200,208}, {0,128,5}, {0,254,247}, {255,128,255}, {77,1,77}, {250,254,255}, {1,2,1}, {40,127,101}}},
        ModeCase{"GDarken", TBlendMode::bmGDarken, {{0,0,0}, {0,255,0}, {255,0,0}, {255,255,255}, {128,128,75}, {10,250,10}, {200,60,77}, {129,0,0}, {128,255,128}, {100,129,57}, {100,64,30}, {100,200,82}, {0,128,0}, {0,254,0}, {255,128,250}, {77,1,0}, {250,254,250}, {1,2,0}, {40,127,21}}},
        ModeCase{"GHLight", TBlendMode::bmGHLight, {{0,0,0}, {0,255,255}, {255,0,0}, {255,255,255}, {128,128,128}, {10,250,225}, {200,60,131}, {129,0,0}, {128,255,255}, {100,129,101}, {100,64,56}, {100,200,170}, {0,128,0}, {0,254,240}, {255,128,255}, {77,1,1}, {250,254,255}, {1,2,0}, {40,127,40}}}),
    [](const auto& I) { return I.param.Name; });

TEST(BlendData24, EdgeValuesOfThePerChannelModes) {
  struct Case { TBlendMode Mode; int A, B, R; };
  // These pairs sit where a formula saturates or changes branch. Lighten of 1 with 255 is 1 * 256
  // / 1 = 256, held to 255, while 0 stays 0. Darken of 254 with 0 is 255 - 1 * 256 / 1 = -1, held
  // to 0. Incrustation of 129 with 0 takes the upper branch: 255 - 126 * 255 / 127 = 3.
  const Case Cases[] = {
      {TBlendMode::bmEcran, 0, 77, 77},        {TBlendMode::bmProduit, 128, 128, 64},   {TBlendMode::bmDifference, 10, 250, 240},
      {TBlendMode::bmDivide, 1, 0, 255},       {TBlendMode::bmDivide, 200, 255, 200},   {TBlendMode::bmLighten, 0, 255, 0},
      {TBlendMode::bmLighten, 1, 255, 255},    {TBlendMode::bmDarken, 255, 0, 255},     {TBlendMode::bmDarken, 254, 0, 0},
      {TBlendMode::bmIncrustation, 128, 255, 255}, {TBlendMode::bmIncrustation, 129, 0, 3},
      {TBlendMode::bmGHLight, 100, 129, 101},  {TBlendMode::bmGHLight, 100, 64, 56},    {TBlendMode::bmGHLight, 100, 200, 170},
      {TBlendMode::bmGLighten, 0, 128, 5},     {TBlendMode::bmGLighten, 0, 254, 247},   {TBlendMode::bmGDarken, 255, 128, 250},
  };
  for (const auto& C : Cases) {
    SetBlendMode(uint8_t(C.Mode));
    TRGB D = Grey(C.A);
    BlendPixel(D, Grey(C.B));
    EXPECT_EQ(D, Grey(C.R)) << "mode " << int(C.Mode) << " A=" << C.A << " B=" << C.B;
  }
  // Gamma light with B = 128 leaves every A as it is.
  SetBlendMode(static_cast<uint8_t>(TBlendMode::bmGHLight));
  // ASSERT ends the test at the first wrong A, so a broken table gives one message instead of up
  // to 256.
  for (int A = 0; A < 256; ++A) {
    TRGB D = Grey(A);
    BlendPixel(D, Grey(128));
    ASSERT_EQ(D, Grey(A)) << A;
  }
}

TEST(BlendData24, HSVModes) {
  const TRGB A = MakeTRGB(200, 100, 50);  // hue 20, saturation 191, value 200
  const TRGB Green = MakeTRGB(0, 255, 0);  // hue 120, saturation 255, value 255
  struct Case { TBlendMode Mode; TRGB B, R; };
  // The results show which part comes from the blend pixel: its hue for bmTeinte, its saturation
  // for bmSaturation, its value for bmLuminosite, and hue with saturation for bmCouleur. The rest
  // stays with A. Raising the value from 200 to 255, for example, scales (200, 100, 50) to (255,
  // 128, 64).
  const Case Cases[] = {
      {TBlendMode::bmTeinte, Green, MakeTRGB(51, 200, 51)},
      {TBlendMode::bmTeinte, Grey(90), A},                  // hue 0: the base stays
      {TBlendMode::bmTeinte, MakeTRGB(255, 0, 0), A},       // pure red has hue 0 too
      {TBlendMode::bmSaturation, Green, MakeTRGB(200, 67, 0)},
      {TBlendMode::bmLuminosite, Green, MakeTRGB(255, 128, 64)},
      {TBlendMode::bmCouleur, Green, MakeTRGB(0, 200, 0)},
  };
  for (const auto& C : Cases) {
    SetBlendMode(uint8_t(C.Mode));
    TRGB D = A;
    BlendPixel(D, C.B);
    EXPECT_EQ(D, C.R) << "mode " << int(C.Mode);
    auto Dest = SolidBitmap(3, 2, TRGBToColor(A));
    auto Src = SolidBitmap(3, 2, TRGBToColor(C.B));
    BlendRect24(Src.get(), NoClipRect, Dest.get(), 0, 0, NoClipRect, 100, nullptr, uint8_t(C.Mode));
    // The last pixel of the 3 x 2 area is read, so a loop that stops early in a row or skips the
    // second row is noticed.
    EXPECT_EQ(Px(*Dest, 2, 1), C.R) << "mode " << int(C.Mode);
  }
}

TEST(BlendData24, ModeBytesOutsideTheTableDrawNormally) {
  // The cast to uint8_t keeps 26, 200 and 255 as they are but turns 256 into 0. In each case the
  // source must simply replace the destination.
  const int Stored[] = {26, 200, 255, 256};
  for (int S : Stored) {
    auto Dest = SolidBitmap(2, 2, RGB(10, 20, 30));
    auto Src = SolidBitmap(2, 2, RGB(200, 100, 50));
    BlendRect24(Src.get(), NoClipRect, Dest.get(), 0, 0, NoClipRect, 100, nullptr, uint8_t(S));
    EXPECT_TRUE(SameBitmaps(*Src, *Dest)) << S;
    SetBlendMode(uint8_t(S));
    TRGB D = Grey(3);
    BlendPixel(D, Grey(99));
    EXPECT_EQ(D, Grey(99)) << S;
  }
}

TEST(BlendData24, DiffusionDrawsOncePerBlendedPixel) {
  // A stored mode of 257 is diffusion (low byte 1).
  const int Stored = 257;
  auto Src = SolidBitmap(8, 4, clWhite);
  auto Dest = SolidBitmap(8, 4, clBlack);
  // Mask: every other column excluded; excluded pixels must not draw.
  auto Mask = MakeBitmap(8, 4, [](int X, int) { return X % 2 ? clWhite : clBlack; });
  // Both runs start from the same seed, so the loop below can replay the draws of BlendRect24. It
  // has to visit the pixels row by row from the left, because the n-th draw belongs to the n-th
  // blended pixel.
  Rng::RandSeed = 1234;
  BlendRect24(Src.get(), NoClipRect, Dest.get(), 0, 0, NoClipRect, 100, Mask.get(), uint8_t(Stored));
  Rng::RandSeed = 1234;
  int Kept = 0, Taken = 0;
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 8; ++x) {
      if (x % 2) {
        EXPECT_EQ(PixelAt(*Dest, x, y), clBlack);
        // An excluded pixel must skip the draw as well as the write; one extra draw would shift
        // the outcome of the pixels after it.
        continue;
      }
      // A draw of 1 keeps the base pixel and a draw of 0 takes the source pixel.
      const TColor Want = Random(2) == 1 ? clBlack : clWhite;
      EXPECT_EQ(PixelAt(*Dest, x, y), Want) << x << "," << y;
      (Want == clBlack ? Kept : Taken)++;
    }
  // Both outcomes must occur, otherwise a routine that copied or kept everything could pass with
  // an unlucky seed.
  EXPECT_GT(Kept, 0);
  EXPECT_GT(Taken, 0);
}

TEST(BlendData24, PixelSteps) {
  SetBlendMode(static_cast<uint8_t>(TBlendMode::bmNormal));
  TRGB D = Grey(255);
  BlendPixelPercent(D, Grey(0), 50);
  EXPECT_EQ(D, Grey(128));  // -127.5 truncates toward zero
  D = Grey(100);
  // A percentage above 100 is held to 100: unlimited, 100 + 100 * 150 / 100 would give 250 instead
  // of 200.
  BlendPixelPercent(D, Grey(200), 150);
  EXPECT_EQ(D, Grey(200));
  D = Grey(0);
  // Mask values count in reverse: 0 gives the full weight of 255, and 255 gives none.
  BlendPixelMask(D, Grey(255), Grey(0));
  EXPECT_EQ(D, Grey(255));
  D = Grey(0);
  BlendPixelMask(D, Grey(255), Grey(128));
  EXPECT_EQ(D, Grey(127));  // 255 * 127 div 255
  D = Grey(0);
  BlendPixelMaskPercent(D, Grey(255), Grey(55), 50);
  EXPECT_EQ(D, Grey(100));  // w = 50 * 200 div 100
  D = Grey(0);
  // Alpha is a weight out of 255, so from 0 toward 255 the result equals the alpha itself.
  BlendPixelAlpha(D, Grey(255), 51);
  EXPECT_EQ(D, Grey(51));
  D = Grey(100);
  // A negative percentage moves away from the blend colour: 100 + (200 - 100) * -50 / 100 = 50.
  BlendPixelPercentSigned(D, Grey(200), -50);
  EXPECT_EQ(D, Grey(50));
  D = Grey(100);
  // The exact value is 100 + (255 - 100) * -255 / 255 = -55, which has to be held to 0 and not
  // wrap round as a byte.
  BlendPixelAlphaSigned(D, Grey(255), -255);
  EXPECT_EQ(D, Grey(0));
  // Through the mode: product of 128 and 128 is 64, half way from 200 gives 132.
  SetBlendMode(static_cast<uint8_t>(TBlendMode::bmProduit));
  // The mode's result is computed first and then mixed in by the percentage: 128 + (64 - 128) * 50
  // / 100 = 96.
  D = Grey(128);
  BlendPixelPercent(D, Grey(128), 50);
  EXPECT_EQ(D, Grey(96));
}

TEST(BlendData24, OpacityLimits) {
  auto Src = TestPicture(12, 9, 3);
  // Start and Dest are built from the same arguments, so Start serves as the untouched copy to
  // compare against.
  auto Start = TestPicture(12, 9, 4);
  auto Dest = TestPicture(12, 9, 4);
  BlendRect24(Src.get(), NoClipRect, Dest.get(), 0, 0, NoClipRect, 0, nullptr, static_cast<uint8_t>(TBlendMode::bmNormal));
  EXPECT_TRUE(SameBitmaps(*Start, *Dest));
  // An opacity above 100 behaves as 100, so in normal mode the destination becomes the source.
  BlendRect24(Src.get(), NoClipRect, Dest.get(), 0, 0, NoClipRect, 250, nullptr, static_cast<uint8_t>(TBlendMode::bmNormal));
  EXPECT_TRUE(SameBitmaps(*Src, *Dest));
  // Opacity 50 moves each channel half way (truncated toward zero).
  auto Half = TestPicture(12, 9, 4);
  BlendRect24(Src.get(), NoClipRect, Half.get(), 0, 0, NoClipRect, 50, nullptr, static_cast<uint8_t>(TBlendMode::bmNormal));
  for (int y = 0; y < 9; ++y)
    for (int x = 0; x < 12; ++x) {
      TRGB W = Px(*Start, x, y);
      // BlendTRGBPercent mixes without a mode, which is enough here because in normal mode the
      // result to mix in is the source pixel itself.
      BlendTRGBPercent(W, Px(*Src, x, y), 50);
      ASSERT_EQ(Px(*Half, x, y), W) << x << "," << y;
    }
}

TEST(BlendData24, ExcludedMaskPixelsStayInEveryMode) {
  auto Src = TestPicture(6, 5, 7);
  // Excluded pixels form diagonals where X + Y is a multiple of 3. Elsewhere the blue byte is 40 *
  // X, at most 200 for X = 5, so it does not reach the excluding value 255.
  auto Mask = MakeBitmap(6, 5, [](int X, int Y) { return (X + Y) % 3 == 0 ? clWhite : RGB(0, 0, 40 * X); });
  for (int Mode = 0; Mode < BlendModeCount; ++Mode)
    for (int Opacity : {100, 60}) {
      auto Start = TestPicture(6, 5, 8);
      auto Dest = TestPicture(6, 5, 8);
      BlendRect24(Src.get(), NoClipRect, Dest.get(), 0, 0, NoClipRect, Opacity, Mask.get(), uint8_t(Mode));
      // Counting changed pixels among those not excluded keeps a routine that draws nothing from
      // passing the comparison above it.
      int Changed = 0;
      for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 6; ++x) {
          if ((x + y) % 3 == 0) EXPECT_EQ(Px(*Dest, x, y), Px(*Start, x, y)) << Mode << " " << x << "," << y;
          else Changed += !(Px(*Dest, x, y) == Px(*Start, x, y));
        }
      EXPECT_GT(Changed, 0) << "mode " << Mode;
    }
}

TEST(BlendData24, MaskWeighsTheResult) {
  // Mask bytes 0, 128 and 55 with opacity 100 and 50 over black with white in normal mode.
  auto Src = SolidBitmap(3, 1, clWhite);
  auto Mask = GreyBitmap({{0, 128, 55}});
  // The weight is Opacity * (255 - mask) div 100, and white over black yields the weight itself.
  // At opacity 50 the mask bytes 0, 128 and 55 give 12750 / 100 = 127, 6350 / 100 = 63 and 10000 /
  // 100 = 100.
  struct Case { int Opacity, R0, R1, R2; };
  for (const Case& C : {Case{100, 255, 127, 200}, Case{50, 127, 63, 100}}) {
    auto Dest = SolidBitmap(3, 1, clBlack);
    BlendRect24(Src.get(), NoClipRect, Dest.get(), 0, 0, NoClipRect, C.Opacity, Mask.get(), static_cast<uint8_t>(TBlendMode::bmNormal));
    EXPECT_EQ(Px(*Dest, 0, 0), Grey(C.R0)) << C.Opacity;
    EXPECT_EQ(Px(*Dest, 1, 0), Grey(C.R1)) << C.Opacity;
    EXPECT_EQ(Px(*Dest, 2, 0), Grey(C.R2)) << C.Opacity;
  }
  // Only the first byte of the mask counts.
  auto Odd = MakeBitmap(3, 1, [](int, int) { return RGB(255, 255, 0); });
  auto Dest = SolidBitmap(3, 1, clBlack);
  BlendRect24(Src.get(), NoClipRect, Dest.get(), 0, 0, NoClipRect, 100, Odd.get(), static_cast<uint8_t>(TBlendMode::bmNormal));
  EXPECT_EQ(Px(*Dest, 1, 0), Grey(255));
}

TEST(BlendData24, PlacementAndClipping) {
  // Each source pixel stores its own coordinates times 10 in red and green, so a wrong offset
  // shows in the colour found at the destination.
  auto Src = MakeBitmap(4, 4, [](int X, int Y) { return RGB(X * 10, Y * 10, 0); });
  struct Case { TRect SrcRect; int X, Y; TRect Clip; };
  const Case Cases[] = {
      {NoClipRect, 0, 0, NoClipRect},
      {NoClipRect, -2, 1, NoClipRect},        // source column 2 lands on column 0
      {{1, 1, 3, 4}, 3, 2, NoClipRect},
      {{-5, -5, 2, 2}, 1, 1, NoClipRect},     // clipped before placing: (0, 0) lands at (1, 1)
      {NoClipRect, 1, 1, {2, 0, 4, 3}},
      {{3, 3, 1, 1}, 0, 0, {6, 6, 0, 0}},     // unordered rectangles are put in order
  };
  for (const auto& C : Cases) {
    auto Dest = SolidBitmap(6, 6, clWhite);
    BlendRect24(Src.get(), C.SrcRect, Dest.get(), C.X, C.Y, C.Clip, 100, nullptr, static_cast<uint8_t>(TBlendMode::bmNormal));
    // The expectation works on clipped copies, because the size and the origin of the drawn area
    // come from the source rectangle after it has been put in order and cut to the bitmap.
    TRect SR = C.SrcRect, DC = C.Clip;
    ClipRectToBitmap(SR, Src.get());
    ClipRectToBitmap(DC, Dest.get());
    for (int y = 0; y < 6; ++y)
      for (int x = 0; x < 6; ++x) {
        const bool In = PtInRect(DC, {x, y}) && x >= C.X && y >= C.Y && x < C.X + SR.Width() && y < C.Y + SR.Height();
        // Steps back from the destination pixel to its source pixel. For the third case, placed at
        // (3, 2) with the source starting at (1, 1), destination (4, 3) reads source (2, 2), which
        // is RGB(20, 20, 0).
        const TColor Want = In ? RGB((x - C.X + SR.Left) * 10, (y - C.Y + SR.Top) * 10, 0) : clWhite;
        ASSERT_EQ(PixelAt(*Dest, x, y), Want) << x << "," << y;
      }
  }
}

TEST(BlendData24, SmallMaskLeavesUncoveredPixels) {
  auto Src = SolidBitmap(4, 4, clWhite);
  // The mask is smaller than the source, and pixels it does not reach count as excluded. A 2 x 3
  // black mask therefore lets only columns 0 and 1 of rows 0 to 2 be drawn.
  auto Mask = SolidBitmap(2, 3, clBlack);
  auto Dest = SolidBitmap(4, 4, clBlack);
  BlendRect24(Src.get(), NoClipRect, Dest.get(), 0, 0, NoClipRect, 100, Mask.get(), static_cast<uint8_t>(TBlendMode::bmNormal));
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_EQ(PixelAt(*Dest, x, y), x < 2 && y < 3 ? clWhite : clBlack) << x << "," << y;
}

// ---------------------------------------------------------------------------

TEST(BlendData24, StretchRepeatsBlocks) {
  // Four different colours make a swap of rows or columns visible.
  auto Src = BitmapFromPattern({"ab", "cd"}, {{'a', clRed}, {'b', clLime}, {'c', clBlue}, {'d', clYellow}});
  auto Dest = SolidBitmap(4, 4, clWhite);
  BlendStretchRect24(Src.get(), NoClipRect, Dest.get(), {0, 0, 4, 4}, NoClipRect, 100, nullptr, static_cast<uint8_t>(TBlendMode::bmNormal));
  auto Want = BitmapFromPattern({"aabb", "aabb", "ccdd", "ccdd"},
                                {{'a', clRed}, {'b', clLime}, {'c', clBlue}, {'d', clYellow}});
  EXPECT_TRUE(SameBitmaps(*Want, *Dest));
  // A factor that is not whole still copies source pixels without mixing neighbours. Destination
  // column x reads source column x * 2 div 3, which is 0, 0, 1, and the rows follow the same rule.
  auto Three = SolidBitmap(3, 3, clWhite);
  BlendStretchRect24(Src.get(), NoClipRect, Three.get(), {0, 0, 3, 3}, NoClipRect, 100, nullptr, static_cast<uint8_t>(TBlendMode::bmNormal));
  auto Want3 = BitmapFromPattern({"aab", "aab", "ccd"}, {{'a', clRed}, {'b', clLime}, {'c', clBlue}, {'d', clYellow}});
  EXPECT_TRUE(SameBitmaps(*Want3, *Three));
}

TEST(BlendData24, StretchReducesAndClips) {
  auto Src = MakeBitmap(9, 6, [](int X, int Y) { return RGB(X * 20, Y * 30, 7); });
  // The mask has the size of the source and is looked up at the source pixel, not at the
  // destination pixel. Excluding column 6 therefore removes destination column 3.
  auto Mask = MakeBitmap(9, 6, [](int X, int) { return X == 6 ? clWhite : clBlack; });
  auto Dest = SolidBitmap(5, 4, clBlack);
  // 9 x 6 into 3 x 2 at (1, 1), clipped to exclude the last row.
  BlendStretchRect24(Src.get(), NoClipRect, Dest.get(), {1, 1, 4, 3}, {0, 0, 5, 2}, 100, Mask.get(), static_cast<uint8_t>(TBlendMode::bmNormal));
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 5; ++x) {
      TColor Want = clBlack;
      // Row 2 also belongs to the target rectangle, but the clip rectangle ends before it, so only
      // row 1 is drawn.
      if (x >= 1 && x < 4 && y == 1) {
        // Every third source column is read: destination columns 1, 2 and 3 take source columns 0,
        // 3 and 6.
        const int SX = (x - 1) * 3, SY = 0;
        Want = SX == 6 ? clBlack : RGB(SX * 20, SY * 30, 7);
      }
      EXPECT_EQ(PixelAt(*Dest, x, y), Want) << x << "," << y;
    }
}

TEST(BlendData24, StretchOfTheSameSizeIsThePlainBlend) {
  auto Src = TestPicture(7, 5, 11);
  // The weight comes from the blue byte Y * 60 and so changes from row to row; the red byte X * 36
  // must have no influence.
  auto Mask = MakeBitmap(7, 5, [](int X, int Y) { return RGB(X * 36, 0, Y * 60); });
  auto A = TestPicture(9, 8, 12);
  auto B = TestPicture(9, 8, 12);
  // Source and target rectangles are both 5 x 3, so the stretch has factor one. The clip rectangle
  // cuts off target column 6, which also checks that clipping does not shift the source position.
  BlendStretchRect24(Src.get(), {1, 1, 6, 4}, A.get(), {2, 3, 7, 6}, {0, 0, 6, 9}, 70, Mask.get(), static_cast<uint8_t>(TBlendMode::bmEcran));
  BlendRect24(Src.get(), {1, 1, 6, 4}, B.get(), 2, 3, {0, 0, 6, 9}, 70, Mask.get(), static_cast<uint8_t>(TBlendMode::bmEcran));
  EXPECT_TRUE(SameBitmaps(*B, *A));
}

// ---------------------------------------------------------------------------

std::unique_ptr<TBitmap> Letters() {
  // Six different colours in a 3 x 2 picture make each turn or mirror image distinguishable from
  // the others.
  return BitmapFromPattern({"abc", "def"}, {{'a', clRed}, {'b', clLime}, {'c', clBlue},
                                            {'d', clYellow}, {'e', clFuchsia}, {'f', clAqua}});
}

TEST(BlendData24, TransformIdentityAndTranslation) {
  auto Src = TestPicture(6, 4, 21);
  TAffineTransformation T;
  T.SetSrcRect(BitmapRect(Src.get()));
  T.Translate(2, 1);
  auto A = SolidBitmap(9, 7, clWhite);
  auto B = SolidBitmap(9, 7, clWhite);
  // The bounds are read after the last change to T, because they serve as the target rectangle;
  // taken earlier they would miss the translation.
  const TRect Bd = T.GetBounds();
  BlendTransformRect24(Src.get(), A.get(), Bd, NoClipRect, T, 100, nullptr, static_cast<uint8_t>(TBlendMode::bmNormal));
  BlendRect24(Src.get(), NoClipRect, B.get(), 2, 1, NoClipRect, 100, nullptr, static_cast<uint8_t>(TBlendMode::bmNormal));
  EXPECT_TRUE(SameBitmaps(*B, *A));
}

TEST(BlendData24, TransformQuarterTurn) {
  auto Src = Letters();
  TAffineTransformation T;
  T.SetSrcRect(BitmapRect(Src.get()));
  // A quarter turn counter-clockwise on screen, exact (the cosine of a computed
  // rotation leaves rounding noise that widens the bounds).
  T.Matrix = {{{0, -1, 0}, {1, 0, 0}, {0, 0, 1}}};
  T.GoToOrigin();
  const TRect Bd = T.GetBounds();
  // The 3 x 2 picture must come out exactly 2 x 3; rounding noise in the matrix could widen it by
  // a row or column, and the comparison below would then fail for the wrong reason.
  ASSERT_EQ(Bd, (TRect{0, 0, 2, 3}));
  auto Dest = SolidBitmap(2, 3, clBlack);
  BlendTransformRect24(Src.get(), Dest.get(), Bd, NoClipRect, T, 100, nullptr, static_cast<uint8_t>(TBlendMode::bmNormal));
  auto Want = BitmapFromPattern({"cf", "be", "ad"}, {{'a', clRed}, {'b', clLime}, {'c', clBlue},
                                                      {'d', clYellow}, {'e', clFuchsia}, {'f', clAqua}});
  EXPECT_TRUE(SameBitmaps(*Want, *Dest));
}

TEST(BlendData24, TransformMirrorIsDrawnMirrored) {
  auto Src = Letters();
  TAffineTransformation T;
  T.SetSrcRect(BitmapRect(Src.get()));
  T.Scale(-1, 1);
  T.GoToOrigin();
  // A negative factor still counts as a pure scale, so this case must give reversed columns
  // without going through a rotation or skew.
  ASSERT_TRUE(T.ScaleOnly());
  auto Dest = SolidBitmap(3, 2, clBlack);
  BlendTransformRect24(Src.get(), Dest.get(), T.GetBounds(), NoClipRect, T, 100, nullptr, static_cast<uint8_t>(TBlendMode::bmNormal));
  auto Want = BitmapFromPattern({"cba", "fed"}, {{'a', clRed}, {'b', clLime}, {'c', clBlue},
                                                 {'d', clYellow}, {'e', clFuchsia}, {'f', clAqua}});
  EXPECT_TRUE(SameBitmaps(*Want, *Dest));
}

TEST(BlendData24, TransformScaleOnlyIsTheStretch) {
  auto Src = TestPicture(5, 4, 31);
  TAffineTransformation T;
  T.SetSrcRect(BitmapRect(Src.get()));
  T.Scale(2, 1.5);
  auto A = TestPicture(12, 9, 32);
  auto B = TestPicture(12, 9, 32);
  // Both calls receive the same 9 x 6 target rectangle. The transform must fill that rectangle as
  // the stretch does, also with an opacity below 100 and a mode other than normal.
  BlendTransformRect24(Src.get(), A.get(), {1, 1, 10, 7}, NoClipRect, T, 40, nullptr, static_cast<uint8_t>(TBlendMode::bmMaximum));
  BlendStretchRect24(Src.get(), NoClipRect, B.get(), {1, 1, 10, 7}, NoClipRect, 40, nullptr, static_cast<uint8_t>(TBlendMode::bmMaximum));
  EXPECT_TRUE(SameBitmaps(*B, *A));
}

TEST(BlendData24, TransformRotatedWithMaskAndOpacity) {
  // A half turn through the general path: every destination pixel reads the opposite
  // source pixel, weighed by the mask there.
  auto Src = TestPicture(5, 3, 41);
  // Column 0 is excluded. The other columns have a blue byte of 0 and so full weight, whatever
  // their red byte says.
  auto Mask = MakeBitmap(5, 3, [](int X, int Y) { return X == 0 ? clWhite : RGB(Y * 100, 0, 0); });
  TAffineTransformation T;
  T.SetSrcRect(BitmapRect(Src.get()));
  T.Matrix = {{{-1, 0, 0}, {0, -1, 0}, {4, 2, 1}}};  // a half turn in place
  ASSERT_EQ(T.GetBounds(), (TRect{0, 0, 5, 3}));
  auto Start = TestPicture(5, 3, 42);
  auto Dest = TestPicture(5, 3, 42);
  BlendTransformRect24(Src.get(), Dest.get(), {0, 0, 5, 3}, NoClipRect, T, 60, Mask.get(), static_cast<uint8_t>(TBlendMode::bmNormal));
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x) {
      // The matrix maps (x, y) to (4 - x, 2 - y), which is its own inverse, so the same formula
      // finds the source pixel: destination (0, 0) reads (4, 2).
      const int U = 4 - x, V = 2 - y;
      TRGB W = Px(*Start, x, y);
      // U = 0 is the excluded mask column, so destination column 4 has to keep its starting
      // pixels.
      if (U != 0) BlendTRGBMaskPercent(W, Px(*Src, U, V), Px(*Mask, U, V), 60);
      EXPECT_EQ(Px(*Dest, x, y), W) << x << "," << y;
    }
}

TEST(BlendData24, SingularTransformDrawsNothing) {
  auto Src = SolidBitmap(4, 4, clWhite);
  TAffineTransformation T;
  T.SetSrcRect(BitmapRect(Src.get()));
  // With both skews at 1 the determinant is 1 * 1 - 1 * 1 = 0. The matrix has no inverse, so a
  // destination pixel cannot be traced back to a source pixel.
  T.Skew(1, 1);  // both axes onto one line
  auto Start = SolidBitmap(8, 8, clBlack);
  auto Dest = SolidBitmap(8, 8, clBlack);
  BlendTransformRect24(Src.get(), Dest.get(), T.GetBounds(), NoClipRect, T, 100, nullptr, static_cast<uint8_t>(TBlendMode::bmNormal));
  EXPECT_TRUE(SameBitmaps(*Start, *Dest));
}

TEST(BlendData24, StrongReductionStillDraws) {
  // Left half white, right half black, reduced 333 times and slanted a little (so the
  // general path runs): the reduced picture keeps both halves.
  auto Src = MakeBitmap(3000, 3000, [](int X, int) { return X < 1500 ? clWhite : clBlack; });
  TAffineTransformation T;
  T.SetSrcRect(BitmapRect(Src.get()));
  T.Scale(0.003, 0.003);
  T.Skew(0.05, 0);
  T.GoToOrigin();
  // Guards the purpose of the test: if the slight slant were taken for a pure scale, the general
  // path would not be exercised.
  ASSERT_FALSE(T.ScaleOnly());
  // Grey is neither of the source colours, so a pixel that was not drawn cannot be mistaken for
  // one of the halves.
  auto Dest = SolidBitmap(12, 12, clGray);
  BlendTransformRect24(Src.get(), Dest.get(), T.GetBounds(), NoClipRect, T, 100, nullptr, static_cast<uint8_t>(TBlendMode::bmNormal));
  // At this scale the picture is about 9 pixels wide and the halves meet near column 4.5, so
  // columns 1 and 7 stay clear of the edge even with the slant.
  EXPECT_EQ(PixelAt(*Dest, 1, 4), clWhite);
  EXPECT_EQ(PixelAt(*Dest, 7, 4), clBlack);
}

TEST(BlendData24, ProjectiveOntoItsOwnRectangleCopies) {
  auto Src = TestPicture(8, 6, 51);
  TProjectiveTransformation T;
  T.SetSrcRect(BitmapRect(Src.get()));
  // A slanted quadrilateral first, so that the general path is taken.
  T.SetP0({0, 0});
  // Only the top right corner leaves the 8 x 6 rectangle, moving down by one pixel. The corners
  // run from the top left through the top right and bottom right to the bottom left.
  T.SetP1({8, 1});
  T.SetP2({8, 6});
  T.SetP3({0, 6});
  auto Dest = SolidBitmap(9, 7, clBlack);
  const TRect Bd = T.GetBounds();
  BlendTransformRect24(Src.get(), Dest.get(), Bd, NoClipRect, T, 100, nullptr, static_cast<uint8_t>(TBlendMode::bmNormal));
  // Top-left and bottom corners keep their source pixels; the top edge slopes down.
  EXPECT_EQ(PixelAt(*Dest, 0, 0), PixelAt(*Src, 0, 0));
  EXPECT_EQ(PixelAt(*Dest, 0, 5), PixelAt(*Src, 0, 5));
  // At x = 7 the sloping top edge has dropped to 7 / 8 of a pixel, so the pixel in row 0 lies
  // outside the quadrilateral.
  EXPECT_EQ(PixelAt(*Dest, 7, 0), clBlack);
  EXPECT_EQ(PixelAt(*Dest, 8, 3), clBlack);  // the exclusive right edge reads nothing
}

// ---------------------------------------------------------------------------

TEST(BlendData24, ColorRect) {
  // The mode's result r is mixed in by the signed amount and held to 0..255: Start + (r - Start) *
  // Amount / 100. White at 50 gives 100 + 155 * 50 / 100 = 177. Produit at -100 has r = 100 * 128
  // / 255 = 50, so 100 - (50 - 100) = 150.
  struct Case { TBlendMode Mode; int Amount, Start; TColor Color; int R; };
  const Case Cases[] = {
      {TBlendMode::bmNormal, -50, 100, RGB(200, 200, 200), 50},
      {TBlendMode::bmNormal, -100, 100, clWhite, 0},
      {TBlendMode::bmNormal, 0, 100, clWhite, 100},
      {TBlendMode::bmNormal, 50, 100, clWhite, 177},
      {TBlendMode::bmNormal, 300, 100, clWhite, 255},
      {TBlendMode::bmProduit, 100, 128, RGB(128, 128, 128), 64},
      {TBlendMode::bmProduit, -100, 100, RGB(128, 128, 128), 100 + 50},  // away from 50
      {TBlendMode::bmAddition, 50, 100, RGB(100, 100, 100), 150},
  };
  for (const auto& C : Cases) {
    auto B = SolidBitmap(4, 3, RGB(C.Start, C.Start, C.Start));
    // The rectangle reaches down to 9 but the bitmap has only 3 rows, so it is cut to columns 1
    // and 2 of rows 1 and 2.
    BlendColorRect24(C.Color, C.Amount, B.get(), {1, 1, 3, 9}, uint8_t(C.Mode));
    EXPECT_EQ(Px(*B, 1, 1), Grey(C.R)) << int(C.Mode) << " " << C.Amount;
    EXPECT_EQ(Px(*B, 2, 2), Grey(C.R)) << int(C.Mode) << " " << C.Amount;
    // The three neighbours to the left, to the right and above must keep the starting colour.
    EXPECT_EQ(Px(*B, 0, 1), Grey(C.Start));
    EXPECT_EQ(Px(*B, 3, 2), Grey(C.Start));
    EXPECT_EQ(Px(*B, 1, 0), Grey(C.Start));
  }
}

TEST(BlendData24, RoutinesLeaveTheirModeSet) {
  auto B = SolidBitmap(2, 2, clBlack);
  BlendColorRect24(clWhite, 10, B.get(), NoClipRect, static_cast<uint8_t>(TBlendMode::bmMinimum));
  // BlendPixel follows the mode left by the fill, and the minimum of 50 and 60 is 50; normal mode
  // would have given 60. Code that mixes rectangle routines with pixel steps therefore has to set
  // the mode again in between.
  TRGB D = Grey(50);
  BlendPixel(D, Grey(60));
  EXPECT_EQ(D, Grey(50));
}

namespace {

// Runs Fn once with each family of rectangle loops this processor has (the widest ones,
// the wide ones and the plain ones), restoring the choice afterwards.
template <typename F>
void ForEachLoopFamily(F Fn) {
  // The choice is process-wide, so it is saved here and put back at the end for the tests that
  // follow. A failing ASSERT inside Fn returns from Fn alone, so the remaining families and the
  // restoring calls still run.
  const bool WasWide = BlendWideLoops(), WasWidest = BlendWidestLoops();
  struct Family {
    bool Wide, Widest;
    const char* Name;
  };
  for (const Family& L : {Family{true, true, "widest loops"}, Family{true, false, "wide loops"},
                          Family{false, false, "plain loops"}}) {
    SetBlendWideLoops(L.Wide);
    SetBlendWidestLoops(L.Widest);
    // The setters may not take effect on a processor without the instructions. Reading the choice
    // back skips such a family, instead of testing another one under its name.
    if (BlendWideLoops() != L.Wide || BlendWidestLoops() != L.Widest) continue;
    SCOPED_TRACE(L.Name);
    Fn();
  }
  SetBlendWideLoops(WasWide);
  SetBlendWidestLoops(WasWidest);
}

// Random bytes; every fourth mask byte is 0 and every fourth 255, and the mask's green
// and red bytes differ from its blue one (only the first byte counts).
std::unique_ptr<TBitmap> RandomBytes(int Width, int Height, uint32_t Seed, bool AsMask) {
  auto B = std::make_unique<TBitmap>(Width, Height, TPixelFormat::pf24bit);
  uint32_t S = Seed;
  auto Next = [&S] {
    // A linear congruential step; the unsigned product wraps modulo 2 to the 32nd, which is well
    // defined.
    S = S * 1103515245u + 12345u;
    // The byte is taken from bits 23 to 30, because the low bits of such a generator repeat after
    // short periods.
    return uint8_t(S >> 23);
  };
  for (int y = 0; y < Height; ++y)
    for (int x = 0; x < Width; ++x) {
      // Values in a braced list are evaluated from left to right, so blue, green and red receive
      // the same bytes on each run and with each compiler. As arguments of a function call their
      // order would be unspecified.
      TRGB P{Next(), Next(), Next()};
      if (AsMask) {
        // One more draw decides the kind of mask byte: 0 forces the value 0, 1 forces 255, and 2
        // or 3 keep the random byte.
        const int Kind = Next() & 3;
        if (Kind == 0) P.Blue = 0;
        if (Kind == 1) P.Blue = 255;
      }
      RGBRow(B.get(), y)[x] = P;
    }
  return B;
}

}  // namespace

// The rectangle loops against the single-pixel steps through CurrentBlendFunc, pixel by
// pixel, in every mode, with and without a mask, at full, half and the lowest opacity;
// rows longer than the loops' chunks and not a multiple of their blocks.
TEST(BlendData24, RectangleLoopsMatchThePixelStepsInEveryMode) {
  constexpr int W = 1061, H = 3;
  auto Src = RandomBytes(W + 5, H + 2, 11, false);
  auto MaskBmp = RandomBytes(W + 5, H + 2, 12, true);
  auto Start = RandomBytes(W + 9, H + 1, 13, false);
  // The area starts at (5, 2) in the source and at (4, 1) in the destination, so rows begin at
  // different offsets. The destination keeps a row above and some columns on both sides that must
  // stay unchanged; comparing the whole bitmaps catches a loop that writes past its row.
  const TRect SrcRect{5, 2, W + 5, H + 2};
  ForEachLoopFamily([&] {
    for (int Mode = 0; Mode < BlendModeCount; ++Mode)
      for (const TBitmap* Mask : {static_cast<const TBitmap*>(nullptr), static_cast<const TBitmap*>(MaskBmp.get())})
        for (int Opacity : {100, 50, 1}) {
          SCOPED_TRACE("mode " + std::to_string(Mode) + (Mask ? " with mask" : " without mask") + " opacity " +
                       std::to_string(Opacity));
          auto Got = std::make_unique<TBitmap>();
          Got->Assign(Start.get());
          // The seed matters for diffusion, the mode that draws. Setting it before both runs makes
          // their sequences comparable.
          Rng::RandSeed = 777;
          BlendRect24(Src.get(), SrcRect, Got.get(), 4, 1, NoClipRect, Opacity, Mask, uint8_t(Mode));
          const uint32_t SeedAfter = Rng::RandSeed;

          auto Want = std::make_unique<TBitmap>();
          Want->Assign(Start.get());
          Rng::RandSeed = 777;
          // Set here for the pixel steps below, so that they do not depend on what the rectangle
          // routine left behind.
          SetBlendMode(uint8_t(Mode));
          for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
              // Destination pixels are shifted by (4, 1), while source and mask pixels are shifted
              // by (5, 2) as in SrcRect.
              TRGB& D = RGBRow(Want.get(), y + 1)[x + 4];
              const TRGB S = RGBRow(Src.get(), y + 2)[x + 5];
              if (!Mask) {
                if (Opacity >= 100) BlendPixel(D, S);
                else BlendPixelPercent(D, S, Opacity);
                continue;
              }
              const TRGB M = RGBRow(Mask, y + 2)[x + 5];
              // Excluded pixels skip the step altogether; in diffusion even a step of weight zero
              // could use up a draw and put the seed out of line.
              if (M.Blue == 255) continue;
              if (Opacity >= 100) BlendPixelMask(D, S, M);
              else BlendPixelMaskPercent(D, S, M, Opacity);
            }
          ASSERT_TRUE(SameBitmaps(*Want, *Got));
          // Equal pictures are not enough: a loop that draws once too often at the end would
          // disturb the next user of the generator, and only the seed shows that.
          EXPECT_EQ(Rng::RandSeed, SeedAfter);
        }
  });
}

// Mixing a result into the destination by a mask byte, over every (destination, result,
// mask) triple; by a percent over every (destination, result, percent) triple; and the
// weight of a mask byte at every opacity.
TEST(BlendData24, MixingIsExactForEveryTriple) {
  // X runs over all pairs of bytes: its low byte is the destination value and its high byte the
  // source value. X = 1000 = 3 * 256 + 232 stands for 232 blended with 3. Green is reversed here
  // and blue in Src, so the channels do not carry the same pair.
  auto D0 = MakeBitmap(65536, 1, [](int X, int) { return RGB(X & 255, 255 - (X & 255), X & 255); });
  auto Src = MakeBitmap(65536, 1, [](int X, int) { return RGB(X >> 8, X >> 8, 255 - (X >> 8)); });
  // The product is formed before the division, which truncates toward zero. From 255 to 0 at 50
  // percent this gives 255 + (-12750 / 100) = 255 - 127 = 128, where rounding down would give 127.
  auto Mix = [](int d, int r, int Weight, int Scale) { return d + (r - d) * Weight / Scale; };
  ForEachLoopFamily([&] {
    auto D = std::make_unique<TBitmap>(65536, 1, TPixelFormat::pf24bit);
    auto Mask = std::make_unique<TBitmap>(65536, 1, TPixelFormat::pf24bit);
    for (int m = 0; m < 256; ++m) {
      D->Assign(D0.get());
      // The whole row gets the same mask byte m, so one blend covers the 65536 pairs for that
      // weight, including m = 255, where the destination must stay as it was.
      for (int x = 0; x < 65536; ++x) RGBRow(Mask.get(), 0)[x] = Grey(m);
      BlendRect24(Src.get(), NoClipRect, D.get(), 0, 0, NoClipRect, 100, Mask.get(), static_cast<uint8_t>(TBlendMode::bmNormal));
      for (int x = 0; x < 65536; ++x) {
        const TRGB A = RGBRow(D0.get(), 0)[x], B = RGBRow(Src.get(), 0)[x];
        const TRGB Want{uint8_t(Mix(A.Blue, B.Blue, 255 - m, 255)), uint8_t(Mix(A.Green, B.Green, 255 - m, 255)),
                        uint8_t(Mix(A.Red, B.Red, 255 - m, 255))};
        ASSERT_EQ(RGBRow(D.get(), 0)[x], Want) << "mask " << m << " at " << x;
      }
    }
    // The percentages 0 and 100 are left out here; the test of the opacity limits covers them.
    for (int p = 1; p < 100; ++p) {
      D->Assign(D0.get());
      BlendRect24(Src.get(), NoClipRect, D.get(), 0, 0, NoClipRect, p, nullptr, static_cast<uint8_t>(TBlendMode::bmNormal));
      for (int x = 0; x < 65536; ++x) {
        const TRGB A = RGBRow(D0.get(), 0)[x], B = RGBRow(Src.get(), 0)[x];
        const TRGB Want{uint8_t(Mix(A.Blue, B.Blue, p, 100)), uint8_t(Mix(A.Green, B.Green, p, 100)),
                        uint8_t(Mix(A.Red, B.Red, p, 100))};
        ASSERT_EQ(RGBRow(D.get(), 0)[x], Want) << "opacity " << p << " at " << x;
      }
    }
    // From 0 toward 255 the result is the weight itself: p (255 - m) div 100.
    auto Black = SolidBitmap(256, 1, clBlack);
    auto White = SolidBitmap(256, 1, clWhite);
    // Pixel m of the ramp carries the mask byte m, so one row shows the weights of all mask bytes.
    // For p = 37 and m = 100 the weight is 37 * 155 / 100 = 57.
    auto Ramp = MakeBitmap(256, 1, [](int X, int) { return RGB(X, X, X); });
    for (int p = 1; p < 100; ++p) {
      D->Assign(Black.get());
      BlendRect24(White.get(), NoClipRect, D.get(), 0, 0, NoClipRect, p, Ramp.get(), static_cast<uint8_t>(TBlendMode::bmNormal));
      for (int m = 0; m < 256; ++m) ASSERT_EQ(RGBRow(D.get(), 0)[m], Grey(p * (255 - m) / 100)) << p << " " << m;
    }
  });
}

// The loops compute the per-channel modes with shortcuts (shifts for the divisions,
// byte-wise passes); over every pair of bytes they must give the plain formulas.
TEST(BlendData24, EveryPairOfBytesMatchesThePlainFormulas) {
  auto Clamp = [](int V) { return V < 0 ? 0 : (V > 255 ? 255 : V); };
  // The reference uses plain int arithmetic, where intermediate results can leave 0..255 without
  // harm, and limits the value at the end. The order of products and divisions matters, since each
  // division truncates.
  auto Plain = [&](TBlendMode Mode, int A, int B) {
    switch (Mode) {
      case TBlendMode::bmMinimum: return std::min(A, B);
      case TBlendMode::bmMaximum: return std::max(A, B);
      case TBlendMode::bmEcran: return 255 - (255 - A) * (255 - B) / 255;
      case TBlendMode::bmDifference: return std::abs(B - A);
      case TBlendMode::bmProduit: return A * B / 255;
      case TBlendMode::bmMixSquare: return std::min(255, A * (A + B) / 255);
      // The divisor B + 1 is at least 1, so B = 0 needs no special case; likewise 256 - B in the
      // next mode is at least 1 for B = 255.
      case TBlendMode::bmDivide: return std::min(255, A * 256 / (B + 1));
      case TBlendMode::bmLighten: return std::min(255, A * 256 / (256 - B));
      case TBlendMode::bmDarken: return std::max(0, 255 - (255 - A) * 256 / (B + 1));
      case TBlendMode::bmSLight: return std::min(255, A * (A + (255 - A) * B / 128) / 255);
      // The branch depends on the base: 200 with 60 gives 255 - 55 * 195 / 127 = 171. The mode
      // after it has the same two formulas but chooses by B, so that pair gives 200 * 60 / 128 =
      // 93.
      case TBlendMode::bmIncrustation: return Clamp(A <= 128 ? A * B / 128 : 255 - (255 - A) * (255 - B) / 127);
      case TBlendMode::bmHLight: return Clamp(B <= 128 ? A * B / 128 : 255 - (255 - A) * (255 - B) / 127);
      case TBlendMode::bmSLight2: {
        // S is the bmEcran result, computed as a step of its own, and its truncation makes this
        // mode differ slightly from bmSLight. For 40 with 127, S = 148 and 40 * (148 + 107) / 255
        // = 40, while bmSLight gives 39.
        const int S = std::max(0, 255 - (255 - A) * (255 - B) / 255);
        return std::min(255, A * (S + B * (255 - A) / 255) / 255);
      }
      case TBlendMode::bmGExtract: return Clamp(A - B + 128);
      case TBlendMode::bmGMerge: return Clamp(A + B - 128);
      case TBlendMode::bmAddition: return std::min(255, A + B);
      // A mode added to the list below needs its own case, because without one it would be
      // compared with the subtraction.
      default: return std::max(0, A - B);  // TBlendMode::bmSubstract
    }
  };
  auto Base = MakeBitmap(256, 256, [](int X, int Y) { return RGB(X, 255 - X, (X + Y) & 255); });
  // Red and green take the base from X and the blend from Y, so each of them meets every pair of
  // bytes. Blue mixes both coordinates, which gives the channels of a pixel different pairs.
  auto Blend = MakeBitmap(256, 256, [](int X, int Y) { return RGB(Y, Y, (3 * Y + X) & 255); });
  const TBlendMode Modes[] = {TBlendMode::bmMinimum, TBlendMode::bmMaximum, TBlendMode::bmEcran, TBlendMode::bmDifference, TBlendMode::bmProduit, TBlendMode::bmMixSquare, TBlendMode::bmDivide,
                       TBlendMode::bmLighten, TBlendMode::bmDarken, TBlendMode::bmSLight, TBlendMode::bmIncrustation, TBlendMode::bmHLight, TBlendMode::bmSLight2, TBlendMode::bmGExtract,
                       TBlendMode::bmGMerge, TBlendMode::bmAddition, TBlendMode::bmSubstract};
  ForEachLoopFamily([&] {
  for (TBlendMode Mode : Modes)
    for (int Opacity : {100, 37}) {
      auto D = MakeBitmap(256, 256, [](int X, int Y) { return RGB(X, 255 - X, (X + Y) & 255); });
      BlendRect24(Blend.get(), NoClipRect, D.get(), 0, 0, NoClipRect, Opacity, nullptr, uint8_t(Mode));
      for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) {
          const TRGB A = RGBRow(Base.get(), y)[x], B = RGBRow(Blend.get(), y)[x];
          TRGB W{uint8_t(Plain(Mode, A.Blue, B.Blue)), uint8_t(Plain(Mode, A.Green, B.Green)),
                 uint8_t(Plain(Mode, A.Red, B.Red))};
          // The formula's result is mixed into the base by the opacity, so at 100 the expected
          // pixel is the result itself and at 37 the rounding of the mix is checked as well.
          TRGB Start = A;
          BlendTRGBPercent(Start, W, Opacity);
          ASSERT_EQ(RGBRow(D.get(), y)[x], Start) << "mode " << int(Mode) << " opacity " << Opacity << " at " << x << "," << y;
        }
    }  });
  // The gamma modes read a table of the pairs: every pair against the single-pixel step.
  ForEachLoopFamily([&] {
    for (TBlendMode Mode : {TBlendMode::bmGLighten, TBlendMode::bmGDarken, TBlendMode::bmGHLight}) {
      auto D = MakeBitmap(256, 256, [](int X, int Y) { return RGB(X, 255 - X, (X + Y) & 255); });
      BlendRect24(Blend.get(), NoClipRect, D.get(), 0, 0, NoClipRect, 100, nullptr, uint8_t(Mode));
      // These modes have no formula in this test, so BlendPixel supplies the expected value and
      // needs the mode set first.
      SetBlendMode(uint8_t(Mode));
      for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) {
          TRGB W = RGBRow(Base.get(), y)[x];
          BlendPixel(W, RGBRow(Blend.get(), y)[x]);
          ASSERT_EQ(RGBRow(D.get(), y)[x], W) << "mode " << int(Mode) << " at " << x << "," << y;
        }
    }
  });
}

// The gamma modes evaluate their power in some loops and read their table in others:
// every pair of bytes, in each channel's role, without and with a mask (every weight,
// including 0 and 255) and at full and half opacity, against the single-pixel steps.
TEST(BlendData24, GammaModesGiveTheTableOnEveryPairInEveryLoop) {
  // Blue: base x, blend y; green: base y, blend x; red: a scrambled pair.
  auto Base = MakeBitmap(256, 256, [](int X, int Y) { return RGB((X * 7 + Y * 3) & 255, Y, X); });
  auto Blend = MakeBitmap(256, 256, [](int X, int Y) { return RGB((Y * 13 + X * 5) & 255, X, Y); });
  auto MaskBmp = MakeBitmap(256, 256, [](int X, int Y) {
    // The factor 5 is odd, so within a row M takes each value from 0 to 255 exactly once; the term
    // Y * 11 shifts the sequence from row to row so that the weights meet other pairs.
    const int M = (X * 5 + Y * 11) & 255;
    return RGB(M, M, M);
  });
  ForEachLoopFamily([&] {
    for (int Mode : {static_cast<int>(TBlendMode::bmGLighten), static_cast<int>(TBlendMode::bmGDarken), static_cast<int>(TBlendMode::bmGHLight)})
      for (const TBitmap* Mask : {static_cast<const TBitmap*>(nullptr), static_cast<const TBitmap*>(MaskBmp.get())})
        for (int Opacity : {100, 50}) {
          SCOPED_TRACE("mode " + std::to_string(Mode) + (Mask ? " with mask" : " without mask") + " opacity " +
                       std::to_string(Opacity));
          auto D = std::make_unique<TBitmap>();
          D->Assign(Base.get());
          BlendRect24(Blend.get(), NoClipRect, D.get(), 0, 0, NoClipRect, Opacity, Mask, uint8_t(Mode));
          SetBlendMode(uint8_t(Mode));
          for (int y = 0; y < 256; ++y)
            for (int x = 0; x < 256; ++x) {
              TRGB W = RGBRow(Base.get(), y)[x];
              const TRGB S = RGBRow(Blend.get(), y)[x];
              if (!Mask) {
                // The percent step also serves for opacity 100, where it must give the full result
                // of the mode.
                BlendPixelPercent(W, S, Opacity);
              } else {
                const TRGB M = RGBRow(Mask, y)[x];
                if (M.Blue != 255) BlendPixelMaskPercent(W, S, M, Opacity);
              }
              ASSERT_EQ(RGBRow(D.get(), y)[x], W) << "at " << x << "," << y;
            }
        }
  });
}

}  // namespace

namespace {

// Byte is a plain function pointer, so only lambdas without captures can be used in the table.
struct DiffusionMaskCase {
  const char* Name;
  uint8_t (*Byte)(int X);  // the mask's first byte at column X
};

}  // namespace

// Diffusion under masks that exclude whole blocks, none, runs that straddle the loops'
// blocks and chunks, and single pixels: the draws land on the same pixels as the
// single-pixel steps and the generator ends at the same seed.
TEST(BlendData24, DiffusionUnderMaskDrawsForTheSamePixels) {
  // The patterns decide which columns draw. In "runs of 40" columns 0 to 39 draw and 40 to 79 do
  // not; in "every third" columns 1, 4, 7 and so on do not, and the others have weight 255 - 17 =
  // 238.
  const DiffusionMaskCase Cases[] = {
      {"all excluded", [](int) { return uint8_t(255); }},
      {"none excluded", [](int) { return uint8_t(0); }},
      {"runs of 40", [](int X) { return uint8_t((X / 40) % 2 ? 255 : 0); }},
      {"every third", [](int X) { return uint8_t(X % 3 == 1 ? 255 : 17); }},
      {"first half", [](int X) { return uint8_t(X < 600 ? 255 : 200); }},
  };
  constexpr int W = 1100;
  auto Src = RandomBytes(W, 2, 21, false);
  auto Start = RandomBytes(W, 2, 22, false);
  for (const auto& C : Cases) {
    auto Mask = MakeBitmap(W, 2, [&C](int X, int Y) {
      // Adding Y shifts the pattern by one column in the second row, so the runs start at another
      // position within the loops' blocks.
      const int M = C.Byte(X + Y);
      // Blue carries the deciding byte. The other two differ from it, for example 250 and 246
      // beside 255, so a loop that reads the wrong byte treats excluded pixels as drawn.
      return RGB(M ^ 5, M ^ 9, M);
    });
    ForEachLoopFamily([&] {
      SCOPED_TRACE(C.Name);
      TBitmap Got;
      Got.Assign(Start.get());
      Rng::RandSeed = 4242;
      BlendRect24(Src.get(), NoClipRect, &Got, 0, 0, NoClipRect, 100, Mask.get(), static_cast<uint8_t>(TBlendMode::bmDiffusion));
      const uint32_t SeedAfter = Rng::RandSeed;
      TBitmap Want;
      Want.Assign(Start.get());
      Rng::RandSeed = 4242;
      SetBlendMode(static_cast<uint8_t>(TBlendMode::bmDiffusion));
      for (int y = 0; y < 2; ++y)
        for (int x = 0; x < W; ++x) {
          const TRGB M = RGBRow(Mask.get(), y)[x];
          // The step, and with it the draw, happens only for pixels not excluded, in row order,
          // which is the order the rectangle loops have to reproduce.
          if (M.Blue != 255) BlendPixelMask(RGBRow(&Want, y)[x], RGBRow(Src.get(), y)[x], M);
        }
      EXPECT_TRUE(SameBitmaps(Want, Got));
      // The same final seed shows that the loops made the same number of draws, even where blocks
      // were skipped as a whole.
      EXPECT_EQ(Rng::RandSeed, SeedAfter);
    });
  }
}
