// The layer model: one layer (TLayerItem), the owned list of layers (TLayerList), the
// payload base of data layers (TLayerData) and the two program-wide hooks through which
// the owner of the documents supplies text payloads and display captions.
//
// Index 0 of a list is the background; higher indexes lie above it. Layer coordinates
// are those of the layer's bitmap; image = layer + Pos.
#pragma once

#include <QIODevice>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "document/DocumentEvents.h"
#include "document/MetadataTags.h"
#include "pixel/TransformData.h"
#include "platform/Graphics.h"
#include "platform/Types.h"

enum class TLayerType : uint8_t { ltBitmap, ltData, ltAdjust, ltColor };
enum class TLayerShadowStyle : uint8_t { lstBlur, lstDiffuse };

// Values of an adjustment layer, stored in the layered file as they lie in memory.
struct TAdjustLayerInfos {
  int16_t Luminosity = 0;
  int16_t Reserved1 = 0;
  int16_t Contrast = 0;
  int16_t Reserved2 = 0;
  int16_t Saturation = 0;
  int16_t Hue = 0;
  double Gamma = 1.0;
  friend bool operator==(const TAdjustLayerInfos&, const TAdjustLayerInfos&) = default;
};
static_assert(sizeof(TAdjustLayerInfos) == 24, "stored as it lies in memory");

// Drop shadow of a bitmap or data layer: drawn at the layer's bounds moved by (DX, DY)
// and grown by Blur on every side.
struct TLayerShadowInfos {
  bool DrawShadow = false;
  TColor Color = clBlack;
  int32_t DX = 7;
  int32_t DY = 7;
  int32_t Opacity = 80;
  uint32_t Blur = 7;
  TLayerShadowStyle Style = TLayerShadowStyle::lstBlur;
  int32_t Reserved = 0;
  friend bool operator==(const TLayerShadowInfos&, const TLayerShadowInfos&) = default;
};
static_assert(sizeof(TLayerShadowInfos) == 32, "stored as it lies in memory");
// Brings a shadow record within what the program makes: blur at most 50, opacity 0..100,
// offsets no farther than an image side. The layered file's reader refuses a record
// beyond these; values from elsewhere (a text layer's record) are brought within them.
void BoundShadowInfos(TLayerShadowInfos& Infos);

class TLayerItem;
struct TLayerShadowPaint;

// How the pixel records inside a layer record are read (TLayerItem::LoadFromStream): each
// call starts at a record's mode byte and leaves the stream after the record.
class ILayerPixelRecords {
 public:
  virtual ~ILayerPixelRecords() = default;
  virtual void Bitmap(QIODevice& Stream, TLayerItem& Item) = 0;
  virtual void Mask(QIODevice& Stream, TLayerItem& Item) = 0;
  // The record of the second mask slot, which nothing uses.
  virtual void SecondMask(QIODevice& Stream) = 0;
  // The layer has no bitmap, or no mask.
  virtual void Absent() {}
};
class TRecordDeflater;
class TRecordInflater;

// Payload of a data layer (in practice the text of a text layer), which renders itself
// into its layer's bitmap and mask.
class TLayerData {
 public:
  virtual ~TLayerData() = default;
  // Copies the payload of another object of the same kind (NewData may be nullptr).
  virtual void Assign(const TLayerData* NewData) = 0;
  // The payload record at the stream's position.
  virtual void SaveToStream(QIODevice& Stream) = 0;
  virtual void LoadFromStream(QIODevice& Stream) = 0;
  // Makes sure the owning layer's bitmap and mask show the payload.
  virtual void PrepareBitmaps(TLayerItem* Item) = 0;
};

// The program-wide hooks, empty at start; the main window installs both.
// OnNeedLayerData: makes sure a data layer has a payload object (creates one when
// Item->Data() is nullptr). OnGetLayerCaption: may replace the caption text S shown for
// a layer.
extern std::function<void(TLayerItem* Item)> OnNeedLayerData;
extern std::function<void(TLayerItem* Item, QString& S)> OnGetLayerCaption;
void ResetLayerHooks();
// Gives a data layer its payload object: OnNeedLayerData's when installed, else (or when
// it made none) a text payload when Like is a text or not given, so that copies, undo
// steps and loaded files keep their text.
void NeedLayerData(TLayerItem* Item, const TLayerData* Like = nullptr);

