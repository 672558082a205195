// What the image explorer hands over to the mask image effect and texture dialogs: a
// picture file opened in the dialog, over the command's own road (shell/CommandOpening.h).
#pragma once

class QString;

class TMainForm;
class TVCForm;

// The mask image effect (or with Texture the texture) dialog opened on FileName, in an
// undo step of its own, as the image explorer hands a file over.
void OpenEffectDialogWithFile(TMainForm* F, bool Texture, const QString& FileName);

// The mask image effect dialog, once made (nullptr before its first opening).
TVCForm* VeilcraftDialog();
