/*
 * Keeps a private surface with the composed picture and copies it to the viewport, so that drawing
 * work is limited to damaged rectangles. Invalidation gathers rectangles in FInvalid and asks Qt
 * for an update; paintEvent or UpdateNow then has PaintPending compose them through PaintToDC,
 * PaintImage, DoPaint and DrawImage. A scroll first shifts the surface's pixels and marks the
 * uncovered strips. The layout stays at FOldPosH and FOldPosV until SyncScrollPos takes over the
 * scroll bar values, so the shift, the sync and the composing have to follow in that order. The
 * conversions between client and image pixels rest on the same layout.
 */
#include "view/MyCustomImage.h"
#include "platform/ProgramState.h"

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

int SelLineWidth = 1;

namespace {

std::function<bool()> CapsLockSource;

QRect ToQRect(const TRect& R) { return QRect(R.Left, R.Top, R.Width(), R.Height()); }
// TRect's right and bottom edges are exclusive, while QRect::right() is left + width - 1, so the
// edges are computed from the width and height.
TRect ToTRect(const QRect& R) { return {R.left(), R.top(), R.left() + R.width(), R.top() + R.height()}; }

}  // namespace

// Calling an empty std::function throws, so the source is tested first; without one the answer is
// false.
bool CapsLockOn() { return CapsLockSource && CapsLockSource(); }
void SetCapsLockSource(std::function<bool()> Source) { CapsLockSource = std::move(Source); }
void ResetMyGraphicGlobals() {
  SelLineWidth = 1;
  CapsLockSource = nullptr;
}

std::unique_ptr<TBitmap> CreateTransparentBrush(int N) {
  auto B = std::make_unique<TBitmap>(2 * N, 2 * N, TPixelFormat::pf24bit);
  TCanvas* C = B->Canvas();
  C->Brush.Style = TBrushStyle::bsSolid;
  C->Brush.Color = clWhite;
  C->FillRect({0, 0, 2 * N, 2 * N});
  C->Brush.Color = 0xC3C3C3;
  C->FillRect({0, 0, N, N});
  C->FillRect({N, N, 2 * N, 2 * N});
  return B;
}
// ---------------------------------------------------------------------------
// TMyCustomImage

TMyCustomImage::TMyCustomImage(QWidget* Parent)
    : QAbstractScrollArea(Parent), FScreen(std::make_unique<TBitmap>()), FOwnBitmap(std::make_unique<TBitmap>()) {
  setFrameShape(QFrame::NoFrame);
  viewport()->setMouseTracking(true);
  // paintEvent copies finished pixels over the region asked for, so Qt need not clear the
  // background first, which would only flicker.
  viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
  viewport()->setAttribute(Qt::WA_NoSystemBackground);
  setFocusPolicy(Qt::StrongFocus);
  FBitmap = FOwnBitmap.get();
  FBitmap->OnChange = [this](TBitmap*) { BitmapChanged(); };
  FImgZ.SetPosition(TPosition::poManual);
  FImgZ.AdjustDraw = true;
  FImgZ.SetZoom(1.0);
  FImgZ.SetBitmap(FBitmap);
  FScreen->SetSize(std::max(viewport()->width(), 0), std::max(viewport()->height(), 0));
  FReduced = new TReducedCopy(this);
  // A finished copy leads to RepaintView and not to Invalidate, which would drop the very copy
  // that has just become ready.
  connect(FReduced, &TReducedCopy::Ready, this, &TMyCustomImage::RepaintView);
}

TMyCustomImage::~TMyCustomImage() {
  // The callback captures this. A borrowed bitmap can outlive the view, so it must not keep the
  // callback; the view's own bitmap goes with the view.
  if (FBitmap && FBitmap != FOwnBitmap.get()) FBitmap->OnChange = nullptr;
}

void TMyCustomImage::SetBitmap(const TBitmap* Source) {
  // Returns to the own bitmap first, because Assign would otherwise overwrite the content of a
  // borrowed one.
  if (FBitmap != FOwnBitmap.get()) UseBitmap(nullptr);
  FBitmap->Assign(Source);
  Invalidate();
}

