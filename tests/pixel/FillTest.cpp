#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pixel/BmpData24.h"
#include "pixel/Fill.h"
#include "pixel/RectUtils.h"
#include "support/BitmapTest.h"

using namespace gwtest;

namespace {

// 'a' and 'b' two near colours (2 apart), '#' black, 'w' white.
const std::vector<std::pair<char, TColor>> Legend = {
    {'a', RGB(100, 100, 100)}, {'b', RGB(102, 101, 100)}, {'#', clBlack}, {'w', clWhite}, {'r', clRed}};
std::unique_ptr<TBitmap> Pic(const std::vector<std::string>& Rows) { return BitmapFromPattern(Rows, Legend); }

struct FillCase {
  std::string Name;
  std::vector<std::string> Start;
  int X, Y, Tolerance, Opacity;
  TRect Rect;
  std::vector<std::string> Want;
  int Result = 2;
};
class FloodFillTable : public ::testing::TestWithParam<FillCase> {};
TEST_P(FloodFillTable, FillsTheRegion) {
  const auto& C = GetParam();
  auto B = Pic(C.Start);
  EXPECT_EQ(FloodFill24(B.get(), nullptr, C.X, C.Y, clRed, C.Tolerance, C.Opacity, C.Rect, nullptr), C.Result);
  EXPECT_TRUE(SameBitmaps(*Pic(C.Want), *B));
}
INSTANTIATE_TEST_SUITE_P(
    Fill, FloodFillTable,
    ::testing::Values(
        // 4-connected: the diagonal neighbour is not reached.
        FillCase{"ExactFourConnected", {"aa#a", "a#a#", "aa#a"}, 0, 0, 0, 100, NoClipRect,
                 {"rr#a", "r#a#", "rr#a"}},
        FillCase{"ExactIgnoresNearColour", {"aab", "aba", "aaa"}, 0, 0, 0, 100, NoClipRect,
                 {"rrb", "rbr", "rrr"}},
        FillCase{"NegativeToleranceIsExactAtFullOpacity", {"aab", "aba", "aaa"}, 0, 0, -10, 100, NoClipRect,
                 {"rrb", "rbr", "rrr"}},
        FillCase{"ToleranceTakesNearColours", {"aab", "ab#", "a#w"}, 0, 0, 2, 100, NoClipRect,
                 {"rrr", "rr#", "r#w"}},
        FillCase{"ToleranceOneIsNotEnough", {"aab", "ab#", "a#w"}, 0, 0, 1, 100, NoClipRect,
                 {"rrb", "rb#", "r#w"}},
        FillCase{"LimitedToRect", {"aaaa", "aaaa", "aaaa"}, 1, 1, 0, 100, {1, 0, 3, 2},
                 {"arra", "arra", "aaaa"}},
        FillCase{"SeedOutsideRect", {"aaaa", "aaaa"}, 0, 0, 0, 100, {1, 0, 3, 2}, {"aaaa", "aaaa"}},
        FillCase{"OpacityZero", {"aaaa", "aaaa"}, 0, 0, 0, 0, NoClipRect, {"aaaa", "aaaa"}},
        FillCase{"OpacityAboveFull", {"aa#", "a#a"}, 0, 0, 5, 250, NoClipRect, {"rr#", "r#a"}}),
    [](const auto& I) { return I.param.Name; });

TEST(Fill, PartialOpacityMovesTowardTheColour) {
  auto B = Pic({"aab", "#aa"});
  // Opacity 50 with Tolerance -10 fills the region of Tolerance 10.
  EXPECT_EQ(FloodFill24(B.get(), nullptr, 0, 0, clWhite, -10, 50, NoClipRect, nullptr), 2);
  EXPECT_EQ(PixelAt(*B, 0, 0), RGB(177, 177, 177));
  EXPECT_EQ(PixelAt(*B, 2, 0), RGB(178, 178, 177));
  EXPECT_EQ(PixelAt(*B, 0, 1), clBlack);
  EXPECT_EQ(PixelAt(*B, 2, 1), RGB(177, 177, 177));
}

TEST(Fill, OutMaskReceivesTheRegion) {
  auto B = Pic({"aa#a", "a#a#", "aa#a"});
  auto Start = Pic({"aa#a", "a#a#", "aa#a"});
  auto Out = SolidBitmap(4, 3, clRed);
  EXPECT_EQ(FloodFill24(B.get(), nullptr, 0, 0, clRed, 0, 100, NoClipRect, Out.get()), 2);
  EXPECT_TRUE(SameBitmaps(*Start, *B));
  EXPECT_TRUE(SameBitmaps(*Pic({"##ww", "#www", "##ww"}), *Out));
}

TEST(Fill, MaskExcludesPixels) {
  auto Mask = GreyBitmap({{0, 0, 0, 0}, {255, 255, 254, 0}, {0, 0, 0, 0}});
  auto B = Pic({"aaaa", "aaaa", "aaaa"});
  // The scan fill respects the mask; the exact full-opacity fill does not.
  EXPECT_EQ(FloodFill24(B.get(), Mask.get(), 0, 2, clRed, 1, 100, NoClipRect, nullptr), 2);
  EXPECT_TRUE(SameBitmaps(*Pic({"rrrr", "aarr", "rrrr"}), *B));
  auto C = Pic({"aaaa", "aaaa", "aaaa"});
  EXPECT_EQ(FloodFill24(C.get(), Mask.get(), 0, 2, clRed, 0, 100, NoClipRect, nullptr), 2);
  EXPECT_TRUE(SameBitmaps(*Pic({"rrrr", "rrrr", "rrrr"}), *C));
  // Excluded seed: nothing.
  auto D = Pic({"aaaa", "aaaa", "aaaa"});
  EXPECT_EQ(FloodFill24(D.get(), Mask.get(), 0, 1, clRed, 1, 100, NoClipRect, nullptr), 2);
  EXPECT_TRUE(SameBitmaps(*Pic({"aaaa", "aaaa", "aaaa"}), *D));
}

TEST(Fill, MasksOfAnotherSizeAreRefused) {
  auto B = Pic({"aaa", "aaa"});
  auto Small = SolidBitmap(2, 2, clBlack);
  TBitmap Empty;
  EXPECT_EQ(FloodFill24(B.get(), Small.get(), 0, 0, clRed, 1, 100, NoClipRect, nullptr), -1);
  EXPECT_EQ(FloodFill24(B.get(), nullptr, 0, 0, clRed, 1, 100, NoClipRect, Small.get()), -1);
  EXPECT_TRUE(SameBitmaps(*Pic({"aaa", "aaa"}), *B));
  EXPECT_EQ(FloodFill24(B.get(), &Empty, 0, 0, clRed, 1, 100, NoClipRect, nullptr), 2);  // no mask
  EXPECT_TRUE(SameBitmaps(*Pic({"rrr", "rrr"}), *B));
}

TEST(Fill, TallThinRegionIsFilledCompletely) {
  // One pixel wide and 5000 rows tall: far beyond the old nesting limit of 3000.
  auto B = MakeBitmap(3, 5000, [](int X, int) { return X == 1 ? RGB(100, 100, 100) : clBlack; });
  EXPECT_EQ(FloodFill24(B.get(), nullptr, 1, 0, clRed, 1, 100, NoClipRect, nullptr), 2);
  for (int y = 0; y < 5000; ++y) {
    ASSERT_EQ(PixelAt(*B, 1, y), clRed) << y;
    ASSERT_EQ(PixelAt(*B, 0, y), clBlack) << y;
  }
}

TEST(Fill, WindingCorridorIsFilledCompletely) {
  // A serpentine corridor: every turn goes one span deeper.
  const int W = 301, H = 301;
  auto B = MakeBitmap(W, H, [](int X, int Y) {
    if (Y % 2 == 0) return RGB(100, 100, 100);
    const bool OpenRight = (Y / 2) % 2 == 0;
    return (OpenRight ? X == W - 1 : X == 0) ? RGB(100, 100, 100) : clBlack;
  });
  auto Out = SolidBitmap(W, H, clBlack);
  EXPECT_EQ(FloodFill24(B.get(), nullptr, 0, 0, clRed, 0, 50, NoClipRect, Out.get()), 2);
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x)
      ASSERT_EQ(PixelAt(*Out, x, y), PixelAt(*B, x, y) == clBlack ? clWhite : clBlack) << x << "," << y;
}

}  // namespace
