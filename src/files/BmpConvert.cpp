/*
 * Turns pictures from one transparency form into another, with a 24-bit mask as the common middle
 * step: mask 255 stands for alpha 0 and mask 0 for alpha 255. SplitBitmapMask finds the mask in
 * alpha or in a transparent colour, and FlattenTransparency lays the picture over a background
 * with it. On the way to GIF, BitmapToTransparent8 makes colour and mask, MakeTransparentBitmap8
 * reduces the colours and paints the key, and the GIF image takes the result. Several functions
 * build their result in a local bitmap and swap it in last, so the source stays readable until
 * then.
 */
#include "files/BmpConvert.h"

#include <algorithm>

#include <cstring>

#include "files/BmpCouleurs.h"
#include "files/IconUtils.h"
#include "pixel/BmpData24.h"
#include "pixel/Mask24.h"
#include "pixel/RectUtils.h"

namespace {

void Make24(TBitmap* B, int W, int H) {
  B->Assign(nullptr);
  B->Transparent = false;
  B->SetPixelFormat(TPixelFormat::pf24bit);
  B->SetSize(W, H);
}

// White where a pixel of the 24-bit Src is exactly Color, black elsewhere.
void TransparentColorMask(const TBitmap& Src, TColor Color, TBitmap& Mask) {
  Make24(&Mask, Src.Width(), Src.Height());
  ColorToMask24(&Src, &Mask, Color, 0, true, BitmapRect(&Src));
}


}  // namespace

void GraphicToBitmap(const TBitmap* Graphic, TBitmap* Bitmap) {
  if (!Bitmap) return;
  // Without a picture the target becomes a 0 by 0 24-bit bitmap, so old contents do not linger.
  if (!Graphic || Graphic->Empty()) {
    Make24(Bitmap, 0, 0);
    return;
  }
  TBitmap Copy;
  Copy.Assign(Graphic);
  const bool Transparent = Graphic->Transparent;
  // The key is read from the source graphic, because Copy gets a new transparent colour further
  // down.
  const TColor Key = Transparent ? ColorToRGB(Graphic->TransparentColor()) : clNone;
  TBitmap Mask;
  if (Transparent) {
    TBitmap Colour24;
    Colour24.Assign(Graphic);
    Colour24.SetPixelFormat(TPixelFormat::pf24bit);
    TransparentColorMask(Colour24, Key, Mask);
  }
  Copy.SetPixelFormat(TPixelFormat::pf24bit);
  Copy.Transparent = false;
  if (Transparent) {
    const TRGB K = ColorToTRGB(KeyColor);
    for (int y = 0; y < Copy.Height(); ++y) {
      TRGB* D = RGBRow(&Copy, y);
      const TRGB* M = RGBRow(&Mask, y);
      // The mask is grey, so its blue byte alone tells whether the pixel is transparent.
      for (int x = 0; x < Copy.Width(); ++x)
        if (M[x].Blue == 255) D[x] = K;
    }
    Copy.Transparent = true;
    Copy.SetTransparentColor(KeyColor);
  } else {
    Copy.SetTransparentColor(clDefault);
  }
  // Swapping last lets Graphic and Bitmap be the same object: nothing of the source is overwritten
  // while it is still being read.
  Bitmap->Exchange(Copy);
}

void GraphicToBitmap(const TIconData& Icon, TBitmap* Bitmap) {
  if (Bitmap) IconToBitmap(Icon, Bitmap);
}

// Color and Mask are emptied before Src is read, so both must be bitmaps other than Src, and
// different from each other.
void SplitBitmap32(const TBitmap* Src, TBitmap* Color, TBitmap* Mask) {
  if (!Src || !Color || !Mask || Src->PixelFormat() != TPixelFormat::pf32bit) return;
  const int W = Src->Width(), H = Src->Height();
  Make24(Color, W, H);
  Make24(Mask, W, H);
  for (int y = 0; y < H; ++y) {
    const uint8_t* S = Src->ScanLine(y);
    uint8_t* C = Color->ScanLine(y);
    uint8_t* M = Mask->ScanLine(y);
    for (int x = 0; x < W; ++x, S += 4, C += 3, M += 3) {
      C[0] = S[0];
      C[1] = S[1];
      C[2] = S[2];
      // Mask is the inverse of alpha: alpha 255 gives 0, alpha 200 gives 55 and alpha 0 gives 255.
      M[0] = M[1] = M[2] = static_cast<uint8_t>(255 - S[3]);
    }
  }
}

