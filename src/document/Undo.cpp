#include "document/Undo.h"

#include <QCoreApplication>

#include "pixel/RectUtils.h"

namespace UndoState {
int LastId = 0;
void Reset() { LastId = 0; }
}  // namespace UndoState

// ---------------------------------------------------------------------------
// TUndoItem

TUndoItem::TUndoItem() : FId(++UndoState::LastId), FUndoList(std::make_unique<TUndoList>(InnerCapacity)) {}

TUndoItem::~TUndoItem() = default;

void TUndoItem::Undo() { FUndoList->UndoAll(); }

void TUndoItem::Redo() { FUndoList->RedoAll(); }

int64_t TUndoItem::GetMemSize() const { return FUndoList->GetMemSize(); }

void TUndoItem::SetFlag(int Index, int Value) {
  if (Index >= 1 && Index <= FlagCount) FFlags[Index - 1] = Value;
}

int TUndoItem::GetFlag(int Index) const { return Index >= 1 && Index <= FlagCount ? FFlags[Index - 1] : 0; }

// ---------------------------------------------------------------------------
// TUndoList

TUndoList::TUndoList(int MaxItems) : FMaxItems(MaxItems) {}

TUndoList::~TUndoList() { Clear(); }

void TUndoList::Add(TUndoItem* Item) {
  std::unique_ptr<TUndoItem> Owned(Item);
  if (!Owned) return;
  DeleteUntilLast();
  if (!FList.empty() && Count() >= FMaxItems) {
    FList.erase(FList.begin());
    FActionList.removeFirst();
    FRecycled = true;
  }
  FActionList.append(Owned->Caption());
  FList.push_back(std::move(Owned));
  FItemIndex = Count() - 1;
}

void TUndoList::Clear() {
  while (!FList.empty()) {
    FList.pop_back();
    FActionList.removeLast();
  }
  FItemIndex = -1;
  FRecycled = false;
}

TUndoItem* TUndoList::GetItem(int Index) const {
  if (Index < 0 || Index >= Count()) return nullptr;
  return FList[static_cast<size_t>(Index)].get();
}

void TUndoList::Undo() {
  if (FItemIndex < 0) return;
  TUndoItem* Item = FList[static_cast<size_t>(FItemIndex)].get();
  Item->Undo();
  --FItemIndex;
  if (!Item->CanRedo()) DeleteUntilLast();
}

void TUndoList::Redo() {
  if (FItemIndex + 1 >= Count()) return;
  ++FItemIndex;
  FList[static_cast<size_t>(FItemIndex)]->Redo();
}

void TUndoList::UndoAll() {
  if (FList.empty()) return;
  FItemIndex = Count() - 1;
  while (FItemIndex >= 0) Undo();
}

void TUndoList::RedoAll() {
  if (FList.empty()) return;
  FItemIndex = -1;
  while (FItemIndex < Count() - 1) Redo();
}

void TUndoList::UndoRedoUntil(int Index) {
  if (Index < 0 || Index >= Count() || Index == FItemIndex) return;
  while (FItemIndex < Index) Redo();
  while (FItemIndex > Index) Undo();
}

void TUndoList::DeleteLast() {
  if (FList.empty()) return;
  FList.pop_back();
  FActionList.removeLast();
  FItemIndex = Count() - 1;
}

void TUndoList::DeleteUntilLast() {
  while (Count() - 1 > FItemIndex) {
    FList.pop_back();
    FActionList.removeLast();
  }
}

int64_t TUndoList::GetMemSize() const {
  int64_t Sum = 0;
  for (const auto& Item : FList) Sum += Item->GetMemSize();
  return Sum;
}

QString TUndoList::ActionList() const {
  QString S;
  for (const QString& Caption : FActionList) S += Caption + QLatin1Char('\n');
  return S;
}

// ---------------------------------------------------------------------------
// TUndoBmpItem

namespace {

TUndoType TypeOf(const TBitmap* Bmp, const TBitmap* Mask) {
  if (Bmp && Mask) return utAll;
  if (Mask) return utMask;
  return utBitmap;
}

bool SameSize(const TBitmap* Live, int Width, int Height) {
  return Live && Live->Width() == Width && Live->Height() == Height;
}

}  // namespace

TUndoBmpItem::TUndoBmpItem(TBitmap* Bmp, TBitmap* Mask)
    : FMode(umImage), FType(TypeOf(Bmp, Mask)), FBmp(Bmp), FMask(Mask) {
  Store(Bmp, Mask, {});
}

