// The file behind an image: its neighbours in the folder, copy, move, rename, trash and
// opening with the desktop's program, each with the open document window and the recent
// list in step; and the text of the image properties.
#include <QImage>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>

#include "ShellFixture.h"
#include "controls/FoncUtils.h"
#include "extensions/DesktopSession.h"
#include "shell/Commun.h"
#include "shell/Dir.h"

namespace {

// Runs FileOperation and its helpers against real files in Dir and checks the returned path, the
// files on disk, the document window and the recent list. An operation blocks while its dialogs
// are open, so the answers are prepared first: AnswerFolder queues the one for the folder dialog,
// and the box handler picks InputAnswer or QuestionAnswer as each box appears. An empty returned
// path means that the operation was not done. The last tests check the texts of the image
// properties.
class FileOperationsTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    MakeShownForm();
    CatchMessageBoxes();
    // A question is answered with Yes, an input box gets Typed and OK.
    OnMessageBox = [this](QDialog* Box) {
      // One operation can show an input box and then a question, so the answer is chosen for each
      // box. A box counts as an input box when its edit field is not hidden; other dialogs give a
      // null cast and take the question's answer.
      auto* M = dynamic_cast<TMsgDlgForm*>(Box);
      if (M && !M->EdiInput->isHidden()) {
        Prompts << M->LblMsg->text();
        M->EdiInput->setText(Typed);
        Answer = InputAnswer;
      } else {
        Answer = QuestionAnswer;
      }
    };
  }

  // A small picture file of one colour in Folder (made when missing).
  QString Picture(const QString& Folder, const QString& Name, QRgb Colour = qRgb(10, 200, 30)) {
    QDir().mkpath(Dir.filePath(Folder));
    const QString Path = Dir.filePath(Folder + u'/' + Name);
    QImage Img(6, 4, QImage::Format_RGB32);
    Img.fill(Colour);
    EXPECT_TRUE(Img.save(Path));
    return Path;
  }
  // A file that can't be opened gives an empty array, so compare with the bytes of a file known to
  // exist.
  static QByteArray Bytes(const QString& Path) {
    QFile F(Path);
    return F.open(QIODevice::ReadOnly) ? F.readAll() : QByteArray();
  }
  // The target folder dialog answers Folder with OK (or Cancel when empty) when it opens.
  void AnswerFolder(const QString& Folder) {
    // The folder dialog holds up FileOperation, so the answer has to be queued before the call and
    // runs in the dialog's own event loop. It fires once: each operation that opens the dialog
    // needs its own call. Folder is captured by value because this method has returned by then.
    QTimer::singleShot(0, [Folder] {
      ASSERT_NE(DirForm(), nullptr);
      if (Folder.isEmpty()) {
        DirForm()->reject();
        return;
      }
      DirForm()->EdiDir->setText(Folder);
      QTest::mouseClick(DirForm()->BOk, Qt::LeftButton);
    });
  }

  QString Typed;
  QStringList Prompts;
  // Kept apart from QuestionAnswer so that a test can confirm the name and still refuse the
  // question after it, or the other way round.
  int InputAnswer = mrOk;
  int QuestionAnswer = mrYes;
};

TEST_F(FileOperationsTest, FolderSiblingsInSortedOrder) {
  const QString A = Picture(QStringLiteral("f"), QStringLiteral("a.png"));
  const QString B = Picture(QStringLiteral("f"), QStringLiteral("B.png"));
  const QString C = Picture(QStringLiteral("f"), QStringLiteral("c.png"));
  // Not an image: never a neighbour.
  QFile Text(Dir.filePath(QStringLiteral("f/b.txt")));
  // Opening for writing creates the file. By name it would sort between B.png and c.png, so
  // counting it would break the step from B to C.
  ASSERT_TRUE(Text.open(QIODevice::WriteOnly));
  Text.close();
  const QString Absent = Dir.filePath(QStringLiteral("f/zz.png"));
  // Which is 0 for first, 1 for previous, 2 for next and 3 for last; 9 gives the same results as 2
  // here. Case does not count in the order, so B.png stands between a.png and c.png. The result is
  // empty when the file is already the one asked for or has none on that side. A file that is not
  // in the folder has no first or previous neighbour, but next gives a.png and last gives c.png.
  const struct {
    QString File;
    int Which;
    QString Expected;
  } Cases[] = {
      {A, 0, QString()}, {A, 1, QString()}, {A, 2, B},         {A, 3, C},
      {B, 0, A},         {B, 1, A},         {B, 2, C},         {B, 3, C},
      {C, 0, A},         {C, 1, B},         {C, 2, QString()}, {C, 3, QString()},
      {B, 9, C},         {C, 9, QString()},
      {Absent, 0, QString()}, {Absent, 2, A}, {Absent, 3, C},
  };
  for (const auto& T : Cases)
    EXPECT_EQ(FolderSiblingFile(T.File, T.Which), T.Expected) << T.File.toStdString() << " " << T.Which;
  // A folder with one image has no neighbours.
  const QString Only = Picture(QStringLiteral("one"), QStringLiteral("only.png"));
  EXPECT_EQ(FolderSiblingFile(Only, 2), QString());
  EXPECT_EQ(FolderSiblingFile(Only, 3), QString());
}

