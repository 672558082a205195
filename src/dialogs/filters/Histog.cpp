/*
 * Runs a levels dialog: it draws a channel's histogram and turns the cursors of two sliders into
 * black, white, gamma and output levels. The widgets hold the values of the channel on show, while
 * FSets keeps a set per channel, which RecordValues hands to the preview pass. User moves go
 * through SliderInChange or SliderOutChange, which mark FLive.State as changed and store the set;
 * the live pass waits for the release of the mouse or key. Values loaded by code arrive as
 * cmProperty changes, which both handlers ignore. InitImage must succeed before the dialog is
 * shown.
 */
#include "dialogs/filters/Histog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QToolButton>
#include <algorithm>
#include <cmath>

#include "commands/CommandRunner.h"
#include "commands/ParamBinder.h"
#include "controls/DesignedText.h"
#include "controls/DrawnGlyphs.h"
#include "controls/LastFilter.h"
#include "controls/SmpPanel.h"
#include "dialogs/filters/FinalPassCheck.h"
#include "platform/Graphics.h"
#include "texts/CommonTexts.h"
#include "texts/FilterTexts.h"

namespace {

// Rounding to the nearest integer, halves to the even neighbour.
int RoundEven(double V) { return int(std::nearbyint(V)); }

// Red is the low byte of a TColor, but the 24-bit row stores blue first, so the bytes are written
// in reverse. Points outside the bitmap are dropped.
void PutPixel(TBitmap* B, int X, int Y, TColor C) {
  if (X < 0 || Y < 0 || X >= B->Width() || Y >= B->Height()) return;
  uint8_t* P = B->ScanLine(Y) + X * 3;
  P[0] = uint8_t((C >> 16) & 0xFF);
  P[1] = uint8_t((C >> 8) & 0xFF);
  P[2] = uint8_t(C & 0xFF);
}

// The picture at the control's size, white inside a 1-pixel 3D frame.
TBitmap* FramedPicture(TFilterImage* Image) {
  TBitmap* B = Image->Picture();
  B->SetPixelFormat(TPixelFormat::pf24bit);
  // At least 3 x 3 leaves one pixel inside the frame, so the W - 2 that callers divide by 256 for
  // their scale stays above zero.
  B->SetSize(std::max(Image->width(), 3), std::max(Image->height(), 3));
  const int W = B->Width(), H = B->Height();
  const TColor Shadow = ColorToRGB(clBtnShadow), Light = ColorToRGB(clBtnHighlight);
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x)
      PutPixel(B, x, y, (x == 0 || y == 0) ? Shadow : (x == W - 1 || y == H - 1) ? Light : TColor(0xFFFFFF));
  return B;
}

// The pen of a channel's bars: black, maroon, dark green, navy.
TColor ChannelPen(int Channel) {
  switch (Channel) {
    // Red sits in the low byte, so 0x000080 is a dark red and 0x800000 a dark blue.
    case hcRed: return TColor(0x000080);
    case hcGreen: return TColor(0x008000);
    case hcBlue: return TColor(0x800000);
    default: return TColor(0);
  }
}

}  // namespace

