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

namespace {

// The bands of a diagonal gradient over R (cut to the canvas): band i is the line from
// (0, i sy) to (i sx, 0) from the first colour's corner, two pixels thick; later bands
// cover earlier ones. A pixel at (X, Y) from that corner lies on band t = X / sx + Y / sy
// and shows the last band within one pixel of it (bands are 1 / Reach pixels apart).
// Fn(pixel, i) runs for every pixel a band covers: i from 1 to Last; the first colour's
// corner is i = 0 and, unless Half, the far corner i = Count - 1 (Count colours in all).
struct TDiagonalBands {
  TRect R;
  int Count = 0;
  int Last = 0;
  double sx = 1, sy = 1;
  bool Half = false;
  uint8_t Style = 6;

  bool Prepare(TBitmap* Bitmap, uint8_t AStyle, bool AHalf, const TRect& Rect) {
    if (AStyle < 6 || AStyle > 9 || !ClipToCanvas(Bitmap, Rect, R)) return false;
    if (Bitmap->PixelFormat() != TPixelFormat::pf24bit) return false;
    Style = AStyle;
    Half = AHalf;
    const int w = R.Width(), h = R.Height();
    const float Diagonal = std::hypot(float(w), float(h));
    if (Half) {
      Count = Ceil(Diagonal / 2);
      sx = double(w) / Count;
      sy = double(h) / Count;
    } else {
      Count = Ceil(Diagonal);
      sx = 2.0 * w / Count;
      sy = 2.0 * h / Count;
    }
    Last = std::max((Half ? Count + 1 : Count) - 2, 1);
    ++Count;
    return true;
  }

  // The colours of the bands from C1 to C2: the last one is C2.
  std::vector<TRGB> Colours(TColor Color1, TColor Color2) const {
    const TColor C1 = ColorToRGB(Color1), C2 = ColorToRGB(Color2);
    const double r1 = GetRValue(C1), g1 = GetGValue(C1), b1 = GetBValue(C1);
    const int d = Count - 1;
    const double rs = (GetRValue(C2) - r1) / d, gs = (GetGValue(C2) - g1) / d, bs = (GetBValue(C2) - b1) / d;
    std::vector<TRGB> L(static_cast<size_t>(Count));
    for (int i = 0; i < Count; ++i)
      L[size_t(i)] = MakeTRGB(uint8_t(Round(r1 + i * rs)), uint8_t(Round(g1 + i * gs)), uint8_t(Round(b1 + i * bs)));
    return L;
  }

  template <class F>
  void Walk(TBitmap* Bitmap, F Fn) const {
    const int w = R.Width(), h = R.Height();
    const double Reach = std::sqrt(1 / (sx * sx) + 1 / (sy * sy));
    const bool FromRight = Style == 8 || Style == 9, FromBottom = Style == 7 || Style == 8;
    // The corners are the first and last colours: kept aside, walked last.
    const auto Corner = [&](int X, int Y) {
      return reinterpret_cast<TRGB*>(Bitmap->ScanLine(R.Top + (FromBottom ? h - 1 - Y : Y))) + R.Left +
             (FromRight ? w - 1 - X : X);
    };
    TRGB* First = Corner(0, 0);
    TRGB* Far = Corner(w - 1, h - 1);
    const TRGB FirstWas = *First, FarWas = *Far;
    std::vector<double> Across(static_cast<size_t>(w));
    for (int x = 0; x < w; ++x) Across[size_t(x)] = (FromRight ? w - 1 - x : x) / sx;
    const double Limit = Last + 2 * Reach;
    Parallel::ForBands(h, Parallel::RowsPerBand(w), [&](int Begin, int End) {
      for (int y = Begin; y < End; ++y) {
        TRGB* Row = reinterpret_cast<TRGB*>(Bitmap->ScanLine(R.Top + y)) + R.Left;
        const double Base = (FromBottom ? h - 1 - y : y) / sy + Reach;
        for (int x = 0; x < w; ++x) {
          const double t = Across[size_t(x)] + Base;
          // Half: beyond the last band's reach the pixel stays as it is.
          if (Half && t > Limit) continue;
          Fn(Row[x], std::clamp(int(t), 1, Last));
        }
      }
    });
    if (!Half) {
      *Far = FarWas;
      Fn(*Far, Count - 1);
    }
    *First = FirstWas;
    Fn(*First, 0);
  }
};

}  // namespace

void DiagonalGradient(TBitmap* Bitmap, TColor Color1, TColor Color2, uint8_t Style, bool Half, const TRect& Rect) {
  TDiagonalBands Bands;
  if (!Bands.Prepare(Bitmap, Style, Half, Rect)) return;
  const std::vector<TRGB> Colours = Bands.Colours(Color1, Color2);
  ProgressStep(0, Bands.R.Height());
  TProgressGuard Guard;
  Bands.Walk(Bitmap, [&Colours](TRGB& P, int i) { P = Colours[size_t(i)]; });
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
  // The gradient of colours laid through the gradient of opacities (a grey mask, white
  // for nothing): both have the same bands, so one walk does both. Progress still shows
  // the two passes, the opacities and then the colours.
  TProgressPasses Passes(2);
  TDiagonalBands Bands;
  if (!Bands.Prepare(Bitmap, Style, false, R)) return;
  const std::vector<TRGB> Colours = Bands.Colours(Color1, Color2);
  const std::vector<TRGB> Mask = Bands.Colours(Grey(Opacity1), Grey(Opacity2));
  ProgressStep(0, Bands.R.Height());
  {
    TProgressGuard Guard;
  }
  ProgressStep(0, Bands.R.Height());
  TProgressGuard Guard;
  // Per band: its colour and the weight of its mask, (255 - m) / 255.
  struct TBand {
    int Blue, Green, Red, Weight;
  };
  std::vector<TBand> Table(Colours.size());
  for (size_t i = 0; i < Colours.size(); ++i)
    Table[i] = {Colours[i].Blue, Colours[i].Green, Colours[i].Red, 255 - Mask[i].Blue};
  Bands.Walk(Bitmap, [&Table](TRGB& P, int i) {
    // As BlendTRGBMask: mask byte 0 copies, 255 leaves the pixel.
    const TBand& B = Table[size_t(i)];
    P.Blue = uint8_t(P.Blue + (B.Blue - P.Blue) * B.Weight / 255);
    P.Green = uint8_t(P.Green + (B.Green - P.Green) * B.Weight / 255);
    P.Red = uint8_t(P.Red + (B.Red - P.Red) * B.Weight / 255);
  });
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
