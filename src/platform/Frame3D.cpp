/*
 * Draws a bevel by shrinking the caller's Rect one pixel per ring; the second polyline fills the
 * top-right corner the first leaves out.
 */
#include "platform/Frame3D.h"

void Frame3D(TCanvas* Canvas, TRect& Rect, TColor TopColor, TColor BottomColor, int Width) {
  if (!Canvas) return;
  Canvas->Pen.Width = 1;
  Canvas->Pen.Style = TPenStyle::psSolid;
  Canvas->Pen.Mode = TPenMode::pmCopy;
  // Right and Bottom are exclusive, so both step back onto the last pixel.
  --Rect.Bottom;
  --Rect.Right;
  for (; Width > 0; --Width) {
    // Each polyline leaves out its last point.
    Canvas->Pen.Color = TopColor;
    const TPoint Top[3] = {{Rect.Left, Rect.Bottom}, {Rect.Left, Rect.Top}, {Rect.Right, Rect.Top}};
    Canvas->Polyline(Top, 3);
    Canvas->Pen.Color = BottomColor;
    const TPoint Bottom[3] = {{Rect.Right, Rect.Top}, {Rect.Right, Rect.Bottom}, {Rect.Left - 1, Rect.Bottom}};
    Canvas->Polyline(Bottom, 3);
    InflateRect(Rect, -1, -1);
  }
  ++Rect.Bottom;
  ++Rect.Right;
}
