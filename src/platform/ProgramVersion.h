// The program's version, written here and nowhere else: the build reads it from this file
// for the project, the AppStream metainfo and the manual page, and the program shows it
// in the about box and prints it for --version.
#pragma once

inline constexpr const char* ProgramVersion = "11.3.0";
