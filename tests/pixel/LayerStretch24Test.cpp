// The layer loop of the layered view: the pixels it blends are those of the general
// nearest-pixel stretches, at every scale, placement, clip, opacity and mask, with the
// wide pixel loops and without; what it does not take it leaves to the caller untouched.
#include <gtest/gtest.h>

#include <cstring>
#include <utility>

#include "pixel/BlendData24.h"
#include "pixel/LayerStretch24.h"
#include "pixel/RectUtils.h"
#include "pixel/StretchData24.h"
#include "support/BitmapTest.h"

namespace {

using gwtest::SameBitmaps;

// A mask with every kind of byte: fully drawn (0), fully left out (255) and grades, in
// runs and alone.
std::unique_ptr<TBitmap> TestMask(int W, int H) {
  // The 255 test comes first and wins, giving blocks 7 pixels wide and 5 high; the 0 test gives
  // runs of 3 pixels along a row; the rest is a grade that changes from pixel to pixel. In row 0,
  // x = 0 gives 255, x = 7 gives 259 & 255 = 3, and x = 15 gives 0.
  return gwtest::MakeBitmap(W, H, [](int x, int y) {
    const int v = (x / 7 + y / 5) % 4 == 0 ? 255 : (x / 3 + y) % 5 == 0 ? 0 : (x * 37 + y * 11) & 255;
    // The multiplication puts v in all three channels, so the mask is grey and the order of the
    // channels does not matter.
    return TColor(v * 0x010101);
  });
}

// The reference: the general stretch of the layer.
void GeneralStretch(const TBitmap* Src, const TBitmap* Mask, int Opacity, TBitmap* Dest, const TRect& DestRect,
                    const TRect& Clip) {
  if (Mask) StretchRect24MaskOpacity(Src, NoClipRect, Dest, DestRect, Clip, Opacity, Mask);
  else StretchRect24Opacity(Src, NoClipRect, Dest, DestRect, Clip, Opacity);
}

// Holds the wide-loop setting for one scope. Saved is initialised before the constructor's body
// changes the setting, and the destructor puts it back even when a failed ASSERT leaves the test
// early, so later tests run under the setting they expect.
struct TWideLoops {
  bool Saved = BlendWideLoops();
  explicit TWideLoops(bool On) { SetBlendWideLoops(On); }
  ~TWideLoops() { SetBlendWideLoops(Saved); }
};

// Draws each case twice on equal backdrops, once by the general stretch and once by the layer
// loop, and compares the whole target, so a stray pixel outside the layer or the clip fails as
// well.
TEST(LayerStretch24, BlendsThePixelsOfTheGeneralStretch) {
  // The target is 200 x 150, so several rectangles start at negative places or end past its edges.
  // Some sizes do not divide evenly: 401 columns go into 100, a step of 4.01, so the source
  // columns drift against a plain step of 4.
  struct {
    const char* What;
    int SW, SH;
    TRect DestRect, Clip;
  } const Cases[] = {
      {"scale 1, inside", 90, 70, {20, 15, 110, 85}, NoClipRect},
      {"scale 1, across every edge, clipped", 260, 190, {-30, -20, 230, 170}, {5, 7, 190, 140}},
      {"a quarter, off the grid", 401, 299, {13, 9, 113, 84}, NoClipRect},
      {"a third, partly outside", 601, 451, {-37, 40, 163, 190}, {3, 0, 200, 150}},
      {"two thirds", 155, 121, {7, 5, 110, 86}, NoClipRect},
      {"wider than tall", 300, 40, {0, 3, 75, 13}, NoClipRect},
      {"enlarged three times", 41, 33, {10, 6, 133, 105}, {12, 8, 150, 100}},
      {"enlarged by a fraction", 57, 61, {-5, -9, 100, 107}, NoClipRect},
      {"one target column and row", 80, 60, {50, 50, 51, 51}, NoClipRect},
      {"a clip that misses the layer", 80, 60, {0, 0, 40, 30}, {60, 60, 90, 90}},
  };
  // 100 is the opaque end of the scale and 99 the nearest value that still has to mix in the
  // backdrop; 1 leaves almost all of the backdrop, where a difference in rounding would show.
  const int Opacities[] = {100, 99, 60, 37, 1};
  for (const bool Wide : {true, false}) {
    TWideLoops Loops(Wide);
    for (const auto& C : Cases) {
      auto Src = gwtest::TestPicture(C.SW, C.SH, 7);
      auto M = TestMask(C.SW, C.SH);
      for (const bool Masked : {false, true}) {
        for (const int Opacity : Opacities) {
          SCOPED_TRACE(testing::Message() << C.What << (Masked ? ", masked" : "") << ", opacity " << Opacity
                                          << (Wide ? ", wide loops" : ", plain loops"));
          auto Expected = gwtest::TestPicture(200, 150, 3);
          auto Actual = gwtest::Copy(*Expected);
          const TBitmap* Mask = Masked ? M.get() : nullptr;
          GeneralStretch(Src.get(), Mask, Opacity, Expected.get(), C.DestRect, C.Clip);
          // True is required even where the clip misses the layer: having nothing to draw is not
          // the same as leaving the drawing to the caller.
          ASSERT_TRUE(StretchLayer24(Src.get(), Mask, Opacity, Actual.get(), C.DestRect, C.Clip));
          EXPECT_TRUE(SameBitmaps(*Expected, *Actual));
        }
      }
    }
  }
}

TEST(LayerStretch24, ChangesNothingOutsideTheClipAndTheLayer) {
  auto Src = gwtest::SolidBitmap(300, 200, clRed);
  auto Dest = gwtest::TestPicture(120, 90, 2);
  const auto Before = gwtest::Copy(*Dest);
  // The two rectangles meet in 30..85 x 12..40, the area checked below. Right and bottom are
  // exclusive, so its last pixel is 84, 39.
  const TRect DestRect{10, 12, 85, 62}, Clip{30, 0, 120, 40};
  ASSERT_TRUE(StretchLayer24(Src.get(), nullptr, 100, Dest.get(), DestRect, Clip));
  EXPECT_TRUE(gwtest::SameOutside(*Before, *Dest, {30, 12, 85, 40}));
  // The first and last pixels of the common area must be red; without these two checks a call that
  // drew nothing would pass.
  EXPECT_EQ(gwtest::PixelAt(*Dest, 30, 12), clRed);
  EXPECT_EQ(gwtest::PixelAt(*Dest, 84, 39), clRed);
}

// What the loop leaves to the general drawing: it reports it and draws nothing.
TEST(LayerStretch24, LeavesWhatItDoesNotTakeUntouched) {
  auto Src = gwtest::TestPicture(60, 40, 4);
  auto Keyed = gwtest::Copy(*Src);
  Keyed->Transparent = true;
  auto SmallMask = TestMask(59, 40);
  auto Mask8 = TestMask(60, 40);
  Mask8->SetPixelFormat(TPixelFormat::pf8bit);
  auto Src8 = gwtest::Copy(*Src);
  Src8->SetPixelFormat(TPixelFormat::pf8bit);
  auto Dest = gwtest::TestPicture(80, 60, 5);
  struct {
    const char* What;
    const TBitmap* Src;
    const TBitmap* Mask;
  } const Cases[] = {{"a transparent colour and no mask", Keyed.get(), nullptr},
                     {"a mask smaller than the layer", Src.get(), SmallMask.get()},
                     {"a mask that is not 24-bit", Src.get(), Mask8.get()},
                     {"a layer that is not 24-bit", Src8.get(), nullptr},
                     {"the target itself", Dest.get(), nullptr}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.What);
    // Copied afresh for each case, because in the last one the target is the source too and any
    // write would change both.
    const auto Before = gwtest::Copy(*Dest);
    EXPECT_FALSE(StretchLayer24(C.Src, C.Mask, 80, Dest.get(), {5, 5, 35, 25}, NoClipRect));
    EXPECT_TRUE(SameBitmaps(*Before, *Dest));
  }
  // A transparent colour with a mask: the mask rules, as in the general drawing.
  auto Expected = gwtest::Copy(*Dest);
  // The refused calls above left Dest as it was, so it and Expected still start from the same
  // pixels.
  auto M = TestMask(60, 40);
  StretchRect24MaskOpacity(Keyed.get(), NoClipRect, Expected.get(), {5, 5, 35, 25}, NoClipRect, 80, M.get());
  EXPECT_TRUE(StretchLayer24(Keyed.get(), M.get(), 80, Dest.get(), {5, 5, 35, 25}, NoClipRect));
  EXPECT_TRUE(SameBitmaps(*Expected, *Dest));
}

}  // namespace

