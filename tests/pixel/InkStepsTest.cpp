// The steps of the India ink recipe in their quick forms against their plain forms, kept
// here as they were first written: the same bytes (and the generator left at the same
// seed) on pictures of several sizes, rectangles with odd edges, on one thread and many.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "pixel/Blur24.h"
#include "pixel/BmpData24.h"
#include "pixel/Filtres24.h"
#include "pixel/FiltresComposes.h"
#include "pixel/Mask24.h"
#include "pixel/RectUtils.h"
#include "platform/Arith.h"
#include "support/BitmapTest.h"
#include "ReferenceForms.h"

namespace {

using namespace gwtest;

struct TSize {
  int W, H;
};

// Plain(B) on a copy of Original from the generator's Seed, against Quick(B) on another
// copy under every band setting: the same bytes, and the generator left at the same seed.
template <class TPlain, class TQuick>
void ExpectTheBytesOfThePlainForm(const TBitmap& Original, uint32_t Seed, TPlain&& Plain, TQuick&& Quick,
                                  const std::string& Case) {
  auto Expected = Copy(Original);
  Rng::RandSeed = Seed;
  Plain(Expected.get());
  const uint32_t SeedAfter = Rng::RandSeed;
  UnderEachBandSetting([&](const std::string& Setting) {
    auto Got = Copy(Original);
    Rng::RandSeed = Seed;
    Quick(Got.get());
    ASSERT_TRUE(SameBitmaps(*Expected, *Got)) << Case << ", " << Setting;
    ASSERT_EQ(SeedAfter, Rng::RandSeed) << Case << ", " << Setting;
  });
}

std::string RectText(const TRect& R) {
  return std::to_string(R.Left) + "," + std::to_string(R.Top) + "," + std::to_string(R.Right) + "," +
         std::to_string(R.Bottom);
}

// The cloud texture as first written: the grid kept column by column, its midpoints
// displaced by floating draws taken one after the other from the program's generator.
class TPlainPlasma {
 public:
  explicit TPlainPlasma(int S) : FS(S), FGrid(size_t(S + 1) * (S + 1)) {}
  uint8_t& Cell(int C, int R) { return FGrid[size_t(C) * (FS + 1) + R]; }

  void Midpoint(int MX, int MY, int AX, int AY, int BX, int BY) {
    if (Cell(MX, MY) != 0) return;
    const int D = Round((RandomFloat() - 0.5) * (std::abs(AX - BX) + std::abs(AY - BY)));
    Cell(MX, MY) = uint8_t(std::clamp((Cell(AX, AY) + Cell(BX, BY)) / 2 + 4 * D, 1, 192));
  }

  void Subdivide(int X1, int Y1, int X2, int Y2) {
    if (X2 - X1 < 2 && Y2 - Y1 < 2) return;
    const int CX = (X1 + X2) / 2, CY = (Y1 + Y2) / 2;
    Midpoint(CX, Y1, X1, Y1, X2, Y1);
    Midpoint(X2, CY, X2, Y1, X2, Y2);
    Midpoint(CX, Y2, X1, Y2, X2, Y2);
    Midpoint(X1, CY, X1, Y1, X1, Y2);
    if (Cell(CX, CY) == 0)
      Cell(CX, CY) = uint8_t((Cell(X1, Y1) + Cell(X2, Y1) + Cell(X2, Y2) + Cell(X1, Y2)) >> 2);
    Subdivide(X1, Y1, CX, CY);
    Subdivide(CX, Y1, X2, CY);
    Subdivide(CX, CY, X2, Y2);
    Subdivide(X1, CY, CX, Y2);
  }

