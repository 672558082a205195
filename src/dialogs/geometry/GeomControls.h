// Small builders of the geometry dialogs' controls: every control gets its parent and
// the object name by which the dialog, its stored values and the tests find it.
#pragma once

#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QString>
#include <cmath>

#include "controls/Spin2.h"

namespace geomui {

template <class T>
T* Named(QWidget* Parent, const char* Name, T* W) {
  W->setParent(Parent);
  W->setObjectName(QLatin1String(Name));
  return W;
}

inline QLabel* MakeLabel(QWidget* Parent, const char* Name, const QString& Text, int X, int Y) {
  auto* L = Named(Parent, Name, new QLabel(Text));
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
