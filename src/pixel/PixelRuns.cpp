#include "pixel/PixelRuns.h"

#include <algorithm>

#if defined(__x86_64__) && defined(__GNUC__)
#define GW_WIDE_RUNS 1
#include <immintrin.h>
#endif

namespace PixelRuns {

// ---------------------------------------------------------------------------------------
// Plain forms

namespace Plain {

void MapBytes(uint8_t* P, size_t N, const uint8_t* Table) {
  for (size_t i = 0; i < N; ++i) P[i] = Table[P[i]];
}

void MapChannels(uint8_t* P, size_t NPixels, const uint8_t* TableB, const uint8_t* TableG, const uint8_t* TableR) {
  for (size_t i = 0; i < NPixels; ++i, P += 3) {
    P[0] = TableB[P[0]];
    P[1] = TableG[P[1]];
    P[2] = TableR[P[2]];
  }
}

inline uint8_t Lum(const uint8_t* P) { return static_cast<uint8_t>((0.11 * P[0] + 0.59 * P[1]) + 0.3 * P[2]); }

void Luminosity(const uint8_t* P, size_t NPixels, uint8_t* Out) {
  for (size_t i = 0; i < NPixels; ++i, P += 3) Out[i] = Lum(P);
}

void GreyRun(uint8_t* P, size_t NPixels) {
  for (size_t i = 0; i < NPixels; ++i, P += 3) P[0] = P[1] = P[2] = Lum(P);
}

void LumBounds(const uint8_t* P, size_t NPixels, uint8_t& Min, uint8_t& Max) {
  for (size_t i = 0; i < NPixels; ++i, P += 3) {
    const uint8_t L = Lum(P);
    Min = std::min(Min, L);
    Max = std::max(Max, L);
  }
}

void LumZones(const uint8_t* P, size_t NPixels, uint8_t Low, uint8_t High, uint64_t& Below, uint64_t& Above) {
  for (size_t i = 0; i < NPixels; ++i, P += 3) {
    const uint8_t L = Lum(P);
    Below += L < Low;
    Above += L > High;
  }
}

void Bounds(const uint8_t* P, size_t NPixels, TChannelBounds& B) {
  for (size_t i = 0; i < NPixels; ++i, P += 3)
    for (int c = 0; c < 3; ++c) {
      B.Min[c] = std::min(B.Min[c], P[c]);
      B.Max[c] = std::max(B.Max[c], P[c]);
    }
}

void RangeSums(const uint8_t* P, size_t NPixels, uint8_t Low, uint8_t High, TChannelSums& S) {
  for (size_t i = 0; i < NPixels; ++i, P += 3)
    for (int c = 0; c < 3; ++c)
      if (P[c] >= Low && P[c] <= High) {
        S.Sum[c] += P[c];
        ++S.Count[c];
      }
}

}  // namespace Plain

// ---------------------------------------------------------------------------------------
// Wide forms: 64 pixels (192 bytes, three registers) per step; the rest goes the plain way.

#ifdef GW_WIDE_RUNS
namespace {

#define GW_WIDE __attribute__((target("avx512f,avx512bw,avx512dq,avx512vl,avx512vbmi,avx512vbmi2")))

// Index vectors, built once.
struct TWideIndex {
  // Channel c of 64 pixels: lanes from the first two registers, then those from the third.
  alignas(64) uint8_t FromLow[3][64];
  alignas(64) uint8_t FromHigh[3][64];
  uint64_t HighMask[3];
  // Grey expansion: byte j of output register k takes lane (64 k + j) / 3.
  alignas(64) uint8_t Expand[3][64];
  // Byte j of register k belongs to channel (64 k + j) mod 3.
  uint64_t ChannelMask[3][3];
  // Luminosity of the grey pixel (v, v, v).
  alignas(64) uint8_t GreyLum[256];
  TWideIndex() {
    for (int v = 0; v < 256; ++v) {
      const uint8_t G[3] = {uint8_t(v), uint8_t(v), uint8_t(v)};
      Plain::Luminosity(G, 1, &GreyLum[v]);
    }
    for (int c = 0; c < 3; ++c) {
      HighMask[c] = 0;
      for (int j = 0; j < 64; ++j) {
        const int S = 3 * j + c;
        FromLow[c][j] = uint8_t(S < 128 ? S : 0);
        FromHigh[c][j] = uint8_t(S >= 128 ? S - 128 : 0);
        if (S >= 128) HighMask[c] |= uint64_t{1} << j;
      }
    }
    for (int k = 0; k < 3; ++k)
      for (int j = 0; j < 64; ++j) Expand[k][j] = uint8_t((64 * k + j) / 3);
    for (int k = 0; k < 3; ++k) {
      for (int c = 0; c < 3; ++c) ChannelMask[k][c] = 0;
      for (int j = 0; j < 64; ++j) ChannelMask[k][(64 * k + j) % 3] |= uint64_t{1} << j;
    }
  }
};
const TWideIndex& Index() {
  static const TWideIndex I;
  return I;
}

GW_WIDE inline __m512i Channel(const TWideIndex& I, int C, __m512i V0, __m512i V1, __m512i V2) {
  __m512i R = _mm512_permutex2var_epi8(V0, _mm512_load_si512(I.FromLow[C]), V1);
  return _mm512_mask_permutexvar_epi8(R, I.HighMask[C], _mm512_load_si512(I.FromHigh[C]), V2);
}

// The low eight bytes as doubles.
GW_WIDE inline __m512d BytesToDoubles8(__m128i V) { return _mm512_cvtepi32_pd(_mm256_cvtepu8_epi32(V)); }

GW_WIDE inline __m512i Lookup(__m512i Idx, __m512i T0, __m512i T1, __m512i T2, __m512i T3) {
  const __m512i Lo = _mm512_permutex2var_epi8(T0, Idx, T1);
  const __m512i Hi = _mm512_permutex2var_epi8(T2, Idx, T3);
  return _mm512_mask_blend_epi8(_mm512_movepi8_mask(Idx), Lo, Hi);
}

GW_WIDE void WideMapBytes(uint8_t* P, size_t N, const uint8_t* Table) {
  const __m512i T0 = _mm512_loadu_si512(Table), T1 = _mm512_loadu_si512(Table + 64),
                T2 = _mm512_loadu_si512(Table + 128), T3 = _mm512_loadu_si512(Table + 192);
  size_t i = 0;
  for (; i + 64 <= N; i += 64) _mm512_storeu_si512(P + i, Lookup(_mm512_loadu_si512(P + i), T0, T1, T2, T3));
  if (i < N) {
    const __mmask64 M = (~uint64_t{0}) >> (64 - (N - i));
    _mm512_mask_storeu_epi8(P + i, M, Lookup(_mm512_maskz_loadu_epi8(M, P + i), T0, T1, T2, T3));
  }
}

GW_WIDE void WideMapChannels(uint8_t* P, size_t NPixels, const uint8_t* TB, const uint8_t* TG, const uint8_t* TR) {
  const TWideIndex& I = Index();
  const __m512i B0 = _mm512_loadu_si512(TB), B1 = _mm512_loadu_si512(TB + 64), B2 = _mm512_loadu_si512(TB + 128),
                B3 = _mm512_loadu_si512(TB + 192);
  const __m512i G0 = _mm512_loadu_si512(TG), G1 = _mm512_loadu_si512(TG + 64), G2 = _mm512_loadu_si512(TG + 128),
                G3 = _mm512_loadu_si512(TG + 192);
  const __m512i R0 = _mm512_loadu_si512(TR), R1 = _mm512_loadu_si512(TR + 64), R2 = _mm512_loadu_si512(TR + 128),
                R3 = _mm512_loadu_si512(TR + 192);
  size_t i = 0;
  for (; i + 64 <= NPixels; i += 64, P += 192)
    for (int k = 0; k < 3; ++k) {
      const __m512i V = _mm512_loadu_si512(P + 64 * k);
      __m512i Out = Lookup(V, B0, B1, B2, B3);
      Out = _mm512_mask_mov_epi8(Out, I.ChannelMask[k][1], Lookup(V, G0, G1, G2, G3));
      Out = _mm512_mask_mov_epi8(Out, I.ChannelMask[k][2], Lookup(V, R0, R1, R2, R3));
      _mm512_storeu_si512(P + 64 * k, Out);
    }
  Plain::MapChannels(P, NPixels - i, TB, TG, TR);
}

// Luminosity of 64 pixels as 64 bytes, equal to the plain form's double sum. The exact
// integer quotient (11 B + 59 G + 30 R) div 100 is that sum's value wherever the division
// leaves a remainder (the double error is far below 0.01). Where it leaves none the double
// sum may fall just short: grey pixels take a table of their values, and the few other
// pixels are computed in double one by one.
GW_WIDE inline __m512i Lum64(const TWideIndex& I, const uint8_t* P) {
  const __m512i V0 = _mm512_loadu_si512(P), V1 = _mm512_loadu_si512(P + 64), V2 = _mm512_loadu_si512(P + 128);
  const __m512i B = Channel(I, 0, V0, V1, V2), G = Channel(I, 1, V0, V1, V2), R = Channel(I, 2, V0, V1, V2);
  __m256i Q8[2];
  uint64_t Exact = 0;  // lanes whose sum divides by 100
  for (int h = 0; h < 2; ++h) {
    const __m512i b = _mm512_cvtepu8_epi16(h ? _mm512_extracti64x4_epi64(B, 1) : _mm512_castsi512_si256(B));
    const __m512i g = _mm512_cvtepu8_epi16(h ? _mm512_extracti64x4_epi64(G, 1) : _mm512_castsi512_si256(G));
    const __m512i r = _mm512_cvtepu8_epi16(h ? _mm512_extracti64x4_epi64(R, 1) : _mm512_castsi512_si256(R));
    const __m512i S = _mm512_add_epi16(_mm512_add_epi16(_mm512_mullo_epi16(b, _mm512_set1_epi16(11)),
                                                        _mm512_mullo_epi16(g, _mm512_set1_epi16(59))),
                                       _mm512_mullo_epi16(r, _mm512_set1_epi16(30)));
    // S div 100 for S <= 25500.
    const __m512i Q = _mm512_srli_epi16(_mm512_mulhi_epu16(S, _mm512_set1_epi16(5243)), 3);
    Exact |= uint64_t(_mm512_cmpeq_epi16_mask(_mm512_mullo_epi16(Q, _mm512_set1_epi16(100)), S)) << (32 * h);
    Q8[h] = _mm512_cvtepi16_epi8(Q);
  }
  __m512i L = _mm512_inserti64x4(_mm512_castsi256_si512(Q8[0]), Q8[1], 1);
  const uint64_t Grey = _mm512_cmpeq_epi8_mask(B, G) & _mm512_cmpeq_epi8_mask(G, R);
  if (Grey) {
    const __m512i GL = Lookup(B, _mm512_load_si512(I.GreyLum), _mm512_load_si512(I.GreyLum + 64),
                              _mm512_load_si512(I.GreyLum + 128), _mm512_load_si512(I.GreyLum + 192));
    L = _mm512_mask_mov_epi8(L, Grey, GL);
  }
  // Those are few (about one pixel in a hundred of a colour picture): up to eight of them
  // are gathered and computed together without a branch, more one by one.
  const uint64_t Need = Exact & ~Grey;
  if (__builtin_expect(__builtin_popcountll(Need) <= 8, 1)) {
    const __m128i Bc = _mm512_castsi512_si128(_mm512_maskz_compress_epi8(Need, B));
    const __m128i Gc = _mm512_castsi512_si128(_mm512_maskz_compress_epi8(Need, G));
    const __m128i Rc = _mm512_castsi512_si128(_mm512_maskz_compress_epi8(Need, R));
    const __m512d S = _mm512_add_pd(_mm512_add_pd(_mm512_mul_pd(BytesToDoubles8(Bc), _mm512_set1_pd(0.11)),
                                                  _mm512_mul_pd(BytesToDoubles8(Gc), _mm512_set1_pd(0.59))),
                                    _mm512_mul_pd(BytesToDoubles8(Rc), _mm512_set1_pd(0.3)));
    const __m128i D = _mm256_cvtepi32_epi8(_mm512_cvttpd_epi32(S));
    L = _mm512_mask_expand_epi8(L, Need, _mm512_castsi128_si512(D));
  } else {
    for (uint64_t M = Need; M; M &= M - 1) {
      const int J = __builtin_ctzll(M);
      L = _mm512_mask_set1_epi8(L, uint64_t{1} << J, char(Plain::Lum(P + 3 * J)));
    }
  }
  return L;
}

GW_WIDE void WideLuminosity(const uint8_t* P, size_t NPixels, uint8_t* Out) {
  const TWideIndex& I = Index();
  size_t i = 0;
  for (; i + 64 <= NPixels; i += 64, P += 192) _mm512_storeu_si512(Out + i, Lum64(I, P));
  Plain::Luminosity(P, NPixels - i, Out + i);
}

GW_WIDE void WideGreyRun(uint8_t* P, size_t NPixels) {
  const TWideIndex& I = Index();
  size_t i = 0;
  for (; i + 64 <= NPixels; i += 64, P += 192) {
    const __m512i L = Lum64(I, P);
    for (int k = 0; k < 3; ++k)
      _mm512_storeu_si512(P + 64 * k, _mm512_permutexvar_epi8(_mm512_load_si512(I.Expand[k]), L));
  }
  Plain::GreyRun(P, NPixels - i);
}

GW_WIDE void WideLumBounds(const uint8_t* P, size_t NPixels, uint8_t& Min, uint8_t& Max) {
  const TWideIndex& I = Index();
  __m512i Mn = _mm512_set1_epi8(char(0xFF)), Mx = _mm512_setzero_si512();
  size_t i = 0;
  for (; i + 64 <= NPixels; i += 64, P += 192) {
    const __m512i L = Lum64(I, P);
    Mn = _mm512_min_epu8(Mn, L);
    Mx = _mm512_max_epu8(Mx, L);
  }
  alignas(64) uint8_t A[64], Z[64];
  _mm512_store_si512(A, Mn);
  _mm512_store_si512(Z, Mx);
  if (i > 0)
    for (int j = 0; j < 64; ++j) {
      Min = std::min(Min, A[j]);
      Max = std::max(Max, Z[j]);
    }
  Plain::LumBounds(P, NPixels - i, Min, Max);
}

GW_WIDE void WideLumZones(const uint8_t* P, size_t NPixels, uint8_t Low, uint8_t High, uint64_t& Below,
                          uint64_t& Above) {
  const TWideIndex& I = Index();
  const __m512i Lo = _mm512_set1_epi8(char(Low)), Hi = _mm512_set1_epi8(char(High));
  size_t i = 0;
  for (; i + 64 <= NPixels; i += 64, P += 192) {
    const __m512i L = Lum64(I, P);
    Below += uint64_t(__builtin_popcountll(_mm512_cmplt_epu8_mask(L, Lo)));
    Above += uint64_t(__builtin_popcountll(_mm512_cmpgt_epu8_mask(L, Hi)));
  }
  Plain::LumZones(P, NPixels - i, Low, High, Below, Above);
}

GW_WIDE void WideBounds(const uint8_t* P, size_t NPixels, TChannelBounds& B) {
  // Registers keep their channel pattern from step to step (192 is a multiple of 3).
  __m512i Mn[3], Mx[3];
  for (int k = 0; k < 3; ++k) {
    Mn[k] = _mm512_set1_epi8(char(0xFF));
    Mx[k] = _mm512_setzero_si512();
  }
  size_t i = 0;
  const uint8_t* Q = P;
  for (; i + 64 <= NPixels; i += 64, Q += 192)
    for (int k = 0; k < 3; ++k) {
      const __m512i V = _mm512_loadu_si512(Q + 64 * k);
      Mn[k] = _mm512_min_epu8(Mn[k], V);
      Mx[k] = _mm512_max_epu8(Mx[k], V);
    }
  alignas(64) uint8_t A[192], Z[192];
  for (int k = 0; k < 3; ++k) {
    _mm512_store_si512(A + 64 * k, Mn[k]);
    _mm512_store_si512(Z + 64 * k, Mx[k]);
  }
  if (i > 0)
    for (int j = 0; j < 192; ++j) {
      B.Min[j % 3] = std::min(B.Min[j % 3], A[j]);
      B.Max[j % 3] = std::max(B.Max[j % 3], Z[j]);
    }
  Plain::Bounds(Q, NPixels - i, B);
}

GW_WIDE void WideRangeSums(const uint8_t* P, size_t NPixels, uint8_t Low, uint8_t High, TChannelSums& S) {
  const TWideIndex& I = Index();
  const __m512i Lo = _mm512_set1_epi8(char(Low)), Hi = _mm512_set1_epi8(char(High)), Zero = _mm512_setzero_si512();
  __m512i Acc[3] = {Zero, Zero, Zero};
  uint64_t Count[3] = {0, 0, 0};
  size_t i = 0;
  for (; i + 64 <= NPixels; i += 64, P += 192) {
    const __m512i V0 = _mm512_loadu_si512(P), V1 = _mm512_loadu_si512(P + 64), V2 = _mm512_loadu_si512(P + 128);
    for (int c = 0; c < 3; ++c) {
      const __m512i Ch = Channel(I, c, V0, V1, V2);
      const __mmask64 In = _mm512_mask_cmple_epu8_mask(_mm512_cmpge_epu8_mask(Ch, Lo), Ch, Hi);
      Acc[c] = _mm512_add_epi64(Acc[c], _mm512_sad_epu8(_mm512_maskz_mov_epi8(In, Ch), Zero));
      Count[c] += uint64_t(__builtin_popcountll(In));
    }
  }
  for (int c = 0; c < 3; ++c) {
    S.Sum[c] += uint64_t(_mm512_reduce_add_epi64(Acc[c]));
    S.Count[c] += Count[c];
  }
  Plain::RangeSums(P, NPixels - i, Low, High, S);
}

bool DetectWide() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
         __builtin_cpu_supports("avx512dq") && __builtin_cpu_supports("avx512vl") &&
         __builtin_cpu_supports("avx512vbmi") && __builtin_cpu_supports("avx512vbmi2");
}

}  // namespace

