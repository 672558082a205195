/*
 * Edits the opacity, shadow, colour or adjustment values of the current layer, with the image
 * following the changes. A showing opens or continues an undo step, copies the layer's properties
 * and loads the controls; from then on changes reach the layer through ApplyLayerOptions. Hiding
 * without OK puts the copy back, or reports a cancelled new layer. The Updating flag holds
 * ApplyLayerOptions back while code fills the controls. The LoadIni methods use the same controls
 * to hand out the stored options of one kind of layer.
 */
#include "dialogs/document/OpCalque.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QSlider>
#include <QStackedWidget>
#include <algorithm>

#include "commands/CommandRunner.h"
#include "commands/ParamBinder.h"
#include "controls/ColorEditor.h"
#include "controls/CommandDialog.h"
#include "controls/CommandHost.h"
#include "controls/DesignedText.h"
#include "controls/NamedControl.h"
#include "controls/Spin2.h"
#include "document/Document.h"
#include "document/TxtData.h"
#include "document/Undo.h"
#include "platform/Arith.h"
#include "texts/CommonTexts.h"
#include "texts/DocumentTexts.h"

TOpCalqueForm*& OpCalqueForm() { return CommandDialogForm<TOpCalqueForm>(); }

namespace {

constexpr int kMargin = 12;
constexpr int kPageWidth = 300;
// The blur a "Diffusion" shadow stores whatever the radius shows.
constexpr uint32_t kDiffuseBlur = 4;

const TCaption kFmtOpacity = {TxtOpacityFormat.Id, TxtOpacityFormat.French};
const TCaption kFmtBrightness = {TxtDocBrightnessFormat.Id, TxtDocBrightnessFormat.French};
const TCaption kFmtContrast = {TxtDocContrastFormat.Id, TxtDocContrastFormat.French};
const TCaption kFmtSaturation = {TxtDocSaturationFormat.Id, TxtDocSaturationFormat.French};
const TCaption kFmtHue = {TxtDocHueFormat.Id, TxtDocHueFormat.French};
const TCaption kFmtGamma = {TxtDocGammaFormat.Id, TxtDocGammaFormat.French};

QLabel* MakeLabel(QWidget* Parent, const char* Name, const QString& Text, int X, int Y, int W = 130) {
  auto* L = Named(Parent, Name, new QLabel(Text));
  L->setGeometry(X, Y, W, 18);
  return L;
}
// A label showing a designed text, named after its text of the store.
QLabel* MakeLabel(QWidget* Parent, const char* Name, const TDesignedText& Text, int X, int Y, int W = 130) {
  return TextId(MakeLabel(Parent, Name, QString(), X, Y, W), Text);
}

QSlider* MakeBar(QWidget* Parent, const char* Name, int Min, int Max, int Value, int X, int Y, int W) {
  auto* T = Named(Parent, Name, new QSlider(Qt::Horizontal));
  T->setRange(Min, Max);
  T->setValue(Value);
  // A tenth of the range, and at least 1: 36 for a hue of -180 to 180, 9 for an opacity of 1 to
  // 100.
  T->setPageStep(std::max(1, (Max - Min) / 10));
  T->setGeometry(X, Y, W, 24);
  return T;
}

TSpinEdit2* MakeSpin(QWidget* Parent, const char* Name, int Min, int Max, int Value, int X, int Y) {
  auto* E = Named(Parent, Name, new TSpinEdit2);
  E->SetMinValue(Min);
  E->SetMaxValue(Max);
  E->SetValue2(Value);
  E->setGeometry(X, Y, 60, 22);
  return E;
}

int Bottom(const QWidget* W) { return W->y() + W->height(); }

// A stored opacity: a number within 1..100, else the field's start value.
TOpacityRange OpacityFromText(const QString& Text, TOpacityRange Default) {
  // "0" gives 1 and "250" gives 100, while an empty text or one that is no whole number gives
  // Default.
  bool Ok = false;
  const int V = Text.trimmed().toInt(&Ok);
  return Ok ? std::clamp(V, 1, 100) : Default;
}

}  // namespace

