/*
 * Integer and float rectangle arithmetic: rounding, normalizing, squaring, fitting to a ratio,
 * aligning, clamping and centring, plus one point rotation. Right and bottom edges lie one past
 * the last pixel, which is why + 1 and - 1 recur. Some functions return a new rectangle and others
 * change the one passed in; no state is kept between calls.
 */
#include "pixel/RectUtils.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/Arith.h"

// For non-negative coordinates, mode 2 takes in every pixel touched and mode 3 only those wholly
// covered: 1.2 to 3.7 becomes 1 to 4 in mode 2, 2 to 3 in mode 3 and 1 to 3 by default.
TRect FloatRectToRect(const TFloatRect& R, uint8_t Mode) {
  switch (Mode) {
    case 1: return {Round(R.Left), Round(R.Top), Round(R.Right), Round(R.Bottom)};
    case 2: return {Trunc(R.Left), Trunc(R.Top), Ceil(R.Right), Ceil(R.Bottom)};
    case 3: return {Ceil(R.Left), Ceil(R.Top), Trunc(R.Right), Trunc(R.Bottom)};
    default: return {Trunc(R.Left), Trunc(R.Top), Trunc(R.Right), Trunc(R.Bottom)};
  }
}

TRect BitmapRect(const TBitmap* Bitmap) {
  if (!Bitmap) return {};
  return {0, 0, Bitmap->Width(), Bitmap->Height()};
}

void ClipRectToBitmap(TRect& R, const TBitmap* Bitmap) {
  // Normalized first, since a rectangle with swapped edges would intersect as empty.
  IntersectRect(R, NormalizeRect(R), BitmapRect(Bitmap));
}

int RectWidthAbs(const TRect& R) { return std::abs(R.Right - R.Left); }
int RectHeightAbs(const TRect& R) { return std::abs(R.Bottom - R.Top); }
bool RectCornersEqual(const TRect& R) { return R.Left == R.Right && R.Top == R.Bottom; }

TRect NormalizeRect(const TRect& R) {
  return {std::min(R.Left, R.Right), std::min(R.Top, R.Bottom), std::max(R.Left, R.Right),
          std::max(R.Top, R.Bottom)};
}

TRect NormalizedRect(int X1, int Y1, int X2, int Y2) {
  return {std::min(X1, X2), std::min(Y1, Y2), std::max(X1, X2), std::max(Y1, Y2)};
}

// The longer side shrinks to the shorter; KeepLeft and KeepTop choose the edge that stays, and
// only the one for the shortened side matters.
TRect SquareRect(const TRect& R, bool KeepLeft, bool KeepTop) {
  TRect Q = R;
  const int W = R.Right - R.Left, H = R.Bottom - R.Top;
  if (H < W) {
    if (KeepLeft) Q.Right = Q.Left + H;
    else Q.Left = Q.Right - H;
  } else {
    if (KeepTop) Q.Bottom = Q.Top + W;
    else Q.Top = Q.Bottom - W;
  }
  return Q;
}

TRect FitRectToRatio(const TRect& R, double Ratio, bool KeepLeft, bool KeepTop) {
  TRect Q = R;
  // The ratio applies to the distance between first and last pixel, hence one less than the size.
  // A 101 x 101 rectangle at ratio 2 gives W = 100, H = 50, so 101 x 51. Ratio must not be zero.
  int W = R.Right - R.Left - 1, H = R.Bottom - R.Top - 1;
  if (W / Ratio > H) W = Round(H * Ratio);
  else H = Round(W / Ratio);
  if (KeepLeft) Q.Right = Q.Left + W + 1;
  else Q.Left = Q.Right - W - 1;
  if (KeepTop) Q.Bottom = Q.Top + H + 1;
  else Q.Top = Q.Bottom - H - 1;
  return Q;
}

TRect ApplyRectRatio(const TRect& R, double Ratio, bool FromHeight) {
  TRect Q = R;
  if (FromHeight) Q.Right = Q.Left + Round((Q.Bottom - Q.Top - 1) * Ratio) + 1;
  else Q.Bottom = Q.Top + Round((Q.Right - Q.Left - 1) / Ratio) + 1;
  return Q;
}

