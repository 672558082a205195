#include "pixel/LongKernels.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "pixel/FastDiv.h"
#include "pixel/FilterEvent.h"
#include "pixel/Parallel.h"

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define GW_LONG_VECTORS 1
#define GW_VNNI __attribute__((target("avx512f,avx512bw,avx512vnni")))
#define GW_AVX2 __attribute__((target("avx2")))
#endif

namespace {

// Outputs are summed in blocks of this many bytes: the buffers are rounded up to it, so
// the vector loops need no tail (the extra sums are never stored).
constexpr int Block = 128;

int RoundUp(int N, int To) { return (N + To - 1) / To * To; }

// One kernel as these passes apply it: the offset of its first weighing cell from the
// kernel's centre, its cells from there to the last weighing cell taken two by two (the
// first of a pair in the low 16 bits; an odd last cell paired with 0), the divisor and
// the offset added after it.
struct TLongLine {
  int Lo = 0;
  int PairCount = 0;
  std::vector<int32_t> Pairs;
  TFastDiv Div{1};
  int Offset = 0;

  bool Take(const TFilterMatrix* M, bool Column) {
    if (!M || (Column ? M->Width() != 1 : M->Height() != 1)) return false;
    const int Length = Column ? M->Height() : M->Width(), Half = (Length - 1) / 2;
    if (Length <= 0) return false;
    auto Cell = [&](int i) { return Column ? M->GetValueXY(0, i) : M->GetValueXY(i, 0); };
    int First = -1, Last = -1;
    int64_t Bound = 0;
    for (int i = 0; i < Length; ++i) {
      const int K = Cell(i);
      if (K < -32768 || K > 32767) return false;
      if (K == 0) continue;
      if (First < 0) First = i;
      Last = i;
      Bound += 255 * std::llabs(K);
    }
    if (First < 0 || Bound >= (int64_t{1} << 30)) return false;
    Lo = First - Half;
    const int Taps = Last - First + 1;
    PairCount = (Taps + 1) / 2;
    for (int p = 0; p < PairCount; ++p) {
      const int K0 = Cell(First + 2 * p), K1 = First + 2 * p + 1 <= Last ? Cell(First + 2 * p + 1) : 0;
      Pairs.push_back(static_cast<int32_t>((static_cast<uint32_t>(K1) << 16) | (static_cast<uint32_t>(K0) & 0xFFFF)));
    }
    Div = TFastDiv(M->Divisor() == 0 ? 1 : M->Divisor());
    Offset = M->Offset();
    return true;
  }
};

// Acc[i] = the sum over the pairs p of the two 16-bit samples of Src[p][i] weighed by the
// two 16-bit weights of Pairs[p], for i < Count (a multiple of Block).
GW_HOT_CLONES void SumPairsPlain(const uint32_t* const* Src, const int32_t* Pairs, int PairCount, int32_t* Acc,
                                 int Count) {
  std::fill(Acc, Acc + Count, 0);
  for (int p = 0; p < PairCount; ++p) {
    const uint32_t* S = Src[p];
    const int32_t K0 = static_cast<int16_t>(Pairs[p] & 0xFFFF), K1 = static_cast<int16_t>(Pairs[p] >> 16);
    for (int i = 0; i < Count; ++i) Acc[i] += K0 * int32_t(S[i] & 0xFFFF) + K1 * int32_t(S[i] >> 16);
  }
}

#ifdef GW_LONG_VECTORS
GW_AVX2 void SumPairsAvx2(const uint32_t* const* Src, const int32_t* Pairs, int PairCount, int32_t* Acc, int Count) {
  for (int b = 0; b < Count; b += 64) {
    __m256i A[8];
    for (auto& V : A) V = _mm256_setzero_si256();
    for (int p = 0; p < PairCount; ++p) {
      const __m256i* S = reinterpret_cast<const __m256i*>(Src[p] + b);
      const __m256i K = _mm256_set1_epi32(Pairs[p]);
      for (int k = 0; k < 8; ++k) A[k] = _mm256_add_epi32(A[k], _mm256_madd_epi16(_mm256_loadu_si256(S + k), K));
    }
    for (int k = 0; k < 8; ++k) _mm256_storeu_si256(reinterpret_cast<__m256i*>(Acc + b) + k, A[k]);
  }
}

GW_VNNI void SumPairsVnni(const uint32_t* const* Src, const int32_t* Pairs, int PairCount, int32_t* Acc, int Count) {
  for (int b = 0; b < Count; b += 128) {
    __m512i A[8];
    for (auto& V : A) V = _mm512_set1_epi32(0);
    for (int p = 0; p < PairCount; ++p) {
      const uint32_t* S = Src[p] + b;
      const __m512i K = _mm512_set1_epi32(Pairs[p]);
      for (int k = 0; k < 8; ++k) A[k] = _mm512_dpwssd_epi32(A[k], _mm512_loadu_si512(S + 16 * k), K);
    }
    for (int k = 0; k < 8; ++k) _mm512_storeu_si512(Acc + b + 16 * k, A[k]);
  }
}
#endif

using TSumPairs = void (*)(const uint32_t* const*, const int32_t*, int, int32_t*, int);

TSumPairs SumPairsFor(TKernelUnits Units) {
#ifdef GW_LONG_VECTORS
  static const bool Vnni = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
                           __builtin_cpu_supports("avx512vnni");
  static const bool Avx2 = __builtin_cpu_supports("avx2");
  if (Units == TKernelUnits::Best && Vnni) return SumPairsVnni;
  if (Units != TKernelUnits::Plain && Avx2) return SumPairsAvx2;
#else
  (void)Units;
#endif
  return SumPairsPlain;
}

// Dest[b] = Acc[b] div D + Offset, limited to a byte, for b < N.
GW_HOT_CLONES void StoreSums(uint8_t* Dest, const int32_t* Acc, int N, TFastDiv Div, int32_t Offset) {
  for (int b = 0; b < N; ++b) {
    const int32_t S = Acc[b];
    const uint32_t A = static_cast<uint32_t>(S < 0 ? -S : S);
    int32_t Q = static_cast<int32_t>((static_cast<uint64_t>(A) * Div.Mul) >> Div.Shift);
    if ((S < 0) != Div.Negative) Q = -Q;
    Q += Offset;
    Dest[b] = static_cast<uint8_t>(Q < 0 ? 0 : (Q > 255 ? 255 : Q));
  }
}

// P[j] = Low[j] in the low 16 bits, High[j] in the high ones, for j < N; 0 from N to Count.
GW_HOT_CLONES void PairUp(uint32_t* P, const uint8_t* Low, const uint8_t* High, int N, int Count) {
  for (int j = 0; j < N; ++j) P[j] = uint32_t(Low[j]) | (uint32_t(High[j]) << 16);
  std::fill(P + N, P + Count, 0u);
}

// Pad[3k + c] = channel c of pixel k + Lo of the W-pixel Row, the edge pixels standing for
// those beyond it, for k < Pixels.
void PadRow(const uint8_t* Row, int W, int Lo, int Pixels, uint8_t* Pad) {
  int k = 0;
  for (; k < Pixels && k + Lo < 0; ++k) std::memcpy(Pad + 3 * k, Row, 3);
  const int Inside = std::clamp(W - (k + Lo), 0, Pixels - k);
  if (Inside > 0) std::memcpy(Pad + 3 * k, Row + 3 * (k + Lo), size_t(Inside) * 3);
  k += Inside;
  for (; k < Pixels; ++k) std::memcpy(Pad + 3 * k, Row + 3 * (W - 1), 3);
}

// The row kernel over every row of R, in place, in bands of rows.
void RowPass(TBitmap* Bitmap, const TRect& R, const TLongLine& K, TSumPairs Sum) {
  const int W = R.Width(), N = W * 3, Count = RoundUp(N, Block);
  // Pair p of output byte b is P[b + 6 p]; P[j] pairs the padded bytes j and j + 3.
  const int PairLength = Count + 6 * (K.PairCount - 1);
  const int Pixels = (PairLength + 3 + 2) / 3;
  TBandProgress Progress;
  Parallel::ForBands(R.Height(), Parallel::RowsPerBand(W), [&](int Begin, int End) {
    std::vector<uint8_t> Pad(static_cast<size_t>(Pixels) * 3);
    std::vector<uint32_t> P(static_cast<size_t>(PairLength));
    std::vector<int32_t> Acc(static_cast<size_t>(Count));
    std::vector<const uint32_t*> Src(static_cast<size_t>(K.PairCount));
    for (int p = 0; p < K.PairCount; ++p) Src[size_t(p)] = P.data() + 6 * p;
    for (int y = R.Top + Begin; y < R.Top + End; ++y) {
      if (!Progress.Step()) break;
      uint8_t* Row = Bitmap->ScanLine(y) + size_t(R.Left) * 3;
      PadRow(Row, W, K.Lo, Pixels, Pad.data());
      PairUp(P.data(), Pad.data(), Pad.data() + 3, PairLength, PairLength);
      Sum(Src.data(), K.Pairs.data(), K.PairCount, Acc.data(), Count);
      StoreSums(Row, Acc.data(), N, K.Div, K.Offset);
    }
  });
}

// The column kernel over every column of R, in place, in strips of Block bytes. Each strip
// walks down the rows keeping a ring of pair rows (row r beside row r + 1, the rows
// beyond R repeating its edge rows), each made before either of its rows is overwritten.
void ColumnPass(TBitmap* Bitmap, const TRect& R, const TLongLine& K, TSumPairs Sum) {
  const int Top = R.Top, Bottom = R.Bottom, N = R.Width() * 3;
  const int Strips = (N + Block - 1) / Block;
  const int Lo = K.Lo, Pairs = K.PairCount;
  // Output row y reads the pair rows y + Lo + 2 p; the pair rows y - 1 and y (which hold
  // row y) are made before y is written. The ring spans both.
  const int Ring = std::max(2 * Pairs - 1, 1 - Lo) + 1;
  TBandProgress Progress(0, 1, Strips);
  auto Strip = [&](int S) {
    const int From = S * Block, Bytes = std::min(Block, N - From);
    std::vector<uint32_t> Rows(static_cast<size_t>(Ring) * Block);
    std::vector<int32_t> Acc(Block);
    std::vector<const uint32_t*> Src(static_cast<size_t>(Pairs));
    auto Source = [&](int r) {
      return Bitmap->ScanLine(std::clamp(r, Top, Bottom - 1)) + size_t(R.Left) * 3 + size_t(From);
    };
    auto Slot = [&](int r) { return Rows.data() + size_t((r - (Top + Lo)) % Ring) * Block; };
    int Made = Top + Lo - 1;
    for (int y = Top; y < Bottom; ++y) {
      if (!Progress.Step()) break;
      for (const int Last = std::max(y + Lo + 2 * Pairs - 2, y); Made < Last;) {
        ++Made;
        PairUp(Slot(Made), Source(Made), Source(Made + 1), Bytes, Block);
      }
      for (int p = 0; p < Pairs; ++p) Src[size_t(p)] = Slot(y + Lo + 2 * p);
      Sum(Src.data(), K.Pairs.data(), Pairs, Acc.data(), Block);
      StoreSums(Bitmap->ScanLine(y) + size_t(R.Left) * 3 + size_t(From), Acc.data(), Bytes, K.Div, K.Offset);
    }
  };
  // A picture smaller than one band of rows stays on one thread.
  if (Parallel::RowsPerBand(R.Width()) >= R.Height())
    for (int S = 0; S < Strips; ++S) Strip(S);
  else
    Parallel::ForEachBand(Strips, Strip);
}

}  // namespace

bool ConvolveLongRowsThenColumns(TBitmap* Bitmap, const TFilterMatrix* RowKernel, const TFilterMatrix* ColumnKernel,
                                 TRect Rect, TKernelUnits Units) {
  TLongLine RowK, ColK;
  if (!Bitmap || !RowK.Take(RowKernel, false) || !ColK.Take(ColumnKernel, true)) return false;
  const TSumPairs Sum = SumPairsFor(Units);
  {
    if (!BeginWindowRoutine(Bitmap, Rect)) return true;
    TProgressGuard Guard;
    RowPass(Bitmap, Rect, RowK, Sum);
  }
  if (!ProgressStep(0, Rect.Height())) return true;
  TProgressGuard Guard;
  ColumnPass(Bitmap, Rect, ColK, Sum);
  return true;
}
