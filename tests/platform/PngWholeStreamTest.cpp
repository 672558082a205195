// The PNG reader's whole-stream road (libdeflate, rows on every core) against libpng's rows:
// for every colour type and depth, every filter, palettes with and without transparency,
// it gives the same bitmap byte for byte on one thread and on eight; damaged and unusual
// files are refused or read exactly as libpng's rows refuse or read them.
#include <gtest/gtest.h>
#include <tbb/task_arena.h>
#include <zlib.h>

#include <QByteArray>
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "platform/Exceptions.h"
#include "platform/PngImage.h"
#include "platform/PngRows.h"

namespace {

// PNG stores its numbers with the highest byte first: 0x01020304 becomes 01 02 03 04. The shift
// goes 24, 16, 8, 0 and the cast keeps the low eight bits.
QByteArray Be32(uint32_t V) {
  QByteArray B(4, '\0');
  for (int i = 0; i < 4; ++i) B[i] = static_cast<char>(V >> (24 - 8 * i));
  return B;
}

// The length counts the body alone, while the CRC covers the type and the body. Each chunk is thus
// 12 bytes longer than its body; the damage cases below count on that to find their byte.
QByteArray Chunk(const char* Type, const QByteArray& Body) {
  const QByteArray Typed = QByteArray(Type) + Body;
  const auto Crc = static_cast<uint32_t>(
      crc32(0, reinterpret_cast<const Bytef*>(Typed.constData()), static_cast<uInt>(Typed.size())));
  return Be32(static_cast<uint32_t>(Body.size())) + Typed + Be32(Crc);
}

// WindowBits is the power of two of the window, so 9 means 512 bytes. Level 0 stores the data
// without compressing it, which a test uses to get a large stream. deflateBound is asked after the
// setup, so it fits these settings and one call with Z_FINISH is enough.
QByteArray Deflate(const QByteArray& Raw, int WindowBits = 15, int Level = 6) {
  z_stream Z{};
  EXPECT_EQ(deflateInit2(&Z, Level, Z_DEFLATED, WindowBits, 8, Z_DEFAULT_STRATEGY), Z_OK);
  QByteArray Out(static_cast<qsizetype>(deflateBound(&Z, static_cast<uLong>(Raw.size()))), '\0');
  Z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(Raw.constData()));
  Z.avail_in = static_cast<uInt>(Raw.size());
  Z.next_out = reinterpret_cast<Bytef*>(Out.data());
  Z.avail_out = static_cast<uInt>(Out.size());
  EXPECT_EQ(deflate(&Z, Z_FINISH), Z_STREAM_END);
  // The buffer was made for the worst case; without the cut its unused zero bytes would end up in
  // the image data.
  Out.resize(static_cast<qsizetype>(Z.total_out));
  deflateEnd(&Z);
  return Out;
}

// Depth is bits per sample, not per pixel: the defaults, type 2 with depth 8, give 24-bit pixels.
// Type and Depth must be a pair PNG allows, as nothing here checks them.
struct TPicture {
  int Width = 37, Height = 40, Depth = 8, Type = 2;
  bool Interlaced = false;
  int PaletteCount = 0;    // PLTE entries (type 3)
  QByteArray Trns;         // tRNS body, when not empty
  int Filter = -1;         // every row's filter, or -1 for each row's own (0 to 4 in turn, then random)
};

// Samples per pixel for a PNG colour type. A type other than 0, 2, 3 or 4 counts as four samples,
// which is right for type 6 only.
int Channels(int Type) { return Type == 0 || Type == 3 ? 1 : Type == 2 ? 3 : Type == 4 ? 2 : 4; }

