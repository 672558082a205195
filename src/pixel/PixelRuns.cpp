#include "pixel/PixelRuns.h"

#include <algorithm>
#include <bit>
#include <cstring>

#if defined(__x86_64__) && defined(__GNUC__)
#define GW_X86_RUNS 1
#include <immintrin.h>
#endif

#include "pixel/UnsetLanes.h"

namespace PixelRuns {

// ---------------------------------------------------------------------------------------
// Plain forms: eight bytes per step through 64-bit words; the channel statistics take 16
// bytes per step with SSE2 on x86-64.

namespace Plain {

// Shift of the byte at memory offset J within a 64-bit word read from memory.
constexpr int ByteShift(int J) { return std::endian::native == std::endian::little ? 8 * J : 8 * (7 - J); }

void MapBytes(uint8_t* P, size_t N, const uint8_t* Table) {
  size_t i = 0;
  for (; i + 8 <= N; i += 8) {
    uint64_t V, O = 0;
    std::memcpy(&V, P + i, 8);
#pragma GCC unroll 8
    for (int j = 0; j < 8; ++j) O |= uint64_t(Table[(V >> ByteShift(j)) & 255]) << ByteShift(j);
    std::memcpy(P + i, &O, 8);
  }
  for (; i < N; ++i) P[i] = Table[P[i]];
}

void MapChannels(uint8_t* P, size_t NPixels, const uint8_t* TableB, const uint8_t* TableG, const uint8_t* TableR) {
  const uint8_t* const T[3] = {TableB, TableG, TableR};
  size_t i = 0;
  // Eight pixels are three words; byte j of word w belongs to channel (8 w + j) mod 3.
  for (; i + 8 <= NPixels; i += 8, P += 24) {
    uint64_t V[3], O[3] = {0, 0, 0};
    std::memcpy(V, P, 24);
#pragma GCC unroll 24
    for (int j = 0; j < 24; ++j)
      O[j / 8] |= uint64_t(T[j % 3][(V[j / 8] >> ByteShift(j % 8)) & 255]) << ByteShift(j % 8);
    std::memcpy(P, O, 24);
  }
  for (; i < NPixels; ++i, P += 3) {
    P[0] = TableB[P[0]];
    P[1] = TableG[P[1]];
    P[2] = TableR[P[2]];
  }
}

// The luminosity exactly as defined: the double sum, truncated.
inline uint8_t LumDouble(const uint8_t* P) { return static_cast<uint8_t>((0.11 * P[0] + 0.59 * P[1]) + 0.3 * P[2]); }

// The same value from integers. Where (11 B + 59 G + 30 R) div 100 leaves a remainder, the
// exact sum lies at least 0.01 away from an integer, far beyond the error of the double
// products and sums, so the quotient is the truncated double sum. Where it leaves none the
// double sum may fall just short of the integer (grey 23 gives 22), and the double sum
// decides. S * 5243 shr 19 is S div 100 for S up to 25500.
inline uint8_t Lum(const uint8_t* P) {
  const uint32_t S = 11u * P[0] + 59u * P[1] + 30u * P[2];
  const uint32_t Q = (S * 5243u) >> 19;
  if (__builtin_expect(Q * 100u == S, 0)) return LumDouble(P);
  return static_cast<uint8_t>(Q);
}

void Luminosity(const uint8_t* P, size_t NPixels, uint8_t* Out) {
  for (size_t i = 0; i < NPixels; ++i, P += 3) Out[i] = Lum(P);
}

void GreyRun(uint8_t* P, size_t NPixels) {
  for (size_t i = 0; i < NPixels; ++i, P += 3) P[0] = P[1] = P[2] = Lum(P);
}

void LumBounds(const uint8_t* P, size_t NPixels, uint8_t& Min, uint8_t& Max) {
  uint8_t Mn = Min, Mx = Max;
  for (size_t i = 0; i < NPixels; ++i, P += 3) {
    const uint8_t L = Lum(P);
    Mn = std::min(Mn, L);
    Mx = std::max(Mx, L);
  }
  Min = Mn;
  Max = Mx;
}

void LumZones(const uint8_t* P, size_t NPixels, uint8_t Low, uint8_t High, uint64_t& Below, uint64_t& Above) {
  uint64_t B = 0, A = 0;
  for (size_t i = 0; i < NPixels; ++i, P += 3) {
    const uint8_t L = Lum(P);
    B += L < Low;
    A += L > High;
  }
  Below += B;
  Above += A;
}

void Brightness(const uint8_t* P, size_t NPixels, uint8_t* Out) {
  for (size_t i = 0; i < NPixels; ++i, P += 3) Out[i] = uint8_t((P[0] + P[1] + P[2]) / 3);
}

void ByteSums(const uint8_t* P, size_t NPixels, bool FromTop, uint16_t* Out) {
  const int Top = FromTop ? 765 : 0, Sign = FromTop ? -1 : 1;
  for (size_t i = 0; i < NPixels; ++i, P += 3) Out[i] = uint16_t(Top + Sign * (P[0] + P[1] + P[2]));
}

void Saturate(uint8_t* P, size_t NPixels, int Percent) {
  // A move past 256 either way gives 255 or 0 whatever the byte.
  const int64_t Pct = Percent;
  for (size_t i = 0; i < NPixels; ++i, P += 3) {
    const int L = Lum(P);
    for (int c = 0; c < 3; ++c)
      P[c] = uint8_t(std::clamp<int64_t>(P[c] + std::clamp<int64_t>((P[c] - L) * Pct / 100, -256, 256), 0, 255));
  }
}

uint64_t SumsWithin(const uint8_t* P, size_t NPixels, int Lo, int Hi) {
  uint64_t M = 0;
  for (size_t i = 0; i < NPixels; ++i, P += 3) {
    const int S = P[0] + P[1] + P[2];
    M |= uint64_t(S >= Lo && S <= Hi) << i;
  }
  return M;
}

void BoundsTail(const uint8_t* P, size_t NPixels, TChannelBounds& B) {
  for (size_t i = 0; i < NPixels; ++i, P += 3)
    for (int c = 0; c < 3; ++c) {
      B.Min[c] = std::min(B.Min[c], P[c]);
      B.Max[c] = std::max(B.Max[c], P[c]);
    }
}

void RangeSumsTail(const uint8_t* P, size_t NPixels, uint8_t Low, uint8_t High, TChannelSums& S) {
  for (size_t i = 0; i < NPixels; ++i, P += 3)
    for (int c = 0; c < 3; ++c)
      if (P[c] >= Low && P[c] <= High) {
        S.Sum[c] += P[c];
        ++S.Count[c];
      }
}

// Adds per-position bounds, sums and counts of a register group to the channels; position j
// of the group belongs to channel j mod 3.
void FoldBounds(const uint8_t* Mn, const uint8_t* Mx, int N, TChannelBounds& B) {
  for (int j = 0; j < N; ++j) {
    B.Min[j % 3] = std::min(B.Min[j % 3], Mn[j]);
    B.Max[j % 3] = std::max(B.Max[j % 3], Mx[j]);
  }
}

#ifdef __SSE2__
// 16 pixels (48 bytes, three registers) per step; each register keeps its channel pattern.
void Bounds(const uint8_t* P, size_t NPixels, TChannelBounds& B) {
  __m128i Mn[3], Mx[3];
  for (int k = 0; k < 3; ++k) {
    Mn[k] = _mm_set1_epi8(char(0xFF));
    Mx[k] = _mm_setzero_si128();
  }
  size_t i = 0;
  for (; i + 16 <= NPixels; i += 16, P += 48)
    for (int k = 0; k < 3; ++k) {
      const __m128i V = _mm_loadu_si128(reinterpret_cast<const __m128i*>(P + 16 * k));
      Mn[k] = _mm_min_epu8(Mn[k], V);
      Mx[k] = _mm_max_epu8(Mx[k], V);
    }
  if (i > 0) {
    alignas(16) uint8_t A[48], Z[48];
    for (int k = 0; k < 3; ++k) {
      _mm_store_si128(reinterpret_cast<__m128i*>(A + 16 * k), Mn[k]);
      _mm_store_si128(reinterpret_cast<__m128i*>(Z + 16 * k), Mx[k]);
    }
    FoldBounds(A, Z, 48, B);
  }
  BoundsTail(P, NPixels - i, B);
}

// In-range bytes are summed per position in 16-bit lanes and counted per position in bytes,
// and folded into the channels before either can overflow (255 steps).
void RangeSums(const uint8_t* P, size_t NPixels, uint8_t Low, uint8_t High, TChannelSums& S) {
  const __m128i Lo = _mm_set1_epi8(char(Low)), Hi = _mm_set1_epi8(char(High)), Zero = _mm_setzero_si128();
  size_t i = 0;
  while (i + 16 <= NPixels) {
    __m128i SumLo[3], SumHi[3], Cnt[3];
    for (int k = 0; k < 3; ++k) SumLo[k] = SumHi[k] = Cnt[k] = Zero;
    for (int Steps = 0; Steps < 255 && i + 16 <= NPixels; ++Steps, i += 16, P += 48)
      for (int k = 0; k < 3; ++k) {
        const __m128i V = _mm_loadu_si128(reinterpret_cast<const __m128i*>(P + 16 * k));
        const __m128i In = _mm_and_si128(_mm_cmpeq_epi8(_mm_max_epu8(V, Lo), V), _mm_cmpeq_epi8(_mm_min_epu8(V, Hi), V));
        const __m128i M = _mm_and_si128(V, In);
        SumLo[k] = _mm_add_epi16(SumLo[k], _mm_unpacklo_epi8(M, Zero));
        SumHi[k] = _mm_add_epi16(SumHi[k], _mm_unpackhi_epi8(M, Zero));
        Cnt[k] = _mm_sub_epi8(Cnt[k], In);
      }
    alignas(16) uint16_t A[3][16];
    alignas(16) uint8_t C[3][16];
    for (int k = 0; k < 3; ++k) {
      _mm_store_si128(reinterpret_cast<__m128i*>(A[k]), SumLo[k]);
      _mm_store_si128(reinterpret_cast<__m128i*>(A[k] + 8), SumHi[k]);
      _mm_store_si128(reinterpret_cast<__m128i*>(C[k]), Cnt[k]);
      for (int j = 0; j < 16; ++j) {
        S.Sum[(16 * k + j) % 3] += A[k][j];
        S.Count[(16 * k + j) % 3] += C[k][j];
      }
    }
  }
  RangeSumsTail(P, NPixels - i, Low, High, S);
}
#else
void Bounds(const uint8_t* P, size_t NPixels, TChannelBounds& B) { BoundsTail(P, NPixels, B); }
void RangeSums(const uint8_t* P, size_t NPixels, uint8_t Low, uint8_t High, TChannelSums& S) {
  RangeSumsTail(P, NPixels, Low, High, S);
}
#endif

}  // namespace Plain

#ifdef GW_X86_RUNS
// ---------------------------------------------------------------------------------------
// AVX2 forms: 32 pixels (96 bytes) per step. Each 128-bit half of a register holds 16
// pixels: the low half the first 48 bytes, the high half the next 48.

namespace {

#define GW_AVX2 __attribute__((target("avx2,popcnt")))

struct TAvx2Index {
  // Channel c of 16 pixels from the 16-byte piece p (0x80: none).
  alignas(32) uint8_t Split[3][3][32];
  // Piece p of 16 pixels from the plane of channel c.
  alignas(32) uint8_t Merge[3][3][32];
  // Piece p of 16 grey pixels from their 16 values.
  alignas(32) uint8_t Expand[3][32];
  // Byte lookup of the luminosity of the grey pixel (v, v, v) (see Lut below).
  alignas(32) uint8_t GreyLut[16][32];
  TAvx2Index();
};

// A 256-byte table as 16 shuffles of 16 bytes. Chunk k (values 16 k .. 16 k + 15) is reached
// by the index v + 0x70 - 16 k with unsigned saturation for k < 8, and (v xor 0x80) + 0xF0 -
// 16 k for k >= 8: its high bit is clear for every v below the end of chunk k in its half
// and its low four bits are those of v. The shuffle gives 0 where the high bit is set, so
// v collects the entries of its chunk and all later ones of its half; the stored vectors
// hold each chunk xor the next (the last of each half as it is), and the xor of the
// collected entries is the table entry.
void BuildLut(const uint8_t* Table, uint8_t (*D)[32]) {
  for (int k = 0; k < 16; ++k)
    for (int j = 0; j < 16; ++j) {
      const bool Last = k == 7 || k == 15;
      const uint8_t V = uint8_t(Table[16 * k + j] ^ (Last ? 0 : Table[16 * (k + 1) + j]));
      D[k][j] = D[k][j + 16] = V;
    }
}

TAvx2Index::TAvx2Index() {
  for (int c = 0; c < 3; ++c)
    for (int p = 0; p < 3; ++p)
      for (int j = 0; j < 16; ++j) {
        const int S = 3 * j + c - 16 * p;
        Split[c][p][j] = Split[c][p][j + 16] = uint8_t(S >= 0 && S < 16 ? S : 0x80);
        const int G = 16 * p + j;
        Merge[p][c][j] = Merge[p][c][j + 16] = uint8_t(G % 3 == c ? G / 3 : 0x80);
      }
  for (int p = 0; p < 3; ++p)
    for (int j = 0; j < 16; ++j) Expand[p][j] = Expand[p][j + 16] = uint8_t((16 * p + j) / 3);
  uint8_t GreyLum[256];
  for (int v = 0; v < 256; ++v) {
    const uint8_t G[3] = {uint8_t(v), uint8_t(v), uint8_t(v)};
    GreyLum[v] = Plain::LumDouble(G);
  }
  BuildLut(GreyLum, GreyLut);
}

const TAvx2Index& Avx2Index() {
  static const TAvx2Index I;
  return I;
}

GW_AVX2 inline __m256i Load2(const uint8_t* Lo, const uint8_t* Hi) {
  return _mm256_inserti128_si256(_mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(Lo))),
                                 _mm_loadu_si128(reinterpret_cast<const __m128i*>(Hi)), 1);
}
GW_AVX2 inline void Store2(uint8_t* Lo, uint8_t* Hi, __m256i V) {
  _mm_storeu_si128(reinterpret_cast<__m128i*>(Lo), _mm256_castsi256_si128(V));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(Hi), _mm256_extracti128_si256(V, 1));
}
GW_AVX2 inline __m256i Ld(const uint8_t* P) { return _mm256_load_si256(reinterpret_cast<const __m256i*>(P)); }

