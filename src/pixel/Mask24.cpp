#include "pixel/Mask24.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "pixel/BmpData24.h"
#include "pixel/FilterEvent.h"
#include "pixel/Parallel.h"
#include "pixel/RectUtils.h"
#include "pixel/ScanMan.h"
#include "platform/Arith.h"

namespace {

bool Is24(const TBitmap* B) { return B && !B->Empty() && B->PixelFormat() == TPixelFormat::pf24bit; }

TRGB Grey(int V) { return {uint8_t(V), uint8_t(V), uint8_t(V)}; }

bool WithinTolerance(const TRGB& P, const TRGB& C, int Tolerance) {
  return std::abs(P.Red - C.Red) <= Tolerance && std::abs(P.Green - C.Green) <= Tolerance &&
         std::abs(P.Blue - C.Blue) <= Tolerance;
}

// The clipped rectangle of Src, and Mask made 24-bit at Src's size (its pixels kept
// where the sizes agree); false when there is nothing to do.
bool PrepareColorMask(const TBitmap* Src, TBitmap* Mask, int Tolerance, const TRect& Rect, TRect& R) {
  if (Tolerance < 0 || !Is24(Src) || !Mask) return false;
  R = Rect;
  ClipRectToBitmap(R, Src);
  if (R.IsEmpty()) return false;
  if (Mask->PixelFormat() != TPixelFormat::pf24bit) Mask->SetPixelFormat(TPixelFormat::pf24bit);
  if (Mask->Width() != Src->Width() || Mask->Height() != Src->Height()) Mask->SetSize(Src->Width(), Src->Height());
  return true;
}

// Within -> InValue, not within -> OutValue; -1 leaves the pixel.
void ColorMask(const TBitmap* Src, TBitmap* Mask, TColor Color, int Tolerance, const TRect& Rect, int InValue,
               int OutValue) {
  TRect R;
  if (!PrepareColorMask(Src, Mask, Tolerance, Rect, R)) return;
  const TRGB C = ColorToTRGB(Color);
  for (int y = R.Top; y < R.Bottom; ++y) {
    const TRGB* S = RGBRow(Src, y);
    TRGB* M = RGBRow(Mask, y);
    for (int x = R.Left; x < R.Right; ++x) {
      const int V = WithinTolerance(S[x], C, Tolerance) ? InValue : OutValue;
      if (V >= 0) M[x] = Grey(V);
    }
  }
}

// A plain fill of R (already inside the bitmap) with one grey value.
void FillGrey(TScanLinesManager& Rows, const TRect& R, int V) {
  for (int y = R.Top; y < R.Bottom; ++y) {
    TRGB* Row = Rows.GetRGBLine(y);
    for (int x = R.Left; x < R.Right; ++x) Row[x] = Grey(V);
  }
}

// The first bytes of Rect's rows as they are now: Value(x, y) with absolute coordinates.
class TMaskPlane {
 public:
  TMaskPlane(TScanLinesManager& Rows, const TRect& R) : FR(R), FW(R.Width()), FData(size_t(R.Width()) * R.Height()) {
    for (int y = R.Top; y < R.Bottom; ++y) {
      const TRGB* Row = Rows.GetRGBLine(y);
      uint8_t* D = &FData[size_t(y - R.Top) * FW];
      for (int x = R.Left; x < R.Right; ++x) D[x - R.Left] = Row[x].Blue;
    }
  }
  int Value(int X, int Y) const { return FData[size_t(Y - FR.Top) * FW + (X - FR.Left)]; }

 private:
  TRect FR;
  int FW;
  std::vector<uint8_t> FData;
};

}  // namespace

void ColorToMask24(const TBitmap* Src, TBitmap* Mask, TColor Color, int Tolerance, bool SetWhite, const TRect& Rect) {
  ColorMask(Src, Mask, Color, Tolerance, Rect, SetWhite ? 255 : -1, 0);
}

void ColorToMaskInverse24(const TBitmap* Src, TBitmap* Mask, TColor Color, int Tolerance, bool SetWhite,
                          const TRect& Rect) {
  ColorMask(Src, Mask, Color, Tolerance, Rect, 0, SetWhite ? 255 : -1);
}

