// Speed of the distortions and of the artistic recipes on a 4000 x 3000 picture.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <functional>
#include <memory>

#include "pixel/FiltresComposes.h"
#include "pixel/NewTransform.h"
#include "pixel/RectUtils.h"

namespace {

// A photograph-sized picture: smooth ramps with fine detail.
const TBitmap& Picture() {
  // Built on the first call and held to the end of the program, so the benchmarks here start from
  // the same pixels and the returned reference stays valid.
  static std::unique_ptr<TBitmap> P = [] {
    auto B = std::make_unique<TBitmap>(4000, 3000, TPixelFormat::pf24bit);
    uint32_t S = 12345;
    for (int y = 0; y < B->Height(); ++y) {
      uint8_t* Row = B->ScanLine(y);
      for (int x = 0; x < B->Width(); ++x) {
        // Unsigned arithmetic wraps modulo 2^32, and the seed is fixed, so the noise is the same
        // from run to run and timings can be compared.
        S = S * 1664525u + 1013904223u;
        // Five high bits give 0..31, shifted to -16..15 so that the noise lightens as well as
        // darkens.
        const int N = static_cast<int>((S >> 24) & 31) - 16;
        // The largest x + y is 3999 + 2999 = 6998, which gives 255. With noise the sum can reach
        // 270 or fall to -16, and without the clamp the cast would wrap it to the opposite end of
        // the range.
        Row[x * 3] = static_cast<uint8_t>(std::clamp((x + y) * 255 / 6998 + N, 0, 255));
        Row[x * 3 + 1] = static_cast<uint8_t>(std::clamp(y * 255 / 2999 - N, 0, 255));
        Row[x * 3 + 2] = static_cast<uint8_t>(std::clamp(x * 255 / 3999 + N, 0, 255));
      }
    }
    return B;
  }();
  return *P;
}

// Runs Op on a fresh copy of the picture each iteration (the copy is not timed).
void RunOnPicture(benchmark::State& State, const std::function<void(TBitmap* Src, TBitmap* Dest)>& Op) {
  TBitmap Src, Dest;
  // Filled once, ahead of the loop, so building the picture is not timed either. Src is not
  // restored between iterations: an Op that wrote to it would change the input of the next one.
  Src.Assign(&Picture());
  for (auto _ : State) {
    State.PauseTiming();
    // Some Ops work in place on Dest; without this copy they would filter their own previous
    // result.
    Dest.Assign(&Picture());
    State.ResumeTiming();
    Op(&Src, &Dest);
    benchmark::ClobberMemory();
  }
}

const TRect Whole = NoClipRect;

void BM_Trapeze(benchmark::State& S) {
  RunOnPicture(S, [](TBitmap* A, TBitmap* B) { TrapezeTransform(A, B, 1, 0.6, 1, 1, clWhite, Whole, TAntialiasMode::amBilinear, false); });
}
void BM_Incline(benchmark::State& S) {
  RunOnPicture(S, [](TBitmap* A, TBitmap* B) { Incline(A, B, 0.2, 0, clWhite, TAntialiasMode::amBilinear); });
}
void BM_Ellipse(benchmark::State& S) {
  RunOnPicture(S, [](TBitmap* A, TBitmap* B) { EllipseTransform(A, B, clWhite, Whole, TAntialiasMode::amBilinear); });
}
void BM_Spiral(benchmark::State& S) {
  RunOnPicture(S, [](TBitmap* A, TBitmap* B) { SpiralTransform(A, B, 4, clWhite, Whole, TAntialiasMode::amBilinear, false); });
}
// Differs from BM_Spiral in the antialias mode alone, so the gap between the two times is the cost
// of bicubic over bilinear.
void BM_SpiralBicubic(benchmark::State& S) {
  RunOnPicture(S, [](TBitmap* A, TBitmap* B) { SpiralTransform(A, B, 4, clWhite, Whole, TAntialiasMode::amBicubic, false); });
}
void BM_Lens(benchmark::State& S) {
  RunOnPicture(S, [](TBitmap* A, TBitmap* B) { LensTransform(A, B, 0.8, clWhite, Whole, TAntialiasMode::amBilinear); });
}
void BM_Fisheye(benchmark::State& S) {
  RunOnPicture(S, [](TBitmap* A, TBitmap* B) { FisheyeTransform(A, B, 50, 50); });
}
void BM_Ripple(benchmark::State& S) {
  RunOnPicture(S, [](TBitmap* A, TBitmap* B) { Ripple(A, B, 20, 8, false, Whole); });
}
void BM_WaterReflection(benchmark::State& S) {
  RunOnPicture(S, [](TBitmap* A, TBitmap* B) { WaterReflection(A, B, 6, 10, clWhite, Whole); });
}
// The deform dabs work on a brush-sized rectangle; 100 dabs of 200 pixels.
void BM_DeformDabs(benchmark::State& S) {
  RunOnPicture(S, [](TBitmap*, TBitmap* B) {
    for (int i = 0; i < 100; ++i) {
      // The squares move 30 pixels right and 5 down, so neighbours overlap and later dabs distort
      // pixels already moved. The last, i = 99, starts at (3070, 1495) and still lies inside the
      // picture.
      const TRect R = Bounds(100 + i * 30, 1000 + i * 5, 200, 200);
      ZoomDistort(B, R, 1);
      SpiralDistort(B, true, R, 1);
      DilateDistort(B, true, R, 1);
    }
  });
}

// Three artistic recipes; Before is the untouched picture.
void BM_OilPaint(benchmark::State& S) {
  RunOnPicture(S, [](TBitmap*, TBitmap* B) { OilPaint(B, 6, Whole); });
}
void BM_Watercolor(benchmark::State& S) {
  RunOnPicture(S, [](TBitmap*, TBitmap* B) { Watercolor(B, 4, true, true, Whole); });
}
void BM_ColorPencils(benchmark::State& S) {
  // The picture being painted comes first here and the untouched one second, the reverse of the
  // distortions' order.
  RunOnPicture(S, [](TBitmap* A, TBitmap* B) { ColorPencils(B, A, 5, Whole); });
}

BENCHMARK(BM_OilPaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Watercolor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ColorPencils)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Trapeze)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Incline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Ellipse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Spiral)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SpiralBicubic)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Lens)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Fisheye)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Ripple)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WaterReflection)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DeformDabs)->Unit(benchmark::kMillisecond);

}  // namespace
