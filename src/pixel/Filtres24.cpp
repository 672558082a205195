#include "pixel/Filtres24.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "pixel/BmpData24.h"
#include "pixel/Blur24.h"
#include "pixel/ColorUtils.h"
#include "pixel/Convolution.h"
#include "pixel/CpuFeatures.h"
#include "pixel/FastDiv.h"
#include "pixel/FiltresBmp.h"
#include "pixel/FilterEvent.h"
#include "pixel/MatrixConst.h"
#include "pixel/Parallel.h"
#include "pixel/PixelRuns.h"
#include "pixel/ScanMan.h"
#include "pixel/RectUtils.h"
#include "platform/Arith.h"

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

namespace {

// Cuts R to the bitmap; false when there is nothing to work on.
bool ClipTo24(TBitmap* Bitmap, TRect& R) {
  if (!Bitmap || Bitmap->Empty() || Bitmap->PixelFormat() != TPixelFormat::pf24bit) return false;
  ClipRectToBitmap(R, Bitmap);
  return !R.IsEmpty();
}

inline uint8_t ByteOf(int64_t V) { return static_cast<uint8_t>(V < 0 ? 0 : (V > 255 ? 255 : V)); }

// The three products of the luminosity sum, exactly as computed pixel by pixel.
struct TLumTables {
  double B[256], G[256], R[256];
  TLumTables() {
    for (int v = 0; v < 256; ++v) {
      B[v] = 0.11 * v;
      G[v] = 0.59 * v;
      R[v] = 0.3 * v;
    }
  }
};
const TLumTables& LumTables() {
  static const TLumTables T;
  return T;
}
inline int Lum(const TLumTables& T, const uint8_t* P) { return static_cast<int>((T.B[P[0]] + T.G[P[1]]) + T.R[P[2]]); }

// Calls Fn(row start, pixel count) for every row of the rectangle, the rows split into
// bands on the cores: only for work that touches each pixel alone.
template <typename F>
void ForEachRowInBands(TBitmap* Bitmap, const TRect& R, F&& Fn) {
  const ptrdiff_t Stride = Bitmap->RowStride();
  uint8_t* First = Bitmap->ScanLine(R.Top) + static_cast<ptrdiff_t>(R.Left) * 3;
  const size_t W = size_t(R.Width());
  Parallel::ForBands(R.Height(), Parallel::RowsPerBand(R.Width()), [&](int Begin, int End) {
    uint8_t* Row = First + Stride * Begin;
    for (int y = Begin; y < End; ++y, Row += Stride) Fn(Row, W);
  });
}

// Every byte of the rectangle through one table, as a plain byte run per row.
void MapBytes(TBitmap* Bitmap, const TRect& R, const uint8_t* Table) {
  ForEachRowInBands(Bitmap, R, [Table](uint8_t* Row, size_t W) { PixelRuns::MapBytes(Row, W * 3, Table); });
}

// Each channel through its own table.
void MapChannels(TBitmap* Bitmap, const TRect& R, const uint8_t* TableR, const uint8_t* TableG,
                 const uint8_t* TableB) {
  ForEachRowInBands(Bitmap, R, [=](uint8_t* Row, size_t W) { PixelRuns::MapChannels(Row, W, TableB, TableG, TableR); });
}

// Calls F(row start, pixel count) for every row of the rectangle, in order on this thread
// (for work that adds up over the rows).
template <typename F>
void ForEachRow(TBitmap* Bitmap, const TRect& R, F&& Fn) {
  const ptrdiff_t Stride = Bitmap->RowStride();
  uint8_t* Row = Bitmap->ScanLine(R.Top) + static_cast<ptrdiff_t>(R.Left) * 3;
  for (int y = R.Top; y < R.Bottom; ++y, Row += Stride) Fn(Row, size_t(R.Width()));
}

// Calls F(pixel bytes) for every pixel of the rectangle; each pixel alone, in bands on
// the cores.
template <typename F>
void ForEachPixel(TBitmap* Bitmap, const TRect& R, F&& Fn) {
  ForEachRowInBands(Bitmap, R, [&](uint8_t* Row, size_t W) {
    uint8_t* P = Row;
    for (size_t x = 0; x < W; ++x, P += 3) Fn(P);
  });
}

void MakeMixTable(int Color, int Percent, TToneTable& T) {
  for (int v = 0; v < 256; ++v) T[v] = ByteOf(v + Percent * (Color - v) / 100);
}

// Brightness within Low..High, identity outside.
void MakeBalanceTable(int Percent, int Low, int High, TToneTable& T) {
  MakeBrightnessTable(Percent, T);
  for (int v = 0; v < 256; ++v) T[v] = (v < Low || v > High) ? uint8_t(v) : uint8_t(EnsureRange<int>(T[v], Low, High));
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Tables

void MakeBrightnessTable(int Percent, TToneTable& T) {
  const int64_t P = Percent;
  for (int64_t v = 0; v < 256; ++v) T[v] = ByteOf(P < 0 ? v + P * v / 100 : v + (255 - v) * P / 100);
}

void MakeContrastTable(int Percent, TToneTable& T) {
  const int64_t P = Percent;
  for (int64_t v = 0; v < 256; ++v) T[v] = ByteOf(v + P * (v - 128) / 100);
}

void MakePosterizeTable(int Step, TToneTable& T) {
  for (int v = 0; v < 256; ++v) {
    if (Step < 2)
      T[v] = uint8_t(v);
    else if (v < Step)
      T[v] = 0;
    else if (v > 255 - Step)
      T[v] = 255;
    else
      T[v] = ByteOf(Step * (v / Step));
  }
}

void MakeGammaTable(double G, TToneTable& T) {
  for (int v = 0; v < 256; ++v) {
    if (G == 0) {
      T[v] = uint8_t(v);
      continue;
    }
    const double X = 255 * std::pow(v / 255.0, 1 / G);
    T[v] = !(X > 0) ? 0 : (X >= 255 ? 255 : uint8_t(Trunc(X)));  // NaN counts as 0
  }
}

void MakeLevelsTable(double G, int InLow, int InHigh, int OutLow, int OutHigh, TToneTable& T) {
  for (int v = 0; v < 256; ++v) {
    if (G == 0) {
      T[v] = uint8_t(v);
      continue;
    }
    int64_t t;
    if (v <= InLow)
      t = 0;
    else if (InHigh <= InLow)
      t = OutHigh;  // a range of one step: everything above InLow is at the top
    else {
      const double X = OutLow + (OutHigh - double(OutLow)) * std::pow(double(v - InLow) / (InHigh - InLow), 1 / G);
      // Kept within integer range before the cut; the limits below decide anyway.
      t = Trunc64(std::clamp(X, -1e12, 1e12));
    }
    if (t < OutLow)
      t = OutLow;
    else if (t > OutHigh)
      t = OutHigh;
    T[v] = ByteOf(t);
  }
}

// ---------------------------------------------------------------------------------------
// Colour mixing and grey

void MixColor(TBitmap* Bitmap, TColor Color, int Percent, TRect R) {
  if (Percent == 0 || !ClipTo24(Bitmap, R)) return;
  Percent = EnsureRange(Percent, -100, 100);
  const TRGB C = ColorToTRGB(Color);
  if (Percent == 100) {
    // The whole way to the colour: the pixels are only written.
    ForEachRowInBands(Bitmap, R, [C](uint8_t* Row, size_t W) {
      TRGB* P = reinterpret_cast<TRGB*>(Row);
      std::fill(P, P + W, C);
    });
    return;
  }
  TToneTable TR, TG, TB;
  MakeMixTable(C.Red, Percent, TR);
  MakeMixTable(C.Green, Percent, TG);
  MakeMixTable(C.Blue, Percent, TB);
  MapChannels(Bitmap, R, TR, TG, TB);
}

void GrayScale(TBitmap* Bitmap, TRect R) {
  if (!ClipTo24(Bitmap, R)) return;
  ForEachRowInBands(Bitmap, R, [](uint8_t* Row, size_t N) { PixelRuns::GreyRun(Row, N); });
}

void GrayScaleMode(TBitmap* Bitmap, int Mode, TRect R) {
  if (!ClipTo24(Bitmap, R)) return;
  const TLumTables& T = LumTables();
  ForEachPixel(Bitmap, R, [&T, Mode](uint8_t* P) {
    const int B = P[0], G = P[1], Rd = P[2];
    int g;
    switch (Mode) {
      case 1: g = (B + G + Rd) / 3; break;
      case 2: g = Rd; break;
      case 3: g = G; break;
      case 4: g = B; break;
      case 5: g = std::max({B, G, Rd}); break;
      case 6: g = std::min({B, G, Rd}); break;
      case 7:
      case 8: {
        int H, S, V;
        RGBToHSV(Rd, G, B, H, S, V);
        g = Mode == 7 ? std::abs(H - 180) * 255 / 180 : S;
        break;
      }
      default: g = Lum(T, P); break;
    }
    P[0] = P[1] = P[2] = ByteOf(g);
  });
}

void Negative(TBitmap* Bitmap, TRect R) {
  if (!ClipTo24(Bitmap, R)) return;
  // 255 - b, written as the complement so that the row runs as wide words.
  ForEachRowInBands(Bitmap, R, [](uint8_t* Row, size_t W) {
    const size_t N = W * 3;
    for (size_t i = 0; i < N; ++i) Row[i] = uint8_t(~Row[i]);
  });
}

void Posterize(TBitmap* Bitmap, int Step, TRect R) {
  if (Step < 2 || !ClipTo24(Bitmap, R)) return;
  TToneTable T;
  MakePosterizeTable(Step, T);
  MapBytes(Bitmap, R, T);
}

void Brightness(TBitmap* Bitmap, int Percent, TRect R) {
  if (Percent == 0 || !ClipTo24(Bitmap, R)) return;
  TToneTable T;
  MakeBrightnessTable(Percent, T);
  MapBytes(Bitmap, R, T);
}

void BrightnessRGB(TBitmap* Bitmap, int PercentR, int PercentG, int PercentB, TRect R) {
  if ((PercentR == 0 && PercentG == 0 && PercentB == 0) || !ClipTo24(Bitmap, R)) return;
  TToneTable TR, TG, TB;
  MakeBrightnessTable(PercentR, TR);
  MakeBrightnessTable(PercentG, TG);
  MakeBrightnessTable(PercentB, TB);
  MapChannels(Bitmap, R, TR, TG, TB);
}

void ColorBalance(TBitmap* Bitmap, int PercentR, int PercentG, int PercentB, int Low, int High, TRect R) {
  Low = EnsureRange(Low, 0, 255);
  High = EnsureRange(High, 0, 255);
  if (High <= Low || !ClipTo24(Bitmap, R)) return;
  TToneTable TR, TG, TB;
  MakeBalanceTable(PercentR, Low, High, TR);
  MakeBalanceTable(PercentG, Low, High, TG);
  MakeBalanceTable(PercentB, Low, High, TB);
  MapChannels(Bitmap, R, TR, TG, TB);
}

void Contrast(TBitmap* Bitmap, int Percent, TRect R) {
  if (Percent == 0 || !ClipTo24(Bitmap, R)) return;
  // The same table on the three channels: one byte run.
  TToneTable T;
  MakeContrastTable(Percent, T);
  MapBytes(Bitmap, R, T);
}

void ContrastRGB(TBitmap* Bitmap, int PercentR, int PercentG, int PercentB, TRect R) {
  if ((PercentR == 0 && PercentG == 0 && PercentB == 0) || !ClipTo24(Bitmap, R)) return;
  TToneTable TR, TG, TB;
  MakeContrastTable(PercentR, TR);
  MakeContrastTable(PercentG, TG);
  MakeContrastTable(PercentB, TB);
  MapChannels(Bitmap, R, TR, TG, TB);
}

void Saturation(TBitmap* Bitmap, int Percent, TRect R) { SaturationRGB(Bitmap, Percent, Percent, Percent, R); }

namespace {

// The pixels from which SaturationRGB looks its results up.
constexpr int64_t SaturationTableArea = int64_t{1} << 16;

}  // namespace

void SaturationRGB(TBitmap* Bitmap, int PercentR, int PercentG, int PercentB, TRect R) {
  if ((PercentR == 0 && PercentG == 0 && PercentB == 0) || !ClipTo24(Bitmap, R)) return;
  if (PercentR == PercentB && PercentG == PercentB) {
    ForEachRowInBands(Bitmap, R, [PercentB](uint8_t* Row, size_t W) { PixelRuns::Saturate(Row, W, PercentB); });
    return;
  }
  const TLumTables& T = LumTables();
  // Each channel moves by (value - luminosity) x percent / 100, taken from a table over
  // the 511 differences; a move past 256 either way gives 255 or 0 whatever the value,
  // so the table keeps it within that.
  struct TMoves {
    int16_t Of[511];
    explicit TMoves(int Percent) {
      for (int64_t d = -255; d <= 255; ++d)
        Of[d + 255] = static_cast<int16_t>(std::clamp<int64_t>(d * Percent / 100, -256, 256));
    }
    uint8_t Apply(int V, int L) const { return ByteOf(V + Of[V - L + 255]); }
  };
  const TMoves MB(PercentB), MG(PercentG), MR(PercentR);
  if (int64_t(R.Width()) * R.Height() < SaturationTableArea) {
    ForEachPixel(Bitmap, R, [&](uint8_t* P) {
      const int L = Lum(T, P);
      P[0] = MB.Apply(P[0], L);
      P[1] = MG.Apply(P[1], L);
      P[2] = MR.Apply(P[2], L);
    });
    return;
  }
  // Over a large area each channel's new byte is looked up by luminosity and byte (one
  // table for the channels that move alike).
  auto Results = [](const TMoves& M) {
    std::vector<uint8_t> Out(size_t(256) * 256);
    for (int L = 0; L < 256; ++L)
      for (int V = 0; V < 256; ++V) Out[size_t(L) << 8 | size_t(V)] = M.Apply(V, L);
    return Out;
  };
  const std::vector<uint8_t> OfB = Results(MB);
  const std::vector<uint8_t> OfG = PercentG == PercentB ? std::vector<uint8_t>() : Results(MG);
  const std::vector<uint8_t> OfR = PercentR == PercentB ? std::vector<uint8_t>() : Results(MR);
  const uint8_t* TB = OfB.data();
  const uint8_t* TG = OfG.empty() ? TB : OfG.data();
  const uint8_t* TR = OfR.empty() ? TB : OfR.data();
  ForEachPixel(Bitmap, R, [&](uint8_t* P) {
    const size_t L = size_t(Lum(T, P)) << 8;
    P[0] = TB[L | P[0]];
    P[1] = TG[L | P[1]];
    P[2] = TR[L | P[2]];
  });
}

void StretchToneRange(TBitmap* Bitmap, int Percent, int Low, int High, int Pivot, TRect R) {
  if (Percent == 0 || Pivot < 0 || Pivot > 255 || Low < 0 || High > 255 || Low >= High) return;
  if (!ClipTo24(Bitmap, R)) return;
  TToneTable T;
  const int64_t P = Percent;
  for (int v = 0; v < 256; ++v) {
    if (v < Low || v > High)
      T[v] = uint8_t(v);
    else
      T[v] = uint8_t(EnsureRange<int64_t>((v - Pivot) * P / 100 + v, Low, High));
  }
  MapBytes(Bitmap, R, T);
}

void Gamma(TBitmap* Bitmap, double G, TRect R) { GammaRGB(Bitmap, G, G, G, R); }

void GammaThenSaturation(TBitmap* Bitmap, double G, int Percent, TRect R) {
  if (G == 0 || !std::isfinite(G) || G == 1 || Percent == 0) {
    Gamma(Bitmap, G, R);
    Saturation(Bitmap, Percent, R);
    return;
  }
  if (!ClipTo24(Bitmap, R)) return;
  TToneTable T;
  MakeGammaTable(G, T);
  ForEachRowInBands(Bitmap, R, [&T, Percent](uint8_t* Row, size_t W) {
    PixelRuns::MapBytes(Row, W * 3, T);
    PixelRuns::Saturate(Row, W, Percent);
  });
}

void GammaRGB(TBitmap* Bitmap, double GammaR, double GammaG, double GammaB, TRect R) {
  if (GammaR == 0 || GammaG == 0 || GammaB == 0) return;
  if (!std::isfinite(GammaR) || !std::isfinite(GammaG) || !std::isfinite(GammaB)) return;
  if (GammaR == 1 && GammaG == 1 && GammaB == 1) return;
  if (!ClipTo24(Bitmap, R)) return;
  TToneTable TR, TG, TB;
  MakeGammaTable(GammaR, TR);
  if (GammaG == GammaR && GammaB == GammaR) {
    MapBytes(Bitmap, R, TR);
    return;
  }
  MakeGammaTable(GammaG, TG);
  MakeGammaTable(GammaB, TB);
  MapChannels(Bitmap, R, TR, TG, TB);
}

void Levels(TBitmap* Bitmap, double G, int InLow, int InHigh, int OutLow, int OutHigh, TRect R) {
  if (G == 0 || !ClipTo24(Bitmap, R)) return;
  TToneTable T;
  MakeLevelsTable(G, InLow, InHigh, OutLow, OutHigh, T);
  MapBytes(Bitmap, R, T);
}

void LevelsRGB(TBitmap* Bitmap, double GammaR, int InLowR, int InHighR, int OutLowR, int OutHighR, double GammaG,
               int InLowG, int InHighG, int OutLowG, int OutHighG, double GammaB, int InLowB, int InHighB,
               int OutLowB, int OutHighB, TRect R) {
  if (GammaR == 0 || GammaG == 0 || GammaB == 0 || !ClipTo24(Bitmap, R)) return;
  TToneTable TR, TG, TB;
  MakeLevelsTable(GammaR, InLowR, InHighR, OutLowR, OutHighR, TR);
  MakeLevelsTable(GammaG, InLowG, InHighG, OutLowG, OutHighG, TG);
  MakeLevelsTable(GammaB, InLowB, InHighB, OutLowB, OutHighB, TB);
  MapChannels(Bitmap, R, TR, TG, TB);
}

namespace {

// The pixels from which Duotone reads its bounds from LeastRedAbove.
constexpr int64_t DuotoneTableArea = int64_t{1} << 16;

// For each blue and green byte (blue x 256 + green), the least red byte whose pixel's
// luminance (Lum) lies above Threshold, 256 when none does. The luminance grows with the
// red byte, and the least red byte shrinks as the green one grows.
// One more entry past the end, read by the 32-bit gathers of the last index.
std::vector<uint16_t> LeastRedAbove(const TLumTables& T, int Threshold) {
  std::vector<uint16_t> Least(size_t(256) * 256 + 1);
  for (int b = 0; b < 256; ++b) {
    int r = 256;
    for (int g = 0; g < 256; ++g) {
      for (; r > 0; --r) {
        const uint8_t P[3] = {uint8_t(b), uint8_t(g), uint8_t(r - 1)};
        if (Lum(T, P) <= Threshold) break;
      }
      Least[size_t(b) << 8 | size_t(g)] = uint16_t(r);
    }
  }
  return Least;
}

#if defined(__x86_64__) && defined(__GNUC__)
// A colour's bytes four times in each half, then four zero bytes.
__attribute__((target("avx2"))) inline __m256i FourPixels(TRGB C) {
  const char b = char(C.Blue), g = char(C.Green), r = char(C.Red);
  return _mm256_setr_epi8(b, g, r, b, g, r, b, g, r, b, g, r, 0, 0, 0, 0,  //
                          b, g, r, b, g, r, b, g, r, b, g, r, 0, 0, 0, 0);
}

// Eight pixels at a time: each one's least red byte gathered by its blue and green bytes,
// then its three bytes from the colour its comparison picks. Reads the 24 bytes of the
// eight source pixels before it writes the 24 of the destination (the two may be the same
// row). Returns the pixels done.
__attribute__((target("avx2"))) size_t DuotoneRowAvx2(const uint8_t* S, uint8_t* D, size_t W, const uint16_t* Least,
                                                      TRGB Below, TRGB Above) {
  const __m256i IndexOrder = _mm256_setr_epi8(1, 0, -1, -1, 4, 3, -1, -1, 7, 6, -1, -1, 10, 9, -1, -1,  //
                                              5, 4, -1, -1, 8, 7, -1, -1, 11, 10, -1, -1, 14, 13, -1, -1);
  const __m256i RedOrder = _mm256_setr_epi8(2, -1, -1, -1, 5, -1, -1, -1, 8, -1, -1, -1, 11, -1, -1, -1,  //
                                            6, -1, -1, -1, 9, -1, -1, -1, 12, -1, -1, -1, 15, -1, -1, -1);
  const __m256i Spread = _mm256_setr_epi8(0, 0, 0, 4, 4, 4, 8, 8, 8, 12, 12, 12, -1, -1, -1, -1,  //
                                          0, 0, 0, 4, 4, 4, 8, 8, 8, 12, 12, 12, -1, -1, -1, -1);
  const __m256i Low = FourPixels(Below), High = FourPixels(Above);
  const __m256i Word = _mm256_set1_epi32(0xFFFF);
  const int* Table = reinterpret_cast<const int*>(Least);
  size_t x = 0;
  for (; x + 8 <= W; x += 8, S += 24, D += 24) {
    const __m128i A = _mm_loadu_si128(reinterpret_cast<const __m128i*>(S));
    const __m128i B = _mm_loadu_si128(reinterpret_cast<const __m128i*>(S + 8));
    const __m256i V = _mm256_set_m128i(B, A);
    const __m256i Index = _mm256_shuffle_epi8(V, IndexOrder);
    const __m256i Red = _mm256_shuffle_epi8(V, RedOrder);
    const __m256i L = _mm256_and_si256(_mm256_i32gather_epi32(Table, Index, 2), Word);
    const __m256i NotAbove = _mm256_cmpgt_epi32(L, Red);
    const __m256i Out = _mm256_blendv_epi8(High, Low, _mm256_shuffle_epi8(NotAbove, Spread));
    const __m128i O0 = _mm256_castsi256_si128(Out), O1 = _mm256_extracti128_si256(Out, 1);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(D), O0);
    const int T0 = _mm_extract_epi32(O0, 2);
    std::memcpy(D + 8, &T0, 4);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(D + 12), O1);
    const int T1 = _mm_extract_epi32(O1, 2);
    std::memcpy(D + 20, &T1, 4);
  }
  return x;
}
#endif

}  // namespace

