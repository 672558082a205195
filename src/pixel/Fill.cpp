#include "pixel/Fill.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "pixel/BmpData24.h"
#include "pixel/Filtres24.h"
#include "pixel/RectUtils.h"
#include "pixel/ScanMan.h"

namespace {

bool Present(const TBitmap* B) { return B && !B->Empty(); }

// The state of one fill. The region grows segment by segment (a span of one row with the
// direction it was reached from) through an explicit list, so a region of any shape and
// size is filled completely without deep calls. Each pixel is tested about once: a span
// is painted as soon as it is found, and only the parts of the neighbouring rows next to
// it are searched.
class TFloodFill {
 public:
  TFloodFill(TBitmap* Bitmap, const TBitmap* Mask, TBitmap* OutMask, const TRect& R, int Tolerance, int Opacity,
             TColor Color)
      : FBitmap(Bitmap), FMask(Mask), FOutMask(OutMask), FR(R), FTolerance(Tolerance),
        FWords((R.Width() + 63) / 64), FVisited(size_t(FWords) * R.Height(), 0) {
    const TRGB C = ColorToTRGB(Color);
    // The colour moved toward by Opacity percent, as a table per channel.
    for (int v = 0; v < 256; ++v) {
      FTable[0][v] = Mix(v, C.Blue, Opacity);
      FTable[1][v] = Mix(v, C.Green, Opacity);
      FTable[2][v] = Mix(v, C.Red, Opacity);
    }
    FSolid = Opacity >= 100;
    FColor[0] = C.Blue;
    FColor[1] = C.Green;
    FColor[2] = C.Red;
  }

  void Run(int X, int Y) {
    // Which value of each channel lies within the tolerance of the seed's.
    const uint8_t* S = FBitmap->ScanLine(Y) + 3 * X;
    for (int c = 0; c < 3; ++c)
      for (int v = 0; v < 256; ++v) FNear[c][v] = std::abs(v - S[c]) <= FTolerance;
    if (!Inside(X, Y)) return;
    // The seed's own span, then the rows on both sides of it.
    int L = X, Rt = X;
    const TRow Row = RowAt(Y);
    while (L > FR.Left && Inside(Row, L - 1)) --L;
    Rt = RunEnd(Row, X);
    Paint(Row, L, Rt);
    Push(L, Rt, Y, -1);
    Push(L, Rt, Y, 1);
    while (!FStack.empty()) {
      const TSegment G = FStack.back();
      FStack.pop_back();
      Scan(G);
    }
  }

 private:
  // The pixels X1..X2 of row Y - Dy are filled; row Y is to be searched beside them.
  struct TSegment {
    int X1, X2, Y, Dy;
  };
  struct TRow {
    int Y;
    const uint8_t* Pixels;
    const uint8_t* Mask;
    uint64_t* Visited;
  };

  TBitmap* FBitmap;
  const TBitmap* FMask;
  TBitmap* FOutMask;
  TRect FR;
  int FTolerance;
  int FWords;
  std::vector<uint64_t> FVisited;
  std::vector<TSegment> FStack;
  uint8_t FNear[3][256];
  // At full opacity the colour replaces the pixels.
  bool FSolid = false;
  uint8_t FColor[3] = {0, 0, 0};
  uint8_t FTable[3][256];

  static uint8_t Mix(int V, int C, int Percent) {
    const int R = V + Percent * (C - V) / 100;
    return uint8_t(R < 0 ? 0 : R > 255 ? 255 : R);
  }

