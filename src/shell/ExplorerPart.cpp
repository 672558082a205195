/*
 * Connects the image explorer strip to the main window in both directions. TExplorerHost answers
 * the strip's questions and turns its requests into main window commands, while TExplorerPart
 * creates, shows, hides and refreshes the strip for the rest of the program. InstallExplorerPart
 * must run before the strip can be shown: it attaches the window, the host and the workspace
 * listener that makes the strip follow the active document. RemoveExplorerPart undoes this. The
 * menu command reaches the part through the ShellPart registry, so it also works when none is
 * installed.
 */
#include "shell/ExplorerPart.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QBoxLayout>
#include <QMdiArea>
#include <QPointer>
#include <QStyle>
#include <QTimer>

#include "controls/CommandHost.h"
#include "controls/DlgEx.h"
#include "controls/ExplorerHost.h"
#include "controls/MyMsgDlg.h"
#include "dialogs/files/Prop.h"
#include "document/Workspace.h"
#include "explorer/Explore.h"
#include "texts/TextStore.h"
#include "files/Pattern.h"
#include "shell/Commun.h"
#include "shell/EffectDialogCommands.h"
#include "shell/ImgForm.h"
#include "shell/LayerCommands.h"
#include "shell/Main.h"
#include "shell/SelectionMenu.h"
#include "shell/ShellParts.h"

namespace {

// The properties dialog of the explorer, a second one beside the Image menu's.
TPropForm*& ExplorerPropForm() {
  static TPropForm* Form = nullptr;
  return Form;
}

// The main window as the strip sees it.
class TExplorerHost : public IExplorerHost {
 public:
  // The window is borrowed, not owned, and is used without a null check, so it must outlive this
  // host.
  explicit TExplorerHost(TMainForm* F) : F(F) {}

  bool ImageOpen() const override { return F->UneImage(); }
  // UneImage is tested first because the active window is dereferenced right after it.
  bool ImageFromFile() const override { return F->UneImage() && F->EnfantActif()->IsFileSource(); }
  QString ImageFileName() const override { return F->NomFichier(); }
  bool ImageEditable() const override { return F->UneImage() && F->Mode16M() && !F->ModeRGBA(false); }
  bool FileInEditor(const QString& FileName) const override { return FindImageForm(FileName) != nullptr; }

  // The call needs its :: since the plain name would find this method instead. Operation is cast
  // unchecked, so it must be a value of TFileOperation.
  void FileOperation(const QString& Title, const QString& FileName, int Operation) override {
    if (F->DisableMenu()) return;
    ::FileOperation(Title, FileName, static_cast<TFileOperation>(Operation));
  }

  void OpenAsImage(const QString& FileName) override {
    if (F->DisableMenu()) return;
    F->Ouvrir(FileName, true, false);
  }
  void OpenAsLayer(const QString& FileName) override {
    // Unlike opening as an image, this needs a document to work on. No menu item asks here, hence
    // the null sender.
    if (!F->UneImage() || !F->ActionPossible(nullptr)) return;
    OuvrirCalque(F, FileName);
  }
  void LoadSelectionShape(const QString& FileName) override {
    if (!F->UneImage() || !F->ActionPossible(nullptr)) return;
    ChargerForme(F, FileName);
  }
  // The flag picks the dialog: false for the mask image effect, true for the texture.
  void UseAsMask(const QString& FileName) override { OpenEffectDialogWithFile(F, false, FileName); }
  void UseAsTexture(const QString& FileName) override { OpenEffectDialogWithFile(F, true, FileName); }
  bool UseAsPattern(const QString& FileName) override { return LoadGlobalPattern(FileName); }

  void BeginBusy(const QString& Status) override { F->DebutAction(Status, false); }
  void SetBusyStatus(const QString& Status) override { F->DebutAction(Status, false); }
  void EndBusy() override { F->FinAction(); }

  void ShowFileProperties(const QString& FileName, const QString& Text, bool HasMetadata) override {
    {
      // The inner block ends the guard before the modal dialog shows, so the busy state covers
      // only making and filling the form, not the time the user spends reading it.
      TActionGuard Busy(F);
      CreateFormOnce(ExplorerPropForm());
      ExplorerPropForm()->SetContext(ServicesRoles(F));
      ExplorerPropForm()->ReadDataFromFile(FileName, Text, HasMetadata);
    }
    F->ShowModalForm(ExplorerPropForm());
  }

