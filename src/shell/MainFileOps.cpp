// The single-instance link and its hand-over, files dropped on the main window, and the
// File and Tools commands around the current file: revert, the file operations (open
// with the desktop's program, copy, move, rename, trash), folder navigation, opening the
// current layer in another program and the wallpaper; the commands whose dialogs are not
// part of the program yet stay disabled.
#include <QAction>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMenu>
#include <QMimeData>
#include <QProcess>
#include <QTimer>
#include <QTemporaryFile>
#include <QUrl>
#include <utility>

#include "controls/FoncUtils.h"
#include "controls/MyMsgDlg.h"
#include "controls/Preferences.h"
#include "document/MyGraphic.h"
#include "texts/TextStore.h"
#include "extensions/Wallpaper.h"
#include "files/BmpOE2.h"
#include "files/ExData.h"
#include "pixel/RectUtils.h"
#include "platform/FileIO.h"
#include "platform/PngImage.h"
#include "shell/Commun.h"
#include "shell/Main.h"
#include "shell/Past.h"
#include "shell/ShellParts.h"
#include "shell/SingleInstance.h"

namespace {

// Files dragged onto the main window (its work space and panels take no drops of their
// own): local files are accepted, and the drop hands them to WMDropFiles.
class TDropFilter : public QObject {
 public:
  explicit TDropFilter(TMainForm* Form) : QObject(Form), FForm(Form) {}
  bool eventFilter(QObject* Watched, QEvent* E) override {
    if (Watched != FForm) return false;
    switch (E->type()) {
      case QEvent::DragEnter:
      case QEvent::DragMove: {
        auto* D = static_cast<QDropEvent*>(E);
        if (!LocalFiles(D->mimeData()).isEmpty()) {
          D->acceptProposedAction();
          return true;
        }
        return false;
      }
      case QEvent::Drop: {
        auto* D = static_cast<QDropEvent*>(E);
        const QStringList Files = LocalFiles(D->mimeData());
        if (Files.isEmpty()) return false;
        D->acceptProposedAction();
        FForm->WMDropFiles(Files);
        return true;
      }
      default:
        return false;
    }
  }

  static QStringList LocalFiles(const QMimeData* Data) {
    QStringList Files;
    if (!Data || !Data->hasUrls()) return Files;
    for (const QUrl& U : Data->urls())
      if (U.isLocalFile()) Files << U.toLocalFile();
    return Files;
  }

 private:
  TMainForm* FForm;
};

struct TFileOpItem {
  const char* Name;
  const char* Caption;
  int Key;  // with Modifier; 0 for none
  Qt::KeyboardModifier Modifier;
};
constexpr TFileOpItem FileOpItems[] = {
    {"MenuShell", "Ouvrir avec le programme associé", 0, Qt::NoModifier},
    {"MenuCopierImage", "Copier l'image vers...", Qt::Key_C, Qt::ShiftModifier},
    {"MenuDeplacerImage", "Déplacer l'image vers...", Qt::Key_M, Qt::ShiftModifier},
    {"MenuRenommerImage", "Renommer l'image...", Qt::Key_F2, Qt::NoModifier},
    {"MenuSupprimerImage", "Supprimer l'image", Qt::Key_Delete, Qt::ShiftModifier},
};
constexpr TFileOpItem NavigItems[] = {
    {"MenuNaviguerPremier", "Première image", Qt::Key_Home, Qt::NoModifier},
    {"MenuNaviguerPrecedent", "Image précédente", Qt::Key_PageUp, Qt::NoModifier},
    {"MenuNaviguerSuivant", "Image suivante", Qt::Key_PageDown, Qt::NoModifier},
    {"MenuNaviguerDernier", "Dernière image", Qt::Key_End, Qt::NoModifier},
};
constexpr TFileOpItem WallpaperItems[] = {
    {"MenuPapierPeintCentrer", "Centrer", 0, Qt::NoModifier},
    {"MenuPapierPeintMosaique", "Mosaïque", 0, Qt::NoModifier},
    {"MenuPapierPeintAjuster", "Ajuster à l'écran", 0, Qt::NoModifier},
};

// The active document shows a file of the disk.
bool HasFile(const TMainForm* F) { return F->UneImage() && F->EnfantActif()->IsFileSource(); }

}  // namespace

// Never through a shell.
bool TMainForm::StartOutsideProgram(const QString& Program, const QStringList& Args) {
  const auto Start = StartProgram ? StartProgram : [](const QString& P, const QStringList& A) {
    return QProcess::startDetached(P, A);
  };
  if (Program.endsWith(QStringLiteral(".desktop"), Qt::CaseInsensitive))
    return Start(QStringLiteral("gio"), QStringList{QStringLiteral("launch"), Program} + Args);
  return Start(Program, Args);
}

