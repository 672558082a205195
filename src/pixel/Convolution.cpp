#include "pixel/Convolution.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <numeric>

#include "platform/Arith.h"
#include "pixel/FastDiv.h"

TFilterMatrix::TFilterMatrix(int Width, int Height)
    : FWidth(std::max(Width, 0)), FHeight(std::max(Height, 0)) {
  FValues.assign(static_cast<size_t>(FWidth) * FHeight, 0);
}

void TFilterMatrix::Assign(const TFilterMatrix* M) {
  FValues.clear();
  FWidth = FHeight = FDivisor = FOffset = 0;
  if (!M) return;
  FValues = M->FValues;
  FWidth = M->FWidth;
  FHeight = M->FHeight;
  FDivisor = M->FDivisor;
  FOffset = M->FOffset;
}

int TFilterMatrix::CalcDefaultDivisor() const {
  return std::accumulate(FValues.begin(), FValues.end(), 0);
}

void TFilterMatrix::SetRadius(double Radius) {
  if (Radius <= 0 || Frac(Radius) == 0) return;
  const int Side = 2 * Trunc(Radius) + 3;
  if (FWidth != Side || FHeight != Side) return;
  const int F = Round(Frac(Radius) * 10);
  for (int y = 0; y < FHeight; ++y)
    for (int x = 0; x < FWidth; ++x) {
      const bool Ring = x == 0 || y == 0 || x == FWidth - 1 || y == FHeight - 1;
      SetValueXY(x, y, GetValueXY(x, y) * (Ring ? F : 10));
    }
  FDivisor = CalcDefaultDivisor();
}

// ---- Shared frame ----

bool BeginWindowRoutine(TBitmap* Bitmap, TRect& Rect) {
  if (!Bitmap) return false;
  TRect R;
  if (!IntersectRect(R, Rect, ::Rect(0, 0, Bitmap->Width(), Bitmap->Height()))) return false;
  Rect = R;
  if (!ProgressStep(0, Rect.Height())) return false;
  if (Bitmap->PixelFormat() != pf24bit) Bitmap->SetPixelFormat(pf24bit);
  return true;
}

// ---- Convolve ----

namespace {

struct TKernelCell {
  int DX, DY, W;
};

// Acc[b] = sum over the cells of W[c] x Src[c][b], for b < N (32-bit sums).
GW_HOT_CLONES void SumCells32(int32_t* Acc, const uint8_t* const* Src, const int32_t* W, int Cells, int N) {
  constexpr int Block = 32;
  int b = 0;
  for (; b + Block <= N; b += Block) {
    int32_t A[Block] = {};
    for (int c = 0; c < Cells; ++c) {
      const uint8_t* P = Src[c] + b;
      const int32_t K = W[c];
      for (int j = 0; j < Block; ++j) A[j] += K * P[j];
    }
    for (int j = 0; j < Block; ++j) Acc[b + j] = A[j];
  }
  for (; b < N; ++b) {
    int32_t S = 0;
    for (int c = 0; c < Cells; ++c) S += W[c] * Src[c][b];
    Acc[b] = S;
  }
}

// The plain case (Percent 100, no threshold): N = S div D + Offset limited to a byte.
GW_HOT_CLONES void StoreLimited(uint8_t* Dest, const int32_t* Acc, int N, TFastDiv Div, int32_t Offset) {
  for (int b = 0; b < N; ++b) {
    const int32_t S = Acc[b];
    const uint32_t A = static_cast<uint32_t>(S < 0 ? -S : S);
    int32_t Q = static_cast<int32_t>((static_cast<uint64_t>(A) * Div.Mul) >> Div.Shift);
    if ((S < 0) != Div.Negative) Q = -Q;
    Q += Offset;
    Dest[b] = static_cast<uint8_t>(Q < 0 ? 0 : (Q > 255 ? 255 : Q));
  }
}

inline uint8_t Toward(int O, int64_t N, int Percent) {
  const int64_t V = O + Percent * (N - O) / 100;
  return static_cast<uint8_t>(V < 0 ? 0 : (V > 255 ? 255 : V));
}

}  // namespace

