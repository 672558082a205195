/*
 * Whole-bitmap operations: copying, cropping, mirroring, turning, shifting, resizing and framing.
 * Copies and mirrors of 24-bit bitmaps go to dedicated pixel routines, while other formats, and
 * shifts in every format, go through the canvas. Operations that move pixels within one bitmap on
 * the canvas read from a snapshot of it. Those that change its size build the result in a
 * temporary bitmap and assign it back.
 */
#include "pixel/ImgUtils.h"

#include <cstdlib>
#include <memory>

#include "pixel/BmpData24.h"
#include "pixel/ImgUtils24.h"

namespace {

bool IsPaletteFormat(TPixelFormat F) { return F == TPixelFormat::pf1bit || F == TPixelFormat::pf4bit || F == TPixelFormat::pf8bit; }

// Dest emptied, in Src's format, with Src's palette for the indexed formats.
void TakeFormat(const TBitmap* Src, TBitmap* Dest) {
  // Format and palette are set while Dest has no pixels; the callers give it a size only
  // afterwards.
  Dest->Clear();
  Dest->SetPixelFormat(Src->PixelFormat());
  if (IsPaletteFormat(Src->PixelFormat())) Dest->SetPalette(Src->Palette());
}

void TakeTransparency(const TBitmap* Src, TBitmap* Dest) {
  Dest->SetTransparentColor(Src->TransparentColor());
  Dest->Transparent = Src->Transparent;
}

// A copy of the bitmap to read from while the bitmap itself is written: the canvas copy
// of a bitmap onto itself must not read pixels it has already moved.
std::unique_ptr<TBitmap> Snapshot(const TBitmap* Bitmap) {
  auto Copy = std::make_unique<TBitmap>();
  Copy->Assign(Bitmap);
  return Copy;
}

// Copies SrcRect of From onto DestRect of Bitmap through the canvas, with SRCCOPY.
void CanvasCopy(TBitmap* Bitmap, const TRect& DestRect, TBitmap* From, const TRect& SrcRect) {
  TCanvas* C = Bitmap->Canvas();
  // The canvas belongs to the caller's bitmap, so its copy mode is put back after the copy.
  const TCopyMode Mode = C->CopyMode;
  C->CopyMode = TCopyMode::cmSrcCopy;
  C->CopyRect(DestRect, From->Canvas(), SrcRect);
  C->CopyMode = Mode;
}

// The canvas path of the mirrors: R, cut to the canvas's clip, copied onto itself with a
// destination rectangle whose extents run backwards. Our canvas takes a reversed
// rectangle by its two edges, so the edges are swapped as they stand.
void CanvasMirror(TBitmap* Bitmap, bool Horizontal, bool Vertical) {
  TRect R;
  if (!IntersectRect(R, NoClipRect, Bitmap->Canvas()->ClipRect())) return;
  // For a clip of 10 by 4, a horizontal mirror gives D = (10, 0, 0, 4). Swapping both pairs gives
  // (10, 4, 0, 0), which is a half turn.
  const TRect D{Horizontal ? R.Right : R.Left, Vertical ? R.Bottom : R.Top, Horizontal ? R.Left : R.Right,
                Vertical ? R.Top : R.Bottom};
  auto Copy = Snapshot(Bitmap);
  CanvasCopy(Bitmap, D, Copy.get(), R);
}

}  // namespace

void CopyBitmapRect(const TBitmap* Src, TBitmap* Dest, const TRect& Rect) {
  // Src and Dest must differ, because TakeFormat empties Dest before Src is read.
  if (!Src || !Dest || Src == Dest) return;
  TRect R = Rect;
  ClipRectToBitmap(R, Src);
  TakeFormat(Src, Dest);
  Dest->SetSize(R.Right - R.Left, R.Bottom - R.Top);
  if (!Dest->Empty()) {
    // The whole of Src is placed at a negative offset and Dest's size cuts it: for a rectangle
    // starting at (5, 3), source pixel (5, 3) lands on (0, 0).
    if (Src->PixelFormat() == TPixelFormat::pf24bit)
      CopyBitmap24At(Src, Dest, -R.Left, -R.Top);
    else
      CanvasCopy(Dest, BitmapRect(Dest), const_cast<TBitmap*>(Src), R);
  }
  TakeTransparency(Src, Dest);
}

