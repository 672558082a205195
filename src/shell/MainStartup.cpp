// Start-up: the command line, the choice of the settings file and the visual style.
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QStyle>
#include <QStyleFactory>

#include "controls/DlgColors.h"
#include "controls/DlgEx.h"
#include "controls/FoncUtils.h"
#include "controls/XPParams.h"
#include "platform/Arith.h"
#include "platform/IniFiles.h"
#include "shell/Main.h"
#include "shell/FixStyles.h"
#include "shell/MainSettings.h"
#include "shell/ShellParts.h"
#include "platform/ProgramState.h"

// Filled in stages by the functions below: ReadCommandLine sets the switches and the program's
// folder, SelectIniFile the file name, ApplySkin the style fields.
TStartupContext StartupContext;

namespace {

const QString MainIniName = QStringLiteral("Glimmerwork.ini");
const QString UserFolderName = QStringLiteral("Glimmerwork 11");

// The two default style names stand for the desktop's own look.
bool IsDefaultStyleName(const QString& Name) {
  return Name == QStringLiteral("Windows10 Silver") || Name == QStringLiteral("Slate Classico");
}

}  // namespace

void ResetStartupState() { StartupContext = TStartupContext{}; }

// The order is fixed: the switches decide which settings file is chosen, the file gives the skin's
// name, and ApplySkin reads that name from MainSettings.
void InitApplication(const QStringList& Args) {
  ReadCommandLine(Args);
  SelectIniFile();
  ReadSettingsFile();
  ApplySkin();
}

// Replaces the whole live record, so a value changed in memory and not yet written is lost.
void ReadSettingsFile() { MainSettings = ReadMainSettings(TIniFile(StartupContext.IniFileName)); }

void ReadCommandLine(const QStringList& Args) {
  TStartupContext& C = StartupContext;
  QGuiApplication::setApplicationDisplayName(QStringLiteral("Glimmerwork 11"));
  // Desktops match the windows to the program's desktop entry by this name.
  QGuiApplication::setDesktopFileName(QStringLiteral("glimmerwork"));
  const QString Program = Args.isEmpty() ? QCoreApplication::applicationFilePath() : Args[0];
  C.ProgramDir = AddPathDelimiter(QFileInfo(Program).absolutePath());
  Randomize();
  C.CommandLineArgs = Args.mid(1);
  for (const QString& Arg : C.CommandLineArgs) {
    // The empty test comes first because Arg[0] needs a character. Arguments without a dash are
    // skipped here but stay in CommandLineArgs.
    if (Arg.isEmpty() || Arg[0] != u'-') continue;
    const QString Raw = Arg.mid(1, 999);
    const QString Switch = Raw.toLower();
    if (Switch == QStringLiteral("localini")) {
      C.LocalIniSwitch = true;
    } else if (Switch.startsWith(QStringLiteral("ini:"))) {
      // The path keeps its case: file names are case-sensitive here.
      C.IniSwitchPath = Raw.mid(4);
      // A path counts only with a slash and an existing folder before it: "-ini:/tmp/a.ini" checks
      // "/tmp/", while "-ini:a.ini" has no slash and is dropped, as if the switch were not given.
      // The file itself need not exist yet.
      const qsizetype Slash = C.IniSwitchPath.lastIndexOf(u'/');
      if (Slash < 0 || !QDir(C.IniSwitchPath.left(Slash + 1)).exists()) C.IniSwitchPath.clear();
    } else if (Switch == QStringLiteral("noplugins")) {
      C.NoPluginsSwitch = true;
    } else if (Switch == QStringLiteral("tempfile")) {
      C.TempFileSwitch = true;
    }
  }
}

void SelectIniFile() {
  TStartupContext& C = StartupContext;
  // -localini wins over -ini:. With neither, the file beside the program is taken if it exists,
  // otherwise the one in the user's settings folder, whether or not that one exists.
  if (C.LocalIniSwitch) {
    C.IniFileName = MainIniName;
  } else if (!C.IniSwitchPath.isEmpty()) {
    C.IniFileName = C.IniSwitchPath;
  } else {
    C.IniFileName = C.ProgramDir + MainIniName;
    if (!QFileInfo::exists(C.IniFileName)) C.IniFileName = GetUserSettingsFolder(UserFolderName) + MainIniName;
  }
}

bool IsStyleAvailable(const QString& Name) {
  // The two default names pass without being in Qt's list; other names must match a key of the
  // factory in upper and lower case too.
  return IsDefaultStyleName(Name) || QStyleFactory::keys().contains(Name, Qt::CaseSensitive);
}

bool IsWindowsLikeStyle() {
  const QString S = StartupContext.ActiveStyleName.toLower();
  return S.contains(QStringLiteral("windows")) || S == QStringLiteral("carbon") || S == QStringLiteral("glossy");
}

void ApplySkin() {
  QString Skin = MainSettings.Skin;
  if (Skin.isEmpty())
    Skin = Win10OrLater ? QStringLiteral("Windows10 Silver") : QStringLiteral("Slate Classico");
  // Stays true for a default name, an unavailable skin or a style the factory fails to create; in
  // the last two cases ActiveStyleName keeps its former value.
  bool System = true;
  if (IsStyleAvailable(Skin)) {
    if (IsDefaultStyleName(Skin)) {
      StartupContext.ActiveStyleName = Skin;
    } else if (QStyle* Style = QStyleFactory::create(Skin)) {
      // The chosen style, with the program's own drawing of minimised document windows.
      QApplication::setStyle(new TFixedFormStyle(Style));
      QApplication::setPalette(Style->standardPalette());
      StartupContext.ActiveStyleName = Skin;
      System = false;
    }
  }
  SetSystemStyleActive(System);
  if (!System) UpdateStyleColors();
  StartupContext.SystemStyleActive = System;
}

void ShowSplashScreen() {
  // Set before the splash screen is shown, so that the font is already in place for it.
  if (!MainSettings.DefaultFont.isEmpty()) SetUIFontName(MainSettings.DefaultFont);
  // The setting can only switch the splash screen off; one already disabled in the context stays
  // so.
  if (!MainSettings.SplashScreen) StartupContext.SplashEnabled = false;
  if (StartupContext.SplashEnabled) ShellPart<ISplashPart>().ShowSplash();
}

void RefreshAssociations() {
  ShellPart<IDesktopIntegrationPart>().RegisterAssociations(QCoreApplication::applicationFilePath(), true);
}

bool IsProgramFile(const QString& FileName) {
  const QFileInfo Info(FileName);
  // isFile() keeps out folders, which usually carry the execute permission as well. A .desktop
  // file counts by its suffix alone, without that permission.
  return Info.isFile() && (Info.isExecutable() || Info.suffix().compare(QStringLiteral("desktop"), Qt::CaseInsensitive) == 0);
}

// The state of this unit goes back to its start values with the program's.
namespace {
// The constant exists for its initialiser, which registers the reset before main() begins.
const bool StateResetRegistered = RegisterStateReset(ResetStartupState);
}  // namespace
