#include "pixel/BmpData24.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "pixel/CpuFeatures.h"
#include "pixel/FastDiv.h"
#include "pixel/MaskRuns.h"
#include "pixel/Parallel.h"
#include "pixel/RectUtils.h"
#include "platform/Arith.h"

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

TRGB ColorToTRGB(TColor Color) {
  const TColor C = ColorToRGB(Color);
  return MakeTRGB(static_cast<uint8_t>(GetRValue(C)), static_cast<uint8_t>(GetGValue(C)),
                  static_cast<uint8_t>(GetBValue(C)));
}

TRGB InvertTRGB(const TRGB& P) {
  return {static_cast<uint8_t>(255 - P.Blue), static_cast<uint8_t>(255 - P.Green),
          static_cast<uint8_t>(255 - P.Red)};
}

TRGB GetPixel24(const TBitmap* Bitmap, int X, int Y) {
  if (!Bitmap || X < 0 || Y < 0 || X >= Bitmap->Width() || Y >= Bitmap->Height()) return {};
  // Rows of the other formats are shorter than three bytes a pixel.
  if (Bitmap->PixelFormat() != TPixelFormat::pf24bit) return ColorToTRGB(GetBitmapPixel(*Bitmap, X, Y));
  return RGBRow(Bitmap, Y)[X];
}

// ---------------------------------------------------------------------------
// Rectangle routines

