/*
 * Builds convolution kernels for the filter code, either by copying a constant table or by
 * computing weights from each cell's distance to the centre. Each factory returns a new kernel
 * that the caller owns. Weights go in first and the divisor after them; where CalcDefaultDivisor
 * supplies it, it depends on the weights already stored, so a later weight change needs a new
 * divisor.
 */
#include "pixel/MatrixConst.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/Arith.h"

namespace {

// Round of a weight, kept inside the 32-bit range (an absurd exponent cannot overflow).
int RoundWeight(double V) {
  constexpr double Limit = 1 << 30;
  // Infinity gets here too: a negative Exponent at D == R raises 0 to a negative power, and the
  // weight becomes 1 << 30. The bound also leaves room for UnsharpMatrix to negate the result.
  if (!(V > -Limit)) return -(1 << 30);  // also NaN
  if (V > Limit) return 1 << 30;
  return Round(V);
}

// Distance of a cell to the centre, in single precision.
float CellDistance(int DX, int DY) { return std::sqrt(static_cast<float>(DX * DX + DY * DY)); }

}  // namespace

std::unique_ptr<TFilterMatrix> Matrix3x3FromConst(const TConstMatrix3x3& K) {
  auto M = std::make_unique<TFilterMatrix>(3, 3);
  std::copy(std::begin(K.Values), std::end(K.Values), M->Values().begin());
  M->SetDivisor(K.Divisor);
  M->SetOffset(K.Offset);
  return M;
}

std::unique_ptr<TFilterMatrix> Matrix5x5FromConst(const TConstMatrix5x5& K) {
  auto M = std::make_unique<TFilterMatrix>(5, 5);
  std::copy(std::begin(K.Values), std::end(K.Values), M->Values().begin());
  M->SetDivisor(K.Divisor);
  M->SetOffset(K.Offset);
  return M;
}

std::unique_ptr<TFilterMatrix> SharpenMatrix(int Strength) {
  const int S = EnsureRange(Strength, 1, 50);
  auto M = Matrix5x5FromConst(MatrixSharpen5x5);
  // The other 24 weights of the table add up to -120, so this centre makes the sum equal the
  // divisor and flat colour keeps its value. Strength 50 gives 144 over 24, strength 1 gives 340
  // over 220; the limit on S keeps the divisor above zero.
  M->SetValueXY(2, 2, 344 - 4 * S);
  M->SetDivisor(224 - 4 * S);
  return M;
}

std::unique_ptr<TFilterMatrix> PowerDiscMatrix(int RadiusX, int RadiusY, double Exponent, double CentreFactor) {
  RadiusX = std::max(RadiusX, 0);
  RadiusY = std::max(RadiusY, 0);
  auto M = std::make_unique<TFilterMatrix>(2 * RadiusX + 1, 2 * RadiusY + 1);
  const int R = std::max(RadiusX, RadiusY);
  for (int y = 0; y < M->Height(); ++y)
    for (int x = 0; x < M->Width(); ++x) {
      const float D = CellDistance(RadiusX - x, RadiusY - y);
      if (D <= static_cast<float>(R))
        M->SetValueXY(x, y, RoundWeight(std::pow(static_cast<double>(R) - static_cast<double>(D), Exponent) + 1));
    }
  // With both radii 1, Exponent 1 and CentreFactor 3, the centre goes from 2 to 6, the four side
  // neighbours weigh 1 and the corners (distance 1.41) are skipped, so the divisor is 10.
  M->SetValueXY(RadiusX, RadiusY, RoundWeight(M->GetValueXY(RadiusX, RadiusY) * CentreFactor));
  M->SetDivisor(M->CalcDefaultDivisor());
  return M;
}

std::unique_ptr<TFilterMatrix> UnsharpMatrix(int Radius, double Exponent, double Factor) {
  Radius = std::max(Radius, 0);
  auto M = std::make_unique<TFilterMatrix>(2 * Radius + 1, 2 * Radius + 1);
  for (int y = 0; y < M->Height(); ++y)
    for (int x = 0; x < M->Width(); ++x) {
      const float D = CellDistance(Radius - x, Radius - y);
      if (D <= static_cast<float>(Radius))
        M->SetValueXY(x, y, -RoundWeight(std::pow(static_cast<double>(Radius) - static_cast<double>(D), Exponent) + 1));
    }
  // This first sum still includes the negative centre. For Radius 1 and Exponent 1 it is -2 - 4 =
  // -6; Factor 2 then makes the centre 10, and the final divisor is 10 - 4 = 6.
  const int S = M->CalcDefaultDivisor();
  M->SetValueXY(Radius, Radius, -RoundWeight((static_cast<double>(S) + 1) * Factor));
  M->SetDivisor(M->CalcDefaultDivisor());
  return M;
}
