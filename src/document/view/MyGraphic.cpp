/*
 * Shows a zoomable, scrollable bitmap in a Qt widget and lets the user draw selections, drag
 * layers and adjust a selection frame on it. Invalidated areas gather in FInvalid, PaintPending
 * paints them onto an off-screen surface through the virtual PaintToDC, PaintImage, DoPaint and
 * DrawImage, and paintEvent copies that surface to the widget. Scrolling shifts the surface's
 * pixels and paints the uncovered strips. Rubber bands, and the frame while it is dragged, are
 * drawn in exclusive-or, so each erasing draw must repeat the earlier one with unchanged shape,
 * rectangle and clip. TSelectionControl is a child widget that takes mouse input but draws its
 * outline on the view's surface.
 */
#include "document/view/MyGraphic.h"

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
#include "document/view/CnvUtils.h"
#include "files/FreeMetadata.h"
#include "pixel/RectUtils.h"
#include "pixel/Shadow.h"
#include "platform/Arith.h"

// Width of the selection line in bitmap pixels: DrawRubberBand multiplies it by the zoom for the
// screen, and LineToPixelCentres uses it unscaled.
int SelLineWidth = 1;

namespace {

// Supplies the Caps Lock state from outside. While it is empty, CapsLockOn answers false, so the
// arrow keys use their small steps unless Shift is held.
std::function<bool()> CapsLockSource;

int Sign(int V) { return (V > 0) - (V < 0); }

// True only when both extents are zero. A purely horizontal or vertical line has one zero extent
// and must still count as drawn, which an emptiness test would deny.
bool SameCorners(const TRect& R) { return R.Left == R.Right && R.Top == R.Bottom; }

// Right and Bottom are exclusive, hence the + 1: extending {0, 0, 0, 0} to the point (5, 7) gives
// {0, 0, 6, 8}.
void ExtendRectToPoint(TRect& R, const TPoint& P) {
  R.Left = std::min(R.Left, P.X);
  R.Top = std::min(R.Top, P.Y);
  R.Right = std::max(R.Right, P.X + 1);
  R.Bottom = std::max(R.Bottom, P.Y + 1);
}

// Copies rectangle R of a 24-bit bitmap onto the same place of another of the same kind,
// Src's pixel (x - SX, y - SY) going to Dest's (x, y).
void CopyRows(const TBitmap* Src, int SX, int SY, TBitmap* Dest, TRect R) {
  if (!IntersectRect(R, R, {0, 0, Dest->Width(), Dest->Height()})) return;
  // The rectangle is cut to the target first, then to the source, and carried back, so both sides
  // stay within their bitmaps. With SX = 10, a source 5 wide and R from 0 to 20, S runs from -10
  // to 10, is cut to 0 to 5, and R becomes 10 to 15.
  TRect S = R;
  OffsetRect(S, -SX, -SY);
  if (!IntersectRect(S, S, {0, 0, Src->Width(), Src->Height()})) return;
  R = S;
  OffsetRect(R, SX, SY);
  for (int y = R.Top; y < R.Bottom; ++y)
    std::memcpy(Dest->ScanLine(y) + R.Left * 3, Src->ScanLine(y - SY) + S.Left * 3, static_cast<size_t>(R.Width()) * 3);
}

QRect ToQRect(const TRect& R) { return QRect(R.Left, R.Top, R.Width(), R.Height()); }
// Adds the width instead of using QRect::right(), which is left + width - 1 and would lose one
// pixel in the exclusive-edge convention of TRect.
TRect ToTRect(const QRect& R) { return {R.left(), R.top(), R.left() + R.width(), R.top() + R.height()}; }

// Restores a canvas's clip when it goes out of scope.
class TClipSaver {
 public:
  // Whether a clip was set is kept beside the rectangle, because having no clip is a state of its
  // own that must come back as such.
  explicit TClipSaver(TCanvas* C) : FCanvas(C), FHad(C->HasClip()), FClip(C->ClipRect()) {}
  ~TClipSaver() {
    if (FHad) FCanvas->SetClipRect(FClip);
    else FCanvas->ResetClip();
  }

 private:
  TCanvas* FCanvas;
  bool FHad;
  TRect FClip;
};

// The unit step of an arrow key (DX, DY), false for any other key.
bool ArrowKeyDirection(int Key, int& DX, int& DY) {
  // Both steps are cleared first, so callers get (0, 0) along with a false result.
  DX = 0;
  DY = 0;
  switch (Key) {
    case Qt::Key_Left: DX = -1; return true;
    case Qt::Key_Up: DY = -1; return true;
    case Qt::Key_Right: DX = 1; return true;
    case Qt::Key_Down: DY = 1; return true;
    default: return false;
  }
}

}  // namespace

bool CapsLockOn() { return CapsLockSource && CapsLockSource(); }
void SetCapsLockSource(std::function<bool()> Source) { CapsLockSource = std::move(Source); }
void ResetMyGraphicGlobals() {
  SelLineWidth = 1;
  CapsLockSource = nullptr;
}

// Makes a checkerboard tile of two by two squares, each N pixels wide. For N = 8 the tile is 16 by
// 16, grey from (0, 0) to (8, 8) and from (8, 8) to (16, 16), white elsewhere, so copies side by
// side join without a seam.
std::unique_ptr<TBitmap> CreateTransparentBrush(int N) {
  auto B = std::make_unique<TBitmap>(2 * N, 2 * N, pf24bit);
  TCanvas* C = B->Canvas();
  C->Brush.Style = bsSolid;
  C->Brush.Color = clWhite;
  C->FillRect({0, 0, 2 * N, 2 * N});
  C->Brush.Color = 0xC3C3C3;
  C->FillRect({0, 0, N, N});
  C->FillRect({N, N, 2 * N, 2 * N});
  return B;
}

// ---------------------------------------------------------------------------
// Drawing scopes: the surface canvas's clip is reset once the outermost drawing
// operation ends, so that every operation starts on an unclipped canvas, while nested
// steps narrow the clip of the operation they belong to.

class TDrawScope {
 public:
  explicit TDrawScope(TMyCustomImage* V) : FView(V) { ++Depth(); }
  ~TDrawScope() {
    // Inner scopes leave the clip alone, so code in an outer scope can still read the clip that a
    // nested call narrowed. RepaintClientRect of TMyImage relies on this.
    if (--Depth() == 0) FView->Canvas()->ResetClip();
  }

 private:
  TMyCustomImage* FView;
  // One counter serves the scopes of all views. The scope that brings it back to zero is the
  // outermost one, and it resets the canvas of its own view.
  static int& Depth() {
    static int D = 0;
    return D;
  }
};

// ---------------------------------------------------------------------------
// TMyCustomImage

TMyCustomImage::TMyCustomImage(QWidget* Parent)
    : QAbstractScrollArea(Parent), FScreen(std::make_unique<TBitmap>()), FOwnBitmap(std::make_unique<TBitmap>()) {
  setFrameShape(QFrame::NoFrame);
  viewport()->setMouseTracking(true);
  // Tells Qt not to clear the viewport before a paint event. paintEvent covers the area from the
  // surface, and clearing first would flicker.
  viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
  viewport()->setAttribute(Qt::WA_NoSystemBackground);
  setFocusPolicy(Qt::StrongFocus);
  FBitmap = FOwnBitmap.get();
  FBitmap->OnChange = [this](TBitmap*) { BitmapChanged(); };
  FImgZ.SetPosition(poManual);
  FImgZ.AdjustDraw = true;
  FImgZ.SetZoom(1.0);
  FImgZ.SetBitmap(FBitmap);
  FScreen->SetSize(std::max(viewport()->width(), 0), std::max(viewport()->height(), 0));
  FReduced = new TReducedCopy(this);
  // When a reduced copy asked for by DrawReducedCopy is finished, the view repaints and finds it
  // then.
  connect(FReduced, &TReducedCopy::Ready, this, &TMyCustomImage::RepaintView);
}

TMyCustomImage::~TMyCustomImage() {
  // The handler on a foreign bitmap captured this view. That bitmap can outlive the view, so it
  // must be unhooked here; the view's own bitmap goes away with it.
  if (FBitmap && FBitmap != FOwnBitmap.get()) FBitmap->OnChange = nullptr;
}

// Copies the pixels of Source. A bitmap taken over by UseBitmap is let go first, otherwise Assign
// would overwrite the caller's bitmap.
void TMyCustomImage::SetBitmap(const TBitmap* Source) {
  if (FBitmap != FOwnBitmap.get()) UseBitmap(nullptr);
  FBitmap->Assign(Source);
  Invalidate();
}

// Shows Bitmap itself without copying or owning it, so it has to stay alive until it is replaced
// here or the view is destroyed. Null goes back to the view's own bitmap.
void TMyCustomImage::UseBitmap(TBitmap* Bitmap) {
  if (FBitmap && FBitmap != FOwnBitmap.get()) FBitmap->OnChange = nullptr;
  FBitmap = Bitmap ? Bitmap : FOwnBitmap.get();
  FBitmap->OnChange = [this](TBitmap*) { BitmapChanged(); };
  FImgZ.SetBitmap(FBitmap);
  // Forces BitmapChanged to treat the size as new even when the new bitmap has the dimensions of
  // the old one.
  FOldW = FOldH = -1;
  BitmapChanged();
}

void TMyCustomImage::BitmapChanged() {
  // A composite is left out because ComposeToBuffer merges into it while painting. Dropping the
  // reduced copy on such a change would discard the very copy the painting asked for.
  if (!FBitmapIsComposite) FReduced->Invalidate();
  if (FBitmap->Width() == FOldW && FBitmap->Height() == FOldH) return;
  FOldW = FBitmap->Width();
  FOldH = FBitmap->Height();
  FImgZ.Update();
  // The scroll ranges are not touched here. PaintImage brings them up to date at the next paint,
  // so a series of size changes costs one update.
  FResetSize = true;
}

void TMyCustomImage::SetZoom(double Value) {
  // The zoom goes first, since UpdateScrollRange reads the zoomed width and height from FImgZ.
  FImgZ.SetZoom(Value);
  UpdateScrollRange();
  RefreshCursor();
  RepaintView();
}

void TMyCustomImage::SetMarge(int Value) {
  if (Value == FMarge) return;
  FMarge = Value;
  UpdateScrollRange();
  RefreshCursor();
  RepaintView();
}

void TMyCustomImage::SetOptimizeMode(TOptimizeMode Value) {
  if (Value == FOptimizeMode) return;
  FOptimizeMode = Value;
  RepaintView();
}

void TMyCustomImage::SetBorderColor(TColor Value) {
  if (Value == FBorderColor) return;
  FBorderColor = Value;
  RepaintView();
}

void TMyCustomImage::SetShadowSize(int Value) {
  // A size outside 0 to 12 switches the shadow off and is not clamped: 13 gives no shadow, not a
  // shadow of 12.
  if (Value < 0 || Value > 12) Value = 0;
  if (Value == FShadowSize) return;
  FShadowSize = Value;
  RepaintView();
}

void TMyCustomImage::SetColor(TColor Value) {
  if (Value == FColor) return;
  FColor = Value;
  RepaintView();
}

void TMyCustomImage::SetDefaultCursor(const QCursor& Value) {
  FDefaultCursor = Value;
  RefreshCursor();
}

void TMyCustomImage::SetImgCursor(const QCursor& Value) {
  FImgCursor = Value;
  RefreshCursor();
}

void TMyCustomImage::SetCentered(bool Value) {
  if (Value == FCentered) return;
  FCentered = Value;
  RepaintView();
}

void TMyCustomImage::SetShowGrid(bool Value) {
  if (Value == FShowGrid) return;
  FShowGrid = Value;
  RepaintView();
}

QString TMyCustomImage::Comment() const { return UseMetaComment ? GetMetadataComment(Metadata) : FComment; }

void TMyCustomImage::SetComment(const QString& Value) {
  if (UseMetaComment) SetMetadataComment(Metadata, Value);
  else FComment = Value;
}

void TMyCustomImage::SetTransparentBrushSize(int Value) {
  if (Value == FTransparentBrushSize) return;
  FTransparentBrushSize = Value;
  // Drops the tile only; TransparentBrush builds the new one when it is next needed. No repaint is
  // asked for here.
  FTransparentBrush.reset();
}

TBitmap* TMyCustomImage::TransparentBrush() {
  if (!FTransparentBrush) FTransparentBrush = CreateTransparentBrush(FTransparentBrushSize);
  return FTransparentBrush.get();
}

// ---- Layout

TRect TMyCustomImage::ClientRect() const { return {0, 0, viewport()->width(), viewport()->height()}; }

int TMyCustomImage::HorzPosition() const { return horizontalScrollBar()->value(); }
int TMyCustomImage::VertPosition() const { return verticalScrollBar()->value(); }

void TMyCustomImage::ApplyScrollBars() {
  // Changing a range can move a bar's value and so call scrollContentsBy. The guard makes that
  // call move pixels only, without signals or painting in the middle of the update.
  ++FScrollGuard;
  const int W = viewport()->width(), H = viewport()->height();
  horizontalScrollBar()->setPageStep(std::max(W, 1));
  verticalScrollBar()->setPageStep(std::max(H, 1));
  horizontalScrollBar()->setSingleStep(16);
  verticalScrollBar()->setSingleStep(16);
  // An image that fits into the whole area needs no bar, even when bars shown before
  // leave it less room now.
  const QRect Room = contentsRect();
  if (FHRange <= Room.width() && FVRange <= Room.height()) {
    horizontalScrollBar()->setRange(0, 0);
    verticalScrollBar()->setRange(0, 0);
    --FScrollGuard;
    return;
  }
  // Take an image 395 wide and 1000 high in a 400 by 300 area. The first horizontal range is 0,
  // then the vertical bar appears and takes, say, 15 pixels, and the second horizontal pass gives
  // 395 - 385 = 10.
  horizontalScrollBar()->setRange(0, std::max(0, FHRange - viewport()->width()));
  verticalScrollBar()->setRange(0, std::max(0, FVRange - viewport()->height()));
  // Showing or hiding one bar changes the room left for the other.
  horizontalScrollBar()->setRange(0, std::max(0, FHRange - viewport()->width()));
  --FScrollGuard;
}

