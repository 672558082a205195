/*
 * Runs an open document's editing history: before a change, a step recording what the change will
 * touch is put on the undo list, along with copies of the layer's pixels as they were. PrepareUndo
 * must therefore be called before the pixels change. A static table tells it, for each kind of
 * change, which layer, step class and snapshots to use. Cancel, undo and redo then work from the
 * list's current step, or from the snapshots alone when undo is off. Whether the document counts
 * as modified follows from the id of that current step, compared with the one noted at the last
 * save.
 */
#include "document/Document.h"

#include <algorithm>

#include "document/LayerStack.h"
#include "pixel/RectUtils.h"

// The header declares this type without its values and starts FKept as zero, so None has to stay
// the first one: a new document then holds no snapshot.
enum class TUndoSnapshots : uint8_t { None, Bitmap, Mask, Both };

namespace {

using TSnapshots = TUndoSnapshots;

// What each kind of change asks of PrepareUndo: the layer its step is for, the class of
// the step, what the step stores, the region of a region step and the snapshots.
enum class TStepLayer : uint8_t { Current, Background, Faded };
// Picks the undo item PrepareUndo builds. WholeLayer and Region both lead to TUndoLayerItem,
// without and with a rectangle; a Region step becomes a TUndoExpandLayer instead when the layer
// has to grow.
enum class TStepClass : uint8_t {
  LayerInfos, AllLayers, WholeLayer, Region, LayerIndex, TextData, CreateLayer, DeleteLayer, InsertBackground,
  MergeLayers, MergeAll, ShowHideAll
};
// Read for steps of class Region alone. Empty and a fade with no layer step to follow both end in
// an empty rectangle.
enum class TStepRegion : uint8_t { None, Empty, Selection, Faded };

struct TUndoKindRule {
  TStepLayer Layer;
  TStepClass Class;
  TUndoType Type;
  TStepRegion Region;
  TSnapshots Snapshots;
  // A shown selection frame is hidden first.
  bool HidesSelection;
};

// Indexed by the numeric value of TModifInfo, so the rows must stand in the order of that enum;
// the names in the comments are not checked by the compiler. A row left out would shift those
// after it and leave the last one zero-filled, without an error.
constexpr TUndoKindRule UndoKindRules[ModifInfoCount] = {
    /* TModifInfo::miBkgNone      */ {TStepLayer::Background, TStepClass::LayerInfos, TUndoType::utBitmap, TStepRegion::None, TSnapshots::None, false},
    /* TModifInfo::miBkgAll       */ {TStepLayer::Background, TStepClass::AllLayers, TUndoType::utBitmap, TStepRegion::None, TSnapshots::Bitmap, true},
    /* TModifInfo::miLayerAll     */ {TStepLayer::Current, TStepClass::WholeLayer, TUndoType::utAll, TStepRegion::None, TSnapshots::None, true},
    /* TModifInfo::miLayerMask    */ {TStepLayer::Current, TStepClass::WholeLayer, TUndoType::utMask, TStepRegion::None, TSnapshots::Mask, true},
    /* TModifInfo::miDrawBmp      */ {TStepLayer::Current, TStepClass::Region, TUndoType::utBitmap, TStepRegion::Empty, TSnapshots::Bitmap, false},
    /* TModifInfo::miDrawMask     */ {TStepLayer::Current, TStepClass::Region, TUndoType::utMask, TStepRegion::Empty, TSnapshots::Mask, false},
    /* TModifInfo::miDrawBM       */ {TStepLayer::Current, TStepClass::Region, TUndoType::utAll, TStepRegion::Empty, TSnapshots::Both, false},
    /* TModifInfo::miFiltre       */ {TStepLayer::Current, TStepClass::Region, TUndoType::utBitmap, TStepRegion::Selection, TSnapshots::Bitmap, false},
    /* TModifInfo::miFiltreMask   */ {TStepLayer::Current, TStepClass::Region, TUndoType::utMask, TStepRegion::Selection, TSnapshots::Mask, false},
    /* TModifInfo::miFiltreBM     */ {TStepLayer::Current, TStepClass::Region, TUndoType::utAll, TStepRegion::Selection, TSnapshots::Both, false},
    /* TModifInfo::miFiltreBM_D   */ {TStepLayer::Current, TStepClass::Region, TUndoType::utAll, TStepRegion::Selection, TSnapshots::Both, false},
    /* TModifInfo::miLayerPos     */ {TStepLayer::Current, TStepClass::LayerInfos, TUndoType::utBitmap, TStepRegion::None, TSnapshots::None, false},
    /* TModifInfo::miLayerIndex   */ {TStepLayer::Current, TStepClass::LayerIndex, TUndoType::utBitmap, TStepRegion::None, TSnapshots::None, false},
    /* TModifInfo::miLayerOptions */ {TStepLayer::Current, TStepClass::LayerInfos, TUndoType::utBitmap, TStepRegion::None, TSnapshots::None, false},
    /* TModifInfo::miConvertText  */ {TStepLayer::Current, TStepClass::LayerInfos, TUndoType::utBitmap, TStepRegion::None, TSnapshots::None, false},
    /* TModifInfo::miRenameLayer  */ {TStepLayer::Current, TStepClass::LayerInfos, TUndoType::utBitmap, TStepRegion::None, TSnapshots::None, false},
    /* TModifInfo::miTextData     */ {TStepLayer::Current, TStepClass::TextData, TUndoType::utBitmap, TStepRegion::None, TSnapshots::None, false},
    /* TModifInfo::miCreateLayer  */ {TStepLayer::Current, TStepClass::CreateLayer, TUndoType::utBitmap, TStepRegion::None, TSnapshots::None, false},
    /* TModifInfo::miDeleteLayer  */ {TStepLayer::Current, TStepClass::DeleteLayer, TUndoType::utBitmap, TStepRegion::None, TSnapshots::None, false},
    /* TModifInfo::miInsertBkg    */ {TStepLayer::Background, TStepClass::InsertBackground, TUndoType::utBitmap, TStepRegion::None, TSnapshots::None, false},
    /* TModifInfo::miMergeLayers  */ {TStepLayer::Current, TStepClass::MergeLayers, TUndoType::utBitmap, TStepRegion::None, TSnapshots::None, false},
    /* TModifInfo::miMergeAll     */ {TStepLayer::Background, TStepClass::MergeAll, TUndoType::utBitmap, TStepRegion::None, TSnapshots::None, false},
    /* TModifInfo::miShowHideAll  */ {TStepLayer::Background, TStepClass::ShowHideAll, TUndoType::utBitmap, TStepRegion::None, TSnapshots::None, false},
    /* TModifInfo::miAttenuer     */ {TStepLayer::Faded, TStepClass::Region, TUndoType::utBitmap, TStepRegion::Faded, TSnapshots::None, false},
};

}  // namespace

