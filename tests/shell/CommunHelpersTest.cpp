// The small helpers the commands share: layout, paths, caption pairs, plural words and
// the guards that warn and refuse a command.
#include <QAction>
#include <QLabel>
#include <QToolBar>

#include "ShellFixture.h"
#include "document/ProgramDirToken.h"
#include "texts/TextStore.h"
#include "shell/Commun.h"
#include "view/SelectionControl.h"

namespace {

using namespace gwtest;
using CommunHelpersTest = ShellTest;

// Splits at the first bar only, so "A|b|c" gives "A" and "b|c". The description loses its
// ampersand and trailing dots, an empty left side borrows the right one, and a text without a bar
// serves as both halves. The 40-character text comes back cut to 32 in both.
TEST(CommunHelpers, SplitCaptionPairCases) {
  const QString Long = QString(40, u'x');
  struct Case {
    QString Text, Description, Menu;
  } Cases[] = {
      {QStringLiteral("&Flou...|Flou radial"), QStringLiteral("Flou"), QStringLiteral("Flou radial")},
      {QStringLiteral("|Reste"), QStringLiteral("Reste"), QStringLiteral("Reste")},
      {QStringLiteral("Sans barre"), QStringLiteral("Sans barre"), QStringLiteral("Sans barre")},
      {Long, QString(32, u'x'), QString(32, u'x')},
      {QStringLiteral("A|b|c"), QStringLiteral("A"), QStringLiteral("b|c")},
  };
  for (const Case& C : Cases) {
    QString D, M;
    SplitCaptionPair(C.Text, D, M);
    EXPECT_EQ(D, C.Description) << C.Text.toStdString();
    EXPECT_EQ(M, C.Menu) << C.Text.toStdString();
  }
}

TEST(CommunHelpers, AppendShortcutHintTakesTheItemsShortcut) {
  QAction Button(QStringLiteral("b"));
  Button.setToolTip(QStringLiteral("Flou"));
  QAction Item(QStringLiteral("i"));
  Item.setShortcut(QKeySequence(Qt::CTRL | Qt::Key_B));
  // The item has a shortcut, so that is what goes between the brackets and the text passed third
  // is left out.
  AppendShortcutHint(&Button, &Item, QStringLiteral("ignored"));
  EXPECT_TRUE(Button.toolTip().startsWith(QStringLiteral("Flou [")));
  EXPECT_TRUE(Button.toolTip().endsWith(u']'));
  EXPECT_FALSE(Button.toolTip().contains(QStringLiteral("ignored")));
  // Only the brackets and the key's letter are checked, since the modifier's name can differ with
  // platform and language.
  EXPECT_TRUE(Button.toolTip().contains(u'B'));
  QAction Plain;
  Plain.setToolTip(QStringLiteral("Net"));
  // With no item and an empty text the brackets are still added, with nothing in them.
  AppendShortcutHint(&Plain, nullptr, QString());
  EXPECT_EQ(Plain.toolTip(), QStringLiteral("Net []"));
}

TEST_F(CommunHelpersTest, ProgramFolderTokenRoundTrips) {
  // The window's program folder is the one the token stands for.
  const QString Folder = MakeForm()->ProgramDir();
  // Built from the fixture's directory, not from Folder, so the encoding below succeeds only if
  // the window's program folder is that same directory.
  const QString Program = QDir(Dir.path()).absolutePath();
  const QString Stored = EncodeProgramDir(Program + QStringLiteral("/Textures/bois.bmp"), Folder);
  EXPECT_EQ(Stored, QStringLiteral("%gwsdir%/Textures/bois.bmp"));
  EXPECT_EQ(DecodeProgramDir(Stored, Folder), Program + QStringLiteral("/Textures/bois.bmp"));
  // A path outside the program folder is stored as it is, without the token.
  EXPECT_EQ(EncodeProgramDir(QStringLiteral("/elsewhere/a.bmp"), Folder), QStringLiteral("/elsewhere/a.bmp"));
}

// The two families answer in opposite senses: a Require guard returns true to go on, a Warn guard
// returns true to stop. Messages is never cleared here, so each refusal adds one entry and the
// indexes below depend on the order of the calls.
TEST_F(CommunHelpersTest, GuardsWarnAndRefuse) {
  MakeForm();
  CatchMessageBoxes();
  TNewImgForm* D = OpenImage(40, 30);
  EXPECT_TRUE(RequireSingleLayer());
  EXPECT_FALSE(RequireSeveralLayers());
  EXPECT_FALSE(WarnTextLayers());
  ASSERT_EQ(Messages.size(), 1);
  EXPECT_EQ(Messages[0], GetTrDlgLayer4);
  auto L = SolidBitmap(4, 4, clBlue);
  // The layer covers x 30 to 33 and y 20 to 23, well clear of the selection set at (0, 0, 10, 10)
  // further down.
  D->Image()->AddLayer(L.get(), nullptr, TPoint(30, 20), 100, QStringLiteral("#1"));
  EXPECT_FALSE(RequireSingleLayer());
  EXPECT_TRUE(RequireSeveralLayers());
  ASSERT_EQ(Messages.size(), 2);
  EXPECT_EQ(Messages[1], GetTrDlgLayer1);
  // A hidden selection never stops; a shown one beside the current layer does.
  D->Image()->SetLayerIndex(1);
  D->Sel->SetBmpSelRect(TRect(0, 0, 10, 10));
  EXPECT_FALSE(WarnEmptySelection());
  D->Sel->setVisible(true);
  EXPECT_TRUE(WarnEmptySelection());
  ASSERT_EQ(Messages.size(), 3);
  EXPECT_EQ(Messages[2], GetTrDlgGlb5);
  // A text layer anywhere stops the transforms of the whole stack.
  D->Image()->Layers()->GetItem(1)->LayerType = TLayerType::ltData;
  EXPECT_TRUE(WarnTextLayers());
  ASSERT_EQ(Messages.size(), 4);
  EXPECT_EQ(Messages[3], GetTrDlgLayer2);
  // Only the type was switched, the layer still holds its bitmap, so the type is put back before
  // the fixture closes the window.
  D->Image()->Layers()->GetItem(1)->LayerType = TLayerType::ltBitmap;
}

TEST_F(CommunHelpersTest, SizeToolBarFitsItsButtonsAtTheWindowsButtonSize) {
  TMainForm* F = MakeForm();
  for (const int Height : {27, 40}) {
    // Set before SizeToolBar, which takes the button height from the main window and not from an
    // argument.
    F->ToolButtonHeight = Height;
    const int Width = ToolButtonWidthFor(Height);
    QToolBar Bar;
    for (int I = 0; I < 6; ++I) Bar.addAction(QString::number(I));
    // The separator takes no cell: the bar must still measure three buttons by two, so at height
    // 27 it is 54 plus the two margins.
    Bar.addSeparator();
    SizeToolBar(&Bar, 3, 2);
    const int B = Bar.contentsMargins().left();
    EXPECT_EQ(Bar.width(), 3 * Width + 2 * B) << Height;
    EXPECT_EQ(Bar.height(), 2 * Height + 2 * B) << Height;
    for (int I = 0; I < 6; ++I) EXPECT_EQ(Bar.widgetForAction(Bar.actions()[I])->size(), QSize(Width, Height)) << I;
  }
  // A null bar must be accepted; the test passes here by not crashing.
  SizeToolBar(nullptr, 3, 2);
}

// The colour under a point of the active view: the current layer's, or the composed
// picture's.
TEST_F(CommunHelpersTest, ImageColorAtReadsTheActiveView) {
  MakeShownForm();
  EXPECT_EQ(ImageColorAt(5, 5, true), clNoColor) << "no picture open";
  TNewImgForm* D = OpenImage(40, 30);
  ASSERT_NE(D, nullptr);
  auto L = SolidBitmap(10, 10, clBlue);
  D->Image()->AddLayer(L.get(), nullptr, TPoint(20, 10), 100, QStringLiteral("#1"));
  D->Image()->SetLayerIndex(0);
  // Lets pending layout and paint events run before picture points are converted to view
  // coordinates.
  QCoreApplication::processEvents();
  const TBitmap* Bkg = D->Image()->Layers()->GetItem(0)->Bitmap();
  const TColor Under = GetBitmapPixel(*Bkg, 25, 15);
  // If the background were blue at this point, the composed and current-layer readings could not
  // be told apart.
  ASSERT_NE(Under, clBlue);
  const TPoint OnLayer = D->View->BmpToClient(TPoint(25, 15));
  EXPECT_EQ(ImageColorAt(OnLayer.X, OnLayer.Y, true), clBlue) << "the composed picture";
  EXPECT_EQ(ImageColorAt(OnLayer.X, OnLayer.Y, false), Under) << "the background, current";
  const TPoint Beside = D->View->BmpToClient(TPoint(3, 4));
  EXPECT_EQ(ImageColorAt(Beside.X, Beside.Y, true), GetBitmapPixel(*Bkg, 3, 4));
  // The layer above current: its own colour, none beside it.
  D->Image()->SetLayerIndex(1);
  EXPECT_EQ(ImageColorAt(OnLayer.X, OnLayer.Y, false), clBlue);
  // With the upper layer current, a point outside it does not fall through to the background,
  // although the composed reading there finds a colour.
  EXPECT_EQ(ImageColorAt(Beside.X, Beside.Y, false), clNoColor);
}

}  // namespace
