// The preview passes of the mask image effect and texture dialogs on a 6000 x 4000 layer:
// the layer back from the undo snapshot, then the record's routine with its picture over
// the whole layer (the working mask stretched or repeated from a 600 x 400 grey mask
// picture; a 256 x 256 texture). Goal: each within 100 ms.
#include <benchmark/benchmark.h>

#include "BenchPictures.h"

#include <cstdint>
#include <memory>

#include "commands/MaskTextureCommands.h"
#include "pixel/Parallel.h"
#include "platform/Graphics.h"

namespace {

constexpr int kWidth = 6000, kHeight = 4000;

TBitmap* Snapshot() {
  static std::unique_ptr<TBitmap> B = RampPicture(kWidth, kHeight);
  return B.get();
}

std::shared_ptr<const TBitmap> GreyPicture(int Width, int Height) {
  auto B = std::shared_ptr<TBitmap>(Picture(Width, Height, 7));
  PrepareMaskPicture(B.get(), false, 0);
  return B;
}

struct TThreads {
  explicit TThreads(const benchmark::State& State) { Parallel::SetMaxThreads(int(State.range(0))); }
  ~TThreads() { Parallel::ResetMaxThreads(); }
};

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

void BM_MaskEffectPreview(benchmark::State& State) {
  auto Pictures = std::make_shared<TVeilcraftPictures>();
  Pictures->Mask = GreyPicture(600, 400);
  Pictures->Pattern = std::shared_ptr<const TBitmap>(Picture(64, 64, 3));
  TCommandValues Values(VeilcraftRecord.Params);
  Values.Set("Mode", State.range(1));
  Values.Set("Tile", State.range(2));
  Values.Set("Opacity", 70);
  PreviewPass(State, VeilcraftRecordWith(Pictures), Values);
}
// Modes: 0 colour, 1 grey, 2 Gaussian blur, 3 pattern, 4 transparency; tile 0 stretched.
BENCHMARK(BM_MaskEffectPreview)
    ->ArgNames({"threads", "mode", "tile"})
    ->Args({0, 0, 0})
    ->Args({0, 0, 1})
    ->Args({0, 1, 0})
    ->Args({0, 2, 0})
    ->Args({0, 3, 0})
    ->Args({0, 4, 0})
    ->Args({1, 0, 0})
    ->Args({1, 0, 1})
    ->Args({1, 1, 0})
    ->Args({1, 2, 0})
    ->Args({1, 3, 0})
    ->Args({1, 4, 0})
    ->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_TexturePreview(benchmark::State& State) {
  TCommandValues Values(TextureRecord.Params);
  Values.Set("Scale", State.range(1));
  Values.Set("Relief", State.range(2));
  PreviewPass(State, TextureRecordWith(GreyPicture(256, 256)), Values);
}
BENCHMARK(BM_TexturePreview)
    ->ArgNames({"threads", "scale", "relief"})
    ->Args({0, 100, 0})
    ->Args({0, 30, 0})
    ->Args({0, 100, 50})
    ->Args({1, 100, 0})
    ->Args({1, 30, 0})
    ->Args({1, 100, 50})
    ->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
