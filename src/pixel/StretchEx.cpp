#include "pixel/StretchEx.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "pixel/BmpData24.h"
#include "pixel/FilterEvent.h"
#include "pixel/Parallel.h"
#include "pixel/PixelRuns.h"
#include "platform/Arith.h"

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define GW_RESAMPLE_AVX2 1
#endif

namespace {

constexpr double Pi = 3.14159265358979323846;

float Sinc(float X) {
  if (X == 0) return 1;
  const float PX = static_cast<float>(X * Pi);
  return static_cast<float>(std::sin(static_cast<double>(PX)) / PX);
}

// Truncating division of a signed value by a positive divisor through one multiplication:
// with l = ceil(log2 d) and m = ceil(2^(31 + l) / d), floor(n m / 2^(31 + l)) equals
// n div d for every 0 <= n < 2^31. Negative divisors, which only cancelling negative
// weights can give, go through the plain division.
struct TDivider {
  int D = 1;
  uint64_t M = 0;
  int Shift = 0;
  bool Plain = false;

  explicit TDivider(int Divisor) : D(Divisor) {
    if (Divisor <= 0) {
      Plain = true;
      return;
    }
    int L = 0;
    while ((int64_t{1} << L) < Divisor) ++L;
    Shift = 31 + L;
    M = static_cast<uint64_t>(((static_cast<unsigned __int128>(1) << Shift) + Divisor - 1) / Divisor);
  }
  uint8_t Combine(int Value) const {
    if (Plain) return CombineChannel(Value, D);
    int Q;
    if (Value >= 0)
      Q = static_cast<int>((static_cast<uint64_t>(Value) * M) >> Shift);
    else
      Q = -static_cast<int>((static_cast<uint64_t>(-static_cast<int64_t>(Value)) * M) >> Shift);
    return static_cast<uint8_t>(Q < 0 ? 0 : (Q > 255 ? 255 : Q));
  }
};

// The contributor lists of one axis laid out flat for the passes.
struct TFlatContributors {
  std::vector<int> Start;   // first contributor of each destination index; one extra at the end
  std::vector<int> Weight;
  std::vector<int> Pixel;
  std::vector<TDivider> Div;  // per destination index: the sum of its weights
};

void Flatten(const TContributorList& List, TFlatContributors& Flat) {
  Flat.Start.clear();
  Flat.Weight.clear();
  Flat.Pixel.clear();
  Flat.Div.clear();
  Flat.Start.reserve(List.size() + 1);
  for (const TContributorEntry& E : List) {
    Flat.Start.push_back(static_cast<int>(Flat.Weight.size()));
    int Sum = 0;
    for (int k = 0; k < E.N; ++k) {
      Flat.Weight.push_back(E.Contributors[k].Weight);
      Flat.Pixel.push_back(E.Contributors[k].Pixel);
      Sum += E.Contributors[k].Weight;
    }
    Flat.Div.emplace_back(Sum);
  }
  Flat.Start.push_back(static_cast<int>(Flat.Weight.size()));
}

// Whether every weight of the list fits in 16 bits, as the multiply-adds of pairs of
// 16-bit lanes need.
bool WeightsFit16(const TFlatContributors& Flat) {
  for (int W : Flat.Weight)
    if (W < -32768 || W > 32767) return false;
  return true;
}

#ifdef GW_RESAMPLE_AVX2
#define GW_AVX2 __attribute__((target("avx2")))

// The divisions of TDivider::Combine for eight sums at once, each lane with its own
// multiplier (the low 32 bits of each 64-bit lane of M) and shift (per 64-bit lane of
// Shift): a sum of 0 or less gives 0 (the quotient of a negative sum is negative and
// clamps to 0), a positive one its quotient clamped to 255. Only for dividers that are
// not Plain.
GW_AVX2 inline __m256i DivideClamp(__m256i V, __m256i M, __m256i Shift) {
  const __m256i P = _mm256_max_epi32(V, _mm256_setzero_si256());
  const __m256i Even = _mm256_srlv_epi64(_mm256_mul_epu32(P, M), Shift);
  const __m256i Odd = _mm256_srlv_epi64(_mm256_mul_epu32(_mm256_srli_epi64(P, 32), M), Shift);
  const __m256i Q = _mm256_blend_epi32(Even, _mm256_slli_epi64(Odd, 32), 0xAA);
  return _mm256_min_epi32(Q, _mm256_set1_epi32(255));
}

// The horizontal contributors laid out for the 256-bit pass. Each group of four source
// pixels is read as 16 bytes into both 128-bit lanes; lane 0 mixes pixels 0 and 1 of the
// group, lane 1 pixels 2 and 3, as (first, second) 16-bit pairs per channel. A destination
// pixel qualifies when its source pixels rise from left to right (no mirrored index), its
// divider is not Plain, and the reads of its groups stay within the row; the others go
// through the plain loop.
struct TVectorRows {
  int Groups = 0;                 // groups of four source pixels per destination pixel
  std::vector<uint8_t> Ok;        // per destination pixel
  std::vector<int> First;         // per destination pixel: its first source pixel
  std::vector<int16_t> Weights;   // per destination pixel, per group: 16 weights
  std::vector<uint32_t> M;        // per destination pixel: its divider's multiplier
  std::vector<int64_t> Shift;     // and shift
};

void LayOutRows(const TFlatContributors& Flat, int DstW, int SrcW, TVectorRows& V) {
  // A destination pixel's contributors, where they rise from left to right, span the
  // source pixels from the first to the last; pixels between them whose weight rounded to
  // 0 are left out of the list and take weight 0 here.
  auto Span = [&](int i) {
    const int S = Flat.Start[i], N = Flat.Start[i + 1] - S;
    if (N <= 0) return 0;
    for (int k = 1; k < N; ++k)
      if (Flat.Pixel[S + k] <= Flat.Pixel[S + k - 1]) return 0;
    return Flat.Pixel[S + N - 1] - Flat.Pixel[S] + 1;
  };
  int MaxSpan = 0;
  for (int i = 0; i < DstW; ++i) MaxSpan = std::max(MaxSpan, Span(i));
  V.Groups = (MaxSpan + 3) / 4;
  V.Ok.assign(static_cast<size_t>(DstW), 0);
  V.First.assign(static_cast<size_t>(DstW), 0);
  V.Weights.assign(static_cast<size_t>(DstW) * V.Groups * 16, 0);
  V.M.assign(static_cast<size_t>(DstW), 0);
  V.Shift.assign(static_cast<size_t>(DstW), 0);
  for (int i = 0; i < DstW; ++i) {
    const int S = Flat.Start[i], N = Flat.Start[i + 1] - S;
    if (Span(i) == 0 || Flat.Div[i].Plain || Flat.Div[i].M > 0xFFFFFFFFu) continue;
    const int First = Flat.Pixel[S];
    // The last group reads 16 bytes from its first pixel.
    if ((First + 4 * (V.Groups - 1)) * 3 + 16 > SrcW * 3) continue;
    V.Ok[i] = 1;
    V.First[i] = First;
    V.M[i] = static_cast<uint32_t>(Flat.Div[i].M);
    V.Shift[i] = Flat.Div[i].Shift;
    int16_t* Base = &V.Weights[static_cast<size_t>(i) * V.Groups * 16];
    for (int k = 0; k < N; ++k) {
      // Pixel j of the span: group j / 4, lane (j / 2) % 2, pair member j % 2, every channel.
      const int j = Flat.Pixel[S + k] - First;
      int16_t* A = Base + (j / 4) * 16 + ((j / 2) % 2) * 8 + j % 2;
      for (int c = 0; c < 3; ++c) A[2 * c] = static_cast<int16_t>(Flat.Weight[S + k]);
    }
  }
}

// Destination pixels [0, DstW) of Count rows (1 to RowsAtOnce) from source rows S[r] into
// D[r], two destination pixels at a time, each pixel's weights read once for all the rows;
// Plain(r, i) computes the pixels that do not qualify.
constexpr int RowsAtOnce = 4;

// The channel sums of destination pixel i in Count rows, in both lanes (still to be added).
template <int Count>
GW_AVX2 inline void PixelSums(const uint8_t* const* S, const TVectorRows& V, int i, __m256i* Acc) {
  const __m256i Pick = _mm256_setr_epi8(0, -1, 3, -1, 1, -1, 4, -1, 2, -1, 5, -1, -1, -1, -1, -1,  //
                                        6, -1, 9, -1, 7, -1, 10, -1, 8, -1, 11, -1, -1, -1, -1, -1);
  const int G = V.Groups, O = V.First[i] * 3;
  const __m256i* W = reinterpret_cast<const __m256i*>(&V.Weights[static_cast<size_t>(i) * G * 16]);
  for (int r = 0; r < Count; ++r) Acc[r] = _mm256_setzero_si256();
  for (int g = 0; g < G; ++g) {
    const __m256i WG = _mm256_loadu_si256(W + g);
    for (int r = 0; r < Count; ++r) {
      const __m256i Px = _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(S[r] + O + 12 * g)));
      Acc[r] = _mm256_add_epi32(Acc[r], _mm256_madd_epi16(_mm256_shuffle_epi8(Px, Pick), WG));
    }
  }
}

