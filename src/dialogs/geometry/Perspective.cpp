/*
 * Corrects perspective from four guides whose ends are the cursors of four sliders.
 * UpdateTransforms crosses the guides into FCorners and derives two transformations from them:
 * GridTransform, which DrawOver uses to bend the grid into the quadrilateral, and ImageTransform,
 * its inverse, with which CorrectThumb fills the preview. Slider moves, clicks on the picture and
 * the symmetry box only change cursor positions; the corners follow from those. OK scales FCorners
 * from the reduced copy to background pixels and passes them to the command.
 */
#include "dialogs/geometry/Perspective.h"

#include <QCheckBox>
#include <QPushButton>
#include <cmath>

#include "commands/CorrectionCommands.h"
#include "controls/ActiveDocument.h"
#include "controls/CommandDialog.h"
#include "controls/DesignedText.h"
#include "controls/DlgColors.h"
#include "controls/FoncUtils.h"
#include "controls/MyMsgDlg.h"
#include "controls/MySlider.h"
#include "dialogs/geometry/GeomControls.h"
#include "pixel/BmpData24.h"
#include "pixel/TransformFunc.h"
#include "platform/Arith.h"
#include "texts/GeometryTexts.h"

using namespace geomui;

TPerspectiveForm*& PerspectiveForm() { return CommandDialogForm<TPerspectiveForm>(); }

TPerspectiveForm::TPerspectiveForm(QWidget* Parent) : TCorrectionForm("PerspectiveForm", PerspectiveCommand, Parent) {
  CBSymetrie = TextId(Named(PnlOptions, "CBSymetrie", new QCheckBox), TxtGeomSymmetry);
  CBSymetrie->setGeometry(14, 212, 190, 20);
  CBSymetrie->setChecked(true);
  // Each slider gets two cursors: 0 belongs to the upper or left guide, 1 to the lower or right
  // one. The rest of the form relies on these two indexes, for instance when it takes 1 - Index as
  // the opposite cursor.
  for (TMySlider* S : {SliderTop, SliderBottom, SliderLeft, SliderRight}) {
    AddSliderCursor(S, 0, UIFontColor);
    AddSliderCursor(S, 0, UIFontColor);
  }
  connect(CBSymetrie, &QCheckBox::clicked, this, [this] { CBSymetrieClick(); });
  connect(BOk, &QPushButton::clicked, this, [this] { BOkClick(); });
}

void TPerspectiveForm::InitDialog() {
  Redraw();
  UpdatePreview();
  SliderTop->SetCurrentCursor(0);
}

// The sliders are placed first, on the last column and row of the copy, because the loop then
// reads Max() to put the second cursor at the far end. The guides so start along the edges of the
// copy.
void TPerspectiveForm::ResetGuides() {
  PlaceSliders(ThumbW() - 1, ThumbH() - 1);
  for (TMySlider* S : {SliderTop, SliderBottom, SliderLeft, SliderRight}) {
    S->SetPosProperty(0, 0);
    S->SetPosProperty(1, S->Max());
    S->SetCurrentCursor(0);
  }
}

void TPerspectiveForm::UpdateTransforms() {
  const int W = ThumbW(), H = ThumbH();
  // Horizontal guide I from (0, left cursor I) to (W - 1, right cursor I); vertical guide
  // J from (top cursor J, 0) to (bottom cursor J, H - 1).
  auto Corner = [&](int I, int J) {
    // X and Y start from the cursor positions, so they hold defined values before the crossing is
    // computed. With W = H = 101, a horizontal guide from 0 to 20 and an upright one at 10 cross
    // at (10, 2).
    double X = SliderTop->GetPosition(J), Y = SliderLeft->GetPosition(I);
    LinesIntersection(0, SliderLeft->GetPosition(I), W - 1, SliderRight->GetPosition(I), SliderTop->GetPosition(J), 0,
                      SliderBottom->GetPosition(J), H - 1, X, Y);
    return TPoint{Round(X), Round(Y)};
  };
  // Clockwise from the upper left. ScaleToImage and the comparison in BOkClick depend on this
  // order.
  FCorners = {Corner(0, 0), Corner(0, 1), Corner(1, 1), Corner(1, 0)};
  GridTransform.SetSrcRect(TRect{0, 0, W, H});
  GridTransform.SetP0(FCorners[0]);
  GridTransform.SetP1(FCorners[1]);
  GridTransform.SetP2(FCorners[2]);
  GridTransform.SetP3(FCorners[3]);
  GridTransform.SetFlagInvert(false);
  // The preview needs the opposite direction of the grid: it takes over the same corners,
  // inverted, and its source rectangle becomes the bounds of the transformation just copied, so
  // Assign has to come first.
  ImageTransform.Assign(&GridTransform);
  ImageTransform.SetFlagInvert(true);
  ImageTransform.SetSrcRect(ImageTransform.GetBounds());
}

