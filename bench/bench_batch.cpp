// The batch run on 50 JPEG photographs of 4000 x 3000: each resized to half and saved as
// JPEG quality 85, against ImageMagick (mogrify -resize 50% -quality 85, all cores) and
// vips (resize 0.5 and save at Q 85, one process per file, all cores) on the same files.
//
// The batch run states its peak memory: the process's peak resident size during the run
// (the kernel's high-water mark, reset before it), its resident size before the run, and
// the peak above that per worker.
//
// The photographs are made once from the MATE wallpaper "Elephants" (scripts/deps.sh
// installs it) into the system's temporary folder, or taken from the folder named by
// GW_BENCH_BATCH_DIR (its *.jpg files).
#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "batch/BatchRun.h"
#include "commands/BatchStepCommands.h"
#include "files/BmpOE2.h"

namespace {

struct TFixture {
  QString Folder;
  QStringList Files;
  QString Error;
};

const TFixture& Fixture() {
  static const TFixture F = [] {
    TFixture R;
    const QByteArray Given = qgetenv("GW_BENCH_BATCH_DIR");
    R.Folder = Given.isEmpty() ? QDir::tempPath() + "/glimmerwork-bench-batch" : QString::fromLocal8Bit(Given);
    QDir().mkpath(R.Folder);
    if (Given.isEmpty()) {
      const QString First = R.Folder + "/photo00.jpg";
      if (!QFile::exists(First)) {
        QProcess P;
        P.start("/usr/bin/convert", {"/usr/share/backgrounds/mate/abstract/Elephants_5640x3172.jpg", "-resize",
                                     "4000x3000!", "-quality", "92", First});
        if (!P.waitForFinished(600000) || P.exitCode() != 0) {
          R.Error = "cannot make the photograph";
          return R;
        }
      }
      for (int i = 1; i < 50; ++i) {
        const QString Name = R.Folder + QStringLiteral("/photo%1.jpg").arg(i, 2, 10, QChar('0'));
        if (!QFile::exists(Name)) QFile::copy(First, Name);
      }
    }
    R.Files = QDir(R.Folder).entryList({"*.jpg"}, QDir::Files, QDir::Name);
    return R;
  }();
  return F;
}

// A field of /proc/self/status in MiB ("VmRSS", "VmHWM"), or -1.
double StatusMiB(const char* Field) {
  FILE* F = std::fopen("/proc/self/status", "r");
  if (!F) return -1;
  char Line[256];
  double Result = -1;
  const size_t Len = std::strlen(Field);
  while (std::fgets(Line, sizeof Line, F))
    if (std::strncmp(Line, Field, Len) == 0 && Line[Len] == ':') {
      Result = std::strtod(Line + Len + 1, nullptr) / 1024;  // the kernel states kB
      break;
    }
  std::fclose(F);
  return Result;
}

// Sets the peak resident size back to the present one; false where the kernel cannot.
bool ResetPeakMemory() {
  FILE* F = std::fopen("/proc/self/clear_refs", "w");
  if (!F) return false;
  const bool Ok = std::fputs("5", F) >= 0;
  return std::fclose(F) == 0 && Ok;
}

QString OutFolder(const char* Name) {
  const QString D = QDir::tempPath() + "/glimmerwork-bench-batch-out-" + Name;
  QDir(D).removeRecursively();
  QDir().mkpath(D);
  return D;
}

void BM_BatchHalfJpeg(benchmark::State& State) {
  const TFixture& F = Fixture();
  if (!F.Error.isEmpty() || F.Files.isEmpty()) return State.SkipWithError("no photographs");
  TBatchSettings S;
  S.SourceFolder = F.Folder;
  S.Files = F.Files;
  S.ExportFolder = OutFolder("glimmerwork");
  S.Format = TBatchFormat::bfJpeg;
  S.JpegQuality = 85;
  TBatchStep Half = BatchStep(AutoSizeItem);
  if (!Half.Values.Set("Unit", 1) || !Half.Values.Set("Width", 50) || !Half.Values.Set("Height", 50))
    return State.SkipWithError("the size step has changed");
  S.Steps = {Half};
  S.Workers = int(State.range(0));
  // As RunBatch counts them.
  const int Workers = std::min(S.Workers > 0 ? S.Workers : std::clamp(int(std::thread::hardware_concurrency()), 1, 6),
                               int(F.Files.size()));
  double Before = 0, Peak = 0;
  for (auto _ : State) {
    TBatchControl Control;
    Before = StatusMiB("VmRSS");
    const bool Reset = ResetPeakMemory();
    const TBatchReport R = RunBatch(S, Control);
    Peak = Reset ? StatusMiB("VmHWM") : -1;
    if (R.DoneNames().size() != F.Files.size()) State.SkipWithError("files failed");
  }
  State.counters["files"] = double(F.Files.size());
  State.counters["workers"] = Workers;
  State.counters["rss_before_MiB"] = Before;
  State.counters["peak_MiB"] = Peak;
  State.counters["peak_per_worker_MiB"] = Peak > 0 ? (Peak - Before) / Workers : -1;
}
BENCHMARK(BM_BatchHalfJpeg)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

void RunTool(benchmark::State& State, const QString& Program, const QStringList& Args) {
  QProcess P;
  P.start(Program, Args);
  if (!P.waitForFinished(1800000) || P.exitCode() != 0) State.SkipWithError("the tool failed");
}

void BM_MogrifyHalfJpeg(benchmark::State& State) {
  const TFixture& F = Fixture();
  if (!F.Error.isEmpty() || F.Files.isEmpty()) return State.SkipWithError("no photographs");
  const QString Out = OutFolder("mogrify");
  for (auto _ : State) {
    QStringList Args{"-path", Out, "-resize", "50%", "-quality", "85"};
    for (const QString& N : F.Files) Args << F.Folder + "/" + N;
    RunTool(State, "/usr/bin/mogrify", Args);
  }
}
BENCHMARK(BM_MogrifyHalfJpeg)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

void BM_VipsHalfJpeg(benchmark::State& State) {
  const TFixture& F = Fixture();
  if (!F.Error.isEmpty() || F.Files.isEmpty()) return State.SkipWithError("no photographs");
  const QString Out = OutFolder("vips");
  const int Cores = std::max(1, QThread::idealThreadCount());
  for (auto _ : State) {
    // One vips process per file, as many at once as there are cores.
    QList<QProcess*> Running;
    int Next = 0;
    while (Next < F.Files.size() || !Running.isEmpty()) {
      while (Next < F.Files.size() && Running.size() < Cores) {
        auto* P = new QProcess;
        P->start("/usr/bin/vips", {"resize", F.Folder + "/" + F.Files[Next], Out + "/" + F.Files[Next] + "[Q=85]", "0.5"});
        Running << P;
        ++Next;
      }
      QProcess* P = Running.takeFirst();
      P->waitForFinished(600000);
      if (P->exitCode() != 0) State.SkipWithError("vips failed");
      delete P;
    }
  }
}
BENCHMARK(BM_VipsHalfJpeg)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
