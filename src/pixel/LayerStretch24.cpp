#include "pixel/LayerStretch24.h"

#include <algorithm>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "pixel/BlendData24Loops.h"
#include "pixel/BmpData24.h"
#include "pixel/RectUtils.h"
#include "platform/Arith.h"

namespace {

bool Is24(const TBitmap* B) { return B && B->PixelFormat() == TPixelFormat::pf24bit && !B->Empty(); }

// Row's pixels at the source columns Cols[0..Count) into Out, three bytes each. Each
// pixel is moved as four bytes, the fourth overwritten by the next pixel; the last
// pixel of Out is written as three, and columns from Last (the row's last pixel) on are
// read as three, so that nothing passes either row.
void GatherRow(const uint8_t* Row, const int* Cols, int Count, int Last, uint8_t* Out) {
  int i = 0;
  for (; i < Count - 1 && Cols[i] < Last; ++i) {
    uint32_t P;
    std::memcpy(&P, Row + 3 * Cols[i], 4);
    std::memcpy(Out + 3 * i, &P, 4);
  }
  for (; i < Count; ++i) std::memcpy(Out + 3 * i, Row + 3 * Cols[i], 3);
}

// Count bytes from From to To, around the caches where the processor can: a kept copy
// is read again only at a later paint, and its lines need not be fetched before they
// are written.
void StoreRow(uint8_t* To, const uint8_t* From, size_t Count) {
#if defined(__SSE2__)
  const size_t Head = std::min(Count, static_cast<size_t>((16 - reinterpret_cast<uintptr_t>(To) % 16) % 16));
  std::memcpy(To, From, Head);
  size_t k = Head;
  for (; k + 16 <= Count; k += 16)
    _mm_stream_si128(reinterpret_cast<__m128i*>(To + k), _mm_loadu_si128(reinterpret_cast<const __m128i*>(From + k)));
  std::memcpy(To + k, From + k, Count - k);
#else
  std::memcpy(To, From, Count);
#endif
}

// Orders the copies' streamed stores before anything that follows.
void EndStores() {
#if defined(__SSE2__)
  _mm_sfence();
#endif
}

// The stretch's own rule: the source index under target index I of a stretch of N
// source pixels at F target pixels each.
int SourceIndex(int I, double F, int N) { return std::min(Trunc(I / F), N - 1); }

}  // namespace

bool StretchLayer24Takes(const TBitmap* Src, const TBitmap* Mask, const TBitmap* Dest) {
  if (!Is24(Src) || !Dest || Dest->PixelFormat() != TPixelFormat::pf24bit || Src == Dest) return false;
  if (Mask && Mask->Empty()) Mask = nullptr;
  if (Mask && (Mask->PixelFormat() != TPixelFormat::pf24bit || Mask->Width() < Src->Width() || Mask->Height() < Src->Height() ||
               Mask == Dest))
    return false;
  return Mask || !Src->Transparent;
}

