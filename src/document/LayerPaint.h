// Putting one layer onto a target bitmap: thin adapters that pick the pixel routine by
// what the layer has (a mask, a transparent colour, a blend mode, a pending
// transformation), the adjustment and colour layers, and the drop shadow.
//
// Src is the layer bitmap, Mask its mask (nullptr or empty = none), Dest the target.
// Opacities and amounts are percentages; blend modes the numbers 0..25 (0 normal).
// A clip is a rectangle of the target outside which nothing is written.
#pragma once

#include <cstdint>
#include <memory>

#include "document/MyGraphic.h"
#include "pixel/TransformData.h"
#include "platform/Graphics.h"
#include "platform/Types.h"

// ---- At scale 1, the layer's top-left at (X, Y) of Dest ----

// A plain copy of the whole of Src.
void DrawBitmapOpacity(const TBitmap* Src, TBitmap* Dest, int X, int Y, const TRect& Clip);
// Through the mask, else leaving out Src's transparent colour, else plainly; at Opacity.
void DrawBitmapMasked(const TBitmap* Src, TBitmap* Dest, int X, int Y, const TRect& Clip, uint8_t Opacity,
                      const TBitmap* Mask);
void DrawBitmapBlend(const TBitmap* Src, TBitmap* Dest, int X, int Y, const TRect& Clip, uint8_t Opacity,
                     const TBitmap* Mask, int BlendMode);
// Compositing into a target that has its own transparency mask.
void MergeLayerBitmap(const TBitmap* Src, const TBitmap* Mask, uint8_t BlendMode, TBitmap* Dest, TBitmap* DestMask,
                      int X, int Y, const TRect& Clip, uint8_t Opacity);

// ---- The whole of Src into DestRect, nearest pixel ----

void StretchDrawBitmap(const TBitmap* Src, TBitmap* Dest, const TRect& DestRect, const TRect& Clip);
// The smoothing (area averaging) stretch, for reduced drawing with optimisation.
void StretchDrawHalftone(const TBitmap* Src, TBitmap* Dest, const TRect& DestRect, const TRect& Clip);
void StretchDrawMasked(const TBitmap* Src, TBitmap* Dest, const TRect& DestRect, const TRect& Clip,
                       uint8_t Opacity, const TBitmap* Mask);
void StretchDrawBlend(const TBitmap* Src, TBitmap* Dest, const TRect& DestRect, const TRect& Clip, uint8_t Opacity,
                      const TBitmap* Mask, int BlendMode);
// A layer with a pending transformation, drawn through it without changing the layer.
void DrawTransformedBlend(const TBitmap* Src, TBitmap* Dest, const TRect& DestRect, const TRect& Clip,
                          TTransformation& T, uint8_t Opacity, const TBitmap* Mask, uint8_t BlendMode);

// ---- Layers that change what lies below them ----

// Each non-neutral setting scaled by Amount percent: brightness, contrast, saturation,
// hue, gamma, in this order.
void ApplyAdjustLayer(TBitmap* Dest, const TAdjustLayerInfos& Infos, uint8_t Amount, TRect Clip);
// Moves every pixel toward Color by Amount (away from it when Invert).
void ApplyColorTint(TBitmap* Dest, TColor Color, uint8_t Amount, bool Invert, const TRect& Clip);
void ApplyColorLayer(TBitmap* Dest, TColor Color, uint8_t Amount, bool Invert, const TRect& Clip, int BlendMode);
void MergeColorLayer(TColor Color, uint8_t BlendMode, TBitmap* Dest, TBitmap* DestMask, bool Invert,
                     const TRect& Clip, uint8_t Amount);
void ApplyGrayOverlay(TBitmap* Dest, const TRect& Clip);
// The pattern repeated over Rect with its origin at (X, Y) (the checkerboard under
// transparent parts).
void TilePattern(const TBitmap* Pattern, TBitmap* Dest, int X, int Y, const TRect& Rect, uint8_t Opacity);

// ---- Drop shadows ----

// R grown by Blur on every side, then moved by (DX, DY).
TRect ShadowRect(const TRect& R, const TLayerShadowInfos& Infos);
// Radius 1: the mean of a pixel and its right, lower and lower-right neighbours; above
// 1 the soft blur of that radius; below 1 nothing.
void BlurMask(TBitmap* Mask, int Radius, const TRect& Rect);
// Every pixel that is not fully transparent moves by a random amount in
// -Range/2 .. Range/2 - 1 (seeded from the clock).
void AddMaskNoise(TBitmap* Mask, int Range, TRect Rect);
// BlurMask, then noise of range 133; nothing at all for Radius < 1.
void DiffuseMask(TBitmap* Mask, int Radius, const TRect& Rect);
// The grey mask of a shadow copy of a Width x Height layer whose mask is SrcMask: grown
// by Blur on each side, blurred or diffused, and knocked out under the layer itself.
void MakeShadowMask(const TBitmap* SrcMask, TBitmap* DestMask, int Width, int Height, const TLayerShadowInfos& Infos);
// Paints Color through ShadowMask stretched onto ShadowRect, faded where the layer (Mask
// stretched onto LayerRect) is opaque, by Amount percent, inside Clip.
void PaintShadow(const TBitmap* Mask, const TBitmap* ShadowMask, TBitmap* Dest, const TRect& LayerRect,
                 const TRect& ShadowRect, TRect Clip, TColor Color, int Amount);
// One layer's shadow onto Dest at any scale. ...Src rectangles are image pixels at scale
// 1, ...Dest the same areas in target coordinates. Reduced drawing builds the shadow at
// the drawing scale.
void DrawLayerShadow(const TBitmap* Mask, TBitmap* Dest, TRect LayerRect, const TRect& LayerRectDest,
                     TRect ShadowRectSrc, TRect ShadowRectDest, TRect ClipSrc, TRect ClipDest, uint8_t Opacity,
                     const TLayerShadowInfos& Infos);

// A drop shadow built once and painted in parts (each band of a composition paints its
// own rows from the same shadow mask): ShadowMask is nullptr when nothing shows.
struct TLayerShadowPaint {
  std::unique_ptr<TBitmap> ShadowMask;
  const TBitmap* Mask = nullptr;
  TRect LayerRectDest, ShadowRectDest, ClipDest;
  TColor Color = 0;
  int Amount = 0;
};
// The first half of DrawLayerShadow: the shadow mask of the part that ClipDest needs.
TLayerShadowPaint PrepareLayerShadow(const TBitmap* Mask, const TBitmap* Dest, TRect LayerRect,
                                     const TRect& LayerRectDest, TRect ShadowRectSrc, TRect ShadowRectDest,
                                     TRect ClipSrc, TRect ClipDest, uint8_t Opacity, const TLayerShadowInfos& Infos);
// The second half: paints the prepared shadow inside Clip (and its own clip).
void PaintLayerShadow(const TLayerShadowPaint& P, TBitmap* Dest, const TRect& Clip);
