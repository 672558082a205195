/*
 * Checks the composed effects, which run several simpler filters in a row, by properties instead
 * of stored pictures: equal results for equal settings, no change outside the rectangle, and the
 * pass count they announce. Two pieces of global state matter here. Progress::State.PassCount is
 * read after a call, and Rng::RandSeed must be set again before each run whose pixels are compared
 * with another's. The table at the end sends the recipes through one common test.
 */
#include <gtest/gtest.h>

#include <functional>

#include "pixel/FiltresComposes.h"
#include "pixel/RectUtils.h"
#include "platform/Arith.h"
#include "support/BitmapTest.h"
#include "ProgressRecorder.h"

using namespace gwtest;

namespace {

TEST(DetectEdges, UniformImageGivesWhiteAndLevelIsLimited) {
  auto Flat = SolidBitmap(20, 20, RGB(90, 140, 30));
  TBitmap E;
  DetectEdges(Flat.get(), &E, 5, false, NoClipRect);
  EXPECT_TRUE(SameBitmaps(*SolidBitmap(20, 20, clWhite), E));
  auto P = TestPicture(40, 30);
  TBitmap A, B;
  // Level 12 must give the pixels of level 9, so the level is limited to 9 or less.
  DetectEdges(P.get(), &A, 12, false, NoClipRect);
  DetectEdges(P.get(), &B, 9, false, NoClipRect);
  EXPECT_TRUE(SameBitmaps(A, B));
  // A dark square on white has dark contours and white inside and out.
  auto Sq = MakeBitmap(30, 30, [](int x, int y) { return (x >= 10 && x < 20 && y >= 10 && y < 20) ? clBlack : clWhite; });
  TBitmap S;
  // Column 10 is the first black column of the square and 9 the last white one. The contour may
  // not spread over both, so (10, 15) is dark and (9, 15) stays white.
  DetectEdges(Sq.get(), &S, 7, true, NoClipRect);
  EXPECT_EQ(PixelAt(S, 2, 2), clWhite);
  EXPECT_EQ(PixelAt(S, 15, 15), clWhite);
  EXPECT_EQ(PixelAt(S, 10, 15), clBlack);  // the contour lies on the dark side
  EXPECT_EQ(PixelAt(S, 9, 15), clWhite);
}

TEST(PencilStrokes, DarkSourceStillDrawsSomeStrokes) {
  auto Black = SolidBitmap(100, 100, clBlack);
  auto Page = SolidBitmap(100, 100, clWhite);
  PencilStrokes(Black.get(), Page.get(), 6, 2, 33, 0, false, 2, NoClipRect);
  // Counts whatever is no longer white, because a stroke need not be pure black.
  int Dark = 0;
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 100; ++x) Dark += PixelAt(*Page, x, y) != clWhite;
  EXPECT_GT(Dark, 0);
  // Even a fully black source must leave more than half of the page's 10000 pixels bare: strokes,
  // not a fill.
  EXPECT_LT(Dark, 100 * 100 / 2);
}

TEST(HatchStrokes, OnlyPixelsInTheGreyRangeStartStrokes) {
  auto B = SolidBitmap(60, 60, clWhite);
  HatchStrokes(B.get(), 8, 1, 0, 0, 100, clBlack, true, NoClipRect);  // nothing is dark
  EXPECT_TRUE(SameBitmaps(*SolidBitmap(60, 60, clWhite), *B));
  // White is grey 255, outside the range 0 to 100 above but inside 200 to 255, so strokes can
  // start now. The bitmap is used again as it is, since the check before showed it still white.
  HatchStrokes(B.get(), 8, 50, 2, 200, 255, clBlack, false, Rect(10, 10, 50, 50));
  EXPECT_FALSE(SameBitmaps(*SolidBitmap(60, 60, clWhite), *B));
  // Strokes that start near the rectangle's edge have to be cut there.
  EXPECT_TRUE(SameOutside(*SolidBitmap(60, 60, clWhite), *B, Rect(10, 10, 50, 50)));
}