 private:
  int FS;
  std::vector<uint8_t> FGrid;
};

void PlainPlasmaClouds(TBitmap* Bitmap, TColor Color1, TColor Color2, int S, TRect R) {
  ClipRectToBitmap(R, Bitmap);
  if (R.IsEmpty() || S < 1) return;
  const TRGB C1 = ColorToTRGB(Color1), C2 = ColorToTRGB(Color2);
  TPlainPlasma Grid(S);
  Grid.Cell(0, S) = uint8_t(Random(192));
  Grid.Cell(S, S) = uint8_t(Random(192));
  Grid.Cell(S, 0) = uint8_t(Random(192));
  Grid.Cell(0, 0) = uint8_t(Random(192));
  Grid.Subdivide(0, 0, S, S);
  auto Walk = [S](int& I, int& Step) {
    I += Step;
    if (I >= S) Step = -1;
    if (I <= 0) Step = 1;
  };
  int Row = 0, RowStep = 1;
  for (int y = R.Top; y < R.Bottom; ++y) {
    if (y % 2 == 0) Walk(Row, RowStep);
    int Col = 0, ColStep = 1;
    TRGB* Out = RGBRow(Bitmap, y);
    for (int x = R.Left; x < R.Right; ++x) {
      if (x % 2 == 0) Walk(Col, ColStep);
      const int V = Grid.Cell(Col, Row);
      Out[x] = {uint8_t(C2.Blue + (C1.Blue - C2.Blue) * V / 192), uint8_t(C2.Green + (C1.Green - C2.Green) * V / 192),
                uint8_t(C2.Red + (C1.Red - C2.Red) * V / 192)};
    }
  }
}

// The seed Steps draws before S: the generator's step undone.
uint32_t SeedBefore(uint32_t S, int Steps) {
  uint32_t Inverse = 134775813u;
  for (int i = 0; i < 5; ++i) Inverse *= 2u - 134775813u * Inverse;
  for (int i = 0; i < Steps; ++i) S = (S - 1u) * Inverse;
  return S;
}

TEST(InkSteps, PlasmaCloudsAreThoseOfTheOneWalk) {
  struct TCase {
    int Side, W, H;
    TRect R;
  };
  // Grid sides even, odd, below and past powers of two, one too small for squares of
  // their own; pictures wide and tall enough for the to-and-fro walk to turn back
  // (every grid point read), rectangles inside, past the edges and one row high.
  const TCase Cases[] = {{1, 9, 7, NoClipRect},          {2, 9, 7, NoClipRect},          {3, 11, 9, TRect(1, 1, 10, 8)},
                         {5, 23, 17, NoClipRect},        {7, 20, 20, NoClipRect},        {8, 21, 19, NoClipRect},
                         {9, 25, 22, TRect(-3, 2, 30, 21)}, {15, 40, 33, NoClipRect},    {16, 37, 41, NoClipRect},
                         {17, 40, 40, TRect(3, 0, 39, 1)}, {31, 70, 66, NoClipRect},      {33, 70, 70, NoClipRect},
                         {64, 131, 129, NoClipRect},     {100, 205, 203, TRect(5, 7, 201, 200)},
                         {127, 258, 257, NoClipRect},    {255, 515, 513, NoClipRect},    {300, 603, 611, NoClipRect},
                         {513, 1030, 1029, NoClipRect}};
  for (const TCase& C : Cases)
    // The fifth draw (the first midpoint, after the four corners) half-way between two
    // displacements of a side of 2, above and below the mean: ties round to even.
    for (uint32_t Seed : {1u, 4000000007u, SeedBefore(0xC0000000u, 5), SeedBefore(0x40000000u, 5)})
      ExpectTheBytesOfThePlainForm(
          *SolidBitmap(C.W, C.H, RGB(9, 200, 77)), Seed,
          [&](TBitmap* B) { PlainPlasmaClouds(B, clBlack, RGB(250, 130, 20), C.Side, C.R); },
          [&](TBitmap* B) { PlasmaClouds24(B, clBlack, RGB(250, 130, 20), C.Side / 255.0, C.R); },
          "side " + std::to_string(C.Side) + " seed " + std::to_string(Seed));
}

TEST(InkSteps, BoxBlurInOneWalkIsThePassAlongTheRowsThenDownTheColumns) {
  // One pixel, one row, one column, two of each, and a picture many bands tall.
  const TSize Sizes[] = {{1, 1}, {7, 1}, {1, 9}, {2, 2}, {3, 5}, {61, 59}, {40, 300}};
  const TRect Rects[] = {NoClipRect, TRect(1, 2, 6, 8), TRect(-4, 3, 50, 4), TRect(0, 0, 1, 299), TRect(5, 7, 39, 250)};
  const TSize Radii[] = {{1, 1}, {2, 1}, {1, 2}, {3, 3}, {5, 8}, {1, 9}, {0, 2}, {2, 0}};
  for (const TSize& S : Sizes)
    for (const TRect& R : Rects)
      for (const TSize& Radius : Radii)
        ExpectTheBytesOfThePlainForm(
            *TestPicture(S.W, S.H, uint32_t(S.W * 31 + S.H)), 1,
            [&](TBitmap* B) {
              BoxBlurPass(B, Radius.W, 0, R);
              BoxBlurPass(B, 0, Radius.H, R);
            },
            [&](TBitmap* B) { BoxBlur(B, Radius.W, Radius.H, R); },
            std::to_string(S.W) + " x " + std::to_string(S.H) + " rect " + RectText(R) + " radii " +
                std::to_string(Radius.W) + "," + std::to_string(Radius.H));
}

// The uniform noise written plainly: each pixel of the rectangle, row after row, moved
// on all three channels by its draw less half the range, clamped.
void PlainNoise(TBitmap* Bitmap, int Range, TRect R) {
  ClipRectToBitmap(R, Bitmap);
  if (Range < 1 || R.IsEmpty()) return;
  for (int y = R.Top; y < R.Bottom; ++y)
    for (int x = R.Left; x < R.Right; ++x) {
      const int N = Random(Range) - Range / 2;
      uint8_t* P = Bitmap->ScanLine(y) + 3 * x;
      for (int c = 0; c < 3; ++c) P[c] = uint8_t(std::clamp(P[c] + N, 0, 255));
    }
}

TEST(InkSteps, UniformNoiseIsThatOfTheDrawsInTurn) {
  // Rows shorter than sixteen pixels, of sixteen and one more, of many; ranges whose moves
  // fit a signed byte and larger ones, which reach past both ends.
  const TSize Sizes[] = {{1, 1}, {15, 2}, {16, 3}, {17, 5}, {70, 40}};
  const TRect Rects[] = {NoClipRect, TRect(1, 1, 69, 39), TRect(-2, 2, 33, 3)};
  for (const TSize& S : Sizes)
    for (const TRect& R : Rects)
      for (int Range : {1, 2, 33, 255, 256, 257, 600})
        ExpectTheBytesOfThePlainForm(
            *TestPicture(S.W, S.H, uint32_t(S.W * 5 + S.H)), 777, [&](TBitmap* B) { PlainNoise(B, Range, R); },
            [&](TBitmap* B) { AddNoiseUniform(B, Range, R); },
            std::to_string(S.W) + " x " + std::to_string(S.H) + " rect " + RectText(R) + " range " +
                std::to_string(Range));
}

// The mist as it was made: a white picture of the layer's size clouded over the
// rectangle, noise over all of it, then painted through onto the layer.
void PlainMist(TBitmap* Bitmap, TColor Color, int Opacity, const TRect& Rect) {
  const double Scale = std::max({Bitmap->Width() / 640.0, Bitmap->Height() / 480.0, 1.0});
  TBitmap Cloud;
  SetBitmap24(&Cloud, Bitmap->Width(), Bitmap->Height(), clWhite);
  PlasmaClouds24(&Cloud, clBlack, clWhite, Scale, Rect);
  AddNoiseUniform(&Cloud, 33, NoClipRect);
  PaintColorMask24(&Cloud, NoClipRect, Bitmap, 0, 0, Rect, Color, Opacity);
}

TEST(InkSteps, MistRowByRowIsTheCloudPaintedThrough) {
  // Grids of 256 points and more (pictures past 640 x 480 grow the grain); one pixel,
  // one row, one column.
  const TSize Sizes[] = {{1, 1}, {9, 1}, {1, 13}, {37, 29}, {700, 90}, {64, 530}};
  const TRect Rects[] = {NoClipRect, TRect(3, 0, 30, 12), TRect(-5, 4, 8, 5), TRect(1, 1, 2, 600)};
  for (const TSize& S : Sizes)
    for (const TRect& R : Rects)
      for (int Opacity : {1, 12, 100, 250})
        for (TColor Colour : {clWhite, RGB(200, 30, 90)})
          ExpectTheBytesOfThePlainForm(
              *TestPicture(S.W, S.H, uint32_t(S.W + 7 * S.H)), 99,
              [&](TBitmap* B) { PlainMist(B, Colour, Opacity, R); },
              [&](TBitmap* B) { Mist(B, nullptr, Colour, Opacity, R); },
              std::to_string(S.W) + " x " + std::to_string(S.H) + " rect " + RectText(R) + " opacity " +
                  std::to_string(Opacity));
}

// The diffusion as first written: every pixel of the rectangle, row after row, takes
// the pixel its draws point at in the picture as it was (places beyond the rectangle
// moved to its nearest edge), the draws taken one after the other.
void PlainDiffuse(TBitmap* Bitmap, int Radius, int Kind, TRect R) {
  ClipRectToBitmap(R, Bitmap);
  if (Radius <= 0 || R.IsEmpty()) return;
  const auto Was = Copy(*Bitmap);
  const uint32_t N = uint32_t(2 * Radius + 1);
  for (int y = R.Top; y < R.Bottom; ++y)
    for (int x = R.Left; x < R.Right; ++x) {
      int DX = 0, DY = 0;
      switch (Kind) {
        case 1: DX = Random(int(N)) - Radius; break;
        case 2: DY = Random(int(N)) - Radius; break;
        case 3: DX = Random(int(N)) - Radius; DY = -DX; break;
        case 4: DX = Random(Radius + 1); DY = Random(Radius + 1); break;
        case 5: DX = DY = Random(int(N)) - Radius; break;
        default: DX = Random(int(N)) - Radius; DY = Random(int(N)) - Radius; break;
      }
      RGBRow(Bitmap, y)[x] =
          RGBRow(Was.get(), std::clamp(y + DY, R.Top, R.Bottom - 1))[std::clamp(x + DX, R.Left, R.Right - 1)];
    }
}

TEST(InkSteps, DiffusionIsThatOfTheDrawsInTurn) {
  // Rows shorter than a group of eight pixels, of one group and two pixels, of many.
  const TSize Sizes[] = {{1, 1}, {9, 2}, {10, 3}, {11, 7}, {1, 17}, {61, 59}, {45, 260}};
  const TRect Rects[] = {NoClipRect, TRect(2, 1, 60, 50), TRect(-3, 4, 20, 5), TRect(0, 0, 1, 300)};
  for (const TSize& S : Sizes)
    for (const TRect& R : Rects)
      for (int Kind = 0; Kind <= 5; ++Kind)
        for (int Radius : {1, 2, 3, 4})
          ExpectTheBytesOfThePlainForm(
              *TestPicture(S.W, S.H, uint32_t(3 * S.W + S.H)), 12345,
              [&](TBitmap* B) { PlainDiffuse(B, Radius, Kind, R); },
              [&](TBitmap* B) { Diffuse(B, Radius, Kind, R); },
              std::to_string(S.W) + " x " + std::to_string(S.H) + " rect " + RectText(R) + " kind " +
                  std::to_string(Kind) + " radius " + std::to_string(Radius));
}

TEST(InkSteps, PaintingThenDiffusingIsTheTwoInTurn) {
  const TSize Sizes[] = {{1, 1}, {10, 3}, {61, 59}, {33, 200}};
  const TRect Rects[] = {NoClipRect, TRect(2, 1, 60, 50), TRect(-3, 4, 20, 5)};
  for (const TSize& S : Sizes)
    for (const TRect& R : Rects)
      for (int Kind : {0, 1, 4})
        for (int Radius : {1, 3, 4})
          for (int Opacity : {0, 37, 100, 400})
            for (bool OtherSize : {false, true}) {
              // A grey mask, white over much of it, as the edge pictures are; or one of
              // another size, painted only where it lies.
              const auto Mask = MakeBitmap(S.W + (OtherSize ? 3 : 0), S.H - (OtherSize && S.H > 1 ? 1 : 0),
                                           [](int x, int y) {
                                             const int v = (x * 37 + y * 11) % 5 == 0 ? (x * 7 + y * 3) % 256 : 255;
                                             return RGB(v, v, v);
                                           });
              ExpectTheBytesOfThePlainForm(
                  *TestPicture(S.W, S.H, uint32_t(S.W + S.H)), 4321,
                  [&](TBitmap* B) {
                    PaintColorMask24(Mask.get(), NoClipRect, B, 0, 0, R, RGB(20, 0, 200), Opacity);
                    Diffuse(B, Radius, Kind, R);
                  },
                  [&](TBitmap* B) { PaintThenDiffuse(Mask.get(), RGB(20, 0, 200), Opacity, B, Radius, Kind, R); },
                  std::to_string(S.W) + " x " + std::to_string(S.H) + " rect " + RectText(R) + " kind " +
                      std::to_string(Kind) + " radius " + std::to_string(Radius) + " opacity " +
                      std::to_string(Opacity) + (OtherSize ? " other size" : ""));
            }
}

}  // namespace
