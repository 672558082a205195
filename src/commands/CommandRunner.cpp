#include "commands/CommandRunner.h"

#include <QAction>
#include <QWidget>

#include "controls/DialogHost.h"
#include "controls/MainServices.h"

QString CommandTitle(const TCommandRecord& Record) {
  QWidget* Main = DialogHost() ? DialogHost()->MainForm() : nullptr;
  const QAction* Item = Main && Record.Item && *Record.Item ? Main->findChild<QAction*>(QLatin1String(Record.Item)) : nullptr;
  return Item ? TMainServices::TitreMenu(Item) : Record.Caption;
}

TCommandRunner::TCommandRunner(TMainServices* S) : FS(S) {}

TCommandRunner::TCommandRunner() : FS(MainServices()) {}

bool TCommandRunner::Run(const TCommandRecord& Record, QObject* Sender, const QString& Title, TNotifyEvent Repeat) {
  return Run(Record, TCommandValues(Record.Params), Sender, Title, std::move(Repeat));
}

bool TCommandRunner::Run(const TCommandRecord& Record, const TCommandValues& Values, QObject* Sender,
                         const QString& Title, TNotifyEvent Repeat) {
  if (!FS || !FS->UneImage()) return false;
  if (Record.Gated && !FS->ActionPossible(Sender)) return false;
  TActionGuard Busy(FS);
  const QString T = Title.isEmpty() ? CommandTitle(Record) : Title;
  if (!Prepare(Record, T)) return false;
  Pass(Record, Values);
  Finish(Record, Values, Sender, T, std::move(Repeat));
  return true;
}

bool TCommandRunner::Prepare(const TCommandRecord& Record, const QString& Title) {
  if (!FS || !FS->LeBitmap()) return false;
  FS->PreparerUndo(Record.UndoKind, Title);
  return true;
}

bool TCommandRunner::Pass(const TCommandRecord& Record, const TCommandValues& Values) {
  if (!FS || !Record.Routine) return false;
  TCommandPass P;
  P.Bitmap = FS->LeBitmap();
  if (!P.Bitmap) return false;
  P.Mask = FS->LeMasque();
  P.Services = FS;
  P.Rect = FS->LaSelection();
  P.Values = &Values;
  Record.Routine(P);
  if (Record.MaskKind >= 0) FS->AppliquerMasqueSel(Record.MaskKind);
  return true;
}

bool TCommandRunner::Preview(const TCommandRecord& Record, const TCommandValues& Values, bool Restore) {
  if (!FS || !FS->LeBitmap()) return false;
  TActionGuard Busy(FS);
  if (Restore) FS->RestaureBitmap();
  const bool Done = Pass(Record, Values);
  FS->RefreshBitmap();
  return Done;
}

void TCommandRunner::Finish(const TCommandRecord& Record, const TCommandValues& Values, QObject* Sender,
                            const QString& Title, TNotifyEvent Repeat) {
  if (!FS) return;
  FS->RefreshBitmap();
  if (!Repeat) {
    // The same record again, with the values of this run, on whichever document is
    // active then.
    const TCommandRecord* R = &Record;
    Repeat = [R, Values, Title](QObject* S) { TCommandRunner().Run(*R, Values, S, Title); };
  }
  FS->DernierFiltre(Title, Sender, std::move(Repeat), Record.RepeatFlag);
}
