// The Layer menu's and the layers panel's commands on where the current layer sits and how
// it shows: centred in the image, moved up or down the stack, renamed, shown or hidden,
// locked or unlocked; and the edge effects on its alpha mask. Each is a whole-document
// record that refuses, with no step, where its item would not be offered. The moves, the
// new name and the switches of the panel continue the step on top of the list when it did
// the same to the same layer, so that one Undo gives back a series of them.
#pragma once

#include <vector>

#include "commands/CommandRecord.h"

class TCommandRunner;
struct TPoint;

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

// The undo steps that a series of edits of one layer shares. Each continues the step on
// top of the undo list when that step did the same to the same layer (the image then counts
// as changed), else opens a new one; false without an image.
// - A move of the current layer, titled Title; OldPos, when given, is where the layer was
//   before it (a move already made, as the mouse makes it).
bool PrepareLayerPosUndo(TCommandRunner& Runner, const QString& Title, const TPoint* OldPos = nullptr);
// - The current layer moved in the stack from OldIndex to NewIndex (already done): a
//   continued step ends at NewIndex, a new one begins at OldIndex.
bool PrepareLayerIndexUndo(TCommandRunner& Runner, int OldIndex, int NewIndex);
// - A new name of the current layer, titled as the rename command.
bool PrepareRenameLayerUndo(TCommandRunner& Runner);
// - A change of the current layer's options (shown, locked, opacity, blend mode).
bool PrepareLayerOptionsUndo(TCommandRunner& Runner);

// The records of this file, for the registry.
const std::vector<const TCommandRecord*>& LayerPlaceCommands();
