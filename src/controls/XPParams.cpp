/*
 * Sets the system version flags from one fixed version, keeps the switch for a custom visual
 * style, and draws the edit frame of themed controls. Mouse and enabled changes end in
 * InvalidateFrame, and the paint that follows asks FrameElement which look applies, so the frame
 * is worked out afresh from the widget's state at each paint.
 */
#include "controls/XPParams.h"

#include <QEnterEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>

namespace {

// The newest system version the program knows of.
constexpr int kNewestMajor = 10;
constexpr int kNewestMinor = 0;

bool gSystemStyle = true;

}  // namespace

// Version 5.0 sets Win2000OrLater alone; 6.1 adds WinXPOrLater and WinVistaOrLater, and
// Win8OrLater starts at 6.2.
TOSVersionFlags OSVersionFlags(int Major, int Minor) {
  TOSVersionFlags F;
  F.Win2000OrLater = Major > 4;
  F.WinXPOrLater = (Major == 5 && Minor >= 1) || Major >= 6;
  F.WinVistaOrLater = Major > 5;
  F.Win8OrLater = (Major == 6 && Minor >= 2) || Major >= 7;
  F.Win10OrLater = Major > 9;
  return F;
}

bool Win2000OrLater = OSVersionFlags(kNewestMajor, kNewestMinor).Win2000OrLater;
bool WinXPOrLater = OSVersionFlags(kNewestMajor, kNewestMinor).WinXPOrLater;
bool WinVistaOrLater = OSVersionFlags(kNewestMajor, kNewestMinor).WinVistaOrLater;
bool Win8OrLater = OSVersionFlags(kNewestMajor, kNewestMinor).Win8OrLater;
bool Win10OrLater = OSVersionFlags(kNewestMajor, kNewestMinor).Win10OrLater;

bool ThemesEnabled() { return true; }
bool IsSystemStyle() { return gSystemStyle; }
void SetSystemStyleActive(bool SystemStyle) { gSystemStyle = SystemStyle; }

TThemedCustomControl::TThemedCustomControl(QWidget* Parent) : QWidget(Parent) {
  setAttribute(Qt::WA_Hover);
}

void TThemedCustomControl::SetBorderStyle(TBorderStyle Value) {
  if (Value == FBorderStyle) return;
  FBorderStyle = Value;
  // The margin keeps content off the frame, so it must stay equal to the two-pixel band that
  // PaintFrame clips to.
  const int M = Value == TBorderStyle::bsSingle ? 2 : 0;
  setContentsMargins(M, M, M, M);
  InvalidateFrame();
}

TThemedFrame TThemedCustomControl::FrameElement() const {
  if (FBorderStyle != TBorderStyle::bsSingle) return TThemedFrame::tfNone;
  if (!isEnabled()) return TThemedFrame::tfEditBorderNoScrollDisabled;
  return FMouseInControl ? TThemedFrame::tfEditBorderNoScrollHot : TThemedFrame::tfEditBorderNoScrollNormal;
}

// Queues a repaint of the whole widget; Qt merges several calls made before the next paint event.
void TThemedCustomControl::InvalidateFrame() { update(); }

void TThemedCustomControl::SetMouseInControl(bool Value) {
  if (Value == FMouseInControl) return;
  FMouseInControl = Value;
  InvalidateFrame();
}

void TThemedCustomControl::PaintFrame(QPainter& Painter) {
  const TThemedFrame Element = FrameElement();
  if (Element == TThemedFrame::tfNone) return;
  QStyleOptionFrame Option;
  Option.initFrom(this);
  Option.rect = rect();
  Option.lineWidth = 2;
  // initFrom took both states from the widget; they are cleared and set again from Element, so
  // that the drawing follows FrameElement alone.
  Option.state &= ~(QStyle::State_MouseOver | QStyle::State_Enabled);
  if (Element != TThemedFrame::tfEditBorderNoScrollDisabled) Option.state |= QStyle::State_Enabled;
  if (Element == TThemedFrame::tfEditBorderNoScrollHot) Option.state |= QStyle::State_MouseOver;
  Painter.save();
  // Only the two-pixel band is the frame's.
  QRegion Band(rect());
  // For a 100 x 40 widget this cuts out the inner 96 x 36, so the style cannot paint over the
  // content.
  Band -= QRegion(rect().adjusted(2, 2, -2, -2));
  Painter.setClipRegion(Band);
  style()->drawPrimitive(QStyle::PE_FrameLineEdit, &Option, &Painter, this);
  Painter.restore();
}

void TThemedCustomControl::paintEvent(QPaintEvent*) {
  QPainter Painter(this);
  PaintFrame(Painter);
}

void TThemedCustomControl::enterEvent(QEnterEvent* Event) {
  QWidget::enterEvent(Event);
  SetMouseInControl(true);
}

void TThemedCustomControl::leaveEvent(QEvent* Event) {
  QWidget::leaveEvent(Event);
  SetMouseInControl(false);
}

void TThemedCustomControl::changeEvent(QEvent* Event) {
  QWidget::changeEvent(Event);
  if (Event->type() == QEvent::EnabledChange) InvalidateFrame();
}
