// The program's built-in textures "TXT1" to "TXT8" and the two ways the texture commands
// lay them on a picture. Relief textures are black and white marks on a neutral grey
// ground: black darkens, white lightens. Tiled textures are drawn on pure red, which is
// left out when they are laid.
#pragma once

#include <memory>

#include "platform/Graphics.h"
#include "platform/Types.h"

// Texture 1 to 8 ("TXT1" to "TXT8"); nullptr for any other number. Each call makes a
// new bitmap, the same for the same number.
std::unique_ptr<TBitmap> BuiltinTexture(int Number);
// The texture's marks as relief of Strength percent within Rect, the texture repeated
// from Rect's top-left.
void ApplyReliefTexture(const TBitmap* Texture, TBitmap* Bitmap, int Strength, const TRect& Rect);
// The texture tiled over Rect at Opacity percent from the bitmap's origin, pure red
// (tolerance 7) left out.
void ApplyTiledTexture(const TBitmap* Texture, TBitmap* Bitmap, int Opacity, const TRect& Rect);
// "1 pixel sur 2": every other pixel, in a checkerboard from the bitmap's origin, is
// darkened by mixing 55 % of black into it.
void DarkenCheckerboard(TBitmap* Bitmap, const TRect& Rect);
