/*
 * Builds the two tone range dialogs on TFilterNForm, whose bars and labels they bind to the
 * parameters of their records. The levels dialog is made of plain bars under three headings. The
 * other puts both its amounts on one slider below a grey ramp: a move rewrites the two labels and
 * reports a change still in progress, and the release of the mouse or key reports the finished
 * one. Both amounts are kept as raw cursor positions, and only the labels turn them into signed
 * percentages.
 */
#include "dialogs/filters/ToneRange.h"

#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QSlider>
#include <algorithm>
#include <cmath>
#include <functional>

#include "controls/DesignedText.h"
#include "controls/MyBevel.h"
#include "controls/MySlider.h"
#include "platform/Graphics.h"
#include "texts/FilterTexts.h"

namespace {


void SetBold(QLabel* Label) {
  if (!Label) return;
  QFont F = Label->font();
  F.setBold(true);
  Label->setFont(F);
  // Bold text is wider, so the label is measured again or its end could be cut off.
  Label->adjustSize();
}

QLabel* Named(QLabel* L, const char* Name) {
  L->setObjectName(QLatin1String(Name));
  return L;
}

// The slider of the shadows and highlights: a release of the mouse or of a key ends a move.
class TReleaseSlider : public TMySlider {
 public:
  using TMySlider::TMySlider;
  // May stay empty; both release handlers test it before the call.
  std::function<void()> OnRelease;

 protected:
  void mouseReleaseEvent(QMouseEvent* Event) override {
    // The base handles the release first, so OnRelease sees the slider after its own work is done.
    TMySlider::mouseReleaseEvent(Event);
    if (OnRelease) OnRelease();
  }
  void keyReleaseEvent(QKeyEvent* Event) override {
    TMySlider::keyReleaseEvent(Event);
    // A held key sends repeated release events marked as auto-repeat; skipping them leaves one
    // call, when the key really goes up.
    if (OnRelease && !Event->isAutoRepeat()) OnRelease();
  }
};

}  // namespace

// ---- Levels

TLevelsForm::TLevelsForm(QWidget* Parent) : TFilterNForm(Parent) {
  setObjectName(QStringLiteral("LevelsForm"));
  setWindowTitle(DialogTitle(LevelsRecord));
  CheckFinalPass = true;
  UseRecord(LevelsRecord, true);
  SetMainBar("Threshold");
  LblShadows = TextId(Named(NewLabel(TxtShadows.Designed(), 0), "LblShadows"), TxtShadows);
  LblShadows->move(LblShadows->x(), Rescale(16));
  TMyBevel* Sep = NewSeparator(0);
  Sep->move(Sep->x(), LblShadows->y() + LblShadows->height() + Rescale(4));
  // The inherited main bar serves as the shadows' threshold, so its label and slider are moved
  // below the new heading and separator.
  LblN->move(LblN->x(), Sep->y() + Sep->height() + Rescale(8));
  TBN->move(TBN->x(), LblN->y() + LblN->height() + Rescale(4));
  LblInt1 = Named(NewLabel(QString(), 0), "LblInt1");
  TBInt1 = NewBar("Shadows", 4, LblInt1);
  LblMidtones = TextId(Named(NewLabel(TxtMidtones.Designed(), 8), "LblMidtones"), TxtMidtones);
  NewSeparator(4);
  LblInt2 = Named(NewLabel(QString(), 8), "LblInt2");
  TBInt2 = NewBar("Midtones", 4, LblInt2);
  LblHighlights = TextId(Named(NewLabel(TxtHighlights.Designed(), 8), "LblHighlights"), TxtHighlights);
  NewSeparator(4);
  LblSeuil3 = Named(NewLabel(QString(), 8), "LblSeuil3");
  TBSeuil3 = NewBar("HighThreshold", 4, LblSeuil3);
  LblInt3 = Named(NewLabel(QString(), 0), "LblInt3");
  TBInt3 = NewBar("Highlights", 4, LblInt3);
  BReset = NewResetButton();
  BReset->move(BReset->x(), ControlsBottom(BReset) + Rescale(16));
  ArrangeButtons();
}

void TLevelsForm::InitDialog() {
  SetBold(LblShadows);
  SetBold(LblMidtones);
  SetBold(LblHighlights);
}

// ---- Shadows and highlights