void Duotone(TBitmap* Bitmap, int Threshold, TColor Color1, TColor Color2, TRect R) {
  DuotoneFrom(Bitmap, Bitmap, Threshold, Color1, Color2, R);
}

void DuotoneFrom(const TBitmap* Source, TBitmap* Dest, int Threshold, TColor Color1, TColor Color2, TRect R) {
  if (Threshold <= 0) {
    MixColor(Dest, Color2, 100, R);
    return;
  }
  if (Threshold >= 255) {
    MixColor(Dest, Color1, 100, R);
    return;
  }
  if (!ClipTo24(Dest, R)) return;
  if (!Source || Source->PixelFormat() != TPixelFormat::pf24bit || Source->Width() != Dest->Width() ||
      Source->Height() != Dest->Height())
    return;
  const size_t W = size_t(R.Width());
  const size_t Left = size_t(R.Left) * 3;
  // Each pixel is read before it is written: the source may be the picture itself.
  auto EachRow = [&](auto&& Row) {
    Parallel::ForBands(R.Height(), Parallel::RowsPerBand(R.Width()), [&](int Begin, int End) {
      for (int y = R.Top + Begin; y < R.Top + End; ++y) Row(Source->ScanLine(y) + Left, Dest->ScanLine(y) + Left);
    });
  };
  if (int64_t(R.Width()) * R.Height() < DuotoneTableArea) {
    // The colour is picked by index rather than by a branch: on a photograph the two sides
    // of the threshold alternate too irregularly for a branch to be guessed.
    const TLumTables& T = LumTables();
    const TRGB Colors[2] = {ColorToTRGB(Color1), ColorToTRGB(Color2)};
    EachRow([&](const uint8_t* S, uint8_t* D) {
      for (size_t x = 0; x < W; ++x, S += 3, D += 3) {
        const TRGB& C = Colors[Lum(T, S) > Threshold ? 1 : 0];
        D[0] = C.Blue;
        D[1] = C.Green;
        D[2] = C.Red;
      }
    });
    return;
  }
  // Over a large area through the table of the least red byte above the threshold.
  const TDuotoneRows Rows(Threshold, Color1, Color2);
  EachRow([&](const uint8_t* S, uint8_t* D) { Rows.Row(S, D, W); });
}