// On a wrong format or unequal sizes it returns and leaves Dst as it was. Dst may be Color or
// Mask, since the pixels are gathered in Out first.
void JoinBitmap32(const TBitmap* Color, const TBitmap* Mask, TBitmap* Dst, bool WhiteUnderTransparent) {
  if (!Color || !Mask || !Dst || Color->PixelFormat() != TPixelFormat::pf24bit || Mask->PixelFormat() != TPixelFormat::pf24bit ||
      Color->Width() != Mask->Width() || Color->Height() != Mask->Height())
    return;
  const int W = Color->Width(), H = Color->Height();
  TBitmap Out(W, H, TPixelFormat::pf32bit);
  for (int y = 0; y < H; ++y) {
    const uint8_t* C = Color->ScanLine(y);
    const uint8_t* M = Mask->ScanLine(y);
    uint8_t* D = Out.ScanLine(y);
    for (int x = 0; x < W; ++x, C += 3, M += 3, D += 4) {
      // Only fully transparent pixels turn white; one with mask 254 keeps its colour and gets
      // alpha 1. The first byte of each mask pixel is the one read, so the mask has to be grey.
      if (WhiteUnderTransparent && M[0] == 255) {
        D[0] = D[1] = D[2] = 255;
      } else {
        D[0] = C[0];
        D[1] = C[1];
        D[2] = C[2];
      }
      D[3] = static_cast<uint8_t>(255 - M[0]);
    }
  }
  Out.XPelsPerMeter = Color->XPelsPerMeter;
  Out.YPelsPerMeter = Color->YPelsPerMeter;
  Dst->Exchange(Out);
  Dst->Transparent = false;
}

void ConvertToBitmap32(TBitmap* Bitmap) {
  if (!Bitmap || Bitmap->PixelFormat() == TPixelFormat::pf32bit) return;
  if (Bitmap->Transparent) {
    TBitmap Colour, Mask;
    Colour.Assign(Bitmap);
    Colour.SetPixelFormat(TPixelFormat::pf24bit);
    // The transparent colour is read here because JoinBitmap32 replaces the contents of Bitmap.
    TransparentColorMask(Colour, ColorToRGB(Bitmap->TransparentColor()), Mask);
    Colour.Transparent = false;
    JoinBitmap32(&Colour, &Mask, Bitmap, false);
    return;
  }
  Bitmap->SetPixelFormat(TPixelFormat::pf32bit);
}

int SplitBitmapMask(const TBitmap* Bitmap, TBitmap* Color, TBitmap* Mask) {
  if (!Bitmap || !Color || !Mask) return 0;
  if (Bitmap->PixelFormat() == TPixelFormat::pf32bit) {
    SplitBitmap32(Bitmap, Color, Mask);
    // A single pixel with alpha above 0 is enough to accept the alpha channel, so a fully opaque
    // 32-bit bitmap also returns 2, with a mask that is black throughout.
    for (int y = 0; y < Mask->Height(); ++y) {
      const uint8_t* M = Mask->ScanLine(y);
      for (int x = 0; x < Mask->Width(); ++x)
        if (M[x * 3] != 255) return 2;
    }
    Mask->Assign(nullptr);  // alpha 0 everywhere: taken as no alpha channel
    return 0;
  }
  // An empty Mask is how callers see that there is no transparency; it stays empty unless a
  // transparent colour is found below.
  Mask->Assign(nullptr);
  Mask->SetPixelFormat(TPixelFormat::pf24bit);
  TBitmap Copy;
  Copy.Assign(Bitmap);
  Copy.SetPixelFormat(TPixelFormat::pf24bit);
  // Transparency and key are taken before the exchange, which would change them if Color were the
  // same bitmap as the source.
  const bool Transparent = Bitmap->Transparent;
  const TColor Key = Transparent ? ColorToRGB(Bitmap->TransparentColor()) : clNone;
  Copy.Transparent = false;
  Color->Exchange(Copy);
  if (!Transparent) return 0;
  TransparentColorMask(*Color, Key, *Mask);
  return 1;
}

int FlattenTransparency(TBitmap* Bitmap, TColor Background) {
  if (!Bitmap) return 0;
  // An opaque bitmap without alpha has nothing to lay over the background, so a change of format
  // is enough.
  if (!Bitmap->Transparent && Bitmap->PixelFormat() != TPixelFormat::pf32bit) {
    Bitmap->SetPixelFormat(TPixelFormat::pf24bit);
    return 0;
  }
  TBitmap Colour, Mask;
  const int Result = SplitBitmapMask(Bitmap, &Colour, &Mask);
  const int W = Colour.Width(), H = Colour.Height();
  TBitmap Out(W, H, TPixelFormat::pf24bit);
  Out.Canvas()->Brush.Color = Background;
  Out.Canvas()->Brush.Style = TBrushStyle::bsSolid;
  Out.Canvas()->FillRect(Rect(0, 0, W, H));
  // Colour goes over the filled background at opacity 100. When SplitBitmapMask left the mask
  // empty, as for a 32-bit bitmap whose alpha is 0 throughout, a null mask is passed instead.
  CopyRect24MaskOpacity(&Colour, BitmapRect(&Colour), &Out, 0, 0, BitmapRect(&Out), 100,
                        Mask.Empty() ? nullptr : &Mask);
  Out.XPelsPerMeter = Bitmap->XPelsPerMeter;
  Out.YPelsPerMeter = Bitmap->YPelsPerMeter;
  Bitmap->Exchange(Out);
  Bitmap->Transparent = false;
  return Result;
}

