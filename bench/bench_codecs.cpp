// Image codecs on a 6000 x 4000 photograph: our PNG, JPEG and BMP classes against the
// same work done by calling libpng and libjpeg-turbo directly, JPEG thumbnails at one
// eighth, and colour reduction to 256 colours with Floyd-Steinberg dithering.
//
// The photograph is the MATE wallpaper "Elephants" (scripts/deps.sh installs it),
// scaled by ImageMagick to 6000 x 4000 once and kept in the system's temporary folder.
#include <benchmark/benchmark.h>
#include <png.h>
#include <tbb/task_arena.h>

#include <cstdio>
#include <jpeglib.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <csetjmp>
#include <cstdlib>
#include <thread>
#include <memory>
#include <vector>

#include "files/BmpCouleurs.h"
#include "files/JpegUtils.h"
#include "platform/BmpCodec.h"
#include "platform/ColorReduction.h"
#include "platform/JpegImage.h"
#include "platform/PngImage.h"

#include "BenchPictures.h"

namespace {

// Ok stays false until every step of the preparation is done, so a half-filled fixture is never
// measured.
struct TFixture {
  TBitmap Photo;
  QByteArray Jpeg, Png, Bmp;
  QString JpegFile;
  bool Ok = false;
  QString Error;
};

// All the inputs come from one JPEG: its bytes are decoded to Photo, and the PNG and BMP files are
// then written from those same pixels. An early return leaves Ok false.
void MakeFixture(TFixture& R) {
  {
    R.JpegFile = PhotographFile(6000, 4000, &R.Error);
    if (R.JpegFile.isEmpty()) return;
    QFile In(R.JpegFile);
    if (!In.open(QIODevice::ReadOnly)) return;
    R.Jpeg = In.readAll();
    TJPEGImage J;
    J.LoadFromMemory(reinterpret_cast<const uint8_t*>(R.Jpeg.constData()), static_cast<size_t>(R.Jpeg.size()));
    R.Photo.Assign(&J.Bitmap());
    TPngImage Png;
    Png.Assign(&R.Photo);
    R.Png = Png.SaveToMemory();
    R.Bmp = SaveBmpToMemory(R.Photo);
    // The size is checked so that the figures cannot come from a picture other than 6000 x 4000.
    R.Ok = R.Photo.Width() == 6000 && R.Photo.Height() == 4000;
  }
}

// Made is set before the attempt, so a failure is not tried again by each benchmark; they all get
// the same fixture with Ok false and are skipped.
TFixture& Fixture() {
  static TFixture F;
  static bool Made = false;
  if (!Made) {
    Made = true;
    MakeFixture(F);
  }
  return F;
}

// A macro and not a function because it declares F in the calling benchmark and returns from it.
// It must come before the timing loop, in a function returning void.
#define NEED_FIXTURE(State)                                       \
  TFixture& F = Fixture();                                        \
  if (!F.Ok) {                                                    \
    State.SkipWithError(F.Error.toStdString().c_str());           \
    return;                                                       \
  }

const uint8_t* Bytes(const QByteArray& A) { return reinterpret_cast<const uint8_t*>(A.constData()); }

// ---- direct library calls, the reference for the overhead of our classes

struct TMemReader {
  const uint8_t* Data;
  // Pos counts the bytes already handed to libpng; the read callback moves it on.
  size_t Size, Pos;
};

// Decodes the whole file into one block of packed rows in BGR order, the order of the bitmap's
// pixels.
void DirectPngDecode(const QByteArray& Data, std::vector<uint8_t>& Out) {
  png_structp Png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop Info = png_create_info_struct(Png);
  TMemReader R{Bytes(Data), static_cast<size_t>(Data.size()), 0};
  // libpng reports an error by jumping back to this point, where its structures are released and
  // the function returns.
  if (setjmp(png_jmpbuf(Png))) {
    png_destroy_read_struct(&Png, &Info, nullptr);
    return;
  }
  // A lambda turns into a plain C function pointer only if it captures nothing, so the reader's
  // state travels through libpng's own I/O pointer.
  png_set_read_fn(Png, &R, [](png_structp P, png_bytep D, size_t N) {
    auto* M = static_cast<TMemReader*>(png_get_io_ptr(P));
    memcpy(D, M->Data + M->Pos, N);
    M->Pos += N;
  });
  png_read_info(Png, Info);
  // PNG stores red first, so libpng is asked to swap the channels. The update call must follow it
  // and come before the row size is read, since that size describes the rows after the
  // transformations.
  png_set_bgr(Png);
  png_read_update_info(Png, Info);
  const size_t Stride = png_get_rowbytes(Png, Info);
  const png_uint_32 H = png_get_image_height(Png, Info);
  Out.resize(Stride * H);
  std::vector<png_bytep> Rows(H);
  // libpng reads a whole image through a table of row pointers; each points into Out, so no row is
  // copied afterwards.
  for (png_uint_32 y = 0; y < H; ++y) Rows[y] = Out.data() + Stride * y;
  png_read_image(Png, Rows.data());
  png_read_end(Png, Info);
  png_destroy_read_struct(&Png, &Info, nullptr);
}

void DirectPngEncode(const TBitmap& B, QByteArray& Out) {
  png_structp Png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop Info = png_create_info_struct(Png);
  if (setjmp(png_jmpbuf(Png))) {
    png_destroy_write_struct(&Png, &Info);
    return;
  }
  png_set_write_fn(
      Png, &Out,
      [](png_structp P, png_bytep D, size_t N) {
        static_cast<QByteArray*>(png_get_io_ptr(P))->append(reinterpret_cast<const char*>(D), static_cast<qsizetype>(N));
      },
      nullptr);
  png_set_IHDR(Png, Info, B.Width(), B.Height(), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_set_compression_level(Png, 7);
  // Naming one filter spares libpng the comparison of several filters on each row. Sub stores each
  // byte as its difference from the same channel of the pixel to the left.
  png_set_filter(Png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
  png_write_info(Png, Info);
  // The bitmap's rows are BGR and the file's are RGB; the swap has to be set before the first row
  // is written.
  png_set_bgr(Png);
  for (int y = 0; y < B.Height(); ++y) png_write_row(Png, const_cast<uint8_t*>(B.ScanLine(y)));
  png_write_end(Png, Info);
  png_destroy_write_struct(&Png, &Info);
}

// Denom 1 decodes at full size. Denom 8 makes libjpeg produce a single pixel from each 8 x 8
// block, so 6000 x 4000 comes out as 750 x 500 without a full decode first.
void DirectJpegDecode(const QByteArray& Data, int Denom, std::vector<uint8_t>& Out) {
  jpeg_decompress_struct D;
  jpeg_error_mgr E;
  // The error manager must be in place before the structure is created, because creation can
  // already report an error. The standard handler ends the program on a fatal error, which is why
  // there is no jump point here as there is for libpng.
  D.err = jpeg_std_error(&E);
  jpeg_create_decompress(&D);
  jpeg_mem_src(&D, Bytes(Data), static_cast<unsigned long>(Data.size()));
  jpeg_read_header(&D, TRUE);
  // Reading the header sets the default output format, so the colour space and scale are changed
  // after it and before decompression starts. JCS_EXT_BGR is an extension of libjpeg-turbo.
  D.out_color_space = JCS_EXT_BGR;
  D.scale_num = 1;
  D.scale_denom = static_cast<unsigned>(Denom);
  jpeg_start_decompress(&D);
  // Rounds the row up to a multiple of four bytes: at one eighth, 750 * 3 = 2250 becomes 2252,
  // while the full row of 18000 stays as it is.
  const size_t Stride = (static_cast<size_t>(D.output_width) * 3 + 3) & ~size_t{3};
  Out.resize(Stride * D.output_height);
  // libjpeg advances output_scanline itself with each row read, which both ends the loop and
  // places the next row.
  while (D.output_scanline < D.output_height) {
    JSAMPROW Row = Out.data() + Stride * D.output_scanline;
    jpeg_read_scanlines(&D, &Row, 1);
  }
  jpeg_finish_decompress(&D);
  jpeg_destroy_decompress(&D);
}

void DirectJpegEncode(const TBitmap& B, QByteArray& Out) {
  jpeg_compress_struct C;
  jpeg_error_mgr E;
  C.err = jpeg_std_error(&E);
  jpeg_create_compress(&C);
  unsigned char* Buffer = nullptr;
  unsigned long Size = 0;
  // A null buffer with size zero makes libjpeg allocate the memory and enlarge it as needed. The
  // buffer then belongs to the caller, hence the free at the end.
  jpeg_mem_dest(&C, &Buffer, &Size);
  C.image_width = B.Width();
  C.image_height = B.Height();
  C.input_components = 3;
  C.in_color_space = JCS_EXT_BGR;
  // The defaults depend on the input colour space, so that is set first; they would also overwrite
  // the quality, so that is set after.
  jpeg_set_defaults(&C);
  jpeg_set_quality(&C, 90, TRUE);
  jpeg_start_compress(&C, TRUE);
  while (C.next_scanline < C.image_height) {
    JSAMPROW Row = const_cast<uint8_t*>(B.ScanLine(static_cast<int>(C.next_scanline)));
    jpeg_write_scanlines(&C, &Row, 1);
  }
  jpeg_finish_compress(&C);
  jpeg_destroy_compress(&C);
  // Buffer and Size hold their final values only once compression is finished. The constructor
  // copies the bytes, so the buffer can be freed straight after.
  Out = QByteArray(reinterpret_cast<const char*>(Buffer), static_cast<qsizetype>(Size));
  free(Buffer);
}

// ---- benchmarks

// Our reader on the number of threads the argument gives (on one, the CPU time is the
// whole decode's).
void BM_PngDecode(benchmark::State& State) {
  NEED_FIXTURE(State);
  // The arena limits how many threads can take part in the TBB work started inside execute. It is
  // made once, outside the timing.
  tbb::task_arena Arena(static_cast<int>(State.range(0)));
  for (auto _ : State) {
    TPngImage P;
    Arena.execute([&] { P.LoadFromMemory(Bytes(F.Png), static_cast<size_t>(F.Png.size())); });
    benchmark::DoNotOptimize(P.Bitmap().ScanLine(0));
  }
}
void BM_PngDecodeLibpng(benchmark::State& State) {
  NEED_FIXTURE(State);
  std::vector<uint8_t> Out;
  for (auto _ : State) {
    // Swapping with an empty vector gives the memory back, which clear would not do. Each
    // iteration thus pays for a new buffer, as the benchmark of our class does with a new image.
    std::vector<uint8_t>().swap(Out);
    DirectPngDecode(F.Png, Out);
    benchmark::DoNotOptimize(Out.data());
  }
}
// Our writer on the number of threads the argument gives; the counters give the file's
// size and its ratio to the one zlib stream libpng writes of the same rows.
void BM_PngEncode(benchmark::State& State) {
  NEED_FIXTURE(State);
  TPngImage P;
  P.Assign(&F.Photo);  // the pixels are in the image before the timing starts
  tbb::task_arena Arena(static_cast<int>(State.range(0)));
  qsizetype Size = 0;
  for (auto _ : State) {
    QByteArray Out;
    Arena.execute([&] { Out = P.SaveToMemory(); });
    Size = Out.size();
    benchmark::DoNotOptimize(Out.data());
  }
  // The libpng file is written once, after the timing loop of the first run to get here, and its
  // size then serves for every thread count.
  static const qsizetype LibpngSize = [&] {
    QByteArray Out;
    DirectPngEncode(F.Photo, Out);
    return Out.size();
  }();
  State.counters["bytes"] = static_cast<double>(Size);
  // Above 1 our file is the larger: 1.02 means two percent more bytes than libpng's.
  State.counters["vs_libpng"] = static_cast<double>(Size) / static_cast<double>(LibpngSize);
}
void BM_PngEncodeLibpng(benchmark::State& State) {
  NEED_FIXTURE(State);
  for (auto _ : State) {
    QByteArray Out;
    DirectPngEncode(F.Photo, Out);
    benchmark::DoNotOptimize(Out.data());
  }
}
void BM_JpegDecode(benchmark::State& State) {
  NEED_FIXTURE(State);
  for (auto _ : State) {
    TJPEGImage J;
    J.LoadFromMemory(Bytes(F.Jpeg), static_cast<size_t>(F.Jpeg.size()));
    benchmark::DoNotOptimize(J.Bitmap().ScanLine(0));
  }
}
void BM_JpegDecodeLibjpeg(benchmark::State& State) {
  NEED_FIXTURE(State);
  std::vector<uint8_t> Out;
  for (auto _ : State) {
    std::vector<uint8_t>().swap(Out);
    DirectJpegDecode(F.Jpeg, 1, Out);
    benchmark::DoNotOptimize(Out.data());
  }
}
void BM_JpegEncode(benchmark::State& State) {
  NEED_FIXTURE(State);
  TJPEGImage J;
  J.Assign(&F.Photo);  // the pixels are in the image before the timing starts
  for (auto _ : State) {
    QByteArray Out = J.SaveToMemory();
    benchmark::DoNotOptimize(Out.data());
  }
}
void BM_JpegEncodeLibjpeg(benchmark::State& State) {
  NEED_FIXTURE(State);
  for (auto _ : State) {
    QByteArray Out;
    DirectJpegEncode(F.Photo, Out);
    benchmark::DoNotOptimize(Out.data());
  }
}
void BM_JpegThumbnailEighth(benchmark::State& State) {
  NEED_FIXTURE(State);
  for (auto _ : State) {
    TMyJpegImage J;
    // The mode has to be set before loading, since the load is what does the decoding.
    J.ThumbMode = true;
    J.LoadFromFile(F.JpegFile);
    benchmark::DoNotOptimize(J.Bitmap().ScanLine(0));
  }
}
void BM_JpegThumbnailEighthLibjpeg(benchmark::State& State) {
  NEED_FIXTURE(State);
  std::vector<uint8_t> Out;
  for (auto _ : State) {
    // The file is read again in each iteration because the thumbnail class above also loads from
    // disk; both figures include that reading.
    QFile In(F.JpegFile);
    In.open(QIODevice::ReadOnly);
    const QByteArray Data = In.readAll();
    std::vector<uint8_t>().swap(Out);
    DirectJpegDecode(Data, 8, Out);
    benchmark::DoNotOptimize(Out.data());
  }
}
void BM_BmpRead(benchmark::State& State) {
  NEED_FIXTURE(State);
  for (auto _ : State) {
    TBitmap B;
    LoadBmpFromMemory(Bytes(F.Bmp), static_cast<size_t>(F.Bmp.size()), B);
    benchmark::DoNotOptimize(B.ScanLine(0));
  }
}
void BM_BmpWrite(benchmark::State& State) {
  NEED_FIXTURE(State);
  for (auto _ : State) {
    QByteArray Out = SaveBmpToMemory(F.Photo);
    benchmark::DoNotOptimize(Out.data());
  }
}
void BM_Reduce256Dither(benchmark::State& State) {
  NEED_FIXTURE(State);
  for (auto _ : State) {
    TBitmap Out;
    ReduceColors(F.Photo, Out, TColorReduction::rmQuantize, TDitherMode::dmFloydSteinberg, 8);
    benchmark::DoNotOptimize(Out.ScanLine(0));
  }
}
void BM_ReduceBitmapColors256Dither(benchmark::State& State) {
  NEED_FIXTURE(State);
  for (auto _ : State) {
    // This reduction works in place, so each iteration needs a new copy of the photograph, made
    // with the clock stopped. ReduceColors above writes to a separate bitmap and needs no such
    // copy.
    State.PauseTiming();
    TBitmap B;
    B.Assign(&F.Photo);
    State.ResumeTiming();
    ReduceBitmapColors(&B, 256, rfDither, nullptr);
    benchmark::DoNotOptimize(B.ScanLine(0));
  }
}

}  // namespace

// Wall time is used because work done on other threads does not show in the calling thread's CPU
// time. The macro ends without a semicolon so that the thread counts can be chained on below.
#define CODEC_BENCH(Name) BENCHMARK(Name)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime()
// 1, 2, 4 and 8 threads, and every core of this machine (compare.sh reads that row).
void ThreadCounts(benchmark::internal::Benchmark* B) {
  // The library may answer 0 when it cannot tell the number of cores; no row is added then.
  const int Cores = int(std::thread::hardware_concurrency());
  for (int Threads : {1, 2, 4, 8}) B->Arg(Threads);
  // Avoids registering a count twice: 8 cores add nothing, 12 cores add a row for 12.
  if (Cores > 0 && Cores != 1 && Cores != 2 && Cores != 4 && Cores != 8) B->Arg(Cores);
}
CODEC_BENCH(BM_PngDecode)->Apply(ThreadCounts);
CODEC_BENCH(BM_PngDecodeLibpng);
CODEC_BENCH(BM_PngEncode)->Apply(ThreadCounts);
CODEC_BENCH(BM_PngEncodeLibpng);
CODEC_BENCH(BM_JpegDecode);
CODEC_BENCH(BM_JpegDecodeLibjpeg);
CODEC_BENCH(BM_JpegEncode);
CODEC_BENCH(BM_JpegEncodeLibjpeg);
CODEC_BENCH(BM_JpegThumbnailEighth);
CODEC_BENCH(BM_JpegThumbnailEighthLibjpeg);
CODEC_BENCH(BM_BmpRead);
CODEC_BENCH(BM_BmpWrite);
CODEC_BENCH(BM_Reduce256Dither);
CODEC_BENCH(BM_ReduceBitmapColors256Dither);
