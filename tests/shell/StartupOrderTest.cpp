// The main window paints before the start-up work that can wait: the plug-in and 8bf
// scans, the menus' glyph lists and the desktop registration run right after its first
// paint, once, or as soon as a menu opens before it.
#include <QDir>
#include <QIcon>
#include <QMenu>
#include <QPixmap>
#include <QToolBar>

#include "ShellFixture.h"
#include "controls/MyMenu.h"
#include "files/FreeImageLib.h"

namespace {

class PaintCounter : public QObject {
 public:
  int Paints = 0;
  bool eventFilter(QObject*, QEvent* E) override {
    if (E->type() == QEvent::Paint) ++Paints;
    return false;
  }
};

class StartupOrderTest : public ShellTest {
 protected:
  // The user's plug-ins folder, which the scans read.
  void MakePluginFolder() { ASSERT_TRUE(QDir().mkpath(UserDataFolder() + QStringLiteral("Plugins_64"))); }
};

TEST_F(StartupOrderTest, RegistrationAndMenuGlyphsComeAfterTheFirstPaintAndOnlyOnce) {
  ASSERT_TRUE(StartupContext.SystemStyleActive);
  PaintCounter Counter;
  int Registrations = 0, PaintsAtRegistration = -1;
  FakeParts.RegisterAssociations = [&](const QString&, bool Force) {
    ++Registrations;
    PaintsAtRegistration = Counter.Paints;
    EXPECT_TRUE(Force);
  };
  TMainForm* F = MakeForm();
  EXPECT_EQ(Registrations, 0) << "nothing is registered while the window is built";
  EXPECT_EQ(F->ImgListBig, nullptr);
  EXPECT_EQ(MenuImageList, nullptr);
  EXPECT_FALSE(F->StartupFinished());

  F->installEventFilter(&Counter);
  F->show();
  QTRY_COMPARE_WITH_TIMEOUT(Registrations, 1, 5000);
  EXPECT_GT(PaintsAtRegistration, 0) << "the window painted first";
  EXPECT_TRUE(F->StartupFinished());
  ASSERT_NE(F->ImgListBig, nullptr);
  EXPECT_EQ(MenuImageList, F->ImgListBig.get());
  EXPECT_GE(MenuItemImageIndex(F->MenuItem("MenuFichierOuvrir")), 0);

  F->repaint();
  F->FinishStartup();
  QTest::qWait(20);
  EXPECT_EQ(Registrations, 1);
  F->removeEventFilter(&Counter);
}

TEST_F(StartupOrderTest, AMenuOpenedBeforeThePaintGetsItsGlyphs) {
  int Registrations = 0;
  FakeParts.RegisterAssociations = [&](const QString&, bool) { ++Registrations; };
  TMainForm* F = MakeForm();
  ASSERT_EQ(F->ImgListBig, nullptr);
  emit F->MenuFichier->aboutToShow();
  ASSERT_NE(F->ImgListBig, nullptr);
  EXPECT_EQ(MenuImageList, F->ImgListBig.get());
  EXPECT_EQ(Registrations, 1);
}

// A fake scan that lists one filter plug-in (with a glyph) in Filter > plug-ins.
int ListOnePlugin(TMainForm* F) {
  QMenu* Menu = F->SubMenu("MenuPluginFiltre");
  QPixmap Glyph(16, 16);
  Glyph.fill(Qt::red);
  QAction* A = Menu->addAction(QIcon(Glyph), QStringLiteral("Scanned filter"));
  A->setObjectName(QStringLiteral("MenuPluginItem0"));
  Menu->menuAction()->setVisible(true);
  F->ToolBar4->addAction(QIcon(Glyph), QStringLiteral("Scanned filter"));
  return 1;
}

TEST_F(StartupOrderTest, ThePluginScanComesAfterTheFirstPaintAndOnlyOnce) {
  MakePluginFolder();
  WriteIni({QStringLiteral("[Plugins64]"), QStringLiteral("PluginsBar=1")});
  PaintCounter Counter;
  int Scans = 0, PaintsAtScan = -1;
  TMainForm* F = nullptr;
  FakeParts.LoadPlugins = [&](const QString&, const QStringList&) {
    ++Scans;
    PaintsAtScan = Counter.Paints;
    return ListOnePlugin(F);
  };
  F = MakeForm();
  EXPECT_EQ(Scans, 0) << "no scan while the window is built";
  EXPECT_FALSE(F->FlagPlugins);
  EXPECT_TRUE(F->PnlPlugins->isHidden());
  EXPECT_FALSE(F->SubMenu("MenuPluginFiltre")->menuAction()->isVisible());
  EXPECT_FALSE(F->SubMenu("MenuFiltre8bf")->menuAction()->isVisible());

  F->installEventFilter(&Counter);
  F->show();
  QTRY_COMPARE_WITH_TIMEOUT(Scans, 1, 5000);
  EXPECT_GT(PaintsAtScan, 0) << "the window painted first";
  EXPECT_TRUE(F->FlagPlugins);
  EXPECT_TRUE(F->MenuAffichageBarrePlugins->isChecked());
  EXPECT_FALSE(F->PnlPlugins->isHidden()) << "the plug-in bar shows as the settings left it";

  F->repaint();
  F->FinishStartup();
  QTest::qWait(20);
  EXPECT_EQ(Scans, 1);
  F->removeEventFilter(&Counter);
}

TEST_F(StartupOrderTest, AMenuOpenedBeforeThePaintFindsThePluginsDrawnAsTheOthers) {
  ASSERT_TRUE(StartupContext.SystemStyleActive);
  MakePluginFolder();
  TMainForm* F = nullptr;
  int Scans = 0;
  FakeParts.LoadPlugins = [&](const QString&, const QStringList&) {
    ++Scans;
    return ListOnePlugin(F);
  };
  F = MakeForm();
  ASSERT_EQ(Scans, 0);
  emit F->MenuFiltre->aboutToShow();
  ASSERT_EQ(Scans, 1);
  QMenu* Plugins = F->SubMenu("MenuPluginFiltre");
  EXPECT_TRUE(Plugins->menuAction()->isVisible());
  ASSERT_EQ(Plugins->actions().size(), 1);
  QAction* Item = Plugins->actions()[0];
  // The item is drawn by the program with its glyph, as the catalogue's items are.
  EXPECT_TRUE(IsOwnerDrawnItem(Item));
  EXPECT_TRUE(IsOwnerDrawnItem(F->MenuItem("MenuFichierOuvrir")));
  EXPECT_GE(MenuItemImageIndex(Item), 0);
  emit F->MenuFichier->aboutToShow();
  EXPECT_EQ(Scans, 1);
}

// Without a plug-in the bar stays hidden and the View menu's item unchecked, whatever the
// settings said.
TEST_F(StartupOrderTest, AnEmptyScanLeavesThePluginBarOff) {
  MakePluginFolder();
  WriteIni({QStringLiteral("[Plugins64]"), QStringLiteral("PluginsBar=1")});
  TMainForm* F = MakeForm();
  EXPECT_TRUE(F->MenuAffichageBarrePlugins->isChecked()) << "the settings' check until the scan";
  F->FinishStartup();
  EXPECT_FALSE(F->FlagPlugins);
  EXPECT_FALSE(F->MenuAffichageBarrePlugins->isChecked());
  EXPECT_TRUE(F->PnlPlugins->isHidden());
  EXPECT_FALSE(F->SubMenu("MenuPluginFiltre")->menuAction()->isVisible());
  EXPECT_FALSE(F->SubMenu("MenuFiltre8bf")->menuAction()->isVisible());
}

// The image library binds after the first paint, or at once when something asks for it
// before (a file named on the command line); its entry under Help shows after the paint.
TEST_F(StartupOrderTest, TheImageLibraryBindsAfterTheFirstPaintOrWhenAskedFor) {
  PaintCounter Counter;
  int Binds = 0, PaintsAtBind = -1;
  FakeParts.BindImageLibrary = [&](const QString&) {
    ++Binds;
    PaintsAtBind = Counter.Paints;
    return true;
  };
  TMainForm* F = MakeForm();
  EXPECT_EQ(Binds, 0) << "nothing is bound while the window is built";
  EXPECT_FALSE(F->MenuPluginAPropos->menuAction()->isVisible());
  F->installEventFilter(&Counter);
  F->show();
  QTRY_COMPARE_WITH_TIMEOUT(Binds, 1, 5000);
  EXPECT_GT(PaintsAtBind, 0) << "the window painted first";
  QTRY_VERIFY_WITH_TIMEOUT(F->StartupFinished(), 5000);
  EXPECT_TRUE(F->MenuPluginAPropos->menuAction()->isVisible());
  FreeImageLoaded();
  F->FinishStartup();
  EXPECT_EQ(Binds, 1);
  F->removeEventFilter(&Counter);
  Form.reset();

  Binds = 0;
  F = MakeForm();
  FreeImageLoaded();
  EXPECT_EQ(Binds, 1) << "asked for before the paint";
  EXPECT_FALSE(F->MenuPluginAPropos->menuAction()->isVisible());
  F->FinishStartup();
  EXPECT_EQ(Binds, 1);
  ASSERT_EQ(F->MenuPluginAPropos->actions().size(), 1);
  EXPECT_EQ(F->MenuPluginAPropos->actions()[0]->data().toInt(), 1);
  Form.reset();

  // A window closed before its paint leaves no bind behind.
  Binds = 0;
  MakeForm();
  Form.reset();
  FreeImageLoaded();
  EXPECT_EQ(Binds, 0);

  // Switched off, nothing binds.
  StartupContext.NoPluginsSwitch = true;
  F = MakeForm();
  FreeImageLoaded();
  F->FinishStartup();
  EXPECT_EQ(Binds, 0);
  EXPECT_FALSE(F->MenuPluginAPropos->menuAction()->isVisible());
  StartupContext.NoPluginsSwitch = false;
}

// The menu states are set once the window is complete, as each item's rule gives them.
TEST_F(StartupOrderTest, TheFinishedWindowHasItsMenuStates) {
  TMainForm* F = MakeForm();
  EXPECT_TRUE(F->MenuFichierOuvrir->isEnabled());
  EXPECT_FALSE(F->MenuItem("MenuFichierEnregistrer")->isEnabled()) << "no image to save";
  EXPECT_FALSE(F->MenuEditionUndo->isEnabled());
}

}  // namespace