TLevelsExForm::TLevelsExForm(QWidget* Parent) : TFilterNForm(Parent) {
  setObjectName(QStringLiteral("LevelsExForm"));
  setWindowTitle(DialogTitle(LevelsExRecord));
  CheckFinalPass = true;
  UseRecord(LevelsExRecord);
  // The main bar is not used; it still holds its place at the top.
  LblN->hide();
  TBN->hide();
  // The ramp starts level with the Preview button and keeps the same margin on the right.
  const int Left = BApercu->x();
  ImgGrad = new TFilterImage(this);
  ImgGrad->setGeometry(Left, Rescale(33), width() - 2 * Left, Rescale(12));
  ImgGrad->show();
  // Needs the geometry set above, since the bitmap takes its size from the widget.
  DrawGradient();

  const auto ScaleLabel = [this](const QString& Text, int Centre) {
    QLabel* L = NewLabel(Text, 0);
    L->move(Centre - L->width() / 2, Rescale(17));
    return L;
  };
  // The labels mark the slider's 0..400 along the ramp: a quarter is position 100, the shadows'
  // zero, and three quarters is 300, the highlights' zero. The middle, 200, is -100 for both, so
  // one label serves the two.
  const int GL = ImgGrad->x(), GW = ImgGrad->width();
  Lbl1 = NewLabel(QStringLiteral("+100"), 0);
  Lbl1->move(GL, Rescale(17));
  Lbl2 = ScaleLabel(QStringLiteral("0"), GL + GW / 4);
  Lbl3 = ScaleLabel(QStringLiteral("-100"), GL + GW / 2);
  Lbl4 = ScaleLabel(QStringLiteral("0"), GL + GW * 3 / 4);
  Lbl5 = NewLabel(QStringLiteral("+100"), 0);
  Lbl5->move(GL + GW - Lbl5->width() - 1, Rescale(17));
  for (QLabel* L : {Lbl1, Lbl2, Lbl3, Lbl4, Lbl5}) L->setObjectName(QString());
  Lbl1->setObjectName(QStringLiteral("Lbl1"));
  Lbl2->setObjectName(QStringLiteral("Lbl2"));
  Lbl3->setObjectName(QStringLiteral("Lbl3"));
  Lbl4->setObjectName(QStringLiteral("Lbl4"));
  Lbl5->setObjectName(QStringLiteral("Lbl5"));

  auto* S = new TReleaseSlider(this);
  Slider = S;
  S->SetDrawBar(false);
  S->SetCursorSize(Rescale(S->CursorSize()));
  // Uses the rescaled cursor size. The slider reaches past the ramp by that size less one on each
  // side: with Left 12 and a cursor of 9 it starts at 4, which is 8 further out.
  const int SL = Left - S->CursorSize() + 1;
  S->setGeometry(SL, ImgGrad->y() + ImgGrad->height(), width() - 2 * SL, S->CursorSize() + 1);
  S->SetMin(0);
  S->SetMax(400);
  S->SetPageSize(10);
  // The order of adding gives the index used everywhere below: 0 for the shadows, 1 for the
  // highlights.
  AddSliderCursor(S, 100, clBlack);
  AddSliderCursor(S, 300, clWhite);
  S->SetCanReset(true);
  S->show();
  // The limit is written back through Value, which keeps the cursors from crossing: shadows
  // dragged to 230 stop at 200, highlights dragged to 150 stop there too. Both may stand at 200
  // together.
  connect(S, &TMySlider::BeforeChange, this, [](int Index, int& Value) {
    if (Index == 1 && Value < 200) Value = 200;
    if (Index == 0 && Value > 200) Value = 200;
  });
  connect(S, &TMySlider::Change, this, [this](int Index, TSliderChangeMode Mode) { SliderChange(Index, int(Mode)); });
  S->OnRelease = [this] { ParamChanged(true); };
  // The two cursors give the shadows and the highlights.
  for (int Cursor : {0, 1})
    Binder().Bind(
        Cursor == 0 ? "Shadows" : "Highlights", S, [S, Cursor] { return double(S->GetPosition(Cursor)); },
        [S, Cursor](double V) { S->SetPosProperty(Cursor, int(std::lround(V))); });

  Lbl6 = Named(NewLabel(QString(), 8), "Lbl6");
  Lbl7 = Named(NewLabel(QString(), 0), "Lbl7");
  // Puts both texts on one line; WriteCursorLabels then sets this one against the ramp's right
  // edge.
  Lbl7->move(Lbl7->x(), Lbl6->y());
  // The cursors got their places before Change was connected, so the first texts are written by
  // hand.
  WriteCursorLabels();

  LblRadius = Named(NewLabel(QString(), 20), "LblRadius");
  TBRadius = NewBar("Radius", 4, LblRadius);
  NewSeparator(12);
  LblGam = Named(NewLabel(QString(), 8), "LblGam");
  TBGam = NewBar("Gamma", 4, LblGam);
  BReset = NewResetButton();
  BReset->move(BReset->x(), ControlsBottom(BReset) + Rescale(16));
  ArrangeButtons();
}

