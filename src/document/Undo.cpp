/*
 * Keeps the undo history of an image as steps that trade their stored copy with the live content,
 * so that one exchange serves both undoing and redoing. TUndoList owns the steps, tracks the
 * current one by index, limits their number, packs idle ones and tells its listeners about
 * changes. Pixel steps hold a bitmap and mask copy; layer steps add the layer's properties and
 * find their layer by image and index when they run, so both must be set before that. Compound
 * steps fill an inner list with one step per layer, and must do so before the layers change.
 */
#include "document/Undo.h"
#include "document/UndoListeners.h"
#include "platform/ProgramState.h"

#include <cmath>

#include "document/LayerUtils.h"
#include "document/LayersPanel.h"
#include "document/MyGraphic.h"

#include <algorithm>
#include <optional>
#include <unordered_map>

#include <QCoreApplication>

#include "pixel/BmpMem24.h"
#include "pixel/RectUtils.h"

namespace UndoState {
// The last id handed out. The constructor increments it first, so the first step after a reset
// gets 1.
int LastId = 0;
void Reset() { LastId = 0; }
}  // namespace UndoState

// ---------------------------------------------------------------------------
// TUndoItem

TUndoItem::TUndoItem() : FId(++UndoState::LastId), FUndoList(std::make_unique<TUndoList>(InnerCapacity)) {}

TUndoItem::~TUndoItem() = default;

// The inner list runs from its newest step to its oldest, and Redo runs it the other way. A step
// with an empty inner list does nothing here.
void TUndoItem::Undo() { FUndoList->UndoAll(); }

void TUndoItem::Redo() { FUndoList->RedoAll(); }

int64_t TUndoItem::GetMemSize() const { return FUndoList->GetMemSize(); }

void TUndoItem::Pack() { FUndoList->PackAll(); }

// Flags are numbered from 1. An index outside 1 to FlagCount is ignored here and reads as 0 in
// GetFlag.
void TUndoItem::SetFlag(int Index, int Value) {
  if (Index >= 1 && Index <= FlagCount) FFlags[Index - 1] = Value;
}

// Flags are integers, so the resolution is kept in thousandths, rounded to the nearest: 2.5 is
// stored as 2500.
void TUndoItem::SetResolutionX(double Value) { SetFlag(FlagResolutionX, static_cast<int>(std::lround(Value * 1000))); }

int TUndoItem::GetFlag(int Index) const { return Index >= 1 && Index <= FlagCount ? FFlags[Index - 1] : 0; }

// ---------------------------------------------------------------------------
// TUndoList

TUndoList::TUndoList(int MaxItems) : FMaxItems(MaxItems) {}

namespace {

// The listeners of each followed list; a list leaves the table when its last listener
// does or when it goes away. Undo lists live on the user-interface thread.
std::unordered_map<const TUndoList*, std::vector<IUndoListListener*>>& UndoListeners() {
  static std::unordered_map<const TUndoList*, std::vector<IUndoListListener*>> Table;
  return Table;
}

// Serves two purposes: it refuses duplicate registrations, and it lets Announce skip a listener
// that left during the round.
bool IsListening(const TUndoList* List, IUndoListListener* Listener) {
  const auto It = UndoListeners().find(List);
  return It != UndoListeners().end() && std::find(It->second.begin(), It->second.end(), Listener) != It->second.end();
}

// Tells the list's listeners; one may unregister (itself or another) while it hears.
void Announce(TUndoList* List) {
  // Works on a copy of the listeners, since a callback that adds or removes one changes the
  // table's own vector. A listener added during the round is told from the next change on.
  auto& Table = UndoListeners();
  if (Table.empty()) return;
  const auto It = Table.find(List);
  if (It == Table.end()) return;
  const std::vector<IUndoListListener*> Listeners = It->second;
  for (IUndoListListener* L : Listeners)
    if (IsListening(List, L)) L->UndoListChanged(List, TUndoListChange::Changed);
}

}  // namespace

void AddUndoListListener(TUndoList* List, IUndoListListener* Listener) {
  // A null argument or a repeated registration is ignored, so a listener hears of each change
  // once.
  if (!List || !Listener || IsListening(List, Listener)) return;
  UndoListeners()[List].push_back(Listener);
}

void RemoveUndoListListener(TUndoList* List, IUndoListListener* Listener) {
  auto& Table = UndoListeners();
  const auto It = Table.find(List);
  if (It == Table.end()) return;
  auto& V = It->second;
  V.erase(std::remove(V.begin(), V.end(), Listener), V.end());
  // Dropping the entry with its last listener lets Announce return early again when nobody
  // listens.
  if (V.empty()) Table.erase(It);
}

// The entry leaves the table before the listeners are told, so a callback that unregisters finds
// nothing to change, and Clear below announces to none of them. The steps still exist while
// Destroyed is announced.
TUndoList::~TUndoList() {
  auto& Table = UndoListeners();
  if (const auto It = Table.find(this); It != Table.end()) {
    const std::vector<IUndoListListener*> Listeners = std::move(It->second);
    Table.erase(It);
    for (IUndoListListener* L : Listeners) L->UndoListChanged(this, TUndoListChange::Destroyed);
  }
  Clear();
}

// The limit is at least 1, so Add has room for the step it brings in.
void TUndoList::SetMaxItems(int Value) { FMaxItems = std::max(Value, 1); }

// Delays packing while steps run. Holds nest: UndoAll takes one and each Undo inside takes
// another, so the count goes 1, 2, 1, 2, 1 and reaches 0 once, at the end. The destructor also
// lowers it when a step throws.
struct TUndoList::TPackHold {
  explicit TPackHold(TUndoList& L) : List(L) { ++List.FPackHeld; }
  ~TPackHold() {
    if (--List.FPackHeld == 0) List.PackIdle();
  }
  TUndoList& List;
};

