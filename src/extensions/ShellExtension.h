// The shell extension of the plug-ins folder: the library "GwiShellExt_64.so", whose two
// exports "DllRegisterServer" and "DllUnregisterServer" (no argument, 0 on success)
// install and remove the desktop's thumbnailer of the program's own files. The extension
// counts as registered while the thumbnailer entry exists: the user's, or the one the
// program's installation provides (which the user cannot remove).
#pragma once

#include <QString>

inline constexpr const char* ShellExtensionFileName = "GwiShellExt_64.so";

// How a call of the library went.
enum class TShellExtResult { Done, NotLoadable, Refused };

// The library's path in PluginDir (empty without a folder), and whether it is there.
QString ShellExtensionLibrary(const QString& PluginDir);
bool ShellExtensionLibraryPresent(const QString& PluginDir);
// The thumbnailer entry exists, in the user's data folder or in the share folder of the
// installation of the program at ProgramPath (the running program when empty).
bool ThumbnailerRegistered(const QString& ProgramPath = QString());
// Loads the library, calls its registration (Register) or unregistration export and
// unloads it: NotLoadable when it cannot be loaded, Refused when the export is missing
// or answers other than 0.
TShellExtResult CallShellExtensionLibrary(const QString& PluginDir, bool Register);