bool WideAvailable() {
  static const bool Available = DetectWide();
  return Available;
}
#else
bool WideAvailable() { return false; }
#endif

namespace {
bool& WideOn() {
  static bool On = WideAvailable();
  return On;
}
}  // namespace

void SetWideEnabled(bool Enabled) { WideOn() = Enabled && WideAvailable(); }

#ifdef GW_WIDE_RUNS
#define GW_DISPATCH(Wide, PlainCall) \
  if (WideOn()) {                     \
    Wide;                             \
  } else {                            \
    PlainCall;                        \
  }
#else
#define GW_DISPATCH(Wide, PlainCall) PlainCall;
#endif

void MapBytes(uint8_t* P, size_t N, const uint8_t* Table) {
  GW_DISPATCH(WideMapBytes(P, N, Table), Plain::MapBytes(P, N, Table))
}
void MapChannels(uint8_t* P, size_t NPixels, const uint8_t* TableB, const uint8_t* TableG, const uint8_t* TableR) {
  GW_DISPATCH(WideMapChannels(P, NPixels, TableB, TableG, TableR),
              Plain::MapChannels(P, NPixels, TableB, TableG, TableR))
}
void Luminosity(const uint8_t* P, size_t NPixels, uint8_t* Out) {
  GW_DISPATCH(WideLuminosity(P, NPixels, Out), Plain::Luminosity(P, NPixels, Out))
}
void GreyRun(uint8_t* P, size_t NPixels) { GW_DISPATCH(WideGreyRun(P, NPixels), Plain::GreyRun(P, NPixels)) }
void LumBounds(const uint8_t* P, size_t NPixels, uint8_t& Min, uint8_t& Max) {
  GW_DISPATCH(WideLumBounds(P, NPixels, Min, Max), Plain::LumBounds(P, NPixels, Min, Max))
}
void LumZones(const uint8_t* P, size_t NPixels, uint8_t Low, uint8_t High, uint64_t& Below, uint64_t& Above) {
  GW_DISPATCH(WideLumZones(P, NPixels, Low, High, Below, Above), Plain::LumZones(P, NPixels, Low, High, Below, Above))
}
void Bounds(const uint8_t* P, size_t NPixels, TChannelBounds& B) {
  GW_DISPATCH(WideBounds(P, NPixels, B), Plain::Bounds(P, NPixels, B))
}
void RangeSums(const uint8_t* P, size_t NPixels, uint8_t Low, uint8_t High, TChannelSums& S) {
  GW_DISPATCH(WideRangeSums(P, NPixels, Low, High, S), Plain::RangeSums(P, NPixels, Low, High, S))
}

}  // namespace PixelRuns