bool StretchLayer24(const TBitmap* Src, const TBitmap* Mask, int Opacity, TBitmap* Dest, const TRect& DestRect,
                    const TRect& Clip) {
  if (!StretchLayer24Takes(Src, Mask, Dest)) return false;
  if (Mask && Mask->Empty()) Mask = nullptr;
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
  for (int x = DC.Left; x < DC.Right; ++x) Cols[x - DC.Left] = SourceIndex(x - DestRect.Left, FX, SW);
  std::vector<uint8_t> SBuf(3 * static_cast<size_t>(W)), MBuf(Mask ? 3 * static_cast<size_t>(W) : 0);
  const auto* S = reinterpret_cast<const TRGB*>(SBuf.data());
  const auto* M = Mask ? reinterpret_cast<const TRGB*>(MBuf.data()) : nullptr;
  int Gathered = -1;
  for (int y = DC.Top; y < DC.Bottom; ++y) {
    const int SY = SourceIndex(y - DestRect.Top, FY, SH);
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

// ---------------------------------------------------------------------------
// TSampledLayer24

TSampledLayer24::TSampledLayer24(const TBitmap* Src, const TBitmap* Mask, int DestW, int DestH)
    : FSrc(Src),
      FMask(Mask && !Mask->Empty() ? Mask : nullptr),
      FSrcW(Src->Width()),
      FSrcH(Src->Height()),
      FMaskW(FMask ? FMask->Width() : 0),
      FDestW(DestW),
      FDestH(DestH),
      FCols(static_cast<size_t>(DestW)),
      FReady(static_cast<size_t>(DestH), 0) {
  const double FX = static_cast<double>(DestW) / FSrcW;
  for (int i = 0; i < DestW; ++i) FCols[i] = SourceIndex(i, FX, FSrcW);
  const size_t Bytes = 3 * static_cast<size_t>(DestW) * DestH;
  FPixels.reset(new uint8_t[Bytes]);
  if (FMask) FMaskPixels.reset(new uint8_t[Bytes]);
}

bool TSampledLayer24::Samples(const TBitmap* Src, const TBitmap* Mask, int DestW, int DestH) const {
  if (Mask && Mask->Empty()) Mask = nullptr;
  return Src == FSrc && Mask == FMask && Src->Width() == FSrcW && Src->Height() == FSrcH &&
         (!Mask || Mask->Width() == FMaskW) && DestW == FDestW && DestH == FDestH;
}

int64_t TSampledLayer24::Bytes() const {
  return 3 * static_cast<int64_t>(FDestW) * FDestH * (FMask ? 2 : 1);
}

void TSampledLayer24::Forget() { std::fill(FReady.begin(), FReady.end(), 0); }

void TSampledLayer24::Forget(int Top, int Bottom) {
  const double FY = static_cast<double>(FDestH) / FSrcH;
  for (int j = 0; j < FDestH; ++j) {
    const int SY = SourceIndex(j, FY, FSrcH);
    if (SY >= Top && SY < Bottom) FReady[j] = 0;
  }
}

void TSampledLayer24::Draw(const TBitmap* Src, const TBitmap* Mask, int Opacity, TBitmap* Dest,
                           const TRect& DestRect, const TRect& Clip, bool Keep) {
  if (Mask && Mask->Empty()) Mask = nullptr;
  if (!Samples(Src, Mask, DestRect.Width(), DestRect.Height()) || !StretchLayer24Takes(Src, Mask, Dest)) return;
  if (Opacity < 1 || Dest->Empty()) return;
  Opacity = std::min(Opacity, 100);
  TRect DC = Clip;
  ClipRectToBitmap(DC, Dest);
  if (DC.IsEmpty() || !IntersectRect(DC, DC, DestRect)) return;
  const blend_loops::TSpanProc Span = blend_loops::ChooseSpan(0, FMask != nullptr, Opacity);
  const double FY = static_cast<double>(FDestH) / FSrcH;
  const size_t Stride = 3 * static_cast<size_t>(FDestW);
  const size_t Left = 3 * static_cast<size_t>(DC.Left - DestRect.Left);
  // A row sampled afresh is blended from a gathered row that stays in the cache, and
  // stored into the copy on the way when it is kept.
  std::vector<uint8_t> SBuf, MBuf;
  bool Stored = false;
  const int First = DC.Left - DestRect.Left, W = DC.Width();
  for (int y = DC.Top; y < DC.Bottom; ++y) {
    const int j = y - DestRect.Top;
    const uint8_t* Row = FPixels.get() + Stride * j + Left;
    const uint8_t* MRow = FMask ? FMaskPixels.get() + Stride * j + Left : nullptr;
    if (!FReady[j]) {
      if (SBuf.empty()) {
        SBuf.resize(Stride);
        if (FMask) MBuf.resize(Stride);
      }
      const int SY = SourceIndex(j, FY, FSrcH);
      // A row to keep is gathered whole, else only the part drawn.
      const int From = Keep ? 0 : First, Count = Keep ? FDestW : W;
      GatherRow(Src->ScanLine(SY), FCols.data() + From, Count, FSrcW - 1, SBuf.data());
      if (FMask) GatherRow(FMask->ScanLine(SY), FCols.data() + From, Count, FMaskW - 1, MBuf.data());
      const size_t At = Keep ? Left : 0;
      Row = SBuf.data() + At;
      MRow = FMask ? MBuf.data() + At : nullptr;
      if (Keep) {
        StoreRow(FPixels.get() + Stride * j, SBuf.data(), Stride);
        if (FMask) StoreRow(FMaskPixels.get() + Stride * j, MBuf.data(), Stride);
        FReady[j] = 1;
        Stored = true;
      }
    }
    Span(RGBRow(Dest, y) + DC.Left, reinterpret_cast<const TRGB*>(Row),
         MRow ? reinterpret_cast<const TRGB*>(MRow) : nullptr, W, Opacity);
  }
  if (Stored) EndStores();
}
