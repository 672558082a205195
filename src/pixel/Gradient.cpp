#include "pixel/Gradient.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "pixel/BmpData24.h"
#include "pixel/ColorUtils.h"
#include "pixel/FilterEvent.h"
#include "pixel/Filtres24.h"
#include "pixel/IntGeometry.h"
#include "pixel/MergeData24.h"
#include "pixel/Parallel.h"
#include "pixel/PixelRuns.h"
#include "pixel/RectUtils.h"
#include "platform/Arith.h"

namespace {

// Rect in order, cut to the canvas's clip rectangle (normally the whole bitmap).
bool ClipToCanvas(TBitmap* Bitmap, const TRect& Rect, TRect& R) {
  if (!Bitmap || Bitmap->Empty()) return false;
  return IntersectRect(R, NormalizeRect(Rect), Bitmap->Canvas()->ClipRect());
}

TColor Grey(int Opacity) {
  const int g = 255 - Opacity * 255 / 100;
  return RGB(g, g, g);
}

// The opaque gradient of a style: diagonal for 6 to 9, linear otherwise.
void OpaqueGradient(TBitmap* Bitmap, TColor Color1, TColor Color2, uint8_t Style, const TRect& Rect) {
  if (Style >= 6 && Style <= 9)
    DiagonalGradient(Bitmap, Color1, Color2, Style, false, Rect);
  else
    LinearGradient(Bitmap, Color1, 100, Color2, 100, Style, Rect);
}

// P[k] := P[k] + Trunc(Percent[k] (Colour[k] - P[k]) / 100) for N bytes. The product is
// a whole number of at most 25500 in size, exact in single precision, and its correctly
// rounded quotient never crosses a whole number it does not reach: the truncation is the
// integer one. Run with the processor's widest vectors.
__attribute__((target_clones("avx2", "default"), optimize("O3"))) void MixBytes(uint8_t* P, const float* Colour,
                                                                 const float* Percent, size_t N) {
  for (size_t k = 0; k < N; ++k) {
    const int V = P[k];
    P[k] = uint8_t(V + int(Percent[k] * (Colour[k] - float(V)) / 100.0f));
  }
}

}  // namespace

void HueSpectrum(TBitmap* Bitmap, uint8_t Orientation) {
  if (!Bitmap || Bitmap->Empty() || Orientation > 1) return;
  const int N = Orientation == 0 ? Bitmap->Width() : Bitmap->Height();
  for (int i = 0; i < N; ++i) {
    const TColor C = HSVToColor(i * 360 / N, 255, 255);
    const TRect Line = Orientation == 0 ? Rect(i, 0, i + 1, Bitmap->Height()) : Rect(0, i, Bitmap->Width(), i + 1);
    MixColor(Bitmap, C, 100, Line);
  }
}

void BevelFrame(TBitmap* Bitmap, const TRect& Rect, TColor TopColor, TColor LeftColor, TColor RightColor,
                TColor BottomColor, int Count, int Opacity) {
  if (!Bitmap || Rect.IsEmpty() || Count <= 0) return;
  TRect R = Rect;
  for (int i = 0; i < Count; ++i) {
    InflateRect(R, 1, 1);
    MixColor(Bitmap, TopColor, Opacity, ::Rect(R.Left + 1, R.Top, R.Right, R.Top + 1));
    MixColor(Bitmap, LeftColor, Opacity, ::Rect(R.Left, R.Top, R.Left + 1, R.Bottom));
    MixColor(Bitmap, RightColor, Opacity, ::Rect(R.Right - 1, R.Top + 1, R.Right, R.Bottom - 1));
    MixColor(Bitmap, BottomColor, Opacity, ::Rect(R.Left + 1, R.Bottom - 1, R.Right, R.Bottom));
  }
}

void Button3D(TBitmap* Bitmap, const TRect& Rect, int Width, int Opacity, bool Sunken) {
  if (Rect.IsEmpty() || Width <= 0) return;
  if (Sunken)
    BevelFrame(Bitmap, Rect, clBlack, 0x222222, 0xCCCCCC, clWhite, Width, Opacity);
  else
    BevelFrame(Bitmap, Rect, clWhite, 0xCCCCCC, 0x222222, clBlack, Width, Opacity);
}

