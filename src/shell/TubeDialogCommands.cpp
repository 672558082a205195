#include "shell/TubeDialogCommands.h"

#include <QAction>

#include "commands/CommandRunner.h"
#include "commands/TubeCommands.h"
#include "controls/DlgEx.h"
#include "dialogs/filters/TubeDlg.h"
#include "shell/Main.h"

namespace {

TTubeForm* TubeForm = nullptr;

}  // namespace

TTubeForm* TubeDialog() { return TubeForm; }

void BindTubeDialogCommands(TMainForm* F) {
  // The gate first, then the step of the bitmap and its mask titled by the item.
  F->BindCommand("MenuClearsheet", [F](QObject* Sender) {
    if (!F->UneImage() || !F->ActionPossible(Sender)) return;
    if (!TCommandRunner().Prepare(TubeRecord, TMainForm::TitreMenu(F->MenuItem("MenuClearsheet")))) return;
    CreateFormOnce(TubeForm);
    TubeForm->show();
  });
}
