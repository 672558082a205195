// The context popups of the main window: PopForm on the empty work space, PopImg on an
// image view and PopSel on the selection frame. Their items run the main menu's
// commands; each popup sets its items' state when it opens. Also which popup and mouse
// mode a view has for the current tool (VerifierSelModeEtPopup) and the interaction
// lock applied while the user drags on the image (EnableHint).
#pragma once

#include <QByteArray>
#include <cstddef>

class QAction;
class QMenu;
class TMainForm;

// A popup item: its name, caption, and the main menu item whose command it runs
// (nullptr: a command of its own, connected apart). An empty name is a separator. An item
// without a caption of its own (nullptr) shows its twin's (ShowCaptionOf).
struct TPopItem {
  const char* Name;
  const char* Caption;
  const char* Twin;
};

// Item shows the caption of the main menu item MenuItem, its menu twin: the twin's designed
// caption now, and the language pack's text of the twin once the popups take the pack's
// texts (TMainForm::ApplyPopupCaptions).
void ShowCaptionOf(QAction* Item, const char* MenuItem);
// The main menu item whose caption Item shows; empty for an item of its own.
QByteArray CaptionTwin(const QAction* Item);

// A popup of F named Name holding Items; an item with a twin runs the main menu item,
// brought up to date first.
QMenu* MakePopup(TMainForm* F, const char* Name, const TPopItem* Items, size_t Count);
// An item whose command the program lacks stays off.
void DisableUnbound(TMainForm* F, QMenu* Popup, const TPopItem* Items, size_t Count);

// Makes the three popups on F (found afterwards by their objectName) and hands PopForm
// to the work space.
void CreateContextPopups(TMainForm* F);

// The state of each popup's items when it opens.
void PopFormPopup(TMainForm* F, QMenu* Popup);
void PopImgPopup(TMainForm* F, QMenu* Popup);
void PopSelPopup(TMainForm* F, QMenu* Popup);

// The active view's mouse mode, key scrolling, the frame's transparency to the mouse and
// the popups of the view and the frame, from the current tool, the registered dialog,
// the combine mode and the deformation or path being edited.
void VerifierSelModeEtPopup(TMainForm* F);

// The interaction lock: Value false locks, true unlocks. With CheckWindows the palettes,
// the other document windows, the layers panels and the zoom popup follow; with
// CheckSelMode the view's mouse mode and popups are dropped (lock) or set again.
void EnableHint(TMainForm* F, bool Value, bool CheckWindows, bool CheckSelMode);
