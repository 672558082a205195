// The drop shadow drawn over the areas it touches, one byte a pixel, gives the very pixels
// of the road that draws its shapes on layer-sized pictures: every kind of shape, soft and
// flat, moved every way, partly off the layer, smoothed or not, with and without the
// pixels from before, on one thread and on many.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "commands/FrameCommands.h"
#include "document/SelectionMask.h"
#include "pixel/Parallel.h"
#include "platform/Graphics.h"
#include "support/BitmapTest.h"

namespace {

using namespace gwtest;

// One pass on Bitmap through the selection T (the pixels from before kept in a copy when
// WithSource).
void RunShadow(bool WholeLayer, const TCommandValues& V, TBitmap* Bitmap, TSelMaskTarget T, const TRect& Rect,
               bool WithSource) {
  auto Before = std::shared_ptr<TBitmap>(Copy(*Bitmap));
  T.Bitmap = Bitmap;
  T.BmpUndo = WithSource ? Before.get() : nullptr;
  TCommandPass P;
  P.Bitmap = Bitmap;
  P.Rect = Rect;
  P.Values = &V;
  if (WithSource) P.SourceOf = [Before] { return Before.get(); };
  P.SelectionOf = [T] { return T; };
  DropShadowPass(P, WholeLayer);
}

struct TShadowCase {
  TMyShape Shape;
  TRect Sel;
  int DX, DY;
};

class ShadowBandsTest : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    Parallel::SetMaxThreads(GetParam());
    Parallel::SetBandGrain(100);
  }
  void TearDown() override {
    Parallel::ResetMaxThreads();
    Parallel::SetBandGrain(0);
    ResetSelMaskState();
  }
};

TEST_P(ShadowBandsTest, SamePixelsAsTheLayerSizedPictures) {
  const TShadowCase Cases[] = {
      {TMyShape::ssEllipse, TRect(20, 15, 150, 140), 7, 7},
      {TMyShape::ssEllipse, TRect(21, 14, 120, 97), -13, 9},
      {TMyShape::ssEllipse, TRect(-10, 70, 90, 190), 25, -30},  // over the layer's edges
      {TMyShape::ssRoundRect, TRect(30, 20, 140, 130), -8, -5},
      {TMyShape::ssLosange, TRect(11, 33, 157, 151), 12, 3},
      {TMyShape::ssTriangle1, TRect(12, 6, 160, 150), 4, -9},
      {TMyShape::ssTriangle3, TRect(40, 40, 180, 175), 30, 30},
      {TMyShape::ssRect, TRect(25, 25, 130, 120), 9, 11},
      {TMyShape::ssEllipse, TRect(60, 60, 180, 175), 100, 100},  // the shadow off the layer
  };
  int Compared = 0;
  for (const TShadowCase& C : Cases)
    for (int Soft : {0, 1})
      for (int Smoothing : {0, 1})
        for (bool WithSource : {true, false}) {
          SelectionSmoothing = Smoothing;
          const TCommandValues V = [&] {
            TCommandValues V(ShadowRecord.Params);
            V.Set("DX", C.DX);
            V.Set("DY", C.DY);
            V.Set("Style", Soft);
            V.Set("Color", double(RGB(20, 60, 160)));
            V.Set("Opacity", 70);
            return V;
          }();
          TSelMaskTarget T;
          T.Visible = true;
          T.Shape = C.Shape;
          T.BmpSelRect = C.Sel;
          TRect Rect;
          IntersectRect(Rect, C.Sel, TRect(0, 0, 190, 180));
          auto A = TestPicture(190, 180, 3);
          auto B = Copy(*A);
          const auto Original = Copy(*A);
          RunShadow(false, V, A.get(), T, Rect, WithSource);
          RunShadow(true, V, B.get(), T, Rect, WithSource);
          const std::string Where = "shape " + std::to_string(int(C.Shape)) + " sel " + std::to_string(C.Sel.Left) +
                                    "," + std::to_string(C.Sel.Top) + " move " + std::to_string(C.DX) + "," +
                                    std::to_string(C.DY) + " soft " + std::to_string(Soft) + " smoothing " +
                                    std::to_string(Smoothing) + " source " + std::to_string(WithSource);
          ASSERT_TRUE(SameBitmaps(*B, *A)) << Where;
          // The comparison means something only where the shadow shows.
          if (C.DX < 100) {
            EXPECT_FALSE(SameBitmaps(*Original, *A)) << Where;
          }
          ++Compared;
        }
  EXPECT_EQ(Compared, 9 * 8);
}

INSTANTIATE_TEST_SUITE_P(Threads, ShadowBandsTest, ::testing::Values(1, 4));

}  // namespace
