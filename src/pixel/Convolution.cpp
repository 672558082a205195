#include "pixel/Convolution.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <numeric>

#include "pixel/CpuFeatures.h"
#include "platform/Arith.h"
#include "pixel/FastDiv.h"
#include "pixel/MatrixConst.h"
#include "pixel/PixelRuns.h"

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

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
  if (Bitmap->PixelFormat() != TPixelFormat::pf24bit) Bitmap->SetPixelFormat(TPixelFormat::pf24bit);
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

#if defined(__x86_64__) && defined(__GNUC__)
// Acc[b] as SumCells32, with the cells taken in pairs: Src[2p] and Src[2p + 1] are
// interleaved into 16-bit lanes and multiplied by their two 16-bit weights (packed in
// Pairs[p], the first one low) in one multiply-add into 32-bit sums. The sums are
// exact, so the order of the additions does not matter.
__attribute__((target("avx2"))) void SumCellPairsAvx2(int32_t* Acc, const uint8_t* const* Src, const int32_t* Pairs,
                                                      int PairCount, int N) {
  const __m256i Zero = _mm256_setzero_si256();
  int b = 0;
  for (; b + 32 <= N; b += 32) {
    __m256i A0 = Zero, A1 = Zero, A2 = Zero, A3 = Zero;
    for (int p = 0; p < PairCount; ++p) {
      const __m256i X = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(Src[2 * p] + b));
      const __m256i Y = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(Src[2 * p + 1] + b));
      const __m256i K = _mm256_set1_epi32(Pairs[p]);
      const __m256i Lo = _mm256_unpacklo_epi8(X, Y), Hi = _mm256_unpackhi_epi8(X, Y);
      A0 = _mm256_add_epi32(A0, _mm256_madd_epi16(_mm256_unpacklo_epi8(Lo, Zero), K));
      A1 = _mm256_add_epi32(A1, _mm256_madd_epi16(_mm256_unpackhi_epi8(Lo, Zero), K));
      A2 = _mm256_add_epi32(A2, _mm256_madd_epi16(_mm256_unpacklo_epi8(Hi, Zero), K));
      A3 = _mm256_add_epi32(A3, _mm256_madd_epi16(_mm256_unpackhi_epi8(Hi, Zero), K));
    }
    // The unpacks work within 128-bit halves: A0 holds bytes 0-3 and 16-19, A1 4-7 and
    // 20-23, A2 8-11 and 24-27, A3 12-15 and 28-31.
    __m256i* Out = reinterpret_cast<__m256i*>(Acc + b);
    _mm256_storeu_si256(Out, _mm256_permute2x128_si256(A0, A1, 0x20));
    _mm256_storeu_si256(Out + 1, _mm256_permute2x128_si256(A2, A3, 0x20));
    _mm256_storeu_si256(Out + 2, _mm256_permute2x128_si256(A0, A1, 0x31));
    _mm256_storeu_si256(Out + 3, _mm256_permute2x128_si256(A2, A3, 0x31));
  }
  for (; b < N; ++b) {
    int32_t S = 0;
    for (int p = 0; p < PairCount; ++p)
      S += static_cast<int16_t>(Pairs[p] & 0xFFFF) * Src[2 * p][b] + static_cast<int16_t>(Pairs[p] >> 16) * Src[2 * p + 1][b];
    Acc[b] = S;
  }
}

// The weights in pairs for SumCellPairsAvx2 (an odd last one paired with 0), when the
// processor has AVX2 and every weight fits 16 bits; false otherwise.
bool PairUp(const std::vector<int32_t>& Weights, std::vector<int32_t>& Pairs) {
  if (!CpuHasAvx2() ||
      !std::all_of(Weights.begin(), Weights.end(), [](int32_t K) { return K >= -32768 && K <= 32767; }))
    return false;
  for (size_t c = 0; c < Weights.size(); c += 2) {
    const int32_t K0 = Weights[c], K1 = c + 1 < Weights.size() ? Weights[c + 1] : 0;
    Pairs.push_back(static_cast<int32_t>((static_cast<uint32_t>(K1) << 16) | (static_cast<uint32_t>(K0) & 0xFFFF)));
  }
  return true;
}
#define GW_CELL_PAIRS 1
#endif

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

// Percent other than 100, no threshold: each byte moved by Percent toward S div D +
// Offset, in 32 bits where the caller has checked that no product can overflow them.
GW_HOT_CLONES void StoreToward(uint8_t* Dest, const int32_t* Acc, int N, TFastDiv Div, int32_t Offset,
                               int32_t Percent) {
  for (int b = 0; b < N; ++b) {
    const int32_t S = Acc[b];
    const uint32_t A = static_cast<uint32_t>(S < 0 ? -S : S);
    int32_t Q = static_cast<int32_t>((static_cast<uint64_t>(A) * Div.Mul) >> Div.Shift);
    if ((S < 0) != Div.Negative) Q = -Q;
    Q += Offset;
    const int32_t O = Dest[b];
    const int32_t V = O + Percent * (Q - O) / 100;
    Dest[b] = static_cast<uint8_t>(V < 0 ? 0 : (V > 255 ? 255 : V));
  }
}

#ifdef GW_CELL_PAIRS
// |X| div D for eight lanes whose magnitude is below 2^31, by D's multiplier: the 64-bit
// products of the even and the odd lanes shifted down and put back together.
__attribute__((target("avx2"))) inline __m256i DivAbsAvx2(__m256i A, __m256i Mul, __m128i Shift) {
  const __m256i Even = _mm256_srl_epi64(_mm256_mul_epu32(A, Mul), Shift);
  const __m256i Odd = _mm256_srl_epi64(_mm256_mul_epu32(_mm256_srli_epi64(A, 32), Mul), Shift);
  return _mm256_blend_epi32(Even, _mm256_slli_epi64(Odd, 32), 0xAA);
}

// X div D truncated toward zero, for |X| below 2^31 (Negative: the divisor's sign).
__attribute__((target("avx2"))) inline __m256i DivAvx2(__m256i X, __m256i Mul, __m128i Shift, __m256i Negative) {
  const __m256i Q = DivAbsAvx2(_mm256_abs_epi32(X), Mul, Shift);
  const __m256i Flip = _mm256_xor_si256(_mm256_srai_epi32(X, 31), Negative);
  return _mm256_sub_epi32(_mm256_xor_si256(Q, Flip), Flip);
}

// StoreLimited (Toward false) or StoreToward, eight bytes at a time, the same values.
template <bool TowardPercent>
__attribute__((target("avx2"))) int StoreAvx2(uint8_t* Dest, const int32_t* Acc, int N, TFastDiv Div, int32_t Offset,
                                              int32_t Percent) {
  const TFastDiv Hundred(100);
  const __m256i Mul = _mm256_set1_epi32(static_cast<int32_t>(Div.Mul));
  const __m128i Shift = _mm_cvtsi32_si128(Div.Shift);
  const __m256i Negative = _mm256_set1_epi32(Div.Negative ? -1 : 0);
  const __m256i HMul = _mm256_set1_epi32(static_cast<int32_t>(Hundred.Mul));
  const __m128i HShift = _mm_cvtsi32_si128(Hundred.Shift);
  const __m256i Zero = _mm256_setzero_si256(), Max = _mm256_set1_epi32(255);
  const __m256i Off = _mm256_set1_epi32(Offset), Pct = _mm256_set1_epi32(Percent);
  const __m256i Gather = _mm256_setr_epi32(0, 4, 0, 0, 0, 0, 0, 0);
  int b = 0;
  for (; b + 8 <= N; b += 8) {
    const __m256i S = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(Acc + b));
    __m256i V = _mm256_add_epi32(DivAvx2(S, Mul, Shift, Negative), Off);
    if constexpr (TowardPercent) {
      const __m256i O = _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(Dest + b)));
      const __m256i Move = _mm256_mullo_epi32(Pct, _mm256_sub_epi32(V, O));
      V = _mm256_add_epi32(O, DivAvx2(Move, HMul, HShift, Zero));
    }
    V = _mm256_min_epi32(_mm256_max_epi32(V, Zero), Max);
    const __m256i Words = _mm256_packus_epi32(V, V);
    const __m256i Bytes = _mm256_packus_epi16(Words, Words);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(Dest + b),
                     _mm256_castsi256_si128(_mm256_permutevar8x32_epi32(Bytes, Gather)));
  }
  return b;
}
#endif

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
  // Every quotient, less a byte, times the percent stays within 32 bits.
  const bool Small = Narrow && (Bound / std::llabs(int64_t{Divisor}) + std::llabs(int64_t{Offset}) + 256) * Percent <
                                   (int64_t{1} << 31);

  // An even-sized kernel reaches one row (column) further below (right of) its centre.
  const int Rows = Matrix->Height(), BelowY = Rows - 1 - HY, RightX = Matrix->Width() - 1 - HX;
  const int W = Rect.Width(), N = W * 3, PadW = W + HX + RightX;
  const bool Pad = HX > 0 || RightX > 0;
  std::vector<bool> RowUsed(Rows, false);
  for (const auto& C : Cells) RowUsed[C.DY + HY] = true;
  std::vector<int32_t> Weights(Cells.size());
  for (size_t c = 0; c < Cells.size(); ++c) Weights[c] = Cells[c].W;
  // Weights that fit 16 bits go through the paired multiply-adds (an odd last cell is
  // paired with itself at weight 0).
  bool Paired = false;
  std::vector<int32_t> PairWeights;
