#include "pixel/Mask24.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "pixel/BmpData24.h"
#include "pixel/FilterEvent.h"
#include "pixel/Parallel.h"
#include "pixel/RectUtils.h"
#include "pixel/ScanMan.h"
#include "platform/Arith.h"

namespace {

bool Is24(const TBitmap* B) { return B && !B->Empty() && B->PixelFormat() == TPixelFormat::pf24bit; }

TRGB Grey(int V) { return {uint8_t(V), uint8_t(V), uint8_t(V)}; }

// The clipped rectangle of Src, and Mask made 24-bit at Src's size (its pixels kept
// where the sizes agree); false when there is nothing to do.
bool PrepareColorMask(const TBitmap* Src, TBitmap* Mask, int Tolerance, const TRect& Rect, TRect& R) {
  if (Tolerance < 0 || !Is24(Src) || !Mask) return false;
  R = Rect;
  ClipRectToBitmap(R, Src);
  if (R.IsEmpty()) return false;
  if (Mask->PixelFormat() != TPixelFormat::pf24bit) Mask->SetPixelFormat(TPixelFormat::pf24bit);
  if (Mask->Width() != Src->Width() || Mask->Height() != Src->Height()) Mask->SetSize(Src->Width(), Src->Height());
  return true;
}

// Within -> InValue, not within -> OutValue; -1 leaves the pixel.
void ColorMask(const TBitmap* Src, TBitmap* Mask, TColor Color, int Tolerance, const TRect& Rect, int InValue,
               int OutValue) {
  TRect R;
  if (!PrepareColorMask(Src, Mask, Tolerance, Rect, R)) return;
  const TRGB C = ColorToTRGB(Color);
  for (int y = R.Top; y < R.Bottom; ++y) {
    const TRGB* S = RGBRow(Src, y);
    TRGB* M = RGBRow(Mask, y);
    for (int x = R.Left; x < R.Right; ++x) {
      const int V = SameTRGB(S[x], C, Tolerance) ? InValue : OutValue;
      if (V >= 0) M[x] = Grey(V);
    }
  }
}

// A plain fill of R (already inside the bitmap) with one grey value.
void FillGrey(TScanLinesManager& Rows, const TRect& R, int V) {
  for (int y = R.Top; y < R.Bottom; ++y) {
    TRGB* Row = Rows.GetRGBLine(y);
    for (int x = R.Left; x < R.Right; ++x) Row[x] = Grey(V);
  }
}

// The first bytes of Rect's rows as they are now: Value(x, y) with absolute coordinates.
class TMaskPlane {
 public:
  TMaskPlane(TScanLinesManager& Rows, const TRect& R) : FR(R), FW(R.Width()), FData(size_t(R.Width()) * R.Height()) {
    for (int y = R.Top; y < R.Bottom; ++y) {
      const TRGB* Row = Rows.GetRGBLine(y);
      uint8_t* D = &FData[size_t(y - R.Top) * FW];
      for (int x = R.Left; x < R.Right; ++x) D[x - R.Left] = Row[x].Blue;
    }
  }
  int Value(int X, int Y) const { return FData[size_t(Y - FR.Top) * FW + (X - FR.Left)]; }

 private:
  TRect FR;
  int FW;
  std::vector<uint8_t> FData;
};

}  // namespace

void ColorToMask24(const TBitmap* Src, TBitmap* Mask, TColor Color, int Tolerance, bool SetWhite, const TRect& Rect) {
  ColorMask(Src, Mask, Color, Tolerance, Rect, SetWhite ? 255 : -1, 0);
}

void ColorToMaskInverse24(const TBitmap* Src, TBitmap* Mask, TColor Color, int Tolerance, bool SetWhite,
                          const TRect& Rect) {
  ColorMask(Src, Mask, Color, Tolerance, Rect, 0, SetWhite ? 255 : -1);
}

void AddColorToMask24(const TBitmap* Src, TBitmap* Mask, TColor Color, int Tolerance, const TRect& Rect) {
  ColorMask(Src, Mask, Color, Tolerance, Rect, 255, -1);
}

bool IsMaskUniform(const TBitmap* Mask, uint8_t Value, const TRect& Rect) {
  if (!Is24(Mask)) return true;
  TRect R = Rect;
  ClipRectToBitmap(R, Mask);
  for (int y = R.Top; y < R.Bottom; ++y) {
    const TRGB* Row = RGBRow(Mask, y);
    for (int x = R.Left; x < R.Right; ++x)
      if (Row[x].Blue != Value) return false;
  }
  return true;
}

void SmoothMaskEdges(TBitmap* Mask, const TRect& Rect) {
  if (!Is24(Mask)) return;
  TRect R = Rect;
  ClipRectToBitmap(R, Mask);
  if (R.IsEmpty()) return;
  TScanLinesManager Rows(Mask, R);
  // Buffer 0 holds the row above as it was, buffer 1 the current row as it was; the
  // row below is still untouched in the bitmap.
  Rows.InitBuffer(Rows.GetScanLine(R.Top), 2);
  constexpr int Outside = 377;
  for (int y = R.Top; y < R.Bottom; ++y) {
    Rows.AddBufferLine(Rows.GetScanLine(y));
    const TRGB* Above = y > R.Top ? Rows.GetBufferRGBLine(0) : nullptr;
    const TRGB* Here = Rows.GetBufferRGBLine(1);
    const TRGB* Below = y + 1 < R.Bottom ? Rows.GetRGBLine(y + 1) : nullptr;
    TRGB* Out = Rows.GetRGBLine(y);
    auto Weight = [&R](const TRGB* Row, int X) {
      if (!Row || X < R.Left || X >= R.Right) return Outside;
      const int V = Row[X].Blue;
      return V == 255 ? Outside : V;
    };
    for (int x = R.Left; x < R.Right; ++x) {
      const int C = Here[x].Blue;
      if (C == 255) continue;
      int Sum = C + Weight(Here, x - 1) + Weight(Here, x + 1);
      for (const TRGB* Row : {Above, Below}) Sum += Weight(Row, x - 1) + Weight(Row, x) + Weight(Row, x + 1);
      Out[x] = Grey(std::min(Sum / 9, 255));
    }
  }
}

int InflateAmount(int Item, int Radius) {
  switch (Item) {
    case 1:
      return std::max(Radius / 4, 1);
    case 2:
      return std::max(Radius / 2, 1);
    case 3:
      return Radius;
    default:
      return 0;
  }
}

void GrowMask(TBitmap* Mask, int Amount, const TRect& Rect, bool Fast) {
  if (Amount == 0 || !Is24(Mask)) return;
  TRect R = Rect;
  ClipRectToBitmap(R, Mask);
  if (R.IsEmpty()) return;
  TScanLinesManager Rows(Mask, R);
  // Every decision reads the mask as it was before the pass.
  const TMaskPlane Old(Rows, R);
  auto White = [&](int X, int Y) { return Old.Value(X, Y) == 255; };
  // A 4-neighbour that is white; MissingIsWhite says how one outside R counts.
  auto WhiteNeighbour = [&](int X, int Y, bool MissingIsWhite) {
    const int NX[4] = {X - 1, X + 1, X, X}, NY[4] = {Y, Y, Y - 1, Y + 1};
    for (int i = 0; i < 4; ++i) {
      const bool In = NX[i] >= R.Left && NX[i] < R.Right && NY[i] >= R.Top && NY[i] < R.Bottom;
      if (In ? White(NX[i], NY[i]) : MissingIsWhite) return true;
    }
    return false;
  };
  auto Square = [&](int X, int Y, int Half, int V) {
    TRect Q{X - Half, Y - Half, X + Half + 1, Y + Half + 1};
    IntersectRect(Q, Q, R);
    FillGrey(Rows, Q, V);
  };

  if (Amount < 0) {
    const int N = -Amount;
    for (int y = R.Top; y < R.Bottom; ++y)
      for (int x = R.Left; x < R.Right; ++x) {
        if (White(x, y)) continue;
        const bool OnBorder = x == R.Left || x == R.Right - 1 || y == R.Top || y == R.Bottom - 1;
        if (N == 1) {
          if (WhiteNeighbour(x, y, true)) Rows.GetRGBLine(y)[x] = Grey(255);
        } else if (OnBorder || WhiteNeighbour(x, y, false)) {
          Square(x, y, N - 1, 255);
        }
      }
    return;
  }
  if (Amount == 1 && Fast) {
    for (int y = R.Top; y < R.Bottom; ++y)
      for (int x = R.Left; x < R.Right; ++x) {
        if (!White(x, y)) continue;
        const int NX[4] = {x - 1, x + 1, x, x}, NY[4] = {y, y, y - 1, y + 1};
        for (int i = 0; i < 4; ++i) {
          const bool In = NX[i] >= R.Left && NX[i] < R.Right && NY[i] >= R.Top && NY[i] < R.Bottom;
          if (In && !White(NX[i], NY[i])) {
            Rows.GetRGBLine(y)[x] = Grey(0);
            break;
          }
        }
      }
    return;
  }
  for (int y = R.Top; y < R.Bottom; ++y)
    for (int x = R.Left; x < R.Right; ++x)
      if (!White(x, y) && WhiteNeighbour(x, y, false)) Square(x, y, Amount, 0);
}

