#include "dialogs/geometry/TransformForm.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <cmath>

#include "controls/DesignedText.h"
#include "controls/Spin2.h"
#include "dialogs/geometry/GeomControls.h"
#include "pixel/TransformData.h"
#include "texts/CommonTexts.h"
#include "texts/GeometryTexts.h"

using namespace geomui;

const TCaption TTransformForm::AngleFormat = {TxtGeomAngleFormat.Id, TxtGeomAngleFormat.French};
const TCaption TTransformForm::ScaleFormat = {TxtScaleFormat.Id, TxtScaleFormat.French};
const TCaption TTransformForm::HorzFormat = {TxtGeomHorzFormat.Id, TxtGeomHorzFormat.French};
const TCaption TTransformForm::VertFormat = {TxtGeomVertFormat.Id, TxtGeomVertFormat.French};

QString FormatReadOut(const TCaption& Format, double Value) {
  const QString& DesignedFormat = Format.French;
  QString F = Format.Shown();
  // A translated format without one of the designed placeholders is not trusted.
  const bool Real = DesignedFormat.contains(QLatin1String("%.2f"));
  const QLatin1String Holder = Real ? QLatin1String("%.2f") : QLatin1String("%d");
  if (F.count(Holder) != 1) F = DesignedFormat;
  QString Number;
  if (Real) {
    Number = QString::number(Value, 'f', 2);
    Number.replace(u'.', LocaleDecimalSeparator());
  } else {
    Number = QString::number(qRound(Value));
  }
  const qsizetype At = F.indexOf(Holder);
  QString Out = F.left(At);
  Out.replace(QLatin1String("%%"), QLatin1String("%"));
  QString Rest = F.mid(At + Holder.size());
  Rest.replace(QLatin1String("%%"), QLatin1String("%"));
  return Out + Number + Rest;
}

namespace {

QSlider* MakeBar(QWidget* Parent, const char* Name, int Min, int Max, int Value, int Page, int Ticks, int Y) {
  auto* T = Named(Parent, Name, new QSlider(Qt::Horizontal));
  T->setRange(Min, Max);
  T->setValue(Value);
  T->setPageStep(Page);
  T->setSingleStep(1);
  T->setTickInterval(Ticks);
  T->setTickPosition(QSlider::TicksBelow);
  T->setGeometry(8, Y, 256, 30);
  return T;
}

}  // namespace

TTransformForm::TTransformForm(QWidget* Parent) : TMainDialogForm(Parent) {
  TextId(this, TxtTransform);
  GB1 = TextId(Named(this, "GB1", new QGroupBox), TxtGeomRotateScaleBox);
  GB1->setGeometry(8, 8, 272, 124);
  LblAngle = MakeLabel(GB1, "LblAngle", QString(), 12, 22);
  TBAngle = MakeBar(GB1, "TBAngle", -1000, 1000, 0, 100, 100, 38);
  LblEchelle = MakeLabel(GB1, "LblEchelle", QString(), 12, 72);
  TBEchelle = MakeBar(GB1, "TBEchelle", 30, 230, 100, 10, 10, 88);
  GB3 = TextId(Named(this, "GB3", new QGroupBox), TxtGeomSkewBox);
  GB3->setGeometry(8, 140, 272, 124);
  LblIX = MakeLabel(GB3, "LblIX", QString(), 12, 22);
  TBIX = MakeBar(GB3, "TBIX", -50, 50, 0, 10, 5, 38);
  LblIY = MakeLabel(GB3, "LblIY", QString(), 12, 72);
  TBIY = MakeBar(GB3, "TBIY", -50, 50, 0, 10, 5, 88);
  BReset = TextId(Named(this, "BReset", new QPushButton), TxtReset);
  BReset->setGeometry(8, 282, 96, 26);
  BOk = TextId(Named(this, "BOk", new QPushButton), TxtOk);
  BOk->setGeometry(112, 282, 80, 26);
  BAnnuler = TextId(Named(this, "BAnnuler", new QPushButton), TxtCancel);
  BAnnuler->setGeometry(200, 282, 80, 26);
  for (QSlider* T : {TBAngle, TBEchelle, TBIX, TBIY}) PrepareTrackBar(T);

  // The read-outs once with the design values.
  TBAngleChange();
  TBEchelleChange();
  TBIXChange();
  TBIYChange();
  Changed = false;
  connect(TBAngle, &QSlider::valueChanged, this, [this] { TBAngleChange(); });
  connect(TBEchelle, &QSlider::valueChanged, this, [this] { TBEchelleChange(); });
  connect(TBIX, &QSlider::valueChanged, this, [this] { TBIXChange(); });
  connect(TBIY, &QSlider::valueChanged, this, [this] { TBIYChange(); });
  connect(BReset, &QPushButton::clicked, this, [this] { BResetClick(); });
  OkButton = BOk;
  CancelButton = BAnnuler;
  DialogMode = TMainDialogMode::dmDialog;
  // Only the position is remembered: the bars start from their defaults at every show.
  IniOptions = TIniOption::ioPosition;
  setFixedSize(288, 320);
}

