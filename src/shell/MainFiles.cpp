// Opening an image file into a document window and saving the active document: the
// files dispatch does the reading and writing, the main window's hook around it refuses
// a file that is already open, asks before a format that loses layers, transparency or
// the alpha channel and prepares the flat bitmap of a non-layered format. Also the
// recent-file list and the Open, Save and Save As commands.
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>

#include "controls/FoncUtils.h"
#include "controls/LibLang.h"
#include "controls/MyMsgDlg.h"
#include "files/BmpCouleurs.h"
#include "files/BmpExtOE.h"
#include "files/BmpOE2.h"
#include "document/view/MyGraphic.h"
#include "files/FreeImageLib.h"
#include "shell/Main.h"
#include "extensions/TextStore.h"
#include "shell/ShellHooks.h"

TBitmap* SavedBitmap = nullptr;
TMyImageLayered* LoadingImage = nullptr;
bool SaveTestFormat = false;

int SavedBitmapPixelFormat() { return SavedBitmap ? SavedBitmap->PixelFormat() : pfDevice; }

namespace {

QString Extension(const QString& FileName) { return QFileInfo(FileName).suffix().toLower(); }

bool IsLayeredFile(const QString& FileName) { return Extension(FileName) == u"gwi"; }

bool ViaFreeImage(const QString& FileName) {
  const QString E = Extension(FileName);
  return FreeImageLoaded() && (E == u"tif" || E == u"tiff" || E == u"tga" || E == u"webp");
}

// "Description (extensions)" of the format FreeImage finds in the file's content;
// empty without FreeImage.
QString RealFormatDescription(const QString& FileName) {
  const int Format = FreeImageFileType(FileName);
  if (Format < 0) return QString();
  return QStringLiteral("%1 (%2)").arg(FreeImageDescription(Format), FreeImageMasks(Format));
}

// Installs a hook of the files dispatch for one open or save, and puts back the one
// that was there.
class TFileHookScope {
 public:
  explicit TFileHookScope(TFileEvent Hook) : FOld(std::move(FileEventHook)) { FileEventHook = std::move(Hook); }
  ~TFileHookScope() { FileEventHook = std::move(FOld); }

 private:
  TFileEvent FOld;
};

}  // namespace

// --- Open.

void TMainForm::Ouvrir(const QString& FileName, bool NewImg, bool Maj) {
  const QFileInfo Info(FileName);
  if (Info.suffix().isEmpty() || !Info.isFile()) return;
  DebutAction(GetTrStaOpening);
  UpdateAllImageWindows();
  struct TEnd {
    TMainForm* F;
    ~TEnd() { F->FinAction(); }
  } End{this};
  TFileHookScope Hook([this](const TFileGraphic& G, const QString& N, bool& Accept, uint8_t Code) {
    ImageFileEvent(G, N, Accept, Code);
  });
  auto Loading = std::make_unique<TMyImageLayered>();
  LoadingImage = Loading.get();
  struct TClear {
    ~TClear() { LoadingImage = nullptr; }
  } Clear;
  if (!LoadDocumentFile(FileName, Loading.get())) return;
  const int NbCol = LastFileColorCount();
  const bool BadFormat = OptionsOE.XBadFormat;

  TNewImgForm* Form = nullptr;
  if (!NewImg) {
    RetablirImage(Loading.get(), FileName);
    Form = ActiveImageForm;
  } else if (TempFileSwitch) {
    Form = NouvelleImage(Loading.get(), QString(), srcImport, NbCol);
  } else {
    Form = NouvelleImage(Loading.get(), FileName, srcFile, NbCol);
  }
  if (!Form) return;

  if (Force16M) {
    TLayerItem* Bkg = Form->Image()->Layers()->GetItem(0);
    TBitmap* B = Bkg ? Bkg->Bitmap() : nullptr;
    if (B && B->Transparent) {
      const TColor Key = ColorToRGB(B->TransparentColor());
      Bkg->CheckCreateMask(false);
      if (TBitmap* M = Bkg->Mask())
        for (int y = 0; y < B->Height(); ++y)
          for (int x = 0; x < B->Width(); ++x)
            if (GetBitmapPixel(*B, x, y) == Key) SetBitmapPixel(*M, x, y, clWhite);
      B->Transparent = false;
      Form->Image()->ColorCount = 16777216;
      Form->View->ColorCount = 16777216;
      Form->Image()->Bitmap()->Transparent = false;
      MajMenus();
      AfficherInfos();
    }
  }
  ApplyLoadInfo(Form->Image());
  Form->View->ResolutionX = Form->Image()->ResolutionX > 0 ? Form->Image()->ResolutionX : 96.0;
  Form->View->ResolutionY = Form->Image()->ResolutionY > 0 ? Form->Image()->ResolutionY : 96.0;
  Form->View->Metadata = Form->Image()->Metadata;
  if (Maj && !TempFileSwitch) {
    if (!VerrouillerDir) {
      FOuvrirDir = Info.absolutePath();
      if (UniqueDir) FEnregistrerDir = FOuvrirDir;
    }
    AjouterListeFichiers(FileName);
  }
  if (NewImg && BadFormat)
    ShowMsgDlg(FormatLibText(GetTrFmtBadFormat, QStringLiteral("Le format du fichier ne correspond pas !\rLe format correct est <%s>"),
                             {RealFormatDescription(FileName)}),
               mtInformation, mbOK, QString());
  Form->View->Invalidate();
}

