/*
 * Paints one bitmap effect at a time on a small picture whose result can be worked out by hand,
 * then reads single pixels or counts a colour over a rectangle. Where an effect has a separate
 * source and destination, the destination starts red, so pixels it leaves unpainted stand out. A
 * ProgressRecorder is created before the call whose progress totals are checked. Jittered tiles
 * draw on the shared random generator, so the seed is set just before that call.
 */
#include <gtest/gtest.h>

#include "pixel/FiltresBmp.h"
#include "pixel/RectUtils.h"
#include "platform/Arith.h"
#include "support/BitmapTest.h"
#include "ProgressRecorder.h"

using namespace gwtest;

namespace {

// Adds one for each match, since the comparison binds tighter than += and yields 0 or 1. Right and
// Bottom are exclusive, and R is not cut to the bitmap here, so callers must pass a rectangle that
// lies inside it.
int CountColour(const TBitmap& B, TColor C, const TRect& R) {
  int n = 0;
  for (int y = R.Top; y < R.Bottom; ++y)
    for (int x = R.Left; x < R.Right; ++x) n += PixelAt(B, x, y) == C;
  return n;
}

TEST(Puzzle, TooSmallAreaOrOutOfRangeReturnsUnchanged) {
  // Each pair breaks one limit and keeps the other value ordinary: 51 does not fit twice into a
  // side of 100, 4 and 501 are piece sizes out of range, 0 and 11 are line widths out of range.
  for (auto [Piece, Width] : {std::pair{51, 1}, {4, 1}, {501, 1}, {30, 0}, {30, 11}}) {
    auto B = SolidBitmap(120, 120, clWhite);
    Puzzle(B.get(), Piece, clBlack, Width, Rect(0, 0, 100, 100));
    EXPECT_EQ(CountColour(*B, clBlack, Rect(0, 0, 120, 120)), 0) << Piece << " " << Width;
  }
}

struct PuzzleCase {
  int Piece;
  std::vector<int> EdgeColumns;  // where the straight start of the vertical edges lies
};
class PuzzleColumns : public ::testing::TestWithParam<PuzzleCase> {};
TEST_P(PuzzleColumns, PiecesSpreadOverTheRectangle) {
  // Edge columns count from the rectangle's left, hence 10 + x. The expected edges mean 3, 2 and 3
  // pieces across 100 pixels for sizes 30, 40 and 35; 35 gives three although only two whole
  // pieces fit, so the count is not a truncated quotient.
  const auto& C = GetParam();
  auto B = SolidBitmap(120, 120, clWhite);
  Puzzle(B.get(), C.Piece, clBlack, 1, Rect(10, 10, 110, 110));
  for (int x : C.EdgeColumns) EXPECT_EQ(PixelAt(*B, 10 + x, 12), clBlack) << x;
  // The four strips together cover the whole margin around (10, 10, 110, 110), so a curve bulging
  // out of the rectangle on either side is caught.
  EXPECT_EQ(CountColour(*B, clBlack, Rect(0, 0, 120, 10)), 0);
  EXPECT_EQ(CountColour(*B, clBlack, Rect(0, 0, 10, 120)), 0);
  EXPECT_EQ(CountColour(*B, clBlack, Rect(110, 0, 120, 120)), 0);
  EXPECT_EQ(CountColour(*B, clBlack, Rect(0, 110, 120, 120)), 0);
}
INSTANTIATE_TEST_SUITE_P(FiltresBmp, PuzzleColumns,
                         ::testing::Values(PuzzleCase{30, {33, 67}}, PuzzleCase{40, {50}}, PuzzleCase{35, {33, 67}}));

TEST(Tiles, NoJitterCopiesEveryTileInPlace) {
  auto Src = TestPicture(50, 40);
  auto Dest = SolidBitmap(50, 40, clRed);
  // The rectangle is 44 pixels wide, so tiles of 10 start at columns 3, 13, 23, 33 and 43, and the
  // last one keeps just 4 columns, 43 to 46.
  const TRect R = Rect(3, 4, 47, 34);
  Tiles(Src.get(), Dest.get(), 10, 0, clBlue, false, R);
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 50; ++x) {
      const bool In = x >= R.Left && x < R.Right && y >= R.Top && y < R.Bottom;
      ASSERT_EQ(PixelAt(*Dest, x, y), In ? PixelAt(*Src, x, y) : clRed) << x << "," << y;
    }
  auto Framed = SolidBitmap(50, 40, clRed);
  Tiles(Src.get(), Framed.get(), 10, 0, clBlue, true, R);
  EXPECT_EQ(PixelAt(*Framed, 3, 10), clBlue);   // left edge of the first tile
  EXPECT_EQ(PixelAt(*Framed, 13, 10), clBlue);  // left edge of the second
  EXPECT_EQ(PixelAt(*Framed, 12, 10), clBlue);  // right edge of the first
  EXPECT_EQ(PixelAt(*Framed, 8, 10), PixelAt(*Src, 8, 10));
  // The last column of tiles is trimmed at the rectangle's right edge.
  EXPECT_EQ(PixelAt(*Framed, 46, 10), clBlue);
  EXPECT_EQ(PixelAt(*Framed, 47, 10), clRed);
}

