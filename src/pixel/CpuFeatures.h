// What the processor offers beyond the base x86-64 set, asked once: the pixel loops that
// have an AVX2 form take it only where this says so.
#pragma once

#if defined(__x86_64__) && defined(__GNUC__)
inline bool CpuHasAvx2() {
  static const bool Have = __builtin_cpu_supports("avx2");
  return Have;
}
#else
inline bool CpuHasAvx2() { return false; }
#endif
