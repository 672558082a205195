/*
 * Draws the visible part of a zoomed bitmap and keeps zoom, size and position consistent while
 * they are changed. The setters of TImageZoom store a value and pass it on: Update derives the
 * zoom from the fit mode and the size from the zoom, then Reanchor derives the position from the
 * size. Draw maps the visible target area back to source pixels and hands both rectangles to
 * StretchCopyBands, or to TransparentStretch when a colour is to be left out. Setters do not draw,
 * so Draw or Move must follow to show a change.
 */
#include "pixel/ImgZoom.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "pixel/Parallel.h"
#include "platform/Arith.h"
#include "platform/StretchBlt.h"

namespace {

// Source index under the centre of each destination index, as the plain stretch picks it.
std::vector<int> NearestMap(int DestLen, int SrcStart, int SrcLen) {
  // DestLen must be positive. Doubling both sides of the fraction puts the half-pixel centre into
  // whole numbers, and 64 bits keep the product from overflowing. For DestLen = 4 and SrcLen = 2
  // the offsets are 0, 0, 1, 1; since 2i + 1 < 2 * DestLen, an offset stays below SrcLen.
  std::vector<int> M(static_cast<size_t>(DestLen));
  for (int i = 0; i < DestLen; ++i)
    M[i] = SrcStart + static_cast<int>((2 * static_cast<int64_t>(i) + 1) * SrcLen / (2 * static_cast<int64_t>(DestLen)));
  return M;
}

// Stretches SR of Source onto DR of Dest by nearest pixel, leaving the destination where
// the source has the colour Key.
void TransparentStretch(TBitmap* Dest, const TRect& DR, const TBitmap* Source, const TRect& SR, TColor Key,
                        const TRect& Clip) {
  if (DR.IsEmpty() || SR.IsEmpty() || Dest->Empty()) return;
  TRect Vis;
  if (!IntersectRect(Vis, DR, Clip)) return;
  // After both cuts x and y lie inside Dest, so the loops write without further checks.
  if (!IntersectRect(Vis, Vis, {0, 0, Dest->Width(), Dest->Height()})) return;
  // The maps cover the whole of DR, not just the visible part, so clipping does not change which
  // source pixel a target pixel gets. That is why they are indexed relative to DR.
  const std::vector<int> XMap = NearestMap(DR.Width(), SR.Left, SR.Width());
  const std::vector<int> YMap = NearestMap(DR.Height(), SR.Top, SR.Height());
  const bool Fast = Source->PixelFormat() == TPixelFormat::pf24bit && Dest->PixelFormat() == TPixelFormat::pf24bit;
  // Key has to be a plain RGB value, as Draw passes it through ColorToRGB. It is split in the
  // order blue, green, red to match the bytes of a 24-bit row.
  const uint8_t KB = static_cast<uint8_t>(GetBValue(Key)), KG = static_cast<uint8_t>(GetGValue(Key)),
                KR = static_cast<uint8_t>(GetRValue(Key));
  for (int y = Vis.Top; y < Vis.Bottom; ++y) {
    const int sy = YMap[y - DR.Top];
    // SR may reach outside the source; target pixels that map there are left as they are.
    if (sy < 0 || sy >= Source->Height()) continue;
    if (Fast) {
      const uint8_t* S = Source->ScanLine(sy);
      uint8_t* D = Dest->ScanLine(y);
      for (int x = Vis.Left; x < Vis.Right; ++x) {
        const int sx = XMap[x - DR.Left];
        if (sx < 0 || sx >= Source->Width()) continue;
        const uint8_t* P = S + sx * 3;
        if (P[0] == KB && P[1] == KG && P[2] == KR) continue;
        D[x * 3] = P[0], D[x * 3 + 1] = P[1], D[x * 3 + 2] = P[2];
      }
    } else {
      for (int x = Vis.Left; x < Vis.Right; ++x) {
        const int sx = XMap[x - DR.Left];
        if (sx < 0 || sx >= Source->Width()) continue;
        const TColor C = GetBitmapPixel(*Source, sx, sy);
        if (C == Key) continue;
        SetBitmapPixel(*Dest, x, y, C);
      }
    }
  }
  Dest->Changed();
}

}  // namespace

