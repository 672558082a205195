#include "tools/LineBrush24.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <string>
#include <vector>

#include "controls/CompUtils.h"
#include "pixel/BmpData24.h"
#include "support/BitmapTest.h"

using namespace gwtest;

namespace {

uint8_t B0(const TBitmap& B, int X, int Y) { return RGBRow(&B, Y)[X].Blue; }
bool Dark(const TBitmap& B, int X, int Y) { return B0(B, X, Y) < 128; }
// Dark somewhere within one pixel of (X, Y).
bool DarkNear(const TBitmap& B, int X, int Y) {
  for (int y = Y - 1; y <= Y + 1; ++y)
    for (int x = X - 1; x <= X + 1; ++x)
      if (Dark(B, x, y)) return true;
  return false;
}

// The columns of row Y darker than half grey, as a string of '#' and '.'.
std::string RowInk(const TBitmap& B, int Y, int X1, int X2) {
  std::string S;
  for (int x = X1; x < X2; ++x) S += Dark(B, x, Y) ? '#' : '.';
  return S;
}

int DarkCount(const TBitmap& B) {
  int n = 0;
  for (int y = 0; y < B.Height(); ++y)
    for (int x = 0; x < B.Width(); ++x) n += Dark(B, x, y);
  return n;
}

class LineTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetBrushLineState(); }
  void TearDown() override {
    ResetBrushLineState();
    SetStyleLineRenderer(nullptr);
  }
};

TEST_F(LineTest, RejectionTest) {
  const TRect R{10, 10, 20, 20};
  struct Case {
    double X1, Y1, X2, Y2;
    int Width;
    bool Near;
  };
  const Case Cases[] = {
      {0, 15, 5, 15, 1, false},   // both left
      {0, 15, 5, 15, 12, true},   // grown by 6 it reaches
      {20, 0, 30, 40, 1, false},  // both at or beyond the right edge
      {19, 0, 30, 40, 1, true},   // one inside the columns
      {0, 0, 30, 5, 1, false},    // both above
      {0, 20, 30, 25, 1, false},  // both at or below the bottom
      {0, 0, 30, 30, 1, true},    // crosses
      {0, 12, 12, 0, 1, true},    // passes beside the corner: not rejected by this quick test
  };
  for (const Case& c : Cases)
    EXPECT_EQ(LineNearRect(c.X1, c.Y1, c.X2, c.Y2, c.Width, R), c.Near) << c.X1 << "," << c.Y1 << " w" << c.Width;
}

TEST_F(LineTest, SolidLinesCoverTheirWidthAndReachTheEndByTheBrush) {
  struct Case {
    int Width;
    int FirstRow, LastRow;  // rows covered at mid-length
    int FirstCol, LastCol;  // columns covered along the centre row
  };
  // From (10, 20) to (40, 20): stamps at x = 10..39, each reaching (Width - 1) div 2 back.
  const Case Cases[] = {{1, 20, 20, 10, 39}, {3, 19, 21, 9, 40}, {5, 18, 22, 8, 41}, {8, 17, 24, 7, 43}};
  for (const Case& c : Cases) {
    SCOPED_TRACE(c.Width);
    auto B = SolidBitmap(60, 40, clWhite);
    ResetBrushLineState();
    DrawBrushLine(B.get(), 10, 20, 40, 20, clBlack, c.Width, static_cast<int>(TPenStyle::psSolid), NoClipRect);
    for (int y = 0; y < 40; ++y) EXPECT_EQ(Dark(*B, 25, y), y >= c.FirstRow && y <= c.LastRow) << y;
    const int Mid = (c.FirstRow + c.LastRow) / 2;
    for (int x = 0; x < 60; ++x) EXPECT_EQ(Dark(*B, x, Mid), x >= c.FirstCol && x <= c.LastCol) << x;
  }
}

TEST_F(LineTest, DiagonalSolidLineIsAsThickAcross) {
  auto B = SolidBitmap(60, 60, clWhite);
  DrawSolidThickLine(B.get(), 10, 10, 50, 50, clBlack, 6, NoClipRect);
  // Across the line at its middle (30, 30) the ink spans about 6 / sqrt 2 x 2 pixels of a row.
  const std::string Row = RowInk(*B, 30, 20, 41);
  const auto First = Row.find('#'), Last = Row.rfind('#');
  ASSERT_NE(First, std::string::npos);
  EXPECT_GE(int(Last - First + 1), 7);
  EXPECT_LE(int(Last - First + 1), 10);
  EXPECT_EQ(Row.find('.', First), Last + 1 == Row.size() ? std::string::npos : Last + 1);
}

