/*
 * Shows pick lists and tool buttons as pictures by taking over the paint events of Qt widgets. A
 * helper object, child of the widget and found again by its object name, filters those events,
 * gathers state flags and calls a painter function. The painter draws on an off-screen bitmap,
 * which is then copied to the widget. For combo boxes the same helper is also the list's delegate,
 * so one painter serves both the list and the closed box. Item order is the contract between the
 * routines that fill a combo and those that turn an index back into a style or colour. Line
 * samples go through one replaceable renderer shared by the whole program.
 */
#include "controls/CompUtils.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFontInfo>
#include <QFontMetrics>
#include <QPainter>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QVariant>
#include <QWidget>

#include "controls/CanvasUtils.h"
#include "controls/DlgColors.h"
#include "controls/DlgEx.h"
#include "controls/FontUtils.h"
#include "controls/UtilsDPI.h"
#include "pixel/Shadow.h"

namespace {

// Height of a one-pixel window border on the screen.
constexpr int BorderHeight = 1;

TColor FromQColor(const QColor& C) { return RGB(C.red(), C.green(), C.blue()); }

using TItemPainter = void (*)(const QComboBox*, TCanvas*, int, const TRect&, TOwnerDrawState);

// Runs Proc on a bitmap of R's size and draws the bitmap at R.
void PaintThroughCanvas(QPainter* Painter, const QRect& R, const std::function<void(TCanvas*, const TRect&)>& Proc) {
  // An empty area returns before a bitmap is made, so Proc is not called at all.
  if (R.width() <= 0 || R.height() <= 0) return;
  TBitmap B(R.width(), R.height(), TPixelFormat::pf24bit);
  // Proc works in bitmap coordinates: a list item at (0, 40) of 100 by 20 is painted as (0, 0,
  // 100, 20), and the copy below puts it at y = 40.
  Proc(B.Canvas(), TRect{0, 0, R.width(), R.height()});
  Painter->drawImage(R.topLeft(), B.ToImage());
}

// The name under which PrepareCombo finds the drawer of an earlier fill.
const char* const DrawerName = "ComboItemDrawer";

// Draws the items of an owner-drawn combo box, in its list (as the list's delegate) and
// in its edit part (as a filter of the combo's paint events).
class TComboItemDrawer : public QStyledItemDelegate {
 public:
  // The combo is the parent, so it owns the drawer and FCombo stays valid for the drawer's life.
  // The item height is fixed here; a later font change takes effect at the next fill.
  TComboItemDrawer(QComboBox* Combo, TItemPainter Painter, int ItemHeight)
      : QStyledItemDelegate(Combo), FCombo(Combo), FPainter(Painter), FItemHeight(ItemHeight) {
    setObjectName(QLatin1String(DrawerName));
  }

  // Translates Qt's item state into owner-draw flags. odComboBoxEdit is left out, which is how a
  // painter tells a list item from the closed box.
  void paint(QPainter* Painter, const QStyleOptionViewItem& Option, const QModelIndex& Index) const override {
    TOwnerDrawState State{};
    if (Option.state & QStyle::State_Selected) State |= TOwnerDrawStateFlag::odSelected;
    if (Option.state & QStyle::State_HasFocus) State |= TOwnerDrawStateFlag::odFocused;
    if (!FCombo->isEnabled()) State |= TOwnerDrawStateFlag::odDisabled;
    PaintThroughCanvas(Painter, Option.rect, [&](TCanvas* Canvas, const TRect& R) {
      FPainter(FCombo, Canvas, Index.row(), R, State);
    });
  }

  QSize sizeHint(const QStyleOptionViewItem& Option, const QModelIndex& Index) const override {
    return {QStyledItemDelegate::sizeHint(Option, Index).width(), FItemHeight};
  }