void TMyCustomImage::UseBitmap(TBitmap* Bitmap) {
  if (FBitmap && FBitmap != FOwnBitmap.get()) FBitmap->OnChange = nullptr;
  FBitmap = Bitmap ? Bitmap : FOwnBitmap.get();
  FBitmap->OnChange = [this](TBitmap*) { BitmapChanged(); };
  FImgZ.SetBitmap(FBitmap);
  // No bitmap has the size -1, so BitmapChanged goes through its size branch even when the new
  // bitmap is as large as the old one.
  FOldW = FOldH = -1;
  BitmapChanged();
}

// A change of content alone ends after dropping the reduced copies. A change of size also updates
// the zoom object, but the scroll range waits for the next PaintImage, which FResetSize tells to
// catch up.
void TMyCustomImage::BitmapChanged() {
  if (!FBitmapIsComposite) FReduced->Invalidate();
  if (FBitmap->Width() == FOldW && FBitmap->Height() == FOldH) return;
  FOldW = FBitmap->Width();
  FOldH = FBitmap->Height();
  FImgZ.Update();
  FResetSize = true;
}

void TMyCustomImage::SetZoom(double Value) {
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

void TMyCustomImage::SetTransparentBrushSize(int Value) {
  if (Value == FTransparentBrushSize) return;
  FTransparentBrushSize = Value;
  // Only drops the tile; TransparentBrush builds one of the new size when it is next asked for. No
  // repaint is requested here.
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
  // Changing a range can clamp the scroll value and so call scrollContentsBy; the guard keeps that
  // to a plain shift of the surface, without OnScroll signals. It is a counter because showing or
  // hiding a bar can resize the viewport and enter this method again through resizeEvent.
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
  // The maximum is the part that does not fit: a picture 1000 wide with a margin of 8 needs 1016,
  // which in a viewport 600 wide gives 416.
  horizontalScrollBar()->setRange(0, std::max(0, FHRange - viewport()->width()));
  verticalScrollBar()->setRange(0, std::max(0, FVRange - viewport()->height()));
  // Showing or hiding one bar changes the room left for the other.
  horizontalScrollBar()->setRange(0, std::max(0, FHRange - viewport()->width()));
  --FScrollGuard;
}

void TMyCustomImage::UpdateScrollRange() {
  const int H = 2 * FMarge + FImgZ.Width(), V = 2 * FMarge + FImgZ.Height();
  if (H == FHRange && V == FVRange) return;
  FHRange = H;
  FVRange = V;
  ApplyScrollBars();
  // The positions may have been clamped by the new range. They are adopted without ImageScrolled,
  // since this is a new layout and not a scroll.
  SyncScrollPos(false);
}

// Makes the scroll bar values the positions that LayoutImage uses. The differences reported are
// new minus old: a bar going from 100 to 116 gives 16, while scrollContentsBy gets -16 for the
// same step.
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
  if (FCentered) {
    // Centring works for each axis by itself and only where there is nothing to scroll: a picture
    // 400 wide in a viewport 600 wide starts at 100. An axis with a scroll range keeps its margin
    // and position.
    if (horizontalScrollBar()->maximum() == 0) X = (viewport()->width() - FImgZ.Width()) / 2;
    if (verticalScrollBar()->maximum() == 0) Y = (viewport()->height() - FImgZ.Height()) / 2;
  }
  FImgZ.SetX(X);
  FImgZ.SetY(Y);
}

// Lays the image out anew on each call, so the result follows the current zoom, margin and
// synchronised scroll positions.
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
  // The width is fitted first; if the picture is then higher than the room between the margins,
  // the height decides instead.
  FImgZ.SetWidth(MaxWidth - 2 * FMarge);
  if (MaxHeight - 2 * FMarge < FImgZ.Height()) FImgZ.SetHeight(MaxHeight - 2 * FMarge);
  UpdateScrollRange();
  RefreshCursor();
  RepaintView();
}

