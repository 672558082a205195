// The preview passes of the levels and gradient fill dialogs on a 6000 x 4000 layer: what
// the runner does for a preview when a slider is released (the layer back from the undo
// snapshot, then the record's routine over the work rectangle), and the histogram the
// levels dialog counts when it opens or follows its preview. Goal: each within 100 ms.
#include <benchmark/benchmark.h>

#include "BenchPictures.h"

#include <cstdint>
#include <memory>

#include "commands/GradientCommands.h"
#include "commands/LevelsCommands.h"
#include "pixel/Histogram.h"
#include "pixel/Parallel.h"
#include "platform/Arith.h"
#include "platform/Graphics.h"

namespace {

constexpr int kWidth = 6000, kHeight = 4000;

std::unique_ptr<TBitmap> MakePicture() { return RampPicture(kWidth, kHeight); }

TBitmap* Snapshot() {
  static std::unique_ptr<TBitmap> B = MakePicture();
  return B.get();
}

// Argument 0 of every benchmark: the threads band work may use (0: every core).
struct TThreads {
  explicit TThreads(const benchmark::State& State) { Parallel::SetMaxThreads(int(State.range(0))); }
  ~TThreads() { Parallel::ResetMaxThreads(); }
};

// One preview pass of Record with Values on the whole layer.
void PreviewPass(benchmark::State& State, const TCommandRecord& Record, const TCommandValues& Values) {
  const TThreads Threads(State);
  TBitmap Layer;
  Layer.Assign(Snapshot());
  TCommandPass P;
  P.Bitmap = &Layer;
  P.Rect = TRect(0, 0, kWidth, kHeight);
  P.Values = &Values;
  P.SourceOf = [] { return Snapshot(); };
  for (auto _ : State) {
    Layer.Assign(Snapshot());
    Record.Routine(P);
    benchmark::ClobberMemory();
  }
  State.SetBytesProcessed(State.iterations() * int64_t(kWidth) * kHeight * 3);
}

void BM_LevelsPreview(benchmark::State& State) {
  TLevelSets Sets;
  Sets[0] = {1.35, 12, 240, 0, 255};
  Sets[1] = {0.8, 0, 255, 20, 255};
  TCommandValues Values(HistogLevelsRecord.Params);
  SetLevelValues(Values, Sets);
  PreviewPass(State, HistogLevelsRecord, Values);
}
BENCHMARK(BM_LevelsPreview)->ArgName("threads")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_GradientPreview(benchmark::State& State) {
  TCommandValues Values(GradientRecord.Params);
  Values.Set("Noise", State.range(1));
  Values.Set("Direction", State.range(2));
  FreezeRandomize(true);
  PreviewPass(State, GradientRecord, Values);
  FreezeRandomize(false);
}
// Direction 6: across (colour 1 on the left); 7: diagonal from the top-left corner.
BENCHMARK(BM_GradientPreview)
    ->ArgNames({"threads", "noise", "direction"})
    ->Args({1, 0, 6})
    ->Args({1, 10, 6})
    ->Args({0, 0, 6})
    ->Args({0, 10, 6})
    ->Args({1, 0, 7})
    ->Args({0, 0, 7})
    ->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_HistogramCount(benchmark::State& State) {
  const TThreads Threads(State);
  for (auto _ : State) {
    THistogram H = ComputeHistogram(Snapshot(), TRect(0, 0, kWidth, kHeight));
    benchmark::DoNotOptimize(H);
  }
  State.SetBytesProcessed(State.iterations() * int64_t(kWidth) * kHeight * 3);
}
BENCHMARK(BM_HistogramCount)->ArgName("threads")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
