/*
 * Exercises the packed image block that carries a bitmap between programs, from packing to
 * unpacking, along with the layer swap file. TXDataImage.Assign lays out a six-byte header, the
 * pixel rows and an optional tail, and AssignTo or XDataToBitmap turns such a block back into a
 * bitmap and mask. A scan block carries a file name and resolution in that tail, so the tail's
 * size has to be set before Assign and its contents written after. TScanBlockSink reads the same
 * layout from pieces of any length. Damaged blocks are tried against both readers, which must
 * refuse them.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "files/ExData.h"
#include "platform/Exceptions.h"
#include "platform/PngImage.h"
#include "support/BitmapTest.h"

using namespace gwtest;

namespace {

// The header is kind, alpha flag, then width and height as 16-bit values with the low byte first.
// Rows follow without padding: 10 pixels take 30 bytes, so two rows make 60 and the second starts
// at offset 36.
TEST(XDataImage, TwentyFourBitsWithoutMaskPackRowsFromTheTop) {
  const auto B = MakeBitmap(10, 2, [](int x, int y) { return RGB(x, y * 10, 200); });
  TXDataImage X;
  X.Assign(B.get());
  ASSERT_EQ(X.XSize(), 6 + 60);
  const uint8_t* D = X.XData();
  EXPECT_EQ(D[0], 0);
  EXPECT_EQ(D[1], 0);
  EXPECT_EQ(D[2] | (D[3] << 8), 10);
  EXPECT_EQ(D[4] | (D[5] << 8), 2);
  EXPECT_EQ(D[6], 200);  // top-left pixel: blue, green, red
  EXPECT_EQ(D[7], 0);
  EXPECT_EQ(D[8], 0);
  EXPECT_EQ(D[6 + 30 + 1], 10);  // first pixel of the second row: green 10
  EXPECT_FALSE(X.HasAlpha());
  TBitmap Back;
  ASSERT_TRUE(X.AssignTo(&Back));
  EXPECT_EQ(Back.PixelFormat(), TPixelFormat::pf24bit);
  EXPECT_TRUE(SameBitmaps(*B, Back));
}

// A mask makes each pixel four bytes, 10 * 2 * 4 = 80, with the alpha last. Alpha is 255 minus the
// mask value, so the mask's 0, 255 and 10 arrive as 255, 0 and 245, and unpacking inverts them
// again.
TEST(XDataImage, MaskTravelsAsInvertedAlpha) {
  const auto B = MakeBitmap(10, 2, [](int x, int y) { return RGB(x, y, 1); });
  const auto M = GreyBitmap({{0, 255, 10, 0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0, 0, 0, 255}});
  TXDataImage X;
  X.Assign(B.get(), M.get());
  ASSERT_EQ(X.XSize(), 6 + 80);
  EXPECT_TRUE(X.HasAlpha());
  EXPECT_EQ(X.XData()[6 + 3], 255);
  EXPECT_EQ(X.XData()[6 + 7], 0);
  EXPECT_EQ(X.XData()[6 + 11], 245);
  TBitmap BB, MM;
  MM.SetSize(1, 1);  // any mask object: the block's alpha resizes it
  ASSERT_TRUE(X.AssignTo(&BB, &MM));
  EXPECT_TRUE(SameBitmaps(*B, BB));
  EXPECT_TRUE(SameBitmaps(*M, MM));
}

// A mask object without pixels counts as no mask, leaving three bytes a pixel: 4 * 3 * 3 = 36.
TEST(XDataImage, EmptyMaskPacksWithoutAlphaAndNeedsAnEmptyTargetMask) {
  const auto B = TestPicture(4, 3);
  TBitmap EmptyMask;
  TXDataImage X;
  X.Assign(B.get(), &EmptyMask);
  EXPECT_EQ(X.XSize(), 6 + 36);
  EXPECT_FALSE(X.HasAlpha());
  TBitmap Target(4, 3), FullMask(4, 3);
  // FullMask has the right size, so the refusal comes from the block having no alpha to fill it
  // with.
  EXPECT_FALSE(X.AssignTo(&Target, &FullMask, Rect(0, 0, 4, 3)));
  TBitmap NoMask;
  EXPECT_TRUE(X.AssignTo(&Target, &NoMask, Rect(0, 0, 4, 3)));
  EXPECT_TRUE(SameBitmaps(*B, Target));
}

// Without a mask argument, a 32-bit bitmap's own fourth byte is packed as the alpha: 3 * 2 * 4 =
// 24 bytes. It comes back unchanged, not inverted as a mask would be.
TEST(XDataImage, ThirtyTwoBitsKeepTheirFourthByte) {
  TBitmap B(3, 2, TPixelFormat::pf32bit);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 12; ++x) B.ScanLine(y)[x] = static_cast<uint8_t>(x * 17 + y);
  TXDataImage X;
  X.Assign(&B);
  EXPECT_EQ(X.XSize(), 6 + 24);
  EXPECT_TRUE(X.HasAlpha());
  TBitmap Back;
  ASSERT_TRUE(X.AssignTo(&Back));
  ASSERT_EQ(Back.PixelFormat(), TPixelFormat::pf32bit);
  for (int y = 0; y < 2; ++y) EXPECT_EQ(0, std::memcmp(B.ScanLine(y), Back.ScanLine(y), 12));
  // With a mask given (even empty) the fourth byte stays home and the header agrees.
  TBitmap NoMask;
  TXDataImage Y;
  Y.Assign(&B, &NoMask);
  // Three bytes a pixel now: 3 * 2 * 3 = 18.
  EXPECT_EQ(Y.XSize(), 6 + 18);
  EXPECT_FALSE(Y.HasAlpha());
}

// The tail lies directly behind the rows, here at 6 + 5 * 5 * 3 = 81. Its size is fixed once
// Assign has made the buffer, and ExtraPtr is null when no tail was asked for.
TEST(XDataImage, ExtraSizeReservesATail) {
  const auto B = TestPicture(5, 5);
  TXDataImage X;
  X.SetExtraSize(20);
  X.Assign(B.get());
  EXPECT_EQ(X.XSize(), 6 + 75 + 20);
  EXPECT_EQ(X.ExtraPtr(), X.XData() + 6 + 75);
  X.SetExtraSize(40);  // after the buffer exists: ignored
  EXPECT_EQ(X.ExtraSize(), 20);
  TXDataImage NoTail;
  NoTail.Assign(B.get());
  EXPECT_EQ(NoTail.ExtraPtr(), nullptr);
}

// The receiver is given only the bytes and their count, so the tail is whatever exceeds the header
// and rows: 38 - 6 - 3 * 2 * 3 = 14. The trailer holds a two-byte name length, the 8 name bytes
// and a four-byte resolution.
TEST(XDataImage, WrappingAReceivedBlockFindsItsTail) {
  const auto B = TestPicture(3, 2);
  TXDataImage X;
  X.SetExtraSize(14);
  X.Assign(B.get());
  const TScanImageTrailer Sent{QByteArray("scan.tif"), 299.994};
  ASSERT_EQ(ScanImageTrailerSize(Sent.FileName), 14);
  WriteScanImageTrailer(X.ExtraPtr(), Sent);
  // Wraps X's buffer without copying it, as the ExtraPtr check below shows, so X must outlive
  // Received.
  TXDataImage Received(X.XData(), X.XSize());
  EXPECT_FALSE(Received.Dynamic());
  EXPECT_EQ(Received.ExtraSize(), 14);
  EXPECT_EQ(Received.ExtraPtr(), X.XData() + X.XSize() - 14);
  const uint8_t* T = Received.ExtraPtr();
  EXPECT_EQ(T[0], 8);
  EXPECT_EQ(T[1], 0);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(T + 2), 8), "scan.tif");
  // The resolution travels as whole hundredths: 299.994 becomes 29999 and reads back as 299.99.
  EXPECT_EQ(T[10] | (T[11] << 8) | (T[12] << 16) | (T[13] << 24), 29999);
  TScanImageTrailer Got;
  ASSERT_TRUE(ReadScanImageTrailer(T, 14, Got));
  EXPECT_EQ(Got.FileName, "scan.tif");
  EXPECT_DOUBLE_EQ(Got.Dpi, 299.99);
  EXPECT_FALSE(ReadScanImageTrailer(T, 13, Got));
  TBitmap Back;
  ASSERT_TRUE(Received.AssignTo(&Back));
  EXPECT_TRUE(SameBitmaps(*B, Back));
}

// An alpha byte of 2 is not taken as a flag. The single pixel is read as three bytes, blue 9,
// green 8, red 7; four would not fit in the block.
TEST(XDataImage, AlphaFlagMustBeExactlyOne) {
  uint8_t Block[6 + 3] = {0, 2, 1, 0, 1, 0, 9, 8, 7};
  TXDataImage X(Block, sizeof Block);
  EXPECT_FALSE(X.HasAlpha());
  TBitmap Back;
  ASSERT_TRUE(X.AssignTo(&Back));
  EXPECT_EQ(GetBitmapPixel(Back, 0, 0), RGB(7, 8, 9));
}

// Damaged or mismatched blocks: nothing is written into the target.
struct TBadBlock {
  const char* Name;
  // The whole block, header included.
  std::vector<uint8_t> Data;
  // The target rectangle within the 4 by 4 bitmap; right and bottom are exclusive.
  TRect R;
  // False passes a null mask, true a 4 by 4 one.
  bool UseMask;
  TPixelFormat Format;
};

class DamagedXData : public ::testing::TestWithParam<TBadBlock> {};

// Digests taken before and after show that a refusal leaves both targets as they were, with no
// rows written before the fault is found.
TEST_P(DamagedXData, IsRefusedWithoutWriting) {
  const TBadBlock& C = GetParam();
  TBitmap Bmp(4, 4, C.Format);
  TBitmap Mask(4, 4);
  const uint64_t Before = BitmapDigest(Bmp), MaskBefore = BitmapDigest(Mask);
  EXPECT_FALSE(XDataToBitmap(C.Data.data(), static_cast<int64_t>(C.Data.size()), &Bmp, C.UseMask ? &Mask : nullptr, C.R));
  EXPECT_EQ(BitmapDigest(Bmp), Before);
  EXPECT_EQ(BitmapDigest(Mask), MaskBefore);
  // Wrapped as a received message, a short block holds nothing.
  TXDataImage X(C.Data.data(), static_cast<int>(C.Data.size()));
  TBitmap Fresh;
  // Some cases fail only because of the rectangle or the target's format. Their block is sound by
  // itself and may well unpack into a fresh bitmap, so only a wrapper left without data is
  // checked.
  if (!X.XData()) {
    EXPECT_FALSE(X.AssignTo(&Fresh));
  }
}

// Pixels counts bytes, not pixels, and may disagree with W and H on purpose. A sound 2 by 2 block
// needs 12 bytes, or 16 with alpha.
std::vector<uint8_t> Block(uint8_t Kind, uint8_t Alpha, int W, int H, int Pixels) {
  std::vector<uint8_t> D = {Kind, Alpha, static_cast<uint8_t>(W), static_cast<uint8_t>(W >> 8), static_cast<uint8_t>(H),
                            static_cast<uint8_t>(H >> 8)};
  D.resize(D.size() + static_cast<size_t>(Pixels), 77);
  return D;
}

// Apart from the one under test, each case keeps its values plausible. The huge header declares
// 65535 * 65535 * 3 bytes, more than 32 bits can hold, so a size computed in 32 bits could wrap
// and pass the length check.
INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedXData,
    ::testing::Values(TBadBlock{"kind", Block(1, 0, 2, 2, 12), Rect(0, 0, 2, 2), false, TPixelFormat::pf24bit},
                      TBadBlock{"short_rows", Block(0, 0, 2, 2, 11), Rect(0, 0, 2, 2), false, TPixelFormat::pf24bit},
                      TBadBlock{"header_only", {0, 0, 2}, Rect(0, 0, 2, 2), false, TPixelFormat::pf24bit},
                      TBadBlock{"rect_larger_than_block", Block(0, 0, 2, 2, 12), Rect(0, 0, 3, 3), false, TPixelFormat::pf24bit},
                      TBadBlock{"rect_outside_bitmap", Block(0, 0, 2, 2, 12), Rect(3, 3, 5, 5), false, TPixelFormat::pf24bit},
                      TBadBlock{"alpha_into_24", Block(0, 1, 2, 2, 16), Rect(0, 0, 2, 2), false, TPixelFormat::pf24bit},
                      TBadBlock{"plain_into_mask", Block(0, 0, 2, 2, 12), Rect(0, 0, 2, 2), true, TPixelFormat::pf24bit},
                      TBadBlock{"short_alpha_rows", Block(0, 1, 2, 2, 15), Rect(0, 0, 2, 2), true, TPixelFormat::pf24bit},
                      TBadBlock{"huge_header", Block(0, 0, 65535, 65535, 30), Rect(0, 0, 4, 4), false, TPixelFormat::pf24bit},
                      TBadBlock{"indexed_target", Block(0, 0, 2, 2, 12), Rect(0, 0, 2, 2), false, TPixelFormat::pf8bit}),
    [](const auto& Info) { return std::string(Info.param.Name); });

// Rect(2, 1, 4, 3) covers columns 2 and 3 and rows 1 and 2, so the block's pixel (1, 1) lands at
// (3, 2).
TEST(XDataImage, UnpacksIntoARectangleOfExistingBitmaps) {
  const auto Small = TestPicture(2, 2);
  TXDataImage X;
  X.Assign(Small.get());
  auto Big = SolidBitmap(5, 5, clWhite);
  const auto Original = SolidBitmap(5, 5, clWhite);
  ASSERT_TRUE(X.AssignTo(Big.get(), Rect(2, 1, 4, 3)));
  EXPECT_TRUE(SameOutside(*Original, *Big, Rect(2, 1, 4, 3)));
  EXPECT_EQ(GetBitmapPixel(*Big, 3, 2), GetBitmapPixel(*Small, 1, 1));
}

// Width and height have 16 bits each in the header; 65536 would be stored as 0. The refusal must
// leave the object without a buffer.
TEST(XDataImage, ImagesBeyond65535PixelsAreRefusedWithAMessage) {
  TBitmap Wide(65536, 1);
  TXDataImage X;
  try {
    X.Assign(&Wide);
    FAIL() << "no exception";
  } catch (const EInvalidGraphic& E) {
    EXPECT_TRUE(E.Message().contains("65535"));
  }
  EXPECT_EQ(X.XData(), nullptr);
}

// Saving records the path in state shared by the whole process, and deleting uses that path and
// then clears it.
TEST(LayerSwapFile, IsSavedThenDeleted) {
  QTemporaryDir Dir;
  const QString Path = Dir.filePath(QStringLiteral("swap.png"));
  TPngImage Png;
  const auto B = TestPicture(3, 3);
  Png.Assign(B.get());
  ASSERT_TRUE(SaveLayerSwapFile(Png, Path));
  EXPECT_EQ(LayerSwapFileName(), Path);
  TPngImage Back;
  Back.LoadFromFile(Path);
  EXPECT_TRUE(SameBitmaps(*B, Back.Bitmap()));
  DeleteLayerSwapFile();
  EXPECT_FALSE(QFile::exists(Path));
  EXPECT_TRUE(LayerSwapFileName().isEmpty());
  // The path is forgotten: a file made there again is left alone.
  ASSERT_TRUE(QFile(Path).open(QIODevice::WriteOnly));
  DeleteLayerSwapFile();
  EXPECT_TRUE(QFile::exists(Path));
}

// ---- A scan's block taken from the line as it comes ----

// The block the scan companion sends: Bmp (with Mask, four bytes a pixel), then the
// trailer of Name and Dpi unless Name is null.
QByteArray ScanBlock(const TBitmap& Bmp, const TBitmap* Mask, const char* Name, double Dpi) {
  // The tail must be reserved before Assign and filled after it. An empty Name still gets a
  // trailer; only a null one leaves it out.
  TXDataImage X;
  const TScanImageTrailer T{Name ? QByteArray(Name) : QByteArray(), Dpi};
  if (Name) X.SetExtraSize(ScanImageTrailerSize(T.FileName));
  X.Assign(&Bmp, Mask);
  if (Name) WriteScanImageTrailer(X.ExtraPtr(), T);
  return QByteArray(reinterpret_cast<const char*>(X.XData()), X.XSize());
}

// The first bytes of a block, as the line hands them to the maker.
QByteArrayView Head(const QByteArray& Block) {
  // The view points into Block, which must stay alive while it is used. A block shorter than the
  // header gives a shorter view.
  return QByteArrayView(Block.constData(), std::min<qsizetype>(Block.size(), XDataHeaderSize));
}

// Make sees only the header bytes, but is told the size of the whole block.
std::shared_ptr<TScanBlockSink> SinkFor(const QByteArray& Block, uint32_t Kind = cdScanImage) {
  return TScanBlockSink::Make(Kind, Head(Block), Block.size());
}

// The piece sizes cut the block in different places: 1 and 5 split the six-byte header, 40 runs
// across the 39-byte rows of the 24-bit picture, and 100000 delivers everything at once.
TEST(ScanBlockSink, TheRowsGoIntoThePictureAsThePiecesCome) {
  const auto B = MakeBitmap(13, 7, [](int x, int y) { return RGB(x * 19, y * 33, (x + y) * 7); });
  const auto M = MakeBitmap(13, 7, [](int x, int y) { return (x + y) % 3 ? clBlack : clWhite; });
  const struct {
    const char* Title;
    const TBitmap* Mask;
    const char* Name;
  } Cases[] = {{"24-bit with a named trailer", nullptr, "page 1.png"},
               {"24-bit without a trailer", nullptr, nullptr},
               {"32-bit, its alpha dropped", M.get(), ""}};
  for (const auto& C : Cases)
    for (int Piece : {1, 5, 40, 100000}) {
      SCOPED_TRACE(testing::Message() << C.Title << ", pieces of " << Piece);
      const QByteArray Block = ScanBlock(*B, C.Mask, C.Name, 254);
      const auto S = SinkFor(Block);
      ASSERT_NE(S, nullptr);
      // Starts at 0: the header bytes already shown to Make are fed to Take as well.
      for (qsizetype At = 0; At < Block.size(); At += Piece) {
        EXPECT_FALSE(S->Complete());
        ASSERT_TRUE(S->Take(Block.constData() + At, std::min<qsizetype>(Piece, Block.size() - At)));
      }
      EXPECT_TRUE(S->Complete());
      EXPECT_TRUE(SameBitmaps(*B, S->Picture));
      EXPECT_EQ(S->HasTrailer(), C.Name != nullptr);
      if (C.Name) {
        EXPECT_EQ(S->Trailer.FileName, QByteArray(C.Name));
        EXPECT_DOUBLE_EQ(S->Trailer.Dpi, 254);
      }
      // Nothing past the block.
      EXPECT_FALSE(S->Take("x", 1));
    }
}

// A block is bounded by what its header declares: its rows and at most a trailer.
TEST(ScanBlockSink, ABlockNotWhatItsHeaderDeclaresIsRefusedAtItsStart) {
  const auto B = SolidBitmap(20, 10, clRed);
  const QByteArray Rows = ScanBlock(*B, nullptr, nullptr, 0);  // 6 + 600 bytes
  // The kind byte.
  QByteArray Other = Rows;
  Other[0] = 1;
  QByteArray Zero = Rows;
  // Both bytes of the width.
  Zero[2] = Zero[3] = 0;
  const struct {
    const char* Title;
    QByteArray Head;
    uint32_t Kind;
    int64_t Size;
    bool Taken;
  } Cases[] = {
      {"rows alone", Rows, cdScanImage, 606, true},
      {"rows and the longest trailer", Rows, cdScanImage, 606 + ScanImageTrailerMaxSize, true},
      {"a byte short of the rows", Rows, cdScanImage, 605, false},
      {"a byte past the longest trailer", Rows, cdScanImage, 606 + ScanImageTrailerMaxSize + 1, false},
      {"a gigabyte more than the rows", Rows, cdScanImage, int64_t{1} << 30, false},
      {"the bridge's kind", Rows, cdBridgeImage, 606, false},
      {"another block kind", Other, cdScanImage, 606, false},
      {"no width", Zero, cdScanImage, 606, false},
      {"a head cut short", Rows.left(5), cdScanImage, 606, false},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Title);
    EXPECT_EQ(TScanBlockSink::Make(C.Kind, Head(C.Head), C.Size) != nullptr, C.Taken);
  }
  // A trailer naming more than it holds refuses the block at its last byte.
  QByteArray Bad = Rows + QByteArray("\x0a\0" "abc", 5) + QByteArray(4, '\0');
  // The trailer claims a 10-byte name but has only 9 bytes in all. The total, 615, is within the
  // allowed range, so Make accepts it and the false length shows only once the trailer is
  // complete.
  const auto S = SinkFor(Bad);
  ASSERT_NE(S, nullptr);
  EXPECT_TRUE(S->Take(Bad.constData(), Bad.size() - 1));
  EXPECT_FALSE(S->Take(Bad.constData() + Bad.size() - 1, 1));
}

}  // namespace
