// The path being edited (TPathControl) as the path dialogs see it: its outline and fill
// (IVectorPath) and its numeric transformation (ITransformablePath).
#pragma once

#include "controls/VectorPath.h"

class TPathControl;

class TPathEditorLink : public IVectorPath, public ITransformablePath {
 public:
  // Path is not owned and must outlive the link.
  explicit TPathEditorLink(TPathControl* Path) : FPath(Path) {}

  TPathControl* Path() const { return FPath; }

  int VertexCount() const override;
  TRect BmpBounds(int Flag) const override;
  void ResetLineState() override;
  void DrawPath(TBitmap* Bitmap, int X, int Y, TColor Color, int Width, int Style, bool Antialias,
                const TRect& RClip) override;
  void DrawInBitmap(TBitmap* Bitmap, int X, int Y, TColor EdgeColor, int EdgeWidth, TColor FillColor, bool Antialias,
                    int Alpha, const TRect& RClip) override;

  void SetTransformation(const TAffineTransformation* Value) override;
  void ValidateTransformation() override;
  void CancelTransformation() override;

 private:
  TPathControl* FPath;
};
