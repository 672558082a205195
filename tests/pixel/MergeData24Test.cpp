#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "pixel/BlendData24.h"
#include "pixel/MergeData24.h"
#include "pixel/RectUtils.h"
#include "support/BitmapTest.h"

using namespace gwtest;

namespace {

TRGB Grey(int V) { return {uint8_t(V), uint8_t(V), uint8_t(V)}; }
TRGB Px(const TBitmap& B, int X, int Y) { return RGBRow(&B, Y)[X]; }

std::unique_ptr<TBitmap> OnePixel(const TRGB& P) {
  auto B = std::make_unique<TBitmap>(1, 1, TPixelFormat::pf24bit);
  RGBRow(B.get(), 0)[0] = P;
  return B;
}

// S composited by Alpha (0..255) over D, whose mask pixel is DM, through the rectangle
// merge in Mode.
void MergeOnePixel(uint8_t Mode, TRGB& D, TRGB& DM, const TRGB& S, int Alpha) {
  auto Dest = OnePixel(D), DestMask = OnePixel(DM), Src = OnePixel(S);
  auto SrcMask = OnePixel(Grey(255 - std::clamp(Alpha, 0, 255)));
  MergeRectMode24(Src.get(), SrcMask.get(), NoClipRect, Mode, Dest.get(), DestMask.get(), 0, 0, NoClipRect, 100);
  D = Px(*Dest, 0, 0);
  DM = Px(*DestMask, 0, 0);
}

struct OverCase {
  std::string Name;
  int D, DM, S, Alpha;
  int WantD, WantDM;
};
class MergeOver : public ::testing::TestWithParam<OverCase> {};
TEST_P(MergeOver, Composites) {
  const auto& C = GetParam();
  TRGB D = Grey(C.D), DM = Grey(C.DM);
  MergePixelOver(D, DM, Grey(C.S), C.Alpha);
  EXPECT_EQ(D, Grey(C.WantD));
  EXPECT_EQ(DM, Grey(C.WantDM));
  // The rectangle merge in bmNormal composites the same.
  TRGB D2 = Grey(C.D), DM2 = Grey(C.DM);
  MergeOnePixel(uint8_t(TBlendMode::bmNormal), D2, DM2, Grey(C.S), C.Alpha);
  EXPECT_EQ(D2, D);
  EXPECT_EQ(DM2, DM);
  // So does the mode variant of one pixel in bmNormal.
  SetBlendMode(static_cast<uint8_t>(TBlendMode::bmNormal));
  TRGB D3 = Grey(C.D), DM3 = Grey(C.DM);
  MergePixelOverMode(D3, DM3, Grey(C.S), C.Alpha);
  EXPECT_EQ(D3, D);
  EXPECT_EQ(DM3, DM);
}
INSTANTIATE_TEST_SUITE_P(
    MergeData24, MergeOver,
    ::testing::Values(OverCase{"OntoTransparent", 7, 255, 200, 100, 200, 155},
                      OverCase{"OpaqueFull", 7, 0, 200, 255, 200, 0},
                      OverCase{"OpaquePartial", 0, 0, 255, 51, 51, 0},
                      OverCase{"HalfTransparent", 0, 128, 255, 128, 170, 63},
                      OverCase{"HalfTransparentFull", 0, 128, 255, 255, 255, 0},
                      OverCase{"AlphaZero", 9, 128, 255, 0, 9, 128},
                      OverCase{"AlphaNegative", 9, 128, 255, -5, 9, 128},
                      OverCase{"AlphaAbove", 9, 128, 255, 300, 255, 0},
                      OverCase{"FaintOverFaint", 100, 250, 0, 3, 63, 247}),
    [](const auto& I) { return I.param.Name; });

TEST(MergeData24, OverModeBlendsOnlyWhatLiesBeneath) {
  struct Case { int D, DM, S, Alpha, WantD, WantDM; };
  const Case Cases[] = {
      {200, 255, 100, 128, 100, 127},  // transparent: S itself, not the product
      {200, 0, 100, 255, 78, 0},       // opaque: the product
      {200, 0, 100, 51, 176, 0},       // 200 + 51 (78 - 200) div 255
      {200, 128, 100, 128, 119, 63},   // 170/255 toward the product
      {200, 128, 100, 255, 78, 0},
  };
  for (const auto& C : Cases) {
    TRGB D = Grey(C.D), DM = Grey(C.DM);
    MergeOnePixel(uint8_t(TBlendMode::bmProduit), D, DM, Grey(C.S), C.Alpha);
    EXPECT_EQ(D, Grey(C.WantD)) << C.D << " " << C.DM << " " << C.Alpha;
    EXPECT_EQ(DM, Grey(C.WantDM)) << C.D << " " << C.DM << " " << C.Alpha;
    // One pixel through the blend function the caller set: the same.
    SetBlendMode(static_cast<uint8_t>(TBlendMode::bmProduit));
    TRGB D1 = Grey(C.D), DM1 = Grey(C.DM);
    MergePixelOverMode(D1, DM1, Grey(C.S), C.Alpha);
    EXPECT_EQ(D1, Grey(C.WantD)) << C.D << " " << C.DM << " " << C.Alpha;
    EXPECT_EQ(DM1, Grey(C.WantDM)) << C.D << " " << C.DM << " " << C.Alpha;
  }
}

// Alphas between the steps of an opacity (min(Opacity, 100) x 255 div 100 gives 2, 5, 7 ...):
// the pixel routine takes any of 0..255.
TEST(MergeData24, OverModeTakesEveryAlpha) {
  SetBlendMode(static_cast<uint8_t>(TBlendMode::bmProduit));
  struct Case { int D, DM, S, Alpha, WantD, WantDM; };
  const Case Cases[] = {
      {200, 0, 100, 1, 200, 0},      // 200 + 1 (78 - 200) div 255: too little to move
      {200, 0, 100, 3, 199, 0},      // 200 - 366 div 255
      {200, 255, 100, 3, 100, 252},  // transparent: S itself, the mask at 255 - 3
      {200, 128, 100, 10, 191, 122},  // ao = 127 + 10 - 4 = 133; 200 - 19 x 122 div 255
  };
  for (const auto& C : Cases) {
    TRGB D = Grey(C.D), DM = Grey(C.DM);
    MergePixelOverMode(D, DM, Grey(C.S), C.Alpha);
    EXPECT_EQ(D, Grey(C.WantD)) << C.DM << " " << C.Alpha;
    EXPECT_EQ(DM, Grey(C.WantDM)) << C.DM << " " << C.Alpha;
  }
}

// One pixel pushed away by an amount in 255ths, any of them, not only those a fill's
// percent gives (-2, -5, -7 ...).
TEST(MergeData24, AwayTakesEveryAmount) {
  SetBlendMode(static_cast<uint8_t>(TBlendMode::bmNormal));
  struct Case { int D, DM, S, Amount, WantD, WantDM; };
  const Case Cases[] = {
      {100, 128, 200, -255, 0, 0},      // becomes opaque, pushed fully away
      {100, 155, 110, -100, 75, 216},   // ad 100 -> 39; 100 - 10 x (100 x 255 div 39) div 255
      {100, 0, 200, -100, 61, 0},       // opaque: 100 - 10000 div 255, the mask stays
      {100, 0, 200, -3, 99, 0},         // an amount no fill percent gives
      {100, 0, 200, -1, 100, 0},        // 100 div 255 truncates to no change
      {100, 255, 200, -200, 100, 255},  // a transparent pixel stays
      {100, 128, 200, 0, 100, 128},     // not negative: nothing
      {100, 128, 200, 40, 100, 128},
      {100, 0, 200, -400, 0, 0},        // below -255 counts as -255
  };
  for (const auto& C : Cases) {
    TRGB D = Grey(C.D), DM = Grey(C.DM);
    MergePixelAway(D, DM, Grey(C.S), C.Amount);
    EXPECT_EQ(D, Grey(C.WantD)) << C.DM << " " << C.Amount;
    EXPECT_EQ(DM, Grey(C.WantDM)) << C.DM << " " << C.Amount;
  }
  // Through a mode: away from the product (255 x 128 div 255 = 128), not from S.
  SetBlendMode(static_cast<uint8_t>(TBlendMode::bmProduit));
  TRGB D = Grey(255), DM = Grey(0);
  MergePixelAway(D, DM, Grey(128), -255);
  EXPECT_EQ(D, Grey(255));  // 255 - (128 - 255) clamps at 255
  D = Grey(100);
  MergePixelAway(D, DM, Grey(255), -128);
  EXPECT_EQ(D, Grey(100));  // the product of 100 and 255 is 100 itself
}

// A negative fill pushes each pixel away from the blended result and lowers its opacity.
TEST(MergeData24, Away) {
  struct Case { int D, DM, S, Percent, WantD, WantDM; };
  const Case Cases[] = {
      {100, 128, 200, -100, 0, 0},     // -255: becomes opaque, pushed fully away
      {100, 155, 110, -40, 74, 217},   // -102: ad 100 -> 38; 100 - 684 * 10 div 255
      {100, 0, 200, -40, 60, 0},       // opaque: 100 - 102 * 100 div 255
      {100, 255, 200, -80, 100, 255},  // transparent stays
      {100, 0, 200, -150, 0, 0},       // below -100 counts as -100
  };
  for (const auto& C : Cases) {
    auto D = OnePixel(Grey(C.D)), DM = OnePixel(Grey(C.DM));
    FillRectMode24(RGB(C.S, C.S, C.S), uint8_t(TBlendMode::bmNormal), D.get(), DM.get(), NoClipRect, C.Percent);
    EXPECT_EQ(Px(*D, 0, 0), Grey(C.WantD)) << C.DM << " " << C.Percent;
    EXPECT_EQ(Px(*DM, 0, 0), Grey(C.WantDM)) << C.DM << " " << C.Percent;
  }
  // Through a mode: away from the product (255 * 128 div 255 = 128), not from S.
  auto D = OnePixel(Grey(255)), DM = OnePixel(Grey(0));
  FillRectMode24(RGB(128, 128, 128), uint8_t(TBlendMode::bmProduit), D.get(), DM.get(), NoClipRect, -100);
  EXPECT_EQ(Px(*D, 0, 0), Grey(255));  // 255 - (128 - 255) clamps at 255
  D = OnePixel(Grey(100));
  FillRectMode24(clWhite, uint8_t(TBlendMode::bmProduit), D.get(), DM.get(), NoClipRect, -50);
  EXPECT_EQ(Px(*D, 0, 0), Grey(100));  // the product of 100 and 255 is 100 itself
}

TEST(MergeData24, RectAlphaWithoutMasks) {
  auto Src = TestPicture(10, 7, 1);
  auto Copy = TestPicture(10, 7, 2);
  MergeRectAlpha24(Src.get(), nullptr, NoClipRect, Copy.get(), nullptr, 0, 0, NoClipRect, 100);
  EXPECT_TRUE(SameBitmaps(*Src, *Copy));
  auto Start = TestPicture(10, 7, 2);
  auto Half = TestPicture(10, 7, 2);
  MergeRectAlpha24(Src.get(), nullptr, NoClipRect, Half.get(), nullptr, 0, 0, NoClipRect, 50);
  for (int y = 0; y < 7; ++y)
    for (int x = 0; x < 10; ++x) {
      TRGB W = Px(*Start, x, y);
      BlendTRGBAlpha(W, Px(*Src, x, y), 127);
      ASSERT_EQ(Px(*Half, x, y), W);
    }
  auto Untouched = TestPicture(10, 7, 2);
  MergeRectAlpha24(Src.get(), nullptr, NoClipRect, Untouched.get(), nullptr, 0, 0, NoClipRect, 0);
  EXPECT_TRUE(SameBitmaps(*Start, *Untouched));
}

// Every pixel of a merge with both masks, placed and clipped, against the merge of that pixel alone.
TEST(MergeData24, RectWithBothMasks) {
  auto Src = TestPicture(6, 5, 3);
  auto SrcMask = MakeBitmap(6, 5, [](int X, int Y) { int v = (X * 50 + Y * 20) % 256; return RGB(v, v, v); });
  for (uint8_t Mode : {uint8_t(TBlendMode::bmNormal), uint8_t(TBlendMode::bmProduit), uint8_t(TBlendMode::bmGHLight)}) {
    auto Start = TestPicture(8, 8, 4);
    auto StartMask = MakeBitmap(8, 8, [](int X, int Y) { int v = (X * 37 + Y * 61) % 256; return RGB(v, v, v); });
    auto Dest = TestPicture(8, 8, 4);
    auto DestMask = MakeBitmap(8, 8, [](int X, int Y) { int v = (X * 37 + Y * 61) % 256; return RGB(v, v, v); });
    const TRect SrcRect{1, 1, 6, 5};
    const int X = 2, Y = -1;
    const TRect Clip{0, 0, 6, 8};
    MergeRectMode24(Src.get(), SrcMask.get(), SrcRect, Mode, Dest.get(), DestMask.get(), X, Y, Clip, 80);
    const int Base = 80 * 255 / 100;
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x) {
        TRGB D = Px(*Start, x, y), DM = Px(*StartMask, x, y);
        const int SX = x - X + 1, SY = y - Y + 1;
        if (x < 6 && x >= X && y >= Y && SX < 6 && SY < 5 && SY >= 1) {
          const int Alpha = (255 - Px(*SrcMask, SX, SY).Blue) * Base / 255;
          MergeOnePixel(Mode, D, DM, Px(*Src, SX, SY), Alpha);
        }
        ASSERT_EQ(Px(*Dest, x, y), D) << int(Mode) << " at " << x << "," << y;
        ASSERT_EQ(Px(*DestMask, x, y), DM) << int(Mode) << " at " << x << "," << y;
      }
  }
}

