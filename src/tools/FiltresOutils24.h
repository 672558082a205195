// What one dab of a painting tool does to the pixels: the brush tip of the paint brush
// and eraser, and one routine per kind of dab (colour, bitmap, blur drop, smudge, clone
// and pattern stamps, airbrush, nozzle, local deformation).
//
// Every routine first puts its clip rectangle in order and cuts it to the destination,
// then touches only the dab's square within it. Strengths and opacities are percents:
// above 100 act as 100, below 1 leave the bitmap alone. A destination mask (the layer's
// transparency, first byte 255 transparent) is optional: where it is given colour goes
// on by alpha-over and the mask grows more opaque, otherwise the colour is mixed in by
// its alpha. A mask that is empty or smaller than the bitmap it goes with counts as
// absent. No routine raises; none keeps state except the rainbow counter.
#pragma once

#include "platform/Graphics.h"
#include "platform/Types.h"

// Program-wide state of the dabs, grouped so that a test can start from scratch.
struct TDabState {
  // Hue step of the rainbow colour; goes round the hue circle and is never reset by
  // the program itself.
  int RainbowCounter = 0;
};
extern TDabState DabState;
void ResetDabState();

// The colour of the rainbow mode for the next dab: hue (n + 1) mod 360 at full
// saturation and value, then n advances.
TColor NextRainbowColor();

// Rebuilds Tip as a 24-bit square of side 2 Radius + 1 read as a shape (black fully
// painted, white not): 0 square, 1 and 2 calligraphic (rising and falling stroke),
// 3 hard disc, 4 soft disc, 5 triangle. Other types (or a negative radius) leave it empty.
void MakeBrushTip(TBitmap* Tip, int Type, int Radius);

// Fills the (already sized) bitmap with a shaded disc texture of Color: lit from the
// top-left, shaded toward the bottom-right, softened.
void MakeShadedColorTexture(TBitmap* Bitmap, TColor Color);

// Lays Color through the tip whose top-left corner is (X, Y) of Dest; Texture, when
// given, repeats from Dest's origin and weighs the colour further (white lets nothing
// through). clNone paints the next rainbow colour.
void BrushColorDab(const TBitmap* Tip, TColor Color, TBitmap* Dest, TBitmap* DestMask, int X, int Y, int Opacity,
                   const TRect& ClipRect, const TBitmap* Texture = nullptr);

// Lays the whole Source through the tip (aligned with Source) at (X, Y) of Dest.
void BrushBitmapDab(const TBitmap* Source, const TBitmap* Tip, TBitmap* Dest, TBitmap* DestMask, int X, int Y,
                    const TRect& ClipRect, int Opacity);

// Blur drop: the disc around (X, Y) moves toward the mean of each pixel's 3 x 3
// neighbourhood as it was before the dab, with a soft edge.
void DropDab(TBitmap* Bitmap, int X, int Y, int Radius, int Strength, const TRect& ClipRect);

// Finger: the disc moves toward the pixels two steps back along the stroke, (DX, DY)
// giving the direction back by its signs. Mask, when given, is smudged the same way.
void SmudgeDab(TBitmap* Bitmap, TBitmap* Mask, int X, int Y, int Radius, int Strength, int DX, int DY,
               const TRect& ClipRect);

// Clone stamp: each pixel of the disc (of the whole square when Precise) takes the
// source pixel at (x + OffsetX, y + OffsetY); Scatter keeps one pixel in three at random.
// Source may be Dest itself.
void CloneStampDab(const TBitmap* Source, const TBitmap* SourceMask, TBitmap* Dest, TBitmap* DestMask, int X, int Y,
                   int Radius, int OffsetX, int OffsetY, int Opacity, const TRect& ClipRect, bool Precise,
                   bool Scatter);

// Pattern stamp: as the clone stamp with the pattern repeated over Dest from its origin.
void CloneStamp2Dab(const TBitmap* Pattern, const TBitmap* PatternMask, TBitmap* Dest, TBitmap* DestMask, int X,
                    int Y, int Radius, int Opacity, const TRect& ClipRect, bool Precise, bool Scatter);

// Airbrush: Color on the pixels of the disc for which a draw in 0..Range - 1 gives 0
// (all of them for Range 0 or 1, none for a negative Range), with a soft edge.
void AirbrushDab(TBitmap* Dest, TBitmap* DestMask, int X, int Y, int Radius, int Opacity, TColor Color, int Range,
                 const TRect& ClipRect);

// Copies the cell CellRect of a 32-bit nozzle image into two H x H bitmaps that start
// white: Color gets its blue, green and red, Mask 255 - alpha.
void ExtractNozzleCell(const TBitmap* Nozzle, const TRect& CellRect, TBitmap* Color, TBitmap* Mask);
// Resamples Bitmap to Round(width x Scale) x Round(height x Scale), at least 1 x 1.
void ScaleBitmapBy(TBitmap* Bitmap, double Scale, uint8_t Mode);
// Stamps cell Index of a 32-bit nozzle strip centred on (X, Y), scaled by Scale.
void NozzleDab(const TBitmap* Nozzle, int Index, TBitmap* Dest, TBitmap* DestMask, int X, int Y, int Opacity,
               double Scale, const TRect& ClipRect);

// Distorts the dab square about its centre: Mode 0 spiral (clockwise when Clockwise,
// which the tool sets while the left button is held), 1 zoom, 2 dilation, 3 contraction.
void DeformDab(TBitmap* Bitmap, int X, int Y, int Radius, int Strength, int Mode, const TRect& ClipRect,
               bool Clockwise = true);

// Artistic brush: the dab square of Source (the layer as the stroke found it; Dest itself
// for mode 8) goes through a filter recipe chosen by Mode, and the disc of Dest moves
// toward the result with a soft edge. Colour1 and Colour2 are the two tones of mode 11.
// Modes 100 and 101 soften and sharpen for the retouch tool. Source may hold only a part
// of the layer: its pixel (0, 0) lies at SourceOrigin of Dest, and it must cover the dab
// square (else nothing happens).
void ArtDab(TBitmap* Dest, const TBitmap* Source, int X, int Y, int Radius, int Strength, int Mode,
            const TRect& ClipRect, TColor Color1, TColor Color2, TPoint SourceOrigin = TPoint(0, 0));

// Retouch: 0/1 gamma down/up, 2/3 colour down/up, 4/5 sharpness down/up, 6 red eye,
// 7 to 9 the magic eraser (radial, from the sides, from above and below), 10 to 12 the
// same smoothed.
void RetouchDab(TBitmap* Bitmap, const TBitmap* Source, int X, int Y, int Radius, int Strength, int Mode,
                const TRect& ClipRect, TPoint SourceOrigin = TPoint(0, 0));

// Magic eraser: every pixel of the disc moves toward a pixel from just outside it, picked
// at random around the disc (Direction 0), left or right of it (1) or above or below it
// (2); samples are kept within the dab square, so at a clip border they come from the
// border. The smooth form mixes in four samples from every side in turn instead.
void MagicEraserDab(TBitmap* Bitmap, int X, int Y, int Radius, int Strength, int Direction, const TRect& ClipRect);
void MagicEraserSmoothDab(TBitmap* Bitmap, int X, int Y, int Radius, int Strength, int Direction,
                          const TRect& ClipRect);
