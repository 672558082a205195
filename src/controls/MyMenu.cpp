/*
 * Menus are painted in two stages: the hooking routines mark actions with a property and put one
 * shared proxy style on the widgets holding them, and that style then measures and draws the
 * marked actions itself and passes the rest to its base. Layout and painting find the action
 * differently, by caption while there are no positions yet and by rectangle afterwards. Measuring
 * and drawing share the indent, the check-mark width and the shortcut text, so a change to one
 * side must be matched on the other. Colours and image lists are globals read at each measure or
 * paint. An application-wide event filter tracks open menus separately and reports the first
 * opening and the last closing.
 */
#include "controls/MyMenu.h"
#include "platform/ProgramState.h"

#include <QAction>
#include <QApplication>
#include <QFontInfo>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QStyleOptionMenuItem>
#include <algorithm>

#include "controls/CanvasUtils.h"
#include "controls/LibLang.h"
#include "controls/UtilsDPI.h"
#include "controls/XPParams.h"
#include "pixel/BmpData24.h"
#include "pixel/Filtres24.h"
#include "platform/Arith.h"

TImageList* MenuImageList = nullptr;
TImageList* MenuDisabledImageList = nullptr;
TColor MenuColor = clMenu;
TColor MenuTextColor = clMenuText;
TColor MenuDisabledTextColor = clGrayText;
TColor MenuShortCutColor = 128;
TColor MenuSeparatorColor = clGrayText;
TColor MenuSelFrameColor = clHighlight;
TColor MenuSelColor = clHighlight;

