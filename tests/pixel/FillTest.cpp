/*
 * Checks the flood fill: which pixels a seed reaches, how they are painted, and the out mask that
 * can take the region in place of painting. Small pictures are spelled as letters, so start and
 * result can be compared by eye. A table covers fills without masks; single tests then take
 * partial opacity, excluded pixels, refused sizes and long winding regions. Last, random pictures
 * are compared with a simple pixel walk, which mixes tolerances, masks and rectangles.
 */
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
  // Becomes part of the gtest name, so it must be unique in the table and hold only letters,
  // digits and underscores.
  std::string Name;
  std::vector<std::string> Start;
  int X, Y, Tolerance, Opacity;
  TRect Rect;
  std::vector<std::string> Want;
  // 2 is also the result when nothing gets painted, as with a seed outside the rectangle or
  // opacity 0; the pixels alone tell these cases apart.
  int Result = 2;
};
class FloodFillTable : public ::testing::TestWithParam<FillCase> {};
// The fill colour is fixed to red, so the 'r' cells of Want are exactly the painted region.
TEST_P(FloodFillTable, FillsTheRegion) {
  const auto& C = GetParam();
  auto B = Pic(C.Start);
  EXPECT_EQ(FloodFill24(B.get(), nullptr, C.X, C.Y, clRed, C.Tolerance, C.Opacity, C.Rect, nullptr), C.Result);
  EXPECT_TRUE(SameBitmaps(*Pic(C.Want), *B));
}
// Tolerance is the largest difference allowed on a single channel: 'b' differs from 'a' by 2, 1
// and 0, so tolerance 2 takes it and 1 does not.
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
  // 100 + 50 * (255 - 100) / 100 = 100 + 77, the half being cut off.
  EXPECT_EQ(PixelAt(*B, 0, 0), RGB(177, 177, 177));
  // 'b' is within 10 of the seed and moves from its own values: 102 + 76, 101 + 77, 100 + 77.
  EXPECT_EQ(PixelAt(*B, 2, 0), RGB(178, 178, 177));
  EXPECT_EQ(PixelAt(*B, 0, 1), clBlack);
  EXPECT_EQ(PixelAt(*B, 2, 1), RGB(177, 177, 177));
}

TEST(Fill, OutMaskReceivesTheRegion) {
  auto B = Pic({"aa#a", "a#a#", "aa#a"});
  auto Start = Pic({"aa#a", "a#a#", "aa#a"});
  // Starts red, a colour the mask never holds, so a pixel the fill failed to write would show.
  auto Out = SolidBitmap(4, 3, clRed);
  EXPECT_EQ(FloodFill24(B.get(), nullptr, 0, 0, clRed, 0, 100, NoClipRect, Out.get()), 2);
  // With an out mask given, the picture itself must stay unpainted.
  EXPECT_TRUE(SameBitmaps(*Start, *B));
  EXPECT_TRUE(SameBitmaps(*Pic({"##ww", "#www", "##ww"}), *Out));
}

TEST(Fill, MaskExcludesPixels) {
  // Only 255 excludes: the 254 in the middle row lets the fill climb from the bottom row to the
  // top one.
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
  // The result is still 2: an excluded seed is an empty fill, not a refused call.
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
  // Even rows are open; odd rows are walls with one gap, at the right in row 1, at the left in row
  // 3 and so on. The fill must cross the full width of a row to reach the next gap.
  auto B = MakeBitmap(W, H, [](int X, int Y) {
    if (Y % 2 == 0) return RGB(100, 100, 100);
    const bool OpenRight = (Y / 2) % 2 == 0;
    return (OpenRight ? X == W - 1 : X == 0) ? RGB(100, 100, 100) : clBlack;
  });
  auto Out = SolidBitmap(W, H, clBlack);
  EXPECT_EQ(FloodFill24(B.get(), nullptr, 0, 0, clRed, 0, 50, NoClipRect, Out.get()), 2);
  // The picture is not painted when an out mask is given, so its black pixels still mark the
  // walls, which must be white in the mask.
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x)
      ASSERT_EQ(PixelAt(*Out, x, y), PixelAt(*B, x, y) == clBlack ? clWhite : clBlack) << x << "," << y;
}

// A plain breadth-first walk over single pixels: the region the fill must find.
std::vector<bool> ReferenceRegion(const TBitmap& B, const TBitmap* Mask, int X, int Y, int Tolerance,
                                  const TRect& R) {
  const int W = B.Width();
  std::vector<bool> In(size_t(W) * B.Height(), false);
  const TColor Seed = PixelAt(B, X, Y);
  // Colours are compared with the seed, not with the neighbour just left, so a gradual change
  // cannot carry the region past the tolerance.
  auto Near = [&](int x, int y) {
    const TColor C = PixelAt(B, x, y);
    for (int Shift : {0, 8, 16})
      if (std::abs(int((C >> Shift) & 255) - int((Seed >> Shift) & 255)) > Tolerance) return false;
    return !Mask || (PixelAt(*Mask, x, y) >> 16) < 255;
  };
  std::vector<TPoint> Todo{{X, Y}};
  while (!Todo.empty()) {
    // The list works as a stack; the order of visits does not matter, since the region is just the
    // set of reachable pixels.
    const TPoint P = Todo.back();
    Todo.pop_back();
    // Neighbours are pushed unchecked, so this test must come before In and the picture are read.
    // R itself is not clipped and has to lie within the picture.
    if (P.X < R.Left || P.Y < R.Top || P.X >= R.Right || P.Y >= R.Bottom) continue;
    if (In[size_t(P.Y) * W + P.X] || !Near(P.X, P.Y)) continue;
    // Marking accepted pixels is what ends the walk: a pixel pushed again by another neighbour is
    // dropped.
    In[size_t(P.Y) * W + P.X] = true;
    Todo.push_back({P.X + 1, P.Y});
    Todo.push_back({P.X - 1, P.Y});
    Todo.push_back({P.X, P.Y + 1});
    Todo.push_back({P.X, P.Y - 1});
  }
  return In;
}