TEST_F(FileOperationsTest, NavigationRefusedWhileTheExplorerLoads) {
  const QString A = Picture(QStringLiteral("f"), QStringLiteral("a.png"));
  Picture(QStringLiteral("f"), QStringLiteral("b.png"));
  // b.png would be the next file, so the empty result comes from the loading state alone.
  FakeParts.ExplorerLoading = [] { return true; };
  EXPECT_EQ(FolderSiblingFile(A, 2), QString());
  EXPECT_EQ(Messages, QStringList{GetTrDlgImage12});
}

TEST_F(FileOperationsTest, CopyIntoItsOwnFolderIsRefused) {
  const QString A = Picture(QStringLiteral("f"), QStringLiteral("a.png"));
  AnswerFolder(Dir.filePath(QStringLiteral("f")));
  EXPECT_EQ(FileOperation(QStringLiteral("Copier l'image vers"), A, TFileOperation::foCopy), QString());
  // The refusal is the single message: it comes before the question whether to copy.
  EXPECT_EQ(Messages, QStringList{GetTrDlgImage2});
  EXPECT_EQ(QDir(Dir.filePath(QStringLiteral("f"))).entryList(QDir::Files), QStringList{QStringLiteral("a.png")});
}

TEST_F(FileOperationsTest, CopyNeverReplacesAFileOfTheTargetFolder) {
  const QString A = Picture(QStringLiteral("f"), QStringLiteral("a.png"), qRgb(1, 2, 3));
  // The same name in another colour, so an overwritten file would show in its bytes.
  const QString Existing = Picture(QStringLiteral("g"), QStringLiteral("a.png"), qRgb(200, 100, 50));
  const QByteArray Before = Bytes(Existing);
  AnswerFolder(Dir.filePath(QStringLiteral("g")));
  EXPECT_EQ(FileOperation(QStringLiteral("Copier l'image vers"), A, TFileOperation::foCopy), QString());
  // The question was answered with Yes first; the existing file is found after that and still
  // stops the copy.
  ASSERT_EQ(Messages.size(), 2);
  EXPECT_EQ(Messages[1], GetTrDlgImage10);
  EXPECT_EQ(Bytes(Existing), Before);
}

TEST_F(FileOperationsTest, CopyMakesASecondFileAndLeavesTheDocumentAlone) {
  const QString A = Picture(QStringLiteral("f"), QStringLiteral("a & b.png"));
  Form->Ouvrir(A, true, true);
  // The slash at the end of the folder must not show up doubled in the returned path. The folder
  // itself is made on the next line, in time because the queued answer waits for the dialog.
  AnswerFolder(Dir.filePath(QStringLiteral("g")) + u'/');
  QDir().mkpath(Dir.filePath(QStringLiteral("g")));
  const QString Target = Dir.filePath(QStringLiteral("g/a & b.png"));
  EXPECT_EQ(FileOperation(QStringLiteral("Copier l'image vers"), A, TFileOperation::foCopy), Target);
  // The question names both files, "&" shown as itself.
  ASSERT_EQ(Messages.size(), 1);
  EXPECT_TRUE(Messages[0].contains(QStringLiteral("a && b.png"))) << Messages[0].toStdString();
  EXPECT_EQ(Bytes(Target), Bytes(A));
  // The document stays with the source file; a copy does not take it along as a move does.
  EXPECT_EQ(Form->NomFichier(), A);
}

