#include "dialogs/geometry/NewBkg.h"

#include <QPushButton>

#include "controls/ColorEditor.h"
#include "controls/ActiveDocument.h"
#include "controls/CommandHost.h"
#include "controls/Chrome.h"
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
  DialogMode = TMainDialogMode::dmPipette;
  setFixedSize(212, 90);
}

void TNewBkgForm::ChangerCouleur(TColor Couleur) { ColorEdit->SetColor(Couleur); }

void TNewBkgForm::BOkClick() {
  CloseOk();
  IActiveDocument* Doc = ActiveDoc();
  ICommandHost* Host = CommandHost();
  IChrome* Ui = Chrome();
  if (!Doc || !Doc->UneImage() || !Doc->LeFond()) return;
  TActionGuard Busy(Host);
  const bool RGBA = Doc->ModeRGBA(false);
  TBitmap Bmp;
  InitLayerBitmap(&Bmp, Doc->LeFond()->Width(), Doc->LeFond()->Height(), ColorEdit->Color());
  Doc->InsertBackgroundLayer(&Bmp, false);
  Host->PreparerUndo(TModifInfo::miInsertBkg, windowTitle());
  if (auto* Step = dynamic_cast<TUndoInsertBakground*>(Doc->ListeUndo() ? Doc->ListeUndo()->CurrentUndo() : nullptr)) {
    const TLayerItem* Old = Doc->Image()->Layers()->GetItem(1);
    Step->OldBkgCaption = Old ? Old->Caption : QString();
    Step->IsRGBA = RGBA;
    Step->Transparent = false;
  }
  Host->MajMenus();
  Ui->AfficherInfos();
}

void MenuCalqueFond1Click(QObject*) {
  IActiveDocument* S = ActiveDoc();
  if (!S || !S->UneImage()) return;
  CreateFormOnce(NewBkgForm);
  NewBkgForm->show();
}