void TUndoList::PackAll() {
  for (const auto& Item : FList) Item->Pack();
}

// The current step and the one after it stay unpacked, because the next Undo or Redo needs one of
// them at once. With six steps and index 3, steps 0, 1, 2 and 5 are packed.
void TUndoList::PackIdle() {
  if (!FPackOlder || FPackHeld > 0) return;
  for (int i = 0; i < Count(); ++i)
    if (i != FItemIndex && i != FItemIndex + 1) FList[static_cast<size_t>(i)]->Pack();
}

// Takes ownership of Item, and a null item changes nothing. Steps added with AddHeld become
// permanent first, then the redo steps are dropped, and only then is the limit checked against
// what remains.
void TUndoList::Add(TUndoItem* Item) {
  std::unique_ptr<TUndoItem> Owned(Item);
  if (!Owned) return;
  KeepHeld();
  DeleteUntilLast();
  // At the limit the oldest step makes room, and FRecycled records that the list no longer reaches
  // back to its start. FActionList must lose its first caption too, as it runs parallel to FList.
  if (!FList.empty() && Count() >= FMaxItems) {
    FList.erase(FList.begin());
    FActionList.removeFirst();
    FRecycled = true;
  }
  FActionList.append(Owned->Caption());
  FList.push_back(std::move(Owned));
  FItemIndex = Count() - 1;
  PackIdle();
  Announce(this);
}

// Adds a step that can still be taken back without losing the redo steps: DeleteLast restores
// them, while Add or KeepHeld gives them up. The limit may be exceeded meanwhile, because dropping
// old steps could not be reversed; KeepHeld trims later.
void TUndoList::AddHeld(TUndoItem* Item) {
  std::unique_ptr<TUndoItem> Owned(Item);
  if (!Owned) return;
  // Below the place the tail was set aside, that tail no longer follows the list.
  if (FHeldAt >= 0 && FItemIndex + 1 < FHeldAt) DropHeldTail();
  // FHeldAt is the number of steps below the tail, or -1 when nothing is held. With five steps and
  // index 2, steps 3 and 4 go aside, FHeldAt becomes 3 and the new step takes index 3.
  if (FHeldAt < 0) {
    // The redo tail goes aside whole, in its order.
    const auto From = FList.begin() + (FItemIndex + 1);
    // The steps are uniquely owned, so they are moved. The emptied pointers left in FList are
    // erased right after.
    FHeldTail.assign(std::make_move_iterator(From), std::make_move_iterator(FList.end()));
    FList.erase(From, FList.end());
    while (FActionList.size() > Count()) FActionList.removeLast();
    FHeldAt = Count();
  } else {
    // A redo tail of the held steps themselves goes as Add drops it.
    while (Count() - 1 > FItemIndex) {
      FList.pop_back();
      FActionList.removeLast();
    }
  }
  FActionList.append(Owned->Caption());
  FList.push_back(std::move(Owned));
  FItemIndex = Count() - 1;
  PackIdle();
  Announce(this);
}

// Makes the held steps final: the redo steps set aside are destroyed, and the limit that AddHeld
// let pass is applied. Without held steps nothing happens.
void TUndoList::KeepHeld() {
  if (FHeldAt < 0) return;
  DropHeldTail();
  TrimToCapacity();
}

// Also ends the held state after DeleteLast has moved the steps back, when FHeldTail contains only
// emptied pointers.
void TUndoList::DropHeldTail() {
  FHeldTail.clear();
  FHeldAt = -1;
}

// Drops the oldest steps but leaves at least one. The index moves down with them to stay on the
// same step: with limit 3, five steps and index 4, two steps go and the index becomes 2. At -1,
// where all is undone, it stays.
void TUndoList::TrimToCapacity() {
  bool Trimmed = false;
  while (Count() > FMaxItems && Count() > 1) {
    FList.erase(FList.begin());
    FActionList.removeFirst();
    FItemIndex = std::max(FItemIndex - 1, -1);
    FRecycled = true;
    Trimmed = true;
  }
  if (Trimmed) Announce(this);
}

// Destroys the steps newest first, together with any tail set aside. Listeners are told only if
// the list had steps.
void TUndoList::Clear() {
  DropHeldTail();
  const bool WasEmpty = FList.empty();
  while (!FList.empty()) {
    FList.pop_back();
    FActionList.removeLast();
  }
  FItemIndex = -1;
  FRecycled = false;
  if (!WasEmpty) Announce(this);
}

TUndoItem* TUndoList::GetItem(int Index) const {
  if (Index < 0 || Index >= Count()) return nullptr;
  return FList[static_cast<size_t>(Index)].get();
}

// The index moves only after the step has run, so a step that throws remains the current one.
void TUndoList::Undo() {
  if (FItemIndex < 0) return;
  TPackHold Hold(*this);
  TUndoItem* Item = FList[static_cast<size_t>(FItemIndex)].get();
  Item->Undo();
  --FItemIndex;
  // The index is already below the step, so this removes the undone step itself and whatever
  // follows it. Item must not be used after this.
  if (!Item->CanRedo()) DeleteUntilLast();
  Announce(this);
}

// Steps forward by one; with the index on the last step there is nothing to redo.
void TUndoList::Redo() {
  if (FItemIndex + 1 >= Count()) return;
  TPackHold Hold(*this);
  ++FItemIndex;
  FList[static_cast<size_t>(FItemIndex)]->Redo();
  Announce(this);
}

