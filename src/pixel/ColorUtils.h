// Routines on the platform colour value: channel swaps, tolerance tests, mixing and
// the colour models (HSV as integers, YCbCr as single floats).
#pragma once

#include "platform/Types.h"

// The resolved colour with its red and blue bytes exchanged.
TColor SwapRedBlue(TColor Color);
// True when each of R, G and B of the resolved colours differs by at most Tolerance
// (never for a negative Tolerance).
bool ColorsInTolerance(TColor C1, TColor C2, int Tolerance);
// Percent outside 1..100 returns C1 unresolved.
TColor MixColors(TColor C1, TColor C2, int Percent);
// (77 R + 150 G + 28 B) shr 8.
int ColorGrayValue(TColor Color);
void ColorToHSV(TColor Color, int& H, int& S, int& V);
void RGBToHSV(int R, int G, int B, int& H, int& S, int& V);
TColor HSVToColor(int H, int S, int V);
void HSVToRGB(int H, int S, int V, int& R, int& G, int& B);
void RGBToYCbCr(uint8_t R, uint8_t G, uint8_t B, float& Y, float& Cb, float& Cr);
void ColorToYCbCr(TColor Color, float& Y, float& Cb, float& Cr);
void YCbCrToRGB(float Y, float Cb, float Cr, uint8_t& R, uint8_t& G, uint8_t& B);
