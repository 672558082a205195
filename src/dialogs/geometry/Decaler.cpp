/*
 * Shifts the image by an amount on each axis and can show the result in the document before OK.
 * Each signed shift is put together from an amount and a pair of direction buttons by the binder.
 * Changed records that the controls may differ from the last preview, and FState carries that
 * preview between the calls of the command runner. OK brings the preview up to date if needed and
 * finishes it, while hiding the dialog without OK cancels it.
 */
#include "dialogs/geometry/Decaler.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHideEvent>
#include <QPushButton>
#include <QRadioButton>
#include <cmath>
#include <cstdlib>

#include "controls/ActiveDocument.h"
#include "commands/CommandRunner.h"
#include "commands/GeometryCommands.h"
#include "controls/CommandDialog.h"
#include "controls/Spin2.h"
#include "dialogs/geometry/GeomControls.h"
#include "dialogs/geometry/GeomUtils.h"
#include "texts/CommonTexts.h"
#include "texts/GeometryTexts.h"

using namespace geomui;

TDecalerForm*& DecalerForm() { return CommandDialogForm<TDecalerForm>(); }

namespace {

// Amounts are never negative, since the direction comes from the radio buttons. The limit of 1000
// is why four digits are allowed.
TSpinEdit2* MakeAmountEdit(QWidget* Parent, const char* Name, int X, int Y) {
  auto* E = Named(Parent, Name, new TSpinEdit2);
  E->SetMinValue(0);
  E->SetMaxValue(1000);
  E->setMaxLength(4);
  E->SetValue2(0);
  E->setGeometry(X, Y, 60, 22);
  return E;
}

}  // namespace

TDecalerForm::TDecalerForm(QWidget* Parent) : TMainDialogForm(Parent) {
  setObjectName(QStringLiteral("DecalerForm"));
  setWindowTitle(DialogTitle(ShiftCommand));
  BGHoriz = TextId(Named(this, "BGHoriz", new QGroupBox), TxtGeomHorzAxisBox);
  BGHoriz->setGeometry(8, 8, 200, 80);
  RBGauche = TextId(Named(BGHoriz, "RBGauche", new QRadioButton), TxtLeft);
  RBGauche->setGeometry(12, 22, 90, 20);
  RBDroite = TextId(Named(BGHoriz, "RBDroite", new QRadioButton), TxtRight);
  RBDroite->setGeometry(104, 22, 90, 20);
  RBDroite->setChecked(true);
  Label1 = MakeLabel(BGHoriz, "Label1", TxtGeomPixelsLabel, 12, 52);
  SEDX = MakeAmountEdit(BGHoriz, "SEDX", 104, 48);
  GBVerti = TextId(Named(this, "GBVerti", new QGroupBox), TxtGeomVertAxisBox);
  GBVerti->setGeometry(8, 94, 200, 80);
  RBHaut = TextId(Named(GBVerti, "RBHaut", new QRadioButton), TxtTop);
  RBHaut->setGeometry(12, 22, 90, 20);
  RBBas = TextId(Named(GBVerti, "RBBas", new QRadioButton), TxtBottom);
  RBBas->setGeometry(104, 22, 90, 20);
  RBBas->setChecked(true);
  Label2 = MakeLabel(GBVerti, "Label2", TxtGeomPixelsLabel, 12, 52);
  SEDY = MakeAmountEdit(GBVerti, "SEDY", 104, 48);
  CBPreview = TextId(Named(this, "CBPreview", new QCheckBox), TxtDirectPreview);
  CBPreview->setGeometry(12, 182, 190, 20);
  BApercu = TextId(Named(this, "BApercu", new QPushButton), TxtPreview);
  BApercu->setGeometry(216, 14, 80, 26);
  BOk = TextId(Named(this, "BOk", new QPushButton), TxtOk);
  BOk->setGeometry(216, 114, 80, 26);
  BAnnuler = TextId(Named(this, "BAnnuler", new QPushButton), TxtCancel);
  BAnnuler->setGeometry(216, 146, 80, 26);

  for (QRadioButton* R : {RBGauche, RBDroite, RBHaut, RBBas})
    connect(R, &QRadioButton::clicked, this, [this] { OptionChanged(); });
  connect(SEDX, &TSpinEdit2::OnChange, this, [this] { OptionChanged(); });
  connect(SEDY, &TSpinEdit2::OnChange, this, [this] { OptionChanged(); });
  connect(CBPreview, &QCheckBox::clicked, this, [this] { CBPreviewClick(); });
  connect(BApercu, &QPushButton::clicked, this, [this] { BApercuClick(); });
  connect(BOk, &QPushButton::clicked, this, [this] { BOkClick(); });
  // Each shift is its amount, towards the left or the top when negative.
  const auto Shift = [this](const char* Name, TSpinEdit2* Amount, QRadioButton* Back, QRadioButton* Forth) {
    // The lambdas are kept by the binder and called long after Shift has returned, so they capture
    // by value: what they copy is the pointers to the controls.
    FBinder.Bind(
        Name, Amount, [=] { return double(Back->isChecked() ? -Amount->Value() : Amount->Value()); },
        [=](double V) {
          (V < 0 ? Back : Forth)->setChecked(true);
          // The reverse of the reading above: -25 for DX checks RBGauche and shows 25, and 25
          // checks RBDroite. Zero has no sign, so it selects the right or the bottom.
          Amount->SetValue2(int(std::lround(std::abs(V))));
        });
  };
  Shift("DX", SEDX, RBGauche, RBDroite);
  Shift("DY", SEDY, RBHaut, RBBas);
  OkButton = BOk;
  CancelButton = BAnnuler;
  DialogMode = TMainDialogMode::dmDialog;
  setFixedSize(304, 212);
}

