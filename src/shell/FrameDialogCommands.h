// The commands that open the framing dialogs (simple frame, slide, 3D button, 3D edges),
// the dialogs drawn along the selection (drop shadow, progressive contour, 3D border) and
// the ripple, radial mask and wide-angle correction (on the whole background) from
// their menu items.
#pragma once

class TMainForm;

void BindFrameDialogCommands(TMainForm* F);
