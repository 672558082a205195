/*
 * Tests the geometry of 24-bit bitmaps: flips, automatic cropping, resizing, canvas changes, frame
 * patterns and thumbnails. Moved pixels are traced back to their source in an untouched copy;
 * resized ones are compared with a direct call of the lower-level routine that should have done
 * the work. Digests stand in for whole bitmaps where equality or difference is all that counts.
 * TestPicture gives the same pixels for the same size and seed, so expected and actual pictures
 * can be built separately.
 */
#include <gtest/gtest.h>

#include <functional>

#include "pixel/BmpData24.h"
#include "pixel/ImgUtils24.h"
#include "pixel/StretchData24.h"
#include "pixel/StretchEx.h"
#include "pixel/Mask24.h"
#include "support/BitmapTest.h"

using gwtest::MakeBitmap;
using gwtest::SameBitmaps;
using gwtest::SameOutside;
using gwtest::TestPicture;

namespace {

// Where the pixel at (x, y) of the rectangle R must come from after each operation.
using SourceOf = std::function<TPoint(const TRect& R, int x, int y)>;

// The mirror column adds up with x to Left + Right - 1, because Right is exclusive: between 10 and
// 20, column 10 comes from 19 and 19 from 10. The same mapping serves both directions, which is
// why flipping twice restores the picture.
TPoint Horizontal(const TRect& R, int x, int y) { return {R.Left + R.Right - 1 - x, y}; }
TPoint Vertical(const TRect& R, int x, int y) { return {x, R.Top + R.Bottom - 1 - y}; }
// A half turn is both mirrors at once, so its result does not depend on which comes first.
TPoint HalfTurn(const TRect& R, int x, int y) { return {R.Left + R.Right - 1 - x, R.Top + R.Bottom - 1 - y}; }

struct FlipCase {
  const char* Name;
  void (*Op)(TBitmap*, const TRect&);
  // Called with the Clipped rectangle, not the one passed: the mirror axis is the middle of what
  // remains inside the bitmap.
  TPoint (*Source)(const TRect&, int, int);
  int W, H;
  TRect Rect;      // as passed
  TRect Clipped;   // what is affected
};

class FlipRects : public ::testing::TestWithParam<FlipCase> {};

TEST_P(FlipRects, MovesOnlyTheRectangle) {
  const auto& C = GetParam();
  auto Before = TestPicture(C.W, C.H, 3);
  TBitmap B;
  B.Assign(Before.get());
  C.Op(&B, C.Rect);
  const TRect& R = C.Clipped;
  // Checked before the pixels inside, against the clipped rectangle, so writes past a cut edge
  // show up too.
  EXPECT_TRUE(SameOutside(*Before, B, R)) << C.Name;
  for (int y = R.Top; y < R.Bottom; ++y)
    for (int x = R.Left; x < R.Right; ++x) {
      const TPoint S = C.Source(R, x, y);
      ASSERT_EQ(RGBRow(&B, y)[x], RGBRow(Before.get(), S.Y)[S.X]) << C.Name << " at " << x << "," << y;
    }
  // The rectangle goes in unclipped again, so both calls have to arrive at the same clipped area.
  C.Op(&B, C.Rect);
  EXPECT_TRUE(SameBitmaps(*Before, B)) << C.Name << ": twice gives the original";
}

// Clipping moves the axis: (8, -3, 40, 4) on a bitmap 12 wide leaves columns 8 to 11, so 8 changes
// places with 11. Reversed corners (7, 9, 2, 1) are put in order as (2, 1, 7, 9), and the huge
// rectangles stand for the whole bitmap. Odd sizes have a middle row or column that stays where it
// is.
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
      // The centre is the one pixel that maps to itself. The other eight must differ from before,
      // which relies on the picture having different colours at opposite places.
      const bool Same = RGBRow(&B, y)[x] == RGBRow(Before.get(), y)[x];
      EXPECT_EQ(Same, x == 1 && y == 1) << x << "," << y;
    }
}

