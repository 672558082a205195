#include "shell/SelMask.h"

#include "controls/MainServices.h"
#include "document/Document.h"
#include "shell/ImgForm.h"
#include "view/SelectionControl.h"

TSelectionFrameWriter SelectionFrameWriter(TSelectionControl* Sel) {
  if (!Sel) return nullptr;
  return [Sel](TMyShape Shape, const TRect& BmpSelRect, bool Invert) {
    Sel->SetShape(Shape);
    Sel->SetBmpSelRect(BmpSelRect);
    Sel->SetInvert(Invert);
  };
}

TSelMaskTarget ActiveSelMaskTarget() { return ActiveSelMaskTarget(MainServices()); }

TSelMaskTarget ActiveSelMaskTarget(TMainServices* S, bool WithSnapshots) {
  TSelMaskTarget T;
  if (!S || !S->UneImage()) return T;
  T.Image = S->Image();
  T.Bitmap = S->LeBitmap();
  T.Mask = S->LeMasque();
  T.Undo = S->ListeUndo();
  if (WithSnapshots) {
    T.BmpUndo = S->BmpUndo();
    T.MaskUndo = S->MaskUndo();
  }
  T.TrueColor = S->Mode16M();
  if (const TDocument* D = S->Document()) {
    // The document's selection, which the window's frame keeps up to date.
    T.Visible = D->Selection.Visible;
    T.Invert = D->Selection.Inverted;
    T.Shape = D->Selection.Shape;
    T.BmpSelRect = D->Selection.Rect;
    T.Shapes = D->ShapeManager();
    if (TNewImgForm* W = ImageFormOf(D)) T.WriteFrame = SelectionFrameWriter(W->Sel);
  }
  return T;
}
