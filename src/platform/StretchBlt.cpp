/*
 * Turns both rectangles into ordered ones plus mirror flags, clips the destination, and maps each
 * destination column and row to a span of source indices through AxisMap. The copy then takes one
 * of three paths: whole row pieces for equal-width 24-bit copies, a gather of single pixels for
 * other plain copies between 24 and 32-bit bitmaps, and a general loop that averages spans and
 * applies the copy mode. The maps are indexed from the destination rectangle's own corner, not
 * from the clipped area, so clipping does not shift the picture.
 */
#include "platform/StretchBlt.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

struct Span {
  int First;  // first source index
  int Last;   // one past the last source index
};

// Source spans of each destination index along one axis.
std::vector<Span> AxisMap(int DestLen, int SrcStart, int SrcLen, bool Mirror, bool Area) {
  std::vector<Span> M(static_cast<size_t>(DestLen));
  for (int i = 0; i < DestLen; ++i) {
    // Mirroring only reverses which destination index is looked up; the spans themselves still run
    // upwards.
    const int v = Mirror ? DestLen - 1 - i : i;
    if (Area && SrcLen > DestLen) {
      // Consecutive spans meet without gap or overlap, as each end is computed like the next
      // start. Reducing 10 to 4 gives 0-2, 2-5, 5-7 and 7-10, ends excluded. The 64-bit product
      // keeps large sizes from overflowing.
      const int A = static_cast<int>(static_cast<int64_t>(v) * SrcLen / DestLen);
      int B = static_cast<int>(static_cast<int64_t>(v + 1) * SrcLen / DestLen);
      if (B <= A) B = A + 1;
      M[i] = {SrcStart + A, SrcStart + B};
    } else {
      // The centre of v is v + 1/2, doubled here to stay in integers. Enlarging 2 to 4 gives
      // source indices 0, 0, 1, 1.
      const int S = static_cast<int>((2 * static_cast<int64_t>(v) + 1) * SrcLen / (2 * static_cast<int64_t>(DestLen)));
      M[i] = {SrcStart + S, SrcStart + S + 1};
    }
  }
  return M;
}

// Copies blue, green and red and leaves out the fourth byte of 32-bit pixels. For other formats
// Out is untouched, so callers must test the format first.
inline void ReadBGR(const TBitmap& B, const uint8_t* Row, int X, uint8_t Out[3]) {
  if (B.PixelFormat() == TPixelFormat::pf24bit) {
    std::memcpy(Out, Row + X * 3, 3);
  } else if (B.PixelFormat() == TPixelFormat::pf32bit) {
    std::memcpy(Out, Row + X * 4, 3);
  } else {
    return;
  }
}

}  // namespace

