// The program's own glyphs, drawn in code for the commands and tools that no desktop icon
// theme names: the "gw-" names of the menu catalogue and the tools of the palette
// ("gw-tool-sel", "gw-tool-pinceau1" ...: "gw-tool-" and the tool button's name without
// its "Btn", in lower case).
//
// Each glyph is a small vector picture, so it is drawn afresh, antialiased, at whatever
// size and device pixel ratio a button asks for (16, 19, 24, 32 px and their 2x) instead
// of being scaled from a bitmap; the disabled look is the same picture in grey, faded.
#pragma once

#include <QIcon>
#include <QString>
#include <QStringList>

// The glyph of that name, or a null icon when the name is not one of ours.
QIcon DrawnGlyph(const QString& Name);

// Every name DrawnGlyph knows, in the order the glyphs are declared.
QStringList DrawnGlyphNames();
