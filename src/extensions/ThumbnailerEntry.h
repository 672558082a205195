// Where the desktop looks for the program's thumbnailer entry: the thumbnailers folder of
// the user's data folder ($XDG_DATA_HOME, else ~/.local/share), where a program run from
// its build folder registers it, and that of an installation's share folder, where the
// installation put it. Plain C++, shared by the program and the shell extension library,
// which writes and removes the user's entry.
#pragma once

#include <cstdlib>
#include <string>

// The entry's file name in that folder.
inline constexpr const char* ThumbnailerEntryName = "glimmerwork.thumbnailer";

// The folder, without a trailing separator; empty when neither variable gives one.
inline std::string ThumbnailerFolder() {
  const char* Data = std::getenv("XDG_DATA_HOME");
  // A relative value does not count: the base folder must be an absolute path.
  if (Data && Data[0] == '/') return std::string(Data) + "/thumbnailers";
  const char* Home = std::getenv("HOME");
  if (Home && Home[0] == '/') return std::string(Home) + "/.local/share/thumbnailers";
  return std::string();
}

// The entry an installation puts in the desktop's thumbnailers folder of its own share
// folder, for a program in its bin folder ProgramFolder (without a trailing separator).
inline std::string InstalledThumbnailerEntryPath(const std::string& ProgramFolder) {
  return ProgramFolder + "/../share/thumbnailers/" + ThumbnailerEntryName;
}

inline std::string ThumbnailerEntryPath() {
  const std::string Folder = ThumbnailerFolder();
  return Folder.empty() ? Folder : Folder + "/" + ThumbnailerEntryName;
}