void StretchBlt(TBitmap* Dest, const TRect& DestRect, const TBitmap* Source, const TRect& SourceRect,
                TCopyMode Mode, bool Halftone, const TRect& DestClip) {
  if (!Dest || !Source || Dest->Empty() || Source->Empty()) return;
  // Taken from the rectangles as given, because the ordering below loses the direction. Only the
  // destination's direction counts; a reversed source rectangle is simply put in order.
  const bool MirrorX = DestRect.Right < DestRect.Left, MirrorY = DestRect.Bottom < DestRect.Top;
  const TRect DR{std::min(DestRect.Left, DestRect.Right), std::min(DestRect.Top, DestRect.Bottom),
                 std::max(DestRect.Left, DestRect.Right), std::max(DestRect.Top, DestRect.Bottom)};
  const TRect SR{std::min(SourceRect.Left, SourceRect.Right), std::min(SourceRect.Top, SourceRect.Bottom),
                 std::max(SourceRect.Left, SourceRect.Right), std::max(SourceRect.Top, SourceRect.Bottom)};
  if (DR.IsEmpty() || SR.IsEmpty()) return;
  TRect Vis;
  if (!IntersectRect(Vis, DR, DestClip)) return;
  // From here on Vis lies inside both the destination rectangle and the bitmap, so neither the map
  // lookups nor the destination rows need further bounds checks.
  if (!IntersectRect(Vis, Vis, {0, 0, Dest->Width(), Dest->Height()})) return;

  // Within one bitmap the rows written may still be needed as source: read a copy.
  TBitmap Copy;
  if (Source == Dest) {
    Copy.Assign(Source);
    Source = &Copy;
  }

  const std::vector<Span> XMap = AxisMap(DR.Width(), SR.Left, SR.Width(), MirrorX, Halftone);
  const std::vector<Span> YMap = AxisMap(DR.Height(), SR.Top, SR.Height(), MirrorY, Halftone);
  const bool FastSrc = Source->PixelFormat() == TPixelFormat::pf24bit || Source->PixelFormat() == TPixelFormat::pf32bit;
  const bool FastDst = Dest->PixelFormat() == TPixelFormat::pf24bit || Dest->PixelFormat() == TPixelFormat::pf32bit;
  // The byte widths mean something only when the matching Fast flag is set; other formats also get
  // 4 here.
  const int SBpp = Source->PixelFormat() == TPixelFormat::pf24bit ? 3 : 4;
  const int DBpp = Dest->PixelFormat() == TPixelFormat::pf24bit ? 3 : 4;
  const int SW = Source->Width(), SH = Source->Height();

  // Plain equal-size copy of 24-bit rows.
  if (Mode == TCopyMode::cmSrcCopy && !MirrorX && DR.Width() == SR.Width() && FastSrc && FastDst && SBpp == 3 &&
      DBpp == 3) {
    for (int y = Vis.Top; y < Vis.Bottom; ++y) {
      const Span& Sy = YMap[y - DR.Top];
      if (Sy.First < 0 || Sy.First >= SH) continue;
      int x0 = Vis.Left, x1 = Vis.Right;
      int sx0 = SR.Left + (x0 - DR.Left);
      // Columns left of the source are skipped by moving both starts: with sx0 = -3 the copy
      // begins 3 pixels further right, at source column 0.
      if (sx0 < 0) { x0 -= sx0; sx0 = 0; }
      x1 = std::min(x1, x0 + (SW - sx0));
      if (x1 <= x0) continue;
      std::memcpy(Dest->ScanLine(y) + x0 * 3, Source->ScanLine(Sy.First) + sx0 * 3,
                  static_cast<size_t>(x1 - x0) * 3);
    }
    return;
  }

  // Plain copy where every destination pixel takes one source pixel: a gather through
  // byte offsets worked out once per column.
  const bool OneX = !(Halftone && SR.Width() > DR.Width()), OneY = !(Halftone && SR.Height() > DR.Height());
  if (Mode == TCopyMode::cmSrcCopy && OneX && OneY && FastSrc && FastDst) {
    std::vector<int> Offsets(static_cast<size_t>(Vis.Width()));
    for (int x = Vis.Left; x < Vis.Right; ++x) {
      const int sx = XMap[x - DR.Left].First;
      // -1 marks a column outside the source, whose destination pixel is to be left as it is.
      Offsets[x - Vis.Left] = sx < 0 || sx >= SW ? -1 : sx * SBpp;
    }
    for (int y = Vis.Top; y < Vis.Bottom; ++y) {
      const int sy = YMap[y - DR.Top].First;
      if (sy < 0 || sy >= SH) continue;
      const uint8_t* SRow = Source->ScanLine(sy);
      uint8_t* D = Dest->ScanLine(y) + Vis.Left * DBpp;
      for (int i = 0; i < Vis.Width(); ++i, D += DBpp) {
        const int O = Offsets[i];
        if (O < 0) continue;
        // Writes three bytes only, so a 32-bit destination keeps its fourth byte.
        D[0] = SRow[O];
        D[1] = SRow[O + 1];
        D[2] = SRow[O + 2];
      }
    }
    return;
  }

  for (int y = Vis.Top; y < Vis.Bottom; ++y) {
    const Span& Sy = YMap[y - DR.Top];
    uint8_t* DRow = Dest->ScanLine(y);
    for (int x = Vis.Left; x < Vis.Right; ++x) {
      const Span& Sx = XMap[x - DR.Left];
      // The span is cut to the source bitmap, so the mean covers just the pixels that exist; if
      // none do, the destination pixel is skipped.
      const int x0 = std::max(Sx.First, 0), x1 = std::min(Sx.Last, SW);
      const int y0 = std::max(Sy.First, 0), y1 = std::min(Sy.Last, SH);
      if (x1 <= x0 || y1 <= y0) continue;
      uint64_t Sum[3] = {0, 0, 0};
      for (int sy = y0; sy < y1; ++sy) {
        const uint8_t* SRow = Source->ScanLine(sy);
        for (int sx = x0; sx < x1; ++sx) {
          uint8_t P[3] = {0, 0, 0};
          if (FastSrc) {
            ReadBGR(*Source, SRow, sx, P);
          } else {
            const TColor C = GetBitmapPixel(*Source, sx, sy);
            // Stored blue first, to match the order ReadBGR gives and the final write expects.
            P[0] = static_cast<uint8_t>(GetBValue(C)); P[1] = static_cast<uint8_t>(GetGValue(C));
            P[2] = static_cast<uint8_t>(GetRValue(C));
          }
          Sum[0] += P[0]; Sum[1] += P[1]; Sum[2] += P[2];
        }
      }
      // A large reduction can cover more pixels than 32 bits can sum.
      const uint64_t N = static_cast<uint64_t>(x1 - x0) * static_cast<uint64_t>(y1 - y0);
      uint8_t S[3];
      // Adding N / 2 rounds to the nearest value: a sum of 7 over 4 pixels gives (7 + 2) / 4 = 2.
      for (int c = 0; c < 3; ++c) S[c] = static_cast<uint8_t>((Sum[c] + N / 2) / N);
      uint8_t D[3];
      if (FastDst) {
        // The present pixel is needed because the and, or, xor and invert modes combine with it or
        // work on it alone.
        std::memcpy(D, DRow + x * DBpp, 3);
      } else {
        const TColor C = GetBitmapPixel(*Dest, x, y);
        D[0] = static_cast<uint8_t>(GetBValue(C)); D[1] = static_cast<uint8_t>(GetGValue(C));
        D[2] = static_cast<uint8_t>(GetRValue(C));
      }
      for (int c = 0; c < 3; ++c) {
        switch (Mode) {
          case TCopyMode::cmSrcAnd: D[c] &= S[c]; break;
          case TCopyMode::cmSrcInvert: D[c] ^= S[c]; break;
          case TCopyMode::cmSrcPaint: D[c] |= S[c]; break;
          case TCopyMode::cmDstInvert: D[c] = static_cast<uint8_t>(~D[c]); break;
          case TCopyMode::cmBlackness: D[c] = 0; break;
          case TCopyMode::cmWhiteness: D[c] = 255; break;
          default: D[c] = S[c]; break;
        }
      }
      if (FastDst) std::memcpy(DRow + x * DBpp, D, 3);
      else SetBitmapPixel(*Dest, x, y, RGB(D[2], D[1], D[0]));
    }
  }
}
