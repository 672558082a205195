/*
 * Turns the positions of four coupled sliders into one levelling angle and previews and applies
 * the correction. A move is first limited to a reach around the centre, then copied to the other
 * three sliders, and the picture is redrawn. UpdateTransforms derives FAngle from the top and left
 * sliders; the grid, the preview and the stored value all read that field. FAngle is the tilt of
 * the guides, so the label and the command's value carry the opposite sign.
 */
#include "dialogs/geometry/Horizon.h"

#include <QCheckBox>
#include <QPushButton>
#include <QLabel>
#include <cmath>

#include "commands/CorrectionCommands.h"
#include "controls/ActiveDocument.h"
#include "controls/CommandDialog.h"
#include "controls/DlgColors.h"
#include "controls/MySlider.h"
#include "dialogs/geometry/GeomControls.h"
#include "dialogs/geometry/TransformForm.h"
#include "pixel/BmpData24.h"
#include "pixel/Rotation24.h"
#include "pixel/TransformData.h"
#include "platform/Arith.h"
#include "texts/GeometryTexts.h"

using namespace geomui;

THorizonForm*& HorizonForm() { return CommandDialogForm<THorizonForm>(); }

namespace {
// Degrees in one radian, 180 / pi, to convert the results of atan2.
constexpr double Degrees = 57.29577951308232;
const QString AngleFormat = QStringLiteral("%.2f°");
}  // namespace

THorizonForm::THorizonForm(QWidget* Parent) : TCorrectionForm("HorizonForm", HorizonCommand, Parent) {
  LblAngle = MakeLabel(PnlOptions, "LblAngle", QString(), 14, 212);
  QFont F = LblAngle->font();
  F.setBold(true);
  LblAngle->setFont(F);
  LblAngle->setMinimumWidth(150);
  CBCrop = TextId(Named(PnlOptions, "CBCrop", new QCheckBox), TxtGeomAutoCrop);
  CBCrop->setGeometry(14, 260, 190, 20);
  CBCrop->setChecked(true);
  FBinder.Bind("Crop", CBCrop);
  // The angle the guides give, turned back.
  FBinder.Hold("Angle", [this] { return -FAngle; }, [this](double V) { FAngle = -V; });
  StoredValues = &FBinder;
  for (TMySlider* S : {SliderTop, SliderBottom, SliderLeft, SliderRight}) AddSliderCursor(S, 0, UIFontColor);
  connect(CBCrop, &QCheckBox::clicked, this, [this] { UpdatePreview(); });
  connect(BOk, &QPushButton::clicked, this, [this] { BOkClick(); });
}

void THorizonForm::InitDialog() {
  Redraw();
  UpdatePreview();
}

// Positions count tenths of a thumbnail pixel. The shorter side sets the reach and the ratio gives
// the other: a 200 x 100 copy has ratio 2, a height reach of 500 and a width reach of 250. Both
// then end at the same tilt, since 250 / 500 equals 500 / 1000. A zero height takes ratio 1, which
// avoids dividing by zero.
void THorizonForm::ResetGuides() {
  const int W = ThumbW(), H = ThumbH();
  FLSurH = H > 0 ? double(W) / H : 1;
  if (W < H) {
    FMaxDeltaWidth = W * 10 / 2;
    FMaxDeltaHeight = Round(FMaxDeltaWidth * FLSurH);
  } else {
    FMaxDeltaHeight = H * 10 / 2;
    FMaxDeltaWidth = Round(FMaxDeltaHeight / FLSurH);
  }
  PlaceSliders(10 * W - 1, 10 * H - 1);
  for (TMySlider* S : {SliderTop, SliderBottom, SliderLeft, SliderRight}) S->SetPosProperty(0, S->Max() / 2);
}

// Value is changed in place before the slider takes it. With centre 999 and reach 250, a move to
// 1300 stops at 1249. Opposite sliders mirror each other, so one centre and one reach serve both.
void THorizonForm::SliderBeforeChange(TMySlider* Slider, int, int& Value) {
  const bool Across = Slider == SliderTop || Slider == SliderBottom;
  const int Centre = (Across ? SliderTop : SliderLeft)->Max() / 2;
  const int D = Across ? FMaxDeltaWidth : FMaxDeltaHeight;
  Value = std::clamp(Value, Centre - D, Centre + D);
}

void THorizonForm::SliderChanged(TMySlider* Slider, int) {
  // The flag is down while code sets the other three sliders, so that those moves are not handled
  // as the user's own. It must be up again afterwards, or later moves would go unnoticed.
  DoSliderEvent = false;
  CoupleSliders(Slider);
  DoSliderEvent = true;
  Slider->SetCurrentCursor(0);
  Redraw();
}

