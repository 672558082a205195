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

TGreyStretchRows::TGreyStretchRows(const TBitmap* Src, int Width, int Height)
    : FSrc(Src), FWidth(Width), FHeight(Height) {
  if (!Src || Src->Empty() || Src->PixelFormat() != TPixelFormat::pf24bit || Width <= 0 || Height <= 0) return;
  FSW = Src->Width();
  FSH = Src->Height();
  if (Width == 1 || Height == 1 || FSW == 1 || FSH == 1 || (FSW == Width && FSH == Height)) return;
  FUsable = true;
  // The sampling of the plain bilinear stretch, column by column once.
  const double SX = double(Width) / FSW;
  FSY = double(Height) / FSH;
  FIX.assign(size_t(Width), 0);
  FFX.assign(size_t(Width), 0);
  for (int x = 0; x < Width; ++x) {
    const double F = x / SX;
    FIX[size_t(x)] = std::min(Trunc(F), FSW - 1);
    FFX[size_t(x)] = F - FIX[size_t(x)];
  }
}

void TGreyStretchRows::Row(int y, uint8_t* Out) const {
  const double FY = y / FSY;
  const int IY = std::min(Trunc(FY), FSH - 1), IY1 = std::min(IY + 1, FSH - 1);
  const TRGB* R0 = RGBRow(FSrc, IY);
  const TRGB* R1 = RGBRow(FSrc, IY1);
  // One channel stands for the three: BilinearMix4's sum, in its order.
  const double FYr = FY - IY, GY = 1 - FYr;
  for (int x = 0; x < FWidth; ++x) {
    const int I = FIX[size_t(x)], I1 = std::min(I + 1, FSW - 1);
    const double F = FFX[size_t(x)];
    const double W00 = (1 - F) * GY, W10 = F * GY, W01 = (1 - F) * FYr, W11 = F * FYr;
    const double V = R0[I].Blue * W00 + R0[I1].Blue * W10 + R1[I].Blue * W01 + R1[I1].Blue * W11;
    // ClampColorByte inline: between 0 and 254 the nearest whole number, halves to even,
    // is what adding and taking away 2^52 leaves under the default rounding.
    Out[x] = V <= 0 ? 0 : (V > 254 ? 255 : uint8_t((V + 0x1p52) - 0x1p52));
  }
}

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
  const TBitmap* S = Src;
  if (IsGrey(S)) {
    const TGreyStretchRows Rows(S, Width, Height);
    Parallel::ForBands(Height, Parallel::RowsPerBand(Width), [&](int Begin, int End) {
      std::vector<uint8_t> Grey(size_t(Width), 0);
      for (int y = Begin; y < End; ++y) {
        Rows.Row(y, Grey.data());
        TRGB* D = RGBRow(Dest, y);
        for (int x = 0; x < Width; ++x) D[x] = {Grey[size_t(x)], Grey[size_t(x)], Grey[size_t(x)]};
      }
    });
    return;
  }
  // The sampling of the plain bilinear stretch, column by column once.
  const double SX = double(Width) / SW, SY = double(Height) / SH;
  std::vector<int> IX(size_t(Width), 0);
  std::vector<double> FX(size_t(Width), 0);
  for (int x = 0; x < Width; ++x) {
    const double F = x / SX;
    IX[size_t(x)] = std::min(Trunc(F), SW - 1);
    FX[size_t(x)] = F - IX[size_t(x)];
  }
  Parallel::ForBands(Height, Parallel::RowsPerBand(Width), [&](int Begin, int End) {
    for (int y = Begin; y < End; ++y) {
      const double FY = y / SY;
      const int IY = std::min(Trunc(FY), SH - 1), IY1 = std::min(IY + 1, SH - 1);
      const TRGB* R0 = RGBRow(S, IY);
      const TRGB* R1 = RGBRow(S, IY1);
      TRGB* D = RGBRow(Dest, y);
      for (int x = 0; x < Width; ++x) {
        const int I = IX[size_t(x)], I1 = std::min(I + 1, SW - 1);
        D[x] = BilinearMix4(R0[I], R0[I1], R1[I], R1[I1], FX[size_t(x)], FY - IY);
      }
    }
  });
}
