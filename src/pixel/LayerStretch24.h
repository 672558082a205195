// A layer put onto a 24-bit target with the normal blend, nearest pixel, through its
// mask and at its opacity: the loop of the layered view and of the composite, which
// blends straight from the layer's rows (at scale 1) or from one gathered copy of the
// source row a target row reads (at any other scale) with the wide pixel loops.
#pragma once

#include "platform/Graphics.h"
#include "platform/Types.h"

// The whole of Src stretched onto DestRect of Dest (which may lie partly outside it),
// blended through Mask (nullptr or empty: none; first byte 0 draws, 255 leaves the
// target) at Opacity percent, only inside Clip. The pixels are those of
// StretchRect24MaskOpacity (with a mask) or StretchRect24Opacity (without).
//
// Returns false, having drawn nothing, for what it does not take: a bitmap or mask that
// is not 24-bit, a mask smaller than Src, a source without a mask whose transparent
// colour is left out, Src drawn onto itself. The caller draws those the general way.
bool StretchLayer24(const TBitmap* Src, const TBitmap* Mask, int Opacity, TBitmap* Dest, const TRect& DestRect,
                    const TRect& Clip);
