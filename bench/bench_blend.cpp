// Compositing speed: every blend mode over a 4000 x 3000 picture, with and without a
// mask, at full and half opacity; the stretched blend of the view into 1920 x 1080;
// and the plain copy of the destination's bytes that the figures are measured against.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "pixel/BlendData24.h"
#include "pixel/RectUtils.h"

#include "BenchPictures.h"

namespace {

constexpr int W = 4000, H = 3000;

// A soft selection: every mask value from 0 to 255 across the width, so that nearly
// every pixel is weighed (the slowest case).
std::unique_ptr<TBitmap> GradientMask(int Width, int Height) {
  auto B = std::make_unique<TBitmap>(Width, Height, TPixelFormat::pf24bit);
  for (int y = 0; y < Height; ++y) {
    TRGB* Row = RGBRow(B.get(), y);
    for (int x = 0; x < Width; ++x) {
      const uint8_t M = uint8_t(x * 256 / Width);
      Row[x] = {M, M, M};
    }
  }
  return B;
}

struct Images {
  std::unique_ptr<TBitmap> Src = Picture(W, H, 1), Dest = Picture(W, H, 2), Mask = GradientMask(W, H);
  std::unique_ptr<TBitmap> View = Picture(1920, 1080, 3);
};
Images& Shared() {
  static Images I;
  return I;
}

void BM_CopyDestBytes(benchmark::State& State) {
  auto& I = Shared();
  std::vector<uint8_t> To(static_cast<size_t>(I.Dest->ImageSize()));
  for (auto _ : State) {
    std::memcpy(To.data(), I.Dest->ScanLine(0), To.size());
    benchmark::DoNotOptimize(To.data());
    benchmark::ClobberMemory();
  }
  State.SetBytesProcessed(State.iterations() * int64_t(To.size()));
}
BENCHMARK(BM_CopyDestBytes)->Unit(benchmark::kMillisecond);

// Arguments: mode, mask (0 or 1), opacity.
void BM_BlendRect24(benchmark::State& State) {
  auto& I = Shared();
  const auto Mode = uint8_t(State.range(0));
  const TBitmap* Mask = State.range(1) ? I.Mask.get() : nullptr;
  const int Opacity = int(State.range(2));
  for (auto _ : State) {
    BlendRect24(I.Src.get(), NoClipRect, I.Dest.get(), 0, 0, NoClipRect, Opacity, Mask, Mode);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_BlendRect24)
    ->ArgNames({"mode", "mask", "opacity"})
    ->ArgsProduct({benchmark::CreateDenseRange(0, BlendModeCount - 1, 1), {0, 1}, {100, 50}})
    ->Unit(benchmark::kMillisecond);

// The gamma modes through each family of loops this processor has, side by side:
// range(3) 0 the plain loops, 1 the 256-bit table loops, 2 the 512-bit power loops.
void BM_BlendRect24GammaLoops(benchmark::State& State) {
  auto& I = Shared();
  const auto Mode = uint8_t(State.range(0));
  const TBitmap* Mask = State.range(1) ? I.Mask.get() : nullptr;
  const int Opacity = int(State.range(2));
  const int Family = int(State.range(3));
  const bool WasWide = BlendWideLoops(), WasWidest = BlendWidestLoops();
  SetBlendWideLoops(Family >= 1);
  SetBlendWidestLoops(Family >= 2);
  if (BlendWideLoops() != (Family >= 1) || BlendWidestLoops() != (Family >= 2)) {
    State.SkipWithError("this processor lacks these loops");
  } else {
    for (auto _ : State) {
      BlendRect24(I.Src.get(), NoClipRect, I.Dest.get(), 0, 0, NoClipRect, Opacity, Mask, Mode);
      benchmark::ClobberMemory();
    }
  }
  SetBlendWideLoops(WasWide);
  SetBlendWidestLoops(WasWidest);
}
BENCHMARK(BM_BlendRect24GammaLoops)
    ->ArgNames({"mode", "mask", "opacity", "loops"})
    ->ArgsProduct({{static_cast<int>(TBlendMode::bmGLighten), static_cast<int>(TBlendMode::bmGDarken), static_cast<int>(TBlendMode::bmGHLight)}, {0, 1}, {100, 50}, {0, 1, 2}})
    ->Unit(benchmark::kMillisecond);

// The whole 4000 x 3000 picture drawn into a 1920 x 1080 view at a zoom of
// range(0) / 100; arguments: zoom percent, mode, mask.
void BM_BlendStretchRect24(benchmark::State& State) {
  auto& I = Shared();
  const double Zoom = State.range(0) / 100.0;
  const auto Mode = uint8_t(State.range(1));
  const TBitmap* Mask = State.range(2) ? I.Mask.get() : nullptr;
  const TRect DestRect{0, 0, int(W * Zoom), int(H * Zoom)};
  for (auto _ : State) {
    BlendStretchRect24(I.Src.get(), NoClipRect, I.View.get(), DestRect, NoClipRect, 100, Mask, Mode);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_BlendStretchRect24)
    ->ArgNames({"zoom", "mode", "mask"})
    ->ArgsProduct({{33, 300}, {static_cast<int>(TBlendMode::bmNormal), static_cast<int>(TBlendMode::bmProduit), static_cast<int>(TBlendMode::bmGHLight)}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

}  // namespace
