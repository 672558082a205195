/*
 * Draws a colour button and its drop-down, where a colour is chosen from fixed cells, system
 * colour cells, a default row, or a custom row with combs and a brightness ramp. The picker owns
 * the drop-down and holds the chosen colour; opening hands that colour over, and the drop-down
 * finds the matching cell and places itself by the button. Mouse and keys change the hovered or
 * selected index, and EndSelection closes the drop-down before passing the result back. Cells
 * share one numbering: 0 and up for colours, -1 none, -2 the custom row, -3 the default row.
 */
#include "controls/PopupColorPicker.h"

#include <QApplication>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QShortcut>
#include <QToolTip>
#include <chrono>
#include <cmath>
#include <numbers>

#include "controls/FoncUtils.h"
#include "controls/UtilsDPI.h"
#include "controls/XPParams.h"
#include "platform/Arith.h"
#include "platform/Graphics.h"

// These values are shared by all pickers. While the default colour is clNone, the default row
// shows its text instead of a swatch, and choosing it leaves the selected colour alone.
TColor PickerDefaultColor = clNone;
TColor PopupFrameColor = clHighlight;
TColor PopupPenColor = clBtnShadow;
TColor PopupBackColor = clWindow;
// One time for all pickers, so opening or closing one drop-down also holds for DropJustChanged
// asked about another.
int64_t LastDropTime = 0;

namespace {

// The fixed cells are 0 to 39, five full rows of eight. The system cells follow as 40 to 64 and
// start a new row; their fourth row holds just cell 64.
constexpr int kFixedCount = 40;
constexpr int kSysCount = 25;
constexpr int kColumns = 8;
// A request to open a drop-down within this time of the last opening or closing is the
// click that closed it.
constexpr int64_t kDropPauseMs = 300;

// The position in the table is the cell number, so reordering the entries moves the cells on
// screen.
constexpr TColor kFixedColors[kFixedCount] = {
    RGB(0x00, 0x00, 0x00), RGB(0x99, 0x33, 0x00), RGB(0x33, 0x33, 0x00), RGB(0x00, 0x33, 0x00),
    RGB(0x00, 0x33, 0x66), RGB(0x00, 0x00, 0x80), RGB(0x33, 0x33, 0x99), RGB(0x33, 0x33, 0x33),
    RGB(0x80, 0x00, 0x00), RGB(0xFF, 0x66, 0x00), RGB(0x80, 0x80, 0x00), RGB(0x00, 0x80, 0x00),
    RGB(0x00, 0x80, 0x80), RGB(0x00, 0x00, 0xFF), RGB(0x66, 0x66, 0x99), RGB(0x80, 0x80, 0x80),
    RGB(0xFF, 0x00, 0x00), RGB(0xFF, 0x99, 0x00), RGB(0x99, 0xCC, 0x00), RGB(0x33, 0x99, 0x66),
    RGB(0x33, 0xCC, 0xCC), RGB(0x33, 0x66, 0xFF), RGB(0x80, 0x00, 0x80), RGB(0x96, 0x96, 0x96),
    RGB(0xFF, 0x00, 0xFF), RGB(0xFF, 0xCC, 0x00), RGB(0xFF, 0xFF, 0x00), RGB(0x00, 0xFF, 0x00),
    RGB(0x00, 0xFF, 0xFF), RGB(0x00, 0xCC, 0xFF), RGB(0x99, 0x33, 0x66), RGB(0xC0, 0xC0, 0xC0),
    RGB(0xFF, 0x99, 0xCC), RGB(0xFF, 0xCC, 0x99), RGB(0xFF, 0xFF, 0x99), RGB(0xCC, 0xFF, 0xCC),
    RGB(0xCC, 0xFF, 0xFF), RGB(0x99, 0xCC, 0xFF), RGB(0xCC, 0x99, 0xFF), RGB(0xFF, 0xFF, 0xFF)};

// Entry N describes the colour clSystemColor | N, shown in cell 40 + N. The order must therefore
// stay that of the system colour numbers.
const char* const kSysHints[kSysCount] = {"system color: scroll bar",
                                          "system color: background",
                                          "system color: active caption",
                                          "system color: inactive caption",
                                          "system color: menu",
                                          "system color: window",
                                          "system color: window frame",
                                          "system color: menu text",
                                          "system color: window text",
                                          "system color: caption text",
                                          "system color: active border",
                                          "system color: inactive border",
                                          "system color: application workspace",
                                          "system color: highlight",
                                          "system color: highlight text",
                                          "system color: button face",
                                          "system color: button shadow",
                                          "system color: gray text",
                                          "system color: button text",
                                          "system color: inactive caption text",
                                          "system color: button highlight",
                                          "system color: 3D dark shadow",
                                          "system color: 3D light",
                                          "system color: info text",
                                          "system color: info background"};

// SnapBoxSize needs these in ascending order and reads the last one as index 7.
constexpr int kBoxSizes[8] = {19, 23, 27, 33, 36, 39, 45, 50};

// Corner colours of the colour comb: magenta, red, yellow, green, cyan, blue.
constexpr TCombRGB kCornerColors[6] = {{1, 0, 1}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 1, 1}, {0, 0, 1}};

const double kCos30 = std::cos(std::numbers::pi / 6);
const double kSin30 = std::sin(std::numbers::pi / 6);

// The system's 3-D edge width at the screen's resolution.
int EdgeWidth() { return ScaleToScreenDpi(2); }

QColor ToQ(TColor C) {
  // A system colour is resolved to its present RGB value first; its raw value holds an index, not
  // channels.
  const TColor V = ColorToRGB(C);
  return QColor(GetRValue(V), GetGValue(V), GetBValue(V));
}

// The top byte, all ones, tells a system colour from a plain RGB value. The cast to unsigned keeps
// the comparison free of sign extension.
bool IsSystemColorValue(TColor C) { return (static_cast<uint32_t>(C) & 0xFF000000u) == 0xFF000000u; }

TColor GreyColor(int V) { return RGB(V, V, V); }

// The top edge of an etched frame: a shadow row over a highlight row, X1..X2-1.
void EtchedLine(TCanvas* Canvas, int X1, int X2, int Y) {
  // An empty or reversed span draws nothing.
  if (X2 <= X1) return;
  Canvas->Brush.Style = TBrushStyle::bsSolid;
  Canvas->Brush.Bitmap = nullptr;
  Canvas->Brush.Color = clBtnShadow;
  Canvas->FillRect(Rect(X1, Y, X2, Y + 1));
  Canvas->Brush.Color = clBtnHighlight;
  Canvas->FillRect(Rect(X1, Y + 1, X2, Y + 2));
}

void FillColor(TCanvas* Canvas, TColor Color, const TRect& R) {
  Canvas->Brush.Style = TBrushStyle::bsSolid;
  Canvas->Brush.Bitmap = nullptr;
  Canvas->Brush.Color = Color;
  Canvas->FillRect(R);
}

void FrameColor(TCanvas* Canvas, TColor Color, const TRect& R) {
  // The brush is set up in full, as FrameRect draws its border with the brush and not with the
  // pen.
  Canvas->Brush.Style = TBrushStyle::bsSolid;
  Canvas->Brush.Bitmap = nullptr;
  Canvas->Brush.Color = Color;
  Canvas->FrameRect(R);
}

// A rectangle outlined with the pen colour and filled with Fill.
void Swatch(TCanvas* Canvas, TColor Pen, TColor Fill, const TRect& R) {
  // A fresh pen drops whatever width, style or mode earlier drawing left on the canvas; DrawCombs,
  // for one, changes all three.
  Canvas->Pen = TPen{};
  Canvas->Pen.Color = Pen;
  Canvas->Brush.Style = TBrushStyle::bsSolid;
  Canvas->Brush.Bitmap = nullptr;
  Canvas->Brush.Color = Fill;
  Canvas->Rectangle(R);
}

void CentredText(TCanvas* Canvas, const QFont& Font, const QColor& Color, const TRect& R, const QString& Text) {
  Canvas->Paint([&](QPainter& P) {
    P.setFont(Font);
    P.setPen(Color);
    // The rectangle is passed as origin and size, because the right and bottom of a TRect lie one
    // past its last pixel while those of a QRect lie on it. The mnemonic flag underlines the
    // letter after "&" instead of printing the sign.
    P.drawText(QRect(R.Left, R.Top, R.Width(), R.Height()),
               Qt::AlignCenter | Qt::TextSingleLine | Qt::TextShowMnemonic, Text);
  });
}

