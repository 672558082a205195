/*
 * Builds the framing dialogs and the helpers they share for laying out controls bound to a record
 * by name. A constructor installs its record, puts one value on the main bar, adds the other
 * controls and arranges the buttons last. CheckParams then stands between the controls and a pass:
 * it asks the record whether the current values fit and warns when they do not.
 */
#include "dialogs/filters/FiltreCadre.h"

#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>

#include "commands/CommandRunner.h"
#include "controls/ColorEditor.h"
#include "controls/DesignedText.h"
#include "controls/MyMsgDlg.h"
#include "controls/RadioGroup.h"
#include "controls/Spin2.h"
#include "texts/CommonTexts.h"
#include "texts/FilterTexts.h"
#include "texts/TextStore.h"

void WarnSelectionTooSmall() {
  ShowMsgDlg(GetTrDldGlb2, mtWarning, mbOK, QString());
}

TFrameFilterForm::TFrameFilterForm(QWidget* Parent) : TFilterNForm(Parent) { CheckFinalPass = true; }

// True lets the pass go on. That is also the answer when there is no record, the record has no
// Ready test, or MakePass yields no bitmap to test against; only a Ready that says no brings the
// warning and false. The values are read at the call, so the answer follows the present state of
// the controls.
bool TFrameFilterForm::CheckParams() {
  const TCommandRecord* R = CommandRecord();
  if (!R || !R->Ready) return true;
  const TCommandValues Values = RecordValues();
  const TCommandPass P = TCommandRunner(Host()).MakePass(Values);
  if (!P.Bitmap || R->Ready(P)) return true;
  WarnSelectionTooSmall();
  return false;
}

TColorEdit* TFrameFilterForm::NewColorEdit(const char* Name, int Spacing) {
  const TCommandParam* P = Binder().Param(Name);
  if (!P) return nullptr;
  // Selects the inherited overload that takes a colour. The using declaration in the class keeps
  // it visible here, as the overload by name would otherwise hide it.
  TColorEdit* E = NewColorEdit(TColor(P->Default), Spacing);
  Binder().Bind(Name, E);
  return E;
}

QLabel* TFrameFilterForm::NewNamedLabel(const char* Name, const QString& Caption, int Spacing) {
  QLabel* L = NewLabel(Caption, Spacing);
  L->setObjectName(QLatin1String(Name));
  return L;
}

TRadioGroup* TFrameFilterForm::NewMenuRadioGroup(const char* Name, const char* MenuName, int Spacing) {
  TRadioGroup* G = NewRadioGroup(Name, Spacing);
  if (!G) return nullptr;
  // The title is trimmed first because a space is put back on both sides below: "flou" becomes "
  // Flou ". An empty text leaves the group's title as it was.
  QString Text = Title(MenuName, G->title().trimmed());
  if (!Text.isEmpty()) {
    Text[0] = Text[0].toUpper();
    G->setTitle(u' ' + Text + u' ');
  }
  return G;
}

namespace {

// Puts Control in the row of Beside, Gap pixels to its right.
void BesideOf(QWidget* Control, const QWidget* Beside, int Gap) {
  Control->move(Beside->x() + Beside->width() + Gap, Beside->y());
}

}  // namespace

void TFrameFilterForm::NewColorAndWidth(int Spacing, QLabel*& LblColor, TColorEdit*& ColorEdit, QLabel*& LblWidth,
                                        TSpinEdit2*& SEWidth) {
  // The spin and its label are created under the colour, then moved up beside it. The order
  // counts: the label takes its x from the spin after the move. With the colour at x = 10, 60
  // wide, and a scale of 1, both land at x = 82. The record must have a "Color" value and a
  // "Width" value, since the controls are used at once.
  LblColor = TextId(NewNamedLabel("LblColor", TxtColourLabel.Designed(), Spacing), TxtColourLabel);
  ColorEdit = NewColorEdit("Color", 4);
  SEWidth = NewSpinEdit("Width", 0);
  BesideOf(SEWidth, ColorEdit, Rescale(12));
  LblWidth = TextId(NewNamedLabel("LblWidth", TxtThicknessLabel.Designed(), 0), TxtThicknessLabel);
  LblWidth->move(SEWidth->x(), LblColor->y());
}

