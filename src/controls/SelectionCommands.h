// What the selection, layer placement, cut-out and outline dialogs need of the main
// window beyond the common services: the selection frame and its shape, the fringe and
// outline drawn from the selection, layer placement and creation, the program's own
// clipboard and the tools palette. The main window installs its implementation with
// SetSelectionCommands; a test installs a small fake. Without one, SelectionCommands()
// is nullptr and the dialogs do without these steps.
#pragma once

#include <QString>

#include "document/ShapeManager.h"
#include "platform/Graphics.h"
#include "platform/Types.h"

class TSelectionCommands {
 public:
  virtual ~TSelectionCommands() = default;

  // --- The selection frame of the active image, in image pixels.
  virtual TRect SelectionRect() const = 0;
  virtual TMyShape SelectionShape() const = 0;
  // The frame's shape manager holds outline points (polygon, traced shapes).
  virtual bool SelectionHasPoints() const = 0;
  // The visible part of the image inset by a tenth of its smaller side.
  virtual TRect SelectionDefaut() const = 0;
  // Places the frame on R; with ScalePoints the shape manager's points are scaled from
  // the old rectangle to R.
  virtual void SetSelectionRect(const TRect& R, bool ScalePoints) = 0;
  virtual void AfficherSelection() = 0;
  // Inverts the selection (the Selection menu's "Inverser").
  virtual void InverserSelection() = 0;
  // The shape of the frame (and of the next selection drawn).
  virtual void ChangerForme(TMyShape Shape) = 0;
  // The selection becomes a band of Width along its outline; its rectangle, empty when
  // nothing remains.
  virtual TRect MakeSelectionFringe(int Width) = 0;
  // Grows (N > 0) or shrinks (N < 0) the outline of a free-form selection (ssBitmap) by
  // |N| pixels: its mask drawn, grown or shrunk and traced again. Result receives the new
  // outline's bounds, relative to the old rectangle's corner moved by -N when growing and
  // to that corner when shrinking. False when the selection has no such outline.
  virtual bool InflateSelectionShape(int N, TRect& Result) {
    (void)N;
    (void)Result;
    return false;
  }

  // --- Drawing through the selection (the current undo step holds the old pixels).
  // Strokes the selection's outline (the layer's border without a visible selection or
  // with an inverted one), in Couleur or with the pattern file Motif.
  virtual void DessinerContour(TColor Couleur, int Largeur, bool Lisser, const QString& Motif) = 0;
  // Keeps the last change only inside the selection shape (Kind 0 sharp, 1 soft,
  // 2 antialiased; Flat: only where the mask is black).
  virtual void ApplySelectionMaskToUndo(int Kind, bool Flat) = 0;
  // The current undo step keeps Percent of the change (the rest fades back to the pixels
  // it stored).
  virtual void FadeCurrentStep(int Percent) = 0;

  // --- Layers.
  // Opens (or continues, for the same layer) a layer-move undo step.
  virtual void PrepareLayerPosUndo(const QString& Titre) = 0;
  // A new layer of Bitmap (and Mask, may be nullptr) at R's top-left, named Caption,
  // becomes the current layer.
  virtual void AddLayerFromBitmap(const QString& Caption, const TBitmap* Bitmap, const TBitmap* Mask,
                                  const TRect& R) = 0;
  // The remembered options of a new bitmap layer (opacity, shadow) given to the current
  // layer; false when there are none.
  virtual bool ApplyNewLayerOptions() = 0;
  // The draw-on-alpha setting itself (whether or not the layer has a mask).
  virtual bool DessinAlpha() const = 0;
  // The tools palette switches to Tool (13: the layer tool).
  virtual void SetTool(int Tool) = 0;

  // --- The program's clipboard data: a copy of Bitmap with its mask and resolution.
  virtual void ClipboardAssign(const TBitmap* Bitmap, const TBitmap* Mask, double Dpi) = 0;

  // The cleaned caption (TitreMenu) of the main window's menu item of that objectName;
  // Fallback when there is no such item.
  virtual QString MenuTitle(const QString& Name, const QString& Fallback) const = 0;
};

TSelectionCommands* SelectionCommands();
// nullptr removes it (tests do so in their tear-down).
void SetSelectionCommands(TSelectionCommands* Commands);
