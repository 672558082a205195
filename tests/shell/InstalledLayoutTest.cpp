// The program installed in the desktop's places: its windows name its desktop entry, and
// it finds its data folders in share/glimmerwork beside its bin folder.
#include <QGuiApplication>

#include "ShellFixture.h"

namespace {

TEST(InstalledLayout, WindowsNameTheDesktopEntry) {
  ResetStartupState();
  ReadCommandLine({QStringLiteral("/usr/bin/Glimmerwork")});
  EXPECT_EQ(QGuiApplication::desktopFileName(), QStringLiteral("glimmerwork"));
  ResetStartupState();
}

TEST_F(ShellTest, DataFoldersOfAnInstallationAreFound) {
  ASSERT_TRUE(QDir().mkpath(Dir.filePath(QStringLiteral("bin"))));
  for (const char* F : {"Patterns", "Masks", "Textures", "Data", "Brushes"})
    ASSERT_TRUE(QDir().mkpath(Dir.filePath(QStringLiteral("share/glimmerwork/") + QLatin1String(F))));
  // One folder beside the program too: that one wins over the installed one.
  ASSERT_TRUE(QDir().mkpath(Dir.filePath(QStringLiteral("bin/Masks"))));
  StartupContext.ProgramDir = Dir.filePath(QStringLiteral("bin")) + u'/';
  TMainForm* F = MakeForm();
  const QString Share = Dir.filePath(QStringLiteral("share/glimmerwork/"));
  // The folders read only: the installed ones.
  EXPECT_EQ(F->BrushDir, Share + QStringLiteral("Brushes"));
  EXPECT_EQ(F->MasqueDir(), StartupContext.ProgramDir + QStringLiteral("Masks"));
  // The folders saved into: the user's own, never the installation's.
  EXPECT_EQ(F->MotifDir(), UserDataFolder() + QStringLiteral("Patterns"));
  EXPECT_EQ(F->TextureDir(), UserDataFolder() + QStringLiteral("Textures"));
  EXPECT_EQ(F->SelDir(), UserDataFolder() + QStringLiteral("Selections"));
  EXPECT_EQ(F->DataDir(), UserDataFolder() + QStringLiteral("Data"));
  // A folder read only and found nowhere falls back to the program's folder.
  EXPECT_EQ(F->NozzleDir, StartupContext.ProgramDir);
}

}  // namespace
