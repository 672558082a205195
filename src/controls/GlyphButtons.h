// Glyph buttons beside edit boxes: the open-file, folder and eyedropper buttons of the
// dialogs, square at the height of a one-line edit of the main window's font.
#pragma once

class QWidget;
class TSpeedButton;

// The main window's one-line edit height, taken on first use and kept.
int GlyphButtonSize();
// The button shows picture ImageIndex of the program's glyphs (1 open file, 3 folder, 52
// eyedropper), scaled to GlyphButtonSize - 6 (at least the glyph's own size) with a
// disabled copy, and becomes GlyphButtonSize square; with Control it sits just right of
// it, its top on the control's, at least as high as the control.
void SetupGlyphButton(int ImageIndex, TSpeedButton* Button, QWidget* Control);
// The open-file and the folder glyph.
void SetOpenFileButton(TSpeedButton* Button, QWidget* Edit);
void SetFolderButton(TSpeedButton* Button, QWidget* Edit);
