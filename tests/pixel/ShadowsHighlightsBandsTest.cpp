// The shadows and highlights correction looks its values up in tables and runs its rows
// on the cores: every byte must be what the formula gives pixel by pixel, on one thread
// or many, inside a rectangle only.
#include <gtest/gtest.h>

#include <cmath>

#include "pixel/Blur24.h"
#include "pixel/BmpData24.h"
#include "pixel/Filtres24.h"
#include "pixel/Parallel.h"
#include "pixel/RectUtils.h"
#include "support/BitmapTest.h"

namespace {

using gwtest::SameBitmaps;

// The formula, one pixel at a time: where the blurred grey lies strictly between From and
// To, v + (v - From) x Amount / 100 x 3.97 x ((To - g) / (To - From))^2, rounded.
void Band(TBitmap* B, const TBitmap& Blurred, TRect R, int From, int To, double Amount) {
  if (Amount == 0) return;
  for (int Y = R.Top; Y < R.Bottom; ++Y)
    for (int X = R.Left; X < R.Right; ++X) {
      const uint8_t* G = Blurred.ScanLine(Y) + X * 3;
      const int Grey = (G[0] + G[1] + G[2]) / 3;
      if (!((Grey > From && Grey < To) || (Grey > To && Grey < From))) continue;
      const double Q = double(To - Grey) / (To - From);
      const double F = Amount / 100 * 3.97 * (Q * Q);
      for (int C = 0; C < 3; ++C) {
        uint8_t& V = B->ScanLine(Y)[X * 3 + C];
        const double N = std::nearbyint(V + (V - From) * F);
        V = uint8_t(N < 0 ? 0 : (N > 255 ? 255 : N));
      }
    }
}

std::unique_ptr<TBitmap> Reference(const TBitmap& Src, TRect R, double Shadow, double High, int Radius) {
  auto B = gwtest::Copy(Src);
  TBitmap Blurred;
  AssignBitmap24(B.get(), &Blurred);
  GaussianBlur(&Blurred, Radius, R);
  Band(B.get(), Blurred, R, 255, 77, High);
  Band(B.get(), Blurred, R, 0, 177, Shadow);
  return B;
}

TEST(ShadowsHighlightsBands, EveryByteAsTheFormulaOnOneThreadOrMany) {
  const auto Src = gwtest::TestPicture(97, 61, 5);
  const struct {
    double Shadow, High;
    int Radius;
    TRect R;
  } Cases[] = {{-70, -40, 3, TRect(0, 0, 97, 61)},
               {60, 35, 5, TRect(0, 0, 97, 61)},
               {-100, 100, 2, TRect(10, 7, 80, 50)},
               {45, 0, 4, TRect(0, 20, 97, 61)}};
  Parallel::SetBandGrain(64);
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Shadow);
    const auto Want = Reference(*Src, C.R, C.Shadow, C.High, C.Radius);
    EXPECT_FALSE(SameBitmaps(*Want, *Src));
    for (int Threads : {1, 0}) {
      Parallel::SetMaxThreads(Threads);
      auto B = gwtest::Copy(*Src);
      ShadowsHighlights(B.get(), 0, 177, C.Shadow, 255, 77, C.High, C.Radius, C.R);
      EXPECT_TRUE(SameBitmaps(*Want, *B)) << Threads;
    }
  }
  Parallel::ResetMaxThreads();
  Parallel::SetBandGrain(0);
}

// A caller that keeps the blurred guide between passes gets the same bytes as a whole
// pass; a guide too small for the rectangle is refused rather than read past its end.
TEST(ShadowsHighlightsBands, AKeptGuideGivesTheSameBytesAsAWholePass) {
  const auto Src = gwtest::TestPicture(83, 57, 9);
  const TRect R(5, 4, 70, 50);
  const auto Guide = ShadowsHighlightsGuide(Src.get(), 4, R);
  ASSERT_NE(Guide, nullptr);
  for (const double Shadow : {-60.0, 0.0, 75.0}) {
    SCOPED_TRACE(Shadow);
    auto Whole = gwtest::Copy(*Src);
    ShadowsHighlights(Whole.get(), 0, 177, Shadow, 255, 77, 30, 4, R);
    auto Kept = gwtest::Copy(*Src);
    ShadowsHighlights(Kept.get(), *Guide, 0, 177, Shadow, 255, 77, 30, R);
    EXPECT_TRUE(SameBitmaps(*Whole, *Kept));
  }
  EXPECT_EQ(ShadowsHighlightsGuide(Src.get(), 0, R), nullptr);
  EXPECT_EQ(ShadowsHighlightsGuide(Src.get(), 4, TRect(100, 100, 120, 120)), nullptr);
  const auto Small = gwtest::TestPicture(20, 20, 9);
  auto B = gwtest::Copy(*Src);
  ShadowsHighlights(B.get(), *Small, 0, 177, -60, 255, 77, 30, R);
  EXPECT_TRUE(SameBitmaps(*Src, *B));
}

}  // namespace
