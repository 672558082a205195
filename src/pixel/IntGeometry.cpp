#include "pixel/IntGeometry.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/Arith.h"

void FitSizeInto(int& Width, int& Height, int MaxWidth, int MaxHeight) {
  if (Width <= 0 || Height <= 0 || MaxWidth <= 0 || MaxHeight <= 0) return;
  const double D = std::max(static_cast<double>(Width) / MaxWidth, static_cast<double>(Height) / MaxHeight);
  Width = std::min(Round(Width / D), MaxWidth);
  Height = std::min(Round(Height / D), MaxHeight);
}

namespace {

// Newton's iteration from (q + 1) div 2 on the 64-bit square. It falls to the integer
// square root and then stays there or alternates with the root plus one (q = 3 gives
// 2, 1, 2...; q = 24 gives 5, 4, 5...). The answer is the value at an even step once the
// sequence repeats, never before the twelfth step, so wherever twelve steps were
// enough the result is the one they gave.
int64_t NewtonDistance(int64_t Q) {
  int64_t R = (Q + 1) / 2;
  int64_t Prev1 = -1, Prev2 = -2;
  for (int K = 1; R > 0 && K < 400; ++K) {
    Prev2 = Prev1;
    Prev1 = R;
    R = (R + Q / R) / 2;
    if (K >= 12 && K % 2 == 0 && R == Prev2) break;
  }
  return R;
}

}  // namespace

int IntDistance(int X1, int Y1, int X2, int Y2) {
  const int64_t DX = static_cast<int64_t>(X2) - X1, DY = static_cast<int64_t>(Y2) - Y1;
  const int64_t Q = DX * DX + DY * DY;
  // The iteration settles on the integer root S unless q = S (S + 2), where it alternates
  // with S + 1 and the step it stops at decides: only then is it walked (each of its steps
  // divides, and a picture asks for a distance per pixel). The root comes from the
  // floating square root, put right by one where it is off.
  if (Q <= 0 || Q > (int64_t{1} << 52)) return static_cast<int>(NewtonDistance(Q));
  int64_t S = static_cast<int64_t>(std::sqrt(static_cast<double>(Q)));
  while (S * S > Q) --S;
  while ((S + 1) * (S + 1) <= Q) ++S;
  if (Q == S * (S + 2)) return static_cast<int>(NewtonDistance(Q));
  return static_cast<int>(S);
}

double VectorAngleDelta(const TPoint& P1, const TPoint& P2, const TPoint& P3, const TPoint& P4) {
  constexpr double TwoPi = 6.283185307179586;
  auto Angle = [](const TPoint& S, const TPoint& E) {
    double A = std::atan2(double(S.Y) - E.Y, double(E.X) - S.X);
    if (A < 0) A += TwoPi;
    return A;
  };
  return Angle(P3, P4) - Angle(P1, P2);
}

TPoint BisectorPoint(const TPoint& P0, const TPoint& P1, const TPoint& P2) {
  auto Length = [&P0](const TPoint& P) { return Round(std::hypot(double(P.X) - P0.X, double(P.Y) - P0.Y)); };
  const int E = Length(P1);
  const int F = Length(P2);
  TPoint A = P1, B = P2;
  auto Cut = [&P0](const TPoint& P, int Shorter, int Longer) {
    const double K = double(Shorter) / Longer;
    return Point(P0.X + Round((P.X - P0.X) * K), P0.Y + Round((P.Y - P0.Y) * K));
  };
  if (E > F) A = Cut(P1, F, E);
  else if (F > E) B = Cut(P2, E, F);
  return Point((A.X + B.X) / 2, (A.Y + B.Y) / 2);
}
