/*
 * Works on layers held as a 24-bit colour bitmap plus a mask in which 0 is opaque and 255 fully
 * transparent. It splits graphics into such a pair and joins them again, and it resizes,
 * transforms, crops and flips them. Splitting, joining and the invalid-data message go through a
 * global set of hooks when these are installed, otherwise through the defaults here. Resizing and
 * transforming first spread visible colours into the transparent pixels near an edge, because
 * interpolation would otherwise mix hidden colours into the visible border. Many functions replace
 * the contents of the bitmaps passed to them.
 */
#include "document/LayerUtils.h"
#include "platform/ProgramState.h"

#include <algorithm>
#include <cmath>

#include "pixel/BmpData24.h"
#include "pixel/FilterEvent.h"
#include "pixel/ImgUtils.h"
#include "pixel/ImgUtils24.h"
#include "pixel/Mask24.h"
#include "pixel/RectUtils.h"
#include "pixel/Rotation24.h"
#include "pixel/StretchEx.h"
#include "pixel/TransformFunc.h"
#include "platform/Arith.h"

TLayerUtilsHooks LayerUtilsHooks;

void ResetLayerUtilsHooks() { LayerUtilsHooks = TLayerUtilsHooks{}; }

// Without a hook nothing is shown and the result is 0.
int ShowInvalidDataMessage() {
  return LayerUtilsHooks.ShowInvalidDataMessage ? LayerUtilsHooks.ShowInvalidDataMessage() : 0;
}

bool IsMaskOpaque(const TBitmap* Mask) { return IsMaskUniform(Mask, 0, NoClipRect); }

// Only the value 255 counts, so 254 gives false. A missing mask, one that is not 24-bit and a
// point outside it also give false, unlike SpreadEdgeColors, which treats points outside its
// rectangle as transparent.
bool IsMaskTransparentAt(const TBitmap* Mask, int X, int Y) {
  if (!Mask || Mask->Empty() || Mask->PixelFormat() != TPixelFormat::pf24bit) return false;
  if (X < 0 || Y < 0 || X >= Mask->Width() || Y >= Mask->Height()) return false;
  return RGBRow(Mask, Y)[X].Blue == 255;
}

void InitLayerBitmap(TBitmap* Bitmap, int Width, int Height, TColor Color) {
  SetBitmap24(Bitmap, Width, Height, Color);
}

// The range 255 to 255 limits the white paint to fully transparent pixels; partly transparent edge
// pixels keep their colours.
void ClearMaskedPixels(TBitmap* Bitmap, const TBitmap* Mask) {
  if (!Mask || Mask->Empty()) return;
  PaintColorMaskRange24(Mask, NoClipRect, Bitmap, 0, 0, NoClipRect, clWhite, 255, 255);
}

// The image is not scaled: it is placed with its corner at X, Y on a white canvas of the new size,
// which then replaces the bitmap's contents.
void ResizeCanvasBitmap(TBitmap* Bitmap, int Width, int Height, int X, int Y) {
  if (!Bitmap || Bitmap->Empty()) return;
  TBitmap Canvas;
  SetBitmap24(&Canvas, Width, Height, clWhite);
  CopyBitmap24At(Bitmap, &Canvas, X, Y);
  Bitmap->Assign(&Canvas);
}

