// The Tools menu's icon export item, which opens the icon export dialog on the active
// single-layer image, and the main window's answers to that dialog.
#pragma once

class TMainForm;
class TIconForm;

void BindIconExportCommands(TMainForm* F);

// The dialog, once made (nullptr before its first opening).
TIconForm* IconExportDialog();
