// The undo list of a document and its bitmap steps.
//
// A step exchanges what it stored with what is live, so one operation serves undo and
// redo: after an undo the step holds the undone state, ready to be redone. Steps own an
// inner list of further steps that undo and redo with them.
#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "pixel/BmpMem24.h"
#include "pixel/BmpMem8.h"
#include "platform/Graphics.h"
#include "platform/Types.h"

class TUndoList;

// Program-wide serial numbers of the steps; a test can start them again.
namespace UndoState {
// The number given to the last step made (0 before the first).
extern int LastId;
void Reset();
}  // namespace UndoState

class TUndoItem {
 public:
  static constexpr int FlagCount = 10;
  // Capacity of the inner list.
  static constexpr int InnerCapacity = 77;

  TUndoItem();
  virtual ~TUndoItem();
  TUndoItem(const TUndoItem&) = delete;
  TUndoItem& operator=(const TUndoItem&) = delete;

  int Id() const { return FId; }
  const QString& Caption() const { return FCaption; }
  void SetCaption(const QString& Value) { FCaption = Value; }
  TUndoList* UndoList() const { return FUndoList.get(); }
  // When a step that cannot be redone is undone, the list drops what follows it.
  bool CanRedo() const { return FCanRedo; }

  // Undoes (redoes) the inner steps.
  virtual void Undo();
  virtual void Redo();
  // Bytes of pixel memory held.
  virtual int64_t GetMemSize() const;
  // Keeps the step's pixels compressed until it is used again (the inner steps' too).
  virtual void Pack();

  // Flags 1..10, free for the owner; other numbers read 0 and are not written.
  void SetFlag(int Index, int Value);
  int GetFlag(int Index) const;

  // What a step of the main window carries for the whole document, by name. They live in
  // the numbered flags, which some commands and dialogs read and write by number.
  int ColorCount() const { return GetFlag(FlagColorCount); }
  void SetColorCount(int Value) { SetFlag(FlagColorCount, Value); }
  int ModifKind() const { return GetFlag(FlagModifKind); }
  void SetModifKind(int Value) { SetFlag(FlagModifKind, Value); }
  int FadeAmount() const { return GetFlag(FlagFadeAmount); }
  void SetFadeAmount(int Value) { SetFlag(FlagFadeAmount, Value); }
  // The horizontal resolution, kept to three decimals.
  double ResolutionX() const { return GetFlag(FlagResolutionX) / 1000.0; }
  void SetResolutionX(double Value);
  // The offset a canvas change applied to every layer.
  TPoint LayerOffset() const { return TPoint(GetFlag(FlagOffsetX), GetFlag(FlagOffsetY)); }
  void SetLayerOffset(TPoint Value) {
    SetFlag(FlagOffsetX, Value.X);
    SetFlag(FlagOffsetY, Value.Y);
  }
  // The flip or turn applied to every layer (1 to 5, 0 none).
  int Transformation() const { return GetFlag(FlagTransformation); }
  void SetTransformation(int Value) { SetFlag(FlagTransformation, Value); }
  bool NoFade() const { return GetFlag(FlagNoFade) == 1; }
  void SetNoFade(bool Value) { SetFlag(FlagNoFade, Value ? 1 : 0); }
  bool CloneSourceMoved() const { return GetFlag(FlagCloneSourceMoved) == 1; }
  void SetCloneSourceMoved(bool Value) { SetFlag(FlagCloneSourceMoved, Value ? 1 : 0); }

  static constexpr int FlagColorCount = 1;
  static constexpr int FlagModifKind = 2;
  static constexpr int FlagFadeAmount = 3;
  static constexpr int FlagResolutionX = 4;
  static constexpr int FlagOffsetX = 5;
  static constexpr int FlagOffsetY = 6;
  static constexpr int FlagTransformation = 7;
  static constexpr int FlagNoFade = 8;
  static constexpr int FlagCloneSourceMoved = 9;

 protected:
  bool FCanRedo = true;

 private:
  int FId;
  QString FCaption;
  std::array<int, FlagCount> FFlags{};
  std::unique_ptr<TUndoList> FUndoList;
};

class TUndoList {
 public:
  // A capacity below 1 keeps one step.
  explicit TUndoList(int MaxItems);
  ~TUndoList();
  TUndoList(const TUndoList&) = delete;
  TUndoList& operator=(const TUndoList&) = delete;

