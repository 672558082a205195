/*
 * Translates between colour counts and bit depths, edits palettes, and counts or reduces the
 * colours of bitmaps. Reduction has two outcomes: ReduceBitmapColors goes through an indexed
 * picture but returns to 24 bits, so that further 24-bit drawing is possible, while
 * SetBitmapColorCount leaves the bitmap at 1, 4 or 8 bits. Both build a separate result, swap it
 * into the caller's bitmap and carry its transparency settings over.
 */
#include "files/BmpCouleurs.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <vector>

namespace {

// Expands an indexed bitmap into 24 bits, row by row through the palette.
void IndexedTo24(TBitmap& B) {
  if (B.PixelFormat() != TPixelFormat::pf8bit) {
    B.SetPixelFormat(TPixelFormat::pf24bit);
    return;
  }
  TPaletteEntries Pal = B.Palette();
  // Padding to 256 entries gives each possible byte value an entry, so a pixel beyond a short
  // palette reads as black instead of past its end.
  Pal.resize(256, TRGBQuad{});
  TBitmap Out(B.Width(), B.Height(), TPixelFormat::pf24bit);
  for (int y = 0; y < B.Height(); ++y) {
    const uint8_t* S = B.ScanLine(y);
    uint8_t* D = Out.ScanLine(y);
    for (int x = 0; x < B.Width(); ++x, D += 3) {
      const TRGBQuad& Q = Pal[S[x]];
      D[0] = Q.rgbBlue;
      D[1] = Q.rgbGreen;
      D[2] = Q.rgbRed;
    }
  }
  Out.Transparent = B.Transparent;
  // The transparent colour is copied only when it was fixed; otherwise there is no chosen colour
  // to keep.
  if (B.TransparentMode == TTransparentMode::tmFixed) Out.SetTransparentColor(B.TransparentColor());
  Out.XPelsPerMeter = B.XPelsPerMeter;
  Out.YPelsPerMeter = B.YPelsPerMeter;
  B.Exchange(Out);
}

}  // namespace

// Zero bits give 1 colour and 8 bits give 256; negative values, like those above 8, give 16777216.
int ColorCountOfBits(int Bits) { return Bits >= 0 && Bits <= 8 ? 1 << Bits : 16777216; }

// There is no step for 2 bits: counts 3 and 4 give 3, as 5 to 8 do. Zero and negative counts give
// 1, and anything above 256 gives 24.
int BitsForColorCount(int Count) {
  if (Count <= 2) return 1;
  if (Count <= 8) return 3;
  if (Count <= 16) return 4;
  if (Count <= 32) return 5;
  if (Count <= 64) return 6;
  if (Count <= 128) return 7;
  if (Count <= 256) return 8;
  return 24;
}

// Here a negative count stands for 32 bits and 0 for 24, cases that BitsForColorCount would both
// answer with 1.
int BitsOfLayeredColorCount(int Count) {
  if (Count < 0) return 32;
  if (Count == 0) return 24;
  return BitsForColorCount(Count);
}

int BitsOfPixelFormat(TPixelFormat Format) {
  switch (Format) {
    case TPixelFormat::pf1bit: return 1;
    case TPixelFormat::pf4bit: return 4;
    case TPixelFormat::pf8bit: return 8;
    case TPixelFormat::pf32bit: return 32;
    // Formats not named above, pfDevice among them, count as 24 bits.
    default: return 24;
  }
}

bool SetPaletteEntry(TPaletteEntries& Palette, int Index, TColor Color) {
  if (Index < 0 || Index >= static_cast<int>(Palette.size())) return false;
  Palette[static_cast<size_t>(Index)] = RGBQuad(Color);
  return true;
}

bool ResizePalette(TPaletteEntries& Palette, int Count) {
  if (Count < 1 || Count > 256 || Palette.empty()) return false;
  Palette.resize(static_cast<size_t>(Count), TRGBQuad{});
  return true;
}

TPaletteEntries CreateWebPalette(TColor Extra) {
  TPaletteEntries P = NetscapePalette();
  // The web palette fills indices 0 to 215, so the extra colour goes to index 216.
  if (Extra != clNone && ResizePalette(P, 217)) SetPaletteEntry(P, 216, Extra);
  return P;
}

