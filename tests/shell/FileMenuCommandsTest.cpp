// The File and Tools commands around the current file, through the real main window:
// revert, folder navigation, opening the current layer in another program, the
// wallpaper, and the items whose dialogs the program does not have yet.
#include <QImage>
#include <QMenu>
#include <type_traits>

#include "ShellFixture.h"
#include "commands/CommandRunner.h"
#include "extensions/DesktopCommands.h"
#include "extensions/DesktopSession.h"
#include "extensions/Wallpaper.h"
#include "files/ExData.h"
#include "platform/FileIO.h"
#include "view/SelectionControl.h"

// The command runner of the filters and the runner of outside programs are two names
// that one file can use together.
static_assert(!std::is_same_v<TCommandRunner, TDesktopCommandRunner>);

namespace {

// Calls the menu handlers of the shown main window directly and checks what they leave behind: the
// active document, the recent list, the messages and the files in Dir. SetUp shows the form and
// then catches its message boxes, which are answered with Answer and noted in Messages, so a test
// sets Answer before the handler that asks. Picture writes one-colour source files, Paint makes an
// edit, and Shown tells by colour which image is displayed. LayerProgramTest adds a recorded
// program start on top.
class FileMenuCommandsTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    MakeShownForm();
    CatchMessageBoxes();
  }
  void TearDown() override {
    // The swap file of the layer command lies in PrivateTempFolder(), so it gets its own removal
    // here, also after tests that made none.
    DeleteLayerSwapFile();
    ShellTest::TearDown();
  }
  QString Picture(const QString& Name, QRgb Colour) {
    const QString Path = Dir.filePath(Name);
    QImage Img(8, 6, QImage::Format_RGB32);
    Img.fill(Colour);
    EXPECT_TRUE(Img.save(Path));
    return Path;
  }
  // Writing the pixels does not go through the window, so the undo step at the end is what makes
  // the document count as modified. Without it there would be nothing to revert and no save
  // question.
  void Paint(TColor C) {
    TBitmap* B = Form->LeFond();
    for (int y = 0; y < B->Height(); ++y)
      for (int x = 0; x < B->Width(); ++x) B->Canvas()->SetPixel(x, y, C);
    Form->PreparerUndo(TModifInfo::miFiltre, QStringLiteral("Flou"));
  }
  // The pictures have one colour, so one pixel inside the 8 x 6 area is enough to recognise them.
  TColor Shown() const { return Form->LeFond()->Canvas()->Pixel(3, 3); }
};

// The file is red and the edit is lime, so the sampled pixel tells whether the file was read
// again.
TEST_F(FileMenuCommandsTest, RevertReopensOnlyOnYes) {
  const QString A = Picture(QStringLiteral("a.png"), qRgb(255, 0, 0));
  Form->Ouvrir(A, true, true);
  TNewImgForm* Doc = Form->EnfantActif();
  Paint(clLime);
  // No, and the close box or Escape, keep the edits.
  for (int Refusal : {mrNo, mrCancel}) {
    Answer = Refusal;
    Form->MenuFichierRetablirClick();
    EXPECT_EQ(Shown(), clLime);
  }
  // One question for each of the two refusals, counted before the Yes asks again.
  ASSERT_EQ(Messages.size(), 2);
  EXPECT_EQ(Messages[0], GetTrDlgMain5);
  Answer = mrYes;
  Form->MenuFichierRetablirClick();
  EXPECT_EQ(Shown(), clRed);
  // The same window pointer as before the revert: the file is read into the existing document, not
  // into a second one.
  EXPECT_EQ(Form->EnfantActif(), Doc);
  EXPECT_EQ(Form->Documents().size(), 1u);
  EXPECT_EQ(Form->ListeFichiers, QStringList{A});
  EXPECT_FALSE(Form->FlagRetablir);
}

