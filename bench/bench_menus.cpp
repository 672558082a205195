// The state of every menu item and toolbar button computed for a large document: the
// rules read the document's fields, never its pixels, so the time must not grow with the
// picture (a 24-megapixel background and 19 layers above it).
#include <benchmark/benchmark.h>

#include <QApplication>
#include "BenchQtMain.h"
#include <QDir>
#include <QTemporaryDir>
#include <cstdlib>

#include "document/MyGraphic.h"
#include "platform/Graphics.h"
#include "shell/Main.h"
#include "shell/SingleInstance.h"
#include "shell/MenuCatalogue.h"

namespace {

struct TBigDocument {
  QTemporaryDir Dir;
  std::unique_ptr<TMainForm> Form;
  TBigDocument() {
    StartupContext.ProgramDir = Dir.path() + QStringLiteral("/");
    StartupContext.IniFileName = Dir.filePath(QStringLiteral("Glimmerwork.ini"));
    // A window of its own, even while the program runs for the same user.
    SingleInstanceServerOverride = Dir.filePath(QStringLiteral("instance"));
    ReadSettingsFile();
    Form = std::make_unique<TMainForm>();
    TBitmap Bkg(6000, 4000);
    Form->NouvelleImage(&Bkg, QStringLiteral("/images/big.png"), TImageSourceType::srcFile, 0);
    TMyImageLayered* Img = Form->Image();
    for (int i = 1; i < 20; ++i) {
      auto* L = new TLayerItem;
      L->Bitmap()->SetSize(512, 512);
      L->Visible = (i % 3) != 0;
      Img->Layers()->Add(L);
    }
    Img->SetLayerIndex(10);
  }
  ~TBigDocument() {
    while (!Form->Documents().empty()) Form->FermerImage(Form->Documents().back(), true);
  }
};

TBigDocument& Big() {
  static TBigDocument D;
  return D;
}

// The state record and every item's rule: what opening any menu computes.
void BM_MenuStateEveryItem(benchmark::State& State) {
  TMainForm* F = Big().Form.get();
  int Count = 0;
  const TMenuEntry* Entries = MenuCatalogue(Count);
  int ButtonCount = 0;
  const TButtonEntry* Buttons = ButtonCatalogue(ButtonCount);
  for (auto _ : State) {
    const TMenuState S = F->ComputeMenuState();
    int Enabled = 0;
    for (int i = 0; i < Count; ++i) Enabled += MenuRuleEnabled(Entries[i].Rule, S);
    for (int i = 0; i < ButtonCount; ++i) Enabled += MenuRuleEnabled(Buttons[i].Rule, S);
    benchmark::DoNotOptimize(Enabled);
  }
}
BENCHMARK(BM_MenuStateEveryItem)->Unit(benchmark::kMicrosecond);

// The same with the results given to every action of the window, as after each change.
void BM_UpdateMenuStates(benchmark::State& State) {
  TMainForm* F = Big().Form.get();
  for (auto _ : State) F->UpdateMenuStates();
}
BENCHMARK(BM_UpdateMenuStates)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  return RunQtBenchmarks(argc, argv, [] { Big().Form.reset(); });
}
