// Whole-image helpers on 24-bit bitmaps: resizing by a stretch mode, mirrors and half
// turns of a rectangle in place, canvas enlarging, framed thumbnails, auto-crop, and
// resizing a bitmap whose transparent colour marks holes.
#pragma once

#include <cstdint>

#include "pixel/RectUtils.h"
#include "platform/Graphics.h"

// Resizing methods; passed as a byte, any value above smBest acts as smBest.
enum class TStretchMode : uint8_t { smNearest, smBilinear, smBicubic, smMitchell, smBest };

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

// Dest becomes Src scaled to Width x Height. Sides of one pixel and smNearest take the
// nearest pixel; smBest resamples (Lanczos3 when either side shrinks, B-spline when a
// side more than doubles, else Lanczos3). Src empty: nothing; a Width or Height of 0
// empties Dest.
void StretchBitmap24(int Width, int Height, uint8_t Mode, TBitmap* Src, TBitmap* Dest);
// StretchBitmap24 from a copy of Bitmap back into it; nothing when Bitmap is empty or
// already Width x Height.
void ResizeBitmap24(int Width, int Height, uint8_t Mode, TBitmap* Bitmap);
// Dest becomes Width x Height filled with Color (and the pattern repeated through its
// mask from the top-left, when given), with Src placed by Position; returns where.
// Width or Height <= 0: nothing, the empty rectangle.
TRect CanvasSize24(const TBitmap* Src, TBitmap* Dest, int Width, int Height, TColor Color, TPosition Position,
                   const TBitmap* Pattern, const TBitmap* PatternMask);
// Tiles the pattern through its mask (none: plainly) at 100 % into four bands of Width along
// the inside of Rect, repeated from Dest's top-left; nothing for an empty Rect or pattern.
void PaintFramePattern24(TBitmap* Dest, const TRect& Rect, int Width, const TBitmap* Pattern,
                         const TBitmap* PatternMask);

// Resizes Bitmap keeping the holes of its transparent colour sharp: the key colour does
// not bleed into the smoothing, and the resized holes are exactly the key colour again.
void ResizeTransparentBitmap24(int Width, int Height, TBitmap* Bitmap, TColor FillColor, uint8_t Mode);

// Draws Src as a framed thumbnail into Dest at Dest's present size (never enlarging it);
// returns the rectangle the image occupies.
TRect DrawThumbnail24(TBitmap* Src, TBitmap* Dest, TColor PanelColor, int Margin, int ShadowSize, TColor BackColor);