#ifdef GW_CELL_PAIRS
  Paired = Narrow && PairUp(Weights, PairWeights);
#endif

  WindowPass(Bitmap, Rect, BelowY, [&](auto&& Run) {
  // Rows of the window with their edge pixels repeated on either side.
  std::vector<std::vector<uint8_t>> Padded(Pad ? Rows : 0);
  if (Pad)
    for (int k = 0; k < Rows; ++k)
      if (RowUsed[k]) Padded[k].resize(static_cast<size_t>(PadW) * 3);
  std::vector<const uint8_t*> Src(Cells.size() + 1);
  std::vector<int32_t> Acc(static_cast<size_t>(N));
  std::vector<int64_t> Acc64(Narrow ? 0 : static_cast<size_t>(N));
  std::vector<const uint8_t*> Base(Rows);

  Run([&](int, const uint8_t* const* WinRows, uint8_t* DestRow) {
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
    if (!Cells.empty()) Src[Cells.size()] = Src[Cells.size() - 1];

    uint8_t* D = DestRow + Rect.Left * 3;
    auto Value = [&](int b) -> int64_t {
      if (Narrow) return Div.Div(Acc[b]) + static_cast<int64_t>(Offset);
      return Acc64[b] / Divisor + Offset;
    };
    if (Narrow) {
#ifdef GW_CELL_PAIRS
      if (Paired)
        SumCellPairsAvx2(Acc.data(), Src.data(), PairWeights.data(), static_cast<int>(PairWeights.size()), N);
      else
#endif
        SumCells32(Acc.data(), Src.data(), Weights.data(), static_cast<int>(Cells.size()), N);
      if (T <= 0 && (Percent == 100 || Small)) {
        int Done = 0;
#ifdef GW_CELL_PAIRS
        if (CpuHasAvx2())
          Done = Percent == 100 ? StoreAvx2<false>(D, Acc.data(), N, Div, Offset, Percent)
                                : StoreAvx2<true>(D, Acc.data(), N, Div, Offset, Percent);
#endif
        if (Percent == 100) StoreLimited(D + Done, Acc.data() + Done, N - Done, Div, Offset);
        else StoreToward(D + Done, Acc.data() + Done, N - Done, Div, Offset, Percent);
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
  });
}

// ---- A column kernel by strips ----

void ConvolveColumns(TBitmap* Bitmap, const TFilterMatrix* Matrix, TRect Rect) {
  if (!Bitmap || !Matrix || Matrix->Width() != 1 || Matrix->Height() <= 0) {
    Convolve(Bitmap, Matrix, 100, 0, Rect);
    return;
  }
  const int HY = (Matrix->Height() - 1) / 2;
  std::vector<int> DY;
  std::vector<int32_t> Weights;
  int64_t Bound = 0;
  for (int y = 0; y < Matrix->Height(); ++y)
    if (const int K = Matrix->GetValueXY(0, y)) {
      DY.push_back(y - HY);
      Weights.push_back(K);
      Bound += 255 * std::llabs(K);
    }
  // The wide sums and the empty kernel take the general path.
  if (DY.empty() || Bound >= (int64_t{1} << 30)) {
    Convolve(Bitmap, Matrix, 100, 0, Rect);
    return;
  }
  if (!BeginWindowRoutine(Bitmap, Rect)) return;
  TProgressGuard Guard;
  const int Divisor = Matrix->Divisor() == 0 ? 1 : Matrix->Divisor();
  const int Offset = Matrix->Offset();
  const TFastDiv Div(Divisor);
  bool Paired = false;
  std::vector<int32_t> PairWeights;
#ifdef GW_CELL_PAIRS
  Paired = PairUp(Weights, PairWeights);
#endif
  // The kernel reaches from Up rows above to Down rows below (an even height one further down).
  // The window always holds the row being written, so a kernel that weighs only rows above
  // it still reads that row's old pixels when its turn comes below.
  const int Up = std::max(0, -DY.front()), Down = std::max(0, DY.back());
  const int Span = Up + Down + 1;
  const int Top = Rect.Top, Bottom = Rect.Bottom, N = Rect.Width() * 3;
  // Strips of columns small enough that the rows of the window stay in the cache, and
  // enough of them to share among the threads; each strip keeps its own copy of the
  // window's rows as they were, so it can write its part of each row at once.
  // A picture smaller than one band of rows stays on one thread.
  const int Threads = Parallel::RowsPerBand(Rect.Width()) >= Rect.Height() ? 1 : Parallel::MaxThreads();
  const int Wanted = Threads > 1 ? (N + 2 * Threads - 1) / (2 * Threads) : 4096;
  const int StripBytes = Threads > 1 ? std::clamp((Wanted + 31) / 32 * 32, 512, 4096) : 4096;
  const int Strips = (N + StripBytes - 1) / StripBytes;
  TBandProgress Progress(0, 1, Strips);
  auto Strip = [&](int S) {
    const int From = S * StripBytes, Bytes = std::min(StripBytes, N - From);
    const size_t Stride = static_cast<size_t>(Bytes) + 32;
    Parallel::TScratch Ring(static_cast<size_t>(Span) * Stride);
    std::vector<int32_t> Acc(static_cast<size_t>(Bytes));
    std::vector<const uint8_t*> Src(DY.size() + 1);
    auto Slot = [&](int K) { return Ring.Data() + static_cast<size_t>((K - Top + Up) % Span) * Stride; };
    auto Load = [&](int K) {
      const int Row = std::clamp(K, Top, Bottom - 1);
      std::copy_n(Bitmap->ScanLine(Row) + Rect.Left * 3 + From, Bytes, Slot(K));
    };
    for (int K = Top - Up; K < Top + Down; ++K) Load(K);
    for (int y = Top; y < Bottom; ++y) {
      if (!Progress.Step()) break;
      Load(y + Down);
      for (size_t c = 0; c < DY.size(); ++c) Src[c] = Slot(y + DY[c]);
      Src[DY.size()] = Src[DY.size() - 1];
#ifdef GW_CELL_PAIRS
      if (Paired)
        SumCellPairsAvx2(Acc.data(), Src.data(), PairWeights.data(), static_cast<int>(PairWeights.size()), Bytes);
      else
#endif
        SumCells32(Acc.data(), Src.data(), Weights.data(), static_cast<int>(Weights.size()), Bytes);
      uint8_t* D = Bitmap->ScanLine(y) + Rect.Left * 3 + From;
      int Done = 0;
#ifdef GW_CELL_PAIRS
      if (CpuHasAvx2()) Done = StoreAvx2<false>(D, Acc.data(), Bytes, Div, Offset, 100);
#endif
      StoreLimited(D + Done, Acc.data() + Done, Bytes - Done, Div, Offset);
    }
  };
  if (Threads > 1)
    Parallel::ForEachBand(Strips, Strip);
  else
    for (int S = 0; S < Strips; ++S) Strip(S);
}

// ---- A row kernel, then a column kernel, in one pass ----

namespace {

// A kernel of one row or one column as the combined pass applies it: the offsets of its
// weighing cells from its centre, their weights (paired for the 16-bit multiply-adds
// where they fit), the divisor and the offset, with the sums and stores of Convolve.
struct TLineKernel {
  std::vector<int> Offsets;
  std::vector<int32_t> Weights, PairWeights;
  bool Paired = false;
  int Divisor = 1, Offset = 0;

  // False for a kernel the combined pass leaves to the separate passes (no weighing
  // cell, sums that need 64 bits).
  bool Take(const TFilterMatrix* M, bool Column) {
    const int Length = Column ? M->Height() : M->Width(), Half = (Length - 1) / 2;
    int64_t Bound = 0;
    for (int i = 0; i < Length; ++i)
      if (const int K = Column ? M->GetValueXY(0, i) : M->GetValueXY(i, 0)) {
        Offsets.push_back(i - Half);
        Weights.push_back(K);
        Bound += 255 * std::llabs(K);
      }
    if (Weights.empty() || Bound >= (int64_t{1} << 30)) return false;
    Divisor = M->Divisor() == 0 ? 1 : M->Divisor();
    Offset = M->Offset();
#ifdef GW_CELL_PAIRS
    Paired = PairUp(Weights, PairWeights);
#endif
    return true;
  }

  // Dest[b] for b < N from the cells' rows Src (one more entry, repeating the last, for
  // an odd count of paired cells).
  void Apply(uint8_t* Dest, const uint8_t* const* Src, int32_t* Acc, int N, const TFastDiv& Div) const {
#ifdef GW_CELL_PAIRS
    if (Paired)
      SumCellPairsAvx2(Acc, Src, PairWeights.data(), static_cast<int>(PairWeights.size()), N);
    else
#endif
      SumCells32(Acc, Src, Weights.data(), static_cast<int>(Weights.size()), N);
    int Done = 0;
#ifdef GW_CELL_PAIRS
    if (CpuHasAvx2()) Done = StoreAvx2<false>(Dest, Acc, N, Div, Offset, 100);
#endif
    StoreLimited(Dest + Done, Acc + Done, N - Done, Div, Offset);
  }
};

}  // namespace

void ConvolveRowsThenColumns(TBitmap* Bitmap, const TFilterMatrix* RowKernel, const TFilterMatrix* ColumnKernel,
                             TRect Rect) {
  // Taller column kernels keep too many rows of row results to stay in the cache, and
  // every band works out too many rows beyond its own: the strips of ConvolveColumns do
  // better there.
  constexpr int MaxCombinedReach = 16;
  TLineKernel RowK, ColK;
  if (!Bitmap || !RowKernel || !ColumnKernel || RowKernel->Height() != 1 || RowKernel->Width() <= 0 ||
      ColumnKernel->Width() != 1 || ColumnKernel->Height() <= 0 || !RowK.Take(RowKernel, false) ||
      !ColK.Take(ColumnKernel, true) || ColK.Offsets.front() > 0 || ColK.Offsets.back() < 0 ||
      ColK.Offsets.back() - ColK.Offsets.front() > MaxCombinedReach) {
    Convolve(Bitmap, RowKernel, 100, 0, Rect);
    ConvolveColumns(Bitmap, ColumnKernel, Rect);
    return;
  }
  {
    if (!BeginWindowRoutine(Bitmap, Rect)) return;
    TProgressGuard Guard;
    const TFastDiv RowDiv(RowK.Divisor), ColDiv(ColK.Divisor);
    const int Top = Rect.Top, Bottom = Rect.Bottom, W = Rect.Width(), N = W * 3;
    // The row kernel reaches HX pixels left of its centre and RightX right of it; the
    // picture's edge pixels stand for those beyond it, as in Convolve.
    const int HX = (RowKernel->Width() - 1) / 2, RightX = RowKernel->Width() - 1 - HX;
    const size_t PadBytes = static_cast<size_t>(W + HX + RightX) * 3;
    // The column kernel reaches Up rows above and Down rows below; rows beyond the
    // rectangle repeat its edge rows, as in ConvolveColumns.
    const int Up = -ColK.Offsets.front(), Down = ColK.Offsets.back(), Span = Up + Down + 1;
    const size_t LS = static_cast<size_t>(N);
    const int Bands = Parallel::BandCount(Rect.Height(), Parallel::RowsPerBand(W, std::max(8, 4 * Span)));
    auto BandTop = [&](int B) { return Top + Parallel::BandStart(Rect.Height(), Bands, B); };

    // The row kernel's result for row Y (within the rectangle) into Dest, read from the
    // picture as it is.
    struct TRowWork {
      std::vector<uint8_t> Padded;
      std::vector<int32_t> Acc;
      std::vector<const uint8_t*> Src;
    };
    auto RowPass = [&](TRowWork& Work, int Y, uint8_t* Dest) {
      const uint8_t* Row = Bitmap->ScanLine(Y) + static_cast<size_t>(Rect.Left) * 3;
      const uint8_t* Base = Row;
      if (HX > 0 || RightX > 0) {
        uint8_t* P = Work.Padded.data();
        for (int i = 0; i < HX; ++i) std::copy(Row, Row + 3, P + i * 3);
        std::copy(Row, Row + N, P + HX * 3);
        for (int i = 0; i < RightX; ++i) std::copy(Row + N - 3, Row + N, P + (HX + W + i) * 3);
        Base = P;
      }
      const size_t Cells = RowK.Offsets.size();
      for (size_t c = 0; c < Cells; ++c) Work.Src[c] = Base + (RowK.Offsets[c] + HX) * 3;
      Work.Src[Cells] = Work.Src[Cells - 1];
      RowK.Apply(Dest, Work.Src.data(), Work.Acc.data(), N, RowDiv);
    };
    auto NewWork = [&] {
      TRowWork Work;
      if (HX > 0 || RightX > 0) Work.Padded.resize(PadBytes);
      Work.Acc.resize(LS);
      Work.Src.resize(std::max(RowK.Offsets.size(), ColK.Offsets.size()) + 1);
      return Work;
    };

    // Each band reads the row results of Up rows above it and Down rows below it, whose
    // pixels its neighbours overwrite: they are worked out first, from the picture as it
    // was, so the result does not depend on the number of bands.
    const size_t Halo = static_cast<size_t>(Up + Down);
    Parallel::TScratch Saved(Bands > 0 ? static_cast<size_t>(Bands) * Halo * LS : 0);
    auto HaloRow = [&](int B, int K) { return Saved.Data() + (static_cast<size_t>(B) * Halo + K) * LS; };
    if (Halo > 0)
      Parallel::ForEachBand(Bands, [&](int B) {
        TRowWork Work = NewWork();
        const int Begin = BandTop(B), End = BandTop(B + 1);
        for (int k = 0; k < Up; ++k) RowPass(Work, std::clamp(Begin - Up + k, Top, Bottom - 1), HaloRow(B, k));
        for (int k = 0; k < Down; ++k) RowPass(Work, std::clamp(End + k, Top, Bottom - 1), HaloRow(B, Up + k));
      });

    TBandProgress Progress;
    Parallel::ForEachBand(Bands, [&](int B) {
      TRowWork Work = NewWork();
      const int Begin = BandTop(B), End = BandTop(B + 1);
      // The row results of the band's own rows, Span of them at a time.
      Parallel::TScratch Ring(static_cast<size_t>(Span) * LS);
      auto Result = [&](int Y) -> const uint8_t* {
        if (Y < Begin) return HaloRow(B, Y - (Begin - Up));
        if (Y >= End) return HaloRow(B, Up + (Y - End));
        return Ring.Data() + static_cast<size_t>((Y - Begin) % Span) * LS;
      };
      auto Fill = [&](int Y) {
        RowPass(Work, Y, Ring.Data() + static_cast<size_t>((Y - Begin) % Span) * LS);
      };
      // A row's pixels are overwritten only once every row below it that reads them has
      // taken its row result.
      for (int Y = Begin; Y < std::min(Begin + Down, End); ++Y) Fill(Y);
      const size_t Cells = ColK.Offsets.size();
      for (int y = Begin; y < End; ++y) {
        if (!Progress.Step()) break;
        if (y + Down < End) Fill(y + Down);
        for (size_t c = 0; c < Cells; ++c) Work.Src[c] = Result(y + ColK.Offsets[c]);
        Work.Src[Cells] = Work.Src[Cells - 1];
        ColK.Apply(Bitmap->ScanLine(y) + static_cast<size_t>(Rect.Left) * 3, Work.Src.data(), Work.Acc.data(), N,
                   ColDiv);
      }
    });
  }
  // The bar moves as over the two passes it stands for.
  ProgressSkipPass();
}

// ---- The 3 x 3 Gaussian smoothing, then a small 3 x 3 kernel ----

#ifdef GW_CELL_PAIRS
namespace {

// A 3 x 3 kernel of divisor 1 (or 0) whose sums over bytes, with the offset and less a
// byte, keep within 16 bits: its cells row by row and its offset.
struct TSmallKernel3 {
  int16_t W[9];
  int16_t Offset;
  // The greatest |Q - O| a result Q can lie from the byte O at the centre.
  int32_t MoveBound;
};

// (X x 5243) shr 19 is X div 100 for X below this bound (16-bit lanes).
constexpr int32_t kHundredthsBelow = 43000;
constexpr bool HundredthsHold() {
  for (int32_t X = 0; X < kHundredthsBelow; ++X)
    if (((X * 5243) >> 19) != X / 100) return false;
  return true;
}
static_assert(HundredthsHold());

bool TakeSmallKernel3(const TFilterMatrix* M, TSmallKernel3& K) {
  if (M->Width() != 3 || M->Height() != 3 || (M->Divisor() != 1 && M->Divisor() != 0)) return false;
  int64_t Bound = std::llabs(int64_t{M->Offset()});
  for (int i = 0; i < 9; ++i) Bound += 255 * std::llabs(int64_t{M->Values()[size_t(i)]});
  if (Bound >= 32768 - 256) return false;
  for (int i = 0; i < 9; ++i) K.W[i] = static_cast<int16_t>(M->Values()[size_t(i)]);
  K.Offset = static_cast<int16_t>(M->Offset());
  // Q - O weighs the centre byte by its cell less 1.
  int32_t Up = std::max<int32_t>(K.Offset, 0), Down = std::max<int32_t>(-K.Offset, 0);
  for (int i = 0; i < 9; ++i) {
    const int32_t W = i == 4 ? K.W[i] - 1 : K.W[i];
    (W > 0 ? Up : Down) += 255 * std::abs(W);
  }
  K.MoveBound = std::max(Up, Down);
  return true;
}

// Sixteen bytes from P on, widened to 16-bit lanes.
__attribute__((target("avx2"))) inline __m256i Wide(const uint8_t* P) {
  return _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(P)));
}

// The smoothed row from the rows above (A), at (B) and below (C), N bytes: G[3 + j] for
// byte j, with the edge pixels repeated in G[0..2] and G[N + 3..N + 5]. V is scratch of
// N + 6 values. The sums are those of the 3 x 3 kernel (1 2 1, 2 4 2, 1 2 1), by columns
// then along the row, divided by 16.
__attribute__((target("avx2"))) void SmoothRow16(const uint8_t* A, const uint8_t* B, const uint8_t* C, int N,
                                                 int16_t* V, int16_t* G) {
  int j = 0;
  for (; j + 16 <= N; j += 16) {
    const __m256i Sum = _mm256_add_epi16(_mm256_add_epi16(Wide(A + j), Wide(C + j)), _mm256_slli_epi16(Wide(B + j), 1));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(V + 3 + j), Sum);
  }
  for (; j < N; ++j) V[3 + j] = static_cast<int16_t>(A[j] + 2 * B[j] + C[j]);
  for (int k = 0; k < 3; ++k) {
    V[k] = V[3 + k];
    V[N + 3 + k] = V[N + k];
  }
  j = 0;
  for (; j + 16 <= N; j += 16) {
    const __m256i L = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(V + j));
    const __m256i M = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(V + 3 + j));
    const __m256i R = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(V + 6 + j));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(G + 3 + j),
                        _mm256_srli_epi16(_mm256_add_epi16(_mm256_add_epi16(L, R), _mm256_slli_epi16(M, 1)), 4));
  }
  for (; j < N; ++j) G[3 + j] = static_cast<int16_t>((V[j] + 2 * V[3 + j] + V[6 + j]) >> 4);
  for (int k = 0; k < 3; ++k) {
    G[k] = G[3 + k];
    G[N + 3 + k] = G[N + k];
  }
}