void StretchCopyBands(TBitmap* Dest, const TRect& DestRect, const TBitmap* Source, const TRect& SourceRect,
                      bool Halftone, const TRect& DestClip) {
  TRect Clip;
  // The edges of DestRect may be given in reverse order, so an ordered copy is used to work out
  // the clip, while StretchBlt still receives the original.
  const TRect DR{std::min(DestRect.Left, DestRect.Right), std::min(DestRect.Top, DestRect.Bottom),
                 std::max(DestRect.Left, DestRect.Right), std::max(DestRect.Top, DestRect.Bottom)};
  // Cases that cannot be split go to one plain call. With Source == Dest, one band could overwrite
  // rows that another still has to read.
  if (!Dest || !Source || Source == Dest || !IntersectRect(Clip, DestClip, DR) ||
      !IntersectRect(Clip, Clip, {0, 0, Dest->Width(), Dest->Height()})) {
    StretchBlt(Dest, DestRect, Source, SourceRect, TCopyMode::cmSrcCopy, Halftone, DestClip);
    return;
  }
  // A reduction reads several source rows per target row: smaller bands suffice.
  const int MinRows = std::max(4, 32768 / std::max(1, Clip.Width()));
  Parallel::ForBands(Clip.Height(), MinRows, [&](int Top, int Bottom) {
    // Each band passes the full rectangles and narrows only the clip. Passing partial rectangles
    // instead would round the scale separately in each band and could leave seams.
    StretchBlt(Dest, DestRect, Source, SourceRect, TCopyMode::cmSrcCopy, Halftone,
               {Clip.Left, Clip.Top + Top, Clip.Right, Clip.Top + Bottom});
  });
}

double ZoomForRegion(const TBitmap* Bitmap, const TRect& R, int Kind) {
  if (!Bitmap || Bitmap->Empty() || R.IsEmpty()) return 0;
  const double ZX = static_cast<double>(R.Width()) / Bitmap->Width();
  const double ZY = static_cast<double>(R.Height()) / Bitmap->Height();
  // A 400 x 300 bitmap in a 200 x 200 region gives 0.5 by width, about 0.67 by height, and 0.5 for
  // Kind 3, the largest zoom at which both sides fit.
  switch (Kind) {
    case 1: return ZX;
    case 2: return ZY;
    case 3: return std::min(ZX, ZY);
    default: return 1;
  }
}

void TImageZoom::SetBitmap(TBitmap* Value) {
  // Only the pointer is compared, so when the same bitmap has changed size the caller must call
  // Update.
  if (Value == FBitmap) return;
  FBitmap = Value;
  Update();
}

void TImageZoom::SetCanvas(TCanvas* Value) {
  if (Value == FCanvas) return;
  FCanvas = Value;
  // This replaces a region set earlier, so SetRegion belongs after SetCanvas. The clip is read
  // once here and later changes to it are not followed.
  FRegion = FCanvas ? FCanvas->ClipRect() : TRect{};
  Update();
}

void TImageZoom::SetRegion(const TRect& Value) {
  if (Value == FRegion) return;
  FRegion = Value;
  Update();
}

void TImageZoom::SetAjustement(TAjustement Value) {
  if (Value == FAjustement) return;
  FAjustement = Value;
  Update();
}

void TImageZoom::SetZoom(double Value) {
  if (Value <= 0) Value = 1;
  // Set before the equality test, so that writing the present zoom still stops the fit mode from
  // changing it later.
  FAjustement = TAjustement::ajManual;
  if (Value == FZoom) return;
  FZoom = Value;
  Update();
}

void TImageZoom::SetPosition(TPosition Value) {
  if (Value == FPosition) return;
  FPosition = Value;
  Reanchor();
}

void TImageZoom::SetX(int Value) {
  FX = Value;
  FPosition = TPosition::poManual;
}

