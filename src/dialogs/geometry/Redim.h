// The image size dialog: resamples the background, and on request every other layer, to
// a new size typed in pixels, percent, centimetres or inches, and sets the resolution.
// OK runs the image size command (commands/GeometryCommands.h) with the values typed.
#pragma once

#include <cstdint>
#include <vector>

#include "commands/ParamBinder.h"
#include "controls/CommandDialog.h"
#include "controls/DlgMain.h"
#include "dialogs/geometry/GeomUtils.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TFloatSpinEdit;

class TRedimForm : public TMainDialogForm {
  Q_OBJECT
 public:
  explicit TRedimForm(QWidget* Parent = nullptr);

  QGroupBox* GBOld;
  QLabel* Label3;
  QLineEdit* EdiLargeur;
  QLabel* Label4;
  QLineEdit* EdiHauteur;
  QLabel* Label5;
  QLineEdit* EdiMem;
  QGroupBox* GroupBox1;
  QLabel* Label1;
  TFloatSpinEdit* EdiL;
  QLabel* Label2;
  TFloatSpinEdit* EdiH;
  QLabel* Image1;
  QComboBox* CmbUnit;
  QCheckBox* CBProportions;
  QLabel* LblRes;
  TFloatSpinEdit* EdiRes;
  QComboBox* CmbRes;
  QLabel* LblResample;
  QComboBox* CmbFiltres;
  QCheckBox* CBTous;
  QPushButton* BOk;
  QPushButton* BAnnuler;

  // The resolution in pixels per inch, whatever unit EdiRes shows it in.
  double Resolution() const { return FResolution; }
  // The value of a size field in pixels with the current unit.
  int WidthPixels() const;
  int HeightPixels() const;

  void CmbUnitChange();
  void EdiLChange();
  void EdiHChange();
  void CmbResChange();
  void EdiResChange();
  // The values OK runs: the record's, as the controls show them.
  TCommandValues Values() const;
  void BOkClick();

 protected:
  void showEvent(QShowEvent* Event) override;

 private:
  double Ratio = 1;
  int L = 0;
  int H = 0;
  TSizeUnit IndexUnit = TSizeUnit::suPixels;
  int NewL = 0;
  int NewH = 0;
  double FResolution = 96;
  // The values of the record as the controls show them.
  TParamBinder FBinder{ImageSizeCommand};
  int FResUnit = 0;

  void FormShow();
  void ShowMemory(int Width, int Height);
};

// The dialog once CreateFormOnce(RedimForm()) made it, else nullptr.
TRedimForm*& RedimForm();


// The rows of the table of command dialogs (dialogs/CommandDialogs.h) for this dialog:
// the image size, on the whole image, made on OK.
const std::vector<TCommandDialog>& RedimDialogs();
