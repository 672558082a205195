// The image cursor of a document window for the current tool (MajCurseur), the tool
// cursors drawn by the program where the desktop has no fitting shape, and the brush
// outline that replaces the cursor for the painting tools.
#pragma once

#include <QCursor>

class TMainForm;
class TNewImgForm;

// The tool cursor of index 5..24 drawn in code (hot spot on the working point); an
// empty optional shape (Qt::ArrowCursor) for the indexes a standard cursor serves.
QCursor DrawnToolCursor(int Index, Qt::CursorShape Standard);
// Sets Child's image and default cursors for the tool, the registered dialog and the
// deformation or path being edited; only the active window gets a tool cursor.
void MajCurseur(TMainForm* F, TNewImgForm* Child);
// Hides, locked, the brush outline of the active document window.
void HideBrushCursor();
