/*
 * Turns, scales and skews the edited path by the bars of the base form. Showing the dialog
 * measures the path, each rebuild hands it a fresh pending transformation worked out from those
 * first bounds, and closing either validates or cancels it.
 */
#include "dialogs/geometry/RotPath.h"

#include <QHideEvent>
#include <QPushButton>
#include <QSlider>

#include "controls/CommandDialog.h"
#include "controls/VectorPath.h"
#include "pixel/TransformData.h"
#include "controls/PathEditing.h"

TRotPathForm*& RotPathForm() { return CommandDialogForm<TRotPathForm>(); }

TRotPathForm::TRotPathForm(QWidget* Parent) : TTransformForm(Parent) {
  setObjectName(QStringLiteral("RotPathForm"));
  connect(BOk, &QPushButton::clicked, this, [this] { BOkClick(); });
}

void TRotPathForm::ResetValues() {
  ResetBars();
  PathRect = Path ? Path->BmpBounds(1) : TRect();
}

void TRotPathForm::InitDialog() { ResetValues(); }

// Does nothing without a path or with empty bounds. The turn is about the middle of the first and
// last pixel: Left 10 and Right 21 give 15. Scale takes no centre, so CentreOn must come last to
// bring the path back over PathRect.
void TRotPathForm::BuildTransform() {
  if (!Path || PathRect.IsEmpty()) return;
  TAffineTransformation T;
  T.SetSrcRect(PathRect);
  ApplySkew(T);
  ApplyRotation(T, (PathRect.Left + PathRect.Right - 1) / 2.0, (PathRect.Top + PathRect.Bottom - 1) / 2.0);
  const double S = ScaleFactor();
  if (TBEchelle->value() != 100) T.Scale(S, S);
  CentreOn(T, PathRect);
  Path->SetTransformation(&T);
}

// CloseOk goes first: hideEvent then finds DialogOk set and leaves the pending transformation for
// validation.
void TRotPathForm::BOkClick() {
  CloseOk();
  if (Path) Path->ValidateTransformation();
}

// A spontaneous hide comes from the window system, for example on minimising, and must not cancel
// the work.
void TRotPathForm::hideEvent(QHideEvent* Event) {
  if (!Event->spontaneous() && !InheritedOnly && !DialogOk && Path) Path->CancelTransformation();
  TTransformForm::hideEvent(Event);
}

const std::vector<TCommandDialog>& PathTransformDialogs() {
  static const std::vector<TCommandDialog> List = [] {
    TCommandDialog Transform = ReadiedRow(
        RotPathForm(), "PopPathTransformFree",
        [](TRotPathForm* D, const TDialogContext& C) {
          IPathEditing* Editing = C.Path;
          if (Editing && !C.Title.isEmpty() && Editing->TranslatedTitles()) D->setWindowTitle(C.Title);
          if (Editing) Editing->ShowPath();
          D->Path = Editing ? Editing->TransformablePath() : nullptr;
        },
        TDialogStep::dsOwn);
    Transform.OfMode = true;
    Transform.Allows = [](const TDialogContext& C) { return C.Path && C.Path->TransformablePath(); };
    return std::vector<TCommandDialog>{Transform};
  }();
  return List;
}
