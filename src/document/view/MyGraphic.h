// The document view: a scrolling, zooming control that shows a bitmap or a layered image
// (TMyCustomImage, TMyImageLayeredView), the rubber band with which the user draws a new
// selection or line over it (TMyImage), and the animated selection frame that lies over
// it once a selection exists (TSelectionControl).
//
// Client coordinates are pixels of the view's viewport; image coordinates are pixels of
// the bitmap shown. The view keeps its own surface, a 24-bit bitmap of the client size
// that holds exactly what the screen shows: painting composes into it, the exclusive-or
// overlays (rubber band, frame, tool outline) draw on it through Canvas(), and the
// viewport only copies it to the screen. Drawing the same exclusive-or figure twice thus
// restores the surface, and only damaged rectangles are ever composed again: scrolling
// moves the surface and paints the uncovered strips only.
#pragma once

#include <QAbstractScrollArea>
#include <QCursor>
#include <QRegion>
#include <QString>
#include <QTimer>
#include <functional>
#include <memory>

#include "document/MetadataTags.h"
#include "document/ShapeManager.h"
#include "pixel/ImgZoom.h"
#include "document/view/ReducedCopy.h"
#include "platform/Graphics.h"
#include "platform/Types.h"

class QMenu;
class TLayerItem;
class TMyImageLayered;
class TSelectionControl;

enum TOptimizeMode { omNone, omReduction, omAllways };
enum TDrawStage { dsStart, dsEnd };
enum TImageScrollStage { isStart, isEnd };
enum TSelOption { soStart, soChanging, soEnd, soChanged, soNoValid };
enum class TSelMode { smNone, smShape, smLine, smMoveLayer };

// Width in image pixels of an ssLineWidth line drawn with the rubber band; the tool
// palette writes it. 1 at start.
extern int SelLineWidth;
// True when Caps Lock is on: arrow-key steps become larger. The desktop offers no
// portable query, so the main window installs one (nullptr: never on).
bool CapsLockOn();
void SetCapsLockSource(std::function<bool()> Source);
// Back to the start values (tests).
void ResetMyGraphicGlobals();

// A 2N x 2N white checkerboard tile whose squares (0, 0, N, N) and (N, N, 2N, 2N) are
// 0xC3C3C3.
std::unique_ptr<TBitmap> CreateTransparentBrush(int N);

// ---------------------------------------------------------------------------

class TMyCustomImage : public QAbstractScrollArea {
  Q_OBJECT
 public:
  explicit TMyCustomImage(QWidget* Parent = nullptr);
  ~TMyCustomImage() override;

  // The surface canvas, in client coordinates. Its clip is reset after every drawing
  // operation of the view.
  TCanvas* Canvas() const { return FScreen->Canvas(); }
  // The surface itself (what the screen shows).
  const TBitmap* Screen() const { return FScreen.get(); }
  // The bitmap shown; its owners change its content and repaint.
  TBitmap* Bitmap() const { return FBitmap; }
  // Shows a copy of Source (nullptr empties the view).
  void SetBitmap(const TBitmap* Source);
  // The zoom object that places the bitmap (read-only use).
  const TImageZoom& ImageZoom() const { return FImgZ; }

  double Zoom() const { return FImgZ.Zoom(); }
  void SetZoom(double Value);
  int Marge() const { return FMarge; }
  void SetMarge(int Value);
  TOptimizeMode OptimizeMode() const { return FOptimizeMode; }
  void SetOptimizeMode(TOptimizeMode Value);
  // clNone: no border line.
  TColor BorderColor() const { return FBorderColor; }
  void SetBorderColor(TColor Value);
  // 0..12; other values become 0.
  int ShadowSize() const { return FShadowSize; }
  void SetShadowSize(int Value);
  // Background of the view around the image.
  TColor Color() const { return FColor; }
  void SetColor(TColor Value);
  const QCursor& DefaultCursor() const { return FDefaultCursor; }
  void SetDefaultCursor(const QCursor& Value);
  const QCursor& ImgCursor() const { return FImgCursor; }
  void SetImgCursor(const QCursor& Value);
  bool DoubleBuffer = false;
  bool Centered() const { return FCentered; }
  void SetCentered(bool Value);
  int TransparentBrushSize() const { return FTransparentBrushSize; }

