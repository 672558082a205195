/*
 * Converts between the bytes of a Windows bitmap file and a TBitmap. Loading checks the headers
 * first, settles the channel masks and the palette, then decodes into a local bitmap that is
 * exchanged with the caller's as the last step. Saving builds the whole file in memory: a 40-byte
 * info header, a palette for 8 bits and below, and uncompressed rows from the bottom up. The
 * device and file functions wrap these two memory routines and add only the transfer.
 */
#include "platform/BmpCodec.h"

#include <QBuffer>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/Exceptions.h"
#include "platform/FileIO.h"

namespace {

constexpr uint32_t BI_RGB = 0, BI_RLE8 = 1, BI_RLE4 = 2, BI_BITFIELDS = 3, BI_ALPHABITFIELDS = 6;

[[noreturn]] void Invalid() { throw EInvalidGraphic(QStringLiteral("Bitmap image is not valid")); }

// Values are put together byte by byte, low byte first, so neither the alignment of P nor the byte
// order of the machine matters.
uint16_t Get16(const uint8_t* P) { return static_cast<uint16_t>(P[0] | (P[1] << 8)); }
uint32_t Get32(const uint8_t* P) {
  return static_cast<uint32_t>(P[0]) | (static_cast<uint32_t>(P[1]) << 8) | (static_cast<uint32_t>(P[2]) << 16) |
         (static_cast<uint32_t>(P[3]) << 24);
}
// Only the low 16 bits of V are stored; Put32 relies on this when it passes its whole value for
// the lower half.
void Put16(uint8_t* P, uint32_t V) {
  P[0] = static_cast<uint8_t>(V);
  P[1] = static_cast<uint8_t>(V >> 8);
}
void Put32(uint8_t* P, uint32_t V) {
  Put16(P, V);
  Put16(P + 2, V >> 16);
}

// One colour channel described by a bit mask, scaled to 0..255.
struct TMaskChannel {
  uint32_t Mask = 0;
  int Shift = 0;
  int Bits = 0;
  // Shift becomes the index of the lowest set bit and Bits the length of the run of ones from
  // there: 0x07E0 gives Shift 5 and Bits 6. A zero mask has to leave first, since the search for a
  // set bit would find none.
  explicit TMaskChannel(uint32_t M = 0) : Mask(M) {
    if (!M) return;
    while (!((M >> Shift) & 1)) ++Shift;
    while (Shift + Bits < 32 && ((M >> (Shift + Bits)) & 1)) ++Bits;
  }
  uint8_t Get(uint32_t V) const {
    // An absent channel reads as 0; going on would divide by a Max of 0.
    if (!Bits) return 0;
    const uint32_t Raw = (V & Mask) >> Shift;
    // Shifting a 32-bit value by 32 is undefined, hence the separate case for a full-width mask.
    const uint32_t Max = Bits >= 32 ? 0xFFFFFFFFu : ((1u << Bits) - 1);
    if (Bits == 8) return static_cast<uint8_t>(Raw);
    // Scales with rounding, so the largest raw value becomes exactly 255. For 5 bits, 16 gives (16
    // * 255 + 15) / 31 = 132. The product needs 64 bits when the mask is wide.
    return static_cast<uint8_t>((static_cast<uint64_t>(Raw) * 255 + Max / 2) / Max);
  }
};

// Reads byte pairs: a non-zero first byte repeats the second, a zero first byte makes the second a
// command or the length of a literal run. Pixels the data passes over are not touched, so the
// caller must have filled the rows beforehand.
void DecodeRle(const uint8_t* P, const uint8_t* End, int Bits, TBitmap& B, bool& AnyWritten) {
  const int W = B.Width(), H = B.Height();
  int x = 0, Row = 0;  // Row counts from the bottom
  // Pixels outside the bitmap are dropped, but x still advances, so an overlong run is cut at the
  // right edge and does not wrap into the next row.
  auto Put = [&](int Index) {
    if (x < W && Row < H) {
      uint8_t* Line = B.ScanLine(H - 1 - Row);
      if (Bits == 8) {
        Line[x] = static_cast<uint8_t>(Index);
      } else {
        // Two pixels share a byte, the even x in the high half; the other half must be kept.
        uint8_t& Byte = Line[x >> 1];
        Byte = (x & 1) ? static_cast<uint8_t>((Byte & 0xF0) | (Index & 15))
                       : static_cast<uint8_t>((Byte & 0x0F) | ((Index & 15) << 4));
      }
      AnyWritten = true;
    }
    ++x;
  };
  // Data that stops without an end mark just ends the decoding, and the rows not reached keep
  // their fill.
  while (P + 1 < End && Row < H) {
    const int Count = P[0], Value = P[1];
    P += 2;
    if (Count > 0) {
      // In the 4-bit form the two halves of Value alternate: Count 5 with Value 0x12 draws 1, 2,
      // 1, 2, 1.
      for (int i = 0; i < Count; ++i) Put(Bits == 8 ? Value : ((i & 1) ? Value & 15 : Value >> 4));
      continue;
    }
    if (Value == 0) {  // end of line
      x = 0;
      ++Row;
    } else if (Value == 1) {  // end of bitmap
      return;
    } else if (Value == 2) {  // move
      // Both offsets are unsigned, so a move goes only to the right and, as Row counts from the
      // bottom, upwards.
      if (P + 1 >= End) return;
      x += P[0];
      Row += P[1];
      P += 2;
    } else {  // literal run, padded to a 16-bit boundary
      // Value counts pixels, not bytes: 5 pixels of 4 bits take 3 bytes, and one padding byte is
      // skipped after them.
      const int Bytes = Bits == 8 ? Value : (Value + 1) / 2;
      // Checked before the run is read; unlike a missing end mark, a literal run cut short rejects
      // the image.
      if (End - P < Bytes) Invalid();
      for (int i = 0; i < Value; ++i) Put(Bits == 8 ? P[i] : ((i & 1) ? P[i / 2] & 15 : P[i / 2] >> 4));
      P += Bytes + (Bytes & 1);
    }
  }
}

}  // namespace

