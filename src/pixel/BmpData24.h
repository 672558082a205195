// The three-byte pixel record, the per-pixel mixing helpers, and the rectangle
// routines that move pixels between 24-bit bitmaps.
#pragma once

#include <cstdint>

#include "platform/Graphics.h"

// One pixel of a 24-bit bitmap: blue, green, red, packed.
struct TRGB {
  uint8_t Blue = 0;
  uint8_t Green = 0;
  uint8_t Red = 0;
  friend bool operator==(const TRGB&, const TRGB&) = default;
};
static_assert(sizeof(TRGB) == 3, "TRGB must be packed");

// A typed view of one bitmap row.
using PRGBArray = TRGB*;

inline TRGB* RGBRow(TBitmap* Bitmap, int Y) { return reinterpret_cast<TRGB*>(Bitmap->ScanLine(Y)); }
inline const TRGB* RGBRow(const TBitmap* Bitmap, int Y) {
  return reinterpret_cast<const TRGB*>(Bitmap->ScanLine(Y));
}
inline TRGB MakeTRGB(uint8_t R, uint8_t G, uint8_t B) { return {B, G, R}; }
inline TColor TRGBToColor(const TRGB& P) { return RGB(P.Red, P.Green, P.Blue); }

TRGB ColorToTRGB(TColor Color);
TRGB InvertTRGB(const TRGB& P);
// Black outside the bitmap.
TRGB GetPixel24(const TBitmap* Bitmap, int X, int Y);
bool SameTRGB(const TRGB& A, const TRGB& B, int Tolerance);

// d += Percent (c - d) div 100 per channel; Percent >= 100 replaces.
inline void BlendTRGBPercent(TRGB& D, const TRGB& C, int Percent) {
  if (Percent >= 100) {
    D = C;
    return;
  }
  D.Blue = static_cast<uint8_t>(D.Blue + Percent * (C.Blue - D.Blue) / 100);
  D.Green = static_cast<uint8_t>(D.Green + Percent * (C.Green - D.Green) / 100);
  D.Red = static_cast<uint8_t>(D.Red + Percent * (C.Red - D.Red) / 100);
}

// Mask byte 0 copies, 255 leaves D, values between weigh by (255 - m) / 255.
inline void BlendTRGBMask(TRGB& D, const TRGB& C, const TRGB& M) {
  const int m = M.Blue;
  if (m == 0) {
    D = C;
    return;
  }
  const int w = 255 - m;
  D.Blue = static_cast<uint8_t>(D.Blue + (C.Blue - D.Blue) * w / 255);
  D.Green = static_cast<uint8_t>(D.Green + (C.Green - D.Green) * w / 255);
  D.Red = static_cast<uint8_t>(D.Red + (C.Red - D.Red) * w / 255);
}

inline void BlendTRGBMaskPercent(TRGB& D, const TRGB& C, const TRGB& M, int Percent) {
  const int m = M.Blue;
  if (m == 0 && Percent >= 100) {
    D = C;
    return;
  }
  const int w = Percent * (255 - m) / 100;
  D.Blue = static_cast<uint8_t>(D.Blue + w * (C.Blue - D.Blue) / 255);
  D.Green = static_cast<uint8_t>(D.Green + w * (C.Green - D.Green) / 255);
  D.Red = static_cast<uint8_t>(D.Red + w * (C.Red - D.Red) / 255);
}

inline void BlendTRGBTransparent(TRGB& D, const TRGB& C, int Percent, const TRGB& Key, int Tolerance) {
  const int db = C.Blue - Key.Blue, dg = C.Green - Key.Green, dr = C.Red - Key.Red;
  if ((db < 0 ? -db : db) <= Tolerance && (dg < 0 ? -dg : dg) <= Tolerance && (dr < 0 ? -dr : dr) <= Tolerance)
    return;
  D.Blue = static_cast<uint8_t>(D.Blue + Percent * (C.Blue - D.Blue) / 100);
  D.Green = static_cast<uint8_t>(D.Green + Percent * (C.Green - D.Green) / 100);
  D.Red = static_cast<uint8_t>(D.Red + Percent * (C.Red - D.Red) / 100);
}

// Alpha pixel: 255 full colour, 0 none.
inline void BlendTRGBAlphaPercent(TRGB& D, const TRGB& C, const TRGB& A, int Percent) {
  const int a = A.Blue;
  if (a == 255 && Percent >= 100) {
    D = C;
    return;
  }
  const int w = Percent * a / 100;
  D.Blue = static_cast<uint8_t>(D.Blue + w * (C.Blue - D.Blue) / 255);
  D.Green = static_cast<uint8_t>(D.Green + w * (C.Green - D.Green) / 255);
  D.Red = static_cast<uint8_t>(D.Red + w * (C.Red - D.Red) / 255);
}

inline void BlendTRGBAlpha(TRGB& D, const TRGB& C, int Alpha) {
  if (Alpha >= 255) {
    D = C;
    return;
  }
  D.Blue = static_cast<uint8_t>(D.Blue + Alpha * (C.Blue - D.Blue) / 255);
  D.Green = static_cast<uint8_t>(D.Green + Alpha * (C.Green - D.Green) / 255);
  D.Red = static_cast<uint8_t>(D.Red + Alpha * (C.Red - D.Red) / 255);
}