// Tiles of the last column can be pushed wholly past the right edge; they are left out.
TEST(Tiles, JitterKeepsTilesInsideTheRectangle) {
  auto Src = TestPicture(60, 60);
  // Fixes the jitter, so the same tiles are displaced by the same amounts on each run.
  Rng::RandSeed = 3;
  auto Dest = SolidBitmap(60, 60, clRed);
  Tiles(Src.get(), Dest.get(), 12, 6, clBlue, true, Rect(5, 5, 55, 55));
  // No red inside means the gaps opened by the jitter were filled too, not left as the destination
  // had them.
  EXPECT_EQ(CountColour(*Dest, clRed, Rect(5, 5, 55, 55)), 0);
  EXPECT_GT(CountColour(*Dest, clBlue, Rect(5, 5, 55, 55)), 0);
  // 3600 pixels less the 2500 of the rectangle: the 1100 around it must still be red.
  EXPECT_EQ(CountColour(*Dest, clRed, Rect(0, 0, 60, 60)), 60 * 60 - 50 * 50);
}

TEST(CellGrid, AdjustedStepsSpreadEvenly) {
  auto B = SolidBitmap(100, 100, clWhite);
  // The adjusted grid divides 100 into three equal cells, so the lines fall at 33.3 and 66.7,
  // rounded to 33 and 67. The plain grid below keeps the step of 30 and leaves a remainder of 10
  // after column 90.
  CellGrid(B.get(), 30, clBlack, 1, false, true, false, true, NoClipRect);
  for (int x = 0; x < 100; ++x) EXPECT_EQ(PixelAt(*B, x, 50), (x == 33 || x == 67) ? clBlack : clWhite) << x;
  auto Plain = SolidBitmap(100, 100, clWhite);
  CellGrid(Plain.get(), 30, clBlack, 1, false, true, true, false, NoClipRect);
  for (int x = 0; x < 100; ++x)
    EXPECT_EQ(PixelAt(*Plain, x, 50), (x == 30 || x == 60 || x == 90) ? clBlack : clWhite) << x;
  EXPECT_EQ(PixelAt(*Plain, 50, 60), clBlack);
  auto Framed = SolidBitmap(100, 100, clWhite);
  // A frame of width 2 grows inward from the rectangle's edge: columns 10 and 11 are painted, 9
  // and 12 are not.
  CellGrid(Framed.get(), 30, clBlack, 2, true, false, false, false, Rect(10, 10, 90, 90));
  EXPECT_EQ(PixelAt(*Framed, 10, 50), clBlack);
  EXPECT_EQ(PixelAt(*Framed, 11, 50), clBlack);
  EXPECT_EQ(PixelAt(*Framed, 12, 50), clWhite);
  EXPECT_EQ(PixelAt(*Framed, 9, 50), clWhite);
}

