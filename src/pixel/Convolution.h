// Integer convolution: the kernel class, the row-by-row window pass that every
// neighbourhood filter shares, Convolve itself, and the rank filters (minimum,
// maximum, median) that run on the same window pass.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/Graphics.h"
#include "platform/Types.h"

using TMatrixValues = std::vector<int32_t>;

// An integer kernel: cells row by row, a divisor and an offset added after the division.
class TFilterMatrix {
 public:
  // A Width x Height matrix of zeros, divisor 1, offset 0 (negative sizes count as 0).
  TFilterMatrix(int Width, int Height);
  virtual ~TFilterMatrix() = default;

  // Empties the matrix (no cells, width, height, divisor and offset 0); then, when M is
  // given, takes a copy of its cells, size, divisor and offset.
  void Assign(const TFilterMatrix* M);

  // Cell accessors trust the caller: 0 <= X < Width, 0 <= Y < Height.
  int GetValueXY(int X, int Y) const { return FValues[X + Y * FWidth]; }
  void SetValueXY(int X, int Y, int Value) { FValues[X + Y * FWidth] = Value; }
  int Cell(int X, int Y) const { return GetValueXY(X, Y); }
  void SetCell(int X, int Y, int Value) { SetValueXY(X, Y, Value); }

  int Size() const { return FWidth * FHeight; }
  // The sum of every cell (may be 0 or negative).
  int CalcDefaultDivisor() const;
  // Weighs the outer ring of a square kernel of side 2 Trunc(Radius) + 3 by the fraction
  // of Radius: inner cells times 10, ring cells times Round(fraction x 10); the divisor
  // becomes the new sum. Whole or non-positive radii and other shapes change nothing.
  void SetRadius(double Radius);

  int Width() const { return FWidth; }
  int Height() const { return FHeight; }
  int Divisor() const { return FDivisor; }
  void SetDivisor(int Value) { FDivisor = Value; }
  int Offset() const { return FOffset; }
  void SetOffset(int Value) { FOffset = Value; }
  TMatrixValues& Values() { return FValues; }
  const TMatrixValues& Values() const { return FValues; }

 private:
  TMatrixValues FValues;
  int FWidth = 0;
  int FHeight = 0;
  int FDivisor = 1;
  int FOffset = 0;
};

// Applies Matrix inside Rect. Percent 100 replaces each pixel by its convolved value,
// less moves it part of the way, more (500 at most) carries it beyond. Threshold > 0
// changes only pixels whose summed change reaches 3 x min(Threshold, 255).
// A divisor of 0 counts as 1; a kernel of even width or height is centred on the
// cell at (Width - 1) div 2, (Height - 1) div 2.
void Convolve(TBitmap* Bitmap, const TFilterMatrix* Matrix, int Percent, int Threshold, TRect Rect);

// Minimum and maximum by the sum B + G + R: each pixel takes the whole darkest (lightest)
// pixel of its window, the first one visited on ties.
void MinimumPass(TBitmap* Bitmap, int RadiusX, int RadiusY, TRect Rect);
void MinimumFilter(TBitmap* Bitmap, int Radius, TRect Rect);
void MaximumPass(TBitmap* Bitmap, int RadiusX, int RadiusY, TRect Rect);
void MaximumFilter(TBitmap* Bitmap, int Radius, TRect Rect);

// Median by brightness (B + G + R) div 3: the pixel of the first brightness at which the
// running count of the window reaches N div 2; of that brightness, the last sample visited.
void MedianFilterXY(TBitmap* Bitmap, int RadiusX, int RadiusY, TRect Rect);
void MedianFilter(TBitmap* Bitmap, int Radius, TRect Rect);
