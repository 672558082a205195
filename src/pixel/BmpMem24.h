// Memory copies of bitmap rectangles: a packed block of pixels that can be written back,
// exchanged with the bitmap, or mixed back over it (undo steps, the state under a stroke).
//
// Every operation that takes (Bitmap, Sel) first cuts Sel to the bitmap; those that write
// into the bitmap act only when the cut rectangle has exactly the copy's size, and report
// whether they did. Only 24-bit bitmaps are read or written in place.
#pragma once

#include <cstdint>
#include <memory>

#include "pixel/PackedRows.h"
#include "platform/Graphics.h"
#include "platform/Types.h"

namespace BmpMem {
// Largest block a copy may take, in bytes; 0 means no limit beyond the memory itself.
extern int64_t MaxBlockBytes;
// A block of Size bytes, or nullptr when it cannot be had (never throws).
std::unique_ptr<uint8_t[]> AllocBlock(int64_t Size);
// The rectangle cut to the bitmap; empty when there is no 24-bit bitmap to work on.
TRect ClipSel(const TBitmap* Bitmap, TRect Sel);
// True when Mask is a usable 24-bit mask (missing or empty masks select everything).
bool MaskUsable(const TBitmap* Mask);
}  // namespace BmpMem

// Three bytes per pixel, rows of Width x 3 bytes one after the other, top row first, with
// the bitmap's transparency settings at the time of the copy.
class TBmp24 {
 public:
  TBmp24() = default;
  ~TBmp24();
  TBmp24(const TBmp24&) = delete;
  TBmp24& operator=(const TBmp24&) = delete;

  uint8_t* Memory() {
    Settle();
    return FMem.get();
  }
  const uint8_t* Memory() const {
    Settle();
    return FMem.get();
  }
  int Width() const { return FWidth; }
  int Height() const { return FHeight; }
  bool Empty() const { return !FMem && !FPacked && !FPacking; }
  bool Transparent() const { return FTransparent; }
  TColor TransparentColor() const { return FTransparentColor; }
  TTransparentMode TransparentMode() const { return FTransparentMode; }

  // Frees the block: an empty copy, not transparent, TransparentColor clNone.
  void Clear();

  // The pixels kept compressed (see TPackedRows) until Unpack: a packed copy answers only
  // its size, Empty and its transparency settings, and is exchanged with a rectangle
  // (SwapWith) straight from its packed bytes; every other operation needs it unpacked
  // first. Pack does nothing when packing does not pay; Unpack is false, the copy
  // staying packed, when memory is short. Pack packs on a thread of its own when more
  // than one is allowed and returns at once: whatever reads the copy next (Packed and
  // HeldBytes included) waits for that packing to end.
  bool Packed() const {
    Settle();
    return FPacked != nullptr;
  }
  void Pack();
  [[nodiscard]] bool Unpack();
  // The bytes the copy holds, packed or not.
  int64_t HeldBytes() const;
  // Copies the rectangle. False when the block cannot be allocated or the bitmap is not
  // 24-bit: the copy is then empty, and a caller can refuse before it changes pixels.
  // An empty rectangle gives an empty copy and true.
  [[nodiscard]] bool Assign(const TBitmap* Bitmap, TRect Sel);
  [[nodiscard]] bool Assign(const TBitmap* Bitmap);
  // Writes the block into the rectangle and sets the bitmap's transparency back.
  bool AssignTo(TBitmap* Bitmap, TRect Sel) const;
  // The bitmap becomes a 24-bit copy of the block, with the kept transparency.
  bool AssignTo(TBitmap* Bitmap) const;
  // Alpha (percent) <= 0: nothing; >= 100: the block is written (without transparency);
  // otherwise every byte d becomes d + Alpha (s - d) div 100.
  bool AlphaBlend(TBitmap* Bitmap, TRect Sel, int Alpha) const;
  // Mask value m the first byte of the mask pixel that lies over the bitmap pixel, the
  // mask's top-left pixel lying at MaskOrigin of the bitmap. Flat: the kept pixel where
  // m = 0; otherwise d + (s - d)(255 - m) div 255. Pixels the mask does not cover are left.
  bool AlphaBlend(TBitmap* Bitmap, TRect Sel, const TBitmap* Mask, bool Flat, TPoint MaskOrigin = TPoint(0, 0)) const;
  // MemAlpha: one byte a per pixel of the copy (rows of Width bytes); per pixel
  // k = (255 - a) Alpha div 100 and d + (s - d) k div 255. Nothing when MemAlphaSize is
  // short of Width x Height. Alpha is limited to 0..100.
  bool AlphaBlendMem(TBitmap* Bitmap, TRect Sel, int Alpha, const uint8_t* MemAlpha, int64_t MemAlphaSize) const;
  // Gives back the kept pixels where the mask's first byte is 255.
  bool RestoreBlankMask(TBitmap* Bitmap, TRect Sel, const TBitmap* Mask) const;
  // Exchanges the rectangle's pixels and transparency settings with the copy's. A packed
  // copy is unpacked into the rectangle as the rectangle's pixels are taken, and is then
  // unpacked; false, nothing exchanged, when memory is short for it.
  bool SwapWith(TBitmap* Bitmap, TRect Sel);
  // Exchanges the whole bitmap (size, pixels, transparency) with the copy. False, with
  // nothing exchanged, when memory is short.
  bool SwapWith(TBitmap* Bitmap);

 private:
  // Mutable: a packing running on its own thread is settled (waited for, its result taken)
  // by whatever reads the copy first, const readers included.
  mutable std::unique_ptr<uint8_t[]> FMem;
  mutable std::unique_ptr<TPackedRows> FPacked;
  mutable std::shared_ptr<TPackingRows> FPacking;
  int FWidth = 0;
  int FHeight = 0;
  bool FTransparent = false;
  TColor FTransparentColor = clNone;
  TTransparentMode FTransparentMode = TTransparentMode::tmAuto;

  bool Fits(const TRect& R) const {
    Settle();
    return !R.IsEmpty() && R.Width() == FWidth && R.Height() == FHeight && FMem;
  }
  void Settle() const {
    if (FPacking) TakePacking();
  }
  void TakePacking() const;
  void SetTransparencyOf(TBitmap* Bitmap) const;
  void TakeTransparencyOf(const TBitmap* Bitmap);
};

// TBmp24::AlphaBlend with a mask, the kept pixels read straight from Before (no copy of
// them made first): the pixel under bitmap pixel (x, y) of Sel lies at (x - Sel.Left +
// BeforeAt.X, y - Sel.Top + BeforeAt.Y) of Before. Sel is cut to the bitmap first, as
// the copy's rectangle would be, and must then lie wholly on Before. False when either
// picture is not 24-bit, the mask is unusable or Before is too small.
bool AlphaBlendFrom(const TBitmap* Before, TPoint BeforeAt, TBitmap* Bitmap, TRect Sel, const TBitmap* Mask, bool Flat,
                    TPoint MaskOrigin = TPoint(0, 0));

// Pixels of Rect that Mask leaves fully transparent (first byte 255) get back their
// colours from Before, a picture of Bitmap's size taken before a filter spread colours
// into them. Nothing when Before is missing or of another size.
void RestoreBlankColors(const TBitmap* Before, TBitmap* Bitmap, const TBitmap* Mask, const TRect& Rect);
