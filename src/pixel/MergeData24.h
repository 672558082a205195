// Drawing onto a destination that may carry its own transparency mask, as layers
// do: a source rectangle with its mask, a colour through a shape mask, a repeated
// pattern, a colour fill; each with an opacity and, for some, a blend mode.
//
// Where the destination has a mask the routines composite over it: the pixel's
// opacity grows with what is drawn and a transparent pixel simply takes the drawn
// colour. Without a destination mask the drawn pixels are mixed in by their alpha.
// Masks are grey 24-bit bitmaps read through their first byte (0 opaque, 255
// transparent); none or an empty one counts as absent.
#pragma once

#include <cstdint>

#include "pixel/BmpData24.h"
#include "platform/Graphics.h"

// Over-compositing of S onto D whose mask pixel is DM, by Alpha (0..255).
void MergePixelOver(TRGB& D, TRGB& DM, const TRGB& S, int Alpha);
// The same through CurrentBlendFunc (the caller has set the mode with SetBlendMode): a
// transparent destination takes S itself, an opaque or partly covered one the blend.
void MergePixelOverMode(TRGB& D, TRGB& DM, const TRGB& S, int Alpha);
// Amount < 0 (in 255ths, below -255 counting as -255): pushes D away from the blended
// result through CurrentBlendFunc and lowers its opacity; -255 makes it opaque. A
// transparent pixel stays as it is, and Amount >= 0 does nothing.
void MergePixelAway(TRGB& D, TRGB& DM, const TRGB& S, int Amount);

// Src's SrcRect (weighed by SrcMask) with its top-left at (X, Y) of Dest, within DestClip.
void MergeRectAlpha24(const TBitmap* Src, const TBitmap* SrcMask, const TRect& SrcRect, TBitmap* Dest,
                      TBitmap* DestMask, int X, int Y, const TRect& DestClip, int Opacity);
// As MergeRectAlpha24 through a blend mode; the mode acts only where DestMask is given.
void MergeRectMode24(const TBitmap* Src, const TBitmap* SrcMask, const TRect& SrcRect, uint8_t Mode, TBitmap* Dest,
                     TBitmap* DestMask, int X, int Y, const TRect& DestClip, int Opacity);
// Color through the shape mask's ShapeRect placed at (X, Y); TextureMask, when given,
// repeats from Dest's origin and weighs the colour further.
void MergeColorMask24(const TBitmap* ShapeMask, TColor Color, const TRect& ShapeRect, TBitmap* Dest,
                      TBitmap* DestMask, int X, int Y, const TRect& DestClip, int Opacity,
                      const TBitmap* TextureMask);
// Pattern repeated in every direction from (X, Y) over Rect.
void MergePatternTiled24(const TBitmap* Pattern, const TBitmap* PatternMask, TBitmap* Dest, TBitmap* DestMask, int X,
                         int Y, const TRect& Rect, int Opacity, const TBitmap* TextureMask);
// Color over Rect by Amount percent (-100..100; negative moves away from the colour).
void FillRectAlpha24(TColor Color, TBitmap* Dest, TBitmap* DestMask, const TRect& Rect, int Amount);
// As FillRectAlpha24 through a blend mode; a positive amount uses the mode only where
// DestMask is given, a negative one moves away from the blended result either way.
void FillRectMode24(TColor Color, uint8_t Mode, TBitmap* Dest, TBitmap* DestMask, const TRect& Rect, int Amount);