// Works out from the header alone how large the file may reasonably be, or -1 when the header
// gives no usable size. It consumes up to 34 bytes from the device's current position.
qint64 BmpFileSizeLimit(QIODevice& File) {
  const QByteArray Head = File.read(14 + 20);
  const auto* P = reinterpret_cast<const uint8_t*>(Head.constData());
  // 30 bytes reach to the end of the bit count; the compression field needs all 34 and is tested
  // for separately.
  if (Head.size() < 14 + 16 || P[0] != 'B' || P[1] != 'M') return -1;
  const uint8_t* Info = P + 14;
  const uint32_t HeaderSize = Get32(Info);
  int64_t Width = 0, Height = 0;
  int Bits = 0;
  uint32_t Compression = BI_RGB;
  if (HeaderSize == 12) {
    Width = Get16(Info + 4);
    Height = static_cast<int16_t>(Get16(Info + 6));
    Bits = Get16(Info + 10);
  } else if (HeaderSize >= 16) {
    Width = static_cast<int32_t>(Get32(Info + 4));
    Height = static_cast<int32_t>(Get32(Info + 8));
    Bits = Get16(Info + 14);
    if (HeaderSize >= 20 && Head.size() >= 14 + 20) Compression = Get32(Info + 16);
  } else {
    return -1;
  }
  Height = std::abs(Height);
  if (Width <= 0 || Height <= 0 || Width * Height > MaxDecodedPixels || Bits <= 0 || Bits > 32) return -1;
  // Rows are padded to 4 bytes: 5 pixels of 24 bits are 120 bits, which gives 16 bytes.
  const int64_t Stride = (Width * Bits + 31) / 32 * 4;
  int64_t Pixels = Height * Stride;
  // Run-length data can be larger than plain rows. The bound allows a 2-byte pair for each pixel,
  // one for each end of line and one for the end of the bitmap.
  if (Compression == BI_RLE8 || Compression == BI_RLE4) Pixels = std::max(Pixels, 2 * Width * Height + 2 * Height + 2);
  return Pixels + PictureFileExtraRoom;
}

