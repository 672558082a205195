/*
 * Checks the rectangle and point helpers against tables of worked results. Most groups pair a
 * small struct, holding one row of input and expected output, with an empty fixture class; a
 * TEST_P body reads the row through GetParam and compares, and INSTANTIATE_TEST_SUITE_P supplies
 * the rows. Helpers that change their argument in place get a local copy, so the row itself stays
 * as written. Right and Bottom lie one past the last pixel, which explains the many plus and minus
 * ones in the expected numbers.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <ostream>

#include "pixel/RectUtils.h"

// Stands outside the unnamed namespace because GoogleTest's templates find a printer by
// argument-dependent lookup, which does not follow the implicit using-directive into an unnamed
// namespace. Moved below, it could go unnoticed and failures would lose their readable corners.
static std::ostream& operator<<(std::ostream& O, const TRect& R) {
  return O << "(" << R.Left << ", " << R.Top << ", " << R.Right << ", " << R.Bottom << ")";
}

// Test types stay local: other test files of this program use the same names.
namespace {

// ---------------------------------------------------------------------------
// Conversions and the whole-bitmap rectangle

struct FloatRectCase {
  TFloatRect R;
  // A plain byte rather than an enum, so rows can also pass values beyond the named modes, such as
  // 7 and 255.
  uint8_t Mode;
  TRect Expected;
};
// The fixture adds nothing of its own; it ties the row type to the suite name that TEST_P and
// INSTANTIATE_TEST_SUITE_P must share. The other table classes work the same way.
class FloatRectToRectTable : public ::testing::TestWithParam<FloatRectCase> {};
TEST_P(FloatRectToRectTable, ConvertsByMode) {
  const auto& C = GetParam();
  EXPECT_EQ(FloatRectToRect(C.R, C.Mode), C.Expected);
}
// The last two rows give one result for two modes: below zero, rounding up and truncating agree,
// so -2.5 becomes -2 as an outer Left (truncated) and as an inner Left (rounded up). Only positive
// fractions separate the modes: 1.2 as a Left gives 1 in mode 2, while a Top of 1.2 gives 2 in
// mode 3.
INSTANTIATE_TEST_SUITE_P(
    RectUtils, FloatRectToRectTable,
    ::testing::Values(
        // The one rectangle that tells the four modes apart.
        FloatRectCase{{0.5, 0.5, 2.5, 2.5}, 1, {0, 0, 2, 2}},  // halves to even
        FloatRectCase{{0.5, 0.5, 2.5, 2.5}, 2, {0, 0, 3, 3}},  // outer
        FloatRectCase{{0.5, 0.5, 2.5, 2.5}, 3, {1, 1, 2, 2}},  // inner
        FloatRectCase{{0.5, 0.5, 2.5, 2.5}, 0, {0, 0, 2, 2}},  // truncated
        // Rounding: halves go to the even neighbour on both sides of zero.
        FloatRectCase{{1.5, 3.5, -0.5, -1.5}, 1, {2, 4, 0, -2}},
        FloatRectCase{{0.49, 0.51, 2.6, 7.4999}, 1, {0, 1, 3, 7}},
        // Outer and inner leave whole values alone.
        FloatRectCase{{1.2, 1.9, 4.1, 4.0}, 2, {1, 1, 5, 4}},
        FloatRectCase{{1.0, 1.2, 4.9, 4.0}, 3, {1, 2, 4, 4}},
        // Truncation is toward zero, also below it; every other mode truncates.
        FloatRectCase{{-1.7, -0.2, 3.9, 9.99}, 7, {-1, 0, 3, 9}},
        FloatRectCase{{-1.7, -0.2, 3.9, 9.99}, 255, {-1, 0, 3, 9}},
        // Below zero the outer rectangle truncates its Left toward zero and rounds Right up.
        FloatRectCase{{-2.5, -0.5, -1.5, -0.2}, 2, {-2, 0, -1, 0}},
        FloatRectCase{{-2.5, -0.5, -1.5, -0.2}, 3, {-2, 0, -1, 0}}));

TEST(RectUtils, PointHelpersAndBitmapRect) {
  EXPECT_EQ(FloatPoint(1.5, -2), (TFloatPoint{1.5, -2}));
  EXPECT_EQ(PointToFloatPoint({3, -4}), (TFloatPoint{3, -4}));
  const TFloatRect F{1, 2, 3, 4};
  EXPECT_EQ(F.TopLeft(), (TFloatPoint{1, 2}));
  EXPECT_EQ(F.BottomRight(), (TFloatPoint{3, 4}));
  TBitmap B(17, 9);
  // Width and height differ, so swapping them would show. Right and Bottom equal the sizes
  // themselves, not the last pixel's index.
  EXPECT_EQ(BitmapRect(&B), (TRect{0, 0, 17, 9}));
  // No bitmap counts as an empty rectangle at the origin.
  EXPECT_EQ(BitmapRect(nullptr), (TRect{}));
}

// ---------------------------------------------------------------------------
// Clipping

struct ClipCase {
  TRect R;
  // Size of the bitmap the test builds for the row; 0 by 0 is a valid case.
  int W, H;
  TRect Expected;
};
class ClipRectToBitmapTable : public ::testing::TestWithParam<ClipCase> {};
TEST_P(ClipRectToBitmapTable, OrdersAndCuts) {
  const auto& C = GetParam();
  TBitmap B(C.W, C.H);
  TRect R = C.R;
  ClipRectToBitmap(R, &B);
  // R has been overwritten by now, so the message prints the row's own rectangle to show where the
  // result came from.
  EXPECT_EQ(R, C.Expected) << "from " << C.R;
}
// Corners are put in order first, then cut: {-20, 10, 30, 120} in 100 x 100 loses 20 columns on
// the left and 20 rows at the bottom, giving {0, 10, 30, 100}. When no area is left the result is
// all zeros, not an empty rectangle at the edge: {100, 0, 120, 10} does not become {100, 0, 100,
// 10}.
INSTANTIATE_TEST_SUITE_P(
    RectUtils, ClipRectToBitmapTable,
    ::testing::Values(ClipCase{{50, 40, 10, 5}, 100, 100, {10, 5, 50, 40}},   // reversed corners
                      ClipCase{NoClipRect, 100, 100, {0, 0, 100, 100}},       // the whole bitmap
                      ClipCase{NoClipRect, 7, 3, {0, 0, 7, 3}},
                      ClipCase{{200, 200, 300, 300}, 100, 100, {0, 0, 0, 0}},  // nothing left
                      ClipCase{{-20, 10, 30, 120}, 100, 100, {0, 10, 30, 100}},
                      ClipCase{{90, -5, 110, 5}, 100, 50, {90, 0, 100, 5}},
                      ClipCase{{5, 5, 5, 20}, 100, 100, {0, 0, 0, 0}},         // no width
                      ClipCase{{100, 0, 120, 10}, 100, 100, {0, 0, 0, 0}},     // touches the right edge
                      ClipCase{{0, 0, 10, 10}, 0, 0, {0, 0, 0, 0}}));          // empty bitmap

TEST(RectUtils, ClipToMissingBitmapLeavesNothing) {
  // Starts with a real area, so the zero result proves that the call wrote to R.
  TRect R{1, 2, 3, 4};
  ClipRectToBitmap(R, nullptr);
  EXPECT_EQ(R, (TRect{}));
}

// One row serves several helpers, which must agree on the same corners.
struct NormalizeCase {
  TRect R;
  TRect Expected;
  // Extents taken without sign from the unordered corners: Left 5 and Right 1 give a width of 4.
  int WidthAbs, HeightAbs;
  bool CornersEqual;
};
class NormalizeTable : public ::testing::TestWithParam<NormalizeCase> {};
TEST_P(NormalizeTable, OrdersCornersPerAxis) {
  const auto& C = GetParam();
  EXPECT_EQ(NormalizeRect(C.R), C.Expected);
  // The form taking four numbers must order corners exactly as the one taking a rectangle.
  EXPECT_EQ(NormalizedRect(C.R.Left, C.R.Top, C.R.Right, C.R.Bottom), C.Expected);
  EXPECT_EQ(RectWidthAbs(C.R), C.WidthAbs);
  EXPECT_EQ(RectHeightAbs(C.R), C.HeightAbs);
  EXPECT_EQ(RectCornersEqual(C.R), C.CornersEqual);
}
// Each axis is ordered by itself. {5, 2, 1, 9} swaps only Left and Right, {1, 9, 5, 2} only Top
// and Bottom, and both end as {1, 2, 5, 9}.
INSTANTIATE_TEST_SUITE_P(RectUtils, NormalizeTable,
                         ::testing::Values(NormalizeCase{{1, 2, 3, 4}, {1, 2, 3, 4}, 2, 2, false},
                                           NormalizeCase{{5, 2, 1, 9}, {1, 2, 5, 9}, 4, 7, false},
                                           NormalizeCase{{1, 9, 5, 2}, {1, 2, 5, 9}, 4, 7, false},
                                           NormalizeCase{{-3, -1, -8, -6}, {-8, -6, -3, -1}, 5, 5, false},
                                           NormalizeCase{{4, 4, 4, 4}, {4, 4, 4, 4}, 0, 0, true},
                                           // One axis alike is not enough.
                                           NormalizeCase{{4, 4, 4, 5}, {4, 4, 4, 5}, 0, 1, false},
                                           NormalizeCase{{4, 7, 5, 7}, {4, 7, 5, 7}, 1, 0, false},
                                           // Left = Top and Right = Bottom is no point either.
                                           NormalizeCase{{3, 3, 6, 6}, {3, 3, 6, 6}, 3, 3, false},
                                           NormalizeCase{{-2, 9, -2, 9}, {-2, 9, -2, 9}, 0, 0, true}));

// ---------------------------------------------------------------------------
// Shape changes

struct SquareCase {
  TRect R;
  // Chooses the edge that stays when an axis is cut. For 10 x 4, KeepLeft true moves Right to 4,
  // and false moves Left to 10 - 4 = 6.
  bool KeepLeft, KeepTop;
  TRect Expected;
};
class SquareRectTable : public ::testing::TestWithParam<SquareCase> {};
TEST_P(SquareRectTable, CutsTheLongerSide) {
  const auto& C = GetParam();
  EXPECT_EQ(SquareRect(C.R, C.KeepLeft, C.KeepTop), C.Expected);
}
// A flag matters only on the axis being cut, so the 5 x 5 row stays unchanged with both flags
// false.
INSTANTIATE_TEST_SUITE_P(RectUtils, SquareRectTable,
                         ::testing::Values(SquareCase{{0, 0, 10, 4}, true, true, {0, 0, 4, 4}},
                                           SquareCase{{0, 0, 10, 4}, false, true, {6, 0, 10, 4}},
                                           SquareCase{{0, 0, 4, 10}, true, true, {0, 0, 4, 4}},
                                           SquareCase{{0, 0, 4, 10}, true, false, {0, 6, 4, 10}},
                                           SquareCase{{3, 3, 8, 8}, false, false, {3, 3, 8, 8}}));

struct RatioCase {
  TRect R;
  // Width over height, both measured between the first and last pixel, so one less than the
  // extents. At 1.0, 101 x 51 counts as 100 x 50; the width shrinks to 50 and one is added back,
  // giving 51.
  double Ratio;
  bool KeepLeft, KeepTop;
  TRect Expected;
};
class FitRectToRatioTable : public ::testing::TestWithParam<RatioCase> {};
TEST_P(FitRectToRatioTable, ShrinksToTheRatio) {
  const auto& C = GetParam();
  EXPECT_EQ(FitRectToRatio(C.R, C.Ratio, C.KeepLeft, C.KeepTop), C.Expected);
}
// Only the side that is too long shrinks. In the second row KeepLeft is false, so Right stays at
// 101 and Left moves to 101 - 51 = 50; KeepTop has no effect there because the height already
// fits.
INSTANTIATE_TEST_SUITE_P(
    RectUtils, FitRectToRatioTable,
    ::testing::Values(RatioCase{{0, 0, 101, 51}, 1.0, true, true, {0, 0, 51, 51}},
                      RatioCase{{0, 0, 101, 51}, 1.0, false, false, {50, 0, 101, 51}},
                      // Too tall for 2:1: the height follows the width (100 / 2 = 50).
                      RatioCase{{0, 0, 101, 101}, 2.0, true, false, {0, 50, 101, 101}},
                      // Inner extents 9 x 99 at 0.5: the height becomes Round(18) = 18.
                      RatioCase{{10, 10, 20, 110}, 0.5, true, true, {10, 10, 20, 29}},
                      // Round halves to even: inner height 5 * 1.5 = 7.5 gives 8, 3 * 1.5 = 4.5 gives 4.
                      RatioCase{{0, 0, 100, 6}, 1.5, true, true, {0, 0, 9, 6}},
                      RatioCase{{0, 0, 100, 4}, 1.5, true, true, {0, 0, 5, 4}}));

struct ApplyRatioCase {
  TRect R;
  double Ratio;
  // True derives the width from the height, false the height from the width. Left and Top stay,
  // and the derived side may grow as well as shrink.
  bool FromHeight;
  TRect Expected;
};
class ApplyRectRatioTable : public ::testing::TestWithParam<ApplyRatioCase> {};
TEST_P(ApplyRectRatioTable, DerivesOneSideFromTheOther) {
  const auto& C = GetParam();
  EXPECT_EQ(ApplyRectRatio(C.R, C.Ratio, C.FromHeight), C.Expected);
}
// First row: height 10 gives (10 - 1) * 2 = 18, plus one is 19, so Right is 5 + 19 = 24. Second
// row: width 20 gives (20 - 1) / 2 = 9.5, rounded to 10, plus one is 11, so Bottom is 5 + 11 = 16.
INSTANTIATE_TEST_SUITE_P(RectUtils, ApplyRectRatioTable,
                         ::testing::Values(ApplyRatioCase{{5, 5, 10, 15}, 2.0, true, {5, 5, 24, 15}},
                                           ApplyRatioCase{{5, 5, 25, 10}, 2.0, false, {5, 5, 25, 16}},
                                           // (4 - 1) * 0.5 = 1.5 rounds to 2; (6 - 1) * 0.5 = 2.5 to 2.
                                           ApplyRatioCase{{0, 0, 1, 4}, 0.5, true, {0, 0, 3, 4}},
                                           ApplyRatioCase{{0, 0, 1, 6}, 0.5, true, {0, 0, 3, 6}}));

// ---------------------------------------------------------------------------
// Placement

struct AlignCase {
  TPosition Position;
  TRect Expected;
};
class AlignRectInRectTable : public ::testing::TestWithParam<AlignCase> {};
TEST_P(AlignRectInRectTable, MovesToTheAnchorKeepingTheSize) {
  const auto& C = GetParam();
  // The start at 3, 7 matches no anchor coordinate in the table, so an axis that should have been
  // left alone can be told from one that was moved.
  TRect R{3, 7, 13, 17};  // 10 x 10
  // The free space is 101 - 10 = 91, an odd number, so centring must drop a half: 91 / 2 gives 45.
  // Far edges put Left or Top at 91.
  AlignRectInRect(R, {0, 0, 101, 101}, C.Position);
  EXPECT_EQ(R, C.Expected);
}
INSTANTIATE_TEST_SUITE_P(RectUtils, AlignRectInRectTable,
                         ::testing::Values(AlignCase{TPosition::poTopLeft, {0, 0, 10, 10}},
                                           AlignCase{TPosition::poCenterTop, {45, 0, 55, 10}},
                                           AlignCase{TPosition::poTopRight, {91, 0, 101, 10}},
                                           AlignCase{TPosition::poCenterLeft, {0, 45, 10, 55}},
                                           AlignCase{TPosition::poCenter, {45, 45, 55, 55}},
                                           AlignCase{TPosition::poCenterRight, {91, 45, 101, 55}},
                                           AlignCase{TPosition::poBottomLeft, {0, 91, 10, 101}},
                                           AlignCase{TPosition::poCenterBottom, {45, 91, 55, 101}},
                                           AlignCase{TPosition::poBottomRight, {91, 91, 101, 101}},
                                           AlignCase{TPosition::poCenterHorz, {45, 7, 55, 17}},   // Top kept
                                           AlignCase{TPosition::poCenterVert, {3, 45, 13, 55}},   // Left kept
                                           AlignCase{TPosition::poManual, {3, 7, 13, 17}}));

TEST(RectUtils, AlignCentresWithTruncatingDivision) {
  // A rectangle larger than its container: (10 - 15) div 2 = -2, not -3.
  TRect R{0, 0, 15, 15};
  AlignRectInRect(R, {20, 20, 30, 30}, TPosition::poCenter);
  // The offset -2 is added to the container's origin, 20 - 2 = 18, and the size of 15 puts the far
  // edges at 33. Rounding down instead would give 17 and 32.
  EXPECT_EQ(R, (TRect{18, 18, 33, 33}));
}

struct MinSizeCase {
  TRect R;
  int MinW, MinH;
  // Chooses the edge that moves. Growing a width of 2 to 5 puts Right at 10 + 5 = 15, or with
  // GrowRight false, Left at 12 - 5 = 7.
  bool GrowRight, GrowDown;
  TRect Expected;
};
class EnsureRectMinSizeTable : public ::testing::TestWithParam<MinSizeCase> {};
TEST_P(EnsureRectMinSizeTable, GrowsOnTheChosenSide) {
  const auto& C = GetParam();
  TRect R = C.R;
  EnsureRectMinSize(R, C.MinW, C.MinH, C.GrowRight, C.GrowDown);
  EXPECT_EQ(R, C.Expected);
}
// The axes are judged apart: in the last row the width of 10 already exceeds 5 and stays, while
// the height grows from 2 to 4. The minimum never shrinks a larger rectangle.
INSTANTIATE_TEST_SUITE_P(RectUtils, EnsureRectMinSizeTable,
                         ::testing::Values(MinSizeCase{{10, 10, 12, 11}, 5, 4, true, true, {10, 10, 15, 14}},
                                           MinSizeCase{{10, 10, 12, 11}, 5, 4, false, false, {7, 7, 12, 11}},
                                           MinSizeCase{{10, 10, 20, 20}, 5, 4, false, false, {10, 10, 20, 20}},
                                           MinSizeCase{{10, 10, 20, 12}, 5, 4, false, true, {10, 10, 20, 14}}));

struct MoveInsideCase {
  TRect R;
  // Cuts whatever still sticks out after the shift; without it the size is kept even if the
  // rectangle cannot fit.
  bool Intersect;
  TRect Expected;
};
class MoveRectInsideTable : public ::testing::TestWithParam<MoveInsideCase> {};
TEST_P(MoveRectInsideTable, ShiftsIntoTheBounds) {
  const auto& C = GetParam();
  TRect R = C.R;
  MoveRectInside(R, {0, 0, 100, 100}, C.Intersect);
  EXPECT_EQ(R, C.Expected);
}
// {-5, 0, 200, 10} is 205 wide: it shifts right by 5 to end at 205, and only Intersect cuts it to
// 100. {90, 95, 110, 105} moves left by 10 and up by 5 with its size kept. Aligning the 200-high
// rectangle to the bottom would put its top at -100.
INSTANTIATE_TEST_SUITE_P(RectUtils, MoveRectInsideTable,
                         ::testing::Values(MoveInsideCase{{-5, 0, 200, 10}, false, {0, 0, 205, 10}},
                                           MoveInsideCase{{-5, 0, 200, 10}, true, {0, 0, 100, 10}},
                                           MoveInsideCase{{90, 95, 110, 105}, false, {80, 90, 100, 100}},
                                           MoveInsideCase{{-10, -20, 5, 5}, false, {0, 0, 15, 25}},
                                           MoveInsideCase{{10, 10, 20, 20}, true, {10, 10, 20, 20}},
                                           // Taller than the bounds: the top edge wins.
                                           MoveInsideCase{{0, 50, 10, 250}, false, {0, 0, 10, 200}}));

struct PointCase {
  TPoint P;
  TPoint Clamped;
  TRect Included;
};
class PointInRectTable : public ::testing::TestWithParam<PointCase> {};
TEST_P(PointInRectTable, ClampsAndIncludes) {
  const auto& C = GetParam();
  const TRect R{10, 20, 30, 40};
  TPoint P = C.P;
  ClampPointToRect(P, R);
  EXPECT_EQ(P, C.Clamped);
  TRect Q = R;
  // Takes the row's original point, not P: P has already been clamped into R, so including it
  // could not enlarge the rectangle.
  IncludePointInRect(Q, C.P);
  EXPECT_EQ(Q, C.Included);
}
// A point on Right or Bottom is already outside. {30, 40} clamps to {29, 39}, and including it
// moves those edges one past it, to 31 and 41.
INSTANTIATE_TEST_SUITE_P(RectUtils, PointInRectTable,
                         ::testing::Values(PointCase{{15, 25}, {15, 25}, {10, 20, 30, 40}},
                                           PointCase{{5, 45}, {10, 39}, {5, 20, 30, 46}},
                                           PointCase{{30, 40}, {29, 39}, {10, 20, 31, 41}},
                                           PointCase{{29, 19}, {29, 20}, {10, 19, 30, 40}},
                                           PointCase{{-100, 100}, {10, 39}, {-100, 20, 30, 101}}));

struct SymmetricCase {
  // The first point is the centre; the second only sets the reach on each axis by its distance, on
  // whichever side it lies.
  int X1, Y1, X2, Y2;
  bool Square;
  TRect Expected;
};
class SymmetricRectTable : public ::testing::TestWithParam<SymmetricCase> {};
TEST_P(SymmetricRectTable, CentresOnTheFirstPoint) {
  const auto& C = GetParam();
  EXPECT_EQ(SymmetricRectInBounds(C.X1, C.Y1, C.X2, C.Y2, {0, 0, 100, 100}, C.Square), C.Expected);
}
// Sides are twice the reach plus one, for the centre pixel. From 2, 50 to 10, 60 the reach is 8
// and 10, but only 2 columns lie left of the centre, so both sides of X shrink to 2: 0 to 5.
// Square then uses the smaller reach, 2, on both axes. Equal points leave one pixel.
INSTANTIATE_TEST_SUITE_P(RectUtils, SymmetricRectTable,
                         ::testing::Values(SymmetricCase{2, 50, 10, 60, false, {0, 40, 5, 61}},
                                           SymmetricCase{2, 50, 10, 60, true, {0, 48, 5, 53}},
                                           SymmetricCase{50, 50, 45, 47, false, {45, 47, 56, 54}},
                                           SymmetricCase{97, 98, 80, 90, false, {95, 97, 100, 100}},
                                           SymmetricCase{20, 20, 20, 20, false, {20, 20, 21, 21}}));

struct CenteredCase {
  int X, Y;
  uint16_t Size;
  TRect Expected;
};
class CenteredSquareTable : public ::testing::TestWithParam<CenteredCase> {};
TEST_P(CenteredSquareTable, CentresTheSquareOnThePoint) {
  const auto& C = GetParam();
  EXPECT_EQ(CenteredSquare(C.X, C.Y, C.Size), C.Expected);
}
// The float square reaches as far from its centre as the integer one, with the centre's
// fraction kept: a quarter pixel to the right moves the whole square by a quarter.
TEST_P(CenteredSquareTable, TheFloatSquareKeepsTheCentresFraction) {
  const auto& C = GetParam();
  EXPECT_EQ(CenteredSquareF(C.X, C.Y, C.Size),
            (TFloatRect{double(C.Expected.Left), double(C.Expected.Top), double(C.Expected.Right),
                        double(C.Expected.Bottom)}));
  // 0.25 and 0.5 are exact in binary, so the sums can be compared for equality with no tolerance.
  EXPECT_EQ(CenteredSquareF(C.X + 0.25, C.Y - 0.5, C.Size),
            (TFloatRect{C.Expected.Left + 0.25, C.Expected.Top - 0.5, C.Expected.Right + 0.25,
                        C.Expected.Bottom - 0.5}));
}
// An even size has no middle pixel, and the extra one goes right and down: size 4 at 10 covers 9
// to 12. Size 0 gives an empty rectangle at the point.
INSTANTIATE_TEST_SUITE_P(RectUtils, CenteredSquareTable,
                         ::testing::Values(CenteredCase{10, 10, 4, {9, 9, 13, 13}},
                                           CenteredCase{10, 10, 1, {10, 10, 11, 11}},
                                           CenteredCase{10, 10, 5, {8, 8, 13, 13}},
                                           CenteredCase{0, 0, 0, {0, 0, 0, 0}},
                                           CenteredCase{-3, 7, 2, {-3, 7, -1, 9}}));

struct RotateCase {
  // Angle is in radians.
  double X, Y, CX, CY, Angle, EX, EY;
};
class RotatePointTable : public ::testing::TestWithParam<RotateCase> {};
// Y grows downward, so a counter-clockwise quarter turn takes the offset 1, 0 to 0, -1.
TEST_P(RotatePointTable, TurnsCounterClockwiseOnScreen) {
  const auto& C = GetParam();
  const TFloatPoint P = RotatePointF(C.X, C.Y, C.CX, C.CY, C.Angle);
  // Sine and cosine of a rounded pi are not exactly 0 or 1, so the results need a tolerance.
  EXPECT_NEAR(P.X, C.EX, 1e-12);
  EXPECT_NEAR(P.Y, C.EY, 1e-12);
}
constexpr double kPi = std::numbers::pi;
// The turn acts on the offset from the centre: 12, 5 about 10, 5 has offset 2, 0, which half a
// turn makes -2, 0, giving 8, 5. A point on its own centre stays put at any angle.
INSTANTIATE_TEST_SUITE_P(RectUtils, RotatePointTable,
                         ::testing::Values(RotateCase{1, 0, 0, 0, kPi / 2, 0, -1},   // moves up the screen
                                           RotateCase{0, -1, 0, 0, kPi / 2, -1, 0},
                                           RotateCase{1, 0, 0, 0, -kPi / 2, 0, 1},
                                           RotateCase{12, 5, 10, 5, kPi, 8, 5},
                                           RotateCase{3, 4, 3, 4, 1.0, 3, 4},
                                           RotateCase{2, 0, 0, 0, kPi / 4, std::sqrt(2.0), -std::sqrt(2.0)}));

}  // namespace
