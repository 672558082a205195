#include "pixel/Polygon24.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <numbers>

#if defined(__x86_64__)
#include <immintrin.h>
#elif defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "pixel/CpuFeatures.h"
#include "pixel/IntGeometry.h"
#include "pixel/Parallel.h"
#include "pixel/PixelRuns.h"
#include "platform/Arith.h"
#include "platform/Exceptions.h"
#include "platform/ProgramState.h"

int RoundRectDivisor = 4;

void SetRoundRectDivisor(int Divisor) { RoundRectDivisor = std::max(Divisor, 1); }

namespace {
const bool RoundRectResetRegistered = RegisterStateReset([] { RoundRectDivisor = 4; });
}  // namespace

namespace {

constexpr double TwoPi = 2 * std::numbers::pi;

int Sign(int V) { return V > 0 ? 1 : (V < 0 ? -1 : 0); }

// Sub-pixel position of a coordinate, kept far from the integer limits.
int SubPos(double V, int S) { return Round(EnsureRange(V * S, -1.0e9, 1.0e9)); }

// The edge table of one fill and its limits in sub-pixel units.
struct TEdgeTable {
  int S = 1;
  int sx0 = 0, sx1 = 0, sy0 = 0, sy1 = 0;
  TPolyEdges Rows;

  void AddCrossing(int X, int Y, int Dir) {
    if (Y < sy0 || Y > sy1) return;
    X = std::clamp(X, sx0, sx1);
    Rows[Y - sy0].push_back({X, Dir < 0});
  }

  int AddEdge(int X1, int Y1, int X2, int Y2) {
    const int Dir = Sign(Y2 - Y1);
    if ((Y1 < sy0 && Y2 < sy0) || (Y1 > sy1 && Y2 > sy1)) return Dir;
    // Rows Y1 (included) to Y2 (excluded), limited to the table.
    int Lo, Hi;
    if (Dir > 0) {
      Lo = Y1;
      Hi = Y2 - 1;
    } else {
      Lo = Y2 + 1;
      Hi = Y1;
    }
    Lo = std::max(Lo, sy0);
    Hi = std::min(Hi, sy1);
    const int DX = X2 - X1, DY = Y2 - Y1;
    for (int m = Lo; m <= Hi; ++m) {
      int Column = X1;
      if (DX != 0) Column = Round(X1 + static_cast<double>(int64_t(DX) * (int64_t(m) - Y1)) / DY);
      AddCrossing(Column, m, Dir);
    }
    return Dir;
  }

  // AddEdge with the column of each sub-row stepped in whole numbers rather than divided
  // out (StepEdge): the same crossings. Column m is X1 + n / DY, n = DX (m - Y1), rounded to the
  // nearest, halves to even as nearbyint does. Within the bounds below the quotient and
  // sum in doubles err by less than 2^-23, while a value that is no half lies at least
  // 1 / (2 |DY|) > 2^-17 from one, and a half is exact in doubles: both round alike.
  // Other edges go through AddEdge.
  void AddEdgeStepped(int X1, int Y1, int X2, int Y2) {
    StepEdge(X1, Y1, X2, Y2, sy0, sy1, [this](int X, int Y, int Dir) { AddCrossing(X, Y, Dir); });
  }

  // Cross(X, m, Dir) for each sub-row m from Top to Bottom the edge crosses, as AddEdge
  // finds them.
  template <class TCross>
  static void StepEdge(int X1, int Y1, int X2, int Y2, int Top, int Bottom, TCross Cross) {
    if ((Y1 < Top && Y2 < Top) || (Y1 > Bottom && Y2 > Bottom) || Y1 == Y2) return;
    const int Dir = Y2 > Y1 ? 1 : -1;
    const int Lo = std::max(Dir > 0 ? Y1 : Y2 + 1, Top), Hi = std::min(Dir > 0 ? Y2 - 1 : Y1, Bottom);
    if (Lo > Hi) return;
    constexpr int Bound = 1 << 29;
    const int DX = X2 - X1, DY = Y2 - Y1;
    if (DX == 0 || std::abs(DY) >= (1 << 16) || std::abs(X1) >= Bound || std::abs(X2) >= Bound) {
      for (int m = Lo; m <= Hi; ++m) {
        int Column = X1;
        if (DX != 0) Column = Round(X1 + static_cast<double>(int64_t(DX) * (int64_t(m) - Y1)) / DY);
        Cross(Column, m, Dir);
      }
      return;
    }
    // n / DY = N / D with D = |DY| > 0; N = F D + R, 0 <= R < D, and a step of m adds
    // StepF D + StepR to N.
    const int64_t D = std::abs(DY), PerRow = int64_t(DX) * Dir;
    const int64_t N = PerRow * (int64_t(Lo) - Y1);
    int64_t F = N >= 0 ? N / D : -((-N + D - 1) / D);
    int64_t R = N - F * D;
    const int64_t StepF = PerRow >= 0 ? PerRow / D : -((-PerRow + D - 1) / D);
    const int64_t StepR = PerRow - StepF * D;
    for (int m = Lo; m <= Hi; ++m) {
      const int64_t Below = X1 + F;
      const bool Up = 2 * R > D || (2 * R == D && (Below & 1) != 0);
      Cross(static_cast<int>(Below + (Up ? 1 : 0)), m, Dir);
      F += StepF;
      R += StepR;
      if (R >= D) {
        R -= D;
        ++F;
      }
    }
  }

  void BuildEdgeTable(const TFloatPointArray& Points) {
    WalkContour(Points, S, [&](int X1, int Y1, int X2, int Y2) { AddEdge(X1, Y1, X2, Y2); },
                [&](int X, int Y, int Dir) { AddCrossing(X, Y, Dir); });
  }

  // The edges of a contour in sub-pixel units, in order: Edge(X1, Y1, X2, Y2) for each
  // edge that is not level, Turn(X, Y, Dir) where the contour turns up or down.
  template <class TEdgeFn, class TTurnFn>
  static void WalkContour(const TFloatPointArray& Points, int S, TEdgeFn Edge, TTurnFn Turn) {
    const int n = static_cast<int>(Points.size());
    if (n < 3) return;
    const double cy = FloatPointsCentroid(Points).Y;
    auto Pos = [&](int k, int& X, int& Y) {
      X = SubPos(Points[k].X, S);
      Y = SubPos(Points[k].Y, S);
      if (Points[k].Y >= cy) Y += S - 1;
    };
    int Xp, Yp;
    Pos(0, Xp, Yp);
    int LastDir = 0;
    for (int k = n - 1; k >= 1 && LastDir == 0; --k) {
      int X, Y;
      Pos(k, X, Y);
      LastDir = Sign(Yp - Y);
    }
    for (int j = 1; j <= n; ++j) {
      const int k = j == n ? 0 : j;
      int Xk, Yk;
      Pos(k, Xk, Yk);
      if (Yk != Yp) {
        Edge(Xp, Yp, Xk, Yk);
        const int Dir = Sign(Yk - Yp);
        if (Dir != LastDir) {
          Turn(Xp, Yp, -Dir);
          LastDir = Dir;
        }
      }
      Xp = Xk;
      Yp = Yk;
    }
  }
};

void SortEdgeRows(TPolyEdges& Rows) {
  for (auto& Row : Rows) {
    if (Row.size() % 2 != 0) throw Exception(QStringLiteral("Echec de l'assertion"));
    if (Row.size() == 2) {
      if (Row[1].X < Row[0].X) std::swap(Row[0], Row[1]);
    } else if (Row.size() > 2) {
      std::sort(Row.begin(), Row.end(), [](const TEdgeData& A, const TEdgeData& B) { return A.X < B.X; });
    }
  }
}

struct TCoverage {
  int S;
  TIntegerArray Cells;
  // The runs of cells a span covers whole, as differences (one more than the cells): a
  // run costs two additions however long it is, and Fold adds them into the cells once a
  // pixel row.
  TIntegerArray Runs = TIntegerArray(Cells.size() + 1, 0);

