#include "shell/HistoryCommands.h"

#include <QAction>
#include <algorithm>
#include <memory>

#include "controls/DlgEx.h"
#include "dialogs/document/Histo.h"
#include "shell/ImgForm.h"
#include "shell/LayerNavigator.h"
#include "shell/Main.h"

namespace {

// The history window's steps are the main window's own Undo and Redo.
class THistoryHost : public IHistoryHost {
 public:
  explicit THistoryHost(TMainForm* F) : FMain(F) {}
  ~THistoryHost() override {
    if (HistoForm()) HistoForm()->SetHost(nullptr);
  }
  THistoryHost(const THistoryHost&) = delete;
  THistoryHost& operator=(const THistoryHost&) = delete;
  void UndoStep() override { FMain->Undo(); }
  void RedoStep() override { FMain->Redo(); }
  void PauseThumbnails(bool Pause) override {
    // The panel paused is the one resumed, whatever window is active meanwhile.
    if (Pause) {
      FPaused = FMain->EnfantActif() ? FMain->EnfantActif()->LayerNav() : nullptr;
      if (FPaused) FPaused->SetDisableThumbUpdate(true);
      return;
    }
    if (FPaused && std::any_of(ImageWindowList.begin(), ImageWindowList.end(),
                               [this](const TNewImgForm* W) { return W->LayerNav() == FPaused; }))
      FPaused->SetDisableThumbUpdate(false);
    FPaused = nullptr;
  }

 private:
  TMainForm* FMain;
  TLayerNavigator* FPaused = nullptr;
};

}  // namespace

void BindHistoryCommands(TMainForm* F) {
  auto Host = std::make_shared<THistoryHost>(F);
  F->BindCommand("MenuEditionHistoriques", [F, Host](QObject* Sender) {
    if (!F->UneImage() || !F->ActionPossible(Sender)) return;
    CreateFormOnce(HistoForm());
    HistoForm()->SetHost(Host.get());
    HistoForm()->SetWorkspace(&DocumentWorkspace());
    // It follows the active document, through the window's roles.
    HistoForm()->SetContext(ServicesRoles(F));
    // The menu item's title, in the language of the menus.
    HistoForm()->setWindowTitle(TMainForm::TitreMenu(F->MenuItem("MenuEditionHistoriques")));
    if (HistoForm()->isVisible()) {
      HistoForm()->Rebuild();
      HistoForm()->raise();
      HistoForm()->activateWindow();
      return;
    }
    HistoForm()->show();
  });
}
