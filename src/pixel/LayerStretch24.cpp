#include "pixel/LayerStretch24.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "pixel/BlendData24Loops.h"
#include "pixel/BmpData24.h"
#include "pixel/RectUtils.h"
#include "platform/Arith.h"

namespace {

bool Is24(const TBitmap* B) { return B && B->PixelFormat() == pf24bit && !B->Empty(); }

// Row's pixels at the source columns Cols[0..Count) into Out, three bytes each. Out
// holds one byte more than the pixels: each pixel is moved as four bytes, the fourth
// overwritten by the next pixel. Columns before Last (the row's last pixel) are read
// four bytes at a time too; the last pixel is read as three so that no read passes the
// row.
void GatherRow(const uint8_t* Row, const int* Cols, int Count, int Last, uint8_t* Out) {
  int i = 0;
  for (; i < Count && Cols[i] < Last; ++i) {
    uint32_t P;
    std::memcpy(&P, Row + 3 * Cols[i], 4);
    std::memcpy(Out + 3 * i, &P, 4);
  }
  for (; i < Count; ++i) std::memcpy(Out + 3 * i, Row + 3 * Cols[i], 3);
}

}  // namespace

bool StretchLayer24(const TBitmap* Src, const TBitmap* Mask, int Opacity, TBitmap* Dest, const TRect& DestRect,
                    const TRect& Clip) {
  if (!Is24(Src) || !Dest || Dest->PixelFormat() != pf24bit || Src == Dest) return false;
  if (Mask && Mask->Empty()) Mask = nullptr;
  if (Mask && (Mask->PixelFormat() != pf24bit || Mask->Width() < Src->Width() || Mask->Height() < Src->Height() ||
               Mask == Dest))
    return false;
  if (!Mask && Src->Transparent) return false;
  if (Opacity < 1 || Dest->Empty() || DestRect.IsEmpty()) return true;
  Opacity = std::min(Opacity, 100);
  TRect DC = Clip;
  ClipRectToBitmap(DC, Dest);
  if (DC.IsEmpty() || !IntersectRect(DC, DC, DestRect)) return true;

  const int SW = Src->Width(), SH = Src->Height();
  const int W = DC.Width();
  const blend_loops::TSpanProc Span = blend_loops::ChooseSpan(0, Mask != nullptr, Opacity);
  if (DestRect.Width() == SW && DestRect.Height() == SH) {
    // At scale 1 the layer's rows are blended where they lie.
    const int SX = DC.Left - DestRect.Left;
    for (int y = DC.Top; y < DC.Bottom; ++y) {
      const int SY = y - DestRect.Top;
      Span(RGBRow(Dest, y) + DC.Left, RGBRow(Src, SY) + SX, Mask ? RGBRow(Mask, SY) + SX : nullptr, W, Opacity);
    }
    return true;
  }

  // The stretch's own rule for the source pixel under each target column and row.
  const double FX = static_cast<double>(DestRect.Width()) / SW;
  const double FY = static_cast<double>(DestRect.Height()) / SH;
  std::vector<int> Cols(static_cast<size_t>(W));
  for (int x = DC.Left; x < DC.Right; ++x) Cols[x - DC.Left] = std::min(Trunc((x - DestRect.Left) / FX), SW - 1);
  std::vector<uint8_t> SBuf(3 * static_cast<size_t>(W) + 1), MBuf(Mask ? 3 * static_cast<size_t>(W) + 1 : 0);
  const auto* S = reinterpret_cast<const TRGB*>(SBuf.data());
  const auto* M = Mask ? reinterpret_cast<const TRGB*>(MBuf.data()) : nullptr;
  int Gathered = -1;
  for (int y = DC.Top; y < DC.Bottom; ++y) {
    const int SY = std::min(Trunc((y - DestRect.Top) / FY), SH - 1);
    if (SY != Gathered) {
      // Target rows that read the same source row share one gathered copy.
      GatherRow(Src->ScanLine(SY), Cols.data(), W, SW - 1, SBuf.data());
      if (Mask) GatherRow(Mask->ScanLine(SY), Cols.data(), W, Mask->Width() - 1, MBuf.data());
      Gathered = SY;
    }
    Span(RGBRow(Dest, y) + DC.Left, S, M, W, Opacity);
  }
  return true;
}
