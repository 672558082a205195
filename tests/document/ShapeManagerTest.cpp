/*
 * Takes TShapeManager through the life of an outline: recorded from window points, set directly or
 * traced from a mask, then scaled, hit-tested, transformed, drawn, saved and loaded. The outline
 * is held as reference points starting at (0, 0), and window points are derived from it for a
 * given rectangle. Reference bounds are inclusive, while the rectangles passed to drawing, hit
 * tests and loading leave out right and bottom, so the two differ by one throughout the expected
 * values. ShapeSettings and LayerUtilsHooks are global, so the fixture resets them before and
 * after each test and counts the messages about invalid data.
 */
#include "document/ShapeManager.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <set>
#include <utility>

#include "document/LayerUtils.h"
#include "pixel/RectUtils.h"
#include "platform/Exceptions.h"
#include "support/BitmapTest.h"

using namespace gwtest;

namespace {

// Tests may change ShapeSettings freely, since the resets on both sides keep one test's corner
// divisor or line width from reaching the next.
class ShapeTest : public ::testing::Test {
 protected:
  // The hook is installed after the reset, because resetting LayerUtilsHooks afterwards would take
  // it away again.
  void SetUp() override {
    ResetShapeSettings();
    ResetLayerUtilsHooks();
    // Counts the message instead of showing it, so that a test can tell a refusal that is reported
    // from one that is silent. The lambda holds this fixture's address.
    LayerUtilsHooks.ShowInvalidDataMessage = [this] {
      ++Errors;
      return 1;
    };
  }
  // The hook must go before the fixture is destroyed, since it captured this and would otherwise
  // be left pointing at a dead object.
  void TearDown() override {
    ResetShapeSettings();
    ResetLayerUtilsHooks();
  }
  // Number of invalid data messages so far. GoogleTest makes a new fixture object for each test,
  // so it starts at 0 every time.
  int Errors = 0;
};

std::vector<TPoint> Pts(std::initializer_list<std::pair<int, int>> L) {
  std::vector<TPoint> V;
  for (auto& p : L) V.push_back({p.first, p.second});
  return V;
}

// Pixels of B that differ from Background.
std::set<std::pair<int, int>> Changed(const TBitmap& B, TColor Background) {
  // The set holds a position once, however often it was painted, and a pixel painted in the
  // background colour itself does not count as changed.
  std::set<std::pair<int, int>> S;
  for (int y = 0; y < B.Height(); ++y)
    for (int x = 0; x < B.Width(); ++x)
      if (GetBitmapPixel(B, x, y) != Background) S.insert({x, y});
  return S;
}

// A mask: '#' selected (0), '.' excluded (255).
std::unique_ptr<TBitmap> Mask(const std::vector<std::string>& Rows) { return BitmapFromPattern(Rows); }

// ---------------------------------------------------------------------------
// Recording

TEST_F(ShapeTest, AddPointDropsPointsCloseOnBothAxes) {
  // A point is dropped, with -1, when it lies less than 3 pixels away on both axes. One axis is
  // enough to keep it: (13, 10) is 3 to the right and 0 down from (10, 10) and is stored at index
  // 1.
  struct Case {
    TPoint P;
    int Expected;
  } Cases[] = {
      {{12, 12}, -1},  // 2 right, 2 down
      {{13, 10}, 1},   // 3 right, 0 down
      {{10, 13}, 1},   // 0 right, 3 down
      {{8, 8}, -1},    // 2 left, 2 up
      {{7, 11}, 1},    // 3 left
      {{10, 10}, -1},  // the same point
  };
  for (const Case& C : Cases) {
    // A new manager for each case keeps the distance measured from (10, 10) and not from a point
    // that an earlier case stored.
    TShapeManager M;
    M.BeginPoints({10, 10});
    EXPECT_EQ(M.AddPoint(C.P), C.Expected) << C.P.X << "," << C.P.Y;
    EXPECT_EQ(M.PointsCount(), C.Expected < 0 ? 1 : 2);
  }
}

TEST_F(ShapeTest, EndPointsDividesByTheZoomAndKeepsBounds) {
  // The reference is the window outline less its top left corner, divided by the zoom. With factor
  // 2, (30, 20) less (10, 10) is (20, 10), which gives (10, 5). With factor 3, (7, 9) gives 2.33
  // and 3, rounded to (2, 3). Both bounds are inclusive extremes of their points.
  struct Case {
    std::vector<TPoint> Window;
    double Factor;
    std::vector<TPoint> Ref;
    TRect RefBounds;
    TRect WinBounds;
  } Cases[] = {
      {Pts({{10, 10}, {30, 20}}), 2, Pts({{0, 0}, {10, 5}}), {0, 0, 10, 5}, {10, 10, 30, 20}},
      {Pts({{5, 40}, {25, 10}, {15, 30}}), 1, Pts({{0, 30}, {20, 0}, {10, 20}}), {0, 0, 20, 30}, {5, 10, 25, 40}},
      {Pts({{0, 0}, {7, 9}}), 0.5, Pts({{0, 0}, {14, 18}}), {0, 0, 14, 18}, {0, 0, 7, 9}},
      {Pts({{0, 0}, {7, 9}}), 3, Pts({{0, 0}, {2, 3}}), {0, 0, 2, 3}, {0, 0, 7, 9}},
  };
  for (const Case& C : Cases) {
    TShapeManager M;
    M.BeginPoints(C.Window[0]);
    // A dropped point would return -1 and shift all later expectations, so the inputs must lie at
    // least 3 pixels apart on one axis.
    for (size_t i = 1; i < C.Window.size(); ++i) ASSERT_GE(M.AddPoint(C.Window[i]), 0);
    EXPECT_TRUE(M.UpdatingPoints());
    M.EndPoints(C.Factor);
    EXPECT_FALSE(M.UpdatingPoints());
    EXPECT_EQ(M.RefData().Points, C.Ref);
    EXPECT_EQ(M.RefData().Bounds, C.RefBounds);
    EXPECT_EQ(M.WinData().Bounds, C.WinBounds);
  }
}

TEST_F(ShapeTest, DeleteLastPointOffsetAndCancel) {
  TShapeManager M;
  // With nothing recorded both ends read as (0, 0), so callers cannot tell an empty outline from a
  // point at the origin by this value alone.
  EXPECT_EQ(M.LastPoint(), (TPoint{0, 0}));
  EXPECT_EQ(M.FirstPoint(), (TPoint{0, 0}));
  // Gives the manager a reference outline first, so that the recording below can be shown to leave
  // it alone until EndPoints.
  M.SetPoints({Pts({{0, 0}, {4, 0}, {4, 4}}), {}, {0, 0, 4, 4}});
  M.BeginPoints({10, 10});
  M.AddPoint({20, 15});
  M.AddPoint({30, 5});
  EXPECT_EQ(M.LastPoint(), (TPoint{30, 5}));
  EXPECT_EQ(M.FirstPoint(), (TPoint{10, 10}));
  // The result is the box of the two points left. With (30, 5) still counted it would be (10, 5,
  // 30, 15).
  EXPECT_EQ(M.DeleteLastPoint(), (TRect{10, 10, 20, 15}));
  // Offset moves the recorded window points: (10, 10) becomes (15, 8) and (20, 15) becomes (25,
  // 13).
  M.Offset(5, -2);
  EXPECT_EQ(M.WinData().Points, Pts({{15, 8}, {25, 13}}));
  M.CancelPoints();
  EXPECT_FALSE(M.UpdatingPoints());
  // The reference did not change; the next preparation rebuilds the window points.
  EXPECT_EQ(M.RefData().Points, Pts({{0, 0}, {4, 0}, {4, 4}}));
  const TPoint* First = nullptr;
  int Count = 0;
  // The rectangle is 5 pixels wide and leaves out its right side, so its inclusive extent of 4
  // equals that of the reference. The scale is 1 and the points are merely shifted by (100, 100).
  M.PreparePoints({100, 100, 105, 105}, TMyShape::ssPolygon, First, Count);
  ASSERT_EQ(Count, 3);
  EXPECT_EQ(std::vector<TPoint>(First, First + Count), Pts({{100, 100}, {104, 100}, {104, 104}}));
}

TEST_F(ShapeTest, GetAndSetPointsCopyFlagsOnlyWhenAsked) {
  TShapeManager M;
  // The flags tell on which sides a pixel borders the outside. This is a row of two pixels: both
  // are open above and below, the first also on its left and the second on its right.
  TPointsDataEx D{Pts({{0, 0}, {1, 0}}), {sfLeft | sfTop | sfBottom, sfRight | sfTop | sfBottom}, {0, 0, 1, 0}};
  EXPECT_EQ(M.SetPoints(D), 2);
  TPointsDataEx Out;
  // Stale flags are put in on purpose. A call that does not ask for flags must clear them, or they
  // would seem to belong to the two new points.
  Out.Flags = {9, 9, 9};
  EXPECT_EQ(M.GetPoints(Out, false), 2);
  EXPECT_TRUE(Out.Flags.empty());
  M.GetPoints(Out, true);
  EXPECT_EQ(Out.Flags, D.Flags);
  EXPECT_EQ(Out.Bounds, D.Bounds);
  EXPECT_EQ(M.GetPoint(1), (TPoint{1, 0}));
  // An index just past the end or below 0 gives (0, 0) instead of reading outside the list.
  EXPECT_EQ(M.GetPoint(2), (TPoint{0, 0}));
  EXPECT_EQ(M.GetPoint(-1), (TPoint{0, 0}));
  TShapeManager Copy;
  Copy.Assign(&M);
  EXPECT_EQ(Copy.RefData().Points, D.Points);
  EXPECT_EQ(Copy.RefData().Flags, D.Flags);
}

// ---------------------------------------------------------------------------
// Window points

TEST_F(ShapeTest, WindowPointsScaleShiftAndSurviveOneRowOutlines) {
  // The scale on an axis is the inclusive extent of R over that of the reference. For the doubled
  // case it is (21 - 1) / 10 = 2. At scale 0.5 the halves go to the even number: 1 gives 0.5 and
  // then 0, 3 gives 1.5 and then 2. An outline with no extent on an axis has no scale there, so
  // its points stay at R's left or top.
  struct Case {
    const char* Name;
    std::vector<TPoint> Ref;
    TRect RefBounds;
    TRect R;  // as given to PreparePoints (right and bottom exclusive)
    std::vector<TPoint> Expected;
  } Cases[] = {
      {"same size", Pts({{0, 0}, {10, 0}, {10, 5}}), {0, 0, 10, 5}, {3, 4, 14, 10}, Pts({{3, 4}, {13, 4}, {13, 9}})},
      {"doubled", Pts({{0, 0}, {10, 0}, {10, 5}}), {0, 0, 10, 5}, {0, 0, 21, 11}, Pts({{0, 0}, {20, 0}, {20, 10}})},
      {"halves to even",
       Pts({{0, 0}, {1, 0}, {3, 4}, {4, 4}}),
       {0, 0, 4, 4},
       {0, 0, 3, 3},
       Pts({{0, 0}, {0, 0}, {2, 2}, {2, 2}})},
      {"one row", Pts({{0, 0}, {8, 0}}), {0, 0, 8, 0}, {2, 2, 19, 12}, Pts({{2, 2}, {18, 2}})},
      {"one column", Pts({{0, 0}, {0, 6}}), {0, 0, 0, 6}, {1, 1, 30, 14}, Pts({{1, 1}, {1, 13}})},
      {"one point", Pts({{0, 0}}), {0, 0, 0, 0}, {5, 6, 50, 60}, Pts({{5, 6}})},
  };
  for (const Case& C : Cases) {
    TShapeManager M;
    M.SetPoints({C.Ref, {}, C.RefBounds});
    const TPoint* First = nullptr;
    // Starts at a value no case expects, so a call that left Count alone would be noticed.
    int Count = -1;
    M.PreparePoints(C.R, TMyShape::ssPolygon, First, Count);
    ASSERT_EQ(Count, static_cast<int>(C.Expected.size())) << C.Name;
    EXPECT_EQ(std::vector<TPoint>(First, First + Count), C.Expected) << C.Name;
  }
}

TEST_F(ShapeTest, MovedRectangleShiftsWindowPoints) {
  TShapeManager M;
  M.SetPoints({Pts({{0, 0}, {10, 0}, {5, 7}}), {}, {0, 0, 10, 7}});
  const TPoint* First = nullptr;
  int Count = 0;
  M.PreparePoints({0, 0, 21, 15}, TMyShape::ssPolygon, First, Count);
  EXPECT_EQ(std::vector<TPoint>(First, First + Count), Pts({{0, 0}, {20, 0}, {10, 14}}));
  // Same size, moved by (5, 3). Whether the points are shifted or scaled afresh, the result must
  // be the earlier one plus that offset, with no rounding added by the move.
  M.PreparePoints({5, 3, 26, 18}, TMyShape::ssPolygon, First, Count);
  EXPECT_EQ(std::vector<TPoint>(First, First + Count), Pts({{5, 3}, {25, 3}, {15, 17}}));
}

TEST_F(ShapeTest, PreparePointsOfOtherShapes) {
  TShapeManager M;
  const TPoint* First = nullptr;
  int Count = 0;
  M.PreparePoints({0, 0, 10, 10}, TMyShape::ssLosange, First, Count);
  ASSERT_EQ(Count, 4);
  // The vertices lie in the shared ShapeVertices array and not in storage of the caller's own, so
  // the pointer is for reading at once.
  EXPECT_EQ(First, ShapeVertices);
  EXPECT_EQ(First[2], (TPoint{5, 0}));
  // Half of width 5 is 2 whole pixels. The line at y 10 therefore spreads over rows 8 to 12, and x
  // runs from 10 - 2 to 30 + 2.
  ShapeSettings.ShapeLineWidth = 5;
  M.PreparePoints({10, 10, 30, 10}, TMyShape::ssLineWidth, First, Count);
  ASSERT_EQ(Count, 4);
  // A horizontal band 5 pixels high reaching 2 pixels beyond both ends.
  EXPECT_EQ(std::vector<TPoint>(First, First + 4), Pts({{8, 8}, {32, 8}, {32, 12}, {8, 12}}));
  // An ellipse has no vertex list, and PreparePoints then leaves both outputs untouched. Callers
  // have to give First and Count values of their own before the call.
  const TPoint Marker{-7, -7};
  First = &Marker;
  Count = 99;
  M.PreparePoints({0, 0, 10, 10}, TMyShape::ssEllipse, First, Count);
  EXPECT_EQ(First, &Marker);
  EXPECT_EQ(Count, 99);
}

// ---------------------------------------------------------------------------
// Geometry

TEST_F(ShapeTest, ShapeToPointsVertices) {
  struct Case {
    TMyShape Shape;
    TRect R;
    // Matters for the rounded rectangle only. For a size of 30 x 60, divisor 4 puts the vertices 5
    // pixels from the corners (29 - 24) and divisor 2 puts them 10 away (39 - 29).
    int Divisor;
    std::vector<TPoint> Expected;
  } Cases[] = {
      {TMyShape::ssRect, {0, 0, 10, 10}, 4, Pts({{9, 9}, {9, 0}, {0, 0}, {0, 9}})},
      {TMyShape::ssTriangle1, {0, 0, 10, 10}, 4, Pts({{9, 9}, {4, 0}, {0, 9}})},
      {TMyShape::ssTriangle2, {0, 0, 10, 10}, 4, Pts({{10, 4}, {0, 0}, {0, 9}})},
      {TMyShape::ssTriangle3, {0, 0, 10, 10}, 4, Pts({{4, 9}, {9, 0}, {0, 0}})},
      {TMyShape::ssTriangle4, {0, 0, 10, 10}, 4, Pts({{9, 9}, {9, 0}, {0, 4}})},
      {TMyShape::ssLosange, {0, 0, 10, 10}, 4, Pts({{4, 9}, {9, 4}, {5, 0}, {0, 4}})},
      {TMyShape::ssRoundRect,
       {0, 0, 30, 60},
       4,
       Pts({{29, 54}, {29, 5}, {24, 0}, {5, 0}, {0, 5}, {0, 54}, {5, 59}, {24, 59}})},
      {TMyShape::ssRoundRect,
       {10, 20, 40, 80},
       2,
       Pts({{39, 69}, {39, 30}, {29, 20}, {20, 20}, {10, 30}, {10, 69}, {20, 79}, {29, 79}})},
      {TMyShape::ssEllipse, {0, 0, 10, 10}, 4, {}},
      {TMyShape::ssPolygon, {0, 0, 10, 10}, 4, {}},
  };
  for (const Case& C : Cases) {
    ShapeSettings.CornerDivisor = C.Divisor;
    // The rounded rectangle needs all 8 places, two for each corner. The other kinds here fill 4
    // or fewer.
    TPoint V[8];
    // The return value is the number of vertices written, and what lies beyond it in V is not set.
    // It is 0 for ellipses and polygons, which have no fixed vertices.
    const int n = ShapeToPoints(C.Shape, C.R, V);
    EXPECT_EQ(std::vector<TPoint>(V, V + n), C.Expected) << int(C.Shape);
  }
}

TEST_F(ShapeTest, PtInPolygonEvenOddWithHalfOpenEdges) {
  const auto Square = Pts({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
  // A self-crossing outline shows the even-odd rule. Row 2 is crossed at x = 0, 2, 8 and 10: two
  // crossings lie right of (5, 2), which is outside. In row 5 three lie right of (2, 5), which is
  // inside.
  const auto Bow = Pts({{0, 0}, {10, 10}, {10, 0}, {0, 10}});
  struct Case {
    const std::vector<TPoint>* Poly;
    TPoint P;
    bool Inside;
  } Cases[] = {
      {&Square, {5, 5}, true},   {&Square, {5, 0}, true},    // top edge row belongs to the polygon
      {&Square, {5, 10}, false},                              // bottom edge row does not
      {&Square, {10, 5}, false}, {&Square, {0, 5}, true},    {&Square, {-1, 5}, false},
      {&Square, {11, 5}, false}, {&Bow, {5, 2}, false},      {&Bow, {2, 5}, true},
      {&Bow, {8, 5}, true},
  };
  for (const Case& C : Cases)
    EXPECT_EQ(PtInPolygon(C.P, C.Poly->data(), static_cast<int>(C.Poly->size()) - 1), C.Inside)
        << C.P.X << "," << C.P.Y;
  // The last argument is the highest index and not the count, so two points are passed as 1. They
  // enclose nothing, and even a point on the segment between them is outside.
  const auto Two = Pts({{0, 0}, {10, 10}});
  EXPECT_FALSE(PtInPolygon({5, 5}, Two.data(), 1));
}

TEST_F(ShapeTest, PtInShapeByKind) {
  // A line is tested by its rectangle: (9, 0) counts as hit although the diagonal from (0, 0)
  // passes far from it. On the ellipse, the leftmost pixel of the middle row still belongs to the
  // shape.
  struct Case {
    TMyShape Shape;
    TRect R;
    TPoint P;
    bool Inside;
  } Cases[] = {
      {TMyShape::ssRect, {0, 0, 10, 10}, {0, 0}, true},
      {TMyShape::ssRect, {0, 0, 10, 10}, {9, 9}, true},
      {TMyShape::ssRect, {0, 0, 10, 10}, {10, 5}, false},
      {TMyShape::ssLine, {0, 0, 10, 10}, {9, 0}, true},
      {TMyShape::ssEllipse, {0, 0, 20, 10}, {10, 5}, true},
      {TMyShape::ssEllipse, {0, 0, 20, 10}, {1, 1}, false},
      {TMyShape::ssEllipse, {0, 0, 20, 10}, {0, 5}, true},
      {TMyShape::ssTriangle1, {0, 0, 10, 10}, {1, 1}, false},
      {TMyShape::ssTriangle1, {0, 0, 10, 10}, {4, 5}, true},
      {TMyShape::ssLosange, {0, 0, 10, 10}, {1, 1}, false},
      {TMyShape::ssLosange, {0, 0, 10, 10}, {5, 5}, true},
      {TMyShape::ssRoundRect, {0, 0, 30, 60}, {0, 0}, false},
      {TMyShape::ssRoundRect, {0, 0, 30, 60}, {6, 6}, true},
  };
  // One manager without any points serves all cases, because these kinds are decided from the
  // rectangle alone.
  TShapeManager M;
  for (const Case& C : Cases) EXPECT_EQ(M.PtInShape(C.R, C.P, C.Shape), C.Inside) << int(C.Shape);
}

TEST_F(ShapeTest, PtInShapeOfPolygonUsesTheLastWindowPoints) {
  TShapeManager M;
  M.SetPoints({Pts({{0, 0}, {10, 0}, {0, 10}}), {}, {0, 0, 10, 10}});
  TBitmap B(30, 30);
  // The draw is needed for its side effect: it prepares the window points that the polygon hit
  // test then uses. In a rectangle of 21 pixels the scale is 20 / 10 = 2, so the long side runs
  // along x + y = 20. (14, 3) sums to 17 and is inside, (14, 14) sums to 28 and is outside.
  M.Draw(&B, {0, 0, 21, 21}, TMyShape::ssPolygon, TShapeStyle::stXOr);
  EXPECT_TRUE(M.PtInShape({0, 0, 21, 21}, {3, 3}, TMyShape::ssPolygon));
  EXPECT_TRUE(M.PtInShape({0, 0, 21, 21}, {14, 3}, TMyShape::ssPolygon));
  EXPECT_FALSE(M.PtInShape({0, 0, 21, 21}, {14, 14}, TMyShape::ssPolygon));
}

TEST_F(ShapeTest, PtInShapeOfBitmapShapeFollowsTheRuns) {
  // An L shape traced, then tested at scale 1 and at scale 2.
  auto B = Mask({"#..", "#..", "###"});
  TShapeManager M;
  // No drawing is needed before the hit tests, unlike for a polygon. At scale 2 a window pixel
  // leads back to its mask cell: (1, 3) to cell (0, 1), which is selected, and (2, 3) to cell (1,
  // 1), which is not.
  M.MaskToPoints(B.get(), 128);
  struct Case {
    TRect R;
    TPoint P;
    bool Inside;
  } Cases[] = {
      {{0, 0, 3, 3}, {0, 0}, true},  {{0, 0, 3, 3}, {1, 0}, false}, {{0, 0, 3, 3}, {2, 2}, true},
      {{0, 0, 3, 3}, {1, 1}, false}, {{0, 0, 6, 6}, {1, 3}, true},  {{0, 0, 6, 6}, {2, 3}, false},
      {{0, 0, 6, 6}, {5, 5}, true},  {{0, 0, 6, 6}, {5, 3}, false},
  };
  for (const Case& C : Cases)
    EXPECT_EQ(M.PtInShape(C.R, C.P, TMyShape::ssBitmap), C.Inside) << C.R.Right << ": " << C.P.X << "," << C.P.Y;
}

// ---------------------------------------------------------------------------
// Tracing

TEST_F(ShapeTest, MaskToPointsFlagsEveryBoundaryPixel) {
  struct Case {
    const char* Name;
    std::vector<std::string> Rows;
    std::vector<TPoint> Points;
    // A sum of 1 for left, 2 for top, 4 for right and 8 for bottom, each set where the neighbour
    // on that side is not selected. In the row of three, the first pixel is open on the left,
    // above and below: 1 + 2 + 8 = 11. A pixel alone has all four, 15.
    std::vector<uint8_t> Flags;
    // Where the shape lay in the mask, with right and bottom excluded. The stored points are
    // relative to its top left corner, so the single pixel found at (5, 7) is kept as (0, 0).
    TRect Result;
    TRect RefBounds;
  } Cases[] = {
      {"single pixel",
       {"......", "......", "......", "......", "......", "......", "......", ".....#"},
       Pts({{0, 0}}),
       {15},
       {5, 7, 6, 8},
       {0, 0, 0, 0}},
      {"row of three", {"....", ".###"}, Pts({{0, 0}, {1, 0}, {2, 0}}), {11, 10, 14}, {1, 1, 4, 2}, {0, 0, 2, 0}},
      // The centre of a 3 x 3 block touches no outside pixel and is not stored.
      {"block",
       {"###", "###", "###"},
       Pts({{0, 0}, {1, 0}, {2, 0}, {0, 1}, {2, 1}, {0, 2}, {1, 2}, {2, 2}}),
       {3, 2, 6, 1, 4, 9, 8, 12},
       {0, 0, 3, 3},
       {0, 0, 2, 2}},
  };
  for (const Case& C : Cases) {
    auto B = Mask(C.Rows);
    TShapeManager M;
    EXPECT_EQ(M.MaskToPoints(B.get(), 128), C.Result) << C.Name;
    EXPECT_EQ(M.RefData().Points, C.Points) << C.Name;
    EXPECT_EQ(M.RefData().Flags, C.Flags) << C.Name;
    EXPECT_EQ(M.RefData().Bounds, C.RefBounds) << C.Name;
  }
}

TEST_F(ShapeTest, TracingRefusesWrongFormatsAndEmptyMasks) {
  TShapeManager M;
  // Starts with an outline, to show that a refused trace empties the manager and does not keep the
  // old shape.
  M.SetPoints({Pts({{0, 0}, {3, 3}}), {}, {0, 0, 3, 3}});
  // All black, so the whole picture would be selected if it were read. The pixel format alone is
  // the reason for the refusal.
  auto B32 = SolidBitmap(4, 4, clBlack, TPixelFormat::pf32bit);
  EXPECT_EQ(M.MaskToPoints(B32.get(), 128), (TRect{0, 0, -1, -1}));
  EXPECT_EQ(M.PointsCount(), 0);
  auto White = SolidBitmap(4, 4, clWhite);
  M.SetPoints({Pts({{0, 0}}), {}, {}});
  // The format is fine here but nothing is selected. An empty mask gives the same rectangle as a
  // refusal, with right and bottom at -1.
  EXPECT_EQ(M.MaskToPoints(White.get(), 128), (TRect{0, 0, -1, -1}));
  EXPECT_EQ(M.PointsCount(), 0);
  EXPECT_EQ(M.MaskToPoints(nullptr, 128), (TRect{0, 0, -1, -1}));
}

TEST_F(ShapeTest, ThresholdAndColourTolerance) {
  auto G = GreyBitmap({{0, 100, 128, 129, 255}});
  TShapeManager M;
  // The threshold itself is still selected: 0, 100 and 128 are in and 129 is out, so the right
  // side is 3. With 99 only the first pixel remains.
  EXPECT_EQ(M.MaskToPoints(G.get(), 128), (TRect{0, 0, 3, 1}));
  EXPECT_EQ(M.MaskToPoints(G.get(), 99), (TRect{0, 0, 1, 1}));
  // The reds are 200, 205, 210, 215 and 220. A tolerance of 5 around 210 includes both 205 and
  // 215, hence columns 1 to 3.
  auto C = MakeBitmap(5, 1, [](int x, int) { return RGB(200 + x * 5, 50, 50); });
  EXPECT_EQ(M.BmpToPoints(C.get(), RGB(210, 50, 50), 5), (TRect{1, 0, 4, 1}));
  // Each channel must be within the tolerance. The reds still fit, but green differs by 6, so no
  // pixel matches.
  EXPECT_EQ(M.BmpToPoints(C.get(), RGB(210, 56, 50), 5), (TRect{0, 0, -1, -1}));
}

TEST_F(ShapeTest, FilledTraceRebuildsTheMask) {
  const std::vector<std::string> Rows = {"..........", ".####.....", ".#..##....", ".#...###..",
                                         ".######.#.", "......###."};
  // The mask has an enclosed empty area and a single empty pixel at (7, 4). Filling a row from its
  // first to its last stored point would close both, so the runs have to end where the mask does.
  auto B = Mask(Rows);
  TShapeManager M;
  const TRect R = M.MaskToPoints(B.get(), 128);
  TBitmap Out(10, 6);
  // The points were stored relative to the traced box, so its corner (1, 1) is passed as the
  // offset, at scale 1.
  M.FillBitmapShape(&Out, BitmapRect(&Out), R.Left, R.Top, 1, 1, clBlack);
  EXPECT_TRUE(SameBitmaps(*B, Out));
}

// ---------------------------------------------------------------------------
// Transforms

TEST_F(ShapeTest, TransformPointLists) {
  const auto Ref = Pts({{0, 0}, {9, 1}, {3, 4}});
  struct Case {
    // With w = 9 and h = 4: 0 mirrors top to bottom (y becomes h - y), 1 mirrors left to right, 2
    // turns clockwise to (h - y, x), 3 turns back to (y, w - x), and 4 is a half turn. For 2, (9,
    // 1) becomes (4 - 1, 9) = (3, 9). Another number changes no points.
    int Flag;
    std::vector<TPoint> Expected;
    TRect Bounds;
  } Cases[] = {
      {0, Pts({{0, 4}, {9, 3}, {3, 0}}), {0, 0, 9, 4}}, {1, Pts({{9, 0}, {0, 1}, {6, 4}}), {0, 0, 9, 4}},
      {2, Pts({{4, 0}, {3, 9}, {0, 3}}), {0, 0, 4, 9}}, {3, Pts({{0, 9}, {1, 0}, {4, 6}}), {0, 0, 4, 9}},
      {4, Pts({{9, 4}, {0, 3}, {6, 0}}), {0, 0, 9, 4}}, {7, Ref, {0, 0, 9, 4}},
  };
  for (const Case& C : Cases) {
    TShapeManager M;
    M.SetPoints({Ref, {}, {0, 0, 9, 4}});
    const TPoint* First = nullptr;
    int Count = 0;
    // Fills the window data first, so that its reset by Transform can be seen.
    M.PreparePoints({0, 0, 10, 5}, TMyShape::ssPolygon, First, Count);
    M.Transform(C.Flag);
    EXPECT_EQ(M.RefData().Points, C.Expected) << C.Flag;
    EXPECT_EQ(M.RefData().Bounds, C.Bounds) << C.Flag;
    // Window points belong to the outline before the transform, so their bounds are cleared. This
    // holds even for 7, which leaves the reference as it was.
    EXPECT_EQ(M.WinData().Bounds, (TRect{})) << C.Flag;
  }
}

TEST_F(ShapeTest, TransformBitmapShapes) {
  const std::vector<std::string> Src = {"###..", "#....", "#...#"};
  struct Case {
    int Flag;
    std::vector<std::string> Expected;
  } Cases[] = {
      {0, {"#...#", "#....", "###.."}},
      {1, {"..###", "....#", "#...#"}},
      {2, {"###", "..#", "..#", "...", "#.."}},
      {3, {"..#", "...", "#..", "#..", "###"}},
      {4, {"#...#", "....#", "..###"}},
      {9, Src},
  };
  for (const Case& C : Cases) {
    // The expected result is the trace of the picture already turned. This also checks that the
    // flags turn with their pixels and that the points come out in the order a trace gives, not
    // just that the same pixels are there.
    TShapeManager M, Want;
    M.MaskToPoints(Mask(Src).get(), 128);
    Want.MaskToPoints(Mask(C.Expected).get(), 128);
    M.Transform(C.Flag);
    EXPECT_EQ(M.RefData().Points, Want.RefData().Points) << C.Flag;
    EXPECT_EQ(M.RefData().Flags, Want.RefData().Flags) << C.Flag;
    EXPECT_EQ(M.RefData().Bounds, Want.RefData().Bounds) << C.Flag;
  }
}

TEST_F(ShapeTest, ScaleBitmapShapes) {
  auto Src = Mask({"##", "#."});
  TShapeManager M;
  M.MaskToPoints(Src.get(), 128);
  // Values that no call would return show whether R was written.
  TRect R{-5, -5, -5, -5};
  // Each mask pixel becomes a block of 10 x 5. Window pixel (18, 8) then falls in the empty cell
  // (1, 1), and (2, 8) in the selected cell (0, 1).
  ASSERT_TRUE(M.ScaleEx(20, 10, R));
  EXPECT_EQ(R.Left, 0);
  EXPECT_EQ(R.Top, 0);
  EXPECT_EQ(R.Right, 20);
  EXPECT_EQ(R.Bottom, 10);
  // The empty quarter stays empty: no run reaches the bottom-right corner.
  EXPECT_FALSE(M.PtInShape({0, 0, 20, 10}, {18, 8}, TMyShape::ssBitmap));
  EXPECT_TRUE(M.PtInShape({0, 0, 20, 10}, {2, 8}, TMyShape::ssBitmap));
  // A width or height of 0 or less is refused, and R keeps its former values.
  for (auto [W, H] : {std::pair{0, 5}, std::pair{5, 0}, std::pair{-1, -1}}) {
    TRect Q{-5, -5, -5, -5};
    EXPECT_FALSE(M.ScaleEx(W, H, Q));
    EXPECT_EQ(Q, (TRect{-5, -5, -5, -5}));
  }
}

// A shape of many more pixels than the image it is used on is traced again at a size
// fitted into it, drawn straight from its runs: each reference pixel becomes a block, the
// empty parts stay empty, and a shape that already fits is left as it is.
TEST_F(ShapeTest, FitBitmapShapeTracesItAgainWithinTheLimits) {
  const std::vector<std::string> Src = {"##..", "##..", "....", "...#"};
  struct Case {
    // Upper limits and not the wanted size: the proportions are kept and the tighter limit
    // decides. A 4 x 4 shape within 9 x 2 becomes 2 x 2. A limit of 0 leaves the shape alone.
    int MaxW, MaxH;
    bool Fitted;
    std::vector<std::string> Expected;
  } const Cases[] = {
      {4, 4, false, Src},
      {9, 2, true, {"#.", ".#"}},
      {2, 9, true, {"#.", ".#"}},
      {3, 3, true, {"#..", "...", "..#"}},
      {0, 5, false, Src},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(testing::Message() << C.MaxW << "x" << C.MaxH);
    TShapeManager M, Want;
    M.MaskToPoints(Mask(Src).get(), 128);
    Want.MaskToPoints(Mask(C.Expected).get(), 128);
    EXPECT_EQ(M.FitBitmapShape(C.MaxW, C.MaxH), C.Fitted);
    EXPECT_EQ(M.RefData().Points, Want.RefData().Points);
    EXPECT_EQ(M.RefData().Flags, Want.RefData().Flags);
    EXPECT_EQ(M.RefData().Bounds, Want.RefData().Bounds);
  }
  // A polygon keeps its vertices: it has no bitmap to make.
  TShapeManager Polygon;
  TPointsDataEx Data;
  // Far larger than the limits of 10, so the refusal comes from the kind of outline: these points
  // carry no flags.
  Data.Points = Pts({{0, 0}, {5000, 0}, {0, 5000}});
  Data.Bounds = {0, 0, 5000, 5000};
  Polygon.SetPoints(Data);
  EXPECT_FALSE(Polygon.FitBitmapShape(10, 10));
  EXPECT_EQ(Polygon.RefData().Points, Data.Points);
}

// A bitmap shape file written by the program: two single pixels at opposite corners of
// 16001 x 16001 pixels, 256 million pixels within the reader's limit, whose quarter turn
// made two bitmaps of 768 MB each.
QByteArray FarCornersShapeFile() {
  // Tracing one pixel gives a point with valid flags. The far corner is then added by hand, so no
  // picture of the full size has to be made.
  TShapeManager One;
  One.MaskToPoints(Mask({"#"}).get(), 128);
  TPointsDataEx Data = One.RefData();
  EXPECT_EQ(Data.Points.size(), 1u);
  Data.Points.push_back({16000, 16000});
  // The second pixel stands alone as well, so the same flags are right for it. There must be one
  // flag entry for each point.
  Data.Flags.push_back(Data.Flags[0]);
  // Inclusive, so 16000 here stands for the 16001 pixels given to SaveToStream.
  Data.Bounds = {0, 0, 16000, 16000};
  TShapeManager Far;
  Far.SetPoints(Data);
  QBuffer B;
  B.open(QIODevice::WriteOnly);
  EXPECT_TRUE(Far.SaveToStream(B, TMyShape::ssBitmap, {0, 0, 16001, 16001}));
  return B.data();
}

// Once fitted to the image it is loaded for, each turn of such a shape makes a bitmap of
// that image's size at most, and the shape keeps its two corners.
TEST_F(ShapeTest, AShapeOfFarCornersTurnsWithinTheImageItIsUsedOn) {
  // QBuffer reads from this array through a pointer, so the array has to stay alive as long as the
  // buffer.
  QByteArray File = FarCornersShapeFile();
  QBuffer In(&File);
  In.open(QIODevice::ReadOnly);
  TShapeManager M;
  TMyShape Shape = TMyShape::ssRect;
  TRect Bounds;
  ASSERT_TRUE(M.LoadFromStream(In, Shape, Bounds));
  ASSERT_EQ(Shape, TMyShape::ssBitmap);
  EXPECT_EQ(Bounds, (TRect{0, 0, 16001, 16001}));
  // The shape is square, so the smaller limit of 200 decides and the inclusive bounds end at 199.
  ASSERT_TRUE(M.FitBitmapShape(300, 200));
  EXPECT_EQ(M.RefData().Bounds, (TRect{0, 0, 199, 199}));
  // The order matters for the corner checks at the end. Turns 2 and 3 cancel out, 4 swaps the two
  // corners, and the mirrors 0 and 1 together make another half turn that swaps them back.
  for (int Flag : {2, 3, 4, 0, 1}) {
    SCOPED_TRACE(Flag);
    M.Transform(Flag);
    EXPECT_EQ(M.RefData().Points.size(), 2u);
    EXPECT_EQ(M.RefData().Bounds, (TRect{0, 0, 199, 199}));
  }
  // The turns brought the corners back where they were: top left and bottom right.
  EXPECT_TRUE(M.PtInShape({0, 0, 200, 200}, {0, 0}, TMyShape::ssBitmap));
  EXPECT_TRUE(M.PtInShape({0, 0, 200, 200}, {199, 199}, TMyShape::ssBitmap));
  EXPECT_FALSE(M.PtInShape({0, 0, 200, 200}, {199, 0}, TMyShape::ssBitmap));
}

// The file of 539 bytes found with this fault declares 8209 x 40705 pixels: more than the
// reader takes, it is refused before anything is made of it.
TEST_F(ShapeTest, TheHostileShapeFileFoundIsRefusedAtItsSize) {
  // About 334 million pixels, against the 256 million of FarCornersShapeFile, which the reader
  // accepts. The macro is a string literal with the folder, joined to the name at compile time.
  QFile File(QStringLiteral(GW_HOSTILE_INPUTS "/quarter-turn-570MB.gws"));
  ASSERT_TRUE(File.open(QIODevice::ReadOnly));
  TShapeManager M;
  TMyShape Shape = TMyShape::ssRect;
  TRect Bounds;
  EXPECT_FALSE(M.LoadFromStream(File, Shape, Bounds));
  // The refusal leaves no partly read outline behind, and it is reported once.
  EXPECT_TRUE(M.RefData().Points.empty());
  EXPECT_EQ(Errors, 1);
}

TEST_F(ShapeTest, InflateGrowsAndShrinksBitmapShapes) {
  auto B = Mask({"###", "###", "###"});
  struct Case {
    // Pixels added on every side, or taken away when negative. Growing 3 x 3 by 1 gives 5 x 5.
    // Shrinking it by 1 leaves the centre, reported at (1, 1) in the result while the stored
    // points start again at (0, 0).
    int N;
    TRect Result;
    TRect RefBounds;
  } Cases[] = {{1, {0, 0, 5, 5}, {0, 0, 4, 4}}, {2, {0, 0, 7, 7}, {0, 0, 6, 6}}, {-1, {1, 1, 2, 2}, {0, 0, 0, 0}}};
  for (const Case& C : Cases) {
    TShapeManager M;
    M.MaskToPoints(B.get(), 128);
    TRect R{-5, -5, -5, -5};
    EXPECT_TRUE(M.InflateEx(C.N, R)) << C.N;
    EXPECT_EQ(R, C.Result) << C.N;
    EXPECT_EQ(M.RefData().Bounds, C.RefBounds) << C.N;
  }
  TShapeManager M;
  M.MaskToPoints(B.get(), 128);
  TRect R{-5, -5, -5, -5};
  // A step of 0 counts as nothing done: the answer is false and R is not written.
  EXPECT_FALSE(M.InflateEx(0, R));
  EXPECT_EQ(R, (TRect{-5, -5, -5, -5}));
  TShapeManager Poly;
  Poly.SetPoints({Pts({{0, 0}, {3, 3}}), {}, {0, 0, 3, 3}});
  // An outline without flags has no pixels to grow, so a polygon is refused.
  EXPECT_FALSE(Poly.InflateEx(1, R));
}

// ---------------------------------------------------------------------------
// Drawing

TEST_F(ShapeTest, DashedOutlinesAlternateFourPixelsOfEachColour) {
  TShapeManager M;
  M.SetColors(clRed, clBlue);
  TBitmap B(20, 3);
  // Top equals bottom, which makes the line horizontal. Four pixels in the first colour are
  // followed by four in the second, so x 0 to 3 are red and 4 to 7 blue.
  M.Draw(&B, {0, 1, 16, 1}, TMyShape::ssLine, TShapeStyle::stAnimateNoSwap);
  for (int x = 0; x < 16; ++x)
    EXPECT_EQ(GetBitmapPixel(B, x, 1), (x % 8) > 3 ? clBlue : clRed) << x;
  EXPECT_EQ(GetBitmapPixel(B, 16, 1), clWhite);  // the end point is left out
  // stAnimate advances the phase by AnimIncrement before drawing.
  ShapeSettings.AnimIncrement = 3;
  M.Draw(&B, {0, 1, 16, 1}, TMyShape::ssLine, TShapeStyle::stAnimate);
  // The step was 0 and is now 3. The pattern moves left by as much: x 0 is at phase 3 and still
  // red, x 1 at phase 4 and already blue.
  EXPECT_EQ(M.AnimStep, 3);
  for (int x = 0; x < 16; ++x)
    EXPECT_EQ(GetBitmapPixel(B, x, 1), ((x + 3) % 8) > 3 ? clBlue : clRed) << x;
}

TEST_F(ShapeTest, ExclusiveOrStylesEraseThemselves) {
  const TMyShape Shapes[] = {TMyShape::ssRect,      TMyShape::ssEllipse,   TMyShape::ssRoundRect, TMyShape::ssLine,   TMyShape::ssLineWidth, TMyShape::ssTriangle1,
                             TMyShape::ssTriangle2, TMyShape::ssTriangle3, TMyShape::ssTriangle4, TMyShape::ssLosange, TMyShape::ssPolygon,  TMyShape::ssPolyline, TMyShape::ssBitmap};
  auto Src = TestPicture(40, 30);
  auto Shape = Mask({"..##..", ".####.", "######", ".####."});
  // Wider than 1, so that ssLineWidth draws its band and does not fall back to the plain line.
  ShapeSettings.ShapeLineWidth = 4;
  for (TMyShape S : Shapes) {
    for (TShapeStyle St : {TShapeStyle::stXOr, TShapeStyle::stXOrDot}) {
      TShapeManager M;
      // A bitmap shape needs flags, which only a trace provides here. The three points given
      // otherwise are for the polygon and polyline, and the remaining kinds follow the rectangle.
      if (S == TMyShape::ssBitmap) M.MaskToPoints(Shape.get(), 128);
      else M.SetPoints({Pts({{0, 0}, {12, 3}, {5, 9}}), {}, {0, 0, 12, 9}});
      TBitmap B;
      B.Assign(Src.get());
      M.Draw(&B, {3, 4, 33, 26}, S, St);
      // Without this check a style that draws nothing would pass the comparison after the second
      // draw.
      EXPECT_FALSE(SameBitmaps(*Src, B)) << int(S) << " drew nothing";
      // Drawing the same outline again must hit exactly the same pixels. One pixel plotted a
      // different number of times would stay changed.
      M.Draw(&B, {3, 4, 33, 26}, S, St);
      EXPECT_TRUE(SameBitmaps(*Src, B)) << int(S);
    }
  }
}

TEST_F(ShapeTest, DrawingStaysInsideTheRectangleAndTheClip) {
  const TMyShape Shapes[] = {TMyShape::ssRect, TMyShape::ssEllipse, TMyShape::ssRoundRect, TMyShape::ssTriangle1, TMyShape::ssTriangle3, TMyShape::ssTriangle4, TMyShape::ssLosange};
  for (TMyShape S : Shapes) {
    TShapeManager M;
    M.SetColors(clRed, clBlue);
    TBitmap B(40, 40);
    const TRect R{5, 6, 30, 25};
    M.Draw(&B, R, S, TShapeStyle::stAnimateNoSwap);
    const auto Px = Changed(B, clWhite);
    ASSERT_FALSE(Px.empty()) << int(S);
    // Starting values beyond both ends of the 40 pixel picture, so the first changed pixel
    // replaces them.
    int MinX = 99, MaxX = -1, MinY = 99, MaxY = -1;
    for (auto [x, y] : Px) {
      MinX = std::min(MinX, x);
      MaxX = std::max(MaxX, x);
      MinY = std::min(MinY, y);
      MaxY = std::max(MaxY, y);
    }
    // Every outline touches all four sides of its rectangle and nothing beyond.
    EXPECT_EQ(MinX, R.Left) << int(S);
    // Right and bottom are excluded, so with R ending at 30 the last column drawn is 29.
    EXPECT_EQ(MaxX, R.Right - 1) << int(S);
    EXPECT_EQ(MinY, R.Top) << int(S);
    EXPECT_EQ(MaxY, R.Bottom - 1) << int(S);
    // The clip rectangle limits drawing into bitmaps.
    TBitmap C(40, 40);
    // The clip cuts through the shape, which spans rows 6 to 24. The part above row 15 must still
    // appear, hence the check below that something was drawn.
    M.SetBmpClipRect({0, 0, 40, 15});
    M.Draw(&C, R, S, TShapeStyle::stAnimateNoSwap);
    for (auto [x, y] : Changed(C, clWhite)) EXPECT_LT(y, 15) << int(S);
    EXPECT_FALSE(Changed(C, clWhite).empty());
  }
}

TEST_F(ShapeTest, RoundRectAndEllipseCutTheCorners) {
  for (TMyShape S : {TMyShape::ssRoundRect, TMyShape::ssEllipse}) {
    TShapeManager M;
    M.SetColors(clRed, clBlue);
    TBitmap B(40, 40);
    M.Draw(&B, {0, 0, 40, 40}, S, TShapeStyle::stAnimateNoSwap);
    EXPECT_EQ(GetBitmapPixel(B, 0, 0), clWhite) << int(S);
    EXPECT_EQ(GetBitmapPixel(B, 39, 39), clWhite) << int(S);
    // The centre stays white because the animated styles draw an outline and fill nothing.
    EXPECT_EQ(GetBitmapPixel(B, 20, 20), clWhite) << int(S);
  }
}

TEST_F(ShapeTest, LineWidthOfOneDrawsAPlainLine) {
  for (TShapeStyle St : {TShapeStyle::stCustom, TShapeStyle::stAnimateNoSwap}) {
    TShapeManager M;
    TBitmap A(30, 30), B(30, 30);
    // The line width is still the one set by the reset. The band would reach beyond the end
    // points, so equal pictures show that the plain line was taken, for both styles.
    M.Draw(&A, {2, 3, 25, 17}, TMyShape::ssLineWidth, St);
    M.Draw(&B, {2, 3, 25, 17}, TMyShape::ssLine, St);
    EXPECT_TRUE(SameBitmaps(A, B));
    EXPECT_FALSE(Changed(A, clWhite).empty());
  }
  ShapeSettings.ShapeLineWidth = 5;
  TShapeManager M;
  TBitmap W(40, 40);
  M.Draw(&W, {5, 20, 30, 20}, TMyShape::ssLineWidth, TShapeStyle::stAnimateNoSwap);
  // Half of width 5 is 2, so the band runs from (5 - 2, 20 - 2) to (30 + 2, 20 + 2). These two
  // pixels are its opposite corners.
  EXPECT_EQ(Changed(W, clWhite).count({3, 18}), 1u);
  EXPECT_EQ(Changed(W, clWhite).count({32, 22}), 1u);
}

TEST_F(ShapeTest, CustomStyleUsesTheCanvasPenAndBrush) {
  TShapeManager M;
  TBitmap A(20, 20), B(20, 20);
  A.Canvas()->Pen.Color = clRed;
  A.Canvas()->Brush.Color = clBlue;
  B.Canvas()->Pen.Color = clRed;
  B.Canvas()->Brush.Color = clBlue;
  // The custom style takes pen and brush as the caller set them, so the result equals a direct
  // call on a canvas with the same settings.
  M.Draw(&A, {2, 2, 15, 12}, TMyShape::ssRect, TShapeStyle::stCustom);
  B.Canvas()->Rectangle(2, 2, 15, 12);
  EXPECT_TRUE(SameBitmaps(B, A));
  // Goes through the overload for a canvas, over the rectangle already drawn, so the two pictures
  // have to agree on both shapes together.
  M.Draw(A.Canvas(), {2, 2, 15, 12}, TMyShape::ssEllipse, TShapeStyle::stCustom);
  B.Canvas()->Ellipse(2, 2, 15, 12);
  EXPECT_TRUE(SameBitmaps(B, A));
}

TEST_F(ShapeTest, BitmapShapeOutlineAtScaleOne) {
  auto Src = Mask({"....", ".##.", ".##.", "...."});
  TShapeManager M;
  // The box is where the block lay in the mask, (1, 1, 3, 3). Drawing into it puts the pixels back
  // at their old places at scale 1.
  const TRect R = M.MaskToPoints(Src.get(), 128);
  TBitmap B(4, 4);
  // With both dash colours the same, the dash pattern cannot affect the comparison. In a 2 x 2
  // block each pixel is on the border, so the outline alone rebuilds the mask.
  M.SetColors(clBlack, clBlack);
  M.Draw(&B, R, TMyShape::ssBitmap, TShapeStyle::stAnimateNoSwap);
  EXPECT_TRUE(SameBitmaps(*Src, B));
}

TEST_F(ShapeTest, BitmapShapeFillAndThickOutline) {
  auto Src = Mask({"##..", "####", "..##"});
  TShapeManager M;
  M.MaskToPoints(Src.get(), 128);
  // Scale 2: the filled shape covers every cell of the mask.
  TBitmap B(8, 6);
  B.Canvas()->Brush.Color = clBlack;
  // Without a pen only the fill is drawn, and the comparison is about the fill.
  B.Canvas()->Pen.Style = TPenStyle::psClear;
  M.Draw(&B, {0, 0, 8, 6}, TMyShape::ssBitmap, TShapeStyle::stCustom);
  auto Expected = MakeBitmap(8, 6, [&](int x, int y) { return GetBitmapPixel(*Src, x / 2, y / 2); });
  EXPECT_TRUE(SameBitmaps(*Expected, B));
  // A pen 3 pixels wide makes 3 x 3 squares centred on the outline pixels.
  auto One = Mask({"#"});
  TShapeManager P;
  P.MaskToPoints(One.get(), 128);
  TBitmap T(7, 7);
  T.Canvas()->Brush.Style = TBrushStyle::bsClear;
  T.Canvas()->Pen.Width = 3;
  T.Canvas()->Pen.Color = clBlack;
  // The shape is the single pixel (3, 3). A pen of 3 reaches one pixel to each side, so columns
  // and rows 2 to 4 are covered.
  P.Draw(&T, {3, 3, 4, 4}, TMyShape::ssBitmap, TShapeStyle::stCustom);
  EXPECT_TRUE(SameBitmaps(*Mask({".......", ".......", "..###..", "..###..", "..###..", ".......", "......."}), T));
}

TEST_F(ShapeTest, ExclusiveOrBitmapOutlineHasNoGapsWhenReduced) {
  // A filled 8 x 8 square drawn at half size: every pixel of the 4 x 4 border is plotted
  // exactly once, although two reference pixels fall on each screen pixel. The second
  // colour of the dotted style is black, which leaves pixels alone when XORed.
  auto Src = SolidBitmap(8, 8, clBlack);
  // Half size, a scale that does not divide evenly (8 pixels onto 3), and one that stretches the
  // width while it reduces the height.
  for (TRect R : {TRect{0, 0, 4, 4}, TRect{0, 0, 3, 3}, TRect{0, 0, 16, 4}}) {
    TShapeManager M;
    M.MaskToPoints(Src.get(), 128);
    TBitmap B(R.Right, R.Bottom);
    M.Draw(&B, R, TMyShape::ssBitmap, TShapeStyle::stXOr);
    const auto Px = Changed(B, clWhite);
    for (int y = 0; y < R.Bottom; ++y)
      for (int x = 0; x < R.Right; ++x) {
        // Of the border, only the first half of each dash period changes anything. In the 4 x 4
        // case (3, 0) is at phase 3 and changes, while (3, 1) is at phase 4 and keeps its white.
        const bool Border = (x == 0 || y == 0 || x == R.Right - 1 || y == R.Bottom - 1) && (x + y) % 8 <= 3;
        EXPECT_EQ(Px.count({x, y}), Border ? 1u : 0u) << R.Right << "x" << R.Bottom << " at " << x << "," << y;
      }
  }
}

TEST_F(ShapeTest, BitmapOutlineBandsFollowTheDiagonal) {
  auto Src = SolidBitmap(10, 1, clBlack);
  TShapeManager M;
  M.MaskToPoints(Src.get(), 128);
  M.SetColors(clRed, clBlue);
  // The step is added to x + y, and y is 0 in this one row. The change to blue therefore comes at
  // x 2 (phase 4) and back to red at x 6 (phase 8, which is 0 again).
  M.AnimStep = 2;
  TBitmap B(10, 1);
  M.Draw(&B, {0, 0, 10, 1}, TMyShape::ssBitmap, TShapeStyle::stAnimateNoSwap);
  for (int x = 0; x < 10; ++x) EXPECT_EQ(GetBitmapPixel(B, x, 0), (x + 2) % 8 > 3 ? clBlue : clRed) << x;
}

// ---------------------------------------------------------------------------
// The .gws file

QByteArray Lines(std::initializer_list<const char*> L, const char* End = "\r\n") {
  // The line end follows the last line too, which lets binary records be appended directly after
  // the header.
  QByteArray B;
  for (const char* s : L) B += QByteArray(s) + End;
  return B;
}

QByteArray Int32LE(int32_t V) {
  QByteArray B;
  // Lowest byte first. The value is made unsigned before the shift, so a negative number gives its
  // plain bit pattern: -1 becomes four bytes of FF.
  for (int i = 0; i < 4; ++i) B.append(static_cast<char>((static_cast<uint32_t>(V) >> (8 * i)) & 0xFF));
  return B;
}

bool Load(TShapeManager& M, const QByteArray& Data, TMyShape& Shape, TRect& Bounds) {
  // QBuffer wants a pointer to an array it may change, so it gets a copy and the const input stays
  // as it is.
  QByteArray Copy = Data;
  QBuffer Buf(&Copy);
  Buf.open(QIODevice::ReadOnly);
  return M.LoadFromStream(Buf, Shape, Bounds);
}

QByteArray Save(TShapeManager& M, TMyShape Shape, const TRect& Bounds, bool* Ok = nullptr) {
  QByteArray Data;
  QBuffer Buf(&Data);
  Buf.open(QIODevice::WriteOnly);
  const bool R = M.SaveToStream(Buf, Shape, Bounds);
  // The result is optional, so callers that need just the bytes can leave Ok out.
  if (Ok) *Ok = R;
  return Data;
}

TEST_F(ShapeTest, FixturesOfEveryForm) {
  struct Case {
    const char* Name;
    // A positive number before the vertices is their count, a negative one a shape code followed
    // by width and height. A binary file has a 32 bit count and then three numbers for each point:
    // x + 0x2A2A, flags + 0x1515 and y + 0x1515.
    QByteArray Data;
    TMyShape Shape;
    // Starts at the origin and leaves out right and bottom. The polygon from (5, 7) to x 15 and y
    // 27 is moved by its corner and gives a size of 11 x 21.
    TRect Bounds;
    std::vector<TPoint> Points;  // empty: the outline is left as it was
  } Cases[] = {
      {"old polygon", Lines({"3", "0;0", "10;0", "0;10"}), TMyShape::ssPolygon, {0, 0, 11, 11}, Pts({{0, 0}, {10, 0}, {0, 10}})},
      {"rounded rectangle",
       Lines({"Glimmerwork Selection", "Vectorial", "-3", "40", "30"}),
       TMyShape::ssRoundRect,
       {0, 0, 40, 30},
       {}},
      {"old simple", Lines({"-10", "7", "9"}), TMyShape::ssLosange, {0, 0, 7, 9}, {}},
      {"polygon moved to the origin",
       Lines({"Glimmerwork Selection", "Vectorial", "3", "5;7", "15;7", "5;27"}),
       TMyShape::ssPolygon,
       {0, 0, 11, 21},
       Pts({{0, 0}, {10, 0}, {0, 20}})},
      {"other second line reads vectorial",
       Lines({"Glimmerwork Selection", "Whatever", "-1", "4", "5"}),
       TMyShape::ssRect,
       {0, 0, 4, 5},
       {}},
      {"LF ends", Lines({"3", "0;0", "10;0", "0;10"}, "\n"), TMyShape::ssPolygon, {0, 0, 11, 11}, Pts({{0, 0}, {10, 0}, {0, 10}})},
      {"LF CR ends",
       Lines({"3", "0;0", "10;0", "0;10"}, "\n\r"),
       TMyShape::ssPolygon,
       {0, 0, 11, 11},
       Pts({{0, 0}, {10, 0}, {0, 10}})},
      {"double LF is one line end", QByteArray("2\n\n1;1\n\n4;3"), TMyShape::ssPolygon, {0, 0, 4, 3}, Pts({{0, 0}, {3, 2}})},
      {"binary",
       Lines({"Glimmerwork Selection", "Binary"}) + Int32LE(2) + Int32LE(3 + 0x2A2A) + Int32LE(15 + 0x1515) +
           Int32LE(4 + 0x1515) + Int32LE(3 + 0x2A2A) + Int32LE(11 + 0x1515) + Int32LE(5 + 0x1515),
       TMyShape::ssBitmap,
       {0, 0, 1, 2},
       Pts({{0, 0}, {0, 1}})},
  };
  for (const Case& C : Cases) {
    TShapeManager M;
    const auto Before = Pts({{1, 2}, {3, 4}});
    // An outline already present shows that loading a simple shape changes kind and bounds but
    // does not touch the points.
    M.SetPoints({Before, {}, {0, 0, 2, 2}});
    TMyShape Shape = TMyShape::ssBitmap;
    TRect Bounds;
    ASSERT_TRUE(Load(M, C.Data, Shape, Bounds)) << C.Name;
    EXPECT_EQ(Shape, C.Shape) << C.Name;
    EXPECT_EQ(Bounds, C.Bounds) << C.Name;
    EXPECT_EQ(M.RefData().Points, C.Points.empty() ? Before : C.Points) << C.Name;
  }
  EXPECT_EQ(Errors, 0);
}

TEST_F(ShapeTest, BinaryFlagsReadBack) {
  // One point at (0, 0) with flags 15, once the added constants are taken off again.
  const QByteArray Data = Lines({"Glimmerwork Selection", "Binary"}) + Int32LE(1) + Int32LE(0x2A2A) +
                          Int32LE(15 + 0x1515) + Int32LE(0x1515);
  TShapeManager M;
  TMyShape S;
  TRect B;
  ASSERT_TRUE(Load(M, Data, S, B));
  EXPECT_EQ(M.RefData().Flags, (std::vector<uint8_t>{15}));
}

TEST_F(ShapeTest, DamagedFilesAreRefusedAndEmptyTheManager) {
  const QByteArray Header = Lines({"Glimmerwork Selection", "Binary"});
  // Sizes are checked as well as syntax. Vertices at 0 and 1000000 make a width of 1000001 and are
  // refused for that side. A triangle reaching 30000 both ways covers about 900 million pixels and
  // is refused for its area. Counts are held against the data that is really there.
  struct Case {
    const char* Name;
    QByteArray Data;
  } Cases[] = {
      {"empty file", QByteArray()},
      {"code below -10", Lines({"Glimmerwork Selection", "Vectorial", "-11", "4", "4"})},
      {"count 0", Lines({"Glimmerwork Selection", "Vectorial", "0"})},
      {"count not a number", Lines({"Glimmerwork Selection", "Vectorial", "three"})},
      {"missing height", Lines({"-2", "40"})},
      {"empty width line", QByteArray("-2\r\n\r\n\r\n30\r\n")},
      {"CR LF twice makes an empty line", QByteArray("2\r\n\r\n1;1\r\n2;2\r\n")},
      {"letter for x", Lines({"2", "0;0", "a;5"})},
      {"vertex begins with ;", Lines({"2", "0;0", ";5"})},
      {"vertex without ;", Lines({"2", "0;0", "5"})},
      {"fewer vertices than counted", Lines({"3", "0;0", "1;1"})},
      {"huge vertex count", Lines({"2000000000", "0;0"})},
      {"vertex far outside", Lines({"2", "0;0", "2147483647;0"})},
      {"binary without count", Header},
      {"binary count cut short", Header + QByteArray("\x01\x00", 2)},
      {"binary negative count", Header + Int32LE(-1)},
      {"binary count 0", Header + Int32LE(0)},
      {"binary huge count", Header + Int32LE(0x7FFFFFFF) + QByteArray(24, '\0')},
      {"binary record cut short", Header + Int32LE(2) + QByteArray(20, '\0')},
      {"binary coordinate far outside",
       Header + Int32LE(1) + Int32LE(INT32_MIN) + Int32LE(0x1515) + Int32LE(0x1515)},
      {"vertices wider apart than an image side", Lines({"2", "0;0", "1000000;0"})},
      {"vertices spanning more pixels than an image", Lines({"3", "0;0", "30000;0", "0;30000"})},
      {"binary points wider apart than an image side",
       Header + Int32LE(2) + Int32LE(0x2A2A) + Int32LE(0x1515) + Int32LE(0x1515) + Int32LE(0x2A2A) +
           Int32LE(0x1515) + Int32LE(0x1515 + 200000000)},
      {"simple shape wider than an image", Lines({"-2", "1000001", "5"})},
      {"simple shape of negative height", Lines({"-2", "5", "-5"})},
      {"header only", Lines({"Glimmerwork Selection"})},
      {"binary noise", QByteArray("\xff\xfe\x00\x01garbage", 11)},
  };
  for (const Case& C : Cases) {
    TShapeManager M;
    // The outline from before must be gone after the failure, so a failed load never leaves the
    // old shape in place.
    M.SetPoints({Pts({{1, 2}, {3, 4}}), {}, {0, 0, 2, 2}});
    const int Before = Errors;
    TMyShape S = TMyShape::ssRect;
    TRect B;
    EXPECT_FALSE(Load(M, C.Data, S, B)) << C.Name;
    EXPECT_EQ(M.PointsCount(), 0) << C.Name;
    // One message for each refused file, neither none nor several.
    EXPECT_EQ(Errors, Before + 1) << C.Name;
  }
  // Switches off the message only. The file with a count of 0 is still refused.
  ShapeSettings.ShowShapeErrors = false;
  TShapeManager M;
  TMyShape S;
  TRect B;
  const int Before = Errors;
  EXPECT_FALSE(Load(M, QByteArray("0\r\n"), S, B));
  EXPECT_EQ(Errors, Before);
}

TEST_F(ShapeTest, SavedShapesLoadBack) {
  struct Case {
    TMyShape Shape;
    // For a simple shape only the size is written, not the position: (10, 20, 50, 45) is saved as
    // 40 and 25 and comes back at the origin.
    TRect Bounds;
    // Can differ from the saved kind. A polyline is written as a count and vertices, exactly like
    // a polygon, so it loads as a polygon.
    TMyShape Loaded;
    TRect LoadedBounds;
    const char* Text;  // the file, for the vectorial forms
  } Cases[] = {
      {TMyShape::ssEllipse, {10, 20, 50, 45}, TMyShape::ssEllipse, {0, 0, 40, 25},
       "Glimmerwork Selection\r\nVectorial\r\n-2\r\n40\r\n25\r\n"},
      {TMyShape::ssTriangle3, {0, 0, 7, 3}, TMyShape::ssTriangle3, {0, 0, 7, 3}, "Glimmerwork Selection\r\nVectorial\r\n-8\r\n7\r\n3\r\n"},
      {TMyShape::ssPolygon, {}, TMyShape::ssPolygon, {0, 0, 13, 6},
       "Glimmerwork Selection\r\nVectorial\r\n3\r\n0;0\r\n12;1\r\n4;5\r\n"},
      {TMyShape::ssPolyline, {}, TMyShape::ssPolygon, {0, 0, 13, 6},
       "Glimmerwork Selection\r\nVectorial\r\n3\r\n0;0\r\n12;1\r\n4;5\r\n"},
  };
  for (const Case& C : Cases) {
    TShapeManager M;
    // Polygons are saved from these points, and the empty bounds of their cases play no part.
    // Inclusive bounds of 12 and 5 come back as a size of 13 x 6.
    M.SetPoints({Pts({{0, 0}, {12, 1}, {4, 5}}), {}, {0, 0, 12, 5}});
    bool Ok = false;
    const QByteArray Data = Save(M, C.Shape, C.Bounds, &Ok);
    ASSERT_TRUE(Ok);
    EXPECT_EQ(Data, QByteArray(C.Text)) << int(C.Shape);
    TShapeManager L;
    TMyShape S;
    TRect B;
    ASSERT_TRUE(Load(L, Data, S, B));
    EXPECT_EQ(S, C.Loaded);
    EXPECT_EQ(B, C.LoadedBounds);
    if (C.Loaded == TMyShape::ssPolygon) {
      EXPECT_EQ(L.RefData().Points, M.RefData().Points);
    }
  }
}

TEST_F(ShapeTest, BitmapShapeRoundTripsThroughAFile) {
  auto Src = Mask({"..#...", ".####.", "##..##", ".####."});
  TShapeManager M;
  M.MaskToPoints(Src.get(), 128);
  QTemporaryDir Dir;
  const QString Name = Dir.filePath("shape.gws");
  // The bounds may be empty for a bitmap shape, since its size follows from the traced points.
  // Loading finds 6 x 4 again.
  ASSERT_TRUE(M.SaveToFile(Name, TMyShape::ssBitmap, {}));
  TShapeManager L;
  TMyShape S;
  TRect B;
  ASSERT_TRUE(L.LoadFromFile(Name, S, B));
  EXPECT_EQ(S, TMyShape::ssBitmap);
  EXPECT_EQ(B, (TRect{0, 0, 6, 4}));
  EXPECT_EQ(L.RefData().Points, M.RefData().Points);
  EXPECT_EQ(L.RefData().Flags, M.RefData().Flags);
  EXPECT_EQ(L.RefData().Bounds, M.RefData().Bounds);
  // A file that cannot be opened or created raises an exception, whereas damaged content makes the
  // call return false. The exceptions add no invalid data message, as the count of 0 below shows.
  EXPECT_THROW(L.LoadFromFile(Dir.filePath("missing.gws"), S, B), EFOpenError);
  EXPECT_THROW(L.SaveToFile(Dir.filePath("no/such/folder/x.gws"), TMyShape::ssRect, {0, 0, 2, 2}), EFCreateError);
  EXPECT_EQ(Errors, 0);
}

TEST_F(ShapeTest, BitmapShapeWithoutFlagsIsNotSaved) {
  TShapeManager M;
  // Two points without flags: a bitmap shape's records need a flag value for each point, so saving
  // fails with one message.
  M.SetPoints({Pts({{0, 0}, {1, 1}}), {}, {0, 0, 1, 1}});
  // Starts as true so that the false below must come from the call.
  bool Ok = true;
  Save(M, TMyShape::ssBitmap, {}, &Ok);
  EXPECT_FALSE(Ok);
  EXPECT_EQ(Errors, 1);
}

TEST_F(ShapeTest, LineHelpers) {
  QByteArray Data;
  QBuffer Buf(&Data);
  Buf.open(QIODevice::WriteOnly);
  // The text of a line is cut to 254 characters, and the line end is added after the cut, so it is
  // never lost.
  WriteShapeLine(Buf, QByteArray(300, 'x'));
  EXPECT_EQ(Data, QByteArray(254, 'x') + "\r\n");
  // Both numbers must be there and nothing may follow them, but a space before the second one is
  // accepted.
  struct Case {
    QByteArray Text;
    bool Ok;
    TPoint P;
  } Cases[] = {{"3;4", true, {3, 4}},   {"-12;-7", true, {-12, -7}}, {";4", false, {}},
               {"3;", false, {}},       {"3", false, {}},           {"x;4", false, {}},
               {"3;4;5", false, {}},    {"3; 4", true, {3, 4}}};
  for (const Case& C : Cases) {
    TPoint P{99, 99};
    EXPECT_EQ(TextToPoint(C.Text, P), C.Ok) << C.Text.constData();
    // On failure the content of P is left open, so callers should read it only after true.
    if (C.Ok) {
      EXPECT_EQ(P, C.P);
    }
  }
  EXPECT_EQ(PointToText({-3, 17}), QByteArray("-3;17"));
  // Codes are negative, from -1 for the rectangle to -10 for the lozenge, which keeps them apart
  // from vertex counts in the same place of the file. 0 is neither.
  EXPECT_EQ(EncodeShapeCode(TMyShape::ssLosange), -10);
  EXPECT_EQ(DecodeShapeCode(-1), TMyShape::ssRect);
  EXPECT_TRUE(IsShapeCode(-10));
  EXPECT_FALSE(IsShapeCode(-11));
  EXPECT_FALSE(IsShapeCode(0));
}

}  // namespace
