// The program: start-up, the main window and the event loop.
#include <QApplication>
#include <memory>

#include "extensions/GWAssoc.h"
#include "extensions/LoadDLLTranslation.h"
#include "extensions/ShellExtension.h"
#include "extensions/TextStore.h"
#include "files/ExData.h"
#include "files/FreeImageHelper.h"
#include "files/FreeImageLib.h"
#include "platform/InfosApp.h"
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

// The program's version record, read by the about box and by other programs.
GW_VERSION_RECORD(0x04B00409,
                  {"StringFileInfo\\040904B0\\CompanyName", "Glimmerwork developers"},
                  {"StringFileInfo\\040904B0\\FileDescription", "Glimmerwork image editor"},
                  {"StringFileInfo\\040904B0\\FileVersion", "11.3.0"},
                  {"StringFileInfo\\040904B0\\InternalName", "Glimmerwork"},
                  {"StringFileInfo\\040904B0\\OriginalFilename", "Glimmerwork"},
                  {"StringFileInfo\\040904B0\\ProductName", "Glimmerwork"},
                  {"StringFileInfo\\040904B0\\ProductVersion", "11.3.0"})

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
    // Files are read through the library only in the decoding helper beside the program.
    if (FreeImageLoaded()) InstallImageHelper(DefaultImageHelperProgram());
    return FreeImageLoaded();
  }
};

TLanguagePackPart LanguagePack;
TDesktopPart Desktop;
TImageLibraryPart ImageLibrary;

}  // namespace

int main(int argc, char** argv) {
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
