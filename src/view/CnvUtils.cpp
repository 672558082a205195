/*
 * Passes clip changes on to the canvas; a null canvas is ignored.
 */
#include "view/CnvUtils.h"

void IntersectCanvasClip(TCanvas* Canvas, const TRect& R) {
  if (Canvas) Canvas->IntersectClipRect(R);
}

void SetCanvasClip(TCanvas* Canvas, const TRect& R) {
  if (Canvas) Canvas->SetClipRect(R);
}
