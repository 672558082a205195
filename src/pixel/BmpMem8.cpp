/*
 * Keeps a mask rectangle as one byte per pixel and writes, blends or swaps it back as grey 24-bit
 * pixels. Assign fills the block, and the rectangle operations then run through ClipSel and Fits
 * before they touch a pixel. Pack replaces the block with compressed rows, which makes Fits refuse
 * until Unpack restores it.
 */
#include "pixel/BmpMem8.h"

#include <algorithm>
#include <cstring>

#include "pixel/RectUtils.h"

using BmpMem::AllocBlock;
using BmpMem::ClipSel;
using BmpMem::MaskUsable;

namespace {

// V must already lie in 0..255, as the cast would wrap it; the blends below stay between the two
// bytes they mix.
inline void SetGrey(uint8_t* P, int V) { P[0] = P[1] = P[2] = static_cast<uint8_t>(V); }

}  // namespace

void TBmp8::Clear() {
  FMem.reset();
  FPacked.reset();
  FWidth = FHeight = 0;
}

void TBmp8::Pack() {
  if (!FMem) return;
  FPacked = TPackedRows::Pack(FMem.get(), FWidth, FHeight, 1);
  // When packing yields nothing the plain block stays, so the pixels are held in one form or the
  // other.
  if (FPacked) FMem.reset();
}

bool TBmp8::Unpack() {
  if (!FPacked) return true;
  auto Block = BmpMem::AllocBlock(Size());
  // The packed rows are dropped only after the new block is filled, so a failure loses nothing.
  if (!Block || !FPacked->Unpack(Block.get())) return false;
  FMem = std::move(Block);
  FPacked.reset();
  return true;
}

int64_t TBmp8::HeldBytes() const { return FPacked ? FPacked->Bytes() : FMem ? Size() : 0; }

bool TBmp8::Assign(const TBitmap* Bitmap, TRect Sel) {
  Clear();
  if (!Bitmap) return true;
  // Tested before clipping, because ClipSel returns an empty rectangle for other formats and the
  // copy would then report success.
  if (!Bitmap->Empty() && Bitmap->PixelFormat() != TPixelFormat::pf24bit) return false;
  const TRect R = ClipSel(Bitmap, Sel);
  if (R.IsEmpty()) return true;
  auto Block = AllocBlock(int64_t(R.Width()) * R.Height());
  if (!Block) return false;
  uint8_t* Dst = Block.get();
  for (int y = R.Top; y < R.Bottom; ++y) {
    const uint8_t* S = Bitmap->ScanLine(y) + int64_t(R.Left) * 3;
    for (int x = 0; x < R.Width(); ++x, S += 3) *Dst++ = S[0];
  }
  FMem = std::move(Block);
  FWidth = R.Width();
  FHeight = R.Height();
  return true;
}

bool TBmp8::Assign(const TBitmap* Bitmap) { return Assign(Bitmap, NoClipRect); }

bool TBmp8::AssignTo(TBitmap* Bitmap, TRect Sel) const {
  const TRect R = ClipSel(Bitmap, Sel);
  if (!Fits(R)) return false;
  const uint8_t* V = FMem.get();
  for (int y = R.Top; y < R.Bottom; ++y) {
    uint8_t* D = Bitmap->ScanLine(y) + int64_t(R.Left) * 3;
    for (int x = 0; x < FWidth; ++x, D += 3) SetGrey(D, *V++);
  }
  Bitmap->Changed();
  return true;
}

bool TBmp8::AssignTo(TBitmap* Bitmap) const {
  if (!Bitmap) return false;
  try {
    // The picture is built apart and exchanged at the end, so running out of memory leaves Bitmap
    // as it was.
    TBitmap Fresh(FWidth, FHeight, TPixelFormat::pf24bit);
    const uint8_t* V = FMem.get();
    for (int y = 0; y < FHeight; ++y) {
      uint8_t* D = Fresh.ScanLine(y);
      for (int x = 0; x < FWidth; ++x, D += 3) SetGrey(D, *V++);
    }
    const int XP = Bitmap->XPelsPerMeter, YP = Bitmap->YPelsPerMeter;
    const bool T = Bitmap->Transparent;
    const TTransparentMode TM = Bitmap->TransparentMode;
    const TColor TC = Bitmap->TransparentColor();
    Bitmap->Exchange(Fresh);
    // A mask keeps its own settings; only size and pixels change.
    Bitmap->XPelsPerMeter = XP;
    Bitmap->YPelsPerMeter = YP;
    Bitmap->Transparent = T;
    // The mode is not written directly: an automatic one is passed on as clDefault instead of a
    // colour.
    Bitmap->SetTransparentColor(TM == TTransparentMode::tmAuto ? clDefault : TC);
  } catch (const EOutOfResources&) {
    return false;
  }
  return true;
}

