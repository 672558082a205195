#include "shell/MainPrintProps.h"

#include <QAction>
#include <QDateTime>
#include <QFileInfo>
#include <QLocale>
#include <QMenu>
#include <QToolBar>

#include "controls/FoncUtils.h"
#include "dialogs/files/Impr.h"
#include "dialogs/files/Prop.h"
#include "dialogs/files/SaveOp.h"
#include "extensions/LoadDLLTranslation.h"
#include "document/LayerStack.h"
#include "document/MyGraphic.h"
#include "document/Undo.h"
#include "view/MyImageLayeredView.h"
#include "files/BmpCouleurs.h"
#include "files/BmpOE2.h"
#include "files/FreeMetadata.h"
#include "shell/Commun.h"
#include "shell/ImgForm.h"
#include "shell/Main.h"
#include "shell/ShellParts.h"

namespace {

bool AnyLayerVisible(const TMyImageLayered* Img) {
  if (!Img) return false;
  for (int I = 0; I < Img->Layers()->Count(); ++I)
    if (Img->Layers()->GetItem(I)->Visible) return true;
  return false;
}

}  // namespace

// The save options are the program's own: every save of the main window asks them on
// the page of the format (or sets the format's defaults with the SaveDefault preference).
bool ISaveOptionsPart::AskSaveOptions(const TFileGraphic& Graphic, const QString& FileName, const TBitmap* Saved) {
  // Its preview and its Exif box are the active document's, through the window's roles.
  CreateFormOnce(SaveOpForm());
  SaveOpForm()->SetContext(ServicesRoles(MainServices()));
  return AskFormatSaveOptions(Graphic, FileName,
                              static_cast<int>(Saved ? Saved->PixelFormat() : TPixelFormat::pfDevice));
}

void CreatePrintPropsCommands(TMainForm* F) {
  // Printing to a PDF file is always possible here, so a printer is always at hand.
  F->ImpressionPossible = true;
  // The print button stands for the item and runs the same command.
  F->BindCommand("MenuFichierImprimer", [F] { MenuFichierImprimerClick(F); });
  F->BindCommand("MenuFichierInfos", [F] { MenuFichierInfosClick(F); });
}

void MenuFichierImprimerClick(TMainForm* F) {
  if (!F->UneImage() || !F->ActionPossible(nullptr)) return;
  TMyImageLayered* Img = F->Image();
  if (!AnyLayerVisible(Img)) return;
  F->MasquerSelection();
  Img->MergeLayersForPreview(false);
  const QAction* Item = F->findChild<QAction*>(QStringLiteral("MenuFichierImprimer"));
  const QString Title = Item ? Item->text().remove(u'&') : QStringLiteral("Imprimer...");
  PrintBitmap(F, Img->Bitmap(), Title, F->NomFichier(), Img->ResolutionX > 0 ? Img->ResolutionX : 96,
              F->UniteDefautPrn());
  if (ActiveImageForm() && ActiveImageForm()->View) ActiveImageForm()->View->Invalidate();
}

void MenuFichierInfosClick(TMainForm* F) {
  if (!F->UneImage()) return;
  {
    TActionGuard Busy(F);
    CreateFormOnce(PropForm());
    PropForm()->OnCommentSaved = [F] {
      if (TNewImgForm* Doc = ActiveImageForm()) Doc->Document()->FlagUndoModified = true;
      F->MajUndoRedo();
      F->MajMenus();
    };
    PropForm()->SetContext(ServicesRoles(F));
    PropForm()->ReadData(F->NomFichier(), ImageInfoText(), DocumentMetadata(F->Image()), true);
  }
  if (ActiveImageForm() && ActiveImageForm()->View) ActiveImageForm()->View->Invalidate();
  PropForm()->show();
}