// Each axis is settled separately: a position that names no horizontal or vertical placement, such
// as poCenterHorz for the vertical, leaves that coordinate as it was. The size never changes.
void AlignRectInRect(TRect& R, const TRect& C, TPosition Position) {
  const int W = R.Right - R.Left, H = R.Bottom - R.Top;
  int L = R.Left, T = R.Top;
  auto In = [Position](std::initializer_list<TPosition> Set) {
    return std::find(Set.begin(), Set.end(), Position) != Set.end();
  };
  if (In({TPosition::poCenterTop, TPosition::poCenter, TPosition::poCenterBottom, TPosition::poCenterHorz})) L = C.Left + (C.Right - C.Left - W) / 2;
  if (In({TPosition::poCenterLeft, TPosition::poCenter, TPosition::poCenterRight, TPosition::poCenterVert})) T = C.Top + (C.Bottom - C.Top - H) / 2;
  if (In({TPosition::poTopLeft, TPosition::poCenterLeft, TPosition::poBottomLeft})) L = C.Left;
  if (In({TPosition::poTopLeft, TPosition::poCenterTop, TPosition::poTopRight})) T = C.Top;
  if (In({TPosition::poTopRight, TPosition::poCenterRight, TPosition::poBottomRight})) L = C.Right - W;
  if (In({TPosition::poBottomLeft, TPosition::poCenterBottom, TPosition::poBottomRight})) T = C.Bottom - H;
  R = {L, T, L + W, T + H};
}

void EnsureRectMinSize(TRect& R, int MinWidth, int MinHeight, bool GrowRight, bool GrowDown) {
  if (R.Right - R.Left < MinWidth) {
    if (GrowRight) R.Right = R.Left + MinWidth;
    else R.Left = R.Right - MinWidth;
  }
  if (R.Bottom - R.Top < MinHeight) {
    if (GrowDown) R.Bottom = R.Top + MinHeight;
    else R.Top = R.Bottom - MinHeight;
  }
}

void MoveRectInside(TRect& R, const TRect& Bounds, bool Intersect) {
  // Right and bottom go first so that left and top win when R is larger than Bounds: 5 to 20 in 0
  // to 10 moves to -5 to 10, then to 0 to 15, and Intersect cuts it to 0 to 10.
  if (R.Right > Bounds.Right) OffsetRect(R, Bounds.Right - R.Right, 0);
  if (R.Bottom > Bounds.Bottom) OffsetRect(R, 0, Bounds.Bottom - R.Bottom);
  if (R.Left < Bounds.Left) OffsetRect(R, Bounds.Left - R.Left, 0);
  if (R.Top < Bounds.Top) OffsetRect(R, 0, Bounds.Top - R.Top);
  if (Intersect) IntersectRect(R, R, Bounds);
}

// R must not be empty, or Right - 1 would fall left of Left.
void ClampPointToRect(TPoint& P, const TRect& R) {
  if (P.X < R.Left) P.X = R.Left;
  else if (P.X >= R.Right) P.X = R.Right - 1;
  if (P.Y < R.Top) P.Y = R.Top;
  else if (P.Y >= R.Bottom) P.Y = R.Bottom - 1;
}

void IncludePointInRect(TRect& R, const TPoint& P) {
  if (P.X < R.Left) R.Left = P.X;
  else if (P.X >= R.Right) R.Right = P.X + 1;
  if (P.Y < R.Top) R.Top = P.Y;
  else if (P.Y >= R.Bottom) R.Bottom = P.Y + 1;
}

// (X1, Y1) is the centre pixel and (X2, Y2) sets the reach, cut equally on both sides to stay
// symmetric. With X1 = 2, X2 = 7 and bounds 0 to 10, the reach drops from 5 to 2, giving 0 to 5.
TRect SymmetricRectInBounds(int X1, int Y1, int X2, int Y2, const TRect& B, bool Square) {
  int HX = std::abs(X2 - X1);
  if (X1 - HX < B.Left) HX = X1 - B.Left;
  if (X1 + HX + 1 > B.Right) HX = B.Right - X1 - 1;
  int HY = std::abs(Y2 - Y1);
  if (Y1 - HY < B.Top) HY = Y1 - B.Top;
  if (Y1 + HY + 1 > B.Bottom) HY = B.Bottom - Y1 - 1;
  if (Square) HX = HY = std::min(HX, HY);
  return {X1 - HX, Y1 - HY, X1 + HX + 1, Y1 + HY + 1};
}

namespace {
// How far the square reaches left of and above its centre.
int CentreReach(uint16_t Size) { return (Size - 1) / 2; }
}  // namespace

// An even Size has its extra pixel right of and below the centre: Size 4 spans X - 1 to X + 3.
TRect CenteredSquare(int X, int Y, uint16_t Size) {
  const int E = CentreReach(Size);
  return {X - E, Y - E, X - E + Size, Y - E + Size};
}

TFloatRect CenteredSquareF(double X, double Y, uint16_t Size) {
  const int E = CentreReach(Size);
  const double L = X - E, T = Y - E;
  return {L, T, L + Size, T + Size};
}

TFloatPoint RotatePointF(double X, double Y, double CX, double CY, double Angle) {
  // V is flipped because y grows downward, so a positive angle in radians turns counter-clockwise
  // on screen: (1, 0) about the origin by a quarter turn goes to (0, -1).
  const double U = X - CX, V = CY - Y;
  const double C = std::cos(Angle), S = std::sin(Angle);
  return {CX + U * C - V * S, CY - (U * S + V * C)};
}
