#include "dialogs/filters/FiltreReg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <algorithm>
#include <initializer_list>

#include "controls/FoncUtils.h"
#include "controls/MyDirection.h"
#include "controls/RadioGroup.h"
#include "controls/SmpPanel.h"
#include "controls/Spin2.h"
#include "document/LayerUtils.h"
#include "pixel/Blur24.h"
#include "pixel/BmpMem24.h"
#include "pixel/Convolution.h"
#include "pixel/FilterEvent.h"
#include "pixel/Filtres24.h"
#include "pixel/FiltresComposes.h"
#include "pixel/Mask24.h"
#include "pixel/MatrixConst.h"

const QString ChannelRedWord = QStringLiteral("Rouge");
const QString ChannelGreenWord = QStringLiteral("Vert");
const QString ChannelBlueWord = QStringLiteral("Bleu");

namespace {

const QString kFmtBrightness = QStringLiteral("Luminosité : %d%%");
const QString kFmtContrast = QStringLiteral("Contraste : %d%%");
const QString kFmtSaturation = QStringLiteral("Saturation : %d%%");
const QString kFmtHue = QStringLiteral("Teinte : %d°");
const QString kFmtGamma = QStringLiteral("Correction gamma : %.2f");
const QString kFmtLevel = QStringLiteral("Niveau : %.2f");
const QString kFmtRadius = QStringLiteral("Rayon : %d pixels");
const QString kFmtLevelInt = QStringLiteral("Niveau : %d");
const QString kFmtGain = QStringLiteral("Gain : %d%%");

// Whether the channel choice takes red, green and blue.
struct TChannelMask {
  bool R, G, B;
};
constexpr TChannelMask kChannels[] = {
    {true, true, true},  {true, false, false}, {false, true, false}, {false, false, true},
    {false, true, true}, {true, false, true},  {true, true, false},
};

TChannelMask ChannelMask(int Channel) {
  if (Channel < 0 || Channel >= int(std::size(kChannels))) return {false, false, false};
  return kChannels[Channel];
}

void SetLabelLook(QLabel* Label, TColor Color, bool Bold) {
  if (!Label) return;
  QPalette P = Label->palette();
  if (Color != clNone) P.setColor(QPalette::WindowText, QColor(GetRValue(Color), GetGValue(Color), GetBValue(Color)));
  Label->setPalette(P);
  QFont F = Label->font();
  F.setBold(Bold);
  Label->setFont(F);
  Label->adjustSize();
}

// The red, green and blue labels in their channel colours.
void ChannelLabelColors(QLabel* R, QLabel* G, QLabel* B) {
  SetLabelLook(R, clMaroon, false);
  SetLabelLook(G, clGreen, false);
  SetLabelLook(B, clNavy, false);
}

// The values of Record in the order of its list.
TCommandValues RecordOf(const TCommandRecord& Record, std::initializer_list<double> List) {
  TCommandValues V(Record.Params);
  int I = 0;
  for (double X : List) V.Set(I++, X);
  return V;
}

// A value of a record: one of a bar, or of a box (0 or 1).
TCommandParam Bar(const QString& Name, double Min, double Max, double Default) {
  return {Name, Min, Max, Default, QString()};
}
TCommandParam Flag(const QString& Name, double Default) { return {Name, 0, 1, Default, QString()}; }

}  // namespace

void SplitChannelValue(int& R, int& G, int& B, int Value, int Channel) {
  const TChannelMask M = ChannelMask(Channel);
  R = M.R ? Value : 0;
  G = M.G ? Value : 0;
  B = M.B ? Value : 0;
}

void SplitChannelFactor(double& R, double& G, double& B, double Value, int Channel) {
  const TChannelMask M = ChannelMask(Channel);
  R = M.R ? Value : 1.0;
  G = M.G ? Value : 1.0;
  B = M.B ? Value : 1.0;
}

// ---- Custom adjustment

TCustomRegForm::TCustomRegForm(QWidget* Parent) : TFilterNForm(Parent) {
  setObjectName(QStringLiteral("CustomRegForm"));
  setWindowTitle(Title("MenuReglage", QStringLiteral("Réglage")));
  SetMainBar(-100, 100, 10, 5, 0, kFmtBrightness);
  const auto Adjuster = [this](QLabel*& Lbl, QSlider*& Bar, const char* Name, const QString& Format, int Min,
                               int Max, int Frequency, int PgSize, int Pos, double Divisor) {
    Lbl = NewLabel(QString(), 8);
    Lbl->setObjectName(QLatin1String(Name));
    Bar = NewBar(Min, Max, Frequency, PgSize, Pos, 2);
    BindBarLabel(Bar, Lbl, Format, Divisor);
  };
  Adjuster(LblCtr, TBCtr, "LblCtr", kFmtContrast, -100, 100, 10, 5, 0, 1);
  Adjuster(LblSat, TBSat, "LblSat", kFmtSaturation, -100, 100, 10, 5, 0, 1);
  Adjuster(LblHue, TBHue, "LblHue", kFmtHue, -180, 180, 20, 10, 0, 1);
  Adjuster(LblGam, TBGam, "LblGam", kFmtGamma, 10, 300, 10, 10, 100, 100);
  LblChannel = NewLabel(QStringLiteral("Couche :"), 8);
  LblChannel->setObjectName(QStringLiteral("LblChannel"));
  CmbChannel = NewComboBox(false, 2);
  CmbChannel->addItems({QStringLiteral("<Toutes>"), ChannelRedWord, ChannelGreenWord, ChannelBlueWord,
                        QStringLiteral("Cyan"), QStringLiteral("Magenta"), QStringLiteral("Jaune")});
  CmbChannel->setCurrentIndex(0);
  BReset = NewResetButton();
  BReset->move(BReset->x(), ControlsBottom(BReset) + Rescale(16));
  ArrangeButtons();
  UseRecord(CustomRegRecord);
}

