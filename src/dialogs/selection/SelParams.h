// The manual parameters dialog, for three commands: Flag 0 places and sizes the
// selection frame by numbers (with its shape and inversion), Flag 1 places and resizes
// the current layer, Flag 2 creates a new blank layer of a given size, place and colour.
// The position is typed or chosen among nine anchors inside the image; the size is typed
// in pixels, percent of the image, centimetres or inches.
#pragma once

#include <cstdint>

#include "controls/DlgMain.h"
#include "pixel/RectUtils.h"
#include <vector>
#include "controls/CommandDialog.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QToolBar;
class QToolButton;
class TColorEdit;
class TFloatSpinEdit;
class TSpinEdit2;

// Bitmaps beyond this many bytes are refused before they are made (0: half the
// machine's memory). Tests set it.
extern int64_t MaxNewLayerBytes;

class TSelParamsForm : public TPipetteForm {
  Q_OBJECT
 public:
  explicit TSelParamsForm(QWidget* Parent = nullptr);

  // The mode, set by the command before the dialog is shown.
  int Flag = 0;

  QGroupBox* GroupBox1;
  QRadioButton *RBPos1, *RBPos2;
  QLabel *LblX, *LblY;
  TSpinEdit2 *EdiX, *EdiY;
  QToolBar* ToolBar;
  QToolButton* TB[9];
  QGroupBox* GroupBox2;
  QLabel *LblL, *LblH;
  TFloatSpinEdit *EdiL, *EdiH;
  QComboBox* CmbUnit;
  QCheckBox* CBProportions;
  QGroupBox* GroupBox3;
  QComboBox* EdiForme;
  QCheckBox* CBInverser;
  QGroupBox* GroupBox4;
  QLabel* LblCouleur;
  TColorEdit* ColorEdit;
  QCheckBox *CBTransp, *CBOptions;
  QPushButton *BOk, *BAnnuler;

  void BOkClick();
  void ChangerCouleur(TColor Couleur) override;
  // The anchor button of that Tag is clicked.
  void TBClick(int Tag);

  TPosition SelPos() const { return FSelPos; }
  int IndexUnit() const { return FIndexUnit; }
  // The rectangle the values describe, in image pixels (sizes clamped to 1..60000).
  TRect ComputeRect() const;
  // A size in the current unit as pixels, and back.
  int ToPixels(double Value, bool Height) const;
  double FromPixels(int Pixels, bool Height) const;
  // The resolution the centimetre and inch units use: the image's, else 96.
  double Resolution() const;

 protected:
  void showEvent(QShowEvent* Event) override;
  void InitDialog() override;
  void AcceptIniControl(QWidget* Control, bool& Accept) override;

 private:
  TPosition FSelPos = TPosition::poCenter;
  bool FPolygonePossible = false;
  bool FBitmapPossible = false;
  double FRatio = 1;
  int FL = 0, FH = 0;
  int FIndexUnit = 0;
  // The window's choices read at the first showing (painting on alpha, the unit).
  bool FChoicesRead = false;
  int FOldIndex = 0;
  int FOldL = 0, FOldH = 0;
  bool FSizing = false;

  void CmbUnitChange();
  void EdiLChange();
  void EdiHChange();
  void RBPosClick();
  void CBTranspClick();
  void PopFormePopup();
  void SetSizeFields(int W, int H);
  void LayoutGroups();
  void ApplySelection(const TRect& R);
  void ApplyLayerPlace(const TRect& R);
  void ApplyNewLayer(const TRect& R);
};

// The rows of the table of command dialogs (dialogs/CommandDialogs.h) for the manual
// parameters, each with its Flag: the selection's (Selection menu), the current layer's,
// on the whole layer and never the background's (Layer menu), and a new blank layer's.
// The menu rules decide when the items are offered; the dialog makes its own step.
const std::vector<TCommandDialog>& SelParamsDialogs();
