#include "pixel/FiltresBmp.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <memory>
#include <vector>

#include "pixel/BandPainter.h"

#include "pixel/BmpData24.h"
#include "platform/LineWalk.h"
#include "pixel/FilterEvent.h"
#include "pixel/Parallel.h"
#include "pixel/ImgUtils.h"
#include "pixel/RectUtils.h"
#include "platform/Arith.h"
#include "platform/BezierPoints.h"

namespace {

// Narrows the canvas's clip to R for the life of the scope, then puts the old clip back.
class TClipScope {
 public:
  TClipScope(TCanvas* Canvas, const TRect& R) : FCanvas(Canvas), FHad(Canvas->HasClip()), FOld(Canvas->ClipRect()) {
    Canvas->IntersectClipRect(R);
  }
  ~TClipScope() {
    if (FHad)
      FCanvas->SetClipRect(FOld);
    else
      FCanvas->ResetClip();
  }

 private:
  TCanvas* FCanvas;
  bool FHad;
  TRect FOld;
};

bool ClipTo(const TBitmap* Bitmap, const TRect& Rect, TRect& R) {
  if (!Bitmap) return false;
  R = Rect;
  ClipRectToBitmap(R, Bitmap);
  return !R.IsEmpty();
}

// Dest takes Src's size (as a 24-bit bitmap).
void TakeSize(TBitmap* Dest, const TBitmap* Src) {
  Dest->SetPixelFormat(TPixelFormat::pf24bit);
  if (Dest->Width() != Src->Width() || Dest->Height() != Src->Height()) Dest->SetSize(Src->Width(), Src->Height());
}

// A one-pixel line as the canvas draws it (its last pixel left out), within Clip.
void ThinLine(TBitmap* B, int X1, int Y1, int X2, int Y2, const TRGB& Color, const TRect& Clip) {
  WalkLine(X1, Y1, X2, Y2, [&](int X, int Y) {
    if (PtInRect(Clip, {X, Y})) RGBRow(B, Y)[X] = Color;
  });
}

struct TCurvePoint {
  int X, Y;
};
using TCurve = TCurvePoint[10];
constexpr TCurve HorzEven{{0, 0}, {1, -2}, {6, 2}, {6, 0}, {4, -6}, {11, -4}, {9, 0}, {9, 1}, {15, -1}, {15, 0}};
constexpr TCurve HorzOdd{{0, 0}, {0, 1}, {6, -2}, {6, 0}, {3, 6}, {10, 5}, {9, 0}, {9, -2}, {15, 0}, {15, 0}};
constexpr TCurve VertEven{{0, 0}, {0, 2}, {0, 4}, {0, 6}, {6, 4}, {5, 11}, {0, 9}, {0, 12}, {0, 13}, {0, 15}};
constexpr TCurve VertOdd{{0, 0}, {0, 2}, {0, 3}, {0, 6}, {-6, 4}, {-5, 11}, {0, 9}, {0, 10}, {0, 13}, {0, 15}};

}  // namespace

