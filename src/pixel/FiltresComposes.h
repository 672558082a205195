// The artistic filters: fixed recipes of the elementary filters, and their three own
// building blocks (the edge image, random hatching and pencil strokes). Recipes that run
// several progress-reporting steps announce their passes so that one bar covers them.
#pragma once

#include <functional>
#include <span>
#include <vector>

#include "platform/Graphics.h"

// Dest becomes the edge image of Src: contours dark on white (Level 0..9: more contour).
void DetectEdges(TBitmap* Src, TBitmap* Dest, int Level, bool TwoColour, const TRect& Rect);
// The same picture by its plain steps: a copy of Src, the 5 x 5 edge kernel (1 but for its
// centre, Level - 33) over Rect, the negative, then the two colours or the greys.
// DetectEdges makes it in one pass from Src.
void DetectEdgesInSteps(TBitmap* Src, TBitmap* Dest, int Level, bool TwoColour, const TRect& Rect);
// Random strokes in Color over the pixels whose grey mean lies in Low..High.
void HatchStrokes(TBitmap* Bitmap, int Length, int Chance, int Jitter, int Low, int High, TColor Color,
                  bool Horizontal, const TRect& Rect);
// Strokes on Dest in colours taken from Src (Src is read whole before the first stroke is
// drawn; Dest is another picture).
void PencilStrokes(TBitmap* Src, TBitmap* Dest, int Length, int Jitter, int Step, int Density, bool ColourMode,
                   int Orientation, const TRect& Rect);
// One pass of pencil strokes: its density and its orientation (0 rising, 1 falling, 2 level).
struct TPencilPass {
  int Density, Orientation;
};
// The passes one after the other, as PencilStrokes with each in turn (the random sequence
// going on from one to the next), chosen in one walk over Src and drawn together band by
// band. BandStart and BandDone, when given, are called with each band of rows of Rect
// (cut to both pictures) on the thread that draws it: BandStart before the first stroke
// over it, BandDone as soon as every stroke over it is drawn, so that work on each pixel
// alone can come before and after the strokes while the band is in the cache. Neither is
// called for the bands left once the pass is stopped.
using TBandWork = std::function<void(const TRect&)>;
void PencilStrokePasses(TBitmap* Src, TBitmap* Dest, int Length, int Jitter, int Step, bool ColourMode,
                        std::span<const TPencilPass> Passes, const TRect& Rect, const TBandWork& BandStart = {},
                        const TBandWork& BandDone = {});

void SharpenContours(TBitmap* Bitmap, TBitmap* Before, const TRect& Rect);
void InnerBlur(TBitmap* Bitmap, TBitmap* Before, const TRect& Rect);
void UnsharpMask(TBitmap* Bitmap, int Radius, int Amount, int Threshold, bool PreSmooth, const TRect& Rect,
                 bool ManagePasses);
void MicroContrast(TBitmap* Bitmap, int Radius, int Opacity, bool SoftLight, const TRect& Rect);
void ReliefEffect(TBitmap* Bitmap, int Direction, bool Soft, int Opacity, const TRect& Rect);
void BlackContours(TBitmap* Bitmap, int Level, const TRect& Rect, bool ManagePasses);
void WhiteChalk(TBitmap* Bitmap, const TRect& Rect);
void ColorContours(TBitmap* Bitmap, TBitmap* Before, const TRect& Rect);
void Mist(TBitmap* Bitmap, TBitmap* Mask, TColor Color, int Opacity, const TRect& Rect);
void Fragment(TBitmap* Bitmap, TBitmap* Before, const TRect& Rect);
void OldPhoto(TBitmap* Bitmap, const TRect& Rect);
void Glass(TBitmap* Bitmap, TBitmap* Before, int Size, const TRect& Rect);
void InkedContours(TBitmap* Bitmap, const TRect& Rect);
void Photocopy(TBitmap* Bitmap, const TRect& Rect);
void EmbossedPaper(TBitmap* Bitmap, const TRect& Rect);
void Smudge(TBitmap* Bitmap, int Level, const TRect& Rect);
void Crystallize(TBitmap* Bitmap, int Level, const TRect& Rect);
void PaletteKnife(TBitmap* Bitmap, int Level, const TRect& Rect);
void OilPaint(TBitmap* Bitmap, int Level, const TRect& Rect);
void Watercolor(TBitmap* Bitmap, int Level, bool Shadows, bool Contour, const TRect& Rect);
void IndiaInk(TBitmap* Bitmap, int Level, int Threshold, const TRect& Rect);
void Charcoal(TBitmap* Bitmap, int Dark, int Light, bool Sanguine, bool Chalk, const TRect& Rect);
void BlackPencil(TBitmap* Bitmap, TBitmap* Before, int Length, int Density, bool Contour, const TRect& Rect);
void ColorPencils(TBitmap* Bitmap, TBitmap* Before, int Level, const TRect& Rect);
void Pastels(TBitmap* Bitmap, int Level, bool Reinforce, bool Texture, const TRect& Rect);
void Comics(TBitmap* Bitmap, int Threshold, int Level, bool Poster, bool Pencil, const TRect& Rect);
// MaximumFilter(Bitmap, Radius, Rect) then AddNoiseUniform(Bitmap, Range, Rect), the same
// bytes and the same generator after, in one walk: each row takes its noise as soon as the
// maximum has written it, from the seed its place in the rectangle gives.
// MedianFilter(Bitmap, Radius, Rect) then Posterize(Bitmap, Step, Rect), the same bytes, in
// one walk: each row posterized as soon as the median has written it.
void MedianThenPosterize(TBitmap* Bitmap, int Radius, int Step, const TRect& Rect);
void MaximumThenUniformNoise(TBitmap* Bitmap, int Radius, int Range, const TRect& Rect);
