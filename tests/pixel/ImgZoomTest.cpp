/*
 * Checks how TImageZoom derives the zoom, size and position of a bitmap inside a region, how it
 * limits moves, and what it paints on a canvas. The fit modes compute the zoom from the region and
 * the anchors compute X and Y; writing a zoom, size or coordinate by hand switches the matching
 * setting to manual, after which region changes leave that value alone. The drawing tests paint
 * onto a small target bitmap and compare it with an expected picture, often spelled out as rows of
 * characters. ZoomForRegion, which computes a fit zoom on its own, is tested separately.
 */
#include <gtest/gtest.h>

#include "pixel/ImgZoom.h"
#include "support/BitmapTest.h"

using gwtest::BitmapFromPattern;
using gwtest::PixelAt;
using gwtest::SolidBitmap;

namespace {

// One row of the geometry table: bitmap size, region, fit mode and anchor go in, and the remaining
// fields are the expected results.
struct GeometryCase {
  const char* Name;
  int BW, BH;
  TRect Region;
  TAjustement Ajust;
  TPosition Position;
  double Zoom;
  // Size and top-left corner of the zoomed image, in the same coordinates as Region. X and Y turn
  // negative when the image sticks out to the left or top.
  int W, H, X, Y;
};

// Fitting both sides takes the smaller ratio: FitBothTallRegion has 100 / 200 = 0.5 and 400 / 100
// = 4, so 0.5 wins, and the bottom anchor gives Y = 420 - 50 = 370. FitHeightBottomRight zooms by
// 400 / 100 = 4 to a width of 800, so X = 50 - 800 = -750. CenterLeftOdd has 50 - 11 = 39 rows to
// spare, half of which truncates to 19, so Y = 5 + 19 = 24.
const GeometryCase GeometryCases[] = {
    {"FitBothCentred", 200, 100, {0, 0, 100, 100}, TAjustement::ajWidthHeight, TPosition::poCenter, 0.5, 100, 50, 0, 25},
    {"FitWidth", 200, 100, {0, 0, 50, 400}, TAjustement::ajWidth, TPosition::poTopLeft, 0.25, 50, 25, 0, 0},
    {"FitHeightBottomRight", 200, 100, {0, 0, 50, 400}, TAjustement::ajHeight, TPosition::poBottomRight, 4.0, 800, 400, -750, 0},
    {"FitBothTallRegion", 200, 100, {10, 20, 110, 420}, TAjustement::ajWidthHeight, TPosition::poCenterBottom, 0.5, 100, 50, 10, 370},
    {"NoneLargerCentred", 400, 400, {0, 0, 100, 100}, TAjustement::ajNone, TPosition::poCenter, 1.0, 400, 400, -150, -150},
    // Centring on one axis leaves the other where the first anchor (top-left) put it.
    {"CenterHorzOnly", 200, 100, {0, 50, 100, 300}, TAjustement::ajNone, TPosition::poCenterHorz, 1.0, 200, 100, -50, 50},
    {"CenterVertOnly", 200, 100, {30, 0, 100, 300}, TAjustement::ajNone, TPosition::poCenterVert, 1.0, 200, 100, 30, 100},
    {"TopRight", 20, 10, {5, 5, 105, 55}, TAjustement::ajNone, TPosition::poTopRight, 1.0, 20, 10, 85, 5},
    {"CenterLeftOdd", 20, 11, {5, 5, 105, 55}, TAjustement::ajNone, TPosition::poCenterLeft, 1.0, 20, 11, 5, 24},
    {"BottomLeftRounded", 3, 3, {0, 0, 10, 10}, TAjustement::ajWidth, TPosition::poBottomLeft, 10.0 / 3, 10, 10, 0, 0},
    // An odd difference truncates toward zero, also when negative.
    {"CenterNegativeOdd", 105, 105, {0, 0, 100, 100}, TAjustement::ajNone, TPosition::poCenter, 1.0, 105, 105, -2, -2},
};

class ImgZoomGeometry : public ::testing::TestWithParam<GeometryCase> {};

TEST_P(ImgZoomGeometry, ZoomSizeAndAnchor) {
  const GeometryCase& C = GetParam();
  TBitmap B(C.BW, C.BH);
  TImageZoom Z;
  Z.SetBitmap(&B);
  Z.SetRegion(C.Region);
  Z.SetAjustement(C.Ajust);
  Z.SetPosition(C.Position);
  // The tolerant comparison is needed for ratios such as 10.0 / 3, which have no exact binary
  // value.
  EXPECT_DOUBLE_EQ(Z.Zoom(), C.Zoom);
  EXPECT_EQ(Z.Width(), C.W);
  EXPECT_EQ(Z.Height(), C.H);
  EXPECT_EQ(Z.X(), C.X);
  EXPECT_EQ(Z.Y(), C.Y);
  EXPECT_EQ(Z.ImageRect(), (TRect{C.X, C.Y, C.X + C.W, C.Y + C.H}));
}

// GoogleTest builds the test names from Name, so each must be unique and consist of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Table, ImgZoomGeometry, ::testing::ValuesIn(GeometryCases),
                         [](const auto& Info) { return std::string(Info.param.Name); });