TOpCalqueForm::TOpCalqueForm(QWidget* Parent) : TMainDialogForm(Parent) {
  setObjectName(QStringLiteral("OpCalqueForm"));
  TextId(this, TxtDocLayerOptionsTitle);
  LblOpacite = MakeLabel(this, "LblOpacite", QString(), kMargin, 10, 200);
  TBOpacite = MakeBar(this, "TBOpacite", 1, 100, 50, kMargin, 30, kPageWidth);

  PageControl = Named(this, "PageControl", new QStackedWidget);
  PageControl->setGeometry(kMargin, 64, kPageWidth, 200);

  // Bitmap layers: the drop shadow.
  TshStd = Named(PageControl, "TshStd", new QWidget);
  CBOmbre = TextId(Named(TshStd, "CBOmbre", new QCheckBox), TxtDropShadow);
  CBOmbre->setGeometry(0, 4, 200, 20);
  LblDX = MakeLabel(TshStd, "LblDX", TxtDeltaXLabel, 0, 36, 70);
  EdiDX = MakeSpin(TshStd, "EdiDX", -50, 50, 7, 74, 34);
  LblDY = MakeLabel(TshStd, "LblDY", TxtDeltaYLabel, 150, 36, 70);
  EdiDY = MakeSpin(TshStd, "EdiDY", -50, 50, 7, 224, 34);
  LblCouleurOmbre = MakeLabel(TshStd, "LblCouleurOmbre", TxtColourWord, 0, 68, 70);
  ColorEditOmbre = Named(TshStd, "ColorEditOmbre", new TColorEdit);
  ColorEditOmbre->setGeometry(74, 64, 140, 22);
  ColorEditOmbre->SetColor(clBlack);
  LblOpaciteShadow = MakeLabel(TshStd, "LblOpaciteShadow", QString(), 0, 96, 200);
  TBOpaciteShadow = MakeBar(TshStd, "TBOpaciteShadow", 10, 100, 80, 0, 114, kPageWidth);
  LblStyle = MakeLabel(TshStd, "LblStyle", TxtDocStyle, 0, 152, 70);
  CmbStyle = Named(TshStd, "CmbStyle", new QComboBox);
  SetItemTexts(CmbStyle, {TxtFlat, TxtSmoothed, TxtDiffusion});
  CmbStyle->setCurrentIndex(1);
  CmbStyle->setGeometry(74, 148, 100, 24);
  LblShadowRadius = MakeLabel(TshStd, "LblShadowRadius", TxtRadiusLabel, 184, 152, 50);
  SEShadowBlur = MakeSpin(TshStd, "SEShadowBlur", 1, 50, 6, 236, 148);
  PageControl->addWidget(TshStd);

  // Colour layers.
  TshColor = Named(PageControl, "TshColor", new QWidget);
  LblCouleur = MakeLabel(TshColor, "LblCouleur", TxtColourWord, 0, 8, 70);
  ColorEdit = Named(TshColor, "ColorEdit", new TColorEdit);
  ColorEdit->setGeometry(74, 4, 140, 22);
  ColorEdit->SetColor(clWhite);
  CBInverser = TextId(Named(TshColor, "CBInverser", new QCheckBox), TxtInvert);
  CBInverser->setGeometry(0, 36, 200, 20);
  PageControl->addWidget(TshColor);

  // Adjustment layers.
  TshAdjust = Named(PageControl, "TshAdjust", new QWidget);
  int Y = 0;
  // Puts a caption at Y and its bar 18 below, then moves Y down by 48. L and T are references, so
  // the call also fills the form's members. Gamma, the fifth row, has its bar at 4 * 48 + 18 =
  // 210.
  const auto Row = [&](const char* LabelName, const char* BarName, int Min, int Max, int Value, QLabel*& L,
                       QSlider*& T) {
    L = MakeLabel(TshAdjust, LabelName, QString(), 0, Y, 200);
    T = MakeBar(TshAdjust, BarName, Min, Max, Value, 0, Y + 18, kPageWidth);
    Y += 48;
  };
  Row("LblLuminosite", "TBLuminosite", -100, 100, 0, LblLuminosite, TBLuminosite);
  Row("LblContraste", "TBContraste", -100, 100, 0, LblContraste, TBContraste);
  Row("LblSaturation", "TBSaturation", -100, 100, 0, LblSaturation, TBSaturation);
  Row("LblHue", "TBHue", -180, 180, 0, LblHue, TBHue);
  // The bar counts gamma in hundredths: 10 to 300 stands for 0.10 to 3.00, and 100 for 1.00.
  Row("LblGamma", "TBGamma", 10, 300, 100, LblGamma, TBGamma);
  PageControl->addWidget(TshAdjust);

  BReset = TextId(Named(this, "BReset", new QPushButton), TxtReset);
  BOk = TextId(Named(this, "BOk", new QPushButton), TxtOk);
  BAnnuler = TextId(Named(this, "BAnnuler", new QPushButton), TxtCancel);
  BOk->setDefault(true);
  connect(BOk, &QPushButton::clicked, this, [this] { BOkClick(); });
  // Cancelling needs no code of its own here: closing without CloseOk leads to hideEvent, which
  // takes the changes back.
  connect(BAnnuler, &QPushButton::clicked, this, [this] { close(); });
  connect(BReset, &QPushButton::clicked, this, [this] { BResetClick(); });

  // The track bars show their value while they move and apply when released.
  for (QSlider* T : {TBOpacite, TBOpaciteShadow, TBLuminosite, TBContraste, TBSaturation, TBHue, TBGamma}) {
    PrepareTrackBar(T);
    connect(T, &QSlider::valueChanged, this, [this] { UpdateLabels(); });
  }
  // Unlike the bars, the controls below write to the layer on their change signal, without waiting
  // for a release.
  connect(CBOmbre, &QCheckBox::clicked, this, [this] { CBOmbreClick(); });
  connect(CmbStyle, &QComboBox::currentIndexChanged, this, [this] { CmbStyleChange(); });
  connect(SEShadowBlur, &TSpinEdit2::OnChange, this, [this] { ApplyLayerOptions(); });
  connect(ColorEdit, &TColorEdit::OnChange, this, [this] { OptionChanged(); });
  connect(ColorEditOmbre, &TColorEdit::OnChange, this, [this] { OptionChanged(); });
  connect(CBInverser, &QCheckBox::clicked, this, [this] { OptionChanged(); });
  connect(EdiDX, &TSpinEdit2::OnChange, this, [this] { OptionChanged(); });
  connect(EdiDY, &TSpinEdit2::OnChange, this, [this] { OptionChanged(); });

  // The value captions were created empty and get their first text here.
  UpdateLabels();
  // Must match cases 0 to 2 of GetIniCustomVar and SetIniCustomVar; another stored value needs
  // this count raised as well.
  IniCustomVarCount = 3;
  OkButton = BOk;
  CancelButton = BAnnuler;
  DialogMode = TMainDialogMode::dmDialog;
  // Comes last because it measures the finished pages to size the window.
  Layout();
}