void Puzzle(TBitmap* Bitmap, int PieceSize, TColor Color, int LineWidth, const TRect& Rect) {
  if (PieceSize < 5 || PieceSize > 500 || LineWidth < 1 || LineWidth > 10) return;
  TRect R;
  if (!ClipTo(Bitmap, Rect, R)) return;
  const int W = R.Width(), H = R.Height();
  if (W / 2 < PieceSize || H / 2 < PieceSize) return;
  const int Cols = W / PieceSize + (W % PieceSize > PieceSize * 2 / 3 ? 1 : 0);
  const int Rows = H / PieceSize + (H % PieceSize > PieceSize * 2 / 3 ? 1 : 0);
  const double cw = double(W) / Cols, ch = double(H) / Rows, sx = cw / 15, sy = ch / 15;
  // Every seam, in drawing order: a Bezier curve of three segments through pixels.
  std::vector<std::array<TPoint, 10>> Seams;
  Seams.reserve(size_t(Rows) * size_t(Cols) * 2);
  auto Add = [&](const TCurve& Curve, double ox, double oy) {
    auto& P = Seams.emplace_back();
    for (int i = 0; i < 10; ++i)
      P[i] = {Round(Curve[i].X * sx + ox + R.Left), Round(Curve[i].Y * sy + oy + R.Top)};
  };
  for (int r = 0; r < Rows; ++r)
    for (int c = 0; c < Cols; ++c) {
      const bool Even = (r + c) % 2 == 0;
      if (r > 0) Add(Even ? HorzEven : HorzOdd, c * cw, r * ch);
      if (c > 0) Add(Even ? VertEven : VertOdd, c * cw, r * ch);
    }
  if (Bitmap->PixelFormat() != TPixelFormat::pf24bit) {
    TCanvas* Cv = Bitmap->Canvas();
    Cv->Pen.Mode = TPenMode::pmCopy;
    Cv->Pen.Style = TPenStyle::psSolid;
    Cv->Pen.Color = Color;
    Cv->Pen.Width = LineWidth;
    TClipScope Clip(Cv, R);
    for (const auto& P : Seams) Cv->PolyBezier(P.data(), 10);
    return;
  }
  // The seams drawn as the canvas draws them, in bands of rows: each band draws, in order,
  // the seams whose pen reaches into it.
  struct TSeam {
    std::vector<TPoint> Points;
    int Top, Bottom;
  };
  std::vector<TSeam> Lines(Seams.size());
  Parallel::ForBands(int(Seams.size()), 64, [&](int Begin, int End) {
    for (int k = Begin; k < End; ++k) {
      TSeam& S = Lines[size_t(k)];
      S.Points = FlattenBezier(Seams[size_t(k)].data(), 10);
      S.Top = S.Bottom = S.Points[0].Y;
      for (const TPoint& Pt : S.Points) {
        S.Top = std::min(S.Top, Pt.Y);
        S.Bottom = std::max(S.Bottom, Pt.Y);
      }
    }
  });
  auto Reaches = [&](const TSeam& S, int Top, int Bottom) {
    return S.Bottom + LineWidth >= Top && S.Top - LineWidth < Bottom;
  };
  if (LineWidth <= 1) {
    // One pixel wide: the canvas's line steps, each segment without its last pixel but
    // the curve's end.
    const TRGB Pen = ColorToTRGB(Color);
    Parallel::ForBands(H, Parallel::RowsPerBand(W, 8), [&](int Begin, int End) {
      const TRect Clip(R.Left, R.Top + Begin, R.Right, R.Top + End);
      for (const TSeam& S : Lines) {
        if (!Reaches(S, Clip.Top, Clip.Bottom)) continue;
        for (size_t i = 1; i < S.Points.size(); ++i) {
          const TPoint A = S.Points[i - 1], B = S.Points[i];
          ThinLine(Bitmap, A.X, A.Y, B.X, B.Y, Pen, Clip);
        }
        if (PtInRect(Clip, S.Points.back())) RGBRow(Bitmap, S.Points.back().Y)[S.Points.back().X] = Pen;
      }
    });
    Bitmap->Changed();
    return;
  }
  // Wider: stroked by the painter as the canvas strokes a polyline, in short bands: a
  // stroke that fills many rows at once is handed by the painter to threads of its own,
  // which costs more than stroking a seam again in the next band.
  constexpr int SeamBandRows = 40;
  const QPen Pen = CanvasPen(Color, LineWidth);
  PaintInRowBands(Bitmap, R, [&](QPainter& P, int Top, int Bottom) {
    P.setPen(Pen);
    P.setBrush(Qt::NoBrush);
    QPolygonF Line;
    for (const TSeam& S : Lines) {
      if (!Reaches(S, Top, Bottom)) continue;
      Line.clear();
      for (const TPoint& Pt : S.Points) Line << QPointF(Pt.X + 0.5, Pt.Y + 0.5);
      P.drawPolyline(Line);
    }
  }, SeamBandRows);
}

