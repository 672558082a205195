/*
 * Draws whole pictures through TransformBitmap and TransformBitmapSmooth and judges the pixels
 * that arrive. A test sets the source rectangle to the full picture, builds an affine mapping and
 * draws onto a solid destination, whose colour shows what was left alone. Turned pictures first go
 * through GoToOrigin, so that their bounds also give the size of the destination needed. The last
 * test works through the shared Progress state, which can ask a running transformation to stop.
 */
#include <gtest/gtest.h>

#include "ProgressRecorder.h"
#include "pixel/BmpData24.h"
#include "pixel/StretchData24.h"
#include "pixel/TransformFunc.h"
#include "support/BitmapTest.h"

using gwtest::PixelAt;
using gwtest::SameBitmaps;
using gwtest::SolidBitmap;
using gwtest::TestPicture;

TEST(TransformFunc, TranslationCopiesUnchanged) {
  auto Src = TestPicture(10, 8, 2);
  TAffineTransformation T;
  T.SetSrcRect(BitmapRect(Src.get()));
  T.Translate(5, 3);
  ASSERT_TRUE(T.TanslateOnly());
  auto Dest = SolidBitmap(30, 30, clWhite);
  // Bicubic is asked for, yet the pixels must match exactly, because a move by whole pixels leaves
  // nothing to interpolate.
  TransformBitmap(Src.get(), Dest.get(), &T, TAntialiasMode::amBicubic, clWhite);
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 30; ++x) {
      const bool In = x >= 5 && x < 15 && y >= 3 && y < 11;
      ASSERT_EQ(PixelAt(*Dest, x, y), In ? PixelAt(*Src, x - 5, y - 3) : clWhite) << x << "," << y;
    }
}

TEST(TransformFunc, NearestScalingIsTheNearestStretch) {
  auto Src = TestPicture(10, 10, 3);
  TAffineTransformation T;
  T.SetSrcRect(BitmapRect(Src.get()));
  T.Scale(2.5, 1.5);
  T.Translate(-4, 2);
  const TRect B = T.GetBounds();
  auto Dest = SolidBitmap(25, 25, clWhite);
  auto Ref = SolidBitmap(25, 25, clWhite);
  TransformBitmap(Src.get(), Dest.get(), &T, TAntialiasMode::amNearest, clWhite);
  // The stretch takes its ratio from the whole of B, which starts at column -4, while R only
  // limits what is written. Clipping B itself would squeeze the picture.
  TRect R = B;
  ClipRectToBitmap(R, Ref.get());
  StretchRect24(Src.get(), BitmapRect(Src.get()), Ref.get(), B, R);
  EXPECT_TRUE(SameBitmaps(*Ref, *Dest));
}

TEST(TransformFunc, MirrorIsNotTakenForAPlainStretch) {
  auto Src = TestPicture(10, 6, 4);
  TAffineTransformation T;
  T.SetSrcRect(BitmapRect(Src.get()));
  T.Scale(-1, 1);
  T.Translate(9, 0);
  // x becomes 9 - x, so the bounds are 0 to 10 again, just as for an unmoved picture; size and
  // place alone cannot reveal the flip.
  ASSERT_EQ(T.GetBounds().Width(), 10);
  auto Dest = SolidBitmap(10, 6, clWhite);
  TransformBitmap(Src.get(), Dest.get(), &T, TAntialiasMode::amNearest, clWhite);
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 10; ++x) ASSERT_EQ(PixelAt(*Dest, x, y), PixelAt(*Src, 9 - x, y)) << x << "," << y;
}

