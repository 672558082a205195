/*
 * Draws and tracks a rubber band over an image: mouse and key handlers move FSelecting from idle
 * through armed to drawing, and changes of the band go out through OnSelection in client
 * coordinates. The band is drawn in exclusive-or, so drawing the same shape a second time takes it
 * off again; FLastRect, FPtOrigin, FPtLastLine and the shape manager's points must therefore match
 * what is on the canvas. A move toggles the old band off before the new one is drawn.
 * FinishSelection and CancelSelection both pass through EndBand, which drops the points and
 * repaints the area.
 */
#include "view/MyImage.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QScrollBar>
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "document/LayerPaint.h"
#include "document/MyGraphic.h"
#include "files/FreeMetadata.h"
#include "pixel/RectUtils.h"
#include "pixel/Shadow.h"
#include "platform/Arith.h"
#include "view/CnvUtils.h"
#include "view/SelectionControl.h"
#include "view/ViewHelpers.h"

using namespace ViewDetail;

namespace {

int Sign(int V) { return (V > 0) - (V < 0); }

// Right and Bottom are exclusive, hence the + 1: {5, 5, 5, 5} extended to the point (9, 8) becomes
// {5, 5, 10, 9}.
void ExtendRectToPoint(TRect& R, const TPoint& P) {
  R.Left = std::min(R.Left, P.X);
  R.Top = std::min(R.Top, P.Y);
  R.Right = std::max(R.Right, P.X + 1);
  R.Bottom = std::max(R.Bottom, P.Y + 1);
}

}  // namespace

// ---------------------------------------------------------------------------
// TMyImage

TMyImage::TMyImage(QWidget* Parent) : TMyCustomImage(Parent), FShapeManager(std::make_unique<TShapeManager>()) {}

TMyImage::~TMyImage() {
  // The frame is a child of the viewport: it goes while this view is still whole.
  delete FSel;
}

// Refused while a band exists, because the band has to be erased with the shape it was drawn with.
// The two line shapes are ignored here; SetLineShape takes those and nothing else.
void TMyImage::SetSelShape(TMyShape Value) {
  if (FSelecting > 1 || Value == FSelShape || Value == TMyShape::ssLine || Value == TMyShape::ssLineWidth) return;
  FSelShape = Value;
}

void TMyImage::SetLineShape(TMyShape Value) {
  if (FSelecting > 1 || Value == FLineShape || (Value != TMyShape::ssLine && Value != TMyShape::ssLineWidth)) return;
  FLineShape = Value;
}

bool TMyImage::ShowsOriginCross() const {
  const TMyShape S = CurrentShape();
  return OriginCenter && S != TMyShape::ssLine && S != TMyShape::ssLineWidth && S != TMyShape::ssPolygon;
}

// Pausing freezes an existing band in state 4. Resuming goes back to 2 and catches up with the
// cursor if the left button is still held or a multi-line polygon is open; otherwise the band
// waits in 3 for the next press.
void TMyImage::SetPaused(bool Value) {
  if (FSelecting < 2) return;
  TDrawScope Scope(this);
  if (Value) {
    FSelecting = 4;
    return;
  }
  if (FSelecting == 2) return;
  if (FLeftDown || IsMultiLine()) {
    FSelecting = 2;
    RedrawRubberBandAtCursor(true);
    FlushRect(ClientRect());
  } else {
    FSelecting = 3;
  }
}

void TMyImage::ClipCanvasToImage() {
  TRect R = ImgRect();
  if (FSel && FSel->Visible() && FSel->Invert()) InflateRect(R, -1, -1);
  IntersectCanvasClip(Canvas(), R);
}

// Goes to image pixels and back, so the result is the client position of a pixel that exists: in
// an image 100 wide, X is held to 0..99. The inner max keeps the upper limit from falling below 0,
// which std::clamp does not permit.
void TMyImage::SnapPointToImage(TPoint& P) {
  TPoint Q = ClientToBmp(P);
  Q.X = std::clamp(Q.X, 0, std::max(Bitmap()->Width() - 1, 0));
  Q.Y = std::clamp(Q.Y, 0, std::max(Bitmap()->Height() - 1, 0));
  P = BmpToClient(Q);
}

