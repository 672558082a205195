// What the program's controls and tool windows share for one look: the height of a
// one-line edit box for a font, combo boxes that show brush styles, line styles, fonts or
// colours as pictures, and the custom drawing of the tool palette's buttons.
#pragma once

#include <QFont>

class QWidget;

// Height of a one-line edit showing Font: the font's text height plus 8 border heights
// with a sunken (Ctl3D) frame, 6 with a flat one. Every edit-like control sizes itself
// with it and refuses to be lower.
int FontEditHeight(const QFont& Font, bool Ctl3D);
// FontEditHeight of the control's font. A control is Ctl3D unless its "Ctl3D" property
// is set to false.
int ControlEditHeight(const QWidget* Control);
