// Shapes of the selection fitted to several rectangles and filled in turn give the very
// pixels of filling each one after the other, sharp and smooth: nested rings one pixel
// apart at many sizes and widths, odd and even, rings of varied steps, rectangles that
// grow, move or leave the picture.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/SelectionMask.h"
#include "document/ShapeManager.h"
#include "support/BitmapTest.h"

namespace {

using namespace gwtest;

// The fills one after the other: sharp ones drawn whole by the canvas itself, smooth ones as
// the shape is drawn for a single rectangle.
void OneByOne(const TSelMaskTarget& T, TBitmap* B, const std::vector<TRect>& Rects, const std::vector<TColor>& Colors,
              bool Smooth) {
  for (size_t i = 0; i < Rects.size(); ++i) {
    if (Smooth) {
      FillSelectionShape(T, B, Rects[i], Colors[i], Smooth);
      continue;
    }
    if (Rects[i].IsEmpty()) continue;
    TCanvas* C = B->Canvas();
    C->Brush.Style = TBrushStyle::bsSolid;
    C->Brush.Color = Colors[i];
    C->Pen.Style = TPenStyle::psSolid;
    C->Pen.Mode = TPenMode::pmCopy;
    C->Pen.Width = 1;
    C->Pen.Color = Colors[i];
    TShapeManager Shapes;
    Shapes.Draw(C, Rects[i], T.Shape, TShapeStyle::stCustom);
  }
}

TColor Grey(int V) { return RGB(V, V, V); }

// Rings inset by Step from Outer, Count of them, each a grey of its own.
void Rings(TRect Outer, int Count, int Step, std::vector<TRect>& Rects, std::vector<TColor>& Colors) {
  for (int i = 0; i < Count; ++i) {
    Rects.push_back(Outer);
    Colors.push_back(Grey(255 - (i * 37) % 256));
    InflateRect(Outer, -Step, -Step);
  }
}

::testing::AssertionResult SameFills(TMyShape Shape, int W, int H, const std::vector<TRect>& Rects,
                                     const std::vector<TColor>& Colors, bool Smooth) {
  TSelMaskTarget T;
  T.Visible = true;
  T.Shape = Shape;
  auto Expected = TestPicture(W, H, 4);
  auto Actual = Copy(*Expected);
  T.Bitmap = Expected.get();
  OneByOne(T, Expected.get(), Rects, Colors, Smooth);
  T.Bitmap = Actual.get();
  FillSelectionShapesInTurn(T, Actual.get(), Rects, Colors, Smooth);
  return SameBitmaps(*Expected, *Actual);
}

const TMyShape Shapes[] = {TMyShape::ssEllipse, TMyShape::ssLosange, TMyShape::ssRoundRect};

TEST(ShapeFillsInTurn, NestedRingsAtManySizesAndWidths) {
  for (const TMyShape Shape : Shapes)
    for (const bool Smooth : {false, true})
      for (int W = 1; W <= 61; W += 3)
        for (int H : {W, W / 2 + 1, 2 * W + 3, 7}) {
          const int Count = std::min(W, H) / 2 + 2;
          std::vector<TRect> Rects;
          std::vector<TColor> Colors;
          Rings(TRect(5, 4, 5 + W, 4 + H), Count, 1, Rects, Colors);
          EXPECT_TRUE(SameFills(Shape, W + 10, H + 8, Rects, Colors, Smooth))
              << "shape " << int(Shape) << " smooth " << Smooth << " " << W << " x " << H;
        }
}

TEST(ShapeFillsInTurn, LargeRingsOfSeveralWidths) {
  const TRect Outers[] = {TRect(3, 2, 403, 302), TRect(0, 0, 331, 120), TRect(7, 5, 150, 390), TRect(2, 3, 298, 299)};
  for (const TMyShape Shape : Shapes)
    for (const TRect& Outer : Outers)
      for (int Count : {4, 21, 51}) {
        std::vector<TRect> Rects;
        std::vector<TColor> Colors;
        Rings(Outer, Count, 1, Rects, Colors);
        EXPECT_TRUE(SameFills(Shape, 410, 400, Rects, Colors, false))
            << "shape " << int(Shape) << " " << Outer.Width() << " x " << Outer.Height() << " rings " << Count;
      }
}

TEST(ShapeFillsInTurn, UnevenStepsGrowingMovedAndCutRectangles) {
  struct TCase {
    std::vector<TRect> Rects;
    std::string Name;
  };
  const TCase Cases[] = {
      {{TRect(10, 10, 90, 70), TRect(14, 11, 80, 69), TRect(30, 30, 50, 45), TRect(31, 31, 49, 44)}, "uneven steps"},
      {{TRect(40, 30, 60, 50), TRect(30, 20, 70, 60), TRect(5, 5, 95, 75)}, "growing"},
      {{TRect(10, 10, 60, 50), TRect(30, 25, 85, 70), TRect(12, 40, 40, 72)}, "moved"},
      {{TRect(-30, -20, 60, 40), TRect(-29, -19, 59, 39), TRect(-28, -18, 58, 38), TRect(50, 30, 140, 100),
        TRect(51, 31, 139, 99)},
       "over the edges"},
      {{TRect(20, 20, 70, 60), TRect(), TRect(21, 21, 69, 59), TRect(22, 22, 22, 40), TRect(23, 23, 67, 57)},
       "empty among them"},
      {{TRect(10, 10, 90, 70), TRect(11, 11, 89, 69)}, "two"},
      {{TRect(10, 10, 90, 70)}, "one"}};
  for (const TMyShape Shape : Shapes)
    for (const TCase& C : Cases)
      for (const bool Smooth : {false, true}) {
        std::vector<TColor> Colors;
        for (size_t i = 0; i < C.Rects.size(); ++i) Colors.push_back(Grey(int(40 + 50 * i) % 256));
        EXPECT_TRUE(SameFills(Shape, 100, 80, C.Rects, Colors, Smooth))
            << "shape " << int(Shape) << " smooth " << Smooth << " " << C.Name;
      }
}

// The rounded rectangle's corners follow the corner size chosen for the shapes.
TEST(ShapeFillsInTurn, RoundedCornersOfEveryCornerSize) {
  for (int Divisor : {2, 3, 4}) {
    ShapeSettings.CornerDivisor = Divisor;
    for (const TRect& Outer : {TRect(2, 3, 150, 97), TRect(1, 1, 60, 140)}) {
      std::vector<TRect> Rects;
      std::vector<TColor> Colors;
      Rings(Outer, 25, 1, Rects, Colors);
      EXPECT_TRUE(SameFills(TMyShape::ssRoundRect, 160, 150, Rects, Colors, false))
          << "divisor " << Divisor << " " << Outer.Width() << " x " << Outer.Height();
    }
  }
  ResetShapeSettings();
}

// One sharp ellipse or rounded rectangle is the canvas's, wherever it lies: well inside, at
// the picture's edge, over it, tiny, flat, with every corner size.
TEST(ShapeFillsInTurn, OneSharpShapeIsTheCanvasOne) {
  const TRect Rects[] = {TRect(5, 4, 95, 71),  TRect(2, 2, 98, 78),   TRect(1, 3, 60, 50),  TRect(-10, -7, 50, 40),
                         TRect(40, 30, 130, 95), TRect(10, 10, 13, 12), TRect(7, 30, 93, 33), TRect(30, 6, 34, 75),
                         TRect(3, 5, 97, 6),     TRect(20, 20, 50, 30), TRect(20, 8, 30, 38)};
  TSelMaskTarget T;
  T.Visible = true;
  for (const TMyShape Shape : {TMyShape::ssRoundRect, TMyShape::ssEllipse})
    for (int Divisor : {1, 2, 4, 7}) {
      ShapeSettings.CornerDivisor = Divisor;
      T.Shape = Shape;
      for (const TRect& R : Rects) {
        auto Expected = TestPicture(100, 80, 6);
        auto Actual = Copy(*Expected);
        T.Bitmap = Expected.get();
        OneByOne(T, Expected.get(), {R}, {RGB(20, 200, 90)}, false);
        T.Bitmap = Actual.get();
        FillSelectionShape(T, Actual.get(), R, RGB(20, 200, 90), false);
        EXPECT_TRUE(SameBitmaps(*Expected, *Actual)) << "shape " << int(Shape) << " divisor " << Divisor << " at "
                                                      << R.Left << ", " << R.Top << " " << R.Width() << " x "
                                                      << R.Height();
      }
    }
  ResetShapeSettings();
}

// Drawing only where it shows does not lose the canvas's own clip: pixels outside it stay.
TEST(ShapeFillsInTurn, KeepToTheCanvasClipAndLiftTheirOwnAfter) {
  TSelMaskTarget T;
  T.Visible = true;
  T.Shape = TMyShape::ssEllipse;
  std::vector<TRect> Rects;
  std::vector<TColor> Colors;
  Rings(TRect(4, 4, 76, 56), 12, 1, Rects, Colors);
  auto Expected = TestPicture(80, 60, 9);
  auto Actual = Copy(*Expected);
  const TRect Clip(10, 0, 50, 35);
  for (TBitmap* B : {Expected.get(), Actual.get()}) B->Canvas()->SetClipRect(Clip);
  T.Bitmap = Expected.get();
  OneByOne(T, Expected.get(), Rects, Colors, false);
  T.Bitmap = Actual.get();
  FillSelectionShapesInTurn(T, Actual.get(), Rects, Colors, false);
  EXPECT_TRUE(SameBitmaps(*Expected, *Actual));
  EXPECT_TRUE(SameOutside(*TestPicture(80, 60, 9), *Actual, Clip));
  // A whole ellipse drawn afterwards is drawn whole (within the clip).
  for (TBitmap* B : {Expected.get(), Actual.get()}) B->Canvas()->ResetClip();
  T.Bitmap = Expected.get();
  FillSelectionShape(T, Expected.get(), TRect(0, 0, 80, 60), clBlue, false);
  T.Bitmap = Actual.get();
  FillSelectionShape(T, Actual.get(), TRect(0, 0, 80, 60), clBlue, false);
  EXPECT_TRUE(SameBitmaps(*Expected, *Actual));
  EXPECT_EQ(PixelAt(*Actual, 40, 30), clBlue);
}

}  // namespace
