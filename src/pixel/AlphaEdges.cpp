/*
 * Reworks a layer's alpha mask in place by shifting, blurring or scattering the boundary between
 * its opaque and transparent pixels. Every routine that takes a mask tests it first and leaves it
 * alone when the test fails. Feathering and antialiasing work on a copy padded with transparent
 * pixels and write its inner part back; a large mask is torn on a reduced copy, and the rest edit
 * the mask directly.
 */
#include "pixel/AlphaEdges.h"

#include <algorithm>

#include "pixel/Blur24.h"
#include "pixel/BmpData24.h"
#include "pixel/FilterEvent.h"
#include "pixel/FiltresBmp.h"
#include "pixel/Filtres24.h"
#include "pixel/Gradient.h"
#include "pixel/ImgUtils24.h"
#include "pixel/IntGeometry.h"
#include "pixel/Mask24.h"
#include "pixel/MatrixConst.h"
#include "pixel/RectUtils.h"
#include "platform/Arith.h"

namespace {

bool Usable(const TBitmap* Mask) { return Mask && !Mask->Empty() && Mask->PixelFormat() == TPixelFormat::pf24bit; }

// A copy of Mask inside a white (transparent) margin of Margin pixels, so that the
// mask's border counts as transparent; CopyBack puts the inner part back.
void PadMask(const TBitmap* Mask, TBitmap& Work, int Margin) {
  SetBitmap24(&Work, Mask->Width() + 2 * Margin, Mask->Height() + 2 * Margin, clWhite);
  CopyBitmap24At(Mask, &Work, Margin, Margin);
}

// Margin must be the one given to PadMask, or the mask comes back shifted.
void CopyBack(const TBitmap& Work, TBitmap* Mask, int Margin) {
  CopyRect24(&Work, TRect(Margin, Margin, Margin + Mask->Width(), Margin + Mask->Height()), Mask, 0, 0, NoClipRect);
}

}  // namespace

TRect OpaqueBounds(TBitmap* Mask) {
  if (!Usable(Mask)) return TRect();
  const TRect R = GetAutoCropRect(Mask, 0, clWhite);
  return R.IsEmpty() ? BitmapRect(Mask) : R;
}

void FeatherLayerAlpha(TBitmap* Mask, int Radius, int Inset) {
  if (!Usable(Mask) || Radius <= 0) return;
  const int D = std::max(Inset, 0);
  const int Grow = std::max(Radius - D, 0);
  // The blur near the enlarged area's rim still needs transparent pixels to read, hence Radius + 1
  // beyond Grow. Radius 5 with Inset 2 gives Grow 3 and Margin 9.
  const int Margin = Grow + Radius + 1;
  TBitmap Work;
  PadMask(Mask, Work, Margin);
  TRect R = OpaqueBounds(Mask);
  // The bounds were measured on Mask, so they move by Margin to fit the padded copy.
  OffsetRect(R, Margin, Margin);
  R = TRect(R.Left - Grow, R.Top - Grow, R.Right + Grow, R.Bottom + Grow);
  if (D > 0) GrowMask(&Work, -D, R, false);
  if (Radius == 1)
    ApplyMatrix3x3(&Work, MatrixGauss3x3, 100, R);
  else
    GaussianBlur(&Work, Radius, R);
  CopyBack(Work, Mask, Margin);
}

void DiffuseLayerAlphaEdge(TBitmap* Mask, int Amount) {
  if (!Usable(Mask) || Amount <= 0) return;
  // Measured before the mask shrinks, so that both steps cover the same area.
  const TRect R = OpaqueBounds(Mask);
  GrowMask(Mask, -Amount, R, false);
  Diffuse(Mask, Amount, 0, R);
}

void TornEdgePass(TBitmap* Mask, int Amount) {
  if (!Usable(Mask) || Amount <= 0) return;
  const TRect R = BitmapRect(Mask);
  GrowMask(Mask, -(Amount + 1), R, false);
  Randomize();
  Pointillism(Mask, Amount, Amount, clNone, R);
  Diffuse(Mask, 1, 0, R);
  BoxBlur3x3(Mask, R);
  // The blur leaves greys; the threshold turns them back into pure black and white.
  Duotone(Mask, 177, clBlack, clWhite, R);
}

