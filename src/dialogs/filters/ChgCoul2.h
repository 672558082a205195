// Replacing a range of colours: the pixels of the selection near a first colour (picked
// in the image with the eyedropper, or chosen) take the hue of a second colour chosen on
// a hue strip, keeping their own saturation and value.
#pragma once

#include <vector>

#include "commands/ColorRangeCommands.h"
#include "controls/CommandDialog.h"
#include "controls/DlgMain.h"
#include "dialogs/filters/LiveRecordForm.h"

class QLabel;
class QSlider;
class TColorEdit;
class TSimplePanel;

class TChgCouleur2Form : public TLiveRecordForm<TPipetteForm> {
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

  void BApercuClick() override;
  void BOkClick() override;
  void ImgDegradeMouseDown(int X);
  void ChangerCouleur(TColor Couleur) override;

 protected:
  void TrackBarKeyUp(QSlider* TrackBar) override;

 private:
  void TBNChange();
  void TBN2Change();
};

// The rows of the table of command dialogs (dialogs/CommandDialogs.h) for these dialogs:
// the colour range replacement dialog.
const std::vector<TCommandDialog>& ChgCoul2Dialogs();
