#include "pixel/Detourage.h"

#include <cstdlib>
#include <new>
#include <vector>

#include "pixel/Blur24.h"
#include "pixel/BmpData24.h"
#include "pixel/Filtres24.h"
#include "pixel/Mask24.h"
#include "pixel/RectUtils.h"

namespace {

// One run of a flood whose neighbours above and below are still to be visited: the run
// X1..X2 of row Y, the next column to look at and whether the row above is done for it.
struct TFloodFrame {
  int Y;
  int X1, X2;
  int X;
  bool UpDone;
};

class TCutOut {
 public:
  TCutOut(const TBitmap* Image, const TBitmap* Mask, TBitmap* Result, const TRect& Sel, int Tolerance,
          bool Optimised)
      : FSel(Sel), FTolerance(Tolerance), FOptimised(Optimised), FMapStride((Sel.Width() + 7) / 8) {
    const int H = Sel.Height();
    FImg.resize(H);
    FMask.resize(H);
    FRes.resize(H);
    for (int Y = 0; Y < H; ++Y) {
      FImg[Y] = reinterpret_cast<const TRGB*>(Image->ScanLine(Sel.Top + Y));
      FMask[Y] = Mask->ScanLine(Sel.Top + Y);
      FRes[Y] = Result->ScanLine(Sel.Top + Y);
    }
  }

  // The visited map: one bit a pixel of the rectangle. False when it cannot be had.
  bool AllocateMap() {
    try {
      FVisited.assign(size_t(FMapStride) * size_t(FSel.Height()), 0);
      FStack.reserve(CutOutDepthLimit);
    } catch (const std::bad_alloc&) {
      return false;
    }
    return true;
  }

  bool Capped() const { return FEverCapped; }

  void ScanRows() {
    const int M = (FSel.Left + FSel.Right) / 2;
    for (int Y = FSel.Top; Y < FSel.Bottom; ++Y) {
      int X = FSel.Left;
      while (X <= M && X < FSel.Right && Excluded(X, Y)) ++X;
      if (X > M || X >= FSel.Right) continue;
      const TRGB Colour = Pixel(X, Y);
      while (X <= M && Visited(X, Y)) ++X;
      if (X <= M) Seed(X, Y, Colour);
    }
    for (int Y = FSel.Top; Y < FSel.Bottom; ++Y) {
      int X = FSel.Right - 1;
      while (X >= M && Excluded(X, Y)) --X;
      if (X < M) continue;
      const TRGB Colour = Pixel(X, Y);
      while (X >= M && Visited(X, Y)) --X;
      if (X >= M) Seed(X, Y, Colour);
    }
  }

  void ScanColumns() {
    const int N = (FSel.Top + FSel.Bottom) / 2;
    for (int X = FSel.Left; X < FSel.Right; ++X) {
      int Y = FSel.Top;
      while (Y <= N && Y < FSel.Bottom && Excluded(X, Y)) ++Y;
      if (Y > N || Y >= FSel.Bottom) continue;
      const TRGB Colour = Pixel(X, Y);
      while (Y <= N && Visited(X, Y)) ++Y;
      if (Y <= N) Seed(X, Y, Colour);
    }
    for (int X = FSel.Left; X < FSel.Right; ++X) {
      int Y = FSel.Bottom - 1;
      while (Y >= N && Excluded(X, Y)) --Y;
      if (Y < N) continue;
      const TRGB Colour = Pixel(X, Y);
      while (Y >= N && Visited(X, Y)) --Y;
      if (Y >= N) Seed(X, Y, Colour);
    }
  }

 private:
  TRect FSel;
  int FTolerance;
  bool FOptimised;
  int FMapStride;
  std::vector<const TRGB*> FImg;
  std::vector<const uint8_t*> FMask;
  std::vector<uint8_t*> FRes;
  std::vector<uint8_t> FVisited;
  std::vector<TFloodFrame> FStack;
  TRGB FSeed;
  TRGB FOutside;
  bool FCapped = false;
  bool FEverCapped = false;

  bool Inside(int X, int Y) const { return X >= FSel.Left && X < FSel.Right && Y >= FSel.Top && Y < FSel.Bottom; }
  const TRGB& Pixel(int X, int Y) const { return FImg[Y - FSel.Top][X]; }
  bool Excluded(int X, int Y) const { return FMask[Y - FSel.Top][X * 3] == 255; }
  bool Visited(int X, int Y) const {
    const int DX = X - FSel.Left;
    return FVisited[size_t(Y - FSel.Top) * FMapStride + (DX >> 3)] & (1u << (DX & 7));
  }
  void MarkRun(int X1, int X2, int Y) {
    uint8_t* Row = FRes[Y - FSel.Top];
    std::memset(Row + X1 * 3, 255, size_t(X2 - X1 + 1) * 3);
    uint8_t* Map = &FVisited[size_t(Y - FSel.Top) * FMapStride];
    for (int X = X1; X <= X2; ++X) {
      const int DX = X - FSel.Left;
      Map[DX >> 3] |= uint8_t(1u << (DX & 7));
    }
  }
  // A neighbour's colour for the optimised test: outside the rectangle the inverted seed.
  const TRGB& Near(int X, int Y) const { return Inside(X, Y) ? Pixel(X, Y) : FOutside; }

