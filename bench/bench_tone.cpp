// Tone filters and image statistics on a 6000 x 4000 picture, against one plain pass
// that reads and writes the same bytes. Goal: each filter within three times the plain pass.
// Every filter is measured under each form of the inner loops this processor runs
// (Plain, AVX2, AVX512), named BM_<filter>/<form>.
#include <benchmark/benchmark.h>

#include "BenchPictures.h"

#include <cstdint>
#include <memory>
#include <string>

#include "pixel/PixelRuns.h"

#include "pixel/FilterEvent.h"
#include "pixel/Filtres24.h"
#include "pixel/RectUtils.h"

namespace {

constexpr int kWidth = 6000, kHeight = 4000;

std::unique_ptr<TBitmap> MakePicture() { return RampPicture(kWidth, kHeight); }

// The untouched picture, for the statistics.
TBitmap* Picture() {
  static std::unique_ptr<TBitmap> B = MakePicture();
  return B.get();
}

// A picture the filters may change.
TBitmap* Scratch() {
  static std::unique_ptr<TBitmap> B = MakePicture();
  return B.get();
}

void SetBytes(benchmark::State& State) {
  State.SetBytesProcessed(int64_t(State.iterations()) * kWidth * kHeight * 3);
}

// The yardstick: every byte of the rectangle read and written once, row by row.
void BM_PlainPass(benchmark::State& State) {
  TBitmap* B = Scratch();
  for (auto _ : State) {
    for (int y = 0; y < kHeight; ++y) {
      uint8_t* Row = B->ScanLine(y);
      for (int i = 0; i < kWidth * 3; ++i) Row[i] = uint8_t(Row[i] + 1);
    }
    benchmark::ClobberMemory();
  }
  SetBytes(State);
}
BENCHMARK(BM_PlainPass)->Unit(benchmark::kMillisecond);

// The same pass asking the progress protocol at every row, with a hook installed as the
// main window does: the cost of reporting per row.
void BM_PlainPassWithProgress(benchmark::State& State) {
  TBitmap* B = Scratch();
  int Shown = 0;
  Progress::ProgressHook = [&Shown](uint8_t, int, int) { ++Shown; };
  for (auto _ : State) {
    ProgressStep(0, kHeight);
    for (int y = 0; y < kHeight; ++y) {
      if (!ProgressStep(1, y)) break;
      uint8_t* Row = B->ScanLine(y);
      for (int i = 0; i < kWidth * 3; ++i) Row[i] = uint8_t(Row[i] + 1);
    }
    ProgressStep(2, 0);
    benchmark::ClobberMemory();
  }
  benchmark::DoNotOptimize(Shown);
  ResetProgressState();
  SetBytes(State);
}
BENCHMARK(BM_PlainPassWithProgress)->Unit(benchmark::kMillisecond);

template <typename F>
void RunFilter(benchmark::State& State, F Filter, TBitmap* B = Scratch()) {
  for (auto _ : State) {
    Filter(B);
    benchmark::ClobberMemory();
  }
  SetBytes(State);
}

void BM_Brightness(benchmark::State& S) {
  // Alternating signs keep the picture from settling at white.
  int Sign = 1;
  RunFilter(S, [&Sign](TBitmap* B) { Brightness(B, 20 * (Sign = -Sign), NoClipRect); });
}
void BM_Contrast(benchmark::State& S) { RunFilter(S, [](TBitmap* B) { Contrast(B, 10, NoClipRect); }); }
void BM_Gamma(benchmark::State& S) { RunFilter(S, [](TBitmap* B) { Gamma(B, 1.1, NoClipRect); }); }
void BM_Levels(benchmark::State& S) { RunFilter(S, [](TBitmap* B) { Levels(B, 1.2, 10, 240, 5, 250, NoClipRect); }); }
// Each pass starts from the colour picture (a grey one would take the fast grey path).
void BM_GrayScale(benchmark::State& State) {
  TBitmap* B = Scratch();
  for (auto _ : State) {
    State.PauseTiming();
    B->Assign(Picture());
    State.ResumeTiming();
    GrayScale(B, NoClipRect);
    benchmark::ClobberMemory();
  }
  SetBytes(State);
}
void BM_Negative(benchmark::State& S) { RunFilter(S, [](TBitmap* B) { Negative(B, NoClipRect); }); }

void BM_ChannelBounds(benchmark::State& S) {
  RunFilter(S, [](TBitmap* B) {
    uint8_t a, b, c, d, e, f;
    ChannelBounds(B, NoClipRect, a, b, c, d, e, f);
    benchmark::DoNotOptimize(a + b + c + d + e + f);
  }, Picture());
}
void BM_LuminosityBounds(benchmark::State& S) {
  RunFilter(S, [](TBitmap* B) {
    uint8_t a, b;
    LuminosityBounds(B, NoClipRect, a, b);
    benchmark::DoNotOptimize(a + b);
  }, Picture());
}
void BM_ChannelMeans(benchmark::State& S) {
  RunFilter(S, [](TBitmap* B) {
    uint8_t a = 0, b = 0, c = 0;
    ChannelMeans(B, NoClipRect, 20, 230, a, b, c);
    benchmark::DoNotOptimize(a + b + c);
  }, Picture());
}
void BM_CountToneZones(benchmark::State& S) {
  RunFilter(S, [](TBitmap* B) {
    int a = 0, b = 0, c = 0;
    CountToneZones(B, NoClipRect, 50, 200, a, b, c);
    benchmark::DoNotOptimize(a + b + c);
  }, Picture());
}
// Registers every filter once per form; each run forces its form and restores the best.
struct TRegisterForms {
  TRegisterForms() {
    const std::pair<const char*, void (*)(benchmark::State&)> Filters[] = {
        {"BM_Brightness", BM_Brightness},       {"BM_Contrast", BM_Contrast},
        {"BM_Gamma", BM_Gamma},                 {"BM_Levels", BM_Levels},
        {"BM_GrayScale", BM_GrayScale},         {"BM_Negative", BM_Negative},
        {"BM_ChannelBounds", BM_ChannelBounds}, {"BM_LuminosityBounds", BM_LuminosityBounds},
        {"BM_ChannelMeans", BM_ChannelMeans},   {"BM_CountToneZones", BM_CountToneZones}};
    for (auto [Name, Fn] : Filters)
      for (PixelRuns::TRunLevel Level : PixelRuns::kRunLevels) {
        if (!PixelRuns::RunLevelAvailable(Level)) continue;
        const std::string Full = std::string(Name) + "/" + PixelRuns::RunLevelName(Level);
        benchmark::RegisterBenchmark(Full.c_str(), [Fn, Level](benchmark::State& State) {
          PixelRuns::SetRunLevel(Level);
          Fn(State);
          PixelRuns::SetRunLevel(PixelRuns::BestRunLevel());
        })->Unit(benchmark::kMillisecond);
      }
  }
} RegisterForms;

}  // namespace
