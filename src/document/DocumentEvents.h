// What a layered image announces to those who show it (the layers panel, the views):
// one record per change, sent after the change is made, in the order the changes happen.
// A listener registers itself with TMyImageLayered::AddListener and must unregister
// before it goes away; the image tells its listeners when it goes away itself.
#pragma once

#include <cstdint>

enum class TDocumentChange : uint8_t {
  // A layer now stands at Index (the layers above it moved up by one).
  LayerInserted,
  // The layer that stood at Index is gone (the layers above it moved down by one).
  LayerRemoved,
  // The layer at Index now stands at NewIndex; the layers between shifted by one.
  LayerMoved,
  // The pixels or the properties of the layer at Index changed.
  LayerChanged,
  // The whole list was replaced, or every layer changed: everything must be shown again.
  LayersReset,
  // The current layer is now Index (-1: none).
  CurrentLayer,
  // The background's size, and with it the image's, changed.
  Size,
  // The colour mode (colour count) changed.
  Mode,
  // The image is being destroyed: forget it.
  Destroyed,
};

struct TDocumentEvent {
  TDocumentChange Change = TDocumentChange::LayersReset;
  int Index = -1;
  int NewIndex = -1;
  friend bool operator==(const TDocumentEvent&, const TDocumentEvent&) = default;
};

class IDocumentListener {
 public:
  virtual ~IDocumentListener() = default;
  virtual void DocumentChanged(const TDocumentEvent& Event) = 0;
};
