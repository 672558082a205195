#include "pixel/BlendData24.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "pixel/RectUtils.h"
#include "pixel/TransformData.h"

TBlendFunc CurrentBlendFunc = nullptr;
TRGB BlendResult;

// ---------------------------------------------------------------------------
// Per-pixel functions

namespace blend_detail {

TRGB BlendHSV(int Mode, const TRGB& A, const TRGB& B) {
  int HA, SA, VA, HB, SB, VB;
  RGBToHSV(A.Red, A.Green, A.Blue, HA, SA, VA);
  RGBToHSV(B.Red, B.Green, B.Blue, HB, SB, VB);
  int R, G, Bl;
  switch (Mode) {
    case bmTeinte:
      if (HB == 0) return A;
      HSVToRGB(HB, SA, VA, R, G, Bl);
      break;
    case bmSaturation: HSVToRGB(HA, SB, VA, R, G, Bl); break;
    case bmLuminosite: HSVToRGB(HA, SA, VB, R, G, Bl); break;
    default: HSVToRGB(HB, SB, VA, R, G, Bl); break;  // bmCouleur
  }
  return MakeTRGB(ClampByte(R), ClampByte(G), ClampByte(Bl));
}

}  // namespace blend_detail

namespace {

int TableValue(int Mode, int A, int B) {
  switch (Mode) {
    case bmDivide: return std::min(255, A * 256 / (B + 1));
    case bmLighten: return std::min(255, A * 256 / (256 - B));
    case bmDarken: return std::max(0, 255 - (255 - A) * 256 / (B + 1));
    case bmGLighten:
      if (B == 0) return A;
      if (B == 255) return 255;
      return Round(255 * std::pow((A + 0.1) / 255, (255 - B) / 255.0));
    case bmGDarken:
      if (B == 255) return A;
      if (B == 0) return 0;
      return 255 - Round(255 * std::pow((255 - A + 0.1) / 255, B / 255.0));
    case bmGHLight:
      if (B > 128) {
        if (B == 255) return 255;
        return Round(255 * std::pow((A + 0.1) / 255, (510 - 2 * B) / 255.0));
      }
      if (B == 0) return 0;
      return 255 - Round(255 * std::pow((255 - A + 0.1) / 255, 2 * B / 256.0));
    default: return 0;
  }
}

using TTable = std::array<uint8_t, 65536>;

const TTable* BuildTable(int Mode) {
  auto* T = new TTable;
  for (int B = 0; B < 256; ++B)
    for (int A = 0; A < 256; ++A) (*T)[B * 256 + A] = ClampByte(TableValue(Mode, A, B));
  return T;
}

template <int Mode>
void BlendFuncOf(const TRGB& Base, const TRGB& Blend) {
  static const TBlendOp<Mode> Op;
  BlendResult = Op(Base, Blend);
}

template <int... I>
constexpr std::array<TBlendFunc, BlendModeCount> MakeFuncTable(std::integer_sequence<int, I...>) {
  return {&BlendFuncOf<I>...};
}
constexpr auto BlendFuncs = MakeFuncTable(std::make_integer_sequence<int, BlendModeCount>{});

}  // namespace

const uint8_t* BlendTable(int Mode) {
  // Built on first use; each lives as long as the program.
  static const TTable* Tables[BlendModeCount] = {};
  switch (Mode) {
    case bmDivide: case bmLighten: case bmDarken: case bmGLighten: case bmGDarken: case bmGHLight: break;
    default: return nullptr;
  }
  if (!Tables[Mode]) Tables[Mode] = BuildTable(Mode);
  return Tables[Mode]->data();
}

void SetBlendMode(uint8_t Mode) { CurrentBlendFunc = BlendFuncs[BlendModeIndex(Mode)]; }

// ---------------------------------------------------------------------------
// Pixel loops: one compiled loop per mode and per way of mixing the result in.

