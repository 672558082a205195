#include "document/MyGraphic.h"

#include <algorithm>

#include "document/LayerUtils.h"

std::function<void(TLayerItem* Item)> OnNeedLayerData;
std::function<void(TLayerItem* Item, QString& S)> OnGetLayerCaption;

void ResetLayerHooks() {
  OnNeedLayerData = nullptr;
  OnGetLayerCaption = nullptr;
}

// ---------------------------------------------------------------------------
// TLayerItem

TLayerItem::TLayerItem()
    : FBitmap(std::make_unique<TBitmap>()), FMask(std::make_unique<TBitmap>()), FMaskNot(std::make_unique<TBitmap>()) {}

TLayerItem::~TLayerItem() = default;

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

void TLayerItem::Assign(const TLayerItem* NewLayerItem) {
  if (!NewLayerItem || NewLayerItem == this) return;
  AssignProperties(NewLayerItem);
  if (LayerType == ltData) {
    if (NewLayerItem->Data() && OnNeedLayerData) OnNeedLayerData(this);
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

void TLayerItem::CheckCreateMask(bool Transparent) {
  if (!FMask->Empty() || (LayerType != ltBitmap && LayerType != ltData)) return;
  InitLayerBitmap(FMask.get(), FBitmap->Width(), FBitmap->Height(), Transparent ? clWhite : clBlack);
}

void TLayerItem::ClearTransform() { FTransformation.reset(); }

void TLayerItem::ValidateTransform(bool DoTransform) {
  if (!FTransformation) return;
  TTransformation* T = FTransformation.get();
  const TRect B = T->GetBounds();
  try {
    if (DoTransform && !T->TanslateOnly()) {
      if (T->ScaleOnly()) {
        Scale(B.Width(), B.Height());
      } else {
        CheckCreateMask(false);
        TransformLayerBitmaps(FBitmap.get(), FMask.get(), T);
      }
    }
  } catch (...) {
    Pos = B.TopLeft();
    ClearTransform();
    throw;
  }
  Pos = B.TopLeft();
  ClearTransform();
}

void TLayerItem::FlipHorz() {
  FlipRotateBitmap(FMask.get(), 1);
  FlipRotateBitmap(FBitmap.get(), 1);
}

void TLayerItem::FlipVert() {
  FlipRotateBitmap(FMask.get(), 0);
  FlipRotateBitmap(FBitmap.get(), 0);
}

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
  auto* T = new TAffineTransformation;
  L.SetTransformation(T);
  try {
    const int W = L.Bitmap()->Width(), H = L.Bitmap()->Height();
    T->SetSrcRect({0, 0, W, H});
    Shape(*T, W, H);
    T->TranslateF(L.Pos.X, L.Pos.Y);
    L.ValidateTransform(true);
  } catch (...) {
    L.ClearTransform();
    throw;
  }
}

}  // namespace

void TLayerItem::Rotate(double Degree) {
  TransformNow(*this, [Degree](TAffineTransformation& T, int W, int H) {
    T.Rotate((W - 1) / 2.0, (H - 1) / 2.0, Degree);
  });
}

void TLayerItem::Skew(double FX, double FY) {
  TransformNow(*this, [FX, FY](TAffineTransformation& T, int, int) { T.Skew(FX, FY); });
}

void TLayerItem::Scale(int NewWidth, int NewHeight) {
  if (NewWidth <= 0) NewWidth = 1;
  if (NewHeight <= 0) NewHeight = 1;
  if (FBitmap->Width() == NewWidth && FBitmap->Height() == NewHeight) return;
  ScaleLayerBitmaps(NewWidth, NewHeight, FBitmap.get(), FMask.get());
}

bool TLayerItem::AutoCropTransparency() {
  const TPoint Old = Pos;
  AutoCropLayerBitmaps(FBitmap.get(), FMask.get(), Pos);
  return !(Pos == Old);
}

bool TLayerItem::IsTransparent(const TPoint& P) const {
  if (P.X < 0 || P.Y < 0 || P.X >= FBitmap->Width() || P.Y >= FBitmap->Height()) return true;
  if (FMask->Empty()) return false;
  return IsMaskTransparentAt(FMask.get(), P.X, P.Y);
}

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

