/*
 * Checks the mask routines mostly on small masks drawn as text: one routine runs on a drawing, and
 * the result is compared with a second drawing or at chosen pixels. Black stands for selected,
 * white for not selected, and greys lie between. MaskOf turns a drawing into a bitmap, SameMask
 * builds the expected bitmap the same way, and M reads a single value. The routines change their
 * target in place, so a test that needs the earlier state draws it a second time. Progress::State
 * and Rng::RandSeed are shared by the whole program, so the tests that depend on them set them
 * before the call.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pixel/BmpData24.h"
#include "pixel/FilterEvent.h"
#include "pixel/Mask24.h"
#include "pixel/RectUtils.h"
#include "platform/Arith.h"
#include "support/BitmapTest.h"

using namespace gwtest;

namespace {

using Rows = std::vector<std::string>;
// '#' black (selected), '.' white; other digits d give grey d * 25.
std::unique_ptr<TBitmap> MaskOf(const Rows& R) {
  // The width comes from the first row, so there must be at least one row, and the others must be
  // as long as the first, or R[Y][X] reads past a string. A digit gives grey in steps of 25: '4'
  // is 100, '7' is 175, and '9' ends at 225, short of white.
  return MakeBitmap(int(R[0].size()), int(R.size()), [&](int X, int Y) {
    const char C = R[Y][X];
    const int V = C == '#' ? 0 : C == '.' ? 255 : (C - '0') * 25;
    return RGB(V, V, V);
  });
}
// One channel is enough for masks, which are drawn with three equal channels.
int M(const TBitmap& B, int X, int Y) { return RGBRow(&B, Y)[X].Blue; }
::testing::AssertionResult SameMask(const Rows& Want, const TBitmap& Got) {
  // The temporary bitmap lives until the whole return expression has been evaluated, so the
  // reference stays valid during the comparison.
  return SameBitmaps(*MaskOf(Want), Got);
}

TEST(Mask24, ColorToMask) {
  auto Src = BitmapFromPattern({"rgb", "rrk"}, {{'r', RGB(200, 10, 10)}, {'g', RGB(190, 20, 5)},
                                                {'b', clBlue}, {'k', clBlack}});
  // Kind chooses the routine in the loop below. Kind 2 takes no SetWhite argument, so that field
  // has no effect there.
  struct Case { std::string Name; int Kind; bool SetWhite; int Tolerance; Rows Start, Want; };
  // The tolerance holds for each channel and includes its limit: g differs from (200, 10, 10) by
  // 10, 10 and 5, so it matches at 10 but not at 0. With SetWhite false, a pixel that would turn
  // white keeps its value instead: in NoSetWhiteKeeps the matching r at the top left stays black,
  // and only k changes.
  const Case Cases[] = {
      {"Exact", 0, true, 0, {"...", "..."}, {".##", "..#"}},
      {"Tolerance10", 0, true, 10, {"...", "..."}, {"..#", "..#"}},
      {"NoSetWhiteKeeps", 0, false, 0, {"###", "..."}, {"###", "..#"}},
      {"Inverse", 1, true, 10, {"...", "..."}, {"##.", "##."}},
      {"InverseNoSetWhite", 1, false, 0, {"...", "#.#"}, {"#..", "###"}},
      {"Add", 2, false, 10, {"###", "###"}, {"..#", "..#"}},
      {"NegativeToleranceDoesNothing", 0, true, -1, {"#.#", "..."}, {"#.#", "..."}},
  };
  for (const auto& C : Cases) {
    auto Mask = MaskOf(C.Start);
    if (C.Kind == 0) ColorToMask24(Src.get(), Mask.get(), RGB(200, 10, 10), C.Tolerance, C.SetWhite, NoClipRect);
    if (C.Kind == 1) ColorToMaskInverse24(Src.get(), Mask.get(), RGB(200, 10, 10), C.Tolerance, C.SetWhite, NoClipRect);
    if (C.Kind == 2) AddColorToMask24(Src.get(), Mask.get(), RGB(200, 10, 10), C.Tolerance, NoClipRect);
    EXPECT_TRUE(SameMask(C.Want, *Mask)) << C.Name;
  }
}

TEST(Mask24, ColorToMaskSizesTheMaskAndKeepsOutsideRect) {
  auto Src = SolidBitmap(4, 3, clRed);
  auto MaskP = SolidBitmap(2, 2, clBlack);
  TBitmap& Mask = *MaskP;
  ColorToMask24(Src.get(), &Mask, clBlue, -1, true, NoClipRect);
  EXPECT_EQ(Mask.Width(), 2);  // untouched, not even resized
  // The mask grows to the 4 x 3 of the source although the rectangle covers only columns and rows
  // 1 and 2. Pixel (0, 0) was already in the 2 x 2 mask and lies outside the rectangle, so it
  // keeps its black.
  ColorToMask24(Src.get(), &Mask, clBlue, 0, true, {1, 1, 3, 3});
  ASSERT_EQ(Mask.Width(), 4);
  ASSERT_EQ(Mask.Height(), 3);
  EXPECT_EQ(M(Mask, 0, 0), 0);  // kept
  EXPECT_EQ(M(Mask, 3, 2), 255);  // new pixels are white
  EXPECT_EQ(M(Mask, 1, 1), 0);  // not within: selected
  EXPECT_EQ(M(Mask, 3, 0), 255);
}

TEST(Mask24, IsMaskUniform) {
  auto Black = MaskOf({"###", "###"});
  EXPECT_TRUE(IsMaskUniform(Black.get(), 0, NoClipRect));
  EXPECT_FALSE(IsMaskUniform(Black.get(), 255, NoClipRect));
  // The '5' is grey 125 in the lower row. The rectangle {0, 0, 3, 1} covers the top row alone, so
  // the grey pixel no longer counts.
  auto OneGrey = MaskOf({"###", "#5#"});
  EXPECT_FALSE(IsMaskUniform(OneGrey.get(), 0, NoClipRect));
  EXPECT_TRUE(IsMaskUniform(OneGrey.get(), 0, {0, 0, 3, 1}));
  EXPECT_TRUE(IsMaskUniform(OneGrey.get(), 7, {2, 2, 2, 5}));  // empty rectangle
}

TEST(Mask24, SmoothMaskEdges) {
  struct Case { std::string Name; Rows Start; TRect Rect; TPoint At; int Want; };
  // The expected values fit a sum over the 3 x 3 block divided by 9, in which a white neighbour
  // weighs 377. Three white neighbours of a black centre give 3 * 377 div 9 = 125, and a centre of
  // 100 among black ones gives 100 div 9 = 11. Eight white neighbours would pass 255, so the lone
  // pixel ends at 255. What lies beyond the bitmap or the rectangle counts as white, so the top
  // row of an all-black mask softens like a real border.
  const Case Cases[] = {
      {"LonePixel", {".....", ".....", "..#..", ".....", "....."}, NoClipRect, {2, 2}, 255},
      {"VerticalBorder", {"##...", "##...", "##...", "##..."}, NoClipRect, {1, 1}, 125},
      {"TopRowOfBlack", {"#####", "#####", "#####"}, NoClipRect, {2, 0}, 125},
      {"MiddleOfBlack", {"#####", "#####", "#####"}, NoClipRect, {2, 1}, 0},
      {"EdgeOfRectCountsAsWhite", {"#####", "#####", "#####"}, {1, 0, 4, 3}, {1, 1}, 125},
      {"GreyCentre", {"#####", "#4###", "#####"}, NoClipRect, {1, 1}, 11},
  };
  for (const auto& C : Cases) {
    auto Mask = MaskOf(C.Start);
    SmoothMaskEdges(Mask.get(), C.Rect);
    EXPECT_EQ(M(*Mask, C.At.X, C.At.Y), C.Want) << C.Name;
  }
  // Decisions read the mask as it was: a black square's corners all come out alike.
  auto Sq = MaskOf({"....", ".##.", ".##.", "...."});
  // Each corner has three black neighbours and five white ones. If the new 209 at (1, 1) were
  // written before (2, 1) was worked out, that pixel would meet grey where black had been, and the
  // corners could differ.
  SmoothMaskEdges(Sq.get(), NoClipRect);
  const int V = M(*Sq, 1, 1);
  EXPECT_EQ(V, 209);  // 3 * 0 + 5 * 377 div 9
  EXPECT_EQ(M(*Sq, 2, 1), V);
  EXPECT_EQ(M(*Sq, 1, 2), V);
  EXPECT_EQ(M(*Sq, 2, 2), V);
  // This white pixel touches the black corner diagonally and still stays white.
  EXPECT_EQ(M(*Sq, 0, 0), 255);
}

// A positive Amount grows the black area and a negative one shrinks it. Rect comes last with a
// default, so only a case that limits the work has to name it.
struct GrowCase {
  std::string Name;
  int Amount;
  bool Fast;
  Rows Start, Want;
  TRect Rect = NoClipRect;
};
class GrowMaskTable : public ::testing::TestWithParam<GrowCase> {};
TEST_P(GrowMaskTable, Shapes) {
  const auto& C = GetParam();
  auto Mask = MaskOf(C.Start);
  GrowMask(Mask.get(), C.Amount, C.Rect, C.Fast);
  EXPECT_TRUE(SameMask(C.Want, *Mask));
}
// A fast step takes in the four direct neighbours and a slow step all eight, hence the plus and
// the square. When shrinking, what lies beyond the mask counts as white, so an all-black 5 x 5
// mask shrunk by two keeps just its centre. In OnlyInsideRect the dot sits in the rectangle's top
// left corner, so it can grow only right, down and diagonally between them.
INSTANTIATE_TEST_SUITE_P(
    Mask24, GrowMaskTable,
    ::testing::Values(
        GrowCase{"PlusFast", 1, true, {".....", ".....", "..#..", ".....", "....."},
                 {".....", "..#..", ".###.", "..#..", "....."}},
        GrowCase{"SquareSlow", 1, false, {".....", ".....", "..#..", ".....", "....."},
                 {".....", ".###.", ".###.", ".###.", "....."}},
        GrowCase{"ShrinkFrame", -1, false, {"#####", "#####", "#####", "#####"},
                 {".....", ".###.", ".###.", "....."}},
        GrowCase{"ShrinkTwo", -2, false, {".......", ".#####.", ".#####.", ".#####.", ".#####.", ".#####.", "......."},
                 {".......", ".......", ".......", "...#...", ".......", ".......", "......."}},
        GrowCase{"ShrinkTwoAtRectBorder", -2, false, {"#####", "#####", "#####", "#####", "#####"},
                 {".....", ".....", "..#..", ".....", "....."}},
        GrowCase{"ZeroDoesNothing", 0, false, {"..#", "..."}, {"..#", "..."}},
        GrowCase{"OnlyInsideRect", 1, false, {".....", ".....", "..#..", ".....", "....."},
                 {".....", ".....", "..##.", "..##.", "....."}, TRect{2, 2, 5, 5}}),
    [](const auto& I) { return I.param.Name; });

TEST(Mask24, GrowTwoGivesAFiveByFiveSquare) {
  auto Mask = MaskOf({".......", ".......", ".......", "...#...", ".......", ".......", "......."});
  // Two slow steps reach two pixels each way, 1 + 2 * 2 = 5 on a side, with the corners filled
  // because each step takes diagonals too.
  GrowMask(Mask.get(), 2, NoClipRect, false);
  EXPECT_TRUE(SameMask({".......", ".#####.", ".#####.", ".#####.", ".#####.", ".#####.", "......."}, *Mask));
}

TEST(Mask24, DrawMaskContour) {
  const Rows Shape = {"......", ".####.", ".####.", ".####.", "......"};
  struct Case { int Width; uint8_t Threshold; Rows Want; };
  // Width 1 paints the shape's own outermost pixels, so (2, 2) and (3, 2) stay white. Width 3 adds
  // a pixel on both sides of that line and so fills the whole 6 x 5 picture, while width 0 paints
  // nothing. Threshold 100 gives the same contour as 0 because the shape is pure black.
  const Case Cases[] = {
      {1, 0, {"......", ".####.", ".#..#.", ".####.", "......"}},
      {3, 0, {"######", "######", "######", "######", "######"}},
      {0, 0, {"......", "......", "......", "......", "......"}},
      {1, 100, {"......", ".####.", ".#..#.", ".####.", "......"}},
  };
  for (const auto& C : Cases) {
    auto Mask = MaskOf(Shape);
    auto Dest = MaskOf({"......", "......", "......", "......", "......"});
    DrawMaskContour(Mask.get(), Dest.get(), clBlack, C.Width, C.Threshold, NoClipRect);
    EXPECT_TRUE(SameMask(C.Want, *Dest)) << C.Width;
  }
  // Width 3 on a larger shape: a band of 3 centred on the border.
  auto Big = MaskOf({"........", ".######.", ".######.", ".######.", ".######.", ".######.", "........"});
  auto Dest = MaskOf({"........", "........", "........", "........", "........", "........", "........"});
  // The border runs along columns 1 and 6 and rows 1 and 5. Widened by one pixel each way it
  // covers columns 0-2 and 5-7 and rows 0-2 and 4-6, which leaves only (3, 3) and (4, 3).
  DrawMaskContour(Big.get(), Dest.get(), clBlack, 3, 0, NoClipRect);
  EXPECT_TRUE(SameMask({"########", "########", "########", "###..###", "########", "########", "########"}, *Dest));
  // The threshold decides what is inside: greys above it are outside.
  auto Grey = MaskOf({"...", ".4.", "..."});
  auto D2 = MaskOf({"...", "...", "..."});
  // The pixel is grey 100, so threshold 99 puts it outside and 100 puts it inside: a value equal
  // to the threshold is inside. D2 can serve both calls because the first one leaves it white.
  DrawMaskContour(Grey.get(), D2.get(), clBlack, 1, 99, NoClipRect);
  EXPECT_TRUE(SameMask({"...", "...", "..."}, *D2));
  DrawMaskContour(Grey.get(), D2.get(), clBlack, 1, 100, NoClipRect);
  EXPECT_TRUE(SameMask({"...", ".#.", "..."}, *D2));
}

TEST(Mask24, MaskMax) {
  auto White = MaskOf({"..", ".."});
  auto Dest = MaskOf({"####", "####", "####"});
  // Placed at (1, 2) in a mask three rows high, the source has its second row cut off. The larger
  // value wins at each pixel, so white clears the selection, while the black source below leaves
  // the greys as they were.
  MaskMax24(White.get(), Dest.get(), 1, 2, NoClipRect);
  EXPECT_TRUE(SameMask({"####", "####", "#..#"}, *Dest));
  auto Black = MaskOf({"##", "##"});
  auto D2 = MaskOf({"5.", ".5"});
  MaskMax24(Black.get(), D2.get(), 0, 0, NoClipRect);
  EXPECT_TRUE(SameMask({"5.", ".5"}, *D2));
  // Tiled: column 1 of the source lands on column 0 when X = 1.
  auto Src = MaskOf({"3.", "7#"});
  auto D3 = MaskOf({"####", "####", "####"});
  MaskMaxTiled24(Src.get(), D3.get(), 1, 0, NoClipRect);
  EXPECT_TRUE(SameMask({".3.3", "#7#7", ".3.3"}, *D3));
  auto D4 = MaskOf({"####", "####"});
  // The source column is (x + 1) mod 2 and the row (y + 3) mod 2. Pixel (1, 0) therefore takes
  // column 0 of row 1, the '7', and (2, 1) takes column 1 of row 0, which is white. Columns 0 and
  // 3 lie outside the rectangle and stay black.
  MaskMaxTiled24(Src.get(), D4.get(), -1, -3, {1, 0, 3, 2});
  EXPECT_TRUE(SameMask({"#7##", "#3.#"}, *D4));
}

TEST(Mask24, AntialiasOneStep) {
  const std::string Row1 = std::string(10, '#') + std::string(10, '.');
  const std::string Row2 = std::string(11, '#') + std::string(9, '.');
  auto Mask = MaskOf({std::string(20, '.'), Row1, Row2});
  AntialiasMaskEdges(Mask.get(), NoClipRect, 33);
  Rows Want = {std::string(20, '.'), Row1, Row2};
  auto Expected = MaskOf(Want);
  // Set by hand because the digits of a drawing go in steps of 25 and cannot give 128. The grey
  // falls in the row with the shorter black run; the longer run below is unchanged.
  RGBRow(Expected.get(), 1)[10] = {128, 128, 128};
  EXPECT_TRUE(SameBitmaps(*Expected, *Mask));
}

TEST(Mask24, AntialiasRampsAndRunLimit) {
  // A step of three: the ramp 64, 128, 192.
  auto Mask = MaskOf({std::string(20, '.'), std::string(5, '#') + std::string(15, '.'),
                      std::string(8, '#') + std::string(12, '.')});
  // The three white pixels of row 1 that lie above the longer run are graded from dark beside the
  // black to light beside the white, 256 div 4 = 64 apart. A step of one pixel fits the same rule
  // with 256 div 2 = 128. Pixel 8 lies past the step and stays white.
  AntialiasMaskEdges(Mask.get(), NoClipRect, 33);
  EXPECT_EQ(M(*Mask, 5, 1), 64);
  EXPECT_EQ(M(*Mask, 6, 1), 128);
  EXPECT_EQ(M(*Mask, 7, 1), 192);
  EXPECT_EQ(M(*Mask, 8, 1), 255);
  // The same step with MaxRun 3 is dropped.
  auto Short = MaskOf({std::string(20, '.'), std::string(5, '#') + std::string(15, '.'),
                       std::string(8, '#') + std::string(12, '.')});
  auto Before = MaskOf({std::string(20, '.'), std::string(5, '#') + std::string(15, '.'),
                        std::string(8, '#') + std::string(12, '.')});
  AntialiasMaskEdges(Short.get(), NoClipRect, 3);
  EXPECT_TRUE(SameBitmaps(*Before, *Short));
}

TEST(Mask24, AntialiasStopsWhenRefused) {
  auto Mask = MaskOf({std::string(20, '.'), std::string(10, '#') + std::string(10, '.'),
                      std::string(11, '#') + std::string(9, '.')});
  auto Before = MaskOf({std::string(20, '.'), std::string(10, '#') + std::string(10, '.'),
                        std::string(11, '#') + std::string(9, '.')});
  ResetProgressState();
  // The mask has the one-pixel step that AntialiasOneStep sees softened, so an unchanged mask
  // shows that the work was refused, not that there was none. The flag is set after the first
  // reset, and the second reset follows the call at once because later tests share this state.
  Progress::State.Aborted = true;
  AntialiasMaskEdges(Mask.get(), NoClipRect, 33);
  ResetProgressState();
  EXPECT_TRUE(SameBitmaps(*Before, *Mask));
  EXPECT_FALSE(ProgressIsBusy());
}

TEST(Mask24, PlasmaClouds) {
  // One colour: that colour whatever the grid.
  auto B = SolidBitmap(40, 30, clBlack);
  Rng::RandSeed = 5;
  PlasmaClouds24(B.get(), RGB(10, 120, 250), RGB(10, 120, 250), 0.2, {3, 2, 37, 25});
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 40; ++x) {
      // The right and bottom edges are exclusive: column 36 and row 24 are the last ones painted,
      // and everything from 37 and 25 on must still be black.
      const bool In = x >= 3 && x < 37 && y >= 2 && y < 25;
      ASSERT_EQ(PixelAt(*B, x, y), In ? RGB(10, 120, 250) : clBlack) << x << "," << y;
    }
  // Two colours: every pixel lies between them, black (0) to white (192 of 192); the
  // grid is sampled at half resolution, so pixel pairs (2k, 2k + 1) agree.
  auto C = SolidBitmap(64, 64, clRed);
  Rng::RandSeed = 77;
  PlasmaClouds24(C.get(), clWhite, clBlack, 0.1, NoClipRect);
  // A flat grey picture would pass every check inside the loops, so this flag makes sure that at
  // least one pixel differs from the first.
  bool Varied = false;
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      const TColor P = PixelAt(*C, x, y);
      ASSERT_TRUE(GetRValue(P) == GetGValue(P) && GetGValue(P) == GetBValue(P)) << x << "," << y;
      Varied |= P != PixelAt(*C, 0, 0);
      if (x % 2 == 1) {
        ASSERT_EQ(P, PixelAt(*C, x - 1, y));
      }
    }
  EXPECT_TRUE(Varied);
  // The same seed gives the same cloud.
  auto D = SolidBitmap(64, 64, clRed);
  // The seed is global and may have moved on while the first cloud was made, so it has to be set
  // again right before the second.
  Rng::RandSeed = 77;
  PlasmaClouds24(D.get(), clWhite, clBlack, 0.1, NoClipRect);
  EXPECT_TRUE(SameBitmaps(*C, *D));
}

TEST(Mask24, PlasmaCloudsWithoutAStepChangesNothing) {
  // One bitmap serves both calls: the first must leave it red, so the second starts from the same
  // state.
  auto B = SolidBitmap(10, 10, clRed);
  auto Start = SolidBitmap(10, 10, clRed);
  PlasmaClouds24(B.get(), clWhite, clBlack, 0.001, NoClipRect);  // Round(0.255) = 0
  EXPECT_TRUE(SameBitmaps(*Start, *B));
  PlasmaClouds24(B.get(), clWhite, clBlack, 1e9, NoClipRect);  // an absurd grid
  EXPECT_TRUE(SameBitmaps(*Start, *B));
}

}  // namespace
