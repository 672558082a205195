/*
 * Packs bitmaps into the flat exchange block and unpacks them, either whole or as the bytes
 * arrive, and keeps track of one layer swap file. TXDataImage owns or wraps a block and leaves
 * decoding to XDataToBitmap, which checks everything before it writes. TScanBlockSink decodes the
 * same layout piece by piece: Make judges the header, then Take must receive the bytes in order,
 * from the header on. Masks and alpha run in opposite directions (mask 255 is transparent, alpha
 * 255 opaque), so both conversions invert the value.
 */
#include "files/ExData.h"

#include <QFile>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "platform/Arith.h"
#include "platform/BmpCodec.h"
#include "platform/Exceptions.h"
#include "platform/PngImage.h"

namespace {

// One path for the whole process: saving another layer replaces it without deleting the earlier
// file.
QString GSwapPath;

// Put together byte by byte, so the address needs no alignment and the host's byte order does not
// matter: 34 12 reads as 0x1234.
uint16_t Get16(const uint8_t* P) { return static_cast<uint16_t>(P[0] | (P[1] << 8)); }

bool MaskEmpty(const TBitmap* Mask) { return !Mask || Mask->Empty(); }

}  // namespace

// Reads the six header bytes and no further, so a caller may pass just a header. A 10 x 2 block
// with alpha needs 6 + 10 * 2 * 4 = 86 bytes. The sum is 64-bit because the largest header asks
// for some 17 billion.
int64_t XDataComputedSize(const uint8_t* Data, int64_t DataSize) {
  if (!Data || DataSize < XDataHeaderSize) return -1;
  const int64_t Bytes = Data[1] == 1 ? 4 : 3;
  return XDataHeaderSize + int64_t{Get16(Data + 2)} * Get16(Data + 4) * Bytes;
}

TXDataImage::TXDataImage() = default;

TXDataImage::TXDataImage(const uint8_t* Data, int DSize) {
  if (!Data) return;
  // Set before the size check, so a refused block is still a wrapping one and Assign stays
  // ignored. Null data returns earlier and leaves an ordinary empty block that owns its buffer.
  FDynamic = false;
  const int64_t Computed = XDataComputedSize(Data, DSize);
  if (Computed < 0 || Computed > DSize) return;  // refused: shorter than it claims
  FXData = const_cast<uint8_t*>(Data);
  FXSize = DSize;
  // Whatever follows the rows counts as the tail: 100 bytes received for a picture needing 86 give
  // a tail of 14.
  FExtraSize = static_cast<int>(DSize - Computed);
}

TXDataImage::~TXDataImage() {
  if (FDynamic) delete[] FXData;
}

uint16_t TXDataImage::Width() const { return FXData ? Get16(FXData + 2) : 0; }
uint16_t TXDataImage::Height() const { return FXData ? Get16(FXData + 4) : 0; }

void TXDataImage::SetExtraSize(int Value) {
  // The tail is part of the allocation made by Assign, so its size cannot change while a buffer
  // exists.
  if (Value > 0 && !FXData) FExtraSize = Value;
}

uint8_t* TXDataImage::ExtraPtr() const {
  if (!FXData || FExtraSize <= 0) return nullptr;
  return FXData + FXSize - FExtraSize;
}

// FExtraSize is kept, so the next Assign reserves the same tail again. A wrapped buffer is only
// let go, never freed.
void TXDataImage::Clear() {
  if (FDynamic) delete[] FXData;
  FXData = nullptr;
  FXSize = 0;
}