TEST(CrossStitchLines, NoDiagonalOnlyFills) {
  auto Src = TestPicture(30, 30);
  auto Dest = SolidBitmap(30, 30, clRed);
  ProgressRecorder Rec;
  CrossStitchLines(Src.get(), Dest.get(), clBlue, 5, 1, false, false, Rect(2, 2, 28, 20));
  // The rectangle measures 26 by 18, and progress counts its 18 rows, not the 30 of the bitmap.
  EXPECT_EQ(CountColour(*Dest, clBlue, Rect(0, 0, 30, 30)), 26 * 18);
  EXPECT_EQ(Rec.Totals, std::vector<int>{18});
}

TEST(CrossStitchLines, StitchesTakeTheCellColour) {
  // Cells of 5 alternate in colour and match the stitch size: pixel (1, 1) lies in cell (0, 0),
  // which is green, and (6, 1) in cell (1, 0), which is yellow.
  auto Src = MakeBitmap(20, 20, [](int x, int y) { return (x / 5 + y / 5) % 2 ? clYellow : clGreen; });
  auto Dest = SolidBitmap(20, 20, clRed);
  CrossStitchLines(Src.get(), Dest.get(), clWhite, 5, 1, true, true, NoClipRect);
  EXPECT_EQ(PixelAt(*Dest, 1, 1), clGreen);   // diagonal of the first cell
  EXPECT_EQ(PixelAt(*Dest, 6, 1), clYellow);  // crossing diagonal of the second
  EXPECT_EQ(PixelAt(*Dest, 3, 1), clWhite);
  EXPECT_EQ(CountColour(*Dest, clRed, Rect(0, 0, 20, 20)), 0);
}

TEST(CrossStitchTriangles, LowerRightHalfOfEachCell) {
  auto Src = SolidBitmap(20, 20, clGreen);
  auto Dest = SolidBitmap(20, 20, clRed);
  CrossStitchTriangles(Src.get(), Dest.get(), clWhite, 10, false, true, NoClipRect);
  // Inside a cell of 10, offset (8, 7) lies below the rising diagonal and (2, 3) above it. Pixel
  // (18, 17) has the offset (8, 7) again, in the last cell.
  EXPECT_EQ(PixelAt(*Dest, 8, 7), clGreen);
  EXPECT_EQ(PixelAt(*Dest, 2, 3), clWhite);
  EXPECT_EQ(PixelAt(*Dest, 18, 17), clGreen);
}

TEST(Pointillism, NoneBackKeepsThePixelsBetweenTheDots) {
  auto Orig = MakeBitmap(60, 60, [](int x, int y) { return (x < 30) ? clRed : clBlue; });
  auto B = Copy(*Orig);
  ProgressRecorder Rec;
  Pointillism(B.get(), 5, 20, clNone, Rect(5, 5, 55, 55));
  EXPECT_EQ(Rec.Totals, std::vector<int>{50});
  EXPECT_TRUE(SameOutside(*Orig, *B, Rect(5, 5, 55, 55)));
  // Dots of the pixel's own colour over a field of that colour change nothing here; the
  // grid of 20 leaves the middle of each gap as it was.
  EXPECT_EQ(PixelAt(*B, 15, 15), clRed);
  auto W = Copy(*Orig);
  Pointillism(W.get(), 5, 20, clWhite, Rect(5, 5, 55, 55));
  EXPECT_EQ(PixelAt(*W, 15, 15), clWhite);
  EXPECT_TRUE(SameOutside(*Orig, *W, Rect(5, 5, 55, 55)));
  // The white back replaced the field at (15, 15), yet red remains in the left half: the dots
  // still take their colour from the picture.
  EXPECT_GT(CountColour(*W, clRed, Rect(5, 5, 30, 55)), 0);
}

TEST(Pointillism, StepBelowOneReturnsUnchanged) {
  auto Orig = TestPicture(30, 30);
  auto B = Copy(*Orig);
  Pointillism(B.get(), 5, 0, clWhite, NoClipRect);
  EXPECT_TRUE(SameBitmaps(*Orig, *B));
}

}  // namespace
