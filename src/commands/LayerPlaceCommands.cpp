/*
 * Builds the records for commands that place, order, rename, switch, crop and edge-treat the
 * current layer. Small factories pair an action with a condition, and the tables and constants
 * below hold the results, which the lookups and the registry list hand out by address. The actions
 * use the current layer without testing it, so they depend on their condition having held first.
 * Moves, renames and switches also supply their own way of opening an undo step, which tries to
 * continue the last step before preparing a new one.
 */
#include "commands/LayerPlaceCommands.h"

#include <algorithm>
#include <utility>

#include "commands/CommandRunner.h"
#include "document/LayerStack.h"
#include "document/MyGraphic.h"
#include "document/SelectionMask.h"
#include "document/Undo.h"
#include "pixel/AlphaEdges.h"
#include "pixel/RectUtils.h"
#include "platform/Graphics.h"

namespace {

TLayerItem* Current(const TDocumentPass& P) { return P.Image ? P.Image->CurrentLayer() : nullptr; }
int LayerCount(const TDocumentPass& P) { return P.Image ? P.Image->Layers()->Count() : 0; }
// Index 0 is the background, so this is false for it as well as for a missing image or layer.
bool AboveBackground(const TDocumentPass& P) { return Current(P) && P.Image->LayerIndex() > 0; }

// The titles of the steps a series of moves in the stack and of option changes share.
const TCaption MoveLayerTitle{"GetTrLblMoveLayer", "Déplacer calque"};
// Both titles must stay above the tables and constants that use them: objects in one file are
// initialised in order of definition, and the factories copy these titles while the records are
// being built.
const TCaption LayerOptionsTitle{"GetTrLblLayerOptions", "Options du calque"};

// --- Centring.

// Where the current layer's corner goes when its bounds are centred in the background's.
TPoint CentredCorner(const TDocumentPass& P, int Tag) {
  // Needs a current layer and a background; the condition of Centre tests both before calling
  // this. For bounds of 200 x 100 in an 800 x 600 background, centring both ways gives the corner
  // (300, 250).
  const TBitmap* Bkg = P.Background();
  TRect R = Current(P)->BoundsRect();
  AlignRectInRect(R, TRect(0, 0, Bkg->Width(), Bkg->Height()),
                  Tag == 2 ? TPosition::poCenterHorz : Tag == 3 ? TPosition::poCenterVert : TPosition::poCenter);
  return R.TopLeft();
}

TCommandRecord Centre(const char* Item, TCaption Caption, int Tag) {
  TCommandRecord R = LayerDocumentRecord(
      Item, std::move(Caption), TModifInfo::miLayerPos,
      [Tag](const TDocumentPass& P) { Current(P)->Pos = CentredCorner(P, Tag); },
      [Tag](const TDocumentPass& P) {
        // L may be null here. AboveBackground comes first in the test below so that L is not
        // dereferenced in that case, and the background is tested before CentredCorner reads its
        // size.
        const TLayerItem* L = Current(P);
        // A hidden or locked layer stays; one already there makes no step.
        return AboveBackground(P) && !L->Locked && L->Visible && P.Background() &&
               CentredCorner(P, Tag) != L->Pos;
      },
      "MenuCalqueCentre");
  R.ParentCaption = {"GetTrMnuLayerCenter", "Centrer le calque"};
  R.Title = TCommandTitle::ctParent;
  // No old position is passed, because the layer has not moved yet when the step is opened.
  R.OpensStep = [](TCommandRunner& Run, const QString& Title) { return PrepareLayerPosUndo(Run, Title); };
  return R;
}

// --- Order.

// The index the current layer moves to; the background never moves and nothing goes
// below index 1.
int OrderTarget(const TDocumentPass& P, int Which) {
  // The clamps make an impossible move return the present index, which the condition of Order then
  // refuses. With 5 layers Top is 4: one up from 4 gives min(4, 5) = 4, and one down from 1 gives
  // max(1, 0) = 1.
  const int Index = P.Image->LayerIndex();
  const int Top = LayerCount(P) - 1;
  switch (Which) {
    case 1: return Top;
    case 2: return std::min(Top, Index + 1);
    case 3: return std::max(1, Index - 1);
    case 4: return 1;
    default: return Index;
  }
}

TCommandRecord Order(const char* Item, TCaption Caption, int Which) {
  TCommandRecord R = LayerDocumentRecord(
      Item, std::move(Caption), TModifInfo::miLayerIndex,
      [Which](const TDocumentPass& P) {
        // Both indices are taken before MoveLayer, since OrderTarget works from the layer's
        // present index.
        const int Old = P.Image->LayerIndex();
        const int New = OrderTarget(P, Which);
        P.Image->MoveLayer(Old, New);
        // Undo moves the layer from where it is now back to where it was before the
        // first move of the step.
        if (auto* Step = dynamic_cast<TUndoLayerIndex*>(P.Step())) {
          // A negative old index means the step has no starting place yet. Raising a layer from 1
          // to 2 and then to 3 in one step stores 1 the first time and leaves it alone the second,
          // while the end index goes from 2 to 3.
          if (Step->OldIndex() < 0) Step->SetOldIndex(Old);
          Step->SetLayerIndex(New);
        }
      },
      [Which](const TDocumentPass& P) {
        // With only the background and one layer there is nothing to reorder, hence more than 2.
        // The last test keeps a move that changes nothing from making a step.
        return AboveBackground(P) && LayerCount(P) > 2 && OrderTarget(P, Which) != P.Image->LayerIndex();
      },
      "MenuCalqueOrdre");
  R.StepTitle = MoveLayerTitle;
  R.OpensStep = [](TCommandRunner& Run, const QString& Title) {
    return Run.ContinueStep(TModifInfo::miLayerIndex) || Run.PrepareStep(TModifInfo::miLayerIndex, Title);
  };
  return R;
}

// --- The layers panel's switches.

TCommandRecord Switch(const char* Item, TCaption Caption, bool TLayerItem::*Flag) {
  // The pointer to member lets one factory serve both visibility and locking. The condition asks
  // only for a current layer: testing the lock or the visibility here would stop a locked layer
  // from being unlocked or a hidden one from being shown.
  TCommandRecord R = LayerDocumentRecord(
      Item, std::move(Caption), TModifInfo::miLayerOptions,
      [Flag](const TDocumentPass& P) {
        TLayerItem* L = Current(P);
        L->*Flag = !(L->*Flag);
      },
      [](const TDocumentPass& P) { return Current(P) != nullptr; }, nullptr);
  R.StepTitle = LayerOptionsTitle;
  R.OpensStep = [](TCommandRunner& Run, const QString&) { return PrepareLayerOptionsUndo(Run); };
  return R;
}

// --- Edge effects.

TCommandRecord Edge(const char* Item, TCaption Caption, void (*Apply)(TBitmap* Mask)) {
  // Apply changes the layer's mask in place, so the condition has to guarantee a mask that exists
  // and is not empty. The background is not excluded.
  TCommandRecord R = LayerDocumentRecord(
      Item, std::move(Caption), TModifInfo::miFiltreMask,
      [Apply](const TDocumentPass& P) { Apply(Current(P)->Mask()); },
      [](const TDocumentPass& P) {
        const TLayerItem* L = Current(P);
        // A picture layer that shows, takes changes and has transparency.
        return L && L->Visible && !L->Locked && L->LayerType == TLayerType::ltBitmap && L->Mask() &&
               !L->Mask()->Empty();
      },
      "MenuCalqueEffetBord");
  R.ParentCaption = {"GetTrMnuBorderEffect", "Effet de bord"};
  R.Title = TCommandTitle::ctParent;
  R.DocumentRepeat = true;
  R.RepeatFlag = 4;
  return R;
}

// The position in the table is the tag less one, as LayerCentreRecord expects; the order and edge
// tables follow the same rule, so entries cannot be reordered freely.
const TCommandRecord CentreRecords[] = {
    Centre("MenuCalqueCentre1", {"GetTrMnuSelCenterImg", "Dans l'image"}, 1),
    Centre("MenuCalqueCentre2", {"GetTrMnuSelCenterHorz", "Horizontalement"}, 2),
    Centre("MenuCalqueCentre3", {"GetTrMnuSelCenterVert", "Verticalement"}, 3),
};

const TCommandRecord OrderRecords[] = {
    Order("MenuCalqueOrdre1", {"GetTrMnuBringToFront", "Mettre en premier plan"}, 1),
    Order("MenuCalqueOrdre2", {"GetTrMnuUp", "Monter"}, 2),
    Order("MenuCalqueOrdre3", {"GetTrMnuDown", "Descendre"}, 3),
    Order("MenuCalqueOrdre4", {"GetTrMnuSendToBack", "Mettre en arrière plan"}, 4),
};

const TCommandRecord EdgeRecords[] = {
    Edge("MenuCalqueBordLisser", {"GetTrMnuAntialias", "Lisser"}, SmoothAlphaEdge),
    Edge("MenuCalqueBordOptimise", {"GetTrLblOptimizedMode", "Optimisé"}, OptimizedEdge),
    Edge("MenuCalqueBordFlou", {"GetTrMnuBlur", "Flou"}, BlurAlphaEdge),
    Edge("MenuCalqueBordDechire", {"GetTrMnuTorn", "Déchiré"}, TornEdge),
};

// --- The crop to the selection.


// The selected part of the current layer, in its pixels.
TRect CropRect(const TDocumentPass& P) {
  const TLayerItem* L = Current(P);
  TRect R = P.Selection(true).BmpSelRect;
  // From image to layer coordinates, then cut to the bitmap. A selection from (50, 40) to (150,
  // 140) over a 100 x 100 layer at (30, 60) becomes (20, -20) to (120, 80), then (20, 0) to (100,
  // 80). A selection wholly beside the layer leaves an empty rectangle.
  OffsetRect(R, -L->Pos.X, -L->Pos.Y);
  ClipRectToBitmap(R, L->Bitmap());
  return R;
}

}  // namespace

