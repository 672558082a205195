#include "pixel/Blur24.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

#include "pixel/BmpData24.h"
#include "pixel/Convolution.h"
#include "pixel/FastDiv.h"
#include "pixel/FilterEvent.h"
#include "pixel/IntGeometry.h"
#include "pixel/LongKernels.h"
#include "pixel/MatrixConst.h"
#include "pixel/Parallel.h"
#include "pixel/ScanMan.h"
#include "platform/Arith.h"

namespace {

// Sum[b] += In[b] - Out[b]; Dest[b] = Sum[b] div Count, for In and Out of 32-bit sums or
// of bytes; inlined in each build of the two callers below.
template <typename T>
[[gnu::always_inline]] inline void SlideAndStoreOf(int32_t* Sum, const T* In, const T* Out, uint8_t* Dest, int N,
                                                   TFastDiv Div) {
  for (int b = 0; b < N; ++b) {
    const int32_t S = Sum[b] + In[b] - Out[b];
    Sum[b] = S;
    Dest[b] = static_cast<uint8_t>((static_cast<uint64_t>(static_cast<uint32_t>(S)) * Div.Mul) >> Div.Shift);
  }
}

GW_HOT_CLONES void SlideAndStore(int32_t* Sum, const int32_t* In, const int32_t* Out, uint8_t* Dest, int N,
                                 TFastDiv Div) {
  SlideAndStoreOf(Sum, In, Out, Dest, N, Div);
}

GW_HOT_CLONES void SlideBytesAndStore(int32_t* Sum, const uint8_t* In, const uint8_t* Out, uint8_t* Dest, int N,
                                      TFastDiv Div) {
  SlideAndStoreOf(Sum, In, Out, Dest, N, Div);
}

// Horizontal window sums of one row (each channel over 2 RX + 1 clamped samples). Only
// the windows that reach past either end clamp their samples; the others slide the three
// channels of a pixel together with plain reads.
void RowSums(const uint8_t* Row, int W, int RX, int32_t* Out) {
  if (RX == 0) {
    for (int b = 0; b < W * 3; ++b) Out[b] = Row[b];
    return;
  }
  auto At = [&](int i, int c) { return static_cast<int32_t>(Row[std::clamp(i, 0, W - 1) * 3 + c]); };
  int32_t S[3] = {0, 0, 0};
  for (int c = 0; c < 3; ++c)
    for (int dx = -RX; dx <= RX; ++dx) S[c] += At(dx, c);
  // The window of i + 1 adds sample i + 1 + RX and drops i - RX: both inside the row for
  // RX <= i <= W - 2 - RX.
  const int InFrom = RX, InTo = W - 2 - RX;
  int i = 0;
  auto Clamped = [&](int Last) {
    for (; i <= Last; ++i)
      for (int c = 0; c < 3; ++c) {
        Out[i * 3 + c] = S[c];
        S[c] += At(i + 1 + RX, c) - At(i - RX, c);
      }
  };
  Clamped(std::min(InFrom - 1, W - 1));
  int32_t S0 = S[0], S1 = S[1], S2 = S[2];
  for (; i <= InTo; ++i) {
    const uint8_t* In = Row + (i + 1 + RX) * 3;
    const uint8_t* Gone = Row + (i - RX) * 3;
    int32_t* O = Out + i * 3;
    O[0] = S0;
    O[1] = S1;
    O[2] = S2;
    S0 += In[0] - Gone[0];
    S1 += In[1] - Gone[1];
    S2 += In[2] - Gone[2];
  }
  S[0] = S0;
  S[1] = S1;
  S[2] = S2;
  Clamped(W - 1);
}

}  // namespace

