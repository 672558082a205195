/*
 * Walks a row of pixels, drawing one seed for each, until a draw is at most the bound for that
 * pixel's byte sum. A bounds object is built first, a form is chosen to suit both it and the
 * processor, and the search then runs in that form, with S carrying the generator from one call to
 * the next. The vector forms work out seeds ahead of need but give back the one a pixel-by-pixel
 * walk would hold, so the choice of form does not change which pixels start strokes.
 */
#include "pixel/StrokeStarts.h"

#include "pixel/BmpData24.h"
#include "pixel/CpuFeatures.h"
#include "platform/Arith.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

TStrokeStartBounds::TStrokeStartBounds(const uint32_t* AtMost, int Divisor) : FAtMost(AtMost, AtMost + Sums) {
  // With 765 as the largest sum, the quotient stays below 32 from Divisor 24 up (765 / 24 = 31);
  // 23 would already give 33. An early return here or below leaves FStepped false, and only the
  // full table may then be used.
  if (Divisor <= 0 || (Sums - 1) / Divisor >= 32) return;
  // The reciprocal is rounded up so that exact multiples do not fall one step short. For Divisor
  // 24 it is 43691: sum 23 gives 1004893 >> 20 = 0 and sum 24 gives 1048584 >> 20 = 1. The largest
  // product, 765 * 43691, fits in 32 bits.
  FStepMult = ((uint32_t(1) << StepShift) + uint32_t(Divisor) - 1) / uint32_t(Divisor);
  for (int Sum = 0; Sum < Sums; ++Sum) {
    const uint32_t Step = (uint32_t(Sum) * FStepMult) >> StepShift;
    // The multiply and shift must agree with the true division for every sum, since the vector
    // search has no other way to find the step.
    if (Step != uint32_t(Sum / Divisor)) return;
    // The first sum of a step supplies its bound; the next line then requires the step's other
    // sums to have the same one.
    if (Sum % Divisor == 0) FSteps[Step] = FAtMost[size_t(Sum)];
    if (FSteps[Step] != FAtMost[size_t(Sum)]) return;
  }
  FStepped = true;
}

namespace {

int NextStrokeStartPlain(const TRGB* Row, int x, int End, uint32_t& S, const uint32_t* AtMost, bool& Starts) {
  for (; x < End; ++x) {
    const uint32_t Next = NextRandSeed(S);
    const TRGB P = Row[x];
    if (Next <= AtMost[P.Blue + P.Green + P.Red]) {
      // S is left at the draw of the starting pixel itself, so a search resumed at x + 1 goes on
      // with the following draw.
      S = Next;
      Starts = true;
      return x;
    }
    S = Next;
  }
  Starts = false;
  return x;
}

#if defined(__x86_64__)
constexpr TSeedSteps<8> EightSteps;
constexpr TSeedSteps<16> SixteenSteps;

__attribute__((target("avx2"))) int NextStrokeStartEight(const TRGB* Row, int x, int End, uint32_t& S,
                                                          const uint32_t* AtMost, bool& Starts) {
  const __m256i Mult = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(EightSteps.Mult));
  const __m256i Plus = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(EightSteps.Plus));
  // The last lane's factors advance a seed by eight draws, so applying them to every lane moves
  // the whole block on.
  const __m256i Mult8 = _mm256_set1_epi32(int(EightSteps.Mult[7])), Plus8 = _mm256_set1_epi32(int(EightSteps.Plus[7]));
  // Each pixel's blue, green and red bytes in its 32-bit lane: pixels 0 to 3 from the low
  // half (bytes 0 to 15), pixels 4 to 7 from the high half (bytes 8 to 23).
  const __m256i Blue = _mm256_setr_epi8(0, -1, -1, -1, 3, -1, -1, -1, 6, -1, -1, -1, 9, -1, -1, -1,  //
                                        4, -1, -1, -1, 7, -1, -1, -1, 10, -1, -1, -1, 13, -1, -1, -1);
  const __m256i Green = _mm256_add_epi8(Blue, _mm256_set1_epi32(1));
  const __m256i Red = _mm256_add_epi8(Blue, _mm256_set1_epi32(2));
  const int* Table = reinterpret_cast<const int*>(AtMost);
  // Lane k holds the seed after k + 1 draws from S, which is the draw belonging to pixel x + k.
  __m256i V = _mm256_add_epi32(_mm256_mullo_epi32(_mm256_set1_epi32(int(S)), Mult), Plus);
  for (; x + 8 <= End; x += 8) {
    const uint8_t* P = reinterpret_cast<const uint8_t*>(Row + x);
    // The two overlapping loads cover exactly the 24 bytes of eight pixels. A single 32-byte load
    // would read past them, and perhaps past the row.
    const __m256i B = _mm256_set_m128i(_mm_loadu_si128(reinterpret_cast<const __m128i*>(P + 8)),
                                       _mm_loadu_si128(reinterpret_cast<const __m128i*>(P)));
    const __m256i Sum = _mm256_add_epi32(_mm256_add_epi32(_mm256_shuffle_epi8(B, Blue), _mm256_shuffle_epi8(B, Green)),
                                         _mm256_shuffle_epi8(B, Red));
    const __m256i Limit = _mm256_i32gather_epi32(Table, Sum, 4);
    // AVX2 has no unsigned "at most" comparison, so V <= Limit is tested as max(V, Limit) ==
    // Limit. A signed comparison would misplace seeds of 0x80000000 and above.
    const int Hits = _mm256_movemask_ps(_mm256_castsi256_ps(_mm256_cmpeq_epi32(_mm256_max_epu32(V, Limit), Limit)));
    if (Hits) {
      alignas(32) uint32_t Lanes[8];
      _mm256_store_si256(reinterpret_cast<__m256i*>(Lanes), V);
      // The lowest set bit is the leftmost hit. Seeds drawn for the pixels after it are dropped,
      // because the next search must draw them again from S.
      const int k = __builtin_ctz(unsigned(Hits));
      S = Lanes[k];
      Starts = true;
      return x + k;
    }
    // Lane 7 is the seed after all eight pixels. It has to be taken before V moves on to the next
    // block.
    S = uint32_t(_mm256_extract_epi32(V, 7));
    V = _mm256_add_epi32(_mm256_mullo_epi32(V, Mult8), Plus8);
  }
  // Up to seven pixels are left unexamined: from x = 0 with End = 20 and no hit, the result is 16
  // and S has made 16 draws.
  Starts = false;
  return x;
}

