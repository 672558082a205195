/*
 * Draws a rectangle of one 24-bit bitmap, stretched, into a rectangle of another, with variants
 * for opacity, mask, key colour and smoother sampling. Most variants take the same road: cut the
 * source and the clip to their bitmaps, hand equal sizes to a copy routine, work out the scales,
 * then walk the destination pixels and map each back to a source position. Where an opacity, mask
 * or key has no effect, the call passes to a simpler variant. The smooth loops also report
 * progress and can be stopped between rows, while the halftone one leaves the scaling to
 * StretchBlt.
 */
#include "pixel/StretchData24.h"

#include <algorithm>
#include <vector>

#include "pixel/BmpData24.h"
#include "pixel/FilterEvent.h"
#include "pixel/RectUtils.h"
#include "platform/Arith.h"
#include "platform/StretchBlt.h"

namespace {

// The loops read rows as TRGB, which fits pf24bit only, so other formats are refused here and not
// converted.
bool Is24(const TBitmap* B) { return B && B->PixelFormat() == TPixelFormat::pf24bit && !B->Empty(); }

// A mask can be read over SR.
bool MaskCovers(const TBitmap* Mask, const TRect& SR) {
  // The mask is indexed with source coordinates, so it must reach the right and bottom edges of
  // the already cut SR; it may be larger.
  return Mask->PixelFormat() == TPixelFormat::pf24bit && Mask->Width() >= SR.Right && Mask->Height() >= SR.Bottom;
}

// A null or empty mask counts as none and the callers draw unmasked, whereas a mask that is too
// small or not 24-bit makes them draw nothing.
bool HasMask(const TBitmap* Mask) { return Mask && !Mask->Empty(); }

// Step 1 of every stretch: the source rectangle cut to Src and the clip cut to Dest.
bool ClipBoth(const TBitmap* Src, TRect& SR, TBitmap* Dest, const TRect& DestRect, TRect& DC) {
  if (!Is24(Src) || !Is24(Dest)) return false;
  // SR shrinks but DestRect stays whole, so what is left of the source is spread over all of
  // DestRect: columns 0..200 asked of a bitmap 100 wide and drawn 200 wide give a scale of 2, not
  // 1.
  ClipRectToBitmap(SR, Src);
  if (SR.IsEmpty() || DestRect.IsEmpty()) return false;
  ClipRectToBitmap(DC, Dest);
  return !DC.IsEmpty();
}

bool SameSize(const TRect& SR, const TRect& DestRect) {
  return SR.Width() == DestRect.Width() && SR.Height() == DestRect.Height();
}

// Steps 3 and 4: the scales, and the clip narrowed to DestRect.
struct TScales {
  double SX = 1, SY = 1;
};
bool ScaleAndNarrow(const TRect& SR, const TRect& DestRect, TRect& DC, TScales& S) {
  // Destination pixels per source pixel, taken from the whole DestRect and not from the clip, so
  // that a partly clipped drawing shows the same pixels as a full one. SR must not be empty, or
  // this divides by zero; ClipBoth has to run first.
  S.SX = static_cast<double>(RectWidthAbs(DestRect)) / RectWidthAbs(SR);
  S.SY = static_cast<double>(RectHeightAbs(DestRect)) / RectHeightAbs(SR);
  return IntersectRect(DC, DC, DestRect);
}

// The nearest-pixel loop: Op(D, S, SourceX, SourceY) for every pixel of DC.
template <typename TOp>
void NearestLoop(const TBitmap* Src, const TRect& SR, TBitmap* Dest, const TRect& DestRect, const TRect& DC,
                 const TScales& S, TOp Op) {
  // The source column of each destination column is the same in all rows, so it is worked out
  // once. With SR.Left = 10, DestRect.Left = 0 and a scale of 2, x = 5 gives 2.5 + 10, cut to
  // column 12. The limit SR.Right - 1 keeps the index inside SR should the division round up.
  std::vector<int> Cols(static_cast<size_t>(DC.Width()));
  for (int x = DC.Left; x < DC.Right; ++x)
    Cols[x - DC.Left] = std::min(Trunc((x - DestRect.Left) / S.SX + SR.Left), SR.Right - 1);
  for (int y = DC.Top; y < DC.Bottom; ++y) {
    // DC must already lie inside both Dest and DestRect: there is no lower limit here, and a y
    // above DestRect.Top would give a row before SR.Top.
    const int SY = std::min(Trunc((y - DestRect.Top) / S.SY + SR.Top), SR.Bottom - 1);
    const TRGB* SRow = RGBRow(Src, SY);
    TRGB* DRow = RGBRow(Dest, y);
    for (int x = DC.Left; x < DC.Right; ++x) {
      const int SX = Cols[x - DC.Left];
      Op(DRow[x], SRow[SX], SX, SY);
    }
  }
}

// Begins a progress pass over the height of DC and ends it on every path after.
class TPass {
 public:
  // Step 0 opens the pass and may refuse it. FGo keeps the answer, so the destructor sends the
  // closing step 2 only for a pass that was opened.
  explicit TPass(int Total) : FGo(ProgressStep(0, Total)) {}
  ~TPass() {
    if (FGo) ProgressStep(2, 0);
  }
  bool Go() const { return FGo; }

