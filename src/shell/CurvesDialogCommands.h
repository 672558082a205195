// The command that opens the curves dialog from its menu item.
#pragma once

class TMainForm;
class TCourbesForm;

void BindCurvesDialogCommands(TMainForm* F);

// The dialog, once made (nullptr before its first opening).
TCourbesForm* CurvesDialog();
