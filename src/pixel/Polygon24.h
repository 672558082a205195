// Vector drawing onto 24-bit bitmaps: the sub-sampled polygon filler, the polygon object
// with its shape builders, offsetting and outlines, and the free line, dash, arrow and
// outline routines. Every routine blends a colour by an opacity percentage and stays
// inside a clip rectangle.
#pragma once

#include <vector>

#include "pixel/BmpData24.h"
#include "pixel/RectUtils.h"
#include "platform/Graphics.h"

// ---------------------------------------------------------------------------------------
// Scan conversion

// One contour per element.
using TPolyPoints = std::vector<TFloatPointArray>;

enum class TPolyFillMode { pfAlternate, pfWinding };

// One crossing of a sub-row: its column in sub-pixel units and whether the edge that made
// it runs upward.
struct TEdgeData {
  int X = 0;
  bool WindingTag = false;
};
using TEdgeDataArray = std::vector<TEdgeData>;
using TPolyEdges = std::vector<TEdgeDataArray>;
using TIntegerArray = std::vector<int>;

// Sub-rows (and sub-columns) per pixel of an antialiased fill.
constexpr int SubSampleCount = 12;

// Fills one contour; Winding selects the non-zero rule, otherwise even-odd.
void FillPolygonF(TBitmap* Bitmap, const TFloatPointArray& Points, TColor Color, bool Winding,
                  bool Antialiased, int Alpha, const TRect& ClipRect);
// Fills all contours as one area.
void FillPolyPolygonF(TBitmap* Bitmap, const TPolyPoints& Points, TColor Color, bool Winding,
                      bool Antialiased, int Alpha, const TRect& ClipRect);

// Fills covering at least this many pixels of the bitmap (default 65536) are drawn row by
// row on the cores, with the same pixels. Tests raise it to draw the reference the plain
// way; 0 or less restores the default.
void SetLargeFillPixels(int Pixels);

// Whether those fills work out the rows whose sub-rows each cross the outline twice or
// not at all straight from the two crossings (the default), or every row through the
// general sort of its spans' steps (tests draw their reference so). The same pixels.
void SetFillRowsByCrossings(bool On);

// Several fills laid on Bitmap one after the other: Fills[i] (its contours as one area) in
// Colors[i] over what the fills before it left, with the very pixels FillPolyPolygonF
// gives called for each in turn. A pixel that a later fill covers wholly (at full Alpha)
// is left to that fill, so nested shapes (the rings of a shrinking outline) cost about
// their edges rather than their areas. Rows are drawn in bands on the cores.
void FillPolyPolygonsInTurn(TBitmap* Bitmap, const std::vector<TPolyPoints>& Fills, const std::vector<TColor>& Colors,
                            bool Winding, bool Antialiased, int Alpha, const TRect& ClipRect);

// The smallest and largest x and y; the inverted rectangle (9999999, ..., -9999999) when empty.
TFloatRect FloatPointsBounds(const TFloatPointArray& Points);
TFloatRect PolyPointsBounds(const TPolyPoints& Points);
// Mean of the points ((0, 0) for none).
TFloatPoint FloatPointsCentroid(const TFloatPointArray& Points);
// V put into [min(A, B), max(A, B)].
double ClampFloat(double V, double A, double B);

// ---------------------------------------------------------------------------------------
// Polygon object

// A point of a generated curve is kept only when it moves at least this far in x or y.
constexpr double ShapeMinStep = 1;
// Corner radius of rounded rectangles (selections, shapes and paths alike): the smaller
// side divided by this; 4 at start.
extern int RoundRectDivisor;
// Sets it (values below 1 are taken as 1).
void SetRoundRectDivisor(int Divisor);

class TPolygon24 {
 public:
  TPolygon24();
  ~TPolygon24();
  TPolygon24(const TPolygon24&) = delete;
  TPolygon24& operator=(const TPolygon24&) = delete;

  bool Antialiased = true;
  bool Closed = true;
  TPolyFillMode FillMode = TPolyFillMode::pfAlternate;
  // Unit normals, one per point, parallel to Points; empty when out of date.
  TPolyPoints Normals;
  TPolyPoints Points;
  TRect ClipRect = NoClipRect;
  int EdgeAlpha = 100;
  int FillAlpha = 100;

