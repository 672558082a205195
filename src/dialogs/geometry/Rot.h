// The rotation dialog: turns the background, and on request every other layer, by a
// free angle, optionally enlarging the canvas to the turned picture, with a thumbnail
// preview inside the dialog (TurnPreviewForm.h). OK runs the rotation command
// (commands/GeometryCommands.h).
#pragma once

#include <vector>

#include "commands/GeometryCommands.h"
#include "controls/CommandDialog.h"
#include "dialogs/geometry/TurnPreviewForm.h"

class QCheckBox;
class QLabel;
class TFloatSpinEdit;

class TRotForm : public TTurnPreviewForm {
  Q_OBJECT
 public:
  explicit TRotForm(QWidget* Parent = nullptr);

  QLabel* Label1;
  TFloatSpinEdit* SEAngle;
  QLabel* LblCouleur;
  QCheckBox* CBAjuster;

  // The angle of the field (0 when it is not a number), held to -359.99..359.99.
  double Angle() const;

  void BOkClick();

 protected:
  void TransformThumb(TBitmap* Thumb, TBitmap* Out, TColor Back, TAntialiasMode Mode) override;
};

// The dialog once CreateFormOnce(RotForm()) made it, else nullptr.
TRotForm*& RotForm();

// The rows of the table of command dialogs (dialogs/CommandDialogs.h) for this dialog:
// the free rotation, on the whole image, made on OK; the flips and turns of the Image menu,
// with no dialog.
const std::vector<TCommandDialog>& RotationDialogs();