void TMyImage::LockFrameAnimation(bool Lock) {
  if (Lock == FAnimationLocked) return;
  FAnimationLocked = Lock;
  if (FSel) FSel->LockAnimation(Lock);
}

void TMyImage::DoMouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y, bool Double) {
  if (Button == Qt::LeftButton) FLeftDown = true;
  {
    TDrawScope Scope(this);
    if (FSelecting == 4) {
      FIgnorePopup = Button == Qt::RightButton;
    } else {
      bool Done = false;
      // A left press picks the paused band up at the cursor. Another button falls through to the
      // drawing case, where it cancels the band or finishes the polygon.
      if (FSelecting == 3) {
        FSelecting = 2;
        if (Button == Qt::LeftButton) {
          RedrawRubberBandAtCursor(true);
          Done = true;
        }
      }
      if (!Done && FSelecting == 2) {
        FIgnorePopup = Button == Qt::RightButton;
        if (!IsMultiLine()) {
          CancelSelection();
        } else if (Button != Qt::LeftButton) {
          FinishSelection(true);
        } else if (ClosesPolygon(X, Y)) {
          FinishSelection(false);
        } else {
          // The point added is the end of the segment on show, already aligned and snapped, not
          // the raw mouse position. Snap is false because drawing that segment again would erase
          // it.
          AddPolygonPoint(FPtLastLine, false);
        }
      } else if (!Done) {
        if (Button == Qt::LeftButton && (FSelMode == TSelMode::smShape || FSelMode == TSelMode::smLine) && Bitmap() && !Bitmap()->Empty()) {
          FSelecting = 1;
          FPtOrigin = {X, Y};
        } else {
          FSelecting = 0;
        }
      }
    }
    FlushRect(ClientRect());
  }
  TMyCustomImage::DoMouseDown(Button, Shift, X, Y, Double);
}

// StartSelection leaves the state at 1 until the mouse has really moved, so the state is tested
// again after it. A freehand polygon toggles nothing off: its segments stay and each move adds a
// point.
void TMyImage::DoMouseMove(Qt::KeyboardModifiers Shift, int X, int Y) {
  if (FSelecting == 1 || FSelecting == 2) {
    TDrawScope Scope(this);
    const TMyShape S = CurrentShape();
    if (FSelecting == 1) {
      StartSelection(X, Y);
    } else if (S != TMyShape::ssPolygon) {
      ToggleRubberBand();
    } else if (IsMultiLine()) {
      ToggleLastSegment();
    }
    if (FSelecting == 2) {
      if (S != TMyShape::ssPolygon) DrawRubberBand(X, Y);
      else if (IsMultiLine()) TrackPolygonSegment(X, Y);
      else AddPolygonPoint({X, Y}, true);
    }
    FlushRect(ClientRect());
  }
  TMyCustomImage::DoMouseMove(Shift, X, Y);
}

// A release ends a dragged band, and an armed press that never moved goes back to idle without a
// signal. Multi-line polygons take their points from presses, so they ignore releases and stay
// armed or drawing.
void TMyImage::DoMouseUp(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y) {
  if (Button == Qt::LeftButton) FLeftDown = false;
  if (FSelecting < 3 && !IsMultiLine()) {
    TDrawScope Scope(this);
    if (FSelecting == 2) FinishSelection(false);
    else FSelecting = 0;
  }
  TMyCustomImage::DoMouseUp(Button, Shift, X, Y);
}

void TMyImage::StartSelection(int X, int Y) {
  if (TPoint{X, Y} == FPtOrigin) return;
  if (FSelShape == TMyShape::ssBitmap) FSelShape = TMyShape::ssRect;
  // Sent before the state becomes 2: a listener called directly still finds Selecting() false.
  emit OnSelection(Bounds(FPtOrigin.X, FPtOrigin.Y, 0, 0), TSelOption::soStart);
  FSelecting = 2;
  FLastRect = Bounds(FPtOrigin.X, FPtOrigin.Y, 0, 0);
  if (CurrentShape() == TMyShape::ssPolygon) {
    // The first point has to lie on an image pixel, so the origin is snapped and the empty
    // FLastRect is set again from it.
    SnapPointToImage(FPtOrigin);
    FLastRect = Bounds(FPtOrigin.X, FPtOrigin.Y, 0, 0);
    FShapeManager->BeginPoints(FPtOrigin);
    FPtLastLine = FPtOrigin;
  }
  if (FSel) LockFrameAnimation(true);
}

