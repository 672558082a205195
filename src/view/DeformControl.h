// The deformation box: eight handles around a layer being scaled or distorted, laid
// over an image view. In vmScale the box stays an axis-aligned rectangle (its size and
// place give the layer's scale and position); in vmDistort the four corners move freely
// (they become the corners of a projective mapping of the layer).
//
// The control covers the whole view, so that handles outside the picture (a layer larger
// than it, the right and bottom edges) can be grabbed (ReAlign after every zoom, scroll or
// resize; it also follows the view by itself whenever the view composes). Its outline and
// handles are drawn in the view's paint cycle over what the view composes, in
// exclusive-or with the pen colour 0xFFD8CE: a change of the box marks the client
// rectangles of the old and the new box for painting; the view composes them again and
// the box draws itself once over them. The owner hears every change through OnUpdating.
#pragma once

#include <QCursor>
#include <QWidget>
#include <array>
#include <vector>

#include "platform/Types.h"
#include "view/MyCustomImage.h"

class QMenu;
class TMyImage;

enum class TDeformMode { vmScale, vmDistort };
// The four corners: top-left, top-right, bottom-right, bottom-left.
using TDeformBoxArray = std::array<TPoint, 4>;
// The corners, then the middles of the top, right, bottom and left edges.
using TVerticesArray = std::array<TPoint, 8>;

class TDeformControl : public QWidget {
  Q_OBJECT
 public:
  // Hidden, on Image's viewport, over the whole of it.
  explicit TDeformControl(TMyImage* Image);
  ~TDeformControl() override;

  TMyImage* View() const { return FImage; }

  // The corners on R (image pixels): (Left, Top), (Right, Top), (Right, Bottom), (Left,
  // Bottom). InitRatio: the kept ratio becomes (|width| - 1) / (|height| - 1). No drawing
  // is asked for here beyond marking the old and new places for painting.
  void InitVertices(const TRect& R, bool InitRatio);
  void GetVertices(TDeformBoxArray& Points) const;
  const TVerticesArray& Vertices() const { return FVertices; }
  // Smallest x and y, largest x and y of the corners (no +1).
  TRect BmpBounds() const;
  // Every handle at its saved place + (DX, DY).
  void Translate(int DX, int DY);
  // Moves the whole box (ignored during a drag or for (0, 0)); reports soChanged.
  void Move(int DX, int DY);
  bool DraggingVertices() const { return FDraggedVertex != -1; }
  // Control client coordinates <-> image pixels.
  TPoint ClientToBmp(const TPoint& P) const;
  TPoint BmpToClient(const TPoint& P) const;
  TRect ClientToBmp(const TRect& R) const;
  TRect BmpToClient(const TRect& R) const;
  void ReAlign();
  void RefreshCursor();
  // The owner forwards its key events: Shift follows at once during a drag, Esc cancels
  // a drag, the arrows move the box by 1 pixel (8 with Shift).
  void KeyDown(int& Key, Qt::KeyboardModifiers Shift);
  void KeyUp(int& Key, Qt::KeyboardModifiers Shift);

  TDeformMode DeformMode() const { return FDeformMode; }
  void SetDeformMode(TDeformMode Value) { FDeformMode = Value; }
  // Keep Ratio() in vmScale (Shift inverts it during a drag).
  bool AspectRatio = true;
  double Ratio() const { return FRatio; }
  // Mouse moves also go on to the view (its position display follows).
  bool ImageMouseMove = false;
  QCursor MoveCursor{Qt::SizeAllCursor};
  QCursor DragCursor{Qt::ClosedHandCursor};
  // The menu a right click opens (not owned; nullptr: none).
  QMenu* PopupMenu = nullptr;

  // Handle under a control client point (0..7), -1 for none.
  int HandleAt(const TPoint& P) const;
  // The control client point lies inside the box.
  bool PtInBox(const TPoint& P) const;
  // One exclusive-or drawing of the box on the view's canvas (view client coordinates),
  // within the canvas's clip; the client rectangle it may touch.
  TRect DrawBox(TCanvas* Canvas) const;
  // The view client rectangle the box covers now, handles included.
  TRect BoxClientRect() const;
  // The view client rectangles that hold the box's pixels now.
  std::vector<TRect> BoxClientParts() const;

 signals:
  // soStart a drag begins, soChanging each drag step (and a cancelled drag), soEnd a drag
  // ends, soChanged after a completed change.
  void OnUpdating(TSelOption Option);
  // A double click inside the box.
  void OnDblClick();

 protected:
  void mousePressEvent(QMouseEvent* Event) override;
  void mouseMoveEvent(QMouseEvent* Event) override;
  void mouseReleaseEvent(QMouseEvent* Event) override;
  void mouseDoubleClickEvent(QMouseEvent* Event) override;
  void contextMenuEvent(QContextMenuEvent* Event) override;
  void paintEvent(QPaintEvent*) override {}
  void showEvent(QShowEvent* Event) override;
  void hideEvent(QHideEvent* Event) override;

 private:
  TMyImage* FImage;
  bool FCreated = false;
  bool FShiftDown = false;
  TVerticesArray FVertices{};
  TVerticesArray FSaveVertices{};
  int FDraggedVertex = -1;
  TPoint FInitPos;
  // Image position of the last drag step (a change of Shift re-applies it).
  TPoint FLastPos;
  TDeformMode FDeformMode = TDeformMode::vmScale;
  double FRatio = 0;
  // Where the box was last drawn (view client), to be painted again when it changes:
  // the handles and the edges in short pieces, so that only the pixels near the outline
  // are composed again.
  std::vector<TRect> FDrawn;
  bool FShown = false;

  void UpdateMiddles();
  // The box changed (or was shown or hidden): the old and new places are painted again.
  void BoxChanged();
  void DragStep(const TPoint& ImagePos, bool CheckMoved);
  void EndDrag();
  void CancelDrag();
  TPoint ViewClient(const QPoint& Local) const { return {Local.x() + x(), Local.y() + y()}; }
};
