/*
 * Paints a layered document at the view's zoom and lets the user move the current layer by mouse
 * or arrow keys. DrawImage has the clip rectangle composed into FPaintBuffer and then copied to
 * the screen. ComposeToBuffer picks the source: the document's own composite, a composite kept
 * here in tiles at image scale, the layers blended directly at the zoom, or a reduced copy.
 * PictureChanged marks kept tiles and layer samplings as stale, and the next paint that needs them
 * makes them again. A layer move runs through FMoveState: 1 after the press, 2 while dragging, 0
 * otherwise.
 */
#include "view/MyImageLayeredView.h"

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
#include "pixel/LayerStretch24.h"
#include "pixel/RectUtils.h"
#include "pixel/Shadow.h"
#include "platform/Arith.h"
#include "view/CnvUtils.h"
#include "view/ViewHelpers.h"

using namespace ViewDetail;

// ---------------------------------------------------------------------------
// TMyImageLayeredView

TMyImageLayeredView::TMyImageLayeredView(QWidget* Parent)
    : TMyImage(Parent), FPaintBuffer(std::make_unique<TBitmap>()) {
  SetTransparentBrushSize(8);
}

// Takes the view's listener and repaint hook off the document, which would otherwise go on calling
// a destroyed view.
TMyImageLayeredView::~TMyImageLayeredView() { SetImage(nullptr); }

// Wraps the document's OnRepaint: the handler found there is kept, called first, and put back when
// the view lets go. A move under way is dropped, since its origins belong to the former document.
void TMyImageLayeredView::SetImage(TMyImageLayered* Image) {
  if (FImage) {
    FImage->RemoveListener(this);
    FImage->OnRepaint = FOldRepaint;
  }
  FOldRepaint = nullptr;
  FMoveState = 0;
  FImage = Image;
  if (FImage) {
    FOldRepaint = FImage->OnRepaint;
    FImage->OnRepaint = [this] {
      if (FOldRepaint) FOldRepaint();
      Invalidate();
    };
    FImage->AddListener(this);
  }
  FBitmapIsComposite = FImage != nullptr;
  // The composite's object gives the view its size; its pixels are asked for only when
  // they are drawn.
  UseBitmap(FImage ? FImage->ViewBitmap() : nullptr);
  Invalidate();
}

void TMyImageLayeredView::DocumentChanged(const TDocumentEvent& Event) {
  switch (Event.Change) {
    case TDocumentChange::Destroyed:
      // The document's hooks go with it: only the view lets go.
      FImage->RemoveListener(this);
      FImage->OnRepaint = nullptr;
      FOldRepaint = nullptr;
      FImage = nullptr;
      FMoveState = 0;
      FBitmapIsComposite = false;
      UseBitmap(nullptr);
      Invalidate();
      break;
    case TDocumentChange::CurrentLayer:
      RefreshCursor();
      // The dotted bounds pass to another layer, so the picture is repainted if they are shown.
      if (FImage->DrawLayerActiveBounds()) Invalidate();
      break;
    case TDocumentChange::Size:
      // The composite follows the background: the scroll range and the image's place
      // are worked out again from its size.
      UseBitmap(FImage->ViewBitmap());
      Invalidate();
      break;
    case TDocumentChange::LayerInserted:
    case TDocumentChange::LayerRemoved:
    case TDocumentChange::LayerMoved:
    case TDocumentChange::LayerChanged:
    case TDocumentChange::LayersReset:
    case TDocumentChange::Mode:
      Invalidate();
      break;
  }
}

bool TMyImageLayeredView::HasLayers() const { return FImage && FImage->Layers()->Count() > 0; }

// The buffer holds just the visible part of the image. Its pixel (0, 0) lies at the image's
// corner, or at the client edge once that corner is scrolled out: a Left of 30 gives 30, a Left of
// -120 gives 0.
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

// The result may start below 0 or reach past the buffer when part of the image is scrolled out;
// callers pass a clip as well.
TRect TMyImageLayeredView::BmpToBuffer(const TRect& R) { return ClientToBuffer(BmpToClient(R)); }

void TMyImageLayeredView::PrepareBuffer() {
  const TRect V = ImgVisibleRect();
  const int W = std::max(V.Width(), 0), H = std::max(V.Height(), 0);
  if (FPaintBuffer->Width() == W && FPaintBuffer->Height() == H) return;
  FPaintBuffer->SetSize(0, 0);
  FPaintBuffer->SetSize(W, H);
}

// With layers, nothing outside the canvas's clip is composed or copied. A document without layers
// is left to the base class.
void TMyImageLayeredView::DrawImage(bool Frame) {
  if (!HasLayers()) {
    // The composite is drawn as it lies: its pixels are made first if they were not.
    if (FImage) FImage->Bitmap();
    TMyImage::DrawImage(Frame);
    return;
  }
  const TRect R = Canvas()->ClipRect();
  if (R.IsEmpty()) return;
  if (Frame) DrawFrame(Canvas());
  ComposeToBuffer(R);
  CopyBufferToScreen(R);
}

