// Replacing a range of colours: the pixels of the selection near a first colour (picked
// in the image with the eyedropper, or chosen) take the hue of a second colour chosen on
// a hue strip, keeping their own saturation and value.
#pragma once

#include <vector>

#include "commands/ColorRangeCommands.h"
#include "controls/CommandDialog.h"
#include "controls/DlgMain.h"
#include "dialogs/filters/FiltreN.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QSlider;
class TColorEdit;
class TSimplePanel;

class TChgCouleur2Form : public TPipetteForm {
  Q_OBJECT
 public:
  explicit TChgCouleur2Form(QWidget* Parent = nullptr);

  QLabel* Label1;
  TColorEdit* ColorEdit1;
  QLabel* LblN2;
  QSlider* TBN2;
  QLabel* Label2;
  TSimplePanel* PnlCouleur;
  TFilterImage* ImgDegrade;
  QLabel* LblN;
  QSlider* TBN;
  QCheckBox* CBPreview;
  QPushButton *BApercu, *BOk, *BAnnuler;

  void BApercuClick();
  void BOkClick();
  // The record with the dialog's values as a new undo step on the active image.
  void RepeatFilter();
  // The values of ChgCouleur2Record that the dialog holds.
  TCommandValues RecordValues() const;
  void ImgDegradeMouseDown(int X);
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
  // The values of the record as the controls show them.
  TParamBinder FBinder{ChgCouleur2Record};

  void TBNChange();
  void TBN2Change();
  QString MenuTitleText() const;
};

// The rows of the table of command dialogs (dialogs/CommandDialogs.h) for these dialogs:
// the colour range replacement dialog.
const std::vector<TCommandDialog>& ChgCoul2Dialogs();
