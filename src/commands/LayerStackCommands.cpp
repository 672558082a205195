/*
 * Builds the records for commands that create, delete, merge, convert, show or transform whole
 * layers, and does the copying of a selection into a new layer. Conditions decide whether a
 * command can run, and the actions then use the layers without testing them again. Where an undo
 * step has to store layers or their visibility, the action fills it before it changes the
 * document. In the masks used here black is opaque and white transparent, which the fills, the
 * border detection and the new masks all rely on.
 */
#include "commands/LayerStackCommands.h"

#include <functional>
#include <memory>
#include <utility>

#include "document/LayerStack.h"
#include "document/LayerUtils.h"
#include "document/MyGraphic.h"
#include "document/TxtData.h"
#include "document/Undo.h"
#include "document/SelectionMask.h"
#include "pixel/ImgUtils.h"
#include "pixel/ImgUtils24.h"
#include "pixel/Mask24.h"
#include "pixel/RectUtils.h"
#include "platform/Graphics.h"

namespace {

TLayerItem* Current(const TDocumentPass& P) { return P.Image ? P.Image->CurrentLayer() : nullptr; }
TLayerList* Layers(const TDocumentPass& P) { return P.Image ? P.Image->Layers() : nullptr; }
bool OnBackground(const TDocumentPass& P) { return P.Image && P.Image->LayerIndex() == 0; }
// L must not be null; callers test it first.
bool LockedOrHidden(const TLayerItem* L) { return L->Locked || !L->Visible; }

void FillSolid(TBitmap* B, TColor Color) {
  B->Canvas()->Brush.Color = Color;
  B->Canvas()->Brush.Style = TBrushStyle::bsSolid;
  B->Canvas()->FillRect(TRect(0, 0, B->Width(), B->Height()));
}

// What is left of the current layer's mask once its transparent border goes: empty when
// the mask has no such border (or no opaque part).
TRect OpaqueRect(const TDocumentPass& P) {
  TLayerItem* L = Current(P);
  TBitmap* Mask = L ? L->Mask() : nullptr;
  if (!Mask || Mask->Empty()) return {};
  // White is the colour trimmed away. In a 100 x 80 mask whose opaque part spans (10, 5) to (60,
  // 70), that rectangle is returned; if the opaque part reaches all four sides the result is the
  // full mask, which is turned into an empty rectangle to mean there is nothing to crop.
  const TRect R = GetAutoCropRect(Mask, 0, clWhite);
  return R == TRect(0, 0, Mask->Width(), Mask->Height()) ? TRect() : R;
}


// Merging every layer, or the visible ones, into the background: the step keeps the
// layers it merges and whether the background was shown.
TCommandRecord MergeAll(const char* Item, bool All) {
  TCommandRecord R = LayerDocumentRecord(
      Item, {"GetTrMnuMergeAll", "Fusionner tous les calques"}, TModifInfo::miMergeAll,
      [All](const TDocumentPass& P) {
        // The step must be filled before the merge, which takes away the layers it has to keep.
        // Item 0 is the background.
        if (auto* Step = dynamic_cast<TUndoMergeAll*>(P.Step())) {
          Step->SetIsBkgVisible(Layers(P)->GetItem(0)->Visible);
          Step->SaveLayers(All);
        }
        // The argument has the opposite sense to All: true limits the merge to the visible layers.
        P.Image->MergeLayersWithBkg(!All);
      },
      [](const TDocumentPass& P) { return Layers(P) && Layers(P)->Count() >= 2; });
  // The visible ones' step is titled as the merge of all.
  R.Title = TCommandTitle::ctCaption;
  return R;
}

TCommandRecord ShowHideAll(const char* Item, TCaption Caption, bool Show) {
  return LayerDocumentRecord(
      Item, std::move(Caption), TModifInfo::miShowHideAll,
      [Show](const TDocumentPass& P) {
        // Saved before the change, because afterwards each layer's own visibility is lost: showing
        // every layer does not bring back a mixture of shown and hidden ones.
        if (auto* Step = dynamic_cast<TUndoShowHideAll*>(P.Step())) Step->SaveLayersInfos();
        ShowHideAllLayers(P.Image, Show);
      },
      [](const TDocumentPass& P) { return Layers(P) && Layers(P)->Count() >= 2; });
}

}  // namespace

void ShowHideAllLayers(TMyImageLayered* Image, bool Show) {
  TLayerList* Ls = Image ? Image->Layers() : nullptr;
  if (!Ls) return;
  // Hiding starts at 1 to leave the background alone, while showing starts at 0. With three
  // layers, hiding changes 1 and 2, and showing changes 0, 1 and 2.
  for (int I = Show ? 0 : 1; I < Ls->Count(); ++I) Ls->GetItem(I)->Visible = Show;
}