// Dest (N bytes) from the smoothed rows above, at and below it (laid out as SmoothRow16
// writes them) through K, moved Percent of the way from the smoothed byte as Convolve
// moves it: O + Percent x (Q - O) / 100 truncated, limited to a byte.
__attribute__((target("avx2"))) void SmallKernelRow(const int16_t* const* G, int N, const TSmallKernel3& K,
                                                    int Percent, uint8_t* Dest) {
  const TFastDiv Hundred(100);
  const __m256i HMul = _mm256_set1_epi32(static_cast<int32_t>(Hundred.Mul));
  const __m128i HShift = _mm_cvtsi32_si128(Hundred.Shift);
  const __m256i Zero = _mm256_setzero_si256(), Pct = _mm256_set1_epi32(Percent);
  const __m256i Off = _mm256_set1_epi16(K.Offset);
  // Within 16 bits when the hundredths of every move stay below the bound of the division
  // and the whole moves with the byte below 2^15.
  const int Whole = Percent / 100, Part = Percent % 100;
  const bool Narrow = Percent != 100 && Part * K.MoveBound < kHundredthsBelow &&
                      (Whole + 1) * K.MoveBound + 255 < 32768;
  const __m256i WholeV = _mm256_set1_epi16(static_cast<int16_t>(Whole)),
                PartV = _mm256_set1_epi16(static_cast<int16_t>(Part));
  int j = 0;
  for (; j + 16 <= N; j += 16) {
    __m256i S = Off;
    for (int c = 0; c < 9; ++c)
      if (K.W[c])
        S = _mm256_add_epi16(
            S, _mm256_mullo_epi16(_mm256_set1_epi16(K.W[c]),
                                  _mm256_loadu_si256(reinterpret_cast<const __m256i*>(G[c / 3] + 3 * (c % 3) + j))));
    if (Narrow) {
      // Percent x D / 100 = Whole x D + Part x D / 100 truncated, both parts of D's sign.
      const __m256i O = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(G[1] + 3 + j));
      const __m256i D = _mm256_sub_epi16(S, O);
      const __m256i Part = _mm256_srli_epi16(
          _mm256_mulhi_epu16(_mm256_mullo_epi16(_mm256_abs_epi16(D), PartV), _mm256_set1_epi16(5243)), 3);
      S = _mm256_add_epi16(O, _mm256_add_epi16(_mm256_mullo_epi16(D, WholeV), _mm256_sign_epi16(Part, D)));
    } else if (Percent != 100) {
      const __m256i O = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(G[1] + 3 + j));
      const __m256i D = _mm256_sub_epi16(S, O);
      const __m256i Lo = _mm256_mullo_epi32(Pct, _mm256_cvtepi16_epi32(_mm256_castsi256_si128(D)));
      const __m256i Hi = _mm256_mullo_epi32(Pct, _mm256_cvtepi16_epi32(_mm256_extracti128_si256(D, 1)));
      const __m256i Move = _mm256_permute4x64_epi64(
          _mm256_packs_epi32(DivAvx2(Lo, HMul, HShift, Zero), DivAvx2(Hi, HMul, HShift, Zero)), 0xD8);
      // A move beyond 16 bits takes the byte past either end all the same.
      S = _mm256_adds_epi16(O, Move);
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(Dest + j),
                     _mm_packus_epi16(_mm256_castsi256_si128(S), _mm256_extracti128_si256(S, 1)));
  }
  for (; j < N; ++j) {
    int Q = K.Offset;
    for (int c = 0; c < 9; ++c) Q += K.W[c] * G[c / 3][3 * (c % 3) + j];
    if (Percent != 100) {
      const int O = G[1][3 + j];
      Q = O + Percent * (Q - O) / 100;
    }
    Dest[j] = static_cast<uint8_t>(std::clamp(Q, 0, 255));
  }
}

}  // namespace
#endif

