/*
 * Checks the owner-drawn menus: shortcut texts, colours, item sizes, painted pixels, hooking of
 * menus and the events sent as they open and close. The base fixture resets the global menu state
 * around a test; the derived one adds known colours and a running unit for the painting tests.
 * Sizes come from MeasureItem and pictures from AdvancedDrawItem on a bitmap, which Count reads by
 * exact colour; one test repeats this on a real menu. InitMyMenu and DoneMyMenu are counted, so
 * the tests call them in pairs.
 */
#include "controls/MyMenu.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QTest>

#include "controls/CanvasUtils.h"
#include "controls/LibLang.h"
#include "controls/UtilsDPI.h"
#include "controls/XPParams.h"

namespace {

// The menu settings are globals that outlive a test, so the state is reset before it as well as
// after. The pixel sizes expected in the tests hold for 96 pixels per inch and this 12 pixel font.
class MyMenu : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetMenuState();
    SetScreenPixelsPerInch(96);
    MenuFont = QFont(QStringLiteral("DejaVu Sans"));
    MenuFont.setPixelSize(12);
  }
  void TearDown() override {
    ResetMenuState();
    // ShortCutTexts overwrites language texts, which are globals too.
    ResetLibTexts();
    SetScreenPixelsPerInch(0);
  }
  QFont MenuFont;
};

// A list of Count pictures of Size x Size: a red square of Size / 2 centred on a
// transparent ground.
std::unique_ptr<TImageList> RedImages(int Size, int Count = 2) {
  auto List = std::make_unique<TImageList>(Size, Size);
  for (int i = 0; i < Count; ++i) {
    QImage I(Size, Size, QImage::Format_ARGB32_Premultiplied);
    I.fill(Qt::transparent);
    QPainter P(&I);
    // For Size 16 this is a square of 8 at (4, 4): 64 red pixels with a clear border of 4, the
    // numbers the drawing tests count on.
    P.fillRect(Size / 4, Size / 4, Size / 2, Size / 2, Qt::red);
    P.end();
    List->Add(I);
  }
  return List;
}

// Shift comes before Ctrl and Ctrl before Alt. The keypad modifier leaves no trace, so keypad 7
// reads 7. An unknown key gives an empty text even with Ctrl held, so no lone modifier is shown.
TEST_F(MyMenu, ShortCutTexts) {
  struct Case {
    QKeyCombination Key;
    const char* Text;
  };
  const Case Cases[] = {
      {Qt::CTRL | Qt::SHIFT | Qt::Key_Z, "Maj+Ctrl+Z"},
      {Qt::CTRL | Qt::ALT | Qt::Key_F12, "Ctrl+Alt+F12"},
      {QKeyCombination(Qt::Key_F24), "F24"},
      {QKeyCombination(Qt::Key_Backspace), "RetArr"},
      {Qt::SHIFT | Qt::Key_Tab, "Maj+Tab"},
      {QKeyCombination(Qt::Key_Return), "Entrée"},
      {QKeyCombination(Qt::Key_Enter), "Entrée"},
      {QKeyCombination(Qt::Key_Escape), "Echap"},
      {Qt::CTRL | Qt::Key_Space, "Ctrl+Espace"},
      {QKeyCombination(Qt::Key_PageUp), "PagePréc"},
      {QKeyCombination(Qt::Key_PageDown), "PageSuiv"},
      {QKeyCombination(Qt::Key_End), "Fin"},
      {QKeyCombination(Qt::Key_Home), "Origine"},
      {Qt::ALT | Qt::Key_Left, "Alt+Gauche"},
      {QKeyCombination(Qt::Key_Up), "Haut"},
      {QKeyCombination(Qt::Key_Right), "Droite"},
      {QKeyCombination(Qt::Key_Down), "Bas"},
      {QKeyCombination(Qt::Key_Insert), "Ins"},
      {Qt::SHIFT | Qt::Key_Delete, "Maj+Suppr"},
      {Qt::CTRL | Qt::Key_0, "Ctrl+0"},
      {Qt::KeypadModifier | Qt::Key_7, "7"},
      {Qt::CTRL | Qt::Key_Plus, "Ctrl++"},
      {QKeyCombination(Qt::Key_unknown), ""},
      {Qt::CTRL | Qt::Key_unknown, ""},
  };
  for (const Case& C : Cases)
    EXPECT_EQ(MenuShortCutToText(QKeySequence(C.Key)).toStdString(), C.Text) << C.Text;
  EXPECT_EQ(MenuShortCutToText(QKeySequence()), QString());

  // The key names and modifiers follow the language texts.
  LibMnuCtrl = QStringLiteral("Strg+");
  LibMnuDel = QStringLiteral("Entf");
  EXPECT_EQ(MenuShortCutToText(QKeySequence(Qt::CTRL | Qt::Key_Delete)), QStringLiteral("Strg+Entf"));
}

