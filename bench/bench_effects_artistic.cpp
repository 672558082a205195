// The preview passes of the artistic and cell dialogs on a 6000 x 4000 layer, at each
// dialog's default values: what the runner does when a slider is released (the layer back
// from the undo step's kept bytes, the record's routine over the work rectangle, then what
// follows the selection step: the outline of the cell filters along the layer's border,
// the puzzle's blend). Goal: each within 100 ms. The CPU column is the whole process's (every
// thread), steadier than the wall time on a shared machine.
#include <benchmark/benchmark.h>

#include "BenchPictures.h"

#include <cstdint>
#include <cstdlib>
#include <memory>

#include "commands/ArtisticCommands.h"
#include "commands/KeptCanvas.h"
#include "document/SelectionMask.h"
#include "pixel/BmpData24.h"
#include "pixel/Parallel.h"
#include "pixel/BmpMem24.h"
#include "platform/Arith.h"
#include "platform/Graphics.h"

namespace {

constexpr int kWidth = 6000, kHeight = 4000;

TBitmap* Snapshot() {
  static std::unique_ptr<TBitmap> B = RampPicture(kWidth, kHeight);
  return B.get();
}

// The layer's bytes as the undo step keeps them: the runner puts them back through the
// step (TUndoBmpItem::Restore, the block written in bands), not by a copy of the bitmap.
const TBmp24& Kept() {
  static TBmp24 K;
  if (K.Empty() && !K.Assign(Snapshot())) std::abort();
  return K;
}

void PreviewPass(benchmark::State& State, const TCommandRecord& Record) {
  TBitmap Layer;
  Layer.Assign(Snapshot());
  const TRect Whole(0, 0, kWidth, kHeight);
  const TCommandValues Values(Record.Params);
  TCommandPass P;
  P.Bitmap = &Layer;
  P.Rect = TRect(0, 0, kWidth, kHeight);
  P.Values = &Values;
  P.SourceOf = [] { return Snapshot(); };
  FreezeRandomize(true);
  for (auto _ : State) {
    Rng::RandSeed = 1;
    Kept().AssignTo(&Layer, Whole);
    Record.Routine(P);
    if (Record.AfterShape) Record.AfterShape(P);
    benchmark::ClobberMemory();
  }
  FreezeRandomize(false);
  State.SetBytesProcessed(State.iterations() * int64_t(kWidth) * kHeight * 3);
}

#define GW_PREVIEW(Name, Record)                                   \
  void BM_##Name(benchmark::State& State) { PreviewPass(State, Record); } \
  BENCHMARK(BM_##Name)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime()->MinTime(0.5)

GW_PREVIEW(Airbrush, AeroRecord);
GW_PREVIEW(Crystallize, CrystalRecord);
GW_PREVIEW(Watercolour, AquaRecord);
GW_PREVIEW(OilPaint, OilRecord);
GW_PREVIEW(PaletteKnife, KnifRecord);
GW_PREVIEW(Smudge, SmudgeRecord);
GW_PREVIEW(IndiaInk, IndiaInkRecord);
GW_PREVIEW(Pointillism, PointRecord);
GW_PREVIEW(Charcoal, CharcoalRecord);
GW_PREVIEW(BlackPencil, BlackPencilRecord);
GW_PREVIEW(Pastels, PastelsRecord);
GW_PREVIEW(Comics, ComicsRecord);
GW_PREVIEW(ColourPencils, ColorPencilRecord);
GW_PREVIEW(Tiles, TilesRecord);
GW_PREVIEW(Mosaic, MosaicRecord);
GW_PREVIEW(Puzzle, PuzzleRecord);
GW_PREVIEW(Grid, GridRecord);
GW_PREVIEW(CrossStitch, CrossPointRecord);


// The puzzle's parts at its defaults (pieces of 100, lines of 2): the relief picture alone,
// and the relief applied to the layer as a texture. Each on every core and on one core
// (the one-core figure moves less on a shared machine).
void ReliefPicture(benchmark::State& State, int Threads) {
  if (Threads > 0) Parallel::SetMaxThreads(Threads);
  const TSelMaskTarget T;
  for (auto _ : State) {
    auto Relief = PuzzleRelief(T, TRect(0, 0, kWidth, kHeight), 100, 2);
    benchmark::DoNotOptimize(Relief.get());
    GiveBackCanvas(std::move(Relief));
  }
  Parallel::ResetMaxThreads();
}

void ReliefTexture(benchmark::State& State, int Threads) {
  TBitmap Layer;
  Layer.Assign(Snapshot());
  const TRect Whole(0, 0, kWidth, kHeight);
  auto Relief = PuzzleRelief(TSelMaskTarget(), Whole, 100, 2);
  const int M = PuzzleReliefMargin(2);
  if (Threads > 0) Parallel::SetMaxThreads(Threads);
  for (auto _ : State) {
    State.PauseTiming();
    Kept().AssignTo(&Layer, Whole);
    State.ResumeTiming();
    ApplyTexture24(Relief.get(), &Layer, -M, -M, Whole, 100);
    benchmark::ClobberMemory();
  }
  Parallel::ResetMaxThreads();
}

void BM_PuzzleReliefPicture(benchmark::State& State) { ReliefPicture(State, 0); }
void BM_PuzzleReliefPictureOneThread(benchmark::State& State) { ReliefPicture(State, 1); }
void BM_PuzzleReliefTexture(benchmark::State& State) { ReliefTexture(State, 0); }
void BM_PuzzleReliefTextureOneThread(benchmark::State& State) { ReliefTexture(State, 1); }
BENCHMARK(BM_PuzzleReliefPicture)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime()->MinTime(0.5);
BENCHMARK(BM_PuzzleReliefPictureOneThread)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime()->MinTime(0.5);
BENCHMARK(BM_PuzzleReliefTexture)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime()->MinTime(0.5);
BENCHMARK(BM_PuzzleReliefTextureOneThread)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime()->MinTime(0.5);

}  // namespace
