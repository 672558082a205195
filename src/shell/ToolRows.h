// The main window's toolbar rows beside a docked tools palette, or above it when the
// window is too narrow for both side by side.
#pragma once

class QToolBar;
class TMainForm;

// Makes the bar along the main window's top edge, across its whole width, that holds the
// toolbar panel while the rows are above the palette (hidden until then).
void CreateToolRowsBar(TMainForm* Main);
QToolBar* ToolRowsBar(const TMainForm* Main);
// The width the toolbar rows need to show every button whole.
int ToolRowsWidth(const TMainForm* Main);
// Puts the rows above a docked palette when the window is narrower than the rows and the
// palette together; otherwise the palette runs the full height beside them. Run when the
// window, the palette or the filter bar changes.
void PlaceToolRows(TMainForm* Main);
// The rows are above the palette.
bool ToolRowsAbove(const TMainForm* Main);
