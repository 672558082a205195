// The preview pass of the colour conversion dialogs on a 6000 x 4000 layer, as a slider
// release runs it: the layer first put back from the undo snapshot, then the record's
// routine over the whole layer with the dialog's values. Goal: each within 100 ms.
#include <benchmark/benchmark.h>

#include <memory>
#include <utility>
#include <vector>

#include "BenchPictures.h"
#include "commands/ColorConvCommands.h"
#include "pixel/BmpData24.h"
#include "pixel/Parallel.h"
#include "platform/Graphics.h"

namespace {

constexpr int kWidth = 6000, kHeight = 4000;

// Same size and seed as Layer, so the two start out equal. It is the reference each pass restores
// from and must keep its pixels.
const TBitmap* Snapshot() {
  static std::unique_ptr<TBitmap> B = Picture(kWidth, kHeight, 4242);
  return B.get();
}

TBitmap* Layer() {
  static std::unique_ptr<TBitmap> B = Picture(kWidth, kHeight, 4242);
  return B.get();
}

// Starts from the record's own parameter values and replaces those named in Set. The pass holds
// pointers to the local values and the shared layer, and the same pass object serves every
// iteration.
void PreviewPass(benchmark::State& State, const TCommandRecord* Record,
                 std::vector<std::pair<const char*, double>> Set) {
  TCommandValues Values(Record->Params);
  for (const auto& [Name, Value] : Set) Values.Set(Name, Value);
  const TRect Whole(0, 0, kWidth, kHeight);
  TCommandPass P;
  P.Bitmap = Layer();
  P.Rect = Whole;
  P.Values = &Values;
  // The cast only fits the pointer type expected here. A routine that wrote to this bitmap would
  // change the starting picture of all later passes.
  P.SourceOf = [] { return const_cast<TBitmap*>(Snapshot()); };
  for (auto _ : State) {
    // The routine changes the layer in place. Without this copy the second iteration would work on
    // pixels already converted, for example posterizing a posterized picture. The copy is timed
    // too; BM_RestoreOnly shows its share.
    CopyRect24(Snapshot(), Whole, Layer(), 0, 0, Whole);
    Record->Routine(P);
    benchmark::ClobberMemory();
  }
  // Counts the layer once, 6000 * 4000 * 3 = 72,000,000 bytes per iteration, although the
  // restoration goes over it as well.
  State.SetBytesProcessed(int64_t(State.iterations()) * kWidth * kHeight * 3);
}

// The restoration alone: what every pass pays before its routine.
void BM_RestoreOnly(benchmark::State& State) {
  const TRect Whole(0, 0, kWidth, kHeight);
  for (auto _ : State) {
    CopyRect24(Snapshot(), Whole, Layer(), 0, 0, Whole);
    benchmark::ClobberMemory();
  }
}
// Wall time is what the goal is about, and CPU time of the calling thread would leave out work
// done on other cores.
BENCHMARK(BM_RestoreOnly)->Unit(benchmark::kMillisecond)->UseRealTime();

// The capture passes the record and the values after the state, and adds the second name to the
// benchmark's name, as in PreviewPass/SwapRGB.
BENCHMARK_CAPTURE(PreviewPass, SwapRGB, &SwapRGBRecord, {{"Order", 3}})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(PreviewPass, Duotone, &DuotoneRecord, {{"Threshold", 100}, {"Color1", double(clNavy)}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(PreviewPass, Posterize, &PosterizeRecord, {{"Level", 40}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(PreviewPass, ColoredLayer, &ColoredLayerRecord, {{"Opacity", 45}, {"Invert", 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(PreviewPass, ReplaceColor, &ReplaceColorRecord,
                  {{"Tolerance", 40}, {"Color1", double(RGB(120, 120, 60))}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(PreviewPass, GrayLuminosity, &GrayRecord, {{"Mode", 0}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(PreviewPass, GrayHue, &GrayRecord, {{"Mode", 7}})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(PreviewPass, PartialDesaturate, &PartialDesatRecord,
                  {{"Intensity", -60}, {"Color", 2}, {"Tolerance", 3}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The same passes on one core: the work each pass hands to the cores.
void PreviewPassOneCore(benchmark::State& State, const TCommandRecord* Record,
                        std::vector<std::pair<const char*, double>> Set) {
  // The limit outlasts this call, so it is lifted again after the pass; otherwise the benchmarks
  // run later would stay on one core too.
  Parallel::SetMaxThreads(1);
  PreviewPass(State, Record, std::move(Set));
  Parallel::ResetMaxThreads();
}
BENCHMARK_CAPTURE(PreviewPassOneCore, Duotone, &DuotoneRecord, {{"Threshold", 100}, {"Color1", double(clNavy)}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(PreviewPassOneCore, GrayHue, &GrayRecord, {{"Mode", 7}})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(PreviewPassOneCore, PartialDesaturate, &PartialDesatRecord,
                  {{"Intensity", -60}, {"Color", 2}, {"Tolerance", 3}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