  bool Candidate(int X, int Y) const {
    if (!Inside(X, Y) || Visited(X, Y) || Excluded(X, Y)) return false;
    if (SameTRGB(Pixel(X, Y), FSeed, FTolerance)) return true;
    if (!FOptimised) return false;
    return SameTRGB(Near(X - 1, Y), FSeed, FTolerance) || SameTRGB(Near(X + 1, Y), FSeed, FTolerance) ||
           SameTRGB(Near(X, Y - 1), FSeed, FTolerance) || SameTRGB(Near(X, Y + 1), FSeed, FTolerance);
  }

  // One flood call at nesting Depth: the run through (X, Y) is marked; its frame is kept
  // for the neighbours unless the depth reached the limit.
  void Flood(int X, int Y, int Depth) {
    if (!Candidate(X, Y)) return;
    int X1 = X, X2 = X;
    while (Candidate(X1 - 1, Y)) --X1;
    while (Candidate(X2 + 1, Y)) ++X2;
    MarkRun(X1, X2, Y);
    if (Depth >= CutOutDepthLimit) {
      FCapped = FEverCapped = true;
      return;
    }
    FStack.push_back({Y, X1, X2, X1, false});
  }

  // The recursive scan-line fill unrolled onto an explicit stack: the same visit order
  // (for each column of a run, the row above, then the row below) and the same limit.
  void Seed(int X, int Y, const TRGB& Colour) {
    FSeed = Colour;
    FOutside = InvertTRGB(Colour);
    FCapped = false;
    FStack.clear();
    Flood(X, Y, 1);
    while (!FStack.empty()) {
      TFloodFrame& F = FStack.back();
      if (F.X > F.X2) {
        FStack.pop_back();
        continue;
      }
      const int Depth = int(FStack.size()) + 1;
      const int FX = F.X, FY = F.Y;
      if (!F.UpDone) {
        F.UpDone = true;
        Flood(FX, FY - 1, Depth);
      } else {
        F.UpDone = false;
        ++F.X;
        Flood(FX, FY + 1, Depth);
      }
    }
  }
};

}  // namespace

bool CutOutBackground(const TBitmap* Image, const TBitmap* Mask, int Tolerance, bool Horizontal, bool Vertical,
                      bool Optimised, TRect Rect, TBitmap* Result) {
  // The mask is read all along the scan: the result cannot share its pixels.
  if (!Image || !Mask || !Result || Result == Mask || Image->Empty()) return false;
  if (Image->PixelFormat() != TPixelFormat::pf24bit || Mask->PixelFormat() != TPixelFormat::pf24bit || Result->PixelFormat() != TPixelFormat::pf24bit)
    return false;
  if (Mask->Width() != Image->Width() || Mask->Height() != Image->Height() || Result->Width() != Image->Width() ||
      Result->Height() != Image->Height())
    return false;
  TRect Sel;
  if (!IntersectRect(Sel, NormalizeRect(Rect), BitmapRect(Image))) return false;
  TCutOut Engine(Image, Mask, Result, Sel, std::abs(Tolerance), Optimised);
  if (!Engine.AllocateMap()) return false;
  CopyBitmap24(Mask, Result);
  if (Horizontal) Engine.ScanRows();
  if (Vertical) Engine.ScanColumns();
  return Engine.Capped();
}

void TreatMaskEdges(TBitmap* Mask, int Effect) {
  if (!Mask || Mask->Empty()) return;
  const TRect R = BitmapRect(Mask);
  switch (Effect) {
    case 1:
      GrowMask(Mask, -1, R, false);
      AntialiasMaskEdges(Mask, R, 33);
      break;
    case 2:
      GrowMask(Mask, -1, R, false);
      Soften(Mask, 100, true, R);
      break;
    case 3:
      GrowMask(Mask, -3, R, false);
      GaussianBlur(Mask, 6, R);
      break;
    case 4:
      GrowMask(Mask, -2, R, false);
      Diffuse(Mask, 4, 0, R);
      break;
    default:
      break;
  }
}