  // The base class treats the filtered object as an item editor, so events of the combo must not
  // reach it. Returning true for a paint event keeps the combo from drawing itself over the
  // picture; its other events pass through untouched.
  bool eventFilter(QObject* Object, QEvent* Event) override {
    // The combo itself is no editor of the list: only its painting is ours.
    if (Object == FCombo) {
      if (Event->type() != QEvent::Paint) return false;
      PaintCombo();
      return true;
    }
    return QStyledItemDelegate::eventFilter(Object, Event);
  }

 private:
  QComboBox* FCombo;
  TItemPainter FPainter;
  int FItemHeight;

  // Lets the style draw the frame and arrow first, then covers the edit field with the picture of
  // the current item. The index handed to the painter is -1 when nothing is selected.
  void PaintCombo() {
    QStylePainter Painter(FCombo);
    QStyleOptionComboBox Option;
    Option.initFrom(FCombo);
    Option.editable = false;
    Option.frame = FCombo->hasFrame();
    Option.subControls = QStyle::SC_All;
    Painter.drawComplexControl(QStyle::CC_ComboBox, Option);
    const QRect Edit =
        FCombo->style()->subControlRect(QStyle::CC_ComboBox, &Option, QStyle::SC_ComboBoxEditField, FCombo);
    TOwnerDrawState State = TOwnerDrawStateFlag::odComboBoxEdit;
    // Focus is shown as selection here. SampleBackground and ListBackground both allow for it, so
    // a closed box with focus stays white.
    if (FCombo->hasFocus()) State |= TOwnerDrawStateFlag::odSelected | TOwnerDrawStateFlag::odFocused;
    if (!FCombo->isEnabled()) State |= TOwnerDrawStateFlag::odDisabled;
    PaintThroughCanvas(&Painter, Edit, [&](TCanvas* Canvas, const TRect& R) {
      FPainter(FCombo, Canvas, FCombo->currentIndex(), R, State);
    });
  }
};

// Owner drawing with fixed item height; the combo is emptied.
void PrepareCombo(QComboBox* Combo, TItemPainter Painter) {
  // The search is for the base class plus the name. Without removing the earlier drawer, a second
  // fill would leave two filters on the combo, each with its own painter.
  if (auto* Old = Combo->findChild<QStyledItemDelegate*>(QLatin1String(DrawerName), Qt::FindDirectChildrenOnly)) {
    Combo->removeEventFilter(Old);
    // The view gets a plain delegate before the old drawer is deleted, so that it does not keep a
    // pointer to a dead object.
    Combo->setItemDelegate(new QStyledItemDelegate(Combo));
    delete Old;
  }
  const QWidget* MainForm = GetDialogOwnerWindow(nullptr);
  // With the framed edit height this comes to the font height plus 2: a font 16 high gives 16 + 8
  // - 6 = 18.
  const int ItemHeight = FontEditHeight(MainForm ? MainForm->font() : QApplication::font(), true) - 6;
  auto* Drawer = new TComboItemDrawer(Combo, Painter, ItemHeight);
  Combo->setItemDelegate(Drawer);
  Combo->installEventFilter(Drawer);
  Combo->clear();
  Combo->update();
}

// The result can still be -1, when nothing is selected, so callers have to handle a negative
// index.
int ResolveIndex(const QComboBox* Combo, int Index) { return Index == -1 ? Combo->currentIndex() : Index; }

bool ListOpen(const QComboBox* Combo) { return Combo->view() && Combo->view()->isVisible(); }

// Background of the style samples: the combo's colour when it is disabled, white for an
// unselected item and the edit part, the highlight colour for the selected list item.
TColor SampleBackground(const QComboBox* Combo, TOwnerDrawState State) {
  if (!Combo->isEnabled()) return FromQColor(Combo->palette().color(QPalette::Disabled, QPalette::Base));
  // The edit part carries odSelected whenever the combo has focus, so odSelected alone does not
  // mean a highlighted list item.
  if (!HasFlag(State, TOwnerDrawStateFlag::odSelected) || HasFlag(State, TOwnerDrawStateFlag::odComboBoxEdit)) return clWhite;
  return HighlightColor;
}

// Background of the font and colour items: the highlight for the selected item of the
// open list, else white.
TColor ListBackground(const QComboBox* Combo, TOwnerDrawState State) {
  return HasFlag(State, TOwnerDrawStateFlag::odSelected) && ListOpen(Combo) ? HighlightColor : clWhite;
}

void DefaultStyleLine(TCanvas* Canvas, int LineType, double X1, double Y1, double X2, double Y2, const TRect& Clip) {
  // psClear, anything above it and negative types draw nothing, and the canvas is left as it was.
  if (LineType < static_cast<int>(TPenStyle::psSolid) || LineType >= static_cast<int>(TPenStyle::psClear)) return;
  const TPen SavedPen = Canvas->Pen;
  // Having no clip is a state of its own: it is restored with ResetClip, not by setting the old
  // rectangle again.
  const bool HadClip = Canvas->HasClip();
  const TRect SavedClip = Canvas->ClipRect();
  Canvas->Pen.Style = static_cast<TPenStyle>(LineType);
  Canvas->IntersectClipRect(Clip);
  Canvas->Paint([&](QPainter& P) {
    QPen Pen = P.pen();
    // Other caps lengthen every dash by half the pen width at both ends; with a pen 4 wide that is
    // 2 pixels each, which eats into the gaps.
    Pen.setCapStyle(Qt::FlatCap);
    P.setPen(Pen);
    P.drawLine(QPointF(X1, Y1), QPointF(X2, Y2));
  });
  if (HadClip) Canvas->SetClipRect(SavedClip);
  else Canvas->ResetClip();
  Canvas->Pen = SavedPen;
}

// Created at first use and returned by reference, so that SetStyleLineRenderer can assign to the
// same object DrawPenStyleItem calls.
TStyleLineRenderer& StyleLineRenderer() {
  static TStyleLineRenderer Renderer = &DefaultStyleLine;
  return Renderer;
}

struct TNamedColor {
  const char* Name;
  TColor Color;
};
// The one source for both the combo's items and ColorComboColors, which keeps the two in the same
// order.
constexpr TNamedColor ComboColors[] = {{"Red", clRed},         {"Green", clGreen},     {"Blue", clBlue},
                                       {"Yellow", clYellow},   {"Fuchsia", clFuchsia}, {"Aqua", clAqua}};

}  // namespace

