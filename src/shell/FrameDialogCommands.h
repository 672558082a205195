// The commands that open the framing dialogs (simple frame, 3D button, 3D edges) and the
// dialogs drawn along the selection (drop shadow, progressive contour, 3D border) from
// their menu items.
#pragma once

class TMainForm;

void BindFrameDialogCommands(TMainForm* F);