namespace {

bool Is24(const TBitmap* B) { return B && B->PixelFormat() == TPixelFormat::pf24bit; }

// The non-negative remainder of V by N (N > 0).
int PosMod(int64_t V, int N) {
  const int64_t R = V % N;
  return static_cast<int>(R < 0 ? R + N : R);
}

// Where a copy or a mask painting lands: the destination pixels that change and the
// source pixel under their top-left corner.
struct TPlacement {
  TRect D;
  int SX = 0;
  int SY = 0;
  int Width() const { return D.Right - D.Left; }
  int Height() const { return D.Bottom - D.Top; }
};

// Cuts SrcRect to Src and DestClip to Dest, puts the top-left of what remains of
// SrcRect at (X, Y) and keeps the common part. False when nothing is left.
bool Place(const TBitmap* Src, TRect SrcRect, const TBitmap* Dest, int X, int Y, TRect DestClip,
           TPlacement& P) {
  if (!Is24(Src) || !Is24(Dest)) return false;
  ClipRectToBitmap(SrcRect, Src);
  if (IsRectEmpty(SrcRect)) return false;
  ClipRectToBitmap(DestClip, Dest);
  // In 64 bits: X + width may pass the int range.
  const int64_t L = std::max<int64_t>(DestClip.Left, X), T = std::max<int64_t>(DestClip.Top, Y);
  const int64_t R = std::min<int64_t>(DestClip.Right, int64_t{X} + SrcRect.Width());
  const int64_t B = std::min<int64_t>(DestClip.Bottom, int64_t{Y} + SrcRect.Height());
  if (R <= L || B <= T) return false;
  P.D = {static_cast<int>(L), static_cast<int>(T), static_cast<int>(R), static_cast<int>(B)};
  P.SX = static_cast<int>(L - X + SrcRect.Left);
  P.SY = static_cast<int>(T - Y + SrcRect.Top);
  return true;
}

// True when Mask is a 24-bit bitmap that holds every source pixel the placement reads.
bool CoversPlacement(const TBitmap* Mask, const TPlacement& P) {
  return Is24(Mask) && Mask->Width() >= P.SX + P.Width() && Mask->Height() >= P.SY + P.Height();
}

bool HasPixels(const TBitmap* B) { return B && !B->Empty(); }

// D[k] moves Percent (1 to 99) % of the way to S[k], truncated toward D[k], over N bytes.
// The weighted differences fit 16 bits, so the loop widens to 16-bit lanes.
GW_HOT_CLONES void WeighBytes(uint8_t* __restrict D, const uint8_t* __restrict S, size_t N, int Percent) {
  const int16_t P = static_cast<int16_t>(Percent);
  for (size_t k = 0; k < N; ++k) {
    const int16_t V = static_cast<int16_t>(P * static_cast<int16_t>(S[k] - D[k]));
    D[k] = static_cast<uint8_t>(D[k] + static_cast<int16_t>(V / 100));
  }
}

// Runs Pixel(dest, source[, mask]) over a placement. Within one bitmap the rows and
// columns are walked so that no source pixel is read after it has been written.
template <bool WithMask, typename Op>
void WalkPlacement(const TBitmap* Src, TBitmap* Dest, const TBitmap* Mask, const TPlacement& P, Op Pixel) {
  const int W = P.Width(), H = P.Height();
  const bool Same = Src == Dest;
  if (!Same) {
    // Rows of two bitmaps are independent: in bands on every core.
    Parallel::ForBands(H, Parallel::RowsPerBand(W), [&](int Begin, int End) {
      for (int j = Begin; j < End; ++j) {
        const TRGB* S = RGBRow(Src, P.SY + j) + P.SX;
        TRGB* D = RGBRow(Dest, P.D.Top + j) + P.D.Left;
        [[maybe_unused]] const TRGB* M = nullptr;
        if constexpr (WithMask) M = RGBRow(Mask, P.SY + j) + P.SX;
        for (int i = 0; i < W; ++i) {
          if constexpr (WithMask) Pixel(D[i], S[i], M[i]);
          else Pixel(D[i], S[i]);
        }
      }
    });
    return;
  }
  const bool BottomUp = Same && P.D.Top > P.SY;
  const bool RightToLeft = Same && P.D.Top == P.SY && P.D.Left > P.SX;
  for (int k = 0; k < H; ++k) {
    const int j = BottomUp ? H - 1 - k : k;
    const TRGB* S = RGBRow(Src, P.SY + j) + P.SX;
    TRGB* D = RGBRow(Dest, P.D.Top + j) + P.D.Left;
    [[maybe_unused]] const TRGB* M = nullptr;
    if constexpr (WithMask) M = RGBRow(Mask, P.SY + j) + P.SX;
    if (RightToLeft) {
      for (int i = W - 1; i >= 0; --i) {
        if constexpr (WithMask) Pixel(D[i], S[i], M[i]);
        else Pixel(D[i], S[i]);
      }
    } else {
      for (int i = 0; i < W; ++i) {
        if constexpr (WithMask) Pixel(D[i], S[i], M[i]);
        else Pixel(D[i], S[i]);
      }
    }
  }
}

// Runs Pixel(dest, pattern[, pattern mask]) over R of Dest (already cut to Dest), with
// the pattern's pixel (0, 0) at (OX, OY) and repeated in every direction. Rows of a
// pattern that is not the destination are independent: in bands on every core.
template <bool WithMask, typename Runs>
void WalkTiledRuns(const TBitmap* Pattern, const TBitmap* PatternMask, TBitmap* Dest, const TRect& R, int64_t OX,
                   int64_t OY, Runs Run) {
  const int PW = Pattern->Width(), PH = Pattern->Height();
  const int PX0 = PosMod(R.Left - OX, PW);
  const int PY0 = PosMod(R.Top - OY, PH);
  auto Rows = [&](int Begin, int End) {
    int PY = static_cast<int>((int64_t{PY0} + Begin) % PH);
    for (int y = R.Top + Begin; y < R.Top + End; ++y) {
      const TRGB* PRow = RGBRow(Pattern, PY);
      const TRGB* MRow = nullptr;
      if constexpr (WithMask) MRow = RGBRow(PatternMask, PY);
      TRGB* D = RGBRow(Dest, y);
      int x = R.Left, PX = PX0;
      while (x < R.Right) {
        const int N = std::min(PW - PX, R.Right - x);
        Run(D + x, PRow + PX, WithMask ? MRow + PX : nullptr, N);
        x += N;
        PX = 0;
      }
      if (++PY == PH) PY = 0;
    }
  };
  if (Pattern == Dest || (WithMask && PatternMask == Dest)) Rows(0, R.Height());
  else Parallel::ForBands(R.Height(), Parallel::RowsPerBand(R.Width()), Rows);
}

// The same, pixel by pixel.
template <bool WithMask, typename Op>
void WalkTiled(const TBitmap* Pattern, const TBitmap* PatternMask, TBitmap* Dest, const TRect& R, int64_t OX,
               int64_t OY, Op Pixel) {
  WalkTiledRuns<WithMask>(Pattern, PatternMask, Dest, R, OX, OY,
                          [&Pixel](TRGB* D, const TRGB* P, [[maybe_unused]] const TRGB* M, int N) {
                            for (int i = 0; i < N; ++i) {
                              if constexpr (WithMask) Pixel(D[i], P[i], M[i]);
                              else Pixel(D[i], P[i]);
                            }
                          });
}

// Cuts Rect to Dest and checks the pattern; false when there is nothing to do.
bool PrepareTile(const TBitmap* Pattern, const TBitmap* Dest, TRect& Rect) {
  if (!Is24(Pattern) || !Is24(Dest) || Pattern->Empty()) return false;
  ClipRectToBitmap(Rect, Dest);
  return !IsRectEmpty(Rect);
}

// Src copied into Dest (three distinct pictures but for Src and Mask) through Mask where a black mask pixel copies and
// a white one leaves the pixel: the rows in bands, each walked in runs of its mask, Mixed
// for the pixels of other greys.
template <typename Op>
void CopyThroughMaskRuns(const TBitmap* Src, TBitmap* Dest, const TBitmap* Mask, const TPlacement& P, Op Mixed) {
  const int W = P.Width();
  Parallel::ForBands(P.Height(), Parallel::RowsPerBand(W), [&](int Begin, int End) {
    for (int j = Begin; j < End; ++j) {
      const TRGB* S = RGBRow(Src, P.SY + j) + P.SX;
      TRGB* D = RGBRow(Dest, P.D.Top + j) + P.D.Left;
      const TRGB* M = RGBRow(Mask, P.SY + j) + P.SX;
      MaskRuns::CopyBlackSkipWhite(reinterpret_cast<uint8_t*>(D), reinterpret_cast<const uint8_t*>(S),
                                   reinterpret_cast<const uint8_t*>(M), W,
                                   [&](int i, int) { Mixed(D[i], S[i], M[i]); });
    }
  });
}

}  // namespace