namespace {

// The kept sampling against the layer loop: the same pixels at a drawing that does not
// keep, at one that keeps the rows and from the kept rows after, whatever part each
// drawing asks for.
TEST(SampledLayer24, DrawsThePixelsOfTheLayerLoopAtEveryDrawing) {
  // The three clips are used in turn by the three drawings. In the growing case the second drawing
  // keeps rows while asking only for columns 20 to 149, and the third then needs those rows across
  // the whole width, plus rows not asked for before.
  struct {
    const char* What;
    int SW, SH;
    TRect DestRect;
    TRect Clips[3];
  } const Cases[] = {
      {"a quarter, whole", 401, 299, {13, 9, 113, 84}, {NoClipRect, NoClipRect, NoClipRect}},
      {"a third, growing parts", 601, 451, {-37, 40, 163, 190}, {{0, 50, 80, 90}, {20, 30, 150, 140}, NoClipRect}},
      {"a half, across the edges", 400, 300, {-50, -40, 150, 110}, {{0, 0, 200, 20}, NoClipRect, {30, 5, 60, 150}}},
      {"a fifth, one row", 500, 251, {3, 4, 103, 54}, {{0, 10, 200, 11}, {0, 9, 200, 12}, NoClipRect}},
  };
  for (const auto& C : Cases) {
    auto Src = gwtest::TestPicture(C.SW, C.SH, 8);
    auto M = TestMask(C.SW, C.SH);
    for (const bool Masked : {false, true}) {
      const TBitmap* Mask = Masked ? M.get() : nullptr;
      // One object serves all three drawings, so what the second keeps is there for the third; a
      // new one is made for each mask setting because it is bound to its bitmaps and size.
      TSampledLayer24 Kept(Src.get(), Mask, C.DestRect.Width(), C.DestRect.Height());
      EXPECT_TRUE(Kept.Samples(Src.get(), Mask, C.DestRect.Width(), C.DestRect.Height()));
      for (int Drawing = 0; Drawing < 3; ++Drawing) {
        // The opacity goes 45, 100, 45, so rows kept at 100 must also come out right at 45: the
        // kept pixels may not have the opacity worked into them.
        const int Opacity = Drawing == 1 ? 100 : 45;
        SCOPED_TRACE(testing::Message() << C.What << (Masked ? ", masked" : "") << ", drawing " << Drawing);
        auto Expected = gwtest::TestPicture(200, 150, 3);
        auto Actual = gwtest::Copy(*Expected);
        ASSERT_TRUE(StretchLayer24(Src.get(), Mask, Opacity, Expected.get(), C.DestRect, C.Clips[Drawing]));
        // The first drawing passes false and keeps nothing; the later two pass true.
        Kept.Draw(Src.get(), Mask, Opacity, Actual.get(), C.DestRect, C.Clips[Drawing], Drawing > 0);
        EXPECT_TRUE(SameBitmaps(*Expected, *Actual));
      }
    }
  }
}

// Rows kept are drawn from the copy until the rows they read are forgotten.
TEST(SampledLayer24, KeepsRowsUntilTheyAreForgotten) {
  auto Src = gwtest::TestPicture(400, 300, 6);
  auto Mask = TestMask(400, 300);
  const TRect DestRect{0, 0, 100, 75};
  TSampledLayer24 Kept(Src.get(), Mask.get(), 100, 75);
  auto Target = gwtest::SolidBitmap(100, 75, clBlack);
  Kept.Draw(Src.get(), Mask.get(), 100, Target.get(), DestRect, NoClipRect, true);
  // The layer before its change, from which the picture expected of the stale rows is made.
  const auto Old = gwtest::Copy(*Src);
  // The layer's rows 100 to 119 and its whole mask change.
  for (int y = 100; y < 120; ++y) {
    TRGB* Row = reinterpret_cast<TRGB*>(Src->ScanLine(y));
    for (int x = 0; x < 400; ++x) Row[x] = {0, 0, 255};
  }
  auto NewMask = gwtest::SolidBitmap(400, 300, clBlack);
  // Kept is handed the live layer and mask each time, while S and M say which contents its picture
  // should show. The pair is the expected picture, then the one Kept drew.
  auto Draw = [&](const TBitmap* S, const TBitmap* M) {
    auto B = gwtest::SolidBitmap(100, 75, clBlack);
    Kept.Draw(Src.get(), Mask.get(), 100, B.get(), DestRect, NoClipRect, true);
    auto E = gwtest::SolidBitmap(100, 75, clBlack);
    StretchLayer24(S, M, 100, E.get(), DestRect, NoClipRect);
    return std::pair{std::move(E), std::move(B)};
  };
  {
    auto [Expected, Actual] = Draw(Old.get(), Mask.get());
    EXPECT_TRUE(SameBitmaps(*Expected, *Actual)) << "the kept rows, not the changed layer";
  }
  // The range is in the layer's rows, not the target's, with the end exclusive. At a quarter
  // scale, rows 100 to 119 feed target rows 25 to 29.
  Kept.Forget(100, 120);
  {
    auto [Expected, Actual] = Draw(Src.get(), Mask.get());
    EXPECT_TRUE(SameBitmaps(*Expected, *Actual)) << "the forgotten rows sampled again";
  }
  // Written into the mask Kept already knows: bitmap and size stay the same, so only Forget tells
  // it that the contents changed.
  std::memcpy(Mask->ScanLine(0), NewMask->ScanLine(0), static_cast<size_t>(Mask->RowStride()));
  Kept.Forget();
  {
    auto [Expected, Actual] = Draw(Src.get(), Mask.get());
    EXPECT_TRUE(SameBitmaps(*Expected, *Actual)) << "every row sampled again";
  }
}

TEST(SampledLayer24, SamplesOnlyItsBitmapsAtItsSize) {
  auto Src = gwtest::TestPicture(200, 100, 1);
  auto Other = gwtest::TestPicture(200, 100, 2);
  auto Mask = TestMask(200, 100);
  const TSampledLayer24 Kept(Src.get(), Mask.get(), 50, 25);
  EXPECT_TRUE(Kept.Samples(Src.get(), Mask.get(), 50, 25));
  EXPECT_FALSE(Kept.Samples(Src.get(), Mask.get(), 51, 25));
  EXPECT_FALSE(Kept.Samples(Src.get(), Mask.get(), 50, 24));
  EXPECT_FALSE(Kept.Samples(Other.get(), Mask.get(), 50, 25));
  EXPECT_FALSE(Kept.Samples(Src.get(), nullptr, 50, 25));
  // Layer and mask samples at 3 bytes a pixel, 7500 in all, counted before any drawing. Rows are
  // not padded: 50 pixels count as 150 bytes, not 152.
  EXPECT_EQ(Kept.Bytes(), 2 * 3 * 50 * 25);
  // The same bitmap object with one more column, so comparing the pointer alone would not notice
  // the change.
  Src->SetSize(201, 100);
  EXPECT_FALSE(Kept.Samples(Src.get(), Mask.get(), 50, 25)) << "the layer's size changed";
}

}  // namespace
