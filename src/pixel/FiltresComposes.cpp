#include "pixel/FiltresComposes.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

#include "pixel/BlendData24.h"
#include "pixel/Blur24.h"
#include "pixel/BmpData24.h"
#include "pixel/Convolution.h"
#include "pixel/CpuFeatures.h"
#include "pixel/FilterEvent.h"
#include "pixel/FiltresBmp.h"
#include "pixel/Filtres24.h"
#include "pixel/KeptCanvas.h"
#include "pixel/Mask24.h"
#include "pixel/MatrixConst.h"
#include "pixel/MergeData24.h"
#include "pixel/NewTransform.h"
#include "pixel/Parallel.h"
#include "pixel/PixelRuns.h"
#include "pixel/Polygon24.h"
#include "pixel/RectUtils.h"
#include "pixel/StrokeStarts.h"
#include "platform/Arith.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace {

constexpr TColor Cream = 0xAAEEEE;
constexpr TColor SanguineColor = 0x002277;
constexpr TColor DarkBlue = 0x330000;

// Sets the pass count when Count > 0 and one pass again when it leaves scope.
class TPassScope {
 public:
  explicit TPassScope(int Count, bool Manage = true) : FManage(Manage) {
    if (FManage && Count > 0) ProgressSetPasses(Count);
  }
  ~TPassScope() {
    if (FManage) ProgressSetPasses(1);
  }
  TPassScope(const TPassScope&) = delete;
  TPassScope& operator=(const TPassScope&) = delete;

 private:
  bool FManage;
};

std::unique_ptr<TBitmap> Copy24(TBitmap* B) {
  auto C = std::make_unique<TBitmap>();
  AssignBitmap24(B, C.get());
  return C;
}

// A canvas taken for as long as it is held: given back when it goes.
struct TCanvasGiveBack {
  void operator()(TBitmap* B) const { GiveBackCanvas(std::unique_ptr<TBitmap>(B)); }
};
using TKeptCanvas = std::unique_ptr<TBitmap, TCanvasGiveBack>;
TKeptCanvas TakeKeptCanvas(int Width, int Height) { return TKeptCanvas(TakeCanvas(Width, Height).release()); }

// A copy of B on a kept canvas.
TKeptCanvas KeptCopy(TBitmap* B) {
  TKeptCanvas C = TakeKeptCanvas(B->Width(), B->Height());
  AssignBitmap24(B, C.get());
  return C;
}

// The edge picture of Src, on a kept canvas.
TKeptCanvas Edges(TBitmap* Src, int Level, bool TwoColour, const TRect& Rect) {
  if (!Src) return TKeptCanvas(new TBitmap);
  TKeptCanvas E = TakeKeptCanvas(Src->Width(), Src->Height());
  DetectEdges(Src, E.get(), Level, TwoColour, Rect);
  return E;
}

// The edge kernel with its centre at Level - 33.
std::unique_ptr<TFilterMatrix> EdgeKernel(int Level) {
  auto K = Matrix5x5FromConst(MatrixEdges5x5);
  K->SetValueXY(2, 2, Level - 33);
  return K;
}

void PaintThrough(TBitmap* Mask, TBitmap* Dest, TColor Color, int Opacity, const TRect& Rect) {
  PaintColorMask24(Mask, NoClipRect, Dest, 0, 0, Rect, Color, Opacity);
}

void Stroke(TBitmap* Dest, int X1, int Y1, int X2, int Y2, TColor Color, const TRect& Clip) {
  DrawLineAA(Dest, X1, Y1, X2, Y2, Color, true, 100, Clip);
}

}  // namespace

namespace {

// The edge kernel is 1 over the 5 x 5 window but for its centre, Level - 33: each byte's
// value is the sum of the window's 25 bytes less (34 - Level) times the centre byte.
// Sums of one row of the window for N bytes from five rows of the picture (the rows above
// and below the rectangle repeat its edge rows): Col holds, from Col[6] on, each byte's
// sum down the five rows, with the sums of the first and of the last pixel repeated twice
// on either side (the columns left and right of the rectangle repeat its edge pixels).
// Out gets 255 less the value, kept within 0..255.
void EdgeRowPlain(const uint8_t* const* Rows, uint8_t* Out, int N, int K, uint16_t* Col) {
  for (int b = 0; b < N; ++b) Col[6 + b] = uint16_t(Rows[0][b] + Rows[1][b] + Rows[2][b] + Rows[3][b] + Rows[4][b]);
  for (int b = 0; b < 6; ++b) {
    Col[b] = Col[6 + b % 3];
    Col[N + 6 + b] = Col[N + 3 + b % 3];
  }
  for (int b = 0; b < N; ++b) {
    const int V = Col[b] + Col[b + 3] + Col[b + 6] + Col[b + 9] + Col[b + 12] - K * Rows[2][b];
    Out[b] = uint8_t(255 - (V < 0 ? 0 : V > 255 ? 255 : V));
  }
}

#if defined(__x86_64__)
// Sixteen bytes from P on, as 16-bit lanes; sixteen 16-bit lanes from P on.
__attribute__((target("avx2"))) inline __m256i Bytes16(const uint8_t* P) {
  return _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(P)));
}
__attribute__((target("avx2"))) inline __m256i Words16(const uint16_t* P) {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(P));
}

// EdgeRowPlain sixteen bytes at a time: the sums stay within 16 bits (25 x 255 less at most
// 34 x 255), and the pack to bytes keeps them within 0..255.
__attribute__((target("avx2"))) void EdgeRowWide(const uint8_t* const* Rows, uint8_t* Out, int N, int K,
                                                  uint16_t* Col) {
  int b = 0;
  for (; b + 16 <= N; b += 16) {
    const __m256i S = _mm256_add_epi16(_mm256_add_epi16(Bytes16(Rows[0] + b), Bytes16(Rows[1] + b)),
                                       _mm256_add_epi16(_mm256_add_epi16(Bytes16(Rows[2] + b), Bytes16(Rows[3] + b)),
                                                        Bytes16(Rows[4] + b)));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(Col + 6 + b), S);
  }
  for (; b < N; ++b) Col[6 + b] = uint16_t(Rows[0][b] + Rows[1][b] + Rows[2][b] + Rows[3][b] + Rows[4][b]);
  for (int c = 0; c < 6; ++c) {
    Col[c] = Col[6 + c % 3];
    Col[N + 6 + c] = Col[N + 3 + c % 3];
  }
  const __m256i Kv = _mm256_set1_epi16(int16_t(K)), Ones = _mm256_set1_epi8(-1);
  b = 0;
  for (; b + 16 <= N; b += 16) {
    const __m256i Box = _mm256_add_epi16(_mm256_add_epi16(Words16(Col + b), Words16(Col + b + 3)),
                                         _mm256_add_epi16(_mm256_add_epi16(Words16(Col + b + 6), Words16(Col + b + 9)), Words16(Col + b + 12)));
    const __m256i V = _mm256_sub_epi16(Box, _mm256_mullo_epi16(Kv, Bytes16(Rows[2] + b)));
    const __m256i Packed = _mm256_permute4x64_epi64(_mm256_packus_epi16(V, V), 0x08);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(Out + b),
                     _mm256_castsi256_si128(_mm256_xor_si256(Packed, Ones)));
  }
  for (; b < N; ++b) {
    const int V = Col[b] + Col[b + 3] + Col[b + 6] + Col[b + 9] + Col[b + 12] - K * Rows[2][b];
    Out[b] = uint8_t(255 - (V < 0 ? 0 : V > 255 ? 255 : V));
  }
}
#endif

