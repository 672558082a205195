/*
 * Forwards drawing and transformation requests for one edited path to its control. The drawing
 * methods fetch the control's data on each call and the link keeps no copy, so transformations and
 * drawing meet only in that control.
 */
#include "tools/PathEditorLink.h"

#include "document/PathData.h"
#include "tools/LineBrush24.h"
#include "tools/PathStroke.h"
#include "view/PathControl.h"

int TPathEditorLink::VertexCount() const { return FPath->PointsCount(); }

TRect TPathEditorLink::BmpBounds(int Flag) const { return FPath->BmpBounds(Flag); }

// The dash state belongs to the line brush, not to this link: a reset between two paths of one
// stroke would restart their shared pattern.
void TPathEditorLink::ResetLineState() { ResetBrushLineState(); }

void TPathEditorLink::DrawPath(TBitmap* Bitmap, int X, int Y, TColor Color, int Width, int Style, bool Antialias,
                               const TRect& RClip) {
  // The stroke has no antialiased form: Antialias is accepted and changes nothing.
  (void)Antialias;
  StrokePath(FPath->Data(), Bitmap, X, Y, Color, Width, Style, RClip);
}

void TPathEditorLink::DrawInBitmap(TBitmap* Bitmap, int X, int Y, TColor EdgeColor, int EdgeWidth, TColor FillColor,
                                   bool Antialias, int Alpha, const TRect& RClip) {
  DrawPathInBitmap(FPath->Data(), Bitmap, X, Y, EdgeColor, EdgeWidth, FillColor, Antialias, Alpha, RClip);
}

void TPathEditorLink::SetTransformation(const TAffineTransformation* Value) { FPath->SetTransformation(Value); }

void TPathEditorLink::ValidateTransformation() { FPath->ValidateTransformation(); }

void TPathEditorLink::CancelTransformation() { FPath->CancelTransformation(); }
