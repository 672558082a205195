/*
 * Lays a selection frame over an image view as a child widget of its viewport, and lets the mouse
 * and the keyboard move, resize and transform it. FBmpRect, in picture pixels, is the master
 * rectangle; the widget's geometry is derived from it, and Mirror copies the state to an attached
 * document selection. FUpdating steers the mouse: 0 idle, 1 pressed, 2 dragging. Outside a drag,
 * frames are erased by composing the picture again; during one they are drawn in exclusive-or, so
 * DrawFrame calls must come in pairs. Events that miss the shape go on to the view.
 */
#include "view/SelectionControl.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QScrollBar>
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "document/LayerPaint.h"
#include "document/MyGraphic.h"
#include "files/FreeMetadata.h"
#include "pixel/RectUtils.h"
#include "pixel/Shadow.h"
#include "platform/Arith.h"
#include "view/CnvUtils.h"
#include "view/ViewHelpers.h"

using namespace ViewDetail;

// ---------------------------------------------------------------------------
// TSelectionControl

TSelectionControl::TSelectionControl(TMyImage* Image)
    : QWidget(Image->viewport()), FImage(Image), FShapeManager(std::make_unique<TShapeManager>()),
      FShapes(FShapeManager.get()) {
  setMouseTracking(true);
  setAttribute(Qt::WA_NoSystemBackground);
  hide();
  FImage->FSel = this;
  Timer = new QTimer(this);
  connect(Timer, &QTimer::timeout, this, &TSelectionControl::TimerTick);
  // Until this is set, setVisible leaves the selection state alone, so the hide() above cannot
  // reach the timer before it exists.
  FCreated = true;
}

TSelectionControl::~TSelectionControl() {
  if (FImage->FSel == this) FImage->FSel = nullptr;
}

// Without Shapes the control falls back on its own manager. A manager passed in is kept as a plain
// pointer, so it must live as long as it is attached.
void TSelectionControl::AttachDocumentSelection(TDocumentSelection* Selection, TShapeManager* Shapes) {
  FMirror = Selection;
  FShapes = Shapes ? Shapes : FShapeManager.get();
  Mirror();
}

void TSelectionControl::Mirror() const {
  if (!FMirror) return;
  FMirror->Visible = FVisible;
  FMirror->Inverted = FInvert;
  FMirror->Shape = FShape;
  FMirror->Rect = FBmpRect;
}

TRect TSelectionControl::BoundsRect() const { return {x(), y(), x() + width(), y() + height()}; }

TRect TSelectionControl::ClientToParent(TRect R) const {
  OffsetRect(R, x(), y());
  return R;
}

TRect TSelectionControl::ParentToClient(TRect R) const {
  OffsetRect(R, -x(), -y());
  return R;
}

// During a drag neither place is marked for painting, because the drag step itself removes and
// redraws the exclusive-or frame around this call.
void TSelectionControl::PlaceOn(const TRect& R) {
  const TRect Old = BoundsRect();
  if (Old == R) return;
  setGeometry(R.Left, R.Top, std::max(R.Width(), 0), std::max(R.Height(), 0));
  // The outline at the old place goes with a repaint of the view there, and the new
  // place is painted with the outline.
  if (FVisible && FUpdating != 2) {
    FImage->InvalidateRect(Old);
    FImage->InvalidateRect(R);
  }
}

void TSelectionControl::SetBoundsAndNotify(const TRect& R) {
  PlaceOn(R);
  if (FUpdating != 2) RefreshCursor();
  emit OnUpdating(FUpdating == 2 ? TSelOption::soChanging : TSelOption::soChanged);
}

// Derives the widget's place again from the picture rectangle, for instance after a zoom, without
// emitting a signal.
void TSelectionControl::ResetBounds() { PlaceOn(FImage->BmpToClient(FBmpRect)); }

