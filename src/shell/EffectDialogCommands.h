// The commands that open the mask image effect dialog and the texture dialog, with their
// menu items and toolbar button.
#pragma once

class QString;

class TMainForm;
class TVCForm;
class TTextureForm;

void BindEffectDialogCommands(TMainForm* F);
// The mask image effect (or with Texture the texture) dialog opened on FileName, in an
// undo step of its own, as the image explorer hands a file over.
void OpenEffectDialogWithFile(TMainForm* F, bool Texture, const QString& FileName);

// The dialogs, once made (nullptr before their first opening).
TVCForm* VeilcraftDialog();
TTextureForm* TextureDialog();