void DrawMaskContour(const TBitmap* Mask, TBitmap* Dest, TColor Color, int Width, uint8_t Threshold,
                     const TRect& Rect) {
  if (Width <= 0 || !Is24(Mask) || !Is24(Dest)) return;
  TRect R = Rect;
  ClipRectToBitmap(R, Mask);
  if (R.IsEmpty()) return;
  const TRGB C = ColorToTRGB(Color);
  const int H = (Width - 1) / 2;
  // Painting is limited to R and to Dest.
  TRect Paint;
  IntersectRect(Paint, R, BitmapRect(Dest));
  auto Inside = [&](int X, int Y) {
    return X >= R.Left && X < R.Right && Y >= R.Top && Y < R.Bottom && RGBRow(Mask, Y)[X].Blue <= Threshold;
  };
  // Decisions first, so that painting onto the mask itself cannot change them.
  std::vector<TPoint> Outline;
  for (int y = R.Top; y < R.Bottom; ++y)
    for (int x = R.Left; x < R.Right; ++x)
      if (Inside(x, y) && !(Inside(x - 1, y) && Inside(x + 1, y) && Inside(x, y - 1) && Inside(x, y + 1)))
        Outline.push_back({x, y});
  for (const TPoint& P : Outline) {
    TRect Q{P.X - H, P.Y - H, P.X - H + Width, P.Y - H + Width};
    if (!IntersectRect(Q, Q, Paint)) continue;
    for (int y = Q.Top; y < Q.Bottom; ++y) {
      TRGB* Row = RGBRow(Dest, y);
      for (int x = Q.Left; x < Q.Right; ++x) Row[x] = C;
    }
  }
}

namespace {
template <typename F>
void MaskMax(const TBitmap* Src, TBitmap* Dest, const TRect& R, F SrcPixel) {
  for (int y = R.Top; y < R.Bottom; ++y) {
    TRGB* D = RGBRow(Dest, y);
    for (int x = R.Left; x < R.Right; ++x) {
      const TRGB& S = SrcPixel(x, y);
      if (S.Blue > D[x].Blue) D[x] = S;
    }
  }
}
}  // namespace

void MaskMax24(const TBitmap* Src, TBitmap* Dest, int X, int Y, const TRect& DestRect) {
  if (!Is24(Src) || !Is24(Dest)) return;
  TRect R = DestRect;
  ClipRectToBitmap(R, Dest);
  if (!IntersectRect(R, R, Bounds(X, Y, Src->Width(), Src->Height()))) return;
  MaskMax(Src, Dest, R, [&](int x, int y) -> const TRGB& { return RGBRow(Src, y - Y)[x - X]; });
}

void MaskMaxTiled24(const TBitmap* Src, TBitmap* Dest, int X, int Y, const TRect& DestRect) {
  if (!Is24(Src) || !Is24(Dest)) return;
  TRect R = DestRect;
  ClipRectToBitmap(R, Dest);
  if (R.IsEmpty()) return;
  const int W = Src->Width(), H = Src->Height();
  auto Mod = [](int V, int N) {
    const int M = V % N;
    return M < 0 ? M + N : M;
  };
  MaskMax(Src, Dest, R, [&](int x, int y) -> const TRGB& { return RGBRow(Src, Mod(y - Y, H))[Mod(x - X, W)]; });
}

namespace {

// A plane of one bit a pixel over a rectangle (1 for black), each row padded with zero
// bits to whole words, then with one zero word; a zero word before the first row. For
// work eight words at a time (Eights), the rows are padded with zero words to a whole
// number of eight words and one more: eight words from any word of a row, or from the
// word before it, can be read at once. Without that work a narrow mask's plane is not
// padded to eight words, which would make it many times the mask.
class TBlackPlane {
 public:
  TBlackPlane(int Width, int Height, bool Eights)
      : FWords((Width + 63) / 64), FStride(size_t(Eights ? (FWords + 7) / 8 * 8 : FWords) + 1),
        FBlock((FStride * size_t(Height) + 1) * sizeof(uint64_t)) {
    *reinterpret_cast<uint64_t*>(FBlock.Data()) = 0;
  }
  int Words() const { return FWords; }
  // The words of a row: Words() of them, then the zero words up to Stride().
  size_t Stride() const { return FStride; }
  uint64_t* Row(int Y) const { return reinterpret_cast<uint64_t*>(FBlock.Data()) + 1 + size_t(Y) * FStride; }
  static bool At(const uint64_t* Row, int X) { return (Row[X >> 6] >> (X & 63)) & 1; }

 private:
  int FWords;
  size_t FStride;
  Parallel::TScratch FBlock;
};

// The first bit at or after X that is clear in the words Fn(j) (j from 0); every bit past
// the last word counts as clear.
template <class F>
int NextClear(int X, int Words, F&& Fn) {
  int j = X >> 6;
  uint64_t Free = ~Fn(j) >> (X & 63);
  if (Free) return X + __builtin_ctzll(Free);
  for (++j; j < Words; ++j)
    if (const uint64_t V = ~Fn(j)) return 64 * j + __builtin_ctzll(V);
  return 64 * Words;
}

// The last bit at or before X that is clear in the words Fn(j); -1 when there is none.
template <class F>
int PreviousClear(int X, F&& Fn) {
  int j = X >> 6;
  const int Shift = 63 - (X & 63);
  uint64_t Free = (~Fn(j)) << Shift;
  if (Free) return X - __builtin_clzll(Free);
  for (--j; j >= 0; --j)
    if (const uint64_t V = ~Fn(j)) return 64 * j + 63 - __builtin_clzll(V);
  return -1;
}

// The black pixels (blue byte 0) of N pixels of a 24-bit row as bits.
uint64_t BlackBits(const uint8_t* P, int N) {
  uint64_t V = 0;
  for (int i = 0; i < N; ++i) V |= uint64_t(P[3 * i] == 0) << i;
  return V;
}

#if defined(__x86_64__)
// Every third bit from bit First on.
constexpr uint64_t EveryThird(int First) {
  uint64_t M = 0;
  for (int i = First; i < 64; i += 3) M |= uint64_t(1) << i;
  return M;
}

// The zero bytes of the 64 bytes from P on as bits.
__attribute__((target("avx2"))) inline uint64_t ZeroBytes64(const uint8_t* P) {
  const __m256i Zero = _mm256_setzero_si256();
  const __m256i A = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(P));
  const __m256i B = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(P + 32));
  return uint64_t(uint32_t(_mm256_movemask_epi8(_mm256_cmpeq_epi8(A, Zero)))) |
         uint64_t(uint32_t(_mm256_movemask_epi8(_mm256_cmpeq_epi8(B, Zero)))) << 32;
}

// BlackBits of 64 pixels: the zero bytes of their 192 bytes, every third one picked.
__attribute__((target("avx2,bmi2"))) uint64_t BlackBits64Avx2(const uint8_t* P) {
  // Bytes 0, 3 .. 63 are pixels 0 to 21; bytes 66 .. 126 pixels 22 to 42; 129 .. 189 the rest.
  return _pext_u64(ZeroBytes64(P), EveryThird(0)) | _pext_u64(ZeroBytes64(P + 64), EveryThird(2)) << 22 |
         _pext_u64(ZeroBytes64(P + 128), EveryThird(1)) << 43;
}

bool HaveAvx2Bmi2() {
  static const bool Have = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi2");
  return Have;
}
#endif

// The short ramps (one to ShortRamp pixels long), the bulk of them on a speckled mask, are
// kept as bits until their rows are whole: a word array for every place in a short ramp,
// in the order of the table of ramps (the one pixel; the first and the second of two; the
// first, second and third of three ...). A row is whole ShortRamp rows on; RingRows rows
// are in hand.
constexpr int ShortRamp = 3;
constexpr int ShortPlaces = ShortRamp * (ShortRamp + 1) / 2;
constexpr int RingRows = ShortRamp + 1;
constexpr int PlaceOf(int N, int i) { return N * (N - 1) / 2 + i; }

// Lowers each pixel of a row of W pixels from Out on to the darkest value Values[c] of
// the places c whose bit it has in Bits[c * Stride + word], where that value is below
// its first byte: the ramps one after the other would leave the same.
void LowerByPlaces(uint8_t* Out, int W, const uint64_t* Bits, size_t Stride, const uint8_t* Values) {
  for (int j = 0, Words = (W + 63) / 64; j < Words; ++j) {
    uint64_t Any = 0;
    for (int c = 0; c < ShortPlaces; ++c) Any |= Bits[size_t(c) * Stride + size_t(j)];
    for (; Any; Any &= Any - 1) {
      const int i = __builtin_ctzll(Any);
      int V = 255;
      for (int c = 0; c < ShortPlaces; ++c)
        if ((Bits[size_t(c) * Stride + size_t(j)] >> i) & 1) V = std::min(V, int(Values[c]));
      uint8_t* P = Out + 3 * ptrdiff_t(64 * j + i);
      if (V < P[0]) P[0] = P[1] = P[2] = uint8_t(V);
    }
  }
}

std::atomic<bool> WideRampRows{true};

#if defined(__x86_64__)
#define GW_RAMPS_WIDE __attribute__((target("avx512f,avx512bw,avx512vbmi")))

