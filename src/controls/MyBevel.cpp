/*
 * Draws the bevel styles on a canvas and reports which pixels were drawn, so that the widget can
 * show only those. PaintMyBevel() does the drawing and knows nothing of the widget. TMyBevel holds
 * the settings, lets it paint into a buffer and copies that buffer to the screen, clipped to the
 * returned region. The region must therefore match what each style draws: a pixel left out of it
 * does not appear.
 */
#include "controls/MyBevel.h"

#include <QPainter>
#include <algorithm>

#include "controls/CanvasUtils.h"
#include "pixel/Shadow.h"
#include "platform/Frame3D.h"

namespace {

QRect ToQRect(const TRect& R) { return QRect(R.Left, R.Top, R.Width(), R.Height()); }

// The band of Width pixels inside R.
QRegion FrameBand(const TRect& R, int Width) {
  // When twice Width reaches the height or width of R, the inner rectangle is empty and the band
  // is all of R. A 10x6 area with Width 1 loses its 8x4 middle; with Width 3 nothing is cut out.
  const QRect Outer = ToQRect(R);
  return QRegion(Outer) - QRegion(Outer.adjusted(Width, Width, -Width, -Width));
}

}  // namespace

QRegion PaintMyBevel(TCanvas* Canvas, int Width, int Height, TMyBevelStyle Style, uint32_t BorderWidth,
                     TColor Color, TColor DrawColor) {
  const int W = Width, H = Height;
  const TRect R = Rect(0, 0, W, H);
  if (!Canvas || R.IsEmpty()) return QRegion();
  // Decides the direction for the lines and for two of the gradients; a square counts as vertical.
  const bool Horizontal = H < W;
  // Limited before the cast, since a very large unsigned width would otherwise turn into a
  // negative int.
  const int Border = static_cast<int>(std::min<uint32_t>(BorderWidth, 1u << 20));
  auto Line = [Canvas](TColor C, int X1, int Y1, int X2, int Y2) {
    // The whole pen is set for each line, so nothing left on the canvas by earlier drawing affects
    // it.
    Canvas->Pen.Color = C;
    Canvas->Pen.Width = 1;
    Canvas->Pen.Style = psSolid;
    Canvas->Pen.Mode = pmCopy;
    Canvas->MoveTo(X1, Y1);
    Canvas->LineTo(X2, Y2);
  };
  switch (Style) {
    case TMyBevelStyle::bsFill:
      FillRectColor(Canvas, Color, R);
      return QRegion(ToQRect(R));
    case TMyBevelStyle::bsLine:
      if (Horizontal) {
        Line(DrawColor, 0, 0, W, 0);
        return QRegion(0, 0, W, 1);
      }
      Line(DrawColor, 0, 0, 0, H);
      return QRegion(0, 0, 1, H);
    case TMyBevelStyle::bsSeparator:
      if (Horizontal) {
        // A dark line beside a light one reads as a groove, two pixels thick.
        Line(clBtnShadow, 0, 0, W, 0);
        Line(clBtnHighlight, 0, 1, W, 1);
        return QRegion(0, 0, W, 2);
      }
      Line(clBtnShadow, 0, 0, 0, H);
      Line(clBtnHighlight, 1, 0, 1, H);
      return QRegion(0, 0, 2, H);
    case TMyBevelStyle::bsBox:
      Line(DrawColor, 0, 0, W, 0);
      Line(DrawColor, W - 1, 0, W - 1, H);
      Line(DrawColor, W, H - 1, 0, H - 1);
      Line(DrawColor, 0, H - 1, 0, 0);
      return FrameBand(R, 1);
    case TMyBevelStyle::bsFrame: {
      // The etched edge: a sunken ring outside a raised one.
      TRect F = R;
      Frame3D(Canvas, F, clBtnShadow, clBtnHighlight, 1);
      Frame3D(Canvas, F, clBtnHighlight, clBtnShadow, 1);
      return FrameBand(R, 2);
    }
    case TMyBevelStyle::bsGradient:
      GradientFillRect(Canvas, R, DrawColor, Color, Horizontal);
      return QRegion(ToQRect(R));
    case TMyBevelStyle::bsGradientV:
      GradientFillRect(Canvas, R, DrawColor, Color, false);
      return QRegion(ToQRect(R));
    case TMyBevelStyle::bsGradientH:
      GradientFillRect(Canvas, R, DrawColor, Color, true);
      return QRegion(ToQRect(R));
    case TMyBevelStyle::bsDoubleGradient: {
      const int Long = Horizontal ? W : H;
      // For a length of 100, T is 33: a gradient over 0 to 34, solid colour over 33 to 67, a
      // gradient over 67 to 100. The first gradient runs one pixel into the middle, so the solid
      // part must be filled after it.
      const int T = Long / 3;
      auto Band = [&](int A, int B) { return Horizontal ? Rect(A, 0, B, H) : Rect(0, A, W, B); };
      GradientFillRect(Canvas, Band(0, T + 1), Color, DrawColor, Horizontal);
      FillRectColor(Canvas, DrawColor, Band(T, Long - T));
      GradientFillRect(Canvas, Band(Long - T, Long), DrawColor, Color, Horizontal);
      return QRegion(ToQRect(R));
    }
    case TMyBevelStyle::bsLowered:
    case TMyBevelStyle::bsRaised: {
      // Frame3D works on a copy, so R keeps the full size for the band returned below. A border of
      // 0 gives an empty region.
      TRect F = R;
      if (Style == TMyBevelStyle::bsLowered)
        Frame3D(Canvas, F, clBtnShadow, clBtnHighlight, Border);
      else
        Frame3D(Canvas, F, clBtnHighlight, clBtnShadow, Border);
      return FrameBand(R, Border);
    }
    case TMyBevelStyle::bsShadowBox: {
      // The box gives up Border pixels on the right and below to make room for the shadow. At
      // 50x20 with Border 4 it is 46x16, and the region is the L-shaped strip beside it.
      const TRect Box = Rect(0, 0, W - Border, H - Border);
      if (Box.IsEmpty() || Border < 1) return QRegion();
      DrawShadowOnCanvas(Canvas, Box, Border, 80, Color, false, false);
      // The shadow lies right of and below the box, offset by its width.
      return QRegion(Border, Border, W - Border, H - Border) - QRegion(ToQRect(Box));
    }
  }
  return QRegion();
}

