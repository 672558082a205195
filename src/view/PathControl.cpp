/*
 * Edits a path of straight or Bezier segments on a transparent child widget laid over the image in
 * the view, while the visible overlay is painted by the view itself. Path data is held in bitmap
 * pixels; mouse handlers get positions in the widget, add its origin to reach view coordinates for
 * hit tests, and convert to bitmap coordinates to store. An edit generally asks OnPathChangeInfo
 * for leave, changes FPath, marks the stale and the new area invalid and then notifies through
 * OnUpdating. Marking only invalidates: the drawing happens in DrawComposed at the end of the
 * view's next paint, which also records what the surface now holds.
 */
#include "view/PathControl.h"

#include <QContextMenuEvent>
#include <QFile>
#include <QMenu>
#include <QMouseEvent>
#include <algorithm>
#include <cstdlib>

#include "controls/FoncUtils.h"
#include "controls/LibLang.h"
#include "controls/MyMsgDlg.h"
#include "pixel/RectUtils.h"
#include "platform/Arith.h"
#include "platform/ProgramState.h"
#include "view/MyImage.h"
#include "view/SelectionControl.h"
#include "view/ViewHelpers.h"

using namespace ViewDetail;

// When false, ShowStreamError stays silent; the save and load methods still report failure through
// their return values.
bool PathStreamMessages = true;

namespace {

// The colour is combined with the picture by an XOR pen, so it appears as itself only over black
// and as a different shade elsewhere.
constexpr TColor OverlayColor = 16767182;  // 0xFFD8CE
// Handles are 7 x 7 and hit within 7 pixels on both axes; a new vertex must lie at least
// 12 pixels away on one axis from its neighbours.
constexpr int HitTolerance = 7;
constexpr int MinVertexDistance = 12;
// Margin around an element's points that holds its handles and rounding.
constexpr int ElementMargin = 6;

// A square test with inclusive bounds, not a round distance: with D = 7 an offset of (7, 7) hits
// and (8, 0) misses.
bool Near(const TPoint& A, int X, int Y, int D) { return std::abs(A.X - X) <= D && std::abs(A.Y - Y) <= D; }

// One pixel wide and high, because right and bottom are exclusive and a rectangle of zero size
// would count as empty in Include and in the intersection tests.
TRect PointRect(const TPoint& P) { return {P.X, P.Y, P.X + 1, P.Y + 1}; }

// An empty R means that no point has been taken in yet. The first point replaces it; extending a
// default rectangle instead would drag the origin (0, 0) into the area.
void Include(TRect& R, const TPoint& P) {
  if (R.IsEmpty()) R = PointRect(P);
  else IncludePointInRect(R, P);
}

// An empty Cause shows the general message alone, otherwise the cause follows on a second line.
void ShowStreamError(const QString& Cause) {
  if (!PathStreamMessages) return;
  ShowMsgDlg(Cause.isEmpty() ? LibShpMsgStreamError : LibShpMsgStreamError + u'\n' + Cause, mtError, mbOK, QString());
}

}  // namespace

// ---------------------------------------------------------------------------
// Construction, geometry and conversions

TPathControl::TPathControl(TMyImage* Image) : QWidget(Image->viewport()), FImage(Image) {
  // Without tracking, Qt sends moves only while a button is down, and the cursor could not follow
  // the vertices under a free mouse.
  setMouseTracking(true);
  setAttribute(Qt::WA_NoSystemBackground);
  hide();
  const TRect R = FImage->ImgRect();
  setGeometry(R.Left, R.Top, std::max(R.Width(), 0), std::max(R.Height(), 0));
  SyncImageSize();
  // The overlay is drawn at the last stage of the view's paint, on top of the finished picture.
  // The widget has no paint handler of its own.
  connect(FImage, &TMyCustomImage::OnDraw, this, [this](TDrawStage Stage) {
    if (Stage == TDrawStage::dsEnd) DrawComposed();
  });
  connect(FImage, &TMyCustomImage::OnScroll, this, [this](TImageScrollStage Stage) {
    if (Stage == TImageScrollStage::isEnd) ReAlign();
  });
  // Until this is set, showEvent and hideEvent do nothing beyond the base class, so events raised
  // during construction do not touch a half-built control.
  FCreated = true;
}

TPathControl::~TPathControl() {
  // The overlay's pixels are on the view's surface and outlive this widget, so the view has to
  // repaint them. ViewAlive is asked first because FImage may already be partly destroyed.
  if (ViewAlive() && !isHidden()) MarkArea(ShownRect());
}

bool TPathControl::ViewAlive() const {
  // While the view is being destroyed its own part is already gone (the cast fails), and
  // its children are hidden and destroyed after it.
  return qobject_cast<TMyImage*>(static_cast<QObject*>(FImage)) != nullptr;
}

// FPath keeps its own copy of the image size and grid. Operations that depend on them call this
// first, since the bitmap or the zoom may have changed since the last call. A size of 0 stands for
// no bitmap, a grid of 0 for no snapping.
void TPathControl::SyncImageSize() {
  const TBitmap* B = FImage->Bitmap();
  FPath.ImageWidth = B ? B->Width() : 0;
  FPath.ImageHeight = B ? B->Height() : 0;
  // Default and mirrored control points snap to the view's grid while points align to it.
  FPath.GridWidth = FImage->GridAlign ? std::max(FImage->CalcGridWidth(), 0.0) : 0;
}

// The result is in view coordinates, as hit tests and drawing need it. The BmpToClient methods
// below subtract the widget's origin as well and give coordinates inside this control.
TPoint TPathControl::ViewPoint(const TPoint& P) const { return FImage->BmpToClient(P); }

TPoint TPathControl::ViewToBmp(int VX, int VY) const { return FImage->ClientToBmp(TPoint{VX, VY}); }

TRect TPathControl::ClientToBmp(const TRect& R) const {
  TRect Q = R;
  OffsetRect(Q, x(), y());
  return FImage->ClientToBmp(Q);
}

TPoint TPathControl::ClientToBmp(const TPoint& P) const { return ViewToBmp(P.X + x(), P.Y + y()); }

TRect TPathControl::BmpToClient(const TRect& R) const {
  TRect Q = FImage->BmpToClient(R);
  OffsetRect(Q, -x(), -y());
  return Q;
}

TPoint TPathControl::BmpToClient(const TPoint& P) const {
  const TPoint Q = ViewPoint(P);
  return {Q.X - x(), Q.Y - y()};
}

// The widget follows the image rectangle, so its origin is the offset between its own and the
// view's coordinates. Geometry is set before the cursor is refreshed, because the hit test under
// the mouse uses that origin.
void TPathControl::ReAlign() {
  const TRect R = FImage->ImgRect();
  setGeometry(R.Left, R.Top, std::max(R.Width(), 0), std::max(R.Height(), 0));
  SyncImageSize();
  RefreshCursor();
}