// Reduces the colours first and paints the key afterwards, so that neither dithering nor the
// palette can shift the key colour. The result has few colours but is still a 24-bit bitmap, as
// ReduceBitmapColors leaves it.
void MakeTransparentBitmap8(const TBitmap* Color, const TBitmap* Mask, TBitmap* Result, bool Dither, TColor Key,
                            int PaletteType, const TPaletteEntries* Palette) {
  if (!Color || !Mask || !Result || Color->PixelFormat() != TPixelFormat::pf24bit || Mask->PixelFormat() != TPixelFormat::pf24bit) return;
  TBitmap Out;
  Out.Assign(Color);
  Out.Transparent = false;
  uint8_t Flags = Dither ? rfDither : 0;
  const TPaletteEntries* Given = nullptr;
  // A given palette counts only when PaletteType is none of the three named here; if it is null
  // then, the optimised palette is used.
  if (PaletteType == ptOptimized) Flags |= rfOptimized;
  else if (PaletteType == ptWindows256) Flags |= rfWindows256;
  else if (PaletteType == ptNetscape) Flags |= rfNetscape;
  else if (Palette) {
    Flags |= rfPalette;
    Given = Palette;
  } else {
    Flags |= rfOptimized;
  }
  ReduceBitmapColors(&Out, 256, Flags, Given);
  // Partial transparency becomes all or nothing: alpha 100 gives mask 155, inside the range 128 to
  // 255, and takes the key, while alpha 200 gives mask 55 and keeps its colour.
  PaintColorMaskRange24(Mask, BitmapRect(Mask), &Out, 0, 0, BitmapRect(&Out), Key, 128, 255);
  Out.Transparent = true;
  Out.SetTransparentColor(Key);
  Result->Exchange(Out);
}

void BitmapToTransparent8(const TBitmap* Bitmap, TBitmap* Result, bool Dither, int PaletteType,
                          const TPaletteEntries* Palette) {
  if (!Bitmap || !Result) return;
  TBitmap Colour, Mask;
  TColor Key;
  if (Bitmap->PixelFormat() == TPixelFormat::pf32bit) {
    SplitBitmap32(Bitmap, &Colour, &Mask);
    // A 32-bit bitmap brings alpha but no key here, so the program's own key is used; a
    // transparent 24-bit bitmap keeps its own.
    Key = KeyColor;
  } else if (Bitmap->PixelFormat() == TPixelFormat::pf24bit && Bitmap->Transparent) {
    Colour.Assign(Bitmap);
    Colour.Transparent = false;
    Key = ColorToRGB(Bitmap->TransparentColor());
    TransparentColorMask(Colour, Key, Mask);
  } else {
    // Any other bitmap leaves Result untouched, which TransparentBitmapToGif notices by its bitmap
    // still being empty.
    return;
  }
  MakeTransparentBitmap8(&Colour, &Mask, Result, Dither, Key, PaletteType, Palette);
}

void GifFrameToBitmap(const TGIFImage* Gif, TBitmap* Bitmap, int Index, bool FixKey) {
  if (!Gif || !Bitmap || Gif->Images.empty()) return;
  // An index out of range falls back to the first frame.
  if (Index < 0 || Index >= static_cast<int>(Gif->Images.size())) Index = 0;
  const TGIFFrame& F = Gif->Images[static_cast<size_t>(Index)];
  Gif->FrameToBitmap(Index, *Bitmap);
  int T = -1;
  const TPaletteEntries& Map = Gif->ActiveColorMap(F);
  // A transparent index beyond the colour map has no colour to use as key, so the frame is treated
  // as opaque.
  if (!F.TransparentIndex(T) || T >= static_cast<int>(Map.size())) {
    Bitmap->Transparent = false;
    return;
  }
  TColor Transparent = QuadToColor(Map[static_cast<size_t>(T)]);
  if (FixKey) {
    int Count = 0;
    // The count includes the transparent entry itself, so more than 1 means that an opaque entry
    // shares its colour. With entries 0 and 5 both white and T = 5, the count is 2; entry 5
    // becomes KeyColor and the pixels of entry 0 stay opaque white.
    for (const TRGBQuad& Q : Map) Count += QuadToColor(Q) == Transparent;
    if (Count > 1) {
      TPaletteEntries Pal = Bitmap->Palette();
      Pal[static_cast<size_t>(T)] = RGBQuad(KeyColor);
      Bitmap->SetPalette(Pal);
      Transparent = KeyColor;
    }
  }
  Bitmap->Transparent = true;
  Bitmap->SetTransparentColor(Transparent);
}