TLayerItem* TLayerList::GetItem(int Index) const { return ValidIndex(Index) ? FItems[size_t(Index)].get() : nullptr; }

std::unique_ptr<TLayerItem> TLayerList::SetItem(int Index, TLayerItem* Item) {
  std::unique_ptr<TLayerItem> New(Item);
  if (!ValidIndex(Index)) return nullptr;
  std::unique_ptr<TLayerItem> Old = std::move(FItems[size_t(Index)]);
  FItems[size_t(Index)] = std::move(New);
  return Old;
}

int TLayerList::Add(TLayerItem* Item) {
  FItems.emplace_back(Item);
  Changed();
  return Count() - 1;
}

void TLayerList::Insert(int Index, TLayerItem* Item) {
  std::unique_ptr<TLayerItem> Owned(Item);
  Index = std::clamp(Index, 0, Count());
  FItems.insert(FItems.begin() + Index, std::move(Owned));
  Changed();
}

void TLayerList::Exchange(int Index1, int Index2) {
  if (!ValidIndex(Index1) || !ValidIndex(Index2)) return;
  std::swap(FItems[size_t(Index1)], FItems[size_t(Index2)]);
  Changed();
}

void TLayerList::Move(int CurIndex, int NewIndex) {
  if (!ValidIndex(CurIndex) || !ValidIndex(NewIndex)) return;
  if (CurIndex != NewIndex) {
    std::unique_ptr<TLayerItem> Item = std::move(FItems[size_t(CurIndex)]);
    FItems.erase(FItems.begin() + CurIndex);
    FItems.insert(FItems.begin() + NewIndex, std::move(Item));
  }
  Changed();
}

int TLayerList::IndexOf(const TLayerItem* Item) const {
  for (int i = 0; i < Count(); ++i)
    if (FItems[size_t(i)].get() == Item) return i;
  return -1;
}

void TLayerList::Delete(int Index) {
  if (!ValidIndex(Index)) return;
  FItems.erase(FItems.begin() + Index);
  if (FImage && FImage->LayerIndex() >= Count()) FImage->SetLayerIndex(Count() - 1);
  Changed();
}

void TLayerList::Clear() {
  while (!FItems.empty()) FItems.erase(FItems.begin());
  if (FImage) {
    FImage->SetLayerIndex(-1);
    FImage->ClearViewBitmap();
  }
}

void TLayerList::Assign(const TLayerList* NewList) {
  if (!NewList || NewList == this) return;
  Clear();
  for (int i = 0; i < NewList->Count(); ++i) {
    auto* Item = new TLayerItem;
    FItems.emplace_back(Item);
    Item->Assign(NewList->GetItem(i));
  }
  Changed();
  if (FImage && Count() > 0) FImage->SetLayerIndex(0);
}

// ---------------------------------------------------------------------------
// TMyImageLayered

TMyImageLayered::TMyImageLayered()
    : FLayerList(std::make_unique<TLayerList>(this)), FBitmap(std::make_unique<TBitmap>()) {}

TMyImageLayered::~TMyImageLayered() {
  if (FBoundBitmap && FLayerList->Count() > 0 && FLayerList->GetItem(0)->Bitmap() == FBoundBitmap)
    FBoundBitmap->OnChange = nullptr;
  FLayerList.reset();
}

void TMyImageLayered::SetLayerIndex(int Value) {
  const int Count = FLayerList ? FLayerList->Count() : 0;
  const bool Valid = (Value >= 0 && Value < Count) || (Value == -1 && Count == 0);
  if (!Valid) return;
  FLayerIndex = Value;
  if (OnLayerIndexChanged) OnLayerIndexChanged();
  if (FDrawLayerActiveBounds) Repaint();
}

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

int TMyImageLayered::AddNewLayer(TLayerItem* Item) {
  const int Index = FLayerList->Add(Item);
  SetLayerIndex(Index);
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
  Dest->SetPixelFormat(pf24bit);
}
}  // namespace