// The range is the zoomed image plus the margin on both sides: 100 pixels with a margin of 5 give
// 110. Unchanged ranges return early and leave the scroll position as it is.
void TMyCustomImage::UpdateScrollRange() {
  const int H = 2 * FMarge + FImgZ.Width(), V = 2 * FMarge + FImgZ.Height();
  if (H == FHRange && V == FVRange) return;
  FHRange = H;
  FVRange = V;
  ApplyScrollBars();
  SyncScrollPos(false);
}

// Records the bar positions as the ones the surface now shows. With Notify, a change is reported
// in bar terms: a move from 0 to 10 reports 10, while the image itself went 10 pixels the other
// way.
void TMyCustomImage::SyncScrollPos(bool Notify) {
  const int OldH = FOldPosH, OldV = FOldPosV;
  FOldPosH = HorzPosition();
  FOldPosV = VertPosition();
  if (Notify && (FOldPosH != OldH || FOldPosV != OldV)) ImageScrolled(FOldPosH - OldH, FOldPosV - OldV);
}

void TMyCustomImage::LayoutImage() {
  // The positions the view last synchronised with, so that the layout stays that of the
  // pixels on the surface until the scroll has been carried out.
  int X = FMarge - FOldPosH, Y = FMarge - FOldPosV;
  // Centring applies per axis, and only where the bar has no range, so it never competes with a
  // scroll position. In a viewport 400 wide an image 100 wide gets X = 150.
  if (FCentered) {
    if (horizontalScrollBar()->maximum() == 0) X = (viewport()->width() - FImgZ.Width()) / 2;
    if (verticalScrollBar()->maximum() == 0) Y = (viewport()->height() - FImgZ.Height()) / 2;
  }
  FImgZ.SetX(X);
  FImgZ.SetY(Y);
}

// The layout is computed afresh on each call, so the result follows the current zoom, margin and
// synchronised scroll position. It also stores the position in FImgZ for later drawing.
TRect TMyCustomImage::ImgRect() {
  LayoutImage();
  return FImgZ.ImageRect();
}

TRect TMyCustomImage::ImgVisibleRect() {
  TRect R;
  IntersectRect(R, ImgRect(), ClientRect());
  return R;
}

bool TMyCustomImage::PtInImage(const TPoint& P) { return PtInRect(ImgVisibleRect(), P); }

void TMyCustomImage::AutoZoom(int MaxWidth, int MaxHeight) {
  // The width is fitted first and the height only if it is then too large. A 100 by 200 image in a
  // 100 by 100 area gets a height of 200 from the first step, so the second brings it to 100 and
  // the width to 50.
  FImgZ.SetWidth(MaxWidth - 2 * FMarge);
  if (MaxHeight - 2 * FMarge < FImgZ.Height()) FImgZ.SetHeight(MaxHeight - 2 * FMarge);
  UpdateScrollRange();
  RefreshCursor();
  RepaintView();
}

void TMyCustomImage::AutoZoom() {
  // Empty ranges hide both bars, so the viewport is measured at its full size. Bars left from the
  // previous zoom would otherwise make the image come out smaller than the area allows.
  FHRange = FVRange = 0;
  ApplyScrollBars();
  AutoZoom(viewport()->width(), viewport()->height());
}

// ---- Conversions

TRect TMyCustomImage::ClientToBmp(TRect R) {
  const double z = Zoom();
  const TRect IR = ImgRect();
  // Compared before the offset and the division, because rounding can miss the last bitmap column.
  // If a bitmap 5 wide is shown 2 wide at zoom 0.5, the edge 2 converts to 4, and this rule makes
  // it 5.
  const bool AtRight = R.Right == IR.Right, AtBottom = R.Bottom == IR.Bottom;
  OffsetRect(R, -IR.Left, -IR.Top);
  R = {Trunc(R.Left / z), Trunc(R.Top / z), Trunc(R.Right / z), Trunc(R.Bottom / z)};
  if (AtRight) R.Right = FBitmap->Width();
  if (AtBottom) R.Bottom = FBitmap->Height();
  return R;
}

TRect TMyCustomImage::BmpToClient(TRect R) {
  const double z = Zoom();
  const TRect IR = ImgRect();
  // The reverse of the edge rule in ClientToBmp: a rectangle that ends at the bitmap's edge ends
  // exactly at the edge of the shown image, whatever the rounding gives.
  const bool AtRight = R.Right == FBitmap->Width(), AtBottom = R.Bottom == FBitmap->Height();
  R = {Round(R.Left * z), Round(R.Top * z), Round(R.Right * z), Round(R.Bottom * z)};
  OffsetRect(R, IR.Left, IR.Top);
  if (AtRight) R.Right = IR.Right;
  if (AtBottom) R.Bottom = IR.Bottom;
  return R;
}

TPoint TMyCustomImage::ClientToBmp(const TPoint& P) {
  const double z = Zoom();
  const TRect IR = ImgRect();
  TPoint Q{Trunc((P.X - IR.Left) / z), Trunc((P.Y - IR.Top) / z)};
  // For a point the last pixel counts, not the exclusive edge, so the last shown column and row
  // map to the last bitmap column and row. The result is not clamped, and SnapPointToImage does
  // that for callers who need it.
  if (P.X + 1 == IR.Right) Q.X = FBitmap->Width() - 1;
  if (P.Y == IR.Bottom - 1) Q.Y = FBitmap->Height() - 1;
  return Q;
}

TPoint TMyCustomImage::BmpToClient(const TPoint& P) {
  const double z = Zoom();
  const TRect IR = ImgRect();
  TPoint Q{Round(P.X * z) + IR.Left, Round(P.Y * z) + IR.Top};
  if (P.X + 1 == FBitmap->Width()) Q.X = IR.Right - 1;
  if (P.Y == FBitmap->Height() - 1) Q.Y = IR.Bottom - 1;
  return Q;
}

// Widens a converted rectangle by the most that rounding may have cut off. At zoom 0.25 one screen
// pixel covers four bitmap pixels, so each side grows by 4 + 1 = 5; from zoom 1 upwards 2 are
// enough.
void TMyCustomImage::CheckErrorConversion(TRect& R) {
  const double z = Zoom();
  const int D = z < 1 ? Ceil(1 / z) + 1 : 2;
  InflateRect(R, D, D);
}

// Grid spacing in bitmap pixels, not always a whole number. Unit 1 is one centimetre at
// ResolutionX pixels per inch, so 300 gives about 118.1; other non-zero units give one inch.
// GridWidth counts only for unit 0.
double TMyCustomImage::CalcGridWidth() const {
  if (GridUnit == 0) return GridWidth;
  if (GridUnit == 1) return ResolutionX / 2.54;
  return ResolutionX;
}

void TMyCustomImage::SnapClientRectToGrid(TRect& R) {
  // The trip to bitmap coordinates and back is made even without a grid, so that the rectangle
  // ends up on whole bitmap pixels.
  R = ClientToBmp(R);
  if (GridAlign) {
    const double g = CalcGridWidth();
    auto Snap = [g](int c) { return Trunc(Trunc(c / g) * g); };
    R = {Snap(R.Left), Snap(R.Top), Snap(R.Right), Snap(R.Bottom)};
  }
  R = BmpToClient(R);
}

// ---- Painting

void TMyCustomImage::Invalidate() {
  FReduced->Invalidate();
  RepaintView();
}

// Repaints the whole view but keeps the reduced copy, for changes of zoom, colours or layout. When
// pixels of the bitmap changed, Invalidate is needed, as it drops the copy too.
void TMyCustomImage::RepaintView() {
  FInvalid = QRegion(ToQRect(ClientRect()));
  viewport()->update();
}

bool TMyCustomImage::SmoothReduction() const {
  return Zoom() < 1 && ((FOptimizeMode == omReduction) || FOptimizeMode == omAllways);
}

bool TMyCustomImage::ReducedCopyReady() {
  if (!SmoothReduction() || !FBitmap) return false;
  const TRect IR = ImgRect();
  return FReduced->Find(IR.Width(), IR.Height()) != nullptr;
}

void TMyCustomImage::FinishReducedCopy() { FReduced->Finish(); }

// Marks an area whose pixels on the surface are out of date. It is recorded for PaintPending and
// also given to Qt, whose paint event then does the painting.
void TMyCustomImage::InvalidateRect(const TRect& R) {
  if (R.IsEmpty()) return;
  FInvalid += ToQRect(R);
  viewport()->update(ToQRect(R));
}

// For areas already painted on the surface: asks Qt to copy them to the screen without marking
// them for painting again.
void TMyCustomImage::FlushRect(const TRect& R) {
  TRect C;
  if (IntersectRect(C, R, ClientRect())) viewport()->update(ToQRect(C));
}

TRect TMyCustomImage::PaintPending() {
  const QRegion Need = FInvalid.intersected(ToQRect(ClientRect()));
  // Cleared before painting, so that areas invalidated by handlers during the paint are kept for
  // the next round.
  FInvalid = QRegion();
  if (Need.isEmpty()) return {};
  // Paints the box around the pending areas in one go. Two small areas in opposite corners
  // therefore cost a repaint of everything between them.
  const TRect B = ToTRect(Need.boundingRect());
  PaintToDC(B);
  return B;
}

// Brings the surface up to date at once. The copy to the screen still waits for Qt's next paint
// event.
void TMyCustomImage::UpdateNow() { FlushRect(PaintPending()); }

void TMyCustomImage::paintEvent(QPaintEvent* Event) {
  // Every invalidated rectangle was also handed to the screen update, so the region of
  // this event covers what is painted here.
  PaintPending();
  QPainter P(viewport());
  const int W = FScreen->Width(), H = FScreen->Height();
  for (const QRect& Q : Event->region()) {
    const QRect R = Q.intersected(QRect(0, 0, W, H));
    if (R.isEmpty()) continue;
    // Wraps the surface's rows without copying them. The format matches their blue, green, red
    // byte order, and the stride is passed because a row can be longer than its visible pixels.
    const QImage Part(FScreen->ScanLine(R.top()) + R.left() * 3, R.width(), R.height(), FScreen->RowStride(),
                      QImage::Format_BGR888);
    P.drawImage(R.topLeft(), Part);
  }
}

void TMyCustomImage::resizeEvent(QResizeEvent* Event) {
  QAbstractScrollArea::resizeEvent(Event);
  // The surface takes the viewport's size before anything is laid out or painted. Its old content
  // is not relied on, as the whole view is marked for repainting below.
  FScreen->SetSize(viewport()->width(), viewport()->height());
  ApplyScrollBars();
  SyncScrollPos(false);
  RepaintView();
}

void TMyCustomImage::PaintToDC(const TRect& Clip) {
  TDrawScope Scope(this);
  // Sets the clip instead of narrowing it: this is the start of a paint, and the enclosing scope
  // resets the clip at the end.
  Canvas()->SetClipRect(Clip);
  PaintImage();
}

void TMyCustomImage::PaintImage() {
  if (FLockCount > 0) return;
  if (FResetSize) {
    // Carries out the range update that BitmapChanged put off. It has to come before PrepareBuffer
    // and LayoutImage, which depend on the scroll positions and the viewport size.
    UpdateScrollRange();
    RefreshCursor();
    FResetSize = false;
  }
  PrepareBuffer();
  if (!FBitmap || FBitmap->Empty()) {
    TCanvas* C = Canvas();
    C->Brush.Style = bsSolid;
    C->Brush.Bitmap = nullptr;
    C->Brush.Color = ColorToRGB(FColor);
    C->FillRect(ClientRect());
  } else {
    FImgZ.Optimized = (FOptimizeMode == omReduction && Zoom() < 1) || FOptimizeMode == omAllways;
    LayoutImage();
    DoPaint(true);
  }
  DoPaintEvent();
}

void TMyCustomImage::DoPaintEvent() {
  TCanvas* C = Canvas();
  // OnPaint handlers may draw only over the area painted just before, so what they add elsewhere
  // is not drawn a second time. The earlier clip returns when the function ends.
  TClipSaver Saved(C);
  C->ResetClip();
  C->SetClipRect(FLastPaintedRect);
  emit OnPaint(C);
  FlushRect(FLastPaintedRect);
}

void TMyCustomImage::DoPaint(bool Frame) {
  emit OnDraw(dsStart);
  DrawImage(Frame);
  // Read after DrawImage, while the clip of this paint is still in force. DoPaintEvent uses it as
  // the area for its handlers.
  FLastPaintedRect = Canvas()->ClipRect();
  emit OnDraw(dsEnd);
}

