#include "pixel/StretchBands24.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "pixel/BmpData24.h"
#include "pixel/CpuFeatures.h"
#include "pixel/ImgUtils24.h"
#include "pixel/Parallel.h"
#include "pixel/ScanMan.h"
#include "platform/Arith.h"
#include "platform/Graphics.h"

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

namespace {

// Every pixel has its three channels equal.
bool IsGrey(const TBitmap* B) {
  for (int y = 0; y < B->Height(); ++y) {
    const TRGB* P = RGBRow(B, y);
    for (int x = 0; x < B->Width(); ++x)
      if (P[x].Blue != P[x].Green || P[x].Blue != P[x].Red) return false;
  }
  return true;
}

// Out[x] = the rounded V of the row's sum (see TGreyStretchRows::Row) from the four samples
// of column x already gathered, F its fraction and G = 1 - F, with the very operations in
// the very order; four columns at a time where the processor has AVX2.
inline uint8_t MixGrey(double A0, double A1, double B0, double B1, double F, double G, double FYr, double GY) {
  const double V = A0 * (G * GY) + A1 * (F * GY) + B0 * (G * FYr) + B1 * (F * FYr);
  return V <= 0 ? 0 : (V > 254 ? 255 : uint8_t((V + 0x1p52) - 0x1p52));
}

#if defined(__x86_64__) && defined(__GNUC__)
// Four bytes as four doubles.
__attribute__((target("avx2"))) inline __m256d Load(const uint8_t* P) {
  int32_t Four;
  std::memcpy(&Four, P, 4);
  return _mm256_cvtepi32_pd(_mm_cvtepu8_epi32(_mm_cvtsi32_si128(Four)));
}

__attribute__((target("avx2"))) void MixGreyRowAvx2(const uint8_t* A0, const uint8_t* A1, const uint8_t* B0,
                                                    const uint8_t* B1, const double* F, const double* G, double FYr,
                                                    double GY, int Width, uint8_t* Out) {
  const __m256d VFYr = _mm256_set1_pd(FYr), VGY = _mm256_set1_pd(GY);
  const __m256d Two52 = _mm256_set1_pd(0x1p52), Top = _mm256_set1_pd(254), Full = _mm256_set1_pd(255);
  const __m256d Zero = _mm256_setzero_pd();
  int x = 0;
  for (; x + 4 <= Width; x += 4) {
    const __m256d VF = _mm256_loadu_pd(F + x), VG = _mm256_loadu_pd(G + x);
    __m256d V = _mm256_mul_pd(Load(A0 + x), _mm256_mul_pd(VG, VGY));
    V = _mm256_add_pd(V, _mm256_mul_pd(Load(A1 + x), _mm256_mul_pd(VF, VGY)));
    V = _mm256_add_pd(V, _mm256_mul_pd(Load(B0 + x), _mm256_mul_pd(VG, VFYr)));
    V = _mm256_add_pd(V, _mm256_mul_pd(Load(B1 + x), _mm256_mul_pd(VF, VFYr)));
    __m256d C = _mm256_sub_pd(_mm256_add_pd(V, Two52), Two52);
    C = _mm256_blendv_pd(C, Full, _mm256_cmp_pd(V, Top, _CMP_GT_OQ));
    C = _mm256_blendv_pd(C, Zero, _mm256_cmp_pd(V, Zero, _CMP_LE_OQ));
    const __m128i N = _mm256_cvttpd_epi32(C);
    const int32_t Bytes = _mm_cvtsi128_si32(_mm_shuffle_epi8(N, _mm_setr_epi8(0, 4, 8, 12, -1, -1, -1, -1, -1, -1, -1,
                                                                              -1, -1, -1, -1, -1)));
    std::memcpy(Out + x, &Bytes, 4);
  }
  for (; x < Width; ++x) Out[x] = MixGrey(A0[x], A1[x], B0[x], B1[x], F[x], G[x], FYr, GY);
}
#endif

void MixGreyRow(const uint8_t* A0, const uint8_t* A1, const uint8_t* B0, const uint8_t* B1, const double* F,
                const double* G, double FYr, double GY, int Width, uint8_t* Out) {
#if defined(__x86_64__) && defined(__GNUC__)
  if (CpuHasAvx2()) {
    MixGreyRowAvx2(A0, A1, B0, B1, F, G, FYr, GY, Width, Out);
    return;
  }
#endif
  for (int x = 0; x < Width; ++x) Out[x] = MixGrey(A0[x], A1[x], B0[x], B1[x], F[x], G[x], FYr, GY);
}

}  // namespace

