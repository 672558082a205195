// The indexed colours dialog: the current layer is reduced to a limited palette while it
// stays a 24-bit bitmap, either an optimised palette of 8 to 256 colours (with or without
// error diffusion) or one of seven fixed system palettes. On OK the image's colour count
// becomes the palette's.
#pragma once

#include "controls/DlgMain.h"
#include "dialogs/filters/FiltreN.h"

class QCheckBox;
class QPushButton;
class QTabWidget;
class TRadioGroup;

class TIndexForm : public TMainDialogForm {
  Q_OBJECT
 public:
  explicit TIndexForm(QWidget* Parent = nullptr);

  QTabWidget* PageControl;
  QWidget *TshMan, *TshAuto;
  TRadioGroup *RGManuel, *RGAuto;
  QCheckBox *CBDiffusion, *CBPreview;
  QPushButton *BApercu, *BOk, *BAnnuler;

  void BApercuClick();
  void BOkClick();
  bool IsPreview() const { return FLive.State.Preview; }

  // The optimised page's colour count for an index of RGManuel (256 for any other).
  static int OptimizedCount(int Index);
  // The colour count a system palette of RGAuto leaves (2 to 256).
  static int SystemCount(int Index);
  // Reduces Bitmap (whole) with system palette Index.
  static void ApplySystemPalette(TBitmap* Bitmap, int Index);

 protected:
  void InitDialog() override;
  void AcceptIniControl(QWidget* Control, bool& Accept) override;
  void showEvent(QShowEvent* Event) override;
  void hideEvent(QHideEvent* Event) override;

 private:
  TLivePreview FLive;

  // Whether the pass changes anything: always on the system page; on the optimised page
  // only when the image has more colours than the chosen count.
  bool HasEffect() const;
  void OptionChanged();
  // The colour count recorded on OK.
  int ChosenCount() const;
};

// The dialog, made on first use, shown (modeless; it registers itself). The caller has
// made the whole-image undo step it works over.
TIndexForm* ShowIndexForm();