// Snaps toward zero to a grid line, then to a whole pixel: with a grid of 2.5, X = 9 gives 3.6,
// cut to 3, times 2.5 is 7.5, stored as 7. Clamping comes after snapping so that the snap cannot
// undo it.
TPoint TPathControl::AlignPoint(TPoint P, bool Clamp) const {
  if (FImage->GridAlign) {
    const double G = FImage->CalcGridWidth();
    if (G > 0) {
      P.X = Trunc(Trunc(P.X / G) * G);
      P.Y = Trunc(Trunc(P.Y / G) * G);
    }
  }
  if (Clamp && FImage->Bitmap()) ClampPointToRect(P, BitmapRect(FImage->Bitmap()));
  return P;
}

// ---------------------------------------------------------------------------
// Properties

void TPathControl::SetPathMode(TPathMode Value) {
  if (Value == FPathMode) return;
  // A reset has nothing to work on below two vertices, so the request is dropped and the former
  // mode stays.
  if (Value == TPathMode::pmReset && FPath.Count() < 2) return;
  FPathMode = Value;
  // Whether the current vertex shows its control points depends on the mode, so its area is stale
  // after a switch.
  if (FCurrentVertex >= 0) MarkArea(VertexArea(FCurrentVertex));
  RefreshCursor();
}

void TPathControl::SetBezierMode(bool Value) {
  if (Value == FPath.BezierMode) return;
  FPath.BezierMode = Value;
  MarkAll();
  // Set before the notification, so that a listener already finds the path marked as changed.
  FChanged = true;
  Notify(TSelOption::soChanged);
}

void TPathControl::SetClosed(bool Value) {
  if (Value == FPath.Closed) return;
  const int N = FPath.Count();
  // The ends are marked both before and after the switch, because VertexArea depends on Closed.
  // With four vertices and a border join, the open state covers the join lines and the closed
  // state covers the segment from the last vertex to the first; one pass would leave the other's
  // pixels behind.
  if (N > 0) {
    MarkArea(VertexArea(N - 1));
    MarkArea(VertexArea(0));
  }
  FPath.Closed = Value;
  if (N > 0) {
    MarkArea(VertexArea(N - 1));
    MarkArea(VertexArea(0));
  }
  FChanged = true;
}

// 0 draws no join, 1 joins the open ends to the left and right borders, other values to the top
// and bottom. The change is repainted but neither sets FChanged nor notifies.
void TPathControl::SetJoinBorder(int Value) {
  if (Value == FPath.JoinBorder) return;
  FPath.JoinBorder = Value;
  MarkAll();
}

void TPathControl::SetHideControlPoints(bool Value) {
  if (Value == FHideControlPoints) return;
  FHideControlPoints = Value;
  if (FCurrentVertex >= 0 && FPath.BezierMode && FPathMode == TPathMode::pmEdit) MarkArea(VertexArea(FCurrentVertex));
  RefreshCursor();
}

void TPathControl::SetCurrentVertex(int Value) {
  // An index outside the path selects nothing, which is stored as -1.
  if (Value < 0 || Value >= FPath.Count()) Value = -1;
  if (Value == FCurrentVertex) return;
  int X = 0, Y = 0;
  // The handler can refuse the selection. It gets the new index, and the old one as Data; X and Y
  // are 0 here and what it writes to them is ignored.
  if (!AskChange(TPathChangeInfo::piSelect, Value, X, Y, FCurrentVertex)) return;
  if (FCurrentVertex >= 0) MarkArea(VertexArea(FCurrentVertex));
  FCurrentVertex = Value;
  if (FCurrentVertex >= 0) MarkArea(VertexArea(FCurrentVertex));
}

// A null pointer means cancel. While a transformation is set, mouse presses and double clicks do
// not edit the path.
void TPathControl::SetTransformation(const TAffineTransformation* Value) {
  if (!Value) {
    CancelTransformation();
    return;
  }
  FPath.SetTransformation(Value);
  MarkAll();
  Notify(TSelOption::soChanged);
}

void TPathControl::ValidateTransformation() {
  // The overlay already shows the transformed path.
  if (FPath.ValidateTransformation()) FChanged = true;
}

void TPathControl::CancelTransformation() {
  if (!FPath.Transformation()) return;
  FPath.SetTransformation(nullptr);
  MarkAll();
  Notify(TSelOption::soChanged);
}

// ---------------------------------------------------------------------------
// Vertices

void TPathControl::Clear() {
  // An already empty path returns at once, without resetting the mode or FChanged and without a
  // notification. Callers that refill the path therefore cause one soChanged for the emptying, if
  // there was something to empty, and a second for the new content.
  if (FPath.Empty()) return;
  FCurrentVertex = -1;
  FDraggedVertex = -1;
  FPath.Clear();
  // The path is empty by now, so this marks the area recorded from the last paint; the new overlay
  // adds nothing.
  MarkAll();
  FPathMode = TPathMode::pmAdd;
  FChanged = false;
  Notify(TSelOption::soChanged);
}

// Flag 0 reads the vertex, 1 and 2 its control points where they effectively lie, even if not set
// explicitly. Flag 3 returns the two initialized marks packed in a point: {1, 0} means that only
// the first is explicit. On a bad index or flag P is left untouched.
bool TPathControl::GetVertex(TPoint& P, int Index, int Flag) const {
  if (Index < 0 || Index >= FPath.Count() || Flag < 0 || Flag > 3) return false;
  switch (Flag) {
    case 0: P = FPath.Point(Index); break;
    case 1: P = FPath.EffectiveB1(Index); break;
    case 2: P = FPath.EffectiveB2(Index); break;
    default: {
      const TPathVertexData& V = FPath.Vertices[Index];
      P = {V.B1Initialized ? 1 : 0, V.B2Initialized ? 1 : 0};
    }
  }
  return true;
}

bool TPathControl::SetVertex(const TPoint& P, int Index, int Flag) {
  if (Index < 0 || Index >= FPath.Count() || Flag < 0 || Flag > 3) return false;
  // The data changes without notification; the overlay follows at once so that it never
  // shows an old state next to a new one.
  MarkArea(VertexArea(Index));
  TPathVertexData& V = FPath.Vertices[Index];
  switch (Flag) {
    case 0: V.PP = P; break;
    // Writes the position alone; whether it is explicit is governed by flag 3.
    case 1: V.B1 = P; break;
    case 2: V.B2 = P; break;
    default: {
      // Both effective positions are read before a mark changes. Turning a mark on then freezes
      // the control point where it was, so P = {1, 0} fixes B1 in place and gives B2 back to its
      // default.
      const TPoint B1 = FPath.EffectiveB1(Index), B2 = FPath.EffectiveB2(Index);
      if (P.X != 0) V.B1 = B1;
      V.B1Initialized = P.X != 0;
      if (P.Y != 0) V.B2 = B2;
      V.B2Initialized = P.Y != 0;
    }
  }
  MarkArea(VertexArea(Index));
  return true;
}

