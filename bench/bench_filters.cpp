// Neighbourhood filters on a 4000 x 3000 picture at radius 1, 5, 20 and 50: box blur,
// GaussianBlur, median, minimum and maximum, and Convolve with a 3 x 3 and a 5 x 5 kernel.
// Each iteration filters a fresh copy (the copy is not timed). The box blur's time should
// not grow with the radius. GaussianBlur at radius 20 on 6000 x 4000 on
// one thread and on every core is in bench_engine, which bench/compare.sh uses.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <memory>

#include "BenchPictures.h"
#include "pixel/Blur24.h"
#include "pixel/Convolution.h"
#include "pixel/MatrixConst.h"
#include "pixel/RectUtils.h"

namespace {

// Smooth ramps with noise (see BenchPictures.h), kept between benchmarks.
const TBitmap& Picture(int W, int H) {
  static std::unique_ptr<TBitmap> Small = RampPicture(4000, 3000);
  static std::unique_ptr<TBitmap> Large;
  if (W == 4000) return *Small;
  if (!Large) Large = RampPicture(6000, 4000);
  return *Large;
}

template <typename F>
void RunFilter(benchmark::State& State, int W, int H, F&& Filter) {
  TimeOnCopies(State, Picture(W, H), Filter);
  State.SetItemsProcessed(int64_t(State.iterations()) * W * H);
}

void BM_BoxBlur(benchmark::State& State) {
  const int R = int(State.range(0));
  RunFilter(State, 4000, 3000, [R](TBitmap* B) { BoxBlur(B, R, R, NoClipRect); });
}
void BM_GaussianBlur(benchmark::State& State) {
  const int R = int(State.range(0));
  RunFilter(State, 4000, 3000, [R](TBitmap* B) { GaussianBlur(B, R, NoClipRect); });
}
void BM_Median(benchmark::State& State) {
  const int R = int(State.range(0));
  RunFilter(State, 4000, 3000, [R](TBitmap* B) { MedianFilter(B, R, NoClipRect); });
}
void BM_Minimum(benchmark::State& State) {
  const int R = int(State.range(0));
  RunFilter(State, 4000, 3000, [R](TBitmap* B) { MinimumFilter(B, R, NoClipRect); });
}
void BM_Maximum(benchmark::State& State) {
  const int R = int(State.range(0));
  RunFilter(State, 4000, 3000, [R](TBitmap* B) { MaximumFilter(B, R, NoClipRect); });
}
void BM_Convolve3x3(benchmark::State& State) {
  auto M = Matrix3x3FromConst(MatrixSharpen);
  RunFilter(State, 4000, 3000, [&](TBitmap* B) { Convolve(B, M.get(), 100, 0, NoClipRect); });
}
void BM_Convolve5x5(benchmark::State& State) {
  auto M = SharpenMatrix(10);
  RunFilter(State, 4000, 3000, [&](TBitmap* B) { Convolve(B, M.get(), 100, 0, NoClipRect); });
}
void BM_GaussianBlur6000x4000(benchmark::State& State) {
  RunFilter(State, 6000, 4000, [](TBitmap* B) { GaussianBlur(B, 20, NoClipRect); });
}

#define RADII ->Arg(1)->Arg(5)->Arg(20)->Arg(50)->Unit(benchmark::kMillisecond)->Iterations(2)
BENCHMARK(BM_BoxBlur) RADII;
BENCHMARK(BM_GaussianBlur) RADII;
BENCHMARK(BM_Median) RADII;
BENCHMARK(BM_Minimum) RADII;
BENCHMARK(BM_Maximum) RADII;
BENCHMARK(BM_Convolve3x3)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Convolve5x5)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_GaussianBlur6000x4000)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
