#include "shell/ImageModeCommands.h"

#include <QAction>
#include <QMenu>

#include "commands/CommandRunner.h"
#include "commands/GeometryCommands.h"
#include "commands/LayerMaskCommands.h"
#include "commands/LayerPlaceCommands.h"
#include "controls/CommandDialog.h"
#include "controls/MyMsgDlg.h"
#include "dialogs/filters/FiltreCmp.h"
#include "dialogs/filters/Index.h"
#include "controls/DlgEx.h"
#include "document/LayerStack.h"
#include "document/MyGraphic.h"
#include "document/Undo.h"
#include "texts/TextStore.h"
#include "pixel/AlphaEdges.h"
#include "pixel/BmpData24.h"
#include "pixel/Filtres24.h"
#include "pixel/ImgUtils.h"
#include "pixel/ImgUtils24.h"
#include "pixel/Mask24.h"
#include "pixel/RectUtils.h"
#include "shell/CommandOpening.h"
#include "shell/Commun.h"
#include "shell/ImgForm.h"
#include "shell/Main.h"
#include "document/SelectionMask.h"
#include "shell/SelectionMenu.h"
#include "shell/ShellParts.h"
#include "view/SelectionControl.h"

namespace {

// The selection frame in image pixels: its rectangle cut to the image, and the mask of
// its shape over that rectangle (0 inside, 255 outside) when the shape is not a plain
// rectangle.
struct TImageSelection {
  TRect Rect;
  std::unique_ptr<TBitmap> Shape;
};
TImageSelection ImageSelection(TMainForm* F) {
  TImageSelection S;
  const TSelMaskTarget T = ActiveSelMaskTarget(F);
  const TBitmap* Fond = F->LeFond();
  if (!Fond || !F->Sel()) return S;
  S.Rect = T.Invert ? TRect(0, 0, Fond->Width(), Fond->Height()) : T.BmpSelRect;
  ClipRectToBitmap(S.Rect, Fond);
  if (!S.Rect.IsEmpty() && NeedSelectionMask(T, false)) S.Shape = ImageSelectionMaskBitmap(T, S.Rect, false, false);
  return S;
}

// The undo step's record of the offset given to every layer above the background.
void NoteLayerOffset(TMainForm* F, TPoint Offset) {
  if (TUndoItem* Step = F->ListeUndo() ? F->ListeUndo()->CurrentUndo() : nullptr) Step->SetLayerOffset(Offset);
}

}  // namespace

void MenuImageRecadrerClick(TMainForm* F, QObject* Sender) {
  if (!F->UneImage() || F->DisableMenu()) return;
  TNewImgForm* Doc = F->EnfantActif();
  // Without a selection the command proposes one; the next use crops.
  if (!F->SelVisible()) {
    if (TSelectionControl* Sel = Doc->Sel) {
      // Within the part of the image on the screen.
      Sel->SetBmpSelRect(SelectionDefaut(F));
      AfficherSelection(F);
    }
    return;
  }
  TMyImageLayered* Img = F->Image();
  const bool Canvas = Img->LayerIndex() == 0 || Sender == F->MenuItem("MenuImageRecadrer");
  if (Canvas) {
    // The selection is read before the step hides it.
    TImageSelection S = ImageSelection(F);
    if (S.Rect.IsEmpty()) {
      WarnEmptySelection();
      return;
    }
    TActionGuard Busy(F);
    TCommandRunner().PrepareStep(TModifInfo::miBkgAll, GetTrMnuCropImage);
    const TColor Fill = ShellPart<IToolsPalettePart>().PaletteColor(true);
    const TRect Used = CropCanvasToSelection(Img, S.Rect, S.Shape.get(), Fill);
    if (Used.IsEmpty()) return;
    NoteLayerOffset(F, TPoint(-Used.Left, -Used.Top));
    Img->NotifyLayersReset();
    F->TailleChangee();
    return;
  }
  // Another layer current: the Layer menu's crop.
  OpenCommand(F, CropLayerRecord, Sender);
}

void MenuImageRecadrerAutoClick(TMainForm* F, QObject* Sender) { OpenCommand(F, AutoCropCommand, Sender); }

void MenuTransAutoClick(TMainForm* F, bool Inside) {
  const TCommandRecord* R = AutoTransparencyCommand(Inside);
  OpenCommand(F, *R, F->MenuItem(R->Item));
}

void MenuCalqueDegradeRadialClick(TMainForm* F, bool Inverse) {
  const TCommandRecord* R = RadialGradientRecord(Inverse);
  OpenCommand(F, *R, F->MenuItem(R->Item));
}

