// The commands that open the artistic filter dialogs and the cell and puzzle dialogs from
// their menu items.
#pragma once

class TMainForm;
class QWidget;

void BindArtisticDialogCommands(TMainForm* F);

// The dialog of a menu item of this family, once made (nullptr before its first opening
// or for another item).
QWidget* ArtisticDialog(const char* Item);
