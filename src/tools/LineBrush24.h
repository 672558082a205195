// Thick antialiased lines between floating-point points, drawn by stamping a disc-shaped
// brush at every step along the segment: solid, dashed and dotted pen styles, a shaded
// tube, brush stamping with an optional texture, and the line tool's arrow heads.
//
// Pen styles: 0 solid, 1 dash, 2 dot, 3 dash-dot, 4 dash-dot-dot, 5 shaded tube (the
// value of psClear); 6 and above draw nothing. Points are pixel centres; widths are whole
// pixels. Every routine puts its clip rectangle in order and cuts it to the bitmap first
// and draws nothing outside it.
#pragma once

#include "pixel/RectUtils.h"
#include "platform/Graphics.h"

// Where the dash pattern and the stamp spacing stand. It carries over from segment to
// segment, so the segments of one polyline continue the pattern, until it is reset.
struct TBrushLineState {
  int Step = 0;      // position within the dash period
  int Phase = 0;     // which of the 8 periods of a dash pattern is current
  int DabCount = 0;  // steps since the last stamp
};
extern TBrushLineState BrushLineState;
void ResetBrushLineState();

// False only when the segment certainly misses Rect grown by Width div 2.
bool LineNearRect(double X1, double Y1, double X2, double Y2, int Width, const TRect& Rect);

// The antialiased filled ellipse inscribed in (X1, Y1)-(X2, Y2).
void DrawFilledEllipseF(TBitmap* Dest, double X1, double Y1, double X2, double Y2, TColor Color,
                        const TRect& ClipRect);
// One filled disc of diameter Width centred on (X, Y); width 1 is a sub-pixel dot.
void StampDisc(TBitmap* Dest, double X, double Y, int Width, TColor Color, const TRect& ClipRect);

// One stamp of Brush (a 24-bit shape: black paints, white does not) whose centre pixel
// goes to (X, Y), scaled by Width / brush size: the colour, or the Texture's pixels at
// the same place of the brush.
void StampBrushColor(const TBitmap* Brush, int Width, double X, double Y, TBitmap* Dest, const TRect& ClipRect,
                     TColor Color);
void StampBrushTexture(const TBitmap* Brush, const TBitmap* Texture, int Width, double X, double Y, TBitmap* Dest,
                       const TRect& ClipRect);
// Brush stamped along a segment every Width div 8 steps and on the last step.
void StampBrushAlongLine(TBitmap* Dest, double X1, double Y1, double X2, double Y2, TColor Color, int Width,
                         const TRect& ClipRect, const TBitmap* Brush, const TBitmap* Texture = nullptr);

void DrawSolidThickLine(TBitmap* Dest, double X1, double Y1, double X2, double Y2, TColor Color, int Width,
                        const TRect& ClipRect);
void DrawShadedThickLine(TBitmap* Dest, double X1, double Y1, double X2, double Y2, TColor Color, int Width,
                         const TRect& ClipRect);
// One styled segment, continuing the line state.
void DrawBrushLine(TBitmap* Dest, double X1, double Y1, double X2, double Y2, TColor Color, int Width, int PenStyle,
                   const TRect& ClipRect);
// The line tool: a fresh styled segment with arrow heads at either end on request.
void DrawToolLine(TBitmap* Dest, double X1, double Y1, double X2, double Y2, TColor Color, int Width,
                  bool StartArrow, bool EndArrow, int PenStyle, const TRect& ClipRect);
// Closed solid outline through the points: a segment from each to the next and from the
// last back to the first, continuing the line state. Nothing for fewer than two points.
void DrawThickPolygon(TBitmap* Dest, const TFloatPointArray& Points, TColor Color, int Width, const TRect& ClipRect);

// A styled segment on a canvas with its pen's colour, width and style over its brush
// colour, limited to Rect and the canvas's clip. The caller resets the line state.
void DrawContextBrushLine(TCanvas* Canvas, double X1, double Y1, double X2, double Y2, const TRect& Rect);

// Makes the line-style samples of the owner-drawn combo boxes draw with these lines.
// The main program calls it once at start-up.
void InstallBrushLineRenderer();
