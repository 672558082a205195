/*
 * Keeps a layered picture in memory, composes it into a 24-bit bitmap, merges layers and reads and
 * writes the layered file. The image owns the layer list; entry 0 is the background, whose bitmap
 * gives the picture its size through a change hook set by BindBackground. List edits go back to
 * the image as events, sent to listeners at once or folded together between BeginUpdate and
 * EndUpdate. Composing first prepares the layers in list order on one thread, then paints bands of
 * rows, possibly on several. Saving compresses pixel records on workers while the stream is
 * written; loading reads the records in order and inflates them afterwards.
 */
#include "document/MyGraphic.h"
#include "platform/ProgramState.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <utility>

#include "document/LayerUtils.h"
#include "document/LayerPaint.h"
#include "document/LayerStream.h"
#include "document/TxtData.h"
#include "pixel/FilterEvent.h"
#include "pixel/ImgUtils24.h"
#include "pixel/BlendData24.h"
#include "pixel/BmpData24.h"
#include "pixel/Parallel.h"
#include "platform/BmpCodec.h"
#include "platform/FileIO.h"
#include <QFile>
#include <QDir>
#include <QFileInfo>
#include <cstdio>
#include <cstring>
#include <unistd.h>

// Asked first by NeedLayerData, so a hook can attach a payload other than text with SetData.
std::function<void(TLayerItem* Item)> OnNeedLayerData;
// S arrives holding the stored caption; the hook may replace it for display without changing the
// layer.
std::function<void(TLayerItem* Item, QString& S)> OnGetLayerCaption;
QString LayeredFileErrorText = QStringLiteral("Fichier de données invalide !");

// An empty std::function tests false, so after this NeedLayerData goes straight to its text
// fallback and DisplayCaption returns the stored caption.
void ResetLayerHooks() {
  OnNeedLayerData = nullptr;
  OnGetLayerCaption = nullptr;
}

// Gives Item a payload if it has none. The text fallback applies when the hook supplied nothing
// and Like is null (type unknown, as when loading) or is itself text. With a Like of another type
// Item may stay without data, so callers test Data() afterwards.
void NeedLayerData(TLayerItem* Item, const TLayerData* Like) {
  if (!Item) return;
  if (OnNeedLayerData) OnNeedLayerData(Item);
  // Text is the payload of every data layer the document itself knows.
  if (!Item->Data() && (!Like || dynamic_cast<const TTextData*>(Like))) Item->SetData(new TTextData());
}

// ---------------------------------------------------------------------------
// TLayerItem

TLayerItem::TLayerItem()
    : FBitmap(std::make_unique<TBitmap>()), FMask(std::make_unique<TBitmap>()), FMaskNot(std::make_unique<TBitmap>()) {}

TLayerItem::~TLayerItem() = default;

// Copies the plain values alone: bitmaps, payload and a pending transformation stay as they are. A
// null source or the layer itself changes nothing.
void TLayerItem::AssignProperties(const TLayerItem* NewLayerItem) {
  if (!NewLayerItem || NewLayerItem == this) return;
  Caption = NewLayerItem->Caption;
  Visible = NewLayerItem->Visible;
  Locked = NewLayerItem->Locked;
  BlendMode = NewLayerItem->BlendMode;
  Reserved1 = NewLayerItem->Reserved1;
  Reserved2 = NewLayerItem->Reserved2;
  Tag = NewLayerItem->Tag;
  LayerType = NewLayerItem->LayerType;
  Color = NewLayerItem->Color;
  Color2 = NewLayerItem->Color2;
  Pos = NewLayerItem->Pos;
  Opacity = NewLayerItem->Opacity;
  AdjustInfos = NewLayerItem->AdjustInfos;
  ShadowInfos = NewLayerItem->ShadowInfos;
}

// Copies values, payload and the three bitmaps. A pending transformation of the source is not
// taken over, and one already set on this layer stays. AssignProperties runs first because the
// payload step below tests the new LayerType.
void TLayerItem::Assign(const TLayerItem* NewLayerItem) {
  if (!NewLayerItem || NewLayerItem == this) return;
  AssignProperties(NewLayerItem);
  if (LayerType == TLayerType::ltData) {
    // The payload object must exist before it can be filled. Passing the source's data keeps the
    // text fallback from answering for a payload of another type.
    if (NewLayerItem->Data()) NeedLayerData(this, NewLayerItem->Data());
    if (FData) FData->Assign(NewLayerItem->Data());
  }
  FBitmap->Assign(NewLayerItem->Bitmap());
  FMask->Assign(NewLayerItem->Mask());
  FMaskNot->Assign(NewLayerItem->MaskNot());
}

void TLayerItem::ClearBitmaps() {
  FBitmap->Clear();
  FMask->Clear();
  FMaskNot->Clear();
}

// Masks are white where the layer is transparent and black where it is opaque. An existing mask is
// kept, and colour and adjustment layers get none because they have no pixels of their own.
void TLayerItem::CheckCreateMask(bool Transparent) {
  if (!FMask->Empty() || (LayerType != TLayerType::ltBitmap && LayerType != TLayerType::ltData)) return;
  InitLayerBitmap(FMask.get(), FBitmap->Width(), FBitmap->Height(), Transparent ? clWhite : clBlack);
}

void TLayerItem::ClearTransform() { FTransformation.reset(); }

// Ends the pending transformation. With DoTransform its effect is put into the pixels: a pure move
// needs no resampling, a pure scale goes through Scale, anything else through
// TransformLayerBitmaps. Without it the layer merely takes the top left corner of the bounds.
void TLayerItem::ValidateTransform(bool DoTransform) {
  if (!FTransformation) return;
  TTransformation* T = FTransformation.get();
  // Read before any work, since both the normal and the failing exit need the corner and
  // ClearTransform destroys the object T points to.
  const TRect B = T->GetBounds();
  try {
    if (DoTransform && !T->TanslateOnly()) {
      if (T->ScaleOnly()) {
        Scale(B.Width(), B.Height());
      } else {
        // A rotated or skewed picture need not fill its bounding rectangle, so a mask must exist
        // before the transformation to mark what is left uncovered.
        CheckCreateMask(false);
        TransformLayerBitmaps(FBitmap.get(), FMask.get(), T);
      }
    }
  } catch (...) {
    // The transformation is dropped on failure too; the caller gets the exception and a layer with
    // nothing pending.
    Pos = B.TopLeft();
    ClearTransform();
    throw;
  }
  Pos = B.TopLeft();
  ClearTransform();
}

// Mask and bitmap get the same operation so that they stay aligned pixel for pixel. Pos does not
// change, and MaskNot is not touched, here and in the turns below.
void TLayerItem::FlipHorz() {
  FlipRotateBitmap(FMask.get(), 1);
  FlipRotateBitmap(FBitmap.get(), 1);
}

void TLayerItem::FlipVert() {
  FlipRotateBitmap(FMask.get(), 0);
  FlipRotateBitmap(FBitmap.get(), 0);
}

// The mode numbers do not follow the angle: 3 here, 4 in Rotate180 and 2 in Rotate270. A quarter
// turn swaps width and height while Pos stays, so the layer keeps its top left corner and not its
// centre.
void TLayerItem::Rotate90() {
  FlipRotateBitmap(FMask.get(), 3);
  FlipRotateBitmap(FBitmap.get(), 3);
}

void TLayerItem::Rotate180() {
  FlipRotateBitmap(FMask.get(), 4);
  FlipRotateBitmap(FBitmap.get(), 4);
}

void TLayerItem::Rotate270() {
  FlipRotateBitmap(FMask.get(), 2);
  FlipRotateBitmap(FBitmap.get(), 2);
}

namespace {

// A pending affine transformation of the layer's bitmap at its position, shaped by Shape.
template <typename F>
void TransformNow(TLayerItem& L, F&& Shape) {
  // The layer owns T from the next line on. The raw pointer serves until ValidateTransform, which
  // destroys the object.
  auto* T = new TAffineTransformation;
  L.SetTransformation(T);
  try {
    const int W = L.Bitmap()->Width(), H = L.Bitmap()->Height();
    T->SetSrcRect({0, 0, W, H});
    Shape(*T, W, H);
    // The move to the layer's position comes last: Shape works in bitmap coordinates, and an
    // earlier move would itself be rotated or skewed.
    T->TranslateF(L.Pos.X, L.Pos.Y);
    L.ValidateTransform(true);
  } catch (...) {
    // Covers a failure before ValidateTransform, which would otherwise leave a half-built
    // transformation on the layer. After a failure inside ValidateTransform the second clear does
    // nothing.
    L.ClearTransform();
    throw;
  }
}

}  // namespace

void TLayerItem::Rotate(double Degree) {
  TransformNow(*this, [Degree](TAffineTransformation& T, int W, int H) {
    // Turns about the middle of the pixel grid: with W = 5 the centre is 2.0, the third column;
    // with W = 4 it is 1.5, between the second and third.
    T.Rotate((W - 1) / 2.0, (H - 1) / 2.0, Degree);
  });
}

void TLayerItem::Skew(double FX, double FY) {
  TransformNow(*this, [FX, FY](TAffineTransformation& T, int, int) { T.Skew(FX, FY); });
}

// Sizes below 1 become 1, so 0 x 50 is scaled to 1 x 50. An unchanged size returns early and
// spares the pixels a resampling. Pos stays as it is.
void TLayerItem::Scale(int NewWidth, int NewHeight) {
  if (NewWidth <= 0) NewWidth = 1;
  if (NewHeight <= 0) NewHeight = 1;
  if (FBitmap->Width() == NewWidth && FBitmap->Height() == NewHeight) return;
  ScaleLayerBitmaps(NewWidth, NewHeight, FBitmap.get(), FMask.get());
}

// The result tells whether the top left corner moved, not whether the size changed.
bool TLayerItem::AutoCropTransparency() {
  const TPoint Old = Pos;
  AutoCropLayerBitmaps(FBitmap.get(), FMask.get(), Pos);
  return !(Pos == Old);
}

// P is in layer coordinates. Outside the bitmap counts as transparent, while a layer without a
// mask is opaque everywhere inside.
bool TLayerItem::IsTransparent(const TPoint& P) const {
  if (P.X < 0 || P.Y < 0 || P.X >= FBitmap->Width() || P.Y >= FBitmap->Height()) return true;
  if (FMask->Empty()) return false;
  return IsMaskTransparentAt(FMask.get(), P.X, P.Y);
}

// Picture coordinates, right and bottom exclusive: Pos.X = 10 and a width of 5 give 10 to 15,
// covering columns 10 to 14. A pending transformation answers with its own bounds instead.
TRect TLayerItem::BoundsRect() const {
  if (FTransformation) return FTransformation->GetBounds();
  return {Pos.X, Pos.Y, Pos.X + FBitmap->Width(), Pos.Y + FBitmap->Height()};
}

QString TLayerItem::DisplayCaption() {
  QString S = Caption;
  if (OnGetLayerCaption) OnGetLayerCaption(this, S);
  return S;
}

// ---------------------------------------------------------------------------
// TLayerList

TLayerList::TLayerList(TLayerListOwner* Image) : FImage(Image) {}

TLayerList::~TLayerList() {
  // The image may be going away with the list: free the layers without calling back.
  FImage = nullptr;
  Clear();
}

void TLayerList::Changed() {
  if (FImage) FImage->LayersChanged();
}

void TLayerList::Announce(TDocumentChange Change, int Index, int NewIndex) {
  if (FImage) FImage->Announce(TDocumentEvent{Change, Index, NewIndex});
}

// Null for an index out of range, which lets callers use GetItem(0) as the test for a background.
TLayerItem* TLayerList::GetItem(int Index) const { return ValidIndex(Index) ? FItems[size_t(Index)].get() : nullptr; }

