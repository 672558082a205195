#include "shell/FullScreenCommands.h"

#include <QAction>
#include <QScreen>
#include <memory>

#include "controls/CommandDialog.h"
#include "controls/DlgEx.h"
#include "dialogs/document/Pe.h"
#include "shell/Main.h"
#include "shell/ShellParts.h"

namespace {

TPeForm*& PeForm() { return CommandDialogForm<TPeForm>(); }

// The main window's folder navigation as the full-screen view sees it.
class TPeHost : public IPeHost {
 public:
  explicit TPeHost(TMainForm* F) : F(F) {}
  void NavigateFolder(int Which) override { F->MenuNaviguerClick(Which); }
  bool FolderNavigating() const override { return F->FlagNaviguer; }
  void SetLoopNavig(bool Value) override { F->LoopNavig = Value; }
  void PreparePopupMenu(QMenu* Menu) override { F->PreparerPopupMenu(Menu, false); }

 private:
  TMainForm* F;
};

class TSlideshowPart : public ISlideshowPart {
 public:
  bool SlideshowRunning() override { return PeForm() && PeForm()->SlideshowRunning(); }
  void StopSlideshow() override {
    if (PeForm()) PeForm()->StopSlideshow();
  }
} SlideshowPart;

}  // namespace

TPeForm* FullScreenView() { return PeForm(); }

void InstallFullScreenPart() { InstallShellPart<ISlideshowPart>(&SlideshowPart); }

void BindFullScreenCommands(TMainForm* F) {
  // The host lives as long as the command's binding, that is as long as the window.
  auto Host = std::make_shared<TPeHost>(F);
  F->BindCommand("MenuZoomPe", [F, Host](QObject* Sender) {
    if (!F->UneImage() || !F->ActionPossible(Sender)) return;
    CreateFormOnce(PeForm());
    PeForm()->SetHost(Host.get());
    // It shows whichever document is active, through the window's roles.
    PeForm()->SetContext(ServicesRoles(F));
    if (const QScreen* Screen = F->screen()) PeForm()->SetScreenRect(Screen->geometry());
    F->ShowModalForm(PeForm());
  });
}