namespace {

// Two different marks with similar names: the first is put on a QAction by HookItem, the second on
// a menu or bar whose items have been gone through.
const char* const HookedProperty = "OwnerDrawn";
const char* const OwnerDrawProperty = "OwnerDraw";
const char* const ImageIndexProperty = "ImageIndex";

// 0 means not measured yet; MenuCheckMarkWidth fills it on first use.
int gCheckMarkWidth = 0;
int gInitCount = 0;
TInternalObject* gStyle = nullptr;
TPopupListEx* gPopupList = nullptr;
TShortCutToTextProc gShortCutToText = nullptr;

// System colours such as clMenu must go through ColorToRGB first, because their channels can't be
// read from the symbolic value.
QColor ToQColor(TColor Color) {
  const TColor C = ColorToRGB(Color);
  return QColor(GetRValue(C), GetGValue(C), GetBValue(C));
}

bool IsBarItem(const QAction* Item) {
  for (QObject* O : Item->associatedObjects())
    if (qobject_cast<QMenuBar*>(O)) return true;
  return false;
}

// A caption of a single dash counts as a separator here, besides Qt's own separator flag.
bool IsSeparatorItem(const QAction* Item) { return Item->isSeparator() || Item->text() == QLatin1String("-"); }

bool HasImage(const QAction* Item) { return MenuImageList && MenuItemImageIndex(Item) >= 0; }

bool IsChecked(const QAction* Item) { return Item->isCheckable() && Item->isChecked(); }

// The comparison spares a widget a needless restyle when several of its items are hooked one after
// another.
void UseDrawingStyle(QWidget* Widget) {
  if (Widget->style() != MenuDrawingStyle()) Widget->setStyle(MenuDrawingStyle());
}

void HookItem(QAction* Item) {
  Item->setProperty(HookedProperty, true);
  // The style goes to each widget that holds the action, so a toolbar sharing a menu's action
  // receives it too.
  for (QObject* O : Item->associatedObjects())
    if (auto* W = qobject_cast<QWidget*>(O)) UseDrawingStyle(W);
  if (QMenu* Sub = Item->menu()) UseDrawingStyle(Sub);
}

// The item and everything below it, at every depth (a menu met twice is done once).
void HookTree(QAction* Item, QSet<const QMenu*>& Done) {
  // The item is marked before the Done test, so two items that open the same submenu are both
  // hooked although the submenu is walked once. The test also ends the recursion when a menu leads
  // back to itself.
  HookItem(Item);
  QMenu* Sub = Item->menu();
  if (!Sub || Done.contains(Sub)) return;
  Done.insert(Sub);
  for (QAction* S : Sub->actions()) HookTree(S, Done);
}

// Like HookTree, but the item itself stays unmarked; this lets a bar item keep the style's drawing
// while its drop-down is hooked.
void HookSubItems(QAction* Item, QSet<const QMenu*>& Done) {
  QMenu* Sub = Item->menu();
  if (!Sub || Sub->actions().isEmpty() || Done.contains(Sub)) return;
  Done.insert(Sub);
  for (QAction* S : Sub->actions()) HookTree(S, Done);
}

// Pixel height of a font, the magnitude of its (negative) character height.
int FontPixelHeight(const QFont& Font) {
  // QFontInfo reports the font really in use, so a font given in points also yields a pixel size;
  // the result is at least 1.
  const int Pixels = QFontInfo(Font).pixelSize();
  return Pixels > 0 ? Pixels : 1;
}

void SetCanvasFont(TCanvas* Canvas, const QFont& Font) {
  Canvas->Font.Name = QFontInfo(Font).family();
  Canvas->Font.Height = -FontPixelHeight(Font);
  Canvas->Font.Style = Font.bold() ? TFontStyle::fsBold : TFontStyles{};
  Canvas->Font.Orientation = 0;
}

// The one-pixel bitmap merely supplies a canvas. SetCanvasFont prepares it as drawControl does, so
// the measured width fits the font used for painting.
int TextWidthIn(const QFont& Font, const QString& Text) {
  TBitmap Scratch(1, 1, TPixelFormat::pf24bit);
  SetCanvasFont(Scratch.Canvas(), Font);
  return Scratch.Canvas()->TextWidth(Text);
}

// Left margin of the caption.
int TextIndent(const QAction* Item) {
  // A bar item makes room for an image if it has one itself. In a drop-down the column is reserved
  // for all items once an image list is set, so captions line up: a list 16 pixels wide gives an
  // indent of 22.
  if (IsBarItem(Item)) return HasImage(Item) ? MenuImageList->Width() + 6 : 0;
  return MenuImageList ? MenuImageList->Width() + 6 : MenuCheckMarkWidth();
}

// The check mark, a tick in Color in a square of the check-mark width at (X, Y).
void DrawCheckMark(TCanvas* Canvas, int X, int Y, TColor Color) {
  const int W = MenuCheckMarkWidth();
  // The tick is laid out on a 16-unit grid and scaled. At width 16 the pen is 2 wide; at 13, S is
  // 0.8125 and the pen 1.625; below 12 the minimum of 1.5 takes over.
  const double S = W / 16.0;
  Canvas->Paint([&](QPainter& P) {
    QPen Pen(ToQColor(Color));
    Pen.setWidthF(std::max(1.5, 2 * S));
    Pen.setCapStyle(Qt::FlatCap);
    Pen.setJoinStyle(Qt::MiterJoin);
    P.setPen(Pen);
    P.setBrush(Qt::NoBrush);
    const QPointF Points[] = {{X + 4 * S, Y + 8 * S}, {X + 7 * S, Y + 11 * S}, {X + 12 * S, Y + 5 * S}};
    P.drawPolyline(Points, 3);
  });
}

// The arrow of an item that opens a submenu: a small triangle pointing right, centred in
// the rectangle R (the column right of the caption).
void DrawSubmenuArrow(TCanvas* Canvas, const TRect& R, TColor Color) {
  // Same 16-unit scale as the tick: at check-mark width 16 the triangle is 4 wide and 8 high.
  const double S = MenuCheckMarkWidth() / 16.0;
  const double CX = (R.Left + R.Right) / 2.0, CY = (R.Top + R.Bottom) / 2.0;
  Canvas->Paint([&](QPainter& P) {
    P.setPen(Qt::NoPen);
    P.setBrush(ToQColor(Color));
    const QPointF Points[] = {{CX - 2 * S, CY - 4 * S}, {CX + 2 * S, CY}, {CX - 2 * S, CY + 4 * S}};
    P.drawPolygon(Points, 3);
  });
}

// The image of a disabled item when no disabled list is given: its grey levels used as
// a mask through which the grey-text colour is painted on the menu background.
void DrawGeneratedDisabledImage(TCanvas* Canvas, const TRect& ItemRect, const TRect& ImageRect, int Index) {
  const int W = MenuImageList->Width(), H = MenuImageList->Height();
  TBitmap Back(W, H, TPixelFormat::pf24bit);
  // The item's background must already be on Canvas, since a piece of it is copied here as the
  // ground for the grey colour.
  Back.Canvas()->CopyRect(Rect(0, 0, W, H), Canvas,
                          Rect(ItemRect.Left + 1, ItemRect.Top + 1, ItemRect.Left + 1 + W, ItemRect.Top + 1 + H));
  TBitmap Grey(W, H, TPixelFormat::pf24bit);
  MenuImageList->Draw(Grey.Canvas(), 0, 0, Index);
  GrayScale(&Grey, Rect(0, 0, W, H));
  PaintColorMask24(&Grey, Rect(0, 0, W, H), &Back, 0, 0, Rect(0, 0, W, H), ColorToRGB(clGrayText), 100);
  Canvas->Draw(ImageRect.Left, ImageRect.Top, &Back);
}

void DrawItemText(TCanvas* Canvas, const TRect& R, const QString& Text, int Flags, TColor Color) {
  Canvas->Paint([&](QPainter& P) {
    P.setPen(ToQColor(Color));
    P.drawText(QRect(R.Left, R.Top, R.Width(), R.Height()), Flags, Text);
  });
}

// Width of the shortcut column that a menu adds to its widest item by itself; the
// owner-drawn widths already hold their shortcut texts, so they leave it out.
int PlatformShortCutColumn(const QMenu* Menu) {
  int Column = 0;
  const QFontMetrics Metrics = Menu->fontMetrics();
  for (const QAction* A : Menu->actions()) {
    if (!A->isVisible() || A->isSeparator()) continue;
    const QString Text = A->text();
    const qsizetype Tab = Text.indexOf(u'\t');
    // Text after a tab in the caption wins over the action's own shortcut. Both are measured as
    // the platform shows them, not through ShortCutToText, because the result has to equal what
    // the menu itself adds.
    if (Tab >= 0) Column = std::max(Column, Metrics.horizontalAdvance(Text.mid(Tab + 1)));
    else if (A->isShortcutVisibleInContextMenu() && !A->shortcut().isEmpty())
      Column = std::max(Column, Metrics.horizontalAdvance(A->shortcut().toString(QKeySequence::NativeText)));
  }
  return Column;
}

// The item an option of a menu or bar stands for, found by its place.
const QAction* ItemAtRect(const QWidget* Widget, const QRect& R) {
  // The lookup by centre point works once the menu has been laid out; during layout ItemByText is
  // used instead.
  if (auto* M = qobject_cast<const QMenu*>(Widget)) return M->actionAt(R.center());
  if (auto* B = qobject_cast<const QMenuBar*>(Widget)) return B->actionAt(R.center());
  return nullptr;
}

// The item an option stands for while the menu is being laid out (no places yet): the
// first one with the same caption and kind.
const QAction* ItemByText(const QWidget* Widget, const QStyleOptionMenuItem* Option) {
  if (!Widget) return nullptr;
  const bool Separator = Option->menuItemType == QStyleOptionMenuItem::Separator;
  QString Text = Option->text;
  // The option's caption may carry the shortcut after a tab, as in "Open", tab, "Ctrl+O"; it is
  // cut off before comparing with the action's text.
  const qsizetype Tab = Text.indexOf(u'\t');
  if (Tab >= 0) Text.truncate(Tab);
  for (const QAction* A : Widget->actions()) {
    if (!A->isVisible() || A->isSeparator() != Separator) continue;
    // Separators match by kind alone, so each of them is measured as the first visible one.
    if (Separator || A->text() == Text) return A;
  }
  return nullptr;
}

TOwnerDrawState StateOf(const QStyleOptionMenuItem* Option, const QAction* Item, const QStyle* Style,
                        const QWidget* Widget) {
  TOwnerDrawState State{};
  if (Option->state & QStyle::State_Selected) State |= TOwnerDrawStateFlag::odSelected;
  // Either source is enough: an option drawn as disabled or an action that is disabled. Both flags
  // are set together.
  if (!(Option->state & QStyle::State_Enabled) || !Item->isEnabled()) State |= TOwnerDrawStateFlag::odDisabled | TOwnerDrawStateFlag::odGrayed;
  if (IsChecked(Item)) State |= TOwnerDrawStateFlag::odChecked;
  if (Option->menuItemType == QStyleOptionMenuItem::DefaultItem) State |= TOwnerDrawStateFlag::odDefault;
  // When the style asks for no underlined shortcut letters, the flag makes AdvancedDrawItem hide
  // the mnemonic marks.
  if (!Style->styleHint(QStyle::SH_UnderlineShortcut, Option, Widget)) State |= TOwnerDrawStateFlag::odNoAccel;
  return State;
}

}  // namespace

