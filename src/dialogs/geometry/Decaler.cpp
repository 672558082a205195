#include "dialogs/geometry/Decaler.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHideEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>

#include "controls/ActiveDocument.h"
#include "controls/CommandHost.h"
#include "controls/Spin2.h"
#include "dialogs/geometry/GeomControls.h"
#include "dialogs/geometry/GeomUtils.h"
#include "document/MyGraphic.h"
#include "document/MyGraphic.h"
#include "document/Undo.h"
#include "pixel/ImgUtils.h"

using namespace geomui;

TDecalerForm* DecalerForm = nullptr;
QString DecalerTitle = QStringLiteral("Décaler");

namespace {

TSpinEdit2* MakeAmountEdit(QWidget* Parent, const char* Name, int X, int Y) {
  auto* E = Named(Parent, Name, new TSpinEdit2);
  E->SetMinValue(0);
  E->SetMaxValue(1000);
  E->setMaxLength(4);
  E->SetValue2(0);
  E->setGeometry(X, Y, 60, 22);
  return E;
}

}  // namespace

TDecalerForm::TDecalerForm(QWidget* Parent) : TMainDialogForm(Parent) {
  setObjectName(QStringLiteral("DecalerForm"));
  setWindowTitle(DecalerTitle);
  BGHoriz = Named(this, "BGHoriz", new QGroupBox(QStringLiteral(" Axe horizontal ")));
  BGHoriz->setGeometry(8, 8, 200, 80);
  RBGauche = Named(BGHoriz, "RBGauche", new QRadioButton(QStringLiteral("Gauche")));
  RBGauche->setGeometry(12, 22, 90, 20);
  RBDroite = Named(BGHoriz, "RBDroite", new QRadioButton(QStringLiteral("Droite")));
  RBDroite->setGeometry(104, 22, 90, 20);
  RBDroite->setChecked(true);
  Label1 = MakeLabel(BGHoriz, "Label1", QStringLiteral("Pixels :"), 12, 52);
  SEDX = MakeAmountEdit(BGHoriz, "SEDX", 104, 48);
  GBVerti = Named(this, "GBVerti", new QGroupBox(QStringLiteral(" Axe vertical ")));
  GBVerti->setGeometry(8, 94, 200, 80);
  RBHaut = Named(GBVerti, "RBHaut", new QRadioButton(QStringLiteral("Haut")));
  RBHaut->setGeometry(12, 22, 90, 20);
  RBBas = Named(GBVerti, "RBBas", new QRadioButton(QStringLiteral("Bas")));
  RBBas->setGeometry(104, 22, 90, 20);
  RBBas->setChecked(true);
  Label2 = MakeLabel(GBVerti, "Label2", QStringLiteral("Pixels :"), 12, 52);
  SEDY = MakeAmountEdit(GBVerti, "SEDY", 104, 48);
  CBPreview = Named(this, "CBPreview", new QCheckBox(QStringLiteral("Aperçu direct")));
  CBPreview->setGeometry(12, 182, 190, 20);
  BApercu = Named(this, "BApercu", new QPushButton(QStringLiteral("Aperçu")));
  BApercu->setGeometry(216, 14, 80, 26);
  BOk = Named(this, "BOk", new QPushButton(QStringLiteral("Ok")));
  BOk->setGeometry(216, 114, 80, 26);
  BAnnuler = Named(this, "BAnnuler", new QPushButton(QStringLiteral("Annuler")));
  BAnnuler->setGeometry(216, 146, 80, 26);

  for (QRadioButton* R : {RBGauche, RBDroite, RBHaut, RBBas})
    connect(R, &QRadioButton::clicked, this, [this] { OptionChanged(); });
  connect(SEDX, &TSpinEdit2::OnChange, this, [this] { OptionChanged(); });
  connect(SEDY, &TSpinEdit2::OnChange, this, [this] { OptionChanged(); });
  connect(CBPreview, &QCheckBox::clicked, this, [this] { CBPreviewClick(); });
  connect(BApercu, &QPushButton::clicked, this, [this] { BApercuClick(); });
  connect(BOk, &QPushButton::clicked, this, [this] { BOkClick(); });
  OkButton = BOk;
  CancelButton = BAnnuler;
  DialogMode = TMainDialogMode::dmDialog;
  setFixedSize(304, 212);
}

