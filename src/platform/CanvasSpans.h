// The pixels the canvas covers when it draws a shape, worked out row by row without
// drawing. The canvas draws through Qt's raster engine: its aliased fill of the shape's
// outline (curves flattened, pixel centres inside) and its one-pixel pen (curves cut into
// lines, each line walked in fixed point). Both are followed here step by step, so the
// rows come out exactly as the canvas paints them; a caller that has to fill many nested
// shapes paints the rows itself instead of having the canvas fill each shape whole.
#pragma once

#include <vector>

#include "platform/Types.h"

// For each row from Top on, the first and last pixel covered (First > Last: none).
struct TRowSpans {
  int Top = 0;
  std::vector<int> First, Last;
  int Rows() const { return static_cast<int>(First.size()); }
};

// The pixels TCanvas::RoundRect(R.Left, R.Top, R.Right, R.Bottom, X3, Y3) covers with a
// solid one-pixel pen (pmCopy) and a solid brush of one colour, on a picture of the bounds
// Bounds with no clip. False (Out left empty) where the rule is not followed here: a corner
// size of 0, a rectangle less than 2 pixels wide or high or not 2 pixels inside Bounds;
// the caller then draws with the canvas.
bool RoundRectRowSpans(const TRect& R, int X3, int Y3, const TRect& Bounds, TRowSpans& Out);

// The pixels TCanvas::Ellipse(R.Left, R.Top, R.Right, R.Bottom) covers with a solid
// one-pixel pen and a solid brush of one colour, on a picture of the bounds Bounds with no
// clip. False (Out left empty) for an ellipse more than 3 times wider than high or higher
// than wide, less than 3 pixels across, or not 2 pixels inside Bounds.
bool EllipseRowSpans(const TRect& R, const TRect& Bounds, TRowSpans& Out);