void Convolve(TBitmap* Bitmap, const TFilterMatrix* Matrix, int Percent, int Threshold, TRect Rect) {
  if (!Bitmap || !Matrix || Percent <= 0 || Matrix->Width() <= 0 || Matrix->Height() <= 0) return;
  if (!BeginWindowRoutine(Bitmap, Rect)) return;
  Percent = std::min(Percent, 500);
  const int HX = (Matrix->Width() - 1) / 2, HY = (Matrix->Height() - 1) / 2;
  // A divisor of 0 would divide by zero: it counts as 1.
  const int Divisor = Matrix->Divisor() == 0 ? 1 : Matrix->Divisor();
  const int Offset = Matrix->Offset();
  const int T = std::min(Threshold, 255);

  // The cells that weigh, in the order the window visits them.
  std::vector<TKernelCell> Cells;
  int64_t Bound = 0;
  for (int y = 0; y < Matrix->Height(); ++y)
    for (int x = 0; x < Matrix->Width(); ++x)
      if (const int W = Matrix->GetValueXY(x, y)) {
        Cells.push_back({x - HX, y - HY, W});
        Bound += 255 * std::llabs(W);
      }
  // 32-bit sums and the fast division when no sum can reach 2^30; otherwise 64 bits.
  const bool Narrow = Bound < (int64_t{1} << 30);
  const TFastDiv Div(Divisor);

  // An even-sized kernel reaches one row (column) further below (right of) its centre.
  const int Rows = Matrix->Height(), BelowY = Rows - 1 - HY, RightX = Matrix->Width() - 1 - HX;
  const int W = Rect.Width(), N = W * 3, PadW = W + HX + RightX;
  const bool Pad = HX > 0 || RightX > 0;
  // Rows of the window with their edge pixels repeated on either side.
  std::vector<std::vector<uint8_t>> Padded(Pad ? Rows : 0);
  std::vector<bool> RowUsed(Rows, false);
  for (const auto& C : Cells) RowUsed[C.DY + HY] = true;
  if (Pad)
    for (int k = 0; k < Rows; ++k)
      if (RowUsed[k]) Padded[k].resize(static_cast<size_t>(PadW) * 3);
  std::vector<const uint8_t*> Src(Cells.size());
  std::vector<int32_t> Weights(Cells.size());
  for (size_t c = 0; c < Cells.size(); ++c) Weights[c] = Cells[c].W;
  std::vector<int32_t> Acc(static_cast<size_t>(N));
  std::vector<int64_t> Acc64(Narrow ? 0 : static_cast<size_t>(N));
  std::vector<const uint8_t*> Base(Rows);

  WindowPass(Bitmap, Rect, BelowY, [&](int, const uint8_t* const* WinRows, uint8_t* DestRow) {
    for (int k = 0; k < Rows; ++k) {
      if (!RowUsed[k]) continue;
      const uint8_t* Row = WinRows[BelowY + k - HY] + Rect.Left * 3;
      if (!Pad) {
        Base[k] = Row;
        continue;
      }
      uint8_t* P = Padded[k].data();
      for (int i = 0; i < HX; ++i) std::copy(Row, Row + 3, P + i * 3);
      std::copy(Row, Row + N, P + HX * 3);
      for (int i = 0; i < RightX; ++i) std::copy(Row + N - 3, Row + N, P + (HX + W + i) * 3);
      Base[k] = P;
    }
    for (size_t c = 0; c < Cells.size(); ++c)
      Src[c] = Base[Cells[c].DY + HY] + (Cells[c].DX + HX) * 3;

    uint8_t* D = DestRow + Rect.Left * 3;
    auto Value = [&](int b) -> int64_t {
      if (Narrow) return Div.Div(Acc[b]) + static_cast<int64_t>(Offset);
      return Acc64[b] / Divisor + Offset;
    };
    if (Narrow) {
      SumCells32(Acc.data(), Src.data(), Weights.data(), static_cast<int>(Cells.size()), N);
      if (T <= 0 && Percent == 100) {
        StoreLimited(D, Acc.data(), N, Div, Offset);
        return;
      }
    } else {
      for (int b = 0; b < N; ++b) {
        int64_t S = 0;
        for (size_t c = 0; c < Cells.size(); ++c) S += static_cast<int64_t>(Weights[c]) * Src[c][b];
        Acc64[b] = S;
      }
    }
    if (T <= 0) {
      for (int b = 0; b < N; ++b) {
        const int64_t V = Value(b);
        D[b] = Percent == 100 ? static_cast<uint8_t>(V < 0 ? 0 : (V > 255 ? 255 : V)) : Toward(D[b], V, Percent);
      }
      return;
    }
    for (int i = 0; i < W; ++i) {
      uint8_t* P = D + i * 3;
      const int64_t NB = Value(i * 3), NG = Value(i * 3 + 1), NR = Value(i * 3 + 2);
      const int64_t Change = (P[0] + P[1] + P[2]) - (NB + NG + NR);
      if ((Change < 0 ? -Change : Change) < 3 * T) continue;
      P[0] = Toward(P[0], NB, Percent);
      P[1] = Toward(P[1], NG, Percent);
      P[2] = Toward(P[2], NR, Percent);
    }
  });
}

