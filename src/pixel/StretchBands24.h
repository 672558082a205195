// The bilinear stretch of a whole 24-bit picture split into bands of rows on every core.
#pragma once

#include <cstdint>
#include <vector>

class TBitmap;

// Dest becomes Src stretched to Width x Height as StretchBitmap24 gives it with
// smBilinear (the same pixels), its rows computed in bands on every core. Nothing when Src
// is empty, is Dest, or the size is not positive.
void StretchBilinearBands24(TBitmap* Src, TBitmap* Dest, int Width, int Height);

// The rows of a grey picture (every pixel's three channels equal) stretched to Width x
// Height, one byte a pixel: the values StretchBilinearBands24 gives each channel, a row
// at a time, for work that needs them a band of rows at a time. Src must stay alive and
// unchanged while rows are read.
class TGreyStretchRows {
 public:
  TGreyStretchRows(const TBitmap* Src, int Width, int Height);
  // False where StretchBilinearBands24 leaves the work to the plain stretch (a line of one
  // pixel, the same size, an empty or not 24-bit picture): Row must not be called then.
  bool Usable() const { return FUsable; }
  // Row Y (0 <= Y < Height) into Out (Width bytes).
  void Row(int Y, uint8_t* Out) const;

 private:
  const TBitmap* FSrc = nullptr;
  int FWidth = 0, FHeight = 0, FSW = 0, FSH = 0;
  double FSY = 1;
  bool FUsable = false;
  std::vector<int> FIX;
  std::vector<double> FFX;
  std::vector<double> FGX;  // 1 - FFX
};
