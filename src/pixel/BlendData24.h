// Blend modes: how a pixel of a layer, a pasted image or a colour (the blend pixel B)
// combines with the pixel beneath it (the base pixel A), the steps that mix the
// result with the base by a percent, a mask byte or an alpha, and the rectangle
// routines that draw a bitmap or a colour through a mode.
//
// The rectangle routines choose their pixel loop once per call from the mode (each
// mode has its own compiled loop); CurrentBlendFunc remains for the single-pixel
// steps, which callers use one pixel at a time.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <utility>

#include "pixel/BmpData24.h"
#include "pixel/ColorUtils.h"
#include "platform/Arith.h"
#include "platform/Graphics.h"

class TTransformation;

// Stored with layers, clipboard data and tool settings as an integer; the pixel
// routines take its low byte, and 26 to 255 draw as bmNormal.
enum class TBlendMode {
  bmNormal, bmDiffusion, bmMinimum, bmMaximum, bmEcran, bmDifference, bmProduit, bmMixSquare,
  bmTeinte, bmSaturation, bmLuminosite, bmCouleur, bmDivide, bmLighten, bmDarken, bmSLight,
  bmIncrustation, bmHLight, bmSLight2, bmGExtract, bmGMerge, bmAddition, bmSubstract,
  bmGLighten, bmGDarken, bmGHLight
};
constexpr int BlendModeCount = 26;

// The process-wide blend of one pixel: writes its result into BlendResult.
using TBlendFunc = void (*)(const TRGB& Base, const TRGB& Blend);
extern TBlendFunc CurrentBlendFunc;
extern TRGB BlendResult;

// Modes 1 to 25 select their function; 0 and 26 to 255 select bmNormal.
void SetBlendMode(uint8_t Mode);
inline int BlendModeIndex(uint8_t Mode) { return Mode < BlendModeCount ? int(Mode) : static_cast<int>(TBlendMode::bmNormal); }

// Results of the modes that depend only on (A, B) per channel through a power or a
// division, one byte per pair, index B * 256 + A; nullptr for the other modes.
const uint8_t* BlendTable(int Mode);

// ---------------------------------------------------------------------------
// One mode, chosen when compiling.

namespace blend_detail {

// X div 255 for 0 <= X <= 65025 (a product of two bytes) with 16-bit steps only.
inline unsigned Div255(unsigned X) { return (X + 1 + (X >> 8)) >> 8; }

// The per-channel formulas; unsigned where every term is non-negative, so that the
// compiler can run them on many channels at once.
template <TBlendMode Mode>
inline int Channel(int A, int B) {
  const unsigned a = static_cast<unsigned>(A), b = static_cast<unsigned>(B);
  if constexpr (Mode == TBlendMode::bmMinimum) return A < B ? A : B;
  else if constexpr (Mode == TBlendMode::bmMaximum) return A > B ? A : B;
  else if constexpr (Mode == TBlendMode::bmEcran) return static_cast<int>(255 - Div255((255 - a) * (255 - b)));
  else if constexpr (Mode == TBlendMode::bmDifference) return B > A ? B - A : A - B;
  else if constexpr (Mode == TBlendMode::bmProduit) return static_cast<int>(Div255(a * b));
  else if constexpr (Mode == TBlendMode::bmMixSquare) {
    const unsigned R = a * (a + b) / 255;
    return static_cast<int>(R > 255 ? 255 : R);
  } else if constexpr (Mode == TBlendMode::bmSLight) {
    const unsigned R = a * (a + (((255 - a) * b) >> 7)) / 255;
    return static_cast<int>(R > 255 ? 255 : R);
  } else if constexpr (Mode == TBlendMode::bmIncrustation || Mode == TBlendMode::bmHLight) {
    // At or below 128 the product is at most 255 * 128 div 128; above, the screen-like
    // part is at most 126 * 255 div 127 = 253 below 255: no clamp is ever needed.
    const unsigned Key = Mode == TBlendMode::bmIncrustation ? a : b;
    return static_cast<int>(Key <= 128 ? (a * b) >> 7 : 255 - (255 - a) * (255 - b) / 127);
  } else if constexpr (Mode == TBlendMode::bmSLight2) {
    const unsigned S = 255 - Div255((255 - a) * (255 - b));
    const unsigned R = a * (S + Div255(b * (255 - a))) / 255;
    return static_cast<int>(R > 255 ? 255 : R);
  } else if constexpr (Mode == TBlendMode::bmGExtract) {
    const int R = A - B + 128;
    return R < 0 ? 0 : (R > 255 ? 255 : R);
  } else if constexpr (Mode == TBlendMode::bmGMerge) {
    const int R = A + B - 128;
    return R < 0 ? 0 : (R > 255 ? 255 : R);
  } else if constexpr (Mode == TBlendMode::bmAddition) {
    const int R = A + B;
    return R > 255 ? 255 : R;
  } else if constexpr (Mode == TBlendMode::bmSubstract) {
    const int R = A - B;
    return R < 0 ? 0 : R;
  } else {
    static_assert(static_cast<int>(Mode) < 0, "not a per-channel formula");
    return 0;
  }
}

template <TBlendMode Mode>
constexpr bool IsTableMode = Mode == TBlendMode::bmDivide || Mode == TBlendMode::bmLighten || Mode == TBlendMode::bmDarken || Mode == TBlendMode::bmGLighten ||
                             Mode == TBlendMode::bmGDarken || Mode == TBlendMode::bmGHLight;
template <TBlendMode Mode>
constexpr bool IsHSVMode = Mode >= TBlendMode::bmTeinte && Mode <= TBlendMode::bmCouleur;

TRGB BlendHSV(TBlendMode Mode, const TRGB& A, const TRGB& B);

}  // namespace blend_detail