// FImage is set from FOwnedImage, which works because the class declares FOwnedImage first and
// members are initialised in that order.
TDocument::TDocument(int UndoCapacity, TImageSourceType Source)
    : SourceType(Source),
      FOwnedImage(std::make_unique<TMyImageLayered>()),
      FImage(FOwnedImage.get()),
      FUndoList(UndoCapacity),
      FShapeManager(std::make_unique<TShapeManager>()),
      FBmpUndo(std::make_unique<TBitmap>()),
      FMaskUndo(std::make_unique<TBitmap>()) {
  FUndoList.SetPackOlderSteps(true);
  // An empty undo list gives step id 0, so -1 makes Modified true from the start. A document read
  // from a file keeps the default 0 and starts unmodified.
  if (Source != TImageSourceType::srcFile) IdActionSave = -1;
}

// The list gets room for one step even with a capacity of 0, but then FUndoOff makes PrepareUndo
// return before it adds any. FOwnedImage stays null, so the lent image is not destroyed with the
// document.
TDocument::TDocument(TMyImageLayered& Image, int UndoCapacity)
    : FImage(&Image),
      FUndoList(std::max(UndoCapacity, 1)),
      FShapeManager(std::make_unique<TShapeManager>()),
      FBmpUndo(std::make_unique<TBitmap>()),
      FMaskUndo(std::make_unique<TBitmap>()),
      FUndoOff(UndoCapacity == 0) {
  FUndoList.SetPackOlderSteps(true);
  IdActionSave = -1;
}

