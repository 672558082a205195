// The outer shadow dialog: the picture over a flat or soft shadow of itself on a new,
// larger background (a colour or a tiled pattern file), the shadow falling towards one
// of four corners, with an optional margin; the layers above move with the picture. OK
// runs the outer shadow command (commands/OuterGeometryCommands.h) on the road of the
// outer frame (CadreExt.h), Repeat included.
#pragma once

#include <vector>

#include "commands/CommandRecord.h"
#include "commands/OuterGeometryCommands.h"
#include "commands/ParamBinder.h"
#include "controls/CommandDialog.h"
#include "controls/DlgMain.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QToolButton;
class TColorEdit;
class TRadioGroup;
class TSpecialEdit;
class TSpinEdit2;

class TOmbreExtForm : public TPipetteForm {
  Q_OBJECT
 public:
  explicit TOmbreExtForm(QWidget* Parent = nullptr);

  QLabel* Label3;
  TColorEdit* ColorEdit2;
  QToolButton* SB2;
  QLabel* LblPct;
  TSpinEdit2* SE2;
  QLabel* LblEpaisseur;
  TSpinEdit2* SE1;
  QLabel* Label2;
  TSpinEdit2* SE3;
  TRadioGroup* RGPos;
  QGroupBox* GBStyle;
  QRadioButton* RBPlat;
  QRadioButton* RBProgressif;
  QLabel* Label4;
  TSpinEdit2* SE4;
  QLabel* Label1;
  TColorEdit* ColorEdit1;
  QToolButton* SB1;
  QCheckBox* CBMotif;
  TSpecialEdit* EdiMotif;
  QToolButton* SBMotif;
  QPushButton* BOk;
  QPushButton* BAnnuler;

  TCommandValues Values() const;
  QString PatternFile() const;

  // A colour picked on the image: the background colour while SB1 is down, else the
  // shadow colour.
  void ChangerCouleur(TColor Couleur) override;
  void RBStyleClick();
  void SE1Change();
  void SE4Change();
  void CBMotifClick();
  void SBMotifClick();
  void BOkClick();

 protected:
  void InitDialog() override;

 private:
  // The values of the record as the controls show them, stored through it.
  TParamBinder FBinder{OuterShadowCommand};
};

// The dialog once CreateFormOnce(OmbreExtForm()) made it, else nullptr.
TOmbreExtForm*& OmbreExtForm();

// The rows of the table of command dialogs (dialogs/CommandDialogs.h) for this dialog:
// the outer shadow, on the whole image, made on OK.
const std::vector<TCommandDialog>& OuterShadowDialogs();
