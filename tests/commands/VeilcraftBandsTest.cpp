// The mask image effect made a band of rows at a time gives the very pixels of the road
// that builds the whole working mask first: every mode, stretched and repeated masks,
// blurred and black-and-white masks, work rectangles at the corner and inside the layer,
// with and without the pixels from before, an alpha mask, a pattern with its own mask,
// on one thread and on many, and a mask picture that is not grey.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "commands/MaskTextureCommands.h"
#include "pixel/BmpData24.h"
#include "pixel/Parallel.h"
#include "platform/Graphics.h"
#include "support/BitmapTest.h"

namespace {

using namespace gwtest;

// A grey mask picture with every level present, or a coloured one.
std::shared_ptr<const TBitmap> MaskPicture(int W, int H, bool Grey, uint32_t Seed) {
  auto P = TestPicture(W, H, Seed);
  if (Grey) PrepareMaskPicture(P.get(), false, 0);
  return std::shared_ptr<const TBitmap>(std::move(P));
}

struct TCase {
  int Mode, Tile, Blur, Duotone, Opacity;
  TRect Rect;
  bool WithSource, Alpha, Background, GreyMask;
  int MaskW, MaskH;
};

std::string Describe(const TCase& C) {
  return "mode " + std::to_string(C.Mode) + " tile " + std::to_string(C.Tile) + " blur " + std::to_string(C.Blur) +
         " duotone " + std::to_string(C.Duotone) + " opacity " + std::to_string(C.Opacity) + " rect " +
         std::to_string(C.Rect.Left) + "," + std::to_string(C.Rect.Top) + "," + std::to_string(C.Rect.Right) + "," +
         std::to_string(C.Rect.Bottom) + (C.WithSource ? " source" : "") + (C.Alpha ? " alpha" : "") +
         (C.Background ? " background" : "") + (C.GreyMask ? " grey" : " coloured") + " mask " +
         std::to_string(C.MaskW) + "x" + std::to_string(C.MaskH);
}

struct TOutcome {
  std::unique_ptr<TBitmap> Bitmap, Mask;
};

// Runs the effect on a fresh copy of the layer (and its alpha mask).
TOutcome RunEffect(const TCase& C, bool Whole, const TBitmap& Layer, const TBitmap* LayerMask) {
  auto Pictures = std::make_shared<TVeilcraftPictures>();
  Pictures->Mask = MaskPicture(C.MaskW, C.MaskH, C.GreyMask, 11);
  Pictures->Pattern = std::shared_ptr<const TBitmap>(TestPicture(7, 5, 21));
  if (C.Tile) Pictures->PatternMask = MaskPicture(4, 3, true, 31);
  Pictures->Background = C.Background;
  TCommandValues V(VeilcraftRecord.Params);
  V.Set("Mode", C.Mode);
  V.Set("Tile", C.Tile);
  V.Set("Blur", C.Blur);
  V.Set("Duotone", C.Duotone);
  V.Set("Opacity", C.Opacity);
  V.Set("Color", double(RGB(200, 40, 90)));
  TOutcome O;
  O.Bitmap = Copy(Layer);
  O.Mask = LayerMask ? Copy(*LayerMask) : std::make_unique<TBitmap>();
  TCommandPass P;
  P.Bitmap = O.Bitmap.get();
  P.Mask = O.Mask.get();
  P.Rect = C.Rect;
  P.Values = &V;
  // The pixels from before: a copy that differs from the layer, so that reading the wrong
  // one shows.
  std::shared_ptr<TBitmap> Before;
  if (C.WithSource) {
    Before = std::shared_ptr<TBitmap>(Copy(Layer));
    Before->SetTransparentColor(RGB(1, 2, 3));
    P.SourceOf = [Before] { return Before.get(); };
  }
  if (Whole)
    ApplyVeilcraftWholeMask(P, *Pictures);
  else
    ApplyVeilcraft(P, *Pictures);
  return O;
}

std::vector<TCase> Cases() {
  std::vector<TCase> L;
  const TRect Rects[] = {TRect(0, 0, 61, 47), TRect(5, 3, 50, 44), TRect(9, 0, 61, 20)};
  for (int Mode = 0; Mode <= 4; ++Mode)
    for (int Tile = 0; Tile <= 1; ++Tile)
      for (int Blur = 0; Blur <= 1; ++Blur)
        for (int Duo = 0; Duo <= 1; ++Duo)
          for (const TRect& R : Rects) {
            const int k = int(L.size());
            L.push_back({Mode, Tile, Blur, Duo, k % 3 == 0 ? 100 : 35, R, k % 2 == 0, k % 4 == 1, k % 5 != 2, true,
                         k % 2 ? 13 : 23, k % 3 ? 9 : 17});
          }
  // Masks the band road leaves to the whole one: coloured, a line of one pixel, the size
  // of the rectangle itself.
  L.push_back({vmColor, 0, 1, 0, 80, TRect(0, 0, 61, 47), true, false, true, false, 13, 9});
  L.push_back({vmGray, 0, 0, 0, 80, TRect(0, 0, 61, 47), true, false, true, true, 13, 1});
  L.push_back({vmColor, 0, 1, 0, 80, TRect(5, 3, 50, 44), true, false, true, true, 45, 41});
  // A mask larger than the rectangle, shrunk.
  L.push_back({vmBlur, 0, 1, 1, 60, TRect(5, 3, 50, 44), false, false, true, true, 120, 90});
  return L;
}

class VeilcraftBandsTest : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    Parallel::SetMaxThreads(GetParam());
    // Bands of a few rows, so that a small layer is split as a large one is.
    Parallel::SetBandGrain(100);
  }
  void TearDown() override {
    Parallel::ResetMaxThreads();
    Parallel::SetBandGrain(0);
  }
};

