#include "dialogs/filters/FinalPassCheck.h"

#include "controls/DlgMain.h"
#include "controls/MyMsgDlg.h"
#include "texts/TextStore.h"

QString FinalPassFailedText() {
  return GetTrMsgFilterPassFailed;
}

bool CheckedFinalPass(TMainDialogForm* Dialog, TPreviewState& State, const std::function<void()>& Pass) {
  bool Raised = false;
  if (!State.Preview || State.Changed) {
    try {
      Pass();
    } catch (...) {
      Raised = true;
    }
  }
  if (!Raised && State.Preview && !State.Changed) return true;
  // Whatever the pass left in the layer goes: the hide of a dialog closed without OK
  // restores the snapshot (asked for by Preview) and removes the undo step.
  State.Preview = true;
  State.Changed = true;
  Dialog->DialogOk = false;
  Dialog->close();
  ShowMsgDlg(FinalPassFailedText(), mtError, mbOK, QString());
  return false;
}
