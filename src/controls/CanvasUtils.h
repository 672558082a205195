// Drawing helpers of the custom-drawn controls: tiled, plain and gradient fills, frames
// and bands between rectangles, and colour tones (lightness, mixing by a fraction,
// darkening and lightening). System colours are resolved before any arithmetic.
#pragma once

#include "platform/Graphics.h"
#include "platform/Types.h"

// Tiles Bitmap over Rect from its top-left corner; edge tiles are cut.
void TileBitmap(TCanvas* Canvas, const TRect& Rect, TBitmap* Bitmap);
void FillRectColor(TCanvas* Canvas, TColor Color, const TRect& Rect);
// One-pixel stripes from Color1 toward Color2 (columns when Horizontal, else rows);
// channel i is c1 + (c2 - c1) * i / n truncated, so Color2 itself is never reached.
void GradientFillRect(TCanvas* Canvas, const TRect& Rect, TColor Color1, TColor Color2, bool Horizontal);

// Lightness 0..1: mode 1 luminance, 2 largest channel, 3 smallest, other the average.
double ColorLightness(TColor Color, int Mode);
// Color1 moved toward Color2 by Fraction (0..1; 0 or below gives Color1 and 1 or above
// Color2, both unresolved). Note: the overload taking an int is the pixel engine's,
// whose third argument is a percentage.
TColor MixColors(TColor Color1, TColor Color2, double Fraction);
TColor DarkenColor(TColor Color, double Fraction);
TColor LightenColor(TColor Color, double Fraction);

// Fills with the canvas brush the part of Outer that Inner does not cover.
void FillOutside(TCanvas* Canvas, const TRect& Outer, const TRect& Inner);
// A frame Width pixels wide inside Rect, in the brush colour.
void FillFrame(TCanvas* Canvas, const TRect& Rect, int Width);