// Starts at the last step whatever the index was, so the steps must all be in their done state.
// Otherwise a step that swaps would run the wrong way round.
void TUndoList::UndoAll() {
  if (FList.empty()) return;
  TPackHold Hold(*this);
  FItemIndex = Count() - 1;
  while (FItemIndex >= 0) Undo();
}

// The counterpart of UndoAll: it starts before the first step and expects all steps to be undone.
void TUndoList::RedoAll() {
  if (FList.empty()) return;
  TPackHold Hold(*this);
  FItemIndex = -1;
  while (FItemIndex < Count() - 1) Redo();
}

// Makes Index the current step; at most one of the two loops runs. From 5 to 2 it undoes steps 5,
// 4 and 3. An index of -1 is refused, so the first step cannot be undone this way.
void TUndoList::UndoRedoUntil(int Index) {
  if (Index < 0 || Index >= Count() || Index == FItemIndex) return;
  TPackHold Hold(*this);
  while (FItemIndex < Index) Redo();
  while (FItemIndex > Index) Undo();
}

// Removes the newest step without undoing it and makes the one before it current.
void TUndoList::DeleteLast() {
  if (FList.empty()) return;
  FList.pop_back();
  FActionList.removeLast();
  FItemIndex = Count() - 1;
  if (FHeldAt >= 0 && Count() < FHeldAt) DropHeldTail();
  // Continuing the case of FHeldAt 3: removing the held step at index 3 leaves three steps, so the
  // two set aside return as steps 3 and 4. The index stays at 2, which makes them redo steps
  // again.
  if (FHeldAt >= 0 && Count() == FHeldAt) {
    // Back where the tail was set aside: it follows the current step again.
    for (auto& Step : FHeldTail) {
      FActionList.append(Step->Caption());
      FList.push_back(std::move(Step));
    }
    DropHeldTail();
    PackIdle();
  }
  Announce(this);
}

// Drops the steps after the current one, that is, those that could be redone. With index -1 the
// whole list goes.
void TUndoList::DeleteUntilLast() {
  const int Before = Count();
  while (Count() - 1 > FItemIndex) {
    FList.pop_back();
    FActionList.removeLast();
  }
  if (FHeldAt >= 0 && Count() < FHeldAt) DropHeldTail();
  if (Count() != Before) Announce(this);
}

// Steps set aside by AddHeld still occupy memory, so they count as well.
int64_t TUndoList::GetMemSize() const {
  int64_t Sum = 0;
  for (const auto& Item : FList) Sum += Item->GetMemSize();
  for (const auto& Item : FHeldTail) Sum += Item->GetMemSize();
  return Sum;
}

// Captions run from oldest to newest, and each ends with a line break, the last one too.
QString TUndoList::ActionList() const {
  QString S;
  for (const QString& Caption : FActionList) S += Caption + QLatin1Char('\n');
  return S;
}

// ---------------------------------------------------------------------------
// TUndoBmpItem

namespace {

// A null pointer means that part is not kept. With both null the type is utBitmap, and Store then
// copies nothing.
TUndoType TypeOf(const TBitmap* Bmp, const TBitmap* Mask) {
  if (Bmp && Mask) return TUndoType::utAll;
  if (Mask) return TUndoType::utMask;
  return TUndoType::utBitmap;
}

bool SameSize(const TBitmap* Live, int Width, int Height) {
  return Live && Live->Width() == Width && Live->Height() == Height;
}

}  // namespace

TUndoBmpItem::TUndoBmpItem(TBitmap* Bmp, TBitmap* Mask)
    : FMode(TUndoMode::umImage), FType(TypeOf(Bmp, Mask)), FBmp(Bmp), FMask(Mask) {
  Store(Bmp, Mask, {});
}

TUndoBmpItem::TUndoBmpItem(TBitmap* Bmp, TBitmap* Mask, const TRect& Rgn)
    : FMode(TUndoMode::umRegion), FType(TypeOf(Bmp, Mask)), FBmp(Bmp), FMask(Mask) {
  Store(Bmp, Mask, Rgn);
}

// A null region means the whole image; an empty region means that no pixels are kept.
TUndoBmpItem::TUndoBmpItem(TBitmap* Bmp, TBitmap* Mask, const TRect* Rgn)
    : FMode(Rgn ? TUndoMode::umRegion : TUndoMode::umImage), FType(TypeOf(Bmp, Mask)), FBmp(Bmp), FMask(Mask) {
  Store(Bmp, Mask, Rgn ? *Rgn : TRect{});
}

// Both copies use the same rectangle, taken from the mask for utMask and otherwise from the
// bitmap. A region is clipped to that target first. When memory runs out the exception leaves the
// constructor, so no step comes into being.
void TUndoBmpItem::Store(TBitmap* Bmp, TBitmap* Mask, const TRect& Rgn) {
  const TBitmap* Target = FType == TUndoType::utMask ? Mask : Bmp;
  TRect R;
  if (FMode == TUndoMode::umImage) {
    R = BitmapRect(Target);
  } else {
    R = Rgn;
    ClipRectToBitmap(R, Target);
  }
  FRgn = R;
  FPackTried = false;
  FBmpData.Clear();
  FMaskData.Clear();
  bool Ok = true;
  if (HasBitmap() && Bmp) Ok = FBmpData.Assign(Bmp, R);
  if (Ok && HasMask() && Mask) Ok = FMaskData.Assign(Mask, R);
  if (!Ok)
    throw EOutOfResources(
        QCoreApplication::translate("Undo", "Not enough memory to keep the undo copy.").toStdString());
}

