/*
 * Builds the target the mask routines work on from the active document, and hooks that document's
 * window frame to it through a callback taking shape, rectangle and inversion.
 */
#include "shell/SelMask.h"

#include "controls/MainServices.h"
#include "document/Document.h"
#include "shell/ImgForm.h"
#include "view/SelectionControl.h"

TSelectionFrameWriter SelectionFrameWriter(TSelectionControl* Sel) {
  if (!Sel) return nullptr;
  // Sel is captured as a bare pointer, so the writer must not outlive the control.
  return [Sel](TMyShape Shape, const TRect& BmpSelRect, bool Invert) {
    Sel->SetShape(Shape);
    Sel->SetBmpSelRect(BmpSelRect);
    Sel->SetInvert(Invert);
  };
}

TSelMaskTarget ActiveSelMaskTarget() { return ActiveSelMaskTarget(MainServices()); }

TSelMaskTarget ActiveSelMaskTarget(const TMainServices* S, bool WithSnapshots) {
  TDocument* D = S ? S->Document() : nullptr;
  if (!D) return {};
  TSelMaskTarget T = D->SelectionTarget(WithSnapshots);
  // The window's frame shows every selection the routines make.
  if (T.Image)
    if (TNewImgForm* W = ImageFormOf(D)) T.WriteFrame = SelectionFrameWriter(W->Sel);
  return T;
}
