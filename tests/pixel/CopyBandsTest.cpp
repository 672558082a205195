// The copy and mask-paint routines between two bitmaps work their rows in bands: the same
// pixels on one thread and on many, a source bitmap copied onto itself still walking in
// the safe order; so does a layer's undo copy, made and put back.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "pixel/BmpData24.h"
#include "pixel/BmpMem24.h"
#include "pixel/Parallel.h"
#include "platform/Graphics.h"
#include "support/BitmapTest.h"

namespace {

using namespace gwtest;

TEST(CopyBandsTest, CopiesAndMaskPaintsAreTheSameOnEveryNumberOfThreads) {
  const auto Src = TestPicture(80, 60, 3);
  const auto Dest = TestPicture(90, 70, 4);
  const auto Mask = TestPicture(80, 60, 5);
  const TRect Clip(4, 6, 85, 66);
  const std::function<void(TBitmap*)> Routines[] = {
      [&](TBitmap* D) { CopyRect24Opacity(Src.get(), TRect(2, 1, 78, 59), D, 7, 9, Clip, 37); },
      [&](TBitmap* D) { CopyRect24Mask(Src.get(), TRect(0, 0, 80, 60), D, 3, 2, Clip, Mask.get()); },
      [&](TBitmap* D) { CopyRect24MaskOpacity(Src.get(), TRect(1, 1, 70, 50), D, 9, 12, Clip, 64, Mask.get()); },
      [&](TBitmap* D) { PaintColorMask24(Mask.get(), TRect(0, 0, 80, 60), D, 5, 4, Clip, RGB(10, 200, 90), 55); },
      [&](TBitmap* D) { PaintPatternMask24(Mask.get(), TRect(0, 0, 80, 60), D, 5, 4, Clip, Src.get(), 80); },
      [&](TBitmap* D) { CopyRect24(D, TRect(0, 0, 60, 40), D, 6, 5, Clip); },
      // An undo copy of part of the source put back into the destination.
      [&](TBitmap* D) {
        TBmp24 Kept;
        ASSERT_TRUE(Kept.Assign(Src.get(), TRect(3, 2, 77, 57)));
        ASSERT_TRUE(Kept.AssignTo(D, TRect(9, 11, 83, 66)));
      },
  };
  Parallel::SetBandGrain(64);
  int N = 0;
  for (const auto& Routine : Routines) {
    SCOPED_TRACE(N++);
    Parallel::SetMaxThreads(1);
    auto One = Copy(*Dest);
    Routine(One.get());
    Parallel::SetMaxThreads(0);
    auto Many = Copy(*Dest);
    Routine(Many.get());
    EXPECT_TRUE(SameBitmaps(*One, *Many));
    EXPECT_FALSE(SameBitmaps(*Dest, *Many));
  }
  Parallel::ResetMaxThreads();
  Parallel::SetBandGrain(0);
}

}  // namespace

namespace {

// A colour painted through a mask over a placement large enough to be looked up from
// tables gives each pixel the blend of its own bytes, on one thread and on many.
TEST(CopyBandsTest, LargeColourPaintThroughAMaskIsThePixelBlend) {
  const int W = 610, H = 460;
  // Every mask value over every byte of the destination, in many combinations.
  auto Mask = MakeBitmap(W, H, [](int x, int y) {
    const int m = (x * 7 + y * 13) % 256;
    return RGB(m, (m * 3) % 256, (m * 5) % 256);
  });
  auto Dest = TestPicture(W, H, 31);
  const TRect Clip(3, 2, W - 1, H - 2);
  for (TColor Colour : {RGB(0, 0, 0), RGB(255, 255, 255), RGB(10, 200, 90), RGB(255, 1, 128)})
    for (int Opacity : {1, 37, 100, 150})
      for (int Threads : {1, 8}) {
        Parallel::SetMaxThreads(Threads);
        auto Got = Copy(*Dest), Expected = Copy(*Dest);
        PaintColorMask24(Mask.get(), TRect(0, 0, W, H), Got.get(), -1, 1, Clip, Colour, Opacity);
        const TRGB C = ColorToTRGB(Colour);
        for (int y = Clip.Top; y < Clip.Bottom; ++y)
          for (int x = Clip.Left; x < Clip.Right; ++x) {
            const TRGB M = RGBRow(Mask.get(), y - 1)[x + 1];
            if (M.Blue != 255) BlendTRGBMaskPercent(RGBRow(Expected.get(), y)[x], C, M, std::min(Opacity, 100));
          }
        EXPECT_TRUE(SameBitmaps(*Expected, *Got)) << "colour " << Colour << " opacity " << Opacity << " threads " << Threads;
      }
  Parallel::ResetMaxThreads();
}

}  // namespace
