#include "shell/MainOutlineDialogs.h"

#include "controls/CommandDialog.h"
#include "controls/DlgEx.h"
#include "dialogs/selection/CR.h"
#include "shell/CommandOpening.h"
#include "shell/Main.h"

namespace {

TCRForm*& CRForm() { return CommandDialogForm<TCRForm>(); }

}  // namespace

TCRForm* OutlineFillForm() { return CRForm(); }

void CreateOutlineDialogCommands(TMainForm* F) {
  // The catalogue's rule offers the item for a bitmap layer that can be drawn on; the
  // dialog draws into the undo step the road makes and keeps it on OK. A shown selection
  // that holds no pixel of the layer is refused with the warning, before any step.
  TCommandDialog Row = FormRow(CRForm(), "MenuEditionContourRempl", TDialogStep::dsPrepare).On(TDialogPlace::dpMask);
  Row.Kind = TModifInfo::miFiltreBM_D;
  Row.Allows = [F] { return F->LeBitmap() != nullptr; };
  AddWindowDialog(F, Row);
}
