// The channel adjustment dialogs: brightness, contrast, hue and saturation, gamma, colour
// balance by tone range, and the custom adjustment that chains them with a channel choice.
// Each adjuster is a label over a track bar; colour bars carry a swatch at each end.
// Also the blurs, noise, rank filters, sharpening, dust removal and local contrast dialogs,
// thin dialogs over the pixel routines of the same names.
#pragma once

#include "dialogs/filters/FiltreN.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QSlider;
class TBitmap;
class TDirectionEdit;
class TSpinEdit2;
class TRadioGroup;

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

// The commands of the dialogs below as records: each dialog edits the values of its record
// (in the order listed with the record) and the runner does the passes, so Repeat and
// batch work run them with no window. Bars keep their positions as values; boxes and
// choices are 0 or 1, or the index of the item.
// Brightness, contrast, saturation, hue, gamma (x 100) and the channel choice.
extern const TCommandRecord CustomRegRecord;
// Red, green and blue shifts, and the tones: 0 all, 1 dark, 2 middle, 3 light.
extern const TCommandRecord RGBRecord;
// Brightness, then red, green and blue added to it.
extern const TCommandRecord LumRecord;
// Contrast, then red, green and blue brightness.
extern const TCommandRecord CtrRecord;
// Hue, saturation, then red, green and blue brightness.
extern const TCommandRecord HueSatRecord;
// Gamma, then red, green and blue corrections added to it (each x 100).
extern const TCommandRecord GammaRecord;
// Radius, the mask blurred too, and the mask's contraction (0 none .. 3 high).
extern const TCommandRecord BoxBlurRecord;
extern const TCommandRecord GaussBlurRecord;
// Level and angle in degrees.
extern const TCommandRecord DirectionBlurRecord;
// The picker's direction (0..7) and the width.
extern const TCommandRecord EstampRecord;
// Opacity, the picker's direction and the soft choice.
extern const TCommandRecord ReliefRecord;
// Amount and the uniform box.
extern const TCommandRecord NoizeRecord;
// Radius.
extern const TCommandRecord MinRecord;
extern const TCommandRecord MaxRecord;
// Level and gain.
extern const TCommandRecord SharpMoreRecord;
// Gain, radius, threshold and the soften box.
extern const TCommandRecord UnsharpMaskRecord;
// Amount, radius, threshold and 1 for each channel (0 the brightness).
extern const TCommandRecord DeNoiseRecord;
// Gain and radius.
extern const TCommandRecord MicroContrastRecord;
// Radius.
extern const TCommandRecord HighPassRecord;

// Brightness, contrast, saturation, hue and gamma, each spread over a channel choice.
class TCustomRegForm : public TFilterNForm {
  Q_OBJECT
 public:
  explicit TCustomRegForm(QWidget* Parent = nullptr);
  TCommandValues RecordValues() const override;

  QLabel *LblCtr, *LblSat, *LblHue, *LblGam, *LblChannel;
  QSlider *TBCtr, *TBSat, *TBHue, *TBGam;
  QComboBox* CmbChannel;
  QPushButton* BReset;

 protected:
  bool HasEffect() override;
  void ResetParams() override;
};

// Colour balance of the red, green and blue channels within a tone range.
class TRGBForm : public TFilterNForm {
  Q_OBJECT
 public:
  explicit TRGBForm(QWidget* Parent = nullptr);
  TCommandValues RecordValues() const override;

  QLabel *LblG, *LblB;
  QSlider *TBG, *TBB;
  QPushButton* BReset;
  QRadioButton *CBLum, *CBShadows, *CBMidtones, *CBHightlights;

 protected:
  bool HasEffect() override;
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
  TCommandValues RecordValues() const override;

  QLabel *LblR, *LblG, *LblB;
  QSlider *TBR, *TBG, *TBB;
  QPushButton* BReset;

 protected:
  bool HasEffect() override;
  void ResetParams() override;
  void InitDialog() override;
};

// Contrast, then brightness per channel; the layout is the brightness dialog's.
class TCtrForm : public TLumForm {
  Q_OBJECT
 public:
  explicit TCtrForm(QWidget* Parent = nullptr);
};

// Hue shift and saturation, then brightness per channel.
class THueSatForm : public TFilterNForm {
  Q_OBJECT
 public:
  explicit THueSatForm(QWidget* Parent = nullptr);
  TCommandValues RecordValues() const override;

  QLabel *LblSat, *LblR, *LblG, *LblB;
  QSlider *TBSat, *TBR, *TBG, *TBB;
  QPushButton* BReset;

 protected:
  bool HasEffect() override;
  void ResetParams() override;
  void InitDialog() override;
};

// Gamma of the whole image plus a correction per channel.
class TGammaForm : public TFilterNForm {
  Q_OBJECT
 public:
  explicit TGammaForm(QWidget* Parent = nullptr);
  TCommandValues RecordValues() const override;

  QLabel *LblR, *LblG, *LblB;
  QSlider *TBR, *TBG, *TBB;
  QPushButton* BReset;