  TRow RowAt(int Y) {
    return {Y, FBitmap->ScanLine(Y), FMask ? FMask->ScanLine(Y) : nullptr,
            FVisited.data() + size_t(Y - FR.Top) * FWords};
  }
  bool Inside(int X, int Y) { return Inside(RowAt(Y), X); }
  bool Inside(const TRow& Row, int X) const {
    const int D = X - FR.Left;
    if (Row.Visited[D >> 6] & (uint64_t(1) << (D & 63))) return false;
    const uint8_t* P = Row.Pixels + 3 * X;
    if (!(FNear[0][P[0]] & FNear[1][P[1]] & FNear[2][P[2]])) return false;
    return !Row.Mask || Row.Mask[3 * X] < 255;
  }
  bool Near(const uint8_t* P) const { return FNear[0][P[0]] & FNear[1][P[1]] & FNear[2][P[2]]; }
  // The last pixel of the run of inside pixels that starts at X (inside itself) going
  // right: the visited bits are read a word at a time, the pixels in a tight loop.
  int RunEnd(const TRow& Row, int X) const {
    int x = X + 1;
    const int Right = FR.Right;
    while (x < Right) {
      const int D = x - FR.Left;
      const uint64_t W = Row.Visited[D >> 6] >> (D & 63);
      const int Chunk = std::min(64 - (D & 63), Right - x);
      const int Free = W ? std::min(Chunk, std::countr_zero(W)) : Chunk;
      const uint8_t* P = Row.Pixels + 3 * x;
      int i = 0;
      if (Row.Mask) {
        const uint8_t* M = Row.Mask + 3 * x;
        for (; i < Free && Near(P) && *M < 255; ++i, P += 3, M += 3) {
        }
      } else {
        for (; i < Free && Near(P); ++i, P += 3) {
        }
      }
      x += i;
      if (i < Chunk) return x - 1;
    }
    return Right - 1;
  }
  void Push(int X1, int X2, int Y, int Dy) {
    if (Y + Dy >= FR.Top && Y + Dy < FR.Bottom) FStack.push_back({X1, X2, Y + Dy, Dy});
  }
  // Paints L..R of the row (black in the out mask, or the colour at the opacity) and
  // marks the pixels visited.
  void Paint(const TRow& Row, int L, int R) {
    if (FOutMask) {
      std::memset(FOutMask->ScanLine(Row.Y) + 3 * L, 0, size_t(R - L + 1) * 3);
    } else {
      uint8_t* P = FBitmap->ScanLine(Row.Y) + 3 * L;
      if (FSolid) {
        for (int x = L; x <= R; ++x, P += 3) {
          P[0] = FColor[0];
          P[1] = FColor[1];
          P[2] = FColor[2];
        }
      } else {
        for (int x = L; x <= R; ++x, P += 3) {
          P[0] = FTable[0][P[0]];
          P[1] = FTable[1][P[1]];
          P[2] = FTable[2][P[2]];
        }
      }
    }
    int A = L - FR.Left;
    const int B = R - FR.Left;
    while (A <= B) {
      const int Bit = A & 63;
      const int N = std::min(64 - Bit, B - A + 1);
      const uint64_t Bits = N == 64 ? ~uint64_t(0) : ((uint64_t(1) << N) - 1) << Bit;
      Row.Visited[A >> 6] |= Bits;
      A += N;
    }
  }
  // Searches row G.Y beside the filled span G.X1..G.X2 of the row it was reached from;
  // every run found is painted and its own neighbours queued, back toward the row it
  // came from only where it reaches beyond the span.
  void Scan(const TSegment& G) {
    const TRow Row = RowAt(G.Y);
    int x = G.X1;
    while (x <= G.X2) {
      if (!Inside(Row, x)) {
        ++x;
        continue;
      }
      int L = x;
      if (x == G.X1)
        while (L > FR.Left && Inside(Row, L - 1)) --L;
      const int R = RunEnd(Row, x);
      Paint(Row, L, R);
      Push(L, R, G.Y, G.Dy);
      if (L < G.X1) Push(L, G.X1 - 1, G.Y, -G.Dy);
      if (R > G.X2) Push(G.X2 + 1, R, G.Y, -G.Dy);
      x = R + 2;
    }
  }
};

}  // namespace

int FloodFill24(TBitmap* Bitmap, const TBitmap* Mask, int X, int Y, TColor Color, int Tolerance, int Opacity,
                const TRect& Rect, TBitmap* OutMask) {
  if (Opacity <= 0 || !Present(Bitmap)) return 2;
  if (Opacity > 100) Opacity = 100;
  TRect R = Rect;
  ClipRectToBitmap(R, Bitmap);
  if (R.IsEmpty() || !PtInRect(R, {X, Y})) return 2;
  auto Fits = [Bitmap](const TBitmap* M) {
    return !Present(M) ||
           (M->Width() == Bitmap->Width() && M->Height() == Bitmap->Height() && M->PixelFormat() == TPixelFormat::pf24bit);
  };
  if (Bitmap->PixelFormat() != TPixelFormat::pf24bit || !Fits(Mask) || !Fits(OutMask)) return -1;
  if (!Present(Mask)) Mask = nullptr;
  if (!Present(OutMask)) OutMask = nullptr;

  // The exact fill at full opacity paints every pixel of the seed's colour connected to
  // it and does not look at the mask; the callers apply the selection afterwards.
  const bool Exact = !(Tolerance > 0 || Opacity < 100 || OutMask);
  try {
    TFloodFill Fill(Bitmap, Exact ? nullptr : Mask, OutMask, R, Exact ? 0 : std::abs(Tolerance), Opacity, Color);
    if (OutMask) MixColor(OutMask, clWhite, 100, BitmapRect(OutMask));
    Fill.Run(X, Y);
  } catch (const std::bad_alloc&) {
    return -1;
  }
  return 2;
}