  void AddSpan(int a, int b) {
    const int n = static_cast<int>(Cells.size());
    const int First = (a + S - 1) / S, Last = std::min(b / S, n - 1);
    if (First <= Last) {
      Runs[First] += S;
      Runs[Last + 1] -= S;
    }
    if (a % S > 0 && a / S < n) Cells[a / S] += S - a % S;
    if (b % S > 0 && b / S + 1 < n) Cells[b / S + 1] += b % S;
  }
  void Fold() {
    int Run = 0;
    for (size_t k = 0; k < Cells.size(); ++k) {
      Run += Runs[k];
      Cells[k] += Run;
    }
    std::fill(Runs.begin(), Runs.end(), 0);
  }
};

void BlendCoverageRow(TBitmap* Bitmap, int R, int C0, TIntegerArray& Cells, int S, const TRGB& Color, int Alpha,
                      const TRect& C) {
  if (R >= C.Top && R <= C.Bottom) {
    TRGB* Row = RGBRow(Bitmap, R);
    const double Full = double(S) * S;
    // A cell covered whole takes the colour at the full alpha.
    const int WholeCell = S * S, WholePercent = Round(1.0 * Alpha);
    const int n = static_cast<int>(Cells.size());
    for (int k = 0; k < n; ++k) {
      const int v = Cells[k];
      const int x = C0 + k;
      if (v <= 0 || x < C.Left || x > C.Right) continue;
      if (v >= WholeCell) {
        BlendTRGBPercent(Row[x], Color, WholePercent);
        continue;
      }
      const double p = std::min(v / Full, 1.0);
      BlendTRGBPercent(Row[x], Color, Round(p * Alpha));
    }
  }
  std::fill(Cells.begin(), Cells.end(), 0);
}

void RenderEdgeTable(TBitmap* Bitmap, double y0, double x0, double x1, int S, const TPolyEdges& Rows, bool Winding,
                     const TRGB& Color, int Alpha, const TRect& C) {
  int R, C0;
  if (S == 1) {
    R = Round(y0);
    C0 = Round(x0);
  } else {
    R = Trunc(y0);
    C0 = Trunc(x0);
  }
  const int OriginX = C0 * S;
  TCoverage Cov{S, TIntegerArray(std::max(0, Ceil(x1) - Trunc(x0) + 1), 0)};
  int i = Trunc(Frac(y0) * S);
  for (const auto& Row : Rows) {
    const int n = static_cast<int>(Row.size());
    if (!Winding) {
      for (int k = 0; k + 1 < n; k += 2) {
        const int a = Row[k].X - OriginX, b = Row[k + 1].X - OriginX;
        if (a < b) Cov.AddSpan(a, b);
      }
    } else if (n > 0) {
      int w = Row[0].WindingTag ? 1 : -1;
      for (int m = 1; m < n; ++m) {
        if (w != 0 && Row[m - 1].X < Row[m].X) Cov.AddSpan(Row[m - 1].X - OriginX, Row[m].X - OriginX);
        w += Row[m].WindingTag ? 1 : -1;
      }
    }
    if (i < S - 1) {
      ++i;
    } else {
      Cov.Fold();
      BlendCoverageRow(Bitmap, R, C0, Cov.Cells, S, Color, Alpha, C);
      i = 0;
      ++R;
    }
  }
  if (i > 0) {
    Cov.Fold();
    BlendCoverageRow(Bitmap, R, C0, Cov.Cells, S, Color, Alpha, C);
  }
}

// Steps 2 to 9 of a fill, with the bounds of all contours already known.
void FillContours(TBitmap* Bitmap, const TFloatPointArray* const* Contours, int Count, const TFloatRect& B,
                  TColor Color, bool Winding, bool Antialiased, int Alpha, TRect C) {
  ClipRectToBitmap(C, Bitmap);
  if (C.IsEmpty()) return;
  --C.Right;
  --C.Bottom;
  if (B.Top > C.Bottom || C.Top > B.Bottom || B.Left > C.Right || C.Left > B.Right) return;
  const double x0 = ClampFloat(B.Left, C.Left, C.Right), x1 = ClampFloat(B.Right, C.Left, C.Right);
  const double y0 = ClampFloat(B.Top, C.Top, C.Bottom), y1 = ClampFloat(B.Bottom, C.Top, C.Bottom);
  TEdgeTable T;
  T.S = Antialiased ? SubSampleCount : 1;
  const int S = T.S;
  T.sy0 = Round(y0 * S);
  T.sy1 = Round(y1 * S) + S - 1;
  T.sx0 = Round(x0 * S);
  T.sx1 = Round(x1 * S) + S - 1;
  T.Rows.resize(static_cast<size_t>(std::max(0, T.sy1 - T.sy0 + 1)));
  for (int k = 0; k < Count; ++k) T.BuildEdgeTable(*Contours[k]);
  SortEdgeRows(T.Rows);
  RenderEdgeTable(Bitmap, y0, x0, x1, S, T.Rows, Winding, ColorToTRGB(Color), Alpha, C);
}

// ---- Fills laid one after the other, a band of rows at a time

constexpr int kDefaultLargeFillPixels = 1 << 16;
std::atomic<int> LargeFillPixels{kDefaultLargeFillPixels};
std::atomic<bool> FillRowsByCrossings{true};

// What FillContours works out for one fill before walking its edges; Draws is false when
// the fill leaves the bitmap alone.
struct TFillPlan {
  bool Draws = false;
  TRGB Color{};
  TRect C;  // the clip, right and bottom included
  double x0 = 0, x1 = 0, y0 = 0;
  int S = 1, sx0 = 0, sx1 = 0, sy0 = 0, sy1 = 0;
  // The first pixel row and column of the coverage, the sub-row it starts at and the
  // number of cells of a row.
  int R0 = 0, C0 = 0, i0 = 0, Cells = 0;
  // The contours' edges and turns in sub-pixel units, worked out once for every band.
  struct TEdge {
    int X1, Y1, X2, Y2;
  };
  struct TTurn {
    int X, Y, Dir;
  };
  // The edges in the contours' order, and for each run of EdgeRun of them the lowest and
  // highest sub-rows they reach, so that a band of sub-rows looks only at the runs that
  // may cross it.
  static constexpr size_t EdgeRun = 32;
  std::vector<TEdge> Edges;
  std::vector<std::pair<int, int>> RunReach;
  std::vector<TTurn> Turns;
};

TFillPlan PlanFill(const TBitmap* Bitmap, const TPolyPoints& Points, TColor Color, bool Antialiased, int Alpha,
                   const TRect& ClipRect) {
  TFillPlan F;
  if (!Bitmap || Alpha <= 0 || Points.empty()) return F;
  if (Points.size() == 1 && Points[0].size() < 3) return F;
  TRect C = ClipRect;
  ClipRectToBitmap(C, Bitmap);
  if (C.IsEmpty()) return F;
  const TFloatRect B = Points.size() == 1 ? FloatPointsBounds(Points[0]) : PolyPointsBounds(Points);
  --C.Right;
  --C.Bottom;
  if (B.Top > C.Bottom || C.Top > B.Bottom || B.Left > C.Right || C.Left > B.Right) return F;
  F.Draws = true;
  F.Color = ColorToTRGB(Color);
  F.C = C;
  F.x0 = ClampFloat(B.Left, C.Left, C.Right);
  F.x1 = ClampFloat(B.Right, C.Left, C.Right);
  F.y0 = ClampFloat(B.Top, C.Top, C.Bottom);
  const double y1 = ClampFloat(B.Bottom, C.Top, C.Bottom);
  F.S = Antialiased ? SubSampleCount : 1;
  F.sy0 = Round(F.y0 * F.S);
  F.sy1 = Round(y1 * F.S) + F.S - 1;
  F.sx0 = Round(F.x0 * F.S);
  F.sx1 = Round(F.x1 * F.S) + F.S - 1;
  if (F.S == 1) {
    F.R0 = Round(F.y0);
    F.C0 = Round(F.x0);
  } else {
    F.R0 = Trunc(F.y0);
    F.C0 = Trunc(F.x0);
  }
  F.i0 = Trunc(Frac(F.y0) * F.S);
  F.Cells = std::max(0, Ceil(F.x1) - Trunc(F.x0) + 1);
  for (const auto& Contour : Points)
    TEdgeTable::WalkContour(
        Contour, F.S, [&](int X1, int Y1, int X2, int Y2) { F.Edges.push_back({X1, Y1, X2, Y2}); },
        [&](int X, int Y, int Dir) { F.Turns.push_back({X, Y, Dir}); });
  for (size_t i = 0; i < F.Edges.size(); i += TFillPlan::EdgeRun) {
    int Lo = INT_MAX, Hi = INT_MIN;
    for (size_t e = i; e < std::min(F.Edges.size(), i + TFillPlan::EdgeRun); ++e) {
      Lo = std::min({Lo, F.Edges[e].Y1, F.Edges[e].Y2});
      Hi = std::max({Hi, F.Edges[e].Y1, F.Edges[e].Y2});
    }
    F.RunReach.emplace_back(Lo, Hi);
  }
  return F;
}

// The sub-rows (counted from the fill's first) whose coverage lands on pixel row Y:
// First > Last when none.
void SubRowsOf(const TFillPlan& F, int Y, int& First, int& Last) {
  const int Count = F.sy1 - F.sy0 + 1;
  First = std::max(0, (Y - F.R0) * F.S - F.i0);
  Last = std::min(Count - 1, (Y - F.R0 + 1) * F.S - F.i0 - 1);
  if (Y < F.R0) Last = -1;
}

// A change of a row's coverage: from cell Pos on, Delta more.
struct TCoverStep {
  int Pos;
  int Delta;
};

// The steps AddSpan's additions make, cell by cell as TCoverage adds them.
void SpanSteps(int a, int b, int S, int n, std::vector<TCoverStep>& Out) {
  const int First = (a + S - 1) / S, Last = std::min(b / S, n - 1);
  if (First <= Last) {
    Out.push_back({First, S});
    Out.push_back({Last + 1, -S});
  }
  if (a % S > 0 && a / S < n) {
    Out.push_back({a / S, S - a % S});
    Out.push_back({a / S + 1, -(S - a % S)});
  }
  if (b % S > 0 && b / S + 1 < n) {
    Out.push_back({b / S + 1, b % S});
    Out.push_back({b / S + 2, -(b % S)});
  }
}

// Walks the runs of equal coverage of a row's sorted steps: Fn(Begin, End, Value) for the
// cells [Begin, End) of value Value (> 0).
template <class TFn>
void ForCoverRuns(const TCoverStep* Steps, size_t Count, int Cells, TFn Fn) {
  int v = 0;
  size_t e = 0;
  while (e < Count) {
    const int p = Steps[e].Pos;
    while (e < Count && Steps[e].Pos == p) v += Steps[e++].Delta;
    const int q = std::min(e < Count ? Steps[e].Pos : Cells, Cells);
    if (v > 0 && q > p) Fn(p, q, v);
  }
}

// What a band keeps from one group of rows to the next.
struct TBandScratch {
  TEdgeTable T;
  // Each fill's coverage steps per row of the group, where each row's start, and the
  // columns [FullL, FullR) the fill covers wholly there (the longest such stretch).
  std::vector<TCoverStep> Steps;
  std::vector<size_t> Start;
  std::vector<int> FullL, FullR;
  // Sums of a row's steps by cell, the cells that have one (Stamp[p] == Generation) and
  // the generation of the current row.
  std::vector<int> Sum;
  std::vector<uint32_t> Stamp;
  std::vector<int> Cells;
  uint32_t Generation = 0;
  // The changes of coverage by cell over a stretch of a row (TwoCrossingSteps).
  std::vector<int> Dense;
  // The percent a fill blends at for each coverage of a cell.
  std::vector<int> Percents;
  // A fill's crossings over the group's sub-rows when each holds two or none: the
  // columns, two a sub-row, and how many each holds.
  std::vector<int> PairX;
  std::vector<uint8_t> PairCount;
};

// The steps from From on sorted by cell, those of one cell summed into one (ForCoverRuns
// sums them alike): a row's few distinct cells sorted instead of all its steps.
void SortSteps(TBandScratch& B, size_t From, int CellCount) {
  std::vector<TCoverStep>& Steps = B.Steps;
  const size_t Size = size_t(CellCount) + 1;
  if (B.Sum.size() < Size) {
    B.Sum.assign(Size, 0);
    B.Stamp.assign(Size, 0);
  }
  if (++B.Generation == 0) {
    std::fill(B.Stamp.begin(), B.Stamp.end(), 0);
    B.Generation = 1;
  }
  B.Cells.clear();
  for (size_t i = From; i < Steps.size(); ++i) {
    const int p = Steps[i].Pos;
    if (p < 0 || size_t(p) >= Size) {
      // Not a cell of the row: sorted the plain way.
      std::sort(Steps.begin() + std::ptrdiff_t(From), Steps.end(),
                [](const TCoverStep& A, const TCoverStep& C) { return A.Pos < C.Pos; });
      return;
    }
    if (B.Stamp[size_t(p)] != B.Generation) {
      B.Stamp[size_t(p)] = B.Generation;
      B.Sum[size_t(p)] = 0;
      B.Cells.push_back(p);
    }
    B.Sum[size_t(p)] += Steps[i].Delta;
  }
  std::sort(B.Cells.begin(), B.Cells.end());
  Steps.resize(From);
  for (const int p : B.Cells) Steps.push_back({p, B.Sum[size_t(p)]});
}

// The sorted steps of one pixel row of a fill, appended to B.Steps, when each of its
// sub-rows Rows[First .. Last] crosses the outline twice or not at all (the rows of a
// convex fill); false, with nothing appended, otherwise. A span [a, b] of a sub-row adds
// to the cells what SpanSteps adds: the overlap of [a, b + S) with each cell (cut at the
// row's Cells cells, which ForCoverRuns does). So its left end adds S - a % S at cell
// a / S and a % S at the next, its right end takes off the same from e = b + S on: the
// steps of every sub-row are summed by cell over the stretches the left ends and the
// right ends reach, a few cells each on the sides of a shape, and those not zero kept.
template <int KnownS, class TSpan>
bool TwoCrossingStepsOf(TSpan Span, int First, int Last, int OriginX, int AnyS, TBandScratch& B) {
  // The sub-pixel count known when compiled divides faster.
  const int S = KnownS > 0 ? KnownS : AnyS;
  int LoA = INT_MAX, HiA = INT_MIN, LoE = INT_MAX, HiE = INT_MIN;
  for (int j = First; j <= Last; ++j) {
    int X0, X1;
    const int Kind = Span(j, X0, X1);
    if (Kind == 0) continue;
    if (Kind < 0) return false;
    const int a = X0 - OriginX, b = X1 - OriginX;
    if (a >= b) continue;
    // Cells before the row's first are divided otherwise by SpanSteps.
    if (a < 0 || b > INT_MAX - 2 * S) return false;
    LoA = std::min(LoA, a / S);
    HiA = std::max(HiA, a / S);
    LoE = std::min(LoE, (b + S) / S);
    HiE = std::max(HiE, (b + S) / S);
  }
  if (LoA > HiA) return true;
  // One stretch for both ends when they meet, else one for each, Dense holding the first
  // from cell From on and the second (when apart) after it from cell From2 on.
  const bool Apart = HiA + 1 < LoE;
  const int From = LoA, To = Apart ? HiA + 1 : HiE + 1;
  const int From2 = Apart ? LoE : 0, To2 = Apart ? HiE + 1 : -1;
  const size_t Second = Apart ? size_t(To - From + 1) - size_t(From2) : size_t(0) - size_t(From);
  const size_t Size = size_t(To - From + 1) + (Apart ? size_t(To2 - From2 + 1) : 0);
  if (B.Dense.size() < Size) B.Dense.resize(Size);
  int* D = B.Dense.data();
  std::fill(D, D + Size, 0);
  for (int j = First; j <= Last; ++j) {
    int X0, X1;
    if (Span(j, X0, X1) <= 0) continue;
    const int a = X0 - OriginX, b = X1 - OriginX;
    if (a >= b) continue;
    const int e = b + S;
    D[size_t(a / S - From)] += S - a % S;
    D[size_t(a / S + 1 - From)] += a % S;
    D[Second + size_t(e / S)] -= S - e % S;
    D[Second + size_t(e / S + 1)] -= e % S;
  }
  for (int p = From; p <= To; ++p)
    if (const int V = D[size_t(p - From)]; V != 0) B.Steps.push_back({p, V});
  for (int p = From2; p <= To2; ++p)
    if (const int V = D[Second + size_t(p)]; V != 0) B.Steps.push_back({p, V});
  return true;
}

// A sub-row's two crossings, sorted, from the general table: 1, none: 0, others: -1.
struct TTableSpan {
  const TPolyEdges& Rows;
  int operator()(int j, int& X0, int& X1) const {
    const TEdgeDataArray& Row = Rows[size_t(j)];
    if (Row.empty()) return 0;
    if (Row.size() != 2) return -1;
    X0 = Row[0].X;
    X1 = Row[1].X;
    return 1;
  }
};

// The same from a table of two crossings a sub-row.
struct TPairSpan {
  const int* X;
  const uint8_t* Count;
  int operator()(int j, int& X0, int& X1) const {
    if (Count[j] == 0) return 0;
    X0 = std::min(X[2 * j], X[2 * j + 1]);
    X1 = std::max(X[2 * j], X[2 * j + 1]);
    return 1;
  }
};

template <class TSpan>
bool TwoCrossingSteps(TSpan Span, int First, int Last, int OriginX, int S, TBandScratch& B) {
  return S == SubSampleCount ? TwoCrossingStepsOf<SubSampleCount>(Span, First, Last, OriginX, S, B)
                             : TwoCrossingStepsOf<0>(Span, First, Last, OriginX, S, B);
}

void FillBandInTurn(TBitmap* Bitmap, const std::vector<TFillPlan>& Plans, bool Winding, int Alpha, int Top,
                    int Bottom, TBandScratch& Scratch) {
  const int Rows = Bottom - Top;
  const size_t Count = Plans.size();
  std::vector<TCoverStep>& Steps = Scratch.Steps;
  std::vector<size_t>& Start = Scratch.Start;
  std::vector<int>&FullL = Scratch.FullL, &FullR = Scratch.FullR;
  Steps.clear();
  Start.assign(Count * size_t(Rows) + 1, 0);
  FullL.assign(Count * size_t(Rows), 0);
  FullR.assign(Count * size_t(Rows), 0);
  TEdgeTable& T = Scratch.T;
  const bool RowsByCrossings = FillRowsByCrossings.load(std::memory_order_relaxed);
  for (size_t f = 0; f < Count; ++f) {
    const TFillPlan& F = Plans[f];
    int SubFirst = 0, SubLast = -1, Dummy = 0;
    if (F.Draws) {
      SubRowsOf(F, Top, SubFirst, Dummy);
      SubRowsOf(F, Bottom - 1, Dummy, SubLast);
    }
    const bool Any = F.Draws && SubFirst <= SubLast;
    const int Top0 = F.sy0 + SubFirst, Bottom0 = F.sy0 + SubLast;
    // Every edge of a run that reaches the group's sub-rows.
    const auto ForEdges = [&](auto Fn) {
      for (size_t r = 0; r < F.RunReach.size(); ++r) {
        if (F.RunReach[r].second < Top0 || F.RunReach[r].first > Bottom0) continue;
        const size_t End = std::min(F.Edges.size(), (r + 1) * TFillPlan::EdgeRun);
        for (size_t e = r * TFillPlan::EdgeRun; e < End; ++e) Fn(F.Edges[e]);
      }
    };
    // First into the table of two crossings a sub-row (a convex fill's), which holds the
    // crossings as AddCrossing keeps them; the general table when a sub-row gets more.
    bool Paired = false;
    if (Any && RowsByCrossings) {
      const size_t SubRows = size_t(SubLast - SubFirst + 1);
      Scratch.PairX.resize(2 * SubRows);
      Scratch.PairCount.assign(SubRows, 0);
      int* PX = Scratch.PairX.data();
      uint8_t* PC = Scratch.PairCount.data();
      bool More = false;
      const auto Cross = [&](int X, int Y, int) {
        if (Y < Top0 || Y > Bottom0) return;
        const size_t j = size_t(Y - Top0);
        if (PC[j] == 2) {
          More = true;
          return;
        }
        PX[2 * j + PC[j]++] = std::clamp(X, F.sx0, F.sx1);
      };
      ForEdges([&](const TFillPlan::TEdge& E) { TEdgeTable::StepEdge(E.X1, E.Y1, E.X2, E.Y2, Top0, Bottom0, Cross); });
      for (const auto& Turn : F.Turns) Cross(Turn.X, Turn.Y, Turn.Dir);
      Paired = !More && std::none_of(PC, PC + SubRows, [](uint8_t c) { return c == 1; });
    }
    bool Table = false;
    const auto BuildTable = [&] {
      T.S = F.S;
      T.sx0 = F.sx0;
      T.sx1 = F.sx1;
      T.sy0 = Top0;
      T.sy1 = Bottom0;
      T.Rows.resize(size_t(SubLast - SubFirst + 1));
      for (auto& R : T.Rows) R.clear();
      ForEdges([&](const TFillPlan::TEdge& E) { T.AddEdgeStepped(E.X1, E.Y1, E.X2, E.Y2); });
      for (const auto& Turn : F.Turns) T.AddCrossing(Turn.X, Turn.Y, Turn.Dir);
      SortEdgeRows(T.Rows);
      Table = true;
    };
    if (Any && !Paired) BuildTable();
    const int S = F.S;
    const int OriginX = F.C0 * S;
    const double Full = double(S) * S;
    for (int y = 0; y < Rows; ++y) {
      const size_t k = f * size_t(Rows) + size_t(y);
      Start[k] = Steps.size();
      if (!Any) continue;
      const int Y = Top + y;
      if (Y < F.C.Top || Y > F.C.Bottom) continue;
      int First, Last;
      SubRowsOf(F, Y, First, Last);
      // Two crossings make one span under both fill rules.
      const bool Done =
          Paired ? TwoCrossingSteps(TPairSpan{Scratch.PairX.data(), Scratch.PairCount.data()}, First - SubFirst,
                                    Last - SubFirst, OriginX, S, Scratch)
                 : RowsByCrossings && TwoCrossingSteps(TTableSpan{T.Rows}, First - SubFirst, Last - SubFirst, OriginX, S,
                                                       Scratch);
      if (!Done) {
        if (!Table) BuildTable();
        for (int j = First; j <= Last; ++j) {
          const TEdgeDataArray& Row = T.Rows[size_t(j - SubFirst)];
          const int n = static_cast<int>(Row.size());
          if (!Winding) {
            for (int m = 0; m + 1 < n; m += 2) {
              const int a = Row[m].X - OriginX, b = Row[m + 1].X - OriginX;
              if (a < b) SpanSteps(a, b, S, F.Cells, Steps);
            }
          } else if (n > 0) {
            int w = Row[0].WindingTag ? 1 : -1;
            for (int m = 1; m < n; ++m) {
              if (w != 0 && Row[m - 1].X < Row[m].X)
                SpanSteps(Row[m - 1].X - OriginX, Row[m].X - OriginX, S, F.Cells, Steps);
              w += Row[m].WindingTag ? 1 : -1;
            }
          }
        }
        SortSteps(Scratch, Start[k], F.Cells);
      }
      // Whole cover at full opacity writes the colour itself, whatever lay beneath.
      if (Alpha < 100) continue;
      int BestL = 0, BestR = 0, CurL = 0, CurR = 0;
      ForCoverRuns(Steps.data() + Start[k], Steps.size() - Start[k], F.Cells, [&](int p, int q, int v) {
        if (v < Full) return;
        const int L = std::max(F.C0 + p, F.C.Left), R = std::min(F.C0 + q, F.C.Right + 1);
        if (L >= R) return;
        if (L == CurR && CurR > CurL) CurR = R;
        else {
          CurL = L;
          CurR = R;
        }
        if (CurR - CurL > BestR - BestL) {
          BestL = CurL;
          BestR = CurR;
        }
      });
      FullL[k] = BestL;
      FullR[k] = BestR;
    }
  }
  Start[Count * size_t(Rows)] = Steps.size();
  // Each fill in turn, but not where the next one covers wholly.
  int PercentsAlpha = -1;
  Scratch.Percents.clear();
  for (size_t f = 0; f < Count; ++f) {
    const TFillPlan& F = Plans[f];
    if (!F.Draws) continue;
    const double Full = double(F.S) * F.S;
    const bool Grey = F.Color.Blue == F.Color.Green && F.Color.Green == F.Color.Red;
    // The percent of each coverage up to a whole cell's, worked out once for the fills of
    // one sub-pixel count.
    const int WholeCell = F.S * F.S;
    std::vector<int>& Percents = Scratch.Percents;
    if (Percents.size() != size_t(WholeCell) + 1 || PercentsAlpha != Alpha) {
      Percents.resize(size_t(WholeCell) + 1);
      for (int v = 0; v <= WholeCell; ++v) Percents[size_t(v)] = Round(std::min(v / Full, 1.0) * Alpha);
      PercentsAlpha = Alpha;
    }
    for (int y = 0; y < Rows; ++y) {
      const size_t k = f * size_t(Rows) + size_t(y);
      if (Start[k + 1] == Start[k]) continue;
      int SkipL = 0, SkipR = 0;
      if (f + 1 < Count) {
        const size_t kn = (f + 1) * size_t(Rows) + size_t(y);
        SkipL = FullL[kn];
        SkipR = FullR[kn];
      }
      TRGB* Line = RGBRow(Bitmap, Top + y);
      const auto Blend = [&](int L, int R, int Percent) {
        if (Percent >= 100) {
          // What BlendTRGBPercent gives at 100 % and more: the colour itself.
          if (Grey && R - L >= 32) {
            std::memset(reinterpret_cast<uint8_t*>(Line + L), F.Color.Blue, size_t(R - L) * sizeof(TRGB));
          } else {
            for (int x = L; x < R; ++x) Line[x] = F.Color;
          }
          return;
        }
        for (int x = L; x < R; ++x) BlendTRGBPercent(Line[x], F.Color, Percent);
      };
      ForCoverRuns(Steps.data() + Start[k], Start[k + 1] - Start[k], F.Cells, [&](int p, int q, int v) {
        const int Percent = v <= WholeCell ? Percents[size_t(v)] : Round(std::min(v / Full, 1.0) * Alpha);
        if (Percent == 0) return;
        const int L = std::max(F.C0 + p, F.C.Left), R = std::min(F.C0 + q, F.C.Right + 1);
        if (L >= R) return;
        if (SkipR <= L || R <= SkipL) {
          Blend(L, R, Percent);
        } else {
          Blend(L, std::max(L, SkipL), Percent);
          Blend(std::min(R, SkipR), R, Percent);
        }
      });
    }
  }
}

}  // namespace

