// Memory copy of a mask rectangle: one byte per pixel, the first byte of each grey mask
// pixel; written back, a kept byte v stands for the grey pixel (v, v, v).
//
// As for TBmp24, Sel is first cut to the bitmap and the writing operations act only when
// the cut rectangle has exactly the copy's size, and report whether they did.
#pragma once

#include <cstdint>
#include <memory>

#include "pixel/BmpMem24.h"

class TBmp8 {
 public:
  TBmp8() = default;
  TBmp8(const TBmp8&) = delete;
  TBmp8& operator=(const TBmp8&) = delete;

  uint8_t* Memory() { return FMem.get(); }
  const uint8_t* Memory() const { return FMem.get(); }
  int Width() const { return FWidth; }
  int Height() const { return FHeight; }
  bool Empty() const { return !FMem && !FPacked; }
  int64_t Size() const { return int64_t(FWidth) * FHeight; }

  void Clear();
  // Packing as for TBmp24: a packed copy answers only its size and Empty.
  bool Packed() const { return FPacked != nullptr; }
  void Pack();
  [[nodiscard]] bool Unpack();
  int64_t HeldBytes() const;
  // False when the block cannot be allocated or the bitmap is not 24-bit: the copy is
  // then empty, and a caller can refuse before it changes pixels.
  [[nodiscard]] bool Assign(const TBitmap* Bitmap, TRect Sel);
  [[nodiscard]] bool Assign(const TBitmap* Bitmap);
  bool AssignTo(TBitmap* Bitmap, TRect Sel) const;
  // The bitmap becomes a 24-bit grey picture of the copy.
  bool AssignTo(TBitmap* Bitmap) const;
  // Alpha <= 0: nothing; >= 100: AssignTo; otherwise c + (v - c) Alpha div 100 with c the
  // pixel's first byte, into all three bytes.
  bool AlphaBlend(TBitmap* Bitmap, TRect Sel, int Alpha) const;
  // c + (v - c)(255 - m) div 255 with m the first byte of the mask pixel that lies over
  // the bitmap pixel, the mask's top-left pixel lying at MaskOrigin of the bitmap; pixels
  // the mask does not cover are left.
  bool AlphaBlend(TBitmap* Bitmap, TRect Sel, const TBitmap* Mask, TPoint MaskOrigin = TPoint(0, 0)) const;
  // Kept byte and the pixel's first byte change places; the pixel becomes grey.
  bool SwapWith(TBitmap* Bitmap, TRect Sel);
  // Whole exchange of size and pixels; false, with nothing exchanged, when memory is short.
  bool SwapWith(TBitmap* Bitmap);

 private:
  std::unique_ptr<uint8_t[]> FMem;
  std::unique_ptr<TPackedRows> FPacked;
  int FWidth = 0;
  int FHeight = 0;

  bool Fits(const TRect& R) const { return !R.IsEmpty() && R.Width() == FWidth && R.Height() == FHeight && FMem; }
};