// These values repeat the initialisers at the top, so a changed default has to be changed in both
// places. The image lists are just forgotten, not freed.
void ResetMenuState() {
  MenuImageList = nullptr;
  MenuDisabledImageList = nullptr;
  MenuColor = clMenu;
  MenuTextColor = clMenuText;
  MenuDisabledTextColor = clGrayText;
  MenuShortCutColor = 128;
  MenuSeparatorColor = clGrayText;
  MenuSelFrameColor = clHighlight;
  MenuSelColor = clHighlight;
  gCheckMarkWidth = 0;
}

void SetMenuColors(TColor Highlight) {
  MenuSelFrameColor = Highlight;
  // The mixes read the current MenuColor and MenuTextColor, so set those two first and call again
  // after changing them. A menu channel of 200 and a highlight channel of 100 give a selection
  // channel of about 180.
  MenuSelColor = MixColors(MenuColor, Highlight, 0.2);
  MenuDisabledTextColor = MixColors(MenuTextColor, MenuColor, 0.7);
  MenuSeparatorColor = MenuDisabledTextColor;
}

int MenuItemImageIndex(const QAction* Item) {
  if (!Item) return -1;
  const QVariant V = Item->property(ImageIndexProperty);
  // An absent property gives -1, which HasImage treats as no image.
  return V.isValid() ? V.toInt() : -1;
}