void Tiles(TBitmap* Src, TBitmap* Dest, int TileSize, int Jitter, TColor BackColor, bool Framed, const TRect& Rect) {
  if (!Src || TileSize < 2 || TileSize > 200 || Jitter < 0 || Jitter > 30) return;
  TRect R;
  if (!ClipTo(Dest, Rect, R)) return;
  TakeSize(Dest, Src);
  if (!ClipTo(Dest, R, R)) return;
  TCanvas* Cv = Dest->Canvas();
  Cv->Brush.Color = BackColor;
  Cv->Brush.Style = TBrushStyle::bsSolid;
  Cv->FillRect(R);
  Cv->Brush.Style = TBrushStyle::bsClear;
  Cv->Pen.Mode = TPenMode::pmCopy;
  Cv->Pen.Style = TPenStyle::psSolid;
  Cv->Pen.Color = BackColor;
  Cv->Pen.Width = 1;
  Randomize();
  for (int y = R.Top; y < R.Bottom - 1; y += TileSize)
    for (int x = R.Left; x < R.Right - 1; x += TileSize) {
      TRect S = ::Rect(x, y, x + TileSize, y + TileSize), D = S;
      const int dv = Jitter / 2 - Random(Jitter);
      D.Top += dv;
      if (D.Top < R.Top) {
        S.Top += R.Top - D.Top;
        D.Top = R.Top;
      }
      D.Bottom += dv;
      if (D.Bottom > R.Bottom) {
        S.Bottom -= D.Bottom - R.Bottom;
        D.Bottom = R.Bottom;
      }
      const int dh = Jitter / 2 - Random(Jitter);
      D.Left += dh;
      if (D.Left < R.Left) {
        S.Left += R.Left - D.Left;
        D.Left = R.Left;
      }
      D.Right += dh;
      if (D.Right > R.Right) {
        S.Right -= D.Right - R.Right;
        D.Right = R.Right;
      }
      // A tile pushed wholly past the rectangle's edge has nothing left to draw; drawing its
      // inverted rectangle would reach outside.
      if (D.IsEmpty()) continue;
      Cv->CopyRect(D, Src->Canvas(), S);
      if (Framed) Cv->Rectangle(D);
    }
}

namespace {

// The lines of a grid over the clipped rectangle R (at least two cells each way), in the
// order they are filled: the rows, then the columns.
std::vector<TRect> GridLines(const TRect& R, int CellSize, int LineWidth, bool Vertical, bool Horizontal, bool Adjust) {
  const int W = R.Width(), H = R.Height();
  double StepX = CellSize, StepY = CellSize;
  if (Adjust) {
    const int nx = W / CellSize + (W % CellSize > CellSize * 2 / 3 ? 1 : 0);
    const int ny = H / CellSize + (H % CellSize > CellSize * 2 / 3 ? 1 : 0);
    StepX = double(W) / nx;
    StepY = double(H) / ny;
  }
  std::vector<TRect> Lines;
  if (Horizontal)
    for (double p = StepY - LineWidth / 2; p < H - LineWidth; p += StepY)
      Lines.push_back(::Rect(R.Left, R.Top + Round(p), R.Right, R.Top + Round(p) + LineWidth));
  if (Vertical)
    for (double p = StepX - LineWidth / 2; p < W - LineWidth; p += StepX)
      Lines.push_back(::Rect(R.Left + Round(p), R.Top, R.Left + Round(p) + LineWidth, R.Bottom));
  return Lines;
}

// The grid's setting up: false when it draws nothing (no room for two cells each way).
// Otherwise the outline when asked, the canvas's brush set to the colour, and the clipped
// rectangle in R.
bool StartGrid(TBitmap* Bitmap, int CellSize, TColor Color, int LineWidth, bool Outline, const TRect& Rect, TRect& R) {
  if (!ClipTo(Bitmap, Rect, R) || CellSize < 1 || LineWidth < 1) return false;
  if (R.Width() / 2 < CellSize || R.Height() / 2 < CellSize) return false;
  TCanvas* Cv = Bitmap->Canvas();
  if (Outline) FillFrameRect(Cv, R, Color, LineWidth);
  Cv->Brush.Color = Color;
  Cv->Brush.Style = TBrushStyle::bsSolid;
  return true;
}

// The lines cut to the canvas's clip, the empty ones left out.
void ClipLines(TCanvas* Cv, std::vector<TRect>& Lines) {
  for (TRect& L : Lines)
    if (!IntersectRect(L, L, Cv->ClipRect())) L = TRect();
  Lines.erase(std::remove_if(Lines.begin(), Lines.end(), [](const TRect& L) { return L.IsEmpty(); }), Lines.end());
}

}  // namespace