// An empty rectangle is ignored and the selection stays as it was. With CheckBounds the part
// outside the picture is cut off before the rectangle is stored.
void TSelectionControl::SetBmpSelRect(TRect R) {
  if (R.IsEmpty()) return;
  if (CheckBounds) IntersectRect(R, R, {0, 0, FImage->Bitmap()->Width(), FImage->Bitmap()->Height()});
  FBmpRect = R;
  Mirror();
  SetBoundsAndNotify(FImage->BmpToClient(R));
}

// The line shapes are replaced by the rectangle. The old frame must be erased before FShape
// changes, since FilterDrawFlags decides from the current shape what there is to erase.
void TSelectionControl::SetShape(TMyShape Value) {
  if (Value == TMyShape::ssLine || Value == TMyShape::ssLineWidth || Value == TMyShape::ssPolyline) Value = TMyShape::ssRect;
  if (Value == FShape) return;
  if (FVisible) EraseFrame(3);
  FShape = Value;
  Mirror();
  emit OnUpdating(TSelOption::soChanged);
  if (FVisible) DrawFrame(3);
}

void TSelectionControl::SetShowBorder(bool Value) {
  if (Value == FShowBorder) return;
  if (FVisible) EraseFrame(7);
  FShowBorder = Value;
  if (FVisible) DrawFrame(7);
  UpdateAnimation();
}

void TSelectionControl::SetInvert(bool Value) {
  if (Value == FInvert) return;
  // Flag 16 draws nothing and no filter removes it. It keeps the flags non-zero, so that
  // EraseFrame still composes the area again when the other parts are filtered out.
  if (FVisible) EraseFrame(1 + 2 + 4 + 16);
  FInvert = Value;
  Mirror();
  if (FVisible) {
    TDrawScope Scope(FImage);
    if (FInvert) SetCanvasClip(ViewCanvas(), FImage->ImgRect());
    DrawFrame(7);
  }
}

void TSelectionControl::SetShowBounds(bool Value) {
  if (Value == FShowBounds) return;
  if (FVisible) EraseFrame(2);
  FShowBounds = Value;
  // Erasing the bounds composes the picture again over the whole frame and so wipes the outline
  // too; both are therefore drawn again.
  if (FVisible) DrawFrame(3);
  RefreshCursor();
}

void TSelectionControl::SetAnimated(bool Value) {
  if (Value == FAnimated) return;
  FAnimated = Value;
  UpdateAnimation();
}

void TSelectionControl::SetTransparent(bool Value) {
  if (Value == FTransparent) return;
  FTransparent = Value;
  RefreshCursor();
}

void TSelectionControl::AssignImageShape() {
  FShapes->Assign(FImage->ShapeManager());
  SetShape(FImage->SelShape());
}

// Locks are counted, so each lock needs its own unlock; the animation runs only while the count is
// zero or less.
void TSelectionControl::LockAnimation(bool Lock) {
  FLockAnimation += Lock ? 1 : -1;
  UpdateAnimation();
}

void TSelectionControl::UpdateAnimation() {
  const bool Run = FVisible && FAnimated && FShowBorder && FUpdating != 2 && FLockAnimation <= 0;
  if (!Run) {
    Timer->stop();
    return;
  }
  // Shapes with more points animate more slowly but in larger steps. With 1000 points Level is 2,
  // which gives a tick every 224 ms and an increment of 3; with 100 points it is 112 ms and 2.
  const int N = FShapes->PointsCount();
  const int Level = N > 37373 ? 5 : N > 7373 ? 4 : N > 3737 ? 3 : N > 737 ? 2 : 1;
  ShapeSettings.AnimIncrement = Level / 2 + 2;
  // A timer already running at the right interval is left alone, since starting it again would put
  // off its next tick.
  if (Timer->interval() != Level * 112 || !Timer->isActive()) Timer->start(Level * 112);
}

void TSelectionControl::TimerTick() {
  if (FTimerProcessing) return;
  FTimerProcessing = true;
  DrawFrame(1 + 4 + 8);
  FTimerProcessing = false;
}

