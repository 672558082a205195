/*
 * Finds the shell extension library, tells whether the thumbnailer is registered and calls the
 * library to change that. The library is loaded for one call only, and registration is judged by
 * the entry files, not by an earlier call's result.
 */
#include "extensions/ShellExtension.h"

#include <dlfcn.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "extensions/GWAssoc.h"
#include "extensions/ThumbnailerEntry.h"
#include "platform/LibraryFile.h"

QString ShellExtensionLibrary(const QString& PluginDir) {
  // Tested first because QDir takes an empty path for the working folder.
  if (PluginDir.isEmpty()) return QString();
  return QDir(PluginDir).filePath(QString::fromLatin1(ShellExtensionFileName));
}

bool ShellExtensionLibraryPresent(const QString& PluginDir) {
  const QString Path = ShellExtensionLibrary(PluginDir);
  return !Path.isEmpty() && QFileInfo(Path).isFile();
}

bool ThumbnailerRegistered(const QString& ProgramPath) {
  const std::string Path = ThumbnailerEntryPath();
  // The user's entry is enough; the installation is asked only without it.
  if (!Path.empty() && QFileInfo(QFile::decodeName(Path.c_str())).isFile()) return true;
  const QString Program = ProgramPath.isEmpty() ? QCoreApplication::applicationFilePath() : ProgramPath;
  return InstallationProvides(Program, QStringLiteral("thumbnailers/") + QString::fromLatin1(ThumbnailerEntryName));
}

TShellExtResult CallShellExtensionLibrary(const QString& PluginDir, bool Register) {
  const QString Path = ShellExtensionLibrary(PluginDir);
  if (Path.isEmpty()) return TShellExtResult::NotLoadable;
  void* Library = OpenLibraryFile(QFileInfo(Path).absoluteFilePath());
  if (!Library) return TShellExtResult::NotLoadable;
  using TExport = int (*)();
  auto* Call = reinterpret_cast<TExport>(dlsym(Library, Register ? "DllRegisterServer" : "DllUnregisterServer"));
  // The answer is taken before dlclose, since the called code lives in the library.
  const bool Done = Call && Call() == 0;
  dlclose(Library);
  return Done ? TShellExtResult::Done : TShellExtResult::Refused;
}
