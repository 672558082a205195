#include "shell/MainOutlineDialogs.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>

#include "controls/CommandDialog.h"
#include "controls/DlgEx.h"
#include "dialogs/selection/CR.h"
#include "extensions/LoadDLLTranslation.h"
#include "texts/TextStore.h"
#include "shell/Commun.h"
#include "shell/CommandOpening.h"
#include "shell/Main.h"

namespace {

TCRForm*& CRForm() { return CommandDialogForm<TCRForm>(); }

void SetText(QLabel* L, const QString& Text) {
  if (Text.isEmpty()) return;
  L->setText(Text);
  L->adjustSize();
}

void SetText(QPushButton* B, const QString& Text) {
  if (!Text.isEmpty()) B->setText(Text);
}

}  // namespace

TCRForm* OutlineFillForm() { return CRForm(); }

void TranslateOutlineDialog(TCRBaseForm* D, const QString& MenuCaption) {
  if (!D || !LanguageLoaded) return;
  if (!MenuCaption.isEmpty()) D->setWindowTitle(MenuCaption);
  SetText(D->BOk, GetTrBtnOk);
  SetText(D->BAnnuler, GetTrBtnCancel);
  SetText(D->BApercu, GetTrBtnPreview);
  SetText(D->LblCouleur1, GetTrLblColor);
  SetText(D->LblCouleur2, GetTrLblColor);
  SetText(D->LblStyle, GetTrLblStyle);
  if (!GetTrFmtOpacity.isEmpty()) D->OpacityFormat = CheckedFormat(GetTrFmtOpacity);
  D->UpdateOpacityLabel();
}

void CreateOutlineDialogCommands(TMainForm* F) {
  // The catalogue's rule offers the item for a bitmap layer that can be drawn on; the
  // dialog draws into the undo step the road makes and keeps it on OK. A shown selection
  // that holds no pixel of the layer is refused with the warning, before any step.
  TCommandDialog Row = ReadiedRow(CRForm(), "MenuEditionContourRempl", TranslateOutlineDialog, TDialogStep::dsPrepare)
                           .On(TDialogPlace::dpMask);
  Row.Kind = TModifInfo::miFiltreBM_D;
  Row.Allows = [F] { return F->LeBitmap() != nullptr; };
  AddWindowDialog(F, Row);
}
