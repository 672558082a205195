/*
 * Draws layers, adjustments, colour fills and drop shadows onto a target bitmap. Most functions
 * only choose a pixel routine from the mask, transparent colour or blend mode and pass the clip
 * through. Shadows have their own path: a grey mask is shaped, blurred and perhaps roughened with
 * noise, then PaintShadow mixes the shadow colour through it. In these masks 0 is fully opaque and
 * 255 fully transparent. PrepareLayerShadow must run before PaintLayerShadow, which may then be
 * called repeatedly with different clips.
 */
#include "document/LayerPaint.h"

#include <algorithm>
#include <vector>

#include "document/LayerUtils.h"
#include "pixel/BlendData24.h"
#include "pixel/Blur24.h"
#include "pixel/BmpData24.h"
#include "pixel/Filtres24.h"
#include "pixel/MatrixConst.h"
#include "pixel/MergeData24.h"
#include "pixel/RectUtils.h"
#include "pixel/StretchData24.h"
#include "platform/Arith.h"

namespace {

bool HasPixels(const TBitmap* B) { return B && !B->Empty(); }

// The pixel routines take the direction from the sign: 30 inverted becomes -30.
int Signed(uint8_t Amount, bool Invert) { return Invert ? -int(Amount) : int(Amount); }

// Source index of each target index along one axis of a nearest-pixel stretch of Len
// source pixels onto the target span starting at Start with the scale F, capped.
std::vector<int> AxisIndexes(int From, int To, int Start, double F, int Len) {
  std::vector<int> Ix(static_cast<size_t>(std::max(To - From, 0)));
  // F is target pixels per source pixel: 4 source pixels on 8 target ones give F = 2, and the
  // sixth target pixel reads index Trunc(5 / 2) = 2. The cap keeps rounding at the far edge inside
  // the source. There is no lower cap, so entries for positions before Start can be negative and
  // must not be used.
  for (int v = From; v < To; ++v) Ix[size_t(v - From)] = std::min(Trunc((v - Start) / F), Len - 1);
  return Ix;
}

}  // namespace

void DrawBitmapOpacity(const TBitmap* Src, TBitmap* Dest, int X, int Y, const TRect& Clip) {
  CopyRect24(Src, NoClipRect, Dest, X, Y, Clip);
}

void DrawBitmapMasked(const TBitmap* Src, TBitmap* Dest, int X, int Y, const TRect& Clip, uint8_t Opacity,
                      const TBitmap* Mask) {
  // A mask with pixels wins over the transparent colour; an empty mask counts as none.
  if (HasPixels(Mask))
    CopyRect24MaskOpacity(Src, NoClipRect, Dest, X, Y, Clip, Opacity, Mask);
  else if (Src && Src->Transparent)
    CopyRect24Transparent(Src, NoClipRect, Dest, X, Y, Clip, Opacity, Src->TransparentColor(), 0);
  else
    CopyRect24Opacity(Src, NoClipRect, Dest, X, Y, Clip, Opacity);
}

void DrawBitmapBlend(const TBitmap* Src, TBitmap* Dest, int X, int Y, const TRect& Clip, uint8_t Opacity,
                     const TBitmap* Mask, int BlendMode) {
  // Only mode 0 looks at Src's transparent colour; the other modes hand the mask and opacity
  // straight to the blend routine.
  if (BlendMode == 0)
    DrawBitmapMasked(Src, Dest, X, Y, Clip, Opacity, Mask);
  else
    BlendRect24(Src, NoClipRect, Dest, X, Y, Clip, Opacity, Mask, static_cast<uint8_t>(BlendMode));
}

void MergeLayerBitmap(const TBitmap* Src, const TBitmap* Mask, uint8_t BlendMode, TBitmap* Dest, TBitmap* DestMask,
                      int X, int Y, const TRect& Clip, uint8_t Opacity) {
  MergeRectMode24(Src, Mask, NoClipRect, BlendMode, Dest, DestMask, X, Y, Clip, Opacity);
}

void StretchDrawBitmap(const TBitmap* Src, TBitmap* Dest, const TRect& DestRect, const TRect& Clip) {
  StretchRect24(Src, NoClipRect, Dest, DestRect, Clip);
}

void StretchDrawHalftone(const TBitmap* Src, TBitmap* Dest, const TRect& DestRect, const TRect& Clip) {
  StretchRect24Halftone(Src, NoClipRect, Dest, DestRect, Clip);
}

