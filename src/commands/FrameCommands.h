// The framing effects: a plain frame, a 3D button and 3D edges laid inside the work
// rectangle, and the effects drawn along the selection's shape: the drop shadow behind
// the selected object, the progressive contour (a colour band fading inward from the
// selection's edge, or outward from it) and the 3D border (light and dark edges).
//
// The framing records keep their whole change (they set no selection edge); the three
// others build grey pictures of the selection's shape (black paints, white leaves) and
// paint a colour through them. The shadow and the outward contour then put the pixels
// from before the command back inside the selection, and ask the undo step to keep the
// area they touched beyond the work rectangle.
#pragma once

#include <vector>

#include "commands/CommandRecord.h"

// "Cadre simple": four bands of "Width" (1..500, 20) pixels along the inside of the work
// rectangle in "Color" (white) at "Opacity" (10..100 %, 60), into the alpha mask too
// while painting on alpha. Refused when the rectangle is not 2 x width + 1 wide and high.
extern const TCommandRecord FrameRecord;
// "Diapositive": "Color" (black) at "Opacity" (10..100 %, 100) over the work rectangle
// but a rounded window "Width" (3..500, 10) pixels inside it, with corners of 20 pixels
// ("Round" 0) or 60 (1) and an edge blurred by 2 ("Blur" 0) or 9 (1) pixels. Refused when
// the rectangle is not 2 x width + 1 wide and high.
extern const TCommandRecord SlideRecord;
// "Bouton 3D": a raised bevel of "Width" (4..50, 10) at "Opacity" (10..100 %, 70) inside
// the work rectangle; "Relief" 1 (double) adds a sunken one of half the width inside it.
// Needs 2 x width + 1 pixels each way, twice that for the double relief.
extern const TCommandRecord Button3DRecord;
// "Bords en relief": a raised then a sunken bevel of "Width" (1..30, 4) at 60 %, the band
// they make smoothed when "Blur" (on) is set. Needs 3 x width + 1 pixels each way.
extern const TCommandRecord Frame3DRecord;

// "Ombre portée": the selection's shape moved by "DX", "DY" (-100..100, 7) painted in
// "Color" (black) at "Opacity" (10..100 %, 80), soft when "Style" is 1 (the default; 0
// flat), behind the selected object: its pixels (and its alpha) come back through its
// shape. Repeat only with a shown selection that is not inverted.
extern const TCommandRecord ShadowRecord;
// The drop shadow's pass on P. WholeLayer draws the shapes on layer-sized pictures and
// lays each stage over the whole area; otherwise (unless painting on alpha) the shapes
// are drawn over the areas they touch, one byte a pixel, and laid in one pass: the very
// same pixels.
void DropShadowPass(const TCommandPass& P, bool WholeLayer);
// "Contour progressif": a band of "Width" (3..100, 20) pixels in "Color" (black) at
// "Opacity" (50..100 %, 100), fading from the selection's edge inward, or with "Outside"
// outward; "Effect" 0 none, 1 blurred (default), 2 diffused. A hidden selection counts
// as its rectangle. Inside, it needs a rectangle of 2 x width + 1 pixels each way.
extern const TCommandRecord ProgContourRecord;
// "Contour 3D": a light edge in "Color1" (white, when "UseColor1") and a dark one in
// "Color2" (black, when "UseColor2") of "Width" (1..100, 7) at "Opacity" (10..100 %, 80)
// inside the selection's shape; "Position" 0..3 (top left, bottom left, top right,
// bottom right) is the side the light comes from; "Soft" (on) blurs the edges by twice
// the width (3..50), "Gradient" (off) fades them away from the lit corner.
extern const TCommandRecord Border3DRecord;

// The progressive contour's pass on P. RingByRing draws the band the plain way, one
// ring after another over the whole area (each step a pass over the shape); otherwise
// rectangles and traced shapes are measured in one pass by their distance to the edge,
// and the elliptic, rounded and diamond rings are laid row by row, each pixel drawn only
// by the rings that still show there: the very same pixels.
void ProgressiveContourPass(const TCommandPass& P, bool RingByRing);

// The records of this file, for the registry.
const std::vector<const TCommandRecord*>& FrameCommands();