 protected:
  bool HasEffect() override;
  void ResetParams() override;
  void InitDialog() override;
  void TBNChange() override;
};

// ---- Blurs

// Box blur, and the base of the Gaussian blur. On a layer with alpha, hidden pixels first
// take the colours of their visible neighbours so that the blur pulls none of their old
// colours into the edge; the mask can be blurred too, after an optional contraction, and
// the pixels left fully transparent get back the colours they had before the command.
class TBoxBlurForm : public TFilterNForm {
  Q_OBJECT
 public:
  explicit TBoxBlurForm(QWidget* Parent = nullptr);
  TCommandValues RecordValues() const override;

  QCheckBox* CBAlpha;
  TRadioGroup* RGInflate;

  // The contraction of the mask for the chosen item of RGInflate at radius Radius.
  static int InflateAmount(int Item, int Radius);

 protected:
  void InitDialog() override;
};

class TGaussBlurForm : public TBoxBlurForm {
  Q_OBJECT
 public:
  explicit TGaussBlurForm(QWidget* Parent = nullptr);
};

// The blurs about the layer's centre, as records: each reads the snapshot and softens
// its result; the value is the level (1..12).
extern const TCommandRecord RadialBlurRecord;
extern const TCommandRecord CircularBlurRecord;

// Zoom blur about the layer's centre, then softened.
class TRadialBlurForm : public TRecordFilterForm {
  Q_OBJECT
 public:
  explicit TRadialBlurForm(QWidget* Parent = nullptr);
};

// Rotation blur about the layer's centre, then a 3 x 3 box blur.
class TCircularBlurForm : public TRecordFilterForm {
  Q_OBJECT
 public:
  explicit TCircularBlurForm(QWidget* Parent = nullptr);
};

// Motion blur along the picker's direction, read from the snapshot, then softened.
class TDirectionBlurForm : public TFilterNForm {
  Q_OBJECT
 public:
  explicit TDirectionBlurForm(QWidget* Parent = nullptr);
  TCommandValues RecordValues() const override;

  TDirectionEdit* DirEdit;
};

// The relief routines count their directions in another order than the picker's discs:
// the routine direction of picker position Direction, -1 outside 0..7.
int ReliefDirection(int Direction);

// Grey embossing of the snapshot.
class TEstampForm : public TFilterNForm {
  Q_OBJECT
 public:
  explicit TEstampForm(QWidget* Parent = nullptr);
  TCommandValues RecordValues() const override;

  TDirectionEdit* DirEdit;
  QLabel* LblWidth;
  TSpinEdit2* EdiWidth;
};

// An embossed grey copy blended over the image.
class TReliefForm : public TFilterNForm {
  Q_OBJECT
 public:
  explicit TReliefForm(QWidget* Parent = nullptr);
  TCommandValues RecordValues() const override;

  TDirectionEdit* DirEdit;
  QRadioButton *RB_Soft, *RB_Hard;
};

// ---- Noise, rank filters, sharpening and local contrast

class TNoizeForm : public TFilterNForm {
  Q_OBJECT
 public:
  explicit TNoizeForm(QWidget* Parent = nullptr);
  TCommandValues RecordValues() const override;

  QCheckBox* CBUniform;
};

class TMinForm : public TFilterNForm {
  Q_OBJECT
 public:
  explicit TMinForm(QWidget* Parent = nullptr);
};

class TMaxForm : public TFilterNForm {
  Q_OBJECT
 public:
  explicit TMaxForm(QWidget* Parent = nullptr);
};

class TSharpMoreForm : public TFilterNForm {
  Q_OBJECT
 public:
  explicit TSharpMoreForm(QWidget* Parent = nullptr);
  TCommandValues RecordValues() const override;

  QLabel* LblPct;
  QSlider* TBPct;
};

class TUnsharpMaskForm : public TFilterNForm {
  Q_OBJECT
 public:
  explicit TUnsharpMaskForm(QWidget* Parent = nullptr);
  TCommandValues RecordValues() const override;

  QLabel *LblRadius, *LblSeuil;
  QSlider *TBRadius, *TBSeuil;
  QCheckBox* CBSoft;
};

// Dust removal: the unsharp mask's bars without its soften box, on the brightness or on
// each channel.
class TDeNoiseForm : public TUnsharpMaskForm {
  Q_OBJECT
 public:
  explicit TDeNoiseForm(QWidget* Parent = nullptr);
  TCommandValues RecordValues() const override;

  QRadioButton *RB_Lum, *RB_RGB;
};

class TMicroContrastForm : public TFilterNForm {
  Q_OBJECT
 public:
  explicit TMicroContrastForm(QWidget* Parent = nullptr);
  TCommandValues RecordValues() const override;

  QLabel* LblRadius;
  QSlider* TBRadius;
};

class THighPassForm : public TFilterNForm {
  Q_OBJECT
 public:
  explicit THighPassForm(QWidget* Parent = nullptr);
};
