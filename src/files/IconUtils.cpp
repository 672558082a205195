/*
 * Turns .ico bytes into a TIconData and back, and converts between TIconData and bitmaps. Reading
 * goes from the directory through ReadIconEntry to DecodeEntry, which normalises every depth to
 * 32-bit colour plus a 1-bit mask and fits both to the side the directory declares. IconToBitmap
 * then picks a format by examining those pixels, not the depth stored in the file. Writing starts
 * from IconFromBitmap or IconFromBitmap32, and WriteIconToStream reduces the colours to the
 * requested format. Refused input raises one shared exception, while the two bitmap converters
 * return nullptr instead.
 */
#include "files/IconUtils.h"

#include <algorithm>
#include <cstring>
#include <set>
#include <vector>

#include "files/BmpConvert.h"
#include "pixel/BmpData24.h"
#include "pixel/RectUtils.h"
#include "platform/ColorReduction.h"
#include "platform/Exceptions.h"
#include "platform/PngImage.h"
#include "platform/StretchBlt.h"

const char* const IconInvalidMessage = "Données invalides !";

namespace {

[[noreturn]] void Invalid() { throw EInvalidGraphic(QString::fromUtf8(IconInvalidMessage)); }

// The bytes are combined one at a time, low byte first, so neither the alignment of P nor the
// machine's byte order matters.
uint16_t Get16(const uint8_t* P) { return static_cast<uint16_t>(P[0] | (P[1] << 8)); }
uint32_t Get32(const uint8_t* P) {
  return static_cast<uint32_t>(P[0]) | (static_cast<uint32_t>(P[1]) << 8) | (static_cast<uint32_t>(P[2]) << 16) |
         (static_cast<uint32_t>(P[3]) << 24);
}
// Only the low 16 bits of V are written; Put32 relies on this when it passes the whole value
// first.
void Put16(QByteArray& A, uint32_t V) {
  A.append(static_cast<char>(V & 255));
  A.append(static_cast<char>((V >> 8) & 255));
}
void Put32(QByteArray& A, uint32_t V) {
  Put16(A, V);
  Put16(A, V >> 16);
}

// Largest side of an icon image we read.
constexpr int MaxIconSide = 1024;

// A short read counts as an invalid icon, so callers can index the result up to N without further
// checks.
QByteArray ReadExactly(QIODevice& S, int64_t N) {
  if (N < 0) Invalid();
  QByteArray A = S.read(N);
  if (A.size() != N) Invalid();
  return A;
}

// The leftmost pixel is the highest bit of its byte: x = 10 is in byte 1, under the bit 0x20.
bool MaskBit(const TBitmap& Mask, int X, int Y) { return (Mask.ScanLine(Y)[X >> 3] >> (7 - (X & 7))) & 1; }
void SetMaskBit(TBitmap& Mask, int X, int Y, bool On) {
  uint8_t& B = Mask.ScanLine(Y)[X >> 3];
  const uint8_t Bit = static_cast<uint8_t>(0x80 >> (X & 7));
  B = On ? static_cast<uint8_t>(B | Bit) : static_cast<uint8_t>(B & ~Bit);
}

// Whole rows are filled, padding bits included. Transparent sets each bit to 1, the value the AND
// mask uses for see-through pixels.
void MakeMask(TBitmap& Mask, int W, int H, bool Transparent) {
  Mask.Assign(nullptr);
  Mask.SetPixelFormat(TPixelFormat::pf1bit);
  Mask.SetPalette(MonochromePalette());
  Mask.SetSize(W, H);
  for (int y = 0; y < H; ++y)
    std::memset(Mask.ScanLine(y), Transparent ? 0xFF : 0x00, static_cast<size_t>(Mask.RowStride()));
}

void Make32(TBitmap& B, int W, int H) {
  B.Assign(nullptr);
  B.SetPixelFormat(TPixelFormat::pf32bit);
  B.SetSize(W, H);
}

// Stretches B to Size x Size (nearest pixel) when it has another size.
void FitTo(TBitmap& B, int Size) {
  if (B.Width() == Size && B.Height() == Size) return;
  TBitmap Out;
  Out.SetPixelFormat(B.PixelFormat());
  // An indexed bitmap needs its palette carried over, or the copied indices would lose their
  // colours.
  if (B.BitsPerPixel() <= 8) Out.SetPalette(B.Palette());
  Out.SetSize(Size, Size);
  StretchBlt(&Out, Rect(0, 0, Size, Size), &B, Rect(0, 0, B.Width(), B.Height()), TCopyMode::cmSrcCopy, false,
             Rect(0, 0, Size, Size));
  B.Exchange(Out);
}

TIconHandle IconFromPng(const uint8_t* Data, size_t Size, int Side) {
  TPngImage Png;
  try {
    Png.LoadFromMemory(Data, Size);
  } catch (const EInvalidGraphic&) {
    // The decoder's own error is replaced so that a broken PNG entry gives the same message as any
    // other bad icon.
    Invalid();
  }
  // The loop below reads a fourth byte per pixel, so the picture must have an alpha channel even
  // when the PNG had none.
  Png.CreateAlpha();
  auto Icon = std::make_unique<TIconData>();
  Icon->Color.Assign(&Png.Bitmap());
  const int W = Icon->Color.Width(), H = Icon->Color.Height();
  if (W <= 0 || H <= 0 || W > MaxIconSide || H > MaxIconSide) Invalid();
  // The mask starts opaque and only pixels with alpha 0 are marked; partly transparent ones stay
  // unmasked and keep their alpha.
  MakeMask(Icon->Mask, W, H, false);
  for (int y = 0; y < H; ++y) {
    const uint8_t* P = Icon->Color.ScanLine(y);
    for (int x = 0; x < W; ++x)
      if (P[x * 4 + 3] == 0) SetMaskBit(Icon->Mask, x, y, true);
  }
  FitTo(Icon->Color, Side);
  FitTo(Icon->Mask, Side);
  return Icon;
}

// Decodes one entry's data: a bitmap information header, its colour table, the colour
// rows and the AND rows, or a whole PNG file.
TIconHandle DecodeEntry(const uint8_t* Data, size_t Size, int Side) {
  static const uint8_t PngSig[8] = {0x89, 'P', 'N', 'G', 13, 10, 26, 10};
  if (Size >= 8 && std::memcmp(Data, PngSig, 8) == 0) return IconFromPng(Data, Size, Side);
  if (Size < 40) Invalid();
  const uint32_t HeaderSize = Get32(Data);
  if (HeaderSize < 40 || HeaderSize > Size) Invalid();
  const int32_t W = static_cast<int32_t>(Get32(Data + 4));
  const int32_t H2 = static_cast<int32_t>(Get32(Data + 8));
  const int Bits = Get16(Data + 14);
  const uint32_t Compression = Get32(Data + 16);
  const uint32_t ClrUsed = Get32(Data + 32);
  // Both limits are checked before any size arithmetic or allocation. A height below 2 is refused
  // because halving it would leave no rows, and so are negative heights.
  if (W <= 0 || W > MaxIconSide || H2 < 2 || H2 > 2 * MaxIconSide) Invalid();
  const int H = H2 / 2;  // the stored height covers colour and mask
  if (Bits != 1 && Bits != 4 && Bits != 8 && Bits != 24 && Bits != 32) Invalid();
  if (!(Compression == 0 || (Compression == 3 && Bits == 32))) Invalid();
  size_t Pos = HeaderSize;
  // With a 40-byte header the three masks follow it, so the colour rows start at 52; longer
  // headers already contain them.
  if (Compression == 3 && HeaderSize == 40) Pos += 12;  // the bit-field masks
  TPaletteEntries Palette;
  if (Bits <= 8) {
    const uint32_t Max = 1u << Bits;
    if (ClrUsed > Max) Invalid();
    // A count of zero means a full table: 16 colours at 4 bits, 256 at 8.
    const uint32_t N = ClrUsed ? ClrUsed : Max;
    // Dividing the remaining bytes, instead of multiplying the count, avoids overflow, and testing
    // Pos first keeps the unsigned subtraction from wrapping.
    if (Size < Pos || (Size - Pos) / 4 < N) Invalid();
    for (uint32_t i = 0; i < N; ++i) Palette.push_back({Data[Pos + 4 * i], Data[Pos + 4 * i + 1], Data[Pos + 4 * i + 2], 0});
    // A short table is padded with black up to Max, so any index the pixels can hold stays inside
    // Palette.
    Palette.resize(Max, TRGBQuad{});
    Pos += static_cast<size_t>(N) * 4;
  }
  const size_t ColorStride = static_cast<size_t>(BytesPerScanLine(W, Bits));
  const size_t MaskStride = static_cast<size_t>(BytesPerScanLine(W, 1));
  if (Size < Pos || (Size - Pos) / ColorStride < static_cast<size_t>(H)) Invalid();
  const uint8_t* ColorBits = Data + Pos;
  Pos += ColorStride * H;
  // 32-bit images may leave out the AND rows: their alpha says it all.
  const bool HaveMask = (Size - Pos) / MaskStride >= static_cast<size_t>(H);
  // Only a 32-bit image can do without AND rows, since the mask is then derived from its alpha.
  if (!HaveMask && Bits != 32) Invalid();
  const uint8_t* MaskBits = HaveMask ? Data + Pos : nullptr;

  auto Icon = std::make_unique<TIconData>();
  Make32(Icon->Color, W, H);
  // Rows are stored bottom first, so stored row i goes to line H - 1 - i; the mask loop below
  // flips the same way.
  for (int i = 0; i < H; ++i) {
    const uint8_t* S = ColorBits + ColorStride * i;
    uint8_t* D = Icon->Color.ScanLine(H - 1 - i);
    for (int x = 0; x < W; ++x, D += 4) {
      if (Bits == 32) {
        std::memcpy(D, S + 4 * x, 4);
        continue;
      }
      if (Bits == 24) {
        D[0] = S[3 * x];
        D[1] = S[3 * x + 1];
        D[2] = S[3 * x + 2];
      } else {
        int Index;
        // Leftmost pixels sit in the high bits: at 4 bits, x = 5 is the low half of byte 2, and at
        // 1 bit, x = 0 is bit 7 of byte 0.
        if (Bits == 8) Index = S[x];
        else if (Bits == 4) Index = (x & 1) ? S[x >> 1] & 15 : S[x >> 1] >> 4;
        else Index = (S[x >> 3] >> (7 - (x & 7))) & 1;
        const TRGBQuad& Q = Palette[static_cast<size_t>(Index)];
        D[0] = Q.rgbBlue;
        D[1] = Q.rgbGreen;
        D[2] = Q.rgbRed;
      }
      // Zero marks the pixel as having no alpha; any other value would make IconFormatOfHandle
      // report an alpha icon.
      D[3] = 0;
    }
  }
  MakeMask(Icon->Mask, W, H, false);
  for (int i = 0; i < H; ++i) {
    if (MaskBits) {
      std::memcpy(Icon->Mask.ScanLine(H - 1 - i), MaskBits + MaskStride * i, MaskStride);
    } else {
      const uint8_t* P = Icon->Color.ScanLine(H - 1 - i);
      for (int x = 0; x < W; ++x)
        if (P[4 * x + 3] == 0) SetMaskBit(Icon->Mask, x, H - 1 - i, true);
    }
  }
  // The side from the directory prevails over the size in the image header, so the result is
  // always square.
  FitTo(Icon->Color, Side);
  FitTo(Icon->Mask, Side);
  return Icon;
}

// The colours IconFormatOfHandle accepts for if16Colors; the order is irrelevant there because the
// table is only searched.
const TColor Standard16[16] = {clBlack, clMaroon, clGreen, clOlive, clNavy, clPurple, clTeal,  clGray,
                               clSilver, clRed,   clLime,  clYellow, clBlue, clFuchsia, clAqua, clWhite};

}  // namespace