TEST_F(FileMenuCommandsTest, RevertOfAVanishedFileKeepsTheImage) {
  const QString A = Picture(QStringLiteral("a.png"), qRgb(255, 0, 0));
  Form->Ouvrir(A, true, true);
  Paint(clLime);
  // The file goes away while its document stays open, so the Yes below leads to a failing read.
  ASSERT_TRUE(QFile::remove(A));
  Answer = mrYes;
  Form->MenuFichierRetablirClick();
  EXPECT_EQ(Shown(), clLime);
  // The revert question comes first, then the error. Only the start of the error is compared, as
  // more text may follow it.
  ASSERT_EQ(Messages.size(), 2);
  EXPECT_TRUE(Messages[1].startsWith(GetTrDldGlb4));
}

TEST_F(FileMenuCommandsTest, FolderNavigationReplacesTheImageInItsWindow) {
  const QString A = Picture(QStringLiteral("a.png"), qRgb(255, 0, 0));
  const QString B = Picture(QStringLiteral("b.png"), qRgb(0, 255, 0));
  const QString C = Picture(QStringLiteral("c.png"), qRgb(0, 0, 255));
  Form->Ouvrir(B, true, true);
  TNewImgForm* Doc = Form->EnfantActif();
  // The steps build on each other: each starts from the file the previous one left. Tag 0 goes to
  // the first file, 1 to the previous, 2 to the next and 3 to the last. From b.png the path is c,
  // c (no next), a (looped), a (no previous), c (looped), a, c. Changing or reordering a row
  // changes what the later rows must expect.
  const struct {
    int Tag;
    bool Loop;
    QString Expected;
    TColor Colour;
  } Steps[] = {
      {2, false, C, clBlue}, {2, false, C, clBlue},  // the last file has no next one
      {2, true, A, clRed},                           // unless navigation loops
      {1, false, A, clRed},  {1, true, C, clBlue},  {0, false, A, clRed}, {3, false, C, clBlue},
  };
  for (const auto& S : Steps) {
    Form->LoopNavig = S.Loop;
    Form->MenuNaviguerClick(S.Tag);
    EXPECT_EQ(Form->NomFichier(), S.Expected) << S.Tag;
    EXPECT_EQ(Shown(), S.Colour) << S.Tag;
    // Navigation loads into the window that is already open, so neither the pointer nor the
    // document count may change.
    EXPECT_EQ(Form->EnfantActif(), Doc);
    EXPECT_EQ(Form->Documents().size(), 1u);
  }
  EXPECT_FALSE(Form->FlagNaviguer);
  // The recent list keeps the file opened from it.
  EXPECT_EQ(Form->ListeFichiers, QStringList{B});
  // The images are unedited, so no save question comes up, and reaching the end of the folder
  // without looping is silent too.
  EXPECT_TRUE(Messages.isEmpty());
}

TEST_F(FileMenuCommandsTest, NavigationStopsWhenTheSaveQuestionIsCancelled) {
  const QString A = Picture(QStringLiteral("a.png"), qRgb(255, 0, 0));
  // The path is not needed, but the file is: with a next image in the folder, the cancelled
  // question is the one thing that can stop the step.
  Picture(QStringLiteral("b.png"), qRgb(0, 255, 0));
  Form->Ouvrir(A, true, true);
  Paint(clLime);
  Answer = mrCancel;
  Form->MenuNaviguerClick(2);
  EXPECT_EQ(Form->NomFichier(), A);
  EXPECT_EQ(Shown(), clLime);
  EXPECT_EQ(Messages.size(), 1);
}

// Replaces the form's StartProgram with a recorder, so that no process is started. Started gets
// one list for each start, the program at index 0 and its arguments after it. The recorder reads
// StartResult at the time of the call, so a test can switch it to a failing start at any point.
class LayerProgramTest : public FileMenuCommandsTest {
 protected:
  void SetUp() override {
    FileMenuCommandsTest::SetUp();
    Editor = Dir.filePath(QStringLiteral("my-editor"));
    QFile F(Editor);
    ASSERT_TRUE(F.open(QIODevice::WriteOnly));
    F.write("#!/bin/sh\nexit 0\n");
    F.close();
    // The owner's execute right makes this file acceptable as a program; SetLayerEditProgram does
    // not keep a plain file, as ProgramChoiceAndFailures shows with a picture.
    ASSERT_TRUE(F.setPermissions(F.permissions() | QFile::ExeOwner));
    Form->StartProgram = [this](const QString& Program, const QStringList& Args) {
      Started << (QStringList{Program} + Args);
      return StartResult;
    };
  }
  QString Editor;
  QList<QStringList> Started;
  bool StartResult = true;
};

