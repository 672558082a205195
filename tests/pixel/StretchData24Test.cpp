/*
 * Checks the 24-bit rectangle stretches on pictures small enough to work out by hand. The nearest
 * stretch is pinned down first, column by column, and the bilinear, bicubic, halftone, masked,
 * opacity and transparent-colour ones then follow with exact levels or a comparison against
 * another routine. Most tests paint into a new 24-bit bitmap and count on its being white, so a
 * pixel that is still white was not drawn. Masks work the other way round from opacity: 0 draws
 * the source and 255 keeps the destination.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ProgressRecorder.h"
#include "pixel/BmpData24.h"
#include "pixel/RectUtils.h"
#include "pixel/StretchData24.h"
#include "support/BitmapTest.h"

using gwtest::GreyBitmap;
using gwtest::MakeBitmap;
using gwtest::PixelAt;
using gwtest::SameBitmaps;
using gwtest::TestPicture;

namespace {

// The grey levels of one row.
std::vector<int> GreyRow(const TBitmap& B, int Y) {
  // Only green is read, which is enough where the three channels are equal, as in the black, white
  // and grey pictures used with it.
  std::vector<int> V;
  for (int x = 0; x < B.Width(); ++x) V.push_back(RGBRow(&B, Y)[x].Green);
  return V;
}

// Cols needs DW entries and Rows needs DH entries, since the test indexes them by destination
// pixel without checking their length.
struct StretchNearestCase {
  const char* Name;
  int SW, SH;
  TRect SrcRect, DestRect;
  int DW, DH;
  // Source column and row of each destination column and row (-1: untouched).
  std::vector<int> Cols, Rows;
};
class NearestStretch : public ::testing::TestWithParam<StretchNearestCase> {};
TEST_P(NearestStretch, MapsColumnsAndRows) {
  const auto& C = GetParam();
  // Each source pixel carries its own position, red for the column and green for the row, so a
  // wrong colour in the result tells which pixel was fetched. Column and row must stay below 26 to
  // fit a byte.
  auto Src = MakeBitmap(C.SW, C.SH, [](int x, int y) { return RGB(x * 10, y * 10, 77); });
  TBitmap Dest(C.DW, C.DH, TPixelFormat::pf24bit);
  StretchRect24(Src.get(), C.SrcRect, &Dest, C.DestRect, NoClipRect);
  for (int y = 0; y < C.DH; ++y)
    for (int x = 0; x < C.DW; ++x) {
      // A pixel is drawn only where its column and its row are both covered; a -1 in either one
      // leaves it white.
      const bool Drawn = C.Cols[x] >= 0 && C.Rows[y] >= 0;
      ASSERT_EQ(PixelAt(Dest, x, y), Drawn ? RGB(C.Cols[x] * 10, C.Rows[y] * 10, 77) : clWhite)
          << C.Name << " at " << x << "," << y;
    }
}
// The expected index is the offset into DestRect times the source size over the destination size,
// rounded down. For 2 into 3 that is 0, 2/3 and 4/3, so 0, 0, 1. In "dest outside" column 0 is
// already 2 pixels into an 8 pixel wide rectangle, so it reads 2 x 4 / 8 = 1.
INSTANTIATE_TEST_SUITE_P(
    StretchData24, NearestStretch,
    ::testing::Values(
        StretchNearestCase{"2 into 4", 2, 2, {0, 0, 2, 2}, {0, 0, 4, 4}, 4, 4, {0, 0, 1, 1}, {0, 0, 1, 1}},
        StretchNearestCase{"4 into 2", 4, 4, {0, 0, 4, 4}, {0, 0, 2, 2}, 2, 2, {0, 2}, {0, 2}},
        StretchNearestCase{"2 into 3", 2, 1, {0, 0, 2, 1}, {0, 0, 3, 1}, 3, 1, {0, 0, 1}, {0}},
        // SrcRect reaching outside is cut first; the rest fills the whole DestRect.
        StretchNearestCase{"cut source", 4, 2, {2, 0, 8, 2}, {0, 0, 4, 2}, 4, 2, {2, 2, 3, 3}, {0, 1}},
        // DestRect partly outside Dest: only the inside is written, mapping unchanged.
        StretchNearestCase{"dest outside", 4, 1, {0, 0, 4, 1}, {-2, 0, 6, 1}, 3, 1, {1, 1, 2}, {0}},
        StretchNearestCase{"dest offset", 2, 2, {0, 0, 2, 2}, {1, 1, 5, 3}, 6, 4, {-1, 0, 0, 1, 1, -1}, {-1, 0, 1, -1}},
        StretchNearestCase{"equal size copy", 3, 3, {0, 0, 3, 3}, {1, 0, 4, 3}, 5, 3, {-1, 0, 1, 2, -1}, {0, 1, 2}}));

// Source and destination rectangles are both 20 x 15, so no pixel may be blended or shifted, even
// by the bilinear stretch. The clip ends at column 20 while the rectangle runs to 27, so the copy
// is also cut on its right side.
TEST(StretchData24, EqualSizeIsACopy) {
  auto Src = TestPicture(30, 20);
  TBitmap A(40, 30, TPixelFormat::pf24bit), B(40, 30, TPixelFormat::pf24bit);
  StretchRect24(Src.get(), {5, 3, 25, 18}, &A, {7, 9, 27, 24}, {0, 0, 20, 30});
  CopyRect24(Src.get(), {5, 3, 25, 18}, &B, 7, 9, {0, 0, 20, 30});
  EXPECT_TRUE(SameBitmaps(B, A));
  TBitmap C(40, 30, TPixelFormat::pf24bit);
  StretchRect24Bilinear(Src.get(), {5, 3, 25, 18}, &C, {7, 9, 27, 24}, {0, 0, 20, 30});
  EXPECT_TRUE(SameBitmaps(B, C));
}

TEST(StretchData24, BilinearEnlargesWithEdgeRepeat) {
  auto Src = GreyBitmap({{0, 255}});
  TBitmap Dest(4, 1, TPixelFormat::pf24bit);
  StretchRect24Bilinear(Src.get(), NoClipRect, &Dest, {0, 0, 4, 1}, NoClipRect);
  // Destination column x reads the source at x * 2 / 4, which gives 0, 0.5, 1 and 1.5. The second
  // is halfway between 0 and 255, rounded up to 128; the last lies past the final column, which is
  // repeated, so it stays 255.
  EXPECT_EQ(GreyRow(Dest, 0), (std::vector<int>{0, 128, 255, 255}));
}

// The sizes do not divide evenly, so the sampling weights change from pixel to pixel. They must
// still add up to one everywhere, the edges included, or the plain colour would drift.
TEST(StretchData24, BicubicOfSolidIsSolid) {
  auto Src = gwtest::SolidBitmap(7, 5, RGB(10, 200, 90));
  TBitmap Dest(23, 11, TPixelFormat::pf24bit);
  StretchRect24Bicubic(Src.get(), NoClipRect, &Dest, {0, 0, 23, 11}, NoClipRect);
  EXPECT_TRUE(SameBitmaps(*gwtest::SolidBitmap(23, 11, RGB(10, 200, 90)), Dest));
}

// The destination rectangle starts at 50 on a 20 x 20 bitmap, so there is nothing to draw, yet
// each stretch must still report one complete progress pass.
TEST(StretchData24, SampledStretchesEndTheirPassWhenNothingIsDrawn) {
  auto Src = TestPicture(10, 10);
  using Fn = std::function<void(TBitmap*)>;
  const Fn Calls[] = {
      [&](TBitmap* D) { StretchRect24Bilinear(Src.get(), NoClipRect, D, {50, 50, 70, 70}, NoClipRect); },
      [&](TBitmap* D) { StretchRect24Bicubic(Src.get(), NoClipRect, D, {50, 50, 70, 70}, NoClipRect); },
      [&](TBitmap* D) {
        StretchRect24Sampled(Src.get(), NoClipRect, D, {50, 50, 70, 70}, NoClipRect, TAntialiasMode::amBicubic, 100, nullptr);
      }};
  for (const Fn& Call : Calls) {
    // A new recorder for each call, set up before it, keeps the totals of one stretch apart from
    // those of the next.
    ProgressRecorder Rec;
    TBitmap D(20, 20, TPixelFormat::pf24bit);
    Call(&D);
    EXPECT_EQ(Rec.Totals, std::vector<int>{20});
    EXPECT_TRUE(Rec.Balanced());
    EXPECT_TRUE(SameBitmaps(*gwtest::SolidBitmap(20, 20, clWhite), D));
  }
}

TEST(StretchData24, MaskedVariants) {
  // The mask has the size of the source and is stretched along with it: its left column covers
  // destination columns 0 and 1, its right one columns 2 and 3.
  auto Src = gwtest::SolidBitmap(2, 2, clBlack);
  // Mask: 255 (not drawn) on the left column, 0 on the right one.
  auto Mask = GreyBitmap({{255, 0}, {255, 0}});
  for (int Opacity : {1, 50, 100, 250}) {
    TBitmap D(4, 4, TPixelFormat::pf24bit);
    StretchRect24MaskOpacity(Src.get(), NoClipRect, &D, {0, 0, 4, 4}, NoClipRect, Opacity, Mask.get());
    for (int y = 0; y < 4; ++y) {
      EXPECT_EQ(GreyRow(D, y)[0], 255) << Opacity;
      EXPECT_EQ(GreyRow(D, y)[1], 255) << Opacity;
      // Black over white leaves 255 less the opacity's share, in whole numbers: 50 gives 255 - 127
      // = 128. An opacity of 250 counts as 100 and gives 0.
      EXPECT_EQ(GreyRow(D, y)[3], 255 - std::min(Opacity, 100) * 255 / 100) << Opacity;
    }
  }
  TBitmap M(4, 4, TPixelFormat::pf24bit);
  StretchRect24Mask(Src.get(), NoClipRect, &M, {0, 0, 4, 4}, NoClipRect, Mask.get());
  EXPECT_EQ(GreyRow(M, 2), (std::vector<int>{255, 255, 0, 0}));
  TBitmap Unmasked(4, 4, TPixelFormat::pf24bit);
  TBitmap EmptyMask;
  StretchRect24Mask(Src.get(), NoClipRect, &Unmasked, {0, 0, 4, 4}, NoClipRect, &EmptyMask);
  EXPECT_TRUE(SameBitmaps(*gwtest::SolidBitmap(4, 4, clBlack), Unmasked)) << "an empty mask draws everything";
}

TEST(StretchData24, OpacityBlends) {
  auto Src = gwtest::SolidBitmap(2, 2, clBlack);
  // The share is cut to a whole number before it is subtracted: 1 percent of 255 is 2, hence 253.
  // At 0 the destination stays as it was, and 300 acts as 100.
  struct {
    int Opacity, Expected;
  } Cases[] = {{0, 255}, {1, 253}, {50, 128}, {100, 0}, {300, 0}};
  for (const auto& C : Cases) {
    TBitmap D(3, 3, TPixelFormat::pf24bit);
    StretchRect24Opacity(Src.get(), NoClipRect, &D, {0, 0, 3, 3}, NoClipRect, C.Opacity);
    EXPECT_EQ(GreyRow(D, 1), std::vector<int>(3, C.Expected)) << C.Opacity;
  }
}

TEST(StretchData24, TransparentVariants) {
  auto Src = gwtest::BitmapFromPattern({"#r", "r#"}, {{'r', clRed}});
  TBitmap A(4, 4, TPixelFormat::pf24bit), B(4, 4, TPixelFormat::pf24bit), C(4, 4, TPixelFormat::pf24bit), D(4, 4, TPixelFormat::pf24bit);
  StretchRect24Transparent(Src.get(), NoClipRect, &A, {0, 0, 4, 4}, NoClipRect, 60, clNone, 0);
  StretchRect24Opacity(Src.get(), NoClipRect, &B, {0, 0, 4, 4}, NoClipRect, 60);
  EXPECT_TRUE(SameBitmaps(B, A)) << "clNone is the opacity stretch";
  StretchRect24Transparent(Src.get(), NoClipRect, &C, {0, 0, 4, 4}, NoClipRect, 100, RGB(250, 0, 0), -3);
  EXPECT_EQ(PixelAt(C, 2, 0), clRed) << "a negative tolerance compares exactly";
  // Red is 255 and the key 250, a difference of exactly 5, so the tolerance includes its own limit
  // and the red pixel is left out. Black is 250 away and is still drawn.
  StretchRect24Transparent(Src.get(), NoClipRect, &D, {0, 0, 4, 4}, NoClipRect, 100, RGB(250, 0, 0), 5);
  EXPECT_EQ(PixelAt(D, 2, 0), clWhite);
  EXPECT_EQ(PixelAt(D, 0, 0), clBlack);
}

// A 2 x 2 source, red on one diagonal, painted at twice its size: blue goes exactly where
// a red (the transparent colour) source pixel lands, white stays everywhere else.
TEST(StretchData24, TransparentColourPaint) {
  auto Src = gwtest::BitmapFromPattern({"#r", "r#"}, {{'r', clRed}});
  TBitmap D(4, 4, TPixelFormat::pf24bit);
  StretchTransparentColor24(Src.get(), NoClipRect, &D, {0, 0, 4, 4}, NoClipRect, clBlue);
  EXPECT_TRUE(SameBitmaps(*gwtest::SolidBitmap(4, 4, clWhite), D)) << "not marked transparent";
  Src->Transparent = true;
  Src->SetTransparentColor(clRed);
  StretchTransparentColor24(Src.get(), NoClipRect, &D, {0, 0, 4, 4}, NoClipRect, clBlue);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) {
      // Each source pixel covers a 2 x 2 block, so halving x and y gives its position, and red
      // sits where the two add up to an odd number: (2, 0) gives 1 + 0.
      const bool Red = (x / 2 + y / 2) % 2 == 1;
      ASSERT_EQ(PixelAt(D, x, y), Red ? clBlue : clWhite) << x << "," << y;
    }
}

// Expected describes the whole 4 x 2 destination, two rows of four characters, so paint that
// strays outside the rectangle or the clip fails the case too.
struct TransparentPaintCase {
  const char* Name;
  TColor Key;
  TRect DestRect, DestClip;
  std::vector<std::string> Expected;  // 'b' painted blue, '.' untouched white
};
class TransparentColourPaintTable : public ::testing::TestWithParam<TransparentPaintCase> {};
// A 3 x 1 source (red, near-red, red) onto a white 4 x 2 destination.
TEST_P(TransparentColourPaintTable, PaintsWhereTheKeyLands) {
  const auto& C = GetParam();
  auto Src = gwtest::BitmapFromPattern({"rnr"}, {{'r', clRed}, {'n', RGB(254, 0, 0)}});
  Src->Transparent = true;
  Src->SetTransparentColor(C.Key);
  auto D = gwtest::SolidBitmap(4, 2, clWhite);
  StretchTransparentColor24(Src.get(), NoClipRect, D.get(), C.DestRect, C.DestClip, clBlue);
  EXPECT_TRUE(SameBitmaps(*gwtest::BitmapFromPattern(C.Expected, {{'b', clBlue}}), *D));
}
// In "PartlyOutside" the three source pixels land on columns 2, 3 and 4 of row 1: the first red is
// painted, the near-red is skipped, and the last red falls off the bitmap.
INSTANTIATE_TEST_SUITE_P(
    StretchData24, TransparentColourPaintTable,
    ::testing::Values(
        // The same size: no copy shortcut, only the key's pixels change.
        TransparentPaintCase{"SameSize", clRed, {0, 0, 3, 1}, NoClipRect, {"b.b.", "...."}},
        // The comparison is exact: a pixel one step from the key is left alone.
        TransparentPaintCase{"ExactKey", RGB(254, 0, 0), {0, 0, 3, 1}, NoClipRect, {".b..", "...."}},
        // Three columns into four, one row into two: columns 0, 0, 1, 2.
        TransparentPaintCase{"Enlarged", clRed, {0, 0, 4, 2}, NoClipRect, {"bb.b", "bb.b"}},
        // The clip keeps the right half and the bottom row out.
        TransparentPaintCase{"Clipped", clRed, {0, 0, 4, 2}, {0, 0, 2, 1}, {"bb..", "...."}},
        // A destination rectangle past the bitmap: what falls inside is painted.
        TransparentPaintCase{"PartlyOutside", clRed, {2, 1, 5, 2}, NoClipRect, {"....", "..b."}},
        TransparentPaintCase{"WhollyOutside", clRed, {4, 0, 7, 1}, NoClipRect, {"....", "...."}}),
    [](const auto& I) { return std::string(I.param.Name); });

TEST(StretchData24, SampledMaskModes) {
  // A mask with a hard edge between columns 1 and 2: nearest keeps it hard, the smooth
  // modes read it bilinearly (a grey step appears).
  auto Src = gwtest::SolidBitmap(4, 1, clBlack);
  auto Mask = GreyBitmap({{0, 0, 255, 255}});
  TBitmap Near(8, 1, TPixelFormat::pf24bit), Smooth(8, 1, TPixelFormat::pf24bit);
  StretchRect24Sampled(Src.get(), NoClipRect, &Near, {0, 0, 8, 1}, NoClipRect, TAntialiasMode::amNearest, 100, Mask.get());
  StretchRect24Sampled(Src.get(), NoClipRect, &Smooth, {0, 0, 8, 1}, NoClipRect, TAntialiasMode::amBicubic, 100, Mask.get());
  // A black source on white makes each result equal to the mask level used, so nearest reading can
  // only give 0 or 255.
  for (int V : GreyRow(Near, 0)) EXPECT_TRUE(V == 0 || V == 255) << V;
  bool Grey = false;
  // One level in between is enough; the test does not fix where the grey step falls or how dark it
  // is.
  for (int V : GreyRow(Smooth, 0)) Grey |= V > 0 && V < 255;
  EXPECT_TRUE(Grey);
}

TEST(StretchData24, HalftoneAveragesOnReduction) {
  auto Src = GreyBitmap({{0, 100, 200, 250}, {20, 80, 0, 50}});
  TBitmap D(2, 1, TPixelFormat::pf24bit);
  StretchRect24Halftone(Src.get(), NoClipRect, &D, {0, 0, 2, 1}, NoClipRect);
  // Each result is the mean of a 2 x 2 block: (0 + 100 + 20 + 80) / 4 = 50 and (200 + 250 + 0 +
  // 50) / 4 = 125.
  EXPECT_EQ(GreyRow(D, 0), (std::vector<int>{50, 125}));
  TBitmap E(3, 3, TPixelFormat::pf24bit);
  StretchRect24Halftone(Src.get(), NoClipRect, &E, {0, 0, 2, 1}, {1, 0, 3, 3});
  // Column 0 is clipped away and column 2 lies outside the destination rectangle, so both stay
  // white. Column 1 keeps the 125 it had without a clip, because clipping must not move the blocks
  // that are averaged.
  EXPECT_EQ(GreyRow(E, 0), (std::vector<int>{255, 125, 255})) << "only the clip changes";
}

}  // namespace