void AddColorToMask24(const TBitmap* Src, TBitmap* Mask, TColor Color, int Tolerance, const TRect& Rect) {
  ColorMask(Src, Mask, Color, Tolerance, Rect, 255, -1);
}

bool IsMaskUniform(const TBitmap* Mask, uint8_t Value, const TRect& Rect) {
  if (!Is24(Mask)) return true;
  TRect R = Rect;
  ClipRectToBitmap(R, Mask);
  for (int y = R.Top; y < R.Bottom; ++y) {
    const TRGB* Row = RGBRow(Mask, y);
    for (int x = R.Left; x < R.Right; ++x)
      if (Row[x].Blue != Value) return false;
  }
  return true;
}

void SmoothMaskEdges(TBitmap* Mask, const TRect& Rect) {
  if (!Is24(Mask)) return;
  TRect R = Rect;
  ClipRectToBitmap(R, Mask);
  if (R.IsEmpty()) return;
  TScanLinesManager Rows(Mask, R);
  // Buffer 0 holds the row above as it was, buffer 1 the current row as it was; the
  // row below is still untouched in the bitmap.
  Rows.InitBuffer(Rows.GetScanLine(R.Top), 2);
  constexpr int Outside = 377;
  for (int y = R.Top; y < R.Bottom; ++y) {
    Rows.AddBufferLine(Rows.GetScanLine(y));
    const TRGB* Above = y > R.Top ? Rows.GetBufferRGBLine(0) : nullptr;
    const TRGB* Here = Rows.GetBufferRGBLine(1);
    const TRGB* Below = y + 1 < R.Bottom ? Rows.GetRGBLine(y + 1) : nullptr;
    TRGB* Out = Rows.GetRGBLine(y);
    auto Weight = [&R](const TRGB* Row, int X) {
      if (!Row || X < R.Left || X >= R.Right) return Outside;
      const int V = Row[X].Blue;
      return V == 255 ? Outside : V;
    };
    for (int x = R.Left; x < R.Right; ++x) {
      const int C = Here[x].Blue;
      if (C == 255) continue;
      int Sum = C + Weight(Here, x - 1) + Weight(Here, x + 1);
      for (const TRGB* Row : {Above, Below}) Sum += Weight(Row, x - 1) + Weight(Row, x) + Weight(Row, x + 1);
      Out[x] = Grey(std::min(Sum / 9, 255));
    }
  }
}

void GrowMask(TBitmap* Mask, int Amount, const TRect& Rect, bool Fast) {
  if (Amount == 0 || !Is24(Mask)) return;
  TRect R = Rect;
  ClipRectToBitmap(R, Mask);
  if (R.IsEmpty()) return;
  TScanLinesManager Rows(Mask, R);
  // Every decision reads the mask as it was before the pass.
  const TMaskPlane Old(Rows, R);
  auto White = [&](int X, int Y) { return Old.Value(X, Y) == 255; };
  // A 4-neighbour that is white; MissingIsWhite says how one outside R counts.
  auto WhiteNeighbour = [&](int X, int Y, bool MissingIsWhite) {
    const int NX[4] = {X - 1, X + 1, X, X}, NY[4] = {Y, Y, Y - 1, Y + 1};
    for (int i = 0; i < 4; ++i) {
      const bool In = NX[i] >= R.Left && NX[i] < R.Right && NY[i] >= R.Top && NY[i] < R.Bottom;
      if (In ? White(NX[i], NY[i]) : MissingIsWhite) return true;
    }
    return false;
  };
  auto Square = [&](int X, int Y, int Half, int V) {
    TRect Q{X - Half, Y - Half, X + Half + 1, Y + Half + 1};
    IntersectRect(Q, Q, R);
    FillGrey(Rows, Q, V);
  };

  if (Amount < 0) {
    const int N = -Amount;
    for (int y = R.Top; y < R.Bottom; ++y)
      for (int x = R.Left; x < R.Right; ++x) {
        if (White(x, y)) continue;
        const bool OnBorder = x == R.Left || x == R.Right - 1 || y == R.Top || y == R.Bottom - 1;
        if (N == 1) {
          if (WhiteNeighbour(x, y, true)) Rows.GetRGBLine(y)[x] = Grey(255);
        } else if (OnBorder || WhiteNeighbour(x, y, false)) {
          Square(x, y, N - 1, 255);
        }
      }
    return;
  }
  if (Amount == 1 && Fast) {
    for (int y = R.Top; y < R.Bottom; ++y)
      for (int x = R.Left; x < R.Right; ++x) {
        if (!White(x, y)) continue;
        const int NX[4] = {x - 1, x + 1, x, x}, NY[4] = {y, y, y - 1, y + 1};
        for (int i = 0; i < 4; ++i) {
          const bool In = NX[i] >= R.Left && NX[i] < R.Right && NY[i] >= R.Top && NY[i] < R.Bottom;
          if (In && !White(NX[i], NY[i])) {
            Rows.GetRGBLine(y)[x] = Grey(0);
            break;
          }
        }
      }
    return;
  }
  for (int y = R.Top; y < R.Bottom; ++y)
    for (int x = R.Left; x < R.Right; ++x)
      if (!White(x, y) && WhiteNeighbour(x, y, false)) Square(x, y, Amount, 0);
}

