// The histogram and levels dialog: the histogram of the current layer inside the
// selection rectangle for the brightest channel, red, green or blue, with its mean,
// median and pixel count, and the levels of each channel set: input black, middle (the
// gamma) and white points, output minimum and maximum. A colour picked in the image sets
// the black or the white point. The dialog edits the values of HistogLevelsRecord and previews
// through the runner; every opening starts neutral.
#pragma once

#include <vector>

#include "commands/LevelsCommands.h"
#include "controls/CommandDialog.h"
#include "controls/DlgMain.h"
#include "controls/MySlider.h"
#include "dialogs/filters/FiltreN.h"
#include "pixel/Histogram.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QToolButton;
class TSimplePanel;

class THistogForm : public TPipetteForm {
  Q_OBJECT
 public:
  explicit THistogForm(QWidget* Parent = nullptr);

  QComboBox* CmbCouche;
  TFilterImage* HistoView;
  TMySlider* SliderIn;
  TFilterImage* ImgGrad;
  TMySlider* SliderOut;
  QLabel *LblIn, *LblInMin, *LblInMax, *LblOutMin, *LblOutMax;
  QToolButton *SB1, *SB2;
  TSimplePanel *Pnl1, *Pnl2;
  QLabel *LblMoyenne, *LblMediane, *LblPixels;
  QPushButton* BReset;
  QCheckBox *CBRealTime, *CBMajHisto;
  QPushButton *BApercu, *BOk, *BAnnuler;

  // Before every showing: the levels back to neutral, the first channel, and the
  // histogram of the current layer within the selection rectangle. False (the dialog is
  // not to open) when it holds 100 pixels or fewer.
  bool InitImage();
  // Counts Rect of Bitmap and draws the active channel; true for more than 100 pixels.
  bool ComputeHistogram(const TBitmap* Bitmap, TRect Rect);
  // The histogram of the current layer of the document within its work rectangle.
  void LayerHistogram();
  // Every set and both sliders back to neutral.
  void ResetLevels();

  void BApercuClick();
  void BOkClick();
  void BResetClick();
  void ChangerCouleur(TColor Couleur) override;

  // The values of HistogLevelsRecord that the dialog holds (the sliders stored into the active
  // set first).
  TCommandValues RecordValues() const;
  const THistogram& Histogram() const { return FHisto; }
  const TLevelSets& Sets() const { return FSets; }
  double CurrentGamma() const { return FGamma; }
  int ActiveChannel() const { return FActive; }
  bool IsPreview() const { return FLive.State.Preview; }
  bool IsChanged() const { return FLive.State.Changed; }

  // The slider handlers (Mode cmProperty is the program's own move, ignored).
  void SliderInChange(int Index, TSliderChangeMode Mode);
  void SliderOutChange(int Index, TSliderChangeMode Mode);
  void CmbCoucheChange();

 protected:
  void InitDialog() override;
  void AcceptIniControl(QWidget* Control, bool& Accept) override;
  void showEvent(QShowEvent* Event) override;
  void hideEvent(QHideEvent* Event) override;
  bool eventFilter(QObject* Watched, QEvent* Event) override;

 private:
  TLivePreview FLive;
  THistogram FHisto;
  TLevelSets FSets{};
  double FGamma = 1;
  int FActive = 0;

  void DrawHistogram(int Channel);
  void DrawGreyRamp();
  void UpdateLevels(bool Store);
  // The sliders show set Channel.
  void LoadSet(int Channel);
  void SliderRelease();
  bool AllNeutral() const;
  QString MenuTitleText() const;
};

// The rows of the table of command dialogs (dialogs/CommandDialogs.h) for these dialogs:
// the histogram and levels dialog, which opens only over more than 100 pixels.
const std::vector<TCommandDialog>& HistogDialogs();
