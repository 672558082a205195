#include "shell/SelMask.h"

#include "controls/MainServices.h"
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
  if (TSelectionControl* Sel = S->Sel()) {
    T.WriteFrame = SelectionFrameWriter(Sel);
    T.Visible = Sel->Visible();
    T.Invert = Sel->Invert();
    T.Shape = Sel->Shape();
    T.BmpSelRect = Sel->BmpSelRect();
    T.Shapes = Sel->ShapeManager();
  }
  return T;
}
