#include "pixel/LongKernels.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "pixel/FastDiv.h"
#include "pixel/FilterEvent.h"
#include "pixel/Parallel.h"
#include "pixel/UnsetLanes.h"
#include "platform/Arith.h"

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
  int Lo = 0, Taps = 0;
  int PairCount = 0;
  std::vector<int32_t> Pairs;
  TFastDiv Div{1};
  int Offset = 0;
  // A window of samples of one value gives that value back (the divisor is the sum of the
  // weights, no offset, the centre within the cells): such windows may be left as they are.
  bool KeepsFlat = false;
  // Every sum is 0 or more and nothing is added after the division.
  bool Positive = false;

  bool Take(const TFilterMatrix* M, bool Column) {
    if (!M || (Column ? M->Width() != 1 : M->Height() != 1)) return false;
    const int Length = Column ? M->Height() : M->Width(), Half = (Length - 1) / 2;
    if (Length <= 0) return false;
    auto Cell = [&](int i) { return Column ? M->GetValueXY(0, i) : M->GetValueXY(i, 0); };
    int First = -1, Last = -1;
    int64_t Bound = 0, Sum = 0;
    bool Negative = false;
    for (int i = 0; i < Length; ++i) {
      const int K = Cell(i);
      if (K < -32768 || K > 32767) return false;
      if (K == 0) continue;
      Sum += K;
      Negative = Negative || K < 0;
      if (First < 0) First = i;
      Last = i;
      Bound += 255 * std::llabs(K);
    }
    if (First < 0 || Bound >= (int64_t{1} << 30)) return false;
    Lo = First - Half;
    Taps = Last - First + 1;
    PairCount = (Taps + 1) / 2;
    for (int p = 0; p < PairCount; ++p) {
      const int K0 = Cell(First + 2 * p), K1 = First + 2 * p + 1 <= Last ? Cell(First + 2 * p + 1) : 0;
      Pairs.push_back(static_cast<int32_t>((static_cast<uint32_t>(K1) << 16) | (static_cast<uint32_t>(K0) & 0xFFFF)));
    }
    const int Divisor = M->Divisor() == 0 ? 1 : M->Divisor();
    Div = TFastDiv(Divisor);
    Offset = M->Offset();
    KeepsFlat = Offset == 0 && Sum == Divisor && Lo <= 0 && Lo + Taps - 1 >= 0;
    Positive = !Negative && Divisor > 0 && Offset == 0;
    return true;
  }
};

// Acc[i] = the sum over the pairs p of the two 16-bit samples of Src[p][i] weighed by the
// two 16-bit weights of Pairs[p], for From <= i < From + Count (Count a multiple of
// Block).
GW_HOT_CLONES void SumPairsPlain(const uint32_t* const* Src, const int32_t* Pairs, int PairCount, int32_t* Acc,
                                 int From, int Count) {
  Acc += From;
  std::fill(Acc, Acc + Count, 0);
  for (int p = 0; p < PairCount; ++p) {
    const uint32_t* S = Src[p] + From;
    const int32_t K0 = static_cast<int16_t>(Pairs[p] & 0xFFFF), K1 = static_cast<int16_t>(Pairs[p] >> 16);
    for (int i = 0; i < Count; ++i) Acc[i] += K0 * int32_t(S[i] & 0xFFFF) + K1 * int32_t(S[i] >> 16);
  }
}

