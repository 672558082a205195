/*
 * Draws bitmaps and colours through a blend mode, clipping first, choosing one compiled pixel loop
 * for the whole call, then running it over spans of pixels. Plain loops come from a table indexed
 * by mode and mixing step; SpanOf replaces them with wide ones when the processor flags allow. The
 * stretched and transformed routines first gather the source and mask pixels into row buffers, so
 * that the same loops serve them all. Six modes read tables of 65536 results built on first use
 * and shared by all threads. SetBlendMode also leaves the process-wide function set for callers
 * that work pixel by pixel.
 */
#include "pixel/BlendData24.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "pixel/BlendData24Loops.h"
#include "pixel/FastDiv.h"
#include "pixel/Parallel.h"
#include "pixel/RectUtils.h"
#include "pixel/TransformData.h"

// Null until the first SetBlendMode, so one must come before any single-pixel step.
TBlendFunc CurrentBlendFunc = nullptr;
// One result for the whole process: two threads stepping through CurrentBlendFunc at once would
// overwrite each other's pixel, so such steps belong on one thread.
TRGB BlendResult;

// ---------------------------------------------------------------------------
// Per-pixel functions

namespace blend_detail {

// Splits both pixels into hue, saturation and value, then rebuilds one from a mix of the two sets.
// The mode says which parts come from B and which stay from A.
TRGB BlendHSV(TBlendMode Mode, const TRGB& A, const TRGB& B) {
  int HA, SA, VA, HB, SB, VB;
  RGBToHSV(A.Red, A.Green, A.Blue, HA, SA, VA);
  RGBToHSV(B.Red, B.Green, B.Blue, HB, SB, VB);
  int R, G, Bl;
  switch (Mode) {
    case TBlendMode::bmTeinte:
      // A blend pixel whose hue comes out as 0 leaves the base as it is.
      if (HB == 0) return A;
      HSVToRGB(HB, SA, VA, R, G, Bl);
      break;
    case TBlendMode::bmSaturation: HSVToRGB(HA, SB, VA, R, G, Bl); break;
    case TBlendMode::bmLuminosite: HSVToRGB(HA, SA, VB, R, G, Bl); break;
    default: HSVToRGB(HB, SB, VA, R, G, Bl); break;  // TBlendMode::bmCouleur
  }
  return MakeTRGB(ClampByte(R), ClampByte(G), ClampByte(Bl));
}

}  // namespace blend_detail

namespace {

// Computes one table entry for base A and blend B, both 0 to 255. The divisors B + 1 and 256 - B
// are at least 1, so no pair divides by zero. For bmDivide, A = 100 and B = 127 give 100 * 256 /
// 128 = 200; for bmDarken, A = 200 and B = 127 give 255 - 55 * 256 / 128 = 145.
int TableValue(int Mode, int A, int B) {
  switch (static_cast<TBlendMode>(Mode)) {
    case TBlendMode::bmDivide: return std::min(255, A * 256 / (B + 1));
    case TBlendMode::bmLighten: return std::min(255, A * 256 / (256 - B));
    case TBlendMode::bmDarken: return std::max(0, 255 - (255 - A) * 256 / (B + 1));
    // The exponent falls from 1 at B = 0 to 0 at B = 255, so a larger B lightens more. The added
    // 0.1 keeps the power's base above zero when A is 0.
    case TBlendMode::bmGLighten:
      if (B == 0) return A;
      if (B == 255) return 255;
      return Round(255 * std::pow((A + 0.1) / 255, (255 - B) / 255.0));
    case TBlendMode::bmGDarken:
      if (B == 255) return A;
      if (B == 0) return 0;
      return 255 - Round(255 * std::pow((255 - A + 0.1) / 255, B / 255.0));
    case TBlendMode::bmGHLight:
      // The two halves meet at the middle: B = 128 gives the exponent 256 / 256 = 1 and returns A,
      // and B = 129 starts lightening with 252 / 255. Smaller B darkens, larger B lightens.
      if (B > 128) {
        if (B == 255) return 255;
        return Round(255 * std::pow((A + 0.1) / 255, (510 - 2 * B) / 255.0));
      }
      if (B == 0) return 0;
      return 255 - Round(255 * std::pow((255 - A + 0.1) / 255, 2 * B / 256.0));
    default: return 0;
  }
}

// Three spare bytes after the table let the wide loops read four bytes at any entry.
using TTable = std::array<uint8_t, 65536 + 3>;

// Allocates a table the caller must keep or delete; BlendTable does one or the other. The braces
// zero the spare bytes.
const TTable* BuildTable(int Mode) {
  auto* T = new TTable{};
  for (int B = 0; B < 256; ++B)
    for (int A = 0; A < 256; ++A) (*T)[B * 256 + A] = ClampByte(TableValue(Mode, A, B));
  return T;
}

template <TBlendMode Mode>
void BlendFuncOf(const TRGB& Base, const TRGB& Blend) {
  // Static, so the mode's table is looked up on the first call only and not for each pixel.
  static const TBlendOp<Mode> Op;
  BlendResult = Op(Base, Blend);
}

// Expands to one function address per mode, in the order of the enum values, so a mode's number is
// its index.
template <int... I>
constexpr std::array<TBlendFunc, BlendModeCount> MakeFuncTable(std::integer_sequence<int, I...>) {
  return {&BlendFuncOf<static_cast<TBlendMode>(I)>...};
}
constexpr auto BlendFuncs = MakeFuncTable(std::make_integer_sequence<int, BlendModeCount>{});

}  // namespace