template <int Count, typename PlainProc>
GW_AVX2 void ResampleRowsAvx2(const uint8_t* const* S, uint8_t* const* D, int DstW, const TVectorRows& V,
                              PlainProc&& Plain) {
  int i = 0;
  for (; i + 1 < DstW; i += 2) {
    if (!V.Ok[i] || !V.Ok[i + 1]) {
      for (int r = 0; r < Count; ++r) {
        Plain(r, i);
        Plain(r, i + 1);
      }
      continue;
    }
    __m256i A0[Count], A1[Count];
    PixelSums<Count>(S, V, i, A0);
    PixelSums<Count>(S, V, i + 1, A1);
    // Lanes (blue, green, red, 0) of pixel i, then of pixel i + 1; each pixel's multiplier
    // in every 64-bit lane of its half.
    const __m256i M = _mm256_setr_epi32(static_cast<int>(V.M[i]), 0, static_cast<int>(V.M[i]), 0,
                                        static_cast<int>(V.M[i + 1]), 0, static_cast<int>(V.M[i + 1]), 0);
    const __m256i Sh = _mm256_setr_epi64x(V.Shift[i], V.Shift[i], V.Shift[i + 1], V.Shift[i + 1]);
    for (int r = 0; r < Count; ++r) {
      const __m256i Acc = _mm256_add_epi32(_mm256_permute2x128_si256(A0[r], A1[r], 0x20),
                                           _mm256_permute2x128_si256(A0[r], A1[r], 0x31));
      const __m256i Q = DivideClamp(Acc, M, Sh);
      const __m256i Bytes = _mm256_packus_epi16(_mm256_packus_epi32(Q, Q), _mm256_setzero_si256());
      const uint32_t P0 = static_cast<uint32_t>(_mm256_cvtsi256_si32(Bytes));
      const uint32_t P1 = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm256_extracti128_si256(Bytes, 1)));
      uint8_t* Out = D[r] + 3 * i;
      std::memcpy(Out, &P0, 3);
      std::memcpy(Out + 3, &P1, 3);
    }
  }
  for (; i < DstW; ++i)
    for (int r = 0; r < Count; ++r) Plain(r, i);
}

