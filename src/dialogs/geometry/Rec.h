// The canvas size dialog: the background is placed at one of nine anchors inside a new
// canvas of the given size, the uncovered area filled with a colour or a tiled pattern,
// and every other layer moved so that it keeps its place on the picture. OK runs the
// canvas size command (commands/GeometryCommands.h) with the pattern loaded; no resampling.
#pragma once

#include <vector>

#include "commands/ParamBinder.h"
#include "controls/CommandDialog.h"
#include "controls/DlgMain.h"
#include "dialogs/geometry/GeomUtils.h"
#include "pixel/RectUtils.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolBar;
class QToolButton;
class TColorEdit;
class TFloatSpinEdit;
class TSpecialEdit;

class TRecadrerForm : public TPipetteForm {
  Q_OBJECT
 public:
  explicit TRecadrerForm(QWidget* Parent = nullptr);

  QGroupBox* GBOld;
  QLabel* Label1;
  QLineEdit* EdiLargeur;
  QLabel* Label2;
  QLineEdit* EdiHauteur;
  QLabel* Label5;
  QLineEdit* EdiMem;
  QGroupBox* GBNew;
  QLabel* Label3;
  TFloatSpinEdit* EdiL;
  QLabel* Label4;
  TFloatSpinEdit* EdiH;
  QLabel* Image1;
  QComboBox* CmbUnit;
  QLabel* Label6;
  QToolBar* ToolBar;
  QToolButton* TB[9];
  QLabel* LblCouleur;
  TColorEdit* ColorEdit;
  QCheckBox* CBMotif;
  TSpecialEdit* EdiMotif;
  QToolButton* SBMotif;
  QPushButton* BOk;
  QPushButton* BAnnuler;

  TPosition ImgPos() const { return FImgPos; }
  // Where the old background landed in the new canvas at the last OK.
  TRect RPos() const { return FRPos; }
  int WidthPixels() const;
  int HeightPixels() const;

  void ChangerCouleur(TColor Couleur) override;
  void CmbUnitChange();
  void EdiLChange();
  void EdiHChange();
  void TBClick(QToolButton* Button);
  void CBMotifClick();
  void SBMotifClick();
  // The values OK runs: the record's, as the controls show them.
  TCommandValues Values() const;
  void BOkClick();

 protected:
  void showEvent(QShowEvent* Event) override;

 private:
  int L = 0;
  int H = 0;
  TSizeUnit IndexUnit = TSizeUnit::suPixels;
  int NewL = 0;
  int NewH = 0;
  TPosition FImgPos = TPosition::poCenter;
  // The values of the record as the controls show them.
  TParamBinder FBinder{CanvasSizeCommand};
  TRect FRPos;
  // The glyph numbers of an anchor button: X unselected, Y selected.
  TPoint Index{40, 41};

  void FormShow();
  double Resolution() const;
  void UpdatePatternControls();
};

// The dialog once CreateFormOnce(RecadrerForm()) made it, else nullptr.
TRecadrerForm*& RecadrerForm();

// The rows of the table of command dialogs (dialogs/CommandDialogs.h) for this dialog:
// the canvas size, on the whole image, made on OK.
const std::vector<TCommandDialog>& CanvasDialogs();