TDuotoneRows::TDuotoneRows(int Threshold, TColor Color1, TColor Color2)
    : FFill(Threshold <= 0 ? 1 : Threshold >= 255 ? 0 : -1), FColors{ColorToTRGB(Color1), ColorToTRGB(Color2)} {
  if (FFill < 0) FLeast = LeastRedAbove(LumTables(), Threshold);
#if defined(__x86_64__) && defined(__GNUC__)
  FWide = CpuHasAvx2();
#endif
}

void TDuotoneRows::Row(const uint8_t* S, uint8_t* D, size_t W) const {
  if (FFill >= 0) {
    std::fill(reinterpret_cast<TRGB*>(D), reinterpret_cast<TRGB*>(D) + W, FColors[FFill]);
    return;
  }
  const uint16_t* L = FLeast.data();
  size_t x = 0;
#if defined(__x86_64__) && defined(__GNUC__)
  if (FWide) {
    x = DuotoneRowAvx2(S, D, W, L, FColors[0], FColors[1]);
    S += x * 3;
    D += x * 3;
  }
#endif
  for (; x < W; ++x, S += 3, D += 3) {
    const TRGB& C = FColors[S[2] >= L[size_t(S[0]) << 8 | S[1]] ? 1 : 0];
    D[0] = C.Blue;
    D[1] = C.Green;
    D[2] = C.Red;
  }
}

void DitherBW(TBitmap* Bitmap, TRect R) {
  if (!ClipTo24(Bitmap, R)) return;
  auto Grey = [](uint8_t* P, int V) { P[0] = P[1] = P[2] = ByteOf(V); };
  for (int y = R.Top; y <= R.Bottom - 2; ++y) {
    uint8_t* Row = Bitmap->ScanLine(y);
    uint8_t* Next = Bitmap->ScanLine(y + 1);
    for (int x = R.Left + 1; x <= R.Right - 2; ++x) {
      uint8_t* P = Row + x * 3;
      const int E = P[0];
      const int New = E < 128 ? 0 : 255;
      P[0] = P[1] = P[2] = uint8_t(New);
      const int Err = E - New;
      Grey(P + 3, P[3] + Err * 7 / 16);
      uint8_t* Q = Next + x * 3;
      Grey(Q - 3, Q[-3] + Err * 3 / 16);
      Grey(Q, Q[0] + Err * 5 / 16);
      Grey(Q + 3, Q[3] + Err / 16);
    }
  }
}

// ---------------------------------------------------------------------------------------
// Measurements

void ChannelBounds(TBitmap* Bitmap, TRect R, uint8_t& MinR, uint8_t& MaxR, uint8_t& MinG, uint8_t& MaxG,
                   uint8_t& MinB, uint8_t& MaxB) {
  MinR = MinG = MinB = 255;
  MaxR = MaxG = MaxB = 0;
  if (!ClipTo24(Bitmap, R)) return;
  PixelRuns::TChannelBounds CB;
  ForEachRow(Bitmap, R, [&CB](uint8_t* Row, size_t N) { PixelRuns::Bounds(Row, N, CB); });
  MinB = CB.Min[0], MaxB = CB.Max[0], MinG = CB.Min[1], MaxG = CB.Max[1], MinR = CB.Min[2], MaxR = CB.Max[2];
}

void LuminosityBounds(TBitmap* Bitmap, TRect R, uint8_t& Min, uint8_t& Max) {
  Min = 255;
  Max = 0;
  if (!ClipTo24(Bitmap, R)) return;
  uint8_t Mn = 255, Mx = 0;
  ForEachRow(Bitmap, R, [&](uint8_t* Row, size_t N) { PixelRuns::LumBounds(Row, N, Mn, Mx); });
  Min = Mn;
  Max = Mx;
}

void ChannelMeans(TBitmap* Bitmap, TRect R, uint8_t Low, uint8_t High, uint8_t& MeanR, uint8_t& MeanG,
                  uint8_t& MeanB) {
  if (!ClipTo24(Bitmap, R)) return;
  PixelRuns::TChannelSums S;
  ForEachRow(Bitmap, R, [&](uint8_t* Row, size_t N) { PixelRuns::RangeSums(Row, N, Low, High, S); });
  uint8_t* Out[3] = {&MeanB, &MeanG, &MeanR};
  for (int c = 0; c < 3; ++c)
    if (S.Count[c] > 0) *Out[c] = uint8_t(S.Sum[c] / S.Count[c]);
}

void CountToneZones(TBitmap* Bitmap, TRect R, uint8_t Low, uint8_t High, int& Below, int& Inside, int& Above) {
  if (!ClipTo24(Bitmap, R)) return;
  uint64_t NBelow = 0, NAbove = 0;
  ForEachRow(Bitmap, R, [&](uint8_t* Row, size_t N) { PixelRuns::LumZones(Row, N, Low, High, NBelow, NAbove); });
  const uint64_t NAll = uint64_t(R.Width()) * uint64_t(R.Height());
  Below = int(NBelow);
  Above = int(NAbove);
  Inside = int(NAll - NBelow - NAbove);
}

// ---- Colour, noise and pixel effects ----

namespace {

// Cuts R to the bitmap; false when nothing is left to do on a 24-bit bitmap.
bool PrepareRect(const TBitmap* Bitmap, TRect& R) {
  if (!Bitmap || Bitmap->PixelFormat() != TPixelFormat::pf24bit) return false;
  ClipRectToBitmap(R, Bitmap);
  return !R.IsEmpty();
}

// Runs Proc(pixel) on every pixel of the prepared rectangle.
template <typename PixelProc>
void ForEachRGB(TBitmap* Bitmap, const TRect& R, PixelProc&& Proc) {
  for (int y = R.Top; y < R.Bottom; ++y) {
    TRGB* Row = RGBRow(Bitmap, y);
    for (int x = R.Left; x < R.Right; ++x) Proc(Row[x]);
  }
}

// As ForEachRGB, the rows split into bands on the cores: only for work that touches each
// pixel alone and keeps no state from pixel to pixel.
template <typename PixelProc>
void ForEachRGBInBands(TBitmap* Bitmap, const TRect& R, const PixelProc& Proc) {
  Parallel::ForBands(R.Height(), Parallel::RowsPerBand(R.Width()), [&](int Begin, int End) {
    for (int y = R.Top + Begin; y < R.Top + End; ++y) {
      TRGB* Row = RGBRow(Bitmap, y);
      for (int x = R.Left; x < R.Right; ++x) Proc(Row[x]);
    }
  });
}

}  // namespace

void AddNoise(TBitmap* Bitmap, int Range, TRect Rect) {
  if (Range < 1 || !PrepareRect(Bitmap, Rect)) return;
  Randomize();
  const int Half = Range / 2;
  for (int y = Rect.Top; y < Rect.Bottom; ++y) {
    uint8_t* Row = Bitmap->ScanLine(y);
    for (int i = Rect.Left * 3; i < Rect.Right * 3; ++i) Row[i] = ClampByte(Row[i] + Random(Range) - Half);
  }
}

