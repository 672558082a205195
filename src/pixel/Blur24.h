// Blurs of 24-bit bitmaps: the box blur, the soft power-law blur that most of the program
// uses, and three geometric blurs that average along a line (radial, circular, motion).
// The geometric blurs read Src and write Dest over the same rectangle; the others work
// in place.
#pragma once

#include "platform/Graphics.h"
#include "platform/Types.h"

// BoxBlurPass(RadiusX, 0), then BoxBlurPass(0, RadiusY).
void BoxBlur(TBitmap* Bitmap, int RadiusX, int RadiusY, TRect Rect);
// Each channel: the truncated mean of the (2 RadiusX + 1) x (2 RadiusY + 1) window, whose
// samples beyond the rectangle repeat its edge pixels. Its time does not grow with the radii.
void BoxBlurPass(TBitmap* Bitmap, int RadiusX, int RadiusY, TRect Rect);
void BoxBlur3x3(TBitmap* Bitmap, TRect Rect);
void BoxBlur3x3Repeat(TBitmap* Bitmap, int Count, TRect Rect);
// GaussianBlurEx with exponent 1.69.
void GaussianBlur(TBitmap* Bitmap, int Radius, TRect Rect);
// A horizontal, then a vertical convolution with the power-law weights of PowerDiscMatrix.
void GaussianBlurEx(TBitmap* Bitmap, int Radius, double Exponent, TRect Rect);

// Zoom blur about the centre of Dest. Nothing when Src is absent or smaller than the area.
void RadialBlur(const TBitmap* Src, TBitmap* Dest, int Amount, TRect Rect);
// Rotation blur about the centre of Dest, Amount degrees either way.
void CircularBlur(const TBitmap* Src, TBitmap* Dest, int Amount, TRect Rect);
// The mean of Count samples from -Count / 2 to Count / 2 - 1 steps of (DX, DY).
void MotionBlurVector(const TBitmap* Src, TBitmap* Dest, int Count, double DX, double DY, TRect Rect);
// Angle 0 blurs vertically, 90 horizontally.
void MotionBlur(const TBitmap* Src, TBitmap* Dest, int Length, double Angle, TRect Rect);
