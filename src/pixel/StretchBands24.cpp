#include "pixel/StretchBands24.h"

#include <algorithm>
#include <vector>

#include "pixel/BmpData24.h"
#include "pixel/ImgUtils24.h"
#include "pixel/Parallel.h"
#include "pixel/ScanMan.h"
#include "platform/Arith.h"
#include "platform/Graphics.h"

namespace {

// Every pixel has its three channels equal.
bool IsGrey(const TBitmap* B) {
  for (int y = 0; y < B->Height(); ++y) {
    const TRGB* P = RGBRow(B, y);
    for (int x = 0; x < B->Width(); ++x)
      if (P[x].Blue != P[x].Green || P[x].Blue != P[x].Red) return false;
  }
  return true;
}

}  // namespace

void StretchBilinearBands24(TBitmap* Src, TBitmap* Dest, int Width, int Height) {
  if (!Src || !Dest || Src->Empty() || Src == Dest || Width <= 0 || Height <= 0) return;
  if (Src->PixelFormat() != TPixelFormat::pf24bit) Src->SetPixelFormat(TPixelFormat::pf24bit);
  const int SW = Src->Width(), SH = Src->Height();
  // A line of one pixel, or no change of size: the plain routine's own roads.
  if (Width == 1 || Height == 1 || SW == 1 || SH == 1 || (SW == Width && SH == Height)) {
    StretchBitmap24(Width, Height, uint8_t(TStretchMode::smBilinear), Src, Dest);
    return;
  }
  Dest->Clear();
  Dest->SetPixelFormat(TPixelFormat::pf24bit);
  Dest->SetSize(Width, Height);
  // The sampling of the plain bilinear stretch, column by column once.
  const double SX = double(Width) / SW, SY = double(Height) / SH;
  std::vector<int> IX(size_t(Width), 0);
  std::vector<double> FX(size_t(Width), 0);
  for (int x = 0; x < Width; ++x) {
    const double F = x / SX;
    IX[size_t(x)] = std::min(Trunc(F), SW - 1);
    FX[size_t(x)] = F - IX[size_t(x)];
  }
  const TBitmap* S = Src;
  const bool Grey = IsGrey(S);
  Parallel::ForBands(Height, Parallel::RowsPerBand(Width), [&](int Begin, int End) {
    for (int y = Begin; y < End; ++y) {
      const double FY = y / SY;
      const int IY = std::min(Trunc(FY), SH - 1), IY1 = std::min(IY + 1, SH - 1);
      const TRGB* R0 = RGBRow(S, IY);
      const TRGB* R1 = RGBRow(S, IY1);
      TRGB* D = RGBRow(Dest, y);
      if (Grey) {
        // One channel stands for the three: BilinearMix4's sum, in its order.
        const double FYr = FY - IY, GY = 1 - FYr;
        for (int x = 0; x < Width; ++x) {
          const int I = IX[size_t(x)], I1 = std::min(I + 1, SW - 1);
          const double F = FX[size_t(x)];
          const double W00 = (1 - F) * GY, W10 = F * GY, W01 = (1 - F) * FYr, W11 = F * FYr;
          const uint8_t V = ClampColorByte(R0[I].Blue * W00 + R0[I1].Blue * W10 + R1[I].Blue * W01 + R1[I1].Blue * W11);
          D[x].Blue = V;
          D[x].Green = V;
          D[x].Red = V;
        }
        continue;
      }
      for (int x = 0; x < Width; ++x) {
        const int I = IX[size_t(x)], I1 = std::min(I + 1, SW - 1);
        D[x] = BilinearMix4(R0[I], R0[I1], R1[I], R1[I1], FX[size_t(x)], FY - IY);
      }
    }
  });
}
