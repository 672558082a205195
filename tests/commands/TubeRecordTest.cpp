// The tube's record: placed at its anchors with scale and opacity, stretched as a frame,
// repeated as a pattern, turned, drawn through its transparency or merged into the alpha
// mask, and found by its item's name in the registry once a tube is registered, giving the
// same bytes as the routine run on the bitmap directly.
#include <gtest/gtest.h>

#include <cstdlib>

#include "commands/CommandRegistry.h"
#include "commands/RunOnBitmap.h"
#include "commands/TubeCommands.h"
#include "pixel/RectUtils.h"
#include "pixel/Rotation24.h"
#include "platform/Graphics.h"
#include "platform/ProgramState.h"
#include "support/BitmapTest.h"

namespace {

using namespace gwtest;

// A tube of W x H: colours from Colour(x, y), alpha from Alpha(x, y) (255 opaque).
template <class FC, class FA>
std::shared_ptr<TTubePicture> MakeTube(int W, int H, FC Colour, FA Alpha) {
  auto T = std::make_shared<TTubePicture>();
  T->Colours.Assign(MakeBitmap(W, H, Colour).get());
  T->Mask.Assign(MakeBitmap(W, H, [&](int x, int y) {
                   // Given as opacity but stored the other way round, as a layer's mask is: alpha
                   // 255 becomes 0 and alpha 60 becomes 195.
                   const int A = 255 - Alpha(x, y);
                   return RGB(A, A, A);
                 }).get());
  return T;
}

// Alpha 255 everywhere, which makes the stored mask black all over.
std::shared_ptr<TTubePicture> OpaqueTube(int W, int H, TColor C) {
  return MakeTube(W, H, [C](int, int) { return C; }, [](int, int) { return 255; });
}

// Scale counts in tenths, so the default 10 is the natural size and 20 is twice that. Positions
// run row by row from the top left, which makes 4 the centre. By default the tube is opaque and
// unturned.
TCommandValues Values(int Mode, int Opacity = 100, int Scale = 10, int Position = 4, int Angle = 0) {
  TCommandValues V(TubeRecord.Params);
  V.Set("Mode", Mode);
  V.Set("Opacity", Opacity);
  V.Set("Scale", Scale);
  V.Set("Position", Position);
  V.Set("Angle", Angle);
  return V;
}

// The tolerance holds for each channel separately, not for their sum.
bool Near(TColor A, TColor B, int Tolerance) {
  return std::abs(GetRValue(A) - GetRValue(B)) <= Tolerance && std::abs(GetGValue(A) - GetGValue(B)) <= Tolerance &&
         std::abs(GetBValue(A) - GetBValue(B)) <= Tolerance;
}

class TubeRecordTest : public ::testing::Test {
 protected:
  // Runs even when an ASSERT has ended the test early, so no test starts from state that a failed
  // one left behind.
  void TearDown() override { ResetProgramState(); }
};

TEST_F(TubeRecordTest, PositionModeLandsAtItsAnchorAndMixesByOpacity) {
  const auto Layer = TestPicture(400, 300, 3);
  const auto Tube = OpaqueTube(100, 50, RGB(250, 20, 40));
  auto B = Copy(*Layer);
  ASSERT_TRUE(DrawTubeOnBitmap(*Tube, Values(tmPosition, 100, 10, int(TPosition::poBottomRight)), B.get(), nullptr));
  // The 100 x 50 tube at the bottom right of a 400 x 300 layer starts at (400 - 100, 300 - 50),
  // that is (300, 250).
  EXPECT_TRUE(SameOutside(*Layer, *B, TRect(300, 250, 400, 300)));
  for (const TPoint P : {TPoint{300, 250}, TPoint{399, 299}, TPoint{350, 270}})
    EXPECT_EQ(PixelAt(*B, P.X, P.Y), RGB(250, 20, 40)) << P.X << "," << P.Y;

  // At 50 percent an opaque pixel mixes half and half with the layer.
  auto Half = Copy(*Layer);
  ASSERT_TRUE(DrawTubeOnBitmap(*Tube, Values(tmPosition, 50, 10, int(TPosition::poBottomRight)), Half.get(), nullptr));
  EXPECT_TRUE(SameOutside(*Layer, *Half, TRect(300, 250, 400, 300)));
  for (const TPoint P : {TPoint{300, 250}, TPoint{399, 299}, TPoint{321, 288}}) {
    const TColor L = PixelAt(*Layer, P.X, P.Y);
    // Integer division drops the half, where the mixing may round it up: a layer red of 101 gives
    // 175 here for 175.5. Hence the tolerance of 1 below.
    const TColor Want = RGB((GetRValue(L) + 250) / 2, (GetGValue(L) + 20) / 2, (GetBValue(L) + 40) / 2);
    EXPECT_TRUE(Near(PixelAt(*Half, P.X, P.Y), Want, 1))
        << P.X << "," << P.Y << ": " << ColorText(PixelAt(*Half, P.X, P.Y)) << " vs " << ColorText(Want);
  }
}

TEST_F(TubeRecordTest, EveryAnchorPlacesTheScaledTubeInsideTheRectangle) {
  // A 10 x 6 tube at 200 percent (20 x 12) in the rectangle (5, 4)-(65, 44).
  const auto Layer = SolidBitmap(70, 50, clWhite);
  const auto Tube = OpaqueTube(10, 6, clBlack);
  const TRect R(5, 4, 65, 44);
  // The rectangle is 60 x 40, which leaves 40 pixels free across and 28 down. The anchors take
  // none, half or all of that: 5, 5 + 20, 5 + 40 and 4, 4 + 14, 4 + 28.
  const int Lefts[3] = {5, 25, 45}, Tops[3] = {4, 18, 32};
  for (int Pos = 0; Pos < 9; ++Pos) {
    SCOPED_TRACE(Pos);
    auto B = Copy(*Layer);
    const TCommandValues V = Values(tmPosition, 100, 20, Pos);
    TBitmapRun Run;
    Run.Rect = R;
    ASSERT_TRUE(RunOnBitmap(TubeRecordWith(Tube), V, B.get(), nullptr, Run));
    // The remainder is the column and the quotient the row: position 5 is column 2, row 1, so the
    // tube covers (45, 18)-(65, 30).
    const TRect Want(Lefts[Pos % 3], Tops[Pos / 3], Lefts[Pos % 3] + 20, Tops[Pos / 3] + 12);
    // Every pixel of the layer is checked, so a tube placed one pixel off or drawn past its scaled
    // size fails.
    for (int y = 0; y < 50; ++y)
      for (int x = 0; x < 70; ++x)
        ASSERT_EQ(PixelAt(*B, x, y), PtInRect(Want, TPoint(x, y)) ? clBlack : clWhite) << x << "," << y;
  }
}

TEST_F(TubeRecordTest, ScaledSizesRoundHalvesToEvenAndNeverVanish) {
  struct TCase {
    int W, H, Scale, WantW, WantH;
  } Cases[] = {
      {15, 15, 3, 4, 4},    // 4.5 -> 4
      {25, 5, 3, 8, 2},     // 7.5 -> 8, 1.5 -> 2
      {100, 50, 10, 100, 50},
      {7, 3, 30, 21, 9},
      {1, 2, 3, 1, 1},      // 0.3 and 0.6: one pixel at least
  };
  for (const TCase& C : Cases) {
    int W = 0, H = 0;
    // Each side is rounded by itself, so the proportions can shift a little: 25 x 5 at scale 3
    // becomes 8 x 2.
    ScaledTubeSize(C.W, C.H, C.Scale, W, H);
    EXPECT_EQ(W, C.WantW) << C.W << "x" << C.H << " at " << C.Scale;
    EXPECT_EQ(H, C.WantH) << C.W << "x" << C.H << " at " << C.Scale;
  }
  // Drawn: a 15 x 15 tube at scale 3 covers 4 x 4 pixels at the top-left anchor.
  const auto Layer = SolidBitmap(20, 20, clWhite);
  auto B = Copy(*Layer);
  ASSERT_TRUE(DrawTubeOnBitmap(*OpaqueTube(15, 15, clBlue), Values(tmPosition, 100, 3, 0), B.get(), nullptr));
  // The last pixel covered. With 4.5 rounded up to 5 this would still pass, and it is the check
  // outside the 4 x 4 square that would catch it.
  EXPECT_EQ(PixelAt(*B, 3, 3), clBlue);
  EXPECT_TRUE(SameOutside(*Layer, *B, TRect(0, 0, 4, 4)));
}

TEST_F(TubeRecordTest, FrameModeStretchesTheTubeOverTheRectangleThroughItsTransparency) {
  // A frame: opaque red border of 2 pixels, transparent inside, on 10 x 10.
  const auto Tube = MakeTube(
      10, 10, [](int, int) { return clRed; },
      [](int x, int y) { return x < 2 || y < 2 || x >= 8 || y >= 8 ? 255 : 0; });
  const auto Layer = TestPicture(60, 40, 9);
  auto B = Copy(*Layer);
  TBitmapRun Run;
  // The 10 x 10 tube is stretched to 40 x 30, by 4 across and 3 down, so its 2 pixel border
  // becomes 8 pixels wide at the sides and 6 high at the top and bottom.
  Run.Rect = TRect(10, 5, 50, 35);
  ASSERT_TRUE(RunOnBitmap(TubeRecordWith(Tube), Values(tmFrame), B.get(), nullptr, Run));
  EXPECT_TRUE(SameOutside(*Layer, *B, Run.Rect));
  // The border lands on the rectangle's edges; its inside keeps the layer.
  for (const TPoint P : {TPoint{10, 5}, TPoint{49, 34}, TPoint{30, 5}, TPoint{10, 20}, TPoint{49, 20}})
    EXPECT_EQ(PixelAt(*B, P.X, P.Y), clRed) << P.X << "," << P.Y;
  // All three points lie well within the transparent part, which runs from 18 to 42 across and
  // from 11 to 29 down, far enough from the border not to mix with its red.
  for (const TPoint P : {TPoint{30, 20}, TPoint{25, 18}, TPoint{35, 25}})
    EXPECT_EQ(PixelAt(*B, P.X, P.Y), PixelAt(*Layer, P.X, P.Y)) << P.X << "," << P.Y;
}

TEST_F(TubeRecordTest, PatternModeRepeatsTheTubeFromTheRectanglesCorner) {
  const auto Tube = MakeTube(
      3, 2, [](int x, int y) { return RGB(x * 80, y * 200, 7); }, [](int, int) { return 255; });
  const auto Layer = SolidBitmap(20, 12, clWhite);
  auto B = Copy(*Layer);
  TBitmapRun Run;
  // 10 x 7 pixels is not a whole number of 3 x 2 tubes, so the last column and the last row of the
  // pattern are cut.
  Run.Rect = TRect(4, 3, 14, 10);
  ASSERT_TRUE(RunOnBitmap(TubeRecordWith(Tube), Values(tmPattern), B.get(), nullptr, Run));
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 20; ++x) {
      const bool In = PtInRect(Run.Rect, TPoint(x, y));
      // The repeat counts from the rectangle's corner (4, 3), not from the layer's: pixel (13, 9)
      // is 9 and 6 away from it and so takes the tube's pixel (0, 0).
      const TColor Want = In ? PixelAt(Tube->Colours, (x - 4) % 3, (y - 3) % 2) : clWhite;
      ASSERT_EQ(PixelAt(*B, x, y), Want) << x << "," << y;
    }
  // A tube larger than the area: only its top-left part is drawn.
  const auto Big = MakeTube(
      50, 40, [](int x, int y) { return RGB(x * 5, y * 6, 99); }, [](int, int) { return 255; });
  auto C = Copy(*Layer);
  ASSERT_TRUE(RunOnBitmap(TubeRecordWith(Big), Values(tmPattern), C.get(), nullptr, Run));
  // The tube is neither shrunk nor centred: its pixel (0, 0) falls on the rectangle's corner.
  for (int y = 3; y < 10; ++y)
    for (int x = 4; x < 14; ++x) ASSERT_EQ(PixelAt(*C, x, y), PixelAt(Big->Colours, x - 4, y - 3)) << x << "," << y;
}