int FontEditHeight(const QFont& Font, bool Ctl3D) {
  const QFontMetrics Metrics(Font);
  // A font 16 high gives 24 with the sunken frame and 22 with the flat one.
  return Metrics.height() + (Ctl3D ? 8 : 6) * BorderHeight;
}

int ControlEditHeight(const QWidget* Control) {
  if (!Control) return 0;
  const QVariant Ctl3D = Control->property("Ctl3D");
  // A property that was never set is invalid and would convert to false, hence the separate test
  // that makes the framed height the default.
  return FontEditHeight(Control->font(), !Ctl3D.isValid() || Ctl3D.toBool());
}

void SetStyleLineRenderer(TStyleLineRenderer Renderer) {
  // An empty function is replaced by the default, so the stored renderer can be called without a
  // test.
  StyleLineRenderer() = Renderer ? std::move(Renderer) : TStyleLineRenderer(&DefaultStyleLine);
}

// --- Brush styles

void FillBrushStyleCombo(QComboBox* Combo) {
  if (!Combo) return;
  PrepareCombo(Combo, &DrawBrushStyleItem);
  // The order must match the cases of BrushStyleFromCombo, which goes by index and not by text.
  Combo->addItems({"bsSolid", "bsHorizontal", "bsVertical", "bsFDiagonal", "bsBDiagonal", "bsCross", "bsDiagCross"});
  Combo->setCurrentIndex(0);
}

