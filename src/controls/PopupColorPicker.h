// The colour picker: a swatch control showing the current colour, and its drop-down
// window offering a default colour, 40 fixed colours, optionally the system colours,
// and a custom area with a hexagonal colour comb, a grey comb and a brightness ramp.
//
// Cells, the drop-down's names for what lies under the mouse or is selected:
// -3 the default row, -2 the custom row, -1 nothing, 0..39 the fixed colours row by row
// (8 per row), 40..64 the system colours (cell 40 + n is system colour n).
#pragma once

#include <QString>
#include <QWidget>
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "controls/Events.h"
#include "platform/Types.h"

class QPaintEvent;
class TBitmap;
class TCanvas;
class TColorPopup;

enum class TIndicatorBorder { ibNone, ibFlat, ibSunken, ibRaised };

using THintEvent = std::function<void(QObject* Sender, int Cell, QString& Hint)>;
using TDropChangingEvent = std::function<void(QObject* Sender, bool& Allowed)>;
using TChangingColor = std::function<void(QObject* Sender, TColor& Color)>;
using TPickerMouseEvent = std::function<void(QObject* Sender, Qt::MouseButton Button, int X, int Y)>;

// A cell of a comb: its centre relative to the comb's origin and its colour.
struct TCombEntry {
  TPoint Position;
  TColor Color = clBlack;
};
using TCombArray = std::vector<TCombEntry>;

// A colour as three fractions 0..1, as the comb blends them.
struct TCombRGB {
  float Red = 0;
  float Green = 0;
  float Blue = 0;
};

// Where the current left-button drag in the custom area started.
enum class TSelectionMode { smNone, smColor, smBW, smRamp };

// Colour chosen by the default row; while it is not clNone the row shows a swatch of it.
extern TColor PickerDefaultColor;
// Frame of the hovered and the selected cell, outline of swatches, background.
extern TColor PopupFrameColor;
extern TColor PopupPenColor;
extern TColor PopupBackColor;
// Moment (PickerClockMs) of the last opening or closing of any picker's drop-down.
extern int64_t LastDropTime;
// A steady clock in milliseconds for LastDropTime.
int64_t PickerClockMs();
// True when less than 0.3 s have passed since LastDropTime: a request to open a
// drop-down now is the click that just closed one.
bool DropJustChanged();

// The system colour hint texts of cells 40..64.
QString SystemColorHint(int Index);
// The grid box side for a wanted size, snapped to the table of box sizes.
int SnapBoxSize(int A);
// The fraction colour as a colour value, each channel rounded to a byte.
TColor RGBToColor(const TCombRGB& C);

class TColorPicker : public QWidget {
  Q_OBJECT
 public:
  explicit TColorPicker(QWidget* Parent = nullptr);
  ~TColorPicker() override;

  bool DroppedDown() const { return FDroppedDown; }
  void SetDroppedDown(bool Value);
  bool ParentOwner() const { return FParentOwner; }
  void SetParentOwner(bool Value) { FParentOwner = Value; }
  bool ClickDropDown() const { return FClickDropDown; }
  void SetClickDropDown(bool Value) { FClickDropDown = Value; }
  // Background behind the swatch (when not transparent).
  TColor Color() const { return FColor; }
  void SetColor(TColor Value);
  QString CustomText() const;
  void SetCustomText(const QString& Value);
  QString DefaultText() const;
  void SetDefaultText(const QString& Value);
  TIndicatorBorder IndicatorBorder() const { return FIndicatorBorder; }
  void SetIndicatorBorder(TIndicatorBorder Value);
  int Margin() const { return FMargin; }
  void SetMargin(int Value);
  int PopupSpacing() const;
  void SetPopupSpacing(int Value);
  TColor SelectionColor() const { return FSelectionColor; }
  void SetSelectionColor(TColor Value);
  bool ShowSystemColors() const;
  void SetShowSystemColors(bool Value);
  bool Transparent() const { return FTransparent; }
  void SetTransparent(bool Value);
  // The caption is not shown; its accelerator (Alt + the letter after "&") clicks the
  // picker.
  QString Caption() const { return FCaption; }
  void SetCaption(const QString& Value);
  // The picker's hint, shown over the swatch while ShowHint is on; the drop-down shows
  // its own hints only while ShowHint is on.
  QString Hint() const { return FHint; }
  void SetHint(const QString& Value) { FHint = Value; }
  bool ShowHint() const { return FShowHint; }
  void SetShowHint(bool Value) { FShowHint = Value; }