GW_AVX2 inline __m256i Lut(__m256i X, const uint8_t (*D)[32]) {
  const __m256i Xh = _mm256_xor_si256(X, _mm256_set1_epi8(char(0x80)));
  __m256i R = _mm256_setzero_si256(), R2 = _mm256_setzero_si256();
#pragma GCC unroll 8
  for (int k = 0; k < 8; ++k) {
    const __m256i Off = _mm256_set1_epi8(char(0x70 - 16 * k));
    R = _mm256_xor_si256(R, _mm256_shuffle_epi8(Ld(D[k]), _mm256_adds_epu8(X, Off)));
    R2 = _mm256_xor_si256(R2, _mm256_shuffle_epi8(Ld(D[k + 8]), _mm256_adds_epu8(Xh, Off)));
  }
  return _mm256_xor_si256(R, R2);
}

// The three channel planes of 32 pixels.
GW_AVX2 inline void Split3(const TAvx2Index& I, const uint8_t* P, __m256i* C) {
  const __m256i V0 = Load2(P, P + 48), V1 = Load2(P + 16, P + 64), V2 = Load2(P + 32, P + 80);
  for (int c = 0; c < 3; ++c)
    C[c] = _mm256_or_si256(_mm256_or_si256(_mm256_shuffle_epi8(V0, Ld(I.Split[c][0])),
                                           _mm256_shuffle_epi8(V1, Ld(I.Split[c][1]))),
                           _mm256_shuffle_epi8(V2, Ld(I.Split[c][2])));
}

