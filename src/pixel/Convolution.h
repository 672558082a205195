// Integer convolution: the kernel class, the row-by-row window pass that every
// neighbourhood filter shares, Convolve itself, and the rank filters (minimum,
// maximum, median) that run on the same window pass.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <vector>

#include "pixel/FilterEvent.h"
#include "pixel/Parallel.h"
#include "pixel/ScanMan.h"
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

// Convolve(Bitmap, Matrix, 100, 0, Rect) for a kernel one column wide, computed in strips
// of columns that run on the cores: the same bytes, with the window's rows kept in the
// cache. Other kernels go to Convolve.
void ConvolveColumns(TBitmap* Bitmap, const TFilterMatrix* Matrix, TRect Rect);
// Convolve(Bitmap, RowKernel, 100, 0, Rect) followed by ConvolveColumns(Bitmap,
// ColumnKernel, Rect), with the same bytes, in one pass over the picture: each band of
// rows keeps the row kernel's results of the few rows the column kernel reads at once.
// Kernels of other shapes, column kernels of more than 17 rows, or kernels whose sums
// need 64 bits take the two passes.
void ConvolveRowsThenColumns(TBitmap* Bitmap, const TFilterMatrix* RowKernel, const TFilterMatrix* ColumnKernel,
                             TRect Rect);

// Convolve(Bitmap, the 3 x 3 Gaussian kernel, 100, 0, Rect) followed by Convolve(Bitmap,
// Matrix, Percent, Threshold, Rect), with the same bytes. Without a threshold and for a 3 x 3
// Matrix of divisor 1 whose sums keep within 16 bits (the unsharp mask of radius 1), in one
// pass over the picture on 16-bit lanes: each band smooths the few rows the kernel reads
// at once.
void SmoothThenConvolve(TBitmap* Bitmap, const TFilterMatrix* Matrix, int Percent, int Threshold, TRect Rect);

// Minimum and maximum by the sum B + G + R: each pixel takes the whole darkest (lightest)
// pixel of its window, the first one visited on ties.
void MinimumPass(TBitmap* Bitmap, int RadiusX, int RadiusY, TRect Rect);
void MinimumFilter(TBitmap* Bitmap, int Radius, TRect Rect);
void MaximumPass(TBitmap* Bitmap, int RadiusX, int RadiusY, TRect Rect);
void MaximumFilter(TBitmap* Bitmap, int Radius, TRect Rect);
// The maximum, then Then(y) on every row y of the clipped rectangle once the maximum has
// written it (while its bytes are in the cache), on any thread: Then must depend on the row
// alone. A stopped pass may leave rows out.
void MaximumFilter(TBitmap* Bitmap, int Radius, TRect Rect, const std::function<void(int)>& Then);

// Median by brightness (B + G + R) div 3: the pixel of the first brightness at which the
// running count of the window reaches N div 2; of that brightness, the last sample visited.
void MedianFilterXY(TBitmap* Bitmap, int RadiusX, int RadiusY, TRect Rect);
void MedianFilter(TBitmap* Bitmap, int Radius, TRect Rect);
// The median, then Then(y) on every row y of the clipped rectangle once the median has
// written it, as MaximumFilter with Then does.
void MedianFilter(TBitmap* Bitmap, int Radius, TRect Rect, const std::function<void(int)>& Then);

