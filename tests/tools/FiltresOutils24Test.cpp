#include "tools/FiltresOutils24.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "pixel/BmpData24.h"
#include "pixel/ColorUtils.h"
#include "pixel/IntGeometry.h"
#include "pixel/RectUtils.h"
#include "platform/Arith.h"
#include "support/BitmapTest.h"

using namespace gwtest;

namespace {

uint8_t B0(const TBitmap& B, int X, int Y) { return RGBRow(&B, Y)[X].Blue; }

// A grey bitmap whose pixel (x, y) is 10 x + y, so every pixel tells where it came from.
std::unique_ptr<TBitmap> Ramp(int W, int H) {
  return MakeBitmap(W, H, [](int x, int y) {
    const int v = 10 * x + y;
    return RGB(v, v, v);
  });
}

// A strip of Count square cells of side H; cell i is opaque grey 20 (i + 1).
std::unique_ptr<TBitmap> NozzleStrip(int Count, int H, TPixelFormat Format = TPixelFormat::pf32bit) {
  auto B = std::make_unique<TBitmap>(Count * H, H, Format);
  const int Bytes = Format == TPixelFormat::pf32bit ? 4 : 3;
  for (int y = 0; y < H; ++y) {
    uint8_t* Row = B->ScanLine(y);
    for (int x = 0; x < Count * H; ++x) {
      const uint8_t v = static_cast<uint8_t>(20 * (x / H + 1));
      uint8_t* P = Row + x * Bytes;
      P[0] = P[1] = P[2] = v;
      if (Bytes == 4) P[3] = 255;
    }
  }
  return B;
}

class DabTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetDabState();
    Rng::RandSeed = 12345;
  }
};

// --- Rainbow colour

TEST_F(DabTest, RainbowStepsOneDegreePerDabAndWrapsAfter359) {
  EXPECT_EQ(NextRainbowColor(), HSVToColor(1, 255, 255));
  for (int i = 2; i < 120; ++i) NextRainbowColor();
  EXPECT_EQ(NextRainbowColor(), TColor(0x00FF00));  // hue 120
  for (int i = 121; i < 359; ++i) NextRainbowColor();
  EXPECT_EQ(NextRainbowColor(), HSVToColor(359, 255, 255));
  EXPECT_EQ(NextRainbowColor(), TColor(0x0000FF));  // hue 0: red
  EXPECT_EQ(NextRainbowColor(), HSVToColor(1, 255, 255));
}

// --- Brush tips

TEST_F(DabTest, BrushTipShapes) {
  struct Case {
    int Type, Radius;
    TPoint Dark;   // a pixel well inside the brush
    TPoint Light;  // a pixel well outside it
    int MaxDark = 40;
  };
  const Case Cases[] = {
      {0, 3, {0, 0}, {-1, -1}},   // the whole square
      {1, 6, {2, 10}, {1, 1}, 100},    // rising stroke: lower left painted, upper left not
      {2, 6, {2, 2}, {1, 11}, 100},    // falling stroke: mirrored
      {3, 4, {4, 4}, {0, 0}},     // hard disc
      {4, 10, {10, 10}, {0, 0}},  // small soft disc is the hard one
      {4, 30, {30, 30}, {0, 0}},  // soft disc
      {5, 4, {4, 6}, {0, 0}},     // triangle with the apex at the top
  };
  for (const Case& c : Cases) {
    SCOPED_TRACE("type " + std::to_string(c.Type) + " radius " + std::to_string(c.Radius));
    TBitmap Tip;
    MakeBrushTip(&Tip, c.Type, c.Radius);
    ASSERT_EQ(Tip.Width(), 2 * c.Radius + 1);
    ASSERT_EQ(Tip.Height(), 2 * c.Radius + 1);
    EXPECT_EQ(Tip.PixelFormat(), TPixelFormat::pf24bit);
    EXPECT_LE(B0(Tip, c.Dark.X, c.Dark.Y), c.MaxDark);
    if (c.Light.X >= 0) {
      EXPECT_GE(B0(Tip, c.Light.X, c.Light.Y), 240);
    }
  }
}

