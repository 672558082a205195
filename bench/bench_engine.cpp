// The heavy routines of the pixel engine on a 6000 x 4000 picture, on one thread
// (threads:1), on four and on every core (threads:0): GaussianBlur at radius 20, the turn by 30
// degrees (bilinear and bicubic, enlarged), the per-channel median of a 5 x 5 window and
// the Lanczos3 reduction to a quarter; the turn and the reduction also through their plain
// loops on one thread. bench/compare.sh sets these figures beside
// libvips and ImageMagick measured in the same run. The turn and the reduction write into
// a destination made by an untimed first call (making and first touching a fresh block of
// 140 MB costs this virtual machine more than the turn itself; it is measured apart in
// bench_geometry).
#include <benchmark/benchmark.h>

#include <memory>

#include "BenchPictures.h"
#include "pixel/Blur24.h"
#include "pixel/Filtres24.h"
#include "pixel/Parallel.h"
#include "pixel/PixelRuns.h"
#include "pixel/RectUtils.h"
#include "pixel/Rotation24.h"
#include "pixel/StretchEx.h"

namespace {

const TBitmap& Photo() {
  static std::unique_ptr<TBitmap> P = Picture(6000, 4000, 2026);
  return *P;
}

// Sets the thread limit of the benchmark's argument for its run.
struct Threads {
  explicit Threads(const benchmark::State& State) { Parallel::SetMaxThreads(static_cast<int>(State.range(0))); }
  ~Threads() { Parallel::ResetMaxThreads(); }
};

// An in-place filter on a fresh copy each iteration (the copy is not timed).
template <typename F>
void InPlace(benchmark::State& State, F&& Filter) {
  Threads T(State);
  TBitmap Work;
  Work.Assign(&Photo());
  Filter(&Work);  // untimed: the scratch rows are made once
  for (auto _ : State) {
    State.PauseTiming();
    Work.Assign(&Photo());
    State.ResumeTiming();
    Filter(&Work);
    benchmark::DoNotOptimize(Work.ScanLine(0));
  }
  State.SetItemsProcessed(State.iterations() * int64_t{6000} * 4000);
}

void BM_GaussianBlur20(benchmark::State& State) {
  InPlace(State, [](TBitmap* B) { GaussianBlur(B, 20, NoClipRect); });
}

// The box blur at the command's default radius (3), both passes, and each pass alone: how
// far each scales from one thread to every core.
void BM_BoxBlur3(benchmark::State& State) {
  InPlace(State, [](TBitmap* B) { BoxBlur(B, 3, 3, NoClipRect); });
}
void BM_BoxBlur3Rows(benchmark::State& State) {
  InPlace(State, [](TBitmap* B) { BoxBlurPass(B, 3, 0, NoClipRect); });
}
void BM_BoxBlur3Columns(benchmark::State& State) {
  InPlace(State, [](TBitmap* B) { BoxBlurPass(B, 0, 3, NoClipRect); });
}

// The box blur of a square window on Arg 0 threads (0: every core) at radius Arg 1 (1, 3,
// 5, 8, 20): every radius should cost about the same per pixel.
void BM_BoxBlurRadius(benchmark::State& State) {
  const int Radius = static_cast<int>(State.range(1));
  InPlace(State, [Radius](TBitmap* B) { BoxBlur(B, Radius, Radius, NoClipRect); });
}

// The radial blur at the command's default (level 3: 13 samples either way along the ray).
void BM_RadialBlur13(benchmark::State& State) {
  Threads T(State);
  TBitmap Dst;
  Dst.Assign(&Photo());
  for (auto _ : State) {
    RadialBlur(&Photo(), &Dst, 13, NoClipRect);
    benchmark::DoNotOptimize(Dst.ScanLine(0));
  }
  State.SetItemsProcessed(State.iterations() * int64_t{6000} * 4000);
}

void BM_MedianPerChannel5x5(benchmark::State& State) {
  InPlace(State, [](TBitmap* B) { DeNoiseRGB(B, 2, 100, 0, NoClipRect); });
}

template <TAntialiasMode Mode>
void BM_Rotate30(benchmark::State& State) {
  Threads T(State);
  TBitmap Dst;
  RotateBitmapTo(&Photo(), &Dst, 30, true, clWhite, Mode);
  for (auto _ : State) {
    RotateBitmapTo(&Photo(), &Dst, 30, true, clWhite, Mode);
    benchmark::DoNotOptimize(Dst.ScanLine(0));
  }
  State.SetItemsProcessed(State.iterations() * int64_t{6000} * 4000);
}

void BM_Lanczos3Quarter(benchmark::State& State) {
  Threads T(State);
  TBitmap Dst;
  ResampleBitmap(1500, 1000, 5, 0, const_cast<TBitmap*>(&Photo()), &Dst);
  for (auto _ : State) {
    ResampleBitmap(1500, 1000, 5, 0, const_cast<TBitmap*>(&Photo()), &Dst);
    benchmark::DoNotOptimize(Dst.ScanLine(0));
  }
  State.SetItemsProcessed(State.iterations() * int64_t{6000} * 4000);
}

// The turn and the reduction as the first call of a process makes them: into a new
// destination each time (its block is allocated and faulted in within the time, and freed
// outside it), against the warm calls above.
template <typename F>
void IntoFresh(benchmark::State& State, F&& Routine) {
  Threads T(State);
  for (auto _ : State) {
    auto Dst = std::make_unique<TBitmap>();
    Routine(Dst.get());
    benchmark::DoNotOptimize(Dst->ScanLine(0));
    State.PauseTiming();
    Dst.reset();
    State.ResumeTiming();
  }
  State.SetItemsProcessed(State.iterations() * int64_t{6000} * 4000);
}

template <TAntialiasMode Mode>
void BM_Rotate30Fresh(benchmark::State& State) {
  IntoFresh(State, [](TBitmap* Dst) { RotateBitmapTo(&Photo(), Dst, 30, true, clWhite, Mode); });
}

void BM_Lanczos3QuarterFresh(benchmark::State& State) {
  IntoFresh(State, [](TBitmap* Dst) { ResampleBitmap(1500, 1000, 5, 0, const_cast<TBitmap*>(&Photo()), Dst); });
}

// The turn and the reduction through their plain loops (no vector instructions), on one
// thread, to set beside the forms the processor runs.
struct PlainLoops {
  PlainLoops() { PixelRuns::SetRunLevel(PixelRuns::TRunLevel::Plain); }
  ~PlainLoops() { PixelRuns::SetRunLevel(PixelRuns::BestRunLevel()); }
};

template <TAntialiasMode Mode>
void BM_Rotate30Plain(benchmark::State& State) {
  PlainLoops P;
  BM_Rotate30<Mode>(State);
}

void BM_Lanczos3QuarterPlain(benchmark::State& State) {
  PlainLoops P;
  BM_Lanczos3Quarter(State);
}

#define THREADS ->ArgName("threads")->Arg(1)->Arg(4)->Arg(0)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime()
BENCHMARK(BM_GaussianBlur20) THREADS;
// Named as before the modes were scoped, so that saved results still compare.
BENCHMARK(BM_Rotate30<TAntialiasMode::amBilinear>)->Name("BM_Rotate30<TAntialiasMode::amBilinear>") THREADS;
BENCHMARK(BM_Rotate30<TAntialiasMode::amBicubic>)->Name("BM_Rotate30<TAntialiasMode::amBicubic>") THREADS;
BENCHMARK(BM_MedianPerChannel5x5) THREADS;
#define THREADS18 ->ArgName("threads")->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime()
BENCHMARK(BM_BoxBlur3) THREADS18;
BENCHMARK(BM_RadialBlur13) THREADS18;
BENCHMARK(BM_BoxBlur3Rows) THREADS18;
BENCHMARK(BM_BoxBlur3Columns) THREADS18;
BENCHMARK(BM_BoxBlurRadius)->ArgNames({"threads", "radius"})->ArgsProduct({{1, 0}, {1, 3, 5, 8, 20}})
    ->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime();
BENCHMARK(BM_Lanczos3Quarter) THREADS;
BENCHMARK(BM_Rotate30Fresh<TAntialiasMode::amBilinear>)->Name("BM_Rotate30Fresh<amBilinear>") THREADS;
BENCHMARK(BM_Rotate30Fresh<TAntialiasMode::amBicubic>)->Name("BM_Rotate30Fresh<amBicubic>") THREADS;
BENCHMARK(BM_Lanczos3QuarterFresh) THREADS;
#define ONE_THREAD ->ArgName("threads")->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime()
BENCHMARK(BM_Rotate30Plain<TAntialiasMode::amBilinear>)->Name("BM_Rotate30Plain<amBilinear>") ONE_THREAD;
BENCHMARK(BM_Rotate30Plain<TAntialiasMode::amBicubic>)->Name("BM_Rotate30Plain<amBicubic>") ONE_THREAD;
BENCHMARK(BM_Lanczos3QuarterPlain) ONE_THREAD;

}  // namespace
