/*
 * Checks pixel access in layers: free helpers for rounding, mixing and kernels, then clipped reads
 * and writes on a bitmap, then row managers with buffers, bounded access and samplers. The early
 * tests compare with values worked out by hand, from pictures whose pixels follow from their
 * coordinates or from small grey grids. The later ones build on each other: GetPixel_A is compared
 * with a plain reference form, and GetPixels_A with GetPixel_A. That reference itself calls
 * GetPixel_T and the kernel functions, so a wrong value in those shows up only in the hand-worked
 * tables.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <tuple>
#include <utility>
#include <vector>

#include "pixel/RectUtils.h"
#include "pixel/ScanMan.h"
#include "support/BitmapTest.h"

using gwtest::GreyBitmap;
using gwtest::MakeBitmap;

namespace {

// A bitmap whose pixel (x, y) has distinct bytes: blue x, green y, red x + y.
std::unique_ptr<TBitmap> Coords(int W, int H) {
  return MakeBitmap(W, H, [](int x, int y) { return RGB(x + y, y, x); });
}
// The same three channels as Coords, computed without a bitmap, so a test can name the pixel it
// expects after the bitmap has been overwritten. For (5, 3) that is red 8, green 3, blue 5.
TRGB CoordPixel(int x, int y) { return MakeTRGB(uint8_t(x + y), uint8_t(y), uint8_t(x)); }
TRGB Grey(int v) { return TRGB{uint8_t(v), uint8_t(v), uint8_t(v)}; }

// ---------------------------------------------------------------------------------------
// Free helpers

struct ClampCase { double V; int Expected; };
class ClampColorByteTable : public ::testing::TestWithParam<ClampCase> {};
TEST_P(ClampColorByteTable, CutsAndRounds) {
  EXPECT_EQ(ClampColorByte(GetParam().V), GetParam().Expected) << GetParam().V;
}
INSTANTIATE_TEST_SUITE_P(ScanMan, ClampColorByteTable,
                         ::testing::Values(ClampCase{254.2, 255},  // above 254: 255, not rounded
                                           ClampCase{254.0, 254}, ClampCase{253.5, 254},  // half to even
                                           ClampCase{252.5, 252}, ClampCase{0.5, 0}, ClampCase{1.5, 2},
                                           ClampCase{-0.1, 0}, ClampCase{0.0, 0}, ClampCase{300.0, 255},
                                           ClampCase{127.5, 128}, ClampCase{99.7, 100}));

// T is the distance from the sample point to a pixel, and the other fields are the weight each
// kernel gives at that distance.
struct KernelCase { double T, Bicubic, Mitchell, Lagrange; };
class KernelTable : public ::testing::TestWithParam<KernelCase> {};
TEST_P(KernelTable, KnownValues) {
  const auto& C = GetParam();
  EXPECT_NEAR(KernelBicubic(C.T), C.Bicubic, 1e-12);
  EXPECT_NEAR(KernelMitchell(C.T), C.Mitchell, 1e-12);
  EXPECT_NEAR(KernelLagrange(C.T), C.Lagrange, 1e-12);
}
// The rows can be checked against each other, because the weights of four neighbours add up to 1.
// Halfway between pixels the distances are 1.5, 0.5, 0.5, 1.5: for Mitchell 2 x 77/144 - 2 x 5/144
// = 1. On a whole position they are 1, 0, 1, 2: 1/18 + 8/9 + 1/18 + 0 = 1.
INSTANTIATE_TEST_SUITE_P(ScanMan, KernelTable,
                         ::testing::Values(KernelCase{0, 1, 8.0 / 9, 1}, KernelCase{0.5, 0.625, 77.0 / 144, 0.5625},
                                           KernelCase{1, 0, 1.0 / 18, 0},
                                           KernelCase{1.5, -0.125, -5.0 / 144, -0.0625},
                                           KernelCase{2, 0, 0, 0}));

TEST(ScanMan, BilinearMix4WeighsRightAndBelowNeighbours) {
  // Each neighbour has its own channel and the top left one is black, so the result shows the
  // weight of every neighbour separately. At (0.5, 0.5) each weight is 0.25, and 200 x 0.25 = 50
  // in all three channels.
  const TRGB P00 = Grey(0), P10 = MakeTRGB(200, 0, 0), P01 = MakeTRGB(0, 200, 0), P11 = MakeTRGB(0, 0, 200);
  // FX moves toward the right neighbour (red), FY toward the one below (green).
  EXPECT_EQ(BilinearMix4(P00, P10, P01, P11, 0.25, 0), MakeTRGB(50, 0, 0));
  EXPECT_EQ(BilinearMix4(P00, P10, P01, P11, 0, 0.25), MakeTRGB(0, 50, 0));
  EXPECT_EQ(BilinearMix4(P00, P10, P01, P11, 0.5, 0.5), MakeTRGB(50, 50, 50));
  EXPECT_EQ(BilinearMix4(P00, P10, P01, P11, 1, 1), MakeTRGB(0, 0, 200));
}

TEST(ScanMan, AntialiasModeChoosers) {
  EXPECT_EQ(AntialiasModeBilinear(true), TAntialiasMode::amBilinear);
  EXPECT_EQ(AntialiasModeBilinear(false), TAntialiasMode::amNearest);
  EXPECT_EQ(AntialiasModeBicubic(true), TAntialiasMode::amBicubic);
  EXPECT_EQ(AntialiasModeBicubic(false), TAntialiasMode::amNearest);
}

// ---------------------------------------------------------------------------------------
// TDiBitmap

TEST(DiBitmap, WorksOnABitmapOfOneRow) {
  // With a single row there is no second scan line from which a distance between rows could be
  // measured.
  auto B = Coords(5, 1);
  TDiBitmap D(B.get(), NoClipRect);
  EXPECT_EQ(D.ClipRect(), Rect(0, 0, 5, 1));
  EXPECT_EQ(D.GetPixelBGR(3, 0), 0x030003u);  // low byte blue
  D.SetPixelBGR(4, 0, 0x112233);
  EXPECT_EQ(RGBRow(B.get(), 0)[4], MakeTRGB(0x11, 0x22, 0x33));
}

TEST(DiBitmap, AddressesFollowTheRowStride) {
  // Pixel 6 starts at byte 6 x 3 = 18 of its row. The three padding bytes count towards the step
  // between rows but never towards the offset within one.
  auto B = Coords(7, 4);  // 21 bytes per row, padded to 24
  TDiBitmap D(B.get(), NoClipRect);
  EXPECT_EQ(D.Delta(), 24);
  for (int y = 0; y < 4; ++y) {
    EXPECT_EQ(D.GetScanLine(y), B->ScanLine(y));
    EXPECT_EQ(D.GetPixelAdr(6, y), B->ScanLine(y) + 18);
  }
}

struct DiCase { int X, Y; bool Inside; };
class DiBitmapClip : public ::testing::TestWithParam<DiCase> {};
// One pixel is read, written and XORed. Inside the clip all three act on it; outside, the read
// must give 0 and both writes must leave the bitmap as it was.
TEST_P(DiBitmapClip, PixelRoutinesStayInsideClipRect) {
  const auto& C = GetParam();
  auto B = Coords(6, 5);
  auto Before = Coords(6, 5);
  // The clip rectangle is cut to the bitmap: (2, 1, 6, 5).
  TDiBitmap D(B.get(), Rect(2, 1, 40, 40));
  EXPECT_EQ(D.ClipRect(), Rect(2, 1, 6, 5));
  // Packs the coordinate pixel as 0x00RRGGBB: blue x in the low byte, green y in the next, red x +
  // y above. (5, 4) gives 0x090405.
  const uint32_t Expected =
      C.Inside ? uint32_t(C.X) | (uint32_t(C.Y) << 8) | (uint32_t(C.X + C.Y) << 16) : 0u;
  EXPECT_EQ(D.GetPixelBGR(C.X, C.Y), Expected);
  D.SetPixelBGR(C.X, C.Y, 0xA0B0C0);
  D.SetPixelBGRXOr(C.X, C.Y, 0x0F0F0F);
  // 0xA0B0C0 XOR 0x0F0F0F is 0xAFBFCF, which shows that the second call worked on the result of
  // the first. The pixel is then put back from the untouched copy, so the comparison of whole
  // bitmaps below proves that no other pixel changed.
  if (C.Inside) {
    EXPECT_EQ(RGBRow(B.get(), C.Y)[C.X], MakeTRGB(0xAF, 0xBF, 0xCF));
    RGBRow(B.get(), C.Y)[C.X] = RGBRow(Before.get(), C.Y)[C.X];
  }
  EXPECT_TRUE(gwtest::SameBitmaps(*Before, *B));
}
// The clip's right and bottom are exclusive: (5, 4) is the last pixel inside, while (6, 4) and (5,
// 5) are one step past it. (1, 1) and (2, 0) do exist in the bitmap and are shut out by the clip
// alone.
INSTANTIATE_TEST_SUITE_P(DiBitmap, DiBitmapClip,
                         ::testing::Values(DiCase{2, 1, true}, DiCase{5, 4, true}, DiCase{3, 3, true},
                                           DiCase{1, 1, false}, DiCase{2, 0, false}, DiCase{6, 4, false},
                                           DiCase{5, 5, false}, DiCase{-1, -1, false}));

TEST(DiBitmap, XorTwiceRestores) {
  auto B = Coords(4, 4);
  auto Before = Coords(4, 4);
  TDiBitmap D(B.get(), NoClipRect);
  for (int i = 0; i < 4; ++i) D.SetPixelBGRXOr(i, i, 0xFFD8CE);
  // Pixel (1, 1) of the coordinate picture has blue 1, green 1 and red 2, hence 0x020101 before
  // the XOR.
  EXPECT_EQ(D.GetPixelBGR(1, 1), (0x020101u ^ 0xFFD8CEu));
  for (int i = 0; i < 4; ++i) D.SetPixelBGRXOr(i, i, 0xFFD8CE);
  EXPECT_TRUE(gwtest::SameBitmaps(*Before, *B));
}

TEST(DiBitmap, EmptyBitmapHasAnEmptyClip) {
  TBitmap B;
  TDiBitmap D(&B, NoClipRect);
  EXPECT_TRUE(D.ClipRect().IsEmpty());
  EXPECT_EQ(D.GetPixelBGR(0, 0), 0u);
  D.SetPixelBGR(0, 0, 0xFFFFFF);  // must not touch memory
}

// ---------------------------------------------------------------------------------------
// TScanLinesManager

TEST(ScanLinesManager, WorkingRectangleIsCutToTheBitmap) {
  auto B = Coords(15, 15);
  // The requested rectangle has exclusive edges, but Sel() reports inclusive ones: 10 to 20 is cut
  // to 10 to 15, which reads as 10 to 14. LineSize covers the pixels of a full bitmap row, 15 x 3
  // = 45 bytes, not just the five selected columns and not the row padding.
  TScanLinesManager M(B.get(), Rect(10, 10, 20, 20));
  EXPECT_EQ(M.Sel(), Rect(10, 10, 14, 14));  // inclusive
  EXPECT_EQ(M.LineSize(), 45);
  for (int y = 10; y <= 14; ++y) EXPECT_EQ(M.GetScanLine(y), B->ScanLine(y));
}

TEST(ScanLinesManager, NoOverlapLeavesNothingToWorkOn) {
  auto B = Coords(5, 5);
  TScanLinesManagerEx M(B.get(), Rect(10, 10, 20, 20));
  // With inclusive edges a width of zero cannot be written as Left equal to Right, which would
  // mean one column. An empty working area is therefore recognised by Right lying below Left.
  EXPECT_LT(M.Sel().Right, M.Sel().Left);
  EXPECT_EQ(M.LineSize(), 0);
  M.SetPixelsInLimits(true);
  EXPECT_EQ(M.GetPixel_T(0, 0), Grey(255));  // nothing to clamp into: background
}

TEST(ScanLinesManager, InitBufferFillsAllButTheFirstBuffer) {
  auto B = Coords(6, 6);
  TScanLinesManager M(B.get(), Rect(0, 2, 6, 6));
  // Buffer 0 is left out because the first AddBufferLine moves the contents down by one index and
  // puts the new row in the last buffer. What stood in buffer 0 drops out at that moment, so its
  // content before then does not matter.
  M.InitBuffer(M.GetScanLine(2), 3);
  ASSERT_EQ(M.BufferCount(), 3);
  EXPECT_NE(std::memcmp(M.GetBufferLine(0), B->ScanLine(2), 18), 0);
  for (int i = 1; i < 3; ++i) EXPECT_EQ(std::memcmp(M.GetBufferLine(i), B->ScanLine(2), 18), 0) << i;
  // After one AddBufferLine of the top row, every buffer holds it.
  M.AddBufferLine(M.GetScanLine(2));
  for (int i = 0; i < 3; ++i) EXPECT_EQ(std::memcmp(M.GetBufferLine(i), B->ScanLine(2), 18), 0) << i;
}

// The filters' use: with radius r, after AddBufferLine(row y) buffer r - k holds row y - k
// as it was before the filter overwrote it, the top row standing in above the rectangle.
class RollingBuffer : public ::testing::TestWithParam<int> {};
// With r = 2 and Top = 1, adding row 1 leaves row 1 in all three buffers. After row 2 buffers 0 to
// 2 hold rows 1, 1, 2, and after row 3 they hold rows 1, 2, 3.
TEST_P(RollingBuffer, HoldsTheRowsAboveAsTheyWere) {
  const int r = GetParam();
  auto B = Coords(5, 8);
  auto Original = Coords(5, 8);
  const int Top = 1, Bottom = 7;
  TScanLinesManagerEx M(B.get(), Rect(1, Top, 5, Bottom));
  M.InitBuffer(M.GetScanLine(Top), r + 1);
  for (int y = Top; y < Bottom; ++y) {
    // A row must be added before it is overwritten further down. The buffers have to keep the
    // bytes themselves: if they merely referred to the bitmap, the rows with k > 0 would come back
    // as Grey(7).
    M.AddBufferLine(M.GetScanLine(y));
    for (int k = 0; k <= r; ++k) {
      const int Row = std::max(y - k, Top);
      for (int x = 1; x < 5; ++x)
        ASSERT_EQ(M.GetBufferPixel(x, r - k), CoordPixel(x, Row)) << "y " << y << " k " << k << " x " << x;
    }
    // The filter overwrites row y in the bitmap.
    for (int x = 1; x < 5; ++x) M.SetPixel(x, y, Grey(7));
  }
  // Row 0 lies above the working rectangle, so the overwriting loop must not have reached it.
  EXPECT_EQ(RGBRow(Original.get(), 0)[1], RGBRow(B.get(), 0)[1]);  // outside Sel untouched
}
INSTANTIATE_TEST_SUITE_P(ScanLinesManager, RollingBuffer, ::testing::Values(1, 2, 3, 5));

// ---------------------------------------------------------------------------------------
// TScanLinesManagerEx: bounded access

TEST(ScanLinesManagerEx, StartsWithWhiteFullOpacityNearest) {
  auto B = Coords(3, 3);
  TScanLinesManagerEx M(B.get(), NoClipRect);
  EXPECT_EQ(M.BackColor(), Grey(255));
  EXPECT_EQ(M.Opacity(), 100);
  EXPECT_FALSE(M.PixelsInLimits());
  EXPECT_EQ(M.AntialiasMode(), TAntialiasMode::amNearest);
  EXPECT_EQ(M.InterpolRect(), Rect(0, 0, 2, 2));
}

struct BoundedCase { int X, Y; bool InLimits; int EX, EY; };  // EX < 0: background
class BoundedRead : public ::testing::TestWithParam<BoundedCase> {};
TEST_P(BoundedRead, OutsideGivesBackgroundOrEdge) {
  const auto& C = GetParam();
  auto B = Coords(12, 12);
  TScanLinesManagerEx M(B.get(), Rect(2, 3, 10, 9));  // columns 2..9, rows 3..8
  // This colour cannot be mistaken for a picture pixel: in Coords red is the sum of green and
  // blue, and here 1 is not 2 + 3.
  M.SetBackColor(MakeTRGB(1, 2, 3));
  M.SetPixelsInLimits(C.InLimits);
  EXPECT_EQ(M.GetPixel_T(C.X, C.Y), C.EX < 0 ? MakeTRGB(1, 2, 3) : CoordPixel(C.EX, C.EY));
}
// Column 10 and row 9 are within the 12 x 12 bitmap but just past the working rectangle, so they
// count as outside. With edge repetition X and Y are clamped separately: (-50, -50) becomes the
// corner (2, 3), and (5, 100) changes only its row, to 8.
INSTANTIATE_TEST_SUITE_P(
    ScanLinesManagerEx, BoundedRead,
    ::testing::Values(BoundedCase{5, 5, false, 5, 5}, BoundedCase{2, 3, false, 2, 3}, BoundedCase{9, 8, false, 9, 8},
                      BoundedCase{1, 5, false, -1, 0}, BoundedCase{10, 5, false, -1, 0},
                      BoundedCase{5, 9, false, -1, 0}, BoundedCase{-1, 5, false, -1, 0},
                      // Edge pixels repeat outward, even where the bitmap has pixels.
                      BoundedCase{-1, 5, true, 2, 5}, BoundedCase{1, 5, true, 2, 5}, BoundedCase{11, 5, true, 9, 5},
                      BoundedCase{5, 0, true, 5, 3}, BoundedCase{5, 100, true, 5, 8},
                      BoundedCase{-50, -50, true, 2, 3}, BoundedCase{50, 50, true, 9, 8}));

// The writes mix the new colour into the old one, with opacity and the percentage of the call
// multiplied. At opacity 50 a plain write of 200 over 100 gives 150, and one at 50 percent gives
// 100 + 100 x 25 div 100 = 125. Column 2 is outside the rectangle and keeps 100 even at 100
// percent.
TEST(ScanLinesManagerEx, BoundedWritesBlendAtOpacity) {
  auto B = GreyBitmap({{100, 100, 100}, {100, 100, 100}});
  TScanLinesManagerEx M(B.get(), Rect(0, 0, 2, 2));  // column 2 outside
  M.SetOpacity(50);
  M.SetPixel_T(0, 0, Grey(200));
  M.SetPixel_T(2, 0, Grey(200));
  M.SetPixelPercent(1, 0, Grey(200), 50);  // 50 x 50 div 100 = 25
  M.SetPixelPercent(2, 1, Grey(200), 100);
  M.SetPixelPercent(0, 1, Grey(0), 30);  // 15: 100 - 15 x 100 div 100
  EXPECT_EQ(RGBRow(B.get(), 0)[0], Grey(150));
  EXPECT_EQ(RGBRow(B.get(), 0)[1], Grey(125));
  EXPECT_EQ(RGBRow(B.get(), 0)[2], Grey(100));
  EXPECT_EQ(RGBRow(B.get(), 1)[2], Grey(100));
  EXPECT_EQ(RGBRow(B.get(), 1)[0], Grey(85));
}

// Sel covers 0 to 9 in both directions. Nearest accepts exactly that range, so -0.01 is refused
// although it would round to 0. Bilinear allows one more pixel on each side, -1 to 10, and the
// three 16-pixel samplers allow two, -2 to 11. The limits themselves count as inside.
struct LimitsCase { TAntialiasMode Mode; double X, Y; bool Inside; };
class PtInLimitsTable : public ::testing::TestWithParam<LimitsCase> {};
TEST_P(PtInLimitsTable, SupportGrowsWithTheSampler) {
  const auto& C = GetParam();
  auto B = Coords(20, 20);
  TScanLinesManagerEx M(B.get(), Rect(0, 0, 10, 10));
  M.SetAntialiasMode(C.Mode);
  EXPECT_EQ(M.PtInLimits(C.X, C.Y), C.Inside) << C.X << ", " << C.Y;
}
INSTANTIATE_TEST_SUITE_P(
    ScanLinesManagerEx, PtInLimitsTable,
    ::testing::Values(LimitsCase{TAntialiasMode::amNearest, 0, 0, true}, LimitsCase{TAntialiasMode::amNearest, 9, 9, true},
                      LimitsCase{TAntialiasMode::amNearest, 9.01, 0, false}, LimitsCase{TAntialiasMode::amNearest, -0.01, 0, false},
                      LimitsCase{TAntialiasMode::amBilinear, -1, -1, true}, LimitsCase{TAntialiasMode::amBilinear, 10, 10, true},
                      LimitsCase{TAntialiasMode::amBilinear, 10.01, 0, false}, LimitsCase{TAntialiasMode::amBilinear, 0, -1.5, false},
                      LimitsCase{TAntialiasMode::amBicubic, -2, 11, true}, LimitsCase{TAntialiasMode::amBicubic, 11.5, 0, false},
                      LimitsCase{TAntialiasMode::amMitchell, -2, -2, true}, LimitsCase{TAntialiasMode::amLagrange, 11, 11, true},
                      LimitsCase{TAntialiasMode::amLagrange, -2.01, 0, false}));

// ---------------------------------------------------------------------------------------
// Samplers

struct NearestCase { double X, Y; int EX, EY; };
class NearestRead : public ::testing::TestWithParam<NearestCase> {};
TEST_P(NearestRead, RoundsHalvesToEven) {
  const auto& C = GetParam();
  auto B = Coords(8, 8);
  TScanLinesManagerEx M(B.get(), NoClipRect);
  EXPECT_EQ(M.GetPixel_A(C.X, C.Y), CoordPixel(C.EX, C.EY));
}
INSTANTIATE_TEST_SUITE_P(ScanLinesManagerEx, NearestRead,
                         ::testing::Values(NearestCase{2.5, 0, 2, 0}, NearestCase{3.5, 0, 4, 0},
                                           NearestCase{2.49, 1.51, 2, 2}, NearestCase{0, 4.5, 0, 4},
                                           NearestCase{6.7, 5.5, 7, 6}));

TEST(ScanLinesManagerEx, BilinearAtIntegerPointsIsExact) {
  auto B = Coords(6, 6);
  TScanLinesManagerEx M(B.get(), NoClipRect);
  M.SetAntialiasMode(TAntialiasMode::amBilinear);
  // The loops stop before the last column and row, where the neighbours at x + 1 or y + 1 would
  // lie outside the bitmap.
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 5; ++x) ASSERT_EQ(M.GetPixel_A(x, y), CoordPixel(x, y)) << x << "," << y;
}

TEST(ScanLinesManagerEx, BilinearMidpointOfBlackAndWhiteRoundsToEven) {
  auto B = GreyBitmap({{0, 255}, {0, 255}});
  TScanLinesManagerEx M(B.get(), NoClipRect);
  M.SetAntialiasMode(TAntialiasMode::amBilinear);
  // Both rows are alike, so the result depends on X alone: 255 x 0.5 = 127.5 rounds to the even
  // 128, and 255 x 0.25 = 63.75 to 64.
  EXPECT_EQ(M.GetPixel_A(0.5, 0.5), Grey(128));  // 127.5
  EXPECT_EQ(M.GetPixel_A(0.25, 0.75), Grey(64));  // 63.75
}

TEST(ScanLinesManagerEx, BilinearNeighboursOutsideUseBackgroundOrEdge) {
  auto B = GreyBitmap({{0, 0}, {0, 0}});
  TScanLinesManagerEx M(B.get(), NoClipRect);
  M.SetAntialiasMode(TAntialiasMode::amBilinear);
  // Column 2 does not exist, so half the weight falls on the default white background: 255 x 0.5 =
  // 127.5, rounded to 128. Once edges repeat, column 1 stands in for it and the result is black.
  EXPECT_EQ(M.GetPixel_A(1.5, 0), Grey(128));  // half the white background
  M.SetPixelsInLimits(true);
  EXPECT_EQ(M.GetPixel_A(1.5, 0), Grey(0));
}

// A four-column grey image [0, 100, 0, 0] on every row, read between columns 1 and 2 on
// row 1: the kernel weights of distances 1.5, 0.5, 0.5, 1.5 show through.
struct KernelReadCase { TAntialiasMode Mode; double X, Y; int Expected; };
class KernelRead : public ::testing::TestWithParam<KernelReadCase> {};
// All rows are equal and the weights in Y add up to 1, so only the distance to column 1 matters.
// At X = 2.5 that distance is 1.5 and the bicubic weight is -0.125, giving -12.5. That read spans
// columns 1 to 4; column 4 lies outside and repeats the black column 3.
TEST_P(KernelRead, WeighsSixteenNeighbours) {
  const auto& C = GetParam();
  auto B = GreyBitmap({{0, 100, 0, 0}, {0, 100, 0, 0}, {0, 100, 0, 0}});
  TScanLinesManagerEx M(B.get(), NoClipRect);
  M.SetPixelsInLimits(true);
  M.SetAntialiasMode(C.Mode);
  EXPECT_EQ(M.GetPixel_A(C.X, C.Y), Grey(C.Expected));
}
INSTANTIATE_TEST_SUITE_P(
    ScanLinesManagerEx, KernelRead,
    ::testing::Values(KernelReadCase{TAntialiasMode::amBicubic, 1.5, 1, 62},    // 62.5, half to even
                      KernelReadCase{TAntialiasMode::amLagrange, 1.5, 1, 56},   // 56.25
                      KernelReadCase{TAntialiasMode::amMitchell, 1.5, 1, 53},   // 100 x 77/144
                      KernelReadCase{TAntialiasMode::amBicubic, 1, 1, 100},     // integer point: the pixel
                      KernelReadCase{TAntialiasMode::amLagrange, 2, 1, 0},
                      KernelReadCase{TAntialiasMode::amMitchell, 1, 1, 89},     // 100 x 8/9 (not normalised in X)
                      KernelReadCase{TAntialiasMode::amBicubic, 2.5, 1, 0},     // -12.5 clamps to 0
                      KernelReadCase{TAntialiasMode::amBilinear, 1.5, 1, 50}));

TEST(ScanLinesManagerEx, KernelsKeepAUniformImage) {
  auto B = MakeBitmap(6, 6, [](int, int) { return RGB(90, 150, 210); });
  for (TAntialiasMode Mode : {TAntialiasMode::amBicubic, TAntialiasMode::amMitchell, TAntialiasMode::amLagrange, TAntialiasMode::amBilinear}) {
    TScanLinesManagerEx M(B.get(), NoClipRect);
    // Needed here because several points read pixels beyond the bitmap: at Y = 5.9 the 16-pixel
    // samplers use rows 4 to 7, and rows 6 and 7 do not exist. With the white background mixed in,
    // the picture would no longer be uniform.
    M.SetPixelsInLimits(true);
    M.SetAntialiasMode(Mode);
    for (double P : {0.0, 0.3, 2.5, 4.75, 5.9})
      EXPECT_EQ(M.GetPixel_A(P, 5.9 - P), MakeTRGB(90, 150, 210)) << static_cast<int>(Mode) << " at " << P;
  }
}

// A bilinear write goes the opposite way to a bilinear read: the colour is shared among four
// pixels, each mixed with what it already holds by its share.
TEST(ScanLinesManagerEx, BilinearSplatSpreadsQuarters) {
  auto B = GreyBitmap({{0, 0, 0}, {0, 0, 0}, {0, 0, 0}});
  TScanLinesManagerEx M(B.get(), NoClipRect);
  M.SetAntialiasMode(TAntialiasMode::amBilinear);
  M.SetPixel_A(0.5, 0.5, Grey(200));  // 25 % into each of the four: 50
  EXPECT_TRUE(gwtest::SameBitmaps(*GreyBitmap({{50, 50, 0}, {50, 50, 0}, {0, 0, 0}}), *B));
  // Y is whole, so only row 1 receives anything. Column 1 goes from 50 to 50 + 50 x 25 div 100 =
  // 62, column 2 from 0 to 75.
  M.SetPixel_A(1.75, 1, Grey(100));  // 25 % and 75 %
  EXPECT_TRUE(gwtest::SameBitmaps(*GreyBitmap({{50, 50, 0}, {50, 62, 75}, {0, 0, 0}}), *B));
  // Only pixel (2, 2) exists among the four and it gets its 25 percent and no more; the shares
  // that fall outside are lost. 255 x 25 div 100 is 63, the fraction being dropped.
  M.SetPixel_A(2.5, 2.5, Grey(255));  // three of the four fall outside
  EXPECT_EQ(RGBRow(B.get(), 2)[2], Grey(63));
}

TEST(ScanLinesManagerEx, NearestWriteRoundsAndBlendsAtOpacity) {
  auto B = GreyBitmap({{0, 0, 0, 0}});
  TScanLinesManagerEx M(B.get(), NoClipRect);
  // Opacity applies to writes at fractional positions as well: 250 x 40 percent over black gives
  // 100.
  M.SetOpacity(40);
  M.SetPixel_A(2.5, 0.2, Grey(250));  // column 2
  M.SetPixel_A(-0.6, 0, Grey(250));   // column -1: outside
  EXPECT_TRUE(gwtest::SameBitmaps(*GreyBitmap({{0, 0, 100, 0}}), *B));
}

// ---------------------------------------------------------------------------------------
// The samplers against their plain form: every one of the pixels read through the bounded
// read, the floor and the rounding from the maths library. The samplers read the pixels
// that lie wholly inside Sel straight from the rows; the bytes must not change.

TRGB PlainBounded(const TScanLinesManagerEx& M, int X, int Y) { return M.GetPixel_T(X, Y); }

// The reference for the final conversion. The test above 254 must come before the rounding, or
// 254.2 would give 254. nearbyint follows the current rounding mode, which by default rounds
// halves to even.
uint8_t PlainClamp(double V) {
  if (V <= 0) return 0;
  if (V > 254) return 255;
  return static_cast<uint8_t>(std::nearbyint(V));
}

TRGB PlainBilinear(const TScanLinesManagerEx& M, double X, double Y) {
  // Floor rather than a plain cast matters left of and above zero. For X = -0.25 floor gives X0 =
  // -1 and FX = 0.75, whereas a cast would give 0 and a negative fraction.
  const int X0 = static_cast<int>(std::floor(X)), Y0 = static_cast<int>(std::floor(Y));
  const double FX = X - X0, FY = Y - Y0;
  const double W00 = (1 - FX) * (1 - FY), W10 = FX * (1 - FY), W01 = (1 - FX) * FY, W11 = FX * FY;
  const TRGB P00 = PlainBounded(M, X0, Y0), P10 = PlainBounded(M, X0 + 1, Y0), P01 = PlainBounded(M, X0, Y0 + 1),
             P11 = PlainBounded(M, X0 + 1, Y0 + 1);
  return TRGB{PlainClamp(P00.Blue * W00 + P10.Blue * W10 + P01.Blue * W01 + P11.Blue * W11),
              PlainClamp(P00.Green * W00 + P10.Green * W10 + P01.Green * W01 + P11.Green * W11),
              PlainClamp(P00.Red * W00 + P10.Red * W10 + P01.Red * W01 + P11.Red * W11)};
}

// Reads columns X0 - 1 to X0 + 2 and the same span of rows; at X = 1.5 these are columns 0 to 3 at
// distances 1.5, 0.5, 0.5, 1.5. The sums stay in double and are clamped once at the end, because
// some weights are negative and a partial sum may leave the byte range and come back.
TRGB PlainSample16(const TScanLinesManagerEx& M, double X, double Y, double (*Kernel)(double)) {
  const int X0 = static_cast<int>(std::floor(X)), Y0 = static_cast<int>(std::floor(Y));
  double SB = 0, SG = 0, SR = 0;
  for (int j = 0; j < 4; ++j) {
    const int Row = Y0 - 1 + j;
    const double KY = Kernel(std::fabs(Y - Row));
    for (int i = 0; i < 4; ++i) {
      const TRGB P = PlainBounded(M, X0 - 1 + i, Row);
      const double W = Kernel(std::fabs(X - (X0 - 1 + i))) * KY;
      SB += P.Blue * W;
      SG += P.Green * W;
      SR += P.Red * W;
    }
  }
  return TRGB{PlainClamp(SB), PlainClamp(SG), PlainClamp(SR)};
}

TRGB PlainSample(const TScanLinesManagerEx& M, TAntialiasMode Mode, double X, double Y) {
  switch (Mode) {
    case TAntialiasMode::amNearest: return PlainBounded(M, static_cast<int>(std::nearbyint(X)), static_cast<int>(std::nearbyint(Y)));
    case TAntialiasMode::amBilinear: return PlainBilinear(M, X, Y);
    case TAntialiasMode::amBicubic: return PlainSample16(M, X, Y, KernelBicubic);
    case TAntialiasMode::amMitchell: return PlainSample16(M, X, Y, KernelMitchell);
    case TAntialiasMode::amLagrange: return PlainSample16(M, X, Y, KernelLagrange);
  }
  // Reached only with a value that is none of the five modes above.
  return {};
}

TEST(ScanLinesManagerEx, SamplersGiveTheBytesOfTheirPlainForm) {
  // A sampler with a direct path for pixels inside Sel has to take it for exactly the right
  // points, so the positions crowd around the borders where that choice changes.
  auto B = gwtest::TestPicture(23, 17, 29);
  std::mt19937 Gen(11);
  std::uniform_real_distribution<double> Along(-3.5, 26.5);
  // Points everywhere (inside, across the edges of Sel and of the bitmap, far out), the
  // whole and half positions among them; Sel the whole bitmap and a part of it; the
  // background outside or the edge pixels repeated.
  std::vector<std::pair<double, double>> Points;
  for (int i = 0; i < 4000; ++i) Points.emplace_back(Along(Gen), Along(Gen) * 0.7);
  for (int y = -3; y <= 20; ++y)
    for (int x = -3; x <= 26; ++x) {
      Points.emplace_back(x, y);
      Points.emplace_back(x + 0.5, y - 0.5);
      // X lies a hair below a whole column and Y a hair above a whole row. Floor then gives x - 1
      // with a fraction of almost 1, the spot where a slightly different floor would pick other
      // neighbours.
      Points.emplace_back(std::nextafter(double(x), -1e9), std::nextafter(double(y), 1e9));
    }
  // The last rectangle holds just 2 x 2 pixels, so no 16-pixel read can fit inside it and each
  // must go through the bounded rule for at least some of its pixels.
  for (const TRect Sel : {Rect(0, 0, 23, 17), Rect(3, 2, 19, 15), Rect(5, 4, 7, 6)})
    for (const bool Edge : {false, true})
      for (const TAntialiasMode Mode : {TAntialiasMode::amNearest, TAntialiasMode::amBilinear, TAntialiasMode::amBicubic,
                                        TAntialiasMode::amMitchell, TAntialiasMode::amLagrange}) {
        TScanLinesManagerEx M(B.get(), Sel);
        M.SetAntialiasMode(Mode);
        M.SetBackColor(MakeTRGB(10, 200, 30));
        M.SetPixelsInLimits(Edge);
        int Differ = 0;
        // Differences are counted rather than reported one by one, so a broken sampler gives a
        // single message per combination instead of thousands.
        for (const auto& [X, Y] : Points) Differ += !(M.GetPixel_A(X, Y) == PlainSample(M, Mode, X, Y));
        EXPECT_EQ(Differ, 0) << "mode " << static_cast<int>(Mode) << ", Sel " << Sel.Left << "," << Sel.Top
                             << (Edge ? ", edges repeated" : ", background");
      }
}


// ---------------------------------------------------------------------------------------
// Runs of points: GetPixels_A against GetPixel_A of each point. The 16-pixel samplers take
// four points at once, each group inside, outside, or mixed with points across the edges.

// A point of the given kind for a picture W x H read through Sel: 0 well inside, 1 across
// an edge of Sel, 2 just outside (all 16 pixels out), 3 far out, 4 on a whole position.
std::pair<double, double> PointOfKind(int Kind, const TRect& Sel, std::mt19937& Gen) {
  std::uniform_real_distribution<double> Unit(0, 1);
  auto Between = [&](double A, double B) { return A + (B - A) * Unit(Gen); };
  switch (Kind) {
    // Covers the whole of Sel, so points near its border still reach outside it: with Sel.Right at
    // 40, X = 39.5 reads columns 38 to 41.
    case 0: return {Between(Sel.Left, Sel.Right), Between(Sel.Top, Sel.Bottom)};
    case 1: {
      const bool Vertical = Unit(Gen) < 0.5, Low = Unit(Gen) < 0.5;
      // Right and Bottom are exclusive, hence the - 1 to get the last pixel inside. The offset of
      // up to 2.5 either way makes some of the 16 pixels fall inside and others outside.
      const double Edge = Vertical ? (Low ? Sel.Left : Sel.Right - 1) : (Low ? Sel.Top : Sel.Bottom - 1);
      const double Across = Edge + Between(-2.5, 2.5);
      return Vertical ? std::pair{Across, Between(Sel.Top, Sel.Bottom)} : std::pair{Between(Sel.Left, Sel.Right), Across};
    }
    // A distance of at least 3 is what keeps all 16 pixels out. With Sel.Left = 6 the largest X is
    // 3, whose columns 2 to 5 all lie left of 6; at 3.5 the read would reach column 6.
    case 2: return {Sel.Left - Between(3, 6), Between(Sel.Top - 5, Sel.Bottom + 5)};
    case 3: return {Unit(Gen) < 0.5 ? -1.0e6 : 1.0e6 - Between(0, 1), Between(-1.0e6, 1.0e6)};
    default: return {std::floor(Between(Sel.Left, Sel.Right)), std::floor(Between(Sel.Top, Sel.Bottom))};
  }
}

// Reads Points as runs of every length from 0 to 13 and checks each against the point
// read alone, and that nothing past the run is written. False at the first difference.
::testing::AssertionResult RunsMatchPoints(const TScanLinesManagerEx& M, const std::vector<std::pair<double, double>>& Points) {
  const TRGB Guard{1, 2, 3};
  size_t i = 0;
  for (int Length = 0; i < Points.size(); Length = (Length + 1) % 14) {
    const int N = static_cast<int>(std::min<size_t>(size_t(Length), Points.size() - i));
    // One element more than needed, so that the arrays are not empty for a run of 0 points.
    std::vector<double> X(size_t(N) + 1), Y(size_t(N) + 1);
    for (int k = 0; k < N; ++k) std::tie(X[size_t(k)], Y[size_t(k)]) = Points[i + size_t(k)];
    // The six extra elements are there to be left alone. Were the last point of a run of 13
    // written as a full group of four, three of them would change and the check below would report
    // it.
    std::vector<TRGB> Out(size_t(N) + 6, Guard);
    M.GetPixels_A(X.data(), Y.data(), N, Out.data());
    for (int k = 0; k < N; ++k) {
      const TRGB Alone = M.GetPixel_A(X[size_t(k)], Y[size_t(k)]);
      if (!(Out[size_t(k)] == Alone))
        return ::testing::AssertionFailure() << "point " << k << " of a run of " << N << " at (" << X[size_t(k)] << ", "
                                             << Y[size_t(k)] << ")";
    }
    for (size_t k = size_t(N); k < Out.size(); ++k)
      if (!(Out[k] == Guard)) return ::testing::AssertionFailure() << "written past a run of " << N;
    i += size_t(N);
  }
  return ::testing::AssertionSuccess();
}

TEST(ScanLinesManagerEx, RunsOfPointsGiveTheBytesOfEachPoint) {
  auto B = gwtest::TestPicture(40, 31, 5);
  // Sel the whole picture, a part of it, and too small for any point to be wholly inside;
  // the background outside or the edges repeated; background colours with a channel at 0,
  // 254 or 255.
  for (const TRect Sel : {Rect(0, 0, 40, 31), Rect(6, 3, 33, 25), Rect(5, 4, 9, 7)})
    for (const bool Edge : {false, true})
      for (const TRGB Back : {MakeTRGB(10, 200, 30), MakeTRGB(255, 255, 255), MakeTRGB(0, 0, 0), MakeTRGB(254, 1, 253)})
        for (const TAntialiasMode Mode : {TAntialiasMode::amNearest, TAntialiasMode::amBilinear,
                                          TAntialiasMode::amBicubic, TAntialiasMode::amMitchell,
                                          TAntialiasMode::amLagrange}) {
          // The manager is set up anew for each combination, and all three settings must be made
          // before the first read, since both the runs and the single points depend on them.
          TScanLinesManagerEx M(B.get(), Sel);
          M.SetAntialiasMode(Mode);
          M.SetBackColor(Back);
          M.SetPixelsInLimits(Edge);
          // Runs of one kind (whole groups inside, outside, far out, on whole positions),
          // then of every kind mixed.
          std::mt19937 Gen(7);
          // The generator restarts from the same seed for each combination, so the points depend
          // only on Sel, and a failure in one mode can be compared with another on the same
          // points. The first 600 points come in blocks of 120 of one kind; the 1500 after them
          // mix the kinds within a group.
          std::vector<std::pair<double, double>> Points;
          for (int Kind = 0; Kind < 5; ++Kind)
            for (int k = 0; k < 120; ++k) Points.push_back(PointOfKind(Kind, Sel, Gen));
          std::uniform_int_distribution<int> AnyKind(0, 4);
          for (int k = 0; k < 1500; ++k) Points.push_back(PointOfKind(AnyKind(Gen), Sel, Gen));
          EXPECT_TRUE(RunsMatchPoints(M, Points))
              << "mode " << static_cast<int>(Mode) << ", Sel " << Sel.Left << "," << Sel.Top
              << (Edge ? ", edges repeated" : ", background ") << int(Back.Red) << "," << int(Back.Green) << ","
              << int(Back.Blue);
        }
}

// Copying the background colour is not obviously the same as summing it 16 times. The weights add
// up to 1 only within rounding error, and the clamp jumps at 254: a sum a hair above 254 becomes
// 255. Each value therefore has to be tried at many fractions.
TEST(ScanLinesManagerEx, RunsOutsideGiveTheBackgroundAsTheSumsDo) {
  // Every channel value as the background, points whose 16 pixels all lie outside at every
  // fraction: a run gives the bytes of the full sum of each point.
  auto B = gwtest::TestPicture(20, 20, 3);
  std::mt19937 Gen(19);
  std::vector<std::pair<double, double>> Points;
  // Kinds 3 and 2 alternate, so a single group of four holds points far away as well as points
  // just left of the picture.
  for (int k = 0; k < 48; ++k) Points.push_back(PointOfKind(k % 2 ? 2 : 3, Rect(0, 0, 20, 20), Gen));
  for (const TAntialiasMode Mode : {TAntialiasMode::amBicubic, TAntialiasMode::amMitchell, TAntialiasMode::amLagrange})
    for (int v = 0; v < 256; ++v) {
      TScanLinesManagerEx M(B.get(), BitmapRect(B.get()));
      M.SetAntialiasMode(Mode);
      // Blue runs up through all 256 values while green runs down through them, and red takes each
      // value from 0 to 127 twice. A new manager starts with edge repetition off, so the points
      // outside really read this colour.
      M.SetBackColor(TRGB{uint8_t(v), uint8_t(255 - v), uint8_t(v / 2)});
      EXPECT_TRUE(RunsMatchPoints(M, Points)) << "mode " << static_cast<int>(Mode) << ", value " << v;
    }
}

}  // namespace