// Follows one mask pixel from the layer into the written file. The file holds just the selected
// rectangle, so a file pixel is the image pixel minus the selection's origin (2, 1).
TEST_F(LayerProgramTest, SelectedPartGoesWithItsTransparencyToTheProgram) {
  auto B = gwtest::SolidBitmap(8, 6, clRed);
  Form->NouvelleImage(B.get(), QString(), TImageSourceType::srcNew, 0);
  TLayerItem* L = Form->CurrentLayer();
  L->CheckCreateMask(false);
  TBitmap* M = L->Mask();
  ASSERT_NE(M, nullptr);
  // Mask byte 200 at (3, 2): alpha 55 in the file.
  uint8_t* Row = static_cast<uint8_t*>(M->ScanLine(2)) + 3 * 3;
  // The mask has three bytes a pixel, hence the offset 3 * 3 for x = 3, and the three get the same
  // value. The mask counts transparency: 255 - 200 leaves alpha 55.
  Row[0] = Row[1] = Row[2] = 200;
  TSelectionControl* S = Form->EnfantActif()->Sel;
  S->SetShape(TMyShape::ssRect);
  S->SetInvert(false);
  // Right and bottom lie outside the selection: 6 - 2 by 4 - 1 gives the 4 x 3 image expected
  // below.
  S->SetBmpSelRect(TRect(2, 1, 6, 4));
  S->setVisible(true);
  // The document window has its own flag beside the control's visibility. No mouse drag made this
  // selection, so both are set by hand.
  Form->EnfantActif()->UneSelection = true;

  Form->SetLayerEditProgram(Editor);
  ASSERT_EQ(MainSettings.LayerSoft, Editor);
  Form->MenuOuvrirCalqueAvec1Click();
  ASSERT_EQ(Started.size(), 1);
  ASSERT_EQ(Started[0].size(), 2);
  EXPECT_EQ(Started[0][0], Editor);
  const QString Swap = Started[0][1];
  const QFileInfo Info(Swap);
  EXPECT_EQ(Info.absolutePath(), PrivateTempFolder());
  EXPECT_TRUE(Info.fileName().startsWith(QStringLiteral("GlimmerworkLayerSwap-")));
  EXPECT_TRUE(Info.fileName().endsWith(QStringLiteral(".png")));
  // Keeps just the read and write rights of other users and expects none of them to be left.
  EXPECT_EQ(Info.permissions() & (QFile::ReadOther | QFile::WriteOther), QFile::Permissions());
  QImage Img(Swap);
  ASSERT_FALSE(Img.isNull());
  EXPECT_EQ(Img.size(), QSize(4, 3));
  EXPECT_EQ(Img.pixel(0, 0), qRgba(255, 0, 0, 255));
  // Image pixel (3, 2) minus the origin (2, 1) is file pixel (1, 1).
  EXPECT_EQ(qAlpha(Img.pixel(1, 1)), 55);
  EXPECT_TRUE(Form->isMinimized());

  // Another time: a new name, the old file gone.
  Form->showNormal();
  Form->MenuOuvrirCalqueAvec1Click();
  ASSERT_EQ(Started.size(), 2);
  EXPECT_NE(Started[1][1], Swap);
  EXPECT_FALSE(QFileInfo::exists(Swap));
  EXPECT_TRUE(QFileInfo::exists(Started[1][1]));
}