namespace {

// The quick-adjust buttons: one adjustment a step down or up. A click right after the
// opposite click of the same pair on the same layer cancels that click instead of adding
// a step; any other step, another layer or a change of the selection frame in between
// makes the next click a step of its own.
struct TQuickAdjust {
  const char* Minus;
  const char* Plus;
  void (*Apply)(TBitmap* B, bool Up, TRect R);
};

const TQuickAdjust QuickAdjusts[] = {
    {"BtnLumMoins", "BtnLumPlus", [](TBitmap* B, bool Up, TRect R) { Brightness(B, Up ? 8 : -8, R); }},
    {"BtnCtrMoins", "BtnCtrPlus", [](TBitmap* B, bool Up, TRect R) { Contrast(B, Up ? 10 : -10, R); }},
    {"BtnGamMoins", "BtnGamPlus", [](TBitmap* B, bool Up, TRect R) { Gamma(B, Up ? 1.2 : 0.8, R); }},
    {"BtnColMoins", "BtnColPlus", [](TBitmap* B, bool Up, TRect R) { Saturation(B, Up ? 20 : -20, R); }},
};

// The step the last quick-adjust click made and the selection frame it was made with.
struct TQuickStep {
  const TUndoItem* Step = nullptr;
  bool SelShown = false;
  TRect Sel;
};
TQuickStep LastQuick;

QString HintOf(TMainForm* F, const char* Button) {
  const QAction* A = F->MenuItem(Button);
  return A ? A->toolTip() : QString();
}

bool IsOppositeQuickAdjust(TMainForm* F, bool Up, const TQuickAdjust& Q) {
  TUndoList* L = F->ListeUndo();
  TUndoItem* Step = L ? L->CurrentUndo() : nullptr;
  // The frame shown, hidden, moved or resized since: the click is a new step.
  if (!F->FlagBtnSelUndo || !Step || Step != LastQuick.Step) return false;
  if (LastQuick.SelShown != F->SelVisible() || (LastQuick.SelShown && !(LastQuick.Sel == F->LaSelection())))
    return false;
  auto* LayerStep = dynamic_cast<TUndoLayerItem*>(Step);
  if (!LayerStep || LayerStep->LayerIndex() != F->Image()->LayerIndex()) return false;
  return Step->Caption() == HintOf(F, Up ? Q.Minus : Q.Plus);
}

void QuickAdjust(TMainForm* F, QObject* Sender, const TQuickAdjust& Q, bool Up) {
  if (!F->UneImage() || !F->ActionPossible(Sender)) return;
  TActionGuard Busy(F);
  if (IsOppositeQuickAdjust(F, Up, Q)) {
    F->ListeUndo()->DeleteUntilLast();
    F->AnnulerFiltre(true);
    // The step below may be cancelled in turn when it is the opposite click.
    LastQuick.Step = F->ListeUndo()->CurrentUndo();
  } else {
    TCommandRunner().PrepareStep(TModifInfo::miFiltre, HintOf(F, Up ? Q.Plus : Q.Minus));
    if (TBitmap* B = F->LeBitmap()) Q.Apply(B, Up, F->LaSelection());
    F->AppliquerMasqueSel(1);
    LastQuick = {F->ListeUndo() ? F->ListeUndo()->CurrentUndo() : nullptr, F->SelVisible(), F->LaSelection()};
  }
  F->FlagBtnSelUndo = true;
  F->RefreshBitmap();
  F->LayerChanged();
}

// "Dupliquer": a new window with a copy of every layer, captioned with the source's
// caption and the number of the copy; the source keeps its caption.
void Duplicate(TMainForm* F) {
  TNewImgForm* Source = F->EnfantActif();
  if (!Source || F->DisableMenu()) return;
  const int Number = Source->DupCount++;
  const QString Caption = QStringLiteral("%1 (%2)").arg(Source->Caption()).arg(Number);
  TNewImgForm* Copy = F->NouvelleImage(Source->Image(), Caption, TImageSourceType::srcDuplicate, F->NbCouleurs());
  if (Copy) Copy->SetCaption(Caption);
}

}  // namespace

void BindImageModeCommands(TMainForm* F) {
  F->BindCommand("MenuDupliquer", [F] { Duplicate(F); });
  F->BindCommand("MenuImageRecadrer", [F](QObject* Sender) { MenuImageRecadrerClick(F, Sender); });
  F->BindCommand("MenuImageRecadrerAuto", [F](QObject* Sender) { MenuImageRecadrerAutoClick(F, Sender); });
  F->BindCommand("MenuImageTransAutoExt", [F] { MenuTransAutoClick(F, false); });
  F->BindCommand("MenuImageTransAutoIn", [F] { MenuTransAutoClick(F, true); });
  // The gradient's direction item opens its submenu's command, as that item.
  F->BindCommand("MenuCalqueDegrade1", [F] { OpenCommand(F, AlphaGradientRecord, F->MenuItem(AlphaGradientRecord.Item)); });
  F->BindCommand("MenuCalqueDegradeRadial1", [F] { MenuCalqueDegradeRadialClick(F, false); });
  F->BindCommand("MenuCalqueDegradeRadial2", [F] { MenuCalqueDegradeRadialClick(F, true); });
  // The flip and turn buttons act on the background when it is the current layer, else
  // they run the Layer menu's command of the same kind.
  struct TTurnButton {
    const char* Button;
    TTurnKind Kind;
    const char* LayerItem;
  };
  static const TTurnButton Buttons[] = {
      {"BtnSymVert", TTurnKind::tkFlipLeftRight, "MenuCalqueSymVert"},
      {"BtnSymHorz", TTurnKind::tkFlipTopBottom, "MenuCalqueSymHoriz"},
      {"BtnRotation90a", TTurnKind::tkTurnCounter, "MenuCalque90a"},
      {"BtnRotation90h", TTurnKind::tkTurnClockwise, "MenuCalque90h"},
  };
  for (const TTurnButton& B : Buttons)
    F->BindCommand(B.Button, [F, &B](QObject* Sender) {
      if (!F->UneImage() || !F->ActionPossible(Sender)) return;
      if (F->Image()->LayerIndex() == 0) {
        OpenCommand(F, *FlipTurnCommand(B.Kind, false), nullptr);
      } else if (QAction* Item = F->MenuItem(B.LayerItem)) {
        F->MajMenus();
        Item->trigger();
      }
    });
  for (const TQuickAdjust& Q : QuickAdjusts) {
    F->BindCommand(Q.Minus, [F, &Q](QObject* Sender) { QuickAdjust(F, Sender, Q, false); });
    F->BindCommand(Q.Plus, [F, &Q](QObject* Sender) { QuickAdjust(F, Sender, Q, true); });
  }
}