void BoxBlurPass(TBitmap* Bitmap, int RadiusX, int RadiusY, TRect Rect) {
  if (!Bitmap || (RadiusX <= 0 && RadiusY <= 0)) return;
  RadiusX = std::max(RadiusX, 0);
  RadiusY = std::max(RadiusY, 0);
  if (!BeginWindowRoutine(Bitmap, Rect)) return;
  const int64_t Count = int64_t{2 * RadiusX + 1} * (2 * RadiusY + 1);
  const int W = Rect.Width(), N = W * 3, Ring = 2 * RadiusY + 2;
  // Window sums need 32 bits and the fast division; absurd windows fall back to 64.
  const bool Narrow = 255 * Count < (int64_t{1} << 30);
  const std::vector<int32_t> Zero(N, 0);
  const TFastDiv Div(Narrow ? static_cast<int>(Count) : 1);
  auto Clamp = [&](int r) { return std::clamp(r, Rect.Top, Rect.Bottom - 1); };

  if (RadiusX == 0 && Narrow) {
    // A pass down the columns: the sums slide over the bytes of the rows themselves, the
    // row that leaves the window kept as it was for the next row. Widening every row to
    // 32-bit sums first would move four times the bytes through memory, which bounds
    // this pass, not its arithmetic.
    const size_t From = static_cast<size_t>(Rect.Left) * 3;
    const std::vector<uint8_t> ZeroBytes(N, 0);
    WindowPass(Bitmap, Rect, RadiusY, [&](auto&& Run) {
      // The band's sums and the row leaving its window in scratch memory kept from band to
      // band (see BoxBlur).
      Parallel::TScratch Block(static_cast<size_t>(N) * (sizeof(int32_t) + 1));
      int32_t* const Column = reinterpret_cast<int32_t*>(Block.Data());
      uint8_t* const Leaving = Block.Data() + static_cast<size_t>(N) * sizeof(int32_t);
      std::fill_n(Column, N, 0);
      bool First = true;
      Run([&](int, const uint8_t* const* Rows, uint8_t* Dest) {
        if (First) {
          // The band's first row adds up its whole window.
          First = false;
          for (int i = 0; i <= 2 * RadiusY; ++i) {
            const uint8_t* S = Rows[i] + From;
            for (int b = 0; b < N; ++b) Column[b] += S[b];
          }
          SlideBytesAndStore(Column, ZeroBytes.data(), ZeroBytes.data(), Dest + From, N, Div);
        } else {
          SlideBytesAndStore(Column, Rows[2 * RadiusY] + From, Leaving, Dest + From, N, Div);
        }
        // Row y - RadiusY (as it was) leaves the window of the next row.
        std::copy_n(Rows[0] + From, N, Leaving);
      });
    });
    return;
  }

  WindowPass(Bitmap, Rect, RadiusY, [&](auto&& Run) {
  // Horizontal sums of every row that is or was just in the window, and the column sums,
  // in scratch memory kept from band to band (see BoxBlur).
  Parallel::TScratch Block(static_cast<size_t>(N) * (Ring + 1) * sizeof(int32_t));
  auto SumsRow = [&](int Slot) { return reinterpret_cast<int32_t*>(Block.Data()) + static_cast<size_t>(Slot) * N; };
  int32_t* const Column = SumsRow(Ring);
  std::vector<int> Tag(Ring, -1);
  std::vector<int64_t> Column64(Narrow ? 0 : N, 0);
  bool First = true;

  Run([&](int y, const uint8_t* const* Rows, uint8_t* Dest) {
    auto SumsOf = [&](int r) -> const int32_t* {
      const int Slot = r % Ring;
      if (Tag[Slot] != r) {
        RowSums(Rows[RadiusY + r - y] + Rect.Left * 3, W, RadiusX, SumsRow(Slot));
        Tag[Slot] = r;
      }
      return SumsRow(Slot);
    };
    uint8_t* D = Dest + Rect.Left * 3;
    if (!Narrow) {
      std::fill(Column64.begin(), Column64.end(), 0);
      for (int dy = -RadiusY; dy <= RadiusY; ++dy) {
        const int32_t* S = SumsOf(Clamp(y + dy));
        for (int b = 0; b < N; ++b) Column64[b] += S[b];
      }
      for (int b = 0; b < N; ++b) D[b] = static_cast<uint8_t>(Column64[b] / Count);
      return;
    }
    if (First) {
      // The band's first row adds up its whole window; later rows slide it by one row.
      First = false;
      std::fill_n(Column, N, 0);
      for (int dy = -RadiusY; dy <= RadiusY; ++dy) {
        const int32_t* S = SumsOf(Clamp(y + dy));
        for (int b = 0; b < N; ++b) Column[b] += S[b];
      }
      SlideAndStore(Column, Zero.data(), Zero.data(), D, N, Div);
      return;
    }
    const int32_t* Out = SumsOf(Clamp(y - 1 - RadiusY));
    const int32_t* In = SumsOf(Clamp(y + RadiusY));
    SlideAndStore(Column, In, Out, D, N, Div);
  });
  });
}

namespace {

// Each channel of a row of W pixels: the truncated mean of its pixel and the two beside
// it (the row's end pixels repeated), over plain bytes so that the compiler can take many
// at a time.
GW_HOT_CLONES void RowMeanOf3(const uint8_t* __restrict Row, int W, uint8_t* __restrict Out) {
  if (W == 1) {
    for (int c = 0; c < 3; ++c) Out[c] = Row[c];
    return;
  }
  for (int c = 0; c < 3; ++c) {
    Out[c] = static_cast<uint8_t>((2 * Row[c] + Row[3 + c]) / 3);
    const int L = 3 * (W - 1) + c;
    Out[L] = static_cast<uint8_t>((Row[L - 3] + 2 * Row[L]) / 3);
  }
  for (int b = 3; b < 3 * (W - 1); ++b)
    Out[b] = static_cast<uint8_t>(static_cast<uint16_t>(Row[b - 3] + Row[b] + Row[b + 3]) / 3);
}

// Dest[b] = the truncated mean of A[b], B[b] and C[b].
GW_HOT_CLONES void ColumnMeanOf3(const uint8_t* __restrict A, const uint8_t* __restrict B,
                                 const uint8_t* __restrict C, uint8_t* __restrict Dest, int N) {
  for (int b = 0; b < N; ++b) Dest[b] = static_cast<uint8_t>(static_cast<uint16_t>(A[b] + B[b] + C[b]) / 3);
}

}  // namespace