TOpCalqueForm::~TOpCalqueForm() = default;

void TOpCalqueForm::UpdateLabels() {
  LblOpacite->setText(FormatBarText(kFmtOpacity, TBOpacite->value()));
  LblOpaciteShadow->setText(FormatBarText(kFmtOpacity, TBOpaciteShadow->value()));
  LblLuminosite->setText(FormatBarText(kFmtBrightness, TBLuminosite->value()));
  LblContraste->setText(FormatBarText(kFmtContrast, TBContraste->value()));
  LblSaturation->setText(FormatBarText(kFmtSaturation, TBSaturation->value()));
  LblHue->setText(FormatBarText(kFmtHue, TBHue->value()));
  LblGamma->setText(FormatBarText(kFmtGamma, TBGamma->value() / 100.0));
}

// --- Stored values.

void TOpCalqueForm::AcceptIniControl(QWidget* Control, bool& Accept) {
  // The opacity of each kind is kept in its own field.
  if (Control == TBOpacite) Accept = false;
}

// The index ties a stored value to its kind, so the order must stay the same as in
// SetIniCustomVar, or a bitmap opacity would come back as that of a colour layer.
QString TOpCalqueForm::GetIniCustomVar(int Index) {
  switch (Index) {
    case 0: return QString::number(BmpOpacity);
    case 1: return QString::number(ColorOpacity);
    case 2: return QString::number(AdjustOpacity);
    default: return QString();
  }
}

