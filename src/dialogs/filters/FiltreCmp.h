// Dialogs that change only the alpha mask of the current layer: the feathered edge and
// the dispersed edge. The Layer menu opens them over a mask step with the selection
// hidden; they work on the whole mask and are repeatable while the layer has a mask.
#pragma once

#include "dialogs/filters/FiltreN.h"

class TRadioGroup;

// "Contour progressif": the edge of the opaque part blurred by the radius, after the
// transparent part grew by none, a quarter, half or all of it.
class TAlphaProgContour : public TFilterNForm {
  Q_OBJECT
 public:
  explicit TAlphaProgContour(QWidget* Parent = nullptr);

  TRadioGroup* RGInflate;

 protected:
  void ApplyFilter() override;
};

// "Dispersion": the edge of the opaque part scattered within the radius.
class TAlphaDispContour : public TFilterNForm {
  Q_OBJECT
 public:
  explicit TAlphaDispContour(QWidget* Parent = nullptr);

 protected:
  void ApplyFilter() override;
};