namespace {

// The seed of the generator Steps draws after S.
uint32_t SeedAfter(uint32_t S, uint64_t Steps) { return RandSeedAfter(S, Steps); }

#if defined(__x86_64__) && defined(__GNUC__)
using TEightSteps = TSeedSteps<32>;

// (seed x Range) div 2^32 in every lane: the even lanes' products shifted down, the odd
// lanes' high halves where they stand.
__attribute__((target("avx2"))) inline __m256i DrawsOf(__m256i V, __m256i R) {
  const __m256i Even = _mm256_srli_epi64(_mm256_mul_epu32(V, R), 32);
  const __m256i Odd = _mm256_mul_epu32(_mm256_srli_epi64(V, 32), R);
  return _mm256_blend_epi32(Even, Odd, 0xAA);
}

// V stepped on by the step that J's entry K - 1 composes.
__attribute__((target("avx2"))) inline __m256i StepOn(__m256i V, const TEightSteps& J, int K) {
  return _mm256_add_epi32(_mm256_mullo_epi32(V, _mm256_set1_epi32(int(J.Mult[K - 1]))),
                          _mm256_set1_epi32(int(J.Plus[K - 1])));
}

__attribute__((target("avx2"))) void DrawsBelowAvx2(uint32_t& S, uint32_t Range, int Count, int32_t* Out) {
  static constexpr TEightSteps J;
  const __m256i R = _mm256_set1_epi32(int(Range));
  // Lane k holds the seed of draw k + 1 from S.
  __m256i V = _mm256_add_epi32(_mm256_mullo_epi32(_mm256_set1_epi32(int(S)),
                                                  _mm256_load_si256(reinterpret_cast<const __m256i*>(J.Mult))),
                               _mm256_load_si256(reinterpret_cast<const __m256i*>(J.Plus)));
  int i = 0;
  if (Count >= 32) {
    // Four runs of eight seeds stepped on by 32 each: four chains of products that do
    // not wait on one another.
    __m256i V1 = StepOn(V, J, 8), V2 = StepOn(V, J, 16), V3 = StepOn(V, J, 24);
    for (; i + 32 <= Count; i += 32) {
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(Out + i), DrawsOf(V, R));
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(Out + i + 8), DrawsOf(V1, R));
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(Out + i + 16), DrawsOf(V2, R));
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(Out + i + 24), DrawsOf(V3, R));
      S = uint32_t(_mm256_extract_epi32(V3, 7));
      V = StepOn(V, J, 32);
      V1 = StepOn(V1, J, 32);
      V2 = StepOn(V2, J, 32);
      V3 = StepOn(V3, J, 32);
    }
  }
  for (; i + 8 <= Count; i += 8) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(Out + i), DrawsOf(V, R));
    S = uint32_t(_mm256_extract_epi32(V, 7));
    V = StepOn(V, J, 8);
  }
  for (; i < Count; ++i) Out[i] = RandomFrom(S, Range);
}
#endif

// Out[i] = the next Count draws below Range from the seed S, which they advance: what
// RandomFrom gives one after the other, eight at a time where the processor has AVX2.
void DrawsBelow(uint32_t& S, uint32_t Range, int Count, int32_t* Out) {
#if defined(__x86_64__) && defined(__GNUC__)
  if (CpuHasAvx2()) {
    DrawsBelowAvx2(S, Range, Count, Out);
    return;
  }
#endif
  for (int i = 0; i < Count; ++i) Out[i] = RandomFrom(S, Range);
}

// Each of Count pixels at Row moved by its draw less Half on all three channels, over
// plain bytes so that the compiler can take many pixels at a time.
GW_HOT_CLONES void AddNoiseRow(uint8_t* __restrict Row, const int32_t* __restrict Draws, int Count, int Half) {
  for (int x = 0; x < Count; ++x) {
    const int N = Draws[x] - Half;
    Row[3 * x] = ClampByte(Row[3 * x] + N);
    Row[3 * x + 1] = ClampByte(Row[3 * x + 1] + N);
    Row[3 * x + 2] = ClampByte(Row[3 * x + 2] + N);
  }
}

#if defined(__x86_64__) && defined(__GNUC__)
// AddNoiseRow sixteen pixels at a time while sixteen are left; returns the pixels done.
// Each pixel's move is split into its rise and its fall, each limited to a byte (a move
// of a byte or more takes any byte to the end), spread to the pixel's three bytes and
// added, then taken away, with saturation.
__attribute__((target("avx2"))) int AddNoiseRowAvx2(uint8_t* Row, const int32_t* Draws, int Count, int Half) {
  // Byte j of the 16-byte piece p of 16 pixels belongs to pixel (16 p + j) div 3.
  alignas(16) static const uint8_t Spread[3][16] = {{0, 0, 0, 1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4, 5},
                                                    {5, 5, 6, 6, 6, 7, 7, 7, 8, 8, 8, 9, 9, 9, 10, 10},
                                                    {10, 11, 11, 11, 12, 12, 12, 13, 13, 13, 14, 14, 14, 15, 15, 15}};
  const __m256i H = _mm256_set1_epi32(Half), Zero = _mm256_setzero_si256();
  int x = 0;
  for (; x + 16 <= Count; x += 16) {
    const __m256i A = _mm256_sub_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(Draws + x)), H);
    const __m256i B = _mm256_sub_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(Draws + x + 8)), H);
    // The sixteen moves in order on 16-bit lanes (the pack works within halves).
    const __m256i N = _mm256_permute4x64_epi64(_mm256_packs_epi32(A, B), 0xD8);
    const __m256i Rise16 = _mm256_max_epi16(N, Zero), Fall16 = _mm256_max_epi16(_mm256_subs_epi16(Zero, N), Zero);
    const __m128i Rise = _mm_packus_epi16(_mm256_castsi256_si128(Rise16), _mm256_extracti128_si256(Rise16, 1));
    const __m128i Fall = _mm_packus_epi16(_mm256_castsi256_si128(Fall16), _mm256_extracti128_si256(Fall16, 1));
    for (int p = 0; p < 3; ++p) {
      const __m128i To = _mm_load_si128(reinterpret_cast<const __m128i*>(Spread[p]));
      __m128i* Q = reinterpret_cast<__m128i*>(Row + 3 * x + 16 * p);
      _mm_storeu_si128(Q, _mm_subs_epu8(_mm_adds_epu8(_mm_loadu_si128(Q), _mm_shuffle_epi8(Rise, To)),
                                        _mm_shuffle_epi8(Fall, To)));
    }
  }
  return x;
}
#endif

}  // namespace

void AddNoiseUniformRow(uint8_t* Row, int Count, int Range, uint32_t& S, int32_t* Draws) {
  DrawsBelow(S, uint32_t(Range), Count, Draws);
  int x = 0;
#if defined(__x86_64__) && defined(__GNUC__)
  if (CpuHasAvx2()) x = AddNoiseRowAvx2(Row, Draws, Count, Range / 2);
#endif
  AddNoiseRow(Row + size_t(x) * 3, Draws + x, Count - x, Range / 2);
}

void AddNoiseUniform(TBitmap* Bitmap, int Range, TRect Rect) {
  if (Range < 1 || !PrepareRect(Bitmap, Rect)) return;
  Randomize();
  // One draw per pixel, row by row: each band of rows starts from the seed the draws
  // before it leave, so the pixels are those of one thread.
  const uint32_t Start = Rng::RandSeed;
  const int W = Rect.Width();
  Parallel::ForBands(Rect.Height(), Parallel::RowsPerBand(W), [&](int Begin, int End) {
    uint32_t S = SeedAfter(Start, uint64_t(Begin) * uint64_t(W));
    std::vector<int32_t> Draws(size_t(W) + 8);
    for (int y = Rect.Top + Begin; y < Rect.Top + End; ++y)
      AddNoiseUniformRow(Bitmap->ScanLine(y) + size_t(Rect.Left) * 3, W, Range, S, Draws.data());
  });
  Rng::RandSeed = SeedAfter(Start, uint64_t(W) * uint64_t(Rect.Height()));
}

void Pixelate(TBitmap* Bitmap, int Size, TRect Rect) {
  if (Size <= 0 || !PrepareRect(Bitmap, Rect)) return;
  // Every pixel takes the colour of its cell's top left corner (cells on the picture's
  // grid). The rows of a cell stay in one band: its first row, written first, keeps the
  // corner colours the cell's other rows read.
  const int FirstCell = Rect.Top / Size, Cells = (Rect.Bottom - 1) / Size - FirstCell + 1;
  const int BandCells = std::max(1, Parallel::RowsPerBand(Rect.Width()) / Size);
  Parallel::ForBands(Cells, BandCells, [&](int Begin, int End) {
    for (int c = FirstCell + Begin; c < FirstCell + End; ++c) {
      const int Y0 = std::max(Rect.Top, c * Size), Y1 = std::min(Rect.Bottom, (c + 1) * Size);
      // The cell row's first row in the rectangle, then its other rows copied from it.
      const TRGB* Src = RGBRow(Bitmap, c * Size);
      TRGB* First = RGBRow(Bitmap, Y0);
      for (int x = Rect.Left, Corner = Size * (Rect.Left / Size); x < Rect.Right; Corner += Size) {
        const int Stop = std::min(Rect.Right, Corner + Size);
        const TRGB C = Src[Corner];
        for (; x < Stop; ++x) First[x] = C;
      }
      for (int y = Y0 + 1; y < Y1; ++y)
        std::memcpy(static_cast<void*>(RGBRow(Bitmap, y) + Rect.Left), First + Rect.Left,
                    size_t(Rect.Width()) * sizeof(TRGB));
    }
  });
}

void SetHueFromColor(TBitmap* Bitmap, TColor Color, TRect Rect) {
  if (!PrepareRect(Bitmap, Rect)) return;
  int HC, SC, VC;
  ColorToHSV(Color, HC, SC, VC);
  ForEachRGB(Bitmap, Rect, [&](TRGB& P) {
    int H, S, V, R, G, B;
    RGBToHSV(P.Red, P.Green, P.Blue, H, S, V);
    HSVToRGB(HC, S, V, R, G, B);
    P = MakeTRGB(static_cast<uint8_t>(R), static_cast<uint8_t>(G), static_cast<uint8_t>(B));
  });
}

