// The edge effects on a layer's alpha mask.
#include <gtest/gtest.h>

#include "pixel/AlphaEdges.h"
#include "platform/Arith.h"
#include "support/BitmapTest.h"

namespace {

using namespace gwtest;

// The random seed as the other tests expect it, whatever the edge effects did (the test
// main keeps the generator frozen, so Randomize leaves it alone).
struct TKeepRandom {
  uint32_t Seed = Rng::RandSeed;
  ~TKeepRandom() {
    Rng::RandSeed = Seed;
  }
};

int MaskAt(const TBitmap& M, int X, int Y) { return GetRValue(PixelAt(M, X, Y)); }

// An opaque square of Side in the middle of a transparent mask of Size.
std::unique_ptr<TBitmap> SquareMask(int Size, int Side) {
  const int A = (Size - Side) / 2;
  return MakeBitmap(Size, Size, [A, Side](int x, int y) {
    return x >= A && x < A + Side && y >= A && y < A + Side ? clBlack : clWhite;
  });
}

TEST(AlphaEdges, OpaqueBoundsFindTheOpaquePartOrTheWholeMask) {
  auto Square = SquareMask(20, 6);
  EXPECT_EQ(OpaqueBounds(Square.get()), TRect(7, 7, 13, 13));
  auto Black = SolidBitmap(9, 5, clBlack);
  EXPECT_EQ(OpaqueBounds(Black.get()), TRect(0, 0, 9, 5));
  auto White = SolidBitmap(9, 5, clWhite);
  EXPECT_EQ(OpaqueBounds(White.get()), TRect(0, 0, 9, 5));
}

TEST(AlphaEdges, FeatherWithoutRadiusChangesNothing) {
  auto M = SquareMask(20, 6);
  const uint64_t Before = BitmapDigest(*M);
  FeatherLayerAlpha(M.get(), 0, 0);
  FeatherLayerAlpha(M.get(), -3, 2);
  EXPECT_EQ(BitmapDigest(*M), Before);
}

TEST(AlphaEdges, FeatherMakesTheBorderOfAFullyOpaqueLayerTransparent) {
  for (int Radius : {1, 3}) {
    SCOPED_TRACE(Radius);
    auto M = SolidBitmap(30, 20, clBlack);
    FeatherLayerAlpha(M.get(), Radius, 0);
    EXPECT_GT(MaskAt(*M, 0, 0), 60) << "the corner fades out";
    EXPECT_GT(MaskAt(*M, 15, 0), 30) << "the top edge fades out";
    EXPECT_EQ(MaskAt(*M, 15, 10), 0) << "the middle stays opaque";
    // The fade is monotonic from the edge inwards.
    for (int y = 1; y < 8; ++y) EXPECT_LE(MaskAt(*M, 15, y), MaskAt(*M, 15, y - 1)) << y;
  }
}

TEST(AlphaEdges, FeatherInsetShrinksTheOpaquePart) {
  auto Plain = SquareMask(40, 20);
  auto Inset = SquareMask(40, 20);
  FeatherLayerAlpha(Plain.get(), 2, 0);
  FeatherLayerAlpha(Inset.get(), 2, 4);
  // Four pixels in from the square's edge: barely touched without inset, transparent-ish
  // with it.
  EXPECT_GT(MaskAt(*Inset, 20, 11), MaskAt(*Plain, 20, 11) + 100);
  EXPECT_EQ(MaskAt(*Plain, 20, 14), 0);
  EXPECT_EQ(MaskAt(*Inset, 20, 20), 0);
}

TEST(AlphaEdges, DiffuseKeepsItsWorkInsideTheOpaqueBounds) {
  TKeepRandom Keep;
  Rng::RandSeed = 7;
  auto M = SquareMask(40, 16);
  DiffuseLayerAlphaEdge(M.get(), 3);
  int Transparent = 0;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 40; ++x) {
      const bool Inside = x >= 12 && x < 28 && y >= 12 && y < 28;
      if (!Inside) EXPECT_EQ(MaskAt(*M, x, y), 255) << x << ", " << y;
      else Transparent += MaskAt(*M, x, y) == 255;
    }
  EXPECT_GT(Transparent, 4 * 16) << "the opaque part lost pixels at its edge";
  EXPECT_EQ(MaskAt(*M, 20, 20), 0) << "the middle stays opaque";
}