// InitMyMenu changes how ShortCutToText words a key for the whole program, and the last DoneMyMenu
// brings Qt's native text back. Two starts and one end leave a count of one, so the French text
// must survive the first DoneMyMenu.
TEST_F(MyMenu, ProgramWideShortCutText) {
  const QKeySequence Key(Qt::CTRL | Qt::Key_Delete);
  EXPECT_EQ(ShortCutToText(Key), Key.toString(QKeySequence::NativeText));
  InitMyMenu();
  EXPECT_EQ(ShortCutToText(Key), QStringLiteral("Ctrl+Suppr"));
  InitMyMenu();  // counted: the second end keeps the unit running
  DoneMyMenu();
  EXPECT_EQ(ShortCutToText(Key), QStringLiteral("Ctrl+Suppr"));
  DoneMyMenu();
  EXPECT_EQ(ShortCutToText(Key), Key.toString(QKeySequence::NativeText));
}

// The base colours must be set before SetMenuColors, which derives the others from them. The
// selection is the menu colour moved two tenths towards the frame colour: 240 - 0.2 x 240 = 192,
// 240 - 0.2 x 120 = 216, 240 - 0.2 x 25 = 235. The disabled text is 168, which is 0.7 x 240 with
// black text.
TEST_F(MyMenu, MenuColours) {
  MenuColor = RGB(240, 240, 240);
  MenuTextColor = RGB(0, 0, 0);
  SetMenuColors(RGB(0, 120, 215));
  EXPECT_EQ(MenuSelFrameColor, RGB(0, 120, 215));
  EXPECT_EQ(MenuSelColor, MixColors(RGB(240, 240, 240), RGB(0, 120, 215), 0.2));
  EXPECT_EQ(MenuSelColor, RGB(192, 216, 235));
  EXPECT_EQ(MenuDisabledTextColor, RGB(168, 168, 168));
  EXPECT_EQ(MenuSeparatorColor, MenuDisabledTextColor);
}

// The text alone needs 20 rows. An image of 17 gives 21, four more than its size, whereas 18 gives
// 20 and 24 gives 26, two more, so the height drops between 17 and 18. A separator stays at 7 even
// with images of 24.
TEST_F(MyMenu, ItemHeights) {
  struct Case {
    int ImageSize;  // 0: no image list
    bool Separator;
    int Height;
  };
  const Case Cases[] = {{0, false, 20}, {16, false, 20}, {24, false, 26}, {17, false, 21},
                        {18, false, 20}, {0, true, 7},    {24, true, 7}};
  for (const Case& C : Cases) {
    auto List = C.ImageSize ? RedImages(C.ImageSize) : nullptr;
    // MenuImageList is a bare pointer to a list that dies with this pass, so it is set anew, or to
    // null, before the next item is measured.
    MenuImageList = List.get();
    QMenu Menu;
    QAction* Item = C.Separator ? Menu.addSeparator() : Menu.addAction(QStringLiteral("Ouvrir"));
    int W = 0, H = 0;
    TInternalObject::MeasureItem(Item, MenuFont, W, H);
    EXPECT_EQ(H, C.Height) << C.ImageSize << " " << C.Separator;
  }
  // Separators of older systems were higher.
  MenuImageList = nullptr;
  QMenu Menu;
  QAction* Separator = Menu.addSeparator();
  struct VersionCase {
    bool Vista, W8;
    int Height;
  };
  for (const VersionCase& C : {VersionCase{true, true, 7}, VersionCase{true, false, 8}, VersionCase{false, false, 9}}) {
    WinVistaOrLater = C.Vista;
    Win8OrLater = C.W8;
    int W = 0, H = 0;
    TInternalObject::MeasureItem(Separator, MenuFont, W, H);
    EXPECT_EQ(H, C.Height);
  }
  WinVistaOrLater = Win8OrLater = true;
}

