// Fast repeated pixel access to 24-bit bitmaps: direct pixel addressing, cached row
// addresses with a rolling buffer of unfiltered rows, and bounded reads and writes at
// fractional coordinates through one of five samplers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "pixel/BmpData24.h"
#include "pixel/FastDiv.h"
#include "platform/Arith.h"
#include "platform/Graphics.h"
#include "platform/Types.h"

// How a pixel is read or written at a fractional position.
enum class TAntialiasMode { amNearest, amBilinear, amBicubic, amMitchell, amLagrange };

// V <= 0 gives 0, V > 254 gives 255 (not rounded), otherwise the nearest byte (halves to even,
// without a call into the maths library).
inline uint8_t ClampColorByte(double V) {
  if (V <= 0) return 0;
  if (V > 254) return 255;
  return static_cast<uint8_t>(RoundFast(V));
}

// Bilinear mix of four neighbours: P10 is right of P00, P01 below it.
TRGB BilinearMix4(const TRGB& P00, const TRGB& P10, const TRGB& P01, const TRGB& P11, double FX, double FY);

inline TAntialiasMode AntialiasModeBilinear(bool Smooth) { return Smooth ? TAntialiasMode::amBilinear : TAntialiasMode::amNearest; }
inline TAntialiasMode AntialiasModeBicubic(bool Smooth) { return Smooth ? TAntialiasMode::amBicubic : TAntialiasMode::amNearest; }

// The three interpolation kernels of the 16-pixel samplers, at distance T >= 0.
double KernelBicubic(double T);
double KernelMitchell(double T);
double KernelLagrange(double T);

// Direct pixel addressing on a 24-bit bitmap: the row step is taken once, then every
// pixel address is plain arithmetic. The pixel routines work inside ClipRect only.
// Colours here are 32-bit values whose low byte is Blue.
class TDiBitmap {
 public:
  TDiBitmap(TBitmap* Bitmap, const TRect& RClip);

  TBitmap* Bitmap() const { return FBitmap; }
  int Delta() const { return FDelta; }
  const TRect& ClipRect() const { return FClipRect; }
  // Stores R cut to the bitmap.
  void SetClipRect(const TRect& R);

  // Unchecked.
  uint8_t* GetScanLine(int Y) const { return FBuffer + static_cast<ptrdiff_t>(Y) * FDelta; }
  uint8_t* GetPixelAdr(int X, int Y) const { return GetScanLine(Y) + static_cast<ptrdiff_t>(X) * 3; }

  bool InClip(int X, int Y) const {
    return X >= FClipRect.Left && X < FClipRect.Right && Y >= FClipRect.Top && Y < FClipRect.Bottom;
  }
  // 0 outside ClipRect.
  uint32_t GetPixelBGR(int X, int Y) const {
    if (!InClip(X, Y)) return 0;
    const uint8_t* P = GetPixelAdr(X, Y);
    return P[0] | (uint32_t(P[1]) << 8) | (uint32_t(P[2]) << 16);
  }
  void SetPixelBGR(int X, int Y, uint32_t Color) {
    if (!InClip(X, Y)) return;
    uint8_t* P = GetPixelAdr(X, Y);
    P[0] = uint8_t(Color);
    P[1] = uint8_t(Color >> 8);
    P[2] = uint8_t(Color >> 16);
  }
  // Exclusive-or, so that drawing the same figure twice erases it.
  void SetPixelBGRXOr(int X, int Y, uint32_t Color) {
    if (!InClip(X, Y)) return;
    uint8_t* P = GetPixelAdr(X, Y);
    P[0] ^= uint8_t(Color);
    P[1] ^= uint8_t(Color >> 8);
    P[2] ^= uint8_t(Color >> 16);
  }

 private:
  int FDelta = 0;
  uint8_t* FBuffer = nullptr;
  TBitmap* FBitmap = nullptr;
  TRect FClipRect;
};