// The edge kernel over R (within both bitmaps, 24-bit, of the same size) and the negative,
// read from Src and written to Dest in one pass, each row then split into two colours
// (Tones) or made grey while it is in the cache.
void NegativeEdges(const TBitmap* Src, TBitmap* Dest, const TRect& R, int Level, const TDuotoneRows* Tones) {
  const int N = R.Width() * 3, K = 34 - Level;
  auto ToTones = [&](uint8_t* Out) {
    if (Tones)
      Tones->Row(Out, Out, size_t(R.Width()));
    else
      PixelRuns::GreyRun(Out, size_t(R.Width()));
  };
  TBandProgress Progress;
  Parallel::ForBands(R.Height(), Parallel::RowsPerBand(R.Width()), [&](int Begin, int End) {
    std::vector<uint16_t> Col(size_t(N) + 12);
    for (int y = R.Top + Begin; y < R.Top + End; ++y) {
      uint8_t* Out = Dest->ScanLine(y) + 3 * ptrdiff_t(R.Left);
      if (!Progress.Step()) {
        // Stopped: the rows left keep the picture, as a pass that stops leaves them.
        std::memcpy(Out, Src->ScanLine(y) + 3 * ptrdiff_t(R.Left), size_t(N));
        ToTones(Out);
        continue;
      }
      const uint8_t* Rows[5];
      for (int k = 0; k < 5; ++k)
        Rows[k] = Src->ScanLine(std::clamp(y + k - 2, R.Top, R.Bottom - 1)) + 3 * ptrdiff_t(R.Left);
#if defined(__x86_64__)
      if (CpuHasAvx2())
        EdgeRowWide(Rows, Out, N, K, Col.data());
      else
#endif
        EdgeRowPlain(Rows, Out, N, K, Col.data());
      ToTones(Out);
    }
  });
}

}  // namespace

namespace {

// The edge picture's last step: two colours split at 222, or greys.
void EdgeTones(TBitmap* Dest, bool TwoColour, const TRect& Rect) {
  if (TwoColour)
    Duotone(Dest, 222, clBlack, clWhite, Rect);
  else
    GrayScale(Dest, Rect);
}

}  // namespace

void DetectEdgesInSteps(TBitmap* Src, TBitmap* Dest, int Level, bool TwoColour, const TRect& Rect) {
  if (!Src || !Dest) return;
  auto K = EdgeKernel(EnsureRange(Level, 0, 9));
  AssignBitmap24(Src, Dest);
  Convolve(Dest, K.get(), 100, 0, Rect);
  Negative(Dest, Rect);
  EdgeTones(Dest, TwoColour, Rect);
}

void DetectEdges(TBitmap* Src, TBitmap* Dest, int Level, bool TwoColour, const TRect& Rect) {
  if (!Src || !Dest) return;
  Level = EnsureRange(Level, 0, 9);
  TRect R;
  if (Src == Dest || Src->PixelFormat() != TPixelFormat::pf24bit ||
      !IntersectRect(R, Rect, TRect(0, 0, Src->Width(), Src->Height()))) {
    DetectEdgesInSteps(Src, Dest, Level, TwoColour, Rect);
    return;
  }
  // Over the whole of a canvas of the picture's size every byte is written: no copy first.
  const bool Whole = R.Left == 0 && R.Top == 0 && R.Right == Src->Width() && R.Bottom == Src->Height();
  if (!(Whole && Dest->PixelFormat() == TPixelFormat::pf24bit && Dest->Width() == Src->Width() &&
        Dest->Height() == Src->Height()))
    AssignBitmap24(Src, Dest);
  if (!ProgressStep(0, R.Height())) {
    // Stopped before the kernel: the negative of the picture, as the steps leave it.
    if (Whole) AssignBitmap24(Src, Dest);
    Negative(Dest, Rect);
    EdgeTones(Dest, TwoColour, Rect);
    return;
  }
  TProgressGuard Guard;
  // The last step on each row as the kernel writes it: two colours split at 222, or greys.
  if (TwoColour) {
    const TDuotoneRows Tones(222, clBlack, clWhite);
    NegativeEdges(Src, Dest, R, Level, &Tones);
  } else {
    NegativeEdges(Src, Dest, R, Level, nullptr);
  }
}

namespace {

// A draw below Range from the seed S (which it advances); 0 when Range <= 0.
inline int DrawBelow(uint32_t& S, int Range) {
  if (Range <= 0) {
    S = NextRandSeed(S);
    return 0;
  }
  return RandomFrom(S, uint32_t(Range));
}

// The seeds below which a draw below Range is 0 (the draw takes the next seed S and is 0
// when S x Range < 2^32): 2^32 / Range rounded up, or every seed when Range <= 0.
uint64_t DrawsZeroBelow(int64_t Range) {
  constexpr uint64_t All = uint64_t{1} << 32;
  return Range <= 0 ? All : (All + uint64_t(Range) - 1) / uint64_t(Range);
}

// The most draws a stroke routine makes for one pixel: the chance and five for a stroke.
constexpr uint64_t StrokeDraws = 6;

// The generator's stretches for the rows of R: each row draws from its own stretch of
// the sequence, StrokeDraws per pixel after the seed the routine starts from (Randomize
// first); Finish moves RandSeed past them all.
class TRowSeeds {
 public:
  explicit TRowSeeds(const TRect& R) : FTop(R.Top), FHeight(R.Height()), FRowDraws(uint64_t(R.Width()) * StrokeDraws) {
    Randomize();
    FStart = Rng::RandSeed;
  }
  uint32_t At(int Y) const { return RandSeedAfter(FStart, uint64_t(Y - FTop) * FRowDraws); }
  void Finish() const { Rng::RandSeed = RandSeedAfter(FStart, uint64_t(FHeight) * FRowDraws); }

