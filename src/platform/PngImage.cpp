// oneTBB before Qt, whose emit macro its headers use as a name.
#include <tbb/parallel_for.h>
#include <tbb/parallel_invoke.h>

#include "platform/PngImage.h"

#include <libdeflate.h>
#include <png.h>
#include <zlib.h>

#include <QBuffer>
#include <QtEndian>
#include <algorithm>
#include <atomic>
#include <csetjmp>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

#include "platform/BmpCodec.h"
#include "platform/ChunkedDeflate.h"
#include "platform/LargePages.h"
#include "platform/PngRows.h"
#include "platform/Exceptions.h"
#include "platform/FileIO.h"

namespace {

struct TPngIo {
  const uint8_t* Data = nullptr;
  size_t Size = 0;
  size_t Pos = 0;
  QByteArray* Out = nullptr;
  char Message[256] = {};
};

void PngError(png_structp Png, png_const_charp Msg) {
  auto* Io = static_cast<TPngIo*>(png_get_error_ptr(Png));
  std::snprintf(Io->Message, sizeof Io->Message, "%s", Msg ? Msg : "PNG error");
  png_longjmp(Png, 1);
}
// libpng only warns of a chunk longer than its limits, then allocates the declared length
// all the same: such a chunk (other than the streamed image data) ends the reading.
void PngWarning(png_structp Png, png_const_charp Msg) {
  if (!Msg || !std::strstr(Msg, "chunk data is too large") || std::strncmp(Msg, "IDAT", 4) == 0) return;
  PngError(Png, Msg);
}

void PngRead(png_structp Png, png_bytep Dest, size_t Length) {
  auto* Io = static_cast<TPngIo*>(png_get_io_ptr(Png));
  if (Io->Size - Io->Pos < Length) png_error(Png, "PNG data is truncated");
  std::memcpy(Dest, Io->Data + Io->Pos, Length);
  Io->Pos += Length;
}
void PngWrite(png_structp Png, png_bytep Src, size_t Length) {
  auto* Io = static_cast<TPngIo*>(png_get_io_ptr(Png));
  Io->Out->append(reinterpret_cast<const char*>(Src), static_cast<qsizetype>(Length));
}
void PngFlush(png_structp) {}

struct TReadGuard {
  png_structp Png = nullptr;
  png_infop Info = nullptr;
  ~TReadGuard() { png_destroy_read_struct(&Png, Info ? &Info : nullptr, nullptr); }
};
struct TWriteGuard {
  png_structp Png = nullptr;
  png_infop Info = nullptr;
  ~TWriteGuard() { png_destroy_write_struct(&Png, Info ? &Info : nullptr); }
};

// What the decoder found; filled inside the setjmp frame, which holds no C++ object.
struct TDecodeOut {
  TBitmap* Bitmap;
  TRowProgress* Progress;
  int BitDepth;
  int ColorType;
  TPngTransparencyMode Transparency;
  bool Alpha;
  TColor TransparentColor;
  TPaletteEntries Palette;
  // A palette expanded to colour with alpha: blue, green, red, alpha of each of 256 indices,
  // as libpng expands them (an index past the palette black, past the alpha values opaque).
  uint8_t ExpandedPalette[256 * 4];
};

TPaletteEntries GreyPalette(int Bits) {
  TPaletteEntries P;
  const int N = 1 << Bits;
  for (int i = 0; i < N; ++i) {
    const auto V = static_cast<uint8_t>(i * 255 / (N - 1));
    P.push_back({V, V, V, 0});
  }
  return P;
}

// Prepares the transformations and the bitmap; false when libpng raised an error.
bool DecodeHeader(png_structp Png, png_infop Info, TDecodeOut& Out) {
  if (setjmp(png_jmpbuf(Png))) return false;
  png_read_info(Png, Info);
  png_uint_32 W = 0, H = 0;
  int Depth = 0, Type = 0, Interlace = 0;
  png_get_IHDR(Png, Info, &W, &H, &Depth, &Type, &Interlace, nullptr, nullptr);
  Out.BitDepth = Depth;
  Out.ColorType = Type;
  if (static_cast<int64_t>(W) * H > MaxDecodedPixels) png_error(Png, "PNG image is too large");
  if (Depth == 16) png_set_scale_16(Png);
  TPixelFormat Format = TPixelFormat::pf24bit;
  TPaletteEntries& Palette = Out.Palette;
  Out.Transparency = TPngTransparencyMode::ptmNone;
  Out.Alpha = false;
  Out.TransparentColor = clNone;
  png_bytep Trans = nullptr;
  int TransCount = 0;
  png_color_16p TransColor = nullptr;
  const bool HasTrns = png_get_valid(Png, Info, PNG_INFO_tRNS) &&
                       png_get_tRNS(Png, Info, &Trans, &TransCount, &TransColor) != 0;
  if (Type == PNG_COLOR_TYPE_PALETTE) {
    png_colorp Pal = nullptr;
    int PalCount = 0;
    if (!png_get_PLTE(Png, Info, &Pal, &PalCount) || PalCount <= 0) png_error(Png, "PNG palette is missing");
    int Zeros = 0, Partial = 0, ZeroIndex = -1;
    if (HasTrns)
      for (int i = 0; i < TransCount && i < PalCount; ++i) {
        if (Trans[i] == 0) {
          ++Zeros;
          ZeroIndex = i;
        } else if (Trans[i] != 255) {
          ++Partial;
        }
      }
    if (Partial > 0 || Zeros > 1) {
      // Several levels of transparency: expanded to colour with an alpha channel.
      for (int i = 0; i < 256; ++i) {
        uint8_t* Q = Out.ExpandedPalette + 4 * i;
        Q[0] = i < PalCount ? Pal[i].blue : 0;
        Q[1] = i < PalCount ? Pal[i].green : 0;
        Q[2] = i < PalCount ? Pal[i].red : 0;
        Q[3] = i < TransCount ? Trans[i] : 255;
      }
      png_set_palette_to_rgb(Png);
      png_set_tRNS_to_alpha(Png);
      png_set_bgr(Png);
      Format = TPixelFormat::pf32bit;
      Out.Transparency = TPngTransparencyMode::ptmPartial;
      Out.Alpha = true;
    } else {
      for (int i = 0; i < PalCount; ++i) Palette.push_back({Pal[i].blue, Pal[i].green, Pal[i].red, 0});
      if (Depth == 2) png_set_packing(Png);
      Format = Depth == 1 ? TPixelFormat::pf1bit : Depth == 4 ? TPixelFormat::pf4bit : TPixelFormat::pf8bit;
      Palette.resize(size_t{1} << PixelFormatBits(Format), TRGBQuad{});
      if (Zeros == 1) {
        Out.Transparency = TPngTransparencyMode::ptmBit;
        Out.TransparentColor = RGB(Pal[ZeroIndex].red, Pal[ZeroIndex].green, Pal[ZeroIndex].blue);
      }
    }
  } else if (Type == PNG_COLOR_TYPE_GRAY) {
    if (Depth == 2) png_set_expand_gray_1_2_4_to_8(Png);
    Format = Depth == 1 ? TPixelFormat::pf1bit : Depth == 4 ? TPixelFormat::pf4bit : TPixelFormat::pf8bit;
    Palette = GreyPalette(PixelFormatBits(Format));
    if (HasTrns && TransColor) {
      const int Max = (1 << Depth) - 1;
      const int V = static_cast<int>((static_cast<int64_t>(TransColor->gray & Max) * 255 + Max / 2) / Max);
      Out.Transparency = TPngTransparencyMode::ptmBit;
      Out.TransparentColor = RGB(V, V, V);
    }
  } else if (Type == PNG_COLOR_TYPE_GRAY_ALPHA) {
    png_set_gray_to_rgb(Png);
    png_set_bgr(Png);
    Format = TPixelFormat::pf32bit;
    Out.Transparency = TPngTransparencyMode::ptmPartial;
    Out.Alpha = true;
  } else if (Type == PNG_COLOR_TYPE_RGB) {
    png_set_bgr(Png);
    Format = TPixelFormat::pf24bit;
    if (HasTrns && TransColor) {
      auto To8 = [Depth](int V) { return Depth == 16 ? (V * 255 + 32767) / 65535 : V & 255; };
      Out.Transparency = TPngTransparencyMode::ptmBit;
      Out.TransparentColor = RGB(To8(TransColor->red), To8(TransColor->green), To8(TransColor->blue));
    }
  } else {  // RGB with alpha
    png_set_bgr(Png);
    Format = TPixelFormat::pf32bit;
    Out.Transparency = TPngTransparencyMode::ptmPartial;
    Out.Alpha = true;
  }
  if (Interlace != PNG_INTERLACE_NONE) png_set_interlace_handling(Png);
  png_read_update_info(Png, Info);
  Out.Bitmap->SetPixelFormat(Format);
  if (!Palette.empty()) Out.Bitmap->SetPalette(Palette);
  if (PixelFormatBits(Format) >= 24) {
    // Every pixel is written by the decoder (by the passes together when interlaced); only
    // the rows' padding keeps the white a new bitmap has.
    Out.Bitmap->SetSizeForOverwrite(static_cast<int>(W), static_cast<int>(H));
    WhitenRowPadding(*Out.Bitmap);
  } else {
    Out.Bitmap->SetSize(static_cast<int>(W), static_cast<int>(H));
  }
  if (png_get_rowbytes(Png, Info) > static_cast<size_t>(Out.Bitmap->RowStride()))
    png_error(Png, "Unexpected PNG row size");
  return true;
}

bool DecodeRows(png_structp Png, png_infop Info, TDecodeOut& Out) {
  if (setjmp(png_jmpbuf(Png))) return false;
  const int Passes = png_get_interlace_type(Png, Info) != PNG_INTERLACE_NONE ? PNG_INTERLACE_ADAM7_PASSES : 1;
  const int H = Out.Bitmap->Height();
  TBitmap* B = Out.Bitmap;
  for (int Pass = 0; Pass < Passes; ++Pass)
    for (int y = 0; y < H; ++y) {
      png_read_row(Png, B->ScanLine(y), nullptr);
      Out.Progress->Row(Pass * H / Passes + (y + 1) / Passes);
    }
  png_read_end(Png, Info);
  return true;
}

// A decoded picture and the chunks read around it, before they replace the image's own.
struct TLoaded {
  TBitmap Bitmap;
  TDecodeOut Out{};
  std::vector<TPngTextChunk> Texts;
  bool HasPhys = false;
  uint32_t PhysX = 0, PhysY = 0;
  uint8_t PhysUnit = 0;
};

// A libpng reader over a file in memory, with the program's limits.
struct TPngReader {
  TPngIo Io;
  TReadGuard G;
  TPngReader(const uint8_t* Data, size_t Size) {
    Io.Data = Data;
    Io.Size = Size;
    G.Png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &Io, PngError, PngWarning);
    if (!G.Png) throw EOutOfResources("Out of memory");
    G.Info = png_create_info_struct(G.Png);
    if (!G.Info) throw EOutOfResources("Out of memory");
    png_set_read_fn(G.Png, &Io, PngRead);
    // The program's own limits: a chunk that declares more (a text chunk of 2 GB in a file of
    // a few bytes) is refused before libpng allocates for it (PngWarning).
    png_set_user_limits(G.Png, MaxDecodedSide, MaxDecodedSide);
    png_set_chunk_malloc_max(G.Png, static_cast<png_alloc_size_t>(MaxDecodedTextBytes));
  }
  TPngReader(const TPngReader&) = delete;
  TPngReader& operator=(const TPngReader&) = delete;
};