TDocument::~TDocument() {
  // Listeners are told while the image and the undo list still exist, so they can read the
  // document from the callback.
  Close();
  // The steps point into the image: they go first.
  FUndoList.Clear();
}

// Without Copy the source gives up its layers or its bitmap and must not be used as a picture
// afterwards. A source with neither layers nor pixels leaves the layers here as they are, yet its
// document values are still taken. A null source changes nothing.
void TDocument::TakeImage(TMyImageLayered* Source, bool Copy) {
  if (!Source) return;
  if (Source->Layers()->Count() == 0) {
    // A picture just read is held once: its pixels become the background.
    TBitmap* Picture = Source->Bitmap();
    if (Picture && !Picture->Empty()) {
      if (Copy)
        FImage->AddBitmapAsBackground(Picture, QStringLiteral("#0"));
      else
        FImage->TakeBitmapAsBackground(Picture, QStringLiteral("#0"));
    }
  } else if (Copy) {
    FImage->Assign(Source);
  } else {
    FImage->GetImageLayers(Source);
  }
  FImage->AssignDocumentValues(*Source);
}

void TDocument::SetFileName(const QString& Value) {
  if (Value == FFileName) return;
  FFileName = Value;
  Announce(TDocumentStateChange::Renamed);
}

// --- Saved state.

int TDocument::CurrentStepId() const {
  const TUndoItem* Step = FUndoList.CurrentUndo();
  return Step ? Step->Id() : 0;
}

// Example: saved while step 7 is current, IdActionSave is 7. Undoing that step makes another id
// current, or 0, and the document is modified; redoing it brings 7 back and the document counts as
// saved again. The flags and the list's recycled mark cover changes that this comparison of ids
// cannot show, and hold until ResetModified.
bool TDocument::Modified() const {
  if (FlagUndoPurge || FlagUndoAttenuer || FUndoList.Recycled()) return true;
  return IdActionSave != CurrentStepId() || FlagUndoModified;
}

void TDocument::ResetModified() {
  IdActionSave = CurrentStepId();
  FUndoList.SetRecycled(false);
  FlagUndoPurge = false;
  FlagUndoAttenuer = false;
  FlagUndoModified = false;
}

void TDocument::MarkSaved(const QString& SavedName) {
  // Comes before the announcements, so a listener that asks Modified while it is told of the new
  // name already gets the saved state.
  ResetModified();
  SetFileName(SavedName);
  SourceType = TImageSourceType::srcFile;
  Announce(TDocumentStateChange::Saved);
}

// --- What commands work on.

TBitmap* TDocument::Bitmap() const {
  const TLayerItem* L = CurrentLayer();
  return L ? L->Bitmap() : nullptr;
}

TBitmap* TDocument::Mask() const {
  const TLayerItem* L = CurrentLayer();
  return L ? L->Mask() : nullptr;
}

bool TDocument::HasAlpha() const {
  const TBitmap* M = Mask();
  return M && !M->Empty();
}

TBitmap* TDocument::BackgroundOf(const TMyImageLayered* Image) {
  const TLayerItem* B = Image ? Image->Layers()->GetItem(0) : nullptr;
  return B ? B->Bitmap() : nullptr;
}

bool TDocument::TrueColorOf(const TMyImageLayered* Image) {
  return Image && (Image->ColorCount <= 0 || Image->ColorCount > 256);
}

