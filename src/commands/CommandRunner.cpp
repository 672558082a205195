#include "commands/CommandRunner.h"

#include <QAction>
#include <QMenu>
#include <QWidget>

#include "controls/DialogHost.h"
#include "controls/FoncUtils.h"
#include "controls/MainServices.h"
#include "document/Document.h"
#include "document/DocumentFacts.h"
#include "document/LayerStack.h"
#include "document/MyGraphic.h"
#include "document/Undo.h"
#include "pixel/FilterEvent.h"

namespace {

TUndoItem* CurrentStepOf(TMainServices* S) { return S->ListeUndo() ? S->ListeUndo()->CurrentUndo() : nullptr; }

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
  if (Record.DocumentRoutine) return RunDocument(Record, Values, Sender, {}, Title);
  if (!FS || !FS->UneImage() || !FS->LeBitmap()) return false;
  if (Record.Gated && !FS->ActionPossible(Sender)) return false;
  TActionGuard Busy(FS);
  if (Record.Ready && !Record.StepBeforeReady && !Record.Ready(MakePass(Values))) return false;
  const QString T = Title.isEmpty() ? CommandTitle(Record) : Title;
  if (!Prepare(Record, T, Values)) return false;
  if (Record.Ready && Record.StepBeforeReady && !Record.Ready(MakePass(Values))) {
    // The step stays as it is; the snapshots it took go.
    FS->RefreshBitmap();
    FS->LayerChanged();
    return false;
  }
  // A long routine works beside the window, which keeps painting but takes no input.
  if (!RunPass(Record, Values, nullptr, true)) {
    FS->AnnulerFiltre(true);
    return false;
  }
  Finish(Record, Values, Sender, T, std::move(Repeat));
  return true;
}

bool TCommandRunner::Prepare(const TCommandRecord& Record, const QString& Title) {
  return Prepare(Record, Title, TCommandValues(Record.Params));
}

bool TCommandRunner::Prepare(const TCommandRecord& Record, const QString& Title, const TCommandValues& Values) {
  if (!FS || !FS->LeBitmap()) return false;
  FS->PreparerUndo(Record.UndoKindOf(MakePass(Values)), Title);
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
  P.SelectionOf = [S] { return SelectionTargetOf(S); };
  P.WidenStep = [S](const TRect& Region) {
    if (auto* Step = dynamic_cast<TUndoBmpItem*>(CurrentStepOf(S))) Step->ResetData(S->BmpUndo(), S->MaskUndo(), Region);
  };
  return P;
}

bool TCommandRunner::Pass(const TCommandRecord& Record, const TCommandValues& Values, TPassCache* Cache) {
  return RunPass(Record, Values, Cache, false);
}

bool TCommandRunner::RunPass(const TCommandRecord& Record, const TCommandValues& Values, TPassCache* Cache,
                             bool BesideWindow) {
  if (!FS || !Record.Routine) return false;
  TCommandPass P = MakePass(Values);
  if (!P.Bitmap) return false;
  P.Cache = Cache;
  if (BesideWindow)
    RunBesideIdle([&] { Record.Routine(P); });
  else
    Record.Routine(P);
  if (P.Failed) return false;
  if (const int Kind = Record.MaskKindOf(P); Kind >= 0) FS->AppliquerMasqueSel(Kind);
  if (Record.AfterShape) Record.AfterShape(P);
  return true;
}

