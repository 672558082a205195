/*
 * Stores pixels in rows padded to four bytes, at 1 to 32 bits each, and draws on them. A TBitmap
 * owns one buffer, which Reallocate replaces, and ReadColor and WriteColor reach a pixel in
 * whatever format it has. TCanvas writes thin lines, solid fills and single pixels straight into
 * its owner; shapes, text, wide pens and patterned brushes go through Paint, which lends out a
 * QPainter. At 24 and 32 bits that painter works on the bitmap's own memory, at other depths on a
 * copy whose changes are written back. Drawing methods report through Changed, which calls
 * OnChange.
 */
#include "platform/Graphics.h"
#include "platform/BezierPoints.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <unordered_map>

#include "platform/LargePages.h"
#include "platform/StretchBlt.h"

// ---------------------------------------------------------------------------
// Formats and palettes

int PixelFormatBits(TPixelFormat Format) {
  // pf15bit counts as 16 because its pixels still take two bytes. Formats not listed, such as
  // pfDevice and pfCustom, count as 32.
  switch (Format) {
    case TPixelFormat::pf1bit: return 1;
    case TPixelFormat::pf4bit: return 4;
    case TPixelFormat::pf8bit: return 8;
    case TPixelFormat::pf15bit:
    case TPixelFormat::pf16bit: return 16;
    case TPixelFormat::pf24bit: return 24;
    default: return 32;
  }
}

// Rounds a row up to a multiple of four bytes: 10 pixels of 24 bits are 240 bits, (240 + 31) / 32
// = 8 words, so 32 bytes. The arithmetic is in 64 bits so that a large Width does not overflow
// before the caller checks the result.
int64_t BytesPerScanLine(int Width, int Bits) {
  return ((static_cast<int64_t>(Width) * Bits + 31) / 32) * 4;
}

// At 8 bits this is a grey ramp in which the index equals the grey level. Depths other than 1, 4
// and 8 get an empty palette.
TPaletteEntries DefaultPalette(int Bits) {
  TPaletteEntries P;
  if (Bits == 1) {
    P = {{0, 0, 0, 0}, {255, 255, 255, 0}};
  } else if (Bits == 4) {
    // The 16 colours of the standard VGA palette.
    static const TColor Vga[16] = {clBlack, clMaroon, clGreen, clOlive, clNavy, clPurple,
                                   clTeal,  clGray,   clSilver, clRed,  clLime, clYellow,
                                   clBlue,  clFuchsia, clAqua, clWhite};
    for (TColor C : Vga) P.push_back(RGBQuad(C));
  } else if (Bits == 8) {
    for (int i = 0; i < 256; ++i) {
      const auto V = static_cast<uint8_t>(i);
      P.push_back({V, V, V, 0});
    }
  }
  return P;
}

// Compares squared distances, at most 3 x 255 x 255 = 195075, so int is enough. The strict
// comparison lets the lowest index win a tie. An empty palette gives 0.
int NearestPaletteIndex(const TPaletteEntries& Palette, uint8_t R, uint8_t G, uint8_t B) {
  int Best = 0;
  int BestD = INT32_MAX;
  for (size_t i = 0; i < Palette.size(); ++i) {
    const int dr = Palette[i].rgbRed - R, dg = Palette[i].rgbGreen - G, db = Palette[i].rgbBlue - B;
    const int D = dr * dr + dg * dg + db * db;
    if (D < BestD) {
      BestD = D;
      Best = static_cast<int>(i);
      if (D == 0) break;
    }
  }
  return Best;
}

int TFont::Size() const {
  // -MulDiv(Height, 72, PixelsPerInch), rounding halves away from zero.
  const double V = -static_cast<double>(Height) * 72.0 / PixelsPerInch;
  // For negative V, ceil(V - 0.5) mirrors the positive case: -2.5 gives -3, just as 2.5 gives 3.
  return static_cast<int>(V < 0 ? std::ceil(V - 0.5) : std::floor(V + 0.5));
}

// Stores a negative Height, which MakeQFont takes as the character height rather than the cell
// height. At 96 pixels per inch 12 points become -16, and Size turns -16 back into 12.
void TFont::SetSize(int Points) {
  const double V = static_cast<double>(Points) * PixelsPerInch / 72.0;
  Height = -static_cast<int>(V < 0 ? std::ceil(V - 0.5) : std::floor(V + 0.5));
}

// ---------------------------------------------------------------------------
// Pixel access for any format