bool TMainForm::CheckNotAlreadyOpen(const QString& FileName) {
  if (FlagNaviguer) return true;
  TNewImgForm* Open = FindImageForm(FileName);
  if (!Open) return true;
  Open->BringMDIToFront();
  Open->View->Invalidate();
  ShowMsgDlg(GetTrDlgMain7, mtWarning, mbOK, QString());
  return false;
}

// --- Save.

bool TMainForm::ConfirmSaveFormat(const QString& FileName) {
  TMyImageLayered* Img = Image();
  if (!Img) return false;
  auto Ask = [](const QString& Text) { return ShowMsgDlg(Text, mtConfirmation, mbYes | mbNo, QString()) == mrYes; };
  if (Img->Layers()->Count() >= 2 && !SupportsLayers(FileName)) return Ask(GetTrDlgMain8);
  if (!ModeRGBA(true) || SupportsAlpha(FileName, true)) {
    const TBitmap* Bkg = LeFond();
    if (!Bkg || !Bkg->Transparent || KeepsTransparentColor(FileName)) return true;
    return Ask(GetTrDlgMain10);
  }
  return Ask(GetTrDlgMain11);
}

void TMainForm::PrepareSaveBitmap(const QString& FileName) {
  TMyImageLayered* Img = Image();
  if (!SavedBitmap || !Img || IsLayeredFile(FileName)) return;
  if (ModeRGBA(true) && SupportsAlpha(FileName, true)) {
    Img->MergeLayersInRGBA(SavedBitmap);
    return;
  }
  if (Img->Layers()->Count() == 1) {
    SavedBitmap->Assign(LeFond());
    if (SavedBitmap->Transparent) {
      if (ViaFreeImage(FileName)) {
        const TColor Key = ColorToRGB(SavedBitmap->TransparentColor());
        TBitmap Rgba;
        Rgba.Assign(SavedBitmap);
        Rgba.SetPixelFormat(pf32bit);
        for (int y = 0; y < Rgba.Height(); ++y) {
          uint8_t* Row = static_cast<uint8_t*>(Rgba.ScanLine(y));
          for (int x = 0; x < Rgba.Width(); ++x) {
            uint8_t* P = Row + 4 * x;
            const TColor C = RGB(P[2], P[1], P[0]);
            P[3] = C == Key ? 0 : 255;
          }
        }
        Rgba.Transparent = false;
        SavedBitmap->Assign(&Rgba);
        return;
      }
      if (!KeepsTransparentColor(FileName)) SavedBitmap->Transparent = false;
    }
    const int Colors = NbCouleurs();
    if (Colors > 0 && Colors <= 256) {
      const QString E = Extension(FileName);
      if (E == u"bmp" || E == u"png" || E == u"tif" || E == u"tiff")
        SetBitmapColorCount(SavedBitmap, Colors, false, nullptr);
      else if (E == u"rle" || E == u"tga")
        SetBitmapColorCount(SavedBitmap, 256, false, nullptr);
    }
    return;
  }
  Img->MergeLayersForPreview(false);
  SavedBitmap->Assign(Img->Bitmap());
}

void TMainForm::ImageFileEvent(const TFileGraphic& Graphic, const QString& FileName, bool& Accept, uint8_t Event) {
  switch (Event) {
    case feBeforeLoad:
      Accept = FlagRetablir || CheckNotAlreadyOpen(FileName);
      break;
    case feBeforeSave:
      Accept = true;
      if (SaveTestFormat) Accept = ConfirmSaveFormat(FileName);
      if (!Accept) return;
      PrepareSaveBitmap(FileName);
      if (ShellHooks.AskSaveOptions) Accept = ShellHooks.AskSaveOptions(Graphic, FileName);
      break;
    case feError:
      if (ShellHooks.StopSlideshow) ShellHooks.StopSlideshow();
      break;
    default:
      break;
  }
}

