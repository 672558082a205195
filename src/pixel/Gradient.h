// Colour ramps and relief frames: the hue strip, linear and diagonal two-colour
// gradients with an opacity at each end, gradients laid through a layer mask, bevelled
// frames and 3D buttons, and soft colour discs.
#pragma once

#include <cstdint>

#include "platform/Graphics.h"

// Fills the whole bitmap with the hue circle: Orientation 0 along the width, 1 along the
// height; other values draw nothing.
void HueSpectrum(TBitmap* Bitmap, uint8_t Orientation);
// Count nested one-pixel frames around Rect, each mixed in at Opacity.
void BevelFrame(TBitmap* Bitmap, const TRect& Rect, TColor TopColor, TColor LeftColor, TColor RightColor,
                TColor BottomColor, int Count, int Opacity);
// A raised or sunken bevel of Width pixels just outside Rect.
void Button3D(TBitmap* Bitmap, const TRect& Rect, int Width, int Opacity, bool Sunken);
// Styles 0 and 2 columns, 1 and 3 rows, 4 and 5 the same with the ends exchanged.
void LinearGradient(TBitmap* Bitmap, TColor Color1, int Opacity1, TColor Color2, int Opacity2, uint8_t Style,
                    const TRect& Rect);
// Styles 6 to 9: Color1 in the top-left, bottom-left, bottom-right or top-right corner.
void DiagonalGradient(TBitmap* Bitmap, TColor Color1, TColor Color2, uint8_t Style, bool Half, const TRect& Rect);
void DiagonalGradientOpacity(TBitmap* Bitmap, TColor Color1, int Opacity1, TColor Color2, int Opacity2,
                             uint8_t Style, const TRect& Rect);
void DrawGradient(TBitmap* Bitmap, TColor Color1, int Opacity1, TColor Color2, int Opacity2, uint8_t Style,
                  const TRect& Rect);
// Draws the gradient into a layer and its transparency mask together.
void GradientThroughMask(TBitmap* Bitmap, TBitmap* Mask, TColor Color1, int Opacity1, TColor Color2, int Opacity2,
                         uint8_t Style, const TRect& Rect);
// Blends Color into the disc around (X, Y) with a linear soft edge.
void ColorDisc(TBitmap* Bitmap, TColor Color, int X, int Y, int Radius, int Hardness, const TRect& Rect);
// As ColorDisc with an S-shaped edge.
void RadialMask(TBitmap* Bitmap, TColor Color, int X, int Y, int Radius, int Hardness, double Exponent,
                const TRect& Rect);
