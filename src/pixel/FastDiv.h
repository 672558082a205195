// Exact integer division by a divisor fixed for a whole loop, without a divide
// instruction per value, so that pixel loops can be vectorised; and Round without a call
// into the maths library.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <cstring>

// Round (halves to even) without a library call: adding 1.5 * 2^52 leaves the nearest
// integer in the low bits of the sum, with the same rounding as the default mode
// (|X| < 2^31).
inline int RoundFast(double X) {
  const double T = X + 6755399441055744.0;
  int64_t Bits;
  std::memcpy(&Bits, &T, sizeof Bits);
  return static_cast<int32_t>(static_cast<uint32_t>(Bits));
}

// Build hot loops twice on x86-64 (AVX2 and baseline) and pick one at load time.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__) && !defined(__SANITIZE_ADDRESS__)
#define GW_HOT_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define GW_HOT_CLONES
#endif

// Truncating division of |N| < 2^30 by a non-zero D (either sign), as N / D.
struct TFastDiv {
  uint32_t Mul = 1;
  int Shift = 0;
  bool Negative = false;

  explicit TFastDiv(int D) {
    Negative = D < 0;
    const uint64_t A = static_cast<uint64_t>(std::llabs(static_cast<long long>(D)));
    int L = 0;
    while ((uint64_t{1} << L) < A) ++L;
    // m = floor(2^(30 + l) / d) + 1 is exact for numerators below 2^30.
    Mul = static_cast<uint32_t>((uint64_t{1} << (30 + L)) / A + 1);
    Shift = 30 + L;
  }
  // N >= 0 only.
  int32_t DivPositive(int32_t N) const {
    return static_cast<int32_t>((static_cast<uint64_t>(static_cast<uint32_t>(N)) * Mul) >> Shift);
  }
  int32_t Div(int32_t N) const {
    const int32_t Q = N < 0 ? -DivPositive(-N) : DivPositive(N);
    return Negative ? -Q : Q;
  }
};