bool TMyCustomImage::DrawReducedCopy(TCanvas* Target) {
  // The smoothed reduction of an opaque bitmap only (a transparent one is drawn with its
  // key colour left out, without smoothing).
  // (A layered view's composite is reduced by its own drawing.)
  if (!SmoothReduction() || FBitmapIsComposite || FBitmap->Transparent || FBitmap->PixelFormat() != pf24bit)
    return false;
  const TRect IR = ImgRect();
  if (const TBitmap* R = FReduced->Find(IR.Width(), IR.Height())) {
    TRect Clip;
    if (IntersectRect(Clip, Target->ClipRect(), IR) && IntersectRect(Clip, Clip, ClientRect()))
      CopyRows(R, IR.Left, IR.Top, Target->Bitmap(), Clip);
    // True even if nothing lay inside the clip: the copy has the right size, so the caller must
    // not draw the image by the slower way.
    return true;
  }
  const TBitmap* B = FBitmap;
  // The function handed over makes a separate copy of the bitmap for the reduction to work from.
  // For now the false result makes the caller draw the image directly, and Ready later brings the
  // smooth version.
  FReduced->Request(IR.Width(), IR.Height(), [B] {
    auto Copy = std::make_unique<TBitmap>();
    Copy->Assign(B);
    return Copy;
  });
  return false;
}

void TMyCustomImage::DrawImage(bool Frame) {
  TCanvas* C = Canvas();
  // The order builds the picture from the bottom up: surroundings, checkerboard, image, grid.
  // Target is either the surface itself or the temporary bitmap below.
  auto Steps = [&](TCanvas* Target) {
    if (Frame) DrawFrame(Target);
    if (FBitmap->Transparent) DrawTransparencyBackground(Target);
    FImgZ.SetCanvas(Target);
    FImgZ.SetRegion(ClientRect());
    if (!DrawReducedCopy(Target)) FImgZ.Draw(false);
    if (FShowGrid) {
      TClipSaver Saved(Target);
      Target->IntersectClipRect(ImgVisibleRect());
      DrawGrid(Target, 0, 0);
    }
  };
  if (!DoubleBuffer) {
    Steps(C);
    return;
  }
  TBitmap Temp(FScreen->Width(), FScreen->Height(), pf24bit);
  const TRect Clip = C->ClipRect();
  // The temporary bitmap gets the same clip, so the steps draw exactly the part that is copied to
  // the surface afterwards.
  Temp.Canvas()->SetClipRect(Clip);
  Steps(Temp.Canvas());
  // FImgZ must not keep the canvas of Temp, which is destroyed at the end of this function.
  FImgZ.SetCanvas(nullptr);
  CopyRows(&Temp, 0, 0, FScreen.get(), Clip);
}

// Paints at once instead of waiting for a paint event, and only within the visible image, so the
// surroundings are not redrawn. OnDraw is emitted but OnPaint is not.
void TMyCustomImage::RepaintClientRect(TRect R) {
  if (FLockCount > 0) return;
  if (!IntersectRect(R, R, ImgVisibleRect())) return;
  TDrawScope Scope(this);
  IntersectCanvasClip(Canvas(), R);
  DoPaint(false);
  FlushRect(R);
}

void TMyCustomImage::RepaintBmpRect(TRect R) {
  // Callers use this when bitmap pixels changed, so a reduced copy made from the old pixels can no
  // longer be shown.
  FReduced->Invalidate();
  CheckErrorConversion(R);
  RepaintClientRect(BmpToClient(R));
}

// Locks are counted, so each true needs a matching false. Painting asked for while locked is
// dropped, not queued; whoever unlocks has to invalidate the view to catch up.
void TMyCustomImage::LockPaint(bool Lock) { FLockCount += Lock ? 1 : -1; }

void TMyCustomImage::DrawFrame(TCanvas* Canvas) {
  TRect R = ImgRect();
  if (FBorderColor != clNone) {
    // One pixel outside the image, so the border does not cover it. The fills below start outside
    // this larger rectangle: an image from 0 to 100 has its border at -1 to 101.
    InflateRect(R, 1, 1);
    Canvas->Pen.Style = psSolid;
    Canvas->Pen.Width = 1;
    Canvas->Pen.Mode = pmCopy;
    Canvas->Pen.Color = FBorderColor;
    Canvas->Brush.Style = bsClear;
    Canvas->Rectangle(R);
  }
  Canvas->Brush.Style = bsSolid;
  Canvas->Brush.Bitmap = nullptr;
  Canvas->Brush.Color = ColorToRGB(FColor);
  if (FShadowSize > 0 && R.Width() > 7 && R.Height() > 7) {
    DrawShadowOnCanvas(Canvas, R, FShadowSize, 60, ColorToRGB(FColor), true, true);
    // Counts the shadow as part of the occupied area, otherwise the strips filled below would
    // paint over it.
    R.Right += FShadowSize;
    R.Bottom += FShadowSize;
    Canvas->Brush.Style = bsSolid;
    Canvas->Brush.Color = ColorToRGB(FColor);
  }
  // The surroundings are filled as four strips, above, below, left and right. The image area
  // itself is left untouched, which avoids painting it twice.
  const TRect C = ClientRect();
  Canvas->FillRect({C.Left, C.Top, C.Right, R.Top});
  Canvas->FillRect({C.Left, R.Bottom, C.Right, C.Bottom});
  Canvas->FillRect({C.Left, R.Top, R.Left, R.Bottom});
  Canvas->FillRect({R.Right, R.Top, C.Right, R.Bottom});
}

void TMyCustomImage::DrawTransparencyBackground(TCanvas* Canvas) {
  TBitmap* Brush = TransparentBrush();
  // Ties the checkerboard to the image so that both scroll together. With an image at X = -20 and
  // a tile 16 wide the origin is -4, the remainder keeping its sign.
  Canvas->BrushOrigin = {FImgZ.X() % Brush->Width(), FImgZ.Y() % Brush->Height()};
  Canvas->Brush.Style = bsSolid;
  Canvas->Brush.Bitmap = Brush;
  Canvas->FillRect(ImgVisibleRect());
  Canvas->Brush.Bitmap = nullptr;
}

void TMyCustomImage::DrawGrid(TCanvas* Canvas, int OffsetX, int OffsetY) {
  const double g = CalcGridWidth(), z = Zoom();
  // Lines closer than two screen pixels would merge into a solid area. A spacing of 5 at zoom 0.25
  // gives 1.25, cut to 1, so no grid is drawn.
  if (g <= 0 || Trunc(g * z) < 2) return;
  TRect C = Canvas->ClipRect();
  // The offsets lead from view coordinates to those of the target canvas, so the clip is shifted
  // back before it is converted to bitmap coordinates.
  OffsetRect(C, -OffsetX, -OffsetY);
  C = ClientToBmp(C);
  CheckErrorConversion(C);
  Canvas->Pen.Mode = pmCopy;
  Canvas->Pen.Style = GridStyle;
  Canvas->Pen.Width = 1;
  Canvas->Pen.Color = GridColor;
  Canvas->Brush.Style = bsClear;
  const TRect IR = ImgRect();
  // Puts lines on the pixels that SnapClientRectToGrid snaps to. The 0.33 keeps a sum that came
  // out slightly below a grid line from falling to the previous one: for g = 7.5 and a = 15, 15.33
  // / 7.5 is cut to 2, which gives 15.
  auto GridPoint = [&](double a, double b) {
    const int cx = Trunc(Trunc((a + 0.33) / g) * g), cy = Trunc(Trunc((b + 0.33) / g) * g);
    return TPoint{Round(cx * z + IR.Left) + OffsetX, Round(cy * z + IR.Top) + OffsetY};
  };
  const int W = FBitmap->Width(), H = FBitmap->Height();
  for (double a = g; a < W; a += g) {
    if (a < C.Left || a > C.Right) continue;
    // The far end is taken one spacing beyond the bitmap, since GridPoint moves it back to a grid
    // line and it might otherwise stop short of the edge. The clip cuts off the excess.
    const TPoint P1 = GridPoint(a, 0), P2 = GridPoint(a, H + g);
    Canvas->MoveTo(P1.X, P1.Y);
    Canvas->LineTo(P2.X, P2.Y);
  }
  for (double b = g; b < H; b += g) {
    if (b < C.Top || b > C.Bottom) continue;
    const TPoint P1 = GridPoint(0, b), P2 = GridPoint(W + g, b);
    Canvas->MoveTo(P1.X, P1.Y);
    Canvas->LineTo(P2.X, P2.Y);
  }
}

// ---- Scrolling

void TMyCustomImage::ScrollSurface(int DX, int DY) {
  const int W = FScreen->Width(), H = FScreen->Height();
  // Areas still waiting to be painted travel with the pixels they refer to.
  FInvalid.translate(DX, DY);
  // After a jump of a whole view or more no pixel can be reused, so everything is painted anew.
  if (std::abs(DX) >= W || std::abs(DY) >= H) {
    FInvalid = QRegion(ToQRect(ClientRect()));
  } else {
    const int N = W - std::abs(DX);
    const int DstX = std::max(DX, 0), SrcX = std::max(-DX, 0);
    auto Row = [&](int y) {
      std::memmove(FScreen->ScanLine(y) + DstX * 3, FScreen->ScanLine(y - DY) + SrcX * 3, static_cast<size_t>(N) * 3);
    };
    // Rows are copied in the order that reads each source row before it is overwritten. For DY =
    // 10 and a height of 100 that is row 99 down to row 10, read from 89 down to 0. Overlap within
    // a row is handled by memmove.
    if (DY > 0)
      for (int y = H - 1; y >= DY; --y) Row(y);
    else
      for (int y = 0; y < H + DY; ++y) Row(y);
    // The strips uncovered by the shift hold stale pixels and are marked for painting.
    if (DX > 0) FInvalid += QRect(0, 0, DX, H);
    if (DX < 0) FInvalid += QRect(W + DX, 0, -DX, H);
    if (DY > 0) FInvalid += QRect(0, 0, W, DY);
    if (DY < 0) FInvalid += QRect(0, H + DY, W, -DY);
  }
  // The frame over the view moves with the pixels it outlines.
  if (FSel) FSel->move(FSel->pos() + QPoint(DX, DY));
  viewport()->update();
}

void TMyCustomImage::scrollContentsBy(int DX, int DY) {
  // The code that raised the guard calls SyncScrollPos itself, so only the pixels are moved here.
  if (FScrollGuard > 0) {
    ScrollSurface(DX, DY);
    return;
  }
  emit OnScroll(isStart);
  // The pixels move first, then the positions are synchronised, then the uncovered strip is
  // painted. LayoutImage works from the synchronised positions, so painting before that step would
  // place the image at its old offset.
  ScrollSurface(DX, DY);
  SyncScrollPos(true);
  UpdateNow();
  emit OnScroll(isEnd);
}

// Moves both bars without signals. The bars limit the values to their ranges, so the position
// reached can differ from the one asked for. The caller must follow with SyncScrollPos.
void TMyCustomImage::SetPositions(int H, int V) {
  ++FScrollGuard;
  horizontalScrollBar()->setValue(H);
  verticalScrollBar()->setValue(V);
  --FScrollGuard;
}

void TMyCustomImage::ScrollBy(int DX, int DY) {
  if (DX == 0 && DY == 0) return;
  emit OnScroll(isStart);
  // Each axis is scrolled and painted on its own. Painting both strips together would cover their
  // bounding box, which for a diagonal step is the whole view. Listeners still get a single start
  // and end.
  SetPositions(HorzPosition() + DX, VertPosition());
  SyncScrollPos(true);
  UpdateNow();
  SetPositions(HorzPosition(), VertPosition() + DY);
  SyncScrollPos(true);
  UpdateNow();
  emit OnScroll(isEnd);
}

void TMyCustomImage::CenterRect(const TRect& R) {
  TRect Q = R;
  AlignRectInRect(Q, ClientRect(), poCenter);
  // Q is where the rectangle should appear, so the view scrolls by the distance from there. An R
  // starting at 500 and 100 wide, in a view 400 wide, should start at 150, so the position grows
  // by 350.
  SetPositions(HorzPosition() + R.Left - Q.Left, VertPosition() + R.Top - Q.Top);
  SyncScrollPos(false);
}

// ---- Cursor and input

TPoint TMyCustomImage::CursorClientPos() const {
  const QPoint P = viewport()->mapFromGlobal(QCursor::pos());
  return {P.x(), P.y()};
}

void TMyCustomImage::UpdateCursor(int X, int Y) {
  viewport()->setCursor(PtInRect(ImgRect(), {X, Y}) ? FImgCursor : FDefaultCursor);
}

void TMyCustomImage::RefreshCursor() {
  // The position of the real pointer matters only while the view is visible and the pointer lies
  // over it; otherwise the cursor is set by the next mouse move.
  if (!isVisible()) return;
  const TPoint P = CursorClientPos();
  if (PtInRect(ClientRect(), P)) UpdateCursor(P.X, P.Y);
}

void TMyCustomImage::DoMouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y, bool) {
  emit ImageMouseDown(Button, Shift, {X, Y}, ClientToBmp(TPoint{X, Y}));
}

void TMyCustomImage::DoMouseMove(Qt::KeyboardModifiers Shift, int X, int Y) {
  UpdateCursor(X, Y);
  emit ImageMouseMove(Shift, {X, Y}, ClientToBmp(TPoint{X, Y}));
}

void TMyCustomImage::DoMouseUp(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y) {
  emit ImageMouseUp(Button, Shift, {X, Y}, ClientToBmp(TPoint{X, Y}));
}

void TMyCustomImage::DoDblClick(int X, int Y) { emit ImageDblClick({X, Y}, ClientToBmp(TPoint{X, Y})); }

void TMyCustomImage::DoKeyDown(int& Key, Qt::KeyboardModifiers Shift) { emit ImageKeyDown(Key, Shift); }
void TMyCustomImage::DoKeyUp(int& Key, Qt::KeyboardModifiers Shift) { emit ImageKeyUp(Key, Shift); }

bool TMyCustomImage::DoContextPopup(const QPoint& Client) {
  emit ContextPopup(Client);
  if (FPopupMenu) FPopupMenu->popup(viewport()->mapToGlobal(Client));
  return true;
}