void DrawMaskContour(const TBitmap* Mask, TBitmap* Dest, TColor Color, int Width, uint8_t Threshold,
                     const TRect& Rect) {
  if (Width <= 0 || !Is24(Mask) || !Is24(Dest)) return;
  TRect R = Rect;
  ClipRectToBitmap(R, Mask);
  if (R.IsEmpty()) return;
  const TRGB C = ColorToTRGB(Color);
  const int H = (Width - 1) / 2;
  // Painting is limited to R and to Dest.
  TRect Paint;
  IntersectRect(Paint, R, BitmapRect(Dest));
  auto Inside = [&](int X, int Y) {
    return X >= R.Left && X < R.Right && Y >= R.Top && Y < R.Bottom && RGBRow(Mask, Y)[X].Blue <= Threshold;
  };
  // Decisions first, so that painting onto the mask itself cannot change them.
  std::vector<TPoint> Outline;
  for (int y = R.Top; y < R.Bottom; ++y)
    for (int x = R.Left; x < R.Right; ++x)
      if (Inside(x, y) && !(Inside(x - 1, y) && Inside(x + 1, y) && Inside(x, y - 1) && Inside(x, y + 1)))
        Outline.push_back({x, y});
  for (const TPoint& P : Outline) {
    TRect Q{P.X - H, P.Y - H, P.X - H + Width, P.Y - H + Width};
    if (!IntersectRect(Q, Q, Paint)) continue;
    for (int y = Q.Top; y < Q.Bottom; ++y) {
      TRGB* Row = RGBRow(Dest, y);
      for (int x = Q.Left; x < Q.Right; ++x) Row[x] = C;
    }
  }
}

namespace {
template <typename F>
void MaskMax(const TBitmap* Src, TBitmap* Dest, const TRect& R, F SrcPixel) {
  for (int y = R.Top; y < R.Bottom; ++y) {
    TRGB* D = RGBRow(Dest, y);
    for (int x = R.Left; x < R.Right; ++x) {
      const TRGB& S = SrcPixel(x, y);
      if (S.Blue > D[x].Blue) D[x] = S;
    }
  }
}
}  // namespace

void MaskMax24(const TBitmap* Src, TBitmap* Dest, int X, int Y, const TRect& DestRect) {
  if (!Is24(Src) || !Is24(Dest)) return;
  TRect R = DestRect;
  ClipRectToBitmap(R, Dest);
  if (!IntersectRect(R, R, Bounds(X, Y, Src->Width(), Src->Height()))) return;
  MaskMax(Src, Dest, R, [&](int x, int y) -> const TRGB& { return RGBRow(Src, y - Y)[x - X]; });
}

void MaskMaxTiled24(const TBitmap* Src, TBitmap* Dest, int X, int Y, const TRect& DestRect) {
  if (!Is24(Src) || !Is24(Dest)) return;
  TRect R = DestRect;
  ClipRectToBitmap(R, Dest);
  if (R.IsEmpty()) return;
  const int W = Src->Width(), H = Src->Height();
  auto Mod = [](int V, int N) {
    const int M = V % N;
    return M < 0 ? M + N : M;
  };
  MaskMax(Src, Dest, R, [&](int x, int y) -> const TRGB& { return RGBRow(Src, Mod(y - Y, H))[Mod(x - X, W)]; });
}

