// An open document with no widget: the layered image, its undo list and the undo steps
// made for it, where it came from and under which file name, whether it changed since it
// was saved, and the selection commands work inside. Windows show it; batch, plug-ins
// and tests edit it alone.
//
// Besides the layer changes its image announces (DocumentEvents.h), the document
// announces to its own listeners when it was saved, renamed or closed.
#pragma once

#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

#include "document/ModifInfo.h"
#include "document/MyGraphic.h"
#include "document/SelectionMask.h"
#include "document/ShapeManager.h"
#include "document/Undo.h"

// Where a document's image came from; only srcFile counts as a file source.
enum class TImageSourceType : uint8_t { srcFile, srcNew, srcDuplicate, srcClipboard, srcImport };

// The selection commands work inside, in image pixels. A window's selection frame keeps
// it up to date; with no window the caller sets it.
struct TDocumentSelection {
  bool Visible = false;
  bool Inverted = false;
  TMyShape Shape = TMyShape::ssRect;
  TRect Rect;
};

enum class TDocumentStateChange : uint8_t {
  // The document was written to its file and counts as unchanged.
  Saved,
  // Its file name changed.
  Renamed,
  // It is being closed: forget it.
  Closed,
};

class TDocument;

// What an undo step keeps of its layer as it was (Document.cpp's table tells it for each kind).
enum class TUndoSnapshots : uint8_t;

class IDocumentStateListener {
 public:
  virtual ~IDocumentStateListener() = default;
  virtual void DocumentStateChanged(TDocument* Document, TDocumentStateChange Change) = 0;
};

// What the making of an undo step needs besides the document: the program's options.
struct TUndoContext {
  // Painting goes to the alpha mask of a layer that has one.
  bool PaintOnAlpha = false;
  // A tool or a filter may grow a layer to the part of the image it paints.
  bool AutoExpandLayer = false;
  // Titles may end with a shortcut in brackets, which the step's caption leaves out.
  bool AddShortcut = false;
};

class TDocument {
 public:
  // An empty image and an undo list of UndoCapacity steps.
  explicit TDocument(int UndoCapacity, TImageSourceType SourceType = TImageSourceType::srcNew);
  // A document over Image, which the caller keeps and which must outlive it. With an
  // UndoCapacity of 0 undo is off (see UndoOff): what a run with no window edits
  // (commands/RunOnBitmap.h, commands/RunOnDocument.h).
  explicit TDocument(TMyImageLayered& Image, int UndoCapacity = 0);
  // Announces Closed to the listeners still registered.
  ~TDocument();
  TDocument(const TDocument&) = delete;
  TDocument& operator=(const TDocument&) = delete;

  TMyImageLayered* Image() const { return FImage; }
  // Source's layers become the image's (copied with Copy, else taken over; a source with
  // no layer gives its bitmap as the background: moved without Copy, so that Source's
  // bitmap is then empty), with its resolution, comment and tags.
  void TakeImage(TMyImageLayered* Source, bool Copy);
  TUndoList& UndoList() { return FUndoList; }
  const TUndoList& UndoList() const { return FUndoList; }

  // --- Where it came from.
  const QString& FileName() const { return FFileName; }
  // Announces Renamed when the name changes.
  void SetFileName(const QString& Value);
  TImageSourceType SourceType = TImageSourceType::srcNew;
  bool IsFileSource() const { return SourceType == TImageSourceType::srcFile; }

  // The colour count of its image (more than 256: true colour).
  int ColorCount() const { return FImage->ColorCount; }
  void SetColorCount(int Value) { FImage->SetColorCount(Value); }
  // True colour: the colour count is above 256, or 0 (true colour) or -1 (a background
  // with a mask).
  bool TrueColor() const { return TrueColorOf(FImage); }
  // The background has a non-empty mask; with CheckBkgVisible also when it is hidden or
  // below 100 % opacity.
  bool RGBA(bool CheckBkgVisible) const { return RGBAOf(FImage, CheckBkgVisible); }

  // --- What commands work on: the current layer (nullptr when the image has none), its
  // bitmap and its alpha mask (255 = transparent; the mask may be empty), and the
  // background's bitmap.
  TLayerItem* CurrentLayer() const { return FImage->CurrentLayer(); }
  TBitmap* Bitmap() const;
  TBitmap* Mask() const;
  TBitmap* Background() const { return BackgroundOf(FImage); }
  // The current layer's mask is not empty.
  bool HasAlpha() const;

  // The same facts of an image that no document holds (a pass of a command, a file being
  // written, a plug-in's picture): nullptr or false without an image.
  static TBitmap* BackgroundOf(const TMyImageLayered* Image);
  static bool TrueColorOf(const TMyImageLayered* Image);
  static bool RGBAOf(const TMyImageLayered* Image, bool CheckBkgVisible);

