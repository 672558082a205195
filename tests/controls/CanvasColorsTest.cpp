/*
 * Checks the drawing helpers, the DPI scaling and the dialog colours against values worked out by
 * hand. The drawing tests paint into small 24-bit bitmaps and read the pixels back. The DPI and
 * colour tests change settings that outlast a single call, so each ends by setting them back for
 * whatever runs next.
 */
#include <gtest/gtest.h>

#include "controls/CanvasUtils.h"
#include "controls/DlgColors.h"
#include "controls/UtilsDPI.h"
#include "support/BitmapTest.h"

namespace {

// Stripe X of N gets the start colour plus X / N of the way, truncated, so the end colour is never
// reached: the last of 256 columns is 255 * 255 / 256 = 254. With three rows a step is 85, and the
// last row is still 170 of 255 away from red.
TEST(CanvasUtils, GradientStripesTruncate) {
  TBitmap B(256, 2, TPixelFormat::pf24bit);
  GradientFillRect(B.Canvas(), Rect(0, 0, 256, 2), clBlack, clWhite, true);
  for (int X = 0; X < 256; ++X) {
    const int Expected = 255 * X / 256;
    EXPECT_EQ(GetBitmapPixel(B, X, 1), RGB(Expected, Expected, Expected)) << X;
  }
  EXPECT_EQ(GetBitmapPixel(B, 255, 0), RGB(254, 254, 254));
  // Rows from red to blue; a decreasing channel truncates toward zero too.
  TBitmap V(1, 3, TPixelFormat::pf24bit);
  GradientFillRect(V.Canvas(), Rect(0, 0, 1, 3), clRed, clBlue, false);
  EXPECT_EQ(GetBitmapPixel(V, 0, 0), RGB(255, 0, 0));
  EXPECT_EQ(GetBitmapPixel(V, 0, 1), RGB(255 - 85, 0, 85));
  EXPECT_EQ(GetBitmapPixel(V, 0, 2), RGB(255 - 170, 0, 170));
}

// Mixing rounds where the gradients truncate: 127.5 becomes 128 and 138.75 becomes 139. At 0.0 and
// 1.0 the end colour comes back as it was given, even a system colour.
TEST(CanvasUtils, ColourTones) {
  EXPECT_EQ(MixColors(clRed, clBlue, 0.5), RGB(128, 0, 128));
  EXPECT_EQ(MixColors(clBtnFace, clBlue, 0.0), clBtnFace);  // unresolved
  EXPECT_EQ(MixColors(clRed, clBtnFace, 1.0), clBtnFace);
  EXPECT_EQ(MixColors(RGB(100, 100, 100), clWhite, 0.25), RGB(139, 139, 139));
  EXPECT_EQ(DarkenColor(RGB(200, 100, 50), 0.1), RGB(180, 90, 45));
  EXPECT_EQ(LightenColor(RGB(0, 100, 255), 0.5), RGB(128, 178, 255));
  struct Case {
    int Mode;
    double Expected;
  };
  // Pure red gives a different lightness in each of the modes 0 to 3, so mixed-up modes show. Mode
  // 7 gives the same as mode 0.
  for (const Case& C : {Case{0, 1.0 / 3}, Case{1, 0.3}, Case{2, 1}, Case{3, 0}, Case{7, 1.0 / 3}})
    EXPECT_DOUBLE_EQ(ColorLightness(clRed, C.Mode), C.Expected) << C.Mode;
}

TEST(CanvasUtils, FramesAndBands) {
  struct Case {
    int Width;
    int Painted;  // pixels of the 10 x 8 rectangle painted
  };
  // A frame of width 1 leaves 8 x 6 pixels free and paints 32; width 2 paints 56. From width 5 the
  // sides meet and the whole rectangle is painted, but no more than that.
  for (const Case& C : {Case{0, 0}, Case{1, 10 * 8 - 8 * 6}, Case{2, 10 * 8 - 6 * 4}, Case{5, 80}, Case{9, 80}}) {
    TBitmap B(12, 10, TPixelFormat::pf24bit);
    B.Canvas()->Brush.Color = clWhite;
    B.Canvas()->FillRect(Rect(0, 0, 12, 10));
    B.Canvas()->Brush.Color = clRed;
    FillFrame(B.Canvas(), Rect(1, 1, 11, 9), C.Width);
    int Painted = 0;
    for (int Y = 0; Y < 10; ++Y)
      for (int X = 0; X < 12; ++X) {
        const bool Red = GetBitmapPixel(B, X, Y) == clRed;
        Painted += Red;
        if (X == 0 || Y == 0 || X == 11 || Y == 9) {
          EXPECT_FALSE(Red);
        }
      }
    EXPECT_EQ(Painted, C.Painted) << C.Width;
  }
  // Outer and inner apart: all of Outer.
  TBitmap B(10, 10, TPixelFormat::pf24bit);
  B.Canvas()->Brush.Color = clBlue;
  FillOutside(B.Canvas(), Rect(0, 0, 4, 4), Rect(6, 6, 9, 9));
  EXPECT_EQ(GetBitmapPixel(B, 3, 3), clBlue);
  EXPECT_NE(GetBitmapPixel(B, 7, 7), clBlue);
}

TEST(CanvasUtils, TileBitmapCutsEdgeTiles) {
  TBitmap Tile(16, 16, TPixelFormat::pf24bit);
  // Each tile pixel's colour encodes its position, so a shifted tile shows. The 40 x 20 target
  // ends in tiles cut to 8 columns and 4 rows, and the pattern starts at the target's corner, not
  // the canvas's.
  for (int Y = 0; Y < 16; ++Y)
    for (int X = 0; X < 16; ++X) SetBitmapPixel(Tile, X, Y, RGB(X * 10, Y * 10, 7));
  TBitmap B(50, 30, TPixelFormat::pf24bit);
  B.Canvas()->Brush.Color = clBlack;
  B.Canvas()->FillRect(Rect(0, 0, 50, 30));
  TileBitmap(B.Canvas(), Rect(5, 5, 45, 25), &Tile);
  for (int Y = 0; Y < 30; ++Y)
    for (int X = 0; X < 50; ++X) {
      const bool Inside = X >= 5 && X < 45 && Y >= 5 && Y < 25;
      const TColor Expected = Inside ? RGB((X - 5) % 16 * 10, (Y - 5) % 16 * 10, 7) : clBlack;
      ASSERT_EQ(GetBitmapPixel(B, X, Y), Expected) << X << "," << Y;
    }
}

TEST(UtilsDPI, Scaling) {
  struct Case {
    int Dpi, Value, Scaled;
  };
  // Scaled values are rounded: 75 at 120 dpi is 93.75, giving 94, and at 144 dpi 112.5, giving
  // 113.
  for (const Case& C : {Case{96, 32, 32}, Case{96, 75, 75}, Case{120, 32, 40}, Case{120, 75, 94}, Case{144, 75, 113},
                        Case{192, -3, -6}}) {
    SetScreenPixelsPerInch(C.Dpi);
    EXPECT_EQ(ScaleToScreenDpi(C.Value), C.Scaled) << C.Dpi << " " << C.Value;
  }
  SetScreenPixelsPerInch(96);
  // A point is 1/72 inch: 9 * 96 / 72 = 12 and 9 * 144 / 72 = 18. The design sources stay at 12
  // whatever the screen is set to, and an unknown source counts as the screen.
  EXPECT_EQ(PointsToPixels(9, TDpiSource::dsScreen), 12);
  SetScreenPixelsPerInch(144);
  EXPECT_EQ(PointsToPixels(9, TDpiSource::dsScreen), 18);
  EXPECT_EQ(PointsToPixels(9, TDpiSource::dsDesignX), 12);
  EXPECT_EQ(PointsToPixels(9, TDpiSource::dsDesignY), 12);
  EXPECT_EQ(GetDpi(static_cast<TDpiSource>(7)), 144);
  SetScreenPixelsPerInch(0);
}

TStyleColors DarkStyle() { return {RGB(40, 40, 40), RGB(230, 230, 230), RGB(60, 50, 40), RGB(20, 20, 20)}; }
TStyleColors LightStyle() { return {RGB(240, 240, 240), RGB(0, 0, 0), RGB(200, 210, 220), RGB(255, 255, 255)}; }

TEST(DlgColors, DerivedFromTheStyle) {
  ResetStyleColors();
  EXPECT_EQ(UIWindowColor, clBtnFace);
  EXPECT_EQ(UILineColor, clBtnShadow);
  EXPECT_EQ(UILightnessLevel, 40);

  // The source is only a function to ask; the colours are worked out from it by the
  // UpdateStyleColors call that follows.
  SetStyleColorSource(&DarkStyle);
  UpdateStyleColors();
  EXPECT_EQ(UIWindowColor, RGB(40, 40, 40));
  EXPECT_EQ(UIDarkWindowColor, RGB(35, 35, 35));                   // 40 * 0.88 = 35.2
  EXPECT_EQ(UILightPanelColor, RGB(70, 60, 51));                   // 5 % toward white
  EXPECT_EQ(UILineColor, RGB(111, 104, 97));                       // 30 % toward the font colour
  // 181 is the channel sum of the light panel colour, 70 + 60 + 51, and 765 is that of white.
  EXPECT_EQ(UILightnessLevel, 12);                                 // 50 * 181 / 765 = 11.8
  EXPECT_EQ(HighlightColor, 0x0099FF);

  SetStyleColorSource(&LightStyle);
  UpdateStyleColors();
  EXPECT_EQ(UILightPanelColor, RGB(200, 210, 220));  // light enough already
  EXPECT_EQ(UIListColor, clWhite);
  // The source is removed before the reset, so neither the light style nor its colours stay
  // behind.
  SetStyleColorSource(nullptr);
  ResetStyleColors();
}

}  // namespace
