// Drawing with a painter in bands of rows on the cores. Each band of a 24-bit bitmap gets
// a painter of its own over its rows (no antialiasing, clipped to the band and to a
// rectangle, in the bitmap's coordinates), so that shapes drawn one over the other in
// copy mode give the same pixels whatever the bands: every band draws, in the same order,
// the shapes that reach into it.
#pragma once

#include <functional>

#include <QColor>
#include <QPainter>

#include "platform/Graphics.h"

// The pen a canvas draws with: the colour, Width pixels wide (round ends beyond one pixel).
QPen CanvasPen(TColor Color, int Width);
// The solid brush a canvas fills with.
QBrush CanvasBrush(TColor Color);

// Calls Fn(painter, first row, row after the last) for every band of rows of Clip (cut
// to the bitmap), in parallel. Nothing happens unless the bitmap is 24-bit.
void PaintInRowBands(TBitmap* Bitmap, const TRect& Clip,
                     const std::function<void(QPainter& P, int Top, int Bottom)>& Fn);