bool TDocument::RGBAOf(const TMyImageLayered* Image, bool CheckBkgVisible) {
  const TLayerItem* B = Image ? Image->Layers()->GetItem(0) : nullptr;
  if (!B) return false;
  if (B->Mask() && !B->Mask()->Empty()) return true;
  return CheckBkgVisible && (!B->Visible || B->Opacity < 100);
}

// --- The selection.

TSelMaskTarget TDocument::SelectionTarget(bool WithSnapshots) {
  TSelMaskTarget T;
  // Without a current layer the target stays default-made, with none of the pointers below set.
  if (!FImage->CurrentLayer()) return T;
  T.Image = FImage;
  T.Bitmap = Bitmap();
  T.Mask = Mask();
  T.Undo = &FUndoList;
  // BmpUndo and MaskUndo first put a pending filter snapshot together, which copies a whole layer
  // bitmap; a caller that does not need the pixels avoids this by passing false.
  if (WithSnapshots) {
    T.BmpUndo = BmpUndo();
    T.MaskUndo = MaskUndo();
  }
  T.TrueColor = TrueColor();
  T.Visible = Selection.Visible;
  T.Invert = Selection.Inverted;
  T.Shape = Selection.Shape;
  T.BmpSelRect = Selection.Rect;
  T.Shapes = FShapeManager.get();
  return T;
}

bool TDocument::PlainSelection() const {
  return TrueColor() && (!Selection.Visible || (!Selection.Inverted && Selection.Shape == TMyShape::ssRect));
}

// The selection is kept in image pixels, hence the conversion to layer coordinates. Nothing is
// clipped to the layer here, so a caller has to expect a rectangle that reaches beyond the bitmap.
TRect TDocument::WorkRect() const {
  const TBitmap* Bmp = Bitmap();
  if (!Bmp) return TRect();
  if (Selection.Visible && !Selection.Inverted) return FImage->BmpToLayer(Selection.Rect);
  if (Selection.Visible) {
    const TBitmap* B = Background();
    return FImage->BmpToLayer(TRect(0, 0, B ? B->Width() : 0, B ? B->Height() : 0));
  }
  return TRect(0, 0, Bmp->Width(), Bmp->Height());
}

// --- Undo steps.

bool TDocument::KindHidesSelection(TModifInfo Info) {
  const int I = static_cast<int>(Info);
  // A kind beyond the table hides nothing; PrepareUndo refuses such a kind as well.
  return I < ModifInfoCount && UndoKindRules[I].HidesSelection;
}