void StretchDrawMasked(const TBitmap* Src, TBitmap* Dest, const TRect& DestRect, const TRect& Clip,
                       uint8_t Opacity, const TBitmap* Mask) {
  // Same order of choice as in DrawBitmapMasked, so a layer looks alike at scale 1 and stretched.
  if (HasPixels(Mask))
    StretchRect24MaskOpacity(Src, NoClipRect, Dest, DestRect, Clip, Opacity, Mask);
  else if (Src && Src->Transparent)
    StretchRect24Transparent(Src, NoClipRect, Dest, DestRect, Clip, Opacity, Src->TransparentColor(), 0);
  else
    StretchRect24Opacity(Src, NoClipRect, Dest, DestRect, Clip, Opacity);
}

void StretchDrawBlend(const TBitmap* Src, TBitmap* Dest, const TRect& DestRect, const TRect& Clip, uint8_t Opacity,
                      const TBitmap* Mask, int BlendMode) {
  if (BlendMode == 0)
    StretchDrawMasked(Src, Dest, DestRect, Clip, Opacity, Mask);
  else
    BlendStretchRect24(Src, NoClipRect, Dest, DestRect, Clip, Opacity, Mask, static_cast<uint8_t>(BlendMode));
}

void DrawTransformedBlend(const TBitmap* Src, TBitmap* Dest, const TRect& DestRect, const TRect& Clip,
                          TTransformation& T, uint8_t Opacity, const TBitmap* Mask, uint8_t BlendMode) {
  BlendTransformRect24(Src, Dest, DestRect, Clip, T, Opacity, Mask, BlendMode);
}

void ApplyAdjustLayer(TBitmap* Dest, const TAdjustLayerInfos& Infos, uint8_t Amount, TRect Clip) {
  if (!Dest) return;
  ClipRectToBitmap(Clip, Dest);
  if (Clip.IsEmpty()) return;
  // Integer division drops the fraction: -25 at 50 percent gives -12.
  auto Scaled = [Amount](int V) { return V * int(Amount) / 100; };
  // Each step works on the pixels left by the one before, so changing the order changes the
  // result.
  if (Infos.Luminosity != 0) Brightness(Dest, Scaled(Infos.Luminosity), Clip);
  if (Infos.Contrast != 0) Contrast(Dest, Scaled(Infos.Contrast), Clip);
  if (Infos.Saturation != 0) Saturation(Dest, Scaled(Infos.Saturation), Clip);
  if (Infos.Hue != 0) HueShift(Dest, Scaled(Infos.Hue), Clip);
  // The neutral gamma is 1, not 0, so only the distance from 1 is scaled: 1.8 at 50 percent gives
  // 1.4.
  if (Infos.Gamma != 1.0) Gamma(Dest, (Infos.Gamma - 1) * Amount / 100 + 1, Clip);
}

void ApplyColorTint(TBitmap* Dest, TColor Color, uint8_t Amount, bool Invert, const TRect& Clip) {
  MixColor(Dest, Color, Signed(Amount, Invert), Clip);
}

void ApplyColorLayer(TBitmap* Dest, TColor Color, uint8_t Amount, bool Invert, const TRect& Clip, int BlendMode) {
  if (BlendMode == 0)
    ApplyColorTint(Dest, Color, Amount, Invert, Clip);
  else
    BlendColorRect24(Color, Signed(Amount, Invert), Dest, Clip, static_cast<uint8_t>(BlendMode));
}

void MergeColorLayer(TColor Color, uint8_t BlendMode, TBitmap* Dest, TBitmap* DestMask, bool Invert,
                     const TRect& Clip, uint8_t Amount) {
  FillRectMode24(Color, BlendMode, Dest, DestMask, Clip, Signed(Amount, Invert));
}

void ApplyGrayOverlay(TBitmap* Dest, const TRect& Clip) { GrayScale(Dest, Clip); }

void TilePattern(const TBitmap* Pattern, TBitmap* Dest, int X, int Y, const TRect& Rect, uint8_t Opacity) {
  TileRect24Opacity(Pattern, Dest, X, Y, Rect, Opacity);
}

// ---------------------------------------------------------------------------
// Drop shadows

TRect ShadowRect(const TRect& R, const TLayerShadowInfos& Infos) {
  TRect S = R;
  const int Blur = static_cast<int>(Infos.Blur);
  // Example: a 100 x 50 layer at (0, 0) with Blur 5, DX 3 and DY 4 gives left -2, top -1, right
  // 108, bottom 59.
  InflateRect(S, Blur, Blur);
  OffsetRect(S, Infos.DX, Infos.DY);
  return S;
}