  // Chooses the program-wide default colour (when there is one), then OnDefaultSelect.
  virtual void SelectDefault();
  // A click on the picker: OnClick.
  void Click();

  TColorPopup* Popup() const { return FColorPopup; }

  TNotifyEvent OnChange;
  TNotifyEvent OnDefaultSelect;
  TNotifyEvent OnDropChanged;
  TDropChangingEvent OnDropChanging;
  THintEvent OnHint;
  TChangingColor OnChangingColor;
  TNotifyEvent OnClick;
  TNotifyEvent OnDblClick;
  TPickerMouseEvent OnMouseDown;
  TPickerMouseEvent OnMouseMove;
  TPickerMouseEvent OnMouseUp;

 protected:
  void paintEvent(QPaintEvent* Event) override;
  void mousePressEvent(QMouseEvent* Event) override;
  void mouseMoveEvent(QMouseEvent* Event) override;
  void mouseReleaseEvent(QMouseEvent* Event) override;
  void mouseDoubleClickEvent(QMouseEvent* Event) override;
  void changeEvent(QEvent* Event) override;
  bool event(QEvent* Event) override;

 private:
  friend class TColorPopup;
  bool FTransparent = true;
  int FMargin = 0;
  TIndicatorBorder FIndicatorBorder = TIndicatorBorder::ibFlat;
  bool FDroppedDown = false;
  bool FClickDropDown = false;
  TColor FSelectionColor = clBlack;
  TColorPopup* FColorPopup = nullptr;
  bool FParentOwner = false;
  TColor FColor = clBtnFace;
  QString FCaption;
  QString FHint;
  bool FShowHint = true;
  bool FPressed = false;
  class QShortcut* FAccel = nullptr;

  // The drop-down went away without SetDroppedDown (closed by the window system).
  void PopupHidden();
  void TextsChanged();
};

// The drop-down window of a picker: a top-level popup that receives every mouse and key
// event while it is open.
class TColorPopup : public QWidget {
  Q_OBJECT
 public:
  explicit TColorPopup(TColorPicker* Owner);
  ~TColorPopup() override;

  TColorPicker* Picker() const { return FOwner; }
  TColor SelectedColor() const { return FCurrentColor; }
  // Stores the colour and locates it (FindColor).
  void SetSelectedColor(TColor Value);
  int Spacing() const { return FSpacing; }
  void SetSpacing(int Value);

  // Layout of the rows, the grid and the custom area; sets the window's size.
  void AdjustWindow();
  // Places and shows the window under (or above) its anchor.
  void ShowPopupAligned();
  // Selects the cell that shows Color, or the comb cell of that colour.
  void FindColor(TColor Color);
  // Closes the drop-down; without Cancel the selection becomes the picker's colour.
  void EndSelection(bool Cancel);

  TRect CellRect(int Cell) const;
  int HitTest(int X, int Y) const;
  int CellAt(int Row, int Column) const;
  int RowOf(int Cell) const;
  int ColumnOf(int Cell) const;
  // The colour a cell 0..64 stands for (system colours unresolved); clNone otherwise.
  TColor CellColor(int Cell) const;
  void SetHover(int Cell);
  void SelectCell(int Cell);

  // The hint for a point: false when hints are refused. Text may be empty (no hint);
  // CursorRect is where the hint stays valid and ShowAt, when not (-1, -1), the point
  // in popup coordinates where it is shown.
  bool HintInfo(const TPoint& P, bool LeftButtonHeld, QString& Text, TRect& CursorRect, TPoint& ShowAt);
  QString HintText(int Cell) const;

