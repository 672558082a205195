// A direct filter ("Adoucir") run from the real main window through the command runner:
// undo step, pass, selection edge, refresh and Repeat record. A 200 x 200 selection of a
// 6000 x 4000 layer against the whole of a 200 x 200 image: the work (snapshot, mask,
// pass) covers the selection's rectangle, so both should cost about the same. The
// selection is a rectangle (no mask) or an ellipse (an antialiased edge mask).
#include <benchmark/benchmark.h>

#include <QAction>
#include <QApplication>
#include "BenchQtMain.h"
#include <QTemporaryDir>
#include <cstdlib>
#include <memory>

#include "document/MyGraphic.h"
#include "view/SelectionControl.h"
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
  ProgramDir = Dir.path() + QStringLiteral("/");
  IniFileName = Dir.filePath(QStringLiteral("Glimmerwork.ini"));
  // A window of its own, even while the program runs for the same user.
  SingleInstanceServerOverride = Dir.filePath(QStringLiteral("instance"));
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
  Form->MenuFiltreAdoucirClick(Item);
  if (Doc->ListeUndo().Count() == Before) {
    State.SkipWithError("the filter did not run");
    Form.reset();
    return;
  }
  for (auto _ : State) {
    Form->MenuFiltreAdoucirClick(Item);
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

}  // namespace

int main(int argc, char** argv) {
  return RunQtBenchmarks(argc, argv);
}