void AntialiasMaskEdges(TBitmap* Mask, const TRect& Rect, int MaxRun) {
  if (!Is24(Mask)) return;
  TRect R = Rect;
  ClipRectToBitmap(R, Mask);
  if (R.IsEmpty()) return;
  if (!ProgressStep(0, R.Width() + R.Height())) return;
  TProgressGuard Done;
  if (MaxRun < 0) MaxRun = 99999;
  const int H = R.Height(), W = R.Width();
  // A ramp never makes a pixel black and never touches a black one, so which pixels are
  // black stays as it was: it is read once into a plane of one byte a pixel (1 black),
  // and every decision reads the plane. A pixel keeps the darkest ramp that reaches it,
  // so the ramps may be drawn in any order: both rounds go on the cores in bands of rows,
  // each band writing only its own rows.
  const Parallel::TScratch Plane(size_t(W) * size_t(H));
  auto PlaneRow = [&](int Y) { return Plane.Data() + size_t(Y - R.Top) * size_t(W) - R.Left; };
  Parallel::ForBands(H, Parallel::RowsPerBand(W), [&](int Begin, int End) {
    for (int y = R.Top + Begin; y < R.Top + End; ++y) {
      const TRGB* Row = RGBRow(Mask, y);
      uint8_t* K = PlaneRow(y);
      for (int x = R.Left; x < R.Right; ++x) K[x] = Row[x].Blue == 0;
    }
  });
  // The grey values of the ramps of K pixels (K up to the table's reach), worked out by
  // the very sums a ramp makes.
  const int Tabled = std::min(MaxRun, 64);
  std::vector<uint8_t> Ramps(size_t(Tabled) * size_t(Tabled + 1) / 2 + 1);
  auto RampValues = [](int K, uint8_t* V) {
    const double Step = 255.0 / (K + 1);
    double S = 0;
    for (int i = 1; i <= K; ++i) {
      S += Step;
      V[i - 1] = uint8_t(std::min(Round(S + 0.5), 255));
    }
  };
  auto RampAt = [&](int K) { return Ramps.data() + size_t(K) * size_t(K - 1) / 2; };
  for (int K = 1; K <= Tabled; ++K) RampValues(K, RampAt(K));
  // The values of the ramp of K pixels, from the table or worked out into Long.
  auto RampOf = [&](int K, std::vector<uint8_t>& Long) -> const uint8_t* {
    if (K <= Tabled) return RampAt(K);
    Long.resize(size_t(K));
    RampValues(K, Long.data());
    return Long.data();
  };
  // Eight bytes of the plane from P on.
  auto Word = [](const uint8_t* P) {
    uint64_t V;
    std::memcpy(&V, P, sizeof V);
    return V;
  };
  const int Bands = Parallel::BandCount(H, Parallel::RowsPerBand(W));
  TBandProgress Rows;
  Parallel::ForEachBand(Bands, [&](int B) {
    const int Begin = R.Top + Parallel::BandStart(H, Bands, B), End = R.Top + Parallel::BandStart(H, Bands, B + 1);
    std::vector<uint8_t> Long;
    for (int y = Begin; y < End; ++y) {
      if (!Rows.Step()) return;
      const uint8_t* K = PlaneRow(y);
      const uint8_t* Up = y > R.Top ? PlaneRow(y - 1) : nullptr;
      const uint8_t* Down = y < R.Bottom - 1 ? PlaneRow(y + 1) : nullptr;
      uint8_t* Out = Mask->ScanLine(y);
      // From (X, y) along the row: pixels non-black and black in the row Beside.
      auto RowRamp = [&](int X, int DX, const uint8_t* Beside) {
        int N = 0;
        for (int PX = X + DX; PX >= R.Left && PX < R.Right && N < MaxRun; PX += DX, ++N)
          if (K[PX] || !Beside[PX]) break;
        if (N >= MaxRun || N == 0) return;
        const uint8_t* V = RampOf(N, Long);
        uint8_t* P = Out + 3 * ptrdiff_t(X + DX);
        for (int i = 0; i < N; ++i, P += 3 * DX)
          if (V[i] < P[0]) P[0] = P[1] = P[2] = V[i];
      };
      const int Last = R.Right - 2;
      for (int x = R.Left + 1; x <= Last;) {
        // Eight pixels at once where none is black beside a non-black one.
        if (x + 8 <= Last && (Word(K + x) & ~(Word(K + x - 1) & Word(K + x + 1))) == 0) {
          x += 8;
          continue;
        }
        if (K[x]) {
          for (int Dir : {-1, 1}) {
            if (K[x + Dir]) continue;
            if (Up) RowRamp(x, Dir, Up);
            if (Down) RowRamp(x, Dir, Down);
          }
        }
        ++x;
      }
    }
  });
  if (Rows.Stopped()) return;
  // Columns in the same bands of rows: a ramp down or up a column may reach into the rows
  // of a band beside, so its pixels there are kept aside and lowered after the bands.
  struct TLate {
    uint8_t* Pixel;
    uint8_t Value;
  };
  std::vector<std::vector<TLate>> Late(static_cast<size_t>(Bands));
  TBandProgress Columns(H, W, H);
  const ptrdiff_t Stride = Mask->RowStride();
  Parallel::ForEachBand(Bands, [&](int B) {
    const int Begin = R.Top + Parallel::BandStart(H, Bands, B), End = R.Top + Parallel::BandStart(H, Bands, B + 1);
    std::vector<TLate>& Aside = Late[static_cast<size_t>(B)];
    std::vector<uint8_t> Long;
    // From (X, Y) down or up the column: pixels non-black and black in the column Side away.
    auto ColumnRamp = [&](int X, int Y, int DY, int Side) {
      int N = 0;
      for (int PY = Y + DY; PY >= R.Top && PY < R.Bottom && N < MaxRun; PY += DY, ++N) {
        const uint8_t* K = PlaneRow(PY);
        if (K[X] || !K[X + Side]) break;
      }
      if (N >= MaxRun || N == 0) return;
      const uint8_t* V = RampOf(N, Long);
      uint8_t* P = Mask->ScanLine(Y + DY) + 3 * ptrdiff_t(X);
      for (int i = 0, PY = Y + DY; i < N; ++i, PY += DY, P += DY * Stride) {
        if (PY < Begin || PY >= End)
          Aside.push_back({P, V[i]});
        else if (V[i] < P[0])
          P[0] = P[1] = P[2] = V[i];
      }
    };
    for (int y = std::max(Begin, R.Top + 1); y < std::min(End, R.Bottom - 1); ++y) {
      if (!Columns.Step()) return;
      const uint8_t* K = PlaneRow(y);
      const uint8_t* Up = PlaneRow(y - 1);
      const uint8_t* Down = PlaneRow(y + 1);
      for (int x = R.Left; x < R.Right;) {
        // Eight pixels at once where none is black above or below a non-black one.
        if (x + 8 <= R.Right && (Word(K + x) & ~(Word(Up + x) & Word(Down + x))) == 0) {
          x += 8;
          continue;
        }
        if (K[x]) {
          for (int Dir : {-1, 1}) {
            if ((Dir < 0 ? Up : Down)[x]) continue;
            if (x > R.Left) ColumnRamp(x, y, Dir, -1);
            if (x < R.Right - 1) ColumnRamp(x, y, Dir, 1);
          }
        }
        ++x;
      }
    }
  });
  for (const std::vector<TLate>& Aside : Late)
    for (const TLate& L : Aside)
      if (L.Value < L.Pixel[0]) L.Pixel[0] = L.Pixel[1] = L.Pixel[2] = L.Value;
}