// Takes ownership of Item even when it fails: with an invalid index Item is deleted and null
// returned. Otherwise the replaced layer passes to the caller. A null Item leaves an empty slot,
// which GetImageLayers uses to move layers out.
std::unique_ptr<TLayerItem> TLayerList::SetItem(int Index, TLayerItem* Item) {
  std::unique_ptr<TLayerItem> New(Item);
  if (!ValidIndex(Index)) return nullptr;
  std::unique_ptr<TLayerItem> Old = std::move(FItems[size_t(Index)]);
  FItems[size_t(Index)] = std::move(New);
  Announce(TDocumentChange::LayerChanged, Index);
  return Old;
}

// Takes ownership of Item and puts it on top. The current layer index is not changed here;
// AddNewLayer does that.
int TLayerList::Add(TLayerItem* Item) {
  FItems.emplace_back(Item);
  Announce(TDocumentChange::LayerInserted, Count() - 1);
  Changed();
  return Count() - 1;
}

void TLayerList::Insert(int Index, TLayerItem* Item) {
  std::unique_ptr<TLayerItem> Owned(Item);
  // Out-of-range positions are pulled in: with 3 layers, 9 becomes 3 and the layer goes on top,
  // and -2 becomes 0.
  Index = std::clamp(Index, 0, Count());
  FItems.insert(FItems.begin() + Index, std::move(Owned));
  Announce(TDocumentChange::LayerInserted, Index);
  Changed();
}

void TLayerList::Exchange(int Index1, int Index2) {
  if (!ValidIndex(Index1) || !ValidIndex(Index2)) return;
  std::swap(FItems[size_t(Index1)], FItems[size_t(Index2)]);
  // Swapping a layer with itself sends no layer event, though Changed below still runs.
  if (Index1 != Index2) {
    Announce(TDocumentChange::LayerChanged, Index1);
    Announce(TDocumentChange::LayerChanged, Index2);
  }
  Changed();
}

void TLayerList::Move(int CurIndex, int NewIndex) {
  if (!ValidIndex(CurIndex) || !ValidIndex(NewIndex)) return;
  if (CurIndex != NewIndex) {
    std::unique_ptr<TLayerItem> Item = std::move(FItems[size_t(CurIndex)]);
    FItems.erase(FItems.begin() + CurIndex);
    // NewIndex is the position after the removal. Moving 1 to 3 in A B C D first leaves A C D,
    // then gives A C D B. Both indexes were valid before, so NewIndex is at most the new end.
    FItems.insert(FItems.begin() + NewIndex, std::move(Item));
    Announce(TDocumentChange::LayerMoved, CurIndex, NewIndex);
  }
  Changed();
}

// Compares addresses, not contents; -1 means that the layer is not in this list, which MergeLayers
// relies on for its temporary shadow layer.
int TLayerList::IndexOf(const TLayerItem* Item) const {
  for (int i = 0; i < Count(); ++i)
    if (FItems[size_t(i)].get() == Item) return i;
  return -1;
}

void TLayerList::Delete(int Index) {
  if (!ValidIndex(Index)) return;
  FItems.erase(FItems.begin() + Index);
  Announce(TDocumentChange::LayerRemoved, Index);
  // Corrects just an index past the end. When the last remaining layer goes, Count() - 1 is -1,
  // which SetLayerIndex accepts because the list is already empty.
  if (FImage && FImage->LayerIndex() >= Count()) FImage->SetLayerIndex(Count() - 1);
  Changed();
}

void TLayerList::Clear() {
  const bool HadItems = !FItems.empty();
  while (!FItems.empty()) FItems.erase(FItems.begin());
  if (FImage) {
    // Must follow the erasing: SetLayerIndex refuses -1 while the list still has layers.
    FImage->SetLayerIndex(-1);
    // Also makes the image forget its bound background bitmap, which has just been destroyed with
    // its layer.
    FImage->ClearViewBitmap();
    if (HadItems) Announce(TDocumentChange::LayersReset);
  }
}

// Replaces the contents with copies of the other list's layers. The first layer becomes current,
// whatever was current in the source image.
void TLayerList::Assign(const TLayerList* NewList) {
  if (!NewList || NewList == this) return;
  Clear();
  for (int i = 0; i < NewList->Count(); ++i) {
    auto* Item = new TLayerItem;
    // In the list before it is filled, so that the list frees it if Assign throws.
    FItems.emplace_back(Item);
    Item->Assign(NewList->GetItem(i));
  }
  Announce(TDocumentChange::LayersReset);
  Changed();
  if (FImage && Count() > 0) FImage->SetLayerIndex(0);
}

// ---------------------------------------------------------------------------
// TMyImageLayered

TMyImageLayered::TMyImageLayered()
    : FLayerList(std::make_unique<TLayerList>(this)), FBitmap(std::make_unique<TBitmap>()) {}

// Listeners hear of the end while the layers still exist, and the list is freed by hand while the
// image's other members are still there.
TMyImageLayered::~TMyImageLayered() {
  FUpdateCount = 0;
  Send(TDocumentEvent{TDocumentChange::Destroyed});
  FListeners.clear();
  // The hook holds this image's address. Comparing with the list's first bitmap confirms that the
  // remembered pointer still belongs to a live layer before it is followed.
  if (FBoundBitmap && FLayerList->Count() > 0 && FLayerList->GetItem(0)->Bitmap() == FBoundBitmap)
    FBoundBitmap->OnChange = nullptr;
  FLayerList.reset();
}

// Accepts the index of an existing layer, or -1 when the list is empty; other values are ignored.
// The list must therefore be changed before the index is set.
void TMyImageLayered::SetLayerIndex(int Value) {
  const int Count = FLayerList ? FLayerList->Count() : 0;
  const bool Valid = (Value >= 0 && Value < Count) || (Value == -1 && Count == 0);
  if (!Valid) return;
  const bool Changed = FLayerIndex != Value;
  FLayerIndex = Value;
  if (Changed) Announce(TDocumentEvent{TDocumentChange::CurrentLayer, Value});
  // Repaints even when the number is unchanged, because after an insertion or removal the same
  // index can name another layer with other bounds.
  if (FDrawLayerActiveBounds) Repaint();
}

// Layers and ColorCount are not included; Assign carries those.
void TMyImageLayered::AssignDocumentValues(const TMyImageLayered& Source) {
  if (&Source == this) return;
  ResolutionX = Source.ResolutionX;
  ResolutionY = Source.ResolutionY;
  Comment = Source.Comment;
  Metadata = Source.Metadata;
}

void TMyImageLayered::SetColorCount(int Value) {
  if (ColorCount == Value) return;
  ColorCount = Value;
  Announce(TDocumentEvent{TDocumentChange::Mode});
}

// A second registration of the same listener is ignored, so it gets an event once.
void TMyImageLayered::AddListener(IDocumentListener* Listener) {
  if (Listener && std::find(FListeners.begin(), FListeners.end(), Listener) == FListeners.end())
    FListeners.push_back(Listener);
}

void TMyImageLayered::RemoveListener(IDocumentListener* Listener) {
  std::erase(FListeners, Listener);
}

void TMyImageLayered::NotifyLayerChanged(int Index) {
  if (FLayerList->GetItem(Index)) Announce(TDocumentEvent{TDocumentChange::LayerChanged, Index});
}

void TMyImageLayered::NotifyLayersReset() { Announce(TDocumentEvent{TDocumentChange::LayersReset}); }

// Calls may nest; the outermost one takes the snapshot that EndUpdate compares with.
void TMyImageLayered::BeginUpdate() {
  if (FUpdateCount++ > 0) return;
  FPendingReset = false;
  FWidthBefore = FKnownWidth;
  FHeightBefore = FKnownHeight;
  FColorCountBefore = ColorCount;
  FLayerIndexBefore = FLayerIndex;
}

// A call without a matching BeginUpdate does nothing. At the outermost end the net result counts:
// a width that went from 100 to 200 and back to 100 sends no Size event.
void TMyImageLayered::EndUpdate() {
  if (FUpdateCount <= 0 || --FUpdateCount > 0) return;
  // The flag is cleared and the counter already 0 before listeners run, so a change made by a
  // listener is sent directly and not lost. The layer reset goes out before size, mode and current
  // layer.
  if (std::exchange(FPendingReset, false)) Send(TDocumentEvent{TDocumentChange::LayersReset});
  if (FKnownWidth != FWidthBefore || FKnownHeight != FHeightBefore) Send(TDocumentEvent{TDocumentChange::Size});
  if (ColorCount != FColorCountBefore) Send(TDocumentEvent{TDocumentChange::Mode});
  if (FLayerIndex != FLayerIndexBefore) Send(TDocumentEvent{TDocumentChange::CurrentLayer, FLayerIndex});
}

void TMyImageLayered::Announce(const TDocumentEvent& Event) {
  if (FUpdateCount == 0) {
    Send(Event);
    return;
  }
  // Size, mode and current layer are compared at EndUpdate.
  switch (Event.Change) {
    case TDocumentChange::Size:
    case TDocumentChange::Mode:
    case TDocumentChange::CurrentLayer:
    case TDocumentChange::Destroyed:
      break;
    default:
      // Insertions, removals, moves and layer changes inside an update become a single
      // LayersReset, since indexes from the middle of it may no longer fit the final list.
      FPendingReset = true;
      break;
  }
}

void TMyImageLayered::Send(const TDocumentEvent& Event) {
  // A listener may unregister (or register another) while it is told.
  const std::vector<IDocumentListener*> Listeners = FListeners;
  // Walks the copy but checks against the live list, so a listener removed by an earlier one, and
  // perhaps already destroyed, is skipped. One added meanwhile waits for the next event.
  for (IDocumentListener* L : Listeners)
    if (std::find(FListeners.begin(), FListeners.end(), L) != FListeners.end()) L->DocumentChanged(Event);
}

// Item is owned from the call on: without a current layer it is deleted. Otherwise the former
// layer goes to the caller.
std::unique_ptr<TLayerItem> TMyImageLayered::SetCurrentLayer(TLayerItem* Item) {
  if (FLayerIndex == -1) {
    delete Item;
    return nullptr;
  }
  return FLayerList->SetItem(FLayerIndex, Item);
}

void TMyImageLayered::SetDrawLayerActiveBounds(bool Value) {
  if (Value == FDrawLayerActiveBounds) return;
  FDrawLayerActiveBounds = Value;
  Repaint();
}

void TMyImageLayered::SetOverlayFx(TOverlayFx Value) {
  if (Value == FOverlayFx) return;
  FOverlayFx = Value;
  Repaint();
}

// Needs a current layer, here and in the three conversions below. With the layer at (10, 20),
// picture point (12, 25) is layer point (2, 5), and LayerToBmp turns it back.
TRect TMyImageLayered::BmpToLayer(const TRect& R) const {
  TRect Result = R;
  const TPoint P = CurrentLayer()->Pos;
  OffsetRect(Result, -P.X, -P.Y);
  return Result;
}

TPoint TMyImageLayered::BmpToLayer(const TPoint& P) const {
  const TPoint Pos = CurrentLayer()->Pos;
  return {P.X - Pos.X, P.Y - Pos.Y};
}

TRect TMyImageLayered::LayerToBmp(const TRect& R) const {
  TRect Result = R;
  const TPoint P = CurrentLayer()->Pos;
  OffsetRect(Result, P.X, P.Y);
  return Result;
}

TPoint TMyImageLayered::LayerToBmp(const TPoint& P) const {
  const TPoint Pos = CurrentLayer()->Pos;
  return {P.X + Pos.X, P.Y + Pos.Y};
}

// Puts the layer on top and makes it current. It does not bind a background, so callers that fill
// an empty picture must call BindBackground afterwards.
int TMyImageLayered::AddNewLayer(TLayerItem* Item) {
  const int Index = FLayerList->Add(Item);
  SetLayerIndex(Index);
  Repaint();
  return Index;
}

// Takes the layer over and returns its index, or -1 for null.
int TMyImageLayered::InsertNewLayer(std::unique_ptr<TLayerItem> Item) {
  if (!Item) return -1;
  // Above the current layer; on top when there is none (or nothing but the background's
  // place would be left).
  const int Count = FLayerList->Count();
  const int Index = FLayerIndex >= 0 && FLayerIndex < Count ? FLayerIndex + 1 : Count;
  return InsertLayerAt(Index, Item.release());
}