// An unreadable text falls back to the start value of its kind: 50 for colour layers, 100 for the
// two others.
void TOpCalqueForm::SetIniCustomVar(int Index, const QString& Value) {
  switch (Index) {
    case 0: BmpOpacity = OpacityFromText(Value, 100); break;
    case 1: ColorOpacity = OpacityFromText(Value, 50); break;
    case 2: AdjustOpacity = OpacityFromText(Value, 100); break;
    default: break;
  }
}

void TOpCalqueForm::LoadIniBmp(TIniBmpInfo& Infos) {
  IniOptions = TIniOption::ioValue | TIniOption::ioNoEvent;
  // With remembering switched off nothing is loaded, and the record is filled from what the
  // controls and BmpOpacity hold at that moment.
  if (RememberDialogSettings()) LoadIniValues();
  Infos.Opacity = BmpOpacity;
  ShadowFromControls(Infos.Shadow);
}

void TOpCalqueForm::LoadIniColor(TIniColorInfo& Infos) {
  IniOptions = TIniOption::ioValue | TIniOption::ioNoEvent;
  if (RememberDialogSettings()) LoadIniValues();
  Infos.Opacity = ColorOpacity;
  Infos.Color = ColorEdit->Color();
  Infos.Invert = CBInverser->isChecked();
}

void TOpCalqueForm::LoadIniAdjust(TIniAdjustInfo& Infos) {
  IniOptions = TIniOption::ioValue | TIniOption::ioNoEvent;
  if (RememberDialogSettings()) LoadIniValues();
  Infos.Opacity = AdjustOpacity;
  // The casts lose nothing: the bars reach at most 180 either way.
  Infos.Adjust.Luminosity = static_cast<int16_t>(TBLuminosite->value());
  Infos.Adjust.Contrast = static_cast<int16_t>(TBContraste->value());
  Infos.Adjust.Saturation = static_cast<int16_t>(TBSaturation->value());
  Infos.Adjust.Hue = static_cast<int16_t>(TBHue->value());
  Infos.Adjust.Gamma = TBGamma->value() / 100.0;
}

// --- The shadow record and the controls.

void TOpCalqueForm::ShadowFromControls(TLayerShadowInfos& Shadow) const {
  Shadow.DrawShadow = CBOmbre->isChecked();
  Shadow.Color = ColorEditOmbre->Color();
  Shadow.DX = EdiDX->Value();
  Shadow.DY = EdiDY->Value();
  Shadow.Opacity = TBOpaciteShadow->value();
  // Style and blur go together: flat is a blur of 0 with lstBlur, smoothed is the radius of 1 to
  // 50 with lstBlur, and diffusion is the fixed blur with lstDiffuse. ShadowToControls reads them
  // back by the same rule.
  switch (CmbStyle->currentIndex()) {
    case 0:
      Shadow.Blur = 0;
      Shadow.Style = TLayerShadowStyle::lstBlur;
      break;
    case 2:
      Shadow.Blur = kDiffuseBlur;
      Shadow.Style = TLayerShadowStyle::lstDiffuse;
      break;
    default:
      Shadow.Blur = static_cast<uint32_t>(SEShadowBlur->Value());
      Shadow.Style = TLayerShadowStyle::lstBlur;
      break;
  }
}

// Values beyond a control's range show as the nearest limit: an offset of 80 appears as 50, and
// the slider itself raises an opacity under 10 to 10. The layer keeps its own numbers until the
// next change made in the dialog, which writes the whole shadow from the controls.
void TOpCalqueForm::ShadowToControls(const TLayerShadowInfos& Shadow) {
  CBOmbre->setChecked(Shadow.DrawShadow);
  ColorEditOmbre->SetColor(Shadow.Color);
  EdiDX->SetValue2(std::clamp<int>(Shadow.DX, -50, 50));
  EdiDY->SetValue2(std::clamp<int>(Shadow.DY, -50, 50));
  TBOpaciteShadow->setValue(Shadow.Opacity);
  int Index = 1;
  // A blur of 0 is tested first and shows as flat whatever the style says. For flat and diffusion
  // the radius edit keeps the number it had.
  if (Shadow.Blur == 0) Index = 0;
  else if (Shadow.Style == TLayerShadowStyle::lstDiffuse) Index = 2;
  else SEShadowBlur->SetValue2(static_cast<int>(std::min<uint32_t>(Shadow.Blur, 50)));
  CmbStyle->setCurrentIndex(Index);
}