const TCommandRecord CustomRegRecord{
    "MenuReglage",
    QStringLiteral("Réglage"),
    TModifInfo::miFiltre,
    {Bar(kFmtBrightness, -100, 100, 0), Bar(kFmtContrast, -100, 100, 0), Bar(kFmtSaturation, -100, 100, 0),
     Bar(kFmtHue, -180, 180, 0), Bar(kFmtGamma, 10, 300, 100), Bar(QStringLiteral("Couche :"), 0, 6, 0)},
    [](const TCommandPass& P) {
      TBitmap* Bmp = P.Bitmap;
      const TRect R = P.Rect;
      const int C = P.IntValue(5);
      int Red, Green, Blue;
      SplitChannelValue(Red, Green, Blue, P.IntValue(0), C);
      BrightnessRGB(Bmp, Red, Green, Blue, R);
      SplitChannelValue(Red, Green, Blue, P.IntValue(1), C);
      ContrastRGB(Bmp, Red, Green, Blue, R);
      SplitChannelValue(Red, Green, Blue, P.IntValue(2), C);
      SaturationRGB(Bmp, Red, Green, Blue, R);
      HueShift(Bmp, P.IntValue(3), R);
      double GR, GG, GB;
      SplitChannelFactor(GR, GG, GB, P.IntValue(4) / 100.0, C);
      GammaRGB(Bmp, GR, GG, GB, R);
    }};

TCommandValues TCustomRegForm::RecordValues() const {
  return RecordOf(CustomRegRecord, {double(TBN->value()), double(TBCtr->value()), double(TBSat->value()),
                                    double(TBHue->value()), double(TBGam->value()), double(CmbChannel->currentIndex())});
}

bool TCustomRegForm::HasEffect() {
  return TBN->value() != 0 || TBCtr->value() != 0 || TBSat->value() != 0 || TBHue->value() != 0 ||
         TBGam->value() != 100;
}


void TCustomRegForm::ResetParams() {
  TBN->setValue(0);
  TBCtr->setValue(0);
  TBSat->setValue(0);
  TBHue->setValue(0);
  TBGam->setValue(100);
  CmbChannel->setCurrentIndex(0);
}

// ---- Colour balance

TRGBForm::TRGBForm(QWidget* Parent) : TFilterNForm(Parent) {
  setObjectName(QStringLiteral("RGBForm"));
  setWindowTitle(Title("MenuReglageRGB", QStringLiteral("Balance des couleurs")));
  SetMainBar(-100, 100, 10, 5, 0, ChannelRedWord + QStringLiteral(" : %d%%"));
  TBN->setGeometry(TBN->x() + 24, TBN->y(), TBN->width() - 48, TBN->height());
  LblN->move(TBN->x() + 6, LblN->y());
  AddSwatch(TBN, clAqua, false);
  AddSwatch(TBN, clRed, true);
  const auto Adjuster = [this](QLabel*& Lbl, QSlider*& Bar, const char* Name, const QString& Word, TColor Min,
                               TColor Max) {
    Lbl = NewLabel(QString(), 8);
    Lbl->setObjectName(QLatin1String(Name));
    Bar = NewBar(-100, 100, 10, 5, 0, 4);
    Lbl->move(Bar->x() + 6, Lbl->y());
    BindBarLabel(Bar, Lbl, Word + QStringLiteral(" : %d%%"));
    AddSwatch(Bar, Min, false);
    AddSwatch(Bar, Max, true);
  };
  Adjuster(LblG, TBG, "LblG", ChannelGreenWord, clFuchsia, clLime);
  Adjuster(LblB, TBB, "LblB", ChannelBlueWord, clYellow, clBlue);
  CBLum = NewRadioBtn(QStringLiteral("Luminosité"), true, 12);
  CBShadows = NewRadioBtn(QStringLiteral("Tons sombres"), false, 4);
  CBMidtones = NewRadioBtn(QStringLiteral("Tons moyens"), false, 4);
  CBHightlights = NewRadioBtn(QStringLiteral("Tons clairs"), false, 4);
  BReset = NewResetButton();
  BReset->move(BReset->x(), ControlsBottom(BReset) + Rescale(16));
  ArrangeButtons();
  UseRecord(RGBRecord);
}

void TRGBForm::AddSwatch(QSlider* Bar, TColor Color, bool MaxEnd) {
  ++CI;
  auto* P = new TSimplePanel(this);
  P->setObjectName(QStringLiteral("_%1_Cl%2").arg(Bar->objectName()).arg(CI));
  const int Left = MaxEnd ? Bar->x() + Bar->width() - Rescale(3) : Bar->x() - Rescale(18);
  P->setGeometry(Left, Bar->y() - Rescale(2), Rescale(21), Rescale(21));
  P->SetBevelColor(clBtnShadow);
  P->SetColor(Color);
  P->show();
}

bool TRGBForm::HasEffect() { return TBN->value() != 0 || TBG->value() != 0 || TBB->value() != 0; }