TEST_F(LineTest, ShortSegmentsAndUnknownStylesDrawNothing) {
  for (const int Style : {0, 1, 2, 5, 6, 7}) {
    auto B = SolidBitmap(20, 20, clWhite);
    DrawBrushLine(B.get(), 5, 5, 5.4, 5.2, clBlack, 4, Style, NoClipRect);
    EXPECT_EQ(DarkCount(*B), 0) << Style;
  }
  for (const int Style : {6, 7}) {
    auto B = SolidBitmap(40, 20, clWhite);
    DrawBrushLine(B.get(), 5, 10, 35, 10, clBlack, 4, Style, NoClipRect);
    EXPECT_EQ(DarkCount(*B), 0) << Style;
  }
  auto B = SolidBitmap(40, 20, clWhite);
  DrawBrushLine(B.get(), 5, 10, 35, 10, clBlack, 0, static_cast<int>(TPenStyle::psSolid), NoClipRect);
  EXPECT_EQ(DarkCount(*B), 0);
}

TEST_F(LineTest, StampSpacingFollowsWidthAndLastStepIsAlwaysStamped) {
  // Width 40 spaces its stamps by 5 steps: a dash of 4 steps reaches no stamp, 5 steps one.
  auto B = SolidBitmap(100, 60, clWhite);
  DrawBrushLine(B.get(), 30, 30, 34, 30, clBlack, 40, static_cast<int>(TPenStyle::psDash), NoClipRect);
  EXPECT_EQ(DarkCount(*B), 0);
  EXPECT_EQ(BrushLineState.DabCount, 4);
  ResetBrushLineState();
  DrawBrushLine(B.get(), 30, 30, 35, 30, clBlack, 40, static_cast<int>(TPenStyle::psDash), NoClipRect);
  EXPECT_TRUE(Dark(*B, 34 + 19, 30));   // one disc centred at step 4
  EXPECT_FALSE(Dark(*B, 30 - 19, 30));  // and none at step 0
  EXPECT_EQ(BrushLineState.DabCount, 0);

  // A solid line stamps its last step even between spacings.
  ResetBrushLineState();
  auto S = SolidBitmap(100, 60, clWhite);
  DrawSolidThickLine(S.get(), 30, 30, 33, 30, clBlack, 40, NoClipRect);
  EXPECT_TRUE(Dark(*S, 32 + 19, 30));
  EXPECT_FALSE(Dark(*S, 30 - 19, 30));
  EXPECT_EQ(BrushLineState.DabCount, 0);
  EXPECT_EQ(BrushLineState.Step, 3);
}

TEST_F(LineTest, DashPatternsOfWidthTen) {
  // Period Ceil(10 x 0.69) = 7 steps; a pattern spans 8 periods (56 steps); every visible
  // step stamps a disc of radius about 5.
  struct Case {
    int Style;
    std::vector<int> InkSteps, GapSteps;
  };
  const Case Cases[] = {
      {static_cast<int>(TPenStyle::psDash), {0, 17, 34, 56, 90}, {45, 100}},
      {static_cast<int>(TPenStyle::psDashDot), {0, 27, 28, 42}, {35, 37, 49, 50}},
      {static_cast<int>(TPenStyle::psDashDotDot), {0, 13, 14, 28, 42}, {21, 23, 35, 37, 49}},
      {static_cast<int>(TPenStyle::psDot), {0, 14, 28, 42}, {7, 21, 35}},
  };
  for (const Case& c : Cases) {
    SCOPED_TRACE(c.Style);
    auto B = SolidBitmap(140, 20, clWhite);
    ResetBrushLineState();
    DrawBrushLine(B.get(), 10, 10, 130, 10, clBlack, 10, c.Style, NoClipRect);
    for (const int s : c.InkSteps) EXPECT_TRUE(Dark(*B, 10 + s, 10)) << "step " << s;
    for (const int s : c.GapSteps) EXPECT_FALSE(Dark(*B, 10 + s, 10)) << "step " << s;
  }
}

TEST_F(LineTest, DottedWidthOneMarksEverySecondStep) {
  auto B = SolidBitmap(20, 10, clWhite);
  DrawBrushLine(B.get(), 2, 5, 14, 5, clBlack, 1, static_cast<int>(TPenStyle::psDot), NoClipRect);
  EXPECT_EQ(RowInk(*B, 5, 0, 16), "..#.#.#.#.#.#...");
  EXPECT_EQ(DarkCount(*B), 6);
}