// Random filtered rows (any bytes are valid once filtered), each with its filter byte; the
// seven passes' rows one after another when interlaced.
QByteArray StoredRows(const TPicture& P, std::mt19937& Rng) {
  // Each entry holds a pass's first column, first row, column step and row step.
  static constexpr int Adam7[7][4] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                      {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
  const int Bits = Channels(P.Type) * P.Depth;
  QByteArray Out;
  int Row = 0;
  for (int Pass = 0; Pass < (P.Interlaced ? 7 : 1); ++Pass) {
    const int* A = Adam7[Pass];
    // Rounds up the number of columns the pass touches. With a width of 3, the second pass gives
    // (3 - 4 + 8 - 1) / 8 = 0, as it starts at column 4.
    const int W = P.Interlaced ? (P.Width - A[0] + A[2] - 1) / A[2] : P.Width;
    const int H = P.Interlaced ? (P.Height - A[1] + A[3] - 1) / A[3] : P.Height;
    // A pass without pixels stores nothing, not even filter bytes. Writing any would shift the
    // rows of every later pass.
    if (W <= 0 || H <= 0) continue;
    for (int y = 0; y < H; ++y, ++Row) {
      // Row runs on through the passes, so the first five stored rows of the picture use filters 0
      // to 4. A fixed filter draws nothing from Rng, so the same seed then gives other pixel bytes
      // than a mixed one.
      Out += static_cast<char>(P.Filter >= 0 ? P.Filter : Row < 5 ? Row : static_cast<int>(Rng() % 5));
      for (size_t i = 0; i < PngStoredRowBytes(W, Bits); ++i) Out += static_cast<char>(Rng() & 0xFF);
    }
  }
  return Out;
}

QByteArray Ihdr(const TPicture& P) {
  QByteArray B = Be32(static_cast<uint32_t>(P.Width)) + Be32(static_cast<uint32_t>(P.Height));
  B += static_cast<char>(P.Depth);
  B += static_cast<char>(P.Type);
  // The two zero bytes are the compression and filter methods, for which PNG defines only zero.
  // The header comes to the required 13 bytes.
  B += QByteArray(2, '\0');
  B += static_cast<char>(P.Interlaced ? 1 : 0);
  return B;
}

QByteArray Signature() { return QByteArray("\x89PNG\r\n\x1a\n", 8); }

// The chunks before the image data.
QByteArray Head(const TPicture& P, std::mt19937& Rng) {
  QByteArray Out = Signature() + Chunk("IHDR", Ihdr(P));
  if (P.PaletteCount > 0) {
    QByteArray Pal;
    for (int i = 0; i < 3 * P.PaletteCount; ++i) Pal += static_cast<char>(Rng() & 0xFF);
    Out += Chunk("PLTE", Pal);
  }
  // tRNS has to follow PLTE and come before the image data, so the order of these steps matters.
  if (!P.Trns.isEmpty()) Out += Chunk("tRNS", P.Trns);
  return Out;
}

// The stream cut into IDAT chunks of Split bytes.
QByteArray Idats(const QByteArray& Stream, qsizetype Split) {
  QByteArray Out;
  // The last piece may be shorter, since mid stops at the end of the stream. An empty stream gives
  // no chunk at all.
  for (qsizetype At = 0; At < Stream.size(); At += Split) Out += Chunk("IDAT", Stream.mid(At, Split));
  return Out;
}

// The same seed gives the same file each time. Head and StoredRows both draw from Rng, so Head
// gets its own statement: inside one expression the order of the two calls would not be fixed.
QByteArray MakePng(const TPicture& P, uint32_t Seed, qsizetype Split = 97) {
  std::mt19937 Rng(Seed);
  const QByteArray Start = Head(P, Rng);
  return Start + Idats(Deflate(StoredRows(P, Rng)), Split) + Chunk("IEND", {});
}

// The outcome of one read. Message is filled only when Refused is set, and Png is worth comparing
// only when it is not.
struct TRead {
  bool Refused = false;
  std::string Message;
  TPngImage Png;
};

// RowByRow asks for libpng's rows, the reference; otherwise LoadFromMemory chooses the road
// itself. Only EInvalidGraphic counts as a refusal, so any other exception passes through and
// fails the test. It is caught inside the arena, and R belongs to the caller, which looks at it
// afterwards.
void Read(const QByteArray& File, TRead& R, bool RowByRow, int Threads) {
  const auto* D = reinterpret_cast<const uint8_t*>(File.constData());
  const auto N = static_cast<size_t>(File.size());
  tbb::task_arena Arena(Threads);
  Arena.execute([&] {
    try {
      if (RowByRow)
        R.Png.LoadFromMemoryRowByRow(D, N);
      else
        R.Png.LoadFromMemory(D, N);
    } catch (const EInvalidGraphic& E) {
      R.Refused = true;
      R.Message = E.what();
    }
  });
}

::testing::AssertionResult SameImage(const TPngImage& A, const TPngImage& B) {
  // The sizes, format and stride are compared first because the loops below use X's limits to read
  // from Y.
  const TBitmap& X = A.Bitmap();
  const TBitmap& Y = B.Bitmap();
  if (X.Width() != Y.Width() || X.Height() != Y.Height() || X.PixelFormat() != Y.PixelFormat() ||
      X.RowStride() != Y.RowStride())
    return ::testing::AssertionFailure() << "sizes or formats differ";
  // The sizes must match before std::equal runs, as it reads as many entries from Y as X has. Only
  // the three colour bytes count; the reserved byte may differ.
  if (X.Palette().size() != Y.Palette().size() ||
      !std::equal(X.Palette().begin(), X.Palette().end(), Y.Palette().begin(), [](const TRGBQuad& P, const TRGBQuad& Q) {
        return P.rgbBlue == Q.rgbBlue && P.rgbGreen == Q.rgbGreen && P.rgbRed == Q.rgbRed;
      }))
    return ::testing::AssertionFailure() << "palettes differ";
  // The loop covers the whole stride, so bytes past the last pixel of a row must match as well.
  for (int y = 0; y < X.Height(); ++y)
    for (int i = 0; i < X.RowStride(); ++i)
      if (X.ScanLine(y)[i] != Y.ScanLine(y)[i])
        return ::testing::AssertionFailure() << "row " << y << " byte " << i << " differs: " << int(X.ScanLine(y)[i])
                                             << " against " << int(Y.ScanLine(y)[i]);
  if (A.TransparencyMode() != B.TransparencyMode() || A.HasAlphaChannel() != B.HasAlphaChannel() ||
      A.TransparentColor() != B.TransparentColor() || A.FileBitDepth() != B.FileBitDepth() ||
      A.FileColorType() != B.FileColorType())
    return ::testing::AssertionFailure() << "transparency or file format differs";
  if (A.Texts.size() != B.Texts.size() || A.HasPhys != B.HasPhys || A.PhysX != B.PhysX)
    return ::testing::AssertionFailure() << "chunks differ";
  for (size_t i = 0; i < A.Texts.size(); ++i)
    if (A.Texts[i].Keyword != B.Texts[i].Keyword || A.Texts[i].Text != B.Texts[i].Text)
      return ::testing::AssertionFailure() << "text " << i << " differs";
  return ::testing::AssertionSuccess();
}

// File read through libpng's rows and on the whole-stream road with eight threads: the
// whole-stream road is taken and gives the same image. Eight keeps its read.
void ExpectWholeStreamAsRows(const QByteArray& File, TRead& Eight) {
  TRead Ref;
  Read(File, Ref, true, 1);
  Read(File, Eight, false, 8);
  // A failed ASSERT leaves only this function. A caller that goes on to use Eight needs
  // ASSERT_NO_FATAL_FAILURE around the call.
  ASSERT_FALSE(Ref.Refused || Eight.Refused);
  EXPECT_EQ(Eight.Png.LastRowsRoad(), TPngRowsRoad::prWholeStream);
  EXPECT_TRUE(SameImage(Ref.Png, Eight.Png));
}

struct TVariant {
  const char* Name;
  int Type, Depth, PaletteCount;
  QByteArray Trns;
};

// Taking int lets values above 127 stand in the braces, where a signed char would be a narrowing
// error.
QByteArray Bytes(std::initializer_list<int> Values) {
  QByteArray B;
  for (int V : Values) B += static_cast<char>(V);
  return B;
}

TEST(PngWholeStream, EveryKindOfPictureReadsAsLibpngRowsOnOneThreadAndOnEight) {
  // The last field is the tRNS body, whose form follows the type. Grey has one 16-bit level, so
  // {0, 77} means 77, and colour has three such numbers. A palette has one alpha byte per entry,
  // and entries past the end of the list are opaque.
  const TVariant Variants[] = {
      {"grey 1", 0, 1, 0, {}},
      {"grey 2", 0, 2, 0, {}},
      {"grey 2, transparent level", 0, 2, 0, Bytes({0, 2})},
      {"grey 4", 0, 4, 0, {}},
      {"grey 8", 0, 8, 0, {}},
      {"grey 8, transparent level", 0, 8, 0, Bytes({0, 77})},
      {"grey 16", 0, 16, 0, {}},
      {"grey and alpha 8", 4, 8, 0, {}},
      {"grey and alpha 16", 4, 16, 0, {}},
      {"colour 8", 2, 8, 0, {}},
      {"colour 8, transparent colour", 2, 8, 0, Bytes({0, 1, 0, 2, 0, 3})},
      {"colour 16", 2, 16, 0, {}},
      {"colour and alpha 8", 6, 8, 0, {}},
      {"colour and alpha 16", 6, 16, 0, {}},
      {"palette 1", 3, 1, 2, {}},
      {"palette 2", 3, 2, 4, {}},
      {"palette 4", 3, 4, 11, {}},  // indices past the palette too
      {"palette 8", 3, 8, 256, {}},
      {"palette 8, one transparent entry", 3, 8, 200, Bytes({255, 255, 0})},
      {"palette 1, alpha levels", 3, 1, 2, Bytes({0, 128})},
      {"palette 2, alpha levels", 3, 2, 3, Bytes({10, 0})},
      {"palette 4, alpha levels", 3, 4, 16, Bytes({0, 0, 255, 90})},
      {"palette 8, alpha levels past the palette", 3, 8, 100, Bytes({1, 2, 3, 4, 5, 6, 7})},
  };
  uint32_t Seed = 1;
  // The narrow widths leave rows that end inside a byte, such as 3 pixels of 1 bit, and interlace
  // passes without pixels. Seed grows with each file, so the files differ but stay the same from
  // run to run.
  for (const TVariant& V : Variants)
    for (const int Width : {1, 3, 5, 8, 13, 37})
      for (const bool Interlaced : {false, true}) {
        SCOPED_TRACE(std::string(V.Name) + ", width " + std::to_string(Width) + (Interlaced ? ", interlaced" : ""));
        TPicture P;
        P.Width = Width;
        P.Height = 70;
        P.Type = V.Type;
        P.Depth = V.Depth;
        P.PaletteCount = V.PaletteCount;
        P.Trns = V.Trns;
        P.Interlaced = Interlaced;
        const QByteArray File = MakePng(P, Seed++);
        TRead Ref, One, Eight;
        Read(File, Ref, true, 1);
        ASSERT_FALSE(Ref.Refused) << Ref.Message;
        EXPECT_EQ(Ref.Png.LastRowsRoad(), TPngRowsRoad::prLibpngRows);
        Read(File, One, false, 1);
        Read(File, Eight, false, 8);
        ASSERT_FALSE(One.Refused) << One.Message;
        ASSERT_FALSE(Eight.Refused) << Eight.Message;
        // The whole-stream road does not take interlaced pictures: LoadFromMemory goes to libpng's
        // rows for them, and the test pins that choice as well as the pixels.
        const TPngRowsRoad Expected = Interlaced ? TPngRowsRoad::prLibpngRows : TPngRowsRoad::prWholeStream;
        EXPECT_EQ(One.Png.LastRowsRoad(), Expected);
        EXPECT_EQ(Eight.Png.LastRowsRoad(), Expected);
        EXPECT_TRUE(SameImage(Ref.Png, One.Png));
        EXPECT_TRUE(SameImage(Ref.Png, Eight.Png));
      }
}

TEST(PngWholeStream, EachFilterAloneAndLargePicturesGiveTheSameBytes) {
  uint32_t Seed = 1000;
  for (const int Filter : {0, 1, 2, 3, 4, -1})
    for (const int Type : {0, 2, 6}) {
      SCOPED_TRACE("filter " + std::to_string(Filter) + ", type " + std::to_string(Type));
      TPicture P;
      P.Width = 301;
      P.Height = 233;
      P.Type = Type;
      P.Filter = Filter;
      const QByteArray File = MakePng(P, Seed++, 8192);
      TRead Ref, One, Eight;
      Read(File, Ref, true, 1);
      Read(File, One, false, 1);
      Read(File, Eight, false, 8);
      ASSERT_FALSE(Ref.Refused || One.Refused || Eight.Refused);
      EXPECT_EQ(Eight.Png.LastRowsRoad(), TPngRowsRoad::prWholeStream);
      EXPECT_TRUE(SameImage(Ref.Png, One.Png));
      EXPECT_TRUE(SameImage(Ref.Png, Eight.Png));
    }
  // One image data chunk larger than the limit libpng puts on a chunk it hands over.
  {
    TPicture Big;
    Big.Width = 2500;
    Big.Height = 2400;
    std::mt19937 BigRng(5);
    const QByteArray Start = Head(Big, BigRng);
    // Level 0 keeps the stream at least as long as its rows: 2400 rows of 7501 bytes make
    // 18002400, above the 17825792 asserted below. The huge split puts it all into one chunk.
    const QByteArray File = Start + Idats(Deflate(StoredRows(Big, BigRng), 15, 0), 1 << 30) + Chunk("IEND", {});
    ASSERT_GT(File.size(), 17 << 20);
    TRead Eight;
    ExpectWholeStreamAsRows(File, Eight);
  }
  // The program's own writer: deflated in chunks on every core, 64 KB image data chunks.
  TBitmap B;
  B.SetPixelFormat(TPixelFormat::pf24bit);
  B.SetSize(1200, 700);
  std::mt19937 Rng(7);
  // A slow pattern plus noise of 0 to 2, cut to its low byte, so the writer gets data that is
  // neither flat nor fully random.
  for (int y = 0; y < B.Height(); ++y)
    for (int x = 0; x < 3 * B.Width(); ++x) B.ScanLine(y)[x] = static_cast<uint8_t>((x * y) / 97 + (Rng() % 3));
  TPngImage Writer;
  Writer.Assign(&B);
  Writer.Texts.push_back({"Comment", "avant", false});
  const QByteArray File = Writer.SaveToMemory();
  TRead Eight;
  ASSERT_NO_FATAL_FAILURE(ExpectWholeStreamAsRows(File, Eight));
  // Comparing with the source bitmap catches an error that both roads would share, which comparing
  // the two reads cannot.
  for (int y = 0; y < B.Height(); ++y)
    ASSERT_EQ(std::memcmp(B.ScanLine(y), Eight.Png.Bitmap().ScanLine(y), 3 * 1200), 0) << "row " << y;
}

// One damaged or unusual file: how it is made from a good picture's parts.
struct TOddFile {
  const char* Name;
  bool Refused;  // by libpng's rows, which the whole-stream road must follow
  bool Whole;    // read on the whole-stream road (the others go on to libpng's rows)
  // Make gets the parts before they are joined: the chunks ahead of the data, the filtered rows
  // not yet deflated, and the end chunk. A case can so do its damage at the stage it needs.
  std::function<QByteArray(const QByteArray& Start, const QByteArray& Rows, const QByteArray& End)> Make;
};

// Works on its own copy, so the shared parts stay good for the next case. What breaks depends on
// when it is applied: a byte changed before deflating leaves every checksum right, one changed
// after chunking makes a CRC wrong.
QByteArray WithByte(QByteArray B, qsizetype At, int Xor) {
  B[At] = static_cast<char>(B[At] ^ Xor);
  return B;
}

TEST(PngWholeStream, DamagedAndUnusualFilesAreRefusedOrReadAsLibpngRowsDo) {
  TPicture P;
  P.Width = 29;
  P.Height = 31;
  P.Filter = -1;
  std::mt19937 Rng(99);
  const QByteArray Start = Head(P, Rng);
  const QByteArray Rows = StoredRows(P, Rng);
  const QByteArray End = Chunk("IEND", {});
  // One filter byte and 29 pixels of 3 bytes make 88. Offset 10 * RowSize is thus the filter byte
  // of the eleventh row, and XORing it with 5 ^ its old value leaves exactly 5.
  const qsizetype RowSize = 1 + 3 * 29;
  const auto Text = [](const char* Key, const char* Value) { return QByteArray(Key) + '\0' + QByteArray(Value); };
  // The third case is used again by its index after the loop, so new cases belong behind it. In
  // the stored block case, the length 0x0010 is followed by the same number instead of its
  // complement 0xFFEF.
  const TOddFile Cases[] = {
      {"as made", false, true, [](auto& S, auto& R, auto& E) { return S + Idats(Deflate(R), 100) + E; }},
      {"one chunk", false, true, [](auto& S, auto& R, auto& E) { return S + Idats(Deflate(R), 1 << 20) + E; }},
      {"texts after the data", false, true,
       [&](auto& S, auto& R, auto& E) {
         const QByteArray Z = Text("Title", "") + '\0' + Deflate("compressed title");  // keyword, method, text
         return S + Idats(Deflate(R), 100) + Chunk("tEXt", Text("Comment", "after")) + Chunk("zTXt", Z) + E;
       }},
      {"a bad CRC in the middle of the data", true, false,
       [](auto& S, auto& R, auto& E) {
         const QByteArray D = Idats(Deflate(R), 100);
         // The first chunk takes 112 bytes and the second one's data starts 8 bytes later, at 120,
         // so offset 162 lies well inside it.
         return S + WithByte(D, 112 + 50, 0x40) + E;  // inside the second chunk's data
       }},
      {"cut inside the data", true, false,
       [](auto& S, auto& R, auto& E) {
         const QByteArray D = Idats(Deflate(R), 100);
         return S + D.left(D.size() / 2);
       }},
      {"no end chunk", true, false, [](auto& S, auto& R, auto&) { return S + Idats(Deflate(R), 100); }},
      {"a filter byte of 5", true, false,
       [&](auto& S, auto& R, auto& E) { return S + Idats(Deflate(WithByte(R, 10 * RowSize, 5 ^ R[10 * RowSize])), 100) + E; }},
      {"one row too few", true, false, [&](auto& S, auto& R, auto& E) { return S + Idats(Deflate(R.left(R.size() - RowSize)), 100) + E; }},
      {"one row too many", false, false, [&](auto& S, auto& R, auto& E) { return S + Idats(Deflate(R + R.left(RowSize)), 100) + E; }},
      {"bytes after the stream", false, true,
       [](auto& S, auto& R, auto& E) { return S + Idats(Deflate(R) + QByteArray(9, 'x'), 100) + E; }},
      {"a wrong Adler-32", true, false,
       [](auto& S, auto& R, auto& E) {
         // A zlib stream ends with its Adler-32. The byte is changed before the stream is cut into
         // chunks, so the chunk CRCs fit and only this checksum is wrong.
         const QByteArray D = Deflate(R);
         return S + Idats(WithByte(D, D.size() - 1, 0x10), 100) + E;
       }},
      {"a 512-byte window", false, false, [](auto& S, auto& R, auto& E) { return S + Idats(Deflate(R, 9), 100) + E; }},
      {"the data broken by a text chunk", true, false,
       [&](auto& S, auto& R, auto& E) {
         // PNG wants the image data chunks to follow one another. The rows are 2728 mostly random
         // bytes that hardly shrink, so there is plenty of data left after the first 200.
         const QByteArray D = Deflate(R);
         return S + Idats(D.left(200), 100) + Chunk("tEXt", Text("Comment", "between")) + Idats(D.mid(200), 100) + E;
       }},
      {"an empty data chunk after a text chunk", false, false,
       [&](auto& S, auto& R, auto& E) {
         return S + Idats(Deflate(R), 100) + Chunk("tEXt", Text("Comment", "between")) + Chunk("IDAT", {}) + E;
       }},
      {"an unknown critical chunk after the data", true, false,
       [](auto& S, auto& R, auto& E) { return S + Idats(Deflate(R), 100) + Chunk("QQQQ", "x") + E; }},
      {"an unknown ancillary chunk before and after the data", false, true,
       [](auto& S, auto& R, auto& E) {
         // The case of a chunk type's first letter tells its kind: a small q marks a chunk that
         // readers may skip, the capital Q of the case before one they must know.
         return S + Chunk("qqQq", "before") + Idats(Deflate(R), 100) + Chunk("qqQq", "after") + E;
       }},
      {"a stored block whose length check fails", true, false,
       [](auto& S, auto&, auto& E) { return S + Idats(QByteArray("\x78\x9c\x00\x10\x00\x10\x00", 7) + QByteArray(64, 'x'), 100) + E; }},
  };
  for (const TOddFile& C : Cases) {
    SCOPED_TRACE(C.Name);
    const QByteArray File = C.Make(Start, Rows, End);
    TRead Ref, Whole;
    Read(File, Ref, true, 1);
    Read(File, Whole, false, 8);
    // The table is checked against libpng's rows first, and the other read against that result,
    // down to the text of the message.
    EXPECT_EQ(Ref.Refused, C.Refused) << Ref.Message;
    EXPECT_EQ(Whole.Refused, Ref.Refused);
    EXPECT_EQ(Whole.Message, Ref.Message);
    // Whole is false for every refused case, and also for three files that are read without
    // complaint: one row too many, the 512-byte window and the empty data chunk after a text.
    EXPECT_EQ(Whole.Png.LastRowsRoad() == TPngRowsRoad::prWholeStream, C.Whole);
    if (!Ref.Refused && !Whole.Refused) {
      EXPECT_TRUE(SameImage(Ref.Png, Whole.Png));
    }
  }
  // The texts after the image data are read on the whole-stream road too.
  {
    TRead Whole;
    Read(Cases[2].Make(Start, Rows, End), Whole, false, 8);
    // The texts come in file order, the plain one before the compressed one. The assertion on the
    // count guards the two lookups below.
    ASSERT_EQ(Whole.Png.Texts.size(), 2u);
    EXPECT_EQ(Whole.Png.Texts[0].Text, "after");
    EXPECT_EQ(Whole.Png.Texts[1].Text, "compressed title");
  }
}

}  // namespace