void TMyCustomImage::AutoZoom() {
  // Zero ranges take the scroll bars away before the viewport is measured, so the fit uses the
  // whole area. They also keep UpdateScrollRange from taking the old range for the current one.
  FHRange = FVRange = 0;
  ApplyScrollBars();
  AutoZoom(viewport()->width(), viewport()->height());
}

// ---- Conversions

TRect TMyCustomImage::ClientToBmp(TRect R) {
  const double z = Zoom();
  const TRect IR = ImgRect();
  // The edges are compared before R is shifted. Truncation can lose the last image pixels: if a
  // bitmap 101 wide is shown 50 wide at zoom 0.5, the right edge gives 50 / 0.5 = 100, and the
  // flag puts 101 back.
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
  // The counterpart of the edge rule in ClientToBmp: an edge on the bitmap's border lands exactly
  // on the drawn border, whatever Round makes of it.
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
  // The last client column stands for the last bitmap column: 101 pixels shown 50 wide at zoom 0.5
  // would give 49 / 0.5 = 98 there instead of 100. Points outside the image are not clamped, so
  // callers have to expect coordinates beyond the bitmap.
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

void TMyCustomImage::CheckErrorConversion(TRect& R) {
  const double z = Zoom();
  // Below zoom 1 one client pixel covers 1 / z image pixels, so the margin for rounding grows with
  // the reduction: zoom 0.25 widens R by 5 image pixels on each side, zoom 1 and above by 2.
  const int D = z < 1 ? Ceil(1 / z) + 1 : 2;
  InflateRect(R, D, D);
}

double TMyCustomImage::CalcGridWidth() const {
  if (GridUnit == 0) return GridWidth;
  // Pixels per centimetre are generally fractional: 96 dots per inch give about 37.8. Users of the
  // result must not assume whole cells.
  if (GridUnit == 1) return GridResolution() / 2.54;
  return GridResolution();
}

void TMyCustomImage::SnapClientRectToGrid(TRect& R) {
  R = ClientToBmp(R);
  if (GridAlign) {
    const double g = CalcGridWidth();
    // Goes to the grid line at or before c and then to a whole pixel: with cells of 37.8, c = 100
    // lies in cell 2, whose line at 75.6 becomes 75.
    auto Snap = [g](int c) { return Trunc(Trunc(c / g) * g); };
    R = {Snap(R.Left), Snap(R.Top), Snap(R.Right), Snap(R.Bottom)};
  }
  R = BmpToClient(R);
}

// ---- Painting

void TMyCustomImage::Invalidate() {
  FReduced->Invalidate();
  PictureChanged(nullptr);
  RepaintView();
}

void TMyCustomImage::RepaintView() {
  FInvalid = QRegion(ToQRect(ClientRect()));
  viewport()->update();
}

bool TMyCustomImage::SmoothReduction() const {
  return Zoom() < 1 && ((FOptimizeMode == TOptimizeMode::omReduction) || FOptimizeMode == TOptimizeMode::omAllways);
}

bool TMyCustomImage::ReducedCopyReady() {
  if (!SmoothReduction() || !FBitmap) return false;
  const TRect IR = ImgRect();
  return FReduced->Find(IR.Width(), IR.Height()) != nullptr;
}

void TMyCustomImage::FinishReducedCopy() { FReduced->Finish(); }

void TMyCustomImage::InvalidateRect(const TRect& R) {
  if (R.IsEmpty()) return;
  // Both steps are needed: FInvalid decides what is composed again, while the viewport update
  // brings the paint event that does it and copies the result.
  FInvalid += ToQRect(R);
  viewport()->update(ToQRect(R));
}

// For surface pixels that are already right: they are copied to the screen but not composed again,
// so FInvalid stays as it is.
void TMyCustomImage::FlushRect(const TRect& R) {
  TRect C;
  if (IntersectRect(C, R, ClientRect())) viewport()->update(ToQRect(C));
}

TRect TMyCustomImage::PaintPending() {
  const QRegion Need = FInvalid.intersected(ToQRect(ClientRect()));
  // Cleared before composing, so that whatever painting itself invalidates, such as by a changed
  // scroll range, is kept for the next cycle.
  FInvalid = QRegion();
  if (Need.isEmpty()) return {};
  const TRect B = ToTRect(Need.boundingRect());
  // Scattered parts (an outline that moved) are composed one by one; a region that fills
  // most of its bounds is composed in one pass.
  int64_t Area = 0;
  for (const QRect& R : Need) Area += int64_t(R.width()) * R.height();
  // Two strips of 10 x 100 at the ends of a 200 x 100 area cover 2000 of 20000 pixels and are
  // composed separately. The limit of 512 keeps a very ragged region from costing too many passes.
  if (Need.rectCount() > 1 && Need.rectCount() <= 512 && Area * 2 < int64_t(B.Width()) * B.Height()) {
    for (const QRect& R : Need) PaintToDC(ToTRect(R));
  } else {
    PaintToDC(B);
  }
  return B;
}

// The surface is up to date on return; the copy to the screen still waits for Qt's next paint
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
    // Wraps the surface's own memory without copying: three bytes a pixel, with the surface's row
    // stride. It is valid only while the surface keeps its buffer, so it stays local to the loop.
    const QImage Part(FScreen->ScanLine(R.top()) + R.left() * 3, R.width(), R.height(), FScreen->RowStride(),
                      QImage::Format_BGR888);
    P.drawImage(R.topLeft(), Part);
  }
}

