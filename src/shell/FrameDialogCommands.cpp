#include "shell/FrameDialogCommands.h"

#include <QAction>

#include "commands/CommandRunner.h"
#include "controls/DlgEx.h"
#include "dialogs/filters/FiltreCadre.h"
#include "dialogs/filters/FiltreOmbre.h"
#include "document/LayerStack.h"
#include "shell/Main.h"
#include "shell/SelectionMenu.h"

namespace {

TFrameForm* FrameForm = nullptr;
TButton3DForm* Button3DForm = nullptr;
TFrame3DForm* Frame3DForm = nullptr;
TShadowForm* ShadowForm = nullptr;
TProgCtrForm* ProgCtrForm = nullptr;
TBorder3DForm* Border3DForm = nullptr;

// Opens the dialog Form over the undo step of Record, titled by the menu item.
template <class TForm>
void Bind(TMainForm* F, TForm*& Form, const TCommandRecord& Record, bool NeedsSelection = false,
          bool SelectAllOnBackground = false) {
  F->BindCommand(Record.Item, [F, &Form, &Record, NeedsSelection, SelectAllOnBackground](QObject* Sender) {
    if (!F->UneImage() || !F->ActionPossible(Sender)) return;
    if (NeedsSelection && !F->SelVisible()) {
      // The layer's own outline, or the whole image on the background where asked; with
      // still no selection there is nothing to draw along.
      if (F->Image() && F->Image()->LayerIndex() > 0) MenuSelCalqueClick(F);
      else if (SelectAllOnBackground) F->MenuSelToutClick();
      if (!F->SelVisible()) return;
    }
    if (!TCommandRunner().Prepare(Record, TMainForm::TitreMenu(F->MenuItem(Record.Item)))) return;
    CreateFormOnce(Form);
    Form->show();
  });
}

}  // namespace

void BindFrameDialogCommands(TMainForm* F) {
  Bind(F, FrameForm, FrameRecord);
  Bind(F, Button3DForm, Button3DRecord);
  Bind(F, Frame3DForm, Frame3DRecord);
  Bind(F, ShadowForm, ShadowRecord);
  Bind(F, ProgCtrForm, ProgContourRecord, true);
  Bind(F, Border3DForm, Border3DRecord, true, true);
}
