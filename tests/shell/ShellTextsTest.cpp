// The main window shows the texts of the text store, so that a language pack reaches
// them: each test puts its own text in the store and finds it where the user sees it.
#include <QAction>
#include <QLabel>
#include <QTimer>

#include "ShellFixture.h"
#include "controls/MyMenu.h"
#include "controls/MyMsgDlg.h"
#include "texts/TextStore.h"
#include "files/FreeImageLib.h"
#include "shell/StatusPanel.h"
#include "support/BitmapTest.h"
#include "support/DecodeHelper.h"

namespace {

// Puts known strings in the text store's globals and checks that they come out in captions, menus,
// tooltips, the busy panel and message boxes. A test sets its strings first, then makes the window
// and drives its real commands. Message boxes are answered by the fixture's hook, which adds the
// busy panel's text to BusyTexts just before it adds the box's text to Messages. The store
// outlives a window, so teardown resets it for the next test.
class ShellTextsTest : public ShellTest {
 protected:
  // Each message box: its text and what the busy panel showed meanwhile.
  QStringList BusyTexts;

  // Hides the fixture's function of the same name, which is not virtual. The hook goes in after
  // the window is built, so a box shown during construction would not be caught.
  TMainForm* MakeForm() {
    ShellTest::MakeForm();
    OnMessageBox = [this](QDialog*) { BusyTexts << Form->StatusPanels[0]->Text(); };
    CatchMessageBoxes();
    return Form.get();
  }
  // The window goes first, in the base teardown, so it never lives on with texts that were reset
  // under it.
  void TearDown() override {
    ShellTest::TearDown();
    ResetTextStore();
  }
};

TEST_F(ShellTextsTest, UntitledWindowsAndUndoCaptions) {
  // Set before the window is made, so that captions taken during construction already use these
  // words.
  GetTrFmtUntitled = QStringLiteral("Untitled %d");
  GetTrMnuUndo = QStringLiteral("Undo");
  GetTrMnuRedo = QStringLiteral("Redo");
  TMainForm* F = MakeForm();
  auto B = gwtest::SolidBitmap(8, 8, clRed);
  TNewImgForm* D = F->NouvelleImage(B.get(), QString(), TImageSourceType::srcNew, 0);
  EXPECT_EQ(D->Caption(), QStringLiteral("Untitled 1"));
  // The first window is still open and the number moves on: the same format gives 1, then 2.
  EXPECT_EQ(F->NouvelleImage(B.get(), QString(), TImageSourceType::srcNew, 0)->Caption(), QStringLiteral("Untitled 2"));

  EXPECT_EQ(F->MenuEditionUndo->text(), QStringLiteral("Undo"));
  EXPECT_EQ(F->MenuEditionRedo->text(), QStringLiteral("Redo"));
  // Records a step named Blur. The captions follow at MajMenus, as the store's word, a space and
  // the step's name.
  F->PreparerUndo(TModifInfo::miFiltre, QStringLiteral("Blur"));
  F->MajMenus();
  EXPECT_EQ(F->MenuEditionUndo->text(), QStringLiteral("Undo Blur"));
  // The key's text is taken from the action itself, so the check holds whatever shortcut is
  // assigned.
  EXPECT_EQ(F->BtnUndo->toolTip(), QStringLiteral("Undo Blur [%1]").arg(ShortCutToText(F->MenuEditionUndo->shortcut())));
  // No MajMenus call follows: the command must refresh both captions itself, moving Blur from Undo
  // to Redo.
  F->MenuEditionUndoClick(F->MenuEditionUndo);
  EXPECT_EQ(F->MenuEditionUndo->text(), QStringLiteral("Undo")) << "nothing left to undo";
  EXPECT_EQ(F->MenuEditionRedo->text(), QStringLiteral("Redo Blur"));
}

TEST_F(ShellTextsTest, SaveQuestionOnClosing) {
  GetTrDlgMain2 = QStringLiteral("Save the changes?");
  TMainForm* F = MakeForm();
  auto B = gwtest::SolidBitmap(8, 8, clRed);
  TNewImgForm* D = F->NouvelleImage(B.get(), QString(), TImageSourceType::srcNew, 0);
  Answer = mrNo;
  // A new image is asked about even though nothing was edited. The No answer still lets it close,
  // hence the true result.
  EXPECT_TRUE(F->FermerImage(D, false));
  EXPECT_EQ(Messages, QStringList{QStringLiteral("Save the changes?")});
}

TEST_F(ShellTextsTest, OpeningTextsAndWarnings) {
  GetTrStaOpening = QStringLiteral("Opening");
  GetTrDlgMain7 = QStringLiteral("Already open");
  TMainForm* F = MakeForm();
  const QString Path = Dir.filePath(QStringLiteral("picture.png"));
  auto B = gwtest::SolidBitmap(6, 4, clRed);
  ASSERT_TRUE(SaveBitmapFile(Path, B.get()));
  F->Ouvrir(Path, true, true);
  ASSERT_EQ(F->Documents().size(), 1u);
  EXPECT_TRUE(Messages.isEmpty());
  // Only this second opening of the same path shows a box, so index 0 in both lists belongs to it.
  // The store holds "Opening" without dots; the window adds them.
  F->Ouvrir(Path, true, true);
  ASSERT_EQ(Messages.size(), 1);
  EXPECT_EQ(Messages[0], QStringLiteral("Already open"));
  EXPECT_EQ(BusyTexts[0], QStringLiteral("Opening...")) << "the busy text while the file opens";
}

TEST_F(ShellTextsTest, SavingTextsAndFormatQuestions) {
  GetTrStaSaving = QStringLiteral("Saving");
  GetTrDlgMain8 = QStringLiteral("No layers in this format");
  GetTrDlgMain11 = QStringLiteral("No alpha in this format");
  TMainForm* F = MakeForm();
  TNewImgForm* D = OpenImage(10, 6);
  QString Busy;
  // Runs in the middle of a save, which makes it the place to read the busy panel.
  FakeParts.AskSaveOptions = [&](const TFileGraphic&, const QString&) {
    Busy = F->StatusPanels[0]->Text();
    return true;
  };
  // Yes accepts the loss, so both saves below go on and return true.
  Answer = mrYes;
  // A see-through background: JPEG loses the alpha channel.
  D->Image()->Layers()->GetItem(0)->Opacity = 50;
  EXPECT_TRUE(F->Enregistrer(Dir.filePath(QStringLiteral("a.jpg")), QString(), true, true));
  EXPECT_EQ(Messages, QStringList{QStringLiteral("No alpha in this format")});
  EXPECT_EQ(Busy, QStringLiteral("Saving...")) << "the busy text while the file is written";

  // Two layers: PNG loses the layers.
  D->Image()->Layers()->GetItem(0)->Opacity = 100;
  auto Layer = gwtest::SolidBitmap(4, 4, clBlue);
  D->Image()->AddLayer(Layer.get(), nullptr, TPoint(1, 1), 100, QStringLiteral("#1"));
  // Empties the list of the JPEG question. With the opacity back at 100, the layers are the one
  // loss left to ask about.
  Messages.clear();
  EXPECT_TRUE(F->Enregistrer(Dir.filePath(QStringLiteral("b.png")), QString(), true, true));
  EXPECT_EQ(Messages, QStringList{QStringLiteral("No layers in this format")});
}

TEST_F(ShellTextsTest, WrongFormatNote) {
  SetFreeImagePath();
  LoadFreeImage();
  if (!FreeImageLoaded()) GTEST_SKIP() << "the system's FreeImage library (libfreeimage3) is not installed";
  // The library reads the file in the program's decoding helper, installed at start.
  gwtest::InstallDecodeHelper();
  GetTrFmtBadFormat = QStringLiteral("Wrong format, it is <%s>");
  TMainForm* F = MakeForm();
  // A JPEG picture under a name of a format that only FreeImage reads.
  const QString Jpeg = Dir.filePath(QStringLiteral("picture.jpg"));
  const QString Path = Dir.filePath(QStringLiteral("picture.tga"));
  auto B = gwtest::SolidBitmap(16, 8, clRed);
  // Saved under its true extension, then renamed: the content stays JPEG while the name says tga.
  ASSERT_TRUE(SaveBitmapFile(Jpeg, B.get()));
  ASSERT_TRUE(QFile::rename(Jpeg, Path));
  F->Ouvrir(Path, true, true);
  ASSERT_EQ(F->Documents().size(), 1u);
  ASSERT_EQ(Messages.size(), 1);
  // Only the fixed start and the word JPEG are compared, which leaves the rest of the format's
  // description free.
  EXPECT_TRUE(Messages[0].startsWith(QStringLiteral("Wrong format, it is <"))) << Messages[0].toStdString();
  EXPECT_TRUE(Messages[0].contains(QStringLiteral("JPEG"))) << "the format found in the content";
  InstallImageHelper(QString());
  UnloadFreeImageLibrary();
}

}  // namespace
