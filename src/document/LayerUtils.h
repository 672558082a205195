// Operations that treat a layer's bitmap and its mask as one pair, and a few mask tests.
// All bitmaps are 24-bit; a mask is a grey 24-bit bitmap of the layer's size read
// through the first byte of each pixel, 0 opaque, 255 transparent.
#pragma once

#include <functional>

#include "platform/Graphics.h"
#include "platform/Types.h"

// What the layer utilities ask of the higher layers of the program, installed by the
// main window; empty hooks do nothing.
struct TLayerUtilsHooks {
  // Shows the "invalid data file" error box; returns its modal result.
  std::function<int()> ShowInvalidDataMessage;
  // Splits a graphic of any format into a 24-bit colour bitmap and a grey mask; 0 no
  // transparency, 1 from the transparent colour, 2 from an alpha channel.
  std::function<int(const TBitmap* Graphic, TBitmap* Bitmap, TBitmap* Mask)> SplitBitmapMask;
  // Builds a 32-bit bitmap whose alpha is 255 - mask; WhiteOption forces white under
  // fully transparent pixels.
  std::function<void(const TBitmap* Bitmap, const TBitmap* Mask, TBitmap* Dest, bool WhiteOption)> JoinBitmap32;
};
extern TLayerUtilsHooks LayerUtilsHooks;
void ResetLayerUtilsHooks();

// The program's error box for a damaged layer record; 0 when no box can be shown.
int ShowInvalidDataMessage();
// True when the first byte of every pixel is 0 (also for an empty mask).
bool IsMaskOpaque(const TBitmap* Mask);
// True when the mask is not empty, (X, Y) lies inside it and its first byte there is 255.
bool IsMaskTransparentAt(const TBitmap* Mask, int X, int Y);
// The bitmap becomes 24-bit, not transparent, Width x Height, filled with Color.
void InitLayerBitmap(TBitmap* Bitmap, int Width, int Height, TColor Color);
// Pixels whose mask value is exactly 255 become white.
void ClearMaskedPixels(TBitmap* Bitmap, const TBitmap* Mask);
// A white Width x Height canvas receives the old picture with its top-left at (X, Y).
void ResizeCanvasBitmap(TBitmap* Bitmap, int Width, int Height, int X, int Y);
// Before resampling: each fully transparent pixel of Rect takes the colour of an opaque
// pixel on the square ring at distance Radius (the last one found along the ring).
void SpreadEdgeColors(TBitmap* Bitmap, const TBitmap* Mask, int Radius, TRect Rect);
// The radius SpreadEdgeColors needs when B is resized to Width x Height.
int SpreadRadius(const TBitmap* B, int Width, int Height);
// Graphic of any format into a colour bitmap and a mask (through the installed hook).
int SplitLayerBitmap(const TBitmap* Graphic, TBitmap* Bitmap, TBitmap* Mask);
// A 32-bit bitmap whose alpha is 255 - mask (through the installed hook).
void JoinLayerBitmap(const TBitmap* Bitmap, const TBitmap* Mask, TBitmap* Dest);
