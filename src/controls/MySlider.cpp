/*
 * Draws a slider with several cursors and moves them by mouse, keyboard or program. Each of these
 * input paths sets FCurrentMode and then calls SetCursorPos, which bounds the value, stores it,
 * asks for a repaint and emits Change with that mode. ValueToPoint and PointToValue convert
 * between values and pixels, so painting, hit testing and dragging share one scale. That scale
 * relies on the minimum staying below the maximum, which SetMin and SetMax enforce.
 */
#include "controls/MySlider.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

#include "controls/CanvasUtils.h"
#include "platform/Arith.h"
#include "platform/Frame3D.h"

bool SliderHitToggle = false;

namespace {

TColor FromQColor(const QColor& C) { return RGB(C.red(), C.green(), C.blue()); }

}  // namespace

TMySlider::TMySlider(QWidget* Parent) : QWidget(Parent) {
  // PaintTo covers the whole area, so Qt need not erase the background first.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setFocusPolicy(Qt::StrongFocus);
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  resize(FDesignSize);
  // Taken once: a later palette change alters Color() but not this bar colour.
  FBarColors.Color2 = Color();
}

TColor TMySlider::Color() const { return FromQColor(palette().color(backgroundRole())); }

// Collision checks compare neighbours by index, so cursors are expected to be added in ascending
// order of position.
int TMySlider::AddCursor(int Pos, TColor Pen, TColor Brush) {
  FCursors.push_back({Pos, Pos, Pen, Brush});
  FCurrentCursor = CursorsCount() - 1;
  return FCurrentCursor;
}

int TMySlider::GetPosition(int Index) const {
  if (Index < 0 || Index >= CursorsCount()) return 0;
  return FCursors[Index].Position;
}

void TMySlider::SetPosProperty(int Index, int Value) {
  FCurrentMode = TSliderChangeMode::cmProperty;
  SetCursorPos(Index, Value);
}

// Index outside the cursors is ignored. BeforeChange goes out even if the bounded value turns out
// equal to the old position; Change does not.
void TMySlider::SetCursorPos(int Index, int Value) {
  if (Index < 0 || Index >= CursorsCount()) return;
  emit BeforeChange(Index, Value);
  if (FCheckCollision) {
    // With cursors at 20, 50 and 80, moving the middle one to 95 stops it at 80. Equal positions
    // are allowed.
    if (Index > 0) Value = std::max(Value, FCursors[Index - 1].Position);
    if (Index < CursorsCount() - 1) Value = std::min(Value, FCursors[Index + 1].Position);
  }
  // Comes last so that the range wins over the neighbours: beside a lower neighbour added at 120,
  // a value still ends at a maximum of 100.
  Value = std::clamp(Value, FMinValue, FMaxValue);
  if (Value == FCursors[Index].Position) return;
  // Stored before the signal, so a receiver of Change already reads the new position.
  FCursors[Index].Position = Value;
  FCurrentCursor = Index;
  update();
  emit Change(Index, FCurrentMode);
}

int TMySlider::Length() const { return FOrientation == TSliderOrientation::soHorizontal ? width() : height(); }

// The bar is inset by the cursor size at both ends, leaving room for half a cursor there. At the
// default 150 by 12 with cursor size 8 it is (8, 0, 142, 3), or (8, 9, 142, 12) when it lies
// below.
TRect TMySlider::GetBarRect() const {
  const int CS = FCursorSize;
  const int Shift = FBarPosition == TSliderBarPosition::bpBottomRight ? CS + 1 : 0;
  if (FOrientation == TSliderOrientation::soHorizontal) return Rect(CS, Shift, width() - CS, FBarHeight + Shift);
  return Rect(Shift, CS, FBarHeight + Shift, height() - CS);
}

TPoint TMySlider::ValueToPoint(int Value) const {
  const int CS = FCursorSize;
  // The minus 1 puts the maximum on the bar's last pixel: width 150 gives a span of 133, and value
  // 100 of 0..100 lands at 8 + 133 = 141.
  const int Span = Length() - 2 * CS - 1;
  // A control too small to hold the scale puts every value at its start.
  const int Along = Span > 0 ? CS + Round(Span / (double(FMaxValue) - FMinValue) * (double(Value) - FMinValue)) : CS;
  // Cursors start right after a bar drawn above or left of them, otherwise at 0. For a bar below
  // or right, this is the line of their base, not of their tip.
  const int Across = FDrawBar && FBarPosition == TSliderBarPosition::bpTopLeft ? FBarHeight : 0;
  return FOrientation == TSliderOrientation::soHorizontal ? Point(Along, Across) : Point(Across, Along);
}