void SmoothThenConvolve(TBitmap* Bitmap, const TFilterMatrix* Matrix, int Percent, int Threshold, TRect Rect) {
  const auto Smooth = Matrix3x3FromConst(MatrixGauss3x3);
  bool OnePass = false;
#ifdef GW_CELL_PAIRS
  TSmallKernel3 K;
  OnePass = Bitmap && Matrix && Percent > 0 && Threshold <= 0 && CpuHasAvx2() && TakeSmallKernel3(Matrix, K);
#endif
  if (!OnePass) {
    Convolve(Bitmap, Smooth.get(), 100, 0, Rect);
    Convolve(Bitmap, Matrix, Percent, Threshold, Rect);
    return;
  }
#ifdef GW_CELL_PAIRS
  if (!BeginWindowRoutine(Bitmap, Rect)) return;
  Percent = std::min(Percent, 500);
  const int Top = Rect.Top, Bottom = Rect.Bottom, N = Rect.Width() * 3;
  const size_t Padded = static_cast<size_t>(N) + 6;
  // The window reaches the smoothed rows above and below, each smoothed from the rows
  // above and below it: two rows of the picture either side. A row's smoothing is worked
  // out before the row above it is written, so the rows above are read only at a band's
  // first row.
  WindowPass(Bitmap, Rect, 2, [&](auto&& Run) {
    // The smoothed rows of the band, three at a time: slot r mod 3 holds row r (Tag).
    // Kept blocks, so that a wide picture's bands find their pages ready.
    Parallel::TScratch Work(4 * Padded * sizeof(int16_t));
    int16_t* const V = reinterpret_cast<int16_t*>(Work.Data());
    int16_t* const Ring = V + Padded;
    int Tag[3] = {-1, -1, -1};
    Run([&](int y, const uint8_t* const* Rows, uint8_t* Dest) {
      // Row r of the picture as it was, for r within two rows of y (rows beyond the
      // rectangle repeat its edge rows).
      auto Original = [&](int r) { return Rows[2 + r - y] + static_cast<size_t>(Rect.Left) * 3; };
      auto SmoothedRow = [&](int r) -> const int16_t* {
        r = std::clamp(r, Top, Bottom - 1);
        int16_t* G = Ring + static_cast<size_t>(r % 3) * Padded;
        if (Tag[r % 3] != r) {
          SmoothRow16(Original(r - 1), Original(r), Original(r + 1), N, V, G);
          Tag[r % 3] = r;
        }
        return G;
      };
      const int16_t* G[3] = {SmoothedRow(y - 1), SmoothedRow(y), SmoothedRow(y + 1)};
      SmallKernelRow(G, N, K, Percent, Dest + static_cast<size_t>(Rect.Left) * 3);
    });
  }, false);
  // The bar moves as over the two passes it stands for.
  ProgressSkipPass();
#endif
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
  WindowPass(Bitmap, R, HY, [&](auto&& Run) {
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
  Run([&](int y, const uint8_t* const* Rows, uint8_t* Dest) {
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

namespace {

// The keys of a small rank window: a sum shifted up by three bits with the sample's place
// (0 to 6) below it, so that the smallest key is the smallest sum and, of equal sums, the
// first place. Keys[i] = the smallest of (In[i + k] << 3) | k for k = 0 .. Span - 1.
GW_HOT_CLONES void SmallestKeys(const uint16_t* In, int Count, int Span, uint16_t* Keys) {
  for (int i = 0; i < Count; ++i) Keys[i] = uint16_t(In[i] << 3);
  for (int k = 1; k < Span; ++k) {
    const uint16_t* P = In + k;
    for (int i = 0; i < Count; ++i) Keys[i] = std::min(Keys[i], uint16_t((P[i] << 3) | k));
  }
}

// Keys[i] = the smallest of (Sums[k][i] << 3) | k over the N rows.
GW_HOT_CLONES void SmallestRowKeys(const uint16_t* const* Sums, int N, int Count, uint16_t* Keys) {
  const uint16_t* S0 = Sums[0];
  for (int i = 0; i < Count; ++i) Keys[i] = uint16_t(S0[i] << 3);
  for (int k = 1; k < N; ++k) {
    const uint16_t* P = Sums[k];
    for (int i = 0; i < Count; ++i) Keys[i] = std::min(Keys[i], uint16_t((P[i] << 3) | k));
  }
}

// *To = *From, as one four-byte move: the byte after each pixel must be readable and
// may be overwritten.
inline void CopyPixelWide(TRGB* To, const TRGB* From) {
  uint32_t V;
  std::memcpy(&V, From, 4);
  std::memcpy(static_cast<void*>(To), &V, 4);
}

#ifdef GW_CELL_PAIRS
// The first pass's picks, eight pixels at a time, for the I below Count (Count as in
// SmallSquareRank, so that every pick is at most the row's last pixel but one): Out[i]
// = Row[max(i - Radius + (Keys[i] & 7), 0)], OutSums[i] = Keys[i] >> 3. Returns how many
// were done; each step writes four bytes past its eight pixels, which the next step (or
// the caller) writes over.
__attribute__((target("avx2"))) int PickPixelsAvx2(const TRGB* Row, const uint16_t* Keys, int Radius, int Count,
                                                   TRGB* Out, uint16_t* OutSums) {
  const __m256i Steps = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7), Seven = _mm256_set1_epi32(7);
  const __m256i Zero = _mm256_setzero_si256();
  // Within each 128-bit half, the three colour bytes of each of its four pixels.
  const __m256i Pack = _mm256_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1, 0, 1, 2, 4, 5, 6, 8,
                                        9, 10, 12, 13, 14, -1, -1, -1, -1);
  const int* Base = reinterpret_cast<const int*>(Row);
  int i = 0;
  // The last step's stores reach 28 bytes from its first pixel: stay a pixel clear of Count.
  for (; i + 9 <= Count; i += 8) {
    const __m256i K = _mm256_cvtepu16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(Keys + i)));
    const __m256i Place = _mm256_add_epi32(_mm256_set1_epi32(i - Radius), Steps);
    const __m256i Best = _mm256_max_epi32(_mm256_add_epi32(Place, _mm256_and_si256(K, Seven)), Zero);
    const __m256i Bytes = _mm256_add_epi32(Best, _mm256_add_epi32(Best, Best));
    const __m256i Pixels = _mm256_shuffle_epi8(_mm256_i32gather_epi32(Base, Bytes, 1), Pack);
    uint8_t* To = reinterpret_cast<uint8_t*>(Out + i);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(To), _mm256_castsi256_si128(Pixels));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(To + 12), _mm256_extracti128_si256(Pixels, 1));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(OutSums + i),
                     _mm_srli_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(Keys + i)), 3));
  }
  return i;
}
#endif

