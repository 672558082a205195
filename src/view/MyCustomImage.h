// The document view: a scrolling, zooming control that shows a bitmap (TMyCustomImage).
// The rubber band (TMyImage), the view of a layered image (TMyImageLayeredView) and the
// animated selection frame (TSelectionControl) build on it.
//
// Client coordinates are pixels of the view's viewport; image coordinates are pixels of
// the bitmap shown. The view keeps its own surface, a 24-bit bitmap of the client size
// that holds exactly what the screen shows: painting composes into it, the exclusive-or
// overlays (rubber band, frame, tool outline) draw on it through Canvas(), and the
// viewport only copies it to the screen. Drawing the same exclusive-or figure twice thus
// restores the surface, and only damaged rectangles are ever composed again: scrolling
// moves the surface and paints the uncovered strips only.
#pragma once

#include <QAbstractScrollArea>
#include <QCursor>
#include <QRegion>
#include <QString>
#include <QTimer>
#include <functional>
#include <memory>

#include "document/MetadataTags.h"
#include "document/ShapeManager.h"
#include "pixel/ImgZoom.h"
#include "platform/Graphics.h"
#include "platform/Types.h"
#include "view/ReducedCopy.h"

class QMenu;
class TLayerItem;
class TMyImageLayered;
class TSelectionControl;

enum class TOptimizeMode { omNone, omReduction, omAllways };
enum class TDrawStage { dsStart, dsEnd };
enum class TImageScrollStage { isStart, isEnd };
enum class TSelOption { soStart, soChanging, soEnd, soChanged, soNoValid };
enum class TSelMode { smNone, smShape, smLine, smMoveLayer };

// Width in image pixels of an ssLineWidth line drawn with the rubber band; the tool
// palette writes it. 1 at start.
extern int SelLineWidth;
// True when Caps Lock is on: arrow-key steps become larger. The desktop offers no
// portable query, so the main window installs one (nullptr: never on).
bool CapsLockOn();
void SetCapsLockSource(std::function<bool()> Source);
// Back to the start values (tests).
void ResetMyGraphicGlobals();

// A 2N x 2N white checkerboard tile whose squares (0, 0, N, N) and (N, N, 2N, 2N) are
// 0xC3C3C3.
std::unique_ptr<TBitmap> CreateTransparentBrush(int N);

class TMyCustomImage : public QAbstractScrollArea {
  Q_OBJECT
 public:
  explicit TMyCustomImage(QWidget* Parent = nullptr);
  ~TMyCustomImage() override;

  // The surface canvas, in client coordinates. Its clip is reset after every drawing
  // operation of the view.
  TCanvas* Canvas() const { return FScreen->Canvas(); }
  // The surface itself (what the screen shows).
  const TBitmap* Screen() const { return FScreen.get(); }
  // The bitmap shown; its owners change its content and repaint.
  TBitmap* Bitmap() const { return FBitmap; }
  // Shows a copy of Source (nullptr empties the view).
  void SetBitmap(const TBitmap* Source);
  // The zoom object that places the bitmap (read-only use).
  const TImageZoom& ImageZoom() const { return FImgZ; }

  double Zoom() const { return FImgZ.Zoom(); }
  void SetZoom(double Value);
  int Marge() const { return FMarge; }
  void SetMarge(int Value);
  TOptimizeMode OptimizeMode() const { return FOptimizeMode; }
  void SetOptimizeMode(TOptimizeMode Value);
  // clNone: no border line.
  TColor BorderColor() const { return FBorderColor; }
  void SetBorderColor(TColor Value);
  // 0..12; other values become 0.
  int ShadowSize() const { return FShadowSize; }
  void SetShadowSize(int Value);
  // Background of the view around the image.
  TColor Color() const { return FColor; }
  void SetColor(TColor Value);
  const QCursor& DefaultCursor() const { return FDefaultCursor; }
  void SetDefaultCursor(const QCursor& Value);
  const QCursor& ImgCursor() const { return FImgCursor; }
  void SetImgCursor(const QCursor& Value);
  bool DoubleBuffer = false;
  bool Centered() const { return FCentered; }
  void SetCentered(bool Value);
  int TransparentBrushSize() const { return FTransparentBrushSize; }