const TCommandRecord CropLayerRecord = [] {
  TCommandRecord R = LayerDocumentRecord(
      "MenuCalqueRecadrer", {"GetTrMnuCropLayer", "Recadrer le calque"}, TModifInfo::miLayerAll,
      [](const TDocumentPass& P) {
        const TSelMaskTarget T = P.Selection(true);
        const TRect Rect = CropRect(P);
        // Stays null when the selection needs no mask, and the crop is then given the rectangle
        // alone. Otherwise the mask is built for that same rectangle and freed when the action
        // ends.
        std::unique_ptr<TBitmap> Shape;
        if (NeedSelectionMask(T, false)) Shape = SelectionMaskBitmap(T, Rect, false, false);
        CropLayerToSelection(Current(P), Rect, Shape.get());
      },
      [](const TDocumentPass& P) {
        const TLayerItem* L = Current(P);
        if (!AboveBackground(P) || L->Locked || !L->Visible || L->LayerType != TLayerType::ltBitmap) return false;
        const TSelMaskTarget T = P.Selection();
        // CropRect reads the layer's position and bitmap, so it comes after the checks on the
        // layer above.
        return T.Visible && !T.Invert && !CropRect(P).IsEmpty();
      },
      "MenuCalque");
  R.Refusal = {"GetTrDlgGlb5", "Aucun pixel à traiter !"};
  return R;
}();

