/*
 * Holds a dark and a light reference colour with an intensity, and fills the references by
 * measuring the image, by averaging picked samples or from the editors. Colours from all three
 * pass through ColorChanging, which clamps them and, while ResetArray is true, drops the samples
 * picked for that reference. Code that sets an editor without wanting to lose the samples must
 * therefore lower ResetArray first. On opening, InitDialog saves the stored colours before the
 * detection replaces them, so that BPrev can bring them back.
 */
#include "dialogs/filters/WBalance.h"

#include <QCheckBox>
#include <QPushButton>
#include <QSlider>

#include "controls/ColorEditor.h"
#include "controls/DesignedText.h"
#include "controls/Preferences.h"
#include "pixel/Filtres24.h"
#include "platform/Graphics.h"
#include "texts/FilterTexts.h"

namespace {

// A channel that spans no more than this in the measured part leaves the references at
// black and white.
constexpr int kFlatRange = 110;
// Must stay below the size of TColorArray, whose element 0 is taken by the count.
constexpr int kMaxSamples = 7;

}  // namespace

TWBalanceForm::TWBalanceForm(QWidget* Parent) : TFilterNForm(Parent) {
  setObjectName(QStringLiteral("WBalanceForm"));
  setWindowTitle(DialogTitle(WBalanceRecord));
  CheckFinalPass = true;
  UseRecord(WBalanceRecord);
  SetMainBar("Intensity");
  CBShadows = NewCheckBox("UseShadows", 8);
  ColorEdit1 = NewColorEdit(clBlack, 4);
  CBHighlights = NewCheckBox("UseHighlights", 0);
  CBHighlights->move(Rescale(150), CBShadows->y());
  ColorEdit2 = NewColorEdit(clWhite, 0);
  ColorEdit2->move(CBHighlights->x(), ColorEdit1->y());
  // The references are stored through the record.
  Binder().Bind("Dark", ColorEdit1);
  Binder().Bind("Light", ColorEdit2);
  // A reference not in use keeps its colour though its editor is disabled.
  Binder().Always("Dark");
  Binder().Always("Light");
  ColorEdit1->OnChanging = [this](QObject*, TColor& C) { ColorChanging(1, C); };
  ColorEdit2->OnChanging = [this](QObject*, TColor& C) { ColorChanging(2, C); };
  // A reference not in use takes no part: its editor is disabled.
  connect(CBShadows, &QCheckBox::toggled, ColorEdit1, &QWidget::setEnabled);
  connect(CBHighlights, &QCheckBox::toggled, ColorEdit2, &QWidget::setEnabled);
  BReset = NewResetButton();
  BReset->move(BReset->x(), ControlsBottom(BReset) + Rescale(16));
  BPrev = TextId(NewButton(TxtRevert.Designed()), TxtRevert);
  BPrev->setObjectName(QStringLiteral("BPrev"));
  BPrev->move(ColorEdit2->x(), BReset->y());
  connect(BPrev, &QPushButton::clicked, this, [this] { BPrevClick(); });
  ArrangeButtons();
  for (QWidget* W : {static_cast<QWidget*>(ColorEdit1), static_cast<QWidget*>(ColorEdit2),
                     static_cast<QWidget*>(BPrev)})
    W->resize(BReset->width(), W->height());
}

void TWBalanceForm::AcceptIniControl(QWidget* Control, bool& Accept) {
  // Only the live box and the two references (through the record) are kept.
  Accept = Control == CBRealTime || qobject_cast<TColorEdit*>(Control) != nullptr;
}

void TWBalanceForm::InitDialog() {
  if (!MainSettings.AutoReset) {
    // The stored colours have to be saved before ResetParams, which overwrites both editors with
    // the detected ones.
    OldC1 = ColorEdit1->Color();
    OldC2 = ColorEdit2->Color();
    ResetParams();
  }
  // The button is offered only when the detection changed something: a stored dark reference of
  // (10, 10, 10) replaced by black shows it, equal colours hide it.
  BPrev->setVisible(!MainSettings.AutoReset && (ColorEdit1->Color() != OldC1 || ColorEdit2->Color() != OldC2));
}

void TWBalanceForm::ColorChanging(int Which, TColor& Color) {
  // The colour is changed in place through the reference, so the editor takes the clamped one.
  Color = ClampBalanceColor(Color, Which == 2);
  if (ResetArray) ClearSamples(Which);
}

void TWBalanceForm::ChangerCouleur(TColor Couleur) {
  // AddSample writes the mean into the editor, which calls ColorChanging. With ResetArray true
  // that would clear the samples just collected, and each pick would start a new average.
  ResetArray = false;
  AddSample(Couleur, 0);
  ResetArray = true;
}

