// The selection frame: the animated frame that lies over the view once a selection
// exists.
#pragma once

#include <QCursor>
#include <QTimer>
#include <QWidget>
#include <memory>

#include "document/Document.h"
#include "document/ShapeManager.h"
#include "view/MyImage.h"

class QMenu;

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
  TShapeManager* ShapeManager() const { return FShapes; }
  // The frame keeps Selection (a document's) equal to what it shows and draws the
  // outline Shapes holds; nullptr, nullptr: its own outline, no record.
  void AttachDocumentSelection(TDocumentSelection* Selection, TShapeManager* Shapes);
  bool ImageMouseMove = false;
  bool AspectRatio = false;
  // The menu a right click on the frame opens (not owned; nullptr: none).
  QMenu* PopupMenu = nullptr;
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
  void contextMenuEvent(QContextMenuEvent* Event) override;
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
  TMyShape FShape = TMyShape::ssRect;
  std::unique_ptr<TShapeManager> FShapeManager;
  TShapeManager* FShapes;
  TDocumentSelection* FMirror = nullptr;
  bool FTimerProcessing = false;
  int FLockAnimation = 0;
  TRect FFrameClip;
  bool FHasFrameClip = false;
  // A press outside the shape went to the view: the moves and the release follow it.
  bool FForwarding = false;
  Qt::KeyboardModifiers FMods;

  TRect ClipRectInImage();
  void Mirror() const;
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
