// The one reset of the program-wide state: every library's records go back to their
// start values, whichever library they live in.
#include <gtest/gtest.h>

#include "controls/LastFilter.h"
#include "controls/Preferences.h"
#include "document/ShapeManager.h"
#include "files/BmpOE2.h"
#include "pixel/Parallel.h"
#include "platform/IniFiles.h"
#include "platform/ProgramState.h"
#include "shell/Main.h"
#include "shell/ShellParts.h"
#include "tools/FiltresOutils24.h"

namespace {

TEST(ProgramState, OneResetBringsEveryRecordBack) {
  // A value away from its start in records of controls, document, files, pixel, tools and
  // shell, and a part installed.
  MainSettings.AutoReset = false;
  MainSettings.SaveDefault = true;
  LastFilter.Caption = QStringLiteral("Flou");
  LastFilter.Flag = 3;
  ShapeSettings.MinPointDistance = 9;
  OptionsOE.XBadFormat = true;
  DabState.RainbowCounter = 77;
  // The cap is moved to 1 before the lambda resets it, so the default is read back from a real
  // reset and not from whatever an earlier test left.
  Parallel::SetMaxThreads(1);
  const int DefaultThreads = [] {
    Parallel::ResetMaxThreads();
    return Parallel::MaxThreads();
  }();
  // Picks a cap that differs from the default on each machine: with a default of 8 it sets 1, with
  // a default of 1 it sets 2. Otherwise the check after the reset could pass with nothing reset.
  Parallel::SetMaxThreads(DefaultThreads > 1 ? 1 : 2);
  StartupContext.IniFileName = QStringLiteral("/somewhere/else.ini");
  StartupContext.NoPluginsSwitch = true;
  ISplashPart Splash;
  InstallShellPart<ISplashPart>(&Splash);
  ASSERT_EQ(&ShellPart<ISplashPart>(), &Splash);

  ResetProgramState();

  EXPECT_TRUE(MainSettings.AutoReset);
  EXPECT_FALSE(MainSettings.SaveDefault);
  EXPECT_TRUE(LastFilter.Caption.isEmpty());
  EXPECT_EQ(LastFilter.Flag, 0);
  // Compared with a freshly built record, so a changed start value needs no edit here.
  EXPECT_EQ(ShapeSettings.MinPointDistance, TShapeSettings().MinPointDistance);
  EXPECT_FALSE(OptionsOE.XBadFormat);
  EXPECT_EQ(DabState.RainbowCounter, 0);
  EXPECT_EQ(Parallel::MaxThreads(), DefaultThreads);
  EXPECT_TRUE(StartupContext.IniFileName.isEmpty());
  EXPECT_FALSE(StartupContext.NoPluginsSwitch);
  // ShellPart still returns a reference after the reset, but no longer to the local Splash, which
  // dies with this test.
  EXPECT_NE(&ShellPart<ISplashPart>(), &Splash);
  EXPECT_FALSE(ShellPartInstalled<ISplashPart>());
}

TEST(ProgramState, TheLiveSettingsStartAsASettingsFileWithoutKeysReads) {
  MainSettings.PreserveExif = false;
  MainSettings.History = 3;
  ResetMainSettings();
  // No file exists at this path, so each field takes the reader's own fallback. This ties the two
  // sources of defaults together: changing one without the other fails below. A new setting is
  // covered only once it gets its own line.
  const TMainSettings Read = ReadMainSettings(TIniFile(QStringLiteral("/nonexistent/Glimmerwork.ini")));
  EXPECT_EQ(MainSettings.PreserveExif, Read.PreserveExif);
  EXPECT_EQ(MainSettings.AutoToneMap, Read.AutoToneMap);
  EXPECT_EQ(MainSettings.AutoReset, Read.AutoReset);
  EXPECT_EQ(MainSettings.SaveDefault, Read.SaveDefault);
  EXPECT_EQ(MainSettings.History, Read.History);
  EXPECT_EQ(MainSettings.GridCellSize, Read.GridCellSize);
  EXPECT_EQ(MainSettings.ColorGrid, Read.ColorGrid);
  EXPECT_EQ(MainSettings.ToolsAlignment, Read.ToolsAlignment);
  EXPECT_EQ(MainSettings.PrintUnit, Read.PrintUnit);
}

}  // namespace
