#include "shell/EffectDialogCommands.h"

#include <QAction>

#include "commands/CommandRunner.h"
#include "commands/MaskTextureCommands.h"
#include "controls/DlgEx.h"
#include "dialogs/filters/TextureDlg.h"
#include "dialogs/filters/VC.h"
#include "shell/Main.h"

namespace {

TVCForm* VCForm = nullptr;
TTextureForm* TextureForm = nullptr;

}  // namespace

TVCForm* VeilcraftDialog() { return VCForm; }
TTextureForm* TextureDialog() { return TextureForm; }

void BindEffectDialogCommands(TMainForm* F) {
  // Also the toolbar button: the gate first, then the step of the bitmap and its mask.
  F->BindCommand("MenuVeilcraft", [F](QObject* Sender) {
    if (!F->UneImage() || !F->ActionPossible(Sender)) return;
    if (!TCommandRunner().Prepare(VeilcraftRecord, TMainForm::TitreMenu(F->MenuItem("MenuVeilcraft")))) return;
    CreateFormOnce(VCForm);
    VCForm->show();
  });
  // Titled with the texture menu's caption.
  F->BindCommand("MenuTextureAutre", [F](QObject* Sender) {
    if (!F->UneImage() || !F->ActionPossible(Sender)) return;
    if (!TCommandRunner().Prepare(TextureRecord, TMainForm::TitreMenu(F->MenuItem("MenuTexture")))) return;
    CreateFormOnce(TextureForm);
    TextureForm->show();
  });
}

void OpenEffectDialogWithFile(TMainForm* F, bool Texture, const QString& FileName) {
  if (!F->UneImage() || !F->ActionPossible(nullptr)) return;
  if (Texture) {
    if (!TCommandRunner().Prepare(TextureRecord, TMainForm::TitreMenu(F->MenuItem("MenuTexture")))) return;
    CreateFormOnce(TextureForm);
    TextureForm->ExploreTexture(FileName);
    TextureForm->show();
    return;
  }
  if (!TCommandRunner().Prepare(VeilcraftRecord, TMainForm::TitreMenu(F->MenuItem("MenuVeilcraft")))) return;
  CreateFormOnce(VCForm);
  VCForm->ExploreMasque(FileName);
  VCForm->show();
}