TEST(ImgUtils24, FlipsOfEmptyOrOutsideRectanglesChangeNothing) {
  auto Before = TestPicture(6, 6, 2);
  // The rectangles are one of zero width, one wholly outside, and one that ends at column 0, which
  // is exclusive, so it touches the bitmap without covering a pixel of it.
  for (auto Op : {FlipHorizontal24, FlipVertical24, Rotate180Rect24})
    for (TRect R : {TRect{2, 2, 2, 5}, TRect{10, 10, 20, 20}, TRect{-5, 0, 0, 6}}) {
      TBitmap B;
      B.Assign(Before.get());
      Op(&B, R);
      EXPECT_TRUE(SameBitmaps(*Before, B));
      // A null bitmap leaves nothing to compare; the call just has to return.
      Op(nullptr, R);
    }
}

TEST(ImgUtils24, MirrorsRunsOfEveryLength) {
  // Runs of 1 to 40 pixels at several offsets: the mirror works in blocks of pixels.
  for (int W = 1; W <= 40; ++W)
    for (int Left : {0, 1, 3}) {
      // Two spare columns on the right, and Left columns before the run, catch a block that
      // reaches past either end. The width doubles as the seed, so the picture changes with the
      // length.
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
          // The half turn takes its row from the opposite side as well: with three rows, row y
          // comes from 2 - y.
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
  // The digest is taken before the call, so a write into the bitmap while searching for its
  // borders would show afterwards.
  const uint64_t Before = gwtest::BitmapDigest(*B);
  EXPECT_EQ(GetAutoCropRect(B.get(), C.Tolerance, C.Color), C.Expected) << C.Name;
  EXPECT_EQ(gwtest::BitmapDigest(*B), Before) << "the bitmap is only read";
}
// Expected rectangles exclude right and bottom. A picture of one colour is cropped away completely
// and leaves the empty rectangle (3, 2, 3, 2) at its far corner. The near-white 'g' is 250, which
// is 5 away from white: tolerance 5 removes it, tolerance 4 keeps the whole picture.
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

TEST(ImgUtils24, StretchBestPicksTheKernel) {
  auto Src = TestPicture(100, 100, 12);
  // The source is 100 by 100. Exactly double size still takes filter 5, while 201 by 150 takes 4;
  // 300 by 50 takes 5, although its width triples, because its height shrinks.
  struct {
    int W, H, Filter;
  } Cases[] = {{250, 250, 4}, {200, 200, 5}, {300, 50, 5}, {80, 90, 5}, {201, 150, 4}};
  for (const auto& C : Cases)
    for (uint8_t Mode : {uint8_t(TStretchMode::smBest), uint8_t(7)}) {
      TBitmap D, Ref;
      // Mode 7 must give the same pixels as smBest, so both are held against one direct call of
      // the resampler with the expected filter.
      StretchBitmap24(C.W, C.H, Mode, Src.get(), &D);
      ResampleBitmap(C.W, C.H, static_cast<uint8_t>(C.Filter), 0, Src.get(), &Ref);
      EXPECT_TRUE(SameBitmaps(Ref, D)) << C.W << "x" << C.H << " mode " << int(Mode);
    }
}

TEST(ImgUtils24, StretchOfOnePixelSidesIsNearest) {
  auto Src = TestPicture(40, 30, 13);
  // One side of a single pixel is enough to switch to nearest, so the modes must agree here
  // although they differ on larger targets.
  for (uint8_t Mode = static_cast<uint8_t>(TStretchMode::smNearest); Mode <= static_cast<uint8_t>(TStretchMode::smBest); ++Mode)
    for (auto [W, H] : {std::pair{1, 17}, std::pair{23, 1}}) {
      TBitmap D;
      StretchBitmap24(W, H, Mode, Src.get(), &D);
      TBitmap Ref(W, H, TPixelFormat::pf24bit);
      StretchRect24(Src.get(), NoClipRect, &Ref, {0, 0, W, H}, NoClipRect);
      EXPECT_TRUE(SameBitmaps(Ref, D)) << int(Mode) << " " << W << "x" << H;
    }
}

TEST(ImgUtils24, StretchToEqualSizeIsACopy) {
  auto Src = TestPicture(37, 29, 14);
  // The mode runs as a raw number up to 9: at equal size it must have no influence on the pixels.
  for (uint8_t Mode = static_cast<uint8_t>(TStretchMode::smNearest); Mode <= 9; ++Mode) {
    TBitmap D;
    StretchBitmap24(37, 29, Mode, Src.get(), &D);
    EXPECT_TRUE(SameBitmaps(*Src, D)) << int(Mode);
  }
}

TEST(ImgUtils24, StretchModesDiffer) {
  // Enlarging a hard edge: each filtered mode has its own result, nearest keeps it hard.
  auto Src = TestPicture(9, 7, 15);
  std::vector<uint64_t> Digests;
  for (uint8_t Mode = static_cast<uint8_t>(TStretchMode::smNearest); Mode <= static_cast<uint8_t>(TStretchMode::smBest); ++Mode) {
    TBitmap D;
    StretchBitmap24(23, 19, Mode, Src.get(), &D);
    ASSERT_EQ(D.Width(), 23);
    ASSERT_EQ(D.PixelFormat(), TPixelFormat::pf24bit);
    Digests.push_back(gwtest::BitmapDigest(D));
  }
  // Starting j at i + 1 compares each pair of modes once and avoids comparing a digest with
  // itself.
  for (size_t i = 0; i < Digests.size(); ++i)
    for (size_t j = i + 1; j < Digests.size(); ++j) EXPECT_NE(Digests[i], Digests[j]) << i << " " << j;
}

TEST(ImgUtils24, StretchEdgeSizes) {
  auto Src = TestPicture(10, 10);
  TBitmap D(5, 5, TPixelFormat::pf24bit);
  // The destination begins as a real 5 by 5 bitmap, so finding it empty shows that a width of 0
  // cleared it and did not merely leave it alone.
  StretchBitmap24(0, 10, static_cast<uint8_t>(TStretchMode::smBilinear), Src.get(), &D);
  EXPECT_TRUE(D.Empty());
  TBitmap Empty, Kept(3, 3, TPixelFormat::pf24bit);
  StretchBitmap24(4, 4, static_cast<uint8_t>(TStretchMode::smBest), &Empty, &Kept);
  EXPECT_EQ(Kept.Width(), 3) << "an empty source leaves Dest alone";
}

TEST(ImgUtils24, ResizeToOwnSizeLeavesTheBitmap) {
  auto B = TestPicture(12, 8);
  // A 32-bit bitmap reveals whether anything happened: a real resize ends in 24 bits, as the
  // second call shows, while resizing to the same size must keep the format.
  B->SetPixelFormat(TPixelFormat::pf32bit);
  TBitmap Before;
  Before.Assign(B.get());
  ResizeBitmap24(12, 8, static_cast<uint8_t>(TStretchMode::smBest), B.get());
  EXPECT_EQ(B->PixelFormat(), TPixelFormat::pf32bit);
  EXPECT_TRUE(SameBitmaps(Before, *B));
  ResizeBitmap24(6, 4, static_cast<uint8_t>(TStretchMode::smNearest), B.get());
  EXPECT_EQ(B->Width(), 6);
  EXPECT_EQ(B->PixelFormat(), TPixelFormat::pf24bit);
  // Halving with nearest takes the even pixels: (1, 1) comes from (2, 2).
  EXPECT_EQ(gwtest::PixelAt(*B, 1, 1), gwtest::PixelAt(Before, 2, 2));
}

TEST(ImgUtils24, CanvasSize) {
  auto Src = TestPicture(10, 10);
  Src->Transparent = true;
  Src->SetTransparentColor(clLime);
  // A picture of 10 on a canvas of 20 leaves 10 free: half of it goes before a centred picture,
  // all of it before one at the bottom right, and poManual starts at the origin.
  struct {
    TPosition Pos;
    TRect Expected;
  } Cases[] = {{TPosition::poCenter, {5, 5, 15, 15}}, {TPosition::poManual, {0, 0, 10, 10}}, {TPosition::poBottomRight, {10, 10, 20, 20}}};
  for (const auto& C : Cases) {
    TBitmap D;
    // The returned rectangle tells where the picture landed; the loop below checks that its pixels
    // really are there and that the rest has the fill colour.
    EXPECT_EQ(CanvasSize24(Src.get(), &D, 20, 20, clBlue, C.Pos, nullptr, nullptr), C.Expected);
    ASSERT_EQ(D.Width(), 20);
    EXPECT_TRUE(D.Transparent);
    EXPECT_EQ(D.TransparentColor(), clLime);
    for (int y = 0; y < 20; ++y)
      for (int x = 0; x < 20; ++x) {
        const TRect& E = C.Expected;
        const bool In = x >= E.Left && x < E.Right && y >= E.Top && y < E.Bottom;
        ASSERT_EQ(gwtest::PixelAt(D, x, y), In ? gwtest::PixelAt(*Src, x - E.Left, y - E.Top) : clBlue);
      }
  }
  TBitmap Alone(3, 3, TPixelFormat::pf24bit);
  EXPECT_EQ(CanvasSize24(Src.get(), &Alone, 0, 20, clBlue, TPosition::poCenter, nullptr, nullptr), TRect{});
  // A new bitmap is white here, so comparing with white shows that the width of 0 left the
  // destination as it was.
  EXPECT_TRUE(SameBitmaps(*gwtest::SolidBitmap(3, 3, clWhite), Alone));
}

TEST(ImgUtils24, CanvasSizeWithPattern) {
  auto Pattern = gwtest::BitmapFromPattern({"#r", "r#"}, {{'r', clRed}});
  auto Src = gwtest::SolidBitmap(2, 2, clBlue);
  TBitmap D;
  // The picture covers (0, 0) to (1, 1). Beyond it the pattern is read at x mod 2 and y mod 2: (4,
  // 3) reads (0, 1), which is red. White, the fill colour passed, must not show at the pixels
  // checked.
  CanvasSize24(Src.get(), &D, 6, 4, clWhite, TPosition::poTopLeft, Pattern.get(), nullptr);
  EXPECT_EQ(gwtest::PixelAt(D, 0, 0), clBlue);
  EXPECT_EQ(gwtest::PixelAt(D, 2, 0), clBlack) << "the pattern repeats from the top-left";
  EXPECT_EQ(gwtest::PixelAt(D, 3, 0), clRed);
  EXPECT_EQ(gwtest::PixelAt(D, 4, 3), clRed);
}

// Four bands of 2 along the inside of (1, 1, 7, 7) of a white 8 x 8 bitmap: the pattern
// (black and red in a checker) repeats from the bitmap's top-left in every band, and the
// middle and the outer ring stay white.
TEST(ImgUtils24, FramePatternPaintsFourBands) {
  auto Pattern = gwtest::BitmapFromPattern({"#r", "r#"}, {{'r', clRed}});
  auto F = gwtest::SolidBitmap(8, 8, clWhite);
  PaintFramePattern24(F.get(), {1, 1, 7, 7}, 2, Pattern.get(), nullptr);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) {
      // Inside columns and rows 1 to 6, a band of 2 covers 1, 2, 5 and 6, which leaves the square
      // from 3 to 4 untouched. Where bands cross at the corners the colour must be the same as
      // elsewhere.
      const bool Band = x >= 1 && x < 7 && y >= 1 && y < 7 && (x < 3 || x >= 5 || y < 3 || y >= 5);
      const TColor Tile = (x + y) % 2 == 0 ? clBlack : clRed;
      ASSERT_EQ(gwtest::PixelAt(*F, x, y), Band ? Tile : clWhite) << x << "," << y;
    }
  // Nothing for an empty rectangle or no pattern.
  auto G = gwtest::SolidBitmap(8, 8, clWhite);
  PaintFramePattern24(G.get(), {5, 5, 5, 7}, 2, Pattern.get(), nullptr);
  // No pattern can mean a null pointer or a bitmap without pixels; both must leave the target
  // alone.
  PaintFramePattern24(G.get(), {1, 1, 7, 7}, 2, nullptr, nullptr);
  TBitmap NoPattern;
  PaintFramePattern24(G.get(), {1, 1, 7, 7}, 2, &NoPattern, nullptr);
  EXPECT_TRUE(SameBitmaps(*gwtest::SolidBitmap(8, 8, clWhite), *G));
}

