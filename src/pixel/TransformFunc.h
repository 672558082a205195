// Mapping a whole 24-bit bitmap through a transformation into another bitmap.
#pragma once

#include "pixel/ScanMan.h"
#include "pixel/TransformData.h"
#include "platform/Graphics.h"
#include "platform/Types.h"

// Writes into Dest the pixels of Src mapped through T, read through the sampler of Mode.
// BackColor clNone repeats Src's edge pixels where a sample reaches outside it. Pixels of
// Dest outside the mapped area keep what they held, so the caller pre-fills Dest.
// The rows are shared among the cores; the pixels are those of one thread.
void TransformBitmap(const TBitmap* Src, TBitmap* Dest, TTransformation* T, TAntialiasMode Mode, TColor BackColor);
// The same into a window of the target plane: Dest's pixel (x, y) is the plane's pixel
// (x + Origin.X, y + Origin.Y), so a part of the mapped picture is drawn without a
// bitmap of the whole plane.
void TransformBitmapAt(const TBitmap* Src, TBitmap* Dest, const TPoint& Origin, TTransformation* T,
                       TAntialiasMode Mode, TColor BackColor);
// WhiteBack (masks: new area transparent): bilinear when Smooth, else nearest, on white;
// otherwise bicubic when Smooth, else nearest, repeating the edge pixels.
void TransformBitmapSmooth(const TBitmap* Src, TBitmap* Dest, TTransformation* T, bool Smooth, bool WhiteBack);
