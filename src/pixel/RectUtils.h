// Geometry vocabulary of the editor: float points and rectangles and the small
// routines on integer rectangles that open nearly every pixel routine.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/Graphics.h"
#include "platform/Types.h"

struct TFloatPoint {
  double X = 0;
  double Y = 0;
  friend bool operator==(const TFloatPoint&, const TFloatPoint&) = default;
};

struct TFloatRect {
  double Left = 0;
  double Top = 0;
  double Right = 0;
  double Bottom = 0;
  TFloatPoint TopLeft() const { return {Left, Top}; }
  TFloatPoint BottomRight() const { return {Right, Bottom}; }
  friend bool operator==(const TFloatRect&, const TFloatRect&) = default;
};

using TFloatPointArray = std::vector<TFloatPoint>;

// The whole bitmap, whatever its size, once cut by ClipRectToBitmap.
constexpr TRect NoClipRect{-99999, -99999, 99999, 99999};

// Anchors of a rectangle inside another.
enum class TPosition {
  poTopLeft, poCenterTop, poTopRight, poCenterLeft, poCenter, poCenterRight,
  poBottomLeft, poCenterBottom, poBottomRight, poCenterHorz, poCenterVert, poManual
};

inline TFloatPoint FloatPoint(double X, double Y) { return {X, Y}; }
inline TFloatPoint PointToFloatPoint(const TPoint& P) { return {double(P.X), double(P.Y)}; }

// Mode 1 rounds to nearest (halves to even), 2 takes the outer rectangle (Left and Top
// truncated, Right and Bottom rounded up), 3 the inner one (Left and Top rounded up, Right
// and Bottom truncated); any other mode truncates every coordinate toward zero.
TRect FloatRectToRect(const TFloatRect& R, uint8_t Mode);
TRect BitmapRect(const TBitmap* Bitmap);
// Puts R in order and cuts it to the bitmap; all zero when nothing remains.
void ClipRectToBitmap(TRect& R, const TBitmap* Bitmap);
int RectWidthAbs(const TRect& R);
int RectHeightAbs(const TRect& R);
// True when Left = Right and Top = Bottom: a rectangle drawn without moving.
bool RectCornersEqual(const TRect& R);
TRect NormalizeRect(const TRect& R);
TRect NormalizedRect(int X1, int Y1, int X2, int Y2);
TRect SquareRect(const TRect& R, bool KeepLeft, bool KeepTop);
TRect FitRectToRatio(const TRect& R, double Ratio, bool KeepLeft, bool KeepTop);
TRect ApplyRectRatio(const TRect& R, double Ratio, bool FromHeight);
void AlignRectInRect(TRect& R, const TRect& Container, TPosition Position);
void EnsureRectMinSize(TRect& R, int MinWidth, int MinHeight, bool GrowRight, bool GrowDown);
void MoveRectInside(TRect& R, const TRect& Bounds, bool Intersect);
void ClampPointToRect(TPoint& P, const TRect& R);
void IncludePointInRect(TRect& R, const TPoint& P);
TRect SymmetricRectInBounds(int X1, int Y1, int X2, int Y2, const TRect& Bounds, bool Square);
TRect CenteredSquare(int X, int Y, uint16_t Size);
// The same square, Left = X - (Size - 1) div 2 and Top likewise, as a float rectangle.
TFloatRect CenteredSquareF(double X, double Y, uint16_t Size);
// Turns (X, Y) about (CX, CY); a positive angle (radians) turns counter-clockwise on screen.
TFloatPoint RotatePointF(double X, double Y, double CX, double CY, double Angle);
