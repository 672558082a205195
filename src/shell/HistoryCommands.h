// The Edit menu's undo history window: made once, it follows the active document of the
// main window's workspace while it is shown.
#pragma once

class TMainForm;

void BindHistoryCommands(TMainForm* F);