TEST(ZoomForRegion, KindsAndEmptyInputs) {
  TBitmap B(200, 100), Empty;
  const TRect R{0, 0, 50, 400};
  // Kind 1 fits the width (50 / 200), 2 the height (400 / 100) and 3 takes the smaller of both.
  // Other kinds, here 0 and 7, mean no scaling.
  EXPECT_DOUBLE_EQ(ZoomForRegion(&B, R, 1), 0.25);
  EXPECT_DOUBLE_EQ(ZoomForRegion(&B, R, 2), 4.0);
  EXPECT_DOUBLE_EQ(ZoomForRegion(&B, R, 3), 0.25);
  EXPECT_DOUBLE_EQ(ZoomForRegion(&B, R, 0), 1.0);
  EXPECT_DOUBLE_EQ(ZoomForRegion(&B, R, 7), 1.0);
  // A zoom of 0 reports that there is nothing to scale: no bitmap, an empty one, or a region
  // without width.
  EXPECT_DOUBLE_EQ(ZoomForRegion(nullptr, R, 1), 0.0);
  EXPECT_DOUBLE_EQ(ZoomForRegion(&Empty, R, 1), 0.0);
  EXPECT_DOUBLE_EQ(ZoomForRegion(&B, TRect{5, 5, 5, 50}, 3), 0.0);
}

TEST(ImgZoom, ZoomWriteOfZeroIsOneAndManual) {
  TBitmap B(10, 10);
  TImageZoom Z;
  Z.SetBitmap(&B);
  Z.SetRegion({0, 0, 100, 100});
  Z.SetAjustement(TAjustement::ajWidth);
  ASSERT_DOUBLE_EQ(Z.Zoom(), 10.0);
  // Zero is not ignored: it replaces the fitted zoom of 10 with 1 and ends the fit mode. A
  // negative zoom is treated the same way.
  Z.SetZoom(0);
  EXPECT_DOUBLE_EQ(Z.Zoom(), 1.0);
  EXPECT_EQ(Z.Ajustement(), TAjustement::ajManual);
  EXPECT_EQ(Z.Width(), 10);
  Z.SetZoom(-3);
  EXPECT_DOUBLE_EQ(Z.Zoom(), 1.0);
  // A manual zoom survives a region change.
  Z.SetZoom(2.5);
  // A fit mode would recompute the zoom for the smaller region; the manual one stays, so the width
  // is 10 * 2.5 = 25.
  Z.SetRegion({0, 0, 7, 7});
  EXPECT_DOUBLE_EQ(Z.Zoom(), 2.5);
  EXPECT_EQ(Z.Width(), 25);
}

