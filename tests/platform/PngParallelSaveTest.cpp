// The PNG writer deflates its image data in chunks on every core: the file must be the
// same bytes whatever the number of threads, read back by libpng and ImageMagick with
// every pixel, and the chunked stream must stay as small as one zlib stream.
#include <gtest/gtest.h>
#include <tbb/global_control.h>
#include <tbb/task_arena.h>
#include <zlib.h>

#include <QFile>
#include <QTemporaryDir>
#include <vector>

#include "platform/ChunkedDeflate.h"
#include "platform/ColorReduction.h"
#include "platform/PngImage.h"
#include "support/BitmapTest.h"
#include "support/ExternalReader.h"

using namespace gwtest;

namespace {

QByteArray SaveWithThreads(const TPngImage& Png, int Threads) {
  // The single-thread case limits TBB for the whole process while Limit lives, so SaveToMemory
  // cannot get a second worker. The arena used for other counts is an upper bound on the threads
  // that join, not a promise that all of them do.
  if (Threads == 1) {
    tbb::global_control Limit(tbb::global_control::max_allowed_parallelism, 1);
    return Png.SaveToMemory();
  }
  tbb::task_arena Arena(Threads);
  QByteArray Out;
  Arena.execute([&] { Out = Png.SaveToMemory(); });
  return Out;
}

// A picture with smooth areas and detail, in the depth the case asks.
std::unique_ptr<TBitmap> CasePicture(int Bits, int W, int H) {
  auto P = TestPicture(W, H, 7);
  if (Bits == 32) {
    P->SetPixelFormat(TPixelFormat::pf32bit);
    for (int y = 0; y < H; ++y) {
      uint8_t* Row = P->ScanLine(y);
      // Alpha is the fourth byte of each pixel and changes along both axes, wrapping at 256: x =
      // 100, y = 10 gives 310 & 255 = 54. Swapped or shifted rows therefore show in the alpha too.
      for (int x = 0; x < W; ++x) Row[4 * x + 3] = static_cast<uint8_t>((x * 3 + y) & 255);
    }
  } else if (Bits < 24) {
    // Depths below 24 are reached by reducing the colours into a second bitmap. A 24-bit case
    // skips both branches, and the test asserts the resulting depth before it saves.
    auto Reduced = std::make_unique<TBitmap>();
    ReduceColors(*P, *Reduced, TColorReduction::rmQuantize, TDitherMode::dmNearest, Bits);
    return Reduced;
  }
  return P;
}

// Name becomes part of the test's name, so it must be unique and hold only letters, digits and
// underscores.
struct TSaveCase {
  const char* Name;
  int Bits;
  int Width, Height;
  bool Interlaced;
  TFilters Filters;
  int Level;
};

const TFilters AllFilters = FilterSet(TFilter::pfNone) | FilterSet(TFilter::pfSub) | FilterSet(TFilter::pfUp) |
                            FilterSet(TFilter::pfAverage) | FilterSet(TFilter::pfPaeth);

class PngParallelSave : public ::testing::TestWithParam<TSaveCase> {};

TEST_P(PngParallelSave, SameBytesOnOneAndEightThreadsAndReadsBackEverywhere) {
  const TSaveCase& C = GetParam();
  const auto Picture = CasePicture(C.Bits, C.Width, C.Height);
  ASSERT_EQ(Picture->BitsPerPixel(), C.Bits);
  TPngImage Png;
  Png.Assign(Picture.get());
  if (C.Bits == 32) Png.CreateAlpha();
  Png.InterlaceMethod = C.Interlaced ? TInterlaceMethod::imAdam7 : TInterlaceMethod::imNone;
  Png.Filters = C.Filters;
  Png.CompressionLevel = C.Level;
  Png.Texts.push_back({"Comment", "essai", false});

  const QByteArray One = SaveWithThreads(Png, 1);
  const QByteArray Eight = SaveWithThreads(Png, 8);
  ASSERT_FALSE(One.isEmpty());
  // EXPECT_TRUE on the comparison keeps a failure short: it reports the two sizes instead of
  // printing both files. The checks below read only One, and this equality carries their result
  // over to Eight.
  EXPECT_TRUE(One == Eight) << "sizes " << One.size() << " and " << Eight.size();

  TPngImage Back;  // libpng
  Back.LoadFromMemory(reinterpret_cast<const uint8_t*>(One.constData()), static_cast<size_t>(One.size()));
  ASSERT_EQ(Back.Bitmap().BitsPerPixel(), C.Bits);
  EXPECT_EQ(Back.Bitmap().Palette(), Picture->Palette());
  EXPECT_TRUE(SameBitmaps(*Picture, Back.Bitmap()));
  // Alpha is compared here byte by byte, and ASSERT_EQ stops at the first wrong pixel instead of
  // reporting thousands.
  if (C.Bits == 32) {
    for (int y = 0; y < C.Height; ++y)
      for (int x = 0; x < C.Width; ++x)
        ASSERT_EQ(Picture->ScanLine(y)[4 * x + 3], Back.Bitmap().ScanLine(y)[4 * x + 3]) << x << ", " << y;
  }
  ASSERT_EQ(Back.Texts.size(), 1u);
  EXPECT_EQ(Back.Texts[0].Text, QByteArray("essai"));

  QTemporaryDir Dir;
  const QString F = Dir.filePath("out.png");
  QFile Out(F);
  ASSERT_TRUE(Out.open(QIODevice::WriteOnly));
  Out.write(One);
  // Closing writes out the buffered bytes; ImageMagick opens the file by its path and could
  // otherwise find it short.
  Out.close();
  TExternalImage E;
  QString Error;
  ASSERT_TRUE(ReadWithImageMagick(F, E, Error)) << Error.toStdString();
  EXPECT_TRUE(SameAsExternal(E, *Picture, C.Bits == 32));
  EXPECT_EQ(Identify(F, "%[interlace]").toStdString(), C.Interlaced ? "PNG" : "None");
}

// Each picture holds several chunks of deflated data; odd sizes leave partial bytes and
// empty interlace passes.
INSTANTIATE_TEST_SUITE_P(
    Cases, PngParallelSave,
    ::testing::Values(TSaveCase{"Rgb_Sub_7", 24, 501, 397, false, FilterSet(TFilter::pfSub), 7},
                      TSaveCase{"Rgb_All_9_Interlaced", 24, 433, 301, true, AllFilters, 9},
                      TSaveCase{"Rgba_Paeth_Up_6", 32, 389, 257, false,
                                FilterSet(TFilter::pfPaeth) | FilterSet(TFilter::pfUp), 6},
                      TSaveCase{"Rgba_Average_1_Interlaced", 32, 300, 250, true, FilterSet(TFilter::pfAverage), 1},
                      TSaveCase{"Palette8_None_0", 8, 700, 500, false, FilterSet(TFilter::pfNone), 0},
                      TSaveCase{"Palette4_All_7_Interlaced", 4, 1203, 611, true, AllFilters, 7},
                      TSaveCase{"Palette1_Sub_9", 1, 2049, 1030, false, FilterSet(TFilter::pfSub), 9},
                      TSaveCase{"Palette1_Up_5_Interlaced_OneRow", 1, 13, 1, true, FilterSet(TFilter::pfUp), 5}),
    [](const ::testing::TestParamInfo<TSaveCase>& I) { return std::string(I.param.Name); });

// Makes the same bytes on every run from a fixed seed: noise of 0 to 3, a slow step on every third
// byte, and 40 more in one run of 1500 bytes out of three. At i = 4500 the step is 1 and the 40
// applies, so the byte lies between 41 and 44. The mix compresses, but not to almost nothing,
// which keeps the size comparison meaningful.
std::vector<uint8_t> RowsLikeAPhoto(size_t Size) {
  std::vector<uint8_t> D(Size);
  uint32_t S = 99;
  for (size_t i = 0; i < Size; ++i) {
    S = S * 1664525u + 1013904223u;
    D[i] = static_cast<uint8_t>((i % 3 == 0 ? (i / 4000) % 7 : 0) + (S >> 30) + ((i / 1500) % 3 == 0 ? 40 : 0));
  }
  return D;
}

std::vector<uint8_t> Inflate(const std::vector<uint8_t>& Z, size_t Expected) {
  // The 16 spare bytes let a stream that yields slightly too much inflate fully and fail on its
  // length, and keep the buffer from being empty when nothing is expected. uncompress then
  // replaces Len with the true length.
  std::vector<uint8_t> Out(Expected + 16);
  uLongf Len = static_cast<uLongf>(Out.size());
  EXPECT_EQ(uncompress(Out.data(), &Len, Z.data(), static_cast<uLong>(Z.size())), Z_OK);
  Out.resize(Len);
  return Out;
}

TEST(ChunkedDeflate, ZlibInflatesEveryChunkingBackToTheData) {
  const size_t Chunk = 32768;
  // The sizes sit on both sides of a chunk border, where joining goes wrong most easily. The last
  // one, 98381 bytes, is three full chunks and a rest of 77.
  for (const size_t Size : {size_t(0), size_t(1), Chunk - 1, Chunk, Chunk + 1, 3 * Chunk + 77}) {
    for (const int Level : {0, 1, 6, 9}) {
      SCOPED_TRACE(testing::Message() << "size " << Size << " level " << Level);
      const std::vector<uint8_t> In = RowsLikeAPhoto(Size);
      std::vector<size_t> Reports;
      // The callback appends to a plain vector without a lock, so DeflateZlibChunked must not run
      // it on two threads at once. It has to report rising totals that end at the full size.
      const std::vector<uint8_t> Z = DeflateZlibChunked(In.data(), In.size(), Level, TDeflateStrategy::dsFiltered,
                                                        Chunk, [&](size_t Done) { Reports.push_back(Done); });
      EXPECT_EQ(Inflate(Z, Size), In);  // zlib checks the joined Adler-32 too
      // Empty input need not report any progress, so back() is reached only when there was data.
      // The sorted check below also holds for an empty list.
      if (Size > 0) {
        ASSERT_FALSE(Reports.empty());
        EXPECT_EQ(Reports.back(), Size);
      }
      EXPECT_TRUE(std::is_sorted(Reports.begin(), Reports.end()));
    }
  }
}

TEST(ChunkedDeflate, ChunkedStreamStaysWithinOnePercentOfOneStream) {
  const std::vector<uint8_t> In = RowsLikeAPhoto(size_t{3} << 20);
  for (const int Level : {1, 7, 9}) {
    SCOPED_TRACE(Level);
    const std::vector<uint8_t> Chunked =
        DeflateZlibChunked(In.data(), In.size(), Level, TDeflateStrategy::dsFiltered);
    // compressBound gives room for the worst case, so the single deflate call with Z_FINISH can
    // reach Z_STREAM_END.
    std::vector<uint8_t> Whole(compressBound(static_cast<uLong>(In.size())));
    z_stream Z{};
    // The reference stream uses the same level and the filtered strategy, so that what is measured
    // is mainly the cost of cutting the data into chunks.
    ASSERT_EQ(deflateInit2(&Z, Level, Z_DEFLATED, 15, 8, Z_FILTERED), Z_OK);
    Z.next_in = const_cast<Bytef*>(In.data());
    Z.avail_in = static_cast<uInt>(In.size());
    Z.next_out = Whole.data();
    Z.avail_out = static_cast<uInt>(Whole.size());
    ASSERT_EQ(deflate(&Z, Z_FINISH), Z_STREAM_END);
    const size_t WholeSize = Z.total_out;
    deflateEnd(&Z);
    // Multiplying both sides keeps the comparison in whole numbers: against 1000000 bytes, a
    // chunked stream may take at most 1009999.
    EXPECT_LT(Chunked.size() * 100, WholeSize * 101) << Chunked.size() << " against " << WholeSize;
    EXPECT_EQ(Inflate(Chunked, In.size()), In);
  }
}

}  // namespace
