// The layer export of a 2000 x 1500 layer with a soft transparency mask (a radial ramp
// from opaque to transparent) and without one: each format written to a file in the
// system's temporary folder, the way the export dialog writes it (a temporary file
// renamed over the target).
#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <cmath>

#include "BenchPictures.h"
#include "files/LayerWriters.h"

namespace {

constexpr int W = 2000;
constexpr int H = 1500;

const TBitmap& Layer() {
  static const auto B = Picture(W, H, 7);
  return *B;
}

const TBitmap& SoftMask() {
  static const auto M = [] {
    auto B = std::make_unique<TBitmap>(W, H, TPixelFormat::pf24bit);
    for (int y = 0; y < H; ++y) {
      uint8_t* Row = B->ScanLine(y);
      for (int x = 0; x < W; ++x) {
        const double D = std::hypot(x - W / 2.0, y - H / 2.0) / std::hypot(W / 2.0, H / 2.0);
        const uint8_t V = uint8_t(std::min(255.0, D * 255.0));
        Row[x * 3] = Row[x * 3 + 1] = Row[x * 3 + 2] = V;
      }
    }
    return B;
  }();
  return *M;
}

// The export's writers in the order its list offers them: PNG, BMP, GIF.
using TLayerWriter = void (*)(const TBitmap*, const TBitmap*, const QString&);
constexpr TLayerWriter Writers[] = {SaveLayerPng, SaveLayerBmp, SaveLayerGif};

void ExportLayer(benchmark::State& State) {
  const TLayerWriter Write = Writers[State.range(0)];
  const bool Alpha = State.range(1) != 0;
  const QString File = QDir::temp().filePath(QStringLiteral("gw_bench_layer_export"));
  for (auto _ : State) Write(&Layer(), Alpha ? &SoftMask() : nullptr, File);
  QFile::remove(File);
  State.SetItemsProcessed(State.iterations() * int64_t(W) * H);
}
BENCHMARK(ExportLayer)
    ->ArgNames({"format", "alpha"})
    ->ArgsProduct({{0, 1, 2}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

}  // namespace