TPixelFormat IconFormatPixelFormat(TIconFormat Format) {
  switch (Format) {
    case TIconFormat::if16Colors: return TPixelFormat::pf4bit;
    case TIconFormat::if256Colors: return TPixelFormat::pf8bit;
    case TIconFormat::ifTrueColors: return TPixelFormat::pf24bit;
    default: return TPixelFormat::pf32bit;
  }
}

// The reads move File past the header and directory. One entry declaring 1000 bytes gives 6 + 16 +
// 1048576 + 1000 = 1049598.
qint64 IconFileSizeLimit(QIODevice& File) {
  const QByteArray Header = File.read(6);
  if (Header.size() < 6) return -1;
  const auto* H = reinterpret_cast<const uint8_t*>(Header.constData());
  const int Count = Get16(H + 4);
  if (Get16(H + 2) != 1 || Count < 1) return -1;
  const QByteArray Dir = File.read(int64_t{Count} * 16);
  if (Dir.size() < int64_t{Count} * 16) return -1;
  // An entry is a bitmap of at most 256 x 256 pixels with its mask, or a PNG (some of
  // 1024 x 1024): a few megabytes at most, with its metadata; the whole file stays
  // within what a large set of such entries takes.
  constexpr int64_t EntryRoom = int64_t{16} << 20;
  // Caps the total however many entries the directory claims; the sum is kept in 64 bits so it
  // cannot overflow on the way.
  constexpr int64_t MaxIconFile = int64_t{256} << 20;
  int64_t Limit = 6 + int64_t{Count} * 16 + (int64_t{1} << 20);
  for (int i = 0; i < Count; ++i)
    Limit += std::min<int64_t>(Get32(reinterpret_cast<const uint8_t*>(Dir.constData()) + 16 * i + 8), EntryRoom);
  return std::min(Limit, MaxIconFile);
}