// Gives each fully transparent pixel in Rect the colour of a pixel with a mask value below 255
// that lies on the outline of the square reaching Radius pixels each way. Pixels inside that
// outline are not looked at, and a pixel with no hit keeps its colour. The mask itself is
// unchanged.
void SpreadEdgeColors(TBitmap* Bitmap, const TBitmap* Mask, int Radius, TRect Rect) {
  if (Radius < 1 || !Bitmap || !Mask || Bitmap->Empty() || Bitmap->PixelFormat() != TPixelFormat::pf24bit ||
      Mask->PixelFormat() != TPixelFormat::pf24bit)
    return;
  if (Mask->Width() < Bitmap->Width() || Mask->Height() < Bitmap->Height()) return;
  // Cutting Rect to the bitmap, after the check that the mask is at least as large, keeps the row
  // accesses below within both images.
  if (!IntersectRect(Rect, NormalizeRect(Rect), BitmapRect(Bitmap))) return;
  const TRect R = Rect;
  // Mask value at (X, Y); outside Rect everything reads transparent.
  auto MaskAt = [&](int X, int Y) -> int {
    if (X < R.Left || X >= R.Right || Y < R.Top || Y >= R.Bottom) return 255;
    return RGBRow(Mask, Y)[X].Blue;
  };
  // Working in place is independent of the scan order: colours are read only where the mask is
  // below 255 and written only where it is 255, so a spread colour never becomes a source.
  for (int y = R.Top; y < R.Bottom; ++y) {
    const TRGB* M = RGBRow(Mask, y);
    TRGB* Row = RGBRow(Bitmap, y);
    for (int x = R.Left; x < R.Right; ++x) {
      if (M[x].Blue != 255) continue;
      bool Found = false;
      TRGB C;
      // The break leaves only the loop over the four points, so a hit at a later k replaces an
      // earlier one. With Radius 2, k runs from -2 to 2 and makes up to 20 probes, the corners
      // being probed twice.
      for (int k = -Radius; k <= Radius; ++k) {
        const TPoint Ring[4] = {{x + k, y - Radius}, {x + k, y + Radius}, {x - Radius, y + k}, {x + Radius, y + k}};
        for (const TPoint& P : Ring) {
          if (MaskAt(P.X, P.Y) < 255) {
            C = RGBRow(Bitmap, P.Y)[P.X];
            Found = true;
            break;
          }
        }
      }
      if (Found) Row[x] = C;
    }
  }
  Bitmap->Changed();
}

// The reach that SpreadEdgeColors needs for a resize: 0 (no spreading) at unchanged size, 2 when
// both sides grow, otherwise the largest change factor of either side, rounded up and at most 77.
// For example, 1000 x 800 to 250 x 400 gives factors 4 and 2, so the radius is 4.
int SpreadRadius(const TBitmap* B, int Width, int Height) {
  if (!B || B->Empty() || Width < 1 || Height < 1) return 0;
  const double sx = static_cast<double>(Width) / B->Width();
  const double sy = static_cast<double>(Height) / B->Height();
  if (sx == 1 && sy == 1) return 0;
  if (sx > 1 && sy > 1) return 2;
  const double M = std::max(std::max(sx, 1 / sx), std::max(sy, 1 / sy));
  return std::min(Ceil(M), 77);
}

namespace {

// Without the file library's converters: a 32-bit graphic gives its alpha as the mask
// (none when the alpha is 0 everywhere), a keyed one the mask of its key colour, any
// other the plain 24-bit colours.
int DefaultSplit(const TBitmap* Graphic, TBitmap* Bitmap, TBitmap* Mask) {
  if (!Graphic || !Bitmap || !Mask) return 0;
  const int W = Graphic->Width(), H = Graphic->Height();
  Mask->Assign(nullptr);
  Mask->SetPixelFormat(TPixelFormat::pf24bit);
  if (Graphic->PixelFormat() == TPixelFormat::pf32bit) {
    Bitmap->Assign(nullptr);
    Bitmap->SetPixelFormat(TPixelFormat::pf24bit);
    Bitmap->SetSize(W, H);
    Mask->SetSize(W, H);
    bool AnyAlpha = false;
    for (int Y = 0; Y < H; ++Y) {
      const uint8_t* S = Graphic->ScanLine(Y);
      uint8_t* C = Bitmap->ScanLine(Y);
      uint8_t* M = Mask->ScanLine(Y);
      for (int X = 0; X < W; ++X, S += 4, C += 3, M += 3) {
        C[0] = S[0];
        C[1] = S[1];
        C[2] = S[2];
        // Alpha and mask run in opposite directions: alpha 255 becomes 0, alpha 200 becomes 55.
        M[0] = M[1] = M[2] = uint8_t(255 - S[3]);
        AnyAlpha = AnyAlpha || S[3] != 0;
      }
    }
    if (AnyAlpha) return 2;
    Mask->Assign(nullptr);
    return 0;
  }
  const bool Keyed = Graphic->Transparent;
  const TColor Key = Keyed ? ColorToRGB(Graphic->TransparentColor()) : clNone;
  Bitmap->Assign(Graphic);
  Bitmap->SetPixelFormat(TPixelFormat::pf24bit);
  // From here on the transparency is carried by the mask alone, so the colour bitmap must not be
  // keyed as well.
  Bitmap->Transparent = false;
  if (!Keyed) return 0;
  Mask->SetSize(W, H);
  const uint8_t KB = uint8_t(GetBValue(Key)), KG = uint8_t(GetGValue(Key)), KR = uint8_t(GetRValue(Key));
  for (int Y = 0; Y < H; ++Y) {
    const uint8_t* C = Bitmap->ScanLine(Y);
    uint8_t* M = Mask->ScanLine(Y);
    for (int X = 0; X < W; ++X, C += 3, M += 3)
      M[0] = M[1] = M[2] = (C[0] == KB && C[1] == KG && C[2] == KR) ? 255 : 0;
  }
  return 1;
}

// Colours and 255 - mask as alpha in a 32-bit bitmap (opaque without a mask).
void DefaultJoin(const TBitmap* Bitmap, const TBitmap* Mask, TBitmap* Dest) {
  if (!Bitmap || !Dest) return;
  const int W = Bitmap->Width(), H = Bitmap->Height();
  TBitmap Colours;
  Colours.Assign(Bitmap);
  Colours.SetPixelFormat(TPixelFormat::pf24bit);
  // A mask of another size or pixel format is ignored, which makes the result opaque.
  const bool HasMask = Mask && !Mask->Empty() && Mask->Width() == W && Mask->Height() == H &&
                       Mask->PixelFormat() == TPixelFormat::pf24bit;
  Dest->Assign(nullptr);
  Dest->SetPixelFormat(TPixelFormat::pf32bit);
  Dest->SetSize(W, H);
  for (int Y = 0; Y < H; ++Y) {
    const uint8_t* C = Colours.ScanLine(Y);
    const uint8_t* M = HasMask ? Mask->ScanLine(Y) : nullptr;
    uint8_t* D = Dest->ScanLine(Y);
    for (int X = 0; X < W; ++X, C += 3, D += 4) {
      D[0] = C[0];
      D[1] = C[1];
      D[2] = C[2];
      D[3] = M ? uint8_t(255 - M[X * 3]) : 255;
    }
  }
}

}  // namespace

