// Opening an image file into a document window and saving it: the already-open test,
// the recent-file list and the saved state.
#include <QFileInfo>
#include <QLabel>
#include <QTimer>

#include "ShellFixture.h"
#include "controls/MyMsgDlg.h"
#include "files/PngUtils.h"
#include "platform/PngImage.h"
#include "support/BitmapTest.h"

namespace {

// Drives the main window through real files in the fixture's temporary folder and checks what
// opening and saving leave behind. A test writes or names a file, passes it to the form's open or
// save call, then reads the active document, the recent-file list and the message boxes caught in
// Messages. Each test has to call MakeForm first, since it builds the window and starts the
// catching that lets a warning be compared as text.
class OpenSaveTest : public ShellTest {
 protected:

  TMainForm* MakeForm() {
    ShellTest::MakeForm();
    CatchMessageBoxes();
    return Form.get();
  }
  // A failed save is recorded but does not stop the test, and the path is returned either way.
  QString WritePng(const QString& Name, int W, int H) {
    const QString Path = Dir.filePath(Name);
    auto B = gwtest::SolidBitmap(W, H, clRed);
    EXPECT_TRUE(SaveBitmapFile(Path, B.get()));
    return Path;
  }
};

TEST_F(OpenSaveTest, OpeningTwiceWarnsAndKeepsOneWindow) {
  TMainForm* F = MakeForm();
  const QString Path = WritePng(QStringLiteral("a.png"), 12, 8);
  F->Ouvrir(Path, true, true);
  ASSERT_EQ(F->Documents().size(), 1u);
  TNewImgForm* D = F->EnfantActif();
  EXPECT_EQ(D->NomFichier(), Path);
  EXPECT_EQ(D->Image()->Layers()->GetItem(0)->Bitmap()->Width(), 12);
  EXPECT_FALSE(D->Modified());
  EXPECT_EQ(F->ListeFichiers.value(0), Path);
  EXPECT_EQ(F->OuvrirDir(), QFileInfo(Path).absolutePath());

  F->Ouvrir(Path, true, true);
  EXPECT_EQ(F->Documents().size(), 1u) << "no second window";
  // Comparing the whole list proves that the first opening raised no message and the second
  // exactly one.
  EXPECT_EQ(Messages, QStringList{GetTrDlgMain7});
  F->Ouvrir(Dir.filePath(QStringLiteral("absent.png")), true, true);
  EXPECT_EQ(F->Documents().size(), 1u) << "a missing file opens nothing, silently";
  EXPECT_EQ(Messages.size(), 1);
}

TEST_F(OpenSaveTest, RecentListKeepsTwelveDistinctNames) {
  TMainForm* F = MakeForm();
  F->ListeFichiers.clear();
  // Thirteen names, 0 to 12, are one more than the list holds: 12 ends in front and 0 drops off
  // the end.
  for (int i = 0; i < 13; ++i) F->AjouterListeFichiers(QStringLiteral("/f/%1.png").arg(i));
  EXPECT_EQ(F->ListeFichiers.size(), MaxRecentFiles);
  EXPECT_EQ(F->ListeFichiers.front(), QStringLiteral("/f/12.png"));
  EXPECT_FALSE(F->ListeFichiers.contains(QStringLiteral("/f/0.png"))) << "the oldest goes";
  // The name matches the stored /f/5.png despite its case, so that entry moves to the front and
  // keeps its first spelling.
  F->AjouterListeFichiers(QStringLiteral("/F/5.PNG"));
  EXPECT_EQ(F->ListeFichiers.size(), MaxRecentFiles) << "case does not make a new entry";
  EXPECT_EQ(F->ListeFichiers.front(), QStringLiteral("/f/5.png"));
  F->RenommerListeFichiers(QStringLiteral("/f/5.png"), QStringLiteral("/g/5.png"));
  EXPECT_EQ(F->ListeFichiers.front(), QStringLiteral("/g/5.png"));
  F->SupprimerListeFichiers(QStringLiteral("/G/5.png"));
  EXPECT_EQ(F->ListeFichiers.size(), MaxRecentFiles - 1);
}

TEST_F(OpenSaveTest, SavingMarksTheImageSavedUnderItsName) {
  TMainForm* F = MakeForm();
  TNewImgForm* D = OpenImage(10, 6);
  // Registering an undo step is enough to mark the document modified; without it the unmodified
  // state after saving would prove nothing.
  F->PreparerUndo(TModifInfo::miFiltre, QStringLiteral("Flou"));
  ASSERT_TRUE(D->Modified());
  const QString Target = Dir.filePath(QStringLiteral("sortie.png"));
  EXPECT_TRUE(F->Enregistrer(Target, QString(), true, true)) << Messages.join(u'|').toStdString();
  EXPECT_TRUE(QFileInfo::exists(Target));
  EXPECT_FALSE(D->Modified());
  EXPECT_EQ(D->NomFichier(), Target);
  TBitmap Back;
  QString Name = Target;
  EXPECT_TRUE(LoadBitmapFile(Name, &Back, QString()));
  EXPECT_EQ(Back.Width(), 10);
}

// The resolution and the comment live in the document alone: what a file brings is in
// the document, a change made to the document is what the next save writes, and the file
// reopened brings it back.
TEST_F(OpenSaveTest, ResolutionAndCommentTravelWithTheDocumentThroughSaveAndReopen) {
  struct Case {
    const char* Ext;
    bool KeepsComment;
  } Cases[] = {{"gwi", true}, {"png", true}, {"jpg", false}};
  TMainForm* F = MakeForm();
  const QString Source = Dir.filePath(QStringLiteral("source.png"));
  {
    TMyPngImage Png;
    Png.Assign(gwtest::SolidBitmap(9, 7, clBlue).get());
    // A single value here is expected back on both axes of the document.
    Png.Dpi = 150;
    Png.Comment = QStringLiteral("Bonjour");
    Png.SaveToFile(Source);
  }
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Ext);
    F->Ouvrir(Source, true, true);
    TNewImgForm* D = F->EnfantActif();
    ASSERT_TRUE(D);
    EXPECT_DOUBLE_EQ(D->Image()->ResolutionX, 150.0);
    EXPECT_DOUBLE_EQ(D->Image()->ResolutionY, 150.0);
    EXPECT_EQ(D->Image()->Comment, QStringLiteral("Bonjour"));
    // Both values differ from the source's 150 and "Bonjour", so finding them after reopening
    // shows that the save wrote the document's state and not what was first loaded.
    D->Image()->ResolutionX = D->Image()->ResolutionY = 300;
    D->Image()->Comment = QStringLiteral("Salut");
    const QString Target = Dir.filePath(QStringLiteral("copy.") + QLatin1String(C.Ext));
    ASSERT_TRUE(F->Enregistrer(Target, QString(), true, false)) << Messages.join(u'|').toStdString();
    // Closed before reopening, because a path that is already open only raises a warning and loads
    // nothing; the close at the end of the loop likewise clears the way for the next format.
    F->FermerImage(D, true);
    F->Ouvrir(Target, true, true);
    TNewImgForm* Back = F->EnfantActif();
    ASSERT_TRUE(Back);
    EXPECT_EQ(Back->NomFichier(), Target);
    EXPECT_DOUBLE_EQ(Back->Image()->ResolutionX, 300.0);
    // For jpg the comment must come back empty, while the resolution of 300 is still expected.
    EXPECT_EQ(Back->Image()->Comment, C.KeepsComment ? QStringLiteral("Salut") : QString());
    F->FermerImage(Back, true);
  }
}

}  // namespace
