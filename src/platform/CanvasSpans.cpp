#include "platform/CanvasSpans.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <utility>

namespace {

struct TPointF {
  double X, Y;
};

// The control polygon of a cubic curve.
struct TCubic {
  TPointF P1, P2, P3, P4;
};

// The rows being worked out: the brush's span of each row (one at most), then the pen's
// pixels. A pen pixel next to or within its row's span only widens it; the others are kept
// aside to see that each row's pixels still make one run (a very flat shape can leave a
// gap between the pen's pixels of a row, which one span cannot tell).
class TSpanRows {
 public:
  TSpanRows(int Top, int Rows)
      : FTop(Top), FFillFirst(size_t(Rows), 0), FFillLast(size_t(Rows), -1), FEdge(size_t(Rows), 0) {}
  int Top() const { return FTop; }
  int Rows() const { return int(FFillFirst.size()); }
  // The brush's span of row Y; a second one for the same row is not followed here.
  void Fill(int First, int Last, int Y) {
    const int I = Y - FTop;
    if (I < 0 || I >= Rows() || FFillFirst[size_t(I)] <= FFillLast[size_t(I)]) {
      FRefused = true;
      return;
    }
    FFillFirst[size_t(I)] = First;
    FFillLast[size_t(I)] = Last;
  }
  void Pixel(int X, int Y) {
    const int I = Y - FTop;
    if (I < 0 || I >= Rows()) {
      FRefused = true;
      return;
    }
    const int F = FFillFirst[size_t(I)], L = FFillLast[size_t(I)];
    if (F <= L && X >= F - 1 && X <= L + 1) {
      if (X == F - 1) FEdge[size_t(I)] |= 1;
      if (X == L + 1) FEdge[size_t(I)] |= 2;
    } else {
      FLoose.push_back({Y, X});
    }
  }
  bool Refused() const { return FRefused; }
  // The rows' first and last pixels into Out; false when a row's pixels are not one run.
  bool Give(TRowSpans& Out);

 private:
  int FTop;
  std::vector<int> FFillFirst, FFillLast;
  std::vector<uint8_t> FEdge;  // 1: the pixel before the span, 2: the one after
  std::vector<std::pair<int, int>> FLoose;  // (row, column) of pen pixels away from the span
  bool FRefused = false;
};

bool TSpanRows::Give(TRowSpans& Out) {
  if (FRefused) return false;
  const int N = Rows();
  std::vector<int> First(static_cast<size_t>(N)), Last(static_cast<size_t>(N));
  for (int I = 0; I < N; ++I) {
    const int F = FFillFirst[size_t(I)], L = FFillLast[size_t(I)];
    First[size_t(I)] = F <= L ? F - (FEdge[size_t(I)] & 1) : INT_MAX;
    Last[size_t(I)] = F <= L ? L + ((FEdge[size_t(I)] >> 1) & 1) : INT_MIN;
  }
  // The loose pixels by row (counted, then placed), each row's left to right.
  std::vector<int> Start(static_cast<size_t>(N) + 1, 0);
  for (const auto& [Y, X] : FLoose) ++Start[size_t(Y - FTop) + 1];
  for (int I = 0; I < N; ++I) Start[size_t(I) + 1] += Start[size_t(I)];
  std::vector<int> Xs(FLoose.size());
  {
    std::vector<int> Next(Start.begin(), Start.end() - 1);
    for (const auto& [Y, X] : FLoose) Xs[size_t(Next[size_t(Y - FTop)]++)] = X;
  }
  // Each row's loose pixels must join its run on one side or the other.
  for (int I = 0; I < N; ++I) {
    int* B = Xs.data() + Start[size_t(I)];
    int* E = Xs.data() + Start[size_t(I) + 1];
    if (B == E) continue;
    if (!std::is_sorted(B, E)) std::sort(B, E);
    E = std::unique(B, E);
    int RunFirst = First[size_t(I)], RunLast = Last[size_t(I)];
    if (RunFirst > RunLast) {
      // No run yet: the pixels themselves must follow one another.
      RunFirst = RunLast = *B;
      for (const int* X = B + 1; X != E; ++X) {
        if (*X != RunLast + 1) return false;
        RunLast = *X;
      }
    } else {
      // Left of the run from the nearest outwards, then right of it.
      int* Right = std::lower_bound(B, E, RunFirst);
      for (int* X = Right; X-- != B;) {
        if (*X != RunFirst - 1) return false;
        RunFirst = *X;
      }
      for (const int* X = Right; X != E; ++X) {
        if (*X != RunLast + 1) return false;
        RunLast = *X;
      }
    }
    First[size_t(I)] = RunFirst;
    Last[size_t(I)] = RunLast;
  }
  Out.Top = FTop;
  Out.First = std::move(First);
  Out.Last = std::move(Last);
  return true;
}

// ---- The pen: a one-pixel line walked in 26.6 fixed point, one pixel a row (steep
// lines) or a column (flat ones), with the pixel where two lines meet drawn once and a
// pixel put in where two lines would leave a gap at a turn.

constexpr int CapBegin = 1, CapEnd = 2;
enum TDirection { NoDirection = 0, TopToBottom = 1, BottomToTop = 2, LeftToRight = 4, RightToLeft = 8 };
constexpr int VerticalMask = 3, HorizontalMask = 12;

int ToFixed26(double V) { return static_cast<int>(V * 64.); }

int FixedDiv16(int X, int Y) {
  if (std::abs(X) > 0x7fff) return static_cast<int>(static_cast<int64_t>(X) * (1 << 16) / Y);
  return X * (1 << 16) / Y;
}

int SwapCaps(int Caps) { return ((Caps & CapBegin) << 1) | ((Caps & CapEnd) >> 1); }

void CapAdjust(int Caps, int& A1, int& A2, int& B, int BInc) {
  if (Caps & CapBegin) {
    A1 -= 32;
    B -= BInc >> 1;
  }
  if (Caps & CapEnd) A2 += 32;
}

class TPenWalk {
 public:
  explicit TPenWalk(TSpanRows& Rows) : FRows(Rows) {}