// FVisible follows the requested state and is mirrored even when nothing changes; the drawing
// below happens only on a real change. Showing also drops any press or drag left over.
void TSelectionControl::setVisible(bool Visible) {
  const bool Was = FVisible;
  QWidget::setVisible(Visible);
  if (!FCreated) return;
  FVisible = Visible;
  Mirror();
  if (Visible == Was) return;
  if (Visible) {
    FUpdating = 0;
    RefreshImageBuffer(false);
    DrawFrame(4);
    RefreshCursor();
    FImage->InvalidateRect(BoundsRect());
  } else {
    EraseFrame(4 + 16);
    FImage->InvalidateRect(BoundsRect());
    FImage->RefreshCursor();
  }
  UpdateAnimation();
}

// Reduces the requested parts to those the current state shows: 1 the outline, 2 the bounding
// rectangle, 4 the picture's edge for an inverted selection. A plain rectangle with its border
// shown turns 7 into 1, because its outline already is the bounding rectangle. With the border
// off, the bounds can appear only during a drag.
void TSelectionControl::FilterDrawFlags(uint8_t& Flags) const {
  const bool Updating = FUpdating == 2;
  if (!FShowBorder) {
    Flags &= ~(1 | 4);
    if (!Updating) Flags &= ~2;
  } else if (!FInvert) {
    Flags &= ~4;
  }
  if (!FShowBounds) Flags &= ~2;
  else if (FShowBorder && (FShape == TMyShape::ssRect || FShape == TMyShape::ssBitmap)) Flags &= ~2;
}

TRect TSelectionControl::ClipRectInImage() {
  TRect C = BoundsRect();
  if (FHasFrameClip) IntersectRect(C, C, FFrameClip);
  TRect I = FImage->ImgRect();
  // An inverted selection also draws a line along the picture's edge; the frame keeps one pixel
  // away from it.
  if (FInvert) InflateRect(I, -1, -1);
  IntersectRect(C, C, I);
  return C;
}

// Draws the parts left after filtering. Flag 8 advances the animation; without it the outline is
// drawn in its present phase. During a drag the outline uses an exclusive-or style, so a second
// identical call removes it. The frame clip serves for one call and is dropped on every way out.
void TSelectionControl::DrawFrame(uint8_t Flags) {
  FilterDrawFlags(Flags);
  if (Flags == 0) {
    FHasFrameClip = false;
    return;
  }
  TShapeStyle Style = TShapeStyle::stAnimateNoSwap;
  if (Flags & 1) {
    FShapes->SetColors(BorderColor1, BorderColor2);
    Style = FUpdating == 2 ? TShapeStyle::stXOrDot : (Flags & 8) ? TShapeStyle::stAnimate : TShapeStyle::stAnimateNoSwap;
  }
  TDrawScope Scope(FImage);
  TCanvas* C = ViewCanvas();
  const TRect Client = BoundsRect();
  {
    TClipSaver Saved(C);
    const TRect Clip = ClipRectInImage();
    if (!Clip.IsEmpty() && (Flags & 3)) {
      C->ResetClip();
      C->SetClipRect(Clip);
      if (Flags & 2) FShapes->Draw(C, Client, TMyShape::ssRect, TShapeStyle::stXOr);
      if (Flags & 1) FShapes->Draw(C, Client, FShape, Style);
    }
  }
  // Drawn after the saved clip is restored, since the clip above is limited to the frame while
  // this line runs around the whole picture.
  if (Flags & 4) {
    const TRect IR = FImage->ImgRect();
    FShapes->Draw(C, IR, TMyShape::ssRect, TShapeStyle::stAnimateNoSwap);
    FImage->FlushRect(IR);
  }
  C->Pen.Mode = TPenMode::pmCopy;
  FImage->FlushRect(Client);
  FHasFrameClip = false;
}

// Removes the frame by composing the picture again over its area, between the same OnDraw stages.
// Callers run it before changing the state or the geometry, as both determine the area.
void TSelectionControl::EraseFrame(uint8_t Flags) {
  FilterDrawFlags(Flags);
  if (Flags == 0) {
    FHasFrameClip = false;
    return;
  }
  const TRect Area = (Flags & 4) ? FImage->ImgRect() : ClipRectInImage();
  FHasFrameClip = false;
  if (Area.IsEmpty() || FImage->PaintLocked()) return;
  TDrawScope Scope(FImage);
  TCanvas* C = ViewCanvas();
  TClipSaver Saved(C);
  IntersectCanvasClip(C, Area);
  emit FImage->OnDraw(TDrawStage::dsStart);
  FImage->DrawImage(false);
  emit FImage->OnDraw(TDrawStage::dsEnd);
  FImage->FlushRect(Area);
}

