// A paint-brush stroke through the stroke engine: 2,000 pixels of path (a circle of
// radius 318) with a 50-pixel soft brush (radius 25, spacing a tenth of the diameter),
// on layers of 6000 x 4000 and 1000 x 1000 pixels, and a 300-pixel stroke. Only the
// continuing of the stroke is timed (the dabs, the selection clip, the repaint requests):
// its cost follows the dabs' area, so both layer sizes give the same figures. The undo
// snapshot the main window takes when a stroke begins is outside the timing.
#include <benchmark/benchmark.h>

#include <QApplication>
#include "BenchQtMain.h"
#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

#include "document/MyGraphic.h"
#include "support/FakeMainServices.h"
#include "tools/StrokeEngine.h"
#include "view/MyImageLayeredView.h"

#include "BenchPictures.h"

namespace {

void StrokeBench(benchmark::State& State, int W, int H, int Length) {
  TMyImageLayered Doc;
  auto Pic = Picture(W, H, 1);
  Doc.AddBitmapAsBackground(Pic.get(), QStringLiteral("#0"));
  Doc.SetLayerIndex(0);
  TFakeMainServices Fake(&Doc);
  TMyImageLayeredView View;
  View.resize(800, 600);
  View.SetImage(&Doc);
  // The path: an arc of the circle of radius 318 about the middle, Length pixels long.
  std::vector<TPoint> Path;
  const double R = 318, Cx = W / 2.0, Cy = H / 2.0;
  for (int i = 0; i <= Length; i += 4) {
    const double A = i / R;
    Path.push_back(View.LayerToClient(TPoint{static_cast<int>(std::lround(Cx + R * std::cos(A))),
                                             static_cast<int>(std::lround(Cy + R * std::sin(A)))}));
  }
  TBrushStrokeParams P;
  P.BrushButton = 6;  // soft disc of the chosen radius
  P.Radius = 25;
  P.StepPos = 1;
  P.Fore = RGB(200, 30, 60);
  int64_t Dabs = 0;
  for (auto _ : State) {
    State.PauseTiming();
    Strokes().CommencerDessin(&View, Path[0], {}, P);
    State.ResumeTiming();
    for (size_t i = 1; i < Path.size(); ++i) Strokes().DessinerVers(Path[i], false, {});
    State.PauseTiming();
    Dabs += Strokes().DabCount();
    Strokes().FinDessin();
    State.ResumeTiming();
  }
  State.counters["dabs/s"] = benchmark::Counter(static_cast<double>(Dabs), benchmark::Counter::kIsRate);
  View.SetImage(nullptr);
}

void BM_Stroke2000_6000x4000(benchmark::State& S) { StrokeBench(S, 6000, 4000, 2000); }
void BM_Stroke2000_1000x1000(benchmark::State& S) { StrokeBench(S, 1000, 1000, 2000); }
void BM_Stroke300_6000x4000(benchmark::State& S) { StrokeBench(S, 6000, 4000, 300); }
BENCHMARK(BM_Stroke2000_6000x4000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Stroke2000_1000x1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Stroke300_6000x4000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return RunQtBenchmarks(argc, argv);
}
