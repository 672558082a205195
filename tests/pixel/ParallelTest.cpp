/*
 * Runs Parallel::ForBands over ranges from empty to 5003 items and checks the half-open bands its
 * callback receives: together they cover the range once, agree in number with BandCount and carry
 * a band's exception to the caller. The thread limit is shared state, so a test that sets it also
 * resets it, mostly through ThreadLimit's destructor.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <stdexcept>
#include <utility>
#include <vector>

#include "pixel/Parallel.h"

namespace {

struct ThreadLimit {
  explicit ThreadLimit(int N) { Parallel::SetMaxThreads(N); }
  ~ThreadLimit() { Parallel::ResetMaxThreads(); }
};

// The bands of one call, sorted by their start.
std::vector<std::pair<int, int>> BandsOf(int Count, int MinPerBand) {
  // Bands may report from several threads at once, so the lock guards the vector; they arrive in
  // no fixed order, hence the sort before neighbours are compared.
  std::mutex Lock;
  std::vector<std::pair<int, int>> Bands;
  Parallel::ForBands(Count, MinPerBand, [&](int B, int E) {
    std::lock_guard<std::mutex> G(Lock);
    Bands.emplace_back(B, E);
  });
  std::sort(Bands.begin(), Bands.end());
  return Bands;
}

struct BandCase { int Threads, Count, MinPerBand; };
class ParallelBands : public ::testing::TestWithParam<BandCase> {};

TEST_P(ParallelBands, CoverTheRangeOnceInOrderWithoutSmallBands) {
  const auto C = GetParam();
  ThreadLimit L(C.Threads);
  const auto Bands = BandsOf(C.Count, C.MinPerBand);
  ASSERT_FALSE(Bands.empty());
  EXPECT_EQ(Bands.front().first, 0);
  EXPECT_EQ(Bands.back().second, C.Count);
  for (size_t i = 0; i < Bands.size(); ++i) {
    // No band is empty; with the first start at 0, the last end at Count and each start equal to
    // the previous end, gaps and overlaps are ruled out.
    EXPECT_LT(Bands[i].first, Bands[i].second);
    if (i) {
      EXPECT_EQ(Bands[i].first, Bands[i - 1].second);
    }
    if (Bands.size() > 1) {
      EXPECT_GE(Bands[i].second - Bands[i].first, C.MinPerBand);
    }
  }
  EXPECT_EQ(static_cast<int>(Bands.size()), Parallel::BandCount(C.Count, C.MinPerBand));
  if (C.Threads == 1) {
    EXPECT_EQ(Bands.size(), 1u);
  }
}

INSTANTIATE_TEST_SUITE_P(Parallel, ParallelBands,
                         ::testing::Values(BandCase{1, 1000, 1}, BandCase{8, 1000, 1},
                                           BandCase{8, 7, 16},  // smaller than one band
                                           BandCase{8, 1001, 64}, BandCase{3, 97, 5},
                                           BandCase{8, 1, 1}));

TEST(Parallel, NothingToDoCallsNothing) {
  int Calls = 0;
  Parallel::ForBands(0, 1, [&](int, int) { ++Calls; });
  Parallel::ForBands(-5, 1, [&](int, int) { ++Calls; });
  EXPECT_EQ(Calls, 0);
}

TEST(Parallel, LimitReadsBackAndResets) {
  Parallel::SetMaxThreads(3);
  EXPECT_EQ(Parallel::MaxThreads(), 3);
  Parallel::SetMaxThreads(0);
  EXPECT_GE(Parallel::MaxThreads(), 1);
  Parallel::ResetMaxThreads();
}

TEST(Parallel, ExceptionOfABandReachesTheCaller) {
  ThreadLimit L(4);
  // A band starting at 0 exists however the 400 items are cut, so exactly one band throws.
  EXPECT_THROW(Parallel::ForBands(400, 1,
                                  [](int B, int) {
                                    if (B == 0) throw std::runtime_error("band");
                                  }),
               std::runtime_error);
}

TEST(Parallel, EveryItemVisitedOnceWithManyThreads) {
  ThreadLimit L(8);
  // Atomic counters let a doubly visited item show as 2 without a data race.
  std::vector<std::atomic<int>> Seen(5003);
  Parallel::ForBands(5003, 3, [&](int B, int E) {
    for (int i = B; i < E; ++i) Seen[i].fetch_add(1);
  });
  for (auto& S : Seen) ASSERT_EQ(S.load(), 1);
}

}  // namespace