// For a whole image this is the present size of the live target, which may differ from the size of
// the stored copy.
TRect TUndoBmpItem::LiveRect() const { return FMode == TUndoMode::umRegion ? FRgn : BitmapRect(FType == TUndoType::utMask ? FMask : FBmp); }

// A region step works inside its fixed rectangle, so it counts as equal. For utAll both parts must
// match, since a single mismatch already requires exchanging whole bitmaps.
bool TUndoBmpItem::IsEqualSize() const {
  if (FMode == TUndoMode::umRegion) return true;
  const bool BmpOk = SameSize(FBmp, FBmpData.Width(), FBmpData.Height());
  const bool MaskOk = SameSize(FMask, FMaskData.Width(), FMaskData.Height());
  switch (FType) {
    case TUndoType::utBitmap: return BmpOk;
    case TUndoType::utMask: return MaskOk;
    case TUndoType::utAll: return BmpOk && MaskOk;
  }
  return false;
}

// Callers that need plain bytes go through here first; a failure to unpack throws before they
// touch the live pixels.
void TUndoBmpItem::Unpacked() const {
  if (!FBmpData.Unpack() || !FMaskData.Unpack())
    throw EOutOfResources(QCoreApplication::translate("Undo", "Not enough memory to undo.").toStdString());
}

const TBmp24& TUndoBmpItem::BmpData() const {
  Unpacked();
  return FBmpData;
}

const TBmp8& TUndoBmpItem::MaskData() const {
  Unpacked();
  return FMaskData;
}

// Packs the inner steps, then its own copies. FPackTried stops PackIdle from trying the same data
// again at each change of the list; Store and Swap clear it when the content is replaced.
void TUndoBmpItem::Pack() {
  TUndoItem::Pack();
  if (FPackTried) return;
  FPackTried = true;
  FBmpData.Pack();
  FMaskData.Pack();
}

// Exchanges the stored copy with the live pixels. After an undo the step holds the later state, so
// the same call serves as redo.
void TUndoBmpItem::Swap() {
  const TRect Sel = LiveRect();
  if (FMode == TUndoMode::umRegion || IsEqualSize()) {
    // A packed bitmap copy trades places with the live pixels straight from its packed
    // bytes (no unpacked copy first); the mask copy, a third of its size, is unpacked
    // first, so that nothing has changed when memory is short for either.
    if (!FMaskData.Unpack())
      throw EOutOfResources(QCoreApplication::translate("Undo", "Not enough memory to undo.").toStdString());
    FPackTried = false;
    // A copy that does not fit the live rectangle is left, as an unpacked one would be.
    const TRect Live = BmpMem::ClipSel(FBmp, Sel);
    const bool Fits = Live.Width() == FBmpData.Width() && Live.Height() == FBmpData.Height();
    // SwapWith can also fail because the sizes differ. Only a copy that fits and is still packed
    // points to a lack of memory, so only that case throws.
    if (HasBitmap() && FBmp && !FBmpData.SwapWith(FBmp, Sel) && FBmpData.Packed() && Fits)
      throw EOutOfResources(QCoreApplication::translate("Undo", "Not enough memory to undo.").toStdString());
    if (HasMask() && FMask) FMaskData.SwapWith(FMask, Sel);
  } else {
    // The sizes differ here, so the exchange covers whole bitmaps instead of a rectangle. Both
    // copies are unpacked beforehand, so a failure to unpack leaves the live layer unchanged.
    Unpacked();
    FPackTried = false;
    if (HasBitmap() && FBmp && !FBmpData.SwapWith(FBmp))
      throw EOutOfResources(QCoreApplication::translate("Undo", "Not enough memory to undo.").toStdString());
    if (HasMask() && FMask && !FMaskData.SwapWith(FMask))
      throw EOutOfResources(QCoreApplication::translate("Undo", "Not enough memory to undo.").toStdString());
  }
}

void TUndoBmpItem::Undo() {
  Swap();
  TUndoItem::Undo();
}

void TUndoBmpItem::Redo() {
  Swap();
  TUndoItem::Redo();
}

int64_t TUndoBmpItem::GetMemSize() const {
  return TUndoItem::GetMemSize() + FBmpData.HeldBytes() + FMaskData.HeldBytes();
}

// Copies the stored pixels over the live ones without taking the live ones in return. The step
// keeps its content, so this can be repeated, unlike Swap.
void TUndoBmpItem::Restore() {
  Unpacked();
  const TRect Sel = LiveRect();
  if (FMode == TUndoMode::umRegion || IsEqualSize()) {
    if (HasBitmap() && FBmp) FBmpData.AssignTo(FBmp, Sel);
    if (HasMask() && FMask) FMaskData.AssignTo(FMask, Sel);
  } else {
    if (HasBitmap() && FBmp) FBmpData.AssignTo(FBmp);
    if (HasMask() && FMask) FMaskData.AssignTo(FMask);
  }
}

// Mixes the stored copy into the live region by a percentage: 0 or less leaves the live pixels,
// 100 or more restores the copy in full. Steps that hold a whole image ignore it.
void TUndoBmpItem::AlphaBlend(int Alpha) {
  if (FMode != TUndoMode::umRegion || Alpha <= 0) return;
  Unpacked();
  if (Alpha >= 100) {
    Restore();
    return;
  }
  if (FType == TUndoType::utAll && FBmp) {
    // A layer without a mask kept no mask bytes: the bitmap is then faded evenly.
    if (FMaskData.Empty())
      FBmpData.AlphaBlend(FBmp, FRgn, Alpha);
    else
      FBmpData.AlphaBlendMem(FBmp, FRgn, Alpha, FMaskData.Memory(), FMaskData.Size());
  } else if (FType == TUndoType::utBitmap && FBmp) {
    FBmpData.AlphaBlend(FBmp, FRgn, Alpha);
  }
  if (HasMask() && FMask) FMaskData.AlphaBlend(FMask, FRgn, Alpha);
}