// Byte B of the 64 bytes that start at byte Offset of 64 pixels: the index of its pixel
// (Blue false), or of its pixel's first byte less Base (Blue true).
constexpr std::array<uint8_t, 64> ByteIndex(int Offset, bool Blue, int Base) {
  std::array<uint8_t, 64> I{};
  for (int b = 0; b < 64; ++b) I[size_t(b)] = uint8_t(Blue ? 3 * ((Offset + b) / 3) - Base : (Offset + b) / 3);
  return I;
}
constexpr std::array<uint8_t, 64> PixelOf[3] = {ByteIndex(0, false, 0), ByteIndex(64, false, 0),
                                                ByteIndex(128, false, 0)};
constexpr std::array<uint8_t, 64> FirstByteOf[3] = {ByteIndex(0, true, 0), ByteIndex(64, true, 0),
                                                    ByteIndex(128, true, 64)};

// LowerByPlaces 64 pixels at a time: the darkest value of every pixel by masked minima,
// spread over the pixels' three bytes and compared with their first bytes by byte
// permutations.
GW_RAMPS_WIDE void LowerByPlacesWide(uint8_t* Out, int W, const uint64_t* Bits, size_t Stride, const uint8_t* Values) {
  __m512i Value[ShortPlaces];
  for (int c = 0; c < ShortPlaces; ++c) Value[c] = _mm512_set1_epi8(char(Values[c]));
  __m512i Spread[3], First[3];
  // Every lane: the masked form of the permutations spares GCC's false warning on the
  // unmasked one's undefined source.
  const __mmask64 All = ~__mmask64(0);
  for (int k = 0; k < 3; ++k) {
    Spread[k] = _mm512_loadu_si512(PixelOf[k].data());
    First[k] = _mm512_loadu_si512(FirstByteOf[k].data());
  }
  for (int j = 0, Words = (W + 63) / 64; j < Words; ++j) {
    uint64_t M[ShortPlaces], Any = 0;
    for (int c = 0; c < ShortPlaces; ++c) Any |= M[c] = Bits[size_t(c) * Stride + size_t(j)];
    if (!Any) continue;
    __m512i V = _mm512_set1_epi8(char(-1));
    for (int c = 0; c < ShortPlaces; ++c) V = _mm512_mask_min_epu8(V, M[c], V, Value[c]);
    uint8_t* P = Out + 192 * ptrdiff_t(j);
    // The bytes of the row among the 192 (fewer in its last word).
    const int Bytes = std::min(192, 3 * (W - 64 * j));
    __mmask64 In[3];
    for (int k = 0; k < 3; ++k) {
      const int N = Bytes - 64 * k;
      In[k] = N >= 64 ? ~__mmask64(0) : N > 0 ? (__mmask64(1) << N) - 1 : 0;
    }
    __m512i X[3];
    for (int k = 0; k < 3; ++k) X[k] = _mm512_maskz_loadu_epi8(In[k], P + 64 * k);
    const __m512i Blue[3] = {_mm512_maskz_permutexvar_epi8(All, First[0], X[0]),
                             _mm512_permutex2var_epi8(X[0], First[1], X[1]),
                             _mm512_permutex2var_epi8(X[1], First[2], X[2])};
    for (int k = 0; k < 3; ++k) {
      const __m512i Lower = _mm512_maskz_permutexvar_epi8(All, Spread[k], V);
      _mm512_mask_storeu_epi8(P + 64 * k, In[k] & _mm512_cmplt_epu8_mask(Lower, Blue[k]), Lower);
    }
  }
}

bool HaveWideRampRows() {
  static const bool Have = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
                           __builtin_cpu_supports("avx512vbmi");
  return Have;
}
#endif

// Whether the ramps' bit work goes eight words at a time: the processor and the setting allow it.
bool RampsWide() {
#if defined(__x86_64__)
  return HaveWideRampRows() && WideRampRows.load(std::memory_order_relaxed);
#else
  return false;
#endif
}

// LowerByPlaces, 64 pixels at a time when Wide.
void LowerRowByPlaces(bool Wide, uint8_t* Out, int W, const uint64_t* Bits, size_t Stride, const uint8_t* Values) {
#if defined(__x86_64__)
  if (Wide) return LowerByPlacesWide(Out, W, Bits, Stride, Values);
#endif
  LowerByPlaces(Out, W, Bits, Stride, Values);
}

// The set bits of an array of words, as their places (bit k of word w: 64 w + k).
class TSetBits {
 public:
  explicit TSetBits(const std::vector<uint64_t>& Words) : F(Words) {}
  class TIt {
   public:
    TIt(const std::vector<uint64_t>& Words, size_t Word)
        : F(&Words), FWord(Word), FLeft(Word < Words.size() ? Words[Word] : 0) {
      Skip();
    }
    int operator*() const { return int(64 * FWord) + __builtin_ctzll(FLeft); }
    TIt& operator++() {
      FLeft &= FLeft - 1;
      Skip();
      return *this;
    }
    bool operator!=(const TIt& O) const { return FWord != O.FWord || FLeft != O.FLeft; }

   private:
    void Skip() {
      while (!FLeft && FWord < F->size() && ++FWord < F->size()) FLeft = (*F)[FWord];
    }
    const std::vector<uint64_t>* F;
    size_t FWord;
    uint64_t FLeft;
  };
  TIt begin() const { return TIt(F, 0); }
  TIt end() const { return TIt(F, F.size()); }

 private:
  const std::vector<uint64_t>& F;
};

// Words of bits taken one at a time (a plain word) or eight at a time (a vector). The
// vector form is only ever built inlined into functions for AVX-512: the warning on
// passing its values without AVX-512 does not apply.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpsabi"
typedef uint64_t TWords8 __attribute__((vector_size(64)));
#define GW_RAMPS_INLINE inline __attribute__((always_inline))

template <class T>
struct TLanes {
  static constexpr int N = 1;
  GW_RAMPS_INLINE static T Load(const uint64_t* P) { return *P; }
  GW_RAMPS_INLINE static void Store(uint64_t* P, T V) { *P = V; }
  GW_RAMPS_INLINE static uint64_t Any(T V) { return V; }
  // Bit k for lane k that is not zero.
  GW_RAMPS_INLINE static uint64_t NonZero(T V) { return V != 0; }
  GW_RAMPS_INLINE static void Or(uint64_t* P, T V) { *P |= V; }
};
// Eight words at once: as plain vector code these are inlined into the callers built for
// AVX-512 (and only there), where they become single instructions.
template <>
struct TLanes<TWords8> {
  static constexpr int N = 8;
  GW_RAMPS_INLINE static TWords8 Load(const uint64_t* P) {
    TWords8 V;
    __builtin_memcpy(&V, P, sizeof V);
    return V;
  }
  GW_RAMPS_INLINE static void Store(uint64_t* P, TWords8 V) { __builtin_memcpy(P, &V, sizeof V); }
  GW_RAMPS_INLINE static void Or(uint64_t* P, TWords8 V) { Store(P, Load(P) | V); }
  GW_RAMPS_INLINE static uint64_t NonZero(TWords8 V) {
    const TWords8 Weight = {1, 2, 4, 8, 16, 32, 64, 128};
    const TWords8 M = TWords8(V != 0) & Weight;
    const TWords8 H = M | __builtin_shufflevector(M, M, 4, 5, 6, 7, 0, 1, 2, 3);
    const TWords8 Q = H | __builtin_shufflevector(H, H, 2, 3, 0, 1, 2, 3, 0, 1);
    return Q[0] | Q[1];
  }
  GW_RAMPS_INLINE static uint64_t Any(TWords8 V) {
    const TWords8 H = V | __builtin_shufflevector(V, V, 4, 5, 6, 7, 0, 1, 2, 3);
    const TWords8 Q = H | __builtin_shufflevector(H, H, 2, 3, 0, 1, 2, 3, 0, 1);
    return Q[0] | Q[1];
  }
};

// The bit work of the edge ramps in one band of rows (see AntialiasMaskEdges): the places
// of the short ramps, and the starts of the longer ones left for the caller to draw. Every
// array of words runs over Span words (a row, or a side of the columns): the row's words,
// or whole eights of them for work eight words at a time (Eights), the words past the
// row's end zero. Without that work a narrow row's work is in proportion to its words.
struct TRampBits {
  TRampBits(const TBlackPlane& ThePlane, int Width, int Height, int TheMaxRun, int TheLengthBits, int TheBegin,
            int TheEnd, bool Eights)
      : Plane(ThePlane), W(Width), H(Height), Words(ThePlane.Words()), Span(Eights ? (Words + 7) / 8 * 8 : Words),
        MaxRun(TheMaxRun), LengthBits(TheLengthBits), Begin(TheBegin), End(TheEnd), Lanes(2 * size_t(Span)),
        ColumnMask(size_t(Span), 0), RowEnds(size_t(Span), 0),
        Places(size_t(RingRows * ShortPlaces) * size_t(Span), 0), RunOf(size_t(Span) + 2, 0),
        AfterOf(size_t(Span) + 2, 0), BeforeOf(size_t(Span) + 2, 0), LongLeft(size_t(Span), 0),
        LongRight(size_t(Span), 0), Open(Lanes, 0), BelowBlack(Lanes, 0), Rose(Lanes * ShortRamp, 0), Long(Lanes, 0),
        Length(Lanes * size_t(LengthBits), 0), Now(Lanes, 0), Risen(Lanes, 0), LongDown(Lanes, 0), LongUp(Lanes, 0),
        LongWords((size_t(Span) + 63) / 64, 0), LongLanes((Lanes + 63) / 64, 0) {
    for (int j = 0; j < Words; ++j) {
      ColumnMask[size_t(j)] = j < Words - 1 || W % 64 == 0 ? ~uint64_t(0) : (uint64_t(1) << (W % 64)) - 1;
      const int Ends = W - 2 - 64 * j;  // the bits of this word a run may end before
      RowEnds[size_t(j)] = Ends >= 64 ? ~uint64_t(0) : Ends > 0 ? (uint64_t(1) << Ends) - 1 : 0;
    }
    for (int N = 1; N <= ShortRamp + 1; ++N) Keep[N] = MaxRun > N ? ~uint64_t(0) : 0;
  }

