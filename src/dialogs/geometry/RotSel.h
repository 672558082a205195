// The numeric transform of the current layer: turned, scaled and skewed by numbers. While
// the dialog is shown the layer is drawn through a pending transformation, centred where
// the layer was, and its four transformed corners are outlined on the image; OK bakes the
// transformation into the layer and makes the outline the selection, any other close
// drops it with the undo step its opener made (and the layer a start from the selection
// made).
#pragma once

#include <QMetaObject>
#include <QPointer>

#include "dialogs/geometry/TransformForm.h"
#include "pixel/TransformData.h"
#include "view/MyCustomImage.h"
#include <vector>
#include "controls/CommandDialog.h"

class TCanvas;
class TMyImage;

class TRotSelForm : public TTransformForm {
  Q_OBJECT
 public:
  explicit TRotSelForm(QWidget* Parent = nullptr);
  ~TRotSelForm() override;

  // The current layer's rectangle in image pixels at the last reset.
  TRect SelRect;
  // The four transformed corners in image pixels (each the last pixel it covers): upper
  // left, upper right, lower right, lower left.
  TRectVertices Points{};

  // The bars to their defaults, SelRect and Points from the current layer.
  void ResetValues();
  void BOkClick();
  // Draws the outline of Points over the view's canvas (the view's paint hook).
  void DrawTransformOutline(TCanvas* Canvas);

 protected:
  void BuildTransform() override;
  void RebuildTransform() override;
  void InitDialog() override;
  void hideEvent(QHideEvent* Event) override;

 private:
  // Bars and SelRect reset, the transformation built and the view repainted at once (the
  // showing of a layer that draws a drop shadow).
  void FirstTransform();
  QPointer<TMyImage> FView;
  QMetaObject::Connection FPaintHook;
  TSelMode FOldMouseMode = TSelMode::smNone;
  // Repaints the view from the same picture (outline changed) and at once.
  void RepaintView(bool Picture);
};

// The dialog once CreateFormOnce(RotSelForm()) made it, else nullptr.
TRotSelForm*& RotSelForm();

// The rows of the table of command dialogs (dialogs/CommandDialogs.h) for this dialog: the
// Layer menu's transform by values, on the whole current layer, and the selection popup's,
// on a new layer made of the selected pixels; each with a current layer only.
const std::vector<TCommandDialog>& TransformParamsDialogs();