void TUndoBmpItem::AlphaBlend(const TBitmap* Mask, bool Flat, TPoint MaskOrigin) {
  if (FMode != TUndoMode::umRegion) return;
  Unpacked();
  if (HasBitmap() && FBmp) FBmpData.AlphaBlend(FBmp, FRgn, Mask, Flat, MaskOrigin);
  if (HasMask() && FMask) FMaskData.AlphaBlend(FMask, FRgn, Mask, MaskOrigin);
}

void TUndoBmpItem::RestoreBlank(const TBitmap* Mask) {
  if (FMode != TUndoMode::umRegion || FType != TUndoType::utBitmap || !FBmp) return;
  Unpacked();
  FBmpData.RestoreBlankMask(FBmp, FRgn, Mask);
}

// The mode and type chosen at construction stay, so a whole-image step ignores Rgn. The live
// targets stay as well; only the stored data is replaced.
void TUndoBmpItem::ResetData(TBitmap* Bmp, TBitmap* Mask, const TRect& Rgn) { Store(Bmp, Mask, Rgn); }

// ---------------------------------------------------------------------------
// Layer steps

std::unique_ptr<TLayerData> CopyLayerData(const TLayerData* Source) {
  // The concrete payload class is not known here, so NeedLayerData gives a scratch layer a payload
  // suited to Source, and Assign fills it. The result is null for a null source or when no payload
  // was made; otherwise the caller owns it.
  if (!Source) return nullptr;
  TLayerItem Scratch;
  Scratch.LayerType = TLayerType::ltData;
  NeedLayerData(&Scratch, Source);
  if (!Scratch.Data()) return nullptr;
  Scratch.Data()->Assign(Source);
  return std::unique_ptr<TLayerData>(Scratch.ReleaseData());
}

namespace {

// Returning null for the unwanted part is how UndoType reaches the base class, which derives its
// own type from the pointers it receives.
TBitmap* BmpOf(TLayerItem* L, TUndoType T) { return T == TUndoType::utMask ? nullptr : L->Bitmap(); }
TBitmap* MaskOf(TLayerItem* L, TUndoType T) { return T == TUndoType::utBitmap ? nullptr : L->Mask(); }

// Passed by steps that keep no pixels. A null region would make them copy the whole layer.
const TRect EmptyRegion{0, 0, 0, 0};

}  // namespace

TUndoLayerItem::TUndoLayerItem(TLayerItem* LayerItem, const TRect* Rgn, TUndoType UndoType)
    : TUndoBmpItem(BmpOf(LayerItem, UndoType), MaskOf(LayerItem, UndoType), Rgn),
      FProperties(std::make_unique<TLayerItem>()) {
  // The properties are recorded at construction, so the step must be created before the change it
  // is to undo, unless ResetProperties corrects them.
  FProperties->AssignProperties(LayerItem);
}

TUndoLayerItem::TUndoLayerItem(TLayerItem* LayerItem, TUndoType UndoType)
    : TUndoLayerItem(LayerItem, static_cast<const TRect*>(nullptr), UndoType) {}

TUndoLayerItem::TUndoLayerItem(TLayerItem* LayerItem, const TRect& Rgn, TUndoType UndoType)
    : TUndoLayerItem(LayerItem, &Rgn, UndoType) {}

TUndoLayerItem::~TUndoLayerItem() = default;

void TUndoLayerItem::SetNavigator(const ILayersPanel* Value) { FImage = Value ? Value->Image() : nullptr; }

// Looked up on each use instead of keeping a pointer, because undoing a deletion creates a new
// layer object at the index.
TLayerItem* TUndoLayerItem::Layer() const { return FImage ? FImage->Layers()->GetItem(FLayerIndex) : nullptr; }

// Exchanges the stored and the live properties through a temporary layer, so that the next call
// reverses it. Without a layer nothing changes.
void TUndoLayerItem::SwapProperties() {
  TLayerItem* L = Layer();
  if (!L) return;
  TLayerItem Live;
  Live.AssignProperties(L);
  L->AssignProperties(FProperties.get());
  FProperties->AssignProperties(&Live);
}

// Must run before the base class touches any pixels: the layer at this index may have been
// replaced since the last run, and its bitmaps with it.
void TUndoLayerItem::PointTargets() const {
  TLayerItem* L = Layer();
  if (L)
    SetTargets(HasBitmap() ? L->Bitmap() : nullptr, HasMask() ? L->Mask() : nullptr);
  else
    SetTargets(nullptr, nullptr);
}

void TUndoLayerItem::UpdateThumb() {
  if (FImage) FImage->NotifyLayerChanged(FLayerIndex);
}

bool TUndoLayerItem::IsEqualSize() const {
  PointTargets();
  return TUndoBmpItem::IsEqualSize();
}

// The layer is told last, when properties and pixels both show the restored state.
void TUndoLayerItem::Undo() {
  SwapProperties();
  PointTargets();
  TUndoBmpItem::Undo();
  UpdateThumb();
}

void TUndoLayerItem::Redo() {
  SwapProperties();
  PointTargets();
  TUndoBmpItem::Redo();
  UpdateThumb();
}

// --- TUndoLayerInfos

TUndoLayerInfos::TUndoLayerInfos(TLayerItem* LayerItem) : TUndoLayerItem(LayerItem, EmptyRegion, TUndoType::utBitmap) {}