// Expects the old band to be off the canvas already. Lines keep their direction, so R may run
// right to left; the other shapes are normalized and cut to the image.
void TMyImage::DrawRubberBand(int X, int Y) {
  FShiftDown = ShiftHeld();
  const TMyShape S = CurrentShape();
  TRect R;
  TShapeStyle Style;
  if (S == TMyShape::ssLine || S == TMyShape::ssLineWidth) {
    R = {FPtOrigin.X, FPtOrigin.Y, X, Y};
    if (FShiftDown) {
      const int W = std::abs(R.Right - R.Left), H = std::abs(R.Bottom - R.Top);
      const double Ratio = H == 0 ? 0 : static_cast<double>(W) / H;
      // With Shift a nearly diagonal line goes to 45 degrees and others to the nearer axis. A drag
      // of 100 by 90 has the ratio 1.11 and becomes 90 by 90; one of 100 by 20 has 5 and becomes
      // horizontal. A height of 0 counts as ratio 0 and stays horizontal too.
      if (Ratio > 0.77 && Ratio < 1.33) {
        const int D = std::min(W, H);
        R.Right = R.Left + D * Sign(R.Right - R.Left);
        R.Bottom = R.Top + D * Sign(R.Bottom - R.Top);
      } else if (H < W) {
        R.Bottom = R.Top;
      } else {
        R.Right = R.Left;
      }
    }
    Style = TShapeStyle::stXOr;
    ShapeSettings.ShapeLineWidth = std::max(1, Round(SelLineWidth * Zoom()));
    if (Zoom() > 1) LineToPixelCentres(R);
  } else {
    if (OriginCenter) {
      R = SymmetricRectInBounds(FPtOrigin.X, FPtOrigin.Y, X, Y, ImgRect(), FShiftDown);
    } else {
      R = NormalizedRect(FPtOrigin.X, FPtOrigin.Y, X, Y);
      IntersectRect(R, R, ImgRect());
      if (FShiftDown) R = SquareRect(R, X >= FPtOrigin.X, Y >= FPtOrigin.Y);
    }
    SnapClientRectToGrid(R);
    Style = TShapeStyle::stXOrDot;
  }
  // Stored even if nothing is drawn: ToggleRubberBand makes the same corner test on it, so drawing
  // and erasing stay in pairs.
  FLastRect = R;
  if (RectCornersEqual(R)) return;
  ClipCanvasToImage();
  FShapeManager->Draw(Canvas(), R, S, Style);
  DrawOriginCross();
  emit OnSelection(FLastRect, TSelOption::soChanging);
}

// Moves both ends to the middle of the square of line-width pixels around them. Right is
// exclusive: a square from 40 to 48 in client pixels has its centre at (40 + 48 - 1) / 2 = 43.
void TMyImage::LineToPixelCentres(TRect& R) {
  const TRect B = ClientToBmp(R);
  auto Centre = [&](int X, int Y) {
    const TRect S = BmpToClient(CenteredSquare(X, Y, static_cast<uint16_t>(std::max(SelLineWidth, 1))));
    return TPoint{(S.Left + S.Right - 1) / 2, (S.Top + S.Bottom - 1) / 2};
  };
  const TPoint A = Centre(B.Left, B.Top), C = Centre(B.Right, B.Bottom);
  R = {A.X, A.Y, C.X, C.Y};
}

// Drawn in exclusive-or like the band, so it must be toggled together with it. EndBand widens its
// repaint by 4 to cover these arms.
void TMyImage::DrawOriginCross() {
  if (!ShowsOriginCross()) return;
  TCanvas* C = Canvas();
  C->Pen.Mode = TPenMode::pmXor;
  C->Pen.Style = TPenStyle::psSolid;
  C->Pen.Width = 1;
  C->Pen.Color = 0xFFD8CE;
  C->Brush.Style = TBrushStyle::bsClear;
  C->MoveTo(FPtOrigin.X - 3, FPtOrigin.Y);
  C->LineTo(FPtOrigin.X + 4, FPtOrigin.Y);
  C->MoveTo(FPtOrigin.X, FPtOrigin.Y - 3);
  C->LineTo(FPtOrigin.X, FPtOrigin.Y + 4);
  C->Pen.Mode = TPenMode::pmCopy;
}

