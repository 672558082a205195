// The 3D border gives the very pixels of its plain form (each edge drawn as the whole
// shape in black, the shape moved towards the light in white over it, the picture blurred
// and the colour painted through it) on every kind of shape, light position, softness and
// gradient, smoothed and sharp.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "commands/FrameCommands.h"
#include "pixel/KeptCanvas.h"
#include "commands/RunOnBitmap.h"
#include "document/SelectionMask.h"
#include "pixel/Blur24.h"
#include "pixel/BmpData24.h"
#include "pixel/Filtres24.h"
#include "pixel/Gradient.h"
#include "pixel/Mask24.h"
#include "pixel/Parallel.h"
#include "pixel/RectUtils.h"
#include "support/BitmapTest.h"

namespace {

using namespace gwtest;

// Compares the 3D border record with a reference that redraws the border step by step. PlainBorder
// clears a white scratch picture for each edge, has PlainEdge draw and blur that edge, and paints
// one colour through the result onto the layer. The test runs the record on one copy of a picture
// and the reference on another, then compares them over a grid of shapes, settings and thread
// limits. The smoothing setting is global: TSmoothing sets it and resets it when it goes out of
// scope, so it has to outlive both drawings.
struct TSmoothing {
  explicit TSmoothing(int Value) { SelectionSmoothing = Value; }
  ~TSmoothing() { ResetSelMaskState(); }
};

// The plain form, step by step.
void PlainEdge(const TSelMaskTarget& T, TBitmap* Pic, const TRect& Inner, int D, int Pos, bool Light, bool Gradient,
               int Blur) {
  // Indexed by Pos, 0 to 3. With Pos 1 and D 3 the light edge moves by (3, -3), and the dark edge,
  // whose sign is flipped, by (-3, 3).
  static constexpr int LightDX[4] = {1, 1, -1, -1}, LightDY[4] = {1, -1, 1, -1};
  // The dark style at Pos is the light style at 3 - Pos: position 0 has 6 for light and 8 for
  // dark, position 3 the reverse.
  static constexpr int LightStyle[4] = {6, 7, 9, 8}, DarkStyle[4] = {8, 9, 7, 6};
  const bool Smooth = !SelectionNoSmoothing();
  FillSelectionShape(T, Pic, Inner, clBlack, Smooth);
  TRect Moved = Inner;
  const int Sign = Light ? 1 : -1;
  OffsetRect(Moved, Sign * LightDX[Pos] * D, Sign * LightDY[Pos] * D);
  // The white shape goes on second, so black is left just in the band it has moved away from;
  // where it passes beyond the shape it falls on white.
  FillSelectionShape(T, Pic, Moved, clWhite, Smooth);
  const TRect Whole = BitmapRect(Pic);
  if (Gradient) {
    TBitmap G;
    G.SetPixelFormat(TPixelFormat::pf24bit);
    G.SetSize(Pic->Width(), Pic->Height());
    DiagonalGradient(&G, clBlack, clWhite, uint8_t(Light ? LightStyle[Pos] : DarkStyle[Pos]), false, Whole);
    // Merged before the blur, so the gradient and the band are softened as one picture.
    MaskMax24(&G, Pic, 0, 0, Whole);
  }
  GaussianBlur(Pic, Blur, Whole);
}

void PlainBorder(const TSelMaskTarget& T, TBitmap* Layer, const TRect& Sel, int D, int Op, int Pos, bool Gradient,
                 bool Soft, TColor Light, TColor Dark) {
  // A soft width of 7 gives 14, while 30 gives 60, cut to 50. The test repeats this formula to
  // size its dirty canvas, so the two must change together.
  const int Blur = Soft ? std::clamp(2 * D, 3, 50) : 1;
  TBitmap Pic;
  Pic.SetPixelFormat(TPixelFormat::pf24bit);
  // The margin leaves the blur room on each side: a 65 by 52 selection with a blur of 14 needs 93
  // by 80.
  Pic.SetSize(Sel.Width() + 2 * Blur, Sel.Height() + 2 * Blur);
  const TRect Whole = BitmapRect(&Pic);
  TRect Inner = Whole;
  InflateRect(Inner, -Blur, -Blur);
  // Taking the margin off again puts Inner exactly on Sel. The result can be negative, as 5 - 14 =
  // -9.
  const int X = Sel.Left - Blur, Y = Sel.Top - Blur;
  MixColor(&Pic, clWhite, 100, Whole);
  PlainEdge(T, &Pic, Inner, D, Pos, false, Gradient, Blur);
  PaintColorMask24(&Pic, Whole, Layer, X, Y, Sel, Dark, Op);
  // Without a second clearing, the dark edge would still be in the picture when the light colour
  // is painted.
  MixColor(&Pic, clWhite, 100, Whole);
  PlainEdge(T, &Pic, Inner, D, Pos, true, Gradient, Blur);
  PaintColorMask24(&Pic, Whole, Layer, X, Y, Sel, Light, Op);
}

struct TShapeCase {
  TMyShape Shape;
  TRect Sel;
};

TEST(Border3DShapes, GivesThePlainFormPixels) {
  const int W = 80, H = 64;
  const TShapeCase Cases[] = {
      {TMyShape::ssRect, TRect(5, 6, 70, 58)},        {TMyShape::ssEllipse, TRect(4, 3, 76, 61)},
      {TMyShape::ssRoundRect, TRect(8, 5, 73, 60)},   {TMyShape::ssLosange, TRect(2, 2, 78, 62)},
      {TMyShape::ssTriangle2, TRect(6, 4, 74, 60)},   {TMyShape::ssEllipse, TRect(0, 0, 80, 64)},
  };
  struct TValues {
    int Width, Pos;
    bool Soft, Gradient;
  } Values[] = {{7, 0, true, false}, {3, 1, false, false}, {12, 2, true, true}, {5, 3, false, true}, {30, 0, true, false}};
  int Compared = 0;
  for (const TShapeCase& C : Cases)
    for (int Smoothing : {1, 0})
      for (const TValues& V : Values)
        for (int Threads : {1, 5}) {
          // Made inside the innermost loop, so the setting holds for the record and the reference,
          // then is reset before the next pass.
          TSmoothing Smooth(Smoothing);
          Parallel::SetMaxThreads(Threads);
          TCommandValues Vals(Border3DRecord.Params);
          Vals.Set("Width", V.Width);
          Vals.Set("Position", V.Pos);
          Vals.Set("Soft", V.Soft ? 1 : 0);
          Vals.Set("Gradient", V.Gradient ? 1 : 0);
          Vals.Set("Opacity", 75);
          Vals.Set("Color1", double(clYellow));
          Vals.Set("Color2", double(clNavy));
          TSelMaskTarget T;
          T.Visible = true;
          T.Shape = C.Shape;
          T.BmpSelRect = C.Sel;
          TBitmapRun Run;
          Run.Rect = C.Sel;
          Run.Selection = [T] { return T; };
          auto A = TestPicture(W, H, 21);
          auto B = Copy(*A);
          const auto Original = Copy(*A);
          // The scratch picture is a kept one: leave one of its size full of another colour.
          const int Blur = V.Soft ? std::clamp(2 * V.Width, 3, 50) : 1;
          auto Dirty = TakeCanvas(C.Sel.Width() + 2 * Blur, C.Sel.Height() + 2 * Blur);
          MixColor(Dirty.get(), clRed, 100, BitmapRect(Dirty.get()));
          // A run that forgot to clear the canvas it takes would show red in the comparison.
          GiveBackCanvas(std::move(Dirty));
          ASSERT_TRUE(RunOnBitmap(Border3DRecord, Vals, A.get(), nullptr, Run));
          PlainBorder(T, B.get(), C.Sel, V.Width, 75, V.Pos, V.Gradient, V.Soft, clYellow, clNavy);
          Parallel::ResetMaxThreads();
          const std::string Where = "shape " + std::to_string(int(C.Shape)) + " smoothing " +
                                    std::to_string(Smoothing) + " width " + std::to_string(V.Width) + " position " +
                                    std::to_string(V.Pos) + " threads " + std::to_string(Threads);
          EXPECT_TRUE(SameBitmaps(*B, *A)) << Where;
          // Guards against a match that means nothing, with both sides leaving the picture as it
          // was.
          EXPECT_FALSE(SameBitmaps(*Original, *A)) << Where;
          ++Compared;
        }
  // 120 passes; the count shows that no combination was skipped.
  EXPECT_EQ(Compared, 6 * 2 * 5 * 2);
}

}  // namespace
