#include "pixel/Rotation24.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "pixel/BmpData24.h"
#include "pixel/FilterEvent.h"
#include "pixel/RectUtils.h"
#include "platform/Arith.h"

namespace {

constexpr double Pi = 3.14159265358979323846;

double Snap(double V) {
  if (std::fabs(V) < 1e-9) return 0;
  if (std::fabs(V - 1) < 1e-9) return 1;
  if (std::fabs(V + 1) < 1e-9) return -1;
  return V;
}

// Src itself when it is 24-bit, else a 24-bit copy kept in Holder.
const TBitmap* As24Bit(const TBitmap* Src, std::unique_ptr<TBitmap>& Holder) {
  if (Src->PixelFormat() == pf24bit) return Src;
  Holder = std::make_unique<TBitmap>();
  Holder->Assign(Src);
  Holder->SetPixelFormat(pf24bit);
  return Holder.get();
}

// Square tiles keep both the rows read and the rows written in the cache.
constexpr int Tile = 64;

}  // namespace

void RotationSinCos(double Angle, double& Sin, double& Cos) {
  const double A = Angle * Pi / 180;
  Sin = Snap(std::sin(A));
  Cos = Snap(std::cos(A));
}

void RotatedSize(int W, int H, double Angle, int& NewW, int& NewH) {
  double S, C;
  RotationSinCos(Angle, S, C);
  NewW = Ceil(std::fabs(H * S) + std::fabs(W * C));
  NewH = Ceil(std::fabs(W * S) + std::fabs(H * C));
}

void RotateQuarter24(const TBitmap* Src, TBitmap* Dest, bool Clockwise) {
  if (!Src || !Dest) return;
  std::unique_ptr<TBitmap> Holder;
  if (Src == Dest) {
    Holder = std::make_unique<TBitmap>();
    Holder->Assign(Src);
    Src = Holder.get();
  }
  std::unique_ptr<TBitmap> Converted;
  Src = As24Bit(Src, Converted);
  const int W = Src->Width(), H = Src->Height();
  // Every pixel is written below: a Dest that already has the new size and format keeps
  // its pixel block instead of a fresh white one.
  EnsureBitmap24(Dest, H, W, clWhite);
  Dest->Transparent = false;
  if (W <= 0 || H <= 0) return;
  // Clockwise: source (x, y) goes to (H - 1 - y, x); counter-clockwise to (y, W - 1 - x).
  // Square tiles small enough that the tile's source and destination rows both stay in
  // the first-level cache; each destination row of a tile is written left to right.
  const uint8_t* S0 = Src->ScanLine(0);
  const int64_t SStride = Src->RowStride();
  uint8_t* D0 = Dest->ScanLine(0);
  const int64_t DStride = Dest->RowStride();
  for (int y0 = 0; y0 < H; y0 += Tile) {
    const int y1 = std::min(y0 + Tile, H);
    for (int x0 = 0; x0 < W; x0 += Tile) {
      const int x1 = std::min(x0 + Tile, W);
      for (int x = x0; x < x1; ++x) {
        TRGB* D = reinterpret_cast<TRGB*>(D0 + (Clockwise ? x : W - 1 - x) * DStride);
        const uint8_t* S = S0 + static_cast<int64_t>(x) * 3;
        if (Clockwise) {
          for (int y = y0; y < y1; ++y) D[H - 1 - y] = *reinterpret_cast<const TRGB*>(S + y * SStride);
        } else {
          for (int y = y0; y < y1; ++y) D[y] = *reinterpret_cast<const TRGB*>(S + y * SStride);
        }
      }
    }
  }
}

void RotateBitmap90(TBitmap* Bitmap, bool Clockwise) {
  if (!Bitmap) return;
  TBitmap Copy;
  Copy.Exchange(*Bitmap);
  RotateQuarter24(&Copy, Bitmap, Clockwise);
}

void RotateBitmapTo(const TBitmap* Src, TBitmap* Dest, double Angle, bool Enlarge, TColor BackColor,
                    TAntialiasMode Mode) {
  if (!Src || !Dest) return;
  if (Angle == 0) {
    if (Src != Dest) Dest->Assign(Src);
    return;
  }
  std::unique_ptr<TBitmap> Holder;
  if (Src == Dest) {
    Holder = std::make_unique<TBitmap>();
    Holder->Assign(Src);
    Src = Holder.get();
  }
  std::unique_ptr<TBitmap> Converted;
  Src = As24Bit(Src, Converted);
  const int W = Src->Width(), H = Src->Height();
  double S, C;
  RotationSinCos(Angle, S, C);
  int NW = W, NH = H;
  if (Enlarge) RotatedSize(W, H, Angle, NW, NH);

  if (!ProgressStep(0, NH)) return;
  TProgressGuard EndProgress;
  SetBitmap24(Dest, NW, NH, BackColor);
  if (W <= 0 || H <= 0 || NW <= 0 || NH <= 0) return;

  const double CX = (W - 1) / 2.0, CY = (H - 1) / 2.0;
  const double DX0 = (NW - 1) / 2.0, DY0 = (NH - 1) / 2.0;
  // The manager only reads the source.
  TScanLinesManagerEx Man(const_cast<TBitmap*>(Src), NoClipRect);
  if (BackColor == clNone)
    Man.SetPixelsInLimits(true);
  else
    Man.SetBackColor(ColorToTRGB(BackColor));
  Man.SetAntialiasMode(Mode);

  for (int j = 0; j < NH; ++j) {
    if (!ProgressStep(1, j)) break;
    TRGB* D = RGBRow(Dest, j);
    const double V = j - DY0;
    for (int i = 0; i < NW; ++i) {
      const double U = i - DX0;
      D[i] = Man.GetPixel_A(CX + U * C + V * S, CY - U * S + V * C);
    }
  }
}

void RotateBitmap24(TBitmap* Bitmap, double Angle, bool Enlarge, TColor BackColor, TAntialiasMode Mode) {
  if (!Bitmap || Angle == 0) return;
  TBitmap Copy;
  Copy.Assign(Bitmap);
  RotateBitmapTo(&Copy, Bitmap, Angle, Enlarge, BackColor, Mode);
}

TPoint RotatePoint(const TPoint& P, double Angle, int SrcWidth, int SrcHeight, int DestWidth, int DestHeight) {
  double S, C;
  RotationSinCos(Angle, S, C);
  const double U = P.X - (SrcWidth - 1) / 2.0;
  const double V = (SrcHeight - 1) / 2.0 - P.Y;
  return {Round((DestWidth - 1) / 2.0 + U * C + V * S), Round((DestHeight - 1) / 2.0 + U * S - V * C)};
}
