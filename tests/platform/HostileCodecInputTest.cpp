// Small damaged or hostile files for the PNG, JPEG and GIF readers: sizes that the input
// cannot hold are refused before anything large is allocated, empty frames are skipped.
#include <gtest/gtest.h>

#include "platform/Exceptions.h"
#include "platform/GifImage.h"
#include "platform/JpegImage.h"
#include "platform/PngImage.h"
#include "support/BitmapTest.h"

using namespace gwtest;

namespace {

const uint8_t* Bytes(const QByteArray& B) { return reinterpret_cast<const uint8_t*>(B.constData()); }
size_t Size(const QByteArray& B) { return static_cast<size_t>(B.size()); }

QByteArray Be32(uint32_t V) {
  QByteArray B(4, '\0');
  for (int i = 0; i < 4; ++i) B[i] = static_cast<char>(V >> (24 - 8 * i));
  return B;
}

uint32_t Crc32(const QByteArray& Data) {
  uint32_t C = 0xFFFFFFFFu;
  for (char Ch : Data) {
    C ^= static_cast<uint8_t>(Ch);
    for (int k = 0; k < 8; ++k) C = (C >> 1) ^ (0xEDB88320u & (0u - (C & 1u)));
  }
  return ~C;
}

// Signature and the header of a 1 x 1 true-colour image: 33 bytes.
QByteArray PngStart() {
  const QByteArray Ihdr = QByteArray("IHDR") + Be32(1) + Be32(1) + QByteArray("\x08\x02\x00\x00\x00", 5);
  return QByteArray("\x89PNG\r\n\x1a\n", 8) + Be32(13) + Ihdr + Be32(Crc32(Ihdr));
}

TEST(HostilePng, ChunkDeclaringGigabytesIsRefusedBeforeItIsAllocated) {
  for (const char* Type : {"tEXt", "zTXt", "iTXt", "iCCP", "eXIf"}) {
    // 41 bytes: the chunk's length and type, and nothing of the 2 GB it declares.
    const QByteArray File = PngStart() + Be32(0x7FFFFFF0) + QByteArray(Type);
    ASSERT_EQ(File.size(), 41);
    TPngImage Png;
    try {
      Png.LoadFromMemory(Bytes(File), Size(File));
      ADD_FAILURE() << Type << ": read";
    } catch (const EInvalidGraphic& E) {
      // Refused at the chunk's length, not after reading up to the end of the input.
      EXPECT_TRUE(E.Message().contains(QStringLiteral("too large"))) << Type << ": " << E.Message().toStdString();
    }
    EXPECT_TRUE(Png.Empty()) << Type;
  }
}

TEST(HostilePng, TextChunksOfOrdinarySizeStillRead) {
  const auto Picture = TestPicture(5, 4);
  TPngImage Png;
  Png.Assign(Picture.get());
  const QByteArray Good = Png.SaveToMemory();
  // A 100 KB comment before the image end.
  const QByteArray Text = QByteArray("tEXt") + QByteArray("Comment") + '\0' + QByteArray(100000, 'x');
  const int End = Good.indexOf("IEND") - 4;
  const QByteArray File = Good.left(End) + Be32(static_cast<uint32_t>(Text.size() - 4)) + Text + Be32(Crc32(Text)) + Good.mid(End);
  TPngImage Back;
  Back.LoadFromMemory(Bytes(File), Size(File));
  EXPECT_TRUE(SameBitmaps(*Picture, Back.Bitmap()));
}

// A JPEG of W x H: a real 16 x 16 file whose frame header is given another size, cut
// right after its scan header: no coded data at all.
QByteArray JpegDeclaring(int W, int H, bool Progressive) {
  const auto Picture = TestPicture(16, 16);
  TJPEGImage J;
  J.Assign(Picture.get());
  J.ProgressiveEncoding = Progressive;
  QByteArray File = J.SaveToMemory();
  const int Sof = File.indexOf(Progressive ? QByteArray("\xFF\xC2", 2) : QByteArray("\xFF\xC0", 2));
  EXPECT_GT(Sof, 0);
  File[Sof + 5] = static_cast<char>(H >> 8);
  File[Sof + 6] = static_cast<char>(H);
  File[Sof + 7] = static_cast<char>(W >> 8);
  File[Sof + 8] = static_cast<char>(W);
  const int Sos = File.indexOf(QByteArray("\xFF\xDA", 2));
  EXPECT_GT(Sos, 0);
  const int Len = (static_cast<uint8_t>(File[Sos + 2]) << 8) | static_cast<uint8_t>(File[Sos + 3]);
  return File.left(Sos + 2 + Len);
}

TEST(HostileJpeg, SizeTheInputCannotHoldIsRefusedBeforeAllocating) {
  struct Case {
    const char* Name;
    int W, H;
    bool Progressive;
  } Cases[] = {
      {"497 million pixels, baseline", 22300, 22300, false},
      {"16 million pixels, baseline", 4000, 4000, false},
      {"16 million pixels, progressive", 4000, 4000, true},
  };
  for (const Case& C : Cases) {
    const QByteArray File = JpegDeclaring(C.W, C.H, C.Progressive);
    EXPECT_LT(File.size(), 700) << C.Name;
    TJPEGImage J;
    EXPECT_THROW(J.LoadFromMemory(Bytes(File), Size(File)), EInvalidGraphic) << C.Name;
    EXPECT_TRUE(J.Empty()) << C.Name;
  }
}

TEST(HostileJpeg, TruncatedFileWithDataForItsSizeStillReads) {
  const auto Picture = TestPicture(64, 64);
  for (bool Progressive : {false, true}) {
    TJPEGImage J;
    J.Assign(Picture.get());
    J.ProgressiveEncoding = Progressive;
    const QByteArray Good = J.SaveToMemory();
    const QByteArray Cut = Good.left(Good.size() * 2 / 3);
    TJPEGImage Back;
    EXPECT_NO_THROW(Back.LoadFromMemory(Bytes(Cut), Size(Cut))) << Progressive;
    EXPECT_EQ(Back.Width(), 64);
    EXPECT_EQ(Back.Height(), 64);
  }
}

QByteArray Le16(int V) { return QByteArray(1, static_cast<char>(V & 0xFF)) + QByteArray(1, static_cast<char>(V >> 8)); }

// A frame at (0, 0) of W x H whose pixels are all index 0 (LZW with 2-bit codes).
QByteArray GifFrame(int W, int H) {
  QByteArray F = QByteArray("\x2C", 1) + Le16(0) + Le16(0) + Le16(W) + Le16(H) + QByteArray("\0", 1);
  F += QByteArray("\x02", 1);
  if (W * H == 0)
    F += QByteArray("\x01\x2C\x00", 3);  // clear, end
  else
    F += QByteArray("\x02\x44\x01\x00", 4);  // clear, 0, end (one pixel)
  return F;
}

QByteArray GifFile(const QByteArray& Blocks) {
  return QByteArray("GIF89a") + Le16(4) + Le16(4) + QByteArray("\x80\x00\x00", 3) +
         QByteArray("\x00\x00\x00\xFF\xFF\xFF", 6) + Blocks + QByteArray("\x3B", 1);
}

TEST(HostileGif, FramesWithoutPixelsAreSkipped) {
  const QByteArray Delay("\x21\xF9\x04\x00\x0A\x00\x00\x00", 8);  // a frame's delay: goes with its frame
  struct Case {
    const char* Name;
    QByteArray File;
    size_t Frames;
  } Cases[] = {
      {"width 0 before a pixel", GifFile(Delay + GifFrame(0, 4) + GifFrame(1, 1)), 1},
      {"height 0 after a pixel", GifFile(GifFrame(1, 1) + GifFrame(3, 0)), 1},
      {"only a frame of width 0", GifFile(GifFrame(0, 60000)), 0},
  };
  for (const Case& C : Cases) {
    TGIFImage Gif;
    Gif.LoadFromMemory(Bytes(C.File), Size(C.File));
    ASSERT_EQ(Gif.Images.size(), C.Frames) << C.Name;
    for (size_t i = 0; i < Gif.Images.size(); ++i) {
      const TGIFFrame& F = Gif.Images[i];
      EXPECT_EQ(F.Width, 1) << C.Name;
      EXPECT_EQ(F.Height, 1) << C.Name;
      EXPECT_TRUE(F.Extensions.empty()) << C.Name << ": the empty frame's delay went with it";
      TBitmap B;
      Gif.FrameToBitmap(static_cast<int>(i), B);
      EXPECT_EQ(B.Width(), 1);
      EXPECT_EQ(GetBitmapPixel(B, 0, 0), clBlack) << C.Name;
    }
  }
}

}  // namespace
