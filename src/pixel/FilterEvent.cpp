/*
 * Turns begin, position and end steps into calls of one progress hook, with kinds 0, 1 and 2,
 * spreading the percentage over several passes and limiting how often it is reported.
 * ProgressSetPasses comes before the first begin, and each end moves on to the next pass. The
 * state is shared and has no lock, so threads under TProgressOnWorker leave it alone and only
 * learn whether to go on. RunBesideIdle moves a job to a thread while the caller keeps running the
 * idle hook and delivers the job's queued reports.
 */
#include "pixel/FilterEvent.h"
#include "platform/ProgramState.h"

#include <array>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <system_error>
#include <vector>

#include "platform/Arith.h"
#include "platform/Deflate.h"

namespace Progress {
TProgressState State;
TProgressProc ProgressHook;
TProgressClock Clock = ProgressSystemClock;
std::function<void()> IdleHook;
}  // namespace Progress

TFilterGraphicProgress FilterGraphicProgress;

using Progress::State;

namespace {
// The calls of a worker thread (TProgressOnWorker) leave State alone.
thread_local bool WorkerQuiet = false;
thread_local const std::atomic<bool>* WorkerStop = nullptr;
// Without a stop flag the work always goes on. Relaxed order is enough because the flag publishes
// no other data.
bool WorkerGoesOn() { return !(WorkerStop && WorkerStop->load(std::memory_order_relaxed)); }
}  // namespace

// Saves the thread's previous values so that scopes can nest. Stop is kept as a bare pointer and
// must outlive the scope.
TProgressOnWorker::TProgressOnWorker(const std::atomic<bool>* Stop) : FWasQuiet(WorkerQuiet), FWasStop(WorkerStop) {
  WorkerQuiet = true;
  WorkerStop = Stop;
}

TProgressOnWorker::~TProgressOnWorker() {
  WorkerQuiet = FWasQuiet;
  WorkerStop = FWasStop;
}

double ProgressSystemClock() {
  using namespace std::chrono;
  const auto Now = steady_clock::now().time_since_epoch();
  // Times are fractions of a day, hence 86400 seconds here and 864000 tenths in
  // ProgressElapsedTenths.
  return duration<double>(Now).count() / 86400.0;
}

void ResetProgressState() {
  State = TProgressState{};
  Progress::ProgressHook = nullptr;
  Progress::IdleHook = nullptr;
  Progress::Clock = ProgressSystemClock;
}

void ProgressIdle() {
  if (Progress::IdleHook) Progress::IdleHook();
}

void RunBesideIdle(const std::function<void()>& Work) {
  // Set on the main thread while it waits: work started by what it runs meanwhile runs
  // inline.
  static bool Waiting = false;
  // Waiting is already true when the thread starts, so a nested call made by the work itself also
  // runs inline.
  if (!Progress::IdleHook || WorkerQuiet || Waiting) {
    Work();
    return;
  }
  Waiting = true;
  struct TEndWait {
    ~TEndWait() { Waiting = false; }
  } EndWait;
  struct TShared {
    std::mutex Lock;
    std::condition_variable Ready;
    bool Done = false;
    std::vector<std::array<int, 3>> Reports;
    std::exception_ptr Error;
  } Shared;
  // The reports of the work wait for the main thread, which alone may show them.
  const TProgressProc Hook = Progress::ProgressHook;
  if (Hook)
    Progress::ProgressHook = [&Shared](uint8_t Kind, int Value, int Tag) {
      const std::lock_guard<std::mutex> L(Shared.Lock);
      Shared.Reports.push_back({Kind, Value, Tag});
    };
  // The list is swapped out under the lock and the hook called after its release, so a slow hook
  // does not block the worker's next report.
  auto Deliver = [&] {
    std::vector<std::array<int, 3>> Reports;
    {
      const std::lock_guard<std::mutex> L(Shared.Lock);
      Reports.swap(Shared.Reports);
    }
    if (Hook)
      for (const auto& R : Reports) Hook(static_cast<uint8_t>(R[0]), R[1], R[2]);
  };
  std::thread Worker;
  try {
    Worker = std::thread([&] {
      try {
        Work();
      } catch (...) {
        // An exception leaving the thread function would terminate the program, so it is kept and
        // rethrown on the calling thread after the join.
        Shared.Error = std::current_exception();
      }
      const std::lock_guard<std::mutex> L(Shared.Lock);
      Shared.Done = true;
      Shared.Ready.notify_all();
    });
  } catch (const std::system_error&) {
    // No thread to be had: the work runs here, as it did before.
    Progress::ProgressHook = Hook;
    // The real hook has to be back first, since reports put in the queue would find nobody
    // delivering them here.
    Work();
    return;
  }
  {
    std::unique_lock<std::mutex> L(Shared.Lock);
    while (!Shared.Ready.wait_for(L, std::chrono::milliseconds(30), [&] { return Shared.Done; })) {
      // Deliver takes the same mutex, which is not recursive, so the lock must be released first.
      L.unlock();
      Deliver();
      {
        // What a paint may run meanwhile leaves the work's progress alone.
        const TProgressOnWorker Quiet;
        ProgressIdle();
      }
      L.lock();
    }
  }
  // The worker calls the replaced hook without a lock, so the hook may be restored only after the
  // join. The last Deliver then passes on what was queued since the previous round, even when the
  // work failed.
  Worker.join();
  Progress::ProgressHook = Hook;
  Deliver();
  if (Shared.Error) std::rethrow_exception(Shared.Error);
}