// Changes the stored position only; the next Undo moves the layer there.
void TUndoLayerInfos::SetLayerPos(TPoint Value) { StoredProperties()->Pos = Value; }

// Skips the base Undo, as no pixels were kept and the properties are all there is to exchange.
void TUndoLayerInfos::Undo() {
  SwapProperties();
  UpdateThumb();
}

void TUndoLayerInfos::Redo() {
  SwapProperties();
  UpdateThumb();
}

// --- TUndoLayerIndex

TUndoLayerIndex::TUndoLayerIndex(TLayerItem* LayerItem) : TUndoLayerItem(LayerItem, EmptyRegion, TUndoType::utBitmap) {}

// Moves the layer and then trades the two indexes, so the next call moves it back. With LayerIndex
// 4 and FOldIndex 1 the layer goes from 4 to 1, after which LayerIndex is 1 and FOldIndex is 4.
void TUndoLayerIndex::Exchange() {
  if (LayerIndex() == FOldIndex) return;
  if (Image()) Image()->MoveLayer(LayerIndex(), FOldIndex);
  const int Old = FOldIndex;
  FOldIndex = LayerIndex();
  SetLayerIndex(Old);
}

void TUndoLayerIndex::Undo() { Exchange(); }
void TUndoLayerIndex::Redo() { Exchange(); }

// --- TUndoCreateDeleteLayer

TUndoCreateDeleteLayer::TUndoCreateDeleteLayer(TLayerItem* LayerItem)
    : TUndoLayerItem(LayerItem, LayerItem->LayerType == TLayerType::ltBitmap ? nullptr : &EmptyRegion,
                     LayerItem->LayerType == TLayerType::ltBitmap ? TUndoType::utAll : TUndoType::utBitmap) {
  // A data layer keeps its payload instead of pixels, because RestoreLayer renders the bitmap
  // again from it.
  if (LayerItem->LayerType == TLayerType::ltData) FData = CopyLayerData(LayerItem->Data());
}

TUndoCreateDeleteLayer::~TUndoCreateDeleteLayer() = default;

int64_t TUndoCreateDeleteLayer::GetMemSize() const { return TUndoLayerItem::GetMemSize(); }

void TUndoLayerItem::ResetProperties(const TLayerItem* Layer) {
  if (Layer && FProperties) FProperties->AssignProperties(Layer);
}

void TUndoCreateDeleteLayer::DeleteLayer() {
  if (Image()) Image()->DeleteLayer(LayerIndex());
}

// Builds a new layer from the stored state and inserts it at its old index. The step gives away
// copies only, so it can restore the layer again after another deletion.
void TUndoCreateDeleteLayer::RestoreLayer() {
  if (!Image()) return;
  const TLayerItem* P = Properties();
  auto L = std::make_unique<TLayerItem>();
  switch (P->LayerType) {
    case TLayerType::ltBitmap:
      // The layer comes back as it was: with its mask, or without one when it had none.
      BmpData().AssignTo(L->Bitmap());
      L->Bitmap()->SetPixelFormat(TPixelFormat::pf24bit);
      if (!MaskData().Empty()) {
        MaskData().AssignTo(L->Mask());
        L->Mask()->SetPixelFormat(TPixelFormat::pf24bit);
      }
      L->AssignProperties(P);
      break;
    case TLayerType::ltData: {
      std::unique_ptr<TLayerData> Copy = CopyLayerData(FData.get());
      // Without a payload there is nothing to render, so no layer is inserted.
      if (!Copy) return;
      // The payload renders the layer; the opacity it renders with stays.
      L->LayerType = TLayerType::ltData;
      L->Caption = P->Caption;
      L->Pos = P->Pos;
      L->SetData(Copy.release());
      L->Data()->PrepareBitmaps(L.get());
      // AssignProperties would replace the opacity set by the rendering, so it is saved here and
      // put back afterwards.
      const uint8_t Opacity = L->Opacity;
      L->AssignProperties(P);
      L->Opacity = Opacity;
      break;
    }
    case TLayerType::ltAdjust:
    case TLayerType::ltColor:
      L->AssignProperties(P);
      break;
    default:
      return;
  }
  // Ownership passes to the image here; on the earlier returns the unfinished layer is freed.
  Image()->InsertLayerAt(LayerIndex(), L.release());
}

void TUndoCreateLayer::Undo() { DeleteLayer(); }
void TUndoCreateLayer::Redo() { RestoreLayer(); }
void TUndoDeleteLayer::Undo() { RestoreLayer(); }
void TUndoDeleteLayer::Redo() { DeleteLayer(); }

// --- TUndoInsertBakground

TUndoInsertBakground::TUndoInsertBakground(TLayerItem* Bakground) : TUndoLayerItem(Bakground, TUndoType::utBitmap) {}

void TUndoInsertBakground::Undo() {
  TMyImageLayered* Img = Image();
  if (!Img) return;
  Img->DeleteBackground(!IsRGBA);
  if (TLayerItem* L = Img->Layers()->GetItem(0)) L->Caption = Properties()->Caption;
  Img->NotifyLayerChanged(0);
}

// The stored pixels go in as layer 0, so the previous background is now layer 1 and takes back
// OldBkgCaption.
void TUndoInsertBakground::Redo() {
  TMyImageLayered* Img = Image();
  if (!Img) return;
  TBitmap Bmp;
  BmpData().AssignTo(&Bmp);
  Img->InsertNewBackground(&Bmp, nullptr, Transparent, Properties()->Caption);
  if (TLayerItem* L = Img->Layers()->GetItem(1)) L->Caption = OldBkgCaption;
  Img->NotifyLayerChanged(1);
}