void BoxBlur(TBitmap* Bitmap, int RadiusX, int RadiusY, TRect Rect) {
  // Small windows in one walk: each band of rows keeps the rows of the pass along the
  // rows that the pass down the columns reads at once (the rows just beyond the band
  // worked out from the picture as it was), each pixel written once. The means and their
  // truncation are those of the two passes.
  if (!Bitmap || RadiusX <= 0 || RadiusY <= 0 || RadiusY > 8 || RadiusX > (1 << 20)) {
    BoxBlurPass(Bitmap, RadiusX, 0, Rect);
    BoxBlurPass(Bitmap, 0, RadiusY, Rect);
    return;
  }
  if (!BeginWindowRoutine(Bitmap, Rect)) return;
  const int W = Rect.Width(), N = W * 3, Count = 2 * RadiusY + 1;
  const size_t From = static_cast<size_t>(Rect.Left) * 3;
  const TFastDiv RowDiv(2 * RadiusX + 1), ColumnDiv(Count);
  // One slot more than the window: the row leaving the window is still there when the
  // row entering it has been worked out, so the column sums slide by one row and every
  // radius costs the same per pixel.
  const int Slots = Count + 1;
  // Each band's rows and sums live in scratch memory kept from band to band and from call
  // to call. Blocks of the allocator, made and freed by every band on the worker threads,
  // were handed back to the system at each band's end and faulted in again by the next
  // one (at radius 2 that doubled the CPU time on eight cores).
  const size_t RingBytes = (static_cast<size_t>(Slots) * N + 63) & ~size_t{63};
  const size_t SumCount = RadiusX == 1 ? 0 : static_cast<size_t>(N);
  const size_t ColumnCount = RadiusY == 1 ? 0 : static_cast<size_t>(N);
  WindowPass(Bitmap, Rect, RadiusY, [&](auto&& Run) {
    Parallel::TScratch Block(RingBytes + (SumCount + ColumnCount) * sizeof(int32_t));
    // The pass along the rows of rows Y - RadiusY - 1 .. Y + RadiusY, row r in slot r mod Slots.
    uint8_t* const Ring = Block.Data();
    int32_t* const Sums = reinterpret_cast<int32_t*>(Block.Data() + RingBytes);
    int32_t* const Column = Sums + SumCount;
    auto Slot = [&](int r) { return Ring + static_cast<size_t>(((r % Slots) + Slots) % Slots) * N; };
    auto AlongRow = [&](const uint8_t* Row, uint8_t* Out) {
      if (RadiusX == 1) {
        RowMeanOf3(Row + From, W, Out);
        return;
      }
      RowSums(Row + From, W, RadiusX, Sums);
      for (int b = 0; b < N; ++b) Out[b] = static_cast<uint8_t>(RowDiv.DivPositive(Sums[b]));
    };
    bool First = true;
    Run([&](int y, const uint8_t* const* Rows, uint8_t* Dest) {
      if (First) {
        for (int dy = -RadiusY; dy < RadiusY; ++dy) AlongRow(Rows[RadiusY + dy], Slot(y + dy));
      }
      AlongRow(Rows[2 * RadiusY], Slot(y + RadiusY));
      if (RadiusY == 1) {
        ColumnMeanOf3(Slot(y - 1), Slot(y), Slot(y + 1), Dest + From, N);
        First = false;
        return;
      }
      if (First) {
        // The band's first row adds up its whole window; later rows slide it by one row.
        First = false;
        std::fill_n(Column, N, 0);
        for (int dy = -RadiusY; dy <= RadiusY; ++dy) {
          const uint8_t* S = Slot(y + dy);
          for (int b = 0; b < N; ++b) Column[b] += S[b];
        }
        // The same row in and out: the sums stay, their means are stored.
        SlideBytesAndStore(Column, Slot(y), Slot(y), Dest + From, N, ColumnDiv);
        return;
      }
      SlideBytesAndStore(Column, Slot(y + RadiusY), Slot(y - RadiusY - 1), Dest + From, N, ColumnDiv);
    });
  });
}

void BoxBlur3x3(TBitmap* Bitmap, TRect Rect) { BoxBlur(Bitmap, 1, 1, Rect); }

void BoxBlur3x3Repeat(TBitmap* Bitmap, int Count, TRect Rect) {
  for (int i = 0; i < Count; ++i) BoxBlur3x3(Bitmap, Rect);
}

void GaussianBlur(TBitmap* Bitmap, int Radius, TRect Rect) { GaussianBlurEx(Bitmap, Radius, 1.69, Rect); }

namespace {

// Whether most pixels of a sample of Rect's rows (one in 32) equal the pixel before them,
// as in masks and drawn shapes; false for other pixel formats and empty rectangles.
bool MostlyFlat(TBitmap* Bitmap, TRect Rect) {
  TRect R;
  if (!Bitmap || Bitmap->PixelFormat() != TPixelFormat::pf24bit ||
      !IntersectRect(R, Rect, ::Rect(0, 0, Bitmap->Width(), Bitmap->Height())))
    return false;
  int64_t Same = 0, Count = 0;
  for (int y = R.Top; y < R.Bottom; y += 32) {
    const uint8_t* Row = Bitmap->ScanLine(y) + size_t(R.Left) * 3;
    for (int b = 3; b < R.Width() * 3; b += 3) Same += Row[b] == Row[b - 3] && Row[b + 1] == Row[b - 2] && Row[b + 2] == Row[b - 1];
    Count += R.Width() - 1;
  }
  return Same * 2 > Count;
}

}  // namespace

