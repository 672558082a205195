// The copy and mask-paint routines between two bitmaps work their rows in bands: the same
// pixels on one thread and on many, a source bitmap copied onto itself still walking in
// the safe order; so does a layer's undo copy, made and put back.
#include <gtest/gtest.h>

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