THistogForm::THistogForm(QWidget* Parent) : TPipetteForm(Parent) {
  setObjectName(QStringLiteral("HistogForm"));
  setWindowTitle(MenuTitleText());
  setFixedSize(Rescale(290), Rescale(448));
  const auto Label = [this](const char* Name, int X, int Y, int W = 120) {
    auto* L = new QLabel(this);
    L->setObjectName(QLatin1String(Name));
    L->setGeometry(Rescale(X), Rescale(Y), Rescale(W), Rescale(17));
    return L;
  };
  CmbCouche = new QComboBox(this);
  CmbCouche->setObjectName(QStringLiteral("CmbCouche"));
  CmbCouche->setGeometry(Rescale(16), Rescale(12), Rescale(130), Rescale(22));
  SetItemTexts(CmbCouche, {TxtBrightness, TxtRed, TxtGreen, TxtBlue});
  HistoView = new TFilterImage(this);
  HistoView->setObjectName(QStringLiteral("HistoView"));
  HistoView->setGeometry(Rescale(16), Rescale(44), Rescale(258), Rescale(138));
  // A slider overhangs the picture by CursorSize - 1 pixels at each side. At design size the
  // picture spans 16 to 273 and the slider 9 to 280, so a point CursorSize in from the slider's
  // left edge, 17, is the first column inside the frame.
  const int CursorSize = Rescale(8);
  const auto Slider = [&](const char* Name, int Top) {
    auto* S = new TMySlider(this);
    S->setObjectName(QLatin1String(Name));
    S->SetDrawBar(false);
    S->SetMin(0);
    S->SetMax(255);
    S->SetPageSize(8);
    S->SetCursorSize(CursorSize);
    S->setGeometry(HistoView->x() - CursorSize + 1, Top, HistoView->width() + 2 * CursorSize - 2, CursorSize + 1);
    S->SetCanReset(true);
    // The filter is what lets SliderRelease see the end of a drag or key press.
    S->installEventFilter(this);
    return S;
  };
  SliderIn = Slider("SliderIn", HistoView->y() + HistoView->height());
  ImgGrad = new TFilterImage(this);
  ImgGrad->setObjectName(QStringLiteral("ImgGrad"));
  ImgGrad->setGeometry(HistoView->x(), SliderIn->y() + SliderIn->height() + Rescale(2), HistoView->width(),
                       Rescale(12));
  SliderOut = Slider("SliderOut", ImgGrad->y() + ImgGrad->height());
  // The order of these calls fixes the cursor indexes used everywhere else: 0 black, 1 gamma and 2
  // white on SliderIn, 0 minimum and 1 maximum on SliderOut.
  AddSliderCursor(SliderIn, 0, clBlack);
  AddSliderCursor(SliderIn, 127, TColor(0x808080));
  AddSliderCursor(SliderIn, 255, clWhite);
  AddSliderCursor(SliderOut, 0, clBlack);
  AddSliderCursor(SliderOut, 255, clWhite);

  const int Y = SliderOut->y() + SliderOut->height() + Rescale(6);
  LblIn = new QLabel(this);
  LblIn->setObjectName(QStringLiteral("LblIn"));
  LblIn->setGeometry(Rescale(16), Y, Rescale(258), Rescale(17));
  LblIn->setAlignment(Qt::AlignHCenter);
  // Label rescales the Y it is given, while Y here is already in screen pixels, so the labels are
  // made at 0 and moved afterwards.
  LblInMin = Label("LblInMin", 16, 0);
  LblInMax = Label("LblInMax", 154, 0);
  LblOutMin = Label("LblOutMin", 16, 0);
  LblOutMax = Label("LblOutMax", 154, 0);
  LblInMin->move(Rescale(16), Y + Rescale(20));
  LblInMax->move(Rescale(154), Y + Rescale(20));
  LblOutMin->move(Rescale(16), Y + Rescale(40));
  LblOutMax->move(Rescale(154), Y + Rescale(40));
  LblInMax->setAlignment(Qt::AlignRight);
  LblOutMax->setAlignment(Qt::AlignRight);

  const int PickY = Y + Rescale(66);
  const auto Pick = [&](const char* Name, const char* PanelName, int X, TColor C) {
    auto* P = new TSimplePanel(this);
    P->setObjectName(QLatin1String(PanelName));
    P->setGeometry(Rescale(X), PickY, Rescale(23), Rescale(22));
    P->SetBevelColor(clBtnShadow);
    P->SetColor(C);
    auto* B = new QToolButton(this);
    B->setObjectName(QLatin1String(Name));
    B->setAutoRaise(true);
    B->setCheckable(true);
    B->setIcon(DrawnGlyph(QStringLiteral("gw-tool-pipette")));
    B->setGeometry(P->x() - P->height() - 1, PickY, P->height(), P->height());
    return std::pair{B, P};
  };
  std::tie(SB1, Pnl1) = Pick("SB1", "Pnl1", 48, clBlack);
  std::tie(SB2, Pnl2) = Pick("SB2", "Pnl2", 251, clWhite);
  // One point at a time, or none.
  for (QToolButton* B : {SB1, SB2})
    connect(B, &QToolButton::toggled, this, [this, B](bool On) {
      // Unchecking the other button re-enters this handler with On false, which does nothing, so
      // the two cannot call each other endlessly.
      if (On) (B == SB1 ? SB2 : SB1)->setChecked(false);
    });
  SB1->setChecked(true);

  LblMoyenne = Label("LblMoyenne", 16, 0, 130);
  LblMediane = Label("LblMediane", 154, 0, 120);
  LblPixels = Label("LblPixels", 16, 0, 258);
  LblMoyenne->move(Rescale(16), PickY + Rescale(32));
  LblMediane->move(Rescale(154), PickY + Rescale(32));
  LblPixels->move(Rescale(16), PickY + Rescale(50));

  const int BY = PickY + Rescale(76);
  BReset = TextId(new QPushButton(TxtReset.Designed(), this), TxtReset);
  BReset->setObjectName(QStringLiteral("BReset"));
  BReset->setAutoDefault(false);
  BReset->setGeometry(Rescale(186), BY, Rescale(88), Rescale(25));
  CBRealTime = TextId(new QCheckBox(TxtDirectPreview.Designed(), this), TxtDirectPreview);
  CBRealTime->setObjectName(QStringLiteral("CBRealTime"));
  CBRealTime->setGeometry(Rescale(16), BY, Rescale(160), Rescale(17));
  CBMajHisto = TextId(new QCheckBox(TxtHistogram.Designed(), this), TxtHistogram);
  CBMajHisto->setObjectName(QStringLiteral("CBMajHisto"));
  CBMajHisto->setGeometry(Rescale(16), BY + Rescale(20), Rescale(160), Rescale(17));
  const auto MakeButton = [this](const char* Name, const QString& Text, int X, int Top) {
    auto* B = new QPushButton(Text, this);
    B->setObjectName(QLatin1String(Name));
    B->setAutoDefault(false);
    B->setGeometry(Rescale(X), Top, Rescale(75), Rescale(25));
    return B;
  };
  const int ButtonsY = height() - Rescale(41);
  BApercu = TextId(MakeButton("BApercu", TxtPreview.Designed(), 16, ButtonsY), TxtPreview);
  BOk = TextId(MakeButton("BOk", TxtOk.Designed(), 116, ButtonsY), TxtOk);
  BAnnuler = TextId(MakeButton("BAnnuler", TxtCancel.Designed(), 199, ButtonsY), TxtCancel);
  BOk->setDefault(true);

  const QList<QWidget*> Chain{CmbCouche, SliderIn, SliderOut, SB1,     SB2, BReset,
                              CBRealTime, CBMajHisto, BApercu, BOk, BAnnuler};
  for (qsizetype I = 1; I < Chain.size(); ++I) setTabOrder(Chain[I - 1], Chain[I]);

  // Connected after the list was filled and the cursors were added, so that none of that set-up
  // reaches the handlers.
  connect(CmbCouche, &QComboBox::currentIndexChanged, this, [this] { CmbCoucheChange(); });
  connect(SliderIn, &TMySlider::Change, this, [this](int I, TSliderChangeMode M) { SliderInChange(I, M); });
  connect(SliderOut, &TMySlider::Change, this, [this](int I, TSliderChangeMode M) { SliderOutChange(I, M); });
  connect(BReset, &QPushButton::clicked, this, [this] { BResetClick(); });
  FLive.Attach(this, CBRealTime, BApercu, [this] { BApercuClick(); });
  // Unchecking the live box shows the layer as it was: the histogram follows it.
  connect(CBRealTime, &QCheckBox::toggled, this, [this](bool On) {
    if (!On && !Updating && CBMajHisto->isChecked())
      LayerHistogram();
  });
  connect(CBMajHisto, &QCheckBox::toggled, this, [this](bool On) {
    if (Updating) return;
    TDocument* D = Doc();
    ICommandHost* H = Host();
    if (!D) return;
    // Checked shows the layer as it is now, preview included; unchecked shows the undo snapshot.
    // Without a host the current bitmap serves for both.
    ComputeHistogram(On || !H ? D->Bitmap() : D->BmpUndo(), D->WorkRect());
  });
  connect(BOk, &QPushButton::clicked, this, [this] { BOkClick(); });
  DrawGreyRamp();
  ResetLevels();
  OkButton = BOk;
  CancelButton = BAnnuler;
  DialogMode = TMainDialogMode::dmPipette;
}