// The inverse of ValueToPoint. A point beyond the ends gives a value outside the range, such as -6
// for X = 0 at the default size, and SetCursorPos then bounds it.
int TMySlider::PointToValue(int X, int Y) const {
  const int CS = FCursorSize;
  const int Span = Length() - 2 * CS - 1;
  if (Span <= 0) return FMinValue;
  const int C = FOrientation == TSliderOrientation::soHorizontal ? X : Y;
  return FMinValue + Round(double(C - CS) / Span * (double(FMaxValue) - FMinValue));
}

int TMySlider::CursorAt(int X, int Y) {
  SliderHitToggle = !SliderHitToggle;
  const int CS = FCursorSize;
  // Tests the box around the triangle, not its outline. PtInRect leaves out the right and bottom
  // edges.
  auto Hit = [&](int I) {
    const TPoint P = ValueToPoint(FCursors[I].Position);
    const TRect Box = FOrientation == TSliderOrientation::soHorizontal ? Rect(P.X - CS, P.Y, P.X + CS, P.Y + CS)
                                                   : Rect(P.X, P.Y - CS, P.X + CS, P.Y + CS);
    return PtInRect(Box, Point(X, Y));
  };
  if (SliderHitToggle) {
    for (int I = 0; I < CursorsCount(); ++I)
      if (Hit(I)) return I;
  } else {
    for (int I = CursorsCount() - 1; I >= 0; --I)
      if (Hit(I)) return I;
  }
  return -1;
}

void TMySlider::RepaintBar() { update(); }

void TMySlider::SetBarColors(TColor Color1, TColor Color2) {
  if (Color1 == FBarColors.Color1 && Color2 == FBarColors.Color2) return;
  FBarColors = {Color1, Color2};
  update();
}

// Changes only the drawing and the scale; the control keeps its size.
void TMySlider::SetCursorSize(int Value) {
  Value = std::clamp(Value, 4, 20);
  if (Value == FCursorSize) return;
  FCursorSize = Value;
  update();
}

// Refuses a minimum at or above the maximum, so the order of calls matters: to go from 0..100 to
// 200..300, set the maximum first. Cursors keep their positions, even outside the new range, until
// they are next moved.
void TMySlider::SetMin(int Value) {
  if (Value == FMinValue || Value >= FMaxValue) return;
  FMinValue = Value;
  update();
}

// The mirror case: to move the range down below the old minimum, call SetMin first.
void TMySlider::SetMax(int Value) {
  if (Value == FMaxValue || Value <= FMinValue) return;
  FMaxValue = Value;
  update();
}

void TMySlider::SetDrawBar(bool Value) {
  if (Value == FDrawBar) return;
  FDrawBar = Value;
  update();
}

void TMySlider::SetBarHeight(int Value) {
  if (Value <= 0) Value = 1;
  if (Value == FBarHeight) return;
  FBarHeight = Value;
  update();
}

void TMySlider::SetBarStyle(TSliderBarStyle Value) {
  if (Value == FBarStyle) return;
  FBarStyle = Value;
  update();
}

void TMySlider::SetBarFrameStyle(TSliderBarFrame Value) {
  if (Value == FBarFrameStyle) return;
  FBarFrameStyle = Value;
  update();
}

void TMySlider::SetBarPosition(TSliderBarPosition Value) {
  if (Value == FBarPosition) return;
  FBarPosition = Value;
  update();
}

void TMySlider::SetOrientation(TSliderOrientation Value) {
  if (Value == FOrientation) return;
  FOrientation = Value;
  // Room for cursor, bar and one pixel between them: 8 + 3 + 1 = 12 by default. It is worked out
  // only here, so later changes of cursor size or bar height do not alter the size hint.
  const int Thickness = FCursorSize + FBarHeight + 1;
  if (Value == TSliderOrientation::soVertical) {
    FDesignSize = QSize(Thickness, 150);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
  } else {
    FDesignSize = QSize(150, Thickness);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  }
  resize(FDesignSize);
  // Tells a surrounding layout that the size hint has changed.
  updateGeometry();
  update();
}

void TMySlider::SetCurrentCursor(int Value) {
  if (Value >= 0 && Value < CursorsCount()) FCurrentCursor = Value;
}

