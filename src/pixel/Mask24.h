// Masks: grey 24-bit bitmaps read through the first byte of each pixel (0 selected or
// opaque, 255 excluded or transparent, values between weigh by (255 - m) / 255; every
// writer sets the three bytes alike). A missing or empty mask selects everything.
//
// The routines that make, test, grow, shrink, soften, outline and combine masks, and
// the two-colour cloud texture. Rectangles are cut to the bitmap first; a routine left
// with an empty rectangle changes nothing.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/Graphics.h"

// Inside Rect (cut to Src): pixels of Src not within Tolerance of Color become 0 in
// Mask; those within become 255 when SetWhite, else stay. Mask takes Src's size.
void ColorToMask24(const TBitmap* Src, TBitmap* Mask, TColor Color, int Tolerance, bool SetWhite, const TRect& Rect);
// The reverse: within Tolerance gives 0; the others 255 when SetWhite, else stay.
void ColorToMaskInverse24(const TBitmap* Src, TBitmap* Mask, TColor Color, int Tolerance, bool SetWhite,
                          const TRect& Rect);
// Pixels within Tolerance of Color become 255 (excluded); the others stay.
void AddColorToMask24(const TBitmap* Src, TBitmap* Mask, TColor Color, int Tolerance, const TRect& Rect);
// True when every pixel of Rect has the mask value Value (also for an empty Rect).
bool IsMaskUniform(const TBitmap* Mask, uint8_t Value, const TRect& Rect);
// Softens the border of the excluded part in one pass.
void SmoothMaskEdges(TBitmap* Mask, const TRect& Rect);
// Amount > 0 grows the selected (black) part by Amount pixels, Amount < 0 the excluded
// (white) part. Fast matters for Amount 1 only: a cross-shaped grow instead of a square.
void GrowMask(TBitmap* Mask, int Amount, const TRect& Rect, bool Fast);
// How far a blur contracts the mask first, for the contraction choice Item (0 none,
// 1 light, 2 middle, 3 high) at radius Radius: 0, max(Radius / 4, 1), max(Radius / 2, 1)
// or Radius; 0 for any other item.
int InflateAmount(int Item, int Radius);
// Paints Color on Dest along the outline of the part of Mask at most Threshold, in
// squares of Width pixels.
void DrawMaskContour(const TBitmap* Mask, TBitmap* Dest, TColor Color, int Width, uint8_t Threshold,
                     const TRect& Rect);
// Src placed at (X, Y) of Dest: where Src's value is larger, Dest takes Src's pixel.
void MaskMax24(const TBitmap* Src, TBitmap* Dest, int X, int Y, const TRect& DestRect);
// The same with Src repeated endlessly, one copy starting at (X, Y).
void MaskMaxTiled24(const TBitmap* Src, TBitmap* Dest, int X, int Y, const TRect& DestRect);
// Smooths the stair steps of a black-and-white mask with short grey ramps, up to
// MaxRun pixels long (MaxRun < 0: no limit); reports progress.
void AntialiasMaskEdges(TBitmap* Mask, const TRect& Rect, int MaxRun);
// Whether AntialiasMaskEdges lowers the pixels of its shortest ramps 64 at a time with
// the processor's vector instructions where it has them (on at the start); off, it lowers
// them a pixel at a time, to the same bytes.
void SetMaskEdgeRampsWide(bool Enabled);
// A random two-colour cloud texture over Rect; Scale sets the grain (the cloud grid
// has Round(Scale * 255) + 1 cells a side; below 1 cell step nothing is drawn).
void PlasmaClouds24(TBitmap* Bitmap, TColor Color1, TColor Color2, double Scale, const TRect& Rect);
struct TRGB;
// The cloud PlasmaClouds24 draws into the clipped rectangle R (its grid drawn at once, with
// the same draws), given row by row, for work that uses it without a picture of it.
class TPlasmaCloud {
 public:
  TPlasmaCloud(TColor Color1, TColor Color2, double Scale, const TRect& R);
  ~TPlasmaCloud();
  TPlasmaCloud(const TPlasmaCloud&) = delete;
  TPlasmaCloud& operator=(const TPlasmaCloud&) = delete;
  // False when R is empty or the scale gives no grid: PlasmaClouds24 then draws nothing.
  bool Drawn() const;
  // Pixels R.Left .. R.Right - 1 of row Y (R.Top <= Y < R.Bottom) of a drawn cloud.
  void Row(int Y, TRGB* Out) const;
  // True when row Y of a drawn cloud is row Y - 1 again.
  bool SameAsRowAbove(int Y) const;

 private:
  struct TData;
  std::unique_ptr<TData> F;
};