// Dest is the place of the whole composite and B merely limits what is written, so the scale and
// the pixel positions are the same for every paint rectangle.
void TMyImageLayeredView::DrawZoomed(const TBitmap* Composite, const TRect& B) {
  const TRect Dest = BmpToBuffer({0, 0, Composite->Width(), Composite->Height()});
  // The smoothing stretch narrows the buffer canvas's clip to B: the next paint's B
  // must not be cut by this one's.
  TClipSaver Saved(FPaintBuffer->Canvas());
  if (ImageZoom().Optimized && Composite->PixelFormat() == TPixelFormat::pf24bit && FPaintBuffer->PixelFormat() == TPixelFormat::pf24bit) {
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

namespace {

// The layer writes every pixel of its rectangle with its own: nothing beneath it shows.
bool CoversOpaquely(const TLayerItem* L) {
  // Anything that lets pixels below show through or puts the layer's pixels elsewhere rules it
  // out: partial opacity, a blend mode, a transformation, a mask.
  if (L->LayerType != TLayerType::ltBitmap || L->Opacity < 100 || L->BlendMode != 0 || L->Transformation() ||
      !L->Mask()->Empty())
    return false;
  const TBitmap* B = L->Bitmap();
  return !B->Empty() && !B->Transparent && B->PixelFormat() == TPixelFormat::pf24bit;
}

// Parts less the rectangle Cover, in at most MaxParts rectangles (false, Parts
// unchanged, when they would be more).
bool SubtractRect(std::vector<TRect>& Parts, const TRect& Cover) {
  constexpr size_t MaxParts = 32;
  std::vector<TRect> Left;
  for (const TRect& P : Parts) {
    TRect C;
    if (!IntersectRect(C, P, Cover)) {
      Left.push_back(P);
      continue;
    }
    // Up to four strips remain around the common part, and they do not overlap. {0, 0, 10, 10}
    // less {3, 3, 6, 6} leaves {0, 0, 10, 3}, {0, 6, 10, 10}, {0, 3, 3, 6} and {6, 3, 10, 6}. A
    // part covered fully leaves none.
    if (P.Top < C.Top) Left.push_back({P.Left, P.Top, P.Right, C.Top});
    if (C.Bottom < P.Bottom) Left.push_back({P.Left, C.Bottom, P.Right, P.Bottom});
    if (P.Left < C.Left) Left.push_back({P.Left, C.Top, C.Left, C.Bottom});
    if (C.Right < P.Right) Left.push_back({C.Right, C.Top, P.Right, C.Bottom});
  }
  if (Left.size() > MaxParts) return false;
  Parts = std::move(Left);
  return true;
}

}  // namespace

// Works in two passes: from the top down to find where each layer can show, then from the bottom
// up to draw it there. With AtImageScale the target has image coordinates, as the kept composite
// does; otherwise layer rectangles are taken to the paint buffer at the zoom. B is in target
// coordinates, ClipSrc in image pixels.
void TMyImageLayeredView::ComposeLayers(TBitmap* Buf, const TRect& B, const TRect& ClipSrc, bool AtImageScale) {
  TMyImageLayered* D = FImage;
  auto ToDest = [&](const TRect& Bmp) { return AtImageScale ? Bmp : BmpToBuffer(Bmp); };
  const int Count = D->Layers()->Count();
  // What each layer can show: B less what the opaque layers above it cover. A layer
  // drawn there only is drawn with the pixels it would have anyway (each pixel of a
  // layer depends only on its place and on what lies beneath it).
  std::vector<std::vector<TRect>> Parts(static_cast<size_t>(Count));
  std::vector<TRect> Open{B};
  // Once opaque layers cover all of B the walk stops; the layers below keep empty parts and are
  // skipped when drawing.
  for (int I = Count - 1; I >= 0 && !Open.empty(); --I) {
    const TLayerItem* L = D->Layers()->GetItem(I);
    if (!L->Visible || L->Opacity == 0) continue;
    // Taken before the layer's own cover is subtracted, because a layer hides what lies below it,
    // not itself.
    Parts[I] = Open;
    TRect Cover;
    if (CoversOpaquely(L) && IntersectRect(Cover, ToDest(L->BoundsRect()), B)) SubtractRect(Open, Cover);
  }
  for (int I = 0; I < Count; ++I) {
    TLayerItem* L = D->Layers()->GetItem(I);
    if (!L->Visible || L->Opacity == 0 || Parts[I].empty()) continue;
    // Layers whose drawing is not made pixel by pixel (drop shadows, transformations,
    // blend modes) are drawn over the whole of B where anything of them shows.
    const std::vector<TRect> Whole{B};
    const std::vector<TRect>& Clips = L->BlendMode == 0 ? Parts[I] : Whole;
    switch (L->LayerType) {
      case TLayerType::ltData:
        if (!L->Data()) break;
        // Must run before the shared code below, which reads the layer's bitmap, mask and bounds.
        L->Data()->PrepareBitmaps(L);
        [[fallthrough]];
      case TLayerType::ltBitmap: {
        if (L->Bitmap()->Empty()) break;
        const TBitmap* Mask = L->Mask()->Empty() ? nullptr : L->Mask();
        const TRect LayerRect = L->BoundsRect();
        const TRect LayerDest = ToDest(LayerRect);
        // The shadow of the layer being dragged comes back when the drag ends.
        const bool Dragged = FMoveState == 2 && L == D->CurrentLayer();
        // Drawn before the layer itself, so that the layer's pixels come to lie on its shadow.
        if (L->ShadowInfos.DrawShadow && !L->Transformation() && !Dragged) {
          const TRect SS = ShadowRect(LayerRect, L->ShadowInfos);
          DrawLayerShadow(Mask, Buf, LayerRect, LayerDest, SS, ToDest(SS), ClipSrc, B, L->Opacity, L->ShadowInfos);
        }
        if (TTransformation* T = L->Transformation()) {
          DrawTransformedBlend(L->Bitmap(), Buf, LayerDest, B, *T, L->Opacity, Mask,
                               static_cast<uint8_t>(L->BlendMode));
          break;
        }
        for (const TRect& C : Clips) {
          // The ways are tried in order: the kept sampling, then the 24-bit stretch, then the
          // general blend for what neither took. Layers with a blend mode go straight to the last.
          if (L->BlendMode == 0 && !AtImageScale && DrawSampled(L, Mask, Buf, LayerDest, C)) {
            // Blended from the layer's kept sampling.
          } else if (L->BlendMode != 0 || !StretchLayer24(L->Bitmap(), Mask, L->Opacity, Buf, LayerDest, C)) {
            StretchDrawBlend(L->Bitmap(), Buf, LayerDest, C, L->Opacity, Mask, L->BlendMode);
          }
        }
        break;
      }
      case TLayerType::ltAdjust:
        // Changes the pixels composed so far, so it depends on the order from bottom to top. As
        // the parts do not overlap, no pixel is adjusted twice.
        for (const TRect& C : Parts[I]) ApplyAdjustLayer(Buf, L->AdjustInfos, L->Opacity, C);
        break;
      case TLayerType::ltColor:
        for (const TRect& C : Clips) ApplyColorLayer(Buf, L->Color, L->Opacity, L->Color2 != 0, C, L->BlendMode);
        break;
    }
  }
}

// Draws the layer from a sampling kept at its target size, making one if there is room. False
// means nothing was drawn and the caller must draw the layer another way. It applies where the
// layer is shrunk to half or less in both directions.
bool TMyImageLayeredView::DrawSampled(const TLayerItem* L, const TBitmap* Mask, TBitmap* Buf, const TRect& LayerDest,
                                      const TRect& B) {
  const TBitmap* Src = L->Bitmap();
  const int DW = LayerDest.Width(), DH = LayerDest.Height();
  // Layers whose pixels are made at paint time (text and the like) are not kept.
  if (!KeepComposite || L->LayerType != TLayerType::ltBitmap || DW < 1 || DH < 1 || 2 * int64_t(DW) > Src->Width() || 2 * int64_t(DH) > Src->Height() ||
      !StretchLayer24Takes(Src, Mask, Buf))
    return false;
  ++FSampleClock;
  for (TKeptSample& K : FSamples)
    if (K.Layer == L && K.Copy->Samples(Src, Mask, DW, DH)) {
      K.Used = FSampleClock;
      // The last argument is false in the paint that makes a sampling and turns true from paint
      // KeepFrom on.
      K.Copy->Draw(Src, Mask, L->Opacity, Buf, LayerDest, B, FPaints >= K.KeepFrom);
      return true;
    }
  const int64_t LayerBytes = 3 * (int64_t(Src->Width()) * Src->Height() +
                                  (Mask ? int64_t(Mask->Width()) * Mask->Height() : 0));
  // A layer's samplings together may take a quarter of its own bytes. A layer of 4000 by 3000
  // without a mask has 36,000,000 bytes, so 9,000,000 are allowed: one sampling at 2000 by 1500
  // fills that, while four fit at 1000 by 750.
  const int64_t Budget = LayerBytes / 4, Need = 3 * int64_t(DW) * DH * (Mask ? 2 : 1);
  // The loop below relies on this test: with nothing held, Need fits the budget, so the loop ends
  // before Oldest could be the end iterator.
  if (Need > Budget) return false;
  // The layer's least recently drawn samplings make room.
  for (;;) {
    int64_t Held = 0;
    auto Oldest = FSamples.end();
    for (auto It = FSamples.begin(); It != FSamples.end(); ++It) {
      if (It->Layer != L) continue;
      Held += It->Copy->Bytes();
      if (Oldest == FSamples.end() || It->Used < Oldest->Used) Oldest = It;
    }
    if (Held + Need <= Budget) break;
    FSamples.erase(Oldest);
  }
  auto Copy = std::make_unique<TSampledLayer24>(Src, Mask, DW, DH);
  Copy->Draw(Src, Mask, L->Opacity, Buf, LayerDest, B, false);
  FSamples.push_back({L, std::move(Copy), FSampleClock, FPaints + 1});
  return true;
}

namespace {

// The source index a nearest-pixel stretch of Len source pixels onto Span target pixels
// from Start reads for the target index X; -1 outside the span (the stretch's rule).
int NearestIndex(int X, int Start, int Span, int Len) {
  if (Span <= 0 || Len <= 0 || X < Start || X >= Start + Span) return -1;
  // 100 source pixels on 50 target pixels from Start 10: X = 12 reads (12 - 10) / 0.5 = 4. The min
  // keeps a rounding error at the far end from passing the last pixel.
  return std::min(Trunc((X - Start) / (static_cast<double>(Span) / Len)), Len - 1);
}

// Along one axis over [From, To): the layer stretched on its own (LayerStart, LayerSpan,
// Len pixels) reads the pixel the composite (WholeStart, WholeSpan, WholeLen pixels)
// reads there minus the layer's position Pos, and covers the same target pixels.
bool SameAxis(int From, int To, int LayerStart, int LayerSpan, int Len, int WholeStart, int WholeSpan,
              int WholeLen, int Pos) {
  for (int X = From; X < To; ++X) {
    const int L = NearestIndex(X, LayerStart, LayerSpan, Len);
    int C = NearestIndex(X, WholeStart, WholeSpan, WholeLen);
    if (C >= 0) C -= Pos;
    // Composite pixels beside the layer count as -1, so both ways must also agree on where the
    // layer is absent. For a layer of 10 pixels at Pos 20, composite index 25 becomes 5 and index
    // 35 becomes -1.
    if (C < 0 || C >= Len) C = -1;
    if (L != C) return false;
  }
  return true;
}

}  // namespace

// Tells whether scaling the finished composite gives the same pixels in B as scaling each layer
// and then blending. The columns and rows of B are compared separately, so the cost per layer
// grows with width plus height and not with the area.
bool TMyImageLayeredView::CompositeMatchesLayers(const TRect& B) {
  TMyImageLayered* D = FImage;
  const TBitmap* Image = D->ViewBitmap();
  // A picture too large to keep a second time is blended at every paint.
  if (int64_t(Image->Width()) * Image->Height() > MaxCompositePixels) return false;
  const TRect Whole = BmpToBuffer({0, 0, Image->Width(), Image->Height()});
  const TLayerItem* Bkg = D->Layers()->GetItem(0);
  // An opaque background over the whole image: the composite needs nothing beneath it.
  if (!Bkg || !Bkg->Visible || Bkg->Opacity < 100 || Bkg->LayerType != TLayerType::ltBitmap || Bkg->Transformation() ||
      !Bkg->Mask()->Empty() || Bkg->Bitmap()->Transparent || Bkg->BlendMode != 0 || Bkg->ShadowInfos.DrawShadow ||
      Bkg->Pos != TPoint{0, 0} || Bkg->Bitmap()->Width() != Image->Width() ||
      Bkg->Bitmap()->Height() != Image->Height())
    return false;
  for (int I = 0; I < D->Layers()->Count(); ++I) {
    const TLayerItem* L = D->Layers()->GetItem(I);
    if (!L->Visible || L->Opacity == 0) continue;
    // These have no bitmap to sample; they change the pixels beneath them, so no position can
    // differ between the two ways.
    if (L->LayerType == TLayerType::ltAdjust || L->LayerType == TLayerType::ltColor) continue;
    // Other layer types, transformations and shadows are not drawn by the nearest-pixel rule that
    // SameAxis compares.
    if (L->LayerType != TLayerType::ltBitmap || L->Transformation() || L->ShadowInfos.DrawShadow) return false;
    if (L->Bitmap()->Empty()) continue;
    const TRect LD = BmpToBuffer(L->BoundsRect());
    const int W = L->Bitmap()->Width(), H = L->Bitmap()->Height();
    if (!SameAxis(B.Left, B.Right, LD.Left, LD.Width(), W, Whole.Left, Whole.Width(), Image->Width(), L->Pos.X) ||
        !SameAxis(B.Top, B.Bottom, LD.Top, LD.Height(), H, Whole.Top, Whole.Height(), Image->Height(), L->Pos.Y))
      return false;
  }
  return true;
}

// BmpRect is in image pixels, and nullptr means that everything changed. Nothing is composed here:
// tiles and samplings are merely marked, so several changes between two paints cost one
// recomposition.
void TMyImageLayeredView::PictureChanged(const TRect* BmpRect) {
  if (!FImage) {
    FSamples.clear();
  } else if (!FSamples.empty()) {
    // Samplings of layers no longer in the document go; those of the layers under the
    // change sample the changed rows again (all of them for a change everywhere).
    TRect R = BmpRect ? *BmpRect : TRect{};
    InflateRect(R, 1, 1);
    std::vector<const TLayerItem*> Present;
    for (int I = 0; I < FImage->Layers()->Count(); ++I) Present.push_back(FImage->Layers()->GetItem(I));
    // Comes before the loop that reads K.Layer: the pointer of a removed layer may no longer be
    // valid, and here just its address is compared.
    std::erase_if(FSamples, [&](const TKeptSample& K) {
      return std::find(Present.begin(), Present.end(), K.Layer) == Present.end();
    });
    for (TKeptSample& K : FSamples) {
      TRect Common;
      if (!BmpRect) {
        K.Copy->Forget();
        // After a change everywhere the next paint still passes false to Draw, and the one after
        // it passes true.
        K.KeepFrom = FPaints + 2;
      }
      else if (IntersectRect(Common, R, K.Layer->BoundsRect()))
        K.Copy->Forget(Common.Top - K.Layer->Pos.Y, Common.Bottom - K.Layer->Pos.Y);
    }
  }
  if (FTileValid.empty()) return;
  if (!BmpRect) {
    std::fill(FTileValid.begin(), FTileValid.end(), 0);
    return;
  }
  TRect R = *BmpRect;
  // A change one pixel wide may be rounded into its neighbours at the zoom.
  InflateRect(R, 1, 1);
  // The first tile is rounded down and the end rounded up. If tiles were 100 pixels wide, columns
  // 150 to 310 would give X0 = 1 and X1 = 4, which clears tiles 1, 2 and 3. Negative edges are
  // raised to 0 first.
  const int X0 = std::max(R.Left, 0) / CompositeTile, Y0 = std::max(R.Top, 0) / CompositeTile;
  const int X1 = std::min((std::max(R.Right, 0) + CompositeTile - 1) / CompositeTile, FTilesX);
  const int Y1 = std::min((std::max(R.Bottom, 0) + CompositeTile - 1) / CompositeTile, FTilesY);
  for (int y = Y0; y < Y1; ++y)
    for (int x = X0; x < X1; ++x) FTileValid[size_t(y) * FTilesX + x] = 0;
}

// Brings the tiles touched by Under, in image pixels, up to date and leaves the others as they
// are. Tiles are not cleared before composing: that relies on the opaque background which
// CompositeMatchesLayers has required.
void TMyImageLayeredView::EnsureComposite(const TRect& Under) {
  const int W = FImage->Width(), H = FImage->Height();
  if (!FComposite || FComposite->Width() != W || FComposite->Height() != H) {
    FComposite = std::make_unique<TBitmap>(W, H, TPixelFormat::pf24bit);
    FTilesX = (W + CompositeTile - 1) / CompositeTile;
    FTilesY = (H + CompositeTile - 1) / CompositeTile;
    // A new bitmap holds no composed pixels, so its tiles start as missing.
    FTileValid.assign(size_t(FTilesX) * FTilesY, 0);
  }
  TRect U;
  if (!IntersectRect(U, Under, {0, 0, W, H})) return;
  const int X0 = U.Left / CompositeTile, Y0 = U.Top / CompositeTile;
  const int X1 = (U.Right + CompositeTile - 1) / CompositeTile, Y1 = (U.Bottom + CompositeTile - 1) / CompositeTile;
  // Each row of missing tiles is composed as one band.
  for (int y = Y0; y < Y1; ++y) {
    int x = X0;
    while (x < X1) {
      if (FTileValid[size_t(y) * FTilesX + x]) {
        ++x;
        continue;
      }
      // The run extends to the next valid tile, and its flags are set on the way. The last column
      // and row of tiles may be cut by the image's edge, hence the min below.
      int e = x;
      while (e < X1 && !FTileValid[size_t(y) * FTilesX + e]) FTileValid[size_t(y) * FTilesX + e++] = 1;
      TRect T(x * CompositeTile, y * CompositeTile, std::min(e * CompositeTile, W),
              std::min((y + 1) * CompositeTile, H));
      ComposeLayers(FComposite.get(), T, T, true);
      x = e;
    }
  }
}

// True means that B needs no more drawing, also where it misses the image. False leaves the buffer
// untouched for the caller's other ways.
bool TMyImageLayeredView::DrawFromComposite(const TRect& B) {
  if (!KeepComposite || !CompositeMatchesLayers(B)) return false;
  const TBitmap* Image = FImage->ViewBitmap();
  const TRect Whole = BmpToBuffer({0, 0, Image->Width(), Image->Height()});
  // The image pixels the buffer rectangle reads.
  TRect Cut;
  if (!IntersectRect(Cut, B, Whole)) return true;
  const int W = Image->Width(), H = Image->Height();
  // The exclusive edges are turned into the last pixel read and back. At half size with the image
  // at 0, buffer columns 10 to 20 read image pixels 20 to 38, so Under runs from 20 to 39.
  const TRect Under(NearestIndex(Cut.Left, Whole.Left, Whole.Width(), W),
                    NearestIndex(Cut.Top, Whole.Top, Whole.Height(), H),
                    NearestIndex(Cut.Right - 1, Whole.Left, Whole.Width(), W) + 1,
                    NearestIndex(Cut.Bottom - 1, Whole.Top, Whole.Height(), H) + 1);
  if (const TBitmap* Alone = LoneBackground()) {
    // The composite would be a copy of the background: the picture is held once.
    FComposite.reset();
    // The flags go with the bitmap: PictureChanged takes an empty list as nothing to mark, and
    // EnsureComposite sets both up again when another layer shows.
    FTileValid.clear();
    FTilesX = FTilesY = 0;
    StretchDrawBitmap(Alone, FPaintBuffer.get(), Whole, B);
    return true;
  }
  EnsureComposite(Under);
  StretchDrawBitmap(FComposite.get(), FPaintBuffer.get(), Whole, B);
  return true;
}

// Gives the background's bitmap if no other layer shows, otherwise nullptr. Another pixel format
// than 24-bit also gives nullptr, and the picture then goes through the tiles.
const TBitmap* TMyImageLayeredView::LoneBackground() const {
  // CompositeMatchesLayers has found the background opaque over the whole image.
  const TLayerItem* Bkg = FImage->Layers()->GetItem(0);
  if (!Bkg || Bkg->Bitmap()->PixelFormat() != TPixelFormat::pf24bit) return nullptr;
  for (int I = 1; I < FImage->Layers()->Count(); ++I) {
    const TLayerItem* L = FImage->Layers()->GetItem(I);
    if (L->Visible && L->Opacity != 0) return nullptr;
  }
  return Bkg->Bitmap();
}

// Builds the picture in a fixed order: the image itself, the current layer's bounds, the overlay,
// then the grid on top. R is in client coordinates and B is the same area in the buffer.
void TMyImageLayeredView::ComposeToBuffer(TRect R) {
  if (!IntersectRect(R, R, ImgVisibleRect())) return;
  // Raised before any layer is drawn, because DrawSampled compares it with KeepFrom.
  ++FPaints;
  PrepareBuffer();
  TMyImageLayered* D = FImage;
  TBitmap* Buf = FPaintBuffer.get();
  const TPoint O = BufferOrigin();
  TRect B = R;
  OffsetRect(B, -O.X, -O.Y);
  const double z = Zoom();
  const bool Reduced = OptimizeMode() == TOptimizeMode::omAllways || (OptimizeMode() == TOptimizeMode::omReduction && z < 1);
  const bool Transparent = D->NeedBkgTransparency();
  if (D->DisableLayersPainting) {
    DrawZoomed(D->Bitmap(), B);
  } else if (!Transparent && !Reduced && DrawFromComposite(B)) {
    // Scaled from the kept composite.
  } else if (Transparent || !Reduced) {
    // The pattern is laid from the image's corner and not from B's, so that areas painted at
    // different times join without a seam. It has to be there before the layers are blended over
    // it.
    if (Transparent) TilePattern(TransparentBrush(), Buf, ImageZoom().X() - O.X, ImageZoom().Y() - O.Y, B, 100);
    TRect ClipSrc = ClientToBmp(R);
    CheckErrorConversion(ClipSrc);
    ComposeLayers(Buf, B, ClipSrc, false);
  } else {
    // The whole image's place in the buffer: the reduced copy has its size.
    const TRect Whole = BmpToBuffer({0, 0, D->Width(), D->Height()});
    const bool Smooth = ImageZoom().Optimized && z < 1;
    // A reduced copy of exactly this size is just copied in. Without one the picture is scaled
    // now, and a copy is requested below for later paints.
    if (const TBitmap* Copy = Smooth ? ReducedCopy().Find(Whole.Width(), Whole.Height()) : nullptr) {
      CopyRows(Copy, Whole.Left, Whole.Top, Buf, B);
    } else {
      if (D->BackgroundAlone()) {
        // The composite would be a copy of the background: drawn from the background.
        DrawZoomed(D->Layers()->GetItem(0)->Bitmap(), B);
      } else {
        TRect Under = ClientToBmp(R);
        CheckErrorConversion(Under);
        TBitmap* Composite = D->Bitmap();
        // Merges the layers just for the image pixels under R before they are scaled.
        D->MergeInto(Composite, 0, 0, Under, false);
        DrawZoomed(Composite, B);
      }
      if (Smooth)
        ReducedCopy().Request(Whole.Width(), Whole.Height(), [D, W = D->Width(), H = D->Height()] {
          // The layers composed afresh into a picture of the worker's own.
          auto Picture = std::make_unique<TBitmap>(W, H, TPixelFormat::pf24bit);
          D->MergeInto(Picture.get(), 0, 0, NoClipRect, false);
          return Picture;
        });
    }
  }
  TCanvas* C = Buf->Canvas();
  if (D->DrawLayerActiveBounds() && D->LayerIndex() > 0 && D->CurrentLayer()) {
    TClipSaver Saved(C);
    // Exclusive-or outside B would switch off dots that an earlier paint left in the buffer. The
    // pen is put back to copying afterwards, as the grid is drawn with the same canvas.
    C->SetClipRect(B);
    C->Pen.Width = 1;
    C->Pen.Style = TPenStyle::psDot;
    C->Pen.Mode = TPenMode::pmXor;
    C->Pen.Color = 0xFFD8CE;
    C->Brush.Style = TBrushStyle::bsClear;
    C->Rectangle(BmpToBuffer(D->CurrentLayer()->BoundsRect()));
    C->Pen.Mode = TPenMode::pmCopy;
    C->Pen.Style = TPenStyle::psSolid;
  }
  switch (D->OverlayFx()) {
    case TOverlayFx::ofxGray: ApplyGrayOverlay(Buf, B); break;
    case TOverlayFx::ofxTransparent:
      TilePattern(TransparentBrush(), Buf, ImageZoom().X() - O.X, ImageZoom().Y() - O.Y, B, 47);
      break;
    case TOverlayFx::ofxWhite: ApplyColorTint(Buf, clWhite, 60, false, B); break;
    case TOverlayFx::ofxBlack: ApplyColorTint(Buf, clBlack, 60, false, B); break;
    case TOverlayFx::ofxNone: break;
  }
  if (ShowGrid()) {
    TClipSaver Saved(C);
    C->SetClipRect(B);
    DrawGrid(C, -O.X, -O.Y);
  }
}

void TMyImageLayeredView::CopyBufferToScreen(TRect R) {
  // The same cut as in ComposeToBuffer, so just the pixels composed there reach the screen.
  if (!IntersectRect(R, R, ImgVisibleRect())) return;
  const TPoint O = BufferOrigin();
  CopyRows(FPaintBuffer.get(), O.X, O.Y, const_cast<TBitmap*>(Screen()), R);
}

// R is in image pixels and grows by the place of its shadow. {10, 10, 20, 20} with offsets of 5
// and a blur of 3 has its shadow in {12, 12, 28, 28}, so {10, 10, 28, 28} is repainted.
void TMyImageLayeredView::RepaintImageRectWithShadow(TRect R, const TLayerItem* L) {
  if (L->ShadowInfos.DrawShadow) {
    TRect S = R;
    OffsetRect(S, L->ShadowInfos.DX, L->ShadowInfos.DY);
    const int Blur = static_cast<int>(L->ShadowInfos.Blur);
    InflateRect(S, Blur, Blur);
    UnionRect(R, R, S);
  }
  RepaintBmpRect(R);
}

// R is relative to the current layer. Without a document or a current layer nothing happens.
void TMyImageLayeredView::RepaintLayerRect(TRect R) {
  if (!FImage || !FImage->CurrentLayer()) return;
  RepaintImageRectWithShadow(FImage->LayerToBmp(R), FImage->CurrentLayer());
}

// ---- Layer coordinates and the layer move

TRect TMyImageLayeredView::ClientToLayer(const TRect& R) { return FImage->BmpToLayer(ClientToBmp(R)); }
// Like the other conversions here, this needs a document to be set.
TPoint TMyImageLayeredView::ClientToLayer(const TPoint& P) { return FImage->BmpToLayer(ClientToBmp(P)); }
TRect TMyImageLayeredView::LayerToClient(const TRect& R) { return BmpToClient(FImage->LayerToBmp(R)); }
TPoint TMyImageLayeredView::LayerToClient(const TPoint& P) { return BmpToClient(FImage->LayerToBmp(P)); }

bool TMyImageLayeredView::PtInLayer(const TPoint& P) {
  if (!FImage || !FImage->CurrentLayer()) return false;
  if (FImage->LayerIndex() == 0) return PtInImage(P);
  const TBitmap* B = FImage->CurrentLayer()->Bitmap();
  return PtInRect({0, 0, B->Width(), B->Height()}, ClientToLayer(P));
}

// Looks from the top layer down and returns the first hit, or nullptr outside the image. X and Y
// are client coordinates.
TLayerItem* TMyImageLayeredView::LayerAtPos(int X, int Y) {
  if (!FImage || !PtInImage({X, Y})) return nullptr;
  const TPoint P = ClientToBmp(TPoint{X, Y});
  for (int I = FImage->Layers()->Count() - 1; I >= 0; --I) {
    TLayerItem* L = FImage->Layers()->GetItem(I);
    if (!L->Visible || (L->LayerType != TLayerType::ltBitmap && L->LayerType != TLayerType::ltData)) continue;
    const TPoint Q{P.X - L->Pos.X, P.Y - L->Pos.Y};
    if (!PtInRect({0, 0, L->Bitmap()->Width(), L->Bitmap()->Height()}, Q)) continue;
    // A mask value of 255 lets the click through to the layers below. The mask has three bytes per
    // pixel, and the size test keeps the read inside a mask smaller than its layer.
    if (FImage->CheckLayerTranspOnSelect && !L->Mask()->Empty() && Q.X < L->Mask()->Width() &&
        Q.Y < L->Mask()->Height() && L->Mask()->ScanLine(Q.Y)[Q.X * 3] == 255)
      continue;
    return L;
  }
  return nullptr;
}

// The background at index 0 cannot be moved, nor can hidden or locked layers. With CheckPoint
// false P is ignored, which is how the key handlers ask.
bool TMyImageLayeredView::CanMoveLayer(const TPoint& P, bool CheckPoint) {
  if (!FImage || SelectionMode() != TSelMode::smMoveLayer || FImage->LayerIndex() <= 0) return false;
  const TLayerItem* L = FImage->CurrentLayer();
  if (!L || !L->Visible || L->Locked || (L->LayerType != TLayerType::ltBitmap && L->LayerType != TLayerType::ltData)) return false;
  if (!CheckPoint) return true;
  const TPoint Q = ClientToLayer(P);
  if (!PtInRect({0, 0, L->Bitmap()->Width(), L->Bitmap()->Height()}, Q)) return false;
  if (AutoSelectLayer && FImage->CheckLayerTranspOnSelect && !L->Mask()->Empty() && Q.X < L->Mask()->Width() &&
      Q.Y < L->Mask()->Height())
    return L->Mask()->ScanLine(Q.Y)[Q.X * 3] != 255;
  return true;
}

// Makes the same test as DoMouseDown, so the move cursor shows where a press would start a move.
void TMyImageLayeredView::UpdateCursor(int X, int Y) {
  if (CanMoveLayer({X, Y}, AutoSelectLayer)) viewport()->setCursor(MoveLayerCursor);
  else TMyImage::UpdateCursor(X, Y);
}

void TMyImageLayeredView::MoveLayerTo(int X, int Y, bool Notify) {
  TLayerItem* L = FImage->CurrentLayer();
  if (!L) return;
  TRect R = L->BoundsRect();
  L->Pos = {X, Y};
  // Old and new bounds are repainted together: the layer has to vanish from its former place as
  // well.
  UnionRect(R, R, L->BoundsRect());
  RepaintImageRectWithShadow(R, L);
  if (Notify) emit OnMovingLayer(FMoveState == 2 ? TSelOption::soChanging : TSelOption::soChanged);
}

void TMyImageLayeredView::FireMoveStage(TSelOption Stage) {
  emit OnMovingLayer(Stage);
  // Looked up after the signal, since a listener may have changed the document or its current
  // layer.
  const TLayerItem* L = FImage ? FImage->CurrentLayer() : nullptr;
  if (Stage == TSelOption::soEnd && FMoveState == 2 && L && L->ShadowInfos.DrawShadow) {
    // ComposeLayers leaves out the dragged layer's shadow in state 2, so the state is reset before
    // this repaint in place brings the shadow back.
    FMoveState = 0;
    MoveLayerTo(L->Pos.X, L->Pos.Y, false);
  }
}

// Works from the positions stored at the press and not from the last step, so rounding does not
// add up during the drag.
void TMyImageLayeredView::DragLayer() {
  FMoveShiftDown = LastModifiers() & Qt::ShiftModifier;
  TPoint P = ClientToBmp(LastMousePos());
  if (FMoveShiftDown) {
    // Shift holds the layer to the axis with the larger movement: 12 across and 5 down moves it
    // across only. Equal distances move it down or up.
    if (std::abs(P.Y - FLayerPtOrigin.Y) >= std::abs(P.X - FLayerPtOrigin.X)) P.X = FLayerPtOrigin.X;
    else P.Y = FLayerPtOrigin.Y;
  }
  int X = FLayerOrigin.X + P.X - FLayerPtOrigin.X, Y = FLayerOrigin.Y + P.Y - FLayerPtOrigin.Y;
  if (GridAlign) {
    const double G = CalcGridWidth();
    // Rounds toward 0 to a grid line, then to a whole pixel. With G = 8, 21 becomes 16; with G =
    // 2.5, 9 becomes 7.5 and then 7.
    X = Trunc(Trunc(X / G) * G);
    Y = Trunc(Trunc(Y / G) * G);
  }
  MoveLayerTo(X, Y, true);
}

void TMyImageLayeredView::DoMouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y,
                                      bool Double) {
  if (FImage) {
    // A press in the middle of a drag closes that move first, so listeners get its end before
    // another can start.
    if (FMoveState == 2) FireMoveStage(TSelOption::soEnd);
    if (AutoSelectLayer && SelectionMode() == TSelMode::smMoveLayer) {
      if (TLayerItem* L = LayerAtPos(X, Y)) {
        // Must come before CanMoveLayer, which tests the document's current layer.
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
  // Movement is measured in image pixels, so a shaky click at a high zoom starts nothing. The
  // layer follows from the next move on; nothing is lost, as DragLayer measures from the press.
  if (FMoveState == 1 && ClientToBmp(TPoint{X, Y}) != FLayerPtOrigin) {
    FireMoveStage(TSelOption::soStart);
    FMoveState = 2;
  } else if (FMoveState == 2) {
    DragLayer();
  }
  TMyImage::DoMouseMove(Shift, X, Y);
}

void TMyImageLayeredView::DoMouseUp(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y) {
  if (FMoveState == 2) {
    // A layer brought back to where it began reports an end but no change. Both signals go out
    // before the state is reset, because FireMoveStage tests for 2.
    if (FImage->CurrentLayer()->Pos != FLayerOrigin) FireMoveStage(TSelOption::soChanged);
    FireMoveStage(TSelOption::soEnd);
  }
  FMoveState = 0;
  TMyImage::DoMouseUp(Button, Shift, X, Y);
}

void TMyImageLayeredView::DoKeyDown(int& Key, Qt::KeyboardModifiers Shift) {
  TMyImage::DoKeyDown(Key, Shift);
  if (!FImage) return;
  const bool ShiftNow = Shift & Qt::ShiftModifier;
  if (FMoveState == 2 && Key == Qt::Key_Escape) {
    // Still in state 2, so the way back is told as soChanging and the end follows without
    // soChanged.
    MoveLayerTo(FLayerOrigin.X, FLayerOrigin.Y, true);
    FireMoveStage(TSelOption::soEnd);
    FMoveState = 0;
    return;
  }
  // Pressing or releasing Shift takes effect at once, from the last mouse position, without
  // waiting for a move.
  if (FMoveState == 2 && ShiftNow != FMoveShiftDown && CanMoveLayer({}, false)) {
    DragLayer();
    return;
  }
  int DX = 0, DY = 0;
  if (!ArrowKeyDirection(Key, DX, DY)) return;
  if (!CanMoveLayer({}, false)) return;
  // Steps are image pixels, so one key press covers more of the screen at a higher zoom.
  const int Step = (ShiftNow || CapsLockOn()) ? 8 : 1;
  const TPoint P = FImage->CurrentLayer()->Pos;
  MoveLayerTo(P.X + DX * Step, P.Y + DY * Step, true);
  RefreshCursor();
}

void TMyImageLayeredView::DoKeyUp(int& Key, Qt::KeyboardModifiers Shift) {
  TMyImage::DoKeyUp(Key, Shift);
  // The counterpart of the Shift test in DoKeyDown: letting go of Shift frees the held axis at
  // once.
  if (FImage && FMoveState == 2 && bool(Shift & Qt::ShiftModifier) != FMoveShiftDown && CanMoveLayer({}, false))
    DragLayer();
}

// Falls back to 96 without a document or when its resolution is not above 0, so the result is
// greater than 0 in any case.
double TMyImageLayeredView::GridResolution() const {
  return FImage && FImage->ResolutionX > 0 ? FImage->ResolutionX : 96.0;
}
