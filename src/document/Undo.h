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

  // Flags 1..10, free for the owner; other numbers read 0 and are not written.
  void SetFlag(int Index, int Value);
  int GetFlag(int Index) const;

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
  // Frees the last step (a cancelled command drops the step it made).
  void DeleteLast();
  // Frees the steps after the current one.
  void DeleteUntilLast();
  int64_t GetMemSize() const;
  // The captions of the steps, in list order, each followed by a line break.
  QString ActionList() const;

 private:
  std::vector<std::unique_ptr<TUndoItem>> FList;
  QStringList FActionList;
  int FMaxItems;
  int FItemIndex = -1;
  bool FRecycled = false;
};

enum TUndoMode : uint8_t { umImage, umRegion };
enum TUndoType : uint8_t { utAll, utBitmap, utMask };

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
  const TBmp24& BmpData() const { return FBmpData; }
  const TBmp8& MaskData() const { return FMaskData; }

  void Undo() override;
  void Redo() override;
  int64_t GetMemSize() const override;
  // For a whole-target step: the live targets still have the stored size.
  virtual bool IsEqualSize() const;

  // Copies the stored pixels back into the live targets without exchanging them.
  void Restore();
  // Fades the live rectangle back toward the stored one by Alpha percent (region steps).
  void AlphaBlend(int Alpha);
  // Mixes the stored rectangle back through Mask (0 fully, 255 not at all; with Flat
  // only where Mask is 0) (region steps).
  void AlphaBlend(const TBitmap* Mask, bool Flat);
  // Gives the stored pixels back where Mask is 255 (region steps of the bitmap only).
  void RestoreBlank(const TBitmap* Mask);
  // Stores a new rectangle of Bmp and/or Mask, by the step's type.
  void ResetData(TBitmap* Bmp, TBitmap* Mask, const TRect& Rgn);

 protected:
  // Exchanges the stored pixels with the live ones.
  void Swap();

 private:
  TRect FRgn;
  TUndoMode FMode;
  TUndoType FType;
  TBitmap* FBmp;
  TBitmap* FMask;
  TBmp24 FBmpData;
  TBmp8 FMaskData;

  bool HasBitmap() const { return FType == utAll || FType == utBitmap; }
  bool HasMask() const { return FType == utAll || FType == utMask; }
  // The rectangle a whole-target step works on now.
  TRect LiveRect() const;
  void Store(TBitmap* Bmp, TBitmap* Mask, const TRect& Rgn);
};