QString THistogForm::MenuTitleText() const { return DialogTitle(HistogLevelsRecord); }

// Refuses the channel list, as its index must agree with FActive; InitImage sets both to the first
// channel.
void THistogForm::AcceptIniControl(QWidget* Control, bool& Accept) {
  if (Control == CmbCouche) Accept = false;
}

void THistogForm::showEvent(QShowEvent* Event) {
  FLive.Show(Event);
  // Spontaneous shows come from the window system, such as a restore after minimising, and must
  // not clear the Changed mark of edits in progress.
  if (!Event->spontaneous()) {
    QFont F = LblIn->font();
    F.setBold(true);
    LblIn->setFont(F);
    FLive.State.Changed = false;
  }
  TPipetteForm::showEvent(Event);
}

void THistogForm::InitDialog() {
  // The stored check box of the histogram title follows the dialog's caption.
  CBMajHisto->setText(windowTitle());
  FLive.Init();
}

void THistogForm::hideEvent(QHideEvent* Event) {
  TPipetteForm::hideEvent(Event);
  if (FLive.Hide(Event, DialogOk)) {
    // Gives up the pixels while the dialog is hidden; FramedPicture sizes the picture again at the
    // next drawing.
    HistoView->Picture()->SetSize(0, 0);
    HistoView->update();
  }
}

