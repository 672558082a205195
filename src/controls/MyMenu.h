// One flat look for every menu of the program: items measured and painted by the program
// (images of the menu image list, generated disabled images, framed selection, thin
// separators, right-aligned shortcut texts in their own colour), while the bar of the
// main window's menu is left to the style. Also the program-wide shortcut text with the
// localised key names, and the events that tell the active window when a menu opens and
// closes.
//
// Menu items are QActions. An item's image is its "ImageIndex" property (an int; absent
// or below 0: no image) in MenuImageList. An item is hooked (owner-drawn) once one of
// the OwnerDraw... routines has marked it; the menus and bars that hold hooked items draw
// them through the one TInternalObject style, other items keep the style's own drawing.
#pragma once

#include <QEvent>
#include <QKeySequence>
#include <QProxyStyle>
#include <QSet>
#include <QString>

#include "controls/CompUtils.h"
#include "platform/Graphics.h"
#include "platform/ImageList.h"
#include "platform/Types.h"

class QAction;
class QMenu;
class QMenuBar;

// Images of the items, indexed by their "ImageIndex"; set by the main window before it
// switches its menus to owner drawing (not owned).
extern TImageList* MenuImageList;
// Ready-made disabled images with the same indexes (optional, not owned).
extern TImageList* MenuDisabledImageList;

extern TColor MenuColor;              // background of items and separators
extern TColor MenuTextColor;          // caption text
extern TColor MenuDisabledTextColor;  // caption of disabled items
extern TColor MenuShortCutColor;      // shortcut text of items neither disabled nor selected
extern TColor MenuSeparatorColor;     // the separator line
extern TColor MenuSelFrameColor;      // one-pixel frame of the selected item
extern TColor MenuSelColor;           // fill of the selected item inside its frame

// Back to the colours of the start, no image lists, check-mark width forgotten.
void ResetMenuState();

// Frame colour := Highlight; fill of the selection := the menu colour moved 0.2 toward
// it; disabled text and separators := the text colour moved 0.7 toward the menu colour.
void SetMenuColors(TColor Highlight);

// The image index of an item (-1 without one) and its setting.
int MenuItemImageIndex(const QAction* Item);
void SetMenuItemImageIndex(QAction* Item, int Index);
// True once the item is owner-drawn.
bool IsOwnerDrawnItem(const QAction* Item);
// A menu or bar whose items were switched to owner drawing.
bool IsOwnerDrawMenu(const QWidget* Menu);

// Switches a main menu to owner drawing (nothing when it already is): every item of
// the drop-downs, at every depth, is hooked; the bar items too when HookBarItems.
void OwnerDrawMainMenu(QMenuBar* Menu, bool HookBarItems);
// The same for a popup menu, whose top-level items are always hooked.
void OwnerDrawMenu(QMenu* Menu);
// Hooks an item added later and all its sub-items; nothing when it is hooked already.
void OwnerDrawMenuItem(QAction* Item);

// The shortcut as text: the Shift, Ctrl and Alt texts of the modifiers present (in that
// order), then the key's name: the library texts for Backspace, Tab, Enter, Escape,
// Space, Page Up, Page Down, End, Home, the arrows, Insert and Delete; the character for
// 0-9 and A-Z (keypad digits too); "F" and the number for F1-F24; the keyboard's name
// otherwise. Empty when the key has no name. Only the first key of a sequence counts.
QString MenuShortCutToText(const QKeySequence& ShortCut);
// The program-wide shortcut text, used by menus and hints: the style's own text until
// InitMyMenu installs MenuShortCutToText.
using TShortCutToTextProc = QString (*)(const QKeySequence&);
QString ShortCutToText(const QKeySequence& ShortCut);
void SetShortCutToTextProc(TShortCutToTextProc Proc);

// Width of the check mark, taken once on first use.
int MenuCheckMarkWidth();

// The measuring and drawing of owner-drawn items, and the style through which the
// menus holding them are painted.
class TInternalObject : public QProxyStyle {
 public:
  TInternalObject();

  // Width and Height of an item in Font; Width comes in with the width the platform
  // found (only a bar item keeps it, adding its indent).
  static void MeasureItem(const QAction* Item, const QFont& Font, int& Width, int& Height);
  // Draws an item on Canvas in Rect, in the canvas font. Bar items are those of a
  // QMenuBar.
  static void AdvancedDrawItem(const QAction* Item, TCanvas* Canvas, const TRect& Rect, TOwnerDrawState State);

  QSize sizeFromContents(ContentsType Type, const QStyleOption* Option, const QSize& Size,
                         const QWidget* Widget) const override;
  void drawControl(ControlElement Element, const QStyleOption* Option, QPainter* Painter,
                   const QWidget* Widget) const override;
  void drawPrimitive(PrimitiveElement Element, const QStyleOption* Option, QPainter* Painter,
                     const QWidget* Widget) const override;
  int pixelMetric(PixelMetric Metric, const QStyleOption* Option, const QWidget* Widget) const override;
};

// Events sent (synchronously) to the active window around menus, in place of the menu
// loop messages: PopupMenuStartEvent when a menu opens while no other menu is open,
// then, when the last open menu closes, PopupMenuClosedEvent followed by
// PopupMenuEndEvent. A window handles them in customEvent (or event). Nothing is sent
// while no window is active.
constexpr QEvent::Type PopupMenuClosedEvent = static_cast<QEvent::Type>(1125);
constexpr QEvent::Type PopupMenuStartEvent = static_cast<QEvent::Type>(1126);
constexpr QEvent::Type PopupMenuEndEvent = static_cast<QEvent::Type>(1127);

class TPopupMenuEvent : public QEvent {
 public:
  TPopupMenuEvent(Type EventType, QMenu* Menu, bool IsPopupMenu)
      : QEvent(EventType), Menu(Menu), IsPopupMenu(IsPopupMenu) {}
  // The menu that opened first (start) or closed last (closed, end).
  QMenu* Menu;
  // False for a drop-down of a menu bar, true for a popup menu.
  bool IsPopupMenu;
};

// Watches every menu of the application and sends the events above.
class TPopupListEx : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject* Object, QEvent* Event) override;

 private:
  QSet<QObject*> FOpenMenus;
  bool FIsPopupMenu = true;
  void MenuClosed(QObject* Menu);
};

// Start of the unit (counted): installs MenuShortCutToText as the program-wide shortcut
// text, creates the drawing style and installs the menu watcher. Needs the application.
void InitMyMenu();
// End of the unit: the last call removes the watcher, gives hooked menus back to the
// application style and frees the drawing style.
void DoneMyMenu();
// The drawing style (created by the first InitMyMenu or OwnerDraw... call).
TInternalObject* MenuDrawingStyle();