  const TBlackPlane& Plane;
  const int W, H, Words, Span, MaxRun, LengthBits, Begin, End;
  const size_t Lanes;
  // Keep[N]: whether the limit keeps ramps of N pixels (all bits or none); Keep[ShortRamp
  // + 1], the longer ramps.
  uint64_t Keep[ShortRamp + 2] = {};
  // Per word: the bits of a column run (the last word cut at the row's end); the bits a
  // run along a row may end before (black after them, not the last of the rectangle).
  std::vector<uint64_t> ColumnMask, RowEnds;
  // The places' bits of the RingRows rows in hand: place c of row y at
  // ((y mod RingRows) * ShortPlaces + c) * Span.
  std::vector<uint64_t> Places;
  // A row's runs along it from word 1 on (a zero word either side): the runs (non-black
  // pixels with black beside), those that start after a black pixel (not the first of the
  // rectangle), those that end before one; where ramps longer than ShortRamp start.
  std::vector<uint64_t> RunOf, AfterOf, BeforeOf, LongLeft, LongRight;
  // Down the columns, per lane (side 0, column left; side 1, right; then the word): Open,
  // the columns within a run; BelowBlack, those whose run starts under a black pixel that
  // is not in the first row; Rose (at (N - 1) * Lanes), those whose run started in the
  // band N rows before, N up to ShortRamp (a short ramp when it ends); Long, those whose
  // run outgrew the planes of Length (bit b of the lengths at b * Lanes), too long for a
  // ramp. Now and
  // Risen: the runs of the row and those that rise in it; LongDown and LongUp: the longer
  // ramps (and the short ones of runs from above the band) that end in the row.
  std::vector<uint64_t> Open, BelowBlack, Rose, Long, Length, Now, Risen, LongDown, LongUp;
  // A bit for every word of LongLeft or LongRight, every lane of LongDown or LongUp, that
  // is not zero.
  std::vector<uint64_t> LongWords, LongLanes;

  uint64_t* PlacesOf(int y, int c) {
    const int Slot = (y % RingRows + RingRows) % RingRows;
    return Places.data() + size_t(Slot * ShortPlaces + c) * size_t(Span);
  }
  const uint64_t* Run() const { return RunOf.data() + 1; }

  // The row ramps of row y with the black pixels of row Beside: their places, and their
  // starts in LongLeft and LongRight when longer. Nonzero when there are longer ones.
  template <class T>
  GW_RAMPS_INLINE uint64_t RowPass(int y, int Beside) {
    using L = TLanes<T>;
    const uint64_t* K = Plane.Row(y);
    const uint64_t* B = Plane.Row(Beside);
    uint64_t* const RunW = RunOf.data() + 1;
    uint64_t* const After = AfterOf.data() + 1;
    uint64_t* const Before = BeforeOf.data() + 1;
    for (int j = 0; j < Span; j += L::N) {
      const T Kj = L::Load(K + j), A = ~Kj & L::Load(B + j);
      L::Store(RunW + j, A);
      L::Store(After + j, A & ((Kj << 1) | (L::Load(K + j - 1) >> 63)));
      L::Store(Before + j, A & ((Kj >> 1) | (L::Load(K + j + 1) << 63)) & L::Load(RowEnds.data() + j));
    }
    After[0] &= ~uint64_t(3);
    uint64_t* const Row = PlacesOf(y, 0);
    uint64_t AnyLong = 0;
    std::fill(LongWords.begin(), LongWords.end(), uint64_t(0));
    for (int j = 0; j < Span; j += L::N) {
      // Bit p of the words below: a run pixel at p + k (a[S + k], k from -S to S), a run
      // that starts after black at p - k (Starts[k]), one that ends before black at p + k
      // (Ends[k]).
      constexpr int S = ShortRamp;
      const T A = L::Load(RunW + j), An = L::Load(RunW + j + 1), Ap = L::Load(RunW + j - 1);
      T a[2 * S + 1];
      a[S] = A;
      for (int k = 1; k <= S; ++k) {
        a[S + k] = (A >> k) | (An << (64 - k));
        a[S - k] = (A << k) | (Ap >> (64 - k));
      }
      const T L0 = L::Load(After + j), Lp = L::Load(After + j - 1);
      const T E0 = L::Load(Before + j), En = L::Load(Before + j + 1);
      T Starts[S], Ends[S];
      Starts[0] = L0;
      Ends[0] = E0;
      for (int k = 1; k < S; ++k) {
        Starts[k] = (L0 << k) | (Lp >> (64 - k));
        Ends[k] = (E0 >> k) | (En << (64 - k));
      }
      // Place i of a ramp from the left that starts at p - i, of one from the right that
      // ends at p + i: the run goes on to pixel N - 1 of the ramp and stops there.
      for (int i = 0; i < S; ++i) {
        T FromLeft = Starts[i], FromRight = Ends[i];
        // The ramp's pixels 1 .. i - 1 are run pixels (its pixel i, p itself, is added
        // below for the first length, i + 1).
        for (int m = 1; m < i; ++m) {
          FromLeft &= a[S - i + m];
          FromRight &= a[S + i - m];
        }
        for (int N = i + 1; N <= S; ++N) {
          // Pixels 1 .. N - 1 of the ramp are run pixels: p - i + 1 .. p - i + N - 1.
          if (N > 1) {
            FromLeft &= a[S - i + N - 1];
            FromRight &= a[S + i - N + 1];
          }
          L::Or(Row + size_t(PlaceOf(N, i)) * size_t(Span) + j,
                Keep[N] & ((FromLeft & ~a[S - i + N]) | (FromRight & ~a[S + i - N])));
        }
      }
      T Left = Keep[S + 1] & L0, Right = Keep[S + 1] & E0;
      for (int k = 1; k <= S; ++k) {
        Left &= a[S + k];
        Right &= a[S - k];
      }
      L::Store(LongLeft.data() + j, Left);
      L::Store(LongRight.data() + j, Right);
      const uint64_t Found = L::NonZero(Left | Right);
      LongWords[size_t(j / 64)] |= Found << (j % 64);
      AnyLong |= Found;
    }
    return AnyLong;
  }

  // The column runs at row y: the places of the short ramps that end there, the longer
  // ones in LongDown and LongUp (AnyLong nonzero when there are), the runs of the row in
  // Now and Risen. Nonzero when a run goes on in row y.
  template <class T>
  GW_RAMPS_INLINE uint64_t ColumnPass(int y, uint64_t& AnyLong) {
    using L = TLanes<T>;
    const uint64_t* K = y < H ? Plane.Row(y) : nullptr;
    const uint64_t* Above = y >= 2 && y < End ? Plane.Row(y - 1) : nullptr;
    constexpr int S = ShortRamp;
    uint64_t* RowsUp[S + 1];  // the places of row y - d
    for (int d = 1; d <= S; ++d) RowsUp[d] = PlacesOf(y - d, 0);
    T Going{};
    uint64_t Longer = 0;
    std::fill(LongLanes.begin(), LongLanes.end(), uint64_t(0));
    for (int Side = 0; Side < 2; ++Side)
      for (int j = 0; j < Span; j += L::N) {
        const size_t Lane = size_t(Side) * size_t(Span) + size_t(j);
        T A{}, Kj{};
        if (K) {
          Kj = L::Load(K + j);
          const T Beside = Side ? (Kj >> 1) | (L::Load(K + j + 1) << 63) : (Kj << 1) | (L::Load(K + j - 1) >> 63);
          A = ~Kj & Beside & L::Load(ColumnMask.data() + j);
        }
        const T P = L::Load(Open.data() + Lane);
        T Rise{}, Below = L::Load(BelowBlack.data() + Lane);
        if (y < End) {
          Rise = A & ~P;
          Below = (Below & ~Rise) | (Above ? Rise & L::Load(Above + j) : T{});
          L::Store(BelowBlack.data() + Lane, Below);
        } else {
          A &= P;  // below the band only the runs that reach into it matter
        }
        const T Fall = P & ~A;
        const T BlackUnder = y <= H - 2 ? Fall & Kj : T{};
        // The short runs that end here: their rows' places, down from the black pixel
        // above or up from the one below (both for a run of one pixel).
        T Short{};
        for (int N = 1; N <= S; ++N) {
          // Runs of N rows, y - N to y - 1: place i down from y - N + i, up from y - 1 - i.
          const T Ends = L::Load(Rose.data() + size_t(N - 1) * Lanes + Lane) & Fall;
          Short |= Ends;
          const T Down = Keep[N] & Ends & Below, Up = Keep[N] & Ends & BlackUnder;
          for (int i = 0; i < N; ++i) {
            const size_t At = size_t(PlaceOf(N, i)) * size_t(Span) + size_t(j);
            if (N - i == 1 + i) {
              L::Or(RowsUp[N - i] + At, Down | Up);
            } else {
              L::Or(RowsUp[N - i] + At, Down);
              L::Or(RowsUp[1 + i] + At, Up);
            }
          }
        }
        // The longer ramps, and the short ones of runs that came from above the band.
        const T Rest = ~Short & ~L::Load(Long.data() + Lane);
        const T Down = Fall & Below & Rest, Up = BlackUnder & Rest;
        L::Store(LongDown.data() + Lane, Down);
        L::Store(LongUp.data() + Lane, Up);
        const uint64_t Found = L::NonZero(Down | Up);
        LongLanes[Lane / 64] |= Found << (Lane % 64);
        Longer |= Found;
        L::Store(Now.data() + Lane, A);
        L::Store(Risen.data() + Lane, Rise);
        Going |= A;
      }
    AnyLong = Longer;
    return L::Any(Going);
  }

