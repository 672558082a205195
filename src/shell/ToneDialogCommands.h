// The commands that open the histogram and levels dialog and the gradient fill dialog,
// with their menu items and toolbar buttons.
#pragma once

class TMainForm;
class THistogForm;
class TGradientForm;

void BindToneDialogCommands(TMainForm* F);

// The dialogs, once made (nullptr before their first opening).
THistogForm* HistogDialog();
TGradientForm* GradientDialog();
