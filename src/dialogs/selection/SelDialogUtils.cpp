/*
 * Runs one preview pass of a dialog on the live document and supplies the texts the dialogs share.
 * The caller's state decides whether a pass is skipped or an earlier one is taken back first.
 */
#include "dialogs/selection/SelDialogUtils.h"

#include "controls/CommandHost.h"
#include "controls/DlgEx.h"
#include "controls/DesignedText.h"
#include "controls/MyMsgDlg.h"
#include "controls/RadioGroup.h"
#include "texts/CommonTexts.h"
#include "texts/SelectionTexts.h"
#include "texts/TextStore.h"

void RunSelPass(const TDialogContext& Context, TSelPreviewState& State, const std::function<void(TDocument* D)>& Apply) {
  if (State.Preview && !State.Changed) return;
  // Leaving here keeps Changed set, so a later call still runs the pass.
  ICommandHost* S = Context.Host;
  if (!S || !Context.Document) return;
  {
    TActionGuard Busy(S);
    // Otherwise Apply would work on the previous pass's result and the effects would add up.
    if (State.Preview) S->RestaureBitmap();
    if (Apply) Apply(Context.Document);
    S->RefreshBitmap();
  }
  State.Changed = false;
  State.Preview = true;
}

void FillEffectGroup(TRadioGroup* Group) {
  SetItemTexts(Group, {TxtNone, TxtSelEffectSmoothing, TxtBlur, TxtSelEffectFeather,
                       TxtDiffusion});
}

void WarnEmptyField() {
  ShowMsgDlg(GetTrDldGlb1, mtWarning, mbOK, QString());
}

void WarnPartialFill() {
  ShowMsgDlg(GetTrDlgTool2, mtWarning, mbOK, QString());
}
