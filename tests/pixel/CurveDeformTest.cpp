// Bending along a curve's offsets: the smoothing of the offsets, each column (row) moved
// by its offset with the uncovered part in the back colour or the source's own pixels,
// the growth of a whole layer, and the cases that change nothing.
#include <gtest/gtest.h>

#include <cmath>

#include "pixel/CurveDeform.h"
#include "pixel/Parallel.h"
#include "pixel/RectUtils.h"
#include "support/BitmapTest.h"

using namespace gwtest;

namespace {

TColor Cell(int X, int Y) { return TColor(RGB(uint8_t(X * 9 + 3), uint8_t(Y * 11 + 5), uint8_t((X ^ Y) * 7))); }

std::unique_ptr<TBitmap> Grid(int W, int H) { return MakeBitmap(W, H, Cell); }

// Offsets of N places, 0 except Value at [From, To).
TDeformPoints Step(int N, int From, int To, float Value) {
  TDeformPoints P(size_t(N), 0.0f);
  for (int i = From; i < To; ++i) P[size_t(i)] = Value;
  return P;
}

TEST(SmoothOffsets, MeansOverWindowsThatNarrowAtTheEnds) {
  struct Case {
    std::vector<int> In;
    int Count;
    std::vector<float> Want;
  } Cases[] = {
      // Count 1: i = 0 reads entries -1..1 (entry 0 twice), the last reads L-1..L+1.
      {{0, 3, 6, 9}, 1, {1.0f, 3.0f, 6.0f, 8.0f}},
      // Count 2 on 6 entries: radii 1, 2, 2, 2, 2, 1 (i > L - C from i = 4: L - i + 1).
      {{6, 0, 0, 0, 0, 12}, 2, {4.0f, 2.4f, 1.2f, 2.4f, 4.8f, 8.0f}},
      {{5}, 12, {5.0f}},
      {{}, 3, {}},
  };
  for (const Case& C : Cases) {
    const TDeformPoints Got = SmoothOffsets(C.In, C.Count);
    ASSERT_EQ(Got.size(), C.Want.size());
    for (size_t i = 0; i < Got.size(); ++i) EXPECT_NEAR(Got[i], C.Want[i], 1e-5) << i << " of count " << C.Count;
  }
}

TEST(DeformByOffsets, MovesColumnsDownAndFillsTheUncoveredStrip) {
  auto Src = Grid(16, 10);
  TBitmap Dest;
  Dest.Assign(Src.get());
  // Columns 4..7 move down by 3 pixels.
  DeformByOffsets(Src.get(), &Dest, true, Step(16, 4, 8, 3), 0, clRed, BitmapRect(Src.get()),
                  TAntialiasMode::amNearest, false);
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 16; ++x) {
      const bool Moved = x >= 4 && x < 8;
      const TColor Want = !Moved ? Cell(x, y) : y < 3 ? clRed : Cell(x, y - 3);
      ASSERT_EQ(PixelAt(Dest, x, y), Want) << x << "," << y;
    }
}

TEST(DeformByOffsets, VerticalAxisMovesRowsAndKeepsOutsideTheRectangle) {
  auto Src = Grid(20, 16);
  TBitmap Dest;
  Dest.Assign(Src.get());
  const TRect R(2, 2, 18, 14);  // 12 rows: one offset a row
  // Rows 2..5 of R (image rows 4..7) move left by 2.
  DeformByOffsets(Src.get(), &Dest, false, Step(12, 2, 6, -2), 0, clBlue, R, TAntialiasMode::amNearest, false);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 20; ++x) {
      TColor Want = Cell(x, y);
      if (y >= 4 && y < 8 && x >= R.Left && x < R.Right) Want = x + 2 < R.Right ? Cell(x + 2, y) : clBlue;
      ASSERT_EQ(PixelAt(Dest, x, y), Want) << x << "," << y;
    }
}

