#include "shell/MainOutlineDialogs.h"

#include <QAction>

#include "controls/DlgEx.h"
#include "dialogs/selection/CR.h"
#include "shell/Main.h"

namespace {

TCRForm* CRForm = nullptr;

}  // namespace

TCRForm* OutlineFillForm() { return CRForm; }

void CreateOutlineDialogCommands(TMainForm* F) {
  // The catalogue's rule offers the item for a bitmap layer that can be drawn on; the
  // dialog draws into the undo step made here and keeps it on OK.
  F->BindCommand("MenuEditionContourRempl", [F](QObject* Sender) {
    auto* A = qobject_cast<QAction*>(Sender);
    if (!F->UneImage() || !F->LeBitmap() || !F->ActionPossible(A)) return;
    CreateFormOnce(CRForm);
    F->PreparerUndo(miFiltreBM_D, A ? TMainServices::TitreMenu(A) : CRForm->windowTitle());
    CRForm->show();
  });
}