void TMyCustomImage::resizeEvent(QResizeEvent* Event) {
  QAbstractScrollArea::resizeEvent(Event);
  // The surface takes the new size first, because adjusting the bars can already shift its pixels.
  // The closing RepaintView then has the whole area composed.
  FScreen->SetSize(viewport()->width(), viewport()->height());
  ApplyScrollBars();
  SyncScrollPos(false);
  RepaintView();
}

void TMyCustomImage::PaintToDC(const TRect& Clip) {
  TDrawScope Scope(this);
  Canvas()->SetClipRect(Clip);
  PaintImage();
}

void TMyCustomImage::PaintImage() {
  // PaintPending has already emptied FInvalid by now, and releasing the lock asks for no repaint,
  // so areas skipped while locked have to be invalidated again by the caller.
  if (FLockCount > 0) return;
  if (FResetSize) {
    UpdateScrollRange();
    RefreshCursor();
    FResetSize = false;
  }
  PrepareBuffer();
  if (!FBitmap || FBitmap->Empty()) {
    TCanvas* C = Canvas();
    C->Brush.Style = TBrushStyle::bsSolid;
    C->Brush.Bitmap = nullptr;
    C->Brush.Color = ColorToRGB(FColor);
    C->FillRect(ClientRect());
  } else {
    // omReduction smooths only below zoom 1, omAllways at every zoom.
    FImgZ.Optimized = (FOptimizeMode == TOptimizeMode::omReduction && Zoom() < 1) || FOptimizeMode == TOptimizeMode::omAllways;
    LayoutImage();
    DoPaint(true);
  }
  DoPaintEvent();
}

void TMyCustomImage::DoPaintEvent() {
  TCanvas* C = Canvas();
  // Handlers of OnPaint draw within the last painted rectangle, and the saver puts the earlier
  // clip back afterwards. The flush comes after the signal so that what they drew is copied too.
  TClipSaver Saved(C);
  C->ResetClip();
  C->SetClipRect(FLastPaintedRect);
  emit OnPaint(C);
  FlushRect(FLastPaintedRect);
}

void TMyCustomImage::DoPaint(bool Frame) {
  emit OnDraw(TDrawStage::dsStart);
  DrawImage(Frame);
  // Recorded before dsEnd is raised, so a handler that asks for LastPaintedRect gets the rectangle
  // of this drawing.
  FLastPaintedRect = Canvas()->ClipRect();
  emit OnDraw(TDrawStage::dsEnd);
}