// The message of the read error that the layered image and layer-list readers raise for
// invalid data ("Fichier de données invalide !"); the language loader replaces it once at
// start.
extern QString LayeredFileErrorText;

class TLayerItem {
 public:
  TLayerItem();
  ~TLayerItem();
  TLayerItem(const TLayerItem&) = delete;
  TLayerItem& operator=(const TLayerItem&) = delete;

  // The stored caption; may be a code that the caption hook turns into display text.
  QString Caption;
  bool Visible = true;
  // May not be moved with the mouse.
  bool Locked = false;
  int32_t BlendMode = 0;
  int32_t Reserved1 = 0;
  int32_t Reserved2 = 0;
  int32_t Tag = 0;
  TLayerType LayerType = TLayerType::ltBitmap;
  // Colour of a colour layer; Color2 non-zero inverts it.
  TColor Color = clWhite;
  TColor Color2 = 0;
  // Image coordinates of the bitmap's top-left pixel.
  TPoint Pos;
  // Percent 1..100; 0 until a routine that creates a layer for use sets it, and a layer
  // of opacity 0 is skipped by all compositing.
  uint8_t Opacity = 0;
  TAdjustLayerInfos AdjustInfos;
  TLayerShadowInfos ShadowInfos;

  TBitmap* Bitmap() const { return FBitmap.get(); }
  TBitmap* Mask() const { return FMask.get(); }
  // A second mask slot, kept and copied; nothing fills it.
  TBitmap* MaskNot() const { return FMaskNot.get(); }
  TLayerData* Data() const { return FData.get(); }
  // The layer takes ownership; the previous payload is freed.
  void SetData(TLayerData* Value) { FData.reset(Value); }
  // Hands the payload over to the caller and leaves none.
  [[nodiscard]] TLayerData* ReleaseData() { return FData.release(); }
  // The pending geometric transformation, not yet applied (or nullptr).
  TTransformation* Transformation() const { return FTransformation.get(); }
  // The layer takes ownership; the previous one is freed.
  void SetTransformation(TTransformation* Value) { FTransformation.reset(Value); }

  // Copies every value but the bitmaps, masks, payload and transformation.
  void AssignProperties(const TLayerItem* NewLayerItem);
  // AssignProperties, the payload (through the need-layer-data hook) and copies of the
  // bitmap and both masks.
  void Assign(const TLayerItem* NewLayerItem);
  // Empties the bitmap and both masks.
  void ClearBitmaps();
  // A bitmap or data layer without a mask gets one of the bitmap's size, white (all
  // transparent) when Transparent, else black.
  void CheckCreateMask(bool Transparent);
  void ClearTransform();
  // Applies the pending transformation: with DoTransform the pixels are resampled (or
  // only scaled, or only moved); the position always becomes the transformed bounds'
  // top-left and the transformation is freed, also when resampling fails.
  void ValidateTransform(bool DoTransform);
  // Mirrors and turns of bitmap and mask; the position stays.
  void FlipHorz();
  void FlipVert();
  // Quarter turn counter-clockwise.
  void Rotate90();
  void Rotate180();
  // Quarter turn clockwise.
  void Rotate270();
  // Turns by Degree about the bitmap's centre, through a pending transformation applied
  // at once.
  void Rotate(double Degree);
  void Skew(double FX, double FY);
  // Resizes bitmap and mask (Lanczos3); sizes below 1 count as 1.
  void Scale(int NewWidth, int NewHeight);
  // Crops to the part of the mask that is not white; True when the position changed.
  bool AutoCropTransparency();
  // True when P (layer coordinates) lies outside the bitmap or on a mask value of 255.
  bool IsTransparent(const TPoint& P) const;
  // The layer's rectangle in image coordinates (the pending transformation's bounds when
  // there is one).
  TRect BoundsRect() const;
  // The caption to show, through the caption hook.
  QString DisplayCaption();
  // One layer record of the layered file; the reader refuses a damaged record with an
  // EReadError.
  void SaveToStream(QIODevice& Stream) const;
  void LoadFromStream(QIODevice& Stream);
  // Batch: compressed pixels are left to the batch to inflate (see TRecordInflater).
  void LoadFromStream(QIODevice& Stream, TRecordInflater* Batch);
  // The record's fields, its pixel records read by Pixels.
  void LoadFromStream(QIODevice& Stream, ILayerPixelRecords& Pixels);

