#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pixel/BmpData24.h"
#include "pixel/ColorUtils.h"
#include "pixel/RectUtils.h"
#include "platform/Arith.h"
#include "support/BitmapTest.h"
#include "tools/FiltresOutils24.h"

using namespace gwtest;

namespace {

TRGB Px(const TBitmap& B, int X, int Y) { return RGBRow(&B, Y)[X]; }

class ArtDabTest : public ::testing::Test {
 protected:
  void SetUp() override { Rng::RandSeed = 4242; }
};

// --- Retouch in place

TEST_F(ArtDabTest, RetouchTargetsAtTheCentre) {
  struct Case {
    int Mode;
    TColor Before, After;
  };
  // Centre pixel, full strength (distance 0 <= radius div 2).
  const Case Cases[] = {
      {0, RGB(128, 0, 255), RGB(117, 0, 255)},     // (128/255)^1.13: black and white stay
      {1, RGB(128, 100, 0), RGB(139, 111, 0)},     // (v/255)^0.88
      {3, RGB(200, 100, 50), RGB(207, 97, 42)},    // L = 124; v + (v - L) x 0.1, truncated
      {2, RGB(200, 100, 50), RGB(184, 104, 64)},   // v + (v - L) x (-0.2)
      {6, RGB(200, 20, 20), RGB(51, 20, 20)},      // red eye: L = 74, red 74 x 0.69
      {6, RGB(100, 90, 10), RGB(100, 90, 10)},     // 100 / 91 < 1.33: not an eye
  };
  for (const Case& c : Cases) {
    SCOPED_TRACE(std::to_string(c.Mode) + " " + ColorText(c.Before));
    auto B = SolidBitmap(9, 9, c.Before);
    RetouchDab(B.get(), nullptr, 4, 4, 4, 100, c.Mode, NoClipRect);
    EXPECT_EQ(PixelAt(*B, 4, 4), c.After);
    EXPECT_EQ(PixelAt(*B, 0, 4), c.Before);  // distance 4 is outside the disc
  }
}

TEST_F(ArtDabTest, RetouchSoftEdgeAndStrength) {
  // Distance 3 of radius 4: weight 100 (4 - 3) div (4 - 2) = 50.
  auto B = SolidBitmap(9, 9, RGB(200, 20, 20));
  RetouchDab(B.get(), nullptr, 4, 4, 4, 150, 6, NoClipRect);
  EXPECT_EQ(Px(*B, 7, 4).Red, 200 + (51 - 200) * 50 / 100);
  EXPECT_EQ(Px(*B, 6, 4).Red, 51);
  auto C = SolidBitmap(9, 9, RGB(200, 20, 20));
  const auto Before = Copy(*C);
  RetouchDab(C.get(), nullptr, 4, 4, 4, 0, 6, NoClipRect);
  RetouchDab(C.get(), nullptr, 4, 4, 0, 100, 6, NoClipRect);
  RetouchDab(C.get(), nullptr, 4, 4, 4, 100, 13, NoClipRect);
  EXPECT_TRUE(SameBitmaps(*Before, *C));
}

// --- Artistic brush

TEST_F(ArtDabTest, GreyModeBlendsTowardSnapshotWithoutPilingUp) {
  auto Source = SolidBitmap(11, 11, RGB(200, 100, 0));
  auto Dest = Copy(*Source);
  ArtDab(Dest.get(), Source.get(), 5, 5, 5, 50, 9, NoClipRect, clBlack, clWhite);
  // Grey of (200, 100, 0): trunc(0.3 x 200 + 0.59 x 100) = 119; half way.
  const TRGB Once = Px(*Dest, 5, 5);
  EXPECT_EQ(Once.Red, 200 + (119 - 200) * 50 / 100);
  EXPECT_EQ(Once.Blue, 0 + 119 * 50 / 100);
  EXPECT_EQ(Px(*Dest, 0, 5), Px(*Source, 0, 5));
  // The same dab again reads the unchanged snapshot: the pixel moves only by the remaining half.
  ArtDab(Dest.get(), Source.get(), 5, 5, 5, 50, 9, NoClipRect, clBlack, clWhite);
  EXPECT_EQ(Px(*Dest, 5, 5).Red, Once.Red + (119 - Once.Red) * 50 / 100);
  // Against the snapshot of a picture already grey, nothing moves.
  auto Grey = SolidBitmap(11, 11, RGB(119, 119, 119));
  ArtDab(Grey.get(), Grey.get(), 5, 5, 5, 100, 9, NoClipRect, clBlack, clWhite);
  EXPECT_EQ(PixelAt(*Grey, 5, 5), RGB(119, 119, 119));
}

TEST_F(ArtDabTest, APartOfTheSourceAtItsPlaceActsLikeTheWholeSource) {
  auto Whole = TestPicture(40, 30, 5);
  // The part (12, 7)-(31, 26) of the source, held in a bitmap of its own.
  TBitmap Part(19, 19, TPixelFormat::pf24bit);
  CopyRect24(Whole.get(), TRect(12, 7, 31, 26), &Part, 0, 0, NoClipRect);
  for (int Mode : {9, 100, 101}) {
    SCOPED_TRACE(Mode);
    auto Dest = TestPicture(40, 30, 9);
    auto Ref = Copy(*Dest);
    ArtDab(Ref.get(), Whole.get(), 20, 15, 6, 70, Mode, NoClipRect, clBlack, clWhite);
    ArtDab(Dest.get(), &Part, 20, 15, 6, 70, Mode, NoClipRect, clBlack, clWhite, TPoint(12, 7));
    EXPECT_TRUE(SameBitmaps(*Ref, *Dest));
    EXPECT_FALSE(SameBitmaps(*TestPicture(40, 30, 9), *Dest));
    // A part that does not cover the dab square leaves the picture alone.
    auto Untouched = Copy(*Dest);
    ArtDab(Dest.get(), &Part, 26, 15, 6, 70, Mode, NoClipRect, clBlack, clWhite, TPoint(12, 7));
    EXPECT_TRUE(SameBitmaps(*Untouched, *Dest));
  }
}

TEST_F(ArtDabTest, TintModeAccumulatesOnDestItself) {
  auto Source = SolidBitmap(11, 11, RGB(200, 60, 60));
  auto Once = Copy(*Source), Twice = Copy(*Source);
  ArtDab(Once.get(), Source.get(), 5, 5, 5, 100, 8, NoClipRect, clBlack, clWhite);
  ArtDab(Twice.get(), Source.get(), 5, 5, 5, 100, 8, NoClipRect, clBlack, clWhite);
  ArtDab(Twice.get(), Source.get(), 5, 5, 5, 100, 8, NoClipRect, clBlack, clWhite);
  EXPECT_NE(PixelAt(*Once, 5, 5), PixelAt(*Source, 5, 5));
  EXPECT_NE(PixelAt(*Twice, 5, 5), PixelAt(*Once, 5, 5));
}

TEST_F(ArtDabTest, DuotoneOrdersAndSeparatesItsColours) {
  // Given light first: the darker becomes the tone of the dark pixels.
  auto Source = MakeBitmap(11, 11, [](int x, int) { return x < 5 ? RGB(40, 40, 40) : RGB(220, 220, 220); });
  auto D = Copy(*Source);
  ArtDab(D.get(), Source.get(), 5, 5, 5, 100, 11, NoClipRect, RGB(255, 255, 0), RGB(0, 0, 128));
  EXPECT_EQ(PixelAt(*D, 4, 5), RGB(0, 0, 128));  // dark pixel, dark tone (grey 14: kept)
  // Yellow's grey is above 128 already: kept for the light pixels.
  EXPECT_EQ(PixelAt(*D, 6, 5), RGB(255, 255, 0));
  // Two light tones: the darker is pulled half way to black.
  auto E = Copy(*Source);
  ArtDab(E.get(), Source.get(), 5, 5, 5, 100, 11, NoClipRect, RGB(240, 240, 240), RGB(200, 200, 200));
  EXPECT_EQ(PixelAt(*E, 4, 5), MixColors(RGB(200, 200, 200), clBlack, 50));
  EXPECT_LT(Px(*E, 4, 5).Red, 128);
  EXPECT_EQ(PixelAt(*E, 6, 5), RGB(240, 240, 240));
}

TEST_F(ArtDabTest, EveryModeStaysInItsSquareAndClip) {
  const std::vector<int> Modes = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 100, 101, 55};
  const TRect Clip{6, 4, 20, 18};
  for (const int Mode : Modes) {
    SCOPED_TRACE(Mode);
    auto Source = TestPicture(24, 22, 5);
    auto D = TestPicture(24, 22, 9);
    const auto Before = Copy(*D);
    ArtDab(D.get(), Source.get(), 7, 5, 6, 100, Mode, Clip, clNavy, clYellow);
    EXPECT_TRUE(SameOutside(*Before, *D, TRect{6, 4, 14, 12}));  // the square within the clip
    ArtDab(D.get(), Source.get(), 0, 0, 6, 100, Mode, NoClipRect, clNavy, clYellow);
    ArtDab(D.get(), Source.get(), 23, 21, 6, 100, Mode, NoClipRect, clNavy, clYellow);
    EXPECT_TRUE(SameOutside(*Before, *D, TRect{0, 0, 24, 22}));
  }
  // A snapshot smaller than the layer is refused.
  auto Small = TestPicture(5, 5, 1);
  auto D = TestPicture(24, 22, 9);
  const auto Before = Copy(*D);
  ArtDab(D.get(), Small.get(), 12, 12, 6, 100, 9, NoClipRect, clBlack, clWhite);
  EXPECT_TRUE(SameBitmaps(*Before, *D));
}

