// Filter > 8BF: the filters the 8bf host library lists (extensions/Plg8bf.h), one
// submenu per category, each filter run through the command runner on the current layer
// or inside the selection, with its undo step and Repeat. Without the library (or
// without a filter) the submenu stays hidden.
#pragma once

class QObject;
class TMainForm;

// The main window asks this part for the filters at start (where the program starts,
// and the tests that need the real host).
void Install8bfHostPart();
// Filter > 8BF built from the listed filters, shown only when there is one, with the
// "8bf Host" entry under "?" > the plug-in about menu.
void Build8bfMenu(TMainForm* F);
// Runs listed filter Index on the active document as its menu item does: the warning
// for a selection off the layer, the undo step, the run, the change kept inside the
// selection's shape, Repeat. True when the filter ran.
bool MenuFiltre8bfClick(TMainForm* F, int Index, QObject* Sender);