  void Clear();
  // Starts a new contour unless the last one is still empty.
  void NewLine();
  void Add(const TFloatPoint& P);
  void Add(double X, double Y) { Add(FloatPoint(X, Y)); }
  void AddPoints(const TFloatPointArray& Pts);
  void AddPoints(const TFloatPoint* First, int Count);
  void AddPoints(const TPoint* First, int Count);
  // Moves every point; the normals stay valid.
  void Offset(double DX, double DY);

  void RectangleF(double X1, double Y1, double X2, double Y2);
  void Rectangle(const TRect& R);
  void EllipseF(double X1, double Y1, double X2, double Y2);
  void Ellipse(const TRect& R);
  void Circle(double CX, double CY, double Radius);
  // Appends arc points (radians, counter-clockwise on screen) to the current contour.
  void Arc(double CX, double CY, double Radius, double Angle1, double Angle2);
  void RoundRectF(double X1, double Y1, double X2, double Y2);
  void RoundRect(const TRect& R);
  // Appends a flattened chain of cubic segments (1 + 3n points) to the current contour.
  void AddBezier(const TFloatPointArray& Pts);

  // A new polygon (owned by the caller) whose contours are offset by Delta along the normals.
  TPolygon24* Grow(double Delta, double EdgeSharpness);
  // A new polygon (owned by the caller) covering the outline of this one at that width.
  TPolygon24* Outline(int Width);

  void Fill(TBitmap* Bitmap, TColor Color);
  void DrawEdge(TBitmap* Bitmap, TColor Color);
  void Draw(TBitmap* Bitmap, TColor OutlineColor, TColor FillColor);

 private:
  void BuildNormals();
  TPolygon24* ThinOutline();
  // Add with the ShapeMinStep test against the last point of the current contour.
  void AddStep(const TFloatPoint& P);
  void AddEllipsePoints(double CX, double CY, double RX, double RY, int C);
};

// Cubic Bezier point at T of P0..P3.
TFloatPoint BezierPoint(const TFloatPoint& P0, const TFloatPoint& P1, const TFloatPoint& P2,
                        const TFloatPoint& P3, double T);
// Flattening steps of one cubic segment: the rounded control legs' length div 8, at least 1.
int BezierSteps(const TFloatPoint& P0, const TFloatPoint& P1, const TFloatPoint& P2, const TFloatPoint& P3);

// ---------------------------------------------------------------------------------------
// Lines and outlines

// Walks 0..7 through the dots of dashed lines; never reset, so segments continue the pattern.
extern int DashCounter;

void PutPixelAlpha(TBitmap* Bitmap, int X, int Y, const TRGB& Color, int Alpha, const TRect& Clip);
void PutPixelAlphaF(TBitmap* Bitmap, double X, double Y, const TRGB& Color, int Alpha, const TRect& Clip);
void HorzLineAlpha(TBitmap* Bitmap, int X1, int Y, int X2, const TRGB& Color, int Alpha, const TRect& Clip);
void VertLineAlpha(TBitmap* Bitmap, int X, int Y1, int Y2, const TRGB& Color, int Alpha, const TRect& Clip);
void AxisLineAlpha(TBitmap* Bitmap, int X1, int Y1, int X2, int Y2, const TRGB& Color, bool LastPoint,
                   int Alpha, const TRect& Clip);
bool LineMayCrossRect(double X1, double Y1, double X2, double Y2, const TRect& R);
void DrawLinePixels(TBitmap* Bitmap, int X1, int Y1, int X2, int Y2, TColor Color, bool LastPoint, int Alpha,
                    const TRect& ClipRect);
void DrawLineRounded(TBitmap* Bitmap, double X1, double Y1, double X2, double Y2, TColor Color, bool LastPoint,
                     int Alpha, const TRect& ClipRect);
void DrawLineAA(TBitmap* Bitmap, double X1, double Y1, double X2, double Y2, TColor Color, bool LastPoint,
                int Alpha, const TRect& ClipRect);