TCommandValues TDecalerForm::Values() const { return FBinder.Values(); }

// Amounts already in the fields count as a change, so with direct preview on the shift appears as
// soon as the dialog starts. Two zeros would move nothing and are not previewed.
void TDecalerForm::InitDialog() {
  Changed = SEDX->Value() != 0 || SEDY->Value() != 0;
  // The button serves only when changes are not shown directly.
  BApercu->setEnabled(!CBPreview->isChecked());
  if (Changed && CBPreview->isChecked()) {
    BApercuClick();
    UpdateActiveImage();
  }
}

void TDecalerForm::OptionChanged() {
  // Changes that arrive while Updating is set neither mark the preview as out of date nor start a
  // new one.
  if (Updating) return;
  Changed = true;
  if (CBPreview->isChecked()) BApercuClick();
}

void TDecalerForm::CBPreviewClick() {
  BApercu->setEnabled(!CBPreview->isChecked());
  if (CBPreview->isChecked()) {
    if (Changed) BApercuClick();
    return;
  }
  if (!FState.Applied) return;
  TCommandRunner(Host()).WithdrawDocument(FState);
  // The document no longer shows the shift, so checking the box again or pressing OK has to apply
  // it once more.
  Changed = true;
}

void TDecalerForm::BApercuClick() {
  if (SEDX->text().isEmpty() || SEDY->text().isEmpty()) {
    // With direct preview on, a field is often blank for a moment while the user types, so no
    // warning appears. Without it, the user asked for the preview and is told why there is none.
    if (!CBPreview->isChecked()) WarnEmptyFields();
    return;
  }
  // Changed is cleared only on success, so a preview that could not be made is tried again at the
  // next occasion, OK included.
  if (TCommandRunner(Host()).PreviewDocument(ShiftCommand, Values(), FState)) Changed = false;
}

void TDecalerForm::BOkClick() {
  if (SEDX->text().isEmpty() || SEDY->text().isEmpty()) {
    WarnEmptyFields();
    return;
  }
  // No shift on either axis closes the dialog without CloseOk, so hideEvent cancels a preview that
  // may still be applied.
  if (SEDX->Value() == 0 && SEDY->Value() == 0) {
    close();
    return;
  }
  // Closing as accepted comes first, so hideEvent leaves the preview in place for FinishDocument.
  CloseOk();
  // With direct preview off, or after a withdrawn preview, the document does not yet show the
  // current values.
  if (Changed) BApercuClick();
  TCommandRunner(Host()).FinishDocument(ShiftCommand, Values(), FState, this, QString());
}

void TDecalerForm::hideEvent(QHideEvent* Event) {
  // Covers each way of leaving without OK, not just the cancel button. Spontaneous hides, such as
  // minimising, keep the preview.
  if (!Event->spontaneous() && !InheritedOnly && !DialogOk) TCommandRunner(Host()).CancelDocument(FState);
  TMainDialogForm::hideEvent(Event);
}

QWidget* OpenDecalerForm(const TDialogContext& Context) {
  OpenForm(DecalerForm(), Context);
  // The form must exist by now, because the prepared state is stored in its FState.
  TCommandRunner(Context.Host).PrepareDocument(ShiftCommand, Context.Title, DecalerForm()->FState);
  return DecalerForm();
}

const std::vector<TCommandDialog>& ShiftDialogs() {
  static const std::vector<TCommandDialog> List = [] {
    TCommandDialog D = FormRow(DecalerForm(), ShiftCommand.Item, TDialogStep::dsOwn);
    // Replaces the row's way of opening, so that the dialog's preview state is prepared whenever
    // it is opened from the table.
    D.Open = OpenDecalerForm;
    return std::vector<TCommandDialog>{D};
  }();
  return List;
}