void TXDataImage::Assign(const TBitmap* Bmp, const TBitmap* Mask) {
  if (!FDynamic) return;
  if (!Bmp) {
    Clear();
    return;
  }
  const int W = Bmp->Width(), H = Bmp->Height();
  if (W > 65535 || H > 65535)
    throw EInvalidGraphic(
        QStringLiteral("Image trop grande pour être transmise (%1 x %2 pixels, 65535 au plus).").arg(W).arg(H));
  const bool UseMask = !MaskEmpty(Mask);
  if (UseMask && (Mask->PixelFormat() != TPixelFormat::pf24bit || Mask->Width() != W || Mask->Height() != H))
    throw EInvalidGraphic(QStringLiteral("Le masque ne correspond pas à l'image."));
  // With a mask given, its presence alone decides the alpha flag; the bitmap's own
  // fourth byte then is not sent, so size and header always agree.
  const bool Alpha = Mask ? UseMask : Bmp->PixelFormat() == TPixelFormat::pf32bit;
  // Negative sides count as zero here; such a bitmap, like an empty one, yields a header and the
  // tail but no rows.
  const int64_t Computed = XDataHeaderSize + int64_t{std::max(W, 0)} * std::max(H, 0) * (Alpha ? 4 : 3);
  const int64_t Total = Computed + FExtraSize;
  if (Total > INT32_MAX) throw EInvalidGraphic(QStringLiteral("Image trop grande pour être transmise."));
  Clear();
  FXData = new uint8_t[static_cast<size_t>(Total)];
  FXSize = static_cast<int>(Total);
  // Only header and rows are zeroed. The tail is left uninitialised for the caller to fill through
  // ExtraPtr.
  std::memset(FXData, 0, static_cast<size_t>(Computed));
  FXData[0] = 0;
  FXData[1] = Alpha ? 1 : 0;
  FXData[2] = static_cast<uint8_t>(W);
  FXData[3] = static_cast<uint8_t>(W >> 8);
  FXData[4] = static_cast<uint8_t>(H);
  FXData[5] = static_cast<uint8_t>(H >> 8);
  if (W <= 0 || H <= 0) return;
  const TBitmap* Src = Bmp;
  TBitmap Copy;
  // Other pixel formats go through a 24-bit copy, which leaves the caller's bitmap unchanged and
  // the loops below with only 3 or 4 bytes a pixel.
  if (Bmp->PixelFormat() != TPixelFormat::pf24bit && Bmp->PixelFormat() != TPixelFormat::pf32bit) {
    Copy.Assign(Bmp);
    Copy.SetPixelFormat(TPixelFormat::pf24bit);
    Src = &Copy;
  }
  const int Step = Src->BitsPerPixel() / 8;
  uint8_t* D = FXData + XDataHeaderSize;
  for (int y = 0; y < H; ++y) {
    const uint8_t* S = Src->ScanLine(y);
    if (UseMask) {
      const uint8_t* M = Mask->ScanLine(y);
      for (int x = 0; x < W; ++x, S += Step, M += 3, D += 4) {
        D[0] = S[0];
        D[1] = S[1];
        D[2] = S[2];
        // A mask value of 255 (transparent) becomes alpha 0, and 0 becomes 255; the first of the
        // three mask bytes is enough, as the mask is grey.
        D[3] = static_cast<uint8_t>(255 - M[0]);
      }
    } else if (Alpha || Step == 3) {
      std::memcpy(D, S, static_cast<size_t>(W) * Step);
      D += static_cast<size_t>(W) * Step;
    } else {  // a 32-bit bitmap sent without its fourth byte
      for (int x = 0; x < W; ++x, S += 4, D += 3) {
        D[0] = S[0];
        D[1] = S[1];
        D[2] = S[2];
      }
    }
  }
}

bool TXDataImage::AssignTo(TBitmap* Bmp, TBitmap* Mask) const {
  if (!FXData || !Bmp || FXData[0] != 0) return false;
  const int W = Width(), H = Height();
  auto Size = [W, H](TBitmap* B, TPixelFormat F) {
    B->Assign(nullptr);
    B->Transparent = false;
    B->SetPixelFormat(F);
    B->SetSize(W, H);
  };
  // The targets are shaped to suit the block before decoding, because XDataToBitmap refuses a
  // mismatch. With a Mask argument the bitmap is 24-bit and any alpha goes to the mask, which is
  // left empty when the block has none; without one, alpha makes the bitmap 32-bit.
  if (Mask) {
    Size(Bmp, TPixelFormat::pf24bit);
    if (HasAlpha()) Size(Mask, TPixelFormat::pf24bit);
    else Mask->Assign(nullptr);
  } else {
    Size(Bmp, HasAlpha() ? TPixelFormat::pf32bit : TPixelFormat::pf24bit);
  }
  return XDataToBitmap(FXData, FXSize, Bmp, Mask, Rect(0, 0, W, H));
}

bool TXDataImage::AssignTo(TBitmap* Bmp, TBitmap* Mask, const TRect& R) const {
  if (!FXData) return false;
  return XDataToBitmap(FXData, FXSize, Bmp, Mask, R);
}