TFloatRect FloatPointsBounds(const TFloatPointArray& Points) {
  TFloatRect R{9999999, 9999999, -9999999, -9999999};
  for (const auto& P : Points) {
    R.Left = std::min(R.Left, P.X);
    R.Right = std::max(R.Right, P.X);
    R.Top = std::min(R.Top, P.Y);
    R.Bottom = std::max(R.Bottom, P.Y);
  }
  return R;
}

TFloatRect PolyPointsBounds(const TPolyPoints& Points) {
  TFloatRect R{9999999, 9999999, -9999999, -9999999};
  for (const auto& Contour : Points) {
    const TFloatRect B = FloatPointsBounds(Contour);
    R.Left = std::min(R.Left, B.Left);
    R.Right = std::max(R.Right, B.Right);
    R.Top = std::min(R.Top, B.Top);
    R.Bottom = std::max(R.Bottom, B.Bottom);
  }
  return R;
}

TFloatPoint FloatPointsCentroid(const TFloatPointArray& Points) {
  if (Points.empty()) return {};
  double X = 0, Y = 0;
  for (const auto& P : Points) {
    X += P.X;
    Y += P.Y;
  }
  return {X / Points.size(), Y / Points.size()};
}

double ClampFloat(double V, double A, double B) {
  const double Lo = std::min(A, B), Hi = std::max(A, B);
  return V < Lo ? Lo : (V > Hi ? Hi : V);
}

namespace {


// Whether a fill of bounds B covers enough of the bitmap within ClipRect to be drawn row by
// row on the cores (the same pixels; small fills stay on the plain road).
bool LargeFill(const TBitmap* Bitmap, const TFloatRect& B, const TRect& ClipRect) {
  TRect C = ClipRect;
  ClipRectToBitmap(C, Bitmap);
  const double W = std::min(B.Right, double(C.Right)) - std::max(B.Left, double(C.Left));
  const double H = std::min(B.Bottom, double(C.Bottom)) - std::max(B.Top, double(C.Top));
  return W > 0 && H > 0 && W * H >= LargeFillPixels.load(std::memory_order_relaxed);
}

}  // namespace

void SetLargeFillPixels(int Pixels) {
  LargeFillPixels.store(Pixels > 0 ? Pixels : kDefaultLargeFillPixels, std::memory_order_relaxed);
}

void SetFillRowsByCrossings(bool On) { FillRowsByCrossings.store(On, std::memory_order_relaxed); }

void FillPolygonF(TBitmap* Bitmap, const TFloatPointArray& Points, TColor Color, bool Winding, bool Antialiased,
                  int Alpha, const TRect& ClipRect) {
  if (!Bitmap || Alpha <= 0 || Points.size() < 3) return;
  if (LargeFill(Bitmap, FloatPointsBounds(Points), ClipRect)) {
    FillPolyPolygonsInTurn(Bitmap, {TPolyPoints{Points}}, {Color}, Winding, Antialiased, Alpha, ClipRect);
    return;
  }
  const TFloatPointArray* One = &Points;
  FillContours(Bitmap, &One, 1, FloatPointsBounds(Points), Color, Winding, Antialiased, Alpha, ClipRect);
}

void FillPolyPolygonF(TBitmap* Bitmap, const TPolyPoints& Points, TColor Color, bool Winding, bool Antialiased,
                      int Alpha, const TRect& ClipRect) {
  if (!Bitmap || Alpha <= 0 || Points.empty()) return;
  TRect C = ClipRect;
  ClipRectToBitmap(C, Bitmap);
  if (C.IsEmpty()) return;
  if (Points.size() == 1) {
    FillPolygonF(Bitmap, Points[0], Color, Winding, Antialiased, Alpha, ClipRect);
    return;
  }
  if (LargeFill(Bitmap, PolyPointsBounds(Points), ClipRect)) {
    FillPolyPolygonsInTurn(Bitmap, {Points}, {Color}, Winding, Antialiased, Alpha, ClipRect);
    return;
  }
  std::vector<const TFloatPointArray*> Contours;
  Contours.reserve(Points.size());
  for (const auto& P : Points) Contours.push_back(&P);
  FillContours(Bitmap, Contours.data(), static_cast<int>(Contours.size()), PolyPointsBounds(Points), Color, Winding,
               Antialiased, Alpha, ClipRect);
}

void FillPolyPolygonsInTurn(TBitmap* Bitmap, const std::vector<TPolyPoints>& Fills, const std::vector<TColor>& Colors,
                            bool Winding, bool Antialiased, int Alpha, const TRect& ClipRect) {
  if (!Bitmap || Bitmap->Empty() || Alpha <= 0) return;
  const size_t Count = std::min(Fills.size(), Colors.size());
  // Each fill's plan apart, on the cores.
  std::vector<TFillPlan> Plans(Count);
  Parallel::ForEachBand(static_cast<int>(Count), [&](int i) {
    Plans[size_t(i)] = PlanFill(Bitmap, Fills[size_t(i)], Colors[size_t(i)], Antialiased, Alpha, ClipRect);
  });
  int Top = Bitmap->Height(), Bottom = 0;
  for (const TFillPlan& F : Plans) {
    if (!F.Draws) continue;
    Top = std::min(Top, F.C.Top);
    Bottom = std::max(Bottom, F.C.Bottom + 1);
  }
  if (Top >= Bottom) return;
  Parallel::ForBands(Bottom - Top, Parallel::RowsPerBand(Bitmap->Width() * 3, 4), [&](int B, int E) {
    // Groups of rows keep the steps of every fill over them small (a few megabytes for
    // the widest stack of rings); each thread keeps its scratch for the next band and the
    // next call, so that a live preview does not fault in fresh pages each time.
    thread_local TBandScratch Scratch;
    for (int b = B; b < E; b += 128)
      FillBandInTurn(Bitmap, Plans, Winding, Alpha, Top + b, Top + std::min(E, b + 128), Scratch);
  });
}

// ---------------------------------------------------------------------------------------
// TPolygon24

TPolygon24::TPolygon24() { NewLine(); }

TPolygon24::~TPolygon24() { Clear(); }

void TPolygon24::Clear() {
  Points.clear();
  Normals.clear();
  NewLine();
}

void TPolygon24::NewLine() {
  if (Points.empty() || !Points.back().empty()) Points.emplace_back();
  Normals.clear();
}

void TPolygon24::Add(const TFloatPoint& P) {
  if (Points.empty()) Points.emplace_back();
  Points.back().push_back(P);
  Normals.clear();
}

void TPolygon24::AddPoints(const TFloatPointArray& Pts) { AddPoints(Pts.data(), static_cast<int>(Pts.size())); }

void TPolygon24::AddPoints(const TFloatPoint* First, int Count) {
  for (int i = 0; i < Count; ++i) Add(First[i]);
}

void TPolygon24::AddPoints(const TPoint* First, int Count) {
  for (int i = 0; i < Count; ++i) Add(PointToFloatPoint(First[i]));
}

void TPolygon24::Offset(double DX, double DY) {
  for (auto& Contour : Points)
    for (auto& P : Contour) {
      P.X += DX;
      P.Y += DY;
    }
}

void TPolygon24::AddStep(const TFloatPoint& P) {
  if (!Points.empty() && !Points.back().empty()) {
    const TFloatPoint& L = Points.back().back();
    if (std::fabs(P.X - L.X) < ShapeMinStep && std::fabs(P.Y - L.Y) < ShapeMinStep) return;
  }
  Add(P);
}

void TPolygon24::RectangleF(double X1, double Y1, double X2, double Y2) {
  NewLine();
  Add(X1, Y1);
  Add(X2, Y1);
  Add(X2, Y2);
  Add(X1, Y2);
}

void TPolygon24::Rectangle(const TRect& R) { RectangleF(R.Left, R.Top, R.Right - 1, R.Bottom - 1); }

void TPolygon24::AddEllipsePoints(double CX, double CY, double RX, double RY, int C) {
  const int N = C % 2 != 0 ? C + 1 : C;
  NewLine();
  Add(CX + RX, CY);
  for (int k = 1; k < N; ++k) {
    const double a = k * TwoPi / N;
    AddStep({CX + std::cos(a) * RX, CY - std::sin(a) * RY});
  }
}

void TPolygon24::EllipseF(double X1, double Y1, double X2, double Y2) {
  if (X2 - X1 <= 2 || Y2 - Y1 <= 2) {
    RectangleF(X1, Y1, X2, Y2);
    return;
  }
  const double rx = (X2 - X1) / 2, ry = (Y2 - Y1) / 2;
  AddEllipsePoints((X1 + X2) / 2, (Y1 + Y2) / 2, rx, ry, Round(std::max(rx, ry) + 4));
}

void TPolygon24::Ellipse(const TRect& R) { EllipseF(R.Left, R.Top, R.Right - 1, R.Bottom - 1); }

void TPolygon24::Circle(double CX, double CY, double Radius) {
  if (Radius <= 1) {
    RectangleF(CX - Radius, CY - Radius, CX + Radius, CY + Radius);
    return;
  }
  AddEllipsePoints(CX, CY, Radius, Radius, Round(Radius + 4));
}

void TPolygon24::Arc(double CX, double CY, double Radius, double Angle1, double Angle2) {
  if (Radius <= 1) {
    Add(CX, CY);
    return;
  }
  int N = Round(Radius + 4);
  if (N % 2 != 0) ++N;
  const int n = Trunc(N * (Angle2 - Angle1) / TwoPi);
  Add(CX + std::cos(Angle1) * Radius, CY - std::sin(Angle1) * Radius);
  for (int k = 1; k < n; ++k) {
    const double a = Angle1 + k * TwoPi / N;
    AddStep({CX + std::cos(a) * Radius, CY - std::sin(a) * Radius});
  }
  const TFloatPoint End{CX + std::cos(Angle2) * Radius, CY - std::sin(Angle2) * Radius};
  if (!(End == Points.back().back())) Add(End);
}

void TPolygon24::RoundRectF(double X1, double Y1, double X2, double Y2) {
  const int r = Round(std::min(Y2 - Y1, X2 - X1) / RoundRectDivisor);
  if (r <= 1) {
    RectangleF(X1, Y1, X2, Y2);
    return;
  }
  const double pi = std::numbers::pi;
  NewLine();
  Arc(X1 + r, Y1 + r, r, pi / 2, pi);
  Arc(X1 + r, Y2 - r, r, pi, 3 * pi / 2);
  Arc(X2 - r, Y2 - r, r, 3 * pi / 2, 2 * pi);
  Arc(X2 - r, Y1 + r, r, 0, pi / 2);
}

void TPolygon24::RoundRect(const TRect& R) { RoundRectF(R.Left, R.Top, R.Right - 1, R.Bottom - 1); }

TFloatPoint BezierPoint(const TFloatPoint& P0, const TFloatPoint& P1, const TFloatPoint& P2, const TFloatPoint& P3,
                        double T) {
  const double u = 1 - T;
  const double a = u * u * u, b = 3 * T * u * u, c = 3 * T * T * u, d = T * T * T;
  return {a * P0.X + b * P1.X + c * P2.X + d * P3.X, a * P0.Y + b * P1.Y + c * P2.Y + d * P3.Y};
}

int BezierSteps(const TFloatPoint& P0, const TFloatPoint& P1, const TFloatPoint& P2, const TFloatPoint& P3) {
  auto Leg = [](const TFloatPoint& A, const TFloatPoint& B) {
    return IntDistance(Round(A.X), Round(A.Y), Round(B.X), Round(B.Y));
  };
  return std::max(1, (Leg(P0, P1) + Leg(P1, P2) + Leg(P2, P3)) / 8);
}

void TPolygon24::AddBezier(const TFloatPointArray& Pts) {
  const int n = static_cast<int>(Pts.size());
  if (n % 3 != 1) return;
  Add(Pts[0]);
  for (int a = 3; a < n; a += 3) {
    const int Steps = BezierSteps(Pts[a - 3], Pts[a - 2], Pts[a - 1], Pts[a]);
    for (int i = 1; i <= Steps; ++i)
      AddStep(BezierPoint(Pts[a - 3], Pts[a - 2], Pts[a - 1], Pts[a], double(i) / Steps));
  }
}

void TPolygon24::BuildNormals() {
  if (!Normals.empty()) return;
  Normals.resize(Points.size());
  for (size_t c = 0; c < Points.size(); ++c) {
    const auto& P = Points[c];
    auto& Nm = Normals[c];
    const size_t n = P.size();
    Nm.assign(n, TFloatPoint{});
    if (n < 2) continue;
    auto SegNormal = [&](size_t k, TFloatPoint& Out) {
      const size_t Next = k + 1 < n ? k + 1 : (Closed ? 0 : k);
      const double dx = P[Next].X - P[k].X, dy = P[Next].Y - P[k].Y;
      const double L = std::hypot(dx, dy);
      if (L == 0) return false;
      Out = {dy / L, -dx / L};
      return true;
    };
    for (size_t k = 0; k < n; ++k) {
      if (SegNormal(k, Nm[k])) continue;
      if (k > 0) {
        Nm[k] = Nm[k - 1];
      } else {
        // No previous normal: take the first segment that has a length.
        for (size_t j = 1; j < n; ++j)
          if (SegNormal(j, Nm[0])) break;
      }
    }
  }
}

TPolygon24* TPolygon24::Grow(double Delta, double EdgeSharpness) {
  BuildNormals();
  EdgeSharpness = EnsureRange(EdgeSharpness, 0.0, 0.99);
  const double Limit = Delta * (1 - EdgeSharpness);
  auto* G = new TPolygon24;
  G->Antialiased = Antialiased;
  G->Closed = Closed;
  G->FillMode = FillMode;
  if (Delta == 0) {
    G->Points = Points;
    return G;
  }
  G->Points.clear();
  for (size_t c = 0; c < Points.size(); ++c) {
    const auto& P = Points[c];
    const auto& Nm = Normals[c];
    const size_t n = P.size();
    if (n < 2) continue;
    G->NewLine();
    for (size_t k = 0; k < n; ++k) {
      const TFloatPoint N{Nm[k].X * Delta, Nm[k].Y * Delta};
      const TFloatPoint& Pm = Nm[k == 0 ? n - 1 : k - 1];
      const TFloatPoint M{Pm.X * Delta, Pm.Y * Delta};
      const TFloatPoint& Q = P[k];
      if (!Closed && k == 0) {
        G->Add(Q.X + N.X, Q.Y + N.Y);
      } else if (!Closed && k == n - 1) {
        G->Add(Q.X + M.X, Q.Y + M.Y);
      } else {
        const TFloatPoint s{M.X + N.X, M.Y + N.Y};
        const double h = (M.X * s.X + M.Y * s.Y) / Delta;
        if (h > Limit) {
          G->Add(Q.X + s.X * Delta / h, Q.Y + s.Y * Delta / h);
        } else {
          G->Add(Q.X + M.X, Q.Y + M.Y);
          G->Add(Q.X + N.X, Q.Y + N.Y);
        }
      }
    }
  }
  return G;
}

TPolygon24* TPolygon24::ThinOutline() {
  auto* T = new TPolygon24;
  T->Antialiased = Antialiased;
  T->Closed = Closed;
  T->FillMode = FillMode;
  T->ClipRect = ClipRect;
  T->FillAlpha = EdgeAlpha;
  T->Points.clear();
  for (const auto& P : Points) {
    if (P.size() < 2) continue;
    TFloatPointArray Reverse(P.rbegin(), P.rend());
    if (Closed) {
      T->Points.push_back(P);
      T->Points.push_back(std::move(Reverse));
    } else {
      TFloatPointArray Both = P;
      Both.insert(Both.end(), Reverse.begin(), Reverse.end());
      T->Points.push_back(std::move(Both));
    }
  }
  return T;
}

TPolygon24* TPolygon24::Outline(int Width) {
  TPolygon24* Thin = ThinOutline();
  if (Width <= 1) return Thin;
  TPolygon24* G = Thin->Grow(Width / 2.0, 0);
  delete Thin;
  G->FillMode = TPolyFillMode::pfWinding;
  return G;
}