int CountColors(const TBitmap* Bitmap) {
  if (!Bitmap || Bitmap->PixelFormat() != TPixelFormat::pf24bit || Bitmap->Empty()) return 0;
  // One bit per possible colour: 2 MB.
  std::vector<uint64_t> Seen(size_t{1} << 18, 0);
  const int W = Bitmap->Width();
  for (int y = 0; y < Bitmap->Height(); ++y) {
    const uint8_t* P = Bitmap->ScanLine(y);
    for (int x = 0; x < W; ++x, P += 3) {
      // Blue, green and red make a 24-bit number whose upper 18 bits choose the word and lower 6
      // the bit. Blue 65 with no green or red is 65, that is word 1, bit 1.
      const uint32_t C = P[0] | (P[1] << 8) | (static_cast<uint32_t>(P[2]) << 16);
      Seen[C >> 6] |= uint64_t{1} << (C & 63);
    }
  }
  int Count = 0;
  // A repeated colour sets the same bit again, so the set bits are exactly the distinct colours.
  for (uint64_t Word : Seen) Count += std::popcount(Word);
  return Count;
}

void ReduceBitmapColors(TBitmap* Bitmap, int Count, uint8_t Flags, const TPaletteEntries* Palette) {
  if (!Bitmap || Bitmap->Empty() || Count < 2 || Count > 256) return;
  const int Bits = BitsForColorCount(Count);
  TColorReduction Method;
  // The order decides when several flags are set. Two colours mean monochrome whatever the flags
  // say, then a given palette comes before the fixed ones, and quantising is the last resort.
  if (Bits == 1) Method = TColorReduction::rmMonochrome;
  else if (Flags & rfPalette) Method = TColorReduction::rmPalette;
  else if (Flags & rfWindows20) Method = TColorReduction::rmWindows20;
  else if (Flags & rfWindowsGray) Method = TColorReduction::rmWindowsGray;
  else if (Flags & rfNetscape) Method = TColorReduction::rmNetscape;
  else if (Flags & rfWindows256) Method = TColorReduction::rmWindows256;
  else Method = TColorReduction::rmQuantize;
  // Declared outside the block below because Palette may point to it until ReduceColors has run.
  TPaletteEntries Optimized;
  if ((Flags & rfOptimized) && Method == TColorReduction::rmQuantize) {
    // Asking for 255 colours leaves room for one more in a table of 256, which
    // MakeTransparentBitmap8 needs for the key it paints afterwards.
    Optimized = CreateOptimizedPalette(*Bitmap, 255);
    Method = TColorReduction::rmPalette;
    Palette = &Optimized;
  }
  // Without usable entries, the palette method falls back to quantising.
  if (Method == TColorReduction::rmPalette && (!Palette || Palette->empty())) Method = TColorReduction::rmQuantize;
  TBitmap Result;
  ReduceColors(*Bitmap, Result, Method, (Flags & rfDither) ? TDitherMode::dmFloydSteinberg : TDitherMode::dmNearest, Bits, Palette);
  Result.Transparent = Bitmap->Transparent;
  if (Bitmap->TransparentMode == TTransparentMode::tmFixed) Result.SetTransparentColor(Bitmap->TransparentColor());
  // IndexedTo24 does its palette lookup on 8-bit rows, so other depths are brought to 8 bits
  // first.
  if (Result.PixelFormat() != TPixelFormat::pf8bit) Result.SetPixelFormat(TPixelFormat::pf8bit);
  IndexedTo24(Result);
  Bitmap->Exchange(Result);
}

void Pack8To4Bit(TBitmap* Bitmap) {
  if (!Bitmap || Bitmap->PixelFormat() != TPixelFormat::pf8bit) return;
  TPaletteEntries Pal = Bitmap->Palette();
  // The padding also makes sure that 16 entries exist to be copied into First.
  Pal.resize(256, TRGBQuad{});
  TPaletteEntries First(Pal.begin(), Pal.begin() + 16);
  uint8_t Map[256];
  // The nearest colour is looked up once per palette index, not once per pixel.
  for (int i = 0; i < 256; ++i)
    Map[i] = static_cast<uint8_t>(i < 16 ? i : NearestPaletteIndex(First, Pal[i].rgbRed, Pal[i].rgbGreen, Pal[i].rgbBlue));
  const int W = Bitmap->Width(), H = Bitmap->Height();
  TBitmap Result;
  Result.SetPixelFormat(TPixelFormat::pf4bit);
  Result.SetPalette(First);
  Result.SetSize(W, H);
  for (int y = 0; y < H; ++y) {
    const uint8_t* S = Bitmap->ScanLine(y);
    uint8_t* D = Result.ScanLine(y);
    // The row has to start at zero, because the pixels are ORed into it half a byte at a time.
    std::memset(D, 0, static_cast<size_t>(Result.RowStride()));
    for (int x = 0; x < W; ++x) {
      const uint8_t V = Map[S[x]];
      // The even pixel takes the high half of the byte: values 5 and 10 at x = 0 and 1 make 0x5A.
      D[x >> 1] |= static_cast<uint8_t>((x & 1) ? V : V << 4);
    }
  }
  Result.Transparent = Bitmap->Transparent;
  if (Bitmap->TransparentMode == TTransparentMode::tmFixed) Result.SetTransparentColor(Bitmap->TransparentColor());
  Result.XPelsPerMeter = Bitmap->XPelsPerMeter;
  Result.YPelsPerMeter = Bitmap->YPelsPerMeter;
  Bitmap->Exchange(Result);
}

