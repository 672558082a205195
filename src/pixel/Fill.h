// Flood fill: the region of connected pixels (4-connected) around a seed whose colour is
// close to the seed's, filled with a colour at an opacity, or, for the magic wand,
// written as a selection mask into a separate bitmap while the image stays untouched.
#pragma once

#include "platform/Graphics.h"

// Fills the region around (X, Y) within Rect (NoClipRect: the whole image).
//   Mask     optional grey mask of the image's size: pixels whose first byte is 255
//            are outside the region (not consulted by the exact full-opacity fill).
//   Tolerance  largest per-channel difference from the seed colour (its absolute value).
//   Opacity  percent, above 100 counts as 100.
//   OutMask  optional bitmap of the image's size: when given the region is written
//            into it (black selected, white elsewhere) and the image is left alone.
// Returns 2 when done (or nothing to do), 1 when part of the region was left unfilled,
// -1 when a mask does not have the image's size, a bitmap is not 24-bit, or no memory
// is left for the work; nothing is changed then.
int FloodFill24(TBitmap* Bitmap, const TBitmap* Mask, int X, int Y, TColor Color, int Tolerance, int Opacity,
                const TRect& Rect, TBitmap* OutMask);