const uint8_t* BlendTable(int Mode) {
  // Built on first use; each lives as long as the program. Bands of one composition
  // may ask at once: the first table stored wins and the others are dropped.
  static std::atomic<const TTable*> Tables[BlendModeCount] = {};
  // This switch also guards the array below: a number that is not one of the six table modes
  // returns before Tables is indexed.
  switch (static_cast<TBlendMode>(Mode)) {
    case TBlendMode::bmDivide: case TBlendMode::bmLighten: case TBlendMode::bmDarken: case TBlendMode::bmGLighten: case TBlendMode::bmGDarken: case TBlendMode::bmGHLight: break;
    default: return nullptr;
  }
  const TTable* T = Tables[Mode].load(std::memory_order_acquire);
  if (!T) {
    const TTable* Built = BuildTable(Mode);
    // When another thread stored its table first, the exchange fails and loads that table into T,
    // so T is valid on both paths and only the losing copy is deleted.
    if (Tables[Mode].compare_exchange_strong(T, Built, std::memory_order_acq_rel)) T = Built;
    else delete Built;
  }
  return T->data();
}

void SetBlendMode(uint8_t Mode) { CurrentBlendFunc = BlendFuncs[BlendModeIndex(Mode)]; }

namespace {
bool& WideFlag();
bool WideAvailable();
bool& WidestFlag();
bool WidestAvailable();
}  // namespace

bool BlendWideLoops() { return WideFlag(); }
// A request to switch on is kept only if the processor qualifies; otherwise the flag stays false
// and SpanOf goes on using the plain loops.
void SetBlendWideLoops(bool Enabled) { WideFlag() = Enabled && WideAvailable(); }
bool BlendWidestLoops() { return WidestFlag(); }
void SetBlendWidestLoops(bool Enabled) { WidestFlag() = Enabled && WidestAvailable(); }

// ---------------------------------------------------------------------------
// Pixel loops: one compiled loop per mode and per way of mixing the result in (the
// plain ones in BlendData24Loops.h).

using namespace blend_loops;