bool TMyCustomImage::DrawReducedCopy(TCanvas* Target) {
  // The smoothed reduction of an opaque bitmap only (a transparent one is drawn with its
  // key colour left out, without smoothing).
  // (A layered view's composite is reduced by its own drawing.)
  if (!SmoothReduction() || FBitmapIsComposite || FBitmap->Transparent || FBitmap->PixelFormat() != TPixelFormat::pf24bit)
    return false;
  const TRect IR = ImgRect();
  if (const TBitmap* R = FReduced->Find(IR.Width(), IR.Height())) {
    TRect Clip;
    if (IntersectRect(Clip, Target->ClipRect(), IR) && IntersectRect(Clip, Clip, ClientRect()))
      CopyRows(R, IR.Left, IR.Top, Target->Bitmap(), Clip);
    // True even when the clip misses the image: the copy exists and nothing is left for the zoom
    // object to draw.
    return true;
  }
  const TBitmap* B = FBitmap;
  // The lambda copies the bitmap when it is called, through a plain pointer, so the bitmap has to
  // live until then. Until the copy is ready the caller draws through the zoom object; the Ready
  // signal then brings a repaint.
  FReduced->Request(IR.Width(), IR.Height(), [B] {
    auto Copy = std::make_unique<TBitmap>();
    Copy->Assign(B);
    return Copy;
  });
  return false;
}

void TMyCustomImage::DrawImage(bool Frame) {
  TCanvas* C = Canvas();
  // The order matters: the checkerboard must lie under a transparent bitmap and the grid over it.
  // The frame fills only the surroundings of the picture, so it is left out when just image pixels
  // are repainted.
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
  TBitmap Temp(FScreen->Width(), FScreen->Height(), TPixelFormat::pf24bit);
  const TRect Clip = C->ClipRect();
  Temp.Canvas()->SetClipRect(Clip);
  Steps(Temp.Canvas());
  // Temp ends with this method, so the zoom object must not keep its canvas.
  FImgZ.SetCanvas(nullptr);
  CopyRows(&Temp, 0, 0, FScreen.get(), Clip);
}

// Composes at once instead of waiting for the paint cycle, and only inside the visible image,
// hence no frame. OnPaint is not raised on this path.
void TMyCustomImage::RepaintClientRect(TRect R) {
  if (FLockCount > 0) return;
  if (!IntersectRect(R, R, ImgVisibleRect())) return;
  TDrawScope Scope(this);
  IntersectCanvasClip(Canvas(), R);
  DoPaint(false);
  FlushRect(R);
}

void TMyCustomImage::RepaintBmpRect(TRect R) {
  FReduced->Invalidate();
  // PictureChanged gets the exact rectangle; only afterwards is R widened for rounding on the way
  // to client pixels.
  PictureChanged(&R);
  CheckErrorConversion(R);
  RepaintClientRect(BmpToClient(R));
}

// Locks nest: painting resumes when each Lock(true) has been matched by a false.
void TMyCustomImage::LockPaint(bool Lock) { FLockCount += Lock ? 1 : -1; }