const TCommandRecord RGBRecord{
    "MenuReglageRGB",
    QStringLiteral("Balance des couleurs"),
    TModifInfo::miFiltre,
    {Bar(ChannelRedWord, -100, 100, 0), Bar(ChannelGreenWord, -100, 100, 0), Bar(ChannelBlueWord, -100, 100, 0),
     // 0 every tone, 1 the dark tones, 2 the middle tones, 3 the light tones.
     Bar(QStringLiteral("Tons"), 0, 3, 0)},
    [](const TCommandPass& P) {
      static constexpr int Low[4] = {0, 0, 85, 170};
      static constexpr int High[4] = {255, 84, 169, 255};
      const int T = std::clamp(P.IntValue(3), 0, 3);
      ColorBalance(P.Bitmap, P.IntValue(0), P.IntValue(1), P.IntValue(2), Low[T], High[T], P.Rect);
    }};

TCommandValues TRGBForm::RecordValues() const {
  const int Tones = CBShadows->isChecked() ? 1 : CBMidtones->isChecked() ? 2 : CBHightlights->isChecked() ? 3 : 0;
  return RecordOf(RGBRecord, {double(TBN->value()), double(TBG->value()), double(TBB->value()), double(Tones)});
}

void TRGBForm::ResetParams() {
  TBN->setValue(0);
  TBG->setValue(0);
  TBB->setValue(0);
  CBLum->setChecked(true);
}

void TRGBForm::InitDialog() {
  ChannelLabelColors(LblN, LblG, LblB);
  QFont F = CBLum->font();
  F.setBold(true);
  CBLum->setFont(F);
}

// ---- Brightness and contrast

TLumForm::TLumForm(QWidget* Parent) : TFilterNForm(Parent) {
  setObjectName(QStringLiteral("TLumForm"));
  setWindowTitle(Title("MenuReglageLum", QStringLiteral("Luminosité")));
  SetMainBar(-100, 100, 10, 5, 0, kFmtBrightness);
  NewSeparator(12);
  const auto Adjuster = [this](QLabel*& Lbl, QSlider*& Bar, const char* Name, const QString& Word, TColor Min,
                               TColor Max, int Spacing) {
    Lbl = NewLabel(QString(), Spacing);
    Lbl->setObjectName(QLatin1String(Name));
    Bar = NewBarCl(-100, 100, 10, 5, 0, Min, Max, 4);
    Lbl->move(Bar->x() + 6, Lbl->y());
    BindBarLabel(Bar, Lbl, Word + QStringLiteral(" : %d%%"));
  };
  Adjuster(LblR, TBR, "LblR", ChannelRedWord, clAqua, clRed, 12);
  Adjuster(LblG, TBG, "LblG", ChannelGreenWord, clFuchsia, clLime, 8);
  Adjuster(LblB, TBB, "LblB", ChannelBlueWord, clYellow, clBlue, 8);
  BReset = NewResetButton();
  BReset->move(BReset->x(), ControlsBottom(BReset) + Rescale(16));
  ArrangeButtons();
  UseRecord(LumRecord);
}

bool TLumForm::HasEffect() {
  return TBN->value() != 0 || TBR->value() != 0 || TBG->value() != 0 || TBB->value() != 0;
}

const TCommandRecord LumRecord{
    "MenuReglageLum",
    QStringLiteral("Luminosité"),
    TModifInfo::miFiltre,
    {Bar(kFmtBrightness, -100, 100, 0), Bar(ChannelRedWord, -100, 100, 0), Bar(ChannelGreenWord, -100, 100, 0),
     Bar(ChannelBlueWord, -100, 100, 0)},
    [](const TCommandPass& P) {
      const int L = P.IntValue(0);
      BrightnessRGB(P.Bitmap, L + P.IntValue(1), L + P.IntValue(2), L + P.IntValue(3), P.Rect);
    }};

TCommandValues TLumForm::RecordValues() const {
  return RecordOf(*CommandRecord(), {double(TBN->value()), double(TBR->value()), double(TBG->value()), double(TBB->value())});
}

void TLumForm::ResetParams() {
  TBN->setValue(0);
  TBR->setValue(0);
  TBG->setValue(0);
  TBB->setValue(0);
}

void TLumForm::InitDialog() {
  SetLabelLook(LblN, clNone, true);
  ChannelLabelColors(LblR, LblG, LblB);
}

TCtrForm::TCtrForm(QWidget* Parent) : TLumForm(Parent) {
  setObjectName(QStringLiteral("TCtrForm"));
  setWindowTitle(Title("MenuReglageCtr", QStringLiteral("Contraste")));
  SetMainBar(-100, 100, 5, 10, 0, kFmtContrast);
  UseRecord(CtrRecord);
}

const TCommandRecord CtrRecord{
    "MenuReglageCtr",
    QStringLiteral("Contraste"),
    TModifInfo::miFiltre,
    {Bar(kFmtContrast, -100, 100, 0), Bar(ChannelRedWord, -100, 100, 0), Bar(ChannelGreenWord, -100, 100, 0),
     Bar(ChannelBlueWord, -100, 100, 0)},
    [](const TCommandPass& P) {
      Contrast(P.Bitmap, P.IntValue(0), P.Rect);
      BrightnessRGB(P.Bitmap, P.IntValue(1), P.IntValue(2), P.IntValue(3), P.Rect);
    }};

// ---- Hue and saturation

