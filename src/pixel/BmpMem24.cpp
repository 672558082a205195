/*
 * Keeps a copy of a rectangle of a 24-bit bitmap and later puts it back whole, swaps it, or blends
 * it in by a percentage, a mask or an alpha array. Assign fills FMem with unpadded rows of FWidth
 * * 3 bytes and records the bitmap's transparency. Pack trades those rows for a packed form, at
 * once or through a pending FPacking, whose outcome must be taken in before the fields are read.
 * AssignTo and the blends read raw rows, so packed ones need Unpack first; the rectangle SwapWith
 * takes both forms.
 */
#include "pixel/BmpMem24.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "pixel/MaskRuns.h"
#include "pixel/Parallel.h"
#include "pixel/RectUtils.h"
#include "platform/LargePages.h"

namespace BmpMem {

// Limit for a single block, not for the total held; 0 means no limit.
int64_t MaxBlockBytes = 0;

// Returns null instead of throwing, for a size of zero or less as well as for a refused or failed
// allocation. The bytes are not initialised, so the caller has to write the whole block.
std::unique_ptr<uint8_t[]> AllocBlock(int64_t Size) {
  if (Size <= 0) return nullptr;
  if (MaxBlockBytes > 0 && Size > MaxBlockBytes) return nullptr;
  // Where size_t is 32 bits, the cast below would otherwise cut a large 64-bit size down to a
  // small block.
  if (static_cast<uint64_t>(Size) > SIZE_MAX / 2) return nullptr;
  std::unique_ptr<uint8_t[]> Block(new (std::nothrow) uint8_t[static_cast<size_t>(Size)]);
  // A whole picture's copy is written once, at once: in 2 MB pages it faults in a few
  // dozen times instead of thousands.
  if (Block) AdviseLargePages(Block.get(), static_cast<size_t>(Size));
  return Block;
}

// A missing, empty or non-24-bit bitmap gives the same empty rectangle as a selection that misses
// the bitmap, so callers need one test for all of these.
TRect ClipSel(const TBitmap* Bitmap, TRect Sel) {
  if (!Bitmap || Bitmap->Empty() || Bitmap->PixelFormat() != TPixelFormat::pf24bit) return TRect{};
  ClipRectToBitmap(Sel, Bitmap);
  return Sel;
}

bool MaskUsable(const TBitmap* Mask) { return Mask && !Mask->Empty() && Mask->PixelFormat() == TPixelFormat::pf24bit; }

}  // namespace BmpMem

using BmpMem::AllocBlock;
using BmpMem::ClipSel;
using BmpMem::MaskUsable;

namespace {

// Byte d moved toward s by Num / Den, truncating toward zero.
inline uint8_t Toward(int D, int S, int Num, int Den) { return static_cast<uint8_t>(D + (S - D) * Num / Den); }

}  // namespace

TBmp24::~TBmp24() {
  if (FPacking) FPacking->Abandon();
}

// Needs a pending FPacking. Take returns the packed form and hands raw rows back through its
// argument; both results are stored before the job is dropped. It is const so that const readers
// can bring the fields up to date.
void TBmp24::TakePacking() const {
  std::unique_ptr<uint8_t[]> Rows;
  FPacked = FPacking->Take(Rows);
  FMem = std::move(Rows);
  FPacking.reset();
}

void TBmp24::Clear() {
  if (FPacking) FPacking->Abandon();
  FPacking.reset();
  FMem.reset();
  FPacked.reset();
  FWidth = FHeight = 0;
  FTransparent = false;
  FTransparentColor = clNone;
  FTransparentMode = TTransparentMode::tmAuto;
}

void TBmp24::Pack() {
  // Also covers rows that are already packed or handed to a pending job, so a repeated call does
  // nothing.
  if (!FMem) return;
  if (Parallel::MaxThreads() > 1) {
    // The job now owns the raw rows and FMem is null until the result is taken back.
    FPacking = TPackingRows::Start(std::move(FMem), int64_t(FWidth) * 3, FHeight, 3);
    return;
  }
  FPacked = TPackedRows::Pack(FMem.get(), int64_t(FWidth) * 3, FHeight, 3);
  // When packing yields nothing, the raw rows stay and remain the kept copy.
  if (FPacked) FMem.reset();
}