int CellGridFills(TBitmap* Bitmap, int CellSize, TColor Color, int LineWidth, bool Vertical, bool Horizontal,
                  bool Adjust, const TRect& Rect, std::vector<TRect>& Lines) {
  Lines.clear();
  if (!Bitmap) return 0;
  TCanvas* Cv = Bitmap->Canvas();
  if (Bitmap->PixelFormat() != TPixelFormat::pf24bit || Cv->Brush.Bitmap) return -1;
  TRect R;
  if (!StartGrid(Bitmap, CellSize, Color, LineWidth, false, Rect, R)) return 0;
  Lines = GridLines(R, CellSize, LineWidth, Vertical, Horizontal, Adjust);
  ClipLines(Cv, Lines);
  return 1;
}

void CellGrid(TBitmap* Bitmap, int CellSize, TColor Color, int LineWidth, bool Outline, bool Vertical,
              bool Horizontal, bool Adjust, const TRect& Rect) {
  TRect R;
  if (!StartGrid(Bitmap, CellSize, Color, LineWidth, Outline, Rect, R)) return;
  TCanvas* Cv = Bitmap->Canvas();
  std::vector<TRect> Lines = GridLines(R, CellSize, LineWidth, Vertical, Horizontal, Adjust);
  if (Bitmap->PixelFormat() != TPixelFormat::pf24bit || Cv->Brush.Bitmap) {
    for (const TRect& L : Lines) Cv->FillRect(L);
    return;
  }
  // The lines are of one colour: each band of rows writes what falls in it, as the
  // canvas fills its rectangles (within its clip).
  // Wide lines on small cells may start above or left of the rectangle.
  ClipLines(Cv, Lines);
  int Top = R.Top, Bottom = R.Bottom;
  for (const TRect& L : Lines) {
    Top = std::min(Top, L.Top);
    Bottom = std::max(Bottom, L.Bottom);
  }
  const TRGB C = ColorToTRGB(Color);
  Parallel::ForBands(Bottom - Top, Parallel::RowsPerBand(R.Width()), [&](int Begin, int End) {
    for (const TRect& L : Lines)
      for (int y = std::max(L.Top, Top + Begin); y < std::min(L.Bottom, Top + End); ++y)
        std::fill(RGBRow(Bitmap, y) + L.Left, RGBRow(Bitmap, y) + L.Right, C);
  });
  Bitmap->Changed();
}