THueSatForm::THueSatForm(QWidget* Parent) : TFilterNForm(Parent) {
  setObjectName(QStringLiteral("HueSatForm"));
  setWindowTitle(Title("MenuReglageTS", QStringLiteral("Teinte / Saturation")));
  SetMainBar(-180, 180, 20, 20, 0, kFmtHue);
  LblSat = NewLabel(QString(), 4);
  LblSat->setObjectName(QStringLiteral("LblSat"));
  TBSat = NewBar(-100, 100, 10, 5, 0, 4);
  BindBarLabel(TBSat, LblSat, kFmtSaturation);
  NewSeparator(12);
  const auto Adjuster = [this](QLabel*& Lbl, QSlider*& Bar, const char* Name, const QString& Word, TColor Min,
                               TColor Max) {
    Lbl = NewLabel(QString(), 8);
    Lbl->setObjectName(QLatin1String(Name));
    Bar = NewBarCl(-100, 100, 10, 5, 0, Min, Max, 4);
    Lbl->move(Bar->x() + 6, Lbl->y());
    BindBarLabel(Bar, Lbl, Word + QStringLiteral(" : %.d%%"));
  };
  Adjuster(LblR, TBR, "LblR", ChannelRedWord, clAqua, clRed);
  Adjuster(LblG, TBG, "LblG", ChannelGreenWord, clFuchsia, clLime);
  Adjuster(LblB, TBB, "LblB", ChannelBlueWord, clYellow, clBlue);
  BReset = NewResetButton();
  BReset->move(BReset->x(), ControlsBottom(BReset) + Rescale(16));
  ArrangeButtons();
  UseRecord(HueSatRecord);
}

bool THueSatForm::HasEffect() {
  return TBN->value() != 0 || TBSat->value() != 0 || TBR->value() != 0 || TBG->value() != 0 || TBB->value() != 0;
}

const TCommandRecord HueSatRecord{
    "MenuReglageTS",
    QStringLiteral("Teinte / Saturation"),
    TModifInfo::miFiltre,
    {Bar(kFmtHue, -180, 180, 0), Bar(kFmtSaturation, -100, 100, 0), Bar(ChannelRedWord, -100, 100, 0),
     Bar(ChannelGreenWord, -100, 100, 0), Bar(ChannelBlueWord, -100, 100, 0)},
    [](const TCommandPass& P) {
      HueShift(P.Bitmap, P.IntValue(0), P.Rect);
      Saturation(P.Bitmap, P.IntValue(1), P.Rect);
      BrightnessRGB(P.Bitmap, P.IntValue(2), P.IntValue(3), P.IntValue(4), P.Rect);
    }};

TCommandValues THueSatForm::RecordValues() const {
  return RecordOf(HueSatRecord, {double(TBN->value()), double(TBSat->value()), double(TBR->value()),
                                 double(TBG->value()), double(TBB->value())});
}

void THueSatForm::ResetParams() {
  TBN->setValue(0);
  TBSat->setValue(0);
  TBR->setValue(0);
  TBG->setValue(0);
  TBB->setValue(0);
}

void THueSatForm::InitDialog() {
  SetLabelLook(LblN, clNone, true);
  SetLabelLook(LblSat, clNone, true);
  ChannelLabelColors(LblR, LblG, LblB);
}

// ---- Gamma

TGammaForm::TGammaForm(QWidget* Parent) : TFilterNForm(Parent) {
  setObjectName(QStringLiteral("GammaForm"));
  setWindowTitle(Title("MenuReglageGamma", QStringLiteral("Correction gamma")));
  SetMainBar(10, 300, 10, 10, 100, QString());
  TGammaForm::TBNChange();
  NewSeparator(12);
  const auto Adjuster = [this](QLabel*& Lbl, QSlider*& Bar, const char* Name, const QString& Word, TColor Min,
                               TColor Max, int Spacing) {
    Lbl = NewLabel(QString(), Spacing);
    Lbl->setObjectName(QLatin1String(Name));
    Bar = NewBarCl(10, 300, 10, 10, 100, Min, Max, 4);
    Lbl->move(Bar->x() + 6, Lbl->y());
    BindBarLabel(Bar, Lbl, Word + QStringLiteral(" : %.2f"), 100);
  };
  Adjuster(LblR, TBR, "LblR", ChannelRedWord, clAqua, clRed, 12);
  Adjuster(LblG, TBG, "LblG", ChannelGreenWord, clFuchsia, clLime, 8);
  Adjuster(LblB, TBB, "LblB", ChannelBlueWord, clYellow, clBlue, 8);
  BReset = NewResetButton();
  BReset->move(BReset->x(), ControlsBottom(BReset) + Rescale(16));
  ArrangeButtons();
  UseRecord(GammaRecord);
}

void TGammaForm::TBNChange() {
  LblN->setText(FormatBarText(kFmtLevel, TBN->value() / 100.0));
  LblN->adjustSize();
  Changed = true;
}

bool TGammaForm::HasEffect() {
  return TBN->value() != 100 || TBR->value() != 100 || TBG->value() != 100 || TBB->value() != 100;
}

const TCommandRecord GammaRecord{
    "MenuReglageGamma",
    QStringLiteral("Correction gamma"),
    TModifInfo::miFiltre,
    {Bar(kFmtLevel, 10, 300, 100), Bar(ChannelRedWord, 10, 300, 100), Bar(ChannelGreenWord, 10, 300, 100),
     Bar(ChannelBlueWord, 10, 300, 100)},
    [](const TCommandPass& P) {
      const double Main = P.IntValue(0) / 100.0;
      GammaRGB(P.Bitmap, Main + P.IntValue(1) / 100.0 - 1, Main + P.IntValue(2) / 100.0 - 1,
               Main + P.IntValue(3) / 100.0 - 1, P.Rect);
    }};

TCommandValues TGammaForm::RecordValues() const {
  return RecordOf(*CommandRecord(), {double(TBN->value()), double(TBR->value()), double(TBG->value()), double(TBB->value())});
}

void TGammaForm::ResetParams() {
  TBN->setValue(100);
  TBR->setValue(100);
  TBG->setValue(100);
  TBB->setValue(100);
}

void TGammaForm::InitDialog() {
  SetLabelLook(LblN, clNone, true);
  ChannelLabelColors(LblR, LblG, LblB);
}