// Measures on a TBitmap canvas, so that the expected widths come from the canvas's own text
// measuring. QFontInfo gives the family and size really in use after font matching, and a negative
// Font.Height means the character height, so -12 is a 12 pixel font. Nothing is drawn, so a 1 x 1
// bitmap is enough.
int TextWidth(const QFont& Font, const QString& Text) {
  TBitmap B(1, 1, TPixelFormat::pf24bit);
  B.Canvas()->Font.Name = QFontInfo(Font).family();
  B.Canvas()->Font.Height = -QFontInfo(Font).pixelSize();
  return B.Canvas()->TextWidth(Text);
}

// W goes in and out of MeasureItem. For a menu item the 50 passed in is replaced by indent, text
// and a trailing check-mark column; a bar item keeps it. With images of 16 the indent is 16 + 6 =
// 22, which a menu item gets even at index -1, but a bar item needs an image for it: 50 + 22 = 72.
TEST_F(MyMenu, ItemWidthsAndIndents) {
  InitMyMenu();
  const int Check = MenuCheckMarkWidth();
  auto List = RedImages(16);
  QMenu Menu;
  QAction* Plain = Menu.addAction(QStringLiteral("Ouvrir"));
  QAction* WithKey = Menu.addAction(QStringLiteral("Copier"));
  WithKey->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
  QMenuBar Bar;
  QAction* BarItem = Bar.addMenu(QStringLiteral("Fichier"))->menuAction();

  struct Case {
    QAction* Item;
    TImageList* Images;
    int ImageIndex;
    int Expected;
  };
  const int OpenW = TextWidth(MenuFont, QStringLiteral("Ouvrir"));
  // The two X are the gap between caption and shortcut: the expected width is that of one string
  // with room for two X in the middle.
  const int CopyW = TextWidth(MenuFont, QStringLiteral("CopierXXCtrl+C"));
  const Case Cases[] = {
      {Plain, nullptr, -1, Check + OpenW + Check},        // indented by the check mark
      {Plain, List.get(), -1, 16 + 6 + OpenW + Check},    // image indent even without an image
      {Plain, List.get(), 1, 16 + 6 + OpenW + Check},
      {WithKey, nullptr, -1, Check + CopyW + Check},
      {BarItem, nullptr, -1, 50},                         // the bar keeps the width it was given...
      {BarItem, List.get(), -1, 50},
      {BarItem, List.get(), 0, 50 + 16 + 6},              // ...plus the image indent
  };
  for (const Case& C : Cases) {
    MenuImageList = C.Images;
    SetMenuItemImageIndex(C.Item, C.ImageIndex);
    int W = 50, H = 0;
    TInternalObject::MeasureItem(C.Item, MenuFont, W, H);
    EXPECT_EQ(W, C.Expected) << C.Item->text().toStdString() << " " << C.ImageIndex;
  }
  DoneMyMenu();
}