 private:
  std::unique_ptr<TBitmap> FBitmap;
  std::unique_ptr<TBitmap> FMask;
  std::unique_ptr<TBitmap> FMaskNot;
  std::unique_ptr<TLayerData> FData;
  std::unique_ptr<TTransformation> FTransformation;
};

// What a layer list asks of the layered image that owns it.
class TLayerListOwner {
 public:
  virtual ~TLayerListOwner() = default;
  // The layers changed: the image should be painted again.
  virtual void LayersChanged() = 0;
  virtual int LayerIndex() const = 0;
  virtual void SetLayerIndex(int Index) = 0;
  // Empties the composite bitmap of the view.
  virtual void ClearViewBitmap() = 0;
  // The list tells what changed in it, after the change (a layer inserted, removed,
  // moved or replaced, or the whole list rebuilt).
  virtual void Announce(const TDocumentEvent& Event) { (void)Event; }
};

class TLayerList {
 public:
  // Image may be nullptr for a list that no image shows.
  explicit TLayerList(TLayerListOwner* Image);
  ~TLayerList();
  TLayerList(const TLayerList&) = delete;
  TLayerList& operator=(const TLayerList&) = delete;

  TLayerListOwner* Image() const { return FImage; }
  int Count() const { return static_cast<int>(FItems.size()); }
  // nullptr outside 0..Count-1.
  TLayerItem* GetItem(int Index) const;
  TLayerItem* Items(int Index) const { return GetItem(Index); }
  // Replaces the entry; the layer that stood there is handed back to the caller, who
  // owns it from then on (nullptr when Index is out of range, and Item is then freed).
  [[nodiscard]] std::unique_ptr<TLayerItem> SetItem(int Index, TLayerItem* Item);

  // The list owns the layers it is given.
  int Add(TLayerItem* Item);
  void Insert(int Index, TLayerItem* Item);
  void Exchange(int Index1, int Index2);
  void Move(int CurIndex, int NewIndex);
  int IndexOf(const TLayerItem* Item) const;
  // Frees the layer; the image's current index stays below Count.
  void Delete(int Index);
  void Clear();
  // A copy of every layer of NewList, in order.
  void Assign(const TLayerList* NewList);
  // The layer list of the layered file: N, the preview record when Preview is given and N
  // is 2 or more, then the layers from the background up.
  void SaveToStream(QIODevice& Stream, const TBitmap* Preview) const;
  // Ahead: the layers' compressed records were queued there by QueueRecords.
  void SaveToStream(QIODevice& Stream, const TBitmap* Preview, TRecordDeflater* Ahead) const;
  // Queues the pixel records the next save will write compressed (none when records are
  // written raw).
  void QueueRecords(TRecordDeflater& Ahead) const;
  void LoadFromStream(QIODevice& Stream, bool LoadPreview);

 private:
  std::vector<std::unique_ptr<TLayerItem>> FItems;
  TLayerListOwner* FImage;

  void Changed();
  void Announce(TDocumentChange Change, int Index = -1, int NewIndex = -1);
  bool ValidIndex(int Index) const { return Index >= 0 && Index < Count(); }
};

// ---------------------------------------------------------------------------
// The layered image: the document of an image window. It owns the layer list, knows the
// current layer, converts between image and layer coordinates, adds, duplicates, replaces
// and deletes layers, and keeps its composite bitmap at the background's size. The view
// that shows it, scrolls, zooms and moves layers with the mouse is built over it.
//
// Coordinate systems: image coordinates are pixels of the composite (Bitmap()), whose size
// is the background layer's size; layer coordinates are pixels of the current layer's
// bitmap, so image = layer + the layer's Pos.