 private:
  bool FGo;
};

}  // namespace

void StretchRect24(const TBitmap* Src, TRect SrcRect, TBitmap* Dest, TRect DestRect, TRect DestClip) {
  TRect SR = SrcRect, DC = DestClip;
  if (!ClipBoth(Src, SR, Dest, DestRect, DC)) return;
  if (SameSize(SR, DestRect)) {
    CopyRect24(Src, SR, Dest, DestRect.Left, DestRect.Top, DC);
    return;
  }
  TScales S;
  if (!ScaleAndNarrow(SR, DestRect, DC, S)) return;
  NearestLoop(Src, SR, Dest, DestRect, DC, S, [](TRGB& D, const TRGB& P, int, int) { D = P; });
}

void StretchRect24Opacity(const TBitmap* Src, TRect SrcRect, TBitmap* Dest, TRect DestRect, TRect DestClip,
                          int Opacity) {
  // Only 1..99 reach the blending loop, as 100 and more amount to a plain copy.
  if (Opacity < 1) return;
  if (Opacity >= 100) {
    StretchRect24(Src, SrcRect, Dest, DestRect, DestClip);
    return;
  }
  TRect SR = SrcRect, DC = DestClip;
  if (!ClipBoth(Src, SR, Dest, DestRect, DC)) return;
  if (SameSize(SR, DestRect)) {
    CopyRect24Opacity(Src, SR, Dest, DestRect.Left, DestRect.Top, DC, Opacity);
    return;
  }
  TScales S;
  if (!ScaleAndNarrow(SR, DestRect, DC, S)) return;
  NearestLoop(Src, SR, Dest, DestRect, DC, S,
              [Opacity](TRGB& D, const TRGB& P, int, int) { BlendTRGBPercent(D, P, Opacity); });
}

void StretchRect24Mask(const TBitmap* Src, TRect SrcRect, TBitmap* Dest, TRect DestRect, TRect DestClip,
                       const TBitmap* Mask) {
  if (!HasMask(Mask)) {
    StretchRect24(Src, SrcRect, Dest, DestRect, DestClip);
    return;
  }
  TRect SR = SrcRect, DC = DestClip;
  // The order matters: MaskCovers needs the SR that ClipBoth has cut.
  if (!ClipBoth(Src, SR, Dest, DestRect, DC) || !MaskCovers(Mask, SR)) return;
  if (SameSize(SR, DestRect)) {
    CopyRect24Mask(Src, SR, Dest, DestRect.Left, DestRect.Top, DC, Mask);
    return;
  }
  TScales S;
  if (!ScaleAndNarrow(SR, DestRect, DC, S)) return;
  NearestLoop(Src, SR, Dest, DestRect, DC, S, [Mask](TRGB& D, const TRGB& P, int X, int Y) {
    // The mask is read at the same source pixel as P. Blue alone decides the skip: 255 leaves D
    // untouched.
    const TRGB& M = RGBRow(Mask, Y)[X];
    if (M.Blue != 255) BlendTRGBMask(D, P, M);
  });
}

