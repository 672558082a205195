#include "dialogs/filters/FiltreCmp.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <initializer_list>

#include "controls/ColorEditor.h"
#include "controls/MyDirection.h"
#include "controls/RadioGroup.h"
#include "dialogs/filters/FiltreReg.h"
#include "pixel/AlphaEdges.h"
#include "pixel/BmpData24.h"
#include "pixel/ColorUtils.h"
#include "pixel/Filtres24.h"
#include "pixel/Gradient.h"
#include "pixel/Mask24.h"

namespace {
const QString kFmtEdgeRadius = QStringLiteral("Rayon : %d pixels");
const QString kFmtOpacity = QStringLiteral("Opacité : %d%%");

// The layer's alpha mask in a pass, nullptr when it has none.
TBitmap* PassMask(const TCommandPass& P) { return P.Mask && !P.Mask->Empty() ? P.Mask : nullptr; }

TCommandParam Value(const QString& Name, double Min, double Max, double Default) {
  return {Name, Min, Max, Default, QString()};
}

// The values of Record in the order of its list.
TCommandValues RecordOf(const TCommandRecord& Record, std::initializer_list<double> List) {
  TCommandValues V(Record.Params);
  int I = 0;
  for (double X : List) V.Set(I++, X);
  return V;
}

// Repeat is offered only while the current layer has a mask.
constexpr int kRepeatWithMask = 4;
}  // namespace

const TCommandRecord AlphaProgContourRecord{
    "MenuCalqueBordProgressif",
    QStringLiteral("Contour progressif"),
    TModifInfo::miFiltreMask,
    {Value(kFmtEdgeRadius, 1, 100, 10), Value(QStringLiteral("Contracter"), 0, 3, 2)},
    [](const TCommandPass& P) {
      const int Radius = P.IntValue(0);
      if (TBitmap* M = PassMask(P)) FeatherLayerAlpha(M, Radius, TBoxBlurForm::InflateAmount(P.IntValue(1), Radius));
    },
    -1,
    kRepeatWithMask};

const TCommandRecord AlphaDispContourRecord{
    "MenuCalqueBordDispersion",
    QStringLiteral("Dispersion"),
    TModifInfo::miFiltreMask,
    {Value(kFmtEdgeRadius, 1, 100, 10)},
    [](const TCommandPass& P) {
      if (TBitmap* M = PassMask(P)) DiffuseLayerAlphaEdge(M, P.IntValue(0));
    },
    -1,
    kRepeatWithMask};

const TCommandRecord AlphaOpacityRecord{
    "MenuCalqueOpacite",
    QStringLiteral("Opacité"),
    TModifInfo::miFiltreMask,
    {Value(kFmtOpacity, 0, 100, 100), Value(QStringLiteral("Réinitialiser"), 0, 1, 0)},
    [](const TCommandPass& P) {
      TBitmap* M = PassMask(P);
      if (!M) return;
      const int Percent = P.IntValue(0);
      // Reset: the whole area at that opacity; else its opacity scaled to the percentage.
      if (P.IntValue(1) != 0)
        MixColor(M, MixColors(clWhite, clBlack, Percent), 100, P.Rect);
      else
        MixColor(M, clWhite, 100 - Percent, P.Rect);
    },
    1,
    kRepeatWithMask};

const TCommandRecord AlphaGradientRecord{
    "MenuCalqueDegrade",
    QStringLiteral("Dégradé transparent"),
    TModifInfo::miFiltreMask,
    {Value(QStringLiteral("Niveau : %d"), 1, 20, 20), Value(QStringLiteral("Direction"), 0, 7, 6)},
    [](const TCommandPass& P) {
      TBitmap* M = PassMask(P);
      if (!M) return;
      const TColor Start = MixColors(clBlack, clWhite, 5 * P.IntValue(0));
      DrawGradient(M, Start, 100, clBlack, 100, uint8_t(TAlphaGradientForm::GradientStyle(P.IntValue(1))), P.Rect);
      // A mask step keeps the mask as it was in the bitmap snapshot: no pixel turns more
      // opaque than it was.
      if (const TBitmap* Before = P.Source(); Before && Before->Width() == M->Width() && Before->Height() == M->Height())
        MaskMax24(Before, M, 0, 0, P.Rect);
    },
    2,
    kRepeatWithMask};

const TCommandRecord AlphaColorRecord{
    "MenuImageCouleurTrans",
    QStringLiteral("Couleur de transparence"),
    TModifInfo::miFiltreMask,
    {Value(QStringLiteral("Tolérance : %d"), 0, 100, 30), Value(QStringLiteral("Couleur :"), 0, 0xFFFFFF, 0xFFFFFF),
     Value(kFmtOpacity, 0, 100, 0)},
    [](const TCommandPass& P) {
      // The whole layer, whatever the selection.
      TBitmap* M = PassMask(P);
      TBitmap* B = P.Bitmap;
      if (!M || !B) return;
      TBitmap Keyed;
      Keyed.SetPixelFormat(TPixelFormat::pf24bit);
      Keyed.SetSize(M->Width(), M->Height());
      const TRect All(0, 0, M->Width(), M->Height());
      Keyed.Canvas()->Brush.Color = clWhite;
      Keyed.Canvas()->Brush.Style = TBrushStyle::bsSolid;
      Keyed.Canvas()->FillRect(All);
      ColorToMaskInverse24(B, &Keyed, TColor(P.IntValue(1)), P.IntValue(0), false, All);
      const int Alpha = 255 - P.IntValue(2) * 255 / 100;
      PaintColorMask24(&Keyed, All, M, 0, 0, All, RGB(Alpha, Alpha, Alpha), 100);
    },
    -1};