void TSelectionControl::Paint() {
  // The drag steps draw the exclusive-or frame themselves; one more drawing here would upset their
  // pairs.
  if (FUpdating != 2) DrawFrame(1 + 2);
  FHasFrameClip = false;
}

// P is in the control's coordinates. A transparent control is never hit, so all presses reach the
// view. Where the bounds are shown, the whole rectangle counts as the shape, except for ssBitmap.
bool TSelectionControl::PtInShape(const TPoint& P) {
  if (FTransparent) return false;
  const TPoint Q{P.X + x(), P.Y + y()};
  if (!FImage->PtInImage(Q)) return false;
  const TRect Client{0, 0, width(), height()};
  if (FShape == TMyShape::ssRect || (FShape != TMyShape::ssBitmap && FShowBounds)) return PtInRect(Client, P);
  // The outline is drawn in the view's coordinates: test there too.
  return FShapes->PtInShape(BoundsRect(), Q, FShape);
}

// Codes 0 to 7 run clockwise from the top left corner, 8 moves and -1 does nothing. Corners are
// tested before edges, as a point in a corner lies on two edges. With a border of 3 and a width of
// 100, X from 0 to 3 is left and from 96 to 99 is right.
void TSelectionControl::UpdateHitCode(int X, int Y) {
  const bool CanResize =
      CanResizeSel && ((FShape == TMyShape::ssRect && FShowBorder) || (FShape != TMyShape::ssRect && FShowBounds));
  const int MB = FMouseBorder, W = width(), H = height();
  int Code = -1;
  if (CanResize) {
    const bool Top = Y <= MB, Bottom = Y >= H - MB - 1, Left = X <= MB, Right = X >= W - MB - 1;
    if (Top && Left) Code = 0;
    else if (Top && Right) Code = 2;
    else if (Bottom && Right) Code = 4;
    else if (Bottom && Left) Code = 6;
    else if (Top) Code = 1;
    else if (Right) Code = 3;
    else if (Bottom) Code = 5;
    else if (Left) Code = 7;
  }
  if (Code < 0) Code = CanMoveSel ? 8 : -1;
  FPosCode = Code;
  switch (Code) {
    case 0:
    case 4: setCursor(Qt::SizeFDiagCursor); break;
    case 2:
    case 6: setCursor(Qt::SizeBDiagCursor); break;
    case 1:
    case 5: setCursor(Qt::SizeVerCursor); break;
    case 3:
    case 7: setCursor(Qt::SizeHorCursor); break;
    case 8: setCursor(MoveCursor); break;
    default: setCursor(FImage->DefaultCursor()); break;
  }
}

void TSelectionControl::RefreshCursor() {
  if (!FVisible) return;
  const QPoint M = mapFromGlobal(QCursor::pos());
  if (PtInShape({M.x(), M.y()})) {
    UpdateHitCode(M.x(), M.y());
  } else {
    FImage->RefreshCursor();
    // The control covers the view here, so it has to show the view's cursor itself.
    setCursor(FImage->viewport()->cursor());
  }
}

void TSelectionControl::mousePressEvent(QMouseEvent* Event) {
  const QPoint P = Event->position().toPoint();
  FMods = Event->modifiers();
  FLastScreen = Event->globalPosition().toPoint();
  if (PtInShape({P.x(), P.y()})) {
    if (FUpdating == 2) EndUpdatingSel();
    UpdateHitCode(P.x(), P.y());
    if (FPosCode < 0 || Event->button() != Qt::LeftButton) {
      FUpdating = 0;
    } else {
      // Only a press so far: the drag begins with the first real movement, so a simple click emits
      // no soStart. The origin is kept in screen coordinates because the control moves under the
      // mouse.
      FUpdating = 1;
      FPtOrigin = FLastScreen;
      FStartBmpRect = FBmpRect;
    }
  } else {
    // From here the view gets the moves and releases as well, even over the shape, until the last
    // button is up.
    FForwarding = true;
    FUpdating = 0;
    FImage->MouseDown2(Event->button(), FMods, P.x() + x(), P.y() + y());
  }
}