// The colours differ from one another and from the grey ground of Draw, so a pixel's colour tells
// which part of the item painted it, or that nothing did. They are set after the base SetUp
// because that resets the menu state; TearDown goes in reverse order.
class MyMenuDraw : public MyMenu {
 protected:
  void SetUp() override {
    MyMenu::SetUp();
    MenuColor = RGB(240, 240, 240);
    MenuTextColor = clBlack;
    MenuSelFrameColor = RGB(0, 0, 200);
    MenuSelColor = RGB(200, 200, 255);
    MenuSeparatorColor = RGB(100, 100, 100);
    MenuDisabledTextColor = RGB(150, 150, 150);
    InitMyMenu();
  }
  void TearDown() override {
    DoneMyMenu();
    MyMenu::TearDown();
  }
  // An item drawn on a grey 120 x 20 bitmap.
  std::unique_ptr<TBitmap> Draw(const QAction* Item, TOwnerDrawState State, int W = 120, int H = 20) {
    auto B = std::make_unique<TBitmap>(W, H, TPixelFormat::pf24bit);
    B->Canvas()->Brush.Color = RGB(128, 128, 128);
    B->Canvas()->FillRect(Rect(0, 0, W, H));
    B->Canvas()->Font.Name = QStringLiteral("DejaVu Sans");
    B->Canvas()->Font.Height = -12;
    TInternalObject::AdvancedDrawItem(Item, B->Canvas(), Rect(0, 0, W, H), State);
    return B;
  }
};

// Counts the pixels of R that are exactly Color. Right and Bottom lie outside, so Rect(0, 3, 40,
// 4) is one row of 40. Blended edge pixels of text do not match, so tests on text ask for more
// than zero instead of a fixed number.
int Count(TBitmap& B, const TRect& R, TColor Color) {
  int N = 0;
  for (int Y = R.Top; Y < R.Bottom; ++Y)
    for (int X = R.Left; X < R.Right; ++X) N += GetBitmapPixel(B, X, Y) == Color;
  return N;
}

// The separator's line is in row 3 of 7, which leaves 6 rows of 40 in the menu colour. A selected
// item has its frame on the outermost rows, 0 and 19, and the selection colour starts one pixel
// further in.
TEST_F(MyMenuDraw, SeparatorsAndSelection) {
  QMenu Menu;
  QAction* Separator = Menu.addSeparator();
  auto S = Draw(Separator, {}, 40, 7);
  EXPECT_EQ(Count(*S, Rect(0, 3, 40, 4), MenuSeparatorColor), 40);
  EXPECT_EQ(Count(*S, Rect(0, 0, 40, 7), MenuColor), 40 * 6);

  QAction* Item = Menu.addAction(QStringLiteral("Ouvrir"));
  auto Normal = Draw(Item, {});
  EXPECT_EQ(GetBitmapPixel(*Normal, 0, 0), MenuColor);
  EXPECT_EQ(GetBitmapPixel(*Normal, 119, 19), MenuColor);
  auto Selected = Draw(Item, TOwnerDrawStateFlag::odSelected);
  EXPECT_EQ(Count(*Selected, Rect(0, 0, 120, 1), MenuSelFrameColor), 120);
  EXPECT_EQ(Count(*Selected, Rect(0, 19, 120, 20), MenuSelFrameColor), 120);
  EXPECT_EQ(GetBitmapPixel(*Selected, 1, 1), MenuSelColor);
  EXPECT_EQ(GetBitmapPixel(*Selected, 118, 18), MenuSelColor);

  // A selected bar item leaves a row free above and below its frame.
  QMenuBar Bar;
  QAction* BarItem = Bar.addMenu(QStringLiteral("Fichier"))->menuAction();
  auto BarSel = Draw(BarItem, TOwnerDrawStateFlag::odSelected, 60, 20);
  // Row 0 must still show the ground of Draw, so a selected bar item may not fill its whole
  // rectangle.
  EXPECT_EQ(Count(*BarSel, Rect(0, 0, 60, 1), RGB(128, 128, 128)), 60);
  EXPECT_EQ(Count(*BarSel, Rect(0, 1, 60, 2), MenuSelFrameColor), 60);
  EXPECT_EQ(Count(*BarSel, Rect(0, 18, 60, 19), MenuSelFrameColor), 60);
  auto BarNormal = Draw(BarItem, {}, 60, 20);
  // clMenuBar names a system colour instead of an RGB value, so it is resolved before it is
  // compared with a pixel.
  EXPECT_EQ(GetBitmapPixel(*BarNormal, 0, 0), ColorToRGB(clMenuBar));
}