void CopyRect24(const TBitmap* Src, TRect SrcRect, TBitmap* Dest, int X, int Y, TRect DestClip) {
  TPlacement P;
  if (!Place(Src, SrcRect, Dest, X, Y, DestClip, P)) return;
  const size_t Bytes = static_cast<size_t>(P.Width()) * sizeof(TRGB);
  const int H = P.Height();
  if (Src == Dest) {
    // Rows may overlap: walk away from the overlap, and move rather than copy.
    const bool BottomUp = P.D.Top > P.SY;
    for (int k = 0; k < H; ++k) {
      const int j = BottomUp ? H - 1 - k : k;
      std::memmove(RGBRow(Dest, P.D.Top + j) + P.D.Left, RGBRow(Src, P.SY + j) + P.SX, Bytes);
    }
    return;
  }
  // Distinct pictures: the rows in bands on the cores.
  Parallel::ForBands(H, Parallel::RowsPerBand(P.Width()), [&](int Begin, int End) {
    for (int j = Begin; j < End; ++j)
      std::memcpy(RGBRow(Dest, P.D.Top + j) + P.D.Left, RGBRow(Src, P.SY + j) + P.SX, Bytes);
  });
}

void CopyRow24Opacity(TRGB* D, const TRGB* S, int W, int Opacity) {
  WeighBytes(reinterpret_cast<uint8_t*>(D), reinterpret_cast<const uint8_t*>(S), size_t(W) * 3, Opacity);
}

void CopyRect24Opacity(const TBitmap* Src, TRect SrcRect, TBitmap* Dest, int X, int Y, TRect DestClip,
                       int Opacity) {
  if (Opacity < 1) return;
  if (Opacity >= 100) {
    CopyRect24(Src, SrcRect, Dest, X, Y, DestClip);
    return;
  }
  TPlacement P;
  if (!Place(Src, SrcRect, Dest, X, Y, DestClip, P)) return;
  if (Src == Dest) {
    WalkPlacement<false>(Src, Dest, nullptr, P, [Opacity](TRGB& D, TRGB S) { BlendTRGBPercent(D, S, Opacity); });
    return;
  }
  // Every byte weighs the same way: the rows as runs of bytes, which the compiler widens.
  const size_t N = static_cast<size_t>(P.Width()) * 3;
  Parallel::ForBands(P.Height(), Parallel::RowsPerBand(P.Width()), [&](int Begin, int End) {
    for (int j = Begin; j < End; ++j) {
      const uint8_t* S = Src->ScanLine(P.SY + j) + static_cast<size_t>(P.SX) * 3;
      uint8_t* D = Dest->ScanLine(P.D.Top + j) + static_cast<size_t>(P.D.Left) * 3;
      WeighBytes(D, S, N, Opacity);
    }
  });
}

void CopyRect24Mask(const TBitmap* Src, TRect SrcRect, TBitmap* Dest, int X, int Y, TRect DestClip,
                    const TBitmap* Mask) {
  if (!HasPixels(Mask)) {
    CopyRect24(Src, SrcRect, Dest, X, Y, DestClip);
    return;
  }
  TPlacement P;
  if (!Place(Src, SrcRect, Dest, X, Y, DestClip, P) || !CoversPlacement(Mask, P)) return;
  if (Src != Dest && Mask != Dest) {
    CopyThroughMaskRuns(Src, Dest, Mask, P, [](TRGB& D, TRGB S, TRGB M) { BlendTRGBMask(D, S, M); });
    return;
  }
  WalkPlacement<true>(Src, Dest, Mask, P, [](TRGB& D, TRGB S, TRGB M) {
    if (M.Blue != 255) BlendTRGBMask(D, S, M);
  });
}

void CopyRect24MaskOpacity(const TBitmap* Src, TRect SrcRect, TBitmap* Dest, int X, int Y, TRect DestClip,
                           int Opacity, const TBitmap* Mask) {
  if (Opacity < 1) return;
  if (!HasPixels(Mask)) {
    CopyRect24Opacity(Src, SrcRect, Dest, X, Y, DestClip, Opacity);
    return;
  }
  TPlacement P;
  if (!Place(Src, SrcRect, Dest, X, Y, DestClip, P) || !CoversPlacement(Mask, P)) return;
  const int Percent = std::min(Opacity, 100);
  if (Src != Dest && Mask != Dest && Percent >= 100) {
    CopyThroughMaskRuns(Src, Dest, Mask, P, [](TRGB& D, TRGB S, TRGB M) { BlendTRGBMaskPercent(D, S, M, 100); });
    return;
  }
  WalkPlacement<true>(Src, Dest, Mask, P, [Percent](TRGB& D, TRGB S, TRGB M) {
    if (M.Blue != 255) BlendTRGBMaskPercent(D, S, M, Percent);
  });
}

