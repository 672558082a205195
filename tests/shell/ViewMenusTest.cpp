// The View, Window and "?" menus of the real main window: their items, their drop-down
// state, the grid and palette options, minimise and restore all, the help and web pages.
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include "ShellFixture.h"
#include "controls/MyMsgDlg.h"
#include "support/BitmapTest.h"

namespace {

using gwtest::SolidBitmap;

// Checks the menus of the main window against a table of expected items and through what each
// command does. MakeShownForm puts recording hooks in place of the browser and the message boxes,
// so opened addresses land in Opened and box texts in Messages. Item states are worked out when a
// menu is about to show, so a test calls DropDown after changing images, zoom or dialogs and
// before reading them.
class ViewMenusTest : public ShellTest {
 protected:
  QList<QUrl> Opened;
  // What the address hook answers. It is read at each call, so a test can set it to false after
  // the window is made to play a desktop that opens nothing.
  bool OpenResult = true;
  QStringList Messages;

  void TearDown() override {
    // The hook holds this fixture's pointer and is not part of the window, so it must be taken off
    // before the fixture goes.
    MsgDlgBeforeShow = nullptr;
    ShellTest::TearDown();
  }

  // Takes the place of the base class's function of the same name and calls it first. The hooks go
  // in afterwards, so Opened and Messages hold nothing from the window's start.
  TMainForm* MakeShownForm() {
    TMainForm* F = ShellTest::MakeShownForm();
    F->OpenUrl = [this](const QUrl& Url) {
      Opened << Url;
      return OpenResult;
    };
    MsgDlgBeforeShow = [this](QDialog* Box) {
      if (auto* M = dynamic_cast<TMsgDlgForm*>(Box)) Messages << M->LblMsg->text();
      // The box is not yet shown when the hook runs, so the refusal waits for its event loop. With
      // Box as the timer's context, the call is dropped if the box is destroyed first.
      QTimer::singleShot(0, Box, [Box] { Box->reject(); });
    };
    return F;
  }
  QAction* Item(const char* Name) const { return Form->findChild<QAction*>(QString::fromLatin1(Name)); }
  // Opens the three menus' drop-downs as the user would.
  void DropDown() {
    // Sends the signal without opening a menu on screen. The Tools menu is not among the three,
    // although the table has one of its items.
    for (QMenu* M : {Form->MenuAffichage, Form->MenuFenetre, Form->MenuAide}) emit M->aboutToShow();
  }
};

// One expected item: where it belongs, its text and shortcut, and whether it is enabled with no
// image open and with one. An empty shortcut is not compared.
struct TItemCase {
  const char* Name;
  const char* Menu;
  const char* Caption;
  QKeySequence Shortcut;
  bool WithoutImage;
  bool WithImage;
};

// The MenuZoom100 row holds for an image just opened in the test below: once the zoom is 100 %,
// the item is disabled.
const TItemCase ItemCases[] = {
    {"MenuAffichageBarreFiltres", "MenuAffichage", "Barre des filtres", {}, true, true},
    {"MenuAffichageBarrePlugins", "MenuAffichage", "Barre des modules", {}, false, false},
    {"MenuAffichageOutils", "MenuAffichage", "Palette d'outils", QKeySequence(Qt::CTRL | Qt::Key_L), true, true},
    {"MenuAffichageMaximiser", "MenuAffichage", "Maximiser les images à l'ouverture", {}, true, true},
    {"MenuCadreOmbre", "MenuAffichage", "Limites et ombrage des images", {}, false, true},
    {"MenuAfficherGrille", "MenuAffichage", "Grille de repérage", {}, false, true},
    {"MenuAfficherMagnGrille", "MenuAffichage", "Magnétisme de la grille", {}, false, true},
    {"MenuZoomAvant", "MenuAffichage", "Zoom avant", {}, false, true},
    {"MenuZoomArriere", "MenuAffichage", "Zoom arrière", {}, false, true},
    {"MenuZoom100", "MenuAffichage", "Taille réelle", {}, false, true},
    {"MenuZoomAuto", "MenuAffichage", "Zoom automatique", {}, false, true},
    {"MenuZoomPe", "MenuAffichage", "Plein écran / Diaporama", QKeySequence(Qt::CTRL | Qt::Key_F), false, true},
    {"MenuAfficherLisser", "MenuAffichage", "Lisser", {}, false, true},
    {"MenuExplore", "MenuOutils", "Explorateur d'images", {}, true, true},
    {"MenuFenetreCascade", "MenuFenetre", "Réorganiser tout", {}, false, true},
    {"MenuFenetreMosaiqueH", "MenuFenetre", "Mosaïque horizontale", {}, false, true},
    {"MenuFenetreMosaiqueV", "MenuFenetre", "Mosaïque verticale", {}, false, true},
    {"MenuFenetreReduire", "MenuFenetre", "Réduire tout", {}, false, true},
    {"MenuFenetreRestaure", "MenuFenetre", "Restaurer tout", {}, false, true},
    {"MenuAideInfos", "MenuAide", "Informations", QKeySequence(Qt::Key_F1), true, true},
    {"MenuAideWeb", "MenuAide", "Site web officiel", {}, true, true},
    {"MenuAideForum", "MenuAide", "Forum", {}, true, true},
    {"MenuAproposGlimmerwork", "MenuAide", "A propos de Glimmerwork", {}, true, true},
};

TEST_F(ViewMenusTest, ItemsTheirMenusAndEnabledStates) {
  TMainForm* F = MakeShownForm();
  for (const TItemCase& C : ItemCases) {
    QAction* A = Item(C.Name);
    ASSERT_NE(A, nullptr) << C.Name;
    auto* M = F->findChild<QMenu*>(QString::fromLatin1(C.Menu));
    ASSERT_NE(M, nullptr) << C.Menu;
    EXPECT_TRUE(M->actions().contains(A)) << C.Name << " belongs to " << C.Menu;
    // A row may leave the caption null to skip this check.
    if (C.Caption) {
      EXPECT_EQ(A->text(), QString::fromUtf8(C.Caption)) << C.Name;
    }
    if (!C.Shortcut.isEmpty()) {
      EXPECT_EQ(A->shortcut(), C.Shortcut) << C.Name;
    }
  }
  DropDown();
  for (const TItemCase& C : ItemCases) EXPECT_EQ(Item(C.Name)->isEnabled(), C.WithoutImage) << C.Name << " without image";
  Open(400, 300);
  // The menus must be opened again after the image arrives, or the items would still show the
  // state worked out without one.
  DropDown();
  for (const TItemCase& C : ItemCases) EXPECT_EQ(Item(C.Name)->isEnabled(), C.WithImage) << C.Name << " with an image";
  F->MenuZoom100->trigger();
  // Entry 7 of the zoom box is 100 %. The check is fatal because the disabled state expected below
  // depends on it.
  ASSERT_EQ(F->EdiZoom->currentIndex(), 7);
  DropDown();
  EXPECT_FALSE(F->MenuZoom100->isEnabled()) << "already at 100 %";
  EXPECT_TRUE(F->MenuZoomAuto->isEnabled());
  F->hide();
}

TEST_F(ViewMenusTest, ModelessDialogDisablesTheViewAndHelpItems) {
  TMainForm* F = MakeShownForm();
  Open(200, 100);
  // A plain widget is enough, since only the registration of a dialog matters here, not its type.
  QWidget Effect;
  F->SetDialogueForm(&Effect);
  DropDown();
  // Even the items enabled without an image are off. MenuExplore is in the Tools menu, so its
  // state must follow without that menu being opened.
  for (const TItemCase& C : ItemCases) EXPECT_FALSE(Item(C.Name)->isEnabled()) << C.Name;
  // Effect is a local variable: it is unregistered before it is destroyed, and the items must then
  // come back.
  F->SetDialogueForm(nullptr);
  DropDown();
  EXPECT_TRUE(F->MenuAideInfos->isEnabled());
  EXPECT_TRUE(F->MenuAfficherGrille->isEnabled());
  F->hide();
}

TEST_F(ViewMenusTest, SmoothingNeedsAnOpaqueUnkeyedBackground) {
  TMainForm* F = MakeShownForm();
  ASSERT_NE(Open(200, 100), nullptr);
  DropDown();
  EXPECT_TRUE(F->MenuAfficherLisser->isEnabled());
  // Layer 0 is the background. The flag is set straight on its bitmap, with no command run, so the
  // item learns of it when the menu opens.
  F->Image()->Layers()->GetItem(0)->Bitmap()->Transparent = true;
  DropDown();
  EXPECT_FALSE(F->MenuAfficherLisser->isEnabled()) << "keyed background";
  F->hide();
}

TEST_F(ViewMenusTest, GridAndMagnetismToggleOnTheActiveView) {
  TMainForm* F = MakeShownForm();
  TNewImgForm* A = Open(200, 100);
  TNewImgForm* B = Open(300, 100);
  // The window opened last is the active one; the commands below must reach B and leave A alone.
  ASSERT_EQ(F->EnfantActif(), B);
  F->MenuAfficherGrille->trigger();
  EXPECT_TRUE(B->View->ShowGrid());
  EXPECT_FALSE(A->View->ShowGrid()) << "only the active view";
  F->MenuAfficherMagnGrille->trigger();
  EXPECT_TRUE(B->View->GridAlign);
  EXPECT_FALSE(A->View->GridAlign);
  // The ticks follow the active view when the menu opens.
  A->BringMDIToFront();
  emit F->MenuAffichage->aboutToShow();
  EXPECT_FALSE(F->MenuAfficherGrille->isChecked());
  EXPECT_FALSE(F->MenuAfficherMagnGrille->isChecked());
  B->BringMDIToFront();
  emit F->MenuAffichage->aboutToShow();
  EXPECT_TRUE(F->MenuAfficherGrille->isChecked());
  EXPECT_TRUE(F->MenuAfficherMagnGrille->isChecked());
  // B is in front again with both options on, so one more trigger of each must turn them off.
  F->MenuAfficherGrille->trigger();
  F->MenuAfficherMagnGrille->trigger();
  EXPECT_FALSE(B->View->ShowGrid());
  EXPECT_FALSE(B->View->GridAlign);
  F->hide();
}

TEST_F(ViewMenusTest, ToolsPaletteItemShowsAndHidesThroughItsHooks) {
  int Shown = 0, Hidden = 0;
  // The hooks are set before the window is made, because its start may already show the palette.
  FakeParts.ShowToolsPalette = [&] { ++Shown; };
  FakeParts.HideToolsPalette = [&] { ++Hidden; };
  TMainForm* F = MakeShownForm();
  // Later counts are compared with this number, so the test does not depend on whether the start
  // shows the palette.
  const int ShownAtStart = Shown;
  // The setting is changed directly, and the menu is then opened so that the tick follows it. The
  // first trigger therefore hides the palette.
  MainSettings.ToolsPalette = true;
  emit F->MenuAffichage->aboutToShow();
  EXPECT_TRUE(F->MenuAffichageOutils->isEnabled());
  EXPECT_TRUE(F->MenuAffichageOutils->isChecked());
  F->MenuAffichageOutils->trigger();
  EXPECT_FALSE(MainSettings.ToolsPalette);
  EXPECT_EQ(Hidden, 1);
  EXPECT_EQ(Shown, ShownAtStart);
  F->MenuAffichageOutils->trigger();
  EXPECT_TRUE(MainSettings.ToolsPalette);
  EXPECT_EQ(Shown, ShownAtStart + 1);
  EXPECT_EQ(Hidden, 1);
  F->hide();
}

TEST_F(ViewMenusTest, MinimiseAllThenRestoreAllLeavesEveryWindowNormal) {
  TMainForm* F = MakeShownForm();
  TNewImgForm* A = Open(200, 100);
  TNewImgForm* B = Open(300, 100);
  TNewImgForm* C = Open(100, 100);
  // One window starts maximised, to tell a return to the normal size from a return to the state
  // before minimising.
  B->SubWindow()->showMaximized();
  QCoreApplication::processEvents();
  DropDown();
  ASSERT_TRUE(F->MenuFenetreReduire->isEnabled());
  F->MenuFenetreReduire->trigger();
  QCoreApplication::processEvents();
  for (TNewImgForm* D : {A, B, C}) EXPECT_TRUE(D->SubWindow()->isMinimized());
  // Restoring is offered according to the windows' present state, so the menu is opened again
  // after they are minimised.
  DropDown();
  F->MenuFenetreRestaure->trigger();
  QCoreApplication::processEvents();
  for (TNewImgForm* D : {A, B, C}) {
    EXPECT_FALSE(D->SubWindow()->isMinimized());
    EXPECT_FALSE(D->SubWindow()->isMaximized()) << "maximised ones too";
  }
  F->hide();
}

TEST_F(ViewMenusTest, HelpOpensTheHtmlFileBesideTheProgram) {
  TMainForm* F = MakeShownForm();
  F->MenuAideInfos->trigger();
  EXPECT_TRUE(Opened.isEmpty()) << "no help file";
  ASSERT_EQ(Messages.size(), 1);
  EXPECT_EQ(Messages[0], QStringLiteral("Le fichier est introuvable !"));

  // Written while the window is already open: the second request must look for the file again and
  // not keep the first answer.
  QFile Help(Dir.filePath(QStringLiteral("Glimmerwork11.htm")));
  ASSERT_TRUE(Help.open(QIODevice::WriteOnly));
  Help.write("<html></html>");
  Help.close();
  F->MenuAideInfos->trigger();
  // Still the one message from the first try; finding the file adds none.
  EXPECT_EQ(Messages.size(), 1);
  ASSERT_EQ(Opened.size(), 1);
  EXPECT_TRUE(Opened[0].isLocalFile());
  // Canonical paths are compared, because a temporary folder can be reached through a symbolic
  // link and be spelled in two ways.
  EXPECT_EQ(QFileInfo(Opened[0].toLocalFile()).canonicalFilePath(), QFileInfo(Help).canonicalFilePath());
  F->hide();
}

// An installed program (bin/Glimmerwork) finds the guide where the installation puts it,
// share/glimmerwork beside its bin folder; a guide beside the program comes first.
TEST_F(ViewMenusTest, HelpOpensTheInstalledGuideBesideTheBinFolder) {
  // Set before the window is made, so the whole test runs with the program in bin.
  StartupContext.ProgramDir = Dir.filePath(QStringLiteral("bin/"));
  ASSERT_TRUE(QDir().mkpath(Dir.filePath(QStringLiteral("bin"))));
  ASSERT_TRUE(QDir().mkpath(Dir.filePath(QStringLiteral("share/glimmerwork"))));
  auto Put = [](const QString& Path) {
    QFile Help(Path);
    // True only if the file opened and some bytes were written. The file is closed when Help goes
    // out of scope, before the program looks for it.
    return Help.open(QIODevice::WriteOnly) && Help.write("<html></html>") > 0;
  };
  TMainForm* F = MakeShownForm();
  const QString Installed = Dir.filePath(QStringLiteral("share/glimmerwork/Glimmerwork11.htm"));
  // A folder of that name is no guide.
  ASSERT_TRUE(QDir().mkpath(Dir.filePath(QStringLiteral("bin/Glimmerwork11.htm"))));
  ASSERT_TRUE(Put(Installed));
  F->MenuAideInfos->trigger();
  EXPECT_TRUE(Messages.isEmpty());
  ASSERT_EQ(Opened.size(), 1);
  EXPECT_EQ(QFileInfo(Opened[0].toLocalFile()).canonicalFilePath(), QFileInfo(Installed).canonicalFilePath());

  // The folder has to go first, since the guide created next takes the same name. rmdir removes it
  // because it is empty.
  ASSERT_TRUE(QDir().rmdir(Dir.filePath(QStringLiteral("bin/Glimmerwork11.htm"))));
  const QString Beside = Dir.filePath(QStringLiteral("bin/Glimmerwork11.htm"));
  ASSERT_TRUE(Put(Beside));
  F->MenuAideInfos->trigger();
  ASSERT_EQ(Opened.size(), 2);
  // Both guides exist now, so this shows the order of the search and not merely that a guide was
  // found.
  EXPECT_EQ(QFileInfo(Opened[1].toLocalFile()).canonicalFilePath(), QFileInfo(Beside).canonicalFilePath());
  F->hide();
}

TEST_F(ViewMenusTest, WebPagesOpenInTheBrowserAndFailuresStaySilent) {
  TMainForm* F = MakeShownForm();
  // The hook still records each address before it answers false, so the addresses can be checked
  // although nothing opens.
  OpenResult = false;
  F->MenuAideWeb->trigger();
  F->MenuAideForum->trigger();
  ASSERT_EQ(Opened.size(), 2);
  for (const QUrl& U : Opened) {
    EXPECT_TRUE(U.isValid());
    EXPECT_EQ(U.scheme(), QStringLiteral("https"));
  }
  EXPECT_NE(Opened[0], Opened[1]) << "site and forum differ";
  EXPECT_TRUE(Messages.isEmpty()) << "an address the desktop cannot open shows nothing";
  F->hide();
}

}  // namespace

namespace {

TEST_F(ViewMenusTest, ArrangingWindowsRereadsTheZoomBox) {
  TMainForm* F = MakeShownForm();
  // Two images larger than a small window, so that arranging them has something to resize.
  Open(900, 700);
  Open(800, 600);
  for (const char* Name : {"MenuFenetreMosaiqueH", "MenuFenetreMosaiqueV", "MenuFenetreCascade"}) {
    // A stale choice in the box: the arrangement must replace it by the active view's zoom.
    F->EdiZoom->setCurrentIndex(15);
    DropDown();
    Item(Name)->trigger();
    QCoreApplication::processEvents();
    EXPECT_NE(F->EdiZoom->currentText(), QStringLiteral("1600%   (16:1)")) << Name;
    // RestaureZoom reads the zoom of the active view into the box. If the text stays the same, the
    // arrangement had already put the right value there.
    const QString Shown = F->EdiZoom->currentText();
    F->RestaureZoom();
    EXPECT_EQ(F->EdiZoom->currentText(), Shown) << Name << " leaves the box in step with the view";
  }
  F->hide();
}

}  // namespace