// --- Showing.

void TOpCalqueForm::showEvent(QShowEvent* Event) {
  // A spontaneous show, such as a restored window, belongs to the showing already under way and
  // must not open another step or replace the saved properties.
  if (!InheritedOnly && !Event->spontaneous()) {
    FOwnStep = false;
    FProperties.reset();
    TDocument* A = Doc();
    TLayerItem* L = A ? A->CurrentLayer() : nullptr;
    // If opacity went from 100 to 60 in one showing and to 40 in the next, a single undo returns
    // to 100, while cancelling the second showing returns to 60. A new layer gets no options step
    // here.
    if (L && !Nouveau) {
      // Options reopened on the layer whose options were the last change continue that
      // step; anything else opens a step of its own.
      auto* Step = dynamic_cast<TUndoLayerItem*>(A->UndoList().CurrentUndo());
      // The kind and the layer must both match, otherwise changes to one layer would be merged
      // into the step of another. With an empty undo list the cast gives nullptr and a new step is
      // opened.
      if (Step && Step->ModifKind() == static_cast<int>(TModifInfo::miLayerOptions) &&
          Step->LayerIndex() == A->Image()->LayerIndex()) {
        A->FlagUndoModified = true;
        if (Host()) Host()->MajUndoRedo();
      } else if (Host()) {
        // Prepared before the controls can change the layer, so that the step starts from the
        // untouched options. FOwnStep tells hideEvent that it may drop this step.
        TCommandRunner(Host()).PrepareStep(TModifInfo::miLayerOptions, UndoTitle);
        FOwnStep = true;
      }
    }
    if (L) {
      // Holds the layer's properties as they were at this showing, for hideEvent to put back on
      // cancel.
      FProperties = std::make_unique<TLayerItem>();
      FProperties->AssignProperties(L);
    }
    // Leaves the stored values out: the controls must show the options of this layer, which
    // LoadLayerOptions brings in.
    IniOptions = TIniOption::ioPosition;
  }
  TMainDialogForm::showEvent(Event);
}

void TOpCalqueForm::InitDialog() { LoadLayerOptions(); }

// Updating stays set during the whole load. Otherwise a handler, such as that of CmbStyle, would
// call ApplyLayerOptions and write half-loaded controls over the layer. The earlier value is put
// back at the end, so a load inside another update does not end that update.
void TOpCalqueForm::LoadLayerOptions() {
  const bool WasUpdating = Updating;
  Updating = true;
  TDocument* A = Doc();
  TLayerItem* L = A ? A->CurrentLayer() : nullptr;
  if (L) {
    TBOpacite->setValue(std::clamp<int>(L->Opacity, 1, 100));
    // Layer 0 is the background: its page is hidden and the opacity bar stays.
    const bool Background = A->Image()->LayerIndex() == 0;
    PageControl->setVisible(!Background);
    BReset->setVisible(L->LayerType == TLayerType::ltAdjust);
    switch (L->LayerType) {
      case TLayerType::ltAdjust: {
        PageControl->setCurrentWidget(TshAdjust);
        const TAdjustLayerInfos& I = L->AdjustInfos;
        TBLuminosite->setValue(I.Luminosity);
        TBContraste->setValue(I.Contrast);
        TBSaturation->setValue(I.Saturation);
        TBHue->setValue(I.Hue);
        // Rounded: a gamma of 0.29 is 28.999... hundredths and must stay at 29.
        TBGamma->setValue(Round(I.Gamma * 100));
        break;
      }
      case TLayerType::ltColor:
        PageControl->setCurrentWidget(TshColor);
        ColorEdit->SetColor(L->Color);
        CBInverser->setChecked(L->Color2 != 0);
        break;
      default:
        // Bitmap and text layers both come here; for a text layer the page is hidden again further
        // down.
        PageControl->setCurrentWidget(TshStd);
        ShadowToControls(L->ShadowInfos);
        // setChecked does not emit clicked, so the handler is called directly to set the enabled
        // states. Its calls to ApplyLayerOptions return at once while Updating is set.
        CBOmbreClick();
        break;
    }
    // The page of a text layer shows nothing of its own.
    if (L->LayerType == TLayerType::ltData) PageControl->setVisible(false);
  }
  UpdateLabels();
  // Has to follow the choice and visibility of the page, from which it works out the height.
  Layout();
  Updating = WasUpdating;
}