TBrushStyle BrushStyleFromCombo(const QComboBox* Combo, int Index) {
  if (!Combo) return TBrushStyle::bsClear;
  // With nothing selected the index stays -1 and ends in the default case, as does an index past
  // the last item.
  switch (ResolveIndex(Combo, Index)) {
    case 0: return TBrushStyle::bsSolid;
    case 1: return TBrushStyle::bsHorizontal;
    case 2: return TBrushStyle::bsVertical;
    case 3: return TBrushStyle::bsFDiagonal;
    case 4: return TBrushStyle::bsBDiagonal;
    case 5: return TBrushStyle::bsCross;
    case 6: return TBrushStyle::bsDiagCross;
    default: return TBrushStyle::bsClear;
  }
}

void DrawBrushStyleItem(const QComboBox* Combo, TCanvas* Canvas, int Index, const TRect& Rect,
                        TOwnerDrawState State) {
  if (!Combo || !Canvas) return;
  // The background comes first and is all that a disabled combo shows.
  FillRectColor(Canvas, SampleBackground(Combo, State), Rect);
  if (!Combo->isEnabled()) return;
  TRect R = Rect;
  // In the list a 1-pixel margin stays free, so the highlight of the selected item shows round the
  // sample; in the edit part the sample fills the whole field.
  if (!HasFlag(State, TOwnerDrawStateFlag::odComboBoxEdit)) InflateRect(R, -1, -1);
  // Hatching starts at the sample's own corner, so the pattern lies the same way in the list,
  // where the sample is inset, and in the edit part.
  Canvas->BrushOrigin = {R.Left, R.Top};
  Canvas->Pen.Color = clBlack;
  Canvas->Pen.Style = TPenStyle::psSolid;
  Canvas->Pen.Width = 1;
  Canvas->Brush.Color = clBlack;
  Canvas->Brush.Style = BrushStyleFromCombo(Combo, Index);
  Canvas->Rectangle(R);
  Canvas->Brush.Style = TBrushStyle::bsSolid;
}

// --- Line styles

void FillPenStyleCombo(QComboBox* Combo, bool WithLines) {
  if (!Combo) return;
  PrepareCombo(Combo, &DrawPenStyleItem);
  // These two entries raise the count from 6 to 8, and the count is how PenStyleFromCombo knows
  // that indexes are shifted. Adding or removing entries here means changing that test too.
  if (WithLines) Combo->addItems({"psLine1", "psLine2"});
  Combo->addItems({"psSolid", "psDash", "psDot", "psDashDot", "psDashDotDot", "psClear"});
  Combo->setCurrentIndex(0);
}

int PenStyleFromCombo(const QComboBox* Combo, int Index) {
  if (!Combo) return 0;
  const int I = ResolveIndex(Combo, Index);
  if (I < 0) return 0;
  // In the short combo index 1, "psDash", gives 1. In the long one "psDash" is at index 3 and
  // gives 3 - 2 = 1, while indexes 0 and 1 give PenStyleUser.
  if (Combo->count() == 6) return I;
  return I > 1 ? I - 2 : PenStyleUser;
}

