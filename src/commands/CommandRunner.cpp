#include "commands/CommandRunner.h"

#include <QAction>
#include <QMenu>
#include <QWidget>

#include "commands/RunnerHost.h"
#include "controls/DialogHost.h"
#include "controls/FoncUtils.h"
#include "controls/MainServices.h"
#include "document/Document.h"
#include "document/LayerStack.h"
#include "document/MyGraphic.h"
#include "document/Undo.h"
#include "document/Workspace.h"
#include "pixel/FilterEvent.h"

namespace {

// The cleaned caption of the main window's item or menu Name, else of BuiltIn.
QString CaptionOf(const char* Name, const TCaption& BuiltIn) {
  QWidget* Main = DialogHost() ? DialogHost()->MainForm() : nullptr;
  const QAction* A = nullptr;
  if (Main && Name && *Name) {
    A = Main->findChild<QAction*>(QLatin1String(Name));
    if (!A)
      if (const QMenu* M = Main->findChild<QMenu*>(QLatin1String(Name))) A = M->menuAction();
  }
  return A ? TMainServices::TitreMenu(A) : CleanMenuCaption(BuiltIn.Shown());
}

}  // namespace

QString CommandTitle(const TCommandRecord& Record) {
  if (!Record.StepTitle.isEmpty()) return CleanMenuCaption(Record.StepTitle.Shown());
  switch (Record.Title) {
    case TCommandTitle::ctParent:
      return CaptionOf(Record.Parent, Record.ParentCaption);
    case TCommandTitle::ctParentItem:
      return CaptionOf(Record.Parent, Record.ParentCaption) + u' ' + CaptionOf(Record.Item, Record.Caption);
    case TCommandTitle::ctCaption:
      return CleanMenuCaption(Record.Caption.Shown());
    default:
      return CaptionOf(Record.Item, Record.Caption);
  }
}

void IRunnerHost::HideSelection(TDocument& Document) { Document.Selection.Visible = false; }

QString IRunnerHost::Title(const TCommandRecord& Record) { return RecordTitle(Record); }

// What a runner edits and who shows it: the document's side (its image, undo steps,
// snapshots and selection) and the host's (gate, busy state, refreshes, titles, Repeat).
class TRunTarget {
 public:
  // Fixed: that document; else Workspace's active one; else the host's.
  TRunTarget(TDocument* Fixed, TWorkspace* Workspace, IRunnerHost* Host)
      : FFixed(Fixed), FWorkspace(Workspace), FHost(Host ? Host : &FNoWindow) {}
  TRunTarget(const TRunTarget&) = delete;
  TRunTarget& operator=(const TRunTarget&) = delete;