void TOpCalqueForm::Layout() {
  int PagesBottom = PageControl->y();
  // isHidden reports a page hidden on purpose; isVisible would also be false whenever the dialog
  // itself is not on screen.
  if (!PageControl->isHidden()) {
    const QWidget* Page = PageControl->currentWidget();
    int Height = 0;
    // For an adjustment layer the gamma bar ends at 210 + 24 = 234, so the page is 250 high.
    // Starting at 64 it ends at 314, the buttons sit at 326 and the window is 326 + 26 + 15 = 367
    // high.
    if (Page == TshAdjust) Height = Bottom(TBGamma) + 16;
    else if (Page == TshColor) Height = Bottom(CBInverser) + 28;
    else Height = Bottom(CmbStyle) + 28;
    PageControl->setFixedHeight(Height);
    PagesBottom += Height;
  } else {
    PageControl->setFixedHeight(0);
  }
  const int Top = PagesBottom + 12;
  BReset->setGeometry(kMargin, Top, 100, 26);
  BOk->setGeometry(kMargin + kPageWidth - 180, Top, 85, 26);
  BAnnuler->setGeometry(kMargin + kPageWidth - 85, Top, 85, 26);
  setFixedSize(kPageWidth + 2 * kMargin, Top + 26 + 15);
}

// --- Changes.

void TOpCalqueForm::ApplyLayerOptions() {
  // Without this test, filling the controls from the layer would write back to it.
  if (Updating) return;
  TDocument* A = Doc();
  TLayerItem* L = A ? A->CurrentLayer() : nullptr;
  if (!L) return;
  const int Opacity = std::clamp(TBOpacite->value(), 1, 100);
  L->Opacity = static_cast<uint8_t>(Opacity);
  switch (L->LayerType) {
    case TLayerType::ltBitmap: {
      // Remembered per kind, so that GetIniCustomVar stores it and LoadIniBmp hands it out again.
      // The adjustment and colour cases do the same with their own fields.
      BmpOpacity = Opacity;
      // Starting from the layer's own record keeps whatever ShadowFromControls does not set.
      TLayerShadowInfos Shadow = L->ShadowInfos;
      ShadowFromControls(Shadow);
      L->ShadowInfos = Shadow;
      break;
    }
    case TLayerType::ltAdjust: {
      AdjustOpacity = Opacity;
      TAdjustLayerInfos& I = L->AdjustInfos;
      I.Luminosity = static_cast<int16_t>(TBLuminosite->value());
      I.Contrast = static_cast<int16_t>(TBContraste->value());
      I.Saturation = static_cast<int16_t>(TBSaturation->value());
      I.Hue = static_cast<int16_t>(TBHue->value());
      I.Reserved1 = 0;
      I.Reserved2 = 0;
      I.Gamma = TBGamma->value() / 100.0;
      break;
    }
    case TLayerType::ltColor:
      ColorOpacity = Opacity;
      L->Color = ColorEdit->Color();
      // The invert choice of a colour layer is kept in Color2, where LoadLayerOptions takes a
      // value other than 0 as ticked.
      L->Color2 = CBInverser->isChecked() ? 1 : 0;
      break;
    case TLayerType::ltData:
      // A text keeps its own copy of the opacity.
      if (auto* Text = dynamic_cast<TTextData*>(L->Data())) Text->Opacity = Opacity;
      break;
  }
  // Comes after the values are written, so that the image and the refresh that follows work with
  // the new options.
  A->Image()->NotifyLayerChanged(A->Image()->LayerIndex());
  if (Host()) Host()->RefreshBitmap();
}