// One destination row of the vertical pass: the weighted sum of the work rows of its
// contributors, 16 bytes at a time in registers (pairs of rows through the multiply-add
// of 16-bit lanes); the bytes past the last whole 16 one by one.
GW_AVX2 void ResampleColumnsAvx2(const uint8_t* const* Rows, const int* Weight, int N, const TDivider& Div,
                                 int RowBytes, uint8_t* D) {
  const __m256i M = _mm256_set1_epi64x(static_cast<int64_t>(Div.M));
  const __m256i Sh = _mm256_set1_epi64x(Div.Shift);
  const int Whole = RowBytes & ~15;
  for (int x = 0; x < Whole; x += 16) {
    __m256i Lo = _mm256_setzero_si256(), Hi = _mm256_setzero_si256();
    for (int k = 0; k < N; k += 2) {
      const __m256i A = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(Rows[k] + x)));
      __m256i B = _mm256_setzero_si256();
      int W1 = 0;
      if (k + 1 < N) {
        B = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(Rows[k + 1] + x)));
        W1 = Weight[k + 1];
      }
      const __m256i W = _mm256_set1_epi32(static_cast<int>((static_cast<uint32_t>(W1) << 16) |
                                                           static_cast<uint16_t>(Weight[k])));
      Lo = _mm256_add_epi32(Lo, _mm256_madd_epi16(_mm256_unpacklo_epi16(A, B), W));
      Hi = _mm256_add_epi32(Hi, _mm256_madd_epi16(_mm256_unpackhi_epi16(A, B), W));
    }
    // Lo holds bytes 0-3 and 8-11, Hi bytes 4-7 and 12-15: the packs put them in order
    // within each lane.
    const __m256i Words = _mm256_packus_epi32(DivideClamp(Lo, M, Sh), DivideClamp(Hi, M, Sh));
    const __m256i Bytes = _mm256_packus_epi16(Words, Words);
    const __m256i Joined = _mm256_permute4x64_epi64(Bytes, 0x08);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(D + x), _mm256_castsi256_si128(Joined));
  }
  for (int x = Whole; x < RowBytes; ++x) {
    int Sum = 0;
    for (int k = 0; k < N; ++k) Sum += Weight[k] * Rows[k][x];
    D[x] = Div.Combine(Sum);
  }
}
#endif

}  // namespace

