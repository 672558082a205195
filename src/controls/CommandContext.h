// What a command's routine may need besides the pixels it works on: the colours the user
// chose and the state of the tools. The main window gives its own (ICommandHost::
// CommandContext); a run with no window (batch, plug-ins, tests) fills one itself.
#pragma once

#include <QString>

#include "platform/Types.h"

struct TCommandContext {
  // The tools palette's foreground and background colours.
  TColor ForeColor = clBlack;
  TColor BackColor = clWhite;
  // Painting goes to the alpha mask too (the palette's choice, on a layer with a mask).
  bool PaintOnAlpha = false;
  // The program's own folder (where its data folders are looked for first).
  QString ProgramFolder;
  // The file the picture is known by (a watermark's macros name it): in a batch, the
  // output file; empty when the picture has no file.
  QString FileName;
};
