// The ripple, the radial mask and the wide-angle correction dialogs. Each edits the values
// of its record (commands/RippleCommands.h) and previews, finishes and repeats through the
// runner.
#pragma once

#include <vector>

#include "commands/RippleCommands.h"
#include "controls/CommandDialog.h"
#include "dialogs/filters/FiltreCadre.h"

class QCheckBox;
class QLabel;
class QRadioButton;
class QSlider;
class TColorEdit;
class TFloatSpinEdit;

// "Ondulation": the period on the main bar, the amplitude on a second bar, the axis.
class TRippleForm : public TFrameFilterForm {
  Q_OBJECT
 public:
  explicit TRippleForm(QWidget* Parent = nullptr);

  QLabel* Lbl2;
  QSlider* TB2;
  QRadioButton* RBAxe1;
  QRadioButton* RBAxe2;
};

// "Masque radial": the level on the main bar, the centre and outer colours side by side,
// the steeper edge. Colours picked in the image are not taken.
class TRadialMaskForm : public TFrameFilterForm {
  Q_OBJECT
 public:
  explicit TRadialMaskForm(QWidget* Parent = nullptr);

  QLabel* LblColor1;
  QLabel* LblColor2;
  TColorEdit* EdiColor1;
  TColorEdit* EdiColor2;
  QCheckBox* CBMax;
};

// "Correction de l'effet grand angle": the horizontal and vertical strengths in percent,
// side by side; no main bar.
class TFisheyeForm : public TFrameFilterForm {
  Q_OBJECT
 public:
  explicit TFisheyeForm(QWidget* Parent = nullptr);

  QLabel* LblWidth;
  TFloatSpinEdit* SEWidth;
  QLabel* LblPct1;
  QLabel* LblHeight;
  TFloatSpinEdit* SEHeight;
  QLabel* LblPct2;

 protected:
  void InitDialog() override;
};

// The rows of the table of command dialogs (dialogs/CommandDialogs.h) for these dialogs:
// the ripple, radial mask and wide-angle dialogs (the last on the whole background).
const std::vector<TCommandDialog>& RippleDialogs();