TEST_F(TubeRecordTest, AngleTurnsTheTubeAsQuarterTurnsWould) {
  // A tube with a transparent corner, so that a wrong turn shows in the mask too.
  const auto Tube = MakeTube(
      5, 3, [](int x, int y) { return RGB(x * 50, y * 90, 30 + x * y); },
      [](int x, int y) { return x == 0 && y == 0 ? 0 : 255; });
  const auto Layer = TestPicture(24, 18, 4);
  for (const int Angle : {90, 180, 270}) {
    SCOPED_TRACE(Angle);
    // The same tube turned beforehand, drawn unturned.
    auto Turned = std::make_shared<TTubePicture>();
    Turned->Colours.Assign(&Tube->Colours);
    Turned->Mask.Assign(&Tube->Mask);
    // 270 degrees is made as one quarter turn the other way, by the false flag below, while 180 is
    // two turns the same way.
    const int Quarters = Angle / 90 == 3 ? 1 : Angle / 90;
    for (int i = 0; i < Quarters; ++i) {
      RotateBitmap90(&Turned->Colours, Angle != 270);
      // The mask must turn with the colours, or the transparent corner would end up over the wrong
      // pixel.
      RotateBitmap90(&Turned->Mask, Angle != 270);
    }
    for (const int Mode : {int(tmFrame), int(tmPattern), int(tmPosition)}) {
      auto A = Copy(*Layer), B = Copy(*Layer);
      // Opacity 80, scale 20 and the top-right anchor make the order of steps visible: at 90
      // degrees the 5 x 3 tube is placed as 6 x 10 pixels with its left at 18. Anchored by its
      // unturned width of 10 it would start at 14.
      ASSERT_TRUE(DrawTubeOnBitmap(*Tube, Values(Mode, 80, 20, 2, Angle), A.get(), nullptr));
      ASSERT_TRUE(DrawTubeOnBitmap(*Turned, Values(Mode, 80, 20, 2, 0), B.get(), nullptr));
      EXPECT_TRUE(SameBitmaps(*B, *A)) << "mode " << Mode;
      // Shows that the tube was drawn at all, since two untouched layers would be equal too.
      EXPECT_FALSE(SameBitmaps(*Layer, *A)) << "mode " << Mode;
    }
  }
  // Any other angle turns nothing.
  auto A = Copy(*Layer), B = Copy(*Layer);
  // 45 degrees gives exactly the unturned pattern and is not refused: the run still returns true.
  ASSERT_TRUE(DrawTubeOnBitmap(*Tube, Values(tmPattern, 100, 10, 4, 45), A.get(), nullptr));
  ASSERT_TRUE(DrawTubeOnBitmap(*Tube, Values(tmPattern), B.get(), nullptr));
  EXPECT_TRUE(SameBitmaps(*B, *A));
}

