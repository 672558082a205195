// "Frange": the current selection becomes a band of a chosen width along its outline.
#pragma once

#include "controls/DlgMain.h"
#include <vector>
#include "controls/CommandDialog.h"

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

// The row of the table of command dialogs (dialogs/CommandDialogs.h) for the fringe, which
// makes its own step, with a selection shown only.
const std::vector<TCommandDialog>& FringeDialogs();