TEST(UnsharpMask, PassCountOnlyWhenManaged) {
  auto B = TestPicture(40, 30);
  // Four is neither the idle count of 1 nor the two passes of the filter, so a call that touches
  // the count shows. With the last argument false it stays at 4; with true the call ends by
  // setting it to 1.
  ProgressSetPasses(4);
  UnsharpMask(B.get(), 1, 100, 0, true, NoClipRect, false);
  EXPECT_EQ(Progress::State.PassCount, 4);
  UnsharpMask(B.get(), 1, 100, 0, false, NoClipRect, true);
  EXPECT_EQ(Progress::State.PassCount, 1);
  // The snapshot comes after the two calls above, which may have changed the bitmap. A second or
  // third argument of 0 must then change nothing.
  auto Before = Copy(*B);
  UnsharpMask(B.get(), 0, 100, 0, true, NoClipRect, true);
  UnsharpMask(B.get(), 2, 0, 0, true, NoClipRect, true);
  EXPECT_TRUE(SameBitmaps(*Before, *B));
}

TEST(ColorPencils, LevelTwentyDoesNotMixBeforeBack) {
  auto Pic = TestPicture(80, 60, 3);
  // With the random generator frozen, the same recipe differs only by the final mix.
  auto A = Copy(*Pic), B = Copy(*Pic);
  // Seeding inside the lambda gives both runs of a pair the same random sequence. Seeded once
  // outside, the second run would continue the sequence and the comparisons would fail.
  auto Run = [&](TBitmap* Bmp, int Level) {
    Rng::RandSeed = 42;
    ColorPencils(Bmp, Pic.get(), Level, NoClipRect);
  };
  Run(A.get(), 20);
  Run(B.get(), 25);
  // Level 25 acts as 20, and level 0 further down acts as 1, so the level is held within limits at
  // both ends.
  EXPECT_TRUE(SameBitmaps(*A, *B));
  auto C = Copy(*Pic), D = Copy(*Pic);
  Run(C.get(), 0);
  Run(D.get(), 1);
  EXPECT_TRUE(SameBitmaps(*C, *D));
  // Without this the two equalities above would also hold for a recipe that ignores its level.
  EXPECT_FALSE(SameBitmaps(*A, *C));
}