namespace {

class TPlasma {
 public:
  explicit TPlasma(int S) : FS(S), FGrid(size_t(S + 1) * (S + 1)) {}
  uint8_t& Cell(int C, int R) { return FGrid[size_t(C) * (FS + 1) + R]; }

  void Midpoint(int MX, int MY, int AX, int AY, int BX, int BY) {
    if (Cell(MX, MY) != 0) return;
    const int D = Round((RandomFloat() - 0.5) * (std::abs(AX - BX) + std::abs(AY - BY)));
    Cell(MX, MY) = uint8_t(std::clamp((Cell(AX, AY) + Cell(BX, BY)) / 2 + 4 * D, 1, 192));
  }

  void Subdivide(int X1, int Y1, int X2, int Y2) {
    if (X2 - X1 < 2 && Y2 - Y1 < 2) return;
    const int CX = (X1 + X2) / 2, CY = (Y1 + Y2) / 2;
    Midpoint(CX, Y1, X1, Y1, X2, Y1);
    Midpoint(X2, CY, X2, Y1, X2, Y2);
    Midpoint(CX, Y2, X1, Y2, X2, Y2);
    Midpoint(X1, CY, X1, Y1, X1, Y2);
    if (Cell(CX, CY) == 0)
      Cell(CX, CY) = uint8_t((Cell(X1, Y1) + Cell(X2, Y1) + Cell(X2, Y2) + Cell(X1, Y2)) >> 2);
    Subdivide(X1, Y1, CX, CY);
    Subdivide(CX, Y1, X2, CY);
    Subdivide(CX, CY, X2, Y2);
    Subdivide(X1, CY, CX, Y2);
  }

