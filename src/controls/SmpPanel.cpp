#include "controls/SmpPanel.h"

#include <QMouseEvent>
#include <QPainter>

#include "controls/CanvasUtils.h"
#include "controls/MyBevel.h"
#include "platform/Frame3D.h"

void PaintSimplePanel(TCanvas* Canvas, int Width, int Height, TColor Color, int BevelWidth, TColor BevelColor,
                      TBevelEdges BevelEdges) {
  const TRect R = Rect(0, 0, Width, Height);
  if (!Canvas || R.IsEmpty()) return;
  FillRectColor(Canvas, Color, R);
  if (BevelColor == clNone || BevelWidth <= 0 || !Any(BevelEdges)) return;
  if (BevelEdges == AllBevelEdges) {
    if (BevelWidth == 1) {
      Canvas->Brush.Color = BevelColor;
      Canvas->Brush.Style = TBrushStyle::bsSolid;
      Canvas->FrameRect(R);
    } else {
      TRect F = R;
      Frame3D(Canvas, F, BevelColor, BevelColor, BevelWidth);
    }
    return;
  }
  // Bands: the sides at full height, top and bottom between them.
  int Left = 0, Right = Width;
  if (HasFlag(BevelEdges, TBevelEdge::beLeft)) {
    FillRectColor(Canvas, BevelColor, Rect(0, 0, BevelWidth, Height));
    Left = BevelWidth;
  }
  if (HasFlag(BevelEdges, TBevelEdge::beRight)) {
    FillRectColor(Canvas, BevelColor, Rect(Width - BevelWidth, 0, Width, Height));
    Right = Width - BevelWidth;
  }
  if (HasFlag(BevelEdges, TBevelEdge::beTop)) FillRectColor(Canvas, BevelColor, Rect(Left, 0, Right, BevelWidth));
  if (HasFlag(BevelEdges, TBevelEdge::beBottom)) FillRectColor(Canvas, BevelColor, Rect(Left, Height - BevelWidth, Right, Height));
}

TSimplePanel::TSimplePanel(QWidget* Parent) : QWidget(Parent) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  setFocusPolicy(Qt::NoFocus);
  resize(70, 70);
  AdjustClientRect();
}

void TSimplePanel::SetBevelWidth(int Value) {
  if (Value < 0) Value = 0;
  if (Value == FBevelWidth) return;
  FBevelWidth = Value;
  AdjustClientRect();
  update();
}

void TSimplePanel::SetBevelColor(TColor Value) {
  if (Value == FBevelColor) return;
  FBevelColor = Value;
  update();
}

void TSimplePanel::SetBevelEdges(TBevelEdges Value) {
  Value &= AllBevelEdges;
  if (Value == FBevelEdges) return;
  FBevelEdges = Value;
  AdjustClientRect();
  update();
}

TColor TSimplePanel::Color() const { return FParentColor ? ParentBackgroundColor(this) : FColor; }

void TSimplePanel::SetColor(TColor Value) {
  if (Value == FColor && !FParentColor) return;
  FColor = Value;
  FParentColor = false;
  update();
}

void TSimplePanel::SetParentColor(bool Value) {
  if (Value == FParentColor) return;
  FParentColor = Value;
  update();
}

void TSimplePanel::AdjustClientRect() {
  const int W = FBevelWidth;
  setContentsMargins(HasFlag(FBevelEdges, TBevelEdge::beLeft) ? W : 0, HasFlag(FBevelEdges, TBevelEdge::beTop) ? W : 0, HasFlag(FBevelEdges, TBevelEdge::beRight) ? W : 0,
                     HasFlag(FBevelEdges, TBevelEdge::beBottom) ? W : 0);
}

void TSimplePanel::paintEvent(QPaintEvent*) {
  if (width() <= 0 || height() <= 0) return;
  if (FBuffer.Width() != width() || FBuffer.Height() != height()) FBuffer.SetSize(width(), height());
  PaintSimplePanel(FBuffer.Canvas(), width(), height(), Color(), FBevelWidth, FBevelColor, FBevelEdges);
  QPainter Painter(this);
  Painter.drawImage(0, 0, FBuffer.View());
  if (FCaption.isEmpty()) return;
  Painter.setFont(font());
  Painter.setPen(palette().color(QPalette::Active, QPalette::WindowText));
  Painter.drawText(contentsRect(), Qt::AlignCenter | Qt::TextSingleLine, FCaption);
}

void TSimplePanel::mouseReleaseEvent(QMouseEvent* Event) {
  QWidget::mouseReleaseEvent(Event);
  if (Event->button() == Qt::LeftButton && rect().contains(Event->position().toPoint())) emit OnClick();
}
