/*
 * Checks the affine and projective mappings between a source rectangle and target points, in both
 * directions. A test gives the mapping its source rectangle, then applies steps or sets four
 * corners, and calls Prepare before it relies on Reverse, because later changes make IsValid false
 * again. Affine matrices multiply row vectors, so the translation sits in the third row. A mapping
 * that flattens the plane counts as singular, and Reverse then answers NoSourcePoint for both
 * coordinates.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "pixel/TransformData.h"

namespace {

// The ten pixels of a side have coordinates 0 to 9, so the grid's centre is 4.5 and not 5; the
// turns below that must keep the grid in place use that centre.
TAffineTransformation Affine10() {
  TAffineTransformation T;
  T.SetSrcRect({0, 0, 10, 10});
  return T;
}

TEST(TransformData, FreshAffineIsIdentity) {
  auto T = Affine10();
  double X, Y;
  T.Transform(3, 4, X, Y);
  EXPECT_EQ(X, 3);
  EXPECT_EQ(Y, 4);
  EXPECT_EQ(T.GetBounds(), (TRect{0, 0, 10, 10}));
  EXPECT_TRUE(T.ScaleOnly());
  EXPECT_TRUE(T.TanslateOnly());
  // Transform and GetBounds have already answered above without Prepare; validity only tells
  // whether Prepare has run since the last change.
  EXPECT_FALSE(T.IsValid());
  T.Prepare();
  EXPECT_TRUE(T.IsValid());
  EXPECT_FALSE(T.IsSingular());
}

TEST(TransformData, TranslateAndGoToOrigin) {
  auto T = Affine10();
  T.Translate(5, 7);
  EXPECT_EQ(T.GetBounds(), (TRect{5, 7, 15, 17}));
  EXPECT_TRUE(T.TanslateOnly());
  // Shifts by whatever brings the top left of the bounds to zero, here by -5 and -7.
  T.GoToOrigin();
  EXPECT_EQ(T.GetBounds(), (TRect{0, 0, 10, 10}));
}

// Build runs on a fresh 10 x 10 mapping, and the other fields are what that mapping must then
// report.
struct ShapeCase {
  std::string Name;
  std::function<void(TAffineTransformation&)> Build;
  TRect Bounds;
  bool ScaleOnly, TranslateOnly;
};

class AffineShapes : public ::testing::TestWithParam<ShapeCase> {};
TEST_P(AffineShapes, BoundsAndFastPaths) {
  const auto& C = GetParam();
  auto T = Affine10();
  C.Build(T);
  EXPECT_EQ(T.GetBounds(), C.Bounds);
  EXPECT_EQ(T.ScaleOnly(), C.ScaleOnly);
  EXPECT_EQ(T.TanslateOnly(), C.TranslateOnly);
}
// Bounds map the outermost pixels 0 and 9 and then add one on the right and bottom: Scale2 takes 9
// to 18, so the edge is 19. ScaleThenMove takes x = 9 to 9 * 0.5 + 2 = 6.5, which goes up to 7 and
// gives 8, and y = 9 to 9 * 3 - 1 = 26, which gives 27. Mirror expects true from TanslateOnly as
// well, so that answer does not rule out a reflection.
INSTANTIATE_TEST_SUITE_P(
    TransformData, AffineShapes,
    ::testing::Values(
        ShapeCase{"Scale2", [](auto& T) { T.Scale(2, 2); }, {0, 0, 19, 19}, true, false},
        ShapeCase{"Mirror", [](auto& T) { T.Scale(-1, 1); }, {-9, 0, 1, 10}, true, true},
        ShapeCase{"QuarterTurn", [](auto& T) { T.Rotate(4.5, 4.5, 90); }, {0, 0, 10, 10}, false, false},
        ShapeCase{"SkewX", [](auto& T) { T.Skew(1, 0); }, {0, 0, 19, 10}, false, false},
        ShapeCase{"ScaleThenMove", [](auto& T) { T.Scale(0.5, 3); T.Translate(2, -1); },
                  {2, -1, 8, 27}, true, false}),
    [](const auto& I) { return I.param.Name; });

TEST(TransformData, ScaleBoundsR) {
  auto T = Affine10();
  T.Scale(2, 2);
  // The real-valued bounds stop at the mapped pixel itself, 9 * 2 = 18, without the extra one that
  // makes GetBounds answer 19.
  EXPECT_EQ(T.GetBoundsR(), (TFloatRect{0, 0, 18, 18}));
}

TEST(TransformData, RotationTurnsCounterClockwiseOnScreen) {
  auto T = Affine10();
  T.Rotate(0, 0, 90);
  double X, Y;
  // y grows downward, so a point to the right of the centre that arrives at y = -1 has moved up.
  T.Transform(1, 0, X, Y);
  EXPECT_NEAR(X, 0, 1e-12);
  EXPECT_NEAR(Y, -1, 1e-12);
  // About the centre of the grid a quarter turn keeps the grid in place.
  auto C = Affine10();
  // From the centre, (9, 0) lies at (4.5, -4.5) and turns to (-4.5, -4.5), which is pixel (0, 0).
  // A turn about (5, 5) would move the grid one row down.
  C.Rotate(4.5, 4.5, 90);
  C.Transform(9, 0, X, Y);
  EXPECT_NEAR(X, 0, 1e-12);
  EXPECT_NEAR(Y, 0, 1e-12);
}

TEST(TransformData, StepsApplyInCallOrder) {
  // Scale then translate moves by the plain amount; translate then scale scales it too.
  auto A = Affine10();
  A.Scale(2, 2);
  A.TranslateF(3, 0);
  auto B = Affine10();
  B.TranslateF(3, 0);
  B.Scale(2, 2);
  double X, Y;
  // A gives 1 * 2 + 3 = 5, while B gives (1 + 3) * 2 = 8.
  A.Transform(1, 1, X, Y);
  EXPECT_EQ(X, 5);
  B.Transform(1, 1, X, Y);
  EXPECT_EQ(X, 8);
  EXPECT_EQ(Y, 2);
}

struct RoundTripCase {
  std::string Name;
  std::function<void(TAffineTransformation&)> Build;
};
class AffineRoundTrip : public ::testing::TestWithParam<RoundTripCase> {};
TEST_P(AffineRoundTrip, ReverseUndoesTheMatrix) {
  auto T = Affine10();
  GetParam().Build(T);
  T.Prepare();
  ASSERT_FALSE(T.IsSingular());
  for (int DY = -20; DY <= 20; DY += 7)
    for (int DX = -20; DX <= 20; DX += 5) {
      double SX, SY;
      T.Reverse(DX, DY, SX, SY);
      // The forward mapping is written out from the matrix, so the check does not lean on
      // Transform. The third column can be left out because an affine matrix keeps it at 0, 0, 1.
      const auto& M = T.Matrix;
      const double X = SX * M[0][0] + SY * M[1][0] + M[2][0];
      const double Y = SX * M[0][1] + SY * M[1][1] + M[2][1];
      // Comparing in target space lets one tolerance serve every case: in ThinButRegular the
      // target y of -20 comes from a source y of -20,000,000, where rounding errors are far
      // larger.
      ASSERT_NEAR(X, DX, 1e-6) << DX << "," << DY;
      ASSERT_NEAR(Y, DY, 1e-6) << DX << "," << DY;
    }
}
INSTANTIATE_TEST_SUITE_P(
    TransformData, AffineRoundTrip,
    ::testing::Values(RoundTripCase{"Identity", [](auto&) {}},
                      RoundTripCase{"Rotate33", [](auto& T) { T.Rotate(4.5, 4.5, 33); }},
                      RoundTripCase{"SkewAndScale", [](auto& T) { T.Skew(0.3, -0.2); T.Scale(1.5, 0.7); }},
                      RoundTripCase{"Everything", [](auto& T) {
                        T.Rotate(2, 3, -71); T.Scale(-2, 0.5); T.Skew(0.1, 0.4); T.TranslateF(11.5, -4);
                      }},
                      // det = 1e-8: below the old absolute threshold, still a genuine reduction.
                      RoundTripCase{"StrongReduction", [](auto& T) { T.Scale(0.0001, 0.0001); }},
                      RoundTripCase{"ThinButRegular", [](auto& T) { T.Scale(1, 0.000001); }}),
    [](const auto& I) { return I.param.Name; });

TEST(TransformData, StrongReductionKeepsItsInverse) {
  auto T = Affine10();
  // The determinant is only 0.001 * 0.001 = 1e-6, yet each axis still has an inverse factor of
  // 1000, so this must not count as singular.
  T.Scale(0.001, 0.001);
  T.Prepare();
  double X, Y;
  T.Reverse(1, 2, X, Y);
  EXPECT_NEAR(X, 1000, 1e-9);
  EXPECT_NEAR(Y, 2000, 1e-9);
}

TEST(TransformData, FlatMappingHasNoSource) {
  auto T = Affine10();
  // Every source column lands on x = 0, so a target point has either no source or a whole row of
  // them.
  T.Scale(0, 1);
  T.Prepare();
  EXPECT_TRUE(T.IsSingular());
  double X, Y;
  T.Reverse(7, 3, X, Y);
  EXPECT_EQ(X, NoSourcePoint);
  EXPECT_EQ(Y, NoSourcePoint);
  // Rows that are parallel flatten the plane as well.
  auto P = Affine10();
  P.Matrix = {{{1, 2, 0}, {2, 4, 0}, {5, 5, 1}}};
  P.Clear();
  // Clear puts the identity back, so the matrix has to be set after it. The determinant of the
  // upper left part is 1 * 4 - 2 * 2 = 0 although no entry there is zero.
  P.Matrix = {{{1, 2, 0}, {2, 4, 0}, {5, 5, 1}}};
  P.Prepare();
  EXPECT_TRUE(P.IsSingular());
  // A later change makes it regular again.
  T.Clear();
  T.Prepare();
  EXPECT_FALSE(T.IsSingular());
}

TEST(TransformData, InvertMatrixTimesMatrixIsIdentity) {
  // The third column is not 0, 0, 1, so the full 3 x 3 inverse is needed and an affine shortcut
  // would fail.
  const TFloatMatrix M{{{2, -1, 0.01}, {0.5, 3, -0.002}, {10, -20, 1}}};
  TFloatMatrix I;
  ASSERT_TRUE(InvertMatrix(M, I));
  const TFloatMatrix P = MultiplyMatrix(M, I);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) EXPECT_NEAR(P[i][j], i == j ? 1 : 0, 1e-12) << i << j;
}

TEST(TransformData, AffineAssignCopiesMatrixOnly) {
  auto A = Affine10();
  A.Scale(3, 3);
  TAffineTransformation B;
  B.SetSrcRect({1, 1, 4, 4});
  B.Prepare();
  // The matrix belongs with B's own source rectangle from here on, so what B prepared earlier no
  // longer holds and Prepare is due again.
  B.Assign(&A);
  EXPECT_FALSE(B.IsValid());
  EXPECT_EQ(B.Matrix, A.Matrix);
  EXPECT_EQ(B.SrcRect(), (TRect{1, 1, 4, 4}));
  TProjectiveTransformation P;
  B.Clear();
  B.Assign(&P);  // another kind: nothing happens
  EXPECT_EQ(B.Matrix, IdentityMatrix());
}

// ---------------------------------------------------------------------------
// Projective kind

TProjectiveTransformation Quad(TRect Src, TPoint P0, TPoint P1, TPoint P2, TPoint P3) {
  // Corners run clockwise on screen from the top left: P0 top left, P1 top right, P2 bottom right,
  // P3 bottom left. The result is not prepared; the caller does that.
  TProjectiveTransformation T;
  T.SetSrcRect(Src);
  T.SetP0(P0);
  T.SetP1(P1);
  T.SetP2(P2);
  T.SetP3(P3);
  return T;
}

TEST(TransformData, ProjectiveOnItsOwnRectangleIsIdentity) {
  auto T = Quad({0, 0, 40, 30}, {0, 0}, {40, 0}, {40, 30}, {0, 30});
  T.Prepare();
  // The corners stand for the rectangle's edges, so 40 and 30 themselves are mapped, unlike the
  // affine bounds, which work from the last pixel.
  for (int Y = 0; Y <= 30; Y += 6)
    for (int X = 0; X <= 40; X += 8) {
      double DX, DY, SX, SY;
      T.Transform(X, Y, DX, DY);
      EXPECT_NEAR(DX, X, 1e-9);
      EXPECT_NEAR(DY, Y, 1e-9);
      T.Reverse(X, Y, SX, SY);
      EXPECT_NEAR(SX, X, 1e-9);
      EXPECT_NEAR(SY, Y, 1e-9);
    }
}

// P holds the target corners in the same clockwise order as Quad takes them.
struct QuadCase {
  std::string Name;
  TRect Src;
  TPoint P[4];
};
class ProjectiveQuads : public ::testing::TestWithParam<QuadCase> {};
TEST_P(ProjectiveQuads, CornersLandOnTheQuadAndReverseReturns) {
  const auto& C = GetParam();
  auto T = Quad(C.Src, C.P[0], C.P[1], C.P[2], C.P[3]);
  T.Prepare();
  ASSERT_FALSE(T.IsSingular());
  const TPoint Corners[4] = {{C.Src.Left, C.Src.Top}, {C.Src.Right, C.Src.Top},
                             {C.Src.Right, C.Src.Bottom}, {C.Src.Left, C.Src.Bottom}};
  for (int i = 0; i < 4; ++i) {
    double X, Y;
    T.Transform(Corners[i].X, Corners[i].Y, X, Y);
    EXPECT_NEAR(X, C.P[i].X, 1e-9) << i;
    EXPECT_NEAR(Y, C.P[i].Y, 1e-9) << i;
    // Corners are integer target points: Reverse brings them home.
    T.Reverse(C.P[i].X, C.P[i].Y, X, Y);
    // This tolerance is looser than the forward one because going back magnifies errors: Shrunk
    // squeezes 2000 into 3, so an error in the target grows by about 667.
    EXPECT_NEAR(X, Corners[i].X, 1e-7) << i;
    EXPECT_NEAR(Y, Corners[i].Y, 1e-7) << i;
  }
  // The centre of the source lands inside the quadrilateral's bounds.
  double X, Y;
  // The quadrilaterals are convex, so an inner point of the source must land strictly inside,
  // never on an edge of the bounds.
  T.Transform((C.Src.Left + C.Src.Right) / 2, (C.Src.Top + C.Src.Bottom) / 2, X, Y);
  const TRect B = T.GetBounds();
  EXPECT_GT(X, B.Left);
  EXPECT_LT(X, B.Right);
  EXPECT_GT(Y, B.Top);
  EXPECT_LT(Y, B.Bottom);
}
INSTANTIATE_TEST_SUITE_P(
    TransformData, ProjectiveQuads,
    ::testing::Values(QuadCase{"Parallelogram", {0, 0, 100, 50}, {{10, 0}, {110, 0}, {100, 50}, {0, 50}}},
                      QuadCase{"Trapezoid", {0, 0, 100, 100}, {{30, 0}, {70, 0}, {100, 100}, {0, 100}}},
                      QuadCase{"Irregular", {5, 7, 65, 47}, {{3, 9}, {120, -4}, {90, 80}, {10, 60}}},
                      QuadCase{"Shrunk", {0, 0, 2000, 2000}, {{0, 0}, {3, 0}, {3, 2}, {0, 3}}}),
    [](const auto& I) { return I.param.Name; });

TEST(TransformData, AnticlockwiseCornersBecomeTheirBounds) {
  auto T = Quad({0, 0, 10, 10}, {0, 0}, {2, 30}, {40, 25}, {35, 1});
  // These corners run down the left side first. Prepare rewrites the stored corners to the
  // smallest and largest coordinates, x 0 to 40 and y 0 to 30, so corners read back afterwards can
  // differ from those set.
  T.Prepare();
  EXPECT_EQ(T.P0(), (TPoint{0, 0}));
  EXPECT_EQ(T.P1(), (TPoint{40, 0}));
  EXPECT_EQ(T.P2(), (TPoint{40, 30}));
  EXPECT_EQ(T.P3(), (TPoint{0, 30}));
  EXPECT_EQ(T.GetBounds(), (TRect{0, 0, 40, 30}));
}

TEST(TransformData, ProjectiveValidity) {
  auto T = Quad({0, 0, 10, 10}, {0, 0}, {10, 0}, {10, 10}, {0, 10});
  T.Prepare();
  // The flag is false from the start, and setting it to the value it already has keeps the
  // prepared state.
  T.SetFlagInvert(false);
  EXPECT_TRUE(T.IsValid());
  T.SetFlagInvert(true);
  EXPECT_FALSE(T.IsValid());
  T.Prepare();
  // A corner setter drops validity even when the corner does not move, unlike the flag above.
  T.SetP0(T.P0());
  EXPECT_FALSE(T.IsValid());
  T.Prepare();
  T.Translate(1, 2);
  EXPECT_FALSE(T.IsValid());
  EXPECT_EQ(T.P2(), (TPoint{11, 12}));
  T.Prepare();
  T.SetSrcRect({0, 0, 5, 5});
  EXPECT_FALSE(T.IsValid());
}

TEST(TransformData, FlagInvertReversesWithTheForwardMatrix) {
  auto T = Quad({0, 0, 100, 100}, {30, 0}, {70, 0}, {100, 100}, {0, 100});
  T.Prepare();
  double FX, FY;
  // The forward result is taken before the flag changes, since the change asks for a new Prepare.
  T.Transform(50, 20, FX, FY);
  T.SetFlagInvert(true);
  T.Prepare();
  double RX, RY;
  T.Reverse(50, 20, RX, RY);
  EXPECT_DOUBLE_EQ(RX, FX);
  EXPECT_DOUBLE_EQ(RY, FY);
}

TEST(TransformData, ProjectiveAssignCopiesCornersOnly) {
  auto A = Quad({0, 0, 10, 10}, {1, 2}, {30, 4}, {25, 40}, {0, 33});
  // The flag and the source rectangle are made to differ from B's, so that copying either by
  // mistake would show.
  A.SetFlagInvert(true);
  TProjectiveTransformation B;
  B.SetSrcRect({0, 0, 7, 7});
  B.Assign(&A);
  EXPECT_EQ(B.P1(), (TPoint{30, 4}));
  EXPECT_EQ(B.P3(), (TPoint{0, 33}));
  EXPECT_FALSE(B.FlagInvert());
  EXPECT_EQ(B.SrcRect(), (TRect{0, 0, 7, 7}));
  TRectVertices V;
  B.GetVertices(V);
  EXPECT_EQ(V[2], (TPoint{25, 40}));
}

TEST(TransformData, ProjectiveWithoutSourceAreaHasNoSource) {
  // With no width, the target corners (0, 0) and (10, 0) would both have to come from the source
  // point (0, 0), which no matrix can do.
  auto T = Quad({0, 0, 0, 10}, {0, 0}, {10, 0}, {10, 10}, {0, 10});
  T.Prepare();
  double X, Y;
  T.Reverse(3, 3, X, Y);
  EXPECT_EQ(X, NoSourcePoint);
  EXPECT_EQ(Y, NoSourcePoint);
}

}  // namespace