// True also when nothing was packed, even if nothing is held. On failure the packed form is kept,
// because it is released only after the new block is filled.
bool TBmp24::Unpack() {
  Settle();
  if (!FPacked) return true;
  auto Block = BmpMem::AllocBlock(int64_t(FWidth) * FHeight * 3);
  if (!Block || !FPacked->Unpack(Block.get())) return false;
  FMem = std::move(Block);
  FPacked.reset();
  return true;
}

int64_t TBmp24::HeldBytes() const {
  Settle();
  return FPacked ? FPacked->Bytes() : FMem ? int64_t(FWidth) * FHeight * 3 : 0;
}

void TBmp24::TakeTransparencyOf(const TBitmap* Bitmap) {
  FTransparent = Bitmap->Transparent;
  FTransparentMode = Bitmap->TransparentMode;
  FTransparentColor = Bitmap->TransparentColor();
}

void TBmp24::SetTransparencyOf(TBitmap* Bitmap) const {
  Bitmap->Transparent = FTransparent;
  // In automatic mode the stored colour is only what the source bitmap reported at the time, so
  // clDefault is passed on instead.
  if (FTransparentMode == TTransparentMode::tmAuto)
    Bitmap->SetTransparentColor(clDefault);
  else
    Bitmap->SetTransparentColor(FTransparentColor);
}

// True does not mean that pixels are held: a null bitmap or an empty clipped selection succeeds
// with nothing kept. After a false result the object is empty, since the old copy is cleared
// first.
bool TBmp24::Assign(const TBitmap* Bitmap, TRect Sel) {
  Clear();
  if (!Bitmap) return true;
  if (!Bitmap->Empty() && Bitmap->PixelFormat() != TPixelFormat::pf24bit) return false;
  const TRect R = ClipSel(Bitmap, Sel);
  if (R.IsEmpty()) return true;
  const int64_t RowBytes = int64_t(R.Width()) * 3;
  auto Block = AllocBlock(RowBytes * R.Height());
  if (!Block) return false;
  uint8_t* Dst = Block.get();
  // A layer's copy (an undo step's) is made before every command: in bands of rows on
  // every core, whose pages of the fresh block are first touched in parallel too.
  Parallel::ForBands(R.Height(), Parallel::RowsPerBand(R.Width()), [&](int Begin, int End) {
    for (int j = Begin; j < End; ++j)
      std::memcpy(Dst + j * RowBytes, Bitmap->ScanLine(R.Top + j) + int64_t(R.Left) * 3, size_t(RowBytes));
  });
  FMem = std::move(Block);
  FWidth = R.Width();
  FHeight = R.Height();
  TakeTransparencyOf(Bitmap);
  return true;
}

bool TBmp24::Assign(const TBitmap* Bitmap) { return Assign(Bitmap, NoClipRect); }

// Returns false before touching a pixel when the clipped selection does not fit the kept copy.
bool TBmp24::AssignTo(TBitmap* Bitmap, TRect Sel) const {
  const TRect R = ClipSel(Bitmap, Sel);
  if (!Fits(R)) return false;
  const int64_t RowBytes = int64_t(FWidth) * 3;
  const uint8_t* Src = FMem.get();
  Parallel::ForBands(R.Height(), Parallel::RowsPerBand(R.Width()), [&](int Begin, int End) {
    for (int j = Begin; j < End; ++j)
      std::memcpy(Bitmap->ScanLine(R.Top + j) + int64_t(R.Left) * 3, Src + j * RowBytes, size_t(RowBytes));
  });
  SetTransparencyOf(Bitmap);
  Bitmap->Changed();
  return true;
}

// Replaces the whole bitmap, size included. The pixels are built in a separate bitmap and
// exchanged at the end, so running out of resources leaves the target as it was.
bool TBmp24::AssignTo(TBitmap* Bitmap) const {
  if (!Bitmap) return false;
  Settle();
  try {
    TBitmap Fresh(FWidth, FHeight, TPixelFormat::pf24bit);
    const int64_t RowBytes = int64_t(FWidth) * 3;
    for (int y = 0; y < FHeight; ++y) std::memcpy(Fresh.ScanLine(y), FMem.get() + y * RowBytes, size_t(RowBytes));
    // Take the new pixels, keep the bitmap's own resolution.
    const int XP = Bitmap->XPelsPerMeter, YP = Bitmap->YPelsPerMeter;
    Bitmap->Exchange(Fresh);
    Bitmap->XPelsPerMeter = XP;
    Bitmap->YPelsPerMeter = YP;
  } catch (const EOutOfResources&) {
    return false;
  }
  SetTransparencyOf(Bitmap);
  return true;
}