void CopyRect24Transparent(const TBitmap* Src, TRect SrcRect, TBitmap* Dest, int X, int Y, TRect DestClip,
                           int Opacity, TColor TransparentColor, int Tolerance) {
  if (Opacity < 1) return;
  if (TransparentColor == clNone) {
    CopyRect24Opacity(Src, SrcRect, Dest, X, Y, DestClip, Opacity);
    return;
  }
  TPlacement P;
  if (!Place(Src, SrcRect, Dest, X, Y, DestClip, P)) return;
  const int Percent = std::min(Opacity, 100);
  const TRGB Key = ColorToTRGB(TransparentColor);
  WalkPlacement<false>(Src, Dest, nullptr, P, [Percent, Key, Tolerance](TRGB& D, TRGB S) {
    BlendTRGBTransparent(D, S, Percent, Key, Tolerance);
  });
}

void CopyBitmap24(const TBitmap* Src, TBitmap* Dest) { CopyRect24(Src, NoClipRect, Dest, 0, 0, NoClipRect); }

void CopyBitmap24At(const TBitmap* Src, TBitmap* Dest, int X, int Y) {
  CopyRect24(Src, NoClipRect, Dest, X, Y, NoClipRect);
}

void TileRect24(const TBitmap* Pattern, TBitmap* Dest, int X, int Y, TRect Rect) {
  if (!PrepareTile(Pattern, Dest, Rect)) return;
  const int PW = Pattern->Width(), PH = Pattern->Height();
  const int W = Rect.Width();
  const int PX0 = PosMod(int64_t{Rect.Left} - X, PW);
  int PY = PosMod(int64_t{Rect.Top} - Y, PH);
  // A pattern tiled onto itself must not be copied with overlapping memcpy.
  const bool Same = Pattern == Dest;
  auto Copy = [Same](TRGB* To, const TRGB* From, int N) {
    if (Same) std::memmove(To, From, static_cast<size_t>(N) * sizeof(TRGB));
    else std::memcpy(To, From, static_cast<size_t>(N) * sizeof(TRGB));
  };
  for (int y = Rect.Top; y < Rect.Bottom; ++y) {
    const TRGB* S = RGBRow(Pattern, PY);
    TRGB* D = RGBRow(Dest, y) + Rect.Left;
    // One period from the pattern row, starting at the right phase...
    const int First = std::min(PW - PX0, W);
    Copy(D, S + PX0, First);
    int Done = First;
    if (Done < W) {
      const int Second = std::min(PX0, W - Done);
      Copy(D + Done, S, Second);
      Done += Second;
    }
    // ...then doubled within the destination row, which keeps the period.
    while (Done < W) {
      const int N = std::min(Done, W - Done);
      std::memcpy(D + Done, D, static_cast<size_t>(N) * sizeof(TRGB));
      Done += N;
    }
    if (++PY == PH) PY = 0;
  }
}

void TileRect24Opacity(const TBitmap* Pattern, TBitmap* Dest, int X, int Y, TRect Rect, int Opacity) {
  if (Opacity < 1) return;
  if (Opacity >= 100) {
    TileRect24(Pattern, Dest, X, Y, Rect);
    return;
  }
  if (!PrepareTile(Pattern, Dest, Rect)) return;
  WalkTiled<false>(Pattern, nullptr, Dest, Rect, X, Y, [Opacity](TRGB& D, TRGB S) { BlendTRGBPercent(D, S, Opacity); });
}

void TileRect24MaskOpacity(const TBitmap* Pattern, TBitmap* Dest, int X, int Y, TRect Rect, int Opacity,
                           const TBitmap* PatternMask) {
  if (Opacity < 1) return;
  if (!HasPixels(PatternMask)) {
    TileRect24Opacity(Pattern, Dest, X, Y, Rect, Opacity);
    return;
  }
  if (!PrepareTile(Pattern, Dest, Rect)) return;
  if (!Is24(PatternMask) || PatternMask->Width() < Pattern->Width() || PatternMask->Height() < Pattern->Height())
    return;
  const int Percent = std::min(Opacity, 100);
  WalkTiled<true>(Pattern, PatternMask, Dest, Rect, X, Y,
                  [Percent](TRGB& D, TRGB S, TRGB M) { BlendTRGBMaskPercent(D, S, M, Percent); });
}

void TileRect24Transparent(const TBitmap* Pattern, TBitmap* Dest, int X, int Y, TRect Rect, int Opacity,
                           TColor TransparentColor, int Tolerance) {
  if (Opacity < 1) return;
  if (TransparentColor == clNone) {
    TileRect24Opacity(Pattern, Dest, X, Y, Rect, Opacity);
    return;
  }
  if (!PrepareTile(Pattern, Dest, Rect)) return;
  const int Percent = std::min(Opacity, 100);
  const TRGB Key = ColorToTRGB(TransparentColor);
  const int Tol = std::max(Tolerance, 0);
  WalkTiled<false>(Pattern, nullptr, Dest, Rect, X, Y,
                   [Percent, Key, Tol](TRGB& D, TRGB S) { BlendTRGBTransparent(D, S, Percent, Key, Tol); });
}