void LinearGradient(TBitmap* Bitmap, TColor Color1, int Opacity1, TColor Color2, int Opacity2, uint8_t Style,
                    const TRect& Rect) {
  TRect R;
  if (!ClipToCanvas(Bitmap, Rect, R)) return;
  Opacity1 = EnsureRange(Opacity1, 0, 100);
  Opacity2 = EnsureRange(Opacity2, 0, 100);
  if (Opacity1 == 0 && Opacity2 == 0) return;
  if (Style == 4 || Style == 5) {
    std::swap(Color1, Color2);
    std::swap(Opacity1, Opacity2);
  }
  const bool Rows = Style == 1 || Style == 3 || Style == 5;
  const TColor C1 = ColorToRGB(Color1), C2 = ColorToRGB(Color2);
  const int R1 = GetRValue(C1), G1 = GetGValue(C1), B1 = GetBValue(C1);
  const int R2 = GetRValue(C2), G2 = GetGValue(C2), B2 = GetBValue(C2);
  const int N = Rows ? R.Height() : R.Width();
  ProgressStep(0, N);
  TProgressGuard Guard;
  if (Bitmap->PixelFormat() == TPixelFormat::pf24bit) {
    // Line i mixes in its colour at its opacity, as MixColor does for one line:
    // v + p (c - v) / 100, which never leaves the byte's range. The rows go in bands on
    // the cores, each pixel mixed alone.
    const auto Channel = [N](int A, int B, int i) { return int16_t(A + (B - A) * i / N); };
    const auto Percent = [&](int i) { return int16_t(Opacity1 + (Opacity2 - Opacity1) * i / N); };
    std::vector<float> ByteColour, BytePercent;
    if (!Rows) {
      // Along a row: the colour and opacity of each byte, so that a row is one plain loop.
      ByteColour.resize(size_t(N) * 3);
      BytePercent.resize(size_t(N) * 3);
      for (int i = 0; i < N; ++i) {
        ByteColour[size_t(i) * 3] = float(Channel(B1, B2, i));
        ByteColour[size_t(i) * 3 + 1] = float(Channel(G1, G2, i));
        ByteColour[size_t(i) * 3 + 2] = float(Channel(R1, R2, i));
        BytePercent[size_t(i) * 3] = BytePercent[size_t(i) * 3 + 1] = BytePercent[size_t(i) * 3 + 2] =
            float(Percent(i));
      }
    }
    const size_t Bytes = size_t(R.Width()) * 3;
    Parallel::ForBands(R.Height(), Parallel::RowsPerBand(R.Width()), [&](int Begin, int End) {
      uint8_t TB[256], TG[256], TR[256];
      for (int y = R.Top + Begin; y < R.Top + End; ++y) {
        uint8_t* P = Bitmap->ScanLine(y) + ptrdiff_t(R.Left) * 3;
        if (Rows) {
          const int i = y - R.Top, Pc = Percent(i);
          if (Pc == 0) continue;
          const int Cb = Channel(B1, B2, i), Cg = Channel(G1, G2, i), Cr = Channel(R1, R2, i);
          for (int v = 0; v < 256; ++v) {
            TB[v] = uint8_t(v + Pc * (Cb - v) / 100);
            TG[v] = uint8_t(v + Pc * (Cg - v) / 100);
            TR[v] = uint8_t(v + Pc * (Cr - v) / 100);
          }
          PixelRuns::MapChannels(P, size_t(R.Width()), TB, TG, TR);
        } else {
          MixBytes(P, ByteColour.data(), BytePercent.data(), Bytes);
        }
      }
    });
    return;
  }
  for (int i = 0; i < N; ++i) {
    if (!ProgressStep(1, i)) break;
    const TColor C = RGB(R1 + (R2 - R1) * i / N, G1 + (G2 - G1) * i / N, B1 + (B2 - B1) * i / N);
    const int p = Opacity1 + (Opacity2 - Opacity1) * i / N;
    const TRect Line = Rows ? ::Rect(R.Left, R.Top + i, R.Right, R.Top + i + 1)
                            : ::Rect(R.Left + i, R.Top, R.Left + i + 1, R.Bottom);
    MixColor(Bitmap, C, p, Line);
  }
}