 private:
  int FTop, FHeight;
  uint64_t FRowDraws;
  uint32_t FStart = 0;
};

// The height of the bands of rows strokes are drawn in, for strokes that reach at most
// Reach rows above and below the row they start from: at least twice the reach.
int StrokeBandRows(int Reach) { return std::max(48, 2 * Reach + 2); }

// Calls Row(y, seed) for every row of R, where strokes drawn from row y reach at most
// Reach rows above and below it. The rows go in bands of StrokeBandRows: first the even
// bands, side by side on the cores, then the odd ones, so no two bands at work at once
// touch the same pixels, and the strokes come out the same whatever the number of
// threads.
template <class F>
void StrokeRows(const TRect& R, int Reach, F&& Row) {
  const TRowSeeds Seeds(R);
  const int BandRows = StrokeBandRows(Reach);
  const int Bands = (R.Height() + BandRows - 1) / BandRows;
  TBandProgress Progress;
  for (int Round = 0; Round < 2; ++Round)
    Parallel::ForEachBand((Bands - Round + 1) / 2, [&](int I) {
      const int B = 2 * I + Round;
      const int First = R.Top + B * BandRows, Last = std::min(R.Bottom, First + BandRows);
      for (int y = First; y < Last; ++y) {
        if (!Progress.Step()) return;
        uint32_t S = Seeds.At(y);
        Row(y, S);
      }
    });
  Seeds.Finish();
}


// Of the next Count draws from S, the first whose seed lies below Bound: its index, with
// S moved to that seed; Count when none does, with S moved past the Count draws. The
// seeds go four at a time, each from the one four draws before.
inline int FirstSeedBelow(uint32_t& S, int Count, uint64_t Bound) {
  constexpr TSeedSteps<4> J;
  uint32_t V[4] = {J.After(S, 1), J.After(S, 2), J.After(S, 3), J.After(S, 4)};
  for (int k = 0;; k += 4) {
    unsigned Below = unsigned(V[0] < Bound) | unsigned(V[1] < Bound) << 1 | unsigned(V[2] < Bound) << 2 |
                     unsigned(V[3] < Bound) << 3;
    const int Left = Count - k;
    if (Left < 4) Below &= (1u << Left) - 1;
    if (Below) {
      const int j = __builtin_ctz(Below);
      S = V[j];
      return k + j;
    }
    if (Left <= 4) {
      S = V[Left - 1];
      return Count;
    }
    for (uint32_t& X : V) X = J.After(X, 4);
  }
}

}  // namespace

void HatchStrokes(TBitmap* Bitmap, int Length, int Chance, int Jitter, int Low, int High, TColor Color,
                  bool Horizontal, const TRect& Rect) {
  if (!Bitmap) return;
  TRect R = Rect;
  ClipRectToBitmap(R, Bitmap);
  if (R.IsEmpty()) return;
  if (!ProgressStep(0, R.Height())) {
    ProgressStep(2, 0);
    return;
  }
  TProgressGuard Guard;
  // A pixel in the tone range starts a stroke, one time in Chance; the strokes land on
  // the picture the later pixels are read from. A pixel's tone is its byte sum div 3: the
  // sums in the tone range; the seeds that start a stroke.
  const int SumLo = 3 * std::clamp(Low, -1, 256), SumHi = 3 * std::clamp(High, -1, 256) + 2;
  const uint64_t Starts = DrawsZeroBelow(Chance);
  auto InRange = [SumLo, SumHi](const TRGB* P, int N) {
    return PixelRuns::SumsWithin(reinterpret_cast<const uint8_t*>(P), size_t(N), SumLo, SumHi);
  };
  // How far along a row a stroke reaches from its pixel, ends and antialiasing included.
  const int Along = std::abs(Length) + std::abs(Jitter) + 3;
  StrokeRows(R, Length + Jitter + 2, [&](int y, uint32_t& Seed) {
    const TRGB* Row = RGBRow(Bitmap, y);
    uint32_t S = Seed;
    // The row goes by words of 64 pixels: which are in range, then the draws of those
    // pixels four at a time until one starts a stroke. The stroke may change the pixels
    // just after it, so those are read again.
    for (int x0 = R.Left; x0 < R.Right; x0 += 64) {
      const int N = std::min(64, R.Right - x0);
      uint64_t M = InRange(Row + x0, N);
      while (M) {
        const int Count = __builtin_popcountll(M);
        int k = FirstSeedBelow(S, Count, Starts);
        if (k == Count) break;
        while (k-- > 0) M &= M - 1;
        const int i = __builtin_ctzll(M), x = x0 + i;
        const int L = Length - DrawBelow(S, Length / 2);
        const int r1 = DrawBelow(S, Jitter), r2 = DrawBelow(S, Jitter), r3 = DrawBelow(S, Jitter),
                  r4 = DrawBelow(S, Jitter);
        if (Horizontal)
          Stroke(Bitmap, x - L - r1, y - r2, x + L + r3, y + r4, Color, R);
        else
          Stroke(Bitmap, x - L - r1, y + L + r2, x + L + r3, y - L - r4, Color, R);
        // Pixels i and before are done; the stroke changes none beyond Along pixels after x.
        M &= ~((uint64_t(2) << i) - 1);
        if (const int From = i + 1, To = std::min(N, i + 1 + Along); From < To)
          M = (M & ~(((uint64_t(1) << (To - From)) - 1) << From)) | InRange(Row + x0 + From, To - From) << From;
      }
    }
    Seed = S;
  });
}

void PencilStrokes(TBitmap* Src, TBitmap* Dest, int Length, int Jitter, int Step, int Density, bool ColourMode,
                   int Orientation, const TRect& Rect) {
  const TPencilPass Pass{Density, Orientation};
  PencilStrokePasses(Src, Dest, Length, Jitter, Step, ColourMode, std::span<const TPencilPass>(&Pass, 1), Rect);
}

namespace {

// A stroke chosen from the source: its dots, its colour and the rows its ends lie in.
struct TPencilLine {
  TLineDots Dots;
  TRGB Color;
  int Top, Bottom;
};

// The chosen strokes of every pass and row, kept with their memory from one pass to the
// next: a preview of a large layer chooses about a million strokes, and lists grown afresh
// each time (their pages touched for the first time, moved as they grow) cost a tenth of
// the colour pencils. One set is kept, of up to 128 MB.
struct TPencilLines {
  std::vector<std::vector<TPencilLine>> Rows;
};

std::mutex KeptLinesLock;
std::unique_ptr<TPencilLines> KeptLines;

// Rows empty lists, with the memory of the set kept last when there is one.
std::unique_ptr<TPencilLines> TakePencilLines(size_t Rows) {
  std::unique_ptr<TPencilLines> L;
  {
    std::lock_guard<std::mutex> Guard(KeptLinesLock);
    L = std::move(KeptLines);
  }
  if (!L) L = std::make_unique<TPencilLines>();
  L->Rows.resize(Rows);
  for (auto& Row : L->Rows) Row.clear();
  return L;
}

void GiveBackPencilLines(std::unique_ptr<TPencilLines> L) {
  size_t Bytes = L->Rows.capacity() * sizeof(std::vector<TPencilLine>);
  for (const auto& Row : L->Rows) Bytes += Row.capacity() * sizeof(TPencilLine);
  if (Bytes > (size_t{128} << 20)) return;
  std::lock_guard<std::mutex> Guard(KeptLinesLock);
  KeptLines = std::move(L);
}

// The lengths of the strokes, std::hypot of their ends' differences, looked up in a table
// of hypot's own values for the differences up to Reach (hypot takes its arguments' sizes
// alone): a preview works out about a million of them. Others are worked out.
class TStrokeLengths {
 public:
  explicit TStrokeLengths(int Reach) : FSide(std::clamp(Reach, 0, 255) + 1), FTable(size_t(FSide) * size_t(FSide)) {
    for (int a = 0; a < FSide; ++a)
      for (int b = 0; b < FSide; ++b) FTable[size_t(a) * size_t(FSide) + size_t(b)] = std::hypot(double(a), double(b));
  }
  double operator()(int X1, int Y1, int X2, int Y2) const {
    const int64_t dx = std::abs(int64_t(X2) - X1), dy = std::abs(int64_t(Y2) - Y1);
    if (dx < FSide && dy < FSide) return FTable[size_t(dx) * size_t(FSide) + size_t(dy)];
    return std::hypot(double(X2) - X1, double(Y2) - Y1);
  }