TEST_F(DabTest, SoftDiscFadesAndFallingStrokeMirrorsRisingOne) {
  TBitmap Soft;
  MakeBrushTip(&Soft, 4, 30);
  // Darkest at the centre, lighter toward the rim along a radius.
  for (int x = 30; x < 58; ++x) EXPECT_LE(B0(Soft, x, 30), B0(Soft, x + 1, 30)) << x;
  EXPECT_GT(B0(Soft, 50, 30), 20);
  EXPECT_LT(B0(Soft, 50, 30), 235);

  TBitmap Rising, Falling;
  MakeBrushTip(&Rising, 1, 12);
  MakeBrushTip(&Falling, 2, 12);
  const int s = Rising.Width();
  for (int y = 0; y < s; ++y)
    for (int x = 0; x < s; ++x) ASSERT_EQ(B0(Falling, x, y), B0(Rising, x, s - 1 - y)) << x << "," << y;
}

TEST_F(DabTest, UnknownTipTypeOrNegativeRadiusLeavesTipEmpty) {
  for (const auto& [Type, Radius] : std::vector<std::pair<int, int>>{{6, 5}, {-1, 5}, {3, -1}}) {
    auto Tip = SolidBitmap(4, 4, clBlack);
    MakeBrushTip(Tip.get(), Type, Radius);
    EXPECT_TRUE(Tip->Empty()) << Type << " " << Radius;
  }
}

TEST_F(DabTest, ShadedTextureIsLightTopLeftAndDarkBottomRight) {
  auto B = SolidBitmap(40, 40, clWhite);
  MakeShadedColorTexture(B.get(), RGB(200, 0, 0));
  const TRGB TopLeft = RGBRow(B.get(), 4)[4], Middle = RGBRow(B.get(), 20)[20], BottomRight = RGBRow(B.get(), 35)[35];
  EXPECT_GT(TopLeft.Blue, 100);     // whitened
  EXPECT_LT(BottomRight.Red, 120);  // darkened
  EXPECT_GT(Middle.Red, 150);       // the colour itself along the diagonal
  EXPECT_LT(Middle.Blue, 60);
}

// --- Colour and bitmap dabs

std::unique_ptr<TBitmap> SmallTip() { return GreyBitmap({{255, 0, 255}, {0, 128, 0}, {255, 0, 255}}); }

TEST_F(DabTest, ColorDabWeighsByTipAndOpacity) {
  struct Case {
    int Opacity;
    int Centre, Side, Corner;  // expected grey of white painted black
  };
  // Alpha = p 255 div 100 x (255 - tip) div 255; white moves by alpha (0 - 255) div 255.
  const Case Cases[] = {{100, 128, 0, 255}, {150, 128, 0, 255}, {50, 192, 128, 255}, {0, 255, 255, 255}};
  for (const Case& c : Cases) {
    SCOPED_TRACE(c.Opacity);
    auto Tip = SmallTip();
    auto D = SolidBitmap(5, 5, clWhite);
    BrushColorDab(Tip.get(), clBlack, D.get(), nullptr, 1, 1, c.Opacity, NoClipRect);
    EXPECT_EQ(B0(*D, 2, 2), c.Centre);
    EXPECT_EQ(B0(*D, 2, 1), c.Side);
    EXPECT_EQ(B0(*D, 1, 1), c.Corner);
    EXPECT_EQ(B0(*D, 0, 0), 255);
    EXPECT_EQ(B0(*D, 4, 4), 255);
  }
}

