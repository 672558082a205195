/*
 * Checks text measuring, line placement, rotation, drawing and fitting against real font metrics.
 * Expected values are built from the width and height of "M" on the same canvas, so they hold
 * whatever the installed font measures. The drawing tests follow a fixed order: measure the block
 * on a tiny canvas, resize the bitmap to that extent, draw, then look at which pixels are no
 * longer white. Fitting is checked by measuring again at the size it returns and at the size next
 * to it.
 */
#include "platform/FontUtils.h"

#include <gtest/gtest.h>

#include "platform/Arith.h"

namespace {

// A canvas on a bitmap of the given size with a scalable installed font.
struct TFontCanvas {
  // The 1 x 1 default is enough for measuring; tests that draw resize B once the extent is known.
  explicit TFontCanvas(int Points = 20, TFontStyles Style = {}, int W = 1, int H = 1) : B(W, H) {
    B.Canvas()->Font.Name = QStringLiteral("DejaVu Sans");
    B.Canvas()->Font.SetSize(Points);
    B.Canvas()->Font.Style = Style;
    B.Canvas()->Font.Color = clBlack;
  }
  TCanvas* C() { return B.Canvas(); }
  TBitmap B;
};

// Gives the smallest half-open rectangle around the pixels that are not white. It starts inverted,
// so a blank bitmap comes back with Right at -1, which the test for drawing no lines relies on.
TRect InkBounds(const TBitmap& B) {
  TRect R{B.Width(), B.Height(), -1, -1};
  for (int y = 0; y < B.Height(); ++y)
    for (int x = 0; x < B.Width(); ++x)
      if (GetBitmapPixel(B, x, y) != clWhite) {
        R.Left = std::min(R.Left, x);
        R.Top = std::min(R.Top, y);
        R.Right = std::max(R.Right, x + 1);
        R.Bottom = std::max(R.Bottom, y + 1);
      }
  return R;
}

TEST(FontUtils, ScalableFontTypes) {
  struct Case {
    uint16_t Type;
    bool Scalable;
  } Cases[] = {{0, true}, {1, false}, {2, true}, {3, false}, {4, true}, {5, true}, {7, true}};
  for (const Case& C : Cases) EXPECT_EQ(IsScalableFontType(C.Type), C.Scalable) << C.Type;
}

TEST(FontUtils, RotatedExtentAndPoints) {
  struct Case {
    // Slanted extents round up. At 45 degrees both sides are (10 + 20) * 0.7071 = 21.2, so 22; at
    // 30 degrees the width is 10 * 0.866 + 20 * 0.5 = 18.7, so 19, and the height 10 * 0.5 + 20 *
    // 0.866 = 22.3, so 23.
    int W, H, Deg, EW, EH;
  } Cases[] = {{10, 20, 0, 10, 20}, {10, 20, 90, 20, 10}, {10, 20, 180, 10, 20}, {10, 20, -90, 20, 10},
               {10, 20, 45, 22, 22}, {10, 20, 30, 19, 23}};
  for (const Case& C : Cases) {
    int W = C.W, H = C.H;
    // The extent is replaced in place, hence the copies of the case's values.
    RotatedExtent(W, H, C.Deg);
    EXPECT_EQ(W, C.EW) << C.Deg;
    EXPECT_EQ(H, C.EH) << C.Deg;
  }
  struct PCase {
    // (CX, CY) is the centre of the turn and (DX, DY) the place where that centre lands. For the
    // half turn, (10, 5) lies (5, 0) from the centre, turns to (-5, 0) and ends at (15, 20). At 0
    // degrees the point comes back as it was, without the move to (DX, DY).
    int X, Y, Deg, CX, CY, DX, DY;
    TPoint Expected;
  } Points[] = {
      {7, 3, 0, 100, 100, 5, 5, {7, 3}},     // unchanged at 0 degrees
      {10, 0, 90, 0, 0, 0, 0, {0, -10}},     // a point right of the centre goes up
      {10, 0, -90, 0, 0, 0, 0, {0, 10}},     // and down when turned clockwise
      {10, 5, 180, 5, 5, 20, 20, {15, 20}},  // half turn about (5, 5) placed at (20, 20)
  };
  for (const PCase& P : Points)
    EXPECT_EQ(RotatePointAround(P.X, P.Y, P.Deg, P.CX, P.CY, P.DX, P.DY), P.Expected) << P.Deg;
}

TEST(FontUtils, WidthsHeightsAndSpacings) {
  TFontCanvas F(20);
  TCanvas* C = F.C();
  const int m = C->TextWidth("M"), h = C->TextHeight("M");
  ASSERT_GT(m, 0);
  EXPECT_EQ(TextWidthWithSpacing(C, "", 50), 0);
  EXPECT_EQ(TextWidthWithSpacing(C, "abc", 0), C->TextWidth("abc"));
  // Letter spacing is a percentage of the width of "M" and goes between letters, so three letters
  // have two gaps. The division truncates per gap: with m = 17 a gap is 8 and both add 16, not 17.
  EXPECT_EQ(TextWidthWithSpacing(C, "abc", 50), C->TextWidth("abc") + 2 * (m * 50 / 100));
  EXPECT_EQ(TextWidthWithSpacing(C, "abc", -30), C->TextWidth("abc") + 2 * (m * -30 / 100));
  EXPECT_EQ(LineStep(C, 50), h + 50 * h / 100);
  EXPECT_EQ(TextBlockHeight(C, {}, 50), 0);
  // Line spacing is a percentage of the line height and also falls only between lines; a single
  // line, as below, ignores it.
  EXPECT_EQ(TextBlockHeight(C, {"a", "b", "c"}, 50), 3 * h + 2 * (50 * h / 100));
  EXPECT_EQ(TextBlockHeight(C, {"a"}, 90), h);
}

TEST(FontUtils, BlockExtent) {
  TFontCanvas F(20);
  TCanvas* C = F.C();
  const int m = C->TextWidth("M");
  const QStringList Lines{"Glimmer", "work text"};
  int W = -1, H = -1;
  TextBlockExtent(C, {}, 0, 0, 0, 5, W, H);
  EXPECT_EQ(W, 0);
  EXPECT_EQ(H, 0);
  TextBlockExtent(C, Lines, 0, 0, 0, 5, W, H);
  // The width is that of the widest line, plus a third of an "M", plus the margin of 5 on both
  // sides.
  EXPECT_EQ(W, C->TextWidth("work text") + Round(0.33 * m) + 10);
  EXPECT_EQ(H, TextBlockHeight(C, Lines, 0) + 10);
  // Spacings beyond -100..100 act as the limit.
  struct Case {
    int Letter, Line, LetterLimit, LineLimit;
  } Cases[] = {{-150, 0, -100, 0}, {0, 250, 0, 100}, {300, -400, 100, -100}};
  for (const Case& S : Cases) {
    int W1, H1, W2, H2;
    TextBlockExtent(C, Lines, 0, S.Letter, S.Line, 2, W1, H1);
    TextBlockExtent(C, Lines, 0, S.LetterLimit, S.LineLimit, 2, W2, H2);
    EXPECT_EQ(W1, W2);
    EXPECT_EQ(H1, H2);
  }
  int W90, H90;
  // A quarter turn swaps the two sides exactly, margins included.
  TextBlockExtent(C, Lines, 90, 0, 0, 5, W90, H90);
  EXPECT_EQ(W90, H);
  EXPECT_EQ(H90, W);
  TFontCanvas I(20, TFontStyle::fsItalic);
  const int mi = I.C()->TextWidth("M");
  int WI, HI;
  TextBlockExtent(I.C(), Lines, 0, 0, 0, 5, WI, HI);
  // Italic text gets a further 0.69 of an "M" in width.
  EXPECT_EQ(WI, I.C()->TextWidth("work text") + Round(0.33 * mi) + Round(0.69 * mi) + 10);
}

TEST(FontUtils, LineStartByAlignment) {
  TFontCanvas F(20);
  TCanvas* C = F.C();
  const int m = C->TextWidth("M"), w = C->TextWidth("abc");
  // Left-aligned text starts after the margin of 4 and half of the 0.33 "M" that the block extent
  // adds. Right alignment keeps the same distance from the other edge, while centring uses
  // neither.
  const int c = 4 + Round(0.33 * m / 2);
  EXPECT_EQ(LineStartX(C, "abc", 0, 200, 0, 4), c);
  EXPECT_EQ(LineStartX(C, "abc", 0, 200, 1, 4), (200 - w) / 2);
  EXPECT_EQ(LineStartX(C, "abc", 0, 200, 2, 4), 200 - c - w);
  // An alignment outside 0 to 2 is treated as left.
  EXPECT_EQ(LineStartX(C, "abc", 0, 200, 7, 4), c);
}

TEST(FontUtils, DrawnBlockFitsItsExtent) {
  const QStringList Lines{"Hello", "Glimmerwork"};
  struct Case {
    int Degrees;
    int Align;
  } Cases[] = {{0, 0}, {0, 1}, {0, 2}, {90, 0}, {-30, 1}, {45, 2}};
  for (const Case& K : Cases) {
    TFontCanvas F(24);
    int W, H;
    TextBlockExtent(F.C(), Lines, K.Degrees, 0, 0, 3, W, H);
    // Must come between measuring and drawing: the canvas starts at 1 x 1, and the pixels added by
    // the resize are white, which InkBounds takes as background.
    F.B.SetSize(W, H);
    DrawTextBlock(F.C(), Lines, K.Degrees, 0, 0, true, K.Align, 3);
    const TRect Ink = InkBounds(F.B);
    ASSERT_LT(Ink.Left, Ink.Right) << K.Degrees << " drew nothing";
    // The ink lies inside the target, clear of its edges.
    EXPECT_GE(Ink.Left, 1) << K.Degrees;
    EXPECT_GE(Ink.Top, 0) << K.Degrees;
    EXPECT_LE(Ink.Right, W) << K.Degrees;
    EXPECT_LE(Ink.Bottom, H) << K.Degrees;
    if (K.Degrees == 90) {
      // The lines are much longer than the block is high, so the ink's proportions show that the
      // text really turned.
      EXPECT_GT(Ink.Bottom - Ink.Top, 2 * (Ink.Right - Ink.Left));
    }
    if (K.Degrees == 0) {
      EXPECT_GT(Ink.Right - Ink.Left, 2 * (Ink.Bottom - Ink.Top));
    }
  }
  // Alignment moves the short line: its ink starts further right when centred or right.
  int Left[3];
  for (int A = 0; A < 3; ++A) {
    TFontCanvas F(24);
    int W, H;
    TextBlockExtent(F.C(), {"i", "Glimmerwork"}, 0, 0, 0, 3, W, H);
    F.B.SetSize(W, H);
    DrawTextBlock(F.C(), {"i", "Glimmerwork"}, 0, 0, 0, true, A, 3);
    // Only the upper half, which holds the short line, is examined; the long line below would
    // otherwise set the left edge of the ink.
    TBitmap Top(W, H / 2);
    for (int y = 0; y < H / 2; ++y)
      for (int x = 0; x < W; ++x) SetBitmapPixel(Top, x, y, GetBitmapPixel(F.B, x, y));
    Left[A] = InkBounds(Top).Left;
  }
  EXPECT_LT(Left[0], Left[1]);
  EXPECT_LT(Left[1], Left[2]);
  // Nothing for no lines; the font keeps its antialias choice afterwards.
  TFontCanvas E(24, {}, 20, 20);
  DrawTextBlock(E.C(), {}, 0, 0, 0, false, 0, 3);
  EXPECT_EQ(InkBounds(E.B).Right, -1);
  TFontCanvas N(24);
  int W, H;
  TextBlockExtent(N.C(), Lines, 0, 0, 0, 3, W, H);
  N.B.SetSize(W, H);
  DrawTextBlock(N.C(), Lines, 0, 0, 0, false, 0, 3);
  EXPECT_EQ(N.C()->Font.Quality, TFontQuality::fqNonAntialiased);
  // Without antialiasing every pixel is black or white.
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      const TColor P = GetBitmapPixel(N.B, x, y);
      ASSERT_TRUE(P == clBlack || P == clWhite) << x << "," << y;
    }
}

