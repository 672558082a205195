// The undo list's memory and speed on a 6000 x 4000 photograph: twenty blurs of the whole
// picture, each an undo step; the bytes an older (packed) step keeps against the picture's
// own 72 MB, the time to pack a step, and the time of an undo of a packed step and of one
// kept whole.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "document/Undo.h"
#include "pixel/Blur24.h"
#include "pixel/BmpMem24.h"
#include "pixel/RectUtils.h"

#include "BenchPictures.h"

namespace {

constexpr int W = 6000, H = 4000, Blurs = 20;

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
  for (auto _ : State) {
    State.PauseTiming();
    if (!Copy.Assign(Photo.get())) State.SkipWithError("no memory");
    State.ResumeTiming();
    Copy.Pack();
    benchmark::DoNotOptimize(Copy.HeldBytes());
  }
}

// One undo of an older step: packed (Arg 1) or kept whole (Arg 0). Each iteration undoes
// the current step (untimed), then the one below it (timed), then redoes both (untimed).
void BM_UndoOlderStep(benchmark::State& State) {
  TUndoScene Scene(State.range(0) != 0);
  for (auto _ : State) {
    State.PauseTiming();
    Scene.List->Undo();
    State.ResumeTiming();
    Scene.List->Undo();
    State.PauseTiming();
    Scene.List->Redo();
    Scene.List->Redo();
    State.ResumeTiming();
  }
}

}  // namespace

BENCHMARK(BM_UndoBytesPerStep)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_UndoPackStep)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime();
BENCHMARK(BM_UndoOlderStep)->ArgName("packed")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(5)
    ->UseRealTime();