// Sixteen pixels at a time while sixteen are left, their bounds picked from the 32 steps by
// a permutation; the last fewer than sixteen go eight at a time.
__attribute__((target("avx2,avx512f,avx512bw"))) int NextStrokeStartSixteen(const TRGB* Row, int x, int End,
                                                                          uint32_t& S,
                                                                          const TStrokeStartBounds& Bounds,
                                                                          bool& Starts) {
  const __m512i Mult = _mm512_loadu_si512(SixteenSteps.Mult), Plus = _mm512_loadu_si512(SixteenSteps.Plus);
  const __m512i Mult16 = _mm512_set1_epi32(int(SixteenSteps.Mult[15]));
  const __m512i Plus16 = _mm512_set1_epi32(int(SixteenSteps.Plus[15]));
  // The four 128-bit lanes hold bytes 0, 8, 24 and 32 on of the 48 bytes of sixteen pixels:
  // pixels 0 to 3 start at byte 0 of the first, 4 to 7 at byte 4 of the second, and so on.
  alignas(64) static const int8_t BlueBytes[64] = {
      0, -1, -1, -1, 3, -1, -1, -1, 6, -1, -1, -1, 9,  -1, -1, -1,  //
      4, -1, -1, -1, 7, -1, -1, -1, 10, -1, -1, -1, 13, -1, -1, -1,  //
      0, -1, -1, -1, 3, -1, -1, -1, 6, -1, -1, -1, 9,  -1, -1, -1,  //
      4, -1, -1, -1, 7, -1, -1, -1, 10, -1, -1, -1, 13, -1, -1, -1};
  const __m512i Blue = _mm512_load_si512(BlueBytes);
  const __m512i Green = _mm512_add_epi32(Blue, _mm512_set1_epi32(1));
  const __m512i Red = _mm512_add_epi32(Blue, _mm512_set1_epi32(2));
  // The aligned loads rely on FSteps being aligned to 64 bytes; its second half begins exactly 64
  // bytes on.
  const __m512i StepsLow = _mm512_load_si512(Bounds.Steps()), StepsHigh = _mm512_load_si512(Bounds.Steps() + 16);
  const __m512i StepMult = _mm512_set1_epi32(int(Bounds.StepMult()));
  __m512i V = _mm512_add_epi32(_mm512_mullo_epi32(_mm512_set1_epi32(int(S)), Mult), Plus);
  for (; x + 16 <= End; x += 16) {
    const uint8_t* P = reinterpret_cast<const uint8_t*>(Row + x);
    __m512i B = _mm512_zextsi128_si512(_mm_loadu_si128(reinterpret_cast<const __m128i*>(P)));
    B = _mm512_inserti32x4(B, _mm_loadu_si128(reinterpret_cast<const __m128i*>(P + 8)), 1);
    B = _mm512_inserti32x4(B, _mm_loadu_si128(reinterpret_cast<const __m128i*>(P + 24)), 2);
    B = _mm512_inserti32x4(B, _mm_loadu_si128(reinterpret_cast<const __m128i*>(P + 32)), 3);
    const __m512i Sum = _mm512_add_epi32(_mm512_add_epi32(_mm512_shuffle_epi8(B, Blue), _mm512_shuffle_epi8(B, Green)),
                                         _mm512_shuffle_epi8(B, Red));
    // The mask 0xFFFF keeps all sixteen lanes, so this is the same multiply and shift the
    // constructor checked against the division.
    const __m512i Step = _mm512_maskz_srli_epi32(0xFFFF, _mm512_mullo_epi32(Sum, StepMult), TStrokeStartBounds::StepShift);
    // The low four bits of a step select an entry and the fifth selects StepsLow or StepsHigh, so
    // steps must stay below 32.
    const __m512i Limit = _mm512_permutex2var_epi32(StepsLow, Step, StepsHigh);
    const __mmask16 Hits = _mm512_cmple_epu32_mask(V, Limit);
    if (Hits) {
      alignas(64) uint32_t Lanes[16];
      _mm512_store_si512(Lanes, V);
      const int k = __builtin_ctz(unsigned(Hits));
      S = Lanes[k];
      Starts = true;
      return x + k;
    }
    // S follows V block by block, so that the eight-pixel search below can take over with the seed
    // that precedes pixel x.
    S = SixteenSteps.After(S, 16);
    V = _mm512_add_epi32(_mm512_mullo_epi32(V, Mult16), Plus16);
  }
  // Fewer than sixteen pixels remain, so at most one more block of eight is searched here.
  return NextStrokeStartEight(Row, x, End, S, Bounds.AtMost(), Starts);
}

