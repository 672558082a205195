// The built-in textures and the two ways they are laid.
#include <gtest/gtest.h>

#include "pixel/Textures.h"
#include "support/BitmapTest.h"

namespace {

using namespace gwtest;

TEST(Textures, EightFixedTexturesAndNoOthers) {
  // The numbers start at 1, so 0 and 9 are the nearest values outside the range, and both must
  // give null rather than wrap round or be clamped.
  EXPECT_EQ(BuiltinTexture(0), nullptr);
  EXPECT_EQ(BuiltinTexture(9), nullptr);
  for (int N = 1; N <= 8; ++N) {
    auto A = BuiltinTexture(N), B = BuiltinTexture(N);
    ASSERT_NE(A, nullptr) << N;
    EXPECT_EQ(BitmapDigest(*A), BitmapDigest(*B)) << "texture " << N << " is the same every time";
    // Relief textures carry both dark and light marks; tiled ones have red ground.
    bool HasDark = false, HasLight = false, HasRed = false;
    for (int y = 0; y < A->Height(); ++y)
      for (int x = 0; x < A->Width(); ++x) {
        const TColor C = PixelAt(*A, x, y);
        HasDark |= C == clBlack;
        HasLight |= C == clWhite;
        HasRed |= C == RGB(255, 0, 0);
      }
    // Textures 5 and 6 are the tiled ones. The flags count only exact black, white and pure red,
    // so a shade one step off would leave its flag false.
    if (N == 5 || N == 6)
      EXPECT_TRUE(HasRed) << N;
    else
      EXPECT_TRUE(HasDark && HasLight) << N;
  }
}

TEST(Textures, TiledTextureLeavesItsRedGroundOutAndStartsAtTheOrigin) {
  auto Tex = BuiltinTexture(5);  // 4 x 4, lines on row 0 and column 0
  auto B = SolidBitmap(12, 12, clWhite);
  // The tiles are counted from the layer's (0, 0), not from the rectangle's corner. Column 4 is 4
  // % 4 = 0, a line; counted from the corner at 1, the lines would fall on columns 1, 5 and 9 and
  // column 4 would stay white.
  ApplyTiledTexture(Tex.get(), B.get(), 100, TRect(1, 1, 12, 12));
  EXPECT_EQ(PixelAt(*B, 0, 0), clWhite) << "outside the rectangle";
  EXPECT_EQ(PixelAt(*B, 2, 2), clWhite) << "red ground: untouched";
  EXPECT_NE(PixelAt(*B, 4, 2), clWhite) << "a line of the texture, at the layer's column 4";
  EXPECT_EQ(PixelAt(*B, 4, 2), PixelAt(*B, 8, 9));
  EXPECT_EQ(PixelAt(*B, 3, 2), clWhite);
}

TEST(Textures, CheckerboardDarkensEveryOtherPixel) {
  auto B = SolidBitmap(6, 6, RGB(200, 200, 200));
  DarkenCheckerboard(B.get(), TRect(1, 1, 5, 5));
  EXPECT_EQ(PixelAt(*B, 0, 0), RGB(200, 200, 200)) << "outside the rectangle";
  // At 55 % black, 200 keeps 200 * 45 / 100 = 90, between the two limits. Of the pixels checked
  // inside the rectangle, those with an even x + y darken.
  const TColor D = PixelAt(*B, 1, 1);
  EXPECT_LT(GetRValue(D), 100);
  EXPECT_GT(GetRValue(D), 80) << "55 % of black";
  EXPECT_EQ(PixelAt(*B, 2, 1), RGB(200, 200, 200));
  EXPECT_EQ(PixelAt(*B, 2, 2), D);
  EXPECT_EQ(PixelAt(*B, 3, 2), RGB(200, 200, 200));
}

TEST(Textures, ReliefDarkensAndLightensAtTheMarks) {
  auto Tex = BuiltinTexture(7);  // 16 x 16 grid: dark row/column 0, light row/column 1
  auto B = SolidBitmap(32, 32, RGB(100, 100, 100));
  ApplyReliefTexture(Tex.get(), B.get(), 33, TRect(0, 0, 32, 32));
  // Row 5 lies clear of the marks on rows 0 and 1, so these two checks see the column marks alone.
  EXPECT_LT(GetRValue(PixelAt(*B, 0, 5)), 100);
  EXPECT_GT(GetRValue(PixelAt(*B, 1, 5)), 100);
  EXPECT_EQ(PixelAt(*B, 5, 5), RGB(100, 100, 100));
}

}  // namespace