void HueShift(TBitmap* Bitmap, int Degrees, TRect Rect) {
  if (Degrees == 0 || !PrepareRect(Bitmap, Rect)) return;
  ForEachRGB(Bitmap, Rect, [&](TRGB& P) {
    int H, S, V, R, G, B;
    RGBToHSV(P.Red, P.Green, P.Blue, H, S, V);
    H += Degrees;
    if (H < 0)
      H += 360;
    else if (H > 359)
      H -= 360;
    HSVToRGB(H, S, V, R, G, B);
    P = MakeTRGB(static_cast<uint8_t>(R), static_cast<uint8_t>(G), static_cast<uint8_t>(B));
  });
}

void ReplaceColor(TBitmap* Bitmap, TColor Color, TColor NewColor, int Tolerance, TRect Rect) {
  if (Tolerance < 0 || !PrepareRect(Bitmap, Rect)) return;
  const TRGB C = ColorToTRGB(Color), N = ColorToTRGB(NewColor);
  ForEachRGBInBands(Bitmap, Rect, [&](TRGB& P) {
    if (SameTRGB(P, C, Tolerance)) P = N;
  });
}

void ReplaceColorRange(TBitmap* Bitmap, TColor Color, TColor NewColor, int Tolerance, TRect Rect) {
  if (Tolerance < 0 || !PrepareRect(Bitmap, Rect)) return;
  const TRGB C = ColorToTRGB(Color);
  int HN, SN, VN;
  ColorToHSV(NewColor, HN, SN, VN);
  ForEachRGB(Bitmap, Rect, [&](TRGB& P) {
    if (!SameTRGB(P, C, Tolerance)) return;
    int H, S, V, R, G, B;
    RGBToHSV(P.Red, P.Green, P.Blue, H, S, V);
    HSVToRGB(HN, S, V, R, G, B);
    P = MakeTRGB(static_cast<uint8_t>(R), static_cast<uint8_t>(G), static_cast<uint8_t>(B));
  });
}

void SwapRGB(TBitmap* Bitmap, int Mode, TRect Rect) {
  if (!PrepareRect(Bitmap, Rect)) return;
  ForEachRGBInBands(Bitmap, Rect, [&](TRGB& P) {
    const uint8_t R = P.Red, G = P.Green, B = P.Blue;
    switch (Mode) {
      case 0: P = MakeTRGB(R, B, G); break;
      case 1: P = MakeTRGB(G, R, B); break;
      case 2: P = MakeTRGB(G, B, R); break;
      case 3: P = MakeTRGB(B, R, G); break;
      default: P = MakeTRGB(B, G, R); break;
    }
  });
}

void Emboss(const TBitmap* Src, TBitmap* Dest, int Direction, int Width, TColor Color, TRect Rect) {
  if (!Src || !PrepareRect(Dest, Rect)) return;
  // The source is read at the same places: it must be 24-bit and cover the rectangle.
  if (Src->PixelFormat() != TPixelFormat::pf24bit || Src->Width() < Rect.Right || Src->Height() < Rect.Bottom) return;
  const int W = Width;
  int DX, DY;
  switch (Direction) {
    case 0: DX = W; DY = 0; break;
    case 1: DX = W; DY = -W; break;
    case 2: DX = 0; DY = -W; break;
    case 3: DX = -W; DY = W; break;
    case 4: DX = -W; DY = 0; break;
    case 5: DX = W; DY = W; break;
    case 6: DX = 0; DY = W; break;
    default: DX = -W; DY = -W; break;
  }
  const TRGB C = ColorToTRGB(Color);
  for (int y = Rect.Top; y < Rect.Bottom; ++y) {
    const TRGB* S = RGBRow(Src, y);
    const int NY = y + DY;
    const bool RowInside = NY >= Rect.Top && NY < Rect.Bottom;
    const TRGB* NRow = RowInside ? RGBRow(Src, NY) : nullptr;
    TRGB* D = RGBRow(Dest, y);
    for (int x = Rect.Left; x < Rect.Right; ++x) {
      const int NX = x + DX;
      const TRGB& SP = S[x];
      const TRGB& NP = (RowInside && NX >= Rect.Left && NX < Rect.Right) ? NRow[NX] : SP;
      D[x].Blue = ClampByte(C.Blue + SP.Blue - NP.Blue);
      D[x].Green = ClampByte(C.Green + SP.Green - NP.Green);
      D[x].Red = ClampByte(C.Red + SP.Red - NP.Red);
    }
  }
}

void EmbossInPlace(TBitmap* Bitmap, int Direction, int Width, TColor Color, TRect Rect) {
  if (!Bitmap) return;
  TBitmap Copy;
  Copy.Assign(Bitmap);
  Emboss(&Copy, Bitmap, Direction, Width, Color, Rect);
}

void TintBitmapEx(TBitmap* Bitmap, TColor TransparentColor, TColor ReplaceColor, TColor TintColor, int Percent,
                  int Lighten) {
  TRect R = NoClipRect;
  if (Percent <= 0 || !PrepareRect(Bitmap, R)) return;
  Percent = std::min(Percent, 100);
  Lighten = std::min(Lighten, 100);
  const TRGB T = ColorToTRGB(TintColor), Key = ColorToTRGB(TransparentColor), Repl = ColorToTRGB(ReplaceColor);
  uint8_t TableB[256], TableG[256], TableR[256];
  for (int v = 0; v < 256; ++v) {
    TableB[v] = static_cast<uint8_t>(v + (T.Blue - v) * Percent / 100);
    TableG[v] = static_cast<uint8_t>(v + (T.Green - v) * Percent / 100);
    TableR[v] = static_cast<uint8_t>(v + (T.Red - v) * Percent / 100);
  }
  ForEachRGB(Bitmap, R, [&](TRGB& P) {
    // Within 7 of the transparent colour on each channel (ColorsInTolerance, on the row's bytes).
    if (SameTRGB(P, Key, 7)) {
      P = Repl;
      return;
    }
    int G = (P.Blue + P.Green + P.Red) / 3;
    if (Lighten > 0) G += (255 - G) * Lighten / 100;
    P = {TableB[G], TableG[G], TableR[G]};
  });
}

void TintBitmap(TBitmap* Bitmap, TColor TransparentColor, TColor TintColor, int Percent) {
  TintBitmapEx(Bitmap, TransparentColor, TransparentColor, TintColor, Percent, 0);
}

namespace {

// The products of the YCbCr conversion for every byte value, so that converting a pixel
// is nine look-ups and the conversion's own sums in its own order: the same floats as
// RGBToYCbCr gives, without its three divisions and nine products.
struct TYCbCrTables {
  float YR[256], YG[256], YB[256], CbR[256], CbG[256], CbB[256], CrR[256], CrG[256], CrB[256];
  TYCbCrTables() {
    for (int v = 0; v < 256; ++v) {
      const float X = v / 255.0f;
      YR[v] = 0.299f * X;
      YG[v] = 0.587f * X;
      YB[v] = 0.114f * X;
      CbR[v] = -0.1687f * X;
      CbG[v] = 0.3313f * X;
      CbB[v] = 0.5f * X;
      CrR[v] = 0.5f * X;
      CrG[v] = 0.4187f * X;
      CrB[v] = 0.0813f * X;
    }
  }
};

const TYCbCrTables& YCbCrTables() {
  static const TYCbCrTables T;
  return T;
}

inline uint8_t UnitByte(float X) {
  if (X <= 0) return 0;
  if (X >= 1) return 255;
  return static_cast<uint8_t>(X * 255);
}

}  // namespace

void PartialDesaturate(TBitmap* Bitmap, TColor Color, float Intensity, float Tolerance, bool Invert, TRect Rect) {
  if (Intensity == 0 || !PrepareRect(Bitmap, Rect)) return;
  float K = std::clamp(Tolerance, 1.0f, 8.0f);
  if (Invert) K = 9 - K;
  float YC, CbC, CrC;
  ColorToYCbCr(Color, YC, CbC, CrC);
  const TYCbCrTables& T = YCbCrTables();
  auto Weight = [K](float D) -> float { return D == 0 ? 1.0f : std::exp(-K * D * D); };
  auto Sign = [](float V) { return V > 0 ? 1 : (V < 0 ? -1 : 0); };
  const auto Convert = [&](TRGB& P) {
    // RGBToYCbCr, term by term.
    const float Y = T.YR[P.Red] + T.YG[P.Green] + T.YB[P.Blue];
    float Cb = T.CbR[P.Red] - T.CbG[P.Green] + T.CbB[P.Blue] + 0.5f;
    float Cr = T.CrR[P.Red] - T.CrG[P.Green] - T.CrB[P.Blue] + 0.5f;
    float W = Weight(Cb - CbC) * Weight(Cr - CrC);
    if (Invert) W = 1 - W;
    const float Amount = W * Intensity;
    if (Amount < 0) {
      // Toward grey, never across it.
      const auto Toward = [Amount, &Sign](float& C) {
        const float E = C - 0.5f;
        C = C + Amount * E;
        if (Sign(C - 0.5f) != Sign(E)) C = 0.5f;
      };
      Toward(Cb);
      Toward(Cr);
    } else {
      Cb = Cb + Amount * (Cb - 0.5f);
      Cr = Cr + Amount * (Cr - 0.5f);
    }
    // YCbCrToRGB.
    P.Red = UnitByte(Y + 1.402f * (Cr - 0.5f));
    P.Green = UnitByte(Y - 0.34414f * (Cb - 0.5f) - 0.71414f * (Cr - 0.5f));
    P.Blue = UnitByte(Y + 1.772f * (Cb - 0.5f));
  };
  ForEachRGBInBands(Bitmap, Rect, Convert);
}

void DrawScanLines(TBitmap* Bitmap, int LineHeight, int Gap, TColor Color, int Percent, TRect Rect) {
  // A step of 0 or less would never reach the bottom.
  if (Percent <= 0 || LineHeight + Gap <= 0 || !PrepareRect(Bitmap, Rect)) return;
  if (LineHeight <= 0) return;
  // The rows of the lines mixed with the colour, the rows in bands on the cores.
  Percent = std::min(Percent, 100);
  const TRGB C = ColorToTRGB(Color);
  TToneTable TR, TG, TB;
  MakeMixTable(C.Red, Percent, TR);
  MakeMixTable(C.Green, Percent, TG);
  MakeMixTable(C.Blue, Percent, TB);
  const int Period = LineHeight + Gap;
  Parallel::ForBands(Rect.Height(), Parallel::RowsPerBand(Rect.Width()), [&](int Begin, int End) {
    for (int y = Rect.Top + Begin; y < Rect.Top + End; ++y) {
      const int Offset = y - (Rect.Top + Gap);
      if (Offset < 0 || Offset % Period >= LineHeight) continue;
      PixelRuns::MapChannels(Bitmap->ScanLine(y) + size_t(Rect.Left) * 3, size_t(Rect.Width()), TB, TG, TR);
    }
  });
}

