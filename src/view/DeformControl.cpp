/*
 * Lets the user move, resize or distort a box over the image view with mouse and keys. The box is
 * held in image pixels as four corners and four edge middles, and converted to client pixels for
 * hit tests and drawing. A press saves the corners, DragStep derives each new box from that saved
 * state, and EndDrag or CancelDrag closes the drag; OnUpdating reports the stages. BoxChanged does
 * not draw: it invalidates the old and new places, and the view's OnDraw handler then draws the
 * box in exclusive-or on the fresh picture.
 */
#include "view/DeformControl.h"

#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QMouseEvent>
#include <algorithm>

#include "document/ShapeManager.h"
#include "pixel/RectUtils.h"
#include "platform/Arith.h"
#include "view/MyImage.h"
#include "view/ViewHelpers.h"

namespace {

constexpr TColor BoxColor = 0xFFD8CE;
// Handles are 7 x 7 squares and are hit within 7 pixels on both axes.
constexpr int HandleHalf = 3;
// Wider than the drawn handle, so a near miss still grabs it.
constexpr int HitTolerance = 7;

// The corner an edge handle starts from (top 0, right 1, bottom 2, left 3) and the two
// corners of each edge.
constexpr int EdgeCorners[4][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}};

}  // namespace

TDeformControl::TDeformControl(TMyImage* Image) : QWidget(Image->viewport()), FImage(Image) {
  setMouseTracking(true);
  setAttribute(Qt::WA_NoSystemBackground);
  setFocusPolicy(Qt::NoFocus);
  hide();
  ReAlign();
  // Whatever the view composes gets the box drawn over it once; before composing, the
  // control follows the view's image rectangle (zoom, scroll, size).
  connect(FImage, &TMyCustomImage::OnDraw, this, [this](TDrawStage Stage) {
    if (Stage == TDrawStage::dsStart) {
      ReAlign();
      return;
    }
    // The view goes on composing while the control is hidden; it then only follows the geometry.
    if (!FShown) return;
    DrawBox(FImage->Canvas());
    // The surface holds the box where it lies now (after a scroll or a zoom too).
    FDrawn = BoxClientParts();
  });
  FCreated = true;
}

TDeformControl::~TDeformControl() {
  // The view is painted again where the box was.
  if (FShown)
    for (const TRect& R : FDrawn) FImage->InvalidateRect(R);
}

// --- Geometry.

void TDeformControl::UpdateMiddles() {
  // Entry 4 + E is the middle of edge E, so HandleAt can treat corners and edges alike. It must be
  // renewed whenever a corner changes other than by Translate, which shifts all eight.
  for (int E = 0; E < 4; ++E) {
    const TPoint& A = FVertices[size_t(EdgeCorners[E][0])];
    const TPoint& B = FVertices[size_t(EdgeCorners[E][1])];
    FVertices[size_t(4 + E)] = {(A.X + B.X) / 2, (A.Y + B.Y) / 2};
  }
}

void TDeformControl::InitVertices(const TRect& R, bool InitRatio) {
  FVertices[0] = {R.Left, R.Top};
  FVertices[1] = {R.Right, R.Top};
  FVertices[2] = {R.Right, R.Bottom};
  FVertices[3] = {R.Left, R.Bottom};
  if (InitRatio) {
    // The ratio is taken from the sides less one: a 101 by 51 rectangle gives 100 / 50 = 2. A
    // height of one gives 0, which DragStep takes as no ratio to keep.
    const int W = std::abs(R.Right - R.Left) - 1, H = std::abs(R.Bottom - R.Top) - 1;
    FRatio = H != 0 ? double(W) / H : 0;
  }
  UpdateMiddles();
  BoxChanged();
  RefreshCursor();
}

void TDeformControl::GetVertices(TDeformBoxArray& Points) const {
  for (size_t i = 0; i < 4; ++i) Points[i] = FVertices[i];
}

// Takes the extremes of all four corners, since distorting can put them in any order.
TRect TDeformControl::BmpBounds() const {
  TRect R{FVertices[0].X, FVertices[0].Y, FVertices[0].X, FVertices[0].Y};
  for (size_t i = 1; i < 4; ++i) {
    R.Left = std::min(R.Left, FVertices[i].X);
    R.Top = std::min(R.Top, FVertices[i].Y);
    R.Right = std::max(R.Right, FVertices[i].X);
    R.Bottom = std::max(R.Bottom, FVertices[i].Y);
  }
  return R;
}