// Settles the kind first, then the layer, builds the step, adds it to the list and last keeps the
// snapshots. An early return can still leave a trace: the selection may already be hidden, and the
// background may already be the current layer.
void TDocument::PrepareUndo(TModifInfo Info, const QString& Titre, const TUndoContext& Context) {
  TMyImageLayered* Img = FImage;
  if (!Img->CurrentLayer() || static_cast<int>(Info) >= ModifInfoCount) return;
  if (UndoKindRules[static_cast<int>(Info)].HidesSelection) Selection.Visible = false;

  const bool OnAlpha = Context.PaintOnAlpha && HasAlpha();
  // Kinds that cover bitmap and mask fall back to the bitmap alone when the mask takes no part.
  // miDrawBM and miFiltreBM_D need both the option and a non-empty mask, miFiltreBM just the mask.
  // The rule is looked up after this, so step type and snapshots match the kind that is left.
  if (Info == TModifInfo::miDrawBM && !OnAlpha) Info = TModifInfo::miDrawBmp;
  if (Info == TModifInfo::miFiltreBM_D && !OnAlpha) Info = TModifInfo::miFiltre;
  if (Info == TModifInfo::miFiltreBM && !HasAlpha()) Info = TModifInfo::miFiltre;
  const TUndoKindRule& Rule = UndoKindRules[static_cast<int>(Info)];

  QString Title = Titre;
  if (Context.AddShortcut && Title.endsWith(u']')) {
    // "Blur [Ctrl+B]" becomes "Blur". The cut is at the first opening bracket, so "A [x] [y]"
    // becomes "A"; a title that ends in a bracket but has no opening one stays whole.
    const qsizetype Bracket = Title.indexOf(u'[');
    if (Bracket >= 0) Title = Title.left(Bracket).trimmed();
  }

  TUndoItem* Current = FUndoList.CurrentUndo();
  // Null when there is no current step or it is not a layer step; a fade then works on the current
  // layer with an empty region. It has to be read before the new step is added to the list.
  auto* FadedStep = dynamic_cast<TUndoLayerItem*>(Current);
  int Index = Img->LayerIndex();
  switch (Rule.Layer) {
    case TStepLayer::Faded:
      if (FadedStep) Index = FadedStep->LayerIndex();
      break;
    case TStepLayer::Background:
      // This changes the image's current layer for good, not just for the step: the background
      // stays current after the call, with undo off too.
      Img->SetLayerIndex(0);
      Index = 0;
      break;
    case TStepLayer::Current:
      break;
  }
  TLayerItem* Layer = Img->Layers()->GetItem(Index);
  if (!Layer) return;
  if (UndoOff()) {
    // KeepSnapshots leaves the bitmaps alone for None, so older pixels must be dropped here. A
    // filter's snapshot is copied at once in this mode, as there is no step to rebuild it from
    // later.
    ClearSnapshots();
    if (!FNoCopy) KeepSnapshots(Layer, Index, Rule.Snapshots);
    return;
  }
  // A fade stores the same planes as the step it fades, so fading a change of the mask keeps the
  // mask and not the bitmap.
  const TUndoType Type = Info == TModifInfo::miAttenuer && FadedStep ? FadedStep->UndoType() : Rule.Type;

  TUndoLayerItem* Step = nullptr;
  switch (Rule.Class) {
    case TStepClass::LayerInfos:
      Step = new TUndoLayerInfos(Layer);
      break;
    case TStepClass::AllLayers:
      Step = new TUndoAllLayers(Layer);
      break;
    case TStepClass::WholeLayer:
      Step = new TUndoLayerItem(Layer, Type);
      break;
    case TStepClass::LayerIndex:
      Step = new TUndoLayerIndex(Layer);
      break;
    case TStepClass::TextData:
      Step = new TUndoTextData(Layer);
      break;
    case TStepClass::CreateLayer:
      Step = new TUndoCreateLayer(Layer);
      break;
    case TStepClass::DeleteLayer:
      Step = new TUndoDeleteLayer(Layer);
      break;
    case TStepClass::InsertBackground:
      Step = new TUndoInsertBakground(Layer);
      break;
    case TStepClass::MergeLayers: {
      // The return comes before anything is allocated, so a merge with no layer below adds no
      // step. Index 1 means that the lower layer is the background, which the step is told.
      TLayerItem* Below = Img->Layers()->GetItem(Index - 1);
      if (!Below) return;
      Step = new TUndoMergeLayers(Layer, Below, Index == 1);
      break;
    }
    case TStepClass::MergeAll:
      Step = new TUndoMergeAll(Layer);
      break;
    case TStepClass::ShowHideAll:
      Step = new TUndoShowHideAll(Layer);
      break;
    case TStepClass::Region: {
      // Painting starts empty, a fade takes the faded step's region, a filter the
      // selection rectangle.
      TRect Rgn;
      if (Rule.Region == TStepRegion::Faded)
        Rgn = FadedStep ? FadedStep->Region() : TRect();
      else if (Rule.Region == TStepRegion::Selection)
        Rgn = WorkRect();
      bool Grow = false;
      TRect Area;
      // The background is left out because it spans the whole image already. By now the two kinds
      // named here have survived the fallback above, so they mean work on a layer with a mask.
      if (Context.AutoExpandLayer &&
          (Info == TModifInfo::miDrawBM || (Info == TModifInfo::miFiltreBM_D && Selection.Visible)) && Index > 0) {
        const TBitmap* Bkg = Background();
        const TRect Whole(0, 0, Bkg ? Bkg->Width() : 0, Bkg ? Bkg->Height() : 0);
        Area = Whole;
        if (Info == TModifInfo::miDrawBM && Selection.Visible && !Selection.Inverted)
          IntersectRect(Area, Selection.Rect, Whole);
        const TRect Bounds = Layer->BoundsRect();
        // Example: background 800 x 600, layer bounds 100,100 to 300,300. Painting without a
        // selection makes Area 0,0 to 800,600, and 0 < 100 asks for growth. With a plain selection
        // of 150,150 to 200,200, Area lies inside the bounds and the layer keeps its size.
        Grow = !Area.IsEmpty() && (Area.Left < Bounds.Left || Area.Top < Bounds.Top || Area.Right > Bounds.Right ||
                                   Area.Bottom > Bounds.Bottom);
      }
      if (Grow)
        Step = new TUndoExpandLayer(Layer, Rgn, Area, Img);
      else
        Step = new TUndoLayerItem(Layer, Rgn, Type);
      break;
    }
  }

  Step->SetCaption(Title);
  Step->SetImage(Img);
  // A merge is filed under the lower layer: merging layer 3 gives layer index 2 and upper index 3.
  // The cast holds because the table gives the MergeLayers class to this kind alone.
  if (Info == TModifInfo::miMergeLayers) {
    Step->SetLayerIndex(Index - 1);
    static_cast<TUndoMergeLayers*>(Step)->SetSupIndex(Index);
  } else {
    Step->SetLayerIndex(Index);
  }
  if (RedoTailHeld())
    FUndoList.AddHeld(Step);
  else
    FUndoList.Add(Step);

  // Snapshots of the layer as it was (a mask kind keeps its mask in BmpUndo).
  ClearSnapshots();
  // FKept stays None after the clearing above, so BitmapBefore and MaskBefore return nullptr for
  // such a step.
  if (FNoCopy) {
    // The caller keeps the pixels it changes.
  } else if (Info == TModifInfo::miFiltre) {
    // A filter changes its region only, which the step has just stored: the snapshot is
    // put together when a filter asks for it.
    FPendingStepId = Step->Id();
    // Already says Bitmap while FBmpUndo is still empty. With undo on, the pixels must therefore
    // be read through BmpUndo, which fills it first, and not from the member.
    FKept = TSnapshots::Bitmap;
    FKeptLayer = Index;
  } else {
    KeepSnapshots(Layer, Index, Rule.Snapshots);
  }

  // The image's values as they are before the change; Undo and Redo exchange them with the image's
  // later on.
  Step->SetColorCount(ColorCount());
  Step->SetModifKind(static_cast<int>(Info));
  Step->SetResolutionX(Img->ResolutionX);
}