  // Where a closed outline's last line would end, so that its first line meets it.
  void LastPointOf(double RX1, double RY1, double RX2, double RY2);
  void Line(double RX1, double RY1, double RX2, double RY2, int Caps);
  void Cubic(const TCubic& C);

 private:
  struct TPix {
    int X, Y;
  };
  // Steps along the major axis A (rows for steep lines) with the minor coordinate B.
  template <bool Steep>
  void Walk(int A1, int B1, int A2, int B2, int Caps);
  void Subdivide(TPointF* P, int Level);

  TSpanRows& FRows;
  TPix FLast{INT_MIN, INT_MIN};
  int FLastDir = NoDirection;
  bool FLastAxisAligned = false;
};

void TPenWalk::LastPointOf(double RX1, double RY1, double RX2, double RY2) {
  FLastDir = NoDirection;
  int X1 = ToFixed26(RX1), Y1 = ToFixed26(RY1), X2 = ToFixed26(RX2), Y2 = ToFixed26(RY2);
  const int DX = std::abs(X2 - X1), DY = std::abs(Y2 - Y1);
  const bool Steep = DX < DY;
  if (!Steep && DX == 0) return;
  // In the major axis' terms.
  int A1 = Steep ? Y1 : X1, A2 = Steep ? Y2 : X2, B1 = Steep ? X1 : Y1, B2 = Steep ? X2 : Y2;
  bool Swapped = false;
  if (A1 > A2) {
    Swapped = true;
    std::swap(A1, A2);
    std::swap(B1, B2);
  }
  const int BInc = FixedDiv16(B2 - B1, A2 - A1);
  int B = B1 * (1 << 10);
  const int A = (A1 + 32) >> 6, AS = (A2 + 32) >> 6;
  if (A == AS) return;
  B += ((A * (1 << 6)) + 32 - A1) * BInc >> 6;
  TPix P;
  if (Swapped) P = Steep ? TPix{B >> 16, A} : TPix{A, B >> 16};
  else P = Steep ? TPix{(B + (AS - A - 1) * BInc) >> 16, AS - 1} : TPix{AS - 1, (B + (AS - A - 1) * BInc) >> 16};
  FLast = P;
  FLastDir = Steep ? (Swapped ? BottomToTop : TopToBottom) : (Swapped ? RightToLeft : LeftToRight);
  FLastAxisAligned = std::abs(BInc) < (1 << 14);
}

void TPenWalk::Line(double RX1, double RY1, double RX2, double RY2, int Caps) {
  const int X1 = ToFixed26(RX1), Y1 = ToFixed26(RY1), X2 = ToFixed26(RX2), Y2 = ToFixed26(RY2);
  if (std::abs(X2 - X1) < std::abs(Y2 - Y1)) Walk<true>(Y1, X1, Y2, X2, Caps);
  else Walk<false>(X1, Y1, X2, Y2, Caps);
}

template <bool Steep>
void TPenWalk::Walk(int A1, int B1, int A2, int B2, int Caps) {
  const auto Pix = [](int A, int B) { return Steep ? TPix{B, A} : TPix{A, B}; };
  const auto MajorOf = [](const TPix& P) { return Steep ? P.Y : P.X; };
  TPix Last = FLast;
  if (!Steep && A1 == A2) {
    FLast = Last;
    return;
  }
  int Dir = Steep ? TopToBottom : LeftToRight;
  bool Swapped = false;
  if (A1 > A2) {
    Swapped = true;
    std::swap(A1, A2);
    std::swap(B1, B2);
    Caps = SwapCaps(Caps);
    Dir = Steep ? BottomToTop : RightToLeft;
  }
  const int BInc = FixedDiv16(B2 - B1, A2 - A1);
  int B = B1 * (1 << 10);
  if ((FLastDir ^ (Steep ? VerticalMask : HorizontalMask)) == Dir) Caps |= Swapped ? CapEnd : CapBegin;
  CapAdjust(Caps, A1, A2, B, BInc);
  int A = (A1 + 32) >> 6, AS = (A2 + 32) >> 6;
  const int Round = BInc > 0 ? 32 : 0;
  if ((Caps & CapBegin) && MajorOf(FLast) == A + 1) ++A;
  if (A != AS) {
    B += ((A * (1 << 6)) + Round - A1) * BInc >> 6;
    TPix First = Pix(A, B >> 16);
    Last = Pix(AS - 1, (B + (AS - A - 1) * BInc) >> 16);
    if (Swapped) std::swap(First, Last);
    const bool AxisAligned = std::abs(BInc) < (1 << 14);
    if (FLast.X > INT_MIN) {
      if (First.X == FLast.X && First.Y == FLast.Y) {
        // The pixel the last line ended on is not drawn again.
        if (Swapped) {
          --AS;
        } else {
          ++A;
          B += BInc;
        }
      } else if (FLastDir != Dir &&
                 (((AxisAligned && FLastAxisAligned) && FLast.X != First.X && FLast.Y != First.Y) ||
                  (std::abs(FLast.X - First.X) > 1 || std::abs(FLast.Y - First.Y) > 1))) {
        // A gap at the turn: one pixel more.
        if (Swapped) {
          ++AS;
        } else {
          --A;
          B -= BInc;
        }
      } else if (FLastDir == Dir && std::abs(FLast.X - First.X) <= 1 && std::abs(FLast.Y - First.Y) > 1) {
        // (The same test, in columns and rows, for steep and flat lines alike.)
        B += BInc >> 1;
        const int M = Swapped ? (B >> 16) : ((B + (AS - A - 1) * BInc) >> 16);
        Last = Steep ? TPix{M, Last.Y} : TPix{Last.X, M};
      }
    }
    FLastDir = Dir;
    FLastAxisAligned = AxisAligned;
    do {
      const TPix P = Pix(A, B >> 16);
      FRows.Pixel(P.X, P.Y);
      B += BInc;
    } while (++A < AS);
  }
  FLast = Last;
}

// Halves a cubic held end first (P[0] the end, P[3] the start) into P[0..3] (the second
// half) and P[3..6] (the first), one coordinate at a time.
void SplitCoordinate(TPointF* P, double TPointF::*V) {
  const double Half = .5;
  P[6].*V = P[3].*V;
  double C = P[1].*V;
  const double D = P[2].*V;
  double A = P[1].*V = (P[0].*V + C) * Half;
  double B = P[5].*V = (P[3].*V + D) * Half;
  C = (C + D) * Half;
  P[2].*V = A = (A + C) * Half;
  P[4].*V = B = (B + C) * Half;
  P[3].*V = (A + B) * Half;
}

void SplitCubic(TPointF* P) {
  SplitCoordinate(P, &TPointF::X);
  SplitCoordinate(P, &TPointF::Y);
}

void TPenWalk::Subdivide(TPointF* P, int Level) {
  if (Level) {
    const double DX = P[3].X - P[0].X, DY = P[3].Y - P[0].Y;
    const double Len = 0.25 * (std::abs(DX) + std::abs(DY));
    if (std::abs(DX * (P[0].Y - P[2].Y) - DY * (P[0].X - P[2].X)) >= Len ||
        std::abs(DX * (P[0].Y - P[1].Y) - DY * (P[0].X - P[1].X)) >= Len) {
      SplitCubic(P);
      --Level;
      Subdivide(P + 3, Level);
      Subdivide(P, Level);
      return;
    }
  }
  Line(P[3].X, P[3].Y, P[0].X, P[0].Y, 0);
}

void TPenWalk::Cubic(const TCubic& C) {
  constexpr int MaxLevels = 6;
  TPointF P[3 * MaxLevels + 4];
  P[3] = C.P1;
  P[2] = C.P2;
  P[1] = C.P3;
  P[0] = C.P4;
  Subdivide(P, MaxLevels);
}

// ---- The brush: the outline flattened into a polygon (curves halved until flat), its
// points in 26.6 fixed point, and each row filled between its crossings with the
// polygon's edges taken at the row's centre, the edges stepped in 16.16 fixed point.

void Flatten(const TCubic& First, std::vector<TPointF>& Poly) {
  constexpr double Threshold = 0.25;
  TCubic Stack[10];
  int Levels[10];
  Stack[0] = First;
  Levels[0] = 9;
  int Top = 0;
  const auto Mid = [](const TPointF& L, const TPointF& R) { return TPointF{(L.X + R.X) * .5, (L.Y + R.Y) * .5}; };
  while (Top >= 0) {
    TCubic* B = &Stack[Top];
    const double Y4Y1 = B->P4.Y - B->P1.Y, X4X1 = B->P4.X - B->P1.X;
    double L = std::abs(X4X1) + std::abs(Y4Y1), D;
    if (L > 1.) {
      D = std::abs(X4X1 * (B->P1.Y - B->P2.Y) - Y4Y1 * (B->P1.X - B->P2.X)) +
          std::abs(X4X1 * (B->P1.Y - B->P3.Y) - Y4Y1 * (B->P1.X - B->P3.X));
    } else {
      D = std::abs(B->P1.X - B->P2.X) + std::abs(B->P1.Y - B->P2.Y) + std::abs(B->P1.X - B->P3.X) +
          std::abs(B->P1.Y - B->P3.Y);
      L = 1.;
    }
    if (D < Threshold * L || Levels[Top] == 0) {
      Poly.push_back(B->P4);
      --Top;
    } else {
      const TPointF M12 = Mid(B->P1, B->P2), M23 = Mid(B->P2, B->P3), M34 = Mid(B->P3, B->P4);
      const TPointF M1223 = Mid(M12, M23), M2334 = Mid(M23, M34), M = Mid(M1223, M2334);
      const TCubic Head{B->P1, M12, M1223, M}, Tail{M, M2334, M34, B->P4};
      B[1] = Head;
      B[0] = Tail;
      Levels[Top + 1] = --Levels[Top];
      ++Top;
    }
  }
}

struct TFixedPoint {
  int X, Y;
};

int ToFixed26Rounded(double V) { return V >= 0 ? static_cast<int>(V * 64. + 0.5) : -static_cast<int>(-V * 64. + 0.5); }

// Fills the closed polygon Poly (even-odd), row by row. False when a row crosses it more
// than four times (not a shape followed here).
bool FillPolygon(const std::vector<TPointF>& Poly, TSpanRows& Rows) {
  std::vector<TFixedPoint> P;
  P.reserve(Poly.size());
  for (const TPointF& Q : Poly) P.push_back({ToFixed26Rounded(Q.X), ToFixed26Rounded(Q.Y)});
  const int N = Rows.Rows();
  constexpr int MaxCross = 4;
  std::vector<int> CrossX(size_t(N) * MaxCross), CrossW(size_t(N) * MaxCross);
  std::vector<uint8_t> Count(size_t(N), 0);
  bool Fits = true;
  for (size_t J = 0; J + 1 < P.size(); ++J) {
    TFixedPoint A = P[J], B = P[J + 1];
    int Winding = 1;
    if (A.Y > B.Y) {
      std::swap(A, B);
      Winding = -1;
    }
    const int ITop = (A.Y + 32) >> 6, IBottom = (B.Y - 32) >> 6;
    if (ITop > IBottom) continue;
    const int AFP = 32768 + A.X * (1 << 10);
    int XFP = AFP, SlopeFP = 0;
    if (B.X != A.X) {
      const double Slope = (B.X - A.X) / double(B.Y - A.Y);
      SlopeFP = static_cast<int>(Slope * 65536.);
      XFP = AFP + static_cast<int>((static_cast<int64_t>(SlopeFP) *
                                    static_cast<int64_t>((ITop << 16) + 32768 - A.Y * (1 << 10))) >> 16);
    }
    for (int Y = ITop; Y <= IBottom; ++Y, XFP += SlopeFP) {
      const int I = Y - Rows.Top();
      if (I < 0 || I >= N || Count[size_t(I)] == MaxCross) {
        Fits = false;
        continue;
      }
      const size_t K = size_t(I) * MaxCross + Count[size_t(I)]++;
      CrossX[K] = XFP >> 16;
      CrossW[K] = Winding;
    }
  }
  if (!Fits) return false;
  for (int I = 0; I < N; ++I) {
    const int C = Count[size_t(I)];
    if (C == 0) continue;
    int* X = &CrossX[size_t(I) * MaxCross];
    int* W = &CrossW[size_t(I) * MaxCross];
    // In order along the row (crossings at one column add their windings).
    for (int K = 1; K < C; ++K)
      for (int M = K; M > 0 && X[M - 1] > X[M]; --M) {
        std::swap(X[M - 1], X[M]);
        std::swap(W[M - 1], W[M]);
      }
    int From = 0, Winding = 0;
    for (int K = 0; K < C; ++K) {
      if ((Winding & 1) && X[K] > From) Rows.Fill(From, X[K] - 1, Rows.Top() + I);
      From = X[K];
      Winding += W[K];
    }
  }
  return true;
}

}  // namespace