TEST_F(FileOperationsTest, AnsweringNoOrCancellingTheFolderDoesNothing) {
  const QString A = Picture(QStringLiteral("f"), QStringLiteral("a.png"));
  QDir().mkpath(Dir.filePath(QStringLiteral("g")));
  // Three ways to decline for each operation: No, the closed question, and the cancelled folder
  // dialog, where an empty folder stands for Cancel.
  for (TFileOperation Op : {TFileOperation::foCopy, TFileOperation::foMove}) {
    QuestionAnswer = mrNo;
    AnswerFolder(Dir.filePath(QStringLiteral("g")));
    EXPECT_EQ(FileOperation(QStringLiteral("x"), A, Op), QString());
    // The close box is no Yes either.
    QuestionAnswer = mrCancel;
    AnswerFolder(Dir.filePath(QStringLiteral("g")));
    EXPECT_EQ(FileOperation(QStringLiteral("x"), A, Op), QString());
    AnswerFolder(QString());
    EXPECT_EQ(FileOperation(QStringLiteral("x"), A, Op), QString());
  }
  EXPECT_TRUE(QFileInfo::exists(A));
  EXPECT_TRUE(QDir(Dir.filePath(QStringLiteral("g"))).isEmpty());
}

TEST_F(FileOperationsTest, MoveTakesTheDocumentAndTheRecentListAlong) {
  const QString A = Picture(QStringLiteral("f"), QStringLiteral("a.png"));
  Form->Ouvrir(A, true, true);
  // With A in the list beforehand, the single entry checked at the end proves that it was replaced
  // and not joined by a second one.
  ASSERT_EQ(Form->ListeFichiers, QStringList{A});
  QDir().mkpath(Dir.filePath(QStringLiteral("g")));
  AnswerFolder(Dir.filePath(QStringLiteral("g")));
  const QString Target = Dir.filePath(QStringLiteral("g/a.png"));
  EXPECT_EQ(FileOperation(QStringLiteral("Déplacer l'image vers"), A, TFileOperation::foMove), Target);
  EXPECT_FALSE(QFileInfo::exists(A));
  EXPECT_TRUE(QFileInfo::exists(Target));
  EXPECT_EQ(Form->NomFichier(), Target);
  // The caption is the file name without its folder, so a move leaves it as it was.
  EXPECT_EQ(Form->EnfantActif()->Caption(), QStringLiteral("a.png"));
  EXPECT_EQ(Form->ListeFichiers, QStringList{Target});
}

TEST_F(FileOperationsTest, RenameKeepsTheExtensionWhateverIsTyped) {
  const QString A = Picture(QStringLiteral("f"), QStringLiteral("old.name.png"));
  Form->Ouvrir(A, true, true);
  Typed = QStringLiteral("new.jpg");
  // Only the part after the last dot of the old name is kept as the extension. A typed extension
  // becomes part of the name: "new.jpg" plus ".png".
  const QString Target = Dir.filePath(QStringLiteral("f/new.jpg.png"));
  EXPECT_EQ(FileOperation(QStringLiteral("Renommer l'image"), A, TFileOperation::foRename), Target);
  ASSERT_EQ(Prompts.size(), 1);
  EXPECT_EQ(Prompts[0], QStringLiteral("Entrez un nouveau nom (extension conservée) :"));
  EXPECT_TRUE(QFileInfo::exists(Target));
  EXPECT_FALSE(QFileInfo::exists(A));
  EXPECT_EQ(Form->NomFichier(), Target);
  EXPECT_EQ(Form->EnfantActif()->Caption(), QStringLiteral("new.jpg.png"));
  EXPECT_EQ(Form->ListeFichiers, QStringList{Target});
}

TEST_F(FileOperationsTest, RenameRefusesPathsTheSameNameAndAnExistingFile) {
  const QString A = Picture(QStringLiteral("f"), QStringLiteral("a.png"));
  const QString Other = Picture(QStringLiteral("f"), QStringLiteral("b.png"), qRgb(9, 9, 9));
  const QByteArray OtherBytes = Bytes(Other);
  // Names with a separator, the parent folder and blanks get the message for a bad name. "a"
  // becomes a.png again, the file's present name, and has a message of its own.
  const struct {
    const char* Typed;
    QString Message;
  } Cases[] = {
      {"../escaped", GetTrDlgImage6}, {"sub/dir", GetTrDlgImage6}, {"/abs", GetTrDlgImage6},
      {"..", GetTrDlgImage6},         {"  ", GetTrDlgImage6},      {"a", GetTrDlgImage2},
  };
  for (const auto& C : Cases) {
    // Emptied for each case, so that the count and the last message belong to this name alone.
    Messages.clear();
    Typed = QString::fromUtf8(C.Typed);
    EXPECT_EQ(FileOperation(QStringLiteral("Renommer"), A, TFileOperation::foRename), QString()) << C.Typed;
    // After the input box itself.
    EXPECT_EQ(Messages.size(), 2) << C.Typed;
    EXPECT_EQ(Messages.last(), C.Message) << C.Typed;
  }
  // Onto a file that exists: refused after the question, both files kept.
  Messages.clear();
  Typed = QStringLiteral("b");
  EXPECT_EQ(FileOperation(QStringLiteral("Renommer"), A, TFileOperation::foRename), QString());
  // The input box, the question answered with Yes, then the refusal.
  ASSERT_EQ(Messages.size(), 3);
  EXPECT_EQ(Messages.last(), GetTrDlgImage6);
  EXPECT_TRUE(QFileInfo::exists(A));
  EXPECT_EQ(Bytes(Other), OtherBytes);
  EXPECT_EQ(QDir(Dir.filePath(QStringLiteral("f"))).entryList(QDir::Files).size(), 2);
}