  // Grid: a cell of GridWidth image pixels (GridUnit 0), a centimetre (1) or an inch.
  int GridWidth = 16;
  bool GridAlign = false;
  TColor GridColor = 0xC0C0C0;
  int GridUnit = 0;
  TPenStyle GridStyle = psSolid;
  bool ShowGrid() const { return FShowGrid; }
  void SetShowGrid(bool Value);
  double ResolutionX = 96.0;
  double ResolutionY = 96.0;
  // Stored for the owners.
  int ColorCount = 0;
  // The image's metadata tags, kept with the view.
  TMetadata Metadata;
  // With UseMetaComment the comment is the comment tag of Metadata, else a plain text.
  bool UseMetaComment = false;
  QString Comment() const;
  void SetComment(const QString& Value);
  bool KeyScroll = true;
  // Clip rectangle of the last image drawing.
  TRect LastPaintedRect() const { return FLastPaintedRect; }

  void AutoZoom(int MaxWidth, int MaxHeight);
  void AutoZoom();
  TRect ClientRect() const;
  TRect ImgRect();
  TRect ImgVisibleRect();
  TRect ClientToBmp(TRect R);
  TRect BmpToClient(TRect R);
  TPoint ClientToBmp(const TPoint& P);
  TPoint BmpToClient(const TPoint& P);
  bool PtInImage(const TPoint& P);
  void ScrollBy(int DX, int DY);
  void LockPaint(bool Lock);
  bool PaintLocked() const { return FLockCount > 0; }
  void CenterRect(const TRect& R);
  void RepaintBmpRect(TRect R);
  void RefreshCursor();
  void CheckErrorConversion(TRect& R);
  double CalcGridWidth() const;
  void SnapClientRectToGrid(TRect& R);
  // Scroll positions.
  int HorzPosition() const;
  int VertPosition() const;
  // The mouse handlers, exactly as if the event had reached the view (the editing
  // overlays forward their input through these).
  void MouseMove2(Qt::KeyboardModifiers Shift, int X, int Y);
  void MouseDown2(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y);
  void MouseUp2(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y);
  void DblClick2(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y);

  // Marks the whole client area (or R) for painting at the next paint cycle. Invalidate
  // also drops the reduced copies: the picture may have changed.
  void Invalidate();
  // Marks the whole client area for painting from the same picture (zoom, scroll, frame,
  // grid or overlay changed): the reduced copy of a smoothed zoom below 1 stays.
  void RepaintView();
  // The reduced copy of the picture at the current zoom is ready and frames draw from it.
  bool ReducedCopyReady();
  // Builds the waiting reduced copy at once and waits for it (for programs that need it
  // now rather than after the picture's moment of calm).
  void FinishReducedCopy();
  void InvalidateRect(const TRect& R);
  // Completes pending painting at once.
  void UpdateNow();
  // The surface rectangle R changed: the screen copies it at the next paint cycle.
  void FlushRect(const TRect& R);

  // The mouse's client position from the system.
  TPoint CursorClientPos() const;

  // The popup menu shown on a context-menu request (not owned; may be nullptr).
  void SetPopupMenu(QMenu* Menu) { FPopupMenu = Menu; }

  // Draws the frame, border, shadow and background around the image (also for the
  // layered painting).
  void DrawFrame(TCanvas* Canvas);
  void DrawGrid(TCanvas* Canvas, int OffsetX, int OffsetY);
  void DrawTransparencyBackground(TCanvas* Canvas);