TEST(ImgZoom, WritingXMakesManualAndUpdateKeepsIt) {
  TBitmap B(10, 10);
  TImageZoom Z;
  Z.SetBitmap(&B);
  Z.SetRegion({0, 0, 100, 100});
  Z.SetPosition(TPosition::poCenter);
  ASSERT_EQ(Z.X(), 45);
  // Writing X gives up the centring for both axes, yet Y keeps the 45 it had. Were the position
  // still poCenter, Update would put X back to (100 - 10) / 2 = 45.
  Z.SetX(7);
  EXPECT_EQ(Z.Position(), TPosition::poManual);
  Z.Update();
  EXPECT_EQ(Z.X(), 7);
  EXPECT_EQ(Z.Y(), 45);
  Z.SetY(-3);
  Z.SetRegion({0, 0, 50, 50});
  EXPECT_EQ(Z.X(), 7);
  EXPECT_EQ(Z.Y(), -3);
}

TEST(ImgZoom, WidthAndHeightWritesDeriveZoom) {
  TBitmap B(200, 100);
  TImageZoom Z;
  Z.SetBitmap(&B);
  Z.SetRegion({0, 0, 300, 300});
  Z.SetPosition(TPosition::poCenter);
  // The width sets the zoom, 50 / 200 = 0.25, and the height follows from it. Unlike SetX, this
  // leaves the anchor in force, so the image is centred again: X = (300 - 50) / 2 = 125 and Y =
  // 275 / 2, truncated to 137.
  Z.SetWidth(50);
  EXPECT_DOUBLE_EQ(Z.Zoom(), 0.25);
  EXPECT_EQ(Z.Height(), 25);
  EXPECT_EQ(Z.Ajustement(), TAjustement::ajManual);
  EXPECT_EQ(Z.X(), 125);
  EXPECT_EQ(Z.Y(), 137);
  // The zoom becomes 300 / 100 = 3. The image is then 600 wide, and centring it in 300 gives X =
  // -150.
  Z.SetHeight(300);
  EXPECT_DOUBLE_EQ(Z.Zoom(), 3.0);
  EXPECT_EQ(Z.Width(), 600);
  EXPECT_EQ(Z.X(), -150);
  // Non-positive sizes are ignored.
  Z.SetWidth(0);
  Z.SetHeight(-4);
  EXPECT_EQ(Z.Width(), 600);
  EXPECT_DOUBLE_EQ(Z.Zoom(), 3.0);
}

TEST(ImgZoom, WithoutBitmapSizeIsZeroAndNothingDraws) {
  TBitmap Target(20, 20);
  TImageZoom Z;
  Z.SetCanvas(Target.Canvas());
  // No region was set, so it is the whole area of the canvas.
  EXPECT_EQ(Z.Region(), (TRect{0, 0, 20, 20}));
  EXPECT_FALSE(Z.CanDraw());
  EXPECT_EQ(Z.Width(), 0);
  // Without a bitmap, drawing and moving report an empty rectangle instead of failing.
  EXPECT_TRUE(Z.Draw(true).IsEmpty());
  EXPECT_TRUE(Z.Move(-5, 0, true).IsEmpty());
  EXPECT_FALSE(Z.CanMove(TMoveDirection::mdLeft));
}