namespace {

#if defined(__x86_64__) && defined(__GNUC__)
#define GW_MASK_BLEND_AVX2 1
// The weights Percent (255 - m) div 100 of eight mask bytes in 16-bit lanes.
__attribute__((target("avx2"))) inline __m128i MaskWeights(__m128i m, __m128i Percent) {
  const __m128i x = _mm_mullo_epi16(_mm_sub_epi16(_mm_set1_epi16(255), m), Percent);
  return _mm_srli_epi16(_mm_mulhi_epu16(x, _mm_set1_epi16(5243)), 3);
}

// d + w (c - d) div 255, truncated toward zero, in 16-bit lanes.
__attribute__((target("avx2"))) inline __m128i BlendWords(__m128i d, __m128i c, __m128i w) {
  const __m128i Diff = _mm_sub_epi16(c, d);
  const __m128i P = _mm_mullo_epi16(_mm_abs_epi16(Diff), w);
  const __m128i Q = _mm_srli_epi16(_mm_mulhi_epu16(P, _mm_set1_epi16(int16_t(0x8081))), 7);
  return _mm_add_epi16(d, _mm_sign_epi16(Q, Diff));
}

// Sixteen pixels of D (48 bytes) blended toward the colour as BlendTRGBMaskPercent does
// with the blue bytes of the sixteen pixels of M: weight w = Percent (255 - m) div 100 and
// each byte d + w (c - d) div 255, truncated toward zero. A mask byte of 255 weighs 0 and
// leaves its pixel; 0 at 100 % weighs 255 and gives the colour. |c - d| w is at most
// 65025, where the multiply-shift divisions by 100 and 255 below are exact. C holds the
// colour's bytes in the order of the three 16-byte vectors of the pixels.
__attribute__((target("avx2"))) inline void BlendSixteen(uint8_t* D, const uint8_t* M, const __m128i C[3],
                                                         __m128i Percent) {
  // The sixteen blue bytes of the mask, then their weights.
  const __m128i M0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(M));
  const __m128i M1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(M + 16));
  const __m128i M2 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(M + 32));
  const __m128i Blue = _mm_or_si128(
      _mm_or_si128(_mm_shuffle_epi8(M0, _mm_setr_epi8(0, 3, 6, 9, 12, 15, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1)),
                   _mm_shuffle_epi8(M1, _mm_setr_epi8(-1, -1, -1, -1, -1, -1, 2, 5, 8, 11, 14, -1, -1, -1, -1, -1))),
      _mm_shuffle_epi8(M2, _mm_setr_epi8(-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 1, 4, 7, 10, 13)));
  const __m128i Zero = _mm_setzero_si128();
  const __m128i W = _mm_packus_epi16(MaskWeights(_mm_unpacklo_epi8(Blue, Zero), Percent),
                                     MaskWeights(_mm_unpackhi_epi8(Blue, Zero), Percent));
  // Each pixel's weight over its three bytes, for the three vectors of bytes.
  const __m128i Spread[3] = {
      _mm_shuffle_epi8(W, _mm_setr_epi8(0, 0, 0, 1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4, 5)),
      _mm_shuffle_epi8(W, _mm_setr_epi8(5, 5, 6, 6, 6, 7, 7, 7, 8, 8, 8, 9, 9, 9, 10, 10)),
      _mm_shuffle_epi8(W, _mm_setr_epi8(10, 11, 11, 11, 12, 12, 12, 13, 13, 13, 14, 14, 14, 15, 15, 15))};
  for (int v = 0; v < 3; ++v) {
    __m128i* At = reinterpret_cast<__m128i*>(D + 16 * v);
    const __m128i d = _mm_loadu_si128(At);
    const __m128i Lo = BlendWords(_mm_unpacklo_epi8(d, Zero), _mm_unpacklo_epi8(C[v], Zero), _mm_unpacklo_epi8(Spread[v], Zero));
    const __m128i Hi = BlendWords(_mm_unpackhi_epi8(d, Zero), _mm_unpackhi_epi8(C[v], Zero), _mm_unpackhi_epi8(Spread[v], Zero));
    _mm_storeu_si128(At, _mm_packus_epi16(Lo, Hi));
  }
}

// A row of W pixels of D blended through the row M, sixteen at a time; groups of sixteen
// white mask pixels pass without reading D. Returns the pixels done.
__attribute__((target("avx2"))) int BlendMaskRowAvx2(TRGB* D, const TRGB* M, int W, TRGB Colour, int Percent) {
  uint8_t Bytes[48];
  for (int k = 0; k < 16; ++k) {
    Bytes[3 * k] = Colour.Blue;
    Bytes[3 * k + 1] = Colour.Green;
    Bytes[3 * k + 2] = Colour.Red;
  }
  const __m128i C[3] = {_mm_loadu_si128(reinterpret_cast<const __m128i*>(Bytes)),
                        _mm_loadu_si128(reinterpret_cast<const __m128i*>(Bytes + 16)),
                        _mm_loadu_si128(reinterpret_cast<const __m128i*>(Bytes + 32))};
  const __m128i P = _mm_set1_epi16(int16_t(Percent));
  const __m128i White = _mm_set1_epi8(-1);
  int i = 0;
  for (; i + 16 <= W; i += 16) {
    const uint8_t* m = reinterpret_cast<const uint8_t*>(M + i);
    const __m128i A = _mm_and_si128(_mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(m)),
                                                  _mm_loadu_si128(reinterpret_cast<const __m128i*>(m + 16))),
                                    _mm_loadu_si128(reinterpret_cast<const __m128i*>(m + 32)));
    if (_mm_movemask_epi8(_mm_cmpeq_epi8(A, White)) == 0xFFFF) continue;
    BlendSixteen(reinterpret_cast<uint8_t*>(D + i), m, C, P);
  }
  return i;
}
#endif

}  // namespace