// Opposite ends mirror each other about their centre, and the ratio scales an offset from one axis
// to the other so that both lines tilt equally. With centres 999 and 499 and ratio 2, moving the
// top to 1099 puts the bottom at 899, the left at 299 and the right at 699.
void THorizonForm::CoupleSliders(TMySlider* Moved) {
  const int CT = SliderTop->Max() / 2, CL = SliderLeft->Max() / 2;
  int T = SliderTop->GetPosition(0), B = SliderBottom->GetPosition(0);
  int L = SliderLeft->GetPosition(0), R = SliderRight->GetPosition(0);
  if (Moved == SliderTop) {
    B = 2 * CT - T;
    const int D = CT - T;
    L = CL + Round(D * FLSurH);
    R = CL - Round(D * FLSurH);
  } else if (Moved == SliderBottom) {
    T = 2 * CT - B;
    const int D = CT - B;
    L = CL - Round(D * FLSurH);
    R = CL + Round(D * FLSurH);
  } else if (Moved == SliderLeft) {
    R = 2 * CL - L;
    const int V = Round((CL - L) / FLSurH);
    T = CT + V;
    B = CT - V;
  } else {
    // Division by the ratio undoes the scaling of the branches above: in the same example a right
    // slider at 699 gives V = -100, hence 1099 for the top and 899 for the bottom.
    L = 2 * CL - R;
    const int V = Round((CL - R) / FLSurH);
    T = CT - V;
    B = CT + V;
  }
  // The moved slider is left alone, so rounding never shifts it under the user's hand.
  if (Moved != SliderTop) SliderTop->SetPosProperty(0, T);
  if (Moved != SliderBottom) SliderBottom->SetPosProperty(0, B);
  if (Moved != SliderLeft) SliderLeft->SetPosProperty(0, L);
  if (Moved != SliderRight) SliderRight->SetPosProperty(0, R);
}

void THorizonForm::UpdateTransforms() {
  const int W = ThumbW(), H = ThumbH();
  const int CT = SliderTop->Max() / 2, CL = SliderLeft->Max() / 2;
  // Each line gives its own estimate of the tilt, and their mean evens out the rounding of the
  // coupling. For a 200 x 100 copy with the top 100 right of centre and the left 200 above it,
  // both come to about -11.31, and the label shows 11.31.
  const double A1 = std::atan2(H * 10 / 2.0, double(SliderTop->GetPosition(0) - CT)) * Degrees - 90;
  const double A2 = std::atan2(double(SliderLeft->GetPosition(0) - CL), W * 10 / 2.0) * Degrees;
  FAngle = (A1 + A2) / 2;
  LblAngle->setText(FormatReadOut(AngleFormat, -FAngle));
  LblAngle->adjustSize();
}

void THorizonForm::DrawOver(TBitmap* Canvas) {
  if (!CBGrille->isChecked()) return;
  const int W = ThumbW(), H = ThumbH();
  TAffineTransformation T;
  T.SetSrcRect(TRect{0, 0, W, H});
  // The turn is about the centre of the pixel grid, hence W - 1 and H - 1: a copy 201 wide turns
  // about column 100.
  T.Rotate((W - 1) / 2.0, (H - 1) / 2.0, FAngle);
  auto Mapped = [&](int X1, int Y1, int X2, int Y2) {
    double AX, AY, BX, BY;
    T.Transform(X1, Y1, AX, AY);
    T.Transform(X2, Y2, BX, BY);
    DrawLine(Canvas, AX, AY, BX, BY, false);
  };
  // A copy too small for a cell across (or down) shows no line across (or down) it.
  for (int I = 0; FGridSizeX > 0 && I <= FGridSizeX; ++I) {
    // The loop includes both ends, so the outer edges are drawn too: 4 cells on a width of 201
    // give columns 0, 50, 100, 150 and 200.
    const int X = Round(double(W - 1) / FGridSizeX * I);
    Mapped(X, 0, X, H - 1);
  }
  for (int J = 0; FGridSizeY > 0 && J <= FGridSizeY; ++J) {
    const int Y = Round(double(J) * (H - 1) / FGridSizeY);
    Mapped(0, Y, W - 1, Y);
  }
}

void THorizonForm::CorrectThumb(TBitmap* Out) {
  // The correction turns by -Angle counter-clockwise: Angle clockwise for the engine.
  TRect Kept{0, 0, ThumbW(), ThumbH()};
  if (CBCrop->isChecked()) {
    const TRect Cut = HorizonCropRect(ThumbW(), ThumbH(), FAngle);
    // An empty crop would leave nothing to show, so the whole frame is kept then.
    if (!Cut.IsEmpty()) Kept = Cut;
  }
  RotateBitmapWindow(FThumb.get(), Out, FAngle, Kept, clWhite, TAntialiasMode::amBilinear);
}

TCommandValues THorizonForm::Values() const { return FBinder.Values(); }

void THorizonForm::BOkClick() {
  // Without a thumbnail, or with a turn under a hundredth of a degree, OK just closes and no
  // command runs.
  if (!FThumb || std::abs(FAngle) < 0.01) {
    close();
    return;
  }
  RunFinalPass(Values());
}

namespace {

// The dialog made once, when the image is large enough.
QWidget* OpenHorizonForm(const TDialogContext& Context) {
  // The size test comes before the form is opened, so an unsuitable image gets no dialog at all.
  if (!CorrectionPossible(Context)) return nullptr;
  return OpenForm(HorizonForm(), Context);
}

}  // namespace

const std::vector<TCommandDialog>& HorizonDialogs() {
  static const std::vector<TCommandDialog> List = [] {
    TCommandDialog D = FormRow(HorizonForm(), HorizonCommand.Item, TDialogStep::dsOwn, true).On(TDialogPlace::dpImage);
    D.Open = OpenHorizonForm;
    return std::vector<TCommandDialog>{D};
  }();
  return List;
}
