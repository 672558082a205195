// Drawing with a painter in bands of rows on the cores. Each band of a 24-bit bitmap gets
// a painter of its own over its rows (no antialiasing, clipped to the band and to a
// rectangle, in the bitmap's coordinates), so that shapes drawn one over the other in
// copy mode give the same pixels whatever the bands: every band draws, in the same order,
// the shapes that reach into it.
#pragma once

#include <functional>
#include <vector>

#include <QColor>
#include <QPainter>

#include "pixel/BmpData24.h"
#include "platform/Graphics.h"

// The pen a canvas draws with: the colour, Width pixels wide (round ends beyond one pixel).
QPen CanvasPen(TColor Color, int Width);
// The solid brush a canvas fills with.
QBrush CanvasBrush(TColor Color);

// Calls Fn(painter, first row, row after the last) for every band of rows of Clip (cut
// to the bitmap), in parallel. Nothing happens unless the bitmap is 24-bit. MaxRows, when
// above 0, bounds the rows of a band.
void PaintInRowBands(TBitmap* Bitmap, const TRect& Clip,
                     const std::function<void(QPainter& P, int Top, int Bottom)>& Fn, int MaxRows = 0);

// A shape as a painter draws it in one colour at a whole-pixel place: the pixels it sets,
// as runs of each row, found once on a small picture. The painter sets the same pixels
// wherever such a shape falls, so a shape drawn many times is written run by run instead
// of painted anew each time.
class TPaintedShape {
 public:
  // Draw(painter, colour) draws the shape with its origin at (0, 0) (no antialiasing);
  // it sets no pixel farther than Reach from the box (0, 0, Width, Height).
  TPaintedShape(int Width, int Height, int Reach, const std::function<void(QPainter& P, TColor C)>& Draw);
  // Sets the shape's pixels, its origin at (X, Y), to Color within Clip (a 24-bit bitmap;
  // Clip inside it).
  void Put(TBitmap* Bitmap, int X, int Y, const TRGB& Color, const TRect& Clip) const;
  // The rows the shape covers, from its origin: [Top, Bottom).
  int Top() const { return FTop; }
  int Bottom() const { return FBottom; }

 private:
  struct TRun {
    int Y, X0, X1;
  };
  std::vector<TRun> FRuns;
  int FTop = 0, FBottom = 0;
};
