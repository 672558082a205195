// The search for the pixels that start a pencil stroke: every form (a pixel at a time,
// eight seeds at a time, sixteen with the bounds as steps) finds the starts and seeds of
// the plain walk of the generator, pixel by pixel, on rows of every length.
#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "pixel/BmpData24.h"
#include "pixel/StrokeStarts.h"
#include "platform/Arith.h"

namespace {

constexpr int Sums = TStrokeStartBounds::Sums;

// The pencils' bounds for a level step and a density: a pixel starts a stroke when its
// draw below a chance from its grey is 0, that is when the next seed is below 2^32 / chance
// rounded up.
std::vector<uint64_t> PencilBelow(int Step, int Density) {
  std::vector<uint64_t> Below(Sums);
  for (int Sum = 0; Sum < Sums; ++Sum) {
    const int64_t Range = (Step * ((Sum / 3) / Step + 1) * (10 - Density)) / 3;
    constexpr uint64_t All = uint64_t{1} << 32;
    Below[size_t(Sum)] = Range <= 0 ? All : (All + uint64_t(Range) - 1) / uint64_t(Range);
  }
  return Below;
}

std::vector<uint32_t> AtMostOf(const std::vector<uint64_t>& Below) {
  std::vector<uint32_t> A(Below.size());
  for (size_t i = 0; i < Below.size(); ++i) A[i] = uint32_t(Below[i] - 1);
  return A;
}

struct TStart {
  int X;
  uint32_t Seed;
  bool operator==(const TStart&) const = default;
};

// The walk the pencils made before any vector form: each pixel takes the next seed and
// starts a stroke when the seed is below its bound. Returns the starts and the last seed.
std::pair<std::vector<TStart>, uint32_t> PlainStarts(const std::vector<TRGB>& Row, int x, int End, uint32_t S,
                                                     const std::vector<uint64_t>& Below) {
  std::vector<TStart> Out;
  for (; x < End; ++x) {
    S = NextRandSeed(S);
    const TRGB P = Row[size_t(x)];
    if (S >= Below[P.Blue + P.Green + P.Red]) continue;
    Out.push_back({x, S});
  }
  return {Out, S};
}

// The same walk made as the pencils make it with Form: the search while eight pixels are
// left, the last ones a pixel at a time.
std::pair<std::vector<TStart>, uint32_t> FormStarts(TStrokeStartForm Form, const std::vector<TRGB>& Row, int x,
                                                    int End, uint32_t S, const TStrokeStartBounds& Bounds) {
  std::vector<TStart> Out;
  for (; x < End; ++x) {
    if (Form != TStrokeStartForm::Plain && End - x >= 8) {
      bool Starts = false;
      const int Found = NextStrokeStart(Form, Row.data(), x, End, S, Bounds, Starts);
      EXPECT_GE(Found, x);
      if (!Starts) {
        EXPECT_LT(End - Found, 8);
        x = Found - 1;
        continue;
      }
      x = Found;
    } else {
      bool Starts = false;
      const int Found = NextStrokeStart(TStrokeStartForm::Plain, Row.data(), x, x + 1, S, Bounds, Starts);
      EXPECT_EQ(Found, Starts ? x : x + 1);
      if (!Starts) continue;
    }
    Out.push_back({x, S});
  }
  return {Out, S};
}

// A row of pixels from a generator: dark, light or anything, as Kind says.
std::vector<TRGB> RowOf(int N, uint32_t Seed, int Kind) {
  std::vector<TRGB> Row(size_t(N) + 16);  // room past the end, as a bitmap row may have
  for (TRGB& P : Row) {
    Seed = NextRandSeed(Seed);
    const uint8_t A = uint8_t(Seed >> 24), B = uint8_t(Seed >> 16), C = uint8_t(Seed >> 8);
    if (Kind == 0)
      P = {uint8_t(A / 8), uint8_t(B / 8), uint8_t(C / 8)};
    else if (Kind == 1)
      P = {uint8_t(255 - A / 8), uint8_t(255 - B / 8), uint8_t(255 - C / 8)};
    else
      P = {A, B, C};
  }
  return Row;
}

struct TBoundsCase {
  const char* Name;
  std::vector<uint64_t> Below;
  int Divisor;
  bool Stepped;  // whether the bounds are steps of Sum / Divisor
};

std::vector<TBoundsCase> BoundsCases() {
  std::vector<TBoundsCase> Cases;
  for (int Step : {1, 5, 9, 12, 30, 255})
    for (int Density : {0, 4, 7, 9})
      Cases.push_back({"pencils", PencilBelow(Step, Density), 3 * Step, (Sums - 1) / (3 * Step) < 32});
  // Every seed starts (a chance of 0 or less), no seed starts but the seed 0.
  Cases.push_back({"every seed", std::vector<uint64_t>(Sums, uint64_t{1} << 32), 36, true});
  Cases.push_back({"seed 0 only", std::vector<uint64_t>(Sums, 1), 36, true});
  // Bounds that change within what the divisor would take as one step.
  std::vector<uint64_t> Ragged = PencilBelow(12, 3);
  Ragged[100] = Ragged[101] + 7;
  Cases.push_back({"ragged", Ragged, 36, false});
  // The pencils' bounds with a divisor they are not steps of.
  Cases.push_back({"wrong divisor", PencilBelow(12, 3), 30, false});
  return Cases;
}

TEST(StrokeStarts, BoundsAreSteppedOnlyWhereEverySumHasItsBound) {
  for (const TBoundsCase& C : BoundsCases()) {
    const std::vector<uint32_t> AtMost = AtMostOf(C.Below);
    const TStrokeStartBounds Bounds(AtMost.data(), C.Divisor);
    EXPECT_EQ(Bounds.Stepped(), C.Stepped) << C.Name << " divisor " << C.Divisor;
    if (!Bounds.Stepped()) continue;
    for (int Sum = 0; Sum < Sums; ++Sum) {
      const uint32_t Step = (uint32_t(Sum) * Bounds.StepMult()) >> TStrokeStartBounds::StepShift;
      ASSERT_LT(Step, 32u);
      ASSERT_EQ(Bounds.Steps()[Step], AtMost[size_t(Sum)]) << C.Name << " sum " << Sum;
    }
  }
}

TEST(StrokeStarts, EveryFormFindsThePlainWalksStartsAndSeeds) {
  for (const TBoundsCase& C : BoundsCases()) {
    const std::vector<uint32_t> AtMost = AtMostOf(C.Below);
    const TStrokeStartBounds Bounds(AtMost.data(), C.Divisor);
    for (TStrokeStartForm Form : {TStrokeStartForm::Plain, TStrokeStartForm::Eight, TStrokeStartForm::Sixteen}) {
      if (!StrokeStartFormRuns(Form, Bounds)) continue;
      for (int N : {0, 1, 7, 8, 9, 15, 16, 17, 23, 24, 31, 32, 33, 47, 63, 100, 257, 1000})
        for (int Kind = 0; Kind < 3; ++Kind)
          for (uint32_t Seed : {0u, 1u, 0x9E3779B9u, 0xFFFFFFFFu}) {
            const std::vector<TRGB> Row = RowOf(N, Seed ^ uint32_t(N * 131 + Kind), Kind);
            for (int x0 : {0, 1, 5, 13}) {
              if (x0 > N) continue;
              const auto Want = PlainStarts(Row, x0, N, Seed, C.Below);
              const auto Got = FormStarts(Form, Row, x0, N, Seed, Bounds);
              ASSERT_EQ(Got.first, Want.first)
                  << C.Name << " form " << int(Form) << " width " << N << " from " << x0 << " kind " << Kind;
              ASSERT_EQ(Got.second, Want.second) << C.Name << " form " << int(Form) << " width " << N;
            }
          }
    }
  }
}

// The widest form is one that runs, and on a processor with the sixteen-seed form the
// pencils' bounds at their level steps take it.
TEST(StrokeStarts, WidestFormRunsForTheBounds) {
  for (const TBoundsCase& C : BoundsCases()) {
    const std::vector<uint32_t> AtMost = AtMostOf(C.Below);
    const TStrokeStartBounds Bounds(AtMost.data(), C.Divisor);
    const TStrokeStartForm Widest = WidestStrokeStartForm(Bounds);
    EXPECT_TRUE(StrokeStartFormRuns(Widest, Bounds)) << C.Name;
    if (!Bounds.Stepped()) {
      EXPECT_NE(Widest, TStrokeStartForm::Sixteen) << C.Name;
    } else if (StrokeStartFormRuns(TStrokeStartForm::Sixteen, Bounds)) {
      EXPECT_EQ(Widest, TStrokeStartForm::Sixteen) << C.Name;
    }
  }
}

}  // namespace