  // Comb building and hit tests; a drag in the custom area (HandleCombs).
  void BuildCombs();
  int ColorCombAt(int X, int Y) const;
  int BWCombAt(int X, int Y) const;
  void HandleCombs(int X, int Y);
  // The colour of the chosen comb cell, clNone when none is chosen.
  TColor CustomColor() const;

  // Paints the whole window onto Canvas (of a bitmap as large as the window).
  void PaintTo(TCanvas* Canvas);

  int BoxSize() const { return FBoxSize; }
  int EdgeMargin() const { return FMargin; }
  int SelectedIndex() const { return FSelectedIndex; }
  int HoverIndex() const { return FHoverIndex; }
  int CustomIndex() const { return FCustomIndex; }
  float CenterIntensity() const { return FCenterIntensity; }
  TSelectionMode SelectionMode() const { return FSelectionMode; }
  int Radius() const { return FRadius; }
  int CombSize() const { return FCombSize; }
  const TRect& WindowRect() const { return FWindowRect; }
  const TRect& DefaultTextRect() const { return FDefaultTextRect; }
  const TRect& CustomTextRect() const { return FCustomTextRect; }
  const TRect& CustomColorRect() const { return FCustomColorRect; }
  const TRect& ColorCombRect() const { return FColorCombRect; }
  const TRect& BWCombRect() const { return FBWCombRect; }
  const TRect& SliderRect() const { return FSliderRect; }
  const TCombArray& ColorCombs() const { return FColorCombs; }
  const TCombArray& BWCombs() const { return FBWCombs; }

 protected:
  void paintEvent(QPaintEvent* Event) override;
  void mouseMoveEvent(QMouseEvent* Event) override;
  void mousePressEvent(QMouseEvent* Event) override;
  void mouseReleaseEvent(QMouseEvent* Event) override;
  void mouseDoubleClickEvent(QMouseEvent* Event) override;
  void keyPressEvent(QKeyEvent* Event) override;
  void hideEvent(QHideEvent* Event) override;
  bool event(QEvent* Event) override;

 private:
  friend class TColorPicker;
  TColorPicker* FOwner;
  QString FDefaultText;
  QString FCustomText;
  TColor FCurrentColor = clNone;
  int FMargin = 2;
  int FSpacing = 4;
  int FColumnCount = 8;
  int FRowCount = 5;
  int FSysRowCount = 0;
  int FBoxSize = 19;
  int FSelectedIndex = -1;
  int FHoverIndex = -1;
  TRect FWindowRect;
  TRect FCustomTextRect;
  TRect FDefaultTextRect;
  TRect FColorCombRect;
  TRect FBWCombRect;
  TRect FSliderRect;
  TRect FCustomColorRect;
  bool FShowSysColors = false;
  int FCombSize = 11;
  int FLevels = 7;
  TCombArray FBWCombs;
  TCombArray FColorCombs;
  struct TCorner {
    double X, Y;
  };
  std::array<TCorner, 6> FCombCorners{};
  TCombRGB FCenterColor{1, 1, 1};
  float FCenterIntensity = 1;
  int FCustomIndex = 0;
  int FRadius = 66;
  TSelectionMode FSelectionMode = TSelectionMode::smNone;
  bool FHandleCreated = false;
  // Set while the window is hidden on purpose, so that hideEvent does not report it.
  bool FHiding = false;

  void EnsureHandle();
  void DrawCell(TCanvas* Canvas, int Cell);
  void DrawCombs(TCanvas* Canvas);
  void DrawHexagon(TCanvas* Canvas, int CX, int CY, int Size);
  bool HandleSlider(int X, int Y);
  bool HandleBWComb(int X, int Y);
  bool HandleColorComb(int X, int Y);
  void MoveByKey(int Key);
  void HidePopup();
};