#ifdef GW_LONG_VECTORS
GW_AVX2 void SumPairsAvx2(const uint32_t* const* Src, const int32_t* Pairs, int PairCount, int32_t* Acc, int From,
                          int Count) {
  for (int b = From; b < From + Count; b += 64) {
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

GW_VNNI void SumPairsVnni(const uint32_t* const* Src, const int32_t* Pairs, int PairCount, int32_t* Acc, int From,
                          int Count) {
  for (int b = From; b < From + Count; b += 128) {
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

// Dest[b] = Acc[b] div D + Offset, limited to a byte, for b < N.
GW_HOT_CLONES void StoreSumsPlain(uint8_t* Dest, const int32_t* Acc, int N, TFastDiv Div, int32_t Offset) {
  for (int b = 0; b < N; ++b) Dest[b] = ClampByte(Div.Div(Acc[b]) + Offset);
}

#ifdef GW_LONG_VECTORS
// StoreSumsPlain, 16 sums at a time: the products of the magnitudes by the multiplier in
// 64 bits, even lanes and odd lanes apart, shifted and put back together.
GW_UNSET_LANES_BEGIN
GW_VNNI void StoreSumsVnni(uint8_t* Dest, const int32_t* Acc, int N, TFastDiv Div, int32_t Offset) {
  const __m512i Mul = _mm512_set1_epi64(Div.Mul), Zero = _mm512_set1_epi32(0);
  const __m512i Off = _mm512_set1_epi32(Offset), Top = _mm512_set1_epi32(255);
  const __m128i Shift = _mm_cvtsi32_si128(Div.Shift);
  for (int b = 0; b < N; b += 16) {
    const __mmask16 Lanes = N - b >= 16 ? __mmask16(0xFFFF) : __mmask16((1u << (N - b)) - 1);
    const __m512i S = _mm512_maskz_loadu_epi32(Lanes, Acc + b);
    const __m512i A = _mm512_abs_epi32(S);
    const __m512i Even = _mm512_srl_epi64(_mm512_mul_epu32(A, Mul), Shift);
    const __m512i Odd = _mm512_srl_epi64(_mm512_mul_epu32(_mm512_srli_epi64(A, 32), Mul), Shift);
    __m512i Q = _mm512_mask_blend_epi32(__mmask16(0xAAAA), Even, _mm512_slli_epi64(Odd, 32));
    __mmask16 Negate = _mm512_cmplt_epi32_mask(S, Zero);
    if (Div.Negative) Negate = __mmask16(~Negate);
    Q = _mm512_mask_sub_epi32(Q, Negate, Zero, Q);
    Q = _mm512_min_epi32(_mm512_max_epi32(_mm512_add_epi32(Q, Off), Zero), Top);
    _mm512_mask_cvtepi32_storeu_epi8(Dest + b, Lanes, Q);
  }
}

// StoreSumsVnni for sums that cannot be negative and no offset (kernels of weights of one
// sign and a positive divisor, as the blur's), with a shift of 32 or more: the odd lanes'
// quotients are shifted straight into their high halves, and quotients above 255 are
// limited by the saturating store.
GW_VNNI void StoreSumsPositiveVnni(uint8_t* Dest, const int32_t* Acc, int N, TFastDiv Div) {
  const __m512i Mul = _mm512_set1_epi64(Div.Mul);
  const __m128i Shift = _mm_cvtsi32_si128(Div.Shift), ShiftHigh = _mm_cvtsi32_si128(Div.Shift - 32);
  for (int b = 0; b < N; b += 16) {
    const __mmask16 Lanes = N - b >= 16 ? __mmask16(0xFFFF) : __mmask16((1u << (N - b)) - 1);
    const __m512i S = _mm512_maskz_loadu_epi32(Lanes, Acc + b);
    const __m512i Even = _mm512_srl_epi64(_mm512_mul_epu32(S, Mul), Shift);
    const __m512i Odd = _mm512_srl_epi64(_mm512_mul_epu32(_mm512_srli_epi64(S, 32), Mul), ShiftHigh);
    _mm512_mask_cvtusepi32_storeu_epi8(Dest + b, Lanes, _mm512_mask_blend_epi32(__mmask16(0xAAAA), Even, Odd));
  }
}
GW_UNSET_LANES_END

// The column pass's sums of two rows two apart, 64 bytes each: AccA from the pair rows
// A[0 .. PairCount - 1], AccB from A[1 .. PairCount], the pair rows of the row below the
// next. Each pair row is read once for both.
GW_VNNI void SumColumnsVnni(const uint32_t* const* A, const int32_t* Pairs, int PairCount, int32_t* AccA,
                            int32_t* AccB) {
  __m512i X[4], Y[4];
  for (int k = 0; k < 4; ++k) X[k] = Y[k] = _mm512_set1_epi32(0);
  for (int m = 0; m <= PairCount; ++m) {
    const uint32_t* S = A[m];
    const __m512i KA = _mm512_set1_epi32(m < PairCount ? Pairs[m] : 0);
    const __m512i KB = _mm512_set1_epi32(m > 0 ? Pairs[m - 1] : 0);
    for (int k = 0; k < 4; ++k) {
      const __m512i V = _mm512_loadu_si512(S + 16 * k);
      X[k] = _mm512_dpwssd_epi32(X[k], V, KA);
      Y[k] = _mm512_dpwssd_epi32(Y[k], V, KB);
    }
  }
  for (int k = 0; k < 4; ++k) {
    _mm512_storeu_si512(AccA + 16 * k, X[k]);
    _mm512_storeu_si512(AccB + 16 * k, Y[k]);
  }
}
#endif

using TSumPairs = void (*)(const uint32_t* const*, const int32_t*, int, int32_t*, int, int);
using TSumColumns = void (*)(const uint32_t* const*, const int32_t*, int, int32_t*, int32_t*);
using TStoreSums = void (*)(uint8_t*, const int32_t*, int, TFastDiv, int32_t);

// Bytes of a strip of the column pass: the sums of two rows of it stay in registers.
constexpr int ColumnBlock = 64;

// The routines of one kind of vector unit.
struct TUnits {
  TSumPairs Sum = SumPairsPlain;
  TSumColumns Columns = nullptr;  // absent: Sum row by row
  TStoreSums Store = StoreSumsPlain;
  void (*StorePositive)(uint8_t*, const int32_t*, int, TFastDiv) = nullptr;  // absent: Store

  explicit TUnits(TKernelUnits Units) {
#ifdef GW_LONG_VECTORS
    static const bool Vnni = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
                             __builtin_cpu_supports("avx512vnni");
    static const bool Avx2 = __builtin_cpu_supports("avx2");
    if (Units == TKernelUnits::Best && Vnni) {
      Sum = SumPairsVnni;
      Columns = SumColumnsVnni;
      Store = StoreSumsVnni;
      StorePositive = StoreSumsPositiveVnni;
    } else if (Units != TKernelUnits::Plain && Avx2) {
      Sum = SumPairsAvx2;
    }
#else
    (void)Units;
#endif
  }

  // Dest[b] from the sums Acc[b] of kernel K, for b < N.
  void Put(uint8_t* Dest, const int32_t* Acc, int N, const TLongLine& K) const {
    if (StorePositive && K.Positive && K.Div.Shift >= 32)
      StorePositive(Dest, Acc, N, K.Div);
    else
      Store(Dest, Acc, N, K.Div, K.Offset);
  }
};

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

// Changed[k] = whether any byte j of chunk k of Pad (Chunk bytes each, j >= 3) differs
// from byte j - 3, the same channel of the pixel before, for the first Chunks chunks.
constexpr int Chunk = 64;
GW_HOT_CLONES void MarkChanges(const uint8_t* Pad, int Bytes, int Chunks, uint8_t* Changed) {
  for (int k = 0; k < Chunks; ++k) {
    const int From = std::max(3, k * Chunk), To = std::min(Bytes, (k + 1) * Chunk);
    uint8_t Any = 0;
    for (int j = From; j < To; ++j) Any |= uint8_t(Pad[j] ^ Pad[j - 3]);
    Changed[k] = Any != 0;
  }
}

// The row kernel over every row of R, in place, in bands of rows. Blocks of outputs whose
// windows hold one value each are left as they are when the kernel keeps flat windows.
// Returns the share of blocks so left.
double RowPass(TBitmap* Bitmap, const TRect& R, const TLongLine& K, const TUnits& U) {
  const int W = R.Width(), N = W * 3, Count = RoundUp(N, Block), Blocks = Count / Block;
  // Pair p of output byte b is P[b + 6 p]; P[j] pairs the padded bytes j and j + 3.
  const int PairLength = Count + 6 * (K.PairCount - 1);
  const int Pixels = (PairLength + 3 + 2) / 3, PadBytes = Pixels * 3;
  const int Chunks = (PadBytes + Chunk - 1) / Chunk;
  std::atomic<int64_t> Left{0};
  TBandProgress Progress;
  Parallel::ForBands(R.Height(), Parallel::RowsPerBand(W), [&](int Begin, int End) {
    std::vector<uint8_t> Pad(static_cast<size_t>(PadBytes)), Changed(static_cast<size_t>(Chunks));
    std::vector<int> ChangedBefore(static_cast<size_t>(Chunks) + 1, 0);
    std::vector<uint32_t> P(static_cast<size_t>(PairLength));
    std::vector<int32_t> Acc(static_cast<size_t>(Count));
    std::vector<const uint32_t*> Src(static_cast<size_t>(K.PairCount));
    std::vector<std::pair<int, int>> Runs;
    int64_t BandLeft = 0;
    for (int p = 0; p < K.PairCount; ++p) Src[size_t(p)] = P.data() + 6 * p;
    for (int y = R.Top + Begin; y < R.Top + End; ++y) {
      if (!Progress.Step()) break;
      uint8_t* Row = Bitmap->ScanLine(y) + size_t(R.Left) * 3;
      PadRow(Row, W, K.Lo, Pixels, Pad.data());
      // Runs of blocks [first, last) to work out.
      Runs.clear();
      if (K.KeepsFlat) {
        MarkChanges(Pad.data(), PadBytes, Chunks, Changed.data());
        for (int c = 0; c < Chunks; ++c) ChangedBefore[size_t(c) + 1] = ChangedBefore[size_t(c)] + Changed[size_t(c)];
        for (int k = 0; k < Blocks; ++k) {
          // Output byte b reads the padded bytes b + 3 t, t < Taps: one value when none of
          // b + 3 .. b + 3 (Taps - 1) differs from the byte 3 before it.
          const int First = (k * Block + 3) / Chunk;
          const int Last = std::min(k * Block + Block - 1 + 3 * (K.Taps - 1), PadBytes - 1) / Chunk;
          if (ChangedBefore[size_t(Last) + 1] == ChangedBefore[size_t(First)]) {
            ++BandLeft;
            continue;
          }
          if (!Runs.empty() && Runs.back().second == k)
            ++Runs.back().second;
          else
            Runs.emplace_back(k, k + 1);
        }
        if (Runs.empty()) continue;
      } else {
        Runs.emplace_back(0, Blocks);
      }
      for (const auto& [First, Last] : Runs) {
        const int From = First * Block;
        // The pairs these blocks read.
        const int Pairs = (Last - First) * Block + 6 * (K.PairCount - 1);
        PairUp(P.data() + From, Pad.data() + From, Pad.data() + From + 3, Pairs, Pairs);
        U.Sum(Src.data(), K.Pairs.data(), K.PairCount, Acc.data(), From, (Last - First) * Block);
        U.Put(Row + From, Acc.data() + From, std::min(Last * Block, N) - From, K);
      }
    }
    Left += BandLeft;
  });
  return double(Left) / (double(Blocks) * R.Height());
}

// The column kernel over every column of R, in place, in strips of ColumnBlock bytes
// (small enough that a strip's ring stays in the first-level cache). Each strip walks down
// the rows four at a time, keeping a ring of pair rows (row r beside row r + 1, the rows
// beyond R repeating its edge rows), each made before either of its rows is overwritten.
// Rows whose window holds rows alike within the strip are left as they are when LookForFlat
// (the kernel must keep flat windows).
void ColumnPass(TBitmap* Bitmap, const TRect& R, const TLongLine& K, const TUnits& U, bool LookForFlat) {
  const int Top = R.Top, Bottom = R.Bottom, N = R.Width() * 3;
  const int Strips = (N + ColumnBlock - 1) / ColumnBlock;
  const int Lo = K.Lo, Hi = K.Lo + K.Taps - 1, Pairs = K.PairCount;
  // Output row y reads the pair rows y + Lo + 2 p; the pair rows y - 1 and y (which hold
  // row y) are made before y is written. The ring spans both, for four rows; its size is
  // odd, so that every second slot, taken round it twice, visits each slot once.
  constexpr int Group = 4;
  const int Ring = (std::max(2 * Pairs + 2, Group - Lo) + 1) | 1, Half = (Ring + 1) / 2;
  // The pair rows Base, Base + 1, ... go to slots 0, 1, ... of the ring.
  const int Base = Top + Lo;
  // Row addresses (rows beyond R repeat its edge rows), looked up rather than asked of the
  // bitmap for every strip.
  std::vector<uint8_t*> Lines(static_cast<size_t>(R.Height()));
  for (int y = Top; y < Bottom; ++y) Lines[size_t(y - Top)] = Bitmap->ScanLine(y) + size_t(R.Left) * 3;
  auto Line = [&](int r) { return Lines[size_t(std::clamp(r, Top, Bottom - 1) - Top)]; };
  // Pair rows made at most: up to the last row's, or the last row.
  const int Made = std::max(Bottom - 1 + Lo + 2 * Pairs - 2, Bottom - 1) - Base + 1;
  // (Rows of a last group beyond R read pair rows up to two more, never stored.)
  // Differs[i * Strips + S]: whether pair row Base + i joins rows that differ within strip
  // S. Worked out first along whole rows, which lie one after the other in memory.
  // Kept between calls, like the other scratch blocks of band work: a preview that blurs
  // again finds it in place.
  const Parallel::TScratch Kept(LookForFlat ? static_cast<size_t>(Made) * Strips : 0);
  uint8_t* const Differs = Kept.Data();
  if (LookForFlat)
    Parallel::ForBands(Made, Parallel::RowsPerBand(R.Width()), [&](int Begin, int End) {
      for (int i = Begin; i < End; ++i) {
        const int r = Base + i;
        uint8_t* Out = Differs + size_t(i) * Strips;
        if (std::clamp(r, Top, Bottom - 1) == std::clamp(r + 1, Top, Bottom - 1)) {
          std::fill(Out, Out + Strips, uint8_t(0));
          continue;
        }
        const uint8_t *A = Line(r), *B = Line(r + 1);
        for (int S = 0; S < Strips; ++S) {
          const int From = S * ColumnBlock;
          Out[S] = std::memcmp(A + From, B + From, size_t(std::min(ColumnBlock, N - From))) != 0;
        }
      }
    });
  // Progress is counted every few rows: a step for each row of each strip would have every
  // thread contend for the counter.
  constexpr int StepRows = 32;
  TBandProgress Progress(0, 1, Strips);
  auto Strip = [&](int S) {
    const int From = S * ColumnBlock, Bytes = std::min(ColumnBlock, N - From);
    std::vector<uint32_t> Rows(static_cast<size_t>(Ring) * ColumnBlock);
    std::vector<int32_t> Acc(Group * ColumnBlock);
    // Every second slot, from slot 2 m mod Ring, twice round: the pair rows y + Lo + 2 p
    // of row y lie at entries m, m + 1, ... where 2 m = y - Top mod Ring.
    std::vector<const uint32_t*> Seconds(2 * static_cast<size_t>(Ring));
    for (int m = 0; m < 2 * Ring; ++m) Seconds[size_t(m)] = Rows.data() + size_t((2 * m) % Ring) * ColumnBlock;
    auto PairRowsOf = [&](int Y) { return Seconds.data() + size_t((Y - Top) % Ring) * Half % Ring; };
    // DiffersBefore[i]: how many of the pair rows Base .. Base + i - 1 join rows that
    // differ within the strip.
    std::vector<int> DiffersBefore(LookForFlat ? static_cast<size_t>(Made) + 1 : 0, 0);
    for (int i = 0; LookForFlat && i < Made; ++i)
      DiffersBefore[size_t(i) + 1] = DiffersBefore[size_t(i)] + Differs[size_t(i) * Strips + size_t(S)];
    // Row y's window joins the rows y + Lo .. y + Hi: alike when no pair row from y + Lo
    // to y + Hi - 1 joins rows that differ.
    auto Flat = [&](int Y) {
      return LookForFlat && DiffersBefore[size_t(Y + Hi - Base)] == DiffersBefore[size_t(Y + Lo - Base)];
    };
    // The next pair row to make, from Base. Pair rows are made only for rows worked out:
    // those of rows left as they are are skipped, and the rows they join are as they were
    // (every pair row holding a row is made before the row is written).
    int Next = 0;
    for (int y = Top; y < Bottom; y += Group) {
      if ((y - Top) % StepRows == 0 && !Progress.Step(std::min(StepRows, Bottom - y))) break;
      const int Count = std::min(Group, Bottom - y), YL = y + Count - 1;
      bool AllFlat = true;
      for (int Y = y; Y <= YL && AllFlat; ++Y) AllFlat = Flat(Y);
      if (AllFlat) continue;
      // Pair rows before y + Lo are not read again.
      Next = std::max(Next, y - Top);
      for (const int Last = std::max(YL + Lo + 2 * Pairs - 2, YL) - Base; Next <= Last; ++Next) {
        const int r = Base + Next;
        // The rows a few steps on are far apart in memory: fetched ahead.
        const uint8_t* Ahead = Line(r + 8) + From;
        __builtin_prefetch(Ahead);
        __builtin_prefetch(Ahead + Bytes - 1);
        PairUp(Rows.data() + size_t(Next % Ring) * ColumnBlock, Line(r) + From, Line(r + 1) + From, Bytes,
               ColumnBlock);
      }
      auto AccOf = [&](int i) { return Acc.data() + size_t(i) * ColumnBlock; };
      if (U.Columns) {
        // Rows y and y + 2, then y + 1 and y + 3.
        U.Columns(PairRowsOf(y), K.Pairs.data(), Pairs, AccOf(0), AccOf(2));
        if (Count > 1) U.Columns(PairRowsOf(y + 1), K.Pairs.data(), Pairs, AccOf(1), AccOf(3));
      } else {
        for (int i = 0; i < Count; ++i) U.Sum(PairRowsOf(y + i), K.Pairs.data(), Pairs, AccOf(i), 0, ColumnBlock);
      }
      for (int i = 0; i < Count; ++i) U.Put(Lines[size_t(y + i - Top)] + From, AccOf(i), Bytes, K);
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
  const TUnits U(Units);
  double LeftAcross = 0;
  {
    if (!BeginWindowRoutine(Bitmap, Rect)) return true;
    TProgressGuard Guard;
    LeftAcross = RowPass(Bitmap, Rect, RowK, U);
  }
  if (!ProgressStep(0, Rect.Height())) return true;
  TProgressGuard Guard;
  // A picture whose rows gave few windows of one value (a photograph) is not searched for
  // them down the columns either: the search would cost more than it saves.
  ColumnPass(Bitmap, Rect, ColK, U, ColK.KeepsFlat && (!RowK.KeepsFlat || LeftAcross >= 0.05));
  return true;
}
