// The outline and fill dialog in the main window: its Edit menu item.
#pragma once

class TMainForm;
class TCRForm;

// Binds the item "Contour et remplissage..." of the Edit menu.
void CreateOutlineDialogCommands(TMainForm* F);
// The dialog once it was opened (nullptr before).
TCRForm* OutlineFillForm();
