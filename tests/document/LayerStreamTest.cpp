/*
 * Checks the binary format of layer streams: counted and fixed strings, bitmap and mask records,
 * and the thumbnail block. Writers run against a memory buffer whose bytes are compared with
 * hand-built ones, and readers run on those bytes or on damaged copies. Reading helpers also
 * report whether the data was used up, because a reader that stops early or late would shift the
 * fields that follow. Raw or zlib storage is chosen by a global setting and not by a parameter, so
 * tests that change it hold a guard that resets it. Refused data must raise EReadError.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <QBuffer>
#include <QByteArray>
#include <cstring>
#include <functional>
#include <vector>

#include "document/LayerStream.h"
#include "support/BitmapTest.h"

using namespace gwtest;

namespace {

// Resets the shared compression setting when the test scope ends. Doing it in the destructor also
// covers a failed ASSERT, which returns from the test early.
struct CompressionReset {
  ~CompressionReset() { LayerStreamState::Reset(); }
};

// QBuffer works directly on Data, so whatever F writes is already in the returned array.
QByteArray Write(const std::function<void(QIODevice&)>& F) {
  QByteArray Data;
  QBuffer B(&Data);
  B.open(QIODevice::WriteOnly);
  F(B);
  return Data;
}

// Reads Data with F and reports whether every byte was consumed.
bool ReadAll(const QByteArray& Data, const std::function<void(QIODevice&)>& F) {
  // QBuffer needs a modifiable array, hence the copy. An exception from F passes straight through
  // to the caller, which the tests for damaged data depend on.
  QByteArray Copy = Data;
  QBuffer B(&Copy);
  B.open(QIODevice::ReadOnly);
  F(B);
  return B.atEnd();
}

// Builds the expected little-endian bytes independently of the writer under test. The conversion
// to unsigned makes negative values shift as plain bits, so -1 gives four FF bytes.
QByteArray Le32(int32_t V) {
  QByteArray A(4, '\0');
  for (int I = 0; I < 4; ++I) A[I] = static_cast<char>(static_cast<uint32_t>(V) >> (8 * I));
  return A;
}

QByteArray Zlib(const QByteArray& Raw) {
  // compressBound gives the worst-case size. compress then replaces Len with the real one, and the
  // array must be cut to it or the record would carry trailing zeros.
  uLongf Len = compressBound(Raw.size());
  QByteArray Out(static_cast<int>(Len), '\0');
  compress(reinterpret_cast<Bytef*>(Out.data()), &Len, reinterpret_cast<const Bytef*>(Raw.constData()), Raw.size());
  Out.truncate(static_cast<int>(Len));
  return Out;
}

// Expected is the capacity of the output. A stream holding more makes uncompress return an error
// and fails the check here; one holding less shows up as a shorter result, so callers compare the
// size as well.
QByteArray Unzlib(const QByteArray& Z, int Expected) {
  QByteArray Out(Expected, '\0');
  uLongf Len = Expected;
  EXPECT_EQ(uncompress(reinterpret_cast<Bytef*>(Out.data()), &Len, reinterpret_cast<const Bytef*>(Z.constData()),
                       Z.size()),
            Z_OK);
  Out.truncate(static_cast<int>(Len));
  return Out;
}

// The three channels follow different formulas of x and y, so swapped rows, columns or channels do
// not go unnoticed.
std::unique_ptr<TBitmap> Picture(int W, int H) {
  return MakeBitmap(W, H, [](int x, int y) { return RGB(x * 37 + y, y * 11 + 5, (x ^ y) * 9); });
}

// --- Strings ---

TEST(LayerStream, CountedStringLayoutAndCodePage) {
  struct Case {
    QString Text;
    QByteArray Stored;
  } Cases[] = {
      {QString(), QByteArray("\0\0\0\0", 4)},
      {QStringLiteral("Ab"), QByteArray("\x02\0\0\0Ab", 6)},
      {QString::fromUtf8("\xE2\x82\xAC\xC3\xA9"), QByteArray("\x02\0\0\0\x80\xE9", 6)},  // euro, e acute
      {QString::fromUtf8("\xE2\x80\x9CQ\xE2\x80\x9D"), QByteArray("\x03\0\0\0\x93Q\x94", 7)},
  };
  for (const Case& C : Cases) {
    // The count is in stored bytes, not in characters of the UTF-8 source: the euro sign and e
    // acute take five bytes there but are stored as two. The comparison uses hex so that a failure
    // prints readable bytes.
    const QByteArray Data = Write([&](QIODevice& S) { WriteStreamString(S, C.Text); });
    EXPECT_EQ(Data.toHex(), C.Stored.toHex()) << C.Text.toStdString();
    QString Back;
    EXPECT_TRUE(ReadAll(Data, [&](QIODevice& S) { Back = ReadStreamString(S); }));
    EXPECT_EQ(Back, C.Text);
  }
  // A character outside the code page becomes one '?'.
  const QByteArray Data = Write([&](QIODevice& S) { WriteStreamString(S, QString::fromUtf8("a\xE4\xB8\xAD\xF0\x9F\x98\x80z")); });
  // The last of the two foreign characters is a surrogate pair, two QChars in a QString, yet it
  // must produce a single '?'. The count is therefore 4.
  EXPECT_EQ(Data, QByteArray("\x04\0\0\0a??z", 8));
}

TEST(LayerStream, LongCaptionIsReadWholeAndTheNextFieldFollows) {
  const QString Long(1000, QChar('x'));
  const QByteArray Data = Write([&](QIODevice& S) {
    WriteStreamString(S, Long);
    WriteInt32(S, 0x12345678);
  });
  QString Back;
  int32_t Next = 0;
  // The integer after the text shows that the reader took exactly 4 + 1000 bytes. Had it stopped
  // at a limit such as 255, Next would be built from leftover 'x' bytes.
  EXPECT_TRUE(ReadAll(Data, [&](QIODevice& S) {
    Back = ReadStreamString(S);
    Next = ReadInt32(S);
  }));
  EXPECT_EQ(Back, Long);
  EXPECT_EQ(Next, 0x12345678);
}

TEST(LayerStream, CountedStringStopsAtZeroByte) {
  QString Back;
  // The count of 5 covers the two letters, the zero byte and the two letters after it, but the
  // text ends before the zero.
  ReadAll(QByteArray("\x05\0\0\0ab\0cd", 9), [&](QIODevice& S) { Back = ReadStreamString(S); });
  EXPECT_EQ(Back, QStringLiteral("ab"));
}

TEST(LayerStream, BadStringCountsAreRefused) {
  const QByteArray Cases[] = {
      Le32(-1) + "abc",
      Le32(10) + "abc",                  // more than the bytes left
      Le32(0x7FFFFFFF) + "abc",          // absurd
      QByteArray("\x01\0", 2),           // count cut short
  };
  for (const QByteArray& C : Cases) {
    EXPECT_THROW(ReadAll(C, [](QIODevice& S) { ReadStreamString(S); }), EReadError) << C.toHex().toStdString();
  }
}

TEST(LayerStream, FixedStringKeeps255Bytes) {
  struct Case {
    int Length;
    int Kept;
  } Cases[] = {{0, 0}, {10, 10}, {255, 255}, {256, 255}, {300, 255}};
  for (const Case& C : Cases) {
    QString Text;
    for (int I = 0; I < C.Length; ++I) Text += QChar('a' + I % 26);
    const QByteArray Data = Write([&](QIODevice& S) { WriteFixedString(S, Text); });
    // The field takes 256 bytes whatever the text length: up to 255 characters, with the last byte
    // kept as terminator. A text of 300 characters loses 45, and an empty one still fills the
    // field, which the reader must consume whole.
    ASSERT_EQ(Data.size(), 256);
    EXPECT_EQ(Data[255], '\0');
    QString Back;
    EXPECT_TRUE(ReadAll(Data, [&](QIODevice& S) { Back = ReadFixedString(S); }));
    EXPECT_EQ(Back, Text.left(C.Kept)) << C.Length;
  }
}

// --- Bitmap and mask records ---

TEST(LayerStream, RawBitmapRecordLayout) {
  CompressionReset Reset;
  SetStreamCompression(false);
  auto B = BitmapFromPattern({"#.", "r."}, {{'r', RGB(255, 0, 0)}});
  B->SetTransparentColor(RGB(1, 2, 3));
  B->Transparent = true;
  const QByteArray Data = Write([&](QIODevice& S) { WriteBitmapRecord(S, B.get()); });
  // Raw layout: mode byte 0, width, height, pixels, a transparency flag byte and the transparent
  // colour. Rows run from the top in blue, green, red order without padding, so two rows of two
  // pixels take 12 bytes and the red pixel is stored as 00 00 FF.
  const QByteArray Expected = QByteArray("\0", 1) + Le32(2) + Le32(2) +
                              QByteArray("\0\0\0\xFF\xFF\xFF\0\0\xFF\xFF\xFF\xFF", 12) + QByteArray("\x01", 1) +
                              Le32(RGB(1, 2, 3));
  EXPECT_EQ(Data.toHex(), Expected.toHex());
}

TEST(LayerStream, CompressedBitmapRowsRunBottomUpPadded) {
  CompressionReset Reset;
  SetStreamCompression(true);
  auto B = Picture(3, 2);  // rows of 9 bytes padded to 12
  const QByteArray Data = Write([&](QIODevice& S) { WriteBitmapRecord(S, B.get()); });
  ASSERT_EQ(Data[0], '\x01');
  int32_t Size = 0;
  // The size field follows the mode byte and the two dimensions, at offset 9. It counts its own
  // four bytes, so the zlib data starts at 13 and is Size - 4 long. The 5 bytes after it are the
  // transparency flag and colour.
  std::memcpy(&Size, Data.constData() + 9, 4);
  ASSERT_EQ(Data.size(), 9 + Size + 5);
  const QByteArray Raw = Unzlib(Data.mid(13, Size - 4), 24);
  ASSERT_EQ(Raw.size(), 24);
  // The bottom row comes first: row 0 of the bitmap is found at offset 12 and row 1 at offset 0.
  // Only the 9 pixel bytes are compared, not the 3 bytes of padding.
  for (int Y = 0; Y < 2; ++Y)
    EXPECT_EQ(std::memcmp(Raw.constData() + (1 - Y) * 12, B->ScanLine(Y), 9), 0) << Y;
}

TEST(LayerStream, BitmapAndMaskRecordsRoundTrip) {
  CompressionReset Reset;
  struct Case {
    int W, H;
    bool Compressed;
    bool Crop;
    // clDefault: the transparent colour is the bitmap's bottom-left pixel; a cropped
    // record then stores the bottom-left pixel of the part written.
    TColor Fixed = clDefault;
  } Cases[] = {{1, 1, false, false}, {1, 1, true, false}, {3, 2, false, false}, {3, 2, true, false},
               {17, 9, true, false},  {17, 9, false, true}, {17, 9, true, true},  {64, 3, true, false},
               {17, 9, true, true, RGB(4, 5, 6)}, {17, 9, false, false, RGB(7, 8, 9)}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(testing::Message() << C.W << "x" << C.H << " z=" << C.Compressed << " crop=" << C.Crop);
    SetStreamCompression(C.Compressed);
    auto B = Picture(C.W, C.H);
    if (C.Fixed != clDefault) B->SetTransparentColor(C.Fixed);
    // The channels are equal because a mask record keeps one byte per pixel and the reader spreads
    // it over all three. A coloured mask would not survive the round trip.
    auto M = MakeBitmap(C.W, C.H, [](int x, int y) {
      const int V = (x * 29 + y * 7) & 255;
      return RGB(V, V, V);
    });
    // The part written is 9 x 7 pixels. The crop cases all use the 17 x 9 picture, which contains
    // it; a smaller picture would make the row copies below read outside the bitmap.
    const TRect Crop(2, 1, 11, 8);
    const TRect* R = C.Crop ? &Crop : nullptr;
    const QByteArray Data = Write([&](QIODevice& S) {
      WriteBitmapRecord(S, B.get(), R);
      WriteMaskRecord(S, M.get(), R);
      // Bitmap, mask and integer are written back to back, so a reader that consumes too much or
      // too little spoils whatever follows it.
      WriteInt32(S, -7);
    });
    TBitmap B2, M2;
    int32_t Tail = 0;
    EXPECT_TRUE(ReadAll(Data, [&](QIODevice& S) {
      ReadBitmapRecord(S, &B2);
      ReadMaskRecord(S, &M2);
      Tail = ReadInt32(S);
    }));
    EXPECT_EQ(Tail, -7);
    std::unique_ptr<TBitmap> EB = std::make_unique<TBitmap>(), EM = std::make_unique<TBitmap>();
    if (C.Crop) {
      EB->SetSize(Crop.Width(), Crop.Height());
      EM->SetSize(Crop.Width(), Crop.Height());
      for (int y = 0; y < Crop.Height(); ++y) {
        // The expected crop is copied row by row, skipping Left x 3 bytes because a 24-bit pixel
        // takes three.
        std::memcpy(EB->ScanLine(y), B->ScanLine(y + Crop.Top) + Crop.Left * 3, Crop.Width() * 3);
        std::memcpy(EM->ScanLine(y), M->ScanLine(y + Crop.Top) + Crop.Left * 3, Crop.Width() * 3);
      }
    } else {
      EB->Assign(B.get());
      EM->Assign(M.get());
    }
    // Without a fixed colour, the expected bitmap's transparent colour comes from its own
    // bottom-left pixel, which after cropping is no longer that of the full picture. A fixed
    // colour must survive the crop unchanged.
    if (C.Fixed != clDefault) EB->SetTransparentColor(C.Fixed);
    EXPECT_TRUE(SameBitmaps(*EB, B2));
    EXPECT_EQ(B2.TransparentColor(), EB->TransparentColor());
    EXPECT_TRUE(SameBitmaps(*EM, M2));
    EXPECT_EQ(B2.PixelFormat(), TPixelFormat::pf24bit);
  }
}

TEST(LayerStream, MaskRecordStoresFirstBytesOnly) {
  CompressionReset Reset;
  SetStreamCompression(false);
  auto M = MakeBitmap(3, 1, [](int x, int) { return RGB(9, 9, x * 100); });  // first byte is blue
  const QByteArray Data = Write([&](QIODevice& S) { WriteMaskRecord(S, M.get()); });
  // Only blue is kept: 0, 100 and 200 are stored as 00 64 C8, and the 9s in red and green vanish.
  // Unlike a bitmap record, a mask record ends with its pixels, without flag or colour.
  EXPECT_EQ(Data.toHex(), (QByteArray("\0", 1) + Le32(3) + Le32(1) + QByteArray("\0\x64\xC8", 3)).toHex());
  TBitmap Back;
  ReadAll(Data, [&](QIODevice& S) { ReadMaskRecord(S, &Back); });
  EXPECT_TRUE(SameBitmaps(*GreyBitmap({{0, 100, 200}}), Back));
}

// A compressed bitmap record of W x H whose zlib stream holds Raw.
QByteArray CompressedRecord(int W, int H, const QByteArray& Raw, int SizeDelta = 0) {
  const QByteArray Z = Zlib(Raw);
  return QByteArray("\x01", 1) + Le32(W) + Le32(H) + Le32(Z.size() + 4 + SizeDelta) + Z + QByteArray("\0", 1) +
         Le32(0);
}

TEST(LayerStream, DamagedRecordsAreRefused) {
  CompressionReset Reset;
  SetStreamCompression(true);
  auto B = Picture(5, 4);
  const QByteArray Good = Write([&](QIODevice& S) { WriteBitmapRecord(S, B.get()); });
  SetStreamCompression(false);
  const QByteArray GoodRaw = Write([&](QIODevice& S) { WriteBitmapRecord(S, B.get()); });
  // A bitmap row is padded to a multiple of four inside the zlib data, so this picture needs 4 x
  // 16 = 64 bytes and the cases use 63 and 65. Mask rows are not padded: 5 x 4 = 20, tested with
  // 19 and 21.
  const int Padded = 16;  // 5 x 3 bytes padded
  QByteArray Flipped = Good;
  // Byte 20 is seven bytes into the zlib data, which starts at 13, so the header and the size
  // field stay intact and the damage has to be caught while decompressing.
  Flipped[20] = static_cast<char>(Flipped[20] ^ 0x55);
  // Mask selects the reader, since the two record kinds share their header but differ in row
  // length and ending. Several cases keep a valid header and break one field only, so that a
  // particular check has to refuse them.
  struct Case {
    const char* Name;
    QByteArray Data;
    bool Mask;
  } Cases[] = {
      {"empty", QByteArray(), false},
      {"mode 2", QByteArray("\x02", 1) + Good.mid(1), false},
      {"truncated header", Good.left(6), false},
      {"truncated zlib", Good.left(Good.size() - 12), false},
      {"truncated raw", GoodRaw.left(GoodRaw.size() - 10), false},
      {"negative width", QByteArray("\0", 1) + Le32(-5) + Le32(4), false},
      {"huge raw", QByteArray("\0", 1) + Le32(60000) + Le32(60000) + QByteArray(100, 'x'), false},
      {"huge zlib", QByteArray("\x01", 1) + Le32(900000) + Le32(900000) + Le32(40) + QByteArray(36, 'x'), false},
      {"size beyond the end", QByteArray("\x01", 1) + Le32(5) + Le32(4) + Le32(10000) + Good.mid(13), false},
      {"size below 4", QByteArray("\x01", 1) + Le32(5) + Le32(4) + Le32(2) + Good.mid(13), false},
      {"bad zlib data", QByteArray("\x01", 1) + Le32(5) + Le32(4) + Le32(20) + QByteArray(16, '\x33') + "\0\0\0\0\0",
       false},
      {"flipped byte", Flipped, false},
      {"stream too short", CompressedRecord(5, 4, QByteArray(Padded * 4 - 1, 'a')), false},
      {"stream too long", CompressedRecord(5, 4, QByteArray(Padded * 4 + 1, 'a')), false},
      {"mask too short", QByteArray("\x01", 1) + Le32(5) + Le32(4) + Le32(Zlib(QByteArray(19, 'a')).size() + 4) +
                             Zlib(QByteArray(19, 'a')),
       true},
      {"mask too long", QByteArray("\x01", 1) + Le32(5) + Le32(4) + Le32(Zlib(QByteArray(21, 'a')).size() + 4) +
                            Zlib(QByteArray(21, 'a')),
       true},
      {"mask raw short", QByteArray("\0", 1) + Le32(5) + Le32(4) + QByteArray(19, 'a'), true},
      {"mask mode 7", QByteArray("\x07", 1) + Le32(5) + Le32(4) + QByteArray(20, 'a'), true},
  };
  for (const Case& C : Cases) {
    TBitmap Target;
    EXPECT_THROW(ReadAll(C.Data,
                         [&](QIODevice& S) {
                           if (C.Mask)
                             ReadMaskRecord(S, &Target);
                           else
                             ReadBitmapRecord(S, &Target);
                         }),
                 EReadError)
        << C.Name;
    // A record that fails half-way leaves no half-read pixels behind.
    EXPECT_TRUE(Target.Empty()) << C.Name;
  }
  // The well-formed handmade record of the same kind reads.
  TBitmap Target;
  // Guards the cases above: the helper's record is accepted with the right length, so the refusals
  // of the short and long streams are due to their length. The last pixel shows that the data was
  // read to the end.
  EXPECT_TRUE(ReadAll(CompressedRecord(5, 4, QByteArray(Padded * 4, 'a')), [&](QIODevice& S) { ReadBitmapRecord(S, &Target); }));
  EXPECT_EQ(Target.Width(), 5);
  EXPECT_EQ(PixelAt(Target, 4, 3), RGB(0x61, 0x61, 0x61));
}

TEST(LayerStream, CompressionModeMessage) {
  TBitmap Target;
  // The text of the error matters here, which EXPECT_THROW cannot check. FAIL covers the path on
  // which nothing is thrown.
  try {
    ReadAll(QByteArray("\x02", 1) + Le32(1) + Le32(1), [&](QIODevice& S) { ReadBitmapRecord(S, &Target); });
    FAIL() << "no error";
  } catch (const EReadError& E) {
    EXPECT_EQ(E.Message(), QStringLiteral("Invalid compression mode !"));
  }
}

// --- Thumbnail ---

TEST(LayerStream, ThumbnailBlockRoundTripInBothModes) {
  CompressionReset Reset;
  for (bool Compressed : {false, true}) {
    SetStreamCompression(Compressed);
    auto T = Picture(7, 3);
    const QByteArray Data = Write([&](QIODevice& S) {
      WriteThumbnailBlock(S, T.get());
      WriteInt32(S, 42);
    });
    int32_t Size = 0;
    std::memcpy(&Size, Data.constData(), 4);
    // The size field counts itself. Data also holds the four bytes of the trailing 42, so
    // Data.size() - 4 is the whole block including the field, not just the part after it.
    EXPECT_EQ(Size, Data.size() - 4) << Compressed;
    EXPECT_EQ(Data.mid(4, 9), QByteArray("Thumbnail"));
    // The mode follows the 4-byte size and the 9-character tag, at offset 13. It takes four bytes
    // here, against one in a bitmap record.
    EXPECT_EQ(Data.mid(13, 4), Le32(Compressed ? 1 : 0));
    TBitmap Back;
    int32_t Next = 0;
    EXPECT_TRUE(ReadAll(Data, [&](QIODevice& S) {
      ReadThumbnailBlock(S, &Back);
      Next = ReadInt32(S);
    }));
    EXPECT_TRUE(SameBitmaps(*T, Back));
    EXPECT_EQ(Next, 42);
    // Skipping must end at the same position as reading, which the following integer confirms.
    EXPECT_TRUE(ReadAll(Data, [&](QIODevice& S) {
      SkipThumbnailBlock(S);
      Next = ReadInt32(S);
    }));
    EXPECT_EQ(Next, 42);
  }
}

TEST(LayerStream, ThumbnailBlockErrors) {
  const QByteArray WrongTag = Le32(30) + QByteArray("Thumbnaxl") + Le32(0) + Le32(1) + Le32(1) + "abc";
  try {
    TBitmap Back;
    ReadAll(WrongTag, [&](QIODevice& S) { ReadThumbnailBlock(S, &Back); });
    FAIL() << "no error";
  } catch (const EReadError& E) {
    // A wrong tag raises the error without a text, unlike an oversized side, which carries
    // InvalidDataText.
    EXPECT_TRUE(E.Message().isEmpty());
  }
  // The mode is read as an int32 of which only the low byte counts.
  const QByteArray HighBits = Le32(30) + QByteArray("Thumbnail") + Le32(0x100) + Le32(1) + Le32(1) + "abc";
  TBitmap Back;
  ReadAll(HighBits, [&](QIODevice& S) { ReadThumbnailBlock(S, &Back); });
  // 0x100 has a low byte of 0, so the block counts as raw. The bytes a, b, c are blue, green and
  // red, hence the reversed order in RGB.
  EXPECT_EQ(PixelAt(Back, 0, 0), RGB('c', 'b', 'a'));
  const QByteArray BadMode = Le32(30) + QByteArray("Thumbnail") + Le32(3) + Le32(1) + Le32(1) + "abc";
  EXPECT_THROW(ReadAll(BadMode, [&](QIODevice& S) { ReadThumbnailBlock(S, &Back); }), EReadError);
  // 0 and 3 are smaller than the size field itself, which the size includes, and 1000 reaches
  // beyond the 20 bytes that follow.
  for (int32_t Size : {0, 3, 1000}) {
    EXPECT_THROW(ReadAll(Le32(Size) + QByteArray(20, 'x'), [](QIODevice& S) { SkipThumbnailBlock(S); }), EReadError)
        << Size;
  }
}

// The writer makes thumbnails of 150 x 150 at most; a reader takes a margin more and
// refuses a larger side before it allocates, in both modes, whatever the block holds.
TEST(LayerStream, ThumbnailBlockSidesAreBounded) {
  CompressionReset Reset;
  using LayerStreamLimits::ThumbnailMaxSide;
  struct Case {
    int W, H;
    bool Read;
  } Cases[] = {{150, 150, true},
               {ThumbnailMaxSide, 3, true},
               {2, ThumbnailMaxSide, true},
               {ThumbnailMaxSide + 1, 1, false},
               {1, ThumbnailMaxSide + 1, false},
               {ThumbnailMaxSide + 1, ThumbnailMaxSide + 1, false}};
  for (bool Compressed : {false, true}) {
    SetStreamCompression(Compressed);
    for (const Case& C : Cases) {
      SCOPED_TRACE(testing::Message() << C.W << "x" << C.H << (Compressed ? " zlib" : " raw"));
      auto T = Picture(C.W, C.H);
      // The writer does not apply the limit, so it can produce the oversized blocks that the
      // reader has to refuse.
      const QByteArray Data = Write([&](QIODevice& S) { WriteThumbnailBlock(S, T.get()); });
      TBitmap Back;
      if (C.Read) {
        EXPECT_TRUE(ReadAll(Data, [&](QIODevice& S) { ReadThumbnailBlock(S, &Back); }));
        EXPECT_TRUE(SameBitmaps(*T, Back));
      } else {
        try {
          ReadAll(Data, [&](QIODevice& S) { ReadThumbnailBlock(S, &Back); });
          ADD_FAILURE() << "read";
        } catch (const EReadError& E) {
          EXPECT_EQ(E.Message(), InvalidDataText());
        }
        // The target stays without pixels, so a caller cannot mistake a refused thumbnail for a
        // picture.
        EXPECT_TRUE(Back.Empty());
      }
    }
  }
  // A layer record of the same size is no thumbnail: it is read.
  auto Wide = Picture(ThumbnailMaxSide + 40, 2);
  // The loop ends with compression switched on, so this record is a zlib one.
  const QByteArray Record = Write([&](QIODevice& S) { WriteBitmapRecord(S, Wide.get()); });
  TBitmap Back;
  EXPECT_TRUE(ReadAll(Record, [&](QIODevice& S) { ReadBitmapRecord(S, &Back); }));
  EXPECT_TRUE(SameBitmaps(*Wide, Back));
}

TEST(LayerStream, ThumbnailSizeFitsInto150) {
  struct Case {
    int W, H, TW, TH;
  } Cases[] = {{300, 150, 150, 75}, {100, 50, 150, 75}, {1, 1, 150, 150}, {4000, 3000, 150, 112},
               {150, 151, 149, 150}, {0, 5, 0, 5}};
  // The longer side becomes 150, enlarging if need be, and the other follows with its fraction
  // cut: 3000 x 150 / 4000 = 112.5 gives 112, and 150 x 150 / 151 gives 149. A source with a zero
  // side keeps its size, since there is nothing to scale.
  for (const Case& C : Cases) {
    auto Src = std::make_unique<TBitmap>();
    Src->SetSize(C.W, C.H);
    auto T = MakeThumbnail(Src.get(), 150);
    EXPECT_EQ(T->Width(), C.TW) << C.W << "x" << C.H;
    EXPECT_EQ(T->Height(), C.TH) << C.W << "x" << C.H;
  }
  // A uniform picture stays uniform.
  auto Red = SolidBitmap(40, 20, RGB(200, 10, 10));
  // Enlarging from 40 x 20 must not darken or tint the borders, where a resampling filter could
  // mix in pixels from outside the picture.
  auto T = MakeThumbnail(Red.get(), 150);
  EXPECT_TRUE(SameBitmaps(*SolidBitmap(150, 75, RGB(200, 10, 10)), *T));
}

}  // namespace
