#include "pixel/BlendData24Loops.h"

#ifdef GW_WIDE_LOOPS
#include <immintrin.h>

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
// Wide loops: 32 bytes per instruction with the 256-bit integer instructions, chosen
// at run time where the processor has them. Every division is an exact multiply and
// shift over the range of values it sees; the results are those of the plain loops.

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

template <TBlendMode Mode>
constexpr bool HasFormula = Mode == TBlendMode::bmNormal || (Mode >= TBlendMode::bmMinimum && Mode <= TBlendMode::bmMixSquare) ||
                            (Mode >= TBlendMode::bmDivide && Mode <= TBlendMode::bmSubstract);

// x div y for 0 <= x < 2^16 and 1 <= y <= 256 on 32-bit lanes, through a division in
// single precision: the quotient is then exact or keeps a distance of at least 1 / y
// from the next whole number, more than half a unit in its last place, so truncating
// it gives the integer quotient.
GW_WIDE inline V Quotient(V X, V Y) {
  return _mm256_cvttps_epi32(_mm256_div_ps(_mm256_cvtepi32_ps(X), _mm256_cvtepi32_ps(Y)));
}

// The division modes on 32-bit lanes holding 0..255; the packing clamps below 0.
template <TBlendMode Mode>
GW_WIDE inline V Channel32(V A, V B) {
  const V C255 = _mm256_set1_epi32(255), C256 = _mm256_set1_epi32(256), One = _mm256_set1_epi32(1);
  if constexpr (Mode == TBlendMode::bmDivide) {
    return _mm256_min_epi32(C255, Quotient(_mm256_slli_epi32(A, 8), _mm256_add_epi32(B, One)));
  } else if constexpr (Mode == TBlendMode::bmLighten) {
    return _mm256_min_epi32(C255, Quotient(_mm256_slli_epi32(A, 8), _mm256_sub_epi32(C256, B)));
  } else {
    static_assert(Mode == TBlendMode::bmDarken, "not a division mode");
    return _mm256_sub_epi32(C255, Quotient(_mm256_slli_epi32(_mm256_sub_epi32(C255, A), 8), _mm256_add_epi32(B, One)));
  }
}
// The 16-bit lanes of a division mode, four 32-bit quarters at a time.
template <TBlendMode Mode>
GW_WIDE inline V Divided16(V A, V B) {
  const V L = Channel32<Mode>(_mm256_unpacklo_epi16(A, Zero()), _mm256_unpacklo_epi16(B, Zero()));
  const V H = Channel32<Mode>(_mm256_unpackhi_epi16(A, Zero()), _mm256_unpackhi_epi16(B, Zero()));
  return _mm256_packus_epi32(L, H);
}

// The per-channel formulas on 16-bit lanes holding 0..255; results past 255 or below 0
// are saturated by the packing, which is the clamp of the modes that clamp.
template <TBlendMode Mode>
GW_WIDE inline V Channel16(V A, V B) {
  const V C255 = Set16(255);
  if constexpr (Mode == TBlendMode::bmEcran) {
    return _mm256_sub_epi16(C255, Div255(Mul(_mm256_sub_epi16(C255, A), _mm256_sub_epi16(C255, B))));
  } else if constexpr (Mode == TBlendMode::bmProduit) {
    return Div255(Mul(A, B));
  } else if constexpr (Mode == TBlendMode::bmMixSquare) {
    return MulDiv255Sat(A, _mm256_add_epi16(A, B));
  } else if constexpr (Mode == TBlendMode::bmDivide || Mode == TBlendMode::bmLighten || Mode == TBlendMode::bmDarken) {
    return Divided16<Mode>(A, B);
  } else if constexpr (Mode == TBlendMode::bmSLight) {
    // a (a + (255 - a) b div 128) <= a (510 - a) <= 65025.
    const V T = _mm256_srli_epi16(Mul(_mm256_sub_epi16(C255, A), B), 7);
    return Div255(Mul(A, _mm256_add_epi16(A, T)));
  } else if constexpr (Mode == TBlendMode::bmIncrustation || Mode == TBlendMode::bmHLight) {
    const V Key = Mode == TBlendMode::bmIncrustation ? A : B;
    const V Low = _mm256_srli_epi16(Mul(A, B), 7);
    // Where the key is above 128 one factor is at most 126.
    const V High = _mm256_sub_epi16(C255, Div127(Mul(_mm256_sub_epi16(C255, A), _mm256_sub_epi16(C255, B))));
    return _mm256_blendv_epi8(Low, High, _mm256_cmpgt_epi16(Key, Set16(128)));
  } else if constexpr (Mode == TBlendMode::bmSLight2) {
    const V NotA = _mm256_sub_epi16(C255, A);
    const V S = _mm256_sub_epi16(C255, Div255(Mul(NotA, _mm256_sub_epi16(C255, B))));
    return MulDiv255Sat(A, _mm256_add_epi16(S, Div255(Mul(B, NotA))));
  } else if constexpr (Mode == TBlendMode::bmGExtract) {
    return _mm256_add_epi16(_mm256_sub_epi16(A, B), Set16(128));
  } else if constexpr (Mode == TBlendMode::bmGMerge) {
    return _mm256_sub_epi16(_mm256_add_epi16(A, B), Set16(128));
  } else {
    static_assert(static_cast<int>(Mode) < 0, "no 16-bit formula");
    return A;
  }
}