void SetMenuItemImageIndex(QAction* Item, int Index) {
  if (Item) Item->setProperty(ImageIndexProperty, Index);
}

bool IsOwnerDrawnItem(const QAction* Item) { return Item && Item->property(HookedProperty).toBool(); }

bool IsOwnerDrawMenu(const QWidget* Menu) { return Menu && Menu->property(OwnerDrawProperty).toBool(); }

void OwnerDrawMainMenu(QMenuBar* Menu, bool HookBarItems) {
  if (!Menu || IsOwnerDrawMenu(Menu)) return;
  // The mark makes a second call return at once, so items added afterwards have to go through
  // OwnerDrawMenuItem.
  Menu->setProperty(OwnerDrawProperty, true);
  const QList<QAction*> Items = Menu->actions();
  // One set serves all bar items, so a submenu shared by two drop-downs is walked once.
  QSet<const QMenu*> Done;
  for (qsizetype i = Items.size() - 1; i >= 0; --i) {
    // Without this call the bar items stay unmarked, and marking the items below them doesn't put
    // the drawing style on the bar.
    if (HookBarItems) HookItem(Items[i]);
    HookSubItems(Items[i], Done);
  }
}

void OwnerDrawMenu(QMenu* Menu) {
  if (!Menu || IsOwnerDrawMenu(Menu)) return;
  Menu->setProperty(OwnerDrawProperty, true);
  // Set directly, so that a menu still empty gets the style as well; otherwise it would come from
  // hooking its items.
  UseDrawingStyle(Menu);
  const QList<QAction*> Items = Menu->actions();
  // The menu starts out as done, so a submenu that leads back to it isn't followed again.
  QSet<const QMenu*> Done{Menu};
  for (qsizetype i = Items.size() - 1; i >= 0; --i) HookTree(Items[i], Done);
}

void OwnerDrawMenuItem(QAction* Item) {
  // An item already hooked is not walked again; sub-items added below it later must be passed in
  // themselves.
  if (!Item || IsOwnerDrawnItem(Item)) return;
  QSet<const QMenu*> Done;
  HookTree(Item, Done);
}

QString MenuShortCutToText(const QKeySequence& ShortCut) {
  if (ShortCut.isEmpty()) return {};
  const QKeyCombination Combination = ShortCut[0];
  const int Key = Combination.key();
  const Qt::KeyboardModifiers Modifiers = Combination.keyboardModifiers();
  QString Name;
  switch (Key) {
    case Qt::Key_Backspace: Name = LibMnuBkSp; break;
    case Qt::Key_Tab: Name = LibMnuTab; break;
    case Qt::Key_Return:
    case Qt::Key_Enter: Name = LibMnuEnter; break;
    case Qt::Key_Escape: Name = LibMnuEsc; break;
    case Qt::Key_Space: Name = LibMnuSpace; break;
    case Qt::Key_PageUp: Name = LibMnuPgUp; break;
    case Qt::Key_PageDown: Name = LibMnuPgDn; break;
    case Qt::Key_End: Name = LibMnuEnd; break;
    case Qt::Key_Home: Name = LibMnuHome; break;
    case Qt::Key_Left: Name = LibMnuLeft; break;
    case Qt::Key_Up: Name = LibMnuUp; break;
    case Qt::Key_Right: Name = LibMnuRight; break;
    case Qt::Key_Down: Name = LibMnuDown; break;
    case Qt::Key_Insert: Name = LibMnuIns; break;
    case Qt::Key_Delete: Name = LibMnuDel; break;
    default:
      // Qt's key codes for 0-9 and A-Z equal the character codes, so the cast gives the character
      // directly.
      if ((Key >= Qt::Key_0 && Key <= Qt::Key_9) || (Key >= Qt::Key_A && Key <= Qt::Key_Z))
        Name = QChar(static_cast<char16_t>(Key));
      else if (Key >= Qt::Key_F1 && Key <= Qt::Key_F24)
        Name = QStringLiteral("F%1").arg(Key - Qt::Key_F1 + 1);
      else if (Key != Qt::Key_unknown && Key != 0)
        Name = QKeySequence(Key).toString(QKeySequence::NativeText);
  }
  // A key without a name empties the whole text, even when modifiers are present.
  if (Name.isEmpty()) return {};
  QString Text;
  // Nothing is put between the parts, so any separator has to be in the modifier texts themselves.
  // The Meta and keypad modifiers add no text.
  if (Modifiers & Qt::ShiftModifier) Text += LibMnuShift;
  if (Modifiers & Qt::ControlModifier) Text += LibMnuCtrl;
  if (Modifiers & Qt::AltModifier) Text += LibMnuAlt;
  return Text + Name;
}