  // --- The document.
  // The document worked on now, nullptr when none with a layer is open.
  TDocument* Doc() {
    TDocument* D = FFixed ? FFixed : FWorkspace ? FWorkspace->Active() : FHost->RunDocument();
    return D && D->Image() && D->Image()->Layers()->Count() > 0 ? D : nullptr;
  }
  // The image, nullptr when none is open.
  TMyImageLayered* Image() {
    TDocument* D = Doc();
    return D ? D->Image() : nullptr;
  }
  TUndoList* Undo() {
    TDocument* D = Doc();
    return D ? &D->UndoList() : nullptr;
  }
  // The work rectangle in the current layer's pixels.
  TRect WorkRect() {
    TDocument* D = Doc();
    return D ? D->WorkRect() : TRect();
  }
  // The snapshots and the selection, as the routines read them (possibly on a thread of
  // their own: each function reaches the document the run began on, nothing else).
  std::function<TBitmap*()> SnapshotOf(bool Mask) {
    TDocument* D = Doc();
    if (!D) return nullptr;
    if (Mask) return [D] { return D->MaskUndo(); };
    return [D] { return D->BmpUndo(); };
  }
  std::function<TSelMaskTarget()> SelectionOf() {
    TDocument* D = Doc();
    if (!D) return nullptr;
    return [D] { return D->SelectionTarget(); };
  }
  void PrepareStep(TModifInfo Kind, const QString& Title) {
    TDocument* D = Doc();
    if (!D || !D->Image()->CurrentLayer() || static_cast<int>(Kind) >= ModifInfoCount) return;
    if (TDocument::KindHidesSelection(Kind) && D->Selection.Visible) FHost->HideSelection(*D);
    D->PrepareUndo(Kind, Title, FHost->UndoOptions());
    FHost->StepsChanged();
  }
  // The step on top of the list is of Kind on layer Index (below 0: the current one): it
  // takes the change about to be made, and the image counts as changed.
  TUndoLayerItem* ContinueStep(TModifInfo Kind, int Index) {
    TDocument* D = Doc();
    auto* Step = dynamic_cast<TUndoLayerItem*>(D ? D->UndoList().CurrentUndo() : nullptr);
    if (!Step || Step->ModifKind() != static_cast<int>(Kind) ||
        Step->LayerIndex() != (Index < 0 ? D->Image()->LayerIndex() : Index))
      return nullptr;
    D->FlagUndoModified = true;
    FHost->StepsChanged();
    return Step;
  }
  bool AskText(const QString& Title, const QString& Prompt, QString& Text) {
    return FHost->AskText(Title, Prompt, Text);
  }
  void RestoreStep() {
    if (TDocument* D = Doc()) D->RestoreStep();
  }
  void CancelStep(bool Restore) {
    TDocument* D = Doc();
    if (D && D->CancelStep(Restore)) FHost->Refresh();
    FHost->Forget();
    FHost->StepsChanged();
  }
  void KeepInside(int Kind) {
    // The snapshots are not needed to keep the change inside the selection.
    if (TDocument* D = Doc()) ApplySelectionMaskToUndo(D->SelectionTarget(false), Kind, false);
  }
  void LayerChanged() {
    ProgressSetPasses(1);
    if (TDocument* D = Doc()) {
      D->Image()->NotifyLayerChanged(D->Image()->LayerIndex());
      D->ClearSnapshots();
    }
  }

  // --- The host.
  bool MayRun(QObject* Sender) { return FHost->MayRun(Sender); }
  void BeginBusy() { FHost->BeginBusy(); }
  void EndBusy() { FHost->EndBusy(); }
  void Refresh() { FHost->Refresh(); }
  void StepsChanged() { FHost->StepsChanged(); }
  void InfoChanged() { FHost->InfoChanged(); }
  void Tell(const QString& Message) { FHost->Tell(Message); }
  void Report(const QString& Message) { FHost->Report(Message); }
  void BeginDialogue() { FHost->BeginDialogue(); }
  void EndDialogue() { FHost->EndDialogue(); }
  void SizeChanged() {
    if (TDocument* D = Doc()) {
      // The selection belonged to the old size; the background is current again.
      D->Selection.Visible = false;
      D->Selection.Shape = TMyShape::ssRect;
      FHost->SizeChanged();
      D->Image()->SetLayerIndex(0);
    }
  }
  QString Title(const TCommandRecord& Record) { return FHost->Title(Record); }
  TCommandContext Context() { return FHost->RunContext(); }
  // Remembers the command for Repeat; the layer change is announced and the menus follow.
  void Remember(const QString& Title, QObject* Sender, TNotifyEvent Again, int Flag) {
    FHost->Remember(Title, Sender, std::move(Again), Flag);
    LayerChanged();
    FHost->StepsChanged();
  }

  TBitmap* Bitmap() { return Doc() ? Doc()->Bitmap() : nullptr; }
  TBitmap* Mask() { return Doc() ? Doc()->Mask() : nullptr; }
  TBitmap* Background() { return Doc() ? Doc()->Background() : nullptr; }
  TUndoItem* CurrentStep() {
    TUndoList* L = Undo();
    return L ? L->CurrentUndo() : nullptr;
  }

 private:
  TDocument* FFixed;
  TWorkspace* FWorkspace;
  IRunnerHost* FHost;
  IRunnerHost FNoWindow;
};