void ReadIconFromStream(QIODevice& Stream, TIconHandle& Icon) {
  const QByteArray Header = ReadExactly(Stream, 6);
  const auto* H = reinterpret_cast<const uint8_t*>(Header.constData());
  if (Get16(H + 2) != 1) Invalid();
  const int Count = Get16(H + 4);
  if (Count < 1) Invalid();
  int Size = 0;
  ReadIconEntry(Stream, 6, Icon, Count, 0, Size);
}

// The stream must stand just after the header, and it is read to its end, so a second entry cannot
// be read without repositioning it.
void ReadIconEntry(QIODevice& Stream, int HeaderSize, TIconHandle& Icon, int Count, int Index, int& Size) {
  if (Count < 1 || Index < 0 || Index >= Count || HeaderSize < 0) Invalid();
  const QByteArray Dir = ReadExactly(Stream, int64_t{Count} * 16);
  const auto* E = reinterpret_cast<const uint8_t*>(Dir.constData()) + 16 * Index;
  // The side is a single byte, so 256 is stored as 0. When width and height differ the larger one
  // is used: 16 x 32 gives 32.
  Size = E[0] ? E[0] : 256;
  const int Height = E[1] ? E[1] : 256;
  if (Height != Size) Size = std::max(Size, Height);
  const uint32_t DataSize = Get32(E + 8);
  const uint32_t Offset = Get32(E + 12);
  // Position in the file of the first byte after the directory, 22 for a single entry. Offsets
  // count from the start of the file, so Here is subtracted to index Rest.
  const int64_t Here = int64_t{HeaderSize} + int64_t{Count} * 16;
  if (Offset < Here || DataSize == 0) Invalid();
  const QByteArray Rest = Stream.readAll();
  // The sum is done in 64 bits; two large 32-bit fields could otherwise wrap around and pass the
  // test.
  if (int64_t{Offset} - Here + DataSize > Rest.size()) Invalid();
  const auto* Data = reinterpret_cast<const uint8_t*>(Rest.constData()) + (Offset - Here);
  Icon = DecodeEntry(Data, DataSize, Size);
}

