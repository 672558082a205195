// What the layer undo steps ask of a document's layers panel. Steps never keep a layer:
// they keep the panel and a layer index, look the layer up each time they act, and make
// structural changes (adding, deleting, moving layers) through the panel so that its
// thumbnails follow. The layers panel of the document window implements it.
#pragma once

#include <QString>

#include "document/MyGraphic.h"

class ILayersPanel {
 public:
  virtual ~ILayersPanel() = default;

  // The layered image the panel shows.
  virtual TMyImageLayered* Image() const = 0;
  // Redraws the thumbnail of the layer at Index.
  virtual void UpdateThumb(int Index) = 0;
  // Takes the image's LayerIndex as the panel's current index.
  virtual void ResetLayerIndex() = 0;
  // Rebuilds the thumbnails from the image's layers (at once when Immediate).
  virtual void Synchronize(bool Immediate) = 0;
  // Moves a layer (not the background) in the image's list and its thumbnail; NewIndex
  // becomes current in the image and the panel.
  virtual void Move(int CurIndex, int NewIndex, bool DoEvent) = 0;
  // Gives the present background an opaque mask when it has none and inserts Bitmap (and
  // Mask) as the new background; with TransparentBkg and no Mask the new background gets
  // an all-transparent mask.
  virtual void InsertNewBackground(const TBitmap* Bitmap, const TBitmap* Mask, bool TransparentBkg,
                                   const QString& Caption) = 0;
  // Each adds a layer through the image, places it just above the panel's current layer,
  // where it becomes current, and returns its index. AddLayer gives the new layer an
  // opaque mask when it has none; AddLayerData hands Data to the layer.
  virtual int AddLayer(const TBitmap* Bitmap, const TBitmap* Mask, TPoint Pos, int Opacity,
                       const QString& Caption) = 0;
  virtual int AddLayerColor(TColor Color, int Opacity, bool Invert, const QString& Caption) = 0;
  virtual int AddLayerAdjust(const TAdjustLayerInfos& AdjustInfos, int Opacity, const QString& Caption) = 0;
  virtual int AddLayerData(TLayerData* Data, const QString& Caption) = 0;
  // Deletes the layer at Index and its thumbnail; takes the image's index.
  virtual void DeleteLayer(int Index) = 0;
  // Deletes the background (the next layer becomes it); DeleteMask empties the new
  // background's mask.
  virtual void DeleteBackground(bool DeleteMask) = 0;
};