TEST_F(DabTest, ColorDabWithMaskMakesPixelsOpaqueAndTextureBlocks) {
  auto Tip = SmallTip();
  auto D = SolidBitmap(5, 5, clWhite);
  auto M = SolidBitmap(5, 5, clWhite);  // fully transparent layer
  BrushColorDab(Tip.get(), RGB(0, 0, 200), D.get(), M.get(), 1, 1, 100, NoClipRect);
  EXPECT_EQ(PixelAt(*D, 2, 1), RGB(0, 0, 200));
  EXPECT_EQ(B0(*M, 2, 1), 0);
  EXPECT_EQ(PixelAt(*D, 1, 1), clWhite);
  EXPECT_EQ(B0(*M, 1, 1), 255);

  // White grain lets nothing through.
  auto Texture = GreyBitmap({{255, 0}, {0, 0}});
  auto D2 = SolidBitmap(5, 5, clWhite);
  BrushColorDab(Tip.get(), clBlack, D2.get(), nullptr, 1, 1, 100, NoClipRect, Texture.get());
  EXPECT_EQ(B0(*D2, 2, 2), 255);  // (2, 2) falls on the white grain
  EXPECT_EQ(B0(*D2, 2, 1), 0);
}

TEST_F(DabTest, ColorDabRainbowAndClipping) {
  auto Tip = SolidBitmap(3, 3, clBlack);
  auto D = SolidBitmap(5, 5, clWhite);
  BrushColorDab(Tip.get(), clNone, D.get(), nullptr, 0, 0, 100, NoClipRect);
  EXPECT_EQ(PixelAt(*D, 1, 1), HSVToColor(1, 255, 255));
  BrushColorDab(Tip.get(), clNone, D.get(), nullptr, 2, 2, 100, NoClipRect);
  EXPECT_EQ(PixelAt(*D, 3, 3), HSVToColor(2, 255, 255));

  // Half off the top-left corner, and limited by a clip rectangle given back to front.
  auto E = SolidBitmap(5, 5, clWhite);
  const auto Before = Copy(*E);
  BrushColorDab(Tip.get(), clBlack, E.get(), nullptr, -2, -2, 100, TRect{5, 5, 0, 0});
  EXPECT_EQ(B0(*E, 0, 0), 0);
  EXPECT_TRUE(SameOutside(*Before, *E, TRect{0, 0, 1, 1}));
  BrushColorDab(Tip.get(), clBlack, E.get(), nullptr, 3, 3, 100, TRect{0, 0, 4, 4});
  EXPECT_EQ(B0(*E, 3, 3), 0);
  EXPECT_EQ(B0(*E, 4, 4), 255);
}

TEST_F(DabTest, BitmapDabLaysSourceThroughTip) {
  auto Src = SolidBitmap(3, 3, RGB(0, 100, 0));
  auto Tip = SmallTip();
  auto D = SolidBitmap(5, 5, clWhite);
  BrushBitmapDab(Src.get(), Tip.get(), D.get(), nullptr, 2, 2, NoClipRect, 100);
  EXPECT_EQ(PixelAt(*D, 3, 2), RGB(0, 100, 0));  // tip 0
  EXPECT_EQ(PixelAt(*D, 2, 2), clWhite);         // tip corner 255
  EXPECT_EQ(PixelAt(*D, 1, 1), clWhite);         // outside
  const auto Before = Copy(*D);
  BrushBitmapDab(Src.get(), Tip.get(), D.get(), nullptr, 2, 2, NoClipRect, 0);
  EXPECT_TRUE(SameBitmaps(*Before, *D));
}

// --- Blur drop

TEST_F(DabTest, DropAveragesPreDabNeighbourhoodWithSoftEdge) {
  auto B = SolidBitmap(7, 7, clWhite);
  RGBRow(B.get(), 3)[3] = TRGB{0, 0, 0};
  DropDab(B.get(), 3, 3, 3, 100, NoClipRect);
  // Centre: full strength, mean (8 x 255) div 9.
  EXPECT_EQ(B0(*B, 3, 3), 226);
  // Distance 1: weight 100 (3 - 1) div 3 = 66, toward the same mean read before the dab.
  for (const TPoint P : {TPoint{4, 3}, TPoint{2, 3}, TPoint{3, 2}, TPoint{3, 4}}) EXPECT_EQ(B0(*B, P.X, P.Y), 236);
  // Distance 2 sees no dark pixel; distance 3 lies outside the disc.
  EXPECT_EQ(B0(*B, 5, 3), 255);
  EXPECT_EQ(B0(*B, 3, 0), 255);
}