bool THistogForm::eventFilter(QObject* Watched, QEvent* Event) {
  if ((Watched == SliderIn || Watched == SliderOut) &&
      (Event->type() == QEvent::MouseButtonRelease || Event->type() == QEvent::KeyRelease))
    SliderRelease();
  return TPipetteForm::eventFilter(Watched, Event);
}

void THistogForm::SliderRelease() {
  // A click or key that moved nothing leaves Changed as it was, so a release with no pending
  // change starts no pass.
  if (FLive.State.Changed) FLive.IfLive(Updating);
}

// Prepares the dialog for the current layer and tells whether it can open. ResetLevels may still
// load the previous channel's set, which is harmless since the sets are all equal by then. False
// means no bitmap or too few pixels.
bool THistogForm::InitImage() {
  ResetLevels();
  FActive = 0;
  {
    const QSignalBlocker Block(CmbCouche);
    CmbCouche->setCurrentIndex(0);
  }
  if (!Doc() || !Doc()->Bitmap()) return false;
  return ComputeHistogram(Doc()->Bitmap(), Doc()->WorkRect());
}

void THistogForm::LayerHistogram() {
  if (Doc()) ComputeHistogram(Doc()->Bitmap(), Doc()->WorkRect());
}

bool THistogForm::ComputeHistogram(const TBitmap* Bitmap, TRect Rect) {
  // The leading :: picks the free function; without it the name would find this method. FHisto is
  // replaced even when the result is false, but the picture is then left as it was.
  FHisto = ::ComputeHistogram(Bitmap, Rect);
  if (FHisto.Pixels <= 100) return false;
  DrawHistogram(FActive);
  return true;
}

