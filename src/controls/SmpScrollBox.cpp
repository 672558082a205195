#include "controls/SmpScrollBox.h"

#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>

#include "controls/MyBevel.h"

TSimpleScrollBox::TSimpleScrollBox(QWidget* Parent) : QAbstractScrollArea(Parent) {
  setFrameShape(QFrame::NoFrame);
  viewport()->setAutoFillBackground(false);
  viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
  horizontalScrollBar()->setTracking(true);
  verticalScrollBar()->setTracking(true);
}

TColor TSimpleScrollBox::Color() const { return FParentColor ? ParentBackgroundColor(this) : FColor; }

void TSimpleScrollBox::SetColor(TColor Value) {
  if (Value == FColor && !FParentColor) return;
  FColor = Value;
  FParentColor = false;
  viewport()->update();
}

void TSimpleScrollBox::SetParentColor(bool Value) {
  if (Value == FParentColor) return;
  FParentColor = Value;
  viewport()->update();
}

void TSimpleScrollBox::Paint() { emit OnPaint(this); }

void TSimpleScrollBox::paintEvent(QPaintEvent* Event) {
  QPainter Painter(viewport());
  // The background is erased in the box's colour; the content is the owner's.
  const TColor C = ColorToRGB(Color());
  Painter.fillRect(Event->rect(), QColor(GetRValue(C), GetGValue(C), GetBValue(C)));
  FCanvas = &Painter;
  try {
    Paint();
  } catch (...) {
    // A failing paint handler must not take the event loop down; the canvas goes back
    // to the box all the same.
  }
  FCanvas = nullptr;
}

void TSimpleScrollBox::scrollContentsBy(int DX, int DY) {
  // A tracking scroll bar repaints at once so that the content follows the thumb.
  const bool Tracks = (DX != 0 && horizontalScrollBar()->hasTracking()) ||
                      (DY != 0 && verticalScrollBar()->hasTracking());
  if (Tracks)
    viewport()->repaint();
  else
    viewport()->update();
}
