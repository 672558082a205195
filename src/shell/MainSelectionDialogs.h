// What the selection, layer placement, mask, cut-out and outline dialogs reach the main
// window through (the selection commands), and the shortcuts of the manual parameters.
#pragma once

class TMainForm;

// Installs the selection commands of F and gives the manual parameters their shortcuts.
void CreateSelectionDialogCommands(TMainForm* F);
