#include "controls/CompUtils.h"

#include <QFontMetrics>
#include <QVariant>
#include <QWidget>

namespace {

// Height of a one-pixel window border on the screen.
constexpr int BorderHeight = 1;

}  // namespace

int FontEditHeight(const QFont& Font, bool Ctl3D) {
  const QFontMetrics Metrics(Font);
  return Metrics.height() + (Ctl3D ? 8 : 6) * BorderHeight;
}

int ControlEditHeight(const QWidget* Control) {
  if (!Control) return 0;
  const QVariant Ctl3D = Control->property("Ctl3D");
  return FontEditHeight(Control->font(), !Ctl3D.isValid() || Ctl3D.toBool());
}
