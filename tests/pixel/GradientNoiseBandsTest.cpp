// The linear gradients and the uniform noise work in bands of rows on the cores: their
// pixels are those of the plain one-line-at-a-time and one-draw-at-a-time definitions,
// whatever the number of bands, and the noise leaves the generator where one thread would.
#include <gtest/gtest.h>

#include "pixel/Filtres24.h"
#include "pixel/Gradient.h"
#include "pixel/Parallel.h"
#include "platform/Arith.h"
#include "support/BitmapTest.h"

namespace {

using namespace gwtest;

// Many bands even on small pictures, or one thread.
struct TBands {
  explicit TBands(int Threads) {
    Parallel::SetMaxThreads(Threads);
    Parallel::SetBandGrain(1);
  }
  ~TBands() {
    Parallel::SetBandGrain(0);
    Parallel::ResetMaxThreads();
  }
};

// The definition: line i of the rectangle mixes in its colour at its opacity.
void LineByLine(TBitmap* B, TColor Color1, int Opacity1, TColor Color2, int Opacity2, int Style, TRect R) {
  if (Style == 4 || Style == 5) {
    std::swap(Color1, Color2);
    std::swap(Opacity1, Opacity2);
  }
  const bool Rows = Style == 1 || Style == 3 || Style == 5;
  const int N = Rows ? R.Height() : R.Width();
  for (int i = 0; i < N; ++i) {
    const TColor C = RGB(GetRValue(Color1) + (GetRValue(Color2) - GetRValue(Color1)) * i / N,
                         GetGValue(Color1) + (GetGValue(Color2) - GetGValue(Color1)) * i / N,
                         GetBValue(Color1) + (GetBValue(Color2) - GetBValue(Color1)) * i / N);
    const int P = Opacity1 + (Opacity2 - Opacity1) * i / N;
    const TRect Line =
        Rows ? Rect(R.Left, R.Top + i, R.Right, R.Top + i + 1) : Rect(R.Left + i, R.Top, R.Left + i + 1, R.Bottom);
    MixColor(B, C, P, Line);
  }
}

TEST(GradientBands, LinearStylesGiveTheLineByLinePixels) {
  const auto Original = TestPicture(53, 37, 11);
  const TRect R(3, 2, 50, 35);
  const struct {
    TColor C1, C2;
    int A1, A2;
  } Cases[] = {{clBlack, clWhite, 100, 100}, {RGB(200, 30, 90), RGB(10, 240, 60), 30, 90}, {clRed, clRed, 100, 0},
               {clBlue, clYellow, 0, 55}};
  for (int Threads : {1, 4})
    for (int Style = 0; Style <= 5; ++Style)
      for (const auto& C : Cases) {
        SCOPED_TRACE(::testing::Message() << "style " << Style << ", " << C.A1 << "% to " << C.A2 << "%, threads "
                                          << Threads);
        auto Want = Copy(*Original);
        LineByLine(Want.get(), C.C1, C.A1, C.C2, C.A2, Style, R);
        auto Got = Copy(*Original);
        TBands Bands(Threads);
        LinearGradient(Got.get(), C.C1, C.A1, C.C2, C.A2, uint8_t(Style), R);
        EXPECT_TRUE(SameBitmaps(*Want, *Got));
      }
}

TEST(GradientBands, UniformNoiseIsTheOneThreadSequence) {
  const auto Original = TestPicture(41, 29, 3);
  const TRect R(2, 1, 39, 27);
  // Moves within a byte, and beyond it either way (where every byte ends at 0 or 255).
  for (int Range : {1, 7, 40, 300, 1000, 1 << 20}) {
    SCOPED_TRACE(Range);
    // One draw per pixel, row after row.
    auto Want = Copy(*Original);
    Rng::RandSeed = 4242;
    for (int Y = R.Top; Y < R.Bottom; ++Y) {
      uint8_t* Row = Want->ScanLine(Y);
      for (int X = R.Left; X < R.Right; ++X) {
        const int N = Random(Range) - Range / 2;
        for (int K = 0; K < 3; ++K) Row[X * 3 + K] = ClampByte(Row[X * 3 + K] + N);
      }
    }
    const uint32_t SeedAfter = Rng::RandSeed;
    auto Got = Copy(*Original);
    Rng::RandSeed = 4242;
    {
      TBands Bands(4);
      AddNoiseUniform(Got.get(), Range, R);
    }
    EXPECT_TRUE(SameBitmaps(*Want, *Got));
    EXPECT_EQ(Rng::RandSeed, SeedAfter);
  }
}

}  // namespace
