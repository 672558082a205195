// The perspective correction: two roughly horizontal and two roughly vertical guides over
// a reduced copy of the background, each guide the line between the two cursors of its
// sliders (or set by a click near a corner); their four crossings make a quadrilateral
// that OK stretches onto its bounding rectangle, to which the background is then cut
// (commands/CorrectionCommands.h). A grid shows how a rectangle maps into the
// quadrilateral, and the preview the corrected copy.
#pragma once

#include <array>
#include <vector>

#include "controls/CommandDialog.h"
#include "dialogs/geometry/CorrectionForm.h"
#include "pixel/TransformData.h"

class TPerspectiveForm : public TCorrectionForm {
  Q_OBJECT
 public:
  explicit TPerspectiveForm(QWidget* Parent = nullptr);

  QCheckBox* CBSymetrie;

  // The corners of the guides on the copy (upper left, upper right, lower right, lower
  // left), rounded.
  const std::array<TPoint, 4>& Corners() const { return FCorners; }
  // The corners and bounds brought to background pixels of W x H.
  std::array<TPoint, 4> ScaleToImage(int W, int H) const;
  void CBSymetrieClick();
  void BOkClick();

 protected:
  void InitDialog() override;
  void CorrectThumb(TBitmap* Out) override;
  void DrawOver(TBitmap* Canvas) override;
  void ResetGuides() override;
  void UpdateTransforms() override;
  void SliderBeforeChange(TMySlider* Slider, int Index, int& Value) override;
  void SliderChanged(TMySlider* Slider, int Index) override;
  void GrilleMouseDown(int X, int Y) override;

 private:
  std::array<TPoint, 4> FCorners{};
  TProjectiveTransformation GridTransform;
  TProjectiveTransformation ImageTransform;
};

// The dialog once CreateFormOnce(PerspectiveForm()) made it, else nullptr.
TPerspectiveForm*& PerspectiveForm();


// The rows of the table of command dialogs (dialogs/CommandDialogs.h) for this dialog:
// the perspective correction, on the whole image of at least 100 pixels a side, made on OK.
const std::vector<TCommandDialog>& PerspectiveDialogs();
