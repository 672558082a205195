// The main window as the command runner's host: the active document of the workspace (a
// dialog's own while one is open), the window's gate, busy state and refreshes, titles
// from the menu captions and Edit > Repeat.
#include "commands/CommandRunner.h"
#include "controls/LastFilter.h"
#include "shell/Main.h"

TDocument* TMainForm::RunDocument() {
  // A dialog's pass works on the dialog's own image.
  KeepDialogDocument();
  return Document();
}

void TMainForm::HideSelection(TDocument& Doc) {
  MasquerSelection();
  Doc.Selection.Visible = false;
}

QString TMainForm::Title(const TCommandRecord& Record) { return CommandTitle(Record); }

void TMainForm::Remember(const QString& Titre, QObject* Sender, TNotifyEvent Again, int Flag) {
  LastFilter.Caption = Titre;
  LastFilter.Sender = Sender;
  LastFilter.Event = std::move(Again);
  LastFilter.Flag = Flag;
}

void TMainForm::Forget() { ResetLastFilter(); }