namespace {

// X is not checked here, so callers must clip first.
TColor ReadColor(const TBitmap& B, int X, int Y) {
  const uint8_t* Row = B.ScanLine(Y);
  switch (B.PixelFormat()) {
    case TPixelFormat::pf24bit: {
      const uint8_t* P = Row + X * 3;
      return RGB(P[2], P[1], P[0]);
    }
    case TPixelFormat::pf1bit:
    case TPixelFormat::pf4bit:
    case TPixelFormat::pf8bit: {
      // The leftmost pixel sits in the highest bits of its byte. At 4 bits an even X is the high
      // half; at 1 bit X = 5 is byte 0 shifted right by 7 - 5 = 2.
      int Index;
      if (B.PixelFormat() == TPixelFormat::pf8bit) Index = Row[X];
      else if (B.PixelFormat() == TPixelFormat::pf4bit) Index = (X & 1) ? (Row[X >> 1] & 0x0F) : (Row[X >> 1] >> 4);
      else Index = (Row[X >> 3] >> (7 - (X & 7))) & 1;
      const TPaletteEntries& Pal = B.Palette();
      // Indices beyond the palette read as black, so a short palette is never overrun.
      if (Index >= static_cast<int>(Pal.size())) return clBlack;
      return QuadToColor(Pal[Index]);
    }
    case TPixelFormat::pf15bit:
    case TPixelFormat::pf16bit: {
      // Both 16-bit formats are read as five bits per channel, low byte first. Scaling by 255 / 31
      // maps 31 to 255, so full white stays full white.
      const uint16_t V = static_cast<uint16_t>(Row[X * 2] | (Row[X * 2 + 1] << 8));
      const int R = (V >> 10) & 31, G = (V >> 5) & 31, Bl = V & 31;
      return RGB(R * 255 / 31, G * 255 / 31, Bl * 255 / 31);
    }
    default: {
      const uint8_t* P = Row + X * 4;
      return RGB(P[2], P[1], P[0]);
    }
  }
}

// C must already be a plain RGB value. On indexed formats the nearest palette entry is stored,
// which costs a palette search for each pixel. Neither the clip nor OnChange is handled here.
void WriteColor(TBitmap& B, int X, int Y, TColor C) {
  uint8_t* Row = B.ScanLine(Y);
  const uint8_t R = static_cast<uint8_t>(GetRValue(C)), G = static_cast<uint8_t>(GetGValue(C)),
                Bl = static_cast<uint8_t>(GetBValue(C));
  switch (B.PixelFormat()) {
    case TPixelFormat::pf24bit: {
      uint8_t* P = Row + X * 3;
      P[0] = Bl; P[1] = G; P[2] = R;
      return;
    }
    case TPixelFormat::pf1bit:
    case TPixelFormat::pf4bit:
    case TPixelFormat::pf8bit: {
      const int Index = NearestPaletteIndex(B.Palette(), R, G, Bl);
      if (B.PixelFormat() == TPixelFormat::pf8bit) {
        Row[X] = static_cast<uint8_t>(Index);
      } else if (B.PixelFormat() == TPixelFormat::pf4bit) {
        uint8_t& Byte = Row[X >> 1];
        // Two pixels share the byte, so the neighbour's half is masked out and kept: writing index
        // 5 at an odd X turns 0xA3 into 0xA5.
        Byte = (X & 1) ? static_cast<uint8_t>((Byte & 0xF0) | Index)
                       : static_cast<uint8_t>((Byte & 0x0F) | (Index << 4));
      } else {
        const uint8_t Bit = static_cast<uint8_t>(0x80 >> (X & 7));
        Row[X >> 3] = Index ? (Row[X >> 3] | Bit) : (Row[X >> 3] & ~Bit);
      }
      return;
    }
    case TPixelFormat::pf15bit:
    case TPixelFormat::pf16bit: {
      const uint16_t V = static_cast<uint16_t>(((R >> 3) << 10) | ((G >> 3) << 5) | (Bl >> 3));
      Row[X * 2] = static_cast<uint8_t>(V & 0xFF);
      Row[X * 2 + 1] = static_cast<uint8_t>(V >> 8);
      return;
    }
    // The fourth byte of a 32-bit pixel is left as it was.
    default: {
      uint8_t* P = Row + X * 4;
      P[0] = Bl; P[1] = G; P[2] = R;
      return;
    }
  }
}

// Combines pen and destination bit by bit over the 24 colour bits. With pmXor a white pen turns
// 0x00FF00 into 0xFF00FF, and drawing it again restores 0x00FF00.
TColor ApplyPenMode(TPenMode Mode, TColor Dest, TColor Pen) {
  const uint32_t D = static_cast<uint32_t>(Dest) & 0xFFFFFF, P = static_cast<uint32_t>(Pen) & 0xFFFFFF;
  uint32_t R;
  switch (Mode) {
    case TPenMode::pmBlack: R = 0; break;
    case TPenMode::pmWhite: R = 0xFFFFFF; break;
    case TPenMode::pmNop: R = D; break;
    case TPenMode::pmNot: R = ~D; break;
    case TPenMode::pmNotCopy: R = ~P; break;
    case TPenMode::pmMergePenNot: R = P | ~D; break;
    case TPenMode::pmMaskPenNot: R = P & ~D; break;
    case TPenMode::pmMergeNotPen: R = ~P | D; break;
    case TPenMode::pmMaskNotPen: R = ~P & D; break;
    case TPenMode::pmMerge: R = P | D; break;
    case TPenMode::pmNotMerge: R = ~(P | D); break;
    case TPenMode::pmMask: R = P & D; break;
    case TPenMode::pmNotMask: R = ~(P & D); break;
    case TPenMode::pmXor: R = P ^ D; break;
    case TPenMode::pmNotXor: R = ~(P ^ D); break;
    default: R = P; break;
  }
  // The complement also sets the bits above the colour, so they are cut off here.
  return static_cast<TColor>(R & 0xFFFFFF);
}

QColor ToQColor(TColor C) {
  const TColor V = ColorToRGB(C);
  return QColor(GetRValue(V), GetGValue(V), GetBValue(V));
}

// Dash patterns of one-pixel pens, in pixels: on, off, on, off...
const std::vector<int>& DashPattern(TPenStyle Style) {
  // An empty pattern means no gaps. The static vectors make it possible to return a reference.
  static const std::vector<int> Solid{}, Dash{18, 6}, Dot{3, 3}, DashDot{9, 6, 3, 6},
      DashDotDot{9, 3, 3, 3, 3, 3};
  switch (Style) {
    case TPenStyle::psDash: return Dash;
    case TPenStyle::psDot: return Dot;
    case TPenStyle::psDashDot: return DashDot;
    case TPenStyle::psDashDotDot: return DashDotDot;
    default: return Solid;
  }
}

}  // namespace

// These two give access without a canvas: no clipping, no colour resolution and no OnChange.
TColor GetBitmapPixel(const TBitmap& Bitmap, int X, int Y) { return ReadColor(Bitmap, X, Y); }
void SetBitmapPixel(TBitmap& Bitmap, int X, int Y, TColor Color) { WriteColor(Bitmap, X, Y, Color); }

// ---------------------------------------------------------------------------
// TBitmap

TBitmap::TBitmap() = default;

TBitmap::TBitmap(int Width, int Height, TPixelFormat Format) {
  FFormat = Format;
  Reallocate(Width, Height, Format, false);
}

TBitmap::~TBitmap() = default;

void TBitmap::RangeError(int Y) const {
  throw EInvalidGraphicOperation("Scan line index out of range (" + std::to_string(Y) + ")");
}