void TPerspectiveForm::DrawOver(TBitmap* Canvas) {
  const int W = ThumbW(), H = ThumbH();
  DrawLine(Canvas, 0, SliderLeft->GetPosition(0), W - 1, SliderRight->GetPosition(0), true);
  DrawLine(Canvas, 0, SliderLeft->GetPosition(1), W - 1, SliderRight->GetPosition(1), true);
  DrawLine(Canvas, SliderTop->GetPosition(0), 0, SliderBottom->GetPosition(0), H - 1, true);
  DrawLine(Canvas, SliderTop->GetPosition(1), 0, SliderBottom->GetPosition(1), H - 1, true);
  if (!CBGrille->isChecked()) return;
  GridTransform.Prepare();
  auto Mapped = [&](int X1, int Y1, int X2, int Y2) {
    double AX, AY, BX, BY;
    GridTransform.Transform(X1, Y1, AX, AY);
    GridTransform.Transform(X2, Y2, BX, BY);
    DrawLine(Canvas, AX, AY, BX, BY, false);
  };
  // A copy too small for a cell across (or down) shows no line across (or down) it.
  for (int I = 0; FGridSizeX > 0 && I <= FGridSizeX; ++I) {
    const int X = Round(double(W) / FGridSizeX * I);
    Mapped(X, 0, X, H);
  }
  for (int J = 0; FGridSizeY > 0 && J <= FGridSizeY; ++J) {
    const int Y = Round(double(J) * H / FGridSizeY);
    Mapped(0, Y, W, Y);
  }
}

void TPerspectiveForm::CorrectThumb(TBitmap* Out) {
  SetBitmap24(Out, ThumbW(), ThumbH(), clWhite);
  TransformBitmap(FThumb.get(), Out, &ImageTransform, TAntialiasMode::amBilinear, clWhite);
}

void TPerspectiveForm::SliderBeforeChange(TMySlider* Slider, int Index, int& Value) {
  // Each guide stays in the outer 37 % of its side.
  const int M = Slider->Max(), A = M * 37 / 100;
  // Value is corrected in place. With Max() = 299, A is 110: cursor 0 stays within 0 to 110 and
  // cursor 1 within 189 to 299, so the two cannot pass each other.
  if (Index == 0 && Value > A) Value = A;
  if (Index == 1 && Value < M - A) Value = M - A;
}

void TPerspectiveForm::SliderChanged(TMySlider* Slider, int Index) {
  if (CBSymetrie->isChecked()) {
    // DoSliderEvent is down while the opposite cursor is set, so that the mirrored move is not
    // mirrored back. With Max() = 299, moving cursor 0 to 40 puts cursor 1 at 259.
    DoSliderEvent = false;
    Slider->SetPosProperty(1 - Index, Slider->Max() - Slider->GetPosition(Index));
    DoSliderEvent = true;
  }
  Redraw();
}

// Switching symmetry on takes cursor 0 of each slider as the model and moves cursor 1 to match;
// switching it off leaves the guides where they are.
void TPerspectiveForm::CBSymetrieClick() {
  if (!CBSymetrie->isChecked()) return;
  DoSliderEvent = false;
  for (TMySlider* S : {SliderTop, SliderBottom, SliderLeft, SliderRight}) S->SetPosProperty(1, S->Max() - S->GetPosition(0));
  DoSliderEvent = true;
  Redraw();
}