// --- TUndoMergeLayers

namespace {

// The part of the background that merging LayerSup into it changes.
std::optional<TRect> MergeRegion(TLayerItem* Sup, TLayerItem* Inf, bool WithBkg) {
  // No region makes the step keep the whole lower layer.
  if (!WithBkg || Sup->Bitmap()->Empty()) return std::nullopt;
  TRect R;
  IntersectRect(R, TRect{0, 0, Inf->Bitmap()->Width(), Inf->Bitmap()->Height()}, Sup->BoundsRect());
  if (Sup->ShadowInfos.DrawShadow) {
    // The shadow is drawn outside the layer as well, so the region grows to cover it. With R from
    // x 10 to 110, DX 5 and Blur 8, the shadow spans 7 to 123, and so does the union. Parts beyond
    // the bitmap are clipped in Store.
    TRect Shadow = R;
    OffsetRect(Shadow, Sup->ShadowInfos.DX, Sup->ShadowInfos.DY);
    // The unsigned blur is capped before the cast, so that a huge value cannot turn negative and
    // shrink the rectangle.
    const int Blur = static_cast<int>(std::min<uint32_t>(Sup->ShadowInfos.Blur, 1u << 20));
    InflateRect(Shadow, Blur, Blur);
    UnionRect(R, R, Shadow);
  }
  return R;
}

}  // namespace

TUndoMergeLayers::TUndoMergeLayers(TLayerItem* LayerSup, TLayerItem* LayerInf, bool WithBkg)
    : TUndoMergeLayers(LayerSup, LayerInf, MergeRegion(LayerSup, LayerInf, WithBkg)) {}

TUndoMergeLayers::TUndoMergeLayers(TLayerItem* LayerSup, TLayerItem* LayerInf, const std::optional<TRect>& Rgn)
    : TUndoLayerItem(LayerInf, Rgn ? &*Rgn : nullptr, Rgn && LayerInf->Mask()->Empty() ? TUndoType::utBitmap : TUndoType::utAll),
      FUndoSup(std::make_unique<TUndoDeleteLayer>(LayerSup)) {}

TUndoMergeLayers::~TUndoMergeLayers() = default;

// Hands this step's image on to the inner deletion step, so the image must be set before this
// call.
void TUndoMergeLayers::SetSupIndex(int Value) {
  FUndoSup->SetLayerIndex(Value);
  FUndoSup->SetImage(Image());
}

void TUndoMergeLayers::Undo() {
  TUndoLayerItem::Undo();
  FUndoSup->Undo();
}

void TUndoMergeLayers::Redo() {
  TUndoLayerItem::Redo();
  FUndoSup->Redo();
}

int64_t TUndoMergeLayers::GetMemSize() const { return TUndoLayerItem::GetMemSize() + FUndoSup->GetMemSize(); }

// --- TUndoAllLayers

TUndoAllLayers::TUndoAllLayers(TLayerItem* Bakground) : TUndoLayerItem(Bakground, TUndoType::utAll) {}

// Needs the image set beforehand; without it nothing is saved. The limit is raised to the layer
// count so that Add does not drop the first layers while the later ones are saved.
void TUndoAllLayers::SaveLayers() {
  if (!Image()) return;
  TLayerList* Layers = Image()->Layers();
  UndoList()->SetMaxItems(std::max(UndoList()->MaxItems(), Layers->Count()));
  // Starts at 1, because the step itself keeps the background.
  for (int I = 1; I < Layers->Count(); ++I) {
    TLayerItem* L = Layers->GetItem(I);
    TUndoLayerItem* Step = L->LayerType == TLayerType::ltData ? static_cast<TUndoLayerItem*>(new TUndoTextData(L))
                                                  : new TUndoLayerItem(L, TUndoType::utAll);
    Step->SetLayerIndex(I);
    Step->SetImage(Image());
    UndoList()->Add(Step);
  }
}

// --- TUndoMergeAll

TUndoMergeAll::TUndoMergeAll(TLayerItem* Bakground) : TUndoLayerItem(Bakground, TUndoType::utAll) {}

// With All false, hidden layers are left out, as the merge does not remove them. The steps are
// stored by rising index, on which Undo and Redo rely.
void TUndoMergeAll::SaveLayers(bool All) {
  if (!Image()) return;
  TLayerList* Layers = Image()->Layers();
  UndoList()->SetMaxItems(std::max(UndoList()->MaxItems(), Layers->Count()));
  for (int I = 1; I < Layers->Count(); ++I) {
    TLayerItem* L = Layers->GetItem(I);
    if (!All && !L->Visible) continue;
    auto* Step = new TUndoDeleteLayer(L);
    Step->SetLayerIndex(I);
    Step->SetImage(Image());
    UndoList()->Add(Step);
  }
}

// Runs the inner steps directly, since the base Undo would start with the highest layer. If layers
// 1 and 3 were merged and 2 was hidden, two layers remain; inserting at 1 first and then at 3 puts
// all four in place, while index 3 would not exist yet the other way round.
void TUndoMergeAll::Undo() {
  PointTargets();
  Swap();
  if (TLayerItem* L = Layer()) L->Visible = FIsBkgVisible;
  UpdateThumb();
  // The lowest layer first, so that every layer returns to its index.
  for (int I = 0; I < UndoList()->Count(); ++I) UndoList()->GetItem(I)->Undo();
}

void TUndoMergeAll::Redo() {
  PointTargets();
  Swap();
  if (TLayerItem* L = Layer()) L->Visible = true;
  UpdateThumb();
  // The highest layer first, so that the lower indexes stay valid.
  for (int I = UndoList()->Count() - 1; I >= 0; --I) UndoList()->GetItem(I)->Redo();
}

