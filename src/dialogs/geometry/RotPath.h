// The numeric transform of the vector path being edited: the twin of the layer's (RotSel)
// with the same window and bars, whose transformation goes to the path as its pending
// transformation (drawn by the path editor). OK gives the vertices their transformed
// places, any other close leaves the path as it was; the image is never touched and no
// undo step is made.
#pragma once

#include "dialogs/geometry/TransformForm.h"
#include <vector>
#include "controls/CommandDialog.h"

class ITransformablePath;

class TRotPathForm : public TTransformForm {
  Q_OBJECT
 public:
  explicit TRotPathForm(QWidget* Parent = nullptr);

  // The path to transform; its opener sets it before showing the dialog.
  ITransformablePath* Path = nullptr;
  // The bounds of the path with its control points at the last show.
  TRect PathRect;

  // The bars to their defaults and PathRect from the path.
  void ResetValues();
  void BOkClick();

 protected:
  void BuildTransform() override;
  void InitDialog() override;
  void hideEvent(QHideEvent* Event) override;
};

// The dialog once CreateFormOnce(RotPathForm()) made it, else nullptr.
TRotPathForm*& RotPathForm();

// The row of the table of command dialogs (dialogs/CommandDialogs.h) for the path popup's
// free transform: the dialog changes the path itself (no undo step), opens while a path is
// edited, and takes the item's title as caption when a language is loaded.
const std::vector<TCommandDialog>& PathTransformDialogs();