namespace {

// Code counts from 0 here, one less than the number LayerFlipTurnRecord takes.
TCommandRecord FlipTurn(const char* Item, TCaption Caption, int Code) {
  return LayerDocumentRecord(
      Item, std::move(Caption), TModifInfo::miLayerAll,
      [Code](const TDocumentPass& P) {
        TLayerItem* L = Current(P);
        // Bitmap and mask get the same transformation; otherwise the transparency would no longer
        // lie over its pixels, and after a quarter turn of an oblong layer even their sizes would
        // differ.
        FlipRotateBitmap(L->Bitmap(), Code);
        FlipRotateBitmap(L->Mask(), Code);
      },
      [](const TDocumentPass& P) { return Current(P) != nullptr; }, "MenuCalqueTransform");
}

}  // namespace

// The background can be duplicated too, as only a current layer is required. The name is worked
// out when the command runs, so it follows the layers present then.
const TCommandRecord DuplicateLayerRecord = LayerDocumentRecord(
    "MenuCalqueDupliquer", {"GetTrMnuDuplicate", "Dupliquer"}, TModifInfo::miCreateLayer,
    [](const TDocumentPass& P) { P.Image->InsertDuplicateLayer(P.Image->LayerIndex(), NextLayerName(P.Image)); },
    [](const TDocumentPass& P) { return Current(P) != nullptr; });

const TCommandRecord DeleteLayerRecord = LayerDocumentRecord(
    "MenuCalqueSupprimer", {"GetTrBtnDel", "Supprimer"}, TModifInfo::miDeleteLayer,
    [](const TDocumentPass& P) { P.Image->DeleteLayer(P.Image->LayerIndex()); },
    [](const TDocumentPass& P) { return Current(P) && !OnBackground(P) && !Current(P)->Locked; });

// Only the type changes; the action does not draw anything, so the layer keeps the bitmap it has.
const TCommandRecord TextToPixelsRecord = LayerDocumentRecord(
    "MenuCalqueTxtToCalque", {"GetTrMnuTextToLayer", "Convertir le texte en calque image"}, TModifInfo::miConvertText,
    [](const TDocumentPass& P) { Current(P)->LayerType = TLayerType::ltBitmap; },
    [](const TDocumentPass& P) {
      const TLayerItem* L = Current(P);
      // The type alone is not enough, as a data layer can hold something other than text. The cast
      // gives null for other data and for none at all, and the command is then refused.
      return L && L->LayerType == TLayerType::ltData && dynamic_cast<const TTextData*>(L->Data());
    });

const TCommandRecord TransparentBackgroundRecord = [] {
  TCommandRecord R = LayerDocumentRecord(
      "MenuCalqueFond2", {"GetTrMnuInsertBkg", "Insérer un nouveau fond"}, TModifInfo::miInsertBkg,
      [](const TDocumentPass& P) {
        // The new background takes the size of the present one, which the condition has found to
        // exist.
        const TBitmap* Bkg = P.Background();
        TBitmap White(Bkg->Width(), Bkg->Height());
        FillSolid(&White, clWhite);
        InsertBackgroundLayer(P.Image, &White, true);
        // Reported through the outcome so that whoever ran the command can tell this happened.
        P.Outcome->TransparentBackground = true;
      },
      [](const TDocumentPass& P) { return P.Background() != nullptr; }, "MenuCalqueFond");
  // Its item reads "automatic transparency"; the step says what it did.
  R.Title = TCommandTitle::ctCaption;
  return R;
}();

// OpaqueRect serves only to decide whether there is a border to remove; the action leaves the
// actual cropping to the layer.
const TCommandRecord CropTransparentRecord = [] {
  TCommandRecord R = LayerDocumentRecord(
      "MenuCalqueCropTrans", {"GetTrMnuCropTransp", "Rogner les bords transparents"}, TModifInfo::miLayerAll,
      [](const TDocumentPass& P) { Current(P)->AutoCropTransparency(); },
      [](const TDocumentPass& P) { return !OpaqueRect(P).IsEmpty(); }, "MenuCalqueTransp");
  R.Refusal = {"GetTrDlgMain3", "Détection des bords impossible !"};
  return R;
}();