// --- TUndoShowHideAll

TUndoShowHideAll::TUndoShowHideAll(TLayerItem* Bakground) : TUndoLayerItem(Bakground, EmptyRegion, TUndoType::utBitmap) {}

void TUndoShowHideAll::SaveLayersInfos() {
  if (!Image()) return;
  TLayerList* Layers = Image()->Layers();
  UndoList()->SetMaxItems(std::max(UndoList()->MaxItems(), Layers->Count()));
  for (int I = 1; I < Layers->Count(); ++I) {
    auto* Step = new TUndoLayerInfos(Layers->GetItem(I));
    Step->SetLayerIndex(I);
    Step->SetImage(Image());
    UndoList()->Add(Step);
  }
}

// The step's own properties cover the background, and the inner list covers the other layers. No
// pixels are exchanged.
void TUndoShowHideAll::Undo() {
  SwapProperties();
  TUndoItem::Undo();
  if (Image()) Image()->NotifyLayersReset();
}

void TUndoShowHideAll::Redo() {
  SwapProperties();
  TUndoItem::Redo();
  if (Image()) Image()->NotifyLayersReset();
}

// --- TUndoTextData

TUndoTextData::TUndoTextData(TLayerItem* LayerItem)
    : TUndoLayerItem(LayerItem, EmptyRegion, TUndoType::utBitmap), FData(CopyLayerData(LayerItem->Data())) {}

TUndoTextData::~TUndoTextData() = default;

void TUndoTextData::Exchange() {
  TLayerItem* L = Layer();
  if (!L) return;
  // PrepareBitmaps renders a text layer only when its bitmap is empty, so the old rendering must
  // go first or the exchanged text would not show.
  L->ClearBitmaps();
  if (L->Data() && FData) {
    // Assign overwrites the live payload, so that payload is copied first and then becomes the
    // stored one for the opposite direction.
    std::unique_ptr<TLayerData> Scratch = CopyLayerData(L->Data());
    L->Data()->Assign(FData.get());
    if (Scratch) FData->Assign(Scratch.get());
  }
  std::swap(L->Pos, StoredProperties()->Pos);
  if (L->Data()) L->Data()->PrepareBitmaps(L);
}

void TUndoTextData::Undo() { Exchange(); }
void TUndoTextData::Redo() { Exchange(); }

// --- TUndoExpandLayer

TUndoExpandLayer::TUndoExpandLayer(TLayerItem* LayerItem, const TRect& Rgn, const TRect& RExpand,
                                   TMyImageLayered* Image)
    : TUndoLayerItem(LayerItem, EmptyRegion, TUndoType::utAll) {
  // The base class starts with an empty region, because the real copy can be taken only after the
  // layer has grown and its pixels have shifted.
  FOldBounds = LayerItem->BoundsRect();
  FAutoExpanded = Image && Image->ExpandLayer(LayerItem, RExpand);
  FNewBounds = LayerItem->BoundsRect();
  // The distance by which the old content moved inside the grown bitmap. If the left edge goes
  // from 20 to 5, FOX is 15, and a region starting at x 0 now starts at x 15.
  FOX = FOldBounds.Left - FNewBounds.Left;
  FOY = FOldBounds.Top - FNewBounds.Top;
  TRect R = Rgn;
  if (FAutoExpanded) OffsetRect(R, FOX, FOY);
  // The live targets are the layer's own bitmap and mask, grown in place.
  ResetData(LayerItem->Bitmap(), LayerItem->Mask(), R);
  // Recorded again after growing, so that the stored position matches the expanded bitmap;
  // RestoreSize sets the old one.
  StoredProperties()->AssignProperties(LayerItem);
}

// Reverses the growth: with FOX 15 the content moves 15 pixels back to the left on a canvas of the
// old size. An empty mask stays empty.
void TUndoExpandLayer::RestoreSize() {
  TLayerItem* L = Layer();
  if (!FAutoExpanded || !L) return;
  ResizeCanvasBitmap(L->Bitmap(), FOldBounds.Width(), FOldBounds.Height(), -FOX, -FOY);
  if (!L->Mask()->Empty()) ResizeCanvasBitmap(L->Mask(), FOldBounds.Width(), FOldBounds.Height(), -FOX, -FOY);
  L->Pos = FOldBounds.TopLeft();
  Image()->NotifyLayerChanged(LayerIndex());
}

// The stored region is in the coordinates of the expanded bitmap, so its pixels must return before
// the layer shrinks.
void TUndoExpandLayer::Undo() {
  TUndoLayerItem::Undo();
  RestoreSize();
}

// Mirrors Undo: the layer grows first, so that the stored region lies at the right place when the
// pixels are exchanged. The position is set before the base call too, because that call stores the
// live properties for the next Undo.
void TUndoExpandLayer::Redo() {
  TLayerItem* L = Layer();
  if (FAutoExpanded && L) {
    ResizeCanvasBitmap(L->Bitmap(), FNewBounds.Width(), FNewBounds.Height(), FOX, FOY);
    if (!L->Mask()->Empty()) ResizeCanvasBitmap(L->Mask(), FNewBounds.Width(), FNewBounds.Height(), FOX, FOY);
    L->Pos = FNewBounds.TopLeft();
  }
  TUndoLayerItem::Redo();
}

// The state of this unit goes back to its start values with the program's.
namespace {
// The constant exists for its initialiser, which registers the reset when the program's static
// objects are set up.
const bool StateResetRegistered = RegisterStateReset(UndoState::Reset);
}  // namespace