TEST(DeformByOffsets, NoBackColourKeepsTheSourcePixelsWhereNothingCovers) {
  auto Src = Grid(16, 10);
  TBitmap Dest;
  Dest.Assign(Src.get());
  DeformByOffsets(Src.get(), &Dest, true, Step(16, 0, 8, 4), 0, clNone, BitmapRect(Src.get()),
                  TAntialiasMode::amNearest, false);
  for (int x = 0; x < 8; ++x)
    for (int y = 0; y < 4; ++y) ASSERT_EQ(PixelAt(Dest, x, y), Cell(x, y)) << x << "," << y;
  EXPECT_EQ(PixelAt(Dest, 2, 6), Cell(2, 2));
}

TEST(DeformByOffsets, LayerModeGrowsByTheRangeAndKeepsTheLowestOffsetInPlace) {
  auto Src = Grid(16, 10);
  TBitmap Dest;
  // Columns 8.. move by +2, the others by -3: the range is 5.
  TDeformPoints P = Step(16, 8, 16, 2);
  for (int i = 0; i < 8; ++i) P[size_t(i)] = -3;
  DeformByOffsets(Src.get(), &Dest, true, P, 0, clLime, TRect(), TAntialiasMode::amNearest, true);
  ASSERT_EQ(Dest.Width(), 16);
  ASSERT_EQ(Dest.Height(), 15);
  int W = 0, H = 0;
  DeformedLayerSize(16, 10, true, P, 0, W, H);
  EXPECT_EQ(W, 16);
  EXPECT_EQ(H, 15);
  // The columns with the lowest offset read the same rows; the others 5 rows lower.
  EXPECT_EQ(PixelAt(Dest, 3, 0), Cell(3, 0));
  EXPECT_EQ(PixelAt(Dest, 3, 9), Cell(3, 9));
  EXPECT_EQ(PixelAt(Dest, 3, 12), TColor(clLime));
  EXPECT_EQ(PixelAt(Dest, 12, 2), TColor(clLime));
  EXPECT_EQ(PixelAt(Dest, 12, 5), Cell(12, 0));
  EXPECT_EQ(PixelAt(Dest, 12, 14), Cell(12, 9));
}

TEST(DeformByOffsets, ShortOrFlatCurvesChangeNothing) {
  auto Src = Grid(16, 10);
  TBitmap Dest;
  auto Before = SolidBitmap(3, 3, clBlack);
  Dest.Assign(Before.get());
  // Fewer than 12 offsets: Dest stays as it was.
  DeformByOffsets(Src.get(), &Dest, true, Step(11, 0, 5, 4), 0, clRed, BitmapRect(Src.get()),
                  TAntialiasMode::amBicubic, false);
  EXPECT_TRUE(SameBitmaps(*Before, Dest));
  // A range below a third of a pixel: a plain copy, also in layer mode.
  for (const bool Layer : {false, true}) {
    DeformByOffsets(Src.get(), &Dest, true, Step(16, 0, 5, 0.3f), 0, clRed, BitmapRect(Src.get()),
                    TAntialiasMode::amBicubic, Layer);
    EXPECT_TRUE(SameBitmaps(*Src, Dest));
  }
}

TEST(DeformByOffsets, SameOnOneThreadAsOnEvery) {
  auto Src = TestPicture(300, 260);
  TDeformPoints P(300);
  for (int i = 0; i < 300; ++i) P[size_t(i)] = float(20 * std::sin(i / 30.0));
  TBitmap One, Many;
  Parallel::SetMaxThreads(1);
  DeformByOffsets(Src.get(), &One, true, P, 0, clNone, TRect(), TAntialiasMode::amBicubic, true);
  Parallel::ResetMaxThreads();
  DeformByOffsets(Src.get(), &Many, true, P, 0, clNone, TRect(), TAntialiasMode::amBicubic, true);
  EXPECT_TRUE(SameBitmaps(One, Many));
}

}  // namespace
