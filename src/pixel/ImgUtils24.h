// Whole-image helpers on 24-bit bitmaps: resizing by a stretch mode, mirrors and half
// turns of a rectangle in place, canvas enlarging, framed thumbnails, auto-crop, and
// resizing a bitmap whose transparent colour marks holes.
#pragma once

#include <cstdint>

#include "pixel/RectUtils.h"
#include "platform/Graphics.h"

// Resizing methods; passed as a byte, any value above smBest acts as smBest.
enum TStretchMode : uint8_t { smNearest, smBilinear, smBicubic, smMitchell, smBest };

// Mirrors the pixels of Rect (cut to the bitmap) left-right, in place.
void FlipHorizontal24(TBitmap* Bitmap, const TRect& Rect);
// Mirrors the rows of Rect (cut to the bitmap) top-bottom, in place.
void FlipVertical24(TBitmap* Bitmap, const TRect& Rect);
// Turns the pixels of Rect (cut to the bitmap) by 180 degrees, in place.
void Rotate180Rect24(TBitmap* Bitmap, const TRect& Rect);

// The rectangle of Bitmap left once the uniform rows and columns at its edges are taken
// away: top, bottom, left, right in this order. A row or column is uniform when each of
// its pixels is within Tolerance of the reference colour (exact when Tolerance <= 0):
// Color, or with clNone the pixel at the middle of that edge. A uniform bitmap gives the
// empty rectangle (W, H, W, H).
TRect GetAutoCropRect(TBitmap* Bitmap, int Tolerance, TColor Color);
