// The commands that open the mask image effect dialog and the texture dialog, with their
// menu items and toolbar button.
#pragma once

class TMainForm;
class TVCForm;
class TTextureForm;

void BindEffectDialogCommands(TMainForm* F);

// The dialogs, once made (nullptr before their first opening).
TVCForm* VeilcraftDialog();
TTextureForm* TextureDialog();