void LoadBmpFromMemory(const uint8_t* Data, size_t Size, TBitmap& Bitmap, const TGraphicProgressEvent& Progress) {
  if (!Data || Size < 14 + 12 || Data[0] != 'B' || Data[1] != 'M') Invalid();
  const uint32_t OffBits = Get32(Data + 10);
  const uint8_t* Info = Data + 14;
  const uint32_t HeaderSize = Get32(Info);
  // Size is at least 26 here, so the subtraction cannot wrap. From here on the whole info header
  // lies inside Data, and the HeaderSize tests below are enough to guard each field.
  if (HeaderSize < 12 || HeaderSize > Size - 14) Invalid();
  int64_t Width = 0, Height = 0;
  int Bits = 0;
  uint32_t Compression = BI_RGB, ClrUsed = 0;
  int32_t XRes = 0, YRes = 0;
  uint32_t Masks[4] = {0, 0, 0, 0};
  bool HaveMasks = false;
  int PalEntrySize = 4;
  if (HeaderSize == 12) {  // OS/2 core header
    Width = Get16(Info + 4);
    Height = static_cast<int16_t>(Get16(Info + 6));
    Bits = Get16(Info + 10);
    PalEntrySize = 3;
  } else {
    if (HeaderSize < 16) Invalid();
    Width = static_cast<int32_t>(Get32(Info + 4));
    Height = static_cast<int32_t>(Get32(Info + 8));
    Bits = Get16(Info + 14);
    if (HeaderSize >= 20) Compression = Get32(Info + 16);
    if (HeaderSize >= 32) {
      XRes = static_cast<int32_t>(Get32(Info + 24));
      YRes = static_cast<int32_t>(Get32(Info + 28));
    }
    if (HeaderSize >= 36) ClrUsed = Get32(Info + 32);
    // Headers of 52 bytes and more hold the colour masks themselves; HaveMasks keeps the loader
    // from looking for them again behind the header.
    if (HeaderSize >= 52) {
      for (int i = 0; i < 3; ++i) Masks[i] = Get32(Info + 40 + 4 * i);
      HaveMasks = true;
    }
    if (HeaderSize >= 56) Masks[3] = Get32(Info + 52);
  }
  const bool TopDown = Height < 0;
  // A negative height marks rows stored from the top down. In 64 bits even the lowest 32-bit value
  // can be negated.
  if (TopDown) Height = -Height;
  if (Width <= 0 || Height <= 0 || Width * Height > MaxDecodedPixels) Invalid();
  if (Bits != 1 && Bits != 4 && Bits != 8 && Bits != 16 && Bits != 24 && Bits != 32) Invalid();
  const bool Rle = Compression == BI_RLE8 || Compression == BI_RLE4;
  if ((Compression == BI_RLE8 && Bits != 8) || (Compression == BI_RLE4 && Bits != 4) || (Rle && TopDown)) Invalid();
  const bool Fields = Compression == BI_BITFIELDS || Compression == BI_ALPHABITFIELDS;
  if (Fields && Bits != 16 && Bits != 32) Invalid();
  if (Compression != BI_RGB && !Rle && !Fields) Invalid();

  size_t Pos = 14 + static_cast<size_t>(HeaderSize);
  if (Fields && !HaveMasks) {  // the masks follow a 40-byte header
    const int N = Compression == BI_ALPHABITFIELDS ? 4 : 3;
    // Pos is at most Size, because HeaderSize was checked against it, so this difference cannot
    // wrap either.
    if (Size - Pos < static_cast<size_t>(4 * N)) Invalid();
    for (int i = 0; i < N; ++i) Masks[i] = Get32(Data + Pos + 4 * i);
    Pos += 4 * N;
  }
  // Without a bit-field compression the layout is fixed, and masks read from a long header are
  // overwritten: 5 bits per channel for 16-bit pixels, a byte per channel for 32-bit ones.
  if (!Fields) {
    if (Bits == 16) {
      Masks[0] = 0x7C00; Masks[1] = 0x03E0; Masks[2] = 0x001F; Masks[3] = 0;
    } else if (Bits == 32) {
      Masks[0] = 0xFF0000; Masks[1] = 0xFF00; Masks[2] = 0xFF; Masks[3] = 0xFF000000u;
    }
  }

  TPaletteEntries Palette;
  if (Bits <= 8) {
    const uint32_t MaxColors = 1u << Bits;
    // A count of 0 stands for the full palette; a larger count than the depth can address is cut
    // down.
    uint32_t Count = ClrUsed == 0 ? MaxColors : std::min(ClrUsed, MaxColors);
    // A palette cut short by the pixel data keeps the entries before it.
    const size_t Room = (OffBits > Pos && OffBits <= Size ? OffBits : Size) - std::min<size_t>(Pos, Size);
    // With a 40-byte header and pixels at offset 118, Room is 64 bytes, so 16 entries are read
    // even if the header promises 256.
    Count = static_cast<uint32_t>(std::min<size_t>(Count, Room / PalEntrySize));
    if (Count == 0) Invalid();
    for (uint32_t i = 0; i < Count; ++i) {
      const uint8_t* E = Data + Pos + i * PalEntrySize;
      Palette.push_back({E[0], E[1], E[2], 0});
    }
    // Missing entries are filled up, so that each index the depth can express has a palette entry.
    Palette.resize(MaxColors, TRGBQuad{});
  }
  if (OffBits < 14 + 12 || OffBits > Size) Invalid();

  const int W = static_cast<int>(Width), H = static_cast<int>(Height);
  const int64_t SrcStride = BytesPerScanLine(W, Bits);
  const uint8_t* Pixels = Data + OffBits;
  const size_t Available = Size - OffBits;
  // The product is taken in 64 bits. For two rows of 5 pixels at 24 bits the stride is 16, and 31
  // bytes are accepted instead of 32.
  if (!Rle && static_cast<uint64_t>(SrcStride) * static_cast<uint64_t>(H) > Available) {
    // The last row may lack its padding only.
    const uint64_t Needed = static_cast<uint64_t>(SrcStride) * (H - 1) + (static_cast<uint64_t>(W) * Bits + 7) / 8;
    if (Needed > Available) Invalid();
  }

  // 16-bit pixels have no format of their own here; they are widened to 24 bits while the rows are
  // read.
  TPixelFormat Format = Bits == 1 ? TPixelFormat::pf1bit : Bits == 4 ? TPixelFormat::pf4bit : Bits == 8 ? TPixelFormat::pf8bit : Bits == 32 ? TPixelFormat::pf32bit : TPixelFormat::pf24bit;
  TBitmap Result;
  Result.SetPixelFormat(Format);
  if (Bits <= 8) Result.SetPalette(Palette);
  Result.SetSize(W, H);
  TRowProgress Report(Progress, H, &Bitmap);

  if (Rle) {
    // Run-length data may skip pixels or stop early; those then show palette index 0.
    for (int y = 0; y < H; ++y) std::memset(Result.ScanLine(y), 0, static_cast<size_t>(Result.RowStride()));
    bool Any = false;
    DecodeRle(Pixels, Pixels + Available, Bits, Result, Any);
    Report.Row(H);
  } else {
    const TMaskChannel R(Masks[0]), G(Masks[1]), B(Masks[2]), A(Masks[3]);
    // With these masks the file's bytes already stand in the bitmap's order, so uncompressed rows
    // can be copied whole, fourth byte included.
    const bool Plain32 = Bits == 32 && Masks[0] == 0xFF0000 && Masks[1] == 0xFF00 && Masks[2] == 0xFF &&
                         (Masks[3] == 0xFF000000u || Masks[3] == 0);
    // The last row may be shorter than the stride: 15 bytes in the example of 31 available bytes
    // above.
    const size_t LastRowBytes = static_cast<size_t>(std::min<uint64_t>(SrcStride, Available - SrcStride * (H - 1)));
    for (int i = 0; i < H; ++i) {
      const uint8_t* S = Pixels + SrcStride * i;
      // ScanLine counts from the top, so the first stored row of a bottom-up file goes to H - 1.
      uint8_t* D = Result.ScanLine(TopDown ? i : H - 1 - i);
      const size_t RowBytes = i == H - 1 ? LastRowBytes : static_cast<size_t>(SrcStride);
      if (Bits <= 8 || Bits == 24 || (Plain32 && Compression == BI_RGB)) {
        // The smaller of the two lengths keeps the copy inside both the source data and the target
        // row.
        std::memcpy(D, S, std::min<size_t>(RowBytes, static_cast<size_t>(Result.RowStride())));
      } else if (Bits == 32) {
        for (int x = 0; x < W; ++x, S += 4, D += 4) {
          const uint32_t V = Get32(S);
          // The target order is blue, green, red, alpha; without an alpha mask the fourth byte is
          // 0.
          D[0] = B.Get(V); D[1] = G.Get(V); D[2] = R.Get(V); D[3] = Masks[3] ? A.Get(V) : 0;
        }
      } else {  // 16 bits
        for (int x = 0; x < W; ++x, S += 2, D += 3) {
          const uint32_t V = Get16(S);
          D[0] = B.Get(V); D[1] = G.Get(V); D[2] = R.Get(V);
        }
      }
      Report.Row(i + 1);
    }
  }
  // Negative resolutions make no sense: unknown.
  Result.XPelsPerMeter = XRes > 0 ? XRes : 0;
  Result.YPelsPerMeter = YRes > 0 ? YRes : 0;
  Result.TransparentMode = TTransparentMode::tmAuto;
  // Everything that rejects the image lies before this exchange, so a file that fails to load does
  // not replace the caller's picture.
  Bitmap.Exchange(Result);
}

