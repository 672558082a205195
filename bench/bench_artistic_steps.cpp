// The steps the artistic recipes are made of, one at a time on a 6000 x 4000 picture
// (the picture put back before each run): where a recipe's time goes. The CPU column is
// the whole process's (every thread).
#include <benchmark/benchmark.h>

#include "BenchPictures.h"

#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>

#include "pixel/Blur24.h"
#include "pixel/Convolution.h"
#include "pixel/FiltresComposes.h"
#include "pixel/Filtres24.h"
#include "pixel/FiltresBmp.h"
#include "pixel/Mask24.h"
#include "pixel/MatrixConst.h"
#include "pixel/Parallel.h"
#include "pixel/Polygon24.h"
#include "platform/Arith.h"
#include "platform/Graphics.h"

namespace {

constexpr int kWidth = 6000, kHeight = 4000;

TBitmap* Source() {
  static std::unique_ptr<TBitmap> B = RampPicture(kWidth, kHeight);
  return B.get();
}

void Step(benchmark::State& State, const std::function<void(TBitmap*, const TRect&)>& Fn) {
  TBitmap Layer;
  Layer.Assign(Source());
  const TRect R(0, 0, kWidth, kHeight);
  FreezeRandomize(true);
  for (auto _ : State) {
    State.PauseTiming();
    Rng::RandSeed = 1;
    Layer.Assign(Source());
    State.ResumeTiming();
    Fn(&Layer, R);
    benchmark::ClobberMemory();
  }
  FreezeRandomize(false);
}

#define GW_STEP(Name, Body)                                                                  \
  void BM_##Name(benchmark::State& State) { Step(State, [](TBitmap* B, const TRect& R) { Body; }); } \
  BENCHMARK(BM_##Name)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime()->MinTime(0.3)

GW_STEP(Minimum1, MinimumFilter(B, 1, R));
GW_STEP(Maximum2, MaximumFilter(B, 2, R));
GW_STEP(Median1, MedianFilter(B, 1, R));
GW_STEP(Diffuse7, Diffuse(B, 7, 0, R));
GW_STEP(Diffuse1Down, Diffuse(B, 1, 4, R));
GW_STEP(AddNoise24, AddNoiseUniform(B, 24, R));
GW_STEP(Diffuse1, Diffuse(B, 1, 0, R));
GW_STEP(Smooth3x3, Smooth(B, 100, R));
GW_STEP(BoxBlur3x3, BoxBlur3x3(B, R));
// The cloud of India ink's mist: a grid of 2392 points a side for this picture.
GW_STEP(PlasmaClouds, PlasmaClouds24(B, clBlack, clWhite, 9.375, R));
// India ink's mist: that cloud with its noise, painted through at 12 %.
GW_STEP(Mist12, Mist(B, nullptr, clWhite, 12, R));
GW_STEP(Saturation77, Saturation(B, 77, R));
GW_STEP(Maximum1, MaximumFilter(B, 1, R));
// The smoothing and sharpening of Comics and watercolour.
GW_STEP(UnsharpMask1, UnsharpMask(B, 1, 333, 0, true, R, false));
// Comics' first hatching: strokes from the darker half of the tones.
GW_STEP(HatchStrokes, HatchStrokes(B, 4, 77, 3, 0, 128, clBlack, true, R));
GW_STEP(Pixelate8, Pixelate(B, 8, R));
GW_STEP(Negative, Negative(B, R));
GW_STEP(EdgesTwoColours, {
  TBitmap E;
  DetectEdges(B, &E, 7, true, R);
});
// The colour pencils' ground: the white mix, the grid, the diffusion down and right and the
// soften, one routine after the other, and in one walk.
GW_STEP(PencilGroundInTurn, {
  MixColor(B, clWhite, 33, R);
  CellGrid(B, 5, clWhite, 1, false, true, true, false, R);
  Diffuse(B, 1, 4, R);
  ApplyMatrix3x3(B, MatrixSoften, 100, R);
});
GW_STEP(PencilGround, MixGridDiffuseSoften(B, clWhite, 33, 5, R));
// The same into a canvas kept from one run to the next (as the recipes keep theirs).
GW_STEP(EdgesTwoColoursKept, {
  static TBitmap E;
  DetectEdges(B, &E, 7, true, R);
});
// The black-and-white mask the edge ramps below start from, alone.
GW_STEP(Duotone128, Duotone(B, 128, clBlack, clWhite, R));
GW_STEP(MaskEdgeRamps, {
  Duotone(B, 128, clBlack, clWhite, R);
  AntialiasMaskEdges(B, R, 33);
});
// The ramps alone on the colour pencils' edge mask (the two-colour edges of the picture,
// made once), on one core: a speckle of black and white, a ramp for about every pixel.
TBitmap* PencilEdges() {
  static TBitmap E;
  if (E.Empty()) DetectEdges(Source(), &E, 7, true, TRect(0, 0, kWidth, kHeight));
  return &E;
}
void PencilEdgeRamps(benchmark::State& State, int Threads) {
  TBitmap Mask;
  Mask.Assign(PencilEdges());
  const TRect R(0, 0, kWidth, kHeight);
  if (Threads > 0) Parallel::SetMaxThreads(Threads);
  for (auto _ : State) {
    State.PauseTiming();
    Mask.Assign(PencilEdges());
    State.ResumeTiming();
    AntialiasMaskEdges(&Mask, R, 33);
    benchmark::ClobberMemory();
  }
  Parallel::ResetMaxThreads();
}
// In the bands of every core (under taskset: those bands on one core), and in one band.
void BM_MaskEdgeRampsOfPencilEdges(benchmark::State& State) { PencilEdgeRamps(State, 0); }
void BM_MaskEdgeRampsOfPencilEdgesOneThread(benchmark::State& State) { PencilEdgeRamps(State, 1); }
BENCHMARK(BM_MaskEdgeRampsOfPencilEdges)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime()
    ->MinTime(0.3);
BENCHMARK(BM_MaskEdgeRampsOfPencilEdgesOneThread)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime()
    ->MinTime(0.3);
GW_STEP(PencilStrokes, {
  TBitmap Src;
  Src.Assign(B);
  PencilStrokes(&Src, B, 40, 4, 12, 7, true, 0, R);
});
// The same strokes from the picture as it stands, on one core: the cost of choosing and
// drawing them alone, steadier on a shared machine than the time over every core.
GW_STEP(PencilStrokesOneThread, {
  Parallel::SetMaxThreads(1);
  PencilStrokes(Source(), B, 40, 4, 12, 7, true, 0, R);
  Parallel::ResetMaxThreads();
});
// The level pass of the same strokes on one core: lines that climb a few pixels over 40 to
// 90 dots, each row of a line taking a long run of its dots.
GW_STEP(PencilStrokesLevelOneThread, {
  Parallel::SetMaxThreads(1);
  PencilStrokes(Source(), B, 40, 4, 12, 7, true, 2, R);
  Parallel::ResetMaxThreads();
});

// 100000 antialiased lines whose climb (the sine) is the first argument in hundredths and
// whose length the second, going right and left, up and down, within 1000 x 100 pixels well
// inside the picture (as the pencils draw a band of rows at a time, in the cache): the dots
// alone, one core.
void BM_LinesOfClimb(benchmark::State& State) {
  TBitmap Layer;
  Layer.Assign(Source());
  const double Climb = State.range(0) / 100.0, Along = std::sqrt(1 - Climb * Climb);
  const double Length = double(State.range(1));
  for (auto _ : State) {
    uint32_t S = 1;
    auto Next = [&S](int Range) {
      S = S * 1103515245u + 12345u;
      return double((S >> 8) % uint32_t(Range)) + double(S & 255) / 256;
    };
    for (int k = 0; k < 100000; ++k) {
      const double X = 100 + Next(1000), Y = 100 + Next(100);
      const double X2 = X + Length * (k & 1 ? -Along : Along), Y2 = Y + Length * (k & 2 ? -Climb : Climb);
      DrawLineAA(&Layer, X, Y, X2, Y2, RGB(k & 255, 90, 200), true, 100, TRect(0, 0, kWidth, kHeight));
    }
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_LinesOfClimb)
    ->ArgsProduct({{0, 3, 8, 15, 20, 22, 25, 35, 40, 42, 45, 49}, {80, 32, 16, 8}})
    ->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime()->MinTime(0.3);

}  // namespace