void StretchRect24MaskOpacity(const TBitmap* Src, TRect SrcRect, TBitmap* Dest, TRect DestRect, TRect DestClip,
                              int Opacity, const TBitmap* Mask) {
  if (Opacity < 1) return;
  // Limited first, so that the test for exactly 100 below also catches larger values.
  Opacity = std::min(Opacity, 100);
  if (!HasMask(Mask)) {
    StretchRect24Opacity(Src, SrcRect, Dest, DestRect, DestClip, Opacity);
    return;
  }
  if (Opacity == 100) {
    StretchRect24Mask(Src, SrcRect, Dest, DestRect, DestClip, Mask);
    return;
  }
  TRect SR = SrcRect, DC = DestClip;
  if (!ClipBoth(Src, SR, Dest, DestRect, DC) || !MaskCovers(Mask, SR)) return;
  if (SameSize(SR, DestRect)) {
    CopyRect24MaskOpacity(Src, SR, Dest, DestRect.Left, DestRect.Top, DC, Opacity, Mask);
    return;
  }
  TScales S;
  if (!ScaleAndNarrow(SR, DestRect, DC, S)) return;
  NearestLoop(Src, SR, Dest, DestRect, DC, S, [Mask, Opacity](TRGB& D, const TRGB& P, int X, int Y) {
    const TRGB& M = RGBRow(Mask, Y)[X];
    if (M.Blue != 255) BlendTRGBMaskPercent(D, P, M, Opacity);
  });
}

void StretchRect24Transparent(const TBitmap* Src, TRect SrcRect, TBitmap* Dest, TRect DestRect, TRect DestClip,
                              int Opacity, TColor TransparentColor, int Tolerance) {
  if (Opacity < 1) return;
  Opacity = std::min(Opacity, 100);
  // clNone means there is no key colour, which leaves just the opacity to apply. With a key, even
  // an Opacity of 100 needs the pixel by pixel test below.
  if (TransparentColor == clNone) {
    StretchRect24Opacity(Src, SrcRect, Dest, DestRect, DestClip, Opacity);
    return;
  }
  Tolerance = std::max(Tolerance, 0);
  TRect SR = SrcRect, DC = DestClip;
  if (!ClipBoth(Src, SR, Dest, DestRect, DC)) return;
  if (SameSize(SR, DestRect)) {
    CopyRect24Transparent(Src, SR, Dest, DestRect.Left, DestRect.Top, DC, Opacity, TransparentColor, Tolerance);
    return;
  }
  TScales S;
  if (!ScaleAndNarrow(SR, DestRect, DC, S)) return;
  const TRGB Key = ColorToTRGB(TransparentColor);
  NearestLoop(Src, SR, Dest, DestRect, DC, S, [&](TRGB& D, const TRGB& P, int, int) {
    BlendTRGBTransparent(D, P, Opacity, Key, Tolerance);
  });
}

void StretchTransparentColor24(const TBitmap* Src, TRect SrcRect, TBitmap* Dest, TRect DestRect, TRect DestClip,
                               TColor Color) {
  if (!Src || !Src->Transparent) return;
  TRect SR = SrcRect, DC = DestClip;
  if (!ClipBoth(Src, SR, Dest, DestRect, DC)) return;
  // Equal sizes need no branch of their own: at a scale of 1 the loop maps each pixel to its
  // counterpart.
  TScales S;
  if (!ScaleAndNarrow(SR, DestRect, DC, S)) return;
  const TRGB Key = ColorToTRGB(Src->TransparentColor());
  const TRGB Paint = ColorToTRGB(Color);
  NearestLoop(Src, SR, Dest, DestRect, DC, S, [&](TRGB& D, const TRGB& P, int, int) {
    // An exact match without tolerance; under any other source colour the destination keeps its
    // pixel.
    if (P == Key) D = Paint;
  });
}

