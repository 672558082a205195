// The main window made offscreen: its controls, its first show and paint, closing and
// the settings it saves.
#include <QAction>
#include <QCursor>
#include <QComboBox>
#include <QLabel>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include "ShellFixture.h"
#include "controls/DialogHost.h"
#include "controls/MyMenu.h"
#include "controls/MyMsgDlg.h"
#include "controls/ModalTest.h"
#include "files/ExData.h"
#include "platform/PngImage.h"
#include "shell/StatusPanel.h"

namespace {

using MainWindowTest = ShellTest;

TEST_F(MainWindowTest, ControlsExistByName) {
  TMainForm* F = MakeForm();
  EXPECT_EQ(F->objectName(), QStringLiteral("MainForm"));
  EXPECT_EQ(F->windowTitle(), QStringLiteral("Glimmerwork 11"));
  for (const char* Name : {"MenuFichier", "MenuEdition", "MenuImage", "MenuCalque", "MenuSelection", "MenuFiltre",
                           "MenuAffichage", "MenuOutils", "MenuFenetre", "MenuAide", "MenuAffichageMiniature"})
    EXPECT_NE(F->findChild<QMenu*>(QString::fromLatin1(Name)), nullptr) << Name;
  for (const char* Name : {"MenuFichierOuvrir", "MenuEditionUndo", "MenuEditionRedo", "MenuEditionRepeter",
                           "MenuAffichageMaximiser", "MenuCadreOmbre", "MenuExplore", "MenuParams", "BtnZoomPlus",
                           "BtnZoomMoins", "BtnZoom100", "BtnZoomAuto", "BtnUndo", "BtnRedo"})
    EXPECT_NE(F->findChild<QAction*>(QString::fromLatin1(Name)), nullptr) << Name;
  for (const char* Name : {"PnlOutils", "PnlPlugins", "TopSeparator", "ClientArea", "StatusBar", "EdiZoom",
                           "ToolBar1", "ToolBar2", "ToolBar4", "StatusPanel0", "StatusPanel3"})
    EXPECT_NE(F->findChild<QWidget*>(QString::fromLatin1(Name)), nullptr) << Name;
  // The bar's actions are its top-level entries only; items and submenus inside the menus do not
  // count.
  EXPECT_EQ(F->menuBar()->actions().size(), 11);
  EXPECT_NE(F->findChild<QMenu*>(QStringLiteral("MenuReglage")), nullptr);
  EXPECT_EQ(F->StatusPanels[0]->Text(), QStringLiteral("Prêt"));
  // The window registers itself as both the services and the dialog host; both pointers must be
  // null again once it is destroyed, as the next test checks.
  EXPECT_EQ(MainServices(), F);
  EXPECT_EQ(DialogHost(), F);
  // The item's caption is "Préférences..."; the title form drops the closing dots.
  EXPECT_EQ(TMainServices::TitreMenu(F->MenuParams), QStringLiteral("Préférences"));
}

TEST_F(MainWindowTest, ShowPaintCloseAndSave) {
  int Created = 0, Palette = 0, Explorer = 0, Splash = 0;
  // The fake parts only count their calls. They are set before the form is made, so that calls
  // made during its construction or first show are counted too.
  FakeParts.CreateToolsPalette = [&] { ++Created; };
  FakeParts.ShowToolsPalette = [&] { ++Palette; };
  FakeParts.ShowImageExplorer = [&] { ++Explorer; };
  FakeParts.FreeSplash = [&] { ++Splash; };
  // The stored flag must be in the file before the form reads it; it is why the explorer is
  // expected to open below.
  WriteIni({"[Tools]", "Explorer=1"});
  TMainForm* F = MakeForm();
  F->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(F));
  // Running the event loop for a moment lets the paint and any work posted by the show take place
  // before the counters are read.
  QTest::qWait(20);
  EXPECT_EQ(Created, 1);
  EXPECT_EQ(Palette, 1);
  EXPECT_EQ(Explorer, 1);
  EXPECT_EQ(Splash, 1);
  EXPECT_TRUE(Progress::ProgressHook) << "the first paint installs the progress display";
  // While a save waits for its workers, the idle hook delivers what is pending.
  ASSERT_TRUE(Progress::IdleHook);
  int Delivered = 0;
  // A zero timer fires only when events are processed. No wait follows it, so the count can reach
  // 1 only if ProgressIdle itself processes them.
  QTimer::singleShot(0, F, [&] { ++Delivered; });
  ProgressIdle();
  EXPECT_EQ(Delivered, 1);
  F->hide();
  F->show();
  QTest::qWait(20);
  EXPECT_EQ(Created, 1) << "show and paint work once";
  EXPECT_EQ(Palette, 1);