TEST_F(LineTest, SubPixelDotSharesItsWeight) {
  auto B = SolidBitmap(10, 10, clWhite);
  StampDisc(B.get(), 5.5, 5, 1, clBlack, NoClipRect);
  EXPECT_EQ(B0(*B, 5, 5), 128);  // half of the dot each: 255 - 50 x 255 div 100
  EXPECT_EQ(B0(*B, 6, 5), 128);
  EXPECT_EQ(B0(*B, 5, 6), 255);
}

TEST_F(LineTest, DashPatternContinuesAcrossJoint) {
  auto One = SolidBitmap(140, 20, clWhite);
  DrawBrushLine(One.get(), 10, 10, 90, 10, clBlack, 10, static_cast<int>(TPenStyle::psDashDot), NoClipRect);
  ResetBrushLineState();
  auto Two = SolidBitmap(140, 20, clWhite);
  DrawBrushLine(Two.get(), 10, 10, 40, 10, clBlack, 10, static_cast<int>(TPenStyle::psDashDot), NoClipRect);
  DrawBrushLine(Two.get(), 40, 10, 90, 10, clBlack, 10, static_cast<int>(TPenStyle::psDashDot), NoClipRect);
  EXPECT_TRUE(SameBitmaps(*One, *Two));
  // Restarting at the joint draws a dash where the pattern had its gap.
  ResetBrushLineState();
  auto Restarted = SolidBitmap(140, 20, clWhite);
  DrawBrushLine(Restarted.get(), 10, 10, 54, 10, clBlack, 10, static_cast<int>(TPenStyle::psDashDot), NoClipRect);
  ResetBrushLineState();
  DrawBrushLine(Restarted.get(), 54, 10, 90, 10, clBlack, 10, static_cast<int>(TPenStyle::psDashDot), NoClipRect);
  // Step 49 lies in the last empty period of the pattern.
  EXPECT_FALSE(Dark(*One, 10 + 49, 10));
  EXPECT_TRUE(Dark(*Restarted, 10 + 49, 10));
}

TEST_F(LineTest, ArrowHeadsNeedTwiceTheirLength) {
  // Width 2: head length 9, half-width 6.
  auto Plain17 = SolidBitmap(60, 40, clWhite);
  DrawToolLine(Plain17.get(), 10, 20, 27, 20, clBlack, 2, false, false, static_cast<int>(TPenStyle::psSolid), NoClipRect);
  auto Arrow17 = SolidBitmap(60, 40, clWhite);
  DrawToolLine(Arrow17.get(), 10, 20, 27, 20, clBlack, 2, true, true, static_cast<int>(TPenStyle::psSolid), NoClipRect);
  EXPECT_TRUE(SameBitmaps(*Plain17, *Arrow17));

  auto Arrow18 = SolidBitmap(60, 40, clWhite);
  DrawToolLine(Arrow18.get(), 10, 20, 28, 20, clBlack, 2, false, true, static_cast<int>(TPenStyle::psSolid), NoClipRect);
  // The wings run from the end point back to (19, 14) and (19, 26).
  EXPECT_TRUE(DarkNear(*Arrow18, 20, 15));
  EXPECT_TRUE(DarkNear(*Arrow18, 20, 25));
  EXPECT_FALSE(DarkNear(*Arrow18, 18, 15));  // no head at the start
  auto Both = SolidBitmap(60, 40, clWhite);
  DrawToolLine(Both.get(), 10, 20, 28, 20, clBlack, 2, true, true, static_cast<int>(TPenStyle::psSolid), NoClipRect);
  EXPECT_TRUE(DarkNear(*Both, 18, 15));
  EXPECT_TRUE(DarkNear(*Both, 18, 25));
}

TEST_F(LineTest, ArrowHeadsFollowTheLineDirection) {
  // Downward line: the end wings lie 9 above the end, 6 to either side.
  auto B = SolidBitmap(40, 60, clWhite);
  DrawToolLine(B.get(), 20, 10, 20, 50, clBlack, 2, false, true, static_cast<int>(TPenStyle::psDash), NoClipRect);
  EXPECT_TRUE(DarkNear(*B, 15, 42));
  EXPECT_TRUE(DarkNear(*B, 25, 42));
  EXPECT_FALSE(DarkNear(*B, 15, 18));
  // The heads are solid even on a dashed line: the wing is inked all along.
  for (int y = 42; y < 50; ++y) EXPECT_TRUE(DarkNear(*B, 20 - (50 - y) * 6 / 9, y)) << y;
}

