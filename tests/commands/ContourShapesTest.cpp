// The progressive contour of ellipse, rounded rectangle and diamond selections laid in one
// go gives the very pixels of its rings filled one after the other, inside and outside,
// smoothed and sharp, at several widths, with the selection over the layer's edges, on
// one thread and on several.
#include <gtest/gtest.h>

#include <string>

#include "commands/FrameCommands.h"
#include "commands/RunOnBitmap.h"
#include "document/SelectionMask.h"
#include "pixel/Parallel.h"
#include "support/BitmapTest.h"

namespace {

using namespace gwtest;

struct TSmoothing {
  explicit TSmoothing(int Value) { SelectionSmoothing = Value; }
  ~TSmoothing() { ResetSelMaskState(); }
};

struct TBands {
  explicit TBands(int Threads) {
    Parallel::SetMaxThreads(Threads);
    Parallel::SetBandGrain(1);
  }
  ~TBands() {
    Parallel::ResetMaxThreads();
    Parallel::SetBandGrain(0);
  }
};

TCommandRecord RingByRing() {
  TCommandRecord R = ProgContourRecord;
  R.Routine = [](const TCommandPass& P) { ProgressiveContourPass(P, true); };
  return R;
}

struct TShapeCase {
  TMyShape Shape;
  TRect Sel;
};

TEST(ProgContourShapes, LaidInOneGoAsRingByRing) {
  const TCommandRecord Rings = RingByRing();
  const int W = 90, H = 72;
  const TShapeCase Cases[] = {
      {TMyShape::ssEllipse, TRect(6, 5, 84, 67)},
      {TMyShape::ssEllipse, TRect(-12, 20, 60, 90)},  // over the layer's edges
      {TMyShape::ssRoundRect, TRect(4, 7, 85, 66)},
      {TMyShape::ssRoundRect, TRect(30, -9, 101, 50)},
      {TMyShape::ssLosange, TRect(5, 3, 86, 70)},
      {TMyShape::ssLosange, TRect(-20, 10, 70, 80)},
  };
  int Compared = 0;
  for (const TShapeCase& C : Cases)
    for (int Smoothing : {1, 0})
      for (int Outside : {0, 1})
        for (int Width : {3, 8, 21, 30})
          for (int Threads : {1, 6}) {
            TSmoothing Smooth(Smoothing);
            TBands Bands(Threads);
            const bool Alpha = Width == 8;
            TCommandValues V(ProgContourRecord.Params);
            V.Set("Width", Width);
            V.Set("Outside", Outside);
            V.Set("Effect", Width == 21 ? 1 : 0);
            V.Set("Color", double(clMaroon));
            V.Set("Opacity", 85);
            TSelMaskTarget T;
            T.Visible = true;
            T.Shape = C.Shape;
            T.BmpSelRect = C.Sel;
            TBitmapRun Run;
            IntersectRect(Run.Rect, C.Sel, TRect(0, 0, W, H));
            Run.Selection = [T] { return T; };
            Run.Context.PaintOnAlpha = Alpha;
            auto A = TestPicture(W, H, 11);
            auto B = Copy(*A);
            auto MA = TestPicture(W, H, 12);
            auto MB = Copy(*MA);
            const auto Original = Copy(*A);
            const bool RanA = RunOnBitmap(ProgContourRecord, V, A.get(), MA.get(), Run);
            const bool RanB = RunOnBitmap(Rings, V, B.get(), MB.get(), Run);
            const std::string Where = "shape " + std::to_string(int(C.Shape)) + " at " + std::to_string(C.Sel.Left) +
                                      "," + std::to_string(C.Sel.Top) + " smoothing " + std::to_string(Smoothing) +
                                      " outside " + std::to_string(Outside) + " width " + std::to_string(Width) +
                                      " threads " + std::to_string(Threads);
            ASSERT_EQ(RanA, RanB) << Where;
            if (!RanA) continue;
            EXPECT_TRUE(SameBitmaps(*B, *A)) << Where;
            EXPECT_TRUE(SameBitmaps(*MB, *MA)) << Where;
            EXPECT_FALSE(SameBitmaps(*Original, *A)) << Where;
            ++Compared;
          }
  EXPECT_GT(Compared, 120);
}

}  // namespace
