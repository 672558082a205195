// Pictures other programs put on the clipboard, decoded as a paste decodes them.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>

#include "files/ClipboardImage.h"

namespace {

QByteArray PngOf(const QImage& Img) {
  QByteArray Out;
  QBuffer B(&Out);
  B.open(QIODevice::WriteOnly);
  EXPECT_TRUE(Img.save(&B, "PNG"));
  return Out;
}

// Mask value (255 - alpha) at x, y.
int MaskAt(const TBitmap& Mask, int x, int y) { return Mask.ScanLine(y)[x * 3]; }

}  // namespace

// A chunk that declares two gigabytes in a picture of a few bytes is refused before any
// memory is set aside for it; the bitmaps stay as they were.
TEST(ClipboardImage, PngWithAChunkDeclaringGigabytesIsRefused) {
  QImage Small(6, 4, QImage::Format_RGB32);
  Small.fill(qRgb(10, 20, 30));
  QByteArray Png = PngOf(Small);
  // A zTXt chunk whose length field says 2,122,121,246 bytes, placed after the header.
  const int AfterHeader = 8 + 25;
  Png.insert(AfterHeader, QByteArray("\x7e\x7d\x00\x1e" "zTXt" "Title\0\0x", 17));
  TBitmap Bmp(2, 2, TPixelFormat::pf24bit), Mask;
  EXPECT_EQ(DecodeClipboardImage(Png, &Bmp, &Mask), TClipboardDecode::cdNone);
  EXPECT_EQ(Bmp.Width(), 2);
  EXPECT_TRUE(Mask.Empty());
}

// Colours, an alpha channel and one transparent palette colour come through as the
// picture and its mask.
TEST(ClipboardImage, PngKeepsItsColoursAndTransparency) {
  QImage Alpha(3, 2, QImage::Format_ARGB32);
  Alpha.fill(qRgba(200, 100, 50, 255));
  Alpha.setPixel(1, 1, qRgba(200, 100, 50, 64));
  TBitmap Bmp, Mask;
  ASSERT_EQ(DecodeClipboardImage(PngOf(Alpha), &Bmp, &Mask), TClipboardDecode::cdImage);
  ASSERT_EQ(Bmp.Width(), 3);
  ASSERT_EQ(Bmp.Height(), 2);
  const uint8_t* P = Bmp.ScanLine(0);
  EXPECT_EQ(P[0], 50);
  EXPECT_EQ(P[1], 100);
  EXPECT_EQ(P[2], 200);
  ASSERT_FALSE(Mask.Empty());
  EXPECT_EQ(MaskAt(Mask, 1, 1), 255 - 64);
  EXPECT_EQ(MaskAt(Mask, 0, 0), 0);

  QImage Indexed(4, 1, QImage::Format_Indexed8);
  Indexed.setColorTable({qRgba(0, 0, 0, 0), qRgb(255, 0, 0)});
  for (int x = 0; x < 4; ++x) Indexed.setPixel(x, 0, x % 2);
  TBitmap IBmp, IMask;
  ASSERT_EQ(DecodeClipboardImage(PngOf(Indexed), &IBmp, &IMask), TClipboardDecode::cdImage);
  ASSERT_FALSE(IMask.Empty());
  EXPECT_EQ(MaskAt(IMask, 0, 0), 255);
  EXPECT_EQ(MaskAt(IMask, 1, 0), 0);
  EXPECT_EQ(IBmp.ScanLine(0)[3 + 2], 255);

  QImage Opaque(2, 2, QImage::Format_RGB32);
  Opaque.fill(qRgb(1, 2, 3));
  TBitmap OBmp, OMask(1, 1, TPixelFormat::pf24bit);
  ASSERT_EQ(DecodeClipboardImage(PngOf(Opaque), &OBmp, &OMask), TClipboardDecode::cdImage);
  EXPECT_TRUE(OMask.Empty());
}