void TSelectionControl::mouseDoubleClickEvent(QMouseEvent* Event) {
  const QPoint P = Event->position().toPoint();
  FMods = Event->modifiers();
  if (PtInShape({P.x(), P.y()})) {
    if (FUpdating == 2) EndUpdatingSel();
    FUpdating = 0;
    emit OnDblClick();
  } else {
    FForwarding = true;
    FImage->DblClick2(Event->button(), FMods, P.x() + x(), P.y() + y());
  }
}

void TSelectionControl::mouseMoveEvent(QMouseEvent* Event) {
  const QPoint P = Event->position().toPoint();
  FMods = Event->modifiers();
  FLastScreen = Event->globalPosition().toPoint();
  if (FForwarding || (FUpdating == 0 && !PtInShape({P.x(), P.y()}))) {
    FImage->MouseMove2(FMods, P.x() + x(), P.y() + y());
    if (!FForwarding) RefreshCursor();
    return;
  }
  if (FUpdating == 0) UpdateHitCode(P.x(), P.y());
  if (Event->buttons() & Qt::LeftButton) {
    if (FUpdating == 1 && mapFromGlobal(FPtOrigin) != P) BeginUpdatingSel();
    if (FUpdating == 2) TrackMouse(FLastScreen);
  }
  if (ImageMouseMove) FImage->MouseMove2(FMods, P.x() + x(), P.y() + y());
}

void TSelectionControl::mouseReleaseEvent(QMouseEvent* Event) {
  const QPoint P = Event->position().toPoint();
  FMods = Event->modifiers();
  if (FForwarding || (FUpdating == 0 && !PtInShape({P.x(), P.y()}))) {
    if (Event->buttons() == Qt::NoButton) FForwarding = false;
    FImage->MouseUp2(Event->button(), FMods, P.x() + x(), P.y() + y());
    return;
  }
  if (FUpdating == 2) EndUpdatingSel();
  else FUpdating = 0;
}

void TSelectionControl::BeginUpdatingSel() {
  // The timer stops first, as a tick during the drag would draw the exclusive-or outline once more
  // and remove it.
  Timer->stop();
  EraseFrame(3);
  FUpdating = 2;
  DrawFrame(3);
  emit OnUpdating(TSelOption::soStart);
}

void TSelectionControl::EndUpdatingSel() {
  // Removes the drag frame, which works only while FUpdating is still 2; the second call then
  // draws the normal one.
  DrawFrame(3);
  FUpdating = 0;
  DrawFrame(3);
  RefreshCursor();
  UpdateAnimation();
  if (FBmpRect != FStartBmpRect) emit OnUpdating(TSelOption::soChanged);
  emit OnUpdating(TSelOption::soEnd);
}

void TSelectionControl::CancelUpdatingSel() {
  DrawFrame(3);
  FBmpRect = FStartBmpRect;
  Mirror();
  // Still in drag state, so this emits soChanging; a cancelled drag ends with soEnd and no
  // soChanged.
  SetBoundsAndNotify(FImage->BmpToClient(FBmpRect));
  FUpdating = 0;
  DrawFrame(3);
  UpdateAnimation();
  emit OnUpdating(TSelOption::soEnd);
}

