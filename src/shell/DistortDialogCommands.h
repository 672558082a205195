// The commands that open the twirl, trapezoid and lens dialogs from the Filter menu's
// distortions, and the twirl and trapezoid from the Image and Layer menus' transforms.
#pragma once

class TMainForm;

void BindDistortDialogCommands(TMainForm* F);
