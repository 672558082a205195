// The dialogs that draw along the selection's shape: the drop shadow, the progressive
// contour and the 3D border. Each edits the values of its record
// (commands/FrameCommands.h) and previews, finishes and repeats through the runner.
#pragma once

#include <vector>

#include "controls/CommandDialog.h"
#include "dialogs/filters/FiltreCadre.h"

class QCheckBox;
class QLabel;
class QToolButton;
class TColorEdit;
class TRadioGroup;
class TSpinEdit2;

// "Ombre portée": colour, opacity, offset and flat or soft style.
class TShadowForm : public TFrameFilterForm {
  Q_OBJECT
 public:
  explicit TShadowForm(QWidget* Parent = nullptr);

  QLabel* LblColor;
  TColorEdit* ColorEdit;
  QLabel* LblAlpha;
  TSpinEdit2* EdiAlpha;
  QLabel* LblDX;
  TSpinEdit2* EdiDX;
  QLabel* LblDY;
  TSpinEdit2* EdiDY;
  TRadioGroup* RGStyle;
};

// "Contour progressif": opacity on the main bar, colour, width, inside or outside the
// selection, and no effect, blurred or diffused. Outside is offered only while the
// selection frame is shown.
class TProgCtrForm : public TFrameFilterForm {
  Q_OBJECT
 public:
  explicit TProgCtrForm(QWidget* Parent = nullptr);

  QLabel* LblColor;
  TColorEdit* ColorEdit;
  QLabel* LblWidth;
  TSpinEdit2* EdiWidth;
  QCheckBox* CBInvert;
  TRadioGroup* RGEffect;

 protected:
  void InitDialog() override;
};

// "Contour 3D": the light and dark colours, each on or off with its eyedropper (a colour
// picked in the image goes to the one whose eyedropper is down), width, opacity, the side
// the light comes from, soft and gradient edges.
class TBorder3DForm : public TFrameFilterForm {
  Q_OBJECT
 public:
  explicit TBorder3DForm(QWidget* Parent = nullptr);

  QCheckBox* CBColor1;
  TColorEdit* ColorEdit1;
  QToolButton* SB1;
  QCheckBox* CBColor2;
  TColorEdit* ColorEdit2;
  QToolButton* SB2;
  QLabel* LblWidth;
  TSpinEdit2* EdiWidth;
  QLabel* LblAlpha;
  TSpinEdit2* EdiAlpha;
  TRadioGroup* RGPos;
  QCheckBox* CBSoft;
  QCheckBox* CBGradient;

  void ChangerCouleur(TColor Couleur) override;

 private:
  // A colour box clicked: its colour editor and eyedropper follow it.
  void ColorBoxClick(QCheckBox* Box);
};

// The rows of the table of command dialogs (dialogs/CommandDialogs.h) for these dialogs:
// the drop shadow, progressive contour and 3D border dialogs (the last two drawn along the selection).
const std::vector<TCommandDialog>& ShadowDialogs();