GW_AVX2 void Avx2MapBytes(uint8_t* P, size_t N, const uint8_t* Table) {
  alignas(32) uint8_t D[16][32];
  BuildLut(Table, D);
  size_t i = 0;
  for (; i + 64 <= N; i += 64) {
    const __m256i A = Lut(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(P + i)), D);
    const __m256i B = Lut(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(P + i + 32)), D);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(P + i), A);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(P + i + 32), B);
  }
  for (; i + 32 <= N; i += 32)
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(P + i),
                        Lut(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(P + i)), D));
  Plain::MapBytes(P + i, N - i, Table);
}

GW_AVX2 void Avx2MapChannels(uint8_t* P, size_t NPixels, const uint8_t* TB, const uint8_t* TG, const uint8_t* TR) {
  const TAvx2Index& I = Avx2Index();
  alignas(32) uint8_t D[3][16][32];
  BuildLut(TB, D[0]);
  BuildLut(TG, D[1]);
  BuildLut(TR, D[2]);
  size_t i = 0;
  for (; i + 32 <= NPixels; i += 32, P += 96) {
    __m256i C[3];
    Split3(I, P, C);
    for (int c = 0; c < 3; ++c) C[c] = Lut(C[c], D[c]);
    for (int p = 0; p < 3; ++p)
      Store2(P + 16 * p, P + 48 + 16 * p,
             _mm256_or_si256(_mm256_or_si256(_mm256_shuffle_epi8(C[0], Ld(I.Merge[p][0])),
                                             _mm256_shuffle_epi8(C[1], Ld(I.Merge[p][1]))),
                             _mm256_shuffle_epi8(C[2], Ld(I.Merge[p][2]))));
  }
  Plain::MapChannels(P, NPixels - i, TB, TG, TR);
}

