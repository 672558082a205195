/*
 * Opens the curves dialog from its menu item and keeps the form's pointer, which CurvesDialog
 * hands to other code.
 */
#include "shell/CurvesDialogCommands.h"

#include <QAction>

#include "commands/CommandRunner.h"
#include "commands/CurvesCommands.h"
#include "controls/DlgEx.h"
#include "dialogs/filters/Courbes.h"
#include "shell/Main.h"

namespace {

TCourbesForm* CurvesForm = nullptr;

}  // namespace

TCourbesForm* CurvesDialog() { return CurvesForm; }

void BindCurvesDialogCommands(TMainForm* F) {
  F->BindCommand("MenuReglageCourbes", [F](QObject* Sender) {
    if (!F->UneImage() || !F->ActionPossible(Sender)) return;
    // Preparation comes before the form, so a refusal neither creates nor shows it.
    if (!TCommandRunner().Prepare(CurvesRecord, TMainForm::TitreMenu(F->MenuItem("MenuReglageCourbes")))) return;
    CreateFormOnce(CurvesForm);
    CurvesForm->show();
  });
}
