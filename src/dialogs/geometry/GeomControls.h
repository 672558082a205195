// Small builders of the geometry dialogs' controls: every control gets its parent and
// the object name by which the dialog, its stored values and the tests find it.
#pragma once

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QString>
#include <cmath>

#include "controls/DesignedText.h"
#include "controls/NamedControl.h"
#include "controls/Spin2.h"
#include "texts/CommonTexts.h"
#include "texts/GeometryTexts.h"

namespace geomui {

using ::Named;

inline QLabel* MakeLabel(QWidget* Parent, const char* Name, const QString& Text, int X, int Y) {
  auto* L = Named(Parent, Name, new QLabel(Text));
  L->move(X, Y);
  L->adjustSize();
  return L;
}

// A label showing a designed text, named after its text of the store.
inline QLabel* MakeLabel(QWidget* Parent, const char* Name, const TDesignedText& Text, int X, int Y) {
  auto* L = TextId(Named(Parent, Name, new QLabel), Text);
  L->move(X, Y);
  L->adjustSize();
  return L;
}

inline QLineEdit* MakeReadOnly(QWidget* Parent, const char* Name, int X, int Y, int W) {
  auto* E = Named(Parent, Name, new QLineEdit);
  E->setReadOnly(true);
  E->setGeometry(X, Y, W, 22);
  return E;
}

// A size field: format "0", 0..60000, step 1, at most 7 characters.
inline TFloatSpinEdit* MakeSizeEdit(QWidget* Parent, const char* Name, int X, int Y) {
  auto* E = Named(Parent, Name, new TFloatSpinEdit);
  E->SetFormat(QStringLiteral("0"));
  E->SetMinValue(0);
  E->SetMaxValue(60000);
  E->SetIncrement(1);
  E->setMaxLength(7);
  E->setGeometry(X, Y, 80, 22);
  return E;
}

// The two size boxes the size dialogs share: the current size and memory of the
// background, read only, and the new size with its unit. OldTitle is the current box's
// title; Labels names the width and height labels of the current box, then of the new box.
struct TSizeBoxes {
  QGroupBox* Old;
  QLabel *OldWidthLabel, *OldHeightLabel, *MemoryLabel;
  QLineEdit *EdiLargeur, *EdiHauteur, *EdiMem;
  QGroupBox* New;
  QLabel *NewWidthLabel, *NewHeightLabel, *Bracket;
  TFloatSpinEdit *EdiL, *EdiH;
  QComboBox* CmbUnit;
};
inline TSizeBoxes MakeSizeBoxes(QWidget* Parent, const TDesignedText& OldTitle, const char* NewName,
                                int NewHeight, const char* const (&Labels)[4]) {
  TSizeBoxes B{};
  B.Old = TextId(Named(Parent, "GBOld", new QGroupBox), OldTitle);
  B.Old->setGeometry(8, 8, 290, 96);
  B.Old->setEnabled(false);
  B.OldWidthLabel = MakeLabel(B.Old, Labels[0], TxtWidthLabel, 12, 24);
  B.EdiLargeur = MakeReadOnly(B.Old, "EdiLargeur", 110, 20, 90);
  B.OldHeightLabel = MakeLabel(B.Old, Labels[1], TxtHeightLabel, 12, 48);
  B.EdiHauteur = MakeReadOnly(B.Old, "EdiHauteur", 110, 44, 90);
  B.MemoryLabel = MakeLabel(B.Old, "Label5", TxtGeomMemoryLabel, 12, 72);
  B.EdiMem = MakeReadOnly(B.Old, "EdiMem", 110, 68, 150);

  B.New = TextId(Named(Parent, NewName, new QGroupBox), TxtGeomNewSizeBox);
  B.New->setGeometry(8, 110, 290, NewHeight);
  B.NewWidthLabel = MakeLabel(B.New, Labels[2], TxtWidthLabel, 12, 24);
  B.EdiL = MakeSizeEdit(B.New, "EdiL", 110, 20);
  B.NewHeightLabel = MakeLabel(B.New, Labels[3], TxtHeightLabel, 12, 50);
  B.EdiH = MakeSizeEdit(B.New, "EdiH", 110, 46);
  B.Bracket = Named(B.New, "Image1", new QLabel(QStringLiteral("]")));
  B.Bracket->setGeometry(194, 20, 10, 48);
  B.CmbUnit = Named(B.New, "CmbUnit", new QComboBox);
  SetItemTexts(B.CmbUnit, {TxtPixels, TxtGeomPercent, TxtCm, TxtInches});
  B.CmbUnit->setGeometry(208, 33, 74, 22);
  return B;
}

// The number typed in a spin edit, without its clamp; false when the text is not one.
inline bool ParseSpinText(const TCustomSpinEdit* E, double& Value) {
  QString T = E->text().trimmed();
  T.replace(LocaleDecimalSeparator(), u'.');
  bool Ok = false;
  Value = QLocale::c().toDouble(T, &Ok);
  return Ok && std::isfinite(Value);
}

// The value of a spin edit as typed, without its clamp; -1 when it is not a number.
inline double TypedValue(const TCustomSpinEdit* E) {
  double V = 0;
  return ParseSpinText(E, V) ? V : -1;
}

}  // namespace geomui
