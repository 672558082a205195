// What the layer options dialog needs of the window it opens over: a new colour or
// adjustment layer added to the active image (named as the next new layer, made current
// and drawn), what follows the options confirmed or a new layer's cancel, and the titles
// of its menu items. The main window implements it; a test gives a small fake.
#pragma once

#include <QString>

#include "platform/Types.h"

struct TAdjustLayerInfos;

class ILayerWindow {
 public:
  virtual ~ILayerWindow() = default;

  virtual void AddColorLayer(TColor Color, int Opacity, bool Invert) = 0;
  virtual void AddAdjustLayer(const TAdjustLayerInfos& Adjust, int Opacity) = 0;
  // The options confirmed: the layers panel follows and the layer tool is chosen; a new
  // layer's creation becomes the undo step NewLayerTitle.
  virtual void LayerOptionsConfirmed(bool NewLayer, const QString& NewLayerTitle) = 0;
  // The new layer the dialog was shown for is taken away again.
  virtual void NewLayerCancelled() = 0;
  // The title of the menu item (or submenu) Item as its undo steps read it.
  virtual QString ItemTitle(const char* Item) const = 0;
};