TGreyStretchRows::TGreyStretchRows(const TBitmap* Src, int Width, int Height)
    : FSrc(Src), FWidth(Width), FHeight(Height) {
  if (!Src || Src->Empty() || Src->PixelFormat() != TPixelFormat::pf24bit || Width <= 0 || Height <= 0) return;
  FSW = Src->Width();
  FSH = Src->Height();
  if (Width == 1 || Height == 1 || FSW == 1 || FSH == 1 || (FSW == Width && FSH == Height)) return;
  FUsable = true;
  // The sampling of the plain bilinear stretch, column by column once.
  const double SX = double(Width) / FSW;
  FSY = double(Height) / FSH;
  FIX.assign(size_t(Width), 0);
  FFX.assign(size_t(Width), 0);
  FGX.assign(size_t(Width), 0);
  for (int x = 0; x < Width; ++x) {
    const double F = x / SX;
    FIX[size_t(x)] = std::min(Trunc(F), FSW - 1);
    FFX[size_t(x)] = F - FIX[size_t(x)];
    FGX[size_t(x)] = 1 - FFX[size_t(x)];
  }
}

void TGreyStretchRows::Row(int y, uint8_t* Out) const {
  const double FY = y / FSY;
  const int IY = std::min(Trunc(FY), FSH - 1), IY1 = std::min(IY + 1, FSH - 1);
  const TRGB* R0 = RGBRow(FSrc, IY);
  const TRGB* R1 = RGBRow(FSrc, IY1);
  // One channel stands for the three: BilinearMix4's sum, in its order,
  // V = R0[I] (1 - F) GY + R0[I + 1] F GY + R1[I] (1 - F) FYr + R1[I + 1] F FYr. The
  // samples of each column are gathered first, then mixed in one flat loop; ClampColorByte
  // inline: between 0 and 254 the nearest whole number, halves to even, is what adding and
  // taking away 2^52 leaves under the default rounding.
  const double FYr = FY - IY, GY = 1 - FYr;
  thread_local std::vector<uint8_t> Samples;
  Samples.resize(size_t(FWidth) * 4);
  uint8_t* A0 = Samples.data();
  uint8_t* A1 = A0 + FWidth;
  uint8_t* B0 = A1 + FWidth;
  uint8_t* B1 = B0 + FWidth;
  for (int x = 0; x < FWidth; ++x) {
    const int I = FIX[size_t(x)], I1 = std::min(I + 1, FSW - 1);
    A0[x] = R0[I].Blue;
    A1[x] = R0[I1].Blue;
    B0[x] = R1[I].Blue;
    B1[x] = R1[I1].Blue;
  }
  MixGreyRow(A0, A1, B0, B1, FFX.data(), FGX.data(), FYr, GY, FWidth, Out);
}

void StretchBilinearBands24(TBitmap* Src, TBitmap* Dest, int Width, int Height) {
  if (!Src || !Dest || Src->Empty() || Src == Dest || Width <= 0 || Height <= 0) return;
  if (Src->PixelFormat() != TPixelFormat::pf24bit) Src->SetPixelFormat(TPixelFormat::pf24bit);
  const int SW = Src->Width(), SH = Src->Height();
  // A line of one pixel, or no change of size: the plain routine's own roads.
  if (Width == 1 || Height == 1 || SW == 1 || SH == 1 || (SW == Width && SH == Height)) {
    StretchBitmap24(Width, Height, uint8_t(TStretchMode::smBilinear), Src, Dest);
    return;
  }
  Dest->Clear();
  Dest->SetPixelFormat(TPixelFormat::pf24bit);
  Dest->SetSize(Width, Height);
  const TBitmap* S = Src;
  if (IsGrey(S)) {
    const TGreyStretchRows Rows(S, Width, Height);
    Parallel::ForBands(Height, Parallel::RowsPerBand(Width), [&](int Begin, int End) {
      std::vector<uint8_t> Grey(size_t(Width), 0);
      for (int y = Begin; y < End; ++y) {
        Rows.Row(y, Grey.data());
        TRGB* D = RGBRow(Dest, y);
        for (int x = 0; x < Width; ++x) D[x] = {Grey[size_t(x)], Grey[size_t(x)], Grey[size_t(x)]};
      }
    });
    return;
  }
  // The sampling of the plain bilinear stretch, column by column once.
  const double SX = double(Width) / SW, SY = double(Height) / SH;
  std::vector<int> IX(size_t(Width), 0);
  std::vector<double> FX(size_t(Width), 0);
  for (int x = 0; x < Width; ++x) {
    const double F = x / SX;
    IX[size_t(x)] = std::min(Trunc(F), SW - 1);
    FX[size_t(x)] = F - IX[size_t(x)];
  }
  Parallel::ForBands(Height, Parallel::RowsPerBand(Width), [&](int Begin, int End) {
    for (int y = Begin; y < End; ++y) {
      const double FY = y / SY;
      const int IY = std::min(Trunc(FY), SH - 1), IY1 = std::min(IY + 1, SH - 1);
      const TRGB* R0 = RGBRow(S, IY);
      const TRGB* R1 = RGBRow(S, IY1);
      TRGB* D = RGBRow(Dest, y);
      for (int x = 0; x < Width; ++x) {
        const int I = IX[size_t(x)], I1 = std::min(I + 1, SW - 1);
        D[x] = BilinearMix4(R0[I], R0[I1], R1[I], R1[I1], FX[size_t(x)], FY - IY);
      }
    }
  });
}