void TPolygon24::Fill(TBitmap* Bitmap, TColor Color) {
  if (Color == clNone) return;
  FillPolyPolygonF(Bitmap, Points, Color, FillMode == TPolyFillMode::pfWinding, Antialiased, FillAlpha, ClipRect);
}

void TPolygon24::DrawEdge(TBitmap* Bitmap, TColor Color) {
  if (Color == clNone) return;
  DrawPolyPolylineF(Bitmap, Points, Color, Closed, Antialiased, EdgeAlpha, ClipRect);
}

void TPolygon24::Draw(TBitmap* Bitmap, TColor OutlineColor, TColor FillColor) {
  Fill(Bitmap, FillColor);
  if (!(OutlineColor == FillColor && Antialiased)) DrawEdge(Bitmap, OutlineColor);
}

// ---------------------------------------------------------------------------------------
// Lines and outlines

int DashCounter = 0;

namespace {

// The caller's clip cut to the bitmap; false when nothing is left.
bool CutClip(const TBitmap* Bitmap, const TRect& ClipRect, TRect& Clip) {
  if (!Bitmap) return false;
  Clip = ClipRect;
  ClipRectToBitmap(Clip, Bitmap);
  return !Clip.IsEmpty();
}

bool StyleDraws(int Style, int c) {
  switch (Style) {
    case 0: return true;
    case 1: return c <= 4;
    case 2: return c % 2 == 0;
    case 3: return c != 5 && c != 7;
    case 4: return c == 0 || c == 1 || c == 2 || c == 4 || c == 6;
    default: return false;
  }
}

TFloatPoint SquareCentre(int X, int Y, int Width) {
  const TRect R = CenteredSquare(X, Y, static_cast<uint16_t>(Width));
  return {(R.Left + R.Right - 1) / 2.0, (R.Top + R.Bottom - 1) / 2.0};
}

// The geometry shared by the thick lines and arrows.
struct TThickLine {
  TFloatPoint c1, c2;
  double Angle, Len, h;
  TThickLine(int X1, int Y1, int X2, int Y2, int Width) {
    c1 = SquareCentre(X1, Y1, Width);
    c2 = SquareCentre(X2, Y2, Width);
    Angle = std::atan2(c1.Y - c2.Y, c2.X - c1.X);
    Len = std::hypot(c1.Y - c2.Y, c2.X - c1.X);
    h = (Width - 1) / 2.0;
  }
  // (DX, DY) relative to c1 before the turn, turned about c1 and rounded.
  TFloatPoint Turned(double DX, double DY) const {
    const TFloatPoint P = RotatePointF(c1.X + DX, c1.Y + DY, c1.X, c1.Y, Angle);
    return {double(Round(P.X)), double(Round(P.Y))};
  }
};

void DrawTurned(TBitmap* Bitmap, const TThickLine& L, const std::vector<std::pair<double, double>>& Pts,
                TColor OutlineColor, TColor FillColor, bool Antialiased, const TRect& ClipRect, TPolygon24& Poly) {
  for (const auto& [dx, dy] : Pts) Poly.Add(L.Turned(dx, dy));
  Poly.Draw(Bitmap, OutlineColor, FillColor);
}

}  // namespace

void PutPixelAlpha(TBitmap* Bitmap, int X, int Y, const TRGB& Color, int Alpha, const TRect& Clip) {
  if (Alpha <= 0 || X < Clip.Left || X >= Clip.Right || Y < Clip.Top || Y >= Clip.Bottom) return;
  BlendTRGBPercent(RGBRow(Bitmap, Y)[X], Color, Alpha);
}

namespace {

// Round for 0 <= X < 2^51, inline: adding and taking off 2^52 + 2^51 leaves X rounded to
// the nearest whole number in the current rounding mode, as nearbyint does (the program
// is built without fast-math, so the two steps are kept).
inline int RoundSmall(double X) {
  constexpr double Magic = 6755399441055744.0;
  return static_cast<int>((X + Magic) - Magic);
}

}  // namespace

namespace {

#if defined(__SSE2__)
// Six bytes from P on, and back.
inline uint64_t LoadSix(const void* P) {
  uint32_t A;
  uint16_t B;
  std::memcpy(&A, P, 4);
  std::memcpy(&B, static_cast<const uint8_t*>(P) + 4, 2);
  return uint64_t(A) | uint64_t(B) << 32;
}
inline void StoreSix(void* P, uint64_t V) {
  const uint32_t A = uint32_t(V);
  const uint16_t B = uint16_t(V >> 32);
  std::memcpy(P, &A, 4);
  std::memcpy(static_cast<uint8_t*>(P) + 4, &B, 2);
}

// The two pixels from Row and the two from Next blended towards Color as
// BlendTRGBPercent does, all twelve bytes at once: D + W (C - D) div 100, truncated
// toward zero, a weight of 100 or more giving C and 0 leaving D. The products lie within
// +-25500, where the multiply-shift division below is exact. The weights come as 16-bit
// lanes: the two pixels of Row in lanes 0 and 1, those of Next in lanes 4 and 5.
inline void BlendDot(TRGB* Row, TRGB* Next, const TRGB& Color, __m128i Weights) {
  // The colour twice, in the order of a pixel's bytes (TRGB holds blue, green, red).
  const __m128i C = _mm_setr_epi16(Color.Blue, Color.Green, Color.Red, Color.Blue, Color.Green, Color.Red, 0, 0);
  const __m128i Zero = _mm_setzero_si128();
  const __m128i V = _mm_set_epi64x(int64_t(LoadSix(Next)), int64_t(LoadSix(Row)));
  const __m128i W = _mm_min_epi16(Weights, _mm_set1_epi16(100));
  // Each weight over its pixel's three bytes: lanes W0 W0 W0 W1 W1 W1 0 0 for each row.
  auto Spread = [](__m128i Pair) {
    return _mm_shufflelo_epi16(_mm_shufflehi_epi16(Pair, _MM_SHUFFLE(2, 2, 1, 1)), _MM_SHUFFLE(1, 0, 0, 0));
  };
  auto Blend = [&](__m128i D, __m128i Wd) {
    const __m128i P = _mm_mullo_epi16(_mm_sub_epi16(C, D), Wd);
    const __m128i Q = _mm_sub_epi16(_mm_srai_epi16(_mm_mulhi_epi16(P, _mm_set1_epi16(5243)), 3), _mm_srai_epi16(P, 15));
    return _mm_add_epi16(D, Q);
  };
  const __m128i R = _mm_packus_epi16(Blend(_mm_unpacklo_epi8(V, Zero), Spread(_mm_unpacklo_epi64(W, W))),
                                     Blend(_mm_unpackhi_epi8(V, Zero), Spread(_mm_unpackhi_epi64(W, W))));
  StoreSix(Row, uint64_t(_mm_cvtsi128_si64(R)));
  StoreSix(Next, uint64_t(_mm_cvtsi128_si64(_mm_unpackhi_epi64(R, R))));
}

// The four weights of a dot, as Weight rounds them for Alpha below 2^30 (each share times
// Alpha, rounded by adding and taking off 2^52 + 2^51), in the lanes BlendDot reads.
inline __m128i DotWeights(double fx, double fy, int Alpha) {
  const __m128d Magic = _mm_set1_pd(6755399441055744.0), A = _mm_set1_pd(Alpha);
  const __m128d X = _mm_setr_pd(1 - fx, fx);
  const __m128d Upper = _mm_mul_pd(_mm_mul_pd(X, _mm_set1_pd(1 - fy)), A);
  const __m128d Lower = _mm_mul_pd(_mm_mul_pd(X, _mm_set1_pd(fy)), A);
  const __m128i U = _mm_cvttpd_epi32(_mm_sub_pd(_mm_add_pd(Upper, Magic), Magic));
  const __m128i L = _mm_cvttpd_epi32(_mm_sub_pd(_mm_add_pd(Lower, Magic), Magic));
  return _mm_packs_epi32(U, L);
}
// The same with the weights as integers (Alpha of 2^30 or more).
inline void BlendDot(TRGB* Row, TRGB* Next, const TRGB& Color, int W00, int W10, int W01, int W11) {
  auto Lane = [](int W) { return int16_t(std::min(W, 100)); };
  BlendDot(Row, Next, Color, _mm_setr_epi16(Lane(W00), Lane(W10), 0, 0, Lane(W01), Lane(W11), 0, 0));
}
#else
inline void BlendDot(TRGB* Row, TRGB* Next, const TRGB& Color, int W00, int W10, int W01, int W11) {
  if (W00 > 0) BlendTRGBPercent(Row[0], Color, W00);
  if (W10 > 0) BlendTRGBPercent(Row[1], Color, W10);
  if (W01 > 0) BlendTRGBPercent(Next[0], Color, W01);
  if (W11 > 0) BlendTRGBPercent(Next[1], Color, W11);
}
#endif

// A dot at (X, Y) spread over its four pixels by their shares of it. The four pixels are
// blended from row pointers when all lie within the clip, one by one otherwise.
inline void DotAlpha(TBitmap* Bitmap, double X, double Y, const TRGB& Color, int Alpha, const TRect& Clip) {
  if (Alpha <= 0) return;
  // Dots whose four pixels all miss the clip (and non-numbers) are dropped whole: the
  // floor of X is at least Left - 1 when X is, and below Right when X is.
  if (!(X >= Clip.Left - 1 && X < Clip.Right && Y >= Clip.Top - 1 && Y < Clip.Bottom)) return;
  // The floors, from the truncations (X and Y lie within the int range here).
  int ix = static_cast<int>(X), iy = static_cast<int>(Y);
  ix -= ix > X;
  iy -= iy > Y;
  const double fx = X - ix, fy = Y - iy;
  // The weights lie within 0 .. Alpha.
  auto Weight = [Alpha](double W) { return Alpha < (1 << 30) ? RoundSmall(W * Alpha) : Round(W * Alpha); };
  const bool Inside = ix >= Clip.Left && ix + 1 < Clip.Right && iy >= Clip.Top && iy + 1 < Clip.Bottom;
#if defined(__SSE2__)
  if (Inside && Alpha < (1 << 30)) {
    BlendDot(RGBRow(Bitmap, iy) + ix, RGBRow(Bitmap, iy + 1) + ix, Color, DotWeights(fx, fy, Alpha));
    return;
  }
#endif
  const int W00 = Weight((1 - fx) * (1 - fy)), W10 = Weight(fx * (1 - fy));
  const int W01 = Weight((1 - fx) * fy), W11 = Weight(fx * fy);
  if (Inside) {
    BlendDot(RGBRow(Bitmap, iy) + ix, RGBRow(Bitmap, iy + 1) + ix, Color, W00, W10, W01, W11);
    return;
  }
  PutPixelAlpha(Bitmap, ix, iy, Color, W00, Clip);
  PutPixelAlpha(Bitmap, ix + 1, iy, Color, W10, Clip);
  PutPixelAlpha(Bitmap, ix, iy + 1, Color, W01, Clip);
  PutPixelAlpha(Bitmap, ix + 1, iy + 1, Color, W11, Clip);
}

}  // namespace

#if defined(__x86_64__)
namespace {

#define GW_LINE_AVX2 __attribute__((target("avx2")))

// A weight (0 up to Alpha, below 2^30) rounded as RoundSmall rounds it, at most 100: the
// conversion rounds to the nearest whole number, halves to even, in the default mode, as
// the sum with 2^52 + 2^51 does.
GW_LINE_AVX2 inline __m128i DotWeight(__m256d W) { return _mm_min_epi32(_mm256_cvtpd_epi32(W), _mm_set1_epi32(100)); }

// The weights of four dots at X, Y (their floors FX, FY) at Alpha percent, each at most
// 100, as DotAlpha rounds them: each dot's upper pair (W00, W10) in Up and its lower pair
// (W01, W11) in Down, as two 16-bit lanes.
struct TDotPairs {
  __m128i Up, Down;
};
GW_LINE_AVX2 inline TDotPairs DotPairs(__m256d X, __m256d Y, __m256d FX, __m256d FY, __m256d A) {
  const __m256d One = _mm256_set1_pd(1);
  const __m256d fx = _mm256_sub_pd(X, FX), fy = _mm256_sub_pd(Y, FY);
  const __m256d gx = _mm256_sub_pd(One, fx), gy = _mm256_sub_pd(One, fy);
  const __m128i W00 = DotWeight(_mm256_mul_pd(_mm256_mul_pd(gx, gy), A));
  const __m128i W10 = DotWeight(_mm256_mul_pd(_mm256_mul_pd(fx, gy), A));
  const __m128i W01 = DotWeight(_mm256_mul_pd(_mm256_mul_pd(gx, fy), A));
  const __m128i W11 = DotWeight(_mm256_mul_pd(_mm256_mul_pd(fx, fy), A));
  return {_mm_or_si128(W00, _mm_slli_epi32(W10, 16)), _mm_or_si128(W01, _mm_slli_epi32(W11, 16))};
}

// A window of five pixels of one row (16 bytes from the first, the last byte the next
// pixel's, written back as it was read), in 16-bit lanes.
struct TRowWindow {
  __m256i V;
  uint8_t* P;
  int X0;
};

GW_LINE_AVX2 inline void LoadWindow(TRowWindow& W, uint8_t* Row, int X0) {
  W.P = Row + 3 * ptrdiff_t(X0);
  W.X0 = X0;
  W.V = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(W.P)));
}
GW_LINE_AVX2 inline void StoreWindow(const TRowWindow& W) {
  _mm_storeu_si128(reinterpret_cast<__m128i*>(W.P),
                   _mm_packus_epi16(_mm256_castsi256_si128(W.V), _mm256_extracti128_si256(W.V, 1)));
}

GW_LINE_AVX2 inline void FlushWindows(bool& Held, const TRowWindow& Upper, const TRowWindow& Lower) {
  if (!Held) return;
  StoreWindow(Upper);
  StoreWindow(Lower);
  Held = false;
}

// For each place O (0..3) of a dot's left pixel in a window: the lanes of the pixels O and
// O + 1 take the pair's first and second 16-bit weight, the others none.
struct TPlaces {
  alignas(32) int8_t Of[4][32];
};
constexpr TPlaces WeightPlaces() {
  TPlaces T{};
  for (int O = 0; O < 4; ++O)
    for (int L = 0; L < 16; ++L) {
      const int Src = L >= 3 * O && L < 3 * O + 3 ? 0 : L >= 3 * O + 3 && L < 3 * O + 6 ? 2 : -1;
      T.Of[O][2 * L] = int8_t(Src < 0 ? -128 : Src);
      T.Of[O][2 * L + 1] = int8_t(Src < 0 ? -128 : Src + 1);
    }
  return T;
}
constexpr TPlaces Places = WeightPlaces();

// Lanes of 16 bits blended towards the colour by the weights W (at most 100), as BlendDot
// blends each byte.
GW_LINE_AVX2 inline __m256i BlendLanes(__m256i D, __m256i Color, __m256i W) {
  const __m256i P = _mm256_mullo_epi16(_mm256_sub_epi16(Color, D), W);
  const __m256i Q = _mm256_sub_epi16(_mm256_srai_epi16(_mm256_mulhi_epi16(P, _mm256_set1_epi16(5243)), 3),
                                     _mm256_srai_epi16(P, 15));
  return _mm256_add_epi16(D, Q);
}

// The window blended towards the colour by the pair of weights Pair (two 16-bit lanes, at
// most 100) at the dot's place, as BlendDot blends each pixel.
GW_LINE_AVX2 inline void BlendWindow(TRowWindow& W, __m256i Color, int32_t Pair, int O) {
  const __m256i Wt = _mm256_shuffle_epi8(_mm256_set1_epi32(Pair),
                                         _mm256_load_si256(reinterpret_cast<const __m256i*>(Places.Of[O])));
  W.V = BlendLanes(W.V, Color, Wt);
}

