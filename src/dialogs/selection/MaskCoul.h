// "Masque de transparence": the background layer becomes a black-and-white transparency
// mask, white where a pixel is within a tolerance of a colour (picked in the image with
// the eyedropper), black elsewhere, with an optional edge treatment.
#pragma once

#include "controls/DlgMain.h"
#include "controls/StoreTextForms.h"
#include "texts/CommonTexts.h"
#include "texts/SelectionTexts.h"
#include "dialogs/selection/SelDialogUtils.h"
#include <vector>
#include "controls/CommandDialog.h"

class QLabel;
class QPushButton;
class QSlider;
class TColorEdit;
class TRadioGroup;

class TMaskCoulForm : public TPipetteForm {
  Q_OBJECT
 public:
  explicit TMaskCoulForm(QWidget* Parent = nullptr);

  QLabel* LblCouleur;
  TColorEdit* ColorEdit;
  QLabel* LblN;
  QSlider* TBN;
  TRadioGroup* RGEffet;
  QPushButton *BApercu, *BOk, *BAnnuler;

  void BApercuClick();
  void BOkClick();
  void ChangerCouleur(TColor Couleur) override;
  // The value read-out above the slider, "%1" standing for the value; a language pack
  // gives its own.

  bool IsPreview() const { return FState.Preview; }
  bool IsChanged() const { return FState.Changed; }

 protected:
  void showEvent(QShowEvent* Event) override;
  void hideEvent(QHideEvent* Event) override;

 private:
  TSelPreviewState FState;
  // The background's key-colour mark at the show, given back on cancel.
  bool FWasTransparent = false;

  void TBNChange();
  QString FValueFormat = ValueFormat(TxtToleranceFormat);
};

// The row of the table of command dialogs (dialogs/CommandDialogs.h) for the mask by
// colour, which works on the whole image of a single layer, in a step of its own kind.
const std::vector<TCommandDialog>& MaskColourDialogs();
