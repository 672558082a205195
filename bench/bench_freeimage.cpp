// The FreeImage road on a 4000 x 3000 picture: loading and saving an uncompressed TIFF
// through the dispatch against the library's own load and save of the same file, and a
// 48-bit TIFF through the floating-point road with tone mapping. Skipped when FreeImage
// is not installed.
#include <benchmark/benchmark.h>

#include <cstdio>

#include <QDir>
#include <QTemporaryDir>

#include "BenchPictures.h"
#include "files/BmpOE2.h"
#include "files/FreeImageLib.h"

namespace {

// Each benchmark draws on one shared fixture, which loads the library, writes two TIFF files to a
// temporary directory and sets Ok only when all of that worked. A benchmark tests Ok before
// anything else and skips itself when it is false. Loading and saving are timed in pairs, once
// through LoadImageFile or SaveBitmapFile and once through the library's function table, so the
// gap within a pair is the cost of the program's own layer.
constexpr int W = 4000, H = 3000;

struct TFixture {
  QTemporaryDir Dir;
  std::unique_ptr<TBitmap> Photo = Picture(W, H, 7);
  QString Tiff, Deep;
  bool Ok = false;
  TFixture() {
    // Set before the library is loaded, so that messages raised during setup already reach stderr.
    FileErrorMessage = [](const QString& M) { fprintf(stderr, "%s\n", qPrintable(M)); };
    // An early return leaves Ok false, which is what makes the benchmarks skip.
    if (!LoadFreeImageLibrary(FreeImageSystemName)) return;
    Tiff = Dir.filePath("photo.tif");
    Deep = Dir.filePath("deep.tif");
    if (!SaveBitmapFile(Tiff, Photo.get())) return;
    const TFreeImageApi& F = FI();
    FIBITMAP* D = F.AllocateT(fitRgb16, W, H, 48, 0, 0, 0);
    if (!D) return;
    for (int y = 0; y < H; ++y) {
      auto* Row = reinterpret_cast<uint16_t*>(F.GetScanLine(D, y));
      // x counts samples, three to a pixel, so it runs to 11999. The sum wraps at 16 bits: the
      // last sample of the last row is 203983 + 92969 = 296952, stored as 34808.
      for (int x = 0; x < W * 3; ++x) Row[x] = static_cast<uint16_t>((x * 17 + y * 31) & 0xFFFF);
    }
    Ok = F.Save(fifTiff, D, FreeImageFileName(Deep).constData(), 0x800);  // no compression
    F.Unload(D);
  }
};

TFixture& Fixture() {
  // Built on the first call and kept until the program exits, when the temporary directory is
  // removed with it.
  static TFixture F;
  return F;
}

void LoadTiffDispatch(benchmark::State& State) {
  TFixture& F = Fixture();
  if (!F.Ok) return State.SkipWithError("FreeImage is not installed");
  TBitmap B;
  for (auto _ : State) {
    // A fresh copy each round keeps the fixture's path unchanged whatever the call does with its
    // argument.
    QString Name = F.Tiff;
    if (LoadImageFile(Name, &B, QString()) != 1) return State.SkipWithError("load failed");
    benchmark::DoNotOptimize(B.ScanLine(0));
  }
}

void LoadTiffLibraryOnly(benchmark::State& State) {
  TFixture& F = Fixture();
  if (!F.Ok) return State.SkipWithError("FreeImage is not installed");
  const QByteArray Name = FreeImageFileName(F.Tiff);
  for (auto _ : State) {
    FIBITMAP* D = FI().Load(fifTiff, Name.constData(), 0);
    benchmark::DoNotOptimize(D);
    // Freeing is inside the timed loop; without it each round would leave a whole picture in
    // memory.
    FI().Unload(D);
  }
}

void SaveTiffDispatch(benchmark::State& State) {
  TFixture& F = Fixture();
  if (!F.Ok) return State.SkipWithError("FreeImage is not installed");
  const QString Out = F.Dir.filePath("out.tif");
  for (auto _ : State)
    if (!SaveBitmapFile(Out, F.Photo.get())) return State.SkipWithError("save failed");
}

void SaveTiffLibraryOnly(benchmark::State& State) {
  TFixture& F = Fixture();
  if (!F.Ok) return State.SkipWithError("FreeImage is not installed");
  // Loaded once before timing starts, so that only the save is measured.
  FIBITMAP* D = FI().Load(fifTiff, FreeImageFileName(F.Tiff).constData(), 0);
  const QByteArray Out = FreeImageFileName(F.Dir.filePath("lib.tif"));
  for (auto _ : State) benchmark::DoNotOptimize(FI().Save(fifTiff, D, Out.constData(), 0));
  FI().Unload(D);
}

void LoadDeepTiffToneMapped(benchmark::State& State) {
  TFixture& F = Fixture();
  if (!F.Ok) return State.SkipWithError("FreeImage is not installed");
  TBitmap B;
  for (auto _ : State) {
    QString Name = F.Deep;
    if (LoadImageFile(Name, &B, QString()) != 1) return State.SkipWithError("load failed");
  }
}

}  // namespace

BENCHMARK(LoadTiffDispatch)->Unit(benchmark::kMillisecond);
BENCHMARK(LoadTiffLibraryOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(SaveTiffDispatch)->Unit(benchmark::kMillisecond);
BENCHMARK(SaveTiffLibraryOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(LoadDeepTiffToneMapped)->Unit(benchmark::kMillisecond);
