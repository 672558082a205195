/*
 * Opens the texture or the mask image effect dialog through its command record and has the form
 * load the given file.
 */
#include "shell/EffectDialogCommands.h"

#include <QString>

#include "commands/MaskTextureCommands.h"
#include "controls/CommandDialog.h"
#include "dialogs/filters/TextureDlg.h"
#include "dialogs/filters/VC.h"
#include "shell/CommandOpening.h"

TVCForm* VeilcraftDialog() { return CommandDialogForm<TVCForm>(); }

void OpenEffectDialogWithFile(TMainForm* F, bool Texture, const QString& FileName) {
  if (Texture) {
    // The record decides which form arrives, so the cast must name that record's form class; the
    // same holds below.
    OpenCommand(F, TextureRecord, nullptr,
                [&FileName](QWidget* Form) { static_cast<TTextureForm*>(Form)->ExploreTexture(FileName); });
    return;
  }
  OpenCommand(F, VeilcraftRecord, nullptr,
              [&FileName](QWidget* Form) { static_cast<TVCForm*>(Form)->ExploreMasque(FileName); });
}
