/*
 * Supplies the resolution that sizes are scaled by: a value fixed with SetScreenPixelsPerInch wins
 * over the primary screen's own, and 96 stands in when there is no screen or it reports none.
 */
#include "controls/UtilsDPI.h"

#include <QGuiApplication>
#include <QScreen>
#include <cmath>

#include "platform/Arith.h"

namespace {

int gFixedDpi = 0;

int RealScreenDpi() {
  const QScreen* Screen = QGuiApplication::primaryScreen();
  if (!Screen) return DesignPixelsPerInch;
  const int Dpi = static_cast<int>(std::lround(Screen->logicalDotsPerInchY()));
  return Dpi > 0 ? Dpi : DesignPixelsPerInch;
}

}  // namespace

int GetDeviceDpi() { return gFixedDpi > 0 ? gFixedDpi : RealScreenDpi(); }
int ScreenPixelsPerInch() { return gFixedDpi > 0 ? gFixedDpi : RealScreenDpi(); }
void SetScreenPixelsPerInch(int Dpi) { gFixedDpi = Dpi > 0 ? Dpi : 0; }

int GetDpi(TDpiSource Source) {
  switch (Source) {
    case TDpiSource::dsDesignX:
    case TDpiSource::dsDesignY: return DesignPixelsPerInch;
    case TDpiSource::dsDevice: return GetDeviceDpi();
    default: return ScreenPixelsPerInch();
  }
}

// At 144 dpi a Value of 10 becomes 10 x 144 / 96 = 15.
int ScaleToScreenDpi(int Value) {
  const int Dpi = ScreenPixelsPerInch();
  if (Dpi == DesignPixelsPerInch) return Value;
  return MulDiv(Value, Dpi, DesignPixelsPerInch);
}

// 12 points at 96 dpi give 12 x 96 / 72 = 16 pixels.
int PointsToPixels(int Points, TDpiSource Source) { return MulDiv(Points, GetDpi(Source), 72); }
