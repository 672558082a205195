/*
 * Composites bitmaps, colours and patterns onto a 24-bit bitmap, pixel by pixel, updating the
 * destination's transparency mask where there is one. The public rectangle routines check formats,
 * turn empty masks into null pointers, clip the area and convert percentages to 255ths before any
 * pixel is touched. With a destination mask a pixel then goes through OverWith or AwayWith, which
 * take the blend as a function object; without one it is mixed directly. The single-pixel mode
 * functions instead depend on the process-wide blend mode, which has to be set before they are
 * called.
 */
#include "pixel/MergeData24.h"

#include <algorithm>

#include "pixel/BlendData24.h"
#include "pixel/RectUtils.h"

namespace {

// Masks are read by their first byte, but the three are written alike so that the mask stays grey.
void SetMaskValue(TRGB& M, int V) { M.Blue = M.Green = M.Red = static_cast<uint8_t>(V); }

// The six steps of over-compositing, with Blend(A, B) the blend of one pixel.
template <typename F>
inline void OverWith(TRGB& D, TRGB& DM, const TRGB& S, int Alpha, const F& Blend) {
  // Returning here leaves the mask untouched as well as the colour, so callers can pass a weight
  // of 0 for pixels that are not covered.
  if (Alpha < 1) return;
  if (Alpha > 255) Alpha = 255;
  // The mask stores transparency; Ad is its complement, the opacity already present.
  const int Ad = 255 - DM.Blue;
  if (Ad == 0) {
    // Nothing lies beneath: the drawn colour itself.
    D = S;
    SetMaskValue(DM, 255 - Alpha);
  } else if (Ad == 255) {
    // An opaque pixel stays opaque, so its mask needs no write.
    BlendTRGBAlpha(D, Blend(D, S), Alpha);
  } else if (Alpha == 255) {
    D = Blend(D, S);
    SetMaskValue(DM, 0);
  } else {
    // Opacities combine as Ad + Alpha less their product, and the new colour's share is its alpha
    // relative to that total. With Ad 128 and Alpha 128, Ao is 128 + 128 - 64 = 192, the mask
    // becomes 63 and the blended colour is mixed in at 128 * 255 / 192 = 170.
    const int Ao = std::clamp(Ad + Alpha - Ad * Alpha / 255, 0, 255);
    SetMaskValue(DM, 255 - Ao);
    if (Ao > 0) BlendTRGBAlpha(D, Blend(D, S), Alpha * 255 / Ao);
  }
}

template <typename F>
inline void AwayWith(TRGB& D, TRGB& DM, const TRGB& S, int Amount, const F& Blend) {
  if (Amount >= 0) return;
  if (Amount < -255) Amount = -255;
  const int Ad = 255 - DM.Blue;
  // A fully transparent pixel has no colour to push away from the blend.
  if (Ad == 0) return;
  if (Ad == 255) {
    MixTRGBSigned(D, Blend(D, S), Amount, 255);
  } else if (Amount == -255) {
    MixTRGBSigned(D, Blend(D, S), -255, 255);
    SetMaskValue(DM, 0);
  } else {
    // Amount is negative, so the opacity falls: Ad 200 and Amount -50 give 200 - 50 + 39 = 189, a
    // mask of 66 and a mixing amount of -50 * 255 / 189 = -67. The clamp matters for nearly
    // transparent pixels: Ad 1 with Amount -254 would give -253, becomes 0, and the test below
    // then avoids dividing by it.
    const int Ao = std::clamp(Ad + Amount - Ad * Amount / 255, 0, 255);
    SetMaskValue(DM, 255 - Ao);
    if (Ao > 0) MixTRGBSigned(D, Blend(D, S), Amount * 255 / Ao, 255);
  }
}

// The blend of one pixel through the process-wide blend function (SetBlendMode).
struct TCurrentBlend {
  TRGB operator()(const TRGB& A, const TRGB& B) const {
    // The function leaves its result in BlendResult, which is copied out at once, before another
    // blend can replace it.
    CurrentBlendFunc(A, B);
    return BlendResult;
  }
};

bool Present(const TBitmap* B) { return B && !B->Empty(); }
bool Is24(const TBitmap* B) { return B && B->PixelFormat() == TPixelFormat::pf24bit; }
// A given mask must be a 24-bit bitmap; anything else stops the routine.
bool MaskUsable(const TBitmap* M) { return !Present(M) || Is24(M); }

// Callers reject opacities below 1 first, so only the upper end is limited here. The division
// truncates: 50 percent gives 127, and 1 percent still gives 2.
int OpacityAlpha(int Opacity) { return std::min(Opacity, 100) * 255 / 100; }

// Weight of a repeated texture mask at destination pixel (x, y).
struct TTexture {
  // Without a mask W and H stay 0; Row then returns null and Apply returns Alpha before it reaches
  // the modulo. Coordinates must not be negative, which holds because the caller passes
  // destination pixels already clipped to the bitmap.
  const TBitmap* Mask = nullptr;
  int W = 0, H = 0;
  explicit TTexture(const TBitmap* M) : Mask(Present(M) ? M : nullptr) {
    if (Mask) W = Mask->Width(), H = Mask->Height();
  }
  const TRGB* Row(int Y) const { return Mask ? RGBRow(Mask, Y % H) : nullptr; }
  static int Apply(const TRGB* Row, int W, int X, int Alpha) {
    return Row ? Alpha * (255 - Row[X % W].Blue) / 255 : Alpha;
  }
};

// The placement of the source-rectangle routines: the clipped source and the covered
// destination rectangle; false when nothing is covered.
bool Place(const TBitmap* Src, const TRect& SrcRect, const TBitmap* SrcMask, const TBitmap* Dest,
           const TBitmap* DestMask, int X, int Y, const TRect& DestClip, TRect& SR, TRect& DC) {
  // The source rectangle is clipped before it is placed, so (X, Y) is where the corner of the
  // clipped rectangle lands. A source mask lines up with the source bitmap's origin, not with SR:
  // with X 100 and SR.Left 10, its column 0 falls on destination column 90.
  SR = SrcRect;
  ClipRectToBitmap(SR, Src);
  if (SR.IsEmpty()) return false;
  DC = DestClip;
  ClipRectToBitmap(DC, Dest);
  if (!IntersectRect(DC, DC, Bounds(X, Y, SR.Width(), SR.Height()))) return false;
  // Masks smaller than their bitmap cover only their own area.
  if (SrcMask && !IntersectRect(DC, DC, Bounds(X - SR.Left, Y - SR.Top, SrcMask->Width(), SrcMask->Height())))
    return false;
  if (DestMask && !IntersectRect(DC, DC, BitmapRect(DestMask))) return false;
  return true;
}

// Source-rectangle merging; Over(D, DM, S, Alpha) composites with a destination mask.
template <typename FOver>
void MergeRect(const TBitmap* Src, const TBitmap* SrcMask, const TRect& SR, TBitmap* Dest, TBitmap* DestMask, int X,
               int Y, const TRect& DC, int Base, const FOver& Over) {
  for (int y = DC.Top; y < DC.Bottom; ++y) {
    // Undoes the placement: with X 100, SR.Left 10 and DC.Left 105, reading starts at source
    // column 15. The row pointers are advanced to the first covered column, so one index i serves
    // source, destination and both masks. DC must come from Place, which keeps these reads inside
    // the bitmaps.
    const int SY = y - Y + SR.Top;
    const int SX = DC.Left - X + SR.Left;
    const TRGB* S = RGBRow(Src, SY) + SX;
    const TRGB* SM = SrcMask ? RGBRow(SrcMask, SY) + SX : nullptr;
    TRGB* D = RGBRow(Dest, y) + DC.Left;
    TRGB* DM = DestMask ? RGBRow(DestMask, y) + DC.Left : nullptr;
    for (int i = 0, n = DC.Width(); i < n; ++i) {
      const int Alpha = SM ? (255 - SM[i].Blue) * Base / 255 : Base;
      if (DM) Over(D[i], DM[i], S[i], Alpha);
      else BlendTRGBAlpha(D[i], S[i], Alpha);
    }
  }
}

struct TPlainOver {
  void operator()(TRGB& D, TRGB& DM, const TRGB& S, int Alpha) const { OverWith(D, DM, S, Alpha, TBlendOp<TBlendMode::bmNormal>()); }
};

}  // namespace