// Replaces the buffer and records the new shape, counting negative sizes as zero. The members
// change only after the allocation has succeeded, so a failure leaves the bitmap intact. Without
// Fill the bytes are indeterminate until the caller writes them. Changed is left to the caller.
void TBitmap::Reallocate(int Width, int Height, TPixelFormat Format, bool KeepPixels, bool Fill) {
  Width = std::max(Width, 0);
  Height = std::max(Height, 0);
  if (Width == 0 || Height == 0) {
    // An empty bitmap keeps the size it was given on its other axis, like a 0 x H bitmap.
    FBits.reset();
    FWidth = Width;
    FHeight = Height;
    FStride = static_cast<int>(BytesPerScanLine(Width, PixelFormatBits(Format)));
    FFormat = Format;
    return;
  }
  const int64_t Stride = BytesPerScanLine(Width, PixelFormatBits(Format));
  const int64_t Total = Stride * Height;
  // The stride has to fit the int member FStride, and the whole buffer is limited to 2 to the
  // power 40 bytes.
  if (Stride > INT32_MAX || Total > (int64_t{1} << 40))
    throw EOutOfResources("Not enough storage is available to process this command.");
  // The nothrow form lets a failed allocation raise the same exception as an excessive size.
  std::unique_ptr<uint8_t[]> Bits(new (std::nothrow) uint8_t[static_cast<size_t>(Total)]);
  if (!Bits) throw EOutOfResources("Not enough storage is available to process this command.");
  // The advice is given before the fill below first writes to the memory.
  AdviseLargePages(Bits.get(), static_cast<size_t>(Total));

  const int Bpp = PixelFormatBits(Format);
  // New pixels are white: 0xFF bytes for direct formats, the index of white otherwise.
  if (Fill && Bpp >= 15) {
    std::memset(Bits.get(), 0xFF, static_cast<size_t>(Total));
  } else if (Fill) {
    const TPaletteEntries& Pal = FPalette.empty() ? DefaultPalette(Bpp) : FPalette;
    // A palette without pure white yields its closest entry instead.
    const int White = NearestPaletteIndex(Pal, 255, 255, 255);
    uint8_t Byte = 0;
    // The index is repeated across the byte: at 4 bits, index 15 x 0x11 = 0xFF sets both pixels at
    // once.
    if (Bpp == 8) Byte = static_cast<uint8_t>(White);
    else if (Bpp == 4) Byte = static_cast<uint8_t>(White * 0x11);
    else Byte = White ? 0xFF : 0x00;
    std::memset(Bits.get(), Byte, static_cast<size_t>(Total));
  }
  // Old pixels are carried over only when the format is unchanged, since rows are copied as raw
  // bytes. The overlap is taken from the top-left corner.
  if (KeepPixels && FBits && FFormat == Format) {
    const int64_t RowBytes = std::min<int64_t>(BytesPerScanLine(std::min(Width, FWidth), Bpp), Stride);
    const int Rows = std::min(Height, FHeight);
    // Copy whole bytes only where the old row ends on a byte boundary.
    const int64_t FullBytes = (static_cast<int64_t>(std::min(Width, FWidth)) * Bpp) / 8;
    for (int y = 0; y < Rows; ++y)
      std::memcpy(Bits.get() + y * Stride, FBits.get() + static_cast<int64_t>(y) * FStride,
                  static_cast<size_t>(std::min(RowBytes, FullBytes)));
  }
  FBits = std::move(Bits);
  FWidth = Width;
  FHeight = Height;
  FStride = static_cast<int>(Stride);
  FFormat = Format;
}

// An unchanged size returns early without raising OnChange. An indexed bitmap gets its default
// palette before the reallocation, so that the stored indices of the new pixels refer to real
// entries.
void TBitmap::SetSize(int Width, int Height) {
  if (Width == FWidth && Height == FHeight) return;
  if (PixelFormatBits(FFormat) <= 8 && FPalette.empty()) FPalette = DefaultPalette(PixelFormatBits(FFormat));
  Reallocate(Width, Height, FFormat, true);
  Changed();
}

// Neither keeps nor clears pixels, so the caller must write every row before anything reads them.
void TBitmap::SetSizeForOverwrite(int Width, int Height) {
  if (Width == FWidth && Height == FHeight) return;
  if (PixelFormatBits(FFormat) <= 8 && FPalette.empty()) FPalette = DefaultPalette(PixelFormatBits(FFormat));
  Reallocate(Width, Height, FFormat, false, false);
  Changed();
}

// Only the table is replaced. The stored indices stay, so existing pixels change colour instead of
// being matched to the new entries.
void TBitmap::SetPalette(const TPaletteEntries& Entries) {
  FPalette = Entries;
  Changed();
}

// Moves the content into a temporary, allocates the new format and converts row by row. The two
// device-dependent formats are treated as pf32bit.
void TBitmap::SetPixelFormat(TPixelFormat Format) {
  if (Format == TPixelFormat::pfDevice || Format == TPixelFormat::pfCustom) Format = TPixelFormat::pf32bit;
  if (Format == FFormat) return;
  const int NewBits = PixelFormatBits(Format);
  if (Empty()) {
    FFormat = Format;
    FStride = static_cast<int>(BytesPerScanLine(FWidth, NewBits));
    FPalette = NewBits <= 8 ? DefaultPalette(NewBits) : TPaletteEntries{};
    Changed();
    return;
  }
  TBitmap Old;
  // Exchange leaves OnChange with its bitmap and calls it, so a handler runs twice in a
  // conversion: here, before the new pixels exist, and again at the end.
  Old.Exchange(*this);
  FFormat = Format;
  FPalette = NewBits <= 8 ? DefaultPalette(NewBits) : TPaletteEntries{};
  // A 4-bit bitmap of 16 colours going to 8 bits keeps its colours exactly. An 8-bit palette of
  // 256 entries does not fit in 4 bits, so the 16 default colours are used instead.
  if (NewBits <= 8 && Old.BitsPerPixel() <= 8 && !Old.Palette().empty() &&
      Old.Palette().size() <= (size_t{1} << NewBits)) {
    // The old palette fits: keep it.
    FPalette = Old.Palette();
  }
  Reallocate(Old.Width(), Old.Height(), Format, false);
  Transparent = Old.Transparent;
  TransparentMode = Old.TransparentMode;
  FTransparentColor = Old.FTransparentColor;
  XPelsPerMeter = Old.XPelsPerMeter;
  YPelsPerMeter = Old.YPelsPerMeter;
  const int W = FWidth;
  if (Format == TPixelFormat::pf24bit && Old.FFormat == TPixelFormat::pf32bit) {
    for (int y = 0; y < FHeight; ++y) {
      const uint8_t* S = Old.ScanLine(y);
      uint8_t* D = ScanLine(y);
      for (int x = 0; x < W; ++x, S += 4, D += 3) { D[0] = S[0]; D[1] = S[1]; D[2] = S[2]; }
    }
  } else if (Format == TPixelFormat::pf32bit && Old.FFormat == TPixelFormat::pf24bit) {
    for (int y = 0; y < FHeight; ++y) {
      const uint8_t* S = Old.ScanLine(y);
      uint8_t* D = ScanLine(y);
      for (int x = 0; x < W; ++x, S += 3, D += 4) { D[0] = S[0]; D[1] = S[1]; D[2] = S[2]; D[3] = 0; }
    }
  } else if (NewBits <= 8) {
    // Remembers the index found for each colour, so the palette is searched once per distinct
    // colour and not once per pixel.
    std::unordered_map<TColor, int> Cache;
    for (int y = 0; y < FHeight; ++y)
      for (int x = 0; x < W; ++x) {
        const TColor C = ReadColor(Old, x, y);
        auto It = Cache.find(C);
        if (It == Cache.end())
          It = Cache.emplace(C, NearestPaletteIndex(FPalette, static_cast<uint8_t>(GetRValue(C)),
                                                    static_cast<uint8_t>(GetGValue(C)),
                                                    static_cast<uint8_t>(GetBValue(C)))).first;
        const int Index = It->second;
        uint8_t* Row = ScanLine(y);
        if (NewBits == 8) Row[x] = static_cast<uint8_t>(Index);
        else if (NewBits == 4)
          Row[x >> 1] = (x & 1) ? static_cast<uint8_t>((Row[x >> 1] & 0xF0) | Index)
                                : static_cast<uint8_t>((Row[x >> 1] & 0x0F) | (Index << 4));
        else if (Index) Row[x >> 3] |= static_cast<uint8_t>(0x80 >> (x & 7));
        else Row[x >> 3] &= static_cast<uint8_t>(~(0x80 >> (x & 7)));
      }
  } else {
    for (int y = 0; y < FHeight; ++y)
      for (int x = 0; x < W; ++x) WriteColor(*this, x, y, ReadColor(Old, x, y));
    // WriteColor does not touch the fourth byte, so it is zeroed here, as the direct path from 24
    // bits does.
    if (Format == TPixelFormat::pf32bit)
      for (int y = 0; y < FHeight; ++y) {
        uint8_t* D = ScanLine(y);
        for (int x = 0; x < W; ++x) D[x * 4 + 3] = 0;
      }
  }
  Changed();
}