namespace {

// The busy state for the lifetime of the guard; for a routine that talks with the user
// (Dialogue), the window held as by a dialog of its own instead.
class TBusy {
 public:
  explicit TBusy(TRunTarget* T, bool Dialogue = false) : FT(T), FDialogue(Dialogue) {
    if (FDialogue)
      FT->BeginDialogue();
    else
      FT->BeginBusy();
  }
  ~TBusy() {
    if (FDialogue)
      FT->EndDialogue();
    else
      FT->EndBusy();
  }
  TBusy(const TBusy&) = delete;
  TBusy& operator=(const TBusy&) = delete;

 private:
  TRunTarget* FT;
  bool FDialogue;
};

// Whether a run of Record from Sender becomes the command Edit > Repeat runs again.
bool RemembersRun(const TCommandRecord& Record, const QObject* Sender) {
  switch (Record.RepeatFrom) {
    case TRepeatFrom::rfNever:
      return false;
    case TRepeatFrom::rfItem:
      return Sender && Record.Item && *Record.Item && Sender->objectName() == QLatin1String(Record.Item);
    case TRepeatFrom::rfAny:
      break;
  }
  return true;
}

// The main window hands its workspace's active document and is the host.
std::shared_ptr<TRunTarget> TargetOf(ICommandHost* S) {
  IRunnerHost* Host = S ? S->RunnerHost() : nullptr;
  return Host ? std::make_shared<TRunTarget>(nullptr, nullptr, Host) : nullptr;
}

}  // namespace

TCommandRunner::TCommandRunner(TDocument& Document, IRunnerHost* Host)
    : FS(std::make_shared<TRunTarget>(&Document, nullptr, Host)) {}

TCommandRunner::TCommandRunner(TWorkspace& Workspace, IRunnerHost* Host)
    : FS(std::make_shared<TRunTarget>(nullptr, &Workspace, Host)) {}

TDocument* RunDocumentOf(ICommandHost* Host) {
  IRunnerHost* Runs = Host ? Host->RunnerHost() : nullptr;
  return Runs ? Runs->RunDocument() : nullptr;
}

TCommandRunner::TCommandRunner(ICommandHost* S) : FS(TargetOf(S)), FFromServices(true) {}

TCommandRunner::TCommandRunner() : TCommandRunner(MainServices()) {}

TCommandRunner::~TCommandRunner() = default;
TCommandRunner::TCommandRunner(const TCommandRunner&) = default;
TCommandRunner& TCommandRunner::operator=(const TCommandRunner&) = default;

bool TCommandRunner::Run(const TCommandRecord& Record, QObject* Sender, const QString& Title, TNotifyEvent Repeat) {
  return Run(Record, TCommandValues(Record.Params), Sender, Title, std::move(Repeat));
}

bool TCommandRunner::Run(const TCommandRecord& Record, const TCommandValues& Values, QObject* Sender,
                         const QString& Title, TNotifyEvent Repeat) {
  if (Record.DocumentRoutine) return RunDocument(Record, Values, Sender, {}, Title);
  if (!FS || !FS->Image() || !FS->Bitmap()) return false;
  if (Record.Gated && !FS->MayRun(Sender)) return false;
  TBusy Busy(FS.get(), Record.Interactive);
  if (Record.Ready && !Record.StepBeforeReady && !Record.Ready(MakePass(Values))) return false;
  const QString T = Title.isEmpty() ? FS->Title(Record) : Title;
  if (!Prepare(Record, T, Values)) return false;
  if (Record.Ready && Record.StepBeforeReady && !Record.Ready(MakePass(Values))) {
    // The step stays as it is; the snapshots it took go.
    FS->Refresh();
    FS->LayerChanged();
    return false;
  }
  // A long routine works beside the window, which keeps painting but takes no input; one
  // that talks with the user works on the window's thread.
  const int W = FS->Bitmap()->Width(), H = FS->Bitmap()->Height();
  QString Why;
  if (!RunPass(Record, Values, nullptr, !Record.Interactive, &Why)) {
    FS->CancelStep(true);
    if (!Why.isEmpty()) FS->Report(Why);
    return false;
  }
  // A routine that talks with the user may have changed any fact of the image.
  if (Record.Interactive) {
    if (const TBitmap* After = FS->Bitmap(); !After || After->Width() != W || After->Height() != H)
      FS->SizeChanged();
    else
      FS->InfoChanged();
  }
  Finish(Record, Values, Sender, T, std::move(Repeat));
  return true;
}