TRect Shrunk(TRect R, int DX, int DY) {
  InflateRect(R, -DX, -DY);
  return R;
}

// The accelerator of a caption: the character after a single "&", upper case.
QChar Accelerator(const QString& Caption) {
  for (qsizetype I = 0; I + 1 < Caption.size(); ++I)
    if (Caption[I] == u'&') {
      // A doubled "&" is a printed sign, so both characters are skipped: "Cut && &Paste" gives P.
      // A lone "&" at the very end gives nothing, since the loop stops one character short.
      if (Caption[I + 1] == u'&') {
        ++I;
        continue;
      }
      return Caption[I + 1].toUpper();
    }
  return QChar();
}

bool IsAccel(int Key, const QString& Caption) {
  const QChar A = Accelerator(Caption);
  // Qt numbers keys without a character, such as Escape or the arrows, above 0xFFFF. Without the
  // range check they would be cut to 16 bits and could match a letter.
  return !A.isNull() && Key < 0x10000 && QChar(Key).toUpper() == A;
}

}  // namespace

int64_t PickerClockMs() {
  using namespace std::chrono;
  // The steady clock does not jump when the system time is set, so the differences taken in
  // DropJustChanged stay meaningful.
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

bool DropJustChanged() { return PickerClockMs() - LastDropTime < kDropPauseMs; }

QString SystemColorHint(int Index) {
  return Index >= 0 && Index < kSysCount ? QString::fromLatin1(kSysHints[Index]) : QString();
}

int SnapBoxSize(int A) {
  // Sizes outside the table are clamped to its ends, which also keeps the search below inside the
  // array.
  if (A <= kBoxSizes[0]) return kBoxSizes[0];
  if (A >= kBoxSizes[7]) return kBoxSizes[7];
  int I = 1;
  while (kBoxSizes[I] < A) ++I;
  if (kBoxSizes[I] == A) return A;
  // The nearer neighbour wins and a tie goes to the larger one. 20 gives 19, 21 lies 2 from both
  // 19 and 23 and gives 23, and 38 gives 39.
  return std::abs(A - kBoxSizes[I - 1]) >= std::abs(A - kBoxSizes[I]) ? kBoxSizes[I] : kBoxSizes[I - 1];
}

TColor RGBToColor(const TCombRGB& C) {
  // Channels run from 0 to 1 and are scaled to 0 to 255.
  return RGB(Round(double(C.Red) * 255), Round(double(C.Green) * 255), Round(double(C.Blue) * 255));
}

// ---------------------------------------------------------------------------------
// TColorPicker

TColorPicker::TColorPicker(QWidget* Parent) : QWidget(Parent) {
  // The drop-down is made at once, not on first opening, because the picker keeps its texts,
  // spacing and system colour switch there and reads them through this pointer.
  FColorPopup = new TColorPopup(this);
  setGeometry(0, 0, 45, 22);
  setAttribute(Qt::WA_OpaquePaintEvent, false);
}

TColorPicker::~TColorPicker() {
  // The drop-down goes first, while the picker is whole; its closing reports nothing.
  FDroppedDown = false;
  TColorPopup* P = FColorPopup;
  // Clearing the pointer before the delete makes the owner check in hideEvent fail, so a late hide
  // cannot call back into a picker that is going away. The explicit delete also comes before
  // QWidget would delete its children, when the picker's own members would already be gone.
  FColorPopup = nullptr;
  delete P;
}

void TColorPicker::SetColor(TColor Value) {
  if (Value == FColor) return;
  FColor = Value;
  update();
}

QString TColorPicker::CustomText() const { return FColorPopup->FCustomText; }
QString TColorPicker::DefaultText() const { return FColorPopup->FDefaultText; }

void TColorPicker::SetCustomText(const QString& Value) {
  TColorPopup* P = FColorPopup;
  if (Value == P->FCustomText) return;
  P->FCustomText = Value;
  // Without its text the custom row does not exist, so it cannot stay selected. A leftover -2
  // would also make ShowPopupAligned keep the window tall enough for the combs.
  if (Value.isEmpty() && P->FSelectedIndex == -2) P->FSelectedIndex = -1;
  TextsChanged();
}

void TColorPicker::SetDefaultText(const QString& Value) {
  TColorPopup* P = FColorPopup;
  if (Value == P->FDefaultText) return;
  P->FDefaultText = Value;
  TextsChanged();
}

bool TColorPicker::ShowSystemColors() const { return FColorPopup->FShowSysColors; }

void TColorPicker::SetShowSystemColors(bool Value) {
  if (Value == FColorPopup->FShowSysColors) return;
  FColorPopup->FShowSysColors = Value;
  TextsChanged();
}

void TColorPicker::TextsChanged() {
  // AdjustWindow moves the rows and sizes the window without the combs. An open drop-down must
  // then be placed again, which restores the comb height if the custom row is selected and keeps
  // the window on the screen.
  FColorPopup->AdjustWindow();
  if (FDroppedDown) {
    FColorPopup->update();
    FColorPopup->ShowPopupAligned();
  }
}

void TColorPicker::SetIndicatorBorder(TIndicatorBorder Value) {
  if (Value == FIndicatorBorder) return;
  FIndicatorBorder = Value;
  update();
}

void TColorPicker::SetMargin(int Value) {
  if (Value == FMargin) return;
  FMargin = std::max(0, Value);
  update();
}

int TColorPicker::PopupSpacing() const { return FColorPopup->Spacing(); }
void TColorPicker::SetPopupSpacing(int Value) { FColorPopup->SetSpacing(Value); }

void TColorPicker::SetTransparent(bool Value) {
  if (Value == FTransparent) return;
  FTransparent = Value;
  // The opaque attribute promises Qt that each pixel gets painted, which holds just when
  // paintEvent fills the background with FColor. Flag and attribute have to change together.
  setAttribute(Qt::WA_OpaquePaintEvent, !Value);
  update();
}

void TColorPicker::SetCaption(const QString& Value) {
  if (Value == FCaption) return;
  FCaption = Value;
  // The old shortcut is removed first, otherwise the previous caption's letter would go on
  // clicking the picker.
  delete FAccel;
  FAccel = nullptr;
  // The sequence is empty for a caption without a mnemonic, and then no shortcut is made.
  const QKeySequence Seq = QKeySequence::mnemonic(Value);
  if (!Seq.isEmpty()) {
    FAccel = new QShortcut(Seq, this);
    connect(FAccel, &QShortcut::activated, this, [this] {
      if (isEnabled() && isVisible() && parentWidget() && parentWidget()->isVisible()) Click();
    });
  }
  update();
}

void TColorPicker::SetSelectionColor(TColor Value) {
  // Choosing the colour already selected ends here, so neither OnChangingColor nor OnChange is
  // called for it.
  if (Value == FSelectionColor) return;
  if (OnChangingColor) {
    OnChangingColor(this, Value);
    // With a handler set, clNone at this point ends the call: the old selection stays and OnChange
    // is not called.
    if (Value == clNone) return;
  }
  FSelectionColor = Value;
  // Painted at once rather than queued, so the new colour is visible before OnChange runs, however
  // long that takes.
  repaint();
  if (FDroppedDown) {
    // An open drop-down has to mark the cell of the new colour too.
    FColorPopup->FindColor(Value);
    FColorPopup->update();
  }
  if (OnChange) OnChange(this);
}

void TColorPicker::SelectDefault() {
  // OnDefaultSelect is called whether or not a default colour exists, and after the colour has
  // changed, so its handler sees the new selection.
  if (PickerDefaultColor != clNone) SetSelectionColor(PickerDefaultColor);
  if (OnDefaultSelect) OnDefaultSelect(this);
}

void TColorPicker::Click() {
  if (OnClick) OnClick(this);
}

void TColorPicker::SetDroppedDown(bool Value) {
  if (Value == FDroppedDown) return;
  bool Allowed = true;
  // The handler can refuse opening as well as closing; a refusal leaves state, window and time
  // untouched.
  if (OnDropChanging) OnDropChanging(this, Allowed);
  if (!Allowed) return;
  // The flag is set before the window is shown or hidden, so code that runs during the hide
  // already finds the picker closed and PopupHidden would return at once.
  FDroppedDown = Value;
  if (Value) {
    // The cell has to be found before the window is placed, because a colour found in the combs
    // selects the custom row and makes the window taller.
    FColorPopup->SetSelectedColor(FSelectionColor);
    FColorPopup->ShowPopupAligned();
  } else {
    FColorPopup->HidePopup();
  }
  if (OnDropChanged) OnDropChanged(this);
  update();
  // Taken last, so time spent in the handler above does not use up the pause that DropJustChanged
  // measures.
  LastDropTime = PickerClockMs();
}

void TColorPicker::PopupHidden() {
  // Reached when the window was hidden by something other than the picker, for instance by Qt
  // itself. It is already gone, so OnDropChanging is not asked; the rest matches the end of
  // SetDroppedDown, and the flag keeps a closing from being reported twice.
  if (!FDroppedDown) return;
  FDroppedDown = false;
  if (OnDropChanged) OnDropChanged(this);
  update();
  LastDropTime = PickerClockMs();
}

void TColorPicker::paintEvent(QPaintEvent*) {
  QPainter P(this);
  QRect R = rect();
  if (!FTransparent) P.fillRect(R, ToQ(FColor));
  R.adjust(FMargin, FMargin, -FMargin, -FMargin);
  // A margin of at least half the width or height leaves no room for the indicator.
  if (R.isEmpty()) return;
  QBrush Brush;
  if (isEnabled()) {
    Brush = QBrush(ToQ(FSelectionColor));
  } else {
    // A checker of the shadow colour and the background.
    QImage Checker(2, 2, QImage::Format_RGB32);
    const QRgb Shadow = ToQ(clBtnShadow).rgb();
    const QRgb Back = ToQ(FColor).rgb();
    // Equal colours lie on the diagonals, so the 2 by 2 tile repeats as a checkerboard.
    Checker.setPixel(0, 0, Back);
    Checker.setPixel(1, 1, Back);
    Checker.setPixel(1, 0, Shadow);
    Checker.setPixel(0, 1, Shadow);
    Brush = QBrush(Checker);
    P.fillRect(R, Brush);
  }
  const QColor Shadow = ToQ(clBtnShadow);
  const QColor Light = ToQ(clBtnHighlight);
  // Draws a one pixel bevel and fills the inside. The bottom and right lines come second and so
  // own the two corners they share with the top and left lines.
  auto Edge = [&](const QColor& TopLeft, const QColor& BottomRight) {
    P.fillRect(QRect(R.left(), R.top(), R.width(), 1), TopLeft);
    P.fillRect(QRect(R.left(), R.top(), 1, R.height()), TopLeft);
    P.fillRect(QRect(R.left(), R.bottom(), R.width(), 1), BottomRight);
    P.fillRect(QRect(R.right(), R.top(), 1, R.height()), BottomRight);
    P.fillRect(R.adjusted(1, 1, -1, -1), Brush);
  };
  switch (FIndicatorBorder) {
    case TIndicatorBorder::ibNone: P.fillRect(R, Brush); break;
    case TIndicatorBorder::ibFlat:
      P.fillRect(R, Shadow);
      P.fillRect(R.adjusted(1, 1, -1, -1), Brush);
      break;
    // A dark top left with a light bottom right looks pressed in; the raised border swaps the two.
    case TIndicatorBorder::ibSunken: Edge(Shadow, Light); break;
    case TIndicatorBorder::ibRaised: Edge(Light, Shadow); break;
  }
}

void TColorPicker::mousePressEvent(QMouseEvent* Event) {
  const QPoint Pos = Event->position().toPoint();
  // Remembers that a left press began here, for the release to turn into a click. Pressing another
  // button in between clears it, and the click is dropped.
  FPressed = Event->button() == Qt::LeftButton;
  if (Event->button() == Qt::LeftButton && isEnabled() && FClickDropDown && !FDroppedDown) {
    // The picker is painted before the drop-down opens over the window. OnMouseDown follows after
    // the opening, so its handler finds the picker already dropped down.
    repaint();
    SetDroppedDown(true);
  }
  if (OnMouseDown) OnMouseDown(this, Event->button(), Pos.x(), Pos.y());
}

void TColorPicker::mouseMoveEvent(QMouseEvent* Event) {
  const QPoint Pos = Event->position().toPoint();
  if (OnMouseMove) OnMouseMove(this, Qt::NoButton, Pos.x(), Pos.y());
}

void TColorPicker::mouseReleaseEvent(QMouseEvent* Event) {
  const QPoint Pos = Event->position().toPoint();
  const bool WasPressed = FPressed && Event->button() == Qt::LeftButton;
  // Cleared before the handlers run, and OnMouseUp comes before the click. A release outside the
  // picker gives no click, as with an ordinary button.
  FPressed = false;
  if (OnMouseUp) OnMouseUp(this, Event->button(), Pos.x(), Pos.y());
  if (WasPressed && rect().contains(Pos)) Click();
}

void TColorPicker::mouseDoubleClickEvent(QMouseEvent* Event) {
  // The second press of a double click gives no click on its release.
  FPressed = false;
  if (Event->button() == Qt::LeftButton && OnDblClick) OnDblClick(this);
}

void TColorPicker::changeEvent(QEvent* Event) {
  QWidget::changeEvent(Event);
  if (Event->type() == QEvent::FontChange || Event->type() == QEvent::EnabledChange) update();
}

bool TColorPicker::event(QEvent* Event) {
  if (Event->type() == QEvent::ToolTip) {
    auto* Help = static_cast<QHelpEvent*>(Event);
    if (FShowHint && !FHint.isEmpty()) QToolTip::showText(Help->globalPos(), FHint, this);
    else QToolTip::hideText();
    // Returning true even without a hint ends the event here; otherwise Qt would offer it to the
    // parent, whose hint could appear over the picker.
    return true;
  }
  return QWidget::event(Event);
}

// ---------------------------------------------------------------------------------
// TColorPopup

TColorPopup::TColorPopup(TColorPicker* Owner) : QWidget(Owner, Qt::Popup), FOwner(Owner) {
  setObjectName(QStringLiteral("ColorPopup"));
  // Holds because PaintTo covers the whole window with its background first.
  setAttribute(Qt::WA_OpaquePaintEvent);
  // A click outside closes the drop-down and goes no further, as the capture would have it.
  setAttribute(Qt::WA_NoMouseReplay);
  // Hovering needs move events while no button is held, and Qt sends those just to widgets that
  // track the mouse.
  setMouseTracking(true);
  // The cell is 19 pixels at 96 dpi, scaled and then snapped: 120 dpi gives 24, which snaps to 23;
  // 192 dpi gives 38, which snaps to 39.
  FBoxSize = SnapBoxSize(MulDiv(19, ScreenPixelsPerInch(), 96));
  FMargin = EdgeWidth();
  FSpacing = 4;
  FHoverIndex = -1;
  FSelectedIndex = -1;
  for (int I = 0; I < 6; ++I) {
    // Corners of a hexagon standing on a point, from 90 degrees in steps of -60, on a circle of
    // radius 0.5. Multiplying them by a size gives a hexagon of that height, measured corner to
    // corner.
    const double A = (90 - 60 * I) * std::numbers::pi / 180;
    FCombCorners[I] = {0.5 * std::cos(A), 0.5 * std::sin(A)};
  }
  // Starting values; AdjustWindow replaces the radius and the cell size with ones that follow the
  // box size, while the seven levels stay.
  FRadius = 66;
  FLevels = 7;
  FCombSize = Trunc(66 / 6.0);
  FCenterColor = {1, 1, 1};
  FCenterIntensity = 1;
  move(-1000, 0);
  connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState State) {
    // When another application becomes active, the drop-down closes without a choice.
    if (State != Qt::ApplicationActive && isVisible()) EndSelection(true);
  });
}