// Dots First to Last of the line (First >= 0), as DotAlpha draws them one after the
// other, for Alpha below 2^30. The places and weights are worked out four dots at a time.
// The two rows a dot blends are each held in a window of five pixels while the dots walk:
// a row is read when a dot first reaches it and written back when the dots leave it (or
// its window, which then moves on to the dot), so a diagonal line reads and writes each
// row it crosses about once. Each pixel takes its dots in their order.
GW_LINE_AVX2 void DrawDotsRows(TBitmap* Bitmap, double X1, double Y1, double ux, double uy, int First, int Last,
                               const TRGB& C, int Alpha, const TRect& Clip) {
  uint8_t* const Base = Bitmap->ScanLine(0);
  const ptrdiff_t Stride = Bitmap->RowStride();
  // A window starts at the dot's pixel, or three pixels left of it for a line going left;
  // its 16 bytes lie within the clip.
  const int Lead = ux >= 0 ? 0 : 3;
  const __m256i Color = _mm256_setr_epi16(C.Blue, C.Green, C.Red, C.Blue, C.Green, C.Red, C.Blue, C.Green, C.Red, C.Blue,
                                          C.Green, C.Red, C.Blue, C.Green, C.Red, 0);
  const __m256d A = _mm256_set1_pd(Alpha);
  const __m256d VX1 = _mm256_set1_pd(X1), VY1 = _mm256_set1_pd(Y1), UX = _mm256_set1_pd(ux), UY = _mm256_set1_pd(uy);
  const __m256d Left = _mm256_set1_pd(Clip.Left - 1), Right = _mm256_set1_pd(Clip.Right);
  const __m256d Top = _mm256_set1_pd(Clip.Top - 1), Bottom = _mm256_set1_pd(Clip.Bottom);
  bool Held = false;
  int cy = 0;
  TRowWindow Upper{}, Lower{};
  alignas(32) double Xs[4], Ys[4];
  alignas(16) int Ix[4], Iy[4];
  alignas(16) int32_t Pairs[8];
  for (int i0 = First; i0 <= Last; i0 += 4) {
    const __m256d I = _mm256_cvtepi32_pd(_mm_add_epi32(_mm_set1_epi32(i0), _mm_setr_epi32(0, 1, 2, 3)));
    const __m256d X = _mm256_add_pd(VX1, _mm256_mul_pd(I, UX)), Y = _mm256_add_pd(VY1, _mm256_mul_pd(I, UY));
    // The dots with a pixel in the clip (non-numbers fail every test).
    const int Kept = _mm256_movemask_pd(
        _mm256_and_pd(_mm256_and_pd(_mm256_cmp_pd(X, Left, _CMP_GE_OQ), _mm256_cmp_pd(X, Right, _CMP_LT_OQ)),
                      _mm256_and_pd(_mm256_cmp_pd(Y, Top, _CMP_GE_OQ), _mm256_cmp_pd(Y, Bottom, _CMP_LT_OQ))));
    const int Count = std::min(4, Last - i0 + 1);
    if (!(Kept & ((1 << Count) - 1))) continue;
    const __m256d FX = _mm256_floor_pd(X), FY = _mm256_floor_pd(Y);
    const TDotPairs W = DotPairs(X, Y, FX, FY, A);
    _mm_store_si128(reinterpret_cast<__m128i*>(Pairs), W.Up);
    _mm_store_si128(reinterpret_cast<__m128i*>(Pairs + 4), W.Down);
    _mm256_store_pd(Xs, X);
    _mm256_store_pd(Ys, Y);
    _mm_store_si128(reinterpret_cast<__m128i*>(Ix), _mm256_cvttpd_epi32(FX));
    _mm_store_si128(reinterpret_cast<__m128i*>(Iy), _mm256_cvttpd_epi32(FY));
    for (int k = 0; k < Count; ++k) {
      if (!(Kept >> k & 1)) continue;
      const int ix = Ix[k], iy = Iy[k], x0 = ix - Lead;
      if (!(ix >= Clip.Left && ix + 1 < Clip.Right && iy >= Clip.Top && iy + 1 < Clip.Bottom &&
            x0 >= Clip.Left && x0 + 6 <= Clip.Right)) {
        // Across the clip's edge or by the row's ends: one pixel after another.
        FlushWindows(Held, Upper, Lower);
        DotAlpha(Bitmap, Xs[k], Ys[k], C, Alpha, Clip);
        continue;
      }
      if (!Held || iy != cy) {
        uint8_t* const Row = Base + iy * Stride;
        if (Held && iy == cy + 1) {
          StoreWindow(Upper);
          Upper = Lower;
          LoadWindow(Lower, Row + Stride, x0);
        } else if (Held && iy == cy - 1) {
          StoreWindow(Lower);
          Lower = Upper;
          LoadWindow(Upper, Row, x0);
        } else {
          FlushWindows(Held, Upper, Lower);
          LoadWindow(Upper, Row, x0);
          LoadWindow(Lower, Row + Stride, x0);
        }
        Held = true;
        cy = iy;
      }
      // A window the dot's two pixels have left moves on to it.
      if (unsigned(ix - Upper.X0) > 3u) {
        StoreWindow(Upper);
        LoadWindow(Upper, Upper.P - 3 * ptrdiff_t(Upper.X0), x0);
      }
      if (unsigned(ix - Lower.X0) > 3u) {
        StoreWindow(Lower);
        LoadWindow(Lower, Lower.P - 3 * ptrdiff_t(Lower.X0), x0);
      }
      BlendWindow(Upper, Color, Pairs[k], ix - Upper.X0);
      BlendWindow(Lower, Color, Pairs[4 + k], ix - Lower.X0);
    }
  }
  FlushWindows(Held, Upper, Lower);
}

// The most dots a line may have between First and Last for DrawDotsByRows.
constexpr int RowFormDots = 256;

// The weights of a row's dots placed in its window: for dot k (0..3) whose left pixel is
// at place O (0..3) of the window, the byte shuffle that takes the dot's pair of 16-bit
// weights (bytes 4k to 4k + 3 of each half of a register holding the row's pairs) to the
// lanes of the pixels O (the first weight) and O + 1 (the second), and 0 to the others.
struct TPairPlaces {
  alignas(32) int8_t Of[4][4][32];
};
constexpr TPairPlaces PairPlaces() {
  TPairPlaces T{};
  for (int k = 0; k < 4; ++k)
    for (int O = 0; O < 4; ++O)
      for (int L = 0; L < 16; ++L) {
        const int Pixel = L / 3, Src = Pixel == O ? 4 * k : Pixel == O + 1 ? 4 * k + 2 : -1;
        T.Of[k][O][2 * (L % 8) + 16 * (L / 8)] = int8_t(Src < 0 ? -128 : Src);
        T.Of[k][O][2 * (L % 8) + 16 * (L / 8) + 1] = int8_t(Src < 0 ? -128 : Src + 1);
      }
  return T;
}
constexpr TPairPlaces RowPairPlaces = PairPlaces();

// The same for two rows in one register (the first row's window in its lower half, the
// second's in its upper): for dot k at place O in the first row and Q in the second, the
// shuffles of both.
struct TTwoRowPlaces {
  alignas(64) int8_t Of[4][4][4][64];
};
constexpr TTwoRowPlaces TwoRowPlaces() {
  TTwoRowPlaces T{};
  for (int k = 0; k < 4; ++k)
    for (int O = 0; O < 4; ++O)
      for (int Q = 0; Q < 4; ++Q)
        for (int b = 0; b < 32; ++b) {
          T.Of[k][O][Q][b] = RowPairPlaces.Of[k][O][b];
          T.Of[k][O][Q][32 + b] = RowPairPlaces.Of[k][Q][b];
        }
  return T;
}
constexpr TTwoRowPlaces RowsPairPlaces = TwoRowPlaces();

// The low 32 bits of each 64-bit lane of Lo and of Hi, Lo's four in the lower half of the
// result and Hi's in the upper.
GW_LINE_AVX2 inline __m256i LowHalves(__m256i Lo, __m256i Hi) {
  const __m256 S = _mm256_shuffle_ps(_mm256_castsi256_ps(Lo), _mm256_castsi256_ps(Hi), _MM_SHUFFLE(2, 0, 2, 0));
  return _mm256_permute4x64_epi64(_mm256_castps_si256(S), _MM_SHUFFLE(3, 1, 2, 0));
}

// The dots of a line laid out for its rows (see DrawDotsByRowsOf): their left pixels'
// columns and their rows, from the first dot on, four past the last, and the halves of
// their weights a row takes first and second (the lower halves first for a line going
// down the picture, the upper ones for a line going up).
struct TRowDots {
  // Each list in a row of Of, at a fixed distance from the others', with room for the
  // dots worked out eight at a time past the last.
  static constexpr int Span = RowFormDots + 8;
  alignas(32) int32_t Of[4][Span];
  int32_t* const Ix = Of[0];
  int32_t* const Iy = Of[1];
  int32_t* const FirstHalf = Of[2];
  int32_t* const SecondHalf = Of[3];
  int Lead;                             // a window's first pixel left of its first dot's
  int FirstRowOffset, SecondRowOffset;  // the rows of the dots whose halves come first and second
  int Dir;                              // 1 when the dots go down the picture, -1 up
  ptrdiff_t Step;                       // from one row's bytes to the next one's along the line
  __m256i Color;
};

// What a row's blend takes of its line besides the dots' lists, held apart from them (the
// rows' bytes written could be any of TRowDots' fields).
struct TRowLine {
  int Lead, FirstRowOffset, SecondRowOffset;
  __m256i Color;
};
GW_LINE_AVX2 inline TRowLine RowLineOf(const TRowDots& D) {
  return {D.Lead, D.FirstRowOffset, D.SecondRowOffset, D.Color};
}

// Row r (its bytes at Row) blended by its K dots from a, the first that reaches it, the
// line's lists at L as TRowDots lays them out; returns the first dot that reaches the next
// row along the line: from one row to the next, the dots that gave the row its first
// halves are passed, at most two as the line climbs more than half a pixel a dot.
template <int K>
GW_LINE_AVX2 inline int BlendRowOf(const int32_t* L, const TRowLine& S, uint8_t* Row, int r, int a) {
  constexpr int Ix = 0, Iy = TRowDots::Span, FirstHalf = 2 * TRowDots::Span, SecondHalf = 3 * TRowDots::Span;
  auto Four = [L](int At) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(L + At)); };
  const __m128i Ix4 = Four(Ix + a);
  TRowWindow W;
  LoadWindow(W, Row, L[Ix + a] - S.Lead);
  const __m128i Rows4 = Four(Iy + a);
  const __m128i InFirst = _mm_cmpeq_epi32(Rows4, _mm_set1_epi32(r + S.FirstRowOffset));
  const __m128i InSecond = _mm_cmpeq_epi32(Rows4, _mm_set1_epi32(r + S.SecondRowOffset));
  const __m128i P =
      _mm_or_si128(_mm_and_si128(InFirst, Four(FirstHalf + a)), _mm_and_si128(InSecond, Four(SecondHalf + a)));
  // The places in the window, those of the dots that do not reach the row held within 0..3
  // (they weigh nothing), as byte offsets of each dot's 32-byte shuffle.
  const __m128i O = _mm_add_epi32(
      _mm_slli_epi32(
          _mm_min_epu32(_mm_add_epi32(_mm_sub_epi32(Ix4, _mm_shuffle_epi32(Ix4, 0)), _mm_set1_epi32(S.Lead)),
                        _mm_set1_epi32(3)),
          5),
      _mm_setr_epi32(0, 128, 256, 384));
  alignas(16) uint32_t Offsets[4];
  _mm_store_si128(reinterpret_cast<__m128i*>(Offsets), O);
  const __m256i PP = _mm256_broadcastsi128_si256(P);
  const char* const Shuffles = reinterpret_cast<const char*>(RowPairPlaces.Of);
  for (int k = 0; k < K; ++k) {
    const __m256i Place = _mm256_load_si256(reinterpret_cast<const __m256i*>(Shuffles + size_t(Offsets[k])));
    W.V = BlendLanes(W.V, S.Color, _mm256_shuffle_epi8(PP, Place));
  }
  StoreWindow(W);
  const int Passed = r + S.FirstRowOffset;
  return a + (L[Iy + a] == Passed) + (L[Iy + a + 1] == Passed);
}

// Rows rows along the line from row r (its bytes at Row), a the first dot that reaches it.
template <int K>
GW_LINE_AVX2 void BlendRowsOf(const TRowDots& D, uint8_t* Row, int r, int a, int Rows) {
  const TRowLine S = RowLineOf(D);
  const int Dir = D.Dir;
  const ptrdiff_t Step = D.Step;
  for (; Rows > 0; --Rows, r += Dir, Row += Step) a = BlendRowOf<K>(D.Of[0], S, Row, r, a);
}

#define GW_LINE_AVX512 __attribute__((target("avx2,avx512f,avx512bw,avx512vl,avx512dq")))

// Whether the rows go two at a time through BlendRowPairsOf.
bool RowPairsRun() { return PixelRuns::CurrentRunLevel() == PixelRuns::TRunLevel::Avx512; }

// The four 32-bit lanes at P + a and those at P + b, in the lower and upper half.
GW_LINE_AVX2 inline __m256i TwoFours(const int32_t* P, int a, int b) {
  return _mm256_inserti128_si256(_mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(P + a))),
                                 _mm_loadu_si128(reinterpret_cast<const __m128i*>(P + b)), 1);
}

// BlendRowsOf with two rows in one register: the windows of a row and of the next one
// along the line side by side, blended by their dots' weights at once.
template <int K>
GW_LINE_AVX512 void BlendRowPairsOf(const TRowDots& D, uint8_t* Row, int r, int a, int Rows) {
  const __mmask8 All = 0xFF;
  const __m512i Color = _mm512_maskz_broadcast_i64x4(All, D.Color);
  const __m512i Divisor = _mm512_set1_epi16(5243);
  const __m256i Shifts = _mm256_setr_epi32(8, 8, 8, 8, 6, 6, 6, 6), Lead = _mm256_set1_epi32(D.Lead);
  const __m256i Three = _mm256_set1_epi32(3), Next = _mm256_set1_epi32(2 * D.Dir);
  const __m128i Dots = _mm_setr_epi32(0, 1024, 2048, 3072);
  const int F = r + D.FirstRowOffset, S = r + D.SecondRowOffset;
  __m256i FirstRow = _mm256_setr_epi32(F, F, F, F, F + D.Dir, F + D.Dir, F + D.Dir, F + D.Dir);
  __m256i SecondRow = _mm256_setr_epi32(S, S, S, S, S + D.Dir, S + D.Dir, S + D.Dir, S + D.Dir);
  // Each row's pairs in both halves of its window.
  const __m512i Halves = _mm512_setr_epi64(0, 1, 0, 1, 2, 3, 2, 3);
  const char* const Shuffles = reinterpret_cast<const char*>(RowsPairPlaces.Of);
  // The line's fields held apart (the rows' bytes written could be any of them), its lists
  // reached from one place.
  const int32_t* const L = D.Of[0];
  constexpr int Ix = 0, Iy = TRowDots::Span, FirstHalf = 2 * TRowDots::Span, SecondHalf = 3 * TRowDots::Span;
  const int Dir = D.Dir, LeadPixels = D.Lead;
  const ptrdiff_t Step = D.Step;
  int Passed = r + D.FirstRowOffset;
  for (; Rows >= 2; Rows -= 2) {
    const int b = a + (L[Iy + a] == Passed) + (L[Iy + a + 1] == Passed);
    const int c = b + (L[Iy + b] == Passed + Dir) + (L[Iy + b + 1] == Passed + Dir);
    uint8_t* const Row0 = Row + 3 * ptrdiff_t(L[Ix + a] - LeadPixels);
    uint8_t* const Row1 = Row + Step + 3 * ptrdiff_t(L[Ix + b] - LeadPixels);
    // The distances from each byte to the colour's, which each dot shortens.
    __m512i Gap = _mm512_cvtepu8_epi16(
        _mm256_inserti128_si256(_mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(Row0))),
                                _mm_loadu_si128(reinterpret_cast<const __m128i*>(Row1)), 1));
    Gap = _mm512_sub_epi16(Color, Gap);
    const __m256i Rows8 = TwoFours(L + Iy, a, b);
    const __m256i InFirst = _mm256_cmpeq_epi32(Rows8, FirstRow), InSecond = _mm256_cmpeq_epi32(Rows8, SecondRow);
    const __m256i P = _mm256_or_si256(_mm256_and_si256(InFirst, TwoFours(L + FirstHalf, a, b)),
                                      _mm256_and_si256(InSecond, TwoFours(L + SecondHalf, a, b)));
    const __m256i Ix8 = TwoFours(L + Ix, a, b);
    const __m256i O = _mm256_sllv_epi32(
        _mm256_min_epu32(_mm256_add_epi32(_mm256_sub_epi32(Ix8, _mm256_shuffle_epi32(Ix8, 0)), Lead), Three), Shifts);
    alignas(16) uint32_t Offsets[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(Offsets),
                    _mm_add_epi32(_mm_add_epi32(_mm256_castsi256_si128(O), _mm256_extracti128_si256(O, 1)), Dots));
    const __m512i PP = _mm512_maskz_permutexvar_epi64(
        All, Halves, _mm512_maskz_inserti64x4(All, _mm512_setzero_si512(), P, 0));
    for (int k = 0; k < K; ++k) {
      const __m512i Wt = _mm512_shuffle_epi8(
          PP, _mm512_load_si512(reinterpret_cast<const __m512i*>(Shuffles + size_t(Offsets[k]))));
      // The byte moves by the distance times the weight over 100, truncated: the gap
      // shrinks by as much.
      const __m512i Q = _mm512_mullo_epi16(Gap, Wt);
      Gap = _mm512_sub_epi16(_mm512_add_epi16(Gap, _mm512_srai_epi16(Q, 15)),
                             _mm512_srai_epi16(_mm512_mulhi_epi16(Q, Divisor), 3));
    }
    const __m256i B = _mm512_maskz_cvtepi16_epi8(~__mmask32(0), _mm512_sub_epi16(Color, Gap));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(Row0), _mm256_castsi256_si128(B));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(Row1), _mm256_extracti128_si256(B, 1));
    a = c;
    Passed += 2 * Dir;
    Row += 2 * Step;
    FirstRow = _mm256_add_epi32(FirstRow, Next);
    SecondRow = _mm256_add_epi32(SecondRow, Next);
  }
  if (Rows > 0) BlendRowOf<K>(L, RowLineOf(D), Row, Passed - D.FirstRowOffset, a);
}

