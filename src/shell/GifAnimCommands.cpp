#include "shell/GifAnimCommands.h"

#include <QAction>

#include "controls/DlgEx.h"
#include "dialogs/document/GifAnim.h"
#include "document/MyGraphic.h"
#include "shell/Commun.h"
#include "shell/Main.h"

TGifAnimForm* GifAnimDialog() { return GifAnimForm(); }

void BindGifAnimCommands(TMainForm* F) {
  // The dialog opens only on an image of more than one layer, with the selection hidden.
  F->BindCommand("MenuGifAnim", [F](QObject* Sender) {
    if (!F->UneImage() || !F->ActionPossible(Sender) || !RequireSeveralLayers()) return;
    F->MasquerSelection();
    CreateFormOnce(GifAnimForm());
    GifAnimForm()->setWindowTitle(TMainForm::TitreMenu(F->MenuItem("MenuGifAnim")));
    if (QAction* Export = F->MenuItem("MenuPluginExport")) GifAnimForm()->ExportTitle = TMainForm::TitreMenu(Export);
    GifAnimForm()->SetContext(ServicesContext(F));
    GifAnimForm()->show();
  });
}
