// A bind of the image library put off (the program's window paints first) runs once,
// when the library is first asked for or when the program completes it, and not at all
// once cancelled.
#include <gtest/gtest.h>

#include <QString>
#include <atomic>
#include <chrono>
#include <functional>
#include <thread>
#include <vector>

#include "files/FreeImageLib.h"

namespace {

class DeferredBind : public ::testing::Test {
 protected:
  void SetUp() override { UnloadFreeImageLibrary(); }
  void TearDown() override {
    DeferFreeImageBind(nullptr);
    UnloadFreeImageLibrary();
  }
};

TEST_F(DeferredBind, RunsOnceOnTheFirstQuestion) {
  int Binds = 0;
  DeferFreeImageBind([&] { ++Binds; });
  EXPECT_EQ(Binds, 0) << "putting off binds nothing";
  // What the bind asks while it runs does not run it again.
  DeferFreeImageBind([&] {
    ++Binds;
    EXPECT_FALSE(FreeImageLoaded());
  });
  EXPECT_FALSE(FreeImageLoaded());
  EXPECT_EQ(Binds, 1);
  EXPECT_FALSE(FreeImageLoaded());
  EXPECT_TRUE(FreeImageBoundPath().isEmpty());
  BindPendingFreeImage();
  EXPECT_EQ(Binds, 1);
}

// Each way of asking runs the bind put off; the library bound by it answers at once.
TEST_F(DeferredBind, EveryQuestionCompletesIt) {
  const std::function<void()> Asks[] = {
      [] { FreeImageLoaded(); },
      [] { FreeImageBoundPath(); },
      [] { BindPendingFreeImage(); },
      [] { FreeImageFileType(QStringLiteral("picture.tif")); },
  };
  for (const auto& Ask : Asks) {
    int Binds = 0;
    bool Bound = false;
    DeferFreeImageBind([&] {
      ++Binds;
      Bound = LoadFreeImageLibrary(FreeImageSystemName);
    });
    Ask();
    EXPECT_EQ(Binds, 1);
    EXPECT_EQ(FreeImageLoaded(), Bound);
    EXPECT_EQ(FreeImageBoundPath(), Bound ? FreeImageSystemName : QString());
    UnloadFreeImageLibrary();
  }
}

TEST_F(DeferredBind, ACancelledBindNeverRuns) {
  int Binds = 0;
  DeferFreeImageBind([&] { ++Binds; });
  DeferFreeImageBind(nullptr);
  EXPECT_FALSE(FreeImageLoaded());
  BindPendingFreeImage();
  EXPECT_EQ(Binds, 0);
}

// Threads asking together: the bind runs once and every one of them sees its result.
TEST_F(DeferredBind, ThreadsAskingTogetherWaitForTheOneBind) {
  std::atomic<int> Binds{0};
  bool Bound = false;
  DeferFreeImageBind([&] {
    ++Binds;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    Bound = LoadFreeImageLibrary(FreeImageSystemName);
  });
  std::vector<int> Answers(8, -1);
  std::vector<std::thread> Threads;
  for (int i = 0; i < 8; ++i) Threads.emplace_back([&Answers, i] { Answers[size_t(i)] = FreeImageLoaded() ? 1 : 0; });
  for (std::thread& T : Threads) T.join();
  EXPECT_EQ(Binds.load(), 1);
  for (int A : Answers) EXPECT_EQ(A, Bound ? 1 : 0);
}

}  // namespace
