// The image explorer in the real main window: shown and hidden by its Tools item, docked
// across the bottom, following the active image, handing thumbnails to the editor, and
// renaming, moving and trashing files through the main window's file operations with the
// documents and the recent list in step.
#include <QElapsedTimer>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMenu>
#include <QToolButton>

#include "ShellFixture.h"
#include "controls/FoncUtils.h"
#include "explorer/Explore.h"
#include "dialogs/filters/VC.h"
#include "shell/Dir.h"
#include "shell/EffectDialogCommands.h"
#include "shell/ExplorerPart.h"

namespace {

class ExplorerShellTest : public DialogShellTest {
 protected:
  void SetUp() override {
    DialogShellTest::SetUp();
    SavedCache = qgetenv("XDG_CACHE_HOME");
    CacheWasSet = qEnvironmentVariableIsSet("XDG_CACHE_HOME");
    qputenv("XDG_CACHE_HOME", QFile::encodeName(Dir.filePath(QStringLiteral("cache"))));
    MakeShownForm();
    // The program installs the part after making its window.
    InstallExplorerPart(Form.get());
    CatchMessageBoxes();
    OnMessageBox = [this](QDialog* Box) {
      auto* M = dynamic_cast<TMsgDlgForm*>(Box);
      if (M && !M->EdiInput->isHidden()) M->EdiInput->setText(Typed);
      Answer = M && !M->EdiInput->isHidden() ? mrOk : QuestionAnswer;
    };
  }
  void TearDown() override {
    RemoveExplorerPart();
    DialogShellTest::TearDown();
    if (CacheWasSet) qputenv("XDG_CACHE_HOME", SavedCache);
    else qunsetenv("XDG_CACHE_HOME");
  }
  QByteArray SavedCache;
  bool CacheWasSet = false;
  QString Typed;
  int QuestionAnswer = mrYes;

