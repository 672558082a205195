/*
 * Builds the dialogs that draw cells or pieces out of the named values of their records. The
 * builders of TFilterNForm put each new control below the lowest one so far, so the constructors
 * work from top to bottom, pull some controls up into a shared row at once, and call
 * ArrangeButtons last. Where one control decides whether another is usable or visible, the same
 * update runs from its change handler and from InitDialog. The passes themselves run in the base,
 * which asks CheckParams first.
 */
#include "dialogs/filters/FiltreDiv.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <algorithm>

#include "controls/ColorEditor.h"
#include "controls/DesignedText.h"
#include "controls/MyMsgDlg.h"
#include "controls/Spin2.h"
#include "dialogs/filters/FiltreArt.h"
#include "texts/CommonTexts.h"
#include "texts/FilterTexts.h"
#include "texts/TextStore.h"

TCellForm::TCellForm(const TCommandRecord& Record, const char* ObjectName, bool CheckSize, QWidget* Parent)
    : TFilterNForm(Parent), FCheckSize(CheckSize) {
  setObjectName(QLatin1String(ObjectName));
  setWindowTitle(DialogTitle(Record));
  // The record has to be set before SetMainBar and the other builders by name, which look their
  // value up in it. CheckFinalPass makes OK run its pass while the dialog is still open.
  UseRecord(Record);
  SetMainBar("Size");
  CheckFinalPass = true;
}

QString TCellForm::TooSmallText() {
  return GetTrDldGlb2;
}

// The base asks this before a pass; false stops the pass and leaves the change pending. Without a
// document it answers true and shows no warning, since the base then gives up by itself.
bool TCellForm::CheckParams() {
  if (!FCheckSize) return true;
  if (!Doc() || !Doc()->Bitmap()) return true;
  if (CellsFit(Doc()->WorkRect(), TBN->value())) return true;
  ShowMsgDlg(TooSmallText(), mtWarning, mbOK, QString());
  return false;
}

// Gives null, and creates no widget, when the record has no "Color".
TColorEdit* TCellForm::NewColorValue(int Spacing) {
  const TCommandParam* P = Binder().Param("Color");
  if (!P) return nullptr;
  TColorEdit* E = NewColorEdit(TColor(P->Default), Spacing);
  Binder().Bind("Color", E);
  return E;
}

// Works from where Beside stands now, so Beside needs its final place and width first. Unscaled, a
// control at 16 that is 81 wide, with a gap of 10, puts Control at 107.
void TCellForm::PlaceRight(QWidget* Control, const QWidget* Beside, int Gap) {
  Control->move(Beside->x() + Beside->width() + Rescale(Gap), Beside->y());
}

// The right margin equals the left one, taken from BApercu. In the puzzle dialog, unscaled, the
// colour starts at 198 and gets 298 - 16 - 198 = 84; the width never goes below 40.
void TCellForm::StretchRight(QWidget* Control) {
  Control->resize(std::max(width() - BApercu->x() - Control->x(), Rescale(40)), Control->height());
}

// The disconnect drops all toggled connections from Box to this form, the builder's included, so
// the pass cannot start before Change has run. Calling this again for the same box replaces the
// earlier Change.
void TCellForm::OnToggle(QCheckBox* Box, std::function<void()> Change) {
  disconnect(Box, &QCheckBox::toggled, this, nullptr);
  connect(Box, &QCheckBox::toggled, this, [this, Change = std::move(Change)] {
    Change();
    ParamChanged(true);
  });
}

// ---- Tiles

TTilesForm::TTilesForm(QWidget* Parent) : TCellForm(TilesRecord, "TilesForm", false, Parent) {
  LblColor = TextId(NewLabel(TxtColourLabel.Designed(), 8), TxtColourLabel);
  LblColor->setObjectName(QStringLiteral("LblColor"));
  ColorEdit = NewColorValue(4);
  ArrangeButtons();
}

// ---- Mosaic

TMosaicForm::TMosaicForm(QWidget* Parent) : TCellForm(MosaicRecord, "MosaicForm", true, Parent) {
  CBContour = NewCheckBox("Contour", 8);
  ColorEdit = NewColorValue(4);
  OnToggle(CBContour, [this] { ColorEdit->setEnabled(CBContour->isChecked()); });
  ArrangeButtons();
}

void TMosaicForm::InitDialog() { ColorEdit->setEnabled(CBContour->isChecked()); }

// ---- Puzzle

TPuzzleForm::TPuzzleForm(QWidget* Parent) : TCellForm(PuzzleRecord, "PuzzleForm", true, Parent) {
  LblAlpha = TextId(NewLabel(TxtOpacityLabel.Designed(), 8), TxtOpacityLabel);
  LblAlpha->setObjectName(QStringLiteral("LblAlpha"));
  EdiAlpha = NewSpinEdit("Opacity", 4);
  SETrait = NewSpinEdit("Width", 0);
  // The builder put the width field below the opacity; it moves up before the next control is
  // built, because that one is placed under the lowest control and would otherwise leave an empty
  // row.
  PlaceRight(SETrait, EdiAlpha, 10);
  LblWidth = TextId(NewLabel(TxtThicknessLabel.Designed(), 0), TxtThicknessLabel);
  LblWidth->setObjectName(QStringLiteral("LblWidth"));
  LblWidth->move(SETrait->x(), LblAlpha->y());
  ColorEdit = NewColorValue(0);
  PlaceRight(ColorEdit, SETrait, 10);
  StretchRight(ColorEdit);
  LblColor = TextId(NewLabel(TxtColourLabel.Designed(), 0), TxtColourLabel);
  LblColor->setObjectName(QStringLiteral("LblColor"));
  LblColor->move(ColorEdit->x(), LblAlpha->y());
  CBRelief = NewCheckBox("Relief", 8);
  OnToggle(CBRelief, [this] { EnableColor(); });
  EnableColor();
  ArrangeButtons();
}

