#include "pixel/ScanMan.h"

#include <cstring>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

#include "pixel/CpuFeatures.h"
#include "pixel/RectUtils.h"

TRGB BilinearMix4(const TRGB& P00, const TRGB& P10, const TRGB& P01, const TRGB& P11, double FX, double FY) {
  const double W00 = (1 - FX) * (1 - FY), W10 = FX * (1 - FY), W01 = (1 - FX) * FY, W11 = FX * FY;
  TRGB R;
  R.Blue = ClampColorByte(P00.Blue * W00 + P10.Blue * W10 + P01.Blue * W01 + P11.Blue * W11);
  R.Green = ClampColorByte(P00.Green * W00 + P10.Green * W10 + P01.Green * W01 + P11.Green * W11);
  R.Red = ClampColorByte(P00.Red * W00 + P10.Red * W10 + P01.Red * W01 + P11.Red * W11);
  return R;
}

namespace {

// The kernels, inlined into the samplers.

// Cubic convolution with a = -1.
[[gnu::always_inline]] inline double BicubicAt(double T) {
  if (T < 1) return T * T * T - 2 * T * T + 1;
  return -T * T * T + 5 * T * T - 8 * T + 4;
}

// Mitchell-Netravali with B = C = 1/3.
[[gnu::always_inline]] inline double MitchellAt(double T) {
  if (T < 1) return 7.0 / 6.0 * T * T * T - 2 * T * T + 8.0 / 9.0;
  return -7.0 / 18.0 * T * T * T + 2 * T * T - 10.0 / 3.0 * T + 16.0 / 9.0;
}

// Cubic Lagrange.
[[gnu::always_inline]] inline double LagrangeAt(double T) {
  if (T < 1) return 0.5 * (T - 2) * (T + 1) * (T - 1);
  return -(T - 3) * (T - 2) * (T - 1) / 6;
}

}  // namespace

double KernelBicubic(double T) { return BicubicAt(T); }
double KernelMitchell(double T) { return MitchellAt(T); }
double KernelLagrange(double T) { return LagrangeAt(T); }

// ---------------------------------------------------------------------------------------

TDiBitmap::TDiBitmap(TBitmap* Bitmap, const TRect& RClip) : FBitmap(Bitmap) {
  // The step comes from the bitmap itself, so a bitmap of a single row works too.
  if (Bitmap && !Bitmap->Empty()) {
    FBuffer = Bitmap->ScanLine(0);
    FDelta = Bitmap->RowStride();
  }
  SetClipRect(RClip);
}

void TDiBitmap::SetClipRect(const TRect& R) {
  if (!FBuffer) {
    FClipRect = TRect{};
    return;
  }
  IntersectRect(FClipRect, R, BitmapRect(FBitmap));
}

// ---------------------------------------------------------------------------------------

TScanLinesManager::TScanLinesManager(TBitmap* Bitmap, const TRect& Sel) : FBitmap(Bitmap) {
  TRect R{};
  if (Bitmap && !Bitmap->Empty()) IntersectRect(R, Sel, BitmapRect(Bitmap));
  if (!R.IsEmpty()) {
    FScanLines.resize(static_cast<size_t>(R.Height()));
    for (int y = R.Top; y < R.Bottom; ++y) FScanLines[static_cast<size_t>(y - R.Top)] = Bitmap->ScanLine(y);
    FLineSize = R.Right * 3;
  }
  FSel = TRect{R.Left, R.Top, R.Right - 1, R.Bottom - 1};
}

void TScanLinesManager::InitBuffer(const uint8_t* Data, int Count) {
  FBuffers.clear();
  FHead = 0;
  FBufferCount = 0;
  if (Count <= 0) return;
  const size_t Size = static_cast<size_t>(FLineSize);
  FBuffers.reserve(static_cast<size_t>(Count));
  for (int i = 0; i < Count; ++i) {
    // Zeroed, so that a buffer read before it is filled holds no stray bytes.
    FBuffers.emplace_back(new uint8_t[Size > 0 ? Size : 1]());
    if (i > 0 && Data && Size > 0) std::memcpy(FBuffers.back().get(), Data, Size);
  }
  FBufferCount = Count;
}

