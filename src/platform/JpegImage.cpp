/*
 * Decodes and encodes JPEG pictures in memory through libjpeg, with BGR rows passed straight
 * between the library and a TBitmap. A library error leaves by longjmp, so ReadHeader, Start,
 * ReadRows and Compress each set their own jump target and return false, and their callers throw
 * with the saved message. Objects with destructors live in those callers, since a jump would skip
 * them. Loading runs header, start and rows in that order into a local bitmap, which is exchanged
 * with FBitmap at the end, so a failed load leaves the old picture.
 */
#include "platform/JpegImage.h"

#include <cstdio>
// jpeglib.h needs FILE and size_t declared first.
#include <jerror.h>
#include <jpeglib.h>

#include <algorithm>
#include <csetjmp>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/BmpCodec.h"
#include "platform/Exceptions.h"
#include "platform/FileIO.h"

namespace {

// Mgr has to stay the first member: the library knows just its address, and the handlers cast that
// back to the whole structure.
struct TJpegError {
  jpeg_error_mgr Mgr;
  jmp_buf Jump;
  char Message[JMSG_LENGTH_MAX];
  bool Truncated = false;
};

// The library requires that this handler does not return. The text is formatted before the jump,
// while the details of the error are at hand.
void JpegErrorExit(j_common_ptr Info) {
  auto* E = reinterpret_cast<TJpegError*>(Info->err);
  (*Info->err->format_message)(Info, E->Message);
  longjmp(E->Jump, 1);
}
// Replaces the default handler, which prints to stderr.
void JpegOutputMessage(j_common_ptr) {}
// Warnings are not shown; the one of data ending before the picture is noted.
void JpegEmitMessage(j_common_ptr Info, int Level) {
  // Negative levels are warnings, the others trace messages. Data that ends early is a warning, so
  // decoding goes on and LoadFromMemory passes the flag on to FTruncated.
  if (Level < 0 && Info->err->msg_code == JWRN_JPEG_EOF) reinterpret_cast<TJpegError*>(Info->err)->Truncated = true;
  if (Level < 0) ++Info->err->num_warnings;
}

struct TDecompressGuard {
  jpeg_decompress_struct Info{};
  bool Created = false;
  ~TDecompressGuard() {
    if (Created) jpeg_destroy_decompress(&Info);
  }
};
struct TCompressGuard {
  jpeg_compress_struct Info{};
  bool Created = false;
  // jpeg_mem_dest allocates this with malloc and leaves it to the caller to free; the destructor
  // does so on success and on exceptions alike.
  unsigned char* Buffer = nullptr;
  unsigned long Size = 0;
  ~TCompressGuard() {
    if (Created) jpeg_destroy_compress(&Info);
    std::free(Buffer);
  }
};

struct TDecodeState {
  TBitmap* Bitmap;
  TRowProgress* Progress;
  const TGraphicProgressEvent* Event;
  // 1, 2, 4 or 8; overridden when FitSide is above 0.
  int Denom;
  int FitSide;  // > 0: the smallest scale in eighths whose larger side still reaches it
  bool Fast;
  bool Cmyk;
  bool Inverted;
  uint8_t* CmykRow;  // a row of four-byte pixels when Cmyk
};

// Least number of bits the first scan's coded data takes: a Huffman-coded block needs a
// code for its DC difference and one ending its AC coefficients (one bit each at least);
// a progressive DC scan one bit per block; a progressive AC scan can end 32767 blocks with
// one code of 15 bits. Arithmetic coding has no such floor.
int64_t LeastScanBits(const jpeg_decompress_struct* D) {
  if (D->arith_code) return 0;
  int64_t Blocks = 0;
  for (int i = 0; i < D->comps_in_scan; ++i) {
    const jpeg_component_info* C = D->cur_comp_info[i];
    if (C) Blocks += int64_t(C->width_in_blocks) * C->height_in_blocks;
  }
  // A baseline grey picture of 8000 x 8000 has 1000 x 1000 blocks and so needs at least 2,000,000
  // bits, or 250,000 bytes.
  if (!D->progressive_mode) return 2 * Blocks;
  if (D->Ss == 0) return Blocks;
  // Rounds up: 32767 blocks need one code, 32768 need two.
  return (Blocks + 32766) / 32767;
}

bool ReadHeader(jpeg_decompress_struct* D, TJpegError& Err, TDecodeState& S) {
  // A jump from any library call below lands here a second time with a nonzero value, the message
  // being in Err.
  if (setjmp(Err.Jump)) return false;
  jpeg_read_header(D, TRUE);
  S.Cmyk = D->jpeg_color_space == JCS_CMYK || D->jpeg_color_space == JCS_YCCK;
  S.Inverted = D->saw_Adobe_marker;
  // The library turns YCCK into CMYK but neither into BGR, so ReadRows does that last step itself.
  D->out_color_space = S.Cmyk ? JCS_CMYK : JCS_EXT_BGR;
  D->scale_num = 1;
  D->scale_denom = static_cast<unsigned>(S.Denom);
  if (S.FitSide > 0) {
    // The decoder scales by M/8 in its inverse transform: the least M that leaves the
    // larger side at least FitSide, the full size when even that is too small.
    const int64_t Side = std::max(D->image_width, D->image_height);
    // With a larger side of 4000 and FitSide 1000, M = 1 gives 500 and M = 2 gives 1000, so the
    // picture is decoded at 2/8.
    int M = 1;
    while (M < 8 && (Side * M + 7) / 8 < S.FitSide) ++M;
    D->scale_num = static_cast<unsigned>(M);
    D->scale_denom = 8;
  }
  if (S.Fast) {
    // Trades some accuracy for speed: a coarser inverse transform, and colour samples repeated
    // instead of interpolated.
    D->dct_method = JDCT_IFAST;
    D->do_fancy_upsampling = FALSE;
  }
  jpeg_calc_output_dimensions(D);
  // Limits the scaled size, so a large picture may still load at a reduced scale. ERREXIT jumps to
  // the setjmp above.
  if (static_cast<int64_t>(D->output_width) * D->output_height > MaxDecodedPixels)
    ERREXIT(D, JERR_IMAGE_TOO_BIG);
  // A size the input cannot hold (a few bytes declaring hundreds of millions of pixels) is
  // refused before the decoder or the bitmap allocate for it.
  if (LeastScanBits(D) > static_cast<int64_t>(D->src->bytes_in_buffer) * 8) {
    std::snprintf(Err.Message, sizeof Err.Message, "JPEG data too short for a %ux%u image", D->image_width,
                  D->image_height);
    return false;
  }
  return true;
}

bool Start(jpeg_decompress_struct* D, TJpegError& Err) {
  // The target set in ReadHeader died when that function returned, so a new one is needed before
  // the next library call.
  if (setjmp(Err.Jump)) return false;
  jpeg_start_decompress(D);
  return true;
}

bool ReadRows(jpeg_decompress_struct* D, TJpegError& Err, TDecodeState& S) {
  if (setjmp(Err.Jump)) return false;
  TBitmap* B = S.Bitmap;
  const int W = B->Width();
  while (D->output_scanline < D->output_height) {
    const int y = static_cast<int>(D->output_scanline);
    if (S.Cmyk) {
      JSAMPROW Row = S.CmykRow;
      jpeg_read_scanlines(D, &Row, 1);
      uint8_t* Out = B->ScanLine(y);
      const uint8_t* In = S.CmykRow;
      for (int x = 0; x < W; ++x, In += 4, Out += 3) {
        int C = In[0], M = In[1], Y = In[2], K = In[3];
        // Files with an Adobe marker are taken as stored inverted; the others are inverted here,
        // so that 255 means no ink in both cases.
        if (!S.Inverted) {
          C = 255 - C; M = 255 - M; Y = 255 - Y; K = 255 - K;
        }
        // Each colour is what its ink and the black leave, with 127 added to round to nearest. C,
        // M, Y, K of 255, 255, 0, 255 give blue 0, green 255 and red 255, which is yellow.
        Out[0] = static_cast<uint8_t>((Y * K + 127) / 255);
        Out[1] = static_cast<uint8_t>((M * K + 127) / 255);
        Out[2] = static_cast<uint8_t>((C * K + 127) / 255);
      }
    } else {
      JSAMPROW Rows[16];
      // The last group is cut short so that no row beyond the bitmap is asked for: 100 rows go as
      // six groups of 16 and one of 4. The library may deliver fewer than N, so the loop follows
      // output_scanline.
      const int N = std::min<int>(16, static_cast<int>(D->output_height) - y);
      for (int i = 0; i < N; ++i) Rows[i] = B->ScanLine(y + i);
      jpeg_read_scanlines(D, Rows, static_cast<JDIMENSION>(N));
    }
    S.Progress->Row(static_cast<int>(D->output_scanline));
  }
  jpeg_finish_decompress(D);
  return true;
}

struct TEncodeState {
  const TBitmap* Bitmap;
  TRowProgress* Progress;
  bool Bgrx;
  int Quality;
  bool Progressive;
  bool Grey;
  int Unit, XD, YD;
};

bool Compress(jpeg_compress_struct* C, TJpegError& Err, const TEncodeState& S) {
  if (setjmp(Err.Jump)) return false;
  C->image_width = static_cast<JDIMENSION>(S.Bitmap->Width());
  C->image_height = static_cast<JDIMENSION>(S.Bitmap->Height());
  C->input_components = S.Bgrx ? 4 : 3;
  C->in_color_space = S.Bgrx ? JCS_EXT_BGRX : JCS_EXT_BGR;
  // Derives its settings from the input colour space and component count, so those come before it
  // and the changes to the defaults after it.
  jpeg_set_defaults(C);
  jpeg_set_quality(C, std::clamp(S.Quality, 1, 100), TRUE);
  if (S.Grey) jpeg_set_colorspace(C, JCS_GRAYSCALE);
  // The scan script depends on the number of components, so this has to follow the switch to grey.
  if (S.Progressive) jpeg_simple_progression(C);
  C->write_JFIF_header = TRUE;
  C->density_unit = static_cast<UINT8>(S.Unit);
  C->X_density = static_cast<UINT16>(S.XD);
  C->Y_density = static_cast<UINT16>(S.YD);
  jpeg_start_compress(C, TRUE);
  const int H = S.Bitmap->Height();
  while (C->next_scanline < C->image_height) {
    const int y = static_cast<int>(C->next_scanline);
    JSAMPROW Rows[16];
    const int N = std::min(16, H - y);
    // The library's row type is not const, but compression just reads the rows.
    for (int i = 0; i < N; ++i) Rows[i] = const_cast<uint8_t*>(S.Bitmap->ScanLine(y + i));
    jpeg_write_scanlines(C, Rows, static_cast<JDIMENSION>(N));
    S.Progress->Row(static_cast<int>(C->next_scanline));
  }
  jpeg_finish_compress(C);
  return true;
}

}  // namespace

