/*
 * Small stateless queries that accept a null Doc. The bitmap getters reach the document through
 * its current layer or through layer 0, which serves as the background, and the alpha and
 * selection answers build on those getters.
 */
#include "document/DocumentFacts.h"

#include "document/MyGraphic.h"
#include "platform/Graphics.h"

TLayerItem* CurrentLayerOf(const TMyImageLayered* Doc) { return Doc ? Doc->CurrentLayer() : nullptr; }

TBitmap* LeBitmap(const TMyImageLayered* Doc) {
  const TLayerItem* L = CurrentLayerOf(Doc);
  return L ? L->Bitmap() : nullptr;
}

TBitmap* LeMasque(const TMyImageLayered* Doc) {
  const TLayerItem* L = CurrentLayerOf(Doc);
  return L ? L->Mask() : nullptr;
}

TBitmap* LeFond(const TMyImageLayered* Doc) {
  const TLayerItem* B = Doc ? Doc->Layers()->GetItem(0) : nullptr;
  return B ? B->Bitmap() : nullptr;
}

bool Mode16M(const TMyImageLayered* Doc) { return Doc && (Doc->ColorCount <= 0 || Doc->ColorCount > 256); }

bool ModeRGBA(const TMyImageLayered* Doc, bool CheckBkgVisible) {
  const TLayerItem* B = Doc ? Doc->Layers()->GetItem(0) : nullptr;
  // Without a layer 0 the answer is false, even when CheckBkgVisible is set.
  if (!B) return false;
  if (B->Mask() && !B->Mask()->Empty()) return true;
  return CheckBkgVisible && (!B->Visible || B->Opacity < 100);
}

bool HasAlpha(const TMyImageLayered* Doc) {
  const TBitmap* M = LeMasque(Doc);
  return M && !M->Empty();
}

bool DessinerSurAlpha(const TMyImageLayered* Doc, bool DessinAlpha) { return DessinAlpha && HasAlpha(Doc); }

bool PlainSelection(const TMyImageLayered* Doc, const TSelectionState& Sel) {
  return Mode16M(Doc) && (!Sel.Visible || (!Sel.Inverted && !Sel.Shaped));
}

TRect LaSelection(const TMyImageLayered* Doc, const TSelectionState& Sel) {
  const TBitmap* Bmp = LeBitmap(Doc);
  // LeBitmap returns null for a null Doc too, so Doc can be dereferenced from here on.
  if (!Bmp) return TRect();
  if (Sel.Visible && !Sel.Inverted) return Doc->BmpToLayer(Sel.Rect);
  if (Sel.Visible) {
    const TBitmap* B = LeFond(Doc);
    return Doc->BmpToLayer(TRect(0, 0, B ? B->Width() : 0, B ? B->Height() : 0));
  }
  // This rectangle already starts at the layer's own origin, so unlike the two above it needs no
  // BmpToLayer.
  return TRect(0, 0, Bmp->Width(), Bmp->Height());
}
