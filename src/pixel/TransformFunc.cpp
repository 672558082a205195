#include "pixel/TransformFunc.h"

#include "pixel/BmpData24.h"
#include "pixel/FilterEvent.h"
#include "pixel/Parallel.h"
#include "pixel/RectUtils.h"
#include "pixel/StretchData24.h"

namespace {

// The mapping keeps the source's left-to-right and top-to-bottom order. A mirrored
// scaling also counts as scale-only, but the nearest stretch cannot mirror.
bool KeepsOrientation(TTransformation* T) {
  TRectVertices V;
  T->GetVertices(V);
  return V[1].X >= V[0].X && V[3].Y >= V[0].Y;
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
  TBandProgress Progress;
  Parallel::ForBands(R.Height(), Parallel::RowsPerBand(R.Width()), [&](int Begin, int End) {
    for (int y = R.Top + Begin; y < R.Top + End; ++y) {
      if (!Progress.Step()) break;
      TRGB* D = RGBRow(Dest, y);
      const int PY = y + Origin.Y;
      for (int x = R.Left; x < R.Right; ++x) {
        double SX, SY;
        T->Reverse(x + Origin.X, PY, SX, SY);
        if (Man.PtInLimits(SX, SY)) D[x] = Man.GetPixel_A(SX, SY);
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
