// The colour conversion dialogs: channel swap, two-colour threshold, posterization,
// colour overlay, colour replacement with two eyedroppers, grey conversion and partial
// desaturation. Each edits the values of its record (commands/ColorConvCommands.h): the
// posterization is built from its record, the others lay out their controls and bind
// them to the values by name. None has a reset button, and every pass counts as a change.
// OK checks its last pass: one that fails gives the picture back and drops the step.
#pragma once

#include <vector>

#include "commands/ColorConvCommands.h"
#include "controls/CommandDialog.h"
#include "dialogs/filters/FiltreN.h"

class QButtonGroup;
class QCheckBox;
class QLabel;
class QRadioButton;
class QSlider;
class QToolButton;
class TColorEdit;
class TFilterComboBox;
class TRadioGroup;

// The base of the designed dialogs of this family: a colour editor bound to a value.
class TColorConvForm : public TFilterNForm {
  Q_OBJECT
 public:
  explicit TColorConvForm(QWidget* Parent = nullptr);

 protected:
  // A colour editor for the record's value Name, Spacing design pixels under the
  // controls above; nullptr when the record has no such value.
  TColorEdit* NewColorEdit(const char* Name, int Spacing);
  using TFilterNForm::NewColorEdit;
};

class TSwapRGBForm : public TColorConvForm {
  Q_OBJECT
 public:
  explicit TSwapRGBForm(QWidget* Parent = nullptr);

  TRadioGroup* RGSwap;
};

// Two colours split at a luminosity threshold; its editors ignore clicks in the image.
class TDuotoneForm : public TColorConvForm {
  Q_OBJECT
 public:
  explicit TDuotoneForm(QWidget* Parent = nullptr);

  QLabel *LblColor1, *LblColor2;
  TColorEdit *EdiColor1, *EdiColor2;
};

class TPosterizeForm : public TRecordFilterForm {
  Q_OBJECT
 public:
  explicit TPosterizeForm(QWidget* Parent = nullptr);
};

// A colour laid over the layer, or pushed away from with Inverser.
class TColoredLayerForm : public TColorConvForm {
  Q_OBJECT
 public:
  explicit TColoredLayerForm(QWidget* Parent = nullptr);

  QLabel* LblColor;
  TColorEdit* EdiColor;
  QCheckBox* CBInvert;
};

// One colour replaced by another; a colour picked in the image goes to the editor whose
// eyedropper button is down.
class TReplaceColorForm : public TColorConvForm {
  Q_OBJECT
 public:
  explicit TReplaceColorForm(QWidget* Parent = nullptr);

  QLabel* Color1;
  TColorEdit* ColorEdit1;
  QToolButton* SB1;
  QLabel* Color2;
  TColorEdit* ColorEdit2;
  QToolButton* SB2;

  void ChangerCouleur(TColor Couleur) override;

 private:
  QButtonGroup* FPickers;
};

// Grey by a chosen measure.
class TGrayForm : public TColorConvForm {
  Q_OBJECT
 public:
  explicit TGrayForm(QWidget* Parent = nullptr);

  QRadioButton *RBBright, *RBMax, *RBMin, *RBAvg, *RBRed, *RBGreen, *RBBlue, *RBHue, *RBSat;

  // The mode of the checked button (0 when none is).
  int GrayMode() const;

 protected:
  void InitDialog() override;
};

// The chroma of the pixels near one of six colours (or far from it) moved toward grey or
// away from it.
class TPartialDesat : public TColorConvForm {
  Q_OBJECT
 public:
  explicit TPartialDesat(QWidget* Parent = nullptr);

  QLabel* LblColor;
  TFilterComboBox* CmbColor;
  QCheckBox* CBInvert;
  QLabel* LblTolerence;
  QSlider* TBTolerence;
};

// The rows of the table of command dialogs (dialogs/CommandDialogs.h) for these dialogs:
// the colour conversion dialogs.
const std::vector<TCommandDialog>& ColorConvDialogs();
