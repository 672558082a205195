#include "pixel/BlendData24.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "pixel/RectUtils.h"
#include "pixel/TransformData.h"

#if defined(__x86_64__) && defined(__GNUC__)
#define GW_WIDE_LOOPS 1
#include <immintrin.h>
#endif

TBlendFunc CurrentBlendFunc = nullptr;
TRGB BlendResult;

// ---------------------------------------------------------------------------
// Per-pixel functions

namespace blend_detail {

TRGB BlendHSV(int Mode, const TRGB& A, const TRGB& B) {
  int HA, SA, VA, HB, SB, VB;
  RGBToHSV(A.Red, A.Green, A.Blue, HA, SA, VA);
  RGBToHSV(B.Red, B.Green, B.Blue, HB, SB, VB);
  int R, G, Bl;
  switch (Mode) {
    case bmTeinte:
      if (HB == 0) return A;
      HSVToRGB(HB, SA, VA, R, G, Bl);
      break;
    case bmSaturation: HSVToRGB(HA, SB, VA, R, G, Bl); break;
    case bmLuminosite: HSVToRGB(HA, SA, VB, R, G, Bl); break;
    default: HSVToRGB(HB, SB, VA, R, G, Bl); break;  // bmCouleur
  }
  return MakeTRGB(ClampByte(R), ClampByte(G), ClampByte(Bl));
}

}  // namespace blend_detail

namespace {

int TableValue(int Mode, int A, int B) {
  switch (Mode) {
    case bmDivide: return std::min(255, A * 256 / (B + 1));
    case bmLighten: return std::min(255, A * 256 / (256 - B));
    case bmDarken: return std::max(0, 255 - (255 - A) * 256 / (B + 1));
    case bmGLighten:
      if (B == 0) return A;
      if (B == 255) return 255;
      return Round(255 * std::pow((A + 0.1) / 255, (255 - B) / 255.0));
    case bmGDarken:
      if (B == 255) return A;
      if (B == 0) return 0;
      return 255 - Round(255 * std::pow((255 - A + 0.1) / 255, B / 255.0));
    case bmGHLight:
      if (B > 128) {
        if (B == 255) return 255;
        return Round(255 * std::pow((A + 0.1) / 255, (510 - 2 * B) / 255.0));
      }
      if (B == 0) return 0;
      return 255 - Round(255 * std::pow((255 - A + 0.1) / 255, 2 * B / 256.0));
    default: return 0;
  }
}

// Three spare bytes after the table let the wide loops read four bytes at any entry.
using TTable = std::array<uint8_t, 65536 + 3>;

const TTable* BuildTable(int Mode) {
  auto* T = new TTable{};
  for (int B = 0; B < 256; ++B)
    for (int A = 0; A < 256; ++A) (*T)[B * 256 + A] = ClampByte(TableValue(Mode, A, B));
  return T;
}

template <int Mode>
void BlendFuncOf(const TRGB& Base, const TRGB& Blend) {
  static const TBlendOp<Mode> Op;
  BlendResult = Op(Base, Blend);
}

template <int... I>
constexpr std::array<TBlendFunc, BlendModeCount> MakeFuncTable(std::integer_sequence<int, I...>) {
  return {&BlendFuncOf<I>...};
}
constexpr auto BlendFuncs = MakeFuncTable(std::make_integer_sequence<int, BlendModeCount>{});

}  // namespace

const uint8_t* BlendTable(int Mode) {
  // Built on first use; each lives as long as the program. Bands of one composition
  // may ask at once: the first table stored wins and the others are dropped.
  static std::atomic<const TTable*> Tables[BlendModeCount] = {};
  switch (Mode) {
    case bmDivide: case bmLighten: case bmDarken: case bmGLighten: case bmGDarken: case bmGHLight: break;
    default: return nullptr;
  }
  const TTable* T = Tables[Mode].load(std::memory_order_acquire);
  if (!T) {
    const TTable* Built = BuildTable(Mode);
    if (Tables[Mode].compare_exchange_strong(T, Built, std::memory_order_acq_rel)) T = Built;
    else delete Built;
  }
  return T->data();
}

void SetBlendMode(uint8_t Mode) { CurrentBlendFunc = BlendFuncs[BlendModeIndex(Mode)]; }

namespace {
bool& WideFlag();
bool WideAvailable();
bool& WidestFlag();
bool WidestAvailable();
}  // namespace

bool BlendWideLoops() { return WideFlag(); }
void SetBlendWideLoops(bool Enabled) { WideFlag() = Enabled && WideAvailable(); }
bool BlendWidestLoops() { return WidestFlag(); }
void SetBlendWidestLoops(bool Enabled) { WidestFlag() = Enabled && WidestAvailable(); }

// ---------------------------------------------------------------------------
// Pixel loops: one compiled loop per mode and per way of mixing the result in.

