// The Image menu's commands on the whole picture: the colour modes, the flips and turns
// of the background or of every layer, and the duplicate of the image.
#pragma once

class TMainForm;

// Binds the items of these commands in the main window's menus.
void BindImageModeCommands(TMainForm* F);
