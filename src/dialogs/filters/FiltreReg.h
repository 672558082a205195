// The channel adjustment dialogs: brightness, contrast, hue and saturation, gamma, colour
// balance by tone range, and the custom adjustment that chains them with a channel choice.
// Each adjuster is a label over a track bar; colour bars carry a swatch at each end.
#pragma once

#include "dialogs/filters/FiltreN.h"

class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QSlider;

// A channel choice spread over red, green and blue: 0 all three, 1 red, 2 green, 3 blue,
// 4 cyan (green and blue), 5 magenta (red and blue), 6 yellow (red and green). Channels
// not chosen, and all three for any other choice, get the neutral value: 0 for an
// adjustment, 1.0 for a factor.
void SplitChannelValue(int& R, int& G, int& B, int Value, int Channel);
void SplitChannelFactor(double& R, double& G, double& B, double Value, int Channel);

// Label words of the three channels.
extern const QString ChannelRedWord;
extern const QString ChannelGreenWord;
extern const QString ChannelBlueWord;

// Brightness, contrast, saturation, hue and gamma, each spread over a channel choice.
class TCustomRegForm : public TFilterNForm {
  Q_OBJECT
 public:
  explicit TCustomRegForm(QWidget* Parent = nullptr);

  QLabel *LblCtr, *LblSat, *LblHue, *LblGam, *LblChannel;
  QSlider *TBCtr, *TBSat, *TBHue, *TBGam;
  QComboBox* CmbChannel;
  QPushButton* BReset;

 protected:
  bool HasEffect() override;
  void ApplyFilter() override;
  void ResetParams() override;
};

// Colour balance of the red, green and blue channels within a tone range.
class TRGBForm : public TFilterNForm {
  Q_OBJECT
 public:
  explicit TRGBForm(QWidget* Parent = nullptr);

  QLabel *LblG, *LblB;
  QSlider *TBG, *TBB;
  QPushButton* BReset;
  QRadioButton *CBLum, *CBShadows, *CBMidtones, *CBHightlights;

 protected:
  bool HasEffect() override;
  void ApplyFilter() override;
  void ResetParams() override;
  void InitDialog() override;

 private:
  int CI = 0;
  void AddSwatch(QSlider* Bar, TColor Color, bool MaxEnd);
};

// Brightness of the whole image plus an adjustment per channel.
class TLumForm : public TFilterNForm {
  Q_OBJECT
 public:
  explicit TLumForm(QWidget* Parent = nullptr);

  QLabel *LblR, *LblG, *LblB;
  QSlider *TBR, *TBG, *TBB;
  QPushButton* BReset;

 protected:
  bool HasEffect() override;
  void ApplyFilter() override;
  void ResetParams() override;
  void InitDialog() override;
};

// Contrast, then brightness per channel; the layout is the brightness dialog's.
class TCtrForm : public TLumForm {
  Q_OBJECT
 public:
  explicit TCtrForm(QWidget* Parent = nullptr);

 protected:
  void ApplyFilter() override;
};

// Hue shift and saturation, then brightness per channel.
class THueSatForm : public TFilterNForm {
  Q_OBJECT
 public:
  explicit THueSatForm(QWidget* Parent = nullptr);

  QLabel *LblSat, *LblR, *LblG, *LblB;
  QSlider *TBSat, *TBR, *TBG, *TBB;
  QPushButton* BReset;

 protected:
  bool HasEffect() override;
  void ApplyFilter() override;
  void ResetParams() override;
  void InitDialog() override;
};

// Gamma of the whole image plus a correction per channel.
class TGammaForm : public TFilterNForm {
  Q_OBJECT
 public:
  explicit TGammaForm(QWidget* Parent = nullptr);

  QLabel *LblR, *LblG, *LblB;
  QSlider *TBR, *TBG, *TBB;
  QPushButton* BReset;

 protected:
  bool HasEffect() override;
  void ApplyFilter() override;
  void ResetParams() override;
  void InitDialog() override;
  void TBNChange() override;
};
