// A layer put onto a 24-bit target with the normal blend, nearest pixel, through its
// mask and at its opacity: the loop of the layered view and of the composite, which
// blends straight from the layer's rows (at scale 1) or from one gathered copy of the
// source row a target row reads (at any other scale) with the wide pixel loops.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/Graphics.h"
#include "platform/Types.h"

// The whole of Src stretched onto DestRect of Dest (which may lie partly outside it),
// blended through Mask (nullptr or empty: none; first byte 0 draws, 255 leaves the
// target) at Opacity percent, only inside Clip. The pixels are those of
// StretchRect24MaskOpacity (with a mask) or StretchRect24Opacity (without).
//
// Returns false, having drawn nothing, for what it does not take: a bitmap or mask that
// is not 24-bit, a mask smaller than Src, a source without a mask whose transparent
// colour is left out, Src drawn onto itself. The caller draws those the general way.
bool StretchLayer24(const TBitmap* Src, const TBitmap* Mask, int Opacity, TBitmap* Dest, const TRect& DestRect,
                    const TRect& Clip);

// The layer loop's conditions: StretchLayer24 takes this layer, mask and target.
bool StretchLayer24Takes(const TBitmap* Src, const TBitmap* Mask, const TBitmap* Dest);

// A layer sampled at one target size (DestW x DestH), nearest pixel, kept between
// paints of a reduced view: each row is kept the first time a drawing that keeps needs
// it and then blended straight from the copy. Drawing from it gives the pixels of
// StretchLayer24 for the same layer onto a DestRect of that size. The copy knows
// nothing of later changes of the layer: its owner tells it what changed.
class TSampledLayer24 {
 public:
  // Src and Mask are the layer's bitmaps (StretchLayer24Takes holds), DestW and DestH
  // at least 1.
  TSampledLayer24(const TBitmap* Src, const TBitmap* Mask, int DestW, int DestH);
  // The copy was made of these bitmaps, with their present sizes, at this size.
  bool Samples(const TBitmap* Src, const TBitmap* Mask, int DestW, int DestH) const;
  // StretchLayer24(Src, Mask, Opacity, Dest, DestRect, Clip) for the bitmaps the copy
  // samples and a DestRect of its size. Rows not kept yet are kept (whole) when Keep
  // is set; else only their part in Clip is sampled, for this drawing alone: keeping
  // costs, and a size drawn once, or a layer that changes at every paint, gains nothing
  // from it.
  void Draw(const TBitmap* Src, const TBitmap* Mask, int Opacity, TBitmap* Dest, const TRect& DestRect,
            const TRect& Clip, bool Keep);
  // The bytes the copy holds.
  int64_t Bytes() const;
  // The layer changed: every row, or the rows that read its rows Top to Bottom - 1, are
  // sampled again when next drawn.
  void Forget();
  void Forget(int Top, int Bottom);

 private:
  const TBitmap* FSrc;
  const TBitmap* FMask;
  int FSrcW, FSrcH, FMaskW, FDestW, FDestH;
  std::vector<int> FCols;
  std::vector<uint8_t> FReady;
  // Left as they lie in memory until a row is sampled.
  std::unique_ptr<uint8_t[]> FPixels, FMaskPixels;
};
