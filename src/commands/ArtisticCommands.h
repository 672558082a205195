// The artistic filters (airbrush, crystallize, watercolour, oil paint, palette knife,
// smudge, India ink, pointillism, charcoal and red chalk, black pencil, pastels, comics,
// colour pencils) and the filters that cut the work rectangle into cells or pieces and
// draw over them (tiles, mosaic, puzzle, grid, cross stitch). Each is one record; the
// artistic ones are one call of their recipe kept inside the selection with a soft edge,
// the cell ones keep their change inside the selection with a sharp edge and then stroke
// the selection's outline (the layer's border when no selection is shown).
#pragma once

#include <memory>
#include <vector>

#include "commands/CommandRecord.h"

// The main value of each artistic record is its first: "Radius" (airbrush), "Level" (the
// others but charcoal and comics), "Shadows" (charcoal), "Threshold" (comics).
extern const TCommandRecord AeroRecord;
extern const TCommandRecord CrystalRecord;
// "Shadows" darkens the dark tones, "Contour" adds outlines.
extern const TCommandRecord AquaRecord;
extern const TCommandRecord OilRecord;
extern const TCommandRecord KnifRecord;
extern const TCommandRecord SmudgeRecord;
// "Threshold" (0..255) of the ink.
extern const TCommandRecord IndiaInkRecord;
// "Spacing": dots spaced wider on white instead of over the picture.
extern const TCommandRecord PointRecord;
// "Highlights" (100..200), "Blood" (red chalk on cream instead of charcoal on grey),
// "Chalk" (white strokes over the highlights).
extern const TCommandRecord CharcoalRecord;
// "Contour": an outline layer over the strokes.
extern const TCommandRecord BlackPencilRecord;
// "Texture" (grained paper), "Reinforce" (sharpened first).
extern const TCommandRecord PastelsRecord;
// "Poster" (posterized first), "Pencil" (pencil lines).
extern const TCommandRecord ComicsRecord;
extern const TCommandRecord ColorPencilRecord;

// Tiles of "Size" (10..200) on "Color".
extern const TCommandRecord TilesRecord;
// Cells of "Size" (2..50), with "Contour" outlined in "Color".
extern const TCommandRecord MosaicRecord;
// Pieces of "Size" (10..300), lines "Width" (1..7) wide in "Color", or in "Relief"; the
// puzzle keeps "Opacity" (10..100) percent over the picture.
extern const TCommandRecord PuzzleRecord;
// Lines "Width" (1..9) wide in "Color" every "Size" (2..300) pixels, "Vertical" and
// "Horizontal", the count fitted with "Adjust", a soft "Relief", the selection's outline
// with "Contour".
extern const TCommandRecord GridRecord;
// Stitches of "Size" (4..20) on "Color" in a "Style" (0 cross, 1 rising, 2 falling,
// 3 triangle) with a pen "Width" (1..5) wide, a black "Grid" over them.
extern const TCommandRecord CrossPointRecord;

// The stroke size of the black pencil on a layer Height pixels high at Level.
int BlackPencilStroke(int Height, int Level);
// The dot size and step of the pointillism at Level, with or without the white spacing.
int PointDotSize(int Level);
int PointStep(int Level, bool Spacing);
// The gap between the tiles of Size.
int TilesGap(int Size);
// The cells or pieces of Size fit the rectangle: half its width and half its height hold
// one at least.
bool CellsFit(const TRect& Rect, int Size);
// The puzzle's relief picture for the rectangle Rect (line width Width, pieces of Size),
// fitted to the selection's shape as Selection gives it (on a kept canvas the caller may
// hand to GiveBackCanvas when done); its margin and blur radius.
int PuzzleReliefMargin(int Width);
int PuzzleReliefBlur(int Width);
std::unique_ptr<TBitmap> PuzzleRelief(const TSelMaskTarget& Selection, const TRect& Rect, int Size, int Width);

// The records of this file, for the registry.
const std::vector<const TCommandRecord*>& ArtisticCommands();
