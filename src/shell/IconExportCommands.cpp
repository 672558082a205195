/*
 * Connects the icon export dialog to the main window. The dialog asks its questions through a host
 * object, which answers from the window's current state at each call. Binding the command creates
 * and registers the host, and the window's destruction withdraws it.
 */
#include "shell/IconExportCommands.h"

#include <QAction>
#include <memory>

#include "controls/DlgEx.h"
#include "extensions/LoadDLLTranslation.h"
#include "texts/TextStore.h"
#include "files/Icon.h"
#include "shell/Commun.h"
#include "shell/ImgForm.h"
#include "shell/Main.h"

namespace {

// The dialog sees the active document and the main window's menu titles.
class TMainIconHost : public TIconExportHost {
 public:
  explicit TMainIconHost(TMainForm* F) : FForm(F) {}
  TMyImageLayered* ActiveImage() const override { return FForm->UneImage() ? FForm->Image() : nullptr; }
  QString ActiveFileName() const override {
    return FForm->EnfantActif() ? FForm->EnfantActif()->NomFichier() : QString();
  }
  bool ModeRGBA() const override { return FForm->ModeRGBA(false); }
  bool Mode16M() const override { return FForm->Mode16M(); }
  QString EnregistrerDir() const override { return FForm->EnregistrerDir(); }
  QString MenuModeRGBATitle() const override { return Title("MenuModeRGBA", TIconExportHost::MenuModeRGBATitle()); }
  QString MenuModeRGBTitle() const override { return Title("MenuModeRGB", TIconExportHost::MenuModeRGBTitle()); }
  QString MenuExportIconeTitle() const override {
    return Title("MenuExportIcone", TIconExportHost::MenuExportIconeTitle());
  }
  bool LanguageLoaded() const override { return ::LanguageLoaded; }
  QString TrBtnExport() const override { return GetTrBtnExport; }
  QString TrBtnCancel() const override { return GetTrBtnCancel; }

 private:
  // Gives the title of the live menu item, or the dialog's own wording when the window has no item
  // of that name.
  QString Title(const char* Item, const QString& Otherwise) const {
    const QAction* A = FForm->MenuItem(Item);
    return A ? TMainForm::TitreMenu(A) : Otherwise;
  }
  TMainForm* FForm;
};

// Owned here, while the dialog's side is only given the raw pointer; it must therefore be
// unregistered before it is freed.
std::unique_ptr<TMainIconHost> Host;

}  // namespace

TIconForm* IconExportDialog() { return IconForm(); }

void BindIconExportCommands(TMainForm* F) {
  Host = std::make_unique<TMainIconHost>(F);
  SetIconExportHost(Host.get());
  // Mine tells which host this window made. If a later window has been bound meanwhile, Host holds
  // that one's object, and the old window's end must leave it in place.
  QObject::connect(F, &QObject::destroyed, [Mine = Host.get()] {
    if (Host.get() != Mine) return;
    SetIconExportHost(nullptr);
    Host.reset();
  });
  // Only a single-layer image is exported, with the selection hidden; the dialog is modal.
  F->BindCommand("MenuExportIcone", [F](QObject* Sender) {
    if (!F->UneImage() || !F->ActionPossible(Sender)) return;
    if (!RequireSingleLayer()) return;
    CreateFormOnce(IconForm());
    // Comes after the checks, so a refused export leaves the selection showing.
    F->MasquerSelection();
    F->ShowModalForm(IconForm());
  });
}