void GaussianBlurEx(TBitmap* Bitmap, int Radius, double Exponent, TRect Rect) {
  if (Radius <= 0) return;
  const auto RowKernel = PowerDiscMatrix(Radius, 0, Exponent, 1.0);
  const auto ColumnKernel = PowerDiscMatrix(0, Radius, Exponent, 1.0);
  // Small radii: the single pass, whose few rows of row results stay in the cache. Larger
  // ones, and mostly flat pictures, whose windows of one value the long passes leave as
  // they are: the two passes on the widest vector units (very large radii, whose weights
  // outgrow 16 bits, go back to the plain passes).
  if ((Radius > 8 || MostlyFlat(Bitmap, Rect)) &&
      ConvolveLongRowsThenColumns(Bitmap, RowKernel.get(), ColumnKernel.get(), Rect))
    return;
  ConvolveRowsThenColumns(Bitmap, RowKernel.get(), ColumnKernel.get(), Rect);
}

// ---- Geometric blurs ----

namespace {

// The rectangle a geometric blur works in: Rect cut to Dest, Src read over the same
// rectangle; false (nothing to do) when the source does not cover it or either bitmap is
// not 24-bit.
bool GeometricBlurRect(const TBitmap* Src, TBitmap* Dest, const TRect& Rect, TRect& R) {
  if (!Src || !Dest) return false;
  if (!IntersectRect(R, Rect, ::Rect(0, 0, Dest->Width(), Dest->Height()))) return false;
  // The source is read at the same places: it must cover the rectangle.
  if (Src->Width() < R.Right || Src->Height() < R.Bottom) return false;
  return Src->PixelFormat() == TPixelFormat::pf24bit && Dest->PixelFormat() == TPixelFormat::pf24bit;
}

// The sums of the samples of one pixel and their mean.
struct TSampleSums {
  int B = 0, G = 0, R = 0, Count = 0;
  void Add(const TRGB& P) {
    B += P.Blue;
    G += P.Green;
    R += P.Red;
    ++Count;
  }
  // The mean into D, which keeps its pixel when no sample fell inside.
  void StoreTo(TRGB& D) const {
    if (Count > 0)
      D = {static_cast<uint8_t>(B / Count), static_cast<uint8_t>(G / Count), static_cast<uint8_t>(R / Count)};
  }
};

// The frame of the geometric blurs: the rows of R in bands on the cores, one progress step
// per row; Row(y, Rows, D) fills row y of Dest (D) reading the source through Rows, the
// addresses of its rows indexed from R.Top. Every pixel reads Src alone, so the result is
// that of one thread (Src may be Dest: the rectangle is read from a copy taken first).
// Tiled: Row(y, From, To, Rows, D) fills the columns From to To of row y, the bands walked
// in tiles of a few rows and columns, whose samples lie close together in the source where
// those of whole rows spread over many of its rows.
template <bool Tiled = false, typename RowProc>
void GeometricBlurRows(const TBitmap* Src, TBitmap* Dest, const TRect& R, RowProc&& Row) {
  if (!ProgressStep(0, R.Height())) return;
  TProgressGuard Guard;
  TBitmap Copy;
  if (Src == Dest) {
    Copy.Assign(Src);
    Src = &Copy;
  }
  std::vector<const TRGB*> Rows(static_cast<size_t>(R.Height()));
  for (int y = R.Top; y < R.Bottom; ++y) Rows[size_t(y - R.Top)] = RGBRow(Src, y);
  TBandProgress Progress;
  Parallel::ForBands(R.Height(), Parallel::RowsPerBand(R.Width()), [&](int Begin, int End) {
    if constexpr (Tiled) {
      constexpr int TileRows = 16, TileColumns = 64;
      for (int y0 = R.Top + Begin; y0 < R.Top + End; y0 += TileRows) {
        const int y1 = std::min(y0 + TileRows, R.Top + End);
        if (!Progress.Step(y1 - y0)) break;
        for (int a = R.Left; a < R.Right; a += TileColumns)
          for (int y = y0; y < y1; ++y) Row(y, a, std::min(a + TileColumns, R.Right), Rows.data(), RGBRow(Dest, y));
      }
    } else {
      for (int y = R.Top + Begin; y < R.Top + End; ++y) {
        if (!Progress.Step()) break;
        Row(y, Rows.data(), RGBRow(Dest, y));
      }
    }
  });
}

// Samples(x, y, Add) calls Add(px, py) for each sample point, and the Dest pixel becomes
// the mean of the samples that fell inside the rectangle.
template <typename SampleProc>
void LineBlur(const TBitmap* Src, TBitmap* Dest, TRect Rect, SampleProc&& Samples) {
  TRect R;
  if (!GeometricBlurRect(Src, Dest, Rect, R)) return;
  GeometricBlurRows<true>(Src, Dest, R, [&](int y, int From, int To, const TRGB* const* Rows, TRGB* D) {
    for (int x = From; x < To; ++x) {
      TSampleSums S;
      Samples(x, y, [&](int PX, int PY) {
        if (PX < R.Left || PX >= R.Right || PY < R.Top || PY >= R.Bottom) return;
        S.Add(Rows[size_t(PY - R.Top)][PX]);
      });
      S.StoreTo(D[x]);
    }
  });
}

}  // namespace