TEST_F(FileOperationsTest, VanishedFileIsReportedAndNothingChanges) {
  const QString A = Picture(QStringLiteral("f"), QStringLiteral("a.png"));
  Form->Ouvrir(A, true, true);
  ASSERT_TRUE(QFile::remove(A));
  // No folder answer is queued and Typed stays empty: the missing file is reported before any
  // dialog or question, which is why one message is enough for each operation.
  for (TFileOperation Op : {TFileOperation::foOpen, TFileOperation::foCopy, TFileOperation::foMove, TFileOperation::foRename, TFileOperation::foDelete}) {
    Messages.clear();
    EXPECT_EQ(FileOperation(QStringLiteral("x"), A, Op), QString()) << static_cast<int>(Op);
    ASSERT_EQ(Messages.size(), 1) << static_cast<int>(Op);
    EXPECT_TRUE(Messages[0].startsWith(GetTrDldGlb4)) << static_cast<int>(Op);
  }
  // The image is still in memory, so its window, file name and recent entry stay although the file
  // is gone.
  EXPECT_EQ(Form->Documents().size(), 1u);
  EXPECT_EQ(Form->NomFichier(), A);
  EXPECT_EQ(Form->ListeFichiers, QStringList{A});
}

TEST_F(FileOperationsTest, DeleteOneOfSeveralShowsTheNextInTheSameWindow) {
  gwtest::TDesktopSession Session;
  // The data folder has to exist before the delete, as the trash is looked for below it.
  ASSERT_TRUE(QDir().mkpath(Session.DataHome()));
  const QString A = Picture(QStringLiteral("f"), QStringLiteral("a.png"), qRgb(255, 0, 0));
  const QString B = Picture(QStringLiteral("f"), QStringLiteral("b.png"), qRgb(0, 0, 255));
  Form->Ouvrir(A, true, true);
  TNewImgForm* Doc = Form->EnfantActif();
  // The result is the path of the deleted file, not of the image shown in its place.
  EXPECT_EQ(FileOperation(QString(), A, TFileOperation::foDelete), A);
  EXPECT_FALSE(QFileInfo::exists(A));
  EXPECT_TRUE(QFileInfo::exists(Session.DataHome() + QStringLiteral("/Trash/files/a.png")));
  ASSERT_EQ(Form->Documents().size(), 1u);
  EXPECT_EQ(Form->EnfantActif(), Doc);
  EXPECT_EQ(Form->NomFichier(), B);
  // Blue is the colour of b.png, so its pixels were loaded and not just its name taken over.
  EXPECT_EQ(Form->LeFond()->Canvas()->Pixel(0, 0), clBlue);
}

TEST_F(FileOperationsTest, DeleteTheLastImageClosesItsWindowWithoutQuestion) {
  gwtest::TDesktopSession Session;
  ASSERT_TRUE(QDir().mkpath(Session.DataHome()));
  const QString A = Picture(QStringLiteral("f"), QStringLiteral("a.png"));
  Form->Ouvrir(A, true, true);
  // Marks the document as modified, so that closing its window in the usual way would ask about
  // saving.
  Form->PreparerUndo(TModifInfo::miFiltre, QStringLiteral("Flou"));
  ASSERT_TRUE(Form->EnfantActif()->Modified());
  EXPECT_EQ(FileOperation(QString(), A, TFileOperation::foDelete), A);
  EXPECT_TRUE(Form->Documents().empty());
  EXPECT_TRUE(Form->ListeFichiers.isEmpty());
  // Only the trash question was asked.
  EXPECT_EQ(Messages, QStringList{GetTrDlgImage4});
}