// In automatic mode the key is the bottom-left pixel, so drawing there changes which colour is
// transparent. A fixed colour is returned as it was set, and callers resolve it with ColorToRGB.
// An empty bitmap has no pixel to read and gives clDefault.
TColor TBitmap::TransparentColor() const {
  if (TransparentMode == TTransparentMode::tmFixed && FTransparentColor != clDefault) return FTransparentColor;
  if (Empty()) return clDefault;
  return ReadColor(*this, 0, FHeight - 1);
}

// clDefault is the way back to automatic mode; any other value fixes the colour.
void TBitmap::SetTransparentColor(TColor Color) {
  FTransparentColor = Color;
  TransparentMode = Color == clDefault ? TTransparentMode::tmAuto : TTransparentMode::tmFixed;
  Changed();
}

// Created on first use and owned by the bitmap, so the pointer is good for as long as the bitmap
// lives.
TCanvas* TBitmap::Canvas() {
  if (!FCanvas) FCanvas = std::make_unique<TCanvas>(this);
  return FCanvas.get();
}

// A null Source empties the bitmap but keeps its format and palette. Assigning a bitmap to itself
// does nothing. The canvas and OnChange are not copied.
void TBitmap::Assign(const TBitmap* Source) {
  if (Source == this) return;
  if (!Source) {
    FBits.reset();
    FWidth = FHeight = FStride = 0;
    Changed();
    return;
  }
  FPalette = Source->FPalette;
  // Every byte is copied below: no need to paint the new pixels first. A bitmap of the
  // same shape keeps its memory (a preview puts its layer back many times: fresh pages
  // would be faulted in and cleared each time).
  if (!FBits || !Source->FBits || FWidth != Source->FWidth || FHeight != Source->FHeight ||
      FFormat != Source->FFormat || FStride != Source->FStride)
    Reallocate(Source->FWidth, Source->FHeight, Source->FFormat, false, !Source->FBits);
  // Both buffers now have the same stride and height, so one copy covers all rows, padding
  // included.
  if (FBits && Source->FBits) std::memcpy(FBits.get(), Source->FBits.get(), static_cast<size_t>(ImageSize()));
  Transparent = Source->Transparent;
  TransparentMode = Source->TransparentMode;
  FTransparentColor = Source->FTransparentColor;
  XPelsPerMeter = Source->XPelsPerMeter;
  YPelsPerMeter = Source->YPelsPerMeter;
  Changed();
}

// Swaps the buffers without copying a pixel. Each bitmap keeps its own canvas and OnChange, and
// both are notified. Row pointers taken earlier now belong to the other bitmap.
void TBitmap::Exchange(TBitmap& Other) {
  std::swap(FWidth, Other.FWidth);
  std::swap(FHeight, Other.FHeight);
  std::swap(FStride, Other.FStride);
  std::swap(FFormat, Other.FFormat);
  std::swap(FBits, Other.FBits);
  std::swap(FPalette, Other.FPalette);
  std::swap(FTransparentColor, Other.FTransparentColor);
  std::swap(Transparent, Other.Transparent);
  std::swap(TransparentMode, Other.TransparentMode);
  std::swap(XPelsPerMeter, Other.XPelsPerMeter);
  std::swap(YPelsPerMeter, Other.YPelsPerMeter);
  Changed();
  Other.Changed();
}

void TBitmap::Changed() {
  if (OnChange) OnChange(this);
}

// At 1, 8, 24 and 32 bits the image wraps FBits without copying, so painting on it changes the
// bitmap, and it must not be used after the buffer is replaced. Other depths return a separate
// copy, and changes made to that do not come back.
QImage TBitmap::View() {
  if (Empty()) return QImage();
  switch (FFormat) {
    case TPixelFormat::pf24bit: return QImage(FBits.get(), FWidth, FHeight, FStride, QImage::Format_BGR888);
    case TPixelFormat::pf32bit: return QImage(FBits.get(), FWidth, FHeight, FStride, QImage::Format_RGB32);
    case TPixelFormat::pf8bit:
    case TPixelFormat::pf1bit: {
      QImage Img(FBits.get(), FWidth, FHeight, FStride,
                 FFormat == TPixelFormat::pf8bit ? QImage::Format_Indexed8 : QImage::Format_Mono);
      QList<QRgb> Table;
      for (const TRGBQuad& Q : FPalette) Table.push_back(qRgb(Q.rgbRed, Q.rgbGreen, Q.rgbBlue));
      // Gives the table an entry for every index the format can store, filling up with zeros when
      // the palette is short.
      Table.resize(FFormat == TPixelFormat::pf8bit ? 256 : 2);
      Img.setColorTable(Table);
      return Img;
    }
    default: return ToImage();
  }
}