TEST_F(DabTest, DropUsesPixelItselfForMissingNeighbours) {
  auto B = SolidBitmap(4, 4, clWhite);
  RGBRow(B.get(), 0)[0] = TRGB{0, 0, 0};
  DropDab(B.get(), 0, 0, 2, 100, NoClipRect);
  // Neighbours above and to the left repeat the pixel: (4 x 0 + 5 x 255) div 9.
  EXPECT_EQ(B0(*B, 0, 0), 141);
}

TEST_F(DabTest, DropOnUniformAreaAndZeroStrengthChangeNothing) {
  auto U = SolidBitmap(9, 9, RGB(90, 90, 90));
  const auto UB = Copy(*U);
  DropDab(U.get(), 4, 4, 4, 100, NoClipRect);
  EXPECT_TRUE(SameBitmaps(*UB, *U));
  auto P = Ramp(9, 9);
  const auto PB = Copy(*P);
  DropDab(P.get(), 4, 4, 4, 0, NoClipRect);
  DropDab(P.get(), 4, 4, 0, 100, NoClipRect);
  EXPECT_TRUE(SameBitmaps(*PB, *P));
}

// --- Smudge

TEST_F(DabTest, SmudgeReadsTwoStepsBackFromPreDabCopy) {
  auto B = Ramp(12, 5);
  auto M = Ramp(12, 5);
  SmudgeDab(B.get(), M.get(), 5, 2, 2, 100, 7, 0, NoClipRect);
  // Centre: full strength, the pixel at x + 2.
  EXPECT_EQ(B0(*B, 5, 2), 72);
  EXPECT_EQ(B0(*M, 5, 2), 72);
  // Distance 1: weight 50 toward x + 2 of the copy: 62 + 50 (82 - 62) div 100.
  EXPECT_EQ(B0(*B, 6, 2), 72);
  EXPECT_EQ(B0(*B, 4, 2), 52);
  // Distance 2 is outside the disc.
  EXPECT_EQ(B0(*B, 7, 2), 72);
  EXPECT_EQ(B0(*B, 5, 0), 50);
}

TEST_F(DabTest, SmudgeWithoutDisplacementOrStrengthChangesNothing) {
  auto B = Ramp(12, 8);
  const auto Before = Copy(*B);
  SmudgeDab(B.get(), nullptr, 5, 4, 3, 100, 0, 0, NoClipRect);
  SmudgeDab(B.get(), nullptr, 5, 4, 3, 0, 3, 3, NoClipRect);
  EXPECT_TRUE(SameBitmaps(*Before, *B));
}

// --- Clone and pattern stamps

TEST_F(DabTest, CloneStampCopiesOffsetSourceWithSoftEdge) {
  auto Src = Ramp(12, 12);
  auto D = SolidBitmap(12, 12, clWhite);
  CloneStampDab(Src.get(), nullptr, D.get(), nullptr, 6, 6, 3, -2, 1, 100, NoClipRect, false, false);
  EXPECT_EQ(B0(*D, 6, 6), 10 * 4 + 7);  // source (4, 7)
  EXPECT_EQ(B0(*D, 7, 6), 10 * 5 + 7);  // distance 1 = 3 div 3: full
  // Distance 2: alpha 255 (3 - 2) div 2 = 127 over white toward 67.
  EXPECT_EQ(B0(*D, 8, 6), 255 + 127 * (67 - 255) / 255);
  EXPECT_EQ(B0(*D, 9, 6), 255);  // distance 3
  EXPECT_EQ(B0(*D, 3, 3), 255);  // square corner

  auto P = SolidBitmap(12, 12, clWhite);
  CloneStampDab(Src.get(), nullptr, P.get(), nullptr, 6, 6, 3, -2, 1, 100, NoClipRect, true, false);
  EXPECT_EQ(B0(*P, 3, 3), 10 * 1 + 4);  // precise: the whole square, full alpha
  EXPECT_EQ(B0(*P, 9, 9), 10 * 7 + 10);
  EXPECT_EQ(B0(*P, 10, 6), 255);
}