void LoadBmpFromFile(const QString& FileName, TBitmap& Bitmap, const TGraphicProgressEvent& Progress) {
  const QByteArray Data = ReadPictureFile(FileName, BmpFileSizeLimit);
  LoadBmpFromMemory(reinterpret_cast<const uint8_t*>(Data.constData()), static_cast<size_t>(Data.size()), Bitmap,
                    Progress);
}

QByteArray SaveBmpToMemory(const TBitmap& Bitmap, const TGraphicProgressEvent& Progress) {
  const TBitmap* Src = &Bitmap;
  TBitmap Copy;
  int Bits = Bitmap.BitsPerPixel();
  // Other depths are converted to 24 bits in a copy, which leaves the caller's bitmap in its own
  // format.
  if (Bits != 1 && Bits != 4 && Bits != 8 && Bits != 24 && Bits != 32) {
    Copy.Assign(&Bitmap);
    Copy.SetPixelFormat(TPixelFormat::pf24bit);
    Src = &Copy;
    Bits = 24;
  }
  const int W = std::max(Src->Width(), 0), H = std::max(Src->Height(), 0);
  const int64_t Stride = BytesPerScanLine(W, Bits);
  TPaletteEntries Palette;
  if (Bits <= 8) {
    Palette = Src->Palette().empty() ? DefaultPalette(Bits) : Src->Palette();
    // More entries than the depth can address would only push the pixels further back.
    Palette.resize(std::min<size_t>(Palette.size(), size_t{1} << Bits));
  }
  // File header, info header and 4 bytes per palette entry; a full 8-bit palette puts the pixels
  // at 14 + 40 + 1024 = 1078.
  const int64_t HeaderBytes = 14 + 40 + 4 * static_cast<int64_t>(Palette.size());
  const int64_t Total = HeaderBytes + Stride * H;
  // Must come before the allocation and the 32-bit size fields, which are filled by narrowing
  // casts.
  if (Total > INT32_MAX) throw EWriteError(QStringLiteral("Image trop grande pour le format BMP."));
  // The zero fill supplies the header fields not written below and the fourth byte of each palette
  // entry.
  QByteArray Out(static_cast<qsizetype>(Total), '\0');
  auto* P = reinterpret_cast<uint8_t*>(Out.data());
  P[0] = 'B';
  P[1] = 'M';
  Put32(P + 2, static_cast<uint32_t>(Total));
  Put32(P + 10, static_cast<uint32_t>(HeaderBytes));
  uint8_t* I = P + 14;
  Put32(I, 40);
  Put32(I + 4, static_cast<uint32_t>(W));
  // A positive height declares rows stored from the bottom up, which the copy loop below has to
  // match.
  Put32(I + 8, static_cast<uint32_t>(H));
  Put16(I + 12, 1);
  Put16(I + 14, static_cast<uint32_t>(Bits));
  Put32(I + 16, BI_RGB);
  Put32(I + 20, static_cast<uint32_t>(Stride * H));
  Put32(I + 24, static_cast<uint32_t>(std::max(Src->XPelsPerMeter, 0)));
  Put32(I + 28, static_cast<uint32_t>(std::max(Src->YPelsPerMeter, 0)));
  Put32(I + 32, static_cast<uint32_t>(Palette.size()));
  for (size_t i = 0; i < Palette.size(); ++i) {
    uint8_t* E = P + 54 + 4 * i;
    E[0] = Palette[i].rgbBlue;
    E[1] = Palette[i].rgbGreen;
    E[2] = Palette[i].rgbRed;
  }
  TRowProgress Report(Progress, H, const_cast<TBitmap*>(&Bitmap));
  // Row padding present in the bitmap is copied as well, so its content reaches the file.
  const size_t RowBytes = static_cast<size_t>(std::min<int64_t>(Stride, Src->RowStride()));
  for (int i = 0; i < H; ++i) {
    std::memcpy(P + HeaderBytes + Stride * i, Src->ScanLine(H - 1 - i), RowBytes);
    Report.Row(i + 1);
  }
  return Out;
}