// ---- Box and Gaussian blurs

namespace {

// Pixels of Rect that the mask leaves fully transparent get back the colours of the
// command's snapshot, which the passes never touch.
void RestoreBlankColors(const TBitmap* Before, TBitmap* Bmp, const TBitmap* Mask, const TRect& Rect) {
  if (!Before || Before->Width() != Bmp->Width() || Before->Height() != Bmp->Height()) return;
  TBmp24 Old;
  if (!Old.Assign(Before, Rect)) return;
  Old.RestoreBlankMask(Bmp, Rect, Mask);
}

// The box and Gaussian blurs share their road: on a layer with alpha, hidden pixels first
// take the colours of their visible neighbours, the mask is blurred too when asked (after
// its contraction), and fully transparent pixels get their colours back.
void AlphaAwareBlur(const TCommandPass& P, void (*Blur)(TBitmap*, int, const TRect&)) {
  const int Radius = P.IntValue(0);
  TBitmap* Bmp = P.Bitmap;
  TBitmap* Mask = P.Mask;
  if (!Mask || Mask->Empty()) {
    Blur(Bmp, Radius, P.Rect);
    return;
  }
  SpreadEdgeColors(Bmp, Mask, Radius, P.Rect);
  Blur(Bmp, Radius, P.Rect);
  if (P.IntValue(1) != 0) {
    if (const int Inflate = TBoxBlurForm::InflateAmount(P.IntValue(2), Radius)) GrowMask(Mask, -Inflate, P.Rect, false);
    Blur(Mask, Radius, P.Rect);
  }
  RestoreBlankColors(P.Source(), Bmp, Mask, P.Rect);
}

void BoxBlurRoutine(TBitmap* Bitmap, int Radius, const TRect& Rect) { BoxBlur(Bitmap, Radius, Radius, Rect); }
void GaussBlurRoutine(TBitmap* Bitmap, int Radius, const TRect& Rect) { GaussianBlur(Bitmap, Radius, Rect); }

}  // namespace

const TCommandRecord BoxBlurRecord{
    "MenuFiltreFlouPlus",
    QStringLiteral("Plus flou"),
    TModifInfo::miFiltreBM,
    {Bar(kFmtRadius, 1, 50, 3), Flag(QStringLiteral("Appliquer à la couche Alpha"), 0),
     Bar(QStringLiteral("Contracter"), 0, 3, 0)},
    [](const TCommandPass& P) { AlphaAwareBlur(P, BoxBlurRoutine); }};

const TCommandRecord GaussBlurRecord{
    "MenuFiltreFlouGauss",
    QStringLiteral("Flou gaussien"),
    TModifInfo::miFiltreBM,
    {Bar(kFmtRadius, 1, 50, 3), Flag(QStringLiteral("Appliquer à la couche Alpha"), 0),
     Bar(QStringLiteral("Contracter"), 0, 3, 0)},
    [](const TCommandPass& P) { AlphaAwareBlur(P, GaussBlurRoutine); }};

TCommandValues TBoxBlurForm::RecordValues() const {
  // The mask is blurred only when the box is offered and checked; the contraction only
  // when its choice is offered.
  const bool Alpha = !CBAlpha->isHidden() && CBAlpha->isChecked();
  const int Inflate = Alpha && !RGInflate->isHidden() ? RGInflate->ItemIndex() : 0;
  return RecordOf(*CommandRecord(), {double(TBN->value()), Alpha ? 1.0 : 0.0, double(Inflate)});
}

TBoxBlurForm::TBoxBlurForm(QWidget* Parent) : TFilterNForm(Parent) {
  setObjectName(QStringLiteral("BoxBlurForm"));
  setWindowTitle(Title("MenuFiltreFlouPlus", QStringLiteral("Plus flou")));
  LastFilterInfo = TModifInfo::miFiltreBM;
  SetMainBar(1, 50, 2, 1, 3, kFmtRadius);
  CBAlpha = NewCheckBox(QStringLiteral("Appliquer à la couche Alpha"), false, 8);
  CBAlpha->resize(200, CBAlpha->height());
  RGInflate = NewRadioGroup(Title("MenuSelContracter", QStringLiteral("Contracter")), 8);
  RGInflate->SetItems({QStringLiteral("Aucun"), QStringLiteral("Léger"), QStringLiteral("Moyen"),
                       QStringLiteral("Elevé")});
  RGInflate->SetItemIndex(0);
  // The box's own change handler (a preview at once) comes from the builder.
  connect(CBAlpha, &QCheckBox::toggled, this, [this](bool On) { RGInflate->setEnabled(On); });
  UseRecord(BoxBlurRecord);
}

int TBoxBlurForm::InflateAmount(int Item, int Radius) {
  switch (Item) {
    case 1:
      return std::max(Radius / 4, 1);
    case 2:
      return std::max(Radius / 2, 1);
    case 3:
      return Radius;
    default:
      return 0;
  }
}

void TBoxBlurForm::InitDialog() {
  IActiveDocument* S = ActiveDoc();
  CBAlpha->setVisible(S && S->HasAlpha());
  RGInflate->setVisible(!CBAlpha->isHidden() && (!S->SelVisible() || S->SelShapeIsRect()));
  RGInflate->setEnabled(!RGInflate->isHidden() && CBAlpha->isChecked());
  RGInflate->resize(RGInflate->width(), RGInflate->isHidden() ? 0 : 6 * CBRealTime->height());
  ArrangeButtons();
}


