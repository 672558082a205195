#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <utility>

#include "pixel/IntGeometry.h"

namespace {

struct DistanceCase { int X1, Y1, X2, Y2, Expected; };
class IntDistanceTable : public ::testing::TestWithParam<DistanceCase> {};
TEST_P(IntDistanceTable, MatchesIntegerRoot) {
  const auto& C = GetParam();
  EXPECT_EQ(IntDistance(C.X1, C.Y1, C.X2, C.Y2), C.Expected);
}
INSTANTIATE_TEST_SUITE_P(
    IntGeometry, IntDistanceTable,
    ::testing::Values(DistanceCase{0, 0, 0, 0, 0}, DistanceCase{0, 0, 1, 1, 1},   // q = 2
                      DistanceCase{5, 5, 6, 7, 2},  // q = 5
                      DistanceCase{0, 0, 3, 4, 5}, DistanceCase{1, 1, 1 + 4, 1 + 2, 4},  // q = 20
                      DistanceCase{10, 10, 13, 10, 3},
                      // Past 1,980 pixels the old twelve steps overshot; now exact.
                      DistanceCase{0, 0, 2000, 0, 2000}, DistanceCase{0, 0, 3000, 0, 3000},
                      DistanceCase{0, 0, 5000, 0, 5000},
                      // Past 46,000 the 32-bit square overflowed.
                      DistanceCase{0, 0, 60000, 80000, 100000}));

// The old form: twelve Newton steps on a 32-bit square. Wherever it settled (distances
// up to about 1,800 pixels) the new form must give exactly its answer, including the
// root-plus-one it gives where the iteration alternates.
static int TwelveSteps(int DX, int DY) {
  const int Q = DX * DX + DY * DY;
  int R = (Q + 1) / 2;
  for (int i = 0; i < 12; ++i)
    if (R > 0) R = (R + Q / R) / 2;
  return R;
}

TEST(IntGeometry, SameAsTwelveStepsWhereTheySettled) {
  for (int DX = 0; DX <= 120; ++DX)
    for (int DY = 0; DY <= 120; ++DY) ASSERT_EQ(IntDistance(0, 0, DX, DY), TwelveSteps(DX, DY)) << DX << "," << DY;
  for (int D = 120; D < 1800; D += 7) ASSERT_EQ(IntDistance(0, 0, D, 3), TwelveSteps(D, 3)) << D;
  EXPECT_EQ(IntDistance(0, 0, 2, 2), 2);  // q = 8
}

// The iteration walked every time, as the distance was computed before the shortcut by
// the integer root: the answers must not differ anywhere, the alternating squares
// q = s (s + 2) included.
static int WalkedNewton(int DX, int DY) {
  const int64_t Q = int64_t{DX} * DX + int64_t{DY} * DY;
  int64_t R = (Q + 1) / 2, Prev1 = -1, Prev2 = -2;
  for (int K = 1; R > 0 && K < 400; ++K) {
    Prev2 = Prev1;
    Prev1 = R;
    R = (R + Q / R) / 2;
    if (K >= 12 && K % 2 == 0 && R == Prev2) break;
  }
  return static_cast<int>(R);
}

TEST(IntGeometry, TheRootShortcutGivesTheWalkedAnswer) {
  // Every distance of a 6000 x 4000 picture from its centre lies in 0..3000 x 0..2000.
  for (int DX = 0; DX <= 3000; DX += 1)
    for (int DY = 0; DY <= 2000; DY += (DX % 97 == 0 ? 1 : 61))
      ASSERT_EQ(IntDistance(0, 0, DX, DY), WalkedNewton(DX, DY)) << DX << "," << DY;
  // Every point of that range at an alternating square q = s (s + 2), and its neighbours.
  int Alternating = 0;
  for (int64_t S = 1; S <= 3606; ++S)
    for (int64_t DY = 0; DY * DY <= S * (S + 2); ++DY) {
      const int64_t X2 = S * (S + 2) - DY * DY;
      const int DX = static_cast<int>(std::sqrt(static_cast<double>(X2)));
      if (int64_t{DX} * DX != X2) continue;
      ++Alternating;
      for (int D = -1; D <= 1; ++D)
        ASSERT_EQ(IntDistance(DX + D, -static_cast<int>(DY), 0, 0), WalkedNewton(DX + D, static_cast<int>(DY)))
            << "q = " << S * (S + 2) << " + " << D;
    }
  EXPECT_GT(Alternating, 100);
  for (auto [DX, DY] : {std::pair{60000, 80000}, std::pair{-46341, 46341}, std::pair{2000000000, 7}})
    EXPECT_EQ(IntDistance(0, 0, DX, DY), WalkedNewton(DX, DY));
}

struct FitCase { int W, H, MW, MH, EW, EH; };
class FitSizeIntoTable : public ::testing::TestWithParam<FitCase> {};
TEST_P(FitSizeIntoTable, FitsOnTheTighterSide) {
  auto C = GetParam();
  FitSizeInto(C.W, C.H, C.MW, C.MH);
  EXPECT_EQ(C.W, C.EW);
  EXPECT_EQ(C.H, C.EH);
}
INSTANTIATE_TEST_SUITE_P(IntGeometry, FitSizeIntoTable,
                         ::testing::Values(FitCase{300, 150, 150, 150, 150, 75},
                                           FitCase{100, 50, 150, 150, 150, 75},   // enlarges
                                           FitCase{0, 50, 150, 150, 0, 50},       // nothing changes
                                           FitCase{50, 50, 0, 150, 50, 50},
                                           FitCase{3, 5, 150, 150, 90, 150}));

}  // namespace