// Alpha is the percentage of the kept pixels: 100 or more restores them, 0 or less changes nothing
// and returns false.
bool TBmp24::AlphaBlend(TBitmap* Bitmap, TRect Sel, int Alpha) const {
  if (Alpha <= 0) return false;
  const TRect R = ClipSel(Bitmap, Sel);
  if (!Fits(R)) return false;
  const int64_t RowBytes = int64_t(FWidth) * 3;
  const uint8_t* Src = FMem.get();
  for (int y = R.Top; y < R.Bottom; ++y, Src += RowBytes) {
    uint8_t* D = Bitmap->ScanLine(y) + int64_t(R.Left) * 3;
    // Below 100, each byte moves part of the way: from 200 toward 50 at 30 gives 200 - 45 = 155.
    // Truncation can swallow small steps: from 10 toward 11 at 50 stays 10.
    if (Alpha >= 100)
      std::memcpy(D, Src, size_t(RowBytes));
    else
      for (int64_t i = 0; i < RowBytes; ++i) D[i] = Toward(D[i], Src[i], Alpha, 100);
  }
  Bitmap->Changed();
  return true;
}

namespace {

// Count pixels of the row D mixed toward the kept ones S by the mask bytes M (every third
// one read): the kept pixel where m = 0, the pixel left where m = 255 (the sum below gives
// exactly that), with Flat only the first.
void BlendRowBack(uint8_t* D, const uint8_t* S, const uint8_t* M, int Count, bool Flat) {
  if (Flat) {
    MaskRuns::CopyBlackSkipWhite(D, S, M, Count, [](int, int) {});
    return;
  }
  MaskRuns::CopyBlackSkipWhite(D, S, M, Count, [&](int i, int m) {
    // For m = 55, w is 200, so a byte of 10 moving toward 110 becomes 10 + 20000 / 255 = 88.
    const int w = 255 - m;
    uint8_t* To = D + size_t(i) * 3;
    const uint8_t* From = S + size_t(i) * 3;
    To[0] = Toward(To[0], From[0], w, 255);
    To[1] = Toward(To[1], From[1], w, 255);
    To[2] = Toward(To[2], From[2], w, 255);
  });
}

// The rows [YBegin, YEnd) and columns [XBegin, XEnd) of the bitmap blended back, the kept
// row of bitmap row y at KeptRow(y) (its pixel XBegin first), in bands of rows.
template <class TKeptRow>
void BlendBack(TBitmap* Bitmap, const TBitmap* Mask, TPoint MaskOrigin, int XBegin, int XEnd, int YBegin, int YEnd,
               bool Flat, TKeptRow KeptRow) {
  // The bounds cross when the mask lies wholly outside the selection.
  if (XBegin >= XEnd || YBegin >= YEnd) return;
  // Bands can run at the same time, so KeptRow must not change shared state. Begin and End count
  // from YBegin, not from the top of the bitmap.
  Parallel::ForBands(YEnd - YBegin, Parallel::RowsPerBand(XEnd - XBegin), [&](int Begin, int End) {
    for (int y = YBegin + Begin; y < YBegin + End; ++y)
      BlendRowBack(Bitmap->ScanLine(y) + int64_t(XBegin) * 3, KeptRow(y),
                   Mask->ScanLine(y - MaskOrigin.Y) + int64_t(XBegin - MaskOrigin.X) * 3, XEnd - XBegin, Flat);
  });
}

}  // namespace

// MaskOrigin is where the mask's pixel (0, 0) lies in the bitmap. Pixels outside the mask stay as
// they are, and missing the selection altogether still returns true.
bool TBmp24::AlphaBlend(TBitmap* Bitmap, TRect Sel, const TBitmap* Mask, bool Flat, TPoint MaskOrigin) const {
  if (!MaskUsable(Mask)) return false;
  const TRect R = ClipSel(Bitmap, Sel);
  if (!Fits(R)) return false;
  const int64_t RowBytes = int64_t(FWidth) * 3;
  // Only the part the mask covers.
  const int YBegin = std::max(R.Top, MaskOrigin.Y), YEnd = std::min(R.Bottom, MaskOrigin.Y + Mask->Height());
  // With columns 10 to 50 selected and a 20-pixel-wide mask at 20, columns 20 to 40 are blended;
  // the kept row is then read from its pixel 10, the mask row from its pixel 0.
  const int XBegin = std::max(R.Left, MaskOrigin.X), XEnd = std::min(R.Right, MaskOrigin.X + Mask->Width());
  const uint8_t* Mem = FMem.get();
  BlendBack(Bitmap, Mask, MaskOrigin, XBegin, XEnd, YBegin, YEnd, Flat,
            [&](int y) { return Mem + (y - R.Top) * RowBytes + int64_t(XBegin - R.Left) * 3; });
  Bitmap->Changed();
  return true;
}

