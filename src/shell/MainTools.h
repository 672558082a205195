// The tools palette in the main window: the palette is made when the main window is
// first shown, docked at its right edge (or left, or floating, by "ToolsAlignment"), and
// the document windows hand it the mouse on their images.
#pragma once

class TMainForm;

// Installs the palette's hooks and the tool host of the main window.
void InstallToolsPalette(TMainForm* Main);
// Removes them (the end of the program, tests).
void RemoveToolsPalette();
