/*
 * Runs the custom kernel dialog, whose 27 spin edits are bound by name to the record's values and
 * feed both the preview and the final run. An edit goes through SEChanged to FLive, which also
 * tells BApercuClick whether a pass is still needed. Preview and OK both stop while a field is
 * empty. Reset restores the image if a preview is shown and then puts the fields back to neutral.
 */
#include "dialogs/filters/Perso.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <cmath>

#include "controls/CommandHost.h"
#include "controls/DesignedText.h"
#include "controls/MyMsgDlg.h"
#include "controls/Spin2.h"
#include "pixel/Convolution.h"
#include "texts/CommonTexts.h"
#include "texts/FilterTexts.h"
#include "texts/TextStore.h"

namespace {

// Positions in SE. The cells run row by row from 0 to 24, so the centre, row 2 and column 2
// counted from 0, is 2 * 5 + 2 = 12; the divisor and the offset follow the cells.
constexpr int kCentre = 12;
constexpr int kDivisor = 25;
constexpr int kOffset = 26;

}  // namespace

TPersoForm::TPersoForm(QWidget* Parent) : TLiveRecordForm(PersoRecord, Parent) {
  setObjectName(QStringLiteral("PersoForm"));
  setWindowTitle(DialogTitle(PersoRecord));
  setFixedSize(Rescale(342), Rescale(305));
  const auto MakeSpin = [this](int Index, int X, int Y) {
    auto* E = new TSpinEdit2(this);
    // The number is padded to two digits: index 3 is named SE03.
    E->setObjectName(QStringLiteral("SE%1").arg(Index, 2, 10, QLatin1Char('0')));
    E->setGeometry(Rescale(X), Rescale(Y), Rescale(55), Rescale(21));
    E->setMaxLength(3);
    // A centre of 1 over a divisor of 1, all else 0, leaves pixels as they are. Set before the
    // connection below, so it is not reported as a change.
    E->SetValue2(Index == kCentre || Index == kDivisor ? 1 : 0);
    connect(E, &TSpinEdit2::OnChange, this, [this] { SEChanged(); });
    SE[size_t(Index)] = E;
  };
  Label1 = TextId(MakeLabel("Label1", TxtMatrixLabel.Designed(), 16, 16), TxtMatrixLabel);
  // Five cells to a row: I = 7 is column 2 of row 1, placed at 16 + 128 = 144 and 32 + 32 = 64.
  for (int I = 0; I < 25; ++I) MakeSpin(I, 16 + 64 * (I % 5), 32 + 32 * (I / 5));
  Label2 = TextId(MakeLabel("Label2", TxtDivisorLabel.Designed(), 144, 192), TxtDivisorLabel);
  MakeSpin(kDivisor, 144, 208);
  Label3 = TextId(MakeLabel("Label3", TxtOffsetLabel.Designed(), 272, 192), TxtOffsetLabel);
  MakeSpin(kOffset, 272, 208);
  // The cells, the divisor and the offset are the record's values by name; the fields keep
  // their own lengths.
  for (int I = 0; I < int(SE.size()); ++I) {
    // The lambdas outlive this pass of the loop, so they capture the pointer by value.
    TSpinEdit2* E = SE[size_t(I)];
    FBinder.Bind(
        I == kDivisor ? "Divisor" : I == kOffset ? "Offset" : KernelCellName(I), E,
        [E] { return double(E->Value()); }, [E](double V) { E->SetValue2(int(std::lround(V))); });
  }
  for (int I : {kCentre, kDivisor}) {
    QFont F = SE[size_t(I)]->font();
    F.setBold(true);
    SE[size_t(I)]->setFont(F);
    QPalette P = SE[size_t(I)]->palette();
    P.setColor(QPalette::Text, QColor(0x80, 0, 0));
    SE[size_t(I)]->setPalette(P);
  }

  BReset = TextId(MakeButton("BReset", TxtReset.Designed(), 16, 199, 88), TxtReset);
  MakePreviewBox(16, 238);
  BApercu = TextId(MakeButton("BApercu", TxtPreview.Designed(), 16, 264, 75), TxtPreview);
  BOk = TextId(MakeButton("BOk", TxtOk.Designed(), 168, 264, 75), TxtOk);
  BAnnuler = TextId(MakeButton("BAnnuler", TxtCancel.Designed(), 253, 264, 75), TxtCancel);
  // The spin edits in index order, then the box and the buttons.
  QList<QWidget*> Chain(SE.begin(), SE.end());
  Chain << CBPreview << BApercu << BOk << BAnnuler << BReset;
  for (qsizetype I = 1; I < Chain.size(); ++I) setTabOrder(Chain[I - 1], Chain[I]);

  // Needs the live box and the buttons made above, since it attaches and connects them.
  ConnectButtons();
  connect(BReset, &QPushButton::clicked, this, [this] { BResetClick(); });
  DialogMode = TMainDialogMode::dmDialog;
}

std::unique_ptr<TFilterMatrix> TPersoForm::BuildMatrix() const { return CustomKernelOf(RecordValues()); }

void TPersoForm::SEChanged() { FLive.Changed(); }

void TPersoForm::BApercuClick() {
  // A preview that still matches the fields is not run again.
  if (FLive.State.Preview && !FLive.State.Changed) return;
  if (HasEmptySpinEdit()) {
    // No message in live mode, as a field is empty for a moment whenever the user clears it to
    // type a new number.
    if (!CBPreview->isChecked())
      ShowMsgDlg(GetTrDldGlb1, mtWarning, mbOK, QString());
    return;
  }
  RunPreviewPass(Context(), FLive.State, PersoRecord, RecordValues());
}

void TPersoForm::BResetClick() {
  if (FLive.State.Preview) {
    if (ICommandHost* S = Host()) {
      S->RestaureBitmap();
      S->RefreshBitmap();
    }
    FLive.State.Preview = false;
  }
  for (int I = 0; I < int(SE.size()); ++I) SE[size_t(I)]->SetValue2(I == kCentre || I == kDivisor ? 1 : 0);
  // Cleared after the loop, so that a change reported while the fields were being set does not
  // stay pending.
  FLive.State.Changed = false;
}

void TPersoForm::BOkClick() {
  if (HasEmptySpinEdit()) {
    ShowMsgDlg(GetTrDldGlb1, mtWarning, mbOK, QString());
    return;
  }
  // Corrected in the field itself and before FinishOk reads the values, so that what is shown and
  // what runs agree.
  if (SE[kDivisor]->Value() == 0) SE[kDivisor]->SetValue2(1);
  // One field that differs from its tag is enough to run the record; when none does, the dialog
  // closes without FinishOk.
  bool Identity = true;
  for (TSpinEdit2* E : SE) Identity = Identity && E->Value() == ControlTag(E);
  if (Identity) {
    close();
    return;
  }
  FinishOk();
}

const std::vector<TCommandDialog>& PersoDialogs() {
  static const std::vector<TCommandDialog> List = {
      DialogRow<TPersoForm>(PersoRecord.Item),
  };
  return List;
}