// The whole file is built in memory and written at once, so an icon refused by the checks leaves
// the stream untouched.
void WriteIconToStream(QIODevice& Stream, const TIconData& Icon, TIconFormat Format) {
  const int W = Icon.Color.Width(), H = Icon.Color.Height();
  if (W <= 0 || H <= 0 || W > 256 || H > 256 || Icon.Mask.Width() != W || Icon.Mask.Height() != H ||
      Icon.Mask.PixelFormat() != TPixelFormat::pf1bit)
    Invalid();
  const int Bits = PixelFormatBits(IconFormatPixelFormat(Format));
  TBitmap Colour;
  Colour.Assign(&Icon.Color);
  if (Colour.PixelFormat() != TPixelFormat::pf32bit) Colour.SetPixelFormat(TPixelFormat::pf32bit);
  TBitmap Indexed;
  TPaletteEntries Palette;
  if (Bits <= 8) {
    TBitmap True24;
    True24.Assign(&Colour);
    True24.SetPixelFormat(TPixelFormat::pf24bit);
    // The palette is built from every pixel, including those the mask hides, with at most 16 or
    // 256 colours.
    Palette = CreateOptimizedPalette(True24, 1 << Bits);
    MapToPalette(True24, Palette, TDitherMode::dmNearest, Indexed);
    // The header written below gives a colour count of 0, meaning a full table, so missing entries
    // must be filled in.
    Palette.resize(size_t{1} << Bits, TRGBQuad{});
  }
  const int64_t ColorStride = BytesPerScanLine(W, Bits), MaskStride = BytesPerScanLine(W, 1);
  const int64_t TableBytes = Bits <= 8 ? 4 * static_cast<int64_t>(Palette.size()) : 0;
  // Header, table, colour rows and mask rows. For 32 x 32 at 8 bits: 40 + 1024 + 1024 + 128 =
  // 2216.
  const int64_t ImageBytes = 40 + TableBytes + ColorStride * H + MaskStride * H;
  QByteArray Out;
  Put16(Out, 0);
  Put16(Out, 1);
  Put16(Out, 1);
  // A side of 256 becomes 0 here, which ReadIconEntry turns back into 256.
  Out.append(static_cast<char>(W & 255));
  Out.append(static_cast<char>(H & 255));
  Put16(Out, static_cast<uint32_t>(Bits));  // planes (1) times bits per pixel
  Put32(Out, 0);
  Put32(Out, static_cast<uint32_t>(ImageBytes));
  // The image starts right after the 6-byte header and the single 16-byte entry.
  Put32(Out, 22);
  Put32(Out, 40);
  Put32(Out, static_cast<uint32_t>(W));
  // The height is doubled because it covers the colour rows and the mask rows; DecodeEntry halves
  // it again.
  Put32(Out, static_cast<uint32_t>(2 * H));
  Put16(Out, 1);
  Put16(Out, static_cast<uint32_t>(Bits));
  Put32(Out, 0);
  Put32(Out, static_cast<uint32_t>(ColorStride * H));
  Put32(Out, 0);
  Put32(Out, 0);
  Put32(Out, 0);
  Put32(Out, 0);
  for (const TRGBQuad& Q : Palette) {
    Out.append(static_cast<char>(Q.rgbBlue));
    Out.append(static_cast<char>(Q.rgbGreen));
    Out.append(static_cast<char>(Q.rgbRed));
    Out.append('\0');
  }
  QByteArray Row(static_cast<qsizetype>(ColorStride), '\0');
  for (int y = H - 1; y >= 0; --y) {
    // Clearing is needed for each row: the 4-bit case merges halves with OR, and the padding bytes
    // must not keep old data.
    Row.fill('\0');
    auto* D = reinterpret_cast<uint8_t*>(Row.data());
    const uint8_t* S = Colour.ScanLine(y);
    for (int x = 0; x < W; ++x) {
      if (Bits == 32) {
        std::memcpy(D + 4 * x, S + 4 * x, 4);
      } else if (Bits == 24) {
        std::memcpy(D + 3 * x, S + 4 * x, 3);
      } else {
        // Indexed is read as one byte per pixel even at 4 bits, then packed in pairs: indices 3
        // and 10 become 0x3A.
        const uint8_t I = Indexed.ScanLine(y)[x];
        if (Bits == 8) D[x] = I;
        else D[x >> 1] |= static_cast<uint8_t>((x & 1) ? I : I << 4);
      }
    }
    Out.append(Row);
  }
  for (int y = H - 1; y >= 0; --y)
    Out.append(reinterpret_cast<const char*>(Icon.Mask.ScanLine(y)), static_cast<qsizetype>(MaskStride));
  if (Stream.write(Out) != Out.size()) throw EWriteError(QStringLiteral("Erreur d'écriture du fichier icône."));
}

