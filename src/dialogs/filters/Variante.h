// The tint variation dialog: the current layer, inside the selection, is tinted toward a
// hue chosen on a hue strip, by colorizing (grey, a light mix with the colour, contrast
// and saturation) or by giving every pixel the colour's hue. The choice is tried on a
// thumbnail inside the dialog; the image changes only on OK.
#pragma once

#include <vector>

#include "commands/TintCommands.h"
#include "controls/CommandDialog.h"
#include "controls/DlgMain.h"
#include "dialogs/filters/FiltreN.h"
#include "platform/Types.h"

class QLabel;
class QPushButton;
class QRadioButton;
class QSlider;
class TBitmap;
class TSimplePanel;

class TVarianteForm : public TMainDialogForm {
  Q_OBJECT
 public:
  explicit TVarianteForm(QWidget* Parent = nullptr);
  ~TVarianteForm() override;

  QLabel* Label1;
  TSimplePanel* PnlCouleur;
  TFilterImage* ImgDegrade;
  QLabel* LblN;
  QSlider* TBN;
  TFilterImage* ImgApercu;
  QRadioButton *RB1, *RB2;
  QPushButton *BOk, *BAnnuler;

  // Applies the chosen tint to the image as a new undo step and registers its record with
  // these values for Repeat.
  void ApplyVariation();
  void ImgDegradeMouseDown(int X);
  // The values of VarianteRecord that the dialog holds.
  TCommandValues RecordValues() const;

  // The untinted thumbnail picture and where it lies in the thumbnail.
  const TBitmap* Origin() const { return FThumb.Origin(); }
  TRect PreviewRect() const { return FThumb.Rect(); }

  // The tint method on a rectangle of a bitmap: 1 colorize, 2 hue (ApplyTintMethod).
  static void ApplyMethod(TBitmap* Bitmap, int Method, TColor Color, TRect R);

 protected:
  void InitDialog() override;
  void TrackBarKeyUp(QSlider* TrackBar) override;
  void hideEvent(QHideEvent* Event) override;

 private:
  TThumbnailPreview FThumb;
  // The values of the record as the controls show them.
  TParamBinder FBinder{VarianteRecord};

  void TBNChange();
  int Method() const;
};

// The row of the dialog: it opens after the gate asked from any sender and makes its own
// undo step on OK.
const std::vector<TCommandDialog>& VariationDialogs();