TEST(AlphaEdges, TornEdgeWorksOnAReducedCopyForLargeMasks) {
  struct Case {
    int W, H, EW, EH;
  } Cases[] = {{2000, 1000, 800, 400}, {600, 400, 600, 400}, {900, 1800, 400, 800}};
  for (const Case& C : Cases) {
    int W = C.W, H = C.H;
    TornEdgeWorkSize(W, H);
    EXPECT_EQ(W, C.EW);
    EXPECT_EQ(H, C.EH);
  }
  EXPECT_EQ(TornEdgeAmount(600), 8);
  EXPECT_EQ(TornEdgeAmount(200), 7);
}

TEST(AlphaEdges, TornEdgeOnlyAddsTransparencyAndKeepsTheMiddle) {
  TKeepRandom Keep;
  for (int Size : {120, 900}) {
    SCOPED_TRACE(Size);
    auto M = SquareMask(Size, Size / 2);
    auto Before = Copy(*M);
    TornEdge(M.get());
    int Changed = 0;
    for (int y = 0; y < Size; ++y)
      for (int x = 0; x < Size; ++x) {
        const int B = MaskAt(*Before, x, y), A = MaskAt(*M, x, y);
        if (B == 255) {
          EXPECT_GE(A, 200) << "transparent stays transparent at " << x << ", " << y;
          if (A < 200) return;
        }
        Changed += A != B;
      }
    EXPECT_GT(Changed, Size / 2) << "the edge was torn";
    EXPECT_EQ(MaskAt(*M, Size / 2, Size / 2), 0);
  }
}

TEST(AlphaEdges, OptimizedEdgeSoftensStairsAndCountsTheBorderTransparent) {
  // A staircase of 4-pixel steps.
  auto M = MakeBitmap(40, 40, [](int x, int y) { return y >= 10 + x / 4 ? clBlack : clWhite; });
  auto Before = Copy(*M);
  OptimizedEdge(M.get());
  int Grey = 0;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 40; ++x) {
      const int V = MaskAt(*M, x, y);
      Grey += V > 0 && V < 255;
    }
  EXPECT_GT(Grey, 10) << "the steps got grey ramps";
  EXPECT_EQ(MaskAt(*M, 20, 39), 0) << "deep inside stays opaque";
  EXPECT_EQ(MaskAt(*M, 39, 0), 255) << "far outside stays transparent";
}

TEST(AlphaEdges, BlurAndSmoothTouchOnlyTheEdge) {
  auto Blur = SquareMask(30, 14);
  BlurAlphaEdge(Blur.get());
  EXPECT_EQ(MaskAt(*Blur, 15, 15), 0);
  EXPECT_EQ(MaskAt(*Blur, 2, 2), 255);
  // The first opaque column became transparent before the blur, so it is lighter than the
  // next one, which the blur only touched from that side; the third is out of reach.
  EXPECT_GT(MaskAt(*Blur, 8, 15), 128);
  EXPECT_GT(MaskAt(*Blur, 9, 15), 0);
  EXPECT_LT(MaskAt(*Blur, 9, 15), 128);
  EXPECT_EQ(MaskAt(*Blur, 10, 15), 0);
  auto Smooth = SquareMask(30, 14);
  SmoothAlphaEdge(Smooth.get());
  EXPECT_EQ(MaskAt(*Smooth, 2, 2), 255);
  EXPECT_EQ(MaskAt(*Smooth, 15, 15), 0);
  const int Corner = MaskAt(*Smooth, 8, 8);
  EXPECT_GT(Corner, 0);
  EXPECT_LT(Corner, 255);
}

TEST(AlphaEdges, RadialGradientNeverMakesAPixelMoreOpaque) {
  // Opaque layer: the plain gradient is opaque at the centre and transparent at the rim.
  auto M = SolidBitmap(60, 60, clBlack);
  auto Before = Copy(*M);
  RadialAlphaGradient(M.get(), Before.get(), TRect(10, 10, 50, 50), false);
  EXPECT_LT(MaskAt(*M, 30, 30), 40);
  EXPECT_GT(MaskAt(*M, 11, 11), 200);
  EXPECT_EQ(MaskAt(*M, 5, 5), 0) << "outside the rectangle nothing changes";
  // Reversed on a layer already transparent at the centre: the centre stays transparent.
  auto Hole = MakeBitmap(60, 60, [](int x, int y) { return std::abs(x - 30) < 5 && std::abs(y - 30) < 5 ? clWhite : clBlack; });
  auto HoleBefore = Copy(*Hole);
  RadialAlphaGradient(Hole.get(), HoleBefore.get(), TRect(10, 10, 50, 50), true);
  EXPECT_EQ(MaskAt(*Hole, 30, 30), 255);
  for (int y = 0; y < 60; ++y)
    for (int x = 0; x < 60; ++x) ASSERT_GE(MaskAt(*Hole, x, y), MaskAt(*HoleBefore, x, y)) << x << ", " << y;
}

}  // namespace