void PaintColorMask24(const TBitmap* Mask, TRect MaskRect, TBitmap* Dest, int X, int Y, TRect DestClip,
                      TColor Color, int Opacity) {
  if (Opacity <= 0) return;
  TPlacement P;
  if (!Place(Mask, MaskRect, Dest, X, Y, DestClip, P)) return;
  const int Percent = std::min(Opacity, 100);
  const TRGB C = ColorToTRGB(Color);
  auto Pixel = [Percent, C](TRGB& D, TRGB M) {
    if (M.Blue != 255) BlendTRGBMaskPercent(D, C, M, Percent);
  };
  if (Mask == Dest) {
    WalkPlacement<false>(Mask, Dest, nullptr, P, Pixel);
    return;
  }
  const int W = P.Width();
  Parallel::ForBands(P.Height(), Parallel::RowsPerBand(W), [&](int Begin, int End) {
    for (int j = Begin; j < End; ++j)
      PaintColorMaskRow24(RGBRow(Dest, P.D.Top + j) + P.D.Left, RGBRow(Mask, P.SY + j) + P.SX, W, C, Percent);
  });
}

void PaintColorMaskRow24(TRGB* D, const TRGB* M, int W, TRGB Colour, int Percent) {
  auto Pixel = [Percent, Colour](TRGB& To, TRGB MP) {
    if (MP.Blue != 255) BlendTRGBMaskPercent(To, Colour, MP, Percent);
  };
  // Masks are mostly white: eight pixels whose every byte is 255 leave theirs untouched,
  // without reading them.
  int i = 0;
#ifdef GW_MASK_BLEND_AVX2
  if (CpuHasAvx2()) i = BlendMaskRowAvx2(D, M, W, Colour, Percent);
#endif
  for (; i + 8 <= W; i += 8) {
    uint64_t Q[3];
    std::memcpy(Q, M + i, sizeof Q);
    if ((Q[0] & Q[1] & Q[2]) == ~uint64_t{0}) continue;
    for (int k = i; k < i + 8; ++k) Pixel(D[k], M[k]);
  }
  for (; i < W; ++i) Pixel(D[i], M[i]);
}

void PaintPatternMask24(const TBitmap* Mask, TRect MaskRect, TBitmap* Dest, int X, int Y, TRect DestClip,
                        const TBitmap* Pattern, int Opacity) {
  if (Opacity <= 0 || !Is24(Pattern) || Pattern->Empty()) return;
  TPlacement P;
  if (!Place(Mask, MaskRect, Dest, X, Y, DestClip, P)) return;
  const int Percent = std::min(Opacity, 100);
  const int W = P.Width(), H = P.Height(), PW = Pattern->Width(), PH = Pattern->Height();
  for (int j = 0; j < H; ++j) {
    const TRGB* M = RGBRow(Mask, P.SY + j) + P.SX;
    const TRGB* S = RGBRow(Pattern, j % PH);
    TRGB* D = RGBRow(Dest, P.D.Top + j) + P.D.Left;
    for (int i0 = 0; i0 < W; i0 += PW) {
      const int N = std::min(PW, W - i0);
      for (int k = 0; k < N; ++k) {
        const TRGB MP = M[i0 + k];
        if (MP.Blue != 255) BlendTRGBMaskPercent(D[i0 + k], S[k], MP, Percent);
      }
    }
  }
}

void PaintColorMaskRange24(const TBitmap* Mask, TRect MaskRect, TBitmap* Dest, int X, int Y, TRect DestClip,
                           TColor Color, int Low, int High) {
  TPlacement P;
  if (!Place(Mask, MaskRect, Dest, X, Y, DestClip, P)) return;
  const TRGB C = ColorToTRGB(Color);
  WalkPlacement<false>(Mask, Dest, nullptr, P, [C, Low, High](TRGB& D, TRGB M) {
    if (Low <= M.Blue && M.Blue <= High) D = C;
  });
}

void PaintColorAlphaMask24(const TBitmap* Mask, TRect MaskRect, TBitmap* Dest, int X, int Y, TRect DestClip,
                           TColor Color, int Opacity) {
  if (Opacity <= 0) return;
  TPlacement P;
  if (!Place(Mask, MaskRect, Dest, X, Y, DestClip, P)) return;
  const int Percent = std::min(Opacity, 100);
  const TRGB C = ColorToTRGB(Color);
  WalkPlacement<false>(Mask, Dest, nullptr, P, [Percent, C](TRGB& D, TRGB A) {
    if (A.Blue != 0) BlendTRGBAlphaPercent(D, C, A, Percent);
  });
}

