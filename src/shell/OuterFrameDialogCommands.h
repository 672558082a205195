// The commands that open the outer frame, outer shadow, skew and assemble dialogs and the
// selection grow and shrink dialog, with their menu items.
#pragma once

class TMainForm;

void BindOuterFrameDialogCommands(TMainForm* F);
