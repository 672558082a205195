// The View menu's palette, grid and full-screen items, the Window menu's minimise and
// restore commands, the "?" menu's help and web items, and the drop-down state of the
// View and "?" menus.
#include <QAction>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QKeySequence>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QUrl>

#include "controls/MyMsgDlg.h"
#include "texts/TextStore.h"
#include "shell/Main.h"
#include "shell/ShellParts.h"
#include "view/MyImageLayeredView.h"

namespace {

// The program's own web site and its user forum.
const char* const WebSiteUrl = "https://glimmerwork.org/";
const char* const ForumUrl = "https://glimmerwork.org/forum/";
// The help file: the user guide as a web page, beside the program (the build folder) or
// where an installation puts the program's data (share/glimmerwork beside its bin folder).
const char* const HelpFileName = "Glimmerwork11.htm";

QString HelpFile() {
  const QString Name = QString::fromLatin1(HelpFileName);
  for (const QString& Candidate : {StartupContext.ProgramDir + Name,
                                   QDir::cleanPath(StartupContext.ProgramDir + QStringLiteral("../share/glimmerwork/") + Name)})
    if (QFileInfo(Candidate).isFile()) return Candidate;
  return QString();
}

}  // namespace

void TMainForm::CreateViewMenus() {
  OpenUrl = [](const QUrl& Url) { return QDesktopServices::openUrl(Url); };

  MenuAffichageOutils = MenuItem("MenuAffichageOutils");
  // The palette's key works wherever the keyboard is, the palette included.
  MenuAffichageOutils->setShortcutContext(Qt::ApplicationShortcut);
  MenuAfficherGrille = MenuItem("MenuAfficherGrille");
  MenuAfficherMagnGrille = MenuItem("MenuAfficherMagnGrille");
  // The full-screen view and slideshow are bound with their own commands.
  MenuZoomPe = MenuItem("MenuZoomPe");
  // The palette's part installs itself after the window is made: the item is bound
  // whatever the order, and asks for the part when it runs.
  BindCommand(MenuAffichageOutils, &TMainForm::MenuAffichageOutilsClick);
  BindCommand(MenuAfficherGrille, &TMainForm::MenuAfficherGrilleClick);
  BindCommand(MenuAfficherMagnGrille, &TMainForm::MenuAfficherMagnGrilleClick);
  connect(MenuAffichage, &QMenu::aboutToShow, this, &TMainForm::MenuAffichageClick);

  MenuFenetreReduire = MenuItem("MenuFenetreReduire");
  MenuFenetreRestaure = MenuItem("MenuFenetreRestaure");
  BindCommand(MenuFenetreReduire, &TMainForm::MenuFenetreReduireClick);
  BindCommand(MenuFenetreRestaure, &TMainForm::MenuFenetreRestaureClick);

  MenuAideInfos = MenuItem("MenuAideInfos");
  MenuAideInfos->setShortcutContext(Qt::ApplicationShortcut);
  MenuAideWeb = MenuItem("MenuAideWeb");
  MenuAideForum = MenuItem("MenuAideForum");
  BindCommand(MenuAideInfos, &TMainForm::MenuAideInfosClick);
  BindCommand(MenuAideWeb, &TMainForm::MenuAideWebClick);
  BindCommand(MenuAideForum, &TMainForm::MenuAideForumClick);
}

// --- Drop-down state.

void TMainForm::MenuAffichageClick() {
  TNewImgForm* Doc = UneImage() ? ActiveImageForm() : nullptr;
  MenuAffichageOutils->setChecked(MainSettings.ToolsPalette);
  MenuCadreOmbre->setChecked(MainSettings.BorderShadow);
  MenuAfficherGrille->setChecked(Doc && Doc->View->ShowGrid());
  MenuAfficherMagnGrille->setChecked(Doc && Doc->View->GridAlign);
  UpdateMenuStates();
}

// --- View.

void TMainForm::MenuAffichageOutilsClick() {
  if (!ShellPartInstalled<IToolsPalettePart>()) {
    MenuAffichageOutils->setChecked(MainSettings.ToolsPalette);
    return;
  }
  MainSettings.ToolsPalette = !MainSettings.ToolsPalette;
  MenuAffichageOutils->setChecked(MainSettings.ToolsPalette);
  if (MainSettings.ToolsPalette) {
    ShellPart<IToolsPalettePart>().ShowToolsPalette();
    VerifierTailleFenetres();
  } else {
    ShellPart<IToolsPalettePart>().HideToolsPalette();
  }
  activateWindow();
  setFocus();
}

void TMainForm::ToolsPaletteClosed() {
  MainSettings.ToolsPalette = false;
  if (MenuAffichageOutils) MenuAffichageOutils->setChecked(false);
}

void TMainForm::MenuAfficherGrilleClick() {
  if (!UneImage()) return;
  TMyImageLayeredView* View = ActiveImageForm()->View;
  View->SetShowGrid(!View->ShowGrid());
  MenuAfficherGrille->setChecked(View->ShowGrid());
}

void TMainForm::MenuAfficherMagnGrilleClick() {
  if (!UneImage()) return;
  TMyImageLayeredView* View = ActiveImageForm()->View;
  View->GridAlign = !View->GridAlign;
  MenuAfficherMagnGrille->setChecked(View->GridAlign);
}

// --- Window.

void TMainForm::MenuFenetreReduireClick() {
  ClientArea->setUpdatesEnabled(false);
  // A minimised window hands the activation on; the next one must not become maximised
  // on the way.
  const bool KeepMaximizing = !ClientArea->testOption(QMdiArea::DontMaximizeSubWindowOnActivation);
  ClientArea->setOption(QMdiArea::DontMaximizeSubWindowOnActivation, true);
  const std::vector<TNewImgForm*> Windows = ImageWindowList;
  for (auto It = Windows.rbegin(); It != Windows.rend(); ++It)
    if (QMdiSubWindow* W = (*It)->SubWindow()) W->showMinimized();
  ClientArea->setOption(QMdiArea::DontMaximizeSubWindowOnActivation, !KeepMaximizing);
  ClientArea->setUpdatesEnabled(true);
  AfficherInfos();
}

void TMainForm::MenuFenetreRestaureClick() {
  ClientArea->setUpdatesEnabled(false);
  const std::vector<TNewImgForm*> Windows = ImageWindowList;
  for (TNewImgForm* Doc : Windows)
    if (QMdiSubWindow* W = Doc->SubWindow()) W->showNormal();
  ClientArea->setUpdatesEnabled(true);
  AfficherInfos();
}

// --- "?".

void TMainForm::MenuAideInfosClick() {
  // The help is a set of web pages opened in the desktop's browser.
  const QString Help = HelpFile();
  if (Help.isEmpty()) {
    ShowMsgDlg(GetTrDldGlb4, mtError, mbOK, QString());
    return;
  }
  OpenUrl(QUrl::fromLocalFile(Help));
}

void TMainForm::MenuAideWebClick() { OpenUrl(QUrl(QString::fromLatin1(WebSiteUrl))); }

void TMainForm::MenuAideForumClick() { OpenUrl(QUrl(QString::fromLatin1(ForumUrl))); }
