// The framing dialogs: a simple frame, a 3D button and 3D edges laid inside the selection
// rectangle (or the whole layer). Each edits the values of its record
// (commands/FrameCommands.h) and previews, finishes and repeats through the runner; a
// rectangle too small for the width is refused with a warning before any pass.
#pragma once

#include <vector>

#include "commands/FrameCommands.h"
#include "controls/CommandDialog.h"
#include "dialogs/filters/FiltreN.h"

class QCheckBox;
class QLabel;
class QRadioButton;
class TColorEdit;
class TRadioGroup;
class TSpinEdit2;

// The base of the framing and contour dialogs: a pass runs only when the record finds the
// selection large enough for its values (else the warning), the last pass of OK is
// checked, and colour editors are bound to the record's values by name.
class TFrameFilterForm : public TFilterNForm {
  Q_OBJECT
 public:
  explicit TFrameFilterForm(QWidget* Parent = nullptr);

 protected:
  bool CheckParams() override;
  // A colour editor of the record's value Name.
  TColorEdit* NewColorEdit(const char* Name, int Spacing);
  using TFilterNForm::NewColorEdit;
  // A label named Name.
  QLabel* NewNamedLabel(const char* Name, const QString& Caption, int Spacing);
  // The colour and width row of the frames: "Couleur :" Spacing design pixels under the
  // controls above, the colour of the value "Color" under it and the spin of "Width" to
  // its right under "Epaisseur :".
  void NewColorAndWidth(int Spacing, QLabel*& LblColor, TColorEdit*& ColorEdit, QLabel*& LblWidth,
                        TSpinEdit2*& SEWidth);
  // The two radio buttons of the record's choice Name, 2 pixels apart.
  void NewRadioPair(const char* Name, int Spacing, QRadioButton*& First, QRadioButton*& Second);
  // A radio group of the record's choice Name titled after the menu item MenuName.
  TRadioGroup* NewMenuRadioGroup(const char* Name, const char* MenuName, int Spacing);
};

// The warning that the selection or the image is too small for the values.
void WarnSelectionTooSmall();

// "Cadre simple": colour, width, opacity on the main bar.
class TFrameForm : public TFrameFilterForm {
  Q_OBJECT
 public:
  explicit TFrameForm(QWidget* Parent = nullptr);

  QLabel* LblColor;
  QLabel* LblWidth;
  TColorEdit* ColorEdit;
  TSpinEdit2* SEWidth;
};

// "Diapositive": colour, width, the blur and the rounding of the window's edge, opacity on
// the main bar.
class TSlideForm : public TFrameFilterForm {
  Q_OBJECT
 public:
  explicit TSlideForm(QWidget* Parent = nullptr);

  QLabel* LblColor;
  QLabel* LblWidth;
  TColorEdit* ColorEdit;
  TSpinEdit2* SEWidth;
  TRadioGroup* RGFlou;
  TRadioGroup* RGRound;
};

// "Bouton 3D": width, single or double relief, opacity on the main bar.
class TButton3DForm : public TFrameFilterForm {
  Q_OBJECT
 public:
  explicit TButton3DForm(QWidget* Parent = nullptr);

  QLabel* LblWidth;
  TSpinEdit2* SEWidth;
  QRadioButton* RBSimple;
  QRadioButton* RBDouble;
};

// "Bords en relief": the width on the main bar, smoothed or not.
class TFrame3DForm : public TFrameFilterForm {
  Q_OBJECT
 public:
  explicit TFrame3DForm(QWidget* Parent = nullptr);

  QCheckBox* CBBlur;
};

// The rows of the table of command dialogs (dialogs/CommandDialogs.h) for these dialogs:
// the framing dialogs.
const std::vector<TCommandDialog>& FrameDialogs();
