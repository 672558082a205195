// The commands that open the deformation along a curve: the Filter menu's (inside the
// selection), the Image menu's (the background) and the Layer menu's (the current layer).
#pragma once

class TMainForm;

void BindCurveDialogCommands(TMainForm* F);