namespace {

// Builds one mode's row of loops, one for each step value from 0 to StepCount - 1. SpanTable
// stacks these rows by mode, so the lookup is Spans[mode][step] and relies on the numbering of
// both enums.
template <TBlendMode Mode, int... Step>
constexpr std::array<TSpanProc, StepCount> SpanRow(std::integer_sequence<int, Step...>) {
  return {&BlendSpan<Mode, static_cast<TStep>(Step)>...};
}
template <int... Mode>
constexpr std::array<std::array<TSpanProc, StepCount>, BlendModeCount> SpanTable(std::integer_sequence<int, Mode...>) {
  return {SpanRow<static_cast<TBlendMode>(Mode)>(std::make_integer_sequence<int, StepCount>{})...};
}
constexpr auto Spans = SpanTable(std::make_integer_sequence<int, BlendModeCount>{});

// ---------------------------------------------------------------------------
// The wide loops (BlendData24Wide.cpp, BlendData24Widest.cpp) are chosen at run time
// where the processor has their instructions.

bool WideAvailable() {
#ifdef GW_WIDE_LOOPS
  // Needed before the feature queries if this is reached during static initialisation, before the
  // runtime has filled in the processor data.
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi2") && __builtin_cpu_supports("popcnt");
#else
  return false;
#endif
}

bool& WideFlag() {
  // Set from the processor on the first call and changed only through SetBlendWideLoops. SpanOf
  // reads it when a loop is chosen, so a change does not affect a loop already picked.
  static bool Flag = WideAvailable();
  return Flag;
}

bool WidestAvailable() {
#ifdef GW_WIDE_LOOPS
  __builtin_cpu_init();
  return WideAvailable() && __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
         __builtin_cpu_supports("avx512vbmi");
#else
  return false;
#endif
}

bool& WidestFlag() {
  static bool Flag = WidestAvailable();
  return Flag;
}

// The loop of one mode and step: the wide one where the processor has it.
TSpanProc SpanOf(uint8_t Mode, TStep Step) {
#ifdef GW_WIDE_LOOPS
  if (WideFlag()) {
    const int Index = BlendModeIndex(Mode);
    // Relies on the three gamma modes being neighbours in the enum. A null answer from
    // WidestPowerSpan falls through to the 256-bit loop.
    if (Index >= static_cast<int>(TBlendMode::bmGLighten) && Index <= static_cast<int>(TBlendMode::bmGHLight) && WidestFlag())
      if (const TSpanProc Power = WidestPowerSpan(Index, static_cast<int>(Step))) return Power;
    return WideSpan(Index, static_cast<int>(Step));
  }
#endif
  return Spans[BlendModeIndex(Mode)][static_cast<int>(Step)];
}

// Chooses the loop once for a whole call.
TSpanProc SelectSpan(uint8_t Mode, bool HasMask, int Opacity) {
  // At 100 percent or more the step without a percent is taken, which spares that arithmetic: a
  // mask with opacity 60 gives stMaskPercent, a mask with 100 gives stMask.
  const TStep Step = HasMask ? (Opacity >= 100 ? TStep::stMask : TStep::stMaskPercent) : (Opacity >= 100 ? TStep::stPlain : TStep::stPercent);
  return SpanOf(Mode, Step);
}

bool HasPixels(const TBitmap* B) { return B && !B->Empty(); }

// The routines work on 24-bit bitmaps only.
bool Is24(const TBitmap* B) { return B && B->PixelFormat() == TPixelFormat::pf24bit; }

}  // namespace

TSpanProc blend_loops::ChooseSpan(uint8_t Mode, bool HasMask, int Opacity) {
  return SelectSpan(Mode, HasMask, Opacity);
}

