#include "pixel/Rotation24.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "pixel/BmpData24.h"
#include "pixel/FilterEvent.h"
#include "pixel/Parallel.h"
#include "pixel/PixelRuns.h"
#include "pixel/RectUtils.h"
#include "platform/Arith.h"

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

namespace {

constexpr double Pi = 3.14159265358979323846;

double Snap(double V) {
  if (std::fabs(V) < 1e-9) return 0;
  if (std::fabs(V - 1) < 1e-9) return 1;
  if (std::fabs(V + 1) < 1e-9) return -1;
  return V;
}

// Src itself when it is 24-bit, else a 24-bit copy kept in Holder.
const TBitmap* As24Bit(const TBitmap* Src, std::unique_ptr<TBitmap>& Holder) {
  if (Src->PixelFormat() == TPixelFormat::pf24bit) return Src;
  Holder = std::make_unique<TBitmap>();
  Holder->Assign(Src);
  Holder->SetPixelFormat(TPixelFormat::pf24bit);
  return Holder.get();
}

// Where the quarter turn reads and writes. Destination pixel (r, c) comes from source
// pixel (r, H - 1 - c) clockwise and (W - 1 - r, c) counter-clockwise.
struct TQuarterTurn {
  const uint8_t* S0;
  int64_t SStride;
  uint8_t* D0;
  int64_t DStride;
  int W, H;  // of the source
  bool Clockwise;

  const uint8_t* Source(int r, int c) const {
    return Clockwise ? S0 + (H - 1 - c) * SStride + static_cast<int64_t>(r) * 3
                     : S0 + c * SStride + static_cast<int64_t>(W - 1 - r) * 3;
  }
  uint8_t* Dest(int r, int c) const { return D0 + r * DStride + static_cast<int64_t>(c) * 3; }
};

// Destination rows [R0, R1), columns [C0, C1), one pixel at a time, each row left to right.
void TurnPixels(const TQuarterTurn& T, int R0, int R1, int C0, int C1) {
  for (int r = R0; r < R1; ++r) {
    uint8_t* D = T.Dest(r, C0);
    const uint8_t* S = T.Source(r, C0);
    const int64_t Step = T.Clockwise ? -T.SStride : T.SStride;
    for (int c = C0; c < C1; ++c, D += 3, S += Step) std::memcpy(D, S, 3);
  }
}

// Tiles of destination rows x destination columns small enough that the source rows they
// read and the destination rows they write both stay in the first-level cache.
constexpr int TileRows = 32, TileCols = 64;

#if defined(__x86_64__) && defined(__GNUC__)
// Moves one block of 4 x 4 pixels: the four runs of four pixels at S, S + SStep, ...
// (widened to 32-bit words by Mask) become the runs at D, D + DStep, ... Exact writes
// 12 bytes per run; otherwise 16, the last 4 of which the next block overwrites.
__attribute__((target("ssse3"))) inline void TurnBlockSsse3(const uint8_t* S, int64_t SStep, __m128i Mask,
                                                           uint8_t* D, int64_t DStep, bool Exact) {
  const __m128i Narrow = _mm_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1);
  const __m128i A = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(S)), Mask);
  const __m128i B = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(S + SStep)), Mask);
  const __m128i C = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(S + 2 * SStep)), Mask);
  const __m128i E = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(S + 3 * SStep)), Mask);
  const __m128i AB0 = _mm_unpacklo_epi32(A, B), AB1 = _mm_unpackhi_epi32(A, B);
  const __m128i CE0 = _mm_unpacklo_epi32(C, E), CE1 = _mm_unpackhi_epi32(C, E);
  const __m128i Rows[4] = {_mm_unpacklo_epi64(AB0, CE0), _mm_unpackhi_epi64(AB0, CE0),
                           _mm_unpacklo_epi64(AB1, CE1), _mm_unpackhi_epi64(AB1, CE1)};
  for (int j = 0; j < 4; ++j) {
    const __m128i V = _mm_shuffle_epi8(Rows[j], Narrow);
    uint8_t* Q = D + j * DStep;
    if (Exact) {
      _mm_storel_epi64(reinterpret_cast<__m128i*>(Q), V);
      const uint32_t Last = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_srli_si128(V, 8)));
      std::memcpy(Q + 8, &Last, 4);
    } else {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(Q), V);
    }
  }
}
#endif

void TurnPortable(const TQuarterTurn& T) {
  const int DW = T.H, DH = T.W;
  for (int r0 = 0; r0 < DH; r0 += TileRows)
    for (int c0 = 0; c0 < DW; c0 += TileCols)
      TurnPixels(T, r0, std::min(r0 + TileRows, DH), c0, std::min(c0 + TileCols, DW));
}