  QString Picture(const QString& Folder, const QString& Name, QRgb Colour = qRgb(10, 200, 30)) {
    QDir().mkpath(Dir.filePath(Folder));
    const QString Path = Dir.filePath(Folder + u'/' + Name);
    QImage Img(60, 40, QImage::Format_RGB32);
    Img.fill(Colour);
    EXPECT_TRUE(Img.save(Path));
    return Path;
  }
  bool WaitScan(TExplorForm* E) {
    QElapsedTimer T;
    T.start();
    while (E->Processing && T.elapsed() < 60000) QTest::qWait(5);
    return !E->Processing;
  }
  QStringList Files(TExplorForm* E) const {
    QStringList L;
    for (int i = 0; i < E->ListView->count(); ++i) L << TExplorForm::Data(E->ListView->item(i))->FullName;
    return L;
  }
};

TEST_F(ExplorerShellTest, TheToolsItemShowsAndHidesTheStripAcrossTheBottom) {
  QAction* Menu = Item("MenuExplore");
  Form->UpdateMenuStates();
  EXPECT_TRUE(Menu->isEnabled());
  Menu->trigger();
  TExplorForm* E = ExplorerForm();
  ASSERT_NE(E, nullptr);
  EXPECT_TRUE(E->isVisible());
  EXPECT_TRUE(Menu->isChecked());
  EXPECT_TRUE(ShellPart<IImageExplorerPart>().ExplorerVisible());
  QCoreApplication::processEvents();
  // Below the work space, as wide as it.
  EXPECT_GE(E->y(), Form->ClientArea->geometry().bottom());
  EXPECT_EQ(E->width(), Form->ClientArea->width());
  EXPECT_EQ(E->height(), E->StripHeight());
  Menu->trigger();
  EXPECT_FALSE(E->isVisible());
  EXPECT_FALSE(Menu->isChecked());
  // F5 shows it again.
  EXPECT_TRUE(Form->AppShortCut(Qt::Key_F5));
  EXPECT_TRUE(E->isVisible());
}

// F5 reads the shown folder again: a picture added since shows, one removed goes; with
// the strip hidden F5 shows it first and reads its folder too.
TEST_F(ExplorerShellTest, F5ReadsTheShownFolderAgain) {
  const QString A = Picture(QStringLiteral("f5"), QStringLiteral("a.png"));
  ShellPart<IImageExplorerPart>().ShowImageExplorer();
  TExplorForm* E = ExplorerForm();
  ASSERT_NE(E, nullptr);
  E->Explore(Dir.filePath(QStringLiteral("f5")), QString(), false);
  ASSERT_TRUE(WaitScan(E));
  ASSERT_EQ(Files(E), QStringList({A}));
  const QString B = Picture(QStringLiteral("f5"), QStringLiteral("b.png"));
  EXPECT_EQ(Files(E), QStringList({A})) << "nothing reads the folder by itself";
  EXPECT_TRUE(Form->AppShortCut(Qt::Key_F5));
  ASSERT_TRUE(WaitScan(E));
  EXPECT_EQ(Files(E), (QStringList{A, B}));
  // Hidden, one file gone: F5 shows the strip and reads the folder.
  Item("MenuExplore")->trigger();
  ASSERT_FALSE(E->isVisible());
  ASSERT_TRUE(QFile::remove(A));
  EXPECT_TRUE(Form->AppShortCut(Qt::Key_F5));
  EXPECT_TRUE(E->isVisible());
  ASSERT_TRUE(WaitScan(E));
  EXPECT_EQ(Files(E), QStringList({B}));
}

TEST_F(ExplorerShellTest, TheStripFollowsTheActiveImage) {
  const QString A = Picture(QStringLiteral("one"), QStringLiteral("a.png"));
  const QString B = Picture(QStringLiteral("two"), QStringLiteral("b.png"));
  Picture(QStringLiteral("two"), QStringLiteral("c.png"));
  ShellPart<IImageExplorerPart>().ShowImageExplorer();
  TExplorForm* E = ExplorerForm();
  ASSERT_NE(E, nullptr);
  EXPECT_FALSE(E->BtnImg->isEnabled()) << "no image";
  Form->Ouvrir(A, true, true);
  ShellPart<IImageExplorerPart>().ExplorerFollowActiveImage();
  ASSERT_TRUE(WaitScan(E));
  EXPECT_EQ(Files(E), QStringList({A}));
  EXPECT_TRUE(E->BtnImg->isEnabled());
  Form->Ouvrir(B, true, true);
  TNewImgForm* DocB = Form->EnfantActif();
  ShellPart<IImageExplorerPart>().ExplorerFollowActiveImage();
  ASSERT_TRUE(WaitScan(E));
  EXPECT_EQ(Files(E).size(), 2);
  EXPECT_EQ(E->CurrentDir, QFileInfo(B).absolutePath() + u'/');
  // Another window made active: the strip follows it once the window has settled.
  (Form->Documents().front() == DocB ? Form->Documents().back() : Form->Documents().front())->BringMDIToFront();
  QTest::qWait(20);
  ASSERT_TRUE(WaitScan(E));
  EXPECT_EQ(Files(E), QStringList({A}));
  // Automatic off: no following.
  E->MenuAuto->setChecked(false);
  DocB->BringMDIToFront();
  QTest::qWait(20);
  EXPECT_FALSE(E->Processing);
  EXPECT_EQ(Files(E), QStringList({A}));
}

TEST_F(ExplorerShellTest, RenameAndTrashGoThroughTheMainWindowWithTheListsInStep) {
  const QString A = Picture(QStringLiteral("ops"), QStringLiteral("a.png"));
  const QString B = Picture(QStringLiteral("ops"), QStringLiteral("b.png"));
  ShellPart<IImageExplorerPart>().ShowImageExplorer();
  TExplorForm* E = ExplorerForm();
  E->Explore(Dir.filePath(QStringLiteral("ops")), QString(), true);
  ASSERT_TRUE(WaitScan(E));
  ASSERT_EQ(E->ListView->count(), 2);
  // The open file is refused.
  Form->Ouvrir(A, true, true);
  ASSERT_TRUE(Form->UneImage());
  E->ListView->setCurrentItem(E->FindImage(A));
  Messages.clear();
  E->MenuRename->trigger();
  ASSERT_EQ(Messages.size(), 1);
  EXPECT_EQ(Messages[0], GetTrDlgExplore1);
  EXPECT_TRUE(QFileInfo::exists(A));
  // A file no window shows: renamed on disk, in the strip and in the recent list.
  Form->AjouterListeFichiers(B);
  E->ListView->setCurrentItem(E->FindImage(B));
  Typed = QStringLiteral("renamed");
  E->MenuRename->trigger();
  const QString Renamed = Dir.filePath(QStringLiteral("ops/renamed.png"));
  EXPECT_TRUE(QFileInfo::exists(Renamed));
  EXPECT_FALSE(QFileInfo::exists(B));
  EXPECT_NE(E->FindImage(Renamed), nullptr);
  EXPECT_EQ(E->FindImage(B), nullptr);
  EXPECT_TRUE(Form->ListeFichiers.contains(Renamed));
  EXPECT_FALSE(Form->ListeFichiers.contains(B));
  // Sent to the trash: gone from the folder and from the strip.
  E->ListView->setCurrentItem(E->FindImage(Renamed));
  E->MenuDelete->trigger();
  EXPECT_FALSE(QFileInfo::exists(Renamed));
  EXPECT_EQ(E->FindImage(Renamed), nullptr);
  EXPECT_EQ(E->ListView->count(), 1);
}

TEST_F(ExplorerShellTest, ADoubleClickOpensTheFileAndAMaskOpensTheMaskDialog) {
  const QString A = Picture(QStringLiteral("open"), QStringLiteral("a.png"), qRgb(200, 10, 10));
  ShellPart<IImageExplorerPart>().ShowImageExplorer();
  TExplorForm* E = ExplorerForm();
  E->Explore(Dir.filePath(QStringLiteral("open")), QString(), true);
  ASSERT_TRUE(WaitScan(E));
  E->ListView->setCurrentItem(E->FindImage(A));
  E->OpenSelected();
  ASSERT_TRUE(Form->UneImage());
  EXPECT_EQ(Form->NomFichier(), A);
  EXPECT_EQ(Form->LeFond()->Width(), 60);
  // The strip follows the new window once it has settled.
  QTest::qWait(20);
  ASSERT_TRUE(WaitScan(E));
  // The masks folder with a true-colour image open: the mask dialog gets the file.
  const QString Mask = Form->MasqueDir() + QStringLiteral("/explorer-test-mask.png");
  QImage M(30, 30, QImage::Format_RGB32);
  M.fill(Qt::gray);
  ASSERT_TRUE(M.save(Mask));
  E->Explore(Form->MasqueDir(), QString(), true);
  ASSERT_TRUE(WaitScan(E));
  ASSERT_NE(E->FindImage(Mask), nullptr) << Files(E).join(u' ').toStdString();
  E->ListView->setCurrentItem(E->FindImage(Mask));
  E->MajActions();
  EXPECT_TRUE(E->MenuActionMasque->isVisible()) << "a true-colour image is open and the masks folder explored";
  const int Before = Steps();
  const size_t Windows = Form->Documents().size();
  E->OpenSelected();
  EXPECT_EQ(Form->Documents().size(), Windows) << "no new image";
  QWidget* Dialog = VeilcraftDialog();
  ASSERT_NE(Dialog, nullptr) << "the mask dialog is made";
  EXPECT_TRUE(Dialog->isVisible()) << "the mask dialog is shown";
  EXPECT_EQ(Steps(), Before + 1) << "in an undo step of its own";
  Dialog->close();
  QFile::remove(Mask);
}

// The strip's buttons read as what they do: each folder button as the explorer's menu and
// its folder item, the last one as the menu it opens, "Options", in the store's words.
TEST_F(ExplorerShellTest, TheButtonHintsNameTheirFolderOrTheOptionsMenu) {
  Item("MenuExplore")->trigger();
  TExplorForm* E = ExplorerForm();
  ASSERT_NE(E, nullptr);
  auto Clean = [E](const char* Item) {
    const auto* A = E->findChild<QAction*>(QString::fromLatin1(Item));
    return A ? CleanMenuCaption(A->text()) : QStringLiteral("<missing>");
  };
  const QString Explorer = CleanMenuCaption(E->MenuExplorer->title());
  ASSERT_FALSE(Explorer.isEmpty());
  const std::pair<QToolButton*, QString> Cases[] = {
      {E->BtnDir, Explorer + QStringLiteral(" / ") + Clean("MenuExploreDir")},
      {E->BtnMask, Explorer + QStringLiteral(" / ") + Clean("MenuExploreMasque")},
      {E->BtnMotif, Explorer + QStringLiteral(" / ") + Clean("MenuExploreMotif")},
      {E->BtnMenu, GetTrMnuOptions},
  };
  for (const auto& [Button, Hint] : Cases) EXPECT_EQ(Button->toolTip(), Hint) << Button->objectName().toStdString();
  EXPECT_EQ(E->BtnMenu->toolTip(), QStringLiteral("Options"));
  EXPECT_NE(E->BtnMenu->toolTip(), Explorer);
}

}  // namespace