// An elliptic selection gives its shape: the corners of its rectangle are transparent in
// the file, its centre opaque.
TEST_F(LayerProgramTest, TheSelectionsShapeGoesAsTransparency) {
  auto B = gwtest::SolidBitmap(40, 30, clRed);
  Form->NouvelleImage(B.get(), QString(), TImageSourceType::srcNew, 0);
  TSelectionControl* S = Form->EnfantActif()->Sel;
  S->SetShape(TMyShape::ssEllipse);
  S->SetInvert(false);
  // 36 - 4 by 26 - 2 gives a 32 x 24 file, so (31, 23) is its last pixel and (16, 12) its centre.
  S->SetBmpSelRect(TRect(4, 2, 36, 26));
  S->setVisible(true);
  Form->EnfantActif()->UneSelection = true;
  Form->SetLayerEditProgram(Editor);
  Form->MenuOuvrirCalqueAvec1Click();
  ASSERT_EQ(Started.size(), 1);
  QImage Img(Started[0][1]);
  ASSERT_FALSE(Img.isNull());
  EXPECT_EQ(Img.size(), QSize(32, 24));
  EXPECT_EQ(qAlpha(Img.pixel(0, 0)), 0);
  EXPECT_EQ(qAlpha(Img.pixel(31, 23)), 0);
  EXPECT_EQ(Img.pixel(16, 12), qRgba(255, 0, 0, 255));
}

TEST_F(LayerProgramTest, ProgramChoiceAndFailures) {
  auto B = gwtest::SolidBitmap(8, 6, clRed);
  Form->NouvelleImage(B.get(), QString(), TImageSourceType::srcNew, 0);
  auto* With1 = Form->findChild<QAction*>(QStringLiteral("MenuOuvrirCalqueAvec1"));
  ASSERT_NE(With1, nullptr);
  // No program: nothing starts and the item is off.
  Form->MenuOuvrirCalqueAvec1Click();
  EXPECT_TRUE(Started.isEmpty());
  // This handler brings the items of the layer menu up to date, so it runs before each look at the
  // item's state or text.
  Form->MenuOuvrirCalqueClick();
  EXPECT_FALSE(With1->isEnabled());
  // A file that is no program is not kept.
  const QString Text = Picture(QStringLiteral("not-a-program.png"), qRgb(1, 1, 1));
  Form->SetLayerEditProgram(Text);
  EXPECT_TRUE(MainSettings.LayerSoft.isEmpty());
  Form->SetLayerEditProgram(Editor);
  Form->MenuOuvrirCalqueClick();
  EXPECT_TRUE(With1->isEnabled());
  // The item shows the file name of the program without its folder.
  EXPECT_EQ(With1->text(), QStringLiteral("Ouvrir le calque avec my-editor"));
  // A program that does not start: the window stays as it is, no message.
  StartResult = false;
  Form->MenuOuvrirCalqueAvec1Click();
  // The recorder notes the call before it returns false, so the failed attempt counts as one
  // start.
  EXPECT_EQ(Started.size(), 1);
  EXPECT_FALSE(Form->isMinimized());
  EXPECT_TRUE(Messages.isEmpty());
}

TEST_F(FileMenuCommandsTest, WallpaperOnlyOnYes) {
  // Takes the place of a GNOME desktop and records the commands meant for it in Calls.
  gwtest::TDesktopSession Session(QStringLiteral("GNOME"));
  auto B = gwtest::SolidBitmap(8, 6, clRed);
  Form->NouvelleImage(B.get(), QString(), TImageSourceType::srcNew, 0);
  Answer = mrNo;
  Form->MenuPapierPeintClick(1);
  EXPECT_TRUE(Session.Calls.empty());
  EXPECT_FALSE(QFileInfo::exists(DefaultWallpaperFileName()));
  Answer = mrYes;
  Form->MenuPapierPeintClick(1);
  EXPECT_TRUE(QFileInfo::exists(DefaultWallpaperFileName()));
  bool Tiled = false;
  // Setting a wallpaper can take several commands, so all are searched for the one that sets the
  // picture option to tiled, which is what tag 1 asks for. last() is reached only when contains()
  // has found something, so never on an empty list.
  for (const QStringList& C : Session.Calls) Tiled = Tiled || (C.contains(QStringLiteral("picture-options")) && C.last() == u"wallpaper");
  EXPECT_TRUE(Tiled);
  EXPECT_EQ(Messages, (QStringList{GetTrDlgImage1, GetTrDlgImage1}));
}