void MergePixelOver(TRGB& D, TRGB& DM, const TRGB& S, int Alpha) { OverWith(D, DM, S, Alpha, TBlendOp<TBlendMode::bmNormal>()); }
void MergePixelOverMode(TRGB& D, TRGB& DM, const TRGB& S, int Alpha) { OverWith(D, DM, S, Alpha, TCurrentBlend()); }
void MergePixelAway(TRGB& D, TRGB& DM, const TRGB& S, int Amount) { AwayWith(D, DM, S, Amount, TCurrentBlend()); }

void MergeRectAlpha24(const TBitmap* Src, const TBitmap* SrcMask, const TRect& SrcRect, TBitmap* Dest,
                      TBitmap* DestMask, int X, int Y, const TRect& DestClip, int Opacity) {
  if (Opacity < 1 || !Is24(Src) || !Is24(Dest) || !MaskUsable(SrcMask) || !MaskUsable(DestMask)) return;
  // From here on a null pointer alone means "no mask"; Place and MergeRect test nothing else.
  if (!Present(SrcMask)) SrcMask = nullptr;
  if (!Present(DestMask)) DestMask = nullptr;
  TRect SR, DC;
  if (!Place(Src, SrcRect, SrcMask, Dest, DestMask, X, Y, DestClip, SR, DC)) return;
  MergeRect(Src, SrcMask, SR, Dest, DestMask, X, Y, DC, OpacityAlpha(Opacity), TPlainOver());
}