TGaussBlurForm::TGaussBlurForm(QWidget* Parent) : TBoxBlurForm(Parent) {
  setObjectName(QStringLiteral("GaussBlurForm"));
  setWindowTitle(Title("MenuFiltreFlouGauss", QStringLiteral("Flou gaussien")));
  UseRecord(GaussBlurRecord);
}

// ---- Radial and circular blurs

const TCommandRecord RadialBlurRecord{
    "MenuFiltreFlouRadial", QStringLiteral("Flou radial"), TModifInfo::miFiltre, {{kFmtLevelInt, 1, 12, 3, QString()}},
    [](const TCommandPass& P) {
      // The blur and the soften pass share one progress bar.
      TProgressPasses Passes(2);
      RadialBlur(P.Source(), P.Bitmap, P.IntValue(0) * 2 + 7, P.Rect);
      ApplyMatrix3x3(P.Bitmap, MatrixSoften, 77, P.Rect);
    }};

const TCommandRecord CircularBlurRecord{
    "MenuFiltreFlouCirculaire", QStringLiteral("Flou circulaire"), TModifInfo::miFiltre, {{kFmtLevelInt, 1, 12, 3, QString()}},
    [](const TCommandPass& P) {
      TProgressPasses Passes(2);
      CircularBlur(P.Source(), P.Bitmap, P.IntValue(0) + 3, P.Rect);
      BoxBlur3x3(P.Bitmap, P.Rect);
    }};

TRadialBlurForm::TRadialBlurForm(QWidget* Parent) : TRecordFilterForm(RadialBlurRecord, "RadialBlurForm", Parent) {}

TCircularBlurForm::TCircularBlurForm(QWidget* Parent)
    : TRecordFilterForm(CircularBlurRecord, "CircularBlurForm", Parent) {}

namespace {

// The main bar and its label move to the right of a direction picker at the top.
void MainBarBesidePicker(TFilterNForm* F, TDirectionEdit* DirEdit) {
  DirEdit->move(DirEdit->x(), F->Rescale(16));
  F->LblN->move(F->Rescale(77), F->Rescale(17));
  const int Left = F->LblN->x() - 6;
  F->TBN->setGeometry(Left, F->Rescale(33), F->width() - Left - F->BApercu->x() + 6, F->TBN->height());
}

}  // namespace

TDirectionBlurForm::TDirectionBlurForm(QWidget* Parent) : TFilterNForm(Parent) {
  setObjectName(QStringLiteral("DirectionBlurForm"));
  setWindowTitle(Title("MenuFiltreMouvement", QStringLiteral("Flou de mouvement")));
  SetMainBar(1, 12, 1, 1, 3, kFmtLevelInt);
  DirEdit = NewDirectionEdit(3, 0);
  DirEdit->SetSymmetry(true);
  MainBarBesidePicker(this, DirEdit);
  ArrangeButtons();
  UseRecord(DirectionBlurRecord);
}

const TCommandRecord DirectionBlurRecord{
    "MenuFiltreMouvement",
    QStringLiteral("Flou de mouvement"),
    TModifInfo::miFiltre,
    {Bar(kFmtLevelInt, 1, 12, 3), Bar(QStringLiteral("Direction"), 0, 360, 135)},
    [](const TCommandPass& P) {
      TProgressPasses Passes(2);
      MotionBlur(P.Source(), P.Bitmap, P.IntValue(0) * 4 + 12, P.Value(1), P.Rect);
      ApplyMatrix3x3(P.Bitmap, MatrixSoften, 33, P.Rect);
    }};

TCommandValues TDirectionBlurForm::RecordValues() const {
  return RecordOf(DirectionBlurRecord, {double(TBN->value()), DirEdit->AngleDegree()});
}

// ---- Emboss and relief

int ReliefDirection(int Direction) {
  static constexpr int Routine[8] = {6, 3, 4, 7, 2, 1, 0, 5};
  return Direction >= 0 && Direction < 8 ? Routine[Direction] : -1;
}

TEstampForm::TEstampForm(QWidget* Parent) : TFilterNForm(Parent) {
  setObjectName(QStringLiteral("EstampForm"));
  setWindowTitle(Title("MenuFiltreEstampage", QStringLiteral("Estampage")));
  DeleteMainBar();
  DirEdit = NewDirectionEdit(7, 16);
  LblWidth = NewLabel(QStringLiteral("Epaisseur :"), 0);
  LblWidth->setObjectName(QStringLiteral("LblWidth"));
  LblWidth->move(DirEdit->x() + DirEdit->width() + 16, Rescale(21));
  EdiWidth = NewSpinEdit(1, 20, 3, 0);
  EdiWidth->move(LblWidth->x(), LblWidth->y() + LblWidth->height() + 4);
  ArrangeButtons();
  UseRecord(EstampRecord);
}

const TCommandRecord EstampRecord{
    "MenuFiltreEstampage",
    QStringLiteral("Estampage"),
    TModifInfo::miFiltre,
    {Bar(QStringLiteral("Direction"), 0, 7, 7), Bar(QStringLiteral("Epaisseur :"), 1, 20, 3)},
    [](const TCommandPass& P) {
      // The snapshot, never the preview on the layer, is embossed.
      Emboss(P.Source(), P.Bitmap, ReliefDirection(P.IntValue(0)), P.IntValue(1), 0x808080, P.Rect);
      GrayScale(P.Bitmap, P.Rect);
    }};

TCommandValues TEstampForm::RecordValues() const {
  return RecordOf(EstampRecord, {double(DirEdit->Direction()), double(EdiWidth->Value())});
}