void CropBitmap(TBitmap* Bitmap, const TRect& Rect) {
  if (!Bitmap || Bitmap->Empty()) return;
  // The detour is needed because CopyBitmapRect refuses to copy a bitmap onto itself.
  TBitmap Temp;
  CopyBitmapRect(Bitmap, &Temp, Rect);
  Bitmap->Assign(&Temp);
}

void FlipBitmapVertical(TBitmap* Bitmap) {
  if (!Bitmap || Bitmap->Empty()) return;
  if (Bitmap->PixelFormat() == TPixelFormat::pf24bit)
    FlipVertical24(Bitmap, NoClipRect);
  else
    CanvasMirror(Bitmap, false, true);
}

void FlipBitmapHorizontal(TBitmap* Bitmap) {
  if (!Bitmap || Bitmap->Empty()) return;
  if (Bitmap->PixelFormat() == TPixelFormat::pf24bit)
    FlipHorizontal24(Bitmap, NoClipRect);
  else
    CanvasMirror(Bitmap, true, false);
}

void RotateBitmap180(TBitmap* Bitmap) {
  if (!Bitmap || Bitmap->Empty()) return;
  if (Bitmap->PixelFormat() == TPixelFormat::pf24bit)
    Rotate180Rect24(Bitmap, NoClipRect);
  else
    CanvasMirror(Bitmap, true, true);
}

// Without Wrap the strip that is uncovered keeps its old pixels: at width 10 and DX 3, columns 0
// to 6 move to 3 to 9, and columns 0 to 2 stay as they were. With Wrap, the pixels pushed out on
// one side come back on the other.
void OffsetBitmap(TBitmap* Bitmap, int DX, int DY, bool Wrap) {
  if (!Bitmap || Bitmap->Empty()) return;
  if (Wrap) {
    if (DX != 0) OffsetBitmapWrapH(Bitmap, DX);
    if (DY != 0) OffsetBitmapWrapV(Bitmap, DY);
    return;
  }
  const int W = Bitmap->Width(), H = Bitmap->Height();
  // A shift of the whole size or more moves nothing into view: every pixel stays.
  if (DX != 0 && std::abs(DX) < W) {
    auto Copy = Snapshot(Bitmap);
    if (DX > 0)
      CanvasCopy(Bitmap, {DX, 0, W, H}, Copy.get(), {0, 0, W - DX, H});
    else
      CanvasCopy(Bitmap, {0, 0, W + DX, H}, Copy.get(), {-DX, 0, W, H});
  }
  if (DY != 0 && std::abs(DY) < H) {
    // A fresh snapshot, taken after the horizontal step; reusing the earlier one would bring back
    // the unshifted columns.
    auto Copy = Snapshot(Bitmap);
    if (DY > 0)
      CanvasCopy(Bitmap, {0, DY, W, H}, Copy.get(), {0, 0, W, H - DY});
    else
      CanvasCopy(Bitmap, {0, 0, W, H + DY}, Copy.get(), {0, -DY, W, H});
  }
}

void OffsetBitmapWrapV(TBitmap* Bitmap, int DY) {
  if (!Bitmap || Bitmap->Empty()) return;
  const int W = Bitmap->Width(), H = Bitmap->Height();
  // The remainder keeps the sign of DY, so both directions reduce to less than one height: at
  // height 10, -13 becomes -3, rows 3 to 9 move to 0 to 6, and rows 0 to 2 to 7 to 9. Whole
  // multiples of the height change nothing.
  DY %= H;
  if (DY == 0) return;
  auto Copy = Snapshot(Bitmap);
  if (DY > 0) {
    CanvasCopy(Bitmap, {0, DY, W, H}, Copy.get(), {0, 0, W, H - DY});
    CanvasCopy(Bitmap, {0, 0, W, DY}, Copy.get(), {0, H - DY, W, H});
  } else {
    const int C = -DY;
    CanvasCopy(Bitmap, {0, 0, W, H - C}, Copy.get(), {0, C, W, H});
    CanvasCopy(Bitmap, {0, H - C, W, H}, Copy.get(), {0, 0, W, C});
  }
}

