// Resampling, flips and turns of whole 24-bit bitmaps, against a plain copy of the bytes.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>

#include "pixel/ImgUtils24.h"
#include "pixel/RectUtils.h"
#include "pixel/Rotation24.h"
#include "pixel/StretchEx.h"

namespace {

// A photograph-like picture: smooth gradients with fine detail.
std::unique_ptr<TBitmap> Picture(int W, int H) {
  auto B = std::make_unique<TBitmap>(W, H, TPixelFormat::pf24bit);
  // A fixed seed gives the same picture in each run, which keeps timings comparable.
  uint32_t S = 12345;
  for (int y = 0; y < H; ++y) {
    uint8_t* Row = B->ScanLine(y);
    for (int x = 0; x < W; ++x) {
      // Unsigned arithmetic wraps modulo 2^32, which the generator relies on.
      S = S * 1664525u + 1013904223u;
      // The top four bits, 0 to 15; the low bits of such a generator repeat after short periods.
      const int Noise = static_cast<int>(S >> 28);
      // The ramp wraps where the noise carries it past 255: with W = 4000 and x = 3999 it is 254,
      // and noise of 15 gives 269, stored as 13.
      Row[x * 3] = static_cast<uint8_t>((x * 255 / W + Noise) & 255);
      Row[x * 3 + 1] = static_cast<uint8_t>((y * 255 / H + Noise) & 255);
      // Multiplying by 7 makes this channel wrap about every 37 pixels along x or y, which
      // supplies the fine detail.
      Row[x * 3 + 2] = static_cast<uint8_t>(((x + y) * 7 + Noise) & 255);
    }
  }
  return B;
}

void SetPixels(benchmark::State& State, const TBitmap& B) {
  // The count is 64-bit because 90 rounds of a 6000 x 4000 picture already exceed a 32-bit int.
  State.SetItemsProcessed(State.iterations() * static_cast<int64_t>(B.Width()) * B.Height());
}

void BM_Lanczos3Reduce6000x4000To1500x1000(benchmark::State& State) {
  auto Src = Picture(6000, 4000);
  TBitmap Dst;
  for (auto _ : State) {
    ResampleBitmap(1500, 1000, 5, 0, Src.get(), &Dst);
    benchmark::DoNotOptimize(Dst.ScanLine(0));
  }
  // The rate counts source pixels, 24 million a round, although only 1.5 million are written.
  SetPixels(State, *Src);
}
BENCHMARK(BM_Lanczos3Reduce6000x4000To1500x1000)->Unit(benchmark::kMillisecond);

void BM_BSplineEnlarge1500x1000To3000x2000(benchmark::State& State) {
  auto Src = Picture(1500, 1000);
  TBitmap Dst;
  for (auto _ : State) {
    ResampleBitmap(3000, 2000, 4, 0, Src.get(), &Dst);
    benchmark::DoNotOptimize(Dst.ScanLine(0));
  }
  // Here the larger picture is the destination. It must be read after the loop, since Dst has no
  // size until the first resampling.
  SetPixels(State, Dst);
}
BENCHMARK(BM_BSplineEnlarge1500x1000To3000x2000)->Unit(benchmark::kMillisecond);

// The yardstick of the flips and turns: copying every byte of the bitmap once.
void BM_PlainCopy4000x3000(benchmark::State& State) {
  auto Src = Picture(4000, 3000);
  TBitmap Dst(4000, 3000, TPixelFormat::pf24bit);
  for (auto _ : State) {
    // One call copies the whole picture because both bitmaps have the same size and format and
    // their rows lie in one block starting at row 0. A row is 12000 bytes, a multiple of 4, so
    // 36,000,000 bytes are copied.
    std::memcpy(Dst.ScanLine(0), Src->ScanLine(0), static_cast<size_t>(Src->ImageSize()));
    benchmark::DoNotOptimize(Dst.ScanLine(0));
  }
  SetPixels(State, *Src);
}
BENCHMARK(BM_PlainCopy4000x3000)->Unit(benchmark::kMillisecond);

// The same copy into a bitmap made for it, as the in-place turn must make one.
void BM_CopyToNewBitmap4000x3000(benchmark::State& State) {
  auto Src = Picture(4000, 3000);
  for (auto _ : State) {
    // Declared inside the loop so that allocating and releasing the bitmap count in each round.
    TBitmap Dst;
    Dst.Assign(Src.get());
    benchmark::DoNotOptimize(Dst.ScanLine(0));
  }
  SetPixels(State, *Src);
}
BENCHMARK(BM_CopyToNewBitmap4000x3000)->Unit(benchmark::kMillisecond);

void BM_FlipHorizontal4000x3000(benchmark::State& State) {
  auto B = Picture(4000, 3000);
  for (auto _ : State) {
    // The flip works in place, so successive rounds alternate between the mirrored and the
    // original picture; the amount of work stays the same.
    FlipHorizontal24(B.get(), NoClipRect);
    benchmark::DoNotOptimize(B->ScanLine(0));
  }
  SetPixels(State, *B);
}
BENCHMARK(BM_FlipHorizontal4000x3000)->Unit(benchmark::kMillisecond);

void BM_FlipVertical4000x3000(benchmark::State& State) {
  auto B = Picture(4000, 3000);
  for (auto _ : State) {
    FlipVertical24(B.get(), NoClipRect);
    benchmark::DoNotOptimize(B->ScanLine(0));
  }
  SetPixels(State, *B);
}
BENCHMARK(BM_FlipVertical4000x3000)->Unit(benchmark::kMillisecond);

void BM_Rotate180Rect4000x3000(benchmark::State& State) {
  auto B = Picture(4000, 3000);
  for (auto _ : State) {
    Rotate180Rect24(B.get(), NoClipRect);
    benchmark::DoNotOptimize(B->ScanLine(0));
  }
  SetPixels(State, *B);
}
BENCHMARK(BM_Rotate180Rect4000x3000)->Unit(benchmark::kMillisecond);

// The turn into a destination that already has the turned size, as the copy above writes
// into an existing bitmap: making and first touching a fresh 36 MB block costs far more
// than the turn itself (see BM_CopyToNewBitmap4000x3000), so it is left out here.
void QuarterTurn(benchmark::State& State, TQuarterTurnPath Path, bool Clockwise) {
  // Tested before the pictures are built, so a path the processor cannot run is reported as
  // skipped and never called.
  if (!QuarterTurnPathAvailable(Path)) {
    State.SkipWithError("this processor lacks the instructions of the path");
    return;
  }
  auto Src = Picture(4000, 3000);
  // Width and height are swapped to fit the turned picture. A row of 3000 pixels takes 9000 bytes,
  // again a multiple of 4.
  TBitmap Dst(3000, 4000, TPixelFormat::pf24bit);
  for (auto _ : State) {
    RotateQuarter24Using(Path, Src.get(), &Dst, Clockwise);
    benchmark::DoNotOptimize(Dst.ScanLine(0));
  }
  SetPixels(State, *Src);
}

// The path is picked at run time, so the figure depends on the machine; the variants that name a
// path allow a comparison between them.
void BM_QuarterTurn4000x3000(benchmark::State& State) { QuarterTurn(State, FastestQuarterTurnPath(), true); }
BENCHMARK(BM_QuarterTurn4000x3000)->Unit(benchmark::kMillisecond);

void BM_QuarterTurnCounterClockwise4000x3000(benchmark::State& State) {
  QuarterTurn(State, FastestQuarterTurnPath(), false);
}
BENCHMARK(BM_QuarterTurnCounterClockwise4000x3000)->Unit(benchmark::kMillisecond);

void BM_QuarterTurnPortable4000x3000(benchmark::State& State) { QuarterTurn(State, TQuarterTurnPath::Portable, true); }
BENCHMARK(BM_QuarterTurnPortable4000x3000)->Unit(benchmark::kMillisecond);

void BM_QuarterTurnSsse3_4000x3000(benchmark::State& State) { QuarterTurn(State, TQuarterTurnPath::Ssse3, true); }
BENCHMARK(BM_QuarterTurnSsse3_4000x3000)->Unit(benchmark::kMillisecond);

void BM_QuarterTurnAvx2_4000x3000(benchmark::State& State) { QuarterTurn(State, TQuarterTurnPath::Avx2, true); }
BENCHMARK(BM_QuarterTurnAvx2_4000x3000)->Unit(benchmark::kMillisecond);

void BM_QuarterTurnInPlace4000x3000(benchmark::State& State) {
  auto B = Picture(4000, 3000);
  for (auto _ : State) {
    // Each round turns the result of the one before, so the bitmap alternates between 4000 x 3000
    // and 3000 x 4000. Both hold 12 million pixels, so the count taken after the loop is right
    // whichever shape is left.
    RotateBitmap90(B.get(), false);
    benchmark::DoNotOptimize(B->ScanLine(0));
  }
  SetPixels(State, *B);
}
BENCHMARK(BM_QuarterTurnInPlace4000x3000)->Unit(benchmark::kMillisecond);

void BM_BicubicRotate4000x3000By30(benchmark::State& State) {
  auto Src = Picture(4000, 3000);
  TBitmap Dst;
  for (auto _ : State) {
    RotateBitmapTo(Src.get(), &Dst, 30, true, clWhite, TAntialiasMode::amBicubic);
    benchmark::DoNotOptimize(Dst.ScanLine(0));
  }
  // The rate counts the pixels of Dst, whose size is set by the rotation, so it can only be read
  // after the loop.
  SetPixels(State, Dst);
}
BENCHMARK(BM_BicubicRotate4000x3000By30)->Unit(benchmark::kMillisecond);

}  // namespace