  // The file written when a layer went to another program goes with the window.
  const QString Swap = Dir.filePath(QStringLiteral("GlimmerworkLayerSwap.png"));
  // A real file is written first, because the later check that it is gone would otherwise pass
  // without the window having removed anything.
  TPngImage Png;
  Png.Assign(gwtest::SolidBitmap(2, 2, clRed).get());
  ASSERT_TRUE(SaveLayerSwapFile(Png, Swap));
  F->MenuAffichageMaximiser->setChecked(true);
  EXPECT_TRUE(F->close());
  // close() only hides the window and reports that it agreed; the fixture still owns it. The
  // hooks, the swap file and the saved settings are checked after its destruction.
  Form.reset();
  EXPECT_FALSE(QFile::exists(Swap));
  EXPECT_FALSE(Progress::ProgressHook);
  EXPECT_FALSE(Progress::IdleHook);
  const TIniFile Ini(StartupContext.IniFileName);
  EXPECT_EQ(Ini.ReadString("Params", "MaximizeImgWin", "ERR"), QStringLiteral("1"));
  EXPECT_EQ(Ini.ReadString("Tools", "Explorer", "ERR"), QStringLiteral("1"));
  // A pointer left here would lead later code to a destroyed window.
  EXPECT_EQ(MainServices(), nullptr);
  EXPECT_EQ(DialogHost(), nullptr);
}

TEST_F(MainWindowTest, ClosingDuringABatchIsRefused) {
  bool Running = true;
  // The flag is captured by reference, so clearing it further down ends the batch for the same
  // form without setting the part again.
  FakeParts.BatchRunning = [&] { return Running; };
  TMainForm* F = MakeForm();
  QString Shown;
  // close() does not return while its message box is open, so the second callback is what inspects
  // the box and closes it. The refusal comes back as the result of RunModal.
  const bool Closed = RunModal<bool>([F] { return F->close(); },
                                     [&](QWidget* Box) {
                                       Shown = Box->findChild<QLabel*>() ? QStringLiteral("box") : QString();
                                       Box->close();
                                     });
  EXPECT_FALSE(Closed);
  EXPECT_EQ(Shown, QStringLiteral("box"));
  // The count must return to zero after the box; a leftover would make the window believe a dialog
  // is still open.
  EXPECT_EQ(F->DialogueEnCours(), 0) << "the box was bracketed as a nested dialog";
  Running = false;
  EXPECT_TRUE(F->close());
}

TEST_F(MainWindowTest, ClosingAsksEveryModifiedDocument) {
  TMainForm* F = MakeForm();
  TNewImgForm* Modified = OpenImage(8, 8);
  // The undo step goes to the active document, so it has to be prepared before the second image is
  // opened. That leaves the first document modified and the second not.
  F->PreparerUndo(TModifInfo::miFiltre, QStringLiteral("Flou"));
  OpenImage(4, 4);
  QStringList Asked;
  int Answer = mrCancel;
  // This hook runs before the box enters its modal loop, so the answer is given by a zero timer
  // that fires once the loop runs. The answer is captured by reference, and changing the variable
  // later changes the reply to the next box.
  MsgDlgBeforeShow = [&](QDialog* Box) {
    if (auto* M = dynamic_cast<TMsgDlgForm*>(Box)) Asked << M->LblMsg->text();
    QTimer::singleShot(0, Box, [Box, &Answer] { Box->done(Answer); });
  };
  EXPECT_FALSE(F->close());
  // Two documents are open but only the modified one raises a question.
  ASSERT_EQ(Asked.size(), 1);
  EXPECT_TRUE(Asked[0].contains(QStringLiteral("photo.png"))) << Asked[0].toStdString();
  EXPECT_EQ(F->Documents().size(), 2u) << "a Cancel keeps every document open";
  EXPECT_EQ(F->Documents().front(), Modified);
  Answer = mrNo;
  EXPECT_TRUE(F->close());
  EXPECT_TRUE(F->Documents().empty());
  // The count covers both attempts: one question answered with Cancel and one with No. The
  // unmodified document was not asked about in either.
  EXPECT_EQ(Asked.size(), 2);
  // The hook is global and holds references to locals of this test, so it must be cleared before
  // they go out of scope.
  MsgDlgBeforeShow = nullptr;
}