bool XDataToBitmap(const uint8_t* Data, int64_t DataSize, TBitmap* Bmp, TBitmap* Mask, const TRect& R) {
  if (!Data || !Bmp || DataSize < XDataHeaderSize || Data[0] != 0) return false;
  const bool TargetAlpha = Mask ? !Mask->Empty() : Bmp->PixelFormat() == TPixelFormat::pf32bit;
  const bool BlockAlpha = Data[1] == 1;
  if (BlockAlpha != TargetAlpha) return false;
  // An empty rectangle succeeds with nothing written, before its size is compared with the
  // block's.
  if (R.IsEmpty()) return true;
  const int W = Get16(Data + 2), H = Get16(Data + 4);
  if (R.Width() != W || R.Height() != H) return false;
  if (XDataComputedSize(Data, DataSize) > DataSize) return false;
  if (Bmp->PixelFormat() != TPixelFormat::pf24bit && Bmp->PixelFormat() != TPixelFormat::pf32bit) return false;
  if (R.Left < 0 || R.Top < 0 || R.Right > Bmp->Width() || R.Bottom > Bmp->Height()) return false;
  const bool UseMask = Mask && !Mask->Empty();
  if (UseMask && (Mask->PixelFormat() != TPixelFormat::pf24bit || R.Right > Mask->Width() || R.Bottom > Mask->Height()))
    return false;
  const int Step = Bmp->BitsPerPixel() / 8;
  const int Src = BlockAlpha ? 4 : 3;
  const uint8_t* S = Data + XDataHeaderSize;
  // Source rows are packed end to end, so S simply runs on, while the target pointer is taken anew
  // for each row and moved right by R.Left pixels.
  for (int y = R.Top; y < R.Bottom; ++y) {
    uint8_t* D = Bmp->ScanLine(y) + static_cast<size_t>(R.Left) * Step;
    if (UseMask) {
      uint8_t* M = Mask->ScanLine(y) + static_cast<size_t>(R.Left) * 3;
      for (int x = R.Left; x < R.Right; ++x, S += 4, D += Step, M += 3) {
        D[0] = S[0];
        D[1] = S[1];
        D[2] = S[2];
        M[0] = M[1] = M[2] = static_cast<uint8_t>(255 - S[3]);
      }
    } else if (Src == Step) {
      std::memcpy(D, S, static_cast<size_t>(W) * Step);
      S += static_cast<size_t>(W) * Step;
    } else {  // three bytes a pixel into a 32-bit bitmap: its fourth byte stays
      for (int x = R.Left; x < R.Right; ++x, S += Src, D += Step) {
        D[0] = S[0];
        D[1] = S[1];
        D[2] = S[2];
      }
    }
  }
  return true;
}

// Two length bytes, the name and four resolution bytes: a name of 5 bytes takes 11.
int ScanImageTrailerSize(const QByteArray& FileName) {
  return 2 + static_cast<int>(std::min<qsizetype>(FileName.size(), 65535)) + 4;
}

void WriteScanImageTrailer(uint8_t* Dest, const TScanImageTrailer& Trailer) {
  const int N = static_cast<int>(std::min<qsizetype>(Trailer.FileName.size(), 65535));
  Dest[0] = static_cast<uint8_t>(N);
  Dest[1] = static_cast<uint8_t>(N >> 8);
  std::memcpy(Dest + 2, Trailer.FileName.constData(), static_cast<size_t>(N));
  // The resolution travels as a signed 32-bit count of hundredths, low byte first: 300 dpi is
  // 30000, sent as 30 75 00 00. Clamping keeps the cast defined for huge values, and infinities or
  // NaN are sent as 0.
  const double Scaled = Trailer.Dpi * 100;
  const int32_t V = std::isfinite(Scaled) ? static_cast<int32_t>(std::clamp<double>(Round64(Scaled), INT32_MIN, INT32_MAX)) : 0;
  const auto U = static_cast<uint32_t>(V);
  for (int i = 0; i < 4; ++i) Dest[2 + N + i] = static_cast<uint8_t>(U >> (8 * i));
}

bool ReadScanImageTrailer(const uint8_t* Src, int Size, TScanImageTrailer& Trailer) {
  if (!Src || Size < 6) return false;
  const int N = Get16(Src);
  // The stated name length is checked against Size before the name is touched. Bytes beyond the
  // trailer are allowed and ignored.
  if (Size < 2 + N + 4) return false;
  Trailer.FileName = QByteArray(reinterpret_cast<const char*>(Src + 2), N);
  uint32_t U = 0;
  for (int i = 0; i < 4; ++i) U |= static_cast<uint32_t>(Src[2 + N + i]) << (8 * i);
  Trailer.Dpi = static_cast<int32_t>(U) / 100.0;
  return true;
}