std::vector<TPathVertexData> TPathControl::GetVerticesList() const { return FPath.Vertices; }

int TPathControl::SetVerticesList(const std::vector<TPathVertexData>& List) {
  Clear();
  // An empty list leaves the path cleared; the only notification is then the one Clear may have
  // sent.
  if (List.empty()) return 0;
  FPath.Vertices = List;
  MarkAll();
  FChanged = false;
  Notify(TSelOption::soChanged);
  return FPath.Count();
}

// ---------------------------------------------------------------------------
// Modes, hit tests and cursors

TPathMode TPathControl::EffectiveMode() const {
  // Ctrl is tested before Shift and wins when both are held. It turns editing into adding and
  // every other mode into editing, even pmNone, which is why the mouse handlers check FPathMode
  // for pmNone themselves.
  if (FCtrlKeyDown) return FPathMode == TPathMode::pmEdit ? TPathMode::pmAdd : TPathMode::pmEdit;
  if (FShiftKeyDown) return TPathMode::pmDelete;
  return FPathMode;
}

// While adding, a vertex under the mouse is dragged instead of getting a neighbour, whatever keys
// are held. This goes by the mode that was set, not by adding reached through Ctrl.
TPathMode TPathControl::ModeAt(int VX, int VY) const {
  int Info = 0;
  if (FPathMode == TPathMode::pmAdd && FindVertex(VX, VY, Info) >= 0) return TPathMode::pmEdit;
  return EffectiveMode();
}

// The Index >= 0 test matters when nothing is selected: DrawOverlay passes FCurrentVertex
// unchecked, and -1 would equal itself. The mode comes from EffectiveMode, because ModeAt calls
// FindVertex, which calls this method and would recurse without end.
bool TPathControl::ShowsControlPoints(int Index) const {
  return Index == FCurrentVertex && Index >= 0 && FPath.BezierMode && !FHideControlPoints &&
         EffectiveMode() == TPathMode::pmEdit;
}

// Returns the first vertex hit in path order, or -1, with Info telling which part was hit: 0 the
// vertex, 1 or 2 a control point. Control points are tested before their own vertex, so one lying
// close to it can still be grabbed. An open end has no control point to grab on its outer side.
int TPathControl::FindVertex(int VX, int VY, int& Info) const {
  Info = 0;
  for (int i = 0; i < FPath.Count(); ++i) {
    if (ShowsControlPoints(i)) {
      if (FPath.PrevVertex(i) >= 0 && Near(ViewPoint(FPath.EffectiveB1(i)), VX, VY, HitTolerance)) {
        Info = 1;
        return i;
      }
      if (FPath.NextVertex(i) >= 0 && Near(ViewPoint(FPath.EffectiveB2(i)), VX, VY, HitTolerance)) {
        Info = 2;
        return i;
      }
    }
    if (Near(ViewPoint(FPath.Point(i)), VX, VY, HitTolerance)) return i;
  }
  return -1;
}

// Returns the index of the vertex where the hit segment starts, or -1. On a closed path the last
// index stands for the segment back to vertex 0.
int TPathControl::FindSegment(int VX, int VY) const {
  std::vector<TPoint> Samples;
  for (int i = 0; i < FPath.Count(); ++i) {
    const int j = FPath.NextVertex(i);
    if (j < 0) continue;
    const TPoint A = ViewPoint(FPath.Point(i)), B = ViewPoint(FPath.Point(j));
    const bool Curved = FPath.BezierMode && !FPath.StraightSegment(i, j);
    TRect R = PointRect(A);
    Include(R, B);
    TPoint C1, C2;
    if (Curved) {
      C1 = ViewPoint(FPath.EffectiveB2(i));
      C2 = ViewPoint(FPath.EffectiveB1(j));
      Include(R, C1);
      Include(R, C2);
    }
    // A cheap rejection before the curve is sampled. It cannot miss a hit, since a Bezier curve
    // stays inside the box around its four points.
    InflateRect(R, HitTolerance, HitTolerance);
    if (!PtInRect(R, {VX, VY})) continue;
    if (!Curved) {
      if (PointToSegmentDistance(VX, VY, A.X, A.Y, B.X, B.Y) <= HitTolerance) return i;
      continue;
    }
    if (Near(A, VX, VY, HitTolerance)) return i;
    Samples.clear();
    SampleBezier(A, C1, C2, B, Samples);
    for (const TPoint& S : Samples)
      if (Near(S, VX, VY, HitTolerance)) return i;
  }
  return -1;
}

// An index outside the path counts as far enough, which lets the first vertex of an empty path
// pass when the caller asks about N - 1 = -1. Either axis is sufficient: (12, 0) passes while (11,
// 11) does not, although it is the longer way.
bool TPathControl::FarEnough(int VX, int VY, int Index) const {
  if (Index < 0 || Index >= FPath.Count()) return true;
  const TPoint P = ViewPoint(FPath.Point(Index));
  return std::abs(P.X - VX) >= MinVertexDistance || std::abs(P.Y - VY) >= MinVertexDistance;
}

QCursor TPathControl::CursorAt(int VX, int VY) const {
  const QCursor Default(Qt::ArrowCursor);
  const TPathMode M = ModeAt(VX, VY);
  int Info = 0;
  switch (M) {
    case TPathMode::pmMoveAll: return MoveCursor;
    case TPathMode::pmAdd: return AddCursor;
    case TPathMode::pmDelete:
    case TPathMode::pmEdit:
    case TPathMode::pmReset:
      if (FindVertex(VX, VY, Info) < 0) return Default;
      return M == TPathMode::pmDelete ? DelCursor : M == TPathMode::pmEdit ? DragCursor : ResetCursor;
    default: return Default;
  }
}

void TPathControl::RefreshCursor() {
  if (!isVisible()) return;
  // The mouse position is read from the system, so the cursor can be corrected after a key press
  // or an edit without a mouse move.
  const QPoint M = mapFromGlobal(QCursor::pos());
  if (!rect().contains(M)) return;
  setCursor(CursorAt(M.x() + x(), M.y() + y()));
}