void DrawPenStyleItem(const QComboBox* Combo, TCanvas* Canvas, int Index, const TRect& Rect, TOwnerDrawState State) {
  if (!Combo || !Canvas) return;
  FillRectColor(Canvas, SampleBackground(Combo, State), Rect);
  if (!Combo->isEnabled()) return;
  const int c = ScaleToScreenDpi(4);
  TRect R = Rect;
  InflateRect(R, -(2 + c / 2), -(4 * c / 3));
  Canvas->Pen.Color = clBlack;
  Canvas->Pen.Style = TPenStyle::psSolid;
  const int Style = PenStyleFromCombo(Combo, Index);
  if (Style == PenStyleUser) {
    Canvas->Pen.Width = 1;
    // Both extra entries have the same style code, so the index has to tell them apart: the first
    // is a solid black bar, the second a grey bar with a black outline.
    const int I = ResolveIndex(Combo, Index);
    if (I == 0) {
      FillRectColor(Canvas, clBlack, R);
    } else {
      Canvas->Brush.Color = 0xDCDCDC;
      Canvas->Brush.Style = TBrushStyle::bsSolid;
      Canvas->Rectangle(R);
    }
    return;
  }
  Canvas->Pen.Width = c;
  // Kept as a fraction so that an odd height has a true middle: 5 and 16 give 10.5.
  const double Y = (R.Top + R.Bottom) / 2.0;
  StyleLineRenderer()(Canvas, Style, R.Left, Y, R.Right, Y, R);
  Canvas->Pen.Width = 1;
}

// --- Fonts

void FillFontCombo(QComboBox* Combo) {
  if (!Combo) return;
  PrepareCombo(Combo, &DrawFontItem);
  // Must follow PrepareCombo, which empties the combo.
  FillFontNames(Combo);
}

int64_t ComboItemData(const QComboBox* Combo, int Index) {
  if (!Combo) return 0;
  const int I = ResolveIndex(Combo, Index);
  // An index out of range gives the same 0 as an item without a number, so a caller cannot tell
  // the two apart from the result.
  if (I < 0 || I >= Combo->count()) return 0;
  return Combo->itemData(I).toLongLong();
}

void DrawFontItem(const QComboBox* Combo, TCanvas* Canvas, int Index, const TRect& Rect, TOwnerDrawState State) {
  // Index is taken as it is: -1 draws nothing here and does not stand for the selected item.
  if (!Combo || !Canvas || Index < 0 || Index >= Combo->count()) return;
  const QString Name = Combo->itemText(Index);
  FillRectColor(Canvas, ListBackground(Combo, State), Rect);
  const QFontInfo ComboFont(Combo->font());
  TFont& F = Canvas->Font;
  // QFontInfo reports a size in pixels even for a font that was set in points, where
  // QFont::pixelSize would give -1.
  F.Height = -ComboFont.pixelSize();
  F.Style = {};
  F.Orientation = 0;
  F.Color = clBlack;
  QString Text = Name;
  // A name that IsTextFontName turns down is written in the combo's own font, between angle
  // brackets, instead of in the font it names.
  if (IsTextFontName(Name)) {
    F.Name = Name;
  } else {
    F.Name = ComboFont.family();
    Text = QLatin1Char('<') + Name + QLatin1Char('>');
  }
  Canvas->Brush.Style = TBrushStyle::bsClear;
  // Measured after the font is set, since the height depends on it. Text 14 high in an item of 20
  // starts 3 pixels down.
  const int Y = Rect.Top + (Rect.Height() - Canvas->TextHeight(Text)) / 2;
  Canvas->TextRect(Rect, Rect.Left + 2, Y, Text);
  Canvas->Brush.Style = TBrushStyle::bsSolid;
}

// --- Colours

const std::vector<TColor>& ColorComboColors() {
  // Built once, at the first call; the reference handed out stays valid until the program ends.
  static const std::vector<TColor> Colors = [] {
    std::vector<TColor> L;
    for (const TNamedColor& C : ComboColors) L.push_back(C.Color);
    return L;
  }();
  return Colors;
}

void FillColorCombo(QComboBox* Combo) {
  if (!Combo) return;
  PrepareCombo(Combo, &DrawColorItem);
  // The colour is stored as a 64-bit integer because ComboItemData reads it back with toLongLong.
  for (const TNamedColor& C : ComboColors) Combo->addItem(QLatin1String(C.Name), QVariant(static_cast<qlonglong>(C.Color)));
  Combo->setCurrentIndex(0);
}