TEST_F(TubeRecordTest, PaintingOnAlphaMergesTheTubeIntoTheLayersMask) {
  // A fully transparent layer (mask 255) and an opaque tube at the centre.
  const auto Layer = SolidBitmap(30, 20, clWhite);
  const auto Mask = SolidBitmap(30, 20, clWhite);
  const auto Tube = OpaqueTube(10, 10, clGreen);
  TCommandContext Context;
  auto B = Copy(*Layer), M = Copy(*Mask);
  // The default position centres the 10 x 10 tube at (10, 5)-(20, 15). The point (15, 10) read
  // below is inside it and (2, 2) is outside.
  ASSERT_TRUE(DrawTubeOnBitmap(*Tube, Values(tmPosition), B.get(), M.get(), Context));
  EXPECT_TRUE(SameBitmaps(*Mask, *M)) << "without painting on alpha the mask stays";
  EXPECT_EQ(PixelAt(*B, 15, 10), clGreen);

  Context.PaintOnAlpha = true;
  // Fresh copies, so that nothing drawn by the first run can make this one pass.
  auto B2 = Copy(*Layer), M2 = Copy(*Mask);
  ASSERT_TRUE(DrawTubeOnBitmap(*Tube, Values(tmPosition), B2.get(), M2.get(), Context));
  EXPECT_EQ(PixelAt(*B2, 15, 10), clGreen);
  EXPECT_EQ(GetRValue(PixelAt(*M2, 15, 10)), 0) << "the tube's opaque pixels make the layer opaque";
  EXPECT_EQ(PixelAt(*M2, 2, 2), clWhite) << "outside the tube the mask stays";
}

