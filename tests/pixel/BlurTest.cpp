#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

#include "pixel/BmpData24.h"
#include "pixel/Blur24.h"
#include "pixel/FastDiv.h"
#include "pixel/IntGeometry.h"
#include "platform/Arith.h"
#include "pixel/Convolution.h"
#include "pixel/MatrixConst.h"
#include "pixel/RectUtils.h"
#include "support/BandSetting.h"
#include "support/BitmapTest.h"

using namespace gwtest;

namespace {

// Window means read from an untouched copy, edges repeating the rectangle's pixels.
void ReferenceBox(TBitmap& B, int RX, int RY, const TRect& R) {
  auto O = Copy(B);
  const int N = (2 * RX + 1) * (2 * RY + 1);
  for (int y = R.Top; y < R.Bottom; ++y)
    for (int x = R.Left; x < R.Right; ++x) {
      int S[3] = {0, 0, 0};
      for (int dy = -RY; dy <= RY; ++dy)
        for (int dx = -RX; dx <= RX; ++dx) {
          const TRGB P = RGBRow(O.get(), std::clamp(y + dy, R.Top, R.Bottom - 1))[std::clamp(x + dx, R.Left, R.Right - 1)];
          S[0] += P.Blue;
          S[1] += P.Green;
          S[2] += P.Red;
        }
      RGBRow(&B, y)[x] = {static_cast<uint8_t>(S[0] / N), static_cast<uint8_t>(S[1] / N), static_cast<uint8_t>(S[2] / N)};
    }
}

TEST(BoxBlur, RowOfOneBright) {
  auto B = GreyBitmap({{0, 0, 0, 30, 0, 0, 0}});
  BoxBlurPass(B.get(), 2, 0, NoClipRect);
  const int Expected[7] = {0, 6, 6, 6, 6, 6, 0};
  for (int x = 0; x < 7; ++x) EXPECT_EQ(GetRValue(PixelAt(*B, x, 0)), Expected[x]) << x;
}

TEST(BoxBlur, OnePixelRectangleUnchanged) {
  auto B = TestPicture(8, 8);
  auto Before = Copy(*B);
  BoxBlur3x3(B.get(), Rect(3, 3, 4, 4));
  EXPECT_TRUE(SameBitmaps(*Before, *B));
}

struct BoxCase { int RX, RY; TRect R; };
class BoxMatchesReference : public ::testing::TestWithParam<BoxCase> {};
TEST_P(BoxMatchesReference, OnePass) {
  const auto& C = GetParam();
  auto B = TestPicture(41, 29, 3);
  auto Expected = Copy(*B);
  BoxBlurPass(B.get(), C.RX, C.RY, C.R);
  TRect R;
  IntersectRect(R, C.R, BitmapRect(Expected.get()));
  ReferenceBox(*Expected, std::max(C.RX, 0), std::max(C.RY, 0), R);
  EXPECT_TRUE(SameBitmaps(*Expected, *B));
}
INSTANTIATE_TEST_SUITE_P(Blur, BoxMatchesReference,
                         ::testing::Values(BoxCase{1, 0, NoClipRect}, BoxCase{0, 1, NoClipRect}, BoxCase{3, 2, NoClipRect},
                                           BoxCase{5, 0, Rect(4, 3, 30, 20)}, BoxCase{0, 7, Rect(4, 3, 30, 20)},
                                           // Radii wider than the rectangle: edge pixels counted many times.
                                           BoxCase{30, 0, Rect(2, 2, 9, 9)}, BoxCase{0, 25, Rect(2, 2, 9, 9)},
                                           BoxCase{12, 9, Rect(10, 5, 14, 8)}, BoxCase{-3, 2, NoClipRect},
                                           // Rows just as wide as the window, one wider, two wider, one pixel.
                                           BoxCase{4, 0, Rect(3, 0, 12, 29)}, BoxCase{4, 0, Rect(3, 0, 13, 29)},
                                           BoxCase{4, 1, Rect(3, 0, 14, 29)}, BoxCase{1, 0, Rect(5, 0, 6, 29)}));

TEST(BoxBlur, TwoPassesAndRepeat) {
  auto B = TestPicture(20, 15);
  auto Expected = Copy(*B);
  BoxBlur(B.get(), 2, 3, NoClipRect);
  ReferenceBox(*Expected, 2, 0, BitmapRect(Expected.get()));
  ReferenceBox(*Expected, 0, 3, BitmapRect(Expected.get()));
  EXPECT_TRUE(SameBitmaps(*Expected, *B));

  auto R = TestPicture(20, 15), E = TestPicture(20, 15);
  BoxBlur3x3Repeat(R.get(), 3, NoClipRect);
  for (int i = 0; i < 3; ++i) BoxBlur(E.get(), 1, 1, NoClipRect);
  EXPECT_TRUE(SameBitmaps(*E, *R));
  auto Before = TestPicture(20, 15);
  BoxBlur3x3Repeat(R.get(), 0, NoClipRect);
  BoxBlurPass(R.get(), 0, 0, NoClipRect);
  BoxBlurPass(R.get(), -1, -4, NoClipRect);
  EXPECT_TRUE(SameBitmaps(*E, *R));
}

// The one walk of small windows slides its column sums from row to row: every vertical
// radius it takes, each with narrow and wide rows, in a cut rectangle, in bands of a row
// or two on many threads (each band starts its sums again) and on one thread.
TEST(BoxBlur, OneWalkIsTheTwoPassesAtEveryRadius) {
  const TRect Cut = Rect(3, 2, 38, 27);
  for (const int Threads : {1, 8}) {
    gwtest::TBandSetting Bands(Threads, Threads == 1 ? 0 : 1);
    for (int RY = 1; RY <= 8; ++RY)
      for (const int RX : {1, 2, 5}) {
        auto B = TestPicture(41, 29, 7);
        auto Expected = Copy(*B);
        BoxBlur(B.get(), RX, RY, Cut);
        ReferenceBox(*Expected, RX, 0, Cut);
        ReferenceBox(*Expected, 0, RY, Cut);
        EXPECT_TRUE(SameBitmaps(*Expected, *B)) << "RX " << RX << " RY " << RY << " threads " << Threads;
      }
  }
}

TEST(GaussianBlur, RadiusOneIsOneTwoOneBothWays) {
  auto B = GreyBitmap({{0, 0, 0, 0}, {0, 200, 0, 0}, {0, 0, 0, 100}});
  GaussianBlur(B.get(), 1, NoClipRect);
  // Horizontal 1 2 1 / 4: row 1 becomes 50 100 50 0; then vertically.
  EXPECT_EQ(GetRValue(PixelAt(*B, 1, 1)), (2 * 100) / 4);
  EXPECT_EQ(GetRValue(PixelAt(*B, 1, 0)), (2 * 0 + 100) / 4);
  EXPECT_EQ(GetRValue(PixelAt(*B, 0, 0)), 50 / 4);
  // Row 2: 0 0 25 75 horizontally; the bottom repeats itself.
  EXPECT_EQ(GetRValue(PixelAt(*B, 3, 2)), (0 + 3 * 75) / 4);
  auto Before = TestPicture(9, 9);
  auto Same = TestPicture(9, 9);
  GaussianBlur(Same.get(), 0, NoClipRect);
  GaussianBlur(Same.get(), -2, NoClipRect);
  EXPECT_TRUE(SameBitmaps(*Before, *Same));
}

TEST(GaussianBlur, IsTwoOneDimensionalConvolutions) {
  for (double Exponent : {1.69, 1.0}) {
    auto B = TestPicture(33, 27, 11);
    auto E = Copy(*B);
    GaussianBlurEx(B.get(), 4, Exponent, Rect(3, 2, 30, 25));
    Convolve(E.get(), PowerDiscMatrix(4, 0, Exponent, 1).get(), 100, 0, Rect(3, 2, 30, 25));
    Convolve(E.get(), PowerDiscMatrix(0, 4, Exponent, 1).get(), 100, 0, Rect(3, 2, 30, 25));
    EXPECT_TRUE(SameBitmaps(*E, *B)) << Exponent;
  }
  // A flat area stays flat.
  auto F = SolidBitmap(30, 30, RGB(90, 140, 210));
  GaussianBlur(F.get(), 7, NoClipRect);
  EXPECT_TRUE(SameBitmaps(*SolidBitmap(30, 30, RGB(90, 140, 210)), *F));
}

// ---- Geometric blurs ----

TEST(RadialBlur, AmountZeroCopiesOwnPixel) {
  auto Src = TestPicture(21, 17);
  auto Dest = SolidBitmap(21, 17, clBlack);
  RadialBlur(Src.get(), Dest.get(), 0, NoClipRect);
  int Same = 0;
  for (int y = 0; y < 17; ++y)
    for (int x = 0; x < 21; ++x) Same += PixelAt(*Dest, x, y) == PixelAt(*Src, x, y);
  // The integer distance may round up by one: most pixels find themselves.
  EXPECT_GT(Same, 21 * 17 / 2);
  EXPECT_EQ(PixelAt(*Dest, 10, 8), PixelAt(*Src, 10, 8));  // the centre
  EXPECT_EQ(PixelAt(*Dest, 15, 8), PixelAt(*Src, 15, 8));  // on the horizontal axis
}

TEST(RadialBlur, AveragesAlongTheRay) {
  // On the horizontal line right of the centre the samples are the pixels of that line.
  auto Src = MakeBitmap(21, 3, [](int x, int) { return RGB(x * 10, 0, 0); });
  auto Dest = SolidBitmap(21, 3, clBlack);
  RadialBlur(Src.get(), Dest.get(), 2, NoClipRect);
  EXPECT_EQ(GetRValue(PixelAt(*Dest, 15, 1)), (130 + 140 + 150 + 160 + 170) / 5);
  EXPECT_EQ(GetRValue(PixelAt(*Dest, 20, 1)), (180 + 190 + 200) / 3);  // samples past the edge are left out
}

TEST(CircularBlur, SamplesOnTheCircle) {
  // Left of the centre (180 degrees): the samples run 180 - 1 .. 180 + 1 degrees at radius 5,
  // which round to the pixel itself and the pixels one row above and below.
  auto Src = MakeBitmap(21, 21, [](int x, int y) { return RGB(y * 10, x * 10, 0); });
  auto Dest = SolidBitmap(21, 21, clBlack);
  CircularBlur(Src.get(), Dest.get(), 1, Rect(5, 10, 6, 11));
  EXPECT_EQ(PixelAt(*Dest, 5, 10), RGB(100, 50, 0));  // rows 10 +- 0.087 round to 10
  CircularBlur(Src.get(), Dest.get(), 10, Rect(0, 10, 1, 11));
  // Radius 10, degrees 170 .. 190: y = 10 + 10 sin, symmetric about row 10.
  EXPECT_EQ(GetRValue(PixelAt(*Dest, 0, 10)), 100);
}

// The radial and circular blurs as they were written first: the trigonometry and the
// rounding of every sample computed on the spot, one pixel after the other.
void ReferenceGeometricBlur(const TBitmap& Src, TBitmap& Dest, int Amount, bool Circular) {
  const int W = Src.Width(), H = Src.Height(), CX = W / 2, CY = H / 2;
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      int S[3] = {0, 0, 0}, Count = 0;
      auto Add = [&](int PX, int PY) {
        if (PX < 0 || PX >= W || PY < 0 || PY >= H) return;
        const TRGB& P = RGBRow(&Src, PY)[PX];
        S[0] += P.Blue;
        S[1] += P.Green;
        S[2] += P.Red;
        ++Count;
      };
      // The distance's own shortcut is checked against its iteration in IntGeometryTest.
      const int R = IntDistance(x, y, CX, CY);
      const float A = std::atan2(static_cast<float>(y - CY), static_cast<float>(x - CX));
      if (Circular) {
        const int Deg = Round(A * 180 / M_PI);
        for (int j = Deg - Amount; j <= Deg + Amount; ++j) {
          const double T = j * M_PI / 180;
          Add(Round(R * std::cos(T) + CX), Round(R * std::sin(T) + CY));
        }
      } else {
        const float Sn = std::sin(A), Cs = std::cos(A);
        for (int j = std::max(R - Amount, 0); j <= R + Amount; ++j)
          Add(Round(j * static_cast<double>(Cs) + CX), Round(j * static_cast<double>(Sn) + CY));
      }
      if (Count > 0)
        RGBRow(&Dest, y)[x] = {uint8_t(S[0] / Count), uint8_t(S[1] / Count), uint8_t(S[2] / Count)};
    }
}