// V (at least 0, below 2^31) rounded as RoundSmall rounds and held at most to Most, in the
// low 32 bits of each 64-bit lane.
GW_LINE_AVX512 inline __m512i RoundedLowWide(__m512d Magic, __m512i Most, __m512d V) {
  return _mm512_maskz_min_epi32(0xFFFF, _mm512_castpd_si512(_mm512_add_pd(V, Magic)), Most);
}

// The places and weights of the N dots from First on as DrawDotsByRowsOf works them out,
// eight at a time: the same operations on registers twice as wide.
GW_LINE_AVX512 void WorkOutDotsWide(TRowDots& D, int32_t* Up, int32_t* Down, int N, int First, double X1, double Y1,
                                    double ux, double uy, int Alpha) {
  const __mmask16 All = 0xFFFF;
  const __m512d Magic = _mm512_set1_pd(6755399441055744.0), One = _mm512_set1_pd(1), Eight = _mm512_set1_pd(8);
  const __m512i Hundred = _mm512_set1_epi32(100);
  const __m512d A = _mm512_set1_pd(Alpha);
  const __m512d VX1 = _mm512_set1_pd(X1), VY1 = _mm512_set1_pd(Y1), UX = _mm512_set1_pd(ux), UY = _mm512_set1_pd(uy);
  // The low 32 bits of the eight lanes of one register, then those of another.
  const __m512i Low = _mm512_setr_epi32(0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30);
  __m512d I = _mm512_add_pd(_mm512_set1_pd(First), _mm512_setr_pd(0, 1, 2, 3, 4, 5, 6, 7));
  for (int j = 0; j < N; j += 8, I = _mm512_add_pd(I, Eight)) {
    const __m512d X = _mm512_add_pd(VX1, _mm512_mul_pd(I, UX)), Y = _mm512_add_pd(VY1, _mm512_mul_pd(I, UY));
    const __m512d FX = _mm512_floor_pd(X), FY = _mm512_floor_pd(Y);
    const __m512d fx = _mm512_sub_pd(X, FX), fy = _mm512_sub_pd(Y, FY);
    const __m512d gx = _mm512_sub_pd(One, fx), gy = _mm512_sub_pd(One, fy);
    const __m512i W00 = RoundedLowWide(Magic, Hundred, _mm512_mul_pd(_mm512_mul_pd(gx, gy), A));
    const __m512i W10 = RoundedLowWide(Magic, Hundred, _mm512_mul_pd(_mm512_mul_pd(fx, gy), A));
    const __m512i W01 = RoundedLowWide(Magic, Hundred, _mm512_mul_pd(_mm512_mul_pd(gx, fy), A));
    const __m512i W11 = RoundedLowWide(Magic, Hundred, _mm512_mul_pd(_mm512_mul_pd(fx, fy), A));
    const __m512i UpPairs = _mm512_or_si512(W00, _mm512_maskz_slli_epi32(All, W10, 16));
    const __m512i DownPairs = _mm512_or_si512(W01, _mm512_maskz_slli_epi32(All, W11, 16));
    const __m512i Pairs = _mm512_maskz_permutex2var_epi32(All, UpPairs, Low, DownPairs);
    const __m512i Places = _mm512_maskz_permutex2var_epi32(All, _mm512_castpd_si512(_mm512_add_pd(FX, Magic)), Low,
                                                           _mm512_castpd_si512(_mm512_add_pd(FY, Magic)));
    _mm256_store_si256(reinterpret_cast<__m256i*>(Up + j), _mm512_maskz_extracti64x4_epi64(0xF, Pairs, 0));
    _mm256_store_si256(reinterpret_cast<__m256i*>(Down + j), _mm512_maskz_extracti64x4_epi64(0xF, Pairs, 1));
    _mm256_store_si256(reinterpret_cast<__m256i*>(D.Ix + j), _mm512_maskz_extracti64x4_epi64(0xF, Places, 0));
    _mm256_store_si256(reinterpret_cast<__m256i*>(D.Iy + j), _mm512_maskz_extracti64x4_epi64(0xF, Places, 1));
  }
}

// Dots First to Last of the line (First >= 0) as DrawDotsRows draws them, row by row
// instead of dot by dot, for lines that climb at least half a pixel a dot. A dot blends
// two pixels of its row and two of the row below, so a row takes the lower halves of the
// dots one row up and the upper halves of its own dots; the rows are apart, so each may
// take its dots' halves at once, in their order, and every pixel still takes its dots in
// turn. When the line climbs more than 2/K of a pixel a dot, at most K dots reach any row,
// one after the other, and their left pixels lie within four pixels of the first one's:
// each row is read once into a window of five pixels, blended by the K dots from the first
// that reaches it (those that do not reach it weigh 0, which leaves every byte as it is)
// and written back, with no branch that hangs on where the dots fall. The places and
// weights are worked out first, four dots at a time (eight, and the rows two at a time,
// where the processor has AVX-512), by the operations of DrawDotsRows (the wide form
// rounds by adding 2^52 + 2^51 and takes the whole number from the low bits of the sum,
// the number DotWeight gives). False, with nothing drawn, when some window would cross the clip's left or
// right edge (or a dot lies far off): DrawDotsRows draws the line then.
template <int K>
GW_LINE_AVX2 bool DrawDotsByRowsOf(TBitmap* Bitmap, double X1, double Y1, double ux, double uy, int First, int Last,
                                   const TRGB& C, int Alpha, const TRect& Clip) {
  static_assert(K >= 1 && K <= 4);
  const int N = Last - First + 1;
  // Four more of each, that no row's K dots reach past: rows no dot reaches, weights 0.
  TRowDots D;
  int32_t *const Ix = D.Ix, *const Iy = D.Iy;
  const bool Downward = uy > 0;
  int32_t *const Up = Downward ? D.SecondHalf : D.FirstHalf, *const Down = Downward ? D.FirstHalf : D.SecondHalf;
  const int Lead = ux >= 0 ? 0 : 3;
  const __m256d Magic = _mm256_set1_pd(6755399441055744.0), Four = _mm256_set1_pd(4);
  const __m256d A = _mm256_set1_pd(Alpha);
  const __m256d VX1 = _mm256_set1_pd(X1), VY1 = _mm256_set1_pd(Y1), UX = _mm256_set1_pd(ux), UY = _mm256_set1_pd(uy);
  // A window's first pixel within Left .. Right - 6 (the 16 bytes within the clip), so the
  // floor of X within Left + Lead .. Right - 6 + Lead; the rows well within the int range.
  // The dots' places go one way along the line (each a rounded sum of rounded products of
  // the dot's number), so every dot's window lies within the clip when the first and the
  // last one's do (non-numbers fail the test).
  auto Fits = [&](int i) {
    const double X = X1 + i * ux, Y = Y1 + i * uy, FX = std::floor(X);
    return FX >= Clip.Left + Lead && FX < Clip.Right - 5 + Lead && std::abs(Y) < double(1 << 24);
  };
  if (!Fits(First) || !Fits(Last)) return false;
  const bool Wide = RowPairsRun();
  if (Wide) WorkOutDotsWide(D, Up, Down, N, First, X1, Y1, ux, uy, Alpha);
  __m256d I = _mm256_setr_pd(First, First + 1.0, First + 2.0, First + 3.0);
  for (int j = 0; j < (Wide ? 0 : N); j += 4, I = _mm256_add_pd(I, Four)) {
    const __m256d X = _mm256_add_pd(VX1, _mm256_mul_pd(I, UX)), Y = _mm256_add_pd(VY1, _mm256_mul_pd(I, UY));
    const __m256d FX = _mm256_floor_pd(X), FY = _mm256_floor_pd(Y);
    const TDotPairs W = DotPairs(X, Y, FX, FY, A);
    // The floors (within the int range) plus 2^52 + 2^51: their whole numbers in the low bits.
    const __m256i Places = LowHalves(_mm256_castpd_si256(_mm256_add_pd(FX, Magic)),
                                     _mm256_castpd_si256(_mm256_add_pd(FY, Magic)));
    _mm_store_si128(reinterpret_cast<__m128i*>(Up + j), W.Up);
    _mm_store_si128(reinterpret_cast<__m128i*>(Down + j), W.Down);
    _mm_store_si128(reinterpret_cast<__m128i*>(Ix + j), _mm256_castsi256_si128(Places));
    _mm_store_si128(reinterpret_cast<__m128i*>(Iy + j), _mm256_extracti128_si256(Places, 1));
  }
  // The dots past Last reach no row and weigh nothing; their places those of the last dot.
  for (int j = N; j < N + 4; ++j) {
    Ix[j] = Ix[N - 1];
    Iy[j] = INT_MIN;
    Up[j] = Down[j] = 0;
  }
  // Each row takes, in the dots' order, the lower halves of the dots one row up and the
  // upper halves of its own: going down the first come first, going up the second. The
  // rows are walked in the dots' order (down the picture for a line going down, up it for
  // one going up), so the first dot that reaches a row only moves on along the line.
  const int Top = Downward ? Iy[0] : Iy[N - 1], Bottom = (Downward ? Iy[N - 1] : Iy[0]) + 1;
  const int RowFirst = std::max(Clip.Top, Top), RowLast = std::min(Clip.Bottom - 1, Bottom);
  if (RowFirst > RowLast) return true;
  const int Dir = Downward ? 1 : -1, r = Downward ? RowFirst : RowLast;
  // The first dot that reaches row r (or, when none does, the first past it).
  int a = 0;
  if (Downward)
    while (a < N && Iy[a] < r - 1) ++a;
  else
    while (a < N && Iy[a] > r) ++a;
  D.Lead = Lead;
  D.FirstRowOffset = Downward ? -1 : 0;
  D.SecondRowOffset = Downward ? 0 : -1;
  D.Dir = Dir;
  D.Step = Dir * Bitmap->RowStride();
  D.Color = _mm256_setr_epi16(C.Blue, C.Green, C.Red, C.Blue, C.Green, C.Red, C.Blue, C.Green, C.Red, C.Blue, C.Green,
                              C.Red, C.Blue, C.Green, C.Red, 0);
  uint8_t* const Row = Bitmap->ScanLine(r);
  const int Rows = RowLast - RowFirst + 1;
  if (Wide)
    BlendRowPairsOf<K>(D, Row, r, a, Rows);
  else
    BlendRowsOf<K>(D, Row, r, a, Rows);
  return true;
}

// DrawDotsByRowsOf for the K the line's climb allows; false (nothing drawn) for lines that
// climb less than half a pixel a dot, with too many dots, or whose windows cross the clip.
GW_LINE_AVX2 bool DrawDotsByRows(TBitmap* Bitmap, double X1, double Y1, double ux, double uy, int First, int Last,
                                 const TRGB& C, int Alpha, const TRect& Clip) {
  if (Last - First + 1 > RowFormDots) return false;
  // A margin far beyond the rounding of the dots' places, which lie within 2^24.
  const double Climb = std::abs(uy) - 1e-6;
  if (3 * Climb > 2) return DrawDotsByRowsOf<3>(Bitmap, X1, Y1, ux, uy, First, Last, C, Alpha, Clip);
  if (4 * Climb > 2) return DrawDotsByRowsOf<4>(Bitmap, X1, Y1, ux, uy, First, Last, C, Alpha, Clip);
  return false;
}

// The most dots the level form draws at once; longer lines go in pieces of this many, one
// after the other.
constexpr int LevelDots = 256;

// For piece P (0 to 2) of 16 pixels of a row (16 bytes from byte 16 P of the 48): which
// pixel's weight each 16-bit lane takes (a byte shuffle of the 16 weights, the high byte
// zero).
struct TLevelPieces {
  alignas(32) int8_t Spread[3][32];
};
constexpr TLevelPieces LevelSpread() {
  TLevelPieces T{};
  for (int P = 0; P < 3; ++P)
    for (int L = 0; L < 16; ++L) {
      T.Spread[P][2 * L] = int8_t((16 * P + L) / 3);
      T.Spread[P][2 * L + 1] = -128;
    }
  return T;
}
constexpr TLevelPieces LevelPieces = LevelSpread();
// Sixteen bytes of all ones then sixteen of zeros: from byte 16 - T on, the first T lanes set.
alignas(32) constexpr uint8_t LevelPrefix[32] = {255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255,
                                                 255, 255, 255, 255, 255};

GW_LINE_AVX2 inline __m128i FirstLanes(int T) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(LevelPrefix + 16 - std::clamp(T, 0, 16)));
}
GW_LINE_AVX2 inline __m128i Load16(const uint8_t* P) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(P)); }
GW_LINE_AVX2 inline __m256i Load32(const int32_t* P) {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(P));
}

// Piece Place (0 to 2) of 16 pixels of a row (16 bytes from P) blended by its pixels' two
// weights, First then Second (the 16 pixels' weights as bytes, in both halves).
GW_LINE_AVX2 inline void BlendLevelPiece(uint8_t* P, __m256i Color, __m256i First, __m256i Second, int Place) {
  const __m256i S = _mm256_load_si256(reinterpret_cast<const __m256i*>(LevelPieces.Spread[Place]));
  __m256i D = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(P)));
  D = BlendLanes(BlendLanes(D, Color, _mm256_shuffle_epi8(First, S)), Color, _mm256_shuffle_epi8(Second, S));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(P),
                   _mm_packus_epi16(_mm256_castsi256_si128(D), _mm256_extracti128_si256(D, 1)));
}

