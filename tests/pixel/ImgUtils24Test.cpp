#include <gtest/gtest.h>

#include <functional>

#include "pixel/BmpData24.h"
#include "pixel/ImgUtils24.h"
#include "support/BitmapTest.h"

using gwtest::MakeBitmap;
using gwtest::SameBitmaps;
using gwtest::SameOutside;
using gwtest::TestPicture;

namespace {

// Where the pixel at (x, y) of the rectangle R must come from after each operation.
using SourceOf = std::function<TPoint(const TRect& R, int x, int y)>;

TPoint Horizontal(const TRect& R, int x, int y) { return {R.Left + R.Right - 1 - x, y}; }
TPoint Vertical(const TRect& R, int x, int y) { return {x, R.Top + R.Bottom - 1 - y}; }
TPoint HalfTurn(const TRect& R, int x, int y) { return {R.Left + R.Right - 1 - x, R.Top + R.Bottom - 1 - y}; }

struct FlipCase {
  const char* Name;
  void (*Op)(TBitmap*, const TRect&);
  TPoint (*Source)(const TRect&, int, int);
  int W, H;
  TRect Rect;      // as passed
  TRect Clipped;   // what is affected
};

class FlipRects : public ::testing::TestWithParam<FlipCase> {};

}  // namespace

TEST_P(FlipRects, MovesOnlyTheRectangle) {
  const auto& C = GetParam();
  auto Before = TestPicture(C.W, C.H, 3);
  TBitmap B;
  B.Assign(Before.get());
  C.Op(&B, C.Rect);
  const TRect& R = C.Clipped;
  EXPECT_TRUE(SameOutside(*Before, B, R)) << C.Name;
  for (int y = R.Top; y < R.Bottom; ++y)
    for (int x = R.Left; x < R.Right; ++x) {
      const TPoint S = C.Source(R, x, y);
      ASSERT_EQ(RGBRow(&B, y)[x], RGBRow(Before.get(), S.Y)[S.X]) << C.Name << " at " << x << "," << y;
    }
  C.Op(&B, C.Rect);
  EXPECT_TRUE(SameBitmaps(*Before, B)) << C.Name << ": twice gives the original";
}

INSTANTIATE_TEST_SUITE_P(
    ImgUtils24, FlipRects,
    ::testing::Values(
        FlipCase{"horizontal band", FlipHorizontal24, Horizontal, 30, 8, {10, 0, 20, 5}, {10, 0, 20, 5}},
        FlipCase{"horizontal odd", FlipHorizontal24, Horizontal, 9, 4, {2, 1, 7, 4}, {2, 1, 7, 4}},
        FlipCase{"horizontal clipped", FlipHorizontal24, Horizontal, 12, 6, {8, -3, 40, 4}, {8, 0, 12, 4}},
        FlipCase{"horizontal whole", FlipHorizontal24, Horizontal, 13, 7, {-99999, -99999, 99999, 99999},
                 {0, 0, 13, 7}},
        FlipCase{"vertical even", FlipVertical24, Vertical, 10, 10, {1, 2, 6, 8}, {1, 2, 6, 8}},
        FlipCase{"vertical odd", FlipVertical24, Vertical, 10, 10, {0, 3, 10, 6}, {0, 3, 10, 6}},
        FlipCase{"vertical reversed corners", FlipVertical24, Vertical, 10, 10, {7, 9, 2, 1}, {2, 1, 7, 9}},
        FlipCase{"half turn 3x3", Rotate180Rect24, HalfTurn, 5, 5, {1, 1, 4, 4}, {1, 1, 4, 4}},
        FlipCase{"half turn even", Rotate180Rect24, HalfTurn, 11, 9, {2, 1, 10, 9}, {2, 1, 10, 9}},
        FlipCase{"half turn odd width", Rotate180Rect24, HalfTurn, 11, 9, {0, 0, 7, 4}, {0, 0, 7, 4}},
        FlipCase{"half turn whole", Rotate180Rect24, HalfTurn, 17, 13, {-99999, -99999, 99999, 99999},
                 {0, 0, 17, 13}}));

