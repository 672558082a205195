// The image size dialog: resamples the background, and on request every other layer, to
// a new size typed in pixels, percent, centimetres or inches, and sets the resolution.
// OK runs the image size command (commands/GeometryCommands.h) with the values typed.
#pragma once

#include <cstdint>
#include <vector>

#include "controls/CommandDialog.h"
#include "controls/DlgMain.h"
#include "dialogs/geometry/SizeForm.h"

class QCheckBox;

class TRedimForm : public TSizeForm<TMainDialogForm> {
  Q_OBJECT
 public:
  explicit TRedimForm(QWidget* Parent = nullptr);

  QLabel* Label3;
  QLabel* Label4;
  QGroupBox* GroupBox1;
  QLabel* Label1;
  QLabel* Label2;
  QCheckBox* CBProportions;
  QLabel* LblRes;
  TFloatSpinEdit* EdiRes;
  QComboBox* CmbRes;
  QLabel* LblResample;
  QComboBox* CmbFiltres;
  QCheckBox* CBTous;

  // The resolution in pixels per inch, whatever unit EdiRes shows it in.
  double Resolution() const override { return FResolution; }

  void EdiLChange() override;
  void EdiHChange() override;
  void CmbResChange();
  void EdiResChange();
  void BOkClick() override;

 protected:
  void showEvent(QShowEvent* Event) override;

 private:
  double Ratio = 1;
  double FResolution = 96;
  int FResUnit = 0;

  void FormShow();
};

// The dialog once CreateFormOnce(RedimForm()) made it, else nullptr.
TRedimForm*& RedimForm();


// The rows of the table of command dialogs (dialogs/CommandDialogs.h) for this dialog:
// the image size, on the whole image, made on OK.
const std::vector<TCommandDialog>& RedimDialogs();
