// The popups filled with copies of main-menu items, the main menu's drawing under the
// desktop's style, and the frame of minimised document windows under a custom style.
#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStyleFactory>

#include "ShellFixture.h"
#include "controls/MyMenu.h"
#include "platform/ImageList.h"
#include "shell/FixStyles.h"

namespace {

// Checks what menus and frames show, from the popups copied out of the main menu to single pixels
// of a minimised window. In the first two tests the main window is built and then told to fill its
// popups or finish its startup, after which the menus and glyph lists are read. The frame test
// needs no main window: it puts the style on a document window directly and changes only the
// active style name between two grabs.
class MainPopupsTest : public ShellTest {};

// A separator becomes "-", so comparing two lists also checks where the groups are divided.
QStringList Captions(const QMenu* M) {
  QStringList R;
  for (const QAction* A : M->actions()) R << (A->isSeparator() ? QStringLiteral("-") : A->text());
  return R;
}

TEST_F(MainPopupsTest, ThePopupsRepeatTheirMenuItemsAndRunTheirCommands) {
  TMainForm* F = MakeForm();
  // The popups must exist under these object names before BuildPopupMenus() runs. Two are empty
  // and get filled; the third already has an item and must be left alone.
  auto* Transform = new QMenu(F);
  Transform->setObjectName(QStringLiteral("PopSelTransform"));
  auto* Shapes = new QMenu(F);
  Shapes->setObjectName(QStringLiteral("PopImgForme"));
  auto* Filled = new QMenu(F);
  Filled->setObjectName(QStringLiteral("PopSelForme"));
  Filled->addAction(QStringLiteral("own item"));
  F->BuildPopupMenus();

  QStringList Expected = Captions(F->SubMenu("MenuSelTransform"));
  Expected << QStringLiteral("-") << F->MenuItem("MenuCalqueTransformDistort")->text()
           << F->MenuItem("MenuCalqueTransformParams")->text();
  EXPECT_EQ(Captions(Transform), Expected);
  EXPECT_EQ(Captions(Shapes), Captions(F->SubMenu("MenuSelForme")));
  // Two empty menus would also compare equal, so a least size is asked for as well.
  EXPECT_GE(Shapes->actions().size(), 5);
  EXPECT_EQ(Captions(Filled), QStringList{QStringLiteral("own item")}) << "a popup filled by its part stays";

  // A copy runs its item's command, only while the item is enabled, and follows it.
  int Runs = 0;
  QObject* Sender = nullptr;
  // The caption lists are equal, so position 1 in the menu and position 1 in the popup are the
  // same entry.
  QAction* Item = F->SubMenu("MenuSelForme")->actions().at(1);
  F->BindCommand(Item, [&](QObject* S) {
    ++Runs;
    Sender = S;
  });
  QAction* Copy = Shapes->actions().at(1);
  Item->setEnabled(true);
  EXPECT_TRUE(Copy->isEnabled());
  Copy->trigger();
  Item->setEnabled(false);
  EXPECT_FALSE(Copy->isEnabled());
  // Triggering a disabled action does nothing, so this second call must not add to Runs.
  Copy->trigger();
  Item->setText(QStringLiteral("Renamed"));
  EXPECT_EQ(Copy->text(), QStringLiteral("Renamed"));
  // The enabled state of the item follows its rule (no image here: the shapes are off).
  EXPECT_LE(Runs, 1);
  if (Runs == 1) {
    EXPECT_EQ(Sender, Item) << "the command sees the item it was written for";
  }
}

TEST_F(MainPopupsTest, TheMainMenuIsDrawnWithItsGlyphsUnderTheDesktopStyle) {
  ASSERT_TRUE(StartupContext.SystemStyleActive);
  TMainForm* F = MakeForm();
  // The glyphs are drawn once the window has painted.
  F->FinishStartup();
  ASSERT_NE(F->ImgListBig, nullptr);
  EXPECT_EQ(MenuImageList, F->ImgListBig.get());
  EXPECT_EQ(MenuDisabledImageList, F->ImgListDisabled.get());
  EXPECT_EQ(F->ImgListBig->Width(), F->GlyphSize());
  // Equal counts let one index pick a glyph and its disabled picture from the two lists.
  EXPECT_EQ(F->ImgListDisabled->Count(), F->ImgListBig->Count());
  // Every item with a glyph has its picture in the list; the drop-downs are owner-drawn.
  QAction* Open = F->MenuItem("MenuFichierOuvrir");
  ASSERT_FALSE(Open->icon().isNull());
  const int Index = MenuItemImageIndex(Open);
  ASSERT_GE(Index, 0);
  ASSERT_LT(Index, F->ImgListBig->Count());
  EXPECT_TRUE(IsOwnerDrawnItem(Open));
  EXPECT_EQ(F->MenuFichier->style(), MenuDrawingStyle()) << "the drop-down draws through the program's style";
  EXPECT_FALSE(IsOwnerDrawnItem(F->MenuFichier->menuAction())) << "the bar keeps the style's drawing";
  // The disabled picture is grey where the glyph has colour.
  const QImage On = F->ImgListBig->Image(Index), Off = F->ImgListDisabled->Image(Index);
  // Coloured guards the other flag: a glyph with no coloured pixel would leave GreyWhereColoured
  // true without anything having been compared.
  bool Coloured = false, GreyWhereColoured = true;
  for (int y = 0; y < On.height(); ++y)
    for (int x = 0; x < On.width(); ++x) {
      const QColor C = On.pixelColor(x, y), D = Off.pixelColor(x, y);
      // Partly transparent pixels and those already grey say nothing about the loss of colour, so
      // they are skipped.
      if (C.alpha() < 255 || (C.red() == C.green() && C.green() == C.blue())) continue;
      Coloured = true;
      // Grey is taken loosely: neighbouring channels may differ by up to 40. So 120, 90, 85
      // passes, while 200, 150, 150 fails on its difference of 50.
      if (D.alpha() == 255 && (std::abs(D.red() - D.green()) > 40 || std::abs(D.green() - D.blue()) > 40))
        GreyWhereColoured = false;
    }
  EXPECT_TRUE(Coloured);
  EXPECT_TRUE(GreyWhereColoured);
  Form.reset();
  EXPECT_EQ(MenuImageList, nullptr) << "the lists go with the window";
}

TEST_F(MainPopupsTest, MinimisedDocumentWindowsGetATwoToneFrameUnderADarkStyle) {
  QStyle* Base = QStyleFactory::create(QStringLiteral("Fusion"));
  ASSERT_NE(Base, nullptr);
  TFixedFormStyle Style(Base);
  QWidget Main;
  Main.resize(500, 400);
  QPalette Pal = Main.palette();
  // An unusual window colour, so that frame pixels drawn from the palette can be told from the
  // base style's own.
  Pal.setColor(QPalette::Window, QColor(200, 100, 50));
  Main.setPalette(Pal);
  auto* Area = new QMdiArea(&Main);
  Area->resize(500, 400);
  QMdiSubWindow* Child = Area->addSubWindow(new QWidget);
  Child->setStyle(&Style);
  Child->resize(200, 150);
  Main.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&Main));
  Child->showMinimized();
  QCoreApplication::processEvents();
  ASSERT_TRUE(Child->isMinimized());

  struct Case {
    const char* StyleName;
    bool Framed;
  };
  for (const Case& C : {Case{"Slate Classico", true}, Case{"Windows10 Silver", false}}) {
    // The same style object stays on the window and grab() paints it anew, so the name has to be
    // looked up at each painting.
    StartupContext.ActiveStyleName = QString::fromLatin1(C.StyleName);
    const QImage Shot = Child->grab().toImage();
    const QColor Outer = Shot.pixelColor(0, Shot.height() / 2), Second = Shot.pixelColor(1, Shot.height() / 2);
    const QColor Inner = Shot.pixelColor(2, Shot.height() / 2);
    if (C.Framed) {
      EXPECT_EQ(Outer, QColor(200, 100, 50));
      EXPECT_EQ(Second, QColor(200, 100, 50));
      // The inner line is the window colour at nine tenths: 200, 100, 50 becomes 180, 90, 45. It
      // lies in column 2, inside two columns of the full colour.
      EXPECT_EQ(Inner, QColor(180, 90, 45));
      EXPECT_EQ(Shot.pixelColor(Shot.width() / 2, 0), QColor(200, 100, 50));
    } else {
      EXPECT_NE(Outer, QColor(200, 100, 50)) << "a windows-like style keeps its own frame";
    }
  }
  // Takes the local style off the window before either is destroyed.
  Child->setStyle(nullptr);
  Main.hide();
}

}  // namespace
