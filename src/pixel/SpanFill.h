// Shapes given as rows of spans (platform/CanvasSpans.h) painted one after the other.
#pragma once

#include <vector>

#include "platform/CanvasSpans.h"
#include "platform/Graphics.h"

// Paints Shapes[0], Shapes[1] ... in turn on the 24-bit Bitmap, each in Colors[i] (an RGB
// colour): each pixel ends with the colour of the last shape that covers it, the pixels no
// shape covers keep theirs, the parts off the bitmap are left out. Where each shape's span
// of a row holds the next one's (nested shapes), only the pixels that stay in a shape's
// colour are written; other rows are painted shape after shape. Rows in bands on the
// cores. Does nothing on a bitmap that is not 24-bit.
void PaintRowSpansInTurn(TBitmap* Bitmap, const std::vector<TRowSpans>& Shapes, const std::vector<TColor>& Colors);