 signals:
  // After each paint, with the surface canvas clipped to the last painted rectangle.
  void OnPaint(TCanvas* ACanvas);
  void OnDraw(TDrawStage Stage);
  void OnScroll(TImageScrollStage Stage);
  // Mouse and keys, in client coordinates with the image pixel under the point (which
  // may lie outside the image).
  void ImageMouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, TPoint Client, TPoint Image);
  void ImageMouseMove(Qt::KeyboardModifiers Shift, TPoint Client, TPoint Image);
  void ImageMouseUp(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, TPoint Client, TPoint Image);
  void ImageDblClick(TPoint Client, TPoint Image);
  void ImageKeyDown(int Key, Qt::KeyboardModifiers Shift);
  void ImageKeyUp(int Key, Qt::KeyboardModifiers Shift);
  void ContextPopup(QPoint Client);

 protected:
  // The seven replaceable steps of painting.
  virtual void PaintToDC(const TRect& Clip);
  virtual void PrepareBuffer() {}
  virtual void PaintImage();
  virtual void DrawImage(bool Frame);
  // Draws the image from the reduced copy when it is ready (true); else asks for it.
  bool DrawReducedCopy(TCanvas* Target);
  virtual void DoPaint(bool Frame);
 public:
  virtual void RepaintClientRect(TRect R);
 protected:
  virtual void ImageScrolled(int DX, int DY) {}
  virtual void UpdateCursor(int X, int Y);

  // The handlers of the input events; the base raises the signals.
  virtual void DoMouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y, bool Double);
  virtual void DoMouseMove(Qt::KeyboardModifiers Shift, int X, int Y);
  virtual void DoMouseUp(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y);
  virtual void DoDblClick(int X, int Y);
  virtual void DoKeyDown(int& Key, Qt::KeyboardModifiers Shift);
  virtual void DoKeyUp(int& Key, Qt::KeyboardModifiers Shift);
  virtual bool DoContextPopup(const QPoint& Client);

  void LayoutImage();
  void UpdateScrollRange();
  void SyncScrollPos(bool Notify);
  void BitmapChanged();
  // The reduced copies of the picture (smoothed zoom below 1).
  TReducedCopy& ReducedCopy() { return *FReduced; }
  // The smoothed reduction is on: the zoom object smooths and the zoom is below 1.
  bool SmoothReduction() const;
  // The view's bitmap is a composite that the view itself rebuilds while painting: its
  // changes are not changes of the picture.
  bool FBitmapIsComposite = false;
  // Points the view at a bitmap it does not own (the layered view's composite).
  void UseBitmap(TBitmap* Bitmap);
  void SetTransparentBrushSize(int Value);
  TBitmap* TransparentBrush();
  void DoPaintEvent();
  // Modifiers and mouse position of the last input event.
  Qt::KeyboardModifiers LastModifiers() const { return FLastModifiers; }
  TPoint LastMousePos() const { return FLastMouse; }
  void SetLastModifiers(Qt::KeyboardModifiers Shift);
  TSelectionControl* FSel = nullptr;

  void paintEvent(QPaintEvent* Event) override;
  void resizeEvent(QResizeEvent* Event) override;
  void scrollContentsBy(int DX, int DY) override;
  void mousePressEvent(QMouseEvent* Event) override;
  void mouseDoubleClickEvent(QMouseEvent* Event) override;
  void mouseMoveEvent(QMouseEvent* Event) override;
  void mouseReleaseEvent(QMouseEvent* Event) override;
  void keyPressEvent(QKeyEvent* Event) override;
  void keyReleaseEvent(QKeyEvent* Event) override;
  void contextMenuEvent(QContextMenuEvent* Event) override;

 private:
  friend class TSelectionControl;
  std::unique_ptr<TBitmap> FScreen;
  std::unique_ptr<TBitmap> FOwnBitmap;
  TBitmap* FBitmap = nullptr;
  TImageZoom FImgZ;
  TReducedCopy* FReduced = nullptr;  // a child object
  int FMarge = 8;
  std::unique_ptr<TBitmap> FTransparentBrush;
  int FTransparentBrushSize = 4;
  QCursor FDefaultCursor;
  QCursor FImgCursor;
  bool FResetSize = false;
  TOptimizeMode FOptimizeMode = omNone;
  TColor FBorderColor = clNone;
  int FShadowSize = 0;
  TColor FColor = clBtnFace;
  bool FShowGrid = false;
  int FLockCount = 0;
  int FOldW = 0, FOldH = 0;
  int FOldPosH = 0, FOldPosV = 0;
  int FHRange = 0, FVRange = 0;
  QString FComment;
  bool FCentered = false;
  TRect FLastPaintedRect;
  QRegion FInvalid;
  int FScrollGuard = 0;
  QMenu* FPopupMenu = nullptr;
  Qt::KeyboardModifiers FLastModifiers;
  TPoint FLastMouse{-1, -1};

  void ApplyScrollBars();
  // Paints the invalidated part of the surface; the rectangle painted.
  TRect PaintPending();
  void ScrollSurface(int DX, int DY);
  void SetPositions(int H, int V);
};