void DiagonalGradient(TBitmap* Bitmap, TColor Color1, TColor Color2, uint8_t Style, bool Half, const TRect& Rect) {
  if (Style < 6 || Style > 9) return;
  TRect R;
  if (!ClipToCanvas(Bitmap, Rect, R)) return;
  const int w = R.Width(), h = R.Height();
  const float Diagonal = std::hypot(float(w), float(h));
  int d;
  double sx, sy;
  if (Half) {
    d = Ceil(Diagonal / 2);
    sx = double(w) / d;
    sy = double(h) / d;
  } else {
    d = Ceil(Diagonal);
    sx = 2.0 * w / d;
    sy = 2.0 * h / d;
  }
  const TColor C1 = ColorToRGB(Color1), C2 = ColorToRGB(Color2);
  const double r1 = GetRValue(C1), g1 = GetGValue(C1), b1 = GetBValue(C1);
  const double rs = (GetRValue(C2) - r1) / d, gs = (GetGValue(C2) - g1) / d, bs = (GetBValue(C2) - b1) / d;
  ProgressStep(0, d);
  TProgressGuard Guard;
  TCanvas* Cv = Bitmap->Canvas();
  const TPen OldPen = Cv->Pen;
  const bool HadClip = Cv->HasClip();
  const TRect OldClip = Cv->ClipRect();
  Cv->Pen.Width = 2;
  Cv->Pen.Style = TPenStyle::psSolid;
  Cv->Pen.Mode = TPenMode::pmCopy;
  Cv->IntersectClipRect(R);
  const int L = R.Left, T = R.Top, Rt = R.Right, B = R.Bottom;
  switch (Style) {
    case 6: Cv->SetPixel(L, T, C1); break;
    case 7: Cv->SetPixel(L, B - 1, C1); break;
    case 8: Cv->SetPixel(Rt - 1, B - 1, C1); break;
    default: Cv->SetPixel(Rt - 1, T, C1); break;
  }
  const int Lines = Half ? d + 1 : d;
  for (int i = 1; i <= Lines - 2; ++i) {
    if (!ProgressStep(1, i)) break;
    Cv->Pen.Color = RGB(Round(r1 + i * rs), Round(g1 + i * gs), Round(b1 + i * bs));
    const int a = Round(i * sy), b = Round(i * sx);
    switch (Style) {
      case 6: Cv->MoveTo(L, T + a); Cv->LineTo(L + b, T); break;
      case 7: Cv->MoveTo(L, B - a - 1); Cv->LineTo(L + b, B - 1); break;
      case 8: Cv->MoveTo(Rt - b - 1, B - 1); Cv->LineTo(Rt - 1, B - a - 1); break;
      default: Cv->MoveTo(Rt - b - 1, T); Cv->LineTo(Rt - 1, T + a); break;
    }
  }
  if (!Half) {
    switch (Style) {
      case 6: Cv->SetPixel(Rt - 1, B - 1, C2); break;
      case 7: Cv->SetPixel(Rt - 1, T, C2); break;
      case 8: Cv->SetPixel(L, T, C2); break;
      default: Cv->SetPixel(L, B - 1, C2); break;
    }
  }
  Cv->Pen = OldPen;
  if (HadClip)
    Cv->SetClipRect(OldClip);
  else
    Cv->ResetClip();
}

void DiagonalGradientOpacity(TBitmap* Bitmap, TColor Color1, int Opacity1, TColor Color2, int Opacity2,
                             uint8_t Style, const TRect& Rect) {
  TRect R;
  if (!ClipToCanvas(Bitmap, Rect, R)) return;
  Opacity1 = EnsureRange(Opacity1, 0, 100);
  Opacity2 = EnsureRange(Opacity2, 0, 100);
  if (Opacity1 == 0 && Opacity2 == 0) return;
  if (Opacity1 == 100 && Opacity2 == 100) {
    DiagonalGradient(Bitmap, Color1, Color2, Style, false, R);
    return;
  }
  TProgressPasses Passes(2);
  TBitmap A, G;
  SetBitmap24(&A, Bitmap->Width(), Bitmap->Height(), clWhite);
  DiagonalGradient(&A, Grey(Opacity1), Grey(Opacity2), Style, false, R);
  SetBitmap24(&G, Bitmap->Width(), Bitmap->Height(), clWhite);
  DiagonalGradient(&G, Color1, Color2, Style, false, R);
  CopyRect24Mask(&G, NoClipRect, Bitmap, 0, 0, R, &A);
}