const TCommandRecord AlphaOffRecord = LayerDocumentRecord(
    "MenuCalqueDelTrans", {"GetTrMnuLayerDelTransp", "Désactiver la transparence Alpha"}, TModifInfo::miLayerMask,
    [](const TDocumentPass& P) {
      TLayerItem* L = Current(P);
      // A layer may have no mask yet, so one is created first and its pointer read afterwards.
      if (!L->Mask()) L->CheckCreateMask(false);
      TBitmap* Mask = L->Mask();
      // The size is set before the fill, since FillSolid covers just the mask's current size. This
      // leaves an opaque mask over the whole bitmap.
      Mask->SetSize(L->Bitmap()->Width(), L->Bitmap()->Height());
      FillSolid(Mask, clBlack);
    },
    [](const TDocumentPass& P) { return Current(P) && Current(P)->Bitmap(); }, "MenuCalqueTransp");

const TCommandRecord MergeShadowRecord = LayerDocumentRecord(
    "MenuCalqueFusionOmbre", {"GetTrMnuMergeShadow", "Fusionner l'ombre"}, TModifInfo::miLayerAll,
    [](const TDocumentPass& P) { P.Image->MergeShadow(Current(P)); },
    [](const TDocumentPass& P) { return Current(P) && Current(P)->ShadowInfos.DrawShadow; });

const TCommandRecord MergeDownRecord = LayerDocumentRecord(
    "MenuCalqueFusionPrev", {"GetTrMnuMergePrevious", "Fusionner avec le calque inférieur"},
    TModifInfo::miMergeLayers, [](const TDocumentPass& P) { P.Image->MergeWithPrevious(false); },
    [](const TDocumentPass& P) {
      const TLayerItem* L = Current(P);
      if (!L || OnBackground(P) || LockedOrHidden(L)) return false;
      // The index less one is valid because the background was refused above. The layer below must
      // be a picture layer, but the current one may be of another type, such as text.
      const TLayerItem* Below = Layers(P)->GetItem(P.Image->LayerIndex() - 1);
      return Below && Below->LayerType == TLayerType::ltBitmap && !LockedOrHidden(Below);
    });

const TCommandRecord MergeAllRecord = MergeAll("MenuCalqueFusionAll", true);
const TCommandRecord MergeVisibleRecord = MergeAll("MenuCalqueFusionAllVisible", false);

const TCommandRecord HideAllLayersRecord =
    ShowHideAll("MenuCalqueMasquerTout", {"GetTrMnuLayerHideAll", "Masquer tous les calques"}, false);
const TCommandRecord ShowAllLayersRecord =
    ShowHideAll("MenuCalqueAfficherTout", {"GetTrMnuLayerShowAll", "Afficher tous les calques"}, true);

namespace {
// Looked up by position: the entry with code 0 is number 1 for LayerFlipTurnRecord, and code 4 is
// number 5.
const TCommandRecord FlipTurnRecords[] = {
    FlipTurn("MenuCalqueSymHoriz", {"GetTrMnuSymVert", "Symétrie verticale"}, 0),
    FlipTurn("MenuCalqueSymVert", {"GetTrMnuSymHorz", "Symétrie horizontale"}, 1),
    FlipTurn("MenuCalque90h", {"GetTrMnuRotate90cw", "Rotation 90° horaire"}, 2),
    FlipTurn("MenuCalque90a", {"GetTrMnuRotate90ccw", "Rotation 90° antihoraire"}, 3),
    FlipTurn("MenuCalque180", {"GetTrMnuRotate180", "Rotation 180°"}, 4),
};
}  // namespace

namespace {

// The selection's rectangle in the pixels of Image's current layer, cut to the layer: the
// frame's, the whole image's when it is inverted, the whole layer's when none is shown.
// Empty without a layer of pixels.
TRect SelectionInLayer(TMyImageLayered* Image, const TSelMaskTarget& Selection) {
  const TLayerItem* L = Image ? Image->CurrentLayer() : nullptr;
  const TBitmap* Layer = L ? L->Bitmap() : nullptr;
  if (!Layer || Layer->Empty()) return {};
  // The whole layer is the starting value and stays when no selection is shown, including any part
  // of the layer that lies outside the image.
  TRect R(0, 0, Layer->Width(), Layer->Height());
  if (Selection.Visible && !Selection.Invert) {
    R = Image->BmpToLayer(Selection.BmpSelRect);
  } else if (Selection.Visible) {
    // An inverted selection can reach every part of the image outside its frame, so the image's
    // rectangle is used and the shape is left to the mask. For a 400 x 300 image and a 200 x 200
    // layer at (300, 200), this gives (-300, -200) to (100, 100), cut to (0, 0) to (100, 100).
    const TBitmap* Bkg = Image->Layers()->GetItem(0)->Bitmap();
    R = Image->BmpToLayer(TRect(0, 0, Bkg->Width(), Bkg->Height()));
  }
  ClipRectToBitmap(R, Layer);
  return R;
}

}  // namespace