// Erases the band if it is on the canvas and brings it back if it was painted over. Shape and
// style must be those of the first drawing, or traces remain. An unfinished polygon is drawn as an
// open polyline.
void TMyImage::ToggleRubberBand() {
  if (!RectCornersEqual(FLastRect)) {
    TMyShape S = CurrentShape();
    if (S == TMyShape::ssPolygon) S = TMyShape::ssPolyline;
    const TShapeStyle Style = (S == TMyShape::ssLine || S == TMyShape::ssLineWidth || S == TMyShape::ssPolyline) ? TShapeStyle::stXOr : TShapeStyle::stXOrDot;
    ClipCanvasToImage();
    FShapeManager->Draw(Canvas(), FLastRect, S, Style);
    DrawOriginCross();
  }
  if (IsMultiLine()) ToggleLastSegment();
}

void TMyImage::DrawSegment(const TPoint& A, const TPoint& B) {
  ClipCanvasToImage();
  FShapeManager->Draw(Canvas(), {A.X, A.Y, B.X, B.Y}, TMyShape::ssLine, TShapeStyle::stXOr);
}

int TMyImage::AddPolygonPoint(TPoint P, bool Snap) {
  if (Snap) SnapPointToImage(P);
  // Read before AddPoint, which makes P the last point.
  const TPoint Prev = FShapeManager->LastPoint();
  const int Index = FShapeManager->AddPoint(P);
  if (Index > 0) {
    if (Snap) DrawSegment(Prev, P);
    ExtendRectToPoint(FLastRect, P);
    emit OnSelection(FLastRect, TSelOption::soChanging);
  }
  return Index;
}

// The first point catches the cursor within 8 client pixels, or within one image pixel where that
// is larger: at zoom 12 the distance is 12.
bool TMyImage::ClosesPolygon(int X, int Y) {
  if (!IsMultiLine() || FShapeManager->PointsCount() < 2) return false;
  const int T = std::max(Round(Zoom()), 8);
  const TPoint F = FShapeManager->FirstPoint();
  return std::abs(X - F.X) <= T && std::abs(Y - F.Y) <= T;
}

// Draws the open segment without erasing the former one; callers run ToggleLastSegment first.
// Close to the first point the end jumps onto it exactly, which ClosesPolygon later recognizes.
void TMyImage::TrackPolygonSegment(int X, int Y) {
  FShiftDown = ShiftHeld();
  const TPoint L = FShapeManager->LastPoint();
  if (ClosesPolygon(X, Y)) {
    FPtLastLine = FShapeManager->FirstPoint();
  } else {
    FPtLastLine = {X, Y};
    if (FShiftDown) {
      const int DX = std::abs(X - L.X), DY = std::abs(Y - L.Y);
      const double Q = DY == 0 ? 0 : static_cast<double>(DX) / DY;
      if (Q > 0.77 && Q < 1.33) {
        const int D = std::min(DX, DY);
        FPtLastLine = {L.X + D * Sign(X - L.X), L.Y + D * Sign(Y - L.Y)};
      } else if (DY < DX) {
        FPtLastLine.Y = L.Y;
      } else {
        FPtLastLine.X = L.X;
      }
    }
    SnapPointToImage(FPtLastLine);
  }
  const int Min = ShapeSettings.MinPointDistance;
  // ToggleLastSegment repeats this test, so a segment too short to be drawn is not "erased" onto
  // the canvas either.
  if (std::abs(FPtLastLine.X - L.X) < Min && std::abs(FPtLastLine.Y - L.Y) < Min) return;
  DrawSegment(L, FPtLastLine);
  // A copy is extended: FLastRect grows by points really added, not by every place the cursor
  // passes.
  TRect R = FLastRect;
  ExtendRectToPoint(R, FPtLastLine);
  emit OnSelection(R, TSelOption::soChanging);
}