#if defined(__x86_64__) && defined(__GNUC__)
// Strips of four destination rows, each written left to right over its whole length in
// blocks of 4 x 4 pixels; the strip's source columns stay in the second-level cache for the
// strips that follow. A source run is read as 16 bytes that never pass the end of its row
// (shifted back by 4 bytes at the row's end). A block writes 16 bytes per row, whose last
// 4 the next block (or the leftover columns) overwrites, where they fit in the row, and
// exactly 12 otherwise, so nothing outside the bitmaps is touched.
__attribute__((target("ssse3"))) void TurnSsse3(const TQuarterTurn& T) {
  const int DW = T.H, DH = T.W;
  const int DH4 = DH & ~3, DW4 = DW & ~3;
  const int RowBytes = T.W * 3;
  const __m128i Widen = _mm_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
  const __m128i WidenShifted = _mm_setr_epi8(4, 5, 6, -1, 7, 8, 9, -1, 10, 11, 12, -1, 13, 14, 15, -1);
  // Source step between the block's four source rows and destination step between its
  // four destination rows, in the order the transpose produces them.
  const int64_t SStep = T.Clockwise ? -T.SStride : T.SStride;
  const int64_t DStep = T.Clockwise ? T.DStride : -T.DStride;
  for (int r = 0; r < DH4; r += 4) {
    // The four source columns of destination rows r .. r + 3, leftmost first.
    const int X = T.Clockwise ? r : T.W - 4 - r;
    const int Off = X * 3 + 16 <= RowBytes ? 0 : 4;
    if (Off && X * 3 < 4) {  // a row of fewer than six pixels
      TurnPixels(T, r, r + 4, 0, DW4);
      continue;
    }
    const __m128i Mask = Off ? WidenShifted : Widen;
    const uint8_t* S = (T.Clockwise ? T.Source(r, 0) : T.Source(r + 3, 0)) - Off;
    uint8_t* D = T.Clockwise ? T.Dest(r, 0) : T.Dest(r + 3, 0);
    for (int c = 0; c < DW4; c += 4, S += 4 * SStep, D += 12)
      TurnBlockSsse3(S, SStep, Mask, D, DStep, c * 3 + 16 > DW * 3);
  }
  // The rows and columns left over from the blocks of four.
  TurnPixels(T, 0, DH4, DW4, DW);
  TurnPixels(T, DH4, DH, 0, DW);
}

// The same strips eight destination rows high, in blocks of 8 x 8 pixels with the 256-bit
// instructions: each source run of eight pixels is read as two 16-byte halves (pixels 0 to 3
// and 4 to 7, shifted back by 4 bytes at the row's end) widened to 32-bit words, the eight
// runs are transposed as 8 x 8 words, and each destination run is narrowed back to 24 bytes
// and written as 32 (the next block overwrites the last 8) where they fit, exactly otherwise.
#define GW_AVX2 __attribute__((target("avx2")))
GW_AVX2 inline __m256i LoadRun8(const uint8_t* S, __m256i Mask) {
  return _mm256_shuffle_epi8(_mm256_loadu2_m128i(reinterpret_cast<const __m128i*>(S + 12),
                                                 reinterpret_cast<const __m128i*>(S)),
                             Mask);
}

GW_AVX2 inline void TurnBlockAvx2(const uint8_t* S, int64_t SStep, __m256i Mask, uint8_t* D, int64_t DStep,
                                  bool Exact) {
  __m256i R[8];
  for (int i = 0; i < 8; ++i) R[i] = LoadRun8(S + i * SStep, Mask);
  __m256i T[8], U[8];
  for (int i = 0; i < 8; i += 2) {
    T[i] = _mm256_unpacklo_epi32(R[i], R[i + 1]);
    T[i + 1] = _mm256_unpackhi_epi32(R[i], R[i + 1]);
  }
  for (int i = 0; i < 8; i += 4) {
    U[i] = _mm256_unpacklo_epi64(T[i], T[i + 2]);
    U[i + 1] = _mm256_unpackhi_epi64(T[i], T[i + 2]);
    U[i + 2] = _mm256_unpacklo_epi64(T[i + 1], T[i + 3]);
    U[i + 3] = _mm256_unpackhi_epi64(T[i + 1], T[i + 3]);
  }
  const __m256i Narrow = _mm256_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1,  //
                                          0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1);
  const __m256i Join = _mm256_setr_epi32(0, 1, 2, 4, 5, 6, 3, 7);
  __m256i Cols[8];
  for (int j = 0; j < 4; ++j) {
    Cols[j] = _mm256_permute2x128_si256(U[j], U[4 + j], 0x20);
    Cols[4 + j] = _mm256_permute2x128_si256(U[j], U[4 + j], 0x31);
  }
  for (int j = 0; j < 8; ++j) {
    const __m256i V = _mm256_permutevar8x32_epi32(_mm256_shuffle_epi8(Cols[j], Narrow), Join);
    uint8_t* Q = D + j * DStep;
    if (Exact) {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(Q), _mm256_castsi256_si128(V));
      _mm_storel_epi64(reinterpret_cast<__m128i*>(Q + 16), _mm256_extracti128_si256(V, 1));
    } else {
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(Q), V);
    }
  }
}