TEST_F(MyMenuDraw, ImagesCheckMarksAndDisabledImages) {
  auto List = RedImages(16);
  MenuImageList = List.get();
  QMenu Menu;
  QAction* Item = Menu.addAction(QStringLiteral("Ouvrir"));
  SetMenuItemImageIndex(Item, 0);
  // The image at (1, 1): its red square covers (5, 5) .. (13, 13).
  auto Enabled = Draw(Item, {});
  EXPECT_EQ(Count(*Enabled, Rect(5, 5, 13, 13), clRed), 64);
  // The same 64 over the whole item shows that no red lies outside the square.
  EXPECT_EQ(Count(*Enabled, Rect(0, 0, 120, 20), clRed), 64);

  // Checked: a framed box in the text colour at the image's place, no image.
  Item->setCheckable(true);
  Item->setChecked(true);
  auto Checked = Draw(Item, {});
  EXPECT_EQ(Count(*Checked, Rect(0, 0, 120, 20), clRed), 0);
  // The box is (1, 2, 17, 18): T = (0 + 20 - 16) div 2.
  EXPECT_EQ(Count(*Checked, Rect(1, 2, 17, 3), clBlack), 16);
  EXPECT_EQ(Count(*Checked, Rect(1, 17, 17, 18), clBlack), 16);
  EXPECT_EQ(GetBitmapPixel(*Checked, 1, 1), MenuColor);
  EXPECT_GT(Count(*Checked, Rect(2, 3, 16, 17), clBlack), 0);  // the check mark
  Item->setChecked(false);

  // Disabled without a disabled list: grey where the image is, background elsewhere.
  auto Generated = Draw(Item, TOwnerDrawStateFlag::odDisabled);
  EXPECT_EQ(Count(*Generated, Rect(0, 0, 120, 20), clRed), 0);
  // (9, 9) lies inside the square whether the image starts at row 1 or at row 2. Equal red, green
  // and blue make it a grey without fixing its shade.
  const TColor Grey = GetBitmapPixel(*Generated, 9, 9);
  EXPECT_NE(Grey, MenuColor);
  EXPECT_EQ(GetRValue(Grey), GetGValue(Grey));
  EXPECT_EQ(GetGValue(Grey), GetBValue(Grey));
  // An enabled image starts at row 1 but this one at row 2, so the square covers rows 6 to 13. The
  // image's clear rows above it must not turn grey: 16 x 2 = 32 pixels.
  EXPECT_EQ(Count(*Generated, Rect(5, 6, 13, 14), Grey), 64);  // placed at T = 2
  EXPECT_EQ(Count(*Generated, Rect(1, 2, 17, 4), MenuColor), 32);

  // With a disabled list its image is drawn at the centred place.
  auto Disabled = std::make_unique<TImageList>(16, 16);
  QImage Blue(16, 16, QImage::Format_ARGB32_Premultiplied);
  // A picture without a clear border shows its exact place: all 16 x 16 = 256 pixels must be blue.
  Blue.fill(Qt::blue);
  Disabled->Add(Blue);
  MenuDisabledImageList = Disabled.get();
  auto Ready = Draw(Item, TOwnerDrawStateFlag::odDisabled);
  EXPECT_EQ(Count(*Ready, Rect(1, 2, 17, 18), clBlue), 256);
  EXPECT_EQ(Count(*Ready, Rect(0, 0, 120, 20), clBlue), 256);
}

// With no image list the mark takes a column of MenuCheckMarkWidth pixels. Being checkable draws
// nothing there until the item is checked.
TEST_F(MyMenuDraw, CheckMarkWithoutImageList) {
  QMenu Menu;
  QAction* Item = Menu.addAction(QStringLiteral("Grille"));
  Item->setCheckable(true);
  auto Unchecked = Draw(Item, {});
  const int W = MenuCheckMarkWidth();
  EXPECT_EQ(Count(*Unchecked, Rect(0, 0, W, 20), MenuColor), W * 20);
  Item->setChecked(true);
  auto Checked = Draw(Item, {});
  EXPECT_GT(Count(*Checked, Rect(0, 0, W + 1, 20), clBlack), 0);
  // The bare mark, without a box: the column's corners keep the menu colour.
  for (const TPoint P : {TPoint{0, 0}, TPoint{W, 0}, TPoint{0, 19}, TPoint{W, 19}})
    EXPECT_EQ(GetBitmapPixel(*Checked, P.X, P.Y), MenuColor);
}