TEST_F(DabTest, CloneStampSkipsSourceOutsideMaskedAndKeyPixels) {
  auto Src = Ramp(12, 12);
  auto D = SolidBitmap(12, 12, clWhite);
  CloneStampDab(Src.get(), nullptr, D.get(), nullptr, 6, 6, 3, -7, 0, 100, NoClipRect, true, false);
  EXPECT_EQ(B0(*D, 6, 6), 255);  // source x = -1
  EXPECT_EQ(B0(*D, 7, 6), 6);    // source x = 0

  auto SrcMask = SolidBitmap(12, 12, clBlack);
  RGBRow(SrcMask.get(), 6)[6] = TRGB{255, 255, 255};
  auto D2 = SolidBitmap(12, 12, clWhite);
  CloneStampDab(Src.get(), SrcMask.get(), D2.get(), nullptr, 6, 6, 3, 0, 0, 100, NoClipRect, true, false);
  EXPECT_EQ(B0(*D2, 6, 6), 255);
  EXPECT_EQ(B0(*D2, 5, 6), 56);

  Src->Transparent = true;
  Src->SetTransparentColor(RGB(56, 56, 56));
  auto D3 = SolidBitmap(12, 12, clWhite);
  CloneStampDab(Src.get(), nullptr, D3.get(), nullptr, 6, 6, 3, 0, 0, 100, NoClipRect, true, false);
  EXPECT_EQ(B0(*D3, 5, 6), 255);  // the transparent colour is left out
  EXPECT_EQ(B0(*D3, 6, 6), 66);
}

TEST_F(DabTest, CloneStampOntoItselfAndOntoTransparentLayer) {
  auto B = Ramp(12, 12);
  CloneStampDab(B.get(), nullptr, B.get(), nullptr, 6, 6, 2, 3, 0, 100, NoClipRect, true, false);
  EXPECT_EQ(B0(*B, 6, 6), 96);
  auto D = SolidBitmap(12, 12, clWhite);
  auto M = SolidBitmap(12, 12, clWhite);
  auto Src = Ramp(12, 12);
  CloneStampDab(Src.get(), nullptr, D.get(), M.get(), 6, 6, 2, 0, 0, 50, NoClipRect, true, false);
  EXPECT_EQ(B0(*D, 6, 6), 66);  // a transparent pixel takes the colour
  EXPECT_EQ(B0(*M, 6, 6), 255 - 127);
}

TEST_F(DabTest, ScatterKeepsAboutOnePixelInThree) {
  auto Src = SolidBitmap(80, 80, clBlack);
  auto D = SolidBitmap(80, 80, clWhite);
  CloneStampDab(Src.get(), nullptr, D.get(), nullptr, 40, 40, 30, 0, 0, 100, NoClipRect, true, true);
  int Changed = 0;
  for (int y = 10; y <= 70; ++y)
    for (int x = 10; x <= 70; ++x) Changed += B0(*D, x, y) == 0;
  EXPECT_GT(Changed, 61 * 61 / 4);
  EXPECT_LT(Changed, 61 * 61 * 2 / 5);
}

TEST_F(DabTest, PatternStampRepeatsPatternFromOrigin) {
  auto Pattern = GreyBitmap({{10, 20}, {30, 40}});
  auto D = SolidBitmap(8, 8, clWhite);
  CloneStamp2Dab(Pattern.get(), nullptr, D.get(), nullptr, 4, 4, 2, 100, NoClipRect, true, false);
  for (int y = 2; y <= 6; ++y)
    for (int x = 2; x <= 6; ++x) EXPECT_EQ(B0(*D, x, y), 10 + 10 * (x % 2) + 20 * (y % 2)) << x << "," << y;
  EXPECT_EQ(B0(*D, 1, 4), 255);
  EXPECT_EQ(B0(*D, 7, 4), 255);

  auto PMask = GreyBitmap({{0, 255}, {0, 0}});
  auto D2 = SolidBitmap(8, 8, clWhite);
  CloneStamp2Dab(Pattern.get(), PMask.get(), D2.get(), nullptr, 4, 4, 2, 100, NoClipRect, true, false);
  EXPECT_EQ(B0(*D2, 3, 4), 255);  // masked-out pattern column
  EXPECT_EQ(B0(*D2, 4, 4), 10);
}

