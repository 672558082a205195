// Bending a picture along a curve: every column (horizontal axis) or row (vertical axis)
// moves by the curve's offset from the axis at that place. The offsets come from a traced
// curve (document/DeformCurve.h); here they are smoothed and applied with sub-pixel
// sampling.
#pragma once

#include <vector>

#include "pixel/ScanMan.h"
#include "platform/Graphics.h"

// The curve's offsets: one a column (horizontal axis) or a row (vertical axis), in pixels.
using TDeformPoints = std::vector<float>;

// The fewest offsets a bend works with: shorter curves leave the picture as it is.
constexpr int DeformMinOffsets = 12;
// Offsets closer together than this bend nothing (the destination is a plain copy).
constexpr double DeformFlatRange = 0.33;

// Each offset becomes the mean of its neighbours within Count on either side (fewer near
// the ends: i + 1 at the start, L - i + 1 at the end, L the last index), reading the first
// or last offset for places before or after the list.
TDeformPoints SmoothOffsets(const std::vector<int>& Offsets, int Count);

// Moves every column (Horizontal) or row of Rect in Src by its offset times Scale (0 takes
// the spacing of the offsets over the rectangle, more than 3 counts as 3) into Dest,
// sampling with Mode. Without LayerMode Dest takes Src's size (its pixels stay where they
// already match it) and only Rect changes; with LayerMode Dest becomes the whole
// bent picture, taller (wider) by the range of the offsets. BackColor fills what no source
// pixel covers; clNone keeps Src's own pixel there without LayerMode, the nearest edge
// pixel with it. Fewer than DeformMinOffsets offsets change nothing; a flat curve copies
// Src. One progress step a row; a refused step ends the work.
void DeformByOffsets(TBitmap* Src, TBitmap* Dest, bool Horizontal, const TDeformPoints& Points, double Scale,
                     TColor BackColor, TRect Rect, TAntialiasMode Mode, bool LayerMode);

// The size DeformByOffsets gives Dest in LayerMode for a Width x Height source.
void DeformedLayerSize(int Width, int Height, bool Horizontal, const TDeformPoints& Points, double Scale,
                       int& NewWidth, int& NewHeight);