// Offsets count from FSaveVertices, not from the current box, so repeated drag steps don't add up.
// The caller must have saved the corners first.
void TDeformControl::Translate(int DX, int DY) {
  for (size_t i = 0; i < 8; ++i) FVertices[i] = {FSaveVertices[i].X + DX, FSaveVertices[i].Y + DY};
}

void TDeformControl::Move(int DX, int DY) {
  // A move during a drag would overwrite the saved corners that the drag and its cancelling rely
  // on.
  if (DraggingVertices() || (DX == 0 && DY == 0)) return;
  FSaveVertices = FVertices;
  Translate(DX, DY);
  BoxChanged();
  RefreshCursor();
  emit OnUpdating(TSelOption::soChanged);
}

// Control client = view client less the control's own corner (the view's, as it lies).
TPoint TDeformControl::ClientToBmp(const TPoint& P) const {
  const double Z = FImage->Zoom();
  const TRect IR = FImage->ImgRect();
  // Floor keeps points left of or above the picture negative: at zoom 2 an offset of -1 gives
  // pixel -1, where truncation would give 0.
  return {Floor((P.X + x() - IR.Left) / Z), Floor((P.Y + y() - IR.Top) / Z)};
}

TPoint TDeformControl::BmpToClient(const TPoint& P) const {
  const double Z = FImage->Zoom();
  const TRect IR = FImage->ImgRect();
  // Yields the top left corner of the image pixel: at zoom 2 pixel 10 lies 20 client pixels from
  // the picture's left edge.
  return {Round(P.X * Z) + IR.Left - x(), Round(P.Y * Z) + IR.Top - y()};
}

TRect TDeformControl::ClientToBmp(const TRect& R) const {
  const TPoint A = ClientToBmp(TPoint{R.Left, R.Top}), B = ClientToBmp(TPoint{R.Right, R.Bottom});
  return {A.X, A.Y, B.X, B.Y};
}

TRect TDeformControl::BmpToClient(const TRect& R) const {
  const TPoint A = BmpToClient(TPoint{R.Left, R.Top}), B = BmpToClient(TPoint{R.Right, R.Bottom});
  return {A.X, A.Y, B.X, B.Y};
}

void TDeformControl::ReAlign() {
  // The whole view takes the presses: the handles of a layer larger than the picture, and
  // those on its right and bottom edges, lie outside the picture's rectangle.
  const QRect G = FImage->viewport()->rect();
  // This runs before every composing, so the geometry is set only when it differs.
  if (geometry() != G) setGeometry(G);
  if (FCreated) RefreshCursor();
}

void TDeformControl::RefreshCursor() {
  if (!FShown) return;
  const QPoint L = mapFromGlobal(QCursor::pos());
  if (!rect().contains(L)) return;
  const TPoint P{L.x(), L.y()};
  // Handles come before the inside, in the same order as in mousePressEvent, so the cursor
  // announces what a press will do.
  const QCursor C = HandleAt(P) >= 0 ? DragCursor : PtInBox(P) ? MoveCursor : QCursor(Qt::ArrowCursor);
  setCursor(C);
}

// --- Hit tests and drawing.

int TDeformControl::HandleAt(const TPoint& P) const {
  // The first match wins, so corners beat edge middles in a small box: with corners at 0 and 10
  // and the middle at 5, a point at 5 already hits the corner at 0.
  for (int i = 0; i < 8; ++i) {
    const TPoint H = BmpToClient(FVertices[size_t(i)]);
    if (std::abs(P.X - H.X) <= HitTolerance && std::abs(P.Y - H.Y) <= HitTolerance) return i;
  }
  return -1;
}

bool TDeformControl::PtInBox(const TPoint& P) const {
  const TPoint B = ClientToBmp(P);
  // A distorted box is tested by its real outline; otherwise the bounding rectangle is the box.
  if (FDeformMode == TDeformMode::vmDistort) {
    const TPoint Corners[4] = {FVertices[0], FVertices[1], FVertices[2], FVertices[3]};
    return PtInPolygon(B, Corners, 3);
  }
  return PtInRect(BmpBounds(), B);
}

