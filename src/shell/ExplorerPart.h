// The image explorer strip in the main window: the part the main window calls (shown,
// hidden, busy, following the active image, files renamed or deleted), the main window's
// services as the strip asks for them, and the Tools menu item that shows and hides it.
#pragma once

class TMainForm;
class TExplorForm;

// Binds Tools > image explorer (F5 shows it too).
void BindExplorerCommands(TMainForm* F);
// Installs the explorer part for F (the program does so after making its main window);
// RemoveExplorerPart goes back to the part that does nothing.
void InstallExplorerPart(TMainForm* F);
void RemoveExplorerPart();
// The strip, once shown (nullptr before).
TExplorForm* ExplorerForm();