namespace {

#if defined(__x86_64__) && defined(__GNUC__)
// One row of the diffusion of kinds 0 and 4 (two draws a pixel: across, then down; less
// Radius for kind 0), Radius at most 3, eight pixels at a time. The rows Y - Radius ..
// Y + Radius as they were lie in one block (Window), row Y + dy at offset
// SlotOffset[dy + Radius], each with at least one byte to spare after its W pixels.
// Writes pixels [0, Done) of D and returns Done; the caller does the rest one at a time.
__attribute__((target("avx2"))) int DiffuseRowAvx2(uint8_t* D, const uint8_t* Window, const int32_t* SlotOffset,
                                                   const int32_t* Drawn, int W, int Radius, bool Centred) {
  alignas(32) int32_t Slots[8] = {0, 0, 0, 0, 0, 0, 0, 0};
  for (int k = 0; k < 2 * Radius + 1; ++k) Slots[k] = SlotOffset[k];
  const __m256i SlotOf = _mm256_load_si256(reinterpret_cast<const __m256i*>(Slots));
  const __m256i Shift = _mm256_set1_epi32(Centred ? Radius : 0), Reach = _mm256_set1_epi32(Radius);
  const __m256i Last = _mm256_set1_epi32(W - 1), Zero = _mm256_setzero_si256();
  const __m256i Lanes = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
  // The even draws (across) to the low half, the odd ones (down) to the high half.
  const __m256i Split = _mm256_setr_epi32(0, 2, 4, 6, 1, 3, 5, 7);
  // Three bytes of each of four pixels, packed at the front of each half.
  const __m256i Pack = _mm256_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1, 0, 1, 2, 4, 5, 6, 8,
                                        9, 10, 12, 13, 14, -1, -1, -1, -1);
  int x = 0;
  // Each group writes four bytes past its eight pixels, which the next group (or the
  // pixels done one at a time) writes again: stop while two pixels are left.
  for (; x + 10 <= W; x += 8) {
    const __m256i A = _mm256_permutevar8x32_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(Drawn + 2 * x)), Split);
    const __m256i B =
        _mm256_permutevar8x32_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(Drawn + 2 * x + 8)), Split);
    const __m256i DX = _mm256_sub_epi32(_mm256_permute2x128_si256(A, B, 0x20), Shift);
    const __m256i DY = _mm256_sub_epi32(_mm256_permute2x128_si256(A, B, 0x31), Shift);
    const __m256i X = _mm256_min_epi32(
        _mm256_max_epi32(_mm256_add_epi32(_mm256_add_epi32(_mm256_set1_epi32(x), Lanes), DX), Zero), Last);
    const __m256i Offset = _mm256_add_epi32(_mm256_permutevar8x32_epi32(SlotOf, _mm256_add_epi32(DY, Reach)),
                                            _mm256_add_epi32(X, _mm256_add_epi32(X, X)));
    const __m256i Pixels = _mm256_shuffle_epi8(_mm256_i32gather_epi32(reinterpret_cast<const int*>(Window), Offset, 1), Pack);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(D + 3 * x), _mm256_castsi256_si128(Pixels));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(D + 3 * x + 12), _mm256_extracti128_si256(Pixels, 1));
  }
  return x;
}
#endif

// How many draws Diffuse makes per pixel of each kind.
int DiffuseDraws(int Kind) { return Kind == 0 || Kind == 4 || Kind < 0 || Kind > 5 ? 2 : 1; }

}  // namespace

namespace {

// A colour painted through a mask of the picture's size before the diffusion takes the
// rows up (PaintColorMaskRow24 at Percent).
struct TPaintFirst {
  const TBitmap* Mask;
  TColor Color;
  TRGB Colour;
  int Percent;
};

void DiffuseWith(TBitmap* Bitmap, int Radius, int Kind, TRect Rect, const TPaintFirst* Paint);

}  // namespace

void Diffuse(TBitmap* Bitmap, int Radius, int Kind, TRect Rect) { DiffuseWith(Bitmap, Radius, Kind, Rect, nullptr); }

void PaintThenDiffuse(const TBitmap* Mask, TColor Color, int Opacity, TBitmap* Bitmap, int Radius, int Kind,
                      TRect Rect) {
  if (Opacity > 0 && Radius > 0 && Mask && Mask->PixelFormat() == TPixelFormat::pf24bit && Bitmap &&
      Bitmap->PixelFormat() == TPixelFormat::pf24bit && Mask->Width() == Bitmap->Width() &&
      Mask->Height() == Bitmap->Height()) {
    const TPaintFirst Paint{Mask, Color, ColorToTRGB(Color), std::min(Opacity, 100)};
    DiffuseWith(Bitmap, Radius, Kind, Rect, &Paint);
    return;
  }
  PaintColorMask24(Mask, NoClipRect, Bitmap, 0, 0, Rect, Color, Opacity);
  Diffuse(Bitmap, Radius, Kind, Rect);
}

namespace {

void DiffuseWith(TBitmap* Bitmap, int Radius, int Kind, TRect Rect, const TPaintFirst* Paint) {
  if (Radius <= 0 || !PrepareRect(Bitmap, Rect)) return;
  Randomize();
  // Every pixel takes the colour of a pixel drawn at random near it in the picture as it
  // was (places outside the rectangle move to its nearest edge). The draws run row by
  // row: a band of rows starts from the seed the rows above it leave, so the pixels are
  // those of one thread.
  const uint32_t Start = Rng::RandSeed;
  const uint64_t Draws = uint64_t(DiffuseDraws(Kind));
  const int Top = Rect.Top, Bottom = Rect.Bottom, Left = Rect.Left, W = Rect.Width(), H = Rect.Height();
  const size_t RowBytes = size_t(W) * 3;
  const uint32_t N = uint32_t(2 * Radius + 1), Near = uint32_t(Radius + 1);
  // Rows a band reads beyond its own: Radius above and below. Each band has at least as
  // many rows, so the rows around a boundary belong to the two bands beside it.
  const int Bands = Parallel::BandCount(H, Parallel::RowsPerBand(W, Radius + 1));
  auto BandTop = [&](int B) { return Top + Parallel::BandStart(H, Bands, B); };
#if defined(__x86_64__) && defined(__GNUC__)
  const bool Gathered = CpuHasAvx2() && (Kind == 0 || Kind == 4) && Radius <= 3;
#else
  const bool Gathered = false;
#endif
  // Without the gathered rows, the painting is a pass of its own first.
  if (Paint && !Gathered) {
    PaintColorMask24(Paint->Mask, NoClipRect, Bitmap, 0, 0, Rect, Paint->Color, Paint->Percent);
    Paint = nullptr;
  }
  // Around each inner boundary, the rows [boundary - Radius, boundary + Radius) as they
  // were, saved before any band writes.
  const size_t SavedRows = size_t(2 * Radius);
  Parallel::TScratch Saved(std::max<size_t>(1, size_t(std::max(Bands - 1, 0)) * SavedRows * RowBytes));
  auto SavedAt = [&](int B) { return Saved.Data() + size_t(B - 1) * SavedRows * RowBytes; };
  auto SavedFirst = [&](int B) { return BandTop(B) - Radius; };
  Parallel::ForEachBand(Bands - 1, [&](int I) {
    const int B = I + 1, First = SavedFirst(B);
    for (int k = 0; k < int(SavedRows); ++k) {
      const int y = First + k;
      if (y < Top || y >= Bottom) continue;
      std::memcpy(SavedAt(B) + size_t(k) * RowBytes, Bitmap->ScanLine(y) + size_t(Left) * 3, RowBytes);
    }
  });
  Parallel::ForEachBand(Bands, [&](int B) {
    const int Begin = BandTop(B), End = BandTop(B + 1);
#if defined(__x86_64__) && defined(__GNUC__)
    if (Gathered) {
      // The rows y - Radius .. y + Radius as they were in one block, row r in slot r mod
      // Slots; the row Radius below joins before row y is written.
      const int Slots = 2 * Radius + 1;
      const size_t SlotBytes = RowBytes + 32;
      Parallel::TScratch Window(size_t(Slots) * SlotBytes);
      for (int k = 0; k < Slots; ++k) std::memset(Window.Data() + size_t(k) * SlotBytes + RowBytes, 0, 32);
      auto SlotOf = [&](int r) { return ((r % Slots) + Slots) % Slots; };
      auto Take = [&](int r) {
        const int SY = std::clamp(r, Top, Bottom - 1);
        const uint8_t* P;
        if (SY >= End)
          P = SavedAt(B + 1) + size_t(SY - SavedFirst(B + 1)) * RowBytes;
        else if (SY < Begin)
          P = SavedAt(B) + size_t(SY - SavedFirst(B)) * RowBytes;
        else
          P = Bitmap->ScanLine(SY) + size_t(Left) * 3;
        uint8_t* To = Window.Data() + size_t(SlotOf(r)) * SlotBytes;
        std::memcpy(To, P, RowBytes);
        // The row painted as it would have been before the diffusion.
        if (Paint)
          PaintColorMaskRow24(reinterpret_cast<TRGB*>(To), RGBRow(Paint->Mask, SY) + Left, W, Paint->Colour,
                              Paint->Percent);
      };
      for (int r = Begin - Radius; r < Begin + Radius; ++r) Take(r);
      uint32_t S = SeedAfter(Start, uint64_t(Begin - Top) * uint64_t(W) * Draws);
      const uint32_t Range = Kind == 4 ? Near : N;
      const int Shift = Kind == 4 ? 0 : Radius;
      std::vector<int32_t> Drawn(size_t(W) * 2 + 16);
      int32_t SlotOffset[8];
      for (int y = Begin; y < End; ++y) {
        Take(y + Radius);
        for (int k = 0; k < Slots; ++k) SlotOffset[k] = int32_t(size_t(SlotOf(y - Radius + k)) * SlotBytes);
        DrawsBelow(S, Range, 2 * W, Drawn.data());
        uint8_t* D = Bitmap->ScanLine(y) + size_t(Left) * 3;
        int x = DiffuseRowAvx2(D, Window.Data(), SlotOffset, Drawn.data(), W, Radius, Kind == 0);
        for (; x < W; ++x) {
          const int SX = std::clamp(x + Drawn[size_t(2 * x)] - Shift, 0, W - 1);
          const int DY = Drawn[size_t(2 * x + 1)] - Shift;
          std::memcpy(D + size_t(3 * x), Window.Data() + SlotOffset[DY + Radius] + size_t(3 * SX), 3);
        }
      }
      return;
    }
#endif
    // The band's own rows as they were, Radius + 1 of them back from the current row.
    const int RingRows = Radius + 1;
    Parallel::TScratch Ring(size_t(RingRows) * RowBytes);
    auto RowOf = [&](int SY, int y) -> const TRGB* {
      SY = std::clamp(SY, Top, Bottom - 1);
      const uint8_t* P;
      if (SY >= End)
        P = SavedAt(B + 1) + size_t(SY - SavedFirst(B + 1)) * RowBytes;
      else if (SY < Begin)
        P = SavedAt(B) + size_t(SY - SavedFirst(B)) * RowBytes;
      else if (SY > y)
        P = Bitmap->ScanLine(SY) + size_t(Left) * 3;
      else
        P = Ring.Data() + size_t(SY % RingRows) * RowBytes;
      return reinterpret_cast<const TRGB*>(P);
    };
    // The rows one draw can reach, from y - Radius to y + Radius.
    std::vector<const TRGB*> Rows(N);
    uint32_t S = SeedAfter(Start, uint64_t(Begin - Top) * uint64_t(W) * Draws);
    // A row's draws, all from one range, taken before its pixels move.
    const uint32_t Range = Kind == 4 ? Near : N;
    std::vector<int32_t> Drawn(size_t(W) * Draws + 8);
    for (int y = Begin; y < End; ++y) {
      TRGB* D = reinterpret_cast<TRGB*>(Bitmap->ScanLine(y) + size_t(Left) * 3);
      std::memcpy(Ring.Data() + size_t(y % RingRows) * RowBytes, D, RowBytes);
      for (int k = -Radius; k <= Radius; ++k) Rows[size_t(k + Radius)] = RowOf(y + k, y);
      const TRGB* const* Mid = Rows.data() + Radius;
      auto Pick = [&](int x, int DX, int DY) { D[x] = Mid[DY][std::clamp(x + DX, 0, W - 1)]; };
      DrawsBelow(S, Range, int(size_t(W) * Draws), Drawn.data());
      const int32_t* T = Drawn.data();
      switch (Kind) {
        case 1:
          for (int x = 0; x < W; ++x) Pick(x, T[x] - Radius, 0);
          break;
        case 2:
          for (int x = 0; x < W; ++x) Pick(x, 0, T[x] - Radius);
          break;
        case 3:
          for (int x = 0; x < W; ++x) Pick(x, T[x] - Radius, Radius - T[x]);
          break;
        case 4:
          for (int x = 0; x < W; ++x) Pick(x, T[2 * x], T[2 * x + 1]);
          break;
        case 5:
          for (int x = 0; x < W; ++x) Pick(x, T[x] - Radius, T[x] - Radius);
          break;
        default:
          for (int x = 0; x < W; ++x) Pick(x, T[2 * x] - Radius, T[2 * x + 1] - Radius);
          break;
      }
    }
  });
  Rng::RandSeed = SeedAfter(Start, uint64_t(H) * uint64_t(W) * Draws);
}

}  // namespace