  // Gives 0 outside the visible client area, 2 over the active image window and 1 elsewhere in the
  // area. A point over an inactive image window therefore gives 1.
  int DropTarget(const QPoint& Global) const override {
    QMdiArea* Area = F->ClientArea;
    if (!Area || !Area->isVisible() || !Area->rect().contains(Area->mapFromGlobal(Global))) return 0;
    if (TNewImgForm* Doc = F->EnfantActif(); Doc && Doc->isVisible()) {
      // When the document has a parent widget, that one's whole rectangle counts, so a drop on the
      // frame round the image also gives 2.
      QWidget* Frame = Doc->parentWidget() ? Doc->parentWidget() : Doc;
      if (Frame->rect().contains(Frame->mapFromGlobal(Global))) return 2;
    }
    return 1;
  }

  QString SettingsFile() const override { return StartupContext.IniFileName; }
  void DockStrip(QWidget* Strip) override {
    // Appends the strip at the end of the central column. If the central widget has no box layout,
    // the strip stays out of any layout.
    if (auto* Column = qobject_cast<QBoxLayout*>(F->centralWidget()->layout())) Column->addWidget(Strip);
  }
  void RefitImageWindows() override { F->VerifierTailleFenetres(); }
  int ToolButtonHeight() const override { return F->ToolButtonHeight; }
  // Looks the index up in a fixed table, tries the desktop theme's icon and falls back to the
  // style's: 89 asks for "folder-pictures", then SP_DirLinkIcon. An index not listed gives a null
  // icon.
  QIcon Glyph(int Index) const override {
    struct TGlyph {
      int Index;
      const char* Theme;
      QStyle::StandardPixmap Fallback;
    };
    static const TGlyph Glyphs[] = {
        {3, "folder", QStyle::SP_DirIcon},
        {89, "folder-pictures", QStyle::SP_DirLinkIcon},
        {88, "document-open", QStyle::SP_DialogOpenButton},
        {91, "document-save", QStyle::SP_DialogSaveButton},
        {92, "edit-select-all-symbolic", QStyle::SP_FileDialogDetailedView},
        {90, "view-filter", QStyle::SP_FileDialogContentsView},
        {93, "fill-color", QStyle::SP_FileDialogListView},
        {68, "open-menu-symbolic", QStyle::SP_ArrowDown},
    };
    for (const TGlyph& G : Glyphs)
      if (G.Index == Index) {
        const QIcon Icon = QIcon::fromTheme(QString::fromLatin1(G.Theme));
        return Icon.isNull() ? QApplication::style()->standardIcon(G.Fallback) : Icon;
      }
    return QIcon();
  }
  void PreparePopupMenu(QMenu* Menu) override { F->PreparerPopupMenu(Menu, false); }
  void BeginNestedDialog() override { F->DebutDialogueEx(); }
  void EndNestedDialog() override { F->FinDialogueEx(); }

 private:
  TMainForm* F;
};

// The part the main window calls, and the strip's following of the active document.
class TExplorerPart : public IImageExplorerPart, public IWorkspaceListener {
 public:
  void Attach(TMainForm* F) {
    // Drops an earlier attachment first, so attaching twice neither registers the listener twice
    // nor leaves a strip bound to the old host.
    Detach();
    FMain = F;
    FHost = std::make_unique<TExplorerHost>(F);
    DocumentWorkspace().AddListener(this);
    FListening = true;
  }
  // The order matters: the listener goes first so that no change arrives halfway, and the strip
  // goes before the host because it was built on a raw pointer to it. Calling this again does
  // nothing more, as FListening is false and the pointers are empty by then.
  void Detach() {
    if (FListening) DocumentWorkspace().RemoveListener(this);
    FListening = false;
    delete FForm.data();
    FForm.clear();
    FHost.reset();
    FMain.clear();
  }
  TExplorForm* Form() const { return FForm.data(); }