// --- Single instance and drops.

void TMainForm::CheckSingleInstance() {
  if (ShellPartInstalled<ISingleInstancePart>()) {
    FlagOneInstanceExit = ShellPart<ISingleInstancePart>().CheckSingleInstance(StartupContext.CommandLineArgs);
    return;
  }
  if (MainSettings.RunMulti) return;
  OneInstance = new TOneInstance(this);
  OneInstance->OnBringToFront = [this] {
    if (isMinimized()) showNormal();
    raise();
    activateWindow();
  };
  // While a dialog holds the menus the list is refused: the later start opens its
  // files itself rather than have them ignored here.
  OneInstance->CanTakeHandOver = [this] { return !DisableMenu(); };
  OneInstance->OnInstanceStarted = [this](const QStringList& Params, int LeftOut) { InstanceStarted(Params, LeftOut); };
  FlagOneInstanceExit = !OneInstance->Init(StartupContext.CommandLineArgs, QDir::currentPath());
}

int FilesPastLimit(const QStringList& Names) {
  int Count = 0;
  for (qsizetype i = MaxCommandLineFiles; i < Names.size(); ++i)
    if (!Names[i].isEmpty() && !Names[i].startsWith(u'-')) ++Count;
  return Count;
}

void TMainForm::TellFilesLeftOut(int Count) {
  if (Count <= 0) return;
  ShowMsgDlg(FormatStoreText(GetTrDlgFilesLeftOut, {Count, MaxCommandLineFiles}), mtInformation, mbOK, QString());
}

void TMainForm::InstanceStarted(const QStringList& Params, int LeftOut) {
  if (Params.isEmpty()) return;
  // Behind an open or a file command under way, and behind the lists already waiting.
  if (FOpening > 0 || FDialogueEnCours > 0 || !FWaitingHandOvers.isEmpty()) {
    FWaitingHandOvers.append(THandOver{Params, LeftOut});
    OpenWaitingHandOversLater();
    return;
  }
  if (DisableMenu()) return;
  DebutDialogueEx();
  struct TEnd {
    TMainForm* F;
    ~TEnd() {
      StartupContext.TempFileSwitch = false;
      F->FinDialogueEx();
    }
  } End{this};
  const int Count = std::min<int>(Params.size(), MaxCommandLineFiles);
  for (int i = 0; i < Count; ++i) {
    const QString& P = Params[i];
    if (P.startsWith(u'-')) {
      if (P.mid(1).toLower() == u"tempfile") StartupContext.TempFileSwitch = true;
      continue;
    }
    Ouvrir(P, true, true);
  }
  ShellPart<IImageExplorerPart>().ExplorerFollowActiveImage();
  TellFilesLeftOut(LeftOut + FilesPastLimit(Params));
}

void TMainForm::OpenWaitingHandOversLater() {
  if (FWaitingHandOvers.isEmpty()) return;
  QTimer::singleShot(0, this, [this] {
    // The lists in their order; those that come meanwhile wait behind what is left.
    QList<THandOver> Lists = std::exchange(FWaitingHandOvers, {});
    qsizetype Done = 0;
    while (Done < Lists.size() && FOpening == 0 && FDialogueEnCours == 0 && FWaitingHandOvers.isEmpty()) {
      const THandOver& H = Lists[Done++];
      InstanceStarted(H.Params, H.LeftOut);
    }
    FWaitingHandOvers = Lists.mid(Done) + FWaitingHandOvers;
    if (FOpening == 0 && FDialogueEnCours == 0) OpenWaitingHandOversLater();
  });
}

void TMainForm::WMDropFiles(const QStringList& FileNames) {
  if (DisableMenu() || FileNames.isEmpty()) return;
  DebutDialogueEx();
  struct TEnd {
    TMainForm* F;
    ~TEnd() { F->FinDialogueEx(); }
  } End{this};
  const int Count = std::min<int>(FileNames.size(), MaxCommandLineFiles);
  for (int i = 0; i < Count; ++i) Ouvrir(FileNames[i], true, true);
  ShellPart<IImageExplorerPart>().ExplorerFollowActiveImage();
  TellFilesLeftOut(FilesPastLimit(FileNames));
}

// --- The menus.

