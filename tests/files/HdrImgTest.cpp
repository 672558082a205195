/*
 * Checks the floating point image, with its sizing, range queries and in-place range corrections,
 * and the tone mapping that brings its values into 0 to 1. Most tests build a one-row image with
 * Row, run an operation over a rectangle and compare the pixels with values worked out by hand.
 * Infinite and not-a-number input gets a test of its own, since plain comparisons and divisions
 * would let it spread.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "files/HdrImg.h"
#include "files/HdrTonMap.h"
#include "platform/Exceptions.h"

namespace {

// The values of a pixel are in the order blue, green, red, alpha, so the third number is red.
THdrImage Row(std::initializer_list<TPixelHdr> Pixels) {
  THdrImage I(static_cast<int>(Pixels.size()), 1);
  int x = 0;
  for (const TPixelHdr& P : Pixels) I.Pixels()[0][x++] = P;
  return I;
}

// Far larger than the images used with it, so the operations have to clip it to the image
// themselves.
const TRect All{-100, -100, 100000, 100000};

}  // namespace

TEST(HdrImage, SetSizeAllocatesZeroPixelsThenFillsWithoutReallocating) {
  THdrImage I;
  int Resized = 0;
  I.OnResized = [&](THdrImage*) { ++Resized; };
  I.SetSize(2, 2);
  EXPECT_EQ(Resized, 1);
  for (const auto& R : I.Pixels())
    for (const auto& P : R) EXPECT_EQ(P, (TPixelHdr{0, 0, 0, 0}));
  // Comparing the address of the row's data shows that a second SetSize to the same size fills the
  // pixels in place. The resize callback must not run again either.
  const TPixelHdr* Before = I.Pixels()[0].data();
  I.SetSize(2, 2, {0.5f, 0.5f, 0.5f, 1});
  EXPECT_EQ(Resized, 1);
  EXPECT_EQ(I.Pixels()[0].data(), Before);
  EXPECT_EQ(I.Pixels()[1][1], (TPixelHdr{0.5f, 0.5f, 0.5f, 1}));
  EXPECT_TRUE(I.AlphaUsed() == false);
}

TEST(HdrImage, WidthZeroEmptiesAndSizesAbove65535AreRefused) {
  THdrImage I(10, 10);
  int Resized = 0;
  I.OnResized = [&](THdrImage*) { ++Resized; };
  // A width of 0 also sets the height to 0, so no image is left with rows but no columns.
  I.SetWidth(0);
  EXPECT_TRUE(I.Empty());
  EXPECT_EQ(I.Height(), 0);
  EXPECT_EQ(Resized, 1);
  // 65535 is the largest size accepted, so 65536 is the first one refused. The refused calls must
  // leave the image empty as it was.
  for (auto Bad : {65536, 100000, -1}) {
    EXPECT_THROW(I.SetSize(Bad, 1), EInvalidGraphic) << Bad;
    EXPECT_THROW(I.SetWidth(Bad), EInvalidGraphic) << Bad;
    EXPECT_THROW(THdrImage(1, Bad), EInvalidGraphic) << Bad;
  }
  EXPECT_TRUE(I.Empty());
}

TEST(HdrImage, RangeQueriesAndAlphaFlags) {
  THdrImage One = Row({{0.25f, 0.5f, 0.75f, 1}});
  float Min = 0, Max = 0;
  One.GetRange(Min, Max, All);
  EXPECT_FLOAT_EQ(Min, 0.25f);
  // The alpha of 1 is not part of the range, or the maximum would be 1 here.
  EXPECT_FLOAT_EQ(Max, 0.75f);
  THdrImage Up = Row({{0.1f, 0.2f, 0.3f, 1}, {0.4f, 0.5f, 0.6f, 1}});
  Up.GetRange(Min, Max, All);
  EXPECT_FLOAT_EQ(Min, 0.1f);
  EXPECT_FLOAT_EQ(Max, 0.6f);
  float B0 = 0, B1 = 0, G0 = 0, G1 = 0, R0 = 0, R1 = 0;
  Up.GetRangeRgb(B0, B1, G0, G1, R0, R1, All);
  EXPECT_FLOAT_EQ(G0, 0.2f);
  EXPECT_FLOAT_EQ(R1, 0.6f);
  // An empty intersection leaves the values alone.
  Min = 7;
  Up.GetRange(Min, Max, Rect(5, 5, 9, 9));
  EXPECT_EQ(Min, 7);
  THdrImage Fresh(3, 3);
  // New pixels have alpha 0, which counts as alpha in use. ResetAlpha makes them opaque.
  EXPECT_TRUE(Fresh.AlphaUsed());
  Fresh.ResetAlpha();
  EXPECT_FALSE(Fresh.AlphaUsed());
  EXPECT_FALSE(Fresh.OutOfRange());
  EXPECT_TRUE(Row({{0, 1.5f, 0, 1}}).OutOfRange());
  // 3 x 3 pixels of four 4-byte floats: 9 x 16 = 144.
  EXPECT_EQ(Fresh.MemSize(), 144);
}

// In the stretched case the range is 2 to 6, so each colour becomes (v - 2) / 4: 3 turns into
// 0.25, while the alpha of 0.2 is kept. A uniform image has no spread to divide by and stays as it
// is.
TEST(HdrImage, AutoRangeStretchesButLeavesUniformAndUnitRangesAlone) {
  struct TCase {
    std::vector<TPixelHdr> In;
    std::vector<TPixelHdr> Out;
  } Cases[] = {
      {{{0, 0.5f, 1, 1}, {0.25f, 0.75f, 0, 0.5f}}, {{0, 0.5f, 1, 1}, {0.25f, 0.75f, 0, 0.5f}}},      // already 0..1
      {{{2, 4, 6, 1}, {3, 3, 3, 0.2f}}, {{0, 0.5f, 1, 1}, {0.25f, 0.25f, 0.25f, 0.2f}}},              // stretched
      {{{0.3f, 0.3f, 0.3f, 1}, {0.3f, 0.3f, 0.3f, 1}}, {{0.3f, 0.3f, 0.3f, 1}, {0.3f, 0.3f, 0.3f, 1}}},  // uniform
  };
  for (const TCase& C : Cases) {
    THdrImage I(static_cast<int>(C.In.size()), 1);
    for (size_t i = 0; i < C.In.size(); ++i) I.Pixels()[0][i] = C.In[i];
    I.AutoRange(All);
    for (size_t i = 0; i < C.In.size(); ++i) {
      EXPECT_FLOAT_EQ(I.Pixels()[0][i].Blue, C.Out[i].Blue);
      EXPECT_FLOAT_EQ(I.Pixels()[0][i].Green, C.Out[i].Green);
      EXPECT_FLOAT_EQ(I.Pixels()[0][i].Red, C.Out[i].Red);
      EXPECT_FLOAT_EQ(I.Pixels()[0][i].Alpha, C.Out[i].Alpha);
    }
  }
}

TEST(HdrImage, OffsetClampAssignAndSwap) {
  THdrImage I = Row({{-0.5f, 0.5f, 2, 1}, {0.1f, 0.2f, 0.3f, 0.4f}});
  // The lowest value is -0.5, so 0.5 is added to every colour: red goes from 2 to 2.5, and the
  // second pixel's blue from 0.1 to 0.6.
  I.AutoOffset(All);
  EXPECT_FLOAT_EQ(I.Pixels()[0][0].Blue, 0);
  EXPECT_FLOAT_EQ(I.Pixels()[0][0].Red, 2.5f);
  // The right and bottom edges are exclusive, so this covers the first pixel only.
  I.AutoClamp(Rect(0, 0, 1, 1));
  EXPECT_FLOAT_EQ(I.Pixels()[0][0].Red, 1);
  EXPECT_FLOAT_EQ(I.Pixels()[0][1].Blue, 0.6f);  // outside the rectangle
  I.FillWith({1, 2, 3, 4}, Rect(1, 0, 5, 5));
  EXPECT_EQ(I.Pixels()[0][1], (TPixelHdr{1, 2, 3, 4}));
  THdrImage Copy;
  Copy.Assign(&I);
  EXPECT_EQ(Copy.Pixels(), I.Pixels());
  THdrImage Other(5, 5);
  int Resized = 0, OtherResized = 0;
  Copy.OnResized = [&](THdrImage*) { ++Resized; };
  Other.OnResized = [&](THdrImage*) { ++OtherResized; };
  Copy.SwapWith(&Other);
  EXPECT_EQ(Copy.Width(), 5);
  EXPECT_EQ(Other.Width(), 2);
  EXPECT_EQ(Resized, 1);
  // Only the image whose SwapWith is called reports the change, although the other one has a new
  // size too.
  EXPECT_EQ(OtherResized, 0);
}

TEST(HdrImage, NonFiniteValuesAreTamed) {
  const float Inf = std::numeric_limits<float>::infinity(), NaN = std::numeric_limits<float>::quiet_NaN();
  THdrImage I = Row({{NaN, Inf, -Inf, 1}, {0.5f, 0.25f, 0.75f, 1}});
  float Min = 0, Max = 0;
  I.GetRange(Min, Max, All);
  // Infinities are reported as the range, while the NaN is passed over.
  EXPECT_EQ(Min, -Inf);
  EXPECT_EQ(Max, Inf);
  I.AutoRange(All);  // no finite spread: unchanged
  EXPECT_FLOAT_EQ(I.Pixels()[0][1].Blue, 0.5f);
  I.AutoClamp(All);
  // Clamping turns NaN and minus infinity into 0 and plus infinity into 1.
  EXPECT_EQ(I.Pixels()[0][0], (TPixelHdr{0, 1, 0, 1}));
  THdrImage Spread = Row({{NaN, 2, 4, 1}, {3, 3, 3, 1}});
  Spread.AutoRange(All);
  // The NaN does not take part in the range 2 to 4 and comes out as 0. The 3 next to it becomes
  // 0.5.
  EXPECT_EQ(Spread.Pixels()[0][0], (TPixelHdr{0, 0, 1, 1}));
  EXPECT_FLOAT_EQ(Spread.Pixels()[0][1].Blue, 0.5f);
  for (uint8_t Op : {0, 1, 2, 3})
    for (bool Lum : {false, true}) {
      THdrImage T = Row({{NaN, Inf, 0.5f, 1}, {0.2f, Inf, NaN, 1}});
      ToneMapHdr(&T, Op, Lum, 0, All);
      for (const TPixelHdr& P : T.Pixels()[0])
        for (float V : {P.Blue, P.Green, P.Red}) {
          EXPECT_FALSE(std::isnan(V)) << int(Op) << Lum;
          EXPECT_GE(V, 0) << int(Op) << Lum;
          EXPECT_LE(V, 1) << int(Op) << Lum;
        }
    }
}

TEST(HdrToneMap, OperatorsAndExposure) {
  struct TCase {
    uint8_t Op;
    double X;
    double Expected;
  } Cases[] = {
      {0, 0.5, 0.5},
      {0, 3, 1},
      {9, 3, 1},  // unknown operators clip
      {1, 0.25, std::exp(double(0.4545f) * std::log(0.25))},
      {1, 5, 1},
      {2, 0, 0},
      {2, 1, std::exp(double(0.4545f) * std::log(1 / (double(0.53f) + 1)))},
      {3, 0.004, 0},
      {3, 1, [] {
         const double a = (1 - 0.004) * double(1.3f);
         return a * (6.2 * a + 0.5) / (a * (6.2 * a + 1.7) + 0.06);
       }()},
  };
  for (const TCase& C : Cases) EXPECT_FLOAT_EQ(ToneMapValue(C.Op, C.X), static_cast<float>(C.Expected)) << int(C.Op);
  // For huge input the curve levels out near 1. The small allowance is for rounding.
  EXPECT_LT(ToneMapValue(3, 1e6), 1.0f + 1e-6f);
  EXPECT_GT(ToneMapValue(3, 1e6), 0.99f);
  // Each step multiplies by the square root of 2, so 2 steps double the value and -1 divides it by
  // 1.414.
  EXPECT_DOUBLE_EQ(ExposureFactor(2), 2.0);
  EXPECT_DOUBLE_EQ(ExposureFactor(-1), 1 / std::sqrt(2.0));
  EXPECT_DOUBLE_EQ(ExposureFactor(0), 1.0);
}

TEST(HdrToneMap, ShiftsNegativesAndMapsByLuminance) {
  THdrImage I = Row({{-0.2f, 0.3f, 0.8f, 0.5f}, {0, 0, 0, 1}});
  ToneMapHdr(&I, 0, false, 2, All);
  // -0.2 is shifted to 0, then doubled by the exposure and clipped.
  EXPECT_FLOAT_EQ(I.Pixels()[0][0].Blue, 0);
  // Shifting adds 0.2 to every colour, so green is 0.3 + 0.2 = 0.5, and an exposure of 2 doubles
  // it to 1. Alpha is left out of both steps.
  EXPECT_FLOAT_EQ(I.Pixels()[0][0].Green, 1);
  EXPECT_FLOAT_EQ(I.Pixels()[0][0].Alpha, 0.5f);
  THdrImage L = Row({{0.2f, 0.4f, 0.6f, 1}, {0, 0, 0, 1}});
  ToneMapHdr(&L, 1, true, 0, All);
  const double Lum = static_cast<float>((0.2f + 0.4 + 0.6f) / 3);
  // Luminance is the plain mean of the three colours. All of them are multiplied by this one
  // factor, which keeps their proportions until one is cut at 1.
  const double S = ToneMapValue(1, Lum) / Lum;
  EXPECT_FLOAT_EQ(L.Pixels()[0][0].Red, static_cast<float>(std::min(0.6f * S, 1.0)));
  // A black pixel has luminance 0, so the factor can't be formed by division and the pixel must
  // stay black.
  EXPECT_EQ(L.Pixels()[0][1], (TPixelHdr{0, 0, 0, 1}));
}

TEST(HdrToneMap, FloatToByteRoundsHalvesToEven) {
  const struct {
    double X;
    // 0.5 x 255 = 127.5 goes to the even neighbour 128. Values outside 0 to 1 are cut to 0 or 255,
    // and NaN gives 0.
    int B;
  } Cases[] = {{0.5, 128}, {-3, 0}, {7, 255}, {1, 255}, {0.001, 0}, {std::nan(""), 0}};
  for (const auto& C : Cases) EXPECT_EQ(FloatToByte(C.X), C.B) << C.X;
  EXPECT_EQ(PowerHdr(0, 2), 0);
  EXPECT_EQ(PowerHdr(3, 1), 3);
  TRect R = Rect(-5, -5, 2, 2);
  THdrImage I(4, 4);
  // The rectangle is cut in place to the 4 x 4 image. The result tells whether there is anything
  // to work on, and a null image gives false.
  EXPECT_TRUE(ClipRectToHdr(R, &I));
  EXPECT_EQ(R, Rect(0, 0, 2, 2));
  EXPECT_FALSE(ClipRectToHdr(R, nullptr));
}