#ifdef GW_CELL_PAIRS
// The second pass's picks, eight pixels at a time: D[i] = Pix[Keys[i] & 7][i] for the
// rows Pix[0 .. N - 1], each W pixels long. Returns how many were done (none when the rows
// lie too far apart for 32-bit offsets); the stores reach four bytes past the last of
// them, which the caller writes over.
__attribute__((target("avx2"))) int PickRowsAvx2(const TRGB* const* Pix, int N, const uint16_t* Keys, int W, TRGB* D) {
  const uint8_t* Base = reinterpret_cast<const uint8_t*>(Pix[0]);
  alignas(32) int32_t Offsets[8] = {};
  const int64_t Limit = (int64_t{1} << 31) - 4 * int64_t(W) - 64;
  for (int k = 0; k < N; ++k) {
    const int64_t O = reinterpret_cast<const uint8_t*>(Pix[k]) - Base;
    if (O > Limit || O < -Limit) return 0;
    Offsets[k] = int32_t(O);
  }
  const __m256i Table = _mm256_load_si256(reinterpret_cast<const __m256i*>(Offsets));
  const __m256i Steps = _mm256_setr_epi32(0, 3, 6, 9, 12, 15, 18, 21), Seven = _mm256_set1_epi32(7);
  const __m256i Pack = _mm256_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1, 0, 1, 2, 4, 5, 6, 8,
                                        9, 10, 12, 13, 14, -1, -1, -1, -1);
  const int* Gather = reinterpret_cast<const int*>(Base);
  int i = 0;
  // Reads end at the fourth byte of pixel i + 7 and stores at the first of pixel i + 9:
  // both within the rows.
  for (; i + 10 <= W; i += 8) {
    const __m256i K = _mm256_and_si256(
        _mm256_cvtepu16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(Keys + i))), Seven);
    const __m256i At =
        _mm256_add_epi32(_mm256_permutevar8x32_epi32(Table, K), _mm256_add_epi32(_mm256_set1_epi32(3 * i), Steps));
    const __m256i Pixels = _mm256_shuffle_epi8(_mm256_i32gather_epi32(Gather, At, 1), Pack);
    uint8_t* To = reinterpret_cast<uint8_t*>(D + i);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(To), _mm256_castsi256_si128(Pixels));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(To + 12), _mm256_extracti128_si256(Pixels, 1));
  }
  return i;
}
#endif