int TMyImageLayered::AddLayer(const TBitmap* Bitmap, const TBitmap* Mask, TPoint Pos, TOpacityRange Opacity,
                              const QString& Caption) {
  auto Item = std::make_unique<TLayerItem>();
  Copy24(Item->Bitmap(), Bitmap);
  Copy24(Item->Mask(), Mask);
  Item->Pos = Pos;
  Item->Opacity = static_cast<uint8_t>(std::clamp(Opacity, 0, 100));
  Item->Caption = Caption;
  return AddNewLayer(Item.release());
}

int TMyImageLayered::AddLayer(int Width, int Height, TColor Color, TPoint Pos, TOpacityRange Opacity,
                              const QString& Caption) {
  auto Item = std::make_unique<TLayerItem>();
  InitLayerBitmap(Item->Bitmap(), Width, Height, Color);
  Item->Pos = Pos;
  Item->Opacity = static_cast<uint8_t>(std::clamp(Opacity, 0, 100));
  Item->Caption = Caption;
  return AddNewLayer(Item.release());
}

int TMyImageLayered::AddLayerColor(TColor Color, TOpacityRange Opacity, bool Invert, const QString& Caption) {
  auto Item = std::make_unique<TLayerItem>();
  Item->LayerType = ltColor;
  Item->Color = Color;
  Item->Color2 = Invert ? 1 : 0;
  Item->Opacity = static_cast<uint8_t>(std::clamp(Opacity, 0, 100));
  Item->Caption = Caption;
  return AddNewLayer(Item.release());
}

int TMyImageLayered::AddLayerAdjust(const TAdjustLayerInfos& AdjustInfos, TOpacityRange Opacity,
                                    const QString& Caption) {
  auto Item = std::make_unique<TLayerItem>();
  Item->LayerType = ltAdjust;
  Item->AdjustInfos = AdjustInfos;
  Item->Opacity = static_cast<uint8_t>(std::clamp(Opacity, 0, 100));
  Item->Caption = Caption;
  return AddNewLayer(Item.release());
}

int TMyImageLayered::AddLayerData(TLayerData* Data, const QString& Caption) {
  auto Item = std::make_unique<TLayerItem>();
  Item->LayerType = ltData;
  Item->SetData(Data);
  Item->Caption = Caption;
  return AddNewLayer(Item.release());
}

int TMyImageLayered::DuplicateLayer(int Index, const QString& Caption) {
  const TLayerItem* Source = FLayerList->GetItem(Index);
  if (!Source) return -1;
  auto Item = std::make_unique<TLayerItem>();
  Item->Assign(Source);
  Item->Caption = Caption;
  Item->Visible = true;
  Item->Locked = false;
  return AddNewLayer(Item.release());
}

int TMyImageLayered::AddBitmapAsLayer(const TBitmap* Bitmap, TPoint Pos, TOpacityRange Opacity,
                                      const QString& Caption) {
  auto Item = std::make_unique<TLayerItem>();
  SplitLayerBitmap(Bitmap, Item->Bitmap(), Item->Mask());
  Item->Pos = Pos;
  Item->Opacity = static_cast<uint8_t>(std::clamp(Opacity, 0, 100));
  Item->Caption = Caption;
  return AddNewLayer(Item.release());
}

void TMyImageLayered::AddBackground(const TBitmap* Bitmap, const TBitmap* Mask, const QString& Caption) {
  FLayerList->Clear();
  AddLayer(Bitmap, Mask, TPoint{0, 0}, 100, Caption);
  BindBackground();
}

void TMyImageLayered::AddBackground(int Width, int Height, TColor Color, const QString& Caption) {
  FLayerList->Clear();
  AddLayer(Width, Height, Color, TPoint{0, 0}, 100, Caption);
  BindBackground();
}

void TMyImageLayered::AddBitmapAsBackground(const TBitmap* Bitmap, const QString& Caption) {
  FLayerList->Clear();
  AddBitmapAsLayer(Bitmap, TPoint{0, 0}, 100, Caption);
  BindBackground();
}

