// Copy of a rectangle of one bitmap onto a rectangle of another, stretched to fit.
#pragma once

#include "platform/Graphics.h"

// Dest and Source may have any size; a destination rectangle given right to left or
// bottom to top mirrors the copy. Each destination pixel takes the source pixel under
// its centre, or with Halftone, where the copy reduces, the mean of the source pixels
// it covers. Only pixels inside DestClip and the destination bitmap change; source
// pixels outside the source bitmap leave their destination pixel alone.
void StretchBlt(TBitmap* Dest, const TRect& DestRect, const TBitmap* Source, const TRect& SourceRect,
                TCopyMode Mode, bool Halftone, const TRect& DestClip);