void TScanLinesManager::AddBufferLine(const uint8_t* Data) {
  if (FBufferCount == 0) return;
  // The oldest buffer becomes the newest: only the head moves, no row is shifted.
  uint8_t* Line = FBuffers[static_cast<size_t>(FHead)].get();
  FHead = (FHead + 1) % FBufferCount;
  if (Data && FLineSize > 0) std::memcpy(Line, Data, static_cast<size_t>(FLineSize));
}

// ---------------------------------------------------------------------------------------

TScanLinesManagerEx::TScanLinesManagerEx(TBitmap* Bitmap, const TRect& Sel) : TScanLinesManager(Bitmap, Sel) {
  SetAntialiasMode(TAntialiasMode::amNearest);
}

void TScanLinesManagerEx::SetAntialiasMode(TAntialiasMode Mode) {
  FAntialiasMode = Mode;
  FInterpolRect = FSel;
  const int Grow = Mode == TAntialiasMode::amNearest ? 0 : (Mode == TAntialiasMode::amBilinear ? 1 : 2);
  InflateRect(FInterpolRect, Grow, Grow);
}

TRGB TScanLinesManagerEx::GetPixelBilinear(double X, double Y) const {
  // The four pixels all inside Sel (Sel starts at 0 or more, so the cut toward zero is the
  // floor): read straight from their rows, with the same arithmetic as the bounded reads.
  if (X >= FSel.Left && X < FSel.Right && Y >= FSel.Top && Y < FSel.Bottom) {
    const int X0 = static_cast<int>(X), Y0 = static_cast<int>(Y);
    const TRGB* Row0 = GetRGBLine(Y0) + X0;
    const TRGB* Row1 = GetRGBLine(Y0 + 1) + X0;
    return BilinearMix4(Row0[0], Row0[1], Row1[0], Row1[1], X - X0, Y - Y0);
  }
  const int X0 = Floor(X), Y0 = Floor(Y);
  const double FX = X - X0, FY = Y - Y0;
  return BilinearMix4(GetPixel_T(X0, Y0), GetPixel_T(X0 + 1, Y0), GetPixel_T(X0, Y0 + 1),
                      GetPixel_T(X0 + 1, Y0 + 1), FX, FY);
}

#if defined(__x86_64__) && defined(__GNUC__)
namespace {

// The sums of the 16-pixel samplers for a point whose 4 x 4 pixels lie inside: Lines[j] the
// first of the four pixels of row j, KY[j] its weight, KX[i] that of column i. The three
// channels ride in three lanes of one vector, each lane taking the products and additions
// of its channel's plain sum in the same order (so the same bits); Out gets B, G, R.
__attribute__((target("avx2"))) void Sum16Avx2(const TRGB* const* Lines, const double* KX, const double* KY,
                                               double* Out) {
  // Pixel i of the twelve bytes of a row into the low bytes of three 32-bit lanes.
  const __m128i Spread[4] = {_mm_setr_epi8(0, -1, -1, -1, 1, -1, -1, -1, 2, -1, -1, -1, -1, -1, -1, -1),
                             _mm_setr_epi8(3, -1, -1, -1, 4, -1, -1, -1, 5, -1, -1, -1, -1, -1, -1, -1),
                             _mm_setr_epi8(6, -1, -1, -1, 7, -1, -1, -1, 8, -1, -1, -1, -1, -1, -1, -1),
                             _mm_setr_epi8(9, -1, -1, -1, 10, -1, -1, -1, 11, -1, -1, -1, -1, -1, -1, -1)};
  __m256d Sum = _mm256_setzero_pd();
  for (int j = 0; j < 4; ++j) {
    // The row's twelve bytes, read without going past them.
    alignas(16) uint8_t Bytes[16] = {};
    std::memcpy(Bytes, Lines[j], 12);
    const __m128i Row = _mm_load_si128(reinterpret_cast<const __m128i*>(Bytes));
    for (int i = 0; i < 4; ++i) {
      const __m256d P = _mm256_cvtepi32_pd(_mm_shuffle_epi8(Row, Spread[i]));
      Sum = _mm256_add_pd(Sum, _mm256_mul_pd(P, _mm256_set1_pd(KX[i] * KY[j])));
    }
  }
  alignas(32) double Lanes[4];
  _mm256_store_pd(Lanes, Sum);
  Out[0] = Lanes[0];
  Out[1] = Lanes[1];
  Out[2] = Lanes[2];
}

}  // namespace
#endif

