// The selection, layer placement, mask, cut-out and outline dialogs in the main window:
// their menu items and the selection commands those dialogs reach the main window through.
#pragma once

class TMainForm;

// Finds (or adds) the menu items, binds them and installs the selection commands.
void CreateSelectionDialogCommands(TMainForm* F);