void TSelectionControl::TrackMouse(const QPoint& P) {
  if (FPosCode < 0) return;
  FShiftDown = FMods & Qt::ShiftModifier;
  const int Code = FPosCode;
  int DX = P.x() - FPtOrigin.x(), DY = P.y() - FPtOrigin.y();
  if (Code == 8 && FShiftDown) {
    if (std::abs(DX) > std::abs(DY)) DY = 0;
    else DX = 0;
  }
  // Each step starts from the rectangle at the press and the total mouse distance, so rounding
  // errors do not add up.
  TRect R = FImage->BmpToClient(FStartBmpRect);
  const bool DragTop = Code == 0 || Code == 1 || Code == 2;
  const bool DragBottom = Code == 4 || Code == 5 || Code == 6;
  const bool DragLeft = Code == 0 || Code == 6 || Code == 7;
  const bool DragRight = Code == 2 || Code == 3 || Code == 4;
  if (Code == 8) {
    OffsetRect(R, DX, DY);
  } else {
    if (DragTop) R.Top += DY;
    if (DragBottom) R.Bottom += DY;
    if (DragLeft) R.Left += DX;
    if (DragRight) R.Right += DX;
    const int M = std::max(Ceil(FImage->Zoom()), FImage->MinSel());
    EnsureRectMinSize(R, M, M, DragRight, DragBottom);
  }
  R = FImage->ClientToBmp(R);
  // Converting to view pixels and back can change a size by rounding; dimensions that this drag
  // must not alter are restored from the current rectangle.
  const int W = FBmpRect.Width(), H = FBmpRect.Height();
  if (Code == 8) {
    R.Right = R.Left + W;
    R.Bottom = R.Top + H;
  } else if (Code == 1 || Code == 5) {
    R.Right = R.Left + W;
  } else if (Code == 3 || Code == 7) {
    R.Bottom = R.Top + H;
  }
  if (FImage->GridAlign) {
    const double G = FImage->CalcGridWidth();
    // Rounds down to a grid line, then to a whole pixel: with G = 2.5, 9 gives 3 cells, 7.5, and
    // so 7.
    auto Snap = [G](int V) { return Trunc(Trunc(V / G) * G); };
    if (Code == 8) {
      R.Left = Snap(R.Left);
      R.Top = Snap(R.Top);
      R.Right = R.Left + W;
      R.Bottom = R.Top + H;
    } else {
      if (DragTop) R.Top = Snap(R.Top);
      if (DragBottom) R.Bottom = Snap(R.Bottom);
      if (DragLeft) R.Left = Snap(R.Left);
      if (DragRight) R.Right = Snap(R.Right);
    }
  }
  // Shift reverses the AspectRatio setting while resizing. The ratio comes from the rectangle at
  // the press, 2.0 for 200 x 100, and both sides must be positive.
  if (AspectRatio != FShiftDown && Code >= 0 && Code <= 7 && FStartBmpRect.Height() > 0 && FStartBmpRect.Width() > 0) {
    const double Ratio = static_cast<double>(FStartBmpRect.Width()) / FStartBmpRect.Height();
    if (Code == 1 || Code == 5) R = ApplyRectRatio(R, Ratio, true);
    else if (Code == 3 || Code == 7) R = ApplyRectRatio(R, Ratio, false);
    else R = FitRectToRatio(R, Ratio, Code == 2 || Code == 4, Code == 4 || Code == 6);
  }
  // Runs last, so the picture's limits win over the grid and the ratio.
  if (CheckBounds) {
    const TRect BR{0, 0, FImage->Bitmap()->Width(), FImage->Bitmap()->Height()};
    if (Code == 8) MoveRectInside(R, BR, false);
    else IntersectRect(R, R, BR);
  }
  if (R == FBmpRect) return;
  // Removes the frame at the old place; this must precede the change of FBmpRect and geometry, and
  // the call at the end draws it at the new one.
  DrawFrame(3);
  FBmpRect = R;
  Mirror();
  SetBoundsAndNotify(FImage->BmpToClient(R));
  DrawFrame(3);
}

void TSelectionControl::ShiftChanged(Qt::KeyboardModifiers Shift) {
  FMods = Shift;
  const bool S = Shift & Qt::ShiftModifier;
  if (S == FShiftDown) return;
  FShiftDown = S;
  // Shift changes the result of a drag, so the step is computed again at the last mouse position
  // without waiting for a move.
  if (FUpdating == 2) TrackMouse(FLastScreen);
}

