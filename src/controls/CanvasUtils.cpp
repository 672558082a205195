/*
 * Paints rectangles on a canvas and computes colour tones, keeping no state of its own.
 * FillRectColor sets the canvas brush and leaves it so, and the gradient paints its stripes
 * through it. FillOutside and FillFrame paint with whatever brush is current, so the caller must
 * choose it first. Right and bottom edges are exclusive throughout.
 */
#include "controls/CanvasUtils.h"

#include <algorithm>

#include "platform/Arith.h"

void TileBitmap(TCanvas* Canvas, const TRect& Rect, TBitmap* Bitmap) {
  if (!Canvas || !Bitmap || Bitmap->Empty()) return;
  const int BW = Bitmap->Width();
  const int BH = Bitmap->Height();
  for (int Y = Rect.Top; Y < Rect.Bottom; Y += BH)
    for (int X = Rect.Left; X < Rect.Right; X += BW) {
      // Only the last column and row are cut: a 40-pixel bitmap over a width of 100 gives tiles of
      // 40, 40 and 20.
      const int W = std::min(BW, Rect.Right - X);
      const int H = std::min(BH, Rect.Bottom - Y);
      Canvas->CopyRect(Bounds(X, Y, W, H), Bitmap->Canvas(), Bounds(0, 0, W, H));
    }
}

void FillRectColor(TCanvas* Canvas, TColor Color, const TRect& Rect) {
  Canvas->Brush.Color = Color;
  Canvas->Brush.Style = TBrushStyle::bsSolid;
  Canvas->FillRect(Rect);
}

void GradientFillRect(TCanvas* Canvas, const TRect& Rect, TColor Color1, TColor Color2, bool Horizontal) {
  if (Color1 == Color2) {
    FillRectColor(Canvas, Color1, Rect);
    return;
  }
  const TColor C1 = ColorToRGB(Color1);
  const TColor C2 = ColorToRGB(Color2);
  const int R1 = GetRValue(C1), G1 = GetGValue(C1), B1 = GetBValue(C1);
  const int DR = GetRValue(C2) - R1, DG = GetGValue(C2) - G1, DB = GetBValue(C2) - B1;
  const int N = Horizontal ? Rect.Width() : Rect.Height();
  for (int I = 0; I < N; ++I) {
    // Multiplying before dividing keeps the precision: 0 to 255 over 4 stripes gives 0, 63, 127,
    // 191. An empty rectangle never gets here, so N is not zero.
    const TColor C = RGB(R1 + DR * I / N, G1 + DG * I / N, B1 + DB * I / N);
    // The parameter Rect hides the function of that name, hence the leading "::".
    const TRect Stripe = Horizontal ? ::Rect(Rect.Left + I, Rect.Top, Rect.Left + I + 1, Rect.Bottom)
                                    : ::Rect(Rect.Left, Rect.Top + I, Rect.Right, Rect.Top + I + 1);
    FillRectColor(Canvas, C, Stripe);
  }
}

double ColorLightness(TColor Color, int Mode) {
  const TColor C = ColorToRGB(Color);
  const int R = GetRValue(C), G = GetGValue(C), B = GetBValue(C);
  switch (Mode) {
    case 1: return (0.3 * R + 0.59 * G + 0.11 * B) / 255.0;
    case 2: return std::max({R, G, B}) / 255.0;
    case 3: return std::min({R, G, B}) / 255.0;
    default: return (R + G + B) / 765.0;
  }
}

TColor MixColors(TColor Color1, TColor Color2, double Fraction) {
  if (Fraction <= 0) return Color1;
  if (Fraction >= 1) return Color2;
  const TColor C1 = ColorToRGB(Color1);
  const TColor C2 = ColorToRGB(Color2);
  auto Mix = [Fraction](int A, int B) { return Round(A + (B - A) * Fraction); };
  return RGB(Mix(GetRValue(C1), GetRValue(C2)), Mix(GetGValue(C1), GetGValue(C2)),
             Mix(GetBValue(C1), GetBValue(C2)));
}

TColor DarkenColor(TColor Color, double Fraction) { return MixColors(Color, clBlack, Fraction); }
TColor LightenColor(TColor Color, double Fraction) { return MixColors(Color, clWhite, Fraction); }

void FillOutside(TCanvas* Canvas, const TRect& Outer, const TRect& Inner) {
  TRect Common;
  if (!IntersectRect(Common, Outer, Inner)) {
    Canvas->FillRect(Outer);
    return;
  }
  // Side bands take Inner's top and bottom, which may lie beyond Outer, so each band is cut to
  // Outer. With Outer 0..10 and Inner's rows 3..20, the side bands cover rows 3..10. Top and
  // bottom bands span the full width, so no pixel is filled twice.
  auto FillBand = [&](const TRect& Band) {
    TRect Clipped;
    if (IntersectRect(Clipped, Band, Outer)) Canvas->FillRect(Clipped);
  };
  if (Outer.Top < Inner.Top) FillBand(Rect(Outer.Left, Outer.Top, Outer.Right, Inner.Top));
  if (Inner.Bottom < Outer.Bottom) FillBand(Rect(Outer.Left, Inner.Bottom, Outer.Right, Outer.Bottom));
  if (Outer.Left < Inner.Left) FillBand(Rect(Outer.Left, Inner.Top, Inner.Left, Inner.Bottom));
  if (Inner.Right < Outer.Right) FillBand(Rect(Inner.Right, Inner.Top, Outer.Right, Inner.Bottom));
}

void FillFrame(TCanvas* Canvas, const TRect& Rect, int Width) {
  if (Width <= 0) return;
  TRect Inner = Rect;
  // When Width leaves no interior that meets Rect, FillOutside fills the whole of Rect.
  InflateRect(Inner, -Width, -Width);
  FillOutside(Canvas, Rect, Inner);
}