namespace {

// The sums of the ray's samples j = First to Last, all inside: the points
// (RoundFast(j DC + CX), RoundFast(j DS + CY)) of the rows Rows (indexed from Top), their
// coordinates worked four at a time with the same operations.
GW_HOT_CLONES void RaySums(const TRGB* const* Rows, int Top, int First, int Last, double DC, double DS, double CX,
                           double CY, int* Sums) {
  typedef double V4 __attribute__((vector_size(32)));
  typedef int64_t I4 __attribute__((vector_size(32)));
  const V4 Magic = {6755399441055744.0, 6755399441055744.0, 6755399441055744.0, 6755399441055744.0};
  const V4 VC = {DC, DC, DC, DC}, VS = {DS, DS, DS, DS};
  const V4 VX = {CX, CX, CX, CX}, VY = {CY, CY, CY, CY};
  int SB = 0, SG = 0, SR = 0;
  int j = First;
  for (; j + 3 <= Last; j += 4) {
    const V4 J = {double(j), double(j + 1), double(j + 2), double(j + 3)};
    const V4 X = J * VC + VX + Magic, Y = J * VS + VY + Magic;
    I4 XI, YI;
    std::memcpy(&XI, &X, sizeof XI);
    std::memcpy(&YI, &Y, sizeof YI);
    for (int k = 0; k < 4; ++k) {
      const TRGB& P = Rows[static_cast<int32_t>(static_cast<uint32_t>(YI[k])) - Top][static_cast<int32_t>(static_cast<uint32_t>(XI[k]))];
      SB += P.Blue;
      SG += P.Green;
      SR += P.Red;
    }
  }
  for (; j <= Last; ++j) {
    const TRGB& P = Rows[RoundFast(j * DS + CY) - Top][RoundFast(j * DC + CX)];
    SB += P.Blue;
    SG += P.Green;
    SR += P.Red;
  }
  Sums[0] = SB;
  Sums[1] = SG;
  Sums[2] = SR;
}

#if defined(__x86_64__) && defined(__GNUC__)
// RaySums on a processor with AVX2 and BMI2, eight samples at a time: their coordinates
// worked with the same operations, their offsets from Base (row Top; rows Step bytes apart,
// every offset below 2^31) in the lanes of a vector, each sample's three bytes read as the
// low bytes of a 32-bit word and spread into three 21-bit fields of one 64-bit sum (pdep).
// Up to 8000 samples (the fields do not overflow), none of them the last pixel of the
// bitmap (whose word would reach past it).
__attribute__((target("avx2,bmi2"))) void RaySumsAvx2(const uint8_t* Base, int Step, int Top, int First, int Last,
                                                       double DC, double DS, double CX, double CY, int* Sums) {
  constexpr uint64_t Fields = 0xFFull | (0xFFull << 21) | (0xFFull << 42);
  const __m256d Magic = _mm256_set1_pd(6755399441055744.0);
  const __m256d VC = _mm256_set1_pd(DC), VS = _mm256_set1_pd(DS), VX = _mm256_set1_pd(CX), VY = _mm256_set1_pd(CY);
  // The low 32 bits of each of the four 64-bit lanes, into the low half.
  const __m256i Lows = _mm256_setr_epi32(0, 2, 4, 6, 1, 3, 5, 7);
  uint64_t Sum0 = 0, Sum1 = 0;
  auto Add = [Base](uint64_t& Sum, int64_t Offset) __attribute__((target("bmi2"))) {
    uint32_t Word;
    std::memcpy(&Word, Base + Offset, 4);
    Sum += _pdep_u64(Word, Fields);
  };
  auto Whole = [&](__m256d J, __m256d V, __m256d C) __attribute__((target("avx2"))) {
    const __m256d T = _mm256_add_pd(_mm256_add_pd(_mm256_mul_pd(J, V), C), Magic);
    return _mm256_castsi256_si128(_mm256_permutevar8x32_epi32(_mm256_castpd_si256(T), Lows));
  };
  int j = First;
  for (; j + 7 <= Last; j += 8) {
    const __m128i J0 = _mm_add_epi32(_mm_set1_epi32(j), _mm_setr_epi32(0, 1, 2, 3));
    const __m128i J1 = _mm_add_epi32(J0, _mm_set1_epi32(4));
    const __m256d D0 = _mm256_cvtepi32_pd(J0), D1 = _mm256_cvtepi32_pd(J1);
    const __m256i X = _mm256_setr_m128i(Whole(D0, VC, VX), Whole(D1, VC, VX));
    const __m256i Y = _mm256_setr_m128i(Whole(D0, VS, VY), Whole(D1, VS, VY));
    alignas(32) int32_t Offset[8];
    _mm256_store_si256(reinterpret_cast<__m256i*>(Offset),
                       _mm256_add_epi32(_mm256_mullo_epi32(_mm256_sub_epi32(Y, _mm256_set1_epi32(Top)),
                                                           _mm256_set1_epi32(Step)),
                                        _mm256_add_epi32(_mm256_add_epi32(X, X), X)));
    for (int k = 0; k < 8; k += 2) {
      Add(Sum0, Offset[k]);
      Add(Sum1, Offset[k + 1]);
    }
  }
  for (; j <= Last; ++j) Add(Sum0, int64_t(RoundFast(j * DS + CY) - Top) * Step + int64_t(RoundFast(j * DC + CX)) * 3);
  const uint64_t Sum = Sum0 + Sum1;
  Sums[0] = static_cast<int>(Sum & 0x1FFFFF);
  Sums[1] = static_cast<int>((Sum >> 21) & 0x1FFFFF);
  Sums[2] = static_cast<int>(Sum >> 42);
}

bool CpuHasAvx2Bmi2() {
  static const bool Have = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi2");
  return Have;
}
#endif

}  // namespace