 private:
  int FS;
  std::vector<uint8_t> FGrid;
};

// One step of the back-and-forth walk over 0..S.
inline void Walk(int& I, int& Step, int S) {
  I += Step;
  if (I >= S) Step = -1;
  if (I <= 0) Step = 1;
}

// Beyond this grid side the cloud would need gigabytes; such scales are refused.
constexpr int MaxPlasmaSide = 16384;

}  // namespace

void PlasmaClouds24(TBitmap* Bitmap, TColor Color1, TColor Color2, double Scale, const TRect& Rect) {
  if (!Is24(Bitmap)) return;
  TRect R = Rect;
  ClipRectToBitmap(R, Bitmap);
  if (R.IsEmpty()) return;
  // A grid of one cell has no step to walk: nothing to draw.
  if (!(Scale * 255 < MaxPlasmaSide)) return;
  const int S = Round(Scale * 255);
  if (S < 1) return;
  Randomize();
  const TRGB C1 = ColorToTRGB(Color1), C2 = ColorToTRGB(Color2);
  TPlasma Grid(S);
  Grid.Cell(0, S) = uint8_t(Random(192));
  Grid.Cell(S, S) = uint8_t(Random(192));
  Grid.Cell(S, 0) = uint8_t(Random(192));
  Grid.Cell(0, 0) = uint8_t(Random(192));
  Grid.Subdivide(0, 0, S, S);

  // The grid is walked to and fro, one step every second pixel, down the rectangle and
  // along each row afresh: the grid row of every picture row and the grid column of every
  // picture column are worked out first, then the rows go on the cores.
  std::vector<int> RowOf(size_t(R.Height())), ColOf(size_t(R.Width()));
  int Row = 0, RowStep = 1;
  for (int y = R.Top; y < R.Bottom; ++y) {
    if (y % 2 == 0) Walk(Row, RowStep, S);
    RowOf[size_t(y - R.Top)] = Row;
  }
  int Col = 0, ColStep = 1;
  for (int x = R.Left; x < R.Right; ++x) {
    if (x % 2 == 0) Walk(Col, ColStep, S);
    ColOf[size_t(x - R.Left)] = Col;
  }
  // The colour of every grid value (1 .. 192).
  TRGB Shade[256];
  for (int V = 0; V < 256; ++V)
    Shade[V] = {uint8_t(C2.Blue + (C1.Blue - C2.Blue) * V / 192), uint8_t(C2.Green + (C1.Green - C2.Green) * V / 192),
                uint8_t(C2.Red + (C1.Red - C2.Red) * V / 192)};
  Parallel::ForBands(R.Height(), Parallel::RowsPerBand(R.Width()), [&](int Begin, int End) {
    for (int y = R.Top + Begin; y < R.Top + End; ++y) {
      TRGB* Out = RGBRow(Bitmap, y) + R.Left;
      const int GridRow = RowOf[size_t(y - R.Top)];
      for (int i = 0; i < R.Width(); ++i) Out[i] = Shade[Grid.Cell(ColOf[size_t(i)], GridRow)];
    }
  });
}