GW_AVX2 void TurnAvx2(const TQuarterTurn& T) {
  const int DW = T.H, DH = T.W;
  const int DH8 = DH & ~7, DW8 = DW & ~7;
  const int RowBytes = T.W * 3;
  const __m256i Widen = _mm256_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1,  //
                                         0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
  const __m256i WidenShifted = _mm256_setr_epi8(4, 5, 6, -1, 7, 8, 9, -1, 10, 11, 12, -1, 13, 14, 15, -1,  //
                                                4, 5, 6, -1, 7, 8, 9, -1, 10, 11, 12, -1, 13, 14, 15, -1);
  const int64_t SStep = T.Clockwise ? -T.SStride : T.SStride;
  const int64_t DStep = T.Clockwise ? T.DStride : -T.DStride;
  for (int r = 0; r < DH8; r += 8) {
    // The eight source columns of destination rows r .. r + 7, leftmost first.
    const int X = T.Clockwise ? r : T.W - 8 - r;
    const int Off = X * 3 + 28 <= RowBytes ? 0 : 4;
    if (Off && X * 3 < 4) {  // a row of fewer than ten pixels
      TurnPixels(T, r, r + 8, 0, DW8);
      continue;
    }
    const __m256i Mask = Off ? WidenShifted : Widen;
    const uint8_t* S = (T.Clockwise ? T.Source(r, 0) : T.Source(r + 7, 0)) - Off;
    uint8_t* D = T.Clockwise ? T.Dest(r, 0) : T.Dest(r + 7, 0);
    for (int c = 0; c < DW8; c += 8, S += 8 * SStep, D += 24)
      TurnBlockAvx2(S, SStep, Mask, D, DStep, c * 3 + 32 > DW * 3);
  }
  TurnPixels(T, 0, DH8, DW8, DW);
  TurnPixels(T, DH8, DH, 0, DW);
}

const bool HasSsse3 = __builtin_cpu_supports("ssse3");
const bool HasAvx2 = __builtin_cpu_supports("avx2");
#endif

void RunQuarterTurn(TQuarterTurnPath Path, const TQuarterTurn& T) {
  switch (Path) {
#if defined(__x86_64__) && defined(__GNUC__)
    case TQuarterTurnPath::Ssse3:
      if (HasSsse3) return TurnSsse3(T);
      break;
    case TQuarterTurnPath::Avx2:
      if (HasAvx2) return TurnAvx2(T);
      break;
#endif
    default:
      break;
  }
  TurnPortable(T);
}

// ---- Turning a row by stepping ----
//
// Along a destination row the source point moves by a constant step, so it is carried in
// fixed point (32 fraction bits) and advanced by adding; the error after a row of 2^20
// pixels stays under 1/4000 of a pixel. Where all the samples of a pixel lie inside the
// source it is mixed in integers straight from the rows; elsewhere (the border, where
// the background or the edge pixels take part) the sampler computes it from the exact
// point, as it always did.

constexpr double FixOne = 4294967296.0;  // 2^32

inline int64_t ToFix(double V) { return static_cast<int64_t>(std::llround(V * FixOne)); }

// ClampColorByte of V / 2^Shift, in integers: 0 up to 0, 255 above 254, otherwise the
// nearest byte with halves to even (adding half less one, plus one more when the whole
// part is odd, carries exactly the remainders above a half and the odd halves). Without
// branches: the remainders fall anywhere.
template <int Shift>
inline uint8_t FixedColorByte(int64_t V) {
  const int64_t R = (V + (int64_t{1} << (Shift - 1)) - 1 + ((V >> Shift) & 1)) >> Shift;
  return static_cast<uint8_t>(V > (int64_t{254} << Shift) ? 255 : (R < 0 ? 0 : R));
}

// The kernels of the 16-pixel samplers, each of its two pieces apart (the sampler's own
// kernels choose the piece by the distance; the weights of a point at fraction F lie at
// distances 1 + F and 2 - F on the outer piece, F and 1 - F on the inner one, and the
// pieces meet at 1).
struct TBicubicPieces {
  static double Inner(double T) { return T * T * T - 2 * T * T + 1; }
  static double Outer(double T) { return -T * T * T + 5 * T * T - 8 * T + 4; }
};
struct TMitchellPieces {
  static double Inner(double T) { return 7.0 / 6.0 * T * T * T - 2 * T * T + 8.0 / 9.0; }
  static double Outer(double T) { return -7.0 / 18.0 * T * T * T + 2 * T * T - 10.0 / 3.0 * T + 16.0 / 9.0; }
};
struct TLagrangePieces {
  static double Inner(double T) { return 0.5 * (T - 2) * (T + 1) * (T - 1); }
  static double Outer(double T) { return -(T - 3) * (T - 2) * (T - 1) / 6; }
};

// A weight in 14-bit fixed point, rounded to the nearest.
inline int32_t FixedWeight(double K) {
  const double V = K * 16384;
  return static_cast<int32_t>(V >= 0 ? V + 0.5 : V - 0.5);
}

// The four weights of the 16-pixel samplers along one axis, for the fraction of a point
// rounded to the nearest 1/1024 of a pixel: entry F holds FixedWeight of Outer(1 + f),
// Inner(f), Inner(1 - f), Outer(2 - f) for f = F / 1024 (entry 1024 puts the whole
// weight on the third sample, the next pixel). The rounding moves a point by at most
// 1/2048 of a pixel, which changes a mixed value by well under half a level.
constexpr int WeightSteps = 1024;
using TWeightTable = std::array<std::array<int32_t, 4>, WeightSteps + 1>;