int TMyImageLayered::InsertLayerAt(int Index, TLayerItem* Item) {
  std::unique_ptr<TLayerItem> Owned(Item);
  if (!Owned) return -1;
  const int Count = FLayerList->Count();
  // Place 0 belongs to the background: in a list of 3, an Index of 0 becomes 1 and 7 becomes 3. In
  // an empty list the new layer takes place 0 itself.
  Index = Count == 0 ? 0 : std::clamp(Index, 1, Count);
  FLayerList->Insert(Index, Owned.release());
  SetLayerIndex(Index);
  // The first layer of an empty picture is its background, so the composite must take its size
  // from it.
  if (Index == 0) BindBackground();
  Repaint();
  return Index;
}

namespace {
// A 24-bit copy of Source into Dest (an absent or empty source empties Dest).
void Copy24(TBitmap* Dest, const TBitmap* Source) {
  if (!Source || Source->Empty()) {
    Dest->Clear();
    return;
  }
  Dest->Assign(Source);
  Dest->SetPixelFormat(TPixelFormat::pf24bit);
}

// Requests outside a percentage are pulled in, so 150 is stored as 100.
uint8_t OpacityOf(TOpacityRange Opacity) { return static_cast<uint8_t>(std::clamp(Opacity, 0, 100)); }

// The new layers, not yet in a list.
std::unique_ptr<TLayerItem> MakeLayer(const TBitmap* Bitmap, const TBitmap* Mask, TPoint Pos, TOpacityRange Opacity,
                                      const QString& Caption) {
  auto Item = std::make_unique<TLayerItem>();
  Copy24(Item->Bitmap(), Bitmap);
  Copy24(Item->Mask(), Mask);
  Item->Pos = Pos;
  Item->Opacity = OpacityOf(Opacity);
  Item->Caption = Caption;
  return Item;
}

std::unique_ptr<TLayerItem> MakeSplitLayer(const TBitmap* Bitmap, TPoint Pos, TOpacityRange Opacity,
                                           const QString& Caption) {
  auto Item = std::make_unique<TLayerItem>();
  // Unlike MakeLayer, which is given the mask separately, this derives both pixels and mask from
  // the one bitmap.
  SplitLayerBitmap(Bitmap, Item->Bitmap(), Item->Mask());
  Item->Pos = Pos;
  Item->Opacity = OpacityOf(Opacity);
  Item->Caption = Caption;
  return Item;
}

std::unique_ptr<TLayerItem> MakeColorLayer(TColor Color, TOpacityRange Opacity, bool Invert, const QString& Caption) {
  auto Item = std::make_unique<TLayerItem>();
  Item->LayerType = TLayerType::ltColor;
  Item->Color = Color;
  // For a colour layer Color2 is not a colour but the invert flag, which the painters test as
  // Color2 != 0.
  Item->Color2 = Invert ? 1 : 0;
  Item->Opacity = OpacityOf(Opacity);
  Item->Caption = Caption;
  return Item;
}

std::unique_ptr<TLayerItem> MakeAdjustLayer(const TAdjustLayerInfos& AdjustInfos, TOpacityRange Opacity,
                                            const QString& Caption) {
  auto Item = std::make_unique<TLayerItem>();
  Item->LayerType = TLayerType::ltAdjust;
  Item->AdjustInfos = AdjustInfos;
  Item->Opacity = OpacityOf(Opacity);
  Item->Caption = Caption;
  return Item;
}

// The layer takes Data over. Its bitmap stays empty until PrepareLayer lets the payload render
// into it.
std::unique_ptr<TLayerItem> MakeDataLayer(TLayerData* Data, const QString& Caption) {
  auto Item = std::make_unique<TLayerItem>();
  Item->LayerType = TLayerType::ltData;
  Item->SetData(Data);
  Item->Caption = Caption;
  return Item;
}

// The copy is shown and unlocked whatever the source was, so that the user can see and work on it.
// A null source, as from an invalid index, gives null.
std::unique_ptr<TLayerItem> MakeDuplicate(const TLayerItem* Source, const QString& Caption) {
  if (!Source) return nullptr;
  auto Item = std::make_unique<TLayerItem>();
  Item->Assign(Source);
  Item->Caption = Caption;
  Item->Visible = true;
  Item->Locked = false;
  return Item;
}

// The opaque mask a layer made by a layer command gets when it has none.
std::unique_ptr<TLayerItem> WithMask(std::unique_ptr<TLayerItem> Item) {
  // Used by the Insert methods for pixel layers. The Add methods leave the mask as it was made, so
  // a background added without a mask keeps an empty one, which BackgroundAlone requires.
  if (Item) Item->CheckCreateMask(false);
  return Item;
}

// BeginUpdate .. EndUpdate over a scope.
struct TUpdateScope {
  TMyImageLayered* Image;
  explicit TUpdateScope(TMyImageLayered* I) : Image(I) { Image->BeginUpdate(); }
  // Runs on early returns and exceptions too, so the update counter stays balanced and listeners
  // still get their events.
  ~TUpdateScope() { Image->EndUpdate(); }
  // A copy would call EndUpdate a second time for one BeginUpdate.
  TUpdateScope(const TUpdateScope&) = delete;
  TUpdateScope& operator=(const TUpdateScope&) = delete;
};
}  // namespace

int TMyImageLayered::AddLayer(const TBitmap* Bitmap, const TBitmap* Mask, TPoint Pos, TOpacityRange Opacity,
                              const QString& Caption) {
  return AddNewLayer(MakeLayer(Bitmap, Mask, Pos, Opacity, Caption).release());
}

int TMyImageLayered::AddLayer(int Width, int Height, TColor Color, TPoint Pos, TOpacityRange Opacity,
                              const QString& Caption) {
  auto Item = std::make_unique<TLayerItem>();
  InitLayerBitmap(Item->Bitmap(), Width, Height, Color);
  Item->Pos = Pos;
  Item->Opacity = OpacityOf(Opacity);
  Item->Caption = Caption;
  return AddNewLayer(Item.release());
}

int TMyImageLayered::AddLayerColor(TColor Color, TOpacityRange Opacity, bool Invert, const QString& Caption) {
  return AddNewLayer(MakeColorLayer(Color, Opacity, Invert, Caption).release());
}

int TMyImageLayered::AddLayerAdjust(const TAdjustLayerInfos& AdjustInfos, TOpacityRange Opacity,
                                    const QString& Caption) {
  return AddNewLayer(MakeAdjustLayer(AdjustInfos, Opacity, Caption).release());
}

int TMyImageLayered::AddLayerData(TLayerData* Data, const QString& Caption) {
  return AddNewLayer(MakeDataLayer(Data, Caption).release());
}

int TMyImageLayered::DuplicateLayer(int Index, const QString& Caption) {
  auto Item = MakeDuplicate(FLayerList->GetItem(Index), Caption);
  return Item ? AddNewLayer(Item.release()) : -1;
}

int TMyImageLayered::AddBitmapAsLayer(const TBitmap* Bitmap, TPoint Pos, TOpacityRange Opacity,
                                      const QString& Caption) {
  return AddNewLayer(MakeSplitLayer(Bitmap, Pos, Opacity, Caption).release());
}

int TMyImageLayered::InsertLayer(const TBitmap* Bitmap, const TBitmap* Mask, TPoint Pos, TOpacityRange Opacity,
                                 const QString& Caption) {
  return InsertNewLayer(WithMask(MakeLayer(Bitmap, Mask, Pos, Opacity, Caption)));
}

int TMyImageLayered::InsertBitmapAsLayer(const TBitmap* Bitmap, TPoint Pos, TOpacityRange Opacity,
                                         const QString& Caption) {
  return InsertNewLayer(WithMask(MakeSplitLayer(Bitmap, Pos, Opacity, Caption)));
}

int TMyImageLayered::InsertLayerColor(TColor Color, TOpacityRange Opacity, bool Invert, const QString& Caption) {
  return InsertNewLayer(MakeColorLayer(Color, Opacity, Invert, Caption));
}

int TMyImageLayered::InsertLayerAdjust(const TAdjustLayerInfos& AdjustInfos, TOpacityRange Opacity,
                                       const QString& Caption) {
  return InsertNewLayer(MakeAdjustLayer(AdjustInfos, Opacity, Caption));
}

int TMyImageLayered::InsertLayerData(TLayerData* Data, const QString& Caption) {
  return InsertNewLayer(MakeDataLayer(Data, Caption));
}

int TMyImageLayered::InsertDuplicateLayer(int Index, const QString& Caption) {
  auto Item = MakeDuplicate(FLayerList->GetItem(Index), Caption);
  return Item ? InsertNewLayer(WithMask(std::move(Item))) : -1;
}

// The background takes its own route because its change hook must come off and the next layer must
// take its place.
void TMyImageLayered::DeleteLayer(int Index) {
  if (Index < 0 || Index >= FLayerList->Count()) return;
  if (Index == 0) {
    DeleteBackground();
    return;
  }
  FLayerList->Delete(Index);
  Repaint();
}

// Both positions must lie above 0, so the background can neither be moved nor pushed off its
// place.
void TMyImageLayered::MoveLayer(int CurIndex, int NewIndex) {
  const int Count = FLayerList->Count();
  if (CurIndex <= 0 || CurIndex > Count - 1) return;
  if (NewIndex <= 0 || NewIndex > Count - 1) return;
  FLayerList->Move(CurIndex, NewIndex);
  SetLayerIndex(NewIndex);
  Repaint();
}

// Starts a new picture from the given bitmap. The old layers and composite are cleared before the
// copy is made, so Bitmap and Mask must not belong to this image.
void TMyImageLayered::AddBackground(const TBitmap* Bitmap, const TBitmap* Mask, const QString& Caption) {
  // Folds clearing, adding and selecting into one set of events at the end.
  TUpdateScope Update(this);
  FLayerList->Clear();
  AddLayer(Bitmap, Mask, TPoint{0, 0}, 100, Caption);
  // Needed after each new background: Clear made the image forget the old one, and binding also
  // sizes the composite.
  BindBackground();
}

void TMyImageLayered::AddBackground(int Width, int Height, TColor Color, const QString& Caption) {
  TUpdateScope Update(this);
  FLayerList->Clear();
  AddLayer(Width, Height, Color, TPoint{0, 0}, 100, Caption);
  BindBackground();
}

void TMyImageLayered::AddBitmapAsBackground(const TBitmap* Bitmap, const QString& Caption) {
  TUpdateScope Update(this);
  FLayerList->Clear();
  AddBitmapAsLayer(Bitmap, TPoint{0, 0}, 100, Caption);
  BindBackground();
}

// Spares a copy of the pixels where it can. A null, non-24-bit or transparent bitmap goes the
// copying way and stays as it was; otherwise the caller's bitmap gives up its pixels.
void TMyImageLayered::TakeBitmapAsBackground(TBitmap* Bitmap, const QString& Caption) {
  if (!Bitmap || Bitmap->PixelFormat() != TPixelFormat::pf24bit || Bitmap->Transparent) {
    AddBitmapAsBackground(Bitmap, Caption);
    return;
  }
  // What the split of such a bitmap gives: its pixels, opaque, and an empty mask.
  auto Item = std::make_unique<TLayerItem>();
  // A swap: the caller's object lives on with the new layer's empty bitmap.
  Item->Bitmap()->Exchange(*Bitmap);
  Item->Mask()->SetPixelFormat(TPixelFormat::pf24bit);
  Item->Pos = TPoint{0, 0};
  Item->Opacity = OpacityOf(100);
  Item->Caption = Caption;
  TUpdateScope Update(this);
  FLayerList->Clear();
  AddNewLayer(Item.release());
  BindBackground();
}

// Does nothing without an existing background. The former one becomes layer 1, and BindBackground
// takes its hook off, as it is still in the list.
void TMyImageLayered::InsertNewBackground(const TBitmap* Bitmap, const TBitmap* Mask, const QString& Caption) {
  if (FLayerList->Count() == 0) return;
  FLayerList->Insert(0, MakeLayer(Bitmap, Mask, TPoint{0, 0}, 100, Caption).release());
  SetLayerIndex(0);
  BindBackground();
  Repaint();
}

