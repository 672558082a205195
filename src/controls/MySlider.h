// A slider with any number of triangular cursors on one value range, beside an optional
// bar. Cursors may be kept from passing each other, each remembers a default value that
// a double click restores, and every change tells which cursor moved and whether the
// program, the mouse or the keyboard moved it.
#pragma once

#include <QWidget>
#include <vector>

#include "platform/Graphics.h"
#include "platform/Types.h"

// The bar lies above (horizontal) or left of (vertical) the cursors, or below / right.
enum class TSliderBarPosition { bpTopLeft, bpBottomRight };
enum class TSliderBarFrame { bfNone, bfRaised, bfLowered };
// Scoped: the bevel's styles bear some of the same names.
enum class TSliderBarStyle { bsBox, bsGradient, bsProgress, bsCustom };
enum class TSliderOrientation { soHorizontal, soVertical };
// Who moved a cursor: the program (a property), the mouse or the keyboard.
enum class TSliderChangeMode { cmProperty, cmMouse, cmKey };

struct TSliderCursor {
  int Position = 0;
  int Default = 0;
  TColor PenColor = clBlack;
  TColor BrushColor = clWhite;
};

// bsBox: Color1 frames the bar, Color2 fills it (clNone leaves either out);
// bsGradient: from Color1 to Color2 along the slider; bsProgress: Color2 up to the first
// cursor, Color1 beyond it.
struct TBarColors {
  TColor Color1;
  TColor Color2;
};

// Overlapping cursors are picked in turn by successive clicks: each hit test flips this
// toggle, shared by every slider of the program, and searches the cursors from the first
// (toggle on) or from the last (toggle off). Tests reset it to False.
extern bool SliderHitToggle;

class TMySlider : public QWidget {
  Q_OBJECT
 public:
  explicit TMySlider(QWidget* Parent = nullptr);

  // Appends a cursor at Pos (not clamped, nothing repainted) whose default is Pos; it
  // becomes the current cursor. Returns its index.
  int AddCursor(int Pos, TColor Pen, TColor Brush);
  int CursorsCount() const { return static_cast<int>(FCursors.size()); }
  const TSliderCursor& Cursor(int Index) const { return FCursors.at(Index); }

  // A cursor's position; 0 for an index outside the cursors.
  int GetPosition(int Index) const;
  // Moves a cursor as the program (cmProperty).
  void SetPosProperty(int Index, int Value);
  // Every change of a position goes through here: OnBeforeChange may alter Value, then
  // the neighbours (with CheckCollision) and Min..Max bound it; an unchanged position
  // fires nothing.
  void SetCursorPos(int Index, int Value);

  TRect GetBarRect() const;
  // Where a value lies on the control, on the cursors' tip line.
  TPoint ValueToPoint(int Value) const;
  int PointToValue(int X, int Y) const;
  // The cursor whose box holds the point, or -1 (see SliderHitToggle).
  int CursorAt(int X, int Y);

  void RepaintBar();
  const TBarColors& BarColors() const { return FBarColors; }
  void SetBarColors(TColor Color1, TColor Color2);

  // The control's colour (its parent's), the background cursors are erased with.
  TColor Color() const;

  int CursorSize() const { return FCursorSize; }
  void SetCursorSize(int Value);
  int Min() const { return FMinValue; }
  void SetMin(int Value);
  int Max() const { return FMaxValue; }
  void SetMax(int Value);
  int PageSize() const { return FPageSize; }
  void SetPageSize(int Value) { FPageSize = Value; }
  bool DrawBar() const { return FDrawBar; }
  void SetDrawBar(bool Value);
  int BarHeight() const { return FBarHeight; }
  void SetBarHeight(int Value);
  TSliderBarStyle BarStyle() const { return FBarStyle; }
  void SetBarStyle(TSliderBarStyle Value);
  TSliderBarFrame BarFrameStyle() const { return FBarFrameStyle; }
  void SetBarFrameStyle(TSliderBarFrame Value);
  TSliderBarPosition BarPosition() const { return FBarPosition; }
  void SetBarPosition(TSliderBarPosition Value);
  TSliderOrientation Orientation() const { return FOrientation; }
  // Also gives the control its designed size for that orientation.
  void SetOrientation(TSliderOrientation Value);

  bool CheckCollision() const { return FCheckCollision; }
  void SetCheckCollision(bool Value) { FCheckCollision = Value; }
  // A click beside the cursors moves the current cursor there.
  bool ClickMove() const { return FClickMove; }
  void SetClickMove(bool Value) { FClickMove = Value; }
  // A double click on a cursor restores its default.
  bool CanReset() const { return FCanReset; }
  void SetCanReset(bool Value) { FCanReset = Value; }
  // The cursor the keyboard moves; -1 none. Only an existing index is accepted.
  int CurrentCursor() const { return FCurrentCursor; }
  void SetCurrentCursor(int Value);
  // The cursor being dragged with the mouse; -1 none.
  int DraggedCursor() const { return FDraggedCursor; }

  // Draws the whole control on a canvas of its size.
  void PaintTo(TCanvas* Canvas);

  QSize sizeHint() const override { return FDesignSize; }

 signals:
  // After a cursor moved.
  void Change(int Index, TSliderChangeMode Mode);
  // Before a cursor moves: a receiver may change the value.
  void BeforeChange(int Index, int& Value);
  // With bsCustom: the receiver draws the bar into Bar.
  void CustomDrawBar(TCanvas* Canvas, const TRect& Bar);

 protected:
  void paintEvent(QPaintEvent* Event) override;
  void mousePressEvent(QMouseEvent* Event) override;
  void mouseDoubleClickEvent(QMouseEvent* Event) override;
  void mouseMoveEvent(QMouseEvent* Event) override;
  void mouseReleaseEvent(QMouseEvent* Event) override;
  void keyPressEvent(QKeyEvent* Event) override;

 private:
  int FCursorSize = 8;
  TSliderBarPosition FBarPosition = TSliderBarPosition::bpTopLeft;
  TSliderOrientation FOrientation = TSliderOrientation::soHorizontal;
  int FDraggedCursor = -1;
  int FMinValue = 0;
  int FMaxValue = 100;
  bool FDrawBar = true;
  int FBarHeight = 3;
  TSliderBarStyle FBarStyle = TSliderBarStyle::bsBox;
  TSliderBarFrame FBarFrameStyle = TSliderBarFrame::bfLowered;
  TBarColors FBarColors{clBtnShadow, clBtnFace};
  int FPageSize = 8;
  std::vector<TSliderCursor> FCursors;
  bool FCheckCollision = true;
  bool FClickMove = false;
  bool FCanReset = false;
  int FCurrentCursor = -1;
  TSliderChangeMode FCurrentMode = TSliderChangeMode::cmProperty;
  QSize FDesignSize{150, 12};
  TBitmap FBuffer;

  // Along the slider: the width (horizontal) or height (vertical).
  int Length() const;
  void MouseDown(QMouseEvent* Event, bool Double);
  void PaintCursor(TCanvas* Canvas, int Index, bool Erase);
  void PaintBar(TCanvas* Canvas, bool Erase);
};