void TMyCustomImage::DrawFrame(TCanvas* Canvas) {
  TRect R = ImgRect();
  if (FBorderColor != clNone) {
    // The border lies just outside the picture and hides none of its pixels. From here on R is the
    // area the background must spare: a picture from 100 to 300 gives 99 to 301, and a shadow of 5
    // moves the right edge on to 306.
    InflateRect(R, 1, 1);
    Canvas->Pen.Style = TPenStyle::psSolid;
    Canvas->Pen.Width = 1;
    Canvas->Pen.Mode = TPenMode::pmCopy;
    Canvas->Pen.Color = FBorderColor;
    Canvas->Brush.Style = TBrushStyle::bsClear;
    Canvas->Rectangle(R);
  }
  Canvas->Brush.Style = TBrushStyle::bsSolid;
  Canvas->Brush.Bitmap = nullptr;
  Canvas->Brush.Color = ColorToRGB(FColor);
  if (FShadowSize > 0 && R.Width() > 7 && R.Height() > 7) {
    DrawShadowOnCanvas(Canvas, R, FShadowSize, 60, ColorToRGB(FColor), true, true);
    R.Right += FShadowSize;
    R.Bottom += FShadowSize;
    Canvas->Brush.Style = TBrushStyle::bsSolid;
    Canvas->Brush.Color = ColorToRGB(FColor);
  }
  const TRect C = ClientRect();
  // Four bands, above, below, left and right of R, instead of one fill of the client area, so the
  // picture's place is not painted over.
  Canvas->FillRect({C.Left, C.Top, C.Right, R.Top});
  Canvas->FillRect({C.Left, R.Bottom, C.Right, C.Bottom});
  Canvas->FillRect({C.Left, R.Top, R.Left, R.Bottom});
  Canvas->FillRect({R.Right, R.Top, C.Right, R.Bottom});
}

void TMyCustomImage::DrawTransparencyBackground(TCanvas* Canvas) {
  TBitmap* Brush = TransparentBrush();
  // Ties the pattern to the picture's corner, so that strips composed after a scroll continue the
  // squares that were shifted: with a tile of 8 and the picture at -20 the origin is -4.
  Canvas->BrushOrigin = {FImgZ.X() % Brush->Width(), FImgZ.Y() % Brush->Height()};
  Canvas->Brush.Style = TBrushStyle::bsSolid;
  Canvas->Brush.Bitmap = Brush;
  Canvas->FillRect(ImgVisibleRect());
  // The tile belongs to the view and can be dropped, so the canvas must not go on pointing to it.
  Canvas->Brush.Bitmap = nullptr;
}

