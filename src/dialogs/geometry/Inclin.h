// The skew dialog: skews the background, and on request every other bitmap layer, along
// the horizontal or the vertical axis by -50 % to 50 %, the canvas enlarged by the shift,
// with a thumbnail preview inside the dialog. Built like the rotation dialog (Rot.h): the
// same colour rules, thumbnail source and preview drawing. OK runs the skew command
// (commands/OuterGeometryCommands.h).
#pragma once

#include <memory>
#include <vector>

#include "commands/CommandRecord.h"
#include "commands/OuterGeometryCommands.h"
#include "commands/ParamBinder.h"
#include "controls/CommandDialog.h"
#include "controls/DlgMain.h"
#include "platform/Graphics.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QSlider;
class TColorEdit;

class TInclinerForm : public TPipetteForm {
  Q_OBJECT
 public:
  explicit TInclinerForm(QWidget* Parent = nullptr);
  ~TInclinerForm() override;

  QLabel* Label2;
  TColorEdit* ColorEdit;
  QRadioButton* RBHorz;
  QRadioButton* RBVert;
  QLabel* Lbl;
  QSlider* TB;
  QCheckBox* CBLisser;
  QCheckBox* CBTous;
  QLabel* ImgApercu;
  QPushButton* BOk;
  QPushButton* BAnnuler;

  // The thumbnail the preview skews (nullptr while hidden) and the last preview drawn.
  const TBitmap* ThumbSource() const { return FThumb.get(); }
  const TBitmap& Preview() const { return FPreview; }
  TCommandValues Values() const;

  void ChangerCouleur(TColor Couleur) override;
  void TBChange();
  void RBClick();
  void OptionChanged();
  void CBTousClick();
  void BOkClick();

 protected:
  void showEvent(QShowEvent* Event) override;
  void hideEvent(QHideEvent* Event) override;
  void InitDialog() override;
  void TrackBarKeyUp(QSlider* TrackBar) override;

 private:
  // The values of the record as the controls show them, stored through it.
  TParamBinder FBinder{SkewCommand};
  std::unique_ptr<TBitmap> FThumb;
  TBitmap FPreview;

  void FormShow();
  bool AllLayers() const;
  bool Smooth() const;
  bool BackgroundTransparent() const;
  void BuildThumbnail();
  void DrawPreview();
};

// The dialog once CreateFormOnce(InclinerForm()) made it, else nullptr.
TInclinerForm*& InclinerForm();

// The rows of the table of command dialogs (dialogs/CommandDialogs.h) for this dialog:
// the skew, on the whole image, made on OK.
const std::vector<TCommandDialog>& SkewDialogs();