using TOpacityRange = int;

enum class TOverlayFx : uint8_t { ofxNone, ofxGray, ofxTransparent, ofxWhite, ofxBlack };

// The colour that GetColor returns where there is none.
constexpr TColor clNoColor = 0x1FFFFFFF;

class TMyImageLayered : public TLayerListOwner {
 public:
  TMyImageLayered();
  ~TMyImageLayered() override;
  TMyImageLayered(const TMyImageLayered&) = delete;
  TMyImageLayered& operator=(const TMyImageLayered&) = delete;

  TLayerList* Layers() const { return FLayerList.get(); }
  // The composite bitmap, kept at the background's size. Its pixels are made (white) on
  // the first call after the background got a new size: a document whose background
  // alone shows holds its picture once as long as nothing asks for the composite.
  TBitmap* Bitmap() const;
  // The composite's object without its pixels being made: for its size and its change
  // notices (the view keeps it), never for its pixels.
  TBitmap* ViewBitmap() const { return FBitmap.get(); }
  // The image's size: the composite's, which follows the background.
  int Width() const { return FBitmap->Width(); }
  int Height() const { return FBitmap->Height(); }
  // The composite would hold the background's pixels unchanged: a visible, opaque 24-bit
  // bitmap background at (0, 0) of the composite's size, normal blend, no mask, no
  // transparent colour, no shadow and no pending transformation, and no other layer
  // composed (with ForceVisible, hidden layers are composed).
  bool BackgroundAlone(bool ForceVisible = false) const;
  // The layers composed at full resolution, for reading: the background itself when it
  // alone makes the composite, else the composite merged afresh
  // (MergeLayersForPreview). Valid until the layers change.
  const TBitmap* ComposedBitmap(bool ForceVisible = false);

  // Index of the current layer, -1 for none. Writing a value outside 0..Count-1 is
  // ignored (-1 is taken only when the list is empty).
  int LayerIndex() const override { return FLayerIndex; }
  void SetLayerIndex(int Value) override;
  // The layer at LayerIndex, nullptr when none.
  TLayerItem* CurrentLayer() const { return FLayerList->GetItem(FLayerIndex); }
  // Replaces the list entry at LayerIndex; the layer that stood there goes back to the
  // caller.
  [[nodiscard]] std::unique_ptr<TLayerItem> SetCurrentLayer(TLayerItem* Item);

  // Options and document values kept with the image.
  bool DisableLayersPainting = false;
  // Colour under a transparent background in composites.
  TColor BackColor = clWhite;
  bool CheckLayerTranspOnSelect = false;
  double ResolutionX = 0;
  double ResolutionY = 0;
  QString Comment;
  // The tags read from the image's file, written again on save.
  TMetadata Metadata;
  // Takes Source's resolution, comment and tags (a document made from another one).
  void AssignDocumentValues(const TMyImageLayered& Source);
  // 0 true colour, a positive number of palette colours, -1 a background with a mask.
  // Written through SetColorCount, the change is announced.
  int ColorCount = 0;
  void SetColorCount(int Value);
  bool DrawLayerActiveBounds() const { return FDrawLayerActiveBounds; }
  void SetDrawLayerActiveBounds(bool Value);
  TOverlayFx OverlayFx() const { return FOverlayFx; }
  void SetOverlayFx(TOverlayFx Value);
  // Called whenever the image should be painted again (the view installs it).
  std::function<void()> OnRepaint;

  // --- Announcements. Every change of the layer list, of the current layer, of the size
  // and of the colour mode is announced to the listeners after it is made (see
  // DocumentEvents.h). Changes of a layer's pixels or properties made from outside are
  // announced by whoever made them, through NotifyLayerChanged.
  void AddListener(IDocumentListener* Listener);
  void RemoveListener(IDocumentListener* Listener);
  // The pixels or properties of the layer at Index changed.
  void NotifyLayerChanged(int Index);
  // Every layer changed (all shown or hidden, all moved): listeners show everything again.
  void NotifyLayersReset();
  // Between BeginUpdate and the matching EndUpdate nothing is announced; EndUpdate then
  // announces what happened in one go: LayersReset when any layer changed, then Size,
  // Mode and CurrentLayer when they differ from what they were at BeginUpdate.
  void BeginUpdate();
  void EndUpdate();

