/*
 * Draws complex controls through the base style, then paints a frame over the title bar of
 * minimised MDI children. The frame is left out for Windows-like styles, and its colours are read
 * from the main window's palette at each drawing.
 */
#include "shell/FixStyles.h"

#include <QMdiSubWindow>
#include <QPainter>

#include "controls/CanvasUtils.h"
#include "shell/Main.h"

TFixedFormStyle::TFixedFormStyle(QStyle* Base) : QProxyStyle(Base) {}

void TFixedFormStyle::drawComplexControl(ComplexControl Control, const QStyleOptionComplex* Option,
                                         QPainter* Painter, const QWidget* Widget) const {
  QProxyStyle::drawComplexControl(Control, Option, Painter, Widget);
  if (Control != CC_TitleBar || IsWindowsLikeStyle()) return;
  const auto* Child = qobject_cast<const QMdiSubWindow*>(Widget);
  if (!Child || !Child->isMinimized()) return;
  const QWidget* Main = Child->window();
  const QColor Outer = Main->palette().color(QPalette::Window);
  // TColor keeps red in the lowest byte, so red 0x20, green 0x40, blue 0x60 is packed as 0x604020.
  const TColor Dark = DarkenColor(TColor(Outer.red() | (Outer.green() << 8) | (Outer.blue() << 16)), 0.1);
  const QColor Inner(GetRValue(Dark), GetGValue(Dark), GetBValue(Dark));
  const QRect R = Child->rect();
  Painter->save();
  Painter->setPen(Qt::NoPen);
  // Two pixels along the inside of the window, then one darker pixel inside them.
  Painter->setBrush(Outer);
  Painter->drawRect(R.x(), R.y(), R.width(), 2);
  // QRect::bottom() is the last row inside: with y 0 and height 30 it is 29, so this band covers
  // rows 28 and 29.
  Painter->drawRect(R.x(), R.bottom() - 1, R.width(), 2);
  Painter->drawRect(R.x(), R.y(), 2, R.height());
  Painter->drawRect(R.right() - 1, R.y(), 2, R.height());
  Painter->setBrush(Inner);
  const QRect In = R.adjusted(2, 2, -2, -2);
  Painter->drawRect(In.x(), In.y(), In.width(), 1);
  Painter->drawRect(In.x(), In.bottom(), In.width(), 1);
  Painter->drawRect(In.x(), In.y(), 1, In.height());
  Painter->drawRect(In.right(), In.y(), 1, In.height());
  Painter->restore();
}
