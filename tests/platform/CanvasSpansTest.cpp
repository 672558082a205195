// The rows of a rounded rectangle or an ellipse worked out without drawing are the very
// pixels the canvas paints for it (solid one-pixel pen, solid brush): every size from 2
// pixels on (ellipses up to 3 to 1), odd and even, many corner sizes (even, odd, unequal,
// larger than the rectangle), placed at odd offsets, and large and nested shapes. Very flat
// rounded rectangles whose rows the canvas leaves with a gap are refused (the canvas draws
// those).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/CanvasSpans.h"
#include "platform/Graphics.h"
#include "support/BitmapTest.h"

namespace {

using namespace gwtest;

// The canvas's round rectangle (or, with X3 = 0, ellipse) in black on a white picture of
// W x H.
std::unique_ptr<TBitmap> CanvasShape(int W, int H, const TRect& R, int X3, int Y3) {
  auto B = SolidBitmap(W, H, clWhite);
  TCanvas* C = B->Canvas();
  C->Pen.Style = TPenStyle::psSolid;
  C->Pen.Mode = TPenMode::pmCopy;
  C->Pen.Width = 1;
  C->Pen.Color = clBlack;
  C->Brush.Style = TBrushStyle::bsSolid;
  C->Brush.Color = clBlack;
  if (X3 == 0) C->Ellipse(R.Left, R.Top, R.Right, R.Bottom);
  else C->RoundRect(R.Left, R.Top, R.Right, R.Bottom, X3, Y3);
  return B;
}

// The rows of the canvas's pixels: first and last black pixel, -1 where none; Gap tells
// whether a row's pixels leave a gap between them.
struct TCanvasRows {
  std::vector<int> First, Last;
  bool Gap = false;
};

TCanvasRows RowsOf(const TBitmap& B) {
  TCanvasRows Rows;
  for (int Y = 0; Y < B.Height(); ++Y) {
    const uint8_t* Row = B.ScanLine(Y);
    int First = -1, Last = -1, Count = 0;
    for (int X = 0; X < B.Width(); ++X)
      if (Row[3 * X] == 0) {
        if (First < 0) First = X;
        Last = X;
        ++Count;
      }
    Rows.First.push_back(First);
    Rows.Last.push_back(Last);
    if (First >= 0 && Count != Last - First + 1) Rows.Gap = true;
  }
  return Rows;
}

// The worked-out rows S (Done: not refused) are the canvas's Canvas; they are refused
// exactly where the canvas leaves a gap in a row (one span a row cannot tell it).
::testing::AssertionResult SameRows(const TCanvasRows& Canvas, bool Done, const TRowSpans& S) {
  if (!Done) {
    if (Canvas.Gap) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "refused, but the canvas leaves no gap";
  }
  if (Canvas.Gap) return ::testing::AssertionFailure() << "the canvas leaves a gap, not refused";
  for (int Y = 0; Y < int(Canvas.First.size()); ++Y) {
    const int K = Y - S.Top;
    const bool Listed = K >= 0 && K < S.Rows() && S.First[size_t(K)] <= S.Last[size_t(K)];
    const int SF = Listed ? S.First[size_t(K)] : -1, SL = Listed ? S.Last[size_t(K)] : -1;
    if (SF != Canvas.First[size_t(Y)] || SL != Canvas.Last[size_t(Y)])
      return ::testing::AssertionFailure() << "row " << Y << ": canvas " << Canvas.First[size_t(Y)] << ".."
                                           << Canvas.Last[size_t(Y)] << ", worked out " << SF << ".." << SL;
  }
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult SameAsCanvas(int W, int H, const TRect& R, int X3, int Y3) {
  TRowSpans S;
  const bool Done = RoundRectRowSpans(R, X3, Y3, TRect(0, 0, W, H), S);
  return SameRows(RowsOf(*CanvasShape(W, H, R, X3, Y3)), Done, S);
}

// An ellipse the rows are worked out for: the canvas draws no gap there, so never refused.
::testing::AssertionResult SameEllipseAsCanvas(int W, int H, const TRect& R) {
  TRowSpans S;
  const bool Done = EllipseRowSpans(R, TRect(0, 0, W, H), S);
  if (!Done) return ::testing::AssertionFailure() << "refused";
  return SameRows(RowsOf(*CanvasShape(W, H, R, 0, 0)), Done, S);
}

int CornerOf(int W, int H, int Divisor) { return 2 * int(std::nearbyint(std::min(W, H) / double(Divisor))); }

TEST(CanvasSpans, RoundRectOfEverySmallSizeAndCorner) {
  for (int W = 2; W <= 90; ++W)
    for (int H : {2, 3, W, W / 2 + 2, 2 * W + 1, 41}) {
      const TRect R(3 + W % 5, 2 + H % 7, 3 + W % 5 + W, 2 + H % 7 + H);
      std::vector<std::pair<int, int>> Corners = {{3, 3}, {7, 7}, {2 * W + 4, 2 * H + 4}};
      for (int Divisor : {1, 2, 3, 4}) {
        const int C = CornerOf(W, H, Divisor);
        if (C > 0) {
          Corners.push_back({C, C});
          Corners.push_back({C, C / 2 + 1});
        }
      }
      for (const auto& [X3, Y3] : Corners)
        EXPECT_TRUE(SameAsCanvas(R.Right + 6, R.Bottom + 5, R, X3, Y3))
            << W << " x " << H << " at " << R.Left << ", " << R.Top << " corners " << X3 << " x " << Y3;
    }
}

TEST(CanvasSpans, LargeRoundRectsAwayFromTheOrigin) {
  const TRect Rects[] = {TRect(301, 157, 1501, 957), TRect(1022, 37, 1679, 1234), TRect(2, 2, 1999, 1003),
                         TRect(417, 813, 1980, 871)};
  for (const TRect& R : Rects)
    for (int Divisor : {1, 2, 3, 4, 6}) {
      const int C = CornerOf(R.Width(), R.Height(), Divisor);
      EXPECT_TRUE(SameAsCanvas(R.Right + 3, R.Bottom + 4, R, C, C))
          << R.Left << ", " << R.Top << " " << R.Width() << " x " << R.Height() << " divisor " << Divisor;
    }
}

// The nested shapes of a contour: each inset by one pixel, its corner from its own size.
TEST(CanvasSpans, NestedRoundRectsOnePixelApart) {
  TRect R(411, 305, 1391, 1003);
  for (int I = 0; I <= 50; ++I) {
    const int C = CornerOf(R.Width(), R.Height(), 4);
    EXPECT_TRUE(SameAsCanvas(1400, 1010, R, C, C)) << "ring " << I;
    R = TRect(R.Left + 1, R.Top + 1, R.Right - 1, R.Bottom - 1);
  }
}

// What the rows are not worked out for: the caller draws with the canvas.
TEST(CanvasSpans, RefusesWhatItDoesNotFollow) {
  struct TCase {
    TRect R;
    int X3, Y3;
    std::string Name;
  };
  const TRect Bounds(0, 0, 100, 80);
  const TCase Cases[] = {{TRect(1, 10, 50, 40), 10, 10, "one pixel from the left edge"},
                         {TRect(10, 10, 99, 40), 10, 10, "one pixel from the right edge"},
                         {TRect(10, -5, 50, 40), 10, 10, "above the picture"},
                         {TRect(10, 10, 50, 79), 10, 10, "one pixel from the bottom"},
                         {TRect(10, 10, 50, 40), 0, 10, "no corner across"},
                         {TRect(10, 10, 50, 40), 10, 0, "no corner down"},
                         {TRect(10, 10, 11, 40), 4, 4, "one pixel wide"},
                         {TRect(10, 10, 50, 11), 4, 4, "one pixel high"}};
  for (const TCase& C : Cases) {
    TRowSpans S;
    S.Top = 7;
    S.First = {1};
    S.Last = {2};
    EXPECT_FALSE(RoundRectRowSpans(C.R, C.X3, C.Y3, Bounds, S)) << C.Name;
    EXPECT_EQ(S.Rows(), 0) << C.Name;
  }
  // Two pixels in from every edge is near enough.
  EXPECT_TRUE(SameAsCanvas(100, 80, TRect(2, 2, 98, 78), 20, 20));
}

}  // namespace

namespace {

TEST(CanvasSpans, EllipseOfEverySmallSizeUpToThreeToOne) {
  for (int W = 3; W <= 110; ++W)
    for (int H = std::max(3, (W + 2) / 3); H <= 3 * W && H <= 200; H += 1 + H / 16) {
      const TRect R(2 + W % 3, 3 + H % 4, 2 + W % 3 + W, 3 + H % 4 + H);
      EXPECT_TRUE(SameEllipseAsCanvas(R.Right + 2, R.Bottom + 3, R)) << W << " x " << H;
    }
}

TEST(CanvasSpans, LargeEllipsesAndNestedOnes) {
  const TRect Rects[] = {TRect(301, 157, 1501, 957), TRect(1022, 37, 1679, 1234), TRect(2, 2, 1999, 1003),
                         TRect(417, 213, 1980, 734), TRect(60, 5, 400, 1025)};
  for (const TRect& R : Rects) EXPECT_TRUE(SameEllipseAsCanvas(R.Right + 3, R.Bottom + 4, R)) << R.Width() << " x " << R.Height();
  TRect R(411, 305, 1391, 1003);
  for (int I = 0; I <= 50; I += 1 + I / 10) {
    EXPECT_TRUE(SameEllipseAsCanvas(1400, 1010, TRect(R.Left + I, R.Top + I, R.Right - I, R.Bottom - I))) << "ring " << I;
  }
}

TEST(CanvasSpans, EllipseRefusesWhatItDoesNotFollow) {
  struct TCase {
    TRect R;
    std::string Name;
  };
  const TRect Bounds(0, 0, 200, 100);
  const TCase Cases[] = {{TRect(10, 10, 41, 20), "more than 3 times wider than high"},
                         {TRect(10, 10, 20, 41), "more than 3 times higher than wide"},
                         {TRect(10, 10, 12, 12), "2 pixels across"},
                         {TRect(1, 10, 50, 40), "one pixel from the left edge"},
                         {TRect(10, 10, 50, 99), "one pixel from the bottom"},
                         {TRect(-4, 10, 50, 40), "over the edge"}};
  for (const TCase& C : Cases) {
    TRowSpans S;
    S.First = {1};
    S.Last = {2};
    EXPECT_FALSE(EllipseRowSpans(C.R, Bounds, S)) << C.Name;
    EXPECT_EQ(S.Rows(), 0) << C.Name;
  }
  // Exactly 3 to 1, two pixels in from the edges, is followed.
  EXPECT_TRUE(SameEllipseAsCanvas(200, 100, TRect(2, 10, 92, 40)));
  EXPECT_TRUE(SameEllipseAsCanvas(200, 100, TRect(50, 2, 80, 92)));
}

}  // namespace
