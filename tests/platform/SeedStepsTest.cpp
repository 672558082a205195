// Jumps of the pseudo-random generator: a seed worked out several draws ahead must be the
// seed the draws one by one reach, or work split in parts would not repeat one sequence.
#include <gtest/gtest.h>

#include "platform/Arith.h"

TEST(SeedSteps, EveryJumpIsTheStepsTakenOneByOne) {
  constexpr TSeedSteps<32> J;
  for (uint32_t Start : {0u, 1u, 134775813u, 0x80000000u, 0xFFFFFFFFu, 0x12345678u}) {
    uint32_t S = Start;
    for (int k = 1; k <= 32; ++k) {
      S = NextRandSeed(S);
      EXPECT_EQ(J.After(Start, k), S) << Start << " after " << k;
      EXPECT_EQ(RandSeedAfter(Start, uint64_t(k)), S) << Start << " after " << k;
    }
  }
}

TEST(SeedSteps, RandSeedAfterReachesFarSeedsAsTheStepsDo) {
  uint32_t S = 987654321u;
  for (uint64_t k = 1; k <= 100000; ++k) {
    S = NextRandSeed(S);
    if (k % 9973 == 0 || k == 100000) {
      EXPECT_EQ(RandSeedAfter(987654321u, k), S) << k;
    }
  }
  EXPECT_EQ(RandSeedAfter(5u, 0), 5u);
}