TColor ColorFromCombo(const QComboBox* Combo, int Index) {
  if (!Combo) return clBlack;
  int I = ResolveIndex(Combo, Index);
  // With nothing selected the first item counts. In an empty combo item 0 does not exist either,
  // and ComboItemData then gives 0.
  if (I < 0) I = 0;
  return static_cast<TColor>(ComboItemData(Combo, I));
}

void DrawColorItem(const QComboBox* Combo, TCanvas* Canvas, int Index, const TRect& Rect, TOwnerDrawState State) {
  if (!Combo || !Canvas || Index < 0 || Index >= Combo->count()) return;
  FillRectColor(Canvas, ListBackground(Combo, State), Rect);
  TRect R = Rect;
  // The 2-pixel margin leaves the highlight or white visible round the swatch.
  InflateRect(R, -2, -2);
  FillRectColor(Canvas, ColorFromCombo(Combo, Index), R);
}

// --- Tool buttons

namespace {

bool ShowsBand(const TToolButtonLook& Button, TCustomDrawState State) {
  // Pressing a button that is merely hot takes its band away, while one that is already down keeps
  // it during the press.
  return (!HasFlag(State, TCustomDrawStateFlag::cdsSelected) || Button.Down) && HasFlag(State, TCustomDrawStateFlag::cdsChecked | TCustomDrawStateFlag::cdsHot);
}

void DrawCentredIcon(TCanvas* Canvas, const TToolButtonLook& Button, const TRect& R) {
  if (Button.Icon.isNull()) return;
  const QPixmap Pixmap =
      Button.Icon.pixmap(Button.IconSize, 1.0, Button.Enabled ? QIcon::Normal : QIcon::Disabled);
  if (Pixmap.isNull()) return;
  // Centred by the pixmap's real size, which can be smaller than IconSize when the icon has no
  // larger image. In a box 24 wide, a pixmap of 16 starts 4 pixels in.
  const int X = R.Left + (R.Width() - Pixmap.width()) / 2;
  const int Y = R.Top + (R.Height() - Pixmap.height()) / 2;
  Canvas->Paint([&](QPainter& P) { P.drawPixmap(X, Y, Pixmap); });
}

}  // namespace

void DrawToolBarButton(TCanvas* Canvas, const TToolButtonLook& Button, TCustomDrawState State) {
  if (!Canvas) return;
  TRect R = Button.Bounds;
  InflateRect(R, -1, -1);
  Canvas->Pen.Color = UILineColor;
  Canvas->Pen.Style = TPenStyle::psSolid;
  Canvas->Pen.Width = 1;
  Canvas->Brush.Color = clWhite;
  Canvas->Brush.Style = TBrushStyle::bsSolid;
  Canvas->Rectangle(R);
  if (ShowsBand(Button, State)) {
    // Checked wins over hot, so moving the mouse over a checked button does not change its band.
    Canvas->Brush.Color = HasFlag(State, TCustomDrawStateFlag::cdsChecked) ? HighlightColor : clBlack;
    FillFrame(Canvas, R, 2);
  }
  DrawCentredIcon(Canvas, Button, R);
}

void DrawToolBarButtonShadow(TCanvas* Canvas, const TToolButtonLook& Button, TCustomDrawState State,
                             TColor BackColor) {
  if (!Canvas) return;
  TRect R = Button.Bounds;
  if (ShowsBand(Button, State)) {
    // Makes room at the right and bottom for the shadow. The icon is centred in the smaller box
    // and so moves: in a button 24 wide, a 16-pixel icon starts at (22 - 16) / 2 = 3 instead of 4.
    R.Right -= 2;
    R.Bottom -= 2;
    Canvas->Pen.Color = 0x00474747;
    Canvas->Pen.Style = TPenStyle::psSolid;
    Canvas->Pen.Width = 1;
    Canvas->Brush.Color = clWhite;
    Canvas->Brush.Style = TBrushStyle::bsSolid;
    Canvas->Rectangle(R);
    DrawShadowOnCanvas(Canvas, R, 2, 60, BackColor, false, true);
  } else {
    FillRectColor(Canvas, BackColor, R);
  }
  DrawCentredIcon(Canvas, Button, R);
}