void BlurMask(TBitmap* Mask, int Radius, const TRect& Rect) {
  if (Radius <= 0) return;
  if (Radius == 1) ApplyMatrix3x3(Mask, MatrixSmooth, 100, Rect);
  else GaussianBlur(Mask, Radius, Rect);
}

void AddMaskNoise(TBitmap* Mask, int Range, TRect Rect) {
  if (Range < 1 || !HasPixels(Mask) || Mask->PixelFormat() != TPixelFormat::pf24bit) return;
  ClipRectToBitmap(Rect, Mask);
  if (Rect.IsEmpty()) return;
  // Reseeding on each call means two runs over the same mask give different grain.
  Randomize();
  const int Half = Range / 2;
  for (int y = Rect.Top; y < Rect.Bottom; ++y) {
    TRGB* Row = RGBRow(Mask, y);
    for (int x = Rect.Left; x < Rect.Right; ++x) {
      const int b = Row[x].Blue;
      // Skipping transparent pixels keeps the noise within the shape and its blurred rim.
      if (b == 255) continue;
      // Range 133 gives Half 66, so a draw of 0 turns grey 100 into 34. The clamp stops values
      // near 0 or 255 from wrapping round.
      const uint8_t v = ClampByte(Random(Range) + b - Half);
      Row[x] = {v, v, v};
    }
  }
  Mask->Changed();
}

void DiffuseMask(TBitmap* Mask, int Radius, const TRect& Rect) {
  if (Radius <= 0) return;
  // The blur comes first: it spreads the grey rim that the noise then breaks up, and it would
  // smooth the grain away if it ran second.
  BlurMask(Mask, Radius, Rect);
  AddMaskNoise(Mask, 133, Rect);
}

void MakeShadowMask(const TBitmap* SrcMask, TBitmap* DestMask, int Width, int Height, const TLayerShadowInfos& Infos) {
  if (!DestMask) return;
  const int Blur = static_cast<int>(Infos.Blur);
  // White is transparent, so the margin of Blur pixels on each side starts without shadow and
  // leaves room for the blur to spread.
  InitLayerBitmap(DestMask, std::max(Width + 2 * Blur, 0), std::max(Height + 2 * Blur, 0), clWhite);
  if (DestMask->Empty()) return;
  // A layer without a mask is opaque all over.
  if (HasPixels(SrcMask)) {
    DrawBitmapOpacity(SrcMask, DestMask, Blur, Blur, NoClipRect);
  } else {
    DestMask->Canvas()->Brush.Color = clBlack;
    DestMask->Canvas()->FillRect(Bounds(Blur, Blur, Width, Height));
  }
  // The shape must be blurred before the layer is cut out below, or the blur would bleed shadow
  // back into the hole.
  if (Infos.Style == TLayerShadowStyle::lstDiffuse) DiffuseMask(DestMask, Blur, NoClipRect);
  else BlurMask(DestMask, Blur, NoClipRect);
  if (HasPixels(SrcMask)) {
    // The bitmap's corner lies at (DX - Blur, DY - Blur) from the layer's, so the layer itself
    // sits at (Blur - DX, Blur - DY) in it: with Blur 5, DX 3 and DY 4 that is (2, 1).
    PaintColorMask24(SrcMask, NoClipRect, DestMask, Blur - Infos.DX, Blur - Infos.DY, NoClipRect, clWhite, 100);
  } else {
    DestMask->Canvas()->Brush.Color = clWhite;
    DestMask->Canvas()->FillRect(Bounds(Blur - Infos.DX, Blur - Infos.DY, Width, Height));
  }
}