// Luminosity of 32 pixels, equal to the double sum: the integer quotient where the division
// leaves a remainder (see Plain::Lum), the grey table for grey pixels, and the double sum
// for the few others whose sum divides by 100.
GW_AVX2 inline __m256i Lum32Planes(const TAvx2Index& I, const __m256i* C, const uint8_t* P) {
  const __m256i Zero = _mm256_setzero_si256();
  const __m256i KBG = _mm256_set1_epi16(short(11 | 59 << 8)), K30 = _mm256_set1_epi16(30),
                KDiv = _mm256_set1_epi16(5243), K100 = _mm256_set1_epi16(100);
  __m256i Q[2], E[2];
  for (int h = 0; h < 2; ++h) {
    const __m256i BG = h ? _mm256_unpackhi_epi8(C[0], C[1]) : _mm256_unpacklo_epi8(C[0], C[1]);
    const __m256i R = h ? _mm256_unpackhi_epi8(C[2], Zero) : _mm256_unpacklo_epi8(C[2], Zero);
    const __m256i S = _mm256_add_epi16(_mm256_maddubs_epi16(BG, KBG), _mm256_mullo_epi16(R, K30));
    Q[h] = _mm256_srli_epi16(_mm256_mulhi_epu16(S, KDiv), 3);
    E[h] = _mm256_cmpeq_epi16(_mm256_mullo_epi16(Q[h], K100), S);
  }
  __m256i L = _mm256_packus_epi16(Q[0], Q[1]);
  uint32_t Exact = uint32_t(_mm256_movemask_epi8(_mm256_packs_epi16(E[0], E[1])));
  if (__builtin_expect(Exact != 0, 0)) {
    const __m256i GreyV = _mm256_and_si256(_mm256_cmpeq_epi8(C[0], C[1]), _mm256_cmpeq_epi8(C[1], C[2]));
    const uint32_t Grey = uint32_t(_mm256_movemask_epi8(GreyV));
    if (Grey) L = _mm256_blendv_epi8(L, Lut(C[0], I.GreyLut), GreyV);
    if (uint32_t Need = Exact & ~Grey) {
      alignas(32) uint8_t T[32];
      _mm256_store_si256(reinterpret_cast<__m256i*>(T), L);
      for (; Need; Need &= Need - 1) {
        const int J = __builtin_ctz(Need);
        T[J] = Plain::LumDouble(P + 3 * J);
      }
      L = _mm256_load_si256(reinterpret_cast<const __m256i*>(T));
    }
  }
  return L;
}

GW_AVX2 inline __m256i Lum32(const TAvx2Index& I, const uint8_t* P) {
  __m256i C[3];
  Split3(I, P, C);
  return Lum32Planes(I, C, P);
}

GW_AVX2 void Avx2Luminosity(const uint8_t* P, size_t NPixels, uint8_t* Out) {
  const TAvx2Index& I = Avx2Index();
  size_t i = 0;
  for (; i + 32 <= NPixels; i += 32, P += 96) _mm256_storeu_si256(reinterpret_cast<__m256i*>(Out + i), Lum32(I, P));
  Plain::Luminosity(P, NPixels - i, Out + i);
}

GW_AVX2 void Avx2GreyRun(uint8_t* P, size_t NPixels) {
  const TAvx2Index& I = Avx2Index();
  size_t i = 0;
  for (; i + 32 <= NPixels; i += 32, P += 96) {
    const __m256i L = Lum32(I, P);
    for (int p = 0; p < 3; ++p) Store2(P + 16 * p, P + 48 + 16 * p, _mm256_shuffle_epi8(L, Ld(I.Expand[p])));
  }
  Plain::GreyRun(P, NPixels - i);
}

// (S x 21846) shr 16 is S div 3 for every byte sum S.
constexpr bool ThirdsHold() {
  for (int S = 0; S <= 765; ++S)
    if (((S * 21846) >> 16) != S / 3) return false;
  return true;
}
static_assert(ThirdsHold());