void TImageZoom::SetY(int Value) {
  FY = Value;
  FPosition = TPosition::poManual;
}

void TImageZoom::SetWidth(int Value) {
  if (!FBitmap || FBitmap->Empty() || Value <= 0 || Value == FWidth) return;
  FWidth = Value;
  // The size is set here and not through Update, so the requested width is kept exactly. A 640 x
  // 480 bitmap set to 200 gets a zoom of 0.3125 and a height of 150.
  FZoom = static_cast<double>(Value) / FBitmap->Width();
  FHeight = Round(FBitmap->Height() * FZoom);
  FAjustement = TAjustement::ajManual;
  Reanchor();
}

void TImageZoom::SetHeight(int Value) {
  if (!FBitmap || FBitmap->Empty() || Value <= 0 || Value == FHeight) return;
  FHeight = Value;
  FZoom = static_cast<double>(Value) / FBitmap->Height();
  FWidth = Round(FBitmap->Width() * FZoom);
  FAjustement = TAjustement::ajManual;
  Reanchor();
}

void TImageZoom::Update() {
  if (!FBitmap) {
    FWidth = FHeight = 0;
    return;
  }
  // An empty region offers nothing to fit into, so the last zoom is kept and the size still
  // follows from it.
  if (!FRegion.IsEmpty()) {
    switch (FAjustement) {
      case TAjustement::ajNone: FZoom = 1; break;
      case TAjustement::ajWidth: FZoom = ZoomForRegion(FBitmap, FRegion, 1); break;
      case TAjustement::ajHeight: FZoom = ZoomForRegion(FBitmap, FRegion, 2); break;
      case TAjustement::ajWidthHeight: FZoom = ZoomForRegion(FBitmap, FRegion, 3); break;
      case TAjustement::ajManual: break;
    }
  }
  FWidth = Round(FBitmap->Width() * FZoom);
  FHeight = Round(FBitmap->Height() * FZoom);
  Reanchor();
}

// Horizontal and vertical placement are decided separately; poCenterHorz touches only FX and
// poCenterVert only FY, leaving the other as it was. An image wider than the region gets a
// negative offset when centred: width 150 in a region from 0 to 100 gives FX = -25.
void TImageZoom::Reanchor() {
  if (!FBitmap || FRegion.IsEmpty() || FPosition == TPosition::poManual) return;
  const TPosition P = FPosition;
  const TRect& G = FRegion;
  if (P == TPosition::poCenterTop || P == TPosition::poCenter || P == TPosition::poCenterBottom || P == TPosition::poCenterHorz)
    FX = G.Left + (G.Right - G.Left - FWidth) / 2;
  if (P == TPosition::poCenterLeft || P == TPosition::poCenter || P == TPosition::poCenterRight || P == TPosition::poCenterVert)
    FY = G.Top + (G.Bottom - G.Top - FHeight) / 2;
  if (P == TPosition::poTopLeft || P == TPosition::poCenterLeft || P == TPosition::poBottomLeft) FX = G.Left;
  if (P == TPosition::poTopLeft || P == TPosition::poCenterTop || P == TPosition::poTopRight) FY = G.Top;
  if (P == TPosition::poTopRight || P == TPosition::poCenterRight || P == TPosition::poBottomRight) FX = G.Right - FWidth;
  if (P == TPosition::poBottomLeft || P == TPosition::poCenterBottom || P == TPosition::poBottomRight) FY = G.Bottom - FHeight;
}

