// The program-wide progress protocol of long loops: begin with a total, report
// positions, end. It decides when a report is worth showing (not before 1.2 s, then at
// most every 0.3 s, only when the percentage changed), folds the passes of one command
// into one bar from 0 to 100 %, and hands each report to ProgressHook, which the main
// window installs. Each report also tells the loop whether it may go on.
//
// The usual calling order:
//   ProgressStep(0, Rows);
//   for (...) { if (!ProgressStep(1, y)) break; ... }
//   ProgressStep(2, 0);   // also when the loop fails (see TProgressGuard)
// A command of several such routines calls ProgressSetPasses(n) before them and
// ProgressSetPasses(1) after them, also on failure.
#pragma once

#include <QString>
#include <atomic>
#include <cstdint>
#include <thread>
#include <functional>

#include "platform/GraphicProgress.h"
#include "platform/Types.h"

// Receives Kind 0 with the pass's total at every begin, Kind 1 with a percentage 0..100,
// Kind 2 with 0 when the command is over.
using TProgressProc = std::function<void(uint8_t Kind, int Value, int Tag)>;
// The current time as a date-time value (days).
using TProgressClock = std::function<double()>;

// The protocol's state, program-wide. The main window's end-of-command routine resets
// Aborted, Disabled, PassCount, KeepStartTime and Tag after every command.
struct TProgressState {
  bool Disabled = false;    // every step returns true and does nothing
  bool Aborted = false;     // every step returns false and does nothing
  int Interval = 3;         // least time between two reports, tenths of a second
  int StartDelay = 12;      // time before the first report, tenths of a second
  int PassCount = 1;        // passes of the current command, at least 1
  int Pass = 0;             // current pass, from 0
  int Total = 1;            // the current pass's total, above 0
  int Tag = 0;              // passed unchanged to the hook
  bool Busy = false;        // between a begin and its end
  bool KeepStartTime = false;
  double StartTime = 0;     // start of the command (days)
  double LastTime = 0;      // time of the last report (days)
  bool Waiting = false;     // the start delay has not yet run out
  int LastPercent = -1;
};

namespace Progress {
extern TProgressState State;
extern TProgressProc ProgressHook;
// The clock the protocol reads; tests install their own.
extern TProgressClock Clock;
// Called by ProgressIdle while the main thread waits for work done on other threads, about
// every 30 ms: the main window installs one that lets the window repaint (pending events
// other than user input), so that a long save or load never freezes it.
extern std::function<void()> IdleHook;
}  // namespace Progress

// The wall clock as a date-time value (days).
double ProgressSystemClock();
// Lets the idle hook run; called from the main thread while it waits for workers.
void ProgressIdle();
// Back to the initial state, the system clock and no hooks (for tests and start-up).
void ResetProgressState();
// Whole tenths of a second from T to now, as the protocol counts them.
int ProgressElapsedTenths(double T, double Now);

// Op 0: begin with total Value (100 when Value <= 0). Op 1: position Value, clamped to
// 0..Total. Op 2 or above: end. Returns true when the loop may go on.
bool ProgressStep(uint8_t Op, int Value);
inline bool ProgressBegin() { return ProgressStep(0, 100); }
inline bool ProgressEnd() { return ProgressStep(2, 0); }
// Count passes (at least 1) and restart at the first.
void ProgressSetPasses(int Count);
void ProgressSetTag(int Tag);
void ProgressKeepStartTime(bool Keep);
bool ProgressIsFirstPass();
// Whether the current pass is the last of the command (Pass + 1 = PassCount).
bool ProgressIsLastPass();
bool ProgressIsBusy();
// Moves the bar by one pass for a part of a command that is skipped (begin, half, end,
// whatever Disabled and Aborted say). Returns false when the protocol was aborted.
bool ProgressSkipPass();

// Work done on a thread of its own beside the main window (a batch worker): while one
// lives on a thread, the protocol's calls made on that thread touch nothing program-wide
// and report nothing; their steps answer false once *Stop is set (nullptr: never), so
// that a long loop of the worker ends soon after a cancel. Scopes nest.
class TProgressOnWorker {
 public:
  explicit TProgressOnWorker(const std::atomic<bool>* Stop = nullptr);
  ~TProgressOnWorker();
  TProgressOnWorker(const TProgressOnWorker&) = delete;
  TProgressOnWorker& operator=(const TProgressOnWorker&) = delete;

 private:
  bool FWasQuiet;
  const std::atomic<bool>* FWasStop;
};

