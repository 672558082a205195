// Undo and Redo of the main window, which add to the undo list's own steps the values a
// step carries for the whole document, and Repeat.
#include <QAction>
#include <cmath>

#include "document/LayerStack.h"
#include "document/MyGraphic.h"
#include "files/Pattern.h"
#include "shell/Main.h"
#include "shell/ShellParts.h"
#include "view/SelectionControl.h"

void TMainForm::Undo() {
  // The document undoes the step with the values it keeps for the whole image.
  if (!ActiveImageForm()) return;
  if (TUndoItem* Step = ActiveImageForm()->Document()->Undo()) AfterUndoRedo(Step, true);
}

void TMainForm::Redo() {
  if (!ActiveImageForm()) return;
  if (TUndoItem* Step = ActiveImageForm()->Document()->Redo()) AfterUndoRedo(Step, false);
}

void TMainForm::AfterUndoRedo(TUndoItem* Step, bool Undone) {
  TMyImageLayered* Img = Image();
  const int OldIndex = Img->LayerIndex();
  auto* LayerStep = dynamic_cast<TUndoLayerItem*>(Step);
  const int Index = LayerStep ? LayerStep->LayerIndex() : OldIndex;
  if (!LayerStep || Index != 0 || LayerStep->IsEqualSize()) {
    RefreshBitmap();
    if (auto* Expand = dynamic_cast<TUndoExpandLayer*>(Step); Expand && Step->CloneSourceMoved()) {
      const TPoint O = Expand->Offset();
      ShellPart<IToolsPalettePart>().MoveCloneSource(Undone ? -O.X : O.X, Undone ? -O.Y : O.Y);
    }
    LayerChanged();
    int NewIndex = Index;
    if (Undone && dynamic_cast<TUndoMergeLayers*>(Step)) ++NewIndex;
    Img->SetLayerIndex(NewIndex);
    if (Img->LayerIndex() != OldIndex) MasquerSelection();
  } else {
    TailleChangee();
  }
  MajMenus();
  AfficherInfos();
}

void TMainForm::MenuEditionUndoClick(QObject* Sender) {
  if (!ActionPossible(Sender)) return;
  TActionGuard Busy(this);
  if (Sender != BtnUndo) RefreshBitmap();
  Undo();
}

void TMainForm::MenuEditionRedoClick(QObject* Sender) {
  if (!ActionPossible(Sender)) return;
  TActionGuard Busy(this);
  if (Sender != BtnRedo) RefreshBitmap();
  Redo();
}

void TMainForm::MenuEditionRepeterClick() {
  if (!LastFilter.Event) return;
  // The handler does its own gate, busy state and undo step.
  const TNotifyEvent Event = LastFilter.Event;
  Event(LastFilter.Sender);
  RefreshBitmap();
  LayerChanged();
}

bool TMainForm::RepeatPossible() const {
  if (!LastFilter.Event || !UneImage() || !Mode16M() || FDialogueForm || FVerticesMode != 0) return false;
  const TLayerItem* L = CurrentLayer();
  const TBitmap* Bkg = LeFond();
  if (!L || !L->Visible || L->Locked || L->LayerType != TLayerType::ltBitmap || !Bkg || Bkg->Transparent) return false;
  switch (LastFilter.Flag) {
    case 1:
      return PlainSelection();
    case 2:
      return !(ActiveImageForm()->SelVisible() && ActiveImageForm()->SelInvert());
    case 3:
      return ActiveImageForm()->SelVisible() && !ActiveImageForm()->SelInvert();
    case 4:
      return HasAlpha();
    case 5:
      // Repeat of a pattern fill is offered only while a pattern exists.
      return CurrentPattern && !CurrentPattern->BmpEmpty();
    case 6:
      // The outer frame and shadow add to an opaque background only.
      return !Image()->NeedBkgTransparency();
    default:
      return true;
  }
}
