#include "controls/GlyphUtils.h"

#include <gtest/gtest.h>

#include "controls/SpeedButton.h"
#include "controls/UtilsDPI.h"
#include "support/BitmapTest.h"

namespace {

constexpr TColor kKey = RGB(255, 0, 255);
constexpr TColor kFace = RGB(192, 192, 192);

// A 16 x 16 glyph: key background, a red square from (4, 4) to (12, 12).
std::unique_ptr<TBitmap> SquareGlyph(int Size = 16) {
  auto B = std::make_unique<TBitmap>(Size, Size);
  B->Canvas()->Brush.Color = kKey;
  B->Canvas()->FillRect(Rect(0, 0, Size, Size));
  B->Canvas()->Brush.Color = clRed;
  B->Canvas()->FillRect(Rect(Size / 4, Size / 4, Size - Size / 4, Size - Size / 4));
  return B;
}

bool NearKey(TColor C, TColor Key) {
  return std::abs(GetRValue(C) - GetRValue(Key)) <= KeyTolerance &&
         std::abs(GetGValue(C) - GetGValue(Key)) <= KeyTolerance &&
         std::abs(GetBValue(C) - GetBValue(Key)) <= KeyTolerance;
}

TEST(GlyphUtils, ScaledGlyphKeepsAnExactKeyAndNoKeyFringes) {
  const auto Source = SquareGlyph();
  for (const int Size : {24, 20, 12}) {
    TBitmap Dest;
    MakeScaledGlyph(Size, Size, Source.get(), &Dest, false, kFace);
    ASSERT_EQ(Dest.Width(), Size);
    ASSERT_EQ(Dest.Height(), Size);
    EXPECT_EQ(Dest.PixelFormat(), pf24bit);
    int Keys = 0;
    for (int Y = 0; Y < Size; ++Y)
      for (int X = 0; X < Size; ++X) {
        const TColor C = GetBitmapPixel(Dest, X, Y);
        if (C == kKey) ++Keys;
        // Near the key means exactly the key: resampled edges lean toward the face colour.
        EXPECT_FALSE(NearKey(C, kKey) && C != kKey) << Size << " at " << X << "," << Y;
        // No edge pixel mixes the key's blue into the red.
        if (C != kKey) {
          EXPECT_LT(GetBValue(C), 200) << Size << " at " << X << "," << Y;
        }
      }
    EXPECT_EQ(GetBitmapPixel(Dest, 0, 0), kKey);
    EXPECT_EQ(GetBitmapPixel(Dest, Size - 1, Size - 1), kKey);
    EXPECT_EQ(GetBitmapPixel(Dest, Size / 2, Size / 2), clRed);
    EXPECT_GT(Keys, Size * Size / 3);
  }
  // The source is left as it was.
  EXPECT_EQ(GetBitmapPixel(*Source, 0, 0), kKey);
}

TEST(GlyphUtils, DisabledCopyFollowsOnTheRightInGrey) {
  const auto Source = SquareGlyph();
  TBitmap Dest;
  MakeScaledGlyph(16, 16, Source.get(), &Dest, true, kFace);
  ASSERT_EQ(Dest.Width(), 32);
  for (int Y = 0; Y < 16; ++Y)
    for (int X = 0; X < 16; ++X) {
      const TColor Normal = GetBitmapPixel(Dest, X, Y), Grey = GetBitmapPixel(Dest, 16 + X, Y);
      if (Normal == kKey) {
        EXPECT_EQ(Grey, kKey) << X << "," << Y;
      } else {
        // Grey level moved half-way toward the grey face: channels stay equal.
        EXPECT_EQ(GetRValue(Grey), GetGValue(Grey)) << X << "," << Y;
        EXPECT_EQ(GetGValue(Grey), GetBValue(Grey)) << X << "," << Y;
      }
    }
  // Red's grey level 85, half-way toward 192.
  EXPECT_EQ(GetBitmapPixel(Dest, 24, 8), RGB(138, 138, 138));
}

TEST(GlyphUtils, TopLeftColourIsTransparentEverywhere) {
  // The corner belongs to the drawing: its red is taken for the key.
  TBitmap Source(8, 8);
  Source.Canvas()->Brush.Color = clWhite;
  Source.Canvas()->FillRect(Rect(0, 0, 8, 8));
  Source.Canvas()->Brush.Color = clRed;
  Source.Canvas()->FillRect(Rect(0, 0, 2, 8));
  Source.Canvas()->FillRect(Rect(6, 0, 8, 8));
  TBitmap Dest;
  MakeScaledGlyph(8, 8, &Source, &Dest, false, kFace);
  for (const int X : {0, 1, 6, 7}) EXPECT_EQ(GetBitmapPixel(Dest, X, 4), clRed) << X;
  EXPECT_EQ(GetBitmapPixel(Dest, 4, 4), clWhite);
}

TEST(GlyphUtils, EmptyInputsGiveAnEmptyGlyph) {
  const auto Source = SquareGlyph();
  TBitmap Dest(4, 4);
  MakeScaledGlyph(0, 16, Source.get(), &Dest, false, kFace);
  EXPECT_TRUE(Dest.Empty());
  TBitmap Empty;
  TBitmap Dest2(4, 4);
  MakeScaledGlyph(16, 16, &Empty, &Dest2, true, kFace);
  EXPECT_TRUE(Dest2.Empty());
}

struct TDpiGuard {
  explicit TDpiGuard(int Dpi) { SetScreenPixelsPerInch(Dpi); }
  ~TDpiGuard() { SetScreenPixelsPerInch(0); }
};

TEST(GlyphUtils, SpeedButtonGlyphFollowsTheScreen) {
  struct Case {
    int Dpi;
    int States;  // pictures in the button's glyph before
    bool WithDisabled;
    int Width, Height, NumGlyphs;  // of the glyph after
    bool Untouched;
  };
  const Case Cases[] = {
      {96, 1, false, 16, 16, 1, true},    // nothing to do
      {96, 1, true, 32, 16, 2, false},    // the two-state glyph at the same size
      {120, 1, false, 20, 20, 1, false},  //
      {120, 1, true, 40, 20, 2, false},   //
      {120, 2, false, 40, 20, 2, false},  // a glyph with a disabled picture keeps one
      {144, 1, false, 24, 24, 1, false},
  };
  for (const Case& C : Cases) {
    TDpiGuard Dpi(C.Dpi);
    TSpeedButton Button;
    const auto Square = SquareGlyph();
    TBitmap Strip(16 * C.States, 16);
    for (int I = 0; I < C.States; ++I) Strip.Canvas()->Draw(16 * I, 0, Square.get());
    Button.SetGlyph(&Strip);
    ASSERT_EQ(Button.NumGlyphs(), C.States);
    const uint64_t Before = gwtest::BitmapDigest(*Button.Glyph());
    ScaleSpeedButtonGlyph(&Button, C.WithDisabled, kFace);
    EXPECT_EQ(Button.Glyph()->Width(), C.Width) << C.Dpi << " " << C.States << " " << C.WithDisabled;
    EXPECT_EQ(Button.Glyph()->Height(), C.Height);
    EXPECT_EQ(Button.NumGlyphs(), C.NumGlyphs);
    EXPECT_EQ(gwtest::BitmapDigest(*Button.Glyph()) == Before, C.Untouched);
    EXPECT_EQ(Button.iconSize(), QSize(C.Height, C.Height));
    // The key shows through the picture; the disabled one is grey.
    const QImage Normal = Button.GlyphImage(0);
    EXPECT_EQ(qAlpha(Normal.pixel(0, 0)), 0);
    EXPECT_EQ(Normal.pixel(C.Height / 2, C.Height / 2), qRgb(255, 0, 0));
    if (C.NumGlyphs == 2) {
      const QImage Grey = Button.GlyphImage(1);
      EXPECT_EQ(qAlpha(Grey.pixel(0, 0)), 0);
      EXPECT_EQ(Grey.pixel(C.Height / 2, C.Height / 2), qRgb(138, 138, 138));
    }
  }
}

TEST(GlyphUtils, SpeedButtonWithoutGlyphIsLeftAlone) {
  TDpiGuard Dpi(120);
  TSpeedButton Button;
  ScaleSpeedButtonGlyph(&Button, true, kFace);
  EXPECT_TRUE(Button.Glyph()->Empty());
  EXPECT_TRUE(Button.icon().isNull());
}

}  // namespace