// --- Airbrush

TEST_F(DabTest, AirbrushRanges) {
  struct Case {
    int Range;
    bool WholeDisc, Nothing;
  };
  for (const Case c : {Case{0, true, false}, Case{1, true, false}, Case{-1, false, true}, Case{8, false, false}}) {
    SCOPED_TRACE(c.Range);
    auto D = SolidBitmap(20, 20, clWhite);
    AirbrushDab(D.get(), nullptr, 10, 10, 8, 100, clBlack, c.Range, NoClipRect);
    int Painted = 0, Disc = 0;
    for (int y = 0; y < 20; ++y)
      for (int x = 0; x < 20; ++x) {
        const int dx = x - 10, dy = y - 10;
        if (dx * dx + dy * dy < 64) ++Disc;
        Painted += B0(*D, x, y) != 255;
      }
    if (c.WholeDisc) {
      EXPECT_EQ(B0(*D, 10, 10), 0);
      EXPECT_EQ(B0(*D, 12, 10), 0);  // within 8 div 4
      // Distance 5: alpha 255 (8 - 5) div (8 - 2) = 127.
      EXPECT_EQ(B0(*D, 15, 10), 128);
      EXPECT_EQ(B0(*D, 18, 10), 255);
      EXPECT_EQ(Painted, Disc);
    } else if (c.Nothing) {
      EXPECT_EQ(Painted, 0);
    } else {
      EXPECT_GT(Painted, 0);
      EXPECT_LT(Painted, Disc / 3);
    }
  }
}

TEST_F(DabTest, AirbrushRainbowAndMask) {
  auto D = SolidBitmap(9, 9, clWhite);
  auto M = SolidBitmap(9, 9, clWhite);
  AirbrushDab(D.get(), M.get(), 4, 4, 3, 100, clNone, 0, NoClipRect);
  EXPECT_EQ(PixelAt(*D, 4, 4), HSVToColor(1, 255, 255));
  EXPECT_EQ(B0(*M, 4, 4), 0);
  EXPECT_EQ(B0(*M, 0, 0), 255);
}

// --- Nozzle

TEST_F(DabTest, NozzlePicksCellAndPlacesItByScale) {
  auto Strip = NozzleStrip(5, 4);
  auto D = SolidBitmap(12, 12, clWhite);
  NozzleDab(Strip.get(), 7, D.get(), nullptr, 5, 5, 100, 1.0, NoClipRect);
  // g = Trunc((4 - 1) / 2) = 1: the cell covers 4..7 in both directions.
  EXPECT_EQ(B0(*D, 4, 4), 60);  // cell 2
  EXPECT_EQ(B0(*D, 7, 7), 60);
  EXPECT_EQ(B0(*D, 3, 5), 255);
  EXPECT_EQ(B0(*D, 8, 5), 255);
}

TEST_F(DabTest, NozzleTinyScalePaintsOnePixel) {
  auto Cell = NozzleStrip(1, 40);
  auto D = SolidBitmap(12, 12, clWhite);
  const auto Before = Copy(*D);
  NozzleDab(Cell.get(), 0, D.get(), nullptr, 5, 5, 100, 0.01, NoClipRect);
  EXPECT_EQ(B0(*D, 5, 5), 20);
  EXPECT_TRUE(SameOutside(*Before, *D, TRect{5, 5, 6, 6}));
}

