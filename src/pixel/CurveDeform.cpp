/*
 * Smooths a list of offsets and redraws a bitmap with each column or row displaced by the offset
 * for its place. DeformByOffsets turns the offsets into one table of shifts, then works back from
 * each destination pixel, sampling the source at the shifted position. DeformedLayerSize gives the
 * enlarged size for layer mode, so the two must keep the same flatness test and scale. Rows are
 * drawn in parallel bands that share the source and the table and write separate destination rows.
 */
#include "pixel/CurveDeform.h"

#include <algorithm>
#include <cmath>

#include "pixel/BmpData24.h"
#include "pixel/FilterEvent.h"
#include "pixel/Parallel.h"
#include "pixel/RectUtils.h"
#include "platform/Arith.h"

// The half-width shrinks near the ends to limit how far a window leaves the list. With offsets 0,
// 3, 6 and Count 2 the windows are -1..1, -1..3 and 1..3, and the results 1, 3 and 5.
TDeformPoints SmoothOffsets(const std::vector<int>& Offsets, int Count) {
  const int N = int(Offsets.size());
  TDeformPoints Out(size_t(std::max(N, 0)));
  if (N == 0) return Out;
  const int L = N - 1;
  // Running sums: the mean of a window is two reads whatever its width.
  std::vector<double> Sum(size_t(N) + 1, 0.0);
  for (int i = 0; i < N; ++i) Sum[size_t(i) + 1] = Sum[size_t(i)] + Offsets[size_t(i)];
  // The sum of entries A..B, places outside the list reading its first or last entry.
  auto Range = [&](int A, int B) {
    double S = 0;
    if (A < 0) {
      S += double(std::min(B, -1) - A + 1) * Offsets[0];
      A = 0;
    }
    if (B > L) {
      S += double(B - std::max(A, L + 1) + 1) * Offsets[size_t(L)];
      B = L;
    }
    if (A <= B) S += Sum[size_t(B) + 1] - Sum[size_t(A)];
    return S;
  };
  for (int i = 0; i < N; ++i) {
    int r = Count;
    if (i < Count) r = i + 1;
    else if (i > L - Count) r = L - i + 1;
    Out[size_t(i)] = float(Range(i - r, i + r) / (2 * r + 1));
  }
  return Out;
}

namespace {

// The scale the offsets are applied with: 0 takes their spacing, more than 3 counts as 3.
double EffectiveScale(double Scale, double Step) {
  if (Scale == 0) Scale = Step;
  return std::min(Scale, 3.0);
}

}  // namespace

void DeformedLayerSize(int Width, int Height, bool Horizontal, const TDeformPoints& Points, double Scale,
                       int& NewWidth, int& NewHeight) {
  NewWidth = Width;
  NewHeight = Height;
  const int n = int(Points.size());
  if (n < DeformMinOffsets) return;
  const auto [Lo, Hi] = std::minmax_element(Points.begin(), Points.end());
  if (*Hi - *Lo < DeformFlatRange) return;
  const double Step = double(Horizontal ? Width : Height) / n;
  // With 600 columns, 200 offsets and Scale 0 the step is 3, so offsets ranging over 10 add 30
  // rows.
  const int Grow = Round((double(*Hi) - *Lo) * EffectiveScale(Scale, Step));
  if (Horizontal) NewHeight += Grow;
  else NewWidth += Grow;
}

void DeformByOffsets(TBitmap* Src, TBitmap* Dest, bool Horizontal, const TDeformPoints& Points, double Scale,
                     TColor BackColor, TRect Rect, TAntialiasMode Mode, bool LayerMode) {
  // Src is read at displaced positions while Dest is written, so they must be different bitmaps.
  if (!Src || !Dest || Src == Dest || Src->Empty()) return;
  const int n = int(Points.size());
  if (n < DeformMinOffsets) return;
  const auto [LoIt, HiIt] = std::minmax_element(Points.begin(), Points.end());
  const double Lo = *LoIt, Hi = *HiIt;
  if (Hi - Lo < DeformFlatRange) {
    Dest->Assign(Src);
    return;
  }
  TRect R;
  TRect Sel;
  double Step, K = 0;
  double S;
  if (!LayerMode) {
    R = Rect;
    ClipRectToBitmap(R, Src);
    if (R.IsEmpty()) return;
    EnsureBitmap24(Dest, Src->Width(), Src->Height(), clWhite);
    Step = double(Horizontal ? R.Width() : R.Height()) / n;
    S = EffectiveScale(Scale, Step);
    Sel = R;
  } else {
    int W = 0, H = 0;
    DeformedLayerSize(Src->Width(), Src->Height(), Horizontal, Points, Scale, W, H);
    Step = double(Horizontal ? Src->Width() : Src->Height()) / n;
    S = EffectiveScale(Scale, Step);
    SetBitmap24(Dest, W, H, clWhite);
    R = BitmapRect(Dest);
    // Makes each shift -(offset - Lo) * S, so the lowest offset stays in place and the highest
    // moves by the full growth: Lo -2, Hi 8 and S 3 give shifts from 0 to -30.
    K = Lo * S;
    Sel = BitmapRect(Src);
  }
  // The shift of each column (row) of R, worked out once.
  const int Span = Horizontal ? R.Width() : R.Height();
  std::vector<double> Shift(static_cast<size_t>(Span));
  for (int j = 0; j < Span; ++j) {
    // Rounding can reach n at the far end: with Step 3 and 200 offsets, j 599 gives 200, which is
    // held to 199.
    const int i = std::min(Round(j / Step), n - 1);
    // Negated because the shift is added to a destination coordinate to find its source: a
    // positive offset moves the picture down or right.
    Shift[size_t(j)] = -double(Points[size_t(std::max(i, 0))]) * S + K;
  }
  const bool OwnBack = BackColor == clNone && !LayerMode;

  ProgressStep(0, R.Height());
  TProgressGuard Guard;
  TBandProgress Progress;
  Parallel::ForBands(R.Height(), Parallel::RowsPerBand(R.Width()), [&](int Begin, int End) {
    // One sampler a band: its back colour may change from pixel to pixel.
    TScanLinesManagerEx M(Src, Sel);
    M.SetAntialiasMode(Mode);
    if (!OwnBack) SetSamplerBackground(M, BackColor);
    for (int y = R.Top + Begin; y < R.Top + End; ++y) {
      if (!Progress.Step()) break;
      TRGB* Row = RGBRow(Dest, y);
      const TRGB* Own = OwnBack ? RGBRow(Src, y) : nullptr;
      const double RowShift = Horizontal ? 0 : Shift[size_t(y - R.Top)];
      for (int x = R.Left; x < R.Right; ++x) {
        if (Own) M.SetBackColor(Own[x]);
        if (Horizontal)
          Row[x] = M.GetPixel_A(x, y + Shift[size_t(x - R.Left)]);
        else
          Row[x] = M.GetPixel_A(x + RowShift, y);
      }
    }
  });
}