void THistogForm::DrawHistogram(int Channel) {
  TBitmap* B = FramedPicture(HistoView);
  const int W = B->Width(), H = B->Height();
  const double Scale = double(W - 2) / 256;
  const auto& Counts = FHisto.Counts[size_t(Channel)];
  const int Max = FHisto.Maximum[size_t(Channel)];
  const TColor Pen = ChannelPen(Channel);
  for (int x = 1; x <= W - 2; ++x) {
    // Maps a column to its level. With W = 258 the scale is 1 and column 1 shows level 0; with W =
    // 514 the scale is 2 and columns 1 and 2 share level 0.
    const int v = std::clamp(int((x - 1) / Scale), 0, 255);
    // The highest count fills H - 4 rows: with H = 138 that is 134, from row 3 to row 136, inside
    // the frame. The product is taken in 64 bits because 134 times a count above some 16 million
    // overflows an int.
    const int h = int(int64_t(H - 4) * Counts[size_t(v)] / Max);
    for (int y = std::max(H - h - 1, 0); y < H - 1; ++y) PutPixel(B, x, y, Pen);
  }
  HistoView->update();
  LblMoyenne->setText(FormatBarText(TxtAverageFormat, FHisto.Mean[size_t(Channel)]));
  LblMediane->setText(FormatBarText(TxtMedianFormat, FHisto.Median[size_t(Channel)]));
  LblPixels->setText(QStringLiteral("%1 %2").arg(FHisto.Pixels).arg(TxtPixels.Text()));
}

void THistogForm::DrawGreyRamp() {
  TBitmap* B = FramedPicture(ImgGrad);
  const int W = B->Width(), H = B->Height();
  const double Scale = double(W - 2) / 256;
  for (int x = 1; x <= W - 2; ++x) {
    // The same column mapping as in DrawHistogram, so each grey lies under the bar of its level.
    const int g = std::clamp(int((x - 1) / Scale), 0, 255);
    for (int y = 1; y < H - 1; ++y) PutPixel(B, x, y, TColor(g | (g << 8) | (g << 16)));
  }
  ImgGrad->update();
}

// Resets the sets of all channels, not just the one on show. Nothing needs storing afterwards,
// since the cursors were loaded from the set itself.
void THistogForm::ResetLevels() {
  for (TLevelSet& S : FSets) S = TLevelSet{};
  FGamma = 1;
  LoadSet(FActive);
  SliderIn->SetCurrentCursor(1);
  SliderOut->SetCurrentCursor(0);
  UpdateLevels(false);
}

// Puts a stored set on the sliders. The gamma cursor's place is worked out by the inverse of the
// formulas in SliderInChange.
void THistogForm::LoadSet(int Channel) {
  const TLevelSet& S = FSets[size_t(Channel)];
  FGamma = S.Gamma;
  // Wide open first, so that no cursor stops another on its way.
  SliderIn->SetPosProperty(0, 0);
  SliderIn->SetPosProperty(2, 255);
  // Gamma 1 sits at Mid, 10 at the black cursor and 0.1 at the white one. For 0 to 255, Mid is 127
  // and dHigh 128, so gamma 0.55 gives 127 + 0.45 / 0.9 * 128 = 191.
  const int Mid = (S.Black + S.White) / 2;
  const int dLow = Mid - S.Black, dHigh = S.White - Mid;
  int M = Mid;
  if (S.Gamma > 1)
    M = RoundEven(Mid - std::sqrt(S.Gamma - 1) / 3 * dLow);
  else if (S.Gamma < 1)
    M = RoundEven(Mid + (1 - S.Gamma) / 0.9 * dHigh);
  SliderIn->SetPosProperty(1, M);
  SliderIn->SetPosProperty(0, S.Black);
  SliderIn->SetPosProperty(2, S.White);
  // Opened to the full range first for the same reason as the input cursors.
  SliderOut->SetPosProperty(0, 0);
  SliderOut->SetPosProperty(1, 255);
  SliderOut->SetPosProperty(0, S.OutMin);
  SliderOut->SetPosProperty(1, S.OutMax);
}

