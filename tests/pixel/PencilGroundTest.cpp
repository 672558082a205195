// The colour pencils' ground in one walk (the white mix, the grid, the diffusion and the
// soften) against the four routines in turn; the grid's plain fills against the grid; the
// two-colour split row by row against the whole-picture split.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "pixel/BmpData24.h"
#include "pixel/FiltresComposes.h"
#include "pixel/Filtres24.h"
#include "pixel/FiltresBmp.h"
#include "pixel/MatrixConst.h"
#include "pixel/Parallel.h"
#include "pixel/RectUtils.h"
#include "platform/Arith.h"
#include "support/BandSetting.h"
#include "support/BitmapTest.h"

namespace {

using namespace gwtest;

// The steps one after the other over the whole rectangle.
void GroundInTurn(TBitmap* B, TColor Color, int Percent, int CellSize, const TRect& Rect) {
  MixColor(B, Color, Percent, Rect);
  CellGrid(B, CellSize, Color, 1, false, true, true, false, Rect);
  Diffuse(B, 1, 4, Rect);
  ApplyMatrix3x3(B, MatrixSoften, 100, Rect);
}

// A picture with flat runs, sharp steps and both ends of the bytes beside noise, so that
// the soften's sums reach their limits and the diffusion's picks show which pixel moved.
std::unique_ptr<TBitmap> GroundPicture(int W, int H, uint32_t Seed) {
  auto B = TestPicture(W, H, Seed);
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      TRGB& P = RGBRow(B.get(), y)[x];
      if ((x + 2 * y) % 7 == 0) P = TRGB{255, 255, 255};
      if ((3 * x + y) % 11 == 0) P = TRGB{0, 0, 0};
      if (y % 9 == 4 && x < W / 2) P = TRGB{0, 255, 0};
    }
  return B;
}

TEST(PencilGround, OneWalkIsTheFourStepsInTurn) {
  struct TCase {
    int W, H;
    TRect Rect;
  };
  // One pixel; too small for a grid (fewer than two cells each way) and just large enough;
  // wider than a vector row with a ragged end; rectangles inside, past the edges, of one
  // row and of one column, and wholly outside; tall pictures cut into many bands.
  const TCase Cases[] = {{1, 1, NoClipRect},           {3, 2, NoClipRect},
                         {9, 12, NoClipRect},          {10, 10, NoClipRect},
                         {37, 23, NoClipRect},         {130, 67, TRect(3, 4, 121, 60)},
                         {61, 40, TRect(-4, -2, 70, 45)}, {45, 31, TRect(2, 9, 43, 10)},
                         {45, 31, TRect(20, 0, 21, 31)}, {33, 19, TRect(40, 2, 50, 9)},
                         {23, 150, NoClipRect},        {70, 97, TRect(5, 13, 66, 90)}};
  struct TMix {
    TColor Color;
    int Percent, CellSize;
  };
  // The pencils' white at a third, a colour of three different bytes (a table a channel),
  // no mix, the whole way, a negative share; cells of one, two and five pixels.
  const TMix Mixes[] = {{clWhite, 33, 5}, {RGB(200, 40, 90), 33, 5}, {clWhite, 0, 2},
                        {RGB(10, 250, 128), 100, 3}, {clWhite, -40, 1}, {RGB(0, 0, 0), 60, 5}};
  for (const TCase& C : Cases)
    for (const TMix& M : Mixes)
      for (int Threads : {1, 8}) {
        TBandSetting Setting(Threads, 1);
        auto Expected = GroundPicture(C.W, C.H, 40 + C.W);
        auto Got = Copy(*Expected);
        Rng::RandSeed = 2024;
        GroundInTurn(Expected.get(), M.Color, M.Percent, M.CellSize, C.Rect);
        const uint32_t After = Rng::RandSeed;
        Rng::RandSeed = 2024;
        MixGridDiffuseSoften(Got.get(), M.Color, M.Percent, M.CellSize, C.Rect);
        EXPECT_EQ(Rng::RandSeed, After) << C.W << "x" << C.H;
        ASSERT_TRUE(SameBitmaps(*Expected, *Got))
            << C.W << "x" << C.H << " colour " << M.Color << " at " << M.Percent << " cells " << M.CellSize
            << " threads " << Threads;
      }
}

// A canvas clip cuts the grid's lines; a picture of another format goes the canvas's way.
TEST(PencilGround, ClippedGridAndOtherFormatsAreTheStepsInTurn) {
  for (int Threads : {1, 8}) {
    TBandSetting Setting(Threads, 1);
    auto Expected = GroundPicture(80, 60, 7);
    auto Got = Copy(*Expected);
    for (TBitmap* B : {Expected.get(), Got.get()}) B->Canvas()->SetClipRect(TRect(12, 7, 51, 44));
    Rng::RandSeed = 99;
    GroundInTurn(Expected.get(), clWhite, 33, 5, NoClipRect);
    Rng::RandSeed = 99;
    MixGridDiffuseSoften(Got.get(), clWhite, 33, 5, NoClipRect);
    ASSERT_TRUE(SameBitmaps(*Expected, *Got)) << "clipped canvas, threads " << Threads;
  }
  auto Expected = GroundPicture(40, 30, 8);
  Expected->SetPixelFormat(TPixelFormat::pf32bit);
  auto Got = Copy(*Expected);
  Rng::RandSeed = 5;
  GroundInTurn(Expected.get(), clWhite, 33, 5, NoClipRect);
  Rng::RandSeed = 5;
  MixGridDiffuseSoften(Got.get(), clWhite, 33, 5, NoClipRect);
  EXPECT_TRUE(SameBitmaps(*Expected, *Got)) << "32-bit picture";
}

