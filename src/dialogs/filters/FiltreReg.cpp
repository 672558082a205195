#include "dialogs/filters/FiltreReg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>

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

TRect WorkRect() { return ActiveDoc() ? ActiveDoc()->LaSelection() : TRect(); }
TBitmap* WorkBitmap() { return ActiveDoc() ? ActiveDoc()->LeBitmap() : nullptr; }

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
}

bool TCustomRegForm::HasEffect() {
  return TBN->value() != 0 || TBCtr->value() != 0 || TBSat->value() != 0 || TBHue->value() != 0 ||
         TBGam->value() != 100;
}

void TCustomRegForm::ApplyFilter() {
  TBitmap* Bmp = WorkBitmap();
  const TRect R = WorkRect();
  const int C = CmbChannel->currentIndex();
  int Red, Green, Blue;
  SplitChannelValue(Red, Green, Blue, TBN->value(), C);
  BrightnessRGB(Bmp, Red, Green, Blue, R);
  SplitChannelValue(Red, Green, Blue, TBCtr->value(), C);
  ContrastRGB(Bmp, Red, Green, Blue, R);
  SplitChannelValue(Red, Green, Blue, TBSat->value(), C);
  SaturationRGB(Bmp, Red, Green, Blue, R);
  HueShift(Bmp, TBHue->value(), R);
  double GR, GG, GB;
  SplitChannelFactor(GR, GG, GB, TBGam->value() / 100.0, C);
  GammaRGB(Bmp, GR, GG, GB, R);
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

void TRGBForm::ApplyFilter() {
  int Low = 0, High = 255;
  if (CBShadows->isChecked()) {
    High = 84;
  } else if (CBMidtones->isChecked()) {
    Low = 85;
    High = 169;
  } else if (CBHightlights->isChecked()) {
    Low = 170;
  }
  ColorBalance(WorkBitmap(), TBN->value(), TBG->value(), TBB->value(), Low, High, WorkRect());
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
}

bool TLumForm::HasEffect() {
  return TBN->value() != 0 || TBR->value() != 0 || TBG->value() != 0 || TBB->value() != 0;
}

void TLumForm::ApplyFilter() {
  BrightnessRGB(WorkBitmap(), TBN->value() + TBR->value(), TBN->value() + TBG->value(), TBN->value() + TBB->value(),
                WorkRect());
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
}

void TCtrForm::ApplyFilter() {
  Contrast(WorkBitmap(), TBN->value(), WorkRect());
  BrightnessRGB(WorkBitmap(), TBR->value(), TBG->value(), TBB->value(), WorkRect());
}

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
}

bool THueSatForm::HasEffect() {
  return TBN->value() != 0 || TBSat->value() != 0 || TBR->value() != 0 || TBG->value() != 0 || TBB->value() != 0;
}

void THueSatForm::ApplyFilter() {
  HueShift(WorkBitmap(), TBN->value(), WorkRect());
  Saturation(WorkBitmap(), TBSat->value(), WorkRect());
  BrightnessRGB(WorkBitmap(), TBR->value(), TBG->value(), TBB->value(), WorkRect());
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
}

void TGammaForm::TBNChange() {
  LblN->setText(FormatBarText(kFmtLevel, TBN->value() / 100.0));
  LblN->adjustSize();
  Changed = true;
}

bool TGammaForm::HasEffect() {
  return TBN->value() != 100 || TBR->value() != 100 || TBG->value() != 100 || TBB->value() != 100;
}

void TGammaForm::ApplyFilter() {
  const double Main = TBN->value() / 100.0;
  GammaRGB(WorkBitmap(), Main + TBR->value() / 100.0 - 1, Main + TBG->value() / 100.0 - 1,
           Main + TBB->value() / 100.0 - 1, WorkRect());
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
void RestoreBlankColors(const ICommandHost* S, TBitmap* Bmp, const TBitmap* Mask, const TRect& Rect) {
  const TBitmap* Before = S->BmpUndo();
  if (!Before || Before->Width() != Bmp->Width() || Before->Height() != Bmp->Height()) return;
  TBmp24 Old;
  if (!Old.Assign(Before, Rect)) return;
  Old.RestoreBlankMask(Bmp, Rect, Mask);
}

}  // namespace

