// Separable kernel resampling of whole 24-bit bitmaps: every row is resampled into a
// work bitmap of the new width, then every column of it into the new height. The kernel
// is evaluated only while building the integer contributor lists; the passes themselves
// are integer multiply-adds, in 256-bit registers where the processor has AVX2 (the same
// bytes as the plain loops, which PixelRuns::SetRunLevel can force).
#pragma once

#include <cstdint>
#include <vector>

#include "platform/Graphics.h"

// A kernel: single-precision argument (distance in source pixels), single-precision value.
using TResampleFilter = float (*)(float);

struct TResampleFilterEntry {
  TResampleFilter Filter;
  float Support;  // half-width of the kernel in source pixels at scale 1
};

// 0 box, 1 triangle, 2 Hermite, 3 bell, 4 B-spline, 5 Lanczos3, 6 Mitchell.
constexpr int ResampleFilterCount = 7;
extern const TResampleFilterEntry ResampleFilters[ResampleFilterCount];

float BoxFilter(float X);
float TriangleFilter(float X);
float HermiteFilter(float X);
float BellFilter(float X);
float SplineFilter(float X);
float Lanczos3Filter(float X);
float MitchellFilter(float X);

// One source pixel taking part in a destination pixel: its weight (kernel x 256, rounded)
// and its index along the resampled axis.
struct TContributor {
  int Weight = 0;
  int Pixel = 0;
  friend bool operator==(const TContributor&, const TContributor&) = default;
};
using TContributors = std::vector<TContributor>;

struct TContributorEntry {
  int N = 0;  // contributors in use
  TContributors Contributors;
};
using TContributorList = std::vector<TContributorEntry>;

// The scale of one axis: DstLen / SrcLen when SrcLen is 1 (or, for the vertical axis,
// when DstLen is 1), else (DstLen - 1) / (SrcLen - 1), so that the first and the last
// pixels of both lines meet.
float ResampleScale(int SrcLen, int DstLen, bool Vertical);

// Contributors of destination index I on an axis of SrcLen source pixels. Source indexes
// are mirrored at both ends; lines shorter than the kernel's reach are clamped to the
// line. A scale of 0 (a line resampled to one pixel) takes the first source pixel, and an
// entry whose weights all round to 0 (extreme reductions) takes the source pixel nearest
// its centre, so that no destination pixel is left without a source.
void BuildContributorEntry(TContributorEntry& Entry, int I, float Scale, int SrcLen, TResampleFilter Filter,
                           float Support);

// Combines the channel sums of an entry: divided by the sum of weights, or, when the
// weights cancel out, taken as a signed value shifted by 8; clamped to 0..255.
inline uint8_t CombineChannel(int Value, int WeightSum) {
  const int V = WeightSum != 0 ? Value / WeightSum : (Value >> 8);
  return static_cast<uint8_t>(V < 0 ? 0 : (V > 255 ? 255 : V));
}

// Support 0 takes the filter's own support. Dst is made 24-bit and sized Width x Height
// (keeping its block when it has that size already), Src is made 24-bit in place; then
// ResampleStretch (white when it is stopped). Nothing when Dst is Src.
void ResampleBitmap(int Width, int Height, uint8_t Filter, float Support, TBitmap* Src, TBitmap* Dst);
// The same through a temporary bitmap assigned back to Bitmap.
void ResampleBitmapInPlace(int Width, int Height, uint8_t Filter, float Support, TBitmap* Bitmap);
// Resamples the whole of Src into the whole of Dst at Dst's present size (both 24-bit).
// False when not every row of Dst was written (the pass stopped, or Src is empty).
bool ResampleStretch(TResampleFilter Filter, float Support, TBitmap* Src, TBitmap* Dst);