// Dots First to Last of a line that climbs less than half a pixel a dot (First >= 0, at
// most LevelDots of them), as DrawDotsRows draws them, row by row. The dots are taken left
// to right (from the last back for a line going left). Where each dot's left pixel is one
// right of the one before, the pixels of a row follow its dots one for one: pixel j of the
// row's run takes the right half of dot j - 1 and the left half of dot j, in the order the
// line draws the two, and no other dot of the run. So each row goes in pieces of 16 bytes,
// read once, blended by the two weights of each of their pixels and written back; a weight
// of 0 (a lane past the run's ends) leaves its bytes as they are. Where a dot's pixel is
// the one before's (or not next to it) the dots are cut into runs, drawn in the line's
// order. False, with nothing drawn, when some piece would cross the clip's left or right
// edge, or a dot lies far off: DrawDotsRows draws the dots then.
GW_LINE_AVX2 bool DrawLevelDotsOf(TBitmap* Bitmap, double X1, double Y1, double ux, double uy, int First, int Last,
                                  const TRGB& C, int Alpha, const TRect& Clip) {
  const int N = Last - First + 1;
  const bool Leftward = ux < 0;
  // Dot m of the arrays is dot First + m of the line, or Last - m going left. The weights
  // by halves, from index 1 on (index 0 and those past the last dot read but never used).
  alignas(32) int32_t IxAt[LevelDots + 16], IyAt[LevelDots + 16];
  int32_t* const Ix = IxAt + 8;
  int32_t* const Iy = IyAt + 8;
  alignas(32) uint8_t UpL[LevelDots + 24], UpR[LevelDots + 24], DownL[LevelDots + 24], DownR[LevelDots + 24];
  const __m256d A = _mm256_set1_pd(Alpha);
  const __m256d VX1 = _mm256_set1_pd(X1), VY1 = _mm256_set1_pd(Y1), UX = _mm256_set1_pd(ux), UY = _mm256_set1_pd(uy);
  // A dot's left pixel within Left .. Right - 7: the last pixel of a row's run, and the up
  // to five past it that its last piece reads, within the clip.
  const __m256d Low = _mm256_set1_pd(Clip.Left), High = _mm256_set1_pd(Clip.Right - 6);
  const __m256d Far = _mm256_set1_pd(double(1 << 24));
  // The places only grow (or only shrink) from dot to dot, so the first and last dots'
  // bound them all; they are worked out by the operations below.
  {
    const __m256d I = _mm256_cvtepi32_pd(_mm_setr_epi32(First, Last, First, Last));
    const __m256d X = _mm256_add_pd(VX1, _mm256_mul_pd(I, UX)), Y = _mm256_add_pd(VY1, _mm256_mul_pd(I, UY));
    const __m256d FX = _mm256_floor_pd(X);
    const int Fits = _mm256_movemask_pd(
        _mm256_and_pd(_mm256_and_pd(_mm256_cmp_pd(FX, Low, _CMP_GE_OQ), _mm256_cmp_pd(FX, High, _CMP_LT_OQ)),
                      _mm256_cmp_pd(_mm256_andnot_pd(_mm256_set1_pd(-0.0), Y), Far, _CMP_LT_OQ)));
    if (Fits != 15) return false;
  }
  const __m128i Step = _mm_set1_epi32(Leftward ? -4 : 4);
  // The bytes of Up and Down (pairs of 16-bit weights) as four runs: the left and right
  // weights of the upper pixels, then of the lower ones.
  const __m128i Halves = _mm_setr_epi8(0, 2, 4, 6, 1, 3, 5, 7, 8, 10, 12, 14, 9, 11, 13, 15);
  __m128i Ii = Leftward ? _mm_sub_epi32(_mm_set1_epi32(Last), _mm_setr_epi32(0, 1, 2, 3))
                        : _mm_add_epi32(_mm_set1_epi32(First), _mm_setr_epi32(0, 1, 2, 3));
  // Eight dots at a time, four and four.
  for (int m = 0; m < N; m += 8) {
    __m128i B[2], Fx[2], Fy[2];
    for (int h = 0; h < 2; ++h, Ii = _mm_add_epi32(Ii, Step)) {
      const __m256d I = _mm256_cvtepi32_pd(Ii);
      const __m256d X = _mm256_add_pd(VX1, _mm256_mul_pd(I, UX)), Y = _mm256_add_pd(VY1, _mm256_mul_pd(I, UY));
      const __m256d FX = _mm256_floor_pd(X), FY = _mm256_floor_pd(Y);
      const TDotPairs W = DotPairs(X, Y, FX, FY, A);
      B[h] = _mm_shuffle_epi8(_mm_packus_epi16(W.Up, W.Down), Halves);
      Fx[h] = _mm256_cvttpd_epi32(FX);
      Fy[h] = _mm256_cvttpd_epi32(FY);
    }
    const __m128i Up = _mm_unpacklo_epi32(B[0], B[1]), Down = _mm_unpackhi_epi32(B[0], B[1]);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(UpL + 1 + m), Up);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(UpR + 1 + m), _mm_unpackhi_epi64(Up, Up));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(DownL + 1 + m), Down);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(DownR + 1 + m), _mm_unpackhi_epi64(Down, Down));
    _mm256_store_si256(reinterpret_cast<__m256i*>(Ix + m), _mm256_setr_m128i(Fx[0], Fx[1]));
    _mm256_store_si256(reinterpret_cast<__m256i*>(Iy + m), _mm256_setr_m128i(Fy[0], Fy[1]));
  }
  // Past the last dot, weights of 0 (read, never used).
  for (uint8_t* Half : {UpL, UpR, DownL, DownR}) {
    Half[0] = 0;
    _mm_storeu_si128(reinterpret_cast<__m128i*>(Half + 1 + N), _mm_setzero_si128());
  }
  // The dots that start a row (their row differs from the one before's) and those that
  // start a run (their pixel is not one right of the one before's), as bits, eight dots at
  // a time; the entries past the last dot and before the first never count.
  for (int32_t* Of : {Ix, Iy}) _mm256_storeu_si256(reinterpret_cast<__m256i*>(Of + N), _mm256_setzero_si256());
  Ix[-1] = Ix[0] - 1;
  Iy[-1] = Iy[0];
  uint64_t RowBits[LevelDots / 64] = {}, RunBits[LevelDots / 64] = {};
  for (int m = 0; m < N; m += 8) {
    const __m256i X = Load32(Ix + m), XBefore = Load32(Ix + m - 1), Y = Load32(Iy + m), YBefore = Load32(Iy + m - 1);
    const __m256i Climb = _mm256_sub_epi32(Y, YBefore);
    const int Kept = N - m >= 8 ? 0xFF : (1 << (N - m)) - 1;
    // A row skipped between two dots (which a line this level cannot give): drawn elsewhere.
    if (_mm256_movemask_ps(_mm256_castsi256_ps(_mm256_cmpgt_epi32(_mm256_abs_epi32(Climb), _mm256_set1_epi32(1)))) &
        Kept)
      return false;
    const int NewRow = _mm256_movemask_ps(_mm256_castsi256_ps(_mm256_cmpeq_epi32(Y, YBefore))) ^ 0xFF;
    const int NewRun = _mm256_movemask_ps(_mm256_castsi256_ps(
                           _mm256_cmpeq_epi32(X, _mm256_add_epi32(XBefore, _mm256_set1_epi32(1))))) ^
                       0xFF;
    RowBits[m / 64] |= uint64_t(NewRow & Kept) << (m % 64);
    RunBits[m / 64] |= uint64_t(NewRun & Kept) << (m % 64);
  }
  // Rows go down along the arrays, or up.
  const bool Descending = Iy[N - 1] >= Iy[0];
  // The runs' first dots, then N; the rows' first dots past the first, then N.
  int Runs[LevelDots + 1], RunCount = 1, RowStarts[LevelDots + 1], RowCount = 0;
  Runs[0] = 0;
  for (int w = 0; w < LevelDots / 64; ++w) {
    for (uint64_t B = RunBits[w]; B; B &= B - 1) Runs[RunCount++] = 64 * w + __builtin_ctzll(B);
    for (uint64_t B = RowBits[w]; B; B &= B - 1) RowStarts[RowCount++] = 64 * w + __builtin_ctzll(B);
  }
  Runs[RunCount] = N;
  RowStarts[RowCount] = N;
  uint8_t* const Base = Bitmap->ScanLine(0);
  const ptrdiff_t Stride = Bitmap->RowStride();
  // The colour's bytes in the lanes of each of the three pieces of 16 pixels.
  const int16_t B = C.Blue, G = C.Green, R = C.Red;
  const __m256i Colors[3] = {_mm256_setr_epi16(B, G, R, B, G, R, B, G, R, B, G, R, B, G, R, B),
                             _mm256_setr_epi16(G, R, B, G, R, B, G, R, B, G, R, B, G, R, B, G),
                             _mm256_setr_epi16(R, B, G, R, B, G, R, B, G, R, B, G, R, B, G, R)};
  // Row r's dots are those of rows r - 1 (their lower halves) and r (their upper halves).
  // Going down the arrays, the first of them are row r - 1's: the first halves Down, then
  // Up; going up, Up then Down. Each pixel takes the right half of the dot before its own
  // first when the line goes right, its own dot's left half first when it goes left.
  const uint8_t* const FirstL = Descending ? DownL : UpL;
  const uint8_t* const FirstR = Descending ? DownR : UpR;
  const uint8_t* const SecondL = Descending ? UpL : DownL;
  const uint8_t* const SecondR = Descending ? UpR : DownR;
  for (int k = 0; k < RunCount; ++k) {
    const int Run = Leftward ? RunCount - 1 - k : k;
    const int R0 = Runs[Run], R1 = Runs[Run + 1];
    // The run's dots by rows: Cuts[1 + t] .. Cuts[2 + t] - 1 the dots of its row t (from
    // R0's row on, along the arrays), with Cuts[0] = Cuts[1] and Cuts[Rows + 3] =
    // Cuts[Rows + 2] around them.
    int Cuts[LevelDots + 4], Rows = 0;
    Cuts[0] = Cuts[1] = R0;
    {
      int s = 0;
      while (RowStarts[s] <= R0) ++s;
      for (; RowStarts[s] < R1; ++s) Cuts[2 + Rows++] = RowStarts[s];
    }
    Cuts[2 + Rows] = Cuts[3 + Rows] = R1;
    // Row s of the run's rows (s = 0 .. Rows + 1, from one row before its first along the
    // arrays) takes the first halves of the dots of the row before and the second halves
    // of its own: dots a .. b - 1, a .. c - 1 by their first halves. The rows' bytes are
    // asked for first, so that their reads overlap.
    for (int s = 0; s <= Rows + 1; ++s) {
      const int r = Descending ? Iy[R0] + s : Iy[R0] + 1 - s;
      if (r < Clip.Top || r >= Clip.Bottom || Cuts[s + 2] <= Cuts[s]) continue;
      const uint8_t* const Row = Base + r * Stride + 3 * ptrdiff_t(Ix[Cuts[s]]);
      for (int Byte = 0; Byte < 3 * (Cuts[s + 2] - Cuts[s] + 1) + 63; Byte += 64)
        _mm_prefetch(reinterpret_cast<const char*>(Row + Byte), _MM_HINT_T0);
    }
    for (int s = 0; s <= Rows + 1; ++s) {
      const int r = Descending ? Iy[R0] + s : Iy[R0] + 1 - s;
      if (r < Clip.Top || r >= Clip.Bottom) continue;
      const int a = Cuts[s], c = Cuts[s + 1], b = Cuts[s + 2];
      const int n = b - a, k1 = c - a;
      if (n <= 0) continue;
      uint8_t* const Row = Base + r * Stride + 3 * ptrdiff_t(Ix[a]);
      // Pieces of 16 bytes, three to each 16 pixels, the last ending at most 15 bytes past
      // the run's last pixel.
      const int Pieces = (3 * (n + 1) + 15) / 16;
      for (int g = 0, q = 0;; ++g) {
        const int j = 16 * g, At = 1 + a + j;
        // Lane l is pixel j + l of the run: its own dot a + j + l, the dot before a + j + l - 1.
        const __m128i OwnFirst = FirstLanes(k1 - j), Own = FirstLanes(n - j);
        const __m128i Prev =
            _mm_andnot_si128(g == 0 ? _mm_cvtsi32_si128(255) : _mm_setzero_si128(), FirstLanes(n + 1 - j));
        const __m128i PrevFirst = _mm_and_si128(FirstLanes(k1 + 1 - j), Prev);
        const __m128i WOwn = _mm_or_si128(_mm_and_si128(OwnFirst, Load16(FirstL + At)),
                                          _mm_and_si128(_mm_andnot_si128(OwnFirst, Own), Load16(SecondL + At)));
        const __m128i WPrev = _mm_or_si128(_mm_and_si128(PrevFirst, Load16(FirstR + At - 1)),
                                           _mm_and_si128(_mm_andnot_si128(PrevFirst, Prev), Load16(SecondR + At - 1)));
        const __m256i W1 = _mm256_broadcastsi128_si256(Leftward ? WOwn : WPrev);
        const __m256i W2 = _mm256_broadcastsi128_si256(Leftward ? WPrev : WOwn);
        BlendLevelPiece(Row + 16 * q, Colors[0], W1, W2, 0);
        if (++q == Pieces) break;
        BlendLevelPiece(Row + 16 * q, Colors[1], W1, W2, 1);
        if (++q == Pieces) break;
        BlendLevelPiece(Row + 16 * q, Colors[2], W1, W2, 2);
        if (++q == Pieces) break;
      }
    }
  }
  return true;
}

// Lines of 16 dots or more that climb less than 0.22 of a pixel a dot, LevelDots dots at a
// time, each piece drawn row by row when it may be and by DrawDotsRows when not; false
// (nothing drawn) for other lines. Steeper, a line's rows hold few dots and its runs are
// short (a dot's pixel repeats every 40 dots at 0.22, every 9 at 0.45), and the row form
// costs DrawDotsRows' time from about a quarter on; shorter, the setting up of its rows and
// runs outweighs what they save.
GW_LINE_AVX2 bool DrawLevelDots(TBitmap* Bitmap, double X1, double Y1, double ux, double uy, int First, int Last,
                                const TRGB& C, int Alpha, const TRect& Clip) {
  if (!(std::abs(uy) < 0.22) || Last - First < 15) return false;
  for (int f = First; f <= Last; f += LevelDots) {
    const int l = std::min(Last, f + LevelDots - 1);
    if (!DrawLevelDotsOf(Bitmap, X1, Y1, ux, uy, f, l, C, Alpha, Clip))
      DrawDotsRows(Bitmap, X1, Y1, ux, uy, f, l, C, Alpha, Clip);
  }
  return true;
}

}  // namespace
#endif

void PutPixelAlphaF(TBitmap* Bitmap, double X, double Y, const TRGB& Color, int Alpha, const TRect& Clip) {
  DotAlpha(Bitmap, X, Y, Color, Alpha, Clip);
}

void HorzLineAlpha(TBitmap* Bitmap, int X1, int Y, int X2, const TRGB& Color, int Alpha, const TRect& Clip) {
  if (Alpha <= 0 || Y < Clip.Top || Y >= Clip.Bottom) return;
  X1 = std::max(X1, Clip.Left);
  X2 = std::min(X2, Clip.Right - 1);
  if (X1 > X2) return;
  TRGB* Row = RGBRow(Bitmap, Y);
  for (int x = X1; x <= X2; ++x) BlendTRGBPercent(Row[x], Color, Alpha);
}

void VertLineAlpha(TBitmap* Bitmap, int X, int Y1, int Y2, const TRGB& Color, int Alpha, const TRect& Clip) {
  if (Alpha <= 0 || X < Clip.Left || X >= Clip.Right) return;
  Y1 = std::max(Y1, Clip.Top);
  Y2 = std::min(Y2, Clip.Bottom - 1);
  for (int y = Y1; y <= Y2; ++y) BlendTRGBPercent(RGBRow(Bitmap, y)[X], Color, Alpha);
}

void AxisLineAlpha(TBitmap* Bitmap, int X1, int Y1, int X2, int Y2, const TRGB& Color, bool LastPoint, int Alpha,
                   const TRect& Clip) {
  if (X1 == X2) {
    if (Y2 > Y1)
      VertLineAlpha(Bitmap, X1, Y1, LastPoint ? Y2 : Y2 - 1, Color, Alpha, Clip);
    else
      VertLineAlpha(Bitmap, X1, LastPoint ? Y2 : Y2 + 1, Y1, Color, Alpha, Clip);
  } else if (Y1 == Y2) {
    if (X2 > X1)
      HorzLineAlpha(Bitmap, X1, Y1, LastPoint ? X2 : X2 - 1, Color, Alpha, Clip);
    else
      HorzLineAlpha(Bitmap, LastPoint ? X2 : X2 + 1, Y1, X1, Color, Alpha, Clip);
  }
}

bool LineMayCrossRect(double X1, double Y1, double X2, double Y2, const TRect& R) {
  if (X1 < R.Left && X2 < R.Left) return false;
  if (X1 >= R.Right && X2 >= R.Right) return false;
  if (Y1 < R.Top && Y2 < R.Top) return false;
  if (Y1 >= R.Bottom && Y2 >= R.Bottom) return false;
  return true;
}

void DrawLinePixels(TBitmap* Bitmap, int X1, int Y1, int X2, int Y2, TColor Color, bool LastPoint, int Alpha,
                    const TRect& ClipRect) {
  TRect Clip;
  if (Alpha < 1 || !CutClip(Bitmap, ClipRect, Clip) || !LineMayCrossRect(X1, Y1, X2, Y2, Clip)) return;
  const TRGB C = ColorToTRGB(Color);
  const int64_t dx = int64_t(X2) - X1, dy = int64_t(Y2) - Y1;
  if (dx == 0 || dy == 0) {
    AxisLineAlpha(Bitmap, X1, Y1, X2, Y2, C, LastPoint, Alpha, Clip);
    return;
  }
  const int sx = dx > 0 ? 1 : -1, sy = dy > 0 ? 1 : -1;
  const int64_t ax = dx < 0 ? -dx : dx, ay = dy < 0 ? -dy : dy;
  int x = X1, y = Y1;
  if (ax > ay) {
    int64_t err = ax / 2;
    for (int64_t i = 0; i < ax; ++i) {
      PutPixelAlpha(Bitmap, x, y, C, Alpha, Clip);
      x += sx;
      err += ay;
      if (err > ax) {
        y += sy;
        err -= ax;
      }
    }
  } else {
    int64_t err = ay / 2;
    for (int64_t i = 0; i < ay; ++i) {
      PutPixelAlpha(Bitmap, x, y, C, Alpha, Clip);
      y += sy;
      err += ax;
      if (err > ay) {
        x += sx;
        err -= ay;
      }
    }
  }
  if (LastPoint) PutPixelAlpha(Bitmap, x, y, C, Alpha, Clip);
}

void DrawLineRounded(TBitmap* Bitmap, double X1, double Y1, double X2, double Y2, TColor Color, bool LastPoint,
                     int Alpha, const TRect& ClipRect) {
  DrawLinePixels(Bitmap, Round(X1), Round(Y1), Round(X2), Round(Y2), Color, LastPoint, Alpha, ClipRect);
}

TLineDots LineDotsAA(double X1, double Y1, double X2, double Y2, bool LastPoint) {
  return LineDotsAAOfLength(X1, Y1, X2, Y2, std::hypot(X2 - X1, Y2 - Y1), LastPoint);
}

TLineDots LineDotsAAOfLength(double X1, double Y1, double X2, double Y2, double len, bool LastPoint) {
  TLineDots D;
  const double dx = X2 - X1, dy = Y2 - Y1;
  const int n = Round(len) - (LastPoint ? 0 : 1);
  if (n <= 0) return D;
  D.X1 = X1;
  D.Y1 = Y1;
  D.UX = dx / len;
  D.UY = dy / len;
  D.Last = n;
  return D;
}

