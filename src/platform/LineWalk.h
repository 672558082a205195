// The pixels of a one-pixel line as the canvas draws it: from (X1, Y1) up to but not
// including (X2, Y2), in drawing order.
#pragma once

#include <cstdlib>

template <class TVisit>
void WalkLine(int X1, int Y1, int X2, int Y2, TVisit&& Visit) {
  const int dx = std::abs(X2 - X1), dy = -std::abs(Y2 - Y1);
  const int sx = X1 < X2 ? 1 : -1, sy = Y1 < Y2 ? 1 : -1;
  int Err = dx + dy;
  int X = X1, Y = Y1;
  while (X != X2 || Y != Y2) {
    Visit(X, Y);
    const int E2 = 2 * Err;
    if (E2 >= dy) {
      Err += dy;
      X += sx;
    }
    if (E2 <= dx) {
      Err += dx;
      Y += sy;
    }
  }
}
