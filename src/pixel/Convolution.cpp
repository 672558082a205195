#include "pixel/Convolution.h"

#include <algorithm>
#include <numeric>

#include "platform/Arith.h"

TFilterMatrix::TFilterMatrix(int Width, int Height)
    : FWidth(std::max(Width, 0)), FHeight(std::max(Height, 0)) {
  FValues.assign(static_cast<size_t>(FWidth) * FHeight, 0);
}

void TFilterMatrix::Assign(const TFilterMatrix* M) {
  FValues.clear();
  FWidth = FHeight = FDivisor = FOffset = 0;
  if (!M) return;
  FValues = M->FValues;
  FWidth = M->FWidth;
  FHeight = M->FHeight;
  FDivisor = M->FDivisor;
  FOffset = M->FOffset;
}

int TFilterMatrix::CalcDefaultDivisor() const {
  return std::accumulate(FValues.begin(), FValues.end(), 0);
}

void TFilterMatrix::SetRadius(double Radius) {
  if (Radius <= 0 || Frac(Radius) == 0) return;
  const int Side = 2 * Trunc(Radius) + 3;
  if (FWidth != Side || FHeight != Side) return;
  const int F = Round(Frac(Radius) * 10);
  for (int y = 0; y < FHeight; ++y)
    for (int x = 0; x < FWidth; ++x) {
      const bool Ring = x == 0 || y == 0 || x == FWidth - 1 || y == FHeight - 1;
      SetValueXY(x, y, GetValueXY(x, y) * (Ring ? F : 10));
    }
  FDivisor = CalcDefaultDivisor();
}
