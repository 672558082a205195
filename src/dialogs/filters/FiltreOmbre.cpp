/*
 * Builds the three dialogs that draw along a shape and lists them for the command table. Each
 * constructor selects its record before creating any control, since the builder calls name values
 * of that record, and ends with ArrangeButtons once every control has its place. Two-column rows
 * are made by creating the right-hand control like any other and then moving it level with its
 * left neighbour. The 3D border dialog also links two colour boxes, two editors and two
 * eyedroppers, whose pressed state decides where a picked colour goes.
 */
#include "dialogs/filters/FiltreOmbre.h"

#include <QCheckBox>
#include <QLabel>
#include <QToolButton>

#include "controls/ActiveDocument.h"
#include "controls/ColorEditor.h"
#include "controls/DesignedText.h"
#include "controls/RadioGroup.h"
#include "controls/Spin2.h"
#include "texts/CommonTexts.h"
#include "texts/FilterTexts.h"

// ---- Drop shadow

TShadowForm::TShadowForm(QWidget* Parent) : TFrameFilterForm(Parent) {
  setObjectName(QStringLiteral("ShadowForm"));
  setWindowTitle(DialogTitle(ShadowRecord));
  UseRecord(ShadowRecord);
  DeleteMainBar();
  // The x of the second column. A control moved there takes its y from the control on its left, so
  // the left one must be created first.
  const int Column = Rescale(112);
  LblColor = TextId(NewNamedLabel("LblColor", TxtColourLabel.Designed(), 16), TxtColourLabel);
  ColorEdit = NewColorEdit("Color", 4);
  LblAlpha = TextId(NewNamedLabel("LblAlpha", TxtOpacityLabel.Designed(), 0), TxtOpacityLabel);
  LblAlpha->move(Column, LblColor->y());
  EdiAlpha = NewSpinEdit("Opacity", 0);
  EdiAlpha->move(Column, ColorEdit->y());
  LblDX = TextId(NewNamedLabel("LblDX", TxtDeltaXLabel.Designed(), 10), TxtDeltaXLabel);
  LblDX->adjustSize();
  EdiDX = NewSpinEdit("DX", 4);
  LblDY = TextId(NewNamedLabel("LblDY", TxtDeltaYLabel.Designed(), 0), TxtDeltaYLabel);
  LblDY->adjustSize();
  LblDY->move(Column, LblDX->y());
  EdiDY = NewSpinEdit("DY", 0);
  EdiDY->move(Column, EdiDX->y());
  RGStyle = NewRadioGroup("Style", 12);
  ArrangeButtons();
}

// ---- Progressive contour

TProgCtrForm::TProgCtrForm(QWidget* Parent) : TFrameFilterForm(Parent) {
  setObjectName(QStringLiteral("ProgCtrForm"));
  setWindowTitle(DialogTitle(ProgContourRecord));
  UseRecord(ProgContourRecord);
  // Opacity takes the main bar here, whereas the other two dialogs remove that bar and use a spin
  // box for it.
  SetMainBar("Opacity");
  const int Column = Rescale(112);
  LblColor = TextId(NewNamedLabel("LblColor", TxtColourLabel.Designed(), 8), TxtColourLabel);
  ColorEdit = NewColorEdit("Color", 4);
  LblWidth = TextId(NewNamedLabel("LblWidth", TxtThicknessLabel.Designed(), 0), TxtThicknessLabel);
  LblWidth->move(Column, LblColor->y());
  EdiWidth = NewSpinEdit("Width", 0);
  EdiWidth->move(Column, ColorEdit->y());
  CBInvert = NewCheckBox("Outside", 8);
  RGEffect = NewRadioGroup("Effect", 8);
  RGEffect->resize(RGEffect->width(), Rescale(85));
  ArrangeButtons();
}

// The base setup runs first, so the state given to the box here has the last word. With no
// document the selection counts as hidden.
void TProgCtrForm::InitDialog() {
  TFrameFilterForm::InitDialog();
  // Drawing outside needs a shown selection to draw around.
  const bool Shown = Doc() && Doc()->Selection.Visible;
  CBInvert->setEnabled(Shown);
  if (!Shown) {
    // Clearing the box from code would emit toggled; the blocker keeps its listeners from running
    // and ends with this block.
    const QSignalBlocker Quiet(CBInvert);
    CBInvert->setChecked(false);
  }
}

