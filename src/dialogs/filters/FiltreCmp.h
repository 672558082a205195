// Dialogs that change only the alpha mask of the current layer: the opacity, the
// feathered and dispersed edges, the transparent gradient and the transparency by colour.
// The Layer menu opens them over a mask step (the edges and the colour with the selection
// hidden); all but the colour are repeatable while the layer has a mask.
#pragma once

#include <vector>

#include "commands/LayerMaskCommands.h"
#include "controls/CommandDialog.h"
#include "dialogs/filters/FiltreN.h"

class QCheckBox;
class QLabel;
class QSlider;
class TColorEdit;
class TDirectionEdit;
class TRadioGroup;

// The dialogs of the records of commands/LayerMaskCommands.h: each binds its controls to
// the record's values by name (the main bar gives the first value).

// "Opacité": the selected area's opacity scaled to the percentage, or with "Réinitialiser"
// set to it.
class TAlphaOpacity : public TFilterNForm {
  Q_OBJECT
 public:
  explicit TAlphaOpacity(QWidget* Parent = nullptr);

  QCheckBox* CBReset;
};

// "Dégradé transparent": a gradient from the level's transparency to opaque over the
// selection in one of eight directions, never more opaque than the mask was.
class TAlphaGradientForm : public TFilterNForm {
  Q_OBJECT
 public:
  explicit TAlphaGradientForm(QWidget* Parent = nullptr);

  TDirectionEdit* DirEdit;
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
};

// "Contour progressif": the edge of the opaque part blurred by the radius, after the
// transparent part grew by none, a quarter, half or all of it.
class TAlphaProgContour : public TFilterNForm {
  Q_OBJECT
 public:
  explicit TAlphaProgContour(QWidget* Parent = nullptr);

  TRadioGroup* RGInflate;
};

// "Dispersion": the edge of the opaque part scattered within the radius.
class TAlphaDispContour : public TFilterNForm {
  Q_OBJECT
 public:
  explicit TAlphaDispContour(QWidget* Parent = nullptr);
};

// The rows of the five dialogs, each over a mask step of its record's kind: the edges and
// the colour with the selection hidden; the opacity and the gradient inside the selection,
// refused when it holds no pixel of the layer.
const std::vector<TCommandDialog>& AlphaMaskDialogs();