// ---- Minimum and maximum ----

namespace {

// Keys order the samples by brightness sum first, then by position, so that the smallest
// key is the first darkest sample in visiting order. Positions take the low bits.
template <typename K>
struct TRankKey {
  static constexpr int Bits = sizeof(K) == 4 ? 21 : 40;
  static constexpr K Mask = (K{1} << Bits) - 1;
};

// Out[i] = the smallest of P[i .. i + Window - 1] for i < Count (van Herk / Gil-Werman).
template <typename K>
void SlidingMin(const K* P, int Length, int Window, K* Out, int Count, std::vector<K>& G, std::vector<K>& H) {
  G.resize(Length);
  H.resize(Length);
  for (int j = 0; j < Length; ++j) G[j] = (j % Window == 0) ? P[j] : std::min(G[j - 1], P[j]);
  for (int j = Length - 1; j >= 0; --j)
    H[j] = (j % Window == Window - 1 || j == Length - 1) ? P[j] : std::min(H[j + 1], P[j]);
  for (int i = 0; i < Count; ++i) Out[i] = std::min(H[i], G[i + Window - 1]);
}

template <typename K>
void RankPass(TBitmap* Bitmap, const TRect& R, int HX, int HY, bool Maximum) {
  using Key = TRankKey<K>;
  const int W = R.Width(), Ring = 2 * HY + 1;
  // Per row of the window: the key of the first extreme sample of its horizontal window.
  std::vector<std::vector<K>> RowKeys(Ring, std::vector<K>(W));
  std::vector<int> Tag(Ring, -1);
  std::vector<K> Padded(W + 2 * HX), G, H, Best(W);
  auto RowKeysOf = [&](const uint8_t* Row, std::vector<K>& Out) {
    Row += R.Left * 3;
    auto KeyAt = [&](int i) -> K {
      const uint8_t* P = Row + i * 3;
      const int S = P[0] + P[1] + P[2];
      return (K(Maximum ? 765 - S : S) << Key::Bits) | K(i);
    };
    if (HX == 0) {
      for (int i = 0; i < W; ++i) Out[i] = KeyAt(i);
      return;
    }
    for (int i = 0; i < W; ++i) Padded[HX + i] = KeyAt(i);
    for (int i = 0; i < HX; ++i) {
      Padded[i] = Padded[HX];
      Padded[HX + W + i] = Padded[HX + W - 1];
    }
    SlidingMin(Padded.data(), W + 2 * HX, 2 * HX + 1, Out.data(), W, G, H);
  };
  WindowPass(Bitmap, R, HY, [&](int y, const uint8_t* const* Rows, uint8_t* Dest) {
    const int First = std::max(R.Top, y - HY), Last = std::min(R.Bottom - 1, y + HY);
    for (int r = First; r <= Last; ++r) {
      const int Slot = r % Ring;
      if (Tag[Slot] != r) {
        RowKeysOf(Rows[HY + r - y], RowKeys[Slot]);
        Tag[Slot] = r;
      }
    }
    // Across the rows: the smallest sum, the upper row on ties.
    std::fill(Best.begin(), Best.end(), std::numeric_limits<K>::max());
    for (int r = First; r <= Last; ++r) {
      const K* Keys = RowKeys[r % Ring].data();
      const K RowTag = K(r - R.Top);
      K* B = Best.data();
      for (int i = 0; i < W; ++i) B[i] = std::min(B[i], K((Keys[i] & ~Key::Mask) | RowTag));
    }
    TRGB* D = reinterpret_cast<TRGB*>(Dest) + R.Left;
    for (int i = 0; i < W; ++i) {
      const int r = R.Top + static_cast<int>(Best[i] & Key::Mask);
      const int Col = static_cast<int>(RowKeys[r % Ring][i] & Key::Mask);
      D[i] = reinterpret_cast<const TRGB*>(Rows[HY + r - y])[R.Left + Col];
    }
  });
}

void MinMaxPass(TBitmap* Bitmap, int RadiusX, int RadiusY, TRect Rect, bool Maximum) {
  if (!Bitmap || (RadiusX <= 0 && RadiusY <= 0)) return;
  RadiusX = std::max(RadiusX, 0);
  RadiusY = std::max(RadiusY, 0);
  if (!BeginWindowRoutine(Bitmap, Rect)) return;
  constexpr int Limit = 1 << TRankKey<uint32_t>::Bits;
  if (Rect.Width() < Limit && Rect.Height() < Limit)
    RankPass<uint32_t>(Bitmap, Rect, RadiusX, RadiusY, Maximum);
  else
    RankPass<uint64_t>(Bitmap, Rect, RadiusX, RadiusY, Maximum);
}

}  // namespace

