// Drop shadows behind framed pictures: an L-shaped band below and to the right of a
// rectangle, hard (one flat band) or soft (a solid core whose outer rows and columns fade
// out, with tapered ends). The bitmap twin darkens pixels with a little noise; the canvas
// twin paints flat rectangles in a background colour darkened toward black.
#pragma once

#include "platform/Graphics.h"
#include "platform/Types.h"

// Nothing for an empty Rect, Size < 1, Percent outside 1..100, or a Rect whose Right or
// Bottom reaches the bitmap's width or height.
void DrawShadowOnBitmap(TBitmap* Bitmap, const TRect& Rect, int Size, int Percent, bool Soft);
// Nothing for an empty Rect, Size < 1 or Percent outside 1..100. FillCorners paints the
// two squares beside the offset shadow with BackColor.
void DrawShadowOnCanvas(TCanvas* Canvas, const TRect& Rect, int Size, int Percent, TColor BackColor, bool Soft,
                        bool FillCorners);

// Each byte of the rectangle (cut to the bitmap): v + Random(7) - Percent x v div 100 - 3, limited.
void DarkenShadowRect(TBitmap* Bitmap, int X1, int Y1, int X2, int Y2, int Percent);
// Fills the rectangle with MixColors(BackColor, black, Percent).
void FillShadowRect(TCanvas* Canvas, int X1, int Y1, int X2, int Y2, int Percent, TColor BackColor);

// The bands on the working rectangle (Left + Size, Top + Size, Right, Bottom).
void HardShadowOnBitmap(TBitmap* Bitmap, const TRect& Work, int Size, int Percent);
void HardShadowOnCanvas(TCanvas* Canvas, const TRect& Work, int Size, int Percent, TColor BackColor);
void SoftShadowOnBitmap(TBitmap* Bitmap, const TRect& Work, int Size, int Percent);
void SoftShadowOnCanvas(TCanvas* Canvas, const TRect& Work, int Size, int Percent, TColor BackColor);
// One step of the soft band on the working rectangle: one row (at Work.Bottom) and one
// column (at Work.Right), tapered at their ends near Left and Top. A limit beyond Right or
// Bottom makes a solid step without a corner; otherwise the corner fades from the limits.
void ShadowStepOnBitmap(TBitmap* Bitmap, const TRect& Work, int Percent, int LimitX, int LimitY);
void ShadowStepOnCanvas(TCanvas* Canvas, const TRect& Work, int Percent, int LimitX, int LimitY, TColor BackColor);