TEST_F(FileMenuCommandsTest, ItemsFollowTheActiveFileAndWaitingDialogsStayOff) {
  const QString A = Picture(QStringLiteral("a.png"), qRgb(255, 0, 0));
  auto Item = [this](const char* Name) { return Form->findChild<QAction*>(QString::fromLatin1(Name)); };
  const char* FileItems[] = {"MenuShell",           "MenuCopierImage",       "MenuDeplacerImage",
                             "MenuRenommerImage",   "MenuSupprimerImage",    "MenuNaviguerPremier",
                             "MenuNaviguerPrecedent", "MenuNaviguerSuivant", "MenuNaviguerDernier"};
  const char* Waiting[] = {"MenuEditionHistoriques", "MenuEditionDetourage"};
  // The items are updated when their menu is about to show; sending the signal does that without
  // opening a menu.
  auto Drop = [this] {
    for (QMenu* M : {Form->MenuFichier, Form->MenuEdition, Form->MenuOutils}) emit M->aboutToShow();
  };
  // Round 0 has no document, round 1 has a.png open, so Round == 1 is the expected state of
  // whatever needs a file.
  for (int Round = 0; Round < 2; ++Round) {
    if (Round == 1) Form->Ouvrir(A, true, true);
    Drop();
    for (const char* N : FileItems) {
      ASSERT_NE(Item(N), nullptr) << N;
      EXPECT_EQ(Item(N)->isEnabled(), Round == 1) << N;
    }
    for (const char* N : Waiting) {
      ASSERT_NE(Item(N), nullptr) << N;
      EXPECT_FALSE(Item(N)->isEnabled()) << N;
    }
    // The icon export asks only for a visible layer.
    ASSERT_NE(Item("MenuExportIcone"), nullptr);
    EXPECT_EQ(Item("MenuExportIcone")->isEnabled(), Round == 1);
    // Revert waits for an edit to undo.
    ASSERT_NE(Item("MenuFichierRetablir"), nullptr);
    EXPECT_FALSE(Item("MenuFichierRetablir")->isEnabled());
  }
  Paint(clLime);
  Drop();
  EXPECT_TRUE(Item("MenuFichierRetablir")->isEnabled());
  // A document that never came from a file has nothing to revert to nor to move.
  auto B = gwtest::SolidBitmap(8, 6, clRed);
  Form->NouvelleImage(B.get(), QString(), TImageSourceType::srcNew, 0);
  // The edit rules out the other reason for a disabled revert: what is missing now is the file
  // alone.
  Paint(clLime);
  Drop();
  EXPECT_FALSE(Item("MenuFichierRetablir")->isEnabled());
  for (const char* M : {"MenuGestionImage", "MenuNaviguer"}) {
    ASSERT_NE(Form->SubMenu(M), nullptr) << M;
    // A submenu is switched on and off through the action that stands for it in its parent menu.
    EXPECT_FALSE(Form->SubMenu(M)->menuAction()->isEnabled()) << M;
  }
  EXPECT_FALSE(Item("MenuShell")->isEnabled());
  // Shortcuts of the file operations.
  EXPECT_EQ(Item("MenuRenommerImage")->shortcut(), QKeySequence(Qt::Key_F2));
  EXPECT_EQ(Item("MenuSupprimerImage")->shortcut(), QKeySequence(Qt::SHIFT | Qt::Key_Delete));
  EXPECT_EQ(Item("MenuNaviguerSuivant")->shortcut(), QKeySequence(Qt::Key_PageDown));
}

}  // namespace
