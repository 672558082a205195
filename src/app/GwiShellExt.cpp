// The shell extension library of the plug-ins folder: registering it installs the
// desktop's thumbnailer entry for the program's layered, selection and path files in the
// user's data folder (its command is the thumbnailer program built with the program),
// unregistering removes it. An installation provides its own entry in its share folder:
// registering then writes nothing, and unregistering, which cannot remove that one,
// answers a refusal. Both exports take no argument and answer 0 on success.
#include <dlfcn.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <string>
#include <sys/stat.h>

#include "ThumbnailerTypes.h"
#include "extensions/ThumbnailerEntry.h"

#ifndef GW_THUMBNAILER_MIME_TYPES
#error "GW_THUMBNAILER_MIME_TYPES: the MIME types of the program's own package"
#endif

namespace {

constexpr const char* ThumbnailerProgram = "glimmerwork-thumbnailer";

std::string FolderOf(const std::string& Path) {
  const std::string::size_type Slash = Path.rfind('/');
  return Slash == std::string::npos ? std::string(".") : Path.substr(0, Slash);
}

std::string OwnFolder() {
  Dl_info Info{};
  if (!dladdr(reinterpret_cast<void*>(&OwnFolder), &Info) || !Info.dli_fname) return std::string();
  return FolderOf(Info.dli_fname);
}

std::string Resolved(const std::string& Path) {
  char Buffer[PATH_MAX];
  return realpath(Path.c_str(), Buffer) ? std::string(Buffer) : std::string();
}

// The thumbnailer program: beside the program (the folder above this library's), or in
// the bin folder of an installation (the library in lib/glimmerwork/Plugins_64).
std::string FindThumbnailer() {
  const std::string Own = OwnFolder();
  if (Own.empty()) return std::string();
  for (const std::string& Candidate : {Own + "/../" + ThumbnailerProgram, Own + "/../../../bin/" + ThumbnailerProgram}) {
    const std::string Path = Resolved(Candidate);
    if (!Path.empty() && access(Path.c_str(), X_OK) == 0) return Path;
  }
  return std::string();
}

// The installation's own entry, when this library and the thumbnailer belong to one.
bool InstallationHasEntry() {
  const std::string Own = OwnFolder();
  const std::string Program = FindThumbnailer();
  if (Own.empty() || Program.empty() || Resolved(Own + "/../../../bin/" + ThumbnailerProgram) != Program) return false;
  struct stat St {};
  return stat(InstalledThumbnailerEntryPath(FolderOf(Program)).c_str(), &St) == 0 && S_ISREG(St.st_mode);
}

// The path as one argument of an entry's Exec line: quoted, with the characters the
// desktop entry format reserves escaped, and "%" doubled.
std::string ExecArgument(const std::string& Path) {
  std::string Out = "\"";
  for (char C : Path) {
    if (C == '\\') {
      Out += "\\\\\\\\";
      continue;
    }
    if (C == '"' || C == '`' || C == '$') Out += "\\\\";
    if (C == '%') Out += '%';
    Out += C;
  }
  return Out + "\"";
}

bool MakeFolders(const std::string& Folder) {
  std::string::size_type Pos = 1;
  while (true) {
    Pos = Folder.find('/', Pos);
    const std::string Part = Folder.substr(0, Pos);
    if (mkdir(Part.c_str(), 0755) != 0 && errno != EEXIST) return false;
    if (Pos == std::string::npos) return true;
    ++Pos;
  }
}

}  // namespace

extern "C" __attribute__((visibility("default"))) int DllRegisterServer() {
  if (InstallationHasEntry()) return 0;
  const std::string Program = FindThumbnailer();
  const std::string Entry = ThumbnailerEntryPath();
  if (Program.empty() || Entry.empty() || Program.find('\n') != std::string::npos) return 1;
  if (!MakeFolders(ThumbnailerFolder())) return 1;
  const std::string Text = "[Thumbnailer Entry]\nTryExec=" + Program + "\nExec=" + ExecArgument(Program) +
                           " %i %o %s\nMimeType=" + GW_THUMBNAILER_MIME_TYPES + "\n";
  // Written beside the entry and renamed over it: never a half-written entry.
  const std::string Temporary = Entry + ".tmp";
  FILE* F = std::fopen(Temporary.c_str(), "w");
  if (!F) return 1;
  const bool Written = std::fwrite(Text.data(), 1, Text.size(), F) == Text.size();
  const bool Closed = std::fclose(F) == 0;
  if (!Written || !Closed || std::rename(Temporary.c_str(), Entry.c_str()) != 0) {
    std::remove(Temporary.c_str());
    return 1;
  }
  return 0;
}

extern "C" __attribute__((visibility("default"))) int DllUnregisterServer() {
  const std::string Entry = ThumbnailerEntryPath();
  if (Entry.empty()) return 1;
  if (std::remove(Entry.c_str()) != 0 && errno != ENOENT) return 1;
  return InstallationHasEntry() ? 1 : 0;
}
