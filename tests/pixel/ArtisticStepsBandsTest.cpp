// The steps of the artistic recipes that now run in bands: the small minimum and maximum
// windows in one walk give the pixels of the pass along the rows followed by the pass down
// the columns; the mask edge ramps give the pixels of one walk; the pencil strokes drawn
// from a generator stretch per row keep the look of the strokes drawn from one sequence.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <iterator>
#include <vector>

#include "pixel/BmpData24.h"
#include "pixel/Convolution.h"
#include "pixel/FiltresComposes.h"
#include "pixel/Filtres24.h"
#include "pixel/FiltresBmp.h"
#include "pixel/MatrixConst.h"
#include "pixel/Mask24.h"
#include "pixel/Parallel.h"
#include "pixel/PixelRuns.h"
#include "pixel/Polygon24.h"
#include "pixel/RectUtils.h"
#include "platform/Arith.h"
#include "support/BandSetting.h"
#include "support/BitmapTest.h"

namespace {

using namespace gwtest;

using TBands = gwtest::TBandSetting;

// A picture of few brightness levels, so that windows hold many ties.
std::unique_ptr<TBitmap> FewLevels(int W, int H) {
  return MakeBitmap(W, H, [](int x, int y) {
    const int v = ((x * 7 + y * 13) ^ (x * y)) % 5 * 40;
    // Equal sums from different colours: ties pick by place, and the pixel shows which.
    return RGB(v, (v + (x % 3) * 10) % 256, (v + 60 - (x % 3) * 10) % 256);
  });
}

TEST(ArtisticStepsBands, SmallRankWindowsMatchTheTwoPasses) {
  const TRect Rects[] = {NoClipRect, TRect(3, 2, 40, 57), TRect(0, 5, 61, 6), TRect(10, 0, 11, 59)};
  for (bool Maximum : {false, true})
    for (int Radius = 1; Radius <= 3; ++Radius)
      for (const TRect& R : Rects)
        for (int Threads : {1, 8}) {
          TBands Setting(Threads, 1);
          auto Expected = FewLevels(61, 59);
          auto Got = Copy(*Expected);
          if (Maximum) {
            MaximumPass(Expected.get(), Radius, 0, R);
            MaximumPass(Expected.get(), 0, Radius, R);
            MaximumFilter(Got.get(), Radius, R);
          } else {
            MinimumPass(Expected.get(), Radius, 0, R);
            MinimumPass(Expected.get(), 0, Radius, R);
            MinimumFilter(Got.get(), Radius, R);
          }
          EXPECT_TRUE(SameBitmaps(*Expected, *Got))
              << (Maximum ? "maximum" : "minimum") << " radius " << Radius << " rect " << R.Left << "," << R.Top
              << " threads " << Threads;
        }
}

// The maximum with the noise added to each row as soon as it is written: the bytes of the
// maximum over the whole picture followed by the noise over the whole picture, on one
// thread, and the generator left at the same place; the wide windows (the two passes) and
// the noise refused (range 0, nothing to work on) as well.
// Pictures and rectangles for the passes that hand each row on as soon as it is written:
// inside, past the edges, one row or one column high, empty, and small pictures.
struct TRowStepCase {
  int W, H;
  TRect R;
};
const TRowStepCase RowStepCases[] = {
    {61, 59, NoClipRect},         {61, 59, TRect(3, 2, 40, 57)},  {61, 59, TRect(-5, 50, 70, 80)},
    {61, 59, TRect(0, 5, 61, 6)},   {61, 59, TRect(10, 0, 11, 59)}, {61, 59, TRect(20, 20, 20, 30)},
    {1, 1, NoClipRect},           {33, 2, NoClipRect},          {70, 3, NoClipRect},
    {2, 40, TRect(1, 3, 2, 39)}};

TEST(ArtisticStepsBands, MaximumThenNoiseIsTheTwoPasses) {
  for (const TRowStepCase& C : RowStepCases)
    for (int Radius : {1, 2, 4})
      for (int Range : {0, 1, 24, 300})
        for (int Threads : {1, 8}) {
          auto Original = TestPicture(C.W, C.H, uint32_t(C.W * 31 + C.H));
          auto Want = Copy(*Original);
          uint32_t SeedWanted;
          {
            TBands Setting(1, 0);
            Rng::RandSeed = 777;
            MaximumFilter(Want.get(), Radius, C.R);
            AddNoiseUniform(Want.get(), Range, C.R);
            SeedWanted = Rng::RandSeed;
          }
          auto Got = Copy(*Original);
          {
            TBands Setting(Threads, 1);
            Rng::RandSeed = 777;
            MaximumThenUniformNoise(Got.get(), Radius, Range, C.R);
          }
          EXPECT_TRUE(SameBitmaps(*Want, *Got)) << C.W << "x" << C.H << " rect " << C.R.Left << "," << C.R.Top << ","
                                                << C.R.Right << "," << C.R.Bottom << " radius " << Radius << " range "
                                                << Range << " threads " << Threads;
          EXPECT_EQ(Rng::RandSeed, SeedWanted);
        }
}

// The median with each row posterized as soon as it is written: the bytes of the median
// over the whole picture followed by the posterizing, whatever the bands; windows of the
// sorting network and wider ones, no window at all, steps refused and kept.
TEST(ArtisticStepsBands, MedianThenPosterizeIsTheTwoPasses) {
  for (const TRowStepCase& C : RowStepCases)
    for (int Radius : {0, 1, 2, 3})
      for (int Step : {1, 2, 12, 200})
        for (int Threads : {1, 8}) {
          auto Original = TestPicture(C.W, C.H, uint32_t(C.W * 17 + C.H));
          auto Want = Copy(*Original);
          {
            TBands Setting(1, 0);
            MedianFilter(Want.get(), Radius, C.R);
            Posterize(Want.get(), Step, C.R);
          }
          auto Got = Copy(*Original);
          {
            TBands Setting(Threads, 1);
            MedianThenPosterize(Got.get(), Radius, Step, C.R);
          }
          EXPECT_TRUE(SameBitmaps(*Want, *Got)) << C.W << "x" << C.H << " rect " << C.R.Left << "," << C.R.Top << ","
                                                << C.R.Right << "," << C.R.Bottom << " radius " << Radius << " step "
                                                << Step << " threads " << Threads;
        }
}

TEST(ArtisticStepsBands, PixelateTakesEachCellsCornerInAnyBands) {
  const TRect Rects[] = {NoClipRect, TRect(3, 2, 40, 57), TRect(0, 5, 61, 6), TRect(10, 1, 11, 59), TRect(7, 9, 60, 58)};
  for (int Size : {1, 2, 3, 7, 64})
    for (const TRect& R : Rects)
      for (int Threads : {1, 8}) {
        TBands Setting(Threads, 1);
        const auto Original = FewLevels(61, 59);
        auto Got = Copy(*Original);
        Pixelate(Got.get(), Size, R);
        TRect Clipped;
        IntersectRect(Clipped, R, BitmapRect(Original.get()));
        auto Expected = Copy(*Original);
        for (int y = Clipped.Top; y < Clipped.Bottom; ++y)
          for (int x = Clipped.Left; x < Clipped.Right; ++x)
            RGBRow(Expected.get(), y)[x] = RGBRow(Original.get(), Size * (y / Size))[Size * (x / Size)];
        EXPECT_TRUE(SameBitmaps(*Expected, *Got))
            << "size " << Size << " rect " << R.Left << "," << R.Top << " threads " << Threads;
      }
}

TEST(ArtisticStepsBands, MaskEdgeRampsAreTheSameInAnyBands) {
  auto Mask = MakeBitmap(83, 71, [](int x, int y) {
    const bool Black = ((x / 5 + y / 7) % 3 == 0) || (x + 2 * y) % 17 < 3;
    return Black ? clBlack : RGB(200 + x % 50, 255, 255);
  });
  std::vector<uint64_t> Digests;
  for (int Threads : {1, 3, 8}) {
    TBands Setting(Threads, 1);
    auto M = Copy(*Mask);
    AntialiasMaskEdges(M.get(), TRect(1, 2, 80, 70), 33);
    Digests.push_back(BitmapDigest(*M));
  }
  EXPECT_EQ(Digests[0], Digests[1]);
  EXPECT_EQ(Digests[0], Digests[2]);
  // The ramps did something: the result is not the mask.
  EXPECT_NE(Digests[0], BitmapDigest(*Mask));
}

// The edge ramps walked plainly: every pixel in turn, every decision read from the mask
// as it stands (a ramp never makes or touches a black pixel), each ramp's values summed.
void PlainMaskEdgeRamps(TBitmap* Mask, TRect R, int MaxRun) {
  IntersectRect(R, R, BitmapRect(Mask));
  if (MaxRun < 0) MaxRun = 99999;
  auto At = [&](int X, int Y) -> TRGB& { return RGBRow(Mask, Y)[X]; };
  auto Black = [&](int X, int Y) { return At(X, Y).Blue == 0; };
  auto Ramp = [&](int X, int Y, int DX, int DY, int SX, int SY) {
    int K = 0;
    for (int PX = X + DX, PY = Y + DY; PX >= R.Left && PX < R.Right && PY >= R.Top && PY < R.Bottom && K < MaxRun;
         PX += DX, PY += DY, ++K)
      if (Black(PX, PY) || !Black(PX + SX, PY + SY)) break;
    if (K >= MaxRun) return;
    const double Step = 255.0 / (K + 1);
    double S = 0;
    for (int i = 1; i <= K; ++i) {
      S += Step;
      const int V = Round(S + 0.5);
      TRGB& P = At(X + DX * i, Y + DY * i);
      if (V < P.Blue) P = {uint8_t(V), uint8_t(V), uint8_t(V)};
    }
  };
  for (int y = R.Top; y < R.Bottom; ++y)
    for (int x = R.Left + 1; x <= R.Right - 2; ++x)
      for (int Dir : {-1, 1})
        if (Black(x, y) && !Black(x + Dir, y)) {
          if (y > R.Top) Ramp(x, y, Dir, 0, 0, -1);
          if (y < R.Bottom - 1) Ramp(x, y, Dir, 0, 0, 1);
        }
  for (int y = R.Top + 1; y <= R.Bottom - 2; ++y)
    for (int x = R.Left; x < R.Right; ++x)
      for (int Dir : {-1, 1})
        if (Black(x, y) && !Black(x, y + Dir)) {
          if (x > R.Left) Ramp(x, y, 0, Dir, -1, 0);
          if (x < R.Right - 1) Ramp(x, y, 0, Dir, 1, 0);
        }
}

// A pixel of a test mask from the draw S: black, white, grey or coloured by its top four
// bits (Black, White and Grey of the sixteen kinds below those bounds in turn), the
// coloured ones with a blue byte of 1 + (bits of S under BlueBits).
TColor MaskPixelOf(uint32_t S, int Black, int White, int Grey, int BlueBits) {
  const int Kind = int(S >> 28);
  if (Kind < Black) return clBlack;
  if (Kind < White) return clWhite;
  if (Kind < Grey) return RGB(int(S >> 8) & 255, int(S >> 8) & 255, int(S >> 8) & 255);
  return RGB(int(S >> 4) & 255, 255, 1 + (int(S >> 12) & BlueBits));
}

// Masks of black runs of every length (up to past the longest ramp the steps keep
// ready), grey and coloured pixels between them, as the edge pictures give; the runs
// lie along the rows, or down the columns when Across.
std::unique_ptr<TBitmap> RampTestMask(int W, int H, uint32_t Seed, bool Across) {
  return MakeBitmap(W, H, [Seed, Across](int X, int Y) {
    const int x = Across ? Y : X, y = Across ? X : Y;
    uint32_t S = Seed ^ uint32_t(y * 7919 + (x / (1 + y % 90)) * 104729);
    S = S * 1664525u + 1013904223u;
    return MaskPixelOf(S, 7, 13, 15, 127);
  });
}

TEST(ArtisticStepsBands, MaskEdgeRampsMatchThePlainWalk) {
  // Limits below, at and past the ramps kept ready, and none.
  // Rows of whole 64-pixel words too (128 and 64 wide), and of two and three pixels.
  const TRect Rects[] = {NoClipRect,           TRect(1, 2, 150, 97), TRect(7, 0, 8, 100), TRect(0, 40, 163, 42),
                         TRect(13, 5, 31, 99), TRect(5, 0, 133, 100), TRect(99, 1, 163, 60), TRect(60, 3, 62, 90),
                         TRect(0, 0, 3, 100)};
  for (uint32_t Seed : {1u, 77u})
    for (bool Across : {false, true})
    for (int MaxRun : {-1, 1, 2, 33, 64, 65, 777})
      for (const TRect& R : Rects)
        for (int Threads : {1, 8}) {
          TBands Setting(Threads, 1);
          auto Expected = RampTestMask(163, 100, Seed, Across);
          auto Got = Copy(*Expected);
          PlainMaskEdgeRamps(Expected.get(), R, MaxRun);
          AntialiasMaskEdges(Got.get(), R, MaxRun);
          ASSERT_TRUE(SameBitmaps(*Expected, *Got))
              << "seed " << Seed << (Across ? " across" : "") << " run " << MaxRun << " rect " << R.Left << "," << R.Top << " threads " << Threads;
        }
}

// A mask many ramps tall, in many bands of rows and stripes of columns: the same ramps as
// the plain walk, runs down the columns included.
TEST(ArtisticStepsBands, MaskEdgeRampsOfTallMasksMatchThePlainWalk) {
  for (bool Across : {false, true})
    for (int MaxRun : {5, 33, 64})
      for (int Threads : {1, 3, 8}) {
        TBands Setting(Threads, 1);
        auto Expected = RampTestMask(70, 700, 5, Across);
        auto Got = Copy(*Expected);
        const TRect R(2, 3, 69, 697);
        PlainMaskEdgeRamps(Expected.get(), R, MaxRun);
        AntialiasMaskEdges(Got.get(), R, MaxRun);
        ASSERT_TRUE(SameBitmaps(*Expected, *Got)) << (Across ? "across" : "along") << " run " << MaxRun << " threads "
                                                  << Threads;
      }
}

// Column runs that cross many bands of rows, with limits that keep them or drop them: a
// band draws the parts of the runs coming in from above and going on below it, and finds
// where they start and end as the one sweep does. The sides of a tall ellipse give runs
// hundreds of rows long; the split runs down the columns give runs of every length.
TEST(ArtisticStepsBands, MaskEdgeRampsAcrossBandsMatchThePlainWalk) {
  auto Ellipse = [] {
    return MakeBitmap(97, 400, [](int X, int Y) {
      const double DX = (X - 48.3) / 45.0, DY = (Y - 201.7) / 190.0;
      return DX * DX + DY * DY <= 1.0 ? clBlack : clWhite;
    });
  };
  auto Split = [] { return RampTestMask(97, 400, 13, true); };
  // A skyline hanging from the top beside bars the picture's height: column runs of every
  // length up to hundreds of rows under the roofs, those beside the bars going on to the
  // picture's foot through every band below them.
  auto Skyline = [] {
    return MakeBitmap(97, 400, [](int X, int Y) { return Y < 20 + X * 53 % 360 || X % 16 == 0 ? clBlack : clWhite; });
  };
  const std::function<std::unique_ptr<TBitmap>()> Masks[] = {Ellipse, Split, Skyline};
  const TRect Rects[] = {NoClipRect, TRect(3, 1, 96, 398), TRect(40, 150, 90, 260)};
  for (const auto& Make : Masks)
    // Limits at and beside powers of two too: the lengths down the columns are counted in
    // as many bits as the limit needs.
    for (int MaxRun : {2, 3, 4, 5, 8, 9, 16, 17, 33, 64, 65, 128, 129, 150, 256, 257, 777, -1})
      for (const TRect& R : Rects)
        // Bands of one row, of a few rows and of tens of rows.
        for (int Grain : {1, 500, 4000}) {
          TBands Setting(8, Grain);
          auto Expected = Make();
          auto Got = Copy(*Expected);
          PlainMaskEdgeRamps(Expected.get(), R, MaxRun);
          AntialiasMaskEdges(Got.get(), R, MaxRun);
          ASSERT_TRUE(SameBitmaps(*Expected, *Got))
              << "run " << MaxRun << " rect " << R.Left << "," << R.Top << " grain " << Grain;
        }
}

// A speckle of black, white, grey and coloured pixels, as the edges of a noisy picture
// give: most runs along the rows and down the columns are one to four pixels long, and the
// coloured pixels (first byte apart from the others) show a ramp that lowers the bytes
// one by one instead of setting the pixel grey.
std::unique_ptr<TBitmap> SpeckleMask(int W, int H, uint32_t Seed) {
  return MakeBitmap(W, H, [Seed](int X, int Y) {
    uint32_t S = Seed ^ (uint32_t(X) * 73856093u) ^ (uint32_t(Y) * 19349663u);
    S = S * 1664525u + 1013904223u;
    S ^= S >> 15;
    S *= 2246822519u;
    S ^= S >> 13;
    return MaskPixelOf(S, 6, 12, 14, 191);
  });
}

// The short ramps (one to three pixels, kept as bits until their rows are whole, then
// lowered 64 pixels at a time or a pixel at a time) and the longer ones beside them, against
// the plain walk: rows around whole 64-pixel words, rectangles that move the words' edges
// over the pixels and cut the rows short of the picture, limits that drop the short
// lengths one by one, bands of one row (every short column ramp crosses a band's edge),
// rows of more words than are taken at once.
TEST(ArtisticStepsBands, MaskEdgeShortRampsMatchThePlainWalk) {
  struct TCase {
    int W, H;
    TRect R;
  };
  const TCase Cases[] = {{1, 9, NoClipRect},          {2, 9, NoClipRect},           {3, 30, NoClipRect},
                         {63, 40, NoClipRect},        {64, 40, NoClipRect},         {65, 40, NoClipRect},
                         {128, 33, NoClipRect},       {130, 33, TRect(1, 1, 129, 32)}, {193, 41, TRect(61, 0, 193, 41)},
                         {193, 41, TRect(3, 2, 190, 39)}, {200, 2, NoClipRect},      {150, 5, TRect(62, 1, 66, 5)},
                         // Rows of more than eight words (taken eight at a time), the last eight cut short.
                         {600, 12, NoClipRect},       {1100, 7, TRect(70, 1, 1090, 7)}};
  for (const TCase& C : Cases)
    for (uint32_t Seed : {3u, 40u})
      for (int MaxRun : {1, 2, 3, 4, 5, 33, -1})
        for (bool Wide : {true, false})
          for (int Threads : {1, 8}) {
            TBands Setting(Threads, 1);
            SetMaskEdgeRampsWide(Wide);
            auto Expected = SpeckleMask(C.W, C.H, Seed);
            auto Got = Copy(*Expected);
            PlainMaskEdgeRamps(Expected.get(), C.R, MaxRun);
            AntialiasMaskEdges(Got.get(), C.R, MaxRun);
            SetMaskEdgeRampsWide(true);
            ASSERT_TRUE(SameBitmaps(*Expected, *Got))
                << C.W << "x" << C.H << " rect " << C.R.Left << "," << C.R.Top << "," << C.R.Right << ","
                << C.R.Bottom << " seed " << Seed << " run " << MaxRun << (Wide ? " wide" : " plain") << " threads "
                << Threads;
          }
}

// Rectangles one word wide or less and many rows tall, worked turned a quarter over (a
// selection a few pixels wide and hundreds of thousands of rows tall cost a row's fixed
// work per row): the same ramps as the plain walk, alone or inside a wider picture whose
// pixels beside the rectangle stay, in one band or many; a rectangle of two words is
// worked as it stands.
TEST(ArtisticStepsBands, MaskEdgeRampsOfNarrowTallRectanglesMatchThePlainWalk) {
  struct TCase {
    int W, H;
    TRect R;
  };
  const TCase Cases[] = {{1, 300, NoClipRect},           {2, 65, NoClipRect},           {6, 700, NoClipRect},
                         {64, 65, NoClipRect},           {64, 400, NoClipRect},         {65, 300, NoClipRect},
                         {163, 500, TRect(40, 3, 46, 497)}, {163, 500, TRect(99, 0, 163, 500)},
                         {163, 130, TRect(0, 1, 1, 129)}};
  const std::function<std::unique_ptr<TBitmap>(int, int)> Masks[] = {
      [](int W, int H) { return RampTestMask(W, H, 21, false); },
      [](int W, int H) { return RampTestMask(W, H, 22, true); },
      [](int W, int H) { return SpeckleMask(W, H, 23); },
      // Steps down the columns hundreds of rows long, and bars to the foot.
      [](int W, int H) {
        return MakeBitmap(W, H, [](int X, int Y) { return Y < 9 + X * 131 % 457 || X % 5 == 3 ? clBlack : clWhite; });
      }};
  struct TSetting {
    int Threads, Grain;
  };
  for (const TCase& C : Cases)
    for (size_t Kind = 0; Kind < std::size(Masks); ++Kind)
      for (int MaxRun : {2, 5, 33, 3377, -1})
        for (const TSetting S : {TSetting{1, 0}, TSetting{8, 1}}) {
          TBands Setting(S.Threads, S.Grain);
          auto Expected = Masks[Kind](C.W, C.H);
          auto Got = Copy(*Expected);
          PlainMaskEdgeRamps(Expected.get(), C.R, MaxRun);
          AntialiasMaskEdges(Got.get(), C.R, MaxRun);
          ASSERT_TRUE(SameBitmaps(*Expected, *Got))
              << C.W << "x" << C.H << " rect " << C.R.Left << "," << C.R.Top << "," << C.R.Right << ","
              << C.R.Bottom << " mask " << Kind << " run " << MaxRun << " threads " << S.Threads;
        }
}

// The pencil strokes as they were drawn from one sequence, for their look.
void Stroke(TBitmap* Dest, int X1, int Y1, int X2, int Y2, TColor Color, const TRect& Clip) {
  DrawLineAA(Dest, X1, Y1, X2, Y2, Color, true, 100, Clip);
}
void OneSequencePencilStrokes(TBitmap* Src, TBitmap* Dest, int Length, int Jitter, int Step, int Density,
                              bool ColourMode, int Orientation, const TRect& Rect) {
  TRect R = Rect;
  ClipRectToBitmap(R, Src);
  auto Level = [Step](int v) { return std::min(255, Step * (v / Step)); };
  for (int y = R.Top; y < R.Bottom; ++y) {
    const TRGB* Row = RGBRow(Src, y);
    for (int x = R.Left; x < R.Right; ++x) {
      const TRGB P = Row[x];
      const int g = (P.Blue + P.Green + P.Red) / 3;
      const int Chance = (Step * (g / Step + 1) * (10 - Density)) / 3;
      if (Random(Chance) != 0) continue;
      const TColor C = ColourMode ? RGB(Level(P.Red), Level(P.Green), Level(P.Blue)) : RGB(Level(g), Level(g), Level(g));
      const int L = Length - Random(Length / 2);
      const int r1 = Random(Jitter), r2 = Random(Jitter), r3 = Random(Jitter), r4 = Random(Jitter);
      switch (Orientation) {
        case 0: Stroke(Dest, x - L - r1, y + L + r2, x + L + r3, y - L - r4, C, R); break;
        case 1: Stroke(Dest, x - L - r1, y - L + r2, x + L + r3, y + L - r4, C, R); break;
        default: Stroke(Dest, x - L - r1, y - r2, x + L + r3, y + r4, C, R); break;
      }
    }
  }
}

// A draw below Range from the seed S, which it advances; 0 when Range <= 0.
int PlainBelow(uint32_t& S, int Range) {
  if (Range <= 0) {
    S = NextRandSeed(S);
    return 0;
  }
  return RandomFrom(S, uint32_t(Range));
}

// Row(y, S) for the rows of R in the order the strokes were drawn in, one after the other:
// the rows in bands of twice the strokes' reach (48 rows at least), the even bands before
// the odd ones, each row from its own stretch of the sequence (six draws a pixel); then
// the generator past them all.
template <class F>
void PlainStrokeRows(const TRect& R, int Reach, F&& Row) {
  Randomize();
  const uint32_t Start = Rng::RandSeed;
  const uint64_t RowDraws = uint64_t(R.Width()) * 6;
  const int BandRows = std::max(48, 2 * Reach + 2);
  for (int Round = 0; Round < 2; ++Round)
    for (int y = R.Top; y < R.Bottom; ++y) {
      if ((y - R.Top) / BandRows % 2 != Round) continue;
      uint32_t S = RandSeedAfter(Start, uint64_t(y - R.Top) * RowDraws);
      Row(y, S);
    }
  Rng::RandSeed = RandSeedAfter(Start, uint64_t(R.Height()) * RowDraws);
}

// The pencil strokes as each was drawn whole as soon as it was chosen.
void StrokeByStrokePencil(TBitmap* Src, TBitmap* Dest, int Length, int Jitter, int Step, int Density,
                          bool ColourMode, int Orientation, const TRect& Rect) {
  TRect R = Rect;
  ClipRectToBitmap(R, Src);
  auto Level = [Step](int v) { return std::min(255, Step * (v / Step)); };
  PlainStrokeRows(R, Length + Jitter + 2, [&](int y, uint32_t& S) {
    const TRGB* Row = RGBRow(Src, y);
    for (int x = R.Left; x < R.Right; ++x) {
      const TRGB P = Row[x];
      const int g = (P.Blue + P.Green + P.Red) / 3;
      if (PlainBelow(S, (Step * (g / Step + 1) * (10 - Density)) / 3) != 0) continue;
      const TColor C = ColourMode ? RGB(Level(P.Red), Level(P.Green), Level(P.Blue)) : RGB(Level(g), Level(g), Level(g));
      const int L = Length - PlainBelow(S, Length / 2);
      const int r1 = PlainBelow(S, Jitter), r2 = PlainBelow(S, Jitter), r3 = PlainBelow(S, Jitter),
                r4 = PlainBelow(S, Jitter);
      switch (Orientation) {
        case 0: Stroke(Dest, x - L - r1, y + L + r2, x + L + r3, y - L - r4, C, R); break;
        case 1: Stroke(Dest, x - L - r1, y - L + r2, x + L + r3, y + L - r4, C, R); break;
        default: Stroke(Dest, x - L - r1, y - r2, x + L + r3, y + r4, C, R); break;
      }
    }
  });
}

TEST(ArtisticStepsBands, PencilStrokesInRowBandsAreTheStrokesDrawnOneByOne) {
  struct TCase {
    int W, H;
    TRect Rect;
    int Length, Jitter, Step, Density;
  };
  // Strokes longer than the picture is high, strokes that cross many small bands, the
  // rectangle cut to the picture and one of a single row.
  const TCase Cases[] = {{97, 61, NoClipRect, 12, 4, 33, 5},       {130, 260, TRect(3, 7, 127, 251), 40, 4, 12, 7},
                         {75, 300, TRect(-5, 20, 80, 290), 5, 2, 33, 9}, {64, 33, TRect(1, 16, 63, 17), 9, 4, 12, 3},
                         {211, 119, TRect(10, 0, 200, 119), 17, 1, 33, 0},
                         // Steps of 1 and 2 at the densest: dark pixels start a stroke always.
                         {48, 40, NoClipRect, 3, 1, 2, 9}, {52, 37, TRect(2, 3, 50, 35), 4, 2, 1, 9}};
  for (const TCase& C : Cases)
    for (int Orientation : {0, 1, 2})
      for (bool ColourMode : {false, true})
        for (int Threads : {1, 8}) {
          TBands Setting(Threads, 1);
          auto Src = TestPicture(C.W, C.H, 3 + C.W);
          // A picture under the strokes that is not one colour, so that the order of two
          // strokes over a pixel shows.
          auto Expected = TestPicture(C.W, C.H, 11);
          auto Got = Copy(*Expected);
          Rng::RandSeed = 4242;
          StrokeByStrokePencil(Src.get(), Expected.get(), C.Length, C.Jitter, C.Step, C.Density, ColourMode,
                               Orientation, C.Rect);
          const uint32_t After = Rng::RandSeed;
          Rng::RandSeed = 4242;
          PencilStrokes(Src.get(), Got.get(), C.Length, C.Jitter, C.Step, C.Density, ColourMode, Orientation, C.Rect);
          EXPECT_EQ(Rng::RandSeed, After);
          ASSERT_TRUE(SameBitmaps(*Expected, *Got))
              << C.W << "x" << C.H << " length " << C.Length << " orientation " << Orientation
              << (ColourMode ? " colour" : "") << " threads " << Threads;
        }
}

// Several passes of strokes chosen in one walk and drawn together band by band: the
// passes drawn one after the other, each stroke whole as soon as it is chosen, with the
// sequence going on from each pass to the next; strokes onto their own source: the passes
// in turn, each reading what the ones before drew.
TEST(ArtisticStepsBands, PencilPassesTogetherAreThePassesInTurn) {
  struct TCase {
    int W, H;
    TRect Rect;
    int Length, Jitter, Step;
    std::vector<TPencilPass> Passes;
  };
  // The two pencils' passes, strokes taller than the picture, a rectangle cut to the
  // picture, one row, one orientation twice, densest passes (every dark pixel starts one).
  const TCase Cases[] = {
      {97, 61, NoClipRect, 12, 4, 12, {{7, 0}, {7, 1}, {3, 2}}},
      {130, 260, TRect(3, 7, 127, 251), 40, 4, 33, {{5, 0}, {5, 1}, {3, 2}}},
      {75, 300, TRect(-5, 20, 80, 290), 5, 2, 33, {{9, 2}, {0, 0}}},
      {64, 33, TRect(1, 16, 63, 17), 9, 4, 12, {{3, 1}, {8, 1}, {6, 0}, {2, 2}}},
      {211, 119, TRect(10, 0, 200, 119), 17, 1, 12, {{4, 1}, {4, 0}, {3, 2}}},
      {52, 37, TRect(2, 3, 50, 35), 4, 2, 1, {{9, 0}, {9, 2}}},
  };
  for (const TCase& C : Cases)
    for (bool ColourMode : {false, true})
      for (int Threads : {1, 8}) {
        TBands Setting(Threads, 1);
        // The passes in turn through Pass (seed 777) against the passes together.
        auto Compare = [&](TBitmap* Src, TBitmap* Expected, TBitmap* Got, auto&& Pass) {
          Rng::RandSeed = 777;
          for (const TPencilPass& P : C.Passes) Pass(P);
          const uint32_t After = Rng::RandSeed;
          Rng::RandSeed = 777;
          PencilStrokePasses(Src, Got, C.Length, C.Jitter, C.Step, ColourMode, C.Passes, C.Rect);
          EXPECT_EQ(Rng::RandSeed, After);
          return SameBitmaps(*Expected, *Got);
        };
        auto Src = TestPicture(C.W, C.H, 5 + C.H);
        auto Expected = TestPicture(C.W, C.H, 17);
        auto Got = Copy(*Expected);
        ASSERT_TRUE(Compare(Src.get(), Expected.get(), Got.get(), [&](const TPencilPass& P) {
          StrokeByStrokePencil(Src.get(), Expected.get(), C.Length, C.Jitter, C.Step, P.Density, ColourMode,
                               P.Orientation, C.Rect);
        })) << C.W << "x" << C.H << " length " << C.Length << " passes " << C.Passes.size()
            << (ColourMode ? " colour" : "") << " threads " << Threads;
        // Onto the source itself.
        auto InTurn = Copy(*Src);
        ASSERT_TRUE(Compare(Src.get(), InTurn.get(), Src.get(), [&](const TPencilPass& P) {
          PencilStrokes(InTurn.get(), InTurn.get(), C.Length, C.Jitter, C.Step, P.Density, ColourMode,
                        P.Orientation, C.Rect);
        })) << C.W << "x" << C.H << " onto its source, threads " << Threads;
      }
}

// The chosen strokes are kept from one pass to the next with their memory: a pass after a
// larger one, or after one of another orientation, draws its own strokes only.
TEST(ArtisticStepsBands, PencilPassesAfterOthersDrawTheirOwnStrokes) {
  const std::vector<TPencilPass> Three = {{7, 0}, {7, 1}, {3, 2}}, One = {{5, 2}};
  auto Big = TestPicture(230, 170, 3);
  auto Small = TestPicture(61, 45, 9);
  for (int Threads : {1, 8}) {
    TBands Setting(Threads, 1);
    for (const auto* Passes : {&Three, &One}) {
      auto Expected = TestPicture(61, 45, 21);
      Rng::RandSeed = 4242;
      for (const TPencilPass& P : *Passes)
        StrokeByStrokePencil(Small.get(), Expected.get(), 9, 4, 12, P.Density, true, P.Orientation, NoClipRect);
      // A larger pass first leaves many strokes in the rows the small one reuses.
      auto Scratch = Copy(*Big);
      Rng::RandSeed = 99;
      PencilStrokePasses(Big.get(), Scratch.get(), 30, 4, 12, true, Three, NoClipRect);
      auto Got = TestPicture(61, 45, 21);
      Rng::RandSeed = 4242;
      PencilStrokePasses(Small.get(), Got.get(), 9, 4, 12, true, *Passes, NoClipRect);
      ASSERT_TRUE(SameBitmaps(*Expected, *Got)) << Passes->size() << " passes, threads " << Threads;
    }
  }
}

// The colour pencils step after step over the whole rectangle.
void ColorPencilsInSteps(TBitmap* Bitmap, TBitmap* Before, int Level, const TRect& Rect) {
  Level = std::clamp(Level, 1, 20);
  const int Length = std::max(3, std::min(Bitmap->Width(), Bitmap->Height()) / 100);
  TBitmap E;
  DetectEdges(Bitmap, &E, 7, true, Rect);
  AntialiasMaskEdges(&E, Rect, 33);
  MixColor(Bitmap, clWhite, 33, Rect);
  CellGrid(Bitmap, 5, clWhite, 1, false, true, true, false, Rect);
  Diffuse(Bitmap, 1, 4, Rect);
  ApplyMatrix3x3(Bitmap, MatrixSoften, 100, Rect);
  PencilStrokes(Before, Bitmap, Length, 4, 12, 7, true, 0, Rect);
  PencilStrokes(Before, Bitmap, Length, 4, 12, 7, true, 1, Rect);
  PencilStrokes(Before, Bitmap, Length, 4, 12, 3, true, 2, Rect);
  PaintColorMask24(&E, NoClipRect, Bitmap, 0, 0, Rect, 0x330000, 37);
  Saturation(Bitmap, 77, Rect);
  CopyRect24Opacity(Before, NoClipRect, Bitmap, 0, 0, Rect, 60 - 3 * Level);
}

// The black pencil step after step over the whole rectangle.
void BlackPencilInSteps(TBitmap* Bitmap, TBitmap* Before, int Length, int Density, bool Contour, const TRect& Rect) {
  const int Step = Density < 9 ? 33 : 12;
  TBitmap E;
  if (Contour) {
    DetectEdges(Before, &E, 7, true, Rect);
    AntialiasMaskEdges(&E, Rect, 33);
  }
  MixColor(Bitmap, clWhite, 100, Rect);
  PencilStrokes(Before, Bitmap, Length, 4, Step, Density, false, 0, Rect);
  PencilStrokes(Before, Bitmap, Length, 4, Step, Density, false, 1, Rect);
  PencilStrokes(Before, Bitmap, Length, 4, Step, Density / 2 + 1, false, 2, Rect);
  if (Contour) PaintColorMask24(&E, NoClipRect, Bitmap, 0, 0, Rect, clBlack, 77);
}

// The pencils with their steps on each pixel alone done band by band beside the strokes:
// the steps one after the other over the whole rectangle.
TEST(ArtisticStepsBands, PencilsBandByBandAreTheirStepsInTurn) {
  struct TCase {
    int W, H;
    TRect Rect;
    bool SameStart;  // the picture before as the layer starts, or another one
  };
  // Rectangles inside, past the edges, of one row and of one column; a picture of one
  // pixel; heights that leave a short last band; rows longer than the runs the steps after
  // the strokes take at a time.
  const TCase Cases[] = {{97, 61, NoClipRect, true},          {130, 67, TRect(5, 3, 121, 66), false},
                         {75, 140, TRect(-5, 20, 80, 150), true}, {64, 33, TRect(1, 16, 63, 17), false},
                         {40, 90, TRect(13, 0, 14, 90), true},  {1, 1, NoClipRect, false},
                         {211, 45, TRect(10, 0, 200, 45), true}, {1100, 14, TRect(5, 1, 1093, 14), false}};
  for (const TCase& C : Cases)
    for (int Threads : {1, 8}) {
      TBands Setting(Threads, 1);
      auto Before = TestPicture(C.W, C.H, 23 + C.W);
      for (int Level : {1, 6, 20}) {
        auto Expected = C.SameStart ? Copy(*Before) : TestPicture(C.W, C.H, 31);
        auto Got = Copy(*Expected);
        Rng::RandSeed = 555;
        ColorPencilsInSteps(Expected.get(), Before.get(), Level, C.Rect);
        const uint32_t After = Rng::RandSeed;
        Rng::RandSeed = 555;
        ColorPencils(Got.get(), Before.get(), Level, C.Rect);
        EXPECT_EQ(Rng::RandSeed, After);
        ASSERT_TRUE(SameBitmaps(*Expected, *Got))
            << "colour pencils " << C.W << "x" << C.H << " level " << Level << " threads " << Threads;
      }
      for (int Density : {0, 4, 9})
        for (bool Contour : {false, true}) {
          auto Expected = C.SameStart ? Copy(*Before) : TestPicture(C.W, C.H, 37);
          auto Got = Copy(*Expected);
          const int Length = 3 + Density;
          Rng::RandSeed = 808;
          BlackPencilInSteps(Expected.get(), Before.get(), Length, Density, Contour, C.Rect);
          const uint32_t After = Rng::RandSeed;
          Rng::RandSeed = 808;
          BlackPencil(Got.get(), Before.get(), Length, Density, Contour, C.Rect);
          EXPECT_EQ(Rng::RandSeed, After);
          ASSERT_TRUE(SameBitmaps(*Expected, *Got)) << "black pencil " << C.W << "x" << C.H << " density " << Density
                                                    << (Contour ? " contour" : "") << " threads " << Threads;
        }
    }
}

// Hatching as it was drawn: each pixel in the tone range takes a draw below Chance and
// starts a stroke on 0, each stroke landing before the next pixel is read.
void PlainHatchStrokes(TBitmap* Bitmap, int Length, int Chance, int Jitter, int Low, int High, TColor Color,
                       bool Horizontal, const TRect& Rect) {
  TRect R = Rect;
  ClipRectToBitmap(R, Bitmap);
  PlainStrokeRows(R, Length + Jitter + 2, [&](int y, uint32_t& S) {
    for (int x = R.Left; x < R.Right; ++x) {
      const TRGB P = RGBRow(Bitmap, y)[x];
      const int g = (P.Blue + P.Green + P.Red) / 3;
      if (g < Low || g > High || PlainBelow(S, Chance) != 0) continue;
      const int L = Length - PlainBelow(S, Length / 2);
      int r[4];
      for (int& Jit : r) Jit = PlainBelow(S, Jitter);
      // Level from left to right, or rising at 45 degrees.
      const int Rise = Horizontal ? 0 : L;
      Stroke(Bitmap, x - L - r[0], y + Rise + (Horizontal ? -r[1] : r[1]), x + L + r[2],
             y - Rise + (Horizontal ? r[3] : -r[3]), Color, R);
    }
  });
}

TEST(ArtisticStepsBands, HatchStrokesAreThePlainWalk) {
  struct TCase {
    TRect Rect;
    int Length, Chance, Jitter, Low, High;
    bool Horizontal;
  };
  // Chances of none, one (every pixel in range) and many, tone ranges narrow and whole.
  const TCase Cases[] = {{NoClipRect, 4, 77, 3, 0, 200, true},        {TRect(3, 5, 140, 99), 4, 33, 2, 0, 128, false},
                         {TRect(-4, 2, 90, 103), 12, 333, 7, 200, 255, false}, {NoClipRect, 6, 1, 0, 90, 110, false},
                         {TRect(10, 10, 60, 61), 5, 0, 1, 0, 255, true},
                         // Starts close together, so that strokes change the pixels just after
                         // them; rows cut at odd places; ranges empty and past the tones.
                         {TRect(1, 0, 143, 101), 3, 2, 1, 0, 160, true}, {TRect(63, 3, 130, 90), 8, 3, 2, 40, 255, false},
                         {NoClipRect, 2, 5, 0, -20, 300, true},           {TRect(5, 5, 100, 70), 4, 2, 1, 120, 100, true},
                         {TRect(64, 0, 129, 101), 4, 9, 3, 0, 90, true}};
  for (const TCase& C : Cases)
    for (int Threads : {1, 8}) {
      TBands Setting(Threads, 1);
      auto Expected = TestPicture(143, 101, 17);
      auto Got = Copy(*Expected);
      Rng::RandSeed = 99;
      PlainHatchStrokes(Expected.get(), C.Length, C.Chance, C.Jitter, C.Low, C.High, RGB(20, 30, 40), C.Horizontal,
                        C.Rect);
      const uint32_t After = Rng::RandSeed;
      Rng::RandSeed = 99;
      HatchStrokes(Got.get(), C.Length, C.Chance, C.Jitter, C.Low, C.High, RGB(20, 30, 40), C.Horizontal, C.Rect);
      EXPECT_EQ(Rng::RandSeed, After);
      ASSERT_TRUE(SameBitmaps(*Expected, *Got))
          << "chance " << C.Chance << " tones " << C.Low << "-" << C.High << " threads " << Threads;
    }
}

// The share of pixels the strokes touched and their mean brightness.
struct TLook {
  double Touched = 0, Mean = 0;
};
TLook LookOf(const TBitmap& B) {
  int64_t N = 0, Changed = 0, Sum = 0;
  for (int y = 0; y < B.Height(); ++y)
    for (int x = 0; x < B.Width(); ++x) {
      const TColor C = PixelAt(B, x, y);
      ++N;
      Sum += GetRValue(C) + GetGValue(C) + GetBValue(C);
      if (C != clWhite) ++Changed;
    }
  return {double(Changed) / double(N), double(Sum) / double(3 * N)};
}

TEST(ArtisticStepsBands, PencilStrokesKeepTheirLook) {
  auto Src = TestPicture(400, 300, 9);
  for (int Orientation : {0, 1, 2}) {
    auto Old = SolidBitmap(400, 300, clWhite), New = SolidBitmap(400, 300, clWhite);
    Rng::RandSeed = 77;
    OneSequencePencilStrokes(Src.get(), Old.get(), 12, 4, 33, 5, false, Orientation, NoClipRect);
    Rng::RandSeed = 77;
    PencilStrokes(Src.get(), New.get(), 12, 4, 33, 5, false, Orientation, NoClipRect);
    const TLook A = LookOf(*Old), B = LookOf(*New);
    EXPECT_GT(A.Touched, 0.1) << Orientation;
    EXPECT_NEAR(B.Touched, A.Touched, 0.03) << Orientation;
    EXPECT_NEAR(B.Mean, A.Mean, 3.0) << Orientation;
    EXPECT_FALSE(SameBitmaps(*Old, *New)) << Orientation;
  }
}

// An antialiased dot as it was drawn with the library's rounding.
void ReferenceDot(TBitmap* B, double X, double Y, const TRGB& C, int Alpha, const TRect& Clip) {
  const double fx0 = std::floor(X), fy0 = std::floor(Y);
  if (!(fx0 >= Clip.Left - 1 && fx0 < Clip.Right && fy0 >= Clip.Top - 1 && fy0 < Clip.Bottom)) return;
  const int ix = int(fx0), iy = int(fy0);
  const double fx = X - ix, fy = Y - iy;
  PutPixelAlpha(B, ix, iy, C, int(std::nearbyint((1 - fx) * (1 - fy) * Alpha)), Clip);
  PutPixelAlpha(B, ix + 1, iy, C, int(std::nearbyint(fx * (1 - fy) * Alpha)), Clip);
  PutPixelAlpha(B, ix, iy + 1, C, int(std::nearbyint((1 - fx) * fy * Alpha)), Clip);
  PutPixelAlpha(B, ix + 1, iy + 1, C, int(std::nearbyint(fx * fy * Alpha)), Clip);
}

// Line E (from (E[0], E[1]) to (E[2], E[3])) drawn by DrawLineAA on A, and on B as its dots
// one by one: the first at the line's start, then one a pixel along up to its rounded
// length (less one without LastPoint); none when the line cannot cross the clip.
void LineAndItsDots(TBitmap* A, TBitmap* B, const double* E, TColor Colour, bool LastPoint, int Alpha,
                    const TRect& Clip) {
  DrawLineAA(A, E[0], E[1], E[2], E[3], Colour, LastPoint, Alpha, Clip);
  if (!LineMayCrossRect(E[0], E[1], E[2], E[3], Clip)) return;
  const double dx = E[2] - E[0], dy = E[3] - E[1], L = std::hypot(dx, dy);
  const int n = Round(L) - (LastPoint ? 0 : 1);
  if (n <= 0) return;
  const TRGB C = ColorToTRGB(Colour);
  ReferenceDot(B, E[0], E[1], C, Alpha, Clip);
  for (int i = 1; i <= n; ++i) ReferenceDot(B, E[0] + i * (dx / L), E[1] + i * (dy / L), C, Alpha, Clip);
}

TEST(ArtisticStepsBands, AntialiasedDotsRoundAsBefore) {
  const TRect Clip(1, 1, 39, 29);
  const TRGB C{10, 200, 90};
  int Dots = 0;
  for (int Alpha : {1, 37, 50, 100, 255})
    for (double X = -1.5; X < 41; X += 0.125)
      for (double Y : {-0.75, 0.5, 3.25, 7.875, 14.5, 28.5, 29.0}) {
        auto A = SolidBitmap(40, 30, RGB(120, 130, 140)), B = Copy(*A);
        PutPixelAlphaF(A.get(), X, Y, C, Alpha, Clip);
        ReferenceDot(B.get(), X, Y, C, Alpha, Clip);
        ASSERT_TRUE(SameBitmaps(*A, *B)) << X << "," << Y << " alpha " << Alpha;
        ++Dots;
      }
  EXPECT_GT(Dots, 1000);
}

// Dots over pixels of every kind of value, in colours at both ends of the byte range: each
// of the four pixels moves as the pixel blend moves it.
TEST(ArtisticStepsBands, AntialiasedDotsBlendEveryByteAsThePixelsDo) {
  const TRect Clip(0, 0, 64, 48);
  for (TColor Colour : {RGB(0, 255, 128), RGB(255, 0, 1), RGB(7, 93, 254)})
    for (int Alpha : {1, 13, 99, 100, 101, 255}) {
      auto A = TestPicture(64, 48, 21), B = Copy(*A);
      const TRGB C = ColorToTRGB(Colour);
      for (double Y = -0.9; Y < 48; Y += 0.61)
        for (double X = -0.7; X < 64; X += 0.37) {
          PutPixelAlphaF(A.get(), X, Y, C, Alpha, Clip);
          ReferenceDot(B.get(), X, Y, C, Alpha, Clip);
        }
      ASSERT_TRUE(SameBitmaps(*A, *B)) << "alpha " << Alpha << " colour " << Colour;
    }
}

// A line is its dots one pixel apart, each spread over four pixels, in and across the clip.
TEST(ArtisticStepsBands, AntialiasedLinesAreTheirDots) {
  // Clips of the whole picture but its border, and bands of a few rows that cut the lines.
  const TRect Clips[] = {TRect(1, 1, 39, 29), TRect(0, 5, 40, 9), TRect(3, 0, 37, 1),
                         TRect(0, 27, 40, 30), TRect(0, 14, 40, 15), TRect(2, 20, 38, 24)};
  const TRGB C{10, 200, 90};
  // Steep, shallow and flat lines, one that climbs just over 1/64 of a pixel a dot.
  const double Ends[][4] = {{-5, 3.5, 45, 20.25}, {2, 2, 37, 27}, {38.5, 0.5, 1.25, 28.75}, {20, -4, 20.5, 40},
                            {0, 28.9, 39.9, 28.9}, {10.125, 15.5, 11, 15.5}, {30, 2, 3, 27.5},
                            {-3, 7.98, 43, 8.7}, {25.3, 31, 24.7, -2}, {4, 40.5, 36, -10.25}};
  for (const TRect& Clip : Clips)
  for (int Alpha : {1, 50, 100})
    for (const auto& E : Ends)
      for (bool LastPoint : {false, true}) {
        auto A = SolidBitmap(40, 30, RGB(120, 130, 140)), B = Copy(*A);
        LineAndItsDots(A.get(), B.get(), E, TRGBToColor(C), LastPoint, Alpha, Clip);
        ASSERT_TRUE(SameBitmaps(*A, *B)) << E[0] << "," << E[1] << " to " << E[2] << "," << E[3] << " alpha " << Alpha
                                         << " clip rows " << Clip.Top << "-" << Clip.Bottom;
      }
}

// Numbers between Lo and Hi from a small generator of their own, the same in every run.
struct TDraws {
  uint32_t S;
  double operator()(double Lo, double Hi) {
    S = S * 1103515245u + 12345u;
    return Lo + (Hi - Lo) * double(S >> 8) / double(1 << 24);
  }
};

// Many lines one over another on a picture of every kind of value, each dot landing where
// earlier dots of its line and of the lines before it have blended: lines in every
// direction (steep, shallow, flat, upright, both ways along each axis), short and long,
// in clips of the whole picture, its inside and bands of a few rows, with weights up to
// and over 100. Each line is set against its dots drawn one by one.
TEST(ArtisticStepsBands, OverlappingAntialiasedLinesAreTheirDotsOneByOne) {
  const int W = 53, H = 41;
  const TRect Clips[] = {TRect(0, 0, W, H), TRect(2, 1, 50, 39), TRect(0, 13, W, 17), TRect(5, 30, 47, 31)};
  TDraws Draw{12345u};
  for (const TRect& Clip : Clips)
    for (int Alpha : {1, 37, 100, 160})
      for (TColor Colour : {RGB(0, 255, 128), RGB(255, 0, 1)}) {
        auto A = TestPicture(W, H, 5), B = Copy(*A);
        for (int k = 0; k < 60; ++k) {
          double E[4] = {Draw(-6, W + 6), Draw(-6, H + 6), 0, 0};
          // Every eighth line lies along an axis or at 45 degrees, the rest anywhere.
          const double Len = Draw(0.3, 40), Angle = k % 8 == 0 ? (k / 8) * 0.7853981633974483 : Draw(-4, 4);
          E[2] = E[0] + Len * std::cos(Angle);
          E[3] = E[1] + Len * std::sin(Angle);
          if (k % 8 == 0 && k % 16 == 0) E[3] = E[1];
          const bool LastPoint = k % 3 != 0;
          LineAndItsDots(A.get(), B.get(), E, Colour, LastPoint, Alpha, Clip);
        }
        ASSERT_TRUE(SameBitmaps(*A, *B)) << "alpha " << Alpha << " colour " << Colour << " clip " << Clip.Left << ","
                                         << Clip.Top << "-" << Clip.Right << "," << Clip.Bottom;
      }
}

// Lines that climb half a pixel a dot or more are drawn a row at a time, every row taking
// the dots that reach it in their order: lines of every such climb (just over a half, just
// under and over two thirds, the diagonals, upright), going up and down, left and right,
// short and long (past the few hundred dots drawn row by row), many over one another and
// over themselves, in clips of the whole picture, its inside, bands of a few rows, one row,
// and narrow clips whose edges the dots' rows cross. Each set against its dots one by one.
// The forms of the pixel loops set for a while: the rows of climbing lines go one to a
// register in the AVX2 form, two in the AVX-512 one.
struct TRunLevelFor {
  explicit TRunLevelFor(PixelRuns::TRunLevel Level) : Runs(PixelRuns::SetRunLevel(Level)) {}
  ~TRunLevelFor() { PixelRuns::SetRunLevel(PixelRuns::BestRunLevel()); }
  const bool Runs;
};
constexpr PixelRuns::TRunLevel RowForms[] = {PixelRuns::TRunLevel::Avx2, PixelRuns::TRunLevel::Avx512};

// A picture of W x H for lines drawn within Clip.
struct TLinePictureCase {
  int W, H;
  TRect Clip;
};

TEST(ArtisticStepsBands, ClimbingLinesDrawnRowByRowAreTheirDotsOneByOne) {
  const TLinePictureCase Cases[] = {{61, 47, TRect(0, 0, 61, 47)},   {61, 47, TRect(2, 1, 58, 45)}, {61, 47, TRect(0, 13, 61, 17)},
                         {61, 47, TRect(3, 30, 57, 31)},  {61, 47, TRect(20, 0, 31, 47)}, {61, 47, TRect(27, 5, 34, 40)},
                         {40, 330, TRect(0, 0, 40, 330)}, {40, 330, TRect(1, 100, 39, 132)}};
  // The sines of the climbs: at the edges of the forms (a half, two thirds) and between.
  const double Climbs[] = {0.5, 0.5000001, 0.52, 0.6, 0.6666, 0.66666666, 0.6667, 0.6668, 0.7, 0.7071067811865476,
                           0.75, 0.8, 0.9, 0.99, 1.0};
  for (PixelRuns::TRunLevel Form : RowForms) {
    const TRunLevelFor Setting(Form);
    if (!Setting.Runs) continue;
    TDraws Draw{777u};
    for (const TLinePictureCase& Case : Cases)
      for (int Alpha : {1, 37, 100, 160})
        for (TColor Colour : {RGB(0, 255, 128), RGB(255, 0, 1)}) {
          auto A = TestPicture(Case.W, Case.H, 9), B = Copy(*A);
          int k = 0;
          for (double Climb : Climbs)
            for (int Way = 0; Way < 4; ++Way, ++k) {
              const double Along = std::sqrt(1 - Climb * Climb);
              const double Len = k % 5 == 0 ? Draw(200, 400) : Draw(0.3, 60);
              double E[4] = {Draw(-6, Case.W + 6), Draw(-6, Case.H + 6), 0, 0};
              E[2] = E[0] + Len * (Way & 1 ? -Along : Along);
              E[3] = E[1] + Len * (Way & 2 ? -Climb : Climb);
              const bool LastPoint = k % 3 != 0;
              LineAndItsDots(A.get(), B.get(), E, Colour, LastPoint, Alpha, Case.Clip);
            }
          ASSERT_TRUE(SameBitmaps(*A, *B)) << Case.W << "x" << Case.H << " alpha " << Alpha << " colour " << Colour
                                           << " clip " << Case.Clip.Left << "," << Case.Clip.Top << "-"
                                           << Case.Clip.Right << "," << Case.Clip.Bottom << " form "
                                           << PixelRuns::RunLevelName(Form);
        }
  }
}

// Every weight a dot of a climbing line can give (0 to 100, and the weights over 100 held
// to 100) over pixels holding every byte value, in each row form: upright lines a share of
// a pixel right of a column split each dot between the two columns by that share, lines
// whose dots lie a share below a row split them between the rows; lines just steeper than
// two thirds (three dots to a row at most) and than a half (four) with fractions of every
// kind. Lines go down and up, in clips that leave the windows room and in bands of rows
// that cut them, and each is set against its dots one by one.
TEST(ArtisticStepsBands, ClimbingLinesBlendEveryWeightOverEveryByte) {
  const int W = 40, H = 262;
  for (PixelRuns::TRunLevel Form : RowForms) {
    const TRunLevelFor Setting(Form);
    if (!Setting.Runs) continue;
    for (TColor Colour : {RGB(0, 0, 0), RGB(255, 255, 255), RGB(10, 200, 90), RGB(255, 1, 128)})
      for (int Share = 0; Share <= 100; ++Share)
        for (const TRect& Clip : {TRect(0, 0, W, H), TRect(1, 37, W - 1, 38), TRect(0, 100, W, 133)})
          for (int Alpha : {100, 160}) {
            auto A = MakeBitmap(W, H, [](int x, int y) {
              return RGB((y + 85 * x) % 256, 255 - y % 256, (y * 7 + x) % 256);
            });
            auto B = Copy(*A);
            const double f = Share / 100.0;
            // Upright, down and up: the share across the columns, then across the rows.
            const double Ends[][4] = {{3 + f, 1, 3 + f, 259},       {9, 1 + f, 9, 259 + f},
                                      {15 + f, 259, 15 + f, 1},     {21, 259 + f, 21, 1 + f},
                                      {20 + f, 2 + f, 28 + f, 8.5}, {33 - f, 250, 26, 240 - f}};
            for (const auto& E : Ends) {
              LineAndItsDots(A.get(), B.get(), E, Colour, true, Alpha, Clip);
            }
            ASSERT_TRUE(SameBitmaps(*A, *B)) << "share " << Share << " colour " << Colour << " alpha " << Alpha
                                             << " clip rows " << Clip.Top << "-" << Clip.Bottom << " form "
                                             << PixelRuns::RunLevelName(Form);
          }
  }
}

// Level lines are drawn a row at a time, each row's run of dots in pieces of the row: lines
// of every climb under a half (none, a hair, a few pixels over a stroke, about the climb
// where the row form gives way, just under a half), going up and down, left and right, level ones along whole
// and half rows, short and long (past the few hundred dots drawn at once), many over one
// another, ending by the clip's left and right edges and running past them, in clips of the
// whole picture, its inside, bands of a few rows and of one row that cut the lines. Each
// set against its dots one by one.
TEST(ArtisticStepsBands, LevelLinesDrawnRowByRowAreTheirDotsOneByOne) {
  const TLinePictureCase Cases[] = {{67, 41, TRect(0, 0, 67, 41)},   {67, 41, TRect(2, 1, 63, 39)},  {67, 41, TRect(0, 13, 67, 17)},
                         {67, 41, TRect(3, 30, 61, 31)},  {67, 41, TRect(20, 0, 41, 41)}, {67, 41, TRect(9, 5, 23, 36)},
                         {700, 24, TRect(0, 0, 700, 24)}, {700, 24, TRect(5, 8, 690, 16)}};
  // The sines of the climbs.
  const double Climbs[] = {0,   1e-9, 0.004, 0.02,      0.05, 0.075, 0.1,  0.15,
                           0.2, 0.21, 0.2199999, 0.22, 0.25, 0.37,  0.49, 0.4999999};
  TDraws Draw{4242u};
  for (const TLinePictureCase& Case : Cases)
    for (int Alpha : {1, 37, 99, 100, 160})
      for (TColor Colour : {RGB(0, 255, 128), RGB(255, 0, 1)}) {
        auto A = TestPicture(Case.W, Case.H, 13), B = Copy(*A);
        const TRect& Clip = Case.Clip;
        int k = 0;
        for (int Pass = 0; Pass < 3; ++Pass)
          for (double Climb : Climbs)
            for (int Way = 0; Way < 4; ++Way, ++k) {
              const double Along = std::sqrt(1 - Climb * Climb);
              const double Len = k % 7 == 0 ? Draw(250, Case.W + 20.0) : Draw(0.3, 90);
              const double Sx = Way & 1 ? -Along : Along, Sy = Way & 2 ? -Climb : Climb;
              double E[4] = {Draw(-6, Case.W + 6), Draw(-3, Case.H + 3), 0, 0};
              // Some lines along whole or half rows; some that end (or start) a few pixels
              // from the clip's left or right edge, or on it.
              if (k % 5 == 1) E[1] = std::floor(E[1]) + (k % 2 ? 0.5 : 0);
              E[2] = E[0] + Len * Sx;
              E[3] = E[1] + Len * Sy;
              if (k % 3 == 2) {
                const double Edge = (k / 3) % 2 ? Clip.Right - (k % 11) + Draw(-0.5, 0.5) : Clip.Left + (k % 11) - 1;
                const double Shift = Edge - (Sx > 0 ? E[2] : E[0]);
                E[0] += Shift;
                E[2] += Shift;
              }
              const bool LastPoint = k % 4 != 0;
              LineAndItsDots(A.get(), B.get(), E, Colour, LastPoint, Alpha, Clip);
            }
        ASSERT_TRUE(SameBitmaps(*A, *B)) << Case.W << "x" << Case.H << " alpha " << Alpha << " colour " << Colour
                                         << " clip " << Clip.Left << "," << Clip.Top << "-" << Clip.Right << ","
                                         << Clip.Bottom;
      }
}

// Every weight a dot can give (0 to 100) over pixels holding every byte value, towards
// colours at both ends of the byte range and between: flat lines whose dots sit a share of
// a pixel below a row split each dot between the two rows by that share.
TEST(ArtisticStepsBands, AntialiasedLinesBlendEveryWeightOverEveryByte) {
  const int W = 262, H = 3;
  for (TColor Colour : {RGB(0, 0, 0), RGB(255, 255, 255), RGB(10, 200, 90), RGB(255, 1, 128)})
    for (int Share = 0; Share <= 100; ++Share) {
      auto A = SolidBitmap(W, H, RGB(0, 0, 0));
      for (int y = 0; y < H; ++y) {
        TRGB* Row = RGBRow(A.get(), y);
        for (int x = 0; x < W; ++x)
          Row[x] = TRGB{uint8_t((x + 85 * y) % 256), uint8_t(255 - x % 256), uint8_t((x * 7 + y) % 256)};
      }
      auto B = Copy(*A);
      const TRGB C = ColorToTRGB(Colour);
      const double Y = Share / 100.0, X1 = 0.25 * (Share % 4);
      DrawLineAA(A.get(), X1, Y, X1 + 258, Y, Colour, true, 100, BitmapRect(A.get()));
      for (int i = 0; i <= 258; ++i) ReferenceDot(B.get(), X1 + i, Y, C, 100, BitmapRect(B.get()));
      ASSERT_TRUE(SameBitmaps(*A, *B)) << "share " << Share << " colour " << Colour;
    }
}

// The same with the level lines drawn a row at a time: every share of a pixel below a row
// (so every weight from 0 to 100), lines going right and left, well inside the picture,
// and lines that climb a little across the rows, over every byte value.
TEST(ArtisticStepsBands, LevelLinesBlendEveryWeightOverEveryByte) {
  const int W = 300, H = 6;
  for (TColor Colour : {RGB(0, 0, 0), RGB(255, 255, 255), RGB(10, 200, 90), RGB(255, 1, 128)})
    for (int Share = 0; Share <= 100; ++Share)
      for (int Way = 0; Way < 4; ++Way) {
        auto A = SolidBitmap(W, H, RGB(0, 0, 0));
        for (int y = 0; y < H; ++y) {
          TRGB* Row = RGBRow(A.get(), y);
          for (int x = 0; x < W; ++x)
            Row[x] = TRGB{uint8_t((x + 85 * y) % 256), uint8_t(255 - (x + 40 * y) % 256), uint8_t((x * 7 + y) % 256)};
        }
        auto B = Copy(*A);
        const double Y = 1 + Share / 100.0, X = 8 + 0.25 * (Share % 4);
        const double Dx = Way & 1 ? -258 : 258, Dy = Way & 2 ? 2.5 : 0;
        const double E[4] = {Way & 1 ? X - Dx : X, Y, Way & 1 ? X : X + Dx, Y + Dy};
        LineAndItsDots(A.get(), B.get(), E, Colour, true, 100, BitmapRect(A.get()));
        ASSERT_TRUE(SameBitmaps(*A, *B)) << "share " << Share << " way " << Way << " colour " << Colour;
      }
}

// The edges summed in one pass from the picture give the bytes of the copy, the kernel and
// the negative: pictures from one pixel to more than a vector's width, rectangles inside,
// past the edges, of one row or one column, every level (and those outside 0..9), into a
// canvas of the picture's size holding other bytes or into an empty one, in any bands.
TEST(ArtisticStepsBands, EdgesSummedFromThePictureAreThePlainKernel) {
  struct TCase {
    int W, H;
    TRect Rect;
  };
  const TCase Cases[] = {{1, 1, NoClipRect},           {2, 3, NoClipRect},          {5, 5, NoClipRect},
                         {7, 2, NoClipRect},           {37, 23, NoClipRect},        {130, 67, TRect(3, 4, 121, 60)},
                         {61, 40, TRect(-4, -2, 70, 45)}, {45, 31, TRect(2, 9, 43, 10)}, {45, 31, TRect(20, 0, 21, 31)},
                         {33, 19, TRect(40, 2, 50, 9)}};
  for (const TCase& C : Cases)
    for (int Level : {-3, 0, 4, 7, 8, 9, 12})
      for (bool TwoColour : {false, true})
        for (bool Sized : {false, true})
          for (int Threads : {1, 8}) {
            TBands Setting(Threads, 1);
            auto Src = TestPicture(C.W, C.H, 30 + C.W);
            // Sharp steps as well as noise, so that the sums reach both ends of the bytes.
            for (int y = 0; y < C.H; y += 3)
              for (int x = 0; x < C.W; x += 4) RGBRow(Src.get(), y)[x] = y % 2 ? TRGB{0, 0, 0} : TRGB{255, 255, 255};
            TBitmap Expected, Got;
            if (Sized) {
              auto Other = TestPicture(C.W, C.H, 99);
              Got.Assign(Other.get());
            }
            DetectEdgesInSteps(Src.get(), &Expected, Level, TwoColour, C.Rect);
            DetectEdges(Src.get(), &Got, Level, TwoColour, C.Rect);
            ASSERT_TRUE(SameBitmaps(Expected, Got)) << C.W << "x" << C.H << " level " << Level
                                                    << (TwoColour ? " two colours" : " greys")
                                                    << (Sized ? " sized canvas" : "") << " threads " << Threads;
          }
}

// A line drawn band of rows by band of rows gives the line drawn whole, lines that end
// half a pixel above or below a band (their last dots reach into it) among them.
TEST(ArtisticStepsBands, LinesDrawnBandByBandAreTheWholeLine) {
  const TRect Clip(1, 2, 39, 29);
  const double Ends[][4] = {{-5, 3.5, 45, 20.25}, {2, 9.5, 37, 2}, {38.5, 0.5, 1.25, 28.75}, {20, -4, 20.5, 40},
                            {0, 9.5, 39.9, 9.6}, {3, 19.4, 30, 9.5}, {5, 4.5, 25, 4.5}, {-3, 7.98, 43, 8.7}};
  for (int Rows : {1, 2, 5, 10})
    for (const auto& E : Ends)
      for (bool LastPoint : {false, true}) {
        auto Whole = TestPicture(40, 30, 7), Bands = Copy(*Whole);
        DrawLineAA(Whole.get(), E[0], E[1], E[2], E[3], RGB(250, 10, 40), LastPoint, 100, Clip);
        for (int Top = -3; Top < 33; Top += Rows)
          DrawLineAABand(Bands.get(), E[0], E[1], E[2], E[3], RGB(250, 10, 40), LastPoint, 100, Clip, Top, Top + Rows);
        ASSERT_TRUE(SameBitmaps(*Whole, *Bands))
            << E[0] << "," << E[1] << " to " << E[2] << "," << E[3] << " bands of " << Rows;
      }
}

}  // namespace