const TCommandRecord RenameLayerRecord = [] {
  TCommandRecord R = LayerDocumentRecord(
      "MenuCalqueRenommer", {"GetTrMnuRenameLayer", "Renommer le calque"}, TModifInfo::miRenameLayer,
      [](const TDocumentPass& P) { Current(P)->Caption = P.Answer; }, AboveBackground, "MenuCalque");
  R.Ask = {"GetTrLblName", "Entrez un nouveau nom :"};
  R.AskDefault = [](const TDocumentPass& P) { return Current(P)->DisplayCaption(); };
  // The title offered is ignored: PrepareRenameLayerUndo takes it from this record, so a rename
  // made outside the command has the same title.
  R.OpensStep = [](TCommandRunner& Run, const QString&) { return PrepareRenameLayerUndo(Run); };
  return R;
}();

const TCommandRecord LayerVisibleRecord = Switch("PopCalqueVisible", {"GetTrLblVisible", "Visible"}, &TLayerItem::Visible);
const TCommandRecord LayerLockRecord = Switch("PopCalqueVerrou", {"GetTrLblLocked", "Verrou"}, &TLayerItem::Locked);

bool PrepareLayerPosUndo(TCommandRunner& Runner, const QString& Title, const TPoint* OldPos) {
  // When a step is continued OldPos is ignored, so the step keeps its first position. A drag from
  // (10, 10) to (50, 10), continued to (90, 10), still undoes to (10, 10).
  if (Runner.ContinueStep(TModifInfo::miLayerPos)) return true;
  if (!Runner.PrepareStep(TModifInfo::miLayerPos, Title)) return false;
  // The layer has already moved when OldPos is given, so the new step must be told where it came
  // from.
  if (OldPos)
    if (auto* Step = dynamic_cast<TUndoLayerInfos*>(Runner.CurrentStep())) Step->SetLayerPos(*OldPos);
  return true;
}