// The pass along the rows and the pass down the columns of a small square window in one
// walk over the picture. Along a row, a pixel takes the darkest (for the maximum the
// lightest) pixel by brightness sum among the Radius pixels either side of it (the edge
// pixel repeated beyond the rectangle), the leftmost on ties; down a column, the same
// among the rows of the first pass, the upper one on ties: what the two passes give one
// after the other. Bands of rows go on the cores; the first-pass rows around each
// boundary between bands are worked out before any band writes.
void SmallSquareRank(TBitmap* Bitmap, const TRect& R, int Radius, bool Maximum,
                     const std::function<void(int)>* Then = nullptr) {
  TProgressGuard Guard;
  const int W = R.Width(), H = R.Height(), Top = R.Top, Bottom = R.Bottom;
  // A first-pass row: its pixels and their sums (for the maximum, 765 - sum), so that
  // both filters keep the smallest.
  struct TRowOut {
    std::vector<TRGB> Pixels;
    std::vector<uint16_t> Sums;
  };
  // The row's sums with the edge ones repeated Radius times either side: the leftmost of
  // equal sums in a window is then the first place, or a copy of the edge pixel itself.
  auto FirstPass = [&](int y, TRowOut& Out, std::vector<uint16_t>& Sums) {
    Out.Pixels.resize(size_t(W));
    Out.Sums.resize(size_t(W));
    Sums.resize(size_t(W + 2 * Radius) + size_t(W));
    const TRGB* Row = RGBRow(Bitmap, y) + R.Left;
    uint16_t* In = Sums.data() + Radius;
    PixelRuns::ByteSums(reinterpret_cast<const uint8_t*>(Row), size_t(W), Maximum, In);
    std::fill(In - Radius, In, In[0]);
    std::fill(In + W, In + W + Radius, In[W - 1]);
    uint16_t* Keys = In + W + Radius;
    SmallestKeys(In - Radius, W, 2 * Radius + 1, Keys);
    TRGB* OutPixels = Out.Pixels.data();
    uint16_t* OutSums = Out.Sums.data();
    // Away from the right edge a pixel is moved as four bytes: the fourth is the next
    // pixel's first, read within the row and written over by the next step.
    const int Fast = std::max(0, W - Radius - 1);
    int i = 0;
#ifdef GW_CELL_PAIRS
    if (CpuHasAvx2()) i = PickPixelsAvx2(Row, Keys, Radius, Fast, OutPixels, OutSums);
#endif
    for (; i < Fast; ++i) {
      const int Best = std::max(i - Radius + (Keys[i] & 7), 0);
      CopyPixelWide(OutPixels + i, Row + Best);
      OutSums[i] = uint16_t(Keys[i] >> 3);
    }
    for (int i = Fast; i < W; ++i) {
      const int Best = std::clamp(i - Radius + (Keys[i] & 7), 0, W - 1);
      OutPixels[i] = Row[Best];
      OutSums[i] = uint16_t(Keys[i] >> 3);
    }
  };
  const int Bands = Parallel::BandCount(H, Parallel::RowsPerBand(W, Radius + 1));
  auto BandTop = [&](int B) { return Top + Parallel::BandStart(H, Bands, B); };
  // Around each inner boundary: the first-pass rows from Radius above it to Radius below.
  std::vector<std::vector<TRowOut>> Edges(size_t(std::max(Bands, 1)));
  Parallel::ForEachBand(Bands - 1, [&](int I) {
    const int B = I + 1;
    std::vector<uint16_t> Sums;
    auto& E = Edges[size_t(B)];
    E.resize(size_t(2 * Radius));
    for (int k = 0; k < 2 * Radius; ++k) {
      const int y = BandTop(B) - Radius + k;
      if (y >= Top && y < Bottom) FirstPass(y, E[size_t(k)], Sums);
    }
  });
  TBandProgress Progress;
  Parallel::ForEachBand(Bands, [&](int B) {
    const int Begin = BandTop(B), End = BandTop(B + 1);
    const int RingRows = 2 * Radius + 1;
    std::vector<TRowOut> Ring(static_cast<size_t>(RingRows));
    std::vector<int> Held(size_t(RingRows), Top - 1);
    std::vector<uint16_t> Sums, Keys(static_cast<size_t>(W));
    std::vector<const TRowOut*> Window(static_cast<size_t>(RingRows));
    auto RowOf = [&](int q) -> const TRowOut* {
      if (q < Begin) return &Edges[size_t(B)][size_t(q - (Begin - Radius))];
      if (q >= End) return &Edges[size_t(B + 1)][size_t(q - (End - Radius))];
      const size_t Slot = size_t(q % RingRows);
      if (Held[Slot] != q) {
        FirstPass(q, Ring[Slot], Sums);
        Held[Slot] = q;
      }
      return &Ring[Slot];
    };
    for (int y = Begin; y < End; ++y) {
      if (!Progress.Step()) return;
      const int First = std::max(Top, y - Radius), Last = std::min(Bottom - 1, y + Radius);
      const int N = Last - First + 1;
      // Rows below y are read before row y is written; rows above were read already.
      for (int k = 0; k < N; ++k) Window[size_t(k)] = RowOf(First + k);
      const uint16_t* Sum[7];
      const TRGB* Pix[7];
      for (int k = 0; k < N; ++k) {
        Sum[k] = Window[size_t(k)]->Sums.data();
        Pix[k] = Window[size_t(k)]->Pixels.data();
      }
      TRGB* D = RGBRow(Bitmap, y) + R.Left;
      SmallestRowKeys(Sum, N, W, Keys.data());
      // Four bytes at a time but for the last pixel, as in the first pass.
      int i = 0;
#ifdef GW_CELL_PAIRS
      if (CpuHasAvx2()) i = PickRowsAvx2(Pix, N, Keys.data(), W, D);
#endif
      for (; i < W - 1; ++i) CopyPixelWide(D + i, Pix[Keys[size_t(i)] & 7] + i);
      D[W - 1] = Pix[Keys[size_t(W - 1)] & 7][W - 1];
      if (Then) (*Then)(y);
    }
  });
}

// Both passes of a square window, in one walk when the window is small.
// Then(y) on every row of R, in bands on the cores.
void EachRowThen(const TRect& R, const std::function<void(int)>& Then) {
  Parallel::ForBands(R.Height(), Parallel::RowsPerBand(R.Width()), [&](int Begin, int End) {
    for (int y = R.Top + Begin; y < R.Top + End; ++y) Then(y);
  });
}

void SquareRank(TBitmap* Bitmap, int Radius, TRect Rect, bool Maximum,
                const std::function<void(int)>* Then = nullptr) {
  if (Radius >= 1 && Radius <= 3 && Bitmap && Bitmap->PixelFormat() == TPixelFormat::pf24bit) {
    if (!BeginWindowRoutine(Bitmap, Rect)) return;
    SmallSquareRank(Bitmap, Rect, Radius, Maximum, Then);
    return;
  }
  MinMaxPass(Bitmap, Radius, 0, Rect, Maximum);
  MinMaxPass(Bitmap, 0, Radius, Rect, Maximum);
  if (!Then || !Bitmap) return;
  TRect R;
  if (IntersectRect(R, Rect, ::Rect(0, 0, Bitmap->Width(), Bitmap->Height()))) EachRowThen(R, *Then);
}

}  // namespace

void MinimumFilter(TBitmap* Bitmap, int Radius, TRect Rect) { SquareRank(Bitmap, Radius, Rect, false); }

void MaximumFilter(TBitmap* Bitmap, int Radius, TRect Rect) { SquareRank(Bitmap, Radius, Rect, true); }

void MaximumFilter(TBitmap* Bitmap, int Radius, TRect Rect, const std::function<void(int)>& Then) {
  SquareRank(Bitmap, Radius, Rect, true, &Then);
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

// Pixel O given the window's median pixel M: mode 0 takes it; mode 1 moves O Percent of
// the way to it when their sums differ by T or more.
inline void TakeMedianPixel(TRGB& O, const TRGB& M, int Mode, int Percent, int T) {
  if (Mode == 0) {
    O = M;
    return;
  }
  const int Change = (O.Blue + O.Green + O.Red) - (M.Blue + M.Green + M.Red);
  if (std::abs(Change) >= T) {
    O.Blue = ClampByte(O.Blue + Percent * (M.Blue - O.Blue) / 100);
    O.Green = ClampByte(O.Green + Percent * (M.Green - O.Green) / 100);
    O.Red = ClampByte(O.Red + Percent * (M.Red - O.Red) / 100);
  }
}

}  // namespace

#ifdef GW_CELL_PAIRS
namespace {

// The channel medians of small windows (64 samples at most) by a sorting network run on
// 32 bytes at once: every byte lane is one channel of one pixel, and the network's
// comparators are byte minima and maxima. The network is Batcher's odd-even merge sort
// over 32 wires (64 for windows of more than 32 samples), the window's samples on the
// first wires and 255 on the others, cut down to the comparators that reach the wanted
// rank.
constexpr int MaxNetworkSamples = 64;

struct TMedianNetwork {
  std::vector<std::pair<uint8_t, uint8_t>> Pairs;
  int Samples = 0;
  int Wires = 32;