bool SelectionToNewLayer(TMyImageLayered* Image, const TSelMaskTarget& Selection, const QString& Caption, int Kind,
                         bool Smooth) {
  const TRect R = SelectionInLayer(Image, Selection);
  // Also covers a missing layer or bitmap, so the lines below can use both.
  if (R.IsEmpty()) return false;
  TLayerItem* L = Image->CurrentLayer();
  TBitmap* Layer = L->Bitmap();
  TBitmap Copy;
  CopyBitmapRect(Layer, &Copy, R);
  if (Copy.Empty()) return false;
  const bool Alpha = L->Mask() && !L->Mask()->Empty();
  std::unique_ptr<TBitmap> Mask;
  // A mask is made if either the selection's shape or the layer's own transparency calls for one;
  // a plain rectangle of a layer without a mask goes on with none.
  if (NeedSelectionMask(Selection, false) || Alpha) {
    Mask = SelectionMaskBitmap(Selection, R, Selection.Invert, Smooth);
    if (!Mask) {
      Mask = std::make_unique<TBitmap>(Copy.Width(), Copy.Height());
      // No shape came back, so the mask starts fully opaque and the layer's own transparency is
      // all that can show in it.
      FillSolid(Mask.get(), clBlack);
    }
    // The offsets line the layer's mask up with the copy: for a rectangle starting at (20, 10),
    // the layer's mask pixel (20, 10) falls on (0, 0).
    if (Alpha) MaskMax24(L->Mask(), Mask.get(), -R.Left, -R.Top, TRect(0, 0, Mask->Width(), Mask->Height()));
  }
  if (Kind >= 1 && Kind <= 5) {
    // Done after the masks are combined, while both still have the layer's orientation. Kind 1 to
    // 5 becomes code 0 to 4, and other values, such as 0, leave the copy as it is.
    FlipRotateBitmap(&Copy, Kind - 1);
    if (Mask) FlipRotateBitmap(Mask.get(), Kind - 1);
  }
  // Taken from the rectangle before any turn, so a 120 x 80 copy turned to 80 x 120 keeps the same
  // top left corner rather than the same centre.
  const TPoint Corner = Image->LayerToBmp(R.TopLeft());
  // Without a mask a keyed picture's key colour becomes the new layer's transparency.
  const int Index = Mask ? Image->InsertLayer(&Copy, Mask.get(), Corner, 100, Caption)
                         : Image->InsertBitmapAsLayer(&Copy, Corner, 100, Caption);
  // A negative index means that no layer was inserted.
  return Index >= 0;
}

const TCommandRecord DuplicateSelectionRecord = [] {
  TCommandRecord R = LayerDocumentRecord(
      "PopSelDupliquer", {"GetTrMnuDuplicate", "Dupliquer"}, TModifInfo::miCreateLayer,
      [](const TDocumentPass& P) {
        SelectionToNewLayer(P.Image, P.Selection(true), NextLayerName(P.Image), 0, P.Flag("Smooth"));
      },
      [](const TDocumentPass& P) {
        const TSelMaskTarget T = P.Selection();
        // A shown selection is required here, although SelectionToNewLayer would take the whole
        // layer without one.
        return T.Visible && !SelectionInLayer(P.Image, T).IsEmpty();
      },
      nullptr);
  // The name must match the one the action reads with P.Flag.
  R.Params = {FlagParam("Smooth", true)};
  R.Title = TCommandTitle::ctCaption;
  return R;
}();

const TCommandRecord* LayerFlipTurnRecord(int Code) {
  // Numbers outside 1 to 5 give nullptr before the table is touched.
  return Code >= 1 && Code <= 5 ? &FlipTurnRecords[Code - 1] : nullptr;
}

const std::vector<const TCommandRecord*>& LayerStackCommands() {
  static const std::vector<const TCommandRecord*> List = [] {
    std::vector<const TCommandRecord*> L = {&DuplicateLayerRecord, &DeleteLayerRecord,   &TextToPixelsRecord, &TransparentBackgroundRecord,
                                            &CropTransparentRecord, &AlphaOffRecord,   &MergeShadowRecord,
                                            &MergeDownRecord,     &MergeAllRecord,     &MergeVisibleRecord,
                                            &HideAllLayersRecord, &ShowAllLayersRecord, &DuplicateSelectionRecord};
    // The transformations are added from their table, whereas the single records are listed by
    // hand above, so a new one must be named there to reach the registry.
    for (const TCommandRecord& R : FlipTurnRecords) L.push_back(&R);
    return L;
  }();
  return List;
}