int TLevelsExForm::ShadowsCursor() const { return Slider->GetPosition(0); }
int TLevelsExForm::HighlightsCursor() const { return Slider->GetPosition(1); }

void TLevelsExForm::DrawGradient() {
  TBitmap* B = ImgGrad->Picture();
  const int W = ImgGrad->width(), H = ImgGrad->height();
  // The loop below writes three bytes for each pixel, so the format must be set before the rows
  // are filled.
  B->SetPixelFormat(TPixelFormat::pf24bit);
  B->SetSize(W, H);
  TCanvas* C = B->Canvas();
  C->Brush.Style = TBrushStyle::bsSolid;
  C->Brush.Color = clBtnShadow;
  C->FrameRect(TRect(0, 0, W, H));
  // Columns for each grey level inside the one-pixel frame. With W 514 it is 2, so columns 1 and 2
  // are black and 511 and 512 are 255. A width of 2 or less leaves the inner loop without a pass,
  // so there is no division by zero.
  const double A = (W - 2) / 256.0;
  for (int Y = 1; Y <= H - 2; ++Y) {
    uint8_t* Row = B->ScanLine(Y);
    for (int X = 1; X <= W - 2; ++X) {
      const uint8_t G = uint8_t(std::clamp(int((X - 1) / A), 0, 255));
      Row[X * 3] = Row[X * 3 + 1] = Row[X * 3 + 2] = G;
    }
  }
  ImgGrad->update();
}

void TLevelsExForm::WriteCursorLabels() {
  // The shadows count backwards, growing to the left: position 40 reads 60%, 100 reads 0% and 150
  // reads -50%.
  Lbl6->setText(TxtShadows.Text() + QStringLiteral(" : %1%").arg(100 - ShadowsCursor()));
  Lbl6->adjustSize();
  // The highlights grow to the right from 300: position 350 reads 50% and 200 reads -100%.
  Lbl7->setText(TxtHighlights.Text() + QStringLiteral(" : %1%").arg(HighlightsCursor() - 300));
  Lbl7->adjustSize();
  // Follows adjustSize, since the right alignment needs the width of the new text.
  Lbl7->move(ImgGrad->x() + ImgGrad->width() - Lbl7->width(), Lbl7->y());
}

void TLevelsExForm::SliderChange(int, int) {
  WriteCursorLabels();
  // Moved by the mouse, a key or the program, the image waits for the release (a move
  // by the program has none: the next pass or OK shows it).
  ParamChanged(false);
}

// Passes the raw positions, not the percentages the labels show.
bool TLevelsExForm::HasEffect() { return LevelsExHasEffect(ShadowsCursor(), HighlightsCursor(), TBGam->value()); }

void TLevelsExForm::ResetParams() {
  // These two positions read as 0% in the labels and match those given when the cursors were
  // added.
  Slider->SetPosProperty(0, 100);
  Slider->SetPosProperty(1, 300);
  int Radius = TBRadius->minimum();
  // The radius follows the larger side of the image in whole steps: 3000 by 2000 gives 10, while a
  // side under 300 gives 0 and the clamp below lifts it to the bar's minimum if needed. Without a
  // document or bitmap the minimum stays.
  if (Doc())
    if (const TBitmap* B = Doc()->Bitmap()) Radius = std::max(B->Width(), B->Height()) / 300;
  TBRadius->setValue(std::clamp(Radius, TBRadius->minimum(), TBRadius->maximum()));
  TBGam->setValue(100);
}

const std::vector<TCommandDialog>& ToneRangeDialogs() {
  static const std::vector<TCommandDialog> List = {
      DialogRow<TLevelsForm>(LevelsRecord.Item),
      DialogRow<TLevelsExForm>(LevelsExRecord.Item),
  };
  return List;
}