  // On to the next row: the runs of this row one row longer where they go on, one row
  // long where they rise; a length that carries out of the planes is too long.
  template <class T>
  GW_RAMPS_INLINE void ColumnAdvance() {
    using L = TLanes<T>;
    for (size_t Lane = 0; Lane < Lanes; Lane += L::N) {
      const T A = L::Load(Now.data() + Lane), P = L::Load(Open.data() + Lane);
      for (int N = ShortRamp; N > 1; --N)
        L::Store(Rose.data() + size_t(N - 1) * Lanes + Lane, L::Load(Rose.data() + size_t(N - 2) * Lanes + Lane) & A);
      L::Store(Rose.data() + Lane, L::Load(Risen.data() + Lane));
      const T On = A & P;
      T Carry = A;
      for (int b = 0; b < LengthBits; ++b) {
        uint64_t* Plane_b = Length.data() + size_t(b) * Lanes + Lane;
        const T V = L::Load(Plane_b) & On;
        L::Store(Plane_b, V ^ Carry);
        Carry &= V;
      }
      L::Store(Long.data() + Lane, (L::Load(Long.data() + Lane) & On) | Carry);
      L::Store(Open.data() + Lane, A);
    }
  }

  // The length of the run of column i of a lane.
  int LengthAt(size_t Lane, int i) const {
    int N = 0;
    for (int b = 0; b < LengthBits; ++b) N |= int((Length[size_t(b) * Lanes + Lane] >> i) & 1) << b;
    return N;
  }

  uint64_t RowPass(bool Wide, int y, int Beside);
  uint64_t ColumnPass(bool Wide, int y, uint64_t& AnyLong);
  void ColumnAdvance(bool Wide);
};

#if defined(__x86_64__)
GW_RAMPS_WIDE uint64_t RowPassWide(TRampBits& B, int y, int Beside) { return B.RowPass<TWords8>(y, Beside); }
GW_RAMPS_WIDE uint64_t ColumnPassWide(TRampBits& B, int y, uint64_t& AnyLong) {
  return B.ColumnPass<TWords8>(y, AnyLong);
}
GW_RAMPS_WIDE void ColumnAdvanceWide(TRampBits& B) { B.ColumnAdvance<TWords8>(); }
#endif

uint64_t TRampBits::RowPass(bool Wide, int y, int Beside) {
#if defined(__x86_64__)
  if (Wide) return RowPassWide(*this, y, Beside);
#endif
  return RowPass<uint64_t>(y, Beside);
}
uint64_t TRampBits::ColumnPass(bool Wide, int y, uint64_t& AnyLong) {
#if defined(__x86_64__)
  if (Wide) return ColumnPassWide(*this, y, AnyLong);
#endif
  return ColumnPass<uint64_t>(y, AnyLong);
}
void TRampBits::ColumnAdvance(bool Wide) {
#if defined(__x86_64__)
  if (Wide) return ColumnAdvanceWide(*this);
#endif
  ColumnAdvance<uint64_t>();
}
#pragma GCC diagnostic pop

}  // namespace

void SetMaskEdgeRampsWide(bool Enabled) { WideRampRows.store(Enabled, std::memory_order_relaxed); }

namespace {

// AntialiasMaskEdges over R, inside the bitmap and not empty, with a limit MaxRun.
void AntialiasRect(TBitmap* Mask, const TRect& R, int MaxRun) {
  const int H = R.Height(), W = R.Width();
  // A ramp runs from a black pixel over the non-black pixels that have a black pixel
  // beside them on one side (the row above or below, the column left or right), and is
  // kept when it is shorter than MaxRun. A ramp never makes a pixel black and never
  // touches a black one, so which pixels are black stays as it was: it is read once into
  // a plane of one bit a pixel, and the runs come from its words. A pixel keeps the
  // darkest ramp that reaches it, so the ramps may be drawn in any order: each band of
  // rows draws the row ramps of its rows and the parts of the column ramps that fall in
  // its rows, writing only there while its rows are in the cache.
  const bool Wide = RampsWide();
  const TBlackPlane Plane(W, H, Wide);
  const int Words = Plane.Words();
  Parallel::ForBands(H, Parallel::RowsPerBand(W), [&](int Begin, int End) {
    for (int y = Begin; y < End; ++y) {
      const uint8_t* P = Mask->ScanLine(R.Top + y) + 3 * ptrdiff_t(R.Left);
      uint64_t* K = Plane.Row(y);
      int j = 0;
#if defined(__x86_64__)
      if (HaveAvx2Bmi2())
        for (; 64 * j + 64 <= W; ++j, P += 3 * 64) K[j] = BlackBits64Avx2(P);
#endif
      for (; j < Words; ++j, P += 3 * 64) K[j] = BlackBits(P, std::min(64, W - 64 * j));
      std::fill(K + Words, K + Plane.Stride(), uint64_t(0));
    }
  });
  // The grey values of the ramps of K pixels (K up to the table's reach), worked out by
  // the very sums a ramp makes.
  const int Tabled = std::min(MaxRun, 64);
  std::vector<uint8_t> Ramps(size_t(Tabled) * size_t(Tabled + 1) / 2 + 1);
  auto RampValues = [](int K, uint8_t* V) {
    const double Step = 255.0 / (K + 1);
    double S = 0;
    for (int i = 1; i <= K; ++i) {
      S += Step;
      V[i - 1] = uint8_t(std::min(Round(S + 0.5), 255));
    }
  };
  auto RampAt = [&](int K) { return Ramps.data() + size_t(K) * size_t(K - 1) / 2; };
  for (int K = 1; K <= Tabled; ++K) RampValues(K, RampAt(K));
  // The values of the ramp of K pixels, from the table or worked out into Long.
  auto RampOf = [&](int K, std::vector<uint8_t>& Long) -> const uint8_t* {
    if (K <= Tabled) return RampAt(K);
    Long.resize(size_t(K));
    RampValues(K, Long.data());
    return Long.data();
  };
  // Lowers the pixel at P to V, without a branch: on the speckle of a noisy picture
  // whether it is lowered is a toss-up.
  auto LowerPixel = [](uint8_t* P, uint8_t V) {
    const uint8_t Take = uint8_t(-int(V < P[0])), Value = V & Take;
    P[0] = (P[0] & ~Take) | Value;
    P[1] = (P[1] & ~Take) | Value;
    P[2] = (P[2] & ~Take) | Value;
  };
  // Lowers the N pixels from P on, Step bytes apart, to the ramp's values.
  auto Lower = [&](uint8_t* P, ptrdiff_t Step, const uint8_t* V, int N) {
    for (int i = 0; i < N; ++i, P += Step) LowerPixel(P, V[i]);
  };
  const uint64_t LastWord = W % 64 ? (uint64_t(1) << (W % 64)) - 1 : ~uint64_t(0);
  // The non-black pixels of word j of row y with black in the column left (Side 0) or
  // right (Side 1): the runs of the column ramps.
  auto ColumnBits = [&](int y, int Side, int j) {
    const uint64_t* K = Plane.Row(y);
    const uint64_t Beside = Side ? (K[j] >> 1) | (K[j + 1] << 63) : (K[j] << 1) | (j ? K[j - 1] >> 63 : 0);
    return ~K[j] & Beside & (j == Words - 1 ? LastWord : ~uint64_t(0));
  };
  // The short ramps' values by place.
  uint8_t ShortValues[ShortPlaces];
  for (int K = 1; K <= ShortRamp; ++K) RampValues(K, ShortValues + PlaceOf(K, 0));
  uint8_t* const Origin = Mask->ScanLine(R.Top) + 3 * ptrdiff_t(R.Left);
  const ptrdiff_t Stride = Mask->RowStride();

  // Progress runs over the rows, scaled to the W + H steps announced above.
  TBandProgress Rows(0, W + H, H);
  // The bit planes of the runs' lengths down the columns: enough for every length below MaxRun.
  int LengthBits = 1;
  while (LengthBits < 31 && (int64_t(1) << LengthBits) < MaxRun) ++LengthBits;
  // Each band walks its rows once, and on below while a column run that reaches into it
  // goes on. At row y it finds the row ramps of row y and the column ramps that end there
  // (their runs' last pixel in row y - 1), drawing only in its own rows. A short ramp sets
  // bits of its rows' places (a short column ramp reaches three rows up at most), a longer
  // one lowers its pixels at once; three rows on, a row's bits are whole and lower its
  // pixels in one walk.
  Parallel::ForBands(H, Parallel::RowsPerBand(W), [&](int Begin, int End) {
    std::vector<uint8_t> LongRamp;
    TRampBits Bits(Plane, W, H, MaxRun, LengthBits, Begin, End, Wide);
    const size_t Span = size_t(Bits.Span);
    // The runs that come into the band from above: their starts, found by walking up. A
    // run that is MaxRun long before the band is too long for a ramp.
    if (Begin > 0)
      for (int Side = 0; Side < 2; ++Side)
        for (int j = 0; j < Words; ++j) {
          const size_t Lane = size_t(Side) * Span + size_t(j);
          uint64_t Going = ColumnBits(Begin - 1, Side, j);
          Bits.Open[Lane] = Going;
          for (int y = Begin - 1; Going; --y) {
            const bool TooLong = Begin - y >= MaxRun;
            const uint64_t Up = y > 0 && !TooLong ? ColumnBits(y - 1, Side, j) : 0;
            const uint64_t Ended = Going & ~Up;
            // These runs start at row y: Begin - y rows long so far.
            if (TooLong)
              Bits.Long[Lane] |= Ended;
            else
              for (int b = 0; b < LengthBits; ++b)
                if (((Begin - y) >> b) & 1) Bits.Length[size_t(b) * Bits.Lanes + Lane] |= Ended;
            if (y >= 2) Bits.BelowBlack[Lane] |= Ended & Plane.Row(y - 1)[j];
            Going &= Up;
          }
        }
    auto RunAt = [&Bits](int j) { return Bits.Run()[j]; };
    int y = Begin;
    for (;; ++y) {
      if (y < End) {
        if (!Rows.Step()) return;
        // The picture's rows are first read by the sparse writes of the longer ramps:
        // fetched two rows ahead, they are not waited for.
        if (y + 2 < End) {
          const uint8_t* Ahead = Origin + (y + 2) * Stride;
          for (ptrdiff_t b = 0; b < 3 * ptrdiff_t(W); b += 64) __builtin_prefetch(Ahead + b, 1, 3);
        }
        uint8_t* Out = Origin + y * Stride;
        for (int Beside : {y - 1, y + 1}) {
          if (Beside < 0 || Beside >= H || !Bits.RowPass(Wide, y, Beside)) continue;
          for (int j : TSetBits(Bits.LongWords)) {
            for (uint64_t S = Bits.LongLeft[size_t(j)]; S; S &= S - 1) {
              const int X = 64 * j + __builtin_ctzll(S);
              const int N = NextClear(X, Words, RunAt) - X;
              if (N < MaxRun) Lower(Out + 3 * ptrdiff_t(X), 3, RampOf(N, LongRamp), N);
            }
            for (uint64_t S = Bits.LongRight[size_t(j)]; S; S &= S - 1) {
              const int X = 64 * j + __builtin_ctzll(S);
              const int N = X - PreviousClear(X, RunAt);
              if (N < MaxRun) Lower(Out + 3 * ptrdiff_t(X), -3, RampOf(N, LongRamp), N);
            }
          }
        }
      }
      uint64_t AnyLong = 0;
      const bool Going = Bits.ColumnPass(Wide, y, AnyLong) != 0;
      if (AnyLong)
        for (const int At : TSetBits(Bits.LongLanes)) {
          const size_t Lane = size_t(At);
          const int j = int(Lane % Span);
          // The ramps down from the black pixel above, and up from the one below, where
          // they meet the band's rows.
          for (uint64_t Down = Bits.LongDown[Lane]; Down; Down &= Down - 1) {
            const int i = __builtin_ctzll(Down);
            const int N = Bits.LengthAt(Lane, i), Top = y - N;
            const int Lo = std::max(Top, Begin), Hi = std::min(y, End);
            if (N < MaxRun && Lo < Hi)
              Lower(Origin + 3 * ptrdiff_t(64 * j + i) + Lo * Stride, Stride, RampOf(N, LongRamp) + (Lo - Top),
                    Hi - Lo);
          }
          for (uint64_t Up = Bits.LongUp[Lane]; Up; Up &= Up - 1) {
            const int i = __builtin_ctzll(Up);
            const int N = Bits.LengthAt(Lane, i), Top = y - N;
            const int Lo = std::max(Top, Begin), Hi = std::min(y, End);
            if (N < MaxRun && Lo < Hi)
              Lower(Origin + 3 * ptrdiff_t(64 * j + i) + (Hi - 1) * Stride, -Stride,
                    RampOf(N, LongRamp) + (y - Hi), Hi - Lo);
          }
        }
      Bits.ColumnAdvance(Wide);
      // Row y - ShortRamp has all its places: its pixels are lowered and its slot freed for
      // row y + 1.
      const int Whole = y - ShortRamp;
      if (Whole >= Begin && Whole < End)
        LowerRowByPlaces(Wide, Origin + Whole * Stride, W, Bits.PlacesOf(Whole, 0), Span, ShortValues);
      std::fill_n(Bits.PlacesOf(Whole, 0), size_t(ShortPlaces) * Span, 0);
      // Below the band, a run still going this far (from row End - 1 at least) is too long
      // for a ramp by the time it ends: the walk stops there, not at the foot of a long
      // edge, which every band above it would walk down to as well.
      if (y >= End && (!Going || y - End >= MaxRun)) break;
    }
    for (int Row = std::max(Begin, y - ShortRamp + 1); Row < End; ++Row)
      LowerRowByPlaces(Wide, Origin + Row * Stride, W, Bits.PlacesOf(Row, 0), Span, ShortValues);
  });
}

}  // namespace