void RadialBlur(const TBitmap* Src, TBitmap* Dest, int Amount, TRect Rect) {
  TRect R;
  if (!GeometricBlurRect(Src, Dest, Rect, R)) return;
  const int CX = Dest->Width() / 2, CY = Dest->Height() / 2;
#if defined(__x86_64__) && defined(__GNUC__)
  // The source's rows (or those of the copy GeometricBlurRows reads, of the same layout)
  // lie Step bytes apart; rays through the last pixel of the bitmap are left to the plain
  // sums.
  const int Step = Src->RowStride();
  const bool Fast = CpuHasAvx2Bmi2() && int64_t(Step) * Src->Height() < (int64_t{1} << 31);
  const int LastX = Src->Width() - 1, LastY = Src->Height() - 1;
#endif
  GeometricBlurRows<true>(Src, Dest, R, [&](int y, int From, int To, const TRGB* const* Rows, TRGB* D) {
    for (int x = From; x < To; ++x) {
      const int Dist = IntDistance(x, y, CX, CY);
      const float A = std::atan2(static_cast<float>(y - CY), static_cast<float>(x - CX));
      const float S = std::sin(A), C = std::cos(A);
      const double DC = C, DS = S;
      // The samples along the ray, from j = First to Last.
      const int First = std::max(Dist - Amount, 0), Last = Dist + Amount;
      if (First > Last) continue;
      TSampleSums Sum;
      // Each coordinate of the samples moves one way along the ray (the products and their
      // rounding keep the order of j), so when both ends fall inside the rectangle every
      // sample does.
      const int X0 = RoundFast(First * DC + CX), Y0 = RoundFast(First * DS + CY);
      const int X1 = RoundFast(Last * DC + CX), Y1 = RoundFast(Last * DS + CY);
      if (X0 >= R.Left && X0 < R.Right && Y0 >= R.Top && Y0 < R.Bottom && X1 >= R.Left && X1 < R.Right &&
          Y1 >= R.Top && Y1 < R.Bottom) {
        int S[3];
#if defined(__x86_64__) && defined(__GNUC__)
        if (Fast && Last - First < 8000 && !(std::max(X0, X1) >= LastX && std::max(Y0, Y1) >= LastY))
          RaySumsAvx2(reinterpret_cast<const uint8_t*>(Rows[0]), Step, R.Top, First, Last, DC, DS, CX, CY, S);
        else
#endif
          RaySums(Rows, R.Top, First, Last, DC, DS, CX, CY, S);
        Sum = {S[0], S[1], S[2], Last - First + 1};
      } else {
        for (int j = First; j <= Last; ++j) {
          const int PX = RoundFast(j * DC + CX), PY = RoundFast(j * DS + CY);
          if (PX >= R.Left && PX < R.Right && PY >= R.Top && PY < R.Bottom) Sum.Add(Rows[size_t(PY - R.Top)][PX]);
        }
      }
      Sum.StoreTo(D[x]);
    }
  });
}