TColorPopup::~TColorPopup() = default;

void TColorPopup::EnsureHandle() {
  // The layout is first worked out when something needs it, and once from here. Later changes of
  // the texts or the system colour switch call AdjustWindow themselves.
  if (FHandleCreated) return;
  FHandleCreated = true;
  AdjustWindow();
}

void TColorPopup::SetSpacing(int Value) {
  Value = std::max(0, Value);
  if (Value == FSpacing) return;
  FSpacing = Value;
  update();
}

void TColorPopup::SetSelectedColor(TColor Value) {
  FCurrentColor = Value;
  FindColor(Value);
}

// Lays out everything from top to bottom: default row, fixed cells, system cells, custom row, then
// the combs. With a box of 19, a margin of 2 and a spacing of 4, the bare grid is 8 * 19 + 4 + 8 =
// 164 wide and 5 * 19 + 8 = 103 high. Each part that is present adds its height to
// FWindowRect.Bottom, so the order of these blocks is the order on screen.
void TColorPopup::AdjustWindow() {
  const int M = FMargin, S = FSpacing, B = FBoxSize;
  setFont(FOwner->font());
  int W = 0, Hh = 0;
  if (!FDefaultText.isEmpty() || !FCustomText.isEmpty()) {
    const QFontMetrics FM(FOwner->font());
    // Both text rows share one size, the larger of each measure, so they look alike whichever
    // texts are set.
    for (const QString* T : {&FDefaultText, &FCustomText})
      if (!T->isEmpty()) {
        W = std::max(W, FM.horizontalAdvance(*T));
        Hh = std::max(Hh, FM.height());
      }
    Hh = std::max(Hh, B - 5);
    W += 2 * M;
    Hh += 4 * M + 2;
  }
  FColumnCount = kColumns;
  FRowCount = kFixedCount / kColumns + (kFixedCount % kColumns ? 1 : 0);
  FWindowRect = Rect(0, 0, FColumnCount * B + 2 * M + 2 * S, FRowCount * B + 4 * M);
  // For a box of 19 the radius is 66, and the cells become Round(66 / 6 + 0.5) = 12 high. That is
  // slightly more than the even share of 11, so neighbouring hexagons overlap instead of leaving
  // gaps.
  FRadius = Trunc(7.0 * 8 * B / 16);
  FCombSize = Round(double(FRadius) / (FLevels - 1) + 0.5);
  if (!FDefaultText.isEmpty()) {
    FWindowRect.Right = std::max(FWindowRect.Right, FWindowRect.Left + W);
    const int C = FWindowRect.Width() - 2 * M;
    FDefaultTextRect = Rect(M + S, 2 * M, M + C - S, 2 * M + Hh);
    FWindowRect.Bottom += Hh + 2 * M;
  } else {
    // An empty rectangle keeps a row that no longer exists from being hit or measured.
    FDefaultTextRect = TRect{};
  }
  if (FShowSysColors) {
    FSysRowCount = kSysCount / kColumns + (kSysCount % kColumns ? 1 : 0);
    FWindowRect.Bottom += FSysRowCount * B + 2 * M;
  } else {
    FSysRowCount = 0;
  }
  if (!FCustomText.isEmpty()) {
    FWindowRect.Right = std::max(FWindowRect.Right, FWindowRect.Left + W);
    const int C = FWindowRect.Width() - 2 * M;
    const int Top = FWindowRect.Height();
    FCustomTextRect = Rect(M + S, Top, M + C - S, Top + Hh);
    // The swatch starts as a box at the origin, is shrunk, and is then moved to the right end of
    // the custom row, centred in its height.
    FCustomColorRect = Shrunk(Rect(0, 0, B, B), M + 1, M + 1);
    const int DY = FCustomTextRect.Top + (Hh - FCustomColorRect.Bottom - M - 1) / 2;
    OffsetRect(FCustomColorRect, FCustomTextRect.Right - B - M + 2, DY);
    FWindowRect.Bottom += Hh + 2 * M;
  } else {
    FCustomTextRect = TRect{};
    FCustomColorRect = TRect{};
  }
  // The comb rectangles start where the plain window ends. They are worked out even while the
  // combs are closed, and ShowPopupAligned makes the window tall enough for them when the custom
  // row is selected.
  const int T = FWindowRect.Bottom;
  const int R = FRadius, CS = FCombSize;
  FColorCombRect = Rect(M + S, T, M + S + 2 * R, T + 2 * R);
  FBWCombRect = Rect(FColorCombRect.Left, FColorCombRect.Bottom - 4, Round(17 * CS * kCos30 / 2) + 6 * CS,
                     FColorCombRect.Bottom + 2 * CS);
  // Comb and ramp fill the width of the grid: for a box of 19, 2 * 66 + 20 = 152 = 8 * 19.
  FSliderRect = Rect(FColorCombRect.Right, FColorCombRect.Top + CS, FColorCombRect.Right + 20,
                     FColorCombRect.Bottom - CS);
  resize(FWindowRect.Width(), FWindowRect.Height());
}

