// What the path dialogs need of the vector path being edited: its vertex count, its
// bounds and its drawing into a bitmap. The path editor control implements it; a test
// gives a small path of its own.
#pragma once

#include "platform/Types.h"

class TBitmap;

class IVectorPath {
 public:
  virtual ~IVectorPath() = default;

  virtual int VertexCount() const = 0;
  // The rectangle of the points taken (half-open), in image pixels: Flag 0 the vertices,
  // 1 also the control points, 2 the exact extent of the drawn curve. (0, 0, 0, 0) when
  // the path is empty.
  virtual TRect BmpBounds(int Flag) const = 0;
  // The stroke continues the styled-line state of the previous segment: a new stroke
  // resets it first.
  virtual void ResetLineState() = 0;
  // Strokes the path with its BmpBounds(2) top-left moved to (X, Y): in Color, Width
  // wide, Style the styled-line type (0 solid, 1 to 4 broken, 5 shaded), within RClip
  // (empty: no clipping).
  virtual void DrawPath(TBitmap* Bitmap, int X, int Y, TColor Color, int Width, int Style, bool Antialias,
                        const TRect& RClip) = 0;
  // Fills the path's polygon in FillColor with its BmpBounds(2) top-left moved to (X, Y),
  // outlined EdgeWidth wide in EdgeColor (0: no outline), at Alpha percent.
  virtual void DrawInBitmap(TBitmap* Bitmap, int X, int Y, TColor EdgeColor, int EdgeWidth, TColor FillColor,
                            bool Antialias, int Alpha, const TRect& RClip) = 0;
};

class TAffineTransformation;

// What the numeric transform of the path needs of the path being edited: its bounds and
// a pending transformation that the path shows through until it is validated (the
// vertices take their transformed places) or cancelled (the path is as before).
class ITransformablePath {
 public:
  virtual ~ITransformablePath() = default;
  virtual TRect BmpBounds(int Flag) const = 0;
  // A copy of Value becomes the pending transformation (nullptr cancels it).
  virtual void SetTransformation(const TAffineTransformation* Value) = 0;
  virtual void ValidateTransformation() = 0;
  virtual void CancelTransformation() = 0;
};