 private:
  int FSide;
  std::vector<double> FTable;
};

}  // namespace

void PencilStrokePasses(TBitmap* Src, TBitmap* Dest, int Length, int Jitter, int Step, bool ColourMode,
                        std::span<const TPencilPass> Passes, const TRect& Rect, const TBandWork& BandStart,
                        const TBandWork& BandDone) {
  if (!Src || !Dest || Step < 1 || Passes.empty()) return;
  if (Passes.size() > 1 && Src == Dest) {
    // Strokes drawn onto their own source: each pass reads what the passes before drew.
    for (const TPencilPass& P : Passes)
      PencilStrokePasses(Src, Dest, Length, Jitter, Step, ColourMode, {&P, 1}, Rect,
                         &P == &Passes.front() ? BandStart : TBandWork(),
                         &P == &Passes.back() ? BandDone : TBandWork());
    return;
  }
  TRect R = Rect;
  ClipRectToBitmap(R, Src);
  if (R.IsEmpty()) return;
  if (!ProgressStep(0, R.Height())) {
    ProgressStep(2, 0);
    return;
  }
  bool Finished = false;
  {
    TProgressGuard Guard;
    const size_t Count = Passes.size();
    auto Level = [Step](int v) { return std::min(255, Step * (v / Step)); };
    // The strokes depend on Src alone: each row's are chosen first, on the cores, for every
    // pass in one walk over Src.
    using TLine = TPencilLine;
    // The lines that may cross R (cut to Dest), made ready to be drawn band by band.
    TRect Clip = R;
    ClipRectToBitmap(Clip, Dest);
    const bool Reachable = !Clip.IsEmpty();
    // A stroke's ends lie at most 2 (Length + Jitter) apart either way.
    const TStrokeLengths Lengths(2 * (std::abs(Length) + std::abs(Jitter)) + 2);
    auto Add = [&Clip, &Lengths, Reachable](std::vector<TLine>& Out, int X1, int Y1, int X2, int Y2, TColor C) {
      if (Reachable && LineMayCrossRect(X1, Y1, X2, Y2, Clip))
        Out.push_back({LineDotsAAOfLength(X1, Y1, X2, Y2, Lengths(X1, Y1, X2, Y2), true), ColorToTRGB(C),
                       std::min(Y1, Y2), std::max(Y1, Y2)});
    };
    // Lines[p * height + row]: the lines of pass p started from that row.
    std::unique_ptr<TPencilLines> Chosen = TakePencilLines(Count * static_cast<size_t>(R.Height()));
    std::vector<std::vector<TLine>>& Lines = Chosen->Rows;
    auto LinesOf = [&](size_t Pass, int y) -> std::vector<TLine>& {
      return Lines[Pass * static_cast<size_t>(R.Height()) + static_cast<size_t>(y - R.Top)];
    };
    // A pixel starts a stroke when its draw below Chance (from its grey) is 0: the bounds
    // of the seed for every sum of the three bytes, for each pass.
    std::vector<uint64_t> StartBelow(766 * Count);
    for (size_t p = 0; p < Count; ++p) {
      const int Density = EnsureRange(Passes[p].Density, 0, 9);
      for (int Sum = 0; Sum < 766; ++Sum) {
        const int g = Sum / 3;
        StartBelow[766 * p + size_t(Sum)] = DrawsZeroBelow((Step * (g / Step + 1) * (10 - Density)) / 3);
      }
    }
    // The same bounds less one, for the seeds in 32 bits (every bound is at least 1), and
    // the widest search for the starts each pass's bounds allow.
    std::vector<TStrokeStartBounds> StartBounds;
    std::vector<TStrokeStartForm> StartForms;
    StartBounds.reserve(Count);
    for (size_t p = 0; p < Count; ++p) {
      uint32_t AtMost[TStrokeStartBounds::Sums];
      for (int i = 0; i < TStrokeStartBounds::Sums; ++i) AtMost[i] = uint32_t(StartBelow[766 * p + size_t(i)] - 1);
      StartBounds.emplace_back(AtMost, 3 * Step);
      StartForms.push_back(WidestStrokeStartForm(StartBounds.back()));
    }
    // Each pass draws on the sequence where the one before it left off, as passes made one
    // after the other would.
    std::vector<TRowSeeds> Seeds;
    Seeds.reserve(Count);
    for (size_t p = 0; p < Count; ++p) {
      Seeds.emplace_back(R);
      Seeds.back().Finish();
    }
    Parallel::ForBands(R.Height(), Parallel::RowsPerBand(R.Width()), [&](int Begin, int End) {
      for (int y = R.Top + Begin; y < R.Top + End; ++y) {
        const TRGB* Row = RGBRow(Src, y);
        for (size_t p = 0; p < Count; ++p) {
          uint32_t S = Seeds[p].At(y);
          std::vector<TLine>& Out = LinesOf(p, y);
          const uint64_t* Bound = StartBelow.data() + 766 * p;
          const int Orientation = Passes[p].Orientation;
          for (int x = R.Left; x < R.Right; ++x) {
            if (StartForms[p] != TStrokeStartForm::Plain && R.Right - x >= 8) {
              bool Starts = false;
              x = NextStrokeStart(StartForms[p], Row, x, R.Right, S, StartBounds[p], Starts);
              if (!Starts) {
                --x;
                continue;
              }
            } else
            {
              S = NextRandSeed(S);
              const TRGB P = Row[x];
              if (__builtin_expect(S >= Bound[P.Blue + P.Green + P.Red], 1)) continue;
            }
            const TRGB P = Row[x];
            const int g = (P.Blue + P.Green + P.Red) / 3;
            const TColor C = ColourMode ? RGB(Level(P.Red), Level(P.Green), Level(P.Blue))
                                        : RGB(Level(g), Level(g), Level(g));
            const int L = Length - DrawBelow(S, Length / 2);
            const int r1 = DrawBelow(S, Jitter), r2 = DrawBelow(S, Jitter), r3 = DrawBelow(S, Jitter),
                      r4 = DrawBelow(S, Jitter);
            switch (Orientation) {
              case 0: Add(Out, x - L - r1, y + L + r2, x + L + r3, y - L - r4, C); break;
              case 1: Add(Out, x - L - r1, y - L + r2, x + L + r3, y + L - r4, C); break;
              default: Add(Out, x - L - r1, y - r2, x + L + r3, y + r4, C); break;
            }
          }
        }
      }
    });
    // Then drawn in small bands of rows that stay in the cache, each band clipped to its
    // rows, every pass in turn over the band before the next band: a pixel takes the strokes
    // of one pass after another, and within a pass in the order of the bands of StrokeRows:
    // the strokes of rows in even bands first, then those of odd bands, row after row and
    // from left to right within each. A dot changes its own pixel alone, so a band's pixels
    // come out as when each pass is drawn over the whole picture before the next.
    const int Reach = Length + Jitter + 2;
    const int BandRows = StrokeBandRows(Reach);
    constexpr int DrawRows = 32;
    const int DrawBands = (R.Height() + DrawRows - 1) / DrawRows;
    TBandProgress Progress;
    Parallel::ForEachBand(DrawBands, [&](int B) {
      const int Top = R.Top + B * DrawRows, Bottom = std::min(R.Bottom, Top + DrawRows);
      if (!Progress.Step(Bottom - Top)) return;
      const int From = std::max(R.Top, Top - Reach), To = std::min(R.Bottom, Bottom + Reach);
      const TRect Band(Clip.Left, std::max(Clip.Top, Top), Clip.Right, std::min(Clip.Bottom, Bottom));
      if (BandStart && !Band.IsEmpty()) BandStart(Band);
      for (size_t p = 0; p < Count; ++p)
        for (int Round = 0; Round < 2; ++Round)
          for (int y = From; y < To; ++y) {
            if (((y - R.Top) / BandRows) % 2 != Round) continue;
            for (const TLine& L : LinesOf(p, y)) {
              // A line's dots lie within half a pixel of its ends' rows and touch the row below.
              if (L.Bottom + 2 < Top || L.Top - 2 >= Bottom) continue;
              DrawLineDotsAA(Dest, L.Dots, L.Color, 100, Band);
            }
          }
      if (BandDone && !Band.IsEmpty()) BandDone(Band);
    });
    Finished = !Progress.Stopped();
    GiveBackPencilLines(std::move(Chosen));
  }
  // The passes drawn together count as many passes of the bar as they are.
  for (size_t p = 1; p < Passes.size() && Finished; ++p) Finished = ProgressSkipPass();
}