template <double (*Kernel)(double)>
TRGB TScanLinesManagerEx::Sample16(double X, double Y) const {
  // The 4 x 4 pixels all inside Sel (then X and Y are 1 or more and the cut toward zero is
  // the floor): read straight from their rows, the sums taken in the same order.
  const bool Inside = X >= FSel.Left + 1 && X < FSel.Right - 1 && Y >= FSel.Top + 1 && Y < FSel.Bottom - 1;
  const int X0 = Inside ? static_cast<int>(X) : Floor(X), Y0 = Inside ? static_cast<int>(Y) : Floor(Y);
  double KX[4];
  for (int i = 0; i < 4; ++i) {
    const double D = X - (X0 - 1 + i);
    KX[i] = Kernel(D < 0 ? -D : D);
  }
#if defined(__x86_64__) && defined(__GNUC__)
  // Every one of the 16 pixels outside Sel, with no edge repeated: each reads the background
  // colour (a row of four of it stands for every row).
  const bool Outside = !FPixelsInLimits && (X < FSel.Left - 2 || X >= FSel.Right + 2 || Y < FSel.Top - 2 ||
                                            Y >= FSel.Bottom + 2);
  if ((Inside || Outside) && CpuHasAvx2()) {
    const TRGB Back[4] = {FBackColor, FBackColor, FBackColor, FBackColor};
    double KY[4];
    const TRGB* Lines[4];
    for (int j = 0; j < 4; ++j) {
      const int Row = Y0 - 1 + j;
      const double D = Y - Row;
      KY[j] = Kernel(D < 0 ? -D : D);
      Lines[j] = Inside ? GetRGBLine(Row) + X0 - 1 : Back;
    }
    double S[3];
    Sum16Avx2(Lines, KX, KY, S);
    return TRGB{ClampColorByte(S[0]), ClampColorByte(S[1]), ClampColorByte(S[2])};
  }
#endif
  double SB = 0, SG = 0, SR = 0;
  for (int j = 0; j < 4; ++j) {
    const int Row = Y0 - 1 + j;
    const double D = Y - Row;
    const double KY = Kernel(D < 0 ? -D : D);
    const TRGB* Line = Inside ? GetRGBLine(Row) + X0 - 1 : nullptr;
    for (int i = 0; i < 4; ++i) {
      const TRGB P = Inside ? Line[i] : GetPixel_T(X0 - 1 + i, Row);
      const double W = KX[i] * KY;
      SB += P.Blue * W;
      SG += P.Green * W;
      SR += P.Red * W;
    }
  }
  return TRGB{ClampColorByte(SB), ClampColorByte(SG), ClampColorByte(SR)};
}

