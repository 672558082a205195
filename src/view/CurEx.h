// The outline cursor: the footprint of the current painting tool drawn over the view at
// the mouse position, at the view's zoom and aligned to image pixels, so that the user
// sees which pixels a stroke will touch. It is drawn in exclusive-or on the view's
// surface: drawing it a second time at the same place erases it. Where the view composes
// part of its surface again while the outline shows (a stroke's dabs, a layer changed
// behind it), the outline is drawn again on the composed part, so the surface always
// holds the picture plus the outline once and moving or hiding it leaves nothing behind.
#pragma once

#include <QMetaObject>

#include "platform/Graphics.h"
#include "platform/Types.h"

class TMyCustomImage;

enum class TCursorExStyle { csCircle, csRectangle, csTriangle, csOblicLine1, csOblicLine2 };

// Style and size (image pixels) of the current tool's footprint; the tool palette writes
// it whenever the tool or its size changes.
struct TCursorExShape {
  TCursorExStyle Style = TCursorExStyle::csCircle;
  int Width = 0;
  int Height = 0;
};
extern TCursorExShape CursorExShape;
void ResetCursorExShape();

class TCursorEx {
 public:
  // Locked and hidden: nothing is drawn until Show(true).
  explicit TCursorEx(TMyCustomImage* Owner);
  ~TCursorEx();
  TCursorEx(const TCursorEx&) = delete;
  TCursorEx& operator=(const TCursorEx&) = delete;

  // Client point of the mouse in the view.
  void MoveTo(int X, int Y);
  // Lock: also lock (plain Show calls are then ignored); without it a locked cursor
  // ignores the call.
  void Hide(bool Lock);
  // Unlock: also unlock; without it a locked cursor ignores the call.
  void Show(bool Unlock);
  bool Visible() const { return FVisible; }
  bool Locked() const { return FLocked; }
  // Client point where the outline is drawn, (-1, -1) when none.
  TPoint Position() const { return {FPrevX, FPrevY}; }

  // One exclusive-or drawing of the outline for client point (X, Y) with the current
  // style and size; returns the client rectangle it may touch.
  TRect DrawOutline(TCanvas* Canvas, int X, int Y);

 private:
  TMyCustomImage* FOwner;
  bool FVisible = false;
  int FPrevX = -1;
  int FPrevY = -1;
  TCursorExStyle FStyle = TCursorExStyle::csCircle;
  int FWidth = 0;
  int FHeight = 0;
  bool FLocked = true;
  QMetaObject::Connection FComposed;

  void LoadShape();
  // The view composed the canvas's clip rectangle: the outline's part there is drawn again.
  void RedrawComposed();
  void DrawAt(int X, int Y);
  void EraseOutline();
};
