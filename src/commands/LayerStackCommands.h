// The Layer menu's commands on the stack of layers and on the current layer as a whole:
// deleting it, turning a text layer into pixels, a new transparent background, cropping
// the transparent border, switching the alpha mask off, merging (the shadow, the layer
// below, every layer or the visible ones), hiding or showing every layer, and the flips
// and turns of the current layer. Each is a whole-document record: its undo step is of
// the kind that keeps what it changes, and it refuses, with no step, where the menu's rule
// would not offer it (the background deleted, a locked layer, nothing to merge ...).
#pragma once

#include <vector>

#include "commands/CommandRecord.h"

struct TSelMaskTarget;

// A copy of the current layer above it, made current and named as the next new layer.
extern const TCommandRecord DuplicateLayerRecord;
// The current layer removed (never the background, nor a locked layer).
extern const TCommandRecord DeleteLayerRecord;
// The current text layer becomes a layer of its rendered pixels.
extern const TCommandRecord TextToPixelsRecord;
// A white background inserted under every layer, transparent where its mask says so.
extern const TCommandRecord TransparentBackgroundRecord;
// The current layer cut to the part of its mask that is not transparent; refused, with
// the user told, when the mask has no transparent border.
extern const TCommandRecord CropTransparentRecord;
// The current layer's mask made opaque over the whole layer.
extern const TCommandRecord AlphaOffRecord;
// The current layer's drop shadow made part of its pixels.
extern const TCommandRecord MergeShadowRecord;
// The current layer merged into the visible, unlocked picture layer below it.
extern const TCommandRecord MergeDownRecord;
// Every layer, or only the visible ones, merged into the background.
extern const TCommandRecord MergeAllRecord;
extern const TCommandRecord MergeVisibleRecord;
// Every layer above the background hidden, or every layer shown (ShowHideAllLayers).
extern const TCommandRecord HideAllLayersRecord;
extern const TCommandRecord ShowAllLayersRecord;

// Show: every layer of Image, the background included, becomes visible; hide: every layer
// but the background becomes hidden, the background staying as it is. The layers panel
// follows when the document announces the change.
void ShowHideAllLayers(TMyImageLayered* Image, bool Show);

// The selected pixels of Image's current layer (Selection: the selection as it is shown;
// not shown, the whole layer) as a new layer named Caption just above it, made current,
// its corner at the selection's; Kind 1 .. 5 first flips or turns them as the codes of
// LayerFlipTurnRecord. The selection's shape (its edge smoothed with Smooth) and the
// layer's own transparency make the new layer's mask. False, nothing made, when the
// selection holds no pixel of the layer.
bool SelectionToNewLayer(TMyImageLayered* Image, const TSelMaskTarget& Selection, const QString& Caption, int Kind,
                         bool Smooth);
// The selection popup's "Dupliquer": the selection shown, as SelectionToNewLayer makes it
// (untransformed, named as the next new layer); "Smooth" smooths the shape's edge.
extern const TCommandRecord DuplicateSelectionRecord;

// The flip or turn of the current layer's bitmap and mask: 1 top to bottom, 2 left to
// right, 3 a quarter turn clockwise, 4 counter-clockwise, 5 a half turn (nullptr outside).
const TCommandRecord* LayerFlipTurnRecord(int Code);

// The records of this file, for the registry.
const std::vector<const TCommandRecord*>& LayerStackCommands();
