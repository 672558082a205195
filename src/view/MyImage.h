// The rubber band: the view with which the user draws a new selection or line over the
// image (TMyImage).
#pragma once

#include <memory>

#include "document/ShapeManager.h"
#include "view/MyCustomImage.h"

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
  TMyShape FSelShape = TMyShape::ssRect;
  TMyShape FLineShape = TMyShape::ssLineWidth;
  bool FIgnorePopup = false;
  bool FLeftDown = false;
  bool FAnimationLocked = false;

  TMyShape CurrentShape() const { return FSelMode == TSelMode::smShape ? FSelShape : FLineShape; }
  bool IsMultiLine() const { return MultiLine && CurrentShape() == TMyShape::ssPolygon; }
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