void AntialiasMaskEdges(TBitmap* Mask, const TRect& Rect, int MaxRun) {
  if (!Is24(Mask)) return;
  TRect R = Rect;
  ClipRectToBitmap(R, Mask);
  if (R.IsEmpty()) return;
  if (!ProgressStep(0, R.Width() + R.Height())) return;
  TProgressGuard Done;
  if (MaxRun < 0) MaxRun = 99999;
  const int W = R.Width(), H = R.Height();
  // Each row costs a part of its own besides its words: a rectangle one word wide and many
  // rows tall (a selection a few pixels wide and hundreds of thousands tall) would cost
  // that part hundreds of thousands of times for a few pixels each. It is worked turned a
  // quarter over, its rows long and few. A ramp reads and writes only inside the rectangle,
  // and the ramps down the columns are those along the rows turned: the same bytes.
  if (W <= 64 && H > 64) {
    TBitmap Turned(H, W, TPixelFormat::pf24bit);
    // Column x of the rectangle is row x of Turned.
    const ptrdiff_t Down = Mask->RowStride();
    uint8_t* const Corner = Mask->ScanLine(R.Top) + 3 * ptrdiff_t(R.Left);
    for (int x = 0; x < W; ++x) {
      const uint8_t* P = Corner + 3 * ptrdiff_t(x);
      uint8_t* Q = Turned.ScanLine(x);
      for (int y = 0; y < H; ++y, P += Down, Q += 3) {
        Q[0] = P[0];
        Q[1] = P[1];
        Q[2] = P[2];
      }
    }
    AntialiasRect(&Turned, BitmapRect(&Turned), MaxRun);
    for (int x = 0; x < W; ++x) {
      uint8_t* P = Corner + 3 * ptrdiff_t(x);
      const uint8_t* Q = Turned.ScanLine(x);
      for (int y = 0; y < H; ++y, P += Down, Q += 3) {
        P[0] = Q[0];
        P[1] = Q[1];
        P[2] = Q[2];
      }
    }
    return;
  }
  AntialiasRect(Mask, R, MaxRun);
}

namespace {

// The plasma grid: a value 1..192 for every point of a square of side S (0 while unset),
// row by row. The points are set by halving the square again and again: the midpoint of
// each side of a rectangle takes the mean of the side's ends moved by a random amount
// that grows with the side, the centre the mean of the four corners; a point set once
// keeps its value. The draws follow the order of that walk, square by square.
class TPlasmaGrid {
 public:
  // Scratch memory kept between calls, cleared in bands.
  explicit TPlasmaGrid(int S) : FS(S), FCells(size_t(S + 1) * size_t(S + 1)) { Clear(); }
  int Side() const { return FS; }
  uint8_t& Cell(int C, int R) { return FCells.Data()[size_t(R) * size_t(FS + 1) + size_t(C)]; }
  const uint8_t* Row(int R) const { return FCells.Data() + size_t(R) * size_t(FS + 1); }
  void Clear() {
    Parallel::ForBands(FS + 1, Parallel::RowsPerBand(FS + 1), [&](int Begin, int End) {
      std::memset(FCells.Data() + size_t(Begin) * size_t(FS + 1), 0, size_t(End - Begin) * size_t(FS + 1));
    });
  }