void TDocument::PrepareUndoNoCopy(TModifInfo Info, const QString& Title, const TUndoContext& Context) {
  FNoCopy = true;
  // Clears the flag on leaving the function, by an exception too. Left set, it would make later
  // calls of PrepareUndo keep no snapshots.
  struct TReset {
    bool& Flag;
    ~TReset() { Flag = false; }
  } Reset{FNoCopy};
  PrepareUndo(Info, Title, Context);
}

void TDocument::KeepSnapshots(const TLayerItem* Layer, int Index, TUndoSnapshots Kept) {
  switch (Kept) {
    case TSnapshots::Bitmap:
      FBmpUndo->Assign(Layer->Bitmap());
      break;
    case TSnapshots::Mask:
      FBmpUndo->Assign(Layer->Mask());
      break;
    case TSnapshots::Both:
      FBmpUndo->Assign(Layer->Bitmap());
      FMaskUndo->Assign(Layer->Mask());
      break;
    case TSnapshots::None:
      break;
  }
  // RestoreStep relies on this pair with undo off: what the bitmaps hold, and the index of the
  // layer they go back to.
  FKept = Kept;
  FKeptLayer = Index;
}

TBitmap* TDocument::BitmapBefore() {
  return FKept == TSnapshots::Bitmap || FKept == TSnapshots::Both ? BmpUndo() : nullptr;
}

