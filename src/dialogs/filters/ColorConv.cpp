/*
 * Builds the colour conversion dialogs on top of their records. Except for the posterization,
 * which its base builds, each constructor calls UseRecord first, then adds controls and binds them
 * to values by name, and ends with ArrangeButtons. That order matters because captions, defaults
 * and bindings are looked up in the record through Binder(). Controls are created down a column,
 * and some are then moved beside an earlier one to share its row.
 */
#include "dialogs/filters/ColorConv.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QToolButton>

#include "controls/ColorEditor.h"
#include "controls/CompUtils.h"
#include "controls/RadioGroup.h"

namespace {

// A label named as its field.
QLabel* Named(QLabel* L, const char* Name) {
  L->setObjectName(QLatin1String(Name));
  return L;
}

}  // namespace

// Covers the dialogs derived from this class; TPosterizeForm has another base and sets the flag
// itself.
TColorConvForm::TColorConvForm(QWidget* Parent) : TFilterNForm(Parent) { CheckFinalPass = true; }

TColorEdit* TColorConvForm::NewColorEdit(const char* Name, int Spacing) {
  const TCommandParam* P = Binder().Param(Name);
  // The constructors here use the returned editor without a test, so the names they pass must
  // exist in their record.
  if (!P) return nullptr;
  // The TColor argument selects the inherited overload, which makes the editor; this one adds the
  // record's default and the binding.
  TColorEdit* E = NewColorEdit(TColor(P->Default), Spacing);
  Binder().Bind(Name, E);
  return E;
}

// ---- Channel swap

TSwapRGBForm::TSwapRGBForm(QWidget* Parent) : TColorConvForm(Parent) {
  setObjectName(QStringLiteral("SwapRGBForm"));
  setWindowTitle(DialogTitle(SwapRGBRecord));
  UseRecord(SwapRGBRecord);
  // The channel order is the only value edited here, so the inherited main bar has no use.
  DeleteMainBar();
  RGSwap = NewRadioGroup("Order", 12);
  RGSwap->resize(RGSwap->width(), Rescale(123));
  ArrangeButtons();
}

// ---- Two colours

TDuotoneForm::TDuotoneForm(QWidget* Parent) : TColorConvForm(Parent) {
  setObjectName(QStringLiteral("DuotoneForm"));
  setWindowTitle(DialogTitle(DuotoneRecord));
  UseRecord(DuotoneRecord);
  SetMainBar("Threshold");
  LblColor1 = Named(NewLabel(CaptionOf(Binder(), "Color1"), 8), "LblColor1");
  EdiColor1 = NewColorEdit("Color1", 4);
  EdiColor1->resize(Rescale(89), EdiColor1->height());
  LblColor2 = Named(NewLabel(CaptionOf(Binder(), "Color2"), 0), "LblColor2");
  // The label was created under the first editor; this puts it on the first label's row, 120
  // design pixels from the left.
  LblColor2->move(Rescale(120), LblColor1->y());
  EdiColor2 = NewColorEdit("Color2", 0);
  // Takes its width from the first editor, so it must come after that one's resize to 89.
  EdiColor2->setGeometry(LblColor2->x(), EdiColor1->y(), EdiColor1->width(), EdiColor2->height());
  // A plain dialog: colours clicked in the image do not reach it.
  IsPipetteForm = false;
  ArrangeButtons();
}

// ---- Posterization

TPosterizeForm::TPosterizeForm(QWidget* Parent) : TRecordFilterForm(PosterizeRecord, "PosterizeForm", Parent) {
  CheckFinalPass = true;
}

// ---- Colour overlay

TColoredLayerForm::TColoredLayerForm(QWidget* Parent) : TColorConvForm(Parent) {
  setObjectName(QStringLiteral("ColoredLayerForm"));
  setWindowTitle(DialogTitle(ColoredLayerRecord));
  UseRecord(ColoredLayerRecord);
  SetMainBar("Opacity");
  LblColor = Named(NewLabel(CaptionOf(Binder(), "Color"), 8), "LblColor");
  EdiColor = NewColorEdit("Color", 4);
  CBInvert = NewCheckBox(CaptionOf(Binder(), "Invert"), false, 0);
  CBInvert->move(EdiColor->x() + EdiColor->width() + Rescale(16), EdiColor->y());
  // NewCheckBox is given a caption and not a value name, so the box has to be bound separately.
  Binder().Bind("Invert", CBInvert);
  ArrangeButtons();
}

// ---- Colour replacement