// Runs Work on a thread of its own while the calling (main) thread waits for it, letting
// the idle hook run about every 30 ms, so that the window keeps painting but takes no
// input while a long command works. Work drives the protocol as it would on the main
// thread (the busy state, the passes, the bar); its reports reach ProgressHook on the
// main thread, in their order, at the next idle turn. The main thread's own progress calls
// made meanwhile (a paint) report nothing. Without an idle hook, or on a worker, Work runs
// inline. An exception of Work is passed on to the caller.
void RunBesideIdle(const std::function<void()>& Work);

// Ends the pending operation when it leaves scope, so that a routine that fails between
// its begin and its end still ends it.
class TProgressGuard {
 public:
  TProgressGuard() = default;
  ~TProgressGuard() { ProgressStep(2, 0); }
  TProgressGuard(const TProgressGuard&) = delete;
  TProgressGuard& operator=(const TProgressGuard&) = delete;
};

// Sets ProgressSetPasses(Count) now and one pass again when it leaves scope.
class TProgressPasses {
 public:
  explicit TProgressPasses(int Count) { ProgressSetPasses(Count); }
  ~TProgressPasses() { ProgressSetPasses(1); }
  TProgressPasses(const TProgressPasses&) = delete;
  TProgressPasses& operator=(const TProgressPasses&) = delete;
};

// The progress of a loop split into bands that run on several threads
// (Parallel::ForBands). The protocol and its hook belong to the thread that began the
// loop: only that thread reports, whichever band it happens to run, and it reports the
// rows started so far by every band, so that positions still only grow. Its answer
// (stop or go on) reaches every band at its next step. On one thread the steps are
// exactly those of the plain loop: First, First + 1, ...
class TBandProgress {
 public:
  explicit TBandProgress(int First = 0) : FFirst(First), FCaller(std::this_thread::get_id()) {}
  // Reports First + rows x Num / Den, for a loop whose positions are scaled.
  TBandProgress(int First, int Num, int Den) : FFirst(First), FNum(Num), FDen(Den > 0 ? Den : 1),
                                               FCaller(std::this_thread::get_id()) {}
  TBandProgress(const TBandProgress&) = delete;
  TBandProgress& operator=(const TBandProgress&) = delete;

  // Call before each row (or Count rows); false when the loop should stop.
  bool Step(int Count = 1) {
    if (FStop.load(std::memory_order_relaxed)) return false;
    const int Rows = FDone.fetch_add(Count, std::memory_order_relaxed);
    if (std::this_thread::get_id() != FCaller) return true;
    const int Position = FNum == FDen ? FFirst + Rows : FFirst + static_cast<int>(static_cast<int64_t>(Rows) * FNum / FDen);
    if (!ProgressStep(1, Position)) {
      FStop.store(true, std::memory_order_relaxed);
      return false;
    }
    return true;
  }
  bool Stopped() const { return FStop.load(std::memory_order_relaxed); }

 private:
  std::atomic<int> FDone{0};
  std::atomic<bool> FStop{false};
  int FFirst = 0, FNum = 1, FDen = 1;
  std::thread::id FCaller;
};

// TProgressStage, the stage of an image codec's progress event, comes with the codecs
// from platform/GraphicProgress.h.

class TZlibStream;

// Adapter that turns the progress events of the image codecs and of the zlib streams of
// the layered file into protocol steps.
class TFilterGraphicProgress {
 public:
  // An image codec's progress event.
  void GraphicProgress(void* Sender, TProgressStage Stage, uint8_t PercentDone, bool RedrawNow, const TRect& R,
                       const QString& Msg);
  // A zlib stream's progress event: a compressing stream reports its compression rate in
  // percent (truncated) as the position, any other stream half of the bar.
  void ZStreamProgress(TZlibStream* Sender);
};

extern TFilterGraphicProgress FilterGraphicProgress;

// Routes an image codec's progress event to the protocol. Graphic is any object with an
// OnProgress assignable from a callable (void* Sender, TProgressStage, uint8_t
// PercentDone, bool RedrawNow, const TRect&, const QString& Msg).
template <class TGraphicT>
void HookGraphicProgress(TGraphicT* Graphic) {
  if (!Graphic) return;
  Graphic->OnProgress = [](void* Sender, TProgressStage Stage, uint8_t PercentDone, bool RedrawNow,
                           const TRect& R, const QString& Msg) {
    FilterGraphicProgress.GraphicProgress(Sender, Stage, PercentDone, RedrawNow, R, Msg);
  };
}

// Routes a zlib stream's progress event to the protocol (FilterGraphicProgress's
// ZStreamProgress); nothing for no stream.
void HookZStreamProgress(TZlibStream* Stream);