TRect TImageZoom::Draw(bool Erase) {
  if (!CanDraw()) return {};
  TBitmap* B = FBitmap;
  TCanvas* C = FCanvas;
  const TRect G = FRegion;
  const double z = FZoom;
  const TRect D{FX, FY, FX + Round(B->Width() * z), FY + Round(B->Height() * z)};
  TRect V;
  if (!IntersectRect(V, D, G)) {
    if (Erase) C->FillRect(G);
    return {};
  }
  // Rounds outwards so that source pixels only partly in view are included. With FX = -3, zoom 2
  // and a region from 0 to 100, the left is 1.5, cut to 1, and the right 51.5, raised to 52.
  TRect S{Trunc((V.Left - FX) / z), Trunc((V.Top - FY) / z), Ceil((V.Right - FX) / z),
          Ceil((V.Bottom - FY) / z)};
  IntersectRect(S, S, {0, 0, B->Width(), B->Height()});

  // Recomputes the target from whole source pixels so that they keep their scale. In the example
  // above V becomes -1 to 101, past the region on both sides, which is why the canvas is clipped
  // to G.
  if (AdjustDraw && z > 1 && !IsPrinterCanvas) {
    V.Left = Trunc(FX + S.Left * z);
    V.Top = Trunc(FY + S.Top * z);
    V.Right = Trunc(V.Left + (S.Right - S.Left) * z);
    V.Bottom = Trunc(V.Top + (S.Bottom - S.Top) * z);
    C->IntersectClipRect(G);
  }

  if (!IsPrinterCanvas) {
    C->HalftoneStretch = false;
    if (Optimized && !B->Transparent) C->HalftoneStretch = true;
  }

  if (!B->Transparent || IsPrinterCanvas) {
    StretchCopyBands(C->Bitmap(), V, B, S, C->HalftoneStretch, C->ClipRect());
    C->Bitmap()->Changed();
  } else {
    // Pixels of the transparent colour are skipped by the stretch, so the brush must be laid under
    // the image first.
    if (Erase) C->FillRect(V);
    TransparentStretch(C->Bitmap(), V, B, S, ColorToRGB(B->TransparentColor()), C->ClipRect());
  }

  // Four bands surround the image without covering it: full-width ones above and below, and side
  // ones between V.Top and V.Bottom.
  if (Erase && !IsPrinterCanvas) {
    C->FillRect({G.Left, G.Top, G.Right, V.Top});
    C->FillRect({G.Left, V.Bottom, G.Right, G.Bottom});
    C->FillRect({G.Left, V.Top, V.Left, V.Bottom});
    C->FillRect({V.Right, V.Top, G.Right, V.Bottom});
  }

  TRect Result;
  IntersectRect(Result, V, G);
  return Result;
}

TRect TImageZoom::Move(int DX, int DY, bool Erase) {
  if (!CanDraw()) return {};
  const TRect I = ImageRect();
  const TRect& G = FRegion;
  // Moving left is limited by the image's right edge. With that edge at 130 and the region's at
  // 100, DX = -50 becomes -30; an image already ending inside the region does not move. The other
  // directions work alike.
  if (DX < 0) DX = I.Right < G.Right ? 0 : std::max(DX, G.Right - I.Right);
  else if (DX > 0) DX = G.Left < I.Left ? 0 : std::min(DX, G.Left - I.Left);
  if (DY < 0) DY = I.Bottom < G.Bottom ? 0 : std::max(DY, G.Bottom - I.Bottom);
  else if (DY > 0) DY = G.Top < I.Top ? 0 : std::min(DY, G.Top - I.Top);
  if (DX == 0 && DY == 0) return {};
  FX += DX;
  FY += DY;
  const TRect R = Draw(Erase);
  // Without this the next Update would put the image back at its anchor and lose the scrolling.
  FPosition = TPosition::poManual;
  return R;
}

bool TImageZoom::CanMove(TMoveDirection Direction) const {
  if (!FBitmap || FRegion.IsEmpty()) return false;
  const TRect I = ImageRect();
  // The direction is that of the image, as with the signs in Move: it can go left while part of it
  // is hidden beyond the right edge. Touching edges count as no room.
  switch (Direction) {
    case TMoveDirection::mdLeft: return I.Right > FRegion.Right;
    case TMoveDirection::mdRight: return I.Left < FRegion.Left;
    case TMoveDirection::mdUp: return I.Bottom > FRegion.Bottom;
    case TMoveDirection::mdDown: return I.Top < FRegion.Top;
  }
  return false;
}