// The masked blend with the kept pixels read straight from another bitmap, which saves making a
// copy. BeforeAt is the pixel of Before that matches the top-left of the selection after clipping,
// not before it.
bool AlphaBlendFrom(const TBitmap* Before, TPoint BeforeAt, TBitmap* Bitmap, TRect Sel, const TBitmap* Mask, bool Flat,
                    TPoint MaskOrigin) {
  if (!MaskUsable(Mask) || !Before || Before->Empty() || Before->PixelFormat() != TPixelFormat::pf24bit) return false;
  const TRect R = ClipSel(Bitmap, Sel);
  if (R.IsEmpty()) return false;
  // The whole clipped selection must lie inside Before, even where the mask covers less of it.
  if (BeforeAt.X < 0 || BeforeAt.Y < 0 || BeforeAt.X + R.Width() > Before->Width() ||
      BeforeAt.Y + R.Height() > Before->Height())
    return false;
  const int YBegin = std::max(R.Top, MaskOrigin.Y), YEnd = std::min(R.Bottom, MaskOrigin.Y + Mask->Height());
  const int XBegin = std::max(R.Left, MaskOrigin.X), XEnd = std::min(R.Right, MaskOrigin.X + Mask->Width());
  BlendBack(Bitmap, Mask, MaskOrigin, XBegin, XEnd, YBegin, YEnd, Flat, [&](int y) {
    // With R.Top = 10 and BeforeAt.Y = 3, bitmap row 15 takes row 8 of Before.
    return Before->ScanLine(y - R.Top + BeforeAt.Y) + int64_t(XBegin - R.Left + BeforeAt.X) * 3;
  });
  Bitmap->Changed();
  return true;
}

// MemAlpha holds one byte per kept pixel in rows of FWidth bytes, aligned with the selection. As
// in the masks, 255 leaves the bitmap's pixel; 0 gives the kept one its full Alpha percent.
bool TBmp24::AlphaBlendMem(TBitmap* Bitmap, TRect Sel, int Alpha, const uint8_t* MemAlpha,
                           int64_t MemAlphaSize) const {
  if (!MemAlpha || MemAlphaSize < int64_t(FWidth) * FHeight) return false;
  const TRect R = ClipSel(Bitmap, Sel);
  if (!Fits(R)) return false;
  // Keeps k within 0 to 255, so the mixed value cannot leave the byte range.
  Alpha = std::clamp(Alpha, 0, 100);
  const int64_t RowBytes = int64_t(FWidth) * 3;
  for (int y = R.Top; y < R.Bottom; ++y) {
    const uint8_t* S = FMem.get() + (y - R.Top) * RowBytes;
    const uint8_t* A = MemAlpha + int64_t(y - R.Top) * FWidth;
    uint8_t* D = Bitmap->ScanLine(y) + int64_t(R.Left) * 3;
    for (int x = 0; x < FWidth; ++x, S += 3, D += 3) {
      // An alpha byte of 55 at 50 percent gives 200 * 50 / 100 = 100, a weight of 100 / 255.
      const int k = (255 - A[x]) * Alpha / 100;
      D[0] = Toward(D[0], S[0], k, 255);
      D[1] = Toward(D[1], S[1], k, 255);
      D[2] = Toward(D[2], S[2], k, 255);
    }
  }
  Bitmap->Changed();
  return true;
}

