// The new image dialog: a new image window of a chosen size and resolution, filled with
// a colour or a tiled pattern, or with a transparent background, with a default Exif
// record. Sizes can be typed in pixels, centimetres or inches, or taken from presets.
#pragma once

#include "controls/DlgMain.h"
#include "dialogs/geometry/GeomUtils.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QToolButton;
class TColorEdit;
class TFloatSpinEdit;
class TSpecialEdit;

class TNewForm : public TMainDialogForm {
  Q_OBJECT
 public:
  explicit TNewForm(QWidget* Parent = nullptr);

  QGroupBox* _GBOld;
  QLabel* Label5;
  QLineEdit* EdiLargeur;
  QLabel* Label6;
  QLineEdit* EdiHauteur;
  QLabel* Label7;
  QLineEdit* EdiMem;
  QGroupBox* GroupBox1;
  QLabel* Label1;
  TFloatSpinEdit* EdiL;
  QLabel* Label2;
  TFloatSpinEdit* EdiH;
  QLabel* Image1;
  QComboBox* CmbUnit;
  QLabel* LblRes;
  TFloatSpinEdit* EdiRes;
  QComboBox* CmbRes;
  QLabel* Label3;
  TColorEdit* ColorEdit;
  QCheckBox* CBMotif;
  TSpecialEdit* EdiMotif;
  QToolButton* SBMotif;
  QLabel* Label4;
  TSpecialEdit* LstTaille;
  QMenu* PopTaille;
  QCheckBox* CBTransp;
  QPushButton* BOk;
  QPushButton* BAnnuler;

  // The resolution in pixels per inch, whatever unit EdiRes shows it in.
  double Resolution() const;
  int WidthPixels() const;
  int HeightPixels() const;
  // The screen's pixels per inch, which the pixel presets take.
  int ScreenPixelsPerInch() const;

  void CmbUnitChange();
  void CmbResChange();
  void EdiLChange();
  void EdiHChange();
  void EdiResChange();
  void LstTailleChange();
  void CBMotifClick();
  void SBMotifClick();
  void CBTranspClick();
  void BOkClick();

 protected:
  void showEvent(QShowEvent* Event) override;
  void InitDialog() override;

 private:
  // 0 pixels, 1 centimetres, 2 inches.
  int IndexUnit = 0;
  // The window's default unit is read at the first showing.
  bool FUnitRead = false;
  int NewL = 0;
  int NewH = 0;

  TSizeUnit SizeUnit() const;
  // Puts the unit list on Unit without converting the fields.
  void SetUnitQuiet(int Unit);
  void ShowPixels();
};

// The dialog once CreateFormOnce(NewForm()) made it, else nullptr.
TNewForm*& NewForm();

// The File menu's "Nouveau..." command, over the window's roles in Context (the new
// document is made through its active-document role).
void MenuFichierNouveauClick(const TDialogContext& Context, QObject* Sender);