void TMySlider::PaintCursor(TCanvas* Canvas, int Index, bool Erase) {
  const int CS = FCursorSize;
  const TPoint P = ValueToPoint(FCursors[Index].Position);
  if (Erase) {
    Canvas->Pen.Color = Color();
    Canvas->Brush.Color = Color();
  } else if (isEnabled()) {
    Canvas->Pen.Color = FCursors[Index].PenColor;
    Canvas->Brush.Color = FCursors[Index].BrushColor;
  } else {
    Canvas->Pen.Color = clBtnShadow;
    Canvas->Brush.Color = clBtnFace;
  }
  Canvas->Pen.Style = psSolid;
  Canvas->Brush.Style = bsSolid;
  const int X = P.X, Y = P.Y;
  std::vector<TPoint> T;
  // The tip points at the bar: up or left for bpTopLeft, down or right for bpBottomRight.
  if (FOrientation == TSliderOrientation::soHorizontal) {
    if (FBarPosition == TSliderBarPosition::bpTopLeft) T = {{X, Y}, {X - CS, Y + CS}, {X + CS, Y + CS}};
    else T = {{X - CS, Y}, {X, Y + CS}, {X + CS, Y}};
  } else {
    if (FBarPosition == TSliderBarPosition::bpTopLeft) T = {{X, Y}, {X + CS, Y - CS}, {X + CS, Y + CS}};
    else T = {{X, Y - CS}, {X + CS, Y}, {X, Y + CS}};
  }
  Canvas->Polygon(T);
}

// Draws the frame first, then the inside by style. The cursors come after it in PaintTo and so lie
// on top.
void TMySlider::PaintBar(TCanvas* Canvas, bool Erase) {
  if (!FDrawBar) return;
  TRect R = GetBarRect();
  if (Erase) {
    FillRectColor(Canvas, Color(), R);
    return;
  }
  if (FBarFrameStyle != TSliderBarFrame::bfNone) {
    // A raised inner edge is light above and left, a sunken outer edge dark there.
    const bool Raised = FBarFrameStyle == TSliderBarFrame::bfRaised;
    Frame3D(Canvas, R, Raised ? clBtnHighlight : clBtnShadow, Raised ? clBtnShadow : clBtnHighlight, 1);
  }
  const TColor C1 = FBarColors.Color1, C2 = FBarColors.Color2;
  const bool Horizontal = FOrientation == TSliderOrientation::soHorizontal;
  switch (FBarStyle) {
    case TSliderBarStyle::bsBox:
      if (C1 != clNone) {
        Canvas->Brush.Style = bsSolid;
        Canvas->Brush.Color = C1;
        Canvas->FrameRect(R);
        // The fill must stay inside the frame just drawn; without a frame colour it takes the
        // whole rectangle.
        InflateRect(R, -1, -1);
      }
      if (C2 != clNone) FillRectColor(Canvas, C2, R);
      break;
    case TSliderBarStyle::bsGradient: GradientFillRect(Canvas, R, C1, C2, Horizontal); break;
    case TSliderBarStyle::bsProgress: {
      const int First = CursorsCount() > 0 ? FCursors[0].Position : FMinValue;
      // Both ends of the range are handled apart, so the bar is then one colour throughout, with
      // no stray pixel of the other.
      if (CursorsCount() == 0 || First <= FMinValue) {
        FillRectColor(Canvas, C1, R);
      } else if (First >= FMaxValue) {
        FillRectColor(Canvas, C2, R);
      } else {
        // The part up to the first cursor shows Color2, the rest Color1; a vertical bar
        // is split the same way from the top.
        const TPoint P = ValueToPoint(First);
        const int Lo = Horizontal ? R.Left : R.Top;
        const int Hi = Horizontal ? R.Right : R.Bottom;
        const int C = Horizontal ? P.X : P.Y;
        auto Part = [&](int A, int B) { return Horizontal ? Rect(A, R.Top, B, R.Bottom) : Rect(R.Left, A, R.Right, B); };
        // The cursor's own pixel belongs to Color2. On a bar from 8 to 142 with the cursor at 74,
        // Color2 covers 8 up to 75 and Color1 the rest; right edges are exclusive.
        if (C >= Lo) {
          TRect Done;
          if (IntersectRect(Done, Part(Lo, C + 1), R)) FillRectColor(Canvas, C2, Done);
        }
        if (C <= Hi - 2) FillRectColor(Canvas, C1, Part(C + 1, Hi));
      }
      break;
    }
    case TSliderBarStyle::bsCustom: emit CustomDrawBar(Canvas, R); break;
  }
}