void SharpenContours(TBitmap* Bitmap, TBitmap* Before, const TRect& Rect) {
  TPassScope Passes(3);
  auto E = Edges(Bitmap, 7, false, Rect);
  BoxBlur3x3(E.get(), Rect);
  Negative(E.get(), Rect);
  SharpenMore(Bitmap, 33, 112, Rect);
  CopyRect24MaskOpacity(Before, NoClipRect, Bitmap, 0, 0, Rect, 100, E.get());
}

void InnerBlur(TBitmap* Bitmap, TBitmap* Before, const TRect& Rect) {
  TPassScope Passes(3);
  auto E = Edges(Bitmap, 7, false, Rect);
  ApplyMatrix3x3(E.get(), MatrixSoften, 100, Rect);
  ApplyMatrix3x3(Bitmap, MatrixGauss3x3, 100, Rect);
  CopyRect24MaskOpacity(Before, NoClipRect, Bitmap, 0, 0, Rect, 100, E.get());
}

void UnsharpMask(TBitmap* Bitmap, int Radius, int Amount, int Threshold, bool PreSmooth, const TRect& Rect,
                 bool ManagePasses) {
  if (Radius <= 0 || Amount <= 0) return;
  TPassScope Passes(PreSmooth ? 2 : 0, ManagePasses);
  auto K = UnsharpMatrix(Radius, 3.0, 1.0);
  if (PreSmooth)
    SmoothThenConvolve(Bitmap, K.get(), Amount, Threshold, Rect);
  else
    Convolve(Bitmap, K.get(), Amount, Threshold, Rect);
}

void MicroContrast(TBitmap* Bitmap, int Radius, int Opacity, bool SoftLight, const TRect& Rect) {
  auto C = Copy24(Bitmap);
  HighPass(C.get(), Radius, Rect);
  BlendRect24(C.get(), NoClipRect, Bitmap, 0, 0, Rect, Opacity, nullptr, SoftLight ? static_cast<uint8_t>(TBlendMode::bmSLight) : static_cast<uint8_t>(TBlendMode::bmHLight));
}

void ReliefEffect(TBitmap* Bitmap, int Direction, bool Soft, int Opacity, const TRect& Rect) {
  auto C = Copy24(Bitmap);
  EmbossInPlace(C.get(), Direction, Soft ? 1 : 2, 0x808080, Rect);
  GrayScale(C.get(), Rect);
  BlendRect24(C.get(), NoClipRect, Bitmap, 0, 0, Rect, Opacity, nullptr, static_cast<uint8_t>(TBlendMode::bmHLight));
}

void BlackContours(TBitmap* Bitmap, int Level, const TRect& Rect, bool ManagePasses) {
  TPassScope Passes(2, ManagePasses);
  auto K = EdgeKernel(Level);
  Convolve(Bitmap, K.get(), 100, 0, Rect);
  Negative(Bitmap, Rect);
  GrayScale(Bitmap, Rect);
  AntialiasMaskEdges(Bitmap, Rect, 33);
}

void WhiteChalk(TBitmap* Bitmap, const TRect& Rect) {
  TPassScope Passes(3);
  BlackContours(Bitmap, 7, Rect, false);
  MinimumFilter(Bitmap, 1, Rect);
  Diffuse(Bitmap, 1, 0, Rect);
  Negative(Bitmap, Rect);
}

void ColorContours(TBitmap* Bitmap, TBitmap* Before, const TRect& Rect) {
  TPassScope Passes(2);
  auto E = Edges(Bitmap, 7, true, Rect);
  AntialiasMaskEdges(E.get(), Rect, 33);
  MixColor(Bitmap, clWhite, 100, Rect);
  CopyRect24MaskOpacity(Before, NoClipRect, Bitmap, 0, 0, Rect, 100, E.get());
  Saturation(Bitmap, 77, Rect);
}