void TOpCalqueForm::TrackBarKeyUp(QSlider* TrackBar) {
  (void)TrackBar;
  // While a bar moves, its signal updates the captions alone; the layer is written here. Which bar
  // it was does not matter, as the options of the layer's kind are written together.
  ApplyLayerOptions();
}

void TOpCalqueForm::OptionChanged() { ApplyLayerOptions(); }

void TOpCalqueForm::CBOmbreClick() {
  const bool On = CBOmbre->isChecked();
  // The radius and its label are left out of this list because they depend on the style as well;
  // CmbStyleChange settles them.
  for (QWidget* W : std::initializer_list<QWidget*>{LblDX, EdiDX, LblDY, EdiDY, LblCouleurOmbre, ColorEditOmbre,
                                                    LblOpaciteShadow, TBOpaciteShadow, LblStyle, CmbStyle})
    W->setEnabled(On);
  CmbStyleChange();
  ApplyLayerOptions();
}

// The radius has a meaning for the smoothed style alone, index 1. On a bitmap layer, coming from
// diffusion shows the 4 stored for it, while coming from flat, stored as 0, keeps the number in
// the edit.
void TOpCalqueForm::CmbStyleChange() {
  const bool Radius = CBOmbre->isChecked() && CmbStyle->currentIndex() == 1;
  LblShadowRadius->setEnabled(Radius);
  SEShadowBlur->setEnabled(Radius);
  if (Radius) {
    TDocument* A = Doc();
    const TLayerItem* L = A ? A->CurrentLayer() : nullptr;
    // A layer without a blur keeps what the edit shows.
    if (L && L->ShadowInfos.Blur > 0) SEShadowBlur->SetValue2(static_cast<int>(std::min<uint32_t>(L->ShadowInfos.Blur, 50)));
  }
  ApplyLayerOptions();
}

void TOpCalqueForm::BResetClick() {
  {
    const bool WasUpdating = Updating;
    // Holds ApplyLayerOptions back until the six bars are at their neutral values, so that the
    // layer and the image change once. Cancelling the dialog still takes the reset back.
    Updating = true;
    TBOpacite->setValue(100);
    TBLuminosite->setValue(0);
    TBContraste->setValue(0);
    TBSaturation->setValue(0);
    TBHue->setValue(0);
    TBGamma->setValue(100);
    Updating = WasUpdating;
  }
  ApplyLayerOptions();
}

// The options are already on the layer, so confirming has nothing left to write; it keeps
// hideEvent from restoring the old ones.
void TOpCalqueForm::BOkClick() {
  CloseOk();
  emit Confirmed();
}

void TOpCalqueForm::hideEvent(QHideEvent* Event) {
  // A spontaneous hide, such as minimising, does not end the dialog, so the saved properties and
  // the undo step must survive it.
  if (InheritedOnly || Event->spontaneous()) {
    TMainDialogForm::hideEvent(Event);
    return;
  }
  // Values are stored only for a confirmed dialog (the base stores nothing otherwise).
  IniOptions = TIniOption::ioPosition | TIniOption::ioValue;
  TMainDialogForm::hideEvent(Event);
  if (!DialogOk) {
    TDocument* A = Doc();
    TLayerItem* L = A ? A->CurrentLayer() : nullptr;
    // For a new layer there are no earlier options to return to, so the cancellation is passed on
    // by signal and the layer is left as it is here.
    if (Nouveau) {
      emit NewLayerCancelled();
    } else if (L && FProperties) {
      // The copy goes to the layer that is current now, so the current layer must stay the same
      // while the dialog is open.
      L->AssignProperties(FProperties.get());
      A->Image()->NotifyLayerChanged(A->Image()->LayerIndex());
      // A step continued from the last options keeps those options; only a step of
      // this showing's own goes.
      if (Host()) {
        if (FOwnStep) Host()->AnnulerFiltre(true);
        Host()->RefreshBitmap();
      }
    }
  }
  // The copy and the flag belong to one showing and must not reach the next, which may be on
  // another layer.
  FProperties.reset();
  FOwnStep = false;
}
