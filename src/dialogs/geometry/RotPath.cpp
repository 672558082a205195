#include "dialogs/geometry/RotPath.h"

#include <QHideEvent>
#include <QPushButton>
#include <QSlider>

#include "controls/CommandDialog.h"
#include "controls/VectorPath.h"
#include "pixel/TransformData.h"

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

void TRotPathForm::BOkClick() {
  CloseOk();
  if (Path) Path->ValidateTransformation();
}

void TRotPathForm::hideEvent(QHideEvent* Event) {
  if (!Event->spontaneous() && !InheritedOnly && !DialogOk && Path) Path->CancelTransformation();
  TTransformForm::hideEvent(Event);
}
