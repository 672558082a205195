// The program: start-up, the main window and the event loop.
#include <QApplication>
#include <QCoreApplication>
#include <cstdio>
#include <memory>
#include <strings.h>

#include "extensions/GWAssoc.h"
#include "extensions/LoadDLLTranslation.h"
#include "extensions/ShellExtension.h"
#include "texts/TextStore.h"
#include "files/ExData.h"
#include "files/FreeImageHelper.h"
#include "files/FreeImageLib.h"
#include "platform/ProgramVersion.h"
#include "shell/APropos.h"
#include "shell/BatchCommands.h"
#include "shell/EightBfCommands.h"
#include "shell/ExplorerPart.h"
#include "shell/FullScreenCommands.h"
#include "shell/Main.h"
#include "shell/MainTools.h"
#include "shell/MainPrintProps.h"
#include "shell/PluginCommands.h"
#include "shell/ShellParts.h"
#include "shell/StartupTrace.h"
#include "tools/LineBrush24.h"

namespace {

// The language pack of the program's folder, applied while the main window is created;
// every part of the program reads its texts from the store the pack fills.
bool ApplyLanguagePack() {
  TranslationHooks.ShowCandidate = [](const QString& FileName) {
    ShellPart<ISplashPart>().SetSplashAction(FileName);
  };
  LanguageLoaded = FindTranslation();
  return LanguageLoaded;
}

class TLanguagePackPart : public ILanguagePackPart {
 public:
  bool FindTranslation() override { return ApplyLanguagePack(); }
  bool PrintUnitInches() override { return LanguagePrintUnit != 0; }
};

class TDesktopPart : public IDesktopIntegrationPart {
 public:
  void RegisterAssociations(const QString& ProgramPath, bool Force) override {
    RegisterAssociationsFor(ProgramPath, Force);
  }
  bool ShellExtensionPresent(const QString& PluginDir) override { return ShellExtensionLibraryPresent(PluginDir); }
  bool ShellExtensionRegistered() override { return ThumbnailerRegistered(); }
  TShellExtResult CallShellExtension(const QString& PluginDir, bool Register) override {
    return CallShellExtensionLibrary(PluginDir, Register);
  }
};

// FreeImage from the plug-ins folder, else the system's library; without it the
// built-in formats still open and save.
class TImageLibraryPart : public IImageLibraryPart {
 public:
  bool BindImageLibrary(const QString& Folder) override {
    SetFreeImagePath(Folder);
    LoadFreeImage();
    // Files are read through the library only in the decoding helper, beside the companions.
    if (FreeImageLoaded()) InstallImageHelper(DefaultImageHelperProgram());
    return FreeImageLoaded();
  }
};

// --help (-h) and --version are answered before anything of the window starts: they need
// no display and are never handed to a running program as file names. As the other
// options, they are matched without regard to case, with one dash or two. -1 when neither
// is given, else the exit code.
int AnswerInformationSwitch(int argc, char** argv) {
  bool Help = false, Version = false;
  for (int i = 1; i < argc; ++i) {
    const char* A = argv[i];
    if (A[0] != '-') continue;
    const char* Name = A + (A[1] == '-' ? 2 : 1);
    if (strcasecmp(Name, "help") == 0 || strcasecmp(A, "-h") == 0) Help = true;
    if (strcasecmp(Name, "version") == 0) Version = true;
  }
  if (!Help && !Version) return -1;
  if (Version && !Help) {
    std::printf("Glimmerwork %s\n", ProgramVersion);
    return 0;
  }
  // The help in the language of the pack beside the program, when there is one.
  QCoreApplication App(argc, argv);
  FindTranslation();
  QString Text = GetTrMsgCommandLineHelp;
  Text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  std::printf("%s\n", Text.toLocal8Bit().constData());
  return 0;
}

TLanguagePackPart LanguagePack;
TDesktopPart Desktop;
TImageLibraryPart ImageLibrary;

}  // namespace

int main(int argc, char** argv) {
  if (const int Answered = AnswerInformationSwitch(argc, argv); Answered >= 0) return Answered;
  StartupMark("main");
  QApplication App(argc, argv);
  StartupMark("application");
  QStringList Args = QApplication::arguments();
  if (Args.isEmpty())
    Args << QApplication::applicationFilePath();
  else
    Args[0] = QApplication::applicationFilePath();
  InitApplication(Args);
  StartupMark("style-settings");
  InstallShellPart<ILanguagePackPart>(&LanguagePack);
  InstallShellPart<IDesktopIntegrationPart>(&Desktop);
  InstallShellPart<IImageLibraryPart>(&ImageLibrary);
  InstallBrushLineRenderer();
  // The splash box shows the start-up's steps until the main window's first paint.
  InstallSplashPart();
  Install8bfHostPart();
  // The plug-ins are found while the main window is made.
  InstallPluginPart();
  auto Form = std::make_unique<TMainForm>();
  StartupMark("main-window");
  // A second start has handed its files to the running program.
  if (Form->FlagOneInstanceExit) return 0;
  InstallToolsPalette(Form.get());
  InstallFullScreenPart();
  InstallBatchPart();
  InstallExplorerPart(Form.get());
  StartupMark("parts");
  Form->show();
  StartupMark("show");
  const int Result = QApplication::exec();
  RemoveExplorerPart();
  RemoveToolsPalette();
  Form.reset();
  return Result;
}
