/*
 * Converts and compares platform colour values, mostly in integer arithmetic that truncates. The
 * TColor routines resolve their argument through ColorToRGB or ColorToTRGB first, then work on
 * separate channels. HSV uses a hue in degrees with saturation and value in 0..255, while YCbCr
 * uses floats with chroma centred on 0.5.
 */
#include "pixel/ColorUtils.h"

#include <algorithm>
#include <cstdlib>

#include "pixel/BmpData24.h"

TColor SwapRedBlue(TColor Color) {
  const TColor C = ColorToRGB(Color);
  // The mask keeps green and the top byte in place: 0x00112233 becomes 0x00332211.
  return (C & static_cast<TColor>(0xFF00FF00u)) | ((C & 0xFF) << 16) | ((C >> 16) & 0xFF);
}

bool ColorsInTolerance(TColor C1, TColor C2, int Tolerance) {
  return Tolerance >= 0 && SameTRGB(ColorToTRGB(C1), ColorToTRGB(C2), Tolerance);
}

TColor MixColors(TColor C1, TColor C2, int Percent) {
  if (Percent < 1 || Percent > 100) return C1;
  const TColor A = ColorToRGB(C1), B = ColorToRGB(C2);
  auto Mix = [Percent](int a, int b) { return a + (b - a) * Percent / 100; };
  return RGB(Mix(GetRValue(A), GetRValue(B)), Mix(GetGValue(A), GetGValue(B)), Mix(GetBValue(A), GetBValue(B)));
}

int ColorGrayValue(TColor Color) {
  const TColor C = ColorToRGB(Color);
  // The weights add up to 255, so the result stays within a byte; white gives 65025 >> 8 = 254.
  return (GetRValue(C) * 77 + GetGValue(C) * 150 + GetBValue(C) * 28) >> 8;
}

void ColorToHSV(TColor Color, int& H, int& S, int& V) {
  const TColor C = ColorToRGB(Color);
  RGBToHSV(GetRValue(C), GetGValue(C), GetBValue(C), H, S, V);
}

void RGBToHSV(int R, int G, int B, int& H, int& S, int& V) {
  V = std::max({R, G, B});
  const int Mn = std::min({R, G, B});
  const int D = V - Mn;
  S = V > 0 ? D * 255 / V : 0;
  // With V at most 255, S is 0 only when D is 0, so this return also guards the divisions by D.
  if (S == 0) {
    H = 0;
    return;
  }
  if (R == V) H = (G - B) * 60 / D;
  else if (G == V) H = (B - R) * 60 / D + 120;
  else H = (R - G) * 60 / D + 240;
  // Reds leaning to blue come out negative: (255, 0, 128) gives -30, stored as 330.
  if (H < 0) H += 360;
}

void HSVToRGB(int H, int S, int V, int& R, int& G, int& B) {
  if (S == 0 || V == 0) {
    R = G = B = V;
    return;
  }
  const int F = H % 60;
  const int P = V - S * V / 255;
  // 15300 is 255 x 60, the full scale of S times F. H 90, S 255, V 200 gives F 30, P 0 and Q 100,
  // hence (100, 200, 0).
  const int T = V - S * V * (60 - F) / 15300;
  const int Q = V - S * V * F / 15300;
  switch (H / 60) {
    case 0: R = V; G = T; B = P; break;
    case 1: R = Q; G = V; B = P; break;
    case 2: R = P; G = V; B = T; break;
    case 3: R = P; G = Q; B = V; break;
    case 4: R = T; G = P; B = V; break;
    case 5: R = V; G = P; B = Q; break;
    // Reached for a hue of 360 or more, which gives black; callers must keep H within 0..359.
    default: R = G = B = 0; break;
  }
}

TColor HSVToColor(int H, int S, int V) {
  int R, G, B;
  HSVToRGB(H, S, V, R, G, B);
  return RGB(R, G, B);
}

void RGBToYCbCr(uint8_t R, uint8_t G, uint8_t B, float& Y, float& Cb, float& Cr) {
  const float r = R / 255.0f, g = G / 255.0f, b = B / 255.0f;
  Y = 0.299f * r + 0.587f * g + 0.114f * b;
  Cb = -0.1687f * r - 0.3313f * g + 0.5f * b + 0.5f;
  Cr = 0.5f * r - 0.4187f * g - 0.0813f * b + 0.5f;
}

void ColorToYCbCr(TColor Color, float& Y, float& Cb, float& Cr) {
  const TColor C = ColorToRGB(Color);
  RGBToYCbCr(static_cast<uint8_t>(GetRValue(C)), static_cast<uint8_t>(GetGValue(C)),
             static_cast<uint8_t>(GetBValue(C)), Y, Cb, Cr);
}

namespace {
uint8_t UnitToByte(float X) {
  // YCbCr values can map outside the RGB range, so the limits come before the cast; in between,
  // fractions are cut: 0.5 gives 127.
  if (X <= 0) return 0;
  if (X >= 1) return 255;
  return static_cast<uint8_t>(X * 255);
}
}  // namespace

void YCbCrToRGB(float Y, float Cb, float Cr, uint8_t& R, uint8_t& G, uint8_t& B) {
  R = UnitToByte(Y + 1.402f * (Cr - 0.5f));
  G = UnitToByte(Y - 0.34414f * (Cb - 0.5f) - 0.71414f * (Cr - 0.5f));
  B = UnitToByte(Y + 1.772f * (Cb - 0.5f));
}