bool TCommandRunner::Prepare(const TCommandRecord& Record, const QString& Title) {
  return Prepare(Record, Title, TCommandValues(Record.Params));
}

bool TCommandRunner::Prepare(const TCommandRecord& Record, const QString& Title, const TCommandValues& Values) {
  if (!FS || !FS->Bitmap()) return false;
  FS->PrepareStep(Record.UndoKindOf(MakePass(Values)), Title);
  if (Record.NoFade)
    if (TUndoItem* Step = FS->CurrentStep()) Step->SetNoFade(true);
  return true;
}

bool TCommandRunner::PrepareStep(TModifInfo Kind, const QString& Title) {
  if (!FS || !FS->Image()) return false;
  FS->PrepareStep(Kind, Title);
  return true;
}

TUndoLayerItem* TCommandRunner::ContinueStep(TModifInfo Kind, int Index) {
  return FS && FS->Image() ? FS->ContinueStep(Kind, Index) : nullptr;
}

TUndoItem* TCommandRunner::CurrentStep() const { return FS ? FS->CurrentStep() : nullptr; }

TCommandPass TCommandRunner::MakePass(const TCommandValues& Values) const {
  TCommandPass P;
  if (!FS) return P;
  P.Bitmap = FS->Bitmap();
  if (!P.Bitmap) return P;
  P.Mask = FS->Mask();
  P.Image = FS->Image();
  P.Rect = FS->WorkRect();
  P.Values = &Values;
  P.Context = FS->Context();
  P.SourceOf = FS->SnapshotOf(false);
  P.SourceMaskOf = FS->SnapshotOf(true);
  P.SelectionOf = FS->SelectionOf();
  P.WidenStep = [Source = P.SourceOf, SourceMask = P.SourceMaskOf, Undo = FS->Undo()](const TRect& Region) {
    if (auto* Step = dynamic_cast<TUndoBmpItem*>(Undo ? Undo->CurrentUndo() : nullptr))
      Step->ResetData(Source(), SourceMask(), Region);
  };
  return P;
}

bool TCommandRunner::Pass(const TCommandRecord& Record, const TCommandValues& Values, TPassCache* Cache) {
  return RunPass(Record, Values, Cache, false);
}

bool TCommandRunner::RunPass(const TCommandRecord& Record, const TCommandValues& Values, TPassCache* Cache,
                             bool BesideWindow, QString* Why) {
  if (!FS || !Record.Routine) return false;
  TCommandPass P = MakePass(Values);
  if (!P.Bitmap) return false;
  P.Cache = Cache;
  if (BesideWindow)
    RunBesideIdle([&] { Record.Routine(P); });
  else
    Record.Routine(P);
  if (P.Failed) {
    if (Why) *Why = P.Failure;
    return false;
  }
  if (const int Kind = Record.MaskKindOf(P); Kind >= 0) FS->KeepInside(Kind);
  if (Record.AfterShape) Record.AfterShape(P);
  return true;
}

bool TCommandRunner::Preview(const TCommandRecord& Record, const TCommandValues& Values, bool Restore,
                             TPassCache* Cache) {
  if (!FS || !FS->Bitmap()) return false;
  TBusy Busy(FS.get());
  if (Restore) FS->RestoreStep();
  // A dialog's pass (and its last one, on OK) keeps the window painting too.
  const bool Done = RunPass(Record, Values, Cache, true);
  FS->Refresh();
  return Done;
}