void TFrameFilterForm::NewRadioPair(const char* Name, int Spacing, QRadioButton*& First, QRadioButton*& Second) {
  const std::vector<QRadioButton*> Buttons = NewRadioButtons(Name, Spacing, 2);
  // at() throws if the record's choice gave fewer than two buttons, instead of reading past the
  // end.
  First = Buttons.at(0);
  Second = Buttons.at(1);
}

// ---- Simple frame

TFrameForm::TFrameForm(QWidget* Parent) : TFrameFilterForm(Parent) {
  setObjectName(QStringLiteral("FrameForm"));
  setWindowTitle(DialogTitle(FrameRecord));
  // Must come before SetMainBar and NewColorAndWidth, which look their values up by name in the
  // record.
  UseRecord(FrameRecord);
  SetMainBar("Opacity");
  NewColorAndWidth(4, LblColor, ColorEdit, LblWidth, SEWidth);
  ArrangeButtons();
}

// ---- Slide mount

TSlideForm::TSlideForm(QWidget* Parent) : TFrameFilterForm(Parent) {
  setObjectName(QStringLiteral("SlideForm"));
  setWindowTitle(DialogTitle(SlideRecord));
  UseRecord(SlideRecord);
  SetMainBar("Opacity");
  NewColorAndWidth(8, LblColor, ColorEdit, LblWidth, SEWidth);
  // This group takes its title from the blur menu item, while RGRound below keeps the one
  // NewRadioGroup gives it.
  RGFlou = NewMenuRadioGroup("Blur", "MenuFiltreFlou", 12);
  RGRound = NewRadioGroup("Round", 8);
  ArrangeButtons();
}

// ---- 3D button

TButton3DForm::TButton3DForm(QWidget* Parent) : TFrameFilterForm(Parent) {
  setObjectName(QStringLiteral("Button3DForm"));
  setWindowTitle(DialogTitle(Button3DRecord));
  UseRecord(Button3DRecord);
  SetMainBar("Opacity");
  LblWidth = TextId(NewNamedLabel("LblWidth", TxtThicknessLabel.Designed(), 4), TxtThicknessLabel);
  SEWidth = NewSpinEdit("Width", 4);
  NewRadioPair("Relief", 12, RBSimple, RBDouble);
  ArrangeButtons();
}

// ---- 3D edges

TFrame3DForm::TFrame3DForm(QWidget* Parent) : TFrameFilterForm(Parent) {
  setObjectName(QStringLiteral("Frame3DForm"));
  setWindowTitle(DialogTitle(Frame3DRecord));
  UseRecord(Frame3DRecord);
  // Chooses the value the bar stands for. The second call below passes only numbers and a caption,
  // repeating the record's own limits so that just the label changes; its %d is where the number
  // goes.
  SetMainBar("Width");
  // The bar's label: the width caption of the loaded language and the number.
  const TCommandParam* W = Binder().Param("Width");
  SetMainBar(int(W->Min), int(W->Max), W->Tick, W->Page, int(W->Default),
             TxtThicknessLabel.Text() + QStringLiteral(" %d"));
  CBBlur = NewCheckBox("Blur", 8);
  ArrangeButtons();
}

const std::vector<TCommandDialog>& FrameDialogs() {
  // Built once, on the first call. These rows name their step kind explicitly, where the artistic
  // dialogs rely on the defaults of DialogRow.
  static const std::vector<TCommandDialog> List = {
      DialogRow<TFrameForm>(FrameRecord.Item, TDialogStep::dsPrepare, true),
      DialogRow<TSlideForm>(SlideRecord.Item, TDialogStep::dsPrepare, true),
      DialogRow<TButton3DForm>(Button3DRecord.Item, TDialogStep::dsPrepare, true),
      DialogRow<TFrame3DForm>(Frame3DRecord.Item, TDialogStep::dsPrepare, true),
  };
  return List;
}
