// The layer options dialog: the opacity of the current layer of any kind, the drop shadow
// of a bitmap layer, the colour and inversion of a colour layer, and the brightness,
// contrast, saturation, hue and gamma of an adjustment layer; the image shows each change
// at once. An existing layer's changes form one undo step (the step of the same layer's
// last options is continued); a cancel puts the layer back. The values confirmed last are
// remembered in the dialogs settings file and give the options of the next new layer of
// each kind (LoadIniBmp, LoadIniColor, LoadIniAdjust, which need no showing).
#pragma once

#include <QString>
#include <memory>

#include "controls/DlgMain.h"
#include "document/MyGraphic.h"
#include "texts/DocumentTexts.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QSlider;
class QStackedWidget;
class TColorEdit;
class TSpinEdit2;

// The remembered options of a new bitmap, colour and adjustment layer.
struct TIniBmpInfo {
  TOpacityRange Opacity = 100;
  TLayerShadowInfos Shadow;
};
struct TIniColorInfo {
  TOpacityRange Opacity = 50;
  TColor Color = clWhite;
  bool Invert = false;
};
struct TIniAdjustInfo {
  TOpacityRange Opacity = 100;
  TAdjustLayerInfos Adjust;
};

class TOpCalqueForm : public TMainDialogForm {
  Q_OBJECT
 public:
  explicit TOpCalqueForm(QWidget* Parent = nullptr);
  ~TOpCalqueForm() override;

  // Remembered opacities of new layers, following every change made in the dialog.
  TOpacityRange BmpOpacity = 100;
  TOpacityRange ColorOpacity = 50;
  TOpacityRange AdjustOpacity = 100;
  // Set by the opener: the layer was just made by the command that shows the dialog (no
  // undo step is opened; a cancel removes the layer).
  bool Nouveau = false;
  // The title of the undo step of an existing layer's options.
  QString UndoTitle = TxtDocLayerOptionsUndo.Text();

  QLabel* LblOpacite;
  QSlider* TBOpacite;
  QStackedWidget* PageControl;
  QWidget* TshStd;
  QCheckBox* CBOmbre;
  QLabel* LblDX;
  TSpinEdit2* EdiDX;
  QLabel* LblDY;
  TSpinEdit2* EdiDY;
  QLabel* LblCouleurOmbre;
  TColorEdit* ColorEditOmbre;
  QLabel* LblOpaciteShadow;
  QSlider* TBOpaciteShadow;
  QLabel* LblStyle;
  QComboBox* CmbStyle;
  QLabel* LblShadowRadius;
  TSpinEdit2* SEShadowBlur;
  QWidget* TshColor;
  QLabel* LblCouleur;
  TColorEdit* ColorEdit;
  QCheckBox* CBInverser;
  QWidget* TshAdjust;
  QLabel* LblLuminosite;
  QSlider* TBLuminosite;
  QLabel* LblContraste;
  QSlider* TBContraste;
  QLabel* LblSaturation;
  QSlider* TBSaturation;
  QLabel* LblHue;
  QSlider* TBHue;
  QLabel* LblGamma;
  QSlider* TBGamma;
  QPushButton* BReset;
  QPushButton* BOk;
  QPushButton* BAnnuler;

  // The remembered options, read from the dialogs settings file into the controls (the
  // dialog need not be shown). The Reserved fields keep the caller's values.
  void LoadIniBmp(TIniBmpInfo& Infos);
  void LoadIniColor(TIniColorInfo& Infos);
  void LoadIniAdjust(TIniAdjustInfo& Infos);

  // The controls from the current layer, without applying anything.
  void LoadLayerOptions();
  // The current layer from the controls (nothing while Updating); the image follows.
  void ApplyLayerOptions();

  void BOkClick();
  void BResetClick();
  void CBOmbreClick();
  void CmbStyleChange();
  void OptionChanged();
  // The read-outs of the track bars.
  void UpdateLabels();

 signals:
  // After OK closed the dialog: the opener finishes (the new layer's undo step, the
  // layer tool, the menus).
  void Confirmed();
  // A cancel of the dialog on a layer it was shown for with Nouveau: the opener removes
  // that layer.
  void NewLayerCancelled();

 protected:
  void InitDialog() override;
  void AcceptIniControl(QWidget* Control, bool& Accept) override;
  QString GetIniCustomVar(int Index) override;
  void SetIniCustomVar(int Index, const QString& Value) override;
  void TrackBarKeyUp(QSlider* TrackBar) override;
  void showEvent(QShowEvent* Event) override;
  void hideEvent(QHideEvent* Event) override;

 private:
  // The layer's properties as they were at show, put back on cancel.
  std::unique_ptr<TLayerItem> FProperties;
  // The show opened its own undo step (not one continued from the last options).
  bool FOwnStep = false;

  void ShadowFromControls(TLayerShadowInfos& Shadow) const;
  void ShadowToControls(const TLayerShadowInfos& Shadow);
  void Layout();
};

// Made once by the first caller and kept.
// The dialog once CreateFormOnce(OpCalqueForm()) made it, else nullptr.
TOpCalqueForm*& OpCalqueForm();
