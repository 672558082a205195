// The Tools menu's batch command (and its toolbar button): the batch dialog, and the
// main window's part that knows a batch runs (it refuses to close, a key asks to stop).
#pragma once

class TMainForm;

void BindBatchCommands(TMainForm* F);