// The blend of one pixel in the mode Mode (0 to 25): TBlendOp<Mode>()(A, B).
template <TBlendMode Mode>
struct TBlendOp {
  const uint8_t* Table = blend_detail::IsTableMode<Mode> ? BlendTable(static_cast<int>(Mode)) : nullptr;

  TRGB operator()(const TRGB& A, const TRGB& B) const {
    if constexpr (Mode == TBlendMode::bmNormal) {
      return B;
    } else if constexpr (Mode == TBlendMode::bmDiffusion) {
      return Random(2) == 1 ? A : B;
    } else if constexpr (blend_detail::IsHSVMode<Mode>) {
      return blend_detail::BlendHSV(Mode, A, B);
    } else if constexpr (blend_detail::IsTableMode<Mode>) {
      return {Table[B.Blue * 256 + A.Blue], Table[B.Green * 256 + A.Green], Table[B.Red * 256 + A.Red]};
    } else {
      using blend_detail::Channel;
      return {static_cast<uint8_t>(Channel<Mode>(A.Blue, B.Blue)),
              static_cast<uint8_t>(Channel<Mode>(A.Green, B.Green)),
              static_cast<uint8_t>(Channel<Mode>(A.Red, B.Red))};
    }
  }
};

// Calls F.template operator()<M>() with M the mode selected by the byte Mode, once.
template <typename F, int... I>
void WithBlendModeImpl(int Mode, F& Fn, std::integer_sequence<int, I...>) {
  (void)((Mode == I ? (Fn.template operator()<static_cast<TBlendMode>(I)>(), true) : false) || ...);
}
template <typename F>
void WithBlendMode(uint8_t Mode, F&& Fn) {
  WithBlendModeImpl(BlendModeIndex(Mode), Fn, std::make_integer_sequence<int, BlendModeCount>{});
}

// ---------------------------------------------------------------------------
// Single-pixel steps through CurrentBlendFunc (R = its result).

