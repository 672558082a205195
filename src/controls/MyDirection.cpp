/*
 * Lets the user pick one of FItemCount directions by mouse or keyboard and draws them as discs.
 * Clicks, arrow keys and stored values all go through SetDirection(), which alone checks the
 * range, repaints and emits Change. ItemRect() is the single source of the geometry, used for
 * drawing as well as for hit testing, so the two stay in step.
 */
#include "controls/MyDirection.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QSignalBlocker>
#include <algorithm>
#include <cmath>
#include <numbers>

#include "controls/CanvasUtils.h"
#include "controls/DlgColors.h"
#include "pixel/BmpData24.h"
#include "pixel/Polygon24.h"
#include "platform/Arith.h"

TDirectionEdit::TDirectionEdit(QWidget* Parent) : QWidget(Parent) {
  // PaintTo() fills the whole area first, so Qt need not clear it before painting.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setFocusPolicy(Qt::StrongFocus);
  resize(54, 54);
}

TColor TDirectionEdit::Color() const {
  const QColor C = palette().color(backgroundRole());
  return RGB(C.red(), C.green(), C.blue());
}

void TDirectionEdit::SetDirection(int Value) {
  // Callers rely on this silent refusal: mousePressEvent() passes on the -1 it gets for a click
  // beside the discs.
  if (Value < 0 || Value > FItemCount - 1 || Value == FDirection) return;
  FDirection = Value;
  update();
  emit Change();
}

void TDirectionEdit::SetItemCount(int Value) {
  if (Value < 3 || Value > 33 || Value == FItemCount) return;
  FItemCount = Value;
  // Emits Change only if the direction was not already 0.
  SetDirection(0);
  FSymmetry = false;
  update();
}

void TDirectionEdit::SetItemRadius(int Value) {
  if (Value < 3 || Value > 20 || Value == FItemRadius) return;
  FItemRadius = Value;
  update();
}

void TDirectionEdit::SetActiveColor(TColor Value) {
  if (Value == FActiveColor) return;
  FActiveColor = Value;
  update();
}

void TDirectionEdit::SetSymmetry(bool Value) {
  // SetItemCount() clears the flag, so a set Symmetry implies a count divisible by 4.
  if (Value == FSymmetry || FItemCount % 4 != 0) return;
  FSymmetry = Value;
  update();
}

double TDirectionEdit::AngleDegree() const { return FDirection * 360.0 / FItemCount; }

double TDirectionEdit::AngleRadian() const { return FDirection * 2 * std::numbers::pi / FItemCount; }

// At 54x54 with radius 6, R is 20 and C is 26. Disc 0 has its centre at (26, 6) and the rectangle
// (20, 0, 33, 13); disc 2 of 8 has its centre at (46, 26). C serves both axes, so in an oblong
// control the circle keeps to the top-left square. The sine is subtracted because Y grows
// downwards.
TRect TDirectionEdit::ItemRect(int Index) const {
  const int IR = FItemRadius;
  const int R = std::min((width() - 1) / 2 - IR, (height() - 1) / 2 - IR);
  const int C = R + IR;
  const double A = std::numbers::pi / 2 - Index * 2 * std::numbers::pi / FItemCount;
  const int X = Round(C + R * std::cos(A));
  const int Y = Round(C - R * std::sin(A));
  return Rect(X - IR, Y - IR, X + IR + 1, Y + IR + 1);
}

int TDirectionEdit::ItemAt(int X, int Y) const {
  // Tests rectangles, not the round shapes; where two overlap, the lower index wins.
  for (int I = 0; I < FItemCount; ++I)
    if (PtInRect(ItemRect(I), Point(X, Y))) return I;
  return -1;
}

bool TDirectionEdit::IsActiveItem(int Index) const {
  // With 8 discs and direction 6 the opposite one is (4 + 6) % 8 = 2.
  const int Mirror = FSymmetry ? (FItemCount / 2 + FDirection) % FItemCount : FDirection;
  return Index == FDirection || Index == Mirror;
}

void TDirectionEdit::PaintTo(TBitmap* Buffer) {
  SetBitmap24(Buffer, width(), height(), clWhite);
  if (Buffer->Empty()) return;
  // The parent's background, so that the control blends with its dialog.
  FillRectColor(Buffer->Canvas(), Color(), Rect(0, 0, width(), height()));
  const TRect Clip = Rect(0, 0, width(), height());
  for (int I = 0; I < FItemCount; ++I) {
    const TRect R = ItemRect(I);
    if (isEnabled()) {
      TPolygon24 Disc;
      Disc.ClipRect = Clip;
      Disc.Ellipse(R);
      Disc.Draw(Buffer, ColorToRGB(UIFontColor), ColorToRGB(IsActiveItem(I) ? FActiveColor : UIWindowColor));
    } else {
      // A disabled control shows plain outlines, without marking the chosen disc.
      DrawEllipseAA(Buffer, R, ColorToRGB(UILineColor), Clip);
    }
  }
}

void TDirectionEdit::paintEvent(QPaintEvent*) {
  PaintTo(&FBuffer);
  if (FBuffer.Empty()) return;
  QPainter Painter(this);
  Painter.drawImage(0, 0, FBuffer.View());
}

void TDirectionEdit::mousePressEvent(QMouseEvent* Event) {
  if (!hasFocus()) setFocus(Qt::MouseFocusReason);
  const QPoint P = Event->position().toPoint();
  SetDirection(ItemAt(P.x(), P.y()));
}

void TDirectionEdit::keyPressEvent(QKeyEvent* Event) {
  switch (Event->key()) {
    case Qt::Key_Left:
    // FItemCount is added so that stepping back from 0 gives 7 of 8 and not a negative remainder.
    case Qt::Key_Up: SetDirection((FDirection - 1 + FItemCount) % FItemCount); break;
    case Qt::Key_Right:
    case Qt::Key_Down: SetDirection((FDirection + 1) % FItemCount); break;
    default: QWidget::keyPressEvent(Event);
  }
}

QString TDirectionEdit::IniValueText() const { return QString::number(FDirection); }

void TDirectionEdit::SetIniValueText(const QString& Text, bool NoEvent) {
  bool Ok = false;
  const int Value = Text.trimmed().toInt(&Ok);
  QSignalBlocker Block(this);
  // Unblocking restores the state found by the blocker, so signals already blocked by a caller
  // stay blocked.
  if (!NoEvent) Block.unblock();
  // A number outside the range is ignored by SetDirection() and leaves the current direction.
  SetDirection(Ok ? Value : 0);
}