QString ShortCutToText(const QKeySequence& ShortCut) {
  return gShortCutToText ? gShortCutToText(ShortCut) : ShortCut.toString(QKeySequence::NativeText);
}

void SetShortCutToTextProc(TShortCutToTextProc Proc) { gShortCutToText = Proc; }

int MenuCheckMarkWidth() {
  // Needs the application object. The width is at least 8 and stays as first measured, even if the
  // application style changes, until ResetMenuState clears it.
  if (gCheckMarkWidth == 0) gCheckMarkWidth = std::max(8, QApplication::style()->pixelMetric(QStyle::PM_IndicatorWidth));
  return gCheckMarkWidth;
}

// --- Measuring and drawing

TInternalObject::TInternalObject() : QProxyStyle(static_cast<QStyle*>(nullptr)) {}

void TInternalObject::MeasureItem(const QAction* Item, const QFont& Font, int& Width, int& Height) {
  if (!Item) return;
  if (IsSeparatorItem(Item)) {
    Height = Win8OrLater ? 7 : WinVistaOrLater ? 8 : 9;
  } else {
    // The padding of 8 pixels at 96 dpi grows with the screen: 12 at 144 dpi.
    int H = MulDiv(8, ScreenPixelsPerInch(), 96) + FontPixelHeight(Font);
    if (MenuImageList) {
      const int ImageHeight = MenuImageList->Height();
      // The row holds the image plus one pixel above and below, and its height is kept at the same
      // parity so the image centres exactly. With a 13-pixel font at 96 dpi H is 21; a 16-pixel
      // image needs 18, the sum 39 is odd, so H becomes 22. A 24-pixel image raises it to 26.
      if (ImageHeight + 2 > H) H = ImageHeight + 2;
      else if ((H + ImageHeight + 2) % 2 != 0) ++H;
    }
    Height = H;
  }
  const int Indent = TextIndent(Item);
  if (IsBarItem(Item)) {
    // The incoming platform width already covers the caption, so just the room for an image is
    // added.
    Width += Indent;
    return;
  }
  QString Text = Item->text();
  // "XX" is measured as the gap between caption and shortcut; it is not drawn.
  if (!Item->shortcut().isEmpty()) Text += QLatin1String("XX") + ShortCutToText(Item->shortcut());
  // The last term reserves the right-hand column that AdvancedDrawItem keeps free for the submenu
  // arrow. An indent of 22, a text of 100 and a check mark of 16 give 138.
  Width = Indent + TextWidthIn(Font, Text) + MenuCheckMarkWidth();
}