TEST_F(DabTest, NozzleRefusesWrongFormatAndTransparentCellsPaintNothing) {
  auto D = SolidBitmap(12, 12, clWhite);
  const auto Before = Copy(*D);
  auto Strip24 = NozzleStrip(2, 4, TPixelFormat::pf24bit);
  NozzleDab(Strip24.get(), 0, D.get(), nullptr, 5, 5, 100, 1.0, NoClipRect);
  auto Clear = NozzleStrip(1, 4);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) Clear->ScanLine(y)[x * 4 + 3] = 0;
  NozzleDab(Clear.get(), 0, D.get(), nullptr, 5, 5, 100, 1.0, NoClipRect);
  auto Strip = NozzleStrip(1, 4);
  NozzleDab(Strip.get(), 0, D.get(), nullptr, 5, 5, 0, 1.0, NoClipRect);
  NozzleDab(Strip.get(), 0, D.get(), nullptr, 5, 5, 100, 1.0e9, NoClipRect);
  EXPECT_TRUE(SameBitmaps(*Before, *D));
}

// --- Deformation

TEST_F(DabTest, DeformChangesOnlyTheDabSquare) {
  for (int Mode = 0; Mode < 4; ++Mode) {
    SCOPED_TRACE(Mode);
    auto B = TestPicture(30, 30);
    const auto Before = Copy(*B);
    DeformDab(B.get(), 15, 15, 6, 100, Mode, NoClipRect, Mode % 2 == 0);
    EXPECT_FALSE(SameBitmaps(*Before, *B));
    EXPECT_TRUE(SameOutside(*Before, *B, TRect{9, 9, 22, 22}));
  }
  auto B = TestPicture(30, 30);
  const auto Before = Copy(*B);
  DeformDab(B.get(), 15, 15, 6, 0, 1, NoClipRect);
  DeformDab(B.get(), 15, 15, 6, 100, 4, NoClipRect);
  EXPECT_TRUE(SameBitmaps(*Before, *B));
}

// --- Every kind of dab at the edges of the bitmap and the clip rectangle

struct TDabKind {
  const char* Name;
  bool ChangesAtCorner;  // the zoom of a quarter square may leave it as it was
  std::function<void(TBitmap* Dest, TBitmap* Mask, int X, int Y, const TRect& Clip)> Run;
};

std::vector<TDabKind> DabKinds() {
  static std::shared_ptr<TBitmap> Tip = [] {
    auto T = std::make_shared<TBitmap>();
    MakeBrushTip(T.get(), 3, 5);
    return T;
  }();
  static std::shared_ptr<TBitmap> Source = TestPicture(11, 11, 7);
  static std::shared_ptr<TBitmap> Picture = TestPicture(30, 30, 7);
  static std::shared_ptr<TBitmap> Strip = NozzleStrip(3, 9);
  return {
      {"colour", true, [](TBitmap* D, TBitmap* M, int X, int Y, const TRect& C) {
         BrushColorDab(Tip.get(), clRed, D, M, X - 5, Y - 5, 100, C);
       }},
      {"bitmap", true, [](TBitmap* D, TBitmap* M, int X, int Y, const TRect& C) {
         BrushBitmapDab(Source.get(), Tip.get(), D, M, X - 5, Y - 5, C, 100);
       }},
      {"drop", true, [](TBitmap* D, TBitmap*, int X, int Y, const TRect& C) { DropDab(D, X, Y, 5, 100, C); }},
      {"smudge", true, [](TBitmap* D, TBitmap* M, int X, int Y, const TRect& C) { SmudgeDab(D, M, X, Y, 5, 100, 1, -1, C); }},
      {"clone", true, [](TBitmap* D, TBitmap* M, int X, int Y, const TRect& C) {
         CloneStampDab(Picture.get(), nullptr, D, M, X, Y, 5, 1, 1, 100, C, false, false);
       }},
      {"pattern", true, [](TBitmap* D, TBitmap* M, int X, int Y, const TRect& C) {
         CloneStamp2Dab(Source.get(), nullptr, D, M, X, Y, 5, 100, C, true, false);
       }},
      {"airbrush", true, [](TBitmap* D, TBitmap* M, int X, int Y, const TRect& C) {
         AirbrushDab(D, M, X, Y, 5, 100, clRed, 0, C);
       }},
      {"nozzle", true, [](TBitmap* D, TBitmap* M, int X, int Y, const TRect& C) {
         NozzleDab(Strip.get(), 1, D, M, X, Y, 100, 1.3, C);
       }},
      {"deform", false, [](TBitmap* D, TBitmap*, int X, int Y, const TRect& C) { DeformDab(D, X, Y, 5, 100, 1, C); }},
  };
}

