/*
 * Builds the dialogs that work on the alpha mask: two contours, opacity, gradient and colour. They
 * set their main bar with explicit limits and, where they have further controls, store them
 * through Binder().Hold, a pair of functions that reads a control as a double and writes it back.
 * Controls are created first, moved where the default stacking does not suit, and the buttons are
 * arranged last. AlphaMaskDialogs links them to their menu items and also lists two radial
 * gradients that have no dialog class here.
 */
#include "dialogs/filters/FiltreCmp.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QSlider>

#include "controls/ColorEditor.h"
#include "controls/DesignedText.h"
#include "controls/MyDirection.h"
#include "controls/RadioGroup.h"
#include "pixel/ColorUtils.h"
#include "texts/CommonTexts.h"
#include "texts/FilterTexts.h"


TAlphaProgContour::TAlphaProgContour(QWidget* Parent) : TFilterNForm(Parent) {
  setObjectName(QStringLiteral("AlphaProgContour"));
  setWindowTitle(DialogTitle(AlphaProgContourRecord));
  UseRecord(AlphaProgContourRecord);
  // The numbers are minimum, maximum, tick, page and default: the bar runs from 1 to 100 and
  // starts at 10.
  SetMainBar(1, 100, 5, 5, 10, BarCaption(TxtEdgeRadiusFormat));
  RGInflate = TextId(NewRadioGroup(Title("MenuSelContracter", TxtContract), 8), TxtContract.Id);
  // The position in this list is what gets stored: None is 0 and Medium is 2. Reordering the texts
  // would change the meaning of values already saved.
  SetItemTexts(RGInflate, {TxtNone, TxtLow, TxtMedium, TxtHigh});
  // The group keeps being stored under its own name, outside the record.
  Binder().Hold(
      "Contract", [this] { return double(RGInflate->ItemIndex()); },
      [this](double V) { RGInflate->SetItemIndex(int(V)); });
  // The height follows the real time box, so it grows with the font: a box of 17 pixels gives 102.
  // It is set before ArrangeButtons, which needs the final size.
  RGInflate->resize(RGInflate->width(), 6 * CBRealTime->height());
  ArrangeButtons();
}

TAlphaDispContour::TAlphaDispContour(QWidget* Parent) : TFilterNForm(Parent) {
  setObjectName(QStringLiteral("AlphaDispContour"));
  setWindowTitle(DialogTitle(AlphaDispContourRecord));
  UseRecord(AlphaDispContourRecord);
  SetMainBar(1, 100, 5, 5, 10, BarCaption(TxtEdgeRadiusFormat));
  ArrangeButtons();
}

TAlphaOpacity::TAlphaOpacity(QWidget* Parent) : TFilterNForm(Parent) {
  setObjectName(QStringLiteral("AlphaOpacity"));
  setWindowTitle(DialogTitle(AlphaOpacityRecord));
  UseRecord(AlphaOpacityRecord);
  // Unlike the contour bars, this one may go down to 0, and it starts at its maximum.
  SetMainBar(0, 100, 5, 5, 100, BarCaption(TxtOpacityFormat));
  // Saved as 1.0 or 0.0; on the way back, a value other than zero checks the box.
  CBReset = TextId(NewCheckBox(TxtReset.Designed(), false, 8), TxtReset);
  // The box keeps being stored under its own name, outside the record.
  Binder().Hold(
      "Reset", [this] { return CBReset->isChecked() ? 1.0 : 0.0; }, [this](double V) { CBReset->setChecked(V != 0); });
  ArrangeButtons();
}