  // Drops the redo tail, then the oldest step when the list is full, and appends Item,
  // which the list owns from then on; it becomes the current step.
  void Add(TUndoItem* Item);
  void Clear();
  int Count() const { return static_cast<int>(FList.size()); }
  int MaxItems() const { return FMaxItems; }
  // A new capacity (at least 1); steps beyond it are not dropped until the next Add.
  void SetMaxItems(int Value);
  // The step, or nullptr outside 0..Count-1.
  TUndoItem* GetItem(int Index) const;
  TUndoItem* Items(int Index) const { return GetItem(Index); }
  // Index of the step that the next undo undoes; -1 when nothing can be undone.
  int ItemIndex() const { return FItemIndex; }
  bool Recycled() const { return FRecycled; }
  void SetRecycled(bool Value) { FRecycled = Value; }

  TUndoItem* CurrentUndo() const { return GetItem(FItemIndex); }
  TUndoItem* NextUndo() const { return GetItem(FItemIndex + 1); }
  TUndoItem* PrevUndo() const { return FItemIndex <= 0 ? nullptr : GetItem(FItemIndex - 1); }
  TUndoItem* FirstUndo() const { return GetItem(0); }
  TUndoItem* LastUndo() const { return GetItem(Count() - 1); }

  void Undo();
  void Redo();
  void UndoAll();
  void RedoAll();
  // Undoes or redoes until the step at Index is the current one.
  void UndoRedoUntil(int Index);
  // Frees the last step (a cancelled command drops the step it made). When that leaves
  // the list as it was before AddHeld set its redo tail aside, the tail comes back.
  void DeleteLast();
  // Frees the steps after the current one.
  void DeleteUntilLast();

  // A step whose command may still be cancelled (a dialog open over it): appended as Add
  // does, but the redo tail is only set aside, hidden from the list, and no older step is
  // dropped for lack of room yet. Further held steps of the same command go on top. When
  // DeleteLast (or a cancel that undoes and drops them) takes the list back to where the
  // tail was set aside, the tail returns, so a cancelled command leaves the redo steps as
  // they were. KeepHeld, Add or Clear free the tail for good.
  void AddHeld(TUndoItem* Item);
  // The held steps are kept: the redo tail set aside is freed and the list brought back
  // within its capacity. Nothing when no tail is set aside.
  void KeepHeld();
  // Whether a redo tail waits aside, and how many steps it holds.
  bool HasHeldTail() const { return FHeldAt >= 0; }
  int HeldTailCount() const { return static_cast<int>(FHeldTail.size()); }
  int64_t GetMemSize() const;
  // The captions of the steps, in list order, each followed by a line break.
  QString ActionList() const;

  // A document's list keeps its older steps packed: after each step added, undone or
  // redone, every step but the current one and the next to redo is packed (a step is
  // unpacked again when it is used). Inner lists leave that to their step.
  void SetPackOlderSteps(bool Value) { FPackOlder = Value; }
  // Packs every step (the inner list of a step being packed).
  void PackAll();

 private:
  std::vector<std::unique_ptr<TUndoItem>> FList;
  QStringList FActionList;
  // The redo tail AddHeld set aside, and the count of steps the list had then (-1: none).
  std::vector<std::unique_ptr<TUndoItem>> FHeldTail;
  int FHeldAt = -1;
  int FMaxItems;
  int FItemIndex = -1;
  bool FRecycled = false;
  bool FPackOlder = false;
  // Held while a walk of several undos or redos runs: it packs once at its end.
  int FPackHeld = 0;

  void PackIdle();
  // Frees the tail set aside without announcing it.
  void DropHeldTail();
  // Drops the oldest steps while the list holds more than its capacity.
  void TrimToCapacity();
  // Holds PackIdle for a walk, then runs it once.
  struct TPackHold;
};

enum class TUndoMode : uint8_t { umImage, umRegion };
enum class TUndoType : uint8_t { utAll, utBitmap, utMask };

// A copy of a bitmap and/or a mask, whole or a rectangle of it. The live targets are not
// owned and must outlive the step.
class TUndoBmpItem : public TUndoItem {
 public:
  // The whole targets (umImage).
  TUndoBmpItem(TBitmap* Bmp, TBitmap* Mask);
  // A rectangle of the targets (umRegion).
  TUndoBmpItem(TBitmap* Bmp, TBitmap* Mask, const TRect& Rgn);

  const TRect& Region() const { return FRgn; }
  TUndoMode UndoMode() const { return FMode; }
  TUndoType UndoType() const { return FType; }
  TBitmap* Bmp() const { return FBmp; }
  TBitmap* Mask() const { return FMask; }
  // The stored pixels, unpacked first when the step was packed.
  const TBmp24& BmpData() const;
  const TBmp8& MaskData() const;

  void Undo() override;
  void Redo() override;
  int64_t GetMemSize() const override;
  void Pack() override;
  // For a whole-target step: the live targets still have the stored size.
  virtual bool IsEqualSize() const;