TEST_F(TubeRecordTest, TheRegistryFindsTheRegisteredTubeByItsItem) {
  const auto Layer = TestPicture(40, 30, 6);
  const TCommandRecord* Listed = FindCommand(u"MenuClearsheet");
  // With no tube registered the lookup gives the plain record itself. It can be found, and its
  // values read, but running it returns false.
  ASSERT_EQ(Listed, &TubeRecord);
  // No tube: nothing to do, nothing changed.
  auto B = Copy(*Layer);
  EXPECT_FALSE(RunOnBitmap(*Listed, TCommandValues(Listed->Params), B.get(), nullptr));
  EXPECT_TRUE(SameBitmaps(*Layer, *B));

  const auto Tube = MakeTube(
      7, 5, [](int x, int y) { return RGB(200 - x * 20, y * 40, 90); },
      [](int x, int y) { return (x + y) % 3 ? 255 : 60; });
  // From here the same name leads to another record, one that carries this tube. The mask mixes
  // alpha 255 and 60, so both runs below must also agree on half-transparent pixels.
  RegisterTube(Tube);
  const TCommandRecord* Found = FindCommand(u"MenuClearsheet");
  ASSERT_NE(Found, nullptr);
  ASSERT_NE(Found, &TubeRecord);
  for (const int Mode : {int(tmFrame), int(tmPattern), int(tmPosition)}) {
    SCOPED_TRACE(Mode);
    // The values are built from the parameters of the record found by name and serve both runs, so
    // that record must know the same names as the direct drawing.
    TCommandValues V(Found->Params);
    V.Set("Mode", Mode);
    V.Set("Opacity", 70);
    V.Set("Scale", 25);
    V.Set("Position", 6);
    V.Set("Angle", 270);
    auto ByName = Copy(*Layer), Direct = Copy(*Layer);
    ASSERT_TRUE(RunOnBitmap(*Found, V, ByName.get(), nullptr));
    ASSERT_TRUE(DrawTubeOnBitmap(*Tube, V, Direct.get(), nullptr));
    EXPECT_TRUE(SameBitmaps(*Direct, *ByName));
    EXPECT_FALSE(SameBitmaps(*Layer, *ByName));
  }
  // Registering null takes the tube away, and the lookup falls back to the plain record.
  RegisterTube(nullptr);
  EXPECT_EQ(FindCommand(u"MenuClearsheet"), &TubeRecord);
}

