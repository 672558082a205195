#include "shell/CurveDialogCommands.h"

#include "commands/CurveDeformCommands.h"
#include "dialogs/geometry/DefCurve.h"
#include "document/MyGraphic.h"
#include "shell/Main.h"
#include "shell/ShellParts.h"

namespace {

// The layer tool of the palette.
constexpr int LayerTool = 13;

}  // namespace

void BindCurveDialogCommands(TMainForm* F) {
  // The filter works inside the selection; it makes its undo step on OK.
  F->BindCommand("MenuFiltreCourbe", [F](QObject* Sender) {
    if (!F->UneImage() || !F->ActionPossible(Sender)) return;
    ShowDefCurveForm(false, CurveDeformFilterCommand);
  });
  // The Image and Layer menus bend a whole layer, which may grow: the selection goes.
  F->BindCommand("MenuImageCourbe", [F](QObject* Sender) {
    if (!F->UneImage() || !F->ActionPossible(Sender)) return;
    F->MasquerSelection();
    F->Image()->SetLayerIndex(0);
    ShowDefCurveForm(true, CurveDeformImageCommand);
  });
  F->BindCommand("MenuCalqueTransformCourbe", [F](QObject* Sender) {
    if (!F->UneImage() || !F->ActionPossible(Sender)) return;
    F->MasquerSelection();
    ShellPart<IToolsPalettePart>().SelectTool(LayerTool);
    ShowDefCurveForm(true, CurveDeformLayerCommand);
  });
}
