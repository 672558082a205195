#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "pixel/PixelRuns.h"

namespace {

std::vector<uint8_t> Noise(size_t N, uint32_t Seed) {
  std::vector<uint8_t> V(N);
  for (auto& B : V) {
    Seed = Seed * 1664525u + 1013904223u;
    B = uint8_t(Seed >> 24);
  }
  return V;
}

std::vector<uint8_t> SomeTable(int Shift) {
  std::vector<uint8_t> T(256);
  for (int v = 0; v < 256; ++v) T[v] = uint8_t((v * 7 + Shift) ^ (v >> 3));
  return T;
}

// Pixel counts around the 64-pixel steps of the wide forms.
const size_t kCounts[] = {0, 1, 2, 21, 63, 64, 65, 127, 128, 129, 250, 1000};

class WideRuns : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!PixelRuns::WideAvailable()) GTEST_SKIP() << "no wide forms on this processor";
  }
  void TearDown() override { PixelRuns::SetWideEnabled(true); }
};

TEST_F(WideRuns, TablesGiveTheSameBytes) {
  const auto TB = SomeTable(1), TG = SomeTable(90), TR = SomeTable(201);
  for (size_t N : kCounts) {
    auto A = Noise(N * 3 + 5, uint32_t(N)), B = A;
    PixelRuns::MapBytes(A.data() + 1, N * 3, TB.data());
    PixelRuns::Plain::MapBytes(B.data() + 1, N * 3, TB.data());
    ASSERT_EQ(A, B) << N;  // including the guard bytes around the run
    PixelRuns::MapChannels(A.data() + 1, N, TB.data(), TG.data(), TR.data());
    PixelRuns::Plain::MapChannels(B.data() + 1, N, TB.data(), TG.data(), TR.data());
    ASSERT_EQ(A, B) << N;
  }
}

TEST_F(WideRuns, LuminosityOfEveryColour) {
  // All 2^24 colours, 64 pixels at a time in the wide form: the double sums must agree.
  std::vector<uint8_t> P(size_t(3) << 24);
  for (uint32_t c = 0; c < (1u << 24); ++c) {
    P[3 * c] = uint8_t(c);
    P[3 * c + 1] = uint8_t(c >> 8);
    P[3 * c + 2] = uint8_t(c >> 16);
  }
  std::vector<uint8_t> A(size_t(1) << 24), B(size_t(1) << 24);
  PixelRuns::Luminosity(P.data(), A.size(), A.data());
  PixelRuns::Plain::Luminosity(P.data(), B.size(), B.data());
  ASSERT_EQ(A, B);
  // Spot values: (23, 23, 23) gives 22, pure red 76, pure blue 28.
  EXPECT_EQ(A[23 | 23 << 8 | 23 << 16], 22);
  EXPECT_EQ(A[255 << 16], 76);
  EXPECT_EQ(A[255], 28);
  uint8_t Mn = 255, Mx = 0, PMn = 255, PMx = 0;
  PixelRuns::LumBounds(P.data() + 3 * 1000, 5000, Mn, Mx);
  PixelRuns::Plain::LumBounds(P.data() + 3 * 1000, 5000, PMn, PMx);
  EXPECT_EQ(Mn, PMn);
  EXPECT_EQ(Mx, PMx);
  for (auto [Lo, Hi] : {std::pair<int, int>{0, 255}, {22, 76}, {200, 100}}) {
    uint64_t Below = 0, Above = 0, PBelow = 0, PAbove = 0;
    PixelRuns::LumZones(P.data(), size_t(1) << 24, uint8_t(Lo), uint8_t(Hi), Below, Above);
    PixelRuns::Plain::LumZones(P.data(), size_t(1) << 24, uint8_t(Lo), uint8_t(Hi), PBelow, PAbove);
    EXPECT_EQ(Below, PBelow) << Lo;
    EXPECT_EQ(Above, PAbove) << Lo;
  }
  auto Q = P;
  PixelRuns::GreyRun(P.data(), size_t(1) << 24);
  PixelRuns::Plain::GreyRun(Q.data(), size_t(1) << 24);
  ASSERT_EQ(P, Q);
}

TEST_F(WideRuns, StatisticsAgree) {
  for (size_t N : kCounts) {
    const auto P = Noise(N * 3, uint32_t(N) + 7);
    PixelRuns::TChannelBounds A, B;
    PixelRuns::Bounds(P.data(), N, A);
    PixelRuns::Plain::Bounds(P.data(), N, B);
    for (int c = 0; c < 3; ++c) {
      EXPECT_EQ(A.Min[c], B.Min[c]) << N;
      EXPECT_EQ(A.Max[c], B.Max[c]) << N;
    }
    for (auto [Lo, Hi] : {std::pair<int, int>{0, 255}, {77, 177}, {200, 100}, {128, 128}}) {
      PixelRuns::TChannelSums S, T;
      PixelRuns::RangeSums(P.data(), N, uint8_t(Lo), uint8_t(Hi), S);
      PixelRuns::Plain::RangeSums(P.data(), N, uint8_t(Lo), uint8_t(Hi), T);
      for (int c = 0; c < 3; ++c) {
        EXPECT_EQ(S.Sum[c], T.Sum[c]) << N << " " << Lo << ".." << Hi;
        EXPECT_EQ(S.Count[c], T.Count[c]) << N << " " << Lo << ".." << Hi;
      }
    }
  }
}

TEST_F(WideRuns, SwitchingOffUsesThePlainForms) {
  PixelRuns::SetWideEnabled(false);
  const auto T = SomeTable(3);
  auto A = Noise(300, 1), B = A;
  PixelRuns::MapBytes(A.data(), A.size(), T.data());
  PixelRuns::Plain::MapBytes(B.data(), B.size(), T.data());
  EXPECT_EQ(A, B);
}

TEST(PlainRuns, ChannelsAndBoundsByHand) {
  uint8_t P[] = {10, 20, 30, 40, 50, 60};
  PixelRuns::TChannelBounds B;
  PixelRuns::Plain::Bounds(P, 2, B);
  EXPECT_EQ(B.Min[0], 10);
  EXPECT_EQ(B.Max[0], 40);
  EXPECT_EQ(B.Min[2], 30);
  EXPECT_EQ(B.Max[2], 60);
  PixelRuns::TChannelSums S;
  PixelRuns::Plain::RangeSums(P, 2, 20, 50, S);
  EXPECT_EQ(S.Sum[0], 40u);
  EXPECT_EQ(S.Count[0], 1u);
  EXPECT_EQ(S.Sum[1], 70u);
  EXPECT_EQ(S.Count[1], 2u);
  EXPECT_EQ(S.Count[2], 1u);
}

}  // namespace