// Without a handler everything is accepted. X and Y go by reference and a handler may alter them;
// adding, inserting and dragging use the altered values, the other callers discard them. They are
// widget coordinates for clicks but bitmap coordinates for piMove.
bool TPathControl::AskChange(TPathChangeInfo Info, int Index, int& X, int& Y, int Data) {
  bool Accept = true;
  if (OnPathChangeInfo) OnPathChangeInfo(Info, Index, X, Y, Data, Accept);
  return Accept;
}

void TPathControl::Notify(TSelOption Option) {
  if (Option == TSelOption::soEnd || Option == TSelOption::soChanged) RefreshCursor();
  emit OnUpdating(Option);
}

// ---------------------------------------------------------------------------
// Mouse

void TPathControl::mousePressEvent(QMouseEvent* Event) {
  const QPoint P = Event->position().toPoint();
  const int X = P.x(), Y = P.y(), VX = X + x(), VY = Y + y();
  // A press arriving during a drag closes that drag first, so its soStart gets its soEnd before
  // new state is stored.
  if (FDraggedVertex != -1) EndDrag();
  if (FPathMode != TPathMode::pmNone && !FPath.Transformation() && Event->button() == Qt::LeftButton) {
    const TPathMode Mode = ModeAt(VX, VY);
    switch (Mode) {
      case TPathMode::pmAdd: {
        const int N = FPath.Count();
        // A click on an existing segment splits it, any other click appends after the last vertex.
        // A click on a segment but too close to one of its ends adds nothing, it does not fall
        // through to appending.
        const int Seg = N > 1 ? FindSegment(VX, VY) : -1;
        int NX = X, NY = Y;
        int At = -1;
        if (Seg >= 0) {
          if (FarEnough(VX, VY, Seg) && FarEnough(VX, VY, FPath.NextVertex(Seg)) &&
              AskChange(TPathChangeInfo::piInsert, Seg + 1, NX, NY, 0))
            At = Seg + 1;
        } else if (FarEnough(VX, VY, N - 1) && AskChange(TPathChangeInfo::piAdd, N, NX, NY, 0)) {
          // On a closed path of four vertices, a hit on the closing segment gives Seg = 3 and At =
          // 4, so inserting there also lands at the end of the list.
          At = N;
        }
        if (At < 0) break;
        SyncImageSize();
        TPathVertexData V;
        // Takes the position as the handler left it. The vertex is snapped but not clamped, so it
        // may lie outside the bitmap.
        V.PP = AlignPoint(ClientToBmp(TPoint{NX, NY}), false);
        FPath.Vertices.insert(FPath.Vertices.begin() + At, V);
        if (Seg >= 0 && FPath.BezierMode) FPath.SetVertexControlPoints(At, 0);
        // Keeps the selection on the same vertex: with 3 current, an insertion at 2 moves it to 4.
        if (FCurrentVertex >= At) ++FCurrentVertex;
        MarkAll();
        FChanged = true;
        Notify(TSelOption::soChanged);
        break;
      }
      case TPathMode::pmDelete: {
        int Info = 0;
        const int I = FindVertex(VX, VY, Info);
        int DX = X, DY = Y;
        if (I < 0 || !AskChange(TPathChangeInfo::piDelete, I, DX, DY, 0)) break;
        // Marks the overlay with the vertex still in it; the second call after the erase covers
        // the new shape.
        MarkAll();
        FPath.Vertices.erase(FPath.Vertices.begin() + I);
        // The deleted vertex loses the selection, and a later one shifts down with the list.
        if (FCurrentVertex == I) FCurrentVertex = -1;
        else if (FCurrentVertex > I) --FCurrentVertex;
        MarkAll();
        FChanged = true;
        Notify(TSelOption::soChanged);
        break;
      }
      case TPathMode::pmReset: {
        if (!FPath.BezierMode) break;
        int Info = 0;
        const int I = FindVertex(VX, VY, Info);
        int RX = X, RY = Y;
        if (I < 0 || !AskChange(TPathChangeInfo::piReset, I, RX, RY, 0)) break;
        MarkArea(VertexArea(I));
        // With both marks off, the control points are again taken from their defaults rather than
        // from B1 and B2.
        FPath.Vertices[I].B1Initialized = false;
        FPath.Vertices[I].B2Initialized = false;
        MarkArea(VertexArea(I));
        FChanged = true;
        Notify(TSelOption::soChanged);
        break;
      }
      case TPathMode::pmEdit:
      case TPathMode::pmMoveAll: {
        if (FPath.Empty()) break;
        // The grab point is kept in bitmap coordinates, so the distance dragged stays right if the
        // view scrolls meanwhile.
        FStartPos = ViewToBmp(VX, VY);
        if (Mode == TPathMode::pmMoveAll) {
          FFindInfo = 0;
          // FDraggedVertex is -1 for no drag, -2 for the whole path and otherwise the vertex
          // index. Vertex 0 stands in for the whole path when distances are measured.
          FDraggedVertex = -2;
          FSaveVertex = FPath.Vertices[0];
        } else {
          int Info = 0;
          FDraggedVertex = FindVertex(VX, VY, Info);
          FFindInfo = Info;
          if (FDraggedVertex >= 0) {
            const int I = FDraggedVertex;
            SetCurrentVertex(I);
            FSaveVertex = FPath.Vertices[I];
            // A control point that is not explicit has no meaningful stored position, so the
            // effective one is saved as the base of the drag. The saved initialized mark stays
            // off, and cancelling therefore brings back the default.
            if (Info == 1) FSaveVertex.B1 = FPath.EffectiveB1(I);
            else if (Info == 2) FSaveVertex.B2 = FPath.EffectiveB2(I);
          }
        }
        // A press that hit no vertex starts no drag and must not announce one.
        if (FDraggedVertex != -1) Notify(TSelOption::soStart);
        break;
      }
      default: break;
    }
  }
  // The view is told of the press in its own coordinates, after any edit and even when none was
  // made.
  if (ImageMouseEvent) FImage->MouseDown2(Event->button(), Event->modifiers(), VX, VY);
  Event->accept();
}

TPoint TPathControl::DraggedPoint() const {
  const int I = FDraggedVertex == -2 ? 0 : FDraggedVertex;
  // Also covers the idle state -1, for which the index is out of range.
  if (I < 0 || I >= FPath.Count()) return {};
  if (FFindInfo == 1) return FPath.EffectiveB1(I);
  if (FFindInfo == 2) return FPath.EffectiveB2(I);
  return FPath.Vertices[I].PP;
}

TPoint TPathControl::SavedDraggedPoint() const {
  if (FFindInfo == 1) return FSaveVertex.B1;
  if (FFindInfo == 2) return FSaveVertex.B2;
  return FSaveVertex.PP;
}