TUndoBmpItem::TUndoBmpItem(TBitmap* Bmp, TBitmap* Mask, const TRect& Rgn)
    : FMode(umRegion), FType(TypeOf(Bmp, Mask)), FBmp(Bmp), FMask(Mask) {
  Store(Bmp, Mask, Rgn);
}

void TUndoBmpItem::Store(TBitmap* Bmp, TBitmap* Mask, const TRect& Rgn) {
  const TBitmap* Target = FType == utMask ? Mask : Bmp;
  TRect R;
  if (FMode == umImage) {
    R = BitmapRect(Target);
  } else {
    R = Rgn;
    ClipRectToBitmap(R, Target);
  }
  FRgn = R;
  FBmpData.Clear();
  FMaskData.Clear();
  bool Ok = true;
  if (HasBitmap() && Bmp) Ok = FBmpData.Assign(Bmp, R);
  if (Ok && HasMask() && Mask) Ok = FMaskData.Assign(Mask, R);
  if (!Ok)
    throw EOutOfResources(
        QCoreApplication::translate("Undo", "Not enough memory to keep the undo copy.").toStdString());
}

TRect TUndoBmpItem::LiveRect() const { return FMode == umRegion ? FRgn : BitmapRect(FType == utMask ? FMask : FBmp); }

bool TUndoBmpItem::IsEqualSize() const {
  if (FMode == umRegion) return true;
  const bool BmpOk = SameSize(FBmp, FBmpData.Width(), FBmpData.Height());
  const bool MaskOk = SameSize(FMask, FMaskData.Width(), FMaskData.Height());
  switch (FType) {
    case utBitmap: return BmpOk;
    case utMask: return MaskOk;
    case utAll: return BmpOk && MaskOk;
  }
  return false;
}

void TUndoBmpItem::Swap() {
  const TRect Sel = LiveRect();
  if (FMode == umRegion || IsEqualSize()) {
    if (HasBitmap() && FBmp) FBmpData.SwapWith(FBmp, Sel);
    if (HasMask() && FMask) FMaskData.SwapWith(FMask, Sel);
  } else {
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
  return TUndoItem::GetMemSize() + int64_t(FBmpData.Width()) * FBmpData.Height() * 3 +
         int64_t(FMaskData.Width()) * FMaskData.Height();
}

void TUndoBmpItem::Restore() {
  const TRect Sel = LiveRect();
  if (FMode == umRegion || IsEqualSize()) {
    if (HasBitmap() && FBmp) FBmpData.AssignTo(FBmp, Sel);
    if (HasMask() && FMask) FMaskData.AssignTo(FMask, Sel);
  } else {
    if (HasBitmap() && FBmp) FBmpData.AssignTo(FBmp);
    if (HasMask() && FMask) FMaskData.AssignTo(FMask);
  }
}

void TUndoBmpItem::AlphaBlend(int Alpha) {
  if (FMode != umRegion || Alpha <= 0) return;
  if (Alpha >= 100) {
    Restore();
    return;
  }
  if (FType == utAll && FBmp) {
    // A layer without a mask kept no mask bytes: the bitmap is then faded evenly.
    if (FMaskData.Empty())
      FBmpData.AlphaBlend(FBmp, FRgn, Alpha);
    else
      FBmpData.AlphaBlendMem(FBmp, FRgn, Alpha, FMaskData.Memory(), FMaskData.Size());
  } else if (FType == utBitmap && FBmp) {
    FBmpData.AlphaBlend(FBmp, FRgn, Alpha);
  }
  if (HasMask() && FMask) FMaskData.AlphaBlend(FMask, FRgn, Alpha);
}

void TUndoBmpItem::AlphaBlend(const TBitmap* Mask, bool Flat) {
  if (FMode != umRegion) return;
  if (HasBitmap() && FBmp) FBmpData.AlphaBlend(FBmp, FRgn, Mask, Flat);
  if (HasMask() && FMask) FMaskData.AlphaBlend(FMask, FRgn, Mask);
}

void TUndoBmpItem::RestoreBlank(const TBitmap* Mask) {
  if (FMode != umRegion || FType != utBitmap || !FBmp) return;
  FBmpData.RestoreBlankMask(FBmp, FRgn, Mask);
}

void TUndoBmpItem::ResetData(TBitmap* Bmp, TBitmap* Mask, const TRect& Rgn) { Store(Bmp, Mask, Rgn); }