  // Grid: a cell of GridWidth image pixels (GridUnit 0), a centimetre (1) or an inch.
  int GridWidth = 16;
  bool GridAlign = false;
  TColor GridColor = 0xC0C0C0;
  int GridUnit = 0;
  TPenStyle GridStyle = TPenStyle::psSolid;
  bool ShowGrid() const { return FShowGrid; }
  void SetShowGrid(bool Value);
  // Horizontal dots per inch of what is shown, for a grid in centimetres or inches: 96
  // here; a view of a document asks its document.
  virtual double GridResolution() const { return 96.0; }
  bool KeyScroll = true;
  // Clip rectangle of the last image drawing.
  TRect LastPaintedRect() const { return FLastPaintedRect; }

  void AutoZoom(int MaxWidth, int MaxHeight);
  void AutoZoom();
  TRect ClientRect() const;
  TRect ImgRect();
  TRect ImgVisibleRect();
  TRect ClientToBmp(TRect R);
  TRect BmpToClient(TRect R);
  TPoint ClientToBmp(const TPoint& P);
  TPoint BmpToClient(const TPoint& P);
  bool PtInImage(const TPoint& P);
  void ScrollBy(int DX, int DY);
  void LockPaint(bool Lock);
  bool PaintLocked() const { return FLockCount > 0; }
  void CenterRect(const TRect& R);
  void RepaintBmpRect(TRect R);
  void RefreshCursor();
  void CheckErrorConversion(TRect& R);
  double CalcGridWidth() const;
  void SnapClientRectToGrid(TRect& R);
  // Scroll positions.
  int HorzPosition() const;
  int VertPosition() const;
  // The mouse handlers, exactly as if the event had reached the view (the editing
  // overlays forward their input through these).
  void MouseMove2(Qt::KeyboardModifiers Shift, int X, int Y);
  void MouseDown2(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y);
  void MouseUp2(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y);
  void DblClick2(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y);

  // Marks the whole client area (or R) for painting at the next paint cycle. Invalidate
  // also drops the reduced copies: the picture may have changed.
  void Invalidate();
  // Marks the whole client area for painting from the same picture (zoom, scroll, frame,
  // grid or overlay changed): the reduced copy of a smoothed zoom below 1 stays.
  void RepaintView();
  // The reduced copy of the picture at the current zoom is ready and frames draw from it.
  bool ReducedCopyReady();
  // Builds the waiting reduced copy at once and waits for it (for programs that need it
  // now rather than after the picture's moment of calm).
  void FinishReducedCopy();
  void InvalidateRect(const TRect& R);
  // Completes pending painting at once.
  void UpdateNow();
  // The surface rectangle R changed: the screen copies it at the next paint cycle.
  void FlushRect(const TRect& R);

  // The mouse's client position from the system.
  TPoint CursorClientPos() const;

  // The popup menu shown on a context-menu request (not owned; may be nullptr).
  void SetPopupMenu(QMenu* Menu) { FPopupMenu = Menu; }
  QMenu* PopupMenu() const { return FPopupMenu; }

  // Draws the frame, border, shadow and background around the image (also for the
  // layered painting).
  void DrawFrame(TCanvas* Canvas);
  void DrawGrid(TCanvas* Canvas, int OffsetX, int OffsetY);
  void DrawTransparencyBackground(TCanvas* Canvas);