void TMainForm::CreateFileOpsCommands() {
  setAcceptDrops(true);
  installEventFilter(new TDropFilter(this));

  // The items come from the menu catalogue, where their rules decide when they are
  // offered; the items whose dialogs the program does not have yet are left unbound and
  // stay disabled.
  BindCommand("MenuFichierRetablir", [this] { MenuFichierRetablirClick(); });
  for (int Tag = 0; Tag < int(std::size(FileOpItems)); ++Tag) {
    const TFileOpItem& I = FileOpItems[Tag];
    if (QAction* A = MenuItem(I.Name); A && I.Key) A->setShortcut(QKeySequence(I.Modifier | I.Key));
    BindCommand(I.Name, [this, Tag] { MenuGestionImageClick(Tag); });
  }
  for (int Tag = 0; Tag < int(std::size(WallpaperItems)); ++Tag)
    BindCommand(WallpaperItems[Tag].Name, [this, Tag] { MenuPapierPeintClick(Tag); });
  for (int Tag = 0; Tag < int(std::size(NavigItems)); ++Tag) {
    const TFileOpItem& I = NavigItems[Tag];
    if (QAction* A = MenuItem(I.Name)) A->setShortcut(QKeySequence(I.Modifier | I.Key));
    BindCommand(I.Name, [this, Tag] { MenuNaviguerClick(Tag); });
  }
  BindCommand("MenuOuvrirCalqueAvec1", [this] { MenuOuvrirCalqueAvec1Click(); });
  BindCommand("MenuOuvrirCalqueAvec2", [this] { MenuOuvrirCalqueAvec2Click(); });
  // The first item names the layer program; it waits for one to be chosen. Connected
  // after the catalogue's own refresh of the submenu, so it narrows the rule's answer.
  if (QMenu* Layer = SubMenu("MenuOuvrirCalque")) connect(Layer, &QMenu::aboutToShow, this, &TMainForm::MenuOuvrirCalqueClick);
  MenuOuvrirCalqueClick();
}

// --- Commands.

void TMainForm::MenuFichierRetablirClick() {
  if (DisableMenu() || !HasFile(this)) return;
  const QString FileName = NomFichier();
  // Only a plain Yes reverts: Escape or the close box keeps the edits.
  if (ShowMsgDlg(GetTrDlgMain5, mtConfirmation, mbYes | mbNo, QString()) != mrYes) return;
  if (!QFileInfo(FileName).isFile()) {
    ShowMsgDlg(GetTrDldGlb4 + QStringLiteral("\r") + EscapeAmpersands(FileName), mtWarning, mbOK, QString());
    return;
  }
  FlagRetablir = true;
  struct TEnd {
    TMainForm* F;
    ~TEnd() { F->FlagRetablir = false; }
  } End{this};
  Ouvrir(FileName, false, false);
}

void TMainForm::MenuGestionImageClick(int Tag) {
  if (Tag < static_cast<int>(TFileOperation::foOpen) || Tag > static_cast<int>(TFileOperation::foDelete) || DisableMenu() ||
      !HasFile(this))
    return;
  const auto Operation = static_cast<TFileOperation>(Tag);
  if (Operation != TFileOperation::foDelete && !ActiveImageForm()->VerifEnregistrement()) return;
  UpdateAllImageWindows();
  QString Title;
  if (Operation != TFileOperation::foOpen && Operation != TFileOperation::foDelete)
    if (auto* A = findChild<QAction*>(QString::fromLatin1(FileOpItems[Tag].Name))) Title = TitreMenu(A);
  FileOperation(Title, NomFichier(), Operation);
}

void TMainForm::MenuNaviguerClick(int Tag) {
  if (Tag < 0 || Tag > 3 || DisableMenu() || !HasFile(this)) return;
  UpdateAllImageWindows();
  const QString Current = NomFichier();
  QString F = FolderSiblingFile(Current, Tag);
  if (F.isEmpty() && LoopNavig) {
    if (Tag == 1) F = FolderSiblingFile(Current, 3);
    if (Tag == 2) F = FolderSiblingFile(Current, 0);
  }
  if (F.isEmpty() || !ActiveImageForm()->VerifEnregistrement()) return;
  FlagNaviguer = true;
  struct TEnd {
    TMainForm* F;
    ~TEnd() { F->FlagNaviguer = false; }
  } End{this};
  Ouvrir(F, false, false);
}

