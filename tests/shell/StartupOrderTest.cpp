// The main window paints before the start-up work that can wait: the menus' glyph lists
// and the desktop registration run right after its first paint, once, or as soon as a
// menu opens before it.
#include <QMenu>

#include "ShellFixture.h"
#include "controls/MyMenu.h"

namespace {

class PaintCounter : public QObject {
 public:
  int Paints = 0;
  bool eventFilter(QObject*, QEvent* E) override {
    if (E->type() == QEvent::Paint) ++Paints;
    return false;
  }
};

class StartupOrderTest : public ShellTest {};

TEST_F(StartupOrderTest, RegistrationAndMenuGlyphsComeAfterTheFirstPaintAndOnlyOnce) {
  ASSERT_TRUE(SystemStyleActive);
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

// The menu states are set once the window is complete, as each item's rule gives them.
TEST_F(StartupOrderTest, TheFinishedWindowHasItsMenuStates) {
  TMainForm* F = MakeForm();
  EXPECT_TRUE(F->MenuFichierOuvrir->isEnabled());
  EXPECT_FALSE(F->MenuItem("MenuFichierEnregistrer")->isEnabled()) << "no image to save";
  EXPECT_FALSE(F->MenuEditionUndo->isEnabled());
}

}  // namespace
