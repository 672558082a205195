/*
 * Adds two rows over the same form, which differ only in menu item, place and undo kind.
 */
#include "shell/TransformParams.h"

#include "controls/CommandDialog.h"
#include "dialogs/geometry/RotSel.h"
#include "shell/CommandOpening.h"
#include "shell/Main.h"

void CreateTransformParamsCommands(TMainForm* F) {
  const auto Row = [F](const char* Item, TDialogPlace Place, TModifInfo Kind) {
    TCommandDialog D = FormRow(RotSelForm(), Item).On(Place);
    D.Kind = Kind;
    // Captures F as a pointer, so the window must outlive the row; the current layer is looked up
    // at each call.
    D.Allows = [F] { return F->CurrentLayer() != nullptr; };
    return D;
  };
  AddWindowDialog(F, Row("MenuCalqueTransformParams", TDialogPlace::dpLayer, TModifInfo::miLayerAll));
  AddWindowDialog(F, Row("PopSelTransformParams", TDialogPlace::dpSelectionLayer, TModifInfo::miCreateLayer));
}