TEST_F(FileOperationsTest, DeleteAnsweredNoKeepsEverything) {
  gwtest::TDesktopSession Session;
  const QString A = Picture(QStringLiteral("f"), QStringLiteral("a.png"));
  Form->Ouvrir(A, true, true);
  QuestionAnswer = mrNo;
  EXPECT_EQ(FileOperation(QString(), A, TFileOperation::foDelete), QString());
  EXPECT_TRUE(QFileInfo::exists(A));
  EXPECT_EQ(Form->Documents().size(), 1u);
}

TEST_F(FileOperationsTest, OpenWithTheDesktopsProgram) {
  const QString A = Picture(QStringLiteral("f"), QStringLiteral("a b.png"));
  QList<QUrl> Asked;
  bool Accept = true;
  // Accept is captured by reference, so changing it between the two calls makes the same function
  // report a failure.
  Form->OpenUrl = [&](const QUrl& U) {
    Asked << U;
    return Accept;
  };
  EXPECT_EQ(FileOperation(QString(), A, TFileOperation::foOpen), A);
  EXPECT_TRUE(Messages.isEmpty());
  Accept = false;
  EXPECT_EQ(FileOperation(QString(), A, TFileOperation::foOpen), QString());
  EXPECT_EQ(Messages, QStringList{GetTrDlgImage3});
  // Both calls ask for the same local file URL, the space in the name included; the refused one is
  // not tried a second time.
  EXPECT_EQ(Asked, (QList<QUrl>{QUrl::fromLocalFile(A), QUrl::fromLocalFile(A)}));
}

TEST(ImageDimensions, PrintSizeInTheUnitAndTheResolution) {
  // The default locale holds for the whole process. It is remembered here and put back at the end,
  // or later tests would format their numbers in German.
  const QLocale Saved;
  QLocale::setDefault(QLocale::c());
  // The print size is pixels / resolution in inches, times 2.54 when Unit is 0: 1000 / 100 = 10
  // inches = 25.40 cm. The last row checks the rounding: 300 / 72 = 4.1667 gives 4.17 and 150 / 72
  // = 2.0833 gives 2.08.
  const struct {
    int W, H;
    double Res;
    int Unit;
    const char* Expected;
  } Cases[] = {
      {1000, 500, 100, 0, "1000 x 500 pixels ==> 25.40 x 12.70 cm  (100.00 dpi)"},
      {1000, 500, 100, 1, "1000 x 500 pixels ==> 10.00 x 5.00 pouces  (100.00 dpi)"},
      {300, 150, 72, 1, "300 x 150 pixels ==> 4.17 x 2.08 pouces  (72.00 dpi)"},
  };
  for (const auto& C : Cases) EXPECT_EQ(ImageDimensionsText(C.W, C.H, C.Res, C.Unit), QString::fromUtf8(C.Expected));
  QLocale::setDefault(QLocale::German);
  // The decimals follow the locale with a comma, while the pixel count stays 1000 without a
  // grouping dot.
  EXPECT_EQ(ImageDimensionsText(1000, 500, 100, 0), QStringLiteral("1000 x 500 pixels ==> 25,40 x 12,70 cm  (100,00 dpi)"));
  QLocale::setDefault(Saved);
}

TEST_F(FileOperationsTest, InfoTextOfAnUnsavedImage) {
  // The first ten columns are blue and the rest red, which gives the two colours counted below.
  auto B = gwtest::MakeBitmap(40, 20, [](int x, int) { return x < 10 ? clBlue : clRed; });
  Form->NouvelleImage(B.get(), QString(), TImageSourceType::srcNew, 0);
  const QString Text = ImageInfoText();
  EXPECT_EQ(Text.count(GetTrLblNoSaved), 2) << Text.toStdString();
  // The line end belongs to the check: without it "20" would match as well.
  EXPECT_TRUE(Text.contains(QStringLiteral("Nombre de couleurs : 2\r"))) << Text.toStdString();
  EXPECT_TRUE(Text.contains(QStringLiteral("Dimensions : 40 x 20 pixels ==> "))) << Text.toStdString();
  // 40 x 20 x 3 bytes of the one layer.
  EXPECT_TRUE(Text.contains(QStringLiteral("Taille en mémoire : ") + FileSizeToText(2400, false) + u'\r'))
      << Text.toStdString();
  EXPECT_TRUE(Text.endsWith(QString(33, u' ') + u'\r'));
}

}  // namespace
