/*
 * Draws one status text, with a progress bar beneath it in owner-draw mode, and keeps the panel
 * wide enough for that text. The setters for text, mode and percentage ask for a repaint only on a
 * real change. A new text or base width also goes through FitWidth.
 */
#include "shell/StatusPanel.h"

#include <QPainter>
#include <algorithm>

#include "controls/CanvasUtils.h"
#include "controls/DlgColors.h"
#include "platform/Types.h"

namespace {
QColor ToQColor(TColor C) {
  const TColor R = ColorToRGB(C);
  return QColor(GetRValue(R), GetGValue(R), GetBValue(R));
}
}  // namespace

TStatusPanel::TStatusPanel(Qt::Alignment Alignment, QWidget* Parent) : QFrame(Parent), FAlignment(Alignment) {
  setFrameShape(QFrame::StyledPanel);
  setFrameShadow(QFrame::Sunken);
  setMinimumHeight(fontMetrics().height() + 4);
}

void TStatusPanel::SetText(const QString& Value) {
  if (Value == FText) return;
  FText = Value;
  FitWidth();
  update();
}

void TStatusPanel::SetBaseWidth(int Value) {
  FBaseWidth = std::max(0, Value);
  FitWidth();
}

int TStatusPanel::WidthFor(const QString& Text) const {
  // The text is drawn 2 pixels inside the contents on each side.
  const QMargins M = contentsMargins();
  // The 4 is the 2-pixel inset on both sides: a 50-pixel text with a frame width of 1 and zero
  // margins needs 50 + 4 + 2 = 56.
  return fontMetrics().horizontalAdvance(Text) + 4 + 2 * frameWidth() + M.left() + M.right();
}

void TStatusPanel::FitWidth() {
  if (FBaseWidth <= 0) return;
  // With a base of 80, a text needing 56 gives 80 and one needing 120 gives 120.
  setFixedWidth(std::max(FBaseWidth, WidthFor(FText)));
}

void TStatusPanel::SetOwnerDraw(bool Value) {
  if (Value == FOwnerDraw) return;
  FOwnerDraw = Value;
  update();
}

void TStatusPanel::SetPercent(int Value) {
  // Clamped before the comparison, so 150 on a full bar counts as no change.
  Value = std::clamp(Value, 0, 100);
  if (Value == FPercent) return;
  FPercent = Value;
  update();
}

TColor TStatusPanel::ProgressColor() { return MixColors(ColorToRGB(UIPanelColor), TColor(0x0099FF), 0.5); }

void TStatusPanel::paintEvent(QPaintEvent* Event) {
  QFrame::paintEvent(Event);
  QPainter P(this);
  const QRect R = contentsRect();
  if (FOwnerDraw) {
    // Integer division rounds down: 33 per cent of 50 pixels is 1650 / 100 = 16. The bar is filled
    // first so that the text lands on top of it.
    P.fillRect(QRect(R.left(), R.top(), R.width() * FPercent / 100, R.height()), ToQColor(ProgressColor()));
    P.setPen(ToQColor(UIFontColor));
    P.drawText(R.adjusted(2, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, FText);
  } else {
    P.setPen(palette().color(QPalette::WindowText));
    P.drawText(R.adjusted(2, 0, -2, 0), FAlignment | Qt::AlignVCenter | Qt::TextSingleLine, FText);
  }
}