template <class Kernel>
const TWeightTable& WeightTable() {
  static const TWeightTable Table = [] {
    TWeightTable T{};
    for (int F = 0; F <= WeightSteps; ++F) {
      const double X = static_cast<double>(F) / WeightSteps;
      T[F] = {FixedWeight(Kernel::Outer(1 + X)), FixedWeight(Kernel::Inner(X)), FixedWeight(Kernel::Inner(1 - X)),
              FixedWeight(Kernel::Outer(2 - X))};
    }
    return T;
  }();
  return Table;
}

// The table entry of the fraction of a fixed-point coordinate (32 fraction bits).
inline int WeightStep(int64_t V) { return static_cast<int>(((V & 0xFFFFFFFF) + (int64_t{1} << 21)) >> 22); }

// How a row treats the points whose samples reach beyond the source: Background leaves
// the pixels whose samples all lie outside as they are (they hold the background colour
// already) and asks the sampler for the border; Edge reads the nearest edge pixels, as
// the sampler does when the edge repeats outward.
enum class TOutside { Background, Edge };

// The source point of a destination row in fixed point: column I lies at (X0 + I DX,
// Y0 + I DY), the same values as stepping from column 0, wherever a run of the row starts.
struct TFixRow {
  int64_t X0, Y0, DX, DY;
};

// The mixes of one pixel, in plain integers. Safe says whether 4 bytes may be read at
// every sample of the pixel (the vector mixes read a whole word per pixel); the plain
// mixes ignore it.
struct TPlainMix {
  static void Bilinear(const uint8_t* P00, const uint8_t* P10, const uint8_t* P01, const uint8_t* P11, uint32_t FX,
                       uint32_t FY, bool /*Safe*/, uint8_t* Out) {
    // 15-bit fractions: the horizontal mixes keep 8 bits below the byte, the vertical
    // one sums into 32 bits.
    const uint32_t GX = 32768 - FX, GY = 32768 - FY;
    for (int c = 0; c < 3; ++c) {
      const uint32_t T = (P00[c] * GX + P10[c] * FX) >> 7;
      const uint32_t B = (P01[c] * GX + P11[c] * FX) >> 7;
      Out[c] = FixedColorByte<23>(int64_t{T} * GY + int64_t{B} * FY);
    }
  }
  // Rows[r] + XS[k] * 3 is sample (k, r); Safe: the four samples of each row follow one
  // another and 16 bytes may be read from the first.
  static void Mix16(const uint8_t* const* Rows, const int64_t* XS, const int32_t* KX, const int32_t* KY,
                    bool /*Safe*/, uint8_t* Out) {
    int64_t Sum[3] = {0, 0, 0};
    for (int r = 0; r < 4; ++r) {
      const uint8_t* Row = Rows[r];
      int32_t RowSum[3] = {0, 0, 0};
      for (int k = 0; k < 4; ++k) {
        const uint8_t* P = Row + XS[k] * 3;
        for (int c = 0; c < 3; ++c) RowSum[c] += P[c] * KX[k];
      }
      for (int c = 0; c < 3; ++c) Sum[c] += static_cast<int64_t>(RowSum[c]) * KY[r];
    }
    for (int c = 0; c < 3; ++c) Out[c] = FixedColorByte<28>(Sum[c]);
  }
};