TEST(GeometricBlurs, GiveTheBytesOfTheirFirstForm) {
  // Odd and even sizes, the amounts of the commands' lowest, default and highest levels.
  for (auto [W, H] : {std::pair{97, 61}, std::pair{64, 90}})
    for (int Level : {1, 3, 12}) {
      auto Src = TestPicture(W, H, 41);
      for (bool Circular : {false, true}) {
        const int Amount = Circular ? Level + 3 : Level * 2 + 7;
        auto Fast = Copy(*Src), Slow = Copy(*Src);
        if (Circular)
          CircularBlur(Src.get(), Fast.get(), Amount, NoClipRect);
        else
          RadialBlur(Src.get(), Fast.get(), Amount, NoClipRect);
        ReferenceGeometricBlur(*Src, *Slow, Amount, Circular);
        EXPECT_TRUE(SameBitmaps(*Slow, *Fast)) << (Circular ? "circular " : "radial ") << Level << " on " << W;
        EXPECT_FALSE(SameBitmaps(*Src, *Fast));
      }
    }
}

TEST(GeometricBlurs, InARectangleAndOnTheSourceItselfGiveTheBytesOfTheirFirstForm) {
  // The first form over the rectangle alone: the samples outside it are left out.
  auto Src = TestPicture(83, 71, 43);
  const TRect R = Rect(7, 4, 70, 66);
  for (bool Circular : {false, true}) {
    const int Amount = Circular ? 6 : 13;
    auto Fast = Copy(*Src);
    // On itself: the source is read as it was before the pass.
    if (Circular)
      CircularBlur(Fast.get(), Fast.get(), Amount, R);
    else
      RadialBlur(Fast.get(), Fast.get(), Amount, R);
    // The centre stays that of the whole picture; samples outside the rectangle are left out.
    auto Slow = Copy(*Src);
    const int W = Src->Width(), H = Src->Height(), CX = W / 2, CY = H / 2;
    for (int y = R.Top; y < R.Bottom; ++y)
      for (int x = R.Left; x < R.Right; ++x) {
        int S[3] = {0, 0, 0}, Count = 0;
        auto Add = [&](int PX, int PY) {
          if (PX < R.Left || PX >= R.Right || PY < R.Top || PY >= R.Bottom) return;
          const TRGB& P = RGBRow(Src.get(), PY)[PX];
          S[0] += P.Blue;
          S[1] += P.Green;
          S[2] += P.Red;
          ++Count;
        };
        const int Dist = IntDistance(x, y, CX, CY);
        const float A = std::atan2(static_cast<float>(y - CY), static_cast<float>(x - CX));
        if (Circular) {
          const int Deg = Round(A * 180 / M_PI);
          for (int j = Deg - Amount; j <= Deg + Amount; ++j) {
            const double T = j * M_PI / 180;
            Add(Round(Dist * std::cos(T) + CX), Round(Dist * std::sin(T) + CY));
          }
        } else {
          const float Sn = std::sin(A), Cs = std::cos(A);
          for (int j = std::max(Dist - Amount, 0); j <= Dist + Amount; ++j)
            Add(Round(j * static_cast<double>(Cs) + CX), Round(j * static_cast<double>(Sn) + CY));
        }
        if (Count > 0) RGBRow(Slow.get(), y)[x] = {uint8_t(S[0] / Count), uint8_t(S[1] / Count), uint8_t(S[2] / Count)};
      }
    EXPECT_TRUE(SameBitmaps(*Slow, *Fast)) << (Circular ? "circular" : "radial");
    EXPECT_TRUE(SameOutside(*Src, *Fast, R));
  }
}