bool TCommandRunner::Preview(const TCommandRecord& Record, const TCommandValues& Values, bool Restore,
                             TPassCache* Cache) {
  if (!FS || !FS->LeBitmap()) return false;
  TActionGuard Busy(FS);
  if (Restore) FS->RestaureBitmap();
  // A dialog's pass (and its last one, on OK) keeps the window painting too.
  const bool Done = RunPass(Record, Values, Cache, true);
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

// --- The whole-document road.

TDocumentPass TCommandRunner::MakeDocumentPass(const TCommandValues& Values, const TDocumentRun& Extra,
                                               TDocumentOutcome* Outcome) const {
  TDocumentPass P;
  if (!FS || !FS->Image() || !FS->LeFond()) return P;
  P.Image = FS->Image();
  P.Values = &Values;
  P.Context = FS->CommandContext();
  TMainServices* S = FS;
  P.BackgroundOf = [S] { return S->BmpUndo(); };
  P.KeepLayers = [S] {
    if (auto* Step = dynamic_cast<TUndoAllLayers*>(CurrentStepOf(S))) Step->SaveLayers();
  };
  P.ReduceColours = Extra.ReduceColours;
  P.Pattern = Extra.Pattern;
  P.PatternMask = Extra.PatternMask;
  P.Outcome = Outcome;
  return P;
}

bool TCommandRunner::RunDocument(const TCommandRecord& Record, const TCommandValues& Values, QObject* Sender,
                                 const TDocumentRun& Extra, const QString& Title) {
  if (!FS || !FS->UneImage() || !FS->LeFond() || !Record.DocumentRoutine) return false;
  if (Record.Gated && !FS->ActionPossible(Sender)) return false;
  TActionGuard Busy(FS);
  TDocumentOutcome Local;
  TDocumentOutcome& Outcome = Extra.Outcome ? *Extra.Outcome : Local;
  Outcome = {};
  const TDocumentPass P = MakeDocumentPass(Values, Extra, &Outcome);
  if (Record.DocumentReady && !Record.DocumentReady(P)) return false;
  const QString T = Title.isEmpty() ? CommandTitle(Record) : Title;
  const int W = FS->LeFond()->Width(), H = FS->LeFond()->Height();
  const TModifInfo Kind = Record.UndoKindOf(P);
  if (Kind == TModifInfo::miInsertBkg) {
    // The step records the background inserted: it is made after the insertion.
    const bool WasRGBA = FS->ModeRGBA(false);
    Record.DocumentRoutine(P);
    FS->PreparerUndo(Kind, T);
    if (auto* Step = dynamic_cast<TUndoInsertBakground*>(CurrentStepOf(FS))) {
      const TLayerItem* Old = FS->Image()->Layers()->GetItem(1);
      Step->OldBkgCaption = Old ? Old->Caption : QString();
      Step->IsRGBA = WasRGBA;
      Step->Transparent = Outcome.TransparentBackground;
    }
  } else {
    FS->PreparerUndo(Kind, T);
    Record.DocumentRoutine(P);
  }
  const TBitmap* Fond = FS->LeFond();
  EndDocument(Record, Values, Outcome, !Fond || Fond->Width() != W || Fond->Height() != H, Sender, T);
  return true;
}

bool TCommandRunner::PrepareDocument(const TCommandRecord& Record, const QString& Title, TDocumentPreview& State) {
  State = {};
  if (!FS || !FS->UneImage() || !FS->LeFond()) return false;
  State.Width = FS->LeFond()->Width();
  State.Height = FS->LeFond()->Height();
  FS->PreparerUndo(Record.UndoKind, Title.isEmpty() ? CommandTitle(Record) : Title);
  return true;
}

bool TCommandRunner::PreviewDocument(const TCommandRecord& Record, const TCommandValues& Values,
                                     TDocumentPreview& State, const TDocumentRun& Extra) {
  if (!FS || !FS->UneImage() || !FS->LeFond() || !Record.DocumentRoutine) return false;
  TActionGuard Busy(FS);
  if (State.Applied) {
    FS->RestaureBitmap();
    ReverseLayers(State.Outcome);
  }
  State.Outcome = {};
  Record.DocumentRoutine(MakeDocumentPass(Values, Extra, &State.Outcome));
  State.Applied = true;
  FS->Image()->NotifyLayersReset();
  FS->RefreshBitmap();
  return true;
}

void TCommandRunner::WithdrawDocument(TDocumentPreview& State) {
  if (!FS || !State.Applied) return;
  FS->RestaureBitmap();
  ReverseLayers(State.Outcome);
  State.Applied = false;
  State.Outcome = {};
  if (FS->Image()) FS->Image()->NotifyLayersReset();
  FS->RefreshBitmap();
}

void TCommandRunner::FinishDocument(const TCommandRecord& Record, const TCommandValues& Values,
                                    TDocumentPreview& State, QObject* Sender, const QString& Title) {
  if (!FS || !FS->LeFond()) return;
  const bool SizeChanged = FS->LeFond()->Width() != State.Width || FS->LeFond()->Height() != State.Height;
  EndDocument(Record, Values, State.Outcome, SizeChanged, Sender, Title.isEmpty() ? CommandTitle(Record) : Title);
  State = {};
}

void TCommandRunner::CancelDocument(TDocumentPreview& State) {
  if (!FS) return;
  if (State.Applied) ReverseLayers(State.Outcome);
  FS->AnnulerFiltre(State.Applied);
  if (State.Applied && FS->Image()) FS->Image()->NotifyLayersReset();
  State = {};
}

void TCommandRunner::ReverseLayers(const TDocumentOutcome& Outcome) {
  TMyImageLayered* Img = FS ? FS->Image() : nullptr;
  if (!Img) return;
  FlipTurnAllLayers(Img, -Outcome.Transformation);
  OffsetAllLayers(Img, -Outcome.LayerOffset.X, -Outcome.LayerOffset.Y);
}

void TCommandRunner::EndDocument(const TCommandRecord& Record, const TCommandValues& Values,
                                 const TDocumentOutcome& Outcome, bool SizeChanged, QObject* Sender,
                                 const QString& Title) {
  if (TUndoItem* Step = CurrentStepOf(FS)) {
    if (Outcome.LayerOffset.X != 0 || Outcome.LayerOffset.Y != 0) Step->SetLayerOffset(Outcome.LayerOffset);
    if (Outcome.Transformation != 0) Step->SetTransformation(Outcome.Transformation);
  }
  if (TMyImageLayered* Img = FS->Image()) Img->NotifyLayersReset();
  FS->MajMenus();
  FS->AfficherInfos();
  if (SizeChanged) {
    FS->TailleChangee();
  } else {
    FS->RefreshBitmap();
    FS->LayerChanged();
  }
  if (Record.DocumentRepeat) {
    const TCommandRecord* R = &Record;
    FS->DernierFiltre(Title, Sender, [R, Values, Title](QObject* S) { TCommandRunner().Run(*R, Values, S, Title); },
                      Record.RepeatFlag);
  }
}
