// Thumbnails of a folder of 200 JPEG photographs of 6000 x 4000 at 128 pixels: made on
// one thread, made by the scanner on every core, and read back from the thumbnail cache
// on a second visit, against vipsthumbnail on the same files in one thread
// (VIPS_CONCURRENCY=1). The folder is made here in a temporary folder (four pictures,
// each written 50 times under other names) unless GW_THUMB_BENCH_DIR names a folder of
// JPEG files to use instead.
#include <tbb/global_control.h>

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cmath>
#include <cstdio>

#include "BenchQtMain.h"
#include "files/ThumbnailScan.h"
#include "platform/JpegImage.h"

namespace {

constexpr int W = 6000, H = 4000, Files = 200, Side = 128;

// A picture with the look of a photograph for the coder: smooth shading, edges and
// fine texture.
void PhotoLike(TBitmap& B, uint32_t Seed) {
  B.SetPixelFormat(TPixelFormat::pf24bit);
  B.SetSize(W, H);
  uint32_t S = Seed;
  const double Fx = 0.002 + 0.0005 * (Seed % 5), Fy = 0.003 + 0.0004 * (Seed % 7);
  for (int y = 0; y < H; ++y) {
    uint8_t* Row = B.ScanLine(y);
    for (int x = 0; x < W; ++x, Row += 3) {
      S = S * 1664525u + 1013904223u;
      const int Noise = static_cast<int>(S >> 27) - 16;
      const double Shade = 0.5 + 0.5 * std::sin(x * Fx) * std::cos(y * Fy);
      const bool Edge = ((x / 300) + (y / 200)) % 3 == 0;
      Row[0] = static_cast<uint8_t>(std::clamp(static_cast<int>(Shade * 200) + Noise + (Edge ? 40 : 0), 0, 255));
      Row[1] = static_cast<uint8_t>(std::clamp(x * 255 / W + Noise, 0, 255));
      Row[2] = static_cast<uint8_t>(std::clamp(y * 255 / H + Noise + (Edge ? -30 : 0), 0, 255));
    }
  }
}

struct TFixture {
  QTemporaryDir Temp;
  QString Folder;
  QStringList Names;
  bool Ok = false;
  QString Error;