void TJPEGImage::LoadFromMemory(const uint8_t* Data, size_t Size) {
  // Any JPEG stream begins with the bytes FF D8; other data is refused before a decoder is made.
  if (!Data || Size < 4 || Data[0] != 0xFF || Data[1] != 0xD8)
    throw EInvalidGraphic(QStringLiteral("JPEG error #53"));
  TJpegError Err{};
  TDecompressGuard G;
  // Fills in the default handlers, so our own are set after it, and before the decoder is created.
  G.Info.err = jpeg_std_error(&Err.Mgr);
  Err.Mgr.error_exit = JpegErrorExit;
  Err.Mgr.output_message = JpegOutputMessage;
  Err.Mgr.emit_message = JpegEmitMessage;
  jpeg_create_decompress(&G.Info);
  G.Created = true;
  jpeg_mem_src(&G.Info, Data, static_cast<unsigned long>(Size));

  TBitmap Result;
  TDecodeState S{};
  S.Bitmap = &Result;
  S.Denom = Scale == TJPEGScale::jsHalf ? 2 : Scale == TJPEGScale::jsQuarter ? 4 : Scale == TJPEGScale::jsEighth ? 8 : 1;
  S.FitSide = FitSide;
  S.Fast = Performance == TJPEGPerformance::jpBestSpeed;
  if (!ReadHeader(&G.Info, Err, S) || !Start(&G.Info, Err))
    throw EInvalidGraphic(QString::fromLocal8Bit(Err.Message));
  Result.SetPixelFormat(TPixelFormat::pf24bit);
  // The decoder writes every pixel straight into the rows; only the rows' padding keeps
  // the white a new bitmap has.
  Result.SetSizeForOverwrite(static_cast<int>(G.Info.output_width), static_cast<int>(G.Info.output_height));
  WhitenRowPadding(Result);
  // Allocated here and not in ReadRows, where a jump would skip the vector's destructor.
  std::vector<uint8_t> CmykRow(S.Cmyk ? static_cast<size_t>(G.Info.output_width) * 4 : 0);
  S.CmykRow = CmykRow.data();
  {
    TRowProgress Report(OnProgress, Result.Height(), const_cast<void*>(static_cast<const void*>(this)));
    S.Progress = &Report;
    if (!ReadRows(&G.Info, Err, S)) throw EInvalidGraphic(QString::fromLocal8Bit(Err.Message));
  }
  FTruncated = Err.Truncated;
  // The size stored in the file, which is larger than the bitmap's when the picture was decoded at
  // a reduced scale.
  FImageWidth = static_cast<int>(G.Info.image_width);
  FImageHeight = static_cast<int>(G.Info.image_height);
  if (G.Info.saw_JFIF_marker) {
    DensityUnit = G.Info.density_unit;
    XDensity = G.Info.X_density;
    YDensity = G.Info.Y_density;
  } else {
    DensityUnit = 0;
    XDensity = YDensity = 1;
  }
  // Unit 1 is dots per inch, 2 dots per centimetre: 72 per inch becomes 72 x 39.37 = 2834.6,
  // rounded to 2835 per metre. Unit 0 gives a mere aspect ratio, so the bitmap's resolution is
  // left alone.
  if (DensityUnit == 1 || DensityUnit == 2) {
    const double PerMetre = DensityUnit == 1 ? 100.0 / 2.54 : 100.0;
    Result.XPelsPerMeter = static_cast<int>(XDensity * PerMetre + 0.5);
    Result.YPelsPerMeter = static_cast<int>(YDensity * PerMetre + 0.5);
  }
  FBitmap.Exchange(Result);
}