// ---------------------------------------------------------------------------
// The rubber band.

class TMyImage : public TMyCustomImage {
  Q_OBJECT
 public:
  explicit TMyImage(QWidget* Parent = nullptr);
  ~TMyImage() override;

  TSelMode SelectionMode() const { return FSelMode; }
  void SetSelectionMode(TSelMode Value) { FSelMode = Value; }
  TMyShape SelShape() const { return FSelShape; }
  void SetSelShape(TMyShape Value);
  TMyShape LineShape() const { return FLineShape; }
  void SetLineShape(TMyShape Value);
  bool MultiLine = false;
  bool OriginCenter = false;
  bool Paused() const { return FSelecting == 3 || FSelecting == 4; }
  void SetPaused(bool Value);
  bool Selecting() const { return FSelecting >= 2; }
  // 0 idle, 1 armed, 2 drawing, 3 paused with the button up, 4 frozen.
  int SelectingState() const { return FSelecting; }
  TShapeManager* ShapeManager() const { return FShapeManager.get(); }
  // The selection frame on this view (set by the frame itself), or nullptr.
  TSelectionControl* Selection() const { return FSel; }
  int MinSel() const { return FMinSel; }

  // The key handling of the view: keys reach it while it has the focus, or through these
  // calls from a window that handles the keys itself (not both).
  void KeyDown(int& Key, Qt::KeyboardModifiers Shift) {
    SetLastModifiers(Shift);
    DoKeyDown(Key, Shift);
  }
  void KeyUp(int& Key, Qt::KeyboardModifiers Shift) {
    SetLastModifiers(Shift);
    DoKeyUp(Key, Shift);
  }

  void RepaintClientRect(TRect R) override;

 signals:
  // Client rectangles of every start, change, end and cancellation of a rubber band.
  void OnSelection(TRect R, TSelOption Option);

 protected:
  void PaintToDC(const TRect& Clip) override;
  void DoPaint(bool Frame) override;
  void ImageScrolled(int DX, int DY) override;
  void DoMouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y, bool Double) override;
  void DoMouseMove(Qt::KeyboardModifiers Shift, int X, int Y) override;
  void DoMouseUp(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y) override;
  void DoKeyDown(int& Key, Qt::KeyboardModifiers Shift) override;
  void DoKeyUp(int& Key, Qt::KeyboardModifiers Shift) override;
  bool DoContextPopup(const QPoint& Client) override;

 private:
  int FMinSel = 8;
  TPoint FPtOrigin;
  int FSelecting = 0;
  TSelMode FSelMode = TSelMode::smNone;
  bool FShiftDown = false;
  TRect FLastRect;
  TPoint FPtLastLine;
  std::unique_ptr<TShapeManager> FShapeManager;
  TMyShape FSelShape = ssRect;
  TMyShape FLineShape = ssLineWidth;
  bool FIgnorePopup = false;
  bool FLeftDown = false;
  bool FAnimationLocked = false;

  TMyShape CurrentShape() const { return FSelMode == TSelMode::smShape ? FSelShape : FLineShape; }
  bool IsMultiLine() const { return MultiLine && CurrentShape() == ssPolygon; }
  bool ShowsOriginCross() const;
  void ClipCanvasToImage();
  void SnapPointToImage(TPoint& P);
  void StartSelection(int X, int Y);
  void DrawRubberBand(int X, int Y);
  void LineToPixelCentres(TRect& R);
  void DrawOriginCross();
  void ToggleRubberBand();
  int AddPolygonPoint(TPoint P, bool Snap);
  bool ClosesPolygon(int X, int Y);
  void TrackPolygonSegment(int X, int Y);
  void ToggleLastSegment();
  void DrawSegment(const TPoint& A, const TPoint& B);
  void DeleteLastPolygonPoint();
  bool IsSelectionValid();
  void FinishSelection(bool AddLast);
  void CancelSelection();
  void EndBand(const TRect& R);
  void RedrawRubberBandAtCursor(bool AddPoint);
  void LockFrameAnimation(bool Lock);
  bool ShiftHeld() const { return LastModifiers() & Qt::ShiftModifier; }
};

