/*
 * Keeps one exclusive-or outline on the view's surface and removes it by drawing it again at the
 * same point with the same shape. MoveTo erases at the previous point, copies the shared
 * CursorExShape into the object and draws at the new point. Show and Hide wrap this with a visible
 * flag and a lock, while the view's OnDraw signal repairs the outline wherever the picture was
 * composed anew.
 */
#include "view/CurEx.h"
#include "platform/ProgramState.h"

#include <algorithm>
#include <vector>

#include "platform/Arith.h"
#include "view/MyCustomImage.h"

TCursorExShape CursorExShape;

void ResetCursorExShape() { CursorExShape = TCursorExShape(); }

namespace {

constexpr TColor OutlineColor = 0xFFD8CE;

void Line(TCanvas* C, int X1, int Y1, int X2, int Y2) {
  C->MoveTo(X1, Y1);
  C->LineTo(X2, Y2);
}

}  // namespace

TCursorEx::TCursorEx(TMyCustomImage* Owner) : FOwner(Owner) {
  FComposed = QObject::connect(Owner, &TMyCustomImage::OnDraw, Owner, [this](TDrawStage Stage) {
    if (Stage == TDrawStage::dsEnd) RedrawComposed();
  });
}

// The lambda holds this object but lives as long as the view, so it must be cut off here.
TCursorEx::~TCursorEx() { QObject::disconnect(FComposed); }

void TCursorEx::RedrawComposed() {
  if (!FVisible || FPrevX < 0 || FWidth == 0 || FHeight == 0) return;
  // The canvas is clipped to what was composed; the outline outside it is still there.
  DrawOutline(FOwner->Canvas(), FPrevX, FPrevY);
}

// The copy matters: the palette may change CursorExShape while an outline shows, and erasing needs
// the shape that was drawn.
void TCursorEx::LoadShape() {
  FStyle = CursorExShape.Style;
  FWidth = CursorExShape.Width;
  FHeight = CursorExShape.Height;
}