namespace {

using blend_detail::Div255;

enum TStep { stPlain, stPercent, stMask, stMaskPercent, stPercentSigned, StepCount };

// D[i] blended with S[i] (and the mask M[i] for the mask steps) over Count pixels.
using TSpanProc = void (*)(TRGB* D, const TRGB* S, const TRGB* M, int Count, int Opacity);

// The loops work on bytes, channel after channel, so that the compiler can process
// many channels per instruction; a row is handled in chunks that stay in the cache.
constexpr int ChunkPixels = 512;

// R = the mode's blend of D and S, byte by byte where the mode works per channel.
// Pixels excluded by the mask (M given, first byte 255) are not blended: their R is D,
// so a random or costly mode does no work for them.
template <int Mode>
inline void BlendChunk(uint8_t* __restrict R, const TRGB* __restrict D, const TRGB* __restrict S,
                       const TRGB* __restrict M, int N, const TBlendOp<Mode>& Op) {
  const auto* A = reinterpret_cast<const uint8_t*>(D);
  const auto* B = reinterpret_cast<const uint8_t*>(S);
  if constexpr (Mode == bmDiffusion || blend_detail::IsHSVMode<Mode>) {
    auto* RP = reinterpret_cast<TRGB*>(R);
    for (int i = 0; i < N; ++i) RP[i] = M && M[i].Blue == 255 ? D[i] : Op(D[i], S[i]);
  } else if constexpr (blend_detail::IsTableMode<Mode>) {
    const uint8_t* T = Op.Table;
    for (int k = 0; k < 3 * N; ++k) R[k] = T[B[k] * 256 + A[k]];
  } else {
    for (int k = 0; k < 3 * N; ++k) R[k] = static_cast<uint8_t>(blend_detail::Channel<Mode>(A[k], B[k]));
  }
}

// d += (r - d) w div Scale per byte, the weight w in 0..255 (Scale 255) or 0..99 (Scale
// 100); the product is split by sign so that it stays within 16 bits.
template <int Scale>
inline uint8_t MixByte(unsigned d, unsigned r, unsigned w) {
  const uint16_t Diff = static_cast<uint16_t>(r >= d ? r - d : d - r);
  const uint16_t P = static_cast<uint16_t>(Diff * w);
  const uint16_t Q = Scale == 255 ? static_cast<uint16_t>(Div255(P)) : static_cast<uint16_t>(P / Scale);
  return static_cast<uint8_t>(r >= d ? d + Q : d - Q);
}
// One weight for every byte.
template <int Scale>
void MixBytes(uint8_t* __restrict Dst, const uint8_t* __restrict R, unsigned Weight, int NB) {
  for (int k = 0; k < NB; ++k) Dst[k] = MixByte<Scale>(Dst[k], R[k], Weight);
}
// A weight per byte.
void MixBytesWeighted(uint8_t* __restrict Dst, const uint8_t* __restrict R, const uint8_t* __restrict W, int NB) {
  for (int k = 0; k < NB; ++k) Dst[k] = MixByte<255>(Dst[k], R[k], W[k]);
}

template <int Mode, int Step>
void BlendSpan(TRGB* D, const TRGB* S, const TRGB* M, int Count, int Opacity) {
  if constexpr (Mode == bmNormal && Step == stPlain) {
    std::memcpy(static_cast<void*>(D), S, static_cast<size_t>(Count) * sizeof(TRGB));
  } else if constexpr (Step == stPercentSigned) {
    const TBlendOp<Mode> Op;
    for (int i = 0; i < Count; ++i) MixTRGBSigned(D[i], Op(D[i], S[i]), Opacity, 100);
  } else {
    const TBlendOp<Mode> Op;
    constexpr bool Masked = Step == stMask || Step == stMaskPercent;
    alignas(32) uint8_t R[3 * ChunkPixels];
    alignas(32) uint8_t W[Masked ? 3 * ChunkPixels + 1 : 1];
    for (int i0 = 0; i0 < Count; i0 += ChunkPixels) {
      const int N = std::min(ChunkPixels, Count - i0);
      TRGB* DC = D + i0;
      const TRGB* SC = S + i0;
      const TRGB* MC = Masked ? M + i0 : nullptr;
      // The blended pixels; bmNormal blends to the source itself.
      const uint8_t* RB = reinterpret_cast<const uint8_t*>(SC);
      if constexpr (Mode != bmNormal) {
        BlendChunk<Mode>(R, DC, SC, MC, N, Op);
        RB = R;
      }
      auto* DB = reinterpret_cast<uint8_t*>(DC);
      if constexpr (Step == stPlain) {
        std::memcpy(DB, RB, static_cast<size_t>(3 * N));
      } else if constexpr (Step == stPercent) {
        if (Opacity >= 100) std::memcpy(DB, RB, static_cast<size_t>(3 * N));
        else MixBytes<100>(DB, RB, unsigned(Opacity), 3 * N);
      } else {
        // The mask byte as a weight for each of the pixel's three channels.
        for (int i = 0; i < N; ++i) {
          const unsigned Free = 255u - MC[i].Blue;
          const unsigned Wt = Step == stMask || Opacity >= 100 ? Free : unsigned(Opacity) * Free / 100;
          // One four-byte store per pixel; the fourth byte is overwritten next.
          const uint32_t Three = Wt * 0x010101u;
          std::memcpy(W + 3 * i, &Three, 4);
        }
        MixBytesWeighted(DB, RB, W, 3 * N);
      }
    }
  }
}

template <int Mode, int... Step>
constexpr std::array<TSpanProc, StepCount> SpanRow(std::integer_sequence<int, Step...>) {
  return {&BlendSpan<Mode, Step>...};
}
template <int... Mode>
constexpr std::array<std::array<TSpanProc, StepCount>, BlendModeCount> SpanTable(std::integer_sequence<int, Mode...>) {
  return {SpanRow<Mode>(std::make_integer_sequence<int, StepCount>{})...};
}
constexpr auto Spans = SpanTable(std::make_integer_sequence<int, BlendModeCount>{});


// ---------------------------------------------------------------------------
// Wide loops: 32 bytes per instruction with the 256-bit integer instructions, chosen
// at run time where the processor has them. Every division is an exact multiply and
// shift over the range of values it sees; the results are those of the loops above.

bool WideAvailable() {
#ifdef GW_WIDE_LOOPS
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi2") && __builtin_cpu_supports("popcnt");
#else
  return false;
#endif
}

bool& WideFlag() {
  static bool Flag = WideAvailable();
  return Flag;
}

bool WidestAvailable() {
#ifdef GW_WIDE_LOOPS
  __builtin_cpu_init();
  return WideAvailable() && __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
         __builtin_cpu_supports("avx512vbmi");
#else
  return false;
#endif
}

bool& WidestFlag() {
  static bool Flag = WidestAvailable();
  return Flag;
}

#ifdef GW_WIDE_LOOPS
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
  alignas(64) uint8_t Log[4][256];  // byte k of the float log2((a + 0.1) / 255) / 255 (/ 128 for bmGHLight)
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

// The gamma blend of 64 base bytes A with 64 blend bytes B (the pairs the tables list
// as missed aside). The bytes are widened in the order of the unpacking, which the
// packing undoes.
template <int Mode>
GW_WIDEST inline V Power64(V A, V B, const V* Log) {
  const V Z = _mm512_setzero_si512();
  // bmGLighten: base a, exponent 255 - B. bmGDarken: 255 less the result for base
  // 255 - a and exponent B. bmGHLight: above 128 base a and exponent 2 (255 - B),
  // else as bmGDarken with the exponent B * 255 / 128; its table holds log2(x) / 255
  // / 128, and its numerators are (255 - B) * 256 and B * 255.
  const __mmask64 Upper = Mode == bmGHLight ? _mm512_cmpgt_epu8_mask(B, _mm512_set1_epi8(char(128))) : 0;
  V Base, E;
  if constexpr (Mode == bmGLighten) {
    Base = A;
    E = Not(B);
  } else if constexpr (Mode == bmGDarken) {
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
  if constexpr (Mode == bmGHLight) {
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
  if constexpr (Mode == bmGLighten) return R;
  else if constexpr (Mode == bmGDarken) return Not(R);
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
template <int Mode>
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

template <int Mode>
const TPowerTables* BuildPowerTables() {
  auto* T = new TPowerTables;
  for (int a = 0; a < 256; ++a) {
    const float L = static_cast<float>(std::log2((a + 0.1) / 255) / 255) / (Mode == bmGHLight ? 128 : 1);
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
  const uint8_t* Exact = BlendTable(Mode);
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
template <int Mode>
const TPowerTables& PowerTables() {
  static const TPowerTables* T = BuildPowerTables<Mode>();
  return *T;
}

bool PowerUsable(int Mode) {
  switch (Mode) {
    case bmGLighten: return PowerTables<bmGLighten>().Usable;
    case bmGDarken: return PowerTables<bmGDarken>().Usable;
    case bmGHLight: return PowerTables<bmGHLight>().Usable;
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
template <int Mode, int Step>
GW_WIDEST void PowerSpan(TRGB* D, const TRGB* S, const TRGB* M, int Count, int Opacity) {
  const TPowerTables& T = PowerTables<Mode>();
  auto* DB = reinterpret_cast<uint8_t*>(D);
  const auto* SB = reinterpret_cast<const uint8_t*>(S);
  const auto* MB = reinterpret_cast<const uint8_t*>(M);
  if (Step == stPlain || (Step == stPercent && Opacity >= 100)) {
    PowerBlend<Mode>(DB, DB, SB, 3 * Count, T);
    return;
  }
  constexpr bool Masked = Step == stMask || Step == stMaskPercent;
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
        Free[0] = Not(_mm512_permutexvar_epi8(At0, M0));
        Free[1] = Not(_mm512_permutex2var_epi8(M0, At1, M1));
        Free[2] = Not(_mm512_permutex2var_epi8(M1, At2, M2));
      }
#pragma GCC unroll 3
      for (int v = 0; v < 3; ++v) {
        const V AV = _mm512_loadu_si512(DC + g + 64 * v), RV = _mm512_load_si512(R + g + 64 * v);
        V Out;
        if constexpr (Step == stPercent) {
          Out = Mix<100>(AV, RV, Percent, Percent);
        } else {
          V WL = _mm512_unpacklo_epi8(Free[v], Z), WH = _mm512_unpackhi_epi8(Free[v], Z);
          if (Step == stMaskPercent && Opacity < 100) {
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
template <int Mode, int Step>
constexpr TSpanProc PowerSpanFor() {
  if constexpr (Step == stPercentSigned) return &BlendSpan<Mode, Step>;
  else return &PowerSpan<Mode, Step>;
}
template <int Mode, int... Step>
constexpr std::array<TSpanProc, StepCount> PowerSpanRow(std::integer_sequence<int, Step...>) {
  return {PowerSpanFor<Mode, Step>()...};
}
constexpr std::array<std::array<TSpanProc, StepCount>, 3> PowerSpans = {
    PowerSpanRow<bmGLighten>(std::make_integer_sequence<int, StepCount>{}),
    PowerSpanRow<bmGDarken>(std::make_integer_sequence<int, StepCount>{}),
    PowerSpanRow<bmGHLight>(std::make_integer_sequence<int, StepCount>{})};

}  // namespace widest

namespace wide {

#define GW_WIDE __attribute__((target("avx2,bmi2,popcnt")))

using V = __m256i;

GW_WIDE inline V Load(const uint8_t* P) { return _mm256_loadu_si256(reinterpret_cast<const V*>(P)); }
GW_WIDE inline void Store(uint8_t* P, V X) { _mm256_storeu_si256(reinterpret_cast<V*>(P), X); }
GW_WIDE inline V Set16(int X) { return _mm256_set1_epi16(static_cast<short>(X)); }
GW_WIDE inline V Zero() { return _mm256_setzero_si256(); }

// Bytes widened to 16-bit lanes (the low and high eight of each 128-bit half) and back;
// Pack saturates to 0..255.
GW_WIDE inline V Lo(V X) { return _mm256_unpacklo_epi8(X, Zero()); }
GW_WIDE inline V Hi(V X) { return _mm256_unpackhi_epi8(X, Zero()); }
GW_WIDE inline V Pack(V L, V H) { return _mm256_packus_epi16(L, H); }
GW_WIDE inline V Mul(V X, V Y) { return _mm256_mullo_epi16(X, Y); }

// x div 255 for any 16-bit x.
GW_WIDE inline V Div255(V X) { return _mm256_srli_epi16(_mm256_mulhi_epu16(X, Set16(0x8081)), 7); }
// x div 100 for x <= 25245 (99 x 255).
GW_WIDE inline V Div100(V X) { return _mm256_srli_epi16(_mm256_mulhi_epu16(X, Set16(0x147B)), 3); }
// x div 127 for x <= 32130 (126 x 255).
GW_WIDE inline V Div127(V X) { return _mm256_srli_epi16(_mm256_mulhi_epu16(X, Set16(0x8103)), 6); }
// min(255, x * y div 255) for 16-bit lanes x, y with x * y < 2^17: a product past 16
// bits sets bit 8 of the result, which the packing saturates to 255.
GW_WIDE inline V MulDiv255Sat(V X, V Y) {
  return _mm256_or_si256(Div255(Mul(X, Y)), _mm256_slli_epi16(_mm256_mulhi_epu16(X, Y), 8));
}

template <int Mode>
constexpr bool HasFormula = Mode == bmNormal || (Mode >= bmMinimum && Mode <= bmMixSquare) ||
                            (Mode >= bmDivide && Mode <= bmSubstract);

// x div y for 0 <= x < 2^16 and 1 <= y <= 256 on 32-bit lanes, through a division in
// single precision: the quotient is then exact or keeps a distance of at least 1 / y
// from the next whole number, more than half a unit in its last place, so truncating
// it gives the integer quotient.
GW_WIDE inline V Quotient(V X, V Y) {
  return _mm256_cvttps_epi32(_mm256_div_ps(_mm256_cvtepi32_ps(X), _mm256_cvtepi32_ps(Y)));
}

// The division modes on 32-bit lanes holding 0..255; the packing clamps below 0.
template <int Mode>
GW_WIDE inline V Channel32(V A, V B) {
  const V C255 = _mm256_set1_epi32(255), C256 = _mm256_set1_epi32(256), One = _mm256_set1_epi32(1);
  if constexpr (Mode == bmDivide) {
    return _mm256_min_epi32(C255, Quotient(_mm256_slli_epi32(A, 8), _mm256_add_epi32(B, One)));
  } else if constexpr (Mode == bmLighten) {
    return _mm256_min_epi32(C255, Quotient(_mm256_slli_epi32(A, 8), _mm256_sub_epi32(C256, B)));
  } else {
    static_assert(Mode == bmDarken, "not a division mode");
    return _mm256_sub_epi32(C255, Quotient(_mm256_slli_epi32(_mm256_sub_epi32(C255, A), 8), _mm256_add_epi32(B, One)));
  }
}
// The 16-bit lanes of a division mode, four 32-bit quarters at a time.
template <int Mode>
GW_WIDE inline V Divided16(V A, V B) {
  const V L = Channel32<Mode>(_mm256_unpacklo_epi16(A, Zero()), _mm256_unpacklo_epi16(B, Zero()));
  const V H = Channel32<Mode>(_mm256_unpackhi_epi16(A, Zero()), _mm256_unpackhi_epi16(B, Zero()));
  return _mm256_packus_epi32(L, H);
}

// The per-channel formulas on 16-bit lanes holding 0..255; results past 255 or below 0
// are saturated by the packing, which is the clamp of the modes that clamp.
template <int Mode>
GW_WIDE inline V Channel16(V A, V B) {
  const V C255 = Set16(255);
  if constexpr (Mode == bmEcran) {
    return _mm256_sub_epi16(C255, Div255(Mul(_mm256_sub_epi16(C255, A), _mm256_sub_epi16(C255, B))));
  } else if constexpr (Mode == bmProduit) {
    return Div255(Mul(A, B));
  } else if constexpr (Mode == bmMixSquare) {
    return MulDiv255Sat(A, _mm256_add_epi16(A, B));
  } else if constexpr (Mode == bmDivide || Mode == bmLighten || Mode == bmDarken) {
    return Divided16<Mode>(A, B);
  } else if constexpr (Mode == bmSLight) {
    // a (a + (255 - a) b div 128) <= a (510 - a) <= 65025.
    const V T = _mm256_srli_epi16(Mul(_mm256_sub_epi16(C255, A), B), 7);
    return Div255(Mul(A, _mm256_add_epi16(A, T)));
  } else if constexpr (Mode == bmIncrustation || Mode == bmHLight) {
    const V Key = Mode == bmIncrustation ? A : B;
    const V Low = _mm256_srli_epi16(Mul(A, B), 7);
    // Where the key is above 128 one factor is at most 126.
    const V High = _mm256_sub_epi16(C255, Div127(Mul(_mm256_sub_epi16(C255, A), _mm256_sub_epi16(C255, B))));
    return _mm256_blendv_epi8(Low, High, _mm256_cmpgt_epi16(Key, Set16(128)));
  } else if constexpr (Mode == bmSLight2) {
    const V NotA = _mm256_sub_epi16(C255, A);
    const V S = _mm256_sub_epi16(C255, Div255(Mul(NotA, _mm256_sub_epi16(C255, B))));
    return MulDiv255Sat(A, _mm256_add_epi16(S, Div255(Mul(B, NotA))));
  } else if constexpr (Mode == bmGExtract) {
    return _mm256_add_epi16(_mm256_sub_epi16(A, B), Set16(128));
  } else if constexpr (Mode == bmGMerge) {
    return _mm256_sub_epi16(_mm256_add_epi16(A, B), Set16(128));
  } else {
    static_assert(Mode < 0, "no 16-bit formula");
    return A;
  }
}

// The blend of 32 bytes of base A with 32 bytes of blend B.
template <int Mode>
GW_WIDE inline V Blend(V A, V B) {
  if constexpr (Mode == bmNormal) return B;
  else if constexpr (Mode == bmMinimum) return _mm256_min_epu8(A, B);
  else if constexpr (Mode == bmMaximum) return _mm256_max_epu8(A, B);
  else if constexpr (Mode == bmDifference) return _mm256_or_si256(_mm256_subs_epu8(A, B), _mm256_subs_epu8(B, A));
  else if constexpr (Mode == bmAddition) return _mm256_adds_epu8(A, B);
  else if constexpr (Mode == bmSubstract) return _mm256_subs_epu8(A, B);
  else return Pack(Channel16<Mode>(Lo(A), Lo(B)), Channel16<Mode>(Hi(A), Hi(B)));
}

// The table bytes at eight 32-bit indexes, as 32-bit lanes.
GW_WIDE inline V TableGather(const uint8_t* T, V I) {
  return _mm256_and_si256(_mm256_i32gather_epi32(reinterpret_cast<const int*>(T), I, 1), _mm256_set1_epi32(0xFF));
}

// Table[B * 256 + A] for 32 byte pairs, eight entries per gather.
GW_WIDE inline V TableBlend(const uint8_t* T, V A, V B) {
  const V IL = _mm256_unpacklo_epi8(A, B), IH = _mm256_unpackhi_epi8(A, B);
  const V L = _mm256_packus_epi32(TableGather(T, _mm256_unpacklo_epi16(IL, Zero())),
                                  TableGather(T, _mm256_unpackhi_epi16(IL, Zero())));
  const V H = _mm256_packus_epi32(TableGather(T, _mm256_unpacklo_epi16(IH, Zero())),
                                  TableGather(T, _mm256_unpackhi_epi16(IH, Zero())));
  return Pack(L, H);
}

// d + (r - d) w div Scale per byte, truncated toward zero; the weights as 16-bit lanes
// in the order of Lo and Hi.
template <int Scale>
GW_WIDE inline V Mix(V D, V R, V WL, V WH) {
  const V Up = _mm256_subs_epu8(R, D), Down = _mm256_subs_epu8(D, R);
  const V Diff = _mm256_or_si256(Up, Down);
  const V PL = Mul(Lo(Diff), WL), PH = Mul(Hi(Diff), WH);
  const V Q = Scale == 255 ? Pack(Div255(PL), Div255(PH)) : Pack(Div100(PL), Div100(PH));
  const V Rising = _mm256_cmpeq_epi8(Down, Zero());
  return _mm256_blendv_epi8(_mm256_sub_epi8(D, Q), _mm256_add_epi8(D, Q), Rising);
}

// The first byte of each pixel spread over its three bytes, for the 32 bytes that start
// at byte O of a block of 32 pixels: two 16-byte loads, one shuffle. Phase q = O mod 3
// of each half decides which bytes repeat.
GW_WIDE inline V SpreadHalves(const uint8_t* P, int LoAt, int HiAt, V Pattern) {
  const V X = _mm256_inserti128_si256(_mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(P + LoAt))),
                                      _mm_loadu_si128(reinterpret_cast<const __m128i*>(P + HiAt)), 1);
  return _mm256_shuffle_epi8(X, Pattern);
}
#define GW_PHASE0 0, 0, 0, 3, 3, 3, 6, 6, 6, 9, 9, 9, 12, 12, 12, 15
#define GW_PHASE1 0, 0, 3, 3, 3, 6, 6, 6, 9, 9, 9, 12, 12, 12, 15, 15
#define GW_PHASE2 0, 3, 3, 3, 6, 6, 6, 9, 9, 9, 12, 12, 12, 15, 15, 15

struct TMaskSpread {
  V P01, P20, P12;
  GW_WIDE TMaskSpread() {
    P01 = _mm256_setr_epi8(GW_PHASE0, GW_PHASE1);
    P20 = _mm256_setr_epi8(GW_PHASE2, GW_PHASE0);
    P12 = _mm256_setr_epi8(GW_PHASE1, GW_PHASE2);
  }
  // The mask bytes of the block at M (96 bytes), one vector per 32 destination bytes.
  GW_WIDE void Get(const uint8_t* M, V* W) const {
    W[0] = SpreadHalves(M, 0, 15, P01);
    W[1] = SpreadHalves(M, 30, 48, P20);
    W[2] = SpreadHalves(M, 63, 78, P12);
  }
};

// The destination bytes D mixed with the blended bytes R by the step's weight; Free the
// spread 255 - m of the mask steps.
template <int Step>
GW_WIDE inline V Apply(V D, V R, V Free, V Percent, int Opacity) {
  if constexpr (Step == stPlain) {
    return R;
  } else if constexpr (Step == stPercent) {
    return Opacity >= 100 ? R : Mix<100>(D, R, Percent, Percent);
  } else if constexpr (Step == stMask) {
    return Mix<255>(D, R, Lo(Free), Hi(Free));
  } else {
    if (Opacity >= 100) return Mix<255>(D, R, Lo(Free), Hi(Free));
    return Mix<255>(D, R, Div100(Mul(Lo(Free), Percent)), Div100(Mul(Hi(Free), Percent)));
  }
}

constexpr int BlockPixels = 32;

// Bit i of the block of 32 pixels at M set where pixel i's first mask byte is 255: the
// byte compares give one bit per byte, of which every third is a pixel's first.
GW_WIDE inline uint32_t FullBytes(const uint8_t* M) {
  return static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(Load(M), _mm256_set1_epi8(-1))));
}
GW_WIDE inline uint32_t ExcludedPixels(const uint8_t* M) {
  return _pext_u32(FullBytes(M), 0x49249249u) | (_pext_u32(FullBytes(M + 32), 0x92492492u) << 11) |
         (_pext_u32(FullBytes(M + 64), 0x24924924u) << 22);
}

// Bit i of a 32-bit word spread over the three bytes of pixel i (0xFF or 0), one vector per
// 32 bytes of the block: each byte picks the word's byte holding its pixel's bit and tests
// that bit.
struct TBitSpread {
  V Pick[3], Bit[3];
  GW_WIDE TBitSpread() {
    alignas(32) uint8_t P[96], B[96];
    for (int t = 0; t < 96; ++t) {
      P[t] = static_cast<uint8_t>((t / 3) >> 3);
      B[t] = static_cast<uint8_t>(1u << ((t / 3) & 7));
    }
    for (int v = 0; v < 3; ++v) {
      Pick[v] = Load(P + 32 * v);
      Bit[v] = Load(B + 32 * v);
    }
  }
  GW_WIDE void Get(uint32_t Word, V* Out) const {
    const V W = _mm256_set1_epi32(static_cast<int>(Word));
    for (int v = 0; v < 3; ++v) Out[v] = _mm256_cmpeq_epi8(_mm256_and_si256(_mm256_shuffle_epi8(W, Pick[v]), Bit[v]), Bit[v]);
  }
};

// The seed N steps of the generator after S.
constexpr uint32_t SeedAfter(uint32_t S, int N) {
  for (int i = 0; i < N; ++i) S = NextRandSeed(S);
  return S;
}

template <int Mode, int Step>
GW_WIDE void Span(TRGB* D, const TRGB* S, const TRGB* M, int Count, int Opacity) {
  constexpr bool Masked = Step == stMask || Step == stMaskPercent;
  const int Blocks = Count / BlockPixels;
  auto* DB = reinterpret_cast<uint8_t*>(D);
  const auto* SB = reinterpret_cast<const uint8_t*>(S);
  const auto* MB = reinterpret_cast<const uint8_t*>(M);
  const V Percent = Set16(Opacity);
  const V Ones = _mm256_set1_epi8(-1);
  const TMaskSpread Spread;
  if constexpr (Mode == bmNormal && Step == stPlain) {
    std::memcpy(DB, SB, static_cast<size_t>(Count) * 3);
    return;
  } else if constexpr (Mode == bmDiffusion) {
    // The draws of a chunk come from eight interleaved runs of the generator, kept as one
    // bit each (the draw's top bit: 1 keeps the base). A block of 32 pixels takes as many
    // bits as it has pixels that draw and deposits them at those pixels; each pixel's bit
    // then becomes a choice of the base (0xFF) or the blend (0) over its three bytes.
    constexpr uint32_t Step8Add = SeedAfter(0, 8);
    constexpr uint32_t Step8Mul = SeedAfter(1, 8) - Step8Add;
    alignas(32) uint32_t Seeds[ChunkPixels + 8];
    alignas(32) uint8_t DrawBits[ChunkPixels / 8 + 16] = {};
    uint32_t Drawing[ChunkPixels / BlockPixels];
    const TBitSpread Choose;
    uint32_t Seed = Rng::RandSeed;
    for (int i0 = 0; i0 < Blocks * BlockPixels; i0 += ChunkPixels) {
      const int N = std::min(ChunkPixels, Blocks * BlockPixels - i0);
      const int NBlocks = N / BlockPixels;
      int Need = 0;
      for (int k = 0; k < NBlocks; ++k) {
        uint32_t Draws = 0xFFFFFFFFu;
        if constexpr (Masked) Draws = ~ExcludedPixels(MB + 3 * i0 + 96 * k);
        Drawing[k] = Draws;
        Need += __builtin_popcount(Draws);
      }
      // Seeds[j] is the seed of draw j of the chunk (one spare run past the last).
      uint32_t Run[8], Next = Seed;
      for (uint32_t& R : Run) R = Next = NextRandSeed(Next);
      for (int k = 0; k <= Need; k += 8)
        for (int j = 0; j < 8; ++j) {
          Seeds[k + j] = Run[j];
          Run[j] = Run[j] * Step8Mul + Step8Add;
        }
      if (Need > 0) Seed = Seeds[Need - 1];
      for (int b = 0; b * 8 < Need; ++b)
        DrawBits[b] = static_cast<uint8_t>(_mm256_movemask_ps(_mm256_castsi256_ps(Load(reinterpret_cast<const uint8_t*>(Seeds + 8 * b)))));
      Rng::RandSeed = Seed;
      uint8_t* DC = DB + 3 * i0;
      const uint8_t* SC = SB + 3 * i0;
      for (int k = 0, j = 0; k < NBlocks; ++k) {
        uint64_t Word;
        std::memcpy(&Word, DrawBits + (j >> 3), 8);
        const uint32_t Keep = _pdep_u32(static_cast<uint32_t>(Word >> (j & 7)), Drawing[k]);
        j += __builtin_popcount(Drawing[k]);
        V Choice[3], Free[3] = {Zero(), Zero(), Zero()};
        Choose.Get(Keep, Choice);
        if constexpr (Masked) {
          Spread.Get(MB + 3 * i0 + 96 * k, Free);
          for (V& F : Free) F = _mm256_xor_si256(F, Ones);
        }
        for (int v = 0; v < 3; ++v) {
          const int At = 96 * k + 32 * v;
          const V A = Load(DC + At);
          Store(DC + At, Apply<Step>(A, _mm256_blendv_epi8(Load(SC + At), A, Choice[v]), Free[v], Percent, Opacity));
        }
      }
    }
  } else if constexpr (HasFormula<Mode>) {
    for (int k = 0; k < Blocks; ++k) {
      uint8_t* DK = DB + 96 * k;
      const uint8_t* SK = SB + 96 * k;
      V Free[3] = {Zero(), Zero(), Zero()};
      if constexpr (Masked) {
        Spread.Get(MB + 96 * k, Free);
        for (V& F : Free) F = _mm256_xor_si256(F, Ones);
      }
      for (int v = 0; v < 3; ++v) {
        const V A = Load(DK + 32 * v);
        Store(DK + 32 * v, Apply<Step>(A, Blend<Mode>(A, Load(SK + 32 * v)), Free[v], Percent, Opacity));
      }
    }
  } else {
    // Modes without a lane formula: their results are gathered into a chunk first.
    const TBlendOp<Mode> Op;
    alignas(32) uint8_t R[3 * ChunkPixels];
    for (int i0 = 0; i0 < Blocks * BlockPixels; i0 += ChunkPixels) {
      const int N = std::min(ChunkPixels, Blocks * BlockPixels - i0);
      uint8_t* DC = DB + 3 * i0;
      const uint8_t* SC = SB + 3 * i0;
      if constexpr (blend_detail::IsTableMode<Mode>) {
        for (int j = 0; j < 3 * N; j += 32) Store(R + j, TableBlend(Op.Table, Load(DC + j), Load(SC + j)));
      } else {
        BlendChunk<Mode>(R, D + i0, S + i0, Masked ? M + i0 : nullptr, N, Op);
      }
      for (int k = 0; k < N / BlockPixels; ++k) {
        V Free[3] = {Zero(), Zero(), Zero()};
        if constexpr (Masked) {
          Spread.Get(MB + 3 * i0 + 96 * k, Free);
          for (V& F : Free) F = _mm256_xor_si256(F, Ones);
        }
        for (int v = 0; v < 3; ++v) {
          const int At = 96 * k + 32 * v;
          Store(DC + At, Apply<Step>(Load(DC + At), Load(R + At), Free[v], Percent, Opacity));
        }
      }
    }
  }
  // The last pixels of the row by the plain loop.
  const int Done = Blocks * BlockPixels;
  if (Done < Count) BlendSpan<Mode, Step>(D + Done, S + Done, Masked ? M + Done : nullptr, Count - Done, Opacity);
}

// The signed percent step (colour fills only) keeps the plain loop.
template <int Mode, int Step>
constexpr TSpanProc SpanFor() {
  if constexpr (Step == stPercentSigned) return &BlendSpan<Mode, Step>;
  else return &Span<Mode, Step>;
}
template <int Mode, int... Step>
constexpr std::array<TSpanProc, StepCount> SpanRow(std::integer_sequence<int, Step...>) {
  return {SpanFor<Mode, Step>()...};
}
template <int... Mode>
constexpr std::array<std::array<TSpanProc, StepCount>, BlendModeCount> SpanTable(std::integer_sequence<int, Mode...>) {
  return {SpanRow<Mode>(std::make_integer_sequence<int, StepCount>{})...};
}
constexpr auto Spans = SpanTable(std::make_integer_sequence<int, BlendModeCount>{});

}  // namespace wide
#endif

// The loop of one mode and step: the wide one where the processor has it.
TSpanProc SpanOf(uint8_t Mode, int Step) {
#ifdef GW_WIDE_LOOPS
  if (WideFlag()) {
    const int Index = BlendModeIndex(Mode);
    if (Index >= bmGLighten && Index <= bmGHLight && WidestFlag() && widest::PowerUsable(Index))
      return widest::PowerSpans[Index - bmGLighten][Step];
    return wide::Spans[Index][Step];
  }
#endif
  return Spans[BlendModeIndex(Mode)][Step];
}

// Chooses the loop once for a whole call.
TSpanProc SelectSpan(uint8_t Mode, bool HasMask, int Opacity) {
  const int Step = HasMask ? (Opacity >= 100 ? stMask : stMaskPercent) : (Opacity >= 100 ? stPlain : stPercent);
  return SpanOf(Mode, Step);
}

bool HasPixels(const TBitmap* B) { return B && !B->Empty(); }

// The routines work on 24-bit bitmaps only.
bool Is24(const TBitmap* B) { return B && B->PixelFormat() == pf24bit; }

}  // namespace

void BlendRect24(const TBitmap* Src, const TRect& SrcRect, TBitmap* Dest, int X, int Y, const TRect& DestClip,
                 int Opacity, const TBitmap* Mask, uint8_t Mode) {
  if (Opacity < 1 || !Is24(Src) || !Is24(Dest)) return;
  Opacity = std::min(Opacity, 100);
  TRect SR = SrcRect;
  ClipRectToBitmap(SR, Src);
  if (SR.IsEmpty()) return;
  TRect DC = DestClip;
  ClipRectToBitmap(DC, Dest);
  if (!IntersectRect(DC, DC, Bounds(X, Y, SR.Width(), SR.Height()))) return;
  if (!HasPixels(Mask)) Mask = nullptr;
  if (Mask) {
    // Pixels beyond a mask that is too small are left alone.
    if (!Is24(Mask)) return;
    if (!IntersectRect(DC, DC, Bounds(X - SR.Left, Y - SR.Top, Mask->Width(), Mask->Height()))) return;
  }
  SetBlendMode(Mode);
  const TSpanProc Span = SelectSpan(Mode, Mask != nullptr, Opacity);
  const int SX = DC.Left - X + SR.Left;
  for (int y = DC.Top; y < DC.Bottom; ++y) {
    const int SY = y - Y + SR.Top;
    Span(RGBRow(Dest, y) + DC.Left, RGBRow(Src, SY) + SX, Mask ? RGBRow(Mask, SY) + SX : nullptr, DC.Width(),
         Opacity);
  }
}

void BlendStretchRect24(const TBitmap* Src, const TRect& SrcRect, TBitmap* Dest, const TRect& DestRect,
                        const TRect& DestClip, int Opacity, const TBitmap* Mask, uint8_t Mode) {
  if (Opacity < 1 || !Is24(Src) || !Is24(Dest)) return;
  Opacity = std::min(Opacity, 100);
  TRect SR = SrcRect;
  ClipRectToBitmap(SR, Src);
  if (SR.IsEmpty() || DestRect.IsEmpty()) return;
  TRect DC = DestClip;
  ClipRectToBitmap(DC, Dest);
  if (DC.IsEmpty()) return;
  SetBlendMode(Mode);
  if (SR.Width() == DestRect.Width() && SR.Height() == DestRect.Height()) {
    BlendRect24(Src, SR, Dest, DestRect.Left, DestRect.Top, DestClip, Opacity, Mask, Mode);
    return;
  }
  const double SXF = double(RectWidthAbs(DestRect)) / RectWidthAbs(SR);
  const double SYF = double(RectHeightAbs(DestRect)) / RectHeightAbs(SR);
  if (!IntersectRect(DC, DC, DestRect)) return;
  if (!HasPixels(Mask)) Mask = nullptr;
  if (Mask && !Is24(Mask)) return;

  const int W = DC.Width();
  std::vector<int> Cols(W);
  for (int i = 0; i < W; ++i)
    Cols[i] = std::min(Trunc((DC.Left + i - DestRect.Left) / SXF + SR.Left), SR.Right - 1);
  std::vector<TRGB> SBuf(W), MBuf(Mask ? W : 0);
  const TSpanProc Span = SelectSpan(Mode, Mask != nullptr, Opacity);
  int Gathered = -1;
  for (int y = DC.Top; y < DC.Bottom; ++y) {
    const int SY = std::min(Trunc((y - DestRect.Top) / SYF + SR.Top), SR.Bottom - 1);
    if (SY != Gathered) {
      // Rows that read the same source row share one gathered copy.
      const TRGB* S = RGBRow(Src, SY);
      for (int i = 0; i < W; ++i) SBuf[i] = S[Cols[i]];
      if (Mask) {
        const bool RowIn = SY < Mask->Height();
        const TRGB* M = RowIn ? RGBRow(Mask, SY) : nullptr;
        for (int i = 0; i < W; ++i) MBuf[i] = RowIn && Cols[i] < Mask->Width() ? M[Cols[i]] : TRGB{255, 255, 255};
      }
      Gathered = SY;
    }
    Span(RGBRow(Dest, y) + DC.Left, SBuf.data(), Mask ? MBuf.data() : nullptr, W, Opacity);
  }
}

namespace {

// The general transformed drawing; T is the transformation's own class, so that
// Reverse is called directly.
template <typename T>
void BlendTransformed(const TBitmap* Src, TBitmap* Dest, const TRect& DestRect, TRect DC, T& Tr, int Opacity,
                      const TBitmap* Mask, TSpanProc Span) {
  const TRect Bd = Tr.GetBounds();
  const double SXF = double(DestRect.Width()) / Bd.Width();
  const double SYF = double(DestRect.Height()) / Bd.Height();
  const int OX = Round(DestRect.Left / SXF) - Bd.Left;
  const int OY = Round(DestRect.Top / SYF) - Bd.Top;
  if (!IntersectRect(DC, DC, DestRect)) return;

  // What can be read: the transformation's source, within the bitmap and the mask.
  TRect Readable;
  IntersectRect(Readable, Tr.SrcRect(), BitmapRect(Src));
  if (Mask) IntersectRect(Readable, Readable, BitmapRect(Mask));
  if (Readable.IsEmpty()) return;

  const int W = DC.Width();
  std::vector<int> TX(W);
  for (int i = 0; i < W; ++i) TX[i] = Round((DC.Left + i) / SXF) - OX;
  std::vector<const TRGB*> SRows(Src->Height()), MRows(Mask ? Mask->Height() : 0);
  for (int v = Readable.Top; v < Readable.Bottom; ++v) {
    SRows[v] = RGBRow(Src, v);
    if (Mask) MRows[v] = RGBRow(Mask, v);
  }
  std::vector<TRGB> SBuf(W), MBuf(Mask ? W : 0);
  std::vector<uint8_t> Covered(W);
  for (int y = DC.Top; y < DC.Bottom; ++y) {
    const int TY = Round(y / SYF) - OY;
    for (int i = 0; i < W; ++i) {
      double FX, FY;
      Tr.Reverse(TX[i], TY, FX, FY);
      // Far-away (or undefined) points are outside before they are rounded.
      if (!(FX > -1e9 && FX < 1e9 && FY > -1e9 && FY < 1e9)) {
        Covered[i] = 0;
        continue;
      }
      const int U = Round(FX), V = Round(FY);
      Covered[i] = U >= Readable.Left && U < Readable.Right && V >= Readable.Top && V < Readable.Bottom;
      if (Covered[i]) {
        SBuf[i] = SRows[V][U];
        if (Mask) MBuf[i] = MRows[V][U];
      }
    }
    TRGB* D = RGBRow(Dest, y) + DC.Left;
    for (int i = 0; i < W;) {
      if (!Covered[i]) {
        ++i;
        continue;
      }
      int j = i + 1;
      while (j < W && Covered[j]) ++j;
      Span(D + i, SBuf.data() + i, Mask ? MBuf.data() + i : nullptr, j - i, Opacity);
      i = j;
    }
  }
}

}  // namespace

void BlendTransformRect24(const TBitmap* Src, TBitmap* Dest, const TRect& DestRect, const TRect& DestClip,
                          TTransformation& Transformation, int Opacity, const TBitmap* Mask, uint8_t Mode) {
  if (Opacity < 1 || !Is24(Src) || !Is24(Dest)) return;
  Opacity = std::min(Opacity, 100);
  if (Transformation.SrcRect().IsEmpty() || DestRect.IsEmpty()) return;
  TRect DC = DestClip;
  ClipRectToBitmap(DC, Dest);
  if (DC.IsEmpty()) return;
  Transformation.Prepare();
  SetBlendMode(Mode);
  // A mapping that flattens the source has nothing to draw.
  if (Transformation.IsSingular()) return;
  if (Transformation.TanslateOnly() || Transformation.ScaleOnly()) {
    // The stretch keeps the source's orientation: a mirror takes the general path.
    TRectVertices V;
    Transformation.GetVertices(V);
    if (V[1].X >= V[0].X && V[3].Y >= V[0].Y) {
      BlendStretchRect24(Src, Transformation.SrcRect(), Dest, DestRect, DestClip, Opacity, Mask, Mode);
      return;
    }
  }
  if (!HasPixels(Mask)) Mask = nullptr;
  if (Mask && !Is24(Mask)) return;
  const TSpanProc Span = SelectSpan(Mode, Mask != nullptr, Opacity);
  if (auto* A = dynamic_cast<TAffineTransformation*>(&Transformation))
    BlendTransformed(Src, Dest, DestRect, DC, *A, Opacity, Mask, Span);
  else if (auto* P = dynamic_cast<TProjectiveTransformation*>(&Transformation))
    BlendTransformed(Src, Dest, DestRect, DC, *P, Opacity, Mask, Span);
  else
    BlendTransformed(Src, Dest, DestRect, DC, Transformation, Opacity, Mask, Span);
}

void BlendColorRect24(TColor Color, int Amount, TBitmap* Bitmap, const TRect& Rect, uint8_t Mode) {
  if (Amount == 0 || !Is24(Bitmap)) return;
  Amount = std::clamp(Amount, -100, 100);
  TRect R = Rect;
  ClipRectToBitmap(R, Bitmap);
  if (R.IsEmpty()) return;
  const TRGB C = ColorToTRGB(Color);
  SetBlendMode(Mode);
  const int Step = Amount == 100 ? stPlain : (Amount < 0 ? stPercentSigned : stPercent);
  const TSpanProc Span = SpanOf(Mode, Step);
  const std::vector<TRGB> Row(R.Width(), C);
  for (int y = R.Top; y < R.Bottom; ++y) Span(RGBRow(Bitmap, y) + R.Left, Row.data(), nullptr, R.Width(), Amount);
}