bool RoundRectRowSpans(const TRect& R, int X3, int Y3, const TRect& Bounds, TRowSpans& Out) {
  Out = TRowSpans();
  const int L = std::min(R.Left, R.Right), T = std::min(R.Top, R.Bottom), Rt = std::max(R.Left, R.Right),
            Bt = std::max(R.Top, R.Bottom);
  if (Rt - L < 2 || Bt - T < 2 || X3 <= 0 || Y3 <= 0) return false;
  if (L < Bounds.Left + 2 || T < Bounds.Top + 2 || Rt > Bounds.Right - 2 || Bt > Bounds.Bottom - 2) return false;
  // The outline the canvas hands to the engine: the rectangle one pixel smaller than R,
  // corners of quarter ellipses made of cubic curves.
  const double W = Rt - L - 1, H = Bt - T - 1;
  const double X1 = L, Y1 = T, X2 = L + W, Y2 = T + H;
  const double XR = std::min(X3 / 2.0, W / 2), YR = std::min(Y3 / 2.0, H / 2);
  constexpr double Kappa = 0.5522847498;
  const TPointF P[17] = {{X1 + XR, Y1},
                         {X2 - XR, Y1},
                         {X2 - (1 - Kappa) * XR, Y1},
                         {X2, Y1 + (1 - Kappa) * YR},
                         {X2, Y1 + YR},
                         {X2, Y2 - YR},
                         {X2, Y2 - (1 - Kappa) * YR},
                         {X2 - (1 - Kappa) * XR, Y2},
                         {X2 - XR, Y2},
                         {X1 + XR, Y2},
                         {X1 + (1 - Kappa) * XR, Y2},
                         {X1, Y2 - (1 - Kappa) * YR},
                         {X1, Y2 - YR},
                         {X1, Y1 + YR},
                         {X1, Y1 + (1 - Kappa) * YR},
                         {X1 + (1 - Kappa) * XR, Y1},
                         {X1 + XR, Y1}};
  TSpanRows Rows(T - 1, Bt - T + 2);
  // The brush first: the sides, each followed by its corner.
  std::vector<TPointF> Poly;
  Poly.reserve(256);
  Poly.push_back(P[0]);
  for (int Side = 0; Side < 4; ++Side) {
    const int K = 1 + 4 * Side;
    Poly.push_back(P[K]);
    Flatten(TCubic{P[K], P[K + 1], P[K + 2], P[K + 3]}, Poly);
  }
  if (!FillPolygon(Poly, Rows)) return false;
  // Then the pen along the same outline, closed: its first line meets the last.
  TPenWalk Pen(Rows);
  Pen.LastPointOf(P[15].X, P[15].Y, P[16].X, P[16].Y);
  for (int Side = 0; Side < 4; ++Side) {
    const int K = 4 * Side;
    Pen.Line(P[K].X, P[K].Y, P[K + 1].X, P[K + 1].Y, 0);
    Pen.Cubic(TCubic{P[K + 1], P[K + 2], P[K + 3], P[K + 4]});
  }
  return Rows.Give(Out);
}