void MinimumPass(TBitmap* Bitmap, int RadiusX, int RadiusY, TRect Rect) {
  MinMaxPass(Bitmap, RadiusX, RadiusY, Rect, false);
}

void MaximumPass(TBitmap* Bitmap, int RadiusX, int RadiusY, TRect Rect) {
  MinMaxPass(Bitmap, RadiusX, RadiusY, Rect, true);
}

void MinimumFilter(TBitmap* Bitmap, int Radius, TRect Rect) {
  MinimumPass(Bitmap, Radius, 0, Rect);
  MinimumPass(Bitmap, 0, Radius, Rect);
}

void MaximumFilter(TBitmap* Bitmap, int Radius, TRect Rect) {
  MaximumPass(Bitmap, Radius, 0, Rect);
  MaximumPass(Bitmap, 0, Radius, Rect);
}

// ---- Median ----

namespace {

// A 256-bin histogram that slides with the window and keeps its rank-T bin: the first
// bin at which the running count from below reaches T.
struct TRankHistogram {
  int Count[256];
  int Median = 0;
  int Below = 0;  // samples in the bins under Median

  void Clear() {
    std::fill(std::begin(Count), std::end(Count), 0);
    Median = 0;
    Below = 0;
  }
  void Add(int Bin, int N) {
    Count[Bin] += N;
    if (Bin < Median) Below += N;
  }
  int Find(int T) {
    while (Below >= T && Median > 0) Below -= Count[--Median];
    while (Median < 255 && Below + Count[Median] < T) Below += Count[Median++];
    return Median;
  }
};

}  // namespace