// The plain fills the grid reports, put on the pixels, are the grid: lines of one and of
// several pixels, cells spread to fit, rows or columns alone, a canvas clip.
TEST(PencilGround, GridFillsAreTheGrid) {
  struct TCase {
    int W, H;
    TRect Rect, Clip;
    int CellSize, LineWidth;
    bool Vertical, Horizontal, Adjust, Clipped;
  };
  const TCase Cases[] = {{50, 40, NoClipRect, NoClipRect, 5, 1, true, true, false, false},
                         {50, 40, TRect(3, 2, 47, 39), NoClipRect, 7, 3, true, false, true, false},
                         {64, 33, TRect(-5, 4, 70, 30), TRect(10, 0, 40, 20), 4, 2, false, true, false, true},
                         {31, 29, NoClipRect, NoClipRect, 3, 5, true, true, true, false},
                         {20, 12, NoClipRect, NoClipRect, 7, 1, true, true, false, false}};
  for (const TCase& C : Cases)
    for (int Threads : {1, 8}) {
      TBandSetting Setting(Threads, 1);
      auto Expected = TestPicture(C.W, C.H, 3);
      auto Got = Copy(*Expected);
      if (C.Clipped)
        for (TBitmap* B : {Expected.get(), Got.get()}) B->Canvas()->SetClipRect(C.Clip);
      CellGrid(Expected.get(), C.CellSize, RGB(30, 60, 90), C.LineWidth, false, C.Vertical, C.Horizontal, C.Adjust,
               C.Rect);
      std::vector<TRect> Lines;
      const int Way = CellGridFills(Got.get(), C.CellSize, RGB(30, 60, 90), C.LineWidth, C.Vertical, C.Horizontal,
                                    C.Adjust, C.Rect, Lines);
      // Too few cells each way draws nothing; otherwise plain fills on a 24-bit picture.
      EXPECT_EQ(Way, C.W == 20 ? 0 : 1) << C.W << "x" << C.H;
      for (const TRect& L : Lines)
        for (int y = L.Top; y < L.Bottom; ++y)
          for (int x = L.Left; x < L.Right; ++x) RGBRow(Got.get(), y)[x] = TRGB{90, 60, 30};
      ASSERT_TRUE(SameBitmaps(*Expected, *Got)) << C.W << "x" << C.H << " cells " << C.CellSize << " threads "
                                                << Threads;
    }
}

// Every blue and green byte with reds on both sides of each threshold: the split row by
// row, in place and into another row, is the split of the whole picture (thresholds at
// and past both ends fill with one colour).
TEST(PencilGround, DuotoneRowByRowIsTheDuotone) {
  // 256 x 255 keeps the whole-picture split on its pixel-by-pixel luminance; each column
  // (a blue byte) takes 255 green bytes.
  auto Picture = MakeBitmap(256, 255, [](int x, int y) {
    return RGB((x * 37 + y * 101) % 256, (7 * y + x) % 256, x);  // red, green, blue
  });
  for (int Threshold : {-1, 0, 1, 77, 128, 222, 254, 255, 300}) {
    auto Expected = Copy(*Picture);
    Duotone(Expected.get(), Threshold, clBlack, RGB(250, 240, 10), NoClipRect);
    const TDuotoneRows Rows(Threshold, clBlack, RGB(250, 240, 10));
    auto InPlace = Copy(*Picture);
    auto Other = Copy(*Picture);
    for (int y = 0; y < 255; ++y) {
      Rows.Row(InPlace->ScanLine(y), InPlace->ScanLine(y), 256);
      // A row split from another (the source row of the picture), cut at an odd length.
      Rows.Row(Picture->ScanLine(y), Other->ScanLine(y), 255);
      RGBRow(Other.get(), y)[255] = RGBRow(Expected.get(), y)[255];
    }
    ASSERT_TRUE(SameBitmaps(*Expected, *InPlace)) << "threshold " << Threshold;
    ASSERT_TRUE(SameBitmaps(*Expected, *Other)) << "threshold " << Threshold << " into another row";
  }
}

// The edge picture split into two colours (or greys) row by row as the kernel writes it is
// the picture split after the kernel, on pictures large enough for the split's table and
// on small ones, the whole of them or cut, in any bands.
TEST(PencilGround, EdgeTonesRowByRowAreTheStepsInTurn) {
  struct TCase {
    int W, H;
    TRect Rect;
  };
  const TCase Cases[] = {{300, 240, NoClipRect}, {300, 240, TRect(7, 5, 290, 233)}, {19, 13, TRect(-3, 2, 30, 12)}};
  for (const TCase& C : Cases)
    for (bool TwoColour : {false, true})
      for (int Threads : {1, 8}) {
        TBandSetting Setting(Threads, 1);
        auto Src = GroundPicture(C.W, C.H, 11);
        TBitmap Expected, Got;
        DetectEdgesInSteps(Src.get(), &Expected, 7, TwoColour, C.Rect);
        DetectEdges(Src.get(), &Got, 7, TwoColour, C.Rect);
        ASSERT_TRUE(SameBitmaps(Expected, Got))
            << C.W << "x" << C.H << (TwoColour ? " two colours" : " greys") << " threads " << Threads;
      }
}

}  // namespace
