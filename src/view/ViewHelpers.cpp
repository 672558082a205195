/*
 * Copies rows between bitmaps, clipped to both, and counts nested drawing scopes so that only the
 * last one to end resets the canvas clip.
 */
#include "view/ViewHelpers.h"

#include <cstring>

#include "pixel/RectUtils.h"
#include "view/MyCustomImage.h"

namespace ViewDetail {

void CopyRows(const TBitmap* Src, int SX, int SY, TBitmap* Dest, TRect R) {
  if (!IntersectRect(R, R, {0, 0, Dest->Width(), Dest->Height()})) return;
  TRect S = R;
  OffsetRect(S, -SX, -SY);
  if (!IntersectRect(S, S, {0, 0, Src->Width(), Src->Height()})) return;
  // R is rebuilt from the clipped S, so both have one size.
  R = S;
  OffsetRect(R, SX, SY);
  for (int y = R.Top; y < R.Bottom; ++y)
    std::memcpy(Dest->ScanLine(y) + R.Left * 3, Src->ScanLine(y - SY) + S.Left * 3, static_cast<size_t>(R.Width()) * 3);
}

int TDrawScope::Depth = 0;

TDrawScope::TDrawScope(TMyCustomImage* V) : FView(V) { ++Depth; }

TDrawScope::~TDrawScope() {
  if (--Depth == 0) FView->Canvas()->ResetClip();
}

}  // namespace ViewDetail
