// The main window's open and save beside other listeners of the files dispatch: an
// outside listener hears the window's files too and may refuse them, and the window's
// own listeners live only while it opens or saves.
#include <QFileInfo>

#include "ShellFixture.h"
#include "files/BmpOE2.h"
#include "support/BitmapTest.h"

namespace {

class FileListenersShellTest : public ShellTest {
 protected:
  TMainForm* MakeForm() {
    ShellTest::MakeForm();
    CatchMessageBoxes();
    return Form.get();
  }
  std::vector<uint8_t> Heard;
  uint8_t RefuseAt = 255;
  TFileListener Outside() {
    return [this](const TFileEvent& E, bool& Accept) {
      Heard.push_back(E.Code);
      if (E.Code == RefuseAt) Accept = false;
    };
  }
};

TEST_F(FileListenersShellTest, AnOutsideListenerHearsTheWindowsSaveAndOpen) {
  TMainForm* F = MakeForm();
  int Asked = 0;
  FakeParts.AskSaveOptions = [&](const TFileGraphic&, const QString&) { return ++Asked, true; };
  const TFileListenerScope Listener = AddFileListener(Outside());
  TNewImgForm* D = OpenImage(10, 6);
  const QString Target = Dir.filePath(QStringLiteral("heard.png"));
  ASSERT_TRUE(F->Enregistrer(Target, QString(), true, true)) << Messages.join(u'|').toStdString();
  EXPECT_EQ(Heard, (std::vector<uint8_t>{feBeforeSave, feAfterSave}));
  EXPECT_EQ(Asked, 1);
  F->FermerImage(D, true);
  Heard.clear();
  F->Ouvrir(Target, true, true);
  ASSERT_EQ(F->Documents().size(), 1u);
  EXPECT_EQ(Heard, (std::vector<uint8_t>{feBeforeLoad, feAfterLoad}));
}

TEST_F(FileListenersShellTest, AnOutsideListenerRefusingStopsTheWindowsSave) {
  TMainForm* F = MakeForm();
  int Asked = 0;
  FakeParts.AskSaveOptions = [&](const TFileGraphic&, const QString&) { return ++Asked, true; };
  const TFileListenerScope Listener = AddFileListener(Outside());
  TNewImgForm* D = OpenImage(10, 6);
  F->PreparerUndo(TModifInfo::miFiltre, QStringLiteral("Flou"));
  RefuseAt = feBeforeSave;
  const QString Target = Dir.filePath(QStringLiteral("refused.png"));
  EXPECT_FALSE(F->Enregistrer(Target, QString(), true, true));
  EXPECT_FALSE(QFileInfo::exists(Target));
  EXPECT_TRUE(D->Modified());
  EXPECT_NE(D->NomFichier(), Target);
  // Refused before the window's own listeners: no options were asked.
  EXPECT_EQ(Asked, 0);
  // A refused open opens nothing.
  RefuseAt = feAfterLoad;
  const QString Other = Dir.filePath(QStringLiteral("other.png"));
  ASSERT_TRUE(SaveBitmapFile(Other, gwtest::SolidBitmap(4, 4, clBlue).get()));
  F->Ouvrir(Other, true, true);
  EXPECT_EQ(F->Documents().size(), 1u);
}

TEST_F(FileListenersShellTest, TheWindowsListenersLeaveWithTheOpenAndTheSave) {
  TMainForm* F = MakeForm();
  const QString Path = Dir.filePath(QStringLiteral("open.png"));
  ASSERT_TRUE(SaveBitmapFile(Path, gwtest::SolidBitmap(7, 5, clRed).get()));
  F->Ouvrir(Path, true, true);
  ASSERT_EQ(F->Documents().size(), 1u);
  ASSERT_TRUE(F->Enregistrer(Path, QString(), true, false)) << Messages.join(u'|').toStdString();
  // Outside the window's open, a read of the open file is no second window: not refused
  // and no warning.
  TBitmap Back;
  QString Name = Path;
  EXPECT_EQ(LoadImageFile(Name, &Back, QString()), oeDone);
  EXPECT_EQ(Back.Width(), 7);
  EXPECT_TRUE(Messages.isEmpty()) << Messages.join(u'|').toStdString();
  // Inside it, the same file is refused with the warning.
  F->Ouvrir(Path, true, true);
  EXPECT_EQ(F->Documents().size(), 1u);
  EXPECT_EQ(Messages, QStringList{GetTrDlgMain7});
}

}  // namespace