// The texts and the resolution, once libpng has read the chunks after the image data.
void TakeChunks(png_structp Png, png_infop Info, TLoaded& L) {
  png_textp Text = nullptr;
  int TextCount = 0;
  png_get_text(Png, Info, &Text, &TextCount);
  for (int i = 0; i < TextCount; ++i)
    L.Texts.push_back({QByteArray(Text[i].key), QByteArray(Text[i].text, static_cast<qsizetype>(Text[i].text_length)),
                       Text[i].compression != PNG_TEXT_COMPRESSION_NONE});
  png_uint_32 Px = 0, Py = 0;
  int Unit = 0;
  L.HasPhys = png_get_pHYs(Png, Info, &Px, &Py, &Unit) != 0;
  L.PhysX = L.HasPhys ? Px : 0;
  L.PhysY = L.HasPhys ? Py : 0;
  L.PhysUnit = L.HasPhys ? static_cast<uint8_t>(Unit) : 0;
  if (L.HasPhys && Unit == PNG_RESOLUTION_METER) {
    L.Bitmap.XPelsPerMeter = static_cast<int>(std::min<png_uint_32>(Px, INT32_MAX));
    L.Bitmap.YPelsPerMeter = static_cast<int>(std::min<png_uint_32>(Py, INT32_MAX));
  }
}

