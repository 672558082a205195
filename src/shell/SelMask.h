// The selection-mask routines (document/SelectionMask.h) on the main window's active
// document: the target read from the main services and the view's selection frame, which
// shows every selection the routines make.
#pragma once

#include "document/SelectionMask.h"

class TMainServices;
class TSelectionControl;

// A writer that shows a new selection on Sel (nothing for nullptr).
TSelectionFrameWriter SelectionFrameWriter(TSelectionControl* Sel);
// The active document as the main services describe it (nothing selected without a
// selection frame).
// Without WithSnapshots the target leaves the undo snapshots out (the routines that keep a
// change inside the selection do not read them).
TSelMaskTarget ActiveSelMaskTarget(const TMainServices* S, bool WithSnapshots = true);
TSelMaskTarget ActiveSelMaskTarget();