TEST_F(ArtDabTest, RetouchSharpnessGoesThroughArtisticBrush) {
  auto Source = TestPicture(20, 20, 3);
  auto Soft = Copy(*Source), Sharp = Copy(*Source);
  RetouchDab(Soft.get(), Source.get(), 10, 10, 6, 100, 4, NoClipRect);
  RetouchDab(Sharp.get(), Source.get(), 10, 10, 6, 100, 5, NoClipRect);
  auto SoftRef = Copy(*Source), SharpRef = Copy(*Source);
  ArtDab(SoftRef.get(), Source.get(), 10, 10, 6, 100, 100, NoClipRect, clBlack, clWhite);
  ArtDab(SharpRef.get(), Source.get(), 10, 10, 6, 100, 101, NoClipRect, clBlack, clWhite);
  EXPECT_TRUE(SameBitmaps(*SoftRef, *Soft));
  EXPECT_TRUE(SameBitmaps(*SharpRef, *Sharp));
  EXPECT_FALSE(SameBitmaps(*Soft, *Sharp));
  EXPECT_FALSE(SameBitmaps(*Source, *Soft));
}

// --- Magic eraser

TEST_F(ArtDabTest, EraserSamplesTheClipBorderNotBeyond) {
  // Grey 100 inside the clip, a black border column at its left edge, white beyond.
  auto B = MakeBitmap(30, 30, [](int x, int) { return x < 10 ? clWhite : x == 10 ? clBlack : RGB(100, 100, 100); });
  const TRect Clip{10, 0, 30, 30};
  for (const int Mode : {7, 8, 10, 11}) {
    SCOPED_TRACE(Mode);
    auto D = Copy(*B);
    RetouchDab(D.get(), nullptr, 12, 15, 5, 100, Mode, Clip);
    int Darkened = 0;
    for (int y = 0; y < 30; ++y)
      for (int x = 11; x < 30; ++x) {
        ASSERT_LE(Px(*D, x, y).Red, 100) << x << "," << y;  // never reads the white beyond
        Darkened += Px(*D, x, y).Red < 100;
      }
    EXPECT_GT(Darkened, 0);
    EXPECT_TRUE(SameOutside(*B, *D, TRect{10, 10, 17, 21}));
  }
}

