// Flood fill and magic wand on a 6000 x 4000 layer whose region is the whole image (a
// grain of +-8 around one colour, tolerance 30), against a plain pass over the same
// bytes that tests every pixel against the seed and paints it (the same per-pixel work
// without looking for the region), and a memcpy of the bytes.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "pixel/BmpData24.h"
#include "pixel/Fill.h"
#include "pixel/Filtres24.h"
#include "pixel/Mask24.h"
#include "pixel/RectUtils.h"

namespace {

constexpr int W = 6000, H = 4000;
constexpr int Tolerance = 30;

// One colour with a grain of up to 8 in each channel.
std::unique_ptr<TBitmap> Grain(int Width, int Height) {
  auto B = std::make_unique<TBitmap>(Width, Height, TPixelFormat::pf24bit);
  uint32_t S = 12345;
  for (int y = 0; y < Height; ++y) {
    uint8_t* Row = B->ScanLine(y);
    for (int x = 0; x < 3 * Width; ++x) {
      S = S * 1664525u + 1013904223u;
      Row[x] = uint8_t(120 + (S >> 28));
    }
  }
  return B;
}

struct Images {
  std::unique_ptr<TBitmap> Layer = Grain(W, H);
  std::unique_ptr<TBitmap> Out = std::make_unique<TBitmap>(W, H, TPixelFormat::pf24bit);
};
Images& Shared() {
  static Images I;
  return I;
}

void BM_CopyLayerBytes(benchmark::State& State) {
  auto& I = Shared();
  for (auto _ : State) {
    std::memcpy(I.Out->ScanLine(0), I.Layer->ScanLine(0), size_t(I.Layer->ImageSize()));
    benchmark::ClobberMemory();
  }
  State.SetBytesProcessed(State.iterations() * int64_t(I.Layer->ImageSize()));
}
BENCHMARK(BM_CopyLayerBytes)->Unit(benchmark::kMillisecond);

// The reference: every pixel compared with the seed and, when within the tolerance,
// painted, row by row.
void BM_PlainPass(benchmark::State& State) {
  auto& I = Shared();
  const uint8_t* Seed = I.Layer->ScanLine(0);
  const uint8_t S0 = Seed[0], S1 = Seed[1], S2 = Seed[2];
  for (auto _ : State) {
    for (int y = 0; y < H; ++y) {
      const uint8_t* P = I.Layer->ScanLine(y);
      uint8_t* D = I.Out->ScanLine(y);
      for (int x = 0; x < W; ++x, P += 3, D += 3) {
        const bool In = std::abs(P[0] - S0) <= Tolerance && std::abs(P[1] - S1) <= Tolerance &&
                        std::abs(P[2] - S2) <= Tolerance;
        D[0] = In ? 200 : P[0];
        D[1] = In ? 10 : P[1];
        D[2] = In ? 30 : P[2];
      }
    }
    benchmark::ClobberMemory();
  }
  State.SetBytesProcessed(State.iterations() * int64_t(I.Layer->ImageSize()));
}
BENCHMARK(BM_PlainPass)->Unit(benchmark::kMillisecond);

// The fill tool: the colour at full opacity (two colours in turn, so every call paints).
void BM_FloodFillColour(benchmark::State& State) {
  auto& I = Shared();
  auto B = std::make_unique<TBitmap>();
  B->Assign(I.Layer.get());
  bool Odd = false;
  for (auto _ : State) {
    benchmark::DoNotOptimize(
        FloodFill24(B.get(), nullptr, W / 2, H / 2, Odd ? RGB(130, 125, 121) : RGB(122, 127, 131), Tolerance, 100,
                    NoClipRect, nullptr));
    Odd = !Odd;
  }
  State.SetBytesProcessed(State.iterations() * int64_t(B->ImageSize()));
}
BENCHMARK(BM_FloodFillColour)->Unit(benchmark::kMillisecond);

// The exact fill (tolerance 0) of a plain layer.
void BM_FloodFillExact(benchmark::State& State) {
  auto B = std::make_unique<TBitmap>(W, H, TPixelFormat::pf24bit);
  MixColor(B.get(), RGB(120, 120, 120), 100, TRect(0, 0, W, H));
  bool Odd = false;
  for (auto _ : State) {
    benchmark::DoNotOptimize(FloodFill24(B.get(), nullptr, 0, 0, Odd ? RGB(120, 120, 120) : RGB(200, 10, 30), 0,
                                         100, NoClipRect, nullptr));
    Odd = !Odd;
  }
  State.SetBytesProcessed(State.iterations() * int64_t(B->ImageSize()));
}
BENCHMARK(BM_FloodFillExact)->Unit(benchmark::kMillisecond);

// The fill at half opacity, with the layer's alpha mask consulted.
void BM_FloodFillOpacityMask(benchmark::State& State) {
  auto& I = Shared();
  auto B = std::make_unique<TBitmap>();
  auto Mask = std::make_unique<TBitmap>(W, H, TPixelFormat::pf24bit);
  MixColor(Mask.get(), clBlack, 100, TRect(0, 0, W, H));
  for (auto _ : State) {
    State.PauseTiming();
    B->Assign(I.Layer.get());
    State.ResumeTiming();
    benchmark::DoNotOptimize(
        FloodFill24(B.get(), Mask.get(), W / 2, H / 2, RGB(125, 125, 125), Tolerance, 50, NoClipRect, nullptr));
  }
  State.SetBytesProcessed(State.iterations() * int64_t(B->ImageSize()));
}
BENCHMARK(BM_FloodFillOpacityMask)->Unit(benchmark::kMillisecond);

// The magic wand's region: written into a mask of the layer's size, the layer untouched.
void BM_MagicWand(benchmark::State& State) {
  auto& I = Shared();
  for (auto _ : State) {
    benchmark::DoNotOptimize(
        FloodFill24(I.Layer.get(), nullptr, W / 2, H / 2, clNone, Tolerance, 100, NoClipRect, I.Out.get()));
    benchmark::ClobberMemory();
  }
  State.SetBytesProcessed(State.iterations() * int64_t(I.Layer->ImageSize()));
}
BENCHMARK(BM_MagicWand)->Unit(benchmark::kMillisecond);

// The wand by colour: every pixel of the layer within the tolerance.
void BM_MagicWandByColour(benchmark::State& State) {
  auto& I = Shared();
  for (auto _ : State) {
    MixColor(I.Out.get(), clWhite, 100, TRect(0, 0, W, H));
    ColorToMaskInverse24(I.Layer.get(), I.Out.get(), RGB(124, 124, 124), Tolerance, false, TRect(0, 0, W, H));
    benchmark::ClobberMemory();
  }
  State.SetBytesProcessed(State.iterations() * int64_t(I.Layer->ImageSize()));
}
BENCHMARK(BM_MagicWandByColour)->Unit(benchmark::kMillisecond);

}  // namespace