namespace {

// The common frame of the cross-stitch filters: checks, fills Rect with BackColor and
// calls Cell(band clip, x, y, colour) for the top-left corner of every cell, in bands of
// rows on the cores: each band draws, in order, the cells whose stitches reach Reach
// pixels or less beyond the cell into it.
template <class F>
void StitchCells(TBitmap* Src, TBitmap* Dest, TColor BackColor, int CellSize, int Reach, const TRect& Rect,
                 F Cell) {
  if (!Src || CellSize < 3 || CellSize > 50) return;
  TRect R;
  if (!ClipTo(Dest, Rect, R)) return;
  if (!ProgressStep(0, R.Height())) {
    ProgressStep(2, 0);
    return;
  }
  TProgressGuard Guard;
  TakeSize(Dest, Src);
  if (!ClipTo(Dest, R, R)) return;
  // The colours of the cells, as the source has them (a source that is the picture itself
  // is filled with the background first).
  const int Cols = (R.Width() + CellSize - 1) / CellSize, Rows = (R.Height() + CellSize - 1) / CellSize;
  const TRGB Back = ColorToTRGB(BackColor);
  std::vector<TRGB> Colors(size_t(Cols) * size_t(Rows), Back);
  if (Src != Dest)
    for (int i = 0; i < Rows; ++i)
      for (int j = 0; j < Cols; ++j) Colors[size_t(i) * Cols + j] = RGBRow(Src, R.Top + i * CellSize)[R.Left + j * CellSize];
  TBandProgress Progress(0, CellSize, 1);
  Parallel::ForBands(R.Height(), Parallel::RowsPerBand(R.Width(), 8), [&](int Begin, int End) {
    const int Top = R.Top + Begin, Bottom = R.Top + End;
    for (int y = Top; y < Bottom; ++y) std::fill(RGBRow(Dest, y) + R.Left, RGBRow(Dest, y) + R.Right, Back);
    const TRect Clip(R.Left, Top, R.Right, Bottom);
    const int First = std::max(0, (Top - R.Top - CellSize - Reach) / CellSize);
    const int Last = std::min(Rows, (Bottom - R.Top + Reach) / CellSize + 1);
    for (int i = First; i < Last; ++i) {
      if (!Progress.Step()) return;
      for (int j = 0; j < Cols; ++j) Cell(Clip, R.Left + j * CellSize, R.Top + i * CellSize, Colors[size_t(i) * Cols + j]);
    }
  });
  Dest->Changed();
}

}  // namespace

void CrossStitchLines(TBitmap* Src, TBitmap* Dest, TColor BackColor, int CellSize, int PenWidth, bool Diagonal1,
                      bool Diagonal2, const TRect& Rect) {
  if (PenWidth < 1 || PenWidth > 5) return;
  const int o = PenWidth / 2;
  // A cell's stitches, from its top-left corner: wide ones as the painter strokes them.
  const TPaintedShape Stitches(CellSize, CellSize, PenWidth + 1, [&](QPainter& P, TColor C) {
    P.setPen(CanvasPen(C, PenWidth));
    P.setBrush(Qt::NoBrush);
    auto Line = [&](int X1, int Y1, int X2, int Y2) {
      P.drawLine(QPointF(X1 + 0.5, Y1 + 0.5), QPointF(X2 + 0.5, Y2 + 0.5));
    };
    if (Diagonal1) Line(o, o, CellSize - o, CellSize - o);
    if (Diagonal2) Line(CellSize - o, o, o, CellSize - o);
  });
  StitchCells(Src, Dest, BackColor, CellSize, PenWidth + 1, Rect, [&](const TRect& Clip, int x, int y, const TRGB& C) {
    if (PenWidth > 1) {
      Stitches.Put(Dest, x, y, C, Clip);
      return;
    }
    if (Diagonal1) ThinLine(Dest, x + o, y + o, x + CellSize - o, y + CellSize - o, C, Clip);
    if (Diagonal2) ThinLine(Dest, x + CellSize - o, y + o, x + o, y + CellSize - o, C, Clip);
  });
}

void CrossStitchTriangles(TBitmap* Src, TBitmap* Dest, TColor BackColor, int CellSize, bool LowerLeft,
                          bool LowerRight, const TRect& Rect) {
  const int n = CellSize;
  // A cell's triangles from its top-left corner, filled without a pen, each outlined with
  // one-pixel lines.
  const TPoint LL[3] = {{1, 1}, {n - 1, n - 1}, {1, n - 1}};
  const TPoint LR[3] = {{n - 1, 1}, {1, n - 1}, {n - 1, n - 1}};
  const TPaintedShape Fill(n, n, 1, [&](QPainter& P, TColor C) {
    P.setPen(Qt::NoPen);
    P.setBrush(CanvasBrush(C));
    for (const TPoint* T : {LowerLeft ? LL : nullptr, LowerRight ? LR : nullptr})
      if (T)
        P.drawPolygon(QPolygon({QPoint(T[0].X, T[0].Y), QPoint(T[1].X, T[1].Y), QPoint(T[2].X, T[2].Y)}),
                      Qt::OddEvenFill);
  });
  StitchCells(Src, Dest, BackColor, CellSize, 1, Rect, [&](const TRect& Clip, int x, int y, const TRGB& C) {
    auto Outline = [&](const TPoint* T) {
      for (int k = 0; k < 3; ++k)
        ThinLine(Dest, x + T[k].X, y + T[k].Y, x + T[(k + 1) % 3].X, y + T[(k + 1) % 3].Y, C, Clip);
    };
    Fill.Put(Dest, x, y, C, Clip);
    if (LowerLeft) Outline(LL);
    if (LowerRight) Outline(LR);
  });
}