// The motion blur as it was first written: each sample point of each pixel rounded on the
// spot, the offsets walked in steps of (DX, DY).
void ReferenceMotionBlur(const TBitmap& Src, TBitmap& Dest, int Count, double DX, double DY, const TRect& R) {
  for (int y = R.Top; y < R.Bottom; ++y)
    for (int x = R.Left; x < R.Right; ++x) {
      int S[3] = {0, 0, 0}, N = 0;
      double OX = -DX * (Count / 2.0), OY = -DY * (Count / 2.0);
      for (int i = 0; i < Count; ++i) {
        const int PX = Round(x + OX), PY = Round(y + OY);
        OX += DX;
        OY += DY;
        if (PX < R.Left || PX >= R.Right || PY < R.Top || PY >= R.Bottom) continue;
        const TRGB& P = RGBRow(&Src, PY)[PX];
        S[0] += P.Blue;
        S[1] += P.Green;
        S[2] += P.Red;
        ++N;
      }
      if (N > 0) RGBRow(&Dest, y)[x] = {uint8_t(S[0] / N), uint8_t(S[1] / N), uint8_t(S[2] / N)};
    }
}

TEST(MotionBlur, GivesTheBytesOfItsFirstForm) {
  // The commands' lengths (12 to 60) and odd ones, angles whose offsets fall on halves (90
  // degrees with an odd length: every pixel rounds its own way) and angles whose offsets
  // do not; the whole picture, a rectangle, and the source itself.
  auto Src = TestPicture(97, 64, 47);
  for (const TRect R : {NoClipRect, Rect(5, 3, 90, 61), Rect(40, 20, 45, 50)})
    for (int Length : {1, 5, 12, 24, 33, 60})
      for (double Angle : {0.0, 30.0, 45.0, 90.0, 135.0, 200.0, 17.3, -63.0}) {
        TRect Cut;
        IntersectRect(Cut, R, BitmapRect(Src.get()));
        const double T = -Angle * 0.017453292519943295;
        auto Fast = Copy(*Src), Slow = Copy(*Src), Self = Copy(*Src);
        MotionBlur(Src.get(), Fast.get(), Length, Angle, R);
        MotionBlur(Self.get(), Self.get(), Length, Angle, R);
        ReferenceMotionBlur(*Src, *Slow, Length, std::sin(T), std::cos(T), Cut);
        ASSERT_TRUE(SameBitmaps(*Slow, *Fast)) << "length " << Length << " angle " << Angle << " in " << Cut.Left;
        ASSERT_TRUE(SameBitmaps(*Slow, *Self)) << "on itself, length " << Length << " angle " << Angle;
      }
}