TEST(MergeData24, ModeActsOnlyWithADestinationMask) {
  auto Src = SolidBitmap(3, 3, RGB(100, 100, 100));
  auto A = SolidBitmap(3, 3, RGB(200, 200, 200));
  auto B = SolidBitmap(3, 3, RGB(200, 200, 200));
  MergeRectMode24(Src.get(), nullptr, NoClipRect, static_cast<uint8_t>(TBlendMode::bmProduit), A.get(), nullptr, 0, 0, NoClipRect, 100);
  MergeRectAlpha24(Src.get(), nullptr, NoClipRect, B.get(), nullptr, 0, 0, NoClipRect, 100);
  EXPECT_TRUE(SameBitmaps(*B, *A));
  EXPECT_EQ(Px(*A, 1, 1), Grey(100));
  auto DM = SolidBitmap(3, 3, clBlack);
  MergeRectMode24(Src.get(), nullptr, NoClipRect, static_cast<uint8_t>(TBlendMode::bmProduit), B.get(), DM.get(), 0, 0, NoClipRect, 100);
  EXPECT_EQ(Px(*B, 1, 1), Grey(100 * 100 / 255));
}

TEST(MergeData24, ColorThroughShapeAndTexture) {
  auto Shape = GreyBitmap({{0, 128, 255}, {0, 0, 0}});
  // The texture repeats from the destination's origin, whatever X and Y.
  auto Texture = GreyBitmap({{0, 255}});
  auto Dest = SolidBitmap(5, 3, clBlack);
  MergeColorMask24(Shape.get(), clWhite, NoClipRect, Dest.get(), nullptr, 1, 1, NoClipRect, 100, Texture.get());
  const int Want[3][5] = {{0, 0, 0, 0, 0}, {0, 0, 127, 0, 0}, {0, 0, 255, 0, 0}};
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x) EXPECT_EQ(Px(*Dest, x, y), Grey(Want[y][x])) << x << "," << y;
  // With a destination mask: a transparent destination takes the colour.
  auto D2 = SolidBitmap(3, 2, clBlack);
  auto DM = SolidBitmap(3, 2, clWhite);
  MergeColorMask24(Shape.get(), RGB(10, 20, 30), NoClipRect, D2.get(), DM.get(), 0, 0, NoClipRect, 50, nullptr);
  EXPECT_EQ(PixelAt(*D2, 0, 0), RGB(10, 20, 30));
  EXPECT_EQ(Px(*DM, 0, 0), Grey(255 - 127));
  EXPECT_EQ(Px(*DM, 1, 0), Grey(255 - 127 * 127 / 255));
  EXPECT_EQ(Px(*DM, 2, 0), Grey(255));
}

