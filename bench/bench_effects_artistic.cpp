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

}  // namespace