TBitmap* TDocument::MaskBefore() {
  if (FKept == TSnapshots::Mask) return BmpUndo();
  return FKept == TSnapshots::Both ? MaskUndo() : nullptr;
}

TBitmap* TDocument::BmpUndo() {
  TakePendingSnapshot();
  return FBmpUndo.get();
}

TBitmap* TDocument::MaskUndo() {
  TakePendingSnapshot();
  return FMaskUndo.get();
}

void TDocument::TakePendingSnapshot() {
  const int StepId = FPendingStepId;
  // Cleared before the checks, so a request that can no longer be met is dropped and not tried
  // again on a later step.
  FPendingStepId = 0;
  if (StepId == 0) return;
  auto* Step = dynamic_cast<TUndoLayerItem*>(FUndoList.CurrentUndo());
  if (!Step || Step->Id() != StepId) return;
  const TLayerItem* Layer = FImage->Layers()->GetItem(Step->LayerIndex());
  if (!Layer || !Layer->Bitmap()) return;
  // A filter changes pixels inside its region alone, so the live layer is still right everywhere
  // else. With a region of 10,10 to 30,30, the whole layer is copied and that square is then
  // overwritten with the pixels the step stored, which gives the layer as it was before the
  // filter.
  FBmpUndo->Assign(Layer->Bitmap());
  if (!Step->BmpData().Empty()) Step->BmpData().AssignTo(FBmpUndo.get(), Step->Region());
}

void TDocument::ClearSnapshots() {
  FPendingStepId = 0;
  FKept = TSnapshots::None;
  FBmpUndo->Clear();
  FMaskUndo->Clear();
}

void TDocument::RestoreStep() {
  if (UndoOff()) {
    // No step: the layer comes back from the snapshots.
    TLayerItem* Layer = FImage->Layers()->GetItem(FKeptLayer);
    if (!Layer) return;
    // The members are read directly, since a snapshot is not left pending while undo is off. For a
    // kind that keeps the mask alone, FBmpUndo holds mask pixels, so it goes back into the mask.
    if (FKept == TSnapshots::Bitmap || FKept == TSnapshots::Both) Layer->Bitmap()->Assign(FBmpUndo.get());
    if (FKept == TSnapshots::Mask) Layer->Mask()->Assign(FBmpUndo.get());
    if (FKept == TSnapshots::Both) Layer->Mask()->Assign(FMaskUndo.get());
    return;
  }
  // Steps that are not a TUndoBmpItem put nothing back here.
  if (auto* Step = dynamic_cast<TUndoBmpItem*>(FUndoList.CurrentUndo())) Step->Restore();
}

void TDocument::ReleaseRedoTail() {
  // A release without a hold is ignored. With two holds, the first release only lowers the count
  // to 1; the second reaches 0 and settles the list.
  if (FRedoHolds <= 0) return;
  if (--FRedoHolds == 0) FUndoList.KeepHeld();
}

bool TDocument::CancelStep(bool Restore) {
  if (UndoOff()) {
    if (Restore) RestoreStep();
    ClearSnapshots();
    return Restore;
  }
  TUndoItem* Step = FUndoList.CurrentUndo();
  auto* Expand = dynamic_cast<TUndoExpandLayer*>(Step);
  // The order matters: the pixels go back while the layer still has its grown size, then the size
  // is restored, and the step is deleted last because both actions read from it.
  const bool Changed = Restore || Expand;
  if (Restore) RestoreStep();
  if (Expand) Expand->RestoreSize();
  if (FUndoList.Count() > 0) FUndoList.DeleteLast();
  ClearSnapshots();
  return Changed;
}

