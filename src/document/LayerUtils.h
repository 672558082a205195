// Operations that treat a layer's bitmap and its mask as one pair, and a few mask tests.
// All bitmaps are 24-bit; a mask is a grey 24-bit bitmap of the layer's size read
// through the first byte of each pixel, 0 opaque, 255 transparent.
#pragma once

#include <cstdint>
#include <functional>

#include "pixel/TransformData.h"
#include "platform/Graphics.h"
#include "platform/Types.h"

// What the layer utilities ask of the higher layers of the program, installed by the
// main window. Without them the message is not shown (0) and the split and join of layer
// bitmaps use plain defaults: 24-bit and 32-bit bitmaps and a key colour.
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
// Mirror and turn codes: 0 top-bottom, 1 left-right, 2 quarter turn clockwise, 3 quarter
// turn counter-clockwise, 4 half turn; other codes and empty bitmaps are ignored.
void FlipRotateBitmap(TBitmap* Bitmap, int Code);
// Shifts the contents by (DX, DY): with Wrap what leaves one side comes back on the other,
// without it the uncovered strip keeps its pixels (OffsetBitmap).
void ShiftBitmap(TBitmap* Bitmap, int DX, int DY, bool Wrap);
// Both resized in place with Lanczos3.
void ScaleLayerBitmaps(int Width, int Height, TBitmap* Bitmap, TBitmap* Mask);
// Resizes a layer's colour plane and mask to Width x Height without a halo at transparent
// edges. Mode 0 nearest pixel, 1..6 the resampling kernels (triangle .. Mitchell). A
// missing or empty source resizes the destination in place. A fully opaque mask is not
// resampled but made again, black, at the new size.
void ResizeLayerBitmaps(int Width, int Height, uint8_t Mode, TBitmap* SrcBitmap, TBitmap* SrcMask,
                        TBitmap* DestBitmap, TBitmap* DestMask);
// Applies a pending transformation to a layer's bitmap and mask (which must exist): both
// are resampled into a new canvas of the transformation's size; T is moved to the origin.
void TransformLayerBitmaps(TBitmap* Bitmap, TBitmap* Mask, TTransformation* T);
// Crops bitmap and mask to the part of the mask that is not white and moves Pos so that
// the layer keeps its place; nothing for a fully transparent or uncroppable mask.
void AutoCropLayerBitmaps(TBitmap* Bitmap, TBitmap* Mask, TPoint& Pos);
// The radius SpreadEdgeColors needs when B is resized to Width x Height.
int SpreadRadius(const TBitmap* B, int Width, int Height);
// Graphic of any format into a colour bitmap and a mask (through the installed hook).
int SplitLayerBitmap(const TBitmap* Graphic, TBitmap* Bitmap, TBitmap* Mask);
// A 32-bit bitmap whose alpha is 255 - mask (through the installed hook).
void JoinLayerBitmap(const TBitmap* Bitmap, const TBitmap* Mask, TBitmap* Dest);