#if defined(__x86_64__) && defined(__GNUC__)
namespace {

#define GW_AVX2_INLINE __attribute__((target("avx2"), always_inline)) inline

// The kernels on four distances at once: each lane takes the operations of the plain
// kernel in the same order, so the same bits. Near: distances below 1; Far: 1 to 2.
template <double (*Kernel)(double)>
struct TKernel4;

template <>
struct TKernel4<BicubicAt> {
  static GW_AVX2_INLINE __m256d Near(__m256d T) {
    const __m256d Cube = _mm256_mul_pd(_mm256_mul_pd(T, T), T);
    const __m256d Square2 = _mm256_mul_pd(_mm256_mul_pd(_mm256_set1_pd(2), T), T);
    return _mm256_add_pd(_mm256_sub_pd(Cube, Square2), _mm256_set1_pd(1));
  }
  static GW_AVX2_INLINE __m256d Far(__m256d T) {
    const __m256d MinusT = _mm256_xor_pd(T, _mm256_set1_pd(-0.0));
    const __m256d Cube = _mm256_mul_pd(_mm256_mul_pd(MinusT, T), T);
    const __m256d Square5 = _mm256_mul_pd(_mm256_mul_pd(_mm256_set1_pd(5), T), T);
    const __m256d Sum = _mm256_sub_pd(_mm256_add_pd(Cube, Square5), _mm256_mul_pd(_mm256_set1_pd(8), T));
    return _mm256_add_pd(Sum, _mm256_set1_pd(4));
  }
};

template <>
struct TKernel4<MitchellAt> {
  static GW_AVX2_INLINE __m256d Near(__m256d T) {
    const __m256d Cube = _mm256_mul_pd(_mm256_mul_pd(_mm256_mul_pd(_mm256_set1_pd(7.0 / 6.0), T), T), T);
    const __m256d Square2 = _mm256_mul_pd(_mm256_mul_pd(_mm256_set1_pd(2), T), T);
    return _mm256_add_pd(_mm256_sub_pd(Cube, Square2), _mm256_set1_pd(8.0 / 9.0));
  }
  static GW_AVX2_INLINE __m256d Far(__m256d T) {
    const __m256d Cube = _mm256_mul_pd(_mm256_mul_pd(_mm256_mul_pd(_mm256_set1_pd(-7.0 / 18.0), T), T), T);
    const __m256d Square2 = _mm256_mul_pd(_mm256_mul_pd(_mm256_set1_pd(2), T), T);
    const __m256d Sum = _mm256_sub_pd(_mm256_add_pd(Cube, Square2), _mm256_mul_pd(_mm256_set1_pd(10.0 / 3.0), T));
    return _mm256_add_pd(Sum, _mm256_set1_pd(16.0 / 9.0));
  }
};

template <>
struct TKernel4<LagrangeAt> {
  static GW_AVX2_INLINE __m256d Near(__m256d T) {
    const __m256d A = _mm256_mul_pd(_mm256_set1_pd(0.5), _mm256_sub_pd(T, _mm256_set1_pd(2)));
    return _mm256_mul_pd(_mm256_mul_pd(A, _mm256_add_pd(T, _mm256_set1_pd(1))), _mm256_sub_pd(T, _mm256_set1_pd(1)));
  }
  static GW_AVX2_INLINE __m256d Far(__m256d T) {
    const __m256d A = _mm256_xor_pd(_mm256_sub_pd(T, _mm256_set1_pd(3)), _mm256_set1_pd(-0.0));
    const __m256d P = _mm256_mul_pd(_mm256_mul_pd(A, _mm256_sub_pd(T, _mm256_set1_pd(2))), _mm256_sub_pd(T, _mm256_set1_pd(1)));
    return _mm256_div_pd(P, _mm256_set1_pd(6));
  }
};

GW_AVX2_INLINE __m256d Abs4(__m256d V) { return _mm256_andnot_pd(_mm256_set1_pd(-0.0), V); }

// The kernel's weights of the four columns (or rows) around points whose floor is F, for
// points at 1 or more (then the distances of the first and last columns lie in [1, 2),
// (1, 2], of the second in [0, 1), of the third in (0, 1], all exact).
template <double (*Kernel)(double)>
GW_AVX2_INLINE void Weights4(__m256d V, __m256d F, __m256d* K) {
  using TK = TKernel4<Kernel>;
  const __m256d One = _mm256_set1_pd(1);
  K[0] = TK::Far(Abs4(_mm256_sub_pd(V, _mm256_sub_pd(F, One))));
  K[1] = TK::Near(Abs4(_mm256_sub_pd(V, F)));
  const __m256d T2 = Abs4(_mm256_sub_pd(V, _mm256_add_pd(F, One)));
  K[2] = TK::Near(T2);
  // A point on a whole position: the third distance is 1, which the plain kernel takes
  // through its far branch.
  const __m256d Whole = _mm256_cmp_pd(T2, One, _CMP_GE_OQ);
  if (_mm256_movemask_pd(Whole)) K[2] = _mm256_blendv_pd(K[2], TK::Far(T2), Whole);
  K[3] = TK::Far(Abs4(_mm256_sub_pd(V, _mm256_add_pd(F, _mm256_set1_pd(2)))));
}

// Byte B of each 64-bit lane, under the two bytes of the exponent of 2^52 that the lane
// keeps in its bytes 6 and 7.
GW_AVX2_INLINE __m256i PickByte(int B) {
  const char Z = char(0x80);
  return _mm256_setr_epi8(char(B), Z, Z, Z, Z, Z, 6, 7, char(8 + B), Z, Z, Z, Z, Z, 14, 15, char(B), Z, Z, Z, Z, Z, 6, 7,
                          char(8 + B), Z, Z, Z, Z, Z, 14, 15);
}

// V <= 0 gives 0, V > 254 gives 255, otherwise the nearest whole number (halves to even),
// as ClampColorByte, in 32-bit lanes.
GW_AVX2_INLINE __m128i ClampBytes4(__m256d V) {
  const __m256d Zero = _mm256_setzero_pd();
  V = _mm256_blendv_pd(V, Zero, _mm256_cmp_pd(V, Zero, _CMP_LE_OQ));
  V = _mm256_blendv_pd(V, _mm256_set1_pd(255), _mm256_cmp_pd(V, _mm256_set1_pd(254), _CMP_GT_OQ));
  return _mm256_cvtpd_epi32(V);
}

}  // namespace