TReliefForm::TReliefForm(QWidget* Parent) : TFilterNForm(Parent) {
  setObjectName(QStringLiteral("ReliefForm"));
  setWindowTitle(Title("MenuFiltreRelief3", QStringLiteral("Plus de relief")));
  SetMainBar(10, 100, 5, 5, 100, QStringLiteral("Opacité : %d%%"));
  DirEdit = NewDirectionEdit(7, 0);
  MainBarBesidePicker(this, DirEdit);
  RB_Soft = NewRadioBtn(QStringLiteral("Léger"), true, 12);
  RB_Hard = NewRadioBtn(QStringLiteral("Elevé"), false, 2);
  ArrangeButtons();
  UseRecord(ReliefRecord);
}

const TCommandRecord ReliefRecord{
    "MenuFiltreRelief3",
    QStringLiteral("Plus de relief"),
    TModifInfo::miFiltre,
    {Bar(QStringLiteral("Opacité : %d%%"), 10, 100, 100), Bar(QStringLiteral("Direction"), 0, 7, 7),
     Flag(QStringLiteral("Léger"), 1)},
    [](const TCommandPass& P) {
      ReliefEffect(P.Bitmap, ReliefDirection(P.IntValue(1)), P.IntValue(2) != 0, P.IntValue(0), P.Rect);
    }};

TCommandValues TReliefForm::RecordValues() const {
  return RecordOf(ReliefRecord, {double(TBN->value()), double(DirEdit->Direction()), RB_Soft->isChecked() ? 1.0 : 0.0});
}

// ---- Noise and rank filters

TNoizeForm::TNoizeForm(QWidget* Parent) : TFilterNForm(Parent) {
  setObjectName(QStringLiteral("NoizeForm"));
  setWindowTitle(Title("MenuFiltreBruit", QStringLiteral("Ajouter du bruit")));
  SetMainBar(1, 150, 5, 5, 30, QStringLiteral("Quantité : %d"));
  CBUniform = NewCheckBox(QStringLiteral("Uniforme"), false, 8);
  ArrangeButtons();
  UseRecord(NoizeRecord);
}

const TCommandRecord NoizeRecord{
    "MenuFiltreBruit",
    QStringLiteral("Ajouter du bruit"),
    TModifInfo::miFiltre,
    {Bar(QStringLiteral("Quantité : %d"), 1, 150, 30), Flag(QStringLiteral("Uniforme"), 0)},
    [](const TCommandPass& P) {
      if (P.IntValue(1) != 0) AddNoiseUniform(P.Bitmap, P.IntValue(0), P.Rect);
      else AddNoise(P.Bitmap, P.IntValue(0), P.Rect);
    }};

TCommandValues TNoizeForm::RecordValues() const {
  return RecordOf(NoizeRecord, {double(TBN->value()), CBUniform->isChecked() ? 1.0 : 0.0});
}

TMinForm::TMinForm(QWidget* Parent) : TFilterNForm(Parent) {
  setObjectName(QStringLiteral("MinForm"));
  setWindowTitle(Title("MenuFiltreMinimum", QStringLiteral("Minimum")));
  SetMainBar(1, 12, 1, 1, 1, kFmtRadius);
  UseRecord(MinRecord);
}

const TCommandRecord MinRecord{"MenuFiltreMinimum", QStringLiteral("Minimum"), TModifInfo::miFiltre, {Bar(kFmtRadius, 1, 12, 1)},
                               [](const TCommandPass& P) { MinimumFilter(P.Bitmap, P.IntValue(0), P.Rect); }};

TMaxForm::TMaxForm(QWidget* Parent) : TFilterNForm(Parent) {
  setObjectName(QStringLiteral("MaxForm"));
  setWindowTitle(Title("MenuFiltreMaximum", QStringLiteral("Maximum")));
  SetMainBar(1, 12, 1, 1, 1, kFmtRadius);
  UseRecord(MaxRecord);
}

const TCommandRecord MaxRecord{"MenuFiltreMaximum", QStringLiteral("Maximum"), TModifInfo::miFiltre, {Bar(kFmtRadius, 1, 12, 1)},
                               [](const TCommandPass& P) { MaximumFilter(P.Bitmap, P.IntValue(0), P.Rect); }};

// ---- Sharpening

TSharpMoreForm::TSharpMoreForm(QWidget* Parent) : TFilterNForm(Parent) {
  setObjectName(QStringLiteral("SharpMoreForm"));
  setWindowTitle(Title("MenuFiltreDurcirPlus", QStringLiteral("Encore plus net")));
  SetMainBar(1, 50, 2, 2, 20, kFmtLevelInt);
  LblPct = NewLabel(QString(), 8);
  LblPct->setObjectName(QStringLiteral("LblPct"));
  TBPct = NewBar(0, 300, 10, 10, 100, 4);
  BindBarLabel(TBPct, LblPct, kFmtGain);
  ArrangeButtons();
  UseRecord(SharpMoreRecord);
}

const TCommandRecord SharpMoreRecord{
    "MenuFiltreDurcirPlus",
    QStringLiteral("Encore plus net"),
    TModifInfo::miFiltre,
    {Bar(kFmtLevelInt, 1, 50, 20), Bar(kFmtGain, 0, 300, 100)},
    [](const TCommandPass& P) { SharpenMore(P.Bitmap, P.IntValue(0), P.IntValue(1), P.Rect); }};

TCommandValues TSharpMoreForm::RecordValues() const {
  return RecordOf(SharpMoreRecord, {double(TBN->value()), double(TBPct->value())});
}