void PaintShadow(const TBitmap* Mask, const TBitmap* ShadowMask, TBitmap* Dest, const TRect& LayerRect,
                 const TRect& ShadowRect, TRect Clip, TColor Color, int Amount) {
  // The loops below read and write rows as 24-bit pixels, hence the check of the target's format.
  if (!HasPixels(ShadowMask) || !HasPixels(Dest) || Dest->PixelFormat() != TPixelFormat::pf24bit || Amount < 1) return;
  if (ShadowRect.IsEmpty()) return;
  if (!IntersectRect(Clip, Clip, ShadowRect) || !IntersectRect(Clip, Clip, BitmapRect(Dest))) return;
  // An empty LayerRect would make gx or gy zero, and both are used as divisors.
  const bool Layered = HasPixels(Mask) && !LayerRect.IsEmpty();
  const double fx = double(ShadowRect.Width()) / ShadowMask->Width();
  const double fy = double(ShadowRect.Height()) / ShadowMask->Height();
  // The column lookups are worked out once for all rows and are indexed from Clip.Left, not from
  // 0.
  const std::vector<int> SX = AxisIndexes(Clip.Left, Clip.Right, ShadowRect.Left, fx, ShadowMask->Width());
  std::vector<int> LX;
  double gy = 1;
  if (Layered) {
    const double gx = double(LayerRect.Width()) / Mask->Width();
    gy = double(LayerRect.Height()) / Mask->Height();
    // Covers the whole clip, so columns outside LayerRect get meaningless entries; the test on x
    // in the loop keeps them from being read.
    LX = AxisIndexes(Clip.Left, Clip.Right, LayerRect.Left, gx, Mask->Width());
  }
  const TRGB C = ColorToTRGB(Color);
  for (int y = Clip.Top; y < Clip.Bottom; ++y) {
    const TRGB* S = RGBRow(ShadowMask, std::min(Trunc((y - ShadowRect.Top) / fy), ShadowMask->Height() - 1));
    const bool InLayerRow = y >= LayerRect.Top && y < LayerRect.Bottom;
    const TRGB* M = nullptr;
    if (InLayerRow && Layered) M = RGBRow(Mask, std::min(Trunc((y - LayerRect.Top) / gy), Mask->Height() - 1));
    TRGB* D = RGBRow(Dest, y);
    for (int x = Clip.Left; x < Clip.Right; ++x) {
      const int s = S[SX[size_t(x - Clip.Left)]].Blue;
      if (s == 255) continue;
      int w = 255 - s;
      if (InLayerRow && x >= LayerRect.Left && x < LayerRect.Right) {
        // A layer without a mask is opaque: no shadow shows under it.
        const int m = M ? M[LX[size_t(x - Clip.Left)]].Blue : 0;
        // Example: shadow grey 55 gives weight 200; under a layer mask value of 128 that falls to
        // 200 * 128 / 255 = 100, and with Amount 50 the colour is mixed in at 50 * 100 / 255 = 19
        // percent. A layer value of 0 removes the shadow.
        w = (255 - s) * m / 255;
      }
      BlendTRGBPercent(D[x], C, Amount * w / 255);
    }
  }
  Dest->Changed();
}