 signals:
  // After each paint, with the surface canvas clipped to the last painted rectangle.
  void OnPaint(TCanvas* ACanvas);
  void OnDraw(TDrawStage Stage);
  void OnScroll(TImageScrollStage Stage);
  // Mouse and keys, in client coordinates with the image pixel under the point (which
  // may lie outside the image).
  void ImageMouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, TPoint Client, TPoint Image);
  void ImageMouseMove(Qt::KeyboardModifiers Shift, TPoint Client, TPoint Image);
  void ImageMouseUp(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, TPoint Client, TPoint Image);
  void ImageDblClick(TPoint Client, TPoint Image);
  void ImageKeyDown(int Key, Qt::KeyboardModifiers Shift);
  void ImageKeyUp(int Key, Qt::KeyboardModifiers Shift);
  void ContextPopup(QPoint Client);

 protected:
  // The seven replaceable steps of painting.
  virtual void PaintToDC(const TRect& Clip);
  virtual void PrepareBuffer() {}
  virtual void PaintImage();
  virtual void DrawImage(bool Frame);
  // Draws the image from the reduced copy when it is ready (true); else asks for it.
  bool DrawReducedCopy(TCanvas* Target);
  virtual void DoPaint(bool Frame);
 public:
  virtual void RepaintClientRect(TRect R);
 protected:
  virtual void ImageScrolled(int DX, int DY) {}
  // The picture changed: everywhere (nullptr) or inside BmpRect (image pixels). Views
  // that keep copies of what they draw drop them here.
  virtual void PictureChanged(const TRect* BmpRect) {}
  virtual void UpdateCursor(int X, int Y);

  // The handlers of the input events; the base raises the signals.
  virtual void DoMouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y, bool Double);
  virtual void DoMouseMove(Qt::KeyboardModifiers Shift, int X, int Y);
  virtual void DoMouseUp(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y);
  virtual void DoDblClick(int X, int Y);
  virtual void DoKeyDown(int& Key, Qt::KeyboardModifiers Shift);
  virtual void DoKeyUp(int& Key, Qt::KeyboardModifiers Shift);
  virtual bool DoContextPopup(const QPoint& Client);

  void LayoutImage();
  void UpdateScrollRange();
  void SyncScrollPos(bool Notify);
  void BitmapChanged();
  // The reduced copies of the picture (smoothed zoom below 1).
  TReducedCopy& ReducedCopy() { return *FReduced; }
  // The smoothed reduction is on: the zoom object smooths and the zoom is below 1.
  bool SmoothReduction() const;
  // The view's bitmap is a composite that the view itself rebuilds while painting: its
  // changes are not changes of the picture.
  bool FBitmapIsComposite = false;
  // Points the view at a bitmap it does not own (the layered view's composite).
  void UseBitmap(TBitmap* Bitmap);
  void SetTransparentBrushSize(int Value);
  TBitmap* TransparentBrush();
  void DoPaintEvent();
  // Modifiers and mouse position of the last input event.
  Qt::KeyboardModifiers LastModifiers() const { return FLastModifiers; }
  TPoint LastMousePos() const { return FLastMouse; }
  void SetLastModifiers(Qt::KeyboardModifiers Shift);
  TSelectionControl* FSel = nullptr;

  void paintEvent(QPaintEvent* Event) override;
  void resizeEvent(QResizeEvent* Event) override;
  void scrollContentsBy(int DX, int DY) override;
  void mousePressEvent(QMouseEvent* Event) override;
  void mouseDoubleClickEvent(QMouseEvent* Event) override;
  void mouseMoveEvent(QMouseEvent* Event) override;
  void mouseReleaseEvent(QMouseEvent* Event) override;
  void keyPressEvent(QKeyEvent* Event) override;
  void keyReleaseEvent(QKeyEvent* Event) override;
  void contextMenuEvent(QContextMenuEvent* Event) override;

 private:
  friend class TSelectionControl;
  std::unique_ptr<TBitmap> FScreen;
  std::unique_ptr<TBitmap> FOwnBitmap;
  TBitmap* FBitmap = nullptr;
  TImageZoom FImgZ;
  TReducedCopy* FReduced = nullptr;  // a child object
  int FMarge = 8;
  std::unique_ptr<TBitmap> FTransparentBrush;
  int FTransparentBrushSize = 4;
  QCursor FDefaultCursor;
  QCursor FImgCursor;
  bool FResetSize = false;
  TOptimizeMode FOptimizeMode = TOptimizeMode::omNone;
  TColor FBorderColor = clNone;
  int FShadowSize = 0;
  TColor FColor = clBtnFace;
  bool FShowGrid = false;
  int FLockCount = 0;
  int FOldW = 0, FOldH = 0;
  int FOldPosH = 0, FOldPosV = 0;
  int FHRange = 0, FVRange = 0;
  bool FCentered = false;
  TRect FLastPaintedRect;
  QRegion FInvalid;
  int FScrollGuard = 0;
  QMenu* FPopupMenu = nullptr;
  Qt::KeyboardModifiers FLastModifiers;
  TPoint FLastMouse{-1, -1};

  void ApplyScrollBars();
  // Paints the invalidated part of the surface; the rectangle painted.
  TRect PaintPending();
  void ScrollSurface(int DX, int DY);
  void SetPositions(int H, int V);
};
