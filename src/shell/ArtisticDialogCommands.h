// The commands that open the artistic filter dialogs and the cell and puzzle dialogs from
// their menu items.
#pragma once

class TMainForm;

void BindArtisticDialogCommands(TMainForm* F);