TEST(ImgUtils24, HalfTurnOfThreeByThreeKeepsOnlyTheCentre) {
  auto Before = TestPicture(3, 3, 11);
  TBitmap B;
  B.Assign(Before.get());
  Rotate180Rect24(&B, {0, 0, 3, 3});
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 3; ++x) {
      const bool Same = RGBRow(&B, y)[x] == RGBRow(Before.get(), y)[x];
      EXPECT_EQ(Same, x == 1 && y == 1) << x << "," << y;
    }
}

TEST(ImgUtils24, FlipsOfEmptyOrOutsideRectanglesChangeNothing) {
  auto Before = TestPicture(6, 6, 2);
  for (auto Op : {FlipHorizontal24, FlipVertical24, Rotate180Rect24})
    for (TRect R : {TRect{2, 2, 2, 5}, TRect{10, 10, 20, 20}, TRect{-5, 0, 0, 6}}) {
      TBitmap B;
      B.Assign(Before.get());
      Op(&B, R);
      EXPECT_TRUE(SameBitmaps(*Before, B));
      Op(nullptr, R);
    }
}

TEST(ImgUtils24, MirrorsRunsOfEveryLength) {
  // Runs of 1 to 40 pixels at several offsets: the mirror works in blocks of pixels.
  for (int W = 1; W <= 40; ++W)
    for (int Left : {0, 1, 3}) {
      auto Before = TestPicture(Left + W + 2, 3, static_cast<uint32_t>(W));
      TBitmap H, T;
      H.Assign(Before.get());
      T.Assign(Before.get());
      const TRect R{Left, 0, Left + W, 3};
      FlipHorizontal24(&H, R);
      Rotate180Rect24(&T, R);
      ASSERT_TRUE(SameOutside(*Before, H, R)) << W;
      ASSERT_TRUE(SameOutside(*Before, T, R)) << W;
      for (int y = 0; y < 3; ++y)
        for (int x = R.Left; x < R.Right; ++x) {
          ASSERT_EQ(RGBRow(&H, y)[x], RGBRow(Before.get(), y)[R.Left + R.Right - 1 - x]) << W << " " << x;
          ASSERT_EQ(RGBRow(&T, y)[x], RGBRow(Before.get(), 2 - y)[R.Left + R.Right - 1 - x]) << W << " " << x;
        }
    }
}

struct AutoCropCase {
  const char* Name;
  std::vector<std::string> Rows;
  int Tolerance;
  TColor Color;
  TRect Expected;
};
class AutoCrop : public ::testing::TestWithParam<AutoCropCase> {};
TEST_P(AutoCrop, Rectangle) {
  const auto& C = GetParam();
  auto B = gwtest::BitmapFromPattern(C.Rows, {{'r', RGB(255, 0, 0)}, {'g', RGB(250, 250, 250)}});
  const uint64_t Before = gwtest::BitmapDigest(*B);
  EXPECT_EQ(GetAutoCropRect(B.get(), C.Tolerance, C.Color), C.Expected) << C.Name;
  EXPECT_EQ(gwtest::BitmapDigest(*B), Before) << "the bitmap is only read";
}
INSTANTIATE_TEST_SUITE_P(
    ImgUtils24, AutoCrop,
    ::testing::Values(
        AutoCropCase{"white border of 3",
                     {"........", "........", "........", "...##...", "...#r...", "........", "........",
                      "........"},
                     0, clNone, {3, 3, 5, 5}},
        AutoCropCase{"uniform", {"rrr", "rrr"}, 0, clNone, {3, 2, 3, 2}},
        // Each edge has its own reference: white on top, black at the bottom.
        AutoCropCase{"own references", {".....", ".....", "#r.r#", "#####"}, 0, clNone, {0, 2, 5, 3}},
        // One colour for all edges: the black bottom row stays, and so do the columns it crosses.
        AutoCropCase{"given colour", {".....", ".....", ".r.r.", "#####"}, 0, clWhite, {0, 2, 5, 4}},
        // Tolerance: near-white counts as white only when the tolerance reaches it.
        AutoCropCase{"tolerance reaches", {"ggggg", "g.#.g", "ggggg"}, 5, clWhite, {2, 1, 3, 2}},
        AutoCropCase{"tolerance short", {"ggggg", "g.#.g", "ggggg"}, 4, clWhite, {0, 0, 5, 3}},
        AutoCropCase{"nothing to take", {"#.", ".#"}, 0, clNone, {0, 0, 2, 2}}));