// The byte sums of 32 pixels on 16-bit lanes: Half[0] holds pixels 0-7 and 16-23, Half[1]
// pixels 8-15 and 24-31 (the halves of Split3's planes widened).
GW_AVX2 inline void ByteSums32(const TAvx2Index& I, const uint8_t* P, __m256i* Half) {
  __m256i C[3];
  Split3(I, P, C);
  const __m256i Zero = _mm256_setzero_si256();
  for (int h = 0; h < 2; ++h) {
    Half[h] = Zero;
    for (int c = 0; c < 3; ++c)
      Half[h] = _mm256_add_epi16(Half[h], h ? _mm256_unpackhi_epi8(C[c], Zero) : _mm256_unpacklo_epi8(C[c], Zero));
  }
}

// The brightness of 32 pixels, in their order.
GW_AVX2 inline __m256i Brightness32(const TAvx2Index& I, const uint8_t* P) {
  __m256i Half[2];
  ByteSums32(I, P, Half);
  const __m256i Third = _mm256_set1_epi16(21846);
  return _mm256_packus_epi16(_mm256_mulhi_epu16(Half[0], Third), _mm256_mulhi_epu16(Half[1], Third));
}

GW_AVX2 void Avx2Brightness(const uint8_t* P, size_t NPixels, uint8_t* Out) {
  const TAvx2Index& I = Avx2Index();
  size_t i = 0;
  for (; i + 32 <= NPixels; i += 32, P += 96)
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(Out + i), Brightness32(I, P));
  Plain::Brightness(P, NPixels - i, Out + i);
}

GW_AVX2 void Avx2ByteSums(const uint8_t* P, size_t NPixels, bool FromTop, uint16_t* Out) {
  const TAvx2Index& I = Avx2Index();
  const __m256i Top = _mm256_set1_epi16(765);
  size_t i = 0;
  for (; i + 32 <= NPixels; i += 32, P += 96) {
    __m256i Half[2];
    ByteSums32(I, P, Half);
    if (FromTop)
      for (__m256i& H : Half) H = _mm256_sub_epi16(Top, H);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(Out + i), _mm256_permute2x128_si256(Half[0], Half[1], 0x20));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(Out + i + 16), _mm256_permute2x128_si256(Half[0], Half[1], 0x31));
  }
  Plain::ByteSums(P, NPixels - i, FromTop, Out + i);
}

// Each byte moved away from the pixel's luminosity by Percent (|Percent| <= 168), 32 pixels
// at a time: Percent x (byte - luminosity) / 100 truncated, on 16-bit lanes, where the
// division is a multiply and shift exact below 43000.
GW_AVX2 void Avx2Saturate(uint8_t* P, size_t NPixels, int Percent) {
  if (Percent < -168 || Percent > 168) return Plain::Saturate(P, NPixels, Percent);
  const TAvx2Index& I = Avx2Index();
  const __m256i Zero = _mm256_setzero_si256(), Size = _mm256_set1_epi16(short(std::abs(Percent))),
                Hundredth = _mm256_set1_epi16(5243);
  // The sign the move takes besides the difference's.
  const __m256i Sign = _mm256_set1_epi16(short(Percent < 0 ? -1 : 1));
  size_t i = 0;
  for (; i + 32 <= NPixels; i += 32, P += 96) {
    __m256i C[3];
    Split3(I, P, C);
    const __m256i L = Lum32Planes(I, C, P);
    for (int c = 0; c < 3; ++c) {
      __m256i Half[2];
      for (int h = 0; h < 2; ++h) {
        const __m256i V = h ? _mm256_unpackhi_epi8(C[c], Zero) : _mm256_unpacklo_epi8(C[c], Zero);
        const __m256i D = _mm256_sub_epi16(V, h ? _mm256_unpackhi_epi8(L, Zero) : _mm256_unpacklo_epi8(L, Zero));
        const __m256i Move = _mm256_srli_epi16(_mm256_mulhi_epu16(_mm256_mullo_epi16(_mm256_abs_epi16(D), Size), Hundredth), 3);
        Half[h] = _mm256_add_epi16(V, _mm256_sign_epi16(_mm256_sign_epi16(Move, D), Sign));
      }
      C[c] = _mm256_packus_epi16(Half[0], Half[1]);
    }
    for (int p = 0; p < 3; ++p)
      Store2(P + 16 * p, P + 48 + 16 * p,
             _mm256_or_si256(_mm256_or_si256(_mm256_shuffle_epi8(C[0], Ld(I.Merge[p][0])),
                                             _mm256_shuffle_epi8(C[1], Ld(I.Merge[p][1]))),
                             _mm256_shuffle_epi8(C[2], Ld(I.Merge[p][2]))));
  }
  Plain::Saturate(P, NPixels - i, Percent);
}

// Bit i set when the byte sum of pixel i of 32 lies above LoLess1 and below HiMore1
// (16-bit lanes).
GW_AVX2 inline uint32_t SumsWithin32(const TAvx2Index& I, const uint8_t* P, __m256i LoLess1, __m256i HiMore1) {
  __m256i In[2];
  ByteSums32(I, P, In);
  for (__m256i& S : In) S = _mm256_and_si256(_mm256_cmpgt_epi16(S, LoLess1), _mm256_cmpgt_epi16(HiMore1, S));
  return uint32_t(_mm256_movemask_epi8(_mm256_packs_epi16(In[0], In[1])));
}

GW_AVX2 uint64_t Avx2SumsWithin(const uint8_t* P, size_t NPixels, int Lo, int Hi) {
  // Bounds beyond the sums a pixel can have change nothing and keep to 16 bits.
  Lo = std::clamp(Lo, 0, 766);
  Hi = std::clamp(Hi, -1, 765);
  const TAvx2Index& I = Avx2Index();
  const __m256i L = _mm256_set1_epi16(short(Lo - 1)), H = _mm256_set1_epi16(short(Hi + 1));
  uint64_t M = 0;
  size_t i = 0;
  for (; i + 32 <= NPixels; i += 32, P += 96) M |= uint64_t(SumsWithin32(I, P, L, H)) << i;
  return M | (i < NPixels ? Plain::SumsWithin(P, NPixels - i, Lo, Hi) << i : 0);
}

