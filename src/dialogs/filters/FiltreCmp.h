// Dialogs that change only the alpha mask of the current layer: the opacity, the
// feathered and dispersed edges, the transparent gradient and the transparency by colour.
// The Layer menu opens them over a mask step (the edges and the colour with the selection
// hidden); all but the colour are repeatable while the layer has a mask.
#pragma once

#include "dialogs/filters/FiltreN.h"

class QCheckBox;
class QLabel;
class QSlider;
class TColorEdit;
class TDirectionEdit;
class TRadioGroup;

// The commands of the dialogs below as records (each runs on the current layer's alpha
// mask and does nothing on a layer without one), so that Repeat runs them with no window.
// Opacity percent and the reset box (0 or 1); kept inside the selection's shape.
extern const TCommandRecord AlphaOpacityRecord;
// Level (1..20) and the picker's direction (0..7); kept inside the selection's shape with
// antialiased edges, never more opaque than the mask before the command.
extern const TCommandRecord AlphaGradientRecord;
// Tolerance, the colour (0x00BBGGRR) and the opacity percent the matching pixels get; the
// whole layer.
extern const TCommandRecord AlphaColorRecord;
// Radius and the contraction (0 none .. 3 high); the whole mask.
extern const TCommandRecord AlphaProgContourRecord;
// Radius; the whole mask.
extern const TCommandRecord AlphaDispContourRecord;

// "Opacité": the selected area's opacity scaled to the percentage, or with "Réinitialiser"
// set to it.
class TAlphaOpacity : public TFilterNForm {
  Q_OBJECT
 public:
  explicit TAlphaOpacity(QWidget* Parent = nullptr);

  QCheckBox* CBReset;
  TCommandValues RecordValues() const override;
};

// "Dégradé transparent": a gradient from the level's transparency to opaque over the
// selection in one of eight directions, never more opaque than the mask was.
class TAlphaGradientForm : public TFilterNForm {
  Q_OBJECT
 public:
  explicit TAlphaGradientForm(QWidget* Parent = nullptr);

  TDirectionEdit* DirEdit;
  // The gradient style for a direction of DirEdit (0..7).
  static int GradientStyle(int Direction);
  TCommandValues RecordValues() const override;
};

// "Couleur de transparence": the pixels of the whole layer within the tolerance of the
// colour take the chosen opacity in the mask. Not offered for Repeat.
class TAlphaColorForm : public TFilterNForm {
  Q_OBJECT
 public:
  explicit TAlphaColorForm(QWidget* Parent = nullptr);

  QLabel* LblColor;
  TColorEdit* ColorEdit;
  QLabel* LblAlpha;
  QSlider* TBAlpha;
  TCommandValues RecordValues() const override;
};

// "Contour progressif": the edge of the opaque part blurred by the radius, after the
// transparent part grew by none, a quarter, half or all of it.
class TAlphaProgContour : public TFilterNForm {
  Q_OBJECT
 public:
  explicit TAlphaProgContour(QWidget* Parent = nullptr);

  TRadioGroup* RGInflate;
  TCommandValues RecordValues() const override;
};

// "Dispersion": the edge of the opaque part scattered within the radius.
class TAlphaDispContour : public TFilterNForm {
  Q_OBJECT
 public:
  explicit TAlphaDispContour(QWidget* Parent = nullptr);
};