// Walks the markers up to the frame header and derives from its dimensions how many bytes the file
// may reasonably have; -1 when no frame header can be reached. Pixel data is not read.
qint64 JpegFileSizeLimit(QIODevice& File) {
  char Start[2];
  if (File.read(Start, 2) != 2 || uint8_t(Start[0]) != 0xFF || uint8_t(Start[1]) != 0xD8) return -1;
  // Bytes between markers are stepped over as the decoder does, up to a point.
  constexpr qint64 MaxStray = 1 << 20;
  qint64 Stray = 0;
  char C = 0;
  for (;;) {
    if (!File.getChar(&C)) return File.pos() + PictureFileExtraRoom;  // short: the decoder says so
    if (uint8_t(C) != 0xFF) {
      if (++Stray > MaxStray) return -1;
      continue;
    }
    uint8_t Marker = 0xFF;
    // Any number of FF bytes may stand before a marker's code.
    while (Marker == 0xFF) {
      if (!File.getChar(&C)) return File.pos() + PictureFileExtraRoom;
      Marker = uint8_t(C);
    }
    if (Marker == 0x00 || Marker == 0x01 || (Marker >= 0xD0 && Marker <= 0xD7)) continue;  // no length
    if (Marker == 0xD8 || Marker == 0xD9 || Marker == 0xDA) return -1;  // no frame before the scan
    uint8_t L[2];
    if (File.read(reinterpret_cast<char*>(L), 2) != 2) return File.pos() + PictureFileExtraRoom;
    const qint64 Length = (L[0] << 8) | L[1];
    // The length includes its own two bytes, so 2 is the least possible and the seek below skips
    // Length - 2.
    if (Length < 2) return -1;
    // C4, C8 and CC lie in the range of the frame markers but do not start a frame.
    const bool Frame = Marker >= 0xC0 && Marker <= 0xCF && Marker != 0xC4 && Marker != 0xC8 && Marker != 0xCC;
    if (Frame) {
      uint8_t F[6];
      if (File.read(reinterpret_cast<char*>(F), 6) != 6) return File.pos() + PictureFileExtraRoom;
      const int64_t H = (F[1] << 8) | F[2], W = (F[3] << 8) | F[4], Components = F[5];
      // A height of 0 comes later in the file: the largest the decoder accepts.
      const int64_t Pixels = H > 0 ? W * H : std::min<int64_t>(W * 65535, MaxDecodedPixels);
      // Allows 16 bytes per pixel and component: 1000 x 1000 with three components gives
      // 48,000,000 bytes plus the extra room.
      return File.pos() + Pixels * std::max<int64_t>(Components, 1) * 16 + PictureFileExtraRoom;
    }
    if (!File.seek(File.pos() + Length - 2)) return -1;
  }
}