void TMyCustomImage::DrawGrid(TCanvas* Canvas, int OffsetX, int OffsetY) {
  const double g = CalcGridWidth(), z = Zoom();
  // Lines less than two client pixels apart would merge into a solid area: 16 pixels at zoom 0.1
  // give 1, so nothing is drawn. A width of 0 would also keep the loops below from ending.
  if (g <= 0 || Trunc(g * z) < 2) return;
  TRect C = Canvas->ClipRect();
  OffsetRect(C, -OffsetX, -OffsetY);
  C = ClientToBmp(C);
  CheckErrorConversion(C);
  Canvas->Pen.Mode = TPenMode::pmCopy;
  Canvas->Pen.Style = GridStyle;
  Canvas->Pen.Width = 1;
  Canvas->Pen.Color = GridColor;
  Canvas->Brush.Style = TBrushStyle::bsClear;
  const TRect IR = ImgRect();
  auto GridPoint = [&](double a, double b) {
    // Repeated addition of a fractional g can end just below a multiple, and Trunc would then fall
    // back a whole cell; 0.33 of a pixel prevents that. For g = 37.8 the third line, near 113.4,
    // becomes 113, the pixel that SnapClientRectToGrid also yields.
    const int cx = Trunc(Trunc((a + 0.33) / g) * g), cy = Trunc(Trunc((b + 0.33) / g) * g);
    return TPoint{Round(cx * z + IR.Left) + OffsetX, Round(cy * z + IR.Top) + OffsetY};
  };
  const int W = FBitmap->Width(), H = FBitmap->Height();
  for (double a = g; a < W; a += g) {
    if (a < C.Left || a > C.Right) continue;
    // The end point is cut back to a grid line, so it is asked for one cell beyond the bitmap:
    // height 100 with g = 16 gives 112, which still reaches the bottom edge.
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
  // Areas still waiting to be composed move along with the pixels they belong to.
  FInvalid.translate(DX, DY);
  if (std::abs(DX) >= W || std::abs(DY) >= H) {
    FInvalid = QRegion(ToQRect(ClientRect()));
  } else {
    const int N = W - std::abs(DX);
    const int DstX = std::max(DX, 0), SrcX = std::max(-DX, 0);
    auto Row = [&](int y) {
      // With DY = 0 source and target are the same row and overlap, which memmove allows and
      // memcpy does not.
      std::memmove(FScreen->ScanLine(y) + DstX * 3, FScreen->ScanLine(y - DY) + SrcX * 3, static_cast<size_t>(N) * 3);
    };
    // Moving down goes from the bottom row up, moving up from the top row down, so that a row is
    // read before it is overwritten.
    if (DY > 0)
      for (int y = H - 1; y >= DY; --y) Row(y);
    else
      for (int y = 0; y < H + DY; ++y) Row(y);
    if (DX > 0) FInvalid += QRect(0, 0, DX, H);
    // For DX = -16 and a width of 600, columns 16 to 599 move to 0, and the 16 columns from 584 on
    // are uncovered.
    if (DX < 0) FInvalid += QRect(W + DX, 0, -DX, H);
    if (DY > 0) FInvalid += QRect(0, 0, W, DY);
    if (DY < 0) FInvalid += QRect(0, H + DY, W, -DY);
  }
  // The frame over the view moves with the pixels it outlines.
  if (FSel) FSel->move(FSel->pos() + QPoint(DX, DY));
  viewport()->update();
}

void TMyCustomImage::scrollContentsBy(int DX, int DY) {
  // Under the guard the program is moving the bars itself: the pixels must follow, but the caller
  // does the synchronising and raises the signals.
  if (FScrollGuard > 0) {
    ScrollSurface(DX, DY);
    return;
  }
  emit OnScroll(TImageScrollStage::isStart);
  ScrollSurface(DX, DY);
  SyncScrollPos(true);
  UpdateNow();
  emit OnScroll(TImageScrollStage::isEnd);
}

// The bars clamp the values, and the surface shifts by what they really moved. Callers must call
// SyncScrollPos next, or the layout would no longer match the shifted pixels.
void TMyCustomImage::SetPositions(int H, int V) {
  ++FScrollGuard;
  horizontalScrollBar()->setValue(H);
  verticalScrollBar()->setValue(V);
  --FScrollGuard;
}

void TMyCustomImage::ScrollBy(int DX, int DY) {
  if (DX == 0 && DY == 0) return;
  emit OnScroll(TImageScrollStage::isStart);
  // The axes are scrolled one after the other, each synchronised and composed before the next, so
  // ImageScrolled can be called twice for a diagonal step.
  SetPositions(HorzPosition() + DX, VertPosition());
  SyncScrollPos(true);
  UpdateNow();
  SetPositions(HorzPosition(), VertPosition() + DY);
  SyncScrollPos(true);
  UpdateNow();
  emit OnScroll(TImageScrollStage::isEnd);
}

void TMyCustomImage::CenterRect(const TRect& R) {
  TRect Q = R;
  AlignRectInRect(Q, ClientRect(), TPosition::poCenter);
  // The scroll is the distance from R to its centred place: a rectangle 100 wide at 500 in a view
  // of 600 belongs at 250, so the position grows by 250.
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
  // Stored before the handler runs, so that overrides which ask for LastModifiers or LastMousePos
  // see this event and not the one before.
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
  // Qt sends the double click in place of the second press, so the press handler runs here as
  // well, with Double set; the release that follows thus has its press.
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
  // The modifiers of an event for Shift itself need not show the new state, so the bit is set here
  // on the press and removed on the release.
  if (Event->key() == Qt::Key_Shift) M |= Qt::ShiftModifier;
  FLastModifiers = M;
  int Key = Event->key();
  DoKeyDown(Key, M);
  // Accepted whatever the handler did, and the base class is not called, so neither the parent nor
  // Qt's own key scrolling sees the key.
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

// The state of this unit goes back to its start values with the program's.
namespace {
const bool StateResetRegistered = RegisterStateReset(ResetMyGraphicGlobals);
}  // namespace
