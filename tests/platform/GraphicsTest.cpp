/*
 * Pins down the pixel-level behaviour of bitmaps and canvases, along with the rounding, random
 * number, colour and rectangle helpers. Most drawing tests paint on a small solid bitmap and
 * compare it with a picture written as rows of characters, so an edge that is off by one pixel
 * fails. Two helpers hold global state, the random seed and the system colour source, and the
 * tests set these themselves before relying on them.
 */
#include <gtest/gtest.h>

#include "platform/Arith.h"
#include "platform/Graphics.h"
#include "support/BitmapTest.h"

using namespace gwtest;

namespace {

TEST(TBitmap, RowsAreTopDownAndPaddedToFourBytes) {
  TBitmap B(5, 3, TPixelFormat::pf24bit);
  // Five pixels of three bytes take 15 bytes, padded to 16. The positive distance between rows 0
  // and 1 below shows that row 0 comes first in memory.
  EXPECT_EQ(B.RowStride(), 16);
  EXPECT_EQ(B.ScanLine(1) - B.ScanLine(0), 16);
  B.ScanLine(0)[0] = 0x11;  // blue of (0, 0)
  B.ScanLine(0)[2] = 0x33;  // red of (0, 0)
  // Green was not written, so it still has the 0xFF of a new, white bitmap.
  EXPECT_EQ(GetBitmapPixel(B, 0, 0), RGB(0x33, 0xFF, 0x11));
  EXPECT_THROW(B.ScanLine(3), EInvalidGraphicOperation);
  EXPECT_THROW(B.ScanLine(-1), EInvalidGraphicOperation);
}

TEST(TBitmap, ResizeKeepsCommonPixelsAndWhitensNewOnes) {
  auto B = SolidBitmap(2, 2, clRed);
  B->SetSize(3, 3);
  EXPECT_EQ(PixelAt(*B, 1, 1), clRed);
  EXPECT_EQ(PixelAt(*B, 2, 2), clWhite);
  EXPECT_EQ(PixelAt(*B, 2, 0), clWhite);
}

TEST(TBitmap, FormatConversionsKeepColours) {
  auto B = MakeBitmap(4, 2, [](int x, int y) { return x < 2 ? clBlack : clWhite; });
  // The conversions run one after another on the same bitmap, so the last one starts from 1-bit
  // pixels. Black and white are used because they survive even that depth.
  for (TPixelFormat F : {TPixelFormat::pf32bit, TPixelFormat::pf8bit, TPixelFormat::pf4bit, TPixelFormat::pf1bit, TPixelFormat::pf24bit}) {
    B->SetPixelFormat(F);
    EXPECT_EQ(PixelAt(*B, 0, 1), clBlack) << static_cast<int>(F);
    EXPECT_EQ(PixelAt(*B, 3, 1), clWhite) << static_cast<int>(F);
  }
}

TEST(TBitmap, ChangeNotificationAndAssign) {
  int Count = 0;
  TBitmap A(3, 3);
  A.OnChange = [&](TBitmap*) { ++Count; };
  A.Canvas()->Brush.Color = clBlue;
  A.Canvas()->FillRect({0, 0, 3, 3});
  EXPECT_GE(Count, 1);
  TBitmap B;
  B.Assign(&A);
  EXPECT_TRUE(SameBitmaps(A, B));
}

TEST(TCanvas, RectanglesLeaveOutRightAndBottomEdges) {
  auto B = SolidBitmap(6, 6, clWhite);
  TCanvas* C = B->Canvas();
  C->Brush.Color = clBlack;
  // Covers columns 1 to 3 and rows 1 to 2.
  C->FillRect({1, 1, 4, 3});
  auto Expected = BitmapFromPattern({"......", ".###..", ".###..", "......", "......", "......"});
  EXPECT_TRUE(SameBitmaps(*Expected, *B));
}

TEST(TCanvas, RectangleOutlineWithPenAndSmallerFillWithoutPen) {
  auto B = SolidBitmap(6, 6, clWhite);
  TCanvas* C = B->Canvas();
  C->Pen.Color = clBlack;
  C->Brush.Color = clRed;
  // The outline counts as part of the rectangle: it takes columns 0 to 4 and rows 0 to 3, and the
  // brush fills only what lies inside it.
  C->Rectangle(0, 0, 5, 4);
  auto Expected = BitmapFromPattern({"#####.", "#rrr#.", "#rrr#.", "#####.", "......", "......"},
                                    {{'r', clRed}});
  EXPECT_TRUE(SameBitmaps(*Expected, *B));
  auto D = SolidBitmap(4, 4, clWhite);
  D->Canvas()->Pen.Style = TPenStyle::psClear;
  D->Canvas()->Brush.Color = clBlack;
  // With no pen the fill loses one more column and row: 3 x 3 paints 2 x 2 pixels, where FillRect
  // would paint 3 x 3.
  D->Canvas()->Rectangle(0, 0, 3, 3);
  EXPECT_TRUE(SameBitmaps(*BitmapFromPattern({"##..", "##..", "....", "...."}), *D));
}

TEST(TCanvas, LineLeavesOutItsLastPixel) {
  auto B = SolidBitmap(5, 1, clWhite);
  B->Canvas()->MoveTo(0, 0);
  B->Canvas()->LineTo(4, 0);
  EXPECT_TRUE(SameBitmaps(*BitmapFromPattern({"####."}), *B));
  // The pen still moves to the pixel left out, so a following LineTo starts there and paints it
  // once.
  EXPECT_EQ(B->Canvas()->PenPos, (TPoint{4, 0}));
}

TEST(TCanvas, XorPenDrawnTwiceRestores) {
  auto B = TestPicture(20, 20);
  TBitmap Orig;
  Orig.Assign(B.get());
  TCanvas* C = B->Canvas();
  C->Pen.Mode = TPenMode::pmXor;
  C->Pen.Color = RGB(0xCE, 0xD8, 0xFF);
  for (int Pass = 0; Pass < 2; ++Pass) {
    // LineTo moved the pen, so each pass has to return to the start to cover the same pixels; XOR
    // with the same colour then cancels out.
    C->MoveTo(2, 3);
    C->LineTo(17, 12);
  }
  EXPECT_TRUE(SameBitmaps(Orig, *B));
}

TEST(TCanvas, ClipRectLimitsDrawing) {
  auto B = SolidBitmap(4, 4, clWhite);
  TCanvas* C = B->Canvas();
  C->IntersectClipRect({1, 1, 3, 3});
  C->Brush.Color = clBlack;
  C->FillRect({0, 0, 4, 4});
  EXPECT_TRUE(SameBitmaps(*BitmapFromPattern({"....", ".##.", ".##.", "...."}), *B));
  // Reading a pixel outside the clip rectangle gives -1, not its colour.
  EXPECT_EQ(C->Pixel(0, 0), -1);
}

TEST(TCanvas, TextIsDrawnWithTheFontColour) {
  auto B = SolidBitmap(60, 30, clWhite);
  TCanvas* C = B->Canvas();
  C->Font.Name = "DejaVu Sans";
  C->Font.Height = -16;
  C->Font.Color = clBlack;
  C->Brush.Style = TBrushStyle::bsClear;
  C->TextOut(2, 2, "Wi");
  int Dark = 0;
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 60; ++x) Dark += GetRValue(PixelAt(*B, x, y)) < 128;
  EXPECT_GT(Dark, 10);
  const TPoint E = C->TextExtent("Wi");
  EXPECT_GT(E.X, 8);
  EXPECT_GT(E.Y, 12);
}