void Pointillism(TBitmap* Bitmap, int DotSize, int Step, TColor BackColor, const TRect& Rect) {
  if (!Bitmap || DotSize < 3 || DotSize > 50 || Step < 1) return;
  TRect R;
  if (!ClipTo(Bitmap, Rect, R)) return;
  if (Bitmap->PixelFormat() != TPixelFormat::pf24bit) Bitmap->SetPixelFormat(TPixelFormat::pf24bit);
  // A dot every Step pixels, in the colour of the picture at its place as it was.
  const int Cols = (R.Width() + Step - 1) / Step, Rows = (R.Height() + Step - 1) / Step;
  std::vector<TRGB> Colors(size_t(Cols) * size_t(Rows));
  for (int i = 0; i < Rows; ++i)
    for (int j = 0; j < Cols; ++j) Colors[size_t(i) * Cols + j] = RGBRow(Bitmap, R.Top + i * Step)[R.Left + j * Step];
  if (!ProgressStep(0, R.Height())) {
    ProgressStep(2, 0);
    return;
  }
  TProgressGuard Guard;
  if (BackColor != clNone) {
    TCanvas* Cv = Bitmap->Canvas();
    Cv->Pen.Mode = TPenMode::pmCopy;
    Cv->Pen.Style = TPenStyle::psSolid;
    Cv->Pen.Width = 1;
    Cv->Brush.Style = TBrushStyle::bsSolid;
    Cv->Brush.Color = BackColor;
    Cv->FillRect(R);
  }
  Randomize();
  // Two draws per dot, row by row: a band starts each row of dots from the seed the dots
  // before it leave. The dots are drawn in order, each over the earlier ones, so every
  // band draws the dots that reach into it and gets the pixels of one pass.
  const uint32_t Start = Rng::RandSeed;
  // Every dot is the same filled and outlined ellipse.
  const TPaintedShape Dot(DotSize - 1, DotSize - 1, 1, [&](QPainter& P, TColor C) {
    P.setPen(CanvasPen(C, 1));
    P.setBrush(CanvasBrush(C));
    P.drawEllipse(QRect(0, 0, DotSize - 1, DotSize - 1));
  });
  TBandProgress Progress(0, Step, 1);
  Parallel::ForBands(R.Height(), Parallel::RowsPerBand(R.Width(), 8), [&](int Begin, int End) {
    const int Top = R.Top + Begin, Bottom = R.Top + End;
    const TRect Clip(R.Left, Top, R.Right, Bottom);
    // A dot covers DotSize rows from at most DotSize - 1 above its place.
    const int First = std::max(0, (Top - R.Top - DotSize) / Step);
    const int Last = std::min(Rows, (Bottom - R.Top + DotSize) / Step + 1);
    for (int i = First; i < Last; ++i) {
      if (!Progress.Step()) return;
      const int y = R.Top + i * Step;
      uint32_t S = RandSeedAfter(Start, 2 * (uint64_t(i) * uint64_t(Cols)));
      for (int j = 0; j < Cols; ++j) {
        const int x = R.Left + j * Step;
        const int rx = RandomFrom(S, uint32_t(DotSize));
        const int ry = RandomFrom(S, uint32_t(DotSize));
        if (y - ry + Dot.Bottom() <= Top || y - ry + Dot.Top() >= Bottom) continue;
        Dot.Put(Bitmap, x - rx, y - ry, Colors[size_t(i) * Cols + j], Clip);
      }
    }
  });
  Bitmap->Changed();
  Rng::RandSeed = RandSeedAfter(Start, 2 * (uint64_t(Rows) * uint64_t(Cols)));
}