GW_AVX2 void Avx2LumBounds(const uint8_t* P, size_t NPixels, uint8_t& Min, uint8_t& Max) {
  const TAvx2Index& I = Avx2Index();
  __m256i Mn = _mm256_set1_epi8(char(0xFF)), Mx = _mm256_setzero_si256();
  size_t i = 0;
  for (; i + 32 <= NPixels; i += 32, P += 96) {
    const __m256i L = Lum32(I, P);
    Mn = _mm256_min_epu8(Mn, L);
    Mx = _mm256_max_epu8(Mx, L);
  }
  if (i > 0) {
    alignas(32) uint8_t A[32], Z[32];
    _mm256_store_si256(reinterpret_cast<__m256i*>(A), Mn);
    _mm256_store_si256(reinterpret_cast<__m256i*>(Z), Mx);
    for (int j = 0; j < 32; ++j) {
      Min = std::min(Min, A[j]);
      Max = std::max(Max, Z[j]);
    }
  }
  Plain::LumBounds(P, NPixels - i, Min, Max);
}

GW_AVX2 void Avx2LumZones(const uint8_t* P, size_t NPixels, uint8_t Low, uint8_t High, uint64_t& Below,
                          uint64_t& Above) {
  const TAvx2Index& I = Avx2Index();
  const __m256i Lo = _mm256_set1_epi8(char(Low)), Hi = _mm256_set1_epi8(char(High));
  uint64_t B = 0, A = 0;
  size_t i = 0;
  for (; i + 32 <= NPixels; i += 32, P += 96) {
    const __m256i L = Lum32(I, P);
    // L >= Low and L <= High as byte masks; the others lie outside.
    const uint32_t AtLeast = uint32_t(_mm256_movemask_epi8(_mm256_cmpeq_epi8(_mm256_max_epu8(L, Lo), L)));
    const uint32_t AtMost = uint32_t(_mm256_movemask_epi8(_mm256_cmpeq_epi8(_mm256_min_epu8(L, Hi), L)));
    B += uint64_t(__builtin_popcount(~AtLeast));
    A += uint64_t(__builtin_popcount(~AtMost));
  }
  Below += B;
  Above += A;
  Plain::LumZones(P, NPixels - i, Low, High, Below, Above);
}

GW_AVX2 void Avx2Bounds(const uint8_t* P, size_t NPixels, TChannelBounds& B) {
  __m256i Mn[3], Mx[3];
  for (int k = 0; k < 3; ++k) {
    Mn[k] = _mm256_set1_epi8(char(0xFF));
    Mx[k] = _mm256_setzero_si256();
  }
  size_t i = 0;
  for (; i + 32 <= NPixels; i += 32, P += 96)
    for (int k = 0; k < 3; ++k) {
      const __m256i V = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(P + 32 * k));
      Mn[k] = _mm256_min_epu8(Mn[k], V);
      Mx[k] = _mm256_max_epu8(Mx[k], V);
    }
  if (i > 0) {
    alignas(32) uint8_t A[96], Z[96];
    for (int k = 0; k < 3; ++k) {
      _mm256_store_si256(reinterpret_cast<__m256i*>(A + 32 * k), Mn[k]);
      _mm256_store_si256(reinterpret_cast<__m256i*>(Z + 32 * k), Mx[k]);
    }
    Plain::FoldBounds(A, Z, 96, B);
  }
  Plain::BoundsTail(P, NPixels - i, B);
}

GW_AVX2 void Avx2RangeSums(const uint8_t* P, size_t NPixels, uint8_t Low, uint8_t High, TChannelSums& S) {
  const __m256i Lo = _mm256_set1_epi8(char(Low)), Hi = _mm256_set1_epi8(char(High)), Zero = _mm256_setzero_si256();
  size_t i = 0;
  while (i + 32 <= NPixels) {
    __m256i SumLo[3], SumHi[3], Cnt[3];
    for (int k = 0; k < 3; ++k) SumLo[k] = SumHi[k] = Cnt[k] = Zero;
    for (int Steps = 0; Steps < 255 && i + 32 <= NPixels; ++Steps, i += 32, P += 96)
      for (int k = 0; k < 3; ++k) {
        const __m256i V = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(P + 32 * k));
        const __m256i In = _mm256_and_si256(_mm256_cmpeq_epi8(_mm256_max_epu8(V, Lo), V),
                                            _mm256_cmpeq_epi8(_mm256_min_epu8(V, Hi), V));
        const __m256i M = _mm256_and_si256(V, In);
        SumLo[k] = _mm256_add_epi16(SumLo[k], _mm256_unpacklo_epi8(M, Zero));
        SumHi[k] = _mm256_add_epi16(SumHi[k], _mm256_unpackhi_epi8(M, Zero));
        Cnt[k] = _mm256_sub_epi8(Cnt[k], In);
      }
    // Lane e of the low sums holds byte e (e < 8) or 8 + e of the register, of the high
    // sums byte 8 + e or 16 + e.
    alignas(32) uint16_t A[2][16];
    alignas(32) uint8_t C[32];
    for (int k = 0; k < 3; ++k) {
      _mm256_store_si256(reinterpret_cast<__m256i*>(A[0]), SumLo[k]);
      _mm256_store_si256(reinterpret_cast<__m256i*>(A[1]), SumHi[k]);
      _mm256_store_si256(reinterpret_cast<__m256i*>(C), Cnt[k]);
      for (int e = 0; e < 16; ++e) {
        S.Sum[(32 * k + e + (e < 8 ? 0 : 8)) % 3] += A[0][e];
        S.Sum[(32 * k + e + (e < 8 ? 8 : 16)) % 3] += A[1][e];
      }
      for (int j = 0; j < 32; ++j) S.Count[(32 * k + j) % 3] += C[j];
    }
  }
  Plain::RangeSumsTail(P, NPixels - i, Low, High, S);
}

}  // namespace
#endif

