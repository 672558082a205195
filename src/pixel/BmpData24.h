// The three-byte pixel record, the per-pixel mixing helpers, and the rectangle
// routines that move pixels between 24-bit bitmaps.
#pragma once

#include <cstdint>
#include <cstdlib>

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
// Tolerance <= 0: the three bytes identical; else every channel within Tolerance. Inline:
// the colour replacements and tolerance tests call it for every pixel.
inline bool SameTRGB(const TRGB& A, const TRGB& B, int Tolerance) {
  if (Tolerance <= 0) return A == B;
  return std::abs(A.Blue - B.Blue) <= Tolerance && std::abs(A.Green - B.Green) <= Tolerance &&
         std::abs(A.Red - B.Red) <= Tolerance;
}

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

// ---------------------------------------------------------------------------
// Rectangle routines. Every routine works only inside the rectangles it is given,
// clipped to the bitmaps, and returns without change when nothing is left, when a
// bitmap is missing or not 24-bit, or when a mask is smaller than the area read
// through it.
//
// Copy family: SrcRect of Src (cut to Src first) lands with its top-left at (X, Y) of
// Dest; only pixels inside DestClip change. Both rectangles accept NoClipRect. A mask
// is aligned with Src and read at the source position. Src may be Dest: overlapping
// rectangles are copied as if from an untouched source.

void CopyRect24(const TBitmap* Src, TRect SrcRect, TBitmap* Dest, int X, int Y, TRect DestClip);
// Blends by Opacity percent; 100 and above copies, below 1 does nothing.
void CopyRect24Opacity(const TBitmap* Src, TRect SrcRect, TBitmap* Dest, int X, int Y, TRect DestClip,
                       int Opacity);
// One row of it between two pictures: W pixels of D blended towards S at Opacity (1..99).
void CopyRow24Opacity(TRGB* D, const TRGB* S, int W, int Opacity);
// Mask byte 0 copies, 255 leaves Dest; no mask or an empty one copies plainly.
void CopyRect24Mask(const TBitmap* Src, TRect SrcRect, TBitmap* Dest, int X, int Y, TRect DestClip,
                    const TBitmap* Mask);
void CopyRect24MaskOpacity(const TBitmap* Src, TRect SrcRect, TBitmap* Dest, int X, int Y, TRect DestClip,
                           int Opacity, const TBitmap* Mask);
// Leaves out the source pixels within Tolerance of TransparentColor (clNone: none).
void CopyRect24Transparent(const TBitmap* Src, TRect SrcRect, TBitmap* Dest, int X, int Y, TRect DestClip,
                           int Opacity, TColor TransparentColor, int Tolerance);
// The whole of Src onto Dest at (0, 0), or at (X, Y); clipped to Dest.
void CopyBitmap24(const TBitmap* Src, TBitmap* Dest);
void CopyBitmap24At(const TBitmap* Src, TBitmap* Dest, int X, int Y);

// Tile family: fills Rect of Dest with Pattern repeated in every direction from (X, Y),
// where the pattern's pixel (0, 0) lies.
void TileRect24(const TBitmap* Pattern, TBitmap* Dest, int X, int Y, TRect Rect);
void TileRect24Opacity(const TBitmap* Pattern, TBitmap* Dest, int X, int Y, TRect Rect, int Opacity);
// PatternMask is aligned with the pattern and repeated with it; it must cover the pattern.
void TileRect24MaskOpacity(const TBitmap* Pattern, TBitmap* Dest, int X, int Y, TRect Rect, int Opacity,
                           const TBitmap* PatternMask);
void TileRect24Transparent(const TBitmap* Pattern, TBitmap* Dest, int X, int Y, TRect Rect, int Opacity,
                           TColor TransparentColor, int Tolerance);

// Mask-paint family: MaskRect of Mask plays the part of the source rectangle.
void PaintColorMask24(const TBitmap* Mask, TRect MaskRect, TBitmap* Dest, int X, int Y, TRect DestClip,
                      TColor Color, int Opacity);
// One row of it, the mask apart from the destination: W pixels of D painted with Colour
// through the row M, at Percent (1..100).
void PaintColorMaskRow24(TRGB* D, const TRGB* M, int W, TRGB Colour, int Percent);
// The pattern's pixel (0, 0) lies at the top-left of the clipped destination rectangle.
void PaintPatternMask24(const TBitmap* Mask, TRect MaskRect, TBitmap* Dest, int X, int Y, TRect DestClip,
                        const TBitmap* Pattern, int Opacity);
// Paints Color where Low <= mask byte <= High.
void PaintColorMaskRange24(const TBitmap* Mask, TRect MaskRect, TBitmap* Dest, int X, int Y, TRect DestClip,
                           TColor Color, int Low, int High);
// Alpha mask: 0 leaves Dest, 255 is full colour.
void PaintColorAlphaMask24(const TBitmap* Mask, TRect MaskRect, TBitmap* Dest, int X, int Y, TRect DestClip,
                           TColor Color, int Opacity);

// Texture family: relief from a texture repeated from the top-left of the clipped Rect.
// Darkens where the texture's channel sum is at most 15, lightens where it is 750 or more.
void ApplyTexturePoints24(const TBitmap* Texture, TBitmap* Dest, TRect Rect, int Percent);
// Lightens or darkens by the texture's grey level, the texture shifted by the offset.
void ApplyTexture24(const TBitmap* Texture, TBitmap* Dest, int OffsetX, int OffsetY, TRect Rect, int Strength);
// The same with the texture scaled by Scale (> 0) instead of shifted.
void ApplyTextureScaled24(const TBitmap* Texture, TBitmap* Dest, double Scale, TRect Rect, int Strength);

// Makes Dest a 24-bit copy of Src, with Src's transparency.
void AssignBitmap24(const TBitmap* Src, TBitmap* Dest);
// Makes Bitmap opaque, 24-bit and Width x Height without painting it, for a caller that
// writes every byte of its rows: one of that shape keeps its memory and pixels, any other
// is made anew with its bytes as they lie in memory.
void ShapeBitmap24(TBitmap* Bitmap, int Width, int Height);
// Empties Bitmap, makes it opaque and 24-bit, Width x Height, every pixel Color.
void SetBitmap24(TBitmap* Bitmap, int Width, int Height, TColor Color);
// SetBitmap24 only when Bitmap is not 24-bit or not of that size.
void EnsureBitmap24(TBitmap* Bitmap, int Width, int Height, TColor Color);