 private:
  int FS;
  Parallel::TScratch FCells;
};

// Round((Seed / 2^32 - 0.5) x Span), halves to even like the rounding of the floating
// form, in whole numbers: the product is exact in either form.
inline int Displacement(uint32_t Seed, int Span) {
  const int64_t P = (int64_t(Seed) - (int64_t{1} << 31)) * Span;
  // Past the half, or at it with an odd whole part below: up.
  return int((P + (int64_t{1} << 31) - 1 + ((P >> 32) & 1)) >> 32);
}

// The value of the midpoint of a side from its ends A and B and the draw's seed.
inline uint8_t MidValue(int A, int B, uint32_t Seed, int Span) {
  return uint8_t(std::clamp((A + B) / 2 + 4 * Displacement(Seed, Span), 1, 192));
}

// The halving walk of the rectangle (X1, Y1) - (X2, Y2): the four side midpoints, the
// centre, then the four quarters (top left, top right, bottom right, bottom left).
// Step.Midpoint(M, A, B) and Step.Centre(C, corners) say what a point does; Step.Whole
// may take a rectangle of the given depth as one piece (true) instead of walking into it.
struct TPoint {
  int X, Y;
};

template <class TStep>
void HalvingWalk(TStep& Step, int X1, int Y1, int X2, int Y2, int Depth) {
  if (X2 - X1 < 2 && Y2 - Y1 < 2) return;
  if (Step.Whole(X1, Y1, X2, Y2, Depth)) return;
  const int CX = (X1 + X2) / 2, CY = (Y1 + Y2) / 2;
  Step.Midpoint({CX, Y1}, {X1, Y1}, {X2, Y1});
  Step.Midpoint({X2, CY}, {X2, Y1}, {X2, Y2});
  Step.Midpoint({CX, Y2}, {X1, Y2}, {X2, Y2});
  Step.Midpoint({X1, CY}, {X1, Y1}, {X1, Y2});
  Step.Centre({CX, CY}, X1, Y1, X2, Y2);
  HalvingWalk(Step, X1, Y1, CX, CY, Depth + 1);
  HalvingWalk(Step, CX, Y1, X2, CY, Depth + 1);
  HalvingWalk(Step, CX, CY, X2, Y2, Depth + 1);
  HalvingWalk(Step, X1, CY, CX, Y2, Depth + 1);
}

inline int SpanOf(TPoint A, TPoint B) { return std::abs(A.X - B.X) + std::abs(A.Y - B.Y); }

// A square's sides that are wholly set when its walk starts (the others hold their two
// ends only): top, right, bottom, left.
constexpr unsigned SideTop = 1, SideRight = 2, SideBottom = 4, SideLeft = 8;

// Which points of a square of W x H a walk finds set: its corners and its set sides, in
// the square's own coordinates.
class TSetPoints {
 public:
  TSetPoints(int W, int H, unsigned Sides) : FW(W), FSet(size_t(W + 1) * size_t(H + 1), 0) {
    At(0, 0) = At(W, 0) = At(W, H) = At(0, H) = 1;
    for (int x = 0; x <= W; ++x) {
      if (Sides & SideTop) At(x, 0) = 1;
      if (Sides & SideBottom) At(x, H) = 1;
    }
    for (int y = 0; y <= H; ++y) {
      if (Sides & SideLeft) At(0, y) = 1;
      if (Sides & SideRight) At(W, y) = 1;
    }
  }
  uint8_t& At(int X, int Y) { return FSet[size_t(Y) * size_t(FW + 1) + size_t(X)]; }
  // True the first time a point is asked for (it is set from then on).
  bool Take(int X, int Y) {
    uint8_t& F = At(X, Y);
    if (F) return false;
    F = 1;
    return true;
  }

 private:
  int FW;
  std::vector<uint8_t> FSet;
};

// What the walk of a square does once it is known which of its points are set at its
// start: each point it sets, from the two ends of a side with a draw, or from the four
// corners of a rectangle (its centre) without one. A point set at a depth of the walk
// reads only points of lesser depths, so the steps of one depth may run in any order
// once the depths above are done: they are kept depth by depth, the draws apart from the
// means, each draw with the generator's jump from the square's first seed to its own
// (Seed = Mult x first + Plus). Places are offsets in the grid from the square's top left
// corner. The points on the square's border and those inside it are kept apart.
struct TDrawStep {
  int32_t At, A, B, Span;
  uint32_t Mult, Plus;
};
struct TMeanStep {
  int32_t At, A, B, C, D;
};
struct TStepList {
  std::vector<TDrawStep> Draws;
  std::vector<TMeanStep> Means;
  std::vector<size_t> DrawEnds, MeanEnds;  // where each depth's steps end
};
struct TSquareSteps {
  TStepList Border, Inside;
  uint64_t Draws = 0;
};

// Records the steps of the walk of a square of W x H with Sides set at its start, on a
// grid of Stride points a row.
class TRecordSteps {
 public:
  TRecordSteps(int Width, int Height, unsigned Sides, ptrdiff_t GridStride)
      : FSet(Width, Height, Sides), FW(Width), FH(Height), FStride(GridStride) {}
  bool Whole(int, int, int, int, int Depth) {
    FDepth = size_t(Depth);
    if (FDepths.size() <= FDepth) FDepths.resize(FDepth + 1);
    return false;
  }
  void Midpoint(TPoint M, TPoint A, TPoint B) {
    if (!FSet.Take(M.X, M.Y)) return;
    FMult *= 134775813u;
    FPlus = FPlus * 134775813u + 1u;
    ++FDraws;
    Of(M).Draws.push_back({Offset(M), Offset(A), Offset(B), SpanOf(A, B), FMult, FPlus});
  }
  void Centre(TPoint C, int X1, int Y1, int X2, int Y2) {
    if (!FSet.Take(C.X, C.Y)) return;
    Of(C).Means.push_back({Offset(C), Offset({X1, Y1}), Offset({X2, Y1}), Offset({X2, Y2}), Offset({X1, Y2})});
  }
  // The steps, depth after depth.
  void Finish(TSquareSteps& Out) const {
    Out.Draws = FDraws;
    for (int Side = 0; Side < 2; ++Side) {
      TStepList& L = Side == 0 ? Out.Border : Out.Inside;
      for (const auto& D : FDepths) {
        L.Draws.insert(L.Draws.end(), D[size_t(Side)].Draws.begin(), D[size_t(Side)].Draws.end());
        L.Means.insert(L.Means.end(), D[size_t(Side)].Means.begin(), D[size_t(Side)].Means.end());
        L.DrawEnds.push_back(L.Draws.size());
        L.MeanEnds.push_back(L.Means.size());
      }
    }
  }

 private:
  struct TAtDepth {
    std::vector<TDrawStep> Draws;
    std::vector<TMeanStep> Means;
  };
  int32_t Offset(TPoint P) const { return int32_t(P.Y * FStride + P.X); }
  TAtDepth& Of(TPoint P) {
    const bool Border = P.X == 0 || P.X == FW || P.Y == 0 || P.Y == FH;
    return FDepths[FDepth][Border ? 0 : 1];
  }
  TSetPoints FSet;
  int FW, FH;
  ptrdiff_t FStride;
  size_t FDepth = 0;
  std::vector<std::array<TAtDepth, 2>> FDepths;
  uint32_t FMult = 1, FPlus = 0;
  uint64_t FDraws = 0;
};

// The plain walk over the whole grid, drawing from Seed.
struct TPlainWalk {
  TPlasmaGrid& G;
  uint32_t Seed;
  bool Whole(int, int, int, int, int) { return false; }
  void Midpoint(TPoint M, TPoint A, TPoint B) {
    uint8_t& V = G.Cell(M.X, M.Y);
    if (V != 0) return;
    Seed = NextRandSeed(Seed);
    V = MidValue(G.Cell(A.X, A.Y), G.Cell(B.X, B.Y), Seed, SpanOf(A, B));
  }
  void Centre(TPoint C, int X1, int Y1, int X2, int Y2) {
    uint8_t& V = G.Cell(C.X, C.Y);
    if (V == 0) V = uint8_t((G.Cell(X1, Y1) + G.Cell(X2, Y1) + G.Cell(X2, Y2) + G.Cell(X1, Y2)) >> 2);
  }
};

// The squares of a fixed depth of the walk (their number does not depend on the threads),
// each walked on its own: where its draws start in the one sequence, which of its sides
// an earlier square or the walk above it set already.
struct TPlasmaSquare {
  int X1, Y1, X2, Y2;
  const TSquareSteps* Steps;
  uint32_t Seed;
};

// A point of the grid that a square's own walk sets, but that no value is known for yet.
constexpr uint8_t Pending = 255;

// The walk down to the squares: the points above them set with their draws, each square
// given the seed it starts from and its set sides, the sides it sets itself marked as
// pending. False when a square's sides are neither wholly set nor set at their ends only.
struct TWalkToSquares {
  TPlasmaGrid& G;
  uint32_t Seed;
  int SquareDepth;
  std::vector<TPlasmaSquare>& Squares;
  // The steps of every kind of square met: (W, H, Sides) packed, steps.
  std::vector<std::pair<uint64_t, std::unique_ptr<TSquareSteps>>> Kinds;
  bool Sound = true;

