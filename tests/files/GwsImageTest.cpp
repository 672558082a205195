/*
 * Checks how a saved shape selection is turned into a black on white picture, at full size and as
 * a thumbnail. ShapeFile makes the file bytes in memory with the shape manager, Load feeds them to
 * the image, and the tests then read sizes and pixels. Smoothing is recognised by counting grey
 * pixels.
 */
#include <gtest/gtest.h>

#include <QBuffer>

#include "document/ShapeManager.h"
#include "files/GwsImage.h"
#include "platform/Exceptions.h"
#include "support/BitmapTest.h"

using namespace gwtest;

namespace {

QByteArray ShapeFile(TMyShape Shape, const TRect& Bounds) {
  QBuffer B;
  B.open(QIODevice::WriteOnly);
  TShapeManager M;
  EXPECT_TRUE(M.SaveToStream(B, Shape, Bounds));
  return B.data();
}

// Data is taken by value because QBuffer works on a byte array it can point to, which must live as
// long as the buffer.
void Load(TGwsImage& I, QByteArray Data) {
  QBuffer B(&Data);
  B.open(QIODevice::ReadOnly);
  I.LoadFromStream(B);
}

// Counts pixels that are neither black nor white. Zero means that no edge was smoothed.
int GreyPixels(const TBitmap& B) {
  int N = 0;
  for (int y = 0; y < B.Height(); ++y)
    for (int x = 0; x < B.Width(); ++x) {
      const TColor C = GetBitmapPixel(B, x, y);
      N += C != clWhite && C != clBlack;
    }
  return N;
}

}  // namespace

TEST(GwsImage, EllipseIsSmoothedAtFullSizeOnly) {
  const QByteArray File = ShapeFile(TMyShape::ssEllipse, Rect(10, 20, 310, 220));
  TGwsImage Full;
  Load(Full, File);
  EXPECT_EQ(Full.PixelFormat(), TPixelFormat::pf24bit);
  EXPECT_EQ(Full.Width(), 300);
  EXPECT_EQ(Full.Height(), 200);
  EXPECT_EQ(Full.SelWidth(), 300);
  EXPECT_EQ(GetBitmapPixel(Full, 150, 100), clBlack);
  EXPECT_EQ(GetBitmapPixel(Full, 1, 1), clWhite);
  EXPECT_GT(GreyPixels(Full), 0);
  TGwsImage Thumb;
  Thumb.ThumbMode = true;
  Load(Thumb, File);
  EXPECT_EQ(Thumb.Width(), 200);
  // The longer side is brought to 200, so 200 x 200 / 300 = 133.3 becomes 133. SelWidth and
  // SelHeight keep the size from the file.
  EXPECT_EQ(Thumb.Height(), 133);
  EXPECT_EQ(Thumb.SelWidth(), 300);
  EXPECT_EQ(Thumb.SelHeight(), 200);
  EXPECT_EQ(GreyPixels(Thumb), 0);
  EXPECT_EQ(GetBitmapPixel(Thumb, 100, 66), clBlack);
}

TEST(GwsImage, SmallShapesAreEnlargedAsThumbnailsAndRectanglesStayCrisp) {
  TGwsImage Thumb;
  Thumb.ThumbMode = true;
  Load(Thumb, ShapeFile(TMyShape::ssRect, Rect(0, 0, 20, 40)));
  // The 40 pixel side grows to 200, a factor of 5, which makes the width 100.
  EXPECT_EQ(Thumb.Width(), 100);
  EXPECT_EQ(Thumb.Height(), 200);
  TGwsImage Full;
  Load(Full, ShapeFile(TMyShape::ssRect, Rect(0, 0, 20, 40)));
  EXPECT_EQ(GreyPixels(Full), 0);
}

TEST(GwsImage, DamagedFileRaisesAReadError) {
  // The setting is global, so it is put back at the end for the tests that follow.
  const bool Messages = ShapeSettings.ShowShapeErrors;
  ShapeSettings.ShowShapeErrors = false;
  for (const QByteArray& Bad : {QByteArray(), QByteArray("garbage\n1 2 3\n"), ShapeFile(TMyShape::ssEllipse, Rect(0, 0, 9, 9)).left(5)}) {
    TGwsImage I;
    EXPECT_THROW(Load(I, Bad), EReadError);
  }
  ShapeSettings.ShowShapeErrors = Messages;
}

// A selection 6 pixels wide and 251652 tall, as fuzzing found it: its edges are smoothed
// at full size, in time in proportion to its pixels (the smoothing once took minutes on
// it, a row's fixed work a quarter of a million times for six pixels each).
TEST(GwsImage, TallNarrowSelectionIsSmoothedInItsPixelsTime) {
  TGwsImage I;
  I.LoadFromFile(QStringLiteral(GW_HOSTILE_INPUTS "/tall-narrow-selection-6x251652.gws"));
  EXPECT_EQ(I.Width(), 6);
  EXPECT_EQ(I.Height(), 251652);
  EXPECT_EQ(I.SelHeight(), 251652);
  int Black = 0;
  for (int y = 0; y < I.Height(); ++y)
    for (int x = 0; x < I.Width(); ++x) Black += GetBitmapPixel(I, x, y) == clBlack;
  EXPECT_GT(Black, 0);
  EXPECT_GT(GreyPixels(I), 0);
}
