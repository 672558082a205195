// The memory an opened photograph costs: a 6000 x 4000 JPEG (72 MB of pixels) opened in
// the real main window (File > Open's road: reader, document, window, view) and, without a
// window, as a document of a workspace. Before each opening the process's peak resident
// size is reset (/proc/self/clear_refs); the counters give, in MB above the resident size
// before the opening, the peak during it and what stays once the window has painted, and
// both over the picture's own bytes.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include "BenchPictures.h"
#include "BenchQtMain.h"
#include "document/Document.h"
#include "document/Workspace.h"
#include "files/DocumentFiles.h"
#include "BenchMemory.h"
#include "shell/ImgForm.h"
#include "shell/Main.h"
#include "shell/SingleInstance.h"

namespace {

constexpr double PictureMb = 6000.0 * 4000 * 3 / (1024 * 1024);

struct TMemory {
  double PeakMb = 0, KeptMb = 0;
  int Runs = 0;
  void Report(benchmark::State& State) const {
    if (Runs == 0) return;
    State.counters["peak_MB"] = PeakMb / Runs;
    State.counters["kept_MB"] = KeptMb / Runs;
    State.counters["peak_x_picture"] = PeakMb / Runs / PictureMb;
    State.counters["kept_x_picture"] = KeptMb / Runs / PictureMb;
  }
};

void BM_OpenJpegInWindow(benchmark::State& State) {
  QString Error;
  const QString File = PhotographFile(6000, 4000, &Error);
  if (File.isEmpty()) {
    State.SkipWithError(Error.toStdString().c_str());
    return;
  }
  QTemporaryDir Dir;
  StartupContext.ProgramDir = Dir.path() + QStringLiteral("/");
  StartupContext.IniFileName = Dir.filePath(QStringLiteral("Glimmerwork.ini"));
  SingleInstanceServerOverride = Dir.filePath(QStringLiteral("instance"));
  ReadSettingsFile();
  auto Form = std::make_unique<TMainForm>();
  Form->show();
  QApplication::processEvents();
  TMemory M;
  for (auto _ : State) {
    State.PauseTiming();
    const double Before = StatusKb("VmRSS");
    if (!ResetPeak()) {
      State.SkipWithError("cannot reset the peak resident size");
      break;
    }
    State.ResumeTiming();
    Form->Ouvrir(File, true, true);
    QApplication::processEvents();
    State.PauseTiming();
    TNewImgForm* Doc = Form->ActiveDocument();
    if (!Doc) {
      State.SkipWithError("the photograph did not open");
      break;
    }
    Doc->repaint();
    QApplication::processEvents();
    M.PeakMb += (StatusKb("VmHWM") - Before) / 1024;
    M.KeptMb += (StatusKb("VmRSS") - Before) / 1024;
    if (std::getenv("GW_BENCH_VERBOSE"))
      std::fprintf(stderr, "before %.0f MB, peak %.0f MB, after %.0f MB\n", Before / 1024, StatusKb("VmHWM") / 1024,
                   StatusKb("VmRSS") / 1024);
    ++M.Runs;
    Form->FermerImage(Doc, true);
    QApplication::processEvents();
    State.ResumeTiming();
  }
  M.Report(State);
  Form.reset();
}
BENCHMARK(BM_OpenJpegInWindow)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_OpenJpegDocument(benchmark::State& State) {
  QString Error;
  const QString File = PhotographFile(6000, 4000, &Error);
  if (File.isEmpty()) {
    State.SkipWithError(Error.toStdString().c_str());
    return;
  }
  TMemory M;
  for (auto _ : State) {
    State.PauseTiming();
    TWorkspace Workspace;
    const double Before = StatusKb("VmRSS");
    if (!ResetPeak()) {
      State.SkipWithError("cannot reset the peak resident size");
      break;
    }
    State.ResumeTiming();
    TDocument* Doc = OpenDocument(Workspace, File, 24);
    State.PauseTiming();
    if (!Doc) {
      State.SkipWithError("the photograph did not open");
      break;
    }
    M.PeakMb += (StatusKb("VmHWM") - Before) / 1024;
    M.KeptMb += (StatusKb("VmRSS") - Before) / 1024;
    ++M.Runs;
    State.ResumeTiming();
  }
  M.Report(State);
}
BENCHMARK(BM_OpenJpegDocument)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) { return RunQtBenchmarks(argc, argv); }