  // With Ring > 0 the samples come as Count / Ring columns of Ring samples each sorted
  // from the least (wire c Ring + k is sample k of column c): the comparators that then
  // never swap are left out. A comparator swaps for some such input exactly when it swaps
  // for some input of 0s and 1s with sorted columns (threshold every sample at the upper
  // one's value), so those few inputs decide.
  TMedianNetwork(int Count, int Rank, int Ring = 0) : Samples(Count), Wires(Count <= 32 ? 32 : MaxNetworkSamples) {
    std::vector<std::pair<int, int>> All;
    const int N = Wires;
    for (int p = 1; p < N; p += p)
      for (int k = p; k >= 1; k /= 2)
        for (int j = k % p; j + k < N; j += 2 * k)
          for (int i = 0; i < std::min(k, N - j - k); ++i)
            if ((i + j) / (2 * p) == (i + j + k) / (2 * p)) All.emplace_back(i + j, i + j + k);
    // Wires still holding the padding 255: a comparator whose upper wire is one changes
    // nothing.
    std::vector<bool> Padding(N, false);
    for (int i = Count; i < N; ++i) Padding[i] = true;
    std::vector<std::pair<int, int>> Live;
    for (auto [A, B] : All) {
      if (Padding[B]) continue;
      // A padding wire against a sample takes the sample, and the sample's wire the 255.
      if (Padding[A]) {
        Padding[A] = false;
        Padding[B] = true;
      }
      Live.emplace_back(A, B);
    }
    if (Ring > 0) {
      const int Columns = Count / Ring;
      std::vector<std::vector<uint8_t>> Inputs;
      std::vector<int> Cut(static_cast<size_t>(Columns), 0);
      for (;;) {
        std::vector<uint8_t> V(N, 1);
        for (int c = 0; c < Columns; ++c)
          for (int k = 0; k < Ring; ++k) V[size_t(c * Ring + k)] = k >= Cut[size_t(c)];
        Inputs.push_back(std::move(V));
        int c = 0;
        while (c < Columns && ++Cut[size_t(c)] > Ring) Cut[size_t(c++)] = 0;
        if (c == Columns) break;
      }
      std::vector<std::pair<int, int>> Swapping;
      for (auto [A, B] : Live) {
        bool Swaps = false;
        for (auto& V : Inputs)
          if (V[size_t(A)] > V[size_t(B)]) {
            std::swap(V[size_t(A)], V[size_t(B)]);
            Swaps = true;
          }
        if (Swaps) Swapping.emplace_back(A, B);
      }
      Live = std::move(Swapping);
    }
    // Backward: only the comparators that feed the wanted wire.
    std::vector<bool> Needed(N, false);
    Needed[Rank] = true;
    std::vector<std::pair<int, int>> Kept;
    for (auto It = Live.rbegin(); It != Live.rend(); ++It)
      if (Needed[It->first] || Needed[It->second]) {
        Needed[It->first] = Needed[It->second] = true;
        Kept.emplace_back(*It);
      }
    for (auto It = Kept.rbegin(); It != Kept.rend(); ++It)
      Pairs.emplace_back(static_cast<uint8_t>(It->first), static_cast<uint8_t>(It->second));
  }
};

// Out[b] = the sample of rank Rank of byte b's window, for b < Bytes. Rows[k] are the
// window's rows, each padded with its edge pixels on both sides and readable 32 bytes
// beyond; Offsets the byte offsets of the window's samples in them.
__attribute__((target("avx2"))) void NetworkMedianRow(const TMedianNetwork& Net, const uint8_t* const* Rows,
                                                      const int* RowOf, const int* Offsets, int Rank, int Bytes,
                                                      uint8_t* Out) {
  alignas(32) __m256i V[MaxNetworkSamples];
  const __m256i Full = _mm256_set1_epi8(static_cast<char>(-1));
  for (int b = 0; b < Bytes; b += 32) {
    for (int s = 0; s < Net.Samples; ++s)
      V[s] = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(Rows[RowOf[s]] + Offsets[s] + b));
    for (int s = Net.Samples; s < Net.Wires; ++s) V[s] = Full;
    for (const auto& P : Net.Pairs) {
      const __m256i A = V[P.first], B = V[P.second];
      V[P.first] = _mm256_min_epu8(A, B);
      V[P.second] = _mm256_max_epu8(A, B);
    }
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(Out + b), V[Rank]);
  }
}

// Mode 2 of the median pass on small windows through the network.
void NetworkMedianPass(TBitmap* Bitmap, const TRect& R, int HX, int HY, int Percent, int Threshold) {
  const int W = R.Width(), N = W * 3, Count = (2 * HX + 1) * (2 * HY + 1);
  // The histogram's rank: the first value at which the running count reaches Count div 2.
  const int Rank = Count / 2 - 1;
  const TMedianNetwork Net(Count, std::max(Rank, 0));
  const int T = std::min(Threshold, 255);
  std::vector<int> RowOf, Offsets;
  for (int dy = 0; dy <= 2 * HY; ++dy)
    for (int dx = 0; dx <= 2 * HX; ++dx) {
      RowOf.push_back(dy);
      Offsets.push_back(dx * 3);
    }
  const size_t PadBytes = static_cast<size_t>(W + 2 * HX) * 3 + 64;
  WindowPass(Bitmap, R, HY, [&](auto&& Run) {
    std::vector<std::vector<uint8_t>> Padded(2 * HY + 1, std::vector<uint8_t>(PadBytes, 0));
    std::vector<const uint8_t*> Rows(2 * HY + 1);
    std::vector<uint8_t> Med(static_cast<size_t>(N) + 32);
    Run([&](int, const uint8_t* const* WinRows, uint8_t* Dest) {
      for (int k = 0; k <= 2 * HY; ++k) {
        const uint8_t* Row = WinRows[k] + R.Left * 3;
        uint8_t* P = Padded[k].data();
        for (int i = 0; i < HX; ++i) std::copy(Row, Row + 3, P + i * 3);
        std::copy(Row, Row + N, P + HX * 3);
        for (int i = 0; i < HX; ++i) std::copy(Row + N - 3, Row + N, P + (HX + W + i) * 3);
        Rows[k] = P;
      }
      NetworkMedianRow(Net, Rows.data(), RowOf.data(), Offsets.data(), std::max(Rank, 0), N, Med.data());
      uint8_t* D = Dest + R.Left * 3;
      if (T <= 0 && Percent == 100) {
        std::copy_n(Med.data(), N, D);
        return;
      }
      for (int b = 0; b < N; ++b) {
        const int Ch = D[b], M = Med[b];
        if (std::abs(Ch - M) >= T) D[b] = ClampByte(Ch + Percent * (M - Ch) / 100);
      }
    });
  });
}

// Sel[i] = the greatest k Span + d (row k of the window, place d in it) at which
// Rows[k][i + d] equals Med[i], 0 when none does: the window's samples walked from the top
// row and the left, each match overwriting the one before, on vectors.
GW_HOT_CLONES void LastMatches(const uint8_t* const* Rows, int Ring, int Span, const uint8_t* Med, int W,
                               uint8_t* Sel) {
  std::fill(Sel, Sel + W, uint8_t(0));
  for (int k = 0; k < Ring; ++k)
    for (int d = 0; d < Span; ++d) {
      const uint8_t Code = uint8_t(k * Span + d);
      const uint8_t* P = Rows[k] + d;
      for (int i = 0; i < W; ++i) Sel[i] = P[i] == Med[i] ? Code : Sel[i];
    }
}

// Out[k][b] = the k-th least of Rows[0][b] .. Rows[Ring - 1][b], for b < Bytes (each row
// readable and Out writable 32 bytes beyond), by a network of odd and even transpositions.
__attribute__((target("avx2"))) void SortColumns(const uint8_t* const* Rows, int Ring, int Bytes, uint8_t* const* Out) {
  __m256i V[MaxNetworkSamples];
  for (int b = 0; b < Bytes; b += 32) {
    for (int k = 0; k < Ring; ++k) V[k] = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(Rows[k] + b));
    for (int Round = 0; Round < Ring; ++Round)
      for (int k = Round % 2; k + 1 < Ring; k += 2) {
        const __m256i A = V[k];
        V[k] = _mm256_min_epu8(A, V[k + 1]);
        V[k + 1] = _mm256_max_epu8(A, V[k + 1]);
      }
    for (int k = 0; k < Ring; ++k) _mm256_storeu_si256(reinterpret_cast<__m256i*>(Out[k] + b), V[k]);
  }
}

// Dest's 32 pixels from the samples their codes name: pixel i (of the 32) takes the three
// bytes at byte offset At + 3 i of Samples[Code[i]]. Each code's bytes are blended in
// where the codes, spread to the bytes of their pixels, match.
__attribute__((target("avx2"))) void PickCodedPixels(const uint8_t* const* Samples, int Count, const uint8_t* Code,
                                                     size_t At, uint8_t* Dest) {
  // Byte j of the 16-byte piece p of 16 pixels belongs to pixel (16 p + j) div 3.
  alignas(32) static const uint8_t Spread[3][32] = {
      {0, 0, 0, 1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4, 5, 0, 0, 0, 1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4, 5},
      {5, 5, 6, 6, 6, 7, 7, 7, 8, 8, 8, 9, 9, 9, 10, 10, 5, 5, 6, 6, 6, 7, 7, 7, 8, 8, 8, 9, 9, 9, 10, 10},
      {10, 11, 11, 11, 12, 12, 12, 13, 13, 13, 14, 14, 14, 15, 15, 15,
       10, 11, 11, 11, 12, 12, 12, 13, 13, 13, 14, 14, 14, 15, 15, 15}};
  // The low half of each register holds pixels 0-15, the high half pixels 16-31.
  const __m256i Codes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(Code));
  for (int p = 0; p < 3; ++p) {
    const __m256i Mine = _mm256_shuffle_epi8(Codes, _mm256_load_si256(reinterpret_cast<const __m256i*>(Spread[p])));
    __m256i Out = _mm256_setzero_si256();
    for (int c = 0; c < Count; ++c) {
      const uint8_t* S = Samples[c] + At + 16 * p;
      const __m256i V = _mm256_inserti128_si256(
          _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(S))),
          _mm_loadu_si128(reinterpret_cast<const __m128i*>(S + 48)), 1);
      Out = _mm256_blendv_epi8(Out, V, _mm256_cmpeq_epi8(Mine, _mm256_set1_epi8(static_cast<char>(c))));
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(Dest + 16 * p), _mm256_castsi256_si128(Out));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(Dest + 48 + 16 * p), _mm256_extracti128_si256(Out, 1));
  }
}