TReplaceColorForm::TReplaceColorForm(QWidget* Parent) : TColorConvForm(Parent) {
  setObjectName(QStringLiteral("ReplaceColorForm"));
  setWindowTitle(DialogTitle(ReplaceColorRecord));
  UseRecord(ReplaceColorRecord);
  SetMainBar("Tolerance");
  Color1 = Named(NewLabel(CaptionOf(Binder(), "Color1"), 8), "Color1");
  ColorEdit1 = NewColorEdit("Color1", 4);
  SB1 = NewColorPickerBtn(ColorEdit1, true);
  SB1->setObjectName(QStringLiteral("SB1"));
  Color2 = Named(NewLabel(CaptionOf(Binder(), "Color2"), 0), "Color2");
  Color2->move(Rescale(133), Color1->y());
  ColorEdit2 = NewColorEdit("Color2", 0);
  ColorEdit2->move(Color2->x(), ColorEdit1->y());
  SB2 = NewColorPickerBtn(ColorEdit2, false);
  SB2->setObjectName(QStringLiteral("SB2"));
  // One group: exactly one eyedropper is down.
  FPickers = new QButtonGroup(this);
  // In an exclusive group a click cannot release the button that is down; only pressing the other
  // one does.
  FPickers->setExclusive(true);
  FPickers->addButton(SB1);
  FPickers->addButton(SB2);
  ArrangeButtons();
}

// Testing SB1 is enough: the group is exclusive, so when SB1 is up the colour belongs to the
// second editor.
void TReplaceColorForm::ChangerCouleur(TColor Couleur) {
  (SB1->isChecked() ? ColorEdit1 : ColorEdit2)->SetColor(Couleur);
}

// ---- Grey

TGrayForm::TGrayForm(QWidget* Parent) : TColorConvForm(Parent) {
  setObjectName(QStringLiteral("GrayForm"));
  setWindowTitle(DialogTitle(GrayRecord));
  UseRecord(GrayRecord);
  DeleteMainBar();
  // The record must have a "Mode" value, as the result is used without a test. A list of items
  // that is too short only gives empty captions, because value() returns an empty string past the
  // end.
  const QStringList Items = ShownCaptions(Binder().Param("Mode")->Items);
  // The wider gaps of 12 split the buttons into three groups: brightness and average, the three
  // channels, then maximum, minimum, hue and saturation.
  RBBright = NewRadioBtn(Items.value(0), true, 16);
  RBAvg = NewRadioBtn(Items.value(1), false, 4);
  RBRed = NewRadioBtn(Items.value(2), false, 12);
  RBGreen = NewRadioBtn(Items.value(3), false, 4);
  RBBlue = NewRadioBtn(Items.value(4), false, 4);
  RBMax = NewRadioBtn(Items.value(5), false, 12);
  RBMin = NewRadioBtn(Items.value(6), false, 4);
  RBHue = NewRadioBtn(Items.value(7), false, 4);
  RBSat = NewRadioBtn(Items.value(8), false, 4);
  // The list keeps the order of the record's items: RBMax shows item 5 and stands at index 5.
  // Reordering one without the other would pair captions with the wrong modes.
  Binder().Bind("Mode", std::vector<QRadioButton*>{RBBright, RBAvg, RBRed, RBGreen, RBBlue, RBMax, RBMin, RBHue, RBSat});
  ArrangeButtons();
}

int TGrayForm::GrayMode() const { return RecordValues().GetInt("Mode"); }

void TGrayForm::InitDialog() {
  // Starting from the button's own font keeps its family and size and changes only the weight.
  QFont F = RBBright->font();
  F.setBold(true);
  RBBright->setFont(F);
}

// ---- Partial desaturation

TPartialDesat::TPartialDesat(QWidget* Parent) : TColorConvForm(Parent) {
  setObjectName(QStringLiteral("PartialDesatForm"));
  setWindowTitle(DialogTitle(PartialDesatRecord));
  UseRecord(PartialDesatRecord);
  SetMainBar("Intensity");
  LblColor = Named(NewLabel(CaptionOf(Binder(), "Color"), 8), "LblColor");
  CmbColor = NewComboBox("Color", 2);
  // The colours of the record's items, each drawn as its swatch.
  FillColorCombo(CmbColor);
  CBInvert = NewCheckBox(CaptionOf(Binder(), "Invert"), false, 0);
  CBInvert->move(CmbColor->x() + CmbColor->width() + Rescale(32), CmbColor->y());
  // Limits the box so that a long caption leaves the same margin on the right as BApercu has on
  // the left. In a dialog 300 wide, with the box at 180 and BApercu at 16, it gets at most 104.
  CBInvert->resize(std::min(CBInvert->width(), width() - CBInvert->x() - BApercu->x()), CBInvert->height());
  Binder().Bind("Invert", CBInvert);
  LblTolerence = Named(NewLabel(QString(), 12), "LblTolerence");
  // The label is made first because the bar takes it as an argument and is placed beneath it.
  TBTolerence = NewBar("Tolerance", 2, LblTolerence);
  ArrangeButtons();
}

const std::vector<TCommandDialog>& ColorConvDialogs() {
  // The table is built on the first call and kept, so the returned reference stays valid for later
  // callers.
  static const std::vector<TCommandDialog> List = {
      DialogRow<TSwapRGBForm>(SwapRGBRecord.Item),
      DialogRow<TDuotoneForm>(DuotoneRecord.Item),
      DialogRow<TPosterizeForm>(PosterizeRecord.Item),
      DialogRow<TColoredLayerForm>(ColoredLayerRecord.Item),
      DialogRow<TReplaceColorForm>(ReplaceColorRecord.Item),
      DialogRow<TGrayForm>(GrayRecord.Item),
      DialogRow<TPartialDesat>(PartialDesatRecord.Item),
  };
  return List;
}
