// The main window as the command runner's host (MainRunnerHost.h).
#include "shell/MainRunnerHost.h"

#include "commands/CommandRunner.h"
#include "controls/LastFilter.h"
#include "controls/MyMsgDlg.h"
#include "shell/Main.h"

TDocument* TMainRunnerHost::RunDocument() {
  // A dialog's pass works on the dialog's own image.
  FMain.KeepDialogDocument();
  return FMain.Document();
}

bool TMainRunnerHost::MayRun(QObject* Sender) { return FMain.ActionPossible(Sender); }

// The program's input box, a nested dialog of the window.
bool TMainRunnerHost::AskText(const QString& Title, const QString& Prompt, QString& Text) {
  return InputDlg(Title, Prompt, Text);
}

// Nothing here ends the action by itself, so the runner has to reach EndBusy for each BeginBusy,
// on its failing paths too.
void TMainRunnerHost::BeginBusy() { FMain.DebutAction(); }

void TMainRunnerHost::EndBusy() { FMain.FinAction(); }

void TMainRunnerHost::Refresh() { FMain.RefreshBitmap(); }

void TMainRunnerHost::StepsChanged() { FMain.MajMenus(); }

void TMainRunnerHost::InfoChanged() { FMain.AfficherInfos(); }

void TMainRunnerHost::SizeChanged() { FMain.TailleChangee(); }

void TMainRunnerHost::Tell(const QString& Message) { ShowMsgDlg(Message, mtInformation, mbOK, QString()); }

// Differs from Tell only in the kind of box; both offer just OK and hand no answer back to the
// runner.
void TMainRunnerHost::Report(const QString& Message) { ShowMsgDlg(Message, mtError, mbOK, QString()); }

void TMainRunnerHost::BeginDialogue() { FMain.DebutDialogueEx(); }

void TMainRunnerHost::EndDialogue() { FMain.FinDialogueEx(); }

// MasquerSelection takes no document, so the flag of Doc is cleared on its own: Doc is the
// caller's and need not be the one the window shows.
void TMainRunnerHost::HideSelection(TDocument& Doc) {
  FMain.MasquerSelection();
  Doc.Selection.Visible = false;
}

QString TMainRunnerHost::Title(const TCommandRecord& Record) { return CommandTitle(Record); }

TCommandContext TMainRunnerHost::RunContext() const { return FMain.CommandContext(); }

TUndoContext TMainRunnerHost::UndoOptions() const { return FMain.UndoContext(); }

// Overwrites the one global LastFilter, so a new command replaces the one before it. Again is
// taken by value and moved in, which spares a second copy of the callback.
void TMainRunnerHost::Remember(const QString& Titre, QObject* Sender, TNotifyEvent Again, int Flag) {
  LastFilter.Caption = Titre;
  LastFilter.Sender = Sender;
  LastFilter.Event = std::move(Again);
  LastFilter.Flag = Flag;
}

void TMainRunnerHost::Forget() { ResetLastFilter(); }
