// What the program's controls and tool windows share for one look: the height of a
// one-line edit box for a font, combo boxes that show brush styles, line styles, fonts or
// colours as pictures, and the custom drawing of the tool palette's buttons.
#pragma once

#include <QFont>
#include <QIcon>
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/EnumFlags.h"
#include "platform/Graphics.h"
#include "platform/Types.h"

class QComboBox;
class QToolButton;
class QWidget;

// Height of a one-line edit showing Font: the font's text height plus 8 border heights
// with a sunken (Ctl3D) frame, 6 with a flat one. Every edit-like control sizes itself
// with it and refuses to be lower.
int FontEditHeight(const QFont& Font, bool Ctl3D);
// FontEditHeight of the control's font. A control is Ctl3D unless its "Ctl3D" property
// is set to false.
int ControlEditHeight(const QWidget* Control);

// State of an owner-drawn item (a combo box entry or a menu item), as flags.
enum class TOwnerDrawStateFlag : unsigned {
  odSelected = 1u << 0,
  odGrayed = 1u << 1,
  odDisabled = 1u << 2,
  odChecked = 1u << 3,
  odFocused = 1u << 4,
  odDefault = 1u << 5,
  odHotLight = 1u << 6,
  odInactive = 1u << 7,
  odNoAccel = 1u << 8,
  odNoFocusRect = 1u << 9,
  odComboBoxEdit = 1u << 12,
};
GW_ENUM_FLAGS(TOwnerDrawStateFlag)
using TOwnerDrawState = TOwnerDrawStateFlag;

// Owner-drawn combo boxes. The Fill routines prepare the combo (its items are drawn by
// the matching Draw...Item, in the list and in the edit part, with items as high as the
// edit height of the main window's font (the application font without one) minus 6), add the items and select the first one (the
// font list selects nothing). An item's data (Qt::UserRole) is its "object".
void FillBrushStyleCombo(QComboBox* Combo);
// Index -1 stands for the selected item: 0 bsSolid, 1 bsHorizontal, 2 bsVertical,
// 3 bsFDiagonal, 4 bsBDiagonal, 5 bsCross, 6 bsDiagCross, anything else bsClear.
TBrushStyle BrushStyleFromCombo(const QComboBox* Combo, int Index = -1);
// With WithLines, the entries "psLine1" and "psLine2" come before the six line styles.
void FillPenStyleCombo(QComboBox* Combo, bool WithLines);
// The line type of an entry (Index -1: the selected one; nothing selected gives 0): the
// index itself in a combo of 6 entries; in one with the two extra entries, index - 2 for
// the line styles and 7 (the user-style code) for the extra entries.
constexpr int PenStyleUser = 7;
int PenStyleFromCombo(const QComboBox* Combo, int Index = -1);
void FillFontCombo(QComboBox* Combo);
// The data of an item (Index -1: the selected one); 0 when there is none.
int64_t ComboItemData(const QComboBox* Combo, int Index = -1);
// "Red", "Green", "Blue", "Yellow", "Fuchsia" and "Aqua" with their colours, drawn as
// swatches.
void FillColorCombo(QComboBox* Combo);
// Their colours, in item order.
const std::vector<TColor>& ColorComboColors();
// The colour of an item (Index -1: the selected one, item 0 when none is selected).
TColor ColorFromCombo(const QComboBox* Combo, int Index = -1);

// The item painters: Index is the item, Rect its place on Canvas, State its state
// (odComboBoxEdit for the edit part of the combo).
void DrawBrushStyleItem(const QComboBox* Combo, TCanvas* Canvas, int Index, const TRect& Rect,
                        TOwnerDrawState State);
void DrawPenStyleItem(const QComboBox* Combo, TCanvas* Canvas, int Index, const TRect& Rect,
                      TOwnerDrawState State);
void DrawFontItem(const QComboBox* Combo, TCanvas* Canvas, int Index, const TRect& Rect, TOwnerDrawState State);
void DrawColorItem(const QComboBox* Combo, TCanvas* Canvas, int Index, const TRect& Rect, TOwnerDrawState State);

// Draws a line of the canvas pen's colour and width, of the given line type, from
// (X1, Y1) to (X2, Y2) clipped to Clip, with fresh stroke state. The tool palette
// installs its line renderer here; until then (and after nullptr) the line types 0 to 5
// are drawn as the canvas pen styles solid, dash, dot, dash-dot, dash-dot-dot and clear.
using TStyleLineRenderer =
    std::function<void(TCanvas* Canvas, int LineType, double X1, double Y1, double X2, double Y2, const TRect& Clip)>;
void SetStyleLineRenderer(TStyleLineRenderer Renderer);

// Custom-draw states of a tool button, as flags.
enum class TCustomDrawStateFlag : unsigned {
  cdsSelected = 1u << 0,  // pressed by the mouse
  cdsGrayed = 1u << 1,
  cdsDisabled = 1u << 2,
  cdsChecked = 1u << 3,
  cdsFocused = 1u << 4,
  cdsDefault = 1u << 5,
  cdsHot = 1u << 6,
};
GW_ENUM_FLAGS(TCustomDrawStateFlag)
using TCustomDrawState = TCustomDrawStateFlag;

// What the tool-button painters need of a button.
struct TToolButtonLook {
  TRect Bounds;
  bool Enabled = true;
  bool Down = false;  // held down as a check button
  QIcon Icon;         // its disabled form is used for a disabled button
  QSize IconSize{16, 16};
};
// The drawing and selection buttons of the tool palette: a white box framed in the line
// colour; a checked or hot button that is not being pressed (or is down) gets a 2-pixel
// band inside the frame, in the highlight colour when checked, black when only hot.
void DrawToolBarButton(TCanvas* Canvas, const TToolButtonLook& Button, TCustomDrawState State);
// The option buttons: a checked or hot button that is not being pressed (or is down) is a
// white box framed grey with a 2-pixel shadow over BackColor; any other is BackColor.
void DrawToolBarButtonShadow(TCanvas* Canvas, const TToolButtonLook& Button, TCustomDrawState State,
                             TColor BackColor);

enum class TToolButtonDrawing { tdNone, tdFramed, tdShadow };
// Paints Button with one of the two drawings above (tdNone: the style's own again);
// BackColor is the background of the shadow drawing.
void SetToolButtonDrawing(QToolButton* Button, TToolButtonDrawing Drawing, TColor BackColor = clBtnFace);
// The look and state of a button as the painters see them.
TToolButtonLook ToolButtonLook(const QToolButton* Button);
TCustomDrawState ToolButtonState(const QToolButton* Button);