void ApplyTexturePoints24(const TBitmap* Texture, TBitmap* Dest, TRect Rect, int Percent) {
  if (Percent <= 0 || !PrepareTile(Texture, Dest, Rect)) return;
  const int G = std::min(Percent, 100);
  WalkTiled<false>(Texture, nullptr, Dest, Rect, Rect.Left, Rect.Top, [G](TRGB& D, TRGB T) {
    const int S = T.Blue + T.Green + T.Red;
    int K;
    if (S <= 15) K = -G;
    else if (S >= 750) K = G;
    else return;
    D.Blue = ClampByte(D.Blue + K * D.Blue / 100);
    D.Green = ClampByte(D.Green + K * D.Green / 100);
    D.Red = ClampByte(D.Red + K * D.Red / 100);
  });
}

namespace {

// Relief of one pixel by a texture pixel: toward white for a light texture, toward
// black for a dark one.
inline void TexturePixel(TRGB& D, const TRGB& T, int Strength) {
  const int E = Strength * ((T.Blue + T.Green + T.Red) / 3 - 128) / 128;
  if (E >= 2) {
    D.Blue = ClampByte(D.Blue + (255 - D.Blue) * E / 100);
    D.Green = ClampByte(D.Green + (255 - D.Green) * E / 100);
    D.Red = ClampByte(D.Red + (255 - D.Red) * E / 100);
  } else if (E <= -2) {
    D.Blue = ClampByte(D.Blue + E * D.Blue / 100);
    D.Green = ClampByte(D.Green + E * D.Green / 100);
    D.Red = ClampByte(D.Red + E * D.Red / 100);
  }
}

// What a texture pixel of each grey (the mean of its channels) makes of each channel
// value at Strength: 256 x 256 bytes, grey by grey.
std::vector<uint8_t> TextureEffects(int Strength) {
  std::vector<uint8_t> Effect(256 * 256);
  for (int g = 0; g < 256; ++g)
    for (int v = 0; v < 256; ++v) {
      TRGB P{static_cast<uint8_t>(v), static_cast<uint8_t>(v), static_cast<uint8_t>(v)};
      TexturePixel(P, TRGB{static_cast<uint8_t>(g), static_cast<uint8_t>(g), static_cast<uint8_t>(g)}, Strength);
      Effect[static_cast<size_t>(g) * 256 + static_cast<size_t>(v)] = P.Blue;
    }
  return Effect;
}

}  // namespace

void ApplyTexture24(const TBitmap* Texture, TBitmap* Dest, int OffsetX, int OffsetY, TRect Rect, int Strength) {
  if (Strength <= 0 || !PrepareTile(Texture, Dest, Rect)) return;
  // A texture pixel acts by its grey alone: three look-ups a layer pixel.
  const std::vector<uint8_t> Effect = TextureEffects(std::min(Strength, 100));
  const uint8_t* E = Effect.data();
  // The greys near the middle leave the layer as it is (a flat relief is mostly those):
  // there the layer pixel is neither read nor written.
  std::array<bool, 256> Leaves{};
  for (int g = 0; g < 256; ++g) {
    const uint8_t* L = E + size_t(g) * 256;
    bool Same = true;
    for (int v = 0; v < 256 && Same; ++v) Same = L[v] == v;
    Leaves[size_t(g)] = Same;
  }
  // The widest run of greys about the middle that all leave the layer: a texture pixel
  // whose three bytes lie in it has its mean there too. Sixteen such pixels are passed
  // over at once.
  int Lo = 128, Hi = 128;
  while (Lo > 0 && Leaves[size_t(Lo - 1)]) --Lo;
  while (Hi < 255 && Leaves[size_t(Hi + 1)]) ++Hi;
  const uint8_t Low = uint8_t(Lo), Span = uint8_t(Hi - Lo);
  const bool Pass = Leaves[128];
  auto Pixel = [E, &Leaves](TRGB& D, TRGB T) {
    const size_t g = size_t((T.Blue + T.Green + T.Red) / 3);
    if (Leaves[g]) return;
    const uint8_t* L = E + g * 256;
    D = {L[D.Blue], L[D.Green], L[D.Red]};
  };
  WalkTiledRuns<false>(Texture, nullptr, Dest, Rect, int64_t{Rect.Left} + OffsetX, int64_t{Rect.Top} + OffsetY,
                       [&](TRGB* D, const TRGB* T, const TRGB*, int N) {
                         int i = 0;
                         for (; i + 16 <= N; i += 16) {
                           const uint8_t* B = reinterpret_cast<const uint8_t*>(T + i);
                           uint8_t Out = 0;
                           for (int k = 0; k < 48; ++k) Out |= uint8_t(uint8_t(B[k] - Low) > Span);
                           if (Pass && !Out) continue;
                           for (int k = i; k < i + 16; ++k) Pixel(D[k], T[k]);
                         }
                         for (; i < N; ++i) Pixel(D[i], T[i]);
                       });
}