  TFixture() {
    const QString Given = qEnvironmentVariable("GW_THUMB_BENCH_DIR");
    if (!Given.isEmpty()) {
      Folder = QDir(Given).absolutePath() + u'/';
    } else {
      Folder = Temp.path() + QStringLiteral("/photos/");
      QDir().mkpath(Folder);
      for (int k = 0; k < 4; ++k) {
        TJPEGImage J;
        PhotoLike(J.Bitmap(), 17u + 31u * static_cast<uint32_t>(k));
        J.CompressionQuality = 90;
        const QByteArray Bytes = J.SaveToMemory();
        for (int i = k; i < Files; i += 4) {
          QFile F(Folder + QStringLiteral("photo%1.jpg").arg(i, 3, 10, QLatin1Char('0')));
          if (!F.open(QIODevice::WriteOnly) || F.write(Bytes) != Bytes.size()) {
            Error = QStringLiteral("cannot write the pictures");
            return;
          }
        }
      }
    }
    for (const QString& N : QDir(Folder).entryList({"*.jpg", "*.JPG", "*.jpeg"}, QDir::Files, QDir::Name))
      Names << Folder + N;
    // The cache of these runs is a folder of their own.
    qputenv("XDG_CACHE_HOME", (Temp.path() + QStringLiteral("/cache")).toLocal8Bit());
    Ok = !Names.isEmpty();
    if (!Ok) Error = QStringLiteral("no JPEG files in ") + Folder;
  }
  void EmptyCache() { QDir(Temp.path() + QStringLiteral("/cache")).removeRecursively(); }
};

TFixture& Fixture() {
  static TFixture F;
  return F;
}

TThumbnailScanOptions ScanOptions(const TFixture& F) {
  TThumbnailScanOptions O;
  O.Folder = F.Folder;
  O.Masks = {"*.jpg"};
  O.Size = Side;
  O.UseCache = true;
  return O;
}

// Runs one scan to its end; the number of thumbnails made.
int RunScan(const TThumbnailScanOptions& O) {
  TThumbnailScanner Scanner;
  int Count = 0;
  bool Done = false;
  QObject::connect(&Scanner, &TThumbnailScanner::ItemReady, [&](const TThumbnailItem& I) { Count += !I.Damaged; });
  QObject::connect(&Scanner, &TThumbnailScanner::Finished, [&](bool) { Done = true; });
  Scanner.Start(O);
  while (!Done) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
  return Count;
}

// First visit on one thread: every file decoded, its thumbnail made and stored.
void BM_FirstVisitOneThread(benchmark::State& State) {
  TFixture& F = Fixture();
  if (!F.Ok) return State.SkipWithError(qPrintable(F.Error));
  tbb::global_control One(tbb::global_control::max_allowed_parallelism, 1);
  for (auto _ : State) {
    State.PauseTiming();
    F.EmptyCache();
    State.ResumeTiming();
    const int Made = RunScan(ScanOptions(F));
    if (Made != F.Names.size()) return State.SkipWithError("a thumbnail failed");
  }
  State.counters["files"] = F.Names.size();
  qint64 Bytes = 0;
  for (const QString& N : F.Names) Bytes += QFileInfo(N).size();
  State.counters["MB_per_file"] = static_cast<double>(Bytes) / F.Names.size() / 1e6;
}

// First visit with the scanner on every core.
void BM_FirstVisitAllCores(benchmark::State& State) {
  TFixture& F = Fixture();
  if (!F.Ok) return State.SkipWithError(qPrintable(F.Error));
  for (auto _ : State) {
    State.PauseTiming();
    F.EmptyCache();
    State.ResumeTiming();
    const int Made = RunScan(ScanOptions(F));
    if (Made != F.Names.size()) return State.SkipWithError("a thumbnail failed");
  }
  State.counters["files"] = F.Names.size();
}

// Second visit: every thumbnail read from the cache.
void BM_SecondVisitFromCache(benchmark::State& State) {
  TFixture& F = Fixture();
  if (!F.Ok) return State.SkipWithError(qPrintable(F.Error));
  F.EmptyCache();
  RunScan(ScanOptions(F));
  for (auto _ : State) {
    const int Made = RunScan(ScanOptions(F));
    if (Made != F.Names.size()) return State.SkipWithError("a thumbnail failed");
  }
  State.counters["files"] = F.Names.size();
}

// The same on one thread.
void BM_SecondVisitFromCacheOneThread(benchmark::State& State) {
  TFixture& F = Fixture();
  if (!F.Ok) return State.SkipWithError(qPrintable(F.Error));
  tbb::global_control One(tbb::global_control::max_allowed_parallelism, 1);
  F.EmptyCache();
  RunScan(ScanOptions(F));
  for (auto _ : State) {
    const int Made = RunScan(ScanOptions(F));
    if (Made != F.Names.size()) return State.SkipWithError("a thumbnail failed");
  }
}

// vipsthumbnail in one thread on the same files, writing its thumbnails to a folder.
void BM_VipsThumbnailOneThread(benchmark::State& State) {
  TFixture& F = Fixture();
  if (!F.Ok) return State.SkipWithError(qPrintable(F.Error));
  const QString Program = QStandardPaths::findExecutable(QStringLiteral("vipsthumbnail"));
  if (Program.isEmpty()) return State.SkipWithError("vipsthumbnail is not installed");
  QTemporaryDir Out;
  QStringList Args = {QStringLiteral("-s"), QString::number(Side), QStringLiteral("-o"),
                      Out.path() + QStringLiteral("/%s.jpg")};
  Args += F.Names;
  QProcessEnvironment Env = QProcessEnvironment::systemEnvironment();
  Env.insert(QStringLiteral("VIPS_CONCURRENCY"), QStringLiteral("1"));
  for (auto _ : State) {
    QProcess P;
    P.setProcessEnvironment(Env);
    P.start(Program, Args);
    if (!P.waitForFinished(600000) || P.exitCode() != 0) return State.SkipWithError("vipsthumbnail failed");
  }
  State.counters["files"] = F.Names.size();
}

BENCHMARK(BM_FirstVisitOneThread)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCHMARK(BM_VipsThumbnailOneThread)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCHMARK(BM_FirstVisitAllCores)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_SecondVisitFromCache)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_SecondVisitFromCacheOneThread)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace

int main(int argc, char** argv) { return RunQtBenchmarks(argc, argv); }
