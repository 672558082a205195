// The vector path editor: the path (TPathData) laid over an image view's picture and
// edited with the mouse and the keyboard. The main window's vector path, the curve
// dialogs and the deformation-curve dialog use it.
//
// The control lies exactly over the view's image rectangle (ReAlign after every zoom or
// scroll). Its overlay (vertices, segments, the current vertex's control points, the
// border joins) is drawn in the view's paint cycle over what the view composes, in
// exclusive-or with the pen colour 0xFFD8CE: a change marks the client rectangles that
// change for painting, and the view composes them again and the overlay draws itself
// over them once.
#pragma once

#include <QCursor>
#include <QWidget>
#include <functional>
#include <vector>

#include "document/PathData.h"
#include "view/MyCustomImage.h"

class QMenu;
class TMyImage;
class TSelectionControl;

enum class TPathMode { pmNone, pmAdd, pmDelete, pmEdit, pmReset, pmMoveAll };
enum class TPathChangeInfo { piNone, piMove, piAdd, piInsert, piDelete, piAltern, piReset, piSelect };

class TPathControl : public QWidget {
  Q_OBJECT
 public:
  // Hidden, on Image (its parent), over its image rectangle.
  explicit TPathControl(TMyImage* Image);
  ~TPathControl() override;

  TMyImage* View() const { return FImage; }
  // The path itself (read-only use; change it through the operations below so that the
  // overlay follows).
  const TPathData& Data() const { return FPath; }

  bool PathChanged() const { return FChanged; }
  TPathMode PathMode() const { return FPathMode; }
  void SetPathMode(TPathMode Value);
  bool BezierMode() const { return FPath.BezierMode; }
  void SetBezierMode(bool Value);
  bool Closed() const { return FPath.Closed; }
  void SetClosed(bool Value);
  int JoinBorder() const { return FPath.JoinBorder; }
  void SetJoinBorder(int Value);
  bool SymetricBesierPoints() const { return FPath.SymetricBesierPoints; }
  void SetSymetricBesierPoints(bool Value) { FPath.SymetricBesierPoints = Value; }
  bool HideControlPoints() const { return FHideControlPoints; }
  void SetHideControlPoints(bool Value);
  int CurrentVertex() const { return FCurrentVertex; }
  void SetCurrentVertex(int Value);
  // The pending transformation the path shows through (nullptr: none); setting one copies
  // it, nullptr cancels it.
  const TAffineTransformation* Transformation() const { return FPath.Transformation(); }
  void SetTransformation(const TAffineTransformation* Value);
  QCursor MoveCursor{Qt::SizeAllCursor};
  QCursor DragCursor{Qt::ClosedHandCursor};
  QCursor AddCursor;
  QCursor DelCursor;
  QCursor ResetCursor;
  // Presses and moves also go on to the view.
  bool ImageMouseEvent = false;
  // The menu a right click opens (not owned; nullptr: none).
  QMenu* PopupMenu = nullptr;
  // Asked before each edit: Accept starts true; X and Y may be changed (Part of the edit
  // uses them as the handler leaves them). Data: see TPathChangeInfo's users.
  std::function<void(TPathChangeInfo Info, int Index, int& X, int& Y, int Data, bool& Accept)> OnPathChangeInfo;