// Relief on greys out the colour and its label together. The constructor, the box and InitDialog
// all come here, so the rule stands in one place.
void TPuzzleForm::EnableColor() {
  const bool On = !CBRelief->isChecked();
  ColorEdit->setEnabled(On);
  LblColor->setEnabled(On);
}

void TPuzzleForm::InitDialog() { EnableColor(); }

// ---- Grid

TGridForm::TGridForm(QWidget* Parent) : TCellForm(GridRecord, "GridForm", true, Parent) {
  LblColor = TextId(NewLabel(TxtColourLabel.Designed(), 8), TxtColourLabel);
  LblColor->setObjectName(QStringLiteral("LblColor"));
  ColorEdit = NewColorValue(4);
  SETrait = NewSpinEdit("Width", 0);
  PlaceRight(SETrait, ColorEdit, 8);
  LblWidth = TextId(NewLabel(TxtThicknessLabel.Designed(), 0), TxtThicknessLabel);
  LblWidth->setObjectName(QStringLiteral("LblWidth"));
  LblWidth->move(SETrait->x(), LblColor->y());
  CBContour = NewCheckBox("Contour", 8);
  CBVert = NewCheckBox("Vertical", 2);
  CBHorz = NewCheckBox("Horizontal", 2);
  CBAjuster = NewCheckBox("Adjust", 8);
  CBRelief = NewCheckBox("Relief", 2);
  ArrangeButtons();
}

// ---- Cross stitch

TCrossPointForm::TCrossPointForm(QWidget* Parent) : TCellForm(CrossPointRecord, "CrossPointForm", true, Parent) {
  LblColor = TextId(NewLabel(TxtBackgroundLabel.Designed(), 8), TxtBackgroundLabel);
  LblColor->setObjectName(QStringLiteral("LblColor"));
  ColorEdit = NewColorValue(4);
  // Narrowed before the style list is placed, since PlaceRight measures from this width.
  ColorEdit->resize(Rescale(74), ColorEdit->height());
  CmbStyle = NewComboBox("Style", 0);
  // Wide enough for its longest style in the pack's words.
  {
    QStyleOptionComboBox O;
    O.initFrom(CmbStyle);
    const int Field = CmbStyle->style()->subControlRect(QStyle::CC_ComboBox, &O, QStyle::SC_ComboBoxEditField, CmbStyle).width();
    int Longest = 0;
    for (int I = 0; I < CmbStyle->count(); ++I)
      Longest = std::max(Longest, CmbStyle->fontMetrics().horizontalAdvance(CmbStyle->itemText(I)));
    // Width minus Field is what the frame and arrow take; the longest text and 2 spare pixels are
    // added to it. With a width of 107, a field of 85 and a text of 100 the list becomes 124 wide;
    // a text of 60 would give 84, so it stays at 107.
    CmbStyle->resize(std::max(CmbStyle->width(), CmbStyle->width() - Field + Longest + 2), CmbStyle->height());
  }
  PlaceRight(CmbStyle, ColorEdit, 8);
  LblStyle = TextId(NewLabel(TxtStyleLabel.Designed(), 0), TxtStyleLabel);
  LblStyle->setObjectName(QStringLiteral("LblStyle"));
  LblStyle->move(CmbStyle->x(), LblColor->y());
  SETrait = NewSpinEdit("Width", 0);
  PlaceRight(SETrait, CmbStyle, 8);
  StretchRight(SETrait);
  LblWidth = TextId(NewLabel(TxtThicknessLabel.Designed(), 0), TxtThicknessLabel);
  LblWidth->setObjectName(QStringLiteral("LblWidth"));
  LblWidth->move(SETrait->x(), LblColor->y());
  CBGrid = NewCheckBox("Grid", 8);
  // The width shows or hides before the pass the change asks for.
  disconnect(CmbStyle, &QComboBox::currentIndexChanged, this, nullptr);
  connect(CmbStyle, &QComboBox::currentIndexChanged, this, [this] {
    // While values are set in bulk this does nothing, not even mark a change: the base settles the
    // changed flag afterwards.
    if (Updating) return;
    ShowWidth();
    ParamChanged(true);
  });
  ArrangeButtons();
}

void TCrossPointForm::ShowWidth() {
  // The test is by position, so the record's list of styles has to keep the one without a pen at
  // index 3. Hidden controls keep their place and the buttons do not move.
  const bool Lines = CmbStyle->currentIndex() != 3;
  SETrait->setVisible(Lines);
  LblWidth->setVisible(Lines);
}

void TCrossPointForm::InitDialog() { ShowWidth(); }

const std::vector<TCommandDialog>& CellDialogs() {
  static const std::vector<TCommandDialog> List = {
      DialogRow<TTilesForm>(TilesRecord.Item),
      DialogRow<TMosaicForm>(MosaicRecord.Item),
      DialogRow<TPuzzleForm>(PuzzleRecord.Item),
      DialogRow<TGridForm>(GridRecord.Item),
      DialogRow<TCrossPointForm>(CrossPointRecord.Item),
  };
  return List;
}