void TMyCustomImage::MouseMove2(Qt::KeyboardModifiers Shift, int X, int Y) {
  // The modifiers and the position are stored before the virtual handler runs, because handlers
  // further down read them back, as DragLayer and RedrawRubberBandAtCursor do. TSelectionControl
  // also enters here with the events it forwards.
  FLastModifiers = Shift;
  FLastMouse = {X, Y};
  DoMouseMove(Shift, X, Y);
}

void TMyCustomImage::MouseDown2(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y) {
  FLastModifiers = Shift;
  FLastMouse = {X, Y};
  DoMouseDown(Button, Shift, X, Y, false);
}

void TMyCustomImage::MouseUp2(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y) {
  FLastModifiers = Shift;
  FLastMouse = {X, Y};
  DoMouseUp(Button, Shift, X, Y);
}

void TMyCustomImage::DblClick2(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y) {
  FLastModifiers = Shift;
  FLastMouse = {X, Y};
  // Qt sends a double click in place of the second press, so the press handling must run here as
  // well. Without it a drag that begins with the double click would not see the button as down.
  DoMouseDown(Button, Shift, X, Y, true);
  DoDblClick(X, Y);
}

void TMyCustomImage::mousePressEvent(QMouseEvent* Event) {
  const QPoint P = Event->position().toPoint();
  MouseDown2(Event->button(), Event->modifiers(), P.x(), P.y());
}

void TMyCustomImage::mouseDoubleClickEvent(QMouseEvent* Event) {
  const QPoint P = Event->position().toPoint();
  DblClick2(Event->button(), Event->modifiers(), P.x(), P.y());
}

void TMyCustomImage::mouseMoveEvent(QMouseEvent* Event) {
  const QPoint P = Event->position().toPoint();
  MouseMove2(Event->modifiers(), P.x(), P.y());
}

void TMyCustomImage::mouseReleaseEvent(QMouseEvent* Event) {
  const QPoint P = Event->position().toPoint();
  MouseUp2(Event->button(), Event->modifiers(), P.x(), P.y());
}

void TMyCustomImage::SetLastModifiers(Qt::KeyboardModifiers Shift) { FLastModifiers = Shift; }

void TMyCustomImage::keyPressEvent(QKeyEvent* Event) {
  Qt::KeyboardModifiers M = Event->modifiers();
  // The modifiers that come with the Shift key itself may not show its new state on each platform,
  // so the flag is set by hand here and cleared by hand on release.
  if (Event->key() == Qt::Key_Shift) M |= Qt::ShiftModifier;
  FLastModifiers = M;
  int Key = Event->key();
  DoKeyDown(Key, M);
  Event->accept();
}

void TMyCustomImage::keyReleaseEvent(QKeyEvent* Event) {
  Qt::KeyboardModifiers M = Event->modifiers();
  if (Event->key() == Qt::Key_Shift) M &= ~Qt::ShiftModifier;
  FLastModifiers = M;
  int Key = Event->key();
  DoKeyUp(Key, M);
  Event->accept();
}

void TMyCustomImage::contextMenuEvent(QContextMenuEvent* Event) {
  DoContextPopup(Event->pos());
  Event->accept();
}

// ---------------------------------------------------------------------------
// TMyImage

TMyImage::TMyImage(QWidget* Parent) : TMyCustomImage(Parent), FShapeManager(std::make_unique<TShapeManager>()) {}

TMyImage::~TMyImage() {
  // The frame is a child of the viewport: it goes while this view is still whole.
  delete FSel;
}

void TMyImage::SetSelShape(TMyShape Value) {
  // Refused while a band is drawn, as it is erased by drawing the same shape again. Line shapes
  // have a setting of their own and are not accepted here.
  if (FSelecting > 1 || Value == FSelShape || Value == ssLine || Value == ssLineWidth) return;
  FSelShape = Value;
}

void TMyImage::SetLineShape(TMyShape Value) {
  if (FSelecting > 1 || Value == FLineShape || (Value != ssLine && Value != ssLineWidth)) return;
  FLineShape = Value;
}

bool TMyImage::ShowsOriginCross() const {
  const TMyShape S = CurrentShape();
  return OriginCenter && S != ssLine && S != ssLineWidth && S != ssPolygon;
}

// FSelecting is 0 when idle, 1 after a press that has not moved yet, 2 while drawing, 4 while
// paused and 3 when resumed without the button held. In state 3 the next left press continues the
// band instead of starting a new one.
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
  // With an inverted frame the image's edge carries an outline too. The band stays one pixel
  // inside so that the two do not draw over each other.
  if (FSel && FSel->Visible() && FSel->Invert()) InflateRect(R, -1, -1);
  IntersectCanvasClip(Canvas(), R);
}

void TMyImage::SnapPointToImage(TPoint& P) {
  TPoint Q = ClientToBmp(P);
  // The inner max keeps the upper limit from falling below 0 for an empty bitmap, which std::clamp
  // does not allow.
  Q.X = std::clamp(Q.X, 0, std::max(Bitmap()->Width() - 1, 0));
  Q.Y = std::clamp(Q.Y, 0, std::max(Bitmap()->Height() - 1, 0));
  P = BmpToClient(Q);
}

