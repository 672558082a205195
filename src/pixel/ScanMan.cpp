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