TAlphaProgContour::TAlphaProgContour(QWidget* Parent) : TFilterNForm(Parent) {
  setObjectName(QStringLiteral("AlphaProgContour"));
  setWindowTitle(Title(AlphaProgContourRecord.Item, AlphaProgContourRecord.Caption));
  UseRecord(AlphaProgContourRecord);
  SetMainBar(1, 100, 5, 5, 10, kFmtEdgeRadius);
  RGInflate = NewRadioGroup(Title("MenuSelContracter", QStringLiteral("Contracter")), 8);
  RGInflate->SetItems({QStringLiteral("Aucun"), QStringLiteral("Léger"), QStringLiteral("Moyen"),
                       QStringLiteral("Elevé")});
  RGInflate->SetItemIndex(2);
  RGInflate->resize(RGInflate->width(), 6 * CBRealTime->height());
  ArrangeButtons();
}

TCommandValues TAlphaProgContour::RecordValues() const {
  return RecordOf(AlphaProgContourRecord, {double(TBN->value()), double(RGInflate->ItemIndex())});
}

TAlphaDispContour::TAlphaDispContour(QWidget* Parent) : TFilterNForm(Parent) {
  setObjectName(QStringLiteral("AlphaDispContour"));
  setWindowTitle(Title(AlphaDispContourRecord.Item, AlphaDispContourRecord.Caption));
  UseRecord(AlphaDispContourRecord);
  SetMainBar(1, 100, 5, 5, 10, kFmtEdgeRadius);
  ArrangeButtons();
}

TAlphaOpacity::TAlphaOpacity(QWidget* Parent) : TFilterNForm(Parent) {
  setObjectName(QStringLiteral("AlphaOpacity"));
  setWindowTitle(Title(AlphaOpacityRecord.Item, AlphaOpacityRecord.Caption));
  UseRecord(AlphaOpacityRecord);
  SetMainBar(0, 100, 5, 5, 100, kFmtOpacity);
  CBReset = NewCheckBox(QStringLiteral("Réinitialiser"), false, 8);
  ArrangeButtons();
}

TCommandValues TAlphaOpacity::RecordValues() const {
  return RecordOf(AlphaOpacityRecord, {double(TBN->value()), CBReset->isChecked() ? 1.0 : 0.0});
}

TAlphaGradientForm::TAlphaGradientForm(QWidget* Parent) : TFilterNForm(Parent) {
  setObjectName(QStringLiteral("AlphaGradientForm"));
  setWindowTitle(Title(AlphaGradientRecord.Item, AlphaGradientRecord.Caption));
  UseRecord(AlphaGradientRecord);
  SetMainBar(1, 20, 1, 1, 20, QStringLiteral("Niveau : %d"));
  DirEdit = NewDirectionEdit(6, 8);
  DirEdit->SetActiveColor(0x0099FF);
  // The direction edit at the top left, the bar and its label beside it.
  DirEdit->move(BApercu->x(), Rescale(16));
  LblN->move(Rescale(77), Rescale(17));
  TBN->setGeometry(LblN->x() - Rescale(6), Rescale(33), width() - BApercu->x() - LblN->x() + Rescale(6),
                   TBN->height());
  ArrangeButtons();
}

int TAlphaGradientForm::GradientStyle(int Direction) {
  static const int Styles[] = {3, 9, 4, 8, 5, 7, 2, 6};
  return Direction >= 0 && Direction < 8 ? Styles[Direction] : 2;
}

TCommandValues TAlphaGradientForm::RecordValues() const {
  return RecordOf(AlphaGradientRecord, {double(TBN->value()), double(DirEdit->Direction())});
}

TAlphaColorForm::TAlphaColorForm(QWidget* Parent) : TFilterNForm(Parent) {
  setObjectName(QStringLiteral("AlphaColorForm"));
  setWindowTitle(Title(AlphaColorRecord.Item, AlphaColorRecord.Caption));
  UseRecord(AlphaColorRecord);
  // Never offered for Repeat.
  SetLastFilter = false;
  SetMainBar(0, 100, 5, 5, 30, QStringLiteral("Tolérance : %d"));
  const QPoint LabelAt = LblN->pos(), BarAt = TBN->pos();
  LblColor = NewLabel(QStringLiteral("Couleur :"), 8);
  ColorEdit = NewColorEdit(clWhite, 4);
  // The colour takes the bar's place; the bar moves below it.
  LblColor->move(LabelAt);
  ColorEdit->move(BarAt);
  LblN->move(LblN->x(), ColorEdit->y() + ColorEdit->height() + Rescale(16));
  TBN->move(TBN->x(), LblN->y() + LblN->height() + Rescale(4));
  LblAlpha = NewLabel(QString(), 8);
  LblAlpha->move(LblAlpha->x(), TBN->y() + TBN->height() + Rescale(8));
  TBAlpha = NewBar(0, 100, 5, 5, 0, 4);
  TBAlpha->move(TBAlpha->x(), LblAlpha->y() + LblAlpha->height() + Rescale(4));
  BindBarLabel(TBAlpha, LblAlpha, kFmtOpacity);
  ArrangeButtons();
}

TCommandValues TAlphaColorForm::RecordValues() const {
  return RecordOf(AlphaColorRecord,
                  {double(TBN->value()), double(ColorToRGB(ColorEdit->Color())), double(TBAlpha->value())});
}