bool PrepareLayerIndexUndo(TCommandRunner& Runner, int OldIndex, int NewIndex) {
  // The same layer moved again: the step now ends where the layer is.
  if (auto* Step = dynamic_cast<TUndoLayerIndex*>(Runner.ContinueStep(TModifInfo::miLayerIndex, OldIndex))) {
    // Only the end is updated: a layer dragged from 1 to 3 and then from 3 to 2 gives one step
    // from 1 to 2.
    Step->SetLayerIndex(NewIndex);
    return true;
  }
  if (!Runner.PrepareStep(TModifInfo::miLayerIndex, MoveLayerTitle.Shown())) return false;
  if (auto* Step = dynamic_cast<TUndoLayerIndex*>(Runner.CurrentStep())) Step->SetOldIndex(OldIndex);
  return true;
}

bool PrepareRenameLayerUndo(TCommandRunner& Runner) {
  return Runner.ContinueStep(TModifInfo::miRenameLayer) ||
         Runner.PrepareStep(TModifInfo::miRenameLayer, CommandTitle(RenameLayerRecord));
}

bool PrepareLayerOptionsUndo(TCommandRunner& Runner) {
  return Runner.ContinueStep(TModifInfo::miLayerOptions) ||
         Runner.PrepareStep(TModifInfo::miLayerOptions, LayerOptionsTitle.Shown());
}

// The range is tested before the table is indexed: tag 1 gives the first entry, while 0 and 4 give
// nullptr.
const TCommandRecord* LayerCentreRecord(int Tag) { return Tag >= 1 && Tag <= 3 ? &CentreRecords[Tag - 1] : nullptr; }
const TCommandRecord* LayerOrderRecord(int Which) {
  return Which >= 1 && Which <= 4 ? &OrderRecords[Which - 1] : nullptr;
}
const TCommandRecord* LayerEdgeRecord(int Which) { return Which >= 1 && Which <= 4 ? &EdgeRecords[Which - 1] : nullptr; }

const std::vector<const TCommandRecord*>& LayerPlaceCommands() {
  // Built once, on the first call. It holds addresses of objects that last as long as the program,
  // so the pointers stay valid; a new single record has to be added here by hand, while the tables
  // are walked whole.
  static const std::vector<const TCommandRecord*> List = [] {
    std::vector<const TCommandRecord*> L;
    for (const TCommandRecord& R : CentreRecords) L.push_back(&R);
    for (const TCommandRecord& R : OrderRecords) L.push_back(&R);
    L.push_back(&RenameLayerRecord);
    L.push_back(&LayerVisibleRecord);
    L.push_back(&LayerLockRecord);
    L.push_back(&CropLayerRecord);
    for (const TCommandRecord& R : EdgeRecords) L.push_back(&R);
    return L;
  }();
  return List;
}
