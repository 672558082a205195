// The view of a layered document: the layers are composed, at the zoom, into a paint
// buffer of the visible image part, only inside the rectangle being painted.
#pragma once

#include <memory>
#include <vector>

#include "document/DocumentEvents.h"
#include "pixel/LayerStretch24.h"
#include "view/MyImage.h"

class TMyImageLayeredView : public TMyImage, public IDocumentListener {
  Q_OBJECT
 public:
  explicit TMyImageLayeredView(QWidget* Parent = nullptr);
  ~TMyImageLayeredView() override;

  // Shows the document (not owned; nullptr shows nothing). The view listens to the
  // document's announcements: a layer inserted, removed, moved or changed, a new size or
  // colour mode shows the image again (a new size also refits the scroll range), a new
  // current layer refreshes the cursor, and a document that goes away leaves the view
  // empty. Pixels changed in place are shown again through the document's repaint hook,
  // which the view installs.
  void SetImage(TMyImageLayered* Image);
  TMyImageLayered* Image() const { return FImage; }
  // The document's horizontal resolution (96 when it has none).
  double GridResolution() const override;
  const TBitmap* PaintBuffer() const { return FPaintBuffer.get(); }
  // Origin of the paint buffer in client coordinates.
  TPoint BufferOrigin();
  TRect ClientToBuffer(TRect R);
  TRect BufferToClient(TRect R);
  // Paints scale the kept composite where that gives the same pixels (on by default;
  // off, every paint blends every layer at the zoom).
  bool KeepComposite = true;
  // A composite is kept now (a copy of the picture; none while the background alone shows).
  bool HoldsComposite() const { return FComposite != nullptr; }
  // Repaints a rectangle of the current layer (layer coordinates) with its drop shadow.
  void RepaintLayerRect(TRect R);

  // Client <-> current layer coordinates (a current layer must exist).
  TRect ClientToLayer(const TRect& R);
  TPoint ClientToLayer(const TPoint& P);
  TRect LayerToClient(const TRect& R);
  TPoint LayerToClient(const TPoint& P);
  // The client point lies on the current layer's bitmap (on the image for the background).
  bool PtInLayer(const TPoint& P);
  // The topmost visible bitmap or text layer under a client point, nullptr for none.
  TLayerItem* LayerAtPos(int X, int Y);

  // Moving the current layer with the mouse and the arrow keys (selection mode
  // TSelMode::smMoveLayer): the cursor shown where it can be moved, and whether a press first makes
  // the topmost layer under the mouse current.
  QCursor MoveLayerCursor{Qt::SizeAllCursor};
  bool AutoSelectLayer = false;
  // 0 idle, 1 pressed on a movable layer, 2 dragging.
  int MoveState() const { return FMoveState; }
  // The current layer can be moved at the client point (the point is checked only with
  // CheckPoint).
  bool CanMoveLayer(const TPoint& P, bool CheckPoint);

  // IDocumentListener
  void DocumentChanged(const TDocumentEvent& Event) override;

 signals:
  void OnMovingLayer(TSelOption Option);
  void OnAutoSelectLayer(TLayerItem* Item);

 protected:
  void PrepareBuffer() override;
  void DrawImage(bool Frame) override;
  void UpdateCursor(int X, int Y) override;
  void DoMouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y, bool Double) override;
  void DoMouseMove(Qt::KeyboardModifiers Shift, int X, int Y) override;
  void DoMouseUp(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y) override;
  void DoKeyDown(int& Key, Qt::KeyboardModifiers Shift) override;
  void DoKeyUp(int& Key, Qt::KeyboardModifiers Shift) override;
  void PictureChanged(const TRect* BmpRect) override;

 private:
  TMyImageLayered* FImage = nullptr;
  std::unique_ptr<TBitmap> FPaintBuffer;
  std::function<void()> FOldRepaint;
  TPoint FLayerPtOrigin;
  TPoint FLayerOrigin;
  int FMoveState = 0;
  bool FMoveShiftDown = false;

  void MoveLayerTo(int X, int Y, bool Notify);
  void DragLayer();
  void FireMoveStage(TSelOption Stage);
  void RepaintImageRectWithShadow(TRect R, const TLayerItem* L);

  // The layers composed at full size, kept between paints in tiles of CompositeTile
  // pixels, each valid until the picture under it changes. Where every layer's pixels
  // fall on the buffer exactly as the composite's do, a paint scales the composite
  // (composing only its missing tiles) instead of blending every layer at the zoom;
  // the pixels are the same.
  static constexpr int CompositeTile = 128;
  static constexpr int64_t MaxCompositePixels = int64_t(1) << 26;
  std::unique_ptr<TBitmap> FComposite;
  std::vector<uint8_t> FTileValid;
  int FTilesX = 0, FTilesY = 0;
  bool DrawFromComposite(const TRect& B);
  bool CompositeMatchesLayers(const TRect& B);
  void EnsureComposite(const TRect& Under);
  // The background's bitmap when it is all the composite would hold (no other layer
  // shows): the paint scales it instead of a copy of it.
  const TBitmap* LoneBackground() const;

  // Layers drawn at a reduced zoom (50 % and below), each sampled at its size on the
  // view and kept between paints, at most a quarter of the layer's bytes for each
  // layer; dropped where the picture changes.
  // A sampling keeps its rows from its second paint on (KeepFrom, in paints counted by
  // FPaints), and again from the second paint after the whole picture changed.
  struct TKeptSample {
    const TLayerItem* Layer;
    std::unique_ptr<TSampledLayer24> Copy;
    uint64_t Used;
    uint64_t KeepFrom;
  };
  std::vector<TKeptSample> FSamples;
  uint64_t FSampleClock = 0, FPaints = 0;
  bool DrawSampled(const TLayerItem* L, const TBitmap* Mask, TBitmap* Buf, const TRect& LayerDest, const TRect& B);

  bool HasLayers() const;
  // Blends the layers into Dest inside B: at the zoom into the paint buffer, or at full
  // size (AtImageScale) into the composite.
  void ComposeLayers(TBitmap* Dest, const TRect& B, const TRect& ClipSrc, bool AtImageScale);
  void ComposeToBuffer(TRect R);
  void CopyBufferToScreen(TRect R);
  void DrawZoomed(const TBitmap* Composite, const TRect& B);
  TRect BmpToBuffer(const TRect& R);
};