int ProgressElapsedTenths(double T, double Now) { return Round((Now - T) * 864000); }

namespace {

double Now() { return Progress::Clock ? Progress::Clock() : ProgressSystemClock(); }

void DoBegin(int Total) {
  if (Total > 0) State.Total = Total;
  if (Progress::ProgressHook) Progress::ProgressHook(0, State.Total, State.Tag);
  // Later passes keep the start time and last percentage, so delay, interval and percentage run on
  // across the whole series.
  if (State.Pass == 0) {
    if (!State.KeepStartTime) State.StartTime = Now();
    State.LastTime = State.StartTime;
    State.Waiting = true;
    State.LastPercent = -1;
  }
  State.Busy = true;
}

void DoPosition(double Fraction) {
  // One clock reading serves both tests.
  double T = 0;
  bool HaveTime = false;
  // StartDelay holds back reports until that many tenths of a second have passed since StartTime;
  // clearing Waiting ends this test for the run.
  if (State.Waiting && State.StartDelay > 0) {
    T = Now();
    HaveTime = true;
    if (ProgressElapsedTenths(State.StartTime, T) < State.StartDelay) return;
    State.Waiting = false;
  }
  if (State.Interval > 0) {
    if (!HaveTime) T = Now();
    if (ProgressElapsedTenths(State.LastTime, T) < State.Interval) return;
    State.LastTime = T;
  }
  if (!Progress::ProgressHook) return;
  const int PassCount = State.PassCount > 0 ? State.PassCount : 1;
  // Half of the second of two passes gives (0.5 + 1) / 2 * 100 = 75. An unchanged percentage is
  // not reported again.
  const int P = Round((Fraction + State.Pass) / PassCount * 100);
  if (P == State.LastPercent) return;
  State.LastPercent = P;
  Progress::ProgressHook(1, P, State.Tag);
}

void DoEnd() {
  State.Busy = false;
  if (ProgressIsLastPass() && Progress::ProgressHook) {
    if (!State.Waiting) Progress::ProgressHook(1, 100, State.Tag);
    Progress::ProgressHook(2, 0, State.Tag);
  }
  // Pass stops at the last one, so a new series needs ProgressSetPasses to return it to 0.
  if (State.Pass < State.PassCount - 1) ++State.Pass;
}

}  // namespace

bool ProgressStep(uint8_t Op, int Value) {
  // Tested before anything else, because a worker must not read or change State.
  if (WorkerQuiet) return WorkerGoesOn();
  if (State.Disabled) return true;
  if (State.Aborted) return false;
  switch (Op) {
    case 0:
      DoBegin(Value > 0 ? Value : 100);
      break;
    case 1: {
      const int Total = State.Total > 0 ? State.Total : 1;
      const int V = EnsureRange(Value, 0, Total);
      DoPosition(static_cast<double>(V) / Total);
      break;
    }
    default:
      DoEnd();
      break;
  }
  return true;
}

void ProgressSetPasses(int Count) {
  if (WorkerQuiet) return;
  State.PassCount = Count < 1 ? 1 : Count;
  State.Pass = 0;
}

void ProgressSetTag(int Tag) {
  if (!WorkerQuiet) State.Tag = Tag;
}
void ProgressKeepStartTime(bool Keep) {
  if (!WorkerQuiet) State.KeepStartTime = Keep;
}
bool ProgressIsFirstPass() { return State.Pass == 0; }
bool ProgressIsLastPass() { return State.Pass + 1 == State.PassCount; }
bool ProgressIsBusy() { return State.Busy; }

// Plays a whole pass at once, so the following passes keep their share of the percentage. The
// answer reflects the abort flag as it was on entry; one raised by the hook meanwhile shows at the
// next call.
bool ProgressSkipPass() {
  if (WorkerQuiet) return WorkerGoesOn();
  const bool WasAborted = State.Aborted;
  DoBegin(1);
  DoPosition(0.5);
  DoEnd();
  return !WasAborted;
}

void TFilterGraphicProgress::GraphicProgress(void*, TProgressStage Stage, uint8_t PercentDone, bool, const TRect&,
                                             const QString&) {
  switch (Stage) {
    // A total of 100 lets PercentDone serve directly as the position.
    case TProgressStage::psStarting: ProgressStep(0, 100); break;
    case TProgressStage::psRunning: ProgressStep(1, PercentDone); break;
    case TProgressStage::psEnding: ProgressStep(2, 0); break;
  }
}

void TFilterGraphicProgress::ZStreamProgress(TZlibStream* Sender) {
  // Only compression supplies a rate; otherwise the position stays at a constant 50.
  if (Sender && Sender->IsCompression())
    ProgressStep(1, Trunc(Sender->CompressionRate()));
  else
    ProgressStep(1, 50);
}

void HookZStreamProgress(TZlibStream* Stream) {
  if (!Stream) return;
  Stream->OnProgress = [](TZlibStream* Sender) { FilterGraphicProgress.ZStreamProgress(Sender); };
}

// The state of this unit goes back to its start values with the program's.
namespace {
// The constant exists for its initialiser, which registers the reset during static initialisation.
const bool StateResetRegistered = RegisterStateReset(ResetProgressState);
}  // namespace
