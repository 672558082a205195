// The command that opens the tube dialog from the Filter menu.
#pragma once

class TMainForm;
class TTubeForm;

void BindTubeDialogCommands(TMainForm* F);

// The dialog, once made (nullptr before its first opening).
TTubeForm* TubeDialog();
