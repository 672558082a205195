// What commands, tools and dialogs read and change of the active document: the document
// itself (document/Document.h), which answers its own facts (its layer, mask, background,
// undo list, colour depth and count), its layered image and current layer, the selection
// shown on it, its file name as the window shows it, and the making of new documents.
// The layers above the background follow a change of the whole image through the
// document library (document/LayerStack.h), not through this role.
// The main window implements it (as part of TMainServices); a test installs a fake.
#pragma once

#include <QString>
#include <array>
#include <functional>
#include <memory>

#include "platform/Types.h"

class TBitmap;
class TMyImageLayered;
class TLayerItem;
class TUndoList;
class ILayersPanel;
class TDocument;
class TTextData;

class IActiveDocument {
 public:
  virtual ~IActiveDocument() = default;

  // Every accessor but UneImage and the file name's gives nullptr / false when no image
  // is open.
  // The active document (its image, undo list, file name, saved state and selection).
  virtual TDocument* Document() const = 0;
  virtual bool UneImage() const = 0;
  virtual TMyImageLayered* Image() const = 0;
  // The current layer, nullptr when none.
  virtual TLayerItem* CurrentLayer() const = 0;
  virtual ILayersPanel* LayerNav() const = 0;
  // Painting on alpha is on and the current layer's mask is not empty.
  virtual bool DessinerSurAlpha() const = 0;
  // A selection frame is shown on the active image, and whether it is inverted.
  virtual bool SelVisible() const = 0;
  virtual bool SelInvert() const = 0;
  // The visible selection has the plain rectangle shape (inverted or not).
  virtual bool SelShapeIsRect() const = 0;
  // A new 24-bit bitmap of the current layer's size holding the selection shape (the
  // selection's, or the layer's bounds without a shown selection) black on white, or
  // white on black when Inverted; nullptr without a layer. Flag 0 is a sharp edge.
  virtual std::unique_ptr<TBitmap> WholeLayerSelectionMask(bool Inverted, int Flag) const = 0;
  // The same mask drawn later, a rectangle at a time: the source gives, for any
  // rectangle R of the current layer's pixels, a 24-bit bitmap of R cut to the layer
  // (its pixel (0, 0) at the cut rectangle's top-left corner) holding the very values
  // WholeLayerSelectionMask(Inverted, Flag) has there, or nullptr when nothing of R lies
  // on the layer. The source keeps the selection and layer as they are now: later
  // changes of either do not reach it. This default draws the whole mask at once; the
  // main window draws only the rectangle asked for.
  using TSelectionMaskSource = std::function<std::unique_ptr<TBitmap>(const TRect& R)>;
  virtual TSelectionMaskSource LayerSelectionMaskSource(bool Inverted, int Flag) const;
  // The active window's file name (empty without one); writing also sets its caption.
  virtual QString NomFichier() const = 0;
  virtual void SetNomFichier(const QString& Value) = 0;
  // 0 normal, 1 a deformation box, 2 a vector path is being edited.
  virtual int VerticesMode() const = 0;

  // Hides the selection frame.
  virtual void MasquerSelection() = 0;
  // The selection of the active image becomes the polygon through the four corners
  // (image pixels, each the last pixel it covers: upper left, upper right, lower right,
  // lower left), over their bounds, and is shown.
  virtual void SetSelVertices(const std::array<TPoint, 4>& Points) { (void)Points; }
  // After the image's size changed.
  virtual void TailleChangee() = 0;
  // Adds a text layer owning Data on top of the active image, renders it, places it
  // (centred in the visible part of the image when OldSel, in image pixels, is the whole
  // image, else at OldSel's top-left; moved inside the image) and records its creation
  // as the undo step Titre. Without an image Data is deleted.
  virtual void CreateTextLayer(TTextData* Data, const TRect& OldSel, const QString& Titre) = 0;
  // The outline of the rendered text becomes the selection: centred in the visible part
  // of the image for a new text, else at the current layer's place. False when the text
  // leaves no pixel.
  virtual bool TextToSelection(const TTextData* Data, bool Nouveau) = 0;

  // --- New documents.
  // Opens a new untitled image window on a copy of Source with NbCol colours (more than
  // 256: true colour) and makes it active; its layered image, nullptr when none was made.
  virtual TMyImageLayered* NouvelleImage(const TBitmap* Source, int NbCol) = 0;
};

// The installed active-document services, nullptr when none.
IActiveDocument* ActiveDoc();