void TSelectionControl::KeyDown(int& Key, Qt::KeyboardModifiers Shift) {
  ShiftChanged(Shift);
  if (Key == Qt::Key_Escape && FUpdating == 2) {
    CancelUpdatingSel();
    return;
  }
  int DX = 0, DY = 0;
  if (!ArrowKeyDirection(Key, DX, DY)) return;
  if ((Shift & Qt::ShiftModifier) || CapsLockOn()) {
    DX *= 8;
    DY *= 8;
  }
  // Alt with an arrow resizes; where resizing is not allowed it moves the selection instead.
  if (CanResizeSel && (Shift & Qt::AltModifier)) ResizeSel(DX, DY);
  else MoveSel(DX, DY);
}

void TSelectionControl::KeyUp(int&, Qt::KeyboardModifiers Shift) { ShiftChanged(Shift); }

void TSelectionControl::MoveSel(int DX, int DY) {
  // Refused during a drag, because FStartBmpRect, used here as working space, holds the drag's
  // starting point.
  if (FUpdating == 2 || !CanMoveSel || (DX == 0 && DY == 0)) return;
  FStartBmpRect = FBmpRect;
  OffsetRect(FStartBmpRect, DX, DY);
  if (CheckBounds) MoveRectInside(FStartBmpRect, {0, 0, FImage->Bitmap()->Width(), FImage->Bitmap()->Height()}, false);
  SetBmpSelRect(FStartBmpRect);
}

void TSelectionControl::ResizeSel(int DX, int DY) {
  if (FUpdating == 2 || !CanResizeSel) return;
  FStartBmpRect = FBmpRect;
  // Only the right and bottom sides move. Shrinking to nothing, such as a width of 5 by 8, has no
  // effect, since SetBmpSelRect ignores an empty rectangle.
  FStartBmpRect.Right += DX;
  FStartBmpRect.Bottom += DY;
  if (CheckBounds)
    IntersectRect(FStartBmpRect, FStartBmpRect, {0, 0, FImage->Bitmap()->Width(), FImage->Bitmap()->Height()});
  SetBmpSelRect(FStartBmpRect);
}

void TSelectionControl::Transform(int Flag) {
  if (FVisible) EraseFrame(3);
  if (FShape >= TMyShape::ssTriangle1 && FShape <= TMyShape::ssTriangle4) {
    // Relies on the four triangle values being consecutive. Flag 0 swaps T 0 and 2, flag 1 swaps 1
    // and 3, and the others step round the cycle: flag 3 takes 0 to 3, that is ssTriangle1 to
    // ssTriangle4.
    int T = static_cast<int>(FShape) - static_cast<int>(TMyShape::ssTriangle1);
    switch (Flag) {
      case 0: if (T == 0 || T == 2) T = 2 - T; break;
      case 1: if (T == 1 || T == 3) T = 4 - T; break;
      case 2: T = (T + 1) % 4; break;
      case 3: T = (T + 3) % 4; break;
      case 4: T = (T + 2) % 4; break;
      default: break;
    }
    FShape = static_cast<TMyShape>(static_cast<int>(TMyShape::ssTriangle1) + T);
    Mirror();
  }
  if (FShape == TMyShape::ssPolygon || FShape == TMyShape::ssBitmap) FShapes->Transform(Flag);
  if (Flag == 2 || Flag == 3) {
    const TRect R = FBmpRect;
    // Width and height change places about the fixed top left corner: 30 x 10 becomes 10 x 30.
    // This call emits soChanged itself, hence the separate signal in the other branch.
    SetBmpSelRect(Bounds(R.Left, R.Top, R.Height(), R.Width()));
  } else {
    emit OnUpdating(TSelOption::soChanged);
  }
  if (FVisible) DrawFrame(3);
}

void TSelectionControl::contextMenuEvent(QContextMenuEvent* Event) {
  if (!PopupMenu || FTransparent) {
    // An ignored event is passed on by Qt to the parent widget, so the view can answer it.
    Event->ignore();
    return;
  }
  PopupMenu->popup(Event->globalPos());
  Event->accept();
}
