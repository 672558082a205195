#include "commands/CommandRunner.h"

#include <QAction>
#include <QMenu>
#include <QWidget>

#include "controls/DialogHost.h"
#include "controls/FoncUtils.h"
#include "controls/MainServices.h"
#include "document/Undo.h"

namespace {

// The cleaned caption of the main window's item or menu Name, else of BuiltIn.
QString CaptionOf(const char* Name, const QString& BuiltIn) {
  QWidget* Main = DialogHost() ? DialogHost()->MainForm() : nullptr;
  const QAction* A = nullptr;
  if (Main && Name && *Name) {
    A = Main->findChild<QAction*>(QLatin1String(Name));
    if (!A)
      if (const QMenu* M = Main->findChild<QMenu*>(QLatin1String(Name))) A = M->menuAction();
  }
  return A ? TMainServices::TitreMenu(A) : CleanMenuCaption(BuiltIn);
}

}  // namespace

QString CommandTitle(const TCommandRecord& Record) {
  switch (Record.Title) {
    case TCommandTitle::ctParent:
      return CaptionOf(Record.Parent, Record.ParentCaption);
    case TCommandTitle::ctParentItem:
      return CaptionOf(Record.Parent, Record.ParentCaption) + u' ' + CaptionOf(Record.Item, Record.Caption);
    default:
      return CaptionOf(Record.Item, Record.Caption);
  }
}

TCommandRunner::TCommandRunner(TMainServices* S) : FS(S) {}

TCommandRunner::TCommandRunner() : FS(MainServices()) {}

bool TCommandRunner::Run(const TCommandRecord& Record, QObject* Sender, const QString& Title, TNotifyEvent Repeat) {
  return Run(Record, TCommandValues(Record.Params), Sender, Title, std::move(Repeat));
}

bool TCommandRunner::Run(const TCommandRecord& Record, const TCommandValues& Values, QObject* Sender,
                         const QString& Title, TNotifyEvent Repeat) {
  if (!FS || !FS->UneImage() || !FS->LeBitmap()) return false;
  if (Record.Gated && !FS->ActionPossible(Sender)) return false;
  TActionGuard Busy(FS);
  if (Record.Ready && !Record.Ready(MakePass(Values))) return false;
  const QString T = Title.isEmpty() ? CommandTitle(Record) : Title;
  if (!Prepare(Record, T)) return false;
  Pass(Record, Values);
  Finish(Record, Values, Sender, T, std::move(Repeat));
  return true;
}

bool TCommandRunner::Prepare(const TCommandRecord& Record, const QString& Title) {
  if (!FS || !FS->LeBitmap()) return false;
  FS->PreparerUndo(Record.UndoKindOf(MakePass(TCommandValues(Record.Params))), Title);
  if (Record.NoFade)
    if (TUndoList* L = FS->ListeUndo(); L && L->CurrentUndo()) L->CurrentUndo()->SetNoFade(true);
  return true;
}

bool TCommandRunner::PrepareStep(TModifInfo Kind, const QString& Title) {
  if (!FS || !FS->UneImage()) return false;
  FS->PreparerUndo(Kind, Title);
  return true;
}

TCommandPass TCommandRunner::MakePass(const TCommandValues& Values) const {
  TCommandPass P;
  if (!FS) return P;
  P.Bitmap = FS->LeBitmap();
  if (!P.Bitmap) return P;
  P.Mask = FS->LeMasque();
  P.Rect = FS->LaSelection();
  P.Values = &Values;
  P.Context = FS->CommandContext();
  TMainServices* S = FS;
  P.SourceOf = [S] { return S->BmpUndo(); };
  P.SourceMaskOf = [S] { return S->MaskUndo(); };
  return P;
}

bool TCommandRunner::Pass(const TCommandRecord& Record, const TCommandValues& Values) {
  if (!FS || !Record.Routine) return false;
  const TCommandPass P = MakePass(Values);
  if (!P.Bitmap) return false;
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
