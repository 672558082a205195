// The small helpers the commands share: layout, paths, caption pairs, plural words and
// the guards that warn and refuse a command.
#include <QAction>
#include <QLabel>

#include "ShellFixture.h"
#include "document/ProgramDirToken.h"
#include "extensions/TextStore.h"
#include "shell/Commun.h"
#include "view/SelectionControl.h"

namespace {

using namespace gwtest;
using CommunHelpersTest = ShellTest;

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

TEST(CommunHelpers, PluralWordsTakeTheSingularForZeroAndOne) {
  ResetTextStore();
  EXPECT_EQ(PixelWord(0), QStringLiteral("pixel"));
  EXPECT_EQ(PixelWord(1), QStringLiteral("pixel"));
  EXPECT_EQ(PixelWord(5), QStringLiteral("pixels"));
}

TEST(CommunHelpers, AppendShortcutHintTakesTheItemsShortcut) {
  QAction Button(QStringLiteral("b"));
  Button.setToolTip(QStringLiteral("Flou"));
  QAction Item(QStringLiteral("i"));
  Item.setShortcut(QKeySequence(Qt::CTRL | Qt::Key_B));
  AppendShortcutHint(&Button, &Item, QStringLiteral("ignored"));
  EXPECT_TRUE(Button.toolTip().startsWith(QStringLiteral("Flou [")));
  EXPECT_TRUE(Button.toolTip().endsWith(u']'));
  EXPECT_FALSE(Button.toolTip().contains(QStringLiteral("ignored")));
  EXPECT_TRUE(Button.toolTip().contains(u'B'));
  QAction Plain;
  Plain.setToolTip(QStringLiteral("Net"));
  AppendShortcutHint(&Plain, nullptr, QString());
  EXPECT_EQ(Plain.toolTip(), QStringLiteral("Net []"));
}

TEST_F(CommunHelpersTest, ProgramFolderTokenRoundTrips) {
  // The window's program folder is the one the token stands for.
  const QString Folder = MakeForm()->ProgramDir();
  const QString Program = QDir(Dir.path()).absolutePath();
  const QString Stored = EncodeProgramDir(Program + QStringLiteral("/Textures/bois.bmp"), Folder);
  EXPECT_EQ(Stored, QStringLiteral("%gwsdir%/Textures/bois.bmp"));
  EXPECT_EQ(DecodeProgramDir(Stored, Folder), Program + QStringLiteral("/Textures/bois.bmp"));
  EXPECT_EQ(EncodeProgramDir(QStringLiteral("/elsewhere/a.bmp"), Folder), QStringLiteral("/elsewhere/a.bmp"));
}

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
}

}  // namespace
