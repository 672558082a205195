// The layers above the background following a change of the whole image's geometry:
// moved, scaled or turned so that they keep their place on the picture. Only bitmap and
// text layers have a position; adjustment and colour layers stay as they are. The caller
// has already transformed the background (layer 0).
#pragma once

#include <QString>

#include "platform/Types.h"

class TBitmap;
class TLayerItem;
class TMyImageLayered;

// The next automatic layer caption: "#" followed by the highest number that a caption
// "#n" uses (every digit of it; "#" with anything but digits counts as 0), plus 1; "#1"
// when no caption starts with "#", "#0" for an image without layers.
QString NextLayerName(const TMyImageLayered* Image);

// Gives the background the next free layer name and inserts Bitmap under it as the new
// background "#0" (all transparent with Transparent); the new background is current.
// Nothing for an image without layers or without Bitmap.
void InsertBackgroundLayer(TMyImageLayered* Image, const TBitmap* Bitmap, bool Transparent);

// Adds (DX, DY) to the position of every bitmap and text layer above the background;
// nothing when both are 0.
void OffsetAllLayers(TMyImageLayered* Image, int DX, int DY);
// Resizes every bitmap layer above the background to Round(FX w) x Round(FY h) and fits
// every text layer to that size; the positions become (Round(x FX), Round(y FY)). Nothing
// when both factors are 1.
void ScaleAllLayers(TMyImageLayered* Image, double FX, double FY);
// Turns every bitmap and text layer above the background by Angle degrees (positive:
// clockwise on screen) about the image centre: the layer's corner is carried from an
// image of OldWidth x OldHeight into the turned background's size, and the layer is
// placed so that it stays on the same picture content. Nothing for angle 0.
void RotateAllLayers(TMyImageLayered* Image, double Angle, int OldWidth, int OldHeight);
// Flips or turns every bitmap and text layer above the background the way the background
// was just flipped or turned, and mirrors its position within the background. Kind: 1
// top-bottom, 2 left-right, 3 a quarter turn clockwise, 4 a quarter turn counter-clockwise,
// 5 a half turn; the negative of a kind undoes it (-3 turns counter-clockwise, -4
// clockwise). A text layer is not mirrored by a flip (it keeps its reading direction);
// a turn changes its text angle. Positions use the exact mirror (W - x - w), so a layer
// that covers the background stays on it. Nothing for kind 0.
void FlipTurnAllLayers(TMyImageLayered* Image, int Kind);
// Skews every bitmap layer above the background the way the background was just skewed
// by (FX, FY) from a size of OldWidth x OldHeight (text layers keep their shape), and
// corrects each position so that the layer stays on the same picture content.
void SkewAllLayers(TMyImageLayered* Image, double FX, double FY, int OldWidth, int OldHeight);
// Crops Layer to R (layer pixels, cut to its bitmap) and moves it by R's top-left so
// that the part kept stays in place. ShapeMask, when given, is a mask of R's size (0
// inside the selection's shape, 255 outside) combined into the layer's alpha mask by
// the larger value, so that the layer becomes transparent outside the shape. False when
// nothing of the layer lies in R (the layer is unchanged).
bool CropLayerToSelection(TLayerItem* Layer, TRect R, const TBitmap* ShapeMask);
// Crops the background to R (image pixels, cut to the image) and moves every layer
// above it by (-R.Left, -R.Top); the other layers keep their bitmaps. ShapeMask (R's
// size, 0 inside the shape, 255 outside; nullptr for a plain rectangle) makes the
// background transparent outside the shape when it has an alpha mask, else paints
// FillColor there. Returns the rectangle used (empty: nothing changed).
TRect CropCanvasToSelection(TMyImageLayered* Image, TRect R, const TBitmap* ShapeMask, TColor FillColor);