// Cuts the source to its bitmap and the destination to its clip, then runs the chosen loop row by
// row. All the clipping comes before the first row pointer, because the loop itself is given only
// pointers and a width.
void BlendRect24(const TBitmap* Src, const TRect& SrcRect, TBitmap* Dest, int X, int Y, const TRect& DestClip,
                 int Opacity, const TBitmap* Mask, uint8_t Mode) {
  if (Opacity < 1 || !Is24(Src) || !Is24(Dest)) return;
  Opacity = std::min(Opacity, 100);
  TRect SR = SrcRect;
  ClipRectToBitmap(SR, Src);
  if (SR.IsEmpty()) return;
  TRect DC = DestClip;
  ClipRectToBitmap(DC, Dest);
  if (!IntersectRect(DC, DC, Bounds(X, Y, SR.Width(), SR.Height()))) return;
  if (!HasPixels(Mask)) Mask = nullptr;
  if (Mask) {
    // Pixels beyond a mask that is too small are left alone.
    if (!Is24(Mask)) return;
    // The mask shares the source's coordinates, so its corner falls at (X - SR.Left, Y - SR.Top):
    // with X = 50 and SR.Left = 10, mask column 0 lies over destination column 40.
    if (!IntersectRect(DC, DC, Bounds(X - SR.Left, Y - SR.Top, Mask->Width(), Mask->Height()))) return;
  }
  SetBlendMode(Mode);
  const TSpanProc Span = SelectSpan(Mode, Mask != nullptr, Opacity);
  // Source column under the first drawn pixel: DC.Left = 60, X = 50 and SR.Left = 10 give 20. The
  // mask is read at the same column.
  const int SX = DC.Left - X + SR.Left;
  for (int y = DC.Top; y < DC.Bottom; ++y) {
    const int SY = y - Y + SR.Top;
    Span(RGBRow(Dest, y) + DC.Left, RGBRow(Src, SY) + SX, Mask ? RGBRow(Mask, SY) + SX : nullptr, DC.Width(),
         Opacity);
  }
}

void BlendStretchRect24(const TBitmap* Src, const TRect& SrcRect, TBitmap* Dest, const TRect& DestRect,
                        const TRect& DestClip, int Opacity, const TBitmap* Mask, uint8_t Mode) {
  if (Opacity < 1 || !Is24(Src) || !Is24(Dest)) return;
  Opacity = std::min(Opacity, 100);
  TRect SR = SrcRect;
  ClipRectToBitmap(SR, Src);
  if (SR.IsEmpty() || DestRect.IsEmpty()) return;
  TRect DC = DestClip;
  ClipRectToBitmap(DC, Dest);
  if (DC.IsEmpty()) return;
  SetBlendMode(Mode);
  // Equal sizes need no resampling, so the direct routine reads the source rows in place without
  // the gathering buffers.
  if (SR.Width() == DestRect.Width() && SR.Height() == DestRect.Height()) {
    BlendRect24(Src, SR, Dest, DestRect.Left, DestRect.Top, DestClip, Opacity, Mask, Mode);
    return;
  }
  // Destination pixels per source pixel; dividing by it goes back to the source. With a source 10
  // wide from column 5 and a destination 20 wide from column 100, the factor is 2 and column 107
  // reads Trunc(7 / 2 + 5) = 8.
  const double SXF = double(RectWidthAbs(DestRect)) / RectWidthAbs(SR);
  const double SYF = double(RectHeightAbs(DestRect)) / RectHeightAbs(SR);
  if (!IntersectRect(DC, DC, DestRect)) return;
  if (!HasPixels(Mask)) Mask = nullptr;
  if (Mask && !Is24(Mask)) return;

  const int W = DC.Width();
  std::vector<int> Cols(W);
  // The column map is worked out once for all rows. The limit SR.Right - 1 keeps a rounding error
  // in the division from reading past the source.
  for (int i = 0; i < W; ++i)
    Cols[i] = std::min(Trunc((DC.Left + i - DestRect.Left) / SXF + SR.Left), SR.Right - 1);
  std::vector<TRGB> SBuf(W), MBuf(Mask ? W : 0);
  const TSpanProc Span = SelectSpan(Mode, Mask != nullptr, Opacity);
  // No source row is -1, so the first pass always fills the buffers.
  int Gathered = -1;
  for (int y = DC.Top; y < DC.Bottom; ++y) {
    const int SY = std::min(Trunc((y - DestRect.Top) / SYF + SR.Top), SR.Bottom - 1);
    if (SY != Gathered) {
      // Rows that read the same source row share one gathered copy.
      const TRGB* S = RGBRow(Src, SY);
      for (int i = 0; i < W; ++i) SBuf[i] = S[Cols[i]];
      if (Mask) {
        const bool RowIn = SY < Mask->Height();
        const TRGB* M = RowIn ? RGBRow(Mask, SY) : nullptr;
        // Pixels beyond the mask count as 255, which leaves the destination alone, the same effect
        // as the mask clipping in BlendRect24.
        for (int i = 0; i < W; ++i) MBuf[i] = RowIn && Cols[i] < Mask->Width() ? M[Cols[i]] : TRGB{255, 255, 255};
      }
      Gathered = SY;
    }
    Span(RGBRow(Dest, y) + DC.Left, SBuf.data(), Mask ? MBuf.data() : nullptr, W, Opacity);
  }
}

