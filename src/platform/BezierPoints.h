// The pixels a canvas draws a Bezier curve through, for drawing the same curves elsewhere
// (in bands of rows on the cores) with the same result.
#pragma once

#include <vector>

#include "platform/Graphics.h"

// The whole pixels a canvas draws cubic Bezier segments (1 + 3n points, n >= 1) through:
// the flattened curve rounded, without a point twice in a row, at least two points.
std::vector<TPoint> FlattenBezier(const TPoint* Points, int Count);