// ---------------------------------------------------------------------------
// The view of a layered document: the layers are composed, at the zoom, into a paint
// buffer of the visible image part, only inside the rectangle being painted.

class TMyImageLayeredView : public TMyImage {
  Q_OBJECT
 public:
  explicit TMyImageLayeredView(QWidget* Parent = nullptr);
  ~TMyImageLayeredView() override;

  // Shows the document (not owned; nullptr shows nothing). The view shows the
  // document's composite bitmap and repaints when the document asks for it; it installs
  // itself in the document's repaint and layer-index hooks, so a document that goes
  // before its view is detached first (SetImage(nullptr)).
  void SetImage(TMyImageLayered* Image);
  TMyImageLayered* Image() const { return FImage; }
  const TBitmap* PaintBuffer() const { return FPaintBuffer.get(); }
  // Origin of the paint buffer in client coordinates.
  TPoint BufferOrigin();
  TRect ClientToBuffer(TRect R);
  TRect BufferToClient(TRect R);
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

 private:
  TMyImageLayered* FImage = nullptr;
  std::unique_ptr<TBitmap> FPaintBuffer;
  std::function<void()> FOldRepaint;
  std::function<void()> FOldLayerIndexChanged;
  TPoint FLayerPtOrigin;
  TPoint FLayerOrigin;
  int FMoveState = 0;
  bool FMoveShiftDown = false;

  void MoveLayerTo(int X, int Y, bool Notify);
  void DragLayer();
  void FireMoveStage(TSelOption Stage);
  void RepaintImageRectWithShadow(TRect R, const TLayerItem* L);

  bool HasLayers() const;
  void ComposeToBuffer(TRect R);
  void CopyBufferToScreen(TRect R);
  void DrawZoomed(const TBitmap* Composite, const TRect& B);
  TRect BmpToBuffer(const TRect& R);
};

// ---------------------------------------------------------------------------
// The selection frame.

class TSelectionControl : public QWidget {
  Q_OBJECT
 public:
  explicit TSelectionControl(TMyImage* Image);
  ~TSelectionControl() override;

  TMyImage* View() const { return FImage; }
  bool CanResizeSel = true;
  bool CanMoveSel = true;
  bool Invert() const { return FInvert; }
  void SetInvert(bool Value);
  bool CheckBounds = false;
  bool ShowBounds() const { return FShowBounds; }
  void SetShowBounds(bool Value);
  bool ShowBorder() const { return FShowBorder; }
  void SetShowBorder(bool Value);
  bool Transparent() const { return FTransparent; }
  void SetTransparent(bool Value);
  bool Animated() const { return FAnimated; }
  void SetAnimated(bool Value);
  TColor BorderColor1 = clWhite;
  TColor BorderColor2 = clBlack;
  QCursor MoveCursor{Qt::SizeAllCursor};
  TMyShape Shape() const { return FShape; }
  void SetShape(TMyShape Value);
  TShapeManager* ShapeManager() const { return FShapeManager.get(); }
  bool ImageMouseMove = false;
  bool AspectRatio = false;
  // Always False here: the frame draws on the view's surface, which already is a buffer.
  bool UseImageBuffer() const { return false; }
  // The frame is shown (independently of whether the window itself is on screen).
  bool Visible() const { return FVisible; }
  void setVisible(bool Visible) override;