void StretchRect24Bilinear(const TBitmap* Src, TRect SrcRect, TBitmap* Dest, TRect DestRect, TRect DestClip) {
  TRect SR = SrcRect, DC = DestClip;
  if (!ClipBoth(Src, SR, Dest, DestRect, DC)) return;
  if (SameSize(SR, DestRect)) {
    CopyRect24(Src, SR, Dest, DestRect.Left, DestRect.Top, DC);
    return;
  }
  // Its destructor closes the progress on each way out below, including the return for an empty
  // clip and the break out of the row loop.
  TPass Pass(DC.Height());
  if (!Pass.Go()) return;
  TScales S;
  if (!ScaleAndNarrow(SR, DestRect, DC, S)) return;
  std::vector<int> IX(static_cast<size_t>(DC.Width()));
  std::vector<double> FX(IX.size());
  for (int x = DC.Left; x < DC.Right; ++x) {
    // Four columns stretched to eight have a scale of 2, so x = 3 falls at 1.5: column 1 with
    // fraction 0.5, an equal mix of columns 1 and 2.
    const double F = (x - DestRect.Left) / S.SX + SR.Left;
    IX[x - DC.Left] = std::min(Trunc(F), SR.Right - 1);
    FX[x - DC.Left] = F - IX[x - DC.Left];
  }
  for (int y = DC.Top; y < DC.Bottom; ++y) {
    // A refusal ends the drawing here, and the rows already written stay in Dest.
    if (!ProgressStep(1, y - DC.Top)) break;
    const double FY = (y - DestRect.Top) / S.SY + SR.Top;
    const int IY = std::min(Trunc(FY), SR.Bottom - 1), IY1 = std::min(IY + 1, SR.Bottom - 1);
    const TRGB* R0 = RGBRow(Src, IY);
    const TRGB* R1 = RGBRow(Src, IY1);
    TRGB* D = RGBRow(Dest, y);
    for (int x = DC.Left; x < DC.Right; ++x) {
      // The right neighbour is held inside SR, not merely inside the bitmap, so that no colour
      // from beyond the rectangle leaks in. At the last source column both neighbours are the same
      // pixel.
      const int I = IX[x - DC.Left], I1 = std::min(I + 1, SR.Right - 1);
      D[x] = BilinearMix4(R0[I], R0[I1], R1[I], R1[I1], FX[x - DC.Left], FY - IY);
    }
  }
}

void StretchRect24Bicubic(const TBitmap* Src, TRect SrcRect, TBitmap* Dest, TRect DestRect, TRect DestClip) {
  TRect SR = SrcRect, DC = DestClip;
  if (!ClipBoth(Src, SR, Dest, DestRect, DC)) return;
  if (SameSize(SR, DestRect)) {
    CopyRect24(Src, SR, Dest, DestRect.Left, DestRect.Top, DC);
    return;
  }
  TPass Pass(DC.Height());
  if (!Pass.Go()) return;
  TScales S;
  if (!ScaleAndNarrow(SR, DestRect, DC, S)) return;
  // The manager only reads the source.
  TScanLinesManagerEx Man(const_cast<TBitmap*>(Src), SR);
  Man.SetAntialiasMode(TAntialiasMode::amBicubic);
  // The 16-pixel kernel reaches outside SR near its edges. Repeating the edge pixels there keeps
  // the manager's white default background out of the border.
  Man.SetPixelsInLimits(true);
  for (int y = DC.Top; y < DC.Bottom; ++y) {
    if (!ProgressStep(1, y - DC.Top)) break;
    const double FY = (y - DestRect.Top) / S.SY + SR.Top;
    TRGB* D = RGBRow(Dest, y);
    for (int x = DC.Left; x < DC.Right; ++x) D[x] = Man.GetPixel_A((x - DestRect.Left) / S.SX + SR.Left, FY);
  }
}