TRect TCursorEx::DrawOutline(TCanvas* Canvas, int X, int Y) {
  Canvas->Pen.Mode = TPenMode::pmXor;
  Canvas->Pen.Width = 1;
  Canvas->Pen.Style = TPenStyle::psSolid;
  Canvas->Pen.Color = OutlineColor;
  Canvas->Brush.Style = TBrushStyle::bsClear;
  const double z = FOwner->Zoom();
  const TPoint P = FOwner->ClientToBmp(TPoint{X, Y});
  // An even size has its extra pixel right of and below the mouse: width 4 gives HW 1, so pixels
  // P.X - 1 to P.X + 2 are covered.
  const int HW = (FWidth - 1) / 2, HH = (FHeight - 1) / 2;
  const TRect IR = FOwner->ImgRect();
  const TPoint C{Round((P.X - HW) * z) + IR.Left, Round((P.Y - HH) * z) + IR.Top};
  const int D = Ceil(z * FWidth), F = Ceil(z * FHeight);
  TRect R = Bounds(C.X, C.Y, D, F);
  TRect Touched = R;
  if (D > 1 || F > 1) {
    const int L = R.Left, T = R.Top, Rt = R.Right, B = R.Bottom;
    switch (FStyle) {
      case TCursorExStyle::csCircle: Canvas->Ellipse(R); break;
      case TCursorExStyle::csRectangle: Canvas->Rectangle(R); break;
      case TCursorExStyle::csTriangle:
        Canvas->Polyline(std::vector<TPoint>{{Rt - 1, B - 1}, {L, B - 1}, {(L + Rt) / 2, T}, {Rt - 1, B - 1}});
        break;
      case TCursorExStyle::csOblicLine1:
      case TCursorExStyle::csOblicLine2: {
        // The band's thickness follows the size: HW 20 gives T0 4 and Tk 8, so H is 5 at zoom 1. H
        // stays between 1 and half the width.
        int T0 = HW / 10 + 2;
        if (T0 % 2 != 0) T0 -= 1;
        const int Tk = T0 + T0 / 2 + 2;
        int H = Trunc(z * Tk / 1.414);
        H = std::max(std::min(H, D / 2), 1);
        if (FStyle == TCursorExStyle::csOblicLine1)
          Canvas->Polyline(std::vector<TPoint>{{L, B - 1}, {L, B - H - 1}, {Rt - H - 1, T}, {Rt - 1, T},
                                               {Rt - 1, T + H}, {L + H, B - 1}, {L, B - 1}});
        else
          Canvas->Polyline(std::vector<TPoint>{{L, T}, {L, T + H}, {Rt - H - 1, B - 1}, {Rt - 1, B - 1},
                                               {Rt - 1, B - H - 1}, {L + H, T}, {L, T}});
        break;
      }
    }
  } else {
    // A footprint of one client pixel is inverted directly; a negative reading is left alone.
    const TColor Old = Canvas->Pixel(C.X, C.Y);
    if (Old >= 0) Canvas->SetPixel(C.X, C.Y, Old ^ OutlineColor);
  }
  if (D <= 9 && F <= 9) {
    R.Left -= 1;
    R.Top -= 1;
    // Small footprints get four diagonal ticks pointing at them, longer the smaller they are: K is
    // 6 for one pixel and 2 for nine.
    const int K = 6 - (std::min(D, F) - 1) / 2;
    TRect A = R;
    InflateRect(A, K, K);
    Line(Canvas, A.Left, A.Top, R.Left, R.Top);
    Line(Canvas, A.Right, A.Top, R.Right, R.Top);
    Line(Canvas, A.Left, A.Bottom, R.Left, R.Bottom);
    Line(Canvas, A.Right, A.Bottom, R.Right, R.Bottom);
    Touched = A;
  }
  // Large outlines get a centre cross; the triangle and oblique lines need a width of at least
  // 250.
  if (F >= 50 && (((FStyle == TCursorExStyle::csCircle || FStyle == TCursorExStyle::csRectangle) && D >= 50) || D / 5 >= 50)) {
    const int CX = C.X + D / 2, CY = C.Y + F / 2;
    Line(Canvas, CX - 7, CY, CX + 8, CY);
    Line(Canvas, CX, CY - 7, CX, CY + 8);
  }
  Canvas->Pen.Mode = TPenMode::pmCopy;
  InflateRect(Touched, 1, 1);
  return Touched;
}

void TCursorEx::DrawAt(int X, int Y) {
  if (FWidth == 0 || FHeight == 0) return;
  TCanvas* C = FOwner->Canvas();
  // Composing may have left a narrower clip, which would erase or draw only part of the outline.
  C->ResetClip();
  const TRect R = DrawOutline(C, X, Y);
  FOwner->FlushRect(R);
}

void TCursorEx::EraseOutline() {
  if (PtInRect(FOwner->ClientRect(), {FPrevX, FPrevY})) DrawAt(FPrevX, FPrevY);
}

void TCursorEx::MoveTo(int X, int Y) {
  if (FLocked || !FVisible || (X == FPrevX && Y == FPrevY)) return;
  // Erase before LoadShape, or a changed shape would leave the old outline behind.
  EraseOutline();
  if (PtInRect(FOwner->ClientRect(), {X, Y})) {
    LoadShape();
    DrawAt(X, Y);
    FPrevX = X;
    FPrevY = Y;
  } else {
    FPrevX = FPrevY = -1;
  }
}

void TCursorEx::Hide(bool Lock) {
  if (Lock) FLocked = true;
  else if (FLocked) return;
  if (!FVisible) return;
  EraseOutline();
  FVisible = false;
  FPrevX = FPrevY = -1;
}

void TCursorEx::Show(bool Unlock) {
  if (Unlock) FLocked = false;
  else if (FLocked) return;
  if (FVisible) return;
  const TPoint P = FOwner->CursorClientPos();
  if (!PtInRect(FOwner->ClientRect(), P)) return;
  // Pending painting is finished before the outline goes on the surface. FVisible must then be set
  // before MoveTo, which ignores a hidden cursor.
  FOwner->UpdateNow();
  FVisible = true;
  MoveTo(P.X, P.Y);
}

// The state of this unit goes back to its start values with the program's.
namespace {
const bool StateResetRegistered = RegisterStateReset(ResetCursorExShape);
}  // namespace