// The blend of 32 bytes of base A with 32 bytes of blend B.
template <TBlendMode Mode>
GW_WIDE inline V Blend(V A, V B) {
  if constexpr (Mode == TBlendMode::bmNormal) return B;
  else if constexpr (Mode == TBlendMode::bmMinimum) return _mm256_min_epu8(A, B);
  else if constexpr (Mode == TBlendMode::bmMaximum) return _mm256_max_epu8(A, B);
  else if constexpr (Mode == TBlendMode::bmDifference) return _mm256_or_si256(_mm256_subs_epu8(A, B), _mm256_subs_epu8(B, A));
  else if constexpr (Mode == TBlendMode::bmAddition) return _mm256_adds_epu8(A, B);
  else if constexpr (Mode == TBlendMode::bmSubstract) return _mm256_subs_epu8(A, B);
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
template <TStep Step>
GW_WIDE inline V Apply(V D, V R, V Free, V Percent, int Opacity) {
  if constexpr (Step == TStep::stPlain) {
    return R;
  } else if constexpr (Step == TStep::stPercent) {
    return Opacity >= 100 ? R : Mix<100>(D, R, Percent, Percent);
  } else if constexpr (Step == TStep::stMask) {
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

template <TBlendMode Mode, TStep Step>
GW_WIDE void Span(TRGB* D, const TRGB* S, const TRGB* M, int Count, int Opacity) {
  constexpr bool Masked = Step == TStep::stMask || Step == TStep::stMaskPercent;
  const int Blocks = Count / BlockPixels;
  auto* DB = reinterpret_cast<uint8_t*>(D);
  const auto* SB = reinterpret_cast<const uint8_t*>(S);
  const auto* MB = reinterpret_cast<const uint8_t*>(M);
  const V Percent = Set16(Opacity);
  const V Ones = _mm256_set1_epi8(-1);
  const TMaskSpread Spread;
  if constexpr (Mode == TBlendMode::bmNormal && Step == TStep::stPlain) {
    std::memcpy(DB, SB, static_cast<size_t>(Count) * 3);
    return;
  } else if constexpr (Mode == TBlendMode::bmDiffusion) {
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
template <TBlendMode Mode, TStep Step>
constexpr TSpanProc SpanFor() {
  if constexpr (Step == TStep::stPercentSigned) return &BlendSpan<Mode, Step>;
  else return &Span<Mode, Step>;
}
template <TBlendMode Mode, int... Step>
constexpr std::array<TSpanProc, StepCount> SpanRow(std::integer_sequence<int, Step...>) {
  return {SpanFor<Mode, static_cast<TStep>(Step)>()...};
}
template <int... Mode>
constexpr std::array<std::array<TSpanProc, StepCount>, BlendModeCount> SpanTable(std::integer_sequence<int, Mode...>) {
  return {SpanRow<static_cast<TBlendMode>(Mode)>(std::make_integer_sequence<int, StepCount>{})...};
}
constexpr auto Spans = SpanTable(std::make_integer_sequence<int, BlendModeCount>{});

}  // namespace wide

}  // namespace

TSpanProc WideSpan(int Index, int Step) { return wide::Spans[Index][Step]; }

}  // namespace blend_loops
#endif