std::shared_ptr<TScanBlockSink> TScanBlockSink::Make(uint32_t Kind, QByteArrayView Head, int64_t BlockSize) {
  if (Kind != uint32_t(cdScanImage) || Head.size() < XDataHeaderSize) return nullptr;
  const auto* H = reinterpret_cast<const uint8_t*>(Head.data());
  if (H[0] != 0 || H[1] > 1) return nullptr;
  const int W = Get16(H + 2), Ht = Get16(H + 4);
  // Refusing zero sides also keeps FRowBytes above zero, which Take divides by.
  if (W == 0 || Ht == 0 || int64_t{W} * Ht > MaxDecodedPixels) return nullptr;
  const int64_t PixelsEnd = XDataComputedSize(H, XDataHeaderSize);
  if (BlockSize < PixelsEnd || BlockSize - PixelsEnd > ScanImageTrailerMaxSize) return nullptr;
  auto S = std::make_shared<TScanBlockSink>();
  S->FBlockSize = BlockSize;
  S->FPixelsEnd = PixelsEnd;
  S->FStep = H[1] == 1 ? 4 : 3;
  S->FRowBytes = W * S->FStep;
  S->FRow.reserve(size_t(S->FRowBytes));
  S->Picture.SetPixelFormat(TPixelFormat::pf24bit);
  // Pages are taken as the rows come.
  S->Picture.SetSizeForOverwrite(W, Ht);
  return S;
}

// Pieces may be cut anywhere, even inside the header or a pixel: FAt counts what has come, FRow
// gathers a partial row and FTail the trailer. More bytes than announced are refused before any is
// used.
bool TScanBlockSink::Take(const char* Data, int64_t Size) {
  if (Size < 0 || Size > FBlockSize - FAt) return false;
  const auto* P = reinterpret_cast<const uint8_t*>(Data);
  const int64_t End = FAt + Size;
  // The header, known already.
  if (FAt < XDataHeaderSize) {
    const int64_t N = std::min<int64_t>(XDataHeaderSize - FAt, Size);
    P += N;
    FAt += N;
  }
  while (FAt < End && FAt < FPixelsEnd) {
    // A step ends at whichever comes first: the end of this piece, the end of the pixels, or the
    // end of the current row.
    const int64_t N = std::min<int64_t>({End - FAt, FPixelsEnd - FAt, int64_t(FRowBytes) - int64_t(FRow.size())});
    FRow.insert(FRow.end(), P, P + N);
    P += N;
    FAt += N;
    if (FRow.size() < size_t(FRowBytes)) continue;
    // FAt already includes the finished row, hence the minus 1. With rows of 12 bytes, the first
    // is complete at FAt 18, and (18 - 6) / 12 - 1 gives row 0.
    const int64_t Y = (FAt - XDataHeaderSize) / FRowBytes - 1;
    uint8_t* D = Picture.ScanLine(int(Y));
    if (FStep == 3) {
      std::memcpy(D, FRow.data(), FRow.size());
    } else {
      for (size_t x = 0, n = FRow.size() / 4; x < n; ++x) std::memcpy(D + 3 * x, FRow.data() + 4 * x, 3);
    }
    // The row's padding, as a bitmap's rows have it.
    const int Used = Picture.Width() * 3;
    std::memset(D + Used, 0, size_t(Picture.RowStride() - Used));
    FRow.clear();
  }
  if (FAt < End) {
    FTail.append(reinterpret_cast<const char*>(P), End - FAt);
    FAt = End;
  }
  // The trailer is parsed once, when the last byte is in; if it does not read whole, this final
  // call returns false.
  if (FAt == FBlockSize && HasTrailer())
    return ReadScanImageTrailer(reinterpret_cast<const uint8_t*>(FTail.constData()), int(FTail.size()), Trailer);
  return true;
}

bool TScanBlockSink::Complete() const { return FAt == FBlockSize; }

bool SaveLayerSwapFile(const TPngImage& Png, const QString& FileName) {
  // The path is stored before saving, so if the save throws, DeleteLayerSwapFile can still remove
  // a half-written file.
  GSwapPath = FileName;
  Png.SaveToFile(GSwapPath);
  return QFile::exists(GSwapPath);
}

QString LayerSwapFileName() { return GSwapPath; }

void DeleteLayerSwapFile() {
  if (!GSwapPath.isEmpty()) QFile::remove(GSwapPath);
  GSwapPath.clear();
}