#if defined(__x86_64__) && defined(__GNUC__)
// The same sums with the vector instructions, where the reads are safe; the same bytes.
struct TVectorMix {
  GW_AVX2 static __m128i LoadPixel(const uint8_t* P) {
    int32_t W;
    std::memcpy(&W, P, 4);
    return _mm_cvtepu8_epi32(_mm_cvtsi32_si128(W));
  }
  // The row sums (blue, green, red, 0) of rows R and R + 1, one row a lane.
  GW_AVX2 static __m256i RowSums(const uint8_t* const* Rows, int R, int64_t X, __m256i WA, __m256i WB) {
    // Pixels 0 and 1 (2 and 3) of a row as (first, second) 16-bit pairs per channel.
    const __m256i Pick01 = _mm256_setr_epi8(0, -1, 3, -1, 1, -1, 4, -1, 2, -1, 5, -1, -1, -1, -1, -1,  //
                                            0, -1, 3, -1, 1, -1, 4, -1, 2, -1, 5, -1, -1, -1, -1, -1);
    const __m256i Pick23 = _mm256_setr_epi8(6, -1, 9, -1, 7, -1, 10, -1, 8, -1, 11, -1, -1, -1, -1, -1,  //
                                            6, -1, 9, -1, 7, -1, 10, -1, 8, -1, 11, -1, -1, -1, -1, -1);
    const __m256i Px = _mm256_loadu2_m128i(reinterpret_cast<const __m128i*>(Rows[R + 1] + X),
                                           reinterpret_cast<const __m128i*>(Rows[R] + X));
    return _mm256_add_epi32(_mm256_madd_epi16(_mm256_shuffle_epi8(Px, Pick01), WA),
                            _mm256_madd_epi16(_mm256_shuffle_epi8(Px, Pick23), WB));
  }
  // The row sums of one row times its weight, in 64-bit lanes.
  GW_AVX2 static __m256i Weigh(__m128i RowSum, int32_t K) {
    return _mm256_mul_epi32(_mm256_cvtepi32_epi64(RowSum), _mm256_set1_epi64x(K));
  }
  GW_AVX2 static void Bilinear(const uint8_t* P00, const uint8_t* P10, const uint8_t* P01, const uint8_t* P11,
                               uint32_t FX, uint32_t FY, bool Safe, uint8_t* Out) {
    if (!Safe) return TPlainMix::Bilinear(P00, P10, P01, P11, FX, FY, Safe, Out);
    const __m128i A = LoadPixel(P00), B = LoadPixel(P10), C = LoadPixel(P01), D = LoadPixel(P11);
    const __m128i FXV = _mm_set1_epi32(static_cast<int>(FX)), FYV = _mm_set1_epi32(static_cast<int>(FY));
    // P00 GX + P10 FX = P00 2^15 + (P10 - P00) FX, and so on: the same integers.
    const __m128i T = _mm_srli_epi32(_mm_add_epi32(_mm_slli_epi32(A, 15), _mm_mullo_epi32(_mm_sub_epi32(B, A), FXV)), 7);
    const __m128i U = _mm_srli_epi32(_mm_add_epi32(_mm_slli_epi32(C, 15), _mm_mullo_epi32(_mm_sub_epi32(D, C), FXV)), 7);
    const __m128i V = _mm_add_epi32(_mm_slli_epi32(T, 15), _mm_mullo_epi32(_mm_sub_epi32(U, T), FYV));
    // FixedColorByte<23>: V lies in 0 .. 255 x 2^23; halves to even, above 254 gives 255.
    const __m128i Odd = _mm_and_si128(_mm_srli_epi32(V, 23), _mm_set1_epi32(1));
    __m128i R = _mm_srli_epi32(_mm_add_epi32(V, _mm_add_epi32(_mm_set1_epi32((1 << 22) - 1), Odd)), 23);
    R = _mm_max_epi32(R, _mm_and_si128(_mm_cmpgt_epi32(V, _mm_set1_epi32(254 << 23)), _mm_set1_epi32(255)));
    const int32_t Bytes = _mm_cvtsi128_si32(_mm_packus_epi16(_mm_packus_epi32(R, R), R));
    std::memcpy(Out, &Bytes, 3);
  }
  GW_AVX2 static void Mix16(const uint8_t* const* Rows, const int64_t* XS, const int32_t* KX, const int32_t* KY,
                            bool Safe, uint8_t* Out) {
    if (!Safe) return TPlainMix::Mix16(Rows, XS, KX, KY, Safe, Out);
    const int32_t W01 = static_cast<int32_t>((static_cast<uint32_t>(KX[1]) << 16) | static_cast<uint16_t>(KX[0]));
    const int32_t W23 = static_cast<int32_t>((static_cast<uint32_t>(KX[3]) << 16) | static_cast<uint16_t>(KX[2]));
    const __m256i WA = _mm256_setr_epi32(W01, W01, W01, 0, W01, W01, W01, 0);
    const __m256i WB = _mm256_setr_epi32(W23, W23, W23, 0, W23, W23, W23, 0);
    const int64_t X = XS[0] * 3;
    const __m256i S01 = RowSums(Rows, 0, X, WA, WB), S23 = RowSums(Rows, 2, X, WA, WB);
    const __m256i Sum = _mm256_add_epi64(
        _mm256_add_epi64(Weigh(_mm256_castsi256_si128(S01), KY[0]), Weigh(_mm256_extracti128_si256(S01, 1), KY[1])),
        _mm256_add_epi64(Weigh(_mm256_castsi256_si128(S23), KY[2]), Weigh(_mm256_extracti128_si256(S23, 1), KY[3])));
    // FixedColorByte<28> in each 64-bit lane: 0 and below give 0, above 254 x 2^28 give
    // 255, the rest rounds to the nearest with halves to even.
    const __m256i Odd = _mm256_and_si256(_mm256_srli_epi64(Sum, 28), _mm256_set1_epi64x(1));
    __m256i R = _mm256_srli_epi64(_mm256_add_epi64(Sum, _mm256_add_epi64(_mm256_set1_epi64x((1 << 27) - 1), Odd)), 28);
    R = _mm256_andnot_si256(_mm256_cmpgt_epi64(_mm256_set1_epi64x(1), Sum), R);
    R = _mm256_blendv_epi8(R, _mm256_set1_epi64x(255),
                           _mm256_cmpgt_epi64(Sum, _mm256_set1_epi64x(int64_t{254} << 28)));
    // The low bytes of lanes 0, 1 and 2.
    const __m256i Bytes = _mm256_shuffle_epi8(R, _mm256_setr_epi8(0, 8, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
                                                                  -1, -1, 0, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
                                                                  -1, -1, -1, -1, -1));
    const uint32_t Low = static_cast<uint32_t>(_mm256_cvtsi256_si32(Bytes));
    Out[0] = static_cast<uint8_t>(Low);
    Out[1] = static_cast<uint8_t>(Low >> 8);
    Out[2] = static_cast<uint8_t>(_mm_cvtsi128_si32(_mm256_extracti128_si256(Bytes, 1)));
  }
};
#endif