void TMyImageLayered::InsertNewBackground(const TBitmap* Bitmap, const TBitmap* Mask, bool TransparentBkg,
                                          const QString& Caption) {
  TLayerItem* Bkg = FLayerList->GetItem(0);
  if (!Bkg) return;
  // The old background is about to become an ordinary layer, so its implied opacity is written out
  // as an opaque mask first.
  if (Bkg->Mask()->Empty()) {
    Bkg->CheckCreateMask(false);
    NotifyLayerChanged(0);
  }
  // A transparent background without a mask of its own gets an all-white one, the value for
  // transparent.
  if (!Mask && TransparentBkg && Bitmap) {
    TBitmap White;
    SetBitmap24(&White, Bitmap->Width(), Bitmap->Height(), clWhite);
    InsertNewBackground(Bitmap, &White, Caption);
  } else {
    InsertNewBackground(Bitmap, Mask, Caption);
  }
}

void TMyImageLayered::DeleteBackground() {
  if (FLayerList->Count() == 0) return;
  // The hook comes off and the pointer is forgotten before the layer is freed, so that nothing
  // later refers to the destroyed bitmap.
  if (FBoundBitmap && FLayerList->GetItem(0)->Bitmap() == FBoundBitmap) {
    FBoundBitmap->OnChange = nullptr;
    FBoundBitmap = nullptr;
  }
  FLayerList->Delete(0);
  if (FLayerList->Count() > 0) SetLayerIndex(0);
  // Binds the layer that moved down to place 0, and the picture takes that layer's size. With no
  // layer left it binds nothing.
  BindBackground();
}

void TMyImageLayered::DeleteBackground(bool DeleteMask) {
  if (FLayerList->Count() == 0) return;
  DeleteBackground();
  TLayerItem* Bkg = FLayerList->GetItem(0);
  if (DeleteMask && Bkg && !Bkg->Mask()->Empty()) {
    // The new background keeps its pixels but loses the mask, so the parts that were transparent
    // now show as opaque.
    Bkg->Mask()->SetSize(0, 0);
    NotifyLayerChanged(0);
  }
  Repaint();
}

// Copies layers and colour count; a null or empty source leaves this image empty. The composite is
// not copied: BindBackground sizes it, and it is painted when asked for.
void TMyImageLayered::Assign(const TMyImageLayered* AImage) {
  if (AImage == this) return;
  TUpdateScope Update(this);
  if (!AImage || AImage->Layers()->Count() == 0) {
    FLayerList->Clear();
    return;
  }
  FLayerList->Assign(AImage->Layers());
  SetColorCount(AImage->ColorCount);
  BindBackground();
}

// Moves the layers over instead of copying them; AImage ends up empty with a colour count of 0.
void TMyImageLayered::GetImageLayers(TMyImageLayered* AImage) {
  TUpdateScope Update(this);
  FLayerList->Clear();
  if (!AImage || AImage == this || AImage->Layers()->Count() == 0) return;
  TLayerList* Source = AImage->Layers();
  // The hook on the source's background holds AImage's address. It must go before the bitmap
  // changes hands, or later edits here would resize the other image.
  if (AImage->FBoundBitmap) {
    AImage->FBoundBitmap->OnChange = nullptr;
    AImage->FBoundBitmap = nullptr;
  }
  for (int I = 0; I < Source->Count(); ++I) FLayerList->Add(Source->SetItem(I, nullptr).release());
  Source->Clear();
  SetLayerIndex(0);
  SetColorCount(AImage->ColorCount);
  AImage->SetColorCount(0);
  BindBackground();
}

// Enlarges a layer so that it covers R, given in picture coordinates and cut to the picture. False
// means nothing changed: the layer is the background or not in the list, R lies outside the
// picture, or the layer covers it already.
bool TMyImageLayered::ExpandLayer(TLayerItem* Item, TRect R) {
  if (!Item || FLayerList->IndexOf(Item) <= 0) return false;
  const TRect B = Item->BoundsRect();
  R = NormalizeRect(R);
  TRect Clipped;
  // Reads the size from FBitmap directly, since Bitmap() might paint the whole composite for
  // nothing.
  if (!IntersectRect(Clipped, R, TRect{0, 0, FBitmap->Width(), FBitmap->Height()})) return false;
  TRect U;
  UnionRect(U, Clipped, B);
  if (U == B) return false;
  // Where the old pixels go in the larger bitmap. A 20 x 20 layer at (10, 10) asked to cover (0,
  // 0)-(15, 15) becomes 30 x 30 at (0, 0), with the old pixels at offset (10, 10), so they stay in
  // place on the picture.
  const int OX = std::max(Item->Pos.X - U.Left, 0);
  const int OY = std::max(Item->Pos.Y - U.Top, 0);
  ResizeCanvasBitmap(Item->Bitmap(), U.Width(), U.Height(), OX, OY);
  // The mask needs the same size and offset or it would no longer match the pixels. An empty one
  // stays empty, meaning opaque.
  if (!Item->Mask()->Empty()) ResizeCanvasBitmap(Item->Mask(), U.Width(), U.Height(), OX, OY);
  Item->Pos = U.TopLeft();
  NotifyLayerChanged(FLayerList->IndexOf(Item));
  if (FDrawLayerActiveBounds && Item == CurrentLayer()) Repaint();
  return true;
}

// Runs when the background is bound, at each change it reports, and before a preview is merged.
void TMyImageLayered::SizeCompositeToBackground() {
  const TLayerItem* Bkg = FLayerList->GetItem(0);
  if (!Bkg) return;
  const TBitmap* B = Bkg->Bitmap();
  if (FBitmap->Width() != B->Width() || FBitmap->Height() != B->Height() || FBitmap->PixelFormat() != TPixelFormat::pf24bit) {
    // Only the size: the pages are not touched until someone needs the composite
    // (Bitmap() paints it white then), which a background shown alone never does.
    ShapeBitmap24(FBitmap.get(), B->Width(), B->Height());
    FCompositeUnpainted = !FBitmap->Empty();
  }
  // Compared with the size last announced, not with the composite: a cleared composite can be
  // shaped again to the same size, and that is no news for listeners.
  if (B->Width() != FKnownWidth || B->Height() != FKnownHeight) {
    FKnownWidth = B->Width();
    FKnownHeight = B->Height();
    Announce(TDocumentEvent{TDocumentChange::Size});
  }
}

// Must be called after each change of which layer is at place 0. Otherwise the composite would
// follow a former background.
void TMyImageLayered::BindBackground() {
  TBitmap* Bkg = FLayerList->Count() > 0 ? FLayerList->GetItem(0)->Bitmap() : nullptr;
  // The old pointer may be stale, so it is looked up among the live layers and followed only on a
  // match.
  if (FBoundBitmap && FBoundBitmap != Bkg) {
    // Clear the former background's notification when that layer still exists.
    for (int I = 0; I < FLayerList->Count(); ++I)
      if (FLayerList->GetItem(I)->Bitmap() == FBoundBitmap) FBoundBitmap->OnChange = nullptr;
  }
  FBoundBitmap = Bkg;
  if (!Bkg) return;
  // The hook captures this, so it has to come off before the bitmap leaves the image; the
  // destructor, DeleteBackground and GetImageLayers see to that.
  Bkg->OnChange = [this](TBitmap*) { SizeCompositeToBackground(); };
  SizeCompositeToBackground();
}

// Code that needs the composite's pixels must come through here, because a freshly sized FBitmap
// has undefined contents until it is painted white. Its size may be read directly.
TBitmap* TMyImageLayered::Bitmap() const {
  if (FCompositeUnpainted) {
    FCompositeUnpainted = false;
    if (FBitmap->PixelFormat() == TPixelFormat::pf24bit && !FBitmap->Empty())
      SetBitmap24(FBitmap.get(), FBitmap->Width(), FBitmap->Height(), clWhite);
  }
  return FBitmap.get();
}

// True when composing would give back the background's own pixels, so that the work and a second
// bitmap can be spared. The size test also makes sure that a caller gets a bitmap of the
// composite's dimensions.
bool TMyImageLayered::BackgroundAlone(bool ForceVisible) const {
  const TLayerItem* Bkg = FLayerList->GetItem(0);
  if (!Bkg) return false;
  const TBitmap* B = Bkg->Bitmap();
  if (!Bkg->Visible || Bkg->Opacity != 100 || Bkg->LayerType != TLayerType::ltBitmap || Bkg->Transformation() ||
      !Bkg->Mask()->Empty() || B->Empty() || B->Transparent || B->PixelFormat() != TPixelFormat::pf24bit ||
      Bkg->BlendMode != 0 || Bkg->ShadowInfos.DrawShadow || Bkg->Pos != TPoint{0, 0} || B->Width() != FBitmap->Width() ||
      B->Height() != FBitmap->Height())
    return false;
  for (int I = 1; I < FLayerList->Count(); ++I) {
    const TLayerItem* L = FLayerList->GetItem(I);
    // A layer above does no harm if it is hidden or has opacity 0; ForceVisible makes hidden ones
    // count.
    if ((L->Visible || ForceVisible) && L->Opacity != 0) return false;
  }
  return true;
}

// The result belongs to the image: it is either the background layer's bitmap or the shared
// composite, so it must not be freed or changed, and the next edit may overwrite it.
const TBitmap* TMyImageLayered::ComposedBitmap(bool ForceVisible) {
  if (BackgroundAlone(ForceVisible)) return FLayerList->GetItem(0)->Bitmap();
  MergeLayersForPreview(ForceVisible);
  return FBitmap.get();
}

// Forgets the bound bitmap without touching its hook, since TLayerList::Clear calls this when the
// layers are already destroyed.
void TMyImageLayered::ClearViewBitmap() {
  FBitmap->Clear();
  FCompositeUnpainted = false;
  FBoundBitmap = nullptr;
}

// ---------------------------------------------------------------------------
// Composition at full resolution

bool TMyImageLayered::NeedBkgTransparency() const {
  const TLayerItem* Bkg = FLayerList->GetItem(0);
  if (!Bkg) return false;
  // In each of these cases BackColor can show through, so MergeInto lays it down before the
  // layers.
  return Bkg->Bitmap()->Transparent || !Bkg->Mask()->Empty() || !Bkg->Visible || Bkg->Opacity < 100;
}

namespace {

// Whether the layer takes part in a composition.
bool Composed(const TLayerItem* L, bool ForceVisible) { return (L->Visible || ForceVisible) && L->Opacity != 0; }

// Diffusion draws from the one random generator pixel by pixel: its sequence belongs to
// one thread walking the rows in order.
bool DrawsRandomly(const TLayerItem* L) {
  switch (L->LayerType) {
    // The low byte alone is compared, as the painters for transformed and merged layers also cut
    // BlendMode to 8 bits.
    case TLayerType::ltBitmap: case TLayerType::ltData: case TLayerType::ltColor: return (L->BlendMode & 0xFF) == static_cast<int>(TBlendMode::bmDiffusion);
    default: return false;
  }
}

}  // namespace

// Tells whether the layer has anything to draw and gets its pixels ready. It may change the
// layer's bitmap, so it must run on one thread before the bands start.
bool TMyImageLayered::PrepareLayer(TLayerItem* L, bool ForceVisible) {
  if (!Composed(L, ForceVisible)) return false;
  if (L->LayerType == TLayerType::ltData) {
    if (!L->Data()) return false;
    // The payload renders first; testing the bitmap before this would drop a text layer that has
    // not been drawn yet.
    L->Data()->PrepareBitmaps(L);
  }
  if (L->LayerType == TLayerType::ltBitmap || L->LayerType == TLayerType::ltData) return !L->Bitmap()->Empty();
  return true;
}

