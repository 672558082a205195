// Opening an image file into a document window and saving the active document: the
// files dispatch does the reading and writing, the main window's listeners around it
// refuse a file that is already open, ask before a format that loses layers,
// transparency or the alpha channel, prepare the flat bitmap of a non-layered format
// and ask the format's options. Also the recent-file list and the Open, Save and Save
// As commands.
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QStandardPaths>
#include <QToolBar>
#include <algorithm>

#include "controls/FoncUtils.h"
#include "controls/LibLang.h"
#include "controls/MyMsgDlg.h"
#include "document/LayerStream.h"
#include "document/MyGraphic.h"
#include "document/TxtData.h"
#include "texts/TextStore.h"
#include "files/BmpConvert.h"
#include "files/BmpCouleurs.h"
#include "files/BmpExtOE.h"
#include "files/BmpOE2.h"
#include "files/DocumentFiles.h"
#include "files/FileFormats.h"
#include "files/FreeImageLib.h"
#include "platform/Exceptions.h"
#include "platform/GifImage.h"
#include "shell/Main.h"
#include "shell/ShellParts.h"
#include "view/MyImageLayeredView.h"

namespace {

// Prepares Saved, holding the background, as the flat bitmap written for FileName's
// (non-layered) format: the layers merged with their alpha where the format keeps it,
// else the background alone with its transparent colour and colour count where the
// format keeps them, else the visible layers merged.
void PrepareSaveBitmap(TMyImageLayered* Img, const QString& FileName, TBitmap* Saved) {
  if (Img) PrepareFlatBitmap(Img, Img->ColorCount, FileName, Saved);
}

// The main window's listeners of the files dispatch while it opens or saves a
// document, in the order they are told: a file already open is not opened again; the
// user accepts a format that loses data (AskFormat); the flat bitmap is prepared and the
// format's options asked; a failure stops the slideshow.
class TMainFileListeners {
 public:
  TMainFileListeners(TMainForm* F, bool AskFormat) {
    FOpen = AddFileListener([F](const TFileEvent& E, bool& Accept) {
      if (E.Code == feBeforeLoad) Accept = F->FlagRetablir || F->CheckNotAlreadyOpen(E.FileName);
    });
    if (AskFormat)
      FFormat = AddFileListener([F](const TFileEvent& E, bool& Accept) {
        if (E.Code == feBeforeSave) Accept = F->ConfirmSaveFormat(E.FileName);
      });
    FSave = AddFileListener([F](const TFileEvent& E, bool& Accept) {
      if (E.Code != feBeforeSave) return;
      PrepareSaveBitmap(F->Image(), E.FileName, E.SaveBitmap);
      Accept = ShellPart<ISaveOptionsPart>().AskSaveOptions(E.Graphic, E.FileName, E.SaveBitmap);
    });
    FError = AddFileListener([](const TFileEvent& E, bool&) {
      if (E.Code == feError) ShellPart<ISlideshowPart>().StopSlideshow();
    });
  }

 private:
  TFileListenerScope FOpen, FFormat, FSave, FError;
};

}  // namespace

// --- Open.

QString DefaultImageFolder() {
  const QString Pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
  if (!Pictures.isEmpty() && QFileInfo(Pictures).isDir()) return Pictures;
  return QDir::homePath();
}

