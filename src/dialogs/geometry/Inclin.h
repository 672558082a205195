// The skew dialog: skews the background, and on request every other bitmap layer, along
// the horizontal or the vertical axis by -50 % to 50 %, the canvas enlarged by the shift,
// with a thumbnail preview inside the dialog. Its colour rules, thumbnail source and
// preview drawing are the rotation dialog's (TurnPreviewForm.h). OK runs the skew command
// (commands/OuterGeometryCommands.h).
#pragma once

#include <vector>

#include "commands/OuterGeometryCommands.h"
#include "controls/CommandDialog.h"
#include "dialogs/geometry/TurnPreviewForm.h"

class QLabel;
class QRadioButton;
class QSlider;

class TInclinerForm : public TTurnPreviewForm {
  Q_OBJECT
 public:
  explicit TInclinerForm(QWidget* Parent = nullptr);

  QLabel* Label2;
  QRadioButton* RBHorz;
  QRadioButton* RBVert;
  QLabel* Lbl;
  QSlider* TB;

  void TBChange();
  void RBClick();
  void BOkClick();

 protected:
  void InitDialog() override;
  void TrackBarKeyUp(QSlider* TrackBar) override;
  void TransformThumb(TBitmap* Thumb, TBitmap* Out, TColor Back, TAntialiasMode Mode) override;
};

// The dialog once CreateFormOnce(InclinerForm()) made it, else nullptr.
TInclinerForm*& InclinerForm();

// The rows of the table of command dialogs (dialogs/CommandDialogs.h) for this dialog:
// the skew, on the whole image, made on OK.
const std::vector<TCommandDialog>& SkewDialogs();