void TWBalanceForm::AddSample(TColor Colour, int Which) {
  const TColor C = ColorToRGB(Colour);
  // The plain mean of the channels decides: (100, 120, 160) gives 126 and goes to the dark
  // reference, (130, 130, 130) gives 130 and goes to the light one.
  if (Which == 0) Which = (GetRValue(C) + GetGValue(C) + GetBValue(C)) / 3 >= 128 ? 2 : 1;
  AppendSample(C, Which);
  EditorOf(Which)->SetColor(SampleMean(Which));
}

void TWBalanceForm::AppendSample(TColor Colour, int Which) {
  TColorArray& A = SamplesOf(Which);
  // Picks after the seventh are ignored, which also keeps the index inside the array; the mean
  // then stays as it was.
  if (A[0] >= kMaxSamples) return;
  ++A[0];
  A[size_t(A[0])] = ClampBalanceColor(Colour, Which == 2);
}

TColor TWBalanceForm::SampleMean(int Which) const {
  const TColorArray& A = Samples(Which);
  const int N = int(A[0]);
  // Without samples the editor's own colour is the answer, which also avoids a division by zero.
  if (N <= 0) return EditorOf(Which)->Color();
  int R = 0, G = 0, B = 0;
  for (int I = 1; I <= N; ++I) {
    R += GetRValue(A[size_t(I)]);
    G += GetGValue(A[size_t(I)]);
    B += GetBValue(A[size_t(I)]);
  }
  // Integer division drops the fraction: red values 10, 11 and 13 give 34 / 3 = 11.
  return RGB(R / N, G / N, B / N);
}

// Resetting the count is enough, since colours beyond it are not read.
void TWBalanceForm::ClearSamples(int Which) { SamplesOf(Which)[0] = 0; }

void TWBalanceForm::BPrevClick() {
  const bool Was = Updating;
  // Updating is raised while four controls change and then put back to its former value, so that a
  // single ParamChanged reports them together.
  Updating = true;
  ColorEdit1->SetColor(OldC1);
  ColorEdit2->SetColor(OldC2);
  CBShadows->setChecked(true);
  CBHighlights->setChecked(true);
  Updating = Was;
  ParamChanged(true);
}

void TWBalanceForm::ResetParams() {
  if (TBN) TBN->setValue(0);
  CBShadows->setChecked(true);
  ClearSamples(1);
  CBHighlights->setChecked(true);
  ClearSamples(2);
  // Comes last because the detection keeps picked samples; they have to be cleared explicitly
  // above.
  DetectColors();
}

void TWBalanceForm::DetectColors() {
  TBitmap* B = Doc() ? Doc()->Bitmap() : nullptr;
  // Without a picture the references stay as they are.
  if (!B || B->Empty()) return;
  TRect R = Doc()->WorkRect();
  const TRect Whole(0, 0, B->Width(), B->Height());
  if (R == Whole) {
    // Only the centre of the picture is measured.
    const int DX = B->Width() / 5, DY = B->Height() / 5;
    // A fifth is cut from each side: a picture of 1000 by 500 is measured from (200, 100) to (800,
    // 400). A selection that covers the whole picture is treated the same way.
    R = TRect(R.Left + DX, R.Top + DY, R.Right - DX, R.Bottom - DY);
  }
  uint8_t MinR, MaxR, MinG, MaxG, MinB, MaxB;
  ChannelBounds(B, R, MinR, MaxR, MinG, MaxG, MinB, MaxB);
  // One narrow channel is enough: red from 20 to 130 spans 110 and counts as flat, from 20 to 131
  // it does not.
  const bool Flat = MaxR - MinR <= kFlatRange || MaxG - MinG <= kFlatRange || MaxB - MinB <= kFlatRange;
  // Picked samples stay; the editors clamp what they get.
  const bool Was = ResetArray;
  ResetArray = false;
  // Each channel's extreme is found on its own, so the reference may be a colour that no pixel
  // has.
  ColorEdit1->SetColor(Flat ? clBlack : RGB(MinR, MinG, MinB));
  ColorEdit2->SetColor(Flat ? clWhite : RGB(MaxR, MaxG, MaxB));
  ResetArray = Was;
}

bool TWBalanceForm::HasEffect() {
  return WBalanceHasEffect(TBN ? TBN->value() : 0, CBShadows->isChecked(), ColorEdit1->Color(),
                           CBHighlights->isChecked(), ColorEdit2->Color());
}

const std::vector<TCommandDialog>& WBalanceDialogs() {
  static const std::vector<TCommandDialog> List = {
      DialogRow<TWBalanceForm>(WBalanceRecord.Item),
  };
  return List;
}
