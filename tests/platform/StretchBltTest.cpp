/*
 * Checks StretchBlt where a plain pixel loop would go wrong: copying within one bitmap whose
 * source and destination overlap, and averaging an area too large for a 32-bit sum.
 */
#include <gtest/gtest.h>

#include "platform/Graphics.h"
#include "platform/StretchBlt.h"
#include "support/BitmapTest.h"

using namespace gwtest;

namespace {

// In the 12 columns used here red runs from 3 to 190 in steps of 17, so a pixel taken from the
// wrong column shows.
std::unique_ptr<TBitmap> Numbered(int W, int H) {
  return MakeBitmap(W, H, [](int x, int y) { return RGB(x * 17 + 3, y * 29 + 1, (x * 7 + y * 3) % 256); });
}

struct OverlapCase {
  const char* Name;
  TRect DestRect, SourceRect;
};
std::ostream& operator<<(std::ostream& O, const OverlapCase& C) { return O << C.Name; }

class StretchBltWithinOneBitmap : public ::testing::TestWithParam<std::tuple<OverlapCase, bool>> {};
TEST_P(StretchBltWithinOneBitmap, ReadsTheUntouchedSource) {
  const auto& [C, Halftone] = GetParam();
  auto B = Numbered(12, 10);
  auto Original = Numbered(12, 10);
  auto Expected = Numbered(12, 10);
  StretchBlt(Expected.get(), C.DestRect, Original.get(), C.SourceRect, TCopyMode::cmSrcCopy, Halftone, {0, 0, 12, 10});
  // Same call as the one before, but with B as source and destination. Expected was drawn from a
  // separate bitmap, so a pixel read after being overwritten makes the two differ.
  StretchBlt(B.get(), C.DestRect, B.get(), C.SourceRect, TCopyMode::cmSrcCopy, Halftone, {0, 0, 12, 10});
  EXPECT_TRUE(SameBitmaps(*Expected, *B));
  // Guards against a call that draws nothing.
  EXPECT_FALSE(SameBitmaps(*Original, *B));
}
// Six pairs of rectangles in both modes make twelve cases. The shifts go in opposite directions,
// so no fixed order of rows and columns suits them all.
INSTANTIATE_TEST_SUITE_P(
    StretchBlt, StretchBltWithinOneBitmap,
    ::testing::Combine(::testing::Values(OverlapCase{"Down", {0, 2, 8, 10}, {0, 0, 8, 8}},
                                         OverlapCase{"Up", {0, 0, 8, 8}, {0, 2, 8, 10}},
                                         OverlapCase{"Right", {3, 1, 12, 9}, {0, 1, 9, 9}},
                                         OverlapCase{"Left", {0, 1, 9, 9}, {3, 1, 12, 9}},
                                         OverlapCase{"Enlarged", {0, 0, 12, 10}, {2, 2, 8, 7}},
                                         OverlapCase{"Mirrored", {10, 8, 2, 0}, {0, 0, 8, 8}}),
                       ::testing::Bool()),
    [](const auto& Info) {
      // Test names may hold letters, digits and underscores, hence the underscore before the mode.
      return std::string(std::get<0>(Info.param).Name) + (std::get<1>(Info.param) ? "_Halftone" : "");
    });

TEST(StretchBlt, HalftoneMeanOfAHugeAreaDoesNotOverflow) {
  // 5000 x 4000 white pixels reduced to one: the sum of a channel passes 32 bits.
  auto Big = SolidBitmap(5000, 4000, clWhite);
  TBitmap One(1, 1);
  // Black at first, so that a pixel left undrawn fails. The sum of one channel is 5000 x 4000 x
  // 255 = 5100000000, above the 4294967295 that 32 bits hold.
  SetBitmapPixel(One, 0, 0, clBlack);
  StretchBlt(&One, {0, 0, 1, 1}, Big.get(), {0, 0, 5000, 4000}, TCopyMode::cmSrcCopy, true, {0, 0, 1, 1});
  EXPECT_EQ(GetBitmapPixel(One, 0, 0), clWhite);
}

}  // namespace