void TransparentBitmapToGif(const TBitmap* Bitmap, TGIFImage* Gif, bool Dither) {
  if (!Bitmap || !Gif) return;
  TBitmap Reduced;
  BitmapToTransparent8(Bitmap, &Reduced, Dither, ptOptimized);
  if (Reduced.Empty()) return;
  // The dither mode of Gif is left alone, since any dithering was already done while Reduced was
  // made.
  Gif->ColorReduction = TColorReduction::rmQuantize;
  Gif->Assign(&Reduced);
}

void AssignBitmapToGif(const TBitmap* Bitmap, TGIFImage* Gif, bool Dither) {
  if (!Bitmap || !Gif) return;
  // These are the same two cases that BitmapToTransparent8 accepts; a transparent bitmap with a
  // palette goes straight to Assign.
  if (Bitmap->PixelFormat() == TPixelFormat::pf32bit || (Bitmap->PixelFormat() == TPixelFormat::pf24bit && Bitmap->Transparent)) {
    TransparentBitmapToGif(Bitmap, Gif, Dither);
    return;
  }
  Gif->ColorReduction = TColorReduction::rmQuantize;
  Gif->DitherMode = Dither ? TDitherMode::dmFloydSteinberg : TDitherMode::dmNearest;
  Gif->Assign(Bitmap);
}

void OptimizeGifColorMap(TGIFImage* Gif) {
  if (!Gif) return;
  for (TGIFFrame& F : Gif->Images) {
    // Map may refer to the frame's own ColorMap, so the new map is built apart and moved in only
    // after the last use of Map.
    const TPaletteEntries& Map = Gif->ActiveColorMap(F);
    if (Map.empty() || F.Pixels.empty()) continue;
    uint64_t Count[256] = {};
    for (const uint8_t I : F.Pixels) ++Count[I];
    // Indices beyond the map read as its entry 0.
    for (size_t I = Map.size(); I < 256; ++I) {
      Count[0] += Count[I];
      Count[I] = 0;
    }
    int Order[256];
    int Used = 0;
    for (int I = 0; I < 256; ++I)
      if (Count[I] > 0) Order[Used++] = I;
    // The stable sort keeps equally used colours in their old order. With a map of 8 entries and
    // pixels 3 3 7 3 7 1, Order is 3, 7, 1, so old index 3 becomes 0, 7 becomes 1 and 1 becomes 2.
    std::stable_sort(Order, Order + Used, [&](int A, int B) { return Count[A] > Count[B]; });
    uint8_t NewIndex[256] = {};
    TPaletteEntries NewMap(static_cast<size_t>(Used));
    for (int K = 0; K < Used; ++K) {
      NewIndex[Order[K]] = static_cast<uint8_t>(K);
      NewMap[static_cast<size_t>(K)] = Map[static_cast<size_t>(Order[K])];
    }
    // NewIndex[0] is valid for pixels beyond the map, because their counts were added to entry 0
    // and so kept it in use.
    for (uint8_t& I : F.Pixels) I = I < Map.size() ? NewIndex[I] : NewIndex[0];
    for (TGIFExtension& E : F.Extensions)
      if (E.Function == GifGraphicControlExt && !E.Blocks.empty() && E.Blocks[0].size() >= 4 &&
          (static_cast<uint8_t>(E.Blocks[0][0]) & 1)) {
        // In a GIF graphic control block, bit 0 of byte 0 says whether there is a transparent
        // index and byte 3 holds it. The cast keeps indices from 128 up from turning negative
        // where char is signed.
        const uint8_t Old = static_cast<uint8_t>(E.Blocks[0][3]);
        // A transparent index that no pixel uses is no longer needed.
        if (Old < Map.size() && Count[Old] > 0)
          E.Blocks[0][3] = static_cast<char>(NewIndex[Old]);
        else
          E.Blocks[0][0] = static_cast<char>(static_cast<uint8_t>(E.Blocks[0][0]) & ~1);
      }
    F.ColorMap = std::move(NewMap);
  }
}

void BitmapToGif(const TBitmap* Color, const TBitmap* Mask, TGIFImage* Gif, bool Dither) {
  if (!Color || !Mask || !Gif) return;
  TBitmap Reduced;
  MakeTransparentBitmap8(Color, Mask, &Reduced, Dither, KeyColor, ptOptimized);
  // Reduced is still empty when the formats were refused; Gif then keeps what it had.
  if (Reduced.Empty()) return;
  Gif->ColorReduction = TColorReduction::rmQuantize;
  Gif->Assign(&Reduced);
}
