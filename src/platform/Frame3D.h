// The classic three-dimensional frame of the class library: Width nested one-pixel rings
// inside Rect, the top and left sides in TopColor, the bottom and right sides in
// BottomColor (the top-right and bottom-left corner pixels take BottomColor).
#pragma once

#include "platform/Graphics.h"
#include "platform/Types.h"

// Rect comes back shrunk by Width on every side.
void Frame3D(TCanvas* Canvas, TRect& Rect, TColor TopColor, TColor BottomColor, int Width);