float BoxFilter(float X) { return (X > -0.5f && X <= 0.5f) ? 1.0f : 0.0f; }

float TriangleFilter(float X) {
  const double T = std::fabs(static_cast<double>(X));
  return T < 1 ? static_cast<float>(1 - T) : 0.0f;
}

float HermiteFilter(float X) {
  const double T = std::fabs(static_cast<double>(X));
  return T < 1 ? static_cast<float>((2 * T - 3) * T * T + 1) : 0.0f;
}

float BellFilter(float X) {
  const double T = std::fabs(static_cast<double>(X));
  if (T < 0.5) return static_cast<float>(0.75 - T * T);
  if (T < 1.5) {
    const double U = T - 1.5;
    return static_cast<float>(0.5 * U * U);
  }
  return 0.0f;
}

float SplineFilter(float X) {
  const double T = std::fabs(static_cast<double>(X));
  if (T < 1) return static_cast<float>(T * T * T / 2 - T * T + 2.0 / 3.0);
  if (T < 2) {
    const double U = 2 - T;
    return static_cast<float>(U * U * U / 6);
  }
  return 0.0f;
}

float Lanczos3Filter(float X) {
  const float T = std::fabs(X);
  if (T < 3) return static_cast<float>(static_cast<double>(Sinc(T)) * Sinc(T / 3.0f));
  return 0.0f;
}

float MitchellFilter(float X) {
  const double T = std::fabs(static_cast<double>(X));
  const double T2 = T * T;
  if (T < 1) return static_cast<float>((7 * T * T2 - 12 * T2 + 16.0 / 3.0) / 6);
  if (T < 2) return static_cast<float>((-7.0 / 3.0 * T * T2 + 12 * T2 - 20 * T + 32.0 / 3.0) / 6);
  return 0.0f;
}

const TResampleFilterEntry ResampleFilters[ResampleFilterCount] = {
    {BoxFilter, 0.5f},    {TriangleFilter, 1.0f}, {HermiteFilter, 1.0f}, {BellFilter, 1.5f},
    {SplineFilter, 2.0f}, {Lanczos3Filter, 3.0f}, {MitchellFilter, 2.0f}};

float ResampleScale(int SrcLen, int DstLen, bool Vertical) {
  if (SrcLen == 1 || (Vertical && DstLen == 1)) return static_cast<float>(static_cast<double>(DstLen) / SrcLen);
  return static_cast<float>(static_cast<double>(DstLen - 1) / (SrcLen - 1));
}

void BuildContributorEntry(TContributorEntry& Entry, int I, float Scale, int SrcLen, TResampleFilter Filter,
                           float Support) {
  Entry.N = 0;
  Entry.Contributors.clear();
  if (SrcLen <= 0) return;
  if (Scale <= 0) {
    // A line of several pixels resampled to one: the first pixel, as the nearest stretch takes it.
    Entry.Contributors.push_back({256, 0});
    Entry.N = 1;
    return;
  }
  const bool Shrinking = Scale < 1;
  const float Width = Shrinking ? static_cast<float>(static_cast<double>(Support) / Scale) : Support;
  Entry.Contributors.reserve(static_cast<size_t>(std::max(1, Trunc(static_cast<double>(Width) * 2 + 1))));
  const float Center = static_cast<float>(static_cast<double>(I) / Scale);
  const int Left = Floor(static_cast<double>(Center) - Width);
  const int Right = Ceil(static_cast<double>(Center) + Width);
  for (int j = Left; j <= Right; ++j) {
    int Weight;
    if (Shrinking) {
      const float Arg = static_cast<float>((static_cast<double>(Center) - j) * Scale);
      Weight = Round(static_cast<double>(Filter(Arg)) * Scale * 256);
    } else {
      const float Arg = static_cast<float>(static_cast<double>(Center) - j);
      Weight = Round(static_cast<double>(Filter(Arg)) * 256);
    }
    if (Weight == 0) continue;
    int K = j < 0 ? -j : (j >= SrcLen ? 2 * SrcLen - 1 - j : j);
    // Lines shorter than the kernel's reach: keep the index on the line.
    K = std::clamp(K, 0, SrcLen - 1);
    Entry.Contributors.push_back({Weight, K});
    ++Entry.N;
  }
  if (Entry.N == 0) {
    Entry.Contributors.push_back({256, std::clamp(Round(Center), 0, SrcLen - 1)});
    Entry.N = 1;
  }
}