void TPathControl::DragTo(int VX, int VY) {
  const TPoint M = ViewToBmp(VX, VY);
  const TPoint S = SavedDraggedPoint();
  // Moves by the distance from the grab point, so the vertex does not jump to the mouse: pressed
  // at 100 on a vertex at 103, moving to 110 gives 113.
  TPoint N{M.X - FStartPos.X + S.X, M.Y - FStartPos.Y + S.Y};
  // A single vertex or control point is held inside the bitmap; the path as a whole may be moved
  // past its borders.
  N = AlignPoint(N, FDraggedVertex >= 0);
  // Mouse moves that stay within one grid cell end here and neither ask nor notify.
  if (N == DraggedPoint()) return;
  if (!AskChange(TPathChangeInfo::piMove, FDraggedVertex, N.X, N.Y, FFindInfo)) return;
  SyncImageSize();
  if (FDraggedVertex == -2) {
    // Translate takes a relative step, so the target for vertex 0 is turned into a difference from
    // where it is now.
    const TPoint P0 = FPath.Vertices[0].PP;
    if (FPath.Translate(N.X - P0.X, N.Y - P0.Y, false)) MarkAll();
  } else {
    const int I = FDraggedVertex;
    MarkArea(VertexArea(I));
    TPathVertexData& V = FPath.Vertices[I];
    if (FFindInfo == 1) {
      V.B1 = N;
      // Dragging a control point makes it explicit. With symmetric points the opposite one is then
      // derived from it.
      V.B1Initialized = true;
      if (FPath.SymetricBesierPoints) FPath.SetVertexControlPoints(I, 2);
    } else if (FFindInfo == 2) {
      V.B2 = N;
      V.B2Initialized = true;
      if (FPath.SymetricBesierPoints) FPath.SetVertexControlPoints(I, 1);
    } else {
      // The shift is measured from the saved vertex, not from the last move, so rounding to the
      // grid does not add up. With a grid of 8, a vertex taken from 16 to 32 carries a control
      // point from 21 to 37, snapped to 32.
      const int DX = N.X - FSaveVertex.PP.X, DY = N.Y - FSaveVertex.PP.Y;
      V.PP = N;
      if (V.B1Initialized) V.B1 = AlignPoint({FSaveVertex.B1.X + DX, FSaveVertex.B1.Y + DY}, false);
      if (V.B2Initialized) V.B2 = AlignPoint({FSaveVertex.B2.X + DX, FSaveVertex.B2.Y + DY}, false);
    }
    MarkArea(VertexArea(I));
    FChanged = true;
  }
  Notify(TSelOption::soChanging);
}

void TPathControl::mouseMoveEvent(QMouseEvent* Event) {
  const QPoint P = Event->position().toPoint();
  const int VX = P.x() + x(), VY = P.y() + y();
  if (FDraggedVertex == -1) setCursor(CursorAt(VX, VY));
  else DragTo(VX, VY);
  if (ImageMouseEvent) FImage->MouseMove2(Event->modifiers(), VX, VY);
  Event->accept();
}

// soChanged is sent while the drag is still recorded, soEnd after it is cleared, so listeners can
// tell the two states apart. A drag that returned to its start sends soEnd alone.
void TPathControl::EndDrag() {
  if (FDraggedVertex == -1) return;
  const bool Moved = DraggedPoint() != SavedDraggedPoint();
  if (Moved) Notify(TSelOption::soChanged);
  FDraggedVertex = -1;
  Notify(TSelOption::soEnd);
}

void TPathControl::CancelDrag() {
  if (FDraggedVertex == -1) return;
  if (DraggedPoint() != SavedDraggedPoint()) {
    if (FDraggedVertex == -2) {
      // The way back is computed from vertex 0, since only that vertex was saved for a whole-path
      // drag.
      const TPoint P0 = FPath.Vertices[0].PP;
      if (FPath.Translate(FSaveVertex.PP.X - P0.X, FSaveVertex.PP.Y - P0.Y, false)) MarkAll();
    } else {
      const int I = FDraggedVertex;
      MarkArea(VertexArea(I));
      // Restores the full record, including the opposite control point and the initialized marks
      // that the drag may have altered.
      FPath.Vertices[I] = FSaveVertex;
      MarkArea(VertexArea(I));
    }
  }
  Notify(TSelOption::soChanging);
  FDraggedVertex = -1;
  Notify(TSelOption::soEnd);
}

void TPathControl::mouseReleaseEvent(QMouseEvent* Event) {
  EndDrag();
  Event->accept();
}

void TPathControl::mouseDoubleClickEvent(QMouseEvent* Event) {
  const QPoint P = Event->position().toPoint();
  const int X = P.x(), Y = P.y(), VX = X + x(), VY = Y + y();
  // The second press of a double click does not edit; the double click itself toggles
  // the control points of the vertex under the mouse.
  if (FDraggedVertex != -1) EndDrag();
  if (ImageMouseEvent) FImage->MouseDown2(Event->button(), Event->modifiers(), VX, VY);
  // Qt delivers the second press of a double click as this event, so the first press has already
  // been handled as a normal click.
  if (FPathMode != TPathMode::pmNone && !FPath.Transformation() && Event->button() == Qt::LeftButton &&
      FPath.BezierMode && ModeAt(VX, VY) == TPathMode::pmEdit) {
    int Info = 0;
    const int I = FindVertex(VX, VY, Info);
    int AX = X, AY = Y;
    if (I >= 0 && AskChange(TPathChangeInfo::piAltern, I, AX, AY, 0)) {
      SyncImageSize();
      MarkArea(VertexArea(I));
      TPathVertexData& V = FPath.Vertices[I];
      // One explicit control point is enough to send both back to their defaults; with none
      // explicit, both are set up anew.
      if (V.B1Initialized || V.B2Initialized) {
        V.B1Initialized = false;
        V.B2Initialized = false;
      } else {
        FPath.SetVertexControlPoints(I, 0);
      }
      MarkArea(VertexArea(I));
      FChanged = true;
      Notify(TSelOption::soChanged);
    }
  }
  emit OnDblClick();
  Event->accept();
}

void TPathControl::contextMenuEvent(QContextMenuEvent* Event) {
  if (!PopupMenu) {
    // An ignored event goes on to the parent widget, which can then offer its own menu.
    Event->ignore();
    return;
  }
  PopupMenu->popup(Event->globalPos());
  Event->accept();
}

void TPathControl::showEvent(QShowEvent* Event) {
  QWidget::showEvent(Event);
  if (!FCreated || !ViewAlive()) return;
  // A drag left over from before is dropped without a notification.
  FDraggedVertex = -1;
  SyncImageSize();
  MarkAll();
  RefreshCursor();
}