// Refreshes the labels and swatches from the cursors, and with Store saves them as the active
// channel's set. The gamma comes from FGamma, not from its cursor, whose whole-number position
// would lose precision.
void THistogForm::UpdateLevels(bool Store) {
  LblIn->setText(FormatBarText(TxtGammaLevelFormat, FGamma));
  const QString Min = MenuTitle("MenuFiltreMinimum", TxtMinimum);
  const QString Max = MenuTitle("MenuFiltreMaximum", TxtMaximum);
  const int Black = SliderIn->GetPosition(0), White = SliderIn->GetPosition(2);
  const int OutMin = SliderOut->GetPosition(0), OutMax = SliderOut->GetPosition(1);
  LblInMin->setText(QStringLiteral("%1 : %2").arg(Min).arg(Black));
  LblInMax->setText(QStringLiteral("%1 : %2").arg(Max).arg(White));
  LblOutMin->setText(QStringLiteral("%1 : %2").arg(Min).arg(OutMin));
  LblOutMax->setText(QStringLiteral("%1 : %2").arg(Max).arg(OutMax));
  Pnl1->SetColor(TColor(Black | (Black << 8) | (Black << 16)));
  Pnl2->SetColor(TColor(White | (White << 8) | (White << 16)));
  if (Store) FSets[size_t(FActive)] = TLevelSet{FGamma, Black, White, OutMin, OutMax};
}

void THistogForm::SliderInChange(int Index, TSliderChangeMode Mode) {
  // Also keeps the SetPosProperty call below from being taken for a user's move.
  if (Mode == TSliderChangeMode::cmProperty) return;
  const int b = SliderIn->GetPosition(0), w = SliderIn->GetPosition(2);
  const int Mid = (b + w) / 2;
  const int dLow = Mid - b, dHigh = w - Mid;
  if (Index == 1) {
    const int p = SliderIn->GetPosition(1);
    double G = 1;
    // Quadratic below the middle, linear above it. For 0 to 255, position 64 gives (63 / 127 * 3)²
    // + 1, rounded to 3.21, and position 191 gives 1 - 64 / 128 * 0.9 = 0.55.
    if (p < Mid)
      G = std::pow(double(Mid - p) / dLow * 3, 2) + 1;
    else if (p > Mid)
      G = 1 - double(p - Mid) / dHigh * 0.9;
    G = std::nearbyint(G * 100) / 100;
    // A span of zero makes the division infinite or undefined; the gamma then falls back to 1.
    FGamma = std::isfinite(G) && G > 0 ? G : 1;
  } else {
    // Moving the black or white cursor keeps the gamma and shifts its cursor in proportion. With
    // gamma 0.55 and black moved to 55, Mid is 155 and dHigh 100, so the cursor goes to 205.
    double M = Mid;
    if (FGamma > 1)
      M = Mid - std::sqrt(FGamma - 1) / 3 * dLow;
    else if (FGamma < 1)
      M = Mid + (1 - FGamma) / 0.9 * dHigh;
    SliderIn->SetPosProperty(1, std::isfinite(M) ? RoundEven(M) : Mid);
  }
  FLive.State.Changed = true;
  SliderIn->SetCurrentCursor(Index);
  UpdateLevels(true);
}

void THistogForm::SliderOutChange(int, TSliderChangeMode Mode) {
  if (Mode == TSliderChangeMode::cmProperty) return;
  FLive.State.Changed = true;
  UpdateLevels(true);
}

