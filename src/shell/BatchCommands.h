// The Tools menu's batch command (and its toolbar button): the batch dialog, and the
// main window's part that knows a batch runs (it refuses to close, a key asks to stop).
#pragma once

class TMainForm;

void BindBatchCommands(TMainForm* F);
// The main window learns from the batch dialog whether a batch runs and asks it to stop
// (where the program starts, and the tests that need it).
void InstallBatchPart();
