// The undo list's memory and speed on a 6000 x 4000 photograph: twenty blurs of the whole
// picture, each an undo step; the bytes an older (packed) step keeps against the picture's
// own 72 MB, the time to pack a step, and the time of an undo of a packed step and of one
// kept whole. Beside the wall time, the CPU time of every thread ("cpu_all_ms") and of the
// calling thread alone ("cpu_call_ms"), which tell the time on idle cores when the
// machine is shared.
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "document/Undo.h"
#include "pixel/Blur24.h"
#include "pixel/BmpMem24.h"
#include "pixel/RectUtils.h"

#include "BenchPictures.h"

namespace {

constexpr int W = 6000, H = 4000, Blurs = 20;

double ProcessCpuSeconds() {
  rusage U{};
  getrusage(RUSAGE_SELF, &U);
  return double(U.ru_utime.tv_sec + U.ru_stime.tv_sec) + double(U.ru_utime.tv_usec + U.ru_stime.tv_usec) / 1e6;
}

double ThreadCpuSeconds() {
  timespec T{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &T);
  return double(T.tv_sec) + double(T.tv_nsec) * 1e-9;
}

// Sums the CPU times of the timed parts and states them per iteration.
struct TCpuTimes {
  double All = 0, Call = 0, All0 = 0, Call0 = 0;
  void Start() {
    All0 = ProcessCpuSeconds();
    Call0 = ThreadCpuSeconds();
  }
  void Stop() {
    All += ProcessCpuSeconds() - All0;
    Call += ThreadCpuSeconds() - Call0;
  }
  void Report(benchmark::State& State) const {
    const double N = double(std::max<benchmark::IterationCount>(State.iterations(), 1));
    State.counters["cpu_all_ms"] = All * 1e3 / N;
    State.counters["cpu_call_ms"] = Call * 1e3 / N;
  }
};

struct TUndoScene {
  TBitmap Live;
  std::unique_ptr<TUndoList> List;
  explicit TUndoScene(bool Pack) {
    auto Photo = Photograph(W, H);
    Live.Assign(Photo.get());
    List = std::make_unique<TUndoList>(Blurs + 4);
    List->SetPackOlderSteps(Pack);
    for (int i = 0; i < Blurs; ++i) {
      List->Add(new TUndoBmpItem(&Live, nullptr));
      GaussianBlur(&Live, 3, NoClipRect);
    }
  }
};

// Bytes of each older step, as counters: "step_MB" the mean of the packed steps,
// "picture_MB" the picture's own bytes, "share" the one over the other.
void BM_UndoBytesPerStep(benchmark::State& State) {
  for (auto _ : State) {
    TUndoScene Scene(true);
    int64_t Sum = 0;
    for (int i = 0; i < Blurs - 1; ++i) Sum += Scene.List->GetItem(i)->GetMemSize();
    const double Step = double(Sum) / (Blurs - 1), Picture = double(W) * H * 3;
    State.counters["step_MB"] = Step / 1e6;
    State.counters["picture_MB"] = Picture / 1e6;
    State.counters["share"] = Step / Picture;
  }
}

// Packing one whole-picture step (what adding the next step costs).
void BM_UndoPackStep(benchmark::State& State) {
  auto Photo = Photograph(W, H);
  GaussianBlur(Photo.get(), 3, NoClipRect);
  TBmp24 Copy;
  TCpuTimes Cpu;
  for (auto _ : State) {
    State.PauseTiming();
    if (!Copy.Assign(Photo.get())) State.SkipWithError("no memory");
    State.ResumeTiming();
    Cpu.Start();
    Copy.Pack();
    // The packing may run on a thread of its own: HeldBytes waits for its end.
    benchmark::DoNotOptimize(Copy.HeldBytes());
    Cpu.Stop();
  }
  Cpu.Report(State);
}

// A packed whole-picture copy exchanged with the picture (the part of an undo that gives
// the picture back), without the packing of the step that leaves the two kept whole.
void BM_UndoSwapPackedCopy(benchmark::State& State) {
  auto Photo = Photograph(W, H);
  TBitmap Live;
  Live.Assign(Photo.get());
  GaussianBlur(Photo.get(), 3, NoClipRect);
  TBmp24 Copy;
  TCpuTimes Cpu;
  for (auto _ : State) {
    State.PauseTiming();
    if (!Copy.Assign(Photo.get()) || (Copy.Pack(), !Copy.Packed())) {
      State.SkipWithError("no packed copy");
      break;
    }
    State.ResumeTiming();
    Cpu.Start();
    const bool Swapped = Copy.SwapWith(&Live, NoClipRect);
    Cpu.Stop();
    if (!Swapped) {
      State.SkipWithError("no exchange");
      break;
    }
  }
  Cpu.Report(State);
}

// One undo of an older step: packed (Arg 1) or kept whole (Arg 0). Each iteration undoes
// the current step (untimed), then the one below it (timed), then redoes both (untimed).
// The timed undo ends when the picture is back; the step it pushes out of the two kept
// whole is then packed on a thread of its own, whose CPU time ("cpu_after_ms", every
// thread, from the undo's return to the packing's end) is counted apart. Every packing is
// over before the timed undo begins.
void BM_UndoOlderStep(benchmark::State& State) {
  TUndoScene Scene(State.range(0) != 0);
  TCpuTimes Cpu;
  double After = 0;
  for (auto _ : State) {
    State.PauseTiming();
    Scene.List->Undo();
    benchmark::DoNotOptimize(Scene.List->GetMemSize());  // waits for the packings
    State.ResumeTiming();
    Cpu.Start();
    Scene.List->Undo();
    Cpu.Stop();
    State.PauseTiming();
    const double All0 = ProcessCpuSeconds();
    benchmark::DoNotOptimize(Scene.List->GetMemSize());
    After += ProcessCpuSeconds() - All0;
    Scene.List->Redo();
    Scene.List->Redo();
    State.ResumeTiming();
  }
  Cpu.Report(State);
  State.counters["cpu_after_ms"] = After * 1e3 / double(std::max<benchmark::IterationCount>(State.iterations(), 1));
}

}  // namespace

BENCHMARK(BM_UndoBytesPerStep)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_UndoPackStep)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime();
BENCHMARK(BM_UndoSwapPackedCopy)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(BM_UndoOlderStep)->ArgName("packed")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(5)
    ->UseRealTime();
