#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "pixel/PixelRuns.h"

namespace {

using PixelRuns::TRunLevel;

std::vector<uint8_t> Noise(size_t N, uint32_t Seed) {
  std::vector<uint8_t> V(N);
  for (auto& B : V) {
    Seed = Seed * 1664525u + 1013904223u;
    B = uint8_t(Seed >> 24);
  }
  return V;
}

// A table without structure, so that a lookup in the wrong chunk or lane shows.
std::vector<uint8_t> SomeTable(int Shift) {
  std::vector<uint8_t> T(256);
  for (int v = 0; v < 256; ++v) T[v] = uint8_t((v * 7 + Shift) ^ (v >> 3));
  return T;
}

// The definition, written out.
uint8_t DirectLum(const uint8_t* P) { return uint8_t((0.11 * P[0] + 0.59 * P[1]) + 0.3 * P[2]); }

// Pixel counts around the steps of every form (16, 32 and 64 pixels) and beyond the
// 255 steps after which the range sums fold their partial sums.
const size_t kCounts[] = {0, 1, 2, 15, 16, 17, 21, 31, 32, 33, 63, 64, 65, 127, 128, 129, 250, 1000, 8161, 16400};

// Every test runs once per form; forms the processor lacks are skipped.
class RunForms : public ::testing::TestWithParam<TRunLevel> {
 protected:
  void SetUp() override {
    if (!PixelRuns::RunLevelAvailable(GetParam())) GTEST_SKIP() << "not on this processor";
    ASSERT_TRUE(PixelRuns::SetRunLevel(GetParam()));
  }
  void TearDown() override { PixelRuns::SetRunLevel(PixelRuns::BestRunLevel()); }
};

TEST_P(RunForms, TablesMapEveryByte) {
  const auto TB = SomeTable(1), TG = SomeTable(90), TR = SomeTable(201);
  for (size_t N : kCounts)
    for (size_t Offset : {size_t(1), size_t(2)}) {
      const auto Orig = Noise(N * 3 + 4, uint32_t(N + Offset));
      auto A = Orig;
      PixelRuns::MapBytes(A.data() + Offset, N * 3, TB.data());
      for (size_t i = 0; i < A.size(); ++i) {
        const bool Inside = i >= Offset && i < Offset + N * 3;
        ASSERT_EQ(A[i], Inside ? TB[Orig[i]] : Orig[i]) << "N " << N << " byte " << i;
      }
      A = Orig;
      PixelRuns::MapChannels(A.data() + Offset, N, TB.data(), TG.data(), TR.data());
      const std::vector<uint8_t>* T[3] = {&TB, &TG, &TR};
      for (size_t i = 0; i < A.size(); ++i) {
        const bool Inside = i >= Offset && i < Offset + N * 3;
        ASSERT_EQ(A[i], Inside ? (*T[(i - Offset) % 3])[Orig[i]] : Orig[i]) << "N " << N << " byte " << i;
      }
    }
}

TEST_P(RunForms, TablesSeeEveryValue) {
  // Each of the 256 values at every position of a 96-byte step, through a table that
  // sends every value elsewhere.
  std::vector<uint8_t> T(256), P(256 * 97);
  for (int v = 0; v < 256; ++v) T[v] = uint8_t(255 - v * 3);
  for (size_t i = 0; i < P.size(); ++i) P[i] = uint8_t(i);
  auto A = P;
  PixelRuns::MapBytes(A.data(), A.size(), T.data());
  for (size_t i = 0; i < P.size(); ++i) ASSERT_EQ(A[i], T[P[i]]) << i;
  A = P;
  PixelRuns::MapChannels(A.data(), A.size() / 3, T.data(), T.data(), T.data());
  for (size_t i = 0; i < A.size() / 3 * 3; ++i) ASSERT_EQ(A[i], T[P[i]]) << i;
}

TEST_P(RunForms, LuminosityOfEveryColour) {
  // All 2^24 colours against the double formula.
  const size_t N = size_t(1) << 24;
  std::vector<uint8_t> P(3 * N), Want(N);
  for (uint32_t c = 0; c < N; ++c) {
    P[3 * c] = uint8_t(c);
    P[3 * c + 1] = uint8_t(c >> 8);
    P[3 * c + 2] = uint8_t(c >> 16);
    Want[c] = DirectLum(&P[3 * c]);
  }
  std::vector<uint8_t> Got(N);
  PixelRuns::Luminosity(P.data(), N, Got.data());
  for (size_t c = 0; c < N; ++c) ASSERT_EQ(Got[c], Want[c]) << "colour " << c;
  // (23, 23, 23) gives 22, pure red 76, pure blue 28.
  EXPECT_EQ(Got[23 | 23 << 8 | 23 << 16], 22);
  EXPECT_EQ(Got[255 << 16], 76);
  EXPECT_EQ(Got[255], 28);

  for (auto [From, Count] : {std::pair<size_t, size_t>{1000, 5000}, {0, N}, {77, 33}}) {
    uint8_t Mn = 255, Mx = 0, WMn = 255, WMx = 0;
    PixelRuns::LumBounds(P.data() + 3 * From, Count, Mn, Mx);
    for (size_t c = From; c < From + Count; ++c) {
      WMn = std::min(WMn, Want[c]);
      WMx = std::max(WMx, Want[c]);
    }
    EXPECT_EQ(Mn, WMn) << From;
    EXPECT_EQ(Mx, WMx) << From;
  }
  for (auto [Lo, Hi] : {std::pair<int, int>{0, 255}, {22, 76}, {200, 100}, {128, 128}}) {
    uint64_t Below = 1, Above = 2, WBelow = 1, WAbove = 2;  // the counts add
    PixelRuns::LumZones(P.data(), N, uint8_t(Lo), uint8_t(Hi), Below, Above);
    for (size_t c = 0; c < N; ++c) {
      WBelow += Want[c] < Lo;
      WAbove += Want[c] > Hi;
    }
    EXPECT_EQ(Below, WBelow) << Lo;
    EXPECT_EQ(Above, WAbove) << Lo;
  }
  PixelRuns::GreyRun(P.data(), N);
  for (size_t c = 0; c < N; ++c)
    ASSERT_TRUE(P[3 * c] == Want[c] && P[3 * c + 1] == Want[c] && P[3 * c + 2] == Want[c]) << "colour " << c;
}

TEST_P(RunForms, LuminosityOfGreysAmongColours) {
  // Runs of greys, alone and mixed with colours, at several offsets: the greys whose
  // double sum falls short (23 gives 22) must keep their value in every step position.
  for (int Mix = 0; Mix < 3; ++Mix)
    for (size_t Start : {size_t(0), size_t(5), size_t(40)}) {
      const size_t N = 256 * 3 + Start;
      auto P = Noise(3 * N, uint32_t(Mix * 100 + Start));
      for (size_t i = Start; i < N; ++i)
        if (Mix == 0 || (Mix == 1 && i % 2 == 0) || (Mix == 2 && i % 7 != 3))
          P[3 * i] = P[3 * i + 1] = P[3 * i + 2] = uint8_t(i * 5);
      std::vector<uint8_t> Got(N);
      PixelRuns::Luminosity(P.data(), N, Got.data());
      for (size_t i = 0; i < N; ++i) ASSERT_EQ(Got[i], DirectLum(&P[3 * i])) << Mix << " " << Start << " " << i;
      auto Q = P;
      PixelRuns::GreyRun(Q.data(), N);
      for (size_t i = 0; i < 3 * N; ++i) ASSERT_EQ(Q[i], DirectLum(&P[i / 3 * 3])) << Mix << " " << Start << " " << i;
    }
}

TEST_P(RunForms, ChannelStatistics) {
  for (size_t N : kCounts)
    for (int Kind = 0; Kind < 2; ++Kind) {
      // Noise, and all-255 pixels whose sums would overflow a partial sum folded too late.
      auto P = Noise(N * 3 + 1, uint32_t(N) + 7);
      if (Kind == 1) std::fill(P.begin(), P.end(), uint8_t(255));
      const uint8_t* Run = P.data() + 1;
      PixelRuns::TChannelBounds B, WB;
      PixelRuns::Bounds(Run, N, B);
      for (size_t i = 0; i < 3 * N; ++i) {
        WB.Min[i % 3] = std::min(WB.Min[i % 3], Run[i]);
        WB.Max[i % 3] = std::max(WB.Max[i % 3], Run[i]);
      }
      for (int c = 0; c < 3; ++c) {
        EXPECT_EQ(B.Min[c], WB.Min[c]) << N << " " << Kind;
        EXPECT_EQ(B.Max[c], WB.Max[c]) << N << " " << Kind;
      }
      for (auto [Lo, Hi] : {std::pair<int, int>{0, 255}, {77, 177}, {200, 100}, {128, 128}, {255, 255}}) {
        PixelRuns::TChannelSums S, W;
        S.Sum[1] = W.Sum[1] = 1000;  // the sums add
        PixelRuns::RangeSums(Run, N, uint8_t(Lo), uint8_t(Hi), S);
        for (size_t i = 0; i < 3 * N; ++i)
          if (Run[i] >= Lo && Run[i] <= Hi) {
            W.Sum[i % 3] += Run[i];
            ++W.Count[i % 3];
          }
        for (int c = 0; c < 3; ++c) {
          EXPECT_EQ(S.Sum[c], W.Sum[c]) << N << " " << Kind << " " << Lo << ".." << Hi << " channel " << c;
          EXPECT_EQ(S.Count[c], W.Count[c]) << N << " " << Kind << " " << Lo << ".." << Hi << " channel " << c;
        }
      }
    }
}

TEST_P(RunForms, BrightnessAndSumsOfEveryColour) {
  const size_t N = size_t(1) << 24;
  std::vector<uint8_t> P(3 * N + 1);
  for (uint32_t c = 0; c < N; ++c) {
    P[1 + 3 * c] = uint8_t(c);
    P[2 + 3 * c] = uint8_t(c >> 8);
    P[3 + 3 * c] = uint8_t(c >> 16);
  }
  std::vector<uint8_t> Got(N);
  PixelRuns::Brightness(P.data() + 1, N, Got.data());
  for (uint32_t c = 0; c < N; ++c)
    ASSERT_EQ(Got[c], ((c & 255) + ((c >> 8) & 255) + (c >> 16)) / 3) << "colour " << c;
  // The byte sums, and 765 less them, of every colour.
  for (bool FromTop : {false, true}) {
    std::vector<uint16_t> Sums(N);
    PixelRuns::ByteSums(P.data() + 1, N, FromTop, Sums.data());
    for (uint32_t c = 0; c < N; ++c) {
      const int S = int(c & 255) + int((c >> 8) & 255) + int(c >> 16);
      ASSERT_EQ(Sums[c], FromTop ? 765 - S : S) << "colour " << c;
    }
  }
  // Runs of other lengths leave the bytes after them alone.
  for (size_t Count : kCounts) {
    std::vector<uint8_t> Out(Count + 1, 77);
    PixelRuns::Brightness(P.data() + 1 + 3 * 4321, Count, Out.data());
    for (size_t i = 0; i < Count; ++i) ASSERT_EQ(Out[i], Got[4321 + i]) << Count;
    EXPECT_EQ(Out[Count], 77) << Count;
    std::vector<uint16_t> Sums(Count + 1, 77);
    PixelRuns::ByteSums(P.data() + 1 + 3 * 4321, Count, true, Sums.data());
    for (size_t i = 0; i < Count; ++i) {
      const uint32_t c = uint32_t(4321 + i);
      ASSERT_EQ(Sums[i], 765 - int(c & 255) - int((c >> 8) & 255) - int(c >> 16)) << Count;
    }
    EXPECT_EQ(Sums[Count], 77) << Count;
  }
}

// The saturation move, written out: each byte leaves the luminosity by Percent.
void DirectSaturate(uint8_t* P, size_t N, int Percent) {
  for (size_t i = 0; i < N; ++i, P += 3) {
    const int L = DirectLum(P);
    for (int c = 0; c < 3; ++c) {
      const int64_t Move = std::clamp<int64_t>(int64_t(P[c] - L) * Percent / 100, -256, 256);
      P[c] = uint8_t(std::clamp<int64_t>(P[c] + Move, 0, 255));
    }
  }
}

TEST_P(RunForms, SaturationOfEveryColour) {
  // All 2^24 colours at the strongest percents the narrow forms take, either way.
  const size_t N = size_t(1) << 24;
  std::vector<uint8_t> P(3 * N);
  for (uint32_t c = 0; c < N; ++c) {
    P[3 * c] = uint8_t(c);
    P[3 * c + 1] = uint8_t(c >> 8);
    P[3 * c + 2] = uint8_t(c >> 16);
  }
  for (int Percent : {168, -168}) {
    auto Want = P, Got = P;
    DirectSaturate(Want.data(), N, Percent);
    PixelRuns::Saturate(Got.data(), N, Percent);
    for (size_t c = 0; c < N; ++c)
      ASSERT_TRUE(Got[3 * c] == Want[3 * c] && Got[3 * c + 1] == Want[3 * c + 1] && Got[3 * c + 2] == Want[3 * c + 2])
          << "colour " << c << " percent " << Percent;
  }
}

TEST_P(RunForms, SaturationRuns) {
  for (size_t N : kCounts)
    for (int Percent : {-1000, -169, -100, -37, 0, 1, 33, 77, 100, 150, 169, 250, 1000}) {
      // Noise, and greys among colours (the luminosity of greys comes from a table).
      auto Want = Noise(N * 3 + 1, uint32_t(N) * 3 + 5);
      for (size_t i = 0; i < N; i += 3) Want[1 + 3 * i + 1] = Want[1 + 3 * i + 2] = Want[1 + 3 * i];
      auto Got = Want;
      DirectSaturate(Want.data() + 1, N, Percent);
      PixelRuns::Saturate(Got.data() + 1, N, Percent);
      ASSERT_EQ(Got, Want) << N << " pixels, percent " << Percent;
    }
}

TEST_P(RunForms, SumsWithinARange) {
  // Runs of every length a word holds, in noise and in pixels whose sums sit at the bounds.
  const int Sums[] = {299, 300, 301, 600, 601, 0, 765};
  for (int N = 0; N <= 64; ++N)
    for (int Kind = 0; Kind < 2; ++Kind) {
      auto P = Noise(size_t(N) * 3 + 1, uint32_t(N) + 11);
      if (Kind == 1)
        for (int i = 0; i < N; ++i) {
          const int Sum = Sums[i % 7];
          P[1 + 3 * i] = uint8_t(std::min(Sum, 255));
          P[2 + 3 * i] = uint8_t(std::min(std::max(Sum - 255, 0), 255));
          P[3 + 3 * i] = uint8_t(std::max(Sum - 510, 0));
        }
      const uint8_t* Run = P.data() + 1;
      for (auto [Lo, Hi] : {std::pair<int, int>{0, 765}, {300, 600}, {301, 599}, {600, 300}, {-50, 2000},
                            {765, 765}, {0, 0}, {-1, -1}, {766, 900}}) {
        uint64_t Want = 0;
        for (int i = 0; i < N; ++i) {
          const int Sum = Run[3 * i] + Run[3 * i + 1] + Run[3 * i + 2];
          if (Sum >= Lo && Sum <= Hi) Want |= uint64_t(1) << i;
        }
        EXPECT_EQ(PixelRuns::SumsWithin(Run, size_t(N), Lo, Hi), Want) << N << " " << Kind << " " << Lo << ".." << Hi;
      }
    }
}

TEST_P(RunForms, ChannelsByHand) {
  uint8_t P[] = {10, 20, 30, 40, 50, 60};
  PixelRuns::TChannelBounds B;
  PixelRuns::Bounds(P, 2, B);
  EXPECT_EQ(B.Min[0], 10);
  EXPECT_EQ(B.Max[0], 40);
  EXPECT_EQ(B.Min[2], 30);
  EXPECT_EQ(B.Max[2], 60);
  PixelRuns::TChannelSums S;
  PixelRuns::RangeSums(P, 2, 20, 50, S);
  EXPECT_EQ(S.Sum[0], 40u);
  EXPECT_EQ(S.Count[0], 1u);
  EXPECT_EQ(S.Sum[1], 70u);
  EXPECT_EQ(S.Count[1], 2u);
  EXPECT_EQ(S.Count[2], 1u);
}

INSTANTIATE_TEST_SUITE_P(AllForms, RunForms, ::testing::ValuesIn(PixelRuns::kRunLevels),
                         [](const auto& Info) { return std::string(PixelRuns::RunLevelName(Info.param)); });

TEST(RunLevels, FormsAreChosenAndForced) {
  // The plain form runs everywhere; the best form is one that runs and is used by default.
  EXPECT_TRUE(PixelRuns::RunLevelAvailable(TRunLevel::Plain));
  const TRunLevel Best = PixelRuns::BestRunLevel();
  EXPECT_TRUE(PixelRuns::RunLevelAvailable(Best));
  EXPECT_EQ(PixelRuns::CurrentRunLevel(), Best);
  for (TRunLevel L : PixelRuns::kRunLevels) {
    if (PixelRuns::RunLevelAvailable(L)) {
      EXPECT_GE(static_cast<int>(Best), static_cast<int>(L));
      EXPECT_TRUE(PixelRuns::SetRunLevel(L));
      EXPECT_EQ(PixelRuns::CurrentRunLevel(), L);
    } else {
      // A form the processor lacks is refused and the one in use stays.
      EXPECT_TRUE(PixelRuns::SetRunLevel(TRunLevel::Plain));
      EXPECT_FALSE(PixelRuns::SetRunLevel(L));
      EXPECT_EQ(PixelRuns::CurrentRunLevel(), TRunLevel::Plain);
    }
  }
  PixelRuns::SetRunLevel(Best);
}

}  // namespace