namespace {

#if defined(__x86_64__) && defined(__GNUC__)
// One row of the soften kernel (1 2 1 / 2 20 2 / 1 2 1, divisor 32) over N bytes of three
// rows (above, here, below), each with its edge pixel repeated once on either side (its
// bytes from -3 to N + 3 may be read), sixteen bytes at a time in 16-bit lanes: the kernel
// is the outer product of 1 2 1 with itself plus 16 at its centre, every sum stays below
// 2^13 and is not negative, so the division is a shift. Returns the bytes done.
__attribute__((target("avx2"))) inline __m256i SoftenBytes(const uint8_t* P) {
  return _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(P)));
}

// The column sums U + 2 M + D of the sixteen bytes from P on in the three rows.
__attribute__((target("avx2"))) inline __m256i SoftenColumn(const uint8_t* Up, const uint8_t* Mid,
                                                            const uint8_t* Down) {
  const __m256i M = SoftenBytes(Mid);
  return _mm256_add_epi16(_mm256_add_epi16(SoftenBytes(Up), SoftenBytes(Down)), _mm256_add_epi16(M, M));
}

__attribute__((target("avx2"))) int SoftenRowAvx2(const uint8_t* Up, const uint8_t* Mid, const uint8_t* Down,
                                                  uint8_t* Out, int N) {
  int b = 0;
  for (; b + 16 <= N; b += 16) {
    const __m256i C = SoftenColumn(Up + b, Mid + b, Down + b);
    const __m256i Sum = _mm256_add_epi16(
        _mm256_add_epi16(SoftenColumn(Up + b - 3, Mid + b - 3, Down + b - 3), SoftenColumn(Up + b + 3, Mid + b + 3, Down + b + 3)),
        _mm256_add_epi16(_mm256_add_epi16(C, C), _mm256_slli_epi16(SoftenBytes(Mid + b), 4)));
    const __m256i V = _mm256_srli_epi16(Sum, 5);
    const __m256i Packed = _mm256_permute4x64_epi64(_mm256_packus_epi16(V, V), 0x08);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(Out + b), _mm256_castsi256_si128(Packed));
  }
  return b;
}
#endif

// SoftenRowAvx2 one byte at a time, from byte B on.
void SoftenRowPlain(const uint8_t* Up, const uint8_t* Mid, const uint8_t* Down, uint8_t* Out, int B, int N) {
  for (int b = B; b < N; ++b) {
    auto Column = [&](int o) { return Up[o] + 2 * Mid[o] + Down[o]; };
    Out[b] = uint8_t((Column(b - 3) + 2 * Column(b) + Column(b + 3) + 16 * Mid[b]) >> 5);
  }
}

}  // namespace

void MixGridDiffuseSoften(TBitmap* Bitmap, TColor Color, int Percent, int CellSize, TRect Rect) {
  auto InTurn = [&](bool Soften) {
    MixColor(Bitmap, Color, Percent, Rect);
    CellGrid(Bitmap, CellSize, Color, 1, false, true, true, false, Rect);
    Diffuse(Bitmap, 1, 4, Rect);
    if (Soften) ApplyMatrix3x3(Bitmap, MatrixSoften, 100, Rect);
  };
#if defined(__x86_64__) && defined(__GNUC__)
  TRect R = Rect;
  std::vector<TRect> Lines;
  if (!CpuHasAvx2() || !ClipTo24(Bitmap, R)) {
    InTurn(true);
    return;
  }
  // The grid in one walk only as plain fills within the rectangle.
  const int Grid = CellGridFills(Bitmap, CellSize, Color, 1, true, true, false, R, Lines);
  if (Grid < 0 || std::any_of(Lines.begin(), Lines.end(), [&R](const TRect& L) {
        return L.Left < R.Left || L.Right > R.Right || L.Top < R.Top || L.Bottom > R.Bottom;
      })) {
    InTurn(true);
    return;
  }
  if (!ProgressStep(0, R.Height())) {
    // Stopped before the soften: the steps before it as they are.
    InTurn(false);
    return;
  }
  TProgressGuard Guard;
  const int Top = R.Top, Bottom = R.Bottom, Left = R.Left, W = R.Width(), H = R.Height();
  const size_t RowBytes = size_t(W) * 3;
  // The mix's tables (no mix at 0 %).
  Percent = EnsureRange(Percent, -100, 100);
  const TRGB C = ColorToTRGB(Color);
  TToneTable TR, TG, TB;
  MakeMixTable(C.Red, Percent, TR);
  MakeMixTable(C.Green, Percent, TG);
  MakeMixTable(C.Blue, Percent, TB);
  const bool OneTable = std::memcmp(TR, TG, sizeof TR) == 0 && std::memcmp(TR, TB, sizeof TR) == 0;
  // The grid's lines: those that cross every row as spans, the others row by row.
  std::vector<std::pair<int, int>> Every;
  std::vector<std::vector<std::pair<int, int>>> ByRow;
  for (const TRect& L : Lines) {
    const std::pair<int, int> Span(L.Left - Left, L.Right - Left);
    if (L.Top == Top && L.Bottom == Bottom) {
      Every.push_back(Span);
      continue;
    }
    if (ByRow.empty()) ByRow.resize(size_t(H));
    for (int y = L.Top; y < L.Bottom; ++y) ByRow[size_t(y - Top)].push_back(Span);
  }
  Randomize();
  const uint32_t Start = Rng::RandSeed;
  // The diffusion's two draws a pixel (across, down; 0 or 1), row by row from one sequence.
  const uint64_t DrawsPerRow = uint64_t(W) * 2;
  // Row y of the result reads the diffused rows y - 1 .. y + 1, which read the mixed rows
  // y - 1 .. y + 2: each band saves nothing of its own, but the rows around each inner
  // boundary b (b - 1 .. b + 1) are saved as they were before any band writes.
  const int Bands = Parallel::BandCount(H, Parallel::RowsPerBand(W, 4));
  auto BandTop = [&](int B) { return Top + Parallel::BandStart(H, Bands, B); };
  constexpr int SavedRows = 3;
  Parallel::TScratch Saved(std::max<size_t>(1, size_t(std::max(Bands - 1, 0)) * SavedRows * RowBytes));
  auto SavedAt = [&](int B) { return Saved.Data() + size_t(B - 1) * SavedRows * RowBytes; };
  Parallel::ForEachBand(Bands - 1, [&](int I) {
    const int B = I + 1, First = BandTop(B) - 1;
    for (int k = 0; k < SavedRows; ++k)
      if (First + k >= Top && First + k < Bottom)
        std::memcpy(SavedAt(B) + size_t(k) * RowBytes, Bitmap->ScanLine(First + k) + size_t(Left) * 3, RowBytes);
  });
  TBandProgress Progress;
  Parallel::ForEachBand(Bands, [&](int B) {
    const int Begin = BandTop(B), End = BandTop(B + 1);
    // The mixed rows r in slot r mod 3 (32 bytes to spare for the gathers); the diffused
    // rows likewise, each with its edge pixels repeated on either side for the soften.
    auto Rounded = [](size_t N) { return (N + 63) / 64 * 64; };
    const size_t SlotBytes = RowBytes + 32, PadBytes = RowBytes + 6 + 32;
    Parallel::TScratch Block(Rounded(3 * SlotBytes) + Rounded(3 * PadBytes) + (size_t(W) * 2 + 16) * sizeof(int32_t));
    uint8_t* const Window = Block.Data();
    uint8_t* const Diffused = Window + Rounded(3 * SlotBytes);
    int32_t* const Drawn = reinterpret_cast<int32_t*>(Diffused + Rounded(3 * PadBytes));
    for (int k = 0; k < 3; ++k) {
      std::memset(Window + size_t(k) * SlotBytes + RowBytes, 0, 32);
      std::memset(Diffused + size_t(k) * PadBytes + RowBytes + 6, 0, 32);
    }
    auto SlotOf = [](int r) { return ((r % 3) + 3) % 3; };
    // Row r of the picture as it was, mixed and ruled, into its slot.
    auto Take = [&](int r) {
      const int SY = std::clamp(r, Top, Bottom - 1);
      const uint8_t* P;
      if (SY < Begin)
        P = SavedAt(B) + size_t(SY - (Begin - 1)) * RowBytes;
      else if (SY >= End)
        P = SavedAt(B + 1) + size_t(SY - (End - 1)) * RowBytes;
      else
        P = Bitmap->ScanLine(SY) + size_t(Left) * 3;
      uint8_t* To = Window + size_t(SlotOf(r)) * SlotBytes;
      std::memcpy(To, P, RowBytes);
      if (Percent != 0) {
        if (OneTable)
          PixelRuns::MapBytes(To, RowBytes, TB);
        else
          PixelRuns::MapChannels(To, size_t(W), TB, TG, TR);
      }
      TRGB* Px = reinterpret_cast<TRGB*>(To);
      for (const auto& [X0, X1] : Every) std::fill(Px + X0, Px + X1, C);
      if (!ByRow.empty())
        for (const auto& [X0, X1] : ByRow[size_t(SY - Top)]) std::fill(Px + X0, Px + X1, C);
    };
    auto DiffusedRow = [&](int r) { return Diffused + size_t(SlotOf(std::clamp(r, Top, Bottom - 1))) * PadBytes + 3; };
    const int First = std::max(Begin - 1, Top), Last = std::min(End, Bottom - 1);
    uint32_t S = SeedAfter(Start, uint64_t(First - Top) * DrawsPerRow);
    Take(First);
    for (int r = First; r <= Last; ++r) {
      Take(r + 1);
      // The diffusion of row r (down and right by 0 or 1) from the mixed rows r and r + 1.
      const int32_t SlotOffset[3] = {int32_t(size_t(SlotOf(r)) * SlotBytes), int32_t(size_t(SlotOf(r)) * SlotBytes),
                                     int32_t(size_t(SlotOf(r + 1)) * SlotBytes)};
      DrawsBelow(S, 2, 2 * W, Drawn);
      uint8_t* D = DiffusedRow(r);
      int x = DiffuseRowAvx2(D, Window, SlotOffset, Drawn, W, 1, false);
      for (; x < W; ++x) {
        const int SX = std::min(x + Drawn[size_t(2 * x)], W - 1);
        std::memcpy(D + size_t(3 * x), Window + SlotOffset[Drawn[size_t(2 * x + 1)] + 1] + size_t(3 * SX), 3);
      }
      std::memcpy(D - 3, D, 3);
      std::memcpy(D + RowBytes, D + RowBytes - 3, 3);
      // The soften of the rows whose three diffused rows are there: r - 1, and the last
      // row of the rectangle with r.
      for (int y = r - 1; y <= r; ++y) {
        if (y < Begin || y >= End || (y == r && r != Bottom - 1)) continue;
        uint8_t* Out = Bitmap->ScanLine(y) + size_t(Left) * 3;
        if (!Progress.Step()) {
          // Stopped: the row keeps the diffusion, as a soften that stops leaves it.
          std::memcpy(Out, DiffusedRow(y), RowBytes);
          continue;
        }
        const uint8_t *Up = DiffusedRow(y - 1), *Mid = DiffusedRow(y), *Down = DiffusedRow(y + 1);
        SoftenRowPlain(Up, Mid, Down, Out, SoftenRowAvx2(Up, Mid, Down, Out, int(RowBytes)), int(RowBytes));
      }
    }
  });
  Rng::RandSeed = SeedAfter(Start, uint64_t(H) * DrawsPerRow);
  if (Grid > 0) Bitmap->Changed();
#else
  InTurn(true);
#endif
}

