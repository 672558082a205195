// Geometric distortions: perspective squeeze, skew, ellipse, twirl, lens, fisheye,
// ripple and water reflection, and the three local distortions of the deform tool.
// Every routine walks the destination and reads the source point that lands there.
#pragma once

#include "pixel/ScanMan.h"
#include "platform/Graphics.h"

// Counts the deform-tool dabs; each dab picks its sampler from the new value. Wraps to 0
// after the largest integer, which keeps the alternation going.
extern int DeformDabCounter;

void TrapezeTransform(TBitmap* Src, TBitmap* Dest, double LeftH, double TopW, double RightH, double BottomW,
                      TColor BackColor, const TRect& Rect, TAntialiasMode Mode, bool Enlarge);
void Incline(TBitmap* Src, TBitmap* Dest, double Horz, double Vert, TColor BackColor, TAntialiasMode Mode);
void InclineInPlace(TBitmap* Bitmap, double Horz, double Vert, TColor BackColor, TAntialiasMode Mode);
void EllipseTransform(TBitmap* Src, TBitmap* Dest, TColor BackColor, const TRect& Rect, TAntialiasMode Mode);
void SpiralTransform(TBitmap* Src, TBitmap* Dest, double Amount, TColor BackColor, const TRect& Rect,
                     TAntialiasMode Mode, bool Enlarge);
void LensTransform(TBitmap* Src, TBitmap* Dest, double Strength, TColor BackColor, const TRect& Rect,
                   TAntialiasMode Mode);
void FisheyeTransform(TBitmap* Src, TBitmap* Dest, double PercentX, double PercentY);
void Ripple(TBitmap* Src, TBitmap* Dest, int Period, int Amplitude, bool Vertical, const TRect& Rect);
void RippleInPlace(TBitmap* Bitmap, int Period, int Amplitude, bool Vertical, const TRect& Rect);
void WaterReflection(TBitmap* Src, TBitmap* Dest, int PhaseNum, int PhaseDen, TColor BackColor, const TRect& Rect);
void ZoomDistort(TBitmap* Bitmap, const TRect& Rect, double Strength);
void SpiralDistort(TBitmap* Bitmap, bool Clockwise, const TRect& Rect, double Strength);
void DilateDistort(TBitmap* Bitmap, bool Dilate, const TRect& Rect, double Strength);
