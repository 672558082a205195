/*
 * Builds the ripple, radial mask and wide-angle dialogs and lists them for the command table. Each
 * constructor selects its record first, then adds controls tied to the record's values, and
 * arranges the buttons last. The wide-angle dialog reads its limits from the record and binds its
 * two spin boxes by hand, while the other two dialogs pass value names to the builder calls.
 */
#include "dialogs/filters/FiltreOnde.h"

#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>
#include <QSlider>

#include "controls/ColorEditor.h"
#include "controls/DesignedText.h"
#include "controls/Spin2.h"
#include "texts/CommonTexts.h"
#include "texts/FilterTexts.h"

// ---- Ripple

TRippleForm::TRippleForm(QWidget* Parent) : TFrameFilterForm(Parent) {
  setObjectName(QStringLiteral("RippleForm"));
  setWindowTitle(DialogTitle(RippleRecord));
  UseRecord(RippleRecord);
  SetMainBar("Period");
  // The call returns the slider and stores the new label in Lbl2.
  TB2 = NewLabelledBar("Amplitude", Lbl2, "Lbl2", 12, 4);
  NewRadioPair("Axis", 8, RBAxe1, RBAxe2);
  ArrangeButtons();
}

// ---- Radial mask

TRadialMaskForm::TRadialMaskForm(QWidget* Parent) : TFrameFilterForm(Parent) {
  setObjectName(QStringLiteral("RadialMaskForm"));
  setWindowTitle(DialogTitle(RadialMaskRecord));
  UseRecord(RadialMaskRecord);
  SetMainBar("Level");
  LblColor1 = TextId(NewNamedLabel("LblColor1", TxtColour1Label.Designed(), 8), TxtColour1Label);
  EdiColor1 = NewColorEdit("Color1", 4);
  EdiColor1->resize(Rescale(89), EdiColor1->height());
  // With label and editor both at x 16 and no scaling this gives 16 + 120 - 16 = 120. The first
  // editor, 89 wide, ends at 105, which leaves 15 pixels between the two.
  const int Second = EdiColor1->x() + Rescale(120) - LblColor1->x();
  LblColor2 = TextId(NewNamedLabel("LblColor2", TxtColour2Label.Designed(), 0), TxtColour2Label);
  LblColor2->move(Second, LblColor1->y());
  EdiColor2 = NewColorEdit("Color2", 0);
  EdiColor2->setGeometry(Second, EdiColor1->y(), EdiColor1->width(), EdiColor1->height());
  CBMax = NewCheckBox("Max", 8);
  // A colour picked in the image belongs to no editor here.
  IsPipetteForm = false;
  ArrangeButtons();
}

// ---- Wide-angle correction

namespace {

// A "%" label Gap pixels right of Spin, centred on it.
QLabel* PercentBeside(QWidget* Parent, const TFloatSpinEdit* Spin, int Gap, const char* Name) {
  auto* L = new QLabel(QStringLiteral("%"), Parent);
  L->setObjectName(QLatin1String(Name));
  // The label must have its final size before the move, because centring uses its height: a 16
  // pixel label beside a 24 pixel spin box goes 4 pixels down.
  L->adjustSize();
  L->move(Spin->x() + Spin->width() + Gap, Spin->y() + (Spin->height() - L->height()) / 2);
  L->show();
  return L;
}

}  // namespace

TFisheyeForm::TFisheyeForm(QWidget* Parent) : TFrameFilterForm(Parent) {
  setObjectName(QStringLiteral("TFisheyeForm"));
  setWindowTitle(DialogTitle(FisheyeRecord));
  UseRecord(FisheyeRecord);
  DeleteMainBar();
  LblWidth = TextId(NewNamedLabel("LblWidth", TxtThicknessLabel.Designed(), 16), TxtThicknessLabel);
  // The limits and default are read straight from the result, so the record must have a value of
  // this name; the same holds for the vertical one.
  const TCommandParam* H = Binder().Param("Horizontal");
  SEWidth = NewFloatSpinEdit(H->Min, H->Max, H->Default, 2);
  Binder().Bind("Horizontal", SEWidth);
  LblPct1 = PercentBeside(this, SEWidth, Rescale(2), "LblPct1");
  const int Second = LblWidth->x() + Rescale(150);
  LblHeight = TextId(NewNamedLabel("LblHeight", TxtHeightWord.Designed(), 0), TxtHeightWord);
  LblHeight->move(Second, LblWidth->y());
  const TCommandParam* V = Binder().Param("Vertical");
  SEHeight = NewFloatSpinEdit(V->Min, V->Max, V->Default, 0);
  Binder().Bind("Vertical", SEHeight);
  // Moved before its percent sign is made, because PercentBeside reads the position once and the
  // sign does not follow later moves.
  SEHeight->move(Second, SEWidth->y());
  LblPct2 = PercentBeside(this, SEHeight, Rescale(2), "LblPct2");
  ArrangeButtons();
}

void TFisheyeForm::InitDialog() {
  TFrameFilterForm::InitDialog();
  for (QLabel* L : {LblPct1, LblPct2}) {
    QFont F = L->font();
    F.setBold(true);
    L->setFont(F);
    // Bold text is wider, so the label is fitted again; its top left corner stays where
    // PercentBeside put it.
    L->adjustSize();
  }
}

const std::vector<TCommandDialog>& RippleDialogs() {
  static const std::vector<TCommandDialog> List = {
      DialogRow<TRippleForm>(RippleRecord.Item, TDialogStep::dsPrepare, true),
      DialogRow<TRadialMaskForm>(RadialMaskRecord.Item, TDialogStep::dsPrepare, true),
      DialogRow<TFisheyeForm>(FisheyeRecord.Item, TDialogStep::dsPrepare, true).On(TDialogPlace::dpBackground),
  };
  return List;
}
