// Selection masks: the active document's selection turned into pixel masks (sharp,
// antialiased or with a soft edge) in the current layer's coordinates, the last change
// kept inside the selection by blending the undo step's stored pixels back outside it,
// the selection outline drawn into the layer, and masks turned back into selections
// (magic wand, add and subtract, inverse, fringe).
//
// In the selection masks black (0) marks selected pixels and white (255) the others. In
// the restore masks handed to an undo step black gives the stored pixel back (outside
// the selection) and white keeps the change; values between mix.
//
// Every routine works on a TSelMaskTarget: the document's image, the current layer's
// bitmap and mask, the undo list and snapshots, the colour depth and the selection frame.
// ActiveSelMaskTarget() describes the active document through the main services; a
// caller that keeps its selection elsewhere fills one itself. Every returned bitmap
// belongs to the caller.
#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

#include "document/ShapeManager.h"
#include "platform/Graphics.h"
#include "platform/Types.h"

class TMyImageLayered;
class TSelectionControl;
class TUndoList;

struct TSelMaskTarget {
  TMyImageLayered* Image = nullptr;
  // The current layer's bitmap and alpha mask (the mask may be empty).
  TBitmap* Bitmap = nullptr;
  TBitmap* Mask = nullptr;
  TUndoList* Undo = nullptr;
  // The snapshots taken by the undo preparation (may be nullptr).
  TBitmap* BmpUndo = nullptr;
  TBitmap* MaskUndo = nullptr;
  // More than 256 colours.
  bool TrueColor = true;

  // The selection frame: shown, inverted, its shape, its rectangle in image pixels and
  // the shape manager that holds the outline of polygon and traced shapes.
  bool Visible = false;
  bool Invert = false;
  TMyShape Shape = ssRect;
  TRect BmpSelRect;
  TShapeManager* Shapes = nullptr;
  // When given, the routines that make a new selection write it back to this frame too.
  TSelectionControl* Sel = nullptr;
};

class TMainServices;
// The active document as the main services describe it (nothing selected without a
// selection frame).
// Without WithSnapshots the target leaves the undo snapshots out (the routines that keep a
// change inside the selection do not read them).
TSelMaskTarget ActiveSelMaskTarget(TMainServices* S, bool WithSnapshots = true);
TSelMaskTarget ActiveSelMaskTarget();

// The smoothing choice for selection edges of the Selection menu: 0 "Aucun", 1 "Lisser"
// (the start value), 2 "Contour progressif". Read by the mask routines and the commands.
extern int SelectionSmoothing;
// The pattern loader used by outlines drawn with a pattern file: fills the pattern and
// its mask (left empty when the pattern has none); false when the file cannot be read.
// Without one, a pattern outline draws nothing.
extern std::function<bool(const QString& FileName, TBitmap* Pattern, TBitmap* PatternMask)> LoadSelectionPattern;
void ResetSelMaskState();
// "Aucun" is chosen.
inline bool SelectionNoSmoothing() { return SelectionSmoothing == 0; }

// Kinds of restore mask.
constexpr int smkSharp = 0;
constexpr int smkSoft = 1;
constexpr int smkSmooth = 2;
// Width of the soft edge.
constexpr int SoftEdgeWidth = 9;

// False when the frame is hidden; true for a shape other than a rectangle; for a
// rectangle true when it is inverted or with Force.
bool NeedSelectionMask(const TSelMaskTarget& T, bool Force);
// A 24-bit bitmap of the current layer bitmap's size, white or black.
std::unique_ptr<TBitmap> NewLayerSizedMask(const TSelMaskTarget& T, bool White);
// The selection's shape fitted to Rect, filled or stroked in Color on Bitmap.
void FillSelectionShape(const TSelMaskTarget& T, TBitmap* Bitmap, const TRect& Rect, TColor Color, bool Smooth);
void StrokeSelectionShape(const TSelMaskTarget& T, TBitmap* Bitmap, const TRect& Rect, TColor Color, int Width,
                          bool Smooth);

// The mask of the selection over Rect (layer pixels) cut to the current layer; nullptr
// when nothing is left. Without a shown frame the whole layer is the shape.
std::unique_ptr<TBitmap> SelectionMaskBitmap(const TSelMaskTarget& T, TRect Rect, bool Invert, bool Smooth);
std::unique_ptr<TBitmap> WholeLayerSelectionMask(const TSelMaskTarget& T, bool Invert, bool Smooth);
// SelectionMaskBitmap later, a rectangle at a time, for the selection and layer as they
// are now: each call draws only the rectangle asked for (cut to the layer; nullptr when
// nothing is left), with the very values the layer-sized mask has there.
using TSelectionMaskSource = std::function<std::unique_ptr<TBitmap>(const TRect& Rect)>;
TSelectionMaskSource SelectionMaskSource(const TSelMaskTarget& T, bool Invert, bool Smooth);
// The same over Rect (image pixels) cut to the whole image, the frame shown or not.
std::unique_ptr<TBitmap> ImageSelectionMaskBitmap(const TSelMaskTarget& T, TRect Rect, bool Invert, bool Smooth);
std::unique_ptr<TBitmap> WholeImageSelectionMask(const TSelMaskTarget& T, bool Invert, bool Smooth);

// The layer-sized restore mask of Kind (0 sharp, 1 soft, other antialiased); nullptr
// when it cannot be made.
std::unique_ptr<TBitmap> BuildSelectionMask(const TSelMaskTarget& T, int Kind);
// The same values over Area (layer pixels) only: a mask whose top-left pixel lies at
// Origin of the layer and that covers at least Area cut to the layer; nullptr when
// nothing is left.
std::unique_ptr<TBitmap> BuildSelectionMaskOver(const TSelMaskTarget& T, int Kind, const TRect& Area,
                                                TPoint& Origin);
// Keeps the last change only inside the selection: the current undo step's stored
// pixels come back through a restore mask (with Flat only where the mask is black).
void ApplySelectionMaskToUndo(const TSelMaskTarget& T, int Kind, bool Flat);
// Makes the selected part of the current layer transparent within R (layer pixels):
// white is painted into its alpha mask through a restore mask of Kind.
void ClearAlphaThroughSelection(const TSelMaskTarget& T, int Kind, const TRect& R);
// Strokes the selection's outline (or the image border for a hidden or inverted frame)
// into the current layer in Color or with the pattern of PatternFile, Width wide.
void DrawSelectionOutline(TSelMaskTarget& T, TColor Color, int Width, bool Smooth, const QString& PatternFile);

// Masks back to selections. Each returns the new bounds, or an empty rectangle when
// nothing was traced (the frame's point list is then empty, its other values stay).
TRect InvertSelectionShape(TSelMaskTarget& T);
// Adds (or with Subtract removes) the shape NewShape just drawn with the rubber band in
// NewRect (image pixels); NewShapes is the view's shape manager (nullptr: simple shapes).
TRect CombineSelectionShape(TSelMaskTarget& T, TShapeManager* NewShapes, TMyShape NewShape, const TRect& NewRect,
                            bool Subtract);
// A selection from a layer-sized mask (dark = selected): Mode 0 replaces, 1 adds, 2
// subtracts.
TRect MaskToSelection(TSelMaskTarget& T, const TBitmap* Mask, int Mode);
// The selection becomes a band of Width along its outline.
TRect MakeSelectionFringe(TSelMaskTarget& T, int Width);