TRect TColorPopup::CellRect(int Cell) const {
  // The text rows have rectangles of their own, and -1 gives an empty one.
  if (Cell == -2) return FCustomTextRect;
  if (Cell == -3) return FDefaultTextRect;
  if (Cell < 0) return TRect{};
  const int B = FBoxSize, M = FMargin;
  const int Left = (Cell % kColumns) * B + M + FSpacing;
  int Top = FDefaultText.isEmpty() ? (Cell / kColumns) * B + 2 * M : (Cell / kColumns) * B + FDefaultTextRect.Bottom;
  // System cells sit three margins lower to leave room for the dividing line. With a box of 19, a
  // margin of 2 and no default row, cell 40 starts at 5 * 19 + 4 + 6 = 105. HitTest takes the same
  // gap out again.
  if (Cell >= kFixedCount) Top += 3 * M;
  return Bounds(Left, Top, B, B);
}

int TColorPopup::CellAt(int Row, int Column) const {
  // The text rows use their own number as both row and column, so the keyboard code can carry them
  // through the same pair of values. A row without text is no target and ends as -1.
  if ((Row == -2 || Column == -2) && !FCustomText.isEmpty()) return -2;
  if ((Row == -3 || Column == -3) && !FDefaultText.isEmpty()) return -3;
  if (Column < 0 || Column >= kColumns || Row < 0) return -1;
  if (Row < FRowCount) {
    const int Cell = Column + kColumns * Row;
    return Cell < kFixedCount ? Cell : -1;
  }
  if (FShowSysColors && Row - FRowCount < FSysRowCount) {
    const int N = Column + kColumns * (Row - FRowCount);
    // The last system row is not full: row 8, column 0 is cell 64, while column 1 would be system
    // colour 25 and gives -1.
    return N < kSysCount ? kFixedCount + N : -1;
  }
  return -1;
}

int TColorPopup::RowOf(int Cell) const {
  if (Cell == -2 && !FCustomText.isEmpty()) return -2;
  if (Cell == -3 && !FDefaultText.isEmpty()) return -3;
  // For -1 the division gives row 0 and the remainder in ColumnOf gives column -1, the place just
  // before the first cell. The Right key relies on this to enter the grid at cell 0 when nothing
  // is marked.
  return Cell / kColumns;
}

int TColorPopup::ColumnOf(int Cell) const {
  if (Cell == -2 && !FCustomText.isEmpty()) return -2;
  if (Cell == -3 && !FDefaultText.isEmpty()) return -3;
  return Cell % kColumns;
}

int TColorPopup::HitTest(int X, int Y) const {
  const TPoint P{X, Y};
  if (!FCustomText.isEmpty() && PtInRect(FCustomTextRect, P)) return -2;
  if (!FDefaultText.isEmpty() && PtInRect(FDefaultTextRect, P)) return -3;
  // Removes the height of the default row, so that the arithmetic below is the same with and
  // without it.
  if (!FDefaultText.isEmpty()) Y -= FDefaultTextRect.Height();
  if (X <= FSpacing) return -1;
  X -= FSpacing;
  Y -= 5 * FMargin / 2;
  // Checked before dividing, since a small negative value divided by the box size would round to
  // row 0.
  if (Y < 0) return -1;
  const int B = FBoxSize;
  if (FShowSysColors && Y / B >= FRowCount) {
    // Takes out the gap above the system cells. With a box of 19 and a margin of 2, y = 114
    // becomes 109, then 103, row 5; y = 102 becomes 97, then 91, which falls back into row 4, so
    // the point lay in the gap.
    Y -= 3 * FMargin;
    if (Y / B < FRowCount) return -1;
  }
  return CellAt(Y / B, X / B);
}

TColor TColorPopup::CellColor(int Cell) const {
  if (Cell >= 0 && Cell < kFixedCount) return kFixedColors[Cell];
  // Returns the system colour itself and not its present RGB value, so that a choice made here
  // still follows the system's settings.
  if (Cell >= kFixedCount && Cell < kFixedCount + kSysCount) return clSystemColor | (Cell - kFixedCount);
  return clNone;
}

TColor TColorPopup::CustomColor() const {
  if (FCustomIndex > 0 && FCustomIndex - 1 < static_cast<int>(FColorCombs.size()))
    return FColorCombs[FCustomIndex - 1].Color;
  if (FCustomIndex < 0 && -FCustomIndex - 1 < static_cast<int>(FBWCombs.size()))
    return FBWCombs[-FCustomIndex - 1].Color;
  return clNone;
}

