// Selection masks: a document's selection turned into pixel masks (sharp, antialiased or
// with a soft edge) in the current layer's coordinates, the last change kept inside the
// selection by blending the pixels it replaced back outside it (those an undo step
// stored, or a saved copy when no undo step is kept), the selection outline drawn into the
// layer, and masks turned back into selections (magic wand, add and subtract, inverse,
// fringe). Nothing here needs a window: batch, plug-ins and tests call the same routines
// the main window does.
//
// In the selection masks black (0) marks selected pixels and white (255) the others. In
// the restore masks black gives the pixel as it was before back (outside the selection)
// and white keeps the change; values between mix.
//
// Every routine works on a TSelMaskTarget: the document's image, the current layer's
// bitmap and mask, the undo list and snapshots, the colour depth and the selection frame.
// The main window describes its active document with one; a caller
// that keeps its selection elsewhere fills one itself. Every returned bitmap belongs to
// the caller.
#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "document/ShapeManager.h"
#include "platform/Graphics.h"
#include "platform/Types.h"

class TMyImageLayered;
class TUndoList;

// Shows a new selection on whatever frame displays the target's selection: its shape, its
// rectangle in image pixels and whether it is inverted.
using TSelectionFrameWriter = std::function<void(TMyShape Shape, const TRect& BmpSelRect, bool Invert)>;

struct TSelMaskTarget {
  // The document; nullptr for a plain bitmap (a batch step, a plug-in): the selection
  // rectangle is then in the bitmap's own pixels and the routines of the whole image
  // find nothing.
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
  TMyShape Shape = TMyShape::ssRect;
  TRect BmpSelRect;
  TShapeManager* Shapes = nullptr;
  // When given, the routines that make a new selection write it back through this too.
  TSelectionFrameWriter WriteFrame;
};

// The smoothing choice for selection edges of the Selection menu: 0 "Aucun", 1 "Lisser"
// (the start value), 2 "Contour progressif". Read by the mask routines and the commands.
extern int SelectionSmoothing;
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
// The shape fitted to each of Rects in turn, filled in the matching colour over what the
// fills before it left: the pixels FillSelectionShape gives called for each in order. The
// smooth polygon shapes (ellipse, rounded rectangle, diamond, triangles, polygon) are
// drawn row by row, each pixel only by the fills that still show there, so a stack of
// nested shapes costs about its edges.
void FillSelectionShapesInTurn(const TSelMaskTarget& T, TBitmap* Bitmap, const std::vector<TRect>& Rects,
                               const std::vector<TColor>& Colors, bool Smooth);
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
// The restore mask that keeps a change over Region (layer pixels) inside the selection,
// Kind turned into the edge the program draws (sharp with 256 colours or with "Aucun",
// antialiased for soft with "Lisser", sharp for an antialiased rectangle): its top-left
// pixel lies at Origin of the layer. nullptr when the change is kept whole (no shown frame,
// a plain rectangle needing no mask) or nothing of Region is on the layer.
std::unique_ptr<TBitmap> SelectionRestoreMask(const TSelMaskTarget& T, int Kind, const TRect& Region, TPoint& Origin);
// Keeps the last change only inside the selection: the current undo step's stored
// pixels come back through the restore mask (with Flat only where the mask is black).
void ApplySelectionMaskToUndo(const TSelMaskTarget& T, int Kind, bool Flat);
// The same without an undo step: the change made to the current layer's bitmap and mask
// over Region (layer pixels, cut to the layer) is kept only inside the selection, the
// pixels there before coming back through the restore mask, byte for byte as
// ApplySelectionMaskToUndo gives back a step holding them. BeforeBitmap and BeforeMask
// hold those pixels: each covers either Region cut to the layer (its top-left pixel is
// the rectangle's) or the whole layer; a nullptr one leaves its target as changed.
// False, with nothing changed, when a before picture is not 24-bit or fits neither size,
// or memory is short; true otherwise (also when the change is kept whole).
bool KeepChangeInsideSelection(const TSelMaskTarget& T, int Kind, const TBitmap* BeforeBitmap,
                               const TBitmap* BeforeMask, const TRect& Region, bool Flat = false);
// Makes the selected part of the current layer transparent within R (layer pixels):
// white is painted into its alpha mask through a restore mask of Kind.
void ClearAlphaThroughSelection(const TSelMaskTarget& T, int Kind, const TRect& R);
// Reads the pattern file of a pattern outline: fills the pattern and its mask (0 opaque,
// 255 transparent; left empty when the pattern has none); false when the file cannot be
// read.
using TSelectionPatternLoader = std::function<bool(const QString& FileName, TBitmap* Pattern, TBitmap* PatternMask)>;
// Strokes the selection's outline (or the image border for a hidden or inverted frame)
// into the current layer in Color or, with a PatternFile, with the pattern LoadPattern
// reads from it, Width wide. A pattern that cannot be had draws nothing.
void DrawSelectionOutline(TSelMaskTarget& T, TColor Color, int Width, bool Smooth, const QString& PatternFile,
                          const TSelectionPatternLoader& LoadPattern = nullptr);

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