  // Image <-> current layer coordinates (a current layer must exist).
  TRect BmpToLayer(const TRect& R) const;
  TPoint BmpToLayer(const TPoint& P) const;
  TRect LayerToBmp(const TRect& R) const;
  TPoint LayerToBmp(const TPoint& P) const;

  // Each new layer goes on top and becomes current; each returns its index.
  int AddLayer(const TBitmap* Bitmap, const TBitmap* Mask, TPoint Pos, TOpacityRange Opacity, const QString& Caption);
  int AddLayer(int Width, int Height, TColor Color, TPoint Pos, TOpacityRange Opacity, const QString& Caption);
  int AddLayerColor(TColor Color, TOpacityRange Opacity, bool Invert, const QString& Caption);
  int AddLayerAdjust(const TAdjustLayerInfos& AdjustInfos, TOpacityRange Opacity, const QString& Caption);
  // The layer owns Data; its opacity stays 0 until the payload renders.
  int AddLayerData(TLayerData* Data, const QString& Caption);
  // A visible, unlocked copy of the layer at Index on top; -1 for a bad index.
  int DuplicateLayer(int Index, const QString& Caption);
  // A bitmap of any format split into a 24-bit bitmap and a mask.
  int AddBitmapAsLayer(const TBitmap* Bitmap, TPoint Pos, TOpacityRange Opacity, const QString& Caption);
  // The list is cleared and the background added at (0, 0), opacity 100.
  void AddBackground(const TBitmap* Bitmap, const TBitmap* Mask, const QString& Caption);
  void AddBackground(int Width, int Height, TColor Color, const QString& Caption);
  void AddBitmapAsBackground(const TBitmap* Bitmap, const QString& Caption);
  // The same with Bitmap's pixels moved into the background instead of copied when it is
  // 24-bit without a transparent colour (Bitmap is left empty); any other is copied.
  void TakeBitmapAsBackground(TBitmap* Bitmap, const QString& Caption);
  // A new layer 0 under all others; nothing on an empty list.
  void InsertNewBackground(const TBitmap* Bitmap, const TBitmap* Mask, const QString& Caption);
  // Deletes layer 0; the next layer becomes the background.
  void DeleteBackground();

  // The layer commands' road (the layers panel and the undo steps use it): a new layer
  // goes just above the current layer (on top when there is none) and becomes current; a
  // new bitmap layer, or a duplicate, without a mask gets an opaque one. Each returns the
  // new layer's index (-1 when nothing was added).
  int InsertLayer(const TBitmap* Bitmap, const TBitmap* Mask, TPoint Pos, TOpacityRange Opacity, const QString& Caption);
  int InsertBitmapAsLayer(const TBitmap* Bitmap, TPoint Pos, TOpacityRange Opacity, const QString& Caption);
  int InsertLayerColor(TColor Color, TOpacityRange Opacity, bool Invert, const QString& Caption);
  int InsertLayerAdjust(const TAdjustLayerInfos& AdjustInfos, TOpacityRange Opacity, const QString& Caption);
  int InsertLayerData(TLayerData* Data, const QString& Caption);
  int InsertDuplicateLayer(int Index, const QString& Caption);
  // Puts a ready layer (which the list owns from then on) at Index, 1..Count (clamped),
  // and makes it current; on an empty list it becomes the background. Returns its index.
  int InsertLayerAt(int Index, TLayerItem* Item);
  // Frees the layer at Index; the current index stays within the list.
  void DeleteLayer(int Index);
  // Moves the layer at CurIndex to NewIndex, which becomes current; the background never
  // moves and no layer takes its place (nothing happens then).
  void MoveLayer(int CurIndex, int NewIndex);
  // A new background under all others: the present background gets an opaque mask when
  // it has none; with TransparentBkg and no Mask the new background is all transparent.
  void InsertNewBackground(const TBitmap* Bitmap, const TBitmap* Mask, bool TransparentBkg, const QString& Caption);
  // DeleteBackground; DeleteMask empties the new background's mask.
  void DeleteBackground(bool DeleteMask);
  // A deep copy of AImage's layers (nullptr or no layers: the list is cleared).
  void Assign(const TMyImageLayered* AImage);
  // Takes AImage's layers; AImage is left empty.
  void GetImageLayers(TMyImageLayered* AImage);

