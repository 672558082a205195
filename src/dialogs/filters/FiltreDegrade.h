// The gradient fill dialog: the selection rectangle of the current layer filled with a
// two-colour gradient, or one colour fading to nothing, in one of eight directions, with
// an opacity at each end and optional grey noise. Colours picked in the image go to
// colour 1 or colour 2, as the eyedropper buttons say. The dialog edits the values of
// GradientRecord and previews through the runner.
#pragma once

#include <vector>

#include "commands/GradientCommands.h"
#include "commands/ParamBinder.h"
#include "controls/CommandDialog.h"
#include "controls/DlgMain.h"
#include "dialogs/filters/FiltreN.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QSlider;
class QToolButton;
class TColorEdit;
class TDirectionEdit;

class TGradientForm : public TPipetteForm {
  Q_OBJECT
 public:
  explicit TGradientForm(QWidget* Parent = nullptr);

  QGroupBox* RGDirection;
  TDirectionEdit* DirectionEdit;
  QRadioButton *RBBichrom, *RBMonochrom;
  QGroupBox* GroupBox1;
  TColorEdit* ColorEdit1;
  QToolButton* SB1;
  QLabel* LblAlpha1;
  QSlider* TBAlpha1;
  QGroupBox* GroupBox2;
  TColorEdit* ColorEdit2;
  QToolButton* SB2;
  QLabel* LblAlpha2;
  QSlider* TBAlpha2;
  QLabel* LblNoise;
  QSlider* TBNoise;
  QCheckBox* CBRealTime;
  QPushButton *BApercu, *BOk, *BAnnuler;

  void BApercuClick();
  void BOkClick();
  // The values of GradientRecord that the dialog holds, and the same shown by the controls.
  TCommandValues RecordValues() const;
  void SetRecordValues(const TCommandValues& Values);
  void ChangerCouleur(TColor Couleur) override;

  bool IsPreview() const { return FLive.State.Preview; }
  bool IsChanged() const { return FLive.State.Changed; }

 protected:
  void InitDialog() override;
  void TrackBarKeyUp(QSlider* TrackBar) override;
  void showEvent(QShowEvent* Event) override;
  void hideEvent(QHideEvent* Event) override;

 private:
  TLivePreview FLive;
  TParamBinder FBinder{GradientRecord};

  void OptionChanged();
  void RGStyleClick();
  QString MenuTitleText() const;
};

// The rows of the table of command dialogs (dialogs/CommandDialogs.h) for these dialogs:
// the gradient fill dialog.
const std::vector<TCommandDialog>& GradientDialogs();
