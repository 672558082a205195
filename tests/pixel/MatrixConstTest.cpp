/*
 * Checks the builders of filter kernels against weights worked out by hand, and then the matrix
 * type that holds them. The table tests build one matrix for each case and compare its cells, or
 * chosen ones, and its divisor. The divisor matters as much as the cells: in the disc, unsharp and
 * sharpen kernels tested here the cells add up to it, so a flat area keeps its value.
 */
#include <gtest/gtest.h>

#include <vector>

#include "pixel/MatrixConst.h"

namespace {

// Copies the cells in row order, so that a whole kernel compares with a plain list.
std::vector<int> Cells(const TFilterMatrix& M) { return {M.Values().begin(), M.Values().end()}; }

struct DiscCase {
  int RadiusX, RadiusY;
  double Exponent, CentreFactor;
  std::vector<int> Cells;
  int Divisor;
};

class PowerDiscTable : public ::testing::TestWithParam<DiscCase> {};

TEST_P(PowerDiscTable, GivesWeightsAndDivisor) {
  const auto& C = GetParam();
  auto M = PowerDiscMatrix(C.RadiusX, C.RadiusY, C.Exponent, C.CentreFactor);
  // A radius counts the cells on each side of the centre, so radius 0 still leaves one cell in
  // that direction. This is how a single row or column is made.
  EXPECT_EQ(M->Width(), 2 * C.RadiusX + 1);
  EXPECT_EQ(M->Height(), 2 * C.RadiusY + 1);
  EXPECT_EQ(Cells(*M), C.Cells);
  EXPECT_EQ(M->Divisor(), C.Divisor);
  EXPECT_EQ(M->Offset(), 0);
}

// The weights fit Round((R - d) ^ Exponent + 1) for a cell at distance d from the centre, with R
// the larger radius, and 0 beyond R. At radius 4 and exponent 1.69 the centre gives 4 ^ 1.69 + 1 =
// 11.4, so 11, and its neighbour 3 ^ 1.69 + 1 = 7.4, so 7. The divisor is the sum of the cells
// after the centre factor has been applied.
INSTANTIATE_TEST_SUITE_P(
    MatrixConst, PowerDiscTable,
    ::testing::Values(
        // The rows of the soft blur at exponent 1.69.
        DiscCase{1, 0, 1.69, 1, {1, 2, 1}, 4}, DiscCase{2, 0, 1.69, 1, {1, 2, 4, 2, 1}, 10},
        DiscCase{3, 0, 1.69, 1, {1, 2, 4, 7, 4, 2, 1}, 21},
        DiscCase{4, 0, 1.69, 1, {1, 2, 4, 7, 11, 7, 4, 2, 1}, 39},
        // The same weights as a column.
        DiscCase{0, 2, 1.69, 1, {1, 2, 4, 2, 1}, 10},
        // Exponent 1: a triangle.
        DiscCase{2, 0, 1.0, 1, {1, 2, 3, 2, 1}, 9},
        // The corners lie 1.414 away, beyond the radius.
        DiscCase{1, 1, 1.69, 1, {0, 1, 0, 1, 2, 1, 0, 1, 0}, 6},
        // Centre factor: 2 x 2.5 = 5; 2 x 1.25 = 2.5 rounds to even.
        DiscCase{1, 0, 1.69, 2.5, {1, 5, 1}, 7}, DiscCase{1, 0, 1.69, 1.25, {1, 2, 1}, 4},
        // Radius 0: one cell.
        DiscCase{0, 0, 1.69, 1, {1}, 1}));

TEST(MatrixConst, UnsharpKernels) {
  auto M1 = UnsharpMatrix(1, 3, 1);
  EXPECT_EQ(Cells(*M1), (std::vector<int>{0, -1, 0, -1, 5, -1, 0, -1, 0}));
  EXPECT_EQ(M1->Divisor(), 1);
  auto M2 = UnsharpMatrix(2, 3, 1);
  // The cells around the centre add up to 4 * -2 + 4 * -1 + 4 * -1 = -16 for the distances 1,
  // 1.414 and 2, so a centre of 24 leaves the divisor at 8.
  EXPECT_EQ(M2->GetValueXY(2, 2), 24);
  EXPECT_EQ(M2->Divisor(), 8);
  EXPECT_EQ(M2->GetValueXY(0, 0), 0);   // 2.83 away
  EXPECT_EQ(M2->GetValueXY(1, 1), -1);  // 1.414 away: -Round(0.586^3 + 1)
  EXPECT_EQ(M2->GetValueXY(2, 1), -2);
  EXPECT_EQ(M2->GetValueXY(2, 0), -1);
}

struct SharpenCase { int Strength, Centre, Divisor; };
class SharpenTable : public ::testing::TestWithParam<SharpenCase> {};
TEST_P(SharpenTable, LimitsStrength) {
  const auto& C = GetParam();
  auto M = SharpenMatrix(C.Strength);
  ASSERT_EQ(M->Width(), 5);
  EXPECT_EQ(M->GetValueXY(2, 2), C.Centre);
  EXPECT_EQ(M->Divisor(), C.Divisor);
  // The kernel sums to its divisor, so flat areas stay flat.
  EXPECT_EQ(M->CalcDefaultDivisor(), C.Divisor);
  EXPECT_EQ(M->GetValueXY(2, 1), -21);
}
// The strength is held to 1..50: -3 and 0 act as 1, and 80 acts as 50. The centre fits 344 - 4 *
// Strength, which is 304 at strength 10. The divisor lies 120 below the centre each time, because
// the other cells add up to -120.
INSTANTIATE_TEST_SUITE_P(MatrixConst, SharpenTable,
                         ::testing::Values(SharpenCase{-3, 340, 220}, SharpenCase{0, 340, 220},
                                           SharpenCase{1, 340, 220}, SharpenCase{10, 304, 184},
                                           SharpenCase{50, 144, 24}, SharpenCase{80, 144, 24}));

TEST(MatrixConst, FromConstCopiesValuesDivisorOffset) {
  constexpr TConstMatrix3x3 K{{1, 2, 3, 4, 5, 6, 7, 8, 9}, 45, -7};
  auto M = Matrix3x3FromConst(K);
  EXPECT_EQ(Cells(*M), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
  // Cells run row by row, so (X, Y) is at index Y * 3 + X: (2, 0) is the third value and (0, 2)
  // the seventh.
  EXPECT_EQ(M->GetValueXY(2, 0), 3);
  EXPECT_EQ(M->GetValueXY(0, 2), 7);
  EXPECT_EQ(M->Divisor(), 45);
  EXPECT_EQ(M->Offset(), -7);
  auto E = Matrix5x5FromConst(MatrixEdges5x5);
  EXPECT_EQ(E->Width(), 5);
  EXPECT_EQ(E->GetValueXY(2, 2), -24);
  EXPECT_EQ(E->GetValueXY(4, 3), 1);
  // The cells cancel out, and the default divisor is returned as that plain sum of 0.
  EXPECT_EQ(E->CalcDefaultDivisor(), 0);
}

struct RadiusCase {
  int Side;
  double Radius;
  int Inner, Ring, Divisor;  // cell values after SetRadius on a matrix of ones
};
class SetRadiusTable : public ::testing::TestWithParam<RadiusCase> {};
TEST_P(SetRadiusTable, WeighsOuterRing) {
  const auto& C = GetParam();
  TFilterMatrix M(C.Side, C.Side);
  for (auto& V : M.Values()) V = 1;
  M.SetRadius(C.Radius);
  EXPECT_EQ(M.GetValueXY(C.Side / 2, C.Side / 2), C.Inner);
  // Cell (1, 1) is the corner of the inner square and weighs as much as the centre: the full
  // weight covers a square, not a disc.
  EXPECT_EQ(M.GetValueXY(1, 1), C.Inner);
  EXPECT_EQ(M.GetValueXY(0, 0), C.Ring);
  EXPECT_EQ(M.GetValueXY(C.Side - 1, C.Side / 2), C.Ring);
  EXPECT_EQ(M.Divisor(), C.Divisor);
}
// Inner cells become 10 and the outer ring 10 times the fraction of the radius. Side 5 with radius
// 1.5 has 9 inner cells and 16 in the ring, so the divisor is 90 + 80 = 170. The whole part of the
// radius must suit the side, 1 for side 5 and 2 for side 7. Otherwise the ones and the initial
// divisor 1 remain.
INSTANTIATE_TEST_SUITE_P(MatrixConst, SetRadiusTable,
                         ::testing::Values(RadiusCase{5, 1.5, 10, 5, 9 * 10 + 16 * 5},
                                           RadiusCase{5, 1.25, 10, 2, 9 * 10 + 16 * 2},  // 2.5 to even
                                           RadiusCase{7, 2.7, 10, 7, 25 * 10 + 24 * 7},
                                           // Shapes and radii that do not fit: unchanged.
                                           RadiusCase{3, 1.5, 1, 1, 1}, RadiusCase{5, 2.0, 1, 1, 1},
                                           RadiusCase{5, -1.5, 1, 1, 1}, RadiusCase{5, 0.5, 1, 1, 1}));

TEST(FilterMatrix, CreateAssignAndCells) {
  TFilterMatrix M(3, 1);
  EXPECT_EQ(M.Size(), 3);
  EXPECT_EQ(M.Divisor(), 1);
  EXPECT_EQ(Cells(M), (std::vector<int>{0, 0, 0}));
  M.SetValueXY(2, 0, -4);
  M.SetCell(0, 0, 9);
  // The sum of the cells with their signs: 9 + 0 - 4 = 5.
  EXPECT_EQ(M.CalcDefaultDivisor(), 5);

  TFilterMatrix Copy(1, 1);
  Copy.Assign(&M);
  M.SetValueXY(2, 0, 100);  // the copy does not share the cells
  EXPECT_EQ(Copy.Width(), 3);
  EXPECT_EQ(Copy.GetValueXY(2, 0), -4);
  EXPECT_EQ(Copy.Cell(0, 0), 9);

  // Assigning null empties the matrix and takes the divisor to 0, not back to the 1 that a new
  // matrix starts with.
  Copy.Assign(nullptr);
  EXPECT_EQ(Copy.Width(), 0);
  EXPECT_EQ(Copy.Height(), 0);
  EXPECT_EQ(Copy.Divisor(), 0);
  EXPECT_EQ(Copy.Size(), 0);
  EXPECT_TRUE(Copy.Values().empty());

  // One negative side is enough to leave the matrix without cells.
  TFilterMatrix Negative(-2, 3);
  EXPECT_EQ(Negative.Size(), 0);
}

}  // namespace