template <class Mix, typename ExactProc>
void RotateRowBilinear(const uint8_t* const* Rows, int W, int H, const TFixRow& P, TOutside Outside, TRGB Back,
                       TRGB* D, int Begin, int End, ExactProc&& Exact) {
  const int64_t DX = P.DX, DY = P.DY;
  int64_t X = P.X0 + Begin * DX, Y = P.Y0 + Begin * DY;
  const int64_t MaxX = W - 1, MaxY = H - 1;
  for (int i = Begin; i < End; ++i, X += DX, Y += DY) {
    const int64_t XI = X >> 32, YI = Y >> 32;
    int64_t X0 = XI, X1 = XI + 1, Y0 = YI, Y1 = YI + 1;
    if (XI < 0 || XI >= MaxX || YI < 0 || YI >= MaxY) {
      if (Outside == TOutside::Background) {
        D[i] = XI < -1 || XI > MaxX || YI < -1 || YI > MaxY ? Back : Exact(i);
        continue;
      }
      X0 = std::clamp<int64_t>(X0, 0, MaxX);
      X1 = std::clamp<int64_t>(X1, 0, MaxX);
      Y0 = std::clamp<int64_t>(Y0, 0, MaxY);
      Y1 = std::clamp<int64_t>(Y1, 0, MaxY);
    }
    const uint32_t FX = static_cast<uint32_t>(X >> 17) & 0x7FFF, FY = static_cast<uint32_t>(Y >> 17) & 0x7FFF;
    Mix::Bilinear(Rows[Y0] + X0 * 3, Rows[Y0] + X1 * 3, Rows[Y1] + X0 * 3, Rows[Y1] + X1 * 3, FX, FY,
                  std::max(X0, X1) < MaxX, reinterpret_cast<uint8_t*>(D + i));
  }
}

template <class Kernel, class Mix, typename ExactProc>
void RotateRow16(const uint8_t* const* Rows, int W, int H, const TFixRow& P, TOutside Outside, TRGB Back, TRGB* D,
                 int Begin, int End, ExactProc&& Exact) {
  const int64_t DX = P.DX, DY = P.DY;
  int64_t X = P.X0 + Begin * DX, Y = P.Y0 + Begin * DY;
  const int64_t MaxX = W - 1, MaxY = H - 1;
  const TWeightTable& Table = WeightTable<Kernel>();
  for (int i = Begin; i < End; ++i, X += DX, Y += DY) {
    const int64_t XI = X >> 32, YI = Y >> 32;
    // The columns and rows of the 4 x 4 samples.
    int64_t XS[4] = {XI - 1, XI, XI + 1, XI + 2}, YS[4] = {YI - 1, YI, YI + 1, YI + 2};
    bool Inside = true;
    if (XI < 1 || XI + 2 > MaxX || YI < 1 || YI + 2 > MaxY) {
      if (Outside == TOutside::Background) {
        D[i] = XI + 2 < 0 || XI - 1 > MaxX || YI + 2 < 0 || YI - 1 > MaxY ? Back : Exact(i);
        continue;
      }
      Inside = false;
      for (int k = 0; k < 4; ++k) {
        XS[k] = std::clamp<int64_t>(XS[k], 0, MaxX);
        YS[k] = std::clamp<int64_t>(YS[k], 0, MaxY);
      }
    }
    const int32_t* KX = Table[WeightStep(X)].data();
    const int32_t* KY = Table[WeightStep(Y)].data();
    const uint8_t* Four[4] = {Rows[YS[0]], Rows[YS[1]], Rows[YS[2]], Rows[YS[3]]};
    Mix::Mix16(Four, XS, KX, KY, Inside && XS[0] * 3 + 16 <= MaxX * 3 + 3, reinterpret_cast<uint8_t*>(D + i));
  }
}

// One run [Begin, End) of a destination row through the mixes of Mix. Every pixel of the
// run is written: those whose samples all miss the source take Back.
template <class Mix, typename ExactProc>
void RotateRun(TAntialiasMode Mode, const uint8_t* const* Rows, int W, int H, const TFixRow& P, TOutside Out,
               TRGB Back, TRGB* D, int Begin, int End, ExactProc&& Exact) {
  switch (Mode) {
    case TAntialiasMode::amBilinear: RotateRowBilinear<Mix>(Rows, W, H, P, Out, Back, D, Begin, End, Exact); break;
    case TAntialiasMode::amBicubic:
      RotateRow16<TBicubicPieces, Mix>(Rows, W, H, P, Out, Back, D, Begin, End, Exact);
      break;
    case TAntialiasMode::amMitchell:
      RotateRow16<TMitchellPieces, Mix>(Rows, W, H, P, Out, Back, D, Begin, End, Exact);
      break;
    case TAntialiasMode::amLagrange:
      RotateRow16<TLagrangePieces, Mix>(Rows, W, H, P, Out, Back, D, Begin, End, Exact);
      break;
    default:
      for (int i = Begin; i < End; ++i) D[i] = Exact(i);
      break;
  }
}