// ---- Kernel wrappers ----

void Smooth(TBitmap* Bitmap, int Percent, TRect Rect) {
  Convolve(Bitmap, Matrix3x3FromConst(MatrixSmooth).get(), Percent, 0, Rect);
}

void Soften(TBitmap* Bitmap, int Percent, bool Strong, TRect Rect) {
  Convolve(Bitmap, Matrix3x3FromConst(Strong ? MatrixGauss3x3 : MatrixSoften).get(), Percent, 0, Rect);
}

void ApplyMatrix3x3(TBitmap* Bitmap, TConstMatrix3x3 K, int Percent, TRect Rect) {
  Convolve(Bitmap, Matrix3x3FromConst(K).get(), Percent, 0, Rect);
}

void SharpenMore(TBitmap* Bitmap, int Strength, int Percent, TRect Rect) {
  Convolve(Bitmap, SharpenMatrix(Strength).get(), Percent, 0, Rect);
}

// ---- Dust removal ----

namespace {
void DeNoise(TBitmap* Bitmap, int Radius, int Percent, int Threshold, TRect Rect, int Mode) {
  if (!Bitmap || Radius < 1 || Percent < 1) return;
  if (!BeginWindowRoutine(Bitmap, Rect)) return;
  MedianWindowPass(Bitmap, Rect, Radius, Radius, Mode, std::min(Percent, 500), Threshold);
}
}  // namespace

void DeNoiseLuminosity(TBitmap* Bitmap, int Radius, int Percent, int Threshold, TRect Rect) {
  DeNoise(Bitmap, Radius, Percent, Threshold, Rect, 1);
}

void DeNoiseRGB(TBitmap* Bitmap, int Radius, int Percent, int Threshold, TRect Rect) {
  DeNoise(Bitmap, Radius, Percent, Threshold, Rect, 2);
}

// ---- Blur-based corrections ----

namespace {
void BandPass(TBitmap* Bitmap, const TBitmap& Blurred, const TRect& R, int P1, int P2, double A) {
  if (A == 0) return;
  if (!ProgressStep(0, R.Height())) return;
  TProgressGuard Guard;
  // The new value of every channel value for every blurred grey strictly inside the band,
  // worked out once with the same arithmetic as a pixel would: the rows then only look up.
  std::array<bool, 256> Inside{};
  std::vector<uint8_t> Map(size_t(256) * 256);
  for (int Grey = 0; Grey < 256; ++Grey) {
    Inside[size_t(Grey)] = (Grey > P1 && Grey < P2) || (Grey > P2 && Grey < P1);
    if (!Inside[size_t(Grey)]) continue;
    const double Q = static_cast<double>(P2 - Grey) / (P2 - P1);
    const double F = A / 100 * 3.97 * (Q * Q);
    uint8_t* M = Map.data() + size_t(Grey) * 256;
    for (int V = 0; V < 256; ++V) {
      const double N = std::nearbyint(V + (V - P1) * F);
      M[V] = static_cast<uint8_t>(N < 0 ? 0 : (N > 255 ? 255 : N));
    }
  }
  // Each pixel alone: rows in bands on the cores.
  Parallel::ForBands(R.Height(), Parallel::RowsPerBand(R.Width()), [&](int Begin, int End) {
    for (int y = R.Top + Begin; y < R.Top + End; ++y) {
      const TRGB* G = RGBRow(&Blurred, y);
      uint8_t* Row = Bitmap->ScanLine(y);
      for (int x = R.Left; x < R.Right; ++x) {
        const int Grey = (G[x].Blue + G[x].Green + G[x].Red) / 3;
        if (!Inside[size_t(Grey)]) continue;
        const uint8_t* M = Map.data() + size_t(Grey) * 256;
        uint8_t* V = Row + x * 3;
        V[0] = M[V[0]];
        V[1] = M[V[1]];
        V[2] = M[V[2]];
      }
    }
  });
}
}  // namespace

std::unique_ptr<TBitmap> ShadowsHighlightsGuide(const TBitmap* Bitmap, int Radius, TRect Rect) {
  if (Radius <= 0 || !Bitmap || Bitmap->PixelFormat() != TPixelFormat::pf24bit) return nullptr;
  TRect R;
  if (!IntersectRect(R, Rect, ::Rect(0, 0, Bitmap->Width(), Bitmap->Height()))) return nullptr;
  auto Blurred = std::make_unique<TBitmap>();
  AssignBitmap24(Bitmap, Blurred.get());
  GaussianBlur(Blurred.get(), Radius, R);
  return Blurred;
}

void ShadowsHighlights(TBitmap* Bitmap, const TBitmap& Guide, uint8_t ShadowFrom, uint8_t ShadowTo,
                       double ShadowAmount, uint8_t HighFrom, uint8_t HighTo, double HighAmount, TRect Rect) {
  if (!Bitmap || Bitmap->PixelFormat() != TPixelFormat::pf24bit || Guide.PixelFormat() != TPixelFormat::pf24bit)
    return;
  TRect R;
  if (!IntersectRect(R, Rect, ::Rect(0, 0, Bitmap->Width(), Bitmap->Height()))) return;
  // The guide is read at the same places.
  if (Guide.Width() < R.Right || Guide.Height() < R.Bottom) return;
  BandPass(Bitmap, Guide, R, HighFrom, HighTo, HighAmount);
  BandPass(Bitmap, Guide, R, ShadowFrom, ShadowTo, ShadowAmount);
}

void ShadowsHighlights(TBitmap* Bitmap, uint8_t ShadowFrom, uint8_t ShadowTo, double ShadowAmount, uint8_t HighFrom,
                       uint8_t HighTo, double HighAmount, int Radius, TRect Rect) {
  if (const std::unique_ptr<TBitmap> Guide = ShadowsHighlightsGuide(Bitmap, Radius, Rect))
    ShadowsHighlights(Bitmap, *Guide, ShadowFrom, ShadowTo, ShadowAmount, HighFrom, HighTo, HighAmount, Rect);
}

void HighPass(TBitmap* Bitmap, int Radius, TRect Rect) {
  if (!Bitmap || Bitmap->PixelFormat() != TPixelFormat::pf24bit) return;
  TBitmap Copy;
  Copy.Assign(Bitmap);
  GaussianBlurEx(&Copy, Radius, 1.0, Rect);
  Negative(&Copy, Rect);
  CopyRect24Opacity(&Copy, NoClipRect, Bitmap, 0, 0, Rect, 50);
}
