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
#include "shell/DialogLanguage.h"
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

namespace {
// The save options of each format, asked before the file is written.
class TSaveOptionsPart : public ISaveOptionsPart {
 public:
  bool AskSaveOptions(const TFileGraphic& Graphic, const QString& FileName) override {
    // The dialog is made here once a pack is loaded, so that it shows the pack's words.
    if (LanguageLoaded) {
      CreateFormOnce(SaveOpForm);
      TranslateSaveOptionsDialog(SaveOpForm);
    }
    return AskFormatSaveOptions(Graphic, FileName, SavedBitmapPixelFormat());
  }
};
}  // namespace

void InstallSaveOptionsHook() {
  static TSaveOptionsPart Part;
  InstallShellPart<ISaveOptionsPart>(&Part);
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
  // The dialogs are made here once a pack is loaded, so that they show the pack's words.
  if (LanguageLoaded) {
    CreateFormOnce(ImprForm);
    CreateFormOnce(AnnulerForm);
    TranslatePrintDialogs(ImprForm, AnnulerForm);
  }
  PrintBitmap(Img->Bitmap(), Title, F->NomFichier(), Img->ResolutionX > 0 ? Img->ResolutionX : 96,
              F->UniteDefautPrn());
  if (ActiveImageForm && ActiveImageForm->View) ActiveImageForm->View->Invalidate();
}

QString PropertiesInfoText(TMainForm* F) {
  TNewImgForm* Doc = ActiveImageForm;
  TMyImageLayered* Img = F->Image();
  if (!Doc || !Img || !F->LeFond()) return QString();
  const TBitmap* Bkg = F->LeFond();
  const int W = Bkg->Width(), H = Bkg->Height();
  int64_t LayerMemory = 0;
  for (int I = 0; I < Img->Layers()->Count(); ++I) {
    const TLayerItem* L = Img->Layers()->GetItem(I);
    LayerMemory += int64_t(L->Bitmap()->Width()) * L->Bitmap()->Height() * 3;
    if (L->Mask()) LayerMemory += int64_t(L->Mask()->Width()) * L->Mask()->Height() * 3;
  }
  const int64_t UndoMemory = F->ListeUndo() ? F->ListeUndo()->GetMemSize() : 0;
  const QLocale Loc;
  QString Size, Folder, Date;
  const QFileInfo Info(Doc->NomFichier);
  if (Doc->IsFileSource() && Info.isFile()) {
    Size = FileSizeToText(Info.size(), false);
    Folder = Info.absolutePath();
    if (Folder.size() > 50) Folder.insert(49, u'\r');
    Date = Loc.toString(Info.lastModified(), QLocale::ShortFormat);
  } else {
    Size = Folder = QStringLiteral("<non enregistré>");
    Date = Loc.toString(QDateTime::currentDateTime(), QLocale::ShortFormat);
  }
  Img->MergeLayersForPreview(false);
  const int Colors = CountColors(Img->Bitmap());
  const double Dpi = Img->ResolutionX > 0 ? Img->ResolutionX : 96;
  double PW = W / Dpi, PH = H / Dpi;
  QString UnitWord = QStringLiteral("pouces");
  if (F->UniteDefautPrn() == 0) {
    PW *= 2.54;
    PH *= 2.54;
    UnitWord = QStringLiteral("cm");
  }
  const QString Dims = QStringLiteral("%1 x %2 %3 ==> %4 x %5 %6  (%7 dpi)")
                           .arg(W)
                           .arg(H)
                           .arg(QStringLiteral("pixels"))
                           .arg(Loc.toString(PW, 'f', 2), Loc.toString(PH, 'f', 2), UnitWord, Loc.toString(Dpi, 'f', 2));
  return QStringLiteral("Nom de l'image : %1\rDossier : %2\rDimensions : %3\rNombre de couleurs : %4\r\rTaille du fichier : "
                        "%5\rDate : %6\r\rTaille en mémoire : %7\rTaille totale en mémoire avec l'historique : %8%9\r")
      .arg(Info.fileName(), Folder, Dims)
      .arg(Colors)
      .arg(Size, Date, FileSizeToText(LayerMemory, false), FileSizeToText(LayerMemory + UndoMemory, false),
           QString(33, u' '));
}

void MenuFichierInfosClick(TMainForm* F) {
  if (!F->UneImage()) return;
  {
    TActionGuard Busy(F);
    CreateFormOnce(PropForm);
    TranslatePropertiesDialog(PropForm, TMainServices::TitreMenu(F->MenuItem("MenuFichierInfos")));
    PropForm->OnCommentSaved = [F] {
      if (TNewImgForm* Doc = ActiveImageForm) Doc->FlagUndoModified = true;
      F->MajUndoRedo();
      F->MajMenus();
    };
    PropForm->ReadData(F->NomFichier(), PropertiesInfoText(F), DocumentMetadata(F->Image()), true);
  }
  if (ActiveImageForm && ActiveImageForm->View) ActiveImageForm->View->Invalidate();
  PropForm->show();
}
