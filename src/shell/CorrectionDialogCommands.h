// The commands that open the perspective and horizon corrections from the Image menu.
#pragma once

class TMainForm;

void BindCorrectionDialogCommands(TMainForm* F);