void Mist(TBitmap* Bitmap, TBitmap* Mask, TColor Color, int Opacity, const TRect& Rect) {
  if (!Bitmap || Bitmap->Empty()) return;
  const double Scale = std::max({Bitmap->Width() / 640.0, Bitmap->Height() / 480.0, 1.0});
  if ((!Mask || Mask->Empty()) && Opacity > 0 && Bitmap->PixelFormat() == TPixelFormat::pf24bit) {
    // The cloud with its noise painted row by row, without a picture of it: each row
    // worked out as the white picture clouded over the rectangle, then its noise (one draw
    // a pixel of the whole picture, row after row), then painted through.
    TRect R = Rect;
    ClipRectToBitmap(R, Bitmap);
    const TPlasmaCloud Cloud(clBlack, clWhite, Scale, R);
    Randomize();
    const uint32_t Start = Rng::RandSeed;
    const uint64_t W = uint64_t(Bitmap->Width());
    Rng::RandSeed = RandSeedAfter(Start, W * uint64_t(Bitmap->Height()));
    if (R.IsEmpty()) return;
    const TRGB C = ColorToTRGB(Color);
    const int Percent = std::min(Opacity, 100);
    Parallel::ForBands(R.Height(), Parallel::RowsPerBand(R.Width()), [&](int Begin, int End) {
      std::vector<TRGB> Clean(size_t(R.Width()), TRGB{255, 255, 255}), Noisy(size_t(R.Width()));
      std::vector<int32_t> Draws(size_t(R.Width()) + 8);
      for (int y = R.Top + Begin; y < R.Top + End; ++y) {
        if (Cloud.Drawn() && !(y > R.Top + Begin && Cloud.SameAsRowAbove(y))) Cloud.Row(y, Clean.data());
        Noisy = Clean;
        uint32_t S = RandSeedAfter(Start, uint64_t(y) * W + uint64_t(R.Left));
        AddNoiseUniformRow(reinterpret_cast<uint8_t*>(Noisy.data()), R.Width(), 33, S, Draws.data());
        PaintColorMaskRow24(RGBRow(Bitmap, y) + R.Left, Noisy.data(), R.Width(), C, Percent);
      }
    });
    return;
  }
  const TKeptCanvas Cloud = TakeKeptCanvas(Bitmap->Width(), Bitmap->Height());
  SetBitmap24(Cloud.get(), Bitmap->Width(), Bitmap->Height(), clWhite);
  PlasmaClouds24(Cloud.get(), clBlack, clWhite, Scale, Rect);
  AddNoiseUniform(Cloud.get(), 33, NoClipRect);
  if (Mask && !Mask->Empty())
    MergeColorMask24(Cloud.get(), Color, NoClipRect, Bitmap, Mask, 0, 0, Rect, Opacity, nullptr);
  else
    PaintColorMask24(Cloud.get(), NoClipRect, Bitmap, 0, 0, Rect, Color, Opacity);
}

void Fragment(TBitmap* Bitmap, TBitmap* Before, const TRect& Rect) {
  CopyRect24Opacity(Before, NoClipRect, Bitmap, -4, -4, Rect, 33);
  CopyRect24Opacity(Before, NoClipRect, Bitmap, -8, -8, Rect, 33);
}

void OldPhoto(TBitmap* Bitmap, const TRect& Rect) {
  TPassScope Passes(2);
  Gamma(Bitmap, 1.3, Rect);
  Contrast(Bitmap, 37, Rect);
  GrayScale(Bitmap, Rect);
  StretchToneRange(Bitmap, 17, 0, 112, 112, Rect);
  Mist(Bitmap, nullptr, clWhite, 7, Rect);
  AddNoiseUniform(Bitmap, 17, Rect);
  ApplyMatrix3x3(Bitmap, MatrixReliefSoft, 100, Rect);
  BrightnessRGB(Bitmap, 0, 0, -33, Rect);
  Contrast(Bitmap, -12, Rect);
}

void Glass(TBitmap* Bitmap, TBitmap* Before, int Size, const TRect& Rect) {
  TPassScope Passes(2);
  Ripple(Before, Bitmap, Size, Size, true, Rect);
  RippleInPlace(Bitmap, Size, Size, false, Rect);
}

void InkedContours(TBitmap* Bitmap, const TRect& Rect) {
  auto E = Edges(Bitmap, 8, true, Rect);
  PaintThrough(E.get(), Bitmap, clBlack, 88, Rect);
}

void Photocopy(TBitmap* Bitmap, const TRect& Rect) {
  auto E = Edges(Bitmap, 7, true, Rect);
  Duotone(Bitmap, 77, clBlack, clWhite, Rect);
  PaintThrough(E.get(), Bitmap, clBlack, 77, Rect);
}

void EmbossedPaper(TBitmap* Bitmap, const TRect& Rect) {
  TPassScope Passes(2);
  GrayScale(Bitmap, Rect);
  Posterize(Bitmap, 77, Rect);
  MixColor(Bitmap, 0xC0C0C0, 50, Rect);
  MedianFilter(Bitmap, 1, Rect);
  AddNoise(Bitmap, 10, Rect);
  ApplyMatrix3x3(Bitmap, MatrixReliefStrong, 100, Rect);
}

void Smudge(TBitmap* Bitmap, int Level, const TRect& Rect) {
  TPassScope Passes(2);
  Diffuse(Bitmap, Level, 1, Rect);
  MaximumFilter(Bitmap, 1, Rect);
  Diffuse(Bitmap, 3, 5, Rect);
  MinimumFilter(Bitmap, 1, Rect);
  Diffuse(Bitmap, 1, 5, Rect);
}

void Crystallize(TBitmap* Bitmap, int Level, const TRect& Rect) {
  Pixelate(Bitmap, Level, Rect);
  Diffuse(Bitmap, Level, 0, Rect);
  MaximumFilter(Bitmap, 1, Rect);
}

void PaletteKnife(TBitmap* Bitmap, int Level, const TRect& Rect) {
  TPassScope Passes(4);
  Pixelate(Bitmap, Level, Rect);
  Diffuse(Bitmap, Level, 2, Rect);
  MinimumFilter(Bitmap, 1, Rect);
  Diffuse(Bitmap, 3, 1, Rect);
  AddNoiseUniform(Bitmap, 37, Rect);
  MaximumFilter(Bitmap, 2, Rect);
  ApplyMatrix3x3(Bitmap, MatrixRelief, 77, Rect);
  ApplyMatrix3x3(Bitmap, MatrixSharpenStrong, 40, Rect);
}

void OilPaint(TBitmap* Bitmap, int Level, const TRect& Rect) {
  TPassScope Passes(4);
  Pixelate(Bitmap, Level / 2 + 1, Rect);
  Diffuse(Bitmap, Level, 0, Rect);
  MinimumFilter(Bitmap, 1, Rect);
  Diffuse(Bitmap, 1, 4, Rect);
  AddNoiseUniform(Bitmap, 24, Rect);
  MaximumFilter(Bitmap, 1, Rect);
  ApplyMatrix3x3(Bitmap, MatrixRelief, 77, Rect);
  ApplyMatrix3x3(Bitmap, MatrixSharpenStrong, 40, Rect);
}