void TInternalObject::AdvancedDrawItem(const QAction* Item, TCanvas* Canvas, const TRect& Rect,
                                       TOwnerDrawState State) {
  if (!Item || !Canvas) return;
  const bool Bar = IsBarItem(Item);
  Canvas->Brush.Style = TBrushStyle::bsSolid;
  if (IsSeparatorItem(Item)) {
    FillRectColor(Canvas, MenuColor, Rect);
    const int Y = (Rect.Top + Rect.Bottom) / 2;
    // The line is one pixel high: in a row from 0 to 7, Y is 3, leaving three pixels on either
    // side. The parameter Rect hides the function of that name, hence the leading colons.
    FillRectColor(Canvas, MenuSeparatorColor, ::Rect(Rect.Left, Y, Rect.Right, Y + 1));
    return;
  }

  // Background: the framed selection, else the menu colour.
  if (HasFlag(State, TOwnerDrawStateFlag::odSelected | TOwnerDrawStateFlag::odHotLight)) {
    TRect R = Rect;
    if (Bar) {
      // A selected bar item is one pixel shorter at top and bottom; those rows keep the ground
      // that drawControl painted beforehand.
      ++R.Top;
      --R.Bottom;
    }
    Canvas->Brush.Color = MenuSelFrameColor;
    Canvas->FrameRect(R);
    InflateRect(R, -1, -1);
    Canvas->Brush.Color = MenuSelColor;
    Canvas->FillRect(R);
  } else {
    Canvas->Brush.Color = Bar ? clMenuBar : MenuColor;
    Canvas->FillRect(Rect);
  }

  const bool Checked = IsChecked(Item);
  const bool Disabled = HasFlag(State, TOwnerDrawStateFlag::odDisabled);
  // Filled in just when there is an image list; the uses below depend on the same condition.
  TRect ImageRect;
  if (MenuImageList) {
    const int W = MenuImageList->Width(), H = MenuImageList->Height();
    const int T = (Rect.Top + Rect.Bottom - H) / 2;
    ImageRect = ::Rect(Rect.Left + 1, T, Rect.Left + 1 + W, T + H);
  }
  // A checked item shows the tick in place of its image. A disabled one takes its image from the
  // disabled list if that is set, and otherwise gets one generated from the normal image.
  if (HasImage(Item) && !Checked) {
    const int Index = MenuItemImageIndex(Item);
    if (!Disabled) MenuImageList->Draw(Canvas, Rect.Left + 1, Rect.Top + 1, Index);
    else if (MenuDisabledImageList) MenuDisabledImageList->Draw(Canvas, ImageRect.Left, ImageRect.Top, Index);
    else DrawGeneratedDisabledImage(Canvas, Rect, ImageRect, Index);
  }

  if (HasFlag(State, TOwnerDrawStateFlag::odDefault)) Canvas->Font.Style |= TFontStyle::fsBold;
  const TColor TextColor = Disabled ? MenuDisabledTextColor : MenuTextColor;
  Canvas->Font.Color = TextColor;

  const int CheckWidth = MenuCheckMarkWidth();
  if (Checked) {
    // With an image list the tick sits in a frame the size of an image; without one it uses the
    // plain check-mark column over the full row height.
    TRect Box = MenuImageList ? ImageRect : ::Rect(Rect.Left, Rect.Top, Rect.Left + CheckWidth, Rect.Bottom);
    if (MenuImageList) {
      Canvas->Pen.Color = TextColor;
      Canvas->Pen.Style = TPenStyle::psSolid;
      Canvas->Pen.Width = 1;
      Canvas->Rectangle(Box);
    }
    DrawCheckMark(Canvas, (Box.Left + Box.Right - CheckWidth) / 2 + 1, (Box.Top + Box.Bottom - CheckWidth) / 2,
                  TextColor);
  }

  int Flags = Qt::TextSingleLine | Qt::AlignVCenter | Qt::TextDontClip;
  Flags |= HasFlag(State, TOwnerDrawStateFlag::odNoAccel) ? Qt::TextHideMnemonic : Qt::TextShowMnemonic;
  TRect TextRect = Rect;
  --TextRect.Bottom;
  TextRect.Left += TextIndent(Item);
  if (Bar) {
    // The caption is centred in what remains right of the image. Bar items end here, without
    // shortcut or arrow.
    DrawItemText(Canvas, TextRect, Item->text(), Flags | Qt::AlignHCenter, TextColor);
    return;
  }
  // Shortcuts end before this column, so they line up whether or not a row has an arrow.
  TextRect.Right -= CheckWidth;
  DrawItemText(Canvas, TextRect, Item->text(), Flags | Qt::AlignLeft, TextColor);
  if (Item->menu()) DrawSubmenuArrow(Canvas, ::Rect(TextRect.Right, Rect.Top, Rect.Right, Rect.Bottom), TextColor);
  const QString ShortCut = ShortCutToText(Item->shortcut());
  if (!ShortCut.isEmpty()) {
    const TColor Color = HasFlag(State, TOwnerDrawStateFlag::odDisabled | TOwnerDrawStateFlag::odSelected) ? TextColor : MenuShortCutColor;
    // Both mnemonic flags are removed so that an ampersand belonging to the shortcut is printed as
    // it is.
    DrawItemText(Canvas, TextRect, ShortCut, (Flags & ~Qt::TextShowMnemonic & ~Qt::TextHideMnemonic) | Qt::AlignRight,
                 Color);
  }
}