// Builds the shadow without drawing it. Layers without pixels, without a shadow or with a pending
// transformation get an empty result.
TLayerShadowPaint TMyImageLayered::PrepareShadow(TLayerItem* L, const TBitmap* T, int DX, int DY, const TRect& C) {
  if (!(L->LayerType == TLayerType::ltBitmap || L->LayerType == TLayerType::ltData) || !L->ShadowInfos.DrawShadow || L->Transformation())
    return {};
  const TBitmap* Mask = L->Mask()->Empty() ? nullptr : L->Mask();
  const TRect LayerRect = L->BoundsRect();
  TRect LayerDest = LayerRect;
  OffsetRect(LayerDest, DX, DY);
  const TRect ShadowSrc = ShadowRect(LayerRect, L->ShadowInfos);
  TRect ShadowDest = ShadowSrc;
  OffsetRect(ShadowDest, DX, DY);
  // C is in target coordinates; taking the offset off gives picture coordinates. With DX = -100,
  // target column 0 is picture column 100.
  TRect ClipSrc = C;
  OffsetRect(ClipSrc, -DX, -DY);
  return PrepareLayerShadow(Mask, T, LayerRect, LayerDest, ShadowSrc, ShadowDest, ClipSrc, C, L->Opacity,
                            L->ShadowInfos);
}

// Paints one layer inside C. MergeInto calls this from several threads for different rows, so L
// and Shadow must be treated as read-only here.
void TMyImageLayered::DrawPreparedLayer(TLayerItem* L, const TLayerShadowPaint& Shadow, TBitmap* T, int DX, int DY,
                                        const TRect& C) {
  switch (L->LayerType) {
    case TLayerType::ltData:
    case TLayerType::ltBitmap: {
      const TBitmap* Mask = L->Mask()->Empty() ? nullptr : L->Mask();
      // Before the layer, so that the shadow lies under it.
      PaintLayerShadow(Shadow, T, C);
      // A pending transformation is applied while drawing; the layer's own pixels stay as they
      // were until ValidateTransform.
      if (TTransformation* Tr = L->Transformation()) {
        TRect R = L->BoundsRect();
        OffsetRect(R, DX, DY);
        DrawTransformedBlend(L->Bitmap(), T, R, C, *Tr, L->Opacity, Mask, static_cast<uint8_t>(L->BlendMode));
      } else {
        DrawBitmapBlend(L->Bitmap(), T, DX + L->Pos.X, DY + L->Pos.Y, C, L->Opacity, Mask, L->BlendMode);
      }
      break;
    }
    case TLayerType::ltAdjust:
      ApplyAdjustLayer(T, L->AdjustInfos, L->Opacity, C);
      break;
    case TLayerType::ltColor:
      ApplyColorLayer(T, L->Color, L->Opacity, L->Color2 != 0, C, L->BlendMode);
      break;
    default:
      break;
  }
}

void TMyImageLayered::ComposeLayer(TLayerItem* L, TBitmap* T, int DX, int DY, const TRect& C, bool ForceVisible) {
  if (!PrepareLayer(L, ForceVisible)) return;
  DrawPreparedLayer(L, PrepareShadow(L, T, DX, DY, C), T, DX, DY, C);
}

// Composes the layers into T from the bottom up. DX and DY are added to picture coordinates to get
// target coordinates, and C, in target coordinates, is cut to T.
void TMyImageLayered::MergeInto(TBitmap* T, int DX, int DY, TRect C, bool ForceVisible) {
  if (!T || FLayerList->Count() == 0) return;
  if (!IntersectRect(C, NormalizeRect(C), TRect{0, 0, T->Width(), T->Height()})) return;
  // What every band shares is done first, in list order: data layers render their
  // bitmaps and drop shadows build their masks (a diffused one draws its noise here).
  struct TPrepared {
    TLayerItem* Layer;
    TLayerShadowPaint Shadow;
  };
  std::vector<TPrepared> Work;
  bool Serial = false;
  for (int I = 0; I < FLayerList->Count(); ++I) {
    TLayerItem* L = FLayerList->GetItem(I);
    if (!PrepareLayer(L, ForceVisible)) continue;
    // One diffusing layer is enough to keep the whole composition on one thread.
    Serial = Serial || DrawsRandomly(L);
    Work.push_back({L, PrepareShadow(L, T, DX, DY, C)});
  }
  const bool Tinted = NeedBkgTransparency();
  // Each band composes every layer for its own rows; a band touches no other row, so
  // the bytes are those of one pass over the whole clip.
  // Within a band, a few rows at a time (about 128 KB of the target) go through every
  // layer while they stay in the processor's cache.
  const int ChunkRows = std::max(1, 131072 / std::max(1, C.Width() * 3));
  auto Band = [&](int Top, int Bottom) {
    // At 1000 columns a row takes 3000 bytes and a chunk is 131072 / 3000 = 43 rows: rows 0 to 42
    // pass through every layer before row 43 begins. Very wide clips still get one row at a time.
    for (int Y = Top; Y < Bottom; Y += ChunkRows) {
      // Top, Bottom and Y count from the top of the clip, so C.Top is added to get target rows.
      const TRect R{C.Left, C.Top + Y, C.Right, C.Top + std::min(Bottom, Y + ChunkRows)};
      if (Tinted) ApplyColorTint(T, BackColor, 100, false, R);
      for (const TPrepared& P : Work) DrawPreparedLayer(P.Layer, P.Shadow, T, DX, DY, R);
    }
  };
  // Bands of at least about 64 K pixels: small compositions stay on this thread.
  const int MinRows = std::max(8, 65536 / std::max(1, C.Width()));
  // At 1000 columns a band has at least 65 rows. At 10000 the division gives 6, which is raised to
  // 8.
  if (Serial || Parallel::BandCount(C.Height(), MinRows) <= 1) {
    Band(0, C.Height());
    return;
  }
  // The painters report each change of the target; from the bands it is reported once.
  auto Hook = std::move(T->OnChange);
  // A moved-from std::function has an unspecified value, so it is emptied explicitly before
  // threads start painting.
  T->OnChange = nullptr;
  try {
    Parallel::ForBands(C.Height(), MinRows, Band);
  } catch (...) {
    // Put back on failure as well; for a background bitmap this hook is what keeps the composite
    // at its size.
    T->OnChange = std::move(Hook);
    throw;
  }
  T->OnChange = std::move(Hook);
  T->Changed();
}

// Draws the picture so that point (XStart, YStart) lands on Dest's origin: with XStart = 100,
// picture column 100 goes to column 0.
void TMyImageLayered::DrawImageLayers(int XStart, int YStart, TBitmap* Dest) {
  MergeInto(Dest, -XStart, -YStart, NoClipRect, false);
}

void TMyImageLayered::MergeLayersForPreview(bool ForceVisible) {
  // The composite may have been cleared or the background resized, and merging is cut to the
  // target's size.
  SizeCompositeToBackground();
  MergeInto(Bitmap(), 0, 0, NoClipRect, ForceVisible);
}

// X and Y are picture coordinates. With Merge the colour is what the composed picture shows there,
// otherwise the current layer's stored colour, regardless of mask and opacity. Points outside give
// clNoColor.
TColor TMyImageLayered::GetColor(int X, int Y, bool Merge) {
  if (FLayerList->Count() == 0) return clNoColor;
  if (Merge) {
    if (X < 0 || Y < 0 || X >= FBitmap->Width() || Y >= FBitmap->Height()) return clNoColor;
    // The composite would be the background there.
    if (BackgroundAlone()) return GetBitmapPixel(*FLayerList->GetItem(0)->Bitmap(), X, Y);
    TBitmap* Composite = Bitmap();
    // Composes a single pixel, so picking a colour does not cost a pass over the whole picture.
    MergeInto(Composite, 0, 0, TRect{X, Y, X + 1, Y + 1}, false);
    return GetBitmapPixel(*Composite, X, Y);
  }
  const TLayerItem* L = CurrentLayer();
  if (!L) return clNoColor;
  const TPoint P = BmpToLayer(TPoint{X, Y});
  if (P.X < 0 || P.Y < 0 || P.X >= L->Bitmap()->Width() || P.Y >= L->Bitmap()->Height()) return clNoColor;
  return GetBitmapPixel(*L->Bitmap(), P.X, P.Y);
}

// ---------------------------------------------------------------------------
// Merging

namespace {

// A stored opacity (which a damaged file may carry out of range) as a percentage.
uint8_t OpacityPercent(int64_t Value) { return static_cast<uint8_t>(std::clamp<int64_t>(Value, 0, 100)); }

// The layer's bitmap rectangle at its position (merging ignores pending transformations).
TRect PlacedRect(const TLayerItem* L) {
  return {L->Pos.X, L->Pos.Y, L->Pos.X + L->Bitmap()->Width(), L->Pos.Y + L->Bitmap()->Height()};
}

const TBitmap* MaskOrNull(const TLayerItem* L) { return L->Mask()->Empty() ? nullptr : L->Mask(); }

TRect WholeBitmap(const TBitmap* B) { return {0, 0, B->Width(), B->Height()}; }

}  // namespace

// Builds the shadow as an independent layer: a bitmap filled with the shadow colour, with the
// shape in the mask. L is not changed; without pixels the result is an empty layer.
std::unique_ptr<TLayerItem> TMyImageLayered::MakeShadowLayer(const TLayerItem* L) {
  auto S = std::make_unique<TLayerItem>();
  if (!L || L->Bitmap()->Empty()) return S;
  const TRect R = ShadowRect(PlacedRect(L), L->ShadowInfos);
  InitLayerBitmap(S->Bitmap(), R.Width(), R.Height(), L->ShadowInfos.Color);
  MakeShadowMask(MaskOrNull(L), S->Mask(), L->Bitmap()->Width(), L->Bitmap()->Height(), L->ShadowInfos);
  S->Pos = R.TopLeft();
  S->Opacity = OpacityPercent(L->ShadowInfos.Opacity);
  S->Caption = QStringLiteral("Shadow");
  return S;
}

// Counterpart of DrawPreparedLayer for merging: besides the colours it updates the target's mask
// M, so that the result can stay partly transparent. Pending transformations are ignored.
void TMyImageLayered::MergeLayerInto(TLayerItem* L, TBitmap* T, TBitmap* M, int DX, int DY, const TRect& C) {
  if (!L->Visible || L->Opacity == 0) return;
  // An empty mask means an opaque target, and then colours alone are merged.
  TBitmap* DestMask = M && !M->Empty() ? M : nullptr;
  switch (L->LayerType) {
    case TLayerType::ltBitmap:
    case TLayerType::ltData: {
      if (L->Bitmap()->Empty()) return;
      if (L->ShadowInfos.DrawShadow) {
        const auto S = MakeShadowLayer(L);
        // The shadow fades with its layer: shadow 50 and layer 80 give 50 * 80 / 100 = 40. The
        // 64-bit product cannot overflow before it is cut to 0 to 100.
        const uint8_t Opacity = OpacityPercent(int64_t(L->ShadowInfos.Opacity) * L->Opacity / 100);
        MergeLayerBitmap(S->Bitmap(), S->Mask(), 0, T, DestMask, DX + S->Pos.X, DY + S->Pos.Y, C, Opacity);
      }
      MergeLayerBitmap(L->Bitmap(), MaskOrNull(L), static_cast<uint8_t>(L->BlendMode), T, DestMask, DX + L->Pos.X,
                       DY + L->Pos.Y, C, L->Opacity);
      break;
    }
    case TLayerType::ltAdjust:
      ApplyAdjustLayer(T, L->AdjustInfos, L->Opacity, C);
      break;
    case TLayerType::ltColor:
      MergeColorLayer(L->Color, static_cast<uint8_t>(L->BlendMode), T, DestMask, L->Color2 != 0, C, L->Opacity);
      break;
    default:
      break;
  }
}

// Merges on top of what DestBmp and DestMask already hold, so the caller has to prepare them.
void TMyImageLayered::MergeImageLayers(int XStart, int YStart, TBitmap* DestBmp, TBitmap* DestMask) {
  if (!DestBmp || DestBmp->Empty()) return;
  for (int I = 0; I < FLayerList->Count(); ++I)
    MergeLayerInto(FLayerList->GetItem(I), DestBmp, DestMask, -XStart, -YStart, WholeBitmap(DestBmp));
}