void TMainForm::MenuOuvrirCalqueClick() {
  QAction* With1 = MenuItem("MenuOuvrirCalqueAvec1");
  QAction* With2 = MenuItem("MenuOuvrirCalqueAvec2");
  QMenu* Layer = SubMenu("MenuOuvrirCalque");
  if (!With1 || !With2 || !Layer) return;
  With1->setEnabled(!MainSettings.LayerSoft.isEmpty() && CommandBound("MenuOuvrirCalqueAvec1") &&
                    ItemEnabledByRule("MenuOuvrirCalqueAvec1"));
  With1->setText(MainSettings.LayerSoft.isEmpty()
                     ? TitreMenu(Layer->menuAction())
                     : TitreMenu(With2) + u' ' + QFileInfo(MainSettings.LayerSoft).completeBaseName());
}

void TMainForm::SetLayerEditProgram(const QString& FileName) {
  const QString Program = IsProgramFile(FileName) ? FileName : QString();
  if (Program == MainSettings.LayerSoft) return;
  MainSettings.LayerSoft = Program;
  MenuOuvrirCalqueClick();
}

void TMainForm::MenuOuvrirCalqueAvec1Click() {
  if (MainSettings.LayerSoft.isEmpty() || !UneImage() || DisableMenu()) return;
  const TBitmap* B = LeBitmap();
  if (!B || B->Empty()) return;
  TRect R;
  IntersectRect(R, LaSelection(), TRect(0, 0, B->Width(), B->Height()));
  if (R.IsEmpty()) return;
  QString Swap;
  {
    TActionGuard Busy(this);
    // The selected part of the layer with its transparency (the selection's shape and
    // the layer's alpha): alpha = 255 - mask.
    TBitmap Sel;
    std::unique_ptr<TBitmap> SelMask;
    if (!CopySelectionToGraphic(this, &Sel, &SelMask)) return;
    const TBitmap* M = SelMask.get();
    const bool Masked = M && M->Width() == Sel.Width() && M->Height() == Sel.Height();
    TBitmap Part(Sel.Width(), Sel.Height());
    Part.SetPixelFormat(TPixelFormat::pf32bit);
    for (int y = 0; y < Sel.Height(); ++y) {
      const uint8_t* Src = static_cast<const uint8_t*>(Sel.ScanLine(y));
      const uint8_t* Mask = Masked ? static_cast<const uint8_t*>(M->ScanLine(y)) : nullptr;
      uint8_t* Dst = static_cast<uint8_t*>(Part.ScanLine(y));
      for (int x = 0; x < Sel.Width(); ++x, Src += 3, Dst += 4) {
        Dst[0] = Src[0];
        Dst[1] = Src[1];
        Dst[2] = Src[2];
        Dst[3] = Mask ? uint8_t(255 - Mask[3 * x]) : 255;
      }
    }
    TPngImage Png;
    Png.Assign(&Part);
    Png.CreateAlpha();
    // A fresh name of its own in the user's private temporary folder: another program
    // or an earlier swap file is never overwritten.
    DeleteLayerSwapFile();
    try {
      QTemporaryFile Name(PrivateTempFolder() + QStringLiteral("/GlimmerworkLayerSwap-XXXXXX.png"));
      Name.setAutoRemove(false);
      if (!Name.open()) return;
      Swap = Name.fileName();
      Name.close();
      if (!SaveLayerSwapFile(Png, Swap)) return;
    } catch (...) {
      if (!Swap.isEmpty()) QFile::remove(Swap);
      return;
    }
  }
  // A program that cannot start: nothing happens.
  // The program that edits a layer gets the file as its only argument.
  if (StartOutsideProgram(MainSettings.LayerSoft, {LayerSwapFileName()})) showMinimized();
}

void TMainForm::MenuOuvrirCalqueAvec2Click() {
  if (!UneImage() || DisableMenu()) return;
  const QString Program = OpenProgramDialog(TitreMenu(findChild<QAction*>(QStringLiteral("MenuOuvrirCalqueAvec2"))),
                                            TitreMenu(MenuFichier->menuAction()));
  if (Program.isEmpty()) return;
  SetLayerEditProgram(Program);
  MenuOuvrirCalqueAvec1Click();
}

void TMainForm::MenuPapierPeintClick(int Tag) {
  if (Tag < 0 || Tag > 2 || !UneImage() || DisableMenu()) return;
  if (ShowMsgDlg(GetTrDlgImage1, mtConfirmation, mbYes | mbNo, QString()) != mrYes) return;
  UpdateAllImageWindows();
  TMyImageLayered* Img = Image();
  Img->MergeLayersForPreview(false);
  // The picture's folder in the user's data folder may not exist yet.
  const QString FileName = DefaultWallpaperFileName();
  QDir().mkpath(QFileInfo(FileName).absolutePath());
  SetDesktopWallpaper(Img->Bitmap(), FileName, Tag == 1, false, Tag == 2);
}
