// The scaled texture over bands of rows: the same pixels on one thread and on many, and
// each layer pixel takes the texture pixel at its offset divided by the scale, rounded,
// modulo the texture's size.
#include <gtest/gtest.h>

#include <cmath>

#include "pixel/BmpData24.h"
#include "pixel/Parallel.h"
#include "platform/Graphics.h"
#include "support/BitmapTest.h"

namespace {

using namespace gwtest;

TEST(TextureBandsTest, ScaledTextureIsTheSameOnEveryNumberOfThreads) {
  const auto Picture = TestPicture(90, 70, 21);
  const auto Texture = TestPicture(11, 7, 5);
  const TRect R(5, 3, 83, 66);
  Parallel::SetBandGrain(64);
  for (double Scale : {0.3, 1.0, 2.7}) {
    SCOPED_TRACE(Scale);
    Parallel::SetMaxThreads(1);
    auto One = Copy(*Picture);
    ApplyTextureScaled24(Texture.get(), One.get(), Scale, R, 80);
    Parallel::SetMaxThreads(0);
    auto Many = Copy(*Picture);
    ApplyTextureScaled24(Texture.get(), Many.get(), Scale, R, 80);
    EXPECT_TRUE(SameBitmaps(*One, *Many));
    EXPECT_FALSE(SameBitmaps(*Picture, *Many));
  }
  Parallel::ResetMaxThreads();
  Parallel::SetBandGrain(0);
}

TEST(TextureBandsTest, EachPixelTakesTheTexturePixelAtItsScaledOffset) {
  // A texture of one white pixel among black ones: at full strength, white lightens the
  // layer and black darkens it, so each layer pixel tells which texture pixel it took.
  auto Texture = SolidBitmap(5, 3, clBlack);
  Texture->Canvas()->SetPixel(2, 1, clWhite);
  const auto Grey = SolidBitmap(40, 20, RGB(100, 100, 100));
  const TRect R(4, 2, 36, 18);
  auto B = Copy(*Grey);
  ApplyTextureScaled24(Texture.get(), B.get(), 0.3, R, 100);
  for (int y = R.Top; y < R.Bottom; ++y)
    for (int x = R.Left; x < R.Right; ++x) {
      const int TX = int(int64_t(std::nearbyint((x - R.Left) / 0.3)) % 5), TY = int(int64_t(std::nearbyint((y - R.Top) / 0.3)) % 3);
      const bool White = TX == 2 && TY == 1;
      const int Was = int(PixelAt(*Grey, x, y) & 0xFF), Is = int(PixelAt(*B, x, y) & 0xFF);
      EXPECT_EQ(Is > Was, White) << x << "," << y;
      EXPECT_EQ(Is < Was, !White) << x << "," << y;
    }
}

}  // namespace