  // Copies the stored pixels back into the live targets without exchanging them.
  void Restore();
  // Fades the live rectangle back toward the stored one by Alpha percent (region steps).
  void AlphaBlend(int Alpha);
  // Mixes the stored rectangle back through Mask (0 fully, 255 not at all; with Flat
  // only where Mask is 0) (region steps). The mask's top-left pixel lies at MaskOrigin of
  // the layer; what it does not cover is left.
  void AlphaBlend(const TBitmap* Mask, bool Flat, TPoint MaskOrigin = TPoint(0, 0));
  // Gives the stored pixels back where Mask is 255 (region steps of the bitmap only).
  void RestoreBlank(const TBitmap* Mask);
  // Stores a new rectangle of Bmp and/or Mask, by the step's type.
  void ResetData(TBitmap* Bmp, TBitmap* Mask, const TRect& Rgn);

 protected:
  // A whole-target step when Rgn is nullptr, else a rectangle step.
  TUndoBmpItem(TBitmap* Bmp, TBitmap* Mask, const TRect* Rgn);
  // Exchanges the stored pixels with the live ones.
  void Swap();
  // Points the step at other live targets (the bitmap and mask a layer has now).
  void SetTargets(TBitmap* Bmp, TBitmap* Mask) const {
    FBmp = Bmp;
    FMask = Mask;
  }
  bool HasBitmap() const { return FType == TUndoType::utAll || FType == TUndoType::utBitmap; }
  bool HasMask() const { return FType == TUndoType::utAll || FType == TUndoType::utMask; }

 private:
  TRect FRgn;
  TUndoMode FMode;
  TUndoType FType;
  mutable TBitmap* FBmp;
  mutable TBitmap* FMask;
  // Mutable: a packed step is unpacked when it is read.
  mutable TBmp24 FBmpData;
  mutable TBmp8 FMaskData;

  // Packing was tried on the stored pixels as they are (a copy that does not pack is not
  // tried again until it changes).
  bool FPackTried = false;

  // Unpacks the stored pixels; EOutOfResources when memory is short.
  void Unpacked() const;

  // The rectangle a whole-target step works on now.
  TRect LiveRect() const;
  void Store(TBitmap* Bmp, TBitmap* Mask, const TRect& Rgn);
};

// ---------------------------------------------------------------------------
// Layer steps. They keep the document and a layer index instead of a layer, and look the
// layer up each time they act, so the list undoes and redoes them strictly in order. They
// talk to the document only: what they change, the document announces to the layers
// panel and the views. The command that makes a step sets its LayerIndex and Image before
// adding it to the undo list.

class ILayersPanel;
class TLayerItem;
class TLayerData;
class TMyImageLayered;

// A copy of a payload through the need-layer-data hook (nullptr without hook or source).
std::unique_ptr<TLayerData> CopyLayerData(const TLayerData* Source);

class TUndoLayerItem : public TUndoBmpItem {
 public:
  // Properties and the whole bitmap (utAll, utBitmap) and mask (utAll, utMask).
  TUndoLayerItem(TLayerItem* LayerItem, TUndoType UndoType);
  // The same over a rectangle in layer coordinates.
  TUndoLayerItem(TLayerItem* LayerItem, const TRect& Rgn, TUndoType UndoType);
  ~TUndoLayerItem() override;

  int LayerIndex() const { return FLayerIndex; }
  void SetLayerIndex(int Value) { FLayerIndex = Value; }
  // The document the step acts on.
  TMyImageLayered* Image() const { return FImage; }
  void SetImage(TMyImageLayered* Value) { FImage = Value; }
  // The same through a layers panel: the step keeps the panel's document, not the panel.
  void SetNavigator(const ILayersPanel* Value);
  // The stored copy of the layer's properties (never placed in a list).
  const TLayerItem* Properties() const { return FProperties.get(); }
  // The stored properties become Layer's as they are now (a step whose layer changed
  // again within the same command).
  void ResetProperties(const TLayerItem* Layer);

  // Swap properties and pixels, the inner steps, then the thumbnail.
  void Undo() override;
  void Redo() override;
  bool IsEqualSize() const override;

 protected:
  // Rgn nullptr: whole layer.
  TUndoLayerItem(TLayerItem* LayerItem, const TRect* Rgn, TUndoType UndoType);
  // The layer at LayerIndex in the document, nullptr when there is none.
  TLayerItem* Layer() const;
  void SwapProperties();
  void PointTargets() const;
  // Announces that the step's layer changed.
  void UpdateThumb();
  TLayerItem* StoredProperties() { return FProperties.get(); }

 private:
  int FLayerIndex = -1;
  TMyImageLayered* FImage = nullptr;
  std::unique_ptr<TLayerItem> FProperties;
};

// Properties only (a move, an option change).
class TUndoLayerInfos : public TUndoLayerItem {
 public:
  explicit TUndoLayerInfos(TLayerItem* LayerItem);
  // The position before a move.
  void SetLayerPos(TPoint Value);
  void Undo() override;
  void Redo() override;
};