// The pattern's own mask decides where it shows: its white (255) pixels leave the band as
// it was, its black ones paint, its greys mix.
TEST(ImgUtils24, FramePatternGoesThroughThePatternMask) {
  auto Pattern = gwtest::SolidBitmap(2, 2, clBlack);
  auto Mask = gwtest::GreyBitmap({{0, 255}, {255, 128}});
  auto F = gwtest::SolidBitmap(6, 6, clWhite);
  PaintFramePattern24(F.get(), {0, 0, 6, 6}, 1, Pattern.get(), Mask.get());
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 6; ++x) {
      const bool Band = x == 0 || x == 5 || y == 0 || y == 5;
      // The mask value for this pixel, repeating every two pixels like the pattern. Mask 128 gives
      // 255 - 255 * 127 / 255 = 128, so over white with a black pattern the result equals the mask
      // value.
      const int M = x % 2 == 0 ? (y % 2 == 0 ? 0 : 255) : (y % 2 == 0 ? 255 : 128);
      // White moved toward black by (255 - m) / 255: 255 - 255 x (255 - m) div 255.
      const int V = Band ? 255 - 255 * (255 - M) / 255 : 255;
      ASSERT_EQ(gwtest::PixelAt(*F, x, y), RGB(V, V, V)) << x << "," << y;
    }
}