TEST(Fill, RegionsOfRandomPicturesMatchAPixelByPixelWalk) {
  // Pictures of a few colours scattered in blobs, masks with holes, clip rectangles and
  // tolerances: the region written to the out mask, and the pixels painted, are exactly
  // those of the walk.
  uint32_t S = 99;
  auto Next = [&S](uint32_t N) {
    // Unsigned overflow wraps by definition. S runs on through the rounds, so an added or removed
    // draw changes the pictures that follow.
    S = S * 1664525u + 1013904223u;
    return (S >> 8) % N;
  };
  for (int Round = 0; Round < 40; ++Round) {
    SCOPED_TRACE(Round);
    const int W = 20 + int(Next(180)), H = 15 + int(Next(50));
    const int Blob = 1 + int(Next(6));
    const uint32_t Salt = Next(1000);
    auto B = MakeBitmap(W, H, [&](int x, int y) {
      // K depends only on the blob's cell, giving squares of one colour. V is 100, 103, 106 or 109
      // and green may be 1 higher, so tolerances 0 to 7 split the colours differently: (103, 104,
      // 103) is 4 away from (100, 100, 100).
      const uint32_t K = ((x / Blob) * 7919u + (y / Blob) * 104729u + Salt) * 2654435761u;
      const int V = 100 + int((K >> 28) % 4) * 3;
      return RGB(V, V + int((K >> 20) & 1), V);
    });
    std::unique_ptr<TBitmap> Mask;
    if (Round % 3 == 0)
      Mask = MakeBitmap(W, H, [&](int x, int y) { return ((x * 31 + y * 17 + int(Salt)) % 11) == 0 ? clWhite : clBlack; });
    const int X = int(Next(W)), Y = int(Next(H));
    const int Tolerance = int(Next(8));
    // The rectangle holds the seed and stays in the picture: with W = 50 and X = 10, Left is 0 to
    // 10 and Right 11 to 50.
    const TRect R = Round % 4 == 1 ? TRect(int(Next(X + 1)), int(Next(Y + 1)), X + 1 + int(Next(W - X)), Y + 1 + int(Next(H - Y)))
                                   : TRect(0, 0, W, H);
    // The walk only starts from a pixel the fill itself may start from.
    const bool SeedIn = !Mask || (PixelAt(*Mask, X, Y) >> 16) < 255;
    const auto Want = SeedIn ? ReferenceRegion(*B, Mask.get(), X, Y, Tolerance, R) : std::vector<bool>(size_t(W) * H);
    auto Out = SolidBitmap(W, H, clRed);
    auto Before = Copy(*B);
    ASSERT_EQ(FloodFill24(B.get(), Mask.get(), X, Y, clNone, Tolerance, 100, R, Out.get()), 2);
    ASSERT_TRUE(SameBitmaps(*Before, *B));
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x)
        ASSERT_EQ(PixelAt(*Out, x, y), Want[size_t(y) * W + x] ? clBlack : clWhite) << x << "," << y;
    // Painting at 60 %: the region's pixels move toward the colour, the others stay.
    auto Painted = Copy(*Before);
    ASSERT_EQ(FloodFill24(Painted.get(), Mask.get(), X, Y, RGB(250, 0, 40), Tolerance + 1, 60, R, nullptr), 2);
    // The tolerance is one higher than in the first fill, so the region may be larger and is
    // walked anew.
    const auto Want2 = SeedIn ? ReferenceRegion(*Before, Mask.get(), X, Y, Tolerance + 1, R)
                              : std::vector<bool>(size_t(W) * H);
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) {
        const TColor C = PixelAt(*Before, x, y);
        // The division cuts toward zero in both directions: red 103 gives 103 + 8820 / 100 = 191,
        // green 103 gives 103 - 6180 / 100 = 42.
        const TColor E = Want2[size_t(y) * W + x]
                             ? RGB(GetRValue(C) + 60 * (250 - int(GetRValue(C))) / 100,
                                   GetGValue(C) + 60 * (0 - int(GetGValue(C))) / 100,
                                   GetBValue(C) + 60 * (40 - int(GetBValue(C))) / 100)
                             : C;
        ASSERT_EQ(PixelAt(*Painted, x, y), E) << x << "," << y;
      }
  }
}

}  // namespace