QSize TInternalObject::sizeFromContents(ContentsType Type, const QStyleOption* Option, const QSize& Size,
                                        const QWidget* Widget) const {
  const auto* MenuOption = qstyleoption_cast<const QStyleOptionMenuItem*>(Option);
  if (MenuOption && (Type == CT_MenuItem || Type == CT_MenuBarItem)) {
    // A null widget yields no item, so past the next test both Item and Widget are valid.
    const QAction* Item = ItemByText(Widget, MenuOption);
    if (IsOwnerDrawnItem(Item)) {
      const QSize Base = QProxyStyle::sizeFromContents(Type, Option, Size, Widget);
      int Width = Base.width(), Height = Base.height();
      MeasureItem(Item, Widget->font(), Width, Height);
      // The measured height is dropped for bar items, leaving the bar's height to the base style.
      if (Type == CT_MenuBarItem) return {Width, Base.height()};
      // The menu adds its shortcut column to the widest item afterwards. With 180 measured and a
      // column of 50, 130 is returned and the menu arrives at 180 again.
      if (auto* Menu = qobject_cast<const QMenu*>(Widget)) Width -= PlatformShortCutColumn(Menu);
      return {std::max(1, Width), Height};
    }
  }
  return QProxyStyle::sizeFromContents(Type, Option, Size, Widget);
}

void TInternalObject::drawControl(ControlElement Element, const QStyleOption* Option, QPainter* Painter,
                                  const QWidget* Widget) const {
  const auto* MenuOption = qstyleoption_cast<const QStyleOptionMenuItem*>(Option);
  if (MenuOption && (Element == CE_MenuItem || Element == CE_MenuBarItem)) {
    const QAction* Item = ItemAtRect(Widget, MenuOption->rect);
    if (IsOwnerDrawnItem(Item)) {
      const QRect R = MenuOption->rect;
      if (R.width() <= 0 || R.height() <= 0) return;
      // The item is painted in its own bitmap with coordinates from 0, then copied to its place in
      // the menu.
      TBitmap Item24(R.width(), R.height(), TPixelFormat::pf24bit);
      TCanvas* Canvas = Item24.Canvas();
      // What lies under the item (the bar's background around a selected bar item).
      Canvas->Paint([&](QPainter& P) {
        P.setBrush(ToQColor(Element == CE_MenuBarItem ? clMenuBar : MenuColor));
        P.setPen(Qt::NoPen);
        P.drawRect(0, 0, R.width(), R.height());
      });
      // This has to come before AdvancedDrawItem, which draws in whatever font the canvas holds.
      SetCanvasFont(Canvas, Widget ? Widget->font() : QApplication::font());
      AdvancedDrawItem(Item, Canvas, ::Rect(0, 0, R.width(), R.height()), StateOf(MenuOption, Item, this, Widget));
      Painter->drawImage(R.topLeft(), Item24.ToImage());
      return;
    }
    if (Item && Element == CE_MenuItem && MenuOption->text.contains(u'\t') && !Item->shortcut().isEmpty()) {
      // Items of the style's own drawing show the program's shortcut text too.
      QStyleOptionMenuItem Copy(*MenuOption);
      // The caption up to the tab stays and the rest is replaced. The option is const, so the
      // change is made in a copy.
      Copy.text = Copy.text.left(Copy.text.indexOf(u'\t')) + u'\t' + ShortCutToText(Item->shortcut());
      QProxyStyle::drawControl(Element, &Copy, Painter, Widget);
      return;
    }
  }
  // Keeps the space not covered by items in the same colour as the item backgrounds.
  if (Element == CE_MenuEmptyArea && qobject_cast<const QMenu*>(Widget)) {
    Painter->fillRect(Option->rect, ToQColor(MenuColor));
    return;
  }
  QProxyStyle::drawControl(Element, Option, Painter, Widget);
}

void TInternalObject::drawPrimitive(PrimitiveElement Element, const QStyleOption* Option, QPainter* Painter,
                                    const QWidget* Widget) const {
  if (qobject_cast<const QMenu*>(Widget)) {
    if (Element == PE_PanelMenu) {
      Painter->fillRect(Option->rect, ToQColor(MenuColor));
      return;
    }
    if (Element == PE_FrameMenu) {
      Painter->save();
      Painter->setPen(ToQColor(MenuSeparatorColor));
      Painter->setBrush(Qt::NoBrush);
      // A one-pixel outline covers one pixel more than the rectangle's width and height, so it is
      // shrunk by 1 to keep the right and bottom edges inside.
      Painter->drawRect(Option->rect.adjusted(0, 0, -1, -1));
      Painter->restore();
      return;
    }
  }
  QProxyStyle::drawPrimitive(Element, Option, Painter, Widget);
}

