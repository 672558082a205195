#include "pixel/PlaneBlur.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "pixel/Convolution.h"
#include "pixel/FastDiv.h"
#include "pixel/MatrixConst.h"
#include "pixel/Parallel.h"

namespace {

// One pass of a one-dimensional kernel as the convolution makes it: the cells that weigh
// with their offsets from the centre, the divisor and the offset added after it.
struct TLine {
  std::vector<int> Offsets;
  std::vector<int32_t> Weights;
  TFastDiv Div{1};
  int Offset = 0;
  // A window of one value gives that value back: its samples may be left as they are.
  bool KeepsFlat = false;

  TLine(const TFilterMatrix& M, bool Across) {
    const int N = Across ? M.Width() : M.Height();
    const int Half = (N - 1) / 2;
    for (int k = 0; k < N; ++k)
      if (const int W = Across ? M.GetValueXY(k, 0) : M.GetValueXY(0, k)) {
        Offsets.push_back(k - Half);
        Weights.push_back(W);
      }
    const int D = M.Divisor() == 0 ? 1 : M.Divisor();
    Div = TFastDiv(D);
    Offset = M.Offset();
    KeepsFlat = Offset == 0 && D == M.CalcDefaultDivisor() && D > 0;
  }
  int Before() const { return Offsets.empty() ? 0 : std::max(0, -Offsets.front()); }
  int After() const { return Offsets.empty() ? 0 : std::max(0, Offsets.back()); }
  uint8_t Store(int32_t S) const {
    const int32_t Q = Div.Div(S) + Offset;
    return uint8_t(Q < 0 ? 0 : (Q > 255 ? 255 : Q));
  }
};

using TRuns = std::vector<std::pair<int, int>>;

// Adds [From, To) to Runs (kept in order), joined to the last run when they touch.
void AddRun(TRuns& Runs, int From, int To) {
  if (From >= To) return;
  if (!Runs.empty() && From <= Runs.back().second) {
    Runs.back().second = std::max(Runs.back().second, To);
    return;
  }
  Runs.emplace_back(From, To);
}

// The places x of N where A[x] differs from B[x] (B nullptr: from A[x - 1]), widened by
// Low before and High after, cut to 0..N, as runs.
void ChangeRuns(const uint8_t* A, const uint8_t* B, int N, int Low, int High, TRuns& Runs) {
  Runs.clear();
  for (int x = B ? 0 : 1; x < N; ++x)
    if (A[x] != (B ? B[x] : A[x - 1])) AddRun(Runs, std::max(0, x - Low), std::min(N, x + High + 1));
}

}  // namespace

void GaussianBlurPlane(uint8_t* Plane, int Width, int Height, ptrdiff_t Stride, int Radius) {
  if (!Plane || Width <= 0 || Height <= 0 || Radius <= 0) return;
  // The weights of GaussianBlur: a row kernel, then a column kernel.
  const TLine Across(*PowerDiscMatrix(Radius, 0, 1.69, 1.0), true);
  const TLine Down(*PowerDiscMatrix(0, Radius, 1.69, 1.0), false);
  if (Across.Weights.empty() || Down.Weights.empty()) return;
  const size_t W = size_t(Width);
  // Along the rows into a plane of their own (the column pass reads rows as they were
  // after this one), the edge pixels repeated on either side. Only the samples whose
  // window holds more than one value are summed: a mask or a shape is mostly flat.
  Parallel::TScratch Kept(W * size_t(Height));
  uint8_t* const Rows = Kept.Data();
  const int HX = Across.Before(), RX = Across.After();
  const int Band = Parallel::RowsPerBand(Width, 8);
  Parallel::ForBands(Height, Band, [&](int Begin, int End) {
    std::vector<uint8_t> Padded(W + size_t(HX + RX));
    std::vector<int32_t> Acc(W);
    TRuns Runs;
    for (int y = Begin; y < End; ++y) {
      const uint8_t* Src = Plane + y * Stride;
      uint8_t* Out = Rows + size_t(y) * W;
      if (Across.KeepsFlat) {
        // A change between x - 1 and x reaches the samples from x - After to x - 1 + Before.
        ChangeRuns(Src, nullptr, Width, RX, HX - 1, Runs);
        std::copy_n(Src, W, Out);
      } else {
        Runs.assign(1, {0, Width});
      }
      if (Runs.empty()) continue;
      std::copy_n(Src, W, Padded.data() + HX);
      std::fill_n(Padded.data(), HX, Src[0]);
      std::fill_n(Padded.data() + HX + W, RX, Src[W - 1]);
      for (const auto& [From, To] : Runs) {
        int32_t* A = Acc.data();
        std::fill(A + From, A + To, 0);
        for (size_t c = 0; c < Across.Weights.size(); ++c) {
          const uint8_t* S = Padded.data() + HX + Across.Offsets[c];
          const int32_t K = Across.Weights[c];
          for (int x = From; x < To; ++x) A[x] += K * S[x];
        }
        for (int x = From; x < To; ++x) Out[x] = Across.Store(A[x]);
      }
    }
  });
  // Down the columns, the top and bottom rows repeated beyond the plane; again only where
  // the rows of the window differ.
  const int Up = Down.Before(), Below = Down.After();
  std::vector<TRuns> RowChanges(Down.KeepsFlat ? size_t(Height) : 0);
  if (Down.KeepsFlat)
    Parallel::ForBands(Height, Band, [&](int Begin, int End) {
      for (int y = std::max(Begin, 1); y < End; ++y)
        ChangeRuns(Rows + size_t(y) * W, Rows + size_t(y - 1) * W, Width, 0, 0, RowChanges[size_t(y)]);
    });
  Parallel::ForBands(Height, Band, [&](int Begin, int End) {
    std::vector<int32_t> Acc(W);
    TRuns Runs, Merged;
    for (int y = Begin; y < End; ++y) {
      uint8_t* Out = Plane + y * Stride;
      if (Down.KeepsFlat) {
        // Rows y - Up .. y + Below are alike where no row from y - Up + 1 to y + Below
        // changes from the one above it.
        std::copy_n(Rows + size_t(y) * W, W, Out);
        Runs.clear();
        for (int r = std::max(1, y - Up + 1); r <= std::min(Height - 1, y + Below); ++r)
          Runs.insert(Runs.end(), RowChanges[size_t(r)].begin(), RowChanges[size_t(r)].end());
        std::sort(Runs.begin(), Runs.end());
        Merged.clear();
        for (const auto& [From, To] : Runs) AddRun(Merged, From, To);
      } else {
        Merged.assign(1, {0, Width});
      }
      for (const auto& [From, To] : Merged) {
        int32_t* A = Acc.data();
        std::fill(A + From, A + To, 0);
        for (size_t c = 0; c < Down.Weights.size(); ++c) {
          const int r = std::clamp(y + Down.Offsets[c], 0, Height - 1);
          const uint8_t* S = Rows + size_t(r) * W;
          const int32_t K = Down.Weights[c];
          for (int x = From; x < To; ++x) A[x] += K * S[x];
        }
        for (int x = From; x < To; ++x) Out[x] = Down.Store(A[x]);
      }
    }
  });
}