TAlphaGradientForm::TAlphaGradientForm(QWidget* Parent) : TFilterNForm(Parent) {
  setObjectName(QStringLiteral("AlphaGradientForm"));
  setWindowTitle(DialogTitle(AlphaGradientRecord));
  UseRecord(AlphaGradientRecord);
  SetMainBar(1, 20, 1, 1, 20, BarCaption(TxtLevelFormat));
  DirEdit = NewDirectionEdit(6, 8);
  DirEdit->SetActiveColor(0x0099FF);
  // The picker keeps being stored under its own name, outside the record.
  Binder().Hold(
      "Direction", [this] { return double(DirEdit->Direction()); }, [this](double V) { DirEdit->SetDirection(int(V)); });
  // The direction edit at the top left, the bar and its label beside it.
  DirEdit->move(BApercu->x(), Rescale(16));
  LblN->move(Rescale(77), Rescale(17));
  // The width is chosen so that the right margin equals the left one. At a scale of 1, with a 300
  // pixel dialog and BApercu at x = 10, the bar starts at 71 and is 300 - 10 - 77 + 6 = 219 wide,
  // ending at 290.
  TBN->setGeometry(LblN->x() - Rescale(6), Rescale(33), width() - BApercu->x() - LblN->x() + Rescale(6),
                   TBN->height());
  ArrangeButtons();
}

TAlphaColorForm::TAlphaColorForm(QWidget* Parent) : TFilterNForm(Parent) {
  setObjectName(QStringLiteral("AlphaColorForm"));
  setWindowTitle(DialogTitle(AlphaColorRecord));
  UseRecord(AlphaColorRecord);
  // Never offered for Repeat.
  SetLastFilter = false;
  SetMainBar(0, 100, 5, 5, 30, BarCaption(TxtToleranceFormat));
  // Both positions are saved before anything moves, because the colour row takes them over.
  const QPoint LabelAt = LblN->pos(), BarAt = TBN->pos();
  LblColor = TextId(NewLabel(TxtColourLabel.Designed(), 8), TxtColourLabel);
  // The colour is stored through ColorToRGB, so a system colour is saved as a plain RGB number,
  // which a double holds exactly.
  ColorEdit = NewColorEdit(clWhite, 4);
  // The colour takes the bar's place; the bar moves below it.
  LblColor->move(LabelAt);
  ColorEdit->move(BarAt);
  // From here down, positions are worked out from the control just placed above, so the order of
  // these moves matters. Only y changes; x stays as the layout gave it.
  LblN->move(LblN->x(), ColorEdit->y() + ColorEdit->height() + Rescale(16));
  TBN->move(TBN->x(), LblN->y() + LblN->height() + Rescale(4));
  LblAlpha = NewLabel(QString(), 8);
  LblAlpha->move(LblAlpha->x(), TBN->y() + TBN->height() + Rescale(8));
  // Starts at 0, the low end of its range, while the tolerance bar starts at 30.
  TBAlpha = NewBar(0, 100, 5, 5, 0, 4);
  TBAlpha->move(TBAlpha->x(), LblAlpha->y() + LblAlpha->height() + Rescale(4));
  BindBarLabel(TBAlpha, LblAlpha, BarCaption(TxtOpacityFormat));
  // The colour and the opacity bar keep being stored under their own names, outside the
  // record.
  Binder().Hold(
      "Color", [this] { return double(ColorToRGB(ColorEdit->Color())); },
      [this](double V) { ColorEdit->SetColor(TColor(V)); });
  Binder().Hold(
      "Opacity", [this] { return double(TBAlpha->value()); }, [this](double V) { TBAlpha->setValue(int(V)); });
  // Comes after the moves, so the buttons are arranged for the final positions.
  ArrangeButtons();
}

const std::vector<TCommandDialog>& AlphaMaskDialogs() {
  // The contours and the colour dialog are placed on the image, the opacity and the gradients on
  // the mask. RadialGradientRecord is dereferenced while the list is built, so it must return a
  // record for both false and true.
  static const std::vector<TCommandDialog> List = {
      DialogRow<TAlphaProgContour>(AlphaProgContourRecord.Item).On(TDialogPlace::dpImage),
      DialogRow<TAlphaDispContour>(AlphaDispContourRecord.Item).On(TDialogPlace::dpImage),
      DialogRow<TAlphaColorForm>(AlphaColorRecord.Item).On(TDialogPlace::dpImage),
      DialogRow<TAlphaOpacity>(AlphaOpacityRecord.Item).On(TDialogPlace::dpMask),
      DialogRow<TAlphaGradientForm>(AlphaGradientRecord.Item).On(TDialogPlace::dpMask),
      RunRow(RadialGradientRecord(false)->Item).On(TDialogPlace::dpMask),
      RunRow(RadialGradientRecord(true)->Item).On(TDialogPlace::dpMask),
  };
  return List;
}