TRect TDeformControl::BoxClientRect() const {
  TRect R{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
  const TPoint O{x(), y()};
  for (const TPoint& V : FVertices) {
    const TPoint C = BmpToClient(V);
    R.Left = std::min(R.Left, C.X + O.X);
    R.Top = std::min(R.Top, C.Y + O.Y);
    R.Right = std::max(R.Right, C.X + O.X);
    R.Bottom = std::max(R.Bottom, C.Y + O.Y);
  }
  // The handles reach 3 pixels left and up and 4 right and down of their centre.
  R.Left -= HandleHalf + 1;
  R.Top -= HandleHalf + 1;
  R.Right += HandleHalf + 2;
  R.Bottom += HandleHalf + 2;
  return R;
}

TRect TDeformControl::DrawBox(TCanvas* C) const {
  C->Pen.Mode = TPenMode::pmXor;
  C->Pen.Width = 1;
  C->Pen.Style = TPenStyle::psSolid;
  C->Pen.Color = BoxColor;
  C->Brush.Style = TBrushStyle::bsClear;
  TPoint P[8];
  for (size_t i = 0; i < 8; ++i) {
    const TPoint Q = BmpToClient(FVertices[i]);
    // BmpToClient gives control coordinates; adding the control's corner turns them into those of
    // the view's canvas.
    P[i] = {Q.X + x(), Q.Y + y()};
  }
  for (const TPoint& H : P) C->Rectangle(H.X - HandleHalf, H.Y - HandleHalf, H.X + HandleHalf + 1, H.Y + HandleHalf + 1);
  // The right and bottom corners are drawn one pixel in, as the box ends before them: a box from 0
  // to 10 at zoom 1 has its right line at 9.
  C->Polyline(std::vector<TPoint>{P[0], {P[1].X - 1, P[1].Y}, {P[2].X - 1, P[2].Y - 1}, {P[3].X, P[3].Y - 1}, P[0]});
  C->Pen.Mode = TPenMode::pmCopy;
  return BoxClientRect();
}

// Small rectangles along the outline spare the view from composing the whole inside of a large
// box.
std::vector<TRect> TDeformControl::BoxClientParts() const {
  std::vector<TRect> Parts;
  TPoint P[8];
  for (size_t i = 0; i < 8; ++i) {
    const TPoint Q = BmpToClient(FVertices[i]);
    P[i] = {Q.X + x(), Q.Y + y()};
    Parts.push_back({P[i].X - HandleHalf - 1, P[i].Y - HandleHalf - 1, P[i].X + HandleHalf + 2, P[i].Y + HandleHalf + 2});
  }
  // Each edge in pieces of at most Piece pixels along its longer axis.
  constexpr int Piece = 48;
  for (const auto& E : EdgeCorners) {
    const TPoint A = P[E[0]], B = P[E[1]];
    const int Len = std::max(std::abs(B.X - A.X), std::abs(B.Y - A.Y));
    // Rounded up, so 100 pixels give 3 pieces, ending at 33, 66 and 100; an edge of no length
    // still gives one.
    const int N = std::max(1, (Len + Piece - 1) / Piece);
    for (int k = 0; k < N; ++k) {
      const TPoint S{A.X + (B.X - A.X) * k / N, A.Y + (B.Y - A.Y) * k / N};
      const TPoint T{A.X + (B.X - A.X) * (k + 1) / N, A.Y + (B.Y - A.Y) * (k + 1) / N};
      Parts.push_back({std::min(S.X, T.X) - 2, std::min(S.Y, T.Y) - 2, std::max(S.X, T.X) + 3, std::max(S.Y, T.Y) + 3});
    }
  }
  return Parts;
}

// Call it after the vertices or FShown have changed: FDrawn still holds the old places, and the
// new ones are computed from the current state.
void TDeformControl::BoxChanged() {
  // The old place and the new one are composed again; the box draws itself over them.
  for (const TRect& R : FDrawn) FImage->InvalidateRect(R);
  FDrawn.clear();
  if (FShown) {
    FDrawn = BoxClientParts();
    for (const TRect& R : FDrawn) FImage->InvalidateRect(R);
  }
}

// --- Mouse.

void TDeformControl::mousePressEvent(QMouseEvent* Event) {
  // Pressing another button during a drag ends that drag first, so its soStart gets its soEnd.
  if (DraggingVertices()) EndDrag();
  const TPoint P{Event->position().toPoint().x(), Event->position().toPoint().y()};
  FDraggedVertex = HandleAt(P);
  // -2 stands for dragging the whole box, -1 for no drag, and 0 to 7 for a handle.
  if (FDraggedVertex < 0 && PtInBox(P)) FDraggedVertex = -2;
  if (FDraggedVertex == -1 || Event->button() != Qt::LeftButton) {
    FDraggedVertex = -1;
  } else {
    // The start is kept in image pixels, so a zoom or scroll during the drag doesn't shift the
    // box.
    FInitPos = ClientToBmp(P);
    FLastPos = FInitPos;
    FSaveVertices = FVertices;
    FShiftDown = Event->modifiers() & Qt::ShiftModifier;
    emit OnUpdating(TSelOption::soStart);
  }
  Event->accept();
}

void TDeformControl::DragStep(const TPoint& ImagePos, bool CheckMoved) {
  FLastPos = ImagePos;
  int DX = ImagePos.X - FInitPos.X, DY = ImagePos.Y - FInitPos.Y;
  const size_t Ref = FDraggedVertex < 0 ? 0 : size_t(FDraggedVertex);
  // Mouse moves within the same image pixel change nothing and are dropped. Key changes pass
  // CheckMoved false, because Shift alters the result with the mouse at rest. When the whole box
  // is dragged, vertex 0 serves as reference.
  if (CheckMoved && FVertices[Ref].X == FSaveVertices[Ref].X + DX && FVertices[Ref].Y == FSaveVertices[Ref].Y + DY)
    return;
  const TVerticesArray& S = FSaveVertices;
  if (FDraggedVertex == -2) {
    Translate(DX, DY);
  } else if (FDeformMode == TDeformMode::vmDistort) {
    // Starting again from the saved corners undoes the previous step before this one is applied.
    FVertices = S;
    if (FDraggedVertex < 4) {
      FVertices[size_t(FDraggedVertex)] = {S[size_t(FDraggedVertex)].X + DX, S[size_t(FDraggedVertex)].Y + DY};
    } else {
      // Dragging an edge carries both its end corners, and the opposite edge stays.
      for (int K : EdgeCorners[FDraggedVertex - 4]) FVertices[size_t(K)] = {S[size_t(K)].X + DX, S[size_t(K)].Y + DY};
    }
    UpdateMiddles();
  } else {
    int Corner = FDraggedVertex;
    const bool Edge = FDraggedVertex >= 4;
    if (Edge) {
      // An edge moves only across itself, through the corner where it starts.
      Corner = FDraggedVertex - 4;
      // Top and bottom edges move only vertically, the others only horizontally. Handle 5, the
      // right edge, gives Corner 1: the top right corner moves by DX and the bottom left one is
      // fixed.
      if (Corner == 0 || Corner == 2) DX = 0;
      else DY = 0;
    }
    const TPoint Moved{S[size_t(Corner)].X + DX, S[size_t(Corner)].Y + DY};
    const TPoint Fixed = S[size_t((Corner + 2) % 4)];
    TRect R = NormalizedRect(Moved.X, Moved.Y, Fixed.X, Fixed.Y);
    // Shift reverses the AspectRatio option: it frees a box that keeps its ratio and holds one
    // that doesn't.
    if (AspectRatio != FShiftDown && FRatio > 0) {
      if (Edge) {
        R = ApplyRectRatio(R, FRatio, Corner == 0 || Corner == 2);
      } else {
        // The sides through the fixed corner stay.
        R = FitRectToRatio(R, FRatio, Fixed.X == R.Left, Fixed.Y == R.Top);
      }
    }
    // Corners are numbered anew from the rectangle, so vertex 0 is its top left even after a drag
    // past the fixed corner.
    FVertices[0] = {R.Left, R.Top};
    FVertices[1] = {R.Right, R.Top};
    FVertices[2] = {R.Right, R.Bottom};
    FVertices[3] = {R.Left, R.Bottom};
    UpdateMiddles();
  }
  BoxChanged();
  emit OnUpdating(TSelOption::soChanging);
}

void TDeformControl::mouseMoveEvent(QMouseEvent* Event) {
  const TPoint P{Event->position().toPoint().x(), Event->position().toPoint().y()};
  if (DraggingVertices()) {
    FShiftDown = Event->modifiers() & Qt::ShiftModifier;
    DragStep(ClientToBmp(P), true);
  } else {
    RefreshCursor();
  }
  // The view gets the move in its own client coordinates, since this control covers it and
  // receives the mouse events instead.
  if (ImageMouseMove) FImage->MouseMove2(Event->modifiers(), P.X + x(), P.Y + y());
  Event->accept();
}

void TDeformControl::EndDrag() {
  const size_t Ref = FDraggedVertex < 0 ? 0 : size_t(FDraggedVertex);
  // Compared before the drag state is cleared, as Ref depends on it. A drag that ends where it
  // began emits soEnd without soChanged.
  const bool Moved = FVertices[Ref].X != FSaveVertices[Ref].X || FVertices[Ref].Y != FSaveVertices[Ref].Y;
  FDraggedVertex = -1;
  RefreshCursor();
  if (Moved) emit OnUpdating(TSelOption::soChanged);
  emit OnUpdating(TSelOption::soEnd);
}

void TDeformControl::mouseReleaseEvent(QMouseEvent* Event) {
  if (DraggingVertices() && Event->button() == Qt::LeftButton) EndDrag();
  Event->accept();
}

void TDeformControl::mouseDoubleClickEvent(QMouseEvent* Event) {
  // The second press of a double click starts no drag.
  if (DraggingVertices()) EndDrag();
  const TPoint P{Event->position().toPoint().x(), Event->position().toPoint().y()};
  if (Event->button() == Qt::LeftButton && PtInBox(P)) emit OnDblClick();
  Event->accept();
}

void TDeformControl::contextMenuEvent(QContextMenuEvent* Event) {
  // No menu opens in the middle of a drag.
  if (PopupMenu && !DraggingVertices()) PopupMenu->popup(Event->globalPos());
  Event->accept();
}

void TDeformControl::showEvent(QShowEvent* Event) {
  QWidget::showEvent(Event);
  // Showing a hidden parent again also sends this event; the box was then never taken away.
  if (FShown) return;
  // Set first, because BoxChanged and RefreshCursor do nothing for a box that isn't shown.
  FShown = true;
  FDraggedVertex = -1;
  ReAlign();
  BoxChanged();
  RefreshCursor();
}

void TDeformControl::hideEvent(QHideEvent* Event) {
  QWidget::hideEvent(Event);
  // A hidden parent hides the control too; only an explicit hide takes the box away.
  if (!isHidden()) return;
  // Cleared before BoxChanged, which then invalidates only the old place and the box disappears.
  FShown = false;
  FDraggedVertex = -1;
  BoxChanged();
}

// --- Keyboard.

void TDeformControl::CancelDrag() {
  // The restored corners are reported as soChanging, so listeners that followed the drag go back
  // too; soEnd follows without soChanged.
  FVertices = FSaveVertices;
  BoxChanged();
  emit OnUpdating(TSelOption::soChanging);
  FDraggedVertex = -1;
  RefreshCursor();
  emit OnUpdating(TSelOption::soEnd);
}

void TDeformControl::KeyDown(int& Key, Qt::KeyboardModifiers Shift) {
  const bool ShiftNow = Shift & Qt::ShiftModifier;
  if (ShiftNow != FShiftDown) {
    FShiftDown = ShiftNow;
    // Pressing Shift in mid-drag applies or drops the ratio at once, at the last mouse position.
    if (DraggingVertices()) DragStep(FLastPos, false);
  }
  if (Key == Qt::Key_Escape) {
    if (DraggingVertices()) CancelDrag();
    return;
  }
  // Arrow keys move by one image pixel, or by eight with Shift; Move ignores them during a drag.
  const int Step = ShiftNow ? 8 : 1;
  switch (Key) {
    case Qt::Key_Left: Move(-Step, 0); break;
    case Qt::Key_Up: Move(0, -Step); break;
    case Qt::Key_Right: Move(Step, 0); break;
    case Qt::Key_Down: Move(0, Step); break;
    default: break;
  }
}

void TDeformControl::KeyUp(int& Key, Qt::KeyboardModifiers Shift) {
  (void)Key;
  const bool ShiftNow = Shift & Qt::ShiftModifier;
  // Only a change of Shift matters here; releasing it recomputes a running drag as pressing it
  // does.
  if (ShiftNow == FShiftDown) return;
  FShiftDown = ShiftNow;
  if (DraggingVertices()) DragStep(FLastPos, false);
}