// libpng's road: rows read and converted one at a time on the calling thread.
void ReadRowByRow(const uint8_t* Data, size_t Size, TLoaded& L, const TGraphicProgressEvent& Progress, void* Sender) {
  TPngReader R(Data, Size);
  L.Out.Bitmap = &L.Bitmap;
  if (!DecodeHeader(R.G.Png, R.G.Info, L.Out)) throw EInvalidGraphic(QString::fromUtf8(R.Io.Message));
  {
    TRowProgress Report(Progress, L.Bitmap.Height(), Sender);
    L.Out.Progress = &Report;
    if (!DecodeRows(R.G.Png, R.G.Info, L.Out)) throw EInvalidGraphic(QString::fromUtf8(R.Io.Message));
    L.Out.Progress = nullptr;
  }
  TakeChunks(R.G.Png, R.G.Info, L);
}

uint32_t Be32(const uint8_t* P) { return qFromBigEndian<uint32_t>(P); }

// The picture a file's header chunk declares.
struct TPngHeader {
  int64_t Width = 0, Height = 0;
  int Depth = 0, ColorType = 0, Channels = 0;
  bool Interlaced = false;
};

// P: the file's first 33 bytes (signature, then the header chunk). False when the header
// is not one of a picture the program reads (the decoder then says what is wrong).
bool ReadPngHeader(const uint8_t* P, TPngHeader& H) {
  if (Be32(P + 8) != 13 || std::memcmp(P + 12, "IHDR", 4) != 0) return false;
  H.Width = Be32(P + 16);
  H.Height = Be32(P + 20);
  H.Depth = P[24];
  H.ColorType = P[25];
  H.Interlaced = P[28] != 0;
  switch (H.ColorType) {
    case 0: case 3: H.Channels = 1; break;
    case 2: H.Channels = 3; break;
    case 4: H.Channels = 2; break;
    case 6: H.Channels = 4; break;
    default: return false;
  }
  if (H.Depth != 1 && H.Depth != 2 && H.Depth != 4 && H.Depth != 8 && H.Depth != 16) return false;
  return H.Width > 0 && H.Height > 0 && H.Width <= MaxDecodedSide && H.Height <= MaxDecodedSide &&
         H.Width * H.Height <= MaxDecodedPixels;
}

// The image data: the run of IDAT chunks from the first, as the file lays them out.
struct TIdatRun {
  std::vector<size_t> Offsets;  // of each chunk's data
  std::vector<size_t> Lengths;
  size_t Bytes = 0;
};

// False when the chunks leave the file before a chunk follows the run (libpng's road
// then says what is wrong).
bool FindIdatRun(const uint8_t* Data, size_t Size, TIdatRun& Run) {
  size_t Pos = 8;
  while (Size - Pos >= 12) {
    const size_t Length = Be32(Data + Pos);
    if (Length > 0x7FFFFFFFu || Size - Pos - 12 < Length) return false;
    if (std::memcmp(Data + Pos + 4, "IDAT", 4) == 0) {
      Run.Offsets.push_back(Pos + 8);
      Run.Lengths.push_back(Length);
      Run.Bytes += Length;
    } else if (!Run.Offsets.empty()) {
      return true;
    } else if (std::memcmp(Data + Pos + 4, "IEND", 4) == 0) {
      return false;
    }
    Pos += 12 + Length;
  }
  return false;
}

// What libpng reads on the whole-stream road: the file with its run of image data chunks
// replaced by one empty image data chunk, which reaches CountIdatChunk as a chunk the
// program handles itself; libpng never sees the image data.
struct TSplicedFile {
  const uint8_t* Part[3];
  size_t Length[3];
  int Current = 0;
  size_t Offset = 0;
};

void PngReadSpliced(png_structp Png, png_bytep Dest, size_t Length) {
  auto* F = static_cast<TSplicedFile*>(png_get_io_ptr(Png));
  while (Length > 0) {
    if (F->Current >= 3) png_error(Png, "PNG data is truncated");
    const size_t N = std::min(Length, F->Length[F->Current] - F->Offset);
    std::memcpy(Dest, F->Part[F->Current] + F->Offset, N);
    Dest += N;
    Length -= N;
    F->Offset += N;
    if (F->Offset == F->Length[F->Current]) {
      ++F->Current;
      F->Offset = 0;
    }
  }
}

int CountIdatChunk(png_structp Png, png_unknown_chunkp Chunk) {
  if (std::memcmp(Chunk->name, "IDAT", 4) != 0) return 0;  // libpng's own handling
  ++*static_cast<int*>(png_get_user_chunk_ptr(Png));
  return 1;
}

uint32_t ChunkCrc(const uint8_t* Type, const uint8_t* Body, size_t Length) {
  uLong C = crc32(0, Type, 4);
  // zlib takes at most 4 GB a call; a chunk holds at most 2 GB.
  return static_cast<uint32_t>(crc32(C, Body, static_cast<uInt>(Length)));
}

