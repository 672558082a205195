// Brackets for code that calls AVX-512 intrinsics which leave some of their lanes unset.
#pragma once

// GCC 12's AVX-512 headers give the lanes such an intrinsic leaves unset the value of a
// variable initialised with itself (_mm512_undefined_si512 and its kin). Once the intrinsic
// is inlined into a loop of ours, the compiler's checks for unset values take that for a
// read of one and warn, though nothing unset is read; GCC 13's headers no longer do it.
// Those two checks are off between GW_UNSET_LANES_BEGIN and GW_UNSET_LANES_END only.
#if defined(__GNUC__) && !defined(__clang__) && __GNUC__ < 13
#define GW_UNSET_LANES_BEGIN                                  \
  _Pragma("GCC diagnostic push")                              \
  _Pragma("GCC diagnostic ignored \"-Wuninitialized\"")       \
  _Pragma("GCC diagnostic ignored \"-Wmaybe-uninitialized\"")
#define GW_UNSET_LANES_END _Pragma("GCC diagnostic pop")
#else
#define GW_UNSET_LANES_BEGIN
#define GW_UNSET_LANES_END
#endif