TUnsharpMaskForm::TUnsharpMaskForm(QWidget* Parent) : TFilterNForm(Parent) {
  setObjectName(QStringLiteral("TUnsharpMaskForm"));
  setWindowTitle(Title("MenuFiltreRenforcement", QStringLiteral("Renforcement")));
  SetMainBar(0, 300, 10, 10, 70, kFmtGain);
  LblRadius = NewLabel(QString(), 8);
  LblRadius->setObjectName(QStringLiteral("LblRadius"));
  TBRadius = NewBar(1, 12, 1, 1, 3, 4);
  BindBarLabel(TBRadius, LblRadius, kFmtRadius);
  LblSeuil = NewLabel(QString(), 8);
  LblSeuil->setObjectName(QStringLiteral("LblSeuil"));
  TBSeuil = NewBar(0, 255, 8, 8, 0, 4);
  BindBarLabel(TBSeuil, LblSeuil, QStringLiteral("Seuil : %d"));
  CBSoft = NewCheckBox(Title("MenuFiltreAdoucir", QStringLiteral("Adoucir")), true, 8);
  ArrangeButtons();
  UseRecord(UnsharpMaskRecord);
}

const TCommandRecord UnsharpMaskRecord{
    "MenuFiltreRenforcement",
    QStringLiteral("Renforcement"),
    TModifInfo::miFiltre,
    {Bar(kFmtGain, 0, 300, 70), Bar(kFmtRadius, 1, 12, 3), Bar(QStringLiteral("Seuil : %d"), 0, 255, 0),
     Flag(QStringLiteral("Adoucir"), 1)},
    [](const TCommandPass& P) {
      UnsharpMask(P.Bitmap, P.IntValue(1), P.IntValue(0), P.IntValue(2), P.IntValue(3) != 0, P.Rect, true);
    }};

TCommandValues TUnsharpMaskForm::RecordValues() const {
  return RecordOf(UnsharpMaskRecord, {double(TBN->value()), double(TBRadius->value()), double(TBSeuil->value()),
                                      CBSoft && CBSoft->isChecked() ? 1.0 : 0.0});
}

TDeNoiseForm::TDeNoiseForm(QWidget* Parent) : TUnsharpMaskForm(Parent) {
  setObjectName(QStringLiteral("TDeNoiseForm"));
  setWindowTitle(Title("MenuFiltreAntipoussiere", QStringLiteral("Antipoussière")));
  SetMainBar(0, 100, 5, 5, 50, QString());
  delete CBSoft;
  CBSoft = nullptr;
  RB_Lum = NewRadioBtn(QStringLiteral("Luminosité"), true, 8);
  RB_RGB = NewRadioBtn(CleanMenuCaption(QStringLiteral("Couleur :")), false, 2);
  ArrangeButtons();
  UseRecord(DeNoiseRecord);
}

const TCommandRecord DeNoiseRecord{
    "MenuFiltreAntipoussiere",
    QStringLiteral("Antipoussière"),
    TModifInfo::miFiltre,
    {Bar(kFmtGain, 0, 100, 50), Bar(kFmtRadius, 1, 12, 3), Bar(QStringLiteral("Seuil : %d"), 0, 255, 0),
     // 0 on the brightness, 1 on each channel.
     Flag(QStringLiteral("Couleur"), 0)},
    [](const TCommandPass& P) {
      if (P.IntValue(3) == 0) DeNoiseLuminosity(P.Bitmap, P.IntValue(1), P.IntValue(0), P.IntValue(2), P.Rect);
      else DeNoiseRGB(P.Bitmap, P.IntValue(1), P.IntValue(0), P.IntValue(2), P.Rect);
    }};

TCommandValues TDeNoiseForm::RecordValues() const {
  return RecordOf(DeNoiseRecord, {double(TBN->value()), double(TBRadius->value()), double(TBSeuil->value()),
                                  RB_Lum->isChecked() ? 0.0 : 1.0});
}

TMicroContrastForm::TMicroContrastForm(QWidget* Parent) : TFilterNForm(Parent) {
  setObjectName(QStringLiteral("MicroContrastForm"));
  setWindowTitle(Title("MenuFiltreMicroCtr", QStringLiteral("Micro contraste")));
  SetMainBar(0, 100, 5, 5, 100, kFmtGain);
  LblRadius = NewLabel(QString(), 8);
  LblRadius->setObjectName(QStringLiteral("LblRadius"));
  TBRadius = NewBar(1, 12, 1, 1, 3, 4);
  BindBarLabel(TBRadius, LblRadius, kFmtRadius);
  ArrangeButtons();
  UseRecord(MicroContrastRecord);
}

const TCommandRecord MicroContrastRecord{
    "MenuFiltreMicroCtr",
    QStringLiteral("Micro contraste"),
    TModifInfo::miFiltre,
    {Bar(kFmtGain, 0, 100, 100), Bar(kFmtRadius, 1, 12, 3)},
    [](const TCommandPass& P) { MicroContrast(P.Bitmap, P.IntValue(1), P.IntValue(0), false, P.Rect); }};

TCommandValues TMicroContrastForm::RecordValues() const {
  return RecordOf(MicroContrastRecord, {double(TBN->value()), double(TBRadius->value())});
}

THighPassForm::THighPassForm(QWidget* Parent) : TFilterNForm(Parent) {
  setObjectName(QStringLiteral("HighPassForm"));
  setWindowTitle(Title("MenuFiltrePassHaut", QStringLiteral("Passe-haut")));
  SetMainBar(1, 20, 1, 1, 3, kFmtRadius);
  UseRecord(HighPassRecord);
}

const TCommandRecord HighPassRecord{"MenuFiltrePassHaut", QStringLiteral("Passe-haut"), TModifInfo::miFiltre,
                                    {Bar(kFmtRadius, 1, 20, 3)},
                                    [](const TCommandPass& P) { HighPass(P.Bitmap, P.IntValue(0), P.Rect); }};