void TColorPopup::FindColor(TColor Color) {
  if (Color == clNone) {
    FSelectedIndex = -1;
    update();
    return;
  }
  if (Color == clDefault) {
    FSelectedIndex = -3;
    update();
    return;
  }
  // A system colour is matched by its own value first. Going by RGB straight away would mark a
  // fixed cell that happens to look the same.
  const bool SysValue = IsSystemColorValue(Color);
  if (FShowSysColors && SysValue) {
    for (int N = 0; N < kSysCount; ++N)
      if (Color == (clSystemColor | N)) {
        FSelectedIndex = kFixedCount + N;
        update();
        return;
      }
  }
  const TColor Rgb = ColorToRGB(Color);
  // For a plain RGB value the fixed cells come before the system cells: white marks cell 39 even
  // when the window colour is white as well.
  for (int I = 0; I < kFixedCount; ++I)
    if (kFixedColors[I] == Rgb) {
      FSelectedIndex = I;
      update();
      return;
    }
  // Only plain values are compared with what the system colours look like now; system values had
  // their turn above.
  if (FShowSysColors && !SysValue) {
    for (int N = 0; N < kSysCount; ++N)
      if (ColorToRGB(clSystemColor | N) == Rgb) {
        FSelectedIndex = kFixedCount + N;
        update();
        return;
      }
  }
  // The combs are the last resort. The colour comb depends on the brightness, so a colour picked
  // at another brightness may not be found, and then nothing is marked.
  if (FColorCombs.empty()) BuildCombs();
  FCustomIndex = 0;
  FSelectedIndex = -1;
  for (size_t I = 0; I < FBWCombs.size(); ++I)
    if (FBWCombs[I].Color == Rgb) {
      FSelectedIndex = -2;
      FCustomIndex = -(static_cast<int>(I) + 1);
      update();
      return;
    }
  for (size_t I = 0; I < FColorCombs.size(); ++I)
    if (FColorCombs[I].Color == Rgb) {
      FSelectedIndex = -2;
      FCustomIndex = static_cast<int>(I) + 1;
      break;
    }
  update();
}

void TColorPopup::ShowPopupAligned() {
  EnsureHandle();
  // The selected custom row opens the comb area below the normal window; otherwise the height ends
  // with the last row.
  const int H = FSelectedIndex == -2 ? 2 * FMargin + FBWCombRect.Bottom : FWindowRect.Bottom;
  const int W = FWindowRect.Right;
  update();
  QWidget* Anchor = FOwner->FParentOwner && FOwner->parentWidget() ? FOwner->parentWidget() : FOwner;
  QPoint Pos = Anchor->mapToGlobal(QPoint(0, Anchor->height()));
  const QScreen* Scr = Anchor->screen();
  const QRect G = Scr ? Scr->geometry() : QRect(0, 0, 1 << 16, 1 << 16);
  const int ScreenBottom = G.y() + G.height();
  const int ScreenRight = G.x() + G.width();
  // If there is no room below, the window moves up to the screen's bottom edge, and if that would
  // put its top above the anchor's, it goes above the anchor. With a screen bottom of 1080, an
  // anchor from 1000 to 1022 and a height of 183, the top moves from 1022 to 897 and then to 817.
  if (Pos.y() + H > ScreenBottom) {
    Pos.setY(ScreenBottom - H);
    const int AnchorTop = Anchor->mapToGlobal(QPoint(0, 0)).y();
    if (Pos.y() < AnchorTop) Pos.setY(AnchorTop - H);
  }
  if (Pos.x() + W > ScreenRight) Pos.setX(ScreenRight - W);
  // The left edge is checked last and therefore wins when the window is wider than the screen.
  if (Pos.x() < G.x()) Pos.setX(G.x());
  setGeometry(Pos.x(), Pos.y(), W, H);
  if (!isVisible()) show();
  raise();
}

void TColorPopup::HidePopup() {
  // Tells hideEvent, which runs inside hide(), that the picker itself is closing the window and
  // does its own reporting.
  FHiding = true;
  hide();
  FHiding = false;
}

void TColorPopup::hideEvent(QHideEvent* Event) {
  QWidget::hideEvent(Event);
  // Forgets a drag cut short by the closing. The comb handlers accept a new press just in the mode
  // smNone or their own, so a leftover mode would block the others at the next opening.
  FSelectionMode = TSelectionMode::smNone;
  if (!FHiding && FOwner->FColorPopup == this) FOwner->PopupHidden();
}

void TColorPopup::SetHover(int Cell) {
  // Anything past the cells on show counts as no hover.
  if ((Cell >= kFixedCount && !FShowSysColors) || Cell >= kFixedCount + kSysCount) Cell = -1;
  FHoverIndex = Cell;
  repaint();
}

void TColorPopup::SelectCell(int Cell) {
  // -1 keeps the present selection, which mouseReleaseEvent relies on when the button is let go
  // over the combs.
  if (Cell == -1) return;
  FSelectedIndex = Cell;
  update();
  // Selecting the custom row opens the combs, for which the window has to grow and perhaps move.
  if (Cell == -2) ShowPopupAligned();
}

void TColorPopup::EndSelection(bool Cancel) {
  TColor Color = clNone;
  bool ChoseDefault = false;
  if (!Cancel) {
    // No selection (-1) counts as choosing the default, just like the default row (-3). The custom
    // row is taken out again below: without a comb cell it yields clNone, and the picker keeps its
    // colour.
    if (FSelectedIndex < 0) ChoseDefault = true;
    if (FSelectedIndex == -2) {
      ChoseDefault = false;
      Color = CustomColor();
    } else if (FSelectedIndex >= kFixedCount) {
      Color = CellColor(FSelectedIndex);
    } else if (FSelectedIndex >= 0) {
      Color = kFixedColors[FSelectedIndex];
    }
  }
  // Closed first, so handlers for the new colour run without the drop-down in front. If
  // OnDropChanging refuses the closing, the colour is still passed on.
  FOwner->SetDroppedDown(false);
  if (Color != clNone) FOwner->SetSelectionColor(Color);
  else if (ChoseDefault) FOwner->SelectDefault();
}

QString TColorPopup::HintText(int Cell) const {
  QString Text;
  if (Cell == -3) {
    // Without a default colour the row chooses no colour: no colour text either.
    if (PickerDefaultColor != clNone) Text = ColorToText(PickerDefaultColor, true);
  } else if (Cell == -2) {
    const TColor C = CustomColor();
    if (C != clNone) Text = ColorToText(C, true);
  }
  if (FOwner->OnHint) FOwner->OnHint(FOwner, Cell, Text);
  return Text;
}

bool TColorPopup::HintInfo(const TPoint& P, bool LeftButtonHeld, QString& Text, TRect& CursorRect, TPoint& ShowAt) {
  Text.clear();
  CursorRect = TRect{};
  // The position -1, -1 means that the hint appears at the mouse.
  ShowAt = {-1, -1};
  if (!FOwner->FShowHint) return false;
  const int H = FHoverIndex;
  if (H >= 0 && H < kFixedCount + kSysCount) {
    CursorRect = CellRect(H);
    Text = H < kFixedCount ? ColorToText(kFixedColors[H], true) : SystemColorHint(H - kFixedCount);
    return true;
  }
  if (H == -3 || H == -2) {
    Text = HintText(H);
    if (Text.isEmpty()) Text = FOwner->FHint;
    else CursorRect = CellRect(H);
    return true;
  }
  if (PtInRect(FSliderRect, P)) {
    // A brightness of 0.5 reads "50%". The hint area is one pixel high, so moving up or down the
    // ramp ends the hint and a new one shows the new value.
    Text = QStringLiteral("%1%").arg(Round(double(FCenterIntensity) * 100));
    ShowAt = {FSliderRect.Right, P.Y - 8};
    CursorRect = Rect(FSliderRect.Left, P.Y, FSliderRect.Right + 1, P.Y + 1);
    return true;
  }
  const bool InBW = PtInRect(FBWCombRect, P);
  if (InBW || PtInRect(FColorCombRect, P)) {
    if (FColorCombs.empty()) BuildCombs();
    int Cell;
    TColor C = clNone;
    if (InBW) {
      // During a drag the hint names the marked cell rather than the one under the mouse, and
      // nothing if none of this comb is marked.
      Cell = LeftButtonHeld ? (FCustomIndex < 0 ? -FCustomIndex - 1 : -1) : BWCombAt(P.X, P.Y);
      if (Cell >= 0) C = FBWCombs[Cell].Color;
    } else {
      Cell = LeftButtonHeld ? (FCustomIndex > 0 ? FCustomIndex - 1 : -1) : ColorCombAt(P.X, P.Y);
      if (Cell >= 0) C = FColorCombs[Cell].Color;
    }
    Text = C != clNone ? ColorToText(C, true) : HintText(-1);
    CursorRect = Rect(P.X, P.Y, P.X + 1, P.Y + 1);
    return true;
  }
  Text = HintText(-1);
  return true;
}

