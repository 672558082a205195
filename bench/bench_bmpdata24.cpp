// Rectangle copies and tiles over a 4000 x 3000 bitmap, against a plain memory copy of
// the same bytes.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "pixel/BmpData24.h"
#include "pixel/RectUtils.h"

namespace {

// One pass over the whole bitmap is 4000 * 3000 * 3 = 36,000,000 bytes, the figure Finish reports
// for each iteration.
constexpr int kWidth = 4000;
constexpr int kHeight = 3000;

// Fills the bitmap from a xorshift generator, one step per colour byte, so the same size and seed
// give the same picture on each run. Only the W * 3 colour bytes of a row are written.
std::unique_ptr<TBitmap> Picture(int W, int H, int Seed) {
  auto B = std::make_unique<TBitmap>(W, H, TPixelFormat::pf24bit);
  // Xorshift maps zero to zero, so the starting state must not be zero. The seeds 1 to 3 used here
  // are far from the one that would wrap the sum to zero, 1831433054.
  uint32_t S = 2463534242u + Seed;
  for (int y = 0; y < H; ++y) {
    uint8_t* Row = B->ScanLine(y);
    for (int x = 0; x < W * 3; ++x) {
      S ^= S << 13; S ^= S >> 17; S ^= S << 5;
      Row[x] = static_cast<uint8_t>(S);
    }
  }
  return B;
}

// A grey mask with every kind of value: 0, 255 and between.
std::unique_ptr<TBitmap> Mask(int W, int H) {
  auto B = std::make_unique<TBitmap>(W, H, TPixelFormat::pf24bit);
  for (int y = 0; y < H; ++y) {
    TRGB* Row = RGBRow(B.get(), y);
    for (int x = 0; x < W; ++x) {
      // The picture is cut into cells 7 pixels wide and 5 high, and the sum of a cell's column and
      // row modulo 3 picks its kind. On row 0, x = 0 gives 0, x = 7 gives 255, and x = 14 falls in
      // a mixed cell with 14 * 31 % 256 = 178.
      const int v = (x / 7 + y / 5) % 3 == 0 ? 0 : (x / 7 + y / 5) % 3 == 1 ? 255 : (x * 31 + y) % 256;
      Row[x] = {uint8_t(v), uint8_t(v), uint8_t(v)};
    }
  }
  return B;
}

// Src and Dest have different seeds, so a copy really changes bytes the first time. Dest is shared
// by all the benchmarks and never refilled: each starts from what the one before left in it.
struct Fixture {
  std::unique_ptr<TBitmap> Src = Picture(kWidth, kHeight, 1);
  std::unique_ptr<TBitmap> Dest = Picture(kWidth, kHeight, 2);
  std::unique_ptr<TBitmap> FullMask = Mask(kWidth, kHeight);
  std::unique_ptr<TBitmap> Pattern = Picture(64, 64, 3);
  std::unique_ptr<TBitmap> PatternMask = Mask(64, 64);
};
// The static is built at the first call. The benchmarks call this ahead of their timing loop, so
// making the five pictures is not in the figures.
Fixture& Data() {
  static Fixture F;
  return F;
}

void Finish(benchmark::State& State) {
  // Call it after the loop, when the iteration count is final. The 64-bit factor matters: 60
  // iterations already make 2,160,000,000 bytes, more than an int holds. Tiles and masks report
  // the same 36,000,000 bytes as the plain copy, so the rates can be compared directly.
  State.SetBytesProcessed(State.iterations() * int64_t{kWidth} * kHeight * 3);
}

void BM_MemcpyReference(benchmark::State& State) {
  auto& F = Data();
  const size_t Bytes = static_cast<size_t>(F.Src->ImageSize());
  for (auto _ : State) {
    // A single copy of the whole block needs the rows to follow one another in memory, upward from
    // row 0, in both bitmaps.
    std::memcpy(F.Dest->ScanLine(0), F.Src->ScanLine(0), Bytes);
    // Makes the compiler treat the written pixels as read, so it can neither drop the copy nor
    // move it out of the loop.
    benchmark::ClobberMemory();
  }
  Finish(State);
}
BENCHMARK(BM_MemcpyReference)->Unit(benchmark::kMillisecond);

void BM_CopyRect24(benchmark::State& State) {
  auto& F = Data();
  for (auto _ : State) {
    CopyRect24(F.Src.get(), NoClipRect, F.Dest.get(), 0, 0, NoClipRect);
    benchmark::ClobberMemory();
  }
  Finish(State);
}
BENCHMARK(BM_CopyRect24)->Unit(benchmark::kMillisecond);

void BM_CopyRect24Opacity(benchmark::State& State) {
  auto& F = Data();
  for (auto _ : State) {
    CopyRect24Opacity(F.Src.get(), NoClipRect, F.Dest.get(), 0, 0, NoClipRect, 50);
    benchmark::ClobberMemory();
  }
  Finish(State);
}
BENCHMARK(BM_CopyRect24Opacity)->Unit(benchmark::kMillisecond);

void BM_CopyRect24Mask(benchmark::State& State) {
  auto& F = Data();
  for (auto _ : State) {
    CopyRect24Mask(F.Src.get(), NoClipRect, F.Dest.get(), 0, 0, NoClipRect, F.FullMask.get());
    benchmark::ClobberMemory();
  }
  Finish(State);
}
BENCHMARK(BM_CopyRect24Mask)->Unit(benchmark::kMillisecond);

void BM_CopyRect24MaskOpacity(benchmark::State& State) {
  auto& F = Data();
  for (auto _ : State) {
    CopyRect24MaskOpacity(F.Src.get(), NoClipRect, F.Dest.get(), 0, 0, NoClipRect, 60, F.FullMask.get());
    benchmark::ClobberMemory();
  }
  Finish(State);
}
BENCHMARK(BM_CopyRect24MaskOpacity)->Unit(benchmark::kMillisecond);

void BM_CopyRect24Transparent(benchmark::State& State) {
  auto& F = Data();
  for (auto _ : State) {
    CopyRect24Transparent(F.Src.get(), NoClipRect, F.Dest.get(), 0, 0, NoClipRect, 100, clWhite, 8);
    benchmark::ClobberMemory();
  }
  Finish(State);
}
BENCHMARK(BM_CopyRect24Transparent)->Unit(benchmark::kMillisecond);

void BM_TileRect24(benchmark::State& State) {
  auto& F = Data();
  for (auto _ : State) {
    // Neither 13 nor -7 is a multiple of the 64-pixel pattern, and 4000 / 64 = 62.5, so the run
    // includes tiles cut by the edges as well as whole ones.
    TileRect24(F.Pattern.get(), F.Dest.get(), 13, -7, NoClipRect);
    benchmark::ClobberMemory();
  }
  Finish(State);
}
BENCHMARK(BM_TileRect24)->Unit(benchmark::kMillisecond);

void BM_TileRect24Opacity(benchmark::State& State) {
  auto& F = Data();
  for (auto _ : State) {
    TileRect24Opacity(F.Pattern.get(), F.Dest.get(), 13, -7, NoClipRect, 50);
    benchmark::ClobberMemory();
  }
  Finish(State);
}
BENCHMARK(BM_TileRect24Opacity)->Unit(benchmark::kMillisecond);

void BM_TileRect24MaskOpacity(benchmark::State& State) {
  auto& F = Data();
  for (auto _ : State) {
    // The mask has the pattern's size, 64 x 64, not the layer's as in the rectangle copies.
    TileRect24MaskOpacity(F.Pattern.get(), F.Dest.get(), 13, -7, NoClipRect, 60, F.PatternMask.get());
    benchmark::ClobberMemory();
  }
  Finish(State);
}
BENCHMARK(BM_TileRect24MaskOpacity)->Unit(benchmark::kMillisecond);

void BM_TileRect24Transparent(benchmark::State& State) {
  auto& F = Data();
  for (auto _ : State) {
    TileRect24Transparent(F.Pattern.get(), F.Dest.get(), 13, -7, NoClipRect, 100, clWhite, 8);
    benchmark::ClobberMemory();
  }
  Finish(State);
}
BENCHMARK(BM_TileRect24Transparent)->Unit(benchmark::kMillisecond);

void BM_PaintColorMask24(benchmark::State& State) {
  auto& F = Data();
  for (auto _ : State) {
    // The mask stands where the copies pass their source picture; the paint is one plain colour,
    // so Src is not used.
    PaintColorMask24(F.FullMask.get(), NoClipRect, F.Dest.get(), 0, 0, NoClipRect, clRed, 70);
    benchmark::ClobberMemory();
  }
  Finish(State);
}
BENCHMARK(BM_PaintColorMask24)->Unit(benchmark::kMillisecond);

}  // namespace