void TMySlider::PaintTo(TCanvas* Canvas) {
  FillRectColor(Canvas, Color(), Rect(0, 0, width(), height()));
  Canvas->Brush.Style = bsSolid;
  PaintBar(Canvas, false);
  for (int I = 0; I < CursorsCount(); ++I) PaintCursor(Canvas, I, false);
}

void TMySlider::paintEvent(QPaintEvent*) {
  if (width() <= 0 || height() <= 0) return;
  // The buffer is kept between paints and resized only when the control's size has changed.
  if (FBuffer.Width() != width() || FBuffer.Height() != height()) FBuffer.SetSize(width(), height());
  PaintTo(FBuffer.Canvas());
  QPainter Painter(this);
  Painter.drawImage(0, 0, FBuffer.View());
}

void TMySlider::MouseDown(QMouseEvent* Event, bool Double) {
  if (!hasFocus()) setFocus(Qt::MouseFocusReason);
  const QPoint P = Event->position().toPoint();
  // Pressing another button ends a drag in progress.
  if (Event->button() != Qt::LeftButton) {
    FDraggedCursor = -1;
    return;
  }
  FDraggedCursor = CursorAt(P.x(), P.y());
  if (Double) {
    if (FCanReset && FDraggedCursor >= 0) {
      FCurrentMode = TSliderChangeMode::cmMouse;
      // The default passes through the same bounds as any move, so a neighbour can stop the cursor
      // short of it.
      SetCursorPos(FDraggedCursor, FCursors[FDraggedCursor].Default);
      // Ends the drag, or moving the mouse before the release would pull the cursor off its
      // default again.
      FDraggedCursor = -1;
    }
  } else if (FDraggedCursor < 0 && FClickMove) {
    // The press also starts a drag of the current cursor, so it follows the mouse until release.
    // The index is -1 while no cursor has been added.
    FDraggedCursor = FCurrentCursor;
    if (FDraggedCursor >= 0) {
      FCurrentMode = TSliderChangeMode::cmMouse;
      SetCursorPos(FDraggedCursor, PointToValue(P.x(), P.y()));
    }
  }
}

void TMySlider::mousePressEvent(QMouseEvent* Event) { MouseDown(Event, false); }

void TMySlider::mouseDoubleClickEvent(QMouseEvent* Event) { MouseDown(Event, true); }

void TMySlider::mouseMoveEvent(QMouseEvent* Event) {
  if (FDraggedCursor >= 0) {
    const QPoint P = Event->position().toPoint();
    FCurrentMode = TSliderChangeMode::cmMouse;
    // No grab offset is kept: the cursor centres on the pointer with the first move.
    SetCursorPos(FDraggedCursor, PointToValue(P.x(), P.y()));
  }
}

void TMySlider::mouseReleaseEvent(QMouseEvent*) { FDraggedCursor = -1; }

void TMySlider::keyPressEvent(QKeyEvent* Event) {
  if (FCurrentCursor < 0) {
    QWidget::keyPressEvent(Event);
    return;
  }
  // FCurrentCursor is a valid index here, as cursors are only ever appended and SetCurrentCursor
  // rejects others.
  const int V = FCursors[FCurrentCursor].Position;
  int NewValue;
  switch (Event->key()) {
    case Qt::Key_Left:
    // Up lowers the value and Down raises it, while Page Up and Page Down work the other way
    // round.
    case Qt::Key_Up: NewValue = V - 1; break;
    case Qt::Key_Right:
    case Qt::Key_Down: NewValue = V + 1; break;
    // Home and End only ask for the ends of the range; with collision checks on, the cursor stops
    // at its neighbour.
    case Qt::Key_Home: NewValue = FMinValue; break;
    case Qt::Key_End: NewValue = FMaxValue; break;
    case Qt::Key_PageUp: NewValue = V + FPageSize; break;
    case Qt::Key_PageDown: NewValue = V - FPageSize; break;
    // Other keys go to QWidget, which lets the parent have them.
    default: QWidget::keyPressEvent(Event); return;
  }
  FCurrentMode = TSliderChangeMode::cmKey;
  SetCursorPos(FCurrentCursor, NewValue);
}
