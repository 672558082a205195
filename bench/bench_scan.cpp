// A large scan taken in by the real main window: the scan button starts the real scan
// companion, which scans SANE's test device (a colour page of 200 x 224 mm at 1200 dpi,
// 9449 x 10583 pixels: 300 MB of pixels) and sends the picture over its line; the window
// opens it as a new document. The counters give the window's process in MB above its
// resident size before the scan: the peak while the scan came in and was opened
// (/proc/self/clear_refs resets it), what stays once the document is open, and the
// longest time the window's event loop did not turn (a 5 ms timer, the stall a user
// sees), with the machine's load before and after. The companion's own memory is not
// counted: it is a process of its own.
#include <benchmark/benchmark.h>

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include "BenchQtMain.h"
#include "shell/Companions.h"
#include "BenchMemory.h"
#include "shell/ImgForm.h"
#include "shell/Main.h"
#include "shell/SingleInstance.h"
#include "support/SaneTestDevice.h"

namespace {

double LoadAverage() {
  double L[1] = {0};
  return getloadavg(L, 1) == 1 ? L[0] : -1;
}

void BM_ScanOf300MegabytesInWindow(benchmark::State& State) {
  TSaneTestDevice Sane({QStringLiteral("test-picture \"Color pattern\""), QStringLiteral("geometry_max 300.0"),
                        QStringLiteral("br_x 200.0"), QStringLiteral("br_y 224.0")});
  QTemporaryDir Dir;
  StartupContext.ProgramDir = Dir.path() + QStringLiteral("/");
  StartupContext.IniFileName = Dir.filePath(QStringLiteral("Glimmerwork.ini"));
  SingleInstanceServerOverride = Dir.filePath(QStringLiteral("instance"));
  QDir().mkpath(Dir.filePath(QStringLiteral("Plugins_64")));
  if (!QFile::copy(QStringLiteral(GW_SCANLINK), ScanCompanionPath()))
    return State.SkipWithError("cannot lay out the scan companion");
  QFile::setPermissions(ScanCompanionPath(), QFile::permissions(ScanCompanionPath()) | QFileDevice::ExeOwner);
  {
    QFile Ini(StartupContext.IniFileName);
    if (!Ini.open(QIODevice::WriteOnly)) return State.SkipWithError("cannot write the settings");
    Ini.write("[Scanlink]\nDevice=test:0\nMode=Color\nResolution=1200\nShowDialog=0\n");
  }
  ReadSettingsFile();
  auto Form = std::make_unique<TMainForm>();
  Form->show();
  QApplication::processEvents();
  double PeakMb = 0, KeptMb = 0, StallMs = 0, Pixels = 0;
  int Runs = 0;
  const double LoadBefore = LoadAverage();
  for (auto _ : State) {
    State.PauseTiming();
    const double Before = StatusKb("VmRSS");
    if (!ResetPeak()) return State.SkipWithError("cannot reset the peak resident size");
    const size_t Docs = Form->Documents().size();
    QElapsedTimer Turn;
    qint64 Longest = 0;
    QTimer Beat;
    QObject::connect(&Beat, &QTimer::timeout, [&] {
      Longest = std::max(Longest, Turn.restart());
    });
    State.ResumeTiming();
    Turn.start();
    Beat.start(5);
    Form->findChild<QAction*>(QStringLiteral("BtnTwain"))->trigger();
    QElapsedTimer Limit;
    Limit.start();
    while ((Form->Companion() || Form->Documents().size() == Docs) && Limit.elapsed() < 600000)
      QApplication::processEvents(QEventLoop::AllEvents, 5);
    Beat.stop();
    State.PauseTiming();
    TNewImgForm* Doc = Form->ActiveDocument();
    if (Form->Documents().size() != Docs + 1 || !Doc) return State.SkipWithError("the scan did not open");
    Doc->repaint();
    QApplication::processEvents();
    PeakMb += (StatusKb("VmHWM") - Before) / 1024;
    KeptMb += (StatusKb("VmRSS") - Before) / 1024;
    StallMs = std::max(StallMs, double(Longest));
    Pixels = double(Doc->Image()->Width()) * Doc->Image()->Height();
    ++Runs;
    Form->FermerImage(Doc, true);
    QApplication::processEvents();
    State.ResumeTiming();
  }
  if (Runs == 0) return;
  State.counters["picture_MB"] = Pixels * 3 / (1024 * 1024);
  State.counters["peak_MB"] = PeakMb / Runs;
  State.counters["kept_MB"] = KeptMb / Runs;
  State.counters["longest_stall_ms"] = StallMs;
  State.counters["load_before"] = LoadBefore;
  State.counters["load_after"] = LoadAverage();
  Form.reset();
}
BENCHMARK(BM_ScanOf300MegabytesInWindow)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

}  // namespace

int main(int argc, char** argv) { return RunQtBenchmarks(argc, argv); }
