// The long-kernel passes give the bytes of the row convolution followed by the column
// convolution, on every kind of vector unit and any number of threads; the soft blur at
// every radius keeps the bytes of its two plain passes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "pixel/Blur24.h"
#include "pixel/Convolution.h"
#include "pixel/LongKernels.h"
#include "pixel/MatrixConst.h"
#include "pixel/Parallel.h"
#include "support/BandSetting.h"
#include "support/BitmapTest.h"

namespace {

// Threads allowed, and bands as small as one pixel so that small pictures split too.
struct BandSetting : gwtest::TBandSetting {
  explicit BandSetting(int Threads) : gwtest::TBandSetting(Threads, 1) {}
};

std::unique_ptr<TFilterMatrix> Line(const std::vector<int>& Cells, bool Column, int Divisor, int Offset = 0) {
  const int N = static_cast<int>(Cells.size());
  auto M = std::make_unique<TFilterMatrix>(Column ? 1 : N, Column ? N : 1);
  for (int i = 0; i < N; ++i) M->SetValueXY(Column ? 0 : i, Column ? i : 0, Cells[size_t(i)]);
  M->SetDivisor(Divisor);
  M->SetOffset(Offset);
  return M;
}

struct TKernels {
  std::string Name;
  std::shared_ptr<TFilterMatrix> Row, Column;
};

std::vector<TKernels> KernelCases() {
  std::vector<TKernels> Cases;
  for (int Radius : {1, 4, 9, 17, 50, 60})
    Cases.push_back({"blur radius " + std::to_string(Radius), PowerDiscMatrix(Radius, 0, 1.69, 1.0),
                     PowerDiscMatrix(0, Radius, 1.69, 1.0)});
  Cases.push_back({"linear weights radius 23", PowerDiscMatrix(23, 0, 1.0, 1.0), PowerDiscMatrix(0, 23, 1.0, 1.0)});
  Cases.push_back({"44 equal cells", Line(std::vector<int>(44, 1), false, 44), Line(std::vector<int>(44, 1), true, 44)});
  // Even lengths (centred on the cell before the middle), zero end cells, an odd count of
  // weighing cells, negative weights with an offset, divisor 0, one cell.
  Cases.push_back({"even lengths, zero ends", Line({0, 3, 5, 0, 7, 2, 0, 0}, false, 17),
                   Line({0, 0, 4, 1, 1, 9, 3, 0}, true, 18)});
  Cases.push_back({"negative weights, offset", Line({-3, 8, 20, 8, -3, 1, -1}, false, 30, 7),
                   Line({2, -5, 11, 40, 11, -5, 2}, true, 44, -9)});
  Cases.push_back({"divisor 0, one cell", Line({0, 2, 0}, false, 0), Line({3}, true, 0, 5)});
  Cases.push_back({"negative divisors", Line({-1, -3, -1}, false, -5), Line({2, 1, 2}, true, -5, 255)});
  Cases.push_back({"divisors below the sums", Line({1, 2, 3, 2, 1}, false, 5), Line({2, 2, 2}, true, 3)});
  // The largest 16-bit weights of either sign.
  Cases.push_back({"16-bit weights", Line({32767, -32768, 32767, 30000}, false, 65535),
                   Line({32767, 32767, 32767, 32767}, true, 131071)});
  // Kernels reaching only one way: right of and below the centre, left of and above it.
  Cases.push_back({"reaching right and below", Line({0, 0, 0, 0, 1, 2, 3, 4, 5}, false, 15),
                   Line({0, 0, 0, 0, 0, 0, 0, 6, 1, 1, 3}, true, 11)});
  Cases.push_back({"reaching left and above", Line({5, 4, 3, 2, 1, 0, 0, 0, 0}, false, 15),
                   Line({1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, true, 14)});
  // A column kernel whose cells all lie far above the centre: rows are read after the
  // rows above them have been written.
  Cases.push_back({"reaching far above", Line({1, 2, 3}, false, 6),
                   Line({2, 1, 3, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, true, 7)});
  return Cases;
}

// A picture mostly of one colour, as masks and shapes are: a block of another colour, a
// dot on each row at a place that moves from row to row, one channel changed in a run of
// pixels, and a few noisy rows; so that many windows hold a single value and others only
// just do not.
std::unique_ptr<TBitmap> FlatPicture(int W, int H, uint32_t Seed) {
  auto B = gwtest::TestPicture(W, H, Seed);
  auto Set = [&](int x, int y, uint8_t Bl, uint8_t G, uint8_t Rd) {
    if (x < 0 || y < 0 || x >= W || y >= H) return;
    uint8_t* P = B->ScanLine(y) + x * 3;
    P[0] = Bl;
    P[1] = G;
    P[2] = Rd;
  };
  for (int y = 0; y < H; ++y)
    if (y % 17 != 5)
      for (int x = 0; x < W; ++x) Set(x, y, 200, 120, 40);
  for (int y = 2; y < std::min(H, 12); ++y)
    for (int x = W / 3; x < W / 2; ++x) Set(x, y, 10, 250, 90);
  for (int y = 0; y < H; ++y)
    if (y % 17 != 5) Set(y * 7 % W, y, 0, 0, 0);
  for (int x = W / 5; x < W / 5 + 4; ++x) Set(x, H - 2, 200, 121, 40);
  return B;
}

struct TPictureCase {
  int W, H;
  TRect Rect;
};

const TPictureCase PictureCases[] = {
    {1, 1, Rect(0, 0, 1, 1)},          // one pixel
    {2, 5, Rect(0, 0, 2, 5)},          // narrower than any window
    {37, 23, Rect(0, 0, 37, 23)},      // the whole picture
    {131, 77, Rect(5, 4, 120, 70)},    // a rectangle inside: the rest must stay as it was
    {131, 77, Rect(-9, 60, 200, 99)},  // past the edges
    {97, 40, Rect(3, 17, 90, 18)},     // one row high
    {60, 45, Rect(44, 2, 45, 41)},     // one column wide
};

// The plain passes on one thread: the general convolution by each kernel in turn, each
// reading the picture as the pass before left it.
std::unique_ptr<TBitmap> TwoPasses(const TBitmap& Src, const TKernels& K, const TRect& R) {
  BandSetting One(1);
  auto Out = gwtest::Copy(Src);
  Convolve(Out.get(), K.Row.get(), 100, 0, R);
  Convolve(Out.get(), K.Column.get(), 100, 0, R);
  return Out;
}

TEST(LongKernels, GiveTheBytesOfTheRowPassThenTheColumnPass) {
  uint32_t Seed = 3;
  for (const auto& P : PictureCases)
    for (bool Flat : {false, true}) {
    auto Src = Flat ? FlatPicture(P.W, P.H, Seed++) : gwtest::TestPicture(P.W, P.H, Seed++);
    for (const auto& K : KernelCases()) {
      const auto Want = TwoPasses(*Src, K, P.Rect);
      for (TKernelUnits Units : {TKernelUnits::Best, TKernelUnits::Avx2, TKernelUnits::Plain})
        for (int Threads : {1, 3, 8}) {
          BandSetting S(Threads);
          TBitmap Out;
          Out.Assign(Src.get());
          ASSERT_TRUE(ConvolveLongRowsThenColumns(&Out, K.Row.get(), K.Column.get(), P.Rect, Units)) << K.Name;
          ASSERT_TRUE(gwtest::SameBitmaps(*Want, Out)) << K.Name << (Flat ? " on a flat " : " on ") << P.W << " x " << P.H
                                        << " in " << P.Rect.Left << "," << P.Rect.Top << "-" << P.Rect.Right << ","
                                        << P.Rect.Bottom << ", units " << int(Units) << ", " << Threads
                                        << " threads";
        }
    }
    }
}

TEST(LongKernels, LeaveOtherKernelsToThePlainPasses) {
  const auto Wide = Line({40000, 1, 1}, false, 3);                       // a weight beyond 16 bits
  const auto Heavy = Line(std::vector<int>(130, 32767), true, 1);        // sums reaching 2^30
  const auto Empty = Line({0, 0, 0}, true, 1);
  const auto Square = PowerDiscMatrix(3, 3, 1.69, 1.0);
  const auto Row = PowerDiscMatrix(12, 0, 1.69, 1.0), Column = PowerDiscMatrix(0, 12, 1.69, 1.0);
  const std::pair<const TFilterMatrix*, const TFilterMatrix*> Refused[] = {
      {Wide.get(), Column.get()}, {Row.get(), Heavy.get()}, {Row.get(), Empty.get()},
      {Square.get(), Column.get()}, {Row.get(), Square.get()}, {Column.get(), Row.get()},
      {nullptr, Column.get()}, {Row.get(), nullptr}};
  auto Src = gwtest::TestPicture(40, 30, 9);
  for (const auto& [R, C] : Refused) {
    TBitmap Out;
    Out.Assign(Src.get());
    EXPECT_FALSE(ConvolveLongRowsThenColumns(&Out, R, C, Rect(0, 0, 40, 30)));
    EXPECT_TRUE(gwtest::SameBitmaps(*Src, Out));
  }
  EXPECT_FALSE(ConvolveLongRowsThenColumns(nullptr, Row.get(), Column.get(), Rect(0, 0, 40, 30)));
}

TEST(LongKernels, TheSoftBlurKeepsTheBytesOfItsTwoPassesAtEveryRadius) {
  for (bool Flat : {false, true})
  for (double Exponent : {1.69, 1.0})
    for (int Radius = 1; Radius <= 60; ++Radius) {
      auto Src = Flat ? FlatPicture(150, 61, 21) : gwtest::TestPicture(83, 61, 21);
      const TRect R = Flat ? Rect(0, 0, 150, 61) : Rect(2, 1, 80, 61);
      const TKernels K{"", PowerDiscMatrix(Radius, 0, Exponent, 1.0), PowerDiscMatrix(0, Radius, Exponent, 1.0)};
      const auto Want = TwoPasses(*Src, K, R);
      for (int Threads : {1, 8}) {
        BandSetting S(Threads);
        TBitmap Out;
        Out.Assign(Src.get());
        if (Exponent == 1.69)
          GaussianBlur(&Out, Radius, R);
        else
          GaussianBlurEx(&Out, Radius, Exponent, R);
        ASSERT_TRUE(gwtest::SameBitmaps(*Want, Out)) << "radius " << Radius << ", exponent " << Exponent << ", " << Threads
                                      << " threads" << (Flat ? ", flat picture" : "");
        ASSERT_FALSE(gwtest::SameBitmaps(*Src, Out)) << "radius " << Radius;
      }
    }
}

}  // namespace