void CircularBlur(const TBitmap* Src, TBitmap* Dest, int Amount, TRect Rect) {
  TRect R;
  if (!GeometricBlurRect(Src, Dest, Rect, R)) return;
  // No sample at all: every pixel keeps its own.
  if (Amount < 0) return;
  if (!ProgressStep(0, R.Height())) return;
  TProgressGuard Guard;
  const int CX = Dest->Width() / 2, CY = Dest->Height() / 2;
  // The samples lie at whole degrees, from -180 - Amount to 180 + Amount: their cosines
  // and sines are taken once, not twice per sample.
  const int Reach = 180 + Amount;
  std::vector<double> Cos(static_cast<size_t>(2 * Reach + 1)), Sin(Cos.size());
  for (int j = -Reach; j <= Reach; ++j) {
    const double T = j * M_PI / 180;
    Cos[size_t(j + Reach)] = std::cos(T);
    Sin[size_t(j + Reach)] = std::sin(T);
  }
  // A pixel at (whole) distance Dist from the centre and (whole) degree H takes the mean of
  // the points of the circle of radius Dist at degrees H - Amount to H + Amount that fall
  // inside the rectangle: a mean that depends on Dist and H alone. The means of every
  // distance the rectangle reaches and every degree are worked out first, each circle's
  // points read once, and the pixels then look theirs up.
  auto Square = [](int64_t V) { return V * V; };
  const int64_t NearX = std::clamp<int64_t>(CX, R.Left, R.Right - 1), NearY = std::clamp<int64_t>(CY, R.Top, R.Bottom - 1);
  const int64_t FarX = std::max<int64_t>(std::abs(int64_t(R.Left) - CX), std::abs(int64_t(R.Right - 1) - CX));
  const int64_t FarY = std::max<int64_t>(std::abs(int64_t(R.Top) - CY), std::abs(int64_t(R.Bottom - 1) - CY));
  // IntDistance is the integer root of the squared distance or one more.
  const int MinDist = static_cast<int>(std::sqrt(double(Square(NearX - CX) + Square(NearY - CY)))) - 1;
  const int MaxDist = static_cast<int>(std::sqrt(double(Square(FarX) + Square(FarY)))) + 2;
  const int Lo = std::max(MinDist, 0), Degrees = 361;
  const size_t Circles = size_t(MaxDist - Lo + 1);
  // Per distance and degree: the mean pixel, its fourth byte 1 when a sample fell inside.
  struct TMean {
    uint8_t B, G, R, Has;
  };
  std::vector<TMean> Means(Circles * Degrees);
  const int Span = 2 * Reach + 1;
  Parallel::ForBands(static_cast<int>(Circles), std::max(1, Parallel::RowsPerBand(Span * 4)), [&](int Begin, int End) {
    // Running sums of the circle's points, from degree -Reach.
    std::vector<int> SB(size_t(Span) + 1), SG(SB.size()), SR(SB.size()), SC(SB.size());
    for (int c = Begin; c < End; ++c) {
      const int Dist = Lo + c;
      for (int j = -Reach; j <= Reach; ++j) {
        const size_t k = size_t(j + Reach);
        const int PX = RoundFast(Dist * Cos[k] + CX), PY = RoundFast(Dist * Sin[k] + CY);
        SB[k + 1] = SB[k];
        SG[k + 1] = SG[k];
        SR[k + 1] = SR[k];
        SC[k + 1] = SC[k];
        if (PX < R.Left || PX >= R.Right || PY < R.Top || PY >= R.Bottom) continue;
        const TRGB& P = RGBRow(Src, PY)[PX];
        SB[k + 1] += P.Blue;
        SG[k + 1] += P.Green;
        SR[k + 1] += P.Red;
        ++SC[k + 1];
      }
      TMean* Out = Means.data() + size_t(c) * Degrees;
      for (int H = -180; H <= 180; ++H) {
        // Degrees H - Amount to H + Amount: running sums at k = H - Amount + Reach and one
        // past H + Amount + Reach.
        const size_t From = size_t(H - Amount + Reach), To = size_t(H + Amount + Reach) + 1;
        const int Count = SC[To] - SC[From];
        TMean& M = Out[H + 180];
        if (Count == 0) {
          M = {0, 0, 0, 0};
          continue;
        }
        M = {static_cast<uint8_t>((SB[To] - SB[From]) / Count), static_cast<uint8_t>((SG[To] - SG[From]) / Count),
             static_cast<uint8_t>((SR[To] - SR[From]) / Count), 1};
      }
    }
  });
  // The samples of one pixel, for a distance or degree the table would not hold.
  auto Direct = [&](int Dist, int H, TRGB& D) {
    TSampleSums S;
    for (int j = H - Amount; j <= H + Amount; ++j) {
      const int PX = RoundFast(Dist * Cos[size_t(j + Reach)] + CX), PY = RoundFast(Dist * Sin[size_t(j + Reach)] + CY);
      if (PX >= R.Left && PX < R.Right && PY >= R.Top && PY < R.Bottom) S.Add(RGBRow(Src, PY)[PX]);
    }
    S.StoreTo(D);
  };
  // The pixels read only the means: Src may be Dest.
  TBandProgress Progress;
  Parallel::ForBands(R.Height(), Parallel::RowsPerBand(R.Width()), [&](int Begin, int End) {
    for (int y = R.Top + Begin; y < R.Top + End; ++y) {
      if (!Progress.Step()) break;
      TRGB* D = RGBRow(Dest, y);
      for (int x = R.Left; x < R.Right; ++x) {
        const int Dist = IntDistance(x, y, CX, CY);
        const float A = std::atan2(static_cast<float>(y - CY), static_cast<float>(x - CX));
        const int H = RoundFast(A * 180 / M_PI);
        if (Dist < Lo || Dist > MaxDist || H < -180 || H > 180) {
          Direct(Dist, H, D[x]);
          continue;
        }
        const TMean& M = Means[size_t(Dist - Lo) * Degrees + size_t(H + 180)];
        if (M.Has) D[x] = {M.B, M.G, M.R};
      }
    }
  });
}

