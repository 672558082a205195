#include "shell/TransformParams.h"

#include <QAction>

#include "controls/DlgEx.h"
#include "dialogs/geometry/RotSel.h"
#include "document/MyGraphic.h"
#include "shell/LayerCommands.h"
#include "shell/Main.h"

void MenuCalqueTransformParamsClick(TMainForm* F, bool FromSelection, const QString& Caption) {
  if (!F->UneImage() || !F->CurrentLayer()) return;
  if (!BeginLayerTransform(F, FromSelection, Caption)) return;
  if (!FromSelection) F->PreparerUndo(TModifInfo::miLayerAll, Caption);
  CreateFormOnce(RotSelForm());
  const TLayerItem* L = F->CurrentLayer();
  if (L && L->ShadowInfos.DrawShadow) RotSelForm()->FirstTransform();
  RotSelForm()->show();
}

void CreateTransformParamsCommands(TMainForm* F) {
  QAction* Item = F->MenuItem("MenuCalqueTransformParams");
  F->BindCommand("MenuCalqueTransformParams",
                 [F, Item] { MenuCalqueTransformParamsClick(F, false, TMainForm::TitreMenu(Item)); });
}