  // Grows a layer (not the background) so that it covers R (image coordinates, cut to the
  // composite); the added margin is white. True when it grew.
  bool ExpandLayer(TLayerItem* Item, TRect R);

  // Composition at full resolution (layers from the background up; hidden ones only when
  // forced). Into the composite bitmap:
  void MergeLayersForPreview(bool ForceVisible);
  // Into Dest, image point (XStart, YStart) landing on Dest's (0, 0):
  void DrawImageLayers(int XStart, int YStart, TBitmap* Dest);
  // Into T with offset (DX, DY), within the clip C (in T's pixels).
  void MergeInto(TBitmap* T, int DX, int DY, TRect C, bool ForceVisible);
  // The background is transparent somewhere: composites start from BackColor.
  bool NeedBkgTransparency() const;
  // The colour at image point (X, Y): of the composite recomposed there (Merge), or of
  // the current layer; clNoColor outside or on an empty image.
  TColor GetColor(int X, int Y, bool Merge);

  // Merging into a colour bitmap and its mask (0 opaque, 255 transparent), which the
  // caller prepares (usually white and all transparent): every visible layer, image point
  // (XStart, YStart) landing on (0, 0). Data layers are taken as last rendered.
  void MergeImageLayers(int XStart, int YStart, TBitmap* DestBmp, TBitmap* DestMask);
  // The image with its transparency: a 24-bit composite when the background is visible
  // and has no mask, else a 32-bit bitmap whose alpha is 255 - mask.
  void MergeLayersInRGBA(TBitmap* Dest);

  // Folds LayerSup into LayerInf, or with AssignToSup the pair into LayerSup, which then
  // becomes a bitmap layer at opacity 100 covering both (cropped to its opaque part with
  // AutoCrop). Neither layer is removed from the list.
  void MergeLayers(TLayerItem* LayerSup, TLayerItem* LayerInf, bool AssignToSup, bool AutoCrop);
  // The drop shadow of a bitmap layer becomes pixels of the layer and is switched off.
  void MergeShadow(TLayerItem* Item);
  // The current layer goes into the bitmap layer below it, which becomes current.
  void MergeWithPrevious(bool AutoCrop);
  // Every visible layer goes into the background (a hidden background first becomes
  // fully transparent); hidden layers stay with MergeVisibleOnly, else they go too. The
  // background ends visible and current.
  void MergeLayersWithBkg(bool MergeVisibleOnly);
  // One opaque layer: the composite (BackColor under transparent parts) without a mask.
  void FlattenImage();
  // The drop shadow of L as a layer of its own: the shadow colour through the shadow
  // mask, placed where the shadow falls, at the shadow's opacity.
  static std::unique_ptr<TLayerItem> MakeShadowLayer(const TLayerItem* L);

  // The layered file.
  void SaveToStream(QIODevice& Stream);
  void LoadFromStream(QIODevice& Stream);
  // Creates or overwrites the file directly.
  void SaveToFile(const QString& FileName);
  // Writes a temporary file beside FileName and puts it in FileName's place only once it
  // is complete: a failure raises EWriteError and leaves FileName as it was.
  void SaveToFile_tmp(const QString& FileName);
  void LoadFromFile(const QString& FileName);

  // Keeps the composite at the background's size (called by every operation that makes a
  // new layer 0).
  void BindBackground();

  // TLayerListOwner
  void LayersChanged() override { Repaint(); }
  void ClearViewBitmap() override;
  void Announce(const TDocumentEvent& Event) override;