// Four points at a time: their coordinates in the lanes of a vector, the 4 x 4 pixels of
// each read a row at a time (the row's first eight bytes and its bytes 4 to 11 in 64-bit
// lanes), each byte turned into a double in its lane (the byte below the exponent of 2^52,
// less 2^52), the sums of each lane taken in the plain sampler's order. A group with a
// point near the edges (its pixels partly outside) goes through the plain sampler.
template <double (*Kernel)(double)>
__attribute__((target("avx2"))) void TScanLinesManagerEx::Sample16Run(const double* X, const double* Y, int N,
                                                                       TRGB* Out) const {
  // Inside: the 4 x 4 pixels lie in Sel (the plain sampler's test).
  const __m256d InLeft = _mm256_set1_pd(FSel.Left + 1.0), InRight = _mm256_set1_pd(FSel.Right - 1.0);
  const __m256d InTop = _mm256_set1_pd(FSel.Top + 1.0), InBottom = _mm256_set1_pd(FSel.Bottom - 1.0);
  // Outside: all 16 pixels read the background. Their sum is the background colour times
  // the kernel's weights, which add up to 1 within far less than half a unit: each channel
  // comes out as it is, except 254, which a sum just above it would turn into 255.
  const bool BackKnown =
      !FPixelsInLimits && FBackColor.Blue != 254 && FBackColor.Green != 254 && FBackColor.Red != 254;
  const __m256d OutLeft = _mm256_set1_pd(FSel.Left - 2.0), OutRight = _mm256_set1_pd(FSel.Right + 2.0);
  const __m256d OutTop = _mm256_set1_pd(FSel.Top - 2.0), OutBottom = _mm256_set1_pd(FSel.Bottom + 2.0);
  const bool AnyInside = FSel.Right - FSel.Left >= 3 && FSel.Bottom - FSel.Top >= 3;
  const uint8_t* Base = AnyInside ? GetScanLine(FSel.Top) : nullptr;
  const int64_t Step = FBitmap ? FBitmap->RowStride() : 0;
  const __m256i Low48 = _mm256_set1_epi64x(0x0000FFFFFFFFFFFFll);
  const __m256i Magic = _mm256_set1_epi64x(0x4330000000000000ll);
  const __m256d MagicD = _mm256_set1_pd(4503599627370496.0);
  const __m256i Pick0 = PickByte(0), Pick1 = PickByte(1), Pick2 = PickByte(2), Pick3 = PickByte(3), Pick4 = PickByte(4),
                Pick5 = PickByte(5);
  const __m256d BackB = _mm256_set1_pd(FBackColor.Blue), BackG = _mm256_set1_pd(FBackColor.Green),
                BackR = _mm256_set1_pd(FBackColor.Red);
  const __m128i Pack = _mm_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1);
  int k = 0;
  for (; k + 4 <= N; k += 4) {
    __m256d PX = _mm256_loadu_pd(X + k), PY = _mm256_loadu_pd(Y + k);
    __m256d In = _mm256_setzero_pd();
    if (AnyInside)
      In = _mm256_and_pd(_mm256_and_pd(_mm256_cmp_pd(PX, InLeft, _CMP_GE_OQ), _mm256_cmp_pd(PX, InRight, _CMP_LT_OQ)),
                         _mm256_and_pd(_mm256_cmp_pd(PY, InTop, _CMP_GE_OQ), _mm256_cmp_pd(PY, InBottom, _CMP_LT_OQ)));
    const int InBits = _mm256_movemask_pd(In);
    if (InBits != 15) {
      int OutBits = 0;
      if (BackKnown)
        OutBits = _mm256_movemask_pd(
            _mm256_or_pd(_mm256_or_pd(_mm256_cmp_pd(PX, OutLeft, _CMP_LT_OQ), _mm256_cmp_pd(PX, OutRight, _CMP_GE_OQ)),
                         _mm256_or_pd(_mm256_cmp_pd(PY, OutTop, _CMP_LT_OQ), _mm256_cmp_pd(PY, OutBottom, _CMP_GE_OQ))));
      if ((InBits | OutBits) != 15) {
        for (int p = k; p < k + 4; ++p) Out[p] = Sample16<Kernel>(X[p], Y[p]);
        continue;
      }
      if (InBits == 0) {
        for (int p = k; p < k + 4; ++p) Out[p] = FBackColor;
        continue;
      }
      // The points outside take a point inside in their lanes, then the background.
      PX = _mm256_blendv_pd(InLeft, PX, In);
      PY = _mm256_blendv_pd(InTop, PY, In);
    }
    const __m256d FX = _mm256_floor_pd(PX), FY = _mm256_floor_pd(PY);
    __m256d KX[4], KY[4];
    Weights4<Kernel>(PX, FX, KX);
    Weights4<Kernel>(PY, FY, KY);
    // The first of the 4 x 4 pixels of each point, as an offset from Base.
    const __m128i XI = _mm256_cvttpd_epi32(FX), YI = _mm256_cvttpd_epi32(FY);
    const __m128i Col = _mm_sub_epi32(_mm_add_epi32(_mm_add_epi32(XI, XI), XI), _mm_set1_epi32(3));
    const __m256i Row = _mm256_mul_epi32(_mm256_cvtepi32_epi64(_mm_sub_epi32(YI, _mm_set1_epi32(FSel.Top + 1))),
                                         _mm256_set1_epi64x(Step));
    alignas(32) int64_t Offset[4];
    _mm256_store_si256(reinterpret_cast<__m256i*>(Offset), _mm256_add_epi64(Row, _mm256_cvtepi32_epi64(Col)));
    __m256d SB = _mm256_setzero_pd(), SG = SB, SR = SB;
    for (int j = 0; j < 4; ++j) {
      uint64_t First[4], Second[4];
      for (int p = 0; p < 4; ++p) {
        const uint8_t* P = Base + Offset[p] + j * Step;
        std::memcpy(&First[p], P, 8);
        std::memcpy(&Second[p], P + 4, 8);
      }
      const __m256i Q0 = _mm256_or_si256(
          _mm256_and_si256(_mm256_setr_epi64x(int64_t(First[0]), int64_t(First[1]), int64_t(First[2]), int64_t(First[3])),
                           Low48),
          Magic);
      const __m256i Q1 = _mm256_or_si256(
          _mm256_srli_epi64(
              _mm256_setr_epi64x(int64_t(Second[0]), int64_t(Second[1]), int64_t(Second[2]), int64_t(Second[3])), 16),
          Magic);
#define Byte(Q, Which) _mm256_sub_pd(_mm256_castsi256_pd(_mm256_shuffle_epi8(Q, Which)), MagicD)
      const __m256d W0 = _mm256_mul_pd(KX[0], KY[j]), W1 = _mm256_mul_pd(KX[1], KY[j]),
                    W2 = _mm256_mul_pd(KX[2], KY[j]), W3 = _mm256_mul_pd(KX[3], KY[j]);
      SB = _mm256_add_pd(SB, _mm256_mul_pd(Byte(Q0, Pick0), W0));
      SG = _mm256_add_pd(SG, _mm256_mul_pd(Byte(Q0, Pick1), W0));
      SR = _mm256_add_pd(SR, _mm256_mul_pd(Byte(Q0, Pick2), W0));
      SB = _mm256_add_pd(SB, _mm256_mul_pd(Byte(Q0, Pick3), W1));
      SG = _mm256_add_pd(SG, _mm256_mul_pd(Byte(Q0, Pick4), W1));
      SR = _mm256_add_pd(SR, _mm256_mul_pd(Byte(Q0, Pick5), W1));
      SB = _mm256_add_pd(SB, _mm256_mul_pd(Byte(Q1, Pick0), W2));
      SG = _mm256_add_pd(SG, _mm256_mul_pd(Byte(Q1, Pick1), W2));
      SR = _mm256_add_pd(SR, _mm256_mul_pd(Byte(Q1, Pick2), W2));
      SB = _mm256_add_pd(SB, _mm256_mul_pd(Byte(Q1, Pick3), W3));
      SG = _mm256_add_pd(SG, _mm256_mul_pd(Byte(Q1, Pick4), W3));
      SR = _mm256_add_pd(SR, _mm256_mul_pd(Byte(Q1, Pick5), W3));
#undef Byte
    }
    if (InBits != 15) {
      SB = _mm256_blendv_pd(BackB, SB, In);
      SG = _mm256_blendv_pd(BackG, SG, In);
      SR = _mm256_blendv_pd(BackR, SR, In);
    }
    const __m128i Packed = _mm_shuffle_epi8(
        _mm_or_si128(ClampBytes4(SB), _mm_or_si128(_mm_slli_epi32(ClampBytes4(SG), 8), _mm_slli_epi32(ClampBytes4(SR), 16))),
        Pack);
    uint8_t* To = reinterpret_cast<uint8_t*>(Out + k);
    if (k + 6 <= N) {
      // Four bytes past the four pixels: those of the next two points, written after.
      _mm_storeu_si128(reinterpret_cast<__m128i*>(To), Packed);
    } else {
      _mm_storel_epi64(reinterpret_cast<__m128i*>(To), Packed);
      const uint32_t Last = static_cast<uint32_t>(_mm_extract_epi32(Packed, 2));
      std::memcpy(To + 8, &Last, 4);
    }
  }
  for (; k < N; ++k) Out[k] = Sample16<Kernel>(X[k], Y[k]);
}
#endif