TEST_F(DabTest, EveryDabStaysInsideBitmapAndClip) {
  const TRect Clip{4, 3, 14, 12};
  for (const TDabKind& K : DabKinds()) {
    SCOPED_TRACE(K.Name);
    // Centred on each corner of the bitmap: only pixels within the dab's reach change.
    for (const TPoint P : {TPoint{0, 0}, TPoint{17, 0}, TPoint{0, 15}, TPoint{17, 15}}) {
      auto D = TestPicture(18, 16, 3);
      auto M = SolidBitmap(18, 16, RGB(128, 128, 128));
      const auto DB = Copy(*D), MB = Copy(*M);
      K.Run(D.get(), M.get(), P.X, P.Y, NoClipRect);
      if (K.ChangesAtCorner) {
        EXPECT_FALSE(SameBitmaps(*DB, *D)) << P.X << "," << P.Y;
      }
      EXPECT_TRUE(SameOutside(*DB, *D, TRect{P.X - 6, P.Y - 6, P.X + 7, P.Y + 7}));
      EXPECT_TRUE(SameOutside(*MB, *M, TRect{P.X - 6, P.Y - 6, P.X + 7, P.Y + 7}));
    }
    // Straddling the clip rectangle: nothing changes outside it.
    auto D = TestPicture(18, 16, 3);
    auto M = SolidBitmap(18, 16, RGB(128, 128, 128));
    const auto DB = Copy(*D), MB = Copy(*M);
    K.Run(D.get(), M.get(), 4, 3, Clip);
    EXPECT_TRUE(SameOutside(*DB, *D, Clip));
    EXPECT_TRUE(SameOutside(*MB, *M, Clip));
    // Far outside the clip rectangle or the bitmap: nothing at all.
    K.Run(D.get(), M.get(), 16, 14, TRect{0, 0, 5, 5});
    K.Run(D.get(), M.get(), -40, 8, NoClipRect);
    K.Run(D.get(), M.get(), 8, 60, NoClipRect);
    EXPECT_TRUE(SameOutside(*DB, *D, Clip));
    EXPECT_TRUE(SameOutside(*MB, *M, Clip));
  }
}

}  // namespace

namespace {

// The disc is exactly the pixels whose integer distance is below the radius, whatever the
// radius (the distances of large discs are computed pixel by pixel).
TEST_F(DabTest, DiscIsExactlyTheIntegerDistanceDisc) {
  // Large discs are centred near the right edge of a wide bitmap, so that their rim
  // crosses its left part.
  struct Case {
    int X, Y, Radius, Width;
  };
  for (const Case c : {Case{30, 30, 25, 60}, Case{329, 31, 300, 360}, Case{30, 30, 7, 60}, Case{1059, 29, 1030, 1090}}) {
    SCOPED_TRACE(c.Radius);
    auto D = SolidBitmap(c.Width, 60, clWhite);
    AirbrushDab(D.get(), nullptr, c.X, c.Y, c.Radius, 100, clBlack, 0, NoClipRect);
    int Inside = 0;
    for (int y = 0; y < 60; ++y)
      for (int x = 0; x < c.Width; ++x) {
        // Near the rim of a large disc the soft edge leaves alpha 0.
        const int d = IntDistance(x, y, c.X, c.Y), Inner = c.Radius / 4;
        const bool In = d < c.Radius && (d <= Inner || 255 * (c.Radius - d) / (c.Radius - Inner) > 0);
        Inside += In;
        ASSERT_EQ(B0(*D, x, y) != 255, In) << x << "," << y;
      }
    EXPECT_GT(Inside, 0);
    EXPECT_LT(Inside, c.Width * 60);
  }
}

}  // namespace
