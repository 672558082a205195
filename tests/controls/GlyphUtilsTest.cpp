#include "controls/GlyphUtils.h"

#include <gtest/gtest.h>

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
    EXPECT_EQ(Dest.PixelFormat(), TPixelFormat::pf24bit);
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

// Three 8 x 8 pictures: a red square on transparent, plain blue, one green corner pixel.
TImageList SampleList() {
  TImageList List(8, 8);
  QImage Square(8, 8, QImage::Format_ARGB32);
  Square.fill(Qt::transparent);
  for (int Y = 2; Y < 6; ++Y)
    for (int X = 2; X < 6; ++X) Square.setPixel(X, Y, qRgb(255, 0, 0));
  List.Add(Square);
  QImage Blue(8, 8, QImage::Format_ARGB32);
  Blue.fill(qRgb(0, 0, 255));
  List.Add(Blue);
  QImage Corner(8, 8, QImage::Format_ARGB32);
  Corner.fill(Qt::transparent);
  Corner.setPixel(0, 0, qRgb(0, 255, 0));
  List.Add(Corner);
  return List;
}

QRgb Straight(const QImage& Image, int X, int Y) {
  return Image.convertToFormat(QImage::Format_ARGB32).pixel(X, Y);
}

TEST(GlyphUtils, ImageListTakesTheChosenPicturesInOrder) {
  const TImageList Source = SampleList();
  const auto All = BuildScaledImageList(&Source, 8, clBlack, false, {});
  ASSERT_NE(All, nullptr);
  EXPECT_EQ(All->Count(), 3);
  EXPECT_EQ(All->Width(), 8);
  const auto Some = BuildScaledImageList(&Source, 8, clBlack, false, {2, 0, 2});
  ASSERT_EQ(Some->Count(), 3);
  EXPECT_EQ(Some->Image(0), All->Image(2));
  EXPECT_EQ(Some->Image(1), All->Image(0));
  EXPECT_EQ(Some->Image(2), All->Image(2));
  const QImage Square = All->Image(0);
  EXPECT_EQ(Straight(Square, 3, 3), qRgba(255, 0, 0, 255));
  EXPECT_EQ(qAlpha(Straight(Square, 0, 0)), 0);
  EXPECT_EQ(qAlpha(Straight(Square, 6, 3)), 0);
  EXPECT_EQ(Straight(All->Image(1), 7, 7), qRgba(0, 0, 255, 255));
  EXPECT_EQ(Straight(All->Image(2), 0, 0), qRgba(0, 255, 0, 255));
  EXPECT_EQ(BuildScaledImageList(nullptr, 8, clBlack, false, {}), nullptr);
  EXPECT_EQ(BuildScaledImageList(&Source, 0, clBlack, false, {}), nullptr);
}

TEST(GlyphUtils, ResampledEdgesBlendTowardTheFillNotTheKey) {
  const TImageList Source = SampleList();
  const auto Big = BuildScaledImageList(&Source, 20, clWhite, false, {0});
  ASSERT_EQ(Big->Count(), 1);
  EXPECT_EQ(Big->Width(), 20);
  const QImage P = Big->Image(0).convertToFormat(QImage::Format_ARGB32);
  int Partial = 0;
  for (int Y = 0; Y < 20; ++Y)
    for (int X = 0; X < 20; ++X) {
      const QRgb C = P.pixel(X, Y);
      if (qAlpha(C) == 0 || qAlpha(C) == 255) continue;
      ++Partial;
      // Red mixed with white: green and blue alike (the key's would differ).
      EXPECT_NEAR(qGreen(C), qBlue(C), 1) << X << "," << Y;
    }
  EXPECT_GT(Partial, 0);
  EXPECT_EQ(P.pixel(10, 10), qRgba(255, 0, 0, 255));
  EXPECT_EQ(qAlpha(P.pixel(0, 0)), 0);
}

TEST(GlyphUtils, ShadowFallsOnePixelRightAndBelowWithoutFeedingOnItself) {
  const TImageList Source = SampleList();
  const auto List = BuildScaledImageList(&Source, 8, clBlack, true, {0});
  const QImage P = List->Image(0).convertToFormat(QImage::Format_ARGB32);
  struct Probe {
    int X, Y, Alpha;
  };
  // The square covers 2..5; its shadow 3..6, a fifth dark.
  const Probe Probes[] = {{3, 3, 255}, {6, 3, 51}, {6, 6, 51}, {3, 6, 51}, {6, 2, 0},
                          {2, 6, 0},   {7, 3, 0},  {7, 7, 0},  {1, 1, 0}};
  for (const Probe& Pr : Probes) EXPECT_EQ(qAlpha(P.pixel(Pr.X, Pr.Y)), Pr.Alpha) << Pr.X << "," << Pr.Y;
  EXPECT_EQ(qRed(P.pixel(6, 3)), 0);  // the shadow takes the transparent fill
}

TEST(GlyphUtils, DisabledImageListTints) {
  const TImageList Source = SampleList();
  const TColor Tint = RGB(100, 150, 200);
  struct Case {
    int Percent, Lighten;
    QRgb Red;  // what the red square becomes
  };
  const Case Cases[] = {
      {0, 0, qRgb(255, 0, 0)},       // not tinted
      {50, 0, qRgb(92, 117, 142)},   // grey 85 half-way to the tint
      {50, 50, qRgb(135, 160, 185)}, // grey 85 lightened to 170 first
      {150, 0, qRgb(100, 150, 200)}, // counts as 100
  };
  for (const Case& C : Cases) {
    const auto List = BuildDisabledImageList(&Source, 8, clBlack, Tint, C.Percent, C.Lighten, false, {0, 1});
    ASSERT_EQ(List->Count(), 2);
    const QImage P = List->Image(0).convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(P.pixel(3, 3), C.Red) << C.Percent << " " << C.Lighten;
    EXPECT_EQ(qAlpha(P.pixel(0, 0)), 0);
  }
}

}  // namespace