// Puts kept pixels back only where the mask byte is exactly 255, without mixing. The mask is
// aligned with the bitmap's origin, not with the selection, and whatever lies beyond its edges is
// left alone.
bool TBmp24::RestoreBlankMask(TBitmap* Bitmap, TRect Sel, const TBitmap* Mask) const {
  if (!MaskUsable(Mask)) return false;
  const TRect R = ClipSel(Bitmap, Sel);
  if (!Fits(R)) return false;
  const int64_t RowBytes = int64_t(FWidth) * 3;
  const int YEnd = std::min(R.Bottom, Mask->Height()), XEnd = std::min(R.Right, Mask->Width());
  for (int y = R.Top; y < YEnd; ++y) {
    const uint8_t* S = FMem.get() + (y - R.Top) * RowBytes;
    uint8_t* D = Bitmap->ScanLine(y) + int64_t(R.Left) * 3;
    const uint8_t* M = Mask->ScanLine(y) + int64_t(R.Left) * 3;
    for (int x = R.Left; x < XEnd; ++x, S += 3, D += 3, M += 3)
      if (M[0] == 255) D[0] = S[0], D[1] = S[1], D[2] = S[2];
  }
  Bitmap->Changed();
  return true;
}

// Exchanges pixels and transparency, so a second call with the same selection undoes the first.
// The sizes must match exactly. Packed rows come out of the swap as raw ones, until Pack is called
// again.
bool TBmp24::SwapWith(TBitmap* Bitmap, TRect Sel) {
  Settle();
  const TRect R = ClipSel(Bitmap, Sel);
  if (R.IsEmpty() || R.Width() != FWidth || R.Height() != FHeight || (!FMem && !FPacked)) return false;
  const int64_t RowBytes = int64_t(FWidth) * 3, Stride = Bitmap->RowStride();
  // Selection row j starts at Rows + j * Stride; the kept rows advance by RowBytes, which leaves
  // out the rest of the bitmap's row.
  uint8_t* Rows = Bitmap->ScanLine(R.Top) + int64_t(R.Left) * 3;
  if (FPacked) {
    // The kept rows go straight from their packed bytes into the bitmap, each bitmap row
    // saved into the new block just before: one pass, on every core.
    auto Block = AllocBlock(RowBytes * FHeight);
    if (!Block || !FPacked->Unpack(Rows, Stride, Block.get())) return false;
    FMem = std::move(Block);
    FPacked.reset();
  } else {
    // Raw rows are swapped in place, so this path needs no memory.
    uint8_t* Kept = FMem.get();
    Parallel::ForBands(FHeight, Parallel::RowsPerBand(FWidth), [&](int Begin, int End) {
      for (int j = Begin; j < End; ++j)
        std::swap_ranges(Kept + j * RowBytes, Kept + (j + 1) * RowBytes, Rows + j * Stride);
    });
  }
  // Saved first, because TakeTransparencyOf overwrites the fields with the bitmap's settings.
  const bool T = FTransparent;
  const TColor C = FTransparentColor;
  const TTransparentMode M = FTransparentMode;
  TakeTransparencyOf(Bitmap);
  Bitmap->Transparent = T;
  Bitmap->SetTransparentColor(M == TTransparentMode::tmAuto ? clDefault : C);
  Bitmap->Changed();
  return true;
}

bool TBmp24::SwapWith(TBitmap* Bitmap) {
  if (!Bitmap) return false;
  Settle();
  // An empty bitmap is accepted whatever its format; the object then ends up holding nothing, with
  // size 0 x 0.
  if (!Bitmap->Empty() && Bitmap->PixelFormat() != TPixelFormat::pf24bit) return false;
  // The bitmap's pixels first, so that nothing changes when memory is short.
  TBmp24 Old;
  if (!Old.Assign(Bitmap)) return false;
  if (!AssignTo(Bitmap)) return false;
  FMem = std::move(Old.FMem);
  FWidth = Old.FWidth;
  FHeight = Old.FHeight;
  FTransparent = Old.FTransparent;
  FTransparentColor = Old.FTransparentColor;
  FTransparentMode = Old.FTransparentMode;
  return true;
}

// The bitmaps must have equal sizes, so that Rect is clipped alike in both and the copy fits where
// it goes back. A mask that cannot be used leaves Bitmap unchanged.
void RestoreBlankColors(const TBitmap* Before, TBitmap* Bitmap, const TBitmap* Mask, const TRect& Rect) {
  if (!Before || !Bitmap || Before->Width() != Bitmap->Width() || Before->Height() != Bitmap->Height()) return;
  TBmp24 Old;
  if (!Old.Assign(Before, Rect)) return;
  Old.RestoreBlankMask(Bitmap, Rect, Mask);
}
