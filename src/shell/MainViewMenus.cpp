// The View menu's palette, grid and full-screen items, the Window menu's minimise and
// restore commands, the "?" menu's help and web items, and the drop-down state of the
// View and "?" menus.
#include <QAction>
#include <QComboBox>
#include <QDesktopServices>
#include <QFileInfo>
#include <QKeySequence>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QUrl>

#include "controls/MyMsgDlg.h"
#include "extensions/TextStore.h"
#include "shell/Main.h"
#include "shell/ShellParts.h"
#include "view/MyImageLayeredView.h"

namespace {

// The program's own web site and its user forum.
const char* const WebSiteUrl = "https://glimmerwork.org/";
const char* const ForumUrl = "https://glimmerwork.org/forum/";
// The help file beside the program.
const char* const HelpFileName = "Glimmerwork11.htm";

// The language file's caption when it has one, else the built-in one.
QString Caption(const QString& Stored, const QString& BuiltIn) { return Stored.isEmpty() ? BuiltIn : Stored; }

QAction* NewItem(QMenu* Menu, QAction* Before, const char* Name, const QString& Text, bool Checkable) {
  auto* A = new QAction(Text, Menu);
  A->setObjectName(QString::fromLatin1(Name));
  A->setCheckable(Checkable);
  Menu->insertAction(Before, A);
  return A;
}

}  // namespace

void TMainForm::CreateViewMenus() {
  OpenUrl = [](const QUrl& Url) { return QDesktopServices::openUrl(Url); };

  // View: the tools palette after the bars, the grid items after the display options,
  // the full-screen view after the zoom items.
  MenuAffichageOutils = NewItem(MenuAffichage, MenuExplore, "MenuAffichageOutils",
                                Caption(GetTrMnuToolsPalette, QStringLiteral("Palette d'outils")), true);
  MenuAffichageOutils->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_L));
  MenuAffichageOutils->setShortcutContext(Qt::ApplicationShortcut);
  QAction* AfterDisplay = MenuAffichageMiniature->menuAction();
  MenuAfficherGrille =
      NewItem(MenuAffichage, AfterDisplay, "MenuAfficherGrille", Caption(GetTrMnuGrid, QStringLiteral("Grille de repérage")), true);
  MenuAfficherMagnGrille = NewItem(MenuAffichage, AfterDisplay, "MenuAfficherMagnGrille",
                                   Caption(GetTrMnuSnapGrid, QStringLiteral("Magnétisme de la grille")), true);
  QAction* AfterZoom = nullptr;
  const QList<QAction*> ViewItems = MenuAffichage->actions();
  const qsizetype AutoAt = ViewItems.indexOf(MenuZoomAuto);
  if (AutoAt >= 0 && AutoAt + 1 < ViewItems.size()) AfterZoom = ViewItems[AutoAt + 1];
  MenuZoomPe = NewItem(MenuAffichage, AfterZoom, "MenuZoomPe",
                       Caption(GetTrMnuFullScreen, QStringLiteral("Plein écran / Diaporama")), false);
  // The full-screen view and slideshow are not part of the program yet: the item stays
  // disabled, and without a shortcut so that Ctrl+F stays with Edit > Repeat.
  MenuZoomPe->setEnabled(false);
  connect(MenuAffichageOutils, &QAction::triggered, this, &TMainForm::MenuAffichageOutilsClick);
  connect(MenuAfficherGrille, &QAction::triggered, this, &TMainForm::MenuAfficherGrilleClick);
  connect(MenuAfficherMagnGrille, &QAction::triggered, this, &TMainForm::MenuAfficherMagnGrilleClick);
  connect(MenuAffichage, &QMenu::aboutToShow, this, &TMainForm::MenuAffichageClick);

  // Window: minimise all and restore all, after the tilings and before the window list.
  QAction* ImgSep = MenuFenetre->findChild<QAction*>(QStringLiteral("ImgSep"));
  MenuFenetreReduire = NewItem(MenuFenetre, ImgSep, "MenuFenetreReduire",
                               Caption(GetTrMnuIconizeAll, QStringLiteral("Réduire tout")), false);
  MenuFenetreRestaure = NewItem(MenuFenetre, ImgSep, "MenuFenetreRestaure",
                                Caption(GetTrMnuRestoreAll, QStringLiteral("Restaurer tout")), false);
  connect(MenuFenetreReduire, &QAction::triggered, this, &TMainForm::MenuFenetreReduireClick);
  connect(MenuFenetreRestaure, &QAction::triggered, this, &TMainForm::MenuFenetreRestaureClick);

  // "?": the help and the two web pages, before the about items.
  QAction* First = MenuAide->actions().value(0);
  MenuAideInfos = NewItem(MenuAide, First, "MenuAideInfos",
                          Caption(GetTrMnuInformations, QStringLiteral("Informations")), false);
  MenuAideInfos->setShortcut(QKeySequence(Qt::Key_F1));
  MenuAideInfos->setShortcutContext(Qt::ApplicationShortcut);
  MenuAideWeb =
      NewItem(MenuAide, First, "MenuAideWeb", Caption(GetTrMnuWeb, QStringLiteral("Site web officiel")), false);
  MenuAideForum =
      NewItem(MenuAide, First, "MenuAideForum", Caption(GetTrMnuForum, QStringLiteral("Forum")), false);
  MenuAide->insertSeparator(First);
  connect(MenuAideInfos, &QAction::triggered, this, &TMainForm::MenuAideInfosClick);
  connect(MenuAideWeb, &QAction::triggered, this, &TMainForm::MenuAideWebClick);
  connect(MenuAideForum, &QAction::triggered, this, &TMainForm::MenuAideForumClick);
  connect(MenuAide, &QMenu::aboutToShow, this, &TMainForm::MenuAideClick);
}

