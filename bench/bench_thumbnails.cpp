// Thumbnails of a folder of 200 JPEG photographs of 6000 x 4000 at 128 pixels: made on
// one thread, made by the scanner on every core, and read back from the thumbnail cache
// on a second visit, against vipsthumbnail on the same files in one thread
// (VIPS_CONCURRENCY=1). The folder is made here in a temporary folder (four pictures,
// each written 50 times under other names) unless GW_THUMB_BENCH_DIR names a folder of
// JPEG files to use instead.
//
// And the desktop's thumbnailer (glimmerwork-thumbnailer, as a file manager runs it) on a
// layered file of 6000 x 4000 written by the program, at 256 and 1024 pixels: its wall
// clock, and the memory one thumbnail costs (the process's peak resident size, from
// wait4). GW_THUMBNAILER names another thumbnailer program to run in its place (an older
// build, for a before and after).
#include <tbb/global_control.h>

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cmath>
#include <cstdio>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <vector>

#include "BenchQtMain.h"
#include "document/MyGraphic.h"
#include "files/ThumbnailScan.h"
#include "pixel/BlendData24.h"
#include "pixel/BmpData24.h"
#include "platform/JpegImage.h"

extern char** environ;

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

// Processor seconds (user and system) of this process or of its ended children: on a
// machine loaded by other work these compare better than wall-clock times.
double CpuSeconds(int Who) {
  rusage U{};
  getrusage(Who, &U);
  return U.ru_utime.tv_sec + U.ru_stime.tv_sec + (U.ru_utime.tv_usec + U.ru_stime.tv_usec) / 1e6;
}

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
  QEventLoop Loop;
  QObject::connect(&Scanner, &TThumbnailScanner::ItemReady, [&](const TThumbnailItem& I) { Count += !I.Damaged; });
  QObject::connect(&Scanner, &TThumbnailScanner::Finished, &Loop, &QEventLoop::quit);
  Scanner.Start(O);
  Loop.exec();
  return Count;
}

// First visit on one thread: every file decoded, its thumbnail made and stored.
void BM_FirstVisitOneThread(benchmark::State& State) {
  TFixture& F = Fixture();
  if (!F.Ok) return State.SkipWithError(qPrintable(F.Error));
  tbb::global_control One(tbb::global_control::max_allowed_parallelism, 1);
  double Cpu = 0;
  for (auto _ : State) {
    State.PauseTiming();
    F.EmptyCache();
    State.ResumeTiming();
    const double Before = CpuSeconds(RUSAGE_SELF);
    const int Made = RunScan(ScanOptions(F));
    Cpu += CpuSeconds(RUSAGE_SELF) - Before;
    if (Made != F.Names.size()) return State.SkipWithError("a thumbnail failed");
  }
  State.counters["files"] = F.Names.size();
  State.counters["cpu_s"] = Cpu / static_cast<double>(State.iterations());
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
  double Cpu = 0;
  for (auto _ : State) {
    const double Before = CpuSeconds(RUSAGE_CHILDREN);
    QProcess P;
    P.setProcessEnvironment(Env);
    P.start(Program, Args);
    if (!P.waitForFinished(600000) || P.exitCode() != 0) return State.SkipWithError("vipsthumbnail failed");
    Cpu += CpuSeconds(RUSAGE_CHILDREN) - Before;
  }
  State.counters["files"] = F.Names.size();
  State.counters["cpu_s"] = Cpu / static_cast<double>(State.iterations());
}

// --- The desktop's thumbnailer on a large layered file

// A layered picture as a user makes one: a 6000 x 4000 background of flat colours, a
// picture multiplied at 70 % through a soft elliptical mask, one screened through a hard
// mask with a drop shadow, both of the whole size, a colour layer and an adjustment
// layer. Flat colours pack well: the file is about a megabyte and a half while every
// layer is 72 MB. It is written by a process of its own (this program, started with
// --write-layered-file): a child inherits its parent's peak memory on Linux, and the
// thumbnailer's own is what is measured.
constexpr int LW = 6000, LH = 4000;

int WriteLayeredFile(const QString& File) {
  // Flat blocks of colour, with a soft band of shading across each.
  auto Shade = [](int Seed) {
    static constexpr TRGB Colours[5] = {{240, 240, 240}, {40, 120, 220}, {30, 200, 90}, {200, 60, 40}, {90, 40, 160}};
    auto B = std::make_unique<TBitmap>(LW, LH, TPixelFormat::pf24bit);
    for (int y = 0; y < LH; ++y) {
      TRGB* Row = RGBRow(B.get(), y);
      for (int x = 0; x < LW; ++x) {
        TRGB C = Colours[(x / 1500 + y / 1000 + Seed) % 5];
        if (y % 1000 >= 400 && y % 1000 < 416) C.Green = uint8_t(C.Green / 2 + (x % 1500) / 12);
        Row[x] = C;
      }
    }
    return B;
  };
  auto Ellipse = [](double Soft) {
    auto M = std::make_unique<TBitmap>(LW, LH, TPixelFormat::pf24bit);
    for (int y = 0; y < LH; ++y) {
      TRGB* Row = RGBRow(M.get(), y);
      for (int x = 0; x < LW; ++x) {
        const double D = (std::hypot((x - LW / 2.0) / (LW * 0.4), (y - LH / 2.0) / (LH * 0.4)) - 1) * LW * 0.4;
        const uint8_t V = uint8_t(std::clamp(int(D * 255 / Soft), 0, 250));
        Row[x] = {V, V, V};
      }
    }
    return M;
  };
  TMyImageLayered Image;
  Image.AddBackground(Shade(0).get(), nullptr, QStringLiteral("#0"));
  const int Soft = Image.AddLayer(Shade(1).get(), Ellipse(40).get(), TPoint{0, 0}, 70, QStringLiteral("soft"));
  Image.Layers()->GetItem(Soft)->BlendMode = int(TBlendMode::bmProduit);
  const int Hard = Image.AddLayer(Shade(2).get(), Ellipse(1).get(), TPoint{0, 0}, 100, QStringLiteral("hard"));
  TLayerItem* L = Image.Layers()->GetItem(Hard);
  L->BlendMode = int(TBlendMode::bmEcran);
  L->ShadowInfos.DrawShadow = true;
  Image.AddLayerColor(clRed, 20, false, QStringLiteral("tint"));
  TAdjustLayerInfos A;
  A.Contrast = 20;
  Image.AddLayerAdjust(A, 100, QStringLiteral("adjust"));
  try {
    Image.SaveToFile(File);
  } catch (const std::exception&) {
    return 1;
  }
  return 0;
}