// MenuShortCutColor applies to a normal item; a selected or disabled one shows none of it. Left
// and Right split the item at 60, so the caption and the shortcut can be counted apart.
TEST_F(MyMenuDraw, ShortCutColumn) {
  MenuShortCutColor = RGB(128, 0, 0);
  QMenu Menu;
  QAction* Item = Menu.addAction(QStringLiteral("Copier"));
  Item->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
  const int Check = MenuCheckMarkWidth();
  const TRect Right = Rect(60, 0, 120 - Check, 20);
  const TRect Left = Rect(0, 0, 60, 20);
  struct Case {
    TOwnerDrawState State;
    bool ShortCutColour;
  };
  for (const Case& C : {Case{{}, true}, Case{TOwnerDrawStateFlag::odSelected, false}, Case{TOwnerDrawStateFlag::odDisabled, false}}) {
    auto B = Draw(Item, C.State);
    EXPECT_EQ(Count(*B, Right, MenuShortCutColor) > 0, C.ShortCutColour) << static_cast<unsigned>(C.State);
    EXPECT_EQ(Count(*B, Left, MenuShortCutColor), 0) << static_cast<unsigned>(C.State);
    // The shortcut is right-aligned before the check-mark column.
    EXPECT_EQ(Count(*B, Rect(120 - Check, 0, 120, 20), MenuShortCutColor), 0) << static_cast<unsigned>(C.State);
  }
  // The default item's caption is bold: more of its pixels are inked.
  auto Plain = Draw(Item, {});
  auto Bold = Draw(Item, TOwnerDrawStateFlag::odDefault);
  EXPECT_GT(Count(*Bold, Left, clBlack), Count(*Plain, Left, clBlack));
  // No shortcut text: nothing in its colour.
  Item->setShortcut(QKeySequence(Qt::Key_unknown));
  auto None = Draw(Item, {});
  EXPECT_EQ(Count(*None, Rect(0, 0, 120, 20), MenuShortCutColor), 0);
}

