// After an installation the data folders of share/glimmerwork are the system's: the
// user's own data folder is looked in first, and the folders the program saves into
// ("Enregistrer dans" > Patterns, Masks, Textures ...) are the user's, made when missing.
#include <QFileDialog>
#include <QImage>

#include "ShellFixture.h"
#include "files/BmpOE2.h"

namespace {

class UserDataFolders : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    // An installed layout: the program in bin, its data in share/glimmerwork.
    ASSERT_TRUE(QDir().mkpath(Dir.filePath(QStringLiteral("bin"))));
    for (const char* F : {"Selections", "Masks", "Patterns", "Brushes", "Nozzles", "Textures", "PngData", "Paths", "Data"})
      ASSERT_TRUE(QDir().mkpath(Share() + QLatin1String(F)));
    StartupContext.ProgramDir = Dir.filePath(QStringLiteral("bin")) + u'/';
  }
  void TearDown() override {
    ResetFileDialogRunner();
    ShellTest::TearDown();
  }
  QString Share() const { return Dir.filePath(QStringLiteral("share/glimmerwork/")); }
};

TEST_F(UserDataFolders, FoldersSavedIntoAreTheUsersAndMadeWhenMissing) {
  ASSERT_FALSE(QFileInfo::exists(UserDataFolder()));
  TMainForm* F = MakeForm();
  const struct {
    const char* Name;
    QString Got;
  } Saved[] = {
      {"Selections", F->SelDir()}, {"Masks", F->MasqueDir()}, {"Patterns", F->MotifDir()},
      {"Textures", F->TextureDir()}, {"PngData", F->PngDir}, {"Paths", F->PathDir()}, {"Data", F->DataDir()},
  };
  for (const auto& S : Saved) {
    EXPECT_EQ(S.Got, UserDataFolder() + QLatin1String(S.Name)) << S.Name;
    EXPECT_TRUE(QFileInfo(S.Got).isDir()) << S.Name;
  }
  // The folders only read stay the installed ones.
  EXPECT_EQ(F->BrushDir, Share() + QStringLiteral("Brushes"));
  EXPECT_EQ(F->NozzleDir, Share() + QStringLiteral("Nozzles"));
  // Nothing was made in the installation.
  EXPECT_EQ(QDir(Share()).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(), 9);
}

TEST_F(UserDataFolders, TheUsersFolderIsLookedInFirst) {
  // The user's own brushes, and a folder beside the program too.
  ASSERT_TRUE(QDir().mkpath(UserDataFolder() + QStringLiteral("Brushes")));
  ASSERT_TRUE(QDir().mkpath(StartupContext.ProgramDir + QStringLiteral("Brushes")));
  ASSERT_TRUE(QDir().mkpath(StartupContext.ProgramDir + QStringLiteral("Nozzles")));
  TMainForm* F = MakeForm();
  EXPECT_EQ(F->BrushDir, UserDataFolder() + QStringLiteral("Brushes"));
  // Without one of the user's, the folder beside the program comes before the installed.
  EXPECT_EQ(F->NozzleDir, StartupContext.ProgramDir + QStringLiteral("Nozzles"));
}

TEST_F(UserDataFolders, SaveInPatternsWritesIntoTheUsersPatterns) {
  TMainForm* F = MakeShownForm();
  CatchMessageBoxes();
  TNewImgForm* D = Open(12, 8);
  ASSERT_NE(D, nullptr);
  QString Shown;
  FileDialogRunner = [&](QFileDialog& Dialog) {
    Shown = Dialog.directory().absolutePath();
    return !Dialog.selectedFiles().isEmpty();
  };
  F->MenuEnregistrerDansClick(2);
  EXPECT_EQ(Shown, QDir::cleanPath(UserDataFolder() + QStringLiteral("Patterns")));
  const QString Written = UserDataFolder() + QStringLiteral("Patterns/image.png");
  ASSERT_TRUE(QFileInfo::exists(Written));
  EXPECT_EQ(QImage(Written).size(), QSize(12, 8));
  EXPECT_TRUE(QDir(Share() + QStringLiteral("Patterns")).isEmpty());
}

}  // namespace