// Takes the cheapest route that keeps transparency: a visible background without a mask gives a
// plain 24-bit picture, a single full layer is joined with its mask directly, and the rest is
// merged together with a mask.
void TMyImageLayered::MergeLayersInRGBA(TBitmap* Dest) {
  const TLayerItem* Bkg = FLayerList->GetItem(0);
  if (!Dest || !Bkg) return;
  if (Bkg->Mask()->Empty() && Bkg->Visible) {
    MergeLayersForPreview(false);
    Dest->Assign(Bitmap());
    Dest->SetPixelFormat(TPixelFormat::pf24bit);
    return;
  }
  if (FLayerList->Count() == 1 && Bkg->Visible && Bkg->Opacity >= 100) {
    JoinLayerBitmap(Bkg->Bitmap(), Bkg->Mask(), Dest);
    return;
  }
  TBitmap B, M;
  InitLayerBitmap(&B, Bkg->Bitmap()->Width(), Bkg->Bitmap()->Height(), clWhite);
  // White is transparent, so the mask starts with nothing covered and the layers fill it in.
  InitLayerBitmap(&M, Bkg->Bitmap()->Width(), Bkg->Bitmap()->Height(), clWhite);
  MergeImageLayers(0, 0, &B, &M);
  JoinLayerBitmap(&B, &M, Dest);
}

// Merges LayerSup onto LayerInf; the result goes to LayerInf, or with AssignToSup to LayerSup.
// Neither layer is removed and no layer event is sent, which is left to the caller. An adjustment
// or colour layer as LayerSup changes LayerInf's pixels in both cases.
void TMyImageLayered::MergeLayers(TLayerItem* LayerSup, TLayerItem* LayerInf, bool AssignToSup, bool AutoCrop) {
  if (!LayerSup || !LayerInf || LayerSup == LayerInf) return;
  const bool InfIsBkg = FLayerList->IndexOf(LayerInf) == 0;
  TBitmap* InfBmp = LayerInf->Bitmap();
  // An opaque background keeps its size and needs no mask, so the upper layer is composed straight
  // into it.
  if (InfIsBkg && LayerInf->Mask()->Empty() && !AssignToSup) {
    ComposeLayer(LayerSup, InfBmp, 0, 0, WholeBitmap(InfBmp), false);
    return;
  }
  if (LayerSup->LayerType == TLayerType::ltAdjust) {
    ApplyAdjustLayer(InfBmp, LayerSup->AdjustInfos, LayerSup->Opacity, WholeBitmap(InfBmp));
    InfBmp->Changed();
    return;
  }
  if (LayerSup->LayerType == TLayerType::ltColor) {
    TBitmap* InfMask = LayerInf->Mask()->Empty() ? nullptr : LayerInf->Mask();
    MergeColorLayer(LayerSup->Color, static_cast<uint8_t>(LayerSup->BlendMode), InfBmp, InfMask,
                    LayerSup->Color2 != 0, WholeBitmap(InfBmp), LayerSup->Opacity);
    InfBmp->Changed();
    return;
  }
  if (!InfIsBkg || AssignToSup) {
    LayerSup->CheckCreateMask(false);
    LayerInf->CheckCreateMask(false);
    // A layer without pixels adds nothing to the covered area.
    TRect U = PlacedRect(LayerInf);
    // The result covers both layers: (0, 0)-(10, 10) and (5, 5)-(20, 20) give a 20 x 20 bitmap at
    // (0, 0).
    const TRect SupRect = PlacedRect(LayerSup);
    if (U.IsEmpty())
      U = SupRect;
    else if (!SupRect.IsEmpty())
      UnionRect(U, U, SupRect);
    if (U.IsEmpty()) return;
    TBitmap B, M;
    InitLayerBitmap(&B, U.Width(), U.Height(), clWhite);
    InitLayerBitmap(&M, U.Width(), U.Height(), clWhite);
    const TRect Whole = WholeBitmap(&B);
    // The lower layer goes first onto the empty ground; the upper one then blends with it by its
    // own mode.
    if (!InfBmp->Empty())
      MergeLayerBitmap(InfBmp, MaskOrNull(LayerInf), 0, &B, &M, LayerInf->Pos.X - U.Left, LayerInf->Pos.Y - U.Top,
                       Whole, LayerInf->Opacity);
    if (!LayerSup->Bitmap()->Empty())
      MergeLayerBitmap(LayerSup->Bitmap(), MaskOrNull(LayerSup), static_cast<uint8_t>(LayerSup->BlendMode), &B, &M,
                       LayerSup->Pos.X - U.Left, LayerSup->Pos.Y - U.Top, Whole, LayerSup->Opacity);
    TLayerItem* Target = AssignToSup ? LayerSup : LayerInf;
    // A data layer turns into plain pixels, as its payload would otherwise render over the merged
    // result.
    Target->LayerType = TLayerType::ltBitmap;
    // The old pending transformation would map the new pixels wrongly.
    Target->ClearTransform();
    // The swap hands the old pixels to B and M, which free them on return.
    Target->Bitmap()->Exchange(B);
    Target->Mask()->Exchange(M);
    Target->Pos = U.TopLeft();
    // Both opacities are already mixed into the new pixels and mask, so keeping the old value
    // would apply it twice.
    Target->Opacity = 100;
    // Comes after Pos is set, because cropping moves the position by what it cuts off at the left
    // and top.
    if (AutoCrop) Target->AutoCropTransparency();
    Target->Bitmap()->Changed();
    return;
  }
  // What remains is a background with a mask: it keeps its size, so parts of the upper layer
  // beyond its edges are cut off.
  MergeLayerInto(LayerSup, InfBmp, LayerInf->Mask(), 0, 0, WholeBitmap(InfBmp));
  InfBmp->Changed();
}

// Turns a layer's shadow into pixels by merging the layer onto a temporary shadow layer, with the
// result kept in Item.
void TMyImageLayered::MergeShadow(TLayerItem* Item) {
  if (!Item || Item->LayerType != TLayerType::ltBitmap || !Item->ShadowInfos.DrawShadow) return;
  // Switched off first, as the shadow will be part of the pixels and would otherwise be drawn
  // again beneath them.
  Item->ShadowInfos.DrawShadow = false;
  const auto Shadow = MakeShadowLayer(Item);
  const uint8_t Opacity = Item->Opacity;
  // Merged at full strength and restored afterwards, so that the layer's opacity acts once on
  // layer and shadow together.
  Item->Opacity = 100;
  try {
    MergeLayers(Item, Shadow.get(), true, false);
  } catch (...) {
    Item->Opacity = Opacity;
    throw;
  }
  Item->Opacity = Opacity;
}

// Merges the current layer into the one below, which must be a bitmap layer; otherwise nothing
// happens.
void TMyImageLayered::MergeWithPrevious(bool AutoCrop) {
  const int Index = FLayerIndex;
  if (Index <= 0 || Index >= FLayerList->Count()) return;
  TLayerItem* Below = FLayerList->GetItem(Index - 1);
  if (Below->LayerType != TLayerType::ltBitmap) return;
  TLayerItem* Current = FLayerList->GetItem(Index);
  // Merging into the background draws the shadow itself, while merging two ordinary layers uses
  // the bitmaps alone, so there the shadow must be put into the pixels beforehand.
  if (Current->ShadowInfos.DrawShadow && Index - 1 > 0) MergeShadow(Current);
  MergeLayers(Current, Below, false, AutoCrop);
  NotifyLayerChanged(Index - 1);
  FLayerList->Delete(Index);
  SetLayerIndex(Index - 1);
  Repaint();
}

// Merges the visible layers above into the background. Hidden ones are kept with MergeVisibleOnly
// and deleted without it.
void TMyImageLayered::MergeLayersWithBkg(bool MergeVisibleOnly) {
  if (FLayerList->Count() < 2) return;
  TUpdateScope Update(this);
  TLayerItem* Bkg = FLayerList->GetItem(0);
  // A hidden background must add nothing to the result, so its mask is made fully transparent
  // before it is shown again at the end.
  if (!Bkg->Visible) {
    if (Bkg->Mask()->Empty())
      Bkg->CheckCreateMask(true);
    else
      InitLayerBitmap(Bkg->Mask(), Bkg->Mask()->Width(), Bkg->Mask()->Height(), clWhite);
  }
  TBitmap* B = Bkg->Bitmap();
  int I = 1;
  while (I < FLayerList->Count()) {
    TLayerItem* L = FLayerList->GetItem(I);
    if (L->Visible) {
      // An opaque background is painted on directly; one with a mask must also have the mask
      // updated where layers cover it.
      if (Bkg->Mask()->Empty())
        ComposeLayer(L, B, 0, 0, WholeBitmap(B), false);
      else
        MergeLayerInto(L, B, Bkg->Mask(), 0, 0, WholeBitmap(B));
      FLayerList->Delete(I);
    } else if (MergeVisibleOnly) {
      ++I;
    } else {
      FLayerList->Delete(I);
    }
  }
  B->Changed();
  Bkg->Visible = true;
  // Set by hand because the background's pixels and visibility change even when no layer was
  // removed. It must come after BeginUpdate, which clears it.
  FPendingReset = true;
  SetLayerIndex(0);
  Repaint();
}

// Replaces the picture with its composite as a single opaque background; hidden layers are lost. A
// lone background without a mask is left alone.
void TMyImageLayered::FlattenImage() {
  const int Count = FLayerList->Count();
  if (Count == 0) return;
  TLayerItem* Bkg = FLayerList->GetItem(0);
  if (Count == 1 && Bkg->Mask()->Empty()) return;
  TUpdateScope Update(this);
  FPendingReset = true;
  // Must run before the mask is cleared, because the mask decides where BackColor shows through.
  MergeLayersForPreview(false);
  Bkg->Mask()->Clear();
  Bkg->Bitmap()->Assign(Bitmap());
  Bkg->Bitmap()->Transparent = false;
  // The composite already holds the background's opacity and BackColor: shown again
  // through them it would be mixed twice.
  Bkg->Visible = true;
  Bkg->Opacity = 100;
  while (FLayerList->Count() > 1) FLayerList->Delete(FLayerList->Count() - 1);
  SetLayerIndex(0);
  Repaint();
}

// ---------------------------------------------------------------------------
// The layered file

namespace {

// Has no terminating zero, so sizeof gives exactly the 17 bytes that are written and compared.
const char GwiMagic[17] = {'G', 'l', 'i', 'm', 'm', 'e', 'r', 'w', 'o', 'r', 'k', ' ', 'I', 'm', 'a', 'g', 'e'};
constexpr uint8_t GwiVersion = 3;
// Least bytes of a layer record (all flags 0, empty caption).
constexpr int64_t MinLayerRecord = 4 + 2 + 16 + 1 + 16 + 1 + 1 + 1 + 1 + 24 + 32 + 1;
// Largest shadow blur a reader accepts: the largest radius the layer options and the text
// dialog set. A larger one would make a tiny file blur an area of minutes.
constexpr uint32_t MaxShadowBlur = 50;

// A shadow record as the program itself makes it: blur within MaxShadowBlur, opacity a
// percent, offsets no farther than an image side (their sums with positions and sizes
// then stay far inside 32 bits).
bool ShadowInBounds(const TLayerShadowInfos& H) {
  using LayerStreamLimits::MaxSide;
  return H.Blur <= MaxShadowBlur && H.Opacity >= 0 && H.Opacity <= 100 && H.DX >= -MaxSide && H.DX <= MaxSide &&
         H.DY >= -MaxSide && H.DY <= MaxSide;
}

[[noreturn]] void InvalidFile() { throw EReadError(InvalidDataText()); }

}  // namespace