  void Clear();
  int PointsCount() const { return FPath.Count(); }
  // Flag 0 the vertex, 1 its effective B1, 2 its effective B2, 3 the flags as (B1, B2).
  bool GetVertex(TPoint& P, int Index, int Flag) const;
  bool SetVertex(const TPoint& P, int Index, int Flag);
  std::vector<TPathVertexData> GetVerticesList() const;
  int SetVerticesList(const std::vector<TPathVertexData>& List);
  bool DraggingVertices() const { return FDraggedVertex != -1; }
  TRect BmpBounds(int Flag) const { return FPath.BmpBounds(Flag); }
  TRect ClientToBmp(const TRect& R) const;
  TPoint ClientToBmp(const TPoint& P) const;
  TRect BmpToClient(const TRect& R) const;
  TPoint BmpToClient(const TPoint& P) const;
  void ReAlign();
  void RefreshCursor();
  void BeginUpdate() { FUpdating = true; }
  void EndUpdate() { FUpdating = false; }
  void ValidateTransformation();
  void CancelTransformation();
  void Translate(int DX, int DY, bool CheckBounds);
  void Scale(double ZX, double ZY, bool CheckBounds);
  void AutoScaleAndPos(const TRect& Bounds, bool ReduceOnly);
  void BasicTransform(int Flag);
  void ResetControlPoints();
  void DefaultControlPoints();
  void CreateListOfPoints(TPathPointsData& Data) const { FPath.CreateListOfPoints(Data); }
  void CreateBasicShape(TMyShape Shape, const TRect& Bounds);
  // The selection frame's shape becomes the path's outline (closed), and the frame's
  // rectangle its bounds.
  void ConvertToSelection(TSelectionControl* Sel);
  // The path becomes the frame's shape (a polygon's points Spacing apart at least).
  void ConvertFromSelection(TSelectionControl* Sel, int Spacing);
  // The path file. Saving goes through a temporary file; loading fits the path into
  // Bounds (never enlarging it). A damaged file leaves the path empty; with
  // PathStreamMessages on, both show "Fichier de données invalide !" on failure.
  bool SaveToStream(QIODevice& Stream);
  bool LoadFromStream(QIODevice& Stream, const TRect& Bounds);
  bool SaveToFile(const QString& FileName);
  bool LoadFromFile(const QString& FileName, const TRect& Bounds);
  // The memorised path: taken from this path, given back to it.
  void Memorize() const;
  void RestoreMemorized();
  // Moves the whole path (pmMoveAll only).
  void Move(int DX, int DY);
  // The owner forwards its key events.
  void KeyDown(int& Key, Qt::KeyboardModifiers Shift);
  void KeyUp(int& Key, Qt::KeyboardModifiers Shift);

 signals:
  // soStart a drag begins, soChanging each drag step (and a cancelled drag), soEnd a
  // drag ends, soChanged after every completed change.
  void OnUpdating(TSelOption Option);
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
  TPathData FPath;
  int FDraggedVertex = -1;
  int FFindInfo = 0;
  TPoint FStartPos;
  TPathVertexData FSaveVertex;
  TPathMode FPathMode = TPathMode::pmNone;
  int FCurrentVertex = -1;
  bool FCtrlKeyDown = false;
  bool FShiftKeyDown = false;
  bool FUpdating = false;
  bool FChanged = false;
  bool FHideControlPoints = false;
  bool FCreated = false;
  // Client rectangle of the view that holds every part of the overlay drawn on the
  // view's surface since it was last marked for painting, and the image rectangle's
  // top-left at that time (the surface scrolls with the picture).
  TRect FShownRect;
  TPoint FShownOrigin;

  // The control is shown (whether or not its window is on screen).
  bool Shown() const { return !isHidden(); }
  bool ViewAlive() const;
  void SyncImageSize();
  // Image pixels to the view's client coordinates, and back.
  TPoint ViewPoint(const TPoint& P) const;
  TPoint ViewToBmp(int VX, int VY) const;
  TPathMode EffectiveMode() const;
  // The mode a press at the view's client point (VX, VY) would act in.
  TPathMode ModeAt(int VX, int VY) const;
  bool ShowsControlPoints(int Index) const;
  // Hit tests at the view's client point; Info gets 0 the vertex, 1 its B1, 2 its B2.
  int FindVertex(int VX, int VY, int& Info) const;
  int FindSegment(int VX, int VY) const;
  bool FarEnough(int VX, int VY, int Index) const;
  TPoint AlignPoint(TPoint P, bool Clamp) const;
  QCursor CursorAt(int VX, int VY) const;
  // The dragged point as it is now.
  TPoint DraggedPoint() const;
  TPoint SavedDraggedPoint() const;
  bool AskChange(TPathChangeInfo Info, int Index, int& X, int& Y, int Data);
  void Notify(TSelOption Option);
  void EndDrag();
  void CancelDrag();
  void DragTo(int VX, int VY);

  // The overlay: every element drawn in exclusive-or at the view's client positions,
  // those outside Clip left out.
  void DrawOverlay(TCanvas* C, const TRect& Clip) const;
  // The view composed the canvas's clip rectangle: the overlay is drawn there once.
  void DrawComposed();
  // Client rectangles (of the view) that the overlay covers: of vertex I with its two
  // segments, its control points and its border join; of the whole overlay.
  TRect VertexArea(int I) const;
  TRect OverlayArea() const;
  TRect JoinArea(int I) const;
  TRect ShownRect() const;
  // Marks a client rectangle of the view for painting; MarkAll marks everything the
  // overlay covered and covers now.
  void MarkArea(const TRect& R) const;
  void MarkAll();
};

// Whether reading or writing a path file shows "Fichier de données invalide !" on
// failure (on at start; the main window turns it off while its path file dialogs show
// previews).
extern bool PathStreamMessages;