#if defined(__x86_64__) && defined(__GNUC__)
// The run compiled for the vector instructions as a whole, so that the mixes inline.
template <typename ExactProc>
__attribute__((target("avx2"), flatten)) void RotateRunVector(TAntialiasMode Mode, const uint8_t* const* Rows, int W,
                                                              int H, const TFixRow& P, TOutside Out, TRGB Back,
                                                              TRGB* D, int Begin, int End, ExactProc&& Exact) {
  RotateRun<TVectorMix>(Mode, Rows, W, H, P, Out, Back, D, Begin, End, Exact);
}
#endif

}  // namespace

void RotationSinCos(double Angle, double& Sin, double& Cos) {
  const double A = Angle * Pi / 180;
  Sin = Snap(std::sin(A));
  Cos = Snap(std::cos(A));
}

void RotatedSize(int W, int H, double Angle, int& NewW, int& NewH) {
  double S, C;
  RotationSinCos(Angle, S, C);
  NewW = Ceil(std::fabs(H * S) + std::fabs(W * C));
  NewH = Ceil(std::fabs(W * S) + std::fabs(H * C));
}

bool QuarterTurnPathAvailable(TQuarterTurnPath Path) {
  switch (Path) {
    case TQuarterTurnPath::Portable:
      return true;
#if defined(__x86_64__) && defined(__GNUC__)
    case TQuarterTurnPath::Ssse3:
      return HasSsse3;
    case TQuarterTurnPath::Avx2:
      return HasAvx2;
#endif
    default:
      return false;
  }
}

TQuarterTurnPath FastestQuarterTurnPath() {
  for (TQuarterTurnPath P : {TQuarterTurnPath::Avx2, TQuarterTurnPath::Ssse3})
    if (QuarterTurnPathAvailable(P)) return P;
  return TQuarterTurnPath::Portable;
}

void RotateQuarter24(const TBitmap* Src, TBitmap* Dest, bool Clockwise) {
  RotateQuarter24Using(FastestQuarterTurnPath(), Src, Dest, Clockwise);
}

void RotateQuarter24Using(TQuarterTurnPath Path, const TBitmap* Src, TBitmap* Dest, bool Clockwise) {
  if (!Src || !Dest) return;
  std::unique_ptr<TBitmap> Holder;
  if (Src == Dest) {
    Holder = std::make_unique<TBitmap>();
    Holder->Assign(Src);
    Src = Holder.get();
  }
  std::unique_ptr<TBitmap> Converted;
  Src = As24Bit(Src, Converted);
  const int W = Src->Width(), H = Src->Height();
  // Every pixel is written below: a Dest that already has the new size and format keeps
  // its pixel block instead of a fresh white one.
  EnsureBitmap24(Dest, H, W, clWhite);
  Dest->Transparent = false;
  if (W <= 0 || H <= 0) return;
  // Pixels are moved unchanged; every path gives the same bytes.
  RunQuarterTurn(Path, {Src->ScanLine(0), Src->RowStride(), Dest->ScanLine(0), Dest->RowStride(), W, H, Clockwise});
}

void RotateBitmap90(TBitmap* Bitmap, bool Clockwise) {
  if (!Bitmap) return;
  TBitmap Copy;
  Copy.Exchange(*Bitmap);
  RotateQuarter24(&Copy, Bitmap, Clockwise);
}