void MergeRectMode24(const TBitmap* Src, const TBitmap* SrcMask, const TRect& SrcRect, uint8_t Mode, TBitmap* Dest,
                     TBitmap* DestMask, int X, int Y, const TRect& DestClip, int Opacity) {
  // Normal mode is handed over before SetBlendMode, so the process-wide mode keeps its earlier
  // value; the other modes leave theirs set on return.
  if (Mode == static_cast<uint8_t>(TBlendMode::bmNormal)) {
    MergeRectAlpha24(Src, SrcMask, SrcRect, Dest, DestMask, X, Y, DestClip, Opacity);
    return;
  }
  if (Opacity < 1 || !Is24(Src) || !Is24(Dest) || !MaskUsable(SrcMask) || !MaskUsable(DestMask)) return;
  if (!Present(SrcMask)) SrcMask = nullptr;
  if (!Present(DestMask)) DestMask = nullptr;
  TRect SR, DC;
  if (!Place(Src, SrcRect, SrcMask, Dest, DestMask, X, Y, DestClip, SR, DC)) return;
  SetBlendMode(Mode);
  const int Base = OpacityAlpha(Opacity);
  // The mode becomes a template argument once, outside the loops, so the pixels use TBlendOp<M>
  // directly instead of calling through CurrentBlendFunc.
  WithBlendMode(Mode, [&]<TBlendMode M>() {
    const TBlendOp<M> Op;
    MergeRect(Src, SrcMask, SR, Dest, DestMask, X, Y, DC, Base,
              [&Op](TRGB& D, TRGB& DM, const TRGB& S, int Alpha) { OverWith(D, DM, S, Alpha, Op); });
  });
}