TEST_F(MainWindowTest, ShortcutsOfTheApplication) {
  bool Batch = false, Loading = false;
  int Stops = 0, ExplorerStops = 0, Explorer = 0;
  FakeParts.BatchRunning = [&] { return Batch; };
  FakeParts.StopBatch = [&] { ++Stops; };
  FakeParts.ExplorerLoading = [&] { return Loading; };
  FakeParts.StopExplorerLoading = [&] { ++ExplorerStops; };
  FakeParts.ShowImageExplorer = [&] { ++Explorer; };
  TMainForm* F = MakeForm();
  Batch = true;
  // While a batch runs, even a plain letter stops it, and the true result tells that the key was
  // consumed.
  EXPECT_TRUE(F->AppShortCut(Qt::Key_A));
  EXPECT_EQ(Stops, 1);
  Batch = false;
  // The batch flag is cleared first, since a running batch would take the key before the
  // explorer's loading is considered.
  Loading = true;
  EXPECT_TRUE(F->AppShortCut(Qt::Key_Escape));
  EXPECT_EQ(ExplorerStops, 1);
  Loading = false;
  F->FVerticesMode = 2;
  EXPECT_FALSE(F->AppShortCut(Qt::Key_F5)) << "F5 is ignored while a path is edited";
  F->FVerticesMode = 0;
  EXPECT_TRUE(F->AppShortCut(Qt::Key_F5));
  EXPECT_EQ(Explorer, 1);
  EXPECT_TRUE(F->MenuExplore->isChecked());
  // A key with no meaning here returns false and is left to the focused control.
  EXPECT_FALSE(F->AppShortCut(Qt::Key_Return));
}

TEST_F(MainWindowTest, MenusAndMouseOutsideTheImageClearThePosition) {
  int Hidden = 0, Cursor = 0, Combine = 0;
  FakeParts.HideBrushCursor = [&] { ++Hidden; };
  FakeParts.MajCurseurImage = [&] { ++Cursor; };
  FakeParts.EndCombineSelMode = [&] { ++Combine; };
  TMainForm* F = MakeForm();
  F->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(F));
  OpenImage(10, 10);
  QTest::qWait(20);
  const int CursorBefore = Cursor;  // the new window's activation refreshed it

  F->ChangerPosition(TPoint(3, 4));
  TPopupMenuEvent Start(PopupMenuStartEvent, F->MenuFichier, false);
  // sendEvent delivers at once, so the effects can be checked on the next line without running the
  // event loop.
  QCoreApplication::sendEvent(F, &Start);
  EXPECT_EQ(F->StatusPanels[2]->Text(), QString());
  EXPECT_EQ(Hidden, 1);
  TPopupMenuEvent End(PopupMenuEndEvent, F->MenuFichier, false);
  QCoreApplication::sendEvent(F, &End);
  // Only the difference counts: the end of the menu must refresh the cursor exactly once more.
  EXPECT_EQ(Cursor, CursorBefore + 1);

  // The menu's start cleared the position, so it is set again to give the mouse test something to
  // keep or clear.
  F->ChangerPosition(TPoint(3, 4));
  // The mouse over the middle of the image view, then far from it.
  const QWidget* Port = F->EnfantActif()->View->viewport();
  // AppMouseMove takes no position, so the real cursor is moved, in global coordinates, before
  // each call.
  QCursor::setPos(Port->mapToGlobal(Port->rect().center()));
  F->AppMouseMove();
  EXPECT_EQ(F->StatusPanels[2]->Text(), QStringLiteral("X:Y = 3:4")) << "over the image the view keeps it";
  QCursor::setPos(Port->mapToGlobal(Port->rect().bottomRight() + QPoint(50, 50)));
  F->AppMouseMove();
  EXPECT_EQ(F->StatusPanels[2]->Text(), QString());
  // Only the move outside the image ends the combine mode; the one over it left the count at 0.
  EXPECT_EQ(Combine, 1);
  // One call came from the opening menu and one from the mouse leaving the image.
  EXPECT_EQ(Hidden, 2);
}

}  // namespace