bool TColorPopup::event(QEvent* Event) {
  if (Event->type() == QEvent::ToolTip) {
    auto* Help = static_cast<QHelpEvent*>(Event);
    QString Text;
    TRect CR;
    TPoint At;
    const bool Held = QApplication::mouseButtons() & Qt::LeftButton;
    if (!HintInfo({Help->pos().x(), Help->pos().y()}, Held, Text, CR, At) || Text.isEmpty()) {
      QToolTip::hideText();
      return true;
    }
    const QPoint Global = At.X == -1 && At.Y == -1 ? Help->globalPos() : mapToGlobal(QPoint(At.X, At.Y));
    // Qt hides the hint when the mouse leaves the given rectangle; an empty one sets no such
    // limit.
    QToolTip::showText(Global, Text, this, CR.IsEmpty() ? QRect() : QRect(CR.Left, CR.Top, CR.Width(), CR.Height()));
    return true;
  }
  return QWidget::event(Event);
}

// ---- Painting

void TColorPopup::paintEvent(QPaintEvent*) {
  if (width() <= 0 || height() <= 0) return;
  // Painted into a bitmap and copied in one go, so the many cells do not flicker as they are
  // drawn.
  TBitmap Bmp(width(), height());
  PaintTo(Bmp.Canvas());
  QPainter P(this);
  P.drawImage(0, 0, Bmp.ToImage());
}

void TColorPopup::PaintTo(TCanvas* Canvas) {
  EnsureHandle();
  const int M = FMargin, S = FSpacing, B = FBoxSize;
  const TBitmap* Bmp = Canvas->Bitmap();
  // Covers the bitmap's full size rather than FWindowRect, since the window is taller while the
  // combs are open.
  Swatch(Canvas, PopupPenColor, PopupBackColor, Rect(0, 0, Bmp->Width(), Bmp->Height()));
  if (FColorCombs.empty()) BuildCombs();
  if (!FDefaultText.isEmpty()) DrawCell(Canvas, -3);
  for (int I = 0; I < kFixedCount; ++I) DrawCell(Canvas, I);
  if (FShowSysColors) {
    const int Y = 5 * B + M + (FDefaultText.isEmpty() ? 0 : FDefaultTextRect.Bottom);
    EtchedLine(Canvas, M + S, FCustomTextRect.Width() - M - S, Y);
    for (int I = kFixedCount; I < kFixedCount + kSysCount; ++I) DrawCell(Canvas, I);
  }
  if (!FCustomText.isEmpty()) DrawCell(Canvas, -2);
  // Drawn last and just for the selected custom row, as otherwise the window ends above the combs.
  if (FSelectedIndex == -2) DrawCombs(Canvas);
}

void TColorPopup::DrawCell(TCanvas* Canvas, int Cell) {
  const int M = FMargin;
  // The selected and the hovered cell get the same frame, so two cells can be framed at once.
  const bool Marked = Cell == FSelectedIndex || Cell == FHoverIndex;
  const QColor TextColor = FOwner->palette().color(QPalette::WindowText);
  if (Cell == -2) {
    TRect R = FCustomTextRect;
    FillColor(Canvas, PopupBackColor, R);
    EtchedLine(Canvas, R.Left, R.Right, R.Top - 2 * M);
    R.Top += 2;
    R.Bottom -= 3;
    FillColor(Canvas, PopupBackColor, R);
    if (Marked) FrameColor(Canvas, PopupFrameColor, R);
    CentredText(Canvas, FOwner->font(), TextColor, R, FCustomText);
    // The swatch shows the chosen comb colour; while none is chosen, an empty frame holds its
    // place.
    if (FCustomIndex != 0) Swatch(Canvas, PopupPenColor, CustomColor(), FCustomColorRect);
    else FrameColor(Canvas, PopupPenColor, FCustomColorRect);
    return;
  }
  if (Cell == -3) {
    TRect R = FDefaultTextRect;
    FillColor(Canvas, PopupBackColor, R);
    R.Top += 2;
    R.Bottom -= 2;
    FillColor(Canvas, PopupBackColor, R);
    if (Marked) FrameColor(Canvas, PopupFrameColor, R);
    if (PickerDefaultColor == clNone)
      CentredText(Canvas, FOwner->font(), TextColor, R, FDefaultText);
    else
      Swatch(Canvas, PopupPenColor, PickerDefaultColor, Shrunk(FDefaultTextRect, M + 1, M + 3));
    return;
  }
  if (Cell < 0 || Cell >= kFixedCount + kSysCount) return;
  const TRect R = CellRect(Cell);
  FillColor(Canvas, PopupBackColor, R);
  if (Marked) FrameColor(Canvas, PopupFrameColor, R);
  Swatch(Canvas, PopupPenColor, CellColor(Cell), Shrunk(R, M + 1, M + 1));
}

// ---- Combs

void TColorPopup::BuildCombs() {
  // The comb positions come from the radius and cell size that the layout sets, so the layout has
  // to exist first.
  EnsureHandle();
  const int L = FLevels;
  // One centre cell and six sectors of 1 + 2 + ... + 6 = 21 cells: 127 cells for seven levels.
  FColorCombs.assign(static_cast<size_t>(((L - 1) * L / 2) * 6 + 1), TCombEntry{});
  FColorCombs[0] = {{0, 0}, RGBToColor(FCenterColor)};
  const double T = 2 * FRadius * kCos30;
  const TCombRGB Centre = FCenterColor;
  // Single-precision channels computed in double and rounded when stored.
  auto Step = [](float To, float From, int N) { return static_cast<float>((double(To) - double(From)) / N); };
  size_t N = 1;
  for (int I = 0; I < 6; ++I) {
    const int I2 = (I + 1) % 6;
    // X and Y are swapped on purpose of the geometry: the cells stand on a point, while the comb
    // has its corners at the left and right. Magenta lands at the right, then red, yellow, green,
    // cyan and blue follow clockwise on the screen.
    const double P1X = T * FCombCorners[I].Y, P1Y = T * FCombCorners[I].X;
    const double P2X = T * FCombCorners[I2].Y, P2Y = T * FCombCorners[I2].X;
    const double SAX = P1X / (L - 1), SAY = P1Y / (L - 1);
    const double SBX = P2X / (L - 1), SBY = P2Y / (L - 1);
    const TCombRGB K1 = kCornerColors[I], K2 = kCornerColors[I2];
    const TCombRGB CSA{Step(K1.Red, Centre.Red, L - 1), Step(K1.Green, Centre.Green, L - 1),
                       Step(K1.Blue, Centre.Blue, L - 1)};
    const TCombRGB CSB{Step(K2.Red, Centre.Red, L - 1), Step(K2.Green, Centre.Green, L - 1),
                       Step(K2.Blue, Centre.Blue, L - 1)};
    double AX = 0, AY = 0, BX = 0, BY = 0;
    TCombRGB CA = Centre, CB = Centre;
    // J is the ring. A walks from the centre toward this sector's corner and B toward the next
    // one's, position and colour together, so on ring 3 of 6 the red side is about (1, 0.5, 0.5)
    // with a white centre. Ring 0 is the centre cell, which is already stored, and skipping it
    // avoids a division by zero.
    for (int J = 0; J < L; ++J) {
      if (J > 0) {
        const double PSX = (BX - AX) / J, PSY = (BY - AY) / J;
        const TCombRGB CS{Step(CB.Red, CA.Red, J), Step(CB.Green, CA.Green, J), Step(CB.Blue, CA.Blue, J)};
        double PX = AX, PY = AY;
        TCombRGB C = CA;
        // The ring gets J cells from A toward B but not B itself, which is the first cell of the
        // next sector on that ring. Including it would store each shared edge twice.
        for (int K = 0; K < J && N < FColorCombs.size(); ++K) {
          FColorCombs[N++] = {{Round(PX), Round(PY)}, RGBToColor(C)};
          PX += PSX;
          PY += PSY;
          C.Red += CS.Red;
          C.Green += CS.Green;
          C.Blue += CS.Blue;
        }
      }
      AX += SAX;
      AY += SAY;
      BX += SBX;
      BY += SBY;
      CA.Red += CSA.Red;
      CA.Green += CSA.Green;
      CA.Blue += CSA.Blue;
      CB.Red += CSB.Red;
      CB.Green += CSB.Green;
      CB.Blue += CSB.Blue;
    }
  }
  const int CS = FCombSize;
  FBWCombs.assign(17, TCombEntry{});
  FBWCombs[0] = {{CS, CS}, clWhite};
  const int X0 = 3 * CS;
  // The 15 small grey cells zigzag between two rows, even ones at Y0 and odd ones DY lower, each
  // half a cell further right. Their greys fall from 15 * 15 = 225 to 15 in steps of 15; the
  // larger white and black cells stand at the ends.
  const int Y0 = (CS / 4) * 3;
  const int DX = Round(CS * kCos30 / 2);
  const int DY = Round(CS * (kSin30 + 1) / 2);
  for (int I = 0; I < 15; ++I)
    FBWCombs[I + 1] = {{Round(X0 + I * DX), I % 2 ? Y0 + DY : Y0}, GreyColor(15 * (15 - I))};
  FBWCombs[16] = {{Round(X0 + 16 * DX + CS), CS}, clBlack};
}