void TMyImage::LockFrameAnimation(bool Lock) {
  // TSelectionControl counts its locks. This flag lets a band add at most one and keeps EndBand
  // from releasing a lock that was not taken.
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
      if (FSelecting == 3) {
        FSelecting = 2;
        if (Button == Qt::LeftButton) {
          // Picks up the resumed band at the pointer. A press of another button leaves Done false
          // and falls through to the handling below, which ends or cancels the selection.
          RedrawRubberBandAtCursor(true);
          Done = true;
        }
      }
      if (!Done && FSelecting == 2) {
        FIgnorePopup = Button == Qt::RightButton;
        // For a shape drawn in one drag, a second press during the drag cancels it. In a polygon
        // of straight sides a press adds a corner, closes the outline when it is near the first
        // point, or, with a button other than the left, finishes it.
        if (!IsMultiLine()) {
          CancelSelection();
        } else if (Button != Qt::LeftButton) {
          FinishSelection(true);
        } else if (ClosesPolygon(X, Y)) {
          FinishSelection(false);
        } else {
          // No snapping and no drawing: TrackPolygonSegment has already snapped this point and
          // drawn the segment to it, and a second exclusive-or draw would erase it.
          AddPolygonPoint(FPtLastLine, false);
        }
      } else if (!Done) {
        if (Button == Qt::LeftButton && (FSelMode == TSelMode::smShape || FSelMode == TSelMode::smLine) && Bitmap() && !Bitmap()->Empty()) {
          // A press only notes the origin. StartSelection begins the band at the first real
          // movement, so a plain click selects nothing.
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

void TMyImage::DoMouseMove(Qt::KeyboardModifiers Shift, int X, int Y) {
  if (FSelecting == 1 || FSelecting == 2) {
    TDrawScope Scope(this);
    const TMyShape S = CurrentShape();
    if (FSelecting == 1) {
      StartSelection(X, Y);
    } else if (S != ssPolygon) {
      // The old band is removed before the new one is drawn, with the rectangle and origin it was
      // drawn with. After this step the surface shows the bare image.
      ToggleRubberBand();
    } else if (IsMultiLine()) {
      ToggleLastSegment();
    }
    if (FSelecting == 2) {
      if (S != ssPolygon) DrawRubberBand(X, Y);
      else if (IsMultiLine()) TrackPolygonSegment(X, Y);
      else AddPolygonPoint({X, Y}, true);
    }
    FlushRect(ClientRect());
  }
  TMyCustomImage::DoMouseMove(Shift, X, Y);
}

void TMyImage::DoMouseUp(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y) {
  if (Button == Qt::LeftButton) FLeftDown = false;
  // Polygons built by clicks go on after the button is released, and paused bands are kept. Other
  // bands end here.
  if (FSelecting < 3 && !IsMultiLine()) {
    TDrawScope Scope(this);
    if (FSelecting == 2) FinishSelection(false);
    else FSelecting = 0;
  }
  TMyCustomImage::DoMouseUp(Button, Shift, X, Y);
}

void TMyImage::StartSelection(int X, int Y) {
  if (TPoint{X, Y} == FPtOrigin) return;
  // A rubber band cannot be drawn in the form of a bitmap mask, so a rectangle takes its place.
  if (FSelShape == ssBitmap) FSelShape = ssRect;
  emit OnSelection(Bounds(FPtOrigin.X, FPtOrigin.Y, 0, 0), soStart);
  FSelecting = 2;
  FLastRect = Bounds(FPtOrigin.X, FPtOrigin.Y, 0, 0);
  if (CurrentShape() == ssPolygon) {
    SnapPointToImage(FPtOrigin);
    // The origin may have moved when it was snapped, so the rectangle is set again. As its corners
    // coincide, the next ToggleRubberBand knows that no band is on the surface yet.
    FLastRect = Bounds(FPtOrigin.X, FPtOrigin.Y, 0, 0);
    FShapeManager->BeginPoints(FPtOrigin);
    FPtLastLine = FPtOrigin;
  }
  if (FSel) LockFrameAnimation(true);
}

void TMyImage::DrawRubberBand(int X, int Y) {
  FShiftDown = ShiftHeld();
  const TMyShape S = CurrentShape();
  TRect R;
  TShapeStyle Style;
  if (S == ssLine || S == ssLineWidth) {
    R = {FPtOrigin.X, FPtOrigin.Y, X, Y};
    if (FShiftDown) {
      const int W = std::abs(R.Right - R.Left), H = std::abs(R.Bottom - R.Top);
      // Shift bends the line to the nearest of horizontal, vertical and diagonal. 100 by 90 has
      // the ratio 1.11 and becomes a diagonal of 90 by 90, while 100 by 40 becomes horizontal. A
      // height of 0 gives ratio 0 and ends up horizontal as well.
      const double Ratio = H == 0 ? 0 : static_cast<double>(W) / H;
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
    Style = stXOr;
    // At least one pixel, even when a thin line is shown reduced: width 1 at zoom 0.25 would round
    // to 0.
    ShapeSettings.ShapeLineWidth = std::max(1, Round(SelLineWidth * Zoom()));
    if (Zoom() > 1) LineToPixelCentres(R);
  } else {
    if (OriginCenter) {
      R = SymmetricRectInBounds(FPtOrigin.X, FPtOrigin.Y, X, Y, ImgRect(), FShiftDown);
    } else {
      R = NormalizedRect(FPtOrigin.X, FPtOrigin.Y, X, Y);
      IntersectRect(R, R, ImgRect());
      // Shift makes the rectangle square, growing from the origin in the direction of the drag.
      if (FShiftDown) R = SquareRect(R, X >= FPtOrigin.X, Y >= FPtOrigin.Y);
    }
    SnapClientRectToGrid(R);
    Style = stXOrDot;
  }
  // Stored before the test below. ToggleRubberBand makes the same test on it, so a band that was
  // never drawn is not drawn by an attempt to erase it.
  FLastRect = R;
  if (SameCorners(R)) return;
  ClipCanvasToImage();
  FShapeManager->Draw(Canvas(), R, S, Style);
  DrawOriginCross();
  emit OnSelection(FLastRect, soChanging);
}

// When enlarged, moves the ends of the line to the middle of the screen square that the line's
// width covers. If one bitmap pixel shows from 24 to 32, its middle is (24 + 32 - 1) / 2 = 27.
void TMyImage::LineToPixelCentres(TRect& R) {
  const TRect B = ClientToBmp(R);
  auto Centre = [&](int X, int Y) {
    const TRect S = BmpToClient(CenteredSquare(X, Y, static_cast<uint16_t>(std::max(SelLineWidth, 1))));
    return TPoint{(S.Left + S.Right - 1) / 2, (S.Top + S.Bottom - 1) / 2};
  };
  const TPoint A = Centre(B.Left, B.Top), C = Centre(B.Right, B.Bottom);
  R = {A.X, A.Y, C.X, C.Y};
}

void TMyImage::DrawOriginCross() {
  if (!ShowsOriginCross()) return;
  TCanvas* C = Canvas();
  // Exclusive-or, so a second call removes the cross. Its arms reach up to 4 pixels from the
  // origin, and EndBand widens its repaint by the same amount.
  C->Pen.Mode = pmXor;
  C->Pen.Style = psSolid;
  C->Pen.Width = 1;
  C->Pen.Color = 0xFFD8CE;
  C->Brush.Style = bsClear;
  C->MoveTo(FPtOrigin.X - 3, FPtOrigin.Y);
  C->LineTo(FPtOrigin.X + 4, FPtOrigin.Y);
  C->MoveTo(FPtOrigin.X, FPtOrigin.Y - 3);
  C->LineTo(FPtOrigin.X, FPtOrigin.Y + 4);
  C->Pen.Mode = pmCopy;
}

void TMyImage::ToggleRubberBand() {
  if (!SameCorners(FLastRect)) {
    TMyShape S = CurrentShape();
    // A polygon under construction is drawn open; its closing side appears once the selection is
    // finished.
    if (S == ssPolygon) S = ssPolyline;
    const TShapeStyle Style = (S == ssLine || S == ssLineWidth || S == ssPolyline) ? stXOr : stXOrDot;
    // Draws the band once more as it was last drawn: this erases it if it is on the surface and
    // puts it back after a repaint. The shape, style, line width and clip must therefore match
    // those of the drawing calls.
    ClipCanvasToImage();
    FShapeManager->Draw(Canvas(), FLastRect, S, Style);
    DrawOriginCross();
  }
  if (IsMultiLine()) ToggleLastSegment();
}

void TMyImage::DrawSegment(const TPoint& A, const TPoint& B) {
  ClipCanvasToImage();
  FShapeManager->Draw(Canvas(), {A.X, A.Y, B.X, B.Y}, ssLine, stXOr);
}

int TMyImage::AddPolygonPoint(TPoint P, bool Snap) {
  if (Snap) SnapPointToImage(P);
  // Read before AddPoint, which makes P the last point.
  const TPoint Prev = FShapeManager->LastPoint();
  const int Index = FShapeManager->AddPoint(P);
  if (Index > 0) {
    // Without Snap the segment is already on the surface as the one that followed the mouse, so it
    // is not drawn again.
    if (Snap) DrawSegment(Prev, P);
    ExtendRectToPoint(FLastRect, P);
    emit OnSelection(FLastRect, soChanging);
  }
  return Index;
}

bool TMyImage::ClosesPolygon(int X, int Y) {
  if (!IsMultiLine() || FShapeManager->PointsCount() < 2) return false;
  // The catch distance around the first corner is 8 screen pixels, or one bitmap pixel where that
  // is larger: at zoom 16 it is 16.
  const int T = std::max(Round(Zoom()), 8);
  const TPoint F = FShapeManager->FirstPoint();
  return std::abs(X - F.X) <= T && std::abs(Y - F.Y) <= T;
}

void TMyImage::TrackPolygonSegment(int X, int Y) {
  FShiftDown = ShiftHeld();
  const TPoint L = FShapeManager->LastPoint();
  if (ClosesPolygon(X, Y)) {
    // Near the first corner the segment jumps onto it, which shows the user that a click will
    // close the outline.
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
  // Segments this short are not drawn, and ToggleLastSegment makes the same test before it erases
  // one. If the two tests differed, a segment could be left behind.
  if (std::abs(FPtLastLine.X - L.X) < Min && std::abs(FPtLastLine.Y - L.Y) < Min) return;
  DrawSegment(L, FPtLastLine);
  // The moving end counts in the reported rectangle but not in FLastRect, which covers the fixed
  // corners only.
  TRect R = FLastRect;
  ExtendRectToPoint(R, FPtLastLine);
  emit OnSelection(R, soChanging);
}

void TMyImage::ToggleLastSegment() {
  const TPoint L = FShapeManager->LastPoint();
  const int Min = ShapeSettings.MinPointDistance;
  if (std::abs(FPtLastLine.X - L.X) < Min && std::abs(FPtLastLine.Y - L.Y) < Min) return;
  DrawSegment(L, FPtLastLine);
}

void TMyImage::DeleteLastPolygonPoint() {
  if (FShapeManager->PointsCount() <= 1) {
    CancelSelection();
    return;
  }
  // For corners A and B and the pointer at M, the segment B-M is erased, B becomes the moving end
  // and is deleted, and the second toggle draws A-B over itself and so erases it.
  // TrackPolygonSegment then draws A-M.
  ToggleLastSegment();
  FPtLastLine = FShapeManager->LastPoint();
  TRect B = FShapeManager->DeleteLastPoint();
  // The bounds of the remaining points include their last pixel, while FLastRect has exclusive
  // edges.
  FLastRect = {B.Left, B.Top, B.Right + 1, B.Bottom + 1};
  ToggleLastSegment();
  const TPoint P = LastMousePos();
  TrackPolygonSegment(P.X, P.Y);
}

bool TMyImage::IsSelectionValid() {
  if (IsMultiLine() && FShapeManager->PointsCount() < 3) return false;
  const int W = std::abs(FLastRect.Width()), H = std::abs(FLastRect.Height());
  if (FSelMode == TSelMode::smLine) return W > 1 || H > 1;
  // A selection must cover at least one whole bitmap pixel, which at zoom 8 is 8 screen pixels,
  // and no less than FMinSel. Lines are judged by length alone, as one of their extents may be 0.
  const int M = std::max(Ceil(Zoom()), FMinSel);
  return W >= M && H >= M;
}

void TMyImage::EndBand(const TRect& R) {
  FShapeManager->Clear();
  // Set before the repaint, or DoPaint would draw the band once more. The band goes away because
  // the image is painted over it.
  FSelecting = 0;
  int D = 1;
  // Margin for what reaches beyond the band's rectangle: the thickness of a wide line or the arms
  // of the origin cross.
  if (CurrentShape() == ssLineWidth) D = ShapeSettings.ShapeLineWidth + 1;
  else if (ShowsOriginCross()) D = 4;
  TRect N = NormalizeRect(R);
  InflateRect(N, D, D);
  FLastRect = {};
  RepaintClientRect(N);
  LockFrameAnimation(false);
}

void TMyImage::FinishSelection(bool AddLast) {
  if (AddLast && IsMultiLine()) AddPolygonPoint(FPtLastLine, false);
  if (!IsSelectionValid()) {
    CancelSelection();
    return;
  }
  // Completes the points before soEnd is sent, so that listeners can take them over. EndBand
  // clears them straight after the signal, which makes that the last chance.
  if (CurrentShape() == ssPolygon) FShapeManager->EndPoints(Zoom());
  const TRect R = FLastRect;
  emit OnSelection(R, soEnd);
  EndBand(R);
}

void TMyImage::CancelSelection() {
  TRect R = FLastRect;
  // The segment that follows the mouse may lie outside FLastRect and has to be covered by the
  // repaint too.
  if (IsMultiLine()) ExtendRectToPoint(R, FPtLastLine);
  emit OnSelection(R, soNoValid);
  FShapeManager->CancelPoints();
  EndBand(R);
}

void TMyImage::RedrawRubberBandAtCursor(bool AddPoint) {
  const TPoint P = LastMousePos();
  // Draws the band again for a changed Shift key or after a pause, without a mouse move. AddPoint
  // matters for freehand polygons only: a resumed one continues from the pointer, while a key
  // press must not add points.
  const TMyShape S = CurrentShape();
  if (IsMultiLine()) {
    ToggleLastSegment();
    TrackPolygonSegment(P.X, P.Y);
  } else if (S != ssPolygon) {
    if (!SameCorners(FLastRect)) {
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
    // Pressing Shift changes the geometry at once. Key repeats do not change the state, so they
    // cause no redraw.
    if (ShiftNow != FShiftDown) {
      FShiftDown = ShiftNow;
      if (!(CurrentShape() == ssPolygon && !IsMultiLine())) RedrawRubberBandAtCursor(false);
    }
    if (Key == Qt::Key_Escape) {
      CancelSelection();
    } else if (Key == Qt::Key_Return || Key == Qt::Key_Enter) {
      // Enter takes the pointer's position as the last corner, unless it lies on the first one,
      // where it would only double that corner.
      FinishSelection(!ClosesPolygon(FPtLastLine.X, FPtLastLine.Y));
    } else if (Key == Qt::Key_Delete) {
      if (IsMultiLine()) DeleteLastPolygonPoint();
    }
    FlushRect(ClientRect());
    return;
  }
  // While a selection frame is visible the arrow keys do not scroll the view.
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
  if (!(CurrentShape() == ssPolygon && !IsMultiLine())) RedrawRubberBandAtCursor(false);
  FlushRect(ClientRect());
}

bool TMyImage::DoContextPopup(const QPoint& Client) {
  if (FSelecting >= 2) return true;
  // A right press that ended or met a selection sets this flag, and the menu request that follows
  // is swallowed once. The next right click opens the menu again.
  if (FIgnorePopup) {
    FIgnorePopup = false;
    return true;
  }
  return TMyCustomImage::DoContextPopup(Client);
}

void TMyImage::PaintToDC(const TRect& Clip) {
  // During a drag of the frame its outline is in exclusive-or on the surface. Painting beneath it
  // would remove parts that the next erasing draw would then bring back.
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
  // Drawing the image wiped the band inside the clip, and one more exclusive-or draw restores it
  // there. The clip is only narrowed for this, so the band outside it stays as it was.
  if (FSelecting > 1) ToggleRubberBand();
  if (FSel && FSel->Visible() && FSel->Invert()) FSel->DrawFrame(4);
}

void TMyImage::RepaintClientRect(TRect R) {
  // This scope keeps the clip alive after the inherited call returns, so the frame below can be
  // limited to the pixels that call painted.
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

void TMyImage::ImageScrolled(int DX, int DY) {
  if (FSelecting > 1) {
    // The values are changes of the bar positions, so the image moved the opposite way. The band
    // is on the surface and was shifted with it; its coordinates must follow or it could not be
    // erased.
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

// ---------------------------------------------------------------------------
// TMyImageLayeredView

TMyImageLayeredView::TMyImageLayeredView(QWidget* Parent)
    : TMyImage(Parent), FPaintBuffer(std::make_unique<TBitmap>()) {
  SetTransparentBrushSize(8);
}

// Gives the image its earlier handlers back while this object is still complete, and returns to
// the view's own bitmap.
TMyImageLayeredView::~TMyImageLayeredView() { SetImage(nullptr); }

void TMyImageLayeredView::SetImage(TMyImageLayered* Image) {
  if (FImage) {
    // The handlers found when the image was attached are put back. If several views are chained on
    // one image, they have to be detached in the reverse order of attaching.
    FImage->OnRepaint = FOldRepaint;
    FImage->OnLayerIndexChanged = FOldLayerIndexChanged;
  }
  FOldRepaint = nullptr;
  FOldLayerIndexChanged = nullptr;
  FMoveState = 0;
  FImage = Image;
  if (FImage) {
    FOldRepaint = FImage->OnRepaint;
    FImage->OnRepaint = [this] {
      if (FOldRepaint) FOldRepaint();
      Invalidate();
    };
    FOldLayerIndexChanged = FImage->OnLayerIndexChanged;
    FImage->OnLayerIndexChanged = [this] {
      if (FOldLayerIndexChanged) FOldLayerIndexChanged();
      RefreshCursor();
    };
  }
  // Set before UseBitmap, which runs BitmapChanged, and that reads the flag.
  FBitmapIsComposite = FImage != nullptr;
  UseBitmap(FImage ? FImage->Bitmap() : nullptr);
  Invalidate();
}

bool TMyImageLayeredView::HasLayers() const { return FImage && FImage->Layers()->Count() > 0; }

// The paint buffer holds just the visible part of the image, so its corner is where that part
// begins in the view: 50 for an image centred at 50, 0 for one scrolled to -120.
TPoint TMyImageLayeredView::BufferOrigin() {
  const TRect IR = ImgRect();
  return {std::max(IR.Left, 0), std::max(IR.Top, 0)};
}

TRect TMyImageLayeredView::ClientToBuffer(TRect R) {
  const TPoint O = BufferOrigin();
  OffsetRect(R, -O.X, -O.Y);
  return R;
}

TRect TMyImageLayeredView::BufferToClient(TRect R) {
  const TPoint O = BufferOrigin();
  OffsetRect(R, O.X, O.Y);
  return R;
}

TRect TMyImageLayeredView::BmpToBuffer(const TRect& R) { return ClientToBuffer(BmpToClient(R)); }

void TMyImageLayeredView::PrepareBuffer() {
  const TRect V = ImgVisibleRect();
  const int W = std::max(V.Width(), 0), H = std::max(V.Height(), 0);
  // Called from PaintImage and again from ComposeToBuffer, since a direct repaint does not pass
  // through PaintImage. An unchanged size keeps the buffer.
  if (FPaintBuffer->Width() == W && FPaintBuffer->Height() == H) return;
  FPaintBuffer->SetSize(0, 0);
  FPaintBuffer->SetSize(W, H);
}

void TMyImageLayeredView::DrawImage(bool Frame) {
  if (!HasLayers()) {
    TMyImage::DrawImage(Frame);
    return;
  }
  const TRect R = Canvas()->ClipRect();
  if (R.IsEmpty()) return;
  // The surroundings go straight to the surface. Only the image part passes through the buffer, so
  // the user does not see layers appear one after another.
  if (Frame) DrawFrame(Canvas());
  ComposeToBuffer(R);
  CopyBufferToScreen(R);
}

void TMyImageLayeredView::DrawZoomed(const TBitmap* Composite, const TRect& B) {
  const TRect Dest = BmpToBuffer({0, 0, Composite->Width(), Composite->Height()});
  // The smoothing stretch narrows the buffer canvas's clip to B: the next paint's B
  // must not be cut by this one's.
  TClipSaver Saved(FPaintBuffer->Canvas());
  if (ImageZoom().Optimized && Composite->PixelFormat() == pf24bit && FPaintBuffer->PixelFormat() == pf24bit) {
    // The smoothing stretch of the whole composite, its rows in bands on the cores.
    TRect Clip = B;
    TCanvas* C = FPaintBuffer->Canvas();
    if (C->HasClip() && !IntersectRect(Clip, Clip, C->ClipRect())) return;
    StretchCopyBands(FPaintBuffer.get(), Dest, Composite, {0, 0, Composite->Width(), Composite->Height()}, true,
                     Clip);
    FPaintBuffer->Changed();
  } else if (ImageZoom().Optimized) StretchDrawHalftone(Composite, FPaintBuffer.get(), Dest, B);
  else StretchDrawBitmap(Composite, FPaintBuffer.get(), Dest, B);
}

void TMyImageLayeredView::ComposeToBuffer(TRect R) {
  if (!IntersectRect(R, R, ImgVisibleRect())) return;
  PrepareBuffer();
  TMyImageLayered* D = FImage;
  TBitmap* Buf = FPaintBuffer.get();
  const TPoint O = BufferOrigin();
  TRect B = R;
  OffsetRect(B, -O.X, -O.Y);
  const double z = Zoom();
  // Three ways lead to the picture. The merged bitmap is shown as it is when layer painting is
  // off; layers are drawn one by one at the current zoom when transparent or not smoothed;
  // otherwise they are merged at full size and the result is reduced as a whole.
  const bool Reduced = OptimizeMode() == omAllways || (OptimizeMode() == omReduction && z < 1);
  const bool Transparent = D->NeedBkgTransparency();
  if (D->DisableLayersPainting) {
    DrawZoomed(D->Bitmap(), B);
  } else if (Transparent || !Reduced) {
    // The tile's phase follows the image's position, so the checkerboard scrolls with the image.
    // It goes in first, as the layers are blended over it.
    if (Transparent) TilePattern(TransparentBrush(), Buf, ImageZoom().X() - O.X, ImageZoom().Y() - O.Y, B, 100);
    // Widened after the conversion so that source pixels at the rim of the area are not missed
    // through rounding.
    TRect ClipSrc = ClientToBmp(R);
    CheckErrorConversion(ClipSrc);
    // From bottom to top. Adjustment and colour layers work on what the buffer holds so far, so
    // they affect just the layers below them.
    for (int I = 0; I < D->Layers()->Count(); ++I) {
      TLayerItem* L = D->Layers()->GetItem(I);
      if (!L->Visible || L->Opacity == 0) continue;
      switch (L->LayerType) {
        case ltData:
          // Leaves the switch, not the loop: a data layer without data is skipped and the next one
          // follows. With data, its bitmap is prepared and then drawn like that of a plain layer.
          if (!L->Data()) break;
          L->Data()->PrepareBitmaps(L);
          [[fallthrough]];
        case ltBitmap: {
          if (L->Bitmap()->Empty()) break;
          const TBitmap* Mask = L->Mask()->Empty() ? nullptr : L->Mask();
          const TRect LayerRect = L->BoundsRect();
          const TRect LayerDest = BmpToBuffer(LayerRect);
          // The shadow of the layer being dragged comes back when the drag ends.
          const bool Dragged = FMoveState == 2 && L == D->CurrentLayer();
          // The shadow is drawn before its layer, so it falls on the layers below and is covered
          // by the layer itself.
          if (L->ShadowInfos.DrawShadow && !L->Transformation() && !Dragged) {
            const TRect SS = ShadowRect(LayerRect, L->ShadowInfos);
            DrawLayerShadow(Mask, Buf, LayerRect, LayerDest, SS, BmpToBuffer(SS), ClipSrc, B, L->Opacity,
                            L->ShadowInfos);
          }
          if (TTransformation* T = L->Transformation())
            DrawTransformedBlend(L->Bitmap(), Buf, LayerDest, B, *T, L->Opacity, Mask,
                                 static_cast<uint8_t>(L->BlendMode));
          else
            StretchDrawBlend(L->Bitmap(), Buf, LayerDest, B, L->Opacity, Mask, L->BlendMode);
          break;
        }
        case ltAdjust: ApplyAdjustLayer(Buf, L->AdjustInfos, L->Opacity, B); break;
        case ltColor: ApplyColorLayer(Buf, L->Color, L->Opacity, L->Color2 != 0, B, L->BlendMode); break;
      }
    }
  } else {
    // The whole image's place in the buffer: the reduced copy has its size.
    const TRect Whole = BmpToBuffer({0, 0, D->Bitmap()->Width(), D->Bitmap()->Height()});
    const bool Smooth = ImageZoom().Optimized && z < 1;
    if (const TBitmap* Copy = Smooth ? ReducedCopy().Find(Whole.Width(), Whole.Height()) : nullptr) {
      // The finished reduction of the whole image is placed at the image's offset in the buffer,
      // and only area B is taken from it.
      CopyRows(Copy, Whole.Left, Whole.Top, Buf, B);
    } else {
      TRect Under = ClientToBmp(R);
      CheckErrorConversion(Under);
      // Merges just the part under R before it is reduced to the buffer. The request below merges
      // everything once, and later paints find that copy.
      D->MergeInto(D->Bitmap(), 0, 0, Under, false);
      DrawZoomed(D->Bitmap(), B);
      if (Smooth)
        ReducedCopy().Request(Whole.Width(), Whole.Height(), [D] {
          // The layers composed afresh into a picture of the worker's own.
          auto Picture = std::make_unique<TBitmap>(D->Bitmap()->Width(), D->Bitmap()->Height(), pf24bit);
          D->MergeInto(Picture.get(), 0, 0, NoClipRect, false);
          return Picture;
        });
    }
  }
  TCanvas* C = Buf->Canvas();
  // The bottom layer has index 0 and gets no outline.
  if (D->DrawLayerActiveBounds() && D->LayerIndex() > 0 && D->CurrentLayer()) {
    TClipSaver Saved(C);
    C->SetClipRect(B);
    C->Pen.Width = 1;
    C->Pen.Style = psDot;
    C->Pen.Mode = pmXor;
    C->Pen.Color = 0xFFD8CE;
    C->Brush.Style = bsClear;
    C->Rectangle(BmpToBuffer(D->CurrentLayer()->BoundsRect()));
    C->Pen.Mode = pmCopy;
    C->Pen.Style = psSolid;
  }
  switch (D->OverlayFx()) {
    case ofxGray: ApplyGrayOverlay(Buf, B); break;
    case ofxTransparent:
      TilePattern(TransparentBrush(), Buf, ImageZoom().X() - O.X, ImageZoom().Y() - O.Y, B, 47);
      break;
    case ofxWhite: ApplyColorTint(Buf, clWhite, 60, false, B); break;
    case ofxBlack: ApplyColorTint(Buf, clBlack, 60, false, B); break;
    case ofxNone: break;
  }
  if (ShowGrid()) {
    TClipSaver Saved(C);
    C->SetClipRect(B);
    // DrawGrid works in view coordinates, and the negative origin moves its lines into those of
    // the buffer.
    DrawGrid(C, -O.X, -O.Y);
  }
}

void TMyImageLayeredView::CopyBufferToScreen(TRect R) {
  if (!IntersectRect(R, R, ImgVisibleRect())) return;
  const TPoint O = BufferOrigin();
  CopyRows(FPaintBuffer.get(), O.X, O.Y, const_cast<TBitmap*>(Screen()), R);
}

void TMyImageLayeredView::RepaintImageRectWithShadow(TRect R, const TLayerItem* L) {
  if (L->ShadowInfos.DrawShadow) {
    // Adds the place of the shadow to the area. For R from 10 to 20, an offset of 5 and a blur of
    // 3 the shadow covers 12 to 28, and 10 to 28 is repainted.
    TRect S = R;
    OffsetRect(S, L->ShadowInfos.DX, L->ShadowInfos.DY);
    const int Blur = static_cast<int>(L->ShadowInfos.Blur);
    InflateRect(S, Blur, Blur);
    UnionRect(R, R, S);
  }
  RepaintBmpRect(R);
}

void TMyImageLayeredView::RepaintLayerRect(TRect R) {
  if (!FImage || !FImage->CurrentLayer()) return;
  RepaintImageRectWithShadow(FImage->LayerToBmp(R), FImage->CurrentLayer());
}

// ---- Layer coordinates and the layer move

TRect TMyImageLayeredView::ClientToLayer(const TRect& R) { return FImage->BmpToLayer(ClientToBmp(R)); }
TPoint TMyImageLayeredView::ClientToLayer(const TPoint& P) { return FImage->BmpToLayer(ClientToBmp(P)); }
TRect TMyImageLayeredView::LayerToClient(const TRect& R) { return BmpToClient(FImage->LayerToBmp(R)); }
TPoint TMyImageLayeredView::LayerToClient(const TPoint& P) { return BmpToClient(FImage->LayerToBmp(P)); }

bool TMyImageLayeredView::PtInLayer(const TPoint& P) {
  if (!FImage || !FImage->CurrentLayer()) return false;
  // The bottom layer stands for the whole image, so any point on the visible image counts.
  if (FImage->LayerIndex() == 0) return PtInImage(P);
  const TBitmap* B = FImage->CurrentLayer()->Bitmap();
  return PtInRect({0, 0, B->Width(), B->Height()}, ClientToLayer(P));
}

TLayerItem* TMyImageLayeredView::LayerAtPos(int X, int Y) {
  if (!FImage || !PtInImage({X, Y})) return nullptr;
  const TPoint P = ClientToBmp(TPoint{X, Y});
  // Searches from the top down, so the layer the user sees at that point is found first.
  // Adjustment and colour layers have no area to hit and are passed over.
  for (int I = FImage->Layers()->Count() - 1; I >= 0; --I) {
    TLayerItem* L = FImage->Layers()->GetItem(I);
    if (!L->Visible || (L->LayerType != ltBitmap && L->LayerType != ltData)) continue;
    const TPoint Q{P.X - L->Pos.X, P.Y - L->Pos.Y};
    if (!PtInRect({0, 0, L->Bitmap()->Width(), L->Bitmap()->Height()}, Q)) continue;
    // A mask value of 255 marks a fully transparent spot, so the search goes on below it. The mask
    // has three bytes per pixel, and the first is enough for the test.
    if (FImage->CheckLayerTranspOnSelect && !L->Mask()->Empty() && Q.X < L->Mask()->Width() &&
        Q.Y < L->Mask()->Height() && L->Mask()->ScanLine(Q.Y)[Q.X * 3] == 255)
      continue;
    return L;
  }
  return nullptr;
}

bool TMyImageLayeredView::CanMoveLayer(const TPoint& P, bool CheckPoint) {
  // The bottom layer never moves. CheckPoint is false for key presses and for drags in progress,
  // where the pointer need not be over the layer.
  if (!FImage || SelectionMode() != TSelMode::smMoveLayer || FImage->LayerIndex() <= 0) return false;
  const TLayerItem* L = FImage->CurrentLayer();
  if (!L || !L->Visible || L->Locked || (L->LayerType != ltBitmap && L->LayerType != ltData)) return false;
  if (!CheckPoint) return true;
  const TPoint Q = ClientToLayer(P);
  if (!PtInRect({0, 0, L->Bitmap()->Width(), L->Bitmap()->Height()}, Q)) return false;
  if (AutoSelectLayer && FImage->CheckLayerTranspOnSelect && !L->Mask()->Empty() && Q.X < L->Mask()->Width() &&
      Q.Y < L->Mask()->Height())
    return L->Mask()->ScanLine(Q.Y)[Q.X * 3] != 255;
  return true;
}

void TMyImageLayeredView::UpdateCursor(int X, int Y) {
  if (CanMoveLayer({X, Y}, AutoSelectLayer)) viewport()->setCursor(MoveLayerCursor);
  else TMyImage::UpdateCursor(X, Y);
}

void TMyImageLayeredView::MoveLayerTo(int X, int Y, bool Notify) {
  TLayerItem* L = FImage->CurrentLayer();
  if (!L) return;
  TRect R = L->BoundsRect();
  L->Pos = {X, Y};
  // The union of the old and new bounds is repainted, which removes the layer from its old place
  // and draws it at the new one in one step.
  UnionRect(R, R, L->BoundsRect());
  RepaintImageRectWithShadow(R, L);
  if (Notify) emit OnMovingLayer(FMoveState == 2 ? soChanging : soChanged);
}

void TMyImageLayeredView::FireMoveStage(TSelOption Stage) {
  emit OnMovingLayer(Stage);
  const TLayerItem* L = FImage ? FImage->CurrentLayer() : nullptr;
  if (Stage == soEnd && FMoveState == 2 && L && L->ShadowInfos.DrawShadow) {
    // ComposeToBuffer leaves out the shadow while the state is 2. Clearing it and moving the layer
    // to its own position repaints it with the shadow.
    FMoveState = 0;
    MoveLayerTo(L->Pos.X, L->Pos.Y, false);
  }
}

void TMyImageLayeredView::DragLayer() {
  FMoveShiftDown = LastModifiers() & Qt::ShiftModifier;
  TPoint P = ClientToBmp(LastMousePos());
  if (FMoveShiftDown) {
    // With Shift the layer moves along the longer axis; at equal distances it moves vertically.
    if (std::abs(P.Y - FLayerPtOrigin.Y) >= std::abs(P.X - FLayerPtOrigin.X)) P.X = FLayerPtOrigin.X;
    else P.Y = FLayerPtOrigin.Y;
  }
  // Worked out from the start of the drag each time, so rounding and snapping do not add up. A
  // layer at (10, 10), pressed at (50, 50) and dragged to (70, 55), goes to (30, 15), or with
  // Shift to (30, 10).
  int X = FLayerOrigin.X + P.X - FLayerPtOrigin.X, Y = FLayerOrigin.Y + P.Y - FLayerPtOrigin.Y;
  if (GridAlign) {
    const double G = CalcGridWidth();
    X = Trunc(Trunc(X / G) * G);
    Y = Trunc(Trunc(Y / G) * G);
  }
  MoveLayerTo(X, Y, true);
}

void TMyImageLayeredView::DoMouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y,
                                      bool Double) {
  if (FImage) {
    if (FMoveState == 2) FireMoveStage(soEnd);
    // The layer under the pointer becomes current first, because CanMoveLayer below tests the
    // current layer. One press can so select a layer and begin to drag it.
    if (AutoSelectLayer && SelectionMode() == TSelMode::smMoveLayer) {
      if (TLayerItem* L = LayerAtPos(X, Y)) {
        FImage->SetLayerIndex(FImage->Layers()->IndexOf(L));
        emit OnAutoSelectLayer(L);
      }
    }
    if (Button != Qt::LeftButton || Double || !CanMoveLayer({X, Y}, AutoSelectLayer)) {
      FMoveState = 0;
    } else {
      FLayerPtOrigin = ClientToBmp(TPoint{X, Y});
      FLayerOrigin = FImage->CurrentLayer()->Pos;
      FMoveState = 1;
    }
  }
  TMyImage::DoMouseDown(Button, Shift, X, Y, Double);
}

void TMyImageLayeredView::DoMouseMove(Qt::KeyboardModifiers Shift, int X, int Y) {
  // The drag starts when the pointer reaches another bitmap pixel, so a shaky click does not move
  // the layer. The layer itself follows from the next move on.
  if (FMoveState == 1 && ClientToBmp(TPoint{X, Y}) != FLayerPtOrigin) {
    FireMoveStage(soStart);
    FMoveState = 2;
  } else if (FMoveState == 2) {
    DragLayer();
  }
  TMyImage::DoMouseMove(Shift, X, Y);
}

void TMyImageLayeredView::DoMouseUp(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y) {
  if (FMoveState == 2) {
    // soChanged is sent only if the layer ended up somewhere else; soEnd closes the drag in either
    // case.
    if (FImage->CurrentLayer()->Pos != FLayerOrigin) FireMoveStage(soChanged);
    FireMoveStage(soEnd);
  }
  FMoveState = 0;
  TMyImage::DoMouseUp(Button, Shift, X, Y);
}

void TMyImageLayeredView::DoKeyDown(int& Key, Qt::KeyboardModifiers Shift) {
  TMyImage::DoKeyDown(Key, Shift);
  if (!FImage) return;
  const bool ShiftNow = Shift & Qt::ShiftModifier;
  if (FMoveState == 2 && Key == Qt::Key_Escape) {
    // Puts the layer back while the state is still 2, so listeners see it as part of the drag
    // before soEnd arrives.
    MoveLayerTo(FLayerOrigin.X, FLayerOrigin.Y, true);
    FireMoveStage(soEnd);
    FMoveState = 0;
    return;
  }
  // Pressing or releasing Shift during a drag applies or lifts the axis restriction at once, from
  // the last mouse position.
  if (FMoveState == 2 && ShiftNow != FMoveShiftDown && CanMoveLayer({}, false)) {
    DragLayer();
    return;
  }
  int DX = 0, DY = 0;
  if (!ArrowKeyDirection(Key, DX, DY)) return;
  if (!CanMoveLayer({}, false)) return;
  const int Step = (ShiftNow || CapsLockOn()) ? 8 : 1;
  const TPoint P = FImage->CurrentLayer()->Pos;
  MoveLayerTo(P.X + DX * Step, P.Y + DY * Step, true);
  RefreshCursor();
}

void TMyImageLayeredView::DoKeyUp(int& Key, Qt::KeyboardModifiers Shift) {
  TMyImage::DoKeyUp(Key, Shift);
  if (FImage && FMoveState == 2 && bool(Shift & Qt::ShiftModifier) != FMoveShiftDown && CanMoveLayer({}, false))
    DragLayer();
}

// ---------------------------------------------------------------------------
// TSelectionControl

TSelectionControl::TSelectionControl(TMyImage* Image)
    : QWidget(Image->viewport()), FImage(Image), FShapeManager(std::make_unique<TShapeManager>()) {
  setMouseTracking(true);
  setAttribute(Qt::WA_NoSystemBackground);
  hide();
  FImage->FSel = this;
  Timer = new QTimer(this);
  connect(Timer, &QTimer::timeout, this, &TSelectionControl::TimerTick);
  // hide() above runs before the timer exists. setVisible does nothing beyond the widget's own
  // part until this flag is set.
  FCreated = true;
}

TSelectionControl::~TSelectionControl() {
  // The view checks this pointer before each use, so it goes on without a frame afterwards.
  if (FImage->FSel == this) FImage->FSel = nullptr;
}

TRect TSelectionControl::BoundsRect() const { return {x(), y(), x() + width(), y() + height()}; }

TRect TSelectionControl::ClientToParent(TRect R) const {
  OffsetRect(R, x(), y());
  return R;
}

TRect TSelectionControl::ParentToClient(TRect R) const {
  OffsetRect(R, -x(), -y());
  return R;
}

void TSelectionControl::PlaceOn(const TRect& R) {
  const TRect Old = BoundsRect();
  if (Old == R) return;
  setGeometry(R.Left, R.Top, std::max(R.Width(), 0), std::max(R.Height(), 0));
  // The outline at the old place goes with a repaint of the view there, and the new
  // place is painted with the outline.
  if (FVisible && FUpdating != 2) {
    FImage->InvalidateRect(Old);
    FImage->InvalidateRect(R);
  }
}

void TSelectionControl::SetBoundsAndNotify(const TRect& R) {
  PlaceOn(R);
  if (FUpdating != 2) RefreshCursor();
  emit OnUpdating(FUpdating == 2 ? soChanging : soChanged);
}

// The bitmap rectangle is the true selection, and the widget's place is derived from it. Placing
// it again after a zoom or layout change loses no precision and sends no signal.
void TSelectionControl::ResetBounds() { PlaceOn(FImage->BmpToClient(FBmpRect)); }

void TSelectionControl::SetBmpSelRect(TRect R) {
  // An empty rectangle is ignored and the old selection stays.
  if (R.IsEmpty()) return;
  if (CheckBounds) IntersectRect(R, R, {0, 0, FImage->Bitmap()->Width(), FImage->Bitmap()->Height()});
  FBmpRect = R;
  SetBoundsAndNotify(FImage->BmpToClient(R));
}

void TSelectionControl::SetShape(TMyShape Value) {
  if (Value == ssLine || Value == ssLineWidth || Value == ssPolyline) Value = ssRect;
  if (Value == FShape) return;
  // The outline is erased under the old setting and drawn under the new one. The other setters
  // follow the same order, as the flags are filtered by the current settings.
  if (FVisible) EraseFrame(3);
  FShape = Value;
  emit OnUpdating(soChanged);
  if (FVisible) DrawFrame(3);
}

void TSelectionControl::SetShowBorder(bool Value) {
  if (Value == FShowBorder) return;
  if (FVisible) EraseFrame(7);
  FShowBorder = Value;
  if (FVisible) DrawFrame(7);
  UpdateAnimation();
}

void TSelectionControl::SetInvert(bool Value) {
  if (Value == FInvert) return;
  if (FVisible) EraseFrame(1 + 2 + 4 + 16);
  FInvert = Value;
  if (FVisible) {
    TDrawScope Scope(FImage);
    if (FInvert) SetCanvasClip(ViewCanvas(), FImage->ImgRect());
    DrawFrame(7);
  }
}

void TSelectionControl::SetShowBounds(bool Value) {
  if (Value == FShowBounds) return;
  if (FVisible) EraseFrame(2);
  FShowBounds = Value;
  if (FVisible) DrawFrame(3);
  RefreshCursor();
}

void TSelectionControl::SetAnimated(bool Value) {
  if (Value == FAnimated) return;
  FAnimated = Value;
  UpdateAnimation();
}

void TSelectionControl::SetTransparent(bool Value) {
  if (Value == FTransparent) return;
  FTransparent = Value;
  RefreshCursor();
}

void TSelectionControl::AssignImageShape() {
  // The points are taken over first, since SetShape may draw the outline at once.
  FShapeManager->Assign(FImage->ShapeManager());
  SetShape(FImage->SelShape());
}

void TSelectionControl::LockAnimation(bool Lock) {
  // Locks are counted, and the animation runs again when as many have been released as were taken.
  FLockAnimation += Lock ? 1 : -1;
  UpdateAnimation();
}

void TSelectionControl::UpdateAnimation() {
  const bool Run = FVisible && FAnimated && FShowBorder && FUpdating != 2 && FLockAnimation <= 0;
  if (!Run) {
    Timer->stop();
    return;
  }
  const int N = FShapeManager->PointsCount();
  // Large outlines are drawn less often but with bigger steps. 1000 points give level 2: every 224
  // ms with an increment of 3. 100 points give level 1: every 112 ms with an increment of 2.
  const int Level = N > 37373 ? 5 : N > 7373 ? 4 : N > 3737 ? 3 : N > 737 ? 2 : 1;
  ShapeSettings.AnimIncrement = Level / 2 + 2;
  // A timer already running at the right interval is left alone; restarting it on each call would
  // keep delaying the next step.
  if (Timer->interval() != Level * 112 || !Timer->isActive()) Timer->start(Level * 112);
}

void TSelectionControl::TimerTick() {
  if (FTimerProcessing) return;
  FTimerProcessing = true;
  DrawFrame(1 + 4 + 8);
  FTimerProcessing = false;
}

void TSelectionControl::setVisible(bool Visible) {
  const bool Was = FVisible;
  QWidget::setVisible(Visible);
  if (!FCreated) return;
  FVisible = Visible;
  if (Visible == Was) return;
  if (Visible) {
    FUpdating = 0;
    RefreshImageBuffer(false);
    DrawFrame(4);
    RefreshCursor();
    FImage->InvalidateRect(BoundsRect());
  } else {
    // FilterDrawFlags may remove 4, while 16 is not filtered, so the erasing always takes place.
    EraseFrame(4 + 16);
    FImage->InvalidateRect(BoundsRect());
    FImage->RefreshCursor();
  }
  UpdateAnimation();
}

// Removes what the current settings do not show. 1 is the outline of the shape, 2 its bounding
// rectangle, 4 the edge of the image for an inverted selection. For a rectangle 2 would coincide
// with the outline and, in exclusive-or, cancel it.
void TSelectionControl::FilterDrawFlags(uint8_t& Flags) const {
  const bool Updating = FUpdating == 2;
  if (!FShowBorder) {
    Flags &= ~(1 | 4);
    if (!Updating) Flags &= ~2;
  } else if (!FInvert) {
    Flags &= ~4;
  }
  if (!FShowBounds) Flags &= ~2;
  else if (FShowBorder && (FShape == ssRect || FShape == ssBitmap)) Flags &= ~2;
}

TRect TSelectionControl::ClipRectInImage() {
  TRect C = BoundsRect();
  if (FHasFrameClip) IntersectRect(C, C, FFrameClip);
  TRect I = FImage->ImgRect();
  if (FInvert) InflateRect(I, -1, -1);
  IntersectRect(C, C, I);
  return C;
}

void TSelectionControl::DrawFrame(uint8_t Flags) {
  FilterDrawFlags(Flags);
  if (Flags == 0) {
    FHasFrameClip = false;
    return;
  }
  TShapeStyle Style = stAnimateNoSwap;
  if (Flags & 1) {
    FShapeManager->SetColors(BorderColor1, BorderColor2);
    // During a drag the style is exclusive-or, so the same call draws and erases. Otherwise the
    // outline is a moving pattern, and only the timer's flag 8 picks the style that advances it.
    Style = FUpdating == 2 ? stXOrDot : (Flags & 8) ? stAnimate : stAnimateNoSwap;
  }
  TDrawScope Scope(FImage);
  TCanvas* C = ViewCanvas();
  const TRect Client = BoundsRect();
  {
    TClipSaver Saved(C);
    const TRect Clip = ClipRectInImage();
    if (!Clip.IsEmpty() && (Flags & 3)) {
      // The earlier clip is put aside and the outline limited to the part of the frame inside the
      // image; the saver brings the clip back for the image edge below.
      C->ResetClip();
      C->SetClipRect(Clip);
      if (Flags & 2) FShapeManager->Draw(C, Client, ssRect, stXOr);
      if (Flags & 1) FShapeManager->Draw(C, Client, FShape, Style);
    }
  }
  if (Flags & 4) {
    const TRect IR = FImage->ImgRect();
    FShapeManager->Draw(C, IR, ssRect, stAnimateNoSwap);
    FImage->FlushRect(IR);
  }
  C->Pen.Mode = pmCopy;
  FImage->FlushRect(Client);
  // A frame clip counts for one drawing. Leaving it set would cut off the next one, so the early
  // returns clear it too.
  FHasFrameClip = false;
}

void TSelectionControl::EraseFrame(uint8_t Flags) {
  FilterDrawFlags(Flags);
  if (Flags == 0) {
    FHasFrameClip = false;
    return;
  }
  const TRect Area = (Flags & 4) ? FImage->ImgRect() : ClipRectInImage();
  FHasFrameClip = false;
  if (Area.IsEmpty() || FImage->PaintLocked()) return;
  TDrawScope Scope(FImage);
  TCanvas* C = ViewCanvas();
  TClipSaver Saved(C);
  IntersectCanvasClip(C, Area);
  emit FImage->OnDraw(dsStart);
  // Erases by drawing the image again over the area. DrawImage is called directly, since DoPaint
  // of the view would put the inverted frame's edge straight back.
  FImage->DrawImage(false);
  emit FImage->OnDraw(dsEnd);
  FImage->FlushRect(Area);
}

void TSelectionControl::Paint() {
  if (FUpdating != 2) DrawFrame(1 + 2);
  FHasFrameClip = false;
}

bool TSelectionControl::PtInShape(const TPoint& P) {
  if (FTransparent) return false;
  const TPoint Q{P.X + x(), P.Y + y()};
  if (!FImage->PtInImage(Q)) return false;
  const TRect Client{0, 0, width(), height()};
  // With a visible bounding rectangle the whole rectangle can be grabbed. Otherwise the point has
  // to lie inside the shape itself.
  if (FShape == ssRect || (FShape != ssBitmap && FShowBounds)) return PtInRect(Client, P);
  // The outline is drawn in the view's coordinates: test there too.
  return FShapeManager->PtInShape(BoundsRect(), Q, FShape);
}

void TSelectionControl::UpdateHitCode(int X, int Y) {
  const bool CanResize =
      CanResizeSel && ((FShape == ssRect && FShowBorder) || (FShape != ssRect && FShowBounds));
  const int MB = FMouseBorder, W = width(), H = height();
  int Code = -1;
  if (CanResize) {
    // The zones are equally wide on both sides: for a width of 100 and a border of 3, X from 0 to
    // 3 is left and 96 to 99 is right. Codes run clockwise from 0 at the top left corner to 7 at
    // the left side; 8 moves and -1 does nothing.
    const bool Top = Y <= MB, Bottom = Y >= H - MB - 1, Left = X <= MB, Right = X >= W - MB - 1;
    if (Top && Left) Code = 0;
    else if (Top && Right) Code = 2;
    else if (Bottom && Right) Code = 4;
    else if (Bottom && Left) Code = 6;
    else if (Top) Code = 1;
    else if (Right) Code = 3;
    else if (Bottom) Code = 5;
    else if (Left) Code = 7;
  }
  if (Code < 0) Code = CanMoveSel ? 8 : -1;
  FPosCode = Code;
  switch (Code) {
    case 0:
    case 4: setCursor(Qt::SizeFDiagCursor); break;
    case 2:
    case 6: setCursor(Qt::SizeBDiagCursor); break;
    case 1:
    case 5: setCursor(Qt::SizeVerCursor); break;
    case 3:
    case 7: setCursor(Qt::SizeHorCursor); break;
    case 8: setCursor(MoveCursor); break;
    default: setCursor(FImage->DefaultCursor()); break;
  }
}

void TSelectionControl::RefreshCursor() {
  if (!FVisible) return;
  const QPoint M = mapFromGlobal(QCursor::pos());
  if (PtInShape({M.x(), M.y()})) {
    UpdateHitCode(M.x(), M.y());
  } else {
    FImage->RefreshCursor();
    // Outside the shape this widget still covers the view, so it has to show the cursor the view
    // would show there.
    setCursor(FImage->viewport()->cursor());
  }
}

void TSelectionControl::mousePressEvent(QMouseEvent* Event) {
  const QPoint P = Event->position().toPoint();
  FMods = Event->modifiers();
  FLastScreen = Event->globalPosition().toPoint();
  if (PtInShape({P.x(), P.y()})) {
    if (FUpdating == 2) EndUpdatingSel();
    UpdateHitCode(P.x(), P.y());
    if (FPosCode < 0 || Event->button() != Qt::LeftButton) {
      FUpdating = 0;
    } else {
      FUpdating = 1;
      // Kept in screen coordinates, because the widget moves under the pointer while it is
      // dragged.
      FPtOrigin = FLastScreen;
      FStartBmpRect = FBmpRect;
    }
  } else {
    // A press outside the shape belongs to the view. From here on the moves and the release go
    // there as well, even when the pointer crosses the shape, until no button is held.
    FForwarding = true;
    FUpdating = 0;
    FImage->MouseDown2(Event->button(), FMods, P.x() + x(), P.y() + y());
  }
}

void TSelectionControl::mouseDoubleClickEvent(QMouseEvent* Event) {
  const QPoint P = Event->position().toPoint();
  FMods = Event->modifiers();
  if (PtInShape({P.x(), P.y()})) {
    if (FUpdating == 2) EndUpdatingSel();
    FUpdating = 0;
    emit OnDblClick();
  } else {
    FForwarding = true;
    FImage->DblClick2(Event->button(), FMods, P.x() + x(), P.y() + y());
  }
}

void TSelectionControl::mouseMoveEvent(QMouseEvent* Event) {
  const QPoint P = Event->position().toPoint();
  FMods = Event->modifiers();
  FLastScreen = Event->globalPosition().toPoint();
  if (FForwarding || (FUpdating == 0 && !PtInShape({P.x(), P.y()}))) {
    FImage->MouseMove2(FMods, P.x() + x(), P.y() + y());
    if (!FForwarding) RefreshCursor();
    return;
  }
  if (FUpdating == 0) UpdateHitCode(P.x(), P.y());
  if (Event->buttons() & Qt::LeftButton) {
    // The drag begins with the first real movement, so a click leaves the selection unchanged.
    if (FUpdating == 1 && mapFromGlobal(FPtOrigin) != P) BeginUpdatingSel();
    if (FUpdating == 2) TrackMouse(FLastScreen);
  }
  if (ImageMouseMove) FImage->MouseMove2(FMods, P.x() + x(), P.y() + y());
}

void TSelectionControl::mouseReleaseEvent(QMouseEvent* Event) {
  const QPoint P = Event->position().toPoint();
  FMods = Event->modifiers();
  if (FForwarding || (FUpdating == 0 && !PtInShape({P.x(), P.y()}))) {
    if (Event->buttons() == Qt::NoButton) FForwarding = false;
    FImage->MouseUp2(Event->button(), FMods, P.x() + x(), P.y() + y());
    return;
  }
  if (FUpdating == 2) EndUpdatingSel();
  else FUpdating = 0;
}

void TSelectionControl::BeginUpdatingSel() {
  Timer->stop();
  // The normal outline is removed while FUpdating still has its old value, and the exclusive-or
  // one is drawn after the change. From then on each DrawFrame(3) switches it on or off.
  EraseFrame(3);
  FUpdating = 2;
  DrawFrame(3);
  emit OnUpdating(soStart);
}

void TSelectionControl::EndUpdatingSel() {
  // Still in exclusive-or here, so this removes the drag outline. After the change of state the
  // second call draws the normal one.
  DrawFrame(3);
  FUpdating = 0;
  DrawFrame(3);
  RefreshCursor();
  UpdateAnimation();
  if (FBmpRect != FStartBmpRect) emit OnUpdating(soChanged);
  emit OnUpdating(soEnd);
}

void TSelectionControl::CancelUpdatingSel() {
  DrawFrame(3);
  FBmpRect = FStartBmpRect;
  // Done while FUpdating is still 2, so the move causes no repaint and is reported as a change in
  // progress.
  SetBoundsAndNotify(FImage->BmpToClient(FBmpRect));
  FUpdating = 0;
  DrawFrame(3);
  UpdateAnimation();
  emit OnUpdating(soEnd);
}

void TSelectionControl::TrackMouse(const QPoint& P) {
  if (FPosCode < 0) return;
  FShiftDown = FMods & Qt::ShiftModifier;
  const int Code = FPosCode;
  int DX = P.x() - FPtOrigin.x(), DY = P.y() - FPtOrigin.y();
  if (Code == 8 && FShiftDown) {
    if (std::abs(DX) > std::abs(DY)) DY = 0;
    else DX = 0;
  }
  // Each move starts from the rectangle at the press and the whole distance since then, so
  // rounding, snapping and limits do not build up during the drag.
  TRect R = FImage->BmpToClient(FStartBmpRect);
  const bool DragTop = Code == 0 || Code == 1 || Code == 2;
  const bool DragBottom = Code == 4 || Code == 5 || Code == 6;
  const bool DragLeft = Code == 0 || Code == 6 || Code == 7;
  const bool DragRight = Code == 2 || Code == 3 || Code == 4;
  if (Code == 8) {
    OffsetRect(R, DX, DY);
  } else {
    if (DragTop) R.Top += DY;
    if (DragBottom) R.Bottom += DY;
    if (DragLeft) R.Left += DX;
    if (DragRight) R.Right += DX;
    const int M = std::max(Ceil(FImage->Zoom()), FImage->MinSel());
    // The dragged edges give way, so the frame cannot be turned inside out or shrink below one
    // bitmap pixel.
    EnsureRectMinSize(R, M, M, DragRight, DragBottom);
  }
  R = FImage->ClientToBmp(R);
  // Converting to the screen and back can change a size: at zoom 0.4 a selection from 3 to 10
  // shows from 1 to 4 and returns as 2 to 10. The sizes that this drag must not change are
  // therefore restored.
  const int W = FBmpRect.Width(), H = FBmpRect.Height();
  if (Code == 8) {
    R.Right = R.Left + W;
    R.Bottom = R.Top + H;
  } else if (Code == 1 || Code == 5) {
    R.Right = R.Left + W;
  } else if (Code == 3 || Code == 7) {
    R.Bottom = R.Top + H;
  }
  if (FImage->GridAlign) {
    const double G = FImage->CalcGridWidth();
    auto Snap = [G](int V) { return Trunc(Trunc(V / G) * G); };
    if (Code == 8) {
      R.Left = Snap(R.Left);
      R.Top = Snap(R.Top);
      R.Right = R.Left + W;
      R.Bottom = R.Top + H;
    } else {
      if (DragTop) R.Top = Snap(R.Top);
      if (DragBottom) R.Bottom = Snap(R.Bottom);
      if (DragLeft) R.Left = Snap(R.Left);
      if (DragRight) R.Right = Snap(R.Right);
    }
  }
  // Shift reverses the AspectRatio setting for the time it is held. The ratio comes from the
  // rectangle at the start, so it does not drift.
  if (AspectRatio != FShiftDown && Code >= 0 && Code <= 7 && FStartBmpRect.Height() > 0 && FStartBmpRect.Width() > 0) {
    const double Ratio = static_cast<double>(FStartBmpRect.Width()) / FStartBmpRect.Height();
    if (Code == 1 || Code == 5) R = ApplyRectRatio(R, Ratio, true);
    else if (Code == 3 || Code == 7) R = ApplyRectRatio(R, Ratio, false);
    else R = FitRectToRatio(R, Ratio, Code == 2 || Code == 4, Code == 4 || Code == 6);
  }
  if (CheckBounds) {
    const TRect BR{0, 0, FImage->Bitmap()->Width(), FImage->Bitmap()->Height()};
    // A moved selection is pushed back inside and keeps its size, while a resized one is cut at
    // the bitmap's edge.
    if (Code == 8) MoveRectInside(R, BR, false);
    else IntersectRect(R, R, BR);
  }
  if (R == FBmpRect) return;
  // Erased at the old place before FBmpRect and the widget change, and drawn again at the new one.
  // The return above comes before this pair, so a move within the same bitmap pixel draws nothing.
  DrawFrame(3);
  FBmpRect = R;
  SetBoundsAndNotify(FImage->BmpToClient(R));
  DrawFrame(3);
}

void TSelectionControl::ShiftChanged(Qt::KeyboardModifiers Shift) {
  FMods = Shift;
  const bool S = Shift & Qt::ShiftModifier;
  if (S == FShiftDown) return;
  FShiftDown = S;
  // Applies the new Shift state to a running drag without waiting for the mouse to move.
  if (FUpdating == 2) TrackMouse(FLastScreen);
}

void TSelectionControl::KeyDown(int& Key, Qt::KeyboardModifiers Shift) {
  ShiftChanged(Shift);
  if (Key == Qt::Key_Escape && FUpdating == 2) {
    CancelUpdatingSel();
    return;
  }
  int DX = 0, DY = 0;
  if (!ArrowKeyDirection(Key, DX, DY)) return;
  if ((Shift & Qt::ShiftModifier) || CapsLockOn()) {
    DX *= 8;
    DY *= 8;
  }
  // Alt turns the arrow keys from moving into resizing. Where resizing is off, Alt has no effect
  // and the selection moves.
  if (CanResizeSel && (Shift & Qt::AltModifier)) ResizeSel(DX, DY);
  else MoveSel(DX, DY);
}

void TSelectionControl::KeyUp(int&, Qt::KeyboardModifiers Shift) { ShiftChanged(Shift); }

void TSelectionControl::MoveSel(int DX, int DY) {
  if (FUpdating == 2 || !CanMoveSel || (DX == 0 && DY == 0)) return;
  // FStartBmpRect serves as working space here, which is possible because no drag is running.
  FStartBmpRect = FBmpRect;
  OffsetRect(FStartBmpRect, DX, DY);
  if (CheckBounds) MoveRectInside(FStartBmpRect, {0, 0, FImage->Bitmap()->Width(), FImage->Bitmap()->Height()}, false);
  SetBmpSelRect(FStartBmpRect);
}

void TSelectionControl::ResizeSel(int DX, int DY) {
  if (FUpdating == 2 || !CanResizeSel) return;
  FStartBmpRect = FBmpRect;
  FStartBmpRect.Right += DX;
  // Only the right and bottom edges move. A result that came out empty is refused by
  // SetBmpSelRect, so the selection keeps its last size.
  FStartBmpRect.Bottom += DY;
  if (CheckBounds)
    IntersectRect(FStartBmpRect, FStartBmpRect, {0, 0, FImage->Bitmap()->Width(), FImage->Bitmap()->Height()});
  SetBmpSelRect(FStartBmpRect);
}

void TSelectionControl::Transform(int Flag) {
  if (FVisible) EraseFrame(3);
  if (FShape >= ssTriangle1 && FShape <= ssTriangle4) {
    // The four triangle shapes follow one another in the enumeration, so a turn is arithmetic
    // modulo 4: flag 2 takes 3 to 0, and flag 3 adds 3 to step back without going negative. Flags
    // 0 and 1 each swap one opposite pair.
    int T = FShape - ssTriangle1;
    switch (Flag) {
      case 0: if (T == 0 || T == 2) T = 2 - T; break;
      case 1: if (T == 1 || T == 3) T = 4 - T; break;
      case 2: T = (T + 1) % 4; break;
      case 3: T = (T + 3) % 4; break;
      case 4: T = (T + 2) % 4; break;
      default: break;
    }
    FShape = static_cast<TMyShape>(ssTriangle1 + T);
  }
  if (FShape == ssPolygon || FShape == ssBitmap) FShapeManager->Transform(Flag);
  if (Flag == 2 || Flag == 3) {
    const TRect R = FBmpRect;
    // A quarter turn exchanges width and height and keeps the top left corner. This call sends its
    // own signal, so the other branch sends it only for changes that leave the rectangle alone.
    SetBmpSelRect(Bounds(R.Left, R.Top, R.Height(), R.Width()));
  } else {
    emit OnUpdating(soChanged);
  }
  if (FVisible) DrawFrame(3);
}