// --- Listeners.

void TDocument::AddStateListener(IDocumentStateListener* Listener) {
  // A listener registered twice is kept once, so it is told once and a single removal is enough.
  if (Listener && std::find(FStateListeners.begin(), FStateListeners.end(), Listener) == FStateListeners.end())
    FStateListeners.push_back(Listener);
}

void TDocument::RemoveStateListener(IDocumentStateListener* Listener) {
  FStateListeners.erase(std::remove(FStateListeners.begin(), FStateListeners.end(), Listener), FStateListeners.end());
}

void TDocument::Close() {
  if (FClosed) return;
  // Set before the announcement, so a listener that calls Close from its callback does not start a
  // second round.
  FClosed = true;
  Announce(TDocumentStateChange::Closed);
}

void TDocument::Announce(TDocumentStateChange Change) {
  // A listener may unregister while it is told.
  const std::vector<IDocumentStateListener*> Listeners = FStateListeners;
  // Goes through the copy but checks the live list: if A removes B while it is told, B is skipped,
  // which matters when B has just been destroyed. A listener added meanwhile first hears of the
  // next change.
  for (IDocumentStateListener* L : Listeners)
    if (std::find(FStateListeners.begin(), FStateListeners.end(), L) != FStateListeners.end())
      L->DocumentStateChanged(this, Change);
}

namespace {

// Exchanges the image's colour count and resolution with those Step keeps.
void SwapDocumentValues(TMyImageLayered* Img, TUndoItem* Step) {
  // An exchange lets the same code serve both directions. If the step keeps 16 colours and the
  // image has 256, undo leaves 16 in the image and 256 in the step, and redo swaps them back.
  const int Colors = Step->ColorCount();
  Step->SetColorCount(Img->ColorCount);
  Img->SetColorCount(Colors);
  const double Resolution = Step->ResolutionX();
  Step->SetResolutionX(Img->ResolutionX);
  Img->ResolutionX = Resolution;
}

// The layers above the background follow an undone (Sign -1) or redone (Sign 1) change
// of the whole image.
void MoveAllLayers(TMyImageLayered* Img, const TUndoItem* Step, int Sign) {
  const TPoint Offset = Step->LayerOffset();
  const int Kind = Step->Transformation();
  // A step that moved or turned nothing returns here, so no layer reset is announced for it. An
  // offset of 10,-5 is applied as -10,5 on undo and as 10,-5 on redo.
  if (Offset.X == 0 && Offset.Y == 0 && Kind == 0) return;
  OffsetAllLayers(Img, Offset.X * Sign, Offset.Y * Sign);
  FlipTurnAllLayers(Img, Kind * Sign);
  Img->NotifyLayersReset();
}

}  // namespace

TUndoItem* TDocument::Undo() {
  // A snapshot still to be made needs the step as it is now.
  TakePendingSnapshot();
  if (!FUndoList.CurrentUndo()) return nullptr;
  // Done while the step is still the current one. Once the list has gone back, the same step is
  // found as NextUndo, which is where it is fetched to move the layers.
  SwapDocumentValues(FImage, FUndoList.CurrentUndo());
  FUndoList.Undo();
  TUndoItem* Step = FUndoList.NextUndo();
  if (Step) MoveAllLayers(FImage, Step, -1);
  return Step;
}

TUndoItem* TDocument::Redo() {
  // Redo makes another step current, after which the id check would discard the pending snapshot.
  TakePendingSnapshot();
  if (!FUndoList.NextUndo()) return nullptr;
  FUndoList.Redo();
  TUndoItem* Step = FUndoList.CurrentUndo();
  if (!Step) return nullptr;
  // The mirror of Undo: the values are exchanged after the list has moved, when the redone step is
  // the current one again.
  SwapDocumentValues(FImage, Step);
  MoveAllLayers(FImage, Step, 1);
  return Step;
}