bool ReadEnd(png_structp Png, png_infop Info) {
  if (setjmp(png_jmpbuf(Png))) return false;
  png_read_end(Png, Info);
  return true;
}

// The whole-stream road, for a picture that is not interlaced and whose stored rows fit in
// WholePngStreamMaxBytes: libpng reads and checks every other chunk (the image data's run
// replaced by one empty chunk) and the image data chunks' CRCs are checked on every core,
// while libdeflate inflates the joined image data on one; the rows are then unfiltered and
// converted on every core. False sends the caller to libpng's
// road, which refuses a damaged file with its own message: this road only ever succeeds on
// a file libpng's road reads, with the same bytes.
bool ReadWholeStream(const uint8_t* Data, size_t Size, TLoaded& L, const TGraphicProgressEvent& Progress,
                     void* Sender) {
  TPngHeader Header;
  if (Size < 33 || !ReadPngHeader(Data, Header) || Header.Interlaced) return false;
  const int64_t W = Header.Width, H = Header.Height;
  const int Depth = Header.Depth, Type = Header.ColorType;
  const int FileBits = Header.Channels * Depth;
  const size_t RowBytes = PngStoredRowBytes(static_cast<int>(W), FileBits);
  const size_t Stored = static_cast<size_t>(H) * (RowBytes + 1);
  if (Stored > WholePngStreamMaxBytes) return false;
  TIdatRun Run;
  if (!FindIdatRun(Data, Size, Run) || Run.Bytes < 2) return false;

  TPngReader R(Data, Size);
  png_structp Png = R.G.Png;
  png_infop Info = R.G.Info;
  static const uint8_t EmptyIdat[12] = {0, 0, 0, 0, 'I', 'D', 'A', 'T', 0x35, 0xAF, 0x06, 0x1E};
  const size_t RunStart = Run.Offsets.front() - 8;
  const size_t RunEnd = Run.Offsets.back() + Run.Lengths.back() + 4;
  TSplicedFile Spliced{{Data, EmptyIdat, Data + RunEnd}, {RunStart, sizeof EmptyIdat, Size - RunEnd}};
  png_set_read_fn(Png, &Spliced, PngReadSpliced);
  // The image data chunk comes to CountIdatChunk instead of libpng's inflater; chunks
  // libpng does not know are skipped as before (a critical one is refused).
  static const png_byte IdatName[] = "IDAT";
  png_set_keep_unknown_chunks(Png, PNG_HANDLE_CHUNK_NEVER, nullptr, 0);
  png_set_keep_unknown_chunks(Png, PNG_HANDLE_CHUNK_NEVER, IdatName, 1);
  int IdatChunks = 0;
  png_set_read_user_chunk_fn(Png, &IdatChunks, CountIdatChunk);
  L.Out.Bitmap = &L.Bitmap;
  if (!DecodeHeader(Png, Info, L.Out) || IdatChunks != 1) return false;
  if (L.Bitmap.Width() != W || L.Bitmap.Height() != H) return false;

  TPngRowFormat Format;
  Format.Width = static_cast<int>(W);
  Format.FileBits = FileBits;
  using enum TPngRowConversion;
  if (Type == PNG_COLOR_TYPE_PALETTE && L.Out.Alpha) {
    Format.PaletteBgra = L.Out.ExpandedPalette;
    Format.Conversion = rcPaletteToBgra;
  } else if (Type == PNG_COLOR_TYPE_PALETTE || Type == PNG_COLOR_TYPE_GRAY) {
    Format.Conversion = Depth == 16   ? rcGrey16To8
                        : Depth != 2  ? rcCopy
                        : Type == PNG_COLOR_TYPE_GRAY ? rcGrey2To8
                                                      : rcUnpack2;
  } else if (Type == PNG_COLOR_TYPE_RGB) {
    Format.Conversion = Depth == 16 ? rcRgb16ToBgr : rcRgb8ToBgr;
  } else if (Type == PNG_COLOR_TYPE_GRAY_ALPHA) {
    Format.Conversion = Depth == 16 ? rcGreyAlpha16ToBgra : rcGreyAlpha8ToBgra;
  } else {
    Format.Conversion = Depth == 16 ? rcRgba16ToBgra : rcRgba8ToBgra;
  }

  TRowProgress Report(Progress, static_cast<int>(H), Sender);
  // The image data joined, unless it is one chunk.
  std::unique_ptr<uint8_t[]> Joined;
  const uint8_t* Stream = Data + Run.Offsets[0];
  if (Run.Offsets.size() > 1) {
    Joined.reset(new (std::nothrow) uint8_t[Run.Bytes]);
    if (!Joined) return false;
    AdviseLargePages(Joined.get(), Run.Bytes);
    std::vector<size_t> At(Run.Offsets.size(), 0);
    for (size_t i = 1; i < At.size(); ++i) At[i] = At[i - 1] + Run.Lengths[i - 1];
    tbb::parallel_for(tbb::blocked_range<size_t>(0, At.size(), 16), [&](const tbb::blocked_range<size_t>& B) {
      for (size_t i = B.begin(); i != B.end(); ++i)
        std::memcpy(Joined.get() + At[i], Data + Run.Offsets[i], Run.Lengths[i]);
    });
    Stream = Joined.get();
  }
  // zlib keeps to the window the stream's header declares and refuses a distance beyond
  // it; libdeflate does not look: a window other than 32 KB takes libpng's road.
  if ((Stream[0] >> 4) != 7) return false;
  std::unique_ptr<uint8_t[]> Rows(new (std::nothrow) uint8_t[Stored]);
  if (!Rows) return false;
  AdviseLargePages(Rows.get(), Stored);
  bool EndRead = false;
  std::atomic<bool> CrcFailed{false};
  libdeflate_result Inflated = LIBDEFLATE_BAD_DATA;
  tbb::parallel_invoke([&] { EndRead = ReadEnd(Png, Info); },
                       [&] {
                         tbb::parallel_for(tbb::blocked_range<size_t>(0, Run.Offsets.size(), 8),
                                           [&](const tbb::blocked_range<size_t>& B) {
                                             for (size_t i = B.begin(); i != B.end(); ++i) {
                                               const uint8_t* Body = Data + Run.Offsets[i];
                                               if (ChunkCrc(Body - 4, Body, Run.Lengths[i]) != Be32(Body + Run.Lengths[i]))
                                                 CrcFailed = true;
                                             }
                                           });
                       },
                       [&] {
                         libdeflate_decompressor* D = libdeflate_alloc_decompressor();
                         if (!D) return;
                         size_t Used = 0;
                         // Exactly the stored rows: a stream that ends early or holds more takes
                         // libpng's road, which reads what it can of it.
                         Inflated = libdeflate_zlib_decompress_ex(D, Stream, Run.Bytes, Rows.get(), Stored, &Used, nullptr);
                         libdeflate_free_decompressor(D);
                       });
  if (!EndRead || IdatChunks != 1 || CrcFailed || Inflated != LIBDEFLATE_SUCCESS) return false;
  Joined.reset();
  Report.Row(static_cast<int>(H / 2));
  TBitmap& B = L.Bitmap;
  const int Half = static_cast<int>(H / 2);
  if (!PngUnfilterAndConvert(
          Rows.get(), static_cast<int>(H), Format, [&B](int Y) { return B.ScanLine(Y); },
          [&](int Done) { Report.Row(Half + static_cast<int>((static_cast<int64_t>(Done) * (H - Half)) / H)); }))
    return false;
  Report.Row(static_cast<int>(H));
  TakeChunks(Png, Info, L);
  return true;
}