void StretchRect24Sampled(const TBitmap* Src, TRect SrcRect, TBitmap* Dest, TRect DestRect, TRect DestClip,
                          TAntialiasMode AntialiasMode, int Opacity, const TBitmap* Mask) {
  if (Opacity < 1) return;
  Opacity = std::min(Opacity, 100);
  TRect SR = SrcRect, DC = DestClip;
  if (!ClipBoth(Src, SR, Dest, DestRect, DC)) return;
  const bool Masked = HasMask(Mask);
  if (Masked && !MaskCovers(Mask, SR)) return;
  // The mode plays no part at equal sizes, where each position is a whole pixel. Mask may be null
  // or empty at this point and is passed on as it is.
  if (SameSize(SR, DestRect)) {
    CopyRect24MaskOpacity(Src, SR, Dest, DestRect.Left, DestRect.Top, DC, Opacity, Mask);
    return;
  }
  TPass Pass(DC.Height());
  if (!Pass.Go()) return;
  TScales S;
  if (!ScaleAndNarrow(SR, DestRect, DC, S)) return;
  // The managers only read the source and the mask.
  TScanLinesManagerEx Man(const_cast<TBitmap*>(Src), SR);
  Man.SetAntialiasMode(AntialiasMode);
  Man.SetPixelsInLimits(true);
  std::unique_ptr<TScanLinesManagerEx> MaskMan;
  if (Masked) {
    // Outside SR the mask reads its white background: not drawn.
    MaskMan = std::make_unique<TScanLinesManagerEx>(const_cast<TBitmap*>(Mask), SR);
    // Modes other than amNearest all read the mask bilinearly, so a hard mask edge becomes a
    // gradual one.
    MaskMan->SetAntialiasMode(AntialiasModeBilinear(AntialiasMode != TAntialiasMode::amNearest));
  }
  for (int y = DC.Top; y < DC.Bottom; ++y) {
    if (!ProgressStep(1, y - DC.Top)) break;
    const double FY = (y - DestRect.Top) / S.SY + SR.Top;
    TRGB* D = RGBRow(Dest, y);
    for (int x = DC.Left; x < DC.Right; ++x) {
      const double FX = (x - DestRect.Left) / S.SX + SR.Left;
      // Picture and mask are read at the same fractional position, which keeps them aligned.
      const TRGB P = Man.GetPixel_A(FX, FY);
      if (MaskMan)
        BlendTRGBMaskPercent(D[x], P, MaskMan->GetPixel_A(FX, FY), Opacity);
      else
        BlendTRGBPercent(D[x], P, Opacity);
    }
  }
}

void StretchRect24Halftone(const TBitmap* Src, TRect SrcRect, TBitmap* Dest, TRect DestRect, TRect DestClip) {
  TRect SR = SrcRect, DC = DestClip;
  if (!ClipBoth(Src, SR, Dest, DestRect, DC)) return;
  TCanvas* C = Dest->Canvas();
  // Saved and set again after halftone is switched on; GDI likewise asks for the brush origin to
  // be set after its HALFTONE mode is chosen.
  const TPoint Origin = C->BrushOrigin;
  C->HalftoneStretch = true;
  C->BrushOrigin = Origin;
  // The ClipRect() handed to StretchBlt is thus the canvas's earlier clip cut by DC. DestRect goes
  // along whole, so the scale stays right when only part of it is visible.
  C->IntersectClipRect(DC);
  StretchBlt(Dest, {DestRect.Left, DestRect.Top, DestRect.Right, DestRect.Bottom}, Src, SR, TCopyMode::cmSrcCopy, true,
             C->ClipRect());
  Dest->Changed();
}
