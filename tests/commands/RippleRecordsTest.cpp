// The slide mount, the ripple, the radial mask and the wide-angle correction run with no
// window: each gives what the engine's routines give for its values, over the work
// rectangle, reading the layer as it was before the command.
#include <gtest/gtest.h>

#include <algorithm>

#include "commands/CommandRegistry.h"
#include "commands/FrameCommands.h"
#include "commands/RippleCommands.h"
#include "commands/RunOnBitmap.h"
#include "pixel/Blur24.h"
#include "pixel/Filtres24.h"
#include "pixel/Gradient.h"
#include "pixel/Mask24.h"
#include "pixel/NewTransform.h"
#include "platform/Graphics.h"
#include "support/BitmapTest.h"
#include "support/RecordValues.h"

namespace {

using namespace gwtest;

std::unique_ptr<TBitmap> RunIn(const TCommandRecord& R, const TCommandValues& V, const TBitmap& Picture,
                               const TRect& Rect) {
  auto B = Copy(Picture);
  TBitmapRun Run;
  Run.Rect = Rect;
  EXPECT_TRUE(RunOnBitmap(R, V, B.get(), nullptr, Run)) << R.Item;
  return B;
}

TEST(RippleRecords, AreRegisteredUnderTheirMenuItems) {
  EXPECT_EQ(FindCommand(u"MenuEncadrementDiapositive"), &SlideRecord);
  EXPECT_EQ(FindCommand(u"MenuFiltreOnde"), &RippleRecord);
  EXPECT_EQ(FindCommand(u"MenuFiltreMasqueRadial"), &RadialMaskRecord);
  EXPECT_EQ(FindCommand(u"MenuImageFisheye"), &FisheyeRecord);
}

// The slide of width 10 needs 21 pixels each way.
TEST(SlideRecord, RefusesARectangleTooSmallForTheWidth) {
  const TCommandValues V = ValuesOf(SlideRecord, {{"Width", 10}});
  for (int Size : {20, 21}) {
    auto B = TestPicture(40, 40);
    const auto Before = Copy(*B);
    TBitmapRun Run;
    Run.Rect = TRect(5, 5, 5 + Size, 5 + Size);
    EXPECT_EQ(RunOnBitmap(SlideRecord, V, B.get(), nullptr, Run), Size == 21) << Size;
    EXPECT_EQ(SameBitmaps(*Before, *B), Size == 20) << Size;
  }
}

// "Léger" and "Elevé": 20- or 60-pixel corners, a blur of 2 or 9; the colour covers the
// rectangle but the window, nothing outside the rectangle changes.
TEST(SlideRecord, PaintsTheColourAroundARoundedWindow) {
  struct TCase {
    int Blur, Round, Radius, Corner;
  } Cases[] = {{0, 0, 2, 20}, {1, 1, 9, 60}, {1, 0, 9, 20}};
  const auto Picture = TestPicture(90, 80);
  const TRect R(6, 5, 84, 75);
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Blur * 10 + C.Round);
    const TCommandValues V =
        ValuesOf(SlideRecord, {{"Width", 8}, {"Blur", C.Blur}, {"Round", C.Round}, {"Color", double(clNavy)}});
    const auto B = RunIn(SlideRecord, V, *Picture, R);
    auto Pic = SolidBitmap(90, 80, clBlack);
    TCanvas* Cv = Pic->Canvas();
    Cv->Pen.Color = clWhite;
    Cv->Brush.Color = clWhite;
    Cv->Brush.Style = TBrushStyle::bsSolid;
    Cv->RoundRect(14, 13, 76, 67, C.Corner, C.Corner);
    GaussianBlur(Pic.get(), C.Radius, TRect(0, 0, 90, 80));
    auto Expected = Copy(*Picture);
    PaintColorMask24(Pic.get(), TRect(0, 0, 90, 80), Expected.get(), 0, 0, R, clNavy, 100);
    EXPECT_TRUE(SameBitmaps(*Expected, *B));
    EXPECT_EQ(PixelAt(*B, 7, 6), clNavy);
    EXPECT_EQ(PixelAt(*B, 45, 40), PixelAt(*Picture, 45, 40)) << "the window shows the picture";
    EXPECT_TRUE(SameOutside(*Picture, *B, R));
  }
}

// The wave reads the layer as it was, along the axis chosen.
TEST(RippleRecord, WavesThePictureAlongTheChosenAxis) {
  const auto Picture = TestPicture(70, 60);
  const TRect R(5, 4, 60, 55);
  std::unique_ptr<TBitmap> Results[2];
  for (int Axis : {0, 1}) {
    const TCommandValues V = ValuesOf(RippleRecord, {{"Period", 12}, {"Amplitude", 6}, {"Axis", Axis}});
    Results[Axis] = RunIn(RippleRecord, V, *Picture, R);
    auto Expected = Copy(*Picture);
    Ripple(Picture.get(), Expected.get(), 12, 6, Axis == 0, R);
    EXPECT_TRUE(SameBitmaps(*Expected, *Results[Axis])) << Axis;
    EXPECT_TRUE(SameOutside(*Picture, *Results[Axis], R));
  }
  EXPECT_FALSE(SameBitmaps(*Results[0], *Results[1]));
}

// A 300 x 200 rectangle: the disc of radius 100 about its centre over the second colour,
// blurred by 3.
TEST(RadialMaskRecord, FadesTheFirstColourFromTheCentreOfTheRectangle) {
  const auto Picture = TestPicture(320, 230);
  const TRect R(10, 20, 310, 220);
  for (int Max : {0, 1}) {
    const TCommandValues V = ValuesOf(
        RadialMaskRecord, {{"Level", 40}, {"Color1", double(clRed)}, {"Color2", double(clBlue)}, {"Max", Max}});
    const auto B = RunIn(RadialMaskRecord, V, *Picture, R);
    auto Expected = Copy(*Picture);
    MixColor(Expected.get(), clBlue, 100, R);
    RadialMask(Expected.get(), clRed, 160, 120, 100, 40, Max ? 2.0 : 1.0, R);
    GaussianBlur(Expected.get(), 3, R);
    EXPECT_TRUE(SameBitmaps(*Expected, *B)) << Max;
    EXPECT_EQ(PixelAt(*B, 160, 120), clRed);
    EXPECT_EQ(PixelAt(*B, 15, 25), clBlue) << "the corners keep the second colour";
    EXPECT_TRUE(SameOutside(*Picture, *B, R));
  }
}

// The correction takes the whole layer, with fractional percents.
TEST(FisheyeRecord, CorrectsTheWholeLayerByItsPercents) {
  const auto Picture = TestPicture(64, 48);
  const TCommandValues V = ValuesOf(FisheyeRecord, {{"Horizontal", 12.5}, {"Vertical", -7.5}});
  EXPECT_DOUBLE_EQ(V.Get("Horizontal"), 12.5);
  auto B = Copy(*Picture);
  ASSERT_TRUE(RunOnBitmap(FisheyeRecord, V, B.get(), nullptr));
  TBitmap Expected;
  FisheyeTransform(Picture.get(), &Expected, 12.5, -7.5);
  EXPECT_TRUE(SameBitmaps(Expected, *B));
  EXPECT_FALSE(SameBitmaps(*Picture, *B));
}

}  // namespace
