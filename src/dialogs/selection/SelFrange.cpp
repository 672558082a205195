/*
 * Turns the shown selection into a band along its outline, the slider giving a width of 1 to 41.
 * Moving the slider rewrites the read-out; OK closes the dialog, hides the selection, has the
 * selection commands compute the fringe and shows the result. The table row at the end offers the
 * dialog only while a selection is visible.
 */
#include "dialogs/selection/SelFrange.h"

#include <QLabel>
#include <QPushButton>
#include <QSlider>

#include "controls/DesignedText.h"
#include "controls/StoreTextForms.h"
#include "controls/MainServices.h"
#include "controls/SelectionCommands.h"
#include "texts/CommonTexts.h"
#include "texts/SelectionTexts.h"

TFrangeForm::TFrangeForm(QWidget* Parent) : TMainDialogForm(Parent) {
  setObjectName(QStringLiteral("FrangeForm"));
  TextId(this, TxtSelFringeTitle);
  FValueFormat = ValueFormat(TxtSelWidthFormat);
  LblEpaisseur = new QLabel(this);
  LblEpaisseur->setObjectName(QStringLiteral("LblEpaisseur"));
  LblEpaisseur->move(Rescale(16), Rescale(12));
  TBN = new QSlider(Qt::Horizontal, this);
  TBN->setObjectName(QStringLiteral("TBN"));
  TBN->setGeometry(Rescale(10), Rescale(30), Rescale(230), Rescale(28));
  TBN->setRange(1, 41);
  TBN->setPageStep(5);
  TBN->setValue(5);
  StyleTrackBar(TBN);
  BOk = TextId(new QPushButton(this), TxtOk);
  BOk->setObjectName(QStringLiteral("BOk"));
  BOk->setAutoDefault(false);
  BOk->setGeometry(Rescale(80), Rescale(72), Rescale(75), Rescale(25));
  BAnnuler = TextId(new QPushButton(this), TxtCancel);
  BAnnuler->setObjectName(QStringLiteral("BAnnuler"));
  BAnnuler->setAutoDefault(false);
  BAnnuler->setGeometry(Rescale(162), Rescale(72), Rescale(75), Rescale(25));
  setFixedSize(Rescale(250), Rescale(112));
  connect(TBN, &QSlider::valueChanged, this, [this] { TBNChange(); });
  connect(BOk, &QPushButton::clicked, this, [this] { BOkClick(); });
  connect(BAnnuler, &QPushButton::clicked, this, [this] { close(); });
  // The slider got its value before the signal was connected, so the first read-out is written
  // here.
  TBNChange();
  OkButton = BOk;
  CancelButton = BAnnuler;
  DialogMode = TMainDialogMode::dmDialog;
}

void TFrangeForm::TBNChange() {
  LblEpaisseur->setText(FValueFormat.arg(TBN->value()));
  LblEpaisseur->adjustSize();
}

void TFrangeForm::BOkClick() {
  // The slider and the context are still read after the close, so the form must outlive this call.
  CloseOk();
  IActiveDocument* S = Context().Active;
  TSelectionCommands* C = Context().Selection;
  if (!S || !C || !S->UneImage()) return;
  TActionGuard Busy(Host());
  S->MasquerSelection();
  const TRect R = C->MakeSelectionFringe(TBN->value());
  // An empty rectangle means no band came out, and the selection hidden above is not shown again.
  if (!R.IsEmpty()) C->AfficherSelection();
}

const std::vector<TCommandDialog>& FringeDialogs() {
  // Built on the first call and kept, so the returned reference stays valid.
  static const std::vector<TCommandDialog> List = [] {
    TCommandDialog Fringe = DialogRow<TFrangeForm>("MenuSelFrange", TDialogStep::dsOwn);
    Fringe.Allows = [](const TDialogContext& C) { return C.Active && C.Active->SelVisible(); };
    return std::vector<TCommandDialog>{Fringe};
  }();
  return List;
}
