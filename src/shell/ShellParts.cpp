/*
 * Clears the installed pointer of each part, so that ShellPart returns the default object again,
 * and registers this with the program's state reset.
 */
#include "shell/ShellParts.h"
#include "platform/ProgramState.h"

void UninstallShellParts() {
  // Each interface has its own slot, so a new one needs its own line here. Parts are not owned:
  // nothing is deleted.
  InstallShellPart<ILanguagePackPart>(nullptr);
  InstallShellPart<IImageLibraryPart>(nullptr);
  InstallShellPart<IPluginHostPart>(nullptr);
  InstallShellPart<I8bfHostPart>(nullptr);
  InstallShellPart<IDesktopIntegrationPart>(nullptr);
  InstallShellPart<IToolsPalettePart>(nullptr);
  InstallShellPart<IImageExplorerPart>(nullptr);
  InstallShellPart<ISplashPart>(nullptr);
  InstallShellPart<ISingleInstancePart>(nullptr);
  InstallShellPart<IBatchPart>(nullptr);
  InstallShellPart<ISlideshowPart>(nullptr);
  InstallShellPart<ISaveOptionsPart>(nullptr);
  InstallShellPart<IMainToolbarPart>(nullptr);
}

// The state of this unit goes back to its start values with the program's.
namespace {
// Exists for its initializer, which registers the reset during static initialization.
const bool StateResetRegistered = RegisterStateReset(UninstallShellParts);
}  // namespace
