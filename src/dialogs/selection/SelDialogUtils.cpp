#include "dialogs/selection/SelDialogUtils.h"

#include "controls/CommandHost.h"
#include "controls/DlgEx.h"
#include "controls/DesignedText.h"
#include "controls/MyMsgDlg.h"
#include "controls/RadioGroup.h"

void RunSelPass(const TDialogContext& Context, TSelPreviewState& State, const std::function<void(TDocument* D)>& Apply) {
  if (State.Preview && !State.Changed) return;
  ICommandHost* S = Context.Host;
  if (!S || !Context.Document) return;
  {
    TActionGuard Busy(S);
    if (State.Preview) S->RestaureBitmap();
    if (Apply) Apply(Context.Document);
    S->RefreshBitmap();
  }
  State.Changed = false;
  State.Preview = true;
}

void FillEffectGroup(TRadioGroup* Group) {
  Group->SetItems({QStringLiteral("Aucun"), QStringLiteral("Lissage"), QStringLiteral("Flou"),
                   QStringLiteral("Contour progressif"), QStringLiteral("Diffusion")});
  SetItemTextIds(Group, {"GetTrLblNone", "GetTrLblSmooth", "GetTrMnuBlur", "GetTrMnuProgressiveContour", "GetTrLblDiffusion"});
}

void WarnEmptyField() {
  ShowMsgDlg(QStringLiteral("Renseignez tous les champs avant de continuer !"), mtWarning, mbOK, QString());
}

void WarnPartialFill() {
  ShowMsgDlg(QStringLiteral("Le remplissage est partiel car la surface est trop vaste.\r"
                            "Recommencez l'opération pour les zones non remplies."),
             mtWarning, mbOK, QString());
}