void TDecalerForm::showEvent(QShowEvent* Event) {
  if (!Event->spontaneous() && !InheritedOnly) {
    Preview = false;
    DX = 0;
    DY = 0;
  }
  TMainDialogForm::showEvent(Event);
}

void TDecalerForm::InitDialog() {
  Changed = SEDX->Value() != 0 || SEDY->Value() != 0;
  BApercu->setEnabled(!CBPreview->isChecked());
  if (Changed && CBPreview->isChecked()) {
    BApercuClick();
    UpdateActiveImage();
  }
}

void TDecalerForm::OptionChanged() {
  if (Updating) return;
  Changed = true;
  if (CBPreview->isChecked()) BApercuClick();
}

void TDecalerForm::WithdrawPreview() {
  IActiveDocument* Doc = ActiveDoc();
  ICommandHost* Host = CommandHost();
  if (!Doc || !Preview) return;
  Host->RestaureBitmap();
  Doc->OffsetAllLayers(-DX, -DY, false);
}

void TDecalerForm::CBPreviewClick() {
  BApercu->setEnabled(!CBPreview->isChecked());
  if (CBPreview->isChecked()) {
    if (Changed) BApercuClick();
    return;
  }
  if (!Preview) return;
  WithdrawPreview();
  DX = 0;
  DY = 0;
  Preview = false;
  Changed = true;
  if (ICommandHost* S = CommandHost()) S->RefreshBitmap();
}

void TDecalerForm::BApercuClick() {
  if (SEDX->text().isEmpty() || SEDY->text().isEmpty()) {
    if (!CBPreview->isChecked()) WarnEmptyFields();
    return;
  }
  IActiveDocument* Doc = ActiveDoc();
  ICommandHost* Host = CommandHost();
  if (!Doc || !Doc->UneImage()) return;
  TActionGuard Busy(Host);
  WithdrawPreview();
  TBitmap* Fond = Doc->LeFond();
  TBitmap* Mask = Doc->ModeRGBA(false) ? Doc->Image()->Layers()->GetItem(0)->Mask() : nullptr;
  DX = RBGauche->isChecked() ? -SEDX->Value() : SEDX->Value();
  OffsetBitmapWrapH(Fond, DX);
  if (Mask) OffsetBitmapWrapH(Mask, DX);
  DY = RBHaut->isChecked() ? -SEDY->Value() : SEDY->Value();
  OffsetBitmapWrapV(Fond, DY);
  if (Mask) OffsetBitmapWrapV(Mask, DY);
  Doc->OffsetAllLayers(DX, DY, false);
  Host->RefreshBitmap();
  Changed = false;
  Preview = true;
}

void TDecalerForm::BOkClick() {
  if (SEDX->text().isEmpty() || SEDY->text().isEmpty()) {
    WarnEmptyFields();
    return;
  }
  if (SEDX->Value() == 0 && SEDY->Value() == 0) {
    close();
    return;
  }
  CloseOk();
  IActiveDocument* Doc = ActiveDoc();
  ICommandHost* Host = CommandHost();
  if (!Doc || !Doc->UneImage()) return;
  if (Changed) BApercuClick();
  Doc->Image()->NotifyLayersReset();
  if (TUndoItem* Step = Doc->ListeUndo() ? Doc->ListeUndo()->CurrentUndo() : nullptr) {
    Step->SetLayerOffset(TPoint(DX, DY));
  }
  Host->LayerChanged();
}

void TDecalerForm::hideEvent(QHideEvent* Event) {
  if (!Event->spontaneous() && !InheritedOnly && !DialogOk) {
    if (Preview)
      if (IActiveDocument* Doc = ActiveDoc()) Doc->OffsetAllLayers(-DX, -DY, false);
    if (ICommandHost* Host = CommandHost()) Host->AnnulerFiltre(Preview);
    Preview = false;
    DX = 0;
    DY = 0;
  }
  TMainDialogForm::hideEvent(Event);
}

void MenuImageDecalerClick(QObject*) {
  IActiveDocument* Doc = ActiveDoc();
  ICommandHost* Host = CommandHost();
  if (!Doc || !Doc->UneImage()) return;
  Host->PreparerUndo(TModifInfo::miBkgAll, DecalerTitle);
  CreateFormOnce(DecalerForm);
  DecalerForm->show();
}
