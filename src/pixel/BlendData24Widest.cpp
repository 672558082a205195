#include "pixel/BlendData24Loops.h"

#ifdef GW_WIDE_LOOPS
#include <immintrin.h>

#include "pixel/UnsetLanes.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace blend_loops {

namespace {

// ---------------------------------------------------------------------------
// Widest loops: the gamma modes in single precision, 64 bytes at a time.
//
// Each gamma result is 255 x^p rounded, x = (a + 0.1) / 255 with a the base byte or its
// complement, p = e / 255 (e a whole number or, in the lower half of bmGHLight, B * 255 /
// 128); some modes take 255 less the result. As a power of two: 255 * 2^w with
// w = e * log2(x) / 255. The factor log2(x) / 255 of each byte comes from a table of 256
// floats kept as four byte planes and looked up with byte permutes (no gathers); 2^w is
// 2^n times a polynomial of degree 5 in w - n, n the whole number nearest to w.
//
// The nearest a result of the exact table comes to a half is about 1.3e-5; the float
// evaluation errs by a few of its units in the last place (up to about 3e-5 on 255), so
// it rounds a handful of the 65536 pairs the other way. Those pairs are found when the
// tables are built, by running the loop over every pair against the exact table, and
// are set afterwards: the results are the table's to the bit. Should a mode ever miss
// more pairs than are kept, it stays with the table loops.
namespace widest {

#define GW_WIDEST __attribute__((target("avx2,bmi2,popcnt,avx512f,avx512bw,avx512vbmi")))

using V = __m512i;
using F = __m512;

constexpr int MaxMisses = 8;

struct TPowerTables {
  alignas(64) uint8_t Log[4][256];  // byte k of the float log2((a + 0.1) / 255) / 255 (/ 128 for TBlendMode::bmGHLight)
  int Misses = 0;
  uint8_t MissA[MaxMisses] = {}, MissB[MaxMisses] = {}, MissR[MaxMisses] = {};
  bool Usable = false;
};

// Every float step rounds to nearest whatever the control register says.
constexpr int Near = _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC;

// 255 * 2^r for |r| <= 1/2 (relative error 1e-7): fitted at the Chebyshev nodes.
constexpr float PowC0 = 255 * 1.000000075454897f, PowC1 = 255 * 0.69314718802622854f,
                PowC2 = 255 * 0.24022107485308386f, PowC3 = 255 * 0.055503571142194542f,
                PowC4 = 255 * 0.0096760319183201715f, PowC5 = 255 * 0.0013390863364566297f;

// ~X. Written with X as every operand: the compiler's own form of it reads a register
// left from elsewhere, which chained each 64 bytes to the ones before.
GW_WIDEST inline V Not(V X) { return _mm512_ternarylogic_epi32(X, X, X, 0x55); }

// Entry I of the 256-byte table T (four vectors) for each byte I; High holds bit 7 of I.
GW_WIDEST inline V Look(const V* T, V I, __mmask64 High) {
  return _mm512_mask_mov_epi8(_mm512_permutex2var_epi8(T[0], I, T[1]), High, _mm512_permutex2var_epi8(T[2], I, T[3]));
}

// 255 * 2^(e * LogBits) rounded, on 16 lanes: E the exponent numerators as 32-bit
// lanes, LogBits the table floats.
GW_UNSET_LANES_BEGIN
GW_WIDEST inline V Power16(V LogBits, V E) {
  const F W = _mm512_mul_round_ps(_mm512_cvtepi32_ps(E), _mm512_castsi512_ps(LogBits), Near);
  const F N = _mm512_roundscale_ps(W, Near);
  const F R = _mm512_sub_round_ps(W, N, Near);
  F P = _mm512_fmadd_round_ps(_mm512_set1_ps(PowC5), R, _mm512_set1_ps(PowC4), Near);
  P = _mm512_fmadd_round_ps(P, R, _mm512_set1_ps(PowC3), Near);
  P = _mm512_fmadd_round_ps(P, R, _mm512_set1_ps(PowC2), Near);
  P = _mm512_fmadd_round_ps(P, R, _mm512_set1_ps(PowC1), Near);
  P = _mm512_fmadd_round_ps(P, R, _mm512_set1_ps(PowC0), Near);
  return _mm512_cvt_roundps_epi32(_mm512_scalef_round_ps(P, N, Near), Near);
}
GW_UNSET_LANES_END

// The gamma blend of 64 base bytes A with 64 blend bytes B (the pairs the tables list
// as missed aside). The bytes are widened in the order of the unpacking, which the
// packing undoes.
template <TBlendMode Mode>
GW_WIDEST inline V Power64(V A, V B, const V* Log) {
  const V Z = _mm512_setzero_si512();
  // bmGLighten: base a, exponent 255 - B. bmGDarken: 255 less the result for base
  // 255 - a and exponent B. bmGHLight: above 128 base a and exponent 2 (255 - B),
  // else as bmGDarken with the exponent B * 255 / 128; its table holds log2(x) / 255
  // / 128, and its numerators are (255 - B) * 256 and B * 255.
  const __mmask64 Upper = Mode == TBlendMode::bmGHLight ? _mm512_cmpgt_epu8_mask(B, _mm512_set1_epi8(char(128))) : 0;
  V Base, E;
  if constexpr (Mode == TBlendMode::bmGLighten) {
    Base = A;
    E = Not(B);
  } else if constexpr (Mode == TBlendMode::bmGDarken) {
    Base = Not(A);
    E = B;
  } else {
    Base = _mm512_mask_mov_epi8(Not(A), Upper, A);
    E = _mm512_mask_mov_epi8(B, Upper, Not(B));
  }
  const __mmask64 High = _mm512_movepi8_mask(Base);
  const V L0 = Look(Log, Base, High), L1 = Look(Log + 4, Base, High), L2 = Look(Log + 8, Base, High),
          L3 = Look(Log + 12, Base, High);
  const V L01 = _mm512_unpacklo_epi8(L0, L1), H01 = _mm512_unpackhi_epi8(L0, L1);
  const V L23 = _mm512_unpacklo_epi8(L2, L3), H23 = _mm512_unpackhi_epi8(L2, L3);
  V EL = _mm512_unpacklo_epi8(E, Z), EH = _mm512_unpackhi_epi8(E, Z);
  if constexpr (Mode == TBlendMode::bmGHLight) {
    // t * 256, less t in the lower half; the 16-bit lanes hold bytes 0-7 (EL) and 8-15
    // (EH) of every 16.
    const auto LowerL = static_cast<__mmask32>(~_pext_u64(Upper, 0x00FF00FF00FF00FFull));
    const auto LowerH = static_cast<__mmask32>(~_pext_u64(Upper, 0xFF00FF00FF00FF00ull));
    EL = _mm512_mask_sub_epi16(_mm512_slli_epi16(EL, 8), LowerL, _mm512_slli_epi16(EL, 8), EL);
    EH = _mm512_mask_sub_epi16(_mm512_slli_epi16(EH, 8), LowerH, _mm512_slli_epi16(EH, 8), EH);
  }
  const V R0 = Power16(_mm512_unpacklo_epi16(L01, L23), _mm512_unpacklo_epi16(EL, Z));
  const V R1 = Power16(_mm512_unpackhi_epi16(L01, L23), _mm512_unpackhi_epi16(EL, Z));
  const V R2 = Power16(_mm512_unpacklo_epi16(H01, H23), _mm512_unpacklo_epi16(EH, Z));
  const V R3 = Power16(_mm512_unpackhi_epi16(H01, H23), _mm512_unpackhi_epi16(EH, Z));
  const V R = _mm512_packus_epi16(_mm512_packus_epi32(R0, R1), _mm512_packus_epi32(R2, R3));
  if constexpr (Mode == TBlendMode::bmGLighten) return R;
  else if constexpr (Mode == TBlendMode::bmGDarken) return Not(R);
  else return _mm512_mask_mov_epi8(Not(R), Upper, R);
}

// The pairs a mode's evaluation misses, spread over vectors: R with each pair (A[k],
// B[k]) set to R[k].
struct TMisses {
  V A[MaxMisses], B[MaxMisses], R[MaxMisses];
  int Count;
  GW_WIDEST explicit TMisses(const TPowerTables& T) : Count(T.Misses) {
    for (int k = 0; k < Count; ++k) {
      A[k] = _mm512_set1_epi8(static_cast<char>(T.MissA[k]));
      B[k] = _mm512_set1_epi8(static_cast<char>(T.MissB[k]));
      R[k] = _mm512_set1_epi8(static_cast<char>(T.MissR[k]));
    }
  }
  GW_WIDEST V Set(V Result, V AV, V BV) const {
    for (int k = 0; k < Count; ++k)
      Result = _mm512_mask_mov_epi8(Result, _mm512_mask_cmpeq_epi8_mask(_mm512_cmpeq_epi8_mask(AV, A[k]), BV, B[k]), R[k]);
    return Result;
  }
};

// Out[k] = the gamma blend of A[k] with B[k] for Bytes bytes; Out may be A.
template <TBlendMode Mode>
GW_WIDEST void PowerBlend(uint8_t* Out, const uint8_t* A, const uint8_t* B, int Bytes, const TPowerTables& T) {
  // The table planes are read from memory by the permutes (they would not all stay in
  // registers).
  const V* Log = reinterpret_cast<const V*>(T.Log);
  const TMisses Misses(T);
  // Whole vectors with plain loads and stores (masked ones are slow on some processors),
  // then the last bytes.
  int j = 0;
  for (; j + 64 <= Bytes; j += 64) {
    const V AV = _mm512_loadu_si512(A + j), BV = _mm512_loadu_si512(B + j);
    _mm512_storeu_si512(Out + j, Misses.Set(Power64<Mode>(AV, BV, Log), AV, BV));
  }
  if (j < Bytes) {
    const __mmask64 Part = (1ull << (Bytes - j)) - 1;
    const V AV = _mm512_maskz_loadu_epi8(Part, A + j), BV = _mm512_maskz_loadu_epi8(Part, B + j);
    _mm512_mask_storeu_epi8(Out + j, Part, Misses.Set(Power64<Mode>(AV, BV, Log), AV, BV));
  }
}

template <TBlendMode Mode>
const TPowerTables* BuildPowerTables() {
  auto* T = new TPowerTables;
  for (int a = 0; a < 256; ++a) {
    const float L = static_cast<float>(std::log2((a + 0.1) / 255) / 255) / (Mode == TBlendMode::bmGHLight ? 128 : 1);
    uint32_t Bits;
    std::memcpy(&Bits, &L, 4);
    for (int k = 0; k < 4; ++k) T->Log[k][a] = static_cast<uint8_t>(Bits >> (8 * k));
  }
  // Every pair (index B * 256 + A, as in the exact table) through the loop.
  std::vector<uint8_t> A(65536), B(65536), R(65536);
  for (int i = 0; i < 65536; ++i) {
    A[i] = static_cast<uint8_t>(i & 255);
    B[i] = static_cast<uint8_t>(i >> 8);
  }
  PowerBlend<Mode>(R.data(), A.data(), B.data(), 65536, *T);
  const uint8_t* Exact = BlendTable(static_cast<int>(Mode));
  for (int i = 0; i < 65536; ++i) {
    if (R[i] == Exact[i]) continue;
    if (T->Misses == MaxMisses) return T;
    T->MissA[T->Misses] = A[i];
    T->MissB[T->Misses] = B[i];
    T->MissR[T->Misses] = Exact[i];
    ++T->Misses;
  }
  T->Usable = true;
  return T;
}

// Built on first use; they live as long as the program.
template <TBlendMode Mode>
const TPowerTables& PowerTables() {
  static const TPowerTables* T = BuildPowerTables<Mode>();
  return *T;
}

bool PowerUsable(int Mode) {
  switch (static_cast<TBlendMode>(Mode)) {
    case TBlendMode::bmGLighten: return PowerTables<TBlendMode::bmGLighten>().Usable;
    case TBlendMode::bmGDarken: return PowerTables<TBlendMode::bmGDarken>().Usable;
    case TBlendMode::bmGHLight: return PowerTables<TBlendMode::bmGHLight>().Usable;
    default: return false;
  }
}

// d + (r - d) w div Scale per byte, truncated toward zero (the plain loops' mixing); the
// weights as 16-bit lanes in the order of the unpacking.
template <int Scale>
GW_WIDEST inline V Mix(V D, V R, V WL, V WH) {
  const V Z = _mm512_setzero_si512();
  const V Up = _mm512_subs_epu8(R, D), Down = _mm512_subs_epu8(D, R);
  const V Diff = _mm512_or_si512(Up, Down);
  V PL = _mm512_mullo_epi16(_mm512_unpacklo_epi8(Diff, Z), WL), PH = _mm512_mullo_epi16(_mm512_unpackhi_epi8(Diff, Z), WH);
  // x div 255 for any 16-bit x; x div 100 for x <= 99 * 255.
  if constexpr (Scale == 255) {
    PL = _mm512_srli_epi16(_mm512_mulhi_epu16(PL, _mm512_set1_epi16(short(0x8081))), 7);
    PH = _mm512_srli_epi16(_mm512_mulhi_epu16(PH, _mm512_set1_epi16(short(0x8081))), 7);
  } else {
    PL = _mm512_srli_epi16(_mm512_mulhi_epu16(PL, _mm512_set1_epi16(0x147B)), 3);
    PH = _mm512_srli_epi16(_mm512_mulhi_epu16(PH, _mm512_set1_epi16(0x147B)), 3);
  }
  const V Q = _mm512_packus_epi16(PL, PH);
  return _mm512_mask_blend_epi8(_mm512_testn_epi8_mask(Down, Down), _mm512_sub_epi8(D, Q), _mm512_add_epi8(D, Q));
}

// Byte k of vector v of a group of 64 pixels takes the first mask byte of its pixel, at
// 3 ((64 v + k) div 3) in the group's mask bytes: from the first vector, the first two,
// and the last two (counted from the second) of the group's three.
struct TMaskSpreadIndex {
  alignas(64) uint8_t At[3][64];
};
constexpr TMaskSpreadIndex MakeMaskSpreadIndex() {
  TMaskSpreadIndex I{};
  for (int v = 0; v < 3; ++v)
    for (int k = 0; k < 64; ++k) I.At[v][k] = static_cast<uint8_t>(3 * ((64 * v + k) / 3) - (v == 2 ? 64 : 0));
  return I;
}
constexpr TMaskSpreadIndex MaskSpread = MakeMaskSpreadIndex();

// A row of a gamma mode mixed in by its step, 64 pixels (three vectors) at a time; the
// last pixels by the plain loop.
template <TBlendMode Mode, TStep Step>
GW_WIDEST void PowerSpan(TRGB* D, const TRGB* S, const TRGB* M, int Count, int Opacity) {
  const TPowerTables& T = PowerTables<Mode>();
  auto* DB = reinterpret_cast<uint8_t*>(D);
  const auto* SB = reinterpret_cast<const uint8_t*>(S);
  const auto* MB = reinterpret_cast<const uint8_t*>(M);
  if (Step == TStep::stPlain || (Step == TStep::stPercent && Opacity >= 100)) {
    PowerBlend<Mode>(DB, DB, SB, 3 * Count, T);
    return;
  }
  constexpr bool Masked = Step == TStep::stMask || Step == TStep::stMaskPercent;
  const V Z = _mm512_setzero_si512();
  const V Percent = _mm512_set1_epi16(static_cast<short>(Opacity));
  const V At0 = _mm512_load_si512(MaskSpread.At[0]), At1 = _mm512_load_si512(MaskSpread.At[1]),
          At2 = _mm512_load_si512(MaskSpread.At[2]);
  // The blended bytes of a chunk first, then mixed in (the power loop on its own measured
  // faster than with the mixing inside it).
  constexpr int Chunk = 512;
  alignas(64) uint8_t R[3 * Chunk];
  const int Whole = Count / 64 * 64;
  for (int i0 = 0; i0 < Whole; i0 += Chunk) {
    const int N = std::min(Chunk, Whole - i0);
    uint8_t* DC = DB + 3 * i0;
    const uint8_t* MC = MB + 3 * i0;
    PowerBlend<Mode>(R, DC, SB + 3 * i0, 3 * N, T);
    for (int g = 0; g < 3 * N; g += 192) {
      V Free[3] = {Z, Z, Z};
      if constexpr (Masked) {
        const V M0 = _mm512_loadu_si512(MC + g), M1 = _mm512_loadu_si512(MC + g + 64),
                M2 = _mm512_loadu_si512(MC + g + 128);
GW_UNSET_LANES_BEGIN
        Free[0] = Not(_mm512_permutexvar_epi8(At0, M0));
GW_UNSET_LANES_END
        Free[1] = Not(_mm512_permutex2var_epi8(M0, At1, M1));
        Free[2] = Not(_mm512_permutex2var_epi8(M1, At2, M2));
      }
#pragma GCC unroll 3
      for (int v = 0; v < 3; ++v) {
        const V AV = _mm512_loadu_si512(DC + g + 64 * v), RV = _mm512_load_si512(R + g + 64 * v);
        V Out;
        if constexpr (Step == TStep::stPercent) {
          Out = Mix<100>(AV, RV, Percent, Percent);
        } else {
          V WL = _mm512_unpacklo_epi8(Free[v], Z), WH = _mm512_unpackhi_epi8(Free[v], Z);
          if (Step == TStep::stMaskPercent && Opacity < 100) {
            WL = _mm512_srli_epi16(_mm512_mulhi_epu16(_mm512_mullo_epi16(WL, Percent), _mm512_set1_epi16(0x147B)), 3);
            WH = _mm512_srli_epi16(_mm512_mulhi_epu16(_mm512_mullo_epi16(WH, Percent), _mm512_set1_epi16(0x147B)), 3);
          }
          Out = Mix<255>(AV, RV, WL, WH);
        }
        _mm512_storeu_si512(DC + g + 64 * v, Out);
      }
    }
  }
  if (Whole < Count) BlendSpan<Mode, Step>(D + Whole, S + Whole, Masked ? M + Whole : nullptr, Count - Whole, Opacity);
}

// The gamma modes' loops, from bmGLighten on; the signed percent step (colour fills
// only) keeps the plain loop.
template <TBlendMode Mode, TStep Step>
constexpr TSpanProc PowerSpanFor() {
  if constexpr (Step == TStep::stPercentSigned) return &BlendSpan<Mode, Step>;
  else return &PowerSpan<Mode, Step>;
}
template <TBlendMode Mode, int... Step>
constexpr std::array<TSpanProc, StepCount> PowerSpanRow(std::integer_sequence<int, Step...>) {
  return {PowerSpanFor<Mode, static_cast<TStep>(Step)>()...};
}
constexpr std::array<std::array<TSpanProc, StepCount>, 3> PowerSpans = {
    PowerSpanRow<TBlendMode::bmGLighten>(std::make_integer_sequence<int, StepCount>{}),
    PowerSpanRow<TBlendMode::bmGDarken>(std::make_integer_sequence<int, StepCount>{}),
    PowerSpanRow<TBlendMode::bmGHLight>(std::make_integer_sequence<int, StepCount>{})};

}  // namespace widest

}  // namespace

TSpanProc WidestPowerSpan(int Index, int Step) {
  if (!widest::PowerUsable(Index)) return nullptr;
  return widest::PowerSpans[Index - static_cast<int>(TBlendMode::bmGLighten)][Step];
}

}  // namespace blend_loops
#endif