void TMainForm::Ouvrir(const QString& Name, bool NewImg, bool Maj) {
  if (!IsImageFile(Name, false)) return;
  const QFileInfo Info(Name);
  // A document always carries the file's full path (titles, recent list, the
  // already-open test).
  const QString FileName = QDir::cleanPath(Info.absoluteFilePath());
  ++FOpening;
  DebutAction(GetTrStaOpening);
  UpdateAllImageWindows();
  struct TEnd {
    TMainForm* F;
    ~TEnd() {
      F->FinAction();
      if (--F->FOpening == 0) F->OpenWaitingHandOversLater();
    }
  } End{this};
  const TMainFileListeners Listeners(this, false);
  auto Loading = std::make_unique<TMyImageLayered>();
  if (!LoadDocumentFile(FileName, Loading.get())) return;
  const int NbCol = LastFileColorCount();
  const bool BadFormat = OptionsOE.XBadFormat;
  if (!ReadAllLayers(FileName, Loading.get())) return;

  TNewImgForm* Form = nullptr;
  if (!NewImg) {
    RetablirImage(Loading.get(), FileName);
    Form = ActiveImageForm();
  } else if (StartupContext.TempFileSwitch) {
    Form = NouvelleImage(Loading.get(), QString(), TImageSourceType::srcImport, NbCol);
  } else {
    Form = NouvelleImage(Loading.get(), FileName, TImageSourceType::srcFile, NbCol);
  }
  if (!Form) return;

  // True colour: a transparent colour becomes the background's alpha mask (the readers
  // may have made the mask already), and the image no longer counts its colours.
  TMyImageLayered* Img = Form->Image();
  if (MainSettings.Force16M && MakeTrueColourAfterLoad(Img)) {
    MajMenus();
    AfficherInfos();
  }
  ApplyLoadInfo(Img);
  if (Maj && !StartupContext.TempFileSwitch) {
    if (!MainSettings.LockDir) {
      MainSettings.Open = Info.absolutePath();
      if (MainSettings.UniqueDir) MainSettings.Save = MainSettings.Open;
    }
    AjouterListeFichiers(FileName);
  }
  if (NewImg && BadFormat)
    ShowMsgDlg(FormatLibText(GetTrFmtBadFormat, QStringLiteral("Le format du fichier ne correspond pas !\rLe format correct est <%s>"),
                             {FreeImageFormatName(FileName)}),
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
  if (Img->Layers()->Count() >= 2 && IsGifFile(FileName)) {
    // Layers are often the frames of an animation: a GIF written here holds one image, and
    // the animated GIF command writes one frame per layer.
    QString Where = TitreMenu(MenuItem("MenuGifAnim"));
    if (MenuOutils) Where = TitreMenu(MenuOutils->menuAction()) + QStringLiteral(" > ") + Where;
    return Ask(FormatStoreText(GetTrDlgGifOneFrame, {Where}));
  }
  if (Img->Layers()->Count() >= 2 && !SupportsLayers(FileName)) return Ask(GetTrDlgMain8);
  if (!ModeRGBA(true) || SupportsAlpha(FileName, true)) {
    const TBitmap* Bkg = LeFond();
    if (!Bkg || !Bkg->Transparent || KeepsTransparentColor(FileName)) return true;
    return Ask(GetTrDlgMain10);
  }
  return Ask(GetTrDlgMain11);
}

bool TMainForm::Enregistrer(QString Fichier, QString Defaut, bool SaveDir, bool TestFic) {
  TNewImgForm* Doc = ActiveImageForm();
  if (!Doc) return false;
  DebutDialogueEx();
  struct TEnd {
    TMainForm* F;
    ~TEnd() {
      F->FinAction();
      F->FinDialogueEx();
    }
  } End{this};
  DebutAction(GetTrStaSaving);
  const bool DialogSave = Fichier.isEmpty();
  if (DialogSave) {
    if (QFileInfo(Defaut).path() == u"." && !Defaut.startsWith(u'.')) Defaut = QDir(MainSettings.Save).filePath(Defaut);
    const bool Layered = Doc->Image()->Layers()->Count() >= 2;
    if (HasNoExtension(Defaut) || !IsSavableFile(Defaut) || (SupportsLayers(Defaut) && !Layered && !ModeRGBA(true))) {
      const TFileFormat* Layers = LayeredFileFormat();
      Defaut = QFileInfo(Defaut).path() + u'/' + QFileInfo(Defaut).completeBaseName() + u'.' +
               (Layered && Layers ? Layers->Extensions.first() : QStringLiteral("png"));
    }
  }
  const TMainFileListeners Listeners(this, TestFic);
  PrepareSaveInfo(Doc->Image());
  // The writers refuse an empty bitmap before telling the listeners, which prepare the
  // real one in it.
  TBitmap Flat;
  if (const TBitmap* Bkg = LeFond()) Flat.Assign(Bkg);
  if (!SaveImageFile(Fichier, &Flat, Doc->Image(), Defaut)) return false;

  // Counts as saved under its new name, a file source from now on.
  Doc->Document()->MarkSaved(Fichier);
  AfficherInfos();
  if (DialogSave && !MainSettings.LockDir) {
    MainSettings.Save = QFileInfo(Fichier).absolutePath();
    if (MainSettings.UniqueDir) MainSettings.Open = MainSettings.Save;
  }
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

void TMainForm::MenuFichierOuvrirClick(QObject* Sender) {
  if (!ActionPossible(Sender)) return;
  std::unique_ptr<QStringList> Names;
  {
    // "Ouverture" while the dialog is up, without the hourglass.
    TActionGuard Busy(this, GetTrStaOpening, false);
    Names = OpenImagesDialog(MainSettings.Open);
  }
  if (!Names) return;
  TDialogueGuard Nested(this);
  const int Count = std::min<int>(Names->size(), MaxCommandLineFiles);
  for (int i = 0; i < Count; ++i) Ouvrir((*Names)[i], true, true);
  ShellPart<IImageExplorerPart>().ExplorerFollowActiveImage();
  TellFilesLeftOut(FilesPastLimit(*Names));
}

void TMainForm::MenuFichierEnregistrerClick() {
  if (!UneImage() || !ActionPossible(nullptr)) return;
  if (ActiveImageForm()->IsFileSource() && IsSavableFile(NomFichier()))
    Enregistrer(NomFichier(), QString(), true, true);
  else
    Enregistrer(QString(), QFileInfo(NomFichier()).fileName(), true, true);
}

void TMainForm::MenuFichierEnregistrerSousClick() {
  if (!UneImage() || !ActionPossible(nullptr)) return;
  Enregistrer(QString(), QFileInfo(NomFichier()).fileName(), true, true);
}

void TMainForm::MenuEnregistrerDansClick(int Tag) {
  if (!UneImage() || Tag < 0 || Tag > 4) return;
  QString Defaut = NomFichier();
  switch (Tag) {
    case 1: Defaut = FileNameInFolder(Defaut, FMasqueDir); break;
    case 2: Defaut = FileNameInFolder(Defaut, FMotifDir); break;
    case 3: Defaut = FileNameInFolder(Defaut, FTextureDir); break;
    case 4: {
      const QString InFolder = FileNameInFolder(Defaut, PngDir);
      const QFileInfo I(InFolder);
      Defaut = QDir(I.path()).filePath(I.completeBaseName() + QStringLiteral(".png"));
      break;
    }
    default: break;
  }
  Enregistrer(QString(), Defaut, false, false);
}

void TMainForm::MenuFichierRecentsClick() {
  const int Count = static_cast<int>(ListeFichiers.size());
  for (int k = 0; k < MaxRecentFiles; ++k) {
    QAction* Item = MenuFichierRecent[k];
    Item->setVisible(Count > k);
    if (Count <= k) continue;
    QString Name = MiddleEllipsis(QFileInfo(ListeFichiers[k]).fileName(), 30);
    Name.replace(u'&', QStringLiteral("&&"));
    Item->setText(QStringLiteral("%1  %2").arg(k + 1).arg(Name));
  }
}

void TMainForm::MenuFichierNClick(int Tag) {
  if (Tag < 0 || Tag >= ListeFichiers.size()) return;
  // The list changes as the file opens: keep the name.
  const QString FileName = ListeFichiers[Tag];
  Ouvrir(FileName, true, true);
  ShellPart<IImageExplorerPart>().ExplorerFollowActiveImage();
}

void TMainForm::MenuFichierFermerClick() {
  if (ActiveImageForm()) FermerImage(ActiveImageForm(), false);
}

void TMainForm::MenuFichierFermerToutClick() {
  while (ActiveImageForm())
    if (!FermerImage(ActiveImageForm(), false)) return;
}

void TMainForm::MenuFichierClick() { UpdateMenuStates(); }

void TMainForm::DllPluginAboutClick(QAction* Item) {
  QString Text;
  if (Item && Item->data().toInt() == 1)
    Text = QStringLiteral("FreeImage is a free open source image library.\rhttps://freeimage.sourceforge.io");
  else if (Item && Item->data().toInt() == 2)
    Text = QStringLiteral("Plugin host for 8bf filters.\rThe host library \"8bf_64.gwl\" is the work of its own authors.");
  ShowMsgDlg(Text, mtInformation, mbOK, TitreMenu(MenuPluginAPropos->menuAction()));
}

void TMainForm::AddImageLibraryAbout() {
  for (QAction* A : MenuPluginAPropos->actions())
    if (A->data().toInt() == 1) return;
  QAction* Item = MenuPluginAPropos->addAction(QStringLiteral("FreeImage"));
  Item->setObjectName(QStringLiteral("MenuAboutFreeImage"));
  Item->setData(1);
  connect(Item, &QAction::triggered, this, [this, Item] { DllPluginAboutClick(Item); });
  MenuPluginAPropos->menuAction()->setVisible(true);
}

void TMainForm::CreateFileCommands() {
  MenuFichierRecents = SubMenu("MenuFichierRecents");
  for (int k = 0; k < MaxRecentFiles; ++k) {
    const QByteArray Name = "MenuFichierRecent" + QByteArray::number(k + 1);
    QAction* A = MenuItem(Name.constData());
    A->setData(k);
    BindCommand(A, [this, k] { MenuFichierNClick(k); });
    MenuFichierRecent[k] = A;
  }
  connect(MenuFichierRecents, &QMenu::aboutToShow, this, &TMainForm::MenuFichierRecentsClick);

  MenuFichierEnregistrer = MenuItem("MenuFichierEnregistrer");
  MenuFichierEnregistrerSous = MenuItem("MenuFichierEnregistrerSous");
  MenuFichierEnregistrerDans = SubMenu("MenuFichierEnregistrerDans");
  QAction** const SaveIn[] = {&MenuEnregistrerDansImage, &MenuEnregistrerDansMasques, &MenuEnregistrerDansMotifs,
                              &MenuEnregistrerDansTextures, &MenuEnregistrerDansPNG};
  const char* const SaveInNames[] = {"MenuEnregistrerDansImage", "MenuEnregistrerDansMasques",
                                     "MenuEnregistrerDansMotifs", "MenuEnregistrerDansTextures",
                                     "MenuEnregistrerDansPNG"};
  for (int Tag = 0; Tag < 5; ++Tag) {
    QAction* A = MenuItem(SaveInNames[Tag]);
    A->setData(Tag);
    BindCommand(A, [this, Tag] { MenuEnregistrerDansClick(Tag); });
    *SaveIn[Tag] = A;
  }
  MenuFichierFermer = MenuItem("MenuFichierFermer");
  // Ctrl+F4 as well: the usual key of a document window.
  MenuFichierFermer->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_W), QKeySequence(Qt::CTRL | Qt::Key_F4)});
  MenuFichierFermerTout = MenuItem("MenuFichierFermerTout");
  BindCommand(MenuFichierEnregistrer, &TMainForm::MenuFichierEnregistrerClick);
  BindCommand(MenuFichierEnregistrerSous, &TMainForm::MenuFichierEnregistrerSousClick);
  BindCommand(MenuFichierFermer, &TMainForm::MenuFichierFermerClick);
  BindCommand(MenuFichierFermerTout, &TMainForm::MenuFichierFermerToutClick);
  connect(MenuFichier, &QMenu::aboutToShow, this, &TMainForm::MenuFichierClick);
  // The document frames' own Close item would make the close keys ambiguous: the File
  // menu's Close takes them, and asks to save as usual.
  connect(ClientArea, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* Frame) {
    if (!Frame || !Frame->systemMenu()) return;
    for (QAction* A : Frame->systemMenu()->actions())
      for (const QKeySequence& K : MenuFichierFermer->shortcuts())
        if (A->shortcut() == K) A->setShortcut(QKeySequence());
  });

  BtnEnregistrer = MenuItem("BtnEnregistrer");
  BtnEnregistrerSous = MenuItem("BtnEnregistrerSous");

  // "?" > "A propos du module", shown once something is announced there.
  MenuPluginAPropos = SubMenu("MenuPluginAPropos");
  MenuPluginAPropos->menuAction()->setVisible(false);
  MenuFichierClick();
}