// The pixels DrawLineAA draws in rows Top to Bottom - 1: a line drawn band by band gives
// the bytes of the line drawn whole.
void DrawLineAABand(TBitmap* Bitmap, double X1, double Y1, double X2, double Y2, TColor Color, bool LastPoint,
                    int Alpha, const TRect& ClipRect, int Top, int Bottom);
// The dots of an antialiased line, worked out once for a line drawn in many bands: the
// first at (X1, Y1), then one every (UX, UY) up to dot Last (none when Last <= 0).
struct TLineDots {
  double X1 = 0, Y1 = 0, UX = 0, UY = 0;
  int Last = 0;
};
TLineDots LineDotsAA(double X1, double Y1, double X2, double Y2, bool LastPoint);
// The same with the line's length given, as std::hypot(X2 - X1, Y2 - Y1) works it out: for
// callers that look the lengths of many short lines up in a table.
TLineDots LineDotsAAOfLength(double X1, double Y1, double X2, double Y2, double Length, bool LastPoint);
// The dots within Clip (already cut to the bitmap): with the clip of DrawLineAA cut to a
// band of rows, the line's pixels in those rows, when the line may cross DrawLineAA's
// clip (LineMayCrossRect). The colour as its bytes: a line drawn in many bands converts it once.
void DrawLineDotsAA(TBitmap* Bitmap, const TLineDots& Dots, const TRGB& C, int Alpha, const TRect& Clip);
// Style 0 solid, 1 dash, 2 dots, 3 dash-dot, 4 dash-dot-dot; others draw nothing.
void DrawStyledLineAA(TBitmap* Bitmap, double X1, double Y1, double X2, double Y2, TColor Color, int Alpha,
                      int Style, const TRect& ClipRect);
void DrawLine24(TBitmap* Bitmap, int X1, int Y1, int X2, int Y2, TColor Color, bool Antialiased,
                const TRect& ClipRect);
void DrawPolylineF(TBitmap* Bitmap, const TFloatPointArray& Points, TColor Color, bool Closed, bool Antialiased,
                   int Alpha, const TRect& ClipRect);
void DrawPolyPolylineF(TBitmap* Bitmap, const TPolyPoints& Points, TColor Color, bool Closed, bool Antialiased,
                       int Alpha, const TRect& ClipRect);
void DrawThickLine(TBitmap* Bitmap, int X1, int Y1, int X2, int Y2, TColor OutlineColor, TColor FillColor,
                   int Width, bool Antialiased, const TRect& ClipRect);
void DrawArrowHeadLine(TBitmap* Bitmap, int X1, int Y1, int X2, int Y2, TColor OutlineColor, TColor FillColor,
                       int Width, int HeadWidth, int HeadLength, bool Antialiased, const TRect& ClipRect);
void DrawDoubleArrowLine(TBitmap* Bitmap, int X1, int Y1, int X2, int Y2, TColor OutlineColor, TColor FillColor,
                         int Width, int HeadWidth, int HeadLength, bool Antialiased, const TRect& ClipRect);
void DrawArrowLine(TBitmap* Bitmap, int X1, int Y1, int X2, int Y2, TColor OutlineColor, TColor FillColor,
                   int Width, int HeadWidth, int HeadLength, bool HeadA, bool HeadB, bool Antialiased,
                   const TRect& ClipRect);
void DrawRectOutline(TBitmap* Bitmap, const TRect& R, TColor Color, const TRect& ClipRect);
void DrawEllipseAA(TBitmap* Bitmap, const TRect& R, TColor Color, const TRect& ClipRect);
void DrawArcAA(TBitmap* Bitmap, int CX, int CY, int Radius, double Angle1, double Angle2, TColor Color,
               const TRect& ClipRect);
void DrawRoundRectAA(TBitmap* Bitmap, const TRect& R, TColor Color, const TRect& ClipRect);
void DrawBezierAA(TBitmap* Bitmap, const TFloatPointArray& Points, TColor Color, int Alpha, const TRect& ClipRect);