// Cached row addresses of a working rectangle, and a rolling buffer of rows as they were
// before filtering. The working rectangle Sel() is inclusive: Right and Bottom are the
// last column and row that belong to it.
class TScanLinesManager {
 public:
  TScanLinesManager(TBitmap* Bitmap, const TRect& Sel);
  TScanLinesManager(const TScanLinesManager&) = delete;
  TScanLinesManager& operator=(const TScanLinesManager&) = delete;
  ~TScanLinesManager() = default;

  const TRect& Sel() const { return FSel; }
  TBitmap* Bitmap() const { return FBitmap; }
  // Bytes per buffer: the working rectangle's right edge (exclusive) x 3, so that a
  // buffer is indexed by absolute column like a bitmap row.
  int LineSize() const { return FLineSize; }

  // Address of absolute row Index; unchecked, valid for the rows of Sel.
  uint8_t* GetScanLine(int Index) const { return FScanLines[static_cast<size_t>(Index - FSel.Top)]; }
  TRGB* GetRGBLine(int Index) const { return reinterpret_cast<TRGB*>(GetScanLine(Index)); }

  // Count buffers of LineSize bytes; buffers 1..Count-1 receive a copy of the row at
  // Data when Data is given; buffer 0 is the first one that AddBufferLine recycles.
  void InitBuffer(const uint8_t* Data, int Count);
  // Recycles the oldest buffer as the newest and copies LineSize bytes of Data into it.
  void AddBufferLine(const uint8_t* Data);
  // Buffer at list position Index (0 = oldest); unchecked.
  uint8_t* GetBufferLine(int Index) const {
    return FBuffers[static_cast<size_t>((FHead + Index) % FBufferCount)].get();
  }
  TRGB* GetBufferRGBLine(int Index) const { return reinterpret_cast<TRGB*>(GetBufferLine(Index)); }
  int BufferCount() const { return FBufferCount; }

 protected:
  TBitmap* FBitmap;
  TRect FSel;
  int FLineSize = 0;

 private:
  std::vector<uint8_t*> FScanLines;
  std::vector<std::unique_ptr<uint8_t[]>> FBuffers;
  int FBufferCount = 0;
  int FHead = 0;
};

// Adds bounded access (background colour or repeated edge outside Sel), an opacity, and
// reading and writing at fractional coordinates through the sampler of AntialiasMode.
class TScanLinesManagerEx : public TScanLinesManager {
 public:
  TScanLinesManagerEx(TBitmap* Bitmap, const TRect& Sel);

  TRGB BackColor() const { return FBackColor; }
  void SetBackColor(const TRGB& C) { FBackColor = C; }
  int Opacity() const { return FOpacity; }
  void SetOpacity(int Percent) { FOpacity = Percent; }
  bool PixelsInLimits() const { return FPixelsInLimits; }
  void SetPixelsInLimits(bool Value) { FPixelsInLimits = Value; }
  TAntialiasMode AntialiasMode() const { return FAntialiasMode; }
  // Chooses the samplers and the support rectangle of fractional reads.
  void SetAntialiasMode(TAntialiasMode Mode);
  // Inclusive: the support within which fractional reads are meaningful.
  const TRect& InterpolRect() const { return FInterpolRect; }

  bool InSel(int X, int Y) const { return X >= FSel.Left && X <= FSel.Right && Y >= FSel.Top && Y <= FSel.Bottom; }

  // Unchecked.
  TRGB GetBufferPixel(int X, int Y) const { return GetBufferRGBLine(Y)[X]; }
  void SetBufferPixel(int X, int Y, const TRGB& Value) { GetBufferRGBLine(Y)[X] = Value; }
  TRGB GetPixel(int X, int Y) const { return GetRGBLine(Y)[X]; }
  void SetPixel(int X, int Y, const TRGB& Value) { GetRGBLine(Y)[X] = Value; }