// The rows a PNG file stores, in file order: the picture's rows, or the rows of the seven
// passes of an interlaced picture one pass after another, each with its filter byte.
class TStoredRows {
 public:
  TStoredRows(const TBitmap& Bitmap, bool Interlaced) : FBitmap(Bitmap), FBits(Bitmap.BitsPerPixel()) {
    FBpp = std::max(1, FBits / 8);
    static constexpr int Adam7[7][4] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                         {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
    static constexpr int Whole[1][4] = {{0, 0, 1, 1}};
    const int W = Bitmap.Width(), H = Bitmap.Height();
    const int Count = Interlaced ? 7 : 1;
    for (int i = 0; i < Count; ++i) {
      const int* A = Interlaced ? Adam7[i] : Whole[0];
      TPass P{A[0], A[1], A[2], A[3], (W - A[0] + A[2] - 1) / A[2], (H - A[1] + A[3] - 1) / A[3], 0, FTotal, FRows};
      if (P.Width <= 0 || P.Height <= 0) continue;  // a pass with no pixel has no rows
      P.RowBytes = (static_cast<size_t>(P.Width) * static_cast<size_t>(FBits) + 7) / 8;
      FTotal += static_cast<size_t>(P.Height) * (P.RowBytes + 1);
      FRows += P.Height;
      FPasses.push_back(P);
    }
  }

  int Rows() const { return FRows; }
  size_t TotalBytes() const { return FTotal; }
  int BytesPerPixel() const { return FBpp; }
  size_t MaxRowBytes() const {
    size_t Max = 0;
    for (const TPass& P : FPasses) Max = std::max(Max, P.RowBytes);
    return Max;
  }
  size_t RowBytes(int Row) const { return PassOf(Row).RowBytes; }
  bool StartsPass(int Row) const { return PassOf(Row).FirstRow == Row; }
  // Where the row, its filter byte first, lies in the stored data.
  size_t Offset(int Row) const {
    const TPass& P = PassOf(Row);
    return P.Offset + static_cast<size_t>(Row - P.FirstRow) * (P.RowBytes + 1);
  }

  // The row's pixels as the file stores them before filtering: red, green, blue (and
  // alpha), or packed palette indices.
  void Raw(int Row, uint8_t* Dest) const {
    const TPass& P = PassOf(Row);
    const uint8_t* Src = FBitmap.ScanLine(P.Y0 + (Row - P.FirstRow) * P.DY);
    if (FBits >= 24) {
      const int Step = FBits / 8;
      for (int x = 0, Sx = P.X0 * Step; x < P.Width; ++x, Sx += P.DX * Step, Dest += Step) {
        Dest[0] = Src[Sx + 2];
        Dest[1] = Src[Sx + 1];
        Dest[2] = Src[Sx];
        if (Step == 4) Dest[3] = Src[Sx + 3];
      }
    } else if (P.DX == 1) {
      std::memcpy(Dest, Src, P.RowBytes);
    } else {
      // Palette indices of 1, 4 or 8 bits, first pixel in the high bits of a byte.
      std::memset(Dest, 0, P.RowBytes);
      const int PerByte = 8 / FBits, Mask = (1 << FBits) - 1;
      for (int x = 0; x < P.Width; ++x) {
        const int Sx = P.X0 + x * P.DX;
        const int V = (Src[Sx / PerByte] >> ((PerByte - 1 - Sx % PerByte) * FBits)) & Mask;
        Dest[x / PerByte] |= static_cast<uint8_t>(V << ((PerByte - 1 - x % PerByte) * FBits));
      }
    }
  }

 private:
  struct TPass {
    int X0, Y0, DX, DY, Width, Height;
    size_t RowBytes;
    size_t Offset;
    int FirstRow;
  };
  const TPass& PassOf(int Row) const {
    auto It = std::upper_bound(FPasses.begin(), FPasses.end(), Row,
                               [](int R, const TPass& P) { return R < P.FirstRow; });
    return *(It - 1);
  }

  const TBitmap& FBitmap;
  int FBits;
  int FBpp = 1;
  std::vector<TPass> FPasses;
  size_t FTotal = 0;
  int FRows = 0;
};

// Writes the filter byte and the filtered row at Out (N + 1 bytes). Prev is the row above
// in the same pass, or null for the first row of a pass. With several filters allowed,
// the one whose bytes, read as signed, sum to the least wins (the earlier on a tie).
void FilterRow(const uint8_t* Raw, const uint8_t* Prev, size_t N, int Bpp, int Flags, uint8_t* Out,
               uint8_t* Trial) {
  const auto Above = [&](size_t i) -> int { return Prev ? Prev[i] : 0; };
  const auto Apply = [&](int Filter, uint8_t* D) {
    D[0] = static_cast<uint8_t>(Filter);
    uint8_t* T = D + 1;
    const size_t B = std::min<size_t>(static_cast<size_t>(Bpp), N);
    switch (Filter) {
      case 0:
        std::memcpy(T, Raw, N);
        break;
      case 1:
        std::memcpy(T, Raw, B);
        for (size_t i = B; i < N; ++i) T[i] = static_cast<uint8_t>(Raw[i] - Raw[i - B]);
        break;
      case 2:
        if (!Prev) {
          std::memcpy(T, Raw, N);
          break;
        }
        for (size_t i = 0; i < N; ++i) T[i] = static_cast<uint8_t>(Raw[i] - Prev[i]);
        break;
      case 3:
        for (size_t i = 0; i < B; ++i) T[i] = static_cast<uint8_t>(Raw[i] - (Above(i) >> 1));
        for (size_t i = B; i < N; ++i) T[i] = static_cast<uint8_t>(Raw[i] - ((Raw[i - B] + Above(i)) >> 1));
        break;
      default: {
        const uint8_t* Up = Prev;
        for (size_t i = 0; i < N; ++i) {
          const int A = i >= B ? Raw[i - B] : 0;
          const int U = Up ? Up[i] : 0;
          const int C = Up && i >= B ? Up[i - B] : 0;
          const int P = A + U - C;
          const int Pa = std::abs(P - A), Pb = std::abs(P - U), Pc = std::abs(P - C);
          const int Pred = (Pa <= Pb && Pa <= Pc) ? A : Pb <= Pc ? U : C;
          T[i] = static_cast<uint8_t>(Raw[i] - Pred);
        }
      }
    }
  };
  int Only = -1, Count = 0;
  for (int F = 0; F < 5; ++F)
    if (Flags & (PNG_FILTER_NONE << F)) {
      Only = F;
      ++Count;
    }
  if (Count <= 1) {
    Apply(Count == 1 ? Only : 0, Out);
    return;
  }
  uint64_t Best = UINT64_MAX;
  for (int F = 0; F < 5; ++F) {
    if (!(Flags & (PNG_FILTER_NONE << F))) continue;
    Apply(F, Trial);
    uint64_t Sum = 0;
    for (size_t i = 1; i <= N; ++i) Sum += Trial[i] < 128 ? Trial[i] : 256 - Trial[i];
    if (Sum < Best) {
      Best = Sum;
      std::memcpy(Out, Trial, N + 1);
    }
  }
}

// The stored rows filtered into one buffer, bands of rows on every core.
std::unique_ptr<uint8_t[]> FilterRows(const TStoredRows& Rows, int Flags) {
  std::unique_ptr<uint8_t[]> Out(new uint8_t[Rows.TotalBytes()]);
  AdviseLargePages(Out.get(), Rows.TotalBytes());
  const size_t Max = Rows.MaxRowBytes();
  tbb::parallel_for(tbb::blocked_range<int>(0, Rows.Rows(), 16), [&](const tbb::blocked_range<int>& R) {
    std::vector<uint8_t> Buffers(3 * (Max + 1));
    uint8_t* Cur = Buffers.data();
    uint8_t* Prev = Cur + Max + 1;
    uint8_t* Trial = Prev + Max + 1;
    bool HavePrev = false;
    if (!Rows.StartsPass(R.begin())) {
      Rows.Raw(R.begin() - 1, Prev);
      HavePrev = true;
    }
    for (int Row = R.begin(); Row != R.end(); ++Row) {
      if (Rows.StartsPass(Row)) HavePrev = false;
      Rows.Raw(Row, Cur);
      FilterRow(Cur, HavePrev ? Prev : nullptr, Rows.RowBytes(Row), Rows.BytesPerPixel(), Flags,
                Out.get() + Rows.Offset(Row), Trial);
      std::swap(Cur, Prev);
      HavePrev = true;
    }
  });
  return Out;
}

// Header chunks of the image to write and its deflated data; no C++ object inside the
// setjmp frame.
struct TEncodeIn {
  int Width, Height;
  int ColorType;
  int Depth;
  const png_color* Palette;
  int PaletteCount;
  const png_byte* Trans;
  int TransCount;
  const png_color_16* TransColor;
  const png_text* Texts;
  int TextCount;
  bool Phys;
  png_uint_32 PhysX, PhysY;
  int PhysUnit;
  int Interlace;
  const uint8_t* Idat;
  size_t IdatSize;
};

// The image data goes in chunks of this size, as it comes from the stream.
constexpr size_t IdatChunkSize = 65536;

bool Encode(png_structp Png, png_infop Info, const TEncodeIn& In) {
  if (setjmp(png_jmpbuf(Png))) return false;
  png_set_IHDR(Png, Info, static_cast<png_uint_32>(In.Width), static_cast<png_uint_32>(In.Height), In.Depth,
               In.ColorType, In.Interlace ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  if (In.PaletteCount > 0) png_set_PLTE(Png, Info, In.Palette, In.PaletteCount);
  if (In.TransCount > 0 || In.TransColor)
    png_set_tRNS(Png, Info, In.Trans, In.TransCount, const_cast<png_color_16*>(In.TransColor));
  if (In.Phys) png_set_pHYs(Png, Info, In.PhysX, In.PhysY, In.PhysUnit);
  if (In.TextCount > 0) png_set_text(Png, Info, In.Texts, In.TextCount);
  // Writes the signature and every chunk before the image data, the texts included.
  png_write_info(Png, Info);
  static const png_byte Idat[5] = "IDAT";
  static const png_byte Iend[5] = "IEND";
  for (size_t At = 0; At < In.IdatSize; At += IdatChunkSize)
    png_write_chunk(Png, Idat, In.Idat + At, std::min(IdatChunkSize, In.IdatSize - At));
  png_write_chunk(Png, Iend, nullptr, 0);
  return true;
}
}  // namespace

qint64 PngFileSizeLimit(QIODevice& File) {
  constexpr int HeadSize = 8 + 8 + 13 + 4;  // signature, then the header chunk
  const QByteArray Head = File.read(HeadSize);
  const auto* P = reinterpret_cast<const uint8_t*>(Head.constData());
  if (Head.size() < 8 || png_sig_cmp(P, 0, 8) != 0) return -1;
  if (Head.size() < HeadSize) return HeadSize;  // the decoder tells what is missing
  TPngHeader Header;
  if (!ReadPngHeader(P, Header)) return -1;
  const int64_t W = Header.Width, H = Header.Height;
  // Rows with their filter byte; an interlaced picture has more, shorter rows.
  int64_t Raw = H * ((W * Header.Channels * Header.Depth + 7) / 8 + 1);
  if (Header.Interlaced) Raw += 4 * H + 64;
  // Deflate's stored blocks and the chunks' own bytes add little to the rows.
  const int64_t Stored = Raw + Raw / 64 + 4096;
  // An animated file holds as many frames as its control chunk says, each at most the
  // picture's size: the chunks before the picture's data are looked at for it.
  int64_t Frames = 1;
  for (int Chunk = 0; Chunk < 4096; ++Chunk) {
    uint8_t C[12];
    if (File.read(reinterpret_cast<char*>(C), 8) != 8) break;
    const int64_t Length = Be32(C);
    if (std::memcmp(C + 4, "IDAT", 4) == 0) break;
    if (std::memcmp(C + 4, "acTL", 4) == 0 && Length >= 4 && File.read(reinterpret_cast<char*>(C + 8), 4) == 4) {
      Frames = 1 + int64_t(Be32(C + 8));
      break;
    }
    if (!File.seek(File.pos() + Length + 4)) break;
  }
  return HeadSize + Stored * Frames + PictureFileExtraRoom;
}

TPngImage::TPngImage() = default;

void TPngImage::LoadFromMemory(const uint8_t* Data, size_t Size) { Load(Data, Size, true); }

void TPngImage::LoadFromMemoryRowByRow(const uint8_t* Data, size_t Size) { Load(Data, Size, false); }

void TPngImage::Load(const uint8_t* Data, size_t Size, bool WholeStreamAllowed) {
  if (!Data || Size < 8 || png_sig_cmp(Data, 0, 8) != 0) throw EInvalidGraphic(QStringLiteral("Invalid PNG data"));
  void* Sender = const_cast<void*>(static_cast<const void*>(this));
  const auto Take = [this](TLoaded& L, TPngRowsRoad Road) {
    Texts = std::move(L.Texts);
    HasPhys = L.HasPhys;
    PhysX = L.PhysX;
    PhysY = L.PhysY;
    PhysUnit = L.PhysUnit;
    FBitmap.Exchange(L.Bitmap);
    FRowsRoad = Road;
    FFileBitDepth = L.Out.BitDepth;
    FFileColorType = L.Out.ColorType;
    FTransparency = L.Out.Transparency;
    FAlphaChannel = L.Out.Alpha;
    FTransparentColor = L.Out.TransparentColor;
  };
  if (WholeStreamAllowed) {
    TLoaded Whole;
    if (ReadWholeStream(Data, Size, Whole, OnProgress, Sender)) {
      Take(Whole, TPngRowsRoad::prWholeStream);
      return;
    }
  }
  TLoaded Rows;
  ReadRowByRow(Data, Size, Rows, OnProgress, Sender);
  Take(Rows, TPngRowsRoad::prLibpngRows);
}

void TPngImage::LoadFromDevice(QIODevice& Device) {
  const QByteArray Data = Device.readAll();
  LoadFromMemory(reinterpret_cast<const uint8_t*>(Data.constData()), static_cast<size_t>(Data.size()));
}

void TPngImage::LoadFromFile(const QString& FileName) {
  const QByteArray Data = ReadPictureFile(FileName, PngFileSizeLimit);
  LoadFromMemory(reinterpret_cast<const uint8_t*>(Data.constData()), static_cast<size_t>(Data.size()));
}

QByteArray TPngImage::SaveToMemory() const {
  if (FBitmap.Empty()) throw EInvalidGraphic(QStringLiteral("Cannot save an empty PNG image"));
  const TBitmap* Src = &FBitmap;
  TBitmap Copy;
  int Bits = FBitmap.BitsPerPixel();
  if ((Bits == 32 && !FAlphaChannel) || Bits == 16) {
    Copy.Assign(&FBitmap);
    Copy.SetPixelFormat(TPixelFormat::pf24bit);
    Src = &Copy;
    Bits = 24;
  }
  TEncodeIn In{};
  In.Width = Src->Width();
  In.Height = Src->Height();
  std::vector<png_color> Pal;
  std::vector<png_byte> Trans;
  png_color_16 TransColor{};
  const bool Transparent = Src->Transparent && Bits <= 24;
  const TColor Key = Transparent ? ColorToRGB(Src->TransparentColor()) : clNone;
  if (Bits <= 8) {
    In.ColorType = PNG_COLOR_TYPE_PALETTE;
    In.Depth = Bits;
    TPaletteEntries P = Src->Palette().empty() ? DefaultPalette(Bits) : Src->Palette();
    P.resize(size_t{1} << Bits, TRGBQuad{});
    for (const TRGBQuad& Q : P) Pal.push_back({Q.rgbRed, Q.rgbGreen, Q.rgbBlue});
    In.Palette = Pal.data();
    In.PaletteCount = static_cast<int>(Pal.size());
    if (Transparent)
      for (size_t i = 0; i < P.size(); ++i)
        if (QuadToColor(P[i]) == Key) {
          Trans.assign(i + 1, 255);
          Trans[i] = 0;
          break;
        }
    In.Trans = Trans.data();
    In.TransCount = static_cast<int>(Trans.size());
  } else {
    In.ColorType = Bits == 32 ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB;
    In.Depth = 8;
    if (Transparent) {
      TransColor.red = static_cast<png_uint_16>(GetRValue(Key));
      TransColor.green = static_cast<png_uint_16>(GetGValue(Key));
      TransColor.blue = static_cast<png_uint_16>(GetBValue(Key));
      In.TransColor = &TransColor;
    }
  }
  std::vector<png_text> TextRecords(Texts.size());
  for (size_t i = 0; i < Texts.size(); ++i) {
    png_text& T = TextRecords[i];
    T.compression = Texts[i].Compressed ? PNG_TEXT_COMPRESSION_zTXt : PNG_TEXT_COMPRESSION_NONE;
    T.key = const_cast<char*>(Texts[i].Keyword.constData());
    T.text = const_cast<char*>(Texts[i].Text.constData());
    T.text_length = static_cast<size_t>(Texts[i].Text.size());
  }
  In.Texts = TextRecords.data();
  In.TextCount = static_cast<int>(TextRecords.size());
  In.Phys = HasPhys;
  In.PhysX = PhysX;
  In.PhysY = PhysY;
  In.PhysUnit = PhysUnit;
  In.Interlace = InterlaceMethod == TInterlaceMethod::imAdam7;
  int Flags = 0;
  if (Filters & FilterSet(TFilter::pfNone)) Flags |= PNG_FILTER_NONE;
  if (Filters & FilterSet(TFilter::pfSub)) Flags |= PNG_FILTER_SUB;
  if (Filters & FilterSet(TFilter::pfUp)) Flags |= PNG_FILTER_UP;
  if (Filters & FilterSet(TFilter::pfAverage)) Flags |= PNG_FILTER_AVG;
  if (Filters & FilterSet(TFilter::pfPaeth)) Flags |= PNG_FILTER_PAETH;
  if (!Flags) Flags = PNG_FILTER_NONE;

  // The image data: rows filtered in bands, then deflated in chunks, on every core.
  std::vector<uint8_t> Idat;
  {
    TRowProgress Report(OnProgress, 100, const_cast<void*>(static_cast<const void*>(this)));
    const TStoredRows Rows(*Src, In.Interlace != 0);
    try {
      const std::unique_ptr<uint8_t[]> Filtered = FilterRows(Rows, Flags);
      const size_t Total = Rows.TotalBytes();
      // zlib's strategy for filtered rows, as libpng chooses it.
      Idat = DeflateZlibChunked(Filtered.get(), Total, std::clamp(CompressionLevel, 0, 9),
                                Flags == PNG_FILTER_NONE ? TDeflateStrategy::dsDefault : TDeflateStrategy::dsFiltered,
                                DefaultDeflateChunk,
                                [&](size_t Done) { Report.Row(static_cast<int>(Done * 100 / Total)); });
    } catch (const std::bad_alloc&) {
      throw EOutOfResources("Out of memory");
    }
  }
  In.Idat = Idat.data();
  In.IdatSize = Idat.size();

  QByteArray Out;
  TPngIo Io;
  Io.Out = &Out;
  TWriteGuard G;
  G.Png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &Io, PngError, PngWarning);
  if (!G.Png) throw EOutOfResources("Out of memory");
  G.Info = png_create_info_struct(G.Png);
  if (!G.Info) throw EOutOfResources("Out of memory");
  png_set_write_fn(G.Png, &Io, PngWrite, PngFlush);
  if (!Encode(G.Png, G.Info, In)) throw EWriteError(QString::fromUtf8(Io.Message));
  return Out;
}