void TTransformForm::TBAngleChange() {
  LblAngle->setText(FormatReadOut(AngleFormat, TBAngle->value() / 10.0));
  LblAngle->adjustSize();
  Changed = true;
}

void TTransformForm::TBEchelleChange() {
  LblEchelle->setText(FormatReadOut(ScaleFormat, TBEchelle->value()));
  LblEchelle->adjustSize();
  Changed = true;
}

void TTransformForm::TBIXChange() {
  LblIX->setText(FormatReadOut(HorzFormat, TBIX->value()));
  LblIX->adjustSize();
  Changed = true;
}

void TTransformForm::TBIYChange() {
  LblIY->setText(FormatReadOut(VertFormat, TBIY->value()));
  LblIY->adjustSize();
  Changed = true;
}

void TTransformForm::ResetBars() {
  TBAngle->setValue(0);
  TBEchelle->setValue(100);
  TBIX->setValue(0);
  TBIY->setValue(0);
}

void TTransformForm::BResetClick() {
  Updating = true;
  ResetBars();
  Updating = false;
  UpdateTransform();
}

void TTransformForm::UpdateTransform() {
  if (Updating) return;
  RebuildTransform();
  Changed = false;
}

void TTransformForm::TrackBarKeyUp(QSlider*) {
  if (Changed) UpdateTransform();
}

double TTransformForm::ScaleFactor() const { return TBEchelle->value() / 100.0; }

void TTransformForm::ApplySkew(TAffineTransformation& T) const {
  if (TBIX->value() != 0 || TBIY->value() != 0) T.Skew(-TBIX->value() / 100.0, -TBIY->value() / 100.0);
}

void TTransformForm::ApplyRotation(TAffineTransformation& T, double Cx, double Cy) const {
  // The transformation turns counter-clockwise for a positive angle; the bar clockwise.
  if (TBAngle->value() != 0) T.Rotate(Cx, Cy, -TBAngle->value() / 10.0);
}

void TTransformForm::CentreOn(TAffineTransformation& T, const TRect& R) {
  // The bounds hold the transformed first and last pixels themselves, so their centre is
  // the middle of Left and Right, as R's is the middle of its first and last pixel.
  const TFloatRect B = T.GetBoundsR();
  T.TranslateF((R.Left + R.Right - 1) / 2.0 - (B.Left + B.Right) / 2.0,
               (R.Top + R.Bottom - 1) / 2.0 - (B.Top + B.Bottom) / 2.0);
  // A quarter turn's cosine is not quite 0 in floating point: the noise would push a
  // corner past a whole pixel and grow the bounds by one. Values within a hair of a half
  // pixel are taken as exact.
  TFloatMatrix M = T.Matrix;
  for (auto& Row : M)
    for (double& V : Row) {
      const double Half = std::round(V * 2) / 2;
      if (std::abs(V - Half) < 1e-9) V = Half;
    }
  // Written directly: Clear first so that the inverse is worked out again.
  T.Clear();
  T.Matrix = M;
}