void Watercolor(TBitmap* Bitmap, int Level, bool Shadows, bool Contour, const TRect& Rect) {
  TPassScope Passes(Contour ? 8 : 6);
  UnsharpMask(Bitmap, 1, 333, 0, true, Rect, false);
  MinimumFilter(Bitmap, Shadows ? 2 : 1, Rect);
  Diffuse(Bitmap, Level, 0, Rect);
  MaximumFilter(Bitmap, 1, Rect);
  if (Contour) {
    auto E = Edges(Bitmap, 8, true, Rect);
    AntialiasMaskEdges(E.get(), Rect, 33);
    PaintThrough(E.get(), Bitmap, clBlack, 77, Rect);
  }
  AddNoiseUniform(Bitmap, 24, Rect);
  MaximumFilter(Bitmap, 1, Rect);
  Diffuse(Bitmap, 1, 4, Rect);
  Smooth(Bitmap, 100, Rect);
}

void IndiaInk(TBitmap* Bitmap, int Level, int Threshold, const TRect& Rect) {
  // Passes with progress: the edges, their minimum, the box blur, the smoothing.
  TPassScope Passes(4);
  auto E = Edges(Bitmap, Level, false, Rect);
  MinimumFilter(E.get(), 1, Rect);
  Duotone(Bitmap, Threshold, clBlack, clWhite, Rect);
  Mist(Bitmap, nullptr, clWhite, 12, Rect);
  DrawScanLines(Bitmap, 1, 2, clWhite, 7, Rect);
  Diffuse(Bitmap, 1, 0, Rect);
  BoxBlur3x3(Bitmap, Rect);
  PaintThenDiffuse(E.get(), clBlack, 100, Bitmap, 1, 4, Rect);
  Smooth(Bitmap, 100, Rect);
}

void Charcoal(TBitmap* Bitmap, int Dark, int Light, bool Sanguine, bool Chalk, const TRect& Rect) {
  TPassScope Passes(4);
  TKeptCanvas Highlights;
  if (Chalk) {
    if (Bitmap->PixelFormat() == TPixelFormat::pf24bit && Rect.Left <= 0 && Rect.Top <= 0 &&
        Rect.Right >= Bitmap->Width() && Rect.Bottom >= Bitmap->Height()) {
      // Over the whole picture the two tones are written straight from it: no copy first.
      Highlights = TakeKeptCanvas(Bitmap->Width(), Bitmap->Height());
      DuotoneFrom(Bitmap, Highlights.get(), Light, clWhite, clBlack, Rect);
    } else {
      Highlights = KeptCopy(Bitmap);
      Duotone(Highlights.get(), Light, clWhite, clBlack, Rect);
    }
    DrawScanLines(Highlights.get(), 2, 3, clWhite, 33, Rect);
  }
  auto E = Edges(Bitmap, 7, false, Rect);
  MinimumFilter(E.get(), 2, Rect);
  Duotone(Bitmap, Dark, clBlack, clWhite, Rect);
  HatchStrokes(Bitmap, 12, 333, 7, 200, 255, clBlack, false, Rect);
  DrawScanLines(Bitmap, 2, 3, clWhite, 12, Rect);
  PaintThrough(Bitmap, E.get(), clBlack, 100, Rect);
  MixColor(Bitmap, Sanguine ? Cream : 0xCCCCCC, 100, Rect);
  DrawScanLines(Bitmap, 2, 3, clWhite, 33, Rect);
  PaintThrough(E.get(), Bitmap, Sanguine ? SanguineColor : clBlack, 100, Rect);
  if (Chalk) PaintThrough(Highlights.get(), Bitmap, clWhite, 100, Rect);
  Diffuse(Bitmap, 1, 0, Rect);
  Smooth(Bitmap, 100, Rect);
}

namespace {

// Whether the steps on each pixel alone before and after the pencil strokes may go band
// by band with them: the strokes' bands then cover the whole rectangle cut to Bitmap.
bool BandByBand(const TBitmap* Before, const TBitmap* Bitmap) {
  return Before && Bitmap && Before != Bitmap && Before->Width() == Bitmap->Width() &&
         Before->Height() == Bitmap->Height();
}

}  // namespace

void BlackPencil(TBitmap* Bitmap, TBitmap* Before, int Length, int Density, bool Contour, const TRect& Rect) {
  TPassScope Passes(Contour ? 5 : 3);
  const int Step = Density < 9 ? 33 : 12;
  TKeptCanvas E;
  if (Contour) {
    E = Edges(Before, 7, true, Rect);
    AntialiasMaskEdges(E.get(), Rect, 33);
  }
  // A white page, the strokes, the contours.
  auto Page = [Bitmap](const TRect& R) { MixColor(Bitmap, clWhite, 100, R); };
  auto Contours = [&E, Bitmap, Contour](const TRect& R) {
    if (Contour) PaintThrough(E.get(), Bitmap, clBlack, 77, R);
  };
  const TPencilPass Strokes[] = {{Density, 0}, {Density, 1}, {Density / 2 + 1, 2}};
  if (BandByBand(Before, Bitmap)) {
    PencilStrokePasses(Before, Bitmap, Length, 4, Step, false, Strokes, Rect, Page, Contours);
    return;
  }
  Page(Rect);
  PencilStrokePasses(Before, Bitmap, Length, 4, Step, false, Strokes, Rect);
  Contours(Rect);
}

namespace {

// The colour pencils' steps after the strokes over Rect: the contours painted in dark blue
// through the edge mask, the colours livelier, the picture before laid over at Opacity.
// Where the three pictures are 24-bit ones of the same size, each row goes in runs that
// stay in the first-level cache, every run taking the three steps before the next: one
// read and one write of each pixel instead of three. Otherwise the steps one after the
// other.
void PencilFinish(TBitmap* Bitmap, const TBitmap* Mask, const TBitmap* Before, int Opacity, const TRect& Rect) {
  constexpr int Contour = 37, Livelier = 77;
  const bool Alike = Bitmap && Mask && Before && Bitmap != Mask && Bitmap != Before &&
                     Bitmap->PixelFormat() == TPixelFormat::pf24bit && Mask->PixelFormat() == TPixelFormat::pf24bit &&
                     Before->PixelFormat() == TPixelFormat::pf24bit && Mask->Width() == Bitmap->Width() &&
                     Mask->Height() == Bitmap->Height() && Before->Width() == Bitmap->Width() &&
                     Before->Height() == Bitmap->Height();
  if (!Alike || Opacity >= 100) {
    PaintColorMask24(Mask, NoClipRect, Bitmap, 0, 0, Rect, DarkBlue, Contour);
    Saturation(Bitmap, Livelier, Rect);
    CopyRect24Opacity(Before, NoClipRect, Bitmap, 0, 0, Rect, Opacity);
    return;
  }
  TRect R = Rect;
  ClipRectToBitmap(R, Bitmap);
  if (R.IsEmpty()) return;
  const TRGB C = ColorToTRGB(DarkBlue);
  constexpr int Run = 512;
  Parallel::ForBands(R.Height(), Parallel::RowsPerBand(R.Width()), [&](int Begin, int End) {
    for (int y = R.Top + Begin; y < R.Top + End; ++y) {
      TRGB* D = RGBRow(Bitmap, y);
      const TRGB* M = RGBRow(Mask, y);
      const TRGB* S = RGBRow(Before, y);
      for (int x = R.Left; x < R.Right; x += Run) {
        const int N = std::min(Run, R.Right - x);
        PaintColorMaskRow24(D + x, M + x, N, C, Contour);
        PixelRuns::Saturate(reinterpret_cast<uint8_t*>(D + x), size_t(N), Livelier);
        if (Opacity >= 1) CopyRow24Opacity(D + x, S + x, N, Opacity);
      }
    }
  });
}

}  // namespace