TEST_P(VeilcraftBandsTest, SamePixelsAsTheWholeMaskRoad) {
  const auto Layer = TestPicture(61, 47, 5);
  const auto Alpha = MakeBitmap(61, 47, [](int x, int y) {
    const int V = (x * 7 + y * 13) & 255;
    return RGB(V, V, V);
  });
  for (const TCase& C : Cases()) {
    const TBitmap* LayerMask = C.Alpha ? Alpha.get() : nullptr;
    const TOutcome Want = RunEffect(C, true, *Layer, LayerMask);
    const TOutcome Got = RunEffect(C, false, *Layer, LayerMask);
    ASSERT_TRUE(SameBitmaps(*Want.Bitmap, *Got.Bitmap)) << Describe(C);
    ASSERT_TRUE(SameBitmaps(*Want.Mask, *Got.Mask)) << Describe(C);
    EXPECT_EQ(Want.Bitmap->Transparent, Got.Bitmap->Transparent) << Describe(C);
    EXPECT_EQ(Want.Bitmap->TransparentColor(), Got.Bitmap->TransparentColor()) << Describe(C);
  }
}

TEST_P(VeilcraftBandsTest, TheEffectChangesTheLayer) {
  // The comparison above must not pass by both roads doing nothing.
  const auto Layer = TestPicture(61, 47, 5);
  for (int Mode = 0; Mode <= 4; ++Mode) {
    TCase C{Mode, 0, 1, 0, 100, TRect(0, 0, 61, 47), true, false, true, true, 13, 9};
    const TOutcome Got = RunEffect(C, false, *Layer, nullptr);
    if (Mode == vmTransparent) continue;  // Only the key colour's pixels change: checked below.
    EXPECT_FALSE(SameBitmaps(*Layer, *Got.Bitmap)) << Describe(C);
  }
  TCase T{vmTransparent, 0, 0, 0, 100, TRect(0, 0, 61, 47), true, false, true, true, 13, 9};
  const TOutcome Key = RunEffect(T, false, *Layer, nullptr);
  int Keyed = 0;
  for (int y = 0; y < 47; ++y)
    for (int x = 0; x < 61; ++x) Keyed += PixelAt(*Key.Bitmap, x, y) == (VeilcraftKeyColour & 0xFFFFFF);
  EXPECT_GT(Keyed, 0);
}

INSTANTIATE_TEST_SUITE_P(Threads, VeilcraftBandsTest, ::testing::Values(1, 4));

}  // namespace
