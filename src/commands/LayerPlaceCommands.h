// The Layer menu's and the layers panel's commands on where the current layer sits and how
// it shows: centred in the image, moved up or down the stack, renamed, shown or hidden,
// locked or unlocked; and the edge effects on its alpha mask. Each is a whole-document
// record that refuses, with no step, where its item would not be offered. The moves, the
// new name and the switches of the panel continue the step on top of the list when it did
// the same to the same layer, so that one Undo gives back a series of them.
#pragma once

#include <vector>

#include "commands/CommandRecord.h"

// The current layer's bounds centred in the background's: 1 both ways, 2 horizontally,
// 3 vertically (nullptr outside).
const TCommandRecord* LayerCentreRecord(int Tag);
// The current layer moved: 1 to the top, 2 one up, 3 one down, 4 just above the
// background (nullptr outside).
const TCommandRecord* LayerOrderRecord(int Which);
// The current layer named as the user answers (the box starts with its shown caption).
extern const TCommandRecord RenameLayerRecord;
// The current layer shown or hidden, locked or unlocked (items of the layers panel).
extern const TCommandRecord LayerVisibleRecord;
extern const TCommandRecord LayerLockRecord;
// The current layer cut to the selection shown (not inverted), transparent outside its
// shape; refused, with the user told, when the selection holds no pixel of the layer.
extern const TCommandRecord CropLayerRecord;
// The edge effects on the current layer's alpha mask: 1 smoothed, 2 optimised, 3 blurred,
// 4 torn (nullptr outside).
const TCommandRecord* LayerEdgeRecord(int Which);

// The records of this file, for the registry.
const std::vector<const TCommandRecord*>& LayerPlaceCommands();