TEST(ImgUtils24, ResizeTransparentKeepsHolesSharp) {
  const TColor Key = RGB(255, 0, 255);
  // With Marked the key comes from the bitmap's transparent colour; without it the key has to be
  // found at (0, 0), so that pixel joins the hole.
  for (bool Marked : {true, false}) {
    // Blue picture with a key-coloured hole; unmarked, the key is the top-left pixel.
    auto B = MakeBitmap(20, 20, [&](int x, int y) {
      const bool Hole = (x >= 5 && x < 15 && y >= 5 && y < 15) || (!Marked && x == 0 && y == 0);
      // Picture pixels have no red while the key has 255, so even a slight mix of the key into the
      // picture raises red above 0.
      return Hole ? Key : RGB(0, 0, 255 - 5 * y);
    });
    B->Transparent = Marked;
    if (Marked) B->SetTransparentColor(Key);
    TBitmap Mask;
    ColorToMask24(B.get(), &Mask, Key, 7, true, NoClipRect);
    // This mask predicts where the hole must be. It is stretched with smBilinear although the
    // picture below uses smBicubic: the hole's outline does not follow the mode passed for the
    // colours.
    ResizeBitmap24(47, 31, static_cast<uint8_t>(TStretchMode::smBilinear), &Mask);
    ResizeTransparentBitmap24(47, 31, B.get(), clBlack, static_cast<uint8_t>(TStretchMode::smBicubic));
    ASSERT_EQ(B->Width(), 47);
    ASSERT_EQ(B->Height(), 31);
    EXPECT_EQ(B->Transparent, Marked);
    if (Marked) {
      EXPECT_EQ(B->TransparentColor(), Key);
    }
    int Holes = 0;
    for (int y = 0; y < 31; ++y)
      for (int x = 0; x < 47; ++x) {
        const TRGB P = RGBRow(B.get(), y)[x];
        // The enlarged mask has greys along the hole's edge. From 248 up a pixel counts as hole
        // and must be exactly the key; darker ones belong to the picture.
        const bool InHole = RGBRow(&Mask, y)[x].Blue >= 248;
        if (InHole) {
          ASSERT_EQ(TRGBToColor(P), Key) << x << "," << y;
          ++Holes;
        } else {
          ASSERT_EQ(P.Red, 0) << "the key colour never enters the smoothing: " << x << "," << y;
        }
      }
    // Guards against a mask without holes, for which the first branch would not be tested. The
    // hole of 100 pixels grows by about 2.35 times 1.55, so well over 300 are expected.
    EXPECT_GT(Holes, 100);
  }
}

