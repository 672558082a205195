// The channel adjustment dialogs: brightness, contrast, hue and saturation, gamma, colour
// balance by tone range, and the custom adjustment that chains them with a channel choice.
// Each adjuster is a label over a track bar; colour bars carry a swatch at each end.
// Also the blurs, noise, rank filters, sharpening, dust removal and local contrast dialogs.
// Each edits the values of its record (src/commands): a designed dialog lays out its
// controls and binds them to the values by name; the others are built from the record.
#pragma once

#include <vector>

#include "commands/Adjust.h"
#include "commands/Blur.h"
#include "commands/Noise.h"
#include "commands/Relief.h"
#include "commands/Sharpen.h"
#include "controls/CommandDialog.h"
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

// Brightness, contrast, saturation, hue and gamma, each spread over a channel choice.
class TCustomRegForm : public TFilterNForm {
  Q_OBJECT
 public:
  explicit TCustomRegForm(QWidget* Parent = nullptr);

  QLabel *LblCtr, *LblSat, *LblHue, *LblGam, *LblChannel;
  QSlider *TBCtr, *TBSat, *TBHue, *TBGam;
  QComboBox* CmbChannel;
  QPushButton* BReset;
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
  void InitDialog() override;

 private:
  int CI = 0;
  void AddSwatch(QSlider* Bar, TColor Color, bool MaxEnd);
};

// The base of the dialogs that end with a red, a green and a blue bar, each with a colour
// swatch at both ends, and a Reset button.
class TChannelBarsForm : public TFilterNForm {
  Q_OBJECT
 public:
  explicit TChannelBarsForm(QWidget* Parent = nullptr);

  QLabel *LblR = nullptr, *LblG = nullptr, *LblB = nullptr;
  QSlider *TBR = nullptr, *TBG = nullptr, *TBB = nullptr;
  QPushButton* BReset = nullptr;

 protected:
  // The three bars of the values "Red", "Green" and "Blue", the first label Spacing design
  // pixels under the controls above; then the Reset button.
  void NewChannelBars(int Spacing);
  // The adjustment Record: the main bar of its value Main, a separator, the channel bars.
  void NewMainAndChannelBars(const TCommandRecord& Record, const char* Main);
  // The main label in bold, the channel labels in their colours.
  void InitDialog() override;
};

// Brightness of the whole image plus an adjustment per channel.
class TLumForm : public TChannelBarsForm {
  Q_OBJECT
 public:
  explicit TLumForm(QWidget* Parent = nullptr);
};

// Contrast, then brightness per channel; the layout is the brightness dialog's.
class TCtrForm : public TLumForm {
  Q_OBJECT
 public:
  explicit TCtrForm(QWidget* Parent = nullptr);
};

// Hue shift and saturation, then brightness per channel.
class THueSatForm : public TChannelBarsForm {
  Q_OBJECT
 public:
  explicit THueSatForm(QWidget* Parent = nullptr);

  QLabel* LblSat;
  QSlider* TBSat;

 protected:
  void InitDialog() override;
};

// Gamma of the whole image plus a correction per channel.
class TGammaForm : public TChannelBarsForm {
  Q_OBJECT
 public:
  explicit TGammaForm(QWidget* Parent = nullptr);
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

 protected:
  void InitDialog() override;
};

class TGaussBlurForm : public TBoxBlurForm {
  Q_OBJECT
 public:
  explicit TGaussBlurForm(QWidget* Parent = nullptr);
};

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
};

// Grey embossing of the snapshot.
class TEstampForm : public TFilterNForm {
  Q_OBJECT
 public:
  explicit TEstampForm(QWidget* Parent = nullptr);

  TDirectionEdit* DirEdit;
  QLabel* LblWidth;
  TSpinEdit2* EdiWidth;
};

// An embossed grey copy blended over the image.
class TReliefForm : public TFilterNForm {
  Q_OBJECT
 public:
  explicit TReliefForm(QWidget* Parent = nullptr);

  TDirectionEdit* DirEdit;
  QRadioButton *RB_Soft, *RB_Hard;
};

// ---- Noise, rank filters, sharpening and local contrast

class TNoizeForm : public TRecordFilterForm {
  Q_OBJECT
 public:
  explicit TNoizeForm(QWidget* Parent = nullptr);

  QCheckBox* CBUniform;
};

class TMinForm : public TRecordFilterForm {
  Q_OBJECT
 public:
  explicit TMinForm(QWidget* Parent = nullptr);
};

class TMaxForm : public TRecordFilterForm {
  Q_OBJECT
 public:
  explicit TMaxForm(QWidget* Parent = nullptr);
};

class TSharpMoreForm : public TFilterNForm {
  Q_OBJECT
 public:
  explicit TSharpMoreForm(QWidget* Parent = nullptr);

  QLabel* LblPct;
  QSlider* TBPct;
};

class TUnsharpMaskForm : public TFilterNForm {
  Q_OBJECT
 public:
  explicit TUnsharpMaskForm(QWidget* Parent = nullptr);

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

  QRadioButton *RB_Lum, *RB_RGB;
};

class TMicroContrastForm : public TFilterNForm {
  Q_OBJECT
 public:
  explicit TMicroContrastForm(QWidget* Parent = nullptr);

  QLabel* LblRadius;
  QSlider* TBRadius;
};

class THighPassForm : public TRecordFilterForm {
  Q_OBJECT
 public:
  explicit THighPassForm(QWidget* Parent = nullptr);
};

// The rows of the table of command dialogs (dialogs/CommandDialogs.h) for these dialogs:
// the blurs, sharpening, noise, rank, relief and channel adjustment dialogs.
const std::vector<TCommandDialog>& FiltreRegDialogs();