  // Inside Sel the pixel; outside BackColor, or with PixelsInLimits the nearest edge pixel.
  TRGB GetPixel_T(int X, int Y) const {
    if (InSel(X, Y)) return GetPixel(X, Y);
    if (!FPixelsInLimits || FSel.Right < FSel.Left || FSel.Bottom < FSel.Top) return FBackColor;
    return GetPixel(EnsureRange(X, FSel.Left, FSel.Right), EnsureRange(Y, FSel.Top, FSel.Bottom));
  }
  // Inside Sel, blends Value in at Opacity; outside, nothing.
  void SetPixel_T(int X, int Y, const TRGB& Value) {
    if (InSel(X, Y)) BlendTRGBPercent(GetRGBLine(Y)[X], Value, FOpacity);
  }
  // Inside Sel, blends Value in at Percent x Opacity div 100.
  void SetPixelPercent(int X, int Y, const TRGB& Value, int Percent) {
    if (InSel(X, Y)) BlendTRGBPercent(GetRGBLine(Y)[X], Value, Percent * FOpacity / 100);
  }

  // Inside InterpolRect, edges included.
  bool PtInLimits(double X, double Y) const {
    return X >= FInterpolRect.Left && X <= FInterpolRect.Right && Y >= FInterpolRect.Top &&
           Y <= FInterpolRect.Bottom;
  }

  // Reads and writes through the sampler of the current mode.
  TRGB GetPixel_A(double X, double Y) const {
    switch (FAntialiasMode) {
      case TAntialiasMode::amNearest: return GetPixelNearest(X, Y);
      case TAntialiasMode::amBilinear: return GetPixelBilinear(X, Y);
      case TAntialiasMode::amBicubic: return GetPixelBicubic(X, Y);
      case TAntialiasMode::amMitchell: return GetPixelMitchell(X, Y);
      case TAntialiasMode::amLagrange: return GetPixelLagrange(X, Y);
    }
    return GetPixelNearest(X, Y);
  }
  // Reads the points (X[k], Y[k]), k < N, into Out[k]: the bytes GetPixel_A gives for each.
  // The 16-pixel samplers take four points at once where the processor allows. Out must
  // not overlap the rows the points read.
  void GetPixels_A(const double* X, const double* Y, int N, TRGB* Out) const;
  void SetPixel_A(double X, double Y, const TRGB& Value) {
    if (FAntialiasMode == TAntialiasMode::amNearest)
      SetPixelNearest(X, Y, Value);
    else
      SetPixelBilinear(X, Y, Value);
  }

  // The samplers themselves.
  TRGB GetPixelNearest(double X, double Y) const { return GetPixel_T(Round(X), Round(Y)); }
  TRGB GetPixelBilinear(double X, double Y) const;
  // The 16 pixels around (X, Y), each weighted by the mode's kernel in both directions
  // (weights not normalised).
  TRGB GetPixelBicubic(double X, double Y) const;
  TRGB GetPixelMitchell(double X, double Y) const;
  TRGB GetPixelLagrange(double X, double Y) const;
  void SetPixelNearest(double X, double Y, const TRGB& Value) { SetPixel_T(Round(X), Round(Y), Value); }
  // Spreads Value over the four pixels around (X, Y) by their bilinear weights.
  void SetPixelBilinear(double X, double Y, const TRGB& Value);

 private:
  TRGB FBackColor{255, 255, 255};
  int FOpacity = 100;
  bool FPixelsInLimits = false;
  TAntialiasMode FAntialiasMode = TAntialiasMode::amNearest;
  TRect FInterpolRect;

  template <double (*Kernel)(double)>
  TRGB Sample16(double X, double Y) const;
  template <double (*Kernel)(double)>
  void Sample16Run(const double* X, const double* Y, int N, TRGB* Out) const;
};

// What a sampler reads outside its rectangle: clNone repeats the edge pixels outward,
// any other colour is read as it is.
void SetSamplerBackground(TScanLinesManagerEx& Manager, TColor BackColor);