// Pulls values into range instead of refusing them, so that what is saved passes ShadowInBounds
// when loaded. A blur of 80 becomes 50.
void BoundShadowInfos(TLayerShadowInfos& H) {
  using LayerStreamLimits::MaxSide;
  H.Blur = std::min(H.Blur, MaxShadowBlur);
  H.Opacity = std::clamp(H.Opacity, 0, 100);
  H.DX = std::clamp(H.DX, -MaxSide, MaxSide);
  H.DY = std::clamp(H.DY, -MaxSide, MaxSide);
}

namespace {

void WriteInt16(QIODevice& S, int16_t V) {
  // Low byte first on every machine. Going through uint16_t makes the shift of a negative value
  // well defined: -2 is 0xFFFE and is written as FE FF.
  const uint8_t B[2] = {uint8_t(uint16_t(V)), uint8_t(uint16_t(V) >> 8)};
  WriteBytes(S, B, 2);
}
int16_t ReadInt16(QIODevice& S) {
  uint8_t B[2];
  ReadBytes(S, B, 2);
  return static_cast<int16_t>(uint16_t(B[0] | B[1] << 8));
}
void WriteDouble(QIODevice& S, double V) {
  uint64_t U;
  // Stores the bit pattern, low half first, so the value comes back exactly; memcpy is the
  // permitted way to view a double as an integer.
  std::memcpy(&U, &V, 8);
  WriteInt32(S, static_cast<int32_t>(U & 0xFFFFFFFFu));
  WriteInt32(S, static_cast<int32_t>(U >> 32));
}
double ReadDouble(QIODevice& S) {
  // Cast to unsigned before widening, or a low half with its top bit set would extend its sign
  // over the high half.
  const uint64_t Lo = static_cast<uint32_t>(ReadInt32(S));
  const uint64_t Hi = static_cast<uint32_t>(ReadInt32(S));
  const uint64_t U = Lo | Hi << 32;
  double V;
  std::memcpy(&V, &U, 8);
  return V;
}

// One layer record; Crop (layer coordinates) trims the stored bitmap and mask and moves
// the stored position.
void WriteLayerRecord(QIODevice& S, const TLayerItem& L, const TRect* Crop, TRecordDeflater* Ahead = nullptr) {
  // The order and width of these writes are the file format. TLayerItem::LoadFromStream reads the
  // same sequence, so the two must be changed together.
  WriteStreamString(S, L.Caption);
  WriteUInt8(S, L.Visible ? 1 : 0);
  WriteUInt8(S, L.Locked ? 1 : 0);
  WriteInt32(S, L.BlendMode);
  WriteInt32(S, L.Reserved1);
  WriteInt32(S, L.Reserved2);
  WriteInt32(S, L.Tag);
  WriteUInt8(S, static_cast<uint8_t>(L.LayerType));
  WriteInt32(S, L.Color);
  WriteInt32(S, L.Color2);
  // Keeps trimmed pixels in place on the picture: a layer at X = 10 with 4 columns cut off at the
  // left is stored at 14.
  WriteInt32(S, L.Pos.X + (Crop ? Crop->Left : 0));
  WriteInt32(S, L.Pos.Y + (Crop ? Crop->Top : 0));
  WriteUInt8(S, L.Opacity);
  // Other layer types store no pixels; a data layer saves its payload and renders again when
  // composed.
  const bool IsBitmap = L.LayerType == TLayerType::ltBitmap;
  const bool HasBitmap = IsBitmap && !L.Bitmap()->Empty();
  WriteUInt8(S, HasBitmap ? 1 : 0);
  if (HasBitmap)
    WriteBitmapRecord(S, L.Bitmap(), Crop, Ahead);
  else
    ProgressSkipPass();
  // Bitmap and mask count as one progress pass each, even when absent, so the number of passes
  // stays two per layer. The third mask is not counted.
  const bool HasMask = IsBitmap && !L.Mask()->Empty();
  WriteUInt8(S, HasMask ? 1 : 0);
  if (HasMask)
    WriteMaskRecord(S, L.Mask(), Crop, Ahead);
  else
    ProgressSkipPass();
  const bool HasMaskNot = IsBitmap && !L.MaskNot()->Empty();
  WriteUInt8(S, HasMaskNot ? 1 : 0);
  if (HasMaskNot) WriteMaskRecord(S, L.MaskNot(), Crop, Ahead);
  const TAdjustLayerInfos& A = L.AdjustInfos;
  WriteInt16(S, A.Luminosity);
  WriteInt16(S, A.Reserved1);
  WriteInt16(S, A.Contrast);
  WriteInt16(S, A.Reserved2);
  WriteInt16(S, A.Saturation);
  WriteInt16(S, A.Hue);
  // Filler before the gamma value; the reader skips it.
  WriteInt32(S, 0);
  WriteDouble(S, A.Gamma);
  const TLayerShadowInfos& H = L.ShadowInfos;
  WriteUInt8(S, H.DrawShadow ? 1 : 0);
  // Fills the one-byte flag up to four bytes, and the reader skips the same three.
  WriteBytes(S, "\0\0\0", 3);
  WriteInt32(S, H.Color);
  WriteInt32(S, H.DX);
  WriteInt32(S, H.DY);
  WriteInt32(S, H.Opacity);
  WriteInt32(S, static_cast<int32_t>(H.Blur));
  WriteUInt8(S, static_cast<uint8_t>(H.Style));
  WriteBytes(S, "\0\0\0", 3);
  WriteInt32(S, H.Reserved);
  // The payload comes last and without a length, so a reader must understand it to find the next
  // record.
  const bool HasData = L.LayerType == TLayerType::ltData && L.Data();
  WriteUInt8(S, HasData ? 1 : 0);
  if (HasData) L.Data()->SaveToStream(S);
}

// The part of layer I the file stores: above the background, a bitmap layer with a mask is
// trimmed to the mask's non-white part (the layer in memory stays as it is).
std::optional<TRect> StoredCrop(const TLayerItem* L, int I) {
  // The background is stored whole because its bitmap defines the picture's size.
  if (I == 0 || L->LayerType != TLayerType::ltBitmap || L->Mask()->Empty()) return std::nullopt;
  const TRect R = GetAutoCropRect(L->Mask(), 0, clWhite);
  const TRect Whole{0, 0, L->Mask()->Width(), L->Mask()->Height()};
  // One rectangle trims both bitmap and mask, so they must have the same size. A fully transparent
  // layer gives an empty rectangle and is stored whole.
  if (!R.IsEmpty() && !(R == Whole) && L->Mask()->Width() == L->Bitmap()->Width() &&
      L->Mask()->Height() == L->Bitmap()->Height())
    return R;
  return std::nullopt;
}

// Queues the compressed pixel records of a layer record.
void QueueLayerRecord(TRecordDeflater& Ahead, const TLayerItem& L, const TRect* Crop) {
  // Queues in the order and with the crop that WriteLayerRecord uses, and must stay in step with
  // it.
  if (L.LayerType != TLayerType::ltBitmap) return;
  if (!L.Bitmap()->Empty()) Ahead.AddBitmap(L.Bitmap(), Crop);
  if (!L.Mask()->Empty()) Ahead.AddMask(L.Mask(), Crop);
  if (!L.MaskNot()->Empty()) Ahead.AddMask(L.MaskNot(), Crop);
}

}  // namespace

void TLayerItem::SaveToStream(QIODevice& Stream) const { WriteLayerRecord(Stream, *this, nullptr); }

void TLayerItem::LoadFromStream(QIODevice& S) { LoadFromStream(S, nullptr); }

namespace {

// The pixel records read into the layer's bitmap and mask, compressed ones left to Batch
// when given.
class TLayerPixelsRead : public ILayerPixelRecords {
 public:
  // With a null Batch compressed pixels are decoded while reading, which suits a caller that wants
  // one layer at once.
  explicit TLayerPixelsRead(TRecordInflater* Batch) : FBatch(Batch) {}
  void Bitmap(QIODevice& S, TLayerItem& Item) override { ReadBitmapRecord(S, Item.Bitmap(), FBatch); }
  void Mask(QIODevice& S, TLayerItem& Item) override { ReadMaskRecord(S, Item.Mask(), FBatch); }
  void SecondMask(QIODevice& S) override {
    // The second mask is read only to move the stream past it; the layer's MaskNot stays empty
    // after loading.
    TBitmap Discard;
    ReadMaskRecord(S, &Discard);
  }
  void Absent() override {
    if (FBatch)
      FBatch->SkipPass();
    else
      ProgressSkipPass();
  }

 private:
  TRecordInflater* FBatch;
};

}  // namespace

void TLayerItem::LoadFromStream(QIODevice& S, TRecordInflater* Batch) {
  TLayerPixelsRead Pixels(Batch);
  LoadFromStream(S, Pixels);
}

// Reads what WriteLayerRecord wrote, with the pixel records left to Pixels. An exception leaves
// the layer partly filled, so callers load into a fresh one and drop it on failure.
void TLayerItem::LoadFromStream(QIODevice& S, ILayerPixelRecords& Pixels) {
  Caption = ReadStreamString(S);
  Visible = ReadUInt8(S) != 0;
  Locked = ReadUInt8(S) != 0;
  BlendMode = ReadInt32(S);
  Reserved1 = ReadInt32(S);
  Reserved2 = ReadInt32(S);
  Tag = ReadInt32(S);
  const uint8_t Type = ReadUInt8(S);
  // Checked before the cast, so LayerType does not take a value that the switches do not know.
  if (Type > static_cast<uint8_t>(TLayerType::ltColor)) InvalidFile();
  LayerType = static_cast<TLayerType>(Type);
  Color = ReadInt32(S);
  Color2 = ReadInt32(S);
  Pos.X = ReadInt32(S);
  Pos.Y = ReadInt32(S);
  // No picture the program makes puts a layer this far off: its bounds would not fit
  // the coordinates every routine computes with.
  if (std::abs(int64_t{Pos.X}) > MaxDecodedSide || std::abs(int64_t{Pos.Y}) > MaxDecodedSide) InvalidFile();
  Opacity = ReadUInt8(S);
  if (ReadUInt8(S))
    Pixels.Bitmap(S, *this);
  else {
    Bitmap()->Clear();
    Pixels.Absent();
  }
  if (ReadUInt8(S))
    Pixels.Mask(S, *this);
  else {
    Mask()->Clear();
    Pixels.Absent();
  }
  MaskNot()->Clear();
  if (ReadUInt8(S)) Pixels.SecondMask(S);
  TAdjustLayerInfos& A = AdjustInfos;
  A.Luminosity = ReadInt16(S);
  A.Reserved1 = ReadInt16(S);
  A.Contrast = ReadInt16(S);
  A.Reserved2 = ReadInt16(S);
  A.Saturation = ReadInt16(S);
  A.Hue = ReadInt16(S);
  ReadInt32(S);
  A.Gamma = ReadDouble(S);
  TLayerShadowInfos& H = ShadowInfos;
  H.DrawShadow = ReadUInt8(S) != 0;
  SkipBytes(S, 3);
  H.Color = ReadInt32(S);
  H.DX = ReadInt32(S);
  H.DY = ReadInt32(S);
  H.Opacity = ReadInt32(S);
  // A negative number turns into a huge unsigned one, such as -1 into 4294967295, and so fails the
  // blur limit in the next line.
  H.Blur = static_cast<uint32_t>(ReadInt32(S));
  if (!ShadowInBounds(H)) InvalidFile();
  // An unknown style draws as the blur, as it always has.
  const uint8_t Style = ReadUInt8(S);
  H.Style = Style == static_cast<uint8_t>(TLayerShadowStyle::lstDiffuse) ? TLayerShadowStyle::lstDiffuse : TLayerShadowStyle::lstBlur;
  SkipBytes(S, 3);
  H.Reserved = ReadInt32(S);
  if (ReadUInt8(S)) {
    // No Like is passed, because the type is not known yet: the hook may supply a payload,
    // otherwise it is text.
    NeedLayerData(this);
    // Without a payload object the record, which carries no length, cannot be stepped over.
    if (!Data()) InvalidFile();
    Data()->LoadFromStream(S);
  }
}

