// The band-parallel routines of the pixel engine give the same bytes on one thread and on
// eight, on sizes that split unevenly; their progress comes from the calling thread, in
// order; and the turn by stepping along rows matches the pixel-by-pixel turn.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "pixel/Blur24.h"
#include "pixel/BmpData24.h"
#include "pixel/Convolution.h"
#include "pixel/FilterEvent.h"
#include "pixel/Filtres24.h"
#include "pixel/FiltresComposes.h"
#include "pixel/MatrixConst.h"
#include "pixel/NewTransform.h"
#include "pixel/Parallel.h"
#include "pixel/PixelRuns.h"
#include "pixel/RectUtils.h"
#include "pixel/Rotation24.h"
#include "pixel/StretchEx.h"
#include "platform/Arith.h"
#include "support/BitmapTest.h"

namespace {

// Threads allowed, and bands as small as one pixel so that small pictures split too.
struct BandSetting {
  explicit BandSetting(int Threads) {
    Parallel::SetMaxThreads(Threads);
    Parallel::SetBandGrain(1);
  }
  ~BandSetting() {
    Parallel::ResetMaxThreads();
    Parallel::SetBandGrain(0);
  }
};

// The bytes of every row's pixels (the padding left out), with the size in front.
std::vector<uint8_t> BytesOf(const TBitmap& B) {
  std::vector<uint8_t> Out{uint8_t(B.Width()), uint8_t(B.Width() >> 8), uint8_t(B.Height()), uint8_t(B.Height() >> 8)};
  for (int y = 0; y < B.Height(); ++y) {
    const uint8_t* Row = const_cast<TBitmap&>(B).ScanLine(y);
    Out.insert(Out.end(), Row, Row + B.Width() * 3);
  }
  return Out;
}

using Routine = std::function<void(TBitmap* Src, TBitmap* Out)>;

// Routines that work in place run on Out, a copy of Src.
Routine InPlace(std::function<void(TBitmap*)> F) {
  return [F](TBitmap* Src, TBitmap* Out) {
    Out->Assign(Src);
    F(Out);
  };
}

struct RoutineCase {
  std::string Name;
  Routine Run;
};

std::vector<RoutineCase> Routines() {
  return {
      {"GaussianBlur3", InPlace([](TBitmap* B) { GaussianBlur(B, 3, NoClipRect); })},
      {"GaussianBlur20", InPlace([](TBitmap* B) { GaussianBlur(B, 20, NoClipRect); })},
      {"GaussianBlurInRect", InPlace([](TBitmap* B) { GaussianBlur(B, 4, Rect(3, 5, B->Width() - 2, B->Height() - 7)); })},
      {"BoxBlur", InPlace([](TBitmap* B) { BoxBlur(B, 2, 3, NoClipRect); })},
      {"ConvolveSharpenThreshold",
       InPlace([](TBitmap* B) { Convolve(B, Matrix3x3FromConst(MatrixSharpen).get(), 70, 1, NoClipRect); })},
      {"ConvolveSharpen5x5", InPlace([](TBitmap* B) { Convolve(B, SharpenMatrix(10).get(), 100, 0, NoClipRect); })},
      {"Median", InPlace([](TBitmap* B) { MedianFilter(B, 2, NoClipRect); })},
      {"Median3x3", InPlace([](TBitmap* B) { MedianFilter(B, 1, NoClipRect); })},
      {"Median5x3InRect", InPlace([](TBitmap* B) { MedianFilterXY(B, 1, 2, Rect(2, 1, B->Width() - 3, B->Height())); })},
      {"UnsharpMaskSmoothed", InPlace([](TBitmap* B) { UnsharpMask(B, 1, 333, 0, true, NoClipRect, true); })},
      {"Maximum1", InPlace([](TBitmap* B) { MaximumFilter(B, 1, NoClipRect); })},
      {"UniformNoise", InPlace([](TBitmap* B) {
         Rng::RandSeed = 5;
         AddNoiseUniform(B, 24, NoClipRect);
       })},
      {"MedianPerChannel", InPlace([](TBitmap* B) { DeNoiseRGB(B, 2, 100, 0, NoClipRect); })},
      {"DeNoiseLuminosity", InPlace([](TBitmap* B) { DeNoiseLuminosity(B, 1, 80, 3, NoClipRect); })},
      {"Minimum", InPlace([](TBitmap* B) { MinimumFilter(B, 2, NoClipRect); })},
      {"Maximum", InPlace([](TBitmap* B) { MaximumFilter(B, 3, NoClipRect); })},
      {"RadialBlur", [](TBitmap* S, TBitmap* O) { O->Assign(S); RadialBlur(S, O, 13, NoClipRect); }},
      {"RadialBlurInRect",
       [](TBitmap* S, TBitmap* O) { O->Assign(S); RadialBlur(S, O, 9, Rect(2, 3, S->Width() - 1, S->Height())); }},
      {"RadialBlurOnItself", InPlace([](TBitmap* B) { RadialBlur(B, B, 11, NoClipRect); })},
      {"CircularBlur", [](TBitmap* S, TBitmap* O) { O->Assign(S); CircularBlur(S, O, 6, NoClipRect); }},
      {"MotionBlur", [](TBitmap* S, TBitmap* O) { O->Assign(S); MotionBlur(S, O, 24, 135, NoClipRect); }},
      {"RippleRows", [](TBitmap* S, TBitmap* O) { O->Assign(S); Ripple(S, O, 7, 7, true, NoClipRect); }},
      {"RippleColumnsInRect",
       [](TBitmap* S, TBitmap* O) { O->Assign(S); Ripple(S, O, 5, 3, false, Rect(1, 2, S->Width(), S->Height() - 1)); }},
      {"Glass", [](TBitmap* S, TBitmap* O) { O->Assign(S); Glass(O, S, 7, NoClipRect); }},
      {"RotateBilinear", [](TBitmap* S, TBitmap* O) { RotateBitmapTo(S, O, 30, true, clWhite, TAntialiasMode::amBilinear); }},
      {"RotateBicubic", [](TBitmap* S, TBitmap* O) { RotateBitmapTo(S, O, -17.5, false, clNone, TAntialiasMode::amBicubic); }},
      {"RotateNearest", [](TBitmap* S, TBitmap* O) { RotateBitmapTo(S, O, 123, true, clBlack, TAntialiasMode::amNearest); }},
      {"SpiralBicubic",
       [](TBitmap* S, TBitmap* O) { SpiralTransform(S, O, 2.5, clWhite, NoClipRect, TAntialiasMode::amBicubic, false); }},
      {"LensBicubic", [](TBitmap* S, TBitmap* O) { LensTransform(S, O, 0.93, clWhite, NoClipRect, TAntialiasMode::amBicubic); }},
      {"LensEdgePixels", [](TBitmap* S, TBitmap* O) { LensTransform(S, O, 1.13, clNone, NoClipRect, TAntialiasMode::amBilinear); }},
      {"FisheyeOutward", [](TBitmap* S, TBitmap* O) { FisheyeTransform(S, O, 60, 35); }},
      {"FisheyeInward", [](TBitmap* S, TBitmap* O) { FisheyeTransform(S, O, -45, -80); }},
      {"InclineBilinear", [](TBitmap* S, TBitmap* O) { Incline(S, O, 0.2, -0.1, clNone, TAntialiasMode::amBilinear); }},
      {"Saturation", InPlace([](TBitmap* B) { Saturation(B, 60, NoClipRect); })},
      {"MixColor", InPlace([](TBitmap* B) { MixColor(B, clRed, 35, NoClipRect); })},
      {"ResampleLanczos3Reduce",
       [](TBitmap* S, TBitmap* O) { ResampleBitmap(std::max(1, S->Width() / 3), std::max(1, S->Height() / 4), 5, 0, S, O); }},
      {"ResampleMitchellEnlarge",
       [](TBitmap* S, TBitmap* O) { ResampleBitmap(S->Width() * 2 + 1, S->Height() + 3, 6, 0, S, O); }},
  };
}

class ParallelRoutines : public ::testing::TestWithParam<std::pair<int, int>> {};

TEST_P(ParallelRoutines, EightThreadsGiveTheBytesOfOne) {
  const auto [W, H] = GetParam();
  for (const auto& C : Routines()) {
    auto Src = gwtest::TestPicture(W, H, 7);
    TBitmap One, Many;
    {
      BandSetting S(1);
      C.Run(Src.get(), &One);
    }
    {
      BandSetting S(8);
      C.Run(Src.get(), &Many);
    }
    EXPECT_EQ(BytesOf(One), BytesOf(Many)) << C.Name << " on " << W << " x " << H;
  }
}

INSTANTIATE_TEST_SUITE_P(OddSizes, ParallelRoutines,
                         ::testing::Values(std::pair{257, 131}, std::pair{1, 999}, std::pair{999, 1},
                                           std::pair{40, 613}));

TEST(ParallelRoutines, TheFiltersChangeThePicture) {
  // Guards the comparison above against routines that silently did nothing.
  BandSetting S(8);
  for (const auto& C : Routines()) {
    auto Src = gwtest::TestPicture(257, 131, 7);
    TBitmap Out;
    C.Run(Src.get(), &Out);
    EXPECT_NE(BytesOf(Out), BytesOf(*Src)) << C.Name;
  }
}

// ---- A column kernel by strips against the general convolution ----

TEST(ConvolveColumns, GivesTheBytesOfConvolve) {
  struct Kernel {
    std::vector<int> Cells;
    int Divisor, Offset;
  };
  const Kernel Kernels[] = {
      {{1, 4, 6, 4, 1}, 16, 0},
      {{1, 2, 3, 4}, 10, 0},          // even height: one row further below
      {{-1, 0, 5, 0, -1}, 3, 7},      // negative weights, empty cells, an offset
      {{0, 0, 9, 0, 0}, 0, 0},        // divisor 0 counts as 1
      {{40000, 1, 40000}, 80001, 0},  // weights beyond 16 bits
      {{3, 1, 0, 0, 0}, 4, 0},        // only rows above: they are overwritten before they are read
      {{0, 0, 0, 2, 5}, 7, 0},        // only rows below
  };
  const TRect Rects[] = {NoClipRect, Rect(3, 2, 250, 120)};
  for (int Threads : {1, 8})
    for (const auto& K : Kernels)
      for (const TRect& R : Rects) {
        BandSetting S(Threads);
        TFilterMatrix M(1, static_cast<int>(K.Cells.size()));
        for (size_t i = 0; i < K.Cells.size(); ++i) M.SetValueXY(0, static_cast<int>(i), K.Cells[i]);
        M.SetDivisor(K.Divisor);
        M.SetOffset(K.Offset);
        auto Src = gwtest::TestPicture(257, 131, 29);
        TBitmap A, B;
        A.Assign(Src.get());
        B.Assign(Src.get());
        Convolve(&A, &M, 100, 0, R);
        ConvolveColumns(&B, &M, R);
        EXPECT_EQ(BytesOf(A), BytesOf(B)) << Threads << " threads, kernel of " << K.Cells.size();
        EXPECT_NE(BytesOf(A), BytesOf(*Src));
      }
}

// ---- A row kernel then a column kernel in one pass, against the two passes ----

TEST(ConvolveRowsThenColumns, GivesTheBytesOfTheRowPassThenTheColumnPass) {
  struct Kernel {
    std::vector<int> Cells;
    int Divisor, Offset;
  };
  auto Make = [](const Kernel& K, bool Column) {
    const int Length = static_cast<int>(K.Cells.size());
    auto M = std::make_unique<TFilterMatrix>(Column ? 1 : Length, Column ? Length : 1);
    for (int i = 0; i < Length; ++i)
      if (Column) M->SetValueXY(0, i, K.Cells[size_t(i)]);
      else M->SetValueXY(i, 0, K.Cells[size_t(i)]);
    M->SetDivisor(K.Divisor);
    M->SetOffset(K.Offset);
    return M;
  };
  // Pairs of kernels: the blur's own, even lengths (one cell further right or down),
  // negative weights with an offset, empty cells at either end, a divisor of 0, a single
  // cell, an odd count of weighing cells, weights beyond 16 bits, sums beyond 32 bits,
  // and a column kernel that reaches only below (taken by the two passes).
  std::vector<std::pair<std::unique_ptr<TFilterMatrix>, std::unique_ptr<TFilterMatrix>>> Pairs;
  for (int Radius : {1, 2, 3, 7})
    Pairs.emplace_back(PowerDiscMatrix(Radius, 0, 1.69, 1.0), PowerDiscMatrix(0, Radius, 1.69, 1.0));
  const std::pair<Kernel, Kernel> Made[] = {
      {{{1, 2, 3, 4}, 10, 0}, {{1, 4, 6, 4, 1, 2}, 18, 0}},
      {{{-1, 0, 5, 0, -1}, 3, 7}, {{0, 2, -1, 3}, 2, -5}},
      {{{0, 0, 9, 0, 0}, 0, 0}, {{0, 1, 0}, 0, 0}},
      {{{7}, 7, 0}, {{3, 1, 1}, 5, 0}},
      {{{40000, 1, 40000}, 80001, 0}, {{1, 40000, 1}, 40002, 0}},
      {{{1, 2, 1}, 4, 0}, {{3000000, 1, 3000000}, 6000001, 0}},
      {{{1, 2, 1}, 4, 0}, {{0, 0, 1, 2}, 3, 0}},
  };
  for (const auto& [R, C] : Made) Pairs.emplace_back(Make(R, false), Make(C, true));
  const std::pair<int, int> Sizes[] = {{1, 1}, {2, 9}, {9, 2}, {37, 23}, {131, 77}};
  for (auto [W, H] : Sizes) {
    const TRect Rects[] = {NoClipRect, Rect(1, 1, W - 1, H - 1), Rect(W / 3, H / 2, W + 5, H + 4),
                           Rect(-3, H / 3, W / 2 + 1, H / 3 + 1)};
    auto Src = gwtest::TestPicture(W, H, 31);
    for (const auto& [RowK, ColK] : Pairs)
      for (const TRect& R : Rects) {
        TBitmap Two;
        Two.Assign(Src.get());
        {
          BandSetting S(1);
          Convolve(&Two, RowK.get(), 100, 0, R);
          ConvolveColumns(&Two, ColK.get(), R);
        }
        for (int Threads : {1, 3, 8}) {
          BandSetting S(Threads);
          TBitmap One;
          One.Assign(Src.get());
          ConvolveRowsThenColumns(&One, RowK.get(), ColK.get(), R);
          ASSERT_EQ(BytesOf(One), BytesOf(Two)) << W << " x " << H << ", kernels of " << RowK->Width() << " and "
                                                << ColK->Height() << ", rect " << R.Left << "," << R.Top << ","
                                                << R.Right << "," << R.Bottom << ", " << Threads << " threads";
        }
      }
  }
}

TEST(ConvolveRowsThenColumns, TheGaussianBlurIsItsTwoPasses) {
  auto Src = gwtest::TestPicture(203, 97, 5);
  for (int Radius : {1, 2, 4, 12})
    for (int Threads : {1, 8}) {
      BandSetting S(Threads);
      TBitmap Blurred, Two;
      Blurred.Assign(Src.get());
      Two.Assign(Src.get());
      GaussianBlur(&Blurred, Radius, Rect(4, 3, 190, 97));
      Convolve(&Two, PowerDiscMatrix(Radius, 0, 1.69, 1.0).get(), 100, 0, Rect(4, 3, 190, 97));
      ConvolveColumns(&Two, PowerDiscMatrix(0, Radius, 1.69, 1.0).get(), Rect(4, 3, 190, 97));
      EXPECT_EQ(BytesOf(Blurred), BytesOf(Two)) << "radius " << Radius << ", " << Threads << " threads";
      EXPECT_NE(BytesOf(Blurred), BytesOf(*Src)) << "radius " << Radius;
    }
}

// ---- The 3 x 3 smoothing and a small kernel in one pass ----

TEST(SmoothThenConvolve, GivesTheBytesOfTheTwoConvolutions) {
  auto Made = [](std::vector<int> Cells, int Divisor, int Offset) {
    const int Side = Cells.size() == 9 ? 3 : 5;
    auto M = std::make_unique<TFilterMatrix>(Side, Side);
    for (int i = 0; i < Side * Side; ++i) M->SetValueXY(i % Side, i / Side, Cells[size_t(i)]);
    M->SetDivisor(Divisor);
    M->SetOffset(Offset);
    return M;
  };
  struct TCase {
    std::unique_ptr<TFilterMatrix> K;
    int Percent, Threshold;
  };
  std::vector<TCase> Cases;
  // The unsharp mask of radius 1 at gains whose moves take 16 bits (1, 33, 100, 150, 333,
  // 500, past 500) or 32 (199, 287); with a threshold (two passes).
  for (int Percent : {1, 33, 100, 150, 199, 287, 333, 500, 900})
    Cases.push_back({UnsharpMatrix(1, 3.0, 1.0), Percent, 0});
  Cases.push_back({UnsharpMatrix(1, 3.0, 1.0), 333, 12});
  // Every cell weighing, an offset, a divisor of 0; weights too large for 16 bits and a
  // divisor other than 1 (two passes); a 5 x 5 kernel (two passes); no percent at all.
  Cases.push_back({Made({1, -2, 3, -4, 9, -4, 3, -2, 1}, 1, 17), 250, 0});
  Cases.push_back({Made({0, -1, 0, -1, 6, -1, 0, -1, 0}, 0, -40), 100, 0});
  Cases.push_back({Made({0, 0, 0, 0, 200, 0, 0, 0, -199}, 1, 0), 333, 0});
  Cases.push_back({Made({1, 2, 1, 2, 4, 2, 1, 2, 1}, 16, 0), 333, 0});
  Cases.push_back({UnsharpMatrix(2, 3.0, 1.0), 333, 0});
  Cases.push_back({UnsharpMatrix(1, 3.0, 1.0), 0, 0});
  // Noise and hard black and white edges, so that the results leave the byte both ways.
  auto Noisy = [](int W, int H) {
    return gwtest::MakeBitmap(W, H, [](int x, int y) {
      const uint32_t V = uint32_t(x * 2654435761u) ^ uint32_t(y * 40503u);
      return (x / 2 + y) % 3 == 0 ? RGB(V & 255, (V >> 8) & 255, (V >> 16) & 255)
                                  : ((x + y / 2) % 2 ? clWhite : clBlack);
    });
  };
  const std::pair<int, int> Sizes[] = {{1, 1}, {2, 9}, {9, 2}, {6, 4}, {37, 23}, {131, 77}};
  for (auto [W, H] : Sizes) {
    const TRect Rects[] = {NoClipRect, Rect(1, 1, W - 1, H - 1), Rect(W / 3, H / 2, W + 5, H + 4),
                           Rect(-3, H / 3, W / 2 + 1, H / 3 + 1)};
    for (int Picture = 0; Picture < 2; ++Picture) {
      auto Src = Picture == 0 ? gwtest::TestPicture(W, H, 13) : Noisy(W, H);
      for (const TCase& C : Cases)
        for (const TRect& R : Rects) {
          TBitmap Two;
          Two.Assign(Src.get());
          {
            BandSetting S(1);
            Convolve(&Two, Matrix3x3FromConst(MatrixGauss3x3).get(), 100, 0, R);
            Convolve(&Two, C.K.get(), C.Percent, C.Threshold, R);
          }
          for (int Threads : {1, 3, 8}) {
            BandSetting S(Threads);
            TBitmap One;
            One.Assign(Src.get());
            SmoothThenConvolve(&One, C.K.get(), C.Percent, C.Threshold, R);
            ASSERT_EQ(BytesOf(One), BytesOf(Two))
                << W << " x " << H << ", picture " << Picture << ", kernel " << C.K->Width() << " centre "
                << C.K->GetValueXY(C.K->Width() / 2, C.K->Height() / 2) << ", percent " << C.Percent << ", rect "
                << R.Left << "," << R.Top << "," << R.Right << "," << R.Bottom << ", " << Threads << " threads";
          }
        }
    }
  }
}

TEST(SmoothThenConvolve, TheUnsharpMaskSharpens) {
  // A soft edge comes out steeper: darker on its dark side, lighter on its light side.
  auto Src = gwtest::MakeBitmap(40, 8, [](int x, int) {
    const int V = std::clamp(60 + (x - 15) * 20, 60, 200);
    return RGB(V, V, V);
  });
  TBitmap B;
  B.Assign(Src.get());
  UnsharpMask(&B, 1, 333, 0, true, NoClipRect, true);
  const uint8_t* Before = Src->ScanLine(4);
  const uint8_t* After = B.ScanLine(4);
  EXPECT_LT(After[3 * 15], Before[3 * 15]);
  EXPECT_GT(After[3 * 22], Before[3 * 22]);
  EXPECT_EQ(After[3 * 2], Before[3 * 2]);
}

// ---- The gamma and the saturation row by row ----

TEST(GammaThenSaturation, GivesTheBytesOfTheGammaThenTheSaturation) {
  // Gammas that change nothing or are refused among real ones; percents none, either way,
  // beyond the narrow forms.
  const double Gammas[] = {1.33, 0.45, 1.0, 0.0, std::nan("")};
  const int Percents[] = {77, -60, 0, 400};
  const std::pair<int, int> Sizes[] = {{1, 1}, {33, 5}, {97, 41}};
  for (auto [W, H] : Sizes) {
    const TRect Rects[] = {NoClipRect, Rect(1, 1, W - 1, H), Rect(-4, H / 2, W / 2 + 1, H / 2 + 1)};
    auto Src = gwtest::TestPicture(W, H, 19);
    for (double G : Gammas)
      for (int Percent : Percents)
        for (const TRect& R : Rects) {
          TBitmap Two;
          Two.Assign(Src.get());
          {
            BandSetting S(1);
            Gamma(&Two, G, R);
            Saturation(&Two, Percent, R);
          }
          for (int Threads : {1, 8}) {
            BandSetting S(Threads);
            TBitmap One;
            One.Assign(Src.get());
            GammaThenSaturation(&One, G, Percent, R);
            ASSERT_EQ(BytesOf(One), BytesOf(Two)) << W << " x " << H << ", gamma " << G << ", percent " << Percent
                                                  << ", rect " << R.Left << "," << R.Top << ", " << Threads << " threads";
          }
        }
  }
}

// ---- The per-channel median against a plain sort of each window ----

TEST(ChannelMedian, EachChannelTakesTheRankOfItsSortedWindow) {
  // Radii 1 and 2 go through the sorting network, 3 through the sliding histogram.
  for (int Radius : {1, 2, 3})
    for (auto [W, H] : {std::pair{37, 23}, std::pair{1, 9}, std::pair{70, 2}}) {
      auto Src = gwtest::TestPicture(W, H, 19);
      TBitmap Out;
      Out.Assign(Src.get());
      DeNoiseRGB(&Out, Radius, 100, 0, NoClipRect);
      const int Count = (2 * Radius + 1) * (2 * Radius + 1);
      for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
          for (int c = 0; c < 3; ++c) {
            std::vector<int> V;
            for (int dy = -Radius; dy <= Radius; ++dy)
              for (int dx = -Radius; dx <= Radius; ++dx)
                V.push_back(Src->ScanLine(std::clamp(y + dy, 0, H - 1))[std::clamp(x + dx, 0, W - 1) * 3 + c]);
            std::sort(V.begin(), V.end());
            // The first value at which the running count reaches Count div 2.
            ASSERT_EQ(Out.ScanLine(y)[x * 3 + c], V[Count / 2 - 1])
                << "radius " << Radius << " on " << W << " x " << H << " at " << x << "," << y << " channel " << c;
          }
    }
}

TEST(ChannelMedian, PartialStrengthAndThresholdMoveOnlyFarChannels) {
  auto Src = gwtest::TestPicture(41, 17, 23);
  TBitmap Full, Part;
  Full.Assign(Src.get());
  Part.Assign(Src.get());
  DeNoiseRGB(&Full, 2, 100, 0, NoClipRect);
  DeNoiseRGB(&Part, 2, 40, 3, NoClipRect);
  int Moved = 0;
  for (int y = 0; y < 17; ++y)
    for (int b = 0; b < 41 * 3; ++b) {
      const int O = Src->ScanLine(y)[b], M = Full.ScanLine(y)[b];
      const int Want = std::abs(O - M) >= 3 ? O + 40 * (M - O) / 100 : O;
      ASSERT_EQ(Part.ScanLine(y)[b], Want) << y << "," << b;
      Moved += Want != O;
    }
  EXPECT_GT(Moved, 0);
}

// ---- Progress ----

TEST(BandProgress, ReportsRisingPositionsFromTheCallingThreadOnly) {
  BandSetting S(8);
  ResetProgressState();
  Progress::State.StartDelay = 0;
  Progress::State.Interval = 0;
  const auto Caller = std::this_thread::get_id();
  std::vector<std::vector<int>> Runs;  // the percentages after each begin
  bool ForeignThread = false;
  Progress::ProgressHook = [&](uint8_t Kind, int Value, int) {
    if (std::this_thread::get_id() != Caller) ForeignThread = true;
    if (Kind == 0) Runs.emplace_back();
    if (Kind == 1 && !Runs.empty()) Runs.back().push_back(Value);
  };
  auto B = gwtest::TestPicture(64, 2000, 3);
  GaussianBlur(B.get(), 5, NoClipRect);  // two passes
  TBitmap Turned;
  RotateBitmapTo(B.get(), &Turned, 10, true, clWhite, TAntialiasMode::amBilinear);
  DeNoiseRGB(B.get(), 1, 100, 0, NoClipRect);
  ResetProgressState();
  EXPECT_FALSE(ForeignThread);
  ASSERT_EQ(Runs.size(), 4u);
  for (const auto& Run : Runs) {
    ASSERT_FALSE(Run.empty());
    for (size_t i = 1; i < Run.size(); ++i) EXPECT_GT(Run[i], Run[i - 1]);
    EXPECT_LE(Run.back(), 100);
  }
}

TEST(BandProgress, OneThreadStepsLikeThePlainLoop) {
  ResetProgressState();
  Progress::State.StartDelay = 0;
  Progress::State.Interval = 0;
  std::vector<int> Percents;
  Progress::ProgressHook = [&](uint8_t Kind, int Value, int) {
    if (Kind == 1) Percents.push_back(Value);
  };
  ProgressStep(0, 8);
  TBandProgress P(2);
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(P.Step());
  TBandProgress Scaled(0, 8, 2);  // a loop of 2 rows over the same total of 8
  for (int i = 0; i < 2; ++i) EXPECT_TRUE(Scaled.Step());
  ProgressStep(2, 0);
  ResetProgressState();
  EXPECT_EQ(Percents, (std::vector<int>{25, 38, 50, 0, 50}));
}

TEST(BandProgress, AStopOnTheCallingThreadReachesTheOtherBands) {
  ResetProgressState();
  Progress::State.StartDelay = 0;
  Progress::State.Interval = 0;
  Progress::ProgressHook = [](uint8_t Kind, int, int) {
    if (Kind == 1) Progress::State.Aborted = true;  // the user's stop during the first report
  };
  ProgressStep(0, 100);
  TBandProgress P;
  EXPECT_TRUE(P.Step());
  bool OtherBeforeStop = false, OtherAfterStop = true;
  std::thread Other([&] { OtherBeforeStop = P.Step(); });
  Other.join();
  EXPECT_FALSE(P.Step());  // the protocol says stop at the caller's next step
  std::thread Later([&] { OtherAfterStop = P.Step(); });
  Later.join();
  ResetProgressState();
  EXPECT_TRUE(OtherBeforeStop);
  EXPECT_FALSE(OtherAfterStop);
  EXPECT_TRUE(P.Stopped());
}

// ---- The turn by stepping against the turn pixel by pixel ----

// The turn as it was computed before: each pixel from the exact source point through the
// sampler.
void TurnPixelByPixel(const TBitmap* Src, TBitmap* Dest, double Angle, bool Enlarge, TColor BackColor,
                      TAntialiasMode Mode) {
  const int W = Src->Width(), H = Src->Height();
  double S, C;
  RotationSinCos(Angle, S, C);
  int NW = W, NH = H;
  if (Enlarge) RotatedSize(W, H, Angle, NW, NH);
  SetBitmap24(Dest, NW, NH, BackColor);
  const double CX = (W - 1) / 2.0, CY = (H - 1) / 2.0;
  const double DX0 = (NW - 1) / 2.0, DY0 = (NH - 1) / 2.0;
  TScanLinesManagerEx Man(const_cast<TBitmap*>(Src), NoClipRect);
  SetSamplerBackground(Man, BackColor);
  Man.SetAntialiasMode(Mode);
  for (int j = 0; j < NH; ++j) {
    TRGB* D = RGBRow(Dest, j);
    const double V = j - DY0;
    for (int i = 0; i < NW; ++i) {
      const double U = i - DX0;
      D[i] = Man.GetPixel_A(CX + U * C + V * S, CY - U * S + V * C);
    }
  }
}

TEST(RotateByStepping, MatchesThePixelByPixelTurnWithinOneStep) {
  const double Angles[] = {0.5, 1, 7.3, 30, 45, 89.9, 90, 135, 180, 200.7, 270, -33, 359.99};
  const std::pair<int, int> Sizes[] = {{1, 1}, {2, 3}, {17, 5}, {64, 48}, {131, 257}};
  const TAntialiasMode Modes[] = {TAntialiasMode::amBilinear, TAntialiasMode::amBicubic, TAntialiasMode::amMitchell, TAntialiasMode::amLagrange};
  BandSetting Threads(8);
  for (auto [W, H] : Sizes) {
    auto Src = gwtest::TestPicture(W, H, 11);
    for (double A : Angles)
      for (TAntialiasMode M : Modes)
        for (bool Enlarge : {false, true}) {
          const TColor Back = Enlarge ? clNone : clWhite;
          TBitmap Fast, Reference;
          RotateBitmapTo(Src.get(), &Fast, A, Enlarge, Back, M);
          TurnPixelByPixel(Src.get(), &Reference, A, Enlarge, Back, M);
          const auto F = BytesOf(Fast), R = BytesOf(Reference);
          ASSERT_EQ(F.size(), R.size());
          int Worst = 0;
          size_t Off = 0;
          for (size_t i = 0; i < F.size(); ++i) {
            const int D = std::abs(int(F[i]) - int(R[i]));
            Worst = std::max(Worst, D);
            Off += D != 0;
          }
          const std::string Where = std::to_string(W) + "x" + std::to_string(H) + " by " + std::to_string(A) +
                                    " mode " + std::to_string(int(M)) + (Enlarge ? " enlarged" : "");
          EXPECT_LE(Worst, 1) << Where;
          // Differences come only from rounding ties: a handful of bytes.
          EXPECT_LE(Off, F.size() / 50 + 8) << Where;
        }
  }
}

// The vector mixes (where the processor has them) give the plain mixes' bytes, on one
// thread and on eight, for every sampler, with the background and with the edge repeated,
// on pictures narrow enough that most pixels read near an edge and wide enough that most
// do not.
TEST(RotateByStepping, VectorMixesGiveThePlainBytes) {
  const double Angles[] = {0.5, 30, 45, 135, 200.7, -33};
  const std::pair<int, int> Sizes[] = {{2, 3}, {6, 9}, {64, 48}, {131, 257}};
  const TAntialiasMode Modes[] = {TAntialiasMode::amBilinear, TAntialiasMode::amBicubic, TAntialiasMode::amMitchell,
                                  TAntialiasMode::amLagrange};
  for (auto [W, H] : Sizes) {
    auto Src = gwtest::TestPicture(W, H, 5);
    for (double A : Angles)
      for (TAntialiasMode M : Modes)
        for (bool Enlarge : {false, true}) {
          const TColor Back = Enlarge ? clWhite : clNone;
          PixelRuns::SetRunLevel(PixelRuns::TRunLevel::Plain);
          TBitmap Plain;
          {
            BandSetting One(1);
            RotateBitmapTo(Src.get(), &Plain, A, Enlarge, Back, M);
          }
          const auto Expected = BytesOf(Plain);
          for (PixelRuns::TRunLevel Level : PixelRuns::kRunLevels) {
            if (!PixelRuns::SetRunLevel(Level)) continue;
            for (int Threads : {1, 8}) {
              BandSetting Bands(Threads);
              TBitmap Turned;
              RotateBitmapTo(Src.get(), &Turned, A, Enlarge, Back, M);
              EXPECT_EQ(BytesOf(Turned), Expected) << W << "x" << H << " by " << A << " mode " << int(M)
                                                   << (Enlarge ? " enlarged " : " ") << PixelRuns::RunLevelName(Level)
                                                   << ", " << Threads << " threads";
            }
          }
        }
  }
  PixelRuns::SetRunLevel(PixelRuns::BestRunLevel());
}

}  // namespace
