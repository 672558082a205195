// The tone range dialogs. The levels stretch or compress the shadows, the midtones and
// the highlights between two thresholds; the shadows and highlights dialog lightens the
// shadows and darkens the highlights around a blurred brightness, with a gamma, its two
// amounts set by the two cursors of one slider over a grey ramp.
#pragma once

#include <vector>

#include "commands/ToneRangeCommands.h"
#include "controls/CommandDialog.h"
#include "dialogs/filters/FiltreN.h"

class QLabel;
class QPushButton;
class QSlider;
class TMySlider;

class TLevelsForm : public TFilterNForm {
  Q_OBJECT
 public:
  explicit TLevelsForm(QWidget* Parent = nullptr);

  QLabel *LblShadows, *LblHighlights, *LblMidtones, *LblInt1, *LblInt2, *LblSeuil3, *LblInt3;
  QSlider *TBInt1, *TBInt2, *TBSeuil3, *TBInt3;
  QPushButton* BReset;

 protected:
  void InitDialog() override;
};

class TLevelsExForm : public TFilterNForm {
  Q_OBJECT
 public:
  explicit TLevelsExForm(QWidget* Parent = nullptr);

  QLabel *Lbl1, *Lbl2, *Lbl3, *Lbl4, *Lbl5, *Lbl6, *Lbl7;
  TFilterImage* ImgGrad;
  TMySlider* Slider;
  QLabel* LblRadius;
  QSlider* TBRadius;
  QLabel* LblGam;
  QSlider* TBGam;
  QPushButton* BReset;

  // The cursors: 0 the shadows (0..200), 1 the highlights (200..400).
  int ShadowsCursor() const;
  int HighlightsCursor() const;
  // Paints the grey ramp from black to white inside a frame.
  void DrawGradient();

 protected:
  bool HasEffect() override;
  void ResetParams() override;

 private:
  void SliderChange(int Index, int Mode);
  void WriteCursorLabels();
};

// The rows of the table of command dialogs (dialogs/CommandDialogs.h) for these dialogs:
// the levels and tone range dialogs.
const std::vector<TCommandDialog>& ToneRangeDialogs();
