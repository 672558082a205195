#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "pixel/PackedRows.h"
#include "support/BandSetting.h"

namespace {

// Rows of a smooth picture with a little texture: what a photograph's rows look like to
// the predictor.
std::vector<uint8_t> SmoothRows(int64_t RowBytes, int Rows, int Step) {
  std::vector<uint8_t> V(static_cast<size_t>(RowBytes * Rows));
  uint32_t Seed = 12345;
  for (int y = 0; y < Rows; ++y)
    for (int64_t i = 0; i < RowBytes; ++i) {
      Seed = Seed * 1103515245u + 12345u;
      const int64_t x = i / Step, c = i % Step;
      V[size_t(y * RowBytes + i)] = static_cast<uint8_t>((x / 3 + y / 2 + c * 40) + ((Seed >> 16) & 3));
    }
  return V;
}

std::vector<uint8_t> NoiseRows(size_t Bytes) {
  std::vector<uint8_t> V(Bytes);
  uint64_t Seed = 0x9E3779B97F4A7C15ull;
  for (auto& B : V) {
    Seed ^= Seed << 13;
    Seed ^= Seed >> 7;
    Seed ^= Seed << 17;
    B = static_cast<uint8_t>(Seed);
  }
  return V;
}

struct PackCase {
  int64_t RowBytes;
  int Rows;
  int Step;
};

class PackedRowsRoundTrip : public ::testing::TestWithParam<PackCase> {};

// Every byte comes back, across bands (the larger cases hold several), for pixels of
// three bytes and of one, rows narrower than a pixel's step and a single row or column.
TEST_P(PackedRowsRoundTrip, GivesBackEveryByte) {
  const auto C = GetParam();
  const auto Rows = SmoothRows(C.RowBytes, C.Rows, C.Step);
  const auto P = TPackedRows::Pack(Rows.data(), C.RowBytes, C.Rows, C.Step);
  ASSERT_NE(P, nullptr);
  EXPECT_LT(P->Bytes() * 10, C.RowBytes * C.Rows * 9);
  std::vector<uint8_t> Back(Rows.size(), 0xAB);
  ASSERT_TRUE(P->Unpack(Back.data()));
  EXPECT_EQ(Back, Rows);
}

INSTANTIATE_TEST_SUITE_P(Shapes, PackedRowsRoundTrip,
                         ::testing::Values(PackCase{3 * 700, 650, 3}, PackCase{3 * 4001, 97, 3}, PackCase{1500, 1900, 1},
                                           PackCase{3, 4000, 3}, PackCase{3 * 5000, 1, 3}, PackCase{2, 3000, 3},
                                           PackCase{1, 5000, 1}));

TEST(PackedRows, BytesThatDoNotPackAreLeftAlone) {
  const auto Noise = NoiseRows(3 * 300 * 200);
  EXPECT_EQ(TPackedRows::Pack(Noise.data(), 3 * 300, 200, 3), nullptr);
  EXPECT_EQ(TPackedRows::Pack(nullptr, 30, 2, 3), nullptr);
  const auto Smooth = SmoothRows(30, 2, 3);
  EXPECT_EQ(TPackedRows::Pack(Smooth.data(), 0, 2, 3), nullptr);
  EXPECT_EQ(TPackedRows::Pack(Smooth.data(), 30, 0, 3), nullptr);
}

// The bands are fixed by the rows, not by the threads: one thread and eight pack to
// bytes that unpack alike either way.
TEST(PackedRows, OneThreadAndEightAgree) {
  const auto Rows = SmoothRows(3 * 900, 800, 3);
  std::vector<uint8_t> A(Rows.size()), B(Rows.size());
  std::unique_ptr<TPackedRows> One, Eight;
  {
    gwtest::TBandSetting S(1, 0);
    One = TPackedRows::Pack(Rows.data(), 3 * 900, 800, 3);
  }
  {
    gwtest::TBandSetting S(8, 1);
    Eight = TPackedRows::Pack(Rows.data(), 3 * 900, 800, 3);
    ASSERT_TRUE(One && Eight);
    EXPECT_EQ(One->Bytes(), Eight->Bytes());
    ASSERT_TRUE(One->Unpack(A.data()));
  }
  {
    gwtest::TBandSetting S(1, 0);
    ASSERT_TRUE(Eight->Unpack(B.data()));
  }
  EXPECT_EQ(A, Rows);
  EXPECT_EQ(B, Rows);
}

// Unpacked into the rows of a wider block (a rectangle of a bitmap, whose rows lie a
// stride apart), the rows trade places with the block's: each row's former bytes land in
// Saved, the bytes between the rows are left, on one thread and on several.
TEST(PackedRows, TradesPlacesWithRowsAStrideApart) {
  constexpr int64_t RowBytes = 3 * 301;
  constexpr int Rows = 1900;  // several bands
  constexpr int64_t Stride = RowBytes + 13;
  const auto Packed = SmoothRows(RowBytes, Rows, 3);
  const auto P = TPackedRows::Pack(Packed.data(), RowBytes, Rows, 3);
  ASSERT_NE(P, nullptr);
  const auto Before = NoiseRows(size_t(Stride * Rows));
  for (const int Threads : {1, 8}) {
    gwtest::TBandSetting S(Threads, 1);
    auto Block = Before;
    std::vector<uint8_t> Saved(size_t(RowBytes * Rows), 0xAB);
    ASSERT_TRUE(P->Unpack(Block.data(), Stride, Saved.data()));
    for (int y = 0; y < Rows; ++y) {
      const size_t At = size_t(y * Stride), Was = size_t(y * RowBytes);
      ASSERT_TRUE(std::equal(Block.begin() + At, Block.begin() + At + RowBytes, Packed.begin() + Was)) << "row " << y;
      ASSERT_TRUE(std::equal(Saved.begin() + Was, Saved.begin() + Was + RowBytes, Before.begin() + At)) << "row " << y;
      ASSERT_TRUE(std::equal(Block.begin() + At + RowBytes, Block.begin() + At + Stride, Before.begin() + At + RowBytes))
          << "row " << y << ", the bytes after it";
    }
  }
  std::vector<uint8_t> Narrow(size_t(RowBytes * Rows));
  EXPECT_FALSE(P->Unpack(Narrow.data(), RowBytes - 1, nullptr));
}

}  // namespace