// Hooking marks an action with the OwnerDrawn property and gives its menu the drawing style. It
// goes down through sub-menus, so First is reached by way of File and Recent. A bar already on, or
// an item already marked, stops the walk, so items added later need their own OwnerDrawMenuItem
// call.
TEST_F(MyMenu, HookingMenus) {
  InitMyMenu();
  QMenuBar Bar;
  QMenu* File = Bar.addMenu(QStringLiteral("Fichier"));
  QAction* Open = File->addAction(QStringLiteral("Ouvrir"));
  QMenu* Recent = File->addMenu(QStringLiteral("Récents"));
  QAction* First = Recent->addAction(QStringLiteral("a.gwi"));
  QMenu* Empty = Bar.addMenu(QStringLiteral("Vide"));

  OwnerDrawMainMenu(&Bar, false);
  EXPECT_TRUE(IsOwnerDrawMenu(&Bar));
  EXPECT_FALSE(IsOwnerDrawnItem(File->menuAction()));
  EXPECT_FALSE(IsOwnerDrawnItem(Empty->menuAction()));
  for (const QAction* A : {Open, Recent->menuAction(), First}) EXPECT_TRUE(IsOwnerDrawnItem(A));
  EXPECT_EQ(File->style(), MenuDrawingStyle());
  EXPECT_EQ(Recent->style(), MenuDrawingStyle());
  EXPECT_NE(Bar.style(), MenuDrawingStyle());  // the bar stays the style's

  // Once on, a second call does nothing.
  QAction* Later = File->addAction(QStringLiteral("Fermer"));
  OwnerDrawMainMenu(&Bar, false);
  EXPECT_FALSE(IsOwnerDrawnItem(Later));
  OwnerDrawMenuItem(Later);
  EXPECT_TRUE(IsOwnerDrawnItem(Later));

  // An item hooked already is left as it is, its sub-items too.
  QMenu* More = File->addMenu(QStringLiteral("Plus"));
  QAction* Inner = More->addAction(QStringLiteral("b.gwi"));
  // The mark is set by hand, without hooking what lies below; Inner stays unmarked because the
  // call stops at More.
  More->menuAction()->setProperty("OwnerDrawn", true);
  OwnerDrawMenuItem(More->menuAction());
  EXPECT_FALSE(IsOwnerDrawnItem(Inner));

  // Asked to, the bar items are hooked too.
  QMenuBar Bar2;
  QMenu* Edit = Bar2.addMenu(QStringLiteral("Edition"));
  QAction* Copy = Edit->addAction(QStringLiteral("Copier"));
  OwnerDrawMainMenu(&Bar2, true);
  EXPECT_TRUE(IsOwnerDrawnItem(Edit->menuAction()));
  EXPECT_TRUE(IsOwnerDrawnItem(Copy));

  // A popup menu hooks its own items.
  QMenu Popup;
  QAction* Cut = Popup.addAction(QStringLiteral("Couper"));
  OwnerDrawMenu(&Popup);
  EXPECT_TRUE(IsOwnerDrawnItem(Cut));
  EXPECT_EQ(Popup.style(), MenuDrawingStyle());
  // Popup outlives the unit here. After the last DoneMyMenu it must fall back to the application's
  // style, which QWidget::style gives for a widget without one of its own.
  DoneMyMenu();
  EXPECT_NE(Popup.style(), static_cast<QStyle*>(nullptr));
  EXPECT_EQ(Popup.style(), QApplication::style());
}

TColor PixelOf(const QImage& Image, int X, int Y) {
  const QColor C = Image.pixelColor(X, Y);
  return RGB(C.red(), C.green(), C.blue());
}

// Repeats the drawing through a real menu; the offsets known from Draw now count from an item's
// actionGeometry.
TEST_F(MyMenuDraw, OwnerDrawnMenuOnScreen) {
  auto List = RedImages(16);
  MenuImageList = List.get();
  QMenu Menu;
  Menu.setObjectName(QStringLiteral("PopImg"));
  Menu.setFont(MenuFont);
  QAction* Open = Menu.addAction(QStringLiteral("Ouvrir"));
  SetMenuItemImageIndex(Open, 1);
  QAction* Separator = Menu.addSeparator();
  QAction* Copy = Menu.addAction(QStringLiteral("Copier la sélection"));
  Copy->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
  QAction* Plain = Menu.addAction(QStringLiteral("Plain"));
  OwnerDrawMenu(&Menu);
  Plain->setProperty("OwnerDrawn", false);  // an item left to the style

  Menu.popup(QPoint(10, 10));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&Menu));
  EXPECT_EQ(Menu.actionGeometry(Open).height(), 20);
  EXPECT_EQ(Menu.actionGeometry(Separator).height(), 7);
  int W1 = 0, H1 = 0, W2 = 0, H2 = 0;
  TInternalObject::MeasureItem(Open, MenuFont, W1, H1);
  TInternalObject::MeasureItem(Copy, MenuFont, W2, H2);
  // The items share one column, so Copy is as wide as the wider of the two measured. Plain has a
  // shorter caption and does not set the width.
  EXPECT_EQ(Menu.actionGeometry(Copy).width(), std::max(W1, W2));

  QImage Shot = Menu.grab().toImage();
  const QRect G = Menu.actionGeometry(Open);
  EXPECT_EQ(PixelOf(Shot, G.left() + 9, G.top() + 9), clRed);  // image at (1, 1) of the item
  EXPECT_EQ(PixelOf(Shot, G.right() - 2, G.center().y()), MenuColor);
  const QRect S = Menu.actionGeometry(Separator);
  EXPECT_EQ(PixelOf(Shot, S.center().x(), S.top() + 3), MenuSeparatorColor);

  // The item is selected without a mouse. A second grab is needed because Shot is a copy of the
  // earlier picture.
  Menu.setActiveAction(Copy);
  Shot = Menu.grab().toImage();
  const QRect C = Menu.actionGeometry(Copy);
  EXPECT_EQ(PixelOf(Shot, C.left(), C.top()), MenuSelFrameColor);
  EXPECT_EQ(PixelOf(Shot, C.left() + 1, C.top() + 1), MenuSelColor);
  Menu.hide();
}

