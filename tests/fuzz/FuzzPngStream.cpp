// The PNG reader's whole-stream road (the image data inflated whole by libdeflate, the
// rows unfiltered and converted in bands) against libpng's rows, on files made valid from
// the fuzzer's bytes: the fuzzer's mutations land in the pixel data and the header's
// values instead of dying at a chunk CRC or the stream's checksum, which this harness
// recomputes. Both roads must give the same picture, or both refuse the file.
//
// Input:
//   0-1  width - 1 (little-endian, 1 to 256), 2-3 height - 1 (1 to 256)
//   4    colour type and bit depth: one of the fifteen valid pairs (the value modulo 16;
//        15 is a pair no PNG may have, which both roads refuse)
//   5    bit 0 interlaced; bit 1 a tRNS chunk; bit 2 the stored rows as the input gives
//        them, which may end early or run on (else cut or repeated to the exact length);
//        bits 3-4 the compression level (0, 1, 6, 9); bit 5 a zlib window of 1 KB (the
//        whole-stream road leaves such a stream to libpng); bit 6 the image data in
//        chunks of byte 7 + 1 bytes (else one chunk); bit 7 the filter bytes as they are
//        (else each taken modulo 5, so that most rows are valid)
//   6    palette entries - 1 (colour type 3)
//   7    see bit 6
//   8... the palette (three bytes an entry), the tRNS body (an entry's alpha each, or
//        the grey or red-green-blue key), then the stored rows, each with its filter byte
#include <zlib.h>

#include <cstdio>
#include <cstring>

#include "FuzzSupport.h"
#include "platform/Exceptions.h"
#include "platform/PngImage.h"
#include "platform/PngRows.h"

GW_FUZZ_INIT

namespace {

void PutBe32(QByteArray& B, uint32_t V) {
  for (int i = 0; i < 4; ++i) B += char(V >> (24 - 8 * i));
}

void AddChunk(QByteArray& File, const char* Type, const QByteArray& Body) {
  PutBe32(File, uint32_t(Body.size()));
  const qsizetype At = File.size();
  File += QByteArray(Type, 4) + Body;
  PutBe32(File, uint32_t(crc32(0, reinterpret_cast<const Bytef*>(File.constData() + At), uInt(File.size() - At))));
}

QByteArray Deflate(const QByteArray& Raw, int Level, int WindowBits) {
  z_stream Z{};
  if (deflateInit2(&Z, Level, Z_DEFLATED, WindowBits, 8, Z_DEFAULT_STRATEGY) != Z_OK) std::abort();
  QByteArray Out(qsizetype(deflateBound(&Z, uLong(Raw.size()))), '\0');
  Z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(Raw.constData()));
  Z.avail_in = uInt(Raw.size());
  // Stored blocks in a small window may take more than the bound says: the buffer grows.
  for (;;) {
    Z.next_out = reinterpret_cast<Bytef*>(Out.data()) + Z.total_out;
    Z.avail_out = uInt(Out.size() - qsizetype(Z.total_out));
    const int R = deflate(&Z, Z_FINISH);
    if (R == Z_STREAM_END) break;
    if (R != Z_OK && R != Z_BUF_ERROR) std::abort();
    Out.resize(Out.size() * 2 + 64);
  }
  Out.resize(qsizetype(Z.total_out));
  deflateEnd(&Z);
  return Out;
}

struct TKind {
  int Type, Depth;
};
constexpr TKind Kinds[16] = {{0, 1}, {0, 2}, {0, 4}, {0, 8}, {0, 16}, {2, 8},  {2, 16}, {3, 1},
                             {3, 2}, {3, 4}, {3, 8}, {4, 8}, {4, 16}, {6, 8},  {6, 16}, {2, 4}};

int Channels(int Type) { return Type == 0 || Type == 3 ? 1 : Type == 2 ? 3 : Type == 4 ? 2 : 4; }

