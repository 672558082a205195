/*
 * Checks the vector path type from geometry through rendering to storage, using small hand-built
 * paths whose results can be worked out by hand. The helpers build vertices and paths, and turn a
 * path into bytes and back through an in-memory buffer, so the format tests can read or damage
 * single integers. Stored vertices stay as they were while a transformation is pending; drawing
 * bounds, saving and memorising use the transformed positions. The memorised path is program-wide
 * state, so its test resets that state before relying on it. Rectangles exclude their right and
 * bottom edges throughout, which is why expected bounds end one past the largest coordinate.
 */
#include "document/PathData.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstring>

#include "pixel/Polygon24.h"
#include "platform/ProgramState.h"
#include "support/BitmapTest.h"
#include "support/FileFaults.h"

namespace {

// Sets the point only, so both control points stay uninitialised and curve code has to work out
// defaults for them.
TPathVertexData V(int X, int Y) {
  TPathVertexData D;
  D.PP = {X, Y};
  return D;
}

TPathVertexData V(int X, int Y, TPoint B1, TPoint B2) {
  TPathVertexData D = V(X, Y);
  D.B1 = B1;
  D.B1Initialized = true;
  D.B2 = B2;
  D.B2Initialized = true;
  return D;
}

// The image size is left at its default here. Tests that scale, clamp or trace set ImageWidth and
// ImageHeight themselves.
TPathData MakePath(std::vector<TPathVertexData> Vertices, bool Bezier, bool Closed) {
  TPathData P;
  P.Vertices = std::move(Vertices);
  P.BezierMode = Bezier;
  P.Closed = Closed;
  return P;
}

// Reads the stored PP values, not Point(), so a pending transformation does not show in the result
// until ValidateTransformation has written it into the vertices.
std::vector<TPoint> VertexPoints(const TPathData& P) {
  std::vector<TPoint> R;
  for (const TPathVertexData& D : P.Vertices) R.push_back(D.PP);
  return R;
}

// The check inside is EXPECT rather than ASSERT because a fatal assertion can only be used in a
// function returning void. After a failed write the caller still gets whatever bytes were
// produced.
QByteArray Saved(const TPathData& P) {
  QBuffer B;
  B.open(QIODevice::WriteOnly);
  EXPECT_TRUE(WritePathStream(P, B));
  return B.data();
}

// Bytes is taken by value because QBuffer needs a modifiable array to point at, and the array must
// outlive the buffer.
bool Load(QByteArray Bytes, TPathData& P) {
  QBuffer B(&Bytes);
  B.open(QIODevice::ReadOnly);
  return ReadPathStream(B, P);
}

// Copies the four bytes instead of casting the pointer, so any offset works without an alignment
// requirement. The value is read in the machine's own byte order, as PutInt writes it.
int32_t IntAt(const QByteArray& B, int Offset) {
  int32_t V = 0;
  std::memcpy(&V, B.constData() + Offset, 4);
  return V;
}

// The non-const data() detaches the array from any copy sharing its bytes, so patching one array
// leaves the one it was copied from unchanged.
void PutInt(QByteArray& B, int Offset, int32_t V) { std::memcpy(B.data() + Offset, &V, 4); }

// A curved closed path with control points set on some vertices only.
TPathData CurvedPath() {
  TPathData P = MakePath({V(40, 30, {30, 40}, {50, 20}), V(90, 35), V(70, 80, {85, 85}, {55, 75}), V(35, 70)}, true, true);
  // Vertex 3 gets B2 alone, so the path mixes vertices with both control points, one and none.
  // This point is also the leftmost of all, which makes 28 the left edge of the control-point
  // bounds.
  P.Vertices[3].B2 = {28, 55};
  P.Vertices[3].B2Initialized = true;
  return P;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Geometry

TEST(PathData, BezierSamplesFollowTheStepRule) {
  // The start point is not emitted, only the end of each step, so consecutive segments can be
  // appended to one list without doubling their shared vertex. The output is added to the vector,
  // hence the clear between calls.
  std::vector<TPoint> S;
  SampleBezier({0, 0}, {10, 0}, {20, 0}, {30, 0}, S);  // legs 30 -> 3 steps
  EXPECT_EQ(S, (std::vector<TPoint>{{10, 0}, {20, 0}, {30, 0}}));
  S.clear();
  SampleBezier({5, 5}, {5, 5}, {5, 5}, {5, 5}, S);  // at least one step
  EXPECT_EQ(S, (std::vector<TPoint>{{5, 5}}));
  // The expected counts match one step per 8 pixels of total leg length, rounded down but at least
  // 1: legs of 7 give 1, 30 give 3, and 16 + 0 + 16 = 32 give 4.
  EXPECT_EQ(BezierSteps(TPoint{0, 0}, TPoint{0, 0}, TPoint{0, 0}, TPoint{0, 7}), 1);
  EXPECT_EQ(BezierSteps(TPoint{0, 0}, TPoint{0, 16}, TPoint{0, 16}, TPoint{0, 32}), 4);
  TFloatPointArray F;
  SampleBezierF({0, 0}, {10, 0}, {20, 0}, {30, 0}, F);
  ASSERT_EQ(F.size(), 3u);
  EXPECT_DOUBLE_EQ(F[0].X, 10);
  EXPECT_DOUBLE_EQ(F[2].X, 30);
}

// With two vertices the Closed flag has no effect on neighbours, since closing would only retrace
// the same segment. An index past the end, such as 3 in a three-vertex path, also gives -1.
TEST(PathData, NeighboursCloseOnlyAPathOfThreeOrMore) {
  TPathData P = MakePath({V(0, 0), V(10, 0)}, false, true);
  EXPECT_EQ(P.NextVertex(1), -1);
  EXPECT_EQ(P.PrevVertex(0), -1);
  P.Vertices.push_back(V(5, 9));
  EXPECT_EQ(P.NextVertex(2), 0);
  EXPECT_EQ(P.PrevVertex(0), 2);
  EXPECT_EQ(P.NextVertex(3), -1);
  P.Closed = false;
  EXPECT_EQ(P.NextVertex(2), -1);
  EXPECT_EQ(P.NextVertex(0), 1);
}

// An unset control point lies a third of the way to the neighbour on its side: from (0, 0) towards
// (30, 0), B2 is (10, 0), and from the other end B1 is (20, 0). Without a neighbour it falls back
// to the vertex itself.
TEST(PathData, EffectiveControlPointsDefaultToAThirdAndFollowThePendingTransformation) {
  TPathData P = MakePath({V(0, 0), V(30, 0), V(30, 30)}, true, false);
  P.Vertices[2].B1 = {40, 20};
  P.Vertices[2].B1Initialized = true;
  EXPECT_EQ(P.EffectiveB2(0), (TPoint{10, 0}));
  EXPECT_EQ(P.EffectiveB1(0), (TPoint{0, 0}));  // no previous vertex
  EXPECT_EQ(P.EffectiveB1(1), (TPoint{20, 0}));
  EXPECT_EQ(P.EffectiveB2(2), (TPoint{30, 30}));
  EXPECT_EQ(P.EffectiveB1(2), (TPoint{40, 20}));

  TAffineTransformation T;
  T.TranslateF(3, 4);
  P.SetTransformation(&T);
  EXPECT_EQ(P.Point(1), (TPoint{33, 4}));
  EXPECT_EQ(P.EffectiveB1(2), (TPoint{43, 24}));
  EXPECT_EQ(P.EffectiveB2(0), (TPoint{13, 4}));
  // The transformed points run from (3, 4) to (33, 34), so the exclusive right and bottom are 34
  // and 35.
  EXPECT_EQ(P.BmpBounds(0), (TRect{3, 4, 34, 35}));
  TPathData Copy = P;  // the copy has its own transformation
  P.SetTransformation(nullptr);
  EXPECT_EQ(P.Point(1), (TPoint{30, 0}));
  ASSERT_NE(Copy.Transformation(), nullptr);
  EXPECT_EQ(Copy.Point(1), (TPoint{33, 4}));

  // Writes the transformed positions into the vertices and drops the transformation. It returns
  // false when none is pending, so a second call cannot move the path twice.
  EXPECT_TRUE(Copy.ValidateTransformation());
  EXPECT_EQ(Copy.Transformation(), nullptr);
  EXPECT_EQ(VertexPoints(Copy), (std::vector<TPoint>{{3, 4}, {33, 4}, {33, 34}}));
  EXPECT_EQ(Copy.Vertices[2].B1, (TPoint{43, 24}));
  EXPECT_EQ(Copy.Vertices[0].B2, (TPoint{0, 0}));  // not set: stays as stored
  EXPECT_FALSE(Copy.ValidateTransformation());
}

// Flag 0 measures vertices only, 1 includes control points and 2 follows the curve itself. An
// empty path gives an all-zero rectangle.
TEST(PathData, BoundsOfVerticesControlPointsAndCurves) {
  EXPECT_EQ(TPathData().BmpBounds(2), (TRect{0, 0, 0, 0}));
  // Strictly decreasing x still gives the largest x + 1 as Right.
  const TPathData Falling = MakePath({V(30, 5), V(20, 7), V(10, 9)}, false, false);
  for (int Flag : {0, 1, 2}) EXPECT_EQ(Falling.BmpBounds(Flag), (TRect{10, 5, 31, 10})) << Flag;

  // One curved segment bulging above its vertices; its control points go further.
  const TPathData Arc = MakePath({V(0, 20, {0, 20}, {10, 0}), V(40, 20, {30, 0}, {40, 20})}, true, false);
  // At its middle the curve's y is (20 + 3*0 + 3*0 + 20) / 8 = 5, between the control points at 0
  // and the vertices at 20, so the three flags give three different tops.
  EXPECT_EQ(Arc.BmpBounds(0), (TRect{0, 20, 41, 21}));
  EXPECT_EQ(Arc.BmpBounds(1), (TRect{0, 0, 41, 21}));
  EXPECT_EQ(Arc.BmpBounds(2), (TRect{0, 5, 41, 21}));  // the curve's top is at y = 5
  TPathData Flat = Arc;
  // With BezierMode off the stored control points are ignored, so even flag 3 returns the plain
  // vertex bounds.
  Flat.BezierMode = false;
  EXPECT_EQ(Flat.BmpBounds(3), (TRect{0, 20, 41, 21}));
}

TEST(PathData, EllipseAndRoundRectangleShapes) {
  TPathData P;
  P.Vertices.push_back(V(1, 1));
  // The vertex added above must disappear: CreateBasicShape replaces the contents. The rectangle
  // is exclusive, so the ellipse touches x = 99 and y = 49, not 100 and 50.
  P.CreateBasicShape(TMyShape::ssEllipse, {0, 0, 100, 50});
  EXPECT_TRUE(P.BezierMode);
  EXPECT_TRUE(P.Closed);
  EXPECT_EQ(VertexPoints(P), (std::vector<TPoint>{{50, 0}, {99, 25}, {50, 49}, {0, 25}}));
  // B1 belongs to the segment arriving at a vertex and B2 to the one leaving it. Going clockwise
  // from the top, vertex 0 therefore has B1 on its left and B2 on its right.
  struct TCase {
    int I;
    TPoint B1, B2;
  } const Controls[] = {
      {0, {22, 0}, {77, 0}}, {1, {99, 11}, {99, 38}}, {2, {77, 49}, {22, 49}}, {3, {0, 38}, {0, 11}}};
  for (const TCase& C : Controls) {
    SCOPED_TRACE(C.I);
    const TPathVertexData& D = P.Vertices[size_t(C.I)];
    EXPECT_TRUE(D.B1Initialized && D.B2Initialized);
    EXPECT_EQ(D.B1, C.B1);
    EXPECT_EQ(D.B2, C.B2);
  }
  EXPECT_EQ(P.BmpBounds(2), (TRect{0, 0, 100, 50}));

  SetRoundRectDivisor(4);  // the program's start value
  // The radius is the shorter side over the divisor, 60 / 4 = 15. With the last column at 109, the
  // top side runs from 10 + 15 = 25 to 109 - 15 = 94.
  P.CreateBasicShape(TMyShape::ssRoundRect, {10, 20, 110, 80});  // r = 15, i = 7
  ASSERT_EQ(P.Count(), 8);
  EXPECT_EQ(VertexPoints(P), (std::vector<TPoint>{{25, 20}, {94, 20}, {109, 35}, {109, 64}, {94, 79}, {25, 79},
                                                   {10, 64}, {10, 35}}));
  // Even vertices end a corner and start a straight side, odd ones the reverse. Only the control
  // point on the corner's side is set; the other defaults to a third along the side, which keeps
  // that side straight.
  for (int I = 0; I < 8; ++I) {
    const TPathVertexData& D = P.Vertices[size_t(I)];
    EXPECT_EQ(D.B1Initialized, I % 2 == 0) << I;
    EXPECT_EQ(D.B2Initialized, I % 2 == 1) << I;
  }
  // Control points sit i = 7 pixels in from the square corner: 10 + 7 = 17 on the left, 109 - 7 =
  // 102 on the right, and 20 + 7 = 27 down the left side.
  EXPECT_EQ(P.Vertices[0].B1, (TPoint{17, 20}));
  EXPECT_EQ(P.Vertices[1].B2, (TPoint{102, 20}));
  EXPECT_EQ(P.Vertices[7].B2, (TPoint{10, 27}));
}

// ShapeToPoints supplies the reference, so a path shape and a selection shape of the same kind
// cannot drift apart. BezierMode starts true to show that a polygonal shape switches it off.
TEST(PathData, PolygonalShapesAreTheSelectionShapesPolygons) {
  for (TMyShape S : {TMyShape::ssRect, TMyShape::ssTriangle1, TMyShape::ssTriangle4, TMyShape::ssLosange}) {
    SCOPED_TRACE(int(S));
    const TRect R{5, 6, 45, 36};
    TPoint Expected[8];
    const int N = ShapeToPoints(S, R, Expected);
    TPathData P;
    P.BezierMode = true;
    P.CreateBasicShape(S, R);
    EXPECT_FALSE(P.BezierMode);
    EXPECT_TRUE(P.Closed);
    ASSERT_EQ(P.Count(), N);
    EXPECT_GE(N, 3);
    EXPECT_EQ(VertexPoints(P), std::vector<TPoint>(Expected, Expected + N));
  }
  TPathData P = MakePath({V(1, 1), V(2, 2)}, false, false);
  // A line is not a shape a path can take: the two old vertices are dropped and nothing replaces
  // them, yet Closed is still set.
  P.CreateBasicShape(TMyShape::ssLine, {0, 0, 10, 10});
  EXPECT_TRUE(P.Empty());
  EXPECT_TRUE(P.Closed);
}

// Flag 0 mirrors x as L + R1 - x, so 10 becomes 24 - 10 = 14; flag 1 does the same for y, and flag
// 4 does both. Flags 2 and 3 are the quarter turns: they swap the axes, so the turned path's top
// left is (20, 10) instead of (10, 20). For flag 2, (10, 20) becomes (42 - 20, 10) = (22, 10).
TEST(PathData, FlipsAndTurnsWithinTheBounds) {
  const TPathData Base = MakePath({V(10, 20), V(14, 20), V(14, 22)}, false, false);  // L 10, T 20, R1 14, B1 22
  struct TCase {
    int Flag;
    std::vector<TPoint> Expected;
  } const Cases[] = {
      {0, {{14, 20}, {10, 20}, {10, 22}}},
      {1, {{10, 22}, {14, 22}, {14, 20}}},
      {2, {{22, 10}, {22, 14}, {20, 14}}},
      {3, {{20, 14}, {20, 10}, {22, 10}}},
      {4, {{14, 22}, {10, 22}, {10, 20}}},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Flag);
    TPathData P = Base;
    EXPECT_TRUE(P.BasicTransform(C.Flag));
    EXPECT_EQ(VertexPoints(P), C.Expected);
  }
  TPathData P = Base;
  // An unknown flag and a path of one vertex are both refused with false, and the unknown flag
  // leaves the vertices as they were.
  EXPECT_FALSE(P.BasicTransform(5));
  EXPECT_EQ(P.Vertices, Base.Vertices);
  EXPECT_FALSE(MakePath({V(1, 1)}, false, false).BasicTransform(0));
}

TEST(PathData, EachFlipTwiceAndBothQuarterTurnsGiveThePathBack) {
  TPathData Shapes[3];
  Shapes[0] = CurvedPath();
  Shapes[1].CreateBasicShape(TMyShape::ssEllipse, {3, 7, 64, 40});
  Shapes[2] = MakePath({V(40, 30), V(90, 35), V(70, 80)}, false, true);
  for (const TPathData& Shape : Shapes) {
    for (auto Pair : {std::pair{0, 0}, std::pair{1, 1}, std::pair{4, 4}, std::pair{2, 3}, std::pair{3, 2}}) {
      SCOPED_TRACE(testing::Message() << Pair.first << " then " << Pair.second);
      TPathData P = Shape;
      P.BasicTransform(Pair.first);
      // Checks that the first step moved something. Without it, a BasicTransform that did nothing
      // would pass the round trip.
      EXPECT_NE(P.Vertices, Shape.Vertices);
      P.BasicTransform(Pair.second);
      EXPECT_EQ(P.Vertices, Shape.Vertices);
    }
  }
}

// A point is kept once it is 33 away from the last kept one in x or in y. After (104, 7) the line
// turns down, and (105, 40) qualifies through y alone. The final point (105, 47) is only 7 further
// on and is not added.
TEST(PathData, FromPolygonKeepsPointsSpacingApartOnOneAxis) {
  std::vector<TPoint> Line;
  for (int X = 0; X <= 100; ++X) Line.push_back({X + 5, 7});
  for (int Y = 1; Y <= 40; ++Y) Line.push_back({105, 7 + Y});
  TPathData P;
  P.BezierMode = true;
  P.FromPolygon(Line, 33);
  EXPECT_FALSE(P.BezierMode);
  EXPECT_TRUE(P.Closed);
  EXPECT_EQ(VertexPoints(P), (std::vector<TPoint>{{5, 7}, {38, 7}, {71, 7}, {104, 7}, {105, 40}}));

  P.FromPolygon({}, 33);  // nothing to take: the path stays
  EXPECT_EQ(P.Count(), 5);
}

// The tangent at a vertex follows the sum of the unit directions in and out, and each control
// point lies a third of its side's length along it. When symmetric, the shorter side sets both
// lengths. In the wrapped case the directions (-0.71, 0.71) and (1, 0) give a tangent of (0.38,
// 0.92); times 30 / 3 = 10 that is (4, 9), hence (4, 39) and (-4, 21).
TEST(PathData, DefaultControlPoints) {
  struct TCase {
    const char* Name;
    TPathData Path;
    int Vertex;
    bool Symmetric;
    double Grid;
    bool Set;
    TPoint B1, B2;
  } const Cases[] = {
      {"open end", MakePath({V(0, 0), V(30, 0), V(60, 9)}, true, false), 0, true, 0, false, {}, {}},
      {"straight through", MakePath({V(0, 0), V(30, 0), V(60, 0)}, true, false), 1, true, 0, true, {20, 0}, {40, 0}},
      {"right angle", MakePath({V(0, 30), V(30, 30), V(30, 0)}, true, false), 1, true, 0, true, {23, 37}, {37, 23}},
      {"right angle on a grid", MakePath({V(0, 30), V(30, 30), V(30, 0)}, true, false), 1, true, 10, true, {20, 30},
       {40, 30}},
      {"nearer side mirrored", MakePath({V(0, 0), V(10, 0), V(70, 0)}, true, false), 1, true, 0, true, {7, 0},
       {13, 0}},
      {"not symmetric", MakePath({V(0, 0), V(10, 0), V(70, 0)}, true, false), 1, false, 0, true, {7, 0}, {30, 0}},
      {"closed wraps round", MakePath({V(0, 30), V(30, 30), V(30, 0)}, true, true), 0, true, 0, true, {-4, 21},
       {4, 39}},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    TPathData P = C.Path;
    P.Vertices[size_t(C.Vertex)].B1Initialized = true;  // cleared for an end vertex
    P.SymetricBesierPoints = C.Symmetric;
    // With a grid of 10, B1 moves from (23, 37) to (20, 30), and B2 is its mirror about the vertex
    // (30, 30), which gives (40, 30).
    P.GridWidth = C.Grid;
    P.SetVertexControlPoints(C.Vertex, 0);
    const TPathVertexData& D = P.Vertices[size_t(C.Vertex)];
    EXPECT_EQ(D.B1Initialized, C.Set);
    EXPECT_EQ(D.B2Initialized, C.Set);
    // An end vertex of an open path has no tangent, so both flags are off and its stored
    // coordinates carry no meaning to compare.
    if (!C.Set) continue;
    EXPECT_EQ(D.B1, C.B1);
    EXPECT_EQ(D.B2, C.B2);
  }
}

TEST(PathData, MirroredControlPointsAndWholePathResets) {
  TPathData P = MakePath({V(0, 0), V(30, 30), V(60, 0)}, true, false);
  P.Vertices[1].B2 = {40, 35};
  P.Vertices[1].B2Initialized = true;
  // Mode 1 derives B1 from B2 and mode 2 does the opposite, by mirroring about the vertex: 2*30 -
  // 40 = 20 and 2*30 - 35 = 25.
  P.SetVertexControlPoints(1, 1);
  EXPECT_TRUE(P.Vertices[1].B1Initialized);
  EXPECT_EQ(P.Vertices[1].B1, (TPoint{20, 25}));
  P.Vertices[1].B1 = {22, 30};
  P.SetVertexControlPoints(1, 2);
  EXPECT_EQ(P.Vertices[1].B2, (TPoint{38, 30}));
  P.Vertices[0].B1Initialized = false;
  P.SetVertexControlPoints(0, 2);  // nothing to mirror
  EXPECT_FALSE(P.Vertices[0].B2Initialized);

  // The result tells whether anything changed, so a second reset returns false.
  EXPECT_TRUE(P.ResetControlPoints());
  for (const TPathVertexData& D : P.Vertices) EXPECT_FALSE(D.B1Initialized || D.B2Initialized);
  EXPECT_FALSE(P.ResetControlPoints());
  EXPECT_TRUE(P.DefaultControlPoints());
  EXPECT_FALSE(P.Vertices[0].B2Initialized);  // ends of an open path have none
  EXPECT_TRUE(P.Vertices[1].B1Initialized && P.Vertices[1].B2Initialized);
  TPathData One = MakePath({V(0, 0)}, true, false);
  EXPECT_FALSE(One.DefaultControlPoints());
  EXPECT_FALSE(One.ResetControlPoints());
}

TEST(PathData, TranslateAndScaleKeepThePathInTheImageWhenAsked) {
  TPathData P = MakePath({V(10, 10), V(20, 20)}, false, false);
  P.ImageWidth = P.ImageHeight = 100;
  // The shift is cut to what keeps the whole path inside: x can move only -10, and y only 99 - 20
  // = 79, so both vertices move by (-10, 79) and the shape is kept.
  EXPECT_TRUE(P.Translate(-50, 200, true));
  EXPECT_EQ(VertexPoints(P), (std::vector<TPoint>{{0, 89}, {10, 99}}));
  EXPECT_FALSE(P.Translate(-5, 0, true));  // already at the left border
  EXPECT_TRUE(P.Translate(-5, 0, false));
  P.ImageHeight = 0;  // not known: that axis is free
  EXPECT_TRUE(P.Translate(0, 500, true));
  // The unclamped move before this left x at -5. A clamped call also brings such a path back, even
  // with a zero shift on that axis.
  EXPECT_EQ(P.Vertices[0].PP, (TPoint{0, 589}));  // x comes back inside
  EXPECT_FALSE(TPathData().Translate(1, 1, false));

  P = MakePath({V(0, 0), V(20, 20)}, false, false);
  P.ImageWidth = P.ImageHeight = 100;
  EXPECT_TRUE(P.Scale(3, 3, true));
  EXPECT_EQ(P.Vertices[1].PP, (TPoint{60, 60}));
  // The path spans 61 pixels including both ends, so doubling would need 122. Falling back to
  // factor 1 changes nothing, and the call reports false.
  EXPECT_FALSE(P.Scale(2, 2, true));  // 122 > 100: the whole factor that fits is 1
  EXPECT_EQ(P.Vertices[1].PP, (TPoint{60, 60}));
  // A zero factor is refused, since it would collapse the path onto a line with no way back.
  EXPECT_FALSE(P.Scale(0, 2, false));
  P = MakePath({V(0, 0), V(150, 10)}, false, false);  // already wider than the image
  P.ImageWidth = P.ImageHeight = 100;
  EXPECT_FALSE(P.Scale(2, 1, true));
  EXPECT_EQ(P.Vertices[1].PP, (TPoint{150, 10}));
  EXPECT_TRUE(P.Scale(0.5, 2, false));
  EXPECT_EQ(P.Vertices[1].PP, (TPoint{75, 20}));
}

// Scaling compares distances between first and last pixel, not pixel counts: fitting 0..99 into a
// width of 50 uses 49 / 99, so the last x is 49. The height 49 then becomes 24, and (50 - 25) / 2
// = 12 is the top margin. An axis without extent gives no ratio, so the other one decides; if
// neither has any, the path is only centred.
TEST(PathData, AutoScaleAndPosFitsAndCentres) {
  struct TCase {
    const char* Name;
    std::vector<TPoint> Points;
    TRect Bounds;
    bool ReduceOnly;
    bool Changed;
    std::vector<TPoint> Expected;
  } const Cases[] = {
      {"smaller: centred, same size", {{0, 0}, {99, 49}}, {0, 0, 400, 300}, true, true, {{150, 125}, {249, 174}}},
      {"larger: reduced to fit", {{0, 0}, {99, 49}}, {0, 0, 50, 50}, true, true, {{0, 12}, {49, 36}}},
      {"enlarged when allowed", {{0, 0}, {99, 49}}, {0, 0, 199, 99}, false, true, {{0, 0}, {198, 98}}},
      {"bounds elsewhere", {{0, 0}, {9, 9}}, {100, 50, 200, 150}, true, true, {{145, 95}, {154, 104}}},
      {"path elsewhere", {{10, 10}, {19, 19}}, {100, 100, 200, 200}, true, true, {{145, 145}, {154, 154}}},
      {"one pixel wide", {{5, 0}, {5, 99}}, {0, 0, 50, 50}, true, true, {{24, 0}, {24, 49}}},
      {"one pixel in all", {{3, 3}, {3, 3}}, {0, 0, 11, 11}, false, true, {{5, 5}, {5, 5}}},
      {"bounds one pixel wide", {{0, 0}, {9, 9}}, {0, 0, 1, 50}, true, false, {{0, 0}, {9, 9}}},
      {"already in place", {{0, 0}, {9, 9}}, {0, 0, 10, 10}, true, false, {{0, 0}, {9, 9}}},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    TPathData P;
    for (const TPoint& Q : C.Points) P.Vertices.push_back(V(Q.X, Q.Y));
    EXPECT_EQ(P.AutoScaleAndPos(C.Bounds, C.ReduceOnly), C.Changed);
    EXPECT_EQ(VertexPoints(P), C.Expected);
  }
  // One vertex is refused, although two vertices at the same place are accepted and centred.
  TPathData One = MakePath({V(500, 500)}, false, false);
  EXPECT_FALSE(One.AutoScaleAndPos({0, 0, 10, 10}, true));
}

// The curve list is the first vertex followed by B2, B1 and the next vertex for each segment: 1 +
// 3*2 = 7 points open and 1 + 3*3 = 10 closed. Closing repeats the first vertex at the end. D is
// reused between calls to show that old points are replaced.
TEST(PathData, ListOfPoints) {
  TPathPointsData D;
  TPathData().CreateListOfPoints(D);
  EXPECT_EQ(D.Count, 0);
  EXPECT_TRUE(D.Points.empty());

  TPathData P = MakePath({V(0, 0), V(30, 0), V(30, 30)}, true, false);
  P.CreateListOfPoints(D);
  EXPECT_TRUE(D.BezierMode);
  ASSERT_EQ(D.Count, 7);
  ASSERT_EQ(D.Points.size(), 7u);
  const TFloatPointArray Open = {{0, 0}, {10, 0}, {20, 0}, {30, 0}, {30, 10}, {30, 20}, {30, 30}};
  EXPECT_EQ(D.Points, Open);
  P.Closed = true;
  P.CreateListOfPoints(D);
  ASSERT_EQ(D.Count, 10);
  EXPECT_EQ(D.Points.back(), (TFloatPoint{0, 0}));
  EXPECT_EQ(D.Points[7], (TFloatPoint{20, 20}));  // B2 of the last vertex, towards the first
  P.BezierMode = false;
  P.CreateListOfPoints(D);
  EXPECT_EQ(D.Points, (TFloatPointArray{{0, 0}, {30, 0}, {30, 30}, {0, 0}}));
  EXPECT_EQ(D.Count, 4);
}

// ---------------------------------------------------------------------------------------
// Rendering

TEST(PathData, TraceWithACallbackWalksEachLineThenPlotsTheLastVertex) {
  TBitmap Bitmap(10, 10, TPixelFormat::pf24bit);
  for (bool Bezier : {false, true}) {
    SCOPED_TRACE(Bezier);
    TPathData P = MakePath({V(0, 0), V(9, 0)}, Bezier, false);
    P.ImageWidth = P.ImageHeight = 10;
    std::vector<TPoint> Calls;
    TracePath(&Bitmap, {0, 0, 10, 10}, P, clBlack, 100, 1, [&](int X, int Y) { Calls.push_back({X, Y}); },
              NoClipRect);
    std::vector<TPoint> Expected;
    for (int X = 0; X <= 9; ++X) Expected.push_back({X, 0});
    EXPECT_EQ(Calls, Expected);
  }
}

TEST(PathData, TraceScalesJoinsBordersAndClosesWithoutAnEndPlot) {
  TBitmap Bitmap(20, 20, TPixelFormat::pf24bit);
  auto Trace = [&](const TPathData& P, const TRect& Dest) {
    std::vector<TPoint> Calls;
    TracePath(&Bitmap, Dest, P, clBlack, 100, 1, [&](int X, int Y) { Calls.push_back({X, Y}); }, NoClipRect);
    return Calls;
  };
  TPathData P = MakePath({V(0, 0), V(9, 0)}, false, false);
  P.ImageWidth = P.ImageHeight = 10;
  // The path's coordinates are scaled by destination size over image size, so 9 becomes 18 and the
  // walk covers 0 to 18, which is 19 calls.
  std::vector<TPoint> Calls = Trace(P, {0, 0, 20, 20});  // twice the size
  ASSERT_EQ(Calls.size(), 19u);
  EXPECT_EQ(Calls.back(), (TPoint{18, 0}));

  P = MakePath({V(2, 5), V(6, 5)}, false, false);
  P.ImageWidth = P.ImageHeight = 10;
  // The joins come after the path itself: first from the border up to the first vertex, then from
  // the last vertex to the opposite border. The last vertex is therefore visited a second time.
  // Value 1 joins left and right, 2 top and bottom.
  P.JoinBorder = 1;
  EXPECT_EQ(Trace(P, {0, 0, 10, 10}),
            (std::vector<TPoint>{{2, 5}, {3, 5}, {4, 5}, {5, 5}, {6, 5}, {0, 5}, {1, 5}, {6, 5}, {7, 5}, {8, 5}, {9, 5}}));
  P.JoinBorder = 2;
  P.Vertices = {V(5, 2), V(5, 6)};
  EXPECT_EQ(Trace(P, {0, 0, 10, 10}),
            (std::vector<TPoint>{{5, 2}, {5, 3}, {5, 4}, {5, 5}, {5, 6}, {5, 0}, {5, 1}, {5, 6}, {5, 7}, {5, 8}, {5, 9}}));

  P = MakePath({V(0, 0), V(4, 0), V(4, 4)}, false, true);
  P.ImageWidth = P.ImageHeight = 10;
  P.JoinBorder = 1;  // no joins for a closed path
  Calls = Trace(P, {0, 0, 10, 10});
  EXPECT_EQ(Calls.size(), 12u);  // 4 + 4 + 4, no end plot
  // The closing line from (4, 4) to (0, 0) leaves out its end pixel, which was already plotted as
  // the path's start.
  EXPECT_EQ(Calls.back(), (TPoint{1, 1}));

  // With no image size there is no scale to compute; the destination then gives only the offset,
  // so the first vertex lands on its top left.
  P.ImageWidth = P.ImageHeight = 0;  // an unknown image: traced at the path's own size
  EXPECT_EQ(Trace(P, {3, 3, 4, 4}).front(), (TPoint{3, 3}));
  EXPECT_TRUE(Trace(MakePath({V(0, 0)}, false, false), {0, 0, 10, 10}).empty());
}

// A larger MinStep skips samples too close to the last drawn one. The end vertex must still be
// reached exactly, or a gap would open before the next segment.
TEST(PathData, TraceWithMinStepDrawsToFewerSamplesButEndsOnTheVertex) {
  TBitmap Bitmap(200, 200, TPixelFormat::pf24bit);
  TPathData P = MakePath({V(0, 100, {0, 100}, {0, 0}), V(190, 100, {190, 0}, {190, 100})}, true, false);
  P.ImageWidth = P.ImageHeight = 200;
  auto Trace = [&](int MinStep) {
    std::vector<TPoint> Calls;
    TracePath(&Bitmap, {0, 0, 200, 200}, P, clBlack, 100, MinStep, [&](int X, int Y) { Calls.push_back({X, Y}); },
              NoClipRect);
    return Calls;
  };
  const std::vector<TPoint> Fine = Trace(1), Coarse = Trace(30);
  EXPECT_EQ(Fine.back(), (TPoint{190, 100}));
  EXPECT_EQ(Coarse.back(), (TPoint{190, 100}));
  EXPECT_NE(Fine, Coarse);
  // The coarse trace walks straight lines between fewer points: its highest point is
  // no higher than the curve's.
  auto Top = [](const std::vector<TPoint>& C) {
    int T = 1000;
    for (const TPoint& Q : C) T = std::min(T, Q.Y);
    return T;
  };
  EXPECT_GE(Top(Coarse), Top(Fine));
}

TEST(PathData, TraceWithoutACallbackDrawsInsideTheClip) {
  auto Bitmap = gwtest::SolidBitmap(12, 6, clWhite);
  TPathData P = MakePath({V(1, 2), V(10, 2)}, false, false);
  P.ImageWidth = 12;
  P.ImageHeight = 6;
  TracePath(Bitmap.get(), {0, 0, 12, 6}, P, clBlack, 100, 1, nullptr, {0, 0, 6, 6});
  for (int X = 0; X < 12; ++X) {
    // The clip's right edge of 6 is excluded, so of the path's pixels 1 to 10 only 1 to 5 may
    // change.
    const bool Drawn = X >= 1 && X < 6;
    EXPECT_EQ(gwtest::PixelAt(*Bitmap, X, 2) != clWhite, Drawn) << X;
    EXPECT_EQ(gwtest::PixelAt(*Bitmap, X, 0), clWhite) << X;
  }
  TracePath(Bitmap.get(), {0, 0, 12, 6}, P, clBlack, 100, 1, nullptr, NoClipRect);
  EXPECT_EQ(gwtest::PixelAt(*Bitmap, 10, 2), clBlack);  // the last vertex's own pixel
}

TEST(PathData, FilledPolygonLandsAtItsCurveBoundsTopLeft) {
  auto Bitmap = gwtest::SolidBitmap(40, 40, clWhite);
  const TPathData Square = MakePath({V(100, 100), V(119, 100), V(119, 119), V(100, 119)}, false, true);
  // The path's own position of (100, 100) is dropped and its top left goes to (5, 10), so the
  // 20-pixel square covers x 5 to 24 and y 10 to 29. The empty rectangle at the end means no
  // clipping, not clipping everything away.
  DrawPathInBitmap(Square, Bitmap.get(), 5, 10, clNone, 0, clBlack, false, 100, TRect{});
  EXPECT_EQ(gwtest::PixelAt(*Bitmap, 10, 15), clBlack);
  EXPECT_EQ(gwtest::PixelAt(*Bitmap, 22, 27), clBlack);
  EXPECT_EQ(gwtest::PixelAt(*Bitmap, 3, 15), clWhite);
  EXPECT_EQ(gwtest::PixelAt(*Bitmap, 10, 8), clWhite);
  EXPECT_EQ(gwtest::PixelAt(*Bitmap, 30, 35), clWhite);

  // A thick red edge and no fill: the inside stays white, the border turns red.
  auto Edged = gwtest::SolidBitmap(40, 40, clWhite);
  // clNone turns off the fill here, as it turned off the edge above.
  DrawPathInBitmap(Square, Edged.get(), 10, 10, clRed, 4, clNone, false, 100, TRect{});
  EXPECT_EQ(gwtest::PixelAt(*Edged, 20, 20), clWhite);
  EXPECT_EQ(gwtest::PixelAt(*Edged, 20, 10), clRed);
  EXPECT_EQ(gwtest::PixelAt(*Edged, 10, 20), clRed);

  // The clip holds; a single vertex draws nothing.
  auto Clipped = gwtest::SolidBitmap(40, 40, clWhite);
  DrawPathInBitmap(Square, Clipped.get(), 5, 10, clNone, 0, clBlack, false, 100, {0, 0, 15, 40});
  EXPECT_EQ(gwtest::PixelAt(*Clipped, 10, 15), clBlack);
  EXPECT_EQ(gwtest::PixelAt(*Clipped, 20, 15), clWhite);
  auto Untouched = gwtest::SolidBitmap(40, 40, clWhite);
  DrawPathInBitmap(MakePath({V(1, 1)}, false, true), Untouched.get(), 0, 0, clBlack, 1, clBlack, false, 100, {});
  EXPECT_TRUE(gwtest::SameBitmaps(*gwtest::SolidBitmap(40, 40, clWhite), *Untouched));
}

// ---------------------------------------------------------------------------------------
// The path file

TEST(PathFile, SizesHeaderAndRecordsRelativeToTheBounds) {
  const TPathData Curved = CurvedPath();
  const QByteArray B = Saved(Curved);
  // The header takes 60 bytes: 16 of signature, 32 zeros, then the curve flag, the closed flag and
  // the vertex count. Each curved vertex takes 32 bytes, being x, y, then x, y and a set flag for
  // B1 and again for B2. A polyline vertex needs only 8.
  ASSERT_EQ(B.size(), 60 + 32 * 4);
  EXPECT_EQ(B.left(16), QByteArray("Glimmerwork Path"));
  EXPECT_EQ(B.mid(16, 32), QByteArray(32, '\0'));
  EXPECT_EQ(IntAt(B, 48), 1);
  EXPECT_EQ(IntAt(B, 52), 1);
  EXPECT_EQ(IntAt(B, 56), 4);
  const TRect R = Curved.BmpBounds(1);
  // The origin comes from control points, not vertices: 28 is vertex 3's B2 and 20 is vertex 0's.
  // Subtracting it keeps every written coordinate at zero or above.
  EXPECT_EQ(R.TopLeft(), (TPoint{28, 20}));
  // Vertex 1: its point, then its default B1 and B2 (flags 0).
  const int V1 = 60 + 32;
  EXPECT_EQ(IntAt(B, V1), 90 - 28);
  EXPECT_EQ(IntAt(B, V1 + 4), 35 - 20);
  const TPoint B1 = Curved.EffectiveB1(1);
  EXPECT_EQ(IntAt(B, V1 + 8), B1.X - 28);
  EXPECT_EQ(IntAt(B, V1 + 12), B1.Y - 20);
  EXPECT_EQ(IntAt(B, V1 + 16), 0);
  EXPECT_EQ(IntAt(B, V1 + 28), 0);
  EXPECT_EQ(IntAt(B, 60 + 16), 1);  // vertex 0's B1 is set

  TPathData Poly = MakePath({V(5, 9), V(7, 3), V(1, 4)}, false, false);
  const QByteArray P = Saved(Poly);
  ASSERT_EQ(P.size(), 60 + 8 * 3);
  EXPECT_EQ(IntAt(P, 48), 0);
  EXPECT_EQ(IntAt(P, 52), 0);
  // The polyline's smallest x and y are 1 and 3, from different vertices, so the first vertex (5,
  // 9) is written as (4, 6).
  EXPECT_EQ(IntAt(P, 60), 4);
  EXPECT_EQ(IntAt(P, 64), 6);

  // Written as it shows: through the pending transformation.
  TAffineTransformation T;
  T.Scale(2, 2);
  Poly.SetTransformation(&T);
  const QByteArray Scaled = Saved(Poly);
  EXPECT_EQ(IntAt(Scaled, 60), 8);
  EXPECT_EQ(IntAt(Scaled, 64), 12);
  EXPECT_EQ(Saved(TPathData()).size(), 60);
}

// Unset control points are written with their default positions. Saving again gives equal bytes
// because a whole-pixel move shifts those defaults by the same amount.
TEST(PathFile, RoundTripIsByteForByte) {
  TPathData Ellipse;
  Ellipse.CreateBasicShape(TMyShape::ssEllipse, {17, 9, 80, 61});
  for (const TPathData& Original : {CurvedPath(), Ellipse, MakePath({V(5, 9), V(7, 3), V(1, 4)}, false, true),
                                    MakePath({}, true, false)}) {
    const QByteArray First = Saved(Original);
    TPathData Loaded;
    Loaded.ImageWidth = 321;
    ASSERT_TRUE(Load(First, Loaded));
    EXPECT_EQ(Loaded.BezierMode, Original.BezierMode);
    EXPECT_EQ(Loaded.Closed, Original.Closed);
    EXPECT_EQ(Loaded.Count(), Original.Count());
    EXPECT_EQ(Loaded.ImageWidth, 321);  // the other fields stay
    EXPECT_EQ(Saved(Loaded), First);
    // The same shape, moved so that its bounds start at the origin.
    const TPoint O = Original.BmpBounds(1).TopLeft();
    for (int I = 0; I < Original.Count(); ++I) {
      EXPECT_EQ(Loaded.Point(I), (TPoint{Original.Point(I).X - O.X, Original.Point(I).Y - O.Y}));
      EXPECT_EQ(Loaded.EffectiveB2(I), (TPoint{Original.EffectiveB2(I).X - O.X, Original.EffectiveB2(I).Y - O.Y}));
    }
  }
}

TEST(PathFile, DamagedFilesAreRefusedAndLeaveThePathEmpty) {
  const QByteArray Good = Saved(CurvedPath());
  const QByteArray GoodPoly = Saved(MakePath({V(5, 9), V(7, 3), V(1, 4)}, false, false));
  auto With = [](QByteArray B, int Offset, int32_t Value) {
    PutInt(B, Offset, Value);
    return B;
  };
  QByteArray WrongMagic = Good;
  WrongMagic[0] = 'g';
  // In a polyline, 60 + 4 is vertex 0's y and 60 + 8 is vertex 1's x. In a curved file, 60 + 8 is
  // vertex 0's B1 x, 60 + 16 its flag, and 60 + 32 + 20 is vertex 1's B2 x. That last point is
  // unset, so the coordinate limit applies even to control points that are not in use.
  struct TCase {
    const char* Name;
    QByteArray Bytes;
  } const Cases[] = {
      {"empty", QByteArray()},
      {"wrong magic", WrongMagic},
      {"truncated header", Good.left(40)},
      {"header only", Good.left(60)},
      {"truncated vertices", Good.left(Good.size() - 4)},
      {"polyline count beyond its bytes", With(GoodPoly, 56, 4)},
      {"absurd count", With(Good, 56, 0x7FFFFFFF)},
      {"count past the limit", With(Good, 56, PathFileMaxVertices + 1)},
      {"negative count", With(Good, 56, -3)},
      {"huge x", With(GoodPoly, 60 + 8, 2000000000)},
      {"huge negative y", With(GoodPoly, 60 + 4, -PathFileMaxCoordinate - 1)},
      {"huge control point", With(Good, 60 + 32 + 20, 1 << 30)},
      {"span beyond the largest side", With(With(GoodPoly, 60, -600000), 60 + 8, 600000)},
      {"set control point far away", With(With(Good, 60 + 8, -PathFileMaxCoordinate), 60 + 16, 1)},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    // Starts from a filled path, so an empty result proves that a failed load clears it instead of
    // keeping old or half-read vertices.
    TPathData P = CurvedPath();
    EXPECT_FALSE(Load(C.Bytes, P));
    EXPECT_TRUE(P.Empty());
  }
  TPathData P;
  EXPECT_TRUE(Load(With(GoodPoly, 60 + 8, PathFileMaxCoordinate), P));  // the largest side itself is fine
  // The same bytes with the flag on are refused in the table above: the span check counts only
  // control points that are set.
  EXPECT_TRUE(Load(With(With(Good, 60 + 8, -PathFileMaxCoordinate), 60 + 16, 0), P));  // an unset one is ignored
  EXPECT_TRUE(Load(With(Good, 56, 0).left(60), P));  // an empty path
  EXPECT_TRUE(P.Empty());
}

TEST(PathFile, SaveReplacesTheFileOnlyWhenComplete) {
  QTemporaryDir Dir;
  ASSERT_TRUE(Dir.isValid());
  const TPathData Path = CurvedPath();
  const QString Name = Dir.filePath(QStringLiteral("curve.gwv"));
  QString Error;
  ASSERT_TRUE(SavePathFile(Path, Name, &Error)) << Error.toStdString();
  EXPECT_EQ(gwtest::FileBytes(Name), Saved(Path));

  const QString Missing = Dir.filePath(QStringLiteral("no/such/folder/x.gwv"));
  EXPECT_FALSE(SavePathFile(Path, Missing, &Error));
  EXPECT_FALSE(Error.isEmpty());
  EXPECT_FALSE(QFile::exists(Missing));

  const QByteArray Old = gwtest::FileBytes(Name);
  const TPathData Other = MakePath({V(1, 1), V(50, 50)}, false, false);
  for (gwtest::TFileFault Fault : gwtest::AllFileFaults) {
    // Some faults do not make a save fail, so they are left out of the failure checks.
    if (!gwtest::FileFaultFails(Fault)) continue;
    SCOPED_TRACE(gwtest::FileFaultName(Fault));
    {
      // The inner scope destroys the fault object before the file and folder are read back below.
      gwtest::TFileFaults Faults(Fault, 20);
      Error.clear();
      EXPECT_FALSE(SavePathFile(Other, Name, &Error));
    }
    // The system's reason, given once.
    EXPECT_EQ(Error.count(QString::fromLocal8Bit(std::strerror(gwtest::FileFaultErrno(Fault)))), 1) << Error.toStdString();
    EXPECT_EQ(gwtest::FileBytes(Name), Old);
    // The folder must list just the old file, so a failed save leaves no partial file next to it.
    EXPECT_EQ(QDir(Dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("curve.gwv")});
  }
  ASSERT_TRUE(SavePathFile(Other, Name));
  EXPECT_EQ(gwtest::FileBytes(Name), Saved(Other));
}

// ---------------------------------------------------------------------------------------
// The memorised path

TEST(MemPath, OfferedAndRestoredOnlyForAnImageOfTheSameSize) {
  // Clears any path an earlier test memorised. The size 0 x 0 would match a path without an image,
  // so the false result shows that a path must really be present.
  ResetProgramState();
  EXPECT_FALSE(MemPathAvailable(0, 0));
  TPathData Empty;
  Empty.Closed = true;
  EXPECT_FALSE(RestoreMemPath(Empty));
  EXPECT_TRUE(Empty.Closed);  // nothing memorised: untouched

  TPathData P = CurvedPath();
  P.ImageWidth = 200;
  P.ImageHeight = 100;
  TAffineTransformation T;
  T.TranslateF(10, 0);
  P.SetTransformation(&T);
  MemorizePath(P);
  // Clearing the source after memorising shows that the stored path is a separate copy.
  P.Clear();
  EXPECT_TRUE(MemPathAvailable(200, 100));
  EXPECT_FALSE(MemPathAvailable(200, 101));

  TPathData Same;
  Same.ImageWidth = 200;
  Same.ImageHeight = 100;
  Same.Vertices.push_back(V(1, 1));
  ASSERT_TRUE(RestoreMemPath(Same));
  EXPECT_TRUE(Same.BezierMode);
  EXPECT_TRUE(Same.Closed);
  ASSERT_EQ(Same.Count(), 4);
  // The stored x of 40 plus the pending shift of 10 gives 50; B1 moves along with it, from 30 to
  // 40.
  EXPECT_EQ(Same.Vertices[0].PP, (TPoint{50, 30}));  // as it showed, moved by the transformation
  EXPECT_EQ(Same.Vertices[0].B1, (TPoint{40, 40}));

  TPathData Other;
  Other.ImageWidth = 300;
  Other.ImageHeight = 100;
  Other.Vertices.push_back(V(1, 1));
  // On a size mismatch the target loses its own vertices as well, so callers must not expect the
  // path to survive a false result here, unlike the case where nothing is memorised.
  EXPECT_FALSE(RestoreMemPath(Other));
  EXPECT_TRUE(Other.Empty());
  EXPECT_TRUE(Other.BezierMode);  // the memorised mode still comes

  FreeMemPath();
  EXPECT_FALSE(MemPathAvailable(200, 100));
  MemorizePath(Same);
  EXPECT_TRUE(MemPathAvailable(200, 100));
  // Resetting the program state forgets the memorised path just as FreeMemPath does.
  ResetProgramState();
  EXPECT_FALSE(MemPathAvailable(200, 100));
  MemorizePath(TPathData());
  EXPECT_FALSE(MemPathAvailable(0, 0));  // no vertex, nothing offered
}