void MedianWindowPass(TBitmap* Bitmap, const TRect& R, int HX, int HY, int Mode, int Percent, int Threshold) {
  const int W = R.Width(), Ring = 2 * HY + 1;
  const int Rank = (2 * HX + 1) * (2 * HY + 1) / 2;
  const int T = Mode == 1 ? std::min(Threshold, 255) * 3 : std::min(Threshold, 255);
  const bool PerChannel = Mode == 2;
  // Brightness (or the three channels) of every window row, kept while the row is in the window.
  const int Planes = PerChannel ? 3 : 1;
  std::vector<std::vector<uint8_t>> Values(Ring, std::vector<uint8_t>(static_cast<size_t>(W) * Planes));
  std::vector<int> Tag(Ring, -1);
  std::vector<int> Mult(Ring);
  TRankHistogram Hist[3];
  auto Col = [&](int i) { return std::clamp(i, 0, W - 1); };

  WindowPass(Bitmap, R, HY, [&](int y, const uint8_t* const* Rows, uint8_t* Dest) {
    const int First = std::max(R.Top, y - HY), Last = std::min(R.Bottom - 1, y + HY);
    for (int r = First; r <= Last; ++r) {
      const int Slot = r % Ring;
      if (Tag[Slot] == r) continue;
      const uint8_t* P = Rows[HY + r - y] + R.Left * 3;
      uint8_t* V = Values[Slot].data();
      if (PerChannel)
        std::copy(P, P + W * 3, V);
      else
        for (int i = 0; i < W; ++i) V[i] = static_cast<uint8_t>((P[i * 3] + P[i * 3 + 1] + P[i * 3 + 2]) / 3);
      Tag[Slot] = r;
    }
    // How often each distinct row appears in the window (edge rows repeat).
    for (int r = First; r <= Last; ++r) Mult[r - First] = 1;
    Mult[0] += First - (y - HY);
    Mult[Last - First] += (y + HY) - Last;

    TRGB* D = reinterpret_cast<TRGB*>(Dest) + R.Left;
    for (int p = 0; p < Planes; ++p) Hist[p].Clear();
    for (int r = First; r <= Last; ++r) {
      const uint8_t* V = Values[r % Ring].data();
      for (int dx = -HX; dx <= HX; ++dx)
        for (int p = 0; p < Planes; ++p) Hist[p].Add(V[Col(dx) * Planes + p], Mult[r - First]);
    }
    for (int i = 0; i < W; ++i) {
      if (i > 0) {
        const int Out = Col(i - 1 - HX), In = Col(i + HX);
        if (Out != In)
          for (int r = First; r <= Last; ++r) {
            const uint8_t* V = Values[r % Ring].data();
            const int M = Mult[r - First];
            for (int p = 0; p < Planes; ++p) {
              Hist[p].Add(V[Out * Planes + p], -M);
              Hist[p].Add(V[In * Planes + p], M);
            }
          }
      }
      TRGB& O = D[i];
      if (PerChannel) {
        uint8_t* Ch = reinterpret_cast<uint8_t*>(&O);
        for (int p = 0; p < 3; ++p) {
          const int Med = Hist[p].Find(Rank);
          if (std::abs(Ch[p] - Med) >= T) Ch[p] = ClampByte(Ch[p] + Percent * (Med - Ch[p]) / 100);
        }
        continue;
      }
      const int Med = Hist[0].Find(Rank);
      // The pixel of that brightness visited last: bottom row first, right to left.
      const TRGB* M = nullptr;
      const int Lo = Col(i - HX), Hi = Col(i + HX);
      for (int r = Last; r >= First && !M; --r) {
        const uint8_t* V = Values[r % Ring].data();
        for (int c = Hi; c >= Lo; --c)
          if (V[c] == Med) {
            M = reinterpret_cast<const TRGB*>(Rows[HY + r - y]) + R.Left + c;
            break;
          }
      }
      if (Mode == 0) {
        O = *M;
        continue;
      }
      const int Change = (O.Blue + O.Green + O.Red) - (M->Blue + M->Green + M->Red);
      if (std::abs(Change) >= T) {
        O.Blue = ClampByte(O.Blue + Percent * (M->Blue - O.Blue) / 100);
        O.Green = ClampByte(O.Green + Percent * (M->Green - O.Green) / 100);
        O.Red = ClampByte(O.Red + Percent * (M->Red - O.Red) / 100);
      }
    }
  });
}

void MedianFilterXY(TBitmap* Bitmap, int RadiusX, int RadiusY, TRect Rect) {
  if (!Bitmap || (RadiusX <= 0 && RadiusY <= 0)) return;
  RadiusX = std::max(RadiusX, 0);
  RadiusY = std::max(RadiusY, 0);
  if (!BeginWindowRoutine(Bitmap, Rect)) return;
  MedianWindowPass(Bitmap, Rect, RadiusX, RadiusY, 0, 100, 0);
}

void MedianFilter(TBitmap* Bitmap, int Radius, TRect Rect) { MedianFilterXY(Bitmap, Radius, Radius, Rect); }