bool TBmp8::AlphaBlend(TBitmap* Bitmap, TRect Sel, int Alpha) const {
  if (Alpha <= 0) return false;
  if (Alpha >= 100) return AssignTo(Bitmap, Sel);
  const TRect R = ClipSel(Bitmap, Sel);
  if (!Fits(R)) return false;
  const uint8_t* V = FMem.get();
  for (int y = R.Top; y < R.Bottom; ++y) {
    uint8_t* D = Bitmap->ScanLine(y) + int64_t(R.Left) * 3;
    // The division truncates toward the old byte: from 10 to 13 at 50 percent gives 10 + 150 / 100
    // = 11.
    for (int x = 0; x < FWidth; ++x, D += 3, ++V) SetGrey(D, D[0] + (*V - D[0]) * Alpha / 100);
  }
  Bitmap->Changed();
  return true;
}

bool TBmp8::AlphaBlend(TBitmap* Bitmap, TRect Sel, const TBitmap* Mask, TPoint MaskOrigin) const {
  if (!MaskUsable(Mask)) return false;
  const TRect R = ClipSel(Bitmap, Sel);
  if (!Fits(R)) return false;
  // Only the overlap of rectangle and mask is walked; with no overlap nothing is written, yet the
  // result is still true.
  const int YBegin = std::max(R.Top, MaskOrigin.Y), YEnd = std::min(R.Bottom, MaskOrigin.Y + Mask->Height());
  const int XBegin = std::max(R.Left, MaskOrigin.X), XEnd = std::min(R.Right, MaskOrigin.X + Mask->Width());
  for (int y = YBegin; y < YEnd; ++y) {
    // The kept byte is located afresh per row, since the mask may cover part of it: FWidth 50,
    // third row, five pixels in gives index 105.
    const uint8_t* V = FMem.get() + int64_t(y - R.Top) * FWidth + (XBegin - R.Left);
    uint8_t* D = Bitmap->ScanLine(y) + int64_t(XBegin) * 3;
    const uint8_t* M = Mask->ScanLine(y - MaskOrigin.Y) + int64_t(XBegin - MaskOrigin.X) * 3;
    // A mask byte of 0 takes the kept value in full; 255 keeps the pixel's first byte but still
    // spreads it to all three.
    for (int x = XBegin; x < XEnd; ++x, D += 3, M += 3, ++V) SetGrey(D, D[0] + (*V - D[0]) * (255 - M[0]) / 255);
  }
  Bitmap->Changed();
  return true;
}

bool TBmp8::SwapWith(TBitmap* Bitmap, TRect Sel) {
  const TRect R = ClipSel(Bitmap, Sel);
  if (!Fits(R)) return false;
  uint8_t* V = FMem.get();
  for (int y = R.Top; y < R.Bottom; ++y) {
    uint8_t* D = Bitmap->ScanLine(y) + int64_t(R.Left) * 3;
    for (int x = 0; x < FWidth; ++x, D += 3, ++V) {
      // Saved first because the next assignment overwrites it; swapping in place needs no second
      // block.
      const uint8_t Kept = *V;
      *V = D[0];
      SetGrey(D, Kept);
    }
  }
  Bitmap->Changed();
  return true;
}

bool TBmp8::SwapWith(TBitmap* Bitmap) {
  if (!Bitmap) return false;
  if (!Bitmap->Empty() && Bitmap->PixelFormat() != TPixelFormat::pf24bit) return false;
  TBmp8 Old;
  // The bitmap is copied before AssignTo replaces it, and this copy's own fields change last, so
  // either failure leaves both sides intact.
  if (!Old.Assign(Bitmap)) return false;
  if (!AssignTo(Bitmap)) return false;
  FMem = std::move(Old.FMem);
  FWidth = Old.FWidth;
  FHeight = Old.FHeight;
  return true;
}
