/*
 * Binds two menu commands, each of which opens a dialog kept in a file-level pointer that the
 * accessors hand out.
 */
#include "shell/ToneDialogCommands.h"

#include <QAction>

#include "commands/CommandRunner.h"
#include "controls/DlgEx.h"
#include "dialogs/filters/FiltreDegrade.h"
#include "dialogs/filters/Histog.h"
#include "shell/Main.h"

namespace {

THistogForm* HistogForm = nullptr;
TGradientForm* GradientForm = nullptr;

}  // namespace

THistogForm* HistogDialog() { return HistogForm; }
TGradientForm* GradientDialog() { return GradientForm; }

void BindToneDialogCommands(TMainForm* F) {
  // The histogram opens only over more than 100 pixels; its undo step comes after.
  F->BindCommand("MenuReglageHistog", [F](QObject* Sender) {
    if (!F->UneImage() || !F->ActionPossible(Sender)) return;
    CreateFormOnce(HistogForm);
    // InitImage runs on the form, so the form has to be made first; when it refuses, no undo step
    // is prepared and nothing is shown.
    if (!HistogForm->InitImage()) return;
    F->PreparerUndo(HistogLevelsRecord.UndoKind, TMainForm::TitreMenu(F->MenuItem("MenuReglageHistog")));
    HistogForm->show();
  });
  F->BindCommand("MenuFiltreDegrade", [F](QObject* Sender) {
    if (!F->UneImage() || !F->ActionPossible(Sender)) return;
    // Here the step is prepared before the form is made, the reverse of the histogram's order, and
    // a refusal ends the command without touching GradientForm.
    if (!TCommandRunner().Prepare(GradientRecord, TMainForm::TitreMenu(F->MenuItem("MenuFiltreDegrade")))) return;
    CreateFormOnce(GradientForm);
    GradientForm->show();
  });
}