namespace {

// The same record again, with the values of this run: through the window's services on
// whichever document is active then, or by a copy of the runner on its own document.
TNotifyEvent RunAgain(const TCommandRunner& Runner, bool FromServices, const TCommandRecord& Record,
                      const TCommandValues& Values, const QString& Title) {
  const TCommandRecord* R = &Record;
  if (FromServices) return [R, Values, Title](QObject* S) { TCommandRunner().Run(*R, Values, S, Title); };
  return [Again = Runner, R, Values, Title](QObject* S) mutable { Again.Run(*R, Values, S, Title); };
}

}  // namespace

void TCommandRunner::Finish(const TCommandRecord& Record, const TCommandValues& Values, QObject* Sender,
                            const QString& Title, TNotifyEvent Repeat) {
  if (!FS) return;
  FS->Refresh();
  if (!RemembersRun(Record, Sender)) {
    // Repeat stays as it was; the layer change is announced all the same.
    FS->LayerChanged();
    FS->StepsChanged();
    return;
  }
  if (!Repeat) {
    // The same record again, with the values of this run, on whichever document is
    // active then.
    Repeat = RunAgain(*this, FFromServices, Record, Values, Title);
  }
  FS->Remember(Title, Sender, std::move(Repeat), Record.RepeatFlag);
}

// --- The whole-document road.

TDocumentPass TCommandRunner::MakeDocumentPass(const TCommandValues& Values, const TDocumentRun& Extra,
                                               TDocumentOutcome* Outcome) const {
  TDocumentPass P;
  if (!FS || !FS->Image() || !FS->Background()) return P;
  P.Image = FS->Image();
  P.Values = &Values;
  P.Context = FS->Context();
  P.BackgroundOf = FS->SnapshotOf(false);
  P.KeepLayers = [Undo = FS->Undo()] {
    if (auto* Step = dynamic_cast<TUndoAllLayers*>(Undo ? Undo->CurrentUndo() : nullptr)) Step->SaveLayers();
  };
  P.StepOf = [Undo = FS->Undo()] { return Undo ? Undo->CurrentUndo() : nullptr; };
  P.SelectionOf = FS->SelectionOf();
  P.ReduceColours = Extra.ReduceColours;
  P.Pattern = Extra.Pattern;
  P.PatternMask = Extra.PatternMask;
  P.Outcome = Outcome;
  return P;
}

bool TCommandRunner::RunDocument(const TCommandRecord& Record, const TCommandValues& Values, QObject* Sender,
                                 const TDocumentRun& Extra, const QString& Title) {
  if (!FS || !FS->Image() || !FS->Background() || !Record.DocumentRoutine) return false;
  if (Record.Gated && !FS->MayRun(Sender)) return false;
  TDocumentOutcome Local;
  TDocumentOutcome& Outcome = Extra.Outcome ? *Extra.Outcome : Local;
  Outcome = {};
  TDocumentPass P = MakeDocumentPass(Values, Extra, &Outcome);
  if (!P.Image) return false;
  if (Record.DocumentReady && !Record.DocumentReady(P)) {
    if (!Record.Refusal.isEmpty()) FS->Tell(Record.Refusal.Shown());
    return false;
  }
  const QString T = Title.isEmpty() ? FS->Title(Record) : Title;
  if (!Record.Ask.isEmpty()) {
    P.Answer = Record.AskDefault ? Record.AskDefault(P) : QString();
    if (!FS->AskText(T, Record.Ask.Shown(), P.Answer)) return false;
  }
  TBusy Busy(FS.get());
  const int W = FS->Background()->Width(), H = FS->Background()->Height();
  const TModifInfo Kind = Record.UndoKindOf(P);
  if (Kind == TModifInfo::miCreateLayer) {
    // The step records the layer made: it is made once the layer is there.
    Record.DocumentRoutine(P);
    FS->PrepareStep(Kind, T);
  } else if (Kind == TModifInfo::miInsertBkg) {
    // The step records the background inserted: it is made after the insertion.
    const bool WasRGBA = P.RGBA();
    Record.DocumentRoutine(P);
    FS->PrepareStep(Kind, T);
    if (auto* Step = dynamic_cast<TUndoInsertBakground*>(FS->CurrentStep())) {
      const TLayerItem* Old = P.Image->Layers()->GetItem(1);
      Step->OldBkgCaption = Old ? Old->Caption : QString();
      Step->IsRGBA = WasRGBA;
      Step->Transparent = Outcome.TransparentBackground;
    }
  } else {
    if (Record.OpensStep)
      Record.OpensStep(*this, T);
    else
      FS->PrepareStep(Kind, T);
    Record.DocumentRoutine(P);
  }
  const TBitmap* Fond = FS->Background();
  EndDocument(Record, Values, Outcome, !Fond || Fond->Width() != W || Fond->Height() != H, Sender, T);
  return true;
}