namespace {

using blend_detail::Div255;

enum TStep { stPlain, stPercent, stMask, stMaskPercent, stPercentSigned, StepCount };

// D[i] blended with S[i] (and the mask M[i] for the mask steps) over Count pixels.
using TSpanProc = void (*)(TRGB* D, const TRGB* S, const TRGB* M, int Count, int Opacity);

// The loops work on bytes, channel after channel, so that the compiler can process
// many channels per instruction; a row is handled in chunks that stay in the cache.
constexpr int ChunkPixels = 512;

// R = the mode's blend of D and S, byte by byte where the mode works per channel.
// Pixels excluded by the mask (M given, first byte 255) are not blended: their R is D,
// so a random or costly mode does no work for them.
template <int Mode>
inline void BlendChunk(uint8_t* __restrict R, const TRGB* __restrict D, const TRGB* __restrict S,
                       const TRGB* __restrict M, int N, const TBlendOp<Mode>& Op) {
  const auto* A = reinterpret_cast<const uint8_t*>(D);
  const auto* B = reinterpret_cast<const uint8_t*>(S);
  if constexpr (Mode == bmDiffusion || blend_detail::IsHSVMode<Mode>) {
    auto* RP = reinterpret_cast<TRGB*>(R);
    for (int i = 0; i < N; ++i) RP[i] = M && M[i].Blue == 255 ? D[i] : Op(D[i], S[i]);
  } else if constexpr (blend_detail::IsTableMode<Mode>) {
    const uint8_t* T = Op.Table;
    for (int k = 0; k < 3 * N; ++k) R[k] = T[B[k] * 256 + A[k]];
  } else {
    for (int k = 0; k < 3 * N; ++k) R[k] = static_cast<uint8_t>(blend_detail::Channel<Mode>(A[k], B[k]));
  }
}

// d += (r - d) w div Scale per byte, the weight w in 0..255 (Scale 255) or 0..99 (Scale
// 100); the product is split by sign so that it stays within 16 bits.
template <int Scale>
inline uint8_t MixByte(unsigned d, unsigned r, unsigned w) {
  const uint16_t Diff = static_cast<uint16_t>(r >= d ? r - d : d - r);
  const uint16_t P = static_cast<uint16_t>(Diff * w);
  const uint16_t Q = Scale == 255 ? static_cast<uint16_t>(Div255(P)) : static_cast<uint16_t>(P / Scale);
  return static_cast<uint8_t>(r >= d ? d + Q : d - Q);
}
// One weight for every byte.
template <int Scale>
void MixBytes(uint8_t* __restrict Dst, const uint8_t* __restrict R, unsigned Weight, int NB) {
  for (int k = 0; k < NB; ++k) Dst[k] = MixByte<Scale>(Dst[k], R[k], Weight);
}
// A weight per byte.
void MixBytesWeighted(uint8_t* __restrict Dst, const uint8_t* __restrict R, const uint8_t* __restrict W, int NB) {
  for (int k = 0; k < NB; ++k) Dst[k] = MixByte<255>(Dst[k], R[k], W[k]);
}

template <int Mode, int Step>
void BlendSpan(TRGB* D, const TRGB* S, const TRGB* M, int Count, int Opacity) {
  if constexpr (Mode == bmNormal && Step == stPlain) {
    std::memcpy(static_cast<void*>(D), S, static_cast<size_t>(Count) * sizeof(TRGB));
  } else if constexpr (Step == stPercentSigned) {
    const TBlendOp<Mode> Op;
    for (int i = 0; i < Count; ++i) MixTRGBSigned(D[i], Op(D[i], S[i]), Opacity, 100);
  } else {
    const TBlendOp<Mode> Op;
    constexpr bool Masked = Step == stMask || Step == stMaskPercent;
    alignas(32) uint8_t R[3 * ChunkPixels];
    alignas(32) uint8_t W[Masked ? 3 * ChunkPixels + 1 : 1];
    for (int i0 = 0; i0 < Count; i0 += ChunkPixels) {
      const int N = std::min(ChunkPixels, Count - i0);
      TRGB* DC = D + i0;
      const TRGB* SC = S + i0;
      const TRGB* MC = Masked ? M + i0 : nullptr;
      // The blended pixels; bmNormal blends to the source itself.
      const uint8_t* RB = reinterpret_cast<const uint8_t*>(SC);
      if constexpr (Mode != bmNormal) {
        BlendChunk<Mode>(R, DC, SC, MC, N, Op);
        RB = R;
      }
      auto* DB = reinterpret_cast<uint8_t*>(DC);
      if constexpr (Step == stPlain) {
        std::memcpy(DB, RB, static_cast<size_t>(3 * N));
      } else if constexpr (Step == stPercent) {
        if (Opacity >= 100) std::memcpy(DB, RB, static_cast<size_t>(3 * N));
        else MixBytes<100>(DB, RB, unsigned(Opacity), 3 * N);
      } else {
        // The mask byte as a weight for each of the pixel's three channels.
        for (int i = 0; i < N; ++i) {
          const unsigned Free = 255u - MC[i].Blue;
          const unsigned Wt = Step == stMask || Opacity >= 100 ? Free : unsigned(Opacity) * Free / 100;
          // One four-byte store per pixel; the fourth byte is overwritten next.
          const uint32_t Three = Wt * 0x010101u;
          std::memcpy(W + 3 * i, &Three, 4);
        }
        MixBytesWeighted(DB, RB, W, 3 * N);
      }
    }
  }
}

template <int Mode, int... Step>
constexpr std::array<TSpanProc, StepCount> SpanRow(std::integer_sequence<int, Step...>) {
  return {&BlendSpan<Mode, Step>...};
}
template <int... Mode>
constexpr std::array<std::array<TSpanProc, StepCount>, BlendModeCount> SpanTable(std::integer_sequence<int, Mode...>) {
  return {SpanRow<Mode>(std::make_integer_sequence<int, StepCount>{})...};
}
constexpr auto Spans = SpanTable(std::make_integer_sequence<int, BlendModeCount>{});

// Chooses the loop once for a whole call.
TSpanProc SelectSpan(uint8_t Mode, bool HasMask, int Opacity) {
  const int Step = HasMask ? (Opacity >= 100 ? stMask : stMaskPercent) : (Opacity >= 100 ? stPlain : stPercent);
  return Spans[BlendModeIndex(Mode)][Step];
}

bool HasPixels(const TBitmap* B) { return B && !B->Empty(); }

// The routines work on 24-bit bitmaps only.
bool Is24(const TBitmap* B) { return B && B->PixelFormat() == pf24bit; }

}  // namespace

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
    if (!IntersectRect(DC, DC, Bounds(X - SR.Left, Y - SR.Top, Mask->Width(), Mask->Height()))) return;
  }
  SetBlendMode(Mode);
  const TSpanProc Span = SelectSpan(Mode, Mask != nullptr, Opacity);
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
  if (SR.Width() == DestRect.Width() && SR.Height() == DestRect.Height()) {
    BlendRect24(Src, SR, Dest, DestRect.Left, DestRect.Top, DestClip, Opacity, Mask, Mode);
    return;
  }
  const double SXF = double(RectWidthAbs(DestRect)) / RectWidthAbs(SR);
  const double SYF = double(RectHeightAbs(DestRect)) / RectHeightAbs(SR);
  if (!IntersectRect(DC, DC, DestRect)) return;
  if (!HasPixels(Mask)) Mask = nullptr;
  if (Mask && !Is24(Mask)) return;

  const int W = DC.Width();
  std::vector<int> Cols(W);
  for (int i = 0; i < W; ++i)
    Cols[i] = std::min(Trunc((DC.Left + i - DestRect.Left) / SXF + SR.Left), SR.Right - 1);
  std::vector<TRGB> SBuf(W), MBuf(Mask ? W : 0);
  const TSpanProc Span = SelectSpan(Mode, Mask != nullptr, Opacity);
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
  std::vector<const TRGB*> SRows(Src->Height()), MRows(Mask ? Mask->Height() : 0);
  for (int v = Readable.Top; v < Readable.Bottom; ++v) {
    SRows[v] = RGBRow(Src, v);
    if (Mask) MRows[v] = RGBRow(Mask, v);
  }
  std::vector<TRGB> SBuf(W), MBuf(Mask ? W : 0);
  std::vector<uint8_t> Covered(W);
  for (int y = DC.Top; y < DC.Bottom; ++y) {
    const int TY = Round(y / SYF) - OY;
    for (int i = 0; i < W; ++i) {
      double FX, FY;
      Tr.Reverse(TX[i], TY, FX, FY);
      // Far-away (or undefined) points are outside before they are rounded.
      if (!(FX > -1e9 && FX < 1e9 && FY > -1e9 && FY < 1e9)) {
        Covered[i] = 0;
        continue;
      }
      const int U = Round(FX), V = Round(FY);
      Covered[i] = U >= Readable.Left && U < Readable.Right && V >= Readable.Top && V < Readable.Bottom;
      if (Covered[i]) {
        SBuf[i] = SRows[V][U];
        if (Mask) MBuf[i] = MRows[V][U];
      }
    }
    TRGB* D = RGBRow(Dest, y) + DC.Left;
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
  Transformation.Prepare();
  SetBlendMode(Mode);
  // A mapping that flattens the source has nothing to draw.
  if (Transformation.IsSingular()) return;
  if (Transformation.TanslateOnly() || Transformation.ScaleOnly()) {
    // The stretch keeps the source's orientation: a mirror takes the general path.
    TRectVertices V;
    Transformation.GetVertices(V);
    if (V[1].X >= V[0].X && V[3].Y >= V[0].Y) {
      BlendStretchRect24(Src, Transformation.SrcRect(), Dest, DestRect, DestClip, Opacity, Mask, Mode);
      return;
    }
  }
  if (!HasPixels(Mask)) Mask = nullptr;
  if (Mask && !Is24(Mask)) return;
  const TSpanProc Span = SelectSpan(Mode, Mask != nullptr, Opacity);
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
  const int Step = Amount == 100 ? stPlain : (Amount < 0 ? stPercentSigned : stPercent);
  const TSpanProc Span = Spans[BlendModeIndex(Mode)][Step];
  const std::vector<TRGB> Row(R.Width(), C);
  for (int y = R.Top; y < R.Bottom; ++y) Span(RGBRow(Bitmap, y) + R.Left, Row.data(), nullptr, R.Width(), Amount);
}