// A single nonzero fourth byte decides for ifTrueColorsAlpha. Otherwise the distinct visible
// colours are counted, with masked pixels ignored.
TIconFormat IconFormatOfHandle(const TIconData& Icon) {
  const int W = Icon.Color.Width(), H = Icon.Color.Height();
  if (Icon.Color.PixelFormat() != TPixelFormat::pf32bit || Icon.Mask.Width() != W || Icon.Mask.Height() != H) Invalid();
  for (int y = 0; y < H; ++y) {
    const uint8_t* P = Icon.Color.ScanLine(y);
    for (int x = 0; x < W; ++x)
      if (P[4 * x + 3] != 0) return TIconFormat::ifTrueColorsAlpha;
  }
  std::set<TColor> Colors;
  // Counting stops at the 257th colour, as more cannot change the answer.
  for (int y = 0; y < H && Colors.size() <= 256; ++y) {
    const uint8_t* P = Icon.Color.ScanLine(y);
    for (int x = 0; x < W && Colors.size() <= 256; ++x)
      if (!MaskBit(Icon.Mask, x, y)) Colors.insert(RGB(P[4 * x + 2], P[4 * x + 1], P[4 * x]));
  }
  if (Colors.size() > 256) return TIconFormat::ifTrueColors;
  // An icon showing all 16 standard colours is therefore if256Colors, while one with no visible
  // pixel passes the test and is if16Colors.
  if (Colors.size() <= 15) {
    bool AllStandard = true;
    for (TColor C : Colors) AllStandard = AllStandard && std::find(std::begin(Standard16), std::end(Standard16), C) != std::end(Standard16);
    if (AllStandard) return TIconFormat::if16Colors;
  }
  return TIconFormat::if256Colors;
}