namespace {

// The general transformed drawing; T is the transformation's own class, so that
// Reverse is called directly.
template <typename T>
void BlendTransformed(const TBitmap* Src, TBitmap* Dest, const TRect& DestRect, TRect DC, T& Tr, int Opacity,
                      const TBitmap* Mask, TSpanProc Span) {
  const TRect Bd = Tr.GetBounds();
  const double SXF = double(DestRect.Width()) / Bd.Width();
  const double SYF = double(DestRect.Height()) / Bd.Height();
  // Offset between the unscaled destination and the transformation's own space. With DestRect.Left
  // = 100, a factor of 2 and Bd.Left = 10, OX is 50 - 10 = 40, so destination column 100 maps to
  // 50 - 40 = 10, the left edge of the bounds.
  const int OX = Round(DestRect.Left / SXF) - Bd.Left;
  const int OY = Round(DestRect.Top / SYF) - Bd.Top;
  if (!IntersectRect(DC, DC, DestRect)) return;

  // What can be read: the transformation's source, within the bitmap and the mask.
  TRect Readable;
  IntersectRect(Readable, Tr.SrcRect(), BitmapRect(Src));
  if (Mask) IntersectRect(Readable, Readable, BitmapRect(Mask));
  if (Readable.IsEmpty()) return;

  const int W = DC.Width();
  std::vector<int> TX(W);
  for (int i = 0; i < W; ++i) TX[i] = Round((DC.Left + i) / SXF) - OX;
  // Indexed by the absolute source row, but filled only for readable rows; the Covered test below
  // must pass before an entry is used.
  std::vector<const TRGB*> SRows(Src->Height()), MRows(Mask ? Mask->Height() : 0);
  for (int v = Readable.Top; v < Readable.Bottom; ++v) {
    SRows[v] = RGBRow(Src, v);
    if (Mask) MRows[v] = RGBRow(Mask, v);
  }
  // Rows are independent: bands of rows run on the cores, each with its own buffers.
  Parallel::ForBands(DC.Height(), Parallel::RowsPerBand(W), [&](int Begin, int End) {
    std::vector<TRGB> SBuf(W), MBuf(Mask ? W : 0);
    std::vector<uint8_t> Covered(W);
    for (int y = DC.Top + Begin; y < DC.Top + End; ++y) {
      const int TY = Round(y / SYF) - OY;
      for (int i = 0; i < W; ++i) {
        double FX, FY;
        // Bands call this at the same time on one shared object, so a Reverse that changed the
        // transformation's state would be a data race.
        Tr.Reverse(TX[i], TY, FX, FY);
        // Far-away (or undefined) points are outside before they are rounded.
        if (!(FX > -1e9 && FX < 1e9 && FY > -1e9 && FY < 1e9)) {
          Covered[i] = 0;
          continue;
        }
        // The limit of 1e9 just tested keeps both values within the range of an int.
        const int U = RoundFast(FX), V = RoundFast(FY);
        Covered[i] = U >= Readable.Left && U < Readable.Right && V >= Readable.Top && V < Readable.Bottom;
        if (Covered[i]) {
          SBuf[i] = SRows[V][U];
          if (Mask) MBuf[i] = MRows[V][U];
        }
      }
      TRGB* D = RGBRow(Dest, y) + DC.Left;
      // Hands the loop unbroken runs of covered pixels, since the buffers hold nothing valid
      // elsewhere: coverage 0, 1, 1, 0, 1 makes one call for two pixels from 1 and another for the
      // pixel at 4.
      for (int i = 0; i < W;) {
        if (!Covered[i]) {
          ++i;
          continue;
        }
        int j = i + 1;
        while (j < W && Covered[j]) ++j;
        Span(D + i, SBuf.data() + i, Mask ? MBuf.data() + i : nullptr, j - i, Opacity);
        i = j;
      }
    }
  });
}

}  // namespace