int TInternalObject::pixelMetric(PixelMetric Metric, const QStyleOption* Option, const QWidget* Widget) const {
  switch (Metric) {
    // Leaves exactly the room for the one-pixel frame drawn in drawPrimitive.
    case PM_MenuPanelWidth: return 1;
    case PM_MenuHMargin: return 2;
    case PM_MenuVMargin: return 2;
    default: return QProxyStyle::pixelMetric(Metric, Option, Widget);
  }
}

// --- Menu notifications

namespace {

bool IsBarDropDown(const QMenu* Menu) {
  // A menu counts as a drop-down when the action that opens it sits in a menu bar.
  for (QObject* O : Menu->menuAction()->associatedObjects())
    if (qobject_cast<QMenuBar*>(O)) return true;
  return false;
}

void SendPopupEvent(QEvent::Type Type, QMenu* Menu, bool IsPopupMenu) {
  QWidget* Active = QApplication::activeWindow();
  if (!Active) return;
  // The event can live on the stack because sendEvent returns after it has been handled; a
  // receiver must not keep a pointer to it.
  TPopupMenuEvent Event(Type, Menu, IsPopupMenu);
  QCoreApplication::sendEvent(Active, &Event);
}

}  // namespace

bool TPopupListEx::eventFilter(QObject* Object, QEvent* Event) {
  const QEvent::Type Type = Event->type();
  if (Type != QEvent::Show && Type != QEvent::Hide) return false;
  auto* Menu = qobject_cast<QMenu*>(Object);
  // Only menus shown as windows of their own count, not ones embedded in another widget.
  if (!Menu || !Menu->isWindow()) return false;
  if (Type == QEvent::Show) {
    if (FOpenMenus.contains(Menu)) return false;
    FOpenMenus.insert(Menu);
    // Covers a menu destroyed while open, which would otherwise stay in the set and hold back the
    // closing events. The unique connection prevents a second one when the same menu opens again.
    connect(Menu, &QObject::destroyed, this, &TPopupListEx::MenuClosed, Qt::UniqueConnection);
    // A drop-down opening makes the count 1 and sends the start event; its submenu makes it 2 and
    // sends nothing. The closing events follow when the count is back at 0.
    if (FOpenMenus.size() == 1) {
      FIsPopupMenu = !IsBarDropDown(Menu);
      SendPopupEvent(PopupMenuStartEvent, Menu, FIsPopupMenu);
    }
  } else {
    MenuClosed(Menu);
  }
  // The filter just observes: it returns false on each path, so the events go on to their
  // receivers.
  return false;
}

void TPopupListEx::MenuClosed(QObject* Menu) {
  // A menu hidden first and destroyed later arrives here twice; the second time it is no longer in
  // the set and nothing is sent.
  if (!FOpenMenus.remove(Menu) || !FOpenMenus.isEmpty()) return;
  // A menu being destroyed is no QMenu any more: the events then name no menu.
  QMenu* M = qobject_cast<QMenu*>(Menu);
  // The kind was stored at the opening, since a destroyed menu can no longer be asked.
  SendPopupEvent(PopupMenuClosedEvent, M, FIsPopupMenu);
  SendPopupEvent(PopupMenuEndEvent, M, FIsPopupMenu);
}

TInternalObject* MenuDrawingStyle() {
  // The hooking routines may need the style before InitMyMenu has run, so it is created on demand.
  if (!gStyle) gStyle = new TInternalObject();
  return gStyle;
}

void InitMyMenu() {
  if (gInitCount++ > 0) return;
  SetShortCutToTextProc(&MenuShortCutToText);
  MenuDrawingStyle();
  gPopupList = new TPopupListEx();
  // Installed on the application object, the filter sees the events of all its widgets, so menus
  // need no registration.
  qApp->installEventFilter(gPopupList);
}

void DoneMyMenu() {
  // A surplus call does nothing and can't drive the count below 0. After two InitMyMenu calls, the
  // first DoneMyMenu leaves 1 and returns; the second cleans up.
  if (gInitCount == 0 || --gInitCount > 0) return;
  qApp->removeEventFilter(gPopupList);
  delete gPopupList;
  gPopupList = nullptr;
  if (gStyle) {
    // Widgets don't own a style set on them, so each one using it must let go before the style is
    // deleted, or it would keep a dangling pointer.
    for (QWidget* W : QApplication::allWidgets())
      if (W->style() == gStyle) W->setStyle(nullptr);
    delete gStyle;
    gStyle = nullptr;
  }
  SetShortCutToTextProc(nullptr);
}

// The state of this unit goes back to its start values with the program's.
namespace {
// The initialiser performs the registration during static initialisation, so no explicit call is
// needed.
const bool StateResetRegistered = RegisterStateReset(ResetMenuState);
}  // namespace
