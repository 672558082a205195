// Scaling a rectangle of one 24-bit bitmap onto a rectangle of another: nearest-pixel
// stretches in the variants of the plain copies (opacity, mask, both, transparent
// colour), bilinear, bicubic and general sampled stretches, and an area-averaging one.
//
// Every routine cuts SrcRect to Src and maps what remains onto the whole of DestRect
// (which may lie partly outside Dest); only pixels inside DestClip (cut to Dest) change.
// NoClipRect stands for the whole bitmap. Masks are aligned with Src (first byte,
// 255 = not drawn); Opacity is a percentage.
#pragma once

#include "pixel/ScanMan.h"
#include "platform/Graphics.h"
#include "platform/Types.h"

void StretchRect24(const TBitmap* Src, TRect SrcRect, TBitmap* Dest, TRect DestRect, TRect DestClip);
void StretchRect24Opacity(const TBitmap* Src, TRect SrcRect, TBitmap* Dest, TRect DestRect, TRect DestClip,
                          int Opacity);
void StretchRect24Mask(const TBitmap* Src, TRect SrcRect, TBitmap* Dest, TRect DestRect, TRect DestClip,
                       const TBitmap* Mask);
void StretchRect24MaskOpacity(const TBitmap* Src, TRect SrcRect, TBitmap* Dest, TRect DestRect, TRect DestClip,
                              int Opacity, const TBitmap* Mask);
// Source pixels within Tolerance of TransparentColor are left out (clNone: none).
void StretchRect24Transparent(const TBitmap* Src, TRect SrcRect, TBitmap* Dest, TRect DestRect, TRect DestClip,
                              int Opacity, TColor TransparentColor, int Tolerance);
// Paints Color where the mapped source pixel equals the source's transparent colour byte
// for byte; nothing when Src is not marked transparent. No equal-size shortcut.
void StretchTransparentColor24(const TBitmap* Src, TRect SrcRect, TBitmap* Dest, TRect DestRect, TRect DestClip,
                               TColor Color);
void StretchRect24Bilinear(const TBitmap* Src, TRect SrcRect, TBitmap* Dest, TRect DestRect, TRect DestClip);
void StretchRect24Bicubic(const TBitmap* Src, TRect SrcRect, TBitmap* Dest, TRect DestRect, TRect DestClip);
// The source and the mask read at fractional positions through the sampler of
// AntialiasMode, then blended at Opacity through the mask.
void StretchRect24Sampled(const TBitmap* Src, TRect SrcRect, TBitmap* Dest, TRect DestRect, TRect DestClip,
                          TAntialiasMode AntialiasMode, int Opacity, const TBitmap* Mask);
// Area-averaging stretch through Dest's canvas (the mean of the covered source pixels
// on reduction). Leaves the clip and the halftone mode set on Dest's canvas.
void StretchRect24Halftone(const TBitmap* Src, TRect SrcRect, TBitmap* Dest, TRect DestRect, TRect DestClip);
