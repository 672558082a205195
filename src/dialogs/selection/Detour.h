// "Détourage optimisé": separates an object from a fairly uniform background. The
// selected part of the current layer is shown over a checkerboard where the cut-out
// engine found background; tolerance, scan directions and edge treatment are tuned, and
// the object goes with its mask to the program's clipboard or into a new image.
#pragma once

#include <memory>

#include "controls/DlgMain.h"
#include "controls/StoreTextForms.h"
#include "texts/CommonTexts.h"
#include "texts/SelectionTexts.h"
#include "platform/Graphics.h"
#include <vector>
#include "controls/CommandDialog.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QSlider;
class QWidget;
class TMyCustomImage;
class TRadioGroup;

class TDetourForm : public TMainDialogForm {
  Q_OBJECT
 public:
  explicit TDetourForm(QWidget* Parent = nullptr);
  ~TDetourForm() override;

  QWidget* PnlOptions;
  QWidget* PnlImage;
  QLabel* LblN;
  QSlider* TBN;
  QRadioButton *RBAll, *RBHorz, *RBVert;
  QCheckBox* CBOptimised;
  TRadioGroup *RGEffet, *RGResultat;
  QPushButton *BApercu, *BOk, *BAnnuler;
  TMyCustomImage* MyImage = nullptr;

  void BApercuClick();
  void BOkClick();
  // The value read-out above the slider, "%1" standing for the value; a language pack
  // gives its own.

  bool IsChanged() const { return FChanged; }
  // The part of the layer being cut out, its starting mask and the computed one
  // (nullptr while the dialog is hidden).
  const TBitmap* Source() const { return FSource.get(); }
  const TBitmap* Mask() const { return FMask.get(); }
  const TBitmap* MaskDest() const { return FMaskDest.get(); }

 protected:
  void showEvent(QShowEvent* Event) override;
  void hideEvent(QHideEvent* Event) override;

 private:
  std::unique_ptr<TBitmap> FBkgBrush, FSource, FMask, FMaskDest;
  TRect FRect;
  bool FChanged = true;
  QString FValueFormat = ValueFormat(TxtToleranceFormat);

  void Compute();
  void ShowResult();
  void FreeWork();
};

// The row of the table of command dialogs (dialogs/CommandDialogs.h) for the cut-out:
// modal, it works in true colour inside a shown selection holding pixels of the layer,
// and makes its own step.
const std::vector<TCommandDialog>& CutOutDialogs();