TEST(MotionBlur, NinetyDegreesSamplesFourColumns) {
  auto Src = MakeBitmap(12, 3, [](int x, int y) { return RGB(x * 20, y * 50, 0); });
  auto Dest = SolidBitmap(12, 3, clBlack);
  MotionBlur(Src.get(), Dest.get(), 4, 90, NoClipRect);
  // Columns x + 2, x + 1, x and x - 1 of the pixel's row.
  EXPECT_EQ(PixelAt(*Dest, 5, 1), RGB((140 + 120 + 100 + 80) / 4, 50, 0));
  // Near the edges fewer samples count.
  EXPECT_EQ(PixelAt(*Dest, 0, 1), RGB((40 + 20 + 0) / 3, 50, 0));
  EXPECT_EQ(PixelAt(*Dest, 11, 1), RGB((220 + 200) / 2, 50, 0));
  // Angle 0 blurs vertically.
  auto V = SolidBitmap(12, 3, clBlack);
  MotionBlur(Src.get(), V.get(), 2, 0, NoClipRect);
  EXPECT_EQ(PixelAt(*V, 4, 1), RGB(80, (50 + 0) / 2, 0));  // rows y and y - 1
}

TEST(GeometricBlurs, NothingWithoutSamplesOrSource) {
  auto Src = TestPicture(10, 10);
  auto Dest = TestPicture(10, 10, 5);
  auto Before = Copy(*Dest);
  MotionBlurVector(Src.get(), Dest.get(), 0, 1, 0, NoClipRect);
  RadialBlur(Src.get(), Dest.get(), -1, NoClipRect);
  CircularBlur(Src.get(), Dest.get(), -3, NoClipRect);
  EXPECT_TRUE(SameBitmaps(*Before, *Dest));
  // A source smaller than the area: no change rather than reads past its end.
  auto Small = TestPicture(6, 10);
  RadialBlur(Small.get(), Dest.get(), 3, NoClipRect);
  CircularBlur(Small.get(), Dest.get(), 3, NoClipRect);
  MotionBlur(Small.get(), Dest.get(), 5, 30, NoClipRect);
  RadialBlur(nullptr, Dest.get(), 3, NoClipRect);
  EXPECT_TRUE(SameBitmaps(*Before, *Dest));
  // Over the part it covers it works.
  MotionBlur(Small.get(), Dest.get(), 5, 30, Rect(0, 0, 6, 10));
  EXPECT_FALSE(SameBitmaps(*Before, *Dest));
  EXPECT_TRUE(SameOutside(*Before, *Dest, Rect(0, 0, 6, 10)));
}

// The geometric blurs round their sample points without a library call: the answers are
// those of Round, halves, values a hair either side of them and both signs included.
TEST(RoundFast, GivesTheAnswersOfRound) {
  for (int i = -20000; i <= 20000; ++i) {
    const double H = i * 0.5;
    for (double X : {H, std::nextafter(H, -1e9), std::nextafter(H, 1e9), i * 0.1, i * 1.37e4})
      ASSERT_EQ(RoundFast(X), Round(X)) << X;
  }
  for (double X : {2147483647.0, -2147483648.0, 2147483646.5, -2147483647.5, 1e-300, -0.0})
    EXPECT_EQ(RoundFast(X), Round(X)) << X;
}

}  // namespace
