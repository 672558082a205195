// The progressive contour of ellipse, rounded rectangle, diamond and triangle selections
// laid in one go gives the very pixels of its rings filled one after the other (or its
// mask shrunk and grown step by step), inside and outside, smoothed and sharp, at several
// widths, with the selection over the layer's edges, on one thread and on several.
#include <gtest/gtest.h>

#include <string>

#include "commands/FrameCommands.h"
#include "commands/RunOnBitmap.h"
#include "document/SelectionMask.h"
#include "support/BandSetting.h"
#include "support/BitmapTest.h"

namespace {

using namespace gwtest;

struct TSmoothing {
  explicit TSmoothing(int Value) { SelectionSmoothing = Value; }
  ~TSmoothing() { ResetSelMaskState(); }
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

// The contour of Shape fitted to Sel on a W x H picture laid in one go and ring by ring;
// false when the record refused it. Width 21 is blurred, width 8 painted on alpha.
bool SameAsRingByRing(TMyShape Shape, const TRect& Sel, int W, int H, int Smoothing, int Outside, int Width,
                      int Threads) {
  const TCommandRecord Rings = RingByRing();
  TSmoothing Smooth(Smoothing);
  TBandSetting Bands(Threads, 1);
  const bool Alpha = Width == 8;
  TCommandValues V(ProgContourRecord.Params);
  V.Set("Width", Width);
  V.Set("Outside", Outside);
  V.Set("Effect", Width == 21 ? 1 : 0);
  V.Set("Color", double(clMaroon));
  V.Set("Opacity", 85);
  TSelMaskTarget T;
  T.Visible = true;
  T.Shape = Shape;
  T.BmpSelRect = Sel;
  TBitmapRun Run;
  IntersectRect(Run.Rect, Sel, TRect(0, 0, W, H));
  Run.Selection = [T] { return T; };
  Run.Context.PaintOnAlpha = Alpha;
  auto A = TestPicture(W, H, 11);
  auto B = Copy(*A);
  auto MA = TestPicture(W, H, 12);
  auto MB = Copy(*MA);
  const auto Original = Copy(*A);
  const bool RanA = RunOnBitmap(ProgContourRecord, V, A.get(), MA.get(), Run);
  const bool RanB = RunOnBitmap(Rings, V, B.get(), MB.get(), Run);
  const std::string Where = "shape " + std::to_string(int(Shape)) + " at " + std::to_string(Sel.Left) + "," +
                            std::to_string(Sel.Top) + " smoothing " + std::to_string(Smoothing) + " outside " +
                            std::to_string(Outside) + " width " + std::to_string(Width) + " threads " +
                            std::to_string(Threads);
  EXPECT_EQ(RanA, RanB) << Where;
  if (!RanA || !RanB) return false;
  EXPECT_TRUE(SameBitmaps(*B, *A)) << Where;
  EXPECT_TRUE(SameBitmaps(*MB, *MA)) << Where;
  EXPECT_FALSE(SameBitmaps(*Original, *A)) << Where;
  return true;
}

TEST(ProgContourShapes, LaidInOneGoAsRingByRing) {
  const int W = 90, H = 72;
  const TShapeCase Cases[] = {
      {TMyShape::ssEllipse, TRect(6, 5, 84, 67)},
      {TMyShape::ssEllipse, TRect(-12, 20, 60, 90)},  // over the layer's edges
      {TMyShape::ssEllipse, TRect(3, 20, 88, 49)},    // flat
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
          for (int Threads : {1, 6}) Compared += SameAsRingByRing(C.Shape, C.Sel, W, H, Smoothing, Outside, Width, Threads);
  EXPECT_GT(Compared, 120);
}

// The shapes grown and shrunk as masks (the triangles), in bands of a single row on six
// threads too.
TEST(ProgContourShapes, MaskShapesLaidInOneGoAsRingByRing) {
  const TShapeCase Cases[] = {
      {TMyShape::ssTriangle1, TRect(4, 3, 86, 69)},
      {TMyShape::ssTriangle2, TRect(-9, 6, 71, 77)},  // over the layer's edges
      {TMyShape::ssTriangle3, TRect(7, 2, 90, 51)},
      {TMyShape::ssTriangle4, TRect(1, 1, 40, 70)},
  };
  int Compared = 0;
  for (const TShapeCase& C : Cases)
    for (int Outside : {0, 1})
      for (int Width : {3, 8, 17})
        for (int Threads : {1, 6}) Compared += SameAsRingByRing(C.Shape, C.Sel, 91, 73, 1, Outside, Width, Threads);
  EXPECT_GT(Compared, 30);
}

}  // namespace