TEST(TCanvas, StretchDrawDoublesPixels) {
  auto Src = BitmapFromPattern({"#.", ".#"});
  auto B = SolidBitmap(4, 4, clRed);
  B->Canvas()->StretchDraw({0, 0, 4, 4}, Src.get());
  EXPECT_TRUE(SameBitmaps(*BitmapFromPattern({"##..", "##..", "..##", "..##"}), *B));
  // A right-to-left destination mirrors.
  auto M = SolidBitmap(2, 2, clRed);
  // Left is 2 and Right is 0, so the source columns are written in reverse order.
  M->Canvas()->StretchDraw({2, 0, 0, 2}, Src.get());
  EXPECT_TRUE(SameBitmaps(*BitmapFromPattern({".#", "#."}), *M));
}

// Halves go to the even neighbour, so 1.5 and 2.5 both give 2 and -0.5 gives 0; other values go to
// the nearest integer, as -2.6 to -3.
struct RoundCase { double X; int Expected; };
class RoundHalvesToEven : public ::testing::TestWithParam<RoundCase> {};
TEST_P(RoundHalvesToEven, Rounds) { EXPECT_EQ(Round(GetParam().X), GetParam().Expected); }
INSTANTIATE_TEST_SUITE_P(Arith, RoundHalvesToEven,
                         ::testing::Values(RoundCase{0.5, 0}, RoundCase{1.5, 2}, RoundCase{2.5, 2},
                                           RoundCase{-0.5, 0}, RoundCase{-1.5, -2}, RoundCase{2.4999, 2},
                                           RoundCase{127.5, 128}, RoundCase{-2.6, -3}));

TEST(Arith, TruncAndRandomRange) {
  EXPECT_EQ(Trunc(-2.7), -2);
  EXPECT_EQ(Trunc(2.7), 2);
  EXPECT_EQ(-7 / 2, -3);  // the integer division every routine relies on
  Rng::RandSeed = 42;
  for (int i = 0; i < 1000; ++i) {
    const int R = Random(10);
    ASSERT_GE(R, 0);
    ASSERT_LT(R, 10);
  }
  // An empty range gives 0 and must not divide by zero or fail.
  EXPECT_EQ(Random(0), 0);
  Rng::RandSeed = 7;
  const int A = Random(1000);
  // Setting the seed again replays the sequence, so the same first number is expected.
  Rng::RandSeed = 7;
  EXPECT_EQ(Random(1000), A);
}

TEST(Types, SystemColoursResolveThroughTheInstalledSource) {
  // Only index 15, the one behind clBtnFace, gets a distinctive colour. Plain colours and clNone
  // must pass through without being looked up.
  SetSystemColorSource([](int Index) { return Index == 15 ? RGB(1, 2, 3) : clBlack; });
  EXPECT_EQ(ColorToRGB(clBtnFace), RGB(1, 2, 3));
  EXPECT_EQ(ColorToRGB(clRed), clRed);
  EXPECT_EQ(ColorToRGB(clNone), clNone);
  // The source is global and would otherwise stay in force for later tests.
  SetSystemColorSource(nullptr);
}

TEST(Types, IntersectAndUnion) {
  TRect R;
  // The rectangles share only the edge at x = 10. Right edges are exclusive, so they do not
  // overlap, and R is set to all zeros.
  EXPECT_FALSE(IntersectRect(R, {0, 0, 10, 10}, {10, 0, 20, 10}));
  EXPECT_EQ(R, TRect{});
  EXPECT_TRUE(IntersectRect(R, {0, 0, 10, 10}, {5, 5, 20, 20}));
  EXPECT_EQ(R, (TRect{5, 5, 10, 10}));
  // An empty rectangle adds nothing to a union; counting its corner would give (0, 0, 2, 2).
  UnionRect(R, {0, 0, 0, 0}, {1, 1, 2, 2});
  EXPECT_EQ(R, (TRect{1, 1, 2, 2}));
}

}  // namespace