bool ResampleStretch(TResampleFilter Filter, float Support, TBitmap* Src, TBitmap* Dst) {
  if (!Src || !Dst || !Filter) return false;
  const int SrcW = Src->Width(), SrcH = Src->Height(), DstW = Dst->Width(), DstH = Dst->Height();
  if (SrcW <= 0 || SrcH <= 0 || DstW <= 0 || DstH <= 0) return DstW <= 0 || DstH <= 0;
  const int Total = DstW + SrcH + DstH + DstW;
  if (!ProgressStep(0, Total)) return false;
  TProgressGuard EndPass;
  const float XScale = ResampleScale(SrcW, DstW, false);
  const float YScale = ResampleScale(SrcH, DstH, true);

  // The contributors of both axes.
  auto Contributors = [&](int Count, float Scale, int SrcLen, int First, TFlatContributors& Flat) {
    TContributorList List(static_cast<size_t>(Count));
    for (int i = 0; i < Count; ++i) {
      if (!ProgressStep(1, First + i)) return false;
      BuildContributorEntry(List[i], i, Scale, SrcLen, Filter, Support);
    }
    Flatten(List, Flat);
    return true;
  };
  TFlatContributors Across, Down;
  if (!Contributors(DstW, XScale, SrcW, 0, Across) || !Contributors(DstH, YScale, SrcH, DstW, Down)) return false;

#ifdef GW_RESAMPLE_AVX2
  const bool Vector = PixelRuns::CurrentRunLevel() != PixelRuns::TRunLevel::Plain && WeightsFit16(Across);
  const bool VectorColumns = PixelRuns::CurrentRunLevel() != PixelRuns::TRunLevel::Plain && WeightsFit16(Down);
  TVectorRows VRows;
  if (Vector) LayOutRows(Across, DstW, SrcW, VRows);
#endif

  // Work rows: source rows resampled along the row. Count of them (source rows SrcRows[r])
  // into To[r], a few at a time.
  const size_t RowBytes = static_cast<size_t>(DstW) * 3;
  // Destination pixel i of the work row D from the source row S, the plain way.
  auto Plain = [&](const uint8_t* S, uint8_t* D, int i) {
    int B = 0, G = 0, R = 0;
    const int Last = Across.Start[i + 1];
    for (int k = Across.Start[i]; k < Last; ++k) {
      const uint8_t* P = S + Across.Pixel[k] * 3;
      const int W = Across.Weight[k];
      B += W * P[0];
      G += W * P[1];
      R += W * P[2];
    }
    const TDivider& Div = Across.Div[i];
    uint8_t* Out = D + i * 3;
    Out[0] = Div.Combine(B);
    Out[1] = Div.Combine(G);
    Out[2] = Div.Combine(R);
  };
  auto AlongRows = [&](const int* SrcRows, uint8_t* const* To, int Count) {
    const uint8_t* S[RowsAtOnce];
    for (int r = 0; r < Count; ++r) S[r] = Src->ScanLine(SrcRows[r]);
#ifdef GW_RESAMPLE_AVX2
    if (Vector) {
      auto PlainOf = [&](int r, int i) { Plain(S[r], To[r], i); };
      if (Count == RowsAtOnce)
        ResampleRowsAvx2<RowsAtOnce>(S, To, DstW, VRows, PlainOf);
      else
        for (int r = 0; r < Count; ++r)
          ResampleRowsAvx2<1>(S + r, To + r, DstW, VRows, [&](int, int i) { PlainOf(r, i); });
      return;
    }
#endif
    for (int r = 0; r < Count; ++r)
      for (int i = 0; i < DstW; ++i) Plain(S[r], To[r], i);
  };

  // Both passes in one walk down the destination rows, in bands. Each destination row is
  // the weighted sum of whole work rows, which gives every column the same sums as
  // gathering it pixel by pixel, in row order. Work rows of the whole picture kept between
  // two passes were a fresh block of many megabytes (18 MB for a quarter of 6000 x 4000),
  // which the first call of a process paid to fault in; now each band keeps the work rows
  // it reads in a small ring that stays in the cache, row r in slot r mod Ring, worked out
  // when a destination row first needs it (with the next few); a row needed again after
  // it left the ring is worked out again, to the same bytes. The work rows that several
  // bands read are worked out once, before the bands, into a block of their own.
  std::vector<int> Lo(static_cast<size_t>(DstH)), Hi(static_cast<size_t>(DstH));
  int Span = 1;
  for (int i = 0; i < DstH; ++i) {
    int L = SrcH - 1, H = 0;
    for (int k = Down.Start[i]; k < Down.Start[i + 1]; ++k) {
      L = std::min(L, Down.Pixel[k]);
      H = std::max(H, Down.Pixel[k]);
    }
    if (L > H) L = H = 0;  // no contributor: nothing is read
    Lo[i] = L;
    Hi[i] = H;
    Span = std::max(Span, H - L + 1);
  }
  // Room for the rows of one destination row and the rows worked out ahead with them: a
  // row worked out for destination row i never takes the slot of another row it reads.
  const int Ring = Span + RowsAtOnce - 1;
  // About as many source pixels per band as the engine's grain.
  const int BandRows = static_cast<int>(std::clamp<int64_t>(
      int64_t{Parallel::RowsPerBand(SrcW + DstW)} * DstH / SrcH, 1, DstH));
  const int Bands = Parallel::BandCount(DstH, BandRows);
  auto BandBegin = [&](int B) { return Parallel::BandStart(DstH, Bands, B); };
  std::vector<int> BandLo(static_cast<size_t>(Bands)), BandHi(static_cast<size_t>(Bands));
  // Per source row: its index among the shared rows, or -1.
  std::vector<int> SharedIndex;
  std::vector<int> SharedRows;
  if (Bands > 1) {
    std::vector<int> Readers(static_cast<size_t>(SrcH) + 1, 0);
    for (int B = 0; B < Bands; ++B) {
      int L = SrcH - 1, H = 0;
      for (int i = BandBegin(B); i < BandBegin(B + 1); ++i) {
        L = std::min(L, Lo[i]);
        H = std::max(H, Hi[i]);
      }
      BandLo[B] = L;
      BandHi[B] = H;
      if (L <= H) {
        ++Readers[static_cast<size_t>(L)];
        --Readers[static_cast<size_t>(H) + 1];
      }
    }
    SharedIndex.assign(static_cast<size_t>(SrcH), -1);
    for (int r = 0, Count = 0; r < SrcH; ++r) {
      Count += Readers[static_cast<size_t>(r)];
      if (Count > 1) {
        SharedIndex[static_cast<size_t>(r)] = static_cast<int>(SharedRows.size());
        SharedRows.push_back(r);
      }
    }
  } else {
    BandLo[0] = 0;
    BandHi[0] = SrcH - 1;
  }
  auto IsShared = [&](int r) { return !SharedIndex.empty() && SharedIndex[static_cast<size_t>(r)] >= 0; };
  Parallel::TScratch Shared(RowBytes * SharedRows.size());
  auto SharedRow = [&](int r) {
    return Shared.Data() + RowBytes * static_cast<size_t>(SharedIndex[static_cast<size_t>(r)]);
  };
  const int SharedCount = static_cast<int>(SharedRows.size());
  Parallel::ForBands(SharedCount, Parallel::RowsPerBand(SrcW + DstW), [&](int Begin, int End) {
    for (int r0 = Begin; r0 < End; r0 += RowsAtOnce) {
      const int Count = std::min(RowsAtOnce, End - r0);
      uint8_t* To[RowsAtOnce];
      for (int r = 0; r < Count; ++r) To[r] = SharedRow(SharedRows[static_cast<size_t>(r0 + r)]);
      AlongRows(&SharedRows[static_cast<size_t>(r0)], To, Count);
    }
  });

  TBandProgress Rows(DstW + DstH, SrcH + DstW, DstH);
  Parallel::ForEachBand(Bands, [&](int B) {
    Parallel::TScratch Block(RowBytes * static_cast<size_t>(Ring));
    std::vector<int> Tag(static_cast<size_t>(Ring), -1);
    auto Slot = [&](int r) { return Block.Data() + RowBytes * static_cast<size_t>(r % Ring); };
    auto WorkRow = [&](int r) -> const uint8_t* { return IsShared(r) ? SharedRow(r) : Slot(r); };
    std::vector<int> Acc(RowBytes);
    std::vector<const uint8_t*> From;
    for (int i = BandBegin(B); i < BandBegin(B + 1); ++i) {
      if (!Rows.Step()) break;
      // The work rows this destination row reads, each missing one with the missing rows
      // after it (up to four, not past the band's last row).
      for (int r = Lo[i]; r <= Hi[i]; ++r) {
        if (IsShared(r) || Tag[static_cast<size_t>(r % Ring)] == r) continue;
        int Take[RowsAtOnce];
        uint8_t* To[RowsAtOnce];
        int Count = 0;
        for (int q = r; Count < RowsAtOnce && q <= BandHi[B] && q < Lo[i] + Ring && !IsShared(q) &&
                        Tag[static_cast<size_t>(q % Ring)] != q;
             ++q) {
          Take[Count] = q;
          To[Count] = Slot(q);
          Tag[static_cast<size_t>(q % Ring)] = q;
          ++Count;
        }
        AlongRows(Take, To, Count);
      }
      uint8_t* D = Dst->ScanLine(i);
      const TDivider& Div = Down.Div[i];
#ifdef GW_RESAMPLE_AVX2
      if (VectorColumns && !Div.Plain && Div.M <= 0xFFFFFFFFu) {
        From.clear();
        for (int k = Down.Start[i]; k < Down.Start[i + 1]; ++k) From.push_back(WorkRow(Down.Pixel[k]));
        ResampleColumnsAvx2(From.data(), &Down.Weight[Down.Start[i]], Down.Start[i + 1] - Down.Start[i], Div,
                            static_cast<int>(RowBytes), D);
        continue;
      }
#endif
      std::fill(Acc.begin(), Acc.end(), 0);
      int* A = Acc.data();
      for (int k = Down.Start[i]; k < Down.Start[i + 1]; ++k) {
        const uint8_t* S = WorkRow(Down.Pixel[k]);
        const int W = Down.Weight[k];
        for (size_t x = 0; x < RowBytes; ++x) A[x] += W * S[x];
      }
      for (size_t x = 0; x < RowBytes; ++x) D[x] = Div.Combine(A[x]);
    }
  });
  return !Rows.Stopped();
}