TEST(ImgZoom, MoveIsLimitedByTheRegion) {
  TBitmap B(400, 400), Target(100, 100);
  TImageZoom Z;
  Z.SetBitmap(&B);
  Z.SetCanvas(Target.Canvas());
  Z.SetPosition(TPosition::poCenter);
  ASSERT_EQ(Z.X(), -150);
  ASSERT_EQ(Z.Y(), -150);
  EXPECT_TRUE(Z.CanMove(TMoveDirection::mdLeft));
  EXPECT_TRUE(Z.CanMove(TMoveDirection::mdRight));
  // X may range from 100 - 400 = -300 to 0, so that the image keeps covering the region. The
  // request for -650 therefore stops at -300, and the returned rectangle is the whole region.
  const TRect R = Z.Move(-500, 0, false);
  EXPECT_EQ(R, (TRect{0, 0, 100, 100}));
  EXPECT_EQ(Z.X(), -300);
  EXPECT_EQ(Z.Position(), TPosition::poManual);
  // The directions name the way the image travels: at X = -300 its right edge has reached the
  // region's, so it can go no further left.
  EXPECT_FALSE(Z.CanMove(TMoveDirection::mdLeft));
  EXPECT_TRUE(Z.CanMove(TMoveDirection::mdRight));
  // Nothing left to move that way.
  EXPECT_TRUE(Z.Move(-1, 0, false).IsEmpty());
  // Y is limited in the same way: -150 + 1000 is cut to 0, where the image's top edge meets the
  // region's.
  Z.Move(0, 1000, false);
  EXPECT_EQ(Z.Y(), 0);
  EXPECT_FALSE(Z.CanMove(TMoveDirection::mdDown));
  EXPECT_TRUE(Z.CanMove(TMoveDirection::mdUp));
  // Both targets lie within the limits, so the two axes move by the full amounts in one call.
  Z.Move(20, -30, false);
  EXPECT_EQ(Z.X(), -280);
  EXPECT_EQ(Z.Y(), -30);
}

TEST(ImgZoom, ImageNarrowerThanRegionCannotMove) {
  TBitmap B(50, 50), Target(100, 100);
  TImageZoom Z;
  Z.SetBitmap(&B);
  Z.SetCanvas(Target.Canvas());
  Z.SetPosition(TPosition::poCenter);
  // The image has room on both sides, so no hidden part could be brought into view. A move must
  // leave the centred X alone.
  const int X = Z.X();
  EXPECT_TRUE(Z.Move(10, 0, true).IsEmpty());
  EXPECT_EQ(Z.X(), X);
  for (TMoveDirection D : {TMoveDirection::mdLeft, TMoveDirection::mdRight, TMoveDirection::mdUp, TMoveDirection::mdDown}) EXPECT_FALSE(Z.CanMove(D));
}

// The 3 x 2 picture used by the drawing tests.
std::unique_ptr<TBitmap> Picture() {
  // Each of the six pixels has its own colour, so a swapped, mirrored or shifted pixel cannot pass
  // unnoticed.
  return BitmapFromPattern({"RGB", "KWY"}, {{'R', clRed}, {'G', clLime}, {'B', clBlue}, {'K', clBlack},
                                             {'W', clWhite}, {'Y', clYellow}});
}

TEST(ImgZoomDraw, EnlargedDrawReplicatesPixelsAndErasesBands) {
  auto B = Picture();
  auto Target = SolidBitmap(10, 6, clGray);
  TImageZoom Z;
  Z.SetBitmap(B.get());
  Z.SetCanvas(Target->Canvas());
  Z.SetRegion({1, 0, 9, 6});
  // The doubled image is 6 x 4 in a region 8 wide and 6 high that starts at column 1, so X = 1 +
  // (8 - 6) / 2 = 2 and Y = (6 - 4) / 2 = 1.
  Z.SetZoom(2);
  Z.SetPosition(TPosition::poCenter);
  ASSERT_EQ(Z.X(), 2);
  ASSERT_EQ(Z.Y(), 1);
  // Erasing uses the canvas brush, so the bands round the image turn aqua. Columns 0 and 9 lie
  // outside the region and must stay gray.
  Target->Canvas()->Brush.Color = clAqua;
  EXPECT_EQ(Z.Draw(true), (TRect{2, 1, 8, 5}));
  auto Expected = BitmapFromPattern({".AAAAAAAA.", ".ARRGGBBA.", ".ARRGGBBA.", ".AKKWWYYA.", ".AKKWWYYA.",
                                     ".AAAAAAAA."},
                                    {{'.', clGray}, {'A', clAqua}, {'R', clRed}, {'G', clLime}, {'B', clBlue},
                                     {'K', clBlack}, {'W', clWhite}, {'Y', clYellow}});
  EXPECT_TRUE(gwtest::SameBitmaps(*Expected, *Target));
}

