/*
 * Compresses the colours of a floating-point image for display, in place. ToneMapHdr first lifts
 * negative values, then multiplies by the exposure factor and sends either each channel or the
 * mean of the three through ToneMapValue. The operator works on one number at a time and knows
 * nothing of pixels.
 */
#include "files/HdrTonMap.h"

#include <algorithm>
#include <cmath>

namespace {

// The constants that are single-precision values.
constexpr double Gamma = static_cast<double>(0.4545f);
// The input at which X / (Knee + X) reaches one half.
constexpr double Knee = static_cast<double>(0.53f);
constexpr double FilmicScale = static_cast<double>(1.3f);

}  // namespace

float ToneMapValue(uint8_t Operator, double X) {
  if (std::isnan(X)) return 0.0f;
  double V;
  switch (Operator) {
    case tmoGamma:
      V = std::min(PowerHdr(X, Gamma), 1.0);
      break;
    case tmoRational:
      // Infinity is handled apart because infinity divided by infinity would be NaN.
      if (X == 0) V = 0;
      else if (std::isinf(X)) V = X > 0 ? 1.0 : 0.0;
      else V = PowerHdr(X / (Knee + X), Gamma);
      break;
    case tmoFilmic:
      if (X <= 0.004) {
        V = 0;
      } else if (std::isinf(X)) {
        V = 1.0;
      } else {
        const double a = (X - 0.004) * FilmicScale;
        // For large a the two 6.2 * a * a terms dominate and the quotient approaches 1.
        V = a * (6.2 * a + 0.5) / (a * (6.2 * a + 1.7) + 0.06);
      }
      break;
    default:
      V = std::min(X, 1.0);
      break;
  }
  return static_cast<float>(V);
}

// Two steps double or halve the light: 2 gives 2, 1 gives about 1.414 and -2 gives 0.5.
double ExposureFactor(int8_t Exposure) {
  if (Exposure == 0) return 1.0;
  if (Exposure > 0) return std::pow(2.0, Exposure / 2.0);
  return 1.0 / std::pow(2.0, -Exposure / 2.0);
}

void ToneMapHdr(THdrImage* Image, uint8_t Operator, bool ByLuminance, int8_t Exposure, TRect R) {
  if (!ClipRectToHdr(R, Image)) return;
  float Min = 0, Max = 0;
  Image->GetRange(Min, Max, R);
  // Done before exposure, with one shift for all three channels, so the lowest value becomes 0.
  if (Min < 0 && std::isfinite(Min)) Image->Offset(-Min, R);
  const double Factor = ExposureFactor(Exposure);
  // Infinite or NaN inputs end up within 0..1 whatever the operator.
  auto Finish = [](float V) { return std::isnan(V) ? 0.0f : std::clamp(V, 0.0f, 1.0f); };
  TPixelsHdr& Px = Image->Pixels();
  for (int y = R.Top; y < R.Bottom; ++y)
    for (int x = R.Left; x < R.Right; ++x) {
      TPixelHdr& P = Px[y][x];
      if (!ByLuminance) {
        P.Blue = ToneMapValue(Operator, Factor * P.Blue);
        P.Green = ToneMapValue(Operator, Factor * P.Green);
        P.Red = ToneMapValue(Operator, Factor * P.Red);
        if (!std::isfinite(P.Blue) || !std::isfinite(P.Green) || !std::isfinite(P.Red)) {
          P.Blue = Finish(P.Blue);
          P.Green = Finish(P.Green);
          P.Red = Finish(P.Red);
        }
        continue;
      }
      const float L = static_cast<float>((static_cast<double>(P.Blue) + P.Green + P.Red) / 3);
      // A mean of zero would make the division below fail.
      if (L == 0) continue;
      if (!std::isfinite(L)) {
        P.Blue = Finish(P.Blue);
        P.Green = Finish(P.Green);
        P.Red = Finish(P.Red);
        continue;
      }
      // One factor for the three channels keeps their ratios until the cap at 1. With clipping and
      // no exposure, 0.5, 1 and 3 have a mean of 1.5, so S is 0.667 and they become 0.333, 0.667
      // and 1.
      const double S = ToneMapValue(Operator, Factor * L) / static_cast<double>(L);
      P.Blue = static_cast<float>(std::min(P.Blue * S, 1.0));
      P.Green = static_cast<float>(std::min(P.Green * S, 1.0));
      P.Red = static_cast<float>(std::min(P.Red * S, 1.0));
    }
}
