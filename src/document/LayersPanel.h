// What commands and dialogs may ask of a document's layers panel. The panel follows its
// document by itself (it listens to the document's announcements, DocumentEvents.h): a
// change of the layers, made through the document, needs no call here. The layers panel
// of the document window implements it.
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
};
