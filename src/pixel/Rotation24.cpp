#include "pixel/Rotation24.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "pixel/BmpData24.h"
#include "pixel/FilterEvent.h"
#include "pixel/Parallel.h"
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
// nearest byte with halves to even.
template <int Shift>
inline uint8_t FixedColorByte(int64_t V) {
  if (V <= 0) return 0;
  if (V > (int64_t{254} << Shift)) return 255;
  const int64_t Q = V >> Shift, Rest = V & ((int64_t{1} << Shift) - 1), Half = int64_t{1} << (Shift - 1);
  return static_cast<uint8_t>(Q + (Rest > Half || (Rest == Half && (Q & 1))));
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

template <typename ExactProc>
void RotateRowBilinear(const uint8_t* const* Rows, int W, int H, const TFixRow& P, TOutside Outside, TRGB* D,
                       int Begin, int End, ExactProc&& Exact) {
  const int64_t DX = P.DX, DY = P.DY;
  int64_t X = P.X0 + Begin * DX, Y = P.Y0 + Begin * DY;
  const int64_t MaxX = W - 1, MaxY = H - 1;
  for (int i = Begin; i < End; ++i, X += DX, Y += DY) {
    const int64_t XI = X >> 32, YI = Y >> 32;
    int64_t X0 = XI, X1 = XI + 1, Y0 = YI, Y1 = YI + 1;
    if (XI < 0 || XI >= MaxX || YI < 0 || YI >= MaxY) {
      if (Outside == TOutside::Background) {
        if (XI < -1 || XI > MaxX || YI < -1 || YI > MaxY) continue;
        D[i] = Exact(i);
        continue;
      }
      X0 = std::clamp<int64_t>(X0, 0, MaxX);
      X1 = std::clamp<int64_t>(X1, 0, MaxX);
      Y0 = std::clamp<int64_t>(Y0, 0, MaxY);
      Y1 = std::clamp<int64_t>(Y1, 0, MaxY);
    }
    // 15-bit fractions: the horizontal mixes keep 8 bits below the byte, the vertical
    // one sums into 32 bits.
    const uint32_t FX = static_cast<uint32_t>(X >> 17) & 0x7FFF, FY = static_cast<uint32_t>(Y >> 17) & 0x7FFF;
    const uint32_t GX = 32768 - FX, GY = 32768 - FY;
    const uint8_t* P00 = Rows[Y0] + X0 * 3;
    const uint8_t* P10 = Rows[Y0] + X1 * 3;
    const uint8_t* P01 = Rows[Y1] + X0 * 3;
    const uint8_t* P11 = Rows[Y1] + X1 * 3;
    uint8_t* Out = reinterpret_cast<uint8_t*>(D + i);
    for (int c = 0; c < 3; ++c) {
      const uint32_t T = (P00[c] * GX + P10[c] * FX) >> 7;
      const uint32_t B = (P01[c] * GX + P11[c] * FX) >> 7;
      Out[c] = FixedColorByte<23>(int64_t{T} * GY + int64_t{B} * FY);
    }
  }
}

template <class Kernel, typename ExactProc>
void RotateRow16(const uint8_t* const* Rows, int W, int H, const TFixRow& P, TOutside Outside, TRGB* D, int Begin,
                 int End, ExactProc&& Exact) {
  const int64_t DX = P.DX, DY = P.DY;
  int64_t X = P.X0 + Begin * DX, Y = P.Y0 + Begin * DY;
  const int64_t MaxX = W - 1, MaxY = H - 1;
  for (int i = Begin; i < End; ++i, X += DX, Y += DY) {
    const int64_t XI = X >> 32, YI = Y >> 32;
    // The columns and rows of the 4 x 4 samples.
    int64_t XS[4] = {XI - 1, XI, XI + 1, XI + 2}, YS[4] = {YI - 1, YI, YI + 1, YI + 2};
    if (XI < 1 || XI + 2 > MaxX || YI < 1 || YI + 2 > MaxY) {
      if (Outside == TOutside::Background) {
        if (XI + 2 < 0 || XI - 1 > MaxX || YI + 2 < 0 || YI - 1 > MaxY) continue;
        D[i] = Exact(i);
        continue;
      }
      for (int k = 0; k < 4; ++k) {
        XS[k] = std::clamp<int64_t>(XS[k], 0, MaxX);
        YS[k] = std::clamp<int64_t>(YS[k], 0, MaxY);
      }
    }
    const double FX = static_cast<double>(X & 0xFFFFFFFF) / FixOne, FY = static_cast<double>(Y & 0xFFFFFFFF) / FixOne;
    int32_t KX[4], KY[4];
    KX[0] = FixedWeight(Kernel::Outer(1 + FX));
    KX[1] = FixedWeight(Kernel::Inner(FX));
    KX[2] = FixedWeight(Kernel::Inner(1 - FX));
    KX[3] = FixedWeight(Kernel::Outer(2 - FX));
    KY[0] = FixedWeight(Kernel::Outer(1 + FY));
    KY[1] = FixedWeight(Kernel::Inner(FY));
    KY[2] = FixedWeight(Kernel::Inner(1 - FY));
    KY[3] = FixedWeight(Kernel::Outer(2 - FY));
    int64_t Sum[3] = {0, 0, 0};
    for (int r = 0; r < 4; ++r) {
      const uint8_t* Row = Rows[YS[r]];
      int32_t RowSum[3] = {0, 0, 0};
      for (int k = 0; k < 4; ++k) {
        const uint8_t* P = Row + XS[k] * 3;
        for (int c = 0; c < 3; ++c) RowSum[c] += P[c] * KX[k];
      }
      for (int c = 0; c < 3; ++c) Sum[c] += static_cast<int64_t>(RowSum[c]) * KY[r];
    }
    uint8_t* Out = reinterpret_cast<uint8_t*>(D + i);
    for (int c = 0; c < 3; ++c) Out[c] = FixedColorByte<28>(Sum[c]);
  }
}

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
  SetBitmap24(Dest, DW, DH, BackColor);
  if (W <= 0 || H <= 0 || DW <= 0 || DH <= 0) return;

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
  TBandProgress Progress;
  Parallel::ForBands(DH, Parallel::RowsPerBand(DW), [&](int Begin, int End) {
    for (int j0 = Begin; j0 < End; j0 += BlockRows) {
      const int j1 = std::min(j0 + BlockRows, End);
      if (!Progress.Step(j1 - j0)) break;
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
          switch (Mode) {
            case TAntialiasMode::amBilinear: RotateRowBilinear(Rows, W, H, P, Out, D, i0, i1, Exact); break;
            case TAntialiasMode::amBicubic: RotateRow16<TBicubicPieces>(Rows, W, H, P, Out, D, i0, i1, Exact); break;
            case TAntialiasMode::amMitchell: RotateRow16<TMitchellPieces>(Rows, W, H, P, Out, D, i0, i1, Exact); break;
            case TAntialiasMode::amLagrange: RotateRow16<TLagrangePieces>(Rows, W, H, P, Out, D, i0, i1, Exact); break;
            default:
              for (int i = i0; i < i1; ++i) D[i] = Exact(i);
              break;
          }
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