TEST(ImgZoomDraw, WithoutEraseOnlyTheImageChanges) {
  auto B = Picture();
  auto Target = SolidBitmap(10, 6, clGray);
  TImageZoom Z;
  Z.SetBitmap(B.get());
  Z.SetCanvas(Target->Canvas());
  Z.SetPosition(TPosition::poCenter);
  // This colour must not appear in the result, since the draw is asked not to erase. The image
  // sits at X = 7 / 2, truncated to 3, and Y = 4 / 2 = 2.
  Target->Canvas()->Brush.Color = clAqua;
  EXPECT_EQ(Z.Draw(false), (TRect{3, 2, 6, 4}));
  auto Expected = BitmapFromPattern({"..........", "..........", "...RGB....", "...KWY....", "..........",
                                     ".........."},
                                    {{'.', clGray}, {'R', clRed}, {'G', clLime}, {'B', clBlue}, {'K', clBlack},
                                     {'W', clWhite}, {'Y', clYellow}});
  EXPECT_TRUE(gwtest::SameBitmaps(*Expected, *Target));
}

TEST(ImgZoomDraw, ImageOutsideRegionFillsTheRegion) {
  auto B = Picture();
  auto Target = SolidBitmap(8, 8, clGray);
  TImageZoom Z;
  Z.SetBitmap(B.get());
  Z.SetCanvas(Target->Canvas());
  Z.SetRegion({2, 2, 6, 6});
  // This puts the image wholly to the right of the region. Draw returns an empty rectangle because
  // no part of the image is visible, but it still erases the region.
  Z.SetX(20);
  Target->Canvas()->Brush.Color = clRed;
  EXPECT_TRUE(Z.Draw(true).IsEmpty());
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x)
      EXPECT_EQ(PixelAt(*Target, x, y), (x >= 2 && x < 6 && y >= 2 && y < 6) ? clRed : clGray) << x << "," << y;
  // Without Erase nothing changes.
  auto Before = SolidBitmap(8, 8, clGray);
  Z.SetCanvas(Before->Canvas());
  // The region and X are given again after the canvas is switched, so this draw does not depend on
  // what SetCanvas leaves of them.
  Z.SetRegion({2, 2, 6, 6});
  Z.SetX(20);
  EXPECT_TRUE(Z.Draw(false).IsEmpty());
  EXPECT_TRUE(gwtest::SameBitmaps(*SolidBitmap(8, 8, clGray), *Before));
}

TEST(ImgZoomDraw, AdjustDrawKeepsCellsOnTheImageGrid) {
  auto B = BitmapFromPattern({"RGBK"}, {{'R', clRed}, {'G', clLime}, {'B', clBlue}, {'K', clBlack}});
  // Row is the expected line from column 2 on; the two dots put before it complete the 12 columns
  // of the target.
  struct Case {
    bool Adjust;
    const char* Row;
  } Cases[] = {
      // The region starts inside the cell of G (columns 3..5); snapped, G covers 4..5.
      {true, "..GGBBBKKK"},
      // Without snapping three source pixels are spread over the eight region pixels.
      {false, "..GGGBBKKK"},
  };
  for (const Case& C : Cases) {
    auto Target = SolidBitmap(12, 3, clGray);
    TImageZoom Z;
    Z.SetBitmap(B.get());
    Z.SetCanvas(Target->Canvas());
    Z.SetRegion({4, 0, 12, 3});
    // At zoom 3 and X = 0 the source pixels take columns 0..2, 3..5, 6..8 and 9..11. The region
    // from 4 to 11 cuts the second cell, so the first source pixel it needs is G. Stretching G, B
    // and K over 8 columns without regard to the cells gives widths of 3, 2 and 3 instead of 2, 3
    // and 3.
    Z.SetZoom(3);
    Z.SetX(0);
    Z.SetY(0);
    Z.AdjustDraw = C.Adjust;
    Z.Draw(false);
    auto Expected = BitmapFromPattern({std::string("..") + C.Row, std::string("..") + C.Row,
                                       std::string("..") + C.Row},
                                      {{'.', clGray}, {'G', clLime}, {'B', clBlue}, {'K', clBlack}});
    EXPECT_TRUE(gwtest::SameBitmaps(*Expected, *Target)) << "AdjustDraw " << C.Adjust;
  }
}

