// "Contour et remplissage": draws an outline along the selection and a fill inside it
// into the current layer, in colours (picked in the image with the eyedropper) or with
// pattern files, at a chosen opacity. The dialog previews on the live layer (restoring
// it from the undo step before each pass), keeps the last pass on OK as the one undo
// step the main window prepared, gives the layer back on Cancel, and registers itself
// for Edit > Repeat.
#pragma once

#include <QString>
#include <functional>

#include "controls/DlgMain.h"
#include "dialogs/selection/SelDialogUtils.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QSlider;
class QToolButton;
class TColorEdit;
class TSpecialEdit;
class TSpinEdit2;

class TCRForm : public TPipetteForm {
  Q_OBJECT
 public:
  explicit TCRForm(QWidget* Parent = nullptr);

  QLabel* LblOpacite;
  QSlider* TBOpacite;
  // Outline.
  QGroupBox* GroupBox1;
  QCheckBox* CBContour;
  QCheckBox* CBLisser;
  QLabel* LblCouleur1;
  TColorEdit* ColorEdit1;
  QToolButton* SB1;
  QLabel* LblLargeur;
  TSpinEdit2* SELargeur;
  QCheckBox* CBMotif2;
  TSpecialEdit* EdiMotif2;
  QToolButton* SBMotif2;
  // Fill.
  QGroupBox* GroupBox2;
  QCheckBox* CBRempl;
  QLabel* LblCouleur2;
  TColorEdit* ColorEdit2;
  QToolButton* SB2;
  QLabel* LblStyle;
  QComboBox* CmbBrush;
  QCheckBox* CBMotif;
  TSpecialEdit* EdiMotif;
  QToolButton* SBMotif;

  QCheckBox* CBPreview;
  QPushButton *BApercu, *BOk, *BAnnuler;

  // The pass runs from Edit > Repeat (until the next showing).
  bool IsExecuteLast = false;
  // The file dialog of the patterns folder; the chosen file, empty when cancelled.
  std::function<QString()> OpenPatternDialog;

  bool IsPreview() const { return FState.Preview; }
  bool IsChanged() const { return FState.Changed; }

  // One pass (the preview button, live preview and the final application).
  void BApercuClick();
  void BOkClick();
  // The fill inside the selection, without fade.
  void Remplir();
  // Edit > Repeat: a new undo step and a pass with the remembered settings.
  void ExecuteLast();
  void ChangerCouleur(TColor Couleur) override;

  // The smoothing choice is offered: a true-colour image whose shown selection is not a
  // plain rectangle.
  static bool LisserPossible();

 protected:
  void InitDialog() override;
  void TrackBarKeyUp(QSlider* TrackBar) override;
  void AcceptIniControl(QWidget* Control, bool& Accept) override;
  void showEvent(QShowEvent* Event) override;
  void hideEvent(QHideEvent* Event) override;

 private:
  TSelPreviewState FState;
  QButtonGroup* FPickGroup;

  void UpdateControls();
  void TBOpaciteChange();
  void OptionChanged();
  void CBPreviewClick();
  void CBContourClick();
  void CBRemplClick();
  void CBMotifClick();
  void CBMotif2Click();
  void SBMotifClick();
  void SBMotif2Click();
  // A pass when live preview is on.
  void LivePass();
  void Contour();
  // The menu item's caption (the dialog's without a main window).
  QString Titre() const;
};