TEST_F(LineTest, ShadedLineIsLitOnOneSide) {
  auto B = SolidBitmap(60, 40, clWhite);
  DrawBrushLine(B.get(), 10, 20, 50, 20, RGB(200, 0, 0), 10, static_cast<int>(TPenStyle::psClear), NoClipRect);
  const TRGB Top = RGBRow(B.get(), 17)[30], Middle = RGBRow(B.get(), 20)[30], Bottom = RGBRow(B.get(), 24)[30];
  EXPECT_GT(Middle.Red, 120);
  EXPECT_LT(Middle.Blue, Middle.Red);
  EXPECT_GT(Top.Red + Top.Green + Top.Blue, Bottom.Red + Bottom.Green + Bottom.Blue);
  EXPECT_EQ(PixelAt(*B, 30, 10), clWhite);
  EXPECT_EQ(PixelAt(*B, 30, 30), clWhite);
  // The next shaded line of another colour and width takes its own colour and width.
  auto C = SolidBitmap(60, 40, clWhite);
  DrawBrushLine(C.get(), 10, 20, 50, 20, RGB(0, 0, 200), 6, static_cast<int>(TPenStyle::psClear), NoClipRect);
  const TRGB Blue = RGBRow(C.get(), 20)[30];
  EXPECT_GT(Blue.Blue, 120);
  EXPECT_LT(Blue.Red, Blue.Blue);
  EXPECT_EQ(PixelAt(*C, 30, 16), clWhite);
}

TEST_F(LineTest, ThickPolygonOutlinesEveryEdgeAndClosesTheLoop) {
  auto B = SolidBitmap(50, 50, clWhite);
  DrawThickPolygon(B.get(), {{10, 10}, {40, 10}, {40, 40}, {10, 40}}, clBlack, 3, NoClipRect);
  // The three edges between the points and the closing edge back to the first point.
  for (const TPoint P : {TPoint{25, 10}, TPoint{40, 25}, TPoint{25, 40}, TPoint{10, 25}}) EXPECT_TRUE(Dark(*B, P.X, P.Y)) << P.X << "," << P.Y;
  EXPECT_FALSE(Dark(*B, 25, 25));
  EXPECT_FALSE(Dark(*B, 25, 14));
  // Two points: there and back, one segment's ink.
  auto Two = SolidBitmap(50, 50, clWhite);
  DrawThickPolygon(Two.get(), {{10, 20}, {40, 20}}, clBlack, 3, NoClipRect);
  EXPECT_TRUE(Dark(*Two, 25, 20));
  EXPECT_FALSE(Dark(*Two, 25, 24));
  // Fewer than two points, no width or an empty clip: nothing.
  auto C = SolidBitmap(50, 50, clWhite);
  DrawThickPolygon(C.get(), {{10, 10}}, clBlack, 3, NoClipRect);
  DrawThickPolygon(C.get(), {}, clBlack, 3, NoClipRect);
  DrawThickPolygon(C.get(), {{10, 10}, {40, 10}}, clBlack, 0, NoClipRect);
  DrawThickPolygon(C.get(), {{10, 10}, {40, 10}}, clBlack, 3, TRect{5, 5, 5, 5});
  EXPECT_EQ(DarkCount(*C), 0);
  // Clipped: nothing beyond the clip rectangle.
  auto D = SolidBitmap(50, 50, clWhite);
  DrawThickPolygon(D.get(), {{10, 10}, {40, 10}, {40, 40}, {10, 40}}, clBlack, 3, TRect{0, 0, 25, 50});
  EXPECT_TRUE(Dark(*D, 10, 25));
  for (int y = 0; y < 50; ++y)
    for (int x = 25; x < 50; ++x) ASSERT_FALSE(Dark(*D, x, y)) << x << "," << y;
}