bool HaveAvx512() {
  // The processor is asked once and the answer kept for later calls.
  static const bool Have = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw");
  return Have;
}
#endif

}  // namespace

bool StrokeStartFormRuns(TStrokeStartForm Form, const TStrokeStartBounds& Bounds) {
  switch (Form) {
    case TStrokeStartForm::Plain:
      return true;
#if defined(__x86_64__)
    case TStrokeStartForm::Eight:
      return CpuHasAvx2();
    case TStrokeStartForm::Sixteen:
      // AVX2 is required as well because the sixteen-pixel search ends in the eight-pixel one, and
      // stepped bounds because it reads Steps() instead of the full table.
      return CpuHasAvx2() && HaveAvx512() && Bounds.Stepped();
#endif
    default:
      return false;
  }
}

TStrokeStartForm WidestStrokeStartForm(const TStrokeStartBounds& Bounds) {
  // Tried from widest to narrowest; the plain form needs nothing from the processor or the bounds,
  // so there is always an answer.
  for (TStrokeStartForm F : {TStrokeStartForm::Sixteen, TStrokeStartForm::Eight})
    if (StrokeStartFormRuns(F, Bounds)) return F;
  return TStrokeStartForm::Plain;
}

int NextStrokeStart(TStrokeStartForm Form, const TRGB* Row, int x, int End, uint32_t& S,
                    const TStrokeStartBounds& Bounds, bool& Starts) {
#if defined(__x86_64__)
  // Form is not checked here: the caller must pass one that StrokeStartFormRuns accepts for these
  // same Bounds, or the processor may meet instructions it lacks. Outside x86-64 every form takes
  // the plain loop.
  if (Form == TStrokeStartForm::Sixteen) return NextStrokeStartSixteen(Row, x, End, S, Bounds, Starts);
  if (Form == TStrokeStartForm::Eight) return NextStrokeStartEight(Row, x, End, S, Bounds.AtMost(), Starts);
#endif
  return NextStrokeStartPlain(Row, x, End, S, Bounds.AtMost(), Starts);
}