void TPerspectiveForm::GrilleMouseDown(int X, int Y) {
  const int W = ThumbW(), H = ThumbH();
  // Each corner zone is a square of side A. On a copy of 300 x 200, A is 100: a click at (50, 40)
  // sets the top slider's cursor 0 to 50 and the left slider's to 40, while one at X = 150 is in
  // no zone and changes nothing.
  const int A = std::min(W / 2, H / 2);
  TMySlider *Across = nullptr, *Down = nullptr;
  int AcrossCursor = 0, DownCursor = 0;
  if (X < A && Y < A) {
    Across = SliderTop, Down = SliderLeft;
  } else if (X > W - A && Y < A) {
    Across = SliderTop, AcrossCursor = 1, Down = SliderRight;
  } else if (X < A && Y > H - A) {
    Across = SliderBottom, Down = SliderLeft, DownCursor = 1;
  } else if (X > W - A && Y > H - A) {
    Across = SliderBottom, AcrossCursor = 1, Down = SliderRight, DownCursor = 1;
  }
  if (!Across) return;
  // Only one end of each guide moves, so with a sloping guide the crossing comes near the click,
  // not exactly on it.
  Across->SetPosProperty(AcrossCursor, X);
  Down->SetPosProperty(DownCursor, Y);
}

// Near edges round down and far edges round up to the end of their pixel, so the scaled
// quadrilateral does not lose part of a border pixel. With FRatio = 2.5 and a copy 400 wide of a
// background of 1000, Lo(10) is 25, Hi(389) is 975 and Hi(399) is 1000.
std::array<TPoint, 4> TPerspectiveForm::ScaleToImage(int W, int H) const {
  const double R = FRatio;
  auto Lo = [R](int V) { return int(std::trunc(V * R)); };
  // A corner on the copy's last column or row stands for the background's far edge: the
  // ratio, taken on the longer side, may fall short of the other side by a fraction.
  auto Hi = [R](int V, int Max, int CopyLast) {
    return V >= CopyLast ? Max : std::min(int(std::ceil((V + 1) * R)), Max);
  };
  const int LastX = ThumbW() - 1, LastY = ThumbH() - 1;
  const std::array<TPoint, 4>& C = FCorners;
  return {TPoint{Lo(C[0].X), Lo(C[0].Y)}, TPoint{Hi(C[1].X, W, LastX), Lo(C[1].Y)},
          TPoint{Hi(C[2].X, W, LastX), Hi(C[2].Y, H, LastY)}, TPoint{Lo(C[3].X), Hi(C[3].Y, H, LastY)}};
}

void TPerspectiveForm::BOkClick() {
  const int W = ThumbW(), H = ThumbH();
  const TDocument* S = Doc();
  const TBitmap* Fond = S ? S->Background() : nullptr;
  // The corners of the untouched guides. FCorners is rounded to whole pixels, so an exact
  // comparison is enough.
  const std::array<TPoint, 4> Own{TPoint{0, 0}, TPoint{W - 1, 0}, TPoint{W - 1, H - 1}, TPoint{0, H - 1}};
  if (!FThumb || !Fond || FCorners == Own) {
    // Nothing to straighten: the dialog just closes, and the next show starts afresh.
    close();
    return;
  }
  TCommandValues V(PerspectiveCommand.Params);
  SetPerspectiveCorners(V, ScaleToImage(Fond->Width(), Fond->Height()));
  RunFinalPass(V);
}

namespace {

// The dialog made once, when the image is large enough.
QWidget* OpenPerspectiveForm(const TDialogContext& Context) {
  if (!CorrectionPossible(Context)) return nullptr;
  return OpenForm(PerspectiveForm(), Context);
}

}  // namespace

const std::vector<TCommandDialog>& PerspectiveDialogs() {
  static const std::vector<TCommandDialog> List = [] {
    TCommandDialog D = FormRow(PerspectiveForm(), PerspectiveCommand.Item, TDialogStep::dsOwn, true).On(TDialogPlace::dpImage);
    // The row's own opening is replaced, so that the size of the image is checked before the form
    // is made or shown.
    D.Open = OpenPerspectiveForm;
    return std::vector<TCommandDialog>{D};
  }();
  return List;
}
