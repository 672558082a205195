// Integer size and distance helpers shared by the pixel engine and the dialogs.
#pragma once

#include "platform/Types.h"

// Scales Width x Height by one factor so that it fits MaxWidth x MaxHeight exactly on its
// tighter side (enlarging as well as reducing). Nothing changes when a value is <= 0.
void FitSizeInto(int& Width, int& Height, int MaxWidth, int MaxHeight);

// Integer distance between two points: the integer square root of the squared distance,
// or one more (3 -> 2, 24 -> 5), computed in 64 bits to convergence.
int IntDistance(int X1, int Y1, int X2, int Y2);

// Direction of P3 -> P4 minus direction of P1 -> P2, each direction the angle
// atan2(start.Y - end.Y, end.X - start.X) brought into 0 .. 2 pi (the y axis points down),
// so the result lies in -2 pi .. 2 pi.
double VectorAngleDelta(const TPoint& P1, const TPoint& P2, const TPoint& P3, const TPoint& P4);
// A point on the bisector of the angle at P0: the longer ray is cut to the length of the
// shorter (lengths rounded to integers, the cut end's offset rounded), and the result is
// the middle of the two ray ends, each coordinate halved with truncation.
TPoint BisectorPoint(const TPoint& P0, const TPoint& P1, const TPoint& P2);

// Walks the segment (X1, Y1)-(X2, Y2) point by point from the first point up to, not
// including, the last (the platform's line digitiser): max(|dx|, |dy|) points, each
// rounded to the nearest pixel along the minor axis.
template <class F>
void LineDDA(int X1, int Y1, int X2, int Y2, F&& Fn) {
  const int DX = X2 - X1, DY = Y2 - Y1;
  const int AX = DX < 0 ? -DX : DX, AY = DY < 0 ? -DY : DY;
  const int N = AX > AY ? AX : AY;
  for (int i = 0; i < N; ++i) {
    const int X = X1 + static_cast<int>((2LL * DX * i + (DX >= 0 ? N : -N)) / (2LL * N));
    const int Y = Y1 + static_cast<int>((2LL * DY * i + (DY >= 0 ? N : -N)) / (2LL * N));
    Fn(X, Y);
  }
}