void TScanLinesManagerEx::GetPixels_A(const double* X, const double* Y, int N, TRGB* Out) const {
#if defined(__x86_64__) && defined(__GNUC__)
  if (CpuHasAvx2()) {
    switch (FAntialiasMode) {
      case TAntialiasMode::amBicubic: Sample16Run<BicubicAt>(X, Y, N, Out); return;
      case TAntialiasMode::amMitchell: Sample16Run<MitchellAt>(X, Y, N, Out); return;
      case TAntialiasMode::amLagrange: Sample16Run<LagrangeAt>(X, Y, N, Out); return;
      default: break;
    }
  }
#endif
  for (int k = 0; k < N; ++k) Out[k] = GetPixel_A(X[k], Y[k]);
}

TRGB TScanLinesManagerEx::GetPixelBicubic(double X, double Y) const { return Sample16<BicubicAt>(X, Y); }
TRGB TScanLinesManagerEx::GetPixelMitchell(double X, double Y) const { return Sample16<MitchellAt>(X, Y); }
TRGB TScanLinesManagerEx::GetPixelLagrange(double X, double Y) const { return Sample16<LagrangeAt>(X, Y); }

void TScanLinesManagerEx::SetPixelBilinear(double X, double Y, const TRGB& Value) {
  const int X0 = Floor(X), Y0 = Floor(Y);
  const double FX = X - X0, FY = Y - Y0;
  SetPixelPercent(X0, Y0, Value, Round((1 - FX) * (1 - FY) * 100));
  SetPixelPercent(X0 + 1, Y0, Value, Round(FX * (1 - FY) * 100));
  SetPixelPercent(X0, Y0 + 1, Value, Round((1 - FX) * FY * 100));
  SetPixelPercent(X0 + 1, Y0 + 1, Value, Round(FX * FY * 100));
}

void SetSamplerBackground(TScanLinesManagerEx& Manager, TColor BackColor) {
  if (BackColor == clNone)
    Manager.SetPixelsInLimits(true);
  else
    Manager.SetBackColor(ColorToTRGB(BackColor));
}