void TMyImage::ToggleLastSegment() {
  const TPoint L = FShapeManager->LastPoint();
  const int Min = ShapeSettings.MinPointDistance;
  if (std::abs(FPtLastLine.X - L.X) < Min && std::abs(FPtLastLine.Y - L.Y) < Min) return;
  DrawSegment(L, FPtLastLine);
}

// Order matters: the open segment is erased while the old last point still exists, then
// FPtLastLine takes that point so that the second toggle erases the line leading to it. With one
// point left the whole band is cancelled.
void TMyImage::DeleteLastPolygonPoint() {
  if (FShapeManager->PointsCount() <= 1) {
    CancelSelection();
    return;
  }
  ToggleLastSegment();
  FPtLastLine = FShapeManager->LastPoint();
  TRect B = FShapeManager->DeleteLastPoint();
  FLastRect = {B.Left, B.Top, B.Right + 1, B.Bottom + 1};
  ToggleLastSegment();
  const TPoint P = LastMousePos();
  TrackPolygonSegment(P.X, P.Y);
}

// Sizes are client pixels. An area needs both sides to reach FMinSel or one image pixel, whichever
// is larger; a line needs more than 1 in either direction, and a multi-line polygon at least three
// points.
bool TMyImage::IsSelectionValid() {
  if (IsMultiLine() && FShapeManager->PointsCount() < 3) return false;
  const int W = std::abs(FLastRect.Width()), H = std::abs(FLastRect.Height());
  if (FSelMode == TSelMode::smLine) return W > 1 || H > 1;
  const int M = std::max(Ceil(Zoom()), FMinSel);
  return W >= M && H >= M;
}

// FSelecting must be 0 before the repaint, since DoPaint draws the band in any state above 1. The
// margin covers what reaches outside R: the line's width or the origin cross.
void TMyImage::EndBand(const TRect& R) {
  FShapeManager->Clear();
  FSelecting = 0;
  int D = 1;
  if (CurrentShape() == TMyShape::ssLineWidth) D = ShapeSettings.ShapeLineWidth + 1;
  else if (ShowsOriginCross()) D = 4;
  TRect N = NormalizeRect(R);
  InflateRect(N, D, D);
  FLastRect = {};
  RepaintClientRect(N);
  LockFrameAnimation(false);
}

void TMyImage::FinishSelection(bool AddLast) {
  // Added before the validity test, so two set points and the open segment make a valid triangle.
  if (AddLast && IsMultiLine()) AddPolygonPoint(FPtLastLine, false);
  if (!IsSelectionValid()) {
    CancelSelection();
    return;
  }
  if (CurrentShape() == TMyShape::ssPolygon) FShapeManager->EndPoints(Zoom());
  const TRect R = FLastRect;
  // The drag is over before its end is told: whoever hears it (the main window works out
  // its menus and buttons again then) finds no band being drawn. The band's points stay
  // until the listeners have read them.
  FSelecting = 0;
  emit OnSelection(R, TSelOption::soEnd);
  EndBand(R);
}

void TMyImage::CancelSelection() {
  TRect R = FLastRect;
  // The open segment may reach outside FLastRect and has to be repainted as well.
  if (IsMultiLine()) ExtendRectToPoint(R, FPtLastLine);
  FSelecting = 0;
  emit OnSelection(R, TSelOption::soNoValid);
  FShapeManager->CancelPoints();
  EndBand(R);
}

void TMyImage::RedrawRubberBandAtCursor(bool AddPoint) {
  const TPoint P = LastMousePos();
  const TMyShape S = CurrentShape();
  if (IsMultiLine()) {
    ToggleLastSegment();
    TrackPolygonSegment(P.X, P.Y);
  } else if (S != TMyShape::ssPolygon) {
    if (!RectCornersEqual(FLastRect)) {
      ToggleRubberBand();
      DrawRubberBand(P.X, P.Y);
    }
  } else if (AddPoint) {
    AddPolygonPoint(P, true);
  }
}

