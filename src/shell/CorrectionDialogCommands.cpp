/*
 * Ties two Image menu commands to their dialogs; each opens only when an image is there and
 * ActionPossible accepts the item that sent the command.
 */
#include "shell/CorrectionDialogCommands.h"

#include "dialogs/geometry/Horizon.h"
#include "dialogs/geometry/Perspective.h"
#include "shell/Main.h"

void BindCorrectionDialogCommands(TMainForm* F) {
  F->BindCommand("MenuImagePerspective", [F](QObject* Sender) {
    if (!F->UneImage() || !F->ActionPossible(Sender)) return;
    MenuImagePerspectiveClick(Sender);
  });
  F->BindCommand("MenuImageHorizon", [F](QObject* Sender) {
    if (!F->UneImage() || !F->ActionPossible(Sender)) return;
    MenuImageHorizonClick(Sender);
  });
}
