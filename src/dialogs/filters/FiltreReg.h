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

// ---- Blurs

// Box blur, and the base of the Gaussian blur. On a layer with alpha, hidden pixels first
// take the colours of their visible neighbours so that the blur pulls none of their old
// colours into the edge; the mask can be blurred too, after an optional contraction, and
// the pixels left fully transparent get back the colours they had before the command.
class TBoxBlurForm : public TFilterNForm {
  Q_OBJECT
 public:
  explicit TBoxBlurForm(QWidget* Parent = nullptr);

  QCheckBox* CBAlpha;
  TRadioGroup* RGInflate;

  // The contraction of the mask for the chosen item of RGInflate at radius Radius.
  static int InflateAmount(int Item, int Radius);

 protected:
  void ApplyFilter() override;
  void InitDialog() override;
  // The blur itself, on a colour bitmap or on a mask.
  virtual void Blur(TBitmap* Bitmap, int Radius, const TRect& Rect);
};

class TGaussBlurForm : public TBoxBlurForm {
  Q_OBJECT
 public:
  explicit TGaussBlurForm(QWidget* Parent = nullptr);

 protected:
  void Blur(TBitmap* Bitmap, int Radius, const TRect& Rect) override;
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

  TDirectionEdit* DirEdit;

 protected:
  void ApplyFilter() override;
};

// The relief routines count their directions in another order than the picker's discs:
// the routine direction of picker position Direction, -1 outside 0..7.
int ReliefDirection(int Direction);

// Grey embossing of the snapshot.
class TEstampForm : public TFilterNForm {
  Q_OBJECT
 public:
  explicit TEstampForm(QWidget* Parent = nullptr);

  TDirectionEdit* DirEdit;
  QLabel* LblWidth;
  TSpinEdit2* EdiWidth;

 protected:
  void ApplyFilter() override;
};

// An embossed grey copy blended over the image.
class TReliefForm : public TFilterNForm {
  Q_OBJECT
 public:
  explicit TReliefForm(QWidget* Parent = nullptr);

  TDirectionEdit* DirEdit;
  QRadioButton *RB_Soft, *RB_Hard;

 protected:
  void ApplyFilter() override;
};

// ---- Noise, rank filters, sharpening and local contrast

class TNoizeForm : public TFilterNForm {
  Q_OBJECT
 public:
  explicit TNoizeForm(QWidget* Parent = nullptr);

  QCheckBox* CBUniform;

 protected:
  void ApplyFilter() override;
};

class TMinForm : public TFilterNForm {
  Q_OBJECT
 public:
  explicit TMinForm(QWidget* Parent = nullptr);

 protected:
  void ApplyFilter() override;
};

class TMaxForm : public TFilterNForm {
  Q_OBJECT
 public:
  explicit TMaxForm(QWidget* Parent = nullptr);

 protected:
  void ApplyFilter() override;
};

class TSharpMoreForm : public TFilterNForm {
  Q_OBJECT
 public:
  explicit TSharpMoreForm(QWidget* Parent = nullptr);

  QLabel* LblPct;
  QSlider* TBPct;

 protected:
  void ApplyFilter() override;
};

class TUnsharpMaskForm : public TFilterNForm {
  Q_OBJECT
 public:
  explicit TUnsharpMaskForm(QWidget* Parent = nullptr);

  QLabel *LblRadius, *LblSeuil;
  QSlider *TBRadius, *TBSeuil;
  QCheckBox* CBSoft;

 protected:
  void ApplyFilter() override;
};

// Dust removal: the unsharp mask's bars without its soften box, on the brightness or on
// each channel.
class TDeNoiseForm : public TUnsharpMaskForm {
  Q_OBJECT
 public:
  explicit TDeNoiseForm(QWidget* Parent = nullptr);

  QRadioButton *RB_Lum, *RB_RGB;

 protected:
  void ApplyFilter() override;
};

class TMicroContrastForm : public TFilterNForm {
  Q_OBJECT
 public:
  explicit TMicroContrastForm(QWidget* Parent = nullptr);

  QLabel* LblRadius;
  QSlider* TBRadius;

 protected:
  void ApplyFilter() override;
};

class THighPassForm : public TFilterNForm {
  Q_OBJECT
 public:
  explicit THighPassForm(QWidget* Parent = nullptr);

 protected:
  void ApplyFilter() override;
};
