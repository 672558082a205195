// Shapes given as rows of spans, painted in turn, give the pixels of painting every shape's
// spans one after the other: nested shapes (where only the pixels that stay are written),
// shapes that cross or move, spans and rows off the picture, rows with no span, on one
// thread and on several in bands of a few rows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pixel/BmpData24.h"
#include "pixel/Parallel.h"
#include "pixel/SpanFill.h"
#include "support/BitmapTest.h"

namespace {

using namespace gwtest;

// Every shape's spans painted whole, one shape after the other.
void PaintPlainly(TBitmap* B, const std::vector<TRowSpans>& Shapes, const std::vector<TColor>& Colors) {
  for (size_t I = 0; I < Shapes.size(); ++I) {
    const TRowSpans& S = Shapes[I];
    for (int K = 0; K < S.Rows(); ++K) {
      const int Y = S.Top + K;
      if (Y < 0 || Y >= B->Height()) continue;
      for (int X = S.First[size_t(K)]; X <= S.Last[size_t(K)]; ++X)
        if (X >= 0 && X < B->Width()) RGBRow(B, Y)[X] = ColorToTRGB(Colors[I]);
    }
  }
}

// A diamond of half size Half around (CX, CY), one pixel narrower each row from the middle.
TRowSpans Diamond(int CX, int CY, int Half) {
  TRowSpans S;
  S.Top = CY - Half;
  for (int Y = -Half; Y <= Half; ++Y) {
    const int D = Half - std::abs(Y);
    S.First.push_back(CX - D);
    S.Last.push_back(CX + D);
  }
  return S;
}

// A rectangle of spans, with its rows from Gap on left empty (First past Last).
TRowSpans Block(int L, int T, int R, int B, int Gap = -1) {
  TRowSpans S;
  S.Top = T;
  for (int Y = T; Y < B; ++Y) {
    const bool Empty = Gap >= 0 && Y - T >= Gap && Y - T < Gap + 2;
    S.First.push_back(Empty ? R : L);
    S.Last.push_back(Empty ? L - 1 : R - 1);
  }
  return S;
}

struct TCase {
  std::vector<TRowSpans> Shapes;
  std::string Name;
};

std::vector<TCase> Cases() {
  std::vector<TCase> List;
  TCase Nested{{}, "nested diamonds"};
  for (int H = 40; H >= 0; H -= 3) Nested.Shapes.push_back(Diamond(50, 45, H));
  List.push_back(Nested);
  TCase Rings{{}, "nested blocks one pixel apart"};
  for (int I = 0; I < 30; ++I) Rings.Shapes.push_back(Block(5 + I, 3 + I, 95 - I, 87 - I, I == 7 ? 10 : -1));
  List.push_back(Rings);
  List.push_back({{Diamond(30, 30, 20), Diamond(55, 40, 25), Block(10, 50, 90, 70), Diamond(50, 60, 8)},
                  "crossing and moved"});
  List.push_back({{Block(-20, -10, 130, 40), Diamond(98, 85, 30), Diamond(-3, 20, 12), Block(40, 80, 60, 120)},
                  "off the picture"});
  List.push_back({{Diamond(50, 45, 30), TRowSpans(), Block(30, 30, 70, 60, 5), Diamond(50, 45, 10)},
                  "empty shape and empty rows among them"});
  List.push_back({{Diamond(20, 20, 5), Block(60, 60, 80, 80)}, "apart"});
  List.push_back({{Block(10, 10, 90, 80), Block(10, 10, 90, 80)}, "the same twice"});
  return List;
}

std::vector<TColor> ColorsFor(size_t Count) {
  std::vector<TColor> Colors;
  for (size_t I = 0; I < Count; ++I) Colors.push_back(RGB(int(I * 37) % 256, int(255 - I * 11) % 256, int(I * 5) % 256));
  return Colors;
}

TEST(SpanFill, InTurnGivesThePlainPainting) {
  for (const TCase& C : Cases()) {
    const std::vector<TColor> Colors = ColorsFor(C.Shapes.size());
    for (const int Threads : {1, 8}) {
      Parallel::SetMaxThreads(Threads);
      Parallel::SetBandGrain(Threads == 1 ? 0 : 200);
      auto Expected = TestPicture(100, 90, 3);
      auto Actual = Copy(*Expected);
      PaintPlainly(Expected.get(), C.Shapes, Colors);
      PaintRowSpansInTurn(Actual.get(), C.Shapes, Colors);
      EXPECT_TRUE(SameBitmaps(*Expected, *Actual)) << C.Name << " on " << Threads << " threads";
    }
  }
  Parallel::ResetMaxThreads();
  Parallel::SetBandGrain(0);
}

// The pixels no shape covers keep theirs, and a picture that is not 24-bit is left alone.
TEST(SpanFill, LeavesWhatNoShapeCovers) {
  auto B = TestPicture(60, 50, 5);
  const auto Before = Copy(*B);
  PaintRowSpansInTurn(B.get(), {Block(10, 12, 30, 20), Diamond(40, 35, 6)}, {clRed, clBlue});
  EXPECT_EQ(PixelAt(*B, 10, 12), clRed);
  EXPECT_EQ(PixelAt(*B, 29, 19), clRed);
  EXPECT_EQ(PixelAt(*B, 40, 35), clBlue);
  for (const TPoint P : {TPoint{9, 12}, TPoint{30, 19}, TPoint{10, 20}, TPoint{33, 35}, TPoint{40, 28}})
    EXPECT_EQ(PixelAt(*B, P.X, P.Y), PixelAt(*Before, P.X, P.Y)) << P.X << ", " << P.Y;
  auto Wide = SolidBitmap(20, 20, clWhite, TPixelFormat::pf32bit);
  const auto WideBefore = Copy(*Wide);
  PaintRowSpansInTurn(Wide.get(), {Block(2, 2, 10, 10)}, {clBlack});
  EXPECT_TRUE(SameBitmaps(*WideBefore, *Wide));
}

}  // namespace