// The file is complete in memory before the first write, so an image that is too large throws with
// nothing sent to the device.
void SaveBmpToDevice(QIODevice& Device, const TBitmap& Bitmap, const TGraphicProgressEvent& Progress) {
  const QByteArray Data = SaveBmpToMemory(Bitmap, Progress);
  if (Device.write(Data) != Data.size()) throw EWriteError(QStringLiteral("Erreur d'écriture du fichier BMP."));
}

void SaveBmpToFile(const QString& FileName, const TBitmap& Bitmap, const TGraphicProgressEvent& Progress) {
  WriteFileSafely(FileName, [&](QIODevice& D) { SaveBmpToDevice(D, Bitmap, Progress); });
}

// Sets the unused bytes at the end of each row to 0xFF; at 24 bits a row of 5 pixels uses 15
// bytes, leaving one to set if the stride is 16. Depths below 24 are left alone, since Used counts
// whole bytes per pixel and would come out as 0 for 1 and 4 bits, overwriting pixels.
void WhitenRowPadding(TBitmap& Bitmap) {
  if (Bitmap.Empty() || Bitmap.BitsPerPixel() < 24) return;
  const int64_t Used = int64_t(Bitmap.Width()) * (Bitmap.BitsPerPixel() / 8);
  const int64_t Pad = Bitmap.RowStride() - Used;
  if (Pad <= 0) return;
  for (int Y = 0; Y < Bitmap.Height(); ++Y) std::memset(Bitmap.ScanLine(Y) + Used, 0xFF, static_cast<size_t>(Pad));
}