void MergeColorMask24(const TBitmap* ShapeMask, TColor Color, const TRect& ShapeRect, TBitmap* Dest,
                      TBitmap* DestMask, int X, int Y, const TRect& DestClip, int Opacity,
                      const TBitmap* TextureMask) {
  if (Opacity < 1 || !Is24(ShapeMask) || !Is24(Dest) || !MaskUsable(DestMask) || !MaskUsable(TextureMask)) return;
  if (!Present(DestMask)) DestMask = nullptr;
  TRect SR, DC;
  if (!Place(ShapeMask, ShapeRect, nullptr, Dest, DestMask, X, Y, DestClip, SR, DC)) return;
  const TRGB C = ColorToTRGB(Color);
  const int Base = OpacityAlpha(Opacity);
  const TTexture Tex(TextureMask);
  for (int y = DC.Top; y < DC.Bottom; ++y) {
    // SM starts at the first covered column and is indexed by x - DC.Left, while the destination
    // rows and the texture are indexed by x itself.
    const TRGB* SM = RGBRow(ShapeMask, y - Y + SR.Top) + (DC.Left - X + SR.Left);
    const TRGB* T = Tex.Row(y);
    TRGB* D = RGBRow(Dest, y);
    TRGB* DM = DestMask ? RGBRow(DestMask, y) : nullptr;
    for (int x = DC.Left; x < DC.Right; ++x) {
      // Shape and texture weigh in turn, each division rounding down: at full opacity, a shape
      // byte of 128 gives 127, and a texture byte of 128 reduces that to 63.
      const int Alpha = TTexture::Apply(T, Tex.W, x, Base * (255 - SM[x - DC.Left].Blue) / 255);
      if (DM) MergePixelOver(D[x], DM[x], C, Alpha);
      else BlendTRGBAlpha(D[x], C, Alpha);
    }
  }
}

void MergePatternTiled24(const TBitmap* Pattern, const TBitmap* PatternMask, TBitmap* Dest, TBitmap* DestMask, int X,
                         int Y, const TRect& Rect, int Opacity, const TBitmap* TextureMask) {
  // The pattern's emptiness is tested explicitly because its width and height are divisors below.
  if (Opacity < 1 || !Is24(Pattern) || Pattern->Empty() || !Is24(Dest) || !MaskUsable(PatternMask) ||
      !MaskUsable(DestMask) || !MaskUsable(TextureMask))
    return;
  if (!Present(PatternMask)) PatternMask = nullptr;
  if (!Present(DestMask)) DestMask = nullptr;
  TRect R = Rect;
  ClipRectToBitmap(R, Dest);
  if (DestMask) IntersectRect(R, R, BitmapRect(DestMask));
  if (R.IsEmpty()) return;
  const int Base = OpacityAlpha(Opacity);
  const int PW = Pattern->Width(), PH = Pattern->Height();
  const TTexture Tex(TextureMask);
  // The % operator keeps the sign of V, so pixels left of or above (X, Y) would index before the
  // pattern; -3 with a width of 8 becomes 5.
  auto Mod = [](int V, int N) {
    const int M = V % N;
    return M < 0 ? M + N : M;
  };
  for (int y = R.Top; y < R.Bottom; ++y) {
    const int PY = Mod(y - Y, PH);
    const TRGB* P = RGBRow(Pattern, PY);
    // A pattern mask smaller than the pattern leaves what it does not cover undrawn.
    const TRGB* PM = PatternMask && PY < PatternMask->Height() ? RGBRow(PatternMask, PY) : nullptr;
    const TRGB* T = Tex.Row(y);
    TRGB* D = RGBRow(Dest, y);
    TRGB* DM = DestMask ? RGBRow(DestMask, y) : nullptr;
    for (int x = R.Left; x < R.Right; ++x) {
      const int PX = Mod(x - X, PW);
      int Alpha = Base;
      // PM is null both without a pattern mask and below the end of a short one, so PatternMask is
      // tested first to tell full weight from none.
      if (PatternMask) Alpha = PM && PX < PatternMask->Width() ? (255 - PM[PX].Blue) * Base / 255 : 0;
      Alpha = TTexture::Apply(T, Tex.W, x, Alpha);
      if (DM) MergePixelOver(D[x], DM[x], P[PX], Alpha);
      else BlendTRGBAlpha(D[x], P[PX], Alpha);
    }
  }
}