void THistogForm::CmbCoucheChange() {
  const int Index = CmbCouche->currentIndex();
  if (Index < 0 || Index == FActive) return;
  // Must come before FActive changes, because it stores the cursors under the channel being left.
  UpdateLevels(true);
  FActive = Index;
  LoadSet(Index);
  UpdateLevels(false);
  DrawHistogram(Index);
}

void THistogForm::ChangerCouleur(TColor Couleur) {
  const TColor C = ColorToRGB(Couleur);
  const int R = C & 0xFF, G = (C >> 8) & 0xFF, B = (C >> 16) & 0xFF;
  // The brightness channel takes the strongest component: a picked (200, 120, 40) gives 200, while
  // the green channel would give 120.
  const int Level = FActive == hcRed ? R : FActive == hcGreen ? G : FActive == hcBlue ? B : std::max({R, G, B});
  const int Target = SB1->isChecked() ? 0 : 2;
  const int Before = SliderIn->GetPosition(Target);
  SliderIn->SetPosProperty(Target, Level);
  // The position is read back because the slider may not have moved; in that case there is nothing
  // to store or preview.
  if (SliderIn->GetPosition(Target) == Before) return;
  // Called by hand with cmMouse, since the handler ignores property changes; it moves the gamma
  // cursor along and stores the set.
  SliderInChange(Target, TSliderChangeMode::cmMouse);
  FLive.Changed(Updating);
}

bool THistogForm::AllNeutral() const {
  return std::all_of(FSets.begin(), FSets.end(), [](const TLevelSet& S) { return S.Neutral(); });
}

// Sends the sets of all channels, so edits made on a channel no longer on show still count.
TCommandValues THistogForm::RecordValues() const {
  TCommandValues Values(HistogLevelsRecord.Params);
  SetLevelValues(Values, FSets);
  return Values;
}

void THistogForm::BApercuClick() {
  // Read before the pass, which updates the state. The histogram is recomputed only if the pass
  // had work to do.
  const bool Runs = !FLive.State.Preview || FLive.State.Changed;
  RunPreviewPass(Context(), FLive.State, HistogLevelsRecord, RecordValues());
  if (Runs && CBMajHisto->isChecked())
    LayerHistogram();
}

void THistogForm::BResetClick() {
  if (FLive.State.Preview) {
    if (ICommandHost* H = Host()) {
      // The snapshot must be back in the layer before LayerHistogram reads it, or the bars would
      // still show the preview.
      H->RestaureBitmap();
      H->RefreshBitmap();
    }
    FLive.State.Preview = false;
    LayerHistogram();
  }
  ResetLevels();
  FLive.State.Changed = false;
}

void THistogForm::BOkClick() {
  if (AllNeutral()) {
    // Nothing to apply: as Cancel (a stale preview goes back to the snapshot).
    close();
    return;
  }
  // On failure the dialog has already been closed and the user told, so nothing more may be done
  // here.
  if (!CheckedFinalPass(this, FLive.State, [this] { BApercuClick(); })) return;
  CloseOk();
  // The levels do not take part in Repeat.
  ResetLastFilter();
  if (ICommandHost* H = Host()) H->LayerChanged();
}

const std::vector<TCommandDialog>& HistogDialogs() {
  static const std::vector<TCommandDialog> List = [] {
    TCommandDialog Histogram = DialogRow<THistogForm>(HistogLevelsRecord.Item, TDialogStep::dsPrepare, true);
    // Its undo step comes once the picture is found large enough.
    Histogram.Open = [](const TDialogContext& Context) -> QWidget* {
      THistogForm* Form = OpenForm(CommandDialogForm<THistogForm>(), Context);
      // OpenForm comes first because InitImage needs the form's document. A null result reports
      // that the dialog cannot open on this layer.
      return Form->InitImage() ? Form : nullptr;
    };
    return std::vector<TCommandDialog>{Histogram};
  }();
  return List;
}
