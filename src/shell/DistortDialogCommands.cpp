#include "shell/DistortDialogCommands.h"

#include <QAction>

#include "controls/DlgEx.h"
#include "dialogs/filters/Lens.h"
#include "dialogs/filters/Spir.h"
#include "dialogs/filters/Trapez.h"
#include "document/MyGraphic.h"
#include "shell/Main.h"
#include "shell/ShellParts.h"

namespace {

constexpr int LayerTool = 13;

// Opens Form from the opener's menu item: the Filter menu's works inside the selection;
// the Image menu's makes the background current and the Layer menu's selects the layer
// tool, both hiding the selection and working on the whole layer.
template <class TForm>
void OpenDistortDialog(TMainForm* F, QObject* Sender, TForm*& Form, TDistortOpener Opener) {
  if (!F->UneImage() || !F->ActionPossible(Sender)) return;
  CreateFormOnce(Form);
  if (Form->isVisible()) return;
  Form->SetOpener(Opener);
  if (Opener != TDistortOpener::doFilter) {
    F->MasquerSelection();
    if (Opener == TDistortOpener::doImage) {
      F->Image()->SetLayerIndex(0);
      F->MajMenus();
    } else {
      ShellPart<IToolsPalettePart>().SelectTool(LayerTool);
    }
  }
  Form->show();
}

}  // namespace

void BindDistortDialogCommands(TMainForm* F) {
  struct TItem {
    const char* Name;
    int Dialog;  // 0 twirl, 1 trapezoid, 2 lens
    TDistortOpener Opener;
  };
  static const TItem Items[] = {
      {"MenuFiltreSpirale", 0, TDistortOpener::doFilter},
      {"MenuImageSpirale", 0, TDistortOpener::doImage},
      {"MenuCalqueTransformSpirale", 0, TDistortOpener::doLayer},
      {"MenuFiltreTrapeze", 1, TDistortOpener::doFilter},
      {"MenuImageTrapeze", 1, TDistortOpener::doImage},
      {"MenuCalqueTransformTrapeze", 1, TDistortOpener::doLayer},
      {"MenuFiltreSphere", 2, TDistortOpener::doFilter},
  };
  for (const TItem& I : Items) {
    const int Dialog = I.Dialog;
    const TDistortOpener Opener = I.Opener;
    F->BindCommand(I.Name, [F, Dialog, Opener](QObject* Sender) {
      if (Dialog == 0)
        OpenDistortDialog(F, Sender, TwirlForm, Opener);
      else if (Dialog == 1)
        OpenDistortDialog(F, Sender, TrapezForm, Opener);
      else
        OpenDistortDialog(F, Sender, LensForm, Opener);
    });
  }
}