TEST_F(LineTest, OneBrushStampBlendsByTheBrushsGrey) {
  // A 3 x 3 brush: black centre, grey 128 above it, white elsewhere.
  auto Brush = SolidBitmap(3, 3, clWhite);
  RGBRow(Brush.get(), 1)[1] = TRGB{0, 0, 0};
  RGBRow(Brush.get(), 0)[1] = TRGB{128, 128, 128};
  auto B = SolidBitmap(10, 10, clWhite);
  StampBrushColor(Brush.get(), 3, 5, 5, B.get(), NoClipRect, clRed);
  EXPECT_EQ(PixelAt(*B, 5, 5), clRed) << "black paints the colour outright";
  const TColor Half = PixelAt(*B, 5, 4);
  EXPECT_EQ(GetRValue(Half), 255);
  EXPECT_GT(GetGValue(Half), 100);
  EXPECT_LT(GetGValue(Half), 155) << "grey 128 weighs about half";
  for (const TPoint P : {TPoint{4, 5}, TPoint{6, 5}, TPoint{5, 6}, TPoint{4, 4}, TPoint{6, 6}})
    EXPECT_EQ(PixelAt(*B, P.X, P.Y), clWhite) << P.X << "," << P.Y;
  // The clip rectangle cuts the stamp; no brush or no width paints nothing.
  auto C = SolidBitmap(10, 10, clWhite);
  StampBrushColor(Brush.get(), 3, 5, 5, C.get(), TRect{0, 0, 10, 5}, clRed);
  EXPECT_EQ(PixelAt(*C, 5, 5), clWhite);
  EXPECT_NE(PixelAt(*C, 5, 4), clWhite);
  auto E = SolidBitmap(10, 10, clWhite);
  StampBrushColor(nullptr, 3, 5, 5, E.get(), NoClipRect, clRed);
  StampBrushColor(Brush.get(), 0, 5, 5, E.get(), NoClipRect, clRed);
  EXPECT_TRUE(SameBitmaps(*SolidBitmap(10, 10, clWhite), *E));
  // With a texture the texture's pixel at that place of the brush is laid instead.
  auto Texture = SolidBitmap(3, 3, clBlue);
  auto T = SolidBitmap(10, 10, clWhite);
  StampBrushTexture(Brush.get(), Texture.get(), 3, 5, 5, T.get(), NoClipRect);
  EXPECT_EQ(PixelAt(*T, 5, 5), clBlue);
}

TEST_F(LineTest, LinesStayInsideClipAndBitmap) {
  const TRect Clip{10, 10, 30, 25};
  for (const int Style : {0, 1, 2, 5}) {
    SCOPED_TRACE(Style);
    auto B = SolidBitmap(40, 35, clWhite);
    const auto Before = Copy(*B);
    ResetBrushLineState();
    DrawToolLine(B.get(), -20, -15, 60, 50, clBlack, 7, true, true, Style, Clip);
    EXPECT_GT(DarkCount(*B), 0);
    EXPECT_TRUE(SameOutside(*Before, *B, Clip));
    // Across the whole bitmap and beyond its edges.
    auto E = SolidBitmap(40, 35, clWhite);
    DrawToolLine(E.get(), -30, 17, 70, 17, clBlack, 9, true, true, Style, NoClipRect);
    EXPECT_GT(DarkCount(*E), 0);
  }
}

TEST_F(LineTest, CanvasLineUsesPenAndBrush) {
  auto Owner = SolidBitmap(60, 20, clLime);
  TBitmap& B = *Owner;
  TCanvas* Cv = B.Canvas();
  Cv->Brush.Color = RGB(0, 0, 250);
  Cv->Pen.Color = RGB(250, 0, 0);
  Cv->Pen.Width = 4;
  Cv->Pen.Style = TPenStyle::psSolid;
  DrawContextBrushLine(Cv, 10, 10, 50, 10, TRect{5, 2, 55, 18});
  EXPECT_EQ(PixelAt(B, 30, 10), RGB(250, 0, 0));
  EXPECT_EQ(PixelAt(B, 30, 3), RGB(0, 0, 250));   // the rectangle is filled with the brush colour
  EXPECT_EQ(PixelAt(B, 30, 0), clLime);           // outside it nothing is drawn
}

TEST_F(LineTest, InstalledRendererDrawsComboSamples) {
  QComboBox Combo;
  FillPenStyleCombo(&Combo, false);
  InstallBrushLineRenderer();
  const TRect R{0, 0, 120, 24};
  // The shaded style draws a tube, which the canvas pen alone cannot.
  TBitmap Shaded(120, 24, TPixelFormat::pf24bit);
  DrawPenStyleItem(&Combo, Shaded.Canvas(), static_cast<int>(TPenStyle::psClear), R, {});
  EXPECT_GT(DarkCount(Shaded), 50);
  // A dashed sample has ink and gaps along its middle row, drawn afresh for each sample.
  TBitmap Dash1(120, 24, TPixelFormat::pf24bit), Dash2(120, 24, TPixelFormat::pf24bit);
  DrawPenStyleItem(&Combo, Dash1.Canvas(), static_cast<int>(TPenStyle::psDash), R, {});
  DrawPenStyleItem(&Combo, Dash2.Canvas(), static_cast<int>(TPenStyle::psDash), R, {});
  const std::string Ink = RowInk(Dash1, 12, 0, 120);
  EXPECT_NE(Ink.find("#."), std::string::npos);
  EXPECT_NE(Ink.find(".#"), std::string::npos);
  EXPECT_TRUE(SameBitmaps(Dash1, Dash2));
}

}  // namespace
