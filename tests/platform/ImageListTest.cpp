/*
 * Checks that an image list scales added pictures to its own size, hands them back by index,
 * ignores indices outside its range and keeps the background under transparent parts.
 */
#include "platform/ImageList.h"

#include <gtest/gtest.h>

#include <QPainter>

namespace {

TEST(ImageList, AddsScaledPicturesAndDrawsThemByIndex) {
  TImageList List(8, 8);
  QImage Big(32, 32, QImage::Format_RGB32);
  Big.fill(Qt::blue);
  QImage Half(8, 8, QImage::Format_ARGB32_Premultiplied);
  Half.fill(Qt::transparent);
  {
    QPainter P(&Half);
    P.fillRect(0, 0, 4, 8, Qt::red);
  }
  EXPECT_EQ(List.Add(Big), 0);
  EXPECT_EQ(List.Add(Half), 1);
  EXPECT_EQ(List.Count(), 2);
  EXPECT_EQ(List.Image(0).size(), QSize(8, 8));
  EXPECT_TRUE(List.Image(2).isNull());
  EXPECT_TRUE(List.Image(-1).isNull());

  TBitmap B(20, 10, TPixelFormat::pf24bit);
  B.Canvas()->Brush.Color = clWhite;
  B.Canvas()->FillRect(Rect(0, 0, 20, 10));
  // An 8 x 8 picture at (2, 1) covers x 2 to 9 and y 1 to 8, so (9, 8) is its last pixel and (10,
  // 8) lies just outside.
  List.Draw(B.Canvas(), 2, 1, 0);
  List.Draw(B.Canvas(), 11, 1, 1);
  List.Draw(B.Canvas(), 0, 0, 2);  // outside the list: nothing
  EXPECT_EQ(GetBitmapPixel(B, 2, 1), clBlue);
  EXPECT_EQ(GetBitmapPixel(B, 9, 8), clBlue);
  EXPECT_EQ(GetBitmapPixel(B, 10, 8), clWhite);
  EXPECT_EQ(GetBitmapPixel(B, 14, 4), clRed);
  EXPECT_EQ(GetBitmapPixel(B, 15, 4), clWhite);  // the transparent half keeps the ground
  EXPECT_EQ(GetBitmapPixel(B, 0, 0), clWhite);
}

}  // namespace
