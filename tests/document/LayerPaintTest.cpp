/*
 * Checks the functions that paint, adjust, merge, tile and shadow layers, by running them on tiny
 * bitmaps and comparing the resulting pixels. Expected values come either from tables of
 * hand-computed greys or from a second bitmap put through the simpler filters that the layer
 * function should be equivalent to. One table of paint cases feeds both the unscaled and the
 * zoomed drawing test, so the two paths must agree on mask, transparent colour, opacity and mode.
 * Masks are read inversely to alpha: 0 is opaque and 255 is transparent. The noise tests share the
 * global random seed and set it themselves before drawing from it.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "document/LayerPaint.h"
#include "pixel/BlendData24.h"
#include "pixel/Filtres24.h"
#include "pixel/MatrixConst.h"
#include "pixel/RectUtils.h"
#include "platform/Arith.h"
#include "support/BitmapTest.h"

using gwtest::GreyBitmap;
using gwtest::PixelAt;
using gwtest::SameBitmaps;
using gwtest::SolidBitmap;

namespace {

// Reads only the red channel, which is enough because the bitmaps it is used on hold equal
// channels. A coloured result would need PixelAt instead.
int Grey(const TBitmap& B, int X, int Y) { return GetRValue(PixelAt(B, X, Y)); }

// One row of the table that both drawing tests run. Layer needs exactly two values because the
// tests look at two painted cells, and a non-empty Mask must have the same length.
struct PaintCase {
  const char* Name;
  std::vector<int> Layer;  // grey values of a 2 x 1 layer
  std::vector<int> Mask;   // empty: no mask
  int Key;                 // transparent grey, -1: none
  int Opacity;
  int Mode;
  int Out0, Out1;  // target greys (the target starts at 100)
};

// A target grey of 100 moves toward the source by opacity times mask cover, with fractions mostly
// lost. In MaskOpacity60 the mask value 128 leaves 127/255 of 60 percent, about 29.9, so 100
// becomes 129. In ProductMaskOpacity the product 78 is applied at 60 percent: 100 - 0.6 x 22 =
// 86.8, stored as 87. Screen gives 255 - 155 x 55 / 255, stored as 222, and a source of 0 leaves
// 100.
const PaintCase PaintCases[] = {
    {"Copy", {200, 0}, {}, -1, 100, 0, 200, 0},
    {"Half", {200, 0}, {}, -1, 50, 0, 150, 50},
    {"Mask", {200, 200}, {0, 255}, -1, 100, 0, 200, 100},
    {"MaskOpacity60", {200, 200}, {0, 128}, -1, 60, 0, 160, 129},
    {"TransparentColour", {255, 200}, {}, 255, 50, 0, 100, 150},
    // The mask wins over the transparent colour.
    {"MaskBeforeKey", {255, 200}, {0, 0}, 255, 100, 0, 255, 200},
    // Any other mode blends, even at full opacity: product 100 x 200 / 255.
    {"Product", {200, 255}, {}, -1, 100, static_cast<int>(TBlendMode::bmProduit), 78, 100},
    {"ProductMaskOpacity", {200, 200}, {0, 255}, -1, 60, static_cast<int>(TBlendMode::bmProduit), 87, 100},
    {"Screen", {200, 0}, {}, -1, 100, static_cast<int>(TBlendMode::bmEcran), 222, 100},
};

// Builds the one-row layer bitmap and hands ownership to the caller. Transparency is switched on
// only for a key of 0 or more, so that -1 leaves a bitmap without a transparent colour, while
// black (0) remains usable as a key.
std::unique_ptr<TBitmap> Layer(const PaintCase& C) {
  auto L = GreyBitmap({C.Layer});
  if (C.Key >= 0) {
    L->Transparent = true;
    L->SetTransparentColor(RGB(C.Key, C.Key, C.Key));
  }
  return L;
}

class LayerPaintScale1 : public ::testing::TestWithParam<PaintCase> {};

TEST_P(LayerPaintScale1, DrawBitmapBlend) {
  const PaintCase& C = GetParam();
  auto L = Layer(C);
  // A null mask and an all-zero mask are different inputs: MaskBeforeKey has a mask of zeros that
  // overrides the transparent colour, whereas TransparentColour has none and its key takes effect.
  auto M = C.Mask.empty() ? nullptr : GreyBitmap({C.Mask});
  auto Dest = SolidBitmap(4, 1, RGB(100, 100, 100));
  // The two layer pixels land on columns 1 and 2 of a target four wide. Columns 0 and 3 must keep
  // 100, which catches a drawing that starts too early or runs too far.
  DrawBitmapBlend(L.get(), Dest.get(), 1, 0, NoClipRect, C.Opacity, M.get(), C.Mode);
  EXPECT_EQ(Grey(*Dest, 0, 0), 100);
  EXPECT_EQ(Grey(*Dest, 1, 0), C.Out0);
  EXPECT_EQ(Grey(*Dest, 2, 0), C.Out1);
  EXPECT_EQ(Grey(*Dest, 3, 0), 100);
}

// Zoomed by 2 the same values cover 2 x 2 cells.
TEST_P(LayerPaintScale1, StretchDrawBlendAtZoom2) {
  const PaintCase& C = GetParam();
  auto L = Layer(C);
  auto M = C.Mask.empty() ? nullptr : GreyBitmap({C.Mask});
  auto Dest = SolidBitmap(5, 3, RGB(100, 100, 100));
  // Right and bottom are exclusive, so {1, 1, 5, 3} is 4 x 2 pixels: twice the 2 x 1 layer in both
  // directions.
  StretchDrawBlend(L.get(), Dest.get(), {1, 1, 5, 3}, NoClipRect, C.Opacity, M.get(), C.Mode);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x) {
      // Row 0 and column 0 lie outside the destination rectangle. Columns 1 and 2 repeat the first
      // layer pixel and columns 3 and 4 the second, with no mixing at the boundary.
      const int Expected = (y == 0 || x == 0) ? 100 : (x <= 2 ? C.Out0 : C.Out1);
      EXPECT_EQ(Grey(*Dest, x, y), Expected) << x << "," << y;
    }
}

// The case name becomes part of the test name, and googletest accepts only unique names of
// letters, digits and underscores there. Keep spaces and punctuation out of the Name field.
INSTANTIATE_TEST_SUITE_P(Table, LayerPaintScale1, ::testing::ValuesIn(PaintCases),
                         [](const auto& Info) { return std::string(Info.param.Name); });

TEST(LayerPaint, ClipLimitsTheDrawing) {
  auto L = SolidBitmap(4, 1, clRed);
  auto Dest = SolidBitmap(4, 1, clBlack);
  // The clip's right edge is exclusive: {1, 0, 3, 1} lets columns 1 and 2 through and keeps 0 and
  // 3 black.
  DrawBitmapBlend(L.get(), Dest.get(), 0, 0, {1, 0, 3, 1}, 100, nullptr, 0);
  EXPECT_EQ(PixelAt(*Dest, 0, 0), clBlack);
  EXPECT_EQ(PixelAt(*Dest, 1, 0), clRed);
  EXPECT_EQ(PixelAt(*Dest, 2, 0), clRed);
  EXPECT_EQ(PixelAt(*Dest, 3, 0), clBlack);
  // The plain copy ignores opacity, mask and transparency.
  auto Key = SolidBitmap(2, 1, clWhite);
  Key->Transparent = true;
  Key->SetTransparentColor(clWhite);
  // The white source is entirely its own transparent colour. Column 3 was still black after the
  // clipped drawing, so finding it white proves that the key was not honoured.
  DrawBitmapOpacity(Key.get(), Dest.get(), 2, 0, NoClipRect);
  EXPECT_EQ(PixelAt(*Dest, 3, 0), clWhite);
}

TEST(LayerPaint, AdjustmentLayerScalesItsSettings) {
  struct Case {
    TAdjustLayerInfos Infos;
    int Amount;
    int Brightness;  // expected scaled steps
    double Gamma;
  } Cases[] = {
      {{30, 0, 0, 0, 0, 0, 1.4}, 50, 15, 1.2},
      {{-15, 0, 0, 0, 0, 0, 1.0}, 50, -7, 1.0},
      {{0, 0, 0, 0, 0, 0, 0.5}, 100, 0, 0.5},
  };
  // Settings scale by Amount percent: 30 at 50 gives 15, and -15 at 50 gives -7 because -7.5 is
  // cut toward zero. Gamma scales by its distance from the neutral 1.0, so 1.4 at 50 becomes 1.2.
  // The first case uses both and therefore also fixes their order, brightness before gamma.
  for (const Case& C : Cases) {
    auto Dest = gwtest::TestPicture(6, 4);
    auto Expected = gwtest::TestPicture(6, 4);
    if (C.Brightness) Brightness(Expected.get(), C.Brightness, NoClipRect);
    if (C.Gamma != 1.0) Gamma(Expected.get(), C.Gamma, NoClipRect);
    ApplyAdjustLayer(Dest.get(), C.Infos, C.Amount, NoClipRect);
    EXPECT_TRUE(SameBitmaps(*Expected, *Dest)) << C.Infos.Luminosity;
  }
  // Contrast, saturation and hue, in this order, each at its scaled value.
  TAdjustLayerInfos All{0, 99, 40, 99, -60, 90, 1.0};
  // Half of 40, -60 and 90 gives the 20, -30 and 45 below. The two settings of 99 have no
  // counterpart in the expected picture, so they must not affect the result. The order matters
  // because each filter rounds and clamps what the previous one produced.
  auto Dest = gwtest::TestPicture(6, 4);
  auto Expected = gwtest::TestPicture(6, 4);
  Contrast(Expected.get(), 20, NoClipRect);
  Saturation(Expected.get(), -30, NoClipRect);
  HueShift(Expected.get(), 45, NoClipRect);
  // The clip reaches past all four edges of the 6 x 4 target, so it has to be cut to the bitmap
  // and still cover it whole.
  ApplyAdjustLayer(Dest.get(), All, 50, {-5, -5, 100, 100});
  EXPECT_TRUE(SameBitmaps(*Expected, *Dest));
  // Outside the target nothing happens.
  auto Still = gwtest::TestPicture(6, 4);
  ApplyAdjustLayer(Still.get(), All, 50, {10, 10, 20, 20});
  EXPECT_TRUE(SameBitmaps(*gwtest::TestPicture(6, 4), *Still));
}

TEST(LayerPaint, ColourLayers) {
  struct Case {
    bool Invert;
    int Mode;
    int Expected;
  } Cases[] = {{false, 0, 50}, {true, 0, 150}, {false, static_cast<int>(TBlendMode::bmAddition), 130}, {true, static_cast<int>(TBlendMode::bmAddition), 70}};
  for (const Case& C : Cases) {
    auto Dest = SolidBitmap(2, 2, RGB(100, 100, 100));
    // Toward (or away from) black by 50; addition of 60 at 50 moves halfway to 160.
    const TColor Color = C.Mode == 0 ? clBlack : RGB(60, 60, 60);
    // Invert applies the same step in the opposite direction. Black at 50 takes 100 to 50, or to
    // 150 when inverted; the addition step of 30 gives 130, or 70 when inverted.
    ApplyColorLayer(Dest.get(), Color, 50, C.Invert, NoClipRect, C.Mode);
    EXPECT_EQ(Grey(*Dest, 1, 1), C.Expected) << C.Invert << " " << C.Mode;
  }
  auto Dest = gwtest::TestPicture(3, 3);
  auto Expected = gwtest::TestPicture(3, 3);
  GrayScale(Expected.get(), NoClipRect);
  ApplyGrayOverlay(Dest.get(), NoClipRect);
  EXPECT_TRUE(SameBitmaps(*Expected, *Dest));
}

TEST(LayerPaint, MergeIntoATransparentTarget) {
  auto Src = SolidBitmap(2, 1, RGB(200, 200, 200));
  auto Dest = SolidBitmap(2, 1, clBlack);
  auto DestMask = GreyBitmap({{255, 255}});
  // Drawn at column 1, the two-pixel source overlaps the target in one pixel only. Column 0 must
  // keep both its black and its mask value of 255, while column 1 changes colour and mask
  // together.
  MergeLayerBitmap(Src.get(), nullptr, 0, Dest.get(), DestMask.get(), 1, 0, NoClipRect, 100);
  // A transparent target pixel simply takes the drawn colour and becomes opaque.
  EXPECT_EQ(Grey(*Dest, 0, 0), 0);
  EXPECT_EQ(Grey(*Dest, 1, 0), 200);
  EXPECT_EQ(Grey(*DestMask, 0, 0), 255);
  EXPECT_EQ(Grey(*DestMask, 1, 0), 0);
  auto CDest = SolidBitmap(1, 1, clBlack);
  auto CMask = GreyBitmap({{255}});
  MergeColorLayer(clRed, 0, CDest.get(), CMask.get(), false, NoClipRect, 100);
  EXPECT_EQ(PixelAt(*CDest, 0, 0), clRed);
  EXPECT_EQ(Grey(*CMask, 0, 0), 0);
}

TEST(LayerPaint, TilePatternRepeatsFromTheOrigin) {
  auto P = gwtest::BitmapFromPattern({"#."});
  auto Dest = SolidBitmap(5, 1, clRed);
  // The pattern also extends to the left of its origin at column 1. Column 0 is one step before it
  // and so takes the last pattern column, the '.', rather than staying red.
  TilePattern(P.get(), Dest.get(), 1, 0, {0, 0, 5, 1}, 100);
  auto Expected = gwtest::BitmapFromPattern({".#.#."});
  EXPECT_TRUE(SameBitmaps(*Expected, *Dest));
}

// ---------------------------------------------------------------------------
// Shadows

TEST(LayerShadow, ShadowRectGrowsThenMoves) {
  TLayerShadowInfos I;
  I.Blur = 3;
  I.DX = 7;
  I.DY = -2;
  // Blur widens the rectangle on all sides before the offset shifts it: left 10 - 3 + 7 = 14, top
  // 10 - 3 - 2 = 5, right 20 + 3 + 7 = 30, bottom 30 + 3 - 2 = 31.
  EXPECT_EQ(ShadowRect({10, 10, 20, 30}, I), (TRect{14, 5, 30, 31}));
}

TEST(LayerShadow, NoiseLeavesTransparentPixelsAndStaysInRange) {
  FreezeRandomize(true);
  Rng::RandSeed = 1234;
  auto M = GreyBitmap({{255, 0, 100, 250}, {255, 128, 128, 5}});
  auto Before = GreyBitmap({{255, 0, 100, 250}, {255, 128, 128, 5}});
  // An amount of 133 may move a value by at most 66 either way, half of it rounded down. For 100
  // that allows 34 to 166, and for 250 it allows 184 to 255 after clamping.
  AddMaskNoise(M.get(), 133, NoClipRect);
  bool Changed = false;
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 4; ++x) {
      const int b = Grey(*Before, x, y), v = Grey(*M, x, y);
      if (b == 255) {
        EXPECT_EQ(v, 255);
        continue;
      }
      EXPECT_GE(v, std::max(0, b - 66));
      EXPECT_LE(v, std::min(255, b + 66));
      // Noise must change the three channels alike, or the mask would stop being grey.
      EXPECT_EQ(PixelAt(*M, x, y), RGB(v, v, v));
      Changed |= v != b;
    }
  // The range checks above would also pass if nothing were done, so at least one pixel has to
  // differ.
  EXPECT_TRUE(Changed);
  auto Same = GreyBitmap({{0, 100}});
  AddMaskNoise(Same.get(), 0, NoClipRect);
  EXPECT_TRUE(SameBitmaps(*GreyBitmap({{0, 100}}), *Same));
}

TEST(LayerShadow, DiffuseIsBlurThenNoiseAndNothingAtRadiusZero) {
  const std::vector<std::vector<int>> Rows = {{0, 0, 255, 255}, {0, 0, 255, 255}, {255, 255, 255, 255}};
  auto M = GreyBitmap(Rows);
  DiffuseMask(M.get(), 0, NoClipRect);
  EXPECT_TRUE(SameBitmaps(*GreyBitmap(Rows), *M));
  FreezeRandomize(true);
  Rng::RandSeed = 99;
  DiffuseMask(M.get(), 1, NoClipRect);
  auto Expected = GreyBitmap(Rows);
  ApplyMatrix3x3(Expected.get(), MatrixSmooth, 100, NoClipRect);
  // The seed is set back so that the reference draws the same random numbers as DiffuseMask did.
  // The exact comparison holds only while DiffuseMask smooths first and then adds noise in the
  // same pixel order.
  Rng::RandSeed = 99;
  AddMaskNoise(Expected.get(), 133, NoClipRect);
  EXPECT_TRUE(SameBitmaps(*Expected, *M));
  // Radius 1 of the plain blur is the 2 x 2 mean.
  auto B = GreyBitmap(Rows);
  BlurMask(B.get(), 1, NoClipRect);
  // Pixel (1, 0) averages columns 1 and 2 over rows 0 and 1: (0 + 255 + 0 + 255) / 4 = 127.5, cut
  // to 127. The window of (0, 0) holds only zeros.
  EXPECT_EQ(Grey(*B, 1, 0), 127);
  EXPECT_EQ(Grey(*B, 0, 0), 0);
}

TEST(LayerShadow, MakeShadowMaskKnocksOutTheLayer) {
  struct Case {
    int DX, DY;
    int Expected;  // the single pixel of a 1 x 1 layer's shadow mask without blur
  } Cases[] = {{0, 0, 255}, {1, 0, 0}, {0, -1, 0}};
  // With no offset the layer hides its own shadow completely, leaving 255. A shift of one pixel in
  // either direction moves the 1 x 1 shadow clear of the layer, so it stays fully dark at 0.
  for (const Case& C : Cases) {
    TLayerShadowInfos I;
    I.Blur = 0;
    I.DX = C.DX;
    I.DY = C.DY;
    auto Src = GreyBitmap({{0}});
    TBitmap Dest;
    MakeShadowMask(Src.get(), &Dest, 1, 1, I);
    ASSERT_EQ(Dest.Width(), 1);
    EXPECT_EQ(Grey(Dest, 0, 0), C.Expected) << C.DX << "," << C.DY;
  }
  TLayerShadowInfos I;
  I.Blur = 2;
  I.DX = 2;
  I.DY = 0;
  TBitmap Dest;
  // The mask grows by the blur on both sides, 2 + 2 x 2 = 6. Its top-left corner sits at (0 - 2 +
  // 2, 0 - 2 + 0) = (0, -2) in layer coordinates, so the layer occupies columns 0 and 1 of rows 2
  // and 3, which are the pixels tested for white.
  MakeShadowMask(GreyBitmap({{0, 0}, {0, 0}}).get(), &Dest, 2, 2, I);
  EXPECT_EQ(Dest.Width(), 6);
  EXPECT_EQ(Dest.Height(), 6);
  // Under the layer itself (two to the left of the shadow) everything is white again.
  EXPECT_EQ(Grey(Dest, 0, 2), 255);
  EXPECT_EQ(Grey(Dest, 1, 3), 255);
  EXPECT_LT(Grey(Dest, 3, 2), 255);
}

TEST(LayerShadow, PaintShadowFadesUnderOpaqueLayerPixels) {
  struct Case {
    int LayerMask;  // -1: no layer mask
    int Out1;
  } Cases[] = {{255, 194}, {0, 255}, {-1, 255}, {128, 225}};
  for (const Case& C : Cases) {
    auto Dest = SolidBitmap(3, 1, clWhite);
    auto Shadow = GreyBitmap({{0, 128}});
    auto Mask = C.LayerMask < 0 ? nullptr : GreyBitmap({{C.LayerMask}});
    // The layer covers only column 1 and the shadow columns 0 and 1. In column 1, shadow value 128
    // at opacity 50 gives 127 x 50 / 255 = 24 percent, and white drops by 61 to 194. A layer mask
    // of 128 halves that to 12 percent, giving 225. An opaque layer, or one without a mask, lets
    // no shadow through.
    PaintShadow(Mask.get(), Shadow.get(), Dest.get(), {1, 0, 2, 1}, {0, 0, 2, 1}, NoClipRect, clBlack, 50);
    EXPECT_EQ(Grey(*Dest, 0, 0), 128) << C.LayerMask;
    EXPECT_EQ(Grey(*Dest, 1, 0), C.Out1) << C.LayerMask;
    EXPECT_EQ(Grey(*Dest, 2, 0), 255) << C.LayerMask;
  }
}

// Draws the shadow of an opaque Size x Size layer at (0, 0); the target shows the layer's
// area at Dest pixels.
std::unique_ptr<TBitmap> ShadowAt(int Size, int DestSize, const TLayerShadowInfos& I, int Opacity = 100) {
  auto Mask = SolidBitmap(Size, Size, clBlack);
  auto Dest = SolidBitmap(40, 40, clWhite);
  const TRect LayerRect{0, 0, Size, Size};
  const TRect LayerDest{0, 0, DestSize, DestSize};
  const TRect SR = ShadowRect(LayerRect, I);
  const double Z = double(DestSize) / Size;
  // Trunc may leave this rectangle a little off from one computed at the target size. Size 20
  // drawn at 10 with offset and blur 7 gives {0, 0, 17, 17}, while the direct drawing with 3 and 3
  // uses {0, 0, 16, 16}; the reduced test still demands equal pictures.
  const TRect SRD{Trunc(SR.Left * Z), Trunc(SR.Top * Z), Trunc(SR.Right * Z), Trunc(SR.Bottom * Z)};
  DrawLayerShadow(Mask.get(), Dest.get(), LayerRect, LayerDest, SR, SRD, SR, SRD, Opacity, I);
  return Dest;
}

TEST(LayerShadow, ReducedShadowIsBuiltAtTheDrawingScale) {
  struct Case {
    int Size, DestSize;
    int DX, Blur;
    int ScaledDX, ScaledBlur;
  } Cases[] = {{20, 10, 7, 7, 3, 3}, {40, 10, 4, 2, 1, 1}, {40, 10, 8, 4, 2, 1}, {40, 10, 0, 0, 0, 0}};
  // Offset and blur shrink with the drawing and are cut: 7 at one half becomes 3. A blur that is
  // not zero never falls below 1, so 2 at a quarter, which is 0.5, still blurs by 1, while 0 stays
  // 0.
  for (const Case& C : Cases) {
    TLayerShadowInfos I;
    I.DrawShadow = true;
    I.DX = I.DY = C.DX;
    I.Blur = C.Blur;
    I.Style = TLayerShadowStyle::lstBlur;
    TLayerShadowInfos S = I;
    S.DX = S.DY = C.ScaledDX;
    S.Blur = C.ScaledBlur;
    auto Reduced = ShadowAt(C.Size, C.DestSize, I);
    auto Direct = ShadowAt(C.DestSize, C.DestSize, S);
    EXPECT_TRUE(SameBitmaps(*Direct, *Reduced)) << C.Size << " " << C.DX << " " << C.Blur;
  }
}

TEST(LayerShadow, ShadowShowsBesideTheLayerOnly) {
  TLayerShadowInfos I;
  I.DX = 4;
  I.DY = 4;
  I.Blur = 0;
  I.Opacity = 80;
  auto Dest = ShadowAt(10, 10, I, 50);
  // Inside the opaque layer no shadow; below-right of it the colour at 80 x 50 / 100 = 40 %.
  EXPECT_EQ(Grey(*Dest, 5, 5), 255);
  // The 10 x 10 shadow moved by 4 covers 4 to 13 in both directions. (12, 12) is inside it and
  // clear of the layer, (3, 12) is just left of it and (14, 14) just past its corner.
  EXPECT_EQ(Grey(*Dest, 12, 12), 255 - 40 * 255 / 100);
  EXPECT_EQ(Grey(*Dest, 3, 12), 255);
  EXPECT_EQ(Grey(*Dest, 14, 14), 255);
  // Zoomed by 2 the same shadow covers twice the pixels.
  auto Big = SolidBitmap(40, 40, clWhite);
  auto Mask = SolidBitmap(10, 10, clBlack);
  const TRect SR = ShadowRect({0, 0, 10, 10}, I);
  const TRect SRD{SR.Left * 2, SR.Top * 2, SR.Right * 2, SR.Bottom * 2};
  DrawLayerShadow(Mask.get(), Big.get(), {0, 0, 10, 10}, {0, 0, 20, 20}, SR, SRD, SR, SRD, 50, I);
  // At zoom 2 the layer covers 0 to 19 and the shadow 8 to 27, so 19 is the last hidden pixel, 27
  // the last shaded one and 28 the first untouched one.
  EXPECT_EQ(Grey(*Big, 19, 19), 255);
  EXPECT_EQ(Grey(*Big, 25, 25), 153);
  EXPECT_EQ(Grey(*Big, 27, 27), 153);
  EXPECT_EQ(Grey(*Big, 28, 28), 255);
}

}  // namespace
