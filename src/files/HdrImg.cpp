/*
 * Stores floating-point pixels as one vector per row and offers range, shift, stretch and clamp
 * operations on a rectangle of them. A size change drops the old pixels and allocates zeroed ones
 * instead of keeping any content. The rectangle operations first cut their region to the image and
 * do nothing when no pixel is left. AutoOffset and AutoRange measure with GetRange, then rewrite
 * blue, green and red; alpha stays as it was.
 */
#include "files/HdrImg.h"

#include <algorithm>
#include <cmath>

#include "platform/Arith.h"
#include "platform/Exceptions.h"

namespace {

void CheckSide(int V) {
  if (V < 0 || V > MaxHdrSide)
    throw EInvalidGraphic(QStringLiteral("Dimensions d'image non supportées (%1 pixels).").arg(V));
}

}  // namespace

THdrImage::THdrImage() = default;

THdrImage::THdrImage(int W, int H) {
  CheckSide(W);
  CheckSide(H);
  if (W > 0 && H > 0) {
    FWidth = W;
    FHeight = H;
    Allocate();
  }
}

THdrImage::~THdrImage() { Clear(); }

// Needs FWidth and FHeight set beforehand; the new pixels are all zero, alpha included.
void THdrImage::Allocate() {
  FPixels.assign(static_cast<size_t>(FHeight), TRawHdr(static_cast<size_t>(FWidth)));
}

void THdrImage::Clear() {
  if (Empty()) return;
  FPixels.clear();
  FPixels.shrink_to_fit();
  FWidth = FHeight = 0;
}

void THdrImage::SetWidth(int W) {
  CheckSide(W);
  if (W == FWidth) return;
  // On a new image the width is only remembered, as there is no height yet: SetWidth(10) then
  // SetHeight(5) allocates at the second call.
  FWidth = W;
  if (W == 0) {
    FPixels.clear();
    // One side at 0 resets the other too, so both must be set again to get pixels.
    FWidth = FHeight = 0;
  } else {
    FPixels.clear();
    if (FHeight > 0) Allocate();
  }
  if (OnResized) OnResized(this);
}

void THdrImage::SetHeight(int H) {
  CheckSide(H);
  if (H == FHeight) return;
  FHeight = H;
  if (H == 0) {
    FPixels.clear();
    FWidth = FHeight = 0;
  } else {
    FPixels.clear();
    if (FWidth > 0) Allocate();
  }
  if (OnResized) OnResized(this);
}

void THdrImage::SetSize(int W, int H, const TPixelHdr& Color) {
  CheckSide(W);
  CheckSide(H);
  if (W != FWidth || H != FHeight) {
    Clear();
    FWidth = W;
    FHeight = H;
    if (W > 0 && H > 0) Allocate();
    else FWidth = FHeight = 0;
    // Runs before the fill below, so a handler sees zeroed pixels, not Color.
    if (OnResized) OnResized(this);
  }
  // With an unchanged size and NoColorHdr the existing pixels survive the call.
  if (Empty() || Color == NoColorHdr) return;
  for (TRawHdr& Row : FPixels) std::fill(Row.begin(), Row.end(), Color);
}

bool THdrImage::Clip(const TRect& R, TRect& Out) const {
  return !Empty() && IntersectRect(Out, R, Bounds());
}

void THdrImage::FillWith(const TPixelHdr& Color, const TRect& RClip) {
  TRect R;
  if (!Clip(RClip, R)) return;
  for (int y = R.Top; y < R.Bottom; ++y)
    std::fill(FPixels[y].begin() + R.Left, FPixels[y].begin() + R.Right, Color);
}

// A null or empty source clears this image without raising OnResized. Otherwise a size difference
// goes through SetSize, so the event comes before the pixels are copied. FVersion and the handler
// are not taken over.
void THdrImage::Assign(const THdrImage* Src) {
  if (Src == this) return;
  if (!Src || Src->Empty()) {
    Clear();
    return;
  }
  if (Src->FWidth != FWidth || Src->FHeight != FHeight) SetSize(Src->FWidth, Src->FHeight);
  FPixels = Src->FPixels;
}

// Exchanges the row storage without copying pixels. The handlers stay with their objects, and only
// this image's OnResized is called, not that of Src.
void THdrImage::SwapWith(THdrImage* Src) {
  if (!Src || Src == this) return;
  const bool Resized = Src->FWidth != FWidth || Src->FHeight != FHeight;
  std::swap(FVersion, Src->FVersion);
  std::swap(FWidth, Src->FWidth);
  std::swap(FHeight, Src->FHeight);
  std::swap(FPixels, Src->FPixels);
  if (Resized && OnResized) OnResized(this);
}

TRect THdrImage::Bounds() const { return Empty() ? TRect{} : Rect(0, 0, FWidth, FHeight); }

// Four 4-byte floats per pixel: 1000 x 500 gives 8,000,000.
int64_t THdrImage::MemSize() const { return Empty() ? 0 : int64_t{FWidth} * FHeight * 16; }

void THdrImage::ResetAlpha() {
  for (TRawHdr& Row : FPixels)
    for (TPixelHdr& P : Row) P.Alpha = 1;
}

// Freshly allocated pixels have alpha 0 and count as used until ResetAlpha sets them to 1.
bool THdrImage::AlphaUsed() const {
  for (const TRawHdr& Row : FPixels)
    for (const TPixelHdr& P : Row)
      if (P.Alpha < 1) return true;
  return false;
}