TBoxBlurForm::TBoxBlurForm(QWidget* Parent) : TFilterNForm(Parent) {
  setObjectName(QStringLiteral("BoxBlurForm"));
  setWindowTitle(Title("MenuFiltreFlouPlus", QStringLiteral("Plus flou")));
  LastFilterInfo = miFiltreBM;
  SetMainBar(1, 50, 2, 1, 3, kFmtRadius);
  CBAlpha = NewCheckBox(QStringLiteral("Appliquer à la couche Alpha"), false, 8);
  CBAlpha->resize(200, CBAlpha->height());
  RGInflate = NewRadioGroup(Title("MenuSelContracter", QStringLiteral("Contracter")), 8);
  RGInflate->SetItems({QStringLiteral("Aucun"), QStringLiteral("Léger"), QStringLiteral("Moyen"),
                       QStringLiteral("Elevé")});
  RGInflate->SetItemIndex(0);
  // The box's own change handler (a preview at once) comes from the builder.
  connect(CBAlpha, &QCheckBox::toggled, this, [this](bool On) { RGInflate->setEnabled(On); });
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

void TBoxBlurForm::Blur(TBitmap* Bitmap, int Radius, const TRect& Rect) { BoxBlur(Bitmap, Radius, Radius, Rect); }

void TBoxBlurForm::InitDialog() {
  IActiveDocument* S = ActiveDoc();
  CBAlpha->setVisible(S && S->HasAlpha());
  RGInflate->setVisible(!CBAlpha->isHidden() && (!S->SelVisible() || S->SelShapeIsRect()));
  RGInflate->setEnabled(!RGInflate->isHidden() && CBAlpha->isChecked());
  RGInflate->resize(RGInflate->width(), RGInflate->isHidden() ? 0 : 6 * CBRealTime->height());
  ArrangeButtons();
}

void TBoxBlurForm::ApplyFilter() {
  IActiveDocument* S = ActiveDoc();
  TBitmap* Bmp = S->LeBitmap();
  const TRect R = S->LaSelection();
  const int Radius = TBN->value();
  if (!S->HasAlpha()) {
    Blur(Bmp, Radius, R);
    return;
  }
  TBitmap* Mask = S->LeMasque();
  SpreadEdgeColors(Bmp, Mask, Radius, R);
  Blur(Bmp, Radius, R);
  if (!CBAlpha->isHidden() && CBAlpha->isChecked()) {
    if (!RGInflate->isHidden()) GrowMask(Mask, -InflateAmount(RGInflate->ItemIndex(), Radius), R, false);
    Blur(Mask, Radius, R);
  }
  RestoreBlankColors(CommandHost(), Bmp, Mask, R);
}

TGaussBlurForm::TGaussBlurForm(QWidget* Parent) : TBoxBlurForm(Parent) {
  setObjectName(QStringLiteral("GaussBlurForm"));
  setWindowTitle(Title("MenuFiltreFlouGauss", QStringLiteral("Flou gaussien")));
}

void TGaussBlurForm::Blur(TBitmap* Bitmap, int Radius, const TRect& Rect) { GaussianBlur(Bitmap, Radius, Rect); }

// ---- Radial and circular blurs

const TCommandRecord RadialBlurRecord{
    "MenuFiltreFlouRadial", QStringLiteral("Flou radial"), miFiltre, {{kFmtLevelInt, 1, 12, 3, QString()}},
    [](const TCommandPass& P) {
      // The blur and the soften pass share one progress bar.
      TProgressPasses Passes(2);
      RadialBlur(P.BmpUndo(), P.Bitmap, P.IntValue(0) * 2 + 7, P.Rect);
      ApplyMatrix3x3(P.Bitmap, MatrixSoften, 77, P.Rect);
    }};

const TCommandRecord CircularBlurRecord{
    "MenuFiltreFlouCirculaire", QStringLiteral("Flou circulaire"), miFiltre, {{kFmtLevelInt, 1, 12, 3, QString()}},
    [](const TCommandPass& P) {
      TProgressPasses Passes(2);
      CircularBlur(P.BmpUndo(), P.Bitmap, P.IntValue(0) + 3, P.Rect);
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
}

void TDirectionBlurForm::ApplyFilter() {
  IActiveDocument* Doc = ActiveDoc();
  ICommandHost* Host = CommandHost();
  const TRect R = Doc->LaSelection();
  TProgressPasses Passes(2);
  MotionBlur(Host->BmpUndo(), Doc->LeBitmap(), TBN->value() * 4 + 12, DirEdit->AngleDegree(), R);
  ApplyMatrix3x3(Doc->LeBitmap(), MatrixSoften, 33, R);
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
}

void TEstampForm::ApplyFilter() {
  IActiveDocument* Doc = ActiveDoc();
  ICommandHost* Host = CommandHost();
  const TRect R = Doc->LaSelection();
  // The snapshot, never the preview on the layer, is embossed.
  Emboss(Host->BmpUndo(), Doc->LeBitmap(), ReliefDirection(DirEdit->Direction()), EdiWidth->Value(), 0x808080, R);
  GrayScale(Doc->LeBitmap(), R);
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
}

void TReliefForm::ApplyFilter() {
  ReliefEffect(WorkBitmap(), ReliefDirection(DirEdit->Direction()), RB_Soft->isChecked(), TBN->value(), WorkRect());
}

// ---- Noise and rank filters

TNoizeForm::TNoizeForm(QWidget* Parent) : TFilterNForm(Parent) {
  setObjectName(QStringLiteral("NoizeForm"));
  setWindowTitle(Title("MenuFiltreBruit", QStringLiteral("Ajouter du bruit")));
  SetMainBar(1, 150, 5, 5, 30, QStringLiteral("Quantité : %d"));
  CBUniform = NewCheckBox(QStringLiteral("Uniforme"), false, 8);
  ArrangeButtons();
}

void TNoizeForm::ApplyFilter() {
  if (CBUniform->isChecked()) AddNoiseUniform(WorkBitmap(), TBN->value(), WorkRect());
  else AddNoise(WorkBitmap(), TBN->value(), WorkRect());
}

TMinForm::TMinForm(QWidget* Parent) : TFilterNForm(Parent) {
  setObjectName(QStringLiteral("MinForm"));
  setWindowTitle(Title("MenuFiltreMinimum", QStringLiteral("Minimum")));
  SetMainBar(1, 12, 1, 1, 1, kFmtRadius);
}

void TMinForm::ApplyFilter() { MinimumFilter(WorkBitmap(), TBN->value(), WorkRect()); }

TMaxForm::TMaxForm(QWidget* Parent) : TFilterNForm(Parent) {
  setObjectName(QStringLiteral("MaxForm"));
  setWindowTitle(Title("MenuFiltreMaximum", QStringLiteral("Maximum")));
  SetMainBar(1, 12, 1, 1, 1, kFmtRadius);
}

void TMaxForm::ApplyFilter() { MaximumFilter(WorkBitmap(), TBN->value(), WorkRect()); }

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
}

void TSharpMoreForm::ApplyFilter() { SharpenMore(WorkBitmap(), TBN->value(), TBPct->value(), WorkRect()); }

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
}

void TUnsharpMaskForm::ApplyFilter() {
  UnsharpMask(WorkBitmap(), TBRadius->value(), TBN->value(), TBSeuil->value(), CBSoft->isChecked(), WorkRect(),
              true);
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
}

void TDeNoiseForm::ApplyFilter() {
  if (RB_Lum->isChecked())
    DeNoiseLuminosity(WorkBitmap(), TBRadius->value(), TBN->value(), TBSeuil->value(), WorkRect());
  else
    DeNoiseRGB(WorkBitmap(), TBRadius->value(), TBN->value(), TBSeuil->value(), WorkRect());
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
}

void TMicroContrastForm::ApplyFilter() {
  MicroContrast(WorkBitmap(), TBRadius->value(), TBN->value(), false, WorkRect());
}

THighPassForm::THighPassForm(QWidget* Parent) : TFilterNForm(Parent) {
  setObjectName(QStringLiteral("HighPassForm"));
  setWindowTitle(Title("MenuFiltrePassHaut", QStringLiteral("Passe-haut")));
  SetMainBar(1, 20, 1, 1, 3, kFmtRadius);
}

void THighPassForm::ApplyFilter() { HighPass(WorkBitmap(), TBN->value(), WorkRect()); }