  // --- Saved state. A document that never was saved to a file starts modified.
  // The id of the undo list's current step, 0 when there is none.
  int CurrentStepId() const;
  bool Modified() const;
  // Now counts as saved (without announcing it).
  void ResetModified();
  // Written to FileName: counts as saved, source type file; announces Saved (and Renamed
  // first when the name changed).
  void MarkSaved(const QString& SavedName);
  // The undo id current at the last save (-1: never saved to its file).
  int IdActionSave = 0;
  // A fade was accepted, a step was changed in place, the history was purged: each keeps
  // the document modified until the next save.
  bool FlagUndoAttenuer = false;
  bool FlagUndoModified = false;
  bool FlagUndoPurge = false;

  // --- The selection.
  TDocumentSelection Selection;
  // The outline of a shaped selection (relative to Selection.Rect).
  TShapeManager* ShapeManager() const { return FShapeManager.get(); }
  // True colour, and the selection is hidden or neither inverted nor of another shape
  // than the plain rectangle.
  bool PlainSelection() const;
  // The rectangle commands work on, in the current layer's coordinates: the visible
  // selection, the whole image (the background's bounds) for an inverted one, the whole
  // layer without one; empty without a current layer bitmap.
  TRect WorkRect() const;
  // The selection as the selection-mask routines read it: the image, its current layer,
  // the undo list and, WithSnapshots, the snapshots of the step prepared last; the frame
  // from Selection and the outline from ShapeManager. Nothing selected without a layer.
  TSelMaskTarget SelectionTarget(bool WithSnapshots = true);

  // --- Undo steps.
  // Whether a step of that kind hides a shown selection first.
  static bool KindHidesSelection(TModifInfo Info);
  // Adds the undo step of that kind for the current layer (or the background, or the
  // faded step's layer) and keeps the snapshots of the layer as it was. Nothing without
  // a current layer. The caller hides a shown selection first when KindHidesSelection.
  void PrepareUndo(TModifInfo Info, const QString& Title, const TUndoContext& Context);
  // The same step without the snapshots, for a caller that keeps the pixels it changes.
  void PrepareUndoNoCopy(TModifInfo Info, const QString& Title, const TUndoContext& Context);
  // The layer as PrepareUndo found it (a mask kind keeps its mask in BmpUndo); empty
  // when none was taken. Never nullptr.
  TBitmap* BmpUndo();
  TBitmap* MaskUndo();
  void ClearSnapshots();
  // Makes a filter's snapshot now, while its step still is the current one (before an
  // undo or redo changes it).
  void TakePendingSnapshot();
  // Copies the current step's pixels back into the live layer.
  void RestoreStep();
  // Drops the step just prepared, restoring the pixels with Restore (a grown layer
  // shrinks back in any case); true when the pixels changed.
  bool CancelStep(bool Restore);
  // While a dialog that may still be cancelled is open on the document, the steps prepared
  // set the redo tail aside instead of dropping it (TUndoList::AddHeld): cancelling them
  // with CancelStep gives it back. Holds nest; when the last is released the steps made
  // meanwhile are kept and the tail set aside is freed.
  void HoldRedoTail() { ++FRedoHolds; }
  void ReleaseRedoTail();
  bool RedoTailHeld() const { return FRedoHolds > 0; }
  // Undo off: PrepareUndo adds no step, it only makes the step's layer current and keeps
  // the snapshots the step of that kind would; then RestoreStep and CancelStep put the
  // layer back from them.
  bool UndoOff() const { return FUndoOff; }
  // The snapshots by what they hold: the layer's bitmap as it was, and its mask as it
  // was (a mask kind's, kept in BmpUndo); nullptr for what the kind did not keep.
  TBitmap* BitmapBefore();
  TBitmap* MaskBefore();

  // --- Undo and Redo of the whole document: the step through the undo list, the values
  // it keeps for the whole image (colour count, resolution) exchanged with the image's,
  // and the layers above the background moved, flipped or turned back (or again) as the
  // step noted. The step undone or redone; nullptr when there was none.
  TUndoItem* Undo();
  TUndoItem* Redo();

  // --- Listeners of saved, renamed and closed.
  void AddStateListener(IDocumentStateListener* Listener);
  void RemoveStateListener(IDocumentStateListener* Listener);
  // Announces Closed once (the destructor does it too).
  void Close();

 private:
  // The image, FOwnedImage unless a caller lends it.
  std::unique_ptr<TMyImageLayered> FOwnedImage;
  TMyImageLayered* FImage;
  TUndoList FUndoList;
  QString FFileName;
  std::unique_ptr<TShapeManager> FShapeManager;
  std::unique_ptr<TBitmap> FBmpUndo;
  std::unique_ptr<TBitmap> FMaskUndo;
  // A filter's snapshot is put together from its step when first asked (0: none).
  int FPendingStepId = 0;
  // What the snapshots hold, and of which layer.
  TUndoSnapshots FKept{};
  int FKeptLayer = 0;
  bool FNoCopy = false;
  bool FUndoOff = false;
  int FRedoHolds = 0;
  bool FClosed = false;
  std::vector<IDocumentStateListener*> FStateListeners;

  void Announce(TDocumentStateChange Change);
  // Fills the snapshots of Layer (at Index) as Kept says.
  void KeepSnapshots(const TLayerItem* Layer, int Index, TUndoSnapshots Kept);
};
