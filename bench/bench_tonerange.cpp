// The preview pass of the tone range and white balance dialogs on a 6000 x 4000 layer,
// as the runner gives it on each release of a bar: the layer put back from the undo
// snapshot, then the record's routine over the whole layer with the snapshot as its
// source. Goal: within 100 ms.
#include <benchmark/benchmark.h>

#include <memory>

#include "BenchPictures.h"
#include "commands/CommandRecord.h"
#include "commands/ToneRangeCommands.h"
#include "pixel/BmpData24.h"
#include "pixel/RectUtils.h"

namespace {

constexpr int kWidth = 6000, kHeight = 4000;

TBitmap* Snapshot() {
  static std::unique_ptr<TBitmap> B = Picture(kWidth, kHeight, 7);
  return B.get();
}

TBitmap* Layer() {
  static std::unique_ptr<TBitmap> B = Picture(kWidth, kHeight, 7);
  return B.get();
}

// Cache: the dialog's session store, kept over the passes as the dialog keeps it (nullptr:
// every pass starts a session, as the first pass or a move of the radius does).
void PreviewPass(benchmark::State& State, const TCommandRecord& Record, const TCommandValues& Values,
                 TPassCache* Cache = nullptr) {
  TCommandPass P;
  P.Cache = Cache;
  P.Bitmap = Layer();
  P.Rect = TRect(0, 0, kWidth, kHeight);
  P.Values = &Values;
  P.SourceOf = [] { return Snapshot(); };
  if (Cache) {
    // The session's first pass, before the bars move.
    CopyRect24(Snapshot(), NoClipRect, P.Bitmap, 0, 0, NoClipRect);
    Record.Routine(P);
  }
  for (auto _ : State) {
    CopyRect24(Snapshot(), NoClipRect, P.Bitmap, 0, 0, NoClipRect);
    Record.Routine(P);
    benchmark::ClobberMemory();
  }
  State.SetBytesProcessed(int64_t(State.iterations()) * kWidth * kHeight * 3);
}

void BM_LevelsPreview(benchmark::State& State) {
  TCommandValues V(LevelsRecord.Params);
  V.Set("Shadows", 30);
  V.Set("Midtones", -40);
  V.Set("Highlights", 25);
  PreviewPass(State, LevelsRecord, V);
}

// Radius 3 is the default; 20 is what Reset picks for a 6000 x 4000 layer.
TCommandValues ShadowsHighlightsValues(int Radius) {
  TCommandValues V(LevelsExRecord.Params);
  V.Set("Shadows", 40);
  V.Set("Highlights", 340);
  V.Set("Radius", double(Radius));
  V.Set("Gamma", 120);
  return V;
}

// A move of the shadows, highlights or gamma: the session keeps the blur of its radius.
void BM_ShadowsHighlightsPreview(benchmark::State& State) {
  TPassCache Cache;
  PreviewPass(State, LevelsExRecord, ShadowsHighlightsValues(int(State.range(0))), &Cache);
}

// The first pass of a session, or a move of the radius: the blur is made again.
void BM_ShadowsHighlightsNewRadius(benchmark::State& State) {
  PreviewPass(State, LevelsExRecord, ShadowsHighlightsValues(int(State.range(0))));
}

void BM_WhiteBalancePreview(benchmark::State& State) {
  TCommandValues V(WBalanceRecord.Params);
  V.Set("Dark", double(RGB(30, 20, 10)));
  V.Set("Light", double(RGB(200, 230, 250)));
  V.Set("Intensity", 40);
  PreviewPass(State, WBalanceRecord, V);
}

BENCHMARK(BM_LevelsPreview)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShadowsHighlightsPreview)->Arg(3)->Arg(20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShadowsHighlightsNewRadius)->Arg(1)->Arg(3)->Arg(20)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_WhiteBalancePreview)->Unit(benchmark::kMillisecond);

}  // namespace
