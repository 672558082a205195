// The Selection menu's commands beyond the selection dialogs: showing and hiding the
// frame, its shape, centring it, giving it a ratio, selecting the current layer's
// opaque part, the combine keys that add to or subtract from the selection with the
// next rubber band, and the selection shapes kept apart from the image (copied in
// memory, or saved to and loaded from a .gws file).
#pragma once

#include <QString>

#include "document/ShapeManager.h"
#include "platform/Types.h"

class QMenu;
class TMainForm;
class TNewImgForm;

// The copied selection shape. Flag -1: nothing copied since the start.
struct TMemSel {
  TPointsDataEx PointsData;
  bool Invert = false;
  TRect SelBounds;
  int Flag = -1;
};
extern TMemSel MemorizedSelection;
// The number of the next default name "SelectionNN.gws", 1 at every start.
extern int SelFileCounter;
// The combine mode: 0 replace, 1 add (Ctrl held), 2 subtract (Alt held);
// and the mode of the rubber band being drawn.
extern int CombineSelMode;
extern int CurrentCombineSel;
// Back to the start values (tests).
void ResetSelectionMenuState();

// --- Frame services.
// Shows the frame: opaque, bordered, resizable unless traced; the selection tool.
void AfficherSelection(TMainForm* F);
// The toolbar's selection button tells what it will do: show (Shown false) or hide the
// frame, with the shortcut of Selection > Show or hide.
void SetSelectionButtonHint(TMainForm* F, bool Shown);
// The frame takes R (image pixels, size kept) centred in the visible part of the image
// and moved inside it.
void CentrerSel(TMainForm* F, const TRect& R);
// R (top-left kept) given the width / height Ratio, then moved inside and cut to a
// background of W x H.
TRect CalcRatioSelRect(double Ratio, TRect R, int W, int H);
// The rectangle a selection is proposed with: the visible part of the image inset by a
// tenth of its smaller side, in image pixels.
TRect SelectionDefaut(TMainForm* F);
// Target 0: the next rubber band and the frame; 1 only the frame; 2 only the rubber band.
void ChangerForme(TMainForm* F, TMyShape Shape, bool MultiLine, int Target);

// --- Menu commands.
// Kind -1 square; 0..3 the ratios 2:1, 3:2, 4:3, 16:9; 4 the screen's.
void MenuSelAdapterClick(TMainForm* F, int Kind);
// Tag 1 both ways, 2 horizontally, 3 vertically.
void MenuSelCentreClick(TMainForm* F, int Tag);
void MenuSelCalqueClick(TMainForm* F);
void MenuSelReperesClick(TMainForm* F);
void MenuSelAnimerClick(TMainForm* F);
void PopSelRatioClick(TMainForm* F);
// FromImagePopup: the image popup's copy (only the next rubber band changes).
void MenuSelNouvelleFormeClick(TMainForm* F, TMyShape Shape, bool FromImagePopup);
// A "Changer la forme" submenu opening: the reference shape checked and disabled, the
// others enabled; the polygon only where it applies. FromImagePopup: the image popup's
// copy, which always refers to the next rubber band.
void UpdateShapeMenu(TMainForm* F, QMenu* Menu, bool FromImagePopup);
// The rounded corners submenu opening: the item of the current divisor checked.
void MenuSelRoundRectDivisorClick(TMainForm* F);
// Divisor 4, 3 or 2 for every rounded rectangle; a shown frame is rebuilt with it.
void MenuSelRoundRectDivisor1Click(TMainForm* F, int Divisor);
// Tag 0 "Aucun", 1 "Lisser", 2 "Contour progressif".
void MenuSelLissageClick(TMainForm* F, int Tag);
// Selection > Transformation, Tag 0 mirrored top-bottom, 1 left-right, 2 a quarter turn
// clockwise, 3 counter-clockwise, 4 a half turn: the frame's shape turns. From the
// selection popup (FromPopup) the selected pixels first go to a new layer turned the
// same way, one undo step titled Caption.
void MenuTransformClick(TMainForm* F, int Tag, bool FromPopup, const QString& Caption);
// Selection > Options > Mode: Normal (false) or drawn from the centre outwards (true).
void MenuSelModeClick(TMainForm* F);
void MenuSelMode1Click(TMainForm* F, bool FromCentre);

// --- Selection shapes apart from the image.
void MenuSelCopierClick(TMainForm* F);
void MenuSelCollerClick(TMainForm* F);
void MenuSelEnregistrerClick(TMainForm* F);
// A file name, or an extension (".gws") for the open dialog. A file that cannot be read
// is refused with the message and leaves the current selection as it was.
void ChargerForme(TMainForm* F, const QString& FileNameOrExt);

// --- The combine keys over the image: Key is a Qt key code.
void SetCombineSelMode(TMainForm* F, int Key);
void EndCombineSelMode(TMainForm* F);
// A key pressed or released over the image (the application's key filter).
void AppKeyDown(TMainForm* F, int Key);
void AppKeyUp(TMainForm* F, int Key);
// The rubber band of Doc when a combine mode is on: adds or subtracts.
// True when it handled the event.
bool CombineSelecting(TMainForm* F, TNewImgForm* Doc, const TRect& R, int Option);

// Binds the commands to the Selection menu's items.
void CreateSelectionMenuCommands(TMainForm* F);
