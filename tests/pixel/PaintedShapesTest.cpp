// The dots, stitches and puzzle seams written run by run (or stroked in bands) give the
// very pixels the painter gave when it drew every shape, on pictures of several sizes,
// in rectangles with odd edges, on one thread and on many in small bands.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "pixel/BandPainter.h"
#include "pixel/BmpData24.h"
#include "pixel/FiltresBmp.h"
#include "pixel/ImgUtils.h"
#include "pixel/Parallel.h"
#include "pixel/RectUtils.h"
#include "platform/Arith.h"
#include "support/BitmapTest.h"
#include "ReferenceForms.h"

using namespace gwtest;

namespace {

// ---- The former forms: every shape drawn by one painter over the whole picture.

void PaintWhole(TBitmap* Bitmap, const TRect& Clip, const std::function<void(QPainter& P)>& Fn) {
  // The QImage borrows the bitmap's rows and copies nothing, so the painter writes straight into
  // Bitmap, which must outlive it. Smoothing is off, so a pixel takes the full colour or none. The
  // clip set below binds only the painter: code in Fn that writes rows directly has to test Clip
  // itself.
  QImage Img(Bitmap->ScanLine(0), Bitmap->Width(), Bitmap->Height(), Bitmap->RowStride(), QImage::Format_BGR888);
  QPainter P(&Img);
  P.setRenderHint(QPainter::Antialiasing, false);
  P.setClipRect(QRect(Clip.Left, Clip.Top, Clip.Width(), Clip.Height()));
  Fn(P);
}

TColor PixelOf(const TBitmap* B, int X, int Y) { return TRGBToColor(RGBRow(B, Y)[X]); }

void PainterPointillism(TBitmap* Bitmap, int DotSize, int Step, TColor BackColor, const TRect& Rect) {
  TRect R = Rect;
  ClipRectToBitmap(R, Bitmap);
  if (R.IsEmpty()) return;
  // Rounded up, so a partial cell at the right or bottom edge gets a dot too: 58 columns at step 3
  // give (58 + 2) / 3 = 20. The colours are all read before the fill and the dots overwrite them.
  const int Cols = (R.Width() + Step - 1) / Step, Rows = (R.Height() + Step - 1) / Step;
  std::vector<TColor> Colors(size_t(Cols) * size_t(Rows));
  for (int i = 0; i < Rows; ++i)
    for (int j = 0; j < Cols; ++j) Colors[size_t(i) * Cols + j] = PixelOf(Bitmap, R.Left + j * Step, R.Top + i * Step);
  if (BackColor != clNone) {
    TCanvas* Cv = Bitmap->Canvas();
    Cv->Brush.Style = TBrushStyle::bsSolid;
    Cv->Brush.Color = BackColor;
    Cv->FillRect(R);
  }
  Randomize();
  // The draws run on a local seed, rx before ry, row by row, and the final value is stored back.
  // Another order, or one draw more or less, would move the later dots and change the seed the
  // test compares.
  uint32_t S = Rng::RandSeed;
  PaintWhole(Bitmap, R, [&](QPainter& P) {
    for (int i = 0; i < Rows; ++i)
      for (int j = 0; j < Cols; ++j) {
        const TColor C = Colors[size_t(i) * Cols + j];
        const int rx = RandomFrom(S, uint32_t(DotSize));
        const int ry = RandomFrom(S, uint32_t(DotSize));
        P.setPen(CanvasPen(C, 1));
        P.setBrush(CanvasBrush(C));
        // The one-pixel outline adds a column and a row to the ellipse, so a size of DotSize - 1
        // covers DotSize pixels. The random offsets move the dot left and up from its sample
        // point.
        P.drawEllipse(QRect(R.Left + j * Step - rx, R.Top + i * Step - ry, DotSize - 1, DotSize - 1));
      }
  });
  Rng::RandSeed = S;
}

// The cells of the cross-stitch filters drawn one by one on the whole rectangle.
template <class F>
void PainterStitchCells(TBitmap* Src, TBitmap* Dest, TColor BackColor, int CellSize, const TRect& Rect, F Cell) {
  TRect R = Rect;
  ClipRectToBitmap(R, Dest);
  if (R.IsEmpty()) return;
  const int Cols = (R.Width() + CellSize - 1) / CellSize, Rows = (R.Height() + CellSize - 1) / CellSize;
  // The background is the default for each cell and stays when Src and Dest are the same bitmap.
  // Otherwise a cell takes the source pixel at its top left corner.
  std::vector<TColor> Colors(size_t(Cols) * size_t(Rows), BackColor);
  if (Src != Dest)
    for (int i = 0; i < Rows; ++i)
      for (int j = 0; j < Cols; ++j)
        Colors[size_t(i) * Cols + j] = PixelOf(Src, R.Left + j * CellSize, R.Top + i * CellSize);
  PaintWhole(Dest, R, [&](QPainter& P) {
    P.fillRect(QRect(R.Left, R.Top, R.Width(), R.Height()), CanvasBrush(BackColor));
    for (int i = 0; i < Rows; ++i)
      for (int j = 0; j < Cols; ++j) Cell(P, R, R.Left + j * CellSize, R.Top + i * CellSize, Colors[size_t(i) * Cols + j]);
  });
}

// A one-pixel line as the canvas draws it (its last pixel left out), within Clip.
void PlainLine(TBitmap* B, TPoint A, TPoint Z, TColor C, const TRect& Clip) {
  // Integer line stepping with dy held negative, so Err balances the steps along both axes. From
  // (0, 0) to (3, 1), dx = 3, dy = -1 and Err starts at 2: it sets (0, 0), (1, 0) and (2, 1), then
  // stops at (3, 1) without drawing it. Equal ends draw nothing.
  const int dx = std::abs(Z.X - A.X), dy = -std::abs(Z.Y - A.Y);
  const int sx = A.X < Z.X ? 1 : -1, sy = A.Y < Z.Y ? 1 : -1;
  int Err = dx + dy;
  while (A.X != Z.X || A.Y != Z.Y) {
    // Only the write is clipped. The walk goes on outside Clip, so a line that enters it later
    // keeps the same steps.
    if (PtInRect(Clip, A)) RGBRow(B, A.Y)[A.X] = ColorToTRGB(C);
    const int E2 = 2 * Err;
    if (E2 >= dy) {
      Err += dy;
      A.X += sx;
    }
    if (E2 <= dx) {
      Err += dx;
      A.Y += sy;
    }
  }
}

void PainterStitchLines(TBitmap* Src, TBitmap* Dest, TColor BackColor, int CellSize, int PenWidth, bool D1, bool D2,
                        const TRect& Rect) {
  // The ends are drawn in by half the pen, rounded down, to allow for its thickness: a cell of 11
  // with a pen of 5 runs from x + 2 to x + 9.
  const int o = PenWidth / 2;
  PainterStitchCells(Src, Dest, BackColor, CellSize, Rect, [&](QPainter& P, const TRect& Clip, int x, int y, TColor C) {
    auto Line = [&](int X1, int Y1, int X2, int Y2) {
      if (PenWidth <= 1) {
        PlainLine(Dest, {X1, Y1}, {X2, Y2}, C, Clip);
        return;
      }
      P.setPen(CanvasPen(C, PenWidth));
      P.setBrush(Qt::NoBrush);
      // The half pixel moves both ends from pixel corners to pixel centres.
      P.drawLine(QPointF(X1 + 0.5, Y1 + 0.5), QPointF(X2 + 0.5, Y2 + 0.5));
    };
    if (D1) Line(x + o, y + o, x + CellSize - o, y + CellSize - o);
    // With a one-pixel pen o is 0, so this diagonal starts at x + CellSize, in the first column of
    // the next cell. When both diagonals are on, the next cell's first one overwrites that pixel,
    // so the cells must be drawn from left to right.
    if (D2) Line(x + CellSize - o, y + o, x + o, y + CellSize - o);
  });
}

void PainterStitchTriangles(TBitmap* Src, TBitmap* Dest, TColor BackColor, int n, bool LowerLeft, bool LowerRight,
                            const TRect& Rect) {
  PainterStitchCells(Src, Dest, BackColor, n, Rect, [&](QPainter& P, const TRect& Clip, int x, int y, TColor C) {
    // The fill has no outline, so the three edges are added as plain lines. They run A to B to D
    // to A, and each starts on the end pixel the previous one left out, which closes the corners.
    auto Triangle = [&](TPoint A, TPoint B, TPoint D) {
      P.setPen(Qt::NoPen);
      P.setBrush(CanvasBrush(C));
      P.drawPolygon(QPolygon({QPoint(A.X, A.Y), QPoint(B.X, B.Y), QPoint(D.X, D.Y)}), Qt::OddEvenFill);
      PlainLine(Dest, A, B, C, Clip);
      PlainLine(Dest, B, D, C, Clip);
      PlainLine(Dest, D, A, C, Clip);
    };
    // The corners are inset by one: for n = 7 they are (x + 1, y + 1), (x + 6, y + 6) and (x + 1,
    // y + 6), which leaves the cell's first row and column to the background.
    if (LowerLeft) Triangle({x + 1, y + 1}, {x + n - 1, y + n - 1}, {x + 1, y + n - 1});
    if (LowerRight) Triangle({x + n - 1, y + 1}, {x + 1, y + n - 1}, {x + n - 1, y + n - 1});
  });
}

// The puzzle's seams as the canvas draws them, one Bezier curve at a time.
void CanvasPuzzle(TBitmap* Bitmap, int PieceSize, TColor Color, int LineWidth, const TRect& Rect) {
  struct TCurvePoint {
    int X, Y;
  };
  using TCurve = TCurvePoint[10];
  // Each seam is three joined Bezier curves, one start point and three more per curve, on a grid
  // of 15 units per piece. The odd forms bulge to the opposite side of the even ones.
  static constexpr TCurve HorzEven{{0, 0}, {1, -2}, {6, 2}, {6, 0}, {4, -6}, {11, -4}, {9, 0}, {9, 1}, {15, -1}, {15, 0}};
  static constexpr TCurve HorzOdd{{0, 0}, {0, 1}, {6, -2}, {6, 0}, {3, 6}, {10, 5}, {9, 0}, {9, -2}, {15, 0}, {15, 0}};
  static constexpr TCurve VertEven{{0, 0}, {0, 2}, {0, 4}, {0, 6}, {6, 4}, {5, 11}, {0, 9}, {0, 12}, {0, 13}, {0, 15}};
  static constexpr TCurve VertOdd{{0, 0}, {0, 2}, {0, 3}, {0, 6}, {-6, 4}, {-5, 11}, {0, 9}, {0, 10}, {0, 13}, {0, 15}};
  TRect R = Rect;
  ClipRectToBitmap(R, Bitmap);
  const int W = R.Width(), H = R.Height();
  // A remainder above two thirds of a piece earns one more piece; a smaller one is spread over the
  // others. 58 pixels in pieces of 10 leave 8, more than 20 / 3 = 6, so there are 6 pieces of
  // about 9.67. The rectangle must hold at least one piece each way, or the divisions below have a
  // zero divisor.
  const int Cols = W / PieceSize + (W % PieceSize > PieceSize * 2 / 3 ? 1 : 0);
  const int Rows = H / PieceSize + (H % PieceSize > PieceSize * 2 / 3 ? 1 : 0);
  const double cw = double(W) / Cols, ch = double(H) / Rows, sx = cw / 15, sy = ch / 15;
  TCanvas* Cv = Bitmap->Canvas();
  Cv->Pen.Mode = TPenMode::pmCopy;
  Cv->Pen.Style = TPenStyle::psSolid;
  Cv->Pen.Color = Color;
  Cv->Pen.Width = LineWidth;
  // Bulges and thick seams could pass the rectangle's edge, so the clip holds them in; it is reset
  // after the last seam.
  Cv->SetClipRect(R);
  auto Draw = [&](const TCurve& Curve, double ox, double oy) {
    TPoint P[10];
    for (int i = 0; i < 10; ++i)
      P[i] = {Round(Curve[i].X * sx + ox + R.Left), Round(Curve[i].Y * sy + oy + R.Top)};
    Cv->PolyBezier(P, 10);
  };
  for (int r = 0; r < Rows; ++r)
    for (int c = 0; c < Cols; ++c) {
      const bool Even = (r + c) % 2 == 0;
      // The first row and column are skipped, so only seams between two pieces are drawn and the
      // rectangle's border stays free.
      if (r > 0) Draw(Even ? HorzEven : HorzOdd, c * cw, r * ch);
      if (c > 0) Draw(Even ? VertEven : VertOdd, c * cw, r * ch);
    }
  Cv->ResetClip();
}

// The grid as the canvas fills it, line by line.
void CanvasGrid(TBitmap* Bitmap, int CellSize, TColor Color, int LineWidth, bool Outline, bool Vertical,
                bool Horizontal, bool Adjust, const TRect& Rect) {
  TRect R = Rect;
  ClipRectToBitmap(R, Bitmap);
  const int W = R.Width(), H = R.Height();
  // Fewer than two cells either way leaves the picture untouched, outline included. It also keeps
  // nx and ny below from being zero.
  if (W / 2 < CellSize || H / 2 < CellSize) return;
  TCanvas* Cv = Bitmap->Canvas();
  if (Outline) FillFrameRect(Cv, R, Color, LineWidth);
  Cv->Brush.Color = Color;
  Cv->Brush.Style = TBrushStyle::bsSolid;
  double StepX = CellSize, StepY = CellSize;
  // Adjust stretches or shrinks the step until whole cells fill the side: 138 pixels with cells of
  // 20 leave 18, more than 13, so 7 cells of about 19.71.
  if (Adjust) {
    const int nx = W / CellSize + (W % CellSize > CellSize * 2 / 3 ? 1 : 0);
    const int ny = H / CellSize + (H % CellSize > CellSize * 2 / 3 ? 1 : 0);
    StepX = double(W) / nx;
    StepY = double(H) / ny;
  }
  // Lines are centred on the cell borders: a cell of 11 and a width of 3 start at 11 - 1 = 10.
  // With a cell of 2 and a width of 9 the first start is 2 - 4 = -2, before the rectangle. The
  // parameter Rect hides the function of that name, hence ::Rect.
  if (Horizontal)
    for (double p = StepY - LineWidth / 2; p < H - LineWidth; p += StepY)
      Cv->FillRect(::Rect(R.Left, R.Top + Round(p), R.Right, R.Top + Round(p) + LineWidth));
  if (Vertical)
    for (double p = StepX - LineWidth / 2; p < W - LineWidth; p += StepX)
      Cv->FillRect(::Rect(R.Left + Round(p), R.Top, R.Left + Round(p) + LineWidth, R.Bottom));
}

struct TPlace {
  int W, H;
  TRect Rect;
};

// Whole pictures and rectangles whose edges fall anywhere in a cell.
const std::vector<TPlace>& Places() {
  // The third rectangle hangs over the left and bottom edges, so the filters' own clipping is
  // exercised as well.
  static const std::vector<TPlace> List = {{37, 29, TRect(0, 0, 37, 29)},
                                           {64, 64, TRect(3, 5, 61, 63)},
                                           {101, 77, TRect(-4, 7, 96, 90)},
                                           {263, 241, TRect(3, 4, 259, 236)},
                                           {150, 96, TRect(11, 1, 149, 95)}};
  return List;
}

std::string Where(const TPlace& P, const std::string& Setting) {
  return std::to_string(P.W) + "x" + std::to_string(P.H) + " (" + std::to_string(P.Rect.Left) + "," +
         std::to_string(P.Rect.Top) + ")-(" + std::to_string(P.Rect.Right) + "," + std::to_string(P.Rect.Bottom) +
         "), " + Setting;
}

// Reports the first pixel where A and B differ.
::testing::AssertionResult SamePixels(const TBitmap& A, const TBitmap& B) {
  if (A.Width() != B.Width() || A.Height() != B.Height()) return ::testing::AssertionFailure() << "sizes differ";
  for (int y = 0; y < A.Height(); ++y)
    for (int x = 0; x < A.Width(); ++x)
      if (PixelAt(A, x, y) != PixelAt(B, x, y))
        return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << "): " << ColorText(PixelAt(A, x, y))
                                             << " against " << ColorText(PixelAt(B, x, y));
  return ::testing::AssertionSuccess();
}

TEST(PaintedShapes, PointillismGivesThePainterDotsPixels) {
  struct TDots {
    int Size, Step;
    TColor Back;
  };
  const TDots Dots[] = {{3, 1, clNone}, {4, 3, clWhite}, {6, 4, clNone}, {12, 8, clNone},
                        {12, 9, clWhite}, {23, 17, clNone}, {35, 26, clWhite}, {50, 37, clNone}};
  UnderEachBandSetting([&](const std::string& Setting) {
    for (const TPlace& P : Places())
      for (const TDots& D : Dots) {
        auto Want = TestPicture(P.W, P.H, 7);
        auto Got = Copy(*Want);
        // Both forms must start from the same seed, so it is set again before the second;
        // SeedAfter has to be read before that.
        Rng::RandSeed = 991;
        PainterPointillism(Want.get(), D.Size, D.Step, D.Back, P.Rect);
        const uint32_t SeedAfter = Rng::RandSeed;
        Rng::RandSeed = 991;
        Pointillism(Got.get(), D.Size, D.Step, D.Back, P.Rect);
        EXPECT_TRUE(SamePixels(*Got, *Want)) << "dots " << D.Size << " every " << D.Step << ", " << Where(P, Setting);
        // The generator goes on from where the painter's draws left it.
        EXPECT_EQ(Rng::RandSeed, SeedAfter) << Where(P, Setting);
      }
  });
}

TEST(PaintedShapes, CrossStitchLinesGiveThePainterStitchesPixels) {
  struct TStitch {
    int Cell, Pen;
    bool D1, D2;
  };
  const TStitch Stitches[] = {{3, 1, true, true},  {4, 2, true, true},  {5, 3, true, false}, {7, 2, false, true},
                              {11, 2, true, true}, {11, 5, true, true}, {16, 4, false, true}, {20, 1, true, false},
                              {33, 3, true, true}, {50, 5, true, true}};
  UnderEachBandSetting([&](const std::string& Setting) {
    for (const TPlace& P : Places())
      for (const TStitch& S : Stitches) {
        auto Src = TestPicture(P.W, P.H, 3);
        // Red differs from the white background, so painting outside the rectangle shows up as
        // well as a wrong stitch.
        auto Want = SolidBitmap(P.W, P.H, clRed);
        auto Got = Copy(*Want);
        PainterStitchLines(Src.get(), Want.get(), clWhite, S.Cell, S.Pen, S.D1, S.D2, P.Rect);
        CrossStitchLines(Src.get(), Got.get(), clWhite, S.Cell, S.Pen, S.D1, S.D2, P.Rect);
        EXPECT_TRUE(SamePixels(*Got, *Want)) << "cell " << S.Cell << " pen " << S.Pen << " " << S.D1 << S.D2 << ", "
                                             << Where(P, Setting);
      }
  });
}

TEST(PaintedShapes, CrossStitchTrianglesGiveThePainterTrianglesPixels) {
  struct TTriangles {
    int Cell;
    bool LowerLeft, LowerRight;
  };
  const TTriangles Cases[] = {{3, false, true}, {4, true, false}, {7, true, true}, {11, false, true}, {26, true, true},
                              {50, true, false}};
  UnderEachBandSetting([&](const std::string& Setting) {
    for (const TPlace& P : Places())
      for (const TTriangles& T : Cases) {
        auto Src = TestPicture(P.W, P.H, 4);
        auto Want = SolidBitmap(P.W, P.H, clRed);
        auto Got = Copy(*Want);
        PainterStitchTriangles(Src.get(), Want.get(), clYellow, T.Cell, T.LowerLeft, T.LowerRight, P.Rect);
        CrossStitchTriangles(Src.get(), Got.get(), clYellow, T.Cell, T.LowerLeft, T.LowerRight, P.Rect);
        EXPECT_TRUE(SamePixels(*Got, *Want)) << "cell " << T.Cell << " " << T.LowerLeft << T.LowerRight << ", "
                                             << Where(P, Setting);
      }
  });
}

// A picture that is its own source takes the background in every cell.
TEST(PaintedShapes, StitchesOnTheirOwnSourceTakeTheBackground) {
  UnderEachBandSetting([&](const std::string& Setting) {
    for (const TPlace& P : Places()) {
      auto Want = TestPicture(P.W, P.H, 5);
      auto Got = Copy(*Want);
      // Passing the same pointer twice is what selects the background, since the cells compare
      // addresses, not contents.
      PainterStitchLines(Want.get(), Want.get(), clBlue, 6, 3, true, true, P.Rect);
      CrossStitchLines(Got.get(), Got.get(), clBlue, 6, 3, true, true, P.Rect);
      EXPECT_TRUE(SamePixels(*Got, *Want)) << Where(P, Setting);
    }
  });
}

TEST(PaintedShapes, PuzzleGivesTheCanvasSeamsPixels) {
  struct TSeams {
    int Piece, Width;
  };
  const TSeams Cases[] = {{5, 2}, {7, 1}, {10, 1}, {10, 2}, {13, 3}, {17, 4}, {23, 1}, {30, 5}, {40, 7}, {25, 10}};
  UnderEachBandSetting([&](const std::string& Setting) {
    for (const TPlace& P : Places())
      for (const TSeams& S : Cases) {
        TRect R = P.Rect;
        ClipRectToBitmap(R, SolidBitmap(P.W, P.H, clWhite).get());
        // CanvasPuzzle has no size check of its own, so rectangles under two pieces either way are
        // skipped. At 37 x 29, half the height is 14, so pieces of 13 run and those of 17 do not.
        if (R.Width() / 2 < S.Piece || R.Height() / 2 < S.Piece) continue;
        auto Want = TestPicture(P.W, P.H, 9);
        auto Got = Copy(*Want);
        CanvasPuzzle(Want.get(), S.Piece, clNavy, S.Width, P.Rect);
        Puzzle(Got.get(), S.Piece, clNavy, S.Width, P.Rect);
        EXPECT_TRUE(SamePixels(*Got, *Want)) << "pieces " << S.Piece << " seams " << S.Width << ", "
                                             << Where(P, Setting);
      }
  });
}

TEST(PaintedShapes, GridGivesTheCanvasLinesPixels) {
  struct TGrid {
    int Cell, Width;
    bool Outline, Vertical, Horizontal, Adjust;
  };
  // Wide lines on small cells start before the rectangle's first row and column.
  const TGrid Cases[] = {{2, 9, false, true, true, false},  {3, 1, true, true, true, true},
                         {7, 2, false, true, false, false}, {11, 3, true, false, true, true},
                         {16, 1, false, true, true, false}, {20, 5, true, true, true, true}};
  UnderEachBandSetting([&](const std::string& Setting) {
    for (const TPlace& P : Places())
      for (const TGrid& G : Cases)
        for (const bool Clipped : {false, true}) {
          auto Want = TestPicture(P.W, P.H, 11);
          auto Got = Copy(*Want);
          // A clip left on the canvas holds the lines in.
          const TRect Clip(P.W / 4, 2, P.W - 3, P.H * 2 / 3);
          // Each bitmap has its own canvas, so the clip is set on both. For 64 x 64 it spans
          // columns 16 to 60 and rows 2 to 41.
          if (Clipped) {
            Want->Canvas()->SetClipRect(Clip);
            Got->Canvas()->SetClipRect(Clip);
          }
          CanvasGrid(Want.get(), G.Cell, clMaroon, G.Width, G.Outline, G.Vertical, G.Horizontal, G.Adjust, P.Rect);
          CellGrid(Got.get(), G.Cell, clMaroon, G.Width, G.Outline, G.Vertical, G.Horizontal, G.Adjust, P.Rect);
          EXPECT_TRUE(SamePixels(*Got, *Want)) << "cells " << G.Cell << " lines " << G.Width << (Clipped ? " clipped" : "")
                                               << ", " << Where(P, Setting);
        }
  });
}

// The shape's runs are where the painter sets pixels, at any place, cut by any clip.
TEST(PaintedShapes, ShapeRunsMatchThePainterAtAnyPlaceAndClip) {
  // The shape is drawn once at the origin and then placed by Put. Its pen of 3 straddles the
  // ellipse's edge, so pixels fall above row 0 and below row 7, which the two checks on Top and
  // Bottom confirm.
  const TPaintedShape Ring(9, 7, 2, [](QPainter& P, TColor C) {
    P.setPen(CanvasPen(C, 3));
    P.setBrush(Qt::NoBrush);
    P.drawEllipse(QRect(0, 0, 9, 7));
  });
  EXPECT_LT(Ring.Top(), 0);
  EXPECT_GT(Ring.Bottom(), 7);
  // The first and last places push the ring over the corners of the 30 x 24 picture, and the last
  // clip is a single column wide.
  for (const TPoint At : {TPoint{-5, -4}, TPoint{0, 0}, TPoint{13, 6}, TPoint{24, 19}})
    for (const TRect Clip : {TRect(0, 0, 30, 24), TRect(2, 3, 17, 11), TRect(14, 0, 15, 24)}) {
      auto Want = SolidBitmap(30, 24, clGray);
      auto Got = Copy(*Want);
      PaintInRowBands(Want.get(), Clip, [&](QPainter& P, int, int) {
        P.setPen(CanvasPen(clGreen, 3));
        P.setBrush(Qt::NoBrush);
        P.drawEllipse(QRect(At.X, At.Y, 9, 7));
      });
      Ring.Put(Got.get(), At.X, At.Y, ColorToTRGB(clGreen), Clip);
      EXPECT_TRUE(SamePixels(*Got, *Want)) << At.X << "," << At.Y << " clip " << Clip.Left << "," << Clip.Top;
    }
}

}  // namespace
