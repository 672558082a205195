/*
 * Keeps the interface colours as globals that are overwritten together from a single snapshot of
 * the style. UpdateStyleColors asks the installed source, the application palette by default, and
 * derives the darker, lighter and line shades from its answer; the two highlight colours are left
 * alone. ResetStyleColors puts the start values back and is registered with the program's state
 * reset, so a new global here needs its line there too.
 */
#include "controls/DlgColors.h"
#include "platform/ProgramState.h"

#include <QApplication>
#include <QPalette>

#include "controls/CanvasUtils.h"
#include "platform/Arith.h"

TColor UIDarkWindowColor = clAppWorkSpace;
TColor UIWindowColor = clBtnFace;
TColor UIFontColor = clWindowText;
TColor UIPanelColor = clBtnFace;
TColor UIListColor = clWindow;
TColor UILightPanelColor = clBtnFace;
TColor UILineColor = clBtnShadow;
TColor HighlightColor = 0x0099FF;
TColor UIMenuHighlightColor = clMenuHighlight;
int UILightnessLevel = 40;

namespace {

TColor FromQColor(const QColor& C) { return RGB(C.red(), C.green(), C.blue()); }

TStyleColorSource gSource = &PaletteStyleColors;

}  // namespace

TStyleColors PaletteStyleColors() {
  const QPalette P = QApplication::palette();
  return {FromQColor(P.color(QPalette::Window)), FromQColor(P.color(QPalette::WindowText)),
          FromQColor(P.color(QPalette::Window)), FromQColor(P.color(QPalette::Base))};
}

void SetStyleColorSource(TStyleColorSource Source) { gSource = Source ? Source : &PaletteStyleColors; }

void UpdateStyleColors() {
  const TStyleColors Style = gSource();
  UIDarkWindowColor = DarkenColor(Style.Window, 0.12);
  UIWindowColor = Style.Window;
  UIFontColor = Style.WindowText;
  UIPanelColor = Style.Panel;
  UIListColor = Style.ListView;
  // A panel of lightness under 0.5 is lifted by 0.05, a brighter one is taken unchanged.
  // UIPanelColor must be set before this.
  UILightPanelColor = ColorLightness(UIPanelColor, 0) < 0.5 ? LightenColor(UIPanelColor, 0.05) : UIPanelColor;
  UILineColor = MixColors(UIPanelColor, UIFontColor, 0.3);
  // For example, a lightness of 0.8 gives 40, the start value.
  UILightnessLevel = Round(50 * ColorLightness(UILightPanelColor, 0));
}

void ResetStyleColors() {
  UIDarkWindowColor = clAppWorkSpace;
  UIWindowColor = clBtnFace;
  UIFontColor = clWindowText;
  UIPanelColor = clBtnFace;
  UIListColor = clWindow;
  UILightPanelColor = clBtnFace;
  UILineColor = clBtnShadow;
  HighlightColor = 0x0099FF;
  UIMenuHighlightColor = clMenuHighlight;
  UILightnessLevel = 40;
}

// The state of this unit goes back to its start values with the program's.
namespace {
const bool StateResetRegistered = RegisterStateReset(ResetStyleColors);
}  // namespace