void TMyImageLayered::InsertNewBackground(const TBitmap* Bitmap, const TBitmap* Mask, const QString& Caption) {
  if (FLayerList->Count() == 0) return;
  const int Index = AddLayer(Bitmap, Mask, TPoint{0, 0}, 100, Caption);
  FLayerList->Move(Index, 0);
  SetLayerIndex(0);
  BindBackground();
}

void TMyImageLayered::DeleteBackground() {
  if (FLayerList->Count() == 0) return;
  if (FBoundBitmap && FLayerList->GetItem(0)->Bitmap() == FBoundBitmap) {
    FBoundBitmap->OnChange = nullptr;
    FBoundBitmap = nullptr;
  }
  FLayerList->Delete(0);
  if (FLayerList->Count() > 0) SetLayerIndex(0);
  BindBackground();
}

void TMyImageLayered::Assign(const TMyImageLayered* AImage) {
  if (AImage == this) return;
  if (!AImage || AImage->Layers()->Count() == 0) {
    FLayerList->Clear();
    return;
  }
  FLayerList->Assign(AImage->Layers());
  ColorCount = AImage->ColorCount;
  BindBackground();
}

void TMyImageLayered::GetImageLayers(TMyImageLayered* AImage) {
  FLayerList->Clear();
  if (!AImage || AImage == this || AImage->Layers()->Count() == 0) return;
  TLayerList* Source = AImage->Layers();
  if (AImage->FBoundBitmap) {
    AImage->FBoundBitmap->OnChange = nullptr;
    AImage->FBoundBitmap = nullptr;
  }
  for (int I = 0; I < Source->Count(); ++I) FLayerList->Add(Source->SetItem(I, nullptr).release());
  Source->Clear();
  SetLayerIndex(0);
  ColorCount = AImage->ColorCount;
  AImage->ColorCount = 0;
  BindBackground();
}

bool TMyImageLayered::ExpandLayer(TLayerItem* Item, TRect R) {
  if (!Item || FLayerList->IndexOf(Item) <= 0) return false;
  const TRect B = Item->BoundsRect();
  R = NormalizeRect(R);
  TRect Clipped;
  if (!IntersectRect(Clipped, R, TRect{0, 0, FBitmap->Width(), FBitmap->Height()})) return false;
  TRect U;
  UnionRect(U, Clipped, B);
  if (U == B) return false;
  const int OX = std::max(Item->Pos.X - U.Left, 0);
  const int OY = std::max(Item->Pos.Y - U.Top, 0);
  ResizeCanvasBitmap(Item->Bitmap(), U.Width(), U.Height(), OX, OY);
  if (!Item->Mask()->Empty()) ResizeCanvasBitmap(Item->Mask(), U.Width(), U.Height(), OX, OY);
  Item->Pos = U.TopLeft();
  if (FDrawLayerActiveBounds && Item == CurrentLayer()) Repaint();
  return true;
}

void TMyImageLayered::SizeCompositeToBackground() {
  const TLayerItem* Bkg = FLayerList->GetItem(0);
  if (!Bkg) return;
  const TBitmap* B = Bkg->Bitmap();
  if (FBitmap->Width() != B->Width() || FBitmap->Height() != B->Height() || FBitmap->PixelFormat() != pf24bit)
    InitLayerBitmap(FBitmap.get(), B->Width(), B->Height(), clWhite);
}

void TMyImageLayered::BindBackground() {
  TBitmap* Bkg = FLayerList->Count() > 0 ? FLayerList->GetItem(0)->Bitmap() : nullptr;
  if (FBoundBitmap && FBoundBitmap != Bkg) {
    // Clear the former background's notification when that layer still exists.
    for (int I = 0; I < FLayerList->Count(); ++I)
      if (FLayerList->GetItem(I)->Bitmap() == FBoundBitmap) FBoundBitmap->OnChange = nullptr;
  }
  FBoundBitmap = Bkg;
  if (!Bkg) return;
  Bkg->OnChange = [this](TBitmap*) { SizeCompositeToBackground(); };
  SizeCompositeToBackground();
}

void TMyImageLayered::ClearViewBitmap() {
  FBitmap->Clear();
  FBoundBitmap = nullptr;
}
