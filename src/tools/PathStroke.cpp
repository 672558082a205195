/*
 * Turns a path into straight brush lines: its points are copied, shifted into place, then joined
 * directly or through sampled Bezier curves.
 */
#include "tools/PathStroke.h"

#include "pixel/Polygon24.h"
#include "platform/Arith.h"
#include "tools/LineBrush24.h"

void StrokePath(const TPathData& Path, TBitmap* Bitmap, int X, int Y, TColor Color, int Width, int Style,
                const TRect& RClip) {
  if (!Bitmap || Path.Count() < 2) return;
  TPathPointsData Data;
  Path.CreateListOfPoints(Data);
  const TRect B = Path.BmpBounds(2);
  // With X = 10 and B.Left = 4, a point at 4.5 lands at 10.5, keeping its fraction.
  const double DX = X - B.Left, DY = Y - B.Top;
  for (TFloatPoint& P : Data.Points) {
    P.X += DX;
    P.Y += DY;
  }
  const TRect Clip = RClip.IsEmpty() ? NoClipRect : RClip;
  const TFloatPointArray& Pts = Data.Points;
  const size_t N = Pts.size();
  auto Line = [&](const TFloatPoint& A, const TFloatPoint& E) {
    DrawBrushLine(Bitmap, A.X, A.Y, E.X, E.Y, Color, Width, Style, Clip);
  };
  if (!Data.BezierMode) {
    for (size_t I = 0; I + 1 < N; ++I) Line(Pts[I], Pts[I + 1]);
    return;
  }
  TFloatPoint Last = Pts[0];
  // Neighbouring segments share an end point: 7 points give A = 3 and 6.
  for (size_t A = 3; A < N; A += 3) {
    const int Steps = BezierSteps(Pts[A - 3], Pts[A - 2], Pts[A - 1], Pts[A]);
    for (int S = 1; S <= Steps; ++S) {
      const TFloatPoint Q = BezierPoint(Pts[A - 3], Pts[A - 2], Pts[A - 1], Pts[A], double(S) / Steps);
      // Last moves only when a line is drawn, so skipped samples leave no gap before the next
      // line.
      if (Trunc(Q.X) != Trunc(Last.X) || Trunc(Q.Y) != Trunc(Last.Y)) {
        Line(Last, Q);
        Last = Q;
      }
    }
  }
}