  void ShowImageExplorer() override {
    if (!FMain || !FHost) return;
    // The strip is made at its first showing and afterwards only hidden, so it is docked once and
    // keeps its state.
    if (!FForm) {
      FForm = new TExplorForm(FHost.get(), FMain->centralWidget());
      FHost->DockStrip(FForm);
    }
    FMain->MenuExplore->setChecked(true);
    // Must be read before show(), after which the strip counts as visible; showing it again while
    // it is visible then does not make it follow the image anew.
    const bool WasVisible = FForm->isVisible();
    FForm->show();
    FMain->VerifierTailleFenetres();
    // Shown with an image open: its folder at once (when Automatic is on).
    if (!WasVisible) FForm->FollowImage();
  }
  void HideImageExplorer() override {
    // The tick is cleared even if the strip was never made; the image windows are refitted only
    // when there was a strip to hide.
    if (FMain) FMain->MenuExplore->setChecked(false);
    if (!FForm) return;
    FForm->hide();
    if (FMain) FMain->VerifierTailleFenetres();
  }
  bool ExplorerVisible() override { return FForm && FForm->isVisible(); }
  bool ExplorerLoading() override { return FForm && FForm->Processing; }
  void StopExplorerLoading() override {
    if (FForm) FForm->BreakProcess();
  }
  void ExplorerFollowActiveImage() override {
    if (FForm) FForm->FollowImage();
  }
  void ReloadImageExplorer() override {
    // A hidden strip, or one that has no folder yet, has nothing to reload.
    if (!FForm || !FForm->isVisible() || FForm->CurrentDir.isEmpty()) return;
    // A scan under way (the one the showing started) gives way to the new one.
    if (FForm->Processing) FForm->BreakProcess();
    FForm->Actualiser();
  }
  void ExplorerFileRenamed(const QString& OldName, const QString& NewName) override {
    if (FForm) FForm->FileRenamed(OldName, NewName);
  }
  void ExplorerFileDeleted(const QString& FileName) override {
    if (FForm) FForm->DeleteItemByName(FileName);
  }

  // Another image became active, or one closed: the buttons follow, and the strip
  // follows the image once the window has settled.
  void WorkspaceChanged(TWorkspaceChange Change, TDocument*) override {
    if (!FForm || Change == TWorkspaceChange::Added) return;
    // The zero delay puts the work off until the event loop runs again. With the strip as context
    // object, Qt drops the call if the strip is deleted first; the captured QPointer guards the
    // same case.
    QTimer::singleShot(0, FForm.data(), [Form = FForm] {
      if (!Form) return;
      Form->MajBoutons(false);
      Form->FollowImage();
    });
  }

 private:
  // Turns null by itself if the window is destroyed first, which the methods above check for; the
  // host keeps a plain pointer to the same window.
  QPointer<TMainForm> FMain;
  std::unique_ptr<TExplorerHost> FHost;
  // The central widget is its Qt parent and may delete it; the QPointer then reads null, so Detach
  // does not delete it a second time.
  QPointer<TExplorForm> FForm;
  bool FListening = false;
};

// One instance for the whole program: the registry is given its address, so it must not go away
// while it is installed.
TExplorerPart ExplorerPart;

}  // namespace

TExplorForm* ExplorerForm() { return ExplorerPart.Form(); }

void InstallExplorerPart(TMainForm* F) {
  // Attached before it is registered, so that whoever finds the part finds it ready for use.
  ExplorerPart.Attach(F);
  InstallShellPart<IImageExplorerPart>(&ExplorerPart);
}

void RemoveExplorerPart() {
  // Unregisters only if this part is still the installed one, so a replacement stays in place. It
  // comes before Detach, so callers no longer reach a part without its window.
  if (&ShellPart<IImageExplorerPart>() == &ExplorerPart) InstallShellPart<IImageExplorerPart>(nullptr);
  ExplorerPart.Detach();
}

void BindExplorerCommands(TMainForm* F) {
  F->BindCommand("MenuExplore", [F](QObject* Sender) {
    // The item has toggled its tick; its toolbar button toggles the strip.
    const bool Show = Sender == F->MenuExplore ? F->MenuExplore->isChecked()
                                               : !ShellPart<IImageExplorerPart>().ExplorerVisible();
    // Showing and hiding both set the tick themselves, so after a click on the toolbar button the
    // menu item agrees with the strip too.
    if (Show)
      ShellPart<IImageExplorerPart>().ShowImageExplorer();
    else
      ShellPart<IImageExplorerPart>().HideImageExplorer();
    // Without the part the item keeps showing what is there.
    if (!ShellPartInstalled<IImageExplorerPart>()) F->MenuExplore->setChecked(false);
  });
  // A strip showing the opening folder goes on showing it when the preferences move it.
  QObject::connect(F, &TMainForm::PreferencesChanged, F, [](const TMainSettings& Old, const TMainSettings& New) {
    TExplorForm* Form = ExplorerPart.Form();
    if (!Form || !Form->isVisible() || Old.Open == New.Open || New.Open.isEmpty()) return;
    // Cleaned paths make "/a/b/" and "/a/b" equal. A strip that has been taken to another folder
    // is left where it is.
    if (QDir::cleanPath(Form->CurrentDir) != QDir::cleanPath(Old.Open)) return;
    // A running scan of the old folder is stopped before the new one is explored.
    if (Form->Processing) Form->BreakProcess();
    Form->Explore(New.Open, QString(), false);
  });
}