void SetBitmapColorCount(TBitmap* Bitmap, int Count, bool Dither, const TPaletteEntries* Palette) {
  if (!Bitmap || Bitmap->Empty()) return;
  TPixelFormat Target;
  if (Count == 2) Target = TPixelFormat::pf1bit;
  else if (Count >= 3 && Count <= 16) Target = TPixelFormat::pf4bit;
  else if (Count >= 17 && Count <= 256) Target = TPixelFormat::pf8bit;
  else return;
  // A device-dependent bitmap counts as 0 bits, so it is below each target and takes the plain
  // format change.
  const int Have = Bitmap->PixelFormat() == TPixelFormat::pfDevice ? 0 : Bitmap->BitsPerPixel();
  // A bitmap with fewer bits than the target is only raised: a 4-bit one with Count 200 becomes
  // 8-bit with no reduction. At equal depth the reduction still runs.
  if (Have < PixelFormatBits(Target)) {
    Bitmap->SetPixelFormat(Target);
    return;
  }
  // The transparency settings are saved now, since the exchange at the end replaces them with
  // those of Result.
  const bool WasTransparent = Bitmap->Transparent;
  const TTransparentMode Mode = Bitmap->TransparentMode;
  const TColor Key = Bitmap->TransparentColor();
  TBitmap Result;
  if (Count == 2) {
    ReduceColors(*Bitmap, Result, TColorReduction::rmMonochrome, TDitherMode::dmNearest, 1);
  } else {
    const bool HasPalette = Palette && !Palette->empty();
    const TDitherMode D = Dither ? TDitherMode::dmFloydSteinberg : TDitherMode::dmNearest;
    if (HasPalette) {
      // This first mapping is the result when the palette fits; otherwise it serves to count how
      // often each entry is used.
      MapToPalette(*Bitmap, *Palette, D, Result);
      if (Count <= 16 && Palette->size() > 16) {
        // Keep the 16 entries the mapped picture uses most, then map onto them.
        std::vector<int64_t> Uses(Palette->size(), 0);
        for (int y = 0; y < Result.Height(); ++y) {
          const uint8_t* S = Result.ScanLine(y);
          for (int x = 0; x < Result.Width(); ++x) ++Uses[S[x]];
        }
        std::vector<int> Order(Palette->size());
        for (size_t i = 0; i < Order.size(); ++i) Order[i] = static_cast<int>(i);
        // The stable sort lets equally used entries keep their palette order, so the choice of 16
        // is repeatable.
        std::stable_sort(Order.begin(), Order.end(), [&](int a, int b) { return Uses[a] > Uses[b]; });
        TPaletteEntries Sixteen;
        for (int i = 0; i < 16; ++i) Sixteen.push_back((*Palette)[static_cast<size_t>(Order[i])]);
        // Mapping starts again from the original picture, so the errors of the first mapping are
        // not added to the second.
        MapToPalette(*Bitmap, Sixteen, D, Result);
      }
    } else {
      ReduceColors(*Bitmap, Result, TColorReduction::rmQuantize, D, Count > 16 ? 8 : 4);
    }
    // Up to here the result has 8 bits; Pack8To4Bit does nothing to a result in another format.
    if (Count <= 16) Pack8To4Bit(&Result);
  }
  Result.XPelsPerMeter = Bitmap->XPelsPerMeter;
  Result.YPelsPerMeter = Bitmap->YPelsPerMeter;
  Bitmap->Exchange(Result);
  Bitmap->Transparent = WasTransparent;
  if (Mode == TTransparentMode::tmFixed) Bitmap->SetTransparentColor(Key);
  else Bitmap->TransparentMode = TTransparentMode::tmAuto;
}