TEST(MergeData24, PatternRepeatsFromItsOrigin) {
  auto Pattern = MakeBitmap(10, 3, [](int X, int Y) { return RGB(X * 20, Y * 50, 0); });
  struct Case { int X, Y; };
  for (const Case& C : {Case{-3, 0}, Case{0, 0}, Case{7, -5}, Case{-25, 4}}) {
    auto Dest = SolidBitmap(23, 7, clBlack);
    MergePatternTiled24(Pattern.get(), nullptr, Dest.get(), nullptr, C.X, C.Y, NoClipRect, 100, nullptr);
    for (int y = 0; y < 7; ++y)
      for (int x = 0; x < 23; ++x) {
        const int PX = ((x - C.X) % 10 + 10) % 10, PY = ((y - C.Y) % 3 + 3) % 3;
        ASSERT_EQ(PixelAt(*Dest, x, y), RGB(PX * 20, PY * 50, 0)) << C.X << "," << C.Y << " at " << x << "," << y;
      }
  }
  // The pattern's own mask and the opacity weigh it.
  auto PMask = GreyBitmap({{255, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
                           {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}});
  auto Dest = SolidBitmap(12, 1, clBlack);
  MergePatternTiled24(Pattern.get(), PMask.get(), Dest.get(), nullptr, 0, 0, {0, 0, 12, 1}, 50, nullptr);
  EXPECT_EQ(PixelAt(*Dest, 0, 0), clBlack);
  EXPECT_EQ(PixelAt(*Dest, 10, 0), clBlack);
  EXPECT_EQ(PixelAt(*Dest, 3, 0), RGB(60 * 127 / 255, 0, 0));
}

TEST(MergeData24, FillAlpha) {
  struct Case { int Start, Amount; TColor Color; int Want; };
  const Case Cases[] = {
      {100, -100, RGB(200, 200, 200), 0},
      {100, -100, RGB(50, 50, 50), 150},
      {100, 50, RGB(200, 200, 200), 149},  // 127/255 of the way
      {100, 150, RGB(200, 200, 200), 200},
      {100, 0, RGB(200, 200, 200), 100},
  };
  for (const auto& C : Cases) {
    auto B = SolidBitmap(3, 3, RGB(C.Start, C.Start, C.Start));
    FillRectAlpha24(C.Color, B.get(), nullptr, {1, 0, 2, 3}, C.Amount);
    EXPECT_EQ(Px(*B, 1, 2), Grey(C.Want)) << C.Amount;
    EXPECT_EQ(Px(*B, 0, 2), Grey(C.Start));
    EXPECT_EQ(Px(*B, 2, 0), Grey(C.Start));
  }
  // With a destination mask the opacity grows or falls.
  auto D = SolidBitmap(2, 1, clBlack);
  auto DM = GreyBitmap({{255, 155}});
  FillRectAlpha24(clWhite, D.get(), DM.get(), NoClipRect, 40);
  EXPECT_EQ(Px(*D, 0, 0), Grey(255));
  EXPECT_EQ(Px(*DM, 0, 0), Grey(255 - 102));
  auto D2 = SolidBitmap(1, 1, RGB(100, 100, 100));
  auto DM2 = GreyBitmap({{155}});
  FillRectAlpha24(RGB(110, 110, 110), D2.get(), DM2.get(), NoClipRect, -40);  // -102
  EXPECT_EQ(Px(*DM2, 0, 0), Grey(255 - 38));  // ad 100 -> 100 - 102 + 40
}

TEST(MergeData24, FillMode) {
  const int Amounts[] = {-100, -35, 35, 100};
  for (int Amount : Amounts)
    for (bool WithMask : {false, true}) {
      auto A = TestPicture(5, 4, 9);
      auto B = TestPicture(5, 4, 9);
      auto MA = MakeBitmap(5, 4, [](int X, int Y) { int v = X * 60 + Y; return RGB(v, v, v); });
      auto MB = MakeBitmap(5, 4, [](int X, int Y) { int v = X * 60 + Y; return RGB(v, v, v); });
      FillRectMode24(RGB(40, 90, 200), static_cast<uint8_t>(TBlendMode::bmNormal), A.get(), WithMask ? MA.get() : nullptr, {1, 1, 4, 3}, Amount);
      FillRectAlpha24(RGB(40, 90, 200), B.get(), WithMask ? MB.get() : nullptr, {1, 1, 4, 3}, Amount);
      EXPECT_TRUE(SameBitmaps(*B, *A)) << Amount << " " << WithMask;
      EXPECT_TRUE(SameBitmaps(*MB, *MA)) << Amount << " " << WithMask;
    }
  // Amount 0 changes nothing in any mode.
  for (int Mode = 0; Mode < BlendModeCount; ++Mode) {
    auto A = TestPicture(3, 3, 5);
    auto B = TestPicture(3, 3, 5);
    FillRectMode24(clWhite, uint8_t(Mode), A.get(), nullptr, NoClipRect, 0);
    EXPECT_TRUE(SameBitmaps(*B, *A)) << Mode;
  }
  // Positive without a destination mask: plain mixing; with one: the mode.
  auto Plain = SolidBitmap(1, 1, RGB(200, 200, 200));
  FillRectMode24(RGB(100, 100, 100), static_cast<uint8_t>(TBlendMode::bmProduit), Plain.get(), nullptr, NoClipRect, 100);
  EXPECT_EQ(Px(*Plain, 0, 0), Grey(100));
  auto Masked = SolidBitmap(1, 1, RGB(200, 200, 200));
  auto Opaque = SolidBitmap(1, 1, clBlack);
  FillRectMode24(RGB(100, 100, 100), static_cast<uint8_t>(TBlendMode::bmProduit), Masked.get(), Opaque.get(), NoClipRect, 100);
  EXPECT_EQ(Px(*Masked, 0, 0), Grey(78));
  // Negative: away from the blended result, with or without a mask.
  auto Away = SolidBitmap(1, 1, RGB(200, 200, 200));
  FillRectMode24(RGB(100, 100, 100), static_cast<uint8_t>(TBlendMode::bmProduit), Away.get(), nullptr, NoClipRect, -20);
  EXPECT_EQ(Px(*Away, 0, 0), Grey(224));  // 200 - 51 (78 - 200) div 255
  FillRectMode24(RGB(100, 100, 100), static_cast<uint8_t>(TBlendMode::bmProduit), Away.get(), nullptr, NoClipRect, -50);
  EXPECT_EQ(Px(*Away, 0, 0), Grey(255));  // clamped
}

}  // namespace
