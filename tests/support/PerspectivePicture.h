// A photograph of a rectangle seen in perspective, made for the tests: a flat scene (a
// sheet of 1 x 1 with a dark rectangle printed on it) seen through the projective view
// that puts the sheet's corners on four given points of the picture. The sheet is light
// grey, the printed rectangle black, around the sheet the picture is white; edges are
// antialiased (4 x 4 samples round each pixel). EdgeColumns and EdgeRows measure where
// a straightened picture's dark rectangle begins on each row or column.
#pragma once

#include <array>
#include <cmath>
#include <memory>
#include <vector>

#include "support/BitmapTest.h"

namespace gwtest {

struct TView {
  // The sheet's corners in the picture: (0, 0), (1, 0), (1, 1), (0, 1) of the sheet.
  std::array<TPoint, 4> Corners;

  // Where the sheet's point (U, V) lands in the picture.
  void Map(double U, double V, double& X, double& Y) const {
    const double X0 = Corners[0].X, Y0 = Corners[0].Y, X1 = Corners[1].X, Y1 = Corners[1].Y;
    const double X2 = Corners[2].X, Y2 = Corners[2].Y, X3 = Corners[3].X, Y3 = Corners[3].Y;
    // The one projective map that takes the unit square onto the four corners.
    const double SX = X0 - X1 + X2 - X3, SY = Y0 - Y1 + Y2 - Y3;
    const double DX1 = X1 - X2, DX2 = X3 - X2, DY1 = Y1 - Y2, DY2 = Y3 - Y2;
    const double Den = DX1 * DY2 - DX2 * DY1;
    const double G = (SX * DY2 - SY * DX2) / Den, H = (DX1 * SY - DY1 * SX) / Den;
    const double W = G * U + H * V + 1;
    X = ((X1 - X0 + G * X1) * U + (X3 - X0 + H * X3) * V + X0) / W;
    Y = ((Y1 - Y0 + G * Y1) * U + (Y3 - Y0 + H * Y3) * V + Y0) / W;
  }
};

// Inside the convex polygon P (clockwise on screen)?
inline bool InsideConvex(const std::array<std::array<double, 2>, 4>& P, double X, double Y) {
  for (int I = 0; I < 4; ++I) {
    const auto& A = P[I];
    const auto& B = P[(I + 1) % 4];
    if ((B[0] - A[0]) * (Y - A[1]) - (B[1] - A[1]) * (X - A[0]) < 0) return false;
  }
  return true;
}

// The picture: W x H, the sheet seen through View, the dark rectangle at U0..U1, V0..V1
// of the sheet.
inline std::unique_ptr<TBitmap> PerspectivePicture(int W, int H, const TView& View, double U0, double V0, double U1,
                                                   double V1) {
  std::array<std::array<double, 2>, 4> Sheet, Print;
  const double SU[4] = {0, 1, 1, 0}, SV[4] = {0, 0, 1, 1};
  const double PU[4] = {U0, U1, U1, U0}, PV[4] = {V0, V0, V1, V1};
  for (int I = 0; I < 4; ++I) {
    View.Map(SU[I], SV[I], Sheet[I][0], Sheet[I][1]);
    View.Map(PU[I], PV[I], Print[I][0], Print[I][1]);
  }
  return MakeBitmap(W, H, [&](int x, int y) {
    double Sum = 0;
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j) {
        const double X = x - 0.375 + i * 0.25, Y = y - 0.375 + j * 0.25;
        Sum += InsideConvex(Print, X, Y) ? 0 : InsideConvex(Sheet, X, Y) ? 200 : 255;
      }
    const int V = int(std::lround(Sum / 16));
    return TColor(V | V << 8 | V << 16);
  });
}

// Grey level of a pixel (its green byte).
inline int GreyAt(const TBitmap& B, int X, int Y) { return int((PixelAt(B, X, Y) >> 8) & 0xFF); }

// On each row Y0..Y1 - 1: the first column from the left (Left) or from the right where
// the picture is darker than 100, with the fraction at which it crosses 100 between that
// column and the one before (so that an edge is measured to a fraction of a pixel).
inline std::vector<double> EdgeColumns(const TBitmap& B, int Y0, int Y1, bool Left) {
  std::vector<double> Out;
  for (int y = Y0; y < Y1; ++y) {
    const int W = B.Width();
    for (int k = 1; k < W; ++k) {
      const int x = Left ? k : W - 1 - k, Prev = Left ? x - 1 : x + 1;
      const int G = GreyAt(B, x, y), P = GreyAt(B, Prev, y);
      if (G < 100 && P >= 100) {
        const double F = double(P - 100) / double(P - G);
        Out.push_back(Left ? Prev + F : Prev - F);
        break;
      }
    }
  }
  return Out;
}
inline std::vector<double> EdgeRows(const TBitmap& B, int X0, int X1, bool Top) {
  std::vector<double> Out;
  for (int x = X0; x < X1; ++x) {
    const int H = B.Height();
    for (int k = 1; k < H; ++k) {
      const int y = Top ? k : H - 1 - k, Prev = Top ? y - 1 : y + 1;
      const int G = GreyAt(B, x, y), P = GreyAt(B, x, Prev);
      if (G < 100 && P >= 100) {
        const double F = double(P - 100) / double(P - G);
        Out.push_back(Top ? Prev + F : Prev - F);
        break;
      }
    }
  }
  return Out;
}
// The spread of a list of edge positions (largest less smallest); 1e9 for no position.
inline double Spread(const std::vector<double>& V) {
  if (V.empty()) return 1e9;
  double Lo = V[0], Hi = V[0];
  for (double X : V) Lo = std::min(Lo, X), Hi = std::max(Hi, X);
  return Hi - Lo;
}

}  // namespace gwtest