void TJPEGImage::LoadFromDevice(QIODevice& Device) {
  const QByteArray Data = Device.readAll();
  LoadFromMemory(reinterpret_cast<const uint8_t*>(Data.constData()), static_cast<size_t>(Data.size()));
}

void TJPEGImage::LoadFromFile(const QString& FileName) {
  const QByteArray Data = ReadPictureFile(FileName, JpegFileSizeLimit);
  LoadFromMemory(reinterpret_cast<const uint8_t*>(Data.constData()), static_cast<size_t>(Data.size()));
}

void TJPEGImage::Assign(const TBitmap* Source) {
  FBitmap.Assign(Source);
  // JPEG has neither a palette nor transparency, so the picture takes the form it would have after
  // loading.
  if (!FBitmap.Empty()) FBitmap.SetPixelFormat(TPixelFormat::pf24bit);
  FBitmap.Transparent = false;
}

QByteArray TJPEGImage::SaveToMemory() const {
  if (FBitmap.Empty()) throw EInvalidGraphic(QStringLiteral("Cannot save an empty JPEG image"));
  // 65500 is the largest side libjpeg accepts.
  if (FBitmap.Width() > 65500 || FBitmap.Height() > 65500)
    throw EWriteError(QStringLiteral("Image trop grande pour le format JPEG."));
  const TBitmap* Src = &FBitmap;
  TBitmap Copy;
  // Formats other than 24 and 32 bits are converted in a copy, since saving must not change the
  // image itself.
  if (FBitmap.PixelFormat() != TPixelFormat::pf24bit && FBitmap.PixelFormat() != TPixelFormat::pf32bit) {
    Copy.Assign(&FBitmap);
    Copy.SetPixelFormat(TPixelFormat::pf24bit);
    Src = &Copy;
  }
  TJpegError Err{};
  TCompressGuard G;
  G.Info.err = jpeg_std_error(&Err.Mgr);
  Err.Mgr.error_exit = JpegErrorExit;
  Err.Mgr.output_message = JpegOutputMessage;
  jpeg_create_compress(&G.Info);
  G.Created = true;
  jpeg_mem_dest(&G.Info, &G.Buffer, &G.Size);
  TEncodeState S{};
  S.Bitmap = Src;
  S.Bgrx = Src->PixelFormat() == TPixelFormat::pf32bit;
  S.Quality = CompressionQuality;
  S.Progressive = ProgressiveEncoding;
  S.Grey = Grayscale;
  S.Unit = (DensityUnit >= 0 && DensityUnit <= 2) ? DensityUnit : 0;
  // The density fields of the file have 16 bits, and a density of 0 has no meaning there.
  S.XD = std::clamp(XDensity, 1, 65535);
  S.YD = std::clamp(YDensity, 1, 65535);
  {
    TRowProgress Report(OnProgress, Src->Height(), const_cast<void*>(static_cast<const void*>(this)));
    S.Progress = &Report;
    if (!Compress(&G.Info, Err, S)) throw EWriteError(QString::fromLocal8Bit(Err.Message));
  }
  // Copies the bytes, because the guard frees its buffer on return. Buffer and Size are final only
  // after Compress, as the library may replace the buffer while it grows.
  return QByteArray(reinterpret_cast<const char*>(G.Buffer), static_cast<qsizetype>(G.Size));
}

void TJPEGImage::SaveToDevice(QIODevice& Device) const {
  const QByteArray Data = SaveToMemory();
  if (Device.write(Data) != Data.size()) throw EWriteError(QStringLiteral("Erreur d'écriture du fichier JPEG."));
}

void TJPEGImage::SaveToFile(const QString& FileName) const {
  // Encoding comes first, so an error in it is thrown before the target file is dealt with.
  const QByteArray Data = SaveToMemory();
  WriteFileSafely(FileName, [&](QIODevice& D) {
    if (D.write(Data) != Data.size()) throw EWriteError(QStringLiteral("Erreur d'écriture du fichier JPEG."));
  });
}
