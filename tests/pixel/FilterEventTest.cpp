/*
 * Checks which reports reach a progress bar while a command runs, and how picture codecs and zlib
 * streams are adapted to it. A command calls ProgressStep with kind 0 and a total, kind 1 and a
 * position, then kind 2 to end; the fixture's hook records what gets through and tests compare the
 * list. The state is shared by the whole process, so the fixture resets it before and after each
 * of its tests. Time is a counter moved by Wait, which lets the 1.2 s delay before the first
 * percentage be checked without sleeping.
 */
#include <gtest/gtest.h>

#include <functional>
#include <tuple>
#include <vector>

#include "pixel/FilterEvent.h"
#include "platform/Deflate.h"

namespace {

using Report = std::tuple<int, int, int>;  // Kind, Value, Tag

// Installs a recording hook and a clock that moves only when the test says so.
class ProgressTest : public ::testing::Test {
 protected:
  std::vector<Report> Reports;
  // In tenths of a second. The clock counts in days, hence the division by 864000 in SetUp; the
  // starting value doesn't matter, as the expectations rest on differences.
  int Tenths = 1000;

  void SetUp() override {
    ResetProgressState();
    // Both lambdas capture this, so they may be called only while the fixture lives. They are
    // installed after the reset so that it cannot undo them.
    Progress::Clock = [this] { return 45000.0 + Tenths / 864000.0; };
    Progress::ProgressHook = [this](uint8_t Kind, int Value, int Tag) { Reports.emplace_back(Kind, Value, Tag); };
  }
  void TearDown() override { ResetProgressState(); }