TLayerShadowPaint PrepareLayerShadow(const TBitmap* Mask, const TBitmap* Dest, TRect LayerRect,
                                     const TRect& LayerRectDest, TRect ShadowRectSrc, TRect ShadowRectDest,
                                     TRect ClipSrc, TRect ClipDest, uint8_t Opacity, const TLayerShadowInfos& Infos) {
  TLayerShadowPaint P;
  if (!HasPixels(Dest)) return P;
  if (!IntersectRect(ClipDest, ClipDest, BitmapRect(Dest))) return P;
  if (ClipSrc.IsEmpty() || LayerRectDest.IsEmpty() || ShadowRectDest.IsEmpty()) return P;
  // A copy, because reduced drawing changes the offsets and blur while the caller's settings must
  // stay as they are.
  TLayerShadowInfos I = Infos;
  // Only reduction rebuilds the geometry at the target's scale. When enlarging, the mask is built
  // at scale 1 and PaintShadow stretches it.
  if (ShadowRectDest.Width() < ShadowRectSrc.Width() || ShadowRectDest.Height() < ShadowRectSrc.Height()) {
    // The longer target side sets one ratio for both axes: a shadow of 110 x 60 drawn at 55 x 30
    // gives 0.5.
    const double Ratio = ShadowRectDest.Width() > ShadowRectDest.Height()
                             ? double(ShadowRectDest.Width()) / ShadowRectSrc.Width()
                             : double(ShadowRectDest.Height()) / ShadowRectSrc.Height();
    I.DX = Trunc(I.DX * Ratio);
    I.DY = Trunc(I.DY * Ratio);
    // A blur that was present stays at least 1, so a small scale doesn't turn a soft shadow into a
    // hard one: at 0.5, Blur 5 becomes 2 and Blur 1 stays 1.
    if (I.Blur > 0) I.Blur = static_cast<uint32_t>(std::max(1, Trunc(I.Blur * Ratio)));
    // The position is scaled, but the size comes from the target rectangle, so the shape matches
    // the layer as drawn despite rounding.
    LayerRect = Bounds(Trunc(LayerRect.Left * Ratio), Trunc(LayerRect.Top * Ratio), LayerRectDest.Width(),
                       LayerRectDest.Height());
    // The truncated blur changes the size, so it is computed afresh: a 50 x 25 layer with Blur 2
    // needs 54 x 29, not 55 x 30. The target rectangle then takes that size and keeps its corner,
    // so mask and target match pixel for pixel.
    ShadowRectSrc = ShadowRect(LayerRect, I);
    ShadowRectDest = Bounds(ShadowRectDest.Left, ShadowRectDest.Top, ShadowRectSrc.Width(), ShadowRectSrc.Height());
    ClipSrc = Bounds(Trunc(ClipSrc.Left * Ratio), Trunc(ClipSrc.Top * Ratio), ClipDest.Width(), ClipDest.Height());
  }
  // Both clips are cut only now, since the block above may have replaced the shadow rectangles.
  if (!IntersectRect(ClipDest, ClipDest, ShadowRectDest)) return P;
  if (!IntersectRect(ClipSrc, ClipSrc, ShadowRectSrc)) return P;

  const int Blur = static_cast<int>(I.Blur);
  auto Temp = std::make_unique<TBitmap>();
  InitLayerBitmap(Temp.get(), ShadowRectSrc.Width(), ShadowRectSrc.Height(), clWhite);
  TRect Work = ClipSrc;
  // The blur reads neighbours up to Blur pixels away, so the mask is prepared that much beyond the
  // clip; otherwise the shadow would come out wrong along the clip's edges.
  InflateRect(Work, Blur, Blur);
  OffsetRect(Work, -ShadowRectSrc.Left, -ShadowRectSrc.Top);
  // DX and DY don't appear here: they are already in the position of the shadow rectangle, whose
  // corner lies Blur pixels outside the shifted layer.
  const TRect Shape = Bounds(Blur, Blur, LayerRect.Width(), LayerRect.Height());
  if (HasPixels(Mask)) {
    StretchDrawBitmap(Mask, Temp.get(), Shape, Work);
  } else {
    TRect R;
    if (IntersectRect(R, Shape, Work)) {
      Temp->Canvas()->Brush.Color = clBlack;
      Temp->Canvas()->FillRect(R);
    }
  }
  if (I.Style == TLayerShadowStyle::lstDiffuse) DiffuseMask(Temp.get(), Blur, Work);
  else BlurMask(Temp.get(), Blur, Work);
  // Set only once the shadow is complete, so each early return above leaves it null, which
  // PaintLayerShadow takes as nothing to paint. The layer isn't cut out of this mask; PaintShadow
  // does that while painting.
  P.ShadowMask = std::move(Temp);
  // Borrowed, not owned: the layer's mask must outlive P and keep its pixels until the last part
  // is painted.
  P.Mask = Mask;
  P.LayerRectDest = LayerRectDest;
  P.ShadowRectDest = ShadowRectDest;
  P.ClipDest = ClipDest;
  P.Color = I.Color;
  // The shadow's opacity is taken as a share of the layer's: 60 at a layer opacity of 50 gives 30.
  P.Amount = I.Opacity * Opacity / 100;
  return P;
}

void PaintLayerShadow(const TLayerShadowPaint& P, TBitmap* Dest, const TRect& Clip) {
  if (!P.ShadowMask) return;
  TRect C;
  // Callers may pass bands that miss the shadow altogether; those end here.
  if (!IntersectRect(C, Clip, P.ClipDest)) return;
  PaintShadow(P.Mask, P.ShadowMask.get(), Dest, P.LayerRectDest, P.ShadowRectDest, C, P.Color, P.Amount);
}

void DrawLayerShadow(const TBitmap* Mask, TBitmap* Dest, TRect LayerRect, const TRect& LayerRectDest,
                     TRect ShadowRectSrc, TRect ShadowRectDest, TRect ClipSrc, TRect ClipDest, uint8_t Opacity,
                     const TLayerShadowInfos& Infos) {
  const TLayerShadowPaint P = PrepareLayerShadow(Mask, Dest, LayerRect, LayerRectDest, ShadowRectSrc, ShadowRectDest,
                                                 ClipSrc, ClipDest, Opacity, Infos);
  // Painting with the prepared clip covers the whole shadow in one go.
  PaintLayerShadow(P, Dest, P.ClipDest);
}