bool THdrImage::OutOfRange() const {
  // Both comparisons are false for NaN, so NaN does not count as out of range.
  auto Out = [](float V) { return V < 0 || V > 1; };
  for (const TRawHdr& Row : FPixels)
    for (const TPixelHdr& P : Row)
      if (Out(P.Blue) || Out(P.Green) || Out(P.Red)) return true;
  return false;
}

void THdrImage::AutoClamp(const TRect& RClip) {
  TRect R;
  if (!Clip(RClip, R)) return;
  // NaN is tested first because std::clamp would let it through.
  auto C = [](float& V) { V = std::isnan(V) ? 0.0f : std::clamp(V, 0.0f, 1.0f); };
  for (int y = R.Top; y < R.Bottom; ++y)
    for (int x = R.Left; x < R.Right; ++x) {
      TPixelHdr& P = FPixels[y][x];
      C(P.Blue);
      C(P.Green);
      C(P.Red);
    }
}

// When the region misses the image, Min and Max keep the caller's values, so callers initialise
// them. When it holds nothing but NaN, Min stays above Max, which AutoRange relies on to detect
// it.
void THdrImage::GetRange(float& Min, float& Max, const TRect& RClip) const {
  TRect R;
  if (!Clip(RClip, R)) return;
  Min = 99999.0f;
  Max = -99999.0f;
  auto Take = [&](float V) {
    if (std::isnan(V)) return;
    if (V < Min) Min = V;
    if (V > Max) Max = V;
  };
  for (int y = R.Top; y < R.Bottom; ++y)
    for (int x = R.Left; x < R.Right; ++x) {
      const TPixelHdr& P = FPixels[y][x];
      Take(P.Blue);
      Take(P.Green);
      Take(P.Red);
    }
}

void THdrImage::GetRangeRgb(float& MinB, float& MaxB, float& MinG, float& MaxG, float& MinR, float& MaxR,
                            const TRect& RClip) const {
  TRect R;
  if (!Clip(RClip, R)) return;
  MinB = MinG = MinR = 99999.0f;
  MaxB = MaxG = MaxR = -99999.0f;
  auto Take = [](float V, float& Lo, float& Hi) {
    if (std::isnan(V)) return;
    if (V < Lo) Lo = V;
    if (V > Hi) Hi = V;
  };
  for (int y = R.Top; y < R.Bottom; ++y)
    for (int x = R.Left; x < R.Right; ++x) {
      const TPixelHdr& P = FPixels[y][x];
      Take(P.Blue, MinB, MaxB);
      Take(P.Green, MinG, MaxG);
      Take(P.Red, MinR, MaxR);
    }
}

void THdrImage::Offset(float Delta, const TRect& RClip) {
  TRect R;
  if (!Clip(RClip, R)) return;
  for (int y = R.Top; y < R.Bottom; ++y)
    for (int x = R.Left; x < R.Right; ++x) {
      TPixelHdr& P = FPixels[y][x];
      P.Blue += Delta;
      P.Green += Delta;
      P.Red += Delta;
    }
}

void THdrImage::AutoOffset(const TRect& RClip) {
  TRect R;
  if (!Clip(RClip, R)) return;
  float Min = 0, Max = 0;
  GetRange(Min, Max, R);
  // Values from -0.25 to 0.5 become 0 to 0.75; an infinite minimum cannot be shifted away.
  if (Min < 0 && std::isfinite(Min)) Offset(-Min, R);
}

void THdrImage::AutoRange(const TRect& RClip) {
  TRect R;
  if (!Clip(RClip, R)) return;
  float Min = 0, Max = 0;
  GetRange(Min, Max, R);
  if (Min == 0 && Max == 1) return;
  // No spread (one value, or nothing but NaN) or an infinite bound: nothing to stretch.
  if (!(Max > Min) || !std::isfinite(Min) || !std::isfinite(Max)) return;
  // Taken in double so that two large floats of opposite sign do not overflow. With a range of 0.5
  // to 2.5 the span is 2 and 1.0 becomes 0.25.
  const double Span = static_cast<double>(Max) - Min;
  auto S = [&](float& V) { V = std::isnan(V) ? 0.0f : static_cast<float>((V - static_cast<double>(Min)) / Span); };
  for (int y = R.Top; y < R.Bottom; ++y)
    for (int x = R.Left; x < R.Right; ++x) {
      TPixelHdr& P = FPixels[y][x];
      S(P.Blue);
      S(P.Green);
      S(P.Red);
    }
}

double PowerHdr(double Base, double Exponent) {
  // Written as a negation so that NaN is caught along with zero and negative bases, which have no
  // usable logarithm.
  if (!(Base > 0)) return 0;
  if (Exponent == 1) return Base;
  return std::exp(Exponent * std::log(Base));
}

bool ClipRectToHdr(TRect& R, const THdrImage* Image) {
  if (!Image || Image->Empty()) return false;
  TRect Out;
  const bool Any = IntersectRect(Out, R, Image->Bounds());
  // R is overwritten even when nothing is left of it; only a null or empty image leaves it alone.
  R = Out;
  return Any;
}

uint8_t FloatToByte(double X) {
  if (!(X > 0)) return 0;
  if (X >= 1) return 255;
  // 0.5 gives 127.5, which rounds to the even 128.
  return static_cast<uint8_t>(Round(X * 255));
}