// Queues the layers' pixels ahead of the writing. SaveToStream works out the same crops again, so
// the layers must not change in between.
void TLayerList::QueueRecords(TRecordDeflater& Ahead) const {
  if (!StreamCompression()) return;
  for (int I = 0; I < Count(); ++I) {
    const TLayerItem* L = GetItem(I);
    const std::optional<TRect> Crop = StoredCrop(L, I);
    QueueLayerRecord(Ahead, *L, Crop ? &*Crop : nullptr);
  }
}

void TLayerList::SaveToStream(QIODevice& S, const TBitmap* Preview) const { SaveToStream(S, Preview, nullptr); }

void TLayerList::SaveToStream(QIODevice& S, const TBitmap* Preview, TRecordDeflater* Ahead) const {
  // The layers' records are compressed on the workers while the calling thread writes.
  std::optional<TRecordDeflater> Own;
  // A caller that passes Ahead has already queued this list's records and started the work;
  // otherwise both happen here.
  if (!Ahead) {
    Own.emplace();
    QueueRecords(*Own);
    Own->Start();
    Ahead = &*Own;
  }
  const int N = Count();
  // Loaders decide by the same rule whether a preview record follows, so it must stay the same in
  // both places.
  const bool WithPreview = Preview && N >= 2;
  // Two passes per record: 3 layers and a preview make 8.
  TProgressPasses Passes(2 * N + (WithPreview ? 2 : 0));
  // The preview record is not included in the count.
  WriteInt32(S, N);
  if (WithPreview) {
    TLayerItem P;
    P.Caption = QStringLiteral("Preview");
    P.Opacity = 100;
    P.Bitmap()->Assign(Preview);
    P.Bitmap()->SetPixelFormat(TPixelFormat::pf24bit);
    // The preview gets a deflater of its own, since the layers' one may have been started before
    // the preview was composed.
    TRecordDeflater PreviewAhead;
    if (StreamCompression()) {
      QueueLayerRecord(PreviewAhead, P, nullptr);
      PreviewAhead.Start();
    }
    WriteLayerRecord(S, P, nullptr, &PreviewAhead);
  }
  for (int I = 0; I < N; ++I) {
    const TLayerItem* L = GetItem(I);
    const std::optional<TRect> Crop = StoredCrop(L, I);
    WriteLayerRecord(S, *L, Crop ? &*Crop : nullptr, Ahead);
  }
}

// Checks the count against the bytes left before anyone loops over it. A record takes at least 100
// bytes, so 5 layers need 500; the 64-bit product cannot overflow.
int ReadLayerCount(QIODevice& S) {
  const int32_t N = ReadInt32(S);
  if (N < 0 || int64_t(N) * MinLayerRecord > BytesLeft(S)) InvalidFile();
  return N;
}

// Version 1 files have no preview record, and later ones have it from two layers on.
bool LayeredFileHasPreviewRecord(int Version, int Count) { return Version > 1 && Count >= 2; }

void TLayerList::LoadFromStream(QIODevice& S, bool LoadPreview) {
  Clear();
  const int32_t N = ReadLayerCount(S);
  const bool WithPreview = N >= 2 && LoadPreview;
  TProgressPasses Passes(2 * N + (WithPreview ? 2 : 0));
  // The records are read in order; their compressed pixels are inflated afterwards, all
  // at once on the workers. A damaged layer, found in either step, ends the list there.
  TRecordInflater Batch;
  // Takes the preview, which is stepped over and dropped. It must live until Batch.Run, which
  // inflates into its bitmap.
  TLayerItem Scratch;
  try {
    if (WithPreview) {
      Batch.SetGroup(-1);
      Scratch.LoadFromStream(S, &Batch);
    }
  } catch (const EStreamError&) {
    InvalidFile();
  }
  // Layers wait here until their pixels are inflated, so the image and its listeners do not see
  // unfinished ones.
  std::vector<std::unique_ptr<TLayerItem>> Items;
  bool Damaged = false;
  for (int I = 0; I < N; ++I) {
    auto Item = std::make_unique<TLayerItem>();
    Batch.SetGroup(I);
    try {
      Item->LoadFromStream(S, &Batch);
    } catch (const EStreamError&) {
      // The broken layer is destroyed on leaving this pass, so its queued records must go first,
      // or the batch would write into freed bitmaps.
      Batch.DropFrom(I);
      Damaged = true;
      break;
    }
    Items.push_back(std::move(Item));
  }
  const int Failed = Batch.Run();
  // Group -1 is the preview; damage there refuses the whole file.
  if (Failed < 0) InvalidFile();
  // Failed is the first bad group: with 5 layers and a result of 3, layers 0 to 2 are kept.
  if (Failed < static_cast<int>(Items.size())) {
    Items.resize(static_cast<size_t>(Failed));
    Damaged = true;
  }
  if (Damaged) {
    // Without an intact background there is no picture to show. Otherwise the user gets a message
    // and the layers below the damage.
    if (Items.empty()) InvalidFile();
    ShowInvalidDataMessage();
  }
  for (auto& Item : Items) FItems.emplace_back(Item.release());
  if (FImage && Count() > 0) FImage->SetLayerIndex(0);
  Announce(TDocumentChange::LayersReset);
  Changed();
}

void TMyImageLayered::SaveToStream(QIODevice& S) {
  // The layers' records are compressed on the workers while the preview is composed.
  TRecordDeflater Ahead;
  FLayerList->QueueRecords(Ahead);
  // The workers may run during composing: they read bitmap layers, while composing renders into
  // data layers, which are not queued, and into the composite.
  Ahead.Start();
  WriteBytes(S, GwiMagic, sizeof(GwiMagic));
  WriteUInt8(S, GwiVersion);
  WriteInt32(S, FBitmap->Width());
  WriteInt32(S, FBitmap->Height());
  // Stored in thousandths, so 72.5 is written as 72500; the readers divide by 1000.0.
  WriteInt32(S, static_cast<int32_t>(ResolutionX * 1000));
  WriteInt32(S, static_cast<int32_t>(ResolutionY * 1000));
  WriteFixedString(S, Comment);
  const TLayerItem* Bkg = FLayerList->GetItem(0);
  // A background with a mask is marked by -1 in place of the colour count.
  WriteInt32(S, Bkg && !Bkg->Mask()->Empty() ? -1 : ColorCount);
  // A background shown alone is its own composite.
  const TBitmap* Picture = ComposedBitmap();
  WriteThumbnailBlock(S, MakeThumbnail(Picture, 150).get());
  // The picture composed for the thumbnail serves again as the preview record.
  FLayerList->SaveToStream(S, Picture, &Ahead);
}

namespace {

// Magic and version; the version is returned.
uint8_t ReadGwiSignature(QIODevice& S) {
  // Sized from the constant, so what is read matches what SaveToStream writes; the version byte
  // follows directly.
  char Magic[sizeof(GwiMagic)];
  ReadBytes(S, Magic, sizeof(Magic));
  if (std::memcmp(Magic, GwiMagic, sizeof(Magic)) != 0) InvalidFile();
  const uint8_t Version = ReadUInt8(S);
  if (Version < 1 || Version > 3) InvalidFile();
  return Version;
}

}  // namespace

void TMyImageLayered::LoadFromStream(QIODevice& S) {
  TUpdateScope Update(this);
  const uint8_t Version = ReadGwiSignature(S);
  // The stored width and height are skipped; the size comes from the loaded background when it is
  // bound.
  ReadInt32(S);
  ReadInt32(S);
  ResolutionX = ReadInt32(S) / 1000.0;
  ResolutionY = ReadInt32(S) / 1000.0;
  Comment = ReadFixedString(S);
  SetColorCount(ReadInt32(S));
  SkipThumbnailBlock(S);
  FBitmap->Clear();
  FCompositeUnpainted = false;
  FLayerList->LoadFromStream(S, Version > 1);
  // Loading cleared the old binding together with the old layers, so the new background is hooked
  // up here.
  if (FLayerList->Count() > 0) BindBackground();
}

// Writes straight into the target, which is emptied on opening; SaveToFile_tmp keeps the old file
// until the new one is complete.
void TMyImageLayered::SaveToFile(const QString& FileName) {
  QFile F(FileName);
  if (!F.open(QIODevice::WriteOnly | QIODevice::Truncate))
    throw EFOpenError(QStringLiteral("Cannot create file \"%1\". %2").arg(FileName, F.errorString()));
  SaveToStream(F);
  // Buffered bytes may fail only when they reach the disk, and the destructor of QFile would not
  // report that.
  if (!F.flush()) throw EWriteError(QStringLiteral("Stream write error"));
}

void TMyImageLayered::SaveToFile_tmp(const QString& FileName) {
  // A read-only target is refused before anything is written. The temporary file is an
  // unnamed one beside the file a link leads to (a killed save leaves nothing), or where
  // the file system has none a name of its own ("<name>.XXXXXX.gwtmp"), which the next
  // save there removes when its writer is gone: a file someone else put in a shared
  // folder cannot stand in its way.
  TSafeFileWriter Writer(FileName, QString(), QByteArrayLiteral(".gwtmp"));
  // All bytes, sync, then one rename: a reader sees the old file or the new one.
  Writer.Write([this](QIODevice& D) { SaveToStream(D); });
}

void TMyImageLayered::LoadFromFile(const QString& FileName) {
  QFile F(FileName);
  if (!F.open(QIODevice::ReadOnly))
    throw EFOpenError(QStringLiteral("Cannot open file \"%1\". %2").arg(FileName, F.errorString()));
  LoadFromStream(F);
}

// ---------------------------------------------------------------------------
// TMyImageLayeredReg

TGWProperties ReadLayeredFileHeader(QIODevice& S) {
  // Reads up to the thumbnail block and stops there, so that the caller can read or skip the
  // thumbnail.
  TGWProperties P;
  P.Version = ReadGwiSignature(S);
  P.Width = ReadInt32(S);
  P.Height = ReadInt32(S);
  P.DPI = ReadInt32(S) / 1000.0;
  // The vertical resolution is stepped over; DPI holds the horizontal one.
  ReadInt32(S);
  P.Comment = ReadFixedString(S);
  P.ColorCount = ReadInt32(S);
  return P;
}

// Shows a layered file as a flat picture. ThumbMode takes the stored thumbnail, LoadLayer the
// first layer record, and with neither set just the header values are read.
void TMyImageLayeredReg::LoadFromStream(QIODevice& S) {
  FProperties = TGWProperties{};
  Clear();
  TGWProperties P;
  TBitmap Picture;
  try {
    P = ReadLayeredFileHeader(S);
    if (ThumbMode) {
      ReadThumbnailBlock(S, &Picture);
    } else if (LoadLayer) {
      SkipThumbnailBlock(S);
      ReadInt32(S);
      // In files from version 2 on with two or more layers the first record is the composed
      // preview; otherwise it is the background itself.
      TLayerItem First;
      First.LoadFromStream(S);
      Picture.Assign(First.Bitmap());
    }
  } catch (...) {
    Clear();
    throw;
  }
  // Properties and picture are set after reading has succeeded, so a failed load leaves both at
  // their empty state.
  FProperties = P;
  if (!Picture.Empty()) Exchange(Picture);
  Changed();
}

void TMyImageLayeredReg::LoadFromFile(const QString& FileName) {
  QFile F(FileName);
  if (!F.open(QIODevice::ReadOnly))
    throw EFOpenError(QStringLiteral("Cannot open file \"%1\". %2").arg(FileName, F.errorString()));
  LoadFromStream(F);
}

// The background, hidden or locked layers and adjustment layers count as not editable. A null
// image gives false.
bool CurrentLayerEditable(const TMyImageLayered* Image) {
  const TLayerItem* L = Image ? Image->CurrentLayer() : nullptr;
  return L && Image->LayerIndex() > 0 && L->Visible && !L->Locked && L->LayerType != TLayerType::ltAdjust;
}

// The state of this unit goes back to its start values with the program's.
namespace {
// Initialising this constant at namespace scope is what makes the registering call run at program
// start.
const bool StateResetRegistered = RegisterStateReset(ResetLayerHooks);
}  // namespace
