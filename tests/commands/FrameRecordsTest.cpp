// The framing records and the effects drawn along the selection run with no window: the
// frames give what the engine's bands and bevels give, the shadow lies behind the
// selected object, and the one-pass progressive contour gives the very pixels of the
// ring-by-ring form on every kind of shape.
#include <gtest/gtest.h>

#include "commands/CommandRegistry.h"
#include "commands/FrameCommands.h"
#include "commands/RunOnBitmap.h"
#include "pixel/Blur24.h"
#include "pixel/BmpData24.h"
#include "pixel/Gradient.h"
#include "pixel/MergeData24.h"
#include "platform/Arith.h"
#include "support/BandSetting.h"
#include "support/BitmapTest.h"
#include "support/RecordValues.h"

namespace {

using namespace gwtest;

TSelMaskTarget ShownSelection(TMyShape Shape, const TRect& R) {
  TSelMaskTarget T;
  T.Visible = true;
  T.Shape = Shape;
  T.BmpSelRect = R;
  return T;
}

TEST(FrameRecords, AreRegisteredUnderTheirMenuItems) {
  EXPECT_EQ(FindCommand(u"MenuEncadrementEncadrer"), &FrameRecord);
  EXPECT_EQ(FindCommand(u"MenuEncadrementBouton3D"), &Button3DRecord);
  EXPECT_EQ(FindCommand(u"MenuEncadrementRelief"), &Frame3DRecord);
  EXPECT_EQ(FindCommand(u"MenuFiltreOmbre"), &ShadowRecord);
  EXPECT_EQ(FindCommand(u"MenuFiltreProgressif"), &ProgContourRecord);
  EXPECT_EQ(FindCommand(u"MenuFiltreCtr3D"), &Border3DRecord);
}

// The sizes each frame needs: a 41 x 41 rectangle takes a simple frame of 20, not 21;
// the 3D button of 10 needs 21 pixels, 42 doubled; the 3D edges of 4 need 13.
TEST(FrameRecords, RefuseARectangleTooSmallForTheWidth) {
  struct TCase {
    const TCommandRecord* Record;
    std::initializer_list<std::pair<const char*, double>> Values;
    int Fits;
  } Cases[] = {
      {&FrameRecord, {{"Width", 20}}, 41},
      {&Button3DRecord, {{"Width", 10}}, 21},
      {&Button3DRecord, {{"Width", 10}, {"Relief", 1}}, 42},
      {&Frame3DRecord, {{"Width", 4}}, 13},
      {&ProgContourRecord, {{"Width", 20}}, 41},
  };
  for (const TCase& C : Cases) {
    const TCommandValues V = ValuesOf(*C.Record, C.Values);
    for (int Size : {C.Fits - 1, C.Fits}) {
      auto B = TestPicture(60, 60);
      const auto Before = Copy(*B);
      TBitmapRun Run;
      Run.Rect = TRect(5, 5, 5 + Size, 5 + Size);
      EXPECT_EQ(RunOnBitmap(*C.Record, V, B.get(), nullptr, Run), Size == C.Fits) << C.Record->Item << " " << Size;
      EXPECT_EQ(SameBitmaps(*Before, *B), Size != C.Fits) << C.Record->Item << " " << Size;
    }
  }
}

TEST(FrameRecords, SimpleFrameIsFourBandsOfTheColour) {
  auto B = TestPicture(50, 40);
  auto Expected = Copy(*B);
  const TRect R(4, 3, 44, 37);
  const TCommandValues V = ValuesOf(FrameRecord, {{"Width", 6}, {"Opacity", 60}, {"Color", double(clRed)}});
  TBitmapRun Run;
  Run.Rect = R;
  ASSERT_TRUE(RunOnBitmap(FrameRecord, V, B.get(), nullptr, Run));
  for (const TRect Band : {TRect(4, 3, 44, 9), TRect(4, 31, 44, 37), TRect(4, 9, 10, 31), TRect(38, 9, 44, 31)})
    FillRectAlpha24(clRed, Expected.get(), nullptr, Band, 60);
  EXPECT_TRUE(SameBitmaps(*Expected, *B));
  // The middle is untouched.
  EXPECT_EQ(PixelAt(*B, 20, 20), PixelAt(*TestPicture(50, 40), 20, 20));
}

TEST(FrameRecords, DoubleButtonAddsASunkenBevelOfHalfTheWidth) {
  auto B = TestPicture(60, 60);
  auto Expected = Copy(*B);
  const TCommandValues V = ValuesOf(Button3DRecord, {{"Width", 10}, {"Relief", 1}, {"Opacity", 70}});
  ASSERT_TRUE(RunOnBitmap(Button3DRecord, V, B.get(), nullptr));
  Button3D(Expected.get(), TRect(10, 10, 50, 50), 10, 70, false);
  Button3D(Expected.get(), TRect(20, 20, 40, 40), 5, 70, true);
  EXPECT_TRUE(SameBitmaps(*Expected, *B));
}

TEST(FrameRecords, SmoothedEdgesKeepTheMiddleAsItWas) {
  auto B = TestPicture(80, 70);
  const auto Original = Copy(*B);
  auto Expected = Copy(*B);
  const TCommandValues V = ValuesOf(Frame3DRecord, {{"Width", 6}, {"Blur", 1}});
  ASSERT_TRUE(RunOnBitmap(Frame3DRecord, V, B.get(), nullptr));
  Button3D(Expected.get(), TRect(6, 6, 74, 64), 6, 60, false);
  Button3D(Expected.get(), TRect(18, 18, 62, 52), 6, 60, true);
  GaussianBlur(Expected.get(), 2, TRect(0, 0, 80, 70));
  CopyRect24(Original.get(), TRect(0, 0, 80, 70), Expected.get(), 0, 0, TRect(18, 18, 62, 52));
  EXPECT_TRUE(SameBitmaps(*Expected, *B));
}

// The shadow of a rectangle moved by (-5, 7) lies outside the rectangle only: inside, the
// object's own pixels and alpha come back.
TEST(ShadowRecord, LiesBehindTheSelectedObject) {
  auto B = SolidBitmap(60, 60, clWhite);
  auto M = SolidBitmap(60, 60, clBlack);
  for (int y = 20; y < 40; ++y)
    for (int x = 20; x < 40; ++x) RGBRow(B.get(), y)[x] = TRGB{0, 0, 255};
  const TRect Sel(20, 20, 40, 40);
  const TSelMaskTarget T = ShownSelection(TMyShape::ssRect, Sel);
  TBitmapRun Run;
  Run.Rect = Sel;
  Run.Selection = [T] { return T; };
  Run.Context.PaintOnAlpha = true;
  const TCommandValues V = ValuesOf(ShadowRecord, {{"DX", -5}, {"DY", 7}, {"Style", 0}, {"Opacity", 100}});
  ASSERT_TRUE(RunOnBitmap(ShadowRecord, V, B.get(), M.get(), Run));
  EXPECT_EQ(PixelAt(*B, 30, 30), clRed);
  EXPECT_EQ(PixelAt(*B, 16, 45), clBlack);  // below and to the left: shadow
  EXPECT_EQ(PixelAt(*B, 45, 45), clWhite);  // to the right: nothing
  EXPECT_EQ(PixelAt(*B, 30, 10), clWhite);  // above: nothing
  EXPECT_EQ(PixelAt(*M, 30, 30), clBlack);
}

// The windowless pass asks for the undo step to keep the whole shadow: moved left by 5,
// down by 7, then 18 more on every side for a soft one.
TEST(ShadowRecord, WidensTheUndoRegionOverTheShadow) {
  auto B = TestPicture(200, 200);
  const TRect Sel(50, 60, 120, 130);
  TSelMaskTarget T = ShownSelection(TMyShape::ssEllipse, Sel);
  T.Bitmap = B.get();
  const auto Before = Copy(*B);
  T.BmpUndo = Before.get();
  TCommandValues V = ValuesOf(ShadowRecord, {{"DX", -5}, {"DY", 7}, {"Style", 1}});
  TCommandPass P;
  P.Bitmap = B.get();
  P.Rect = Sel;
  P.Values = &V;
  P.SourceOf = [&] { return Before.get(); };
  P.SelectionOf = [T] { return T; };
  TRect Widened;
  P.WidenStep = [&](const TRect& R) { Widened = R; };
  ShadowRecord.Routine(P);
  EXPECT_EQ(Widened, TRect(50 - 5 - 18, 60 - 18, 120 + 18, 130 + 7 + 18));
  EXPECT_TRUE(SameOutside(*Before, *B, Widened));
}

// ---- The progressive contour in one pass and ring by ring.

TCommandRecord RingByRingContour() {
  TCommandRecord R = ProgContourRecord;
  R.Routine = [](const TCommandPass& P) { ProgressiveContourPass(P, true); };
  return R;
}

struct TContourCase {
  TMyShape Shape;
  bool Visible;
  TRect Sel;
};

TEST(ProgContourRecord, OnePassGivesTheRingByRingPixels) {
  const TCommandRecord Rings = RingByRingContour();
  const TContourCase Cases[] = {
      {TMyShape::ssRect, true, TRect(10, 8, 60, 50)},
      {TMyShape::ssRect, false, TRect(0, 0, 70, 56)},
      {TMyShape::ssRect, true, TRect(-6, 30, 40, 70)},  // over the layer's edges
      {TMyShape::ssTriangle1, true, TRect(12, 6, 58, 50)},
      {TMyShape::ssTriangle3, true, TRect(-4, -3, 45, 40)},
      {TMyShape::ssEllipse, true, TRect(9, 9, 61, 47)},
  };
  int Compared = 0;
  for (const TContourCase& C : Cases)
    for (int Outside : {0, 1})
      for (int Width : {3, 7, 16})
        for (int Effect : {0, 1}) {
          for (bool Alpha : {false, true}) {
            const TCommandValues V = ValuesOf(ProgContourRecord, {{"Width", Width},
                                                                  {"Outside", Outside},
                                                                  {"Effect", Effect},
                                                                  {"Color", double(clNavy)},
                                                                  {"Opacity", 90}});
            TSelMaskTarget T = ShownSelection(C.Shape, C.Sel);
            T.Visible = C.Visible;
            TBitmapRun Run;
            Run.Rect = C.Sel;
            IntersectRect(Run.Rect, C.Sel, TRect(0, 0, 70, 56));
            Run.Selection = [T] { return T; };
            Run.Context.PaintOnAlpha = Alpha;
            auto A = TestPicture(70, 56, 3);
            auto B = Copy(*A);
            auto MA = TestPicture(70, 56, 5);
            auto MB = Copy(*MA);
            const auto Original = Copy(*A);
            bool RanA = false;
            {
              // The one pass in bands of a row or two on many threads, the rings as they come.
              const gwtest::TBandSetting Bands(8, 1);
              RanA = RunOnBitmap(ProgContourRecord, V, A.get(), MA.get(), Run);
            }
            const bool RanB = RunOnBitmap(Rings, V, B.get(), MB.get(), Run);
            const std::string Where = "shape " + std::to_string(int(C.Shape)) + " outside " +
                                      std::to_string(Outside) + " width " + std::to_string(Width) + " effect " +
                                      std::to_string(Effect) + " alpha " + std::to_string(Alpha);
            ASSERT_EQ(RanA, RanB) << Where;
            if (!RanA) continue;
            EXPECT_TRUE(SameBitmaps(*B, *A)) << Where;
            EXPECT_TRUE(SameBitmaps(*MB, *MA)) << Where;
            // Around a selection of the whole layer there is nothing to draw on.
            if (C.Visible || !Outside) {
              EXPECT_FALSE(SameBitmaps(*Original, *A)) << Where;
            }
            ++Compared;
          }
        }
  EXPECT_GT(Compared, 100);
}

// The inward band: black at the edge of a rectangle, the colour fading to nothing at the
// width's depth, the middle untouched.
TEST(ProgContourRecord, InwardBandFadesFromTheEdge) {
  auto B = SolidBitmap(40, 40, clWhite);
  const TRect Sel(0, 0, 40, 40);
  const TCommandValues V = ValuesOf(ProgContourRecord, {{"Width", 10}, {"Effect", 0}});
  ASSERT_TRUE(RunOnBitmap(ProgContourRecord, V, B.get(), nullptr));
  EXPECT_EQ(PixelAt(*B, 0, 20), clBlack);
  EXPECT_EQ(PixelAt(*B, 5, 20), TColor(0x7F7F7F));
  EXPECT_EQ(PixelAt(*B, 10, 20), clWhite);
  EXPECT_EQ(PixelAt(*B, 20, 20), clWhite);
}

// The 3D border: with only the light edge and the position top left, the top-left inside
// of the shape lightens, the bottom right stays.
TEST(Border3DRecord, LightEdgeOnTheLitSideOnly) {
  auto B = SolidBitmap(60, 60, clGray);
  const TRect Sel(10, 10, 50, 50);
  const TSelMaskTarget T = ShownSelection(TMyShape::ssRect, Sel);
  TBitmapRun Run;
  Run.Rect = Sel;
  Run.Selection = [T] { return T; };
  const TCommandValues V =
      ValuesOf(Border3DRecord, {{"UseColor2", 0}, {"Soft", 0}, {"Width", 5}, {"Opacity", 100}, {"Position", 0}});
  ASSERT_TRUE(RunOnBitmap(Border3DRecord, V, B.get(), nullptr, Run));
  EXPECT_EQ(GetRValue(PixelAt(*B, 12, 30)), 255);
  EXPECT_EQ(PixelAt(*B, 47, 30), clGray);
  EXPECT_EQ(PixelAt(*B, 30, 30), clGray);
  EXPECT_EQ(PixelAt(*B, 5, 5), clGray);
}

}  // namespace
