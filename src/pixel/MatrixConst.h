// Constant kernels and the factories that build kernels from parameters.
#pragma once

#include <cstdint>
#include <memory>

#include "pixel/Convolution.h"

struct TConstMatrix3x3 {
  int32_t Values[9];
  int32_t Divisor;
  int32_t Offset;
};

struct TConstMatrix5x5 {
  int32_t Values[25];
  int32_t Divisor;
  int32_t Offset;
};

// Mean of the pixel and its right, lower and lower-right neighbours.
constexpr TConstMatrix3x3 MatrixSmooth{{0, 0, 0, 0, 1, 1, 0, 1, 1}, 4, 0};
constexpr TConstMatrix3x3 MatrixSoften{{1, 2, 1, 2, 20, 2, 1, 2, 1}, 32, 0};
constexpr TConstMatrix3x3 MatrixSharpen{{-1, -2, -1, -2, 28, -2, -1, -2, -1}, 16, 0};
constexpr TConstMatrix3x3 MatrixSharpenStrong{{-1, -1, -1, -1, 9, -1, -1, -1, -1}, 1, 0};
constexpr TConstMatrix3x3 MatrixRelief{{0, 1, 0, 1, 1, -1, 0, -1, 0}, 1, 0};
constexpr TConstMatrix3x3 MatrixReliefStrong{{0, 2, 0, 2, 1, -2, 0, -2, 0}, 1, 0};
constexpr TConstMatrix3x3 MatrixReliefSoft{{0, 2, 0, 2, 7, -2, 0, -2, 0}, 7, 0};
constexpr TConstMatrix3x3 MatrixPlaster{{0, -3, -3, 0, 6, 0, 0, 0, 0}, 1, 0};
constexpr TConstMatrix3x3 MatrixGauss3x3{{1, 2, 1, 2, 4, 2, 1, 2, 1}, 16, 0};
constexpr TConstMatrix5x5 MatrixSharpen5x5{{0, 0, -1, 0, 0,        //
                                            0, -8, -21, -8, 0,     //
                                            -1, -21, 121, -21, -1,  //
                                            0, -8, -21, -8, 0,     //
                                            0, 0, -1, 0, 0},
                                           220, 0};
constexpr TConstMatrix5x5 MatrixEdges5x5{{1, 1, 1, 1, 1,    //
                                          1, 1, 1, 1, 1,    //
                                          1, 1, -24, 1, 1,  //
                                          1, 1, 1, 1, 1,    //
                                          1, 1, 1, 1, 1},
                                         1, 0};

std::unique_ptr<TFilterMatrix> Matrix3x3FromConst(const TConstMatrix3x3& K);
std::unique_ptr<TFilterMatrix> Matrix5x5FromConst(const TConstMatrix5x5& K);
// MatrixSharpen5x5 with s = Strength limited to 1..50: centre 344 - 4 s, divisor 224 - 4 s.
std::unique_ptr<TFilterMatrix> SharpenMatrix(int Strength);
// A (2 RadiusX + 1) x (2 RadiusY + 1) disc of weights Round((R - d)^Exponent + 1) for the
// cells within R = max(RadiusX, RadiusY) of the centre; the centre is then multiplied by
// CentreFactor and the divisor is the sum.
std::unique_ptr<TFilterMatrix> PowerDiscMatrix(int RadiusX, int RadiusY, double Exponent, double CentreFactor);
// A (2 Radius + 1) square of negative disc weights whose centre is raised so that the
// kernel sharpens; the divisor is the sum.
std::unique_ptr<TFilterMatrix> UnsharpMatrix(int Radius, double Exponent, double Factor);
