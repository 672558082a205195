// The glyph of a text alignment button: four lines of text set flush left, centred or
// flush right, so that the buttons need no words in any language.
#pragma once

#include <QIcon>

// The glyph for the alignment of that tag: 0 left, 1 centre, 2 right.
QIcon AlignGlyph(int Align);
