/*
 * Computes rectangle intersections and unions, and resolves system colours to RGB values.
 * ColorToRGB passes the index of a negative colour to the function held in gSystemColorSource,
 * which is DefaultSystemColor until SetSystemColorSource replaces it. That pointer is shared by
 * the whole process and has no lock, so it should not be changed while other threads resolve
 * colours.
 */
#include "platform/Types.h"

#include <QGuiApplication>
#include <QPalette>
#include <algorithm>

bool IntersectRect(TRect& Dest, const TRect& A, const TRect& B) {
  // Built in a local first, so Dest may be the same object as A or B. Rectangles that merely
  // touch, such as columns 0-10 and 10-20, give Left = Right = 10 and count as not overlapping.
  TRect R{std::max(A.Left, B.Left), std::max(A.Top, B.Top), std::min(A.Right, B.Right),
          std::min(A.Bottom, B.Bottom)};
  if (R.IsEmpty()) {
    Dest = TRect{};
    return false;
  }
  Dest = R;
  return true;
}

bool UnionRect(TRect& Dest, const TRect& A, const TRect& B) {
  if (A.IsEmpty()) {
    // An empty rectangle may still have coordinates; they must not stretch the union. Two empty
    // operands give the all-zero rectangle.
    Dest = B.IsEmpty() ? TRect{} : B;
  } else if (B.IsEmpty()) {
    Dest = A;
  } else {
    Dest = {std::min(A.Left, B.Left), std::min(A.Top, B.Top), std::max(A.Right, B.Right),
            std::max(A.Bottom, B.Bottom)};
  }
  return !Dest.IsEmpty();
}

namespace {

TColor FromQColor(const QColor& C) { return RGB(C.red(), C.green(), C.blue()); }

// The classic light theme, used when no application palette exists.
constexpr TColor kClassic[31] = {
    RGB(200, 200, 200), RGB(0, 0, 0),       RGB(153, 180, 209), RGB(191, 205, 219),
    RGB(240, 240, 240), RGB(255, 255, 255), RGB(100, 100, 100), RGB(0, 0, 0),
    RGB(0, 0, 0),       RGB(0, 0, 0),       RGB(180, 180, 180), RGB(244, 247, 252),
    RGB(171, 171, 171), RGB(0, 120, 215),   RGB(255, 255, 255), RGB(240, 240, 240),
    RGB(160, 160, 160), RGB(109, 109, 109), RGB(0, 0, 0),       RGB(0, 0, 0),
    RGB(255, 255, 255), RGB(105, 105, 105), RGB(227, 227, 227), RGB(0, 0, 0),
    RGB(255, 255, 225), RGB(0, 0, 0),       RGB(0, 102, 204),   RGB(185, 209, 234),
    RGB(215, 228, 242), RGB(51, 153, 255),  RGB(240, 240, 240)};

TSystemColorSource gSystemColorSource = &DefaultSystemColor;

}  // namespace

TColor DefaultSystemColor(int Index) {
  if (Index < 0 || Index > 30) return clBlack;
  // The cast also fails for a plain QCoreApplication, which has no palette to ask.
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return kClassic[Index];
  const QPalette P = QGuiApplication::palette();
  switch (Index) {
    case 5: return FromQColor(P.color(QPalette::Base));           // window
    case 8: return FromQColor(P.color(QPalette::Text));           // window text
    case 13: return FromQColor(P.color(QPalette::Highlight));
    case 14: return FromQColor(P.color(QPalette::HighlightedText));
    case 15: return FromQColor(P.color(QPalette::Button));        // button face
    case 16: return FromQColor(P.color(QPalette::Mid));           // button shadow
    case 17: return FromQColor(P.color(QPalette::Disabled, QPalette::Text));
    case 18: return FromQColor(P.color(QPalette::ButtonText));
    case 20: return FromQColor(P.color(QPalette::Light));         // button highlight
    case 21: return FromQColor(P.color(QPalette::Shadow));
    case 22: return FromQColor(P.color(QPalette::Midlight));
    case 23: return FromQColor(P.color(QPalette::ToolTipText));
    case 24: return FromQColor(P.color(QPalette::ToolTipBase));
    case 4: case 30: return FromQColor(P.color(QPalette::Window));  // menu, menu bar
    case 7: return FromQColor(P.color(QPalette::WindowText));       // menu text
    // Indices with no matching palette role keep their classic colour even while an application
    // runs.
    default: return kClassic[Index];
  }
}

void SetSystemColorSource(TSystemColorSource Source) {
  // Null restores the default, so the pointer can be called without a test.
  gSystemColorSource = Source ? Source : &DefaultSystemColor;
}

TColor ColorToRGB(TColor Color) {
  // The low byte is the index: clWindow, 0xFF000005, asks for 5. An installed source can receive
  // up to 255 and must handle indices it does not know.
  if (Color < 0) return gSystemColorSource(Color & 0xFF);
  return Color;
}
