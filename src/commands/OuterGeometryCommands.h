// The whole-document commands that enlarge the canvas around the background: the outer
// frame, the outer shadow, the assembling of the clipboard image beside the picture, and
// the skew. Each rebuilds the background from the picture as it was and carries the
// layers above along, so the same record runs in the main window
// (commands/CommandRunner.h) and on a plain layered image (commands/RunOnDocument.h).
#pragma once

#include <vector>

#include "commands/CommandRecord.h"

class TMyImageLayered;

// "Encadrement extérieur": a frame of Width pixels all around the picture in Colour, or
// in the run's pattern tiled from the top-left corner when one is given. The picture
// lands at (Width, Width) and the layers above move with it. An alpha mask of the
// background grows with the bitmap (the frame is opaque in it).
extern const TCommandRecord OuterFrameCommand;

// "Ombre extérieure": the picture over a shadow of itself on a new background. Width is
// the shadow's offset, Margin the free band around picture and shadow, Position the
// corner the shadow falls towards (0 top left, 1 bottom left, 2 top right, 3 bottom
// right), Opacity the shadow's strength in percent, ShadowColour its colour, Soft (1) a
// blurred edge of Radius pixels instead of a flat one, Colour the new background's colour
// (or the run's pattern, tiled). An alpha mask of the background grows with the bitmap.
extern const TCommandRecord OuterShadowCommand;

// Where the outer shadow puts the picture and its shadow on a W x H background: the new
// size, the picture's corner and the shadow rectangle.
struct TOuterShadowPlace {
  int Width = 0, Height = 0;
  TPoint Picture;
  TRect Shadow;
};
TOuterShadowPlace OuterShadowPlace(int W, int H, int ShadowWidth, int Margin, int Position);

// "Assembler le collage": the run's picture (Pattern, with PatternMask as its mask: the
// clipboard image) is placed beside the background on Side 0 right, 1 below, 2 left or 3
// above; the canvas grows to hold both, the uncovered area takes the context's background
// colour. A picture with transparency over a background without an alpha mask takes that
// colour where it is transparent; a background with an alpha mask gets the picture's mask
// (opaque when it has none) and a transparent uncovered area.
extern const TCommandRecord AssembleCommand;

// "Incliner": the background skewed by Amount percent (-50 .. 50) along the horizontal
// axis (Vertical 0: a positive amount moves the top to the right) or the vertical one,
// the canvas enlarged by the shift, the uncovered corners in Colour (transparent with an
// alpha mask), sampled smoothly with Smooth; with AllLayers every bitmap layer above is
// skewed alike and keeps its place on the picture.
extern const TCommandRecord SkewCommand;
// The skew factors of an amount along an axis: (-Amount / 100, 0) or (0, -Amount / 100).
void SkewFactors(int Amount, bool Vertical, double& FX, double& FY);

// Every record of this family.
const std::vector<const TCommandRecord*>& OuterGeometryCommands();

// Whether the outer frame (and, with TrueColourToo, the outer shadow) may run on Image:
// its background needs no transparency (no key colour, no alpha mask, shown fully
// opaque), and for the shadow the image is in true colour. The menu items follow this
// rule, and so does Repeat.
bool OuterDecorationAllowed(const TMyImageLayered* Image, bool TrueColourToo);

// The image has a text layer above its background.
bool HasTextLayers(const TMyImageLayered* Image);