void DrawGradient(TBitmap* Bitmap, TColor Color1, int Opacity1, TColor Color2, int Opacity2, uint8_t Style,
                  const TRect& Rect) {
  if (Style >= 6 && Style <= 9)
    DiagonalGradientOpacity(Bitmap, Color1, Opacity1, Color2, Opacity2, Style, Rect);
  else
    LinearGradient(Bitmap, Color1, Opacity1, Color2, Opacity2, Style, Rect);
}

void GradientThroughMask(TBitmap* Bitmap, TBitmap* Mask, TColor Color1, int Opacity1, TColor Color2, int Opacity2,
                         uint8_t Style, const TRect& Rect) {
  TRect R;
  if (!ClipToCanvas(Bitmap, Rect, R)) return;
  if (!Mask || Mask->Empty()) {
    DrawGradient(Bitmap, Color1, Opacity1, Color2, Opacity2, Style, R);
    return;
  }
  Opacity1 = EnsureRange(Opacity1, 0, 100);
  Opacity2 = EnsureRange(Opacity2, 0, 100);
  if (Opacity1 == 0 && Opacity2 == 0) return;
  if (Opacity1 == 100 && Opacity2 == 100) {
    OpaqueGradient(Bitmap, Color1, Color2, Style, R);
    MixColor(Mask, clBlack, 100, R);
    return;
  }
  TProgressPasses Passes(2);
  TBitmap A, G;
  SetBitmap24(&A, Bitmap->Width(), Bitmap->Height(), clWhite);
  OpaqueGradient(&A, Grey(Opacity1), Grey(Opacity2), Style, R);
  SetBitmap24(&G, Bitmap->Width(), Bitmap->Height(), clWhite);
  OpaqueGradient(&G, Color1, Color2, Style, R);
  MergeRectAlpha24(&G, &A, NoClipRect, Bitmap, Mask, 0, 0, R, 100);
}

namespace {

// The common frame of the two discs: Weight(e, h) gives the percentage of a pixel at
// distance e inside the radius.
template <class F>
void Disc(TBitmap* Bitmap, TColor Color, int X, int Y, int Radius, int Hardness, const TRect& Rect, F Weight) {
  if (!Bitmap) return;
  TRect C = Rect, D;
  ClipRectToBitmap(C, Bitmap);
  if (C.IsEmpty()) return;
  if (!IntersectRect(D, ::Rect(X - Radius, Y - Radius, X + Radius + 1, Y + Radius + 1), C)) return;
  if (!ProgressStep(0, D.Height())) {
    ProgressStep(2, 0);
    return;
  }
  TProgressGuard Guard;
  const int h = Radius * Hardness / 100;
  const TRGB Col = ColorToTRGB(Color);
  for (int y = D.Top; y < D.Bottom; ++y) {
    if (!ProgressStep(1, y - D.Top)) break;
    TRGB* Row = RGBRow(Bitmap, y);
    for (int x = D.Left; x < D.Right; ++x) {
      const int e = IntDistance(x, y, X, Y);
      if (e >= Radius) continue;
      BlendTRGBPercent(Row[x], Col, e <= h ? 100 : Weight(e, h));
    }
  }
}

}  // namespace

void ColorDisc(TBitmap* Bitmap, TColor Color, int X, int Y, int Radius, int Hardness, const TRect& Rect) {
  Disc(Bitmap, Color, X, Y, Radius, Hardness, Rect, [&](int e, int h) { return (Radius - e) * 100 / (Radius - h); });
}

void RadialMask(TBitmap* Bitmap, TColor Color, int X, int Y, int Radius, int Hardness, double Exponent,
                const TRect& Rect) {
  Disc(Bitmap, Color, X, Y, Radius, Hardness, Rect, [&](int e, int h) {
    double v = double(Radius - e) / (Radius - h);
    if (Exponent != 1) {
      if (v <= 0.5)
        v = std::pow(2 * v, Exponent) / 2;
      else
        v = 1 - std::pow(2 * (1 - v), Exponent) / 2;
    }
    return Round(100 * v);
  });
}