// ---------------------------------------------------------------------------------------
// AVX-512 forms: 64 pixels (192 bytes, three registers) per step; the rest goes the plain way.

#ifdef GW_X86_RUNS
namespace {

#define GW_AVX512 __attribute__((target("avx512f,avx512bw,avx512dq,avx512vl,avx512vbmi,avx512vbmi2")))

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
      GreyLum[v] = Plain::LumDouble(G);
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

GW_AVX512 inline __m512i Channel(const TWideIndex& I, int C, __m512i V0, __m512i V1, __m512i V2) {
  __m512i R = _mm512_permutex2var_epi8(V0, _mm512_load_si512(I.FromLow[C]), V1);
  return _mm512_mask_permutexvar_epi8(R, I.HighMask[C], _mm512_load_si512(I.FromHigh[C]), V2);
}

// The low eight bytes as doubles.
GW_UNSET_LANES_BEGIN
GW_AVX512 inline __m512d BytesToDoubles8(__m128i V) { return _mm512_cvtepi32_pd(_mm256_cvtepu8_epi32(V)); }
GW_UNSET_LANES_END

GW_AVX512 inline __m512i Lookup(__m512i Idx, __m512i T0, __m512i T1, __m512i T2, __m512i T3) {
  const __m512i Lo = _mm512_permutex2var_epi8(T0, Idx, T1);
  const __m512i Hi = _mm512_permutex2var_epi8(T2, Idx, T3);
  return _mm512_mask_blend_epi8(_mm512_movepi8_mask(Idx), Lo, Hi);
}

GW_AVX512 void Avx512MapBytes(uint8_t* P, size_t N, const uint8_t* Table) {
  const __m512i T0 = _mm512_loadu_si512(Table), T1 = _mm512_loadu_si512(Table + 64),
                T2 = _mm512_loadu_si512(Table + 128), T3 = _mm512_loadu_si512(Table + 192);
  size_t i = 0;
  for (; i + 64 <= N; i += 64) _mm512_storeu_si512(P + i, Lookup(_mm512_loadu_si512(P + i), T0, T1, T2, T3));
  if (i < N) {
    const __mmask64 M = (~uint64_t{0}) >> (64 - (N - i));
    _mm512_mask_storeu_epi8(P + i, M, Lookup(_mm512_maskz_loadu_epi8(M, P + i), T0, T1, T2, T3));
  }
}

GW_AVX512 void Avx512MapChannels(uint8_t* P, size_t NPixels, const uint8_t* TB, const uint8_t* TG, const uint8_t* TR) {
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

// Luminosity of 64 pixels as 64 bytes, equal to the double sum. The exact
// integer quotient (11 B + 59 G + 30 R) div 100 is that sum's value wherever the division
// leaves a remainder (the double error is far below 0.01). Where it leaves none the double
// sum may fall just short: grey pixels take a table of their values, and the few other
// pixels are computed in double one by one.
GW_UNSET_LANES_BEGIN
GW_AVX512 inline __m512i Lum64(const TWideIndex& I, const uint8_t* P) {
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
GW_UNSET_LANES_END

GW_AVX512 void Avx512Luminosity(const uint8_t* P, size_t NPixels, uint8_t* Out) {
  const TWideIndex& I = Index();
  size_t i = 0;
  for (; i + 64 <= NPixels; i += 64, P += 192) _mm512_storeu_si512(Out + i, Lum64(I, P));
  Plain::Luminosity(P, NPixels - i, Out + i);
}

GW_AVX512 void Avx512GreyRun(uint8_t* P, size_t NPixels) {
  const TWideIndex& I = Index();
  size_t i = 0;
  for (; i + 64 <= NPixels; i += 64, P += 192) {
    const __m512i L = Lum64(I, P);
    for (int k = 0; k < 3; ++k)
GW_UNSET_LANES_BEGIN
      _mm512_storeu_si512(P + 64 * k, _mm512_permutexvar_epi8(_mm512_load_si512(I.Expand[k]), L));
GW_UNSET_LANES_END
  }
  Plain::GreyRun(P, NPixels - i);
}

GW_AVX512 void Avx512LumBounds(const uint8_t* P, size_t NPixels, uint8_t& Min, uint8_t& Max) {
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

GW_AVX512 void Avx512LumZones(const uint8_t* P, size_t NPixels, uint8_t Low, uint8_t High, uint64_t& Below,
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

GW_AVX512 void Avx512Bounds(const uint8_t* P, size_t NPixels, TChannelBounds& B) {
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
  Plain::BoundsTail(Q, NPixels - i, B);
}

GW_AVX512 void Avx512RangeSums(const uint8_t* P, size_t NPixels, uint8_t Low, uint8_t High, TChannelSums& S) {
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
GW_UNSET_LANES_BEGIN
    S.Sum[c] += uint64_t(_mm512_reduce_add_epi64(Acc[c]));
GW_UNSET_LANES_END
    S.Count[c] += Count[c];
  }
  Plain::RangeSumsTail(P, NPixels - i, Low, High, S);
}


}  // namespace
#endif

// ---------------------------------------------------------------------------------------
// Choice of the form

namespace {

bool Detect(TRunLevel Level) {
#ifdef GW_X86_RUNS
  __builtin_cpu_init();
  switch (Level) {
    case TRunLevel::Plain:
      return true;
    case TRunLevel::Avx2:
      return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt");
    case TRunLevel::Avx512:
      return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
             __builtin_cpu_supports("avx512dq") && __builtin_cpu_supports("avx512vl") &&
             __builtin_cpu_supports("avx512vbmi") && __builtin_cpu_supports("avx512vbmi2");
  }
  return false;
#else
  return Level == TRunLevel::Plain;
#endif
}

TRunLevel& Current() {
  static TRunLevel Level = BestRunLevel();
  return Level;
}

}  // namespace

const char* RunLevelName(TRunLevel Level) {
  switch (Level) {
    case TRunLevel::Plain:
      return "Plain";
    case TRunLevel::Avx2:
      return "AVX2";
    case TRunLevel::Avx512:
      return "AVX512";
  }
  return "?";
}

bool RunLevelAvailable(TRunLevel Level) {
  static const bool Available[3] = {Detect(TRunLevel::Plain), Detect(TRunLevel::Avx2), Detect(TRunLevel::Avx512)};
  const int I = static_cast<int>(Level);
  return I >= 0 && I < 3 && Available[I];
}

TRunLevel BestRunLevel() {
  if (RunLevelAvailable(TRunLevel::Avx512)) return TRunLevel::Avx512;
  if (RunLevelAvailable(TRunLevel::Avx2)) return TRunLevel::Avx2;
  return TRunLevel::Plain;
}

bool SetRunLevel(TRunLevel Level) {
  if (!RunLevelAvailable(Level)) return false;
  Current() = Level;
  return true;
}

TRunLevel CurrentRunLevel() { return Current(); }

#ifdef GW_X86_RUNS
#define GW_DISPATCH(Name, ...)              \
  switch (Current()) {                      \
    case TRunLevel::Avx512:                 \
      return Avx512##Name(__VA_ARGS__);     \
    case TRunLevel::Avx2:                   \
      return Avx2##Name(__VA_ARGS__);       \
    case TRunLevel::Plain:                  \
      break;                                \
  }                                         \
  Plain::Name(__VA_ARGS__);
#else
#define GW_DISPATCH(Name, ...) Plain::Name(__VA_ARGS__);
#endif

void MapBytes(uint8_t* P, size_t N, const uint8_t* Table) { GW_DISPATCH(MapBytes, P, N, Table) }
void MapChannels(uint8_t* P, size_t NPixels, const uint8_t* TableB, const uint8_t* TableG, const uint8_t* TableR) {
  GW_DISPATCH(MapChannels, P, NPixels, TableB, TableG, TableR)
}
void Luminosity(const uint8_t* P, size_t NPixels, uint8_t* Out) { GW_DISPATCH(Luminosity, P, NPixels, Out) }
void GreyRun(uint8_t* P, size_t NPixels) { GW_DISPATCH(GreyRun, P, NPixels) }
void LumBounds(const uint8_t* P, size_t NPixels, uint8_t& Min, uint8_t& Max) {
  GW_DISPATCH(LumBounds, P, NPixels, Min, Max)
}
void LumZones(const uint8_t* P, size_t NPixels, uint8_t Low, uint8_t High, uint64_t& Below, uint64_t& Above) {
  GW_DISPATCH(LumZones, P, NPixels, Low, High, Below, Above)
}
void Bounds(const uint8_t* P, size_t NPixels, TChannelBounds& B) { GW_DISPATCH(Bounds, P, NPixels, B) }
void Brightness(const uint8_t* P, size_t NPixels, uint8_t* Out) {
#ifdef GW_X86_RUNS
  // The AVX2 form serves the AVX-512 level too.
  if (Current() != TRunLevel::Plain) return Avx2Brightness(P, NPixels, Out);
#endif
  Plain::Brightness(P, NPixels, Out);
}
void ByteSums(const uint8_t* P, size_t NPixels, bool FromTop, uint16_t* Out) {
#ifdef GW_X86_RUNS
  // The AVX2 form serves the AVX-512 level too.
  if (Current() != TRunLevel::Plain) return Avx2ByteSums(P, NPixels, FromTop, Out);
#endif
  Plain::ByteSums(P, NPixels, FromTop, Out);
}
void Saturate(uint8_t* P, size_t NPixels, int Percent) {
#ifdef GW_X86_RUNS
  // The AVX2 form serves the AVX-512 level too.
  if (Current() != TRunLevel::Plain) return Avx2Saturate(P, NPixels, Percent);
#endif
  Plain::Saturate(P, NPixels, Percent);
}
uint64_t SumsWithin(const uint8_t* P, size_t NPixels, int Lo, int Hi) {
#ifdef GW_X86_RUNS
  // The AVX2 form serves the AVX-512 level too: 64 pixels are two of its steps.
  if (Current() != TRunLevel::Plain) return Avx2SumsWithin(P, NPixels, Lo, Hi);
#endif
  return Plain::SumsWithin(P, NPixels, Lo, Hi);
}
void RangeSums(const uint8_t* P, size_t NPixels, uint8_t Low, uint8_t High, TChannelSums& S) {
  GW_DISPATCH(RangeSums, P, NPixels, Low, High, S)
}

}  // namespace PixelRuns
