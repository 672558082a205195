// The arithmetic every pixel routine shares: rounding with halves to even,
// truncation toward zero, and the program's pseudo-random generator.
#pragma once

#include <cmath>
#include <cstdint>

// Rounds to the nearest integer, halves to even (2.5 -> 2, 3.5 -> 4, -2.5 -> -2).
inline int64_t Round64(double X) { return static_cast<int64_t>(std::nearbyint(X)); }
inline int Round(double X) { return static_cast<int>(std::nearbyint(X)); }
// Cuts toward zero.
inline int Trunc(double X) { return static_cast<int>(X); }
inline int64_t Trunc64(double X) { return static_cast<int64_t>(X); }
inline int Floor(double X) { return static_cast<int>(std::floor(X)); }
inline int Ceil(double X) { return static_cast<int>(std::ceil(X)); }
inline double Frac(double X) { return X - std::trunc(X); }

template <typename T>
constexpr T EnsureRange(T V, T Lo, T Hi) {
  return V < Lo ? Lo : (V > Hi ? Hi : V);
}

// Number x Numerator / Denominator with a 64-bit product, rounded to the nearest integer
// with halves away from zero; -1 when Denominator is 0 (the classic MulDiv).
constexpr int MulDiv(int Number, int Numerator, int Denominator) {
  if (Denominator == 0) return -1;
  const int64_t P = static_cast<int64_t>(Number) * Numerator;
  const int64_t D = Denominator;
  const bool Negative = (P < 0) != (D < 0);
  const int64_t A = P < 0 ? -P : P;
  const int64_t B = D < 0 ? -D : D;
  const int64_t Q = (A + B / 2) / B;
  return static_cast<int>(Negative ? -Q : Q);
}

// Clamps an integer into a byte.
constexpr uint8_t ClampByte(int V) { return static_cast<uint8_t>(V < 0 ? 0 : (V > 255 ? 255 : V)); }

// The pseudo-random generator: a 32-bit linear congruential sequence over RandSeed.
// Random effects seed it from the clock (Randomize); tests fix RandSeed instead.
namespace Rng {
extern uint32_t RandSeed;
}
// One step of the generator: the seed that follows S. Every draw advances RandSeed by
// one step first; Random(2) is then the seed's top bit.
constexpr uint32_t NextRandSeed(uint32_t S) { return S * 134775813u + 1u; }
// The seed the generator reaches Steps draws after S (the step composed with itself by
// squaring), so that work split into parts can start each part where one sequence would be.
uint32_t RandSeedAfter(uint32_t S, uint64_t Steps);
// The generator's step taken 1 to N times, for work that draws several seeds at once: the
// seed k + 1 draws after S is Mult[k] S + Plus[k].
template <int N>
struct TSeedSteps {
  alignas(32) uint32_t Mult[N];
  alignas(32) uint32_t Plus[N];
  constexpr TSeedSteps() : Mult{}, Plus{} {
    uint32_t M = 1, P = 0;
    for (int k = 0; k < N; ++k) {
      M *= 134775813u;
      P = NextRandSeed(P);
      Mult[k] = M;
      Plus[k] = P;
    }
  }
  // The seed k draws after S (1 <= k <= N).
  constexpr uint32_t After(uint32_t S, int k) const { return Mult[k - 1] * S + Plus[k - 1]; }
};
// The next draw below Range from the seed S, which it advances: what Random(Range) gives
// when RandSeed is S (Range > 0).
inline int RandomFrom(uint32_t& S, uint32_t Range) {
  S = NextRandSeed(S);
  return static_cast<int>((static_cast<uint64_t>(S) * Range) >> 32);
}
// Seeds the generator from the clock, unless a test froze it with FreezeRandomize.
void Randomize();
// While frozen, Randomize leaves RandSeed alone, so a random effect repeats exactly.
void FreezeRandomize(bool Frozen);
// A whole number 0 <= r < Range; 0 when Range <= 0.
int Random(int Range);
// A real number 0 <= r < 1.
double RandomFloat();
