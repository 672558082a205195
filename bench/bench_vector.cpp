// Speed of the vector drawing: polygon fills and antialiased lines.
#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>

#include "pixel/Polygon24.h"
#include "platform/Arith.h"

namespace {

// Built on the first call and shared by the benchmarks below; none of them clears it, so each
// draws over whatever is already there.
TBitmap& Canvas2400() {
  static TBitmap B(2400, 2400, TPixelFormat::pf24bit);
  return B;
}

void BM_FillEllipseAA2000(benchmark::State& State) {
  TBitmap& B = Canvas2400();
  TPolygon24 P;
  // The outline is built before the timed loop, so only Fill is measured.
  P.EllipseF(200, 200, 2200, 2200);
  for (auto _ : State) {
    P.Fill(&B, clBlue);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_FillEllipseAA2000)->Unit(benchmark::kMillisecond);

// A free-hand lasso: 10,000 points wandering around a circle of radius 900.
void BM_FillLasso10000(benchmark::State& State) {
  TBitmap& B = Canvas2400();
  TPolygon24 P;
  // A fixed seed set before the points are made keeps the outline the same from run to run.
  Rng::RandSeed = 7;
  for (int i = 0; i < 10000; ++i) {
    const double a = i * 2 * std::numbers::pi / 10000;
    // The sine makes 37 lobes, swinging the radius between 780 and 1020 before the random part is
    // added.
    const double r = 900 + 120 * std::sin(a * 37) + Random(40);
    P.Add(1200 + r * std::cos(a), 1200 + r * std::sin(a));
  }
  // Argument 1 selects winding, 0 alternate. The angle only grows, so the computed points circle
  // the centre once.
  P.FillMode = State.range(0) ? TPolyFillMode::pfWinding : TPolyFillMode::pfAlternate;
  for (auto _ : State) {
    P.Fill(&B, clRed);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_FillLasso10000)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// 1,000 antialiased lines of about 1,000 pixels in every direction.
void BM_DrawLineAA1000(benchmark::State& State) {
  TBitmap& B = Canvas2400();
  for (auto _ : State) {
    for (int i = 0; i < 1000; ++i) {
      // Angles cover half a turn: i = 0 ends at (2200, 1200), i = 500 at (1200, 2200), all inside
      // the canvas.
      const double a = i * std::numbers::pi / 1000;
      DrawLineAA(&B, 1200, 1200, 1200 + 1000 * std::cos(a), 1200 + 1000 * std::sin(a), clBlack, true, 60,
                 NoClipRect);
    }
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_DrawLineAA1000)->Unit(benchmark::kMillisecond);

}  // namespace