TEST(ImgUtils24, ThumbnailNeverEnlarges) {
  auto Src = gwtest::SolidBitmap(50, 30, clBlue);
  auto Dest = gwtest::SolidBitmap(200, 200, clBlack);
  const TRect I = DrawThumbnail24(Src.get(), Dest.get(), clWhite, 10, 0, clRed);
  // The picture keeps its 50 by 30, centred: (200 - 50) / 2 = 75 and (200 - 30) / 2 = 85. With a
  // shadow of 0 the panel fills the whole destination, so the background colour, red, appears
  // nowhere.
  EXPECT_EQ(I, (TRect{75, 85, 125, 115}));
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 200; ++x) {
      const bool In = x >= 75 && x < 125 && y >= 85 && y < 115;
      ASSERT_EQ(gwtest::PixelAt(*Dest, x, y), In ? clBlue : clWhite) << x << "," << y;
    }
}

TEST(ImgUtils24, ThumbnailWithShadowAndFrame) {
  auto Src = gwtest::SolidBitmap(200, 100, clBlue);
  auto Dest = gwtest::SolidBitmap(100, 100, clBlack);
  const TRect I = DrawThumbnail24(Src.get(), Dest.get(), clWhite, 0, 4, RGB(10, 20, 30));
  // Of 100 pixels, 4 go to the shadow and 2 to the frame lines at columns 0 and 95, which leaves a
  // width of 94. Two to one makes the height 47, and half of the spare 47 rows, cut to 23, plus
  // the frame line puts the top at 24.
  EXPECT_EQ(I, (TRect{1, 24, 95, 71}));
  EXPECT_EQ(gwtest::PixelAt(*Dest, 0, 0), RGB(0xCC, 0xCC, 0xCC)) << "light frame at the top left";
  EXPECT_EQ(gwtest::PixelAt(*Dest, 95, 50), RGB(0x55, 0x55, 0x55)) << "dark frame at the right";
  EXPECT_EQ(gwtest::PixelAt(*Dest, 50, 95), RGB(0x55, 0x55, 0x55)) << "dark frame at the bottom";
  EXPECT_EQ(gwtest::PixelAt(*Dest, 50, 10), clWhite) << "the panel";
  EXPECT_EQ(gwtest::PixelAt(*Dest, 50, 50), clBlue);
  EXPECT_EQ(gwtest::PixelAt(*Dest, 99, 0), RGB(10, 20, 30)) << "the background beside the shadow";
  // The exact shade is left open: the shadow pixel just has to differ from both the background it
  // falls on and the white panel.
  const TColor Shadow = gwtest::PixelAt(*Dest, 98, 50);
  EXPECT_NE(Shadow, RGB(10, 20, 30));
  EXPECT_NE(Shadow, clWhite);
}

}  // namespace