void TPathControl::hideEvent(QHideEvent* Event) {
  QWidget::hideEvent(Event);
  if (!FCreated || !ViewAlive()) return;
  FDraggedVertex = -1;
  // The view must repaint the recorded area, as its surface still holds the overlay. The cursor
  // then goes back to the view's own choice.
  MarkAll();
  FImage->RefreshCursor();
}

// ---------------------------------------------------------------------------
// Keyboard

void TPathControl::KeyDown(int& Key, Qt::KeyboardModifiers Shift) {
  if (Key == Qt::Key_Shift || Key == Qt::Key_Control) {
    bool& State = Key == Qt::Key_Shift ? FShiftKeyDown : FCtrlKeyDown;
    // Key repeat sends the same press again; without this test each repeat would repaint and
    // refresh the cursor.
    if (State) return;
    State = true;
    // Both modifiers change the effective mode, and with it whether the control points are shown.
    if (FPath.BezierMode && FCurrentVertex >= 0) MarkArea(VertexArea(FCurrentVertex));
    RefreshCursor();
    return;
  }
  if (Key == Qt::Key_Escape) {
    CancelDrag();
    return;
  }
  int DX = 0, DY = 0;
  if (FPathMode != TPathMode::pmMoveAll || !ArrowKeyDirection(Key, DX, DY)) return;
  int Step = (Shift & Qt::ShiftModifier) ? 8 : 1;
  // An active grid overrides the step of 8 or 1. A grid narrower than a pixel, such as 0.4,
  // truncates to 0 and is raised to 1 so that the keys still move the path.
  if (FImage->GridAlign) Step = std::max(Trunc(FImage->CalcGridWidth()), 1);
  Move(DX * Step, DY * Step);
}

void TPathControl::KeyUp(int& Key, Qt::KeyboardModifiers) {
  if (Key != Qt::Key_Shift && Key != Qt::Key_Control) return;
  bool& State = Key == Qt::Key_Shift ? FShiftKeyDown : FCtrlKeyDown;
  if (!State) return;
  State = false;
  if (FPath.BezierMode && FCurrentVertex >= 0) MarkArea(VertexArea(FCurrentVertex));
  RefreshCursor();
}

void TPathControl::Move(int DX, int DY) {
  // Keyboard moves are refused during a mouse drag, whose target is measured from the position
  // saved at the press.
  if (FPathMode != TPathMode::pmMoveAll || FPath.Empty() || FDraggedVertex != -1 || (DX == 0 && DY == 0)) return;
  if (!FPath.Translate(DX, DY, false)) return;
  MarkAll();
  Notify(TSelOption::soChanged);
}

// ---------------------------------------------------------------------------
// Whole-path operations

void TPathControl::Translate(int DX, int DY, bool CheckBounds) {
  SyncImageSize();
  if (!FPath.Translate(DX, DY, CheckBounds)) return;
  MarkAll();
  // Silent during a drag, which sends its own notifications, and while a larger operation has
  // FUpdating set.
  if (FDraggedVertex == -1 && !FUpdating) Notify(TSelOption::soChanged);
}

void TPathControl::Scale(double ZX, double ZY, bool CheckBounds) {
  SyncImageSize();
  if (!FPath.Scale(ZX, ZY, CheckBounds)) return;
  MarkAll();
  if (!FUpdating) Notify(TSelOption::soChanged);
}

void TPathControl::AutoScaleAndPos(const TRect& Bounds, bool ReduceOnly) {
  SyncImageSize();
  if (!FPath.AutoScaleAndPos(Bounds, ReduceOnly)) return;
  MarkAll();
  if (!FUpdating) Notify(TSelOption::soChanged);
}

void TPathControl::BasicTransform(int Flag) {
  if (FPath.Count() < 2) return;
  FPath.BasicTransform(Flag);
  MarkAll();
  FChanged = true;
  Notify(TSelOption::soChanged);
}

void TPathControl::ResetControlPoints() {
  if (FPath.Count() < 2) return;
  FPath.ResetControlPoints();
  FCurrentVertex = -1;
  MarkAll();
  FChanged = true;
  Notify(TSelOption::soChanged);
}

void TPathControl::DefaultControlPoints() {
  if (FPath.Count() < 2) return;
  SyncImageSize();
  FPath.DefaultControlPoints();
  MarkAll();
  FChanged = true;
  Notify(TSelOption::soChanged);
}

void TPathControl::CreateBasicShape(TMyShape Shape, const TRect& Bounds) {
  // Besides emptying a filled path this switches the mode to pmAdd, and the new shape counts as
  // unchanged once it is in place.
  Clear();
  FUpdating = true;
  SyncImageSize();
  FPath.CreateBasicShape(Shape, Bounds);
  FCurrentVertex = -1;
  FUpdating = false;
  MarkAll();
  FChanged = false;
  Notify(TSelOption::soChanged);
}

void TPathControl::ConvertToSelection(TSelectionControl* Sel) {
  // Below two vertices there is no outline, and the selection is left as it was.
  if (!Sel || FPath.Count() < 2) return;
  TShapeManager* Shapes = Sel->ShapeManager();
  if (FPath.BezierMode) {
    // A curved path is drawn filled in black on a white mask, from which the selection's outline
    // is traced. The margin of 2 leaves room around the shape, and the mask is at least 1 x 1 even
    // for empty bounds.
    const TRect B = FPath.BmpBounds(2);
    TBitmap Mask(std::max(B.Width(), 1), std::max(B.Height(), 1), TPixelFormat::pf24bit);
    TCanvas* C = Mask.Canvas();
    C->Brush.Style = TBrushStyle::bsSolid;
    C->Brush.Color = clWhite;
    C->FillRect({0, 0, Mask.Width(), Mask.Height()});
    DrawPathInBitmap(FPath, &Mask, 0, 0, clBlack, 0, clBlack, true, 100, TRect{});
    // The outline first, so that the frame never shows the new shape with an old one.
    Shapes->MaskToPoints(&Mask, 128);
    Sel->SetShape(TMyShape::ssBitmap);
    Sel->SetBmpSelRect(B);
  } else {
    // The polygon is closed whatever the path says.
    Shapes->BeginPoints(FPath.Point(0));
    for (int i = 1; i < FPath.Count(); ++i) Shapes->AddPoint(FPath.Point(i));
    Shapes->EndPoints(1);
    Sel->SetShape(TMyShape::ssPolygon);
    Sel->SetBmpSelRect(FPath.BmpBounds(0));
  }
}

