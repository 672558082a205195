// The curves dialog on a 6000 x 4000 layer: the preview pass a vertex's release runs (the
// layer put back from the undo snapshot, the curves sampled into their tables, the
// tables combined and applied over the whole layer), the sampling alone, and the pass
// on one core. Goal: the preview within 100 ms.
#include <benchmark/benchmark.h>

#include <memory>

#include "BenchPictures.h"
#include "commands/CurvesCommands.h"
#include "pixel/BmpData24.h"
#include "pixel/Parallel.h"
#include "platform/Graphics.h"

namespace {

constexpr int kWidth = 6000, kHeight = 4000;

const TBitmap* Snapshot() {
  static std::unique_ptr<TBitmap> B = Picture(kWidth, kHeight, 4243);
  return B.get();
}

TBitmap* Layer() {
  static std::unique_ptr<TBitmap> B = Picture(kWidth, kHeight, 4243);
  return B.get();
}

TPathVertexData Vertex(int X, int Y) {
  TPathVertexData V;
  V.PP = {X, Y};
  return V;
}

// Four edited curves of five vertices, as a user leaves them.
TCurveSet EditedCurves() {
  TCurveSet S = TCurveSet::Defaults();
  S.Changed = {true, true, true, true};
  S.Lists[0] = {Vertex(0, 250), Vertex(60, 210), Vertex(128, 100), Vertex(190, 45), Vertex(255, 5)};
  S.Lists[1] = {Vertex(0, 255), Vertex(70, 170), Vertex(140, 110), Vertex(200, 40), Vertex(255, 0)};
  S.Lists[2] = {Vertex(10, 255), Vertex(80, 190), Vertex(128, 130), Vertex(180, 70), Vertex(245, 0)};
  S.Lists[3] = {Vertex(0, 230), Vertex(64, 200), Vertex(128, 127), Vertex(192, 60), Vertex(255, 30)};
  return S;
}

void PreviewPass(benchmark::State& State) {
  const TCurveSet Curves = EditedCurves();
  const TRect Whole(0, 0, kWidth, kHeight);
  // The pictures are made before the timing starts.
  Snapshot();
  Layer();
  for (auto _ : State) {
    CopyRect24(Snapshot(), Whole, Layer(), 0, 0, Whole);
    const TCommandValues Values = CurveTableValues(BuildCurveTables(Curves));
    TCommandPass P;
    P.Bitmap = Layer();
    P.Rect = Whole;
    P.Values = &Values;
    CurvesRecord.Routine(P);
    benchmark::ClobberMemory();
  }
  State.SetBytesProcessed(int64_t(State.iterations()) * kWidth * kHeight * 3);
}

void BM_CurvesPreview(benchmark::State& State) { PreviewPass(State); }
BENCHMARK(BM_CurvesPreview)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CurvesPreviewOneCore(benchmark::State& State) {
  Parallel::SetMaxThreads(1);
  PreviewPass(State);
  Parallel::ResetMaxThreads();
}
BENCHMARK(BM_CurvesPreviewOneCore)->Unit(benchmark::kMillisecond)->UseRealTime();

// The four curves sampled into their tables: what the pass pays besides the pixels.
void BM_CurvesSampling(benchmark::State& State) {
  const TCurveSet Curves = EditedCurves();
  for (auto _ : State) {
    TCurveTables T = BuildCurveTables(Curves);
    benchmark::DoNotOptimize(T);
  }
}
BENCHMARK(BM_CurvesSampling)->Unit(benchmark::kMicrosecond);

}  // namespace