void TornEdgeWorkSize(int& Width, int& Height) {
  if (std::max(Width, Height) > 800) FitSizeInto(Width, Height, 800, 800);
}

// Sizes below 552 give 7, and 800 gives 11.
int TornEdgeAmount(int Size) { return std::max(Size / 69, 7); }

void TornEdge(TBitmap* Mask) {
  if (!Usable(Mask)) return;
  const int W = Mask->Width(), H = Mask->Height();
  const int M = std::max(W, H);
  if (M > 800) {
    TProgressPasses Passes(5);
    TBitmap Work;
    SetBitmap24(&Work, W, H, clWhite);
    PaintColorMaskRange24(Mask, BitmapRect(Mask), &Work, 0, 0, NoClipRect, clBlack, 0, 254);
    int SW = W, SH = H;
    TornEdgeWorkSize(SW, SH);
    ResizeBitmap24(SW, SH, static_cast<uint8_t>(TStretchMode::smBilinear), &Work);
    TornEdgePass(&Work, 12);
    ResizeBitmap24(W, H, static_cast<uint8_t>(TStretchMode::smBilinear), &Work);
    // Enlarging brings greys in along the edge, so the copy is thresholded again before it is
    // smoothed.
    Duotone(&Work, 128, clBlack, clWhite, BitmapRect(&Work));
    Smooth(&Work, 100, BitmapRect(&Work));
    MaskMax24(&Work, Mask, 0, 0, BitmapRect(Mask));
  } else {
    TProgressPasses Passes(3);
    TornEdgePass(Mask, TornEdgeAmount(M));
    Smooth(Mask, 100, BitmapRect(Mask));
  }
}

void OptimizedEdge(TBitmap* Mask) {
  if (!Usable(Mask)) return;
  TBitmap Work;
  PadMask(Mask, Work, 1);
  const TRect R = BitmapRect(&Work);
  // The antialiasing runs on the inverted mask; the second Negative restores 0 as opaque.
  Negative(&Work, R);
  AntialiasMaskEdges(&Work, R, 33);
  Negative(&Work, R);
  CopyBack(Work, Mask, 1);
}

void SmoothAlphaEdge(TBitmap* Mask) {
  if (Usable(Mask)) SmoothMaskEdges(Mask, BitmapRect(Mask));
}

void BlurAlphaEdge(TBitmap* Mask) {
  if (!Usable(Mask)) return;
  // Growing first moves the edge inward, so the blur's softness falls mostly on what was opaque.
  GrowMask(Mask, -1, BitmapRect(Mask), false);
  ApplyMatrix3x3(Mask, MatrixGauss3x3, 100, BitmapRect(Mask));
}

void RadialAlphaGradient(TBitmap* Mask, const TBitmap* Before, TRect R, bool Inverse) {
  if (!Usable(Mask)) return;
  ClipRectToBitmap(R, Mask);
  if (R.IsEmpty()) return;
  TProgressPasses Passes(2);
  const TColor Centre = Inverse ? clWhite : clBlack;
  const TColor Outer = Inverse ? clBlack : clWhite;
  const int CX = (R.Left + R.Right) / 2, CY = (R.Top + R.Bottom) / 2;
  // The shorter side sets the radius: an R of 100 x 60 at the origin has its centre at 50, 30 and
  // radius 30.
  const int Radius = std::min(R.Width(), R.Height()) / 2;
  MixColor(Mask, Outer, 100, R);
  RadialMask(Mask, Centre, CX, CY, Radius, 17, 2.0, R);
  GaussianBlur(Mask, 4, R);
  // Before must be a separate copy, as Mask has been painted over by now. When it is null or of
  // another size, the gradient stands alone.
  if (Before && Before->Width() == Mask->Width() && Before->Height() == Mask->Height())
    MaskMax24(Before, Mask, 0, 0, R);
}
