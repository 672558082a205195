// A direct filter ("Adoucir") run from the real main window through the command runner:
// undo step, pass, selection edge, refresh and Repeat record. A 200 x 200 selection of a
// 6000 x 4000 layer against the whole of a 200 x 200 image: the work (snapshot, mask,
// pass) covers the selection's rectangle, so both should cost about the same. The
// selection is a rectangle (no mask) or an ellipse (an antialiased edge mask).
//
// Then every command of the registry at its default values on a 6000 x 4000 photograph
// (bench/BenchPictures.h), with no window: a layer routine through RunOnBitmap on the
// whole picture, a whole-document routine through RunOnDocument on an image whose
// background it is, on every core. Each is timed in wall time and in the process's CPU
// time (the CPU column over the wall column is the number of cores it kept busy). A
// command that finds nothing to do at its defaults, or needs a picture its dialog
// loads, is reported as skipped. Run one with --benchmark_filter=Command/MenuFiltreFlouRadial.
#include <benchmark/benchmark.h>

#include <QAction>
#include <QApplication>
#include "BenchQtMain.h"
#include <QTemporaryDir>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <memory>

#include "commands/CommandRegistry.h"
#include "commands/DirectCommands.h"
#include "commands/RunOnBitmap.h"
#include "commands/RunOnDocument.h"
#include "document/MyGraphic.h"
#include "view/SelectionControl.h"
#include "shell/CommandOpening.h"
#include "shell/ImgForm.h"
#include "shell/Main.h"
#include "shell/SingleInstance.h"

#include "BenchPictures.h"

namespace {

// Arg 0: the whole 200 x 200 image; 1: a 200 x 200 selection of a 6000 x 4000 image.
// Arg 1 of the pair: 0 a rectangle, 1 an ellipse.
void BM_DirectFilterOnSelection(benchmark::State& State) {
  const bool Big = State.range(0) == 1;
  const bool Ellipse = State.range(1) == 1;
  QTemporaryDir Dir;
  StartupContext.ProgramDir = Dir.path() + QStringLiteral("/");
  StartupContext.IniFileName = Dir.filePath(QStringLiteral("Glimmerwork.ini"));
  // A window of its own, even while the program runs for the same user.
  SingleInstanceServerOverride = Dir.filePath(QStringLiteral("instance"));
  ReadSettingsFile();
  auto Form = std::make_unique<TMainForm>();
  const int W = Big ? 6000 : 200, H = Big ? 4000 : 200;
  auto Pic = Picture(W, H, 5);
  TNewImgForm* Doc = Form->NouvelleImage(Pic.get(), QStringLiteral("/bench/picture.png"), TImageSourceType::srcFile, 0);
  const TRect Sel = Big ? TRect(2900, 1900, 3100, 2100) : TRect(0, 0, 200, 200);
  Doc->Sel->SetShape(Ellipse ? TMyShape::ssEllipse : TMyShape::ssRect);
  Doc->Sel->SetBmpSelRect(Sel);
  Doc->Sel->setVisible(true);
  Doc->UneSelection = true;
  Form->show();
  QApplication::processEvents();
  QAction* Item = Form->findChild<QAction*>(QStringLiteral("MenuFiltreAdoucir"));
  // The command checks its rule before running: make sure it runs, or the figures would
  // time a refusal.
  const int Before = Doc->ListeUndo().Count();
  OpenCommand(Form.get(), AdoucirCommand(), Item);
  if (Doc->ListeUndo().Count() == Before) {
    State.SkipWithError("the filter did not run");
    Form.reset();
    return;
  }
  for (auto _ : State) {
    OpenCommand(Form.get(), AdoucirCommand(), Item);
    benchmark::ClobberMemory();
  }
  State.SetItemsProcessed(State.iterations() * 200 * 200);
  Form.reset();
}
BENCHMARK(BM_DirectFilterOnSelection)
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({0, 1})
    ->Args({1, 1})
    ->Unit(benchmark::kMicrosecond);

double ThreadCpuSeconds() {
  timespec T{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &T);
  return double(T.tv_sec) + double(T.tv_nsec) * 1e-9;
}

const TBitmap& Photo() {
  static const std::unique_ptr<TBitmap> P = Photograph(6000, 4000);
  return *P;
}

// With GW_BENCH_DIGEST set, each command's result is summed up in a "digest" counter (the
// low 52 bits of an FNV-1a hash of its size and pixel bytes), so that two builds can be
// shown to give the same bytes.
const bool Digest = std::getenv("GW_BENCH_DIGEST") != nullptr;

double DigestOf(const TBitmap* B) {
  uint64_t H = 1469598103934665603ull;
  auto Mix = [&H](uint8_t V) {
    H ^= V;
    H *= 1099511628211ull;
  };
  if (!B || B->Empty()) return 0;
  for (int V : {B->Width(), B->Height()})
    for (int i = 0; i < 4; ++i) Mix(uint8_t(V >> (8 * i)));
  for (int y = 0; y < B->Height(); ++y) {
    const uint8_t* Row = const_cast<TBitmap*>(B)->ScanLine(y);
    for (int b = 0; b < B->Width() * 3; ++b) Mix(Row[b]);
  }
  return double(H & ((uint64_t{1} << 52) - 1));
}

void BM_Command(benchmark::State& State, const TCommandRecord* Record) {
  const TBitmap& Source = Photo();
  if (Source.Empty()) {
    State.SkipWithError("no photograph (ImageMagick and mate-backgrounds are needed)");
    return;
  }
  const TCommandValues Values(Record->Params);
  TBitmap Work;
  TBitmap Mask;
  std::unique_ptr<TMyImageLayered> Image;
  double MainCpu = 0;
  for (auto _ : State) {
    State.PauseTiming();
    if (Record->DocumentRoutine) {
      Image = std::make_unique<TMyImageLayered>();
      Image->AddBackground(&Source, nullptr, QStringLiteral("#0"));
    } else {
      Work.Assign(&Source);
      Mask.Assign(nullptr);
    }
    State.ResumeTiming();
    const double Cpu0 = ThreadCpuSeconds();
    const bool Ran = Record->DocumentRoutine ? RunOnDocument(*Record, Values, *Image)
                                             : RunOnBitmap(*Record, Values, &Work, &Mask);
    MainCpu += ThreadCpuSeconds() - Cpu0;
    if (!Ran) {
      State.SkipWithError("nothing to do at the defaults");
      break;
    }
    benchmark::ClobberMemory();
    if (Digest) {
      State.PauseTiming();
      const TBitmap* Out = Record->DocumentRoutine ? Image->Layers()->GetItem(0)->Bitmap() : &Work;
      State.counters["digest"] = DigestOf(Out);
      State.ResumeTiming();
    }
  }
  State.SetItemsProcessed(State.iterations() * int64_t{6000} * 4000);
  // The CPU time of the calling thread alone: beside the process's CPU time it tells the
  // work done on the other cores, whatever the load of the machine.
  State.counters["main_cpu_ms"] = benchmark::Counter(MainCpu * 1000, benchmark::Counter::kAvgIterations);
}

// One benchmark per registered command, named by its menu item.
void RegisterCommandBenchmarks() {
  for (const TCommandRecord* R : RegisteredCommands()) {
    if (!R->Routine && !R->DocumentRoutine) continue;
    benchmark::RegisterBenchmark((std::string("Command/") + R->Item).c_str(), BM_Command, R)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->MeasureProcessCPUTime()
        ->Iterations(1);
  }
}

}  // namespace

int main(int argc, char** argv) {
  RegisterCommandBenchmarks();
  return RunQtBenchmarks(argc, argv);
}
