// The fit image dialog: resamples the background, and on request every other layer, so
// that the image fits into a width and height limit, keeping its proportions unless
// distortion is allowed. Limits can be chosen from a list of presets. OK runs the fit
// command (commands/GeometryCommands.h).
#pragma once

#include <vector>

#include "commands/GeometryCommands.h"
#include "commands/ParamBinder.h"
#include "controls/CommandDialog.h"
#include "controls/DlgMain.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QMenu;
class QPushButton;
class TSpecialEdit;
class TSpinEdit2;

class TAdapterForm : public TMainDialogForm {
  Q_OBJECT
 public:
  explicit TAdapterForm(QWidget* Parent = nullptr);

  QGroupBox* GBNew;
  QLabel* Label3;
  TSpinEdit2* EdiL;
  QLabel* Label4;
  TSpinEdit2* EdiH;
  QCheckBox* CBOptimiser;
  QCheckBox* CBDeformer;
  QLabel* Label5;
  TSpecialEdit* LstTaille;
  QMenu* PopTaille;
  QCheckBox* CBTous;
  QPushButton* BOk;
  QPushButton* BAnnuler;

  // The size the background gets for the present limits and options.
  void TargetSize(int& Width, int& Height) const;

  void LstTailleChange();
  void EdiChange();
  // The values OK runs: the record's, as the controls show them.
  TCommandValues Values() const;
  void BOkClick();

 protected:
  void showEvent(QShowEvent* Event) override;
  void InitDialog() override;

 private:
  // The values of the record as the controls show them, stored through it.
  TParamBinder FBinder{FitCommand};
  int L = 0;
  int H = 0;

  void FormShow();
};

// The dialog once CreateFormOnce(AdapterForm()) made it, else nullptr.
TAdapterForm*& AdapterForm();

// The rows of the table of command dialogs (dialogs/CommandDialogs.h) for this dialog:
// the fit of the image, on the whole image, made on OK.
const std::vector<TCommandDialog>& FitDialogs();