void ApplyTextureScaled24(const TBitmap* Texture, TBitmap* Dest, double Scale, TRect Rect, int Strength) {
  if (Strength <= 0 || !(Scale > 0) || !std::isfinite(Scale) || !PrepareTile(Texture, Dest, Rect)) return;
  const int W = Rect.Width(), H = Rect.Height();
  // A scale so small that the texture positions pass the 64-bit range means nothing.
  if (std::max(W, H) / Scale > 1e18) return;
  const int St = std::min(Strength, 100);
  const int TW = Texture->Width(), TH = Texture->Height();
  // The texture column of every layer column once; the rows in bands on every core.
  std::vector<int> Cols(static_cast<size_t>(W));
  for (int i = 0; i < W; ++i) Cols[static_cast<size_t>(i)] = static_cast<int>(Round64(i / Scale) % TW);
  // A texture pixel acts by its grey alone: the grey of each texture pixel once, and what
  // each grey makes of each channel value, so that a layer pixel is three look-ups.
  std::vector<uint8_t> Greys(static_cast<size_t>(TW) * static_cast<size_t>(TH));
  for (int y = 0; y < TH; ++y) {
    const TRGB* T = RGBRow(Texture, y);
    for (int x = 0; x < TW; ++x)
      Greys[static_cast<size_t>(y) * static_cast<size_t>(TW) + static_cast<size_t>(x)] =
          static_cast<uint8_t>((T[x].Blue + T[x].Green + T[x].Red) / 3);
  }
  const std::vector<uint8_t> Effect = TextureEffects(St);
  Parallel::ForBands(H, Parallel::RowsPerBand(W), [&](int Begin, int End) {
    for (int j = Begin; j < End; ++j) {
      const uint8_t* G = &Greys[static_cast<size_t>(Round64(j / Scale) % TH) * static_cast<size_t>(TW)];
      TRGB* D = RGBRow(Dest, Rect.Top + j) + Rect.Left;
      for (int i = 0; i < W; ++i) {
        const uint8_t* L = &Effect[static_cast<size_t>(G[Cols[static_cast<size_t>(i)]]) * 256];
        D[i] = {L[D[i].Blue], L[D[i].Green], L[D[i].Red]};
      }
    }
  });
}

void AssignBitmap24(const TBitmap* Src, TBitmap* Dest) {
  if (!Src || !Dest || Src == Dest) return;
  if (Src->PixelFormat() != TPixelFormat::pf24bit) {
    // Rows of another format are not Width x 3 bytes long: convert instead of copying.
    Dest->Assign(Src);
    Dest->SetPixelFormat(TPixelFormat::pf24bit);
    return;
  }
  const int W = Src->Width(), H = Src->Height();
  if (Dest->PixelFormat() != TPixelFormat::pf24bit || Dest->Width() != W || Dest->Height() != H) {
    Dest->SetSize(0, 0);
    Dest->SetPixelFormat(TPixelFormat::pf24bit);
    Dest->SetSize(W, H);
  }
  if (W > 0)
    Parallel::ForBands(H, Parallel::RowsPerBand(W), [&](int Begin, int End) {
      for (int y = Begin; y < End; ++y) std::memcpy(Dest->ScanLine(y), Src->ScanLine(y), static_cast<size_t>(W) * 3);
    });
  Dest->Transparent = Src->Transparent;
  Dest->SetTransparentColor(Src->TransparentMode == TTransparentMode::tmFixed ? Src->TransparentColor() : clDefault);
}

void ShapeBitmap24(TBitmap* Bitmap, int Width, int Height) {
  Bitmap->Transparent = false;
  if (Bitmap->Empty() || Bitmap->PixelFormat() != TPixelFormat::pf24bit || Bitmap->Width() != Width ||
      Bitmap->Height() != Height) {
    Bitmap->SetSize(0, 0);
    Bitmap->SetPixelFormat(TPixelFormat::pf24bit);
    Bitmap->SetSizeForOverwrite(Width, Height);
  }
}

void SetBitmap24(TBitmap* Bitmap, int Width, int Height, TColor Color) {
  if (!Bitmap) return;
  // A 24-bit bitmap of that size already is only painted over; any other is made anew,
  // without first painting it white, since every byte is written below.
  ShapeBitmap24(Bitmap, Width, Height);
  if (Bitmap->Empty()) return;
  const TRGB C = ColorToTRGB(Color);
  const int W = Bitmap->Width();
  // One row as it must be: the colour, then the padding white as a new bitmap has it.
  std::vector<uint8_t> Line(static_cast<size_t>(std::abs(Bitmap->RowStride())), 0xFF);
  for (int x = 0; x < W; ++x) std::memcpy(Line.data() + x * sizeof(TRGB), &C, sizeof(TRGB));
  // The rows are touched for the first time here: in bands, so are the new pages.
  Parallel::ForBands(Bitmap->Height(), Parallel::RowsPerBand(W), [&](int Begin, int End) {
    for (int y = Begin; y < End; ++y) std::memcpy(Bitmap->ScanLine(y), Line.data(), Line.size());
  });
  Bitmap->Changed();
}

void EnsureBitmap24(TBitmap* Bitmap, int Width, int Height, TColor Color) {
  if (!Bitmap) return;
  if (Bitmap->PixelFormat() != TPixelFormat::pf24bit || Bitmap->Width() != Width || Bitmap->Height() != Height)
    SetBitmap24(Bitmap, Width, Height, Color);
}