void ColorPencils(TBitmap* Bitmap, TBitmap* Before, int Level, const TRect& Rect) {
  if (!Bitmap) return;
  TPassScope Passes(6);
  Level = EnsureRange(Level, 1, 20);
  const int FinalOpacity = 60 - 3 * Level;
  const int Length = std::max(3, std::min(Bitmap->Width(), Bitmap->Height()) / 100);
  auto E = Edges(Bitmap, 7, true, Rect);
  AntialiasMaskEdges(E.get(), Rect, 33);
  MixGridDiffuseSoften(Bitmap, clWhite, 33, 5, Rect);
  // After the strokes: the contours, the colours livelier, some of the picture as it was.
  auto Finish = [&E, Bitmap, Before, FinalOpacity](const TRect& R) {
    PencilFinish(Bitmap, E.get(), Before, FinalOpacity, R);
  };
  const TPencilPass Strokes[] = {{7, 0}, {7, 1}, {3, 2}};
  if (BandByBand(Before, Bitmap)) {
    PencilStrokePasses(Before, Bitmap, Length, 4, 12, true, Strokes, Rect, {}, Finish);
    return;
  }
  PencilStrokePasses(Before, Bitmap, Length, 4, 12, true, Strokes, Rect);
  Finish(Rect);
}

void Pastels(TBitmap* Bitmap, int Level, bool Reinforce, bool Texture, const TRect& Rect) {
  TPassScope Passes((Reinforce ? 5 : 3) + (Texture ? 1 : 0));
  if (Reinforce) {
    HatchStrokes(Bitmap, Level / 2, 33, 0, 0, 33, clBlack, false, Rect);
    HatchStrokes(Bitmap, Level / 2, 33, 0, 220, 255, clWhite, false, Rect);
  }
  Diffuse(Bitmap, Level, 3, Rect);
  MaximumFilter(Bitmap, 1, Rect);
  Diffuse(Bitmap, std::min(Level, 3), 3, Rect);
  ApplyMatrix3x3(Bitmap, MatrixSoften, 77, Rect);
  ApplyMatrix3x3(Bitmap, MatrixRelief, 40, Rect);
  if (Texture) {
    DrawScanLines(Bitmap, 3, 2, clWhite, 8, Rect);
    Diffuse(Bitmap, 1, 4, Rect);
    ApplyMatrix3x3(Bitmap, MatrixSoften, 77, Rect);
  }
}

void MedianThenPosterize(TBitmap* Bitmap, int Radius, int Step, const TRect& Rect) {
  // The posterizing's rectangle as it would clip it after the median, which keeps the
  // bitmap's size and leaves it in 24 bits when it works at all.
  TRect R = Rect;
  if (Bitmap) ClipRectToBitmap(R, Bitmap);
  if (Step < 2 || !Bitmap || Bitmap->Empty() || Bitmap->PixelFormat() != TPixelFormat::pf24bit || R.IsEmpty()) {
    MedianFilter(Bitmap, Radius, Rect);
    Posterize(Bitmap, Step, Rect);
    return;
  }
  TToneTable Table;
  MakePosterizeTable(Step, Table);
  MedianFilter(Bitmap, Radius, Rect, [&](int y) {
    PixelRuns::MapBytes(Bitmap->ScanLine(y) + size_t(R.Left) * 3, size_t(R.Width()) * 3, Table);
  });
}

void MaximumThenUniformNoise(TBitmap* Bitmap, int Radius, int Range, const TRect& Rect) {
  // The noise's rectangle as it would clip it after the maximum: the maximum keeps the
  // bitmap's size and leaves it in 24 bits when it works at all.
  TRect R = Rect;
  if (Bitmap) ClipRectToBitmap(R, Bitmap);
  if (Range < 1 || !Bitmap || Bitmap->PixelFormat() != TPixelFormat::pf24bit || R.IsEmpty()) {
    MaximumFilter(Bitmap, Radius, Rect);
    AddNoiseUniform(Bitmap, Range, Rect);
    return;
  }
  Randomize();
  const uint32_t Start = Rng::RandSeed;
  const int W = R.Width();
  MaximumFilter(Bitmap, Radius, Rect, [&](int y) {
    thread_local std::vector<int32_t> Draws;
    if (Draws.size() < size_t(W) + 8) Draws.resize(size_t(W) + 8);
    uint32_t S = RandSeedAfter(Start, uint64_t(y - R.Top) * uint64_t(W));
    AddNoiseUniformRow(Bitmap->ScanLine(y) + size_t(R.Left) * 3, W, Range, S, Draws.data());
  });
  Rng::RandSeed = RandSeedAfter(Start, uint64_t(W) * uint64_t(R.Height()));
}

void Comics(TBitmap* Bitmap, int Threshold, int Level, bool Poster, bool Pencil, const TRect& Rect) {
  TPassScope Passes(6 + (Poster ? 1 : 0) + (Pencil ? 2 : 0));
  GammaThenSaturation(Bitmap, 1.33, 77, Rect);
  if (Poster) {
    MedianThenPosterize(Bitmap, 1, 12, Rect);
    MaximumThenUniformNoise(Bitmap, 1, 24, Rect);
  } else {
    MedianFilter(Bitmap, 1, Rect);
    AddNoiseUniform(Bitmap, 24, Rect);
  }
  MaximumFilter(Bitmap, 1, Rect);
  UnsharpMask(Bitmap, 1, 333, 0, true, Rect, false);
  auto E = Edges(Bitmap, 7, true, Rect);
  AntialiasMaskEdges(E.get(), Rect, 33);
  PaintThrough(E.get(), Bitmap, clBlack, 77, Rect);
  if (Pencil) {
    HatchStrokes(Bitmap, 4, 77, 3, 0, std::max(Threshold, Level), clBlack, true, Rect);
    HatchStrokes(Bitmap, 4, 33, 2, 0, Threshold, clBlack, false, Rect);
  }
}
