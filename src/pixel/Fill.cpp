#include "pixel/Fill.h"

#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "pixel/BmpData24.h"
#include "pixel/Filtres24.h"
#include "pixel/RectUtils.h"
#include "pixel/ScanMan.h"

namespace {

bool Present(const TBitmap* B) { return B && !B->Empty(); }

// The state of one fill. The region grows from span to span through an explicit list
// of seeds, so a region of any shape and size is filled completely without deep calls.
class TFloodFill {
 public:
  TFloodFill(TBitmap* Bitmap, const TBitmap* Mask, TBitmap* OutMask, const TRect& R, int Tolerance, int Opacity,
             TColor Color)
      : FBitmap(Bitmap), FOutMask(OutMask), FR(R), FTolerance(Tolerance), FOpacity(Opacity), FColor(Color),
        FImage(Bitmap, R), FBytesPerRow((R.Width() + 7) / 8),
        FVisited(size_t(FBytesPerRow) * R.Height(), 0) {
    if (Mask) FMask = std::make_unique<TScanLinesManager>(const_cast<TBitmap*>(Mask), R);
  }

  void Run(int X, int Y) {
    FSeed = FImage.GetRGBLine(Y)[X];
    std::vector<TPoint> Seeds{{X, Y}};
    while (!Seeds.empty()) {
      const TPoint P = Seeds.back();
      Seeds.pop_back();
      if (!Inside(P.X, P.Y)) continue;
      int L = P.X, Rt = P.X;
      while (Inside(L - 1, P.Y)) --L;
      while (Inside(Rt + 1, P.Y)) ++Rt;
      Paint(L, Rt, P.Y);
      for (int NY : {P.Y - 1, P.Y + 1}) {
        if (NY < FR.Top || NY >= FR.Bottom) continue;
        // One seed for each run of fillable pixels next to the span.
        bool InRun = false;
        for (int x = L; x <= Rt; ++x) {
          const bool In = Inside(x, NY);
          if (In && !InRun) Seeds.push_back({x, NY});
          InRun = In;
        }
      }
    }
  }

 private:
  TBitmap* FBitmap;
  TBitmap* FOutMask;
  TRect FR;
  int FTolerance, FOpacity;
  TColor FColor;
  TScanLinesManager FImage;
  std::unique_ptr<TScanLinesManager> FMask;
  int FBytesPerRow;
  std::vector<uint8_t> FVisited;
  TRGB FSeed;

  uint8_t& VisitedByte(int X, int Y, uint8_t& Bit) {
    const int DX = X - FR.Left;
    Bit = uint8_t(1u << (DX % 8));
    return FVisited[size_t(Y - FR.Top) * FBytesPerRow + DX / 8];
  }
  bool Inside(int X, int Y) {
    if (X < FR.Left || X >= FR.Right || Y < FR.Top || Y >= FR.Bottom) return false;
    uint8_t Bit;
    if (VisitedByte(X, Y, Bit) & Bit) return false;
    if (!SameTRGB(FImage.GetRGBLine(Y)[X], FSeed, FTolerance)) return false;
    return !FMask || FMask->GetRGBLine(Y)[X].Blue < 255;
  }
  void Paint(int L, int R, int Y) {
    if (FOutMask) MixColor(FOutMask, clBlack, 100, {L, Y, R + 1, Y + 1});
    else MixColor(FBitmap, FColor, FOpacity, {L, Y, R + 1, Y + 1});
    for (int x = L; x <= R; ++x) {
      uint8_t Bit;
      VisitedByte(x, Y, Bit) |= Bit;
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
           (M->Width() == Bitmap->Width() && M->Height() == Bitmap->Height() && M->PixelFormat() == pf24bit);
  };
  if (Bitmap->PixelFormat() != pf24bit || !Fits(Mask) || !Fits(OutMask)) return -1;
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
