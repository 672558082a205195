// The outline cursor: the footprint of the current painting tool drawn over the view at
// the mouse position, at the view's zoom and aligned to image pixels, so that the user
// sees which pixels a stroke will touch. It is drawn in exclusive-or on the view's
// surface: drawing it a second time at the same place erases it. The owner hides it
// before anything repaints the area under it and shows it again afterwards.
#pragma once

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

  void LoadShape();
  void DrawAt(int X, int Y);
  void EraseOutline();
};