void TMyImage::DoKeyDown(int& Key, Qt::KeyboardModifiers Shift) {
  TMyCustomImage::DoKeyDown(Key, Shift);
  TDrawScope Scope(this);
  const bool ShiftNow = Shift & Qt::ShiftModifier;
  if (Selecting()) {
    if (ShiftNow != FShiftDown) {
      FShiftDown = ShiftNow;
      if (!(CurrentShape() == TMyShape::ssPolygon && !IsMultiLine())) RedrawRubberBandAtCursor(false);
    }
    if (Key == Qt::Key_Escape) {
      CancelSelection();
    } else if (Key == Qt::Key_Return || Key == Qt::Key_Enter) {
      // If the open segment already ends on the first point, adding its end would store that point
      // twice.
      FinishSelection(!ClosesPolygon(FPtLastLine.X, FPtLastLine.Y));
    } else if (Key == Qt::Key_Delete) {
      if (IsMultiLine()) DeleteLastPolygonPoint();
    }
    FlushRect(ClientRect());
    return;
  }
  if (!KeyScroll || (FSel && FSel->Visible())) return;
  int DX = 0, DY = 0;
  if (!ArrowKeyDirection(Key, DX, DY)) return;
  const int Step = (ShiftNow || CapsLockOn()) ? 24 : 3;
  ScrollBy(DX * Step, DY * Step);
  RefreshCursor();
}

void TMyImage::DoKeyUp(int& Key, Qt::KeyboardModifiers Shift) {
  TMyCustomImage::DoKeyUp(Key, Shift);
  if (!Selecting()) return;
  const bool ShiftNow = Shift & Qt::ShiftModifier;
  if (ShiftNow == FShiftDown) return;
  TDrawScope Scope(this);
  FShiftDown = ShiftNow;
  if (!(CurrentShape() == TMyShape::ssPolygon && !IsMultiLine())) RedrawRubberBandAtCursor(false);
  FlushRect(ClientRect());
}

// True keeps the menu from opening. FIgnorePopup holds for one request: that of the right press
// which ended or met a band.
bool TMyImage::DoContextPopup(const QPoint& Client) {
  if (FSelecting >= 2) return true;
  if (FIgnorePopup) {
    FIgnorePopup = false;
    return true;
  }
  return TMyCustomImage::DoContextPopup(Client);
}

void TMyImage::PaintToDC(const TRect& Clip) {
  if (FSel && FSel->UpdatingSel()) return;
  TDrawScope Scope(this);
  TMyCustomImage::PaintToDC(Clip);
  if (FSel && FSel->Visible() && !PaintLocked()) {
    FSel->SetFrameClip(Clip);
    FSel->Paint();
  }
}

void TMyImage::DoPaint(bool Frame) {
  TMyCustomImage::DoPaint(Frame);
  // The image has just been painted over the band, so this toggle switches it on again.
  if (FSelecting > 1) ToggleRubberBand();
  if (FSel && FSel->Visible() && FSel->Invert()) FSel->DrawFrame(4);
}

void TMyImage::RepaintClientRect(TRect R) {
  TDrawScope Scope(this);
  const bool FrameShown = FSel && FSel->Visible();
  if (FrameShown && FSel->Invert()) IntersectCanvasClip(Canvas(), R);
  TRect Painted;
  const bool WillPaint = !PaintLocked() && IntersectRect(Painted, R, ImgVisibleRect());
  TMyCustomImage::RepaintClientRect(R);
  // The frame is drawn again only over pixels that were just painted: its exclusive-or
  // parts would otherwise be switched off.
  if (FrameShown && WillPaint) {
    FSel->SetFrameClip(Canvas()->ClipRect());
    FSel->DrawFrame(3);
  }
}

// Stored positions are client pixels and must follow the picture before the base class handles the
// scroll: after scrolling by 10, a point at 50 is at 40.
void TMyImage::ImageScrolled(int DX, int DY) {
  if (FSelecting > 1) {
    OffsetRect(FLastRect, -DX, -DY);
    FPtOrigin.X -= DX;
    FPtOrigin.Y -= DY;
    FShapeManager->Offset(-DX, -DY);
    if (IsMultiLine()) {
      FPtLastLine.X -= DX;
      FPtLastLine.Y -= DY;
    }
  }
  TMyCustomImage::ImageScrolled(DX, DY);
}