void TPathControl::ConvertFromSelection(TSelectionControl* Sel, int Spacing) {
  if (!Sel) return;
  if (Sel->Shape() != TMyShape::ssPolygon) {
    // Shapes other than a polygon are rebuilt from their kind and rectangle, so their outline
    // points are not read.
    CreateBasicShape(Sel->Shape(), Sel->BmpSelRect());
    return;
  }
  const TShapeManager* Shapes = Sel->ShapeManager();
  const int N = static_cast<int>(Shapes->RefData().Points.size());
  // A polygon without points leaves the current path alone.
  if (N == 0) return;
  const TPoint O = Sel->BmpSelRect().TopLeft();
  std::vector<TPoint> Points;
  Points.reserve(N);
  for (int i = 0; i < N; ++i) {
    const TPoint P = Shapes->GetPoint(i);
    // Outline points are relative to the selection's corner: with the corner at (40, 30), the
    // point (5, 2) becomes (45, 32) on the bitmap.
    Points.push_back({O.X + P.X, O.Y + P.Y});
  }
  Clear();
  FUpdating = true;
  FPath.FromPolygon(Points, Spacing);
  FCurrentVertex = -1;
  FUpdating = false;
  MarkAll();
  FChanged = false;
  Notify(TSelOption::soChanged);
}

// ---------------------------------------------------------------------------
// The path file and the memorised path

bool TPathControl::SaveToStream(QIODevice& Stream) {
  // A failed write leaves FChanged as it was, so the path still counts as unsaved.
  if (!WritePathStream(FPath, Stream)) {
    ShowStreamError(QString());
    return false;
  }
  FChanged = false;
  return true;
}

bool TPathControl::LoadFromStream(QIODevice& Stream, const TRect& Bounds) {
  // The old path is given up before reading, so a stream that cannot be read leaves an empty path.
  // A partly read one is discarded below.
  Clear();
  FUpdating = true;
  SyncImageSize();
  const bool Ok = ReadPathStream(Stream, FPath);
  // ReduceOnly is set: a path too large for Bounds is shrunk, a small one is not enlarged.
  if (Ok) FPath.AutoScaleAndPos(Bounds, true);
  else FPath.Clear();
  FCurrentVertex = -1;
  FDraggedVertex = -1;
  if (!Ok) ShowStreamError(QString());
  FUpdating = false;
  MarkAll();
  FChanged = false;
  Notify(TSelOption::soChanged);
  return Ok;
}

bool TPathControl::SaveToFile(const QString& FileName) {
  QString Error;
  if (!SavePathFile(FPath, FileName, &Error)) {
    ShowStreamError(Error);
    return false;
  }
  FChanged = false;
  return true;
}

bool TPathControl::LoadFromFile(const QString& FileName, const TRect& Bounds) {
  QFile F(FileName);
  if (!F.open(QIODevice::ReadOnly)) {
    // The path stays as it was when the file cannot be opened at all.
    ShowStreamError(F.errorString());
    return false;
  }
  return LoadFromStream(F, Bounds);
}

// The current image size goes into a copy, because this method is const and cannot refresh FPath
// through SyncImageSize.
void TPathControl::Memorize() const {
  TPathData Copy = FPath;
  const TBitmap* B = FImage->Bitmap();
  Copy.ImageWidth = B ? B->Width() : 0;
  Copy.ImageHeight = B ? B->Height() : 0;
  MemorizePath(Copy);
}

void TPathControl::RestoreMemorized() {
  Clear();
  // The image size is refreshed first, so that restoring works against the picture shown now and
  // not the one present when the path was memorised.
  SyncImageSize();
  RestoreMemPath(FPath);
  FCurrentVertex = -1;
  FDraggedVertex = -1;
  MarkAll();
  FChanged = false;
  Notify(TSelOption::soChanged);
}

// ---------------------------------------------------------------------------
// The overlay

TRect TPathControl::JoinArea(int I) const {
  const int N = FPath.Count();
  // Only the two ends of an open path are joined to the border. A path marked closed with one or
  // two vertices counts as open here, as it does in DrawOverlay.
  if (FPath.JoinBorder == 0 || N == 0 || (I != 0 && I != N - 1) || (FPath.Closed && N > 2)) return {};
  const TBitmap* B = FImage->Bitmap();
  const int W = B ? B->Width() : 0, H = B ? B->Height() : 0;
  TRect R;
  auto Add = [&](const TPoint& A, const TPoint& Z) {
    Include(R, ViewPoint(A));
    Include(R, ViewPoint(Z));
  };
  const TPoint P = FPath.Point(I);
  if (I == 0) {
    if (FPath.JoinBorder == 1) Add({0, P.Y}, P);
    else Add({P.X, 0}, P);
  }
  // Not an alternative to the test above: a single vertex is both first and last and gets both
  // joins.
  if (I == N - 1) {
    if (FPath.JoinBorder == 1) Add(P, {W, P.Y});
    else Add(P, {P.X, H});
  }
  InflateRect(R, 2, 2);
  return R;
}

// Covers what can change on screen when this vertex changes: its handles, the segments to both
// neighbours with the control points that bend them, and its border join. Code that edits a vertex
// marks this area before and after, as the neighbours and points may differ.
TRect TPathControl::VertexArea(int I) const {
  if (I < 0 || I >= FPath.Count()) return {};
  TRect R = PointRect(ViewPoint(FPath.Point(I)));
  const bool Bezier = FPath.BezierMode;
  if (Bezier) {
    Include(R, ViewPoint(FPath.EffectiveB1(I)));
    Include(R, ViewPoint(FPath.EffectiveB2(I)));
  }
  const int P = FPath.PrevVertex(I), N = FPath.NextVertex(I);
  if (P >= 0) {
    Include(R, ViewPoint(FPath.Point(P)));
    if (Bezier) Include(R, ViewPoint(FPath.EffectiveB2(P)));
  }
  if (N >= 0) {
    Include(R, ViewPoint(FPath.Point(N)));
    if (Bezier) Include(R, ViewPoint(FPath.EffectiveB1(N)));
  }
  InflateRect(R, ElementMargin, ElementMargin);
  UnionRect(R, R, JoinArea(I));
  return R;
}

// The union over the whole path. It relies on the control points to bound the curves, so no curve
// is sampled.
TRect TPathControl::OverlayArea() const {
  const int N = FPath.Count();
  if (N == 0) return {};
  TRect R;
  for (int i = 0; i < N; ++i) {
    Include(R, ViewPoint(FPath.Point(i)));
    if (FPath.BezierMode) {
      Include(R, ViewPoint(FPath.EffectiveB1(i)));
      Include(R, ViewPoint(FPath.EffectiveB2(i)));
    }
  }
  InflateRect(R, ElementMargin, ElementMargin);
  UnionRect(R, R, JoinArea(0));
  UnionRect(R, R, JoinArea(N - 1));
  return R;
}