// Every recipe on a photograph-like picture: the pass count it announces, one pass again
// afterwards, and nothing outside its rectangle.
struct RecipeCase {
  const char* Name;
  // B is changed in place; Before holds the same picture untouched, for recipes that need the
  // original as well.
  std::function<void(TBitmap* B, TBitmap* Before, const TRect& R)> Run;
  int Passes;  // 0: leaves the caller's pass count alone
};
class RecipeOnPicture : public ::testing::TestWithParam<RecipeCase> {};
TEST_P(RecipeOnPicture, AnnouncesItsPassesAndStaysInside) {
  const auto& C = GetParam();
  auto Pic = TestPicture(96, 72, 11);
  auto B = Copy(*Pic);
  // The margins are all different (13, 9, 16 and 11 pixels), so a recipe that mixes up sides or
  // axes leaves its rectangle.
  const TRect R = Rect(13, 9, 80, 61);
  ProgressRecorder Rec;
  // No entry of the table announces 7 passes, and a recipe that manages the count would end at 1,
  // so finding 7 afterwards proves it was left alone.
  if (C.Passes == 0) ProgressSetPasses(7);
  C.Run(B.get(), Pic.get(), R);
  EXPECT_TRUE(SameOutside(*Pic, *B, R));
  // A recipe that did nothing would pass the check above.
  EXPECT_FALSE(SameBitmaps(*Pic, *B));
  if (C.Passes) {
    // The loop below would succeed on an empty list, so at least one report is required first.
    ASSERT_FALSE(Rec.PassCounts.empty());
    for (int n : Rec.PassCounts) EXPECT_EQ(n, C.Passes);
    EXPECT_EQ(Progress::State.PassCount, 1);
  } else {
    EXPECT_EQ(Progress::State.PassCount, 7);
  }
}
// The call is written with the lambda's own parameter names B, Before and R. Name becomes the
// test's suffix, so it must be unique and a plain identifier; this is why a second set of options
// has a name of its own, such as PastelsBoth. The cast keeps recipes without Before free of a
// warning.
#define RECIPE(Name, Passes, Call) \
  RecipeCase { #Name, [](TBitmap* B, TBitmap* Before, const TRect& R) { (void)Before; Call; }, Passes }
// Options can add passes: Watercolor goes from 6 to 8, BlackPencil from 3 to 5, Pastels from 3 to
// 6 and Comics from 6 to 9, while Charcoal keeps its 4. A recipe whose number of steps changes
// needs its entry here changed too.
INSTANTIATE_TEST_SUITE_P(
    FiltresComposes, RecipeOnPicture,
    ::testing::Values(RECIPE(SharpenContours, 3, SharpenContours(B, Before, R)),
                      RECIPE(InnerBlur, 3, InnerBlur(B, Before, R)),
                      RECIPE(UnsharpMask, 2, UnsharpMask(B, 2, 150, 0, true, R, true)),
                      RECIPE(MicroContrast, 0, MicroContrast(B, 3, 80, false, R)),
                      RECIPE(ReliefEffect, 0, ReliefEffect(B, 1, true, 70, R)),
                      RECIPE(BlackContours, 2, BlackContours(B, 7, R, true)),
                      RECIPE(WhiteChalk, 3, WhiteChalk(B, R)),
                      RECIPE(ColorContours, 2, ColorContours(B, Before, R)),
                      RECIPE(Mist, 0, Mist(B, nullptr, clBlack, 50, R)),
                      RECIPE(Fragment, 0, Fragment(B, Before, R)),
                      RECIPE(OldPhoto, 2, OldPhoto(B, R)),
                      RECIPE(Glass, 2, Glass(B, Before, 7, R)),
                      RECIPE(InkedContours, 0, InkedContours(B, R)),
                      RECIPE(Photocopy, 0, Photocopy(B, R)),
                      RECIPE(EmbossedPaper, 2, EmbossedPaper(B, R)),
                      RECIPE(Smudge, 2, Smudge(B, 4, R)),
                      RECIPE(Crystallize, 0, Crystallize(B, 4, R)),
                      RECIPE(PaletteKnife, 4, PaletteKnife(B, 5, R)),
                      RECIPE(OilPaint, 4, OilPaint(B, 4, R)),
                      RECIPE(Watercolor, 6, Watercolor(B, 3, false, false, R)),
                      RECIPE(WatercolorContour, 8, Watercolor(B, 3, true, true, R)),
                      RECIPE(IndiaInk, 4, IndiaInk(B, 7, 128, R)),
                      RECIPE(Charcoal, 4, Charcoal(B, 100, 180, false, false, R)),
                      RECIPE(CharcoalSanguineChalk, 4, Charcoal(B, 100, 180, true, true, R)),
                      RECIPE(BlackPencil, 3, BlackPencil(B, Before, 6, 9, false, R)),
                      RECIPE(BlackPencilContour, 5, BlackPencil(B, Before, 6, 5, true, R)),
                      RECIPE(ColorPencils, 6, ColorPencils(B, Before, 5, R)),
                      RECIPE(Pastels, 3, Pastels(B, 8, false, false, R)),
                      RECIPE(PastelsBoth, 6, Pastels(B, 8, true, true, R)),
                      RECIPE(Comics, 6, Comics(B, 30, 40, false, false, R)),
                      RECIPE(ComicsBoth, 9, Comics(B, 30, 40, true, true, R))),
    [](const auto& Info) { return std::string(Info.param.Name); });

}  // namespace