int SplitLayerBitmap(const TBitmap* Graphic, TBitmap* Bitmap, TBitmap* Mask) {
  return LayerUtilsHooks.SplitBitmapMask ? LayerUtilsHooks.SplitBitmapMask(Graphic, Bitmap, Mask)
                                         : DefaultSplit(Graphic, Bitmap, Mask);
}

void JoinLayerBitmap(const TBitmap* Bitmap, const TBitmap* Mask, TBitmap* Dest) {
  if (LayerUtilsHooks.JoinBitmap32)
    LayerUtilsHooks.JoinBitmap32(Bitmap, Mask, Dest, false);
  else
    DefaultJoin(Bitmap, Mask, Dest);
}

// Handles one bitmap, so a layer's mask needs a second call with the same Code. Codes 2 and 3
// exchange width and height; a code outside 0 to 4 changes nothing.
void FlipRotateBitmap(TBitmap* Bitmap, int Code) {
  if (!Bitmap || Bitmap->Empty()) return;
  switch (Code) {
    case 0: FlipBitmapVertical(Bitmap); break;
    case 1: FlipBitmapHorizontal(Bitmap); break;
    case 2: RotateBitmap90(Bitmap, true); break;
    case 3: RotateBitmap90(Bitmap, false); break;
    case 4: RotateBitmap180(Bitmap); break;
    default: break;
  }
}

void ShiftBitmap(TBitmap* Bitmap, int DX, int DY, bool Wrap) {
  if (!Bitmap || Bitmap->Empty()) return;
  OffsetBitmap(Bitmap, DX, DY, Wrap);
}

// With no sources given, both bitmaps are resized in place, using filter 5.
void ScaleLayerBitmaps(int Width, int Height, TBitmap* Bitmap, TBitmap* Mask) {
  ResizeLayerBitmaps(Width, Height, 5, nullptr, nullptr, Bitmap, Mask);
}

namespace {

bool Usable(const TBitmap* B) { return B && !B->Empty(); }

// Reads from Src when it holds an image, otherwise resizes Dest from its own contents.
void ResizePlane(int Width, int Height, uint8_t Mode, TBitmap* Src, TBitmap* Dest) {
  if (!Usable(Src)) ResizeBitmap24(Width, Height, Mode, Dest);
  else StretchBitmap24(Width, Height, Mode, Src, Dest);
}

// Mode 0 and targets one pixel wide or high take the nearest-pixel stretch; other modes number a
// resampling filter, and one beyond the filter count falls back to 5.
void ResizeBitmapPlane(int Width, int Height, uint8_t Mode, TBitmap* Src, TBitmap* Dest) {
  if (Mode == 0 || Width <= 1 || Height <= 1) {
    ResizePlane(Width, Height, static_cast<uint8_t>(TStretchMode::smNearest), Src, Dest);
    return;
  }
  const uint8_t Filter = Mode < ResampleFilterCount ? Mode : 5;
  if (!Usable(Src)) ResampleBitmapInPlace(Width, Height, Filter, 0, Dest);
  else ResampleBitmap(Width, Height, Filter, 0, Src, Dest);
}

}  // namespace