bool TMainForm::Enregistrer(QString Fichier, QString Defaut, bool SaveDir, bool TestFic) {
  TNewImgForm* Doc = ActiveImageForm;
  if (!Doc) return false;
  TBitmap Flat;
  SavedBitmap = &Flat;
  DebutDialogueEx();
  struct TEnd {
    TMainForm* F;
    ~TEnd() {
      SavedBitmap = nullptr;
      SaveTestFormat = false;
      F->FinAction();
      F->FinDialogueEx();
    }
  } End{this};
  DebutAction(GetTrStaSaving);
  const bool DialogSave = Fichier.isEmpty();
  if (DialogSave) {
    if (QFileInfo(Defaut).path() == u"." && !Defaut.startsWith(u'.')) Defaut = QDir(FEnregistrerDir).filePath(Defaut);
    if (QFileInfo(Defaut).suffix().isEmpty() || !IsSavableFile(Defaut) ||
        (IsLayeredFile(Defaut) && Doc->Image()->Layers()->Count() < 2 && !ModeRGBA(true)))
      Defaut = QFileInfo(Defaut).path() + u'/' + QFileInfo(Defaut).completeBaseName() +
               (Doc->Image()->Layers()->Count() >= 2 ? QStringLiteral(".gwi") : QStringLiteral(".png"));
  }
  TFileHookScope Hook([this](const TFileGraphic& G, const QString& N, bool& Accept, uint8_t Code) {
    ImageFileEvent(G, N, Accept, Code);
  });
  SaveTestFormat = TestFic;
  PrepareSaveInfo(Doc->Image());
  // The writers refuse an empty bitmap before asking the hook, which prepares the real one.
  if (const TBitmap* Bkg = LeFond()) Flat.Assign(Bkg);
  if (!SaveImageFile(Fichier, &Flat, Doc->Image(), Defaut)) return false;

  Doc->ResetModified();
  Doc->NomFichier = Fichier;
  AfficherInfos();
  if (DialogSave && !VerrouillerDir) {
    FEnregistrerDir = QFileInfo(Fichier).absolutePath();
    if (UniqueDir) FOuvrirDir = FEnregistrerDir;
  }
  Doc->SourceType = srcFile;
  if (DialogSave && SaveDir) {
    Doc->SetCaption(QFileInfo(Fichier).fileName());
    SetWindowMenuCaption(Doc, Doc->Caption());
    AjouterListeFichiers(Fichier);
  }
  MajMenus();
  return true;
}

// --- The recent list.

void TMainForm::AjouterListeFichiers(const QString& FileName) {
  for (qsizetype i = 0; i < ListeFichiers.size(); ++i)
    if (ListeFichiers[i].compare(FileName, Qt::CaseInsensitive) == 0) {
      ListeFichiers.move(i, 0);
      return;
    }
  if (ListeFichiers.size() >= MaxRecentFiles) ListeFichiers.removeLast();
  ListeFichiers.prepend(FileName);
}

void TMainForm::SupprimerListeFichiers(const QString& FileName) {
  for (qsizetype i = 0; i < ListeFichiers.size(); ++i)
    if (ListeFichiers[i].compare(FileName, Qt::CaseInsensitive) == 0) {
      ListeFichiers.removeAt(i);
      return;
    }
}

void TMainForm::RenommerListeFichiers(const QString& FileName, const QString& NewName) {
  for (QString& F : ListeFichiers)
    if (F.compare(FileName, Qt::CaseInsensitive) == 0) {
      F = NewName;
      return;
    }
}

// --- Commands.

void TMainForm::MenuFichierOuvrirClick() {
  const std::unique_ptr<QStringList> Names = OpenImagesDialog(FOuvrirDir);
  if (!Names) return;
  const int Count = std::min<int>(Names->size(), MaxCommandLineFiles);
  for (int i = 0; i < Count; ++i) Ouvrir((*Names)[i], true, true);
}

void TMainForm::MenuFichierEnregistrerClick() {
  if (!UneImage() || !ActionPossible(nullptr)) return;
  if (ActiveImageForm->IsFileSource() && IsSavableFile(NomFichier()))
    Enregistrer(NomFichier(), QString(), true, true);
  else
    Enregistrer(QString(), QFileInfo(NomFichier()).fileName(), true, true);
}

void TMainForm::MenuFichierEnregistrerSousClick() {
  if (!UneImage() || !ActionPossible(nullptr)) return;
  Enregistrer(QString(), QFileInfo(NomFichier()).fileName(), true, true);
}
