#include "dialogs/filters/FiltreCmp.h"

#include <QCheckBox>
#include <QSlider>

#include <QLabel>
#include <QPushButton>

#include "controls/ActiveDocument.h"
#include "controls/ColorEditor.h"
#include "controls/CommandHost.h"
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

// The layer's alpha mask, nullptr when it has none.
TBitmap* LayerMask() {
  IActiveDocument* S = ActiveDoc();
  TBitmap* M = S ? S->LeMasque() : nullptr;
  return M && !M->Empty() ? M : nullptr;
}
}  // namespace

TAlphaProgContour::TAlphaProgContour(QWidget* Parent) : TFilterNForm(Parent) {
  setObjectName(QStringLiteral("AlphaProgContour"));
  setWindowTitle(Title("MenuCalqueBordProgressif", QStringLiteral("Contour progressif")));
  LastFilterInfo = TModifInfo::miFiltreMask;
  LastFilterFlag = 4;
  SetMainBar(1, 100, 5, 5, 10, kFmtEdgeRadius);
  RGInflate = NewRadioGroup(Title("MenuSelContracter", QStringLiteral("Contracter")), 8);
  RGInflate->SetItems({QStringLiteral("Aucun"), QStringLiteral("Léger"), QStringLiteral("Moyen"),
                       QStringLiteral("Elevé")});
  RGInflate->SetItemIndex(2);
  RGInflate->resize(RGInflate->width(), 6 * CBRealTime->height());
  ArrangeButtons();
}

void TAlphaProgContour::ApplyFilter() {
  // The mask as a whole: the selection was hidden by the command.
  ApplySelMask = false;
  if (TBitmap* M = LayerMask())
    FeatherLayerAlpha(M, TBN->value(), TBoxBlurForm::InflateAmount(RGInflate->ItemIndex(), TBN->value()));
}

TAlphaDispContour::TAlphaDispContour(QWidget* Parent) : TFilterNForm(Parent) {
  setObjectName(QStringLiteral("AlphaDispContour"));
  setWindowTitle(Title("MenuCalqueBordDispersion", QStringLiteral("Dispersion")));
  LastFilterInfo = TModifInfo::miFiltreMask;
  LastFilterFlag = 4;
  SetMainBar(1, 100, 5, 5, 10, kFmtEdgeRadius);
  ArrangeButtons();
}

void TAlphaDispContour::ApplyFilter() {
  ApplySelMask = false;
  if (TBitmap* M = LayerMask()) DiffuseLayerAlphaEdge(M, TBN->value());
}

TAlphaOpacity::TAlphaOpacity(QWidget* Parent) : TFilterNForm(Parent) {
  setObjectName(QStringLiteral("AlphaOpacity"));
  setWindowTitle(Title("MenuCalqueOpacite", QStringLiteral("Opacité")));
  LastFilterInfo = TModifInfo::miFiltreMask;
  LastFilterFlag = 4;
  SetMainBar(0, 100, 5, 5, 100, QStringLiteral("Opacité : %d%%"));
  CBReset = NewCheckBox(QStringLiteral("Réinitialiser"), false, 8);
  ArrangeButtons();
}

void TAlphaOpacity::ApplyFilter() {
  IActiveDocument* S = ActiveDoc();
  TBitmap* M = LayerMask();
  if (!S || !M) return;
  const TRect R = S->LaSelection();
  if (CBReset->isChecked())
    MixColor(M, MixColors(clWhite, clBlack, TBN->value()), 100, R);
  else
    MixColor(M, clWhite, 100 - TBN->value(), R);
}

TAlphaGradientForm::TAlphaGradientForm(QWidget* Parent) : TFilterNForm(Parent) {
  setObjectName(QStringLiteral("AlphaGradientForm"));
  setWindowTitle(Title("MenuCalqueDegrade", QStringLiteral("Dégradé transparent")));
  LastFilterInfo = TModifInfo::miFiltreMask;
  LastFilterFlag = 4;
  FlagSelMask = 2;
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

void TAlphaGradientForm::ApplyFilter() {
  IActiveDocument* S = ActiveDoc();
  ICommandHost* H = CommandHost();
  TBitmap* M = LayerMask();
  if (!S || !H || !M) return;
  const TRect R = S->LaSelection();
  const TColor Start = MixColors(clBlack, clWhite, 5 * TBN->value());
  DrawGradient(M, Start, 100, clBlack, 100, uint8_t(GradientStyle(DirEdit->Direction())), R);
  // A mask step keeps the mask as it was in the bitmap snapshot.
  if (const TBitmap* Before = H->BmpUndo(); Before && Before->Width() == M->Width() && Before->Height() == M->Height())
    MaskMax24(Before, M, 0, 0, R);
}

TAlphaColorForm::TAlphaColorForm(QWidget* Parent) : TFilterNForm(Parent) {
  setObjectName(QStringLiteral("AlphaColorForm"));
  setWindowTitle(Title("MenuImageCouleurTrans", QStringLiteral("Couleur de transparence")));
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
  BindBarLabel(TBAlpha, LblAlpha, QStringLiteral("Opacité : %d%%"));
  ArrangeButtons();
}

void TAlphaColorForm::ApplyFilter() {
  // The whole layer, whatever the selection.
  ApplySelMask = false;
  IActiveDocument* S = ActiveDoc();
  TBitmap* M = LayerMask();
  TBitmap* B = S ? S->LeBitmap() : nullptr;
  if (!M || !B) return;
  TBitmap P;
  P.SetPixelFormat(pf24bit);
  P.SetSize(M->Width(), M->Height());
  const TRect All(0, 0, M->Width(), M->Height());
  P.Canvas()->Brush.Color = clWhite;
  P.Canvas()->Brush.Style = bsSolid;
  P.Canvas()->FillRect(All);
  ColorToMaskInverse24(B, &P, ColorEdit->Color(), TBN->value(), false, All);
  const int Alpha = 255 - TBAlpha->value() * 255 / 100;
  PaintColorMask24(&P, All, M, 0, 0, All, RGB(Alpha, Alpha, Alpha), 100);
}
