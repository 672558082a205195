/*
 * Paints shapes onto small white bitmaps and compares the pixels with expected values, and checks
 * the point lists that the polygon object builds. Fill tests pin down how coverage, fill rule and
 * clip decide each pixel, the object tests follow contours from the builders through growing and
 * outlining to filling, and the line tests cover dots, dashes, arrows and curves. Table tests pair
 * a case struct with an empty fixture class and a list of cases. Most expected greys come from
 * blending black over white by a whole percent, truncated. The dash tests share the global
 * DashCounter, so each sets it before drawing.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "pixel/Polygon24.h"
#include "support/BitmapTest.h"

using namespace gwtest;

namespace {

// Red byte of a grey pixel.
int Grey(const TBitmap& B, int X, int Y) { return GetRValue(PixelAt(B, X, Y)); }

// White moved toward black by p percent.
int WhiteToBlack(int p) { return 255 + p * (0 - 255) / 100; }

// The corners run clockwise on screen, since y grows downward. The order matters to the winding
// rule and to the side on which Grow puts its offset.
TFloatPointArray Square(double L, double T, double R, double B) { return {{L, T}, {R, T}, {R, B}, {L, B}}; }
TFloatPointArray SquareReversed(double L, double T, double R, double B) { return {{L, T}, {L, B}, {R, B}, {R, T}}; }

// Counts the pixels that differ from white.
int Painted(const TBitmap& B) {
  // A pixel counts as one however faint it is, so a result of 0 proves that not even a partly
  // covered pixel was touched.
  int n = 0;
  for (int y = 0; y < B.Height(); ++y)
    for (int x = 0; x < B.Width(); ++x) n += PixelAt(B, x, y) != clWhite;
  return n;
}

// ---------------------------------------------------------------------------------------
// Scan conversion

TEST(FillPolygonF, AntialiasedSquareCoversElevenSubRowsAtTopAndBottom) {
  auto B = SolidBitmap(20, 20, clWhite);
  // The two flags are the winding rule and antialiasing, in that order, followed by the opacity in
  // percent and the clip.
  FillPolygonF(B.get(), Square(0, 0, 10, 10), clBlack, false, true, 100, NoClipRect);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x) {
      int Expected = 255;
      // Coordinates name pixels, so a square from 0 to 10 takes 11 columns and 11 rows. The first
      // and last rows get 11 of 12 sub-rows, 91.7 percent, which rounds to 92 and gives grey 255 -
      // 234 = 21.
      if (x <= 10 && y <= 10) Expected = (y == 0 || y == 10) ? WhiteToBlack(92) : 0;
      ASSERT_EQ(Grey(*B, x, y), Expected) << x << "," << y;
    }
}

// Without antialiasing the same square loses rows 0 and 10 but keeps columns 0 and 10, so the two
// directions are not symmetric.
TEST(FillPolygonF, AliasedSquarePaintsInnerRowsOnly) {
  auto B = SolidBitmap(20, 20, clWhite);
  FillPolygonF(B.get(), Square(0, 0, 10, 10), clBlack, false, false, 100, NoClipRect);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x)
      ASSERT_EQ(Grey(*B, x, y), (x <= 10 && y >= 1 && y <= 9) ? 0 : 255) << x << "," << y;
}

TEST(FillPolygonF, HalfCoveredPixelAtHalfOpacity) {
  auto B = SolidBitmap(20, 20, clWhite);
  FillPolygonF(B.get(), Square(0.5, 0, 10, 10), clBlack, false, true, 50, NoClipRect);
  // The left edge at 0.5 covers half of pixel 0, and half of 50 percent opacity is 25 percent: 255
  // - 63 = 192. Pixel 1 is fully covered and takes the whole 50 percent: 255 - 127 = 128.
  EXPECT_EQ(Grey(*B, 0, 5), WhiteToBlack(25));  // 72 of 144
  EXPECT_EQ(Grey(*B, 1, 5), WhiteToBlack(50));  // full
  EXPECT_EQ(Grey(*B, 11, 5), 255);
}

// A five-pointed star drawn in one stroke crosses itself around a pentagon.
static TFloatPointArray Star() {
  TFloatPointArray P;
  for (int i = 0; i < 5; ++i) {
    // Each step turns 144 degrees, so the stroke visits every second tip, beginning at the top one
    // at (50, 10). Five steps make two full turns, which gives the inner pentagon a winding number
    // of 2.
    const double a = -std::numbers::pi / 2 + i * 4 * std::numbers::pi / 5;
    P.push_back({50 + 40 * std::cos(a), 50 + 40 * std::sin(a)});
  }
  return P;
}

struct RuleCase {
  bool Antialiased;
  bool Winding;
  bool CentrePainted;
};
class StarRule : public ::testing::TestWithParam<RuleCase> {};
TEST_P(StarRule, InnerPentagon) {
  const auto& C = GetParam();
  auto B = SolidBitmap(100, 100, clWhite);
  FillPolygonF(B.get(), Star(), clBlack, C.Winding, C.Antialiased, 100, NoClipRect);
  // The pentagon's winding number of 2 is even but not zero: the even-odd rule leaves it white and
  // the winding rule fills it. The top point is wound once, so both rules paint it.
  EXPECT_EQ(Grey(*B, 50, 52), C.CentrePainted ? 0 : 255);
  EXPECT_EQ(Grey(*B, 50, 15), 0);  // inside the top point under both rules
  EXPECT_EQ(Grey(*B, 2, 2), 255);
}
INSTANTIATE_TEST_SUITE_P(Polygon24, StarRule,
                         ::testing::Values(RuleCase{true, false, false}, RuleCase{true, true, true},
                                           RuleCase{false, false, false}, RuleCase{false, true, true}));

// In the inner square the windings add to 2 when both contours run the same way and cancel to 0
// when they run opposite ways. Only the winding rule with equal orientation therefore fills the
// hole; the even-odd rule counts two contours either way and leaves it open.
struct NestedCase {
  bool SameOrientation;
  bool Winding;
  bool HoleFilled;
};
class NestedSquares : public ::testing::TestWithParam<NestedCase> {};
TEST_P(NestedSquares, Hole) {
  const auto& C = GetParam();
  auto B = SolidBitmap(60, 60, clWhite);
  TPolyPoints P{Square(5, 5, 50, 50), C.SameOrientation ? Square(20, 20, 35, 35) : SquareReversed(20, 20, 35, 35)};
  FillPolyPolygonF(B.get(), P, clBlack, C.Winding, true, 100, NoClipRect);
  EXPECT_EQ(Grey(*B, 27, 27), C.HoleFilled ? 0 : 255);
  EXPECT_EQ(Grey(*B, 10, 27), 0);
  EXPECT_EQ(Grey(*B, 55, 27), 255);
}
INSTANTIATE_TEST_SUITE_P(Polygon24, NestedSquares,
                         ::testing::Values(NestedCase{true, false, false}, NestedCase{true, true, true},
                                           NestedCase{false, false, false}, NestedCase{false, true, false}));

// No edge crosses the rows between the two squares, so the fill has to pass over an empty stretch
// and pick up again at the second contour. Rows 11 and 24, next to the squares, are not checked.
TEST(FillPolyPolygonF, ContoursAboveEachOtherLeaveTheGap) {
  auto B = SolidBitmap(30, 40, clWhite);
  FillPolyPolygonF(B.get(), {Square(2, 2, 20, 10), Square(2, 25, 20, 35)}, clBlack, false, true, 100, NoClipRect);
  for (int y = 12; y <= 23; ++y)
    for (int x = 0; x < 30; ++x) ASSERT_EQ(Grey(*B, x, y), 255) << x << "," << y;
  EXPECT_EQ(Grey(*B, 10, 5), 0);
  EXPECT_EQ(Grey(*B, 10, 30), 0);
}

TEST(FillPolyPolygonF, NothingForNoAlphaOrTooFewPoints) {
  auto B = SolidBitmap(20, 20, clWhite);
  // Four ways to paint nothing, all on the same bitmap: zero opacity, a contour of two points, a
  // list without contours, and a square wholly outside the 20 by 20 picture.
  FillPolygonF(B.get(), Square(0, 0, 10, 10), clBlack, false, true, 0, NoClipRect);
  FillPolygonF(B.get(), {{0, 0}, {10, 10}}, clBlack, false, true, 100, NoClipRect);
  FillPolyPolygonF(B.get(), {}, clBlack, false, true, 100, NoClipRect);
  FillPolygonF(B.get(), Square(30, 30, 40, 40), clBlack, false, true, 100, NoClipRect);
  EXPECT_EQ(Painted(*B), 0);
}

struct ClipCase {
  TFloatPointArray Points;
  TRect Clip;
  bool Antialiased;
};
class FillClip : public ::testing::TestWithParam<ClipCase> {};
TEST_P(FillClip, NothingOutsideTheClip) {
  const auto& C = GetParam();
  auto B = SolidBitmap(20, 16, clWhite);
  auto Before = SolidBitmap(20, 16, clWhite);
  FillPolygonF(B.get(), C.Points, clBlack, false, C.Antialiased, 100, C.Clip);
  // The clip is first cut down to the bitmap, because NoClipRect does not describe a real area to
  // compare outside of.
  TRect R = C.Clip;
  ClipRectToBitmap(R, B.get());
  EXPECT_TRUE(SameOutside(*Before, *B, R));
  // Without this check a fill that painted nothing at all would also pass.
  EXPECT_GT(Painted(*B), 0);
}
INSTANTIATE_TEST_SUITE_P(
    Polygon24, FillClip,
    ::testing::Values(ClipCase{Square(5.5, 2, 30, 8), Rect(0, 0, 20, 16), false},
                      ClipCase{Square(5.5, 2, 30, 8), Rect(0, 0, 12, 16), false},
                      ClipCase{Square(5.5, 2, 30, 8), Rect(0, 0, 12, 16), true},
                      ClipCase{Square(-10, -10, 40, 40), NoClipRect, true},
                      ClipCase{Square(-10, -10, 40, 40), Rect(3, 4, 9, 11), true},
                      ClipCase{Square(-10, -10, 40, 40), Rect(3, 4, 9, 11), false}));

// ---------------------------------------------------------------------------------------
// Polygon object

TEST(TPolygon24, CreateHoldsOneEmptyContour) {
  TPolygon24 P;
  ASSERT_EQ(P.Points.size(), 1u);
  EXPECT_TRUE(P.Points[0].empty());
  // NewLine on an empty contour adds nothing, so repeated calls leave no empty contours behind.
  // Once a point has been added it does start a second one, and Clear returns to the initial state
  // of one empty contour rather than none.
  P.NewLine();
  EXPECT_EQ(P.Points.size(), 1u);
  P.Add(1, 2);
  P.NewLine();
  EXPECT_EQ(P.Points.size(), 2u);
  P.Clear();
  EXPECT_EQ(P.Points.size(), 1u);
  EXPECT_TRUE(P.Points[0].empty());
}

TEST(TPolygon24, RectangleLeavesOutRightAndBottom) {
  TPolygon24 P;
  // The right and bottom of an integer rectangle are exclusive, so 0 to 10 gives corners at 0 and
  // 9, the last pixels inside. The F builders take their coordinates as they are.
  P.Rectangle(Rect(0, 0, 10, 10));
  ASSERT_EQ(P.Points.size(), 1u);
  EXPECT_EQ(P.Points[0], (TFloatPointArray{{0, 0}, {9, 0}, {9, 9}, {0, 9}}));
}

TEST(TPolygon24, EllipsePointsRunCounterClockwiseFromTheRight) {
  TPolygon24 P;
  // With exclusive edges the last pixels are 100 and 50, which puts the centre at (50, 25) with
  // radii 50 and 25. The loop scales each point by these radii, so a point on the ellipse gives
  // exactly 1 apart from rounding.
  P.Ellipse(Rect(0, 0, 101, 51));
  const auto& C = P.Points.back();
  ASSERT_EQ(C.size(), 54u);
  EXPECT_EQ(C[0], FloatPoint(100, 25));
  for (const auto& Q : C) {
    const double u = (Q.X - 50) / 50, v = (Q.Y - 25) / 25;
    EXPECT_NEAR(u * u + v * v, 1.0, 1e-9);
  }
  EXPECT_LT(C[1].Y, 25);  // the second point lies above: counter-clockwise on screen
}

TEST(TPolygon24, DegenerateBuildersFallBackToRectangles) {
  TPolygon24 P;
  // A width of 2 is too narrow for an ellipse, so the box itself comes back as four points.
  // Likewise a circle of radius 1 becomes the square from 4 to 6 around its centre.
  P.EllipseF(0, 0, 2, 40);
  EXPECT_EQ(P.Points.back(), (TFloatPointArray{{0, 0}, {2, 0}, {2, 40}, {0, 40}}));
  P.Circle(5, 5, 1);
  EXPECT_EQ(P.Points.back(), (TFloatPointArray{{4, 4}, {6, 4}, {6, 6}, {4, 6}}));
  // The corner radius is a quarter of the smaller side. A radius of 1 or less gives up the arcs
  // and leaves the four plain corners.
  P.RoundRectF(0, 0, 100, 6);  // r = Round(1.5) = 2 is a real corner
  EXPECT_GT(P.Points.back().size(), 4u);
  P.RoundRectF(0, 0, 100, 5);  // r = Round(1.25) = 1
  EXPECT_EQ(P.Points.back().size(), 4u);
  // Arc is given an empty contour so that the comparison sees its output alone. With a radius of 1
  // it adds only the centre.
  P.NewLine();
  P.Arc(3, 4, 1, 0, 1);
  EXPECT_EQ(P.Points.back(), (TFloatPointArray{{3, 4}}));
}

TEST(TPolygon24, RoundRectCornersOfRadiusTen) {
  TPolygon24 P;
  P.RoundRectF(0, 0, 100, 40);
  const auto& C = P.Points.back();
  // Arc points come from floating-point arithmetic, so they are matched within a small tolerance
  // instead of exactly.
  auto Has = [&](double X, double Y) {
    for (const auto& Q : C)
      if (std::fabs(Q.X - X) < 1e-9 && std::fabs(Q.Y - Y) < 1e-9) return true;
    return false;
  };
  // Each arc starts and ends on the straight sides at distance 10 from the corners.
  for (auto [X, Y] : {std::pair{10.0, 0.0}, {0.0, 10.0}, {0.0, 30.0}, {10.0, 40.0}, {90.0, 40.0}, {100.0, 30.0},
                      {100.0, 10.0}, {90.0, 0.0}})
    EXPECT_TRUE(Has(X, Y)) << X << "," << Y;
  for (const auto& Q : C) {
    EXPECT_GE(Q.X, -1e-9);
    EXPECT_LE(Q.X, 100 + 1e-9);
  }
}

TEST(TPolygon24, BezierNeedsOnePlusThreePoints) {
  const TFloatPointArray Four{{0, 0}, {30, 0}, {60, 30}, {90, 30}};
  // A chain of curves needs 1 + 3k points: 4, 7, 10 and so on. A list of 5 or 6 is refused as a
  // whole, and the contour stays empty rather than taking the first four points.
  for (size_t n : {5u, 6u}) {
    TPolygon24 P;
    TFloatPointArray Pts = Four;
    while (Pts.size() < n) Pts.push_back({100, 40});
    P.AddBezier(Pts);
    EXPECT_TRUE(P.Points.back().empty()) << n;
  }
  TPolygon24 P;
  P.AddBezier(Four);
  const auto& C = P.Points.back();
  // Legs 30 + 42 + 30 = 102, div 8 = 12 steps; each step moves at least a pixel here.
  ASSERT_EQ(C.size(), 13u);
  EXPECT_EQ(C.front(), FloatPoint(0, 0));
  EXPECT_NEAR(C.back().X, 90, 1e-9);
  EXPECT_NEAR(C.back().Y, 30, 1e-9);
  // Point 6 of 12 steps lies at parameter 0.5, which is (0 + 3 * 30 + 3 * 60 + 90) / 8 = 45 across
  // and (0 + 0 + 90 + 30) / 8 = 15 down. The parameter is thus spread evenly over the steps.
  EXPECT_EQ(C[6], BezierPoint(Four[0], Four[1], Four[2], Four[3], 0.5));
}

TEST(TPolygon24, GrowOpenSegmentOffsetsAlongTheNormal) {
  TPolygon24 P;
  P.Closed = false;
  P.Add(0, 0);
  P.Add(10, 0);
  // Grow returns a new object that the caller owns, hence the unique_ptr here and below. For a
  // segment running right the normal points up on screen, so a distance of 5 gives y = -5. The
  // open state carries over to the result.
  std::unique_ptr<TPolygon24> G(P.Grow(5, 0));
  ASSERT_EQ(G->Points.size(), 1u);
  EXPECT_EQ(G->Points[0], (TFloatPointArray{{0, -5}, {10, -5}}));
  EXPECT_FALSE(G->Closed);
}

TEST(TPolygon24, GrowClosedSquareMitersTheCorners) {
  TPolygon24 P;
  P.AddPoints(Square(0, 0, 10, 10));  // clockwise on screen: normals point outward
  // The second argument decides how sharp a corner may be before it is cut off. At 0.5 a right
  // angle keeps its miter, one point where the two moved sides meet, so (0, 0) becomes (-2, -2).
  std::unique_ptr<TPolygon24> G(P.Grow(2, 0.5));
  ASSERT_EQ(G->Points.size(), 1u);
  const TFloatPointArray Expected{{-2, -2}, {12, -2}, {12, 12}, {-2, 12}};
  ASSERT_EQ(G->Points[0].size(), 4u);
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(G->Points[0][i].X, Expected[i].X, 1e-9);
    EXPECT_NEAR(G->Points[0][i].Y, Expected[i].Y, 1e-9);
  }
  // Without sharpness a right angle is already beveled: two points per corner.
  std::unique_ptr<TPolygon24> GB(P.Grow(2, 0));
  EXPECT_EQ(GB->Points[0].size(), 8u);
  // The first corner is split into the ends of its two moved sides: the left side moved by (-2, 0)
  // and the top side by (0, -2).
  EXPECT_EQ(GB->Points[0][0], FloatPoint(-2, 0));
  EXPECT_EQ(GB->Points[0][1], FloatPoint(0, -2));
}

TEST(TPolygon24, GrowSkipsContoursOfOnePoint) {
  const TFloatPointArray Tri{{0, 0}, {20, 0}, {0, 20}};
  TPolygon24 A, B;
  A.AddPoints(Tri);
  // One point has no direction and so no normal to move along. Its contour is dropped, and what
  // remains equals the result for the triangle alone.
  B.Add(50, 50);
  B.NewLine();
  B.AddPoints(Tri);
  std::unique_ptr<TPolygon24> GA(A.Grow(3, 0.5)), GB(B.Grow(3, 0.5));
  EXPECT_EQ(GA->Points, GB->Points);
  TPolygon24 Lone;
  Lone.Add(1, 1);
  std::unique_ptr<TPolygon24> GL(Lone.Grow(3, 0));
  // When nothing is left the result has no contours at all, unlike a new polygon, which has one
  // empty contour. Code that reads Points.back() of a grown polygon must allow for that.
  EXPECT_TRUE(GL->Points.empty());
  // A distance of 0 copies the points unchanged, so here the one-point contour survives.
  std::unique_ptr<TPolygon24> G0(B.Grow(0, 0));
  EXPECT_EQ(G0->Points, B.Points);
}

TEST(TPolygon24, ThinOutlineDoublesEachContour) {
  TPolygon24 P;
  P.AddPoints(Square(0, 0, 10, 10));
  P.EdgeAlpha = 40;
  // At width 1 no offset is made: each closed contour is followed by its own points in reverse
  // order. The outline is itself a polygon to be filled, so it takes the edge opacity as its fill
  // opacity.
  std::unique_ptr<TPolygon24> O(P.Outline(1));
  ASSERT_EQ(O->Points.size(), 2u);
  EXPECT_EQ(O->Points[0], Square(0, 0, 10, 10));
  EXPECT_EQ(O->Points[1], (TFloatPointArray{{0, 10}, {10, 10}, {10, 0}, {0, 0}}));
  EXPECT_EQ(O->FillAlpha, 40);
  P.Closed = false;
  std::unique_ptr<TPolygon24> Open(P.Outline(0));
  ASSERT_EQ(Open->Points.size(), 1u);
  // An open contour becomes a single loop instead: four points forward and the same four back.
  EXPECT_EQ(Open->Points[0].size(), 8u);
}

TEST(TPolygon24, OutlinePaintsARingAlongTheEdges) {
  TPolygon24 P;
  P.Antialiased = false;
  P.AddPoints(Square(10, 10, 40, 40));
  // A width of 6 reaches 3 pixels to each side, so the band around the left edge at 10 runs from
  // about 7 to 13. The probes at 8 to 12 stay within it, and those at 2 and 16 lie clearly beyond.
  std::unique_ptr<TPolygon24> O(P.Outline(6));
  EXPECT_EQ(O->FillMode, TPolyFillMode::pfWinding);
  auto B = SolidBitmap(50, 50, clWhite);
  O->Fill(B.get(), clBlack);
  EXPECT_EQ(Grey(*B, 25, 25), 255);  // the inside stays
  EXPECT_EQ(Grey(*B, 2, 25), 255);   // so does the outside
  for (int x = 8; x <= 12; ++x) EXPECT_EQ(Grey(*B, x, 25), 0) << x;
  for (int y = 8; y <= 12; ++y) EXPECT_EQ(Grey(*B, 25, y), 0) << y;
  EXPECT_EQ(Grey(*B, 16, 25), 255);
}

TEST(TPolygon24, DrawWithEqualColoursSkipsTheEdgeOnlyWhenAntialiased) {
  for (bool AA : {true, false}) {
    TPolygon24 P;
    P.Antialiased = AA;
    // Half opacity makes an edge painted over the fill visible, since pixels blended twice come
    // out darker than pixels blended once. With full opacity the antialiased case could not tell
    // the two apart as well.
    P.FillAlpha = 50;
    P.EdgeAlpha = 50;
    P.AddPoints(Square(3, 3, 15, 12));
    auto Drawn = SolidBitmap(20, 20, clWhite);
    auto Filled = SolidBitmap(20, 20, clWhite);
    // Antialiased, a fill and an edge of one colour paint the same as the fill alone. Without
    // antialiasing the edge must still be drawn, as the fill then stops short of the top and
    // bottom rows.
    P.Draw(Drawn.get(), clBlack, clBlack);
    P.Fill(Filled.get(), clBlack);
    if (AA)
      EXPECT_TRUE(SameBitmaps(*Filled, *Drawn));
    else
      EXPECT_FALSE(SameBitmaps(*Filled, *Drawn));
  }
}

TEST(TPolygon24, NoneColourDrawsNothingAndOffsetMovesAll) {
  TPolygon24 P;
  P.AddPoints(Square(3, 3, 15, 12));
  auto B = SolidBitmap(20, 20, clWhite);
  P.Draw(B.get(), clNone, clNone);
  EXPECT_EQ(Painted(*B), 0);
  P.Offset(1, -2);
  EXPECT_EQ(P.Points[0][0], FloatPoint(4, 1));
  EXPECT_EQ(P.Points[0][2], FloatPoint(16, 10));
}

// ---------------------------------------------------------------------------------------
// Lines

struct DotShare {
  int X, Y, Percent;
};
struct DotCase {
  double X, Y;
  std::vector<DotShare> Shares;
};
class PutPixelAlphaFTable : public ::testing::TestWithParam<DotCase> {};
TEST_P(PutPixelAlphaFTable, SplitsOverFourPixels) {
  const auto& C = GetParam();
  auto B = SolidBitmap(30, 30, clWhite);
  PutPixelAlphaF(B.get(), C.X, C.Y, ColorToTRGB(clBlack), 100, BitmapRect(B.get()));
  auto Expected = SolidBitmap(30, 30, clWhite);
  for (const auto& S : C.Shares) {
    const int v = WhiteToBlack(S.Percent);
    SetBitmapPixel(*Expected, S.X, S.Y, RGB(v, v, v));
  }
  EXPECT_TRUE(SameBitmaps(*Expected, *B));
}
// Each pixel's share is the product of its horizontal and vertical parts. For (10.25, 20.5), pixel
// (10, 20) gets 0.75 * 0.5 = 37.5 percent and (11, 20) gets 0.25 * 0.5 = 12.5; they are expected
// as 38 and 12, as rounding halves to even gives. Shares outside the bitmap are lost and not
// handed to neighbours: -0.25 leaves 75 percent in column 0, and (29.5, 29.5) keeps one quarter.
INSTANTIATE_TEST_SUITE_P(Polygon24, PutPixelAlphaFTable,
                         ::testing::Values(DotCase{10.25, 20.5, {{10, 20, 38}, {11, 20, 12}, {10, 21, 38}, {11, 21, 12}}},
                                           DotCase{-0.25, 5, {{0, 5, 75}}}, DotCase{3, 4, {{3, 4, 100}}},
                                           DotCase{29.5, 29.5, {{29, 29, 25}}}));

struct LineCase {
  double X1, Y1, X2, Y2;
  bool LastPoint;
  std::vector<TPoint> Pixels;  // fully painted
};
class DrawLineAATable : public ::testing::TestWithParam<LineCase> {};
TEST_P(DrawLineAATable, DotsOnePixelApart) {
  const auto& C = GetParam();
  auto B = SolidBitmap(20, 20, clWhite);
  // The painted lines run along whole rows from whole coordinates, so each dot falls into a single
  // pixel and the expected picture needs only pure black.
  DrawLineAA(B.get(), C.X1, C.Y1, C.X2, C.Y2, clBlack, C.LastPoint, 100, NoClipRect);
  auto Expected = SolidBitmap(20, 20, clWhite);
  for (const auto& P : C.Pixels) SetBitmapPixel(*Expected, P.X, P.Y, clBlack);
  EXPECT_TRUE(SameBitmaps(*Expected, *B));
}
// Both ends are included and X1 must not exceed X2, or the list is empty. That is why the line
// drawn from 10 back to 4 is written as Run(4, 10, 3).
static std::vector<TPoint> Run(int X1, int X2, int Y) {
  std::vector<TPoint> P;
  for (int x = X1; x <= X2; ++x) P.push_back({x, Y});
  return P;
}
INSTANTIATE_TEST_SUITE_P(Polygon24, DrawLineAATable,
                         ::testing::Values(LineCase{0, 0, 10, 0, true, Run(0, 10, 0)},
                                           LineCase{0, 0, 10, 0, false, Run(0, 9, 0)},
                                           LineCase{10, 3, 4, 3, true, Run(4, 10, 3)},
                                           LineCase{2, 2, 2.4, 2, true, {}},
                                           LineCase{2, 2, 3.2, 2, false, {}}));

TEST(DrawLineAA, OutsideTheClipOrWithoutAlphaDrawsNothing) {
  auto B = SolidBitmap(20, 20, clWhite);
  DrawLineAA(B.get(), 0, 0, 19, 19, clBlack, true, 0, NoClipRect);
  // The clip starts at row 5 while this line lies in row 0; the next line lies above the bitmap.
  DrawLineAA(B.get(), 0, 0, 19, 0, clBlack, true, 100, Rect(0, 5, 20, 20));
  DrawLineAA(B.get(), -5, -5, 40, -5, clBlack, true, 100, NoClipRect);
  EXPECT_EQ(Painted(*B), 0);
  // The clip's right edge is exclusive, so of the 20 dots only columns 5, 6 and 7 remain.
  DrawLineAA(B.get(), 0, 10, 19, 10, clBlack, true, 100, Rect(5, 0, 8, 20));
  EXPECT_EQ(Painted(*B), 3);
}

struct PixelLineCase {
  int X1, Y1, X2, Y2;
  bool LastPoint;
  std::vector<TPoint> Pixels;
};
class DrawLinePixelsTable : public ::testing::TestWithParam<PixelLineCase> {};
TEST_P(DrawLinePixelsTable, IntegerSteps) {
  const auto& C = GetParam();
  auto B = SolidBitmap(12, 12, clWhite);
  DrawLinePixels(B.get(), C.X1, C.Y1, C.X2, C.Y2, clBlack, C.LastPoint, 100, NoClipRect);
  auto Expected = SolidBitmap(12, 12, clWhite);
  for (const auto& P : C.Pixels) SetBitmapPixel(*Expected, P.X, P.Y, clBlack);
  EXPECT_TRUE(SameBitmaps(*Expected, *B));
}
// The lists fix the exact stepping, not just the rough course: toward (5, 2) the row changes at x
// = 2 and x = 5. At x = 4 the true line is at 1.6, yet the pixel stays in row 1, so a line routine
// that rounds to the nearest row would fail. A line of no length paints its one pixel only if the
// last point is asked for.
INSTANTIATE_TEST_SUITE_P(
    Polygon24, DrawLinePixelsTable,
    ::testing::Values(PixelLineCase{0, 0, 5, 2, true, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 1}, {5, 2}}},
                      PixelLineCase{0, 0, 5, 2, false, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 1}}},
                      PixelLineCase{0, 0, 1, 1, true, {{0, 0}, {0, 1}}},
                      PixelLineCase{2, 5, 2, 2, false, {{2, 5}, {2, 4}, {2, 3}}},
                      PixelLineCase{2, 5, 2, 2, true, {{2, 5}, {2, 4}, {2, 3}, {2, 2}}},
                      PixelLineCase{4, 4, 4, 4, false, {}}, PixelLineCase{4, 4, 4, 4, true, {{4, 4}}},
                      PixelLineCase{1, 7, 4, 7, false, {{1, 7}, {2, 7}, {3, 7}}}));

struct DashCase {
  int Style;
  int Start;
  const char* Pattern;  // one character per dot, '#' drawn
};
class DashStyles : public ::testing::TestWithParam<DashCase> {};
TEST_P(DashStyles, PatternFollowsTheCounter) {
  const auto& C = GetParam();
  // The counter is global and keeps its value between calls, so it must be set before each
  // drawing.
  DashCounter = C.Start;
  auto B = SolidBitmap(20, 3, clWhite);
  const int n = static_cast<int>(std::string(C.Pattern).size());
  // The line includes its last point, so ending at n - 1 gives exactly one dot for each pattern
  // character.
  DrawStyledLineAA(B.get(), 0, 1, n - 1, 1, clBlack, 100, C.Style, NoClipRect);
  std::string Got;
  for (int x = 0; x < n; ++x) Got += Grey(*B, x, 1) == 0 ? '#' : '.';
  EXPECT_EQ(Got, C.Pattern);
  // Gaps advance the counter just as drawn dots do, and it wraps at 8, the length of the dash
  // cycle. Starting at 3, the 13 dots of the last case end at 16 % 8 = 0.
  EXPECT_EQ(DashCounter, (C.Start + n) % 8);
}
INSTANTIATE_TEST_SUITE_P(Polygon24, DashStyles,
                         ::testing::Values(DashCase{0, 0, "################"}, DashCase{1, 0, "#####...#####..."},
                                           DashCase{2, 0, "#.#.#.#."}, DashCase{3, 0, "#####.#.#####.#."},
                                           DashCase{4, 0, "###.#.#.###.#.#."}, DashCase{5, 0, "........"},
                                           DashCase{1, 3, "##...#####..."}));

TEST(DrawStyledLineAA, SecondSegmentContinuesThePattern) {
  DashCounter = 0;
  auto B = SolidBitmap(20, 3, clWhite);
  DrawStyledLineAA(B.get(), 0, 0, 2, 0, clBlack, 100, 1, NoClipRect);  // dots 0..2
  // The first line used up dots 0 to 2 of "#####...", so this one begins with the two remaining
  // dashes, then the gap of three, then three dots of the next cycle: "##...###".
  DrawStyledLineAA(B.get(), 0, 1, 7, 1, clBlack, 100, 1, NoClipRect);  // continues at 3
  std::string Row;
  for (int x = 0; x < 8; ++x) Row += Grey(*B, x, 1) == 0 ? '#' : '.';
  EXPECT_EQ(Row, "##...###");
}

TEST(DrawPolylineF, ClosedBlendsEachVertexOnceOpenLeavesTheLast) {
  const TFloatPointArray P{{2, 2}, {12, 2}, {12, 8}, {2, 8}};
  for (bool Closed : {true, false}) {
    auto B = SolidBitmap(16, 12, clWhite);
    // At half opacity a vertex painted by both of its segments would come out darker than 128.
    // Each segment therefore leaves its end to the next one, and in an open line nothing paints
    // the final vertex.
    DrawPolylineF(B.get(), P, clBlack, Closed, true, 50, NoClipRect);
    const int Once = WhiteToBlack(50);
    EXPECT_EQ(Grey(*B, 2, 2), Once);
    EXPECT_EQ(Grey(*B, 12, 2), Once);
    EXPECT_EQ(Grey(*B, 12, 8), Once);
    EXPECT_EQ(Grey(*B, 2, 8), Closed ? Once : 255);
    EXPECT_EQ(Grey(*B, 2, 5), Closed ? Once : 255);
  }
}

TEST(DrawThickLine, SquareEndsReachHalfTheWidthBeyond) {
  auto B = SolidBitmap(40, 20, clWhite);
  DrawThickLine(B.get(), 10, 10, 30, 10, clBlack, clBlack, 5, false, NoClipRect);
  // Half of width 5 is 2 in whole pixels. The line from 10 to 30 so covers columns 8 to 32, and
  // rows 8 to 12 make up the full width.
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 40; ++x)
      ASSERT_EQ(Grey(*B, x, y), (x >= 8 && x <= 32 && y >= 8 && y <= 12) ? 0 : 255) << x << "," << y;
  // Antialiased, it is the polygon (8, 8), (32, 8), (32, 12), (8, 12).
  auto A = SolidBitmap(40, 20, clWhite);
  auto Q = SolidBitmap(40, 20, clWhite);
  // Two different colours are used so that exchanging the fill and edge colours would show.
  DrawThickLine(A.get(), 10, 10, 30, 10, clBlack, clRed, 5, true, NoClipRect);
  TPolygon24 P;
  P.AddPoints(TFloatPointArray{{8, 8}, {32, 8}, {32, 12}, {8, 12}});
  P.Draw(Q.get(), clBlack, clRed);
  EXPECT_TRUE(SameBitmaps(*Q, *A));
}

TEST(DrawArrowLine, OneFlagDrawsTheHeadAtTheEnd) {
  for (int Width : {1, 4}) {
    auto A = SolidBitmap(60, 40, clWhite), B = SolidBitmap(60, 40, clWhite), C = SolidBitmap(60, 40, clWhite),
         D = SolidBitmap(60, 40, clWhite), E = SolidBitmap(60, 40, clWhite);
    const int HW = Width / 2 + 3, HL = 2 * Width + 7;
    // A single flag, whichever it is, puts the head at the second point, so A and B must match;
    // DrawArrowHeadLine gives the same picture. Only both flags together add a head at the first
    // point.
    DrawArrowLine(A.get(), 5, 20, 50, 20, clBlack, clBlack, Width, HW, HL, true, false, true, NoClipRect);
    DrawArrowLine(B.get(), 5, 20, 50, 20, clBlack, clBlack, Width, HW, HL, false, true, true, NoClipRect);
    DrawArrowLine(C.get(), 5, 20, 50, 20, clBlack, clBlack, Width, HW, HL, false, false, true, NoClipRect);
    DrawArrowLine(D.get(), 5, 20, 50, 20, clBlack, clBlack, Width, HW, HL, true, true, true, NoClipRect);
    DrawArrowHeadLine(E.get(), 5, 20, 50, 20, clBlack, clBlack, Width, HW, HL, true, NoClipRect);
    EXPECT_TRUE(SameBitmaps(*A, *B)) << Width;
    EXPECT_TRUE(SameBitmaps(*A, *E)) << Width;
    EXPECT_FALSE(SameBitmaps(*A, *C)) << Width;
    // The head widens the line near (50, 20) only; the double arrow near both ends.
    const int y = 20 - Width / 2 - 2, EndX = Width == 1 ? 43 : 39, StartX = Width == 1 ? 12 : 17;
    // Row y lies two pixels beyond half the line's width: 18 for width 1 and 16 for width 4. The
    // shaft alone leaves it white, as C shows, so paint there can only come from a head.
    EXPECT_NE(Grey(*A, EndX, y), 255) << Width;
    EXPECT_EQ(Grey(*A, StartX, y), 255) << Width;
    EXPECT_NE(Grey(*D, StartX, y), 255) << Width;
    EXPECT_NE(Grey(*D, EndX, y), 255) << Width;
    EXPECT_EQ(Grey(*C, EndX, y), 255) << Width;
  }
  // A line shorter than the head is a plain thick line.
  auto S = SolidBitmap(30, 30, clWhite), T = SolidBitmap(30, 30, clWhite);
  // The line is 7 long and the head 13, so even with both flags set no head is drawn.
  DrawArrowLine(S.get(), 5, 5, 12, 5, clBlack, clBlack, 3, 4, 13, true, true, true, NoClipRect);
  DrawThickLine(T.get(), 5, 5, 12, 5, clBlack, clBlack, 3, true, NoClipRect);
  EXPECT_TRUE(SameBitmaps(*T, *S));
}

TEST(DrawEllipseAA, NarrowBoxesDrawTheirRectangle) {
  // The first two boxes are 2 pixels wide or high and fall back to the rectangle outline. The
  // third is 3 wide, just over the limit, and must already differ from it.
  for (TRect R : {Rect(2, 2, 4, 20), Rect(2, 2, 20, 4), Rect(2, 2, 5, 20)}) {
    auto E = SolidBitmap(24, 24, clWhite), O = SolidBitmap(24, 24, clWhite);
    DrawEllipseAA(E.get(), R, clBlack, NoClipRect);
    DrawRectOutline(O.get(), R, clBlack, NoClipRect);
    if (R.Width() <= 2 || R.Height() <= 2)
      EXPECT_TRUE(SameBitmaps(*O, *E));
    else
      EXPECT_FALSE(SameBitmaps(*O, *E));
  }
}

TEST(DrawEllipseAA, OutlineStaysOnTheEllipse) {
  auto B = SolidBitmap(60, 40, clWhite);
  DrawEllipseAA(B.get(), Rect(5, 5, 56, 36), clBlack, NoClipRect);
  EXPECT_EQ(Grey(*B, 30, 20), 255);  // centre
  EXPECT_EQ(Grey(*B, 6, 6), 255);    // corner of the box
  // The exclusive right edge of 56 puts the rightmost point in column 55. Antialiasing may spread
  // it over neighbouring pixels, so the checks ask only for something darker than white.
  EXPECT_LT(Grey(*B, 55, 20), 255);  // rightmost point
  EXPECT_LT(Grey(*B, 30, 5), 255);   // top
  EXPECT_EQ(Grey(*B, 57, 20), 255);
}

TEST(DrawRectOutline, FourSidesInsideTheRectangle) {
  auto B = SolidBitmap(12, 12, clWhite);
  DrawRectOutline(B.get(), Rect(2, 3, 8, 9), clBlack, NoClipRect);
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 12; ++x) {
      const bool In = x >= 2 && x <= 7 && y >= 3 && y <= 8;
      const bool Edge = In && (x == 2 || x == 7 || y == 3 || y == 8);
      ASSERT_EQ(Grey(*B, x, y), Edge ? 0 : 255) << x << "," << y;
    }
}

TEST(DrawRoundRectAA, CornerRadiusIsAQuarterOfTheSmallerSide) {
  auto B = SolidBitmap(110, 50, clWhite);
  DrawRoundRectAA(B.get(), Rect(0, 0, 100, 40), clBlack, NoClipRect);
  EXPECT_EQ(Grey(*B, 1, 1), 255);   // the corner is rounded off
  EXPECT_EQ(Grey(*B, 3, 0), 255);   // the arc of radius 10 leaves the top edge at x = 10
  EXPECT_EQ(Grey(*B, 50, 0), 0);    // top edge
  EXPECT_EQ(Grey(*B, 0, 20), 0);    // left edge
  EXPECT_EQ(Grey(*B, 50, 39), 0);   // bottom edge
  EXPECT_EQ(Grey(*B, 99, 20), 0);   // right edge
  EXPECT_EQ(Grey(*B, 50, 20), 255);
  EXPECT_EQ(Grey(*B, 100, 20), 255);
  // A corner radius that rounds to 1 or less gives the plain rectangle outline.
  auto R = SolidBitmap(20, 20, clWhite), O = SolidBitmap(20, 20, clWhite);
  // The box is 5 high, and a quarter of that rounds to 1, the same limit at which RoundRectF gives
  // up its arcs.
  DrawRoundRectAA(R.get(), Rect(1, 1, 15, 6), clBlack, NoClipRect);
  DrawRectOutline(O.get(), Rect(1, 1, 15, 6), clBlack, NoClipRect);
  EXPECT_TRUE(SameBitmaps(*O, *R));
}

TEST(DrawArcAA, QuarterArcStaysInItsQuadrant) {
  auto B = SolidBitmap(40, 40, clWhite);
  DrawArcAA(B.get(), 20, 20, 15, 0, std::numbers::pi / 2, clBlack, NoClipRect);
  EXPECT_LT(Grey(*B, 35, 20), 255);  // start at angle 0: right of the centre
  EXPECT_LT(Grey(*B, 20, 5), 255);   // end at pi/2: above (counter-clockwise on screen)
  // Column 19 and row 21 are left out of the check, because antialiased dots at the two ends may
  // spill one pixel past the quadrant.
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 40; ++x)
      if (x < 19 || y > 21) {
        ASSERT_EQ(Grey(*B, x, y), 255) << x << "," << y;
      }
}

TEST(DrawBezierAA, PointsBeyondTheLastSegmentAreIgnored) {
  const TFloatPointArray Four{{2, 2}, {20, 2}, {30, 30}, {45, 30}};
  auto A = SolidBitmap(50, 40, clWhite), B = SolidBitmap(50, 40, clWhite);
  DrawBezierAA(A.get(), Four, clBlack, 100, NoClipRect);
  TFloatPointArray Five = Four;
  Five.push_back({0, 39});
  // The drawing routine uses the complete segments and ignores the spare point, while AddBezier
  // refuses a list of five points altogether.
  DrawBezierAA(B.get(), Five, clBlack, 100, NoClipRect);
  EXPECT_TRUE(SameBitmaps(*A, *B));
  // The curve spans 44 columns, so this count rules out two equal but nearly empty pictures.
  EXPECT_GT(Painted(*A), 40);
  EXPECT_EQ(Grey(*A, 2, 2), 0);
}

}  // namespace