void TColorPopup::DrawHexagon(TCanvas* Canvas, int CX, int CY, int Size) {
  TPoint P[6];
  for (int K = 0; K < 6; ++K)
    P[K] = {Round(CX + FCombCorners[K].X * Size), Round(CY + FCombCorners[K].Y * Size)};
  Canvas->Polygon(P, 6);
}

void TColorPopup::DrawCombs(TCanvas* Target) {
  const int M = FMargin, R = FRadius, CS = FCombSize;
  const int Top = FColorCombRect.Top;
  // The comb area is drawn in a bitmap of its own whose top is FColorCombRect.Top, so the vertical
  // positions below are relative to that.
  TBitmap Bmp(std::max(1, width()), std::max(1, FBWCombRect.Bottom - Top + 2 * M));
  TCanvas* C = Bmp.Canvas();
  FillColor(C, ThemesEnabled() ? clMenu : clBtnFace, Rect(0, 0, Bmp.Width(), Bmp.Height()));
  C->Pen = TPen{};
  C->Pen.Style = TPenStyle::psClear;
  C->Brush.Style = TBrushStyle::bsSolid;
  // The colour comb, its cells in array order.
  const int OX = FColorCombRect.Left + R, OY = R;
  for (const TCombEntry& E : FColorCombs) {
    C->Brush.Color = E.Color;
    DrawHexagon(C, OX + E.Position.X, OY + E.Position.Y, CS);
  }
  auto Outline = [&](int X, int Y, int Size) {
    // XOR with white inverts what lies beneath, which keeps the outline visible on light and dark
    // cells alike. The pen and brush are put back afterwards because the remaining cells are
    // filled without an outline.
    C->Pen.Style = TPenStyle::psSolid;
    C->Pen.Width = 1;
    C->Pen.Mode = TPenMode::pmXor;
    C->Pen.Color = clWhite;
    C->Brush.Style = TBrushStyle::bsClear;
    DrawHexagon(C, X, Y, Size);
    C->Pen.Style = TPenStyle::psClear;
    C->Pen.Mode = TPenMode::pmCopy;
    C->Brush.Style = TBrushStyle::bsSolid;
  };
  if (FCustomIndex > 0 && FCustomIndex - 1 < static_cast<int>(FColorCombs.size())) {
    const TCombEntry& E = FColorCombs[FCustomIndex - 1];
    Outline(OX + E.Position.X, OY + E.Position.Y, CS);
  }
  // The grey comb; white and black are twice as large.
  const int GX = FColorCombRect.Left, GY = FColorCombRect.Height() - 4;
  for (size_t I = 0; I < FBWCombs.size(); ++I) {
    const TCombEntry& E = FBWCombs[I];
    C->Brush.Color = E.Color;
    DrawHexagon(C, GX + E.Position.X, GY + E.Position.Y, I == 0 || I == 16 ? 2 * CS : CS);
  }
  if (FCustomIndex < 0 && -FCustomIndex - 1 < static_cast<int>(FBWCombs.size())) {
    const int I = -FCustomIndex - 1;
    const TCombEntry& E = FBWCombs[I];
    Outline(GX + E.Position.X, GY + E.Position.Y, I == 0 || I == 16 ? 2 * CS : CS);
  }
  // The brightness ramp, white at the top, and its marker.
  const int X0 = FSliderRect.Left, Y0 = FSliderRect.Top - Top;
  const int H = FSliderRect.Height() - 1;
  if (H > 0) {
    // The step spreads 255 over the rows, so the first is exactly white and the last exactly
    // black. The check above avoids a division by zero on a ramp without height.
    const double StepV = 255.0 / H;
    for (int I = 0; I <= H; ++I) FillColor(C, GreyColor(Round((H - I) * StepV)), Rect(X0, Y0 + I, X0 + 10, Y0 + I + 1));
  }
  // The marker's tip points at the row of the present brightness: 1 is the top row, 0 the bottom
  // one.
  const int MX = X0 + 11, MY = Y0 + Round(H * (1 - double(FCenterIntensity)));
  C->Pen = TPen{};
  C->Pen.Color = clBlack;
  C->Brush.Style = TBrushStyle::bsSolid;
  C->Brush.Color = clBlack;
  const TPoint Tri[3] = {{MX, MY}, {MX + 5, MY - 3}, {MX + 5, MY + 3}};
  C->Polygon(Tri, 3);
  for (TRect F : {FColorCombRect, FBWCombRect, FSliderRect}) {
    OffsetRect(F, 0, -Top);
    FrameColor(C, clRed, F);
  }
  Target->CopyRect(Rect(0, Top, Bmp.Width(), Top + Bmp.Height()), C, Rect(0, 0, Bmp.Width(), Bmp.Height()));
}

int TColorPopup::ColorCombAt(int X, int Y) const {
  const int PX = X - FColorCombRect.Left - FRadius, PY = Y - FColorCombRect.Top - FRadius;
  const int Rad = FCombSize / 2;
  for (size_t I = 0; I < FColorCombs.size(); ++I) {
    const TPoint& C = FColorCombs[I].Position;
    // Each cell is hit within a circle of half its height, compared in squares to avoid a root.
    // The circles of neighbours overlap, so there the cell stored first wins; the outer corners of
    // the comb give -1.
    if ((C.X - PX) * (C.X - PX) + (C.Y - PY) * (C.Y - PY) <= Rad * Rad) return static_cast<int>(I);
  }
  return -1;
}

int TColorPopup::BWCombAt(int X, int Y) const {
  const int PX = X - FBWCombRect.Left, PY = Y - FBWCombRect.Top;
  for (size_t I = 0; I < FBWCombs.size(); ++I) {
    const TPoint& C = FBWCombs[I].Position;
    // The white and black cells are drawn at twice the size and so take twice the radius.
    const int Rad = I == 0 || I == 16 ? FCombSize : FCombSize / 2;
    if ((C.X - PX) * (C.X - PX) + (C.Y - PY) * (C.Y - PY) <= Rad * Rad) return static_cast<int>(I);
  }
  return -1;
}

bool TColorPopup::HandleSlider(int X, int Y) {
  // A drag must begin inside the ramp, but may then go above or below it as long as X stays within
  // its width.
  const bool Applies = (PtInRect(FSliderRect, {X, Y}) && FSelectionMode == TSelectionMode::smNone) ||
                       (X >= FSliderRect.Left && X <= FSliderRect.Right && FSelectionMode == TSelectionMode::smRamp);
  if (!Applies) return false;
  FSelectionMode = TSelectionMode::smRamp;
  // The top gives 1 and the bottom 0. With a height of 108, a point 27 below the top gives 0.75;
  // the clamp catches a drag that runs past either end.
  const double V = 1 - double(Y - FSliderRect.Top) / FSliderRect.Height();
  FCenterIntensity = static_cast<float>(EnsureRange(V, 0.0, 1.0));
  FCenterColor = {FCenterIntensity, FCenterIntensity, FCenterIntensity};
  // An empty colour comb is the sign that it must be built again, here around the new centre grey.
  // The grey comb does not depend on the brightness and stays valid. FCustomIndex is kept, so the
  // same cell stays chosen with its new colour.
  FColorCombs.clear();
  repaint();
  // The repaint normally rebuilds the comb already; this covers the case in which nothing was
  // painted.
  if (FColorCombs.empty()) BuildCombs();
  return true;
}

