/*
 * Checks StrokePath against lines drawn segment by segment with DrawBrushLine. BrushPolyline
 * paints the expected points, Stroked paints the path, and the two bitmaps must match pixel for
 * pixel. Both helpers reset the brush line state once before they draw, because that state is
 * shared and carries the dash pattern from one segment to the next.
 */
#include "tools/PathStroke.h"

#include <gtest/gtest.h>

#include <vector>

#include "pixel/Polygon24.h"
#include "support/BitmapTest.h"
#include "tools/LineBrush24.h"

using namespace gwtest;

namespace {

// Sets positions only; a test that wants a given curve must set the control points and their
// Initialized flags itself.
TPathData MakePath(std::initializer_list<TPoint> Points, bool Bezier, bool Closed) {
  TPathData P;
  for (const TPoint& Q : Points) {
    TPathVertexData V;
    V.PP = Q;
    P.Vertices.push_back(V);
  }
  P.BezierMode = Bezier;
  P.Closed = Closed;
  return P;
}

// DrawBrushLine along the points, from a fresh line state.
void BrushPolyline(TBitmap* B, const std::vector<TFloatPoint>& Points, TColor Color, int Width, int Style,
                   const TRect& Clip) {
  // Reset once and not for each segment, so that dashes run on across the corners.
  ResetBrushLineState();
  // Written as I + 1 < size() because size() - 1 would wrap round on an empty list.
  for (size_t I = 0; I + 1 < Points.size(); ++I)
    DrawBrushLine(B, Points[I].X, Points[I].Y, Points[I + 1].X, Points[I + 1].Y, Color, Width, Style, Clip);
}

std::unique_ptr<TBitmap> Stroked(const TPathData& P, int X, int Y, int Width, int Style, const TRect& Clip = {}) {
  auto B = SolidBitmap(80, 60, clWhite);
  ResetBrushLineState();
  StrokePath(P, B.get(), X, Y, clBlue, Width, Style, Clip);
  return B;
}

// Counts every pixel that differs from white, whatever its colour, so shaded strokes count too.
int Inked(const TBitmap& B) {
  int N = 0;
  for (int y = 0; y < B.Height(); ++y)
    for (int x = 0; x < B.Width(); ++x) N += PixelAt(B, x, y) != clWhite;
  return N;
}

}  // namespace

TEST(PathStroke, PolylineIsTheBrushLineThroughItsPointsMovedToTheGivenCorner) {
  struct TCase {
    const char* Name;
    bool Closed;
    int Width, Style;
    std::vector<TFloatPoint> Expected;  // the path at (5, 7)
  } const Cases[] = {
      {"open, solid", false, 5, 0, {{5, 7}, {35, 7}, {35, 27}}},
      {"open, dashed on across the corner", false, 3, 1, {{5, 7}, {35, 7}, {35, 27}}},
      {"closed, dotted", true, 2, 2, {{5, 7}, {35, 7}, {35, 27}, {5, 7}}},
      {"closed, shaded tube", true, 7, 5, {{5, 7}, {35, 7}, {35, 27}, {5, 7}}},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    // The top-left of the bounds, (110, 210), goes to (5, 7), a move of (-105, -203); the last
    // point (140, 230) thus lands on (35, 27). Closed cases list the first point again to expect
    // the closing segment.
    const TPathData P = MakePath({{110, 210}, {140, 210}, {140, 230}}, false, C.Closed);
    auto Expected = SolidBitmap(80, 60, clWhite);
    BrushPolyline(Expected.get(), C.Expected, clBlue, C.Width, C.Style, NoClipRect);
    const auto Actual = Stroked(P, 5, 7, C.Width, C.Style);
    EXPECT_GT(Inked(*Actual), 20);
    EXPECT_TRUE(SameBitmaps(*Expected, *Actual));
  }
}

TEST(PathStroke, CurveIsTheBrushLineThroughItsSamplesThatChangePixel) {
  TPathData P = MakePath({{0, 40}, {70, 40}}, true, false);
  // The one segment is shaped by the B2 of its first vertex and the B1 of its second.
  P.Vertices[0].B2 = {10, 0};
  P.Vertices[0].B2Initialized = true;
  P.Vertices[1].B1 = {60, 0};
  P.Vertices[1].B1Initialized = true;
  // Halfway along, the curve's y is 40/8 + 0 + 0 + 40/8 = 10. The control points at y 0 stay
  // outside the bounds.
  const TRect B = P.BmpBounds(2);  // the top of the curve: y 10
  ASSERT_EQ(B, (TRect{0, 10, 71, 41}));
  for (int Style : {0, 1}) {
    SCOPED_TRACE(Style);
    // The samples with the step rule, keeping those whose whole-pixel position changes.
    TFloatPointArray Samples;
    SampleBezierF({0, 40}, {10, 0}, {60, 0}, {70, 40}, Samples);
    // The start point is put in by hand: (0, 40) moved by (3, -7).
    std::vector<TFloatPoint> Drawn{{3, 33}};
    for (const TFloatPoint& S : Samples) {
      const TFloatPoint Q{S.X + 3, S.Y - 7};  // the path at (3, 3): moved by (3, -7)
      // Each sample is compared with the last point kept, not with the last sample, and is kept
      // with its fractions.
      if (int(Q.X) != int(Drawn.back().X) || int(Q.Y) != int(Drawn.back().Y)) Drawn.push_back(Q);
    }
    ASSERT_GT(Drawn.size(), 5u);
    auto Expected = SolidBitmap(80, 60, clWhite);
    BrushPolyline(Expected.get(), Drawn, clBlue, 3, Style, NoClipRect);
    EXPECT_TRUE(SameBitmaps(*Expected, *Stroked(P, 3, 3, 3, Style)));
  }
}

TEST(PathStroke, ClipHoldsAndShortPathsDrawNothing) {
  const TPathData P = MakePath({{0, 0}, {60, 40}}, false, false);
  const auto Whole = Stroked(P, 10, 10, 4, 0);
  // The path runs from (10, 10) to (70, 50), so a clip ending at column 40 cuts it halfway.
  const TRect Clip{0, 0, 40, 60};
  const auto Clipped = Stroked(P, 10, 10, 4, 0, Clip);
  EXPECT_TRUE(SameOutside(*SolidBitmap(80, 60, clWhite), *Clipped, Clip));
  for (int y = 0; y < 60; ++y)
    for (int x = 0; x < 40; ++x) ASSERT_EQ(PixelAt(*Clipped, x, y), PixelAt(*Whole, x, y)) << x << "," << y;
  EXPECT_GT(Inked(*Clipped), 10);
  // A single point has no segment to draw, even when the path is marked closed.
  EXPECT_EQ(Inked(*Stroked(MakePath({{5, 5}}, false, true), 0, 0, 9, 0)), 0);
  EXPECT_EQ(Inked(*Stroked(TPathData(), 0, 0, 9, 0)), 0);
}
