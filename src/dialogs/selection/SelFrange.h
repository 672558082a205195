// "Frange": the current selection becomes a band of a chosen width along its outline.
#pragma once

#include "controls/DlgMain.h"

class QLabel;
class QPushButton;
class QSlider;

class TFrangeForm : public TMainDialogForm {
  Q_OBJECT
 public:
  explicit TFrangeForm(QWidget* Parent = nullptr);

  QLabel* LblEpaisseur;
  QSlider* TBN;
  QPushButton *BOk, *BAnnuler;

  void BOkClick();
  // The value read-out above the slider, "%1" standing for the value; a language pack
  // gives its own.

 private:
  void TBNChange();
  QString FValueFormat;
};