TEST(ImgZoomDraw, OptimizedReductionAveragesAndPlainPicksOnePixel) {
  // Each 2 x 2 block holds 0 and 200 on its first row, 50 and 150 on its second.
  auto B = gwtest::MakeBitmap(4, 4, [](int x, int y) {
    // The four values of a block average (0 + 200 + 50 + 150) / 4 = 100, which none of its pixels
    // has, so the two ways of reducing cannot be confused.
    const int v = (y % 2 == 0) ? (x % 2 == 0 ? 0 : 200) : (x % 2 == 0 ? 50 : 150);
    return RGB(v, v, v);
  });
  for (bool Optimized : {true, false}) {
    auto Target = SolidBitmap(2, 2, clBlack);
    TImageZoom Z;
    Z.SetBitmap(B.get());
    Z.SetCanvas(Target->Canvas());
    Z.SetZoom(0.5);
    Z.Optimized = Optimized;
    EXPECT_EQ(Z.Draw(false), (TRect{0, 0, 2, 2}));
    // Smoothing gives the block's mean; the plain stretch the pixel under the centre, (1, 1).
    const int v = Optimized ? 100 : 150;
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 2; ++x) EXPECT_EQ(PixelAt(*Target, x, y), RGB(v, v, v)) << Optimized;
    // Draw leaves the stretch mode set on the canvas, matching Optimized.
    EXPECT_EQ(Target->Canvas()->HalftoneStretch, Optimized);
  }
}

TEST(ImgZoomDraw, TransparentColourLeavesTheCanvas) {
  auto B = BitmapFromPattern({"R.", ".R"}, {{'R', clRed}, {'.', clWhite}});
  B->Transparent = true;
  B->SetTransparentColor(clWhite);
  // The same bitmap is drawn both ways. The target's gray is not in the picture, so it shows
  // exactly where nothing was painted.
  for (bool Printer : {false, true}) {
    auto Target = SolidBitmap(4, 4, clGray);
    TImageZoom Z;
    Z.SetBitmap(B.get());
    Z.SetCanvas(Target->Canvas());
    Z.SetZoom(2);
    Z.IsPrinterCanvas = Printer;
    Z.Draw(false);
    // On a printer the bitmap is drawn opaque.
    const TColor Hole = Printer ? clWhite : clGray;
    auto Expected = BitmapFromPattern({"RR..", "RR..", "..RR", "..RR"}, {{'R', clRed}, {'.', Hole}});
    EXPECT_TRUE(gwtest::SameBitmaps(*Expected, *Target)) << "printer " << Printer;
  }
}

TEST(ImgZoomDraw, TransparentWithEraseFillsUnderTheImage) {
  auto B = BitmapFromPattern({"R."}, {{'R', clRed}, {'.', clWhite}});
  B->Transparent = true;
  B->SetTransparentColor(clWhite);
  auto Target = SolidBitmap(3, 1, clGray);
  TImageZoom Z;
  Z.SetBitmap(B.get());
  Z.SetCanvas(Target->Canvas());
  Target->Canvas()->Brush.Color = clBlue;
  // Pixel 1 is the transparent one and pixel 2 the band beside the image. Filling just the band
  // would leave gray at pixel 1, so the erase has to reach under a transparent image before it is
  // drawn.
  Z.Draw(true);
  EXPECT_EQ(PixelAt(*Target, 0, 0), clRed);
  EXPECT_EQ(PixelAt(*Target, 1, 0), clBlue);
  EXPECT_EQ(PixelAt(*Target, 2, 0), clBlue);
}

}  // namespace