// ---- 3D border

TBorder3DForm::TBorder3DForm(QWidget* Parent) : TFrameFilterForm(Parent) {
  setObjectName(QStringLiteral("Border3DForm"));
  setWindowTitle(DialogTitle(Border3DRecord));
  UseRecord(Border3DRecord);
  DeleteMainBar();
  const int Column = Rescale(144);
  CBColor1 = NewCheckBox("UseColor1", 16);
  // Both colour boxes are cut to 120 units before scaling. The second column starts at 144, which
  // leaves 24 for the left margin and the gap.
  CBColor1->resize(Rescale(120), CBColor1->height());
  ColorEdit1 = NewColorEdit("Color1", 4);
  SB1 = NewColorPickerBtn(ColorEdit1, true);
  SB1->setObjectName(QStringLiteral("SB1"));
  CBColor2 = NewCheckBox("UseColor2", 0);
  CBColor2->resize(Rescale(120), CBColor2->height());
  CBColor2->move(Column, CBColor1->y());
  ColorEdit2 = NewColorEdit("Color2", 0);
  ColorEdit2->move(Column, ColorEdit1->y());
  SB2 = NewColorPickerBtn(ColorEdit2, false);
  SB2->setObjectName(QStringLiteral("SB2"));
  // One eyedropper down at a time.
  for (QToolButton* B : {SB1, SB2})
    connect(B, &QToolButton::toggled, this, [this, B](bool On) {
      // Only a button going down acts. Pressing SB2 while SB1 is down releases SB1, whose own
      // handler then gets false and stops, so the two handlers can't call each other endlessly.
      // Both buttons may be up.
      if (On) (B == SB1 ? SB2 : SB1)->setChecked(false);
    });
  LblWidth = TextId(NewNamedLabel("LblWidth", TxtThicknessLabel.Designed(), 8), TxtThicknessLabel);
  EdiWidth = NewSpinEdit("Width", 4);
  LblAlpha = TextId(NewNamedLabel("LblAlpha", TxtOpacityLabel.Designed(), 0), TxtOpacityLabel);
  LblAlpha->move(Column, LblWidth->y());
  EdiAlpha = NewSpinEdit("Opacity", 0);
  EdiAlpha->move(Column, EdiWidth->y());
  RGPos = NewRadioGroup("Position", 12);
  RGPos->resize(RGPos->width(), Rescale(105));
  CBSoft = NewCheckBox("Soft", 8);
  CBGradient = NewCheckBox("Gradient", 2);
  // Qt emits clicked for the user's clicks but not for setChecked, so setting a box from code
  // leaves the editors and eyedroppers as they are.
  for (QCheckBox* B : {CBColor1, CBColor2})
    connect(B, &QCheckBox::clicked, this, [this, B] { ColorBoxClick(B); });
  ArrangeButtons();
}

// Checking a box also presses its eyedropper, which releases the other one through the toggled
// handler. Unchecking it releases its own eyedropper and leaves the other alone.
void TBorder3DForm::ColorBoxClick(QCheckBox* Box) {
  const bool On = Box->isChecked();
  TColorEdit* Edit = Box == CBColor1 ? ColorEdit1 : ColorEdit2;
  QToolButton* Picker = Box == CBColor1 ? SB1 : SB2;
  Edit->setEnabled(On);
  Picker->setEnabled(On);
  Picker->setChecked(On);
}

// With both eyedroppers up the colour is dropped.
void TBorder3DForm::ChangerCouleur(TColor Couleur) {
  if (SB1->isChecked()) ColorEdit1->SetColor(Couleur);
  else if (SB2->isChecked()) ColorEdit2->SetColor(Couleur);
}

// The list is built on the first call and kept until the program ends, so the returned reference
// stays valid.
const std::vector<TCommandDialog>& ShadowDialogs() {
  static const std::vector<TCommandDialog> List = {
      DialogRow<TShadowForm>(ShadowRecord.Item, TDialogStep::dsPrepare, true),
      DialogRow<TProgCtrForm>(ProgContourRecord.Item, TDialogStep::dsPrepare, true).Along(TDialogOutline::doLayer),
      DialogRow<TBorder3DForm>(Border3DRecord.Item, TDialogStep::dsPrepare, true).Along(TDialogOutline::doLayerOrAll),
  };
  return List;
}