// A null Bitmap only asks for the format. The result is built in Out and swapped in last, so an
// exception leaves Bitmap unchanged.
TIconFormat IconToBitmap(const TIconData& Icon, TBitmap* Bitmap) {
  const TIconFormat Format = IconFormatOfHandle(Icon);
  if (!Bitmap) return Format;
  TBitmap Out;
  Out.Assign(&Icon.Color);
  // Alpha icons stay 32-bit and their mask is not applied. For the others the mask becomes a
  // transparent colour, since 24-bit pixels have no room for alpha.
  if (Format != TIconFormat::ifTrueColorsAlpha) {
    Out.SetPixelFormat(TPixelFormat::pf24bit);
    // The mask as a grey alpha picture (255 where transparent), painted with the key
    // colour at full strength.
    TBitmap Alpha(Out.Width(), Out.Height(), TPixelFormat::pf24bit);
    for (int y = 0; y < Out.Height(); ++y) {
      uint8_t* A = Alpha.ScanLine(y);
      for (int x = 0; x < Out.Width(); ++x) A[3 * x] = A[3 * x + 1] = A[3 * x + 2] = MaskBit(Icon.Mask, x, y) ? 255 : 0;
    }
    PaintColorAlphaMask24(&Alpha, BitmapRect(&Alpha), &Out, 0, 0, BitmapRect(&Out), KeyColor, 100);
    Out.Transparent = true;
    Out.SetTransparentColor(KeyColor);
  }
  Bitmap->Exchange(Out);
  return Format;
}

// The mask is left fully opaque, so transparency is carried by the alpha bytes alone. SaveToStream
// turns the nullptr into an exception.
TIconHandle IconFromBitmap32(const TBitmap* Bitmap, int Size) {
  if (!Bitmap || Bitmap->PixelFormat() != TPixelFormat::pf32bit || Bitmap->Width() != Size || Bitmap->Height() != Size || Size <= 0)
    return nullptr;
  auto Icon = std::make_unique<TIconData>();
  Icon->Color.Assign(Bitmap);
  Icon->Color.Transparent = false;
  MakeMask(Icon->Mask, Size, Size, false);
  return Icon;
}

// Places the bitmap unscaled in the centre of a Size x Size icon. Whatever it does not cover stays
// black and masked as transparent.
TIconHandle IconFromBitmap(const TBitmap* Bitmap, int Size) {
  if (!Bitmap || Size <= 0) return nullptr;
  auto Icon = std::make_unique<TIconData>();
  Make32(Icon->Color, Size, Size);
  for (int y = 0; y < Size; ++y) std::memset(Icon->Color.ScanLine(y), 0, static_cast<size_t>(Icon->Color.RowStride()));
  MakeMask(Icon->Mask, Size, Size, true);
  TBitmap Src;
  Src.Assign(Bitmap);
  Src.SetPixelFormat(TPixelFormat::pf24bit);
  const bool Transparent = Bitmap->Transparent;
  const TColor Key = Transparent ? ColorToRGB(Bitmap->TransparentColor()) : clNone;
  // With Size 32, a 20-pixel width starts at column 6; a 40-pixel width starts at -4, and the
  // bounds tests below drop 4 columns on each side.
  const int X0 = (Size - Src.Width()) / 2, Y0 = (Size - Src.Height()) / 2;
  for (int y = 0; y < Src.Height(); ++y) {
    const int Y = Y0 + y;
    if (Y < 0 || Y >= Size) continue;
    const uint8_t* S = Src.ScanLine(y);
    uint8_t* D = Icon->Color.ScanLine(Y);
    for (int x = 0; x < Src.Width(); ++x) {
      const int X = X0 + x;
      if (X < 0 || X >= Size) continue;
      // The match with the transparent colour is exact, after both sides are reduced to plain RGB
      // values.
      const bool Clear = Transparent && RGB(S[3 * x + 2], S[3 * x + 1], S[3 * x]) == Key;
      // Three bytes are copied so the fourth stays 0, meaning no alpha. Clear pixels keep their
      // black, as the mask hides them.
      if (!Clear) std::memcpy(D + 4 * X, S + 3 * x, 3);
      SetMaskBit(Icon->Mask, X, Y, Clear);
    }
  }
  return Icon;
}