namespace {

// The bytes after the last pixel of rows [Begin, End) white, as a new bitmap has them.
void FinishRowPadding(TBitmap* Bitmap, int Begin, int End) {
  const size_t Used = static_cast<size_t>(Bitmap->Width()) * sizeof(TRGB);
  const size_t Stride = static_cast<size_t>(std::abs(Bitmap->RowStride()));
  if (Stride <= Used) return;
  for (int y = Begin; y < End; ++y) std::memset(Bitmap->ScanLine(y) + Used, 0xFF, Stride - Used);
}

// Rows [Begin, End) every pixel Color, their padding white.
void FillRows(TBitmap* Bitmap, int Begin, int End, TRGB Color) {
  const int W = Bitmap->Width();
  for (int y = Begin; y < End; ++y) {
    TRGB* Row = RGBRow(Bitmap, y);
    for (int x = 0; x < W; ++x) Row[x] = Color;
  }
  FinishRowPadding(Bitmap, Begin, End);
}

// The turn of Src by Angle into Dest: Dest's pixel (i, j) is the pixel (i + Window.Left,
// j + Window.Top) of a NW x NH picture whose centre the source's centre turns about.
void RotateInto(const TBitmap* Src, TBitmap* Dest, double Angle, int NW, int NH, const TRect& Window,
                TColor BackColor, TAntialiasMode Mode) {
  std::unique_ptr<TBitmap> Holder;
  if (Src == Dest) {
    Holder = std::make_unique<TBitmap>();
    Holder->Assign(Src);
    Src = Holder.get();
  }
  std::unique_ptr<TBitmap> Converted;
  Src = As24Bit(Src, Converted);
  const int W = Src->Width(), H = Src->Height();
  double S, C;
  RotationSinCos(Angle, S, C);
  const int DW = Window.Width(), DH = Window.Height();

  if (!ProgressStep(0, DH)) return;
  TProgressGuard EndProgress;
  if (W <= 0 || H <= 0 || DW <= 0 || DH <= 0) {
    SetBitmap24(Dest, DW, DH, BackColor);
    return;
  }
  // Every pixel is written below, each row by the band that turns it: the destination is
  // not painted first (a fresh block would be faulted in and filled on this thread, then
  // written again), and one of the right size keeps its memory.
  ShapeBitmap24(Dest, DW, DH);
  Dest->Changed();
  const TRGB Back = ColorToTRGB(BackColor);

  const double CX = (W - 1) / 2.0, CY = (H - 1) / 2.0;
  // The centre of the whole turned picture, in Dest's own pixels.
  const double DX0 = (NW - 1) / 2.0 - Window.Left, DY0 = (NH - 1) / 2.0 - Window.Top;
  // The manager only reads the source.
  TScanLinesManagerEx Man(const_cast<TBitmap*>(Src), NoClipRect);
  SetSamplerBackground(Man, BackColor);
  Man.SetAntialiasMode(Mode);
  std::vector<const uint8_t*> SrcRows(static_cast<size_t>(H));
  for (int y = 0; y < H; ++y) SrcRows[y] = Man.GetScanLine(y);

  // The rows are turned in blocks of BlockRows rows by BlockCols columns: a block reads a
  // small patch of the source, where a whole row would walk across thousands of source rows
  // (a new page for nearly every pixel at steep angles) before the next row reuses them.
  constexpr int BlockRows = 32, BlockCols = 128;
  const TOutside Out = BackColor == clNone ? TOutside::Edge : TOutside::Background;
  const uint8_t* const* Rows = SrcRows.data();
  const int64_t StepX = ToFix(C), StepY = ToFix(-S);
  const bool Vector = PixelRuns::CurrentRunLevel() != PixelRuns::TRunLevel::Plain;
  TBandProgress Progress;
  Parallel::ForBands(DH, Parallel::RowsPerBand(DW), [&](int Begin, int End) {
    for (int j0 = Begin; j0 < End; j0 += BlockRows) {
      const int j1 = std::min(j0 + BlockRows, End);
      if (!Progress.Step(j1 - j0)) {
        // Called off: the rows left are the background, as if painted first.
        FillRows(Dest, j0, End, Back);
        break;
      }
      FinishRowPadding(Dest, j0, j1);
      // The source point of column 0 of each row and its step from column to column.
      TFixRow Start[BlockRows];
      for (int j = j0; j < j1; ++j) {
        const double V = j - DY0;
        Start[j - j0] = {ToFix(CX - DX0 * C + V * S), ToFix(CY + DX0 * S + V * C), StepX, StepY};
      }
      for (int i0 = 0; i0 < DW; i0 += BlockCols) {
        const int i1 = std::min(i0 + BlockCols, DW);
        for (int j = j0; j < j1; ++j) {
          TRGB* D = RGBRow(Dest, j);
          const double V = j - DY0;
          // The exact point of column I, for the pixels whose samples reach beyond the source.
          auto Exact = [&](int I) {
            const double U = I - DX0;
            return Man.GetPixel_A(CX + U * C + V * S, CY - U * S + V * C);
          };
          const TFixRow& P = Start[j - j0];
#if defined(__x86_64__) && defined(__GNUC__)
          if (Vector) {
            RotateRunVector(Mode, Rows, W, H, P, Out, Back, D, i0, i1, Exact);
            continue;
          }
#endif
          RotateRun<TPlainMix>(Mode, Rows, W, H, P, Out, Back, D, i0, i1, Exact);
        }
      }
    }
  });
}

}  // namespace

void RotateBitmapTo(const TBitmap* Src, TBitmap* Dest, double Angle, bool Enlarge, TColor BackColor,
                    TAntialiasMode Mode) {
  if (!Src || !Dest) return;
  if (Angle == 0) {
    if (Src != Dest) Dest->Assign(Src);
    return;
  }
  const int W = Src->Width(), H = Src->Height();
  int NW = W, NH = H;
  if (Enlarge) RotatedSize(W, H, Angle, NW, NH);
  RotateInto(Src, Dest, Angle, NW, NH, TRect{0, 0, NW, NH}, BackColor, Mode);
}

void RotateBitmapWindow(const TBitmap* Src, TBitmap* Dest, double Angle, const TRect& Window, TColor BackColor,
                        TAntialiasMode Mode) {
  if (!Src || !Dest || Window.IsEmpty()) return;
  RotateInto(Src, Dest, Angle, Src->Width(), Src->Height(), Window, BackColor, Mode);
}

void RotateBitmap24(TBitmap* Bitmap, double Angle, bool Enlarge, TColor BackColor, TAntialiasMode Mode) {
  if (!Bitmap || Angle == 0) return;
  TBitmap Copy;
  Copy.Assign(Bitmap);
  RotateBitmapTo(&Copy, Bitmap, Angle, Enlarge, BackColor, Mode);
}

TPoint RotatePoint(const TPoint& P, double Angle, int SrcWidth, int SrcHeight, int DestWidth, int DestHeight) {
  double S, C;
  RotationSinCos(Angle, S, C);
  const double U = P.X - (SrcWidth - 1) / 2.0;
  const double V = (SrcHeight - 1) / 2.0 - P.Y;
  return {Round((DestWidth - 1) / 2.0 + U * C + V * S), Round((DestHeight - 1) / 2.0 + U * S - V * C)};
}