 private:
  std::unique_ptr<TLayerList> FLayerList;
  std::unique_ptr<TBitmap> FBitmap;
  // FBitmap has its size but its pixels are not made yet (Bitmap() paints it white).
  mutable bool FCompositeUnpainted = false;
  int FLayerIndex = -1;
  bool FDrawLayerActiveBounds = false;
  TOverlayFx FOverlayFx = TOverlayFx::ofxNone;
  TBitmap* FBoundBitmap = nullptr;
  std::vector<IDocumentListener*> FListeners;
  // Nesting of BeginUpdate, and what happened meanwhile.
  int FUpdateCount = 0;
  bool FPendingReset = false;
  // The image's size as last announced, and the values at the outer BeginUpdate.
  int FKnownWidth = 0;
  int FKnownHeight = 0;
  int FWidthBefore = 0;
  int FHeightBefore = 0;
  int FColorCountBefore = 0;
  int FLayerIndexBefore = -1;

  void Repaint() {
    if (OnRepaint) OnRepaint();
  }
  void ComposeLayer(TLayerItem* L, TBitmap* T, int DX, int DY, const TRect& C, bool ForceVisible);
  // The parts of composing one layer: whether it is drawn (a data layer renders here),
  // its drop shadow's mask for clip C, and the drawing itself inside C.
  bool PrepareLayer(TLayerItem* L, bool ForceVisible);
  TLayerShadowPaint PrepareShadow(TLayerItem* L, const TBitmap* T, int DX, int DY, const TRect& C);
  void DrawPreparedLayer(TLayerItem* L, const TLayerShadowPaint& Shadow, TBitmap* T, int DX, int DY, const TRect& C);
  // One visible layer into a colour bitmap and its mask, with its drop shadow first.
  void MergeLayerInto(TLayerItem* L, TBitmap* T, TBitmap* M, int DX, int DY, const TRect& C);
  int AddNewLayer(TLayerItem* Item);
  // Places a new layer above the current one (see InsertLayer).
  int InsertNewLayer(std::unique_ptr<TLayerItem> Item);
  void Send(const TDocumentEvent& Event);
  void SizeCompositeToBackground();
};

// The header of a layered file, as the preview reader finds it.
struct TGWProperties {
  int32_t Version = 0;
  int32_t Width = 0;
  int32_t Height = 0;
  // Horizontal resolution in dots per inch.
  double DPI = 0;
  QString Comment;
  // Takes Source's resolution, comment and tags (a document made from another one).
  void AssignDocumentValues(const TMyImageLayered& Source);
  // 0 true colour, a positive number of palette colours, -1 a background with a mask.
  int32_t ColorCount = 0;
};

// The pieces of a layered file before its layers, for readers of their own: the header
// (magic, version, sizes, resolution, comment, colour count; the thumbnail block follows),
// and the layer list's count, checked against the bytes left. Both raise EReadError.
TGWProperties ReadLayeredFileHeader(QIODevice& Stream);
int ReadLayerCount(QIODevice& Stream);
// The current layer of Image lies above the background and is visible, unlocked and no
// adjustment layer (colour and text layers count): its blend mode and options can change.
// False without an image or a current layer.
bool CurrentLayerEditable(const TMyImageLayered* Image);

// Whether a file of this version stores the merged preview's record before the layers of
// a list of Count layers.
bool LayeredFileHasPreviewRecord(int Version, int Count);

// A bitmap that reads only what file browsers and open dialogs show of a layered file:
// always the header (Properties), then with ThumbMode the stored thumbnail, else with
// LoadLayer the first stored layer's bitmap (the merged preview of a file of two or more
// layers, the background of a single-layer or version-1 file), else nothing more.
// A damaged file raises EReadError and leaves the bitmap empty and Properties cleared.
class TMyImageLayeredReg : public TBitmap {
 public:
  bool ThumbMode = false;
  bool LoadLayer = false;
  const TGWProperties& Properties() const { return FProperties; }
  void LoadFromFile(const QString& FileName);
  void LoadFromStream(QIODevice& Stream);

 private:
  TGWProperties FProperties;
};
