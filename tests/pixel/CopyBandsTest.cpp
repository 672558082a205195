// The copy and mask-paint routines between two bitmaps work their rows in bands: the same
// pixels on one thread and on many, a source bitmap copied onto itself still walking in
// the safe order; so does a layer's undo copy, made and put back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>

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

namespace {

// A mask of runs: black, white, greys between, and black or white in the first byte alone,
// of lengths 1 to 40, rows starting and ending on any of them.
std::unique_ptr<TBitmap> RunMask(int W, int H, uint32_t Seed) {
  auto M = MakeBitmap(W, H, [](int, int) { return RGB(255, 255, 255); });
  uint32_t State = Seed;
  const auto Next = [&State] {
    State = State * 1664525u + 1013904223u;
    return State >> 8;
  };
  for (int y = 0; y < H; ++y) {
    TRGB* Row = RGBRow(M.get(), y);
    int x = 0;
    while (x < W) {
      const int Kind = int(Next() % 4);
      const int Len = 1 + int(Next() % 40);
      for (int k = 0; k < Len && x < W; ++k, ++x) {
        if (Kind < 2) {
          const uint8_t V = Kind == 0 ? 0 : 255;
          Row[x] = TRGB{V, V, V};
        } else {
          // Only the first byte counts: the others differ to show it.
          const uint8_t V = Kind == 2 ? uint8_t(1 + Next() % 254) : Next() % 2 ? 0 : 255;
          Row[x] = TRGB{V, uint8_t(V ^ 0x5A), uint8_t(255 - V)};
        }
      }
    }
  }
  return M;
}

// Copies through a mask of black and white runs give what weighing every pixel by its mask
// gives, on pictures of several sizes placed at odd offsets, on one thread and on many.
TEST(CopyBandsTest, CopiesThroughAMaskOfRunsAreThePixelBlend) {
  Parallel::SetBandGrain(16);
  const struct {
    int W, H;
  } Sizes[] = {{1, 1}, {2, 3}, {7, 5}, {33, 17}, {130, 41}};
  int Case = 0;
  for (const auto& Size : Sizes)
    for (int Opacity : {100, 150, 64})
      for (bool Plain : {true, false})
        for (int Threads : {1, 8}) {
          SCOPED_TRACE(::testing::Message() << "case " << Case++ << " " << Size.W << "x" << Size.H << " opacity "
                                            << Opacity << (Plain ? " mask only" : "") << " threads " << Threads);
          Parallel::SetMaxThreads(Threads);
          const int W = Size.W, H = Size.H;
          const auto Src = TestPicture(W + 3, H + 2, 7);
          const auto Mask = RunMask(W + 3, H + 2, uint32_t(W * 31 + H));
          const auto Dest = TestPicture(W + 5, H + 4, 8);
          const TRect From(1, 2, W + 2, H + 2);
          auto Got = Copy(*Dest), Expected = Copy(*Dest);
          if (Plain) CopyRect24Mask(Src.get(), From, Got.get(), 3, 1, TRect(0, 0, Got->Width(), Got->Height()), Mask.get());
          else CopyRect24MaskOpacity(Src.get(), From, Got.get(), 3, 1, TRect(0, 0, Got->Width(), Got->Height()), Opacity, Mask.get());
          for (int y = From.Top; y < From.Bottom; ++y)
            for (int x = From.Left; x < From.Right; ++x) {
              const TRGB M = RGBRow(Mask.get(), y)[x];
              TRGB& D = RGBRow(Expected.get(), y - From.Top + 1)[x - From.Left + 3];
              if (M.Blue == 255) continue;
              if (Plain) BlendTRGBMask(D, RGBRow(Src.get(), y)[x], M);
              else BlendTRGBMaskPercent(D, RGBRow(Src.get(), y)[x], M, std::min(Opacity, 100));
            }
          EXPECT_TRUE(SameBitmaps(*Expected, *Got));
        }
  Parallel::ResetMaxThreads();
  Parallel::SetBandGrain(0);
}

// A kept block put back through a mask of runs: the kept pixel where the mask is black, the
// pixel left where it is white, and between them the weighed mix unless flat.
TEST(CopyBandsTest, KeptBlockBlendedBackThroughAMaskOfRunsIsThePixelBlend) {
  Parallel::SetBandGrain(16);
  for (const auto& [W, H] : {std::pair{1, 1}, std::pair{5, 2}, std::pair{29, 13}, std::pair{141, 37}})
    for (bool Flat : {false, true})
      for (int Threads : {1, 8}) {
        SCOPED_TRACE(::testing::Message() << W << "x" << H << (Flat ? " flat" : "") << " threads " << Threads);
        Parallel::SetMaxThreads(Threads);
        const auto Before = TestPicture(W + 4, H + 3, 11);
        const auto Mask = RunMask(W + 6, H + 5, uint32_t(W + 97 * H));
        const TPoint Origin(-1, -2);
        const TRect Sel(2, 1, W + 3, H + 3);
        TBmp24 Kept;
        ASSERT_TRUE(Kept.Assign(Before.get(), Sel));
        const auto After = TestPicture(W + 4, H + 3, 12);
        auto Got = Copy(*After), Expected = Copy(*After);
        ASSERT_TRUE(Kept.AlphaBlend(Got.get(), Sel, Mask.get(), Flat, Origin));
        for (int y = Sel.Top; y < Sel.Bottom; ++y)
          for (int x = Sel.Left; x < Sel.Right; ++x) {
            const int m = RGBRow(Mask.get(), y - Origin.Y)[x - Origin.X].Blue;
            const TRGB S = RGBRow(Before.get(), y)[x];
            TRGB& D = RGBRow(Expected.get(), y)[x];
            if (m == 0) D = S;
            else if (!Flat && m != 255) {
              const int w = 255 - m;
              D.Blue = uint8_t(D.Blue + (S.Blue - D.Blue) * w / 255);
              D.Green = uint8_t(D.Green + (S.Green - D.Green) * w / 255);
              D.Red = uint8_t(D.Red + (S.Red - D.Red) * w / 255);
            }
          }
        EXPECT_TRUE(SameBitmaps(*Expected, *Got));
        if (W * H > 20) {
          EXPECT_FALSE(SameBitmaps(*After, *Got));
        }
      }
  Parallel::ResetMaxThreads();
  Parallel::SetBandGrain(0);
}

}  // namespace
