// Facts about a layered document that the main window and anything standing in for it
// compute the same way: its current layer and bitmaps, its colour mode, its alpha, and
// the rectangle and kind of the selection that commands work on. Doc may be nullptr (no
// image): every answer is then the empty one.
#pragma once

#include "platform/Types.h"

class TBitmap;
class TLayerItem;
class TMyImageLayered;

// The selection frame shown on a document, as far as commands care: whether it is
// shown, inverted, of another shape than the plain rectangle, and its rectangle in image
// pixels.
struct TSelectionState {
  bool Visible = false;
  bool Inverted = false;
  bool Shaped = false;
  TRect Rect;
};

TLayerItem* CurrentLayerOf(const TMyImageLayered* Doc);
// The current layer's bitmap and alpha mask; the background's bitmap.
TBitmap* LeBitmap(const TMyImageLayered* Doc);
TBitmap* LeMasque(const TMyImageLayered* Doc);
TBitmap* LeFond(const TMyImageLayered* Doc);
// True colour: the colour count is above 256, or 0 (true colour) or -1 (a background
// with a mask).
bool Mode16M(const TMyImageLayered* Doc);
// The background has a non-empty mask; with CheckBkgVisible also when it is hidden or
// below 100 % opacity.
bool ModeRGBA(const TMyImageLayered* Doc, bool CheckBkgVisible);
// The current layer's mask is not empty.
bool HasAlpha(const TMyImageLayered* Doc);
// Painting on alpha (the option DessinAlpha) is on and the current layer has alpha.
bool DessinerSurAlpha(const TMyImageLayered* Doc, bool DessinAlpha);
// True colour, and the selection is hidden or neither inverted nor shaped.
bool PlainSelection(const TMyImageLayered* Doc, const TSelectionState& Sel);
// The rectangle commands work on, in the current layer's coordinates: the visible
// selection, the whole image (the background's bounds) for an inverted one, the whole
// layer without one; empty without a current layer bitmap.
TRect LaSelection(const TMyImageLayered* Doc, const TSelectionState& Sel);