// Base := R.
inline void BlendPixel(TRGB& Base, const TRGB& Blend) {
  CurrentBlendFunc(Base, Blend);
  Base = BlendResult;
}
// Percent >= 100: Base := R; else a += Percent (r - a) div 100.
inline void BlendPixelPercent(TRGB& Base, const TRGB& Blend, int Percent) {
  CurrentBlendFunc(Base, Blend);
  BlendTRGBPercent(Base, BlendResult, Percent);
}
// Mask byte 0: Base := R; else a += (r - a) (255 - m) div 255.
inline void BlendPixelMask(TRGB& Base, const TRGB& Blend, const TRGB& MaskPixel) {
  CurrentBlendFunc(Base, Blend);
  BlendTRGBMask(Base, BlendResult, MaskPixel);
}
inline void BlendPixelMaskPercent(TRGB& Base, const TRGB& Blend, const TRGB& MaskPixel, int Percent) {
  CurrentBlendFunc(Base, Blend);
  BlendTRGBMaskPercent(Base, BlendResult, MaskPixel, Percent);
}
// Alpha >= 255: Base := R; else a += Alpha (r - a) div 255.
inline void BlendPixelAlpha(TRGB& Base, const TRGB& Blend, int Alpha) {
  CurrentBlendFunc(Base, Blend);
  BlendTRGBAlpha(Base, BlendResult, Alpha);
}

// a := a + Percent (r - a) div Scale, clamped; a negative weight pushes away from R.
inline void MixTRGBSigned(TRGB& D, const TRGB& R, int Weight, int Scale) {
  D.Blue = ClampByte(D.Blue + Weight * (R.Blue - D.Blue) / Scale);
  D.Green = ClampByte(D.Green + Weight * (R.Green - D.Green) / Scale);
  D.Red = ClampByte(D.Red + Weight * (R.Red - D.Red) / Scale);
}
// Percent -100..100.
inline void BlendPixelPercentSigned(TRGB& Base, const TRGB& Blend, int Percent) {
  CurrentBlendFunc(Base, Blend);
  MixTRGBSigned(Base, BlendResult, Percent, 100);
}
// Alpha -255..255.
inline void BlendPixelAlphaSigned(TRGB& Base, const TRGB& Blend, int Alpha) {
  CurrentBlendFunc(Base, Blend);
  MixTRGBSigned(Base, BlendResult, Alpha, 255);
}

// The rectangle routines run 32 bytes at a time where the processor has the 256-bit
// integer instructions (the results are the same to the bit). Switching them off
// leaves the plain loops, which tests compare them with; they cannot be switched on
// where the processor lacks them. BlendWideLoops tells whether they are in use.
bool BlendWideLoops();
void SetBlendWideLoops(bool Enabled);
// The gamma modes (23 to 25) go further where the processor has the 512-bit
// instructions with byte permutes: they evaluate the power in single precision, 64
// bytes at a time, instead of reading their table (again the same bytes). These
// loops are used only while the wide ones are; switching them off leaves the 256-bit
// table loops.
bool BlendWidestLoops();
void SetBlendWidestLoops(bool Enabled);

// ---------------------------------------------------------------------------
// Rectangle routines. A mask is a grey 24-bit bitmap aligned with the source and read
// at the source pixel (0 applies fully, 255 leaves the destination); none or an empty
// one means no mask. Opacity is a percent: below 1 nothing, above 100 counts as 100.

// Src's SrcRect drawn with its top-left at (X, Y) of Dest, within DestClip.
void BlendRect24(const TBitmap* Src, const TRect& SrcRect, TBitmap* Dest, int X, int Y, const TRect& DestClip,
                 int Opacity, const TBitmap* Mask, uint8_t Mode);
// Src's SrcRect stretched (nearest pixel, top-left corners aligned) into DestRect.
void BlendStretchRect24(const TBitmap* Src, const TRect& SrcRect, TBitmap* Dest, const TRect& DestRect,
                        const TRect& DestClip, int Opacity, const TBitmap* Mask, uint8_t Mode);
// Src drawn through Transformation, its bounds scaled into DestRect.
void BlendTransformRect24(const TBitmap* Src, TBitmap* Dest, const TRect& DestRect, const TRect& DestClip,
                          TTransformation& Transformation, int Opacity, const TBitmap* Mask, uint8_t Mode);
// Color blended over Rect by Amount percent (-100..100; negative moves away from it).
void BlendColorRect24(TColor Color, int Amount, TBitmap* Bitmap, const TRect& Rect, uint8_t Mode);
