#include "dialogs/filters/FiltreCmp.h"

#include <QCheckBox>
#include <QSlider>

#include "controls/ActiveDocument.h"
#include "controls/RadioGroup.h"
#include "dialogs/filters/FiltreReg.h"
#include "pixel/AlphaEdges.h"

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
  LastFilterInfo = miFiltreMask;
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
  LastFilterInfo = miFiltreMask;
  LastFilterFlag = 4;
  SetMainBar(1, 100, 5, 5, 10, kFmtEdgeRadius);
  ArrangeButtons();
}

void TAlphaDispContour::ApplyFilter() {
  ApplySelMask = false;
  if (TBitmap* M = LayerMask()) DiffuseLayerAlphaEdge(M, TBN->value());
}
