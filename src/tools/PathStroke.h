// The brush stroke of a vector path: its lines drawn with the styled thick lines of the
// painting tools.
#pragma once

#include "document/PathData.h"
#include "platform/Graphics.h"

// Strokes Path with DrawBrushLine in Color, Width and pen style Style (tools/LineBrush24.h),
// its BmpBounds(2) top-left moved to (X, Y), within RClip (empty: the whole bitmap). A
// polyline is one line from each point to the next; a curved segment is sampled and
// drawn from the last drawn point to each sample whose whole-pixel position differs from
// it. Nothing for fewer than 2 vertices. The dash pattern carries on from the line state:
// the caller resets it (ResetBrushLineState) before the first path of a stroke.
void StrokePath(const TPathData& Path, TBitmap* Bitmap, int X, int Y, TColor Color, int Width, int Style,
                const TRect& RClip);
