#include "shell/FrameDialogCommands.h"

#include <QAction>

#include "commands/CommandRunner.h"
#include "controls/DlgEx.h"
#include "dialogs/filters/FiltreCadre.h"
#include "dialogs/filters/FiltreOmbre.h"
#include "dialogs/filters/FiltreOnde.h"
#include "document/LayerStack.h"
#include "shell/Main.h"
#include "shell/SelectionMenu.h"

namespace {

TFrameForm* FrameForm = nullptr;
TSlideForm* SlideForm = nullptr;
TButton3DForm* Button3DForm = nullptr;
TFrame3DForm* Frame3DForm = nullptr;
TShadowForm* ShadowForm = nullptr;
TProgCtrForm* ProgCtrForm = nullptr;
TBorder3DForm* Border3DForm = nullptr;
TRippleForm* RippleForm = nullptr;
TRadialMaskForm* RadialMaskForm = nullptr;
TFisheyeForm* FisheyeForm = nullptr;

// Opens the dialog Form over the undo step of Record, titled by the menu item. WholeBackground
// makes the background current and hides the selection first.
template <class TForm>
void Bind(TMainForm* F, TForm*& Form, const TCommandRecord& Record, bool NeedsSelection = false,
          bool SelectAllOnBackground = false, bool WholeBackground = false) {
  F->BindCommand(Record.Item, [F, &Form, &Record, NeedsSelection, SelectAllOnBackground,
                               WholeBackground](QObject* Sender) {
    if (!F->UneImage() || !F->ActionPossible(Sender)) return;
    if (WholeBackground) {
      F->MasquerSelection();
      F->Image()->SetLayerIndex(0);
      F->MajMenus();
    }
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
  Bind(F, SlideForm, SlideRecord);
  Bind(F, Button3DForm, Button3DRecord);
  Bind(F, Frame3DForm, Frame3DRecord);
  Bind(F, ShadowForm, ShadowRecord);
  Bind(F, ProgCtrForm, ProgContourRecord, true);
  Bind(F, Border3DForm, Border3DRecord, true, true);
  Bind(F, RippleForm, RippleRecord);
  Bind(F, RadialMaskForm, RadialMaskRecord);
  Bind(F, FisheyeForm, FisheyeRecord, false, false, true);
}
