/*
 * Binds the menu item to the watermark dialog, which opens only when both checks on the main
 * window pass.
 */
#include "shell/WatermarkDialogCommands.h"

#include "dialogs/text/Copyright.h"
#include "shell/Main.h"

void BindWatermarkDialogCommands(TMainForm* F) {
  F->BindCommand("MenuImageCopyright", [F](QObject* Sender) {
    if (!F->UneImage() || !F->ActionPossible(Sender)) return;
    ::MenuImageCopyrightClick(TMainForm::TitreMenu(F->MenuItem("MenuImageCopyright")));
  });
}