namespace {

// Acc[b] += In[b], for b < N.
GW_HOT_CLONES void AddBytesTo(uint16_t* Acc, const uint8_t* In, int N) {
  for (int b = 0; b < N; ++b) Acc[b] = static_cast<uint16_t>(Acc[b] + In[b]);
}

// Out[b] = Acc[b] div the divisor, for b < N.
GW_HOT_CLONES void StoreQuotients(const uint16_t* Acc, uint8_t* Out, int N, TFastDiv Div) {
  for (int b = 0; b < N; ++b) Out[b] = static_cast<uint8_t>(Div.DivPositive(Acc[b]));
}

// The motion blur when sample i of every pixel (x, y) is (x + OffX[i], y + OffY[i]): the
// pixels whose samples all fall inside the rectangle add up whole runs of source bytes, the
// others test each sample.
void MotionBlurByOffsets(const TBitmap* Src, TBitmap* Dest, const TRect& R, const std::vector<int>& OffX,
                         const std::vector<int>& OffY) {
  const int Count = static_cast<int>(OffX.size());
  const auto [MinX, MaxX] = std::minmax_element(OffX.begin(), OffX.end());
  const auto [MinY, MaxY] = std::minmax_element(OffY.begin(), OffY.end());
  const TFastDiv Div(Count);
  GeometricBlurRows(Src, Dest, R, [&](int y, const TRGB* const* Rows, TRGB* D) {
    auto Pixel = [&](int x) {
      TSampleSums S;
      for (int i = 0; i < Count; ++i) {
        const int PX = x + OffX[size_t(i)], PY = y + OffY[size_t(i)];
        if (PX >= R.Left && PX < R.Right && PY >= R.Top && PY < R.Bottom) S.Add(Rows[size_t(PY - R.Top)][PX]);
      }
      S.StoreTo(D[x]);
    };
    // The run [From, To) of pixels whose samples all fall inside.
    int From = R.Right, To = R.Right;
    if (y + *MinY >= R.Top && y + *MaxY < R.Bottom) {
      From = std::clamp(R.Left - *MinX, R.Left, R.Right);
      To = std::clamp(R.Right - *MaxX, From, R.Right);
    }
    for (int x = R.Left; x < From; ++x) Pixel(x);
    if (To > From) {
      const int N = (To - From) * 3;
      thread_local std::vector<uint16_t> Acc;
      if (Acc.size() < size_t(N)) Acc.resize(size_t(N));
      std::fill_n(Acc.begin(), N, uint16_t(0));
      for (int i = 0; i < Count; ++i)
        AddBytesTo(Acc.data(),
                   reinterpret_cast<const uint8_t*>(Rows[size_t(y + OffY[size_t(i)] - R.Top)] + From + OffX[size_t(i)]), N);
      StoreQuotients(Acc.data(), reinterpret_cast<uint8_t*>(D + From), N, Div);
    }
    for (int x = std::max(To, From); x < R.Right; ++x) Pixel(x);
  });
}

}  // namespace

void MotionBlurVector(const TBitmap* Src, TBitmap* Dest, int Count, double DX, double DY, TRect Rect) {
  // Sample i of pixel (x, y) lies at x + OX, y + OY rounded, for offsets OX, OY the same for
  // every pixel. Where no offset comes near a half (nor the coordinates near the limits of
  // the rounding), x + OX rounds to x plus OX rounded: every pixel takes the same whole
  // offsets, and the runs of inside pixels are added up whole.
  TRect R;
  if (Count > 0 && Count <= 256 && GeometricBlurRect(Src, Dest, Rect, R) && R.Right <= (1 << 20) &&
      R.Bottom <= (1 << 20)) {
    std::vector<int> OffX, OffY;
    double OX = -DX * (Count / 2.0), OY = -DY * (Count / 2.0);
    auto Whole = [](double V, std::vector<int>& Out) {
      if (!(std::fabs(V) < (1 << 20)) || std::fabs(V - std::floor(V) - 0.5) < 1e-6) return false;
      Out.push_back(RoundFast(V));
      return true;
    };
    bool Fixed = true;
    for (int i = 0; i < Count && Fixed; ++i) {
      Fixed = Whole(OX, OffX) && Whole(OY, OffY);
      OX += DX;
      OY += DY;
    }
    if (Fixed) {
      MotionBlurByOffsets(Src, Dest, R, OffX, OffY);
      return;
    }
  }
  LineBlur(Src, Dest, Rect, [&](int x, int y, auto&& Add) {
    double OX = -DX * (Count / 2.0), OY = -DY * (Count / 2.0);
    for (int i = 0; i < Count; ++i) {
      Add(RoundFast(x + OX), RoundFast(y + OY));
      OX += DX;
      OY += DY;
    }
  });
}

void MotionBlur(const TBitmap* Src, TBitmap* Dest, int Length, double Angle, TRect Rect) {
  const double T = -Angle * 0.017453292519943295;
  MotionBlurVector(Src, Dest, Length, std::sin(T), std::cos(T), Rect);
}