bool TCommandRunner::PrepareDocument(const TCommandRecord& Record, const QString& Title, TDocumentPreview& State) {
  State = {};
  if (!FS || !FS->Image() || !FS->Background()) return false;
  State.Width = FS->Background()->Width();
  State.Height = FS->Background()->Height();
  FS->PrepareStep(Record.UndoKind, Title.isEmpty() ? FS->Title(Record) : Title);
  return true;
}

bool TCommandRunner::PreviewDocument(const TCommandRecord& Record, const TCommandValues& Values,
                                     TDocumentPreview& State, const TDocumentRun& Extra) {
  if (!FS || !FS->Image() || !FS->Background() || !Record.DocumentRoutine) return false;
  TBusy Busy(FS.get());
  if (State.Applied) {
    FS->RestoreStep();
    ReverseLayers(State.Outcome);
  }
  State.Outcome = {};
  Record.DocumentRoutine(MakeDocumentPass(Values, Extra, &State.Outcome));
  State.Applied = true;
  if (TMyImageLayered* Img = FS->Image()) Img->NotifyLayersReset();
  FS->Refresh();
  return true;
}

void TCommandRunner::WithdrawDocument(TDocumentPreview& State) {
  if (!FS || !State.Applied) return;
  FS->RestoreStep();
  ReverseLayers(State.Outcome);
  State.Applied = false;
  State.Outcome = {};
  if (TMyImageLayered* Img = FS->Image()) Img->NotifyLayersReset();
  FS->Refresh();
}

void TCommandRunner::FinishDocument(const TCommandRecord& Record, const TCommandValues& Values,
                                    TDocumentPreview& State, QObject* Sender, const QString& Title) {
  if (!FS || !FS->Background()) return;
  const bool SizeChanged = FS->Background()->Width() != State.Width || FS->Background()->Height() != State.Height;
  EndDocument(Record, Values, State.Outcome, SizeChanged, Sender, Title.isEmpty() ? FS->Title(Record) : Title);
  State = {};
}

void TCommandRunner::CancelDocument(TDocumentPreview& State) {
  if (!FS) return;
  if (State.Applied) ReverseLayers(State.Outcome);
  FS->CancelStep(State.Applied);
  if (State.Applied)
    if (TMyImageLayered* Img = FS->Image()) Img->NotifyLayersReset();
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
  if (TUndoItem* Step = FS->CurrentStep()) {
    if (Outcome.LayerOffset.X != 0 || Outcome.LayerOffset.Y != 0) Step->SetLayerOffset(Outcome.LayerOffset);
    if (Outcome.Transformation != 0) Step->SetTransformation(Outcome.Transformation);
  }
  if (TMyImageLayered* Img = FS->Image()) Img->NotifyLayersReset();
  FS->StepsChanged();
  FS->InfoChanged();
  if (SizeChanged) {
    FS->SizeChanged();
  } else {
    FS->Refresh();
    FS->LayerChanged();
  }
  if (Record.DocumentRepeat) {
    TNotifyEvent Again = RunAgain(*this, FFromServices, Record, Values, Title);
    FS->Remember(Title, Sender, std::move(Again), Record.RepeatFlag);
  }
}