void ResampleBitmap(int Width, int Height, uint8_t Filter, float Support, TBitmap* Src, TBitmap* Dst) {
  if (!Src || !Dst) return;
  const TResampleFilterEntry& F = ResampleFilters[std::min<int>(Filter, ResampleFilterCount - 1)];
  if (Support == 0) Support = F.Support;
  if (Dst == Src) return;
  // Every row is written: a destination of the same size keeps its block (a preview made
  // again does not fault in fresh pages), a new one is not filled first.
  if (Dst->PixelFormat() != TPixelFormat::pf24bit) {
    Dst->Clear();
    Dst->SetPixelFormat(TPixelFormat::pf24bit);
  }
  Dst->SetSizeForOverwrite(std::max(Width, 0), std::max(Height, 0));
  if (Src->PixelFormat() != TPixelFormat::pf24bit) Src->SetPixelFormat(TPixelFormat::pf24bit);
  // A stopped or impossible pass leaves a white picture, never what the block held.
  if (!ResampleStretch(F.Filter, Support, Src, Dst))
    for (int y = 0; y < Dst->Height(); ++y) std::memset(Dst->ScanLine(y), 0xFF, size_t(Dst->Width()) * 3);
}

void ResampleBitmapInPlace(int Width, int Height, uint8_t Filter, float Support, TBitmap* Bitmap) {
  if (!Bitmap) return;
  auto Temp = std::make_unique<TBitmap>();
  ResampleBitmap(Width, Height, Filter, Support, Bitmap, Temp.get());
  Bitmap->Assign(Temp.get());
}