TEST(FontUtils, FitBlockToRect) {
  const QStringList Lines{"Fit me", "here"};
  TFontCanvas F(20);
  TCanvas* C = F.C();
  const int Before = C->Font.Height;
  int W0, H0;
  TextBlockExtent(C, Lines, 0, 0, 0, 3, W0, H0);
  struct Case {
    // The size changes only when the rectangle is larger than the block in both directions or
    // smaller in both. The two mixed cases leave it alone.
    TRect R;
    bool Changed;
    bool Grows;
  } Cases[] = {{{0, 0, 4 * W0, 4 * H0}, true, true},
               {{0, 0, W0 / 3, H0 / 3}, true, false},
               {{0, 0, W0 * 2, H0 / 2}, false, false},
               {{0, 0, W0 / 2, H0 * 2}, false, false}};
  for (const Case& K : Cases) {
    int NewSize = -1, W = 0, H = 0;
    EXPECT_EQ(FitTextBlockToRect(K.R, C, Lines, 0, 0, 0, 3, NewSize, W, H), K.Changed) << K.R.Right;
    // Trying out sizes must not leave the caller's font altered.
    EXPECT_EQ(C->Font.Height, Before);
    if (!K.Changed) continue;
    int W1, H1;
    TFontCanvas G(NewSize);
    TextBlockExtent(G.C(), Lines, 0, 0, 0, 3, W1, H1);
    EXPECT_EQ(W, W1);
    EXPECT_EQ(H, H1);
    // One point further in the same direction must break the condition, which proves the search
    // stopped at the last size that meets it. Growing ends at the largest size that lies strictly
    // inside the rectangle. Shrinking ends at the smallest size that still exceeds it in both
    // directions, so the block it returns is larger than the rectangle.
    TFontCanvas Next(K.Grows ? NewSize + 1 : NewSize - 1);
    int W2, H2;
    TextBlockExtent(Next.C(), Lines, 0, 0, 0, 3, W2, H2);
    if (K.Grows) {
      EXPECT_GT(NewSize, 20);
      EXPECT_TRUE(W1 < K.R.Width() && H1 < K.R.Height());
      EXPECT_FALSE(W2 < K.R.Width() && H2 < K.R.Height());
    } else {
      EXPECT_LT(NewSize, 20);
      EXPECT_TRUE(W1 > K.R.Width() && H1 > K.R.Height());
      EXPECT_FALSE(W2 > K.R.Width() && H2 > K.R.Height());
    }
  }
  // A rectangle too small for any size stops at 1 point.
  int NewSize = -1, W = 0, H = 0;
  EXPECT_TRUE(FitTextBlockToRect({0, 0, 1, 1}, C, Lines, 0, 0, 0, 3, NewSize, W, H));
  EXPECT_EQ(NewSize, 1);
  W = H = 0;
  // Without lines there is nothing to fit, and the call reports no change.
  EXPECT_FALSE(FitTextBlockToRect({0, 0, 100, 100}, C, {}, 0, 0, 0, 3, NewSize, W, H));
}

}  // namespace