// Each plane comes from its source if usable, otherwise from the destination itself. Without a
// usable DestMask only the colours are resized, even if SrcMask is given.
void ResizeLayerBitmaps(int Width, int Height, uint8_t Mode, TBitmap* SrcBitmap, TBitmap* SrcMask,
                        TBitmap* DestBitmap, TBitmap* DestMask) {
  if (!DestBitmap) return;
  if (!Usable(DestMask)) {
    ResizeBitmapPlane(Width, Height, Mode, SrcBitmap, DestBitmap);
    return;
  }
  // An opaque mask stays opaque at any size, so it is simply recreated in black, and with no
  // hidden colours the spreading is not needed.
  if (IsMaskOpaque(Usable(SrcMask) ? SrcMask : DestMask)) {
    ResizeBitmapPlane(Width, Height, Mode, SrcBitmap, DestBitmap);
    InitLayerBitmap(DestMask, std::max(Width, 0), std::max(Height, 0), clBlack);
    return;
  }
  TProgressPasses Passes(2);
  TBitmap* B = Usable(SrcBitmap) ? SrcBitmap : DestBitmap;
  TBitmap* M = Usable(SrcMask) ? SrcMask : DestMask;
  // This must come before either resize, while B and M still have their old sizes. It writes into
  // B, so a given SrcBitmap has its hidden pixels changed too.
  SpreadEdgeColors(B, M, SpreadRadius(B, Width, Height), NoClipRect);
  ResizePlane(Width, Height, Mode == 0 ? static_cast<uint8_t>(TStretchMode::smNearest) : static_cast<uint8_t>(TStretchMode::smBilinear), SrcMask, DestMask);
  ResizeBitmapPlane(Width, Height, Mode, SrcBitmap, DestBitmap);
}

void TransformLayerBitmaps(TBitmap* Bitmap, TBitmap* Mask, TTransformation* T) {
  if (!Usable(Bitmap) || !Usable(Mask) || !T) return;
  TProgressPasses Passes(2);
  // Moving the transformation to the origin first lets the Right and Bottom of its bounds serve as
  // the new width and height. The caller's T stays moved.
  T->GoToOrigin();
  // Needs the mask as it was before the transformation, so it precedes the assignment to Mask
  // below.
  SpreadEdgeColors(Bitmap, Mask, 2, NoClipRect);
  const TRect B = T->GetBounds();
  TBitmap Temp;
  InitLayerBitmap(&Temp, std::max(B.Right, 0), std::max(B.Bottom, 0), clWhite);
  TransformBitmapSmooth(Mask, &Temp, T, true, true);
  Mask->Assign(&Temp);
  TransformBitmapSmooth(Bitmap, &Temp, T, true, false);
  Bitmap->Assign(&Temp);
  ClearMaskedPixels(Bitmap, Mask);
}

void AutoCropLayerBitmaps(TBitmap* Bitmap, TBitmap* Mask, TPoint& Pos) {
  if (!Usable(Mask)) return;
  // The rectangle comes from the mask alone and is applied to both bitmaps, so they are expected
  // to have the same size. An empty result leaves the layer as it is.
  const TRect R = GetAutoCropRect(Mask, 0, clWhite);
  if (R.IsEmpty() || R == BitmapRect(Mask)) return;
  if (Usable(Bitmap)) CropBitmap(Bitmap, R);
  CropBitmap(Mask, R);
  // Moves the layer by what was cut at the left and top, so the remaining pixels keep their place:
  // Pos (10, 20) with a crop starting at (5, 3) becomes (15, 23).
  Pos = {Pos.X + R.Left, Pos.Y + R.Top};
}

// The state of this unit goes back to its start values with the program's.
namespace {
// The constant exists for its initialiser, which registers the reset during static initialisation.
const bool StateResetRegistered = RegisterStateReset(ResetLayerUtilsHooks);
}  // namespace
