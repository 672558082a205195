// The puzzle's relief picture, drawn with its grounds and lit lines written row by row in
// one walk, gives the bytes of the plain sequence of steps it stands for: grounds filled,
// lit lines painted through their mask, the outline lit, the shaded lines and outline,
// the seams, the blur. Pieces of several sizes, odd rectangles, both outline shapes, one
// thread and many.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "commands/ArtisticCommands.h"
#include "commands/KeptCanvas.h"
#include "document/SelectionMask.h"
#include "pixel/Blur24.h"
#include "pixel/BmpData24.h"
#include "pixel/Filtres24.h"
#include "pixel/FiltresBmp.h"
#include "pixel/Mask24.h"
#include "pixel/RectUtils.h"
#include "support/BandSetting.h"
#include "support/BitmapTest.h"

namespace {

using namespace gwtest;

// The antialiased lines of the pieces over a W x H picture, black on white.
std::unique_ptr<TBitmap> LineMask(int W, int H, int Size, int Width) {
  auto Mask = SolidBitmap(W, H, clRed);
  const TRect Whole(0, 0, W, H);
  MixColor(Mask.get(), clWhite, 100, Whole);
  Puzzle(Mask.get(), Size, clBlack, Width, Whole);
  AntialiasMaskEdges(Mask.get(), Whole, 777);
  return Mask;
}

void PaintLines(const TBitmap& Mask, TBitmap* Pic, const TRect& R, TColor Color) {
  PaintColorMask24(&Mask, BitmapRect(&Mask), Pic, R.Left, R.Top, R, Color, 100);
}

// The relief as the steps make it one after the other, each over the whole picture.
std::unique_ptr<TBitmap> StepByStepRelief(const TSelMaskTarget& Selection, const TRect& Rect, int Size, int Width) {
  const int B = PuzzleReliefBlur(Width), M = PuzzleReliefMargin(Width);
  const int PW = Rect.Width() + 2 * M, PH = Rect.Height() + 2 * M;
  auto Pic = SolidBitmap(PW, PH, clLime);
  const TRect Whole(0, 0, PW, PH);
  const TRect Inset(M, M, PW - M, PH - M);
  MixColor(Pic.get(), clBlack, 100, Whole);
  MixColor(Pic.get(), 0x808080, 100, Inset);
  TSelMaskTarget T = Selection;
  if (!T.Visible) T.Shape = TMyShape::ssRect;
  TRect Lit = Inset;
  OffsetRect(Lit, Width / 2 + 1, Width / 2 + 1);
  auto Lines = LineMask(Inset.Width(), Inset.Height(), Size, Width);
  PaintLines(*Lines, Pic.get(), Lit, clWhite);
  StrokeSelectionShape(T, Pic.get(), Lit, clWhite, Width, true);
  TRect Shaded = Inset;
  OffsetRect(Shaded, (-Width - 1) / 2, (-Width - 1) / 2);
  PaintLines(*Lines, Pic.get(), Shaded, 0x373737);
  StrokeSelectionShape(T, Pic.get(), Shaded, clBlack, Width, true);
  auto Seams = LineMask(Inset.Width(), Inset.Height(), Size, std::max(Width / 2, 1));
  PaintLines(*Seams, Pic.get(), Inset, clBlack);
  GaussianBlur(Pic.get(), B, Whole);
  return Pic;
}

struct TCase {
  TRect Rect;
  int Size, Width;
  bool Ellipse;
};

TEST(PuzzleRelief, GivesTheBytesOfItsStepsOnOneThreadAndOnMany) {
  const std::vector<TCase> Cases = {
      {TRect(0, 0, 37, 29), 10, 1, false},   {TRect(5, 3, 126, 97), 30, 2, false},
      {TRect(1, 2, 202, 55), 17, 5, true},   {TRect(2, 2, 65, 301), 40, 7, false},
      {TRect(0, 0, 151, 150), 23, 3, true},  {TRect(7, 9, 119, 40), 12, 4, false},
      {TRect(0, 0, 300, 211), 100, 2, true}, {TRect(3, 1, 24, 23), 10, 6, true},
  };
  for (const TCase& C : Cases) {
    TSelMaskTarget T;
    T.Visible = C.Ellipse;
    T.Shape = C.Ellipse ? TMyShape::ssEllipse : TMyShape::ssRect;
    T.BmpSelRect = C.Rect;
    const std::string Name = std::to_string(C.Rect.Width()) + "x" + std::to_string(C.Rect.Height()) + " size " +
                             std::to_string(C.Size) + " width " + std::to_string(C.Width);
    std::unique_ptr<TBitmap> Want;
    {
      TBandSetting One(1, 0);
      Want = StepByStepRelief(T, C.Rect, C.Size, C.Width);
    }
    for (const auto& [Threads, Grain] : {std::pair{1, 0}, std::pair{8, 1}, std::pair{3, 2000}}) {
      TBandSetting Setting(Threads, Grain);
      // Twice: the second pass draws on the canvases the first left.
      for (int Pass = 0; Pass < 2; ++Pass) {
        auto Got = PuzzleRelief(T, C.Rect, C.Size, C.Width);
        ASSERT_TRUE(Got) << Name;
        EXPECT_TRUE(SameBitmaps(*Want, *Got)) << Name << " on " << Threads << " threads, pass " << Pass;
        GiveBackCanvas(std::move(Got));
      }
    }
  }
}

}  // namespace