TColor ParentBackgroundColor(const QWidget* Widget) {
  const QWidget* P = Widget ? Widget->parentWidget() : nullptr;
  if (!P) return ColorToRGB(clBtnFace);
  const QColor C = P->palette().color(P->backgroundRole());
  return RGB(C.red(), C.green(), C.blue());
}

TMyBevel::TMyBevel(QWidget* Parent) : QWidget(Parent) { resize(50, 3); }

void TMyBevel::SetStyle(TMyBevelStyle Value) {
  if (Value == FStyle) return;
  FStyle = Value;
  update();
}

void TMyBevel::SetBorderWidth(uint32_t Value) {
  if (Value == FBorderWidth) return;
  FBorderWidth = Value;
  update();
}

void TMyBevel::SetDrawColor(TColor Value) {
  if (Value == FDrawColor) return;
  FDrawColor = Value;
  update();
}

// FColor is kept while the parent's colour is in use and applies again once ParentColor is
// switched off.
TColor TMyBevel::Color() const { return FParentColor ? ParentBackgroundColor(this) : FColor; }

void TMyBevel::SetColor(TColor Value) {
  // An equal value still has to pass while ParentColor is on, because setting a colour also
  // switches that off.
  if (Value == FColor && !FParentColor) return;
  FColor = Value;
  FParentColor = false;
  update();
}

void TMyBevel::SetParentColor(bool Value) {
  if (Value == FParentColor) return;
  FParentColor = Value;
  update();
}

void TMyBevel::paintEvent(QPaintEvent*) {
  if (width() <= 0 || height() <= 0) return;
  // The buffer is reused while the size stays the same, so it can still hold pixels of an earlier
  // style. The clip region below keeps those off the screen.
  if (FBuffer.Width() != width() || FBuffer.Height() != height()) FBuffer.SetSize(width(), height());
  const QRegion Painted =
      PaintMyBevel(FBuffer.Canvas(), width(), height(), FStyle, FBorderWidth, Color(), FDrawColor);
  if (Painted.isEmpty()) return;
  QPainter Painter(this);
  Painter.setClipRegion(Painted);
  Painter.drawImage(0, 0, FBuffer.View());
}
