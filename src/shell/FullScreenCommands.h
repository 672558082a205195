// View > full screen and slideshow: the command that shows the full-screen view on the
// main window's screen, and the slideshow part the main window asks whether a slideshow
// runs (its busy state then leaves the pointer alone) and stops on a file error.
#pragma once

class TMainForm;
class TPeForm;

// Binds the menu item and its toolbar button.
void BindFullScreenCommands(TMainForm* F);
// Installs the slideshow part (the program does so after making its main window).
void InstallFullScreenPart();
// The full-screen view once the command made it, else nullptr.
TPeForm* FullScreenView();