TRect TPathControl::ShownRect() const {
  TRect R = FShownRect;
  if (R.IsEmpty()) return {};
  const TPoint O = FImage->ImgRect().TopLeft();
  // The recorded rectangle travels with the picture: drawn with the image origin at -10 and now at
  // -60, it is shifted by -50.
  OffsetRect(R, O.X - FShownOrigin.X, O.Y - FShownOrigin.Y);
  return R;
}

void TPathControl::MarkArea(const TRect& R) const {
  TRect C;
  if (IntersectRect(C, R, FImage->ClientRect())) FImage->InvalidateRect(C);
}

void TPathControl::MarkAll() {
  // The order matters: the recorded area is marked while it is still known, then forgotten because
  // it will be repainted, and then the area of the present path is added.
  MarkArea(ShownRect());
  FShownRect = {};
  if (Shown()) MarkArea(OverlayArea());
}

void TPathControl::DrawComposed() {
  if (!Shown() || FPath.Empty()) return;
  TCanvas* C = FImage->Canvas();
  // The overlay lies on the picture only: what of the path runs outside it is not drawn
  // over the window's margin.
  TRect Clip;
  if (!IntersectRect(Clip, C->ClipRect(), FImage->ImgRect())) return;
  TRect Drawn;
  if (!IntersectRect(Drawn, Clip, OverlayArea())) return;
  {
    // The clip is narrowed for the overlay alone and given back at the closing brace, so later
    // drawing on the view's canvas is not cut.
    TClipSaver Saved(C);
    C->IntersectClipRect(Clip);
    DrawOverlay(C, Clip);
  }
  // What the surface holds of the overlay, kept where the picture is now.
  const TPoint O = FImage->ImgRect().TopLeft();
  TRect S = ShownRect();
  // A paint may cover just part of the overlay, so the new part is added to what earlier paints
  // left on the surface rather than replacing it.
  UnionRect(S, S, Drawn);
  FShownRect = S;
  FShownOrigin = O;
}

void TPathControl::DrawOverlay(TCanvas* C, const TRect& Clip) const {
  const int N = FPath.Count();
  if (N == 0) return;
  C->Pen.Mode = TPenMode::pmXor;
  C->Pen.Color = OverlayColor;
  C->Pen.Width = 1;
  C->Pen.Style = TPenStyle::psSolid;
  C->Brush.Style = TBrushStyle::bsClear;
  // Skips elements outside the painted rectangle. The extra 2 pixels allow for the pen and for
  // rounding at the edges.
  auto Meets = [&Clip](TRect R) {
    InflateRect(R, 2, 2);
    TRect Dummy;
    return IntersectRect(Dummy, R, Clip);
  };
  std::vector<TPoint> V(N);
  for (int i = 0; i < N; ++i) V[i] = ViewPoint(FPath.Point(i));
  // Segments.
  for (int i = 0; i < N; ++i) {
    const int j = FPath.NextVertex(i);
    if (j < 0) continue;
    TRect R = PointRect(V[i]);
    Include(R, V[j]);
    if (FPath.BezierMode && !FPath.StraightSegment(i, j)) {
      const TPoint B2 = ViewPoint(FPath.EffectiveB2(i)), B1 = ViewPoint(FPath.EffectiveB1(j));
      Include(R, B2);
      Include(R, B1);
      if (Meets(R)) C->PolyBezier(std::vector<TPoint>{V[i], B2, B1, V[j]});
    } else if (Meets(R)) {
      C->MoveTo(V[i].X, V[i].Y);
      C->LineTo(V[j].X, V[j].Y);
    }
  }
  // Vertices.
  for (int i = 0; i < N; ++i) {
    // From -3 to +4 with an exclusive right edge, which makes 7 pixels centred on the vertex.
    const TRect R{V[i].X - 3, V[i].Y - 3, V[i].X + 4, V[i].Y + 4};
    if (Meets(R)) C->Rectangle(R);
  }
  // The current vertex's control points.
  if (ShowsControlPoints(FCurrentVertex)) {
    const int I = FCurrentVertex;
    // Draws a control point as a circle, and a dotted line to its vertex where the segment on that
    // side is curved. On a straight segment the circle appears alone.
    auto Handle = [&](const TPoint& Q, bool Curved) {
      TRect R{Q.X - 3, Q.Y - 3, Q.X + 4, Q.Y + 4};
      if (Meets(R)) C->Ellipse(R);
      if (!Curved) return;
      R = PointRect(V[I]);
      Include(R, Q);
      if (!Meets(R)) return;
      // The dotted style is set back after the line, since the next handle and the border joins
      // expect a solid pen.
      C->Pen.Style = TPenStyle::psDot;
      C->MoveTo(V[I].X, V[I].Y);
      C->LineTo(Q.X, Q.Y);
      C->Pen.Style = TPenStyle::psSolid;
    };
    const int P = FPath.PrevVertex(I), Nx = FPath.NextVertex(I);
    if (P >= 0) Handle(ViewPoint(FPath.EffectiveB1(I)), !FPath.StraightSegment(P, I));
    if (Nx >= 0) Handle(ViewPoint(FPath.EffectiveB2(I)), !FPath.StraightSegment(I, Nx));
  }
  // Border joins of the open ends.
  if (FPath.JoinBorder != 0 && !(FPath.Closed && N > 2)) {
    const TBitmap* B = FImage->Bitmap();
    const int W = B ? B->Width() : 0, H = B ? B->Height() : 0;
    const TPoint F = FPath.Point(0), L = FPath.Point(N - 1);
    auto Line = [&](const TPoint& A, const TPoint& Z) {
      const TPoint P1 = ViewPoint(A), P2 = ViewPoint(Z);
      C->MoveTo(P1.X, P1.Y);
      C->LineTo(P2.X, P2.Y);
    };
    if (FPath.JoinBorder == 1) {
      // An end already on the border needs no join. In a bitmap 200 wide, a last vertex at X = 150
      // is joined from 151 to 200, one at 199 not at all.
      if (F.X > 0) Line({0, F.Y}, F);
      if (L.X < W - 1) Line({L.X + 1, L.Y}, {W, L.Y});
    } else {
      if (F.Y > 0) Line({F.X, 0}, F);
      if (L.Y < H - 1) Line({L.X, L.Y + 1}, {L.X, H});
    }
  }
  // The canvas belongs to the view, and an XOR pen left behind would spoil whatever is drawn with
  // it next.
  C->Pen.Mode = TPenMode::pmCopy;
}

// The state of this unit goes back to its start value with the program's.
namespace {
// The constant exists to run the registration while the program's static data is initialised; its
// value is not read here.
const bool StateResetRegistered = RegisterStateReset([] { PathStreamMessages = true; });
}  // namespace
