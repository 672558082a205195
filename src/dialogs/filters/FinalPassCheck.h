// OK of a dialog that previews on the image: the last pass runs, and is checked, while
// the dialog is still open. When it fails (no layer to work on) or raises, the image goes
// back to the undo snapshot, the undo step goes, the dialog closes as Cancel does and the
// user is told; Repeat stays as it was.
#pragma once

#include <functional>

#include "dialogs/filters/FiltreN.h"

class TMainDialogForm;

// The message shown when OK's last pass failed.
QString FinalPassFailedText();

// Runs Pass (a preview pass that updates State) when the image does not show the
// dialog's values yet. True when the image shows them afterwards; otherwise Dialog is
// closed without OK (its hide puts the image back and drops the step) and the message
// is shown.
bool CheckedFinalPass(TMainDialogForm* Dialog, TPreviewState& State, const std::function<void()>& Pass);