  void Wait(int T) { Tenths += T; }
  // Empties the list as it hands it over, so a second call sees just what was reported since the
  // first.
  std::vector<Report> Take() {
    auto R = Reports;
    Reports.clear();
    return R;
  }
};

TEST_F(ProgressTest, BeginTakesTheTotalAndZeroOrLessCountsAsHundred) {
  for (int Total : {0, -7, 250}) {
    ProgressStep(0, Total);
    EXPECT_EQ(Progress::State.Total, Total > 0 ? Total : 100);
    EXPECT_TRUE(ProgressIsBusy());
    ProgressStep(2, 0);
    EXPECT_FALSE(ProgressIsBusy());
  }
  ProgressBegin();
  EXPECT_EQ(Progress::State.Total, 100);
}

// The waits at i = 0, 8, 16, 24 and 32 add up to 5 tenths, short of the 12 needed for a
// percentage. The end then comes without the 100 that a long command sends before it.
TEST_F(ProgressTest, QuickCommandShowsOnlyBeginAndEnd) {
  ProgressSetTag(9);
  EXPECT_TRUE(ProgressStep(0, 40));
  for (int i = 0; i < 40; ++i) {
    EXPECT_TRUE(ProgressStep(1, i));
    if (i % 8 == 0) Wait(1);  // 0.5 s in all
  }
  ProgressStep(2, 0);
  EXPECT_EQ(Take(), (std::vector<Report>{{0, 40, 9}, {2, 0, 9}}));
}

// Positions 3 and 5 of 10 give 30 and 50. Position 4 is dropped, not sent later, because it
// follows the 30 by just 0.1 s.
TEST_F(ProgressTest, LongCommandShowsPercentagesThenHundredThenEnd) {
  ProgressStep(0, 10);
  ProgressStep(1, 1);
  Wait(11);
  ProgressStep(1, 2);  // 1.1 s: still waiting
  Wait(1);
  ProgressStep(1, 3);  // 1.2 s: first report
  Wait(1);
  ProgressStep(1, 4);  // 0.1 s after it: too soon
  Wait(2);
  ProgressStep(1, 5);  // 0.3 s after it
  Wait(3);
  ProgressStep(1, 5);  // same percentage: nothing
  ProgressStep(2, 0);
  EXPECT_EQ(Take(), (std::vector<Report>{{0, 10, 0}, {1, 30, 0}, {1, 50, 0}, {1, 100, 0}, {2, 0, 0}}));
}

struct ClampCase { int Total, Position, Percent; };
class ProgressClamp : public ProgressTest, public ::testing::WithParamInterface<ClampCase> {};
TEST_P(ProgressClamp, PositionsAreClampedToTheTotal) {
  const auto& C = GetParam();
  ProgressStep(0, C.Total);
  Wait(20);
  ProgressStep(1, C.Position);
  // Asserted rather than expected, because Reports[1] is read next. The 2.0 s wait is past the
  // delay, so the position follows the begin report directly.
  ASSERT_EQ(Reports.size(), 2u);
  EXPECT_EQ(Reports[1], Report(1, C.Percent, 0));
}
INSTANTIATE_TEST_SUITE_P(FilterEvent, ProgressClamp,
                         ::testing::Values(ClampCase{100, -5, 0}, ClampCase{100, 110, 100}, ClampCase{7, 17, 100},
                                           ClampCase{8, 1, 12},   // 12.5, half to even
                                           ClampCase{8, 3, 38},   // 37.5
                                           ClampCase{3, 2, 67}, ClampCase{0, 50, 50}));

// Pass arithmetic: percent = Round((position / total + pass) / passes x 100).
struct PassCase { int Passes, Pass, Position, Total, Percent; };
class ProgressPasses : public ProgressTest, public ::testing::WithParamInterface<PassCase> {};
TEST_P(ProgressPasses, FoldsPassesIntoOneBar) {
  const auto& C = GetParam();
  ProgressSetPasses(C.Passes);
  // Each empty begin and end advances the pass by one. For {4, 3, 2, 4, 88} three of them lead to
  // pass 3, where position 2 of 4 gives (0.5 + 3) / 4 = 87.5 %, rounded to the even 88.
  for (int p = 0; p < C.Pass; ++p) {
    ProgressStep(0, 10);
    ProgressStep(2, 0);
  }
  EXPECT_EQ(Progress::State.Pass, C.Pass);
  ProgressStep(0, C.Total);
  Wait(20);
  Reports.clear();
  ProgressStep(1, C.Position);
  EXPECT_EQ(Take(), (std::vector<Report>{{1, C.Percent, 0}}));
}
INSTANTIATE_TEST_SUITE_P(FilterEvent, ProgressPasses,
                         ::testing::Values(PassCase{3, 1, 50, 100, 50}, PassCase{3, 0, 100, 100, 33},
                                           PassCase{3, 2, 0, 10, 67}, PassCase{2, 1, 1, 3, 67},
                                           PassCase{4, 3, 2, 4, 88}, PassCase{1, 0, 3, 8, 38}));

TEST_F(ProgressTest, PassesAdvanceAtEachEndAndTheLastStays) {
  ProgressSetPasses(3);
  EXPECT_TRUE(ProgressIsFirstPass());
  EXPECT_FALSE(ProgressIsLastPass());
  ProgressStep(0, 10);
  Wait(20);
  ProgressStep(1, 10);
  ProgressStep(2, 0);
  EXPECT_EQ(Progress::State.Pass, 1);
  EXPECT_FALSE(ProgressIsFirstPass());
  EXPECT_FALSE(ProgressIsLastPass());
  ProgressStep(0, 10);
  ProgressStep(2, 0);
  EXPECT_EQ(Progress::State.Pass, 2);
  EXPECT_TRUE(ProgressIsLastPass());
  // Drops the reports of the first two passes. The last one then sends 100 at its end although it
  // was given no position.
  Reports.clear();
  ProgressStep(0, 10);
  ProgressStep(2, 0);
  EXPECT_EQ(Progress::State.Pass, 2);
  // Only the last pass's end closes the bar.
  EXPECT_EQ(Take(), (std::vector<Report>{{0, 10, 0}, {1, 100, 0}, {2, 0, 0}}));
}

TEST_F(ProgressTest, PassCountIsAtLeastOne) {
  for (int Count : {0, -2, 1}) {
    // Four passes with one finished leave Pass at 1, so the 0 expected below shows that
    // ProgressSetPasses also goes back to the first pass.
    ProgressSetPasses(4);
    ProgressStep(0, 1);
    ProgressStep(2, 0);
    ProgressSetPasses(Count);
    EXPECT_EQ(Progress::State.PassCount, 1);
    EXPECT_EQ(Progress::State.Pass, 0);
    EXPECT_TRUE(ProgressIsFirstPass());
    // A single-pass command is both its first and its last pass.
    EXPECT_TRUE(ProgressIsLastPass());
  }
}

// Counted from the second begin, just 0.2 s would have passed and nothing would be reported. The
// 75 is (5 / 10 + 1) / 2.
TEST_F(ProgressTest, StartTimeRestartsOnlyOnTheFirstPass) {
  ProgressSetPasses(2);
  ProgressStep(0, 10);
  Wait(10);
  ProgressStep(2, 0);
  ProgressStep(0, 10);  // second pass: the clock keeps running from the first
  Wait(2);
  Reports.clear();
  ProgressStep(1, 5);  // 1.2 s after the command began
  EXPECT_EQ(Take(), (std::vector<Report>{{1, 75, 0}}));
}

// These are separate single-pass commands, so the second begin would normally restart the clock.
// With the start time kept, 1.0 s and 0.2 s together reach the delay; once the switch is off, the
// same 0.2 s is too short.
TEST_F(ProgressTest, KeepStartTimeCarriesTheClockIntoTheNextCommand) {
  ProgressStep(0, 10);
  Wait(10);
  ProgressStep(2, 0);
  ProgressKeepStartTime(true);
  ProgressStep(0, 10);
  Wait(2);
  Reports.clear();
  ProgressStep(1, 5);
  EXPECT_EQ(Take(), (std::vector<Report>{{1, 50, 0}}));

  ProgressKeepStartTime(false);
  ProgressStep(2, 0);
  ProgressStep(0, 10);
  Wait(2);
  Reports.clear();
  ProgressStep(1, 5);
  EXPECT_TRUE(Take().empty());
}

// The return value tells the calling loop whether to go on: true when merely disabled, false once
// aborted. A Total of 1 instead of 10 shows that no begin reached the state.
TEST_F(ProgressTest, DisabledAndAbortedDoNothing) {
  Progress::State.Disabled = true;
  EXPECT_TRUE(ProgressStep(0, 10));
  Wait(50);
  EXPECT_TRUE(ProgressStep(1, 5));
  EXPECT_TRUE(ProgressStep(2, 0));
  EXPECT_FALSE(ProgressIsBusy());
  Progress::State.Disabled = false;
  Progress::State.Aborted = true;
  EXPECT_FALSE(ProgressStep(0, 10));
  EXPECT_FALSE(ProgressStep(1, 5));
  EXPECT_FALSE(ProgressStep(2, 0));
  EXPECT_TRUE(Reports.empty());
  EXPECT_EQ(Progress::State.Total, 1);
}

TEST_F(ProgressTest, SkipPassMovesTheBarWhateverTheSwitches) {
  ProgressSetPasses(2);
  Progress::State.Aborted = true;
  EXPECT_FALSE(ProgressSkipPass());
  EXPECT_EQ(Progress::State.Pass, 1);
  EXPECT_EQ(Take(), (std::vector<Report>{{0, 1, 0}}));
  Progress::State.Aborted = false;
  Wait(20);
  // The 75 lies halfway through the second of two passes, (0.5 + 1) / 2, and shows because 2.0 s
  // have passed.
  EXPECT_TRUE(ProgressSkipPass());
  EXPECT_EQ(Progress::State.Pass, 1);  // the last pass stays current
  EXPECT_EQ(Take(), (std::vector<Report>{{0, 1, 0}, {1, 75, 0}, {1, 100, 0}, {2, 0, 0}}));
}

TEST_F(ProgressTest, WithoutAHookNothingIsShownAndTheLoopGoesOn) {
  Progress::ProgressHook = nullptr;
  EXPECT_TRUE(ProgressStep(0, 10));
  Wait(20);
  EXPECT_TRUE(ProgressStep(1, 5));
  EXPECT_TRUE(ProgressStep(2, 0));
}

TEST_F(ProgressTest, GuardsEndOnFailureAndRestoreOnePass) {
  // Locals are destroyed in reverse order when the exception leaves the block, Guard before
  // Passes, so the command ends before the pass count is restored.
  try {
    TProgressPasses Passes(3);
    ProgressStep(0, 10);
    TProgressGuard Guard;
    EXPECT_TRUE(ProgressIsBusy());
    throw std::runtime_error("fails");
  } catch (const std::runtime_error&) {
  }
  EXPECT_FALSE(ProgressIsBusy());
  EXPECT_EQ(Progress::State.PassCount, 1);
  EXPECT_EQ(Progress::State.Pass, 0);
}

// ---------------------------------------------------------------------------------------
// Codec adapter

struct FakeGraphic {
  // HookGraphicProgress is a template over the graphic's type, so a struct with this one member is
  // enough to drive it.
  std::function<void(void*, TProgressStage, uint8_t, bool, const TRect&, const QString&)> OnProgress;
};

TEST_F(ProgressTest, GraphicProgressStagesMapToBeginPositionEnd) {
  FakeGraphic G;
  HookGraphicProgress(&G);
  ASSERT_TRUE(G.OnProgress);
  G.OnProgress(&G, TProgressStage::psStarting, 0, false, TRect{}, QString());
  EXPECT_EQ(Progress::State.Total, 100);
  Wait(20);
  G.OnProgress(&G, TProgressStage::psRunning, 42, false, TRect{}, QString());
  G.OnProgress(&G, TProgressStage::psEnding, 100, false, TRect{}, QString());
  EXPECT_EQ(Take(), (std::vector<Report>{{0, 100, 0}, {1, 42, 0}, {1, 100, 0}, {2, 0, 0}}));
  // The type is spelled out because nullptr gives the template nothing to deduce it from.
  HookGraphicProgress<FakeGraphic>(nullptr);  // no graphic: nothing to hook
}

// ---------------------------------------------------------------------------------------
// zlib stream adapter

struct StreamCase {
  bool Compression;
  int64_t In, Out;  // bytes taken in and given out
  int Percent;      // the position reported
};
class ZStreamProgressTable : public ProgressTest, public ::testing::WithParamInterface<StreamCase> {};
TEST_P(ZStreamProgressTable, ReportsCompressionRateOrHalf) {
  const auto& C = GetParam();
  TZlibStream S(C.Compression);
  S.Advance(C.In, C.Out);
  HookZStreamProgress(&S);
  ASSERT_TRUE(S.OnProgress);
  // With a total of 100 the position set by the adapter can be read directly as the reported
  // percentage.
  ProgressStep(0, 100);
  Wait(20);
  Reports.clear();
  S.Progress();
  EXPECT_EQ(Take(), (std::vector<Report>{{1, C.Percent, 0}}));
}
INSTANTIATE_TEST_SUITE_P(
    FilterEvent, ZStreamProgressTable,
    ::testing::Values(StreamCase{true, 1000, 621, 37},     // 37.9 % smaller: 37, truncated
                      StreamCase{true, 10000, 1, 99},      // 99.99 %: never a full bar
                      StreamCase{true, 100, 112, 0},       // grew by 12 %: position 0
                      StreamCase{true, 0, 0, 0},           // nothing taken in yet
                      StreamCase{false, 621, 1000, 50},    // inflating: always half
                      StreamCase{false, 0, 0, 50}));

// The rate covers the whole stream, not the last call: 400 in and 100 out save 75 %, and after 600
// and 800 more the totals of 1000 and 900 save 10 %. Before any input it is 0, where dividing by
// the bytes in would have no result.
TEST(ZlibStream, CountsAddUpAndTheRateFollowsThem) {
  TZlibStream S(true);
  EXPECT_TRUE(S.IsCompression());
  EXPECT_EQ(S.CompressionRate(), 0.0);
  S.Advance(400, 100);
  EXPECT_DOUBLE_EQ(S.CompressionRate(), 75.0);
  S.Advance(600, 800);
  EXPECT_EQ(S.TotalIn(), 1000);
  EXPECT_EQ(S.TotalOut(), 900);
  EXPECT_NEAR(S.CompressionRate(), 10.0, 1e-9);
  // Without a listener its progress reaches nobody; with none to hook, nothing is hooked.
  S.Progress();
  HookZStreamProgress(nullptr);
  EXPECT_FALSE(TZlibStream(false).IsCompression());
}

// Takes days and gives whole tenths of a second: 0.04 s gives 0 and 0.06 s gives 1. Rounding
// matters because 12 / 864000 is not exact in a double; cutting could make it 11 and hold back a
// report due at 1.2 s.
TEST(ProgressClock, ElapsedTenthsRoundsDays) {
  EXPECT_EQ(ProgressElapsedTenths(1.0, 1.0 + 12 / 864000.0), 12);
  EXPECT_EQ(ProgressElapsedTenths(1.0, 1.0 + 0.04 / 86400.0), 0);
  EXPECT_EQ(ProgressElapsedTenths(1.0, 1.0 + 0.06 / 86400.0), 1);
  const double A = ProgressSystemClock(), B = ProgressSystemClock();
  EXPECT_GE(B, A);
}

}  // namespace
