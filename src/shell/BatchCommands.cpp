#include "shell/BatchCommands.h"

#include "controls/DlgEx.h"
#include "dialogs/batch/Auto.h"
#include "shell/Main.h"
#include "shell/ShellParts.h"

namespace {

class TBatchPart : public IBatchPart {
 public:
  bool BatchRunning() override { return IsBatchRunning(); }
  void StopBatch() override {
    if (AutoForm()) AutoForm()->CheckCancel();
  }
} BatchPart;

}  // namespace

void InstallBatchPart() { InstallShellPart<IBatchPart>(&BatchPart); }

void BindBatchCommands(TMainForm* F) {
  F->BindCommand("MenuAutomatisation", [F](QObject* Sender) {
    if (IsBatchRunning() || !F->ActionPossible(Sender)) return;
    CreateFormOnce(AutoForm());
    // The batch works on no document of its own: it opens the files it runs over.
    AutoForm()->SetContext(ServicesRoles(F));
    AutoForm()->setWindowTitle(TMainForm::TitreMenu(F->MenuItem("MenuAutomatisation")));
    AutoForm()->show();
    AutoForm()->raise();
    AutoForm()->activateWindow();
  });
}