// Records the menu events it receives.
class TMenuWatcher : public QWidget {
 public:
  struct TSeen {
    int Type;
    bool IsPopupMenu;
  };
  std::vector<TSeen> Seen;

 protected:
  // The type is checked before the cast because other custom events need not be TPopupMenuEvent
  // objects. The values are copied, since the event may be gone after the call.
  void customEvent(QEvent* Event) override {
    if (Event->type() == PopupMenuStartEvent || Event->type() == PopupMenuEndEvent ||
        Event->type() == PopupMenuClosedEvent)
      Seen.push_back({Event->type(), static_cast<TPopupMenuEvent*>(Event)->IsPopupMenu});
  }
};

// Opening a menu sends 1126 to the active window; closing the outermost one sends 1125 and then
// 1127. The counts are checked straight after popup and hide, with no wait, so the events must
// arrive before those calls return.
TEST_F(MyMenu, ActiveWindowLearnsWhenMenusOpenAndClose) {
  InitMyMenu();
  TMenuWatcher Window;
  Window.setObjectName(QStringLiteral("MainForm"));
  Window.show();
  QApplication::setActiveWindow(&Window);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&Window));

  QMenu Popup(&Window);
  Popup.addAction(QStringLiteral("Couper"));
  QMenu* Sub = Popup.addMenu(QStringLiteral("Plus"));
  Sub->addAction(QStringLiteral("Coller"));
  Popup.popup(QPoint(20, 20));
  ASSERT_EQ(Window.Seen.size(), 1u);
  EXPECT_EQ(Window.Seen[0].Type, 1126);
  EXPECT_TRUE(Window.Seen[0].IsPopupMenu);
  Sub->popup(QPoint(60, 20));  // a sub-menu within the same menu loop
  Sub->hide();
  EXPECT_EQ(Window.Seen.size(), 1u);
  Popup.hide();
  ASSERT_EQ(Window.Seen.size(), 3u);
  EXPECT_EQ(Window.Seen[1].Type, 1125);
  EXPECT_EQ(Window.Seen[2].Type, 1127);

  // A drop-down of a menu bar.
  QMainWindow Main;
  QMenu* File = Main.menuBar()->addMenu(QStringLiteral("Fichier"));
  File->addAction(QStringLiteral("Ouvrir"));
  Window.Seen.clear();
  // Main is not shown, so Window stays the active window and hears of this menu too. IsPopupMenu
  // is false because the menu hangs on a bar.
  File->popup(QPoint(10, 10));
  File->hide();
  ASSERT_EQ(Window.Seen.size(), 3u);
  EXPECT_FALSE(Window.Seen[0].IsPopupMenu);
  EXPECT_FALSE(Window.Seen[2].IsPopupMenu);

  // A menu destroyed while open ends the loop too.
  Window.Seen.clear();
  auto* Doomed = new QMenu(&Window);
  Doomed->addAction(QStringLiteral("x"));
  Doomed->popup(QPoint(10, 10));
  // There is no hide beforehand, so the destruction itself must bring the two closing events.
  delete Doomed;
  ASSERT_EQ(Window.Seen.size(), 3u);
  EXPECT_EQ(Window.Seen[2].Type, 1127);

  // Without the unit nothing is sent.
  DoneMyMenu();
  Window.Seen.clear();
  Popup.popup(QPoint(20, 20));
  Popup.hide();
  EXPECT_TRUE(Window.Seen.empty());
}

}  // namespace