bool TColorPopup::HandleBWComb(int X, int Y) {
  if (!PtInRect(FBWCombRect, {X, Y}) || (FSelectionMode != TSelectionMode::smNone && FSelectionMode != TSelectionMode::smBW)) return false;
  // The mode is set even if no cell is hit, so a drag begun here stays with this comb. The colour
  // comb then refuses it, also in the strip where the two rectangles overlap.
  FSelectionMode = TSelectionMode::smBW;
  if (FColorCombs.empty()) BuildCombs();
  const int C = BWCombAt(X, Y);
  if (C < 0) return false;
  // The comb is repainted just when the drag reaches another cell, not on each mouse move.
  if (FCustomIndex != -(C + 1)) {
    FCustomIndex = -(C + 1);
    repaint();
  }
  return true;
}

bool TColorPopup::HandleColorComb(int X, int Y) {
  if (!PtInRect(FColorCombRect, {X, Y}) || (FSelectionMode != TSelectionMode::smNone && FSelectionMode != TSelectionMode::smColor)) return false;
  FSelectionMode = TSelectionMode::smColor;
  if (FColorCombs.empty()) BuildCombs();
  const int C = ColorCombAt(X, Y);
  if (C < 0) return false;
  if (FCustomIndex != C + 1) {
    FCustomIndex = C + 1;
    repaint();
  }
  return true;
}

void TColorPopup::HandleCombs(int X, int Y) {
  // The order matters: the first part that accepts the point ends the search, and the grey comb
  // goes before the colour comb where they overlap. A point between the cells, or one outside the
  // part being dragged, clears the choice.
  if (HandleSlider(X, Y) || HandleBWComb(X, Y) || HandleColorComb(X, Y)) return;
  FCustomIndex = 0;
  repaint();
}

// ---- Mouse and keys

void TColorPopup::mouseMoveEvent(QMouseEvent* Event) {
  const QPoint P = Event->position().toPoint();
  const int H = HitTest(P.x(), P.y());
  if (H != FHoverIndex) SetHover(H);
  // The combs lie where HitTest finds no cell, so a drag reaches them just for -1.
  if (H == -1 && rect().contains(P) && (Event->buttons() & Qt::LeftButton)) HandleCombs(P.x(), P.y());
}

void TColorPopup::mousePressEvent(QMouseEvent* Event) {
  if (Event->button() != Qt::LeftButton) return;
  const QPoint P = Event->position().toPoint();
  // An open popup also receives presses outside its window; such a press closes it without a
  // choice.
  if (!rect().contains(P)) {
    EndSelection(true);
    return;
  }
  // Over a cell the press does nothing but paint, since the choice is made on release.
  if (FHoverIndex != -1) repaint();
  else HandleCombs(P.x(), P.y());
}

// Qt sends the second press of a quick pair as a double click; passing it on lets rapid clicks in
// the combs work like single ones.
void TColorPopup::mouseDoubleClickEvent(QMouseEvent* Event) { mousePressEvent(Event); }

void TColorPopup::mouseReleaseEvent(QMouseEvent* Event) {
  if (Event->button() != Qt::LeftButton) return;
  const QPoint P = Event->position().toPoint();
  const int C = HitTest(P.x(), P.y());
  // Kept before the reset, because how the drag began decides below whether the drop-down closes.
  const TSelectionMode Was = FSelectionMode;
  FSelectionMode = TSelectionMode::smNone;
  if (C != -1 || (FSelectedIndex == -2 && FCustomIndex != 0)) {
    SelectCell(C);
    const int S = FSelectedIndex;
    // A colour cell or the default row ends the choice at once. The custom row does so just after
    // a press in one of the combs, so clicking the row itself opens the combs, and letting go of
    // the ramp leaves them open for picking a cell.
    if ((S == -2 && (Was == TSelectionMode::smColor || Was == TSelectionMode::smBW)) || (S >= 0 && S < kFixedCount + kSysCount) || S == -3) {
      EndSelection(false);
      return;
    }
  }
  // The drop-down stays open and keeps the mouse.
}

void TColorPopup::MoveByKey(int Key) {
  // Continues from the hovered cell, or from the selected one if none is hovered. The keys move
  // the hover alone; the selection changes when Return, Enter or Space takes it over.
  const int Start = FHoverIndex != -1 ? FHoverIndex : FSelectedIndex;
  int R = RowOf(Start), K = ColumnOf(Start);
  const int Last = FShowSysColors ? kFixedCount + kSysCount - 1 : kFixedCount - 1;
  // With system colours the last cell is 64, in row 8, column 0; without them it is 39, in row 4,
  // column 7.
  const int LastR = RowOf(Last), LastK = ColumnOf(Last);
  const bool HasDefault = !FDefaultText.isEmpty(), HasCustom = !FCustomText.isEmpty();
  auto GoTo = [&](int NR, int NK) {
    R = NR;
    K = NK;
  };
  auto GoDefault = [&] { GoTo(-3, -3); };
  auto GoCustom = [&] { GoTo(-2, -2); };
  auto GoLast = [&] { GoTo(LastR, LastK); };
  auto GoFirst = [&] { GoTo(0, 0); };
  // Off the grid's end: the custom row, else the default row, else the first cell.
  auto Wrap = [&] {
    if (HasCustom) GoCustom();
    else if (HasDefault) GoDefault();
    else GoFirst();
  };
  const bool OnDefault = R == -3, OnCustom = R == -2;
  switch (Key) {
    case Qt::Key_Left:
    case Qt::Key_Up:
      // Backward the way goes from the first row to the default row, the custom row, the last cell
      // and up again; a missing row is skipped. The forward keys go round the other way.
      if (OnDefault) {
        if (HasCustom) GoCustom();
        else GoLast();
      } else if (OnCustom) {
        GoLast();
      } else if (Key == Qt::Key_Left && K > 0) {
        GoTo(R, K - 1);
      } else if (R > 0) {
        // Left from the first column goes to the end of the row above. Rows are numbered on
        // through both groups, so row 5, the first system row, leads straight to row 4 of the
        // fixed cells.
        if (Key == Qt::Key_Left) GoTo(R - 1, kColumns - 1);
        else GoTo(R - 1, K);
      } else if (HasDefault) {
        GoDefault();
      } else if (HasCustom) {
        GoCustom();
      } else {
        GoLast();
      }
      break;
    case Qt::Key_Right:
    case Qt::Key_Down:
      if (OnDefault) {
        GoFirst();
      } else if (OnCustom) {
        if (HasDefault) GoDefault();
        else GoFirst();
      } else {
        if (Key == Qt::Key_Down) GoTo(R + 1, K);
        else if (K < kColumns - 1) GoTo(R, K + 1);
        else GoTo(R + 1, 0);
        // Catches both the end of the grid and the gaps in its last row: Down from cell 63 aims at
        // row 8, column 7, where there is no cell, and goes on to the text rows.
        if (CellAt(R, K) == -1) Wrap();
      }
      break;
    default: return;
  }
  SetHover(CellAt(R, K));
}

void TColorPopup::keyPressEvent(QKeyEvent* Event) {
  const int Key = Event->key();
  if (Event->modifiers() & Qt::AltModifier) {
    // The default row's letter chooses it and closes the drop-down, while the custom row's letter
    // just opens the combs and does nothing once they are open. Other Alt keys are ignored so that
    // Qt can pass them on.
    if (!FDefaultText.isEmpty() && IsAccel(Key, FDefaultText)) {
      SelectCell(-3);
      EndSelection(false);
    } else if (FSelectedIndex != -2 && !FCustomText.isEmpty() && IsAccel(Key, FCustomText)) {
      SelectCell(-2);
    } else {
      Event->ignore();
    }
    return;
  }
  switch (Key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
      // The keyboard's hover becomes the selection before EndSelection reads it. On the custom row
      // this takes the comb cell already chosen, if there is one.
      FSelectedIndex = FHoverIndex;
      EndSelection(false);
      break;
    case Qt::Key_Escape: EndSelection(true); break;
    case Qt::Key_Left:
    case Qt::Key_Up:
    case Qt::Key_Right:
    case Qt::Key_Down: MoveByKey(Key); break;
    default: Event->ignore(); return;
  }
  Event->accept();
}