TEST(TransformFunc, RotationFillsWhatTheSamplerReachesAndKeepsTheRest) {
  auto Src = SolidBitmap(20, 20, clBlue);
  TAffineTransformation T;
  T.SetSrcRect(BitmapRect(Src.get()));
  T.Rotate(10, 10, 45);
  T.GoToOrigin();
  const TRect B = T.GetBounds();
  auto Dest = SolidBitmap(B.Right, B.Bottom, clRed);
  // With clNone no background colour is mixed in at the edges, so a solid blue source can leave
  // only blue pixels or untouched red ones.
  TransformBitmap(Src.get(), Dest.get(), &T, TAntialiasMode::amBilinear, clNone);
  int Blue = 0, Red = 0;
  for (int y = 0; y < Dest->Height(); ++y)
    for (int x = 0; x < Dest->Width(); ++x) {
      const TColor C = PixelAt(*Dest, x, y);
      ASSERT_TRUE(C == clBlue || C == clRed) << "edge pixels repeat, nothing mixes: " << x << "," << y;
      (C == clBlue ? Blue : Red)++;
    }
  EXPECT_EQ(PixelAt(*Dest, 0, 0), clRed) << "beyond the sampler's reach Dest keeps its pixel";
  EXPECT_EQ(PixelAt(*Dest, B.Right / 2, B.Bottom / 2), clBlue);
  EXPECT_GT(Blue, 20 * 20);  // the soft border reaches one pixel beyond the source
}

TEST(TransformFunc, SmoothVariants) {
  auto Src = SolidBitmap(20, 20, clBlack);
  TAffineTransformation T;
  T.SetSrcRect(BitmapRect(Src.get()));
  // At 30 degrees the edges cut through pixels, which is what gives partly covered ones; a quarter
  // turn about the grid's centre would give none.
  T.Rotate(10, 10, 30);
  T.GoToOrigin();
  const TRect B = T.GetBounds();
  auto Mask = SolidBitmap(B.Right, B.Bottom, clWhite);
  TransformBitmapSmooth(Src.get(), Mask.get(), &T, true, true);
  auto Image = SolidBitmap(B.Right, B.Bottom, clWhite);
  TransformBitmapSmooth(Src.get(), Image.get(), &T, true, false);
  bool MaskGrey = false, ImageGrey = false;
  for (int y = 0; y < B.Bottom; ++y)
    for (int x = 0; x < B.Right; ++x) {
      // Black and white have equal channels, and so do their mixtures, so green alone tells a
      // grey.
      const int M = RGBRow(Mask.get(), y)[x].Green, I = RGBRow(Image.get(), y)[x].Green;
      MaskGrey |= M > 0 && M < 255;
      ImageGrey |= I > 0 && I < 255;
    }
  EXPECT_TRUE(MaskGrey) << "a mask's edge mixes with the white background";
  EXPECT_FALSE(ImageGrey) << "an image repeats its edge pixels: nothing mixes";
}

TEST(TransformFunc, StopKeepsDestAndEndsProgress) {
  auto Src = TestPicture(20, 20);
  TAffineTransformation T;
  T.SetSrcRect(BitmapRect(Src.get()));
  T.Rotate(10, 10, 30);
  T.GoToOrigin();
  {
    ProgressRecorder Rec;
    // Set after the recorder is made and before the drawing starts, so the stop is already pending
    // when the transformation begins.
    Progress::State.Aborted = true;
    auto Dest = SolidBitmap(30, 30, clRed);
    TransformBitmap(Src.get(), Dest.get(), &T, TAntialiasMode::amBicubic, clWhite);
    // A stopped run must leave no partial picture: neither source rows nor the white background
    // may have reached Dest.
    EXPECT_TRUE(SameBitmaps(*SolidBitmap(30, 30, clRed), *Dest));
  }
  ProgressRecorder Rec;
  auto Dest = SolidBitmap(30, 30, clRed);
  TransformBitmap(Src.get(), Dest.get(), &T, TAntialiasMode::amBicubic, clWhite);
  // This second run draws with a recorder of its own, so its counts hold nothing from the stopped
  // one.
  EXPECT_TRUE(Rec.Balanced());
  EXPECT_EQ(Rec.Totals.size(), 1u);
}