// A layer moved in the list from OldIndex to LayerIndex.
class TUndoLayerIndex : public TUndoLayerItem {
 public:
  explicit TUndoLayerIndex(TLayerItem* LayerItem);
  int OldIndex() const { return FOldIndex; }
  void SetOldIndex(int Value) { FOldIndex = Value; }
  void Undo() override;
  void Redo() override;

 private:
  int FOldIndex = -1;
  void Exchange();
};

// A layer's content kept so that it can be deleted or brought back at its index.
class TUndoCreateDeleteLayer : public TUndoLayerItem {
 public:
  explicit TUndoCreateDeleteLayer(TLayerItem* LayerItem);
  ~TUndoCreateDeleteLayer() override;
  int64_t GetMemSize() const override;

 protected:
  // Brings the layer back at LayerIndex with every stored property.
  void RestoreLayer();
  void DeleteLayer();

 private:
  std::unique_ptr<TLayerData> FData;
};

class TUndoCreateLayer : public TUndoCreateDeleteLayer {
 public:
  using TUndoCreateDeleteLayer::TUndoCreateDeleteLayer;
  void Undo() override;
  void Redo() override;
};

class TUndoDeleteLayer : public TUndoCreateDeleteLayer {
 public:
  using TUndoCreateDeleteLayer::TUndoCreateDeleteLayer;
  void Undo() override;
  void Redo() override;
};

// A new background inserted under the layers; made with that new background.
class TUndoInsertBakground : public TUndoLayerItem {
 public:
  explicit TUndoInsertBakground(TLayerItem* Bakground);
  // The caption the former background carries above the new one.
  QString OldBkgCaption;
  bool IsRGBA = false;
  bool Transparent = false;
  void Undo() override;
  void Redo() override;
};

// The upper layer folded into the lower one; the inner delete step brings it back.
class TUndoMergeLayers : public TUndoLayerItem {
 public:
  TUndoMergeLayers(TLayerItem* LayerSup, TLayerItem* LayerInf, bool WithBkg);
  ~TUndoMergeLayers() override;
  // The upper layer's index; also gives the inner step this step's document.
  void SetSupIndex(int Value);
  void Undo() override;
  void Redo() override;
  int64_t GetMemSize() const override;

 private:
  std::unique_ptr<TUndoDeleteLayer> FUndoSup;
  TUndoMergeLayers(TLayerItem* LayerSup, TLayerItem* LayerInf, const std::optional<TRect>& Rgn);
};

// The background and every layer above it.
class TUndoAllLayers : public TUndoLayerItem {
 public:
  explicit TUndoAllLayers(TLayerItem* Bakground);
  // Keeps every layer above the background, however many there are.
  void SaveLayers();
};

// All layers merged into the background (flatten, merge visible).
class TUndoMergeAll : public TUndoLayerItem {
 public:
  explicit TUndoMergeAll(TLayerItem* Bakground);
  void SetIsBkgVisible(bool Value) { FIsBkgVisible = Value; }
  // A delete step for each layer above the background (all, or only the visible ones).
  void SaveLayers(bool All);
  void Undo() override;
  void Redo() override;

 private:
  bool FIsBkgVisible = true;
};

// Visibility of all layers.
class TUndoShowHideAll : public TUndoLayerItem {
 public:
  explicit TUndoShowHideAll(TLayerItem* Bakground);
  void SaveLayersInfos();
  void Undo() override;
  void Redo() override;
};

// The payload of a text layer.
class TUndoTextData : public TUndoLayerItem {
 public:
  explicit TUndoTextData(TLayerItem* LayerItem);
  ~TUndoTextData() override;
  void Undo() override;
  void Redo() override;

 private:
  std::unique_ptr<TLayerData> FData;
  void Exchange();
};

// A layer grown so that a tool can paint beyond its edges.
class TUndoExpandLayer : public TUndoLayerItem {
 public:
  // Expands the layer to cover RExpand (image coordinates) and keeps Rgn (layer
  // coordinates before the expansion) of it.
  TUndoExpandLayer(TLayerItem* LayerItem, const TRect& Rgn, const TRect& RExpand, TMyImageLayered* Image);
  // By how much a tool shifts its layer coordinates after the expansion.
  TPoint Offset() const { return {FOX, FOY}; }
  bool AutoExpanded() const { return FAutoExpanded; }
  // Shrinks an expanded layer back.
  void RestoreSize();
  void Undo() override;
  void Redo() override;

 private:
  TRect FOldBounds;
  TRect FNewBounds;
  bool FAutoExpanded = false;
  int FOX = 0;
  int FOY = 0;
};