void BlendTransformRect24(const TBitmap* Src, TBitmap* Dest, const TRect& DestRect, const TRect& DestClip,
                          TTransformation& Transformation, int Opacity, const TBitmap* Mask, uint8_t Mode) {
  if (Opacity < 1 || !Is24(Src) || !Is24(Dest)) return;
  Opacity = std::min(Opacity, 100);
  if (Transformation.SrcRect().IsEmpty() || DestRect.IsEmpty()) return;
  TRect DC = DestClip;
  ClipRectToBitmap(DC, Dest);
  if (DC.IsEmpty()) return;
  // Done once here on the calling thread, ahead of the queries below and of the bands that share
  // the object.
  Transformation.Prepare();
  SetBlendMode(Mode);
  // A mapping that flattens the source has nothing to draw.
  if (Transformation.IsSingular()) return;
  if (Transformation.TanslateOnly() || Transformation.ScaleOnly()) {
    // The stretch keeps the source's orientation: a mirror takes the general path.
    TRectVertices V;
    Transformation.GetVertices(V);
    // Corner 1 left of corner 0, or corner 3 above it, means a mirrored image, which the stretch
    // would draw unmirrored.
    if (V[1].X >= V[0].X && V[3].Y >= V[0].Y) {
      BlendStretchRect24(Src, Transformation.SrcRect(), Dest, DestRect, DestClip, Opacity, Mask, Mode);
      return;
    }
  }
  if (!HasPixels(Mask)) Mask = nullptr;
  if (Mask && !Is24(Mask)) return;
  const TSpanProc Span = SelectSpan(Mode, Mask != nullptr, Opacity);
  // Finding the concrete class once lets the per-pixel Reverse calls be compiled for it; other
  // classes use the base type in the last branch.
  if (auto* A = dynamic_cast<TAffineTransformation*>(&Transformation))
    BlendTransformed(Src, Dest, DestRect, DC, *A, Opacity, Mask, Span);
  else if (auto* P = dynamic_cast<TProjectiveTransformation*>(&Transformation))
    BlendTransformed(Src, Dest, DestRect, DC, *P, Opacity, Mask, Span);
  else
    BlendTransformed(Src, Dest, DestRect, DC, Transformation, Opacity, Mask, Span);
}

void BlendColorRect24(TColor Color, int Amount, TBitmap* Bitmap, const TRect& Rect, uint8_t Mode) {
  if (Amount == 0 || !Is24(Bitmap)) return;
  Amount = std::clamp(Amount, -100, 100);
  TRect R = Rect;
  ClipRectToBitmap(R, Bitmap);
  if (R.IsEmpty()) return;
  const TRGB C = ColorToTRGB(Color);
  SetBlendMode(Mode);
  // Negative amounts need the signed step, as the result moves away from the colour: -30 takes
  // stPercentSigned, 30 takes stPercent and 100 the plain step.
  const TStep Step = Amount == 100 ? TStep::stPlain : (Amount < 0 ? TStep::stPercentSigned : TStep::stPercent);
  const TSpanProc Span = SpanOf(Mode, Step);
  // One row of the colour stands in for a source bitmap and is reused for every destination row.
  const std::vector<TRGB> Row(R.Width(), C);
  for (int y = R.Top; y < R.Bottom; ++y) Span(RGBRow(Bitmap, y) + R.Left, Row.data(), nullptr, R.Width(), Amount);
}