TEST_F(TubeRecordTest, ATubeScaledBeyondTheLimitIsNotDrawn) {
  // 4000 x 4000 at 300 percent would be 144 million pixels.
  auto Tube = std::make_shared<TTubePicture>();
  // Only the sizes matter here. The pixels are never filled, so the test does not look at what the
  // tube draws.
  Tube->Colours.SetSize(4000, 4000);
  Tube->Mask.SetSize(4000, 4000);
  const auto Layer = TestPicture(20, 10, 2);
  auto B = Copy(*Layer);
  // The refusal must come before any drawing: false, with the layer unchanged.
  EXPECT_FALSE(DrawTubeOnBitmap(*Tube, Values(tmPosition, 100, 30), B.get(), nullptr));
  EXPECT_TRUE(SameBitmaps(*Layer, *B));
  // The same tube as a frame or a pattern only fills the rectangle.
  EXPECT_TRUE(DrawTubeOnBitmap(*Tube, Values(tmPattern, 100, 30), B.get(), nullptr));
}

TEST_F(TubeRecordTest, AnEmptyOrMismatchedTubeDrawsNothing) {
  const auto Layer = TestPicture(12, 8, 1);
  TTubePicture Empty;
  auto B = Copy(*Layer);
  EXPECT_FALSE(DrawTubeOnBitmap(Empty, Values(tmFrame), B.get(), nullptr));
  TTubePicture Odd;
  Odd.Colours.SetSize(4, 4);
  // The mask is one column narrower than the colours. Empty() counts such a tube as empty, so the
  // drawing refuses it in the same way as one with no pixels.
  Odd.Mask.SetSize(3, 4);
  EXPECT_TRUE(Odd.Empty());
  EXPECT_FALSE(DrawTubeOnBitmap(Odd, Values(tmFrame), B.get(), nullptr));
  // One check for both refusals, as neither may have touched B.
  EXPECT_TRUE(SameBitmaps(*Layer, *B));
}

}  // namespace