namespace {

// The fill of R by a positive alpha or away by a negative one, with Op the mode's blend.
template <typename FOp>
void FillWith(const TRGB& C, TBitmap* Dest, TBitmap* DestMask, const TRect& R, int Amount, const FOp& Op) {
  for (int y = R.Top; y < R.Bottom; ++y) {
    TRGB* D = RGBRow(Dest, y);
    TRGB* DM = DestMask ? RGBRow(DestMask, y) : nullptr;
    for (int x = R.Left; x < R.Right; ++x) {
      // Amount must not be 0, which would take the branch for negative amounts; both callers
      // return early on 0, and FillAlpha turns even 1 or -1 percent into 2 or -2.
      if (Amount > 0) {
        if (DM) OverWith(D[x], DM[x], C, Amount, Op);
        else BlendTRGBAlpha(D[x], C, Amount);
      } else {
        if (DM) AwayWith(D[x], DM[x], C, Amount, Op);
        else MixTRGBSigned(D[x], Op(D[x], C), Amount, 255);
      }
    }
  }
}

// DestMask is passed by reference so that an empty mask becomes null in the caller too, before it
// goes on to FillWith.
bool FillArea(TBitmap* Dest, TBitmap*& DestMask, const TRect& Rect, TRect& R) {
  if (!Is24(Dest) || !MaskUsable(DestMask)) return false;
  if (!Present(DestMask)) DestMask = nullptr;
  R = Rect;
  ClipRectToBitmap(R, Dest);
  if (DestMask) IntersectRect(R, R, BitmapRect(DestMask));
  return !R.IsEmpty();
}

int FillAlpha(int Amount) {
  // Integer division truncates towards zero, so both signs scale alike: 50 gives 127 and -50 gives
  // -127.
  return Amount > 0 ? std::min(Amount, 100) * 255 / 100 : std::max(Amount, -100) * 255 / 100;
}

}  // namespace

void FillRectAlpha24(TColor Color, TBitmap* Dest, TBitmap* DestMask, const TRect& Rect, int Amount) {
  TRect R;
  if (Amount == 0 || !FillArea(Dest, DestMask, Rect, R)) return;
  // A negative fill leaves the process-wide mode at normal, whereas a positive one does not change
  // it; the blend used by FillWith is the type passed to it.
  if (Amount < 0) SetBlendMode(static_cast<uint8_t>(TBlendMode::bmNormal));
  FillWith(ColorToTRGB(Color), Dest, DestMask, R, FillAlpha(Amount), TBlendOp<TBlendMode::bmNormal>());
}

void FillRectMode24(TColor Color, uint8_t Mode, TBitmap* Dest, TBitmap* DestMask, const TRect& Rect, int Amount) {
  TRect R;
  if (Amount == 0 || !FillArea(Dest, DestMask, Rect, R)) return;
  if (Mode == static_cast<uint8_t>(TBlendMode::bmNormal)) {
    // R is already clipped, so clipping it again changes nothing. Amount is still in percent here,
    // because the called routine does the conversion to 255ths.
    FillRectAlpha24(Color, Dest, DestMask, R, Amount);
    return;
  }
  SetBlendMode(Mode);
  const TRGB C = ColorToTRGB(Color);
  const int A = FillAlpha(Amount);
  WithBlendMode(Mode, [&]<TBlendMode M>() { FillWith(C, Dest, DestMask, R, A, TBlendOp<M>()); });
}
