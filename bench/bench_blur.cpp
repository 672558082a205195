// The soft blur (GaussianBlur) of a 6000 x 4000 picture at radii from 4 to 60, wall time
// on every core and on one thread, with the processor time of every thread; and its long
// kernel passes on each kind of vector unit, to show what each one gives. Each iteration
// blurs a fresh copy (the copy is not timed).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <memory>

#include "BenchPictures.h"
#include "pixel/Blur24.h"
#include "pixel/Convolution.h"
#include "pixel/LongKernels.h"
#include "pixel/MatrixConst.h"
#include "pixel/Parallel.h"
#include "pixel/RectUtils.h"

namespace {

// A repeatable photograph-like picture: smooth ramps with noise.
const TBitmap& Picture() {
  static std::unique_ptr<TBitmap> P = RampPicture(6000, 4000);
  return *P;
}

// A mask-like picture: black, a white ellipse-like disc with a band of grey steps at its
// edge, as the progressive contour and the puzzle's relief blur.
const TBitmap& Mask() {
  static std::unique_ptr<TBitmap> P = [] {
    auto B = std::make_unique<TBitmap>(6000, 4000, TPixelFormat::pf24bit);
    for (int y = 0; y < B->Height(); ++y) {
      uint8_t* Row = B->ScanLine(y);
      for (int x = 0; x < B->Width(); ++x) {
        const double DX = (x - 3000) / 2800.0, DY = (y - 2000) / 1800.0;
        const double Depth = (1 - (DX * DX + DY * DY)) * 1800;
        const uint8_t V = Depth <= 0 ? 0 : uint8_t(std::min(Depth, 50.0) * 255 / 50);
        Row[x * 3] = Row[x * 3 + 1] = Row[x * 3 + 2] = V;
      }
    }
    return B;
  }();
  return *P;
}

// Grey pieces of 100 pixels with seams two pixels wide, a light and a dark line beside
// each, as the puzzle's relief before its blur.
const TBitmap& Pieces() {
  static std::unique_ptr<TBitmap> P = [] {
    auto B = std::make_unique<TBitmap>(6000, 4000, TPixelFormat::pf24bit);
    auto Level = [](int V) -> uint8_t {
      const int M = V % 100;
      return M < 2 ? 0 : (M < 4 ? 255 : (M >= 97 ? 55 : 128));
    };
    for (int y = 0; y < B->Height(); ++y) {
      uint8_t* Row = B->ScanLine(y);
      for (int x = 0; x < B->Width(); ++x) {
        const uint8_t V = std::min(Level(x), Level(y));
        Row[x * 3] = Row[x * 3 + 1] = Row[x * 3 + 2] = V;
      }
    }
    return B;
  }();
  return *P;
}

template <typename F>
void Run(benchmark::State& State, int Threads, F&& Filter, const TBitmap& Source = Picture()) {
  Parallel::SetMaxThreads(Threads);
  TimeOnCopies(State, Source, Filter);
  Parallel::ResetMaxThreads();
  State.SetBytesProcessed(int64_t(State.iterations()) * 6000 * 4000 * 3);
}

void BM_GaussianBlur(benchmark::State& State) {
  const int R = int(State.range(0));
  Run(State, 0, [R](TBitmap* B) { GaussianBlur(B, R, NoClipRect); });
}
BENCHMARK(BM_GaussianBlur)->Arg(4)->Arg(8)->Arg(9)->Arg(20)->Arg(50)->Arg(60)
    ->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

void BM_GaussianBlurOneThread(benchmark::State& State) {
  const int R = int(State.range(0));
  Run(State, 1, [R](TBitmap* B) { GaussianBlur(B, R, NoClipRect); });
}
BENCHMARK(BM_GaussianBlurOneThread)->Arg(50)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_GaussianBlurMask(benchmark::State& State) {
  const int R = int(State.range(0));
  Run(State, 0, [R](TBitmap* B) { GaussianBlur(B, R, NoClipRect); }, Mask());
}
BENCHMARK(BM_GaussianBlurMask)->Arg(2)->Arg(4)->Arg(8)->Arg(9)->Arg(50)
    ->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

// The soft blur of the pieces at radius 2 (the puzzle's relief at its default width): 0
// as the blur chooses, 1 through the single pass of small radii.
void BM_GaussianBlurPieces(benchmark::State& State) {
  const bool Single = State.range(0) != 0;
  const auto Row = PowerDiscMatrix(2, 0, 1.69, 1.0), Column = PowerDiscMatrix(0, 2, 1.69, 1.0);
  Run(State, 0, [&](TBitmap* B) {
    if (Single)
      ConvolveRowsThenColumns(B, Row.get(), Column.get(), NoClipRect);
    else
      GaussianBlur(B, 2, NoClipRect);
  }, Pieces());
}
BENCHMARK(BM_GaussianBlurPieces)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

// The long-kernel passes at small radii, on the photograph and on the mask, to set where
// the blur takes them.
void BM_LongKernelsSmall(benchmark::State& State) {
  const int R = int(State.range(0));
  const auto Row = PowerDiscMatrix(R, 0, 1.69, 1.0), Column = PowerDiscMatrix(0, R, 1.69, 1.0);
  Run(State, 0, [&](TBitmap* B) { ConvolveLongRowsThenColumns(B, Row.get(), Column.get(), NoClipRect); },
      State.range(1) ? Mask() : Picture());
}
BENCHMARK(BM_LongKernelsSmall)->ArgsProduct({{2, 4, 8}, {0, 1}})->Unit(benchmark::kMillisecond)->UseRealTime()
    ->MeasureProcessCPUTime();

// Radius 50 through the long-kernel passes: 0 the widest units, 1 AVX2, 2 plain code.
void BM_LongKernelsUnits(benchmark::State& State) {
  const auto Units = static_cast<TKernelUnits>(State.range(0));
  const auto Row = PowerDiscMatrix(50, 0, 1.69, 1.0), Column = PowerDiscMatrix(0, 50, 1.69, 1.0);
  Run(State, 0, [&](TBitmap* B) { ConvolveLongRowsThenColumns(B, Row.get(), Column.get(), NoClipRect, Units); });
}
BENCHMARK(BM_LongKernelsUnits)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime()
    ->MeasureProcessCPUTime();

}  // namespace