// --- Drop-down state.

void TMainForm::MenuAffichageClick() {
  TNewImgForm* Doc = UneImage() ? ActiveImageForm : nullptr;
  MenuAffichageOutils->setChecked(ToolsPaletteVisible);
  MenuCadreOmbre->setChecked(CadreOmbre);
  MenuAfficherGrille->setChecked(Doc && Doc->View->ShowGrid());
  MenuAfficherMagnGrille->setChecked(Doc && Doc->View->GridAlign);
  const bool Dialog = FDialogueForm != nullptr;
  for (QAction* A : MenuAffichage->actions())
    if (!A->isSeparator()) A->setEnabled(Doc && !Dialog);
  if (!Dialog) {
    MenuAffichageBarreFiltres->setEnabled(true);
    MenuAffichageOutils->setEnabled(true);
    MenuAffichageMaximiser->setEnabled(true);
    MenuAffichageMiniature->menuAction()->setEnabled(true);
    MenuAffichageBarrePlugins->setEnabled(FlagPlugins);
    bool Smooth = false;
    if (Doc) {
      const TLayerItem* Bkg = Image()->Layers()->GetItem(0);
      const bool Keyed = Bkg && Bkg->Bitmap() && Bkg->Bitmap()->Transparent;
      Smooth = !ModeRGBA(true) && !Keyed;
      MenuZoomAvant->setEnabled(ZoomAvantArriere(0));
      MenuZoomArriere->setEnabled(ZoomAvantArriere(2));
      MenuZoom100->setEnabled(EdiZoom->currentIndex() != 7);
    }
    MenuAfficherLisser->setEnabled(Smooth);
  }
  // Parts of the program not built yet: the tools palette (shown through its hook once
  // it exists), the image explorer and the full-screen view.
  if (!ShellPartInstalled<IToolsPalettePart>()) MenuAffichageOutils->setEnabled(false);
  if (!ShellPartInstalled<IImageExplorerPart>()) MenuExplore->setEnabled(false);
  MenuZoomPe->setEnabled(false);
}

void TMainForm::MenuAideClick() {
  const bool F = !DisableMenu();
  for (QAction* A : MenuAide->actions())
    if (!A->isSeparator()) A->setEnabled(F);
}

// --- View.

void TMainForm::MenuAffichageOutilsClick() {
  if (!ShellPartInstalled<IToolsPalettePart>()) return;
  ToolsPaletteVisible = !ToolsPaletteVisible;
  MenuAffichageOutils->setChecked(ToolsPaletteVisible);
  if (ToolsPaletteVisible) {
    ShellPart<IToolsPalettePart>().ShowToolsPalette();
    VerifierTailleFenetres();
  } else {
    ShellPart<IToolsPalettePart>().HideToolsPalette();
  }
  activateWindow();
  setFocus();
}

void TMainForm::MenuAfficherGrilleClick() {
  if (!UneImage()) return;
  TMyImageLayeredView* View = ActiveImageForm->View;
  View->SetShowGrid(!View->ShowGrid());
  MenuAfficherGrille->setChecked(View->ShowGrid());
}

void TMainForm::MenuAfficherMagnGrilleClick() {
  if (!UneImage()) return;
  TMyImageLayeredView* View = ActiveImageForm->View;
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
  const QString Help = ::ProgramDir + QString::fromLatin1(HelpFileName);
  if (!QFileInfo(Help).isFile()) {
    ShowMsgDlg(GetTrDldGlb4, mtError, mbOK, QString());
    return;
  }
  OpenUrl(QUrl::fromLocalFile(Help));
}

void TMainForm::MenuAideWebClick() { OpenUrl(QUrl(QString::fromLatin1(WebSiteUrl))); }

void TMainForm::MenuAideForumClick() { OpenUrl(QUrl(QString::fromLatin1(ForumUrl))); }