bool EllipseRowSpans(const TRect& R, const TRect& Bounds, TRowSpans& Out) {
  Out = TRowSpans();
  const int L = std::min(R.Left, R.Right), T = std::min(R.Top, R.Bottom), Rt = std::max(R.Left, R.Right),
            Bt = std::max(R.Top, R.Bottom);
  const int W = Rt - L, H = Bt - T;
  if (W < 3 || H < 3 || W > 3 * H || H > 3 * W) return false;
  if (L < Bounds.Left + 2 || T < Bounds.Top + 2 || Rt > Bounds.Right - 2 || Bt > Bounds.Bottom - 2) return false;
  // The canvas hands the engine the rectangle one pixel smaller than R; the engine walks a
  // quarter of the ellipse by the midpoint rule, each step's run of pixels mirrored into the
  // four quarters, the brush filling each row between them.
  const int RW = W - 1, RH = H - 1;
  std::vector<int> First(static_cast<size_t>(H), INT_MAX), Last(static_cast<size_t>(H), INT_MIN);
  const int Right0 = L + (RW + 1) / 2, Down0 = T + RH / 2;
  const auto Run = [&](int X, int Y) {
    const int Right = Right0 + X, Left = 2 * L + RW - Right;
    const int Bottom = Down0 + Y, Top = 2 * T + RH - Bottom;
    for (const int Row : {Top, Bottom}) {
      const size_t I = size_t(Row - T);
      First[I] = std::min(First[I], Left);
      Last[I] = std::max(Last[I], Right);
    }
  };
  const double A = double(RW) / 2, B = double(RH) / 2;
  double D = B * B - (A * A * B) + 0.25 * A * A;
  int X = 0, Y = (RH + 1) / 2;
  // Steps mostly across.
  while (A * A * (2 * Y - 1) > 2 * B * B * (X + 1)) {
    if (D < 0) {
      D += B * B * (2 * X + 3);
      ++X;
    } else {
      D += B * B * (2 * X + 3) + A * A * (-2 * Y + 2);
      Run(X, Y);
      ++X;
      --Y;
    }
  }
  Run(X, Y);
  // Steps mostly down.
  D = B * B * (X + 0.5) * (X + 0.5) + A * A * ((Y - 1) * (Y - 1) - B * B);
  const int MinY = RH & 1;
  while (Y > MinY) {
    if (D < 0) {
      D += B * B * (2 * X + 2) + A * A * (-2 * Y + 3);
      ++X;
    } else {
      D += A * A * (-2 * Y + 3);
    }
    --Y;
    Run(X, Y);
  }
  Out.Top = T;
  Out.First = std::move(First);
  Out.Last = std::move(Last);
  return true;
}
