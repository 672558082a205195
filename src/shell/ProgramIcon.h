// The program's icon, for its main window, its document windows and every box it shows:
// the pictures of each size built into the program (the same as the installed ones).
#pragma once

#include <QIcon>
#include <QList>

// Empty only when the pictures are missing from the build.
QIcon ProgramIcon();
// The sizes it holds, smallest first.
QList<int> ProgramIconSizes();
