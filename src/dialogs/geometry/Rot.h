// The rotation dialog: turns the background, and on request every other layer, by a
// free angle, optionally enlarging the canvas to the turned picture, with a thumbnail
// preview inside the dialog. OK runs the rotation command (commands/GeometryCommands.h).
#pragma once

#include <memory>
#include <vector>

#include "commands/GeometryCommands.h"
#include "commands/ParamBinder.h"
#include "controls/CommandDialog.h"
#include "controls/DlgMain.h"
#include "platform/Graphics.h"

class QCheckBox;
class QLabel;
class QPushButton;
class TColorEdit;
class TFloatSpinEdit;

class TRotForm : public TPipetteForm {
  Q_OBJECT
 public:
  explicit TRotForm(QWidget* Parent = nullptr);
  ~TRotForm() override;

  QLabel* Label1;
  TFloatSpinEdit* SEAngle;
  QLabel* LblCouleur;
  TColorEdit* ColorEdit;
  QCheckBox* CBAjuster;
  QCheckBox* CBLisser;
  QCheckBox* CBTous;
  QLabel* ImgApercu;
  QPushButton* BOk;
  QPushButton* BAnnuler;

  // The thumbnail the preview turns (nullptr while the dialog is hidden) and the last
  // preview drawn.
  const TBitmap* ThumbSource() const { return FThumb.get(); }
  const TBitmap& Preview() const { return FPreview; }
  // The angle of the field (0 when it is not a number), held to -359.99..359.99.
  double Angle() const;

  void ChangerCouleur(TColor Couleur) override;
  void OptionChanged();
  void CBTousClick();
  // The values OK runs: the record's, as the controls show them.
  TCommandValues Values() const;
  void BOkClick();

 protected:
  void showEvent(QShowEvent* Event) override;
  void hideEvent(QHideEvent* Event) override;
  void InitDialog() override;

 private:
  // The values of the record as the controls show them, stored through it.
  TParamBinder FBinder{RotationCommand};
  std::unique_ptr<TBitmap> FThumb;
  TBitmap FPreview;
  TBitmap FTurned;

  void FormShow();
  bool AllLayers() const;
  bool Smooth() const;
  bool BackgroundTransparent() const;
  void BuildThumbnail();
  void DrawPreview();
};

// The dialog once CreateFormOnce(RotForm()) made it, else nullptr.
TRotForm*& RotForm();

// The rows of the table of command dialogs (dialogs/CommandDialogs.h) for this dialog:
// the free rotation, on the whole image, made on OK; the flips and turns of the Image menu,
// with no dialog.
const std::vector<TCommandDialog>& RotationDialogs();