TToolButtonLook ToolButtonLook(const QToolButton* Button) {
  TToolButtonLook Look;
  if (!Button) return Look;
  // The bounds start at the origin, not at the button's place in its parent, because they are used
  // on a bitmap of the button's size.
  Look.Bounds = {0, 0, Button->width(), Button->height()};
  Look.Enabled = Button->isEnabled();
  Look.Down = Button->isCheckable() && Button->isChecked();
  Look.Icon = Button->icon();
  Look.IconSize = Button->iconSize();
  return Look;
}

TCustomDrawState ToolButtonState(const QToolButton* Button) {
  if (!Button) return {};
  TCustomDrawState State{};
  if (Button->isDown()) State |= TCustomDrawStateFlag::cdsSelected;
  if (Button->isChecked()) State |= TCustomDrawStateFlag::cdsChecked;
  // The mouse can be over a disabled button as well, so being enabled is tested too. Hot and
  // selected may be set together; ShowsBand sorts that out.
  if (Button->underMouse() && Button->isEnabled()) State |= TCustomDrawStateFlag::cdsHot;
  if (!Button->isEnabled()) State |= TCustomDrawStateFlag::cdsDisabled;
  if (Button->hasFocus()) State |= TCustomDrawStateFlag::cdsFocused;
  return State;
}

namespace {

const char* const ButtonPainterName = "ToolButtonPainter";

// Paints a tool button with one of the two custom drawings.
class TToolButtonPainter : public QObject {
 public:
  // The button is the parent and owns the painter, which keeps FButton valid as long as the
  // painter lives.
  TToolButtonPainter(QToolButton* Button, TToolButtonDrawing Drawing, TColor BackColor)
      : QObject(Button), FButton(Button), FDrawing(Drawing), FBackColor(BackColor) {
    setObjectName(QLatin1String(ButtonPainterName));
  }

  bool eventFilter(QObject* Object, QEvent* Event) override {
    if (Object != FButton) return false;
    switch (Event->type()) {
      case QEvent::Paint: {
        QPainter Painter(FButton);
        const TToolButtonLook Look = ToolButtonLook(FButton);
        const TCustomDrawState State = ToolButtonState(FButton);
        // The rectangle passed in is ignored, because Look.Bounds already covers the same whole
        // button.
        PaintThroughCanvas(&Painter, FButton->rect(), [&](TCanvas* Canvas, const TRect&) {
          if (FDrawing == TToolButtonDrawing::tdShadow) DrawToolBarButtonShadow(Canvas, Look, State, FBackColor);
          else DrawToolBarButton(Canvas, Look, State);
        });
        // The event ends here; otherwise the button would paint itself over the drawing.
        return true;
      }
      case QEvent::Enter:
      // The hot flag is read while painting, so a repaint is needed when the mouse comes or goes.
      // The event still reaches the button.
      case QEvent::Leave: FButton->update(); return false;
      default: return false;
    }
  }

 private:
  QToolButton* FButton;
  TToolButtonDrawing FDrawing;
  TColor FBackColor;
};

}  // namespace

void SetToolButtonDrawing(QToolButton* Button, TToolButtonDrawing Drawing, TColor BackColor) {
  if (!Button) return;
  // At most one painter is left per button: the earlier one goes first, also for tdNone, after
  // which paint events reach the button again and the style draws it.
  if (auto* Old = Button->findChild<QObject*>(QLatin1String(ButtonPainterName), Qt::FindDirectChildrenOnly)) {
    Button->removeEventFilter(Old);
    delete Old;
  }
  if (Drawing != TToolButtonDrawing::tdNone) Button->installEventFilter(new TToolButtonPainter(Button, Drawing, BackColor));
  Button->update();
}