// Modes 0 and 1 of the median pass on small windows: the brightness of each window row is
// worked once (kept in a ring while the row stays in the window, padded with its edge
// pixels), the network gives each pixel's median brightness, and the pixel taken is the
// last sample of that brightness the histogram road visits: bottom row first, right to
// left, each distinct row and column once.
void NetworkBrightnessMedianPass(TBitmap* Bitmap, const TRect& R, int HX, int HY, int Mode, int Percent,
                                 int Threshold, const std::function<void(int)>* Then = nullptr) {
  const int W = R.Width(), Ring = 2 * HY + 1, Count = (2 * HX + 1) * Ring;
  const int Rank = Count / 2 - 1;
  const int T = std::min(Threshold, 255) * 3;
  const int Span = 2 * HX + 1;
  // Windows of a few columns of three rows or more take their columns sorted first, once
  // for every window a column is in: the network keeps only the comparators left to do.
  int Inputs = 1;
  for (int c = 0; c < Span && Inputs <= 4096; ++c) Inputs *= Ring + 1;
  const bool Sorted = Ring > 1 && Inputs <= 4096;
  const TMedianNetwork Net(Count, std::max(Rank, 0), Sorted ? Ring : 0);
  // The network's samples: in the window's order, or column by column when sorted.
  std::vector<int> NetRowOf, NetOffsets;
  for (int dx = 0; dx < Span; ++dx)
    for (int k = 0; k < Ring; ++k) {
      NetRowOf.push_back(k);
      NetOffsets.push_back(dx);
    }
  std::vector<int> RowOf, Offsets;
  for (int dy = 0; dy < Ring; ++dy)
    for (int dx = 0; dx <= 2 * HX; ++dx) {
      RowOf.push_back(dy);
      Offsets.push_back(dx);
    }
  const size_t PadBytes = static_cast<size_t>(W + 2 * HX) + 64;
  WindowPass(Bitmap, R, HY, [&](auto&& Run) {
    // Slot r mod Ring holds the brightness of row r (Tag) with HX edge copies each side.
    std::vector<std::vector<uint8_t>> Light(Ring, std::vector<uint8_t>(PadBytes, 0));
    std::vector<int> Tag(Ring, -1);
    std::vector<const uint8_t*> Rows(Ring);
    std::vector<uint8_t> Med(static_cast<size_t>(W) + 32), Sel(static_cast<size_t>(W));
    std::vector<const uint8_t*> Samples(static_cast<size_t>(Count));
    std::vector<std::vector<uint8_t>> Columns(Sorted ? Ring : 0, std::vector<uint8_t>(PadBytes));
    std::vector<uint8_t*> ColumnOut;
    std::vector<const uint8_t*> ColumnRows;
    for (auto& C : Columns) {
      ColumnOut.push_back(C.data());
      ColumnRows.push_back(C.data());
    }
    Run([&](int y, const uint8_t* const* WinRows, uint8_t* Dest) {
      for (int k = 0; k < Ring; ++k) {
        const int r = std::clamp(y - HY + k, R.Top, R.Bottom - 1), Slot = r % Ring;
        uint8_t* L = Light[Slot].data();
        if (Tag[Slot] != r) {
          PixelRuns::Brightness(WinRows[k] + R.Left * 3, static_cast<size_t>(W), L + HX);
          std::fill(L, L + HX, L[HX]);
          std::fill(L + HX + W, L + 2 * HX + W, L[HX + W - 1]);
          Tag[Slot] = r;
        }
        Rows[k] = L;
      }
      if (Sorted) {
        SortColumns(Rows.data(), Ring, W + 2 * HX, ColumnOut.data());
        NetworkMedianRow(Net, ColumnRows.data(), NetRowOf.data(), NetOffsets.data(), std::max(Rank, 0), W, Med.data());
      } else {
        NetworkMedianRow(Net, Rows.data(), RowOf.data(), Offsets.data(), std::max(Rank, 0), W, Med.data());
      }
      // The last match in the padded window is a copy of the last match among the distinct
      // rows and columns: rows and columns beyond the rectangle repeat its edge ones.
      LastMatches(Rows.data(), Ring, Span, Med.data(), W, Sel.data());
      TRGB* D = reinterpret_cast<TRGB*>(Dest) + R.Left;
      auto PickOne = [&](int i) {
        const int Code = Sel[size_t(i)];
        // Sample Code of the window: row RowOf[Code], place Offsets[Code].
        const TRGB* Found = reinterpret_cast<const TRGB*>(WinRows[RowOf[size_t(Code)]]) + R.Left +
                            std::clamp(i - HX + Offsets[size_t(Code)], 0, W - 1);
        TakeMedianPixel(D[i], *Found, Mode, Percent, T);
      };
      // The plain median where no window reaches past the rectangle's sides: the bytes of
      // 32 pixels at a time picked from the samples of their codes.
      int i = 0;
      if (Mode == 0 && W - 2 * HX >= 32) {
        for (int Code = 0; Code < Count; ++Code)
          Samples[size_t(Code)] = WinRows[RowOf[size_t(Code)]] + (R.Left + Offsets[size_t(Code)] - HX) * 3;
        for (; i < HX; ++i) PickOne(i);
        for (; i + 32 <= W - HX; i += 32)
          PickCodedPixels(Samples.data(), Count, Sel.data() + i, static_cast<size_t>(i) * 3,
                          Dest + static_cast<size_t>(R.Left + i) * 3);
      }
      for (; i < W; ++i) PickOne(i);
      if (Then) (*Then)(y);
    });
  });
}

}  // namespace
#endif

void MedianWindowPass(TBitmap* Bitmap, const TRect& R, int HX, int HY, int Mode, int Percent, int Threshold) {
#ifdef GW_CELL_PAIRS
  if (Mode == 2 && (2 * HX + 1) * (2 * HY + 1) <= MaxNetworkSamples && (2 * HX + 1) * (2 * HY + 1) >= 3 && CpuHasAvx2()) {
    NetworkMedianPass(Bitmap, R, HX, HY, Percent, Threshold);
    return;
  }
  if (Mode != 2 && (2 * HX + 1) * (2 * HY + 1) <= MaxNetworkSamples && (2 * HX + 1) * (2 * HY + 1) >= 3 && CpuHasAvx2()) {
    NetworkBrightnessMedianPass(Bitmap, R, HX, HY, Mode, Percent, Threshold);
    return;
  }
#endif
  const int W = R.Width(), Ring = 2 * HY + 1;
  const int Rank = (2 * HX + 1) * (2 * HY + 1) / 2;
  const int T = Mode == 1 ? std::min(Threshold, 255) * 3 : std::min(Threshold, 255);
  const bool PerChannel = Mode == 2;
  const int Planes = PerChannel ? 3 : 1;
  auto Col = [&](int i) { return std::clamp(i, 0, W - 1); };

  WindowPass(Bitmap, R, HY, [&](auto&& Run) {
  // Brightness (or the three channels) of every window row, kept while the row is in the window.
  std::vector<std::vector<uint8_t>> Values(Ring, std::vector<uint8_t>(static_cast<size_t>(W) * Planes));
  std::vector<int> Tag(Ring, -1);
  std::vector<int> Mult(Ring);
  TRankHistogram Hist[3];

  Run([&](int y, const uint8_t* const* Rows, uint8_t* Dest) {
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
      TakeMedianPixel(O, *M, Mode, Percent, T);
    }
  });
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

void MedianWindowPass(TBitmap* Bitmap, const TRect& R, int HX, int HY, int Mode, int Percent, int Threshold,
                      const std::function<void(int)>& Then) {
#ifdef GW_CELL_PAIRS
  if (Mode != 2 && (2 * HX + 1) * (2 * HY + 1) <= MaxNetworkSamples && (2 * HX + 1) * (2 * HY + 1) >= 3 && CpuHasAvx2()) {
    NetworkBrightnessMedianPass(Bitmap, R, HX, HY, Mode, Percent, Threshold, &Then);
    return;
  }
#endif
  MedianWindowPass(Bitmap, R, HX, HY, Mode, Percent, Threshold);
  EachRowThen(R, Then);
}

void MedianFilter(TBitmap* Bitmap, int Radius, TRect Rect, const std::function<void(int)>& Then) {
  if (!Bitmap) return;
  if (Radius > 0) {
    if (!BeginWindowRoutine(Bitmap, Rect)) return;
    MedianWindowPass(Bitmap, Rect, Radius, Radius, 0, 100, 0, Then);
    return;
  }
  TRect R;
  if (IntersectRect(R, Rect, ::Rect(0, 0, Bitmap->Width(), Bitmap->Height()))) EachRowThen(R, Then);
}
