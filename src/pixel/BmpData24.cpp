#include "pixel/BmpData24.h"

#include <cstdlib>

TRGB ColorToTRGB(TColor Color) {
  const TColor C = ColorToRGB(Color);
  return MakeTRGB(static_cast<uint8_t>(GetRValue(C)), static_cast<uint8_t>(GetGValue(C)),
                  static_cast<uint8_t>(GetBValue(C)));
}

TRGB InvertTRGB(const TRGB& P) {
  return {static_cast<uint8_t>(255 - P.Blue), static_cast<uint8_t>(255 - P.Green),
          static_cast<uint8_t>(255 - P.Red)};
}

TRGB GetPixel24(const TBitmap* Bitmap, int X, int Y) {
  if (!Bitmap || X < 0 || Y < 0 || X >= Bitmap->Width() || Y >= Bitmap->Height()) return {};
  return RGBRow(Bitmap, Y)[X];
}

bool SameTRGB(const TRGB& A, const TRGB& B, int Tolerance) {
  if (Tolerance <= 0) return A == B;
  return std::abs(A.Blue - B.Blue) <= Tolerance && std::abs(A.Green - B.Green) <= Tolerance &&
         std::abs(A.Red - B.Red) <= Tolerance;
}