// The window pass: the row-by-row frame of every neighbourhood filter. R is the clipped,
// non-empty working rectangle of a 24-bit bitmap, HY >= 0 the window's half-height.
// The rows are split into bands that run on the cores (Parallel::ForBands). Band(Run) is
// called once per band: it sets up the band's own state (which starts afresh at the
// band's first row) and calls Run(Proc) once. For each row Y of the band (after a
// progress step; a False answer stops the pass) Proc(Y, Rows, Dest) gets
// Rows[HY + dy], dy = -HY..HY: the address of column 0 of row Y + dy as it was before
// filtering (rows above R repeat its top row, rows below its bottom row), and Dest, the
// bitmap's row Y, which Proc may overwrite at once. Only the columns of R may be read.
// Rows a band reads beyond its own, which its neighbours overwrite, are saved before any
// band starts, so the result does not depend on the number of threads. The end of the
// progress is reported also when Proc fails.
// A pass that reads the rows above Y only at its band's first row (keeping what it needs
// of them) passes CopyRows false: the band's own rows are then not copied, and the rows
// above Y within the band are the bitmap's, already filtered.
template <typename BandProc>
void WindowPass(TBitmap* Bitmap, const TRect& R, int HY, BandProc&& Band, bool CopyRows = true) {
  TProgressGuard Guard;
  TScanLinesManager Lines(Bitmap, R);
  const int Top = R.Top, Bottom = R.Bottom;
  const size_t LS = static_cast<size_t>(Lines.LineSize());
  const size_t From = static_cast<size_t>(R.Left) * 3, Bytes = static_cast<size_t>(R.Width()) * 3;
  auto CopyRow = [&](int y, uint8_t* To) { std::copy_n(Lines.GetScanLine(y) + From, Bytes, To + From); };

  const int Bands = Parallel::BandCount(R.Height(), Parallel::RowsPerBand(R.Width(), std::max(8, 2 * HY)));
  auto BandTop = [&](int B) { return Top + Parallel::BandStart(R.Height(), Bands, B); };
  // Each band's rows above and below it, as they are before any band writes.
  // HY rows above and HY below for every band, in one block.
  Parallel::TScratch Saved(Bands > 1 ? static_cast<size_t>(Bands) * 2 * HY * LS : 0);
  auto Above = [&](int B) { return Saved.Data() + static_cast<size_t>(B) * 2 * HY * LS; };
  auto Below = [&](int B) { return Above(B) + static_cast<size_t>(HY) * LS; };
  if (Bands > 1 && HY > 0)
    Parallel::ForEachBand(Bands, [&](int B) {
      const int Begin = BandTop(B), End = BandTop(B + 1);
      const int A0 = std::max(Top, Begin - HY), B1 = std::min(Bottom, End + HY);
      for (int y = A0; y < Begin; ++y) CopyRow(y, Above(B) + static_cast<size_t>(y - A0) * LS);
      for (int y = End; y < B1; ++y) CopyRow(y, Below(B) + static_cast<size_t>(y - End) * LS);
    });

  TBandProgress Progress;
  Parallel::ForEachBand(Bands, [&](int B) {
    const int Begin = BandTop(B), End = BandTop(B + 1);
    const int A0 = std::max(Top, Begin - HY);
    // The band's own rows from Y - HY to Y, copied before they are overwritten.
    const int RingCount = HY + 1;
    Parallel::TScratch Ring(CopyRows ? static_cast<size_t>(RingCount) * LS : 0);
    std::vector<const uint8_t*> Rows(static_cast<size_t>(2 * HY + 1));
    Band([&](auto&& Proc) {
    for (int y = Begin; y < End; ++y) {
      if (!Progress.Step()) break;
      if (CopyRows) CopyRow(y, Ring.Data() + static_cast<size_t>(y % RingCount) * LS);
      for (int dy = -HY; dy <= HY; ++dy) {
        const int r = std::clamp(y + dy, Top, Bottom - 1);
        const uint8_t* P;
        if (r < Begin)
          P = Above(B) + static_cast<size_t>(r - A0) * LS;
        else if (r >= End)
          P = Below(B) + static_cast<size_t>(r - End) * LS;
        else if (r <= y && CopyRows)
          P = Ring.Data() + static_cast<size_t>(r % RingCount) * LS;
        else
          P = Lines.GetScanLine(r);
        Rows[HY + dy] = P;
      }
      Proc(y, Rows.data(), Lines.GetScanLine(y));
    }
    });
  });
}

// Cuts Rect to the bitmap (a plain intersection, no reordering); false when nothing is
// left. Otherwise begins the progress with the rectangle's height and makes the bitmap
// 24-bit; false also when the progress asks to stop at once.
bool BeginWindowRoutine(TBitmap* Bitmap, TRect& Rect);

// Shared by the median and the dust removers: one square pass of brightness medians
// (Mode 0 plain median, 1 toward the brightness median with Percent and Threshold) or of
// channel medians (Mode 2). Rect is prepared by BeginWindowRoutine.
void MedianWindowPass(TBitmap* Bitmap, const TRect& Rect, int RadiusX, int RadiusY, int Mode, int Percent,
                      int Threshold);
// The same, then Then(y) on each row once it is written.
void MedianWindowPass(TBitmap* Bitmap, const TRect& Rect, int RadiusX, int RadiusY, int Mode, int Percent,
                      int Threshold, const std::function<void(int)>& Then);