  const TSquareSteps& StepsOf(int W, int H, unsigned Sides) {
    const uint64_t Key = (uint64_t(W) << 36) | (uint64_t(H) << 4) | Sides;
    for (const auto& [K, Steps] : Kinds)
      if (K == Key) return *Steps;
    auto Steps = std::make_unique<TSquareSteps>();
    TRecordSteps Record(W, H, Sides, G.Side() + 1);
    HalvingWalk(Record, 0, 0, W, H, 0);
    Record.Finish(*Steps);
    Kinds.emplace_back(Key, std::move(Steps));
    return *Kinds.back().second;
  }
  // 1 when the side from (X, Y) by (DX, DY) over N steps is wholly set, 0 when only its
  // ends are, -1 otherwise.
  int SideState(int X, int Y, int DX, int DY, int N) {
    int Set = 0;
    for (int i = 1; i < N; ++i) Set += G.Cell(X + i * DX, Y + i * DY) != 0 ? 1 : 0;
    return Set == N - 1 ? 1 : Set == 0 ? 0 : -1;
  }
  bool Whole(int X1, int Y1, int X2, int Y2, int Depth) {
    if (Depth < SquareDepth || !Sound) return !Sound;
    const int W = X2 - X1, H = Y2 - Y1;
    const int Top = SideState(X1, Y1, 1, 0, W), Right = SideState(X2, Y1, 0, 1, H),
              Bottom = SideState(X1, Y2, 1, 0, W), Left = SideState(X1, Y1, 0, 1, H);
    if (Top < 0 || Right < 0 || Bottom < 0 || Left < 0) {
      Sound = false;
      return true;
    }
    const unsigned Sides = (Top ? SideTop : 0) | (Right ? SideRight : 0) | (Bottom ? SideBottom : 0) |
                           (Left ? SideLeft : 0);
    const TSquareSteps& Steps = StepsOf(W, H, Sides);
    Squares.push_back({X1, Y1, X2, Y2, &Steps, Seed});
    Seed = RandSeedAfter(Seed, Steps.Draws);
    for (int x = X1; x <= X2; ++x)
      for (int y : {Y1, Y2})
        if (G.Cell(x, y) == 0) G.Cell(x, y) = Pending;
    for (int y = Y1; y <= Y2; ++y)
      for (int x : {X1, X2})
        if (G.Cell(x, y) == 0) G.Cell(x, y) = Pending;
    return true;
  }
  // The walk above the squares reads only points it set itself.
  uint8_t Known(int X, int Y) {
    const uint8_t V = G.Cell(X, Y);
    if (V == Pending) Sound = false;
    return V;
  }
  void Midpoint(TPoint M, TPoint A, TPoint B) {
    uint8_t& V = G.Cell(M.X, M.Y);
    if (V != 0) return;
    Seed = NextRandSeed(Seed);
    V = MidValue(Known(A.X, A.Y), Known(B.X, B.Y), Seed, SpanOf(A, B));
  }
  void Centre(TPoint C, int X1, int Y1, int X2, int Y2) {
    uint8_t& V = G.Cell(C.X, C.Y);
    if (V == 0) V = uint8_t((Known(X1, Y1) + Known(X2, Y1) + Known(X2, Y2) + Known(X1, Y2)) >> 2);
  }
};

// One square's steps, drawing as the walk over the whole grid would: those that set the
// points on its border (the sides it sets itself, whose values depend only on points of
// the same side), or those inside it (once every border is known).
void RunSquare(TPlasmaGrid& G, const TPlasmaSquare& Q, bool Border) {
  uint8_t* P = &G.Cell(Q.X1, Q.Y1);
  const uint32_t First = Q.Seed;
  const TStepList& L = Border ? Q.Steps->Border : Q.Steps->Inside;
  size_t Draw = 0, Mean = 0;
  for (size_t Depth = 0; Depth < L.DrawEnds.size(); ++Depth) {
    for (const size_t End = L.DrawEnds[Depth]; Draw < End; ++Draw) {
      const TDrawStep& S = L.Draws[Draw];
      P[S.At] = MidValue(P[S.A], P[S.B], S.Mult * First + S.Plus, S.Span);
    }
    for (const size_t End = L.MeanEnds[Depth]; Mean < End; ++Mean) {
      const TMeanStep& S = L.Means[Mean];
      P[S.At] = uint8_t((P[S.A] + P[S.B] + P[S.C] + P[S.D]) >> 2);
    }
  }
}

// The depth of the squares walked on their own: as deep as keeps their sides at 4 points
// or more, and no more than 4096 squares.
int SquareDepthFor(int S) {
  int Depth = 0;
  while (Depth < 6 && (S >> (Depth + 1)) >= 4) ++Depth;
  return Depth;
}

// Walks the whole grid from Seed (after its four corners are set) and returns the seed
// its draws leave: the walk above a fixed depth on this thread, then the squares of that
// depth on the cores, first the sides each sets, then their insides. The points and the
// draws are those of the plain walk.
uint32_t FillPlasmaGrid(TPlasmaGrid& G, uint32_t Seed) {
  const int S = G.Side();
  std::vector<TPlasmaSquare> Squares;
  TWalkToSquares Top{G, Seed, SquareDepthFor(S), Squares, {}, true};
  HalvingWalk(Top, 0, 0, S, S, 0);
  if (!Top.Sound) {
    // Not met on grids of the halving walk; the plain walk then, from the corners.
    const uint8_t Corners[4] = {G.Cell(0, 0), G.Cell(S, 0), G.Cell(S, S), G.Cell(0, S)};
    G.Clear();
    G.Cell(0, 0) = Corners[0];
    G.Cell(S, 0) = Corners[1];
    G.Cell(S, S) = Corners[2];
    G.Cell(0, S) = Corners[3];
    TPlainWalk Plain{G, Seed};
    HalvingWalk(Plain, 0, 0, S, S, 0);
    return Plain.Seed;
  }
  for (bool Border : {true, false})
    Parallel::ForEachBand(int(Squares.size()), [&](int I) { RunSquare(G, Squares[size_t(I)], Border); });
  return Top.Seed;
}

// One step of the back-and-forth walk over 0..S.
inline void Walk(int& I, int& Step, int S) {
  I += Step;
  if (I >= S) Step = -1;
  if (I <= 0) Step = 1;
}

// Beyond this grid side the cloud would need gigabytes; such scales are refused.
constexpr int MaxPlasmaSide = 16384;

}  // namespace

struct TPlasmaCloud::TData {
  TRect R;
  std::unique_ptr<TPlasmaGrid> Grid;
  std::vector<int> RowOf, ColOf;
  TRGB Shade[256];
};

TPlasmaCloud::TPlasmaCloud(TColor Color1, TColor Color2, double Scale, const TRect& R) : F(std::make_unique<TData>()) {
  F->R = R;
  // A grid of one cell has no step to walk: nothing to draw.
  if (R.IsEmpty() || !(Scale * 255 < MaxPlasmaSide)) return;
  const int S = Round(Scale * 255);
  if (S < 1) return;
  Randomize();
  const TRGB C1 = ColorToTRGB(Color1), C2 = ColorToTRGB(Color2);
  F->Grid = std::make_unique<TPlasmaGrid>(S);
  TPlasmaGrid& Grid = *F->Grid;
  Grid.Cell(0, S) = uint8_t(Random(192));
  Grid.Cell(S, S) = uint8_t(Random(192));
  Grid.Cell(S, 0) = uint8_t(Random(192));
  Grid.Cell(0, 0) = uint8_t(Random(192));
  Rng::RandSeed = FillPlasmaGrid(Grid, Rng::RandSeed);

  // The grid is walked to and fro, one step every second pixel, down the rectangle and
  // along each row afresh: the grid row of every picture row and the grid column of every
  // picture column are worked out first.
  F->RowOf.resize(size_t(R.Height()));
  F->ColOf.resize(size_t(R.Width()));
  int Row = 0, RowStep = 1;
  for (int y = R.Top; y < R.Bottom; ++y) {
    if (y % 2 == 0) Walk(Row, RowStep, S);
    F->RowOf[size_t(y - R.Top)] = Row;
  }
  int Col = 0, ColStep = 1;
  for (int x = R.Left; x < R.Right; ++x) {
    if (x % 2 == 0) Walk(Col, ColStep, S);
    F->ColOf[size_t(x - R.Left)] = Col;
  }
  // The colour of every grid value (1 .. 192).
  for (int V = 0; V < 256; ++V)
    F->Shade[V] = {uint8_t(C2.Blue + (C1.Blue - C2.Blue) * V / 192),
                   uint8_t(C2.Green + (C1.Green - C2.Green) * V / 192), uint8_t(C2.Red + (C1.Red - C2.Red) * V / 192)};
}

TPlasmaCloud::~TPlasmaCloud() = default;

bool TPlasmaCloud::Drawn() const { return F->Grid != nullptr; }

bool TPlasmaCloud::SameAsRowAbove(int Y) const {
  return Drawn() && Y > F->R.Top && F->RowOf[size_t(Y - F->R.Top)] == F->RowOf[size_t(Y - 1 - F->R.Top)];
}

void TPlasmaCloud::Row(int Y, TRGB* Out) const {
  const uint8_t* Values = F->Grid->Row(F->RowOf[size_t(Y - F->R.Top)]);
  const int* Col = F->ColOf.data();
  for (int i = 0, W = F->R.Width(); i < W; ++i) Out[i] = F->Shade[Values[Col[i]]];
}

void PlasmaClouds24(TBitmap* Bitmap, TColor Color1, TColor Color2, double Scale, const TRect& Rect) {
  if (!Is24(Bitmap)) return;
  TRect R = Rect;
  ClipRectToBitmap(R, Bitmap);
  const TPlasmaCloud Cloud(Color1, Color2, Scale, R);
  if (!Cloud.Drawn()) return;
  Parallel::ForBands(R.Height(), Parallel::RowsPerBand(R.Width()), [&](int Begin, int End) {
    for (int y = R.Top + Begin; y < R.Top + End; ++y) {
      TRGB* Out = RGBRow(Bitmap, y) + R.Left;
      // Rows come in pairs on one grid row: the second a copy of the first.
      if (y > R.Top + Begin && Cloud.SameAsRowAbove(y))
        std::memcpy(static_cast<void*>(Out), RGBRow(Bitmap, y - 1) + R.Left, size_t(R.Width()) * sizeof(TRGB));
      else
        Cloud.Row(y, Out);
    }
  });
}