// The rows' filter bytes: each row's first byte, pass after pass.
void FixFilters(QByteArray& Rows, int W, int H, int Bits, bool Interlaced) {
  static constexpr int Adam7[7][4] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                      {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
  qsizetype At = 0;
  for (int Pass = 0; Pass < (Interlaced ? 7 : 1); ++Pass) {
    const int* A = Adam7[Pass];
    const int PW = Interlaced ? (W - A[0] + A[2] - 1) / A[2] : W;
    const int PH = Interlaced ? (H - A[1] + A[3] - 1) / A[3] : H;
    if (PW <= 0 || PH <= 0) continue;
    const size_t RowBytes = PngStoredRowBytes(PW, Bits);
    for (int y = 0; y < PH && At < Rows.size(); ++y, At += qsizetype(RowBytes) + 1)
      Rows[At] = char(uint8_t(Rows[At]) % 5);
  }
}

size_t StoredBytes(int W, int H, int Bits, bool Interlaced) {
  if (!Interlaced) return size_t(H) * (PngStoredRowBytes(W, Bits) + 1);
  static constexpr int Adam7[7][4] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                      {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
  size_t N = 0;
  for (const auto& A : Adam7) {
    const int PW = (W - A[0] + A[2] - 1) / A[2], PH = (H - A[1] + A[3] - 1) / A[3];
    if (PW > 0 && PH > 0) N += size_t(PH) * (PngStoredRowBytes(PW, Bits) + 1);
  }
  return N;
}

struct TRead {
  bool Refused = false;
  TPngImage Png;
};

void Read(const QByteArray& File, TRead& R, bool RowByRow) {
  const auto* D = reinterpret_cast<const uint8_t*>(File.constData());
  try {
    if (RowByRow)
      R.Png.LoadFromMemoryRowByRow(D, size_t(File.size()));
    else
      R.Png.LoadFromMemory(D, size_t(File.size()));
  } catch (const EInvalidGraphic&) {
    R.Refused = true;
  }
}

[[noreturn]] void Differ(const char* What) {
  std::fprintf(stderr, "the whole-stream road and libpng's rows differ: %s\n", What);
  std::abort();
}

void Compare(const TRead& Whole, const TRead& Rows) {
  if (Whole.Refused != Rows.Refused) Differ(Whole.Refused ? "only the whole-stream road refuses" : "only libpng refuses");
  if (Whole.Refused) return;
  const TPngImage& A = Whole.Png;
  const TPngImage& B = Rows.Png;
  const TBitmap& X = A.Bitmap();
  const TBitmap& Y = B.Bitmap();
  if (X.Width() != Y.Width() || X.Height() != Y.Height() || X.PixelFormat() != Y.PixelFormat() ||
      X.RowStride() != Y.RowStride())
    Differ("size or format");
  if (X.Palette().size() != Y.Palette().size()) Differ("palette size");
  for (size_t i = 0; i < X.Palette().size(); ++i) {
    const TRGBQuad& P = X.Palette()[i];
    const TRGBQuad& Q = Y.Palette()[i];
    if (P.rgbBlue != Q.rgbBlue || P.rgbGreen != Q.rgbGreen || P.rgbRed != Q.rgbRed) Differ("palette");
  }
  // The pixels' bytes of each row (the padding after them is no picture).
  const size_t Used = (size_t(X.Width()) * size_t(X.BitsPerPixel()) + 7) / 8;
  for (int y = 0; y < X.Height(); ++y)
    if (std::memcmp(X.ScanLine(y), Y.ScanLine(y), Used) != 0) Differ("pixels");
  if (A.TransparencyMode() != B.TransparencyMode() || A.HasAlphaChannel() != B.HasAlphaChannel() ||
      A.TransparentColor() != B.TransparentColor() || A.FileBitDepth() != B.FileBitDepth() ||
      A.FileColorType() != B.FileColorType())
    Differ("transparency or file format");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  if (Size < 8) return 0;
  const int W = 1 + (Data[0] | Data[1] << 8) % 256, H = 1 + (Data[2] | Data[3] << 8) % 256;
  const TKind K = Kinds[Data[4] % 16];
  const uint8_t Flags = Data[5];
  const bool Interlaced = Flags & 1, WithTrns = Flags & 2, AsGiven = Flags & 4, SmallWindow = Flags & 32,
             Split = Flags & 64, RawFilters = Flags & 128;
  constexpr int Levels[4] = {0, 1, 6, 9};
  const int Level = Levels[(Flags >> 3) & 3];
  const int Entries = 1 + Data[6];
  const qsizetype ChunkBytes = Split ? 1 + Data[7] : 0;
  QByteArray Rest(reinterpret_cast<const char*>(Data + 8), qsizetype(Size - 8));
  auto Take = [&Rest](qsizetype N) {
    QByteArray B = Rest.left(N);
    Rest.remove(0, B.size());
    return B.leftJustified(N, '\0');
  };

  QByteArray File("\x89PNG\r\n\x1a\n", 8);
  QByteArray Ihdr;
  PutBe32(Ihdr, uint32_t(W));
  PutBe32(Ihdr, uint32_t(H));
  Ihdr += char(K.Depth);
  Ihdr += char(K.Type);
  Ihdr += QByteArray(2, '\0');
  Ihdr += char(Interlaced ? 1 : 0);
  AddChunk(File, "IHDR", Ihdr);
  if (K.Type == 3) AddChunk(File, "PLTE", Take(3 * qsizetype(Entries)));
  if (WithTrns) {
    if (K.Type == 3) AddChunk(File, "tRNS", Take(Entries));
    else if (K.Type == 0) AddChunk(File, "tRNS", Take(2));
    else if (K.Type == 2) AddChunk(File, "tRNS", Take(6));
  }
  const int Bits = Channels(K.Type) * K.Depth;
  const qsizetype Stored = qsizetype(StoredBytes(W, H, Bits, Interlaced));
  QByteArray Rows = Rest;
  if (!AsGiven) {
    if (Rows.isEmpty()) Rows = QByteArray(1, '\0');
    Rows = Rows.repeated(Stored / Rows.size() + 1).left(Stored);
  }
  if (!RawFilters) FixFilters(Rows, W, H, Bits, Interlaced);
  const QByteArray Stream = Deflate(Rows, Level, SmallWindow ? 10 : 15);
  if (ChunkBytes > 0) {
    for (qsizetype At = 0; At < Stream.size(); At += ChunkBytes) AddChunk(File, "IDAT", Stream.mid(At, ChunkBytes));
  } else {
    AddChunk(File, "IDAT", Stream);
  }
  AddChunk(File, "IEND", {});

  TRead Whole, ByRows;
  Read(File, Whole, false);
  Read(File, ByRows, true);
  Compare(Whole, ByRows);
  return 0;
}