void DrawLineDotsAA(TBitmap* Bitmap, const TLineDots& D, const TRGB& C, int Alpha, const TRect& Clip) {
  if (D.Last <= 0 || Alpha <= 0 || Clip.Top >= Clip.Bottom) return;
  const double X1 = D.X1, Y1 = D.Y1, ux = D.UX, uy = D.UY;
  const int n = D.Last;
  // Only the dots whose rows may meet the clip: a dot at Y touches rows floor(Y) and the
  // one below. The range is widened by a dot on each side, far more than the rounding of
  // the division can move it while the line climbs at least 1/64 of a pixel a dot; each
  // dot is then tested as always. The first dot, at (X1, Y1) itself (X1 + 0 x UX is X1),
  // goes with the others.
  int First = 0, Last = n;
  if (std::abs(uy) >= 1.0 / 64) {
    double A = (Clip.Top - 1 - Y1) / uy, B = (Clip.Bottom - Y1) / uy;
    if (A > B) std::swap(A, B);
    if (A - 1 > First) First = A - 1 >= n ? n + 1 : static_cast<int>(A - 1);
    if (B + 1 < Last) Last = B + 1 < 0 ? 0 : static_cast<int>(B + 1);
  }
#if defined(__x86_64__)
  if (Alpha < (1 << 30) && CpuHasAvx2()) {
    if (First <= Last && !DrawLevelDots(Bitmap, X1, Y1, ux, uy, First, Last, C, Alpha, Clip) &&
        !DrawDotsByRows(Bitmap, X1, Y1, ux, uy, First, Last, C, Alpha, Clip))
      DrawDotsRows(Bitmap, X1, Y1, ux, uy, First, Last, C, Alpha, Clip);
    return;
  }
#endif
  for (int i = First; i <= Last; ++i) DotAlpha(Bitmap, X1 + i * ux, Y1 + i * uy, C, Alpha, Clip);
}

void DrawLineAABand(TBitmap* Bitmap, double X1, double Y1, double X2, double Y2, TColor Color, bool LastPoint,
                    int Alpha, const TRect& ClipRect, int Top, int Bottom) {
  TRect Clip;
  if (Alpha <= 0 || !CutClip(Bitmap, ClipRect, Clip) || !LineMayCrossRect(X1, Y1, X2, Y2, Clip)) return;
  Clip.Top = std::max(Clip.Top, Top);
  Clip.Bottom = std::min(Clip.Bottom, Bottom);
  DrawLineDotsAA(Bitmap, LineDotsAA(X1, Y1, X2, Y2, LastPoint), ColorToTRGB(Color), Alpha, Clip);
}

void DrawLineAA(TBitmap* Bitmap, double X1, double Y1, double X2, double Y2, TColor Color, bool LastPoint, int Alpha,
                const TRect& ClipRect) {
  DrawLineAABand(Bitmap, X1, Y1, X2, Y2, Color, LastPoint, Alpha, ClipRect, INT_MIN, INT_MAX);
}

void DrawStyledLineAA(TBitmap* Bitmap, double X1, double Y1, double X2, double Y2, TColor Color, int Alpha, int Style,
                      const TRect& ClipRect) {
  TRect Clip;
  if (Alpha <= 0 || !CutClip(Bitmap, ClipRect, Clip) || !LineMayCrossRect(X1, Y1, X2, Y2, Clip)) return;
  const double dx = X2 - X1, dy = Y2 - Y1, len = std::hypot(dx, dy);
  const int n = Round(len);
  if (n <= 0) return;
  const TRGB C = ColorToTRGB(Color);
  const double ux = dx / len, uy = dy / len;
  for (int i = 0; i <= n; ++i) {
    if (StyleDraws(Style, DashCounter)) {
      if (i == 0)
        DotAlpha(Bitmap, X1, Y1, C, Alpha, Clip);
      else
        DotAlpha(Bitmap, X1 + i * ux, Y1 + i * uy, C, Alpha, Clip);
    }
    DashCounter = (DashCounter + 1) % 8;
  }
}

void DrawLine24(TBitmap* Bitmap, int X1, int Y1, int X2, int Y2, TColor Color, bool Antialiased,
                const TRect& ClipRect) {
  if (Antialiased)
    DrawLineAA(Bitmap, X1, Y1, X2, Y2, Color, true, 100, ClipRect);
  else
    DrawLinePixels(Bitmap, X1, Y1, X2, Y2, Color, true, 100, ClipRect);
}

void DrawPolylineF(TBitmap* Bitmap, const TFloatPointArray& Points, TColor Color, bool Closed, bool Antialiased,
                   int Alpha, const TRect& ClipRect) {
  TRect Clip;
  if (Alpha <= 0 || !CutClip(Bitmap, ClipRect, Clip) || Points.size() < 2) return;
  auto Segment = [&](const TFloatPoint& A, const TFloatPoint& B) {
    if (Antialiased)
      DrawLineAA(Bitmap, A.X, A.Y, B.X, B.Y, Color, false, Alpha, Clip);
    else
      DrawLineRounded(Bitmap, A.X, A.Y, B.X, B.Y, Color, false, Alpha, Clip);
  };
  for (size_t i = 0; i + 1 < Points.size(); ++i) Segment(Points[i], Points[i + 1]);
  if (Closed) Segment(Points.back(), Points.front());
}

void DrawPolyPolylineF(TBitmap* Bitmap, const TPolyPoints& Points, TColor Color, bool Closed, bool Antialiased,
                       int Alpha, const TRect& ClipRect) {
  for (const auto& Contour : Points) DrawPolylineF(Bitmap, Contour, Color, Closed, Antialiased, Alpha, ClipRect);
}

void DrawThickLine(TBitmap* Bitmap, int X1, int Y1, int X2, int Y2, TColor OutlineColor, TColor FillColor, int Width,
                   bool Antialiased, const TRect& ClipRect) {
  if (Width <= 0) return;
  if (Width == 1) {
    DrawLine24(Bitmap, X1, Y1, X2, Y2, FillColor, Antialiased, ClipRect);
    return;
  }
  const TThickLine L(X1, Y1, X2, Y2, Width);
  TPolygon24 Poly;
  Poly.Antialiased = Antialiased;
  Poly.ClipRect = ClipRect;
  const double h = L.h, Len = L.Len;
  DrawTurned(Bitmap, L, {{-h, -h}, {Len + h, -h}, {Len + h, h}, {-h, h}}, OutlineColor,
             Width == 2 ? OutlineColor : FillColor, Antialiased, ClipRect, Poly);
}

void DrawArrowHeadLine(TBitmap* Bitmap, int X1, int Y1, int X2, int Y2, TColor OutlineColor, TColor FillColor,
                       int Width, int HeadWidth, int HeadLength, bool Antialiased, const TRect& ClipRect) {
  if (Width <= 0) return;
  const TThickLine L(X1, Y1, X2, Y2, Width);
  if (HeadWidth < 1 || L.Len <= HeadLength) {
    DrawThickLine(Bitmap, X1, Y1, X2, Y2, OutlineColor, FillColor, Width, Antialiased, ClipRect);
    return;
  }
  TPolygon24 Poly;
  Poly.Antialiased = Antialiased;
  Poly.ClipRect = ClipRect;
  const double Ln = L.Len, HL = HeadLength, HW = HeadWidth, h = L.h;
  if (Width == 1) {
    DrawTurned(Bitmap, L, {{Ln, 0}, {Ln - HL, -HW}, {Ln - HL, HW}}, OutlineColor, FillColor, Antialiased, ClipRect,
               Poly);
    const TFloatPoint Base = L.Turned(Ln - HL, 0);
    DrawLine24(Bitmap, X1, Y1, Round(Base.X), Round(Base.Y), FillColor, Antialiased, ClipRect);
    return;
  }
  DrawTurned(Bitmap, L,
             {{Ln + h, 0}, {Ln + h - HL, -h - HW}, {Ln + h - HL, -h}, {-h, -h}, {-h, h}, {Ln + h - HL, h},
              {Ln + h - HL, h + HW}},
             OutlineColor, Width == 2 ? OutlineColor : FillColor, Antialiased, ClipRect, Poly);
}

void DrawDoubleArrowLine(TBitmap* Bitmap, int X1, int Y1, int X2, int Y2, TColor OutlineColor, TColor FillColor,
                         int Width, int HeadWidth, int HeadLength, bool Antialiased, const TRect& ClipRect) {
  if (Width <= 0) return;
  const TThickLine L(X1, Y1, X2, Y2, Width);
  if (HeadWidth < 1 || L.Len <= HeadLength) {
    DrawThickLine(Bitmap, X1, Y1, X2, Y2, OutlineColor, FillColor, Width, Antialiased, ClipRect);
    return;
  }
  TPolygon24 Poly;
  Poly.Antialiased = Antialiased;
  Poly.ClipRect = ClipRect;
  const double Ln = L.Len, HL = HeadLength, HW = HeadWidth, h = L.h;
  if (Width == 1) {
    DrawTurned(Bitmap, L, {{Ln, 0}, {Ln - HL, -HW}, {Ln - HL, HW}}, OutlineColor, FillColor, Antialiased, ClipRect,
               Poly);
    Poly.Clear();
    Poly.Add(X1, Y1);
    DrawTurned(Bitmap, L, {{HL, -HW}, {HL, HW}}, OutlineColor, FillColor, Antialiased, ClipRect, Poly);
    const TFloatPoint A = L.Turned(HL, 0), B = L.Turned(Ln - HL, 0);
    DrawLine24(Bitmap, Round(A.X), Round(A.Y), Round(B.X), Round(B.Y), FillColor, Antialiased, ClipRect);
    return;
  }
  DrawTurned(Bitmap, L,
             {{Ln + h, 0}, {Ln + h - HL, -h - HW}, {Ln + h - HL, -h}, {-h + HL, -h}, {-h + HL, -h - HW}, {-h, 0},
              {-h + HL, h + HW}, {-h + HL, h}, {Ln + h - HL, h}, {Ln + h - HL, h + HW}},
             OutlineColor, Width == 2 ? OutlineColor : FillColor, Antialiased, ClipRect, Poly);
}

void DrawArrowLine(TBitmap* Bitmap, int X1, int Y1, int X2, int Y2, TColor OutlineColor, TColor FillColor, int Width,
                   int HeadWidth, int HeadLength, bool HeadA, bool HeadB, bool Antialiased, const TRect& ClipRect) {
  if (HeadA && HeadB)
    DrawDoubleArrowLine(Bitmap, X1, Y1, X2, Y2, OutlineColor, FillColor, Width, HeadWidth, HeadLength, Antialiased,
                        ClipRect);
  else if (HeadA || HeadB)
    DrawArrowHeadLine(Bitmap, X1, Y1, X2, Y2, OutlineColor, FillColor, Width, HeadWidth, HeadLength, Antialiased,
                      ClipRect);
  else
    DrawThickLine(Bitmap, X1, Y1, X2, Y2, OutlineColor, FillColor, Width, Antialiased, ClipRect);
}

void DrawRectOutline(TBitmap* Bitmap, const TRect& R, TColor Color, const TRect& ClipRect) {
  TRect Clip;
  if (!CutClip(Bitmap, ClipRect, Clip)) return;
  DrawLinePixels(Bitmap, R.Left, R.Top, R.Right, R.Top, Color, false, 100, Clip);
  DrawLinePixels(Bitmap, R.Right - 1, R.Top, R.Right - 1, R.Bottom - 1, Color, false, 100, Clip);
  DrawLinePixels(Bitmap, R.Right - 1, R.Bottom - 1, R.Left, R.Bottom - 1, Color, false, 100, Clip);
  DrawLinePixels(Bitmap, R.Left, R.Bottom - 1, R.Left, R.Top, Color, false, 100, Clip);
}

namespace {

// Joins the points of a flattened curve with antialiased segments, skipping points closer
// than ShapeMinStep to the last one joined.
struct TCurveWalker {
  TBitmap* Bitmap;
  TColor Color;
  TRect Clip;
  TFloatPoint Last;
  void To(const TFloatPoint& P) {
    if (std::fabs(P.X - Last.X) < ShapeMinStep && std::fabs(P.Y - Last.Y) < ShapeMinStep) return;
    DrawLineAA(Bitmap, Last.X, Last.Y, P.X, P.Y, Color, false, 100, Clip);
    Last = P;
  }
};

}  // namespace

void DrawEllipseAA(TBitmap* Bitmap, const TRect& R, TColor Color, const TRect& ClipRect) {
  TRect Clip;
  if (!CutClip(Bitmap, ClipRect, Clip)) return;
  if (R.Width() <= 2 || R.Height() <= 2) {
    DrawRectOutline(Bitmap, R, Color, Clip);
    return;
  }
  const double L = R.Left, T = R.Top, Rt = R.Right - 1, B = R.Bottom - 1;
  const double cx = (L + Rt) / 2, cy = (T + B) / 2, rx = (Rt - L) / 2, ry = (B - T) / 2;
  int N = Trunc(std::max(rx, ry) + 4);
  if (N % 2 != 0) ++N;
  const TFloatPoint Start{cx + rx, cy};
  TCurveWalker W{Bitmap, Color, Clip, Start};
  for (int i = 1; i <= N; ++i) {
    const double a = i * TwoPi / N;
    W.To({cx + std::cos(a) * rx, cy - std::sin(a) * ry});
  }
  if (!(W.Last == Start)) DrawLineAA(Bitmap, W.Last.X, W.Last.Y, Start.X, Start.Y, Color, false, 100, Clip);
}

void DrawArcAA(TBitmap* Bitmap, int CX, int CY, int Radius, double Angle1, double Angle2, TColor Color,
               const TRect& ClipRect) {
  TRect Clip;
  if (!CutClip(Bitmap, ClipRect, Clip)) return;
  int N = Radius + 4;
  if (Radius % 2 != 0) ++N;
  if (N <= 0) return;
  const int n = Trunc(N * (Angle2 - Angle1) / TwoPi);
  auto At = [&](double a) { return TFloatPoint{CX + std::cos(a) * Radius, CY - std::sin(a) * Radius}; };
  TCurveWalker W{Bitmap, Color, Clip, At(Angle1)};
  for (int i = 1; i <= n; ++i) W.To(At(Angle1 + i * TwoPi / N));
  const TFloatPoint End = At(Angle2);
  if (!(End == W.Last)) DrawLineAA(Bitmap, W.Last.X, W.Last.Y, End.X, End.Y, Color, false, 100, Clip);
}

void DrawRoundRectAA(TBitmap* Bitmap, const TRect& R, TColor Color, const TRect& ClipRect) {
  const int r = Round(std::min(R.Width(), R.Height()) / double(RoundRectDivisor));
  if (r <= 1) {
    DrawRectOutline(Bitmap, R, Color, ClipRect);
    return;
  }
  TRect Clip;
  if (!CutClip(Bitmap, ClipRect, Clip)) return;
  const double pi = std::numbers::pi;
  const int L = R.Left, T = R.Top, Rt = R.Right, B = R.Bottom;
  auto Line = [&](double X1, double Y1, double X2, double Y2) {
    DrawLineAA(Bitmap, X1, Y1, X2, Y2, Color, false, 100, Clip);
  };
  DrawArcAA(Bitmap, L + r, T + r, r, pi / 2, pi, Color, Clip);
  Line(L, T + r, L, B - r);
  DrawArcAA(Bitmap, L + r, B - r - 1, r, pi, 3 * pi / 2, Color, Clip);
  Line(L + r, B - 1, Rt - r, B - 1);
  DrawArcAA(Bitmap, Rt - r - 1, B - r - 1, r, 3 * pi / 2, 2 * pi, Color, Clip);
  Line(Rt - 1, B - r, Rt - 1, T + r);
  DrawArcAA(Bitmap, Rt - r - 1, T + r, r, 0, pi / 2, Color, Clip);
  Line(Rt - r, T, L + r, T);
}

void DrawBezierAA(TBitmap* Bitmap, const TFloatPointArray& Points, TColor Color, int Alpha, const TRect& ClipRect) {
  TRect Clip;
  if (Alpha <= 0 || !CutClip(Bitmap, ClipRect, Clip) || Points.empty()) return;
  const int n = static_cast<int>(Points.size());
  TFloatPoint Last = Points[0];
  for (int a = 3; a < n; a += 3) {
    const int Steps = BezierSteps(Points[a - 3], Points[a - 2], Points[a - 1], Points[a]);
    for (int i = 1; i <= Steps; ++i) {
      const TFloatPoint B = BezierPoint(Points[a - 3], Points[a - 2], Points[a - 1], Points[a], double(i) / Steps);
      if (Trunc(B.X) != Trunc(Last.X) || Trunc(B.Y) != Trunc(Last.Y)) {
        DrawLineAA(Bitmap, Last.X, Last.Y, B.X, B.Y, Color, false, Alpha, Clip);
        Last = B;
      }
    }
  }
}
