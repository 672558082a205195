// Whole-bitmap helpers for bitmaps of any pixel format: crop and copy of a rectangle
// (keeping the palette of the indexed formats), mirrors and the half turn, shifting the
// contents, enlarging the canvas, borders and frames. 24-bit bitmaps take the row
// routines; the other formats go through the canvas's rectangle copy.
#pragma once

#include "pixel/RectUtils.h"
#include "platform/Graphics.h"
#include "platform/Types.h"

// Bitmap becomes the part Rect of itself; nothing for an empty bitmap.
void CropBitmap(TBitmap* Bitmap, const TRect& Rect);
// Dest becomes a new bitmap of Src's format (and palette) holding Rect of Src (cut to
// Src), with Src's transparency.
void CopyBitmapRect(const TBitmap* Src, TBitmap* Dest, const TRect& Rect);
void FlipBitmapVertical(TBitmap* Bitmap);
void FlipBitmapHorizontal(TBitmap* Bitmap);
void RotateBitmap180(TBitmap* Bitmap);
// Shifts the contents by (DX, DY), the columns first. Without Wrap the strip that the
// shift uncovers keeps its former pixels; with Wrap what leaves one side comes back on the
// other.
void OffsetBitmap(TBitmap* Bitmap, int DX, int DY, bool Wrap);
// Circular shift of the rows (positive: down) or the columns (positive: right); a shift
// of the bitmap's size or more is taken modulo the size.
void OffsetBitmapWrapV(TBitmap* Bitmap, int DY);
void OffsetBitmapWrapH(TBitmap* Bitmap, int DX);
// Four solid bands of Width along the inside of Rect; the brush stays solid with Color.
void FillFrameRect(TCanvas* Canvas, const TRect& Rect, TColor Color, int Width);
// Dest becomes Width x Height in Src's format and palette, filled with Color, with Src
// placed by Position; returns where. A Width or Height of 0 or less leaves Dest alone
// and returns the empty rectangle.
TRect CanvasSizeBitmap(const TBitmap* Src, TBitmap* Dest, int Width, int Height, TColor Color, TPosition Position);
// CanvasSizeBitmap into a temporary bitmap assigned back to Bitmap. A Width or Height of
// 0 or less leaves the bitmap as it is.
TRect ResizeCanvas(TBitmap* Bitmap, int Width, int Height, TColor Color, TPosition Position);
// Enlarge: the canvas grows by Width on every side; otherwise a frame of Width covers
// the outer pixels.
void AddBorder(TBitmap* Bitmap, int Width, TColor Color, bool Enlarge);
