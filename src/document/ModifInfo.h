// The kinds of change a command names when it asks for an undo step.
#pragma once

#include <cstdint>

// The document picks the step class, the layer, the region and the snapshots from it.
enum class TModifInfo : uint8_t {
  miBkgNone,       // background properties
  miBkgAll,        // background and all layers
  miLayerAll,      // whole layer, bitmap and mask
  miLayerMask,     // whole layer, mask
  miDrawBmp,       // painting on the bitmap
  miDrawMask,      // painting on the mask
  miDrawBM,        // painting on bitmap and mask
  miFiltre,        // filter on the bitmap
  miFiltreMask,    // filter on the mask
  miFiltreBM,      // filter on bitmap and mask
  miFiltreBM_D,    // filter on bitmap and mask that may grow the layer
  miLayerPos,      // layer position
  miLayerIndex,    // layer order
  miLayerOptions,  // layer options
  miConvertText,   // text layer converted
  miRenameLayer,   // layer caption
  miTextData,      // text of a text layer
  miCreateLayer,   // layer created
  miDeleteLayer,   // layer deleted
  miInsertBkg,     // new background inserted
  miMergeLayers,   // current layer merged into the one below
  miMergeAll,      // all layers flattened
  miShowHideAll,   // all layers shown or hidden
  miAttenuer       // fade of the previous step
};
constexpr int ModifInfoCount = 24;
