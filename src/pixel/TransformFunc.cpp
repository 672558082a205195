#include "pixel/TransformFunc.h"

#include "pixel/BmpData24.h"
#include "pixel/FilterEvent.h"
#include "pixel/Parallel.h"
#include "pixel/RectUtils.h"
#include "pixel/StretchData24.h"
#include "platform/Arith.h"

namespace {

// The mapping keeps the source's left-to-right and top-to-bottom order. A mirrored
// scaling also counts as scale-only, but the nearest stretch cannot mirror.
bool KeepsOrientation(TTransformation* T) {
  TRectVertices V;
  T->GetVertices(V);
  return V[1].X >= V[0].X && V[3].Y >= V[0].Y;
}

// The sampler's bicubic kernel.
inline double CubicWeight(double T) {
  if (T < 1) return T * T * T - 2 * T * T + 1;
  return -T * T * T + 5 * T * T - 8 * T + 4;
}

// The bicubic sample at (X, Y) whose 4 x 4 neighbours from (X0 - 1, Y0 - 1) all lie in the
// source, read straight from its rows: the sampler's own sums in its order, so the same
// bytes without its edge test on each of the 16 reads.
TRGB BicubicInside(const TScanLinesManagerEx& Man, double X, double Y, int X0, int Y0) {
  double KX[4];
  for (int i = 0; i < 4; ++i) {
    const double D = X - (X0 - 1 + i);
    KX[i] = CubicWeight(D < 0 ? -D : D);
  }
  double SB = 0, SG = 0, SR = 0;
  for (int j = 0; j < 4; ++j) {
    const int Row = Y0 - 1 + j;
    const double D = Y - Row;
    const double KY = CubicWeight(D < 0 ? -D : D);
    const TRGB* P = Man.GetRGBLine(Row) + (X0 - 1);
    for (int i = 0; i < 4; ++i) {
      const double W = KX[i] * KY;
      SB += P[i].Blue * W;
      SG += P[i].Green * W;
      SR += P[i].Red * W;
    }
  }
  return TRGB{ClampColorByte(SB), ClampColorByte(SG), ClampColorByte(SR)};
}

}  // namespace

void TransformBitmap(const TBitmap* Src, TBitmap* Dest, TTransformation* T, TAntialiasMode Mode, TColor BackColor) {
  TransformBitmapAt(Src, Dest, TPoint{0, 0}, T, Mode, BackColor);
}

void TransformBitmapAt(const TBitmap* Src, TBitmap* Dest, const TPoint& Origin, TTransformation* T,
                       TAntialiasMode Mode, TColor BackColor) {
  if (!Src || !Dest || !T || Src->Empty() || Src->PixelFormat() != TPixelFormat::pf24bit || Dest->PixelFormat() != TPixelFormat::pf24bit)
    return;
  // The bounds in Dest's own pixels.
  TRect B = T->GetBounds();
  OffsetRect(B, -Origin.X, -Origin.Y);
  TRect R = B;
  ClipRectToBitmap(R, Dest);
  if (R.IsEmpty()) return;

  if ((T->TanslateOnly() || (Mode == TAntialiasMode::amNearest && T->ScaleOnly())) && KeepsOrientation(T)) {
    StretchRect24(Src, T->SrcRect(), Dest, B, R);
    return;
  }

  if (!ProgressStep(0, R.Height())) return;
  TProgressGuard EndProgress;
  T->Prepare();
  // The manager only reads the source; after Prepare the mapping is only read too, so
  // bands of rows run side by side.
  TScanLinesManagerEx Man(const_cast<TBitmap*>(Src), NoClipRect);
  SetSamplerBackground(Man, BackColor);
  Man.SetAntialiasMode(Mode);
  const bool Cubic = Mode == TAntialiasMode::amBicubic;
  TBandProgress Progress;
  Parallel::ForBands(R.Height(), Parallel::RowsPerBand(R.Width()), [&](int Begin, int End) {
    for (int y = R.Top + Begin; y < R.Top + End; ++y) {
      if (!Progress.Step()) break;
      TRGB* D = RGBRow(Dest, y);
      const int PY = y + Origin.Y;
      for (int x = R.Left; x < R.Right; ++x) {
        double SX, SY;
        T->Reverse(x + Origin.X, PY, SX, SY);
        if (!Man.PtInLimits(SX, SY)) continue;
        if (Cubic) {
          const int X0 = Floor(SX), Y0 = Floor(SY);
          if (Man.InSel(X0 - 1, Y0 - 1) && Man.InSel(X0 + 2, Y0 + 2)) {
            D[x] = BicubicInside(Man, SX, SY, X0, Y0);
            continue;
          }
        }
        D[x] = Man.GetPixel_A(SX, SY);
      }
    }
  });
}

void TransformBitmapSmooth(const TBitmap* Src, TBitmap* Dest, TTransformation* T, bool Smooth, bool WhiteBack) {
  if (WhiteBack)
    TransformBitmap(Src, Dest, T, AntialiasModeBilinear(Smooth), clWhite);
  else
    TransformBitmap(Src, Dest, T, AntialiasModeBicubic(Smooth), clNone);
}