void TPngImage::SaveToDevice(QIODevice& Device) const {
  const QByteArray Data = SaveToMemory();
  if (Device.write(Data) != Data.size()) throw EWriteError(QStringLiteral("Erreur d'écriture du fichier PNG."));
}

void TPngImage::SaveToFile(const QString& FileName) const {
  const QByteArray Data = SaveToMemory();
  WriteFileSafely(FileName, [&](QIODevice& D) {
    if (D.write(Data) != Data.size()) throw EWriteError(QStringLiteral("Erreur d'écriture du fichier PNG."));
  });
}

void TPngImage::Assign(const TBitmap* Source) {
  FBitmap.Assign(Source);
  FAlphaChannel = false;
  FFileBitDepth = FFileColorType = 0;
  if (Source && Source->Transparent && !Source->Empty()) {
    FTransparency = TPngTransparencyMode::ptmBit;
    FTransparentColor = ColorToRGB(Source->TransparentColor());
  } else {
    FTransparency = TPngTransparencyMode::ptmNone;
    FTransparentColor = clNone;
  }
}

void TPngImage::AssignTo(TBitmap& Dest) const {
  Dest.Assign(&FBitmap);
  if (FAlphaChannel) Dest.SetPixelFormat(TPixelFormat::pf24bit);
  if (FTransparency == TPngTransparencyMode::ptmBit) {
    Dest.Transparent = true;
    Dest.SetTransparentColor(FTransparentColor);
  } else {
    Dest.Transparent = false;
  }
}

void TPngImage::CreateAlpha() {
  if (FAlphaChannel) return;
  if (FBitmap.PixelFormat() != TPixelFormat::pf32bit) {
    FBitmap.SetPixelFormat(TPixelFormat::pf32bit);
    for (int y = 0; y < FBitmap.Height(); ++y) {
      uint8_t* P = FBitmap.ScanLine(y);
      for (int x = 0; x < FBitmap.Width(); ++x) P[x * 4 + 3] = 255;
    }
  }
  FAlphaChannel = true;
  FTransparency = TPngTransparencyMode::ptmPartial;
}

void TPngImage::RemoveAlpha() {
  if (!FAlphaChannel) return;
  FBitmap.SetPixelFormat(TPixelFormat::pf24bit);
  FAlphaChannel = false;
  FTransparency = TPngTransparencyMode::ptmNone;
}