void OffsetBitmapWrapH(TBitmap* Bitmap, int DX) {
  if (!Bitmap || Bitmap->Empty()) return;
  const int W = Bitmap->Width(), H = Bitmap->Height();
  // Reduced as in OffsetBitmapWrapV: at width 10, 13 becomes 3, so columns 0 to 6 move to 3 to 9
  // and columns 7 to 9 to 0 to 2.
  DX %= W;
  if (DX == 0) return;
  auto Copy = Snapshot(Bitmap);
  if (DX > 0) {
    CanvasCopy(Bitmap, {DX, 0, W, H}, Copy.get(), {0, 0, W - DX, H});
    CanvasCopy(Bitmap, {0, 0, DX, H}, Copy.get(), {W - DX, 0, W, H});
  } else {
    const int C = -DX;
    CanvasCopy(Bitmap, {0, 0, W - C, H}, Copy.get(), {C, 0, W, H});
    CanvasCopy(Bitmap, {W - C, 0, W, H}, Copy.get(), {0, 0, C, H});
  }
}

// The frame lies inside Rect. Top and bottom strips take the full width and the sides fit between
// them, so the corners are not painted twice. The canvas's brush keeps the new colour and style
// afterwards.
void FillFrameRect(TCanvas* Canvas, const TRect& Rect, TColor Color, int Width) {
  if (!Canvas || Rect.IsEmpty()) return;
  Canvas->Brush.Style = TBrushStyle::bsSolid;
  Canvas->Brush.Color = Color;
  Canvas->FillRect({Rect.Left, Rect.Top, Rect.Right, Rect.Top + Width});
  Canvas->FillRect({Rect.Left, Rect.Bottom - Width, Rect.Right, Rect.Bottom});
  Canvas->FillRect({Rect.Left, Rect.Top + Width, Rect.Left + Width, Rect.Bottom - Width});
  Canvas->FillRect({Rect.Right - Width, Rect.Top + Width, Rect.Right, Rect.Bottom - Width});
}

// Returns where Src's rectangle lies in Dest, or an empty rectangle, with Dest untouched, when the
// arguments are refused.
TRect CanvasSizeBitmap(const TBitmap* Src, TBitmap* Dest, int Width, int Height, TColor Color, TPosition Position) {
  if (!Src || !Dest || Src == Dest || Width <= 0 || Height <= 0) return {};
  TakeFormat(Src, Dest);
  TCanvas* C = Dest->Canvas();
  C->Brush.Color = Color;
  C->Brush.Style = TBrushStyle::bsSolid;
  Dest->SetSize(Width, Height);
  // The background is painted first over the full new size; the image then covers its part,
  // leaving Color visible around it.
  C->FillRect(BitmapRect(Dest));
  TRect P = BitmapRect(Src);
  AlignRectInRect(P, BitmapRect(Dest), Position);
  if (!Src->Empty()) {
    if (Src->PixelFormat() == TPixelFormat::pf24bit)
      CopyBitmap24At(Src, Dest, P.Left, P.Top);
    else
      CanvasCopy(Dest, P, const_cast<TBitmap*>(Src), BitmapRect(Src));
  }
  TakeTransparency(Src, Dest);
  return P;
}

// The returned rectangle is the old image's place in the new canvas, so a caller can shift its own
// coordinates by Left and Top.
TRect ResizeCanvas(TBitmap* Bitmap, int Width, int Height, TColor Color, TPosition Position) {
  if (!Bitmap || Width <= 0 || Height <= 0) return {};
  TBitmap Temp;
  const TRect P = CanvasSizeBitmap(Bitmap, &Temp, Width, Height, Color, Position);
  Bitmap->Assign(&Temp);
  return P;
}

// Enlarge adds Width pixels on each side: 100 by 50 with Width 5 becomes 110 by 60, the image
// centred. Otherwise the size stays and the border overwrites the outermost pixels within the
// canvas's clip.
void AddBorder(TBitmap* Bitmap, int Width, TColor Color, bool Enlarge) {
  if (!Bitmap) return;
  if (Enlarge)
    ResizeCanvas(Bitmap, Bitmap->Width() + 2 * Width, Bitmap->Height() + 2 * Width, Color, TPosition::poCenter);
  else
    FillFrameRect(Bitmap->Canvas(), Bitmap->Canvas()->ClipRect(), Color, Width);
}
