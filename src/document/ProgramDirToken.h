// Stored paths may name the program folder by the token "%gwsdir%": what lies in the
// program's own folder (patterns, brushes...) is found again after the installation
// moves. The program folder is handed in; the main window's start-up installs it for
// the renderers that have no window to ask (TextDataHooks.ProgramFolder).
#pragma once

#include <QString>

// "%gwsdir%".
QString ProgramDirToken();
// The first occurrence of ProgramFolder (without trailing separators, exact case) in
// Path becomes "%gwsdir%". Path unchanged when the folder is empty or not in it.
QString EncodeProgramDir(const QString& Path, const QString& ProgramFolder);
// The first "%gwsdir%" in Path (in any letter case, as older files may write it) becomes ProgramFolder (without trailing separators).
// Path unchanged when the folder is empty.
QString DecodeProgramDir(const QString& Path, const QString& ProgramFolder);
