// The floating-point RGBA image through which 16-bit and floating-point files pass on
// their way to 24 and 32-bit bitmaps.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/Types.h"

struct TPixelHdr {
  float Blue = 0;
  float Green = 0;
  float Red = 0;
  float Alpha = 0;
  friend bool operator==(const TPixelHdr&, const TPixelHdr&) = default;
};
using TRawHdr = std::vector<TPixelHdr>;
using TPixelsHdr = std::vector<TRawHdr>;

class THdrImage;
using TResizedEvent = std::function<void(THdrImage* Sender)>;

// The "no colour" value: SetSize leaves the pixels alone when given it.
constexpr TPixelHdr NoColorHdr{-1, -1, -1, -1};

// Largest width or height: the sizes are 16-bit values.
constexpr int MaxHdrSide = 65535;

class THdrImage {
 public:
  THdrImage();
  // Sizes above 65535 raise EInvalidGraphic.
  THdrImage(int W, int H);
  ~THdrImage();

  uint8_t Version() const { return FVersion; }
  int Width() const { return FWidth; }
  int Height() const { return FHeight; }
  // A different value is stored; a non-zero one reallocates (zero pixels), 0 clears;
  // OnResized follows in both cases. Values outside 0..65535 raise EInvalidGraphic.
  void SetWidth(int W);
  void SetHeight(int H);
  TPixelsHdr& Pixels() { return FPixels; }
  const TPixelsHdr& Pixels() const { return FPixels; }
  TResizedEvent OnResized;

  bool Empty() const { return FPixels.empty(); }
  void Clear();
  void SetSize(int W, int H) { SetSize(W, H, NoColorHdr); }
  void SetSize(int W, int H, const TPixelHdr& Color);
  void FillWith(const TPixelHdr& Color, const TRect& RClip);
  void Assign(const THdrImage* Src);
  void SwapWith(THdrImage* Src);
  TRect Bounds() const;
  int64_t MemSize() const;
  void ResetAlpha();
  bool AlphaUsed() const;
  bool OutOfRange() const;
  // Non-finite values: NaN becomes 0, infinities clamp like any other value.
  void AutoClamp(const TRect& RClip);
  // NaN values are skipped; infinities count.
  void GetRange(float& Min, float& Max, const TRect& RClip) const;
  void GetRangeRgb(float& MinB, float& MaxB, float& MinG, float& MaxG, float& MinR, float& MaxR,
                   const TRect& RClip) const;
  void Offset(float Delta, const TRect& RClip);
  void AutoOffset(const TRect& RClip);
  // Values are stretched to 0..1 (NaN becomes 0); a region of one value (or without a
  // finite range) is left as it is.
  void AutoRange(const TRect& RClip);

 private:
  uint8_t FVersion = 1;
  int FWidth = 0;
  int FHeight = 0;
  TPixelsHdr FPixels;

  void Allocate();
  bool Clip(const TRect& R, TRect& Out) const;
};

double PowerHdr(double Base, double Exponent);
// False when Image is nil or empty; otherwise R is cut to the image, true when not empty.
bool ClipRectToHdr(TRect& R, const THdrImage* Image);
// 0 for x <= 0 or NaN, 255 for x >= 1, else Round(x * 255) with ties to even.
uint8_t FloatToByte(double X);
