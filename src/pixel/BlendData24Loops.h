// The plain pixel loops of the blend modes, one compiled loop per mode and per way of
// mixing the result in, and the entry points of the wide loops that the rectangle
// routines choose between at run time. The wide loops finish a row's tail with the
// plain ones.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#include "pixel/BlendData24.h"

#if defined(__x86_64__) && defined(__GNUC__)
#define GW_WIDE_LOOPS 1
#endif

namespace blend_loops {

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
inline void MixBytesWeighted(uint8_t* __restrict Dst, const uint8_t* __restrict R, const uint8_t* __restrict W, int NB) {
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

// The loop a whole call uses for a mode, with or without a mask, at Opacity (the wide
// one where the processor has it and the wide loops are on).
TSpanProc ChooseSpan(uint8_t Mode, bool HasMask, int Opacity);

#ifdef GW_WIDE_LOOPS
// The 256-bit integer loop of a mode index and step (BlendData24Wide.cpp).
TSpanProc WideSpan(int Index, int Step);
// The 512-bit loop of a gamma mode (bmGLighten to bmGHLight) and step, nullptr when the
// mode stays with the table loops (BlendData24Widest.cpp).
TSpanProc WidestPowerSpan(int Index, int Step);
#endif

}  // namespace blend_loops