  TRect BmpSelRect() const { return FBmpRect; }
  void SetBmpSelRect(TRect R);
  // 0 idle, 1 pressed, 2 moving or resizing.
  int UpdatingState() const { return FUpdating; }
  bool UpdatingSel() const { return FUpdating == 2; }
  int PosCode() const { return FPosCode; }
  QTimer* Timer;

  // Frame bounds in the view's client coordinates.
  TRect BoundsRect() const;
  void Paint();
  void RefreshCursor();
  void MoveSel(int DX, int DY);
  void ResizeSel(int DX, int DY);
  void ResetBounds();
  void Transform(int Flag);
  void AssignImageShape();
  void LockAnimation(bool Lock);
  bool PtInShape(const TPoint& P);
  TRect ClientToParent(TRect R) const;
  TRect ParentToClient(TRect R) const;
  void KeyDown(int& Key, Qt::KeyboardModifiers Shift);
  void KeyUp(int& Key, Qt::KeyboardModifiers Shift);
  // One step of the marching ants (the timer's handler).
  void TimerTick();
  // Draw flags: 1 outline, 2 bounding rectangle, 4 inverted-selection border, 8 an
  // animation step, 16 (erase only) show at once.
  void DrawFrame(uint8_t Flags);
  void EraseFrame(uint8_t Flags);
  void FilterDrawFlags(uint8_t& Flags) const;
  // Narrows the frame canvas's clip (view coordinates) for the next drawing.
  void SetFrameClip(const TRect& R) { FFrameClip = R; FHasFrameClip = true; }
  // The ScrollImageBuffer / RefreshImageBuffer calls of a buffered frame: nothing here.
  void ScrollImageBuffer(int, int) {}
  void RefreshImageBuffer(bool) {}

 signals:
  void OnUpdating(TSelOption Option);
  void OnDblClick();

 protected:
  void mousePressEvent(QMouseEvent* Event) override;
  void mouseMoveEvent(QMouseEvent* Event) override;
  void mouseReleaseEvent(QMouseEvent* Event) override;
  void mouseDoubleClickEvent(QMouseEvent* Event) override;
  void paintEvent(QPaintEvent*) override {}

 private:
  TMyImage* FImage;
  bool FCreated = false;
  bool FVisible = false;
  bool FInvert = false;
  bool FShowBounds = false;
  bool FShowBorder = true;
  bool FTransparent = false;
  bool FShiftDown = false;
  bool FAnimated = true;
  int FPosCode = -1;
  int FMouseBorder = 4;
  int FUpdating = 0;
  QPoint FPtOrigin;
  QPoint FLastScreen;
  TRect FStartBmpRect;
  TRect FBmpRect;
  TMyShape FShape = ssRect;
  std::unique_ptr<TShapeManager> FShapeManager;
  bool FTimerProcessing = false;
  int FLockAnimation = 0;
  TRect FFrameClip;
  bool FHasFrameClip = false;
  // A press outside the shape went to the view: the moves and the release follow it.
  bool FForwarding = false;
  Qt::KeyboardModifiers FMods;

  TRect ClipRectInImage();
  void SetBoundsAndNotify(const TRect& R);
  void PlaceOn(const TRect& R);
  void UpdateAnimation();
  void UpdateHitCode(int X, int Y);
  void BeginUpdatingSel();
  void EndUpdatingSel();
  void CancelUpdatingSel();
  void TrackMouse(const QPoint& P);
  void ShiftChanged(Qt::KeyboardModifiers Shift);
  TCanvas* ViewCanvas() const { return FImage->Canvas(); }
};
