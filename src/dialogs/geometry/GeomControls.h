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
// background, read only, and the new size with its unit. OldTitleId names the current
// box's text of the store; Labels names the width and height labels of the current box,
// then of the new box.
struct TSizeBoxes {
  QGroupBox* Old;
  QLabel *OldWidthLabel, *OldHeightLabel, *MemoryLabel;
  QLineEdit *EdiLargeur, *EdiHauteur, *EdiMem;
  QGroupBox* New;
  QLabel *NewWidthLabel, *NewHeightLabel, *Bracket;
  TFloatSpinEdit *EdiL, *EdiH;
  QComboBox* CmbUnit;
};
inline TSizeBoxes MakeSizeBoxes(QWidget* Parent, const QString& OldTitle, const char* OldTitleId, const char* NewName,
                                int NewHeight, const char* const (&Labels)[4]) {
  TSizeBoxes B{};
  B.Old = TextId(Named(Parent, "GBOld", new QGroupBox(OldTitle)), OldTitleId);
  B.Old->setGeometry(8, 8, 290, 96);
  B.Old->setEnabled(false);
  B.OldWidthLabel = TextId(MakeLabel(B.Old, Labels[0], QStringLiteral("Largeur :"), 12, 24), "GetTrLblWidth");
  B.EdiLargeur = MakeReadOnly(B.Old, "EdiLargeur", 110, 20, 90);
  B.OldHeightLabel = TextId(MakeLabel(B.Old, Labels[1], QStringLiteral("Hauteur :"), 12, 48), "GetTrLblHeight");
  B.EdiHauteur = MakeReadOnly(B.Old, "EdiHauteur", 110, 44, 90);
  B.MemoryLabel = TextId(MakeLabel(B.Old, "Label5", QStringLiteral("Mémoire :"), 12, 72), "GetTrLblMemory");
  B.EdiMem = MakeReadOnly(B.Old, "EdiMem", 110, 68, 150);

  B.New = TextId(Named(Parent, NewName, new QGroupBox(QStringLiteral(" Nouvelle taille "))), "GetTrLblNewSize");
  B.New->setGeometry(8, 110, 290, NewHeight);
  B.NewWidthLabel = TextId(MakeLabel(B.New, Labels[2], QStringLiteral("Largeur :"), 12, 24), "GetTrLblWidth");
  B.EdiL = MakeSizeEdit(B.New, "EdiL", 110, 20);
  B.NewHeightLabel = TextId(MakeLabel(B.New, Labels[3], QStringLiteral("Hauteur :"), 12, 50), "GetTrLblHeight");
  B.EdiH = MakeSizeEdit(B.New, "EdiH", 110, 46);
  B.Bracket = Named(B.New, "Image1", new QLabel(QStringLiteral("]")));
  B.Bracket->setGeometry(194, 20, 10, 48);
  B.CmbUnit = Named(B.New, "CmbUnit", new QComboBox);
  B.CmbUnit->addItems({QStringLiteral("pixels"), QStringLiteral("%"), QStringLiteral("cm"), QStringLiteral("pouces")});
  SetItemTextIds(B.CmbUnit, {"GetTrLblPixels", nullptr, "GetTrLblCm", "GetTrLblInches"});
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