struct TLayeredFile {
  QTemporaryDir Temp;
  QString File;
  qint64 Bytes = 0;
  TLayeredFile() {
    // GW_THUMB_LAYERED_FILE keeps the file where it names, to run the thumbnailer by hand.
    const QString Kept = qEnvironmentVariable("GW_THUMB_LAYERED_FILE");
    File = Kept.isEmpty() ? Temp.path() + QStringLiteral("/layered.gwi") : Kept;
    QProcess Writer;
    Writer.start(QStringLiteral("/proc/self/exe"), {QStringLiteral("--write-layered-file"), File});
    if (Writer.waitForFinished(600000) && Writer.exitCode() == 0) Bytes = QFileInfo(File).size();
  }
};

TLayeredFile& LayeredFile() {
  static TLayeredFile F;
  return F;
}

double LoadAverage() {
  double L[1] = {0};
  return getloadavg(L, 1) == 1 ? L[0] : -1;
}

// One run of the thumbnailer as a file manager starts it: its wall clock and processor
// time (user and system) in seconds and its peak resident size in bytes; false when it
// failed.
bool RunThumbnailer(const std::string& Program, const QString& Input, int Size, double& Seconds, double& Cpu,
                    double& PeakBytes) {
  const std::string In = Input.toStdString(), Out = (Input + QStringLiteral(".png")).toStdString();
  const std::string SizeArg = std::to_string(Size);
  std::vector<char*> Argv{const_cast<char*>(Program.c_str()), const_cast<char*>(In.c_str()),
                          const_cast<char*>(Out.c_str()), const_cast<char*>(SizeArg.c_str()), nullptr};
  timespec T0{}, T1{};
  clock_gettime(CLOCK_MONOTONIC, &T0);
  pid_t Pid = 0;
  if (posix_spawn(&Pid, Program.c_str(), nullptr, nullptr, Argv.data(), environ) != 0) return false;
  int Status = 0;
  rusage Usage{};
  if (wait4(Pid, &Status, 0, &Usage) != Pid) return false;
  clock_gettime(CLOCK_MONOTONIC, &T1);
  Seconds = double(T1.tv_sec - T0.tv_sec) + double(T1.tv_nsec - T0.tv_nsec) / 1e9;
  PeakBytes = double(Usage.ru_maxrss) * 1024;
  Cpu = double(Usage.ru_utime.tv_sec + Usage.ru_stime.tv_sec) + double(Usage.ru_utime.tv_usec + Usage.ru_stime.tv_usec) / 1e6;
  return WIFEXITED(Status) && WEXITSTATUS(Status) == 0 && QFileInfo::exists(QString::fromStdString(Out));
}

void BM_ThumbnailerLayeredFile(benchmark::State& State) {
  TLayeredFile& F = LayeredFile();
  if (F.Bytes <= 0) return State.SkipWithError("cannot write the layered file");
  const char* Other = std::getenv("GW_THUMBNAILER");
  const std::string Program = Other && *Other ? Other : GW_THUMBNAILER_PATH;
  const int Size = static_cast<int>(State.range(0));
  const double LoadBefore = LoadAverage();
  double Peak = 0, CpuSum = 0;
  for (auto _ : State) {
    double Seconds = 0, Cpu = 0, Bytes = 0;
    if (!RunThumbnailer(Program, F.File, Size, Seconds, Cpu, Bytes)) return State.SkipWithError("the thumbnailer failed");
    State.SetIterationTime(Seconds);
    Peak = std::max(Peak, Bytes);
    CpuSum += Cpu;
  }
  State.counters["peak_MB"] = Peak / 1e6;
  State.counters["cpu_s"] = CpuSum / double(State.iterations());
  State.counters["file_KB"] = double(F.Bytes) / 1e3;
  // This program's own peak: a child's can never be measured below it.
  rusage Self{};
  getrusage(RUSAGE_SELF, &Self);
  State.counters["bench_peak_MB"] = double(Self.ru_maxrss) * 1024 / 1e6;
  State.counters["load_before"] = LoadBefore;
  State.counters["load_after"] = LoadAverage();
}

BENCHMARK(BM_ThumbnailerLayeredFile)->Arg(256)->Arg(1024)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(BM_FirstVisitOneThread)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCHMARK(BM_VipsThumbnailOneThread)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCHMARK(BM_FirstVisitAllCores)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_SecondVisitFromCache)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_SecondVisitFromCacheOneThread)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "--write-layered-file") {
    QCoreApplication App(argc, argv);
    return WriteLayeredFile(QString::fromLocal8Bit(argv[2]));
  }
  return RunQtBenchmarks(argc, argv);
}