TEST_F(ArtDabTest, SmoothEraserMixesFourSamplesInTurn) {
  // Above the centre row black, from it down grey 200; from above and below in turn.
  auto B = MakeBitmap(21, 21, [](int, int y) { return y < 10 ? clBlack : RGB(200, 200, 200); });
  MagicEraserSmoothDab(B.get(), 10, 10, 5, 100, 2, NoClipRect);
  // 200 -> 0: 134; -> 200: 155; -> 0: 104; -> 200: 135 (33 % each time).
  EXPECT_EQ(Px(*B, 10, 10).Red, 135);
}

TEST_F(ArtDabTest, EraserOnUniformAreaAndDegenerateArgumentsChangeNothing) {
  for (const int Mode : {7, 8, 9, 10, 11, 12}) {
    auto U = SolidBitmap(21, 21, RGB(30, 60, 90));
    const auto UB = Copy(*U);
    RetouchDab(U.get(), nullptr, 10, 10, 6, 100, Mode, NoClipRect);
    EXPECT_TRUE(SameBitmaps(*UB, *U)) << Mode;
  }
  auto P = TestPicture(21, 21, 2);
  const auto PB = Copy(*P);
  MagicEraserDab(P.get(), 10, 10, 6, 0, 0, NoClipRect);
  MagicEraserDab(P.get(), 10, 10, 0, 100, 0, NoClipRect);
  MagicEraserDab(P.get(), 10, 10, 6, 100, 3, NoClipRect);
  MagicEraserSmoothDab(P.get(), 10, 10, 6, 100, -1, NoClipRect);
  EXPECT_TRUE(SameBitmaps(*PB, *P));
}

TEST_F(ArtDabTest, RadialEraserFillsTheDiscFromAround) {
  // A dark disc on a light ground: after a full-strength dab the centre takes the ground.
  auto B = MakeBitmap(31, 31, [](int x, int y) {
    const int dx = x - 15, dy = y - 15;
    return dx * dx + dy * dy < 9 ? clBlack : RGB(210, 210, 210);
  });
  for (const int Mode : {7, 10}) {
    auto D = Copy(*B);
    RetouchDab(D.get(), nullptr, 15, 15, 8, 100, Mode, NoClipRect);
    EXPECT_GT(Px(*D, 15, 15).Red, 150) << Mode;
    EXPECT_EQ(PixelAt(*D, 15, 5), RGB(210, 210, 210));
  }
}

}  // namespace
