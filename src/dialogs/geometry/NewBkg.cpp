#include "dialogs/geometry/NewBkg.h"

#include <QPushButton>

#include "controls/ColorEditor.h"
#include "controls/MainServices.h"
#include "dialogs/geometry/GeomControls.h"
#include "document/LayerUtils.h"
#include "document/MyGraphic.h"
#include "document/Undo.h"

using namespace geomui;

TNewBkgForm* NewBkgForm = nullptr;

TNewBkgForm::TNewBkgForm(QWidget* Parent) : TPipetteForm(Parent) {
  setObjectName(QStringLiteral("NewBkgForm"));
  setWindowTitle(QStringLiteral("Insérer un nouveau fond"));
  LblCouleur = MakeLabel(this, "LblCouleur", QStringLiteral("Couleur :"), 12, 18);
  ColorEdit = Named(this, "ColorEdit", new TColorEdit);
  ColorEdit->setGeometry(80, 14, 120, 22);
  ColorEdit->SetColor(clWhite);
  ColorEdit->SetCustomText(QStringLiteral("Autres couleurs..."));
  BOk = Named(this, "BOk", new QPushButton(QStringLiteral("Ok")));
  BAnnuler = Named(this, "BAnnuler", new QPushButton(QStringLiteral("Annuler")));
  BOk->setGeometry(32, 52, 80, 26);
  BAnnuler->setGeometry(120, 52, 80, 26);
  connect(BOk, &QPushButton::clicked, this, [this] { BOkClick(); });
  OkButton = BOk;
  CancelButton = BAnnuler;
  DialogMode = dmPipette;
  setFixedSize(212, 90);
}

void TNewBkgForm::ChangerCouleur(TColor Couleur) { ColorEdit->SetColor(Couleur); }

void TNewBkgForm::BOkClick() {
  CloseOk();
  TMainServices* S = MainServices();
  if (!S || !S->UneImage() || !S->LeFond()) return;
  TActionGuard Busy(S);
  const bool RGBA = S->ModeRGBA(false);
  TBitmap Bmp;
  InitLayerBitmap(&Bmp, S->LeFond()->Width(), S->LeFond()->Height(), ColorEdit->Color());
  S->InsertBackgroundLayer(&Bmp, false);
  S->PreparerUndo(miInsertBkg, windowTitle());
  if (auto* Step = dynamic_cast<TUndoInsertBakground*>(S->ListeUndo() ? S->ListeUndo()->CurrentUndo() : nullptr)) {
    const TLayerItem* Old = S->Image()->Layers()->GetItem(1);
    Step->OldBkgCaption = Old ? Old->Caption : QString();
    Step->IsRGBA = RGBA;
    Step->Transparent = false;
  }
  S->MajMenus();
  S->AfficherInfos();
}

void MenuCalqueFond1Click(QObject*) {
  TMainServices* S = MainServices();
  if (!S || !S->UneImage()) return;
  CreateFormOnce(NewBkgForm);
  NewBkgForm->show();
}