// Makes an independent copy. Alpha is taken from the fourth byte of 32-bit pixels when WithAlpha
// is set; in all other cases the pixels are opaque.
QImage TBitmap::ToImage(bool WithAlpha) const {
  if (Empty()) return QImage();
  QImage Img(FWidth, FHeight, WithAlpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
  for (int y = 0; y < FHeight; ++y) {
    auto* D = reinterpret_cast<QRgb*>(Img.scanLine(y));
    if (FFormat == TPixelFormat::pf32bit) {
      const uint8_t* S = ScanLine(y);
      for (int x = 0; x < FWidth; ++x, S += 4) D[x] = qRgba(S[2], S[1], S[0], WithAlpha ? S[3] : 255);
    } else if (FFormat == TPixelFormat::pf24bit) {
      const uint8_t* S = ScanLine(y);
      for (int x = 0; x < FWidth; ++x, S += 3) D[x] = qRgb(S[2], S[1], S[0]);
    } else {
      for (int x = 0; x < FWidth; ++x) {
        const TColor C = ReadColor(*this, x, y);
        D[x] = qRgb(GetRValue(C), GetGValue(C), GetBValue(C));
      }
    }
  }
  return Img;
}

// An image with an alpha channel becomes pf32bit with alpha in the fourth byte, any other becomes
// pf24bit. The palette is cleared because neither format uses one, and a null image empties the
// bitmap.
void TBitmap::FromImage(const QImage& Image) {
  if (Image.isNull()) {
    Assign(nullptr);
    return;
  }
  const bool Alpha = Image.hasAlphaChannel();
  const QImage Src = Image.convertToFormat(Alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
  FPalette.clear();
  Reallocate(Src.width(), Src.height(), Alpha ? TPixelFormat::pf32bit : TPixelFormat::pf24bit, false);
  for (int y = 0; y < FHeight; ++y) {
    const auto* S = reinterpret_cast<const QRgb*>(Src.constScanLine(y));
    uint8_t* D = ScanLine(y);
    if (Alpha) {
      for (int x = 0; x < FWidth; ++x, D += 4) {
        D[0] = static_cast<uint8_t>(qBlue(S[x])); D[1] = static_cast<uint8_t>(qGreen(S[x]));
        D[2] = static_cast<uint8_t>(qRed(S[x])); D[3] = static_cast<uint8_t>(qAlpha(S[x]));
      }
    } else {
      for (int x = 0; x < FWidth; ++x, D += 3) {
        D[0] = static_cast<uint8_t>(qBlue(S[x])); D[1] = static_cast<uint8_t>(qGreen(S[x]));
        D[2] = static_cast<uint8_t>(qRed(S[x]));
      }
    }
  }
  Changed();
}

// ---------------------------------------------------------------------------
// TCanvas

TCanvas::TCanvas(TBitmap* Owner) : FOwner(Owner) {}

void TCanvas::Changed() { FOwner->Changed(); }

// The clip is cut to the bitmap's bounds, which is what lets the routines that write pixels
// directly go without range checks of their own.
TRect TCanvas::ClipRect() const {
  TRect R{0, 0, FOwner->Width(), FOwner->Height()};
  if (FHasClip) IntersectRect(R, R, FClip);
  return R;
}

// Can only narrow a clip already set, whereas SetClipRect replaces it.
void TCanvas::IntersectClipRect(const TRect& R) {
  if (FHasClip) {
    IntersectRect(FClip, FClip, R);
  } else {
    FClip = R;
    FHasClip = true;
  }
}

void TCanvas::SetClipRect(const TRect& R) {
  FClip = R;
  FHasClip = true;
}

void TCanvas::ResetClip() {
  FHasClip = false;
  FPaintClipRects.clear();
}

// These rectangles are applied in Paint and come on top of the ordinary clip; ClipRect does not
// include them.
void TCanvas::SetPaintClipRects(std::vector<TRect> Rects) { FPaintClipRects = std::move(Rects); }

// Returns -1 outside the clip, a value no stored pixel gives.
TColor TCanvas::Pixel(int X, int Y) const {
  if (!PtInRect(ClipRect(), {X, Y})) return -1;
  return ReadColor(*FOwner, X, Y);
}

// Ignores the pen mode and raises OnChange for each pixel drawn.
void TCanvas::SetPixel(int X, int Y, TColor Color) {
  if (!PtInRect(ClipRect(), {X, Y})) return;
  WriteColor(*FOwner, X, Y, ColorToRGB(Color));
  Changed();
}

// Copy mode skips reading the destination. The other modes need it, and Color must already be
// resolved.
void TCanvas::PlotPen(int X, int Y, TColor Color) {
  // Callers check the clip.
  if (Pen.Mode == TPenMode::pmCopy) WriteColor(*FOwner, X, Y, Color);
  else WriteColor(*FOwner, X, Y, ApplyPenMode(Pen.Mode, ReadColor(*FOwner, X, Y), Color));
}

// Walks a Bresenham line and tests every pixel against the clip, so the shape does not depend on
// where it is cut. DashPos goes in and out by reference, which lets a pattern run on over several
// segments. The caller raises Changed.
void TCanvas::ThinLine(int X1, int Y1, int X2, int Y2, bool LastPixel, int& DashPos) {
  const TRect Clip = ClipRect();
  const TColor PenColor = ColorToRGB(Pen.Color);
  const TColor GapColor = ColorToRGB(Brush.Color);
  const std::vector<int>& Pattern = DashPattern(Pen.Style);
  int PatternLength = 0;
  for (int v : Pattern) PatternLength += v;

  const int dx = std::abs(X2 - X1), dy = -std::abs(Y2 - Y1);
  const int sx = X1 < X2 ? 1 : -1, sy = Y1 < Y2 ? 1 : -1;
  // From (0,0) to (3,1), dx is 3, dy is -1 and Err starts at 2. The walk visits (0,0), (1,0),
  // (2,1) and (3,1), and the last is drawn only with LastPixel.
  int Err = dx + dy;
  int X = X1, Y = Y1;
  for (;;) {
    // Tested before drawing, so a line whose two ends coincide draws nothing unless LastPixel is
    // set.
    const bool AtEnd = X == X2 && Y == Y2;
    if (AtEnd && !LastPixel) break;
    bool On = true;
    if (PatternLength > 0) {
      // Even entries of the pattern are dashes and odd ones gaps. With the dotted pattern {3, 3},
      // position 7 wraps to 1 and is drawn, while position 4 leaves 1 in the second entry and is a
      // gap.
      int p = DashPos % PatternLength;
      size_t i = 0;
      while (p >= Pattern[i]) { p -= Pattern[i]; ++i; }
      On = (i % 2) == 0;
      // Advances for clipped pixels as well, so the dashes do not shift when the clip changes.
      ++DashPos;
    }
    if (PtInRect(Clip, {X, Y})) {
      // Gaps take the brush colour when the brush is visible, and the pen mode does not apply to
      // them.
      if (On) PlotPen(X, Y, PenColor);
      else if (BrushVisible()) WriteColor(*FOwner, X, Y, GapColor);
    }
    if (AtEnd) break;
    const int E2 = 2 * Err;
    if (E2 >= dy) { Err += dy; X += sx; }
    if (E2 <= dx) { Err += dx; Y += sy; }
  }
}

// The half-pixel offset puts the line on pixel centres. Paint raises Changed itself, so callers do
// not.
void TCanvas::WideLine(int X1, int Y1, int X2, int Y2) {
  Paint([&](QPainter& P) {
    P.setBrush(Qt::NoBrush);
    P.drawLine(QPointF(X1 + 0.5, Y1 + 0.5), QPointF(X2 + 0.5, Y2 + 0.5));
  });
}

void TCanvas::MoveTo(int X, int Y) { PenPos = {X, Y}; }

// A thin line leaves out its end point, which the next LineTo draws as its first pixel; in an XOR
// mode drawing it twice would erase it. The dash pattern restarts with each call. PenPos moves
// even when nothing is drawn.
void TCanvas::LineTo(int X, int Y) {
  if (PenVisible() && !FOwner->Empty()) {
    if (Pen.Width <= 1) {
      int Dash = 0;
      ThinLine(PenPos.X, PenPos.Y, X, Y, false, Dash);
      Changed();
    } else {
      WideLine(PenPos.X, PenPos.Y, X, Y);
    }
  }
  PenPos = {X, Y};
}

void TCanvas::Polyline(const TPoint* Points, int Count) {
  if (Count < 2 || !PenVisible() || FOwner->Empty()) return;
  if (Pen.Width <= 1) {
    // One dash position serves the whole polyline, so the pattern runs on round its corners.
    int Dash = 0;
    for (int i = 1; i < Count; ++i)
      ThinLine(Points[i - 1].X, Points[i - 1].Y, Points[i].X, Points[i].Y, false, Dash);
    Changed();
  } else {
    Paint([&](QPainter& P) {
      QPolygonF Poly;
      for (int i = 0; i < Count; ++i) Poly << QPointF(Points[i].X + 0.5, Points[i].Y + 0.5);
      P.setBrush(Qt::NoBrush);
      P.drawPolyline(Poly);
    });
  }
}

// The interior is painted first with the pen switched off, then the outline goes over it through
// Polyline. Repeating the first point closes the outline, so the end point that Polyline leaves
// out has already been drawn.
void TCanvas::Polygon(const TPoint* Points, int Count) {
  if (Count < 2 || FOwner->Empty()) return;
  if (BrushVisible()) {
    const TPen Saved = Pen;
    Pen.Style = TPenStyle::psClear;
    Paint([&](QPainter& P) {
      QPolygon Poly;
      for (int i = 0; i < Count; ++i) Poly << QPoint(Points[i].X, Points[i].Y);
      P.drawPolygon(Poly, Qt::OddEvenFill);
    });
    Pen = Saved;
  }
  if (PenVisible()) {
    std::vector<TPoint> Closed(Points, Points + Count);
    Closed.push_back(Points[0]);
    Polyline(Closed.data(), static_cast<int>(Closed.size()));
  }
}

// Expects a start point followed by groups of three, and ignores an incomplete group: of 8 points,
// 1 to 6 make two curves and the last is unused. Rounding to whole pixels can repeat a point, and
// such repeats are dropped.
std::vector<TPoint> FlattenBezier(const TPoint* Points, int Count) {
  std::vector<TPoint> Flat;
  if (Count < 4) return Flat;
  QPainterPath Path(QPointF(Points[0].X, Points[0].Y));
  for (int i = 1; i + 2 < Count; i += 3)
    Path.cubicTo(QPointF(Points[i].X, Points[i].Y), QPointF(Points[i + 1].X, Points[i + 1].Y),
                 QPointF(Points[i + 2].X, Points[i + 2].Y));
  for (const QPolygonF& Poly : Path.toSubpathPolygons())
    for (const QPointF& Pt : Poly) {
      const TPoint Q{static_cast<int>(std::lround(Pt.x())), static_cast<int>(std::lround(Pt.y()))};
      if (Flat.empty() || !(Flat.back() == Q)) Flat.push_back(Q);
    }
  // A curve that rounds to a single pixel gets its point twice, so PolyBezier still has one
  // segment and draws a dot.
  if (Flat.size() == 1) Flat.push_back(Flat[0]);
  return Flat;
}

void TCanvas::PolyBezier(const TPoint* Points, int Count) {
  if (Count < 4 || !PenVisible() || FOwner->Empty()) return;
  const std::vector<TPoint> Flat = FlattenBezier(Points, Count);
  // A Bezier curve includes its end point.
  if (Pen.Width <= 1) {
    int Dash = 0;
    // Only the last segment draws its end point, so inner joints are not drawn twice.
    for (size_t i = 1; i < Flat.size(); ++i)
      ThinLine(Flat[i - 1].X, Flat[i - 1].Y, Flat[i].X, Flat[i].Y, i + 1 == Flat.size(), Dash);
    Changed();
  } else {
    Polyline(Flat.data(), static_cast<int>(Flat.size()));
  }
}

void TCanvas::HLineBrush(int X1, int X2, int Y) {
  // Solid brush span X1..X2-1 on row Y, already clipped.
  const TColor C = ColorToRGB(Brush.Color);
  // The colour is resolved once, and the two common formats are written with a moving pointer to
  // avoid a format switch for each pixel. At 32 bits the fourth byte is kept.
  TBitmap& B = *FOwner;
  if (B.PixelFormat() == TPixelFormat::pf24bit) {
    uint8_t* P = B.ScanLine(Y) + X1 * 3;
    const uint8_t b = static_cast<uint8_t>(GetBValue(C)), g = static_cast<uint8_t>(GetGValue(C)),
                  r = static_cast<uint8_t>(GetRValue(C));
    for (int x = X1; x < X2; ++x, P += 3) { P[0] = b; P[1] = g; P[2] = r; }
  } else if (B.PixelFormat() == TPixelFormat::pf32bit) {
    uint8_t* P = B.ScanLine(Y) + X1 * 4;
    for (int x = X1; x < X2; ++x, P += 4) {
      P[0] = static_cast<uint8_t>(GetBValue(C)); P[1] = static_cast<uint8_t>(GetGValue(C));
      P[2] = static_cast<uint8_t>(GetRValue(C));
    }
  } else {
    for (int x = X1; x < X2; ++x) WriteColor(B, x, Y, C);
  }
}

// Accepts corners in any order. A plain solid brush is written straight into the rows; hatched and
// bitmap brushes go through Paint.
void TCanvas::FillRect(const TRect& R) {
  if (!BrushVisible() || FOwner->Empty()) return;
  TRect N{std::min(R.Left, R.Right), std::min(R.Top, R.Bottom), std::max(R.Left, R.Right),
          std::max(R.Top, R.Bottom)};
  TRect C;
  if (!IntersectRect(C, N, ClipRect())) return;
  if (Brush.Style == TBrushStyle::bsSolid && !Brush.Bitmap) {
    for (int y = C.Top; y < C.Bottom; ++y) HLineBrush(C.Left, C.Right, y);
    Changed();
    return;
  }
  const TPen Saved = Pen;
  // With a visible pen Paint would also apply its XOR and NOT modes to the fill, so the pen is
  // cleared for the call.
  Pen.Style = TPenStyle::psClear;
  Paint([&](QPainter& P) { P.fillRect(QRect(C.Left, C.Top, C.Width(), C.Height()), P.brush()); });
  Pen = Saved;
}

// Draws with the brush, not the pen, as four fills one pixel thick. The style is forced to solid
// and the bitmap set aside so that FillRect takes its direct path; both are put back afterwards.
void TCanvas::FrameRect(const TRect& R) {
  if (R.IsEmpty() || FOwner->Empty()) return;
  const TRect Edges[4] = {{R.Left, R.Top, R.Right, R.Top + 1},
                          {R.Left, R.Bottom - 1, R.Right, R.Bottom},
                          {R.Left, R.Top, R.Left + 1, R.Bottom},
                          {R.Right - 1, R.Top, R.Right, R.Bottom}};
  const TBrushStyle Saved = Brush.Style;
  Brush.Style = TBrushStyle::bsSolid;
  TBitmap* SavedBmp = Brush.Bitmap;
  Brush.Bitmap = nullptr;
  for (const TRect& E : Edges) FillRect(E);
  Brush.Style = Saved;
  Brush.Bitmap = SavedBmp;
}

// The right and bottom edges are exclusive, and the corners may come in any order.
void TCanvas::Rectangle(int X1, int Y1, int X2, int Y2) {
  if (FOwner->Empty()) return;
  const int L = std::min(X1, X2), T = std::min(Y1, Y2), Rt = std::max(X1, X2), B = std::max(Y1, Y2);
  if (Rt <= L || B <= T) return;
  if (!PenVisible()) {
    // With no pen the filled area loses its last column and row.
    FillRect({L, T, Rt - 1, B - 1});
    return;
  }
  if (Pen.Width <= 1) {
    // Only the inside is filled, so a pen mode that reads the destination still sees the old
    // pixels under the outline. Rectangle(0, 0, 10, 6) outlines columns 0 to 9 and rows 0 to 5,
    // and fills columns 1 to 8 and rows 1 to 4.
    if (BrushVisible()) FillRect({L + 1, T + 1, Rt - 1, B - 1});
    // Each side leaves out the corner where the next one starts, and the dash position runs on all
    // the way round.
    int Dash = 0;
    ThinLine(L, T, Rt - 1, T, false, Dash);
    ThinLine(Rt - 1, T, Rt - 1, B - 1, false, Dash);
    ThinLine(Rt - 1, B - 1, L, B - 1, false, Dash);
    ThinLine(L, B - 1, L, T, false, Dash);
    Changed();
    return;
  }
  const int W = Pen.Width;
  // The fill reaches under the inner half of the pen, which is drawn afterwards and covers its
  // edge.
  if (BrushVisible()) FillRect({L + W / 2, T + W / 2, Rt - (W - 1) / 2, B - (W - 1) / 2});
  Paint([&](QPainter& P) {
    P.setBrush(Qt::NoBrush);
    // Paint sets up round joins, so the pen is changed to mitred ones to keep the corners square.
    QPen QP = P.pen();
    QP.setJoinStyle(Qt::MiterJoin);
    P.setPen(QP);
    P.drawRect(QRectF(L + 0.5, T + 0.5, Rt - L - 1, B - T - 1));
  });
}

// X3 and Y3 are the full width and height of the corner ellipse, and Qt wants radii, hence the
// halves. One pixel comes off each side length because the right and bottom edges are exclusive.
void TCanvas::RoundRect(int X1, int Y1, int X2, int Y2, int X3, int Y3) {
  const int L = std::min(X1, X2), T = std::min(Y1, Y2), Rt = std::max(X1, X2), B = std::max(Y1, Y2);
  if (Rt <= L || B <= T) return;
  Paint([&](QPainter& P) {
    P.drawRoundedRect(QRectF(L, T, Rt - L - 1, B - T - 1), X3 / 2.0, Y3 / 2.0);
  });
}

void TCanvas::Ellipse(int X1, int Y1, int X2, int Y2) {
  const int L = std::min(X1, X2), T = std::min(Y1, Y2), Rt = std::max(X1, X2), B = std::max(Y1, Y2);
  if (Rt <= L || B <= T) return;
  Paint([&](QPainter& P) {
    if (Pen.Style == TPenStyle::psClear) P.drawEllipse(QRectF(L, T, Rt - L - 1, B - T - 1));
    else P.drawEllipse(QRect(L, T, Rt - L - 1, B - T - 1));
  });
}

// A negative Height is the character height in pixels and a positive one the height of the whole
// cell; zero falls back to 11 pixels. TextExtent and TextOut both use this font, so measured and
// drawn sizes agree.
QFont TCanvas::MakeQFont() const {
  QFont F(Font.Name);
  int Px = Font.Height == 0 ? 11 : std::abs(Font.Height);
  F.setPixelSize(std::max(1, Px));
  if (Font.Height > 0) {
    // A positive height is the whole cell: scale the character height into it.
    const QFontMetrics M(F);
    if (M.height() > 0) F.setPixelSize(std::max(1, static_cast<int>(std::lround(double(Px) * Px / M.height()))));
  }
  F.setBold(HasFlag(Font.Style, TFontStyle::fsBold));
  F.setItalic(HasFlag(Font.Style, TFontStyle::fsItalic));
  F.setUnderline(HasFlag(Font.Style, TFontStyle::fsUnderline));
  F.setStrikeOut(HasFlag(Font.Style, TFontStyle::fsStrikeOut));
  if (Font.Quality == TFontQuality::fqNonAntialiased || Font.Quality == TFontQuality::fqDraft)
    F.setStyleStrategy(QFont::NoAntialias);
  else if (Font.Quality != TFontQuality::fqDefault)
    F.setStyleStrategy(QFont::PreferAntialias);
  F.setKerning(false);
  return F;
}

TPoint TCanvas::TextExtent(const QString& Text) const {
  const QFontMetrics M(MakeQFont());
  return {M.horizontalAdvance(Text), M.height()};
}

// X and Y give the top-left corner of the text, and the brush, if visible, fills the box behind
// it. PenPos moves to the right by the text's width.
void TCanvas::TextOut(int X, int Y, const QString& Text) {
  if (Text.isEmpty() || FOwner->Empty()) return;
  const QFont F = MakeQFont();
  const QFontMetrics M(F);
  const int W = M.horizontalAdvance(Text), H = M.height();
  Paint([&](QPainter& P) {
    P.setFont(F);
    P.translate(X, Y);
    // Orientation is in tenths of a degree counter-clockwise while Qt turns clockwise, so 900
    // becomes -90. The translation comes first, which makes (X, Y) the centre of rotation.
    if (Font.Orientation != 0) P.rotate(-Font.Orientation / 10.0);
    if (BrushVisible()) P.fillRect(QRect(0, 0, W, H), ToQColor(Brush.Color));
    P.setPen(ToQColor(Font.Color));
    // Qt places text by its baseline, so the ascent brings the top of the cell to Y.
    P.drawText(QPointF(0, M.ascent()), Text);
  });
  PenPos = {X + W, Y};
}

// Narrows the clip to R for this one call; a clip already set still applies and is restored
// afterwards.
void TCanvas::TextRect(const TRect& R, int X, int Y, const QString& Text) {
  const bool Had = FHasClip;
  const TRect Old = FClip;
  IntersectClipRect(R);
  TextOut(X, Y, Text);
  FHasClip = Had;
  FClip = Old;
}

void TCanvas::CopyRect(const TRect& Dest, TCanvas* Source, const TRect& SourceRect) {
  if (!Source) return;
  // StretchBlt writes to the bitmap outside Paint, so it is handed the clip, and Changed has to be
  // called here.
  StretchBlt(FOwner, Dest, Source->FOwner, SourceRect, CopyMode, HalftoneStretch, ClipRect());
  Changed();
}

void TCanvas::Draw(int X, int Y, TBitmap* Graphic) {
  if (!Graphic || Graphic->Empty()) return;
  StretchDraw({X, Y, X + Graphic->Width(), Y + Graphic->Height()}, Graphic);
}

// An opaque bitmap is copied by StretchBlt under CopyMode. A transparent one becomes an image with
// alpha that is drawn through Paint, where CopyMode plays no part.
void TCanvas::StretchDraw(const TRect& Dest, TBitmap* Graphic) {
  if (!Graphic || Graphic->Empty()) return;
  if (Graphic->Transparent) {
    // Leave out the transparent colour.
    const TColor Key = ColorToRGB(Graphic->TransparentColor());
    QImage Img = Graphic->ToImage(true);
    const QRgb K = qRgb(GetRValue(Key), GetGValue(Key), GetBValue(Key));
    for (int y = 0; y < Img.height(); ++y) {
      auto* L = reinterpret_cast<QRgb*>(Img.scanLine(y));
      // Pixels of the key colour become fully transparent and all others fully opaque, so any
      // alpha stored in a 32-bit source is overridden.
      for (int x = 0; x < Img.width(); ++x) L[x] = (L[x] & 0xFFFFFF) == (K & 0xFFFFFF) ? 0 : (L[x] | 0xFF000000u);
    }
    Paint([&](QPainter& P) {
      P.drawImage(QRect(Dest.Left, Dest.Top, Dest.Width(), Dest.Height()), Img);
    });
    return;
  }
  StretchBlt(FOwner, Dest, Graphic, {0, 0, Graphic->Width(), Graphic->Height()}, CopyMode,
             HalftoneStretch, ClipRect());
  Changed();
}

// Sets up a painter from the canvas's clip, pen, brush and font, then runs PaintProc, which may
// change any of these for its own drawing. An empty bitmap returns before PaintProc is called.
void TCanvas::Paint(const std::function<void(QPainter&)>& PaintProc) {
  TBitmap& B = *FOwner;
  if (B.Empty()) return;
  const bool Direct = B.PixelFormat() == TPixelFormat::pf24bit || B.PixelFormat() == TPixelFormat::pf32bit;
  QImage Img = Direct ? B.View() : B.ToImage();
  // Kept for comparison after the drawing. It must be a real copy, since Img is about to be
  // painted on.
  const QImage Before = Direct ? QImage() : Img.copy();
  {
    // The enclosing block ends the painter before Img is read back below.
    QPainter P(&Img);
    P.setRenderHint(QPainter::Antialiasing, false);
    P.setRenderHint(QPainter::TextAntialiasing, Font.Quality != TFontQuality::fqNonAntialiased && Font.Quality != TFontQuality::fqDraft);
    if (!FPaintClipRects.empty()) {
      // The listed rectangles are joined into one region, which is then cut down to the ordinary
      // clip if one is set.
      QRegion Region;
      for (const TRect& R : FPaintClipRects)
        if (!R.IsEmpty()) Region += QRect(R.Left, R.Top, R.Width(), R.Height());
      if (FHasClip) {
        const TRect C = ClipRect();
        Region &= QRect(C.Left, C.Top, C.Width(), C.Height());
      }
      P.setClipRegion(Region);
    } else if (FHasClip) {
      const TRect C = ClipRect();
      P.setClipRect(QRect(C.Left, C.Top, C.Width(), C.Height()));
    }
    if (Pen.Style == TPenStyle::psClear) {
      P.setPen(Qt::NoPen);
    } else {
      QPen QP(ToQColor(Pen.Color));
      QP.setWidth(std::max(1, Pen.Width));
      QP.setCapStyle(Pen.Width > 1 ? Qt::RoundCap : Qt::SquareCap);
      QP.setJoinStyle(Qt::RoundJoin);
      switch (Pen.Style) {
        case TPenStyle::psDash: QP.setStyle(Qt::DashLine); break;
        case TPenStyle::psDot: QP.setStyle(Qt::DotLine); break;
        case TPenStyle::psDashDot: QP.setStyle(Qt::DashDotLine); break;
        case TPenStyle::psDashDotDot: QP.setStyle(Qt::DashDotDotLine); break;
        default: break;
      }
      P.setPen(QP);
      // The composition mode belongs to the painter, so it affects fills and text drawn by
      // PaintProc as well as lines. With a cleared pen this branch is not reached.
      if (Pen.Mode == TPenMode::pmXor) P.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
      else if (Pen.Mode == TPenMode::pmNotXor) P.setCompositionMode(QPainter::RasterOp_NotSourceXorDestination);
      else if (Pen.Mode == TPenMode::pmNot) P.setCompositionMode(QPainter::RasterOp_NotDestination);
    }
    if (Brush.Style == TBrushStyle::bsClear) {
      P.setBrush(Qt::NoBrush);
    } else if (Brush.Bitmap && !Brush.Bitmap->Empty()) {
      QBrush QB(Brush.Bitmap->ToImage());
      // Anchors the pattern to BrushOrigin instead of the shape, so neighbouring fills line up.
      QB.setTransform(QTransform::fromTranslate(BrushOrigin.X, BrushOrigin.Y));
      P.setBrush(QB);
    } else {
      Qt::BrushStyle S = Qt::SolidPattern;
      switch (Brush.Style) {
        case TBrushStyle::bsHorizontal: S = Qt::HorPattern; break;
        case TBrushStyle::bsVertical: S = Qt::VerPattern; break;
        case TBrushStyle::bsFDiagonal: S = Qt::FDiagPattern; break;
        case TBrushStyle::bsBDiagonal: S = Qt::BDiagPattern; break;
        case TBrushStyle::bsCross: S = Qt::CrossPattern; break;
        case TBrushStyle::bsDiagCross: S = Qt::DiagCrossPattern; break;
        default: break;
      }
      P.setBrush(QBrush(ToQColor(Brush.Color), S));
    }
    P.setFont(MakeQFont());
    PaintProc(P);
  }
  if (!Direct) {
    // Write back what changed, to the nearest palette colours.
    for (int y = 0; y < Img.height(); ++y) {
      const auto* A = reinterpret_cast<const QRgb*>(Img.constScanLine(y));
      const auto* O = reinterpret_cast<const QRgb*>(Before.constScanLine(y));
      // Only pixels that differ are written, so untouched ones keep their exact index or 16-bit
      // value. Passing everything through a colour match could alter them, for example where a
      // palette holds the same colour twice.
      for (int x = 0; x < Img.width(); ++x)
        if (A[x] != O[x]) WriteColor(B, x, y, RGB(qRed(A[x]), qGreen(A[x]), qBlue(A[x])));
    }
  }
  Changed();
}
