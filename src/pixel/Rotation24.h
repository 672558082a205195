// Turning 24-bit bitmaps: quarter turns moved pixel for pixel, turns by any angle read
// through a sampler, and the forward map of a point under such a turn.
#pragma once

#include "pixel/ScanMan.h"
#include "platform/Graphics.h"
#include "platform/Types.h"

// Turns the bitmap a quarter turn in place, clockwise or counter-clockwise on screen.
void RotateBitmap90(TBitmap* Bitmap, bool Clockwise);
// Dest becomes a 24-bit bitmap of Src's height x Src's width holding Src turned.
void RotateQuarter24(const TBitmap* Src, TBitmap* Dest, bool Clockwise);

// The ways the quarter turn can move its pixels; all give the same bytes. RotateQuarter24
// takes the fastest one the processor runs; tests and benchmarks can name one.
enum class TQuarterTurnPath { Portable, Ssse3, Avx2 };
bool QuarterTurnPathAvailable(TQuarterTurnPath Path);
TQuarterTurnPath FastestQuarterTurnPath();
// RotateQuarter24 through the given path (the portable one when Path is not available).
void RotateQuarter24Using(TQuarterTurnPath Path, const TBitmap* Src, TBitmap* Dest, bool Clockwise);
// Turns the bitmap in place by Angle degrees (positive: clockwise on screen); Angle 0
// does nothing. Enlarge grows the canvas to hold the whole turned image; BackColor
// paints the uncovered corners, clNone repeats the edge pixels outward instead.
void RotateBitmap24(TBitmap* Bitmap, double Angle, bool Enlarge, TColor BackColor, TAntialiasMode Mode);
// Dest receives Src turned; Angle 0 makes Dest a plain copy of Src.
void RotateBitmapTo(const TBitmap* Src, TBitmap* Dest, double Angle, bool Enlarge, TColor BackColor,
                    TAntialiasMode Mode);
// Dest receives the part Window of Src turned without enlarging (Window in the turned
// picture's pixels, which has Src's size): the pixels RotateBitmapTo gives there (the row
// stepping starts at the window's edge: a sample may differ by one), with no bitmap of the
// whole turned picture.
void RotateBitmapWindow(const TBitmap* Src, TBitmap* Dest, double Angle, const TRect& Window, TColor BackColor,
                        TAntialiasMode Mode);
// Where pixel P of a SrcWidth x SrcHeight image lies once the image is turned by Angle
// degrees into a DestWidth x DestHeight image.
TPoint RotatePoint(const TPoint& P, double Angle, int SrcWidth, int SrcHeight, int DestWidth, int DestHeight);

// Sine and cosine of Angle degrees, each snapped to 0 or +-1 within 1e-9, so that exact
// right angles give exact sizes and positions.
void RotationSinCos(double Angle, double& Sin, double& Cos);
// The size of a W x H image turned by Angle degrees: Ceil(H |sin| + W |cos|) by
// Ceil(W |sin| + H |cos|).
void RotatedSize(int W, int H, double Angle, int& NewW, int& NewH);
