// The main settings file: defaults of absent keys, bounds, folders and programs, the
// window position, and what is written at exit.
#include <QAction>
#include <cstring>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>
#include <QToolBar>

#include <QLabel>
#include <QTimer>

#include "ShellFixture.h"
#include "extensions/LoadDLLTranslation.h"
#include "texts/TextStore.h"
#include "controls/MyMsgDlg.h"
#include "support/FileFaults.h"
#include "controls/DlgMain.h"
#include "controls/Preferences.h"
#include "controls/UtilsDPI.h"

namespace {

using SettingsTest = ShellTest;

TEST_F(SettingsTest, AbsentKeysGiveTheDefaults) {
  TMainForm* F = MakeForm();
  EXPECT_EQ(MainSettings.History, 12);
  EXPECT_TRUE(MainSettings.Force16M);
  EXPECT_TRUE(MainSettings.BorderShadow);
  EXPECT_EQ(MainSettings.GridCellSize, 20);
  EXPECT_EQ(MainSettings.ColorGrid, clSilver);
  // -1 means that no save format has been chosen, since 0 could be a real index.
  EXPECT_EQ(MainSettings.SaveFormat, -1);
  EXPECT_TRUE(F->MenuAffichageBarreFiltres->isChecked());
  EXPECT_TRUE(MainSettings.ToolsPalette);
  EXPECT_FALSE(F->MenuExplore->isChecked());
  EXPECT_FALSE(F->MenuAffichageBarrePlugins->isChecked());
  EXPECT_EQ(MainSettings.ToolsAlignment, 2);
  EXPECT_TRUE(F->MenuAffichageMiniature->actions()[1]->isChecked());
  EXPECT_EQ(F->OuvrirDir(), DefaultImageFolder()) << "the dialogs start in the user's pictures, not beside the program";
  EXPECT_EQ(F->EnregistrerDir(), DefaultImageFolder());
  EXPECT_NE(F->OuvrirDir(), StartupContext.ProgramDir);
  EXPECT_EQ(F->DataDir(), UserDataFolder() + QStringLiteral("Data"))
      << "without a data folder beside the program, the curve files go to the user's own";
  // The folder must exist once the form is made, not just be named.
  EXPECT_TRUE(QFileInfo(F->DataDir()).isDir());
  EXPECT_TRUE(MainSettings.PreserveExif);
  EXPECT_TRUE(MainSettings.AutoToneMap);
  EXPECT_FALSE(MainSettings.SaveDefault);
  EXPECT_TRUE(F->ListeFichiers.isEmpty());
}

TEST_F(SettingsTest, NumbersAreBoundedAndFlagsReadAsText) {
  // The number is held between 1 and 24, and text that is no number gives the default of 12
  // instead of a bound. For the flag, "0" turns it off while "no" and an empty value leave it on.
  struct Case {
    const char* History;
    int Expected;
    const char* Force16M;
    bool Force;
  } Cases[] = {{"0", 1, "0", false}, {"99", 24, "1", true}, {"abc", 12, "no", true}, {"7", 7, "", true}};
  for (const Case& C : Cases) {
    // The other keys go past their bounds too: 900 is cut to 500 and -3 is raised to 0.
    WriteIni({"[Params]", QStringLiteral("History=%1").arg(C.History),
              QStringLiteral("Force16M=%1").arg(C.Force16M), "ColorGrid=#FF0000", "GridCellSize=900",
              "ImageUnit=-3", "ThumbSize=3"});
    TMainForm* F = MakeForm();
    EXPECT_EQ(MainSettings.History, C.Expected) << C.History;
    EXPECT_EQ(MainSettings.Force16M, C.Force) << C.Force16M;
    // The file writes colours as red, green, blue, whereas TColor keeps red in the lowest byte, so
    // #FF0000 is read as 0x0000FF.
    EXPECT_EQ(MainSettings.ColorGrid, TColor(0x0000FF));
    EXPECT_EQ(MainSettings.GridCellSize, 500);
    EXPECT_EQ(F->UniteDefaut(), 0);
    EXPECT_TRUE(F->MenuAffichageMiniature->actions()[3]->isChecked());
    // Destroying the form writes the settings file. It has to happen before the next pass writes
    // its own, or the old form's values would land on top.
    Form.reset();
  }
}

TEST_F(SettingsTest, FoldersProgramsAndRecentFiles) {
  const QString Open = Dir.filePath(QStringLiteral("open"));
  const QString Save = Dir.filePath(QStringLiteral("save"));
  ASSERT_TRUE(QDir().mkpath(Open));
  ASSERT_TRUE(QDir().mkpath(Save));
  // With a Data folder beside the program, DataDir must choose it over the user's own folder.
  ASSERT_TRUE(QDir().mkpath(Dir.filePath(QStringLiteral("Data"))));
  const QString Photo = Dir.filePath(QStringLiteral("photo.png"));
  // An empty file is enough: the recent list asks that the file exists, not that it holds an
  // image.
  QFile(Photo).open(QIODevice::WriteOnly);
  const QString Script = Dir.filePath(QStringLiteral("edit.sh"));
  {
    QFile S(Script);
    ASSERT_TRUE(S.open(QIODevice::WriteOnly));
    // Gives the owner the right to run the file, so that it can stand for an external program.
    S.setPermissions(S.permissions() | QFileDevice::ExeOwner);
  }
  WriteIni({"[Params]", "Open=" + Open, "Save=" + Save, "[Soft]", "LayerSoft=" + Script,
            "TwainSoft=" + Dir.filePath(QStringLiteral("missing")), "[Files]", "File1=" + Photo,
            "File2=" + Dir.filePath(QStringLiteral("gone.png")), "File3="});
  TMainForm* F = MakeForm();
  EXPECT_EQ(F->OuvrirDir(), Open);
  EXPECT_EQ(F->EnregistrerDir(), Save);
  EXPECT_EQ(F->DataDir(), StartupContext.ProgramDir + QStringLiteral("Data"));
  EXPECT_EQ(MainSettings.LayerSoft, Script);
  // A scan program that is gone, and no scan companion beside the program: none.
  EXPECT_TRUE(MainSettings.TwainSoft.isEmpty());
  // Only the first name survives: File2 points to a missing file and File3 is empty.
  EXPECT_EQ(F->ListeFichiers, QStringList{Photo});
  Form.reset();

  // One folder for both, and a missing folder is dropped.
  WriteIni({"[Params]", "UniqueDir=1", "Open=" + Open, "Save=" + Save});
  F = MakeForm();
  // With UniqueDir the folder for opening serves for saving too, although the Save key names an
  // existing folder.
  EXPECT_EQ(F->EnregistrerDir(), Open);
  Form.reset();
  WriteIni({"[Params]", "Open=" + Dir.filePath(QStringLiteral("nowhere"))});
  EXPECT_EQ(MakeForm()->OuvrirDir(), DefaultImageFolder());
  Form.reset();

  // The recent files are not restored with ClearFileListe.
  WriteIni({"[Files]", "ClearFileListe=1", "File1=" + Photo});
  EXPECT_TRUE(MakeForm()->ListeFichiers.isEmpty());
}

TEST_F(SettingsTest, WindowComesBackInsideTheWorkArea) {
  const QRect Work = QGuiApplication::primaryScreen()->availableGeometry();
  // The window starts 50 pixels from the right edge and is 500 wide, so it must move left, not
  // shrink. On a work area 1920 wide starting at 0, X=1869 becomes 1420, and 1420+500 is 1920. The
  // negative Y is raised to the top.
  WriteIni({"[Position]", QStringLiteral("X=%1").arg(Work.right() - 50), "Y=-40", "W=500", "H=300"});
  TMainForm* F = MakeForm();
  const QRect G = F->geometry();
  EXPECT_EQ(G.x() + G.width(), Work.x() + Work.width());
  EXPECT_EQ(G.y(), Work.y());
  EXPECT_EQ(G.width(), 500);
  Form.reset();

  WriteIni({"[Position]", "X=0", "Y=0", QStringLiteral("W=%1").arg(Work.width() + 500), "H=100"});
  EXPECT_EQ(MakeForm()->geometry().width(), Work.width()) << "cut to the work area";
  Form.reset();

  // Absurd numbers give the whole work area, without overflowing.
  WriteIni({"[Position]", "X=2147483647", "Y=-2147483648", "W=2147483647", "H=2147483647"});
  // Adding X and W as plain ints would overflow here, so the bounds must be worked out without
  // that sum.
  const QRect A = MakeForm()->geometry();
  EXPECT_EQ(A.x(), Work.x());
  EXPECT_EQ(A.width(), Work.width());
  EXPECT_EQ(A.height(), Work.height());
}

TEST_F(SettingsTest, ButtonSizeOnlyAtTheSameResolution) {
  const int Computed = ComputeToolButtonSize();
  // The saved size belongs to another resolution, one DPI off, so it is ignored and the computed
  // size is used.
  WriteIni({"[Params]", QStringLiteral("ScreenDpi=%1").arg(ScreenPixelsPerInch() + 1), "ToolBarButtonSize=50"});
  EXPECT_EQ(MakeForm()->ToolButtonHeight, Computed);
  Form.reset();
  WriteIni({"[Params]", QStringLiteral("ScreenDpi=%1").arg(ScreenPixelsPerInch()), "ToolBarButtonSize=50"});
  // At the same resolution the saved size counts, but it never goes below the computed one.
  EXPECT_EQ(MakeForm()->ToolButtonHeight, std::max(50, Computed));
  Form.reset();
  WriteIni({"[Params]", QStringLiteral("ScreenDpi=%1").arg(ScreenPixelsPerInch()), "ToolBarButtonSize=80"});
  // 80 is cut to the upper limit of 55.
  EXPECT_EQ(MakeForm()->ToolButtonHeight, 55);
}

TEST_F(SettingsTest, ExitWritesItsKeysAndDropsOldRecentFiles) {
  // File9 stands for a longer list from an earlier run. Writing just the three current names would
  // leave it in the file.
  WriteIni({"[Files]", "File9=/old/nine.png", "[Params]", "DialogParams=0"});
  TMainForm* F = MakeForm();
  EXPECT_FALSE(MainSettings.DialogParams);
  F->ListeFichiers = QStringList{"/a.png", "/b.png", "/c.png"};
  F->MenuAfficherLisser->setChecked(true);
  F->MenuAffichageBarreFiltres->setChecked(false);
  MainSettings.Open = QStringLiteral("/where/opened");
  // The settings are saved while the form is destroyed, so the file can only be checked after this
  // line.
  Form.reset();

  const TIniFile Ini(StartupContext.IniFileName);
  EXPECT_EQ(Ini.ReadString("Files", "File3", "ERR"), QStringLiteral("/c.png"));
  // The numbers beyond the three current names must be gone, up to the default history length of
  // 12.
  for (int i = 4; i <= 12; ++i) EXPECT_FALSE(Ini.ValueExists("Files", QStringLiteral("File%1").arg(i))) << i;
  EXPECT_EQ(Ini.ReadString("Params", "Antialias", "ERR"), QStringLiteral("1"));
  EXPECT_EQ(Ini.ReadString("Tools", "FilterBar", "ERR"), QStringLiteral("0"));
  EXPECT_EQ(Ini.ReadString("Params", "Open", "ERR"), QStringLiteral("/where/opened"));
  EXPECT_EQ(Ini.ReadString("Position", "Maximize", "ERR"), QStringLiteral("0"));
  EXPECT_TRUE(Ini.ValueExists("Position", "W"));
  EXPECT_FALSE(Ini.ValueExists("Params", "ExtensionShell")) << "never written 0";
  // Exit leaves alone the keys that belong to the preferences, so the 0 from the start is still
  // there.
  EXPECT_EQ(Ini.ReadString("Params", "DialogParams", "ERR"), QStringLiteral("0")) << "preferences keys are kept";
}

TEST_F(SettingsTest, LockedFoldersAreNotWritten) {
  WriteIni({"[Params]", "LockDir=1", "Open=" + Dir.path()});
  MakeForm();
  // Changes the folder in memory only; with LockDir the file must keep the one it was given.
  MainSettings.Open = QStringLiteral("/elsewhere");
  Form.reset();
  EXPECT_EQ(TIniFile(StartupContext.IniFileName).ReadString("Params", "Open", "ERR"), Dir.path());
}

// Records the texts of the message boxes shown and closes each one.
struct TMessageCatcher {
  QStringList Messages;
  void Install() {
    // The hook already installed is kept in Main and still called first, so catching the messages
    // does not switch off what it does.
    MsgDlgBeforeShow = [this, Main = MsgDlgBeforeShow](QDialog* Box) {
      if (Main) Main(Box);
      if (auto* M = dynamic_cast<TMsgDlgForm*>(Box)) Messages << M->LblMsg->text();
      // The hook runs before the box is shown, so the closing is put off to the box's own event
      // loop. With Box as the timer's context, nothing fires if the box is gone by then.
      QTimer::singleShot(0, Box, [Box] { Box->done(mrOk); });
    };
  }
};

TEST_F(SettingsTest, UnwritableFileIsReportedOnce) {
  // The parent folders do not exist, so the file cannot be created. The path has to be set before
  // the form is made and stays in force for the save at exit.
  StartupContext.IniFileName = Dir.filePath(QStringLiteral("no/such/folder/Glimmerwork.ini"));
  MakeForm();
  TMessageCatcher Catcher;
  Catcher.Install();
  // The save runs while the form is being destroyed, where an escaping exception would end the
  // program. The failure must be turned into a message instead.
  EXPECT_NO_THROW(Form.reset());
  EXPECT_FALSE(QFile::exists(StartupContext.IniFileName));
  ASSERT_EQ(Catcher.Messages.size(), 1);
  EXPECT_TRUE(Catcher.Messages[0].contains(QStringLiteral("Glimmerwork.ini"))) << Catcher.Messages[0].toStdString();
}

TEST_F(SettingsTest, FailedSaveKeepsTheOldFileAndTellsTheUserOnce) {
  for (gwtest::TFileFault Fault : {gwtest::TFileFault::DiskFull, gwtest::TFileFault::ZeroWrite,
                                   gwtest::TFileFault::SyncFails, gwtest::TFileFault::RenameFails}) {
    SCOPED_TRACE(gwtest::FileFaultName(Fault));
    WriteIni({"[Params]", "DialogParams=0", "[Files]", "File1=/old/one.png"});
    QFile Old(StartupContext.IniFileName);
    ASSERT_TRUE(Old.open(QIODevice::ReadOnly));
    // The exact bytes are kept, so that even a partial rewrite would show.
    const QByteArray Before = Old.readAll();
    Old.close();
    TMainForm* F = MakeForm();
    // The list and the folder are changed so that a save that went through would alter the file.
    F->ListeFichiers = QStringList{"/a.png", "/b.png"};
    MainSettings.Open = QStringLiteral("/where/opened");
    TMessageCatcher Catcher;
    Catcher.Install();
    {
      // The inner scope limits the fault to the save at exit; the file is read back once the fault
      // is lifted.
      gwtest::TFileFaults Faults(Fault, 16);
      Form.reset();
    }
    ASSERT_TRUE(Old.open(QIODevice::ReadOnly));
    EXPECT_EQ(Old.readAll(), Before);
    Old.close();
    EXPECT_EQ(Catcher.Messages.size(), 1);
    // No temporary file may stay beside the settings, hidden ones included, whichever step of the
    // save failed.
    EXPECT_EQ(QDir(Dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"Glimmerwork.ini"});
  }
}

// A full disk at exit: one box, every line of it in the loaded language but the system's
// own reason.
TEST_F(SettingsTest, TheFailureAtExitIsOneBoxInTheLoadedLanguage) {
  struct Case {
    const char* Language;
    bool English;
    const char* Says;
    const char* NeverSays;
  } Cases[] = {{"built-in French", false, "Impossible d'enregistrer les réglages", "cannot be saved"},
               {"English pack", true, "The settings cannot be saved", "Impossible"}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Language);
    // A language pack stays loaded after its case, so language and texts go back to the built-in
    // French before each one. The pack is then loaded before the form is made.
    ResetLanguageState();
    ResetTextStore();
    if (C.English) {
      ASSERT_TRUE(LoadTranslationLibrary(QStringLiteral(GW_LANGPACK_FILE)));
    }
    WriteIni({"[Params]", "DialogParams=0"});
    MakeForm();
    TMessageCatcher Catcher;
    Catcher.Install();
    {
      gwtest::TFileFaults Faults(gwtest::TFileFault::DiskFull, 16);
      Form.reset();
    }
    ASSERT_EQ(Catcher.Messages.size(), 1);
    QString Shown = Catcher.Messages[0];
    // The message may part its lines with carriage returns. They are turned into newlines and
    // empty parts are skipped, so a pair of both still counts as one break.
    Shown.replace(u'\r', u'\n');
    const QStringList Lines = Shown.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(Lines.size(), 2) << Shown.toStdString();
    EXPECT_TRUE(Lines[0].startsWith(QString::fromUtf8(C.Says))) << Lines[0].toStdString();
    EXPECT_TRUE(Lines[0].contains(QStringLiteral("Glimmerwork.ini"))) << Lines[0].toStdString();
    EXPECT_FALSE(Shown.contains(QString::fromUtf8(C.NeverSays))) << Shown.toStdString();
    // The second line is the system's own text for a full disk, the same in both cases whatever
    // language is loaded.
    EXPECT_EQ(Lines[1], QString::fromLocal8Bit(std::strerror(ENOSPC)));
  }
  // Puts the built-in texts back, so that later tests do not run with the English pack.
  ResetLanguageState();
  ResetTextStore();
}

}  // namespace
